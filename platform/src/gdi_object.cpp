// GDI objects of the stand-in: the table of live objects, stock objects, pens, brushes,
// bitmaps made from bitmap resources (LoadBitmap) and the object calls DeleteObject, GetObject
// and GetObjectType. A handle is the object's address, known only while it is in the table of
// live objects, so a stale or foreign handle is refused, never followed.
#include "gdi_internal.h"
#include <set>

namespace {
// Each use of the set happens with GdiLock() held, as std::set does no locking of its own. An
// address in the set is what makes a handle valid, so an object has to leave it before its memory
// is freed.
std::set<GdiObject*>& Live()
{
    // Allocated with new and never deleted, so a GDI call from a static constructor or destructor
    // elsewhere still finds a usable set.
    static std::set<GdiObject*>* live = new std::set<GdiObject*>;
    return *live;
}

// Stock objects are made once and never freed.
GdiObject* g_stock[DC_PEN + 1];

// Builds a new object for a stock index, or gives nullptr for an index without a case, such as 9.
// It neither marks the object as stock nor leaves it in the live table: GetStockObject does both,
// and holds the lock around the call.
GdiObject* MakeStock(int i)
{
    auto pen = [](UINT style, COLORREF c) {
        GdiPen* p = new GdiPen;
        p->type = OBJ_PEN;
        p->style = style;
        p->color = c;
        return (GdiObject*)p;
    };
    auto brush = [](UINT style, COLORREF c) {
        GdiBrush* b = new GdiBrush;
        b->type = OBJ_BRUSH;
        b->style = style;
        b->color = c;
        return (GdiObject*)b;
    };
    switch (i) {
    case WHITE_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return brush(BS_NULL, 0);
    case DC_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return pen(PS_NULL, 0);
    case DC_PEN: return pen(PS_SOLID, 0);
    case DEFAULT_PALETTE: {
        GdiPalette* p = new GdiPalette;
        p->type = OBJ_PAL;
        // Surface words carry red in bits 16 to 23, so 0x00C08040 becomes the entry {0xC0, 0x80,
        // 0x40, 0}.
        for (UINT32 c : GdiDisplayPalette(nullptr)) {
            PALETTEENTRY e = {(BYTE)(c >> 16), (BYTE)(c >> 8), (BYTE)c, 0};
            p->entries.push_back(e);
        }
        return p;
    }
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT: {
        LOGFONTW lf = {};
        bool fixed = i == OEM_FIXED_FONT || i == ANSI_FIXED_FONT || i == SYSTEM_FIXED_FONT;
        // A negative height asks for a character height of 11 pixels, a positive one for a cell
        // height of 16 that includes the internal leading.
        lf.lfHeight = i == DEFAULT_GUI_FONT || i == ANSI_VAR_FONT ? -11 : 16;
        lf.lfWeight = i == SYSTEM_FONT || i == DEVICE_DEFAULT_FONT ? FW_BOLD : FW_NORMAL;
        lf.lfPitchAndFamily = fixed ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
        const char16_t* face = fixed ? u"Courier New" : (i == DEFAULT_GUI_FONT ? u"MS Shell Dlg" : u"System");
        // The + 1 takes the terminating zero along and the * 2 turns UTF-16 units into bytes. The
        // longest name here has 12 characters, well within lfFaceName's 32.
        memcpy(lf.lfFaceName, face, (std::char_traits<char16_t>::length(face) + 1) * 2);
        HFONT f = CreateFontIndirectW(&lf);
        GdiObject* o = GdiFind(f, OBJ_FONT);
        std::lock_guard<std::recursive_mutex> lock(GdiLock());
        Live().erase(o);  // re-added below as a stock object
        return o;
    }
    }
    return nullptr;
}
}

// The lock has to be recursive because holders call functions that take it again: GetStockObject,
// for one, holds it while MakeStock looks a font up through GdiFind.
std::recursive_mutex& GdiLock()
{
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

// The table takes ownership: from here on the object is freed through DeleteObject, GdiFreeDc or
// PlatGdiReset. Set the type and the other fields first, since any thread can find the object once
// it is inserted.
HGDIOBJ GdiAdd(GdiObject* o)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    Live().insert(o);
    return (HGDIOBJ)o;
}

