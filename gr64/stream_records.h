// The VPLX print stream's byte format: outer record types, inner command opcodes, the fixed
// offsets and sizes of every inner record the encoders write, and the little-endian byte
// helpers through which every field is read and written (never through a cast pointer, so
// that no field is ever accessed misaligned and the bytes do not depend on the host).
#pragma once
#include <windows.h>
#include <string.h>

// --- outer records -------------------------------------------------------------------------
// Each outer record: u8 type, 3 reserved zero bytes, u32 payload length, then the payload.
#define STREAM_OUTER_HEADER_BYTES 8
#define STREAM_OUTER_OFS_TYPE 0
#define STREAM_OUTER_OFS_LENGTH 4

#define STREAM_REC_PAGE_START 0xF0     // no payload, right behind every page header
#define STREAM_REC_TRAILER 0xF1        // the page's end text (PJL)
#define STREAM_REC_JOB_HEADER 0xF3     // the job header text, the JOBNAME and NOTIFICATION lines
#define STREAM_REC_PAGE_HEADER 0xF4    // the page header text
#define STREAM_REC_COMMAND_BLOCK 0xF5  // the bytes of one writer block: a run of inner records
#define STREAM_REC_SETTINGS 0xF7       // the whole devmode

// The output sees the bytes in pieces of at most this many bytes.
#define STREAM_WRITE_PIECE_BYTES 4096

// --- inner command records: opcodes ----------------------------------------------------------
#define CMD_OP_RECT 0x10
#define CMD_OP_PATH_CURVES 0x11
#define CMD_OP_PATH_LINES 0x12
#define CMD_OP_SPAN_LIST 0x13
#define CMD_OP_IMAGE 0x20
#define CMD_OP_COLOR 0x30
#define CMD_OP_ROP 0x31
#define CMD_OP_BKMODE 0x32
#define CMD_OP_LINE_WIDTH 0x33
#define CMD_OP_LINE_STYLE_OFFSET 0x34
#define CMD_OP_LINE_CAP 0x35
#define CMD_OP_LINE_JOIN 0x36
#define CMD_OP_CLIP_RESET 0x37
#define CMD_OP_BRUSH_PATTERN 0x40
#define CMD_OP_FONT_DEF 0x50
#define CMD_OP_GLYPH 0x51
#define CMD_OP_TEXT 0x52
#define CMD_OP_GLYPH_BITMAP_CACHED 0x53
#define CMD_OP_GLYPH_DOWNLOAD 0x54
#define CMD_OP_GLYPH_RUN 0x55
#define CMD_OP_FONT_DEF_EX 0x56
#define CMD_OP_GLYPH_BITMAP 0x57
#define CMD_OP_PAGE_START 0x60
#define CMD_OP_PAGE_END 0x61

// Every inner record starts 4-byte aligned; variable records carry their size as u32 at 4.
#define CMD_RECORD_ALIGN 4
#define CMD_OFS_OPCODE 0
#define CMD_OFS_SIZE 4
// The rectangle at offsets 8-23 of several records: i32 left, top, right, bottom.
#define CMD_OFS_RECT 8

// Rectangle record (16): kinds and sizes.
#define CMD_RECT_KIND_FILL 1
#define CMD_RECT_KIND_CLIP 5
#define CMD_RECT_OFS_KIND 2
#define CMD_RECT_OFS_SECOND 24
#define CMD_RECT_SHORT_BYTES 24  // kinds 5 and 6
#define CMD_RECT_LONG_BYTES 40

// Span list (19).
#define CMD_SPAN_OFS_FLAGS 2
#define CMD_SPAN_OFS_DATA 24
#define CMD_SPAN_FIRST 0x02
#define CMD_SPAN_FOLLOWING 0x04
#define CMD_SPAN_LAST 0x08
#define CMD_SPAN_WIDE 0x10

// Path records (17, 18): header before the subpaths.
#define CMD_PATH_OFS_FLAGS 2
#define CMD_PATH_OFS_WEIGHT 24
#define CMD_PATH_OFS_DATA 28

