// Brushes and colours of the drawing code: the realized brush of a drawing operation, the
// patterns GDI's brushes become, the colour state that the colour record carries, and the
// temporary bitmaps that pattern scaling and image transfers draw into.
#pragma once
#include <windows.h>
#include <winddi.h>
#include "gr_device.h"
#include "gr_draw_types.h"

// Realized brushes: every pattern is 32 x 32 pixels.
#define BRUSH_PATTERN_EDGE 32
#define BRUSH_MONO_ROW_BYTES 4
#define BRUSH_MONO_BYTES 128  // 32 rows of 4 bytes
#define BRUSH_COLOR_ROW_BYTES 96
#define BRUSH_COLOR_BYTES 3072  // 32 rows of 96 bytes (blue, green, red)
// What the brush object is asked for, by kind of realization.
#define BRUSH_ALLOC_MONO 156
#define BRUSH_ALLOC_COLOR 3100
#define BRUSH_ALLOC_HATCH 1052

#define BRUSH_HATCH_STYLES 6

VPLX_BEGIN_DECLS

// The 8 x 8 hatch patterns by GDI hatch style: one byte per row, top row first, most
// significant bit leftmost.
extern const BYTE BrushHatchRows[BRUSH_HATCH_STYLES][8];

// The realized brush for a drawing operation: a pattern brush's realization (made by
// DrvRealizeBrush through the engine) with its origin, or the device's built-in solid record
// filled with the solid colour; the host-ICM flag from the brush. NULL without a brush object
// or when the pattern cannot be realized.
RealizedBrush* BrushGetRealized(PDEV* device, SURFOBJ* surface, BRUSHOBJ* brush, const POINTL* origin);
// Scales a pattern that is not 8 x 8 into the 24-bpp 32 x 32 pattern (BRUSH_COLOR_BYTES at
// `out`, top row first). 1 when done, 0 when not (8 x 8, or the scaling failed).
BOOL BrushStretchPattern(PDEV* device, SURFOBJ* pattern, XLATEOBJ* xlate, BYTE* out);
// 1 when the 64 pixels of an 8 x 8 24-bpp pattern (three bytes each, in memory order) have at
// most two colours: `out` receives the first pixel's colour and the other one (0 when there is
// only one), each as byte0 << 16 | byte1 << 8 | byte2. 0 for a third colour or another format.
BOOL BrushTwoColors(const BYTE* bits, ULONG format, DWORD out[2]);

// The foreground ROP2, background mode and third-colour flag of a colour state from a mix
// (ROP2 of the foreground in bits 0-7, of the background in bits 8-15). Always 1.
BOOL ColorStateFromMix(PDEV* device, ULONG mix, ColorState* out, INT32 thirdColorFlag);
// Swaps bytes 0 and 2 of a colour (0x00RRGGBB <-> red in the low byte).
void ColorSwapRB(DWORD* color);
// The swap applied to the colour and the second colour, and to the third colour when it is
// non-zero.
void ColorSwapStateRB(ColorState* state);
// Releases the device's colour transform and profile, each when present.
void ColorReleaseTransform(PDEV* device);

// Bytes of one row of a bitmap of `width` pixels: 1, 4, 8, 16 or 24 bits per pixel (other
// formats count one bit) rounded up to whole bytes and then to 4; BMF_32BPP: width x 4.
ULONG BltRowBytes(ULONG format, LONG width);
// A width x height bitmap of the format, top-down and not zero-filled, associated with the
// device's engine device (no hooks) and locked. The surface object, with its handle in `out`;
// NULL (nothing left behind) on failure.
SURFOBJ* BltCreateTempSurface(PDEV* device, HSURF* out, LONG width, LONG height, ULONG format);
// Unlocks and deletes a temporary bitmap.
void BltDeleteTempSurface(HSURF surface, SURFOBJ* so);

VPLX_END_DECLS
