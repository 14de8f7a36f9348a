// Pictures of the property pages. See res_pictures.h.
//
// Transparency works pixel by pixel on 32-bpp surfaces: the picture, the target area and the
// composition are read into DIB sections; a key pixel of the picture shows what lies behind it
// (the target, the themed tab pane or the key background colour) and every other pixel is
// combined with the raster operation the flags choose. The colour adjustment runs over the
// colour table of pictures of 8 bits or less.
#include "pages/res_pictures.h"
#include "pages/res_bmp_file.h"
#include "pages/res_palette.h"
#include "settings/items/items.h"
#include "settings/resources/res_bitmaps.h"
#include "settings/resources/res_strings.h"
#include "settings/base/static_tables.h"
#include "settings/tables/item_ids.h"
#include "settings/resources/res_pictures.h"
#include <commctrl.h>
#include <shlwapi.h>
#include <uxtheme.h>
#include <string.h>

static_assert(PICTURE_LAYOUT_CENTRED == (RES_PIC_X_HALF | RES_PIC_Y_HALF), "layout rows centre with the drawing flags");
static_assert(PICTURE_LAYOUT_BASE == RES_PIC_BASE, "layout rows mark base pictures with the drawing flag");

// ---- colour adjustment ---------------------------------------------------------------------------

static int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

COLORREF ResAdjustColourBy(const INT32 adjust[6], COLORREF colour, BOOL grey)
{
    int R = GetRValue(colour), G = GetGValue(colour), B = GetBValue(colour);
    BOOL plain = TRUE;
    for (int i = 0; i < 6; i++) plain = plain && adjust[i] == 50;
    if (plain && !grey) return colour;
    int a1 = adjust[0], a2 = adjust[1], a3 = adjust[2];
    int Y = (30 * R + 59 * G + 11 * B) / 100;
    if (a1 != 50 || a3 != 50) {
        int r = R - Y, b = B - Y;
        if (a1 != 50) {
            int k = (3 * a1 - 150) / 2;
            Y = Y > 128 ? ((128 - k) * Y + 255 * k) / 128 : Y * (k + 128) / 128;
        }
        if (a3 != 50) {
            int k = (3 * a3 - 150) / 2;
            r = r <= 128 ? r * (k + 128) / 128 : ((128 - k) * r + 255 * k) / 128;
            b = b <= 128 ? b * (k + 128) / 128 : ((128 - k) * b + 255 * k) / 128;
        }
        B = Y + b;
        G = Y - 30 * r / 59 - 11 * b / 59;
        R = Y + r;
        if (B < 0) B = 0;
        if (G < 0) G = 0;
        if (R < 0) R = 0;
    }
    if (grey) {
        R = G = B = Y;
    } else {
        B += adjust[5] - 50;
        G += adjust[4] - 50;
        R += adjust[3] - 50;
    }
    if (a2 != 50) {
        int q = a2 + 50, m = 2 * q + 56;
        R = m * R / 256 - q + 100;
        G = m * G / 256 - q + 100;
        B = m * B / 256 - q + 100;
    }
    return RGB(Clamp255(R), Clamp255(G), Clamp255(B));
}

COLORREF ResAdjustColour(DriverContext* ctx, COLORREF colour, BOOL grey)
{
    DialogState* s = DlgGetState(ctx);
    static const INT32 kPlain[6] = {50, 50, 50, 50, 50, 50};
    return ResAdjustColourBy(s ? s->pictures.adjust : kPlain, colour, grey);
}

// ---- 32-bpp surfaces -----------------------------------------------------------------------------

typedef struct _Surface {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    DWORD* px;  // top-down rows of 0x00RRGGBB
    int w, h;
} Surface;

static BOOL SurfaceOpen(Surface* s, int w, int h)
{
    memset(s, 0, sizeof *s);
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return FALSE;
    BITMAPINFO bi;
    memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    s->dc = CreateCompatibleDC(NULL);
    s->bitmap = s->dc ? CreateDIBSection(s->dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0) : NULL;
    if (!s->bitmap || !bits) {
        if (s->dc) DeleteDC(s->dc);
        memset(s, 0, sizeof *s);
        return FALSE;
    }
    s->old = SelectObject(s->dc, s->bitmap);
    s->px = (DWORD*)bits;
    s->w = w;
    s->h = h;
    return TRUE;
}