// Image record (32).
#define CMD_IMAGE_HEADER_BYTES 56
#define CMD_IMAGE_OFS_FLAGS_HIGH 1  // bits 16-23 of the caller's image flags
#define CMD_IMAGE_OFS_FORMAT 2      // format code, grey, no-palette and flag bits 6-7
#define CMD_IMAGE_OFS_FLAGS_MID 3   // bits 8-15 of the caller's image flags, raster mark
#define CMD_IMAGE_OFS_SRC_X 24
#define CMD_IMAGE_OFS_SRC_Y 28
#define CMD_IMAGE_OFS_SRC_WIDTH 32
#define CMD_IMAGE_OFS_ROWS 36
#define CMD_IMAGE_OFS_DST_LEFT 40
#define CMD_IMAGE_OFS_DST_TOP 44
#define CMD_IMAGE_OFS_DST_WIDTH 48
#define CMD_IMAGE_OFS_DST_HEIGHT 52
#define CMD_IMAGE_OFS_PALETTE 56
#define CMD_IMAGE_FMT_1BPP 0
#define CMD_IMAGE_FMT_4BPP 1
#define CMD_IMAGE_FMT_8BPP 2
#define CMD_IMAGE_FMT_24BPP 4
#define CMD_IMAGE_FMT_MASK 0x0F
#define CMD_IMAGE_GREY 0x10
#define CMD_IMAGE_NO_PALETTE 0x20
#define CMD_IMAGE_CALLER_BITS 0xC0  // the caller's flag bits 6-7, kept in byte 2
#define CMD_IMAGE_RASTER_MARK 0x04  // in byte 3: the device draws on a banded raster surface
#define CMD_IMAGE_FLAG_REDUCED 0x20000
#define CMD_IMAGE_FLAG_HOST_ICM 0x800
#define CMD_IMAGE_FLAG_BITBLT 0x80
// The one-bit palette form: rows start at 62 and the record ends with 2 zero bytes.
#define CMD_IMAGE_1BPP_PALETTE_BYTES 6
#define CMD_IMAGE_1BPP_ROWS_OFS 62
// Rows are reserved in chunks of at most this many bytes (at least one row).
#define CMD_IMAGE_CHUNK_BYTES 0x100000

// Colour record (48): size in byte 1.
#define CMD_COLOR_OFS_SIZE 1
#define CMD_COLOR_OFS_FLAGS 2
#define CMD_COLOR_OFS_FOREGROUND 4
#define CMD_COLOR_ALWAYS 0x01
#define CMD_COLOR_HAS_BACKGROUND 0x08
#define CMD_COLOR_HAS_THIRD 0x10
#define CMD_COLOR_TEXT_USAGE 0x40
#define CMD_COLOR_HOST_ICM 0x80

// Small fixed records.
#define CMD_SMALL_BYTES 4        // 49, 50, 52, 53, 55, 97
#define CMD_LINE_WIDTH_BYTES 8   // 51
#define CMD_LINE_JOIN_BYTES 8    // 54
#define CMD_PAGE_START_BYTES 16  // 96
#define CMD_ROP_PATCOPY 0xF0
#define CMD_ROP_SRCCOPY 0xCC

// Brush pattern (64).
#define CMD_BRUSH_OFS_FLAGS 1
#define CMD_BRUSH_OFS_EDGE 2
#define CMD_BRUSH_OFS_ONE 3
#define CMD_BRUSH_OFS_LENGTH 4
#define CMD_BRUSH_OFS_DATA 6
#define CMD_BRUSH_PATTERN 0x80
#define CMD_BRUSH_HOST_ICM 0x40
#define CMD_BRUSH_24BPP 0x01

