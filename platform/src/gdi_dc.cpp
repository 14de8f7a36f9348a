// Device contexts: memory DCs with their selected bitmap, the display DC, the state calls
// (colours, modes, origins, SaveDC / RestoreDC), SelectObject, GetDeviceCaps, and the pixel
// core every drawing call goes through: the clip of a call, binary raster operations, brush
// patterns and the palette display's colour mapping.
#include "gdi_internal.h"
#include <vplxrop.h>
#include <algorithm>

namespace {
// These sizes fix the shared display surface, the visible area of every display DC and the
// HORZRES, VERTRES, HORZSIZE and VERTSIZE answers, so they change together.
const int kDisplayWidth = 1024, kDisplayHeight = 768;

// The surface is allocated on first use and then shared by every display DC, so what one of them
// draws the others see. The pointer test does no locking of its own; callers are expected to hold
// GdiLock.
GdiSurface& DisplaySurface()
{
    static GdiSurface* s = nullptr;
    if (!s) {
        s = new GdiSurface;
        GdiSurfaceAlloc(s, kDisplayWidth, kDisplayHeight);
    }
    return *s;
}

// The 8 x 8 hatch patterns: bit 7 of a row is the leftmost pixel.
const BYTE kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

GdiBitmap* MonoDefault()
{
    // The 1 x 1 monochrome bitmap a new memory DC holds.
    static GdiBitmap* b = nullptr;
    // One bitmap serves all new memory DCs. Its stock flag is what makes that possible:
    // SelectObject neither records an owner for a stock bitmap nor refuses it because another DC
    // holds it.
    if (!b) {
        b = new GdiBitmap;
        b->type = OBJ_BITMAP;
        b->stock = true;
        b->bitsPixel = 1;
        GdiSurfaceAlloc(&b->surf, 1, 1);
        b->surf.mono = true;
        GdiAdd(b);
    }
    return b;
}
}

void GdiInitDcState(GdiDcState* st)
{
    // SaveDC copies the whole GdiDcState, so a field added to the struct needs a default here but
    // no extra save code.
    st->pen = GetStockObject(BLACK_PEN);
    st->brush = GetStockObject(WHITE_BRUSH);
    st->font = GetStockObject(SYSTEM_FONT);
    // CreateCompatibleDC replaces this NULL with the 1 x 1 default; a display DC keeps it, since
    // SelectObject accepts bitmaps for memory DCs only.
    st->bitmap = NULL;
    st->palette = GetStockObject(DEFAULT_PALETTE);
    st->text = RGB(0, 0, 0);
    st->bk = RGB(255, 255, 255);
    st->dcBrush = RGB(255, 255, 255);
    st->dcPen = RGB(0, 0, 0);
    st->bkMode = OPAQUE;
    st->rop2 = R2_COPYPEN;
    st->polyFill = ALTERNATE;
    st->graphicsMode = GM_COMPATIBLE;
    st->stretchMode = BLACKONWHITE;
    st->align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    st->pos = {0, 0};
    st->viewport = {0, 0};
    st->brushOrg = {0, 0};
    // The clip list counts only while hasClip is true. An empty list with hasClip set would mean
    // that nothing may be drawn, not that drawing is unclipped.
    st->hasClip = false;
    st->clip.clear();
}

// A memory DC's surface is looked up from the selected bitmap on each call, so a newly selected
// bitmap is used by the next GdiBegin. The result is null when the bitmap handle does not resolve.
GdiSurface* GdiDcSurface(GdiDc* dc)
{
    if (dc->kind == GDI_DC_DISPLAY) return &DisplaySurface();
    if (dc->kind == GDI_DC_WINDOW) return dc->surface;
    GdiBitmap* b = GdiAs<GdiBitmap>(dc->st.bitmap, OBJ_BITMAP);
    return b ? &b->surf : nullptr;
}

