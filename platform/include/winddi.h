// The graphics engine's driver interface (DDI) as a printer graphics driver sees it: the
// handles and records exchanged with the engine, the driver's entry points, and the engine
// services (Eng...) the driver calls. Written from the documented interface; only what the
// driver uses is declared. Each group has its own section so that further groups (fonts,
// paths, clipping, brushes, ...) are added as sections of their own.
#pragma once
#include "windef.h"
#include "wingdi.h"

#define ENGAPI

// ---- basic types and handles -------------------------------------------------------------

typedef ULONG FLONG;
typedef LONG LDECI4;
typedef LONG_PTR(APIENTRY* PFN)();

DECLARE_HANDLE(HSURF);   // an engine surface
DECLARE_HANDLE(DHSURF);  // the driver's own handle of a device-managed surface
DECLARE_HANDLE(DHPDEV);  // the driver's device record, as the engine keeps it
DECLARE_HANDLE(HDEV);    // the engine's device

// ---- driver enable records ------------------------------------------------------------------

// One row of the driver's hook table: function index and entry point.
typedef struct _DRVFN {
    ULONG iFunc;
    PFN pfn;
} DRVFN, *PDRVFN;

typedef struct tagDRVENABLEDATA {
    ULONG iDriverVersion;
    ULONG c;  // rows in pdrvfn
    DRVFN* pdrvfn;
} DRVENABLEDATA, *PDRVENABLEDATA;

static_assert(sizeof(DRVFN) == 16 && offsetof(DRVFN, pfn) == 8, "DRVFN");
static_assert(sizeof(DRVENABLEDATA) == 16 && offsetof(DRVENABLEDATA, pdrvfn) == 8, "DRVENABLEDATA");

#define DDI_DRIVER_VERSION_NT4 0x00020000
#define DDI_DRIVER_VERSION_SP3 0x00020003
#define DDI_DRIVER_VERSION_NT5 0x00030000
#define DDI_DRIVER_VERSION_NT5_01 0x00030100
#define DDI_DRIVER_VERSION_NT5_01_SP1 0x00030101

// DrvEndDoc: the document was aborted.
#define ED_ABORTDOC 0x00000001

// DrvQueryDriverInfo queries.
#define DRVQUERY_USERMODE 0x00000001

// Function indexes of the hook table.
#define INDEX_DrvEnablePDEV 0L
#define INDEX_DrvCompletePDEV 1L
#define INDEX_DrvDisablePDEV 2L
#define INDEX_DrvEnableSurface 3L
#define INDEX_DrvDisableSurface 4L
#define INDEX_DrvAssertMode 5L
#define INDEX_DrvResetPDEV 7L
#define INDEX_DrvDisableDriver 8L
#define INDEX_DrvCreateDeviceBitmap 10L
#define INDEX_DrvDeleteDeviceBitmap 11L
#define INDEX_DrvRealizeBrush 12L
#define INDEX_DrvDitherColor 13L
#define INDEX_DrvStrokePath 14L
#define INDEX_DrvFillPath 15L
#define INDEX_DrvStrokeAndFillPath 16L
#define INDEX_DrvPaint 17L
#define INDEX_DrvBitBlt 18L
#define INDEX_DrvCopyBits 19L
#define INDEX_DrvStretchBlt 20L
#define INDEX_DrvSetPalette 22L
#define INDEX_DrvTextOut 23L
#define INDEX_DrvEscape 24L
#define INDEX_DrvDrawEscape 25L
#define INDEX_DrvQueryFont 26L
#define INDEX_DrvQueryFontTree 27L
#define INDEX_DrvQueryFontData 28L
#define INDEX_DrvLineTo 31L
#define INDEX_DrvSendPage 32L
#define INDEX_DrvStartPage 33L
#define INDEX_DrvEndDoc 34L
#define INDEX_DrvStartDoc 35L
#define INDEX_DrvGetGlyphMode 37L
#define INDEX_DrvQueryAdvanceWidths 53L
#define INDEX_DrvStartBanding 57L
#define INDEX_DrvNextBand 58L
#define INDEX_DrvIcmCreateColorTransform 64L
#define INDEX_DrvIcmDeleteColorTransform 65L
#define INDEX_DrvStretchBltROP 69L
#define INDEX_LAST 89L

// ---- device capability records ----------------------------------------------------------------

// Chromaticity of one colour: x, y and luminance Y, in units of 1/10000.
typedef struct _CIECHROMA {
    LDECI4 x;
    LDECI4 y;
    LDECI4 Y;
} CIECHROMA;

typedef struct _COLORINFO {
    CIECHROMA Red;
    CIECHROMA Green;
    CIECHROMA Blue;
    CIECHROMA Cyan;
    CIECHROMA Magenta;
    CIECHROMA Yellow;
    CIECHROMA AlignmentWhite;
    LDECI4 RedGamma;
    LDECI4 GreenGamma;
    LDECI4 BlueGamma;
    LDECI4 MagentaInCyanDye;
    LDECI4 YellowInCyanDye;
    LDECI4 CyanInMagentaDye;
    LDECI4 YellowInMagentaDye;
    LDECI4 CyanInYellowDye;
    LDECI4 MagentaInYellowDye;
} COLORINFO, *PCOLORINFO;