// Font definitions (80, 86).
#define CMD_FONT_OFS_FLAGS 4
#define CMD_FONT_OFS_WEIGHT 6
#define CMD_FONT_OFS_ESCAPEMENT 8
#define CMD_FONT_OFS_EM_WIDTH 10
#define CMD_FONT_OFS_EM_HEIGHT 12
#define CMD_FONT_OFS_SIZE 14
#define CMD_FONT_OFS_LEADING 20
#define CMD_FONT_OFS_DEFAULT_CHAR 22
#define CMD_FONT_OFS_NAME 24
#define CMD_FONT_EX_OFS_NAME 32
#define CMD_FONT_ITALIC 0x0001
#define CMD_FONT_BOLD 0x0002
#define CMD_FONT_RENDER1 0x0004
#define CMD_FONT_RENDER2 0x0008
#define CMD_FONT_RENDER3 0x0010  // also for glyph-index strings
#define CMD_FONT_BOLD_AGAIN 0x0020
#define CMD_FONT_RESERVED 0x0040
#define CMD_FONT_VERTICAL 0x0080
#define CMD_FONT_RENDER4 0x0200
#define CMD_FONT_NOT_NAMED 0x2000  // renderKind is not 2

// Glyph at a position (81) and its outline form.
#define CMD_GLYPH_BYTES 36
#define CMD_GLYPH_OFS_OUTLINE_FLAG 2
#define CMD_GLYPH_OFS_X 24
#define CMD_GLYPH_OFS_Y 28
#define CMD_GLYPH_OFS_CODE 32
#define CMD_GLYPH_OFS_OUTLINE 36

// Text string (82).
#define CMD_TEXT_HEADER_BYTES 36
#define CMD_TEXT_OFS_FLAGS 2
#define CMD_TEXT_PER_CHAR_ADVANCE 0x80
#define CMD_TEXT_OFS_X 24
#define CMD_TEXT_OFS_Y 28
#define CMD_TEXT_OFS_COUNT 32
#define CMD_TEXT_OFS_DATA 36

// Glyph bitmap (83, 87).
#define CMD_GBMP_HEADER_BYTES 64
#define CMD_GBMP_OFS_FLAGS 2
#define CMD_GBMP_OFS_X 24
#define CMD_GBMP_OFS_Y 28
#define CMD_GBMP_OFS_BITS_OFFSET 32
#define CMD_GBMP_OFS_LEFT 36
#define CMD_GBMP_OFS_TOP 40
#define CMD_GBMP_OFS_WIDTH 44
#define CMD_GBMP_OFS_HEIGHT 48
#define CMD_GBMP_OFS_LENGTH 52
#define CMD_GBMP_OFS_CODE 60
#define CMD_GBMP_OFS_COMPRESSION 62
#define CMD_GLYPH_FLAG_INDICES 0x04
#define CMD_GLYPH_FLAG_CHARS 0x08
#define CMD_GLYPH_FLAG_CACHED 0x40
#define CMD_GLYPH_COMPRESSED 2

// Glyph download (84).
#define CMD_GDL_HEADER_BYTES 28
#define CMD_GDL_OFS_FLAGS 2
#define CMD_GDL_OFS_LENGTH 8
#define CMD_GDL_OFS_WIDTH 12
#define CMD_GDL_OFS_HEIGHT 16
#define CMD_GDL_OFS_CODE 24
#define CMD_GDL_OFS_COMPRESSION 26

// Glyph run (85).
#define CMD_GRUN_HEADER_BYTES 36
#define CMD_GRUN_OFS_FLAGS 2
#define CMD_GRUN_OFS_X 24
#define CMD_GRUN_OFS_Y 28
#define CMD_GRUN_OFS_COUNT 32
#define CMD_GRUN_ENTRY_BYTES 6

// Page start (96).
#define CMD_PAGE_OFS_WIDTH 4
#define CMD_PAGE_OFS_HEIGHT 8
#define CMD_PAGE_OFS_XRES 12
#define CMD_PAGE_OFS_YRES 14