static void SurfaceClose(Surface* s)
{
    if (!s->dc) return;
    SelectObject(s->dc, s->old);
    DeleteObject(s->bitmap);
    DeleteDC(s->dc);
    memset(s, 0, sizeof *s);
}

static DWORD ColourPixel(COLORREF c) { return (DWORD)GetRValue(c) << 16 | (DWORD)GetGValue(c) << 8 | GetBValue(c); }

// ---- loading ---------------------------------------------------------------------------------------

// The packed bitmap resource of an id (header, colour table, rows), checked so that every read
// of it stays inside the resource.
typedef struct _RawDib {
    const BYTE* bytes;
    DWORD size;
    BITMAPINFOHEADER header;
    DWORD entries;     // colour-table entries
    DWORD bitsOffset;  // first row
} RawDib;

static BOOL LoadRawDib(DriverContext* ctx, UINT id, RawDib* out)
{
    memset(out, 0, sizeof *out);
    INT32 library = ResBitmapLibraryOf(id);
    if (library < 0) return FALSE;
    HMODULE m = library == RES_PICTURE_LIBRARY ? ResGetPictureModule(ctx) : ResGetStringModule(ctx);
    HRSRC r = m ? FindResourceW(m, MAKEINTRESOURCEW(id), (LPCWSTR)RT_BITMAP) : NULL;
    HGLOBAL g = r ? LoadResource(m, r) : NULL;
    const BYTE* p = g ? (const BYTE*)LockResource(g) : NULL;
    DWORD size = r ? SizeofResource(m, r) : 0;
    if (!p || size < sizeof(BITMAPINFOHEADER)) return FALSE;
    memcpy(&out->header, p, sizeof out->header);
    const BITMAPINFOHEADER* h = &out->header;
    if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > size || h->biWidth <= 0 || h->biHeight == 0) return FALSE;
    if (h->biBitCount <= 8) {
        DWORD most = 1u << h->biBitCount;
        out->entries = h->biClrUsed && h->biClrUsed <= most ? h->biClrUsed : most;
    }
    UINT64 end = (UINT64)h->biSize + (UINT64)out->entries * 4;
    if (end >= size) return FALSE;
    out->bytes = p;
    out->size = size;
    out->bitsOffset = (DWORD)end;
    return TRUE;
}

COLORREF ResPictureKeyColour(DriverContext* ctx, UINT pictureId, WORD* bitCount)
{
    RawDib d;
    if (bitCount) *bitCount = 0;
    if (!LoadRawDib(ctx, pictureId, &d)) return RES_PIC_DEFAULT_KEY;
    if (bitCount) *bitCount = d.header.biBitCount;
    if (d.header.biBitCount != 4) return RES_PIC_DEFAULT_KEY;
    UINT index;
    if (d.header.biCompression == BI_RLE4) {
        // Bottom-left pixel: the first run of the first row (encoded runs: count, two colours).
        const BYTE* q = d.bytes + d.bitsOffset;
        if (d.bitsOffset + 2 > d.size || q[0] == 0) return RES_PIC_DEFAULT_KEY;
        index = q[1] >> 4;
    } else {
        index = d.bytes[d.bitsOffset] >> 4;
    }
    if (index >= d.entries) return RES_PIC_DEFAULT_KEY;
    const BYTE* e = d.bytes + d.header.biSize + 4 * index;
    return RGB(e[2], e[1], e[0]);
}

