// The stretch of last resort: when no temporary bitmap can be had for a 24-, 32- or 8-bit
// source, its rows are written into one image record (32) one row at a time, and the printer
// scales the image to the target. 24- and 8-bit rows are copied as they are; a 32-bit row is
// converted to 24 bits by the engine through a one-row bitmap, and a large 32-bit image (or
// one the page shrinks in both directions) is halved on the way.
//
// The record is reserved piece by piece (the header with its palette, then each row), each
// piece cleared before it is filled. When a row cannot be reserved once the header is in the
// chain, the chain is sent and the rest of the record follows straight to the output as one
// command block, so the stream never holds a cut record.
#include "gr_draw.h"
#include <string.h>
#include "cmd_encode_util.h"
#include "cmd_encoders.h"
#include "gr_brush.h"
#include "stream_records.h"

#define BLT_DIRECT_HALVE_BYTES 0xA00000u
#define BLT_DIRECT_PALETTE_MAX 256
#define BLT_DIRECT_PIECE 4096

namespace {

// Where the rows of the record go: into reservations of the chain, or (once one failed)
// straight to the output.
struct RowSink {
    PDEV* device;
    SIZE_T rowBytes;
    LONG rowsLeft;  // rows still to come, this one included
    bool direct;
    bool failed;
};

// Starts the direct form: the chain (ending with the record's beginning) goes out, then the
// outer header of a command block holding the rest of the record.
bool SinkGoDirect(RowSink* s)
{
    CommandWriter* w = &s->device->writer;
    if (s->device->stateFlags & PDEV_STATE_OUTPUT_FAILED) return false;
    if (!CmdBufFlush(w)) return false;
    s->direct = true;
    if (CmdBufDropsOutput(w)) return true;
    return OutWriteRecordHeader(w, STREAM_REC_COMMAND_BLOCK, (DWORD)((SIZE_T)s->rowsLeft * s->rowBytes)) != FALSE;
}

bool SinkWrite(RowSink* s, const BYTE* bytes, SIZE_T length)
{
    CommandWriter* w = &s->device->writer;
    if (CmdBufDropsOutput(w)) return true;
    return OutWriteBytes(w, bytes, (DWORD)length) != FALSE;
}

// One row: `count` pixels of `size` bytes, `step` bytes apart, from `src`; zeros up to the
// row's length. A packed row (size == step) is one copy.
bool SinkRow(RowSink* s, const BYTE* src, LONG count, UINT size, UINT step)
{
    if (s->failed) return false;
    SIZE_T used = (SIZE_T)count * size;
    if (!s->direct) {
        BYTE* out = CmdReserveCleared(&s->device->writer, s->rowBytes);
        if (out) {
            if (size == step) memcpy(out, src, used);
            else
                for (LONG i = 0; i < count; i++) memcpy(out + (SIZE_T)i * size, src + (SIZE_T)i * step, size);
            s->rowsLeft--;
            return true;
        }
        if (!SinkGoDirect(s)) return !(s->failed = true);
    }
    if (size == step) {
        if (!SinkWrite(s, src, used)) return !(s->failed = true);
    } else {
        BYTE piece[BLT_DIRECT_PIECE];
        UINT per = BLT_DIRECT_PIECE / size;
        for (LONG i = 0; i < count;) {
            UINT n = (UINT)(count - i) < per ? (UINT)(count - i) : per;
            for (UINT k = 0; k < n; k++) memcpy(piece + (SIZE_T)k * size, src + (SIZE_T)(i + k) * step, size);
            if (!SinkWrite(s, piece, (SIZE_T)n * size)) return !(s->failed = true);
            i += (LONG)n;
        }
    }
    static const BYTE zeros[4] = {0, 0, 0, 0};
    if (s->rowBytes > used && !SinkWrite(s, zeros, s->rowBytes - used)) return !(s->failed = true);
    s->rowsLeft--;
    return true;
}

}  // namespace

