// The image record (32): header, palette and pixel rows. Rows go out top row first, each
// padded to a multiple of 4 bytes. The normal writer reserves the header with the palette
// first and then the rows in chunks of at most 1 MiB, so that one image never needs one huge
// block (a chunk may begin a new block, and a flush may happen between chunks); the plain
// writer, used by the print methods that need it, reserves the whole record at once.
//
// With a one-bit palette (6 bytes) the rows start at offset 62, directly behind the palette,
// and the record ends with 2 zero bytes. Each reservation is filled completely when it is
// made: the header's last 2 bytes carry the first 2 bytes of the first row, and each chunk
// carries its rows from their third byte on followed by the first 2 bytes of the row after
// it (zeros behind the last row). Nothing is ever written into an earlier reservation, which
// a flush between the chunks may already have sent.
#include "cmd_encoders.h"
#include "cmd_encode_util.h"
#include "gr_device.h"
#include "stream_records.h"

typedef struct _ImageLayout {
    SIZE_T srcRowBytes;      // bytes of one source row
    SIZE_T rowBytes;         // bytes of one row in the record
    ptrdiff_t stride;        // distance from one source row to the next
    UINT paletteBytes;
    SIZE_T headerBytes;      // reserved for the header and palette (64 in the shifted form)
    UINT64 totalBytes;
    BOOL grey;               // 24-bit pixels sent as 8-bit grey
    BOOL shifted;            // the one-bit palette form
    BYTE format;             // byte 2
    BYTE flagsHigh;          // byte 1
    BYTE flagsMid;           // byte 3
} ImageLayout;

static UINT ImageBitsPerPixel(UINT format)
{
    switch (format) {
    case CMD_IMAGE_FMT_1BPP: return 1;
    case CMD_IMAGE_FMT_4BPP: return 4;
    case CMD_IMAGE_FMT_8BPP: return 8;
    default: return 24;
    }
}

static UINT ImagePaletteBytes(UINT format)
{
    switch (format) {
    case CMD_IMAGE_FMT_1BPP: return 2 * 3;
    case CMD_IMAGE_FMT_4BPP: return 16 * 3;
    case CMD_IMAGE_FMT_8BPP: return 256 * 3;
    default: return 0;
    }
}

static SIZE_T ImageRowBytes(LONG width, UINT bits) { return (((SIZE_T)width * bits + 31) / 32) * 4; }

// Works out the record's layout; FALSE for an image that cannot be sent (no pixels in a row,
// a negative row count, rows without bits, or a record beyond 32-bit sizes).
static BOOL ImagePrepare(const PDEV* device, LONG srcWidth, LONG rows, DWORD flags, const BYTE* bits,
                         const BYTE* palette, BOOL bottomUp, BOOL allowGrey, ImageLayout* l)
{
    if (srcWidth <= 0 || rows < 0 || (rows > 0 && !bits)) return FALSE;
    UINT format = flags & CMD_IMAGE_FMT_MASK;
    l->srcRowBytes = ImageRowBytes(srcWidth, ImageBitsPerPixel(format));
    l->grey = allowGrey && flags == CMD_IMAGE_FMT_24BPP && device &&
              (device->machineTypeColor == 0 || device->colorMode == 1);
    l->rowBytes = l->grey ? ImageRowBytes(srcWidth, 8) : l->srcRowBytes;
    l->stride = bottomUp ? -(ptrdiff_t)l->srcRowBytes : (ptrdiff_t)l->srcRowBytes;
    l->paletteBytes = (!l->grey && palette) ? ImagePaletteBytes(format) : 0;
    l->shifted = l->paletteBytes == CMD_IMAGE_1BPP_PALETTE_BYTES;
    l->headerBytes = StreamRoundUp4(CMD_IMAGE_HEADER_BYTES + l->paletteBytes);
    l->totalBytes = (UINT64)l->headerBytes + (UINT64)rows * l->rowBytes;
    if (l->totalBytes > 0xFFFFFFFCu) return FALSE;
    l->flagsHigh = (BYTE)(flags >> 16);
    l->flagsMid = (BYTE)(flags >> 8);
    if (device && device->rasterMode) l->flagsMid |= CMD_IMAGE_RASTER_MARK;
    if (l->grey) l->format = CMD_IMAGE_NO_PALETTE | CMD_IMAGE_GREY | CMD_IMAGE_FMT_8BPP;
    else {
        l->format = (BYTE)(format | (flags & CMD_IMAGE_CALLER_BITS));
        if (!l->paletteBytes) l->format |= CMD_IMAGE_NO_PALETTE;
    }
    return TRUE;
}