// The handle is only compared as an address until it is found in the table, so a stale value is
// never dereferenced. The lock is let go on return; a caller that holds GdiLock() around both the
// lookup and the use keeps the object from being deleted in between.
GdiObject* GdiFind(HGDIOBJ h, DWORD type)
{
    if (!h) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    auto& live = Live();
    auto it = live.find(static_cast<GdiObject*>(h));
    if (it == live.end()) return nullptr;
    // A request for OBJ_DC also accepts a memory DC, but a request for OBJ_MEMDC does not accept
    // any other DC.
    if (type && (*it)->type != type && !(type == OBJ_DC && (*it)->type == OBJ_MEMDC)) return nullptr;
    return *it;
}

// The type is checked before the downcast, so a live handle of another kind, such as a pen, gives
// nullptr.
GdiDc* GdiFindDc(HDC h)
{
    GdiObject* o = GdiFind(h);
    return o && (o->type == OBJ_DC || o->type == OBJ_MEMDC) ? static_cast<GdiDc*>(o) : nullptr;
}

// The storage is top-down with a positive stride. A refused size leaves the surface as it was.
// Because base points into own, a member-wise copy of a GdiSurface would still point at the
// source's pixels; copy the rows instead, as CreatePatternBrush does.
bool GdiSurfaceAlloc(GdiSurface* s, LONG w, LONG h)
{
    // Each side may be at most 32768 and the area at most 16,777,216 pixels: 4096 x 4096 just
    // fits, 4097 x 4096 does not. The product is taken in 64 bits so that it can't overflow.
    if (w <= 0 || h <= 0 || w > 0x8000 || h > 0x8000 || (UINT64)w * (UINT64)h > (UINT64)16 * 1024 * 1024) return false;
    s->own.assign((size_t)w * (size_t)h, 0);
    s->width = w;
    s->height = h;
    s->base = (BYTE*)s->own.data();
    s->stride = w * 4;
    return true;
}

// The selected bitmap outlives the DC. Clearing its selectedIn lets DeleteObject accept it again,
// and the comparison leaves a bitmap alone that is recorded as selected in another DC. The
// caller's pointer is dead afterwards.
void GdiFreeDc(GdiDc* dc)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiBitmap* b = GdiAs<GdiBitmap>(dc->st.bitmap, OBJ_BITMAP);
    if (b && b->selectedIn == (HDC)dc) b->selectedIn = NULL;
    Live().erase(dc);
    delete dc;
}

// Objects are made on first request and kept in g_stock, so an index keeps answering the same
// handle. The lock spans the check and the creation, which stops two threads from each making one.
// A failed creation is not remembered and is tried again next time.
PLAT_EXPORT HGDIOBJ WINAPI GetStockObject(int i)
{
    if (i < 0 || i > DC_PEN) return NULL;
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    if (!g_stock[i]) {
        GdiObject* o = MakeStock(i);
        if (!o) return NULL;
        o->stock = true;
        g_stock[i] = o;
        Live().insert(o);
    }
    return (HGDIOBJ)g_stock[i];
}

// --- pens and brushes ------------------------------------------------------------------------

PLAT_EXPORT HPEN WINAPI CreatePen(int style, int width, COLORREF color)
{
    // The mask drops the end cap, join and pen type bits. Of the remaining styles those above
    // PS_INSIDEFRAME, such as PS_USERSTYLE, are refused.
    UINT s = (UINT)style & PS_STYLE_MASK;
    if (s > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    GdiPen* p = new GdiPen;
    p->type = OBJ_PEN;
    p->style = s;
    // Only solid pens are wide; a styled pen of width over one is drawn solid, as Windows does.
    p->width = width < 1 ? 1 : width;
    // A PS_DASH pen of width 3 is stored as PS_SOLID with width 3, while the log line below still
    // shows the style that was asked for.
    if (p->width > 1 && s >= PS_DASH && s <= PS_DASHDOTDOT) p->style = PS_SOLID;
    p->color = color & 0x00FFFFFF;
    GdiLog("create pen style %u width %d #%06X", s, p->width, GdiPixelOf(color));
    return (HPEN)GdiAdd(p);
}

PLAT_EXPORT HPEN WINAPI CreatePenIndirect(const LOGPEN* lp)
{
    if (!lp) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // Only the x of lopnWidth counts; its y is ignored.
    return CreatePen((int)lp->lopnStyle, (int)lp->lopnWidth.x, lp->lopnColor);
}

PLAT_EXPORT HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    GdiBrush* b = new GdiBrush;
    b->type = OBJ_BRUSH;
    b->color = color & 0x00FFFFFF;
    return (HBRUSH)GdiAdd(b);
}