// A null hdc is accepted; any other value must name a known DC, but nothing is copied from it. The
// new DC starts on the 1 x 1 monochrome bitmap, so a caller has to select its own bitmap before
// drawing anything larger.
PLAT_EXPORT HDC WINAPI CreateCompatibleDC(HDC hdc)
{
    if (hdc && !GdiFindDc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = new GdiDc;
    dc->type = OBJ_MEMDC;
    dc->kind = GDI_DC_MEMORY;
    GdiInitDcState(&dc->st);
    dc->st.bitmap = (HGDIOBJ)MonoDefault();
    HDC h = (HDC)GdiAdd(dc);
    GdiLog("create memdc");
    return h;
}

PLAT_EXPORT HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* dm)
{
    (void)port;
    // Printer names are handed over before the DISPLAY test, which would otherwise reject them
    // with ERROR_INVALID_PARAMETER.
    if (GdiIsPrinterDriverName(driver)) return GdiCreatePrinterDc(device, dm);
    if (PlatWcsICmp(driver, u"DISPLAY") != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = new GdiDc;
    dc->type = OBJ_DC;
    dc->kind = GDI_DC_DISPLAY;
    GdiInitDcState(&dc->st);
    dc->visible = {0, 0, kDisplayWidth, kDisplayHeight};
    return (HDC)GdiAdd(dc);
}

PLAT_EXPORT BOOL WINAPI DeleteDC(HDC hdc)
{
    // Printer DCs get the first try; the code below frees memory and display DCs and refuses
    // window DCs with ERROR_INVALID_HANDLE.
    if (GdiDeletePrinterDc(hdc)) return TRUE;
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc || dc->kind == GDI_DC_WINDOW) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    GdiFreeDc(dc);
    return TRUE;
}

PLAT_EXPORT int WINAPI SaveDC(HDC hdc)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) return 0;
    // The state is pushed by value and the new depth returned, so the first save gives 1. That
    // number can be passed to RestoreDC, and 0 is left free to mean failure.
    dc->saved.push_back(dc->st);
    return (int)dc->saved.size();
}

PLAT_EXPORT BOOL WINAPI RestoreDC(HDC hdc, int n)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) return FALSE;
    int count = (int)dc->saved.size();
    // A negative n counts back from the latest save: with 3 saved, -1 gives level 3 and -3 gives
    // level 1, while a positive n is the level itself. Both 0 and -4 come out as level 0 and are
    // rejected below.
    int level = n < 0 ? count + n + 1 : n;
    if (level < 1 || level > count) return FALSE;
    // The copy has to be taken before the resize, which destroys this entry along with all later
    // ones. Restoring level 2 of 3 leaves one saved state.
    GdiDcState st = dc->saved[(size_t)level - 1];
    dc->saved.resize((size_t)level - 1);
    // The bitmap goes back through SelectObject's bookkeeping.
    if (dc->kind == GDI_DC_MEMORY && st.bitmap != dc->st.bitmap) {
        // SelectObject updates selectedIn and the visible rectangle, which a plain copy of the
        // state would miss. It takes GdiLock again, which works because the mutex is recursive.
        SelectObject(hdc, st.bitmap);
        // SelectObject can refuse, for instance when another DC now holds the bitmap. Reading back
        // what is really selected keeps the assignment below from claiming a bitmap this DC does
        // not own.
        st.bitmap = dc->st.bitmap;
    }
    dc->st = st;
    return TRUE;
}

PLAT_EXPORT HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    GdiObject* o = GdiFind(h);
    // GdiFind does not know these handles, so this case must come before the invalid handle check.
    // The handle itself is stored, and can later be returned as the old font and selected again.
    if (dc && !o && GdiFontOf((HFONT)h)) {
        // A dialog font of the window layer draws as the GDI font made for it.
        HGDIOBJ old = dc->st.font;
        dc->st.font = h;
        return old;
    }
    if (!dc || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    HGDIOBJ old = NULL;
    switch (o->type) {
    case OBJ_PEN:
        old = dc->st.pen;
        dc->st.pen = h;
        break;
    case OBJ_BRUSH:
        old = dc->st.brush;
        dc->st.brush = h;
        break;
    case OBJ_FONT:
        old = dc->st.font;
        dc->st.font = h;
        break;
    case OBJ_BITMAP: {
        // This refusal and the next return NULL without setting a last error.
        if (dc->kind != GDI_DC_MEMORY) return NULL;
        GdiBitmap* b = static_cast<GdiBitmap*>(o);
        if (b->selectedIn && b->selectedIn != hdc && !b->stock) return NULL;  // one DC at a time
        GdiBitmap* prev = GdiAs<GdiBitmap>(dc->st.bitmap, OBJ_BITMAP);
        // The old bitmap is released before the new one is claimed. In the other order, selecting
        // the same bitmap again would clear the owner just set.
        if (prev && prev->selectedIn == hdc) prev->selectedIn = NULL;
        if (!b->stock) b->selectedIn = hdc;
        old = dc->st.bitmap;
        dc->st.bitmap = h;
        dc->visible = {0, 0, b->surf.width, b->surf.height};
        break;
    }
    case OBJ_REGION: {
        // The region is passed to SelectClipRgn and does not become a selected object. The return
        // value is that call's result code cast to a handle, so it must not be passed back to
        // SelectObject.
        int kind = SelectClipRgn(hdc, (HRGN)h);
        return (HGDIOBJ)(LONG_PTR)kind;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return NULL;
    }
    return old;
}

PLAT_EXPORT HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) return NULL;
    switch (type) {
    case OBJ_PEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_BITMAP: return dc->st.bitmap;
    case OBJ_PAL: return dc->st.palette;
    }
    return NULL;
}