// A bitmap of the resource libraries made from its resource with every colour-table entry
// adjusted (8 bits or less), or NULL. On a palette display the adjusted colours also become the
// entries of the process's palette, which the drawing selects into its target.
static HBITMAP AdjustedBitmap(DriverContext* ctx, const RawDib* d, BOOL grey)
{
    if (d->header.biBitCount > 8) return NULL;
    SIZE_T infoSize = d->header.biSize + (SIZE_T)d->entries * 4;
    BYTE* copy = (BYTE*)HeapAlloc(GetProcessHeap(), 0, infoSize);
    if (!copy) return NULL;
    memcpy(copy, d->bytes, infoSize);
    for (DWORD i = 0; i < d->entries; i++) {
        BYTE* e = copy + d->header.biSize + 4 * i;
        COLORREF c = ResAdjustColour(ctx, RGB(e[2], e[1], e[0]), grey);
        ResPaletteEntry(NULL, (INT32)i, c);  // a palette display shows the adjusted colours as they are
        e[0] = GetBValue(c);
        e[1] = GetGValue(c);
        e[2] = GetRValue(c);
    }
    HDC display = CreateDCW(TEXT("DISPLAY"), NULL, NULL, NULL);
    HBITMAP b = display ? CreateDIBitmap(display, (const BITMAPINFOHEADER*)copy, CBM_INIT, d->bytes + d->bitsOffset,
                                         (const BITMAPINFO*)copy, DIB_RGB_COLORS)
                        : NULL;
    if (display) DeleteDC(display);
    HeapFree(GetProcessHeap(), 0, copy);
    return b;
}

typedef struct _Picture {
    HBITMAP bitmap;
    int w, h;
    BOOL file;
    BOOL owned;  // deleted after drawing
    UINT id;     // resource id, 0 for others
} Picture;

static BOOL LoadPicture(DriverContext* ctx, PictureState* ps, LPCWSTR picture, Picture* out)
{
    memset(out, 0, sizeof *out);
    if (!picture) {
        out->bitmap = ps->callerBitmap;
        ps->callerBitmap = NULL;
    } else if (IS_INTRESOURCE(picture)) {
        out->id = (UINT)(UINT_PTR)picture;
        out->bitmap = ResLoadBitmap(ctx, out->id);
    } else if (picture[0] && picture[1] == ':') {
        LONG w = 0, h = 0;
        out->bitmap = ResLoadBmpFile(picture, &w, &h);
        out->file = TRUE;
    } else {
        out->bitmap = ResLoadNamedBitmap(ctx, picture);
    }
    if (!out->bitmap) return FALSE;
    out->owned = TRUE;
    BITMAP bm;
    if (!GetObjectW(out->bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
        DeleteObject(out->bitmap);
        out->bitmap = NULL;
        return FALSE;
    }
    out->w = bm.bmWidth;
    out->h = bm.bmHeight;
    return TRUE;
}

static void FreePicture(Picture* p)
{
    if (p->bitmap && p->owned) DeleteObject(p->bitmap);
    p->bitmap = NULL;
}

// ---- batches ---------------------------------------------------------------------------------------

void ResBeginPictureBatch(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    if (!s) return;
    PictureState* ps = &s->pictures;
    ResEndPictureBatch(ctx, NULL, NULL);
    ps->batch = 1;
    ps->offscreenDC = NULL;
    ps->savedBitmap = NULL;
    ps->offscreenBitmap = NULL;
    ps->baseDrawn = 0;
    ps->baseWidth = ps->baseHeight = 0;
}

static void DropOffscreen(PictureState* ps)
{
    if (ps->offscreenDC) {
        SelectObject(ps->offscreenDC, ps->savedBitmap);
        DeleteDC(ps->offscreenDC);
    }
    if (ps->offscreenBitmap) DeleteObject(ps->offscreenBitmap);
    ps->offscreenDC = NULL;
    ps->savedBitmap = NULL;
    ps->offscreenBitmap = NULL;
}

void ResEndPictureBatch(DriverContext* ctx, HWND window, const RECT* rect)
{
    DialogState* s = ctx && ctx->work ? ctx->work->dialog : NULL;
    if (!s || !s->pictures.batch) return;
    PictureState* ps = &s->pictures;
    ps->batch = 0;
    if ((window || rect) && ps->offscreenDC) {
        RECT r;
        if (rect) {
            r = *rect;
        } else {
            GetClientRect(window, &r);
        }
        HDC dc = ps->callerDC ? ps->callerDC : window ? GetDC(window) : NULL;
        if (dc) {
            BITMAP bm;
            GetObjectW(ps->offscreenBitmap, sizeof bm, &bm);
            if (ps->baseDrawn && ps->baseWidth > 0 && ps->baseHeight > 0)
                StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, ps->offscreenDC, 0, 0, ps->baseWidth,
                           ps->baseHeight, SRCCOPY);
            else BitBlt(dc, r.left, r.top, bm.bmWidth, bm.bmHeight, ps->offscreenDC, 0, 0, SRCCOPY);
            if (!ps->callerDC) ReleaseDC(window, dc);
        }
    }
    DropOffscreen(ps);
}

