// Image lists (ImageList_*): rows of same-sized images with their masks, filled from bitmaps
// (side by side, as many as the bitmap's width holds), from a bitmap and a transparent colour, or
// from icons, and drawn onto any DC: the image over the background, the list's background colour
// under transparent pixels (unless ILD_TRANSPARENT), blended with the highlight colour for
// ILD_SELECTED / ILD_FOCUS, or the mask alone. A handle is the list's record, accepted only
// while the list lives.
#include "comctl_internal.h"
#include "gdi_internal.h"
#include <set>

// Keeps each list as two parallel arrays, one surface word and one transparency byte per pixel, so
// that any image is found by arithmetic alone. The adding functions fill both arrays from bitmaps
// or a drawn icon, and ImageList_Draw reads them back pixel by pixel onto a DC. A handle is the
// record's own address and is looked up in a shared set, under the GDI lock, before it is used.
// Both arrays must keep the same length, because one index serves both.
struct _IMAGELIST {
    int cx, cy;
    UINT flags;
    COLORREF bk;
    std::vector<UINT32> pixels;  // image i's rows at i * cx * cy, surface words
    std::vector<BYTE> clear;     // 1 where a pixel lets the background show (lists with ILC_MASK)
    // For 16 by 16 images, 768 stored words give 768 / 256 = 3 images; the test of the sides keeps
    // the division away from zero.
    int Count() const { return cx > 0 && cy > 0 ? (int)(pixels.size() / ((size_t)cx * (size_t)cy)) : 0; }
};

namespace {
// The side limit keeps cx * cy at 1048576 or less, so one image's pixel count fits an int.
const int kMaxSide = 1024, kMaxImages = 4096;

std::set<HIMAGELIST>& Lists()
{
    // Allocated once and not destroyed, so the set stays usable while static objects are torn down
    // at exit.
    static auto* s = new std::set<HIMAGELIST>;
    return *s;
}

// Compares the pointer with the set's entries without reading through it. Callers hold the GDI
// lock for as long as they use the result.
HIMAGELIST Find(HIMAGELIST h) { return h && Lists().count(h) ? h : nullptr; }

// Appends the images of a bitmap; `clearOf` decides per pixel whether it is transparent.
template <class Clear> int AddFrom(HIMAGELIST l, HBITMAP image, Clear clearOf)
{
    GdiBitmap* b = GdiAs<GdiBitmap>(image, OBJ_BITMAP);
    // A bitmap smaller than one image is refused, so n is at least 1 below. A width of 70 with cx
    // 16 gives 4 images, and the last 6 columns and any rows past cy are ignored.
    if (!b || b->surf.width < l->cx || b->surf.height < l->cy) return -1;
    int n = b->surf.width / l->cx;
    // Checked before anything is appended, so a refused bitmap leaves the list as it was.
    if (l->Count() + n > kMaxImages) return -1;
    // Taken before the loop, since Count() rises as images are completed.
    int first = l->Count();
    for (int k = 0; k < n; k++)
        for (int y = 0; y < l->cy; y++)
            for (int x = 0; x < l->cx; x++) {
                LONG sx = k * l->cx + x;
                // Without ILC_MASK the predicate is not asked and the pixel is opaque, yet its
                // byte is still stored to keep the arrays in step.
                bool clear = (l->flags & ILC_MASK) && clearOf(sx, (LONG)y);
                UINT32 p = b->surf.Get(sx, y);
                l->pixels.push_back(p);
                l->clear.push_back(clear ? 1 : 0);
            }
    return first;
}

// Mixes each of the three low bytes on its own; the weights add up to 4, so no channel can spill
// into the next. Channels 64 and 192 with bPart 1 give (64 * 3 + 192) / 4 = 96.
UINT32 Blend(UINT32 a, UINT32 b, int bPart)  // bPart of 4 from b
{
    UINT32 out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        UINT32 ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * (UINT32)(4 - bPart) + cb * (UINT32)bPart) / 4) << shift;
    }
    return out;
}
}  // namespace

PLAT_EXPORT HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow)
{
    (void)cInitial;
    (void)cGrow;
    if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    // The two size hints are ignored because the vectors grow as needed; CLR_NONE means no
    // background is painted until one is set.
    HIMAGELIST l = new _IMAGELIST{cx, cy, flags, CLR_NONE, {}, {}};
    Lists().insert(l);
    return l;
}

