// Internals of the stand-in's GDI shared by the gdi_*.cpp files, and the drawing API that the
// other window-layer files (the standard controls, comctl32) paint with.
//
// Objects: every pen, brush, font, bitmap, region, palette and DC is a GdiObject in one table
// of live objects; a handle is the object's address, accepted only while it is in the table.
// Surfaces are 32-bpp words 0x00RRGGBB with a signed row stride (a bottom-up DIB section has a
// negative one). Coordinates: a DC's logical point plus its viewport origin is its device point;
// the device point plus the DC's origin is the surface point. Clipping is a list of surface
// rectangles built for each call from the DC's visible rectangle and its clip region.
//
// Locking: one recursive lock guards the table and all drawing; callbacks (font enumeration)
// are called without it.
#pragma once
#include "internal.h"
#include <vplxgdi.h>
#include <mutex>
#include <string>
#include <vector>

// --- surfaces -------------------------------------------------------------------------------
struct GdiSurface {
    LONG width = 0, height = 0;
    BYTE* base = nullptr;  // row 0 (the top row)
    LONG stride = 0;       // bytes from one row to the next below it
    std::vector<UINT32> own;
    bool mono = false;  // a monochrome bitmap: pixels are 0 or 0xFFFFFF only
    UINT32* Row(LONG y) const { return (UINT32*)(base + (ptrdiff_t)y * stride); }
    UINT32 Get(LONG x, LONG y) const { return Row(y)[x]; }
};
// Gives the surface its own zeroed storage of w x h (false when too large).
bool GdiSurfaceAlloc(GdiSurface* s, LONG w, LONG h);