typedef struct _GDIINFO {
    ULONG ulVersion;
    ULONG ulTechnology;
    ULONG ulHorzSize;  // positive: millimetres; negative: micrometres
    ULONG ulVertSize;
    ULONG ulHorzRes;  // pixels
    ULONG ulVertRes;
    ULONG cBitsPixel;
    ULONG cPlanes;
    ULONG ulNumColors;
    ULONG flRaster;
    ULONG ulLogPixelsX;
    ULONG ulLogPixelsY;
    ULONG flTextCaps;
    ULONG ulDACRed;
    ULONG ulDACGreen;
    ULONG ulDACBlue;
    ULONG ulAspectX;
    ULONG ulAspectY;
    ULONG ulAspectXY;
    LONG xStyleStep;
    LONG yStyleStep;
    LONG denStyleStep;
    POINTL ptlPhysOffset;
    SIZEL szlPhysSize;
    ULONG ulNumPalReg;
    COLORINFO ciDevice;
    ULONG ulDevicePelsDPI;
    ULONG ulPrimaryOrder;
    ULONG ulHTPatternSize;
    ULONG ulHTOutputFormat;
    ULONG flHTFlags;
    ULONG ulVRefresh;
    ULONG ulBltAlignment;
    ULONG ulPanningHorzRes;
    ULONG ulPanningVertRes;
    ULONG xPanningAlignment;
    ULONG yPanningAlignment;
    ULONG cxHTPat;
    ULONG cyHTPat;
    LPBYTE pHTPatA;
    LPBYTE pHTPatB;
    LPBYTE pHTPatC;
    ULONG flShadeBlend;
    ULONG ulPhysicalPixelCharacteristics;
    ULONG ulPhysicalPixelGamma;
} GDIINFO, *PGDIINFO;

typedef struct tagDEVINFO {
    FLONG flGraphicsCaps;
    LOGFONTW lfDefaultFont;
    LOGFONTW lfAnsiVarFont;
    LOGFONTW lfAnsiFixFont;
    ULONG cFonts;
    ULONG iDitherFormat;
    USHORT cxDither;
    USHORT cyDither;
    HPALETTE hpalDefault;
    FLONG flGraphicsCaps2;
} DEVINFO, *PDEVINFO;

static_assert(sizeof(CIECHROMA) == 12 && sizeof(COLORINFO) == 120, "COLORINFO");
static_assert(offsetof(GDIINFO, ptlPhysOffset) == 88 && offsetof(GDIINFO, ulNumPalReg) == 104 &&
                  offsetof(GDIINFO, ciDevice) == 108 && offsetof(GDIINFO, ulDevicePelsDPI) == 228 &&
                  offsetof(GDIINFO, ulHTPatternSize) == 236 && offsetof(GDIINFO, cxHTPat) == 272 &&
                  offsetof(GDIINFO, pHTPatA) == 280 && offsetof(GDIINFO, flShadeBlend) == 304 &&
                  offsetof(GDIINFO, ulPhysicalPixelGamma) == 312 && sizeof(GDIINFO) == 320,
              "GDIINFO layout");
static_assert(offsetof(DEVINFO, lfDefaultFont) == 4 && offsetof(DEVINFO, cFonts) == 280 &&
                  offsetof(DEVINFO, cxDither) == 288 && offsetof(DEVINFO, hpalDefault) == 296 &&
                  offsetof(DEVINFO, flGraphicsCaps2) == 304 && sizeof(DEVINFO) == 312,
              "DEVINFO layout");

// GDIINFO.ulPrimaryOrder
#define PRIMARY_ORDER_ABC 0
#define PRIMARY_ORDER_ACB 1
#define PRIMARY_ORDER_BAC 2
#define PRIMARY_ORDER_BCA 3
#define PRIMARY_ORDER_CBA 4
#define PRIMARY_ORDER_CAB 5

// GDIINFO.ulHTPatternSize
#define HT_PATSIZE_2x2 0
#define HT_PATSIZE_2x2_M 1
#define HT_PATSIZE_4x4 2
#define HT_PATSIZE_4x4_M 3
#define HT_PATSIZE_6x6 4
#define HT_PATSIZE_6x6_M 5
#define HT_PATSIZE_8x8 6
#define HT_PATSIZE_8x8_M 7
#define HT_PATSIZE_10x10 8
#define HT_PATSIZE_10x10_M 9
#define HT_PATSIZE_12x12 10
#define HT_PATSIZE_12x12_M 11
#define HT_PATSIZE_14x14 12
#define HT_PATSIZE_14x14_M 13
#define HT_PATSIZE_16x16 14
#define HT_PATSIZE_16x16_M 15
#define HT_PATSIZE_SUPERCELL 16
#define HT_PATSIZE_SUPERCELL_M 17
#define HT_PATSIZE_USER 18
#define HT_PATSIZE_MAX_INDEX HT_PATSIZE_USER
#define HT_PATSIZE_DEFAULT HT_PATSIZE_SUPERCELL_M

// GDIINFO.ulHTOutputFormat
#define HT_FORMAT_1BPP 0
#define HT_FORMAT_4BPP 2
#define HT_FORMAT_4BPP_IRGB 3
#define HT_FORMAT_8BPP 4
#define HT_FORMAT_16BPP 5
#define HT_FORMAT_24BPP 6
#define HT_FORMAT_32BPP 7

// GDIINFO.flHTFlags
#define HT_FLAG_SQUARE_DEVICE_PEL 0x00000001
#define HT_FLAG_HAS_BLACK_DYE 0x00000002
#define HT_FLAG_ADDITIVE_PRIMS 0x00000004
#define HT_FLAG_USE_8BPP_BITMASK 0x00000008
#define HT_FLAG_OUTPUT_CMY 0x00000100

