// Bitmaps and the DIB calls: device-dependent bitmaps (monochrome or 32 bpp), 32-bpp DIB
// sections that share their bits with the caller, and the transfers between DIBs and bitmaps
// or devices (CreateDIBitmap, SetDIBits, GetDIBits, SetDIBitsToDevice, StretchDIBits). The
// Win32 calls carry no buffer sizes: the sizes a header implies are trusted, as on Windows;
// PlatGdiDibFromBytes checks a DIB against the bytes it really has.
#include "gdi_internal.h"
#include <algorithm>

namespace {
// The Win32 DIB calls give no sizes: a header is read as far as it says.
const size_t kUnbounded = (size_t)1 << 40;

// Returns a bitmap that has no handle yet; callers finish it and pass it to GdiAdd. The depth is
// only recorded in bitsPixel, as the surface holds 32 bits per pixel for every depth. On failure
// the last error is already set.
GdiBitmap* NewBitmap(LONG w, LONG h, bool mono, WORD bpp)
{
    GdiBitmap* b = new GdiBitmap;
    b->type = OBJ_BITMAP;
    b->bitsPixel = mono ? 1 : bpp;
    if (!GdiSurfaceAlloc(&b->surf, w, h)) {
        delete b;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    b->surf.mono = mono;
    return b;
}

bool DcIsMono(HDC hdc)
{
    GdiDc* dc = GdiFindDc(hdc);
    // Only a memory DC with a monochrome surface counts; an unknown DC or one of another kind is
    // treated as colour.
    if (!dc || dc->kind != GDI_DC_MEMORY) return false;
    GdiSurface* s = GdiDcSurface(dc);
    return s && s->mono;
}

// Gives the DC's palette as 0x00RRGGBB values for DecodeCall, or an empty list when the DC or its
// palette is not found.
std::vector<UINT32> DcPalette(HDC hdc)
{
    std::vector<UINT32> out;
    GdiDc* dc = GdiFindDc(hdc);
    GdiPalette* p = dc ? GdiAs<GdiPalette>(dc->st.palette, OBJ_PAL) : nullptr;
    if (p)
        for (const PALETTEENTRY& e : p->entries)
            out.push_back(((UINT32)e.peRed << 16) | ((UINT32)e.peGreen << 8) | e.peBlue);
    return out;
}

// Decodes a DIB given by the Win32 calls into a new surface of its size.
bool DecodeCall(HDC hdc, const BITMAPINFO* info, const void* bits, UINT usage, UINT start, UINT lines, GdiDibInfo* di,
                GdiSurface* out)
{
    std::vector<UINT32> pal = DcPalette(hdc);
    const char* why = nullptr;
    if (!info || !bits || !GdiDibParseInfo((const BYTE*)info, kUnbounded, usage, &pal, di, &why)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The surface has the full size of the DIB even when only some lines are supplied, so that
    // rows keep their place in the image.
    if (!GdiSurfaceAlloc(out, di->width, di->height)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // The sum is made in 64 bits and capped, since start + lines can wrap in 32: 16 + 0xFFFFFFFF
    // would become 15.
    UINT upTo = (UINT)std::min<UINT64>((UINT64)start + lines, 0xFFFFFFFFu);
    GdiDibDecode(*di, (const BYTE*)bits, GdiDibDataSize(*di, upTo), start, lines, out, &why);
    return true;
}

// White from an average of 128 per channel, that is a sum of 384: 0x808080 gives exactly 384 and
// turns white, 0x7F7F7F gives 381 and turns black, and pure green with 255 is black as well.
UINT32 ToMono(UINT32 p) { return (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) >= 384 ? 0xFFFFFF : 0; }
}

PLAT_EXPORT HBITMAP WINAPI CreateBitmap(int w, int h, UINT planes, UINT bpp, const VOID* bits)
{
    if (w < 0 || h < 0 || planes != 1 || !(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // A zero width or height gives a 1 by 1 bitmap of the requested depth instead of an error.
    if (w == 0 || h == 0) w = h = 1;
    GdiBitmap* b = NewBitmap(w, h, bpp == 1, (WORD)bpp);
    if (!b) return NULL;
    if (bits && (bpp == 1 || bpp == 32)) {
        // Rows of a device-dependent bitmap are word-aligned.
        size_t stride = ((size_t)w * bpp + 15) / 16 * 2;
        const BYTE* p = (const BYTE*)bits;
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) {
                // Rows run from the top down. At 1 bpp a width of 17 takes (17 + 15) / 16 * 2 = 4
                // bytes a row.
                const BYTE* row = p + (size_t)y * stride;
                UINT32 v;
                if (bpp == 1) v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
                else memcpy(&v, row + 4 * x, 4);
                // The top byte is dropped, so stored pixels have the form 0x00RRGGBB that
                // GdiPixelOf colours are compared with.
                b->surf.Row(y)[x] = v & 0xFFFFFF;
            }
    }
    return (HBITMAP)GdiAdd(b);
}

PLAT_EXPORT HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    if (!GdiFindDc(hdc) || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // An empty size gives a 1 by 1 monochrome bitmap, whatever the DC's format.
    if (cx == 0 || cy == 0) return CreateBitmap(1, 1, 1, 1, NULL);
    // The format follows the surface now selected in a memory DC, so a memory DC holding a
    // monochrome bitmap yields a monochrome one.
    GdiBitmap* b = NewBitmap(cx, cy, DcIsMono(hdc), 32);
    return b ? (HBITMAP)GdiAdd(b) : NULL;
}

PLAT_EXPORT HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, VOID** bits, HANDLE section,
                                            DWORD offset)
{
    (void)hdc;
    (void)usage;
    // Cleared before the checks, so that a failed call leaves no stale pointer with the caller.
    if (bits) *bits = NULL;
    BITMAPINFOHEADER h;
    if (!bmi || section || offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    memcpy(&h, bmi, sizeof h);
    // With 32 bpp a row is exactly width * 4 bytes without padding, which the stride below relies
    // on. Larger headers pass, but only their BITMAPINFOHEADER part is read.
    if (h.biSize < sizeof h || h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1 || h.biWidth <= 0 ||
        h.biHeight == 0 || h.biHeight < -0x8000 || h.biHeight > 0x8000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    GdiBitmap* b = NewBitmap(h.biWidth, rows, false, 32);
    if (!b) return NULL;
    b->dibSection = true;
    // The header is kept with its signed height, so the orientation the caller asked for is not
    // lost.
    b->dib = h;
    if (h.biHeight > 0) {
        // Bottom-up: the first row in memory is the bottom one.
        b->surf.base = (BYTE*)b->surf.own.data() + (ptrdiff_t)(rows - 1) * h.biWidth * 4;
        // A negative stride keeps row 0 the top row for the drawing code. With 3 rows of 10
        // pixels, base is 80 bytes into the memory and the stride is -40.
        b->surf.stride = -h.biWidth * 4;
    }
    // The caller gets the start of the memory, not surf.base, which for a bottom-up section points
    // at the last row. Both share the same storage, so own must not be reallocated while the
    // bitmap lives.
    if (bits) *bits = b->surf.own.data();
    return (HBITMAP)GdiAdd(b);
}

// Decodes the DIB into a temporary surface, then copies the requested scan lines into the bitmap
// without scaling, converting them if the bitmap is monochrome.
PLAT_EXPORT int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, const VOID* bits, const BITMAPINFO* bmi,
                                 UINT usage)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiBitmap* b = GdiAs<GdiBitmap>(hbm, OBJ_BITMAP);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    GdiDibInfo di;
    GdiSurface tmp;
    if (!DecodeCall(hdc, bmi, bits, usage, start, lines, &di, &tmp)) return 0;
    // Rows line up at the top for a top-down DIB and at the bottom for a bottom-up one.
    LONG shift = di.topDown ? 0 : b->surf.height - di.height;
    // The subtraction is guarded because it is unsigned: a start at or beyond the DIB's height
    // gives 0 lines.
    UINT done = std::min<UINT>(lines, start < (UINT)di.height ? (UINT)di.height - start : 0);
    for (UINT r = 0; r < done; r++) {
        LONG row = (LONG)(start + r);
        LONG ty = di.topDown ? row : di.height - 1 - row;
        LONG by = ty + shift;
        // Rows of a taller DIB that miss the bitmap are skipped but still counted in the result,
        // which is a number of scan lines processed.
        if (by < 0 || by >= b->surf.height) continue;
        for (LONG x = 0; x < std::min(di.width, b->surf.width); x++) {
            UINT32 v = tmp.Get(x, ty);
            b->surf.Row(by)[x] = b->surf.mono ? ToMono(v) : v;
        }
    }
    GdiLog("setdibits %ux%u lines %u", (unsigned)di.width, (unsigned)di.height, done);
    return (int)done;
}

PLAT_EXPORT HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* h, DWORD init, const VOID* bits,
                                          const BITMAPINFO* bmi, UINT usage)
{
    if (!h || h->biWidth <= 0 || h->biHeight == 0 || h->biWidth > 0x8000 || h->biHeight > 0x8000 || h->biHeight < -0x8000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    LONG rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    // The size comes from h alone, while bmi describes only the initial bits; SetDIBits fits one
    // to the other.
    GdiBitmap* b = NewBitmap(h->biWidth, rows, DcIsMono(hdc), 32);
    if (!b) return NULL;
    // The bitmap needs its handle before SetDIBits can find it, so a failure from here on goes
    // through DeleteObject.
    HBITMAP hb = (HBITMAP)GdiAdd(b);
    if ((init & CBM_INIT) && !SetDIBits(hdc, hb, 0, (UINT)rows, bits, bmi, usage)) {
        DeleteObject(hb);
        // Set after DeleteObject, so this is the error the caller sees, in place of the one
        // SetDIBits left.
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return hb;
}

PLAT_EXPORT int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT usage)
{
    (void)hdc;
    (void)usage;
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiBitmap* b = GdiAs<GdiBitmap>(hbm, OBJ_BITMAP);
    if (!b || !bmi || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    LONG w = b->surf.width, rows = b->surf.height;
    // Without a buffer the call is a query that returns the number of rows. The header is filled
    // in only if biBitCount is 0; for a monochrome bitmap 10 wide and 5 high, biSizeImage becomes
    // 4 * 5 = 20.
    if (!bits) {
        // The caller asks for the bitmap's format.
        if (h.biBitCount == 0) {
            h.biWidth = w;
            h.biHeight = rows;
            h.biPlanes = 1;
            h.biBitCount = b->surf.mono ? 1 : 32;
            h.biCompression = BI_RGB;
            h.biSizeImage = (DWORD)(((w * h.biBitCount + 31) / 32 * 4) * rows);
            h.biClrUsed = 0;
        }
        return rows;
    }
    WORD bpp = h.biBitCount;
    if (!(bpp == 1 || bpp == 24 || bpp == 32) || h.biCompression != BI_RGB) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Only the sign of biHeight matters here; width and height come from the bitmap, so the buffer
    // must hold the requested rows at the bitmap's own width.
    bool topDown = h.biHeight < 0;
    // Rows are padded to 4 bytes: 5 pixels at 24 bpp use 15 bytes of a 16-byte row.
    size_t stride = ((size_t)w * bpp + 31) / 32 * 4;
    if (bpp == 1) {
        // Entry 0 is black and entry 1 white, matching the bits set below. The caller's header
        // must be followed by room for both entries.
        RGBQUAD bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        memcpy(bmi->bmiColors, bw, sizeof bw);
    }
    UINT done = 0;
    for (UINT r = 0; r < lines && start + r < (UINT)rows; r++, done++) {
        LONG row = (LONG)(start + r);
        // Output is packed from the start of the buffer, not at the line's place in the image.
        // From a bitmap of 4 rows read bottom-up, start = 1 puts row 2 into the first output row.
        LONG y = topDown ? row : rows - 1 - row;
        BYTE* out = (BYTE*)bits + (size_t)r * stride;
        // The 1 bpp case only sets bits, so the row must start at zero; this also clears the
        // padding.
        memset(out, 0, stride);
        for (LONG x = 0; x < w; x++) {
            UINT32 v = b->surf.Get(x, y);
            if (bpp == 1) {
                if (ToMono(v)) out[x / 8] |= (BYTE)(0x80 >> (x % 8));
            } else if (bpp == 24) {
                // DIB byte order is blue, green, red, the low byte of the pixel first.
                out[3 * x] = (BYTE)v;
                out[3 * x + 1] = (BYTE)(v >> 8);
                out[3 * x + 2] = (BYTE)(v >> 16);
            } else {
                memcpy(out + 4 * x, &v, 4);
            }
        }
    }
    return (int)done;
}

// Copies the pixels as 32-bit values for every depth, top row first, since Row hides the memory
// order of a bottom-up section. A null buffer asks for the size in bytes.
PLAT_EXPORT LONG WINAPI GetBitmapBits(HBITMAP hbm, LONG cb, LPVOID bits)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiBitmap* b = GdiAs<GdiBitmap>(hbm, OBJ_BITMAP);
    if (!b || cb < 0) return 0;
    LONG n = std::min<LONG>(cb, b->surf.width * b->surf.height * 4);
    if (!bits) return b->surf.width * b->surf.height * 4;
    LONG done = 0;
    for (LONG y = 0; y < b->surf.height && done < n; y++) {
        // The last row may be partial: with rows of 40 bytes and a cb of 100 the copies are 40, 40
        // and 20.
        LONG k = std::min<LONG>(n - done, b->surf.width * 4);
        memcpy((BYTE*)bits + done, b->surf.Row(y), (size_t)k);
        done += k;
    }
    return done;
}

PLAT_EXPORT int WINAPI SetDIBitsToDevice(HDC hdc, int xd, int yd, DWORD w, DWORD h, int xs, int ys, UINT start, UINT lines,
                                         const VOID* bits, const BITMAPINFO* bmi, UINT usage)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    if (!GdiFindDc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    GdiDibInfo di;
    GdiSurface tmp;
    // The size limit is tested before any decoding work, and a failed decode has already set the
    // last error.
    if (w > 0x8000 || h > 0x8000 || !DecodeCall(hdc, bmi, bits, usage, start, lines, &di, &tmp)) return 0;
    GdiLog("blt rop 0x%06X at %d,%d %ux%u dib %ldx%ld", (unsigned)(SRCCOPY & 0xFFFFFF), xd, yd, (unsigned)w, (unsigned)h,
           (long)di.width, (long)di.height);
    // The source's y counts from the bottom of a bottom-up DIB.
    LONG top = di.topDown ? ys : di.height - ys - (LONG)h;
    GdiTarget t;
    // For a bottom-up DIB 100 high, ys = 10 and h = 20 give top = 70. If GdiBegin finds nothing to
    // draw on, the call still reports its lines.
    if (GdiBegin(hdc, &t)) GdiStretchSurface(t, xd, yd, (LONG)w, (LONG)h, &tmp, xs, top, (LONG)w, (LONG)h, 0, SRCCOPY);
    // Counts scan lines supplied, capped at the DIB's height, regardless of clipping or of how
    // many rows were drawn.
    return (int)std::min<UINT>(lines, (UINT)di.height);
}

PLAT_EXPORT int WINAPI StretchDIBits(HDC hdc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                                     const VOID* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    if (!GdiFindDc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    GdiDibInfo di;
    GdiSurface tmp;
    // Negative destination sizes are allowed, as they mirror the image, so the limit is on the
    // absolute value. There is no partial form: the huge line count means the whole DIB.
    if (std::abs(wd) > 0x8000 || std::abs(hd) > 0x8000 || !DecodeCall(hdc, bmi, bits, usage, 0, 0x7FFFFFFF, &di, &tmp))
        return 0;
    GdiLog("blt rop 0x%06X at %d,%d %dx%d dib %ldx%ld", (unsigned)(rop & 0xFFFFFF), xd, yd, wd, hd, (long)di.width,
           (long)di.height);
    LONG top = di.topDown ? ys : di.height - ys - hs;
    GdiTarget t;
    if (GdiBegin(hdc, &t)) GdiStretchSurface(t, xd, yd, wd, hd, &tmp, xs, top, ws, hs, 0, rop);
    // The result is the height of the DIB, not of the source rectangle or the area drawn.
    return (int)di.height;
}

// Unlike the Win32 calls above, this passes the real byte count on to the parser. The caller owns
// the returned handle and may give a buffer for the reason of a failure.
PLAT_EXPORT HBITMAP PlatGdiDibFromBytes(const BYTE* bytes, SIZE_T size, char* reason, DWORD reasonSize)
{
    const char* why = "";
    GdiBitmap* b = GdiBitmapFromDib(bytes, size, &why);
    if (!b) {
        // The text is cut to fit reasonSize and stays terminated; a null why falls back to a
        // general message.
        if (reason && reasonSize) snprintf(reason, reasonSize, "%s", why ? why : "the bitmap is damaged");
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    if (reason && reasonSize) reason[0] = 0;
    return (HBITMAP)GdiAdd(b);
}

PLAT_EXPORT BOOL PlatGdiGetBitmapPixels(HBITMAP hbm, UINT32* pixels, SIZE_T count, LONG* width, LONG* height)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiBitmap* b = GdiAs<GdiBitmap>(hbm, OBJ_BITMAP);
    if (!b) return FALSE;
    // The size is written before the buffer is checked, so a call with null pixels returns FALSE
    // yet still tells the caller how much to allocate.
    if (width) *width = b->surf.width;
    if (height) *height = b->surf.height;
    // count is in pixels, not bytes.
    if (!pixels || count < (SIZE_T)b->surf.width * (SIZE_T)b->surf.height) return FALSE;
    // Copying row by row packs the pixels top row first, whichever way the surface's stride runs.
    for (LONG y = 0; y < b->surf.height; y++)
        memcpy(pixels + (size_t)y * b->surf.width, b->surf.Row(y), (size_t)b->surf.width * 4);
    return TRUE;
}