PLAT_EXPORT BOOL WINAPI ImageList_Destroy(HIMAGELIST h)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    HIMAGELIST l = Find(h);
    if (!l) return FALSE;
    Lists().erase(l);
    delete l;
    return TRUE;
}

PLAT_EXPORT int WINAPI ImageList_GetImageCount(HIMAGELIST h)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    HIMAGELIST l = Find(h);
    return l ? l->Count() : 0;
}

PLAT_EXPORT BOOL WINAPI ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    HIMAGELIST l = Find(h);
    if (!l || !cx || !cy) return FALSE;
    *cx = l->cx;
    *cy = l->cy;
    return TRUE;
}

PLAT_EXPORT int WINAPI ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    HIMAGELIST l = Find(h);
    if (!l) return -1;
    GdiBitmap* m = mask ? GdiAs<GdiBitmap>(mask, OBJ_BITMAP) : nullptr;
    // A mask handle that is no bitmap fails the call, while a NULL mask makes every added pixel
    // opaque.
    if (mask && !m) return -1;
    return AddFrom(l, image, [&](LONG x, LONG y) {
        // Pixels outside a smaller mask stay opaque.
        return m && x < m->surf.width && y < m->surf.height && (m->surf.Get(x, y) & 0xFFFFFF) == 0xFFFFFF;
    });
}

PLAT_EXPORT int WINAPI ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF crMask)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    HIMAGELIST l = Find(h);
    if (!l) return -1;
    GdiBitmap* b = GdiAs<GdiBitmap>(image, OBJ_BITMAP);
    if (!b) return -1;
    UINT32 key = GdiPixelOf(crMask);
    // Only the low 24 bits are compared with the key. The loop below starts at the first new
    // image, so with 16 by 16 images and first = 2 it begins at 512 and leaves older images alone.
    int first = AddFrom(l, image, [&](LONG x, LONG y) { return (b->surf.Get(x, y) & 0xFFFFFF) == key; });
    // The transparent colour turns black in the image, so that it adds nothing where drawn.
    if (first >= 0 && (l->flags & ILC_MASK))
        for (size_t i = (size_t)first * (size_t)l->cx * (size_t)l->cy; i < l->pixels.size(); i++)
            if (l->clear[i]) l->pixels[i] = 0;
    return first;
}

PLAT_EXPORT int WINAPI ImageList_ReplaceIcon(HIMAGELIST h, int i, HICON icon)
{
    int cx = 0, cy = 0;
    // -1 asks for a new image at the end; any other index must name an existing one.
    if (!ImageList_GetIconSize(h, &cx, &cy) || i < -1 || i >= ImageList_GetImageCount(h)) return -1;
    // The icon drawn at the list's size: its mask over white, its image over black.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = cx;
    // A negative height makes the bitmap top-down, so px[k] runs in the same row order as the
    // list's pixels.
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC dc = CreateCompatibleDC(NULL);
    if (!bm || !dc) {
        if (bm) DeleteObject(bm);
        if (dc) DeleteDC(dc);
        return -1;
    }
    HGDIOBJ old = SelectObject(dc, bm);
    UINT32* px = (UINT32*)bits;
    size_t n = (size_t)cx * (size_t)cy;
    std::vector<BYTE> clear(n);
    std::vector<UINT32> image(n);
    // Pixels still white after the mask is drawn are the transparent ones.
    for (size_t k = 0; k < n; k++) px[k] = 0xFFFFFF;
    BOOL drawn = DrawIconEx(dc, 0, 0, icon, cx, cy, 0, NULL, DI_MASK);
    for (size_t k = 0; k < n; k++) clear[k] = (px[k] & 0xFFFFFF) == 0xFFFFFF;
    // Both passes share one bitmap, so the mask's result must be saved and wiped before the image
    // is drawn.
    for (size_t k = 0; k < n; k++) px[k] = 0;
    drawn = drawn && DrawIconEx(dc, 0, 0, icon, cx, cy, 0, NULL, DI_IMAGE);
    for (size_t k = 0; k < n; k++) image[k] = px[k] & 0xFFFFFF;
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
    if (!drawn) return -1;
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    // Looked up again because the lock was not held while the icon was drawn.
    HIMAGELIST l = Find(h);
    if (!l || (i < 0 && l->Count() >= kMaxImages)) return -1;
    int at = i < 0 ? l->Count() : i;
    if (i < 0) {
        l->pixels.resize(l->pixels.size() + n);
        l->clear.resize(l->clear.size() + n);
    }
    for (size_t k = 0; k < n; k++) {
        l->pixels[(size_t)at * n + k] = image[k];
        l->clear[(size_t)at * n + k] = (l->flags & ILC_MASK) && clear[k];
    }
    return at;
}

