// Device-independent bitmaps: the header and colour table of a BITMAPINFO and the pixel rows
// (uncompressed at 1 to 32 bpp, or run-length encoded at 4 and 8 bpp) decoded into 32-bpp
// surfaces. Every read is checked against the bytes given, so a damaged bitmap resource or a
// caller's short buffer fails with a reason instead of being read past.
#include "gdi_internal.h"
#include <algorithm>

namespace {
// Both sides are capped at 32768, and Parse tests the cap before it negates a height, so -biHeight
// can't overflow.
const LONG kMaxSide = 0x8000;

// Returns false in every case, so a caller can set the reason and leave in one statement. A null
// reason is allowed and the text is then dropped.
bool Fail(const char** reason, const char* why)
{
    if (reason) *reason = why;
    return false;
}

// Widens one masked channel to 0..255 with rounding. With mask 0x7C00 and v 0x4000 the shift is
// 10, m is 31 and x is 16, so the result is (16 * 255 + 15) / 31 = 132. A zero mask gives 0 and
// must return early, as __builtin_ctz is undefined for 0.
UINT32 FromMask(UINT32 v, DWORD mask)
{
    if (!mask) return 0;
    int shift = __builtin_ctz(mask);
    UINT32 m = mask >> shift;
    UINT32 x = (v & mask) >> shift;
    return m ? (x * 255 + m / 2) / m : 0;
}

// Drops pixels outside the DIB or the surface without an error, so the decoders needn't clip and
// dst may be smaller than the DIB. In a bottom-up DIB of height 10, stored row 0 lands on y 9.
void Put(GdiSurface* dst, const GdiDibInfo& info, LONG x, LONG row, UINT32 pixel)
{
    // `row` counts DIB rows as stored: from the bottom for a bottom-up DIB.
    if (x < 0 || x >= dst->width || row < 0 || row >= info.height) return;
    LONG y = info.topDown ? row : info.height - 1 - row;
    if (y >= dst->height) return;
    dst->Row(y)[x] = pixel;
}

UINT32 Index(const GdiDibInfo& info, UINT i)
{
    // An index past the colour table is black, as a short table leaves it.
    return i < info.colors.size() ? info.colors[i] : 0;
}

// Reads the data as byte pairs: a nonzero first byte is a run length, a zero first byte makes the
// second one an escape code. Pixels that no run covers keep what dst held before.
bool DecodeRle(const GdiDibInfo& info, const BYTE* p, size_t size, GdiSurface* dst, const char** reason)
{
    bool four = info.compression == BI_RLE4;
    size_t i = 0;
    LONG x = 0, row = 0;
    while (true) {
        // i never passes size, because each step forward is checked or clamped first. The unsigned
        // size - i therefore can't wrap, and new steps must keep to this.
        if (size - i < 2) return Fail(reason, "the run-length data ends without an end-of-bitmap code");
        BYTE n = p[i], c = p[i + 1];
        i += 2;
        if (n) {
            for (UINT k = 0; k < n; k++) {
                // A 4-bpp run alternates the two nibbles, high one first: n = 5 with c = 0x12
                // gives the indexes 1, 2, 1, 2, 1.
                UINT idx = four ? ((k & 1) ? (c & 0xF) : (c >> 4)) : c;
                Put(dst, info, x++, row, Index(info, idx));
            }
            continue;
        }
        if (c == 0) {
            x = 0;
            // Only this code and the delta move to another row. A run that is too long doesn't
            // wrap; Put drops its excess.
            row++;
        } else if (c == 1) {
            return true;
        } else if (c == 2) {
            if (size - i < 2) return Fail(reason, "a run-length delta code is cut short");
            // The offsets are unsigned bytes, so a delta can only move right and on to later
            // stored rows.
            x += p[i];
            row += p[i + 1];
            i += 2;
        } else {
            // Here c is at least 3 and counts pixels, not bytes. Absolute runs are padded to an
            // even length: at 4 bpp, c = 5 takes 3 bytes of pixels and 4 with padding.
            size_t bytes = four ? ((size_t)c + 1) / 2 : c;
            size_t padded = (bytes + 1) & ~(size_t)1;
            if (size - i < bytes) return Fail(reason, "an absolute run of the run-length data is cut short");
            for (UINT k = 0; k < c; k++) {
                BYTE b = p[i + (four ? k / 2 : k)];
                UINT idx = four ? ((k & 1) ? (b & 0xF) : (b >> 4)) : b;
                Put(dst, info, x++, row, Index(info, idx));
            }
            // The check above asks only for the pixel bytes, so a last run may lack its padding
            // byte; the clamp then stops i at size.
            i += std::min(padded, size - i);
        }
        if (row >= info.height) return true;  // past the last row: nothing more can show
    }
}
}

