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
#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#endif

typedef struct _ImageLayout {
    SIZE_T srcRowBytes;  // bytes of one source row
    SIZE_T rowBytes;     // bytes of one row in the record
    ptrdiff_t stride;    // distance from one source row to the next
    UINT paletteBytes;
    SIZE_T headerBytes;  // reserved for the header and palette (64 in the shifted form)
    UINT64 totalBytes;
    BOOL grey;       // 24-bit pixels sent as 8-bit grey
    BOOL shifted;    // the one-bit palette form
    BYTE format;     // byte 2
    BYTE flagsHigh;  // byte 1
    BYTE flagsMid;   // byte 3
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
static BOOL ImagePrepare(const PDEV* device, LONG srcWidth, LONG rows, DWORD flags, const BYTE* bits, const BYTE* palette,
                         BOOL bottomUp, BOOL allowGrey, ImageLayout* l)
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

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
// Four pixels from the 16 bytes at `p` (of which 12 are used): one pixel per 32-bit lane,
// blue, green, red in its low three bytes and 0 above, each lane the same integer sum as
// GreyOf, so that the result is exact to the byte.
static inline __m128i GreyOf4(const BYTE* p)
{
    const __m128i v = _mm_loadu_si128((const __m128i*)p);
    const __m128i lane0 = _mm_set_epi32(0, 0, 0, 0x00FFFFFF), lane1 = _mm_set_epi32(0, 0, 0x00FFFFFF, 0);
    const __m128i lane2 = _mm_set_epi32(0, 0x00FFFFFF, 0, 0), lane3 = _mm_set_epi32(0x00FFFFFF, 0, 0, 0);
    // Pixel i starts at byte 3i; lane i starts at byte 4i: shift it up by i bytes.
    __m128i px = _mm_or_si128(_mm_or_si128(_mm_and_si128(v, lane0), _mm_and_si128(_mm_slli_si128(v, 1), lane1)),
                              _mm_or_si128(_mm_and_si128(_mm_slli_si128(v, 2), lane2),
                                           _mm_and_si128(_mm_slli_si128(v, 3), lane3)));
    const __m128i lowBytes = _mm_set1_epi32(0x00FF00FF);
    // (blue, red) and (green, 0) as 16-bit pairs, each pair multiplied and summed into 32 bits.
    __m128i br = _mm_and_si128(px, lowBytes), g0 = _mm_and_si128(_mm_srli_epi32(px, 8), lowBytes);
    __m128i sum = _mm_add_epi32(_mm_madd_epi16(br, _mm_set1_epi32(117 | 306 << 16)),
                                _mm_madd_epi16(g0, _mm_set1_epi32(601)));
    return _mm_srli_epi32(sum, 10);
}
#define GREY_BLOCK_PIXELS 16
#endif

#if defined(GREY_BLOCK_PIXELS) && defined(__GNUC__)
#include <immintrin.h>
#define GREY_WIDE 1
// Processors with 256-bit integer lanes and byte shuffles: 32 pixels a step. Each 128-bit half
// holds four pixels; one shuffle places blue and red, another green, as 16-bit values in each
// pixel's 32-bit lane, and the two multiply-adds give the same integer sum as GreyOf.
__attribute__((target("avx2"))) static LONG GreyRowWide(BYTE* out, const BYTE* src, LONG width)
{
    const __m256i pickBR = _mm256_setr_epi8(0, -1, 2, -1, 3, -1, 5, -1, 6, -1, 8, -1, 9, -1, 11, -1, 0, -1, 2, -1, 3, -1, 5,
                                            -1, 6, -1, 8, -1, 9, -1, 11, -1);
    const __m256i pickG = _mm256_setr_epi8(1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1, 1, -1, -1, -1, 4, -1,
                                           -1, -1, 7, -1, -1, -1, 10, -1, -1, -1);
    const __m256i wBR = _mm256_set1_epi32(117 | 306 << 16), wG = _mm256_set1_epi32(601);
    LONG x = 0;
    // The last load of a step reads 4 bytes past its 96: two more pixels must follow.
    for (; x + 32 + 2 <= width; x += 32) {
        const BYTE* p = src + (SIZE_T)x * 3;
        __m256i g[4];
        for (int k = 0; k < 4; k++) {
            const BYTE* q = p + 24 * k;
            __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128((const __m128i*)q)),
                                                _mm_loadu_si128((const __m128i*)(q + 12)), 1);
            __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(v, pickBR), wBR),
                                           _mm256_madd_epi16(_mm256_shuffle_epi8(v, pickG), wG));
            g[k] = _mm256_srli_epi32(sum, 10);
        }
        // Lanes in order: packing works per 128-bit half, the final permute restores the order.
        __m256i a = _mm256_packs_epi32(g[0], g[1]), b = _mm256_packs_epi32(g[2], g[3]);
        __m256i bytes = _mm256_packus_epi16(a, b);
        bytes = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        _mm256_storeu_si256((__m256i*)(out + x), bytes);
    }
    return x;
}

