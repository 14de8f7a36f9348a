// Decoder of the VPLX print stream (see stream_decode.h).
#include "stream_decode.h"
#include <stdarg.h>
#include <stdio.h>
#include "stream_records.h"

// mingw-w64 names the printf its stdio.h gives: its own C99 one (%zu, %llu) when a build asks for it
// with __USE_MINGW_ANSI_STDIO, else msvcrt's.
#ifdef __MINGW_PRINTF_FORMAT
#define DECODE_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define DECODE_PRINTF_FORMAT printf
#endif

namespace {

// The attribute makes the compiler check the arguments from the second on against the format
// string, so a %zu given an int is reported at build time. An attribute of this kind needs a
// declaration ahead of the definition.
std::string Format(const char* fmt, ...) __attribute__((format(DECODE_PRINTF_FORMAT, 1, 2)));
std::string Format(const char* fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    // The result is cut at 511 characters plus the terminator, without any sign of it. Text of
    // unbounded length therefore has to be joined on with string concatenation, as the decoders
    // below do for long payload lines, not passed through here.
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// Bytes as text: printable ASCII kept, CR, LF and others escaped; at most `limit` bytes.
std::string Escaped(const uint8_t* p, size_t n, size_t limit)
{
    std::string s;
    // The limit counts input bytes, not output characters: one byte can become four characters, as
    // 0x07 becomes \x07. A font name limited to 64 bytes thus takes at most 256 characters plus
    // the dots, which leaves room in Format's buffer.
    size_t shown = n < limit ? n : limit;
    for (size_t i = 0; i < shown; i++) {
        uint8_t c = p[i];
        if (c == '\r') s += "\\r";
        else if (c == '\n') s += "\\n";
        else if (c == '"' || c == '\\') {
            // Quotes and backslashes get a backslash so that the text can be told from the quotes
            // the callers put around it.
            s += '\\';
            s += (char)c;
        } else if (c >= 0x20 && c < 0x7F) s += (char)c;
        else s += Format("\\x%02X", c);
    }
    if (shown < n) s += "...";
    return s;
}

// Reads four signed 32-bit values in a row from ofs. There is no bounds check, so the caller must
// know that 16 bytes are present there.
std::string Rect(const uint8_t* p, size_t ofs)
{
    return Format("(%d,%d,%d,%d)", StreamGetI32(p, ofs), StreamGetI32(p, ofs + 4), StreamGetI32(p, ofs + 8),
                  StreamGetI32(p, ofs + 12));
}

// Returns null for a type it does not know. StreamDecode then prints the raw type byte and counts
// an error, but still steps over the record by its length.
const char* OuterName(uint8_t type)
{
    switch (type) {
    case STREAM_REC_PAGE_START: return "page-start";
    case STREAM_REC_TRAILER: return "trailer";
    case STREAM_REC_JOB_HEADER: return "job-header";
    case STREAM_REC_PAGE_HEADER: return "page-header";
    case STREAM_REC_COMMAND_BLOCK: return "command-block";
    case STREAM_REC_SETTINGS: return "settings";
    default: return nullptr;
    }
}

// Picks the outer records whose payload StreamDecode prints as quoted text. The other types show
// just their length on the outer line; command blocks are decoded further as inner records.
bool IsTextRecord(uint8_t type)
{
    return type == STREAM_REC_TRAILER || type == STREAM_REC_JOB_HEADER || type == STREAM_REC_PAGE_HEADER;
}

// Smallest size of each inner record: what its fixed fields need.
size_t MinimumSize(uint8_t op)
{
    // Zero stands for an unknown opcode, which makes StreamDecodeInner stop. A new opcode must be
    // added here as well as in StreamInnerRecordSize and StreamDescribeInner. The describers read
    // their fixed fields without checks and rely on these minimums.
    switch (op) {
    case CMD_OP_RECT: return CMD_RECT_SHORT_BYTES;
    case CMD_OP_PATH_CURVES:
    case CMD_OP_PATH_LINES: return CMD_PATH_OFS_DATA;
    case CMD_OP_SPAN_LIST: return CMD_SPAN_OFS_DATA;
    case CMD_OP_IMAGE: return CMD_IMAGE_HEADER_BYTES;
    case CMD_OP_COLOR: return 8;
    case CMD_OP_ROP:
    case CMD_OP_BKMODE:
    case CMD_OP_LINE_STYLE_OFFSET:
    case CMD_OP_LINE_CAP:
    case CMD_OP_CLIP_RESET:
    case CMD_OP_PAGE_END: return CMD_SMALL_BYTES;
    case CMD_OP_LINE_WIDTH: return CMD_LINE_WIDTH_BYTES;
    case CMD_OP_LINE_JOIN: return CMD_LINE_JOIN_BYTES;
    case CMD_OP_BRUSH_PATTERN: return 8;
    case CMD_OP_FONT_DEF: return CMD_FONT_OFS_NAME;
    case CMD_OP_FONT_DEF_EX: return CMD_FONT_EX_OFS_NAME;
    case CMD_OP_GLYPH: return CMD_GLYPH_BYTES;
    case CMD_OP_TEXT: return CMD_TEXT_HEADER_BYTES;
    case CMD_OP_GLYPH_BITMAP_CACHED:
    case CMD_OP_GLYPH_BITMAP: return CMD_GBMP_HEADER_BYTES;
    case CMD_OP_GLYPH_DOWNLOAD: return CMD_GDL_HEADER_BYTES;
    case CMD_OP_GLYPH_RUN: return CMD_GRUN_HEADER_BYTES;
    case CMD_OP_PAGE_START: return CMD_PAGE_START_BYTES;
    default: return 0;
    }
}

// Walks the subpaths by their own counts and tallies line and curve segments. A subpath has a
// 12-byte head that begins with its segment count; a segment begins with a 32-bit kind. Two lines,
// for example, take 12 + 2 * 12 = 36 bytes.
std::string DescribePath(const uint8_t* r, size_t size)
{
    uint8_t flags = r[CMD_PATH_OFS_FLAGS];
    std::string s = Format("%s flags=0x%02X mode=%u size=%zu bounds=%s weight=%u",
                           r[0] == CMD_OP_PATH_CURVES ? "path-curves" : "path-lines", flags, flags & 7u, size,
                           Rect(r, CMD_OFS_RECT).c_str(), StreamGetU32(r, CMD_PATH_OFS_WEIGHT));
    // Subpaths until the record ends or only fill bytes remain.
    size_t at = CMD_PATH_OFS_DATA, subpaths = 0, lines = 0, curves = 0;
    // Trailing zero bytes are taken off so that fill is not read as one more subpath. Real data
    // may also end in zeros, so this end just decides whether another subpath starts; the bounds
    // checks inside use the full size.
    size_t end = size;
    while (end > at && !r[end - 1]) end--;
    bool bad = false;
    while (at < end && at + 12 <= size) {
        uint32_t count = StreamGetU32(r, at);
        at += 12;
        subpaths++;
        // The count comes from the stream and may be huge. The loop still ends, since each pass
        // either consumes at least 12 bytes or sets bad when the record runs out.
        for (uint32_t k = 0; k < count && !bad; k++) {
            if (at + 4 > size) {
                bad = true;
                break;
            }
            uint32_t kind = StreamGetU32(r, at);
            // Kind 0 is a line of 12 bytes and kind 1 a curve of 28, kind field included. Another
            // kind has no known length, so the walk cannot go on past it.
            size_t need = kind == 0 ? 12 : kind == 1 ? 28 : 0;
            if (!need || at + need > size) {
                bad = true;
                break;
            }
            (kind ? curves : lines)++;
            at += need;
        }
        if (bad) break;
    }
    s += Format(" subpaths=%zu lines=%zu curves=%zu", subpaths, lines, curves);
    if (bad) s += " BAD-SUBPATH";
    return s;
}

// Derives the size the record should have from format, width and rows, and compares it with the
// size it states. The pixels themselves are not looked at.
std::string DescribeImage(const uint8_t* r, size_t size)
{
    uint8_t fmt = r[CMD_IMAGE_OFS_FORMAT];
    uint32_t width = StreamGetU32(r, CMD_IMAGE_OFS_SRC_WIDTH), rows = StreamGetU32(r, CMD_IMAGE_OFS_ROWS);
    unsigned code = fmt & CMD_IMAGE_FMT_MASK;
    unsigned bits = code == 0 ? 1 : code == 1 ? 4 : code == 2 ? 8 : 24;
    size_t palette = 0;
    // Three bytes per entry: 2, 16 or 256 entries give 6, 48 or 768 bytes. The 24-bit format has
    // no palette, and the no-palette flag drops it for the others.
    if (!(fmt & CMD_IMAGE_NO_PALETTE)) palette = code == 0 ? 6 : code == 1 ? 48 : code == 2 ? 768 : 0;
    // Rows are padded to whole 32-bit units: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 units, so 32 bytes. The product is taken in 64 bits because a large width times 24 would
    // wrap in 32.
    uint64_t rowBytes = (((uint64_t)width * bits + 31) / 32) * 4;
    // This is 56 bytes plus the palette, rounded up to a multiple of four: 56 without a palette,
    // 64 for 6 bytes, 104 for 48 and 824 for 768. The pixel rows are added to that.
    uint64_t expect = (palette == 6 ? 64 : ((palette + 59) & ~(uint64_t)3)) + rowBytes * rows;
    std::string s = Format("image format=0x%02X flags=0x%02X/0x%02X size=%zu dst=%s src=(%d,%d) width=%u rows=%u "
                           "at=(%d,%d,%d,%d) palette=%zu rowbytes=%llu",
                           fmt, r[CMD_IMAGE_OFS_FLAGS_HIGH], r[CMD_IMAGE_OFS_FLAGS_MID], size, Rect(r, CMD_OFS_RECT).c_str(),
                           StreamGetI32(r, CMD_IMAGE_OFS_SRC_X), StreamGetI32(r, CMD_IMAGE_OFS_SRC_Y), width, rows,
                           StreamGetI32(r, CMD_IMAGE_OFS_DST_LEFT), StreamGetI32(r, CMD_IMAGE_OFS_DST_TOP),
                           StreamGetI32(r, CMD_IMAGE_OFS_DST_WIDTH), StreamGetI32(r, CMD_IMAGE_OFS_DST_HEIGHT), palette,
                           (unsigned long long)rowBytes);
    if (expect != size) s += Format(" BAD-SIZE(expected %llu)", (unsigned long long)expect);
    else if (palette == 6 && (r[size - 2] || r[size - 1])) s += " BAD-TAIL";
    return s;
}

// The foreground sits at bytes 4 to 6; the two optional colors follow without gaps, so where the
// third one lies depends on whether a background is there.
std::string DescribeColor(const uint8_t* r, size_t size)
{
    uint8_t flags = r[CMD_COLOR_OFS_FLAGS];
    std::string s = Format("color size=%zu flags=0x%02X fg=%06X", size, flags, StreamGetU24(r, 4));
    size_t at = 7;
    if (flags & CMD_COLOR_HAS_BACKGROUND) {
        if (at + 3 <= size) s += Format(" bg=%06X", StreamGetU24(r, at));
        // The position moves on even when the color does not fit, so that a flag without its bytes
        // makes the size check below fail.
        at += 3;
    }
    if (flags & CMD_COLOR_HAS_THIRD) {
        if (at + 3 <= size) s += Format(" third=%06X", StreamGetU24(r, at));
        at += 3;
    }
    // Colors end at 7, 10 or 13, which gives record sizes of 8, 12 or 16.
    if (((at + 4) & ~(size_t)3) != size) s += " BAD-SIZE";
    return s;
}

std::string DescribeBrush(const uint8_t* r, size_t size)
{
    return Format("brush flags=0x%02X edge=%u one=%u length=%u size=%zu", r[CMD_BRUSH_OFS_FLAGS], r[CMD_BRUSH_OFS_EDGE],
                  r[CMD_BRUSH_OFS_ONE], StreamGetU16(r, CMD_BRUSH_OFS_LENGTH), size);
}

std::string DescribeFont(const uint8_t* r, size_t size)
{
    // The two font records share most offsets, but the extended one has charset and pitch one byte
    // earlier and its name at another offset.
    bool ex = r[0] == CMD_OP_FONT_DEF_EX;
    size_t nameAt = ex ? CMD_FONT_EX_OFS_NAME : CMD_FONT_OFS_NAME;
    // Counts the two-byte units of the name up to a zero unit or the end of the record. A name
    // without a terminator therefore does not lead to reads past the record.
    size_t n = 0;
    while (nameAt + 2 * n + 2 <= size && (r[nameAt + 2 * n] || r[nameAt + 2 * n + 1])) n++;
    // The name's bytes up to its first zero byte.
    size_t len = 0;
    while (len < 2 * n && r[nameAt + len]) len++;
    std::string s = Format("%s charset=%u pitch=0x%02X flags=0x%04X weight=%u esc=%d em=%dx%d size=%zu leading=%d "
                           "default=0x%04X face=\"%s\"",
                           ex ? "font-def-ex" : "font-def", ex ? r[1] : r[2], ex ? r[2] : r[3],
                           StreamGetU16(r, CMD_FONT_OFS_FLAGS), StreamGetU16(r, CMD_FONT_OFS_WEIGHT),
                           StreamGetI16(r, CMD_FONT_OFS_ESCAPEMENT), StreamGetI16(r, CMD_FONT_OFS_EM_WIDTH),
                           StreamGetI16(r, CMD_FONT_OFS_EM_HEIGHT), size, StreamGetI16(r, CMD_FONT_OFS_LEADING),
                           StreamGetU16(r, CMD_FONT_OFS_DEFAULT_CHAR), Escaped(r + nameAt, len, 64).c_str());
    // Leaves at least one byte after the name and ends on a multiple of four: a name ending at
    // offset 40 or at 42 gives a size of 44 in both cases.
    if (((2 * n + nameAt + 4) & ~(size_t)3) != size) s += " BAD-SIZE";
    return s;
}

std::string DescribeText(const uint8_t* r, size_t size)
{
    unsigned count = StreamGetU16(r, CMD_TEXT_OFS_COUNT);
    bool perChar = (r[CMD_TEXT_OFS_FLAGS] & CMD_TEXT_PER_CHAR_ADVANCE) != 0;
    // Advances come before the characters: one per character when the flag is set, otherwise a
    // single one.
    size_t advances = perChar ? count : 1;
    std::string s = Format("text flags=0x%02X size=%zu bg=%s at=(%d,%d) count=%u", r[CMD_TEXT_OFS_FLAGS], size,
                           Rect(r, CMD_OFS_RECT).c_str(), StreamGetI32(r, CMD_TEXT_OFS_X), StreamGetI32(r, CMD_TEXT_OFS_Y),
                           count);
    // Both arrays are 16-bit and padded together. Four characters with one advance take 2 + 8 = 10
    // bytes, padded to 12; with an advance each they take 16.
    size_t expect = CMD_TEXT_HEADER_BYTES + ((2 * advances + 2 * count + 3) & ~(size_t)3);
    // The count is checked against the size before it drives any reads. Returning here also leaves
    // the line without quoted text, so StreamDecodeInner finds the mark by searching from the
    // start.
    if (expect != size) return s + " BAD-SIZE";
    s += " advances=[";
    for (size_t i = 0; i < advances && i < 8; i++)
        s += Format("%s%d", i ? "," : "", StreamGetI16(r, CMD_TEXT_OFS_DATA + 2 * i));
    if (advances > 8) s += ",...";
    s += "] chars=\"";
    size_t at = CMD_TEXT_OFS_DATA + 2 * advances;
    for (size_t i = 0; i < count && i < 32; i++) {
        unsigned c = StreamGetU16(r, at + 2 * i);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') s += (char)c;
        else s += Format("\\u%04X", c);
    }
    if (count > 32) s += "...";
    return s + "\"";
}

std::string DescribeGlyph(const uint8_t* r, size_t size)
{
    bool outline = r[CMD_GLYPH_OFS_OUTLINE_FLAG] & 1;
    std::string s = Format("%s size=%zu cell=%s at=(%d,%d) code=0x%04X", outline ? "glyph-outline" : "glyph", size,
                           Rect(r, CMD_OFS_RECT).c_str(), StreamGetI32(r, CMD_GLYPH_OFS_X), StreamGetI32(r, CMD_GLYPH_OFS_Y),
                           StreamGetU16(r, CMD_GLYPH_OFS_CODE));
    // With an outline the data after the fixed part has variable length, and its size is reported.
    // The subtraction cannot go below zero because the record has passed its minimum size.
    if (outline) s += Format(" outline=%zu", size - CMD_GLYPH_BYTES);
    else if (size != CMD_GLYPH_BYTES) s += " BAD-SIZE";
    return s;
}

std::string DescribeGlyphBitmap(const uint8_t* r, size_t size)
{
    uint32_t bitsAt = StreamGetU32(r, CMD_GBMP_OFS_BITS_OFFSET), length = StreamGetU32(r, CMD_GBMP_OFS_LENGTH);
    std::string s = Format("%s flags=0x%02X size=%zu cell=%s at=(%d,%d) bits@%u bitmap=(%d,%d) %ux%u length=%u "
                           "code=0x%04X compression=%u",
                           r[0] == CMD_OP_GLYPH_BITMAP_CACHED ? "glyph-bitmap-cached" : "glyph-bitmap",
                           r[CMD_GBMP_OFS_FLAGS], size, Rect(r, CMD_OFS_RECT).c_str(), StreamGetI32(r, CMD_GBMP_OFS_X),
                           StreamGetI32(r, CMD_GBMP_OFS_Y), bitsAt, StreamGetI32(r, CMD_GBMP_OFS_LEFT),
                           StreamGetI32(r, CMD_GBMP_OFS_TOP), StreamGetU32(r, CMD_GBMP_OFS_WIDTH),
                           StreamGetU32(r, CMD_GBMP_OFS_HEIGHT), length, StreamGetU16(r, CMD_GBMP_OFS_CODE),
                           r[CMD_GBMP_OFS_COMPRESSION]);
    // The sum is taken in 64 bits so that a length near 4 GB does not wrap and pass the test. The
    // offset of the bits may be zero or must point right behind the header.
    if ((uint64_t)CMD_GBMP_HEADER_BYTES + length > size || (bitsAt != 0 && bitsAt != CMD_GBMP_HEADER_BYTES))
        s += " BAD-LENGTH";
    return s;
}

std::string DescribeGlyphDownload(const uint8_t* r, size_t size)
{
    uint32_t length = StreamGetU32(r, CMD_GDL_OFS_LENGTH);
    std::string s = Format("glyph-download flags=0x%02X size=%zu length=%u %ux%u code=0x%04X compression=%u",
                           r[CMD_GDL_OFS_FLAGS], size, length, StreamGetU32(r, CMD_GDL_OFS_WIDTH),
                           StreamGetU32(r, CMD_GDL_OFS_HEIGHT), StreamGetU16(r, CMD_GDL_OFS_CODE),
                           r[CMD_GDL_OFS_COMPRESSION]);
    if ((uint64_t)CMD_GDL_HEADER_BYTES + length > size) s += " BAD-LENGTH";
    return s;
}

std::string DescribeGlyphRun(const uint8_t* r, size_t size)
{
    unsigned count = StreamGetU16(r, CMD_GRUN_OFS_COUNT);
    std::string s = Format("glyph-run flags=0x%02X size=%zu bg=%s at=(%d,%d) count=%u", r[CMD_GRUN_OFS_FLAGS], size,
                           Rect(r, CMD_OFS_RECT).c_str(), StreamGetI32(r, CMD_GRUN_OFS_X), StreamGetI32(r, CMD_GRUN_OFS_Y),
                           count);
    // An entry takes 6 bytes: two signed 16-bit values and a code. Three entries are 18 bytes,
    // padded to 20. The check comes before the loop so that the count cannot lead it outside the
    // record.
    if (CMD_GRUN_HEADER_BYTES + ((6 * (size_t)count + 3) & ~(size_t)3) != size) return s + " BAD-SIZE";
    s += " entries=[";
    for (unsigned i = 0; i < count && i < 8; i++) {
        const uint8_t* e = r + CMD_GRUN_HEADER_BYTES + 6 * i;
        s += Format("%s(%d,%d,0x%04X)", i ? "," : "", StreamGetI16(e, 0), StreamGetI16(e, 2), StreamGetU16(e, 4));
    }
    if (count > 8) s += ",...";
    return s + "]";
}

std::string DescribeSpan(const uint8_t* r, size_t size)
{
    uint8_t flags = r[CMD_SPAN_OFS_FLAGS];
    size_t entryBytes = (flags & CMD_SPAN_WIDE) ? 12 : 6;
    // The division drops fill bytes: three narrow entries are 18 bytes, and if padded to 20 still
    // give 3.
    size_t count = (size - CMD_SPAN_OFS_DATA) / entryBytes;
    std::string s = Format("span flags=0x%02X size=%zu bounds=%s entries=%zu", flags, size, Rect(r, CMD_OFS_RECT).c_str(),
                           count);
    if (count) {
        const uint8_t* e = r + CMD_SPAN_OFS_DATA;
        if (entryBytes == 12) s += Format(" first=(%d,%d,%d)", StreamGetI32(e, 0), StreamGetI32(e, 4), StreamGetI32(e, 8));
        else s += Format(" first=(%d,%d,%d)", StreamGetI16(e, 0), StreamGetI16(e, 2), StreamGetI16(e, 4));
    }
    return s;
}

void AddLine(StreamDecoded* out, const std::string& line) { out->lines.push_back(line); }

}  // namespace

// Returns the size a record states or its opcode implies, and zero when the opcode is unknown or
// too few bytes are left to reach the size field. The result is not checked against avail or the
// minimum; StreamDecodeInner does both before it uses the record.
size_t StreamInnerRecordSize(const uint8_t* rec, size_t avail)
{
    if (avail < 1) return 0;
    switch (rec[0]) {
    case CMD_OP_ROP:
    case CMD_OP_BKMODE:
    case CMD_OP_LINE_STYLE_OFFSET:
    case CMD_OP_LINE_CAP:
    case CMD_OP_CLIP_RESET:
    case CMD_OP_PAGE_END: return CMD_SMALL_BYTES;
    case CMD_OP_LINE_WIDTH: return CMD_LINE_WIDTH_BYTES;
    case CMD_OP_LINE_JOIN: return CMD_LINE_JOIN_BYTES;
    case CMD_OP_PAGE_START: return CMD_PAGE_START_BYTES;
    case CMD_OP_COLOR: return avail >= 2 ? rec[CMD_COLOR_OFS_SIZE] : 0;
    case CMD_OP_BRUSH_PATTERN:
        // Adding 3 before rounding down rounds up to a multiple of four, so the brush data's
        // padding belongs to the record.
        return avail >= 6 ? StreamRoundDown4(StreamGetU16(rec, CMD_BRUSH_OFS_LENGTH) + CMD_BRUSH_OFS_DATA + 3) : 0;
    case CMD_OP_FONT_DEF:
    case CMD_OP_FONT_DEF_EX: return avail >= 16 ? StreamGetU16(rec, CMD_FONT_OFS_SIZE) : 0;
    case CMD_OP_RECT:
    case CMD_OP_PATH_CURVES:
    case CMD_OP_PATH_LINES:
    case CMD_OP_SPAN_LIST:
    case CMD_OP_IMAGE:
    case CMD_OP_GLYPH:
    case CMD_OP_TEXT:
    case CMD_OP_GLYPH_BITMAP_CACHED:
    case CMD_OP_GLYPH_DOWNLOAD:
    case CMD_OP_GLYPH_RUN:
    case CMD_OP_GLYPH_BITMAP: return avail >= 8 ? StreamGetU32(rec, CMD_OFS_SIZE) : 0;
    default: return 0;
    }
}

// Expects a complete record: size must be at least the opcode's minimum and all its bytes
// readable, since many fields are read without further checks. StreamDecodeInner makes sure of
// this before the call.
std::string StreamDescribeInner(const uint8_t* r, size_t size)
{
    switch (r[0]) {
    case CMD_OP_RECT: {
        std::string s = Format("rect kind=%u size=%zu %s", r[CMD_RECT_OFS_KIND], size, Rect(r, CMD_OFS_RECT).c_str());
        if (size >= CMD_RECT_LONG_BYTES) s += " second=" + Rect(r, CMD_RECT_OFS_SECOND);
        return s;
    }
    case CMD_OP_PATH_CURVES:
    case CMD_OP_PATH_LINES: return DescribePath(r, size);
    case CMD_OP_SPAN_LIST: return DescribeSpan(r, size);
    case CMD_OP_IMAGE: return DescribeImage(r, size);
    case CMD_OP_COLOR: return DescribeColor(r, size);
    case CMD_OP_ROP: return Format("rop 0x%02X", r[1]);
    case CMD_OP_BKMODE: return Format("bkmode %u", r[1]);
    case CMD_OP_LINE_WIDTH:
        return Format("line-width width=%d dash=0x%08X unit=%u", StreamGetI16(r, 2), StreamGetU32(r, 4), r[1]);
    case CMD_OP_LINE_STYLE_OFFSET: return Format("line-phase %u", r[1]);
    case CMD_OP_LINE_CAP: return Format("line-cap %u", r[1]);
    case CMD_OP_LINE_JOIN: return Format("line-join %u miter=%u", r[1], StreamGetU32(r, 4));
    case CMD_OP_CLIP_RESET: return "clip-reset";
    case CMD_OP_BRUSH_PATTERN: return DescribeBrush(r, size);
    case CMD_OP_FONT_DEF:
    case CMD_OP_FONT_DEF_EX: return DescribeFont(r, size);
    case CMD_OP_GLYPH: return DescribeGlyph(r, size);
    case CMD_OP_TEXT: return DescribeText(r, size);
    case CMD_OP_GLYPH_BITMAP_CACHED:
    case CMD_OP_GLYPH_BITMAP: return DescribeGlyphBitmap(r, size);
    case CMD_OP_GLYPH_DOWNLOAD: return DescribeGlyphDownload(r, size);
    case CMD_OP_GLYPH_RUN: return DescribeGlyphRun(r, size);
    case CMD_OP_PAGE_START:
        return Format("page-start %ux%u dots %ux%u dpi", StreamGetU32(r, CMD_PAGE_OFS_WIDTH),
                      StreamGetU32(r, CMD_PAGE_OFS_HEIGHT), StreamGetU16(r, CMD_PAGE_OFS_XRES),
                      StreamGetU16(r, CMD_PAGE_OFS_YRES));
    case CMD_OP_PAGE_END: return "page-end";
    default: return Format("unknown opcode 0x%02X", r[0]);
    }
}

// Walks the records of one joined run. Returns false when it has to stop early, as the start of
// the next record is then unknown. A record with a BAD- mark adds an error, but its stated size
// still leads to the next one, so the walk continues and may return true.
bool StreamDecodeInner(const uint8_t* data, size_t size, size_t run, StreamDecoded* out)
{
    size_t at = 0;
    while (at < size) {
        const uint8_t* rec = data + at;
        size_t avail = size - at;
        uint8_t op = rec[0];
        size_t min = MinimumSize(op);
        if (!min) {
            AddLine(out,
                    Format("  +%06zx unknown opcode 0x%02X: the rest of the run (%zu bytes) is not decoded", at, op, avail));
            out->errors++;
            return false;
        }
        size_t recSize = StreamInnerRecordSize(rec, avail);
        // With 16 bytes at hand the size field of every known opcode can be read, so a zero then
        // is the stated size and falls to the next check. With fewer bytes, zero is reported as
        // truncation.
        if (!recSize && avail < 16) {
            AddLine(out, Format("  +%06zx opcode 0x%02X truncated: %zu bytes left", at, op, avail));
            out->errors++;
            return false;
        }
        // The minimum is above zero here, so a record that passes moves the position forward and
        // the loop ends. Record sizes are multiples of four.
        if (recSize < min || (recSize & 3)) {
            AddLine(out, Format("  +%06zx opcode 0x%02X bad record size %zu", at, op, recSize));
            out->errors++;
            return false;
        }
        if (recSize > avail) {
            AddLine(out, Format("  +%06zx opcode 0x%02X truncated: size %zu, %zu bytes left", at, op, recSize, avail));
            out->errors++;
            return false;
        }
        std::string line = StreamDescribeInner(rec, recSize);
        // A damage mark counts only outside the quoted text of names and strings (whose quotes
        // are escaped), so that a string reading " BAD-" is not taken for one.
        size_t quote = line.rfind('"');
        // The font and text describers put marks after the closing quote or leave out the quoted
        // text, so a search from the last quote finds them. A line with several marks counts as
        // one error.
        if (line.find(" BAD-", quote == std::string::npos ? 0 : quote) != std::string::npos) out->errors++;
        AddLine(out, Format("  +%06zx ", at) + line);
        // Stores a copy of the bytes, since the joined buffer is cleared after the run. The offset
        // is relative to the run, not to the whole stream.
        out->inner.push_back(StreamInnerRecord{run, at, std::vector<uint8_t>(rec, rec + recSize)});
        at += recSize;
    }
    return true;
}

// Appends to whatever out already holds. The return value compares error counts, so errors left
// from an earlier call do not make this one fail.
bool StreamDecode(const uint8_t* data, size_t size, StreamDecoded* out)
{
    size_t errorsBefore = out->errors;
    size_t at = 0, run = 0;
    // Payloads of consecutive command blocks are collected here and decoded as one piece, because
    // an inner record may begin in one block and end in the next.
    std::vector<uint8_t> joined;
    bool inRun = false;
    auto endRun = [&]() {
        if (!inRun) return;
        // The result is not needed: failures are already in the error count, and a broken run does
        // not stop the outer walk, which follows the outer lengths.
        StreamDecodeInner(joined.data(), joined.size(), run, out);
        joined.clear();
        inRun = false;
        run++;
    };
    while (at < size) {
        size_t avail = size - at;
        if (avail < STREAM_OUTER_HEADER_BYTES) {
            endRun();
            AddLine(out, Format("@%06zx truncated outer header: %zu bytes left", at, avail));
            out->errors++;
            break;
        }
        const uint8_t* h = data + at;
        StreamOuterRecord rec;
        rec.offset = at;
        rec.type = h[0];
        rec.length = StreamGetU32(h, STREAM_OUTER_OFS_LENGTH);
        size_t have = avail - STREAM_OUTER_HEADER_BYTES;
        // Compares the length with what is left instead of adding it to the position, which could
        // overflow. A truncated record keeps the bytes that are there, and they are decoded too.
        rec.truncated = rec.length > have;
        size_t take = rec.truncated ? have : rec.length;
        const uint8_t* payload = h + STREAM_OUTER_HEADER_BYTES;
        rec.payload.assign(payload, payload + take);
        // Runs before this record's own line is added, so the inner lines of a run appear after
        // its command blocks and before the record that ends it.
        if (rec.type != STREAM_REC_COMMAND_BLOCK) endRun();

        const char* name = OuterName(rec.type);
        std::string line = Format("@%06zx %s len=%u", at, name ? name : "unknown", rec.length);
        if (!name) line += Format(" type=0x%02X", rec.type);
        if (h[1] || h[2] || h[3]) line += Format(" reserved=%02X%02X%02X", h[1], h[2], h[3]);
        // A short text on the record's line; a longer one (a job header) whole, a line of the
        // text per line below it.
        bool longText = IsTextRecord(rec.type) && take > 72;
        if (IsTextRecord(rec.type) && !longText) line += " \"" + Escaped(payload, take, 72) + "\"";
        if (longText) line += " (text below)";
        if (rec.type == STREAM_REC_PAGE_START && rec.length) line += " BAD-LENGTH";
        if (rec.truncated) line += Format(" TRUNCATED(have %zu)", have);
        // Several faults in one outer record count as one error. A page start must have no
        // payload, and the three bytes after the type must be zero.
        if (!name || rec.truncated || h[1] || h[2] || h[3] || (rec.type == STREAM_REC_PAGE_START && rec.length))
            out->errors++;
        AddLine(out, line);
        for (size_t from = 0; longText && from < take;) {
            size_t end = from;
            while (end < take && payload[end] != '\n') end++;
            if (end < take) end++;
            // The line feed belongs to its line and shows as \n; taking it in also moves the loop
            // past empty lines. The limit equals the length, so nothing is cut.
            AddLine(out, "    \"" + Escaped(payload + from, end - from, end - from) + "\"");
            from = end;
        }

        if (rec.type == STREAM_REC_COMMAND_BLOCK) {
            joined.insert(joined.end(), payload, payload + take);
            inRun = true;
        }
        // The record is moved from, so it must not be used after this. The payload pointer refers
        // to the input data and stays valid.
        out->outer.push_back(std::move(rec));
        at += STREAM_OUTER_HEADER_BYTES + take;
    }
    // A stream may end in a command block, with no later record to close the run. After a
    // truncated header the run is already closed, and this call does nothing.
    endRun();
    return out->errors == errorsBefore;
}