// Checks the header first, then walks `at` over the header, masks and colour table to find where
// the pixels start. On failure `out` may be partly filled and must not be used.
bool GdiDibParseInfo(const BYTE* data, size_t size, UINT usage, const std::vector<UINT32>* palette, GdiDibInfo* out,
                     const char** reason)
{
    BITMAPINFOHEADER h;
    if (!data || size < sizeof h) return Fail(reason, "the bitmap header is missing or short");
    memcpy(&h, data, sizeof h);
    // Longer headers are accepted, since they begin with the same 40 bytes. Having biSize within
    // size also keeps the later size - at from wrapping.
    if (h.biSize < sizeof h || h.biSize > size) return Fail(reason, "the bitmap header's size is wrong");
    if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight < -kMaxSide || h.biHeight > kMaxSide)
        return Fail(reason, "the bitmap's width or height is out of range");
    if (h.biPlanes != 1) return Fail(reason, "the bitmap has more than one plane");
    WORD bpp = h.biBitCount;
    bool depthOk = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    if (!depthOk) return Fail(reason, "the bitmap's depth is not 1, 4, 8, 16, 24 or 32 bits");
    DWORD comp = h.biCompression;
    bool compOk = comp == BI_RGB || (comp == BI_RLE4 && bpp == 4) || (comp == BI_RLE8 && bpp == 8) ||
                  (comp == BI_BITFIELDS && (bpp == 16 || bpp == 32));
    if (!compOk) return Fail(reason, "the bitmap's compression does not suit its depth");
    if ((comp == BI_RLE4 || comp == BI_RLE8) && h.biHeight < 0) return Fail(reason, "run-length bitmaps are bottom-up only");
    out->width = h.biWidth;
    out->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    out->topDown = h.biHeight < 0;
    out->bits = bpp;
    out->compression = comp;
    size_t at = h.biSize;
    if (comp == BI_BITFIELDS) {
        // The masks follow a plain header; a longer header holds them itself.
        if (h.biSize == sizeof h) {
            if (size - at < 12) return Fail(reason, "the bitmap's colour masks are cut short");
            memcpy(out->masks, data + at, 12);
            at += 12;
        } else if (h.biSize >= 52) {
            // These masks lie inside the longer header, which biSize already counts, so `at` stays
            // put.
            memcpy(out->masks, data + 40, 12);
        } else {
            return Fail(reason, "the bitmap's colour masks are missing");
        }
    } else if (bpp == 16) {
        out->masks[0] = 0x7C00;
        out->masks[1] = 0x03E0;
        out->masks[2] = 0x001F;
    } else if (bpp == 32) {
        out->masks[0] = 0xFF0000;
        out->masks[1] = 0xFF00;
        out->masks[2] = 0xFF;
    }
    // A zero biClrUsed means the full table for indexed depths, 256 entries at 8 bpp, and no table
    // above 8 bpp.
    UINT64 colours = h.biClrUsed ? h.biClrUsed : (bpp <= 8 ? (1u << bpp) : 0);
    if (bpp <= 8 && colours > (1u << bpp)) return Fail(reason, "the bitmap's colour table is larger than its depth allows");
    if (bpp > 8 && colours > 256) return Fail(reason, "the bitmap's colour table is too large");
    size_t entry = usage == DIB_PAL_COLORS ? 2 : 4;
    if (colours * entry > size - at) return Fail(reason, "the bitmap's colour table is cut short");
    out->colors.clear();
    // Above 8 bpp a table is only a hint: its entries aren't stored, but its size still counts
    // towards infoSize below.
    if (bpp <= 8) {
        for (UINT64 i = 0; i < colours; i++) {
            const BYTE* e = data + at + i * entry;
            if (usage == DIB_PAL_COLORS) {
                // With DIB_PAL_COLORS each entry is a 16-bit little-endian index into the caller's
                // palette. A missing palette or an index past its end gives black.
                WORD idx = (WORD)(e[0] | (e[1] << 8));
                out->colors.push_back(palette && idx < palette->size() ? (*palette)[idx] : 0);
            } else {
                // Entries are stored blue, green, red, so this builds 0x00RRGGBB, the layout the
                // direct-colour depths produce too.
                out->colors.push_back(((UINT32)e[2] << 16) | ((UINT32)e[1] << 8) | e[0]);
            }
        }
    }
    at += (size_t)colours * entry;
    out->infoSize = at;
    // Rows are padded to 4 bytes: width 10 at 24 bpp is 240 bits, and (240 + 31) / 32 * 4 gives 32
    // bytes. The sum is 64-bit because the largest 32-bpp image needs 4 GiB.
    UINT64 stride = ((UINT64)out->width * bpp + 31) / 32 * 4;
    out->imageSize = (comp == BI_RLE4 || comp == BI_RLE8) ? h.biSizeImage : (size_t)(stride * (UINT64)out->height);
    if ((comp == BI_RLE4 || comp == BI_RLE8) && h.biSizeImage == 0)
        return Fail(reason, "a run-length bitmap needs its image size");
    return true;
}