static bool GreyWideAvailable(void)
{
    static int known = -1;
    if (known < 0) known = __builtin_cpu_supports("avx2") ? 1 : 0;
    return known == 1;
}
#endif

// Converts one 24-bit row to 8-bit grey; the rest of the row is 0. With vector lanes sixteen
// (or thirty-two) pixels at a time while the 16-byte loads stay inside the row (the last load
// of a block reads 4 bytes past its pixels, so two more pixels must follow), then one by one.
static void GreyRow(BYTE* out, const BYTE* src, LONG width, SIZE_T rowBytes)
{
    LONG x = 0;
#ifdef GREY_WIDE
    if (GreyWideAvailable()) x = GreyRowWide(out, src, width);
#endif
#ifdef GREY_BLOCK_PIXELS
    for (; x + GREY_BLOCK_PIXELS + 2 <= width; x += GREY_BLOCK_PIXELS) {
        const BYTE* p = src + (SIZE_T)x * 3;
        __m128i a = _mm_packs_epi32(GreyOf4(p), GreyOf4(p + 12));
        __m128i b = _mm_packs_epi32(GreyOf4(p + 24), GreyOf4(p + 36));
        _mm_storeu_si128((__m128i*)(out + x), _mm_packus_epi16(a, b));
    }
#endif
    for (const BYTE* p = src + (SIZE_T)x * 3; x < width; x++, p += 3) out[x] = GreyOf(p);
    memset(out + width, 0, rowBytes - (SIZE_T)width);
}

// Fills `count` rows starting at `first` into `out` (count x rowBytes bytes).
static void ImagePutRows(BYTE* out, const ImageLayout* l, const BYTE* bits, LONG srcWidth, LONG rows, LONG first, LONG count)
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
    return d &&
           (d->printMethod == PDEV_PRINT_METHOD_PLAIN_IMAGES || d->apiUseFlag || d->sendSettingsBlob || d->printMethodIs7);
}

BYTE* CmdPutImagePlain(CommandWriter* w, LONG dstLeft, LONG dstTop, LONG dstWidth, LONG dstHeight, LONG srcX, LONG srcY,
                       LONG srcWidth, LONG rows, DWORD flags, const BYTE* bits, const BYTE* palette, BOOL bottomUp)
{
    ImageLayout l;
    if (!ImagePrepare(w->device, srcWidth, rows, flags, bits, palette, bottomUp, FALSE, &l)) return NULL;
    BYTE* p = CmdReserveCleared(w, (SIZE_T)l.totalBytes);
    if (!p) return NULL;
    ImagePutHeader(p, &l, dstLeft, dstTop, dstWidth, dstHeight, srcX, srcY, srcWidth, rows, bits, palette);
    ImagePutRows(p + l.headerBytes, &l, bits, srcWidth, rows, 0, rows);
    return p;
}

BYTE* CmdPutImage(CommandWriter* w, LONG dstLeft, LONG dstTop, LONG dstWidth, LONG dstHeight, LONG srcX, LONG srcY,
                  LONG srcWidth, LONG rows, DWORD flags, const BYTE* bits, const BYTE* palette, BOOL bottomUp)
{
    if (ImageUsesPlainWriter(w->device))
        return CmdPutImagePlain(w, dstLeft, dstTop, dstWidth, dstHeight, srcX, srcY, srcWidth, rows, flags, bits, palette,
                                bottomUp);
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