// ---- the themed background ----------------------------------------------------------------------

typedef BOOL(WINAPI* IsThemeActiveFn)(void);
typedef HTHEME(WINAPI* OpenThemeDataFn)(HWND, LPCWSTR);
typedef HRESULT(WINAPI* CloseThemeDataFn)(HTHEME);
typedef HRESULT(WINAPI* DrawThemeBackgroundFn)(HTHEME, HDC, int, int, LPCRECT, LPCRECT);

// major x 100 + minor of comctl32.dll, 0 when it does not answer.
static INT32 ResGetComctlVersion(void)
{
    HMODULE m = LoadLibraryW(TEXT("comctl32.dll"));
    if (!m) return 0;
    typedef HRESULT(CALLBACK * GetVersionFn)(DLLVERSIONINFO*);
    GetVersionFn fn = (GetVersionFn)(void*)GetProcAddress(m, "DllGetVersion");
    INT32 v = 0;
    DLLVERSIONINFO info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    if (fn && fn(&info) == S_OK) v = (INT32)(info.dwMajorVersion * 100 + info.dwMinorVersion);
    FreeLibrary(m);
    return v;
}

// Draws the tab pane of the page behind the control into the surface (whose pixel (0, 0) is
// the control's client origin); FALSE when themes do not apply.
static BOOL DrawThemedPane(DialogState* s, PageRow* page, ControlRow* control, BOOL noTheme, Surface* out)
{
    if (noTheme || !page || !page->window || page->openModally) return FALSE;
    if (s->pictures.keyBackground != GetSysColor(COLOR_BTNFACE)) return FALSE;
    HMODULE m = LoadLibraryW(TEXT("UxTheme.DLL"));
    if (!m) return FALSE;
    IsThemeActiveFn isActive = (IsThemeActiveFn)(void*)GetProcAddress(m, "IsThemeActive");
    OpenThemeDataFn open = (OpenThemeDataFn)(void*)GetProcAddress(m, "OpenThemeData");
    CloseThemeDataFn close = (CloseThemeDataFn)(void*)GetProcAddress(m, "CloseThemeData");
    DrawThemeBackgroundFn draw = (DrawThemeBackgroundFn)(void*)GetProcAddress(m, "DrawThemeBackground");
    BOOL drawn = FALSE;
    if (isActive && open && close && draw && isActive() && ResGetComctlVersion() >= 600) {
        HTHEME theme = open(page->window, TEXT("Tab"));
        if (theme) {
            RECT pane;
            GetClientRect(page->window, &pane);
            HWND at = control && control->window ? control->window : page->window;
            MapWindowPoints(page->window, at, (LPPOINT)&pane, 2);
            RECT clip = {0, 0, out->w, out->h};
            drawn = SUCCEEDED(draw(theme, out->dc, 9, 0, &pane, &clip));
            close(theme);
        }
    }
    FreeLibrary(m);
    return drawn;
}

// ---- drawing -----------------------------------------------------------------------------------------

static DWORD Combine(UINT32 flags, DWORD dst, DWORD src)
{
    if (flags & RES_PIC_OPAQUE) return src;
    if (flags & RES_PIC_COMBINE_AND) return dst & src;
    if (flags & RES_PIC_COMBINE_MERGEPAINT) return (~src | dst) & 0xFFFFFF;
    return dst | src;
}

