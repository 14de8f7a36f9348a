// The drawing code of the vector surface: path records with their line attributes, the clip
// in force with its one-entry cache, the drawing-state senders that write a state record only
// when its value changes on the page, the bitmap hooks and the image transfers behind them.
//
// Every drawn object first sends the states it needs (line attributes 51-54, pattern 64,
// background mode 50, ROP 49, clip 16 / clip path / 55, colour 48) and then its geometry (a
// path 17/18, a rectangle 16, spans 19 or an image 32). A record that cannot be written makes
// the hook fail; records written before it stay in the page, each complete.
#pragma once
#include <windows.h>
#include <winddi.h>
#include "gr_device.h"
#include "gr_draw_types.h"

// The most curves a path may have when the model limits them (pathCurveLimit).
#define VEC_CURVE_LIMIT 5000
// Reservation of a path record: this many bytes per curve plus this many.
#define VEC_PATH_BYTES_PER_CURVE 40
#define VEC_PATH_BYTES_EXTRA 40
// Path record modes (bits 0-2 of the flags).
#define VEC_MODE_STROKE 0
#define VEC_MODE_FILL_ALTERNATE 1
#define VEC_MODE_FILL_WINDING 2
#define VEC_MODE_FILL_ALTERNATE_STROKE 3
#define VEC_MODE_FILL_WINDING_STROKE 4
#define VEC_MODE_CLIP 5
#define VEC_PATH_CLOSED 0x08
#define VEC_PATH_SUBPATHS 0x10

// Clip kinds of the cache.
#define CLIP_KIND_NONE 0
#define CLIP_KIND_RECT 1
#define CLIP_KIND_PATH 3

// The one-entry clip cache of a device.
typedef struct _ClipCache {
    INT32 valid;    // 0 after creation and after every page start
    UINT32 clipId;  // the clip object's iUniq
    UINT64 value;   // what VecSelectClip returned for it
    INT32 kind;     // CLIP_KIND_*
    RECTL rect;     // the rectangle of a rectangle clip
} ClipCache;

// The converted pen.
typedef struct _LineAttributes {
    INT16 reserved;
    INT16 dashUnit;    // dots per bit of the dash mask (1-255)
    INT16 join;        // 0 round, 1 bevel, 2 miter
    INT16 endCap;      // 0 round, 1 flat, 2 square
    INT16 width;       // dots
    INT16 phase;       // in mask bits
    INT32 miterLimit;  // x 256
    UINT32 dashMask;   // 0xFFFFFFFF: solid
    INT32 color;
} LineAttributes;

// Spans: the most entries of one span record.
#define BLT_SPAN_MAX_ENTRIES 2000

VPLX_BEGIN_DECLS

// ---- drawing-state senders (draw_state.cpp) --------------------------------------------------------

// Forgets every state sent on the page (the page start): the next request sends its record.
void DrawResetPageState(PDEV* device);
// Record 49 unless the same ROP3 was sent on this page. 1 sent or not needed, 0 on failure.
BOOL DrawSetRop(PDEV* device, BYTE rop3);
// Record 50 unless the same mode (1 transparent, 2 opaque) was sent on this page.
BOOL DrawSetBackgroundMode(PDEV* device, BYTE mode);
// Record 64 for the first brush of the page, for every pattern brush, and for a solid brush
// after a pattern one; the origin is recorded (no bytes). 0 for no brush or a failed record.
BOOL DrawSetPattern(PDEV* device, const RealizedBrush* brush);
// Record 48 unless usage, background mode, third-colour flag, colour, second colour (and the
// third colour when flagged) equal the last one sent; the host-ICM flag alone sends nothing.
// 0 for no state or a failed record.
BOOL DrawSetColor(PDEV* device, const ColorState* state);
// The clip rectangle record (16, kind 5); NULL when it cannot be written.
BYTE* DrawClipRectRecord(PDEV* device, const RECTL* rect);

// ---- clip cache (clip_cache.cpp) ------------------------------------------------------------------

// A cache from the device's allocation list, invalid and holding no clip; NULL when short.
ClipCache* ClipCacheCreate(PDEV* device);
// The page start: the cache becomes invalid (its kind stays).
void ClipCacheReset(ClipCache* cache);
// The value stored for this clip id of this kind (and, for a rectangle clip, rectangle), or 0
// when the cache is invalid, absent or holds another clip.
UINT64 ClipCacheLookup(const ClipCache* cache, UINT32 clipId, INT32 kind, const RECTL* rect);
// Stores a clip: valid, its id, value, kind and rectangle (NULL: none).
void ClipCacheStore(ClipCache* cache, UINT32 clipId, UINT64 value, INT32 kind, const RECTL* rect);
void ClipCacheFree(PDEV* device, ClipCache* cache);

// ---- paths and clipping (vec_path.cpp, vec_clip.cpp, vec_tables.cpp) --------------------------------