// DEVINFO.flGraphicsCaps
#define GCAPS_BEZIERS 0x00000001
#define GCAPS_GEOMETRICWIDE 0x00000002
#define GCAPS_ALTERNATEFILL 0x00000004
#define GCAPS_WINDINGFILL 0x00000008
#define GCAPS_HALFTONE 0x00000010
#define GCAPS_COLOR_DITHER 0x00000020
#define GCAPS_HORIZSTRIKE 0x00000040
#define GCAPS_VERTSTRIKE 0x00000080
#define GCAPS_OPAQUERECT 0x00000100
#define GCAPS_VECTORFONT 0x00000200
#define GCAPS_MONO_DITHER 0x00000400
#define GCAPS_ASYNCCHANGE 0x00000800
#define GCAPS_ASYNCMOVE 0x00001000
#define GCAPS_DONTJOURNAL 0x00002000
#define GCAPS_DIRECTDRAW 0x00004000
#define GCAPS_ARBRUSHOPAQUE 0x00008000
#define GCAPS_PANNING 0x00010000
#define GCAPS_HIGHRESTEXT 0x00040000
#define GCAPS_PALMANAGED 0x00080000
#define GCAPS_DITHERONREALIZE 0x00200000
#define GCAPS_NO64BITMEMACCESS 0x00400000
#define GCAPS_FORCEDITHER 0x00800000
#define GCAPS_GRAY16 0x01000000
#define GCAPS_ICM 0x02000000
#define GCAPS_CMYKCOLOR 0x04000000
#define GCAPS_LAYERED 0x08000000
#define GCAPS_ARBRUSHTEXT 0x10000000
#define GCAPS_SCREENPRECISION 0x20000000
#define GCAPS_FONT_RASTERIZER 0x40000000
#define GCAPS_NUP 0x80000000

// ---- surfaces -----------------------------------------------------------------------------------

typedef struct _SURFOBJ {
    DHSURF dhsurf;  // the driver's handle of a device-managed surface
    HSURF hsurf;
    DHPDEV dhpdev;  // the device the surface is associated with
    HDEV hdev;
    SIZEL sizlBitmap;
    ULONG cjBits;   // bytes of the pixel buffer
    PVOID pvBits;   // the pixel buffer (lowest address), NULL for a device surface
    PVOID pvScan0;  // the first (top) row
    LONG lDelta;    // bytes from one row to the next (negative for bottom-up)
    ULONG iUniq;
    ULONG iBitmapFormat;  // BMF_*
    USHORT iType;         // STYPE_*
    USHORT fjBitmap;      // BMF_TOPDOWN, ...
} SURFOBJ, *PSURFOBJ;

static_assert(offsetof(SURFOBJ, sizlBitmap) == 32 && offsetof(SURFOBJ, cjBits) == 40 && offsetof(SURFOBJ, pvBits) == 48 &&
                  offsetof(SURFOBJ, lDelta) == 64 && offsetof(SURFOBJ, iType) == 76 && sizeof(SURFOBJ) == 80,
              "SURFOBJ layout");

// SURFOBJ.iType
#define STYPE_BITMAP 0
#define STYPE_DEVICE 1
#define STYPE_DEVBITMAP 3

// Bitmap formats.
#define BMF_1BPP 1
#define BMF_4BPP 2
#define BMF_8BPP 3
#define BMF_16BPP 4
#define BMF_24BPP 5
#define BMF_32BPP 6
#define BMF_4RLE 7
#define BMF_8RLE 8
#define BMF_JPEG 9
#define BMF_PNG 10

// EngCreateBitmap flags and SURFOBJ.fjBitmap.
#define BMF_TOPDOWN 0x0001
#define BMF_NOZEROINIT 0x0002
#define BMF_DONTCACHE 0x0004
#define BMF_USERMEM 0x0008
#define BMF_KMSECTION 0x0010
#define BMF_NOTSYSMEM 0x0020
#define BMF_WINDOW_BLT 0x0040

// EngAssociateSurface hooks: the drawing functions the driver takes over on the surface.
#define HOOK_BITBLT 0x00000001
#define HOOK_STRETCHBLT 0x00000002
#define HOOK_PLGBLT 0x00000004
#define HOOK_TEXTOUT 0x00000008
#define HOOK_PAINT 0x00000010
#define HOOK_STROKEPATH 0x00000020
#define HOOK_FILLPATH 0x00000040
#define HOOK_STROKEANDFILLPATH 0x00000080
#define HOOK_LINETO 0x00000100
#define HOOK_COPYBITS 0x00000400
#define HOOK_MOVEPANNING 0x00000800
#define HOOK_SYNCHRONIZE 0x00001000
#define HOOK_STRETCHBLTROP 0x00002000
#define HOOK_SYNCHRONIZEACCESS 0x00004000
#define HOOK_TRANSPARENTBLT 0x00008000
#define HOOK_ALPHABLEND 0x00010000
#define HOOK_GRADIENTFILL 0x00020000
#define HOOK_FLAGS 0x0003B5FF

VPLX_BEGIN_DECLS
// A bitmap the engine manages: width x height pixels of a format, rows lWidth bytes apart
// (0: the dword-aligned width of the format), bottom-up unless BMF_TOPDOWN. Without pvBits
// the engine allocates the pixels (zero-filled unless BMF_NOZEROINIT). 0 on failure.
HBITMAP APIENTRY EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
// A surface the driver manages itself: the engine keeps its size and compatible format only.
HSURF APIENTRY EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
// Associates a surface with the engine's device and names the hooked drawing functions.
BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
// Marks a bitmap surface as the band of a banded page.
BOOL APIENTRY EngMarkBandingSurface(HSURF hsurf);
BOOL APIENTRY EngDeleteSurface(HSURF hsurf);
// The surface object of a surface handle, locked until EngUnlockSurface; NULL for a bad handle.
SURFOBJ* APIENTRY EngLockSurface(HSURF hsurf);
VOID APIENTRY EngUnlockSurface(SURFOBJ* pso);
// Fills a rectangle of a bitmap surface with a colour index (NULL rectangle: the whole surface).
BOOL APIENTRY EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
VPLX_END_DECLS

// ---- palettes -----------------------------------------------------------------------------------