BOOL ResDrawThemedPicture(DriverContext* ctx, PageRow* page, ControlRow* control, HDC dc, const RECT* rect, int x, int y,
                          LPCWSTR picture, UINT32 flags, BOOL noTheme)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || !dc || !rect) return FALSE;
    PictureState* ps = &s->pictures;
    BOOL grey = ItemGetOptionValueById(ctx, ITEM_vdmMachineTypeColor, NULL) == 0;
    RECT r = *rect;
    HDC target = dc;
    if (ps->batch) {
        if (!ps->offscreenDC) {
            int w = r.right - r.left, h = r.bottom - r.top;
            if (w <= 0 || h <= 0) return FALSE;
            ps->offscreenDC = CreateCompatibleDC(dc);
            ps->offscreenBitmap = ps->offscreenDC ? CreateCompatibleBitmap(dc, w, h) : NULL;
            if (!ps->offscreenBitmap) {
                DropOffscreen(ps);
                return FALSE;
            }
            ps->savedBitmap = (HBITMAP)SelectObject(ps->offscreenDC, ps->offscreenBitmap);
            BitBlt(ps->offscreenDC, 0, 0, w, h, dc, r.left, r.top, SRCCOPY);
        }
        target = ps->offscreenDC;
        OffsetRect(&r, -r.left, -r.top);
    }
    Picture pic;
    if (!picture && ps->callerBitmap) {
        x += (r.right - r.left) / 2;
        y += (r.bottom - r.top) / 2;
        flags |= RES_PIC_X_HALF | RES_PIC_Y_HALF;
    }
    if (!LoadPicture(ctx, ps, picture, &pic)) return FALSE;
    RawDib raw;
    BOOL haveRaw = pic.id && LoadRawDib(ctx, pic.id, &raw);
    BOOL drawn = FALSE;
    HDC mem = CreateCompatibleDC(target);
    HGDIOBJ oldMem = mem ? SelectObject(mem, pic.bitmap) : NULL;
    if (!mem) {
        FreePicture(&pic);
        return FALSE;
    }
    if (flags & RES_PIC_BASE) {
        if (pic.file) {
            drawn = StretchBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, pic.w, pic.h, SRCCOPY);
        } else {
            HBITMAP adjusted = haveRaw ? AdjustedBitmap(ctx, &raw, grey) : NULL;
            if (adjusted) SelectObject(mem, adjusted);
            HPALETTE before = adjusted ? ResPaletteEntry(target, -1, 0) : NULL;
            drawn = BitBlt(target, r.left + x, r.top + y, pic.w, pic.h, mem, 0, 0, SRCCOPY);
            if (before) SelectPalette(target, before, FALSE);
            if (adjusted) {
                SelectObject(mem, pic.bitmap);
                DeleteObject(adjusted);
            }
            ps->baseDrawn = 1;
            ps->baseWidth = pic.w;
            ps->baseHeight = pic.h;
        }
    } else {
        if (ps->baseDrawn) {
            r.right = r.left + ps->baseWidth;
            r.bottom = r.top + ps->baseHeight;
        }
        if (flags & RES_PIC_X_FULL) x -= pic.w;
        else if (flags & RES_PIC_X_HALF) x -= pic.w / 2;
        if (flags & RES_PIC_Y_FULL) y -= pic.h;
        else if (flags & RES_PIC_Y_HALF) y -= pic.h / 2;
        int w = r.right - r.left, h = r.bottom - r.top;
        Surface comp = {}, src = {}, back = {};  // closed whole when an open in the chain fails
        BOOL copyStart = pic.file ||
                         (flags & (RES_PIC_OPAQUE | RES_PIC_OVERLAY_AND | RES_PIC_COMBINE_AND | RES_PIC_COMBINE_MERGEPAINT));
        BOOL masked = !copyStart && haveRaw && raw.header.biBitCount <= 8;
        COLORREF key = masked ? ResPictureKeyColour(ctx, pic.id, NULL) : RES_PIC_DEFAULT_KEY;
        if (SurfaceOpen(&comp, w, h) && SurfaceOpen(&src, pic.w, pic.h) && SurfaceOpen(&back, w, h)) {
            BitBlt(back.dc, 0, 0, w, h, target, r.left, r.top, SRCCOPY);
            BitBlt(src.dc, 0, 0, pic.w, pic.h, mem, 0, 0, SRCCOPY);
            BOOL themed = FALSE;
            if (!copyStart && !(flags & RES_PIC_TRANSPARENT)) {
                Surface pane;
                if (SurfaceOpen(&pane, w, h)) {
                    themed = DrawThemedPane(s, page, control, noTheme, &pane);
                    if (themed) memcpy(back.px, pane.px, (SIZE_T)w * h * 4);
                    SurfaceClose(&pane);
                }
            }
            DWORD keyBack = ColourPixel(ps->keyBackground);
            DWORD keyPx = ColourPixel(key);
            for (int j = 0; j < h; j++) {
                for (int i = 0; i < w; i++) {
                    DWORD t = back.px[j * w + i];
                    int pi = i - x, pj = j - y;
                    BOOL inside = pi >= 0 && pj >= 0 && pi < pic.w && pj < pic.h;
                    DWORD p = inside ? src.px[pj * pic.w + pi] & 0xFFFFFF : 0;
                    BOOL isKey = masked && inside && p == keyPx;
                    DWORD c;
                    if (copyStart) c = t;
                    else if (!inside || isKey) c = (flags & RES_PIC_TRANSPARENT) || themed ? t : keyBack;
                    else c = 0;
                    if (inside) c = Combine(flags, c, isKey ? 0 : p);
                    comp.px[j * w + i] = c & 0xFFFFFF;
                }
            }
            drawn = BitBlt(target, r.left, r.top, w, h, comp.dc, 0, 0, SRCCOPY);
        }
        SurfaceClose(&back);
        SurfaceClose(&src);
        SurfaceClose(&comp);
    }
    SelectObject(mem, oldMem);
    DeleteDC(mem);
    FreePicture(&pic);
    return drawn;
}

