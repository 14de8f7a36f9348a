// The graphics library's device record (PDEV) and its per-device allocation list.
//
// One device record exists per device context; it is taken zero-filled from the device's own
// allocation list and recognised by the magic number in its first and last 32-bit words. Every
// block that lives as long as the device (the record itself, record blocks of the command
// writer, text buffers, ...) comes from the allocation list, so that disabling the device frees
// whatever remains in one sweep. The drawing code adds its own state fields here.
#pragma once
#include <windows.h>
#include <winddi.h>
#include <icm.h>
#include "cmd_writer.h"
#include "gr_draw_types.h"

typedef struct _DriverContext DriverContext;

#define PDEV_MAGIC 0x19651013u

// stateFlags
#define PDEV_STATE_DOC_STARTED 0x4u
#define PDEV_STATE_OUTPUT_FAILED 0x8u  // a write to the output failed: the job is aborted
#define PDEV_STATE_PAGE_OPEN 0x8000u
#define PDEV_STATE_CONTINUED 0x100000u  // the document continues from a previous device

// printMethod value whose images are written in one piece.
#define PDEV_PRINT_METHOD_PLAIN_IMAGES 5

// A block of the allocation list: a link to the next older block, then the caller's bytes.
typedef struct _PdevAllocBlock {
    struct _PdevAllocBlock* older;
} PdevAllocBlock;

// Head of the allocation list: the most recent block.
typedef struct _PdevAllocList {
    PdevAllocBlock* newest;
} PdevAllocList;

static_assert(sizeof(PdevAllocList) == 8, "allocation list head is 8 bytes");
static_assert(sizeof(PdevAllocBlock) == 8, "allocation block link is 8 bytes");

// A width and length pair of the device record.
typedef struct _PdevSize {
    UINT32 width;
    UINT32 length;
} PdevSize;

typedef struct _PdevExtent {
    INT32 width;
    INT32 length;
} PdevExtent;

// Records of other parts of the library that the device keeps pointers to.
struct _PluginEntryList;
struct _PluginIdList;
struct _FilterInterfaceTable;