#define PAL_INDEXED 0x00000001
#define PAL_BITFIELDS 0x00000002
#define PAL_RGB 0x00000004
#define PAL_BGR 0x00000008
#define PAL_CMYK 0x00000010

VPLX_BEGIN_DECLS
// PAL_INDEXED: cColors entries from pulColors; PAL_BITFIELDS: the three masks; PAL_RGB and
// PAL_BGR: no entries. 0 on failure.
HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen, FLONG flBlue);
BOOL APIENTRY EngDeletePalette(HPALETTE hpal);
VPLX_END_DECLS

// ---- clipping -----------------------------------------------------------------------------------

typedef struct _CLIPOBJ {
    ULONG iUniq;
    RECTL rclBounds;
    BYTE iDComplexity;  // DC_TRIVIAL, DC_RECT or DC_COMPLEX
    BYTE iFComplexity;
    BYTE iMode;
    BYTE fjOptions;
} CLIPOBJ, *PCLIPOBJ;

#define DC_TRIVIAL 0
#define DC_RECT 1
#define DC_COMPLEX 3

// CLIPOBJ.iFComplexity
#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3

// CLIPOBJ.iMode
#define TC_RECTANGLES 0
#define TC_PATHOBJ 2

// CLIPOBJ_cEnumStart: what is enumerated and in which order.
#define CT_RECTANGLES 0
#define CD_RIGHTDOWN 0
#define CD_LEFTDOWN 1
#define CD_RIGHTUP 2
#define CD_LEFTUP 3
#define CD_ANY 4

// The batch CLIPOBJ_bEnum fills: a count and that many rectangles (the caller's buffer holds
// as many as its size allows).
typedef struct _ENUMRECTS {
    ULONG c;
    RECTL arcl[1];
} ENUMRECTS;

static_assert(offsetof(ENUMRECTS, arcl) == 4 && sizeof(ENUMRECTS) == 20, "ENUMRECTS layout");

// ---- colour translation ---------------------------------------------------------------------------

// How colour indexes of a source palette become indexes of a destination palette.
typedef struct _XLATEOBJ {
    ULONG iUniq;
    FLONG flXlate;    // XO_*
    USHORT iSrcType;  // PAL_* of the source (obsolete)
    USHORT iDstType;
    ULONG cEntries;   // entries of pulXlate
    ULONG* pulXlate;  // the translation table (with XO_TABLE)
} XLATEOBJ, *PXLATEOBJ;

static_assert(offsetof(XLATEOBJ, cEntries) == 12 && offsetof(XLATEOBJ, pulXlate) == 16 && sizeof(XLATEOBJ) == 24,
              "XLATEOBJ layout");

// XLATEOBJ.flXlate
#define XO_TRIVIAL 0x00000001
#define XO_TABLE 0x00000002
#define XO_TO_MONO 0x00000004
#define XO_FROM_CMYK 0x00000008
#define XO_DEVICE_ICM 0x00000010
#define XO_HOST_ICM 0x00000020

// XLATEOBJ_cGetPalette: which palette.
#define XO_SRCPALETTE 1
#define XO_DESTPALETTE 2
#define XO_DESTDCPALETTE 3
#define XO_SRCBITFIELDS 4
#define XO_DESTBITFIELDS 5

VPLX_BEGIN_DECLS
// The destination index of a source index; a trivial translation (or none) keeps the index.
// 0xFFFFFFFF when a table translation has no entry for the index.
ULONG APIENTRY XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
// Up to cPal RGB entries of the source or destination palette into pPal (NULL: none copied);
// the number of entries copied, or with pPal NULL the number the palette has. 0 on failure.
ULONG APIENTRY XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);
VPLX_END_DECLS

// ---- brushes ----------------------------------------------------------------------------------------

typedef struct _BRUSHOBJ {
    ULONG iSolidColor;  // colour index of a solid brush; 0xFFFFFFFF for patterns and hatches
    PVOID pvRbrush;     // the driver's realization once made
    FLONG flColorType;  // BR_*
} BRUSHOBJ, *PBRUSHOBJ;

static_assert(offsetof(BRUSHOBJ, pvRbrush) == 8 && sizeof(BRUSHOBJ) == 24, "BRUSHOBJ layout");

// BRUSHOBJ.flColorType
#define BR_DEVICE_ICM 0x00000001
#define BR_HOST_ICM 0x00000002
#define BR_CMYKCOLOR 0x00000004
#define BR_ORIGCOLOR 0x00000008

// DrvRealizeBrush: hatch styles below this are the standard hatches (HS_*).
#define HS_DDI_MAX 6

// DrvDitherColor modes and answers.
#define DM_DEFAULT 0x00000001
#define DM_MONOCHROME 0x00000002
#define DCR_SOLID 0
#define DCR_DRIVER 1
#define DCR_HALFTONE 2

VPLX_BEGIN_DECLS
// Memory of cj bytes for the realization of the brush; the engine owns it and frees it with the
// brush. NULL when memory is short.
PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// The realization of a pattern brush, asking the driver (DrvRealizeBrush) for it when there is
// none yet; NULL when it cannot be realized.
PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
// The RGB colour of a solid brush; 0xFFFFFFFF for a pattern brush.
ULONG APIENTRY BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);
VPLX_END_DECLS

// ---- stretching ---------------------------------------------------------------------------------------

VPLX_BEGIN_DECLS
// Copies the source rectangle onto the destination rectangle of two bitmap surfaces, scaling
// as needed and translating colours through pxlo. COLORONCOLOR keeps the nearest source pixel.
BOOL APIENTRY EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                            COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                            ULONG iMode);
VPLX_END_DECLS

// ---- paths ---------------------------------------------------------------------------------------

