// The image transfer engine: a source bitmap, its rectangle or point, a target rectangle, a
// colour translation and perhaps a mask become image records (32). The printer scales an image
// from its source size to the target itself, so the source rows go out as they are whenever
// format, size and orientation allow; otherwise the engine draws the needed part into a
// temporary bitmap first (another format, a part of the bitmap, a mirrored target, a mask, or
// a reduction). Palettes and every reservation are zero-filled, so no stale memory reaches
// the printer.
#include "gr_draw.h"
#include <string.h>
#include "cmd_encoders.h"
#include "gr_brush.h"
#include "stream_records.h"

// Declared ahead of its code, which comes after its first use.
static BOOL BltWriteImageRows(PDEV* device, LONG dstLeft, LONG dstTop, LONG dstWidth, LONG dstHeight, LONG srcX, LONG srcY,
                              LONG srcWidth, LONG rows, DWORD flags, const BYTE* bits, const BYTE* palette, BOOL bottomUp);

#define BLT_WHITE 0xFFFFFFu

namespace {

struct ImageFormat {
    DWORD code;     // image format of the record
    ULONG temp;     // format of a temporary bitmap
    ULONG entries;  // palette entries (0: none)
    bool convert;   // always through a temporary bitmap
};

ImageFormat FormatOf(ULONG bmf)
{
    switch (bmf) {
    case BMF_1BPP: return ImageFormat{CMD_IMAGE_FMT_1BPP, BMF_1BPP, 2, false};
    case BMF_4BPP: return ImageFormat{CMD_IMAGE_FMT_4BPP, BMF_4BPP, 16, false};
    case BMF_8BPP: return ImageFormat{CMD_IMAGE_FMT_8BPP, BMF_8BPP, 256, false};
    case BMF_24BPP: return ImageFormat{CMD_IMAGE_FMT_24BPP, BMF_24BPP, 0, false};
    default: return ImageFormat{CMD_IMAGE_FMT_24BPP, BMF_24BPP, 0, true};
    }
}

LONG Abs(LONG v) { return v < 0 ? -v : v; }

// A temporary bitmap is not zero-filled, but its rows go to the printer whole: the bytes behind
// each row's pixels (and the unused bits of a partly used last byte) are cleared before the
// engine draws, so that no stale memory reaches the printer.
SURFOBJ* TempSurface(PDEV* device, HSURF* handle, LONG width, LONG height, ULONG format)
{
    SURFOBJ* so = BltCreateTempSurface(device, handle, width, height, format);
    if (!so) return NULL;
    ULONG bits = format == BMF_1BPP ? 1 : format == BMF_4BPP ? 4 : format == BMF_8BPP ? 8 : 24;
    SIZE_T used = ((SIZE_T)width * bits) / 8;
    SIZE_T stride = (SIZE_T)(so->lDelta < 0 ? -(INT64)so->lDelta : so->lDelta);
    if (used < stride)
        for (LONG y = 0; y < height; y++) memset((BYTE*)so->pvScan0 + (ptrdiff_t)y * so->lDelta + used, 0, stride - used);
    return so;
}

// The translation is the identity grey ramp of a 1-, 4- or 8-bit source.
bool GreyRamp(const ImageFormat& f, XLATEOBJ* x)
{
    if (!f.entries || !x || x->cEntries != f.entries || !x->pulXlate) return false;
    for (ULONG i = 0; i < f.entries; i++) {
        ULONG g = i * 255 / (f.entries - 1);
        if (x->pulXlate[i] != (g | g << 8 | g << 16)) return false;
    }
    return true;
}

// The record's palette: 3 bytes of each translation entry, the entries the translation lacks
// zero. NULL when none is due (24 bits, no translation, grey ramp); `failed` when it cannot be had.
BYTE* MakePalette(PDEV* device, const ImageFormat& f, XLATEOBJ* x, bool grey, bool* failed)
{
    *failed = false;
    if (!f.entries || !x || grey || !x->pulXlate) return NULL;
    BYTE* p = (BYTE*)PdevAlloc(device->allocList, f.entries * 3);
    if (!p) {
        *failed = true;
        return NULL;
    }
    memset(p, 0, f.entries * 3);
    ULONG n = x->cEntries < f.entries ? x->cEntries : f.entries;
    for (ULONG i = 0; i < n; i++) memcpy(p + 3 * i, &x->pulXlate[i], 3);
    return p;
}

void FreePalette(PDEV* device, BYTE* palette)
{
    if (palette) PdevFreeBlock(device->allocList, palette);
}

DWORD HostIcmFlag(XLATEOBJ* x) { return x && (x->flXlate & XO_HOST_ICM) ? CMD_IMAGE_FLAG_HOST_ICM : 0; }

// Every image goes to the normal writer first, then to the row writer.
BOOL SendImage(PDEV* device, LONG x0, LONG y0, LONG w, LONG h, LONG sx, LONG sy, LONG sw, LONG sh, DWORD flags,
               SURFOBJ* bits, const BYTE* palette)
{
    BOOL bottomUp = !(bits->fjBitmap & BMF_TOPDOWN);
    if (CmdPutImage(&device->writer, x0, y0, w, h, sx, sy, sw, sh, flags, (const BYTE*)bits->pvScan0, palette, bottomUp))
        return TRUE;
    BltWriteImageRows(device, x0, y0, w, h, sx, sy, sw, sh, flags, (const BYTE*)bits->pvScan0, palette, bottomUp);
    return TRUE;
}

// The mask of a masked transfer: drawn into a 1-bit bitmap (1 where the image is painted) and
// sent under ROP 0xEE; then ROP 0x88 for the image that follows. `stretch` scales the mask
// from `maskRect` of the mask; without it the mask is taken from the mask point.
BOOL SendMask(PDEV* device, SURFOBJ* mask, POINTL* maskPoint, LONG w, LONG h, const RECTL* target, LONG srcW, LONG srcH,
              ROP4 rop4)
{
    HSURF handle;
    SURFOBJ* temp = TempSurface(device, &handle, w, h, BMF_1BPP);
    if (!temp) return FALSE;
    RECTL box = {0, 0, w, h};
    BOOL ok = EngEraseSurface(temp, &box, BLT_WHITE);
    POINTL origin = maskPoint ? *maskPoint : POINTL{0, 0};
    ok = ok && EngBitBlt(temp, mask, NULL, NULL, NULL, &box, &origin, NULL, NULL, NULL,
                         (rop4 & 0xFFFF) == 0xAACC ? 0xCCCC : 0x6666);
    ok = ok && DrawSetRop(device, 0xEE);
    ok = ok && SendImage(device, target->left, target->top, target->right, target->bottom, 0, 0, srcW, srcH,
                         CMD_IMAGE_FMT_1BPP, temp, NULL);
    BltDeleteTempSurface(handle, temp);
    return ok && DrawSetRop(device, 0x88);
}

bool IsMasked(SURFOBJ* mask, ROP4 rop4)
{
    ROP4 r = rop4 & 0xFFFF;
    return mask && (r == 0xAACC || r == 0xCCAA);
}

}  // namespace