PLAT_EXPORT int WINAPI GetDeviceCaps(HDC hdc, int index)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) return 0;
    // Memory DCs keep reporting 1 or 32 bits even when the palette display is on. GdiBegin uses
    // the same test to decide on colour mapping, and the two have to agree.
    bool palette = GdiPaletteDisplayOn() && dc->kind != GDI_DC_MEMORY;
    GdiSurface* s = GdiDcSurface(dc);
    bool mono = dc->kind == GDI_DC_MEMORY && s && s->mono;
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // The size in millimetres follows from 96 dots per inch at 25.4 mm each: 1024 * 254 / 960
    // rounds to 271, and 768 gives 203. It has to stay in step with LOGPIXELSX and LOGPIXELSY.
    case HORZSIZE: return MulDiv(kDisplayWidth, 254, 960);
    case VERTSIZE: return MulDiv(kDisplayHeight, 254, 960);
    case HORZRES: return kDisplayWidth;
    case VERTRES: return kDisplayHeight;
    case BITSPIXEL: return mono ? 1 : (palette ? 8 : 32);
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return mono ? 2 : (palette ? 20 : -1);
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
               (palette ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return palette ? 256 : 0;
    case NUMRESERVED: return palette ? 20 : 0;
    case COLORRES: return palette ? 18 : 24;
    }
    return 0;
}

// --- state ------------------------------------------------------------------------------------

#define DC_FIELD_SETTER(Name, Type, field, fail)               \
    PLAT_EXPORT Type WINAPI Name(HDC hdc, Type v)              \
    {                                                          \
        std::lock_guard<std::recursive_mutex> lock(GdiLock()); \
        GdiDc* dc = GdiFindDc(hdc);                            \
        if (!dc) return fail;                                  \
        Type old = (Type)dc->st.field;                         \
        dc->st.field = v;                                      \
        return old;                                            \
    }
// The getters give the fail value for an unknown DC and set no last error.
#define DC_FIELD_GETTER(Name, Type, field, fail)               \
    PLAT_EXPORT Type WINAPI Name(HDC hdc)                      \
    {                                                          \
        std::lock_guard<std::recursive_mutex> lock(GdiLock()); \
        GdiDc* dc = GdiFindDc(hdc);                            \
        return dc ? (Type)dc->st.field : fail;                 \
    }

// These setters store the value unchecked and return the previous one. The DC_RANGE_SETTER group
// further down rejects values outside its limits and leaves the field as it was.
DC_FIELD_SETTER(SetTextColor, COLORREF, text, CLR_INVALID)
DC_FIELD_GETTER(GetTextColor, COLORREF, text, CLR_INVALID)
DC_FIELD_SETTER(SetBkColor, COLORREF, bk, CLR_INVALID)
DC_FIELD_GETTER(GetBkColor, COLORREF, bk, CLR_INVALID)
DC_FIELD_SETTER(SetDCBrushColor, COLORREF, dcBrush, CLR_INVALID)
DC_FIELD_SETTER(SetDCPenColor, COLORREF, dcPen, CLR_INVALID)
DC_FIELD_GETTER(GetBkMode, int, bkMode, 0)
DC_FIELD_GETTER(GetROP2, int, rop2, 0)
DC_FIELD_GETTER(GetGraphicsMode, int, graphicsMode, 0)
DC_FIELD_SETTER(SetTextAlign, UINT, align, GDI_ERROR)
DC_FIELD_GETTER(GetTextAlign, UINT, align, GDI_ERROR)