// 28.4 fixed-point device coordinates: 16 units per dot.
typedef LONG FIX;
typedef struct _POINTFIX {
    FIX x;
    FIX y;
} POINTFIX, *PPOINTFIX;

typedef struct _RECTFX {
    FIX xLeft;
    FIX yTop;
    FIX xRight;
    FIX yBottom;
} RECTFX, *PRECTFX;

// A path as the engine hands it to the driver: flags and the number of lines and curves.
typedef struct _PATHOBJ {
    FLONG fl;       // PO_*
    ULONG cCurves;  // lines and Bezier curves of the path
} PATHOBJ, *PPATHOBJ;

// PATHOBJ.fl
#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002
#define PO_ALL_INTEGERS 0x00000004
#define PO_ENUM_AS_INTEGERS 0x00000008

// One batch of PATHOBJ_bEnum: flags and count points of one subpath's piece.
typedef struct _PATHDATA {
    FLONG flags;  // PD_*
    ULONG count;
    POINTFIX* pptfx;
} PATHDATA, *PPATHDATA;

static_assert(offsetof(PATHDATA, pptfx) == 8 && sizeof(PATHDATA) == 16, "PATHDATA layout");

// PATHDATA.flags
#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
#define PD_BEZIERS 0x00000010
#define PD_ALL (PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_RESETSTYLE | PD_CLOSEFIGURE | PD_BEZIERS)

// Fill modes of DrvFillPath and DrvStrokeAndFillPath.
#define FP_ALTERNATEMODE 1
#define FP_WINDINGMODE 2

VPLX_BEGIN_DECLS
// Starts the enumeration of a path's batches from its first subpath.
VOID APIENTRY PATHOBJ_vEnumStart(PATHOBJ* ppo);
// The next batch of points (at most one subpath; the points stay valid until the next call).
// TRUE while more batches follow, FALSE with the last one (or for a bad path: count 0).
BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
// The bounds of every point of the path (control points included), in 28.4.
VOID APIENTRY PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx);
// An empty path; NULL when memory is short. Delete it with EngDeletePath.
PATHOBJ* APIENTRY EngCreatePath(VOID);
VOID APIENTRY EngDeletePath(PATHOBJ* ppo);
// Building a path: a new subpath at a point, lines and Beziers (3 points each) from the
// current point, and the current figure closed. FALSE for a bad path or when memory is short.
BOOL APIENTRY PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx);
BOOL APIENTRY PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
BOOL APIENTRY PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
BOOL APIENTRY PATHOBJ_bCloseFigure(PATHOBJ* ppo);

// Starts enumerating the clip region as rectangles; returns the number of rectangles, or
// 0xFFFFFFFF when more than cLimit (0: no limit) would be enumerated.
ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// The next rectangles into the caller's ENUMRECTS of cj bytes; TRUE while more follow.
BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
// The clip region as a path (each rectangle a closed subpath); NULL when memory is short.
// The caller deletes it with EngDeletePath.
PATHOBJ* APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ* pco);
VPLX_END_DECLS

// ---- transforms -------------------------------------------------------------------------------------

typedef FLOAT FLOATL;

// The world-to-device transform of a drawing call.
typedef struct _XFORMOBJ {
    ULONG ulReserved;
} XFORMOBJ, *PXFORMOBJ;

typedef struct _XFORML {
    FLOATL eM11;
    FLOATL eM12;
    FLOATL eM21;
    FLOATL eM22;
    FLOATL eDx;
    FLOATL eDy;
} XFORML, *PXFORML;

// XFORMOBJ_iGetXform answers.
#define GX_IDENTITY 0
#define GX_OFFSET 1
#define GX_SCALE 2
#define GX_GENERAL 3
#define DDI_ERROR 0xFFFFFFFF

VPLX_BEGIN_DECLS
// The transform's matrix into pxform (when not NULL) and its kind (GX_*); DDI_ERROR for a bad
// object.
ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
VPLX_END_DECLS

// ---- line attributes ----------------------------------------------------------------------------------

// A value that is a float for geometric pens and an integer for cosmetic ones.
typedef union _FLOAT_LONG {
    FLOATL e;
    LONG l;
} FLOAT_LONG, *PFLOAT_LONG;

typedef struct _LINEATTRS {
    FLONG fl;            // LA_*
    ULONG iJoin;         // JOIN_*
    ULONG iEndCap;       // ENDCAP_*
    FLOAT_LONG elWidth;  // width: float in world units (geometric) or integer (cosmetic)
    FLOATL eMiterLimit;
    ULONG cstyle;        // entries of pstyle
    PFLOAT_LONG pstyle;  // dash and gap lengths, dash first
    FLOAT_LONG elStyleState;
} LINEATTRS, *PLINEATTRS;

static_assert(offsetof(LINEATTRS, pstyle) == 24 && sizeof(LINEATTRS) == 40, "LINEATTRS layout");

// LINEATTRS.fl
#define LA_GEOMETRIC 0x00000001
#define LA_ALTERNATE 0x00000002
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008

// LINEATTRS.iJoin
#define JOIN_ROUND 0
#define JOIN_BEVEL 1
#define JOIN_MITER 2

// LINEATTRS.iEndCap
#define ENDCAP_ROUND 0
#define ENDCAP_SQUARE 1
#define ENDCAP_BUTT 2

// A raster operation of four bytes: the low byte is the ROP3 where the mask is 1 (or without a
// mask), the next byte the ROP3 where it is 0. A mix: the foreground ROP2 in bits 0-7 and the
// background ROP2 in bits 8-15.
typedef ULONG ROP4;
typedef ULONG MIX;

// ---- software drawing ------------------------------------------------------------------------------