// Little-endian bytes, written and read one byte at a time.
static inline void StreamPutU8(BYTE* p, UINT offset, UINT v) { p[offset] = (BYTE)v; }
static inline void StreamPutU16(BYTE* p, UINT offset, UINT v)
{
    p[offset] = (BYTE)v;
    p[offset + 1] = (BYTE)(v >> 8);
}
static inline void StreamPutU24(BYTE* p, UINT offset, UINT32 v)
{
    p[offset] = (BYTE)v;
    p[offset + 1] = (BYTE)(v >> 8);
    p[offset + 2] = (BYTE)(v >> 16);
}
static inline void StreamPutU32(BYTE* p, UINT offset, UINT32 v)
{
    p[offset] = (BYTE)v;
    p[offset + 1] = (BYTE)(v >> 8);
    p[offset + 2] = (BYTE)(v >> 16);
    p[offset + 3] = (BYTE)(v >> 24);
}
static inline void StreamPutRect(BYTE* p, UINT offset, const RECTL* r)
{
    StreamPutU32(p, offset, (UINT32)r->left);
    StreamPutU32(p, offset + 4, (UINT32)r->top);
    StreamPutU32(p, offset + 8, (UINT32)r->right);
    StreamPutU32(p, offset + 12, (UINT32)r->bottom);
}
static inline UINT StreamGetU16(const BYTE* p, size_t offset) { return (UINT)p[offset] | ((UINT)p[offset + 1] << 8); }
static inline UINT32 StreamGetU24(const BYTE* p, size_t offset)
{
    return (UINT32)p[offset] | ((UINT32)p[offset + 1] << 8) | ((UINT32)p[offset + 2] << 16);
}
static inline UINT32 StreamGetU32(const BYTE* p, size_t offset)
{
    return (UINT32)p[offset] | ((UINT32)p[offset + 1] << 8) | ((UINT32)p[offset + 2] << 16) | ((UINT32)p[offset + 3] << 24);
}
static inline INT32 StreamGetI32(const BYTE* p, size_t offset) { return (INT32)StreamGetU32(p, offset); }
static inline INT16 StreamGetI16(const BYTE* p, size_t offset) { return (INT16)StreamGetU16(p, offset); }

// Rounding of record sizes.
static inline size_t StreamRoundUp4(size_t n) { return (n + 3) & ~(size_t)3; }
static inline size_t StreamRoundDown4(size_t n) { return n & ~(size_t)3; }

// Sizes fixed by the format: the rounding rules of the variable records give these.
static_assert(CMD_RECT_LONG_BYTES == CMD_RECT_OFS_SECOND + 16, "second rectangle ends the long form");
static_assert(CMD_RECT_SHORT_BYTES == CMD_OFS_RECT + 16, "short rectangle form ends behind the rectangle");
static_assert(CMD_IMAGE_OFS_PALETTE == CMD_IMAGE_HEADER_BYTES, "palette follows the image header");
static_assert(CMD_IMAGE_OFS_DST_HEIGHT + 4 == CMD_IMAGE_HEADER_BYTES, "image header is 56 bytes");
static_assert(CMD_IMAGE_1BPP_ROWS_OFS == CMD_IMAGE_HEADER_BYTES + CMD_IMAGE_1BPP_PALETTE_BYTES, "1-bit rows at 62");
static_assert(CMD_GLYPH_OFS_CODE + 4 == CMD_GLYPH_BYTES, "glyph record is 36 bytes");
static_assert(CMD_TEXT_OFS_DATA == CMD_TEXT_HEADER_BYTES, "text data follows its header");
static_assert(CMD_GBMP_OFS_COMPRESSION + 2 == CMD_GBMP_HEADER_BYTES, "glyph bitmap header is 64 bytes");
static_assert(CMD_GDL_OFS_COMPRESSION + 2 == CMD_GDL_HEADER_BYTES, "glyph download header is 28 bytes");
static_assert(CMD_GRUN_OFS_COUNT + 4 == CMD_GRUN_HEADER_BYTES, "glyph run header is 36 bytes");
static_assert(CMD_PAGE_OFS_YRES + 2 == CMD_PAGE_START_BYTES, "page start record is 16 bytes");
static_assert(CMD_FONT_OFS_DEFAULT_CHAR + 2 == CMD_FONT_OFS_NAME, "face name follows the default character");
static_assert(CMD_SPAN_OFS_DATA == CMD_OFS_RECT + 16, "span entries follow the bounds");
static_assert(CMD_PATH_OFS_DATA == CMD_PATH_OFS_WEIGHT + 4, "subpaths follow the weight");
