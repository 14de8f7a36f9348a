// Drawing-state records shared by the drawing code and read by the record encoders: the
// realized brush, the colour state of one drawing operation, the font selection and the
// entries of a glyph run. These are in-memory records; their bytes never go out as they are.
#pragma once
#include <stddef.h>
#include <windows.h>

// Realized brush kinds.
#define BRUSH_KIND_SOLID 0
#define BRUSH_KIND_MONO_PATTERN 2   // two-colour 1-bpp pattern
#define BRUSH_KIND_COLOR_PATTERN 3  // 24-bpp pattern (or 1-bpp)

// A realized brush (allocated by the engine at the brush object's request). The pattern
// follows the fixed fields, top row first: patternSize rows of patternSize / 8 bytes for 1 bpp
// (most significant bit leftmost), of patternSize x 3 bytes for 24 bpp (blue, green, red).
typedef struct _RealizedBrush {
    INT16 kind;
    UINT16 originX;  // brush origin, each modulo 256
    UINT16 originY;
    DWORD foreground;     // colour of the 1 bits (the solid colour for kind 0), 0x00RRGGBB
    DWORD background;     // colour of the 0 bits
    UINT16 bitsPerPixel;  // 1 or 24
    UINT16 patternSize;   // edge in pixels: 32
    INT32 hostIcm;        // the brush's colours were matched on the host
    BYTE pattern[4];      // the first bytes of the pattern; the rest follows
} RealizedBrush;

#define REALIZED_BRUSH_PATTERN_OFS offsetof(RealizedBrush, pattern)
static_assert(REALIZED_BRUSH_PATTERN_OFS == 24, "pattern follows the 24-byte brush fields");

// Address of a realized brush's pattern (read through a byte pointer, never the array).
static inline const BYTE* RealizedBrushPattern(const RealizedBrush* b)
{
    return (const BYTE*)b + REALIZED_BRUSH_PATTERN_OFS;
}

// Colour usages.
#define COLOR_USAGE_FILL 0
#define COLOR_USAGE_STROKE 1
#define COLOR_USAGE_TEXT 2
#define COLOR_USAGE_FILL_AND_STROKE 3
#define COLOR_USAGE_IMAGE 4

// Background modes.
#define BKMODE_TRANSPARENT_VALUE 1
#define BKMODE_OPAQUE_VALUE 2

// The colours of one drawing operation, the input of the colour record. Colours are handed
// over with red in the low byte (already swapped from the brush's 0x00RRGGBB).
typedef struct _ColorState {
    BYTE rop2;             // foreground ROP2: the low byte of the mix
    BYTE bkMode;           // 1 transparent, 2 opaque (then the second colour goes too)
    DWORD secondColor;     // background colour of a pattern brush
    DWORD color;           // foreground colour
    DWORD thirdColor;      // pen colour of a combined fill and stroke
    INT16 thirdColorFlag;  // 1: the third colour is sent
    INT32 usage;           // COLOR_USAGE_*
    INT32 hostIcm;         // colours matched on the host
} ColorState;

// renderKind values of a font selection.
#define FONT_RENDER_NAMED 2     // the printer draws with a font of this name
#define FONT_RENDER_OUTLINES 4  // the driver sends the glyph shapes
#define FONT_RENDER_DOWNLOAD 5  // the driver downloads glyph bitmaps
// textKind values.
#define FONT_TEXT_UNICODE 2
#define FONT_TEXT_GLYPH_INDICES 3

#define FONT_NAME_BYTES 260

// The font selection that the text code fills and the font-definition records carry.
typedef struct _FontSelectRecord {
    BYTE italic;
    BYTE bold;
    BYTE renderKind;
    BYTE vertical;
    BYTE reserved;
    BYTE charSet;
    BYTE pitchAndFamily;
    BYTE boldAgain;
    UINT16 weight;
    INT16 escapement;  // degrees, 0..359, counter-clockwise
    INT16 emHeight;
    INT16 emWidth;
    BYTE familyName[FONT_NAME_BYTES];
    BYTE faceName[FONT_NAME_BYTES];  // printer bytes, zero-terminated; what the records carry
    INT16 leading;
    UINT16 defaultChar;
    BYTE textKind;
} FontSelectRecord;

// One entry of a glyph run: the bitmap origin's step from the previous glyph and its code.
typedef struct _GlyphRunEntry {
    INT16 dx;
    INT16 dy;
    UINT16 code;
} GlyphRunEntry;
static_assert(sizeof(GlyphRunEntry) == 6, "glyph run entries are 6 bytes");