PLAT_EXPORT HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    GdiBrush* b = new GdiBrush;
    b->type = OBJ_BRUSH;
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color & 0x00FFFFFF;
    return (HBRUSH)GdiAdd(b);
}

// The brush takes its own copy of the pixels, so the bitmap can be drawn on or deleted later
// without changing the brush.
PLAT_EXPORT HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiBitmap* bm = GdiAs<GdiBitmap>(hbm, OBJ_BITMAP);
    if (!bm) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    GdiBrush* b = new GdiBrush;
    b->type = OBJ_BRUSH;
    b->style = BS_PATTERN;
    GdiSurfaceAlloc(&b->pattern, bm->surf.width, bm->surf.height);
    // Copied row by row because a bottom-up DIB section has a negative stride while the copy's
    // rows run downwards in memory. Surface pixels are 4 bytes whatever the bitmap's nominal
    // depth.
    for (LONG y = 0; y < bm->surf.height; y++) memcpy(b->pattern.Row(y), bm->surf.Row(y), (size_t)bm->surf.width * 4);
    b->pattern.mono = bm->surf.mono;
    return (HBRUSH)GdiAdd(b);
}

PLAT_EXPORT HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // lbHatch is read by style: a hatch index for BS_HATCHED, a bitmap handle for BS_PATTERN.
    // BS_NULL answers the shared stock brush, which DeleteObject accepts but does not free.
    switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return (HBRUSH)GetStockObject(NULL_BRUSH);
    case BS_HATCHED: return CreateHatchBrush((int)lb->lbHatch, lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush((HBITMAP)lb->lbHatch);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return NULL;
}

// --- bitmaps from resources ---------------------------------------------------------------------

PLAT_EXPORT HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName)
{
    if (!lpBitmapName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // Windows takes a NULL instance as a request for its predefined bitmaps; here it fails as a
    // resource that was not found.
    if (!hInstance) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return NULL;
    }
    HMODULE m = (HMODULE)hInstance;
    HRSRC r = FindResourceW(m, lpBitmapName, RT_BITMAP);
    if (!r) return NULL;
    const BYTE* data = (const BYTE*)LockResource(LoadResource(m, r));
    DWORD size = SizeofResource(m, r);
    const char* why = nullptr;
    // The resource size bounds the parsing, and a new bitmap object comes back that is not yet in
    // the table; GdiAdd below makes its address a valid handle.
    GdiBitmap* b = GdiBitmapFromDib(data, size, &why);
    if (!b) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    GdiAdd(b);
    SetLastError(ERROR_SUCCESS);
    return (HBITMAP)b;
}