VPLX_BEGIN_DECLS
// The engine draws on a bitmap surface itself; on a device surface it calls the device's
// DrvBitBlt hook for each piece (one rectangle per scan-line span). FALSE for bad arguments,
// an unsupported format or a failed hook.
BOOL APIENTRY EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                            LINEATTRS* plineattrs, MIX mix);
BOOL APIENTRY EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                          FLONG flOptions);
BOOL APIENTRY EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                   LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                   FLONG flOptions);
// A bit-block transfer between bitmap surfaces: the target rectangle combined with the source
// (from the source point, colours through pxlo), the brush and the target by the ROP4, the
// mask (1 bit, from the mask point) choosing between its two ROP3 bytes, within the clip.
BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                        POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
// A copy (SRCCOPY) of the source from the source point onto the destination rectangle.
BOOL APIENTRY EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc);
// A stretch (nearest source pixel, as EngStretchBlt) combined by the ROP4 with brush, mask and
// target. A destination rectangle with left > right or top > bottom mirrors the image.
BOOL APIENTRY EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                               ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
VPLX_END_DECLS

// ---- fonts and strings -------------------------------------------------------------------------------

// A glyph of the engine's font: its handle (an index into the font), and its shape as a bitmap
// or as an outline.
typedef ULONG HGLYPH;
#define HGLYPH_INVALID ((HGLYPH)-1)
typedef LONG PTRDIFF;  // offsets inside an IFIMETRICS are 32-bit
typedef SHORT FWORD;   // font design units

// A glyph bitmap: the top-left corner relative to the glyph's position, the size, and the rows
// of (cx + 7) / 8 bytes each, one bit per pixel, the first pixel in the high bit.
typedef struct _GLYPHBITS {
    POINTL ptlOrigin;
    SIZEL sizlBitmap;
    BYTE aj[1];
} GLYPHBITS;

typedef union _GLYPHDEF {
    GLYPHBITS* pgb;
    PATHOBJ* ppo;  // the outline, relative to the glyph's position, in 28.4 device units
} GLYPHDEF;

typedef struct _GLYPHPOS {
    HGLYPH hg;
    GLYPHDEF* pgdf;  // NULL until the glyph's shape is asked for
    POINTL ptl;      // the glyph's position (its origin on the baseline) in device pixels
} GLYPHPOS;

typedef struct _POINTQF {
    LARGE_INTEGER x;
    LARGE_INTEGER y;
} POINTQF;

// What FONTOBJ_cGetGlyphs hands out for a glyph.
typedef struct _GLYPHDATA {
    GLYPHDEF gdf;
    HGLYPH hg;
    FIX fxD;  // advance width, 28.4
    FIX fxA;
    FIX fxAB;
    FIX fxInkTop;
    FIX fxInkBottom;
    RECTL rclInk;
    POINTQF ptqD;
} GLYPHDATA;

// A string as the engine hands it to DrvTextOut: the glyph count, how the glyphs are placed,
// the background rectangle, the positions (pgp, or NULL when they are enumerated in batches)
// and the string's own text.
typedef struct _STROBJ {
    ULONG cGlyphs;
    FLONG flAccel;    // SO_*
    ULONG ulCharInc;  // the fixed advance of default placement, else 0
    RECTL rclBkGround;
    GLYPHPOS* pgp;
    LPWSTR pwszOrg;
} STROBJ;

// STROBJ.flAccel
#define SO_FLAG_DEFAULT_PLACEMENT 0x00000001
#define SO_HORIZONTAL 0x00000002
#define SO_VERTICAL 0x00000004
#define SO_REVERSED 0x00000008
#define SO_ZERO_BEARINGS 0x00000010
#define SO_CHAR_INC_EQUAL_BM_BASE 0x00000020
#define SO_MAXEXT_EQUAL_BM_SIDE 0x00000040
#define SO_DO_NOT_SUBSTITUTE_DEVICE_FONT 0x00000080
#define SO_GLYPHINDEX_TEXTOUT 0x00000100
#define SO_ESC_NOT_ORIENT 0x00000200
#define SO_DXDY 0x00000400

// A realized font.
typedef struct _FONTOBJ {
    ULONG iUniq;  // changes whenever the realization changes
    ULONG iFace;
    ULONG cxMax;
    FLONG flFontType;  // FO_*
    ULONG_PTR iTTUniq;
    ULONG_PTR iFile;
    SIZE sizLogResPpi;
    ULONG ulStyleSize;
    PVOID pvConsumer;
    PVOID pvProducer;
} FONTOBJ;

// FONTOBJ.flFontType
#define FO_TYPE_RASTER 0x00000001
#define FO_TYPE_DEVICE 0x00000002
#define FO_TYPE_TRUETYPE 0x00000004
#define FO_TYPE_OPENTYPE 0x00000008
#define FO_SIM_BOLD 0x00002000
#define FO_SIM_ITALIC 0x00004000
#define FO_EM_HEIGHT 0x00008000
#define FO_GRAY16 0x00010000
#define FO_NOGRAY16 0x00020000
#define FO_NOHINTS 0x00040000
#define FO_NO_CHOICE 0x00080000

// FONTOBJ_cGetGlyphs and DrvGetGlyphMode modes.
#define FO_HGLYPHS 0
#define FO_GLYPHBITS 1
#define FO_PATHOBJ 2
#define FO_PATH FO_PATHOBJ

// DrvQueryFontTree modes, DrvQueryAdvanceWidths modes, and the failure of DrvQueryFontData.
#define QFT_LIGATURES 1
#define QFT_KERNPAIRS 2
#define QFT_GLYPHSET 3
#define QAW_GETWIDTHS 0
#define QAW_GETEASYWIDTHS 1
#define FD_ERROR 0xFFFFFFFF

typedef struct _FD_KERNINGPAIR {
    WCHAR wcFirst;
    WCHAR wcSecond;
    FWORD fwdKern;
} FD_KERNINGPAIR;