BOOL ResDrawAdjustedPicture(DriverContext* ctx, HDC dc, const RECT* rect, int x, int y, UINT pictureId, UINT32 flags)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || !dc || !rect || flags == 0) return FALSE;
    RawDib raw;
    if (!LoadRawDib(ctx, pictureId, &raw)) return FALSE;
    BOOL grey = ItemGetOptionValueById(ctx, ITEM_vdmMachineTypeColor, NULL) == 0;
    HBITMAP plain = ResLoadBitmap(ctx, pictureId);
    HBITMAP shown = (flags & RES_PIC_BASE) ? AdjustedBitmap(ctx, &raw, grey) : NULL;
    BITMAP bm;
    if (!plain || !GetObjectW(plain, sizeof bm, &bm)) {
        if (plain) DeleteObject(plain);
        if (shown) DeleteObject(shown);
        return FALSE;
    }
    int w = bm.bmWidth, h = bm.bmHeight;
    s->pictures.baseDrawn = 1;
    s->pictures.baseWidth = w;
    s->pictures.baseHeight = h;
    Surface key = {}, pic = {}, back = {};  // closed whole when an open in the chain fails
    BOOL drawn = FALSE;
    if (SurfaceOpen(&key, w, h) && SurfaceOpen(&pic, w, h) && SurfaceOpen(&back, w, h)) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, plain);
        BitBlt(key.dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
        SelectObject(mem, shown ? shown : plain);
        BitBlt(pic.dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        BitBlt(back.dc, 0, 0, w, h, dc, rect->left + x, rect->top + y, SRCCOPY);
        DWORD keyPx = raw.header.biBitCount <= 8 ? ColourPixel(ResPictureKeyColour(ctx, pictureId, NULL)) : 0xFFFFFFFF;
        for (int i = 0; i < w * h; i++) {
            BOOL isKey = (key.px[i] & 0xFFFFFF) == keyPx;
            back.px[i] = isKey ? back.px[i] & 0xFFFFFF : (pic.px[i] & 0xFFFFFF);
        }
        HPALETTE before = shown ? ResPaletteEntry(dc, -1, 0) : NULL;
        drawn = BitBlt(dc, rect->left + x, rect->top + y, w, h, back.dc, 0, 0, SRCCOPY);
        if (before) SelectPalette(dc, before, FALSE);
    }
    SurfaceClose(&back);
    SurfaceClose(&pic);
    SurfaceClose(&key);
    DeleteObject(plain);
    if (shown) DeleteObject(shown);
    return drawn;
}