// Run-length data has no fixed row size, so `lines` is ignored for it and the size from the header
// is returned whole.
size_t GdiDibDataSize(const GdiDibInfo& info, UINT lines)
{
    if (info.compression == BI_RLE4 || info.compression == BI_RLE8) return info.imageSize;
    UINT64 stride = ((UINT64)info.width * info.bits + 31) / 32 * 4;
    return (size_t)(stride * std::min<UINT64>(lines, (UINT64)info.height));
}

// For uncompressed data `bits` points at scan line startScan, not at row 0 of the DIB. Run-length
// data is decoded from its start, whatever startScan and lines say.
bool GdiDibDecode(const GdiDibInfo& info, const BYTE* bits, size_t size, UINT startScan, UINT lines, GdiSurface* dst,
                  const char** reason)
{
    if (!bits) return Fail(reason, "the bitmap has no pixel data");
    if (info.compression == BI_RLE4 || info.compression == BI_RLE8)
        return DecodeRle(info, bits, std::min(size, info.imageSize), dst, reason);
    size_t stride = ((size_t)info.width * info.bits + 31) / 32 * 4;
    // Nothing to draw counts as success. The test also keeps the unsigned subtraction on the next
    // line from wrapping.
    if (startScan >= (UINT)info.height) return true;
    lines = std::min<UINT>(lines, (UINT)info.height - startScan);
    // This one check covers all the reads in the loops below, which index src without further
    // tests.
    if ((UINT64)stride * lines > size) return Fail(reason, "the bitmap's pixel data is cut short");
    for (UINT r = 0; r < lines; r++) {
        const BYTE* src = bits + (size_t)r * stride;
        LONG row = (LONG)(startScan + r);
        for (LONG x = 0; x < info.width; x++) {
            UINT32 px;
            switch (info.bits) {
            // The leftmost pixel is the top bit of its byte: x = 0 shifts by 7 and x = 7 by 0.
            case 1: px = Index(info, (src[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: px = Index(info, (src[x / 2] >> ((x & 1) ? 0 : 4)) & 0xF); break;
            case 8: px = Index(info, src[x]); break;
            case 16: {
                UINT32 v = src[2 * x] | (src[2 * x + 1] << 8);
                px = (FromMask(v, info.masks[0]) << 16) | (FromMask(v, info.masks[1]) << 8) | FromMask(v, info.masks[2]);
                break;
            }
            case 24: px = ((UINT32)src[3 * x + 2] << 16) | ((UINT32)src[3 * x + 1] << 8) | src[3 * x]; break;
            default: {
                UINT32 v;
                memcpy(&v, src + 4 * x, 4);
                px = (FromMask(v, info.masks[0]) << 16) | (FromMask(v, info.masks[1]) << 8) | FromMask(v, info.masks[2]);
                break;
            }
            }
            Put(dst, info, x, row, px);
        }
    }
    return true;
}

GdiBitmap* GdiBitmapFromDib(const BYTE* data, size_t size, const char** reason)
{
    GdiDibInfo info;
    if (!GdiDibParseInfo(data, size, DIB_RGB_COLORS, nullptr, &info, reason)) return nullptr;
    GdiBitmap* b = new GdiBitmap;
    b->type = OBJ_BITMAP;
    // Keeps the depth of the source, although the pixels are stored as 32-bit values.
    b->bitsPixel = info.bits;
    if (!GdiSurfaceAlloc(&b->surf, info.width, info.height)) {
        delete b;
        Fail(reason, "the bitmap is too large");
        return nullptr;
    }
    size_t need = GdiDibDataSize(info, (UINT)info.height);
    // Parse leaves infoSize no larger than size, so the subtraction can't wrap.
    if (need > size - info.infoSize) {
        delete b;
        Fail(reason, "the bitmap's pixel data is cut short");
        return nullptr;
    }
    if (!GdiDibDecode(info, data + info.infoSize, size - info.infoSize, 0, (UINT)info.height, &b->surf, reason)) {
        delete b;
        return nullptr;
    }
    // A black-and-white 1-bpp bitmap is a monochrome bitmap, as LoadBitmap makes it.
    b->surf.mono = info.bits == 1 && info.colors.size() == 2 && info.colors[0] == 0 && info.colors[1] == 0xFFFFFF;
    return b;
}
