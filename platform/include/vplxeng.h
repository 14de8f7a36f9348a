// Control interface of the graphics engine stand-in (not a Win32 or DDI API): what GDI does
// itself around a driver's devices, and what tests look at. A host program that drives a
// printer graphics driver the way GDI would creates an engine device for each device context,
// tells the engine which driver device record belongs to it once DrvEnablePDEV has returned
// one, and deletes it after DrvDisablePDEV. Driver code never calls these.
#pragma once
#include "winddi.h"

// Kinds of engine objects, for PlatEngObjectCount.
#define PLAT_ENG_ALL 0
#define PLAT_ENG_DEVICES 1
#define PLAT_ENG_SURFACES 2
#define PLAT_ENG_PALETTES 3
#define PLAT_ENG_BRUSHES 4
#define PLAT_ENG_XLATES 5
#define PLAT_ENG_PATHS 6
#define PLAT_ENG_CLIPS 7
#define PLAT_ENG_XFORMS 8
#define PLAT_ENG_FONTS 9
#define PLAT_ENG_STRINGS 10

// What the engine knows of a surface.
typedef struct _PLAT_ENG_SURFACE_INFO {
    USHORT type;   // STYPE_BITMAP or STYPE_DEVICE
    ULONG format;  // BMF_* (the compatible format of a device surface)
    SIZEL size;
    FLONG hooks;  // as given to EngAssociateSurface
    BOOL associated;
    HDEV hdev;
    DHPDEV dhpdev;  // the device record of the associated engine device
    BOOL banding;   // EngMarkBandingSurface was called
    BOOL ownsBits;  // the engine allocated the pixels
    LONG locks;     // EngLockSurface calls not yet matched by EngUnlockSurface
} PLAT_ENG_SURFACE_INFO;

VPLX_BEGIN_DECLS
// A new engine device (the HDEV that DrvEnablePDEV and DrvCompletePDEV receive); NULL when
// memory is short.
HDEV PlatEngCreateDevice(void);
// Records the driver's device record for an engine device: surfaces associated with the
// device afterwards carry it as their dhpdev. FALSE for an unknown device.
BOOL PlatEngSetDevicePdev(HDEV hdev, DHPDEV dhpdev);
DHPDEV PlatEngGetDevicePdev(HDEV hdev);
BOOL PlatEngDeleteDevice(HDEV hdev);

BOOL PlatEngGetSurfaceInfo(HSURF hsurf, PLAT_ENG_SURFACE_INFO* info);
// The mode of a palette and up to cColors of its entries; returns the number of entries it
// has (0 for a palette without entries), or (ULONG)-1 for an unknown palette.
ULONG PlatEngGetPalette(HPALETTE hpal, ULONG* mode, ULONG* colors, ULONG cColors);
// Engine objects alive in this process (PLAT_ENG_*).
LONG PlatEngObjectCount(int kind);

// Test hook: the named engine function ("EngCreatePalette", "EngCreateBitmap",
// "EngCreateDeviceSurface", "EngAssociateSurface", "EngMarkBandingSurface",
// "BRUSHOBJ_pvAllocRbrush", "EngStretchBlt", "EngCreatePath", "CLIPOBJ_ppoGetPath",
// "EngBitBlt", "EngCopyBits", "EngStretchBltROP", "EngFillPath", "EngStrokePath", "FONTOBJ_cGetGlyphs") fails once `after`
// more calls of it have succeeded, for `count` calls; count 0 disarms it. NULL disarms all.
void PlatEngFailCalls(LPCSTR function, DWORD after, DWORD count);
VPLX_END_DECLS

// ---- brushes and colour translations -----------------------------------------------------------------

// What GDI knows of a brush when it hands the brush object to a drawing hook.
typedef struct _PLAT_ENG_BRUSH_DESC {
    ULONG solidColor;  // iSolidColor: the device colour of a solid brush, 0xFFFFFFFF otherwise
    ULONG rgb;         // what BRUSHOBJ_ulGetBrushColor reports for a solid brush
    FLONG colorType;   // flColorType (BR_*)
    SURFOBJ* target;   // the surface drawn on: its engine device supplies DrvRealizeBrush
    SURFOBJ* pattern;  // the pattern bitmap, or NULL for a hatch brush
    SURFOBJ* mask;
    XLATEOBJ* xlate;  // translation from the pattern's (or hatch's) colours to the device's
    ULONG hatch;      // HS_* of a hatch brush, HS_DDI_MAX or above for a pattern brush
} PLAT_ENG_BRUSH_DESC;

VPLX_BEGIN_DECLS
// The driver's hook table for an engine device (as DrvEnableDriver returned it); the engine
// calls DrvRealizeBrush through it. FALSE for an unknown device.
BOOL PlatEngSetDeviceHooks(HDEV hdev, const DRVFN* hooks, ULONG count);
// A brush object; NULL when memory is short. The realization is freed with the brush.
BRUSHOBJ* PlatEngCreateBrush(const PLAT_ENG_BRUSH_DESC* desc);
BOOL PlatEngDeleteBrush(BRUSHOBJ* pbo);
// Times the engine asked the driver to realize this brush.
LONG PlatEngBrushRealizeCalls(BRUSHOBJ* pbo);
// A translation object: flags, an optional table (copied) and the source and destination
// palettes that XLATEOBJ_cGetPalette reports (either may be NULL). NULL when memory is short.
XLATEOBJ* PlatEngCreateXlate(FLONG flXlate, ULONG cEntries, const ULONG* table, HPALETTE source, HPALETTE destination);
BOOL PlatEngDeleteXlate(XLATEOBJ* pxlo);