// A 24-bit source's rows copied straight into one image record; NULL when it does not apply
// or no room.
static BYTE* BltCopyRgbDirect(PDEV* device, SURFOBJ* source, const POINTL* sourcePoint, const RECTL* target)
{
    if (!source || source->iBitmapFormat != BMF_24BPP || !sourcePoint || !target || !source->pvScan0) return NULL;
    LONG x0 = target->left < target->right ? target->left : target->right;
    LONG y0 = target->top < target->bottom ? target->top : target->bottom;
    LONG w = Abs(target->right - target->left), h = Abs(target->bottom - target->top);
    LONG sx = sourcePoint->x, sy = sourcePoint->y;
    if (w <= 0 || h <= 0 || sx < 0 || sy < 0 || (INT64)sx + w > source->sizlBitmap.cx ||
        (INT64)sy + h > source->sizlBitmap.cy)
        return NULL;
    UINT64 rowBytes = ((UINT64)w * 3 + 3) & ~3ull;
    UINT64 total = CMD_IMAGE_HEADER_BYTES + rowBytes * (UINT64)h;
    if (total > 0x7FFFFFF0ull) return NULL;
    BYTE* rec = CmdBufReserve(&device->writer, (DWORD)total);
    if (!rec) return NULL;
    memset(rec, 0, (size_t)total);
    rec[0] = CMD_OP_IMAGE;
    rec[CMD_IMAGE_OFS_FORMAT] = CMD_IMAGE_FMT_24BPP | CMD_IMAGE_NO_PALETTE;
    if (device->rasterMode) rec[CMD_IMAGE_OFS_FLAGS_MID] |= CMD_IMAGE_RASTER_MARK;
    StreamPutU32(rec, CMD_OFS_SIZE, (UINT32)total);
    RECTL dst = {x0, y0, x0 + w, y0 + h};
    StreamPutRect(rec, CMD_OFS_RECT, &dst);
    StreamPutU32(rec, CMD_IMAGE_OFS_SRC_WIDTH, (UINT32)w);
    StreamPutU32(rec, CMD_IMAGE_OFS_ROWS, (UINT32)h);
    StreamPutU32(rec, CMD_IMAGE_OFS_DST_LEFT, (UINT32)x0);
    StreamPutU32(rec, CMD_IMAGE_OFS_DST_TOP, (UINT32)y0);
    StreamPutU32(rec, CMD_IMAGE_OFS_DST_WIDTH, (UINT32)w);
    StreamPutU32(rec, CMD_IMAGE_OFS_DST_HEIGHT, (UINT32)h);
    BYTE* out = rec + CMD_IMAGE_HEADER_BYTES;
    for (LONG r = 0; r < h; r++, out += rowBytes) {
        const BYTE* row = (const BYTE*)source->pvScan0 + (ptrdiff_t)(sy + r) * source->lDelta;
        memcpy(out, row + (size_t)sx * 3, (size_t)w * 3);
    }
    return rec;
}