typedef struct _PDEV {
    DWORD magicHead;           // PDEV_MAGIC
    DriverContext* context;    // the driver context opened for this device
    PdevAllocList* allocList;  // every block that lives as long as the device
    HANDLE printer;            // the queue handle given at device creation
    HDEV engineDevice;         // the engine's device (DrvCompletePDEV)
    HSURF surface;             // the drawing surface (DrvEnableSurface)
    HPALETTE palette;          // the default palette of DEVINFO
    DWORD stateFlags;          // PDEV_STATE_*
    PdevSize paperSize;        // the selected paper in 0.1 mm, as the description gives it
    PdevSize paperDots;        // paper width and length in dots (items 41, 40)
    PdevExtent printableDots;  // printable width and length in dots (items 43, 42): the page
    PdevExtent printableSize;  // printable width and length in 0.1 mm
    DWORD paperCode;           // dmPaperSize
    POINTL printOffset;        // printable-area offset in dots (items 44, 45)
    INT32 pageCount;           // pages begun in the current document
    HMODULE driverModule;      // the graphics library's own module
    INT16 copies;
    INT16 rasterMode;  // non-zero: banded raster surface
    INT16 colorProcess;
    INT16 orientation;  // dmOrientation - 1
    UINT16 resolution;  // dots per inch
    INT16 languageId;
    INT16 rawPassThrough;    // the job's first page goes out raw; its records are dropped
    DWORD machineTypeColor;  // the model prints colour
    DWORD emfSpool;
    DWORD colorMode;  // 1 monochrome, 2 colour
    INT16 printAreaKind;
    DWORD hiddenFunc4;  // a default device font is offered
    DWORD hiddenFunc15;
    DWORD hiddenFunc18;
    INT16 hiddenFunc30;  // one-bit vector surface for monochrome
    INT16 hiddenFunc5;   // no HOOK_STRETCHBLTROP on the vector surface
    DWORD pathCurveLimit;
    BYTE colorMatching;
    BYTE icmType;
    DWORD textBitmapMode;
    DWORD printMethod;
    DWORD printMethodIs7;    // 1 when the print method is 7
    DWORD takeOver;          // a successor device takes over the document settings
    DWORD apiUseFlag;        // read at document start
    DWORD sendSettingsBlob;  // preview printing, read at document start
    DWORD directImageOk;     // images may go to the printer as they are
    BYTE* devmodeCopy;       // the application's devmode (dmSize + dmDriverExtra bytes), or NULL
    DWORD jobId;
    INT32 pageStarted;  // set by the page start; banding reads it
    OSVERSIONINFOW osVersion;
    INT32 filterListInUse;  // output filters are configured
    struct _PluginEntryList* filterList;
    struct _PluginIdList* filterChain;
    INT32 forceRaw;  // some output filter wants the job raw
    struct _FilterInterfaceTable* filterTable;
    FARPROC filterGetInterface;  // IVPLXGetInterface of the filter library
    FARPROC filterDisposeInterface;
    LPCWSTR outputLibraryName;  // file name of the output library
    POINTL bandOrigin;          // top-left corner of the current band
    INT32 bandCount;            // bands sent on the current page
    SIZEL surfaceSize;          // width and height of the page surface in dots
    BYTE* documentName;         // the document name in the ANSI code page
    INT16 documentNameLength;
    // The drawing code's state fields go here, before the writer.
    RealizedBrush solidBrush;  // the built-in solid record (kind 0) of solid-colour brushes
    // Drawing states sent on the current page (the flags are cleared at each page start).
    INT16 ropSent;
    BYTE lastRop;
    INT16 bgModeSent;
    BYTE lastBgMode;
    INT16 patternSent;
    INT16 lastPatternKind;
    INT16 lastPatternOrigin[2];
    INT16 colorSent;
    ColorState lastColor;
    // Line attributes last sent on the page.
    INT32 lineValid;
    INT16 lineWidth;
    DWORD lineDashMask;
    BYTE lineEndCap;
    BYTE lineJoin;
    BYTE linePhase;
    DWORD lineMiterLimit;
    INT16 lineDashUnit;
    struct _ClipCache* clipCache;  // the one-entry clip cache (DrvEnablePDEV), or NULL
    // Text: the font selection last sent on the page (cleared at each page start).
    INT16 fontSelected;
    UINT32 lastFontId;  // iUniq of the font last selected
    BYTE lastTextKind;
    struct _DeviceFontList* deviceFontList;  // never built: the device has no fonts of its own
    UINT32 deviceFontCount;
    // The glyph cache: what the printer holds of the glyph bitmaps sent on this page.
    struct _GlyphCacheEntry* glyphBuckets[1024];
    struct _GlyphCacheSlab* glyphSlabs;  // the entries' memory, freed as a whole
    UINT16 glyphGeneration;
    HTRANSFORM colorTransform;  // the device's one colour transform, or NULL
    HPROFILE colorProfile;      // the destination profile the transform was made from
    CommandWriter writer;       // the command-record writer and its output binding
    DWORD magicTail;            // PDEV_MAGIC
} PDEV;

VPLX_BEGIN_DECLS

// A pointer is a device when it is not NULL and both magic words hold PDEV_MAGIC.
BOOL PdevIsValid(const PDEV* device);
// The device of a drawing hook's surface; NULL when the hook draws nothing: with the last error
// ERROR_INVALID_PARAMETER for a surface without a valid device, with *done TRUE when the device
// skips drawing (the hook then succeeds), and for a device whose output has failed.
PDEV* PdevOfHookSurface(SURFOBJ* surface, BOOL* done);

