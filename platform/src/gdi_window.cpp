// Device contexts of windows: each top-level window has a 32-bpp surface of its window
// rectangle; a window's DC draws on its top-level window's surface at the window's client
// origin, clipped to its client area, its ancestors' client areas and the paint rectangle.
// This is the window-drawing service the window layer's BeginPaint and GetDC use. Rendering a
// window paints its frame and caption and then every visible window of its tree, parents
// before children, through WM_ERASEBKGND and WM_PAINT, so that a picture shows what a person
// would see; pictures are written with PlatWritePng.
#include "gdi_internal.h"
#include "user_internal.h"
#include <vplxpng.h>
#include <algorithm>
#include <map>

namespace {
std::map<HWND, GdiSurface*>& Surfaces()
{
    static auto* m = new std::map<HWND, GdiSurface*>;
    return *m;
}

HWND TopOf(HWND h)
{
    UserWnd* w = UserFind(h);
    while (w && (w->style & WS_CHILD) && w->parent) {
        UserWnd* p = UserFind(w->parent);
        if (!p) break;
        w = p;
    }
    return w ? w->handle : NULL;
}

// The surface of a top-level window, sized to its window rectangle (made or resized on use).
GdiSurface* SurfaceOf(HWND top)
{
    RECT wr;
    if (!GetWindowRect(top, &wr)) return nullptr;
    LONG w = std::max<LONG>(1, wr.right - wr.left), h = std::max<LONG>(1, wr.bottom - wr.top);
    auto& m = Surfaces();
    // Windows that are gone leave their surfaces behind only until the next lookup.
    for (auto it = m.begin(); it != m.end();) {
        if (!IsWindow(it->first)) {
            delete it->second;
            it = m.erase(it);
        } else {
            ++it;
        }
    }
    GdiSurface*& s = m[top];
    if (!s) s = new GdiSurface;
    if (s->width != w || s->height != h) {
        if (!GdiSurfaceAlloc(s, w, h)) return nullptr;
        UINT32 face = GdiPixelOf(GdiSysColor(COLOR_BTNFACE));
        for (UINT32& p : s->own) p = face;
    }
    return s;
}

// A DC on a window: the device origin is its client area's top-left.
HDC WindowDc(HWND h, const RECT* clip)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    if (!h) {
        HDC d = CreateDCW(u"DISPLAY", NULL, NULL, NULL);
        return d;
    }
    HWND top = TopOf(h);
    GdiSurface* surface = top ? SurfaceOf(top) : nullptr;
    if (!surface) return NULL;
    RECT topRect;
    GetWindowRect(top, &topRect);
    POINT org = {0, 0};
    ClientToScreen(h, &org);
    GdiDc* dc = new GdiDc;
    dc->type = OBJ_DC;
    dc->kind = GDI_DC_WINDOW;
    dc->window = h;
    dc->surface = surface;
    GdiInitDcState(&dc->st);
    dc->origin = {org.x - topRect.left, org.y - topRect.top};
    RECT vis;
    GetClientRect(h, &vis);
    // The client areas of the ancestors clip as well.
    for (HWND a = h; a && a != top;) {
        UserWnd* w = UserFind(a);
        if (!w || !(w->style & WS_CHILD)) break;
        HWND p = w->parent;
        RECT pc;
        GetClientRect(p, &pc);
        MapWindowPoints(p, h, (LPPOINT)&pc, 2);
        IntersectRect(&vis, &vis, &pc);
        a = p;
    }
    if (clip) IntersectRect(&vis, &vis, clip);
    dc->visible = vis;
    UserWnd* w = UserFind(h);
    if (w && w->font) dc->st.font = (HGDIOBJ)w->font;
    return (HDC)GdiAdd(dc);
}

void ReleaseWindowDc(HWND h, HDC hdc)
{
    (void)h;
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (dc && dc->kind != GDI_DC_MEMORY) GdiFreeDc(dc);
}

const PLAT_UI_PAINT_SERVICES kServices = {WindowDc, ReleaseWindowDc};

// The layer offers its window DCs as soon as the library is loaded.
struct Install {
    Install() { PlatUiSetPaintServices(&kServices); }
} g_install;