// COLORREF (0x00BBGGRR) and surface words (0x00RRGGBB) in both directions.
static inline UINT32 GdiPixelOf(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
static inline COLORREF GdiColorOf(UINT32 p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }

// --- objects --------------------------------------------------------------------------------
struct GdiObject {
    DWORD type = 0;      // OBJ_*
    bool stock = false;  // stock and system-colour objects survive DeleteObject
    virtual ~GdiObject() {}
};

struct GdiPen : GdiObject {
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct GdiBitmap;
struct GdiBrush : GdiObject {
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    GdiSurface pattern;  // BS_PATTERN: a copy of the bitmap's pixels
    int sysColor = -1;   // a GetSysColorBrush brush: its colour follows the table
};

struct GdiBitmap : GdiObject {
    GdiSurface surf;
    WORD bitsPixel = 32;
    bool dibSection = false;
    BITMAPINFOHEADER dib = {};
    HDC selectedIn = NULL;
};

struct GdiRegion : GdiObject {
    std::vector<RECT> rects;  // disjoint, none empty
};

struct GdiPalette : GdiObject {
    std::vector<PALETTEENTRY> entries;
};

struct GdiFace;
struct GdiFont : GdiObject {
    LOGFONTW lf = {};
    GdiFace* face = nullptr;
    int em = 12;  // pixels
    TEXTMETRICW tm = {};
    std::u16string faceName;  // the face asked for, as GetTextFaceW answers it
};

enum GdiDcKind { GDI_DC_MEMORY, GDI_DC_WINDOW, GDI_DC_DISPLAY };

struct GdiPathFigure {
    std::vector<POINT> points;
    bool closed = false;
};

struct GdiDcState {
    HGDIOBJ pen, brush, font, bitmap, palette;
    COLORREF text, bk, dcBrush, dcPen;
    int bkMode, rop2, polyFill, graphicsMode, stretchMode;
    UINT align;
    POINT pos, viewport, brushOrg;
    bool hasClip;
    std::vector<RECT> clip;  // device coordinates
};

struct GdiDc : GdiObject {
    GdiDcKind kind = GDI_DC_MEMORY;
    HWND window = NULL;
    GdiSurface* surface = nullptr;  // the top-level window's surface of a window DC
    POINT origin = {0, 0};          // surface point of device point (0, 0)
    RECT visible = {0, 0, 0, 0};    // device rectangle that may be drawn (window DCs, display)
    GdiDcState st = {};
    std::vector<GdiDcState> saved;
    bool inPath = false, pathDone = false;
    std::vector<GdiPathFigure> path;
};

std::recursive_mutex& GdiLock();
// Adds an object to the live table; its handle.
HGDIOBJ GdiAdd(GdiObject* o);
// The live object of that handle and type (0: any type), or NULL.
GdiObject* GdiFind(HGDIOBJ h, DWORD type = 0);
GdiDc* GdiFindDc(HDC h);
template <class T> T* GdiAs(HGDIOBJ h, DWORD type) { return static_cast<T*>(GdiFind(h, type)); }
// Removes a DC from the table and frees it (its selected bitmap is released).
void GdiFreeDc(GdiDc* dc);
// Printer DCs (gdi_printer.cpp): whether CreateDCW's driver name asks for a printer (NULL or
// "WINSPOOL"), the DC made for a printer of that name, and its release (false for a handle
// that is no printer DC).
bool GdiIsPrinterDriverName(LPCWSTR driver);
HDC GdiCreatePrinterDc(LPCWSTR device, const DEVMODEW* dm);
bool GdiDeletePrinterDc(HDC hdc);
void GdiInitDcState(GdiDcState* st);
// The surface a DC draws on (NULL for none).
GdiSurface* GdiDcSurface(GdiDc* dc);

// --- drawing targets --------------------------------------------------------------------------
struct GdiTarget {
    GdiDc* dc = nullptr;
    GdiSurface* s = nullptr;
    std::vector<RECT> clip;   // surface coordinates
    LONG ox = 0, oy = 0;      // surface point of logical (0, 0)
    bool mapPalette = false;  // a palette display: colours go to the nearest palette colour
    std::vector<UINT32> palette;
};
// Prepares drawing on a DC: false when the DC is not live or has nothing to draw on (then
// nothing is drawn and the call still succeeds where Windows would).
bool GdiBegin(HDC h, GdiTarget* t);
// The answer of a drawing call that found nothing to draw on: TRUE for a live DC, FALSE
// (ERROR_INVALID_HANDLE) for anything else.
BOOL GdiDcResult(HDC h);
// Whether a surface point may be drawn.
bool GdiInClip(const GdiTarget& t, LONG x, LONG y);
// Writes one surface pixel through a binary raster operation (R2_*), clipped.
void GdiPlot(GdiTarget& t, LONG x, LONG y, UINT32 color, int rop2);
// Fills a span of one row [x0, x1) with a brush through R2_* (surface coordinates).
void GdiFillSpan(GdiTarget& t, LONG y, LONG x0, LONG x1, GdiBrush* brush, int rop2);
// The brush's colour at a surface point; false where a hatch brush leaves the point alone
// (transparent background mode).
bool GdiBrushPixel(GdiTarget& t, GdiBrush* brush, LONG x, LONG y, UINT32* out);
UINT32 GdiMapColor(const GdiTarget& t, UINT32 pixel);
// The brush or pen selected (DC_BRUSH / DC_PEN resolved to stand-ins of the DC's colours).
GdiBrush* GdiCurrentBrush(GdiDc* dc, GdiBrush* scratch);
GdiPen* GdiCurrentPen(GdiDc* dc, GdiPen* scratch);
// A brush argument of FillRect and friends: a brush handle, or a system colour index + 1.
GdiBrush* GdiBrushArg(HBRUSH h);
// A ROP3 code for a binary raster operation (the pattern stands for the pen or brush).
BYTE GdiRop3OfRop2(int rop2);

// --- regions ------------------------------------------------------------------------------
// Combines two rectangle lists by RGN_AND / RGN_OR / RGN_XOR / RGN_DIFF into a disjoint list.
std::vector<RECT> GdiCombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode);
// The kind of a rectangle list: NULLREGION, SIMPLEREGION or COMPLEXREGION.
int GdiRegionKind(const std::vector<RECT>& r);
// Rows of spans of a polygon (even-odd or winding) as rectangles, sampled at pixel centres.
std::vector<RECT> GdiPolygonRects(const std::vector<std::vector<POINT>>& figures, int fillMode);
std::vector<RECT> GdiEllipseRects(LONG l, LONG t, LONG r, LONG b);

// --- shapes used by several files ---------------------------------------------------------------
// Draws a line with the DC's pen (the end point excluded), in logical coordinates.
void GdiLine(GdiTarget& t, GdiPen* pen, LONG x0, LONG y0, LONG x1, LONG y1, bool last);
// Fills rectangles (logical coordinates) with a brush through the DC's ROP2.
void GdiFillRects(GdiTarget& t, const std::vector<RECT>& rects, GdiBrush* brush, int rop2);

// --- the operation log -------------------------------------------------------------------------
void GdiLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string GdiLogText(LPCWSTR s, int n);
void GdiResetLog(void);

// --- fonts and text (gdi_font.cpp, gdi_text.cpp) ----------------------------------------------
// The font a DC draws with: its selected font, or for a dialog font of the window layer the
// matching GDI font (made once and kept).
GdiFont* GdiDcFont(GdiDc* dc);
GdiFont* GdiFontOf(HFONT h);
// Advance of one character in pixels, and its A and C spaces.
int GdiCharAdvance(GdiFont* f, UINT32 ch);
void GdiCharAbc(GdiFont* f, UINT32 ch, ABC* abc);
// Width of a text in pixels (no kerning: the sum of the advances).
int GdiTextWidth(GdiFont* f, LPCWSTR s, int n);
// Draws a text with its origin at a logical point (alignment TA_LEFT | TA_BASELINE is at the
// baseline; the DC's alignment is applied by the callers), in the DC's text colour.
void GdiDrawGlyphs(GdiTarget& t, GdiFont* f, LONG x, LONG y, LPCWSTR s, int n, const INT* dx, COLORREF color);
void GdiResetFonts(void);

// --- the palette display -----------------------------------------------------------------------
// The 20 static colours and the realized palette's colours (surface words).
std::vector<UINT32> GdiDisplayPalette(GdiDc* dc);
bool GdiPaletteDisplayOn(void);
void GdiResetPalettes(void);

// --- system colours ------------------------------------------------------------------------------
COLORREF GdiSysColor(int index);
void GdiResetWindows(void);

// --- the drawing API of the window layer ------------------------------------------------------------
// Small services the controls paint with, on any DC, in logical coordinates.
void GdiFillSolid(HDC dc, const RECT* r, COLORREF color);
void GdiFrameSolid(HDC dc, const RECT* r, COLORREF color);
// A 3-D edge as DrawEdge draws it (EDGE_* and BF_*); the rectangle is moved inside with BF_ADJUST.
void GdiEdge(HDC dc, RECT* r, UINT edge, UINT flags);
// Text in a rectangle in one colour, with the font given (NULL: the DC's), transparent
// background, DT_* formats as DrawTextW.
void GdiText(HDC dc, LPCWSTR text, const RECT* r, UINT format, COLORREF color, HFONT font);

// What a standard control shows, for the painters below.
struct GdiButtonLook {
    UINT type;  // BS_* type of the style
    DWORD style;
    LPCWSTR text;
    UINT check;  // BST_*
    bool pushed, focused, enabled, isDefault;
    HFONT font;
    HBRUSH background;  // from WM_CTLCOLOR*, NULL for the standard colour
};
void GdiPaintButton(HDC dc, const RECT* client, const GdiButtonLook* look);
void GdiPaintStatic(HDC dc, const RECT* client, DWORD style, LPCWSTR text, HANDLE image, UINT imageType, bool enabled,
                    HFONT font, HBRUSH background);
// An edit: text (already masked for a password edit), selection [selStart, selEnd).
void GdiPaintEdit(HDC dc, const RECT* client, DWORD style, LPCWSTR text, size_t selStart, size_t selEnd, bool focused,
                  bool enabled, HFONT font, HBRUSH background);
// A list box's visible entries from `top`, `selected` per entry, `caret` the focus entry.
void GdiPaintList(HDC dc, const RECT* client, const std::vector<std::u16string>& texts, const std::vector<bool>& selected,
                  int top, int itemHeight, int caret, bool focused, bool enabled, HFONT font, HBRUSH background);
// A combo box's closed field with its drop-down button.
void GdiPaintCombo(HDC dc, const RECT* client, LPCWSTR text, bool focused, bool enabled, HFONT font, HBRUSH background);
void GdiPaintScrollBar(HDC dc, const RECT* client, bool vertical, int min, int max, UINT page, int pos, bool enabled);

// --- the look of the common controls (gdi_comctl.cpp) --------------------------------------------
struct _IMAGELIST;
typedef struct _IMAGELIST* HIMAGELIST;
// Each painter draws a whole control from what it shows, in client coordinates, in the classic
// look, and writes one line per part to the operation log ("tab 1 'Paper' at ...").

// A tab control: one rectangle per tab (as the control hit-tests them), the row's bottom edge
// (where the display frame starts), the current and focus tabs.
struct GdiTabLook {
    std::vector<RECT> tabs;
    std::vector<std::u16string> texts;
    int cur, focus;
    LONG rowBottom;
    bool buttons;  // TCS_BUTTONS: the tabs are push buttons and there is no frame
    bool focused, enabled;
    HFONT font;
    HIMAGELIST images;       // TCM_SETIMAGELIST's list, NULL for none
    std::vector<int> image;  // per tab, -1 for none
};
void GdiPaintTabs(HDC dc, const RECT* client, const GdiTabLook* look);

// A tree view's shown rows from the top: the depth, whether the item has children (and is open),
// whether it is the last of its siblings, and for each shallower level whether a line passes
// through (the ancestor at that level has siblings below it).
struct GdiTreeRow {
    std::u16string text;
    int depth;
    bool hasKids, expanded, last, selected, dropTarget;
    std::vector<bool> through;
    int check;  // TVS_CHECKBOXES: the state image (1 clear, 2 checked), 0 for none
    int image;  // the image (the selected image for the selected item), -1 for none
};
struct GdiTreeLook {
    DWORD style;  // TVS_*
    int indent, rowHeight;
    bool focused, enabled;
    HFONT font;
    HIMAGELIST images, states;  // TVSIL_NORMAL and TVSIL_STATE lists, NULL for none
};
// The left edge of a row's text (after its lines, button, check box or state image, and image).
LONG GdiTreeTextLeft(const GdiTreeLook* look, int depth, bool check);
// The column of a row's own line and +/- button (x from column * indent, indent wide), -1 for
// a root item of a tree without TVS_LINESATROOT.
int GdiTreeButtonColumn(const GdiTreeLook* look, int depth);
void GdiPaintTree(HDC dc, const RECT* client, const GdiTreeLook* look, const std::vector<GdiTreeRow>& rows);

// A trackbar: range, position, the tick positions between the ends, the selection range.
struct GdiTrackLook {
    DWORD style;  // TBS_*
    int min, max, pos;
    std::vector<int> tics;
    int selStart, selEnd;
    bool focused, enabled;
};
// The thumb's rectangle (its body with the point) for a look in a client rectangle.
RECT GdiTrackThumb(const RECT* client, const GdiTrackLook* look);
void GdiPaintTrackbar(HDC dc, const RECT* client, const GdiTrackLook* look);

// An up-down control's two arrow buttons; pressed: 0 none, 1 the up (right) one, 2 the down (left) one.
void GdiPaintUpDown(HDC dc, const RECT* client, bool horizontal, int pressed, bool enabled);

// A list view in report view: the header's columns, then one row per item from the top.
struct GdiListColumn {
    std::u16string text;
    int cx, fmt, subItem;
};
struct GdiListRow {
    std::vector<std::u16string> texts;  // [0] the item, [n] sub-item n
    bool selected, focused;
    int check;  // the state image (with LVS_EX_CHECKBOXES 1 clear, 2 checked), 0 for none
    int image;  // the small image, -1 for none
};
struct GdiListLook {
    DWORD style, exStyle;  // LVS_*, LVS_EX_*
    int headerHeight, rowHeight;
    bool focused, enabled, ownerDraw;  // owner-drawn rows are left to the parent
    HFONT font;
    HIMAGELIST small, states;  // LVSIL_SMALL and LVSIL_STATE lists, NULL for none
};
void GdiPaintListView(HDC dc, const RECT* client, const GdiListLook* look, const std::vector<GdiListColumn>& columns,
                      const std::vector<GdiListRow>& rows);

// --- device-independent bitmaps (gdi_dib.cpp) -------------------------------------------------
struct GdiDibInfo {
    LONG width = 0, height = 0;  // height is the row count
    bool topDown = false;
    WORD bits = 0;
    DWORD compression = BI_RGB;
    DWORD masks[3] = {0, 0, 0};  // BI_BITFIELDS
    std::vector<UINT32> colors;  // the colour table as surface words
    size_t infoSize = 0;         // header, masks and colour table
    size_t imageSize = 0;        // biSizeImage, or the size of uncompressed rows
};
// Reads a BITMAPINFO of at most `size` bytes: 1, 4, 8, 16, 24, 32 bpp; BI_RGB, BI_BITFIELDS
// (16, 32), BI_RLE4 (4), BI_RLE8 (8, both bottom-up). DIB_PAL_COLORS colour tables index
// `palette`. False with a reason in words for anything else or anything that does not fit.
bool GdiDibParseInfo(const BYTE* info, size_t size, UINT usage, const std::vector<UINT32>* palette, GdiDibInfo* out,
                     const char** reason);
// Decodes rows [startScan, startScan + lines) (counted from the bottom for a bottom-up DIB) of
// `bits` (at most `size` bytes) into a surface of the DIB's size; pixels an RLE run skips are
// left as they are. False with a reason when the data ends early or is malformed (rows decoded
// before the fault stay).
bool GdiDibDecode(const GdiDibInfo& info, const BYTE* bits, size_t size, UINT startScan, UINT lines, GdiSurface* dst,
                  const char** reason);
// Bytes of pixel data the DIB's rows need: stride x lines, or biSizeImage for RLE data.
size_t GdiDibDataSize(const GdiDibInfo& info, UINT lines);
// A bitmap object from a checked DIB (NULL when too large).
GdiBitmap* GdiBitmapFromDib(const BYTE* data, size_t size, const char** reason);

// --- raster operations (gdi_blt.cpp) -----------------------------------------------------------
// Stretches the source rectangle (surface coordinates; NULL for a ROP without a source) onto a
// target's logical rectangle through a ROP3; srcBk is the source DC's background colour for
// colour-to-monochrome conversion.
bool GdiStretchSurface(GdiTarget& t, LONG dx, LONG dy, LONG dw, LONG dh, const GdiSurface* s, LONG sx, LONG sy, LONG sw,
                       LONG sh, COLORREF srcBk, DWORD rop);