typedef struct _WCRUN {
    WCHAR wcLow;
    USHORT cGlyphs;
    HGLYPH* phg;
} WCRUN;

typedef struct _FD_GLYPHSET {
    ULONG cjThis;
    FLONG flAccel;
    ULONG cGlyphsSupported;
    ULONG cRuns;
    WCRUN awcrun[1];
} FD_GLYPHSET;

// The metrics of a font face, as far as drivers read them here (the leading part of the record,
// in its documented order; the names are UTF-16 strings at the dpwsz offsets from the start).
typedef struct _IFIMETRICS {
    ULONG cjThis;
    ULONG cjIfiExtra;
    PTRDIFF dpwszFamilyName;
    PTRDIFF dpwszStyleName;
    PTRDIFF dpwszFaceName;
    PTRDIFF dpwszUniqueName;
    PTRDIFF dpFontSim;
    LONG lEmbedId;
    LONG lItalicAngle;
    LONG lCharBias;
    PTRDIFF dpCharSets;
    BYTE jWinCharSet;
    BYTE jWinPitchAndFamily;
    USHORT usWinWeight;
    ULONG flInfo;
    USHORT fsSelection;
    USHORT fsType;  // embedding rights
    FWORD fwdUnitsPerEm;
    FWORD fwdLowestPPEm;
    FWORD fwdWinAscender;
    FWORD fwdWinDescender;
    FWORD fwdMacAscender;
    FWORD fwdMacDescender;
    FWORD fwdMacLineGap;
    FWORD fwdTypoAscender;
    FWORD fwdTypoDescender;
    FWORD fwdTypoLineGap;
    FWORD fwdAveCharWidth;
    FWORD fwdMaxCharInc;
    FWORD fwdCapHeight;
    FWORD fwdXHeight;
    FWORD fwdSubscriptXSize;
    FWORD fwdSubscriptYSize;
    FWORD fwdSubscriptXOffset;
    FWORD fwdSubscriptYOffset;
    FWORD fwdSuperscriptXSize;
    FWORD fwdSuperscriptYSize;
    FWORD fwdSuperscriptXOffset;
    FWORD fwdSuperscriptYOffset;
    FWORD fwdUnderscoreSize;
    FWORD fwdUnderscorePosition;
    FWORD fwdStrikeoutSize;
    FWORD fwdStrikeoutPosition;
    BYTE chFirstChar;
    BYTE chLastChar;
    BYTE chDefaultChar;
    BYTE chBreakChar;
    WCHAR wcFirstChar;
    WCHAR wcLastChar;
    WCHAR wcDefaultChar;
    WCHAR wcBreakChar;
    POINTL ptlBaseline;
    POINTL ptlAspect;
    POINTL ptlCaret;
    RECTL rclFontBox;
    BYTE achVendId[4];
    ULONG cKerningPairs;
    ULONG ulPanoseCulture;
} IFIMETRICS, *PIFIMETRICS;

static_assert(offsetof(IFIMETRICS, jWinCharSet) == 44 && offsetof(IFIMETRICS, fsType) == 54 &&
                  offsetof(IFIMETRICS, fwdUnitsPerEm) == 56,
              "IFIMETRICS layout");

VPLX_BEGIN_DECLS
// Enumeration of a string's glyph positions: restarts at the first glyph; each call hands out
// the next batch (count and positions, valid until the next call) and FALSE with the last one.
VOID APIENTRY STROBJ_vEnumStart(STROBJ* pstro);
BOOL APIENTRY STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);
// The font's metrics, or NULL.
IFIMETRICS* APIENTRY FONTOBJ_pifi(FONTOBJ* pfo);
// The transform from the font's design units to device pixels, or NULL.
XFORMOBJ* APIENTRY FONTOBJ_pxoGetXform(FONTOBJ* pfo);
// The shape of one glyph (cGlyph 1): with FO_GLYPHBITS its bitmap, with FO_PATHOBJ its
// outline; *ppvGlyph receives a GLYPHDATA the font keeps until its next call. The count of
// glyphs given (1), or 0 on failure.
ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
// The engine draws a string on a bitmap surface: the opaque rectangle with the opaque brush,
// each glyph's bitmap with the foreground brush, then the extra rectangles (up to the first
// empty one) with the foreground brush, all within the clip. FALSE for bad arguments.
BOOL APIENTRY EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                         BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
// UTF-16 text (its length in bytes) to the ANSI code page, at most MaxBytes bytes; the number
// written into *BytesInMultiByteString (when given).
VOID APIENTRY EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString, PULONG BytesInMultiByteString,
                                     PWSTR UnicodeString, ULONG BytesInUnicodeString);
VPLX_END_DECLS

// ---- local time ---------------------------------------------------------------------------------

// The local time as the engine reports it.
typedef struct _ENG_TIME_FIELDS {
    USHORT usYear;          // 1601 ...
    USHORT usMonth;         // 1-12
    USHORT usDay;           // 1-31
    USHORT usHour;          // 0-23
    USHORT usMinute;        // 0-59
    USHORT usSecond;        // 0-59
    USHORT usMilliseconds;  // 0-999
    USHORT usWeekday;       // 0 Sunday ... 6 Saturday
} ENG_TIME_FIELDS, *PENG_TIME_FIELDS;

VPLX_BEGIN_DECLS
// The current local time into the caller's record (nothing for NULL).
ENGAPI VOID APIENTRY EngQueryLocalTime(PENG_TIME_FIELDS ptf);
VPLX_END_DECLS

// ---- code pages ---------------------------------------------------------------------------------

VPLX_BEGIN_DECLS
// The system's OEM and ANSI code pages.
VOID APIENTRY EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage);
VPLX_END_DECLS

// ---- driver entry points and device hooks ------------------------------------------------------------