// The row-by-row image writer for when an image cannot be written as one record. 1 / 0.
static BOOL BltWriteImageRows(PDEV* device, LONG dstLeft, LONG dstTop, LONG dstWidth, LONG dstHeight, LONG srcX, LONG srcY,
                              LONG srcWidth, LONG rows, DWORD flags, const BYTE* bits, const BYTE* palette, BOOL bottomUp)
{
    // The plain writer reserves the record in one piece; the normal writer already tried in
    // chunks. What remains is the one-piece form without the grey conversion.
    return CmdPutImagePlain(&device->writer, dstLeft, dstTop, dstWidth, dstHeight, srcX, srcY, srcWidth, rows, flags, bits,
                            palette, bottomUp) != NULL;
}

BOOL BltStretchImage(PDEV* device, XLATEOBJ* xlate, SURFOBJ* source, COLORADJUSTMENT* ca, POINTL* htOrigin,
                     const RECTL* target, const RECTL* sourceRect, SURFOBJ* mask, POINTL* maskPoint, ROP4 rop4)
{
    if (!source || !target || !sourceRect || !source->pvScan0) return FALSE;
    // The source rectangle limited to the bitmap.
    RECTL s = *sourceRect;
    LONG nx = source->sizlBitmap.cx, ny = source->sizlBitmap.cy;
    if (s.left > s.right) {
        LONG t = s.left;
        s.left = s.right;
        s.right = t;
    }
    if (s.top > s.bottom) {
        LONG t = s.top;
        s.top = s.bottom;
        s.bottom = t;
    }
    if (nx) {
        if (s.right > nx) s.right = nx;
        if (s.left < 0) s.left = 0;
    }
    if (ny) {
        if (s.bottom > ny) s.bottom = ny;
        if (s.top < 0) s.top = 0;
    }
    LONG x0 = target->left < target->right ? target->left : target->right;
    LONG y0 = target->top < target->bottom ? target->top : target->bottom;
    LONG W = target->right - target->left, H = target->bottom - target->top;
    LONG sx = s.left, sy = s.top, sW = s.right - s.left, sH = s.bottom - s.top;
    if (W == 0 || H == 0 || sW <= 0 || sH <= 0) return FALSE;
    ImageFormat f = FormatOf(source->iBitmapFormat);
    bool temp = f.convert || sW != nx || sH != ny || W < 0 || H < 0;
    bool grey = GreyRamp(f, xlate);
    bool deep = source->iBitmapFormat == BMF_24BPP || source->iBitmapFormat == BMF_32BPP;
    bool deepOrByte = deep || source->iBitmapFormat == BMF_8BPP;
    if (device->directImageOk && device->lastRop == 0xCC && deep && (Abs(W) < sW || Abs(H) < sH)) {
        temp = true;
        sW = Abs(W);
        sH = Abs(H);
    }
    bool masked = IsMasked(mask, rop4);
    if (masked) {
        temp = true;
        RECTL at = {x0, y0, Abs(W), Abs(H)};
        if (!SendMask(device, mask, maskPoint, sW, sH, &at, sW, sH, rop4)) return FALSE;
    }
    DWORD flags = f.code | HostIcmFlag(xlate);
    HSURF handle = NULL;
    SURFOBJ* bits = source;
    LONG imgX = sx, imgY = sy;
    if (temp) {
        LONG tw = sW, th = sH;
        RECTL box = {0, 0, tw, th};
        if (W < 0) {
            box.left = tw;
            box.right = 0;
        }
        if (H < 0) {
            box.top = th;
            box.bottom = 0;
        }
        XLATEOBJ* pass = f.temp != source->iBitmapFormat ? xlate : NULL;
        SURFOBJ* t = TempSurface(device, &handle, tw, th, f.temp);
        if (!t && deepOrByte) {
            // No room for a bitmap: the source's own rows (of the limited rectangle, so that no
            // row is read outside the bitmap) go out one by one; a mask is not applied.
            return BltStretchDirect(device, source, &s, target, xlate, ca, htOrigin, grey);
        }
        if (!t) {
            // No room for the whole image: shrink it by 2 to 5 until a bitmap can be had.
            for (LONG d = 2; d <= 5 && !t; d++) {
                tw = sW / d;
                th = sH / d;
                if (tw == 0 || th == 0) return FALSE;
                t = TempSurface(device, &handle, tw, th, f.temp);
                if (t) {
                    box = RECTL{W < 0 ? tw : 0, H < 0 ? th : 0, W < 0 ? 0 : tw, H < 0 ? 0 : th};
                    flags |= CMD_IMAGE_FLAG_REDUCED;
                }
            }
            if (!t) return FALSE;
            masked = false;
        }
        BOOL drawn;
        if (masked) {
            RECTL whole = {0, 0, tw, th};
            drawn = EngEraseSurface(t, &whole, BLT_WHITE) && EngStretchBltROP(t, source, mask, NULL, pass, ca, htOrigin,
                                                                              &box, &s, maskPoint, COLORONCOLOR, NULL, rop4);
        } else {
            drawn = EngStretchBlt(t, source, NULL, NULL, pass, ca, htOrigin, &box, &s, NULL, COLORONCOLOR);
        }
        if (!drawn) {
            BltDeleteTempSurface(handle, t);
            return FALSE;
        }
        bits = t;
        sW = tw;
        sH = th;
        imgX = imgY = 0;
    }
    bool failed;
    BYTE* palette = MakePalette(device, f, xlate, grey, &failed);
    if (failed) {
        if (handle) BltDeleteTempSurface(handle, bits);
        return FALSE;
    }
    BOOL ok = SendImage(device, x0, y0, Abs(W), Abs(H), imgX, imgY, sW, sH, flags, bits, palette);
    FreePalette(device, palette);
    if (handle) BltDeleteTempSurface(handle, bits);
    return ok;
}