// size + 8 bytes linked at the front of the list; the address behind the link, or NULL.
LPVOID PdevAlloc(PdevAllocList* list, SIZE_T size);
// Unlinks and frees the block with this user address; an address not in the list is left alone.
void PdevFreeBlock(PdevAllocList* list, LPVOID address);

// A device record with its own allocation list: zero-filled, both magic words set, the
// printer handle kept (also as the writer's) and the writer set up with an empty chain and no
// output. NULL when memory is short.
PDEV* PdevCreateRecord(HANDLE printer);
// Frees the device's allocation list, the record included.
void PdevFreeRecord(PDEV* device);
// Frees what a device holds and then the device: the devmode copy, the context (closed into
// the context cache) and the whole allocation list with the record.
void PdevFree(PDEV* device);

// ---- library entry (gr_entry.cpp) ----------------------------------------------------------------

// The process attach duties: the module handle is kept for every device, the context caches
// are emptied and their locks made, and contexts get the default devmode builder.
void PdevProcessAttach(HMODULE module);
// The process detach duties: cached contexts destroyed, cached description images freed,
// the locks deleted.
void PdevProcessDetach(void);
// The module handle kept at process attach (NULL before).
HMODULE PdevGetDriverModule(void);
void PdevSetDriverModule(HMODULE module);  // Tests set it; process attach keeps the module itself.
// The body of DrvEnableDriver: the driver version and the hook table.
BOOL PdevEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* data);
// The body of DrvQueryDriverInfo.
BOOL PdevQueryDriverInfo(DWORD query, PVOID buffer, DWORD size, PDWORD needed);
// The hook table handed to the engine and its number of rows.
extern const DRVFN DdiHookTable[];
extern const ULONG DdiHookCount;

// ---- settings of the device (gr_settings.cpp) -----------------------------------------------------

// Reads the cached settings of the device from its context.
void PdevReadSettings(PDEV* device);
// The directory of the printer's driver (cut at its last backslash) into `out` (MAX_PATH
// characters); the directory is added to PATH when it is not in it yet. With `withLibrary`,
// "\" and the output library's name follow. 1 on success, 0 on failure.
BOOL PdevGetDriverDir(PDEV* device, HANDLE printer, LPWSTR out, BOOL withLibrary);
// The Windows directory, "\" and a file name into `out` (`chars` characters); FALSE with an
// empty result when they do not fit.
BOOL PdevWindowsDirFile(LPCWSTR name, LPWSTR out, UINT chars);
// 1 when this process is the 32-bit print host of a newer Windows (the Windows directory's
// "splwow64.exe" on Windows later than 6.1).
BOOL PdevInSplwow64(void);

// ---- lifecycle (gr_pdev.cpp) ------------------------------------------------------------------------

// The new device's devmode copy takes the old one's document settings when both agree in
// colour, resolution and duplex; the page-level fields stay the new device's. 1 when taken.
INT32 PdevTakeOverDevmode(PDEV* newDevice, const BYTE* oldCopy);

// ---- documents (gr_document.cpp) ------------------------------------------------------------------

// Ends the document on the output channel (end of document and close, or the filter's end,
// close and interface release) and frees the output module.
void PdevCloseChannel(PDEV* device);

// ---- capabilities (gr_caps.cpp) ---------------------------------------------------------------------

// A character set and its code page.
typedef struct _PdevCharset {
    UINT charSet;
    UINT codePage;
} PdevCharset;

#define PDEV_CHARSET_BY_CHARSET 1   // TCI_SRCCHARSET
#define PDEV_CHARSET_BY_CODEPAGE 2  // TCI_SRCCODEPAGE

