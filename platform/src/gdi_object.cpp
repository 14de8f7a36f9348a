// GDI objects of the stand-in: bitmap objects made from bitmap resources (LoadBitmap), with
// DeleteObject, GetObject and GetObjectType. A handle is the object's address, known only while
// it is in the table of live objects, so a stale or foreign handle is refused, never followed.
#include "internal.h"
#include <mutex>
#include <set>
#include <vector>

namespace {
struct GdiBitmap {
    DWORD type;
    LONG width, height;
    WORD bitsPixel;
    LONG widthBytes;
    std::vector<BYTE> bits;
};

std::mutex g_gdiLock;
std::set<GdiBitmap*>& LiveObjects()
{
    static std::set<GdiBitmap*>* live = new std::set<GdiBitmap*>;
    return *live;
}

GdiBitmap* Lookup(HGDIOBJ h)
{
    auto& live = LiveObjects();
    auto it = live.find(static_cast<GdiBitmap*>(h));
    return it == live.end() ? NULL : *it;
}

// Checks a packed DIB and makes the object of it; NULL with the last error set.
GdiBitmap* BitmapFromDib(const BYTE* data, DWORD size)
{
    BITMAPINFOHEADER h;
    if (!data || size < sizeof h) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    memcpy(&h, data, sizeof h);
    bool depthOk = h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 16 ||
                   h.biBitCount == 24 || h.biBitCount == 32;
    if (h.biSize < sizeof h || h.biSize > size || h.biWidth <= 0 || h.biWidth > 0x10000 || h.biHeight == 0 ||
        h.biHeight < -0x10000 || h.biHeight > 0x10000 || h.biPlanes != 1 || !depthOk || h.biCompression != BI_RGB) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    UINT64 colours = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? (1u << h.biBitCount) : 0);
    if (h.biBitCount <= 8 && colours > (1u << h.biBitCount)) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    UINT64 stride = ((UINT64)h.biWidth * h.biBitCount + 31) / 32 * 4;
    UINT64 rows = h.biHeight < 0 ? (UINT64)(-(INT64)h.biHeight) : (UINT64)h.biHeight;
    UINT64 offset = h.biSize + colours * 4;
    if (offset > size || stride * rows > size - offset) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    GdiBitmap* b = new GdiBitmap;
    b->type = OBJ_BITMAP;
    b->width = h.biWidth;
    b->height = (LONG)rows;
    b->bitsPixel = h.biBitCount;
    // A device-dependent bitmap's lines are word-aligned.
    b->widthBytes = (LONG)(((UINT64)h.biWidth * h.biBitCount + 15) / 16 * 2);
    b->bits.assign(data + offset, data + offset + stride * rows);
    return b;
}
}

PLAT_EXPORT HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName)
{
    if (!lpBitmapName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (!hInstance) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return NULL;
    }
    HMODULE m = (HMODULE)hInstance;
    HRSRC r = FindResourceW(m, lpBitmapName, RT_BITMAP);
    if (!r) return NULL;
    const BYTE* data = (const BYTE*)LockResource(LoadResource(m, r));
    DWORD size = SizeofResource(m, r);
    GdiBitmap* b = BitmapFromDib(data, size);
    if (!b) return NULL;
    std::lock_guard<std::mutex> lock(g_gdiLock);
    LiveObjects().insert(b);
    SetLastError(ERROR_SUCCESS);
    return (HBITMAP)b;
}

PLAT_EXPORT HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName)
{
    if (!lpBitmapName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (IS_INTRESOURCE(lpBitmapName)) return LoadBitmapW(hInstance, (LPCWSTR)lpBitmapName);
    int n = MultiByteToWideChar(CP_ACP, 0, lpBitmapName, -1, NULL, 0);
    if (n <= 0) return NULL;
    std::u16string w((size_t)n, 0);
    MultiByteToWideChar(CP_ACP, 0, lpBitmapName, -1, &w[0], n);
    return LoadBitmapW(hInstance, w.c_str());
}

PLAT_EXPORT BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    GdiBitmap* b;
    {
        std::lock_guard<std::mutex> lock(g_gdiLock);
        b = Lookup(ho);
        if (!b) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        LiveObjects().erase(b);
    }
    delete b;
    return TRUE;
}

static int GetObjectImpl(HGDIOBJ h, int c, LPVOID pv)
{
    std::lock_guard<std::mutex> lock(g_gdiLock);
    GdiBitmap* b = Lookup(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!pv) return (int)sizeof(BITMAP);
    if (c < (int)sizeof(BITMAP)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    BITMAP bm;
    bm.bmType = 0;
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    bm.bmWidthBytes = b->widthBytes;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = b->bitsPixel;
    bm.bmBits = NULL;
    memcpy(pv, &bm, sizeof bm);
    return (int)sizeof bm;
}

PLAT_EXPORT int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv) { return GetObjectImpl(h, c, pv); }
PLAT_EXPORT int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv) { return GetObjectImpl(h, c, pv); }

PLAT_EXPORT DWORD WINAPI GetObjectType(HGDIOBJ h)
{
    std::lock_guard<std::mutex> lock(g_gdiLock);
    GdiBitmap* b = Lookup(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return b->type;
}