void ResDrawPictureControl(DriverContext* ctx, PageRow* page, ControlRow* control, HWND window, const RECT* rect,
                           UINT pictureId, UINT32 flags, BOOL noTheme)
{
    DialogState* s = DlgGetState(ctx);
    if (!s) return;
    PictureState* ps = &s->pictures;
    COLORREF savedKey = ps->keyBackground;
    RECT r;
    if (window) {
        GetClientRect(window, &r);
    } else if (rect) {
        r = *rect;
        flags |= RES_PIC_X_HALF | RES_PIC_Y_HALF;
    } else {
        return;
    }
    int x = 0, y = 0;
    INT32 at = pictureId < 0x10000 ? TblFindPictureLayoutIndex((UINT16)pictureId) : -1;
    const PictureLayoutRow* row = at >= 0 ? &TblGetPictureLayouts()[at] : NULL;
    if (row) {
        flags |= (UINT32)row->flags;
        x = row->dx;
        y = row->dy;
    }
    if (flags & RES_PIC_BASE) {
        HBITMAP b = ResLoadBitmap(ctx, pictureId);
        BITMAP bm;
        if (b && GetObjectW(b, sizeof bm, &bm)) SetRect(&r, 0, 0, bm.bmWidth, bm.bmHeight);
        if (b) DeleteObject(b);
    }
    int w = r.right - r.left, h = r.bottom - r.top;
    if (flags & RES_PIC_X_FULL) x += w;
    else if (flags & RES_PIC_X_HALF) x += w / 2;
    if (flags & RES_PIC_Y_FULL) y += h;
    else if (flags & RES_PIC_Y_HALF) y += h / 2;
    HDC dc = ps->callerDC ? ps->callerDC : window ? GetDC(window) : NULL;
    if (!dc) return;
    UINT32 pictureFlags = flags;
    if (row && row->kind == PICTURE_LAYOUT_KEY_COLOUR) ps->keyBackground = (COLORREF)row->value;
    if (row && row->overlayId) {
        UINT32 overlayFlags = flags | ((flags & RES_PIC_OVERLAY_AND) ? RES_PIC_COMBINE_AND : RES_PIC_COMBINE_MERGEPAINT);
        pictureFlags |= (flags & RES_PIC_OVERLAY_AND) ? RES_PIC_TRANSPARENT : (RES_PIC_TRANSPARENT | RES_PIC_COMBINE_AND);
        ResDrawThemedPicture(ctx, page, control, dc, &r, x, y, MAKEINTRESOURCEW(row->overlayId), overlayFlags, noTheme);
    }
    if (ps->adjustedRequest) {
        ps->adjustedRequest = 0;
        ResDrawAdjustedPicture(ctx, dc, &r, x, y, pictureId, pictureFlags);
    } else {
        ResDrawThemedPicture(ctx, page, control, dc, &r, x, y, pictureId ? MAKEINTRESOURCEW(pictureId) : NULL, pictureFlags,
                             noTheme);
    }
    if (!ps->callerDC) ReleaseDC(window, dc);
    ps->keyBackground = savedKey;
}

// Icon id of the string library at (x, y); nothing without DC, library or icon.
static BOOL ResDrawIcon(DriverContext* ctx, HDC dc, int x, int y, UINT iconId)
{
    HMODULE m = dc ? ResGetStringModule(ctx) : NULL;
    HICON icon = m ? LoadIconW(m, MAKEINTRESOURCEW(iconId)) : NULL;
    return icon ? DrawIcon(dc, x, y, icon) : FALSE;
}

BOOL ResDrawIconOnWindow(DriverContext* ctx, HWND window, UINT iconId)
{
    HDC dc = window ? GetDC(window) : NULL;
    if (!dc) return FALSE;
    BOOL done = ResDrawIcon(ctx, dc, 0, 0, iconId);
    ReleaseDC(window, dc);
    return done;
}