// Looks `value` up in the code-page table by code page or by character set; 1 with `out`
// filled when the table has it, else 0 (out untouched).
BOOL PdevCharsetFromCodePage(UINT value, PdevCharset* out, int direction);
// The halftone pattern size code for two resolutions (2 less with `plain`).
ULONG PdevHalftonePatternSize(ULONG xResolution, ULONG yResolution, BOOL plain);
// The pattern size the device puts into GDIINFO: that of its resolution, 5 above 15.
ULONG PdevGdiPatternSize(const PDEV* device);
// GDIINFO of the device, at most `callerSize` bytes of it copied out; surfaceSize is set.
BOOL PdevFillGdiInfo(PDEV* device, ULONG callerSize, GDIINFO* out);
// DEVINFO of the device with the default palette made (the device's `palette`), at most
// `callerSize` bytes copied out. 0 when no palette can be made.
BOOL PdevFillDevInfo(PDEV* device, ULONG callerSize, DEVINFO* out, ULONG patternSize);

// ---- surfaces and banding (gr_surface.cpp) ----------------------------------------------------------

// Height of the band bitmap of a page: what fits 307,200 bytes of one-bit rows, a multiple of
// 32 plus 32, at most the page height.
LONG PdevBandHeight(LONG pageWidth, LONG pageHeight);

// What banding asks of the page, clip, drawing-state and image code of the library. A member
// left NULL has the built-in behaviour: the page start and end of the document code
// (DrvStartPage, DrvSendPage), the clip reset (VecSelectClip), the ROP state sender
// (DrawSetRop) and the band hand-off (BltSendBand).
typedef struct _PdevBandServices {
    BOOL (*startPage)(SURFOBJ* so);           // DrvStartPage
    BOOL (*sendPage)(SURFOBJ* so);            // DrvSendPage
    INT32 (*resetClip)(PDEV* device);         // VecSelectClip without a clip; -1 fails
    BOOL (*setRop)(PDEV* device, BYTE rop3);  // DrawSetRop
    BOOL (*sendBand)(PDEV* device, SURFOBJ* band, const POINTL* source, const RECTL* target);  // BltCopyImage
} PdevBandServices;
// Installs the services (NULL: the built-in ones) and returns the previous ones.
PdevBandServices PdevSetBandServices(const PdevBandServices* services);  // Test seam.

// ---- escapes (gr_escape.cpp) -------------------------------------------------------------------------

// The private escapes of the printer maker's applications and of the user-interface library.
enum {
    ESC_SET_USER_CODE = 111,
    ESC_SET_OWNER_NAME = 112,
    ESC_SET_JOB_PASSWORD = 113,
    ESC_SET_USER_ID = 114,
    ESC_SET_DOCUMENT_NAME = 115,
    ESC_SET_TEL_NO = 116,
    ESC_SET_TEL_LINE = 117,
    ESC_SET_STORED_PASSWORD = 118,
    ESC_GET_DEFAULT_SOURCE = 119,
    ESC_GET_PRINT_METHOD = 120,
    ESC_SET_SETTING_FILE = 121,
    ESC_SET_PAGE_FORM_NAMES = 122,
    ESC_SET_AUTH_USER_NAME = 123,
    ESC_SET_AUTH_NETWORK_KEY = 124,
    ESC_SET_AUTH_PASSWORD = 125,
    ESC_GET_API_USE_FLAG = 126,
    ESC_GET_CORE_VERSION = 140,
    ESC_GET_OUTPUT_LIBRARY = 141,
};
// The answer of QUERYESCSUPPORT for SETCOPYCOUNT: the largest copy count.
#define ESC_MAX_COPIES 999
// Largest piece of pass-through bytes handed to the output at once.
#define ESC_PASS_THROUGH_PIECE 4096
// The technology name and the version text of the graphics core, each with its zero.
#define ESC_TECHNOLOGY_TEXT "VPLX"
#define ESC_CORE_VERSION_TEXT "DRAXEN.LIB MASTER 1.66.07"

// 1 when the device answers the escape code (PASSTHROUGH only while raw pass-through is on).
INT32 EscIsSupported(const PDEV* device, ULONG code);

VPLX_END_DECLS