static const BYTE* SourceRow(const BYTE* bits, const ImageLayout* l, LONG row) { return bits + row * l->stride; }

// Fills the header and palette part (headerBytes, already cleared).
static void ImagePutHeader(BYTE* p, const ImageLayout* l, LONG dstLeft, LONG dstTop, LONG dstWidth, LONG dstHeight,
                           LONG srcX, LONG srcY, LONG srcWidth, LONG rows, const BYTE* bits, const BYTE* palette)
{
    p[0] = CMD_OP_IMAGE;
    p[CMD_IMAGE_OFS_FLAGS_HIGH] = l->flagsHigh;
    p[CMD_IMAGE_OFS_FORMAT] = l->format;
    p[CMD_IMAGE_OFS_FLAGS_MID] = l->flagsMid;
    StreamPutU32(p, CMD_OFS_SIZE, (UINT32)l->totalBytes);
    RECTL dst = {dstLeft, dstTop, (LONG)((UINT32)dstLeft + (UINT32)dstWidth), (LONG)((UINT32)dstTop + (UINT32)dstHeight)};
    StreamPutRect(p, CMD_OFS_RECT, &dst);
    StreamPutU32(p, CMD_IMAGE_OFS_SRC_X, (UINT32)srcX);
    StreamPutU32(p, CMD_IMAGE_OFS_SRC_Y, (UINT32)srcY);
    StreamPutU32(p, CMD_IMAGE_OFS_SRC_WIDTH, (UINT32)srcWidth);
    StreamPutU32(p, CMD_IMAGE_OFS_ROWS, (UINT32)rows);
    StreamPutU32(p, CMD_IMAGE_OFS_DST_LEFT, (UINT32)dstLeft);
    StreamPutU32(p, CMD_IMAGE_OFS_DST_TOP, (UINT32)dstTop);
    StreamPutU32(p, CMD_IMAGE_OFS_DST_WIDTH, (UINT32)dstWidth);
    StreamPutU32(p, CMD_IMAGE_OFS_DST_HEIGHT, (UINT32)dstHeight);
    if (l->paletteBytes) memcpy(p + CMD_IMAGE_OFS_PALETTE, palette, l->paletteBytes);
    // The first 2 bytes of the first row sit behind the one-bit palette.
    if (l->shifted && rows > 0) memcpy(p + CMD_IMAGE_1BPP_ROWS_OFS, bits, 2);
}

// The grey value of one 24-bit pixel (blue, green, red).
static inline BYTE GreyOf(const BYTE* px) { return (BYTE)((306u * px[2] + 601u * px[1] + 117u * px[0]) >> 10); }

// Converts one 24-bit row to 8-bit grey; the rest of the row is 0.
static void GreyRow(BYTE* out, const BYTE* src, LONG width, SIZE_T rowBytes)
{
    for (LONG x = 0; x < width; x++, src += 3) out[x] = GreyOf(src);
    memset(out + width, 0, rowBytes - (SIZE_T)width);
}

// Fills `count` rows starting at `first` into `out` (count x rowBytes bytes).
static void ImagePutRows(BYTE* out, const ImageLayout* l, const BYTE* bits, LONG srcWidth, LONG rows, LONG first,
                         LONG count)
{
    for (LONG r = first; r < first + count; r++, out += l->rowBytes) {
        const BYTE* src = SourceRow(bits, l, r);
        if (l->grey) GreyRow(out, src, srcWidth, l->rowBytes);
        else if (l->shifted) {
            memcpy(out, src + 2, l->rowBytes - 2);
            if (r + 1 < rows) memcpy(out + l->rowBytes - 2, SourceRow(bits, l, r + 1), 2);
            else memset(out + l->rowBytes - 2, 0, 2);
        } else memcpy(out, src, l->rowBytes);
    }
}