PLAT_EXPORT BOOL WINAPI ImageList_Remove(HIMAGELIST h, int i)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    HIMAGELIST l = Find(h);
    if (!l || i < -1 || i >= l->Count()) return FALSE;
    if (i < 0) {
        l->pixels.clear();
        l->clear.clear();
        return TRUE;
    }
    size_t n = (size_t)l->cx * (size_t)l->cy;
    // Later images move down by one index. With n = 256, removing image 1 cuts words 256 to 511
    // from both arrays.
    l->pixels.erase(l->pixels.begin() + (ptrdiff_t)(i * n), l->pixels.begin() + (ptrdiff_t)((i + 1) * n));
    l->clear.erase(l->clear.begin() + (ptrdiff_t)(i * n), l->clear.begin() + (ptrdiff_t)((i + 1) * n));
    return TRUE;
}

PLAT_EXPORT COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST h, COLORREF bk)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    HIMAGELIST l = Find(h);
    // CLR_NONE also answers a bad handle, so it does not tell failure from a list without a
    // background.
    if (!l) return CLR_NONE;
    COLORREF old = l->bk;
    l->bk = bk;
    return old;
}

PLAT_EXPORT COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST h)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    HIMAGELIST l = Find(h);
    return l ? l->bk : CLR_NONE;
}

PLAT_EXPORT BOOL WINAPI ImageList_Draw(HIMAGELIST h, int i, HDC hdc, int x, int y, UINT style)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    HIMAGELIST l = Find(h);
    if (!l || i < 0 || i >= l->Count() || !GdiFindDc(hdc)) return FALSE;
    GdiLog("imagelist image %d at %d,%d %dx%d style 0x%X", i, x, y, l->cx, l->cy, style);
    GdiTarget t;
    // When no target is given nothing is plotted, but the call still succeeds.
    if (!GdiBegin(hdc, &t)) return TRUE;
    UINT32 highlight = GdiPixelOf(GdiSysColor(COLOR_HIGHLIGHT));
    bool background = !(style & ILD_TRANSPARENT) && l->bk != CLR_NONE && l->bk != CLR_DEFAULT;
    size_t base = (size_t)i * (size_t)l->cx * (size_t)l->cy;
    for (int py = 0; py < l->cy; py++)
        for (int px = 0; px < l->cx; px++) {
            size_t k = base + (size_t)py * (size_t)l->cx + (size_t)px;
            bool clear = l->clear[k] != 0;
            UINT32 c;
            // ILD_MASK comes first and overrides background and blending: white for transparent
            // pixels, black for opaque ones.
            if (style & ILD_MASK) c = clear ? 0xFFFFFF : 0;
            else if (clear && !background) continue;
            else if (clear) c = GdiPixelOf(l->bk);
            else c = l->pixels[k];
            // Only the image's own pixels are blended. ILD_BLEND50 wins when both bits are set,
            // taking 2 of 4 parts from the highlight colour against 1 for ILD_BLEND25.
            if (!(style & ILD_MASK) && !clear) {
                if (style & ILD_BLEND50) c = Blend(c, highlight, 2);
                else if (style & ILD_BLEND25) c = Blend(c, highlight, 1);
            }
            GdiPlot(t, x + px + t.ox, y + py + t.oy, c, R2_COPYPEN);
        }
    return TRUE;
}

void ComctlResetImageLists(void)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    // Deleting the records while walking the set is sound because it orders bare pointers and
    // never reads the records.
    for (HIMAGELIST l : Lists()) delete l;
    Lists().clear();
}