#define DC_RANGE_SETTER(Name, field, lo, hi)                   \
    PLAT_EXPORT int WINAPI Name(HDC hdc, int v)                \
    {                                                          \
        std::lock_guard<std::recursive_mutex> lock(GdiLock()); \
        GdiDc* dc = GdiFindDc(hdc);                            \
        if (!dc || v < (lo) || v > (hi)) {                     \
            SetLastError(ERROR_INVALID_PARAMETER);             \
            return 0;                                          \
        }                                                      \
        int old = dc->st.field;                                \
        dc->st.field = v;                                      \
        return old;                                            \
    }

DC_RANGE_SETTER(SetBkMode, bkMode, TRANSPARENT, OPAQUE)
DC_RANGE_SETTER(SetROP2, rop2, R2_BLACK, R2_WHITE)
DC_RANGE_SETTER(SetPolyFillMode, polyFill, ALTERNATE, WINDING)
DC_RANGE_SETTER(SetGraphicsMode, graphicsMode, GM_COMPATIBLE, GM_ADVANCED)
DC_RANGE_SETTER(SetStretchBltMode, stretchMode, BLACKONWHITE, HALFTONE)

static BOOL MovePoint(HDC hdc, POINT GdiDcState::*field, int x, int y, LPPOINT old, bool offset)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) return FALSE;
    // The member pointer picks which origin to move, so the viewport and brush origins share one
    // routine.
    POINT& p = dc->st.*field;
    // The previous point is handed out before the change; a null old skips this.
    if (old) *old = p;
    if (offset) {
        p.x += x;
        p.y += y;
    } else {
        p.x = x;
        p.y = y;
    }
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old)
{
    return MovePoint(hdc, &GdiDcState::viewport, x, y, old, false);
}
PLAT_EXPORT BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old)
{
    return MovePoint(hdc, &GdiDcState::viewport, x, y, old, true);
}
// Offsetting by 0, 0 leaves the origin alone and hands out its current value through the old
// pointer.
PLAT_EXPORT BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT p) { return MovePoint(hdc, &GdiDcState::viewport, 0, 0, p, true); }
PLAT_EXPORT BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old)
{
    return MovePoint(hdc, &GdiDcState::brushOrg, x, y, old, false);
}
// The pixel core writes straight into surface memory, so there is no queued drawing to push out.
PLAT_EXPORT BOOL WINAPI GdiFlush(void) { return TRUE; }

// --- the pixel core ------------------------------------------------------------------------------

bool GdiBegin(HDC h, GdiTarget* t)
{
    // GdiBegin takes no lock and stores raw pointers in the target, so the caller must hold
    // GdiLock and keep the DC and its bitmap alive while it uses t. A DC without pixel memory
    // gives false.
    GdiDc* dc = GdiFindDc(h);
    if (!dc) return false;
    GdiSurface* s = GdiDcSurface(dc);
    if (!s || !s->base) return false;
    t->dc = dc;
    t->s = s;
    // ox and oy turn logical coordinates into surface coordinates. With origin x 100 and viewport
    // x 10, logical x 5 lands on surface x 115.
    t->ox = dc->origin.x + dc->st.viewport.x;
    t->oy = dc->origin.y + dc->st.viewport.y;
    RECT vis = dc->kind == GDI_DC_MEMORY ? RECT{0, 0, s->width, s->height} : dc->visible;
    std::vector<RECT> base = {vis};
    // The visible area and the clip are both relative to the DC's origin, so they are intersected
    // before the shift to surface coordinates below.
    if (dc->st.hasClip) base = GdiCombineRects(base, dc->st.clip, RGN_AND);
    RECT surf = {0, 0, s->width, s->height};
    t->clip.clear();
    for (RECT r : base) {
        OffsetRect(&r, dc->origin.x, dc->origin.y);
        RECT c;
        // Cutting each rectangle to the surface is what lets Write and the span fills index rows
        // without bounds checks. If nothing is left the list stays empty, and GdiBegin still
        // returns true while drawing has no effect.
        if (IntersectRect(&c, &r, &surf)) t->clip.push_back(c);
    }
    t->mapPalette = GdiPaletteDisplayOn() && dc->kind != GDI_DC_MEMORY;
    if (t->mapPalette) t->palette = GdiDisplayPalette(dc);
    return true;
}

