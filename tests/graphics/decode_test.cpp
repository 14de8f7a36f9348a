// Round trip of a page through the writer and the stream decoder, and the decoder on damaged
// streams: truncated at every byte, with sizes that claim too much, with unknown records.
#include "stream_fixture.h"
#include <string.h>
#include "stream_decode.h"

namespace {

// Supplies a page with known contents. PageRoundTrip compares its decoded text line by line, and
// the truncation test cuts the same bytes at every length, so a change to Page affects the
// expected offsets and sizes in both.
class Decode : public StreamTest {
protected:
    // A page as the document code frames it: page header text and page start, the page's
    // command blocks, the trailer.
    std::string Page()
    {
        static const char header[] = "@PJL SET PAPER = A4\r\n";
        // The text lengths leave out the terminating null, which is not part of the stream. An
        // outer header takes 8 bytes, so the page start follows at 8 + 21 = 29, or 0x1d.
        std::string out = Outer(0xF4, sizeof header - 1) + header + Outer(0xF0, 0);
        const RECTL r = {10, 20, 110, 220};
        EXPECT_TRUE(CmdPutPageStart(W(), 4760, 6814, 600, 600));
        EXPECT_TRUE(CmdPutRop(W(), 0xF0));
        EXPECT_TRUE(CmdPutBkMode(W(), 1));
        ColorState c = {};
        c.bkMode = 2;
        c.color = 0x0000FF;
        c.secondColor = 0xFFFFFF;
        EXPECT_TRUE(CmdPutColor(W(), &c));
        EXPECT_TRUE(CmdPutLineWidth(W(), 3, 0xFF00FF00, 2));
        EXPECT_TRUE(CmdPutLineStyleOffset(W(), 4));
        EXPECT_TRUE(CmdPutLineCap(W(), 1));
        EXPECT_TRUE(CmdPutLineJoin(W(), 2, 2560));
        EXPECT_TRUE(CmdPutRect(W(), &r, nullptr, 5));
        EXPECT_TRUE(CmdPutClipReset(W()));
        // The pattern lies behind the brush's fixed part: 32 x 32 dots at 1 bit each are 128
        // bytes. With 8 bytes in front, the record is 136 bytes long.
        std::vector<BYTE> brush(REALIZED_BRUSH_PATTERN_OFS + 128, 0x55);
        RealizedBrush* b = (RealizedBrush*)brush.data();
        b->kind = 2;
        b->bitsPerPixel = 1;
        b->patternSize = 32;
        b->hostIcm = 0;
        EXPECT_TRUE(CmdPutBrushPattern(W(), b));
        // Kind 1 has room for a second rectangle. None is passed, so it is decoded as (0,0,0,0)
        // and the record takes 40 bytes, not the 24 of kind 5.
        EXPECT_TRUE(CmdPutRect(W(), &r, nullptr, 1));
        // Two entries of three values each, hence the count of 2.
        const INT32 spans[] = {5, 1, 2, 6, 1, 3};
        EXPECT_TRUE(BltSpanRecord(W(), 0x0A, &r, spans, 2));
        FontSelectRecord f = {};
        f.renderKind = 2;
        f.charSet = 0;
        f.weight = 400;
        f.emWidth = 50;
        f.emHeight = 100;
        strcpy((char*)f.faceName, "Courier");
        EXPECT_TRUE(CmdPutFontDef(W(), &f));
        static const WCHAR text[] = u"Hi \"x\"";
        const INT16 adv[] = {30};
        EXPECT_TRUE(CmdPutText(W(), &r, 10, 120, text, adv, 6, 1));
        EXPECT_TRUE(CmdPutGlyph(W(), &r, 1, 2, 0x263A));
        // The same font is sent again through the extended record, with only the render kind
        // changed; its flags become 0x2000 and its size 44 instead of 36.
        f.renderKind = 5;
        EXPECT_TRUE(CmdPutFontDefEx(W(), &f));
        const BYTE bits[] = {0x92, 0x41};
        const SIZEL sz = {8, 8};
        EXPECT_TRUE(CmdPutGlyphDownload(W(), 8, 0x41, &sz, bits, 4, 2, 2));
        const GlyphRunEntry run[] = {{0, 0, 0x41}, {9, 0, 0x41}};
        EXPECT_TRUE(CmdPutGlyphRun(W(), &r, 8, 10, 150, run, 2));
        // Passes no bits and a length of 0.
        EXPECT_TRUE(CmdPutGlyphBitmap(W(), TRUE, &r, 0x48, 0x41, 1, 2, 3, 4, &sz, nullptr, 0, 0, 0));
        // A path record as the path code writes it: a reservation handed back with EndRecord.
        BYTE* path = CmdBufReserve(W(), 120);
        EXPECT_TRUE(path);
        memset(path, 0, 120);
        path[0] = 18;
        path[2] = 1 | 0x08;
        StreamPutU32(path, 4, 68);
        StreamPutRect(path, 8, &r);
        StreamPutU32(path, 24, 9);
        StreamPutU32(path, 28, 2);  // one subpath of two line segments
        StreamPutU32(path, 40, 0);
        StreamPutU32(path, 52, 0);
        // The end given is 66, but the next record starts 68 bytes after this one, at 0x2a8
        // instead of 0x2a6. The size written at offset 4 has to be the rounded 68, because that is
        // where the next record is found.
        CmdBufEndRecord(W(), path + 66);
        // Four rows of 32 one-bit dots, 4 bytes per row, make 16 bytes. The palette has two
        // colours of 3 bytes.
        const BYTE px[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        const BYTE pal[6] = {0, 0, 0, 255, 255, 255};
        EXPECT_TRUE(CmdPutImage(W(), 0, 0, 64, 4, 0, 0, 32, 4, 0x80, px, pal, FALSE));
        EXPECT_TRUE(CmdPutPageEnd(W()));
        // Takes the commands collected so far as one command block, so it comes after the page end
        // command and before the trailer is added.
        out += FlushOut();
        static const char trailer[] = "@PJL EOJ\r\n";
        return out + Outer(0xF1, sizeof trailer - 1) + trailer;
    }
};

TEST_F(Decode, PageRoundTrip)
{
    std::string page = Page();
    StreamDecoded d;
    ASSERT_TRUE(StreamDecode((const uint8_t*)page.data(), page.size(), &d)) << d.errors;
    // Lines with @ give the offset in the whole stream, indented lines with + the offset inside
    // the command block. The block's contents start at 0x25 + 8 and are 764 bytes long, which puts
    // the trailer at 0x329. Inserting a command shifts the offsets behind it.
    const char* want[] = {
        "@000000 page-header len=21 \"@PJL SET PAPER = A4\\r\\n\"",
        "@00001d page-start len=0",
        "@000025 command-block len=764",
        "  +000000 page-start 4760x6814 dots 600x600 dpi",
        "  +000010 rop 0xF0",
        "  +000014 bkmode 1",
        "  +000018 color size=12 flags=0x09 fg=0000FF bg=FFFFFF",
        "  +000024 line-width width=3 dash=0xFF00FF00 unit=2",
        "  +00002c line-phase 4",
        "  +000030 line-cap 1",
        "  +000034 line-join 2 miter=2560",
        "  +00003c rect kind=5 size=24 (10,20,110,220)",
        "  +000054 clip-reset",
        "  +000058 brush flags=0x80 edge=32 one=1 length=128 size=136",
        "  +0000e0 rect kind=1 size=40 (10,20,110,220) second=(0,0,0,0)",
        "  +000108 span flags=0x0A size=36 bounds=(10,20,110,220) entries=2 first=(5,1,2)",
        "  +00012c font-def charset=0 pitch=0x00 flags=0x0008 weight=400 esc=0 em=50x100 size=36 leading=0 "
        "default=0x0000 face=\"Courier\"",
        "  +000150 text flags=0x00 size=52 bg=(10,20,110,220) at=(10,120) count=6 advances=[30] "
        "chars=\"Hi \\u0022x\\u0022\"",
        "  +000184 glyph size=36 cell=(10,20,110,220) at=(1,2) code=0x263A",
        "  +0001a8 font-def-ex charset=0 pitch=0x00 flags=0x2000 weight=400 esc=0 em=50x100 size=44 leading=0 "
        "default=0x0000 face=\"Courier\"",
        "  +0001d4 glyph-download flags=0x08 size=32 length=2 8x8 code=0x0041 compression=2",
        "  +0001f4 glyph-run flags=0x08 size=48 bg=(10,20,110,220) at=(10,150) count=2 "
        "entries=[(0,0,0x0041),(9,0,0x0041)]",
        "  +000224 glyph-bitmap-cached flags=0x48 size=64 cell=(10,20,110,220) at=(1,2) bits@0 bitmap=(3,4) 8x8 "
        "length=0 code=0x0041 compression=0",
        "  +000264 path-lines flags=0x09 mode=1 size=68 bounds=(10,20,110,220) weight=9 subpaths=1 lines=2 curves=0",
        "  +0002a8 image format=0x80 flags=0x00/0x00 size=80 dst=(0,0,64,4) src=(0,0) width=32 rows=4 "
        "at=(0,0,64,4) palette=6 rowbytes=4",
        "  +0002f8 page-end",
        "@000329 trailer len=10 \"@PJL EOJ\\r\\n\"",
    };
    // Stops the test if the counts differ, since the loop below indexes both lists.
    ASSERT_EQ(d.lines.size(), sizeof want / sizeof want[0]);
    for (size_t i = 0; i < d.lines.size(); i++) EXPECT_EQ(d.lines[i], want[i]) << "line " << i;
    // The 27 lines less the four outer records leave 23 commands.
    EXPECT_EQ(d.inner.size(), 23u);
}

TEST_F(Decode, NeverReadsPastATruncatedStream)
{
    // Every prefix of a page (the sanitizers watch the reads of an exactly sized copy).
    std::string page = Page();
    size_t wellFormed = 0;
    // Both ends are included: the empty stream and the complete page.
    for (size_t n = 0; n <= page.size(); n++) {
        // The copy ends exactly where the prefix does. Decoding inside the full page would let a
        // read past the end find valid bytes and go unnoticed.
        std::vector<uint8_t> copy(page.begin(), page.begin() + n);
        StreamDecoded d;
        if (StreamDecode(copy.data(), copy.size(), &d)) wellFormed++;
        else EXPECT_GT(d.errors, 0u);
    }
    // Only the record boundaries: empty, behind each of the four outer records.
    EXPECT_EQ(wellFormed, 5u);
}

TEST_F(Decode, DamagedRecordsAreReportedNotFollowed)
{
    // The sizes are picked so that one check has to catch each case. 0x7FFFFFFC is a multiple of
    // four but far beyond its block; 37 fits its block of 44 bytes but is not a multiple of four;
    // 8 fits and is aligned but is too small for its opcode. In the run cut short, the trailer
    // header that follows must not be taken as the missing bytes of the command.
    struct Case {
        const char* name;
        std::string bytes;
        const char* lastLine;  // start of the last line
    } cases[] = {
        {"outer length beyond the input", Outer(0xF3, 1000) + "abc",
         "@000000 job-header len=1000 \"abc\" TRUNCATED(have 3)"},
        {"outer header cut", H("F5 0000"), "@000000 truncated outer header"},
        {"unknown outer type", Outer(0x42, 0), "@000000 unknown len=0 type=0x42"},
        {"reserved outer bytes", H("F0 010000 00000000"), "@000000 page-start len=0 reserved=010000"},
        {"inner size beyond the block", Outer(0xF5, 8) + H("52000000 FCFFFF7F"), "  +000000 opcode 0x52 truncated"},
        {"inner size too small", Outer(0xF5, 8) + H("20000000 08000000"), "  +000000 opcode 0x20 bad record size 8"},
        {"unaligned inner size", Outer(0xF5, 44) + H("51000000 25000000") + Rep(0, 36), "  +000000 opcode 0x51 bad"},
        {"unknown opcode", Outer(0xF5, 4) + H("99000000"), "  +000000 unknown opcode 0x99"},
        {"record cut at the end of the run", Outer(0xF5, 4) + H("60000000") + Outer(0xF1, 0),
         "  +000000 opcode 0x60 truncated: size 16, 4 bytes left"},
        {"text count that does not match its size",
         Outer(0xF5, 40) + H("52000000 28000000") + Rep(0, 24) + H("0900 0000 0000 0000"), "  +000000 text"},
        {"image size that does not match its rows",
         Outer(0xF5, 56) + H("20002000 38000000") + Rep(0, 24) + H("08000000 02000000") + Rep(0, 16), "  +000000 image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> copy(c.bytes.begin(), c.bytes.end());
        StreamDecoded d;
        EXPECT_FALSE(StreamDecode(copy.data(), copy.size(), &d));
        // Also guards the failure message below, which reads the last line.
        ASSERT_FALSE(d.lines.empty());
        bool found = false;
        // Compares only the start of a line and accepts a match in any of them, as further records
        // can follow the damaged one.
        for (const std::string& l : d.lines) found |= l.rfind(c.lastLine, 0) == 0;
        EXPECT_TRUE(found) << d.lines.back();
    }
}

}  // namespace