PLAT_EXPORT HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName)
{
    if (!lpBitmapName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // A MAKEINTRESOURCE name is a number in a pointer's place, so it must be passed on as it is;
    // converting it would read from a bad address.
    if (IS_INTRESOURCE(lpBitmapName)) return LoadBitmapW(hInstance, (LPCWSTR)lpBitmapName);
    // The length of -1 makes the count include the terminating zero, so n is at least 1 for a
    // successful conversion, even of an empty name.
    int n = MultiByteToWideChar(CP_ACP, 0, lpBitmapName, -1, NULL, 0);
    if (n <= 0) return NULL;
    std::u16string w((size_t)n, 0);
    MultiByteToWideChar(CP_ACP, 0, lpBitmapName, -1, &w[0], n);
    return LoadBitmapW(hInstance, w.c_str());
}

// --- the object calls -------------------------------------------------------------------------------

PLAT_EXPORT BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiObject* o = GdiFind(ho);
    if (!o || o->type == OBJ_DC || o->type == OBJ_MEMDC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (o->stock) return TRUE;
    // An object selected into a DC stays until it is selected out, as Windows refuses.
    if (o->type == OBJ_BITMAP && static_cast<GdiBitmap*>(o)->selectedIn) return FALSE;
    Live().erase(o);
    delete o;
    return TRUE;
}

static int GetObjectImpl(HGDIOBJ h, int c, LPVOID pv)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiObject* o = GdiFind(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Without a buffer the answer is the size needed. A buffer that is too small gets nothing and
    // the call returns 0; there are no partial copies.
    auto answer = [&](const void* rec, int size) {
        if (!pv) return size;
        if (c < size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        memcpy(pv, rec, (size_t)size);
        return size;
    };
    switch (o->type) {
    case OBJ_BITMAP: {
        GdiBitmap* b = static_cast<GdiBitmap*>(o);
        DIBSECTION ds = {};
        ds.dsBm.bmType = 0;
        ds.dsBm.bmWidth = b->surf.width;
        ds.dsBm.bmHeight = b->surf.height;
        // A monochrome surface reports 1 bpp whatever bitsPixel says. The alignment below matters
        // for narrow bitmaps: 10 pixels at 1 bpp take (10 + 15) / 16 * 2 = 2 bytes a line, but (10
        // + 31) / 32 * 4 = 4 in a DIB section.
        WORD bpp = b->surf.mono ? 1 : b->bitsPixel;
        // A device-dependent bitmap's lines are word-aligned; a DIB section's are DWORD-aligned.
        ds.dsBm.bmWidthBytes = b->dibSection ? ((b->surf.width * bpp + 31) / 32 * 4) : ((b->surf.width * bpp + 15) / 16 * 2);
        ds.dsBm.bmPlanes = 1;
        ds.dsBm.bmBitsPixel = bpp;
        if (b->dibSection) {
            // bmBits is the lowest address of the pixels. With a negative stride that is the
            // bottom row: for 3 rows and a stride of -16 it lies 32 bytes before base, which is
            // the top row.
            ds.dsBm.bmBits = b->surf.stride < 0 ? b->surf.base + (ptrdiff_t)(b->surf.height - 1) * b->surf.stride
                                                : b->surf.base;
            ds.dsBmih = b->dib;
            // The full DIBSECTION is given only to a buffer that can hold it. A smaller buffer, or
            // a size query without one, is answered with the plain BITMAP.
            if (pv && c >= (int)sizeof ds) return answer(&ds, (int)sizeof ds);
        }
        return answer(&ds.dsBm, (int)sizeof(BITMAP));
    }
    case OBJ_PEN: {
        GdiPen* p = static_cast<GdiPen*>(o);
        LOGPEN lp = {p->style, {p->width, 0}, p->color};
        return answer(&lp, (int)sizeof lp);
    }
    case OBJ_BRUSH: {
        GdiBrush* b = static_cast<GdiBrush*>(o);
        // A system colour brush reports the colour the table holds now, not the one in its color
        // field.
        LOGBRUSH lb = {b->style, b->sysColor >= 0 ? GdiSysColor(b->sysColor) : b->color, (ULONG_PTR)b->hatch};
        return answer(&lb, (int)sizeof lb);
    }
    case OBJ_FONT: return answer(&static_cast<GdiFont*>(o)->lf, (int)sizeof(LOGFONTW));
    case OBJ_PAL: {
        // For a palette the record is just the number of entries, as a WORD.
        WORD n = (WORD) static_cast<GdiPalette*>(o)->entries.size();
        return answer(&n, (int)sizeof n);
    }
    case OBJ_REGION: SetLastError(ERROR_INVALID_HANDLE); return 0;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

PLAT_EXPORT int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv) { return GetObjectImpl(h, c, pv); }
PLAT_EXPORT int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv) { return GetObjectImpl(h, c, pv); }

PLAT_EXPORT DWORD WINAPI GetObjectType(HGDIOBJ h)
{
    GdiObject* o = GdiFind(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return o->type;
}

// Returns the layer to a fresh state: every handle that is not a stock object's, DCs included,
// becomes invalid. Stock objects stay because g_stock keeps pointing at them.
PLAT_EXPORT void PlatGdiReset(void)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiResetWindows();
    // The objects are gathered first, because erasing from the set inside the range-for over it
    // would invalidate the loop's iterator.
    std::vector<GdiObject*> drop;
    for (GdiObject* o : Live())
        if (!o->stock) drop.push_back(o);
    for (GdiObject* o : drop) {
        Live().erase(o);
        delete o;
    }
    GdiResetFonts();
    GdiResetPalettes();
    // Cleared last, so that nothing logged by the steps above remains.
    GdiResetLog();
}