// The frame and caption of a window, drawn on its top-level surface.
void PaintFrame(HWND h)
{
    UserWnd* w = UserFind(h);
    if (!w) return;
    HWND top = TopOf(h);
    GdiSurface* surface = top ? SurfaceOf(top) : nullptr;
    if (!surface) return;
    RECT topRect, wr;
    GetWindowRect(top, &topRect);
    GetWindowRect(h, &wr);
    OffsetRect(&wr, -topRect.left, -topRect.top);
    GdiDc* dc = new GdiDc;
    dc->type = OBJ_DC;
    dc->kind = GDI_DC_WINDOW;
    dc->surface = surface;
    GdiInitDcState(&dc->st);
    dc->origin = {wr.left, wr.top};
    LONG ww = wr.right - wr.left, wh = wr.bottom - wr.top;
    dc->visible = {0, 0, ww, wh};
    HDC hdc = (HDC)GdiAdd(dc);
    RECT r = {0, 0, ww, wh};
    DWORD style = w->style, ex = w->exStyle;
    bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if (caption || (style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME) || (style & WS_THICKFRAME)) {
        GdiEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        RECT in;
        UserFrameInsets(style & ~WS_CAPTION, ex & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), &in);
        int extra = (int)in.left - 2;
        if (extra > 0) {
            RECT f = r;
            for (int i = 0; i < extra; i++) {
                GdiFrameSolid(hdc, &f, GdiSysColor(COLOR_BTNFACE));
                InflateRect(&f, -1, -1);
            }
            r = f;
        }
    } else if (style & WS_BORDER) {
        GdiFrameSolid(hdc, &r, GdiSysColor(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    if (caption) {
        RECT cap = {r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYCAPTION)};
        bool active = GetActiveWindow() == h || !GetActiveWindow();
        GdiFillSolid(hdc, &cap, GdiSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        LOGFONTW lf = {};
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        memcpy(lf.lfFaceName, u"Segoe UI", 18);
        HFONT font = CreateFontIndirectW(&lf);
        RECT text = cap;
        text.left += 6;
        text.right -= (style & WS_SYSMENU) ? cap.bottom - cap.top + 4 : 4;
        GdiText(hdc, (LPCWSTR)w->text.c_str(), &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX,
                GdiSysColor(COLOR_CAPTIONTEXT), font);
        DeleteObject(font);
        if (style & WS_SYSMENU) {
            int s = cap.bottom - cap.top - 4;
            RECT close = {cap.right - s - 2, cap.top + 2, cap.right - 2, cap.bottom - 2};
            DrawFrameControl(hdc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
        }
        r.top = cap.bottom;
    }
    if (ex & WS_EX_CLIENTEDGE) GdiEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    else if (ex & WS_EX_STATICEDGE) GdiEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    // The window's own scroll bars inside the border, the vertical one at the right, the
    // horizontal one at the bottom, with their state.
    bool enabled = !(style & WS_DISABLED);
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    if (w->barShown[SB_VERT]) {
        RECT bar = {std::max(r.left, r.right - cx), r.top, r.right, r.bottom - (w->barShown[SB_HORZ] ? cy : 0)};
        const UserScrollState& v = w->scroll[SB_VERT];
        GdiPaintScrollBar(hdc, &bar, true, v.min, v.max, v.page, v.pos, enabled && v.max > v.min);
    }
    if (w->barShown[SB_HORZ]) {
        RECT bar = {r.left, std::max(r.top, r.bottom - cy), r.right - (w->barShown[SB_VERT] ? cx : 0), r.bottom};
        const UserScrollState& v = w->scroll[SB_HORZ];
        GdiPaintScrollBar(hdc, &bar, false, v.min, v.max, v.page, v.pos, enabled && v.max > v.min);
    }
    GdiFreeDc(dc);
}

void PaintTree(HWND h)
{
    if (!IsWindow(h) || !IsWindowVisible(h)) return;
    PaintFrame(h);
    InvalidateRect(h, NULL, TRUE);
    UpdateWindow(h);
    UserWnd* w = UserFind(h);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    // Children draw bottom of the z-order first, so that the top one shows.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) PaintTree(*it);
}

bool CopyWindowPicture(HWND h, GdiSurface* out)
{
    HWND top = TopOf(h);
    GdiSurface* s = top ? SurfaceOf(top) : nullptr;
    if (!s) return false;
    RECT topRect, wr;
    GetWindowRect(top, &topRect);
    GetWindowRect(h, &wr);
    OffsetRect(&wr, -topRect.left, -topRect.top);
    LONG w = std::max<LONG>(1, wr.right - wr.left), ht = std::max<LONG>(1, wr.bottom - wr.top);
    if (!GdiSurfaceAlloc(out, w, ht)) return false;
    for (LONG y = 0; y < ht; y++)
        for (LONG x = 0; x < w; x++) {
            LONG sx = wr.left + x, sy = wr.top + y;
            out->Row(y)[x] = sx >= 0 && sy >= 0 && sx < s->width && sy < s->height ? s->Get(sx, sy) : 0;
        }
    return true;
}
}

void GdiResetWindows(void)
{
    for (auto& kv : Surfaces()) delete kv.second;
    Surfaces().clear();
}

PLAT_EXPORT HBITMAP PlatUiRenderWindow(HWND h)
{
    if (!IsWindow(h) || !IsWindowVisible(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return NULL;
    }
    PaintTree(h);
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiBitmap* b = new GdiBitmap;
    b->type = OBJ_BITMAP;
    if (!CopyWindowPicture(h, &b->surf)) {
        delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    return (HBITMAP)GdiAdd(b);
}

PLAT_EXPORT BOOL PlatUiWriteWindowPng(HWND h, LPCSTR path)
{
    HBITMAP b = PlatUiRenderWindow(h);
    if (!b) return FALSE;
    BOOL ok = PlatGdiWriteBitmapPng(b, path);
    DWORD err = GetLastError();
    DeleteObject(b);
    SetLastError(err);
    return ok;
}

static BOOL WriteSurface(const GdiSurface& s, LPCSTR path)
{
    if (s.stride > 0) return PlatWritePng(path, s.base, s.width, s.height, s.stride);
    // A bottom-up surface is written from a top-down copy.
    std::vector<UINT32> rows((size_t)s.width * (size_t)s.height);
    for (LONG y = 0; y < s.height; y++) memcpy(&rows[(size_t)y * s.width], s.Row(y), (size_t)s.width * 4);
    return PlatWritePng(path, rows.data(), s.width, s.height, s.width * 4);
}

PLAT_EXPORT BOOL PlatGdiWriteBitmapPng(HBITMAP hbm, LPCSTR path)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiBitmap* b = GdiAs<GdiBitmap>(hbm, OBJ_BITMAP);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return WriteSurface(b->surf, path);
}

PLAT_EXPORT BOOL PlatGdiWriteDcPng(HDC hdc, LPCSTR path)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (dc->kind == GDI_DC_WINDOW) {
        GdiSurface pic;
        if (!CopyWindowPicture(dc->window, &pic)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        return WriteSurface(pic, path);
    }
    GdiSurface* s = GdiDcSurface(dc);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return WriteSurface(*s, path);
}