// Sends the rows from `first` on straight to the output when no block for them can be had:
// the chain (which ends with the record's earlier part) is flushed, which also gives its
// blocks back, and the rest of the record follows as one command-block record written from
// the source rows. The receiver joins consecutive command blocks into one stream, so the
// record arrives whole. FALSE when a write fails.
static BOOL ImageSendRestDirect(CommandWriter* w, const ImageLayout* l, const BYTE* bits, LONG srcWidth, LONG rows,
                                LONG first)
{
    // After a failed write the record's beginning may be lost: send nothing more.
    if (w->device && (w->device->stateFlags & PDEV_STATE_OUTPUT_FAILED)) return FALSE;
    if (!CmdBufFlush(w)) return FALSE;
    if (CmdBufDropsOutput(w)) return TRUE;
    DWORD rest = (DWORD)((SIZE_T)(rows - first) * l->rowBytes);
    if (!OutWriteRecordHeader(w, STREAM_REC_COMMAND_BLOCK, rest)) return FALSE;
    static const BYTE zeros[2] = {0, 0};
    BYTE grey[STREAM_WRITE_PIECE_BYTES];
    for (LONG r = first; r < rows; r++) {
        const BYTE* src = SourceRow(bits, l, r);
        if (l->grey) {
            // Converted piece by piece into a small buffer.
            for (SIZE_T done = 0; done < l->rowBytes;) {
                SIZE_T piece = l->rowBytes - done < sizeof grey ? l->rowBytes - done : sizeof grey;
                for (SIZE_T i = 0; i < piece; i++) {
                    SIZE_T x = done + i;
                    grey[i] = x < (SIZE_T)srcWidth ? GreyOf(src + 3 * x) : 0;
                }
                if (!OutWriteBytes(w, grey, (DWORD)piece)) return FALSE;
                done += piece;
            }
        } else if (l->shifted) {
            if (!OutWriteBytes(w, src + 2, (DWORD)(l->rowBytes - 2))) return FALSE;
            if (!OutWriteBytes(w, r + 1 < rows ? SourceRow(bits, l, r + 1) : zeros, 2)) return FALSE;
        } else if (!OutWriteBytes(w, src, (DWORD)l->rowBytes)) return FALSE;
    }
    return TRUE;
}

static BOOL ImageUsesPlainWriter(const PDEV* d)
{
    return d && (d->printMethod == PDEV_PRINT_METHOD_PLAIN_IMAGES || d->apiUseFlag || d->sendSettingsBlob ||
                 d->printMethodIs7);
}

BYTE* CmdPutImagePlain(CommandWriter* w, LONG dstLeft, LONG dstTop, LONG dstWidth, LONG dstHeight, LONG srcX,
                       LONG srcY, LONG srcWidth, LONG rows, DWORD flags, const BYTE* bits, const BYTE* palette,
                       BOOL bottomUp)
{
    ImageLayout l;
    if (!ImagePrepare(w->device, srcWidth, rows, flags, bits, palette, bottomUp, FALSE, &l)) return NULL;
    BYTE* p = CmdReserveCleared(w, (SIZE_T)l.totalBytes);
    if (!p) return NULL;
    ImagePutHeader(p, &l, dstLeft, dstTop, dstWidth, dstHeight, srcX, srcY, srcWidth, rows, bits, palette);
    ImagePutRows(p + l.headerBytes, &l, bits, srcWidth, rows, 0, rows);
    return p;
}

BYTE* CmdPutImage(CommandWriter* w, LONG dstLeft, LONG dstTop, LONG dstWidth, LONG dstHeight, LONG srcX,
                  LONG srcY, LONG srcWidth, LONG rows, DWORD flags, const BYTE* bits, const BYTE* palette,
                  BOOL bottomUp)
{
    if (ImageUsesPlainWriter(w->device))
        return CmdPutImagePlain(w, dstLeft, dstTop, dstWidth, dstHeight, srcX, srcY, srcWidth, rows, flags, bits,
                                palette, bottomUp);
    ImageLayout l;
    if (!ImagePrepare(w->device, srcWidth, rows, flags, bits, palette, bottomUp, TRUE, &l)) return NULL;
    BYTE* header = CmdReserveCleared(w, l.headerBytes);
    if (!header) return NULL;
    ImagePutHeader(header, &l, dstLeft, dstTop, dstWidth, dstHeight, srcX, srcY, srcWidth, rows, bits, palette);
    LONG perChunk = l.rowBytes >= CMD_IMAGE_CHUNK_BYTES ? 1 : (LONG)(CMD_IMAGE_CHUNK_BYTES / l.rowBytes);
    for (LONG first = 0; first < rows; first += perChunk) {
        LONG count = rows - first < perChunk ? rows - first : perChunk;
        BYTE* out = CmdBufReserve(w, (DWORD)(count * l.rowBytes));
        if (!out) {
            // The header (and perhaps earlier chunks, perhaps already sent) is in the stream:
            // finish the record without buffer memory rather than leave it cut short.
            return ImageSendRestDirect(w, &l, bits, srcWidth, rows, first) ? header : NULL;
        }
        ImagePutRows(out, &l, bits, srcWidth, rows, first, count);
    }
    return header;
}