VPLX_BEGIN_DECLS
BOOL APIENTRY DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
VOID APIENTRY DrvDisableDriver(VOID);
BOOL APIENTRY DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);

DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                              ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName,
                              HANDLE hDriver);
VOID APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
VOID APIENTRY DrvDisablePDEV(DHPDEV dhpdev);
HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev);
VOID APIENTRY DrvDisableSurface(DHPDEV dhpdev);
BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL* pptl);
BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL* pptl);
BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
BOOL APIENTRY DrvStartPage(SURFOBJ* pso);
BOOL APIENTRY DrvSendPage(SURFOBJ* pso);
BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG fl);
BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                              ULONG iHatch);
ULONG APIENTRY DrvDitherColor(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul);
ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                         BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
ULONG APIENTRY DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo);
PIFIMETRICS APIENTRY DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
PVOID APIENTRY DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
LONG APIENTRY DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv, ULONG cjSize);
BOOL APIENTRY DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths, ULONG cGlyphs);
VPLX_END_DECLS

// The entry points as the engine calls them through the hook table.
typedef BOOL(APIENTRY* PFN_DrvEnableDriver)(ULONG, ULONG, DRVENABLEDATA*);
typedef VOID(APIENTRY* PFN_DrvDisableDriver)(VOID);
typedef BOOL(APIENTRY* PFN_DrvQueryDriverInfo)(DWORD, PVOID, DWORD, PDWORD);
typedef DHPDEV(APIENTRY* PFN_DrvEnablePDEV)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV, LPWSTR,
                                            HANDLE);
typedef VOID(APIENTRY* PFN_DrvCompletePDEV)(DHPDEV, HDEV);
typedef BOOL(APIENTRY* PFN_DrvResetPDEV)(DHPDEV, DHPDEV);
typedef VOID(APIENTRY* PFN_DrvDisablePDEV)(DHPDEV);
typedef HSURF(APIENTRY* PFN_DrvEnableSurface)(DHPDEV);
typedef VOID(APIENTRY* PFN_DrvDisableSurface)(DHPDEV);
typedef BOOL(APIENTRY* PFN_DrvStartBanding)(SURFOBJ*, POINTL*);
typedef BOOL(APIENTRY* PFN_DrvNextBand)(SURFOBJ*, POINTL*);
typedef BOOL(APIENTRY* PFN_DrvStartDoc)(SURFOBJ*, LPWSTR, DWORD);
typedef BOOL(APIENTRY* PFN_DrvStartPage)(SURFOBJ*);
typedef BOOL(APIENTRY* PFN_DrvSendPage)(SURFOBJ*);
typedef BOOL(APIENTRY* PFN_DrvEndDoc)(SURFOBJ*, FLONG);
typedef BOOL(APIENTRY* PFN_DrvRealizeBrush)(BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG);
typedef ULONG(APIENTRY* PFN_DrvDitherColor)(DHPDEV, ULONG, ULONG, ULONG*);
typedef ULONG(APIENTRY* PFN_DrvEscape)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);
typedef BOOL(APIENTRY* PFN_DrvTextOut)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*,
                                       MIX);

// ---- drawing hooks ---------------------------------------------------------------------------------------

VPLX_BEGIN_DECLS
BOOL APIENTRY DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                            LINEATTRS* plineattrs, MIX mix);
BOOL APIENTRY DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                          FLONG flOptions);
BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                   LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                   FLONG flOptions);
BOOL APIENTRY DrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* prclBounds,
                        MIX mix);
BOOL APIENTRY DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                        POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL APIENTRY DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc);
BOOL APIENTRY DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                            COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                            ULONG iMode);
BOOL APIENTRY DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                               ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
VPLX_END_DECLS

typedef BOOL(APIENTRY* PFN_DrvStrokePath)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX);
typedef BOOL(APIENTRY* PFN_DrvFillPath)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG);
typedef BOOL(APIENTRY* PFN_DrvStrokeAndFillPath)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*,
                                                 POINTL*, MIX, FLONG);
typedef BOOL(APIENTRY* PFN_DrvLineTo)(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*, MIX);
typedef BOOL(APIENTRY* PFN_DrvBitBlt)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*,
                                      POINTL*, ROP4);
typedef BOOL(APIENTRY* PFN_DrvCopyBits)(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*);
typedef BOOL(APIENTRY* PFN_DrvStretchBlt)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                                          RECTL*, RECTL*, POINTL*, ULONG);
typedef BOOL(APIENTRY* PFN_DrvStretchBltROP)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                                             RECTL*, RECTL*, POINTL*, ULONG, BRUSHOBJ*, DWORD);

// ---- image colour management hooks -------------------------------------------------------------------

VPLX_BEGIN_DECLS
// A colour transform for the device from a logical colour space and the source, destination and
// target profiles (each in memory); the transform's handle, or NULL.
HANDLE APIENTRY DrvIcmCreateColorTransform(DHPDEV dhpdev, LPLOGCOLORSPACEW pLogColorSpace, PVOID pvSourceProfile,
                                           ULONG cjSourceProfile, PVOID pvDestProfile, ULONG cjDestProfile,
                                           PVOID pvTargetProfile, ULONG cjTargetProfile, DWORD dwReserved);
BOOL APIENTRY DrvIcmDeleteColorTransform(DHPDEV dhpdev, HANDLE hcmXform);
VPLX_END_DECLS

typedef HANDLE(APIENTRY* PFN_DrvIcmCreateColorTransform)(DHPDEV, LPLOGCOLORSPACEW, PVOID, ULONG, PVOID, ULONG, PVOID, ULONG,
                                                         DWORD);
typedef BOOL(APIENTRY* PFN_DrvIcmDeleteColorTransform)(DHPDEV, HANDLE);