// A DC that exists but has no surface, which GdiBegin turns down, still counts as success here;
// only an unknown handle is an error.
BOOL GdiDcResult(HDC h)
{
    if (GdiFindDc(h)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// Coordinates are surface coordinates, and the right and bottom edges are exclusive.
bool GdiInClip(const GdiTarget& t, LONG x, LONG y)
{
    for (const RECT& r : t.clip)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

// Picks the palette entry with the smallest squared RGB distance. For 0x800000 and a palette of
// black and 0xFF0000, the distances are 128 * 128 = 16384 and 127 * 127 = 16129, so red wins. On a
// tie the earlier entry stays, and -1 marks that none has been measured yet.
UINT32 GdiMapColor(const GdiTarget& t, UINT32 p)
{
    if (!t.mapPalette || t.palette.empty()) return p;
    UINT32 best = t.palette[0];
    long bestD = -1;
    for (UINT32 c : t.palette) {
        long dr = (long)((c >> 16) & 0xFF) - (long)((p >> 16) & 0xFF);
        long dg = (long)((c >> 8) & 0xFF) - (long)((p >> 8) & 0xFF);
        long db = (long)(c & 0xFF) - (long)(p & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = c;
        }
    }
    return best;
}

BYTE GdiRop3OfRop2(int rop2)
{
    // Bit (P * 2 + D) of rop2 - 1 is the result for pen bit P and destination bit D; the ROP3
    // byte indexes P * 4 + S * 2 + D and ignores the source.
    UINT t = (UINT)(rop2 - 1) & 0xF;
    BYTE code = 0;
    // R2_COPYPEN is 13, so t is 1100 in binary: the result is 1 whenever P is 1, which sets bits 4
    // to 7 and gives 0xF0. R2_XORPEN is 7, t is 0110, and the code becomes 0x5A.
    for (int i = 0; i < 8; i++) {
        int p = (i >> 2) & 1, d = i & 1;
        if (t & (1u << (p * 2 + d))) code |= (BYTE)(1u << i);
    }
    return code;
}

static void Write(GdiTarget& t, LONG x, LONG y, UINT32 color, int rop2)
{
    // There is no clip or bounds test here, so callers must have clipped x and y already. The
    // steps run in a fixed order: raster operation, reduction to black or white, then palette
    // mapping, so that the stored pixel is a colour the surface can show.
    UINT32* px = t.s->Row(y) + x;
    UINT32 v = rop2 == R2_COPYPEN ? color : (PlatRop3Apply(GdiRop3OfRop2(rop2), color, 0, *px) & 0xFFFFFF);
    // A monochrome surface stores only 0 or 0xFFFFFF. Other colours are split by the sum of their
    // channels: 0x808080 adds up to 384 and turns white, 0x7F7F7F to 381 and turns black.
    if (t.s->mono)
        v = (v & 0xFFFFFF) == 0xFFFFFF
                ? 0xFFFFFF
                : (v == 0 ? 0 : ((((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF)) >= 384 ? 0xFFFFFF : 0));
    *px = GdiMapColor(t, v);
}

void GdiPlot(GdiTarget& t, LONG x, LONG y, UINT32 color, int rop2)
{
    if (!GdiInClip(t, x, y)) return;
    Write(t, x, y, color, rop2);
}

// Gives the brush colour at a surface position; false means the pixel is to be left untouched, as
// in the gaps of a hatch with a transparent background.
bool GdiBrushPixel(GdiTarget& t, GdiBrush* b, LONG x, LONG y, UINT32* out)
{
    GdiDc* dc = t.dc;
    // ox already contains the viewport origin, so adding it back cancels it: patterns are anchored
    // to the DC's origin plus the brush origin and do not move with the viewport. With origin 100,
    // viewport 10 and brush origin 2, surface x 115 gives 115 - 110 + 10 - 2 = 13.
    LONG bx = x - t.ox + t.dc->st.viewport.x - dc->st.brushOrg.x, by = y - t.oy + t.dc->st.viewport.y - dc->st.brushOrg.y;
    switch (b->style) {
    // A system colour brush is resolved at each use, so it follows the current value of that
    // colour.
    case BS_SOLID: *out = GdiPixelOf(b->sysColor >= 0 ? GdiSysColor(b->sysColor) : b->color); return true;
    case BS_HATCHED: {
        // The remainder of a negative number is negative in C++, so 8 is added before the second
        // one: by = -1 selects row 7 rather than an index before the table.
        BYTE row = kHatch[b->hatch][((by % 8) + 8) % 8];
        bool on = (row >> (7 - ((bx % 8) + 8) % 8)) & 1;
        if (on) *out = GdiPixelOf(b->color);
        else if (dc->st.bkMode == OPAQUE) *out = GdiPixelOf(dc->st.bk);
        else return false;
        return true;
    }
    case BS_PATTERN: {
        const GdiSurface& p = b->pattern;
        // An empty pattern paints nothing, and leaving here avoids a remainder by zero below.
        if (!p.width || !p.height) return false;
        UINT32 v = p.Get(((bx % p.width) + p.width) % p.width, ((by % p.height) + p.height) % p.height);
        // A monochrome pattern takes the DC's colours: 0 the text colour, 1 the background colour.
        if (p.mono) v = GdiPixelOf(v ? dc->st.bk : dc->st.text);
        *out = v;
        return true;
    }
    }
    return false;
}

// y, x0 and x1 are surface coordinates, and x1 is exclusive. Clipping is done per rectangle here,
// so the pixels go to Write without passing through GdiPlot.
void GdiFillSpan(GdiTarget& t, LONG y, LONG x0, LONG x1, GdiBrush* brush, int rop2)
{
    if (!brush || brush->style == BS_NULL) return;
    // Other raster operations need the destination pixel, and a monochrome surface needs the black
    // or white reduction, so both take the slower path through Write.
    if (brush->style == BS_SOLID && rop2 == R2_COPYPEN && !t.s->mono) {
        // One colour for the whole span, written as it is: the pixels are filled in a run.
        UINT32 c;
        // The result can be ignored because a solid brush always sets a colour, wherever the pixel
        // lies.
        GdiBrushPixel(t, brush, x0, y, &c);
        c = GdiMapColor(t, c);
        for (const RECT& r : t.clip) {
            if (y < r.top || y >= r.bottom) continue;
            LONG a = std::max(x0, r.left), e = std::min(x1, r.right);
            if (a < e) std::fill(t.s->Row(y) + a, t.s->Row(y) + e, c);
        }
        return;
    }
    // The clip rectangles must not overlap: a pixel covered twice would get the operation twice,
    // and R2_XORPEN would undo itself.
    for (const RECT& r : t.clip) {
        if (y < r.top || y >= r.bottom) continue;
        LONG a = std::max(x0, r.left), e = std::min(x1, r.right);
        for (LONG x = a; x < e; x++) {
            UINT32 c;
            if (GdiBrushPixel(t, brush, x, y, &c)) Write(t, x, y, c, rop2);
        }
    }
}

void GdiFillRects(GdiTarget& t, const std::vector<RECT>& rects, GdiBrush* brush, int rop2)
{
    // The rectangles come in logical coordinates and are shifted by ox and oy here. Empty or
    // inverted ones draw nothing, as neither loop then runs.
    for (const RECT& lr : rects)
        for (LONG y = lr.top; y < lr.bottom; y++) GdiFillSpan(t, y + t.oy, lr.left + t.ox, lr.right + t.ox, brush, rop2);
}

// The stock DC_BRUSH is one object for all DCs while its colour belongs to each DC, so a solid
// brush with that colour is built in scratch. The result may therefore point at scratch, which has
// to outlive its use. Null comes back when the selected handle is not a brush.
GdiBrush* GdiCurrentBrush(GdiDc* dc, GdiBrush* scratch)
{
    GdiBrush* b = GdiAs<GdiBrush>(dc->st.brush, OBJ_BRUSH);
    if (b && b == GdiFind(GetStockObject(DC_BRUSH))) {
        scratch->type = OBJ_BRUSH;
        scratch->style = BS_SOLID;
        scratch->color = dc->st.dcBrush;
        return scratch;
    }
    return b;
}

GdiPen* GdiCurrentPen(GdiDc* dc, GdiPen* scratch)
{
    GdiPen* p = GdiAs<GdiPen>(dc->st.pen, OBJ_PEN);
    if (p && p == GdiFind(GetStockObject(DC_PEN))) {
        scratch->type = OBJ_PEN;
        scratch->style = PS_SOLID;
        scratch->width = 1;
        scratch->color = dc->st.dcPen;
        return scratch;
    }
    return p;
}

// Win32 lets a small number stand for a brush: a system colour index plus one, so that index 0
// differs from a null handle. COLOR_WINDOW + 1 arrives as 6 and selects index 5; values above
// COLOR_MENUBAR + 1 are treated as real handles.
GdiBrush* GdiBrushArg(HBRUSH h)
{
    ULONG_PTR v = (ULONG_PTR)h;
    if (v >= 1 && v <= COLOR_MENUBAR + 1) return GdiAs<GdiBrush>(GetSysColorBrush((int)v - 1), OBJ_BRUSH);
    return GdiAs<GdiBrush>(h, OBJ_BRUSH);
}