// The ROP3 (source/destination; the pen or brush acts as the source) of a ROP2; 0xCC above 16.
// R2_BLACK gives 0xFF and R2_WHITE gives 0x00, as the printer takes them.
BYTE VecRop2ToRop3(ULONG rop2);
// FALSE when the device limits curves and the path has more than VEC_CURVE_LIMIT.
BOOL VecPathWithinLimit(const PDEV* device, const PATHOBJ* path);
// The path record (17 or 18) of a path in a mode, or per subpath for a stroke of several
// subpaths with a closed figure; the (first) record, or NULL when none was written (an empty
// path, a Bezier run that is not a multiple of three, no room). The record never grows beyond
// its reservation: a path whose batches need more room than the curve count promises ends
// the record being written and continues in a new one.
BYTE* VecPathRecord(PDEV* device, PATHOBJ* path, INT32 mode);
// Outline buffers of glyphs drawn as paths: curve count x 40 + 16 bytes from the allocation
// list and its size; NULL when short.
BYTE* VecGlyphPathAlloc(PDEV* device, ULONG curves, DWORD* size);
// The weight and subpaths of a path shifted by (dx, dy) into a buffer of `capacity` bytes;
// the byte length written (a multiple of 4), or 0 for an empty or bad path or one that does
// not fit. `closed` is 1 when a figure is closed.
DWORD VecGlyphPathData(PDEV* device, PATHOBJ* path, INT32* closed, BYTE* buffer, DWORD capacity, LONG dx, LONG dy);
// Sets the clip for the next object: -1 on failure, 0 when no clip is in force, otherwise the
// value of the clip record in force. NULL clip: the clip is reset.
INT64 VecSelectClip(PDEV* device, CLIPOBJ* clip);

// ---- line attributes (vec_lineattr.cpp) -------------------------------------------------------------

// Converts a pen; 1 on success, 0 when it cannot be drawn (unequal scaling of a geometric pen,
// a wide dashed pen, a dash beyond the printer's units). `geometric` tells the kind of pen.
BOOL VecLineAttributes(PDEV* device, const LINEATTRS* la, DWORD penColor, XFORMOBJ* xform, LineAttributes* out,
                       INT32* geometric);
// Records 51-54 for what changed since the last pen of the page (all of them first). 1 / 0.
BOOL VecSendLineAttributes(PDEV* device, const LineAttributes* la);

// ---- bitmap operations (blt_hooks.cpp, blt_image.cpp) ------------------------------------------------

// The ROP3 of a raster-operation code: bits 16-23.
BYTE BltRop3OfRop(DWORD rop);
// The ROP2 of a ROP3 that combines only pattern and destination (1..16), else 0.
BYTE BltRop3ToRop2(BYTE rop3);
// The mix of a ROP4: ROP2 of the high byte << 8 | ROP2 of the low byte.
ULONG BltRop4ToMix(ROP4 rop4);
// The image transfers: TRUE when the image records were written.
BOOL BltStretchImage(PDEV* device, XLATEOBJ* xlate, SURFOBJ* source, COLORADJUSTMENT* ca, POINTL* htOrigin,
                     const RECTL* target, const RECTL* sourceRect, SURFOBJ* mask, POINTL* maskPoint, ROP4 rop4);
BOOL BltBlitImage(PDEV* device, XLATEOBJ* xlate, SURFOBJ* source, const RECTL* target, const POINTL* sourcePoint,
                  SURFOBJ* mask, POINTL* maskPoint, ROP4 rop4);
BOOL BltCopyImage(PDEV* device, XLATEOBJ* xlate, SURFOBJ* source, const POINTL* sourcePoint, const RECTL* target);
// The stretch without a temporary bitmap, for 24-, 32- and 8-bit sources: the rows of
// `sourceRect` (which must lie inside the bitmap; FALSE otherwise) go into one image record row
// by row, with source (0, 0, width, height) and the target's smaller corner and extents;
// 8-bit rows carry a palette of the translation unless `grey` says it is the identity ramp;
// 32-bit rows are converted by the engine through a one-row bitmap and halved (flag 0x20000)
// when the image is above 10 MiB of 24-bit data or shrinks on both axes. A row that cannot be
// reserved sends the rest of the record straight to the output. TRUE when written.
BOOL BltStretchDirect(PDEV* device, SURFOBJ* source, const RECTL* sourceRect, const RECTL* target, XLATEOBJ* xlate,
                      COLORADJUSTMENT* ca, POINTL* htOrigin, BOOL grey);
// The band hand-off of raster pages: the band bitmap, from the source point of the bitmap, as
// an image at its place on the page (BltCopyImage without a colour translation).
BOOL BltSendBand(PDEV* device, SURFOBJ* band, const POINTL* source, const RECTL* target);

VPLX_END_DECLS