BOOL BltStretchDirect(PDEV* device, SURFOBJ* source, const RECTL* sourceRect, const RECTL* target, XLATEOBJ* xlate,
                      COLORADJUSTMENT* ca, POINTL* htOrigin, BOOL grey)
{
    if (!device || !source || !sourceRect || !target || !source->pvScan0) return FALSE;
    UINT srcBpp, imgBpp;
    switch (source->iBitmapFormat) {
    case BMF_24BPP: srcBpp = 3, imgBpp = 3; break;
    case BMF_8BPP: srcBpp = 1, imgBpp = 1; break;
    case BMF_32BPP: srcBpp = 4, imgBpp = 3; break;
    default: return FALSE;
    }
    LONG x0 = target->left < target->right ? target->left : target->right;
    LONG y0 = target->top < target->bottom ? target->top : target->bottom;
    INT64 W = (INT64)target->right - target->left, H = (INT64)target->bottom - target->top;
    if (W < 0) W = -W;
    if (H < 0) H = -H;
    LONG sx = sourceRect->left < sourceRect->right ? sourceRect->left : sourceRect->right;
    LONG sy = sourceRect->top < sourceRect->bottom ? sourceRect->top : sourceRect->bottom;
    INT64 sW = (INT64)sourceRect->right - sourceRect->left, sH = (INT64)sourceRect->bottom - sourceRect->top;
    if (sW < 0) sW = -sW;
    if (sH < 0) sH = -sH;
    // Every row read lies inside the bitmap.
    if (sW == 0 || sH == 0 || W > 0x7FFFFFFF || H > 0x7FFFFFFF || sx < 0 || sy < 0 || sx + sW > source->sizlBitmap.cx ||
        sy + sH > source->sizlBitmap.cy)
        return FALSE;
    bool palette = source->iBitmapFormat == BMF_8BPP && xlate && xlate->pulXlate && !grey;
    bool halve = false;
    LONG fullW = (LONG)sW;
    UINT step = 1;
    if (source->iBitmapFormat == BMF_32BPP && ((W < sW && H < sH) || (UINT64)sW * (UINT64)sH * 3 > BLT_DIRECT_HALVE_BYTES)) {
        halve = true;
        step = 2;
        sW /= 2;
        sH /= 2;
        if (sW == 0 || sH == 0) return FALSE;
    }
    SIZE_T rowBytes = (SIZE_T)((sW * imgBpp + 3) & ~3ll);
    SIZE_T headerBytes = StreamRoundUp4(CMD_IMAGE_HEADER_BYTES + (palette ? BLT_DIRECT_PALETTE_MAX * 3 : 0));
    UINT64 total = headerBytes + (UINT64)rowBytes * (UINT64)sH;
    if (total > 0xFFFFFFFCull) return FALSE;

    // The 32-bit source's row bitmap comes first: without it nothing is written.
    HSURF rowHandle = NULL;
    SURFOBJ* row = NULL;
    if (source->iBitmapFormat == BMF_32BPP) {
        row = BltCreateTempSurface(device, &rowHandle, fullW, 1, BMF_24BPP);
        if (!row) return FALSE;
    }
    BYTE* rec = CmdReserveCleared(&device->writer, headerBytes);
    if (!rec) {
        if (row) BltDeleteTempSurface(rowHandle, row);
        return FALSE;
    }
    rec[0] = CMD_OP_IMAGE;
    if (halve) rec[CMD_IMAGE_OFS_FLAGS_HIGH] = (BYTE)(CMD_IMAGE_FLAG_REDUCED >> 16);
    rec[CMD_IMAGE_OFS_FORMAT] = source->iBitmapFormat == BMF_8BPP
                                    ? (BYTE)(CMD_IMAGE_FMT_8BPP | (palette ? 0 : CMD_IMAGE_NO_PALETTE))
                                    : (BYTE)(CMD_IMAGE_FMT_24BPP | CMD_IMAGE_NO_PALETTE);
    StreamPutU32(rec, CMD_OFS_SIZE, (UINT32)total);
    RECTL dst = {x0, y0, (LONG)((UINT32)x0 + (UINT32)W), (LONG)((UINT32)y0 + (UINT32)H)};
    StreamPutRect(rec, CMD_OFS_RECT, &dst);
    StreamPutU32(rec, CMD_IMAGE_OFS_SRC_WIDTH, (UINT32)sW);
    StreamPutU32(rec, CMD_IMAGE_OFS_ROWS, (UINT32)sH);
    StreamPutU32(rec, CMD_IMAGE_OFS_DST_LEFT, (UINT32)x0);
    StreamPutU32(rec, CMD_IMAGE_OFS_DST_TOP, (UINT32)y0);
    StreamPutU32(rec, CMD_IMAGE_OFS_DST_WIDTH, (UINT32)W);
    StreamPutU32(rec, CMD_IMAGE_OFS_DST_HEIGHT, (UINT32)H);
    if (palette) {
        ULONG n = xlate->cEntries < BLT_DIRECT_PALETTE_MAX ? xlate->cEntries : BLT_DIRECT_PALETTE_MAX;
        for (ULONG i = 0; i < n; i++) memcpy(rec + CMD_IMAGE_OFS_PALETTE + 3 * i, &xlate->pulXlate[i], 3);
    }

    RowSink sink = {device, rowBytes, (LONG)sH, false, false};
    BOOL ok = TRUE;
    for (LONG k = 0; k < (LONG)sH && ok; k++) {
        LONG y = sy + k * (LONG)step;
        if (row) {
            RECTL box = {0, 0, fullW, 1}, from = {sx, y, sx + fullW, y + 1};
            // The engine call cannot be taken back once the header is written: a row it could
            // not convert goes out white rather than leave the record short.
            if (!EngStretchBlt(row, source, NULL, NULL, xlate, ca, htOrigin, &box, &from, NULL, COLORONCOLOR))
                memset(row->pvScan0, 0xFF, (SIZE_T)fullW * 3);
            ok = SinkRow(&sink, (const BYTE*)row->pvScan0, (LONG)sW, 3, 3 * step);
        } else {
            const BYTE* src = (const BYTE*)source->pvScan0 + (ptrdiff_t)y * source->lDelta + (SIZE_T)sx * srcBpp;
            ok = SinkRow(&sink, src, (LONG)sW, srcBpp, srcBpp);
        }
    }
    if (row) BltDeleteTempSurface(rowHandle, row);
    return ok;
}