BOOL BltBlitImage(PDEV* device, XLATEOBJ* xlate, SURFOBJ* source, const RECTL* target, const POINTL* sourcePoint,
                  SURFOBJ* mask, POINTL* maskPoint, ROP4 rop4)
{
    if (!source || !sourcePoint || !target || !source->pvScan0) return FALSE;
    LONG x0 = target->left, y0 = target->top;
    LONG W = target->right - target->left, H = target->bottom - target->top;
    if (W <= 0 || H <= 0) return FALSE;
    ImageFormat f = FormatOf(source->iBitmapFormat);
    DWORD flags = f.code | CMD_IMAGE_FLAG_BITBLT | HostIcmFlag(xlate);
    bool masked = IsMasked(mask, rop4);
    bool temp = W != source->sizlBitmap.cx || H != source->sizlBitmap.cy || f.convert || masked || sourcePoint->x != 0 ||
                sourcePoint->y != 0;
    bool grey = GreyRamp(f, xlate);
    HSURF handle = NULL;
    SURFOBJ* bits = source;
    if (temp) {
        if (masked) {
            RECTL at = {x0, y0, W, H};
            if (!SendMask(device, mask, maskPoint, W, H, &at, W, H, rop4)) return FALSE;
        }
        SURFOBJ* t = TempSurface(device, &handle, W, H, f.temp);
        if (!t) return FALSE;
        RECTL box = {0, 0, W, H};
        POINTL sp = *sourcePoint;
        XLATEOBJ* pass = f.temp != source->iBitmapFormat ? xlate : NULL;
        BOOL drawn;
        if (masked)
            drawn = EngEraseSurface(t, &box, BLT_WHITE) &&
                    EngBitBlt(t, source, mask, NULL, pass, &box, &sp, maskPoint, NULL, NULL, rop4);
        else drawn = EngBitBlt(t, source, NULL, NULL, pass, &box, &sp, NULL, NULL, NULL, 0xCCCC);
        if (!drawn) {
            BltDeleteTempSurface(handle, t);
            return FALSE;
        }
        bits = t;
    }
    bool failed;
    BYTE* palette = MakePalette(device, f, xlate, grey, &failed);
    if (failed) {
        if (handle) BltDeleteTempSurface(handle, bits);
        return FALSE;
    }
    BOOL ok = SendImage(device, x0, y0, W, H, 0, 0, W, H, flags, bits, palette);
    FreePalette(device, palette);
    if (handle) BltDeleteTempSurface(handle, bits);
    return ok;
}