// Colour profiles and transforms alive in this process.
LONG PlatIcmObjectCount(void);
VPLX_END_DECLS

// ---- paths, clips and transforms ------------------------------------------------------------------

VPLX_BEGIN_DECLS
// Batches of PATHOBJ_bEnum hold at most this many points of a path (1 and up; 0 restores the
// default of whole subpaths). FALSE for a path the engine does not know.
BOOL PlatEngSetPathBatch(PATHOBJ* ppo, ULONG maxPoints);
// Points and subpaths of a path (for tests): FALSE for an unknown path.
BOOL PlatEngPathCounts(PATHOBJ* ppo, ULONG* points, ULONG* subpaths);
// A clip object of `count` rectangles, which must not overlap (0: trivial, 1: DC_RECT, more:
// DC_COMPLEX), its bounds their union; each new object has its own iUniq. NULL when memory is
// short or a rectangle is empty.
CLIPOBJ* PlatEngCreateClip(const RECTL* rects, ULONG count);
BOOL PlatEngDeleteClip(CLIPOBJ* pco);
// A transform object that reports `kind` (GX_*) and the matrix. NULL when memory is short.
XFORMOBJ* PlatEngCreateXform(ULONG kind, const XFORML* matrix);
BOOL PlatEngDeleteXform(XFORMOBJ* pxo);
VPLX_END_DECLS

// ---- fonts and strings ------------------------------------------------------------------------------

// A realized font of one of the DejaVu faces (Sans, or Sans Mono), as GDI would hand it to a
// driver: the names its metrics report, its em height in pixels, its angle, a mirrored x axis,
// the engine's simulations (FO_SIM_BOLD, FO_SIM_ITALIC) and the embedding rights (fsType).
typedef struct _PLAT_ENG_FONT_DESC {
    LPCWSTR family;  // NULL: the face's own family name
    LPCWSTR face;    // NULL: the family name
    BOOL mono;
    LONG height;      // 1-2000
    LONG escapement;  // degrees, counter-clockwise
    BOOL mirror;
    FLONG simulations;
    USHORT fsType;
    BYTE charSet;
    BYTE pitchAndFamily;  // 0: the face's
    WCHAR defaultChar;    // 0: '?'
} PLAT_ENG_FONT_DESC;

VPLX_BEGIN_DECLS
// A font object with its own iUniq; NULL for a bad description or when memory is short.
FONTOBJ* PlatEngCreateFont(const PLAT_ENG_FONT_DESC* desc);
BOOL PlatEngDeleteFont(FONTOBJ* pfo);
// A string of `count` characters (glyph indices with SO_GLYPHINDEX_TEXTOUT in `flags`) whose
// first glyph sits on the baseline at (x, y), the others placed by their advances along the
// font's angle; default placement with the fixed advance for the unrotated mono face. NULL on
// failure.
STROBJ* PlatEngCreateString(FONTOBJ* pfo, LPCWSTR text, ULONG count, LONG x, LONG y, FLONG flags);
// Batches of STROBJ_bEnum hold at most this many glyphs; with a limit the string hands out no
// pgp array (the driver must enumerate). 0 restores one batch and the array.
BOOL PlatEngSetStringBatch(STROBJ* pstro, ULONG maxGlyphs);
BOOL PlatEngDeleteString(STROBJ* pstro);

// Glyph books: what the fonts' faces answered (metrics, character map, advances, bitmaps and
// outlines), kept as text so that a build without the faces' rasteriser answers the same.
// PlatEngRecordGlyphs(TRUE) starts an empty record of every answer the faces give from then on,
// FALSE stops recording (the record stays until the next start).
BOOL PlatEngRecordGlyphs(BOOL on);
// The record as a book's text in `buffer` of `size` bytes (not terminated); *needed its length.
// FALSE when it does not fit or nothing was recorded.
BOOL PlatEngGlyphBook(char* buffer, ULONG size, ULONG* needed);
// From then on the fonts answer from the book of `size` bytes instead of the faces, and a
// question the book lacks fails the call that asked it (ERROR_NOT_FOUND) and is kept as the
// reason (PlatEngGlyphError). NULL: the faces again. FALSE for a bad book (the reason kept, the
// book in use unchanged).
BOOL PlatEngUseGlyphBook(const char* text, ULONG size);
// Where the fonts' glyphs come from now.
#define PLAT_ENG_GLYPHS_FACES 0      // the faces
#define PLAT_ENG_GLYPHS_RECORDING 1  // the faces, their answers recorded
#define PLAT_ENG_GLYPHS_BOOK 2       // a glyph book
ULONG PlatEngGlyphSource(void);
// The answers recorded, or those the book in use has given, each question counted once.
ULONG PlatEngGlyphAnswers(void);
// The first question the fonts got no answer for since the book in use was loaded (or, without
// a book, on a build whose faces cannot be rendered), or why the last book was refused, as
// UTF-8 in `buffer` of `size` bytes (terminated, cut to fit); its full length, 0 when there is
// none.
ULONG PlatEngGlyphError(char* buffer, ULONG size);
VPLX_END_DECLS