BOOL BltCopyImage(PDEV* device, XLATEOBJ* xlate, SURFOBJ* source, const POINTL* sourcePoint, const RECTL* target)
{
    if (!source || !sourcePoint || !target || !source->pvScan0) return FALSE;
    LONG x0 = target->left < target->right ? target->left : target->right;
    LONG y0 = target->top < target->bottom ? target->top : target->bottom;
    LONG W = Abs(target->right - target->left), H = Abs(target->bottom - target->top);
    LONG cx = Abs(source->sizlBitmap.cx), cy = Abs(source->sizlBitmap.cy);
    LONG sx = sourcePoint->x, sy = sourcePoint->y;
    if (W == 0 || H == 0 || sx < 0 || sy < 0) return FALSE;
    ImageFormat f = FormatOf(source->iBitmapFormat);
    bool temp = f.convert;
    if (W != cx || H != cy) {
        if (source->iBitmapFormat == BMF_24BPP && cx > 0 && cy > 0 && BltCopyRgbDirect(device, source, sourcePoint, target))
            return TRUE;
        temp = true;
    }
    if (!temp && (sx != 0 || sy != 0)) temp = true;
    bool grey = GreyRamp(f, xlate);
    HSURF handle = NULL;
    SURFOBJ* bits = source;
    if (temp) {
        if (W > cx - sx) W = cx - sx;
        if (H > cy - sy) H = cy - sy;
        if (W <= 0 || H <= 0) return FALSE;
        SURFOBJ* t = TempSurface(device, &handle, W, H, f.temp);
        if (!t) return FALSE;
        RECTL box = {0, 0, W, H};
        POINTL sp = *sourcePoint;
        if (!EngCopyBits(t, source, NULL, f.temp != source->iBitmapFormat ? xlate : NULL, &box, &sp)) {
            BltDeleteTempSurface(handle, t);
            return FALSE;
        }
        bits = t;
    }
    bool failed;
    BYTE* palette = MakePalette(device, f, xlate, grey, &failed);
    if (failed) {
        if (handle) BltDeleteTempSurface(handle, bits);
        return FALSE;
    }
    BOOL ok = SendImage(device, x0, y0, W, H, 0, 0, W, H, f.code | HostIcmFlag(xlate), bits, palette);
    FreePalette(device, palette);
    if (handle) BltDeleteTempSurface(handle, bits);
    return ok;
}

BOOL BltSendBand(PDEV* device, SURFOBJ* band, const POINTL* source, const RECTL* target)
{
    return BltCopyImage(device, NULL, band, source, target);
}
