// The image record: header fields and flag bytes, palettes and where the rows start, the
// one-bit palette form with its rows at 62, the grey form, bottom-up sources, refusals, and
// images larger than a block or than the 1 MiB flush threshold, including running out of
// memory in the middle of an image.
#include "stream_fixture.h"
#include <string.h>
#include "gr_draw.h"
#include "stream_decode.h"

namespace {

// A source image: rows of `rowBytes` bytes, pixel bytes varying with row and column.
struct Source {
    std::vector<BYTE> bits;
    size_t rowBytes;
    LONG rows;
    Source(LONG width, UINT bpp, LONG rowsIn) : rowBytes(((size_t)width * bpp + 31) / 32 * 4), rows(rowsIn)
    {
        bits.resize(rowBytes * (size_t)rows);
        for (size_t i = 0; i < bits.size(); i++) bits[i] = (BYTE)(i * 13 + i / rowBytes * 7 + 1);
    }
    const BYTE* Row(LONG r) const { return bits.data() + (size_t)r * rowBytes; }
    std::string RowText(LONG r) const { return std::string((const char*)Row(r), rowBytes); }
};

std::string Palette(size_t n)
{
    std::string p;
    for (size_t i = 0; i < n; i++) p += (char)(0x80 + i);
    return p;
}

// The 56-byte header as the record carries it.
std::string Header(uint8_t b1, uint8_t b2, uint8_t b3, uint32_t size, LONG l, LONG t, LONG w, LONG h, LONG sx, LONG sy,
                   LONG sw, LONG rows)
{
    std::string s;
    s += (char)0x20;
    s += (char)b1;
    s += (char)b2;
    s += (char)b3;
    s += U32(size) + U32(l) + U32(t) + U32(l + w) + U32(t + h) + U32(sx) + U32(sy) + U32(sw) + U32(rows) + U32(l) + U32(t) +
         U32(w) + U32(h);
    return s;
}

class Image : public StreamTest {
protected:
    // The single record that the output received, joined over its command blocks.
    std::string OneRecord()
    {
        std::string out = FlushOut();
        StreamDecoded d;
        EXPECT_TRUE(StreamDecode((const uint8_t*)out.data(), out.size(), &d)) << (d.lines.empty() ? "" : d.lines.back());
        if (d.inner.size() != 1) {
            ADD_FAILURE() << d.inner.size() << " records";
            return "";
        }
        return std::string(d.inner[0].bytes.begin(), d.inner[0].bytes.end());
    }
};

TEST_F(Image, OneBitWithPaletteStartsRowsAt62)
{
    Source src(100, 1, 10);
    std::string pal = Palette(6);
    ASSERT_TRUE(CmdPutImage(W(), 50, 60, 400, 40, 0, 0, 100, 10, 0, src.bits.data(), (const BYTE*)pal.data(), FALSE));
    std::string rec = OneRecord();
    ASSERT_EQ(rec.size(), 224u);
    EXPECT_EQ(rec.substr(0, 56), Header(0, 0x00, 0, 224, 50, 60, 400, 40, 0, 0, 100, 10));
    EXPECT_EQ(rec.substr(56, 6), pal);
    std::string rows;
    for (LONG r = 0; r < 10; r++) rows += src.RowText(r);
    EXPECT_EQ(rec.substr(62, 160), rows);
    EXPECT_EQ(rec.substr(222), Rep(0, 2));
}

TEST_F(Image, HeaderPaletteAndRowLayouts)
{
    struct Case {
        const char* name;
        DWORD flags;
        LONG width, rows;
        bool palette;
        uint8_t b1, b2, b3;
        size_t paletteBytes, rowsAt, rowBytes;
        bool raster;
    } cases[] = {
        {"one bit, no palette", 0, 33, 3, false, 0, 0x20, 0, 0, 56, 8, false},
        {"four bits", 1, 9, 2, true, 0, 0x01, 0, 48, 104, 8, false},
        {"four bits, no palette", 1, 9, 2, false, 0, 0x21, 0, 0, 56, 8, false},
        {"eight bits: rows at 824", 2, 5, 3, true, 0, 0x02, 0, 768, 824, 8, false},
        {"24 bits: never a palette", 4, 3, 2, true, 0, 0x24, 0, 0, 56, 12, false},
        {"caller's flag bytes; its bits 4-5 are not kept", 0x2A8B2, 7, 1, true, 0x02, 0x82, 0xA8, 768, 824, 8, false},
        {"raster mark", 0x802, 4, 1, false, 0, 0x22, 0x0C, 0, 56, 4, true},
        {"no rows", 2, 5, 0, true, 0, 0x02, 0, 768, 824, 8, false},
        {"one bit with palette, no rows", 0, 5, 0, true, 0, 0x00, 0, 6, 62, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev_->rasterMode = c.raster;
        dev_->machineTypeColor = 1;
        dev_->colorMode = 2;
        UINT bpp = (c.flags & 15) == 0 ? 1 : (c.flags & 15) == 1 ? 4 : (c.flags & 15) == 2 ? 8 : 24;
        Source src(c.width, bpp, c.rows ? c.rows : 1);
        EXPECT_EQ(src.rowBytes, c.rowBytes);
        std::string pal = Palette(768);
        ASSERT_TRUE(CmdPutImage(W(), -3, 7, 20, 30, 2, 1, c.width, c.rows, c.flags, src.bits.data(),
                                c.palette ? (const BYTE*)pal.data() : nullptr, FALSE));
        std::string rec = OneRecord();
        size_t size = c.paletteBytes == 6 ? 64 + c.rows * c.rowBytes : c.rowsAt + c.rows * c.rowBytes;
        ASSERT_EQ(rec.size(), size);
        EXPECT_EQ(rec.substr(0, 56), Header(c.b1, c.b2, c.b3, (uint32_t)size, -3, 7, 20, 30, 2, 1, c.width, c.rows));
        EXPECT_EQ(rec.substr(56, c.paletteBytes), pal.substr(0, c.paletteBytes));
        for (LONG r = 0; r < c.rows; r++) EXPECT_EQ(rec.substr(c.rowsAt + r * c.rowBytes, c.rowBytes), src.RowText(r));
        if (c.paletteBytes == 6) { EXPECT_EQ(rec.substr(size - 2), Rep(0, 2)); }
    }
}

TEST_F(Image, BottomUpSourceIsReadUpwards)
{
    Source src(16, 8, 3);  // memory order: bottom row first
    const BYTE* top = src.Row(2);
    ASSERT_TRUE(CmdPutImage(W(), 0, 0, 16, 3, 0, 0, 16, 3, 2, top, nullptr, TRUE));
    std::string rec = OneRecord();
    ASSERT_EQ(rec.size(), 56u + 48);
    EXPECT_EQ(rec.substr(56), src.RowText(2) + src.RowText(1) + src.RowText(0));
}

TEST_F(Image, GreyFormOnDevicesWithoutColour)
{
    // Pixels blue, green, red.
    const BYTE px[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, /* pad */ 9, 9, 9, 255, 255, 255, 10, 20, 30, 0, 0, 0, 9, 9, 9};
    struct Case {
        const char* name;
        DWORD machineTypeColor, colorMode, flags;
        bool grey;
    } cases[] = {
        {"monochrome model", 0, 2, 4, true},
        {"monochrome mode", 1, 1, 4, true},
        {"colour", 1, 2, 4, false},
        {"other flags keep colour", 0, 1, 4 | 0x800, false},
        {"other formats are not grey", 0, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev_->machineTypeColor = c.machineTypeColor;
        dev_->colorMode = c.colorMode;
        ASSERT_TRUE(CmdPutImage(W(), 1, 2, 3, 2, 0, 0, 3, 2, c.flags, px, nullptr, FALSE));
        std::string rec = OneRecord();
        if (c.grey) {
            ASSERT_EQ(rec.size(), 64u);
            EXPECT_EQ(rec.substr(0, 56), Header(0, 0x32, 0, 64, 1, 2, 3, 2, 0, 0, 3, 2));
            // (306 r + 601 g + 117 b) >> 10
            EXPECT_EQ(rec.substr(56), H("4C 95 1D 00 FF 15 00 00"));
        } else if (c.flags == 2) {
            EXPECT_EQ(rec.size(), 56u + 2 * 4);
        } else {
            ASSERT_EQ(rec.size(), 56u + 24);
            EXPECT_EQ((uint8_t)rec[2], 0x24);
            EXPECT_EQ(rec.substr(56), std::string((const char*)px, 24));
        }
    }
}

// The grey form of wide rows is computed many pixels at a time: every width around the block
// sizes (16 and 32 pixels, two more for the last load) and every pixel value of a channel agree
// with the one-pixel sum, and the row's padding stays zero.
TEST_F(Image, GreyRowsOfEveryWidthAreExact)
{
    dev_->machineTypeColor = 0;
    const LONG widths[] = {1, 15, 16, 17, 18, 19, 31, 33, 34, 35, 36, 50, 66, 67, 255, 256, 257};
    for (LONG width : widths) {
        SCOPED_TRACE(width);
        const LONG rows = 3;
        size_t stride = ((size_t)width * 3 + 3) & ~3u;
        std::vector<BYTE> px(stride * rows);
        // Every byte value reaches every channel across the rows.
        for (size_t i = 0; i < px.size(); i++) px[i] = (BYTE)(i * 89 + (i / 7) * 13 + 250);
        ASSERT_TRUE(CmdPutImage(W(), 0, 0, width, rows, 0, 0, width, rows, 4, px.data(), nullptr, FALSE));
        std::string rec = OneRecord();
        size_t rowBytes = ((size_t)width + 3) & ~3u;
        ASSERT_EQ(rec.size(), 56 + rowBytes * rows);
        for (LONG y = 0; y < rows; y++)
            for (size_t x = 0; x < rowBytes; x++) {
                BYTE want = 0;
                if (x < (size_t)width) {
                    const BYTE* p = &px[y * stride + x * 3];
                    want = (BYTE)((306u * p[2] + 601u * p[1] + 117u * p[0]) >> 10);
                }
                ASSERT_EQ((BYTE)rec[56 + y * rowBytes + x], want) << "row " << y << " x " << x;
            }
    }
}

TEST_F(Image, PlainWriterForSpecialPrintMethods)
{
    // The same record as the chunked writer, in one reservation, and never grey.
    Source src(40, 1, 5);
    std::string pal = Palette(6);
    ASSERT_TRUE(CmdPutImage(W(), 0, 0, 40, 5, 0, 0, 40, 5, 0, src.bits.data(), (const BYTE*)pal.data(), FALSE));
    std::string chunked = OneRecord();
    struct Case {
        const char* name;
        DWORD printMethod, apiUseFlag, sendSettingsBlob, printMethodIs7;
    } cases[] = {{"method 5", 5, 0, 0, 0}, {"API use", 0, 1, 0, 0}, {"settings blob", 0, 0, 1, 0}, {"method 7", 7, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev_->printMethod = c.printMethod;
        dev_->apiUseFlag = c.apiUseFlag;
        dev_->sendSettingsBlob = c.sendSettingsBlob;
        dev_->printMethodIs7 = c.printMethodIs7;
        ASSERT_TRUE(CmdPutImage(W(), 0, 0, 40, 5, 0, 0, 40, 5, 0, src.bits.data(), (const BYTE*)pal.data(), FALSE));
        EXPECT_EQ(W()->recordCount, 1);
        EXPECT_EQ(OneRecord(), chunked);
        dev_->machineTypeColor = 0;
        Source rgb(2, 24, 1);
        ASSERT_TRUE(CmdPutImage(W(), 0, 0, 2, 1, 0, 0, 2, 1, 4, rgb.bits.data(), nullptr, FALSE));
        std::string rec = OneRecord();
        EXPECT_EQ((uint8_t)rec[2], 0x24);
        EXPECT_EQ(rec.size(), 56u + 8);
    }
}

TEST_F(Image, RefusedImagesWriteNothing)
{
    Source src(8, 8, 2);
    struct Case {
        const char* name;
        LONG width, rows;
        const BYTE* bits;
    } cases[] = {
        {"no pixels in a row", 0, 2, src.bits.data()},
        {"negative width", -8, 2, src.bits.data()},
        {"negative rows", 8, -1, src.bits.data()},
        {"rows without bits", 8, 2, nullptr},
        {"beyond 32-bit sizes", 0x7FFFFFFF, 600, src.bits.data()},
    };
    for (bool plain : {false, true}) {
        dev_->printMethod = plain ? 5 : 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(CmdPutImage(W(), 0, 0, 8, 2, 0, 0, c.width, c.rows, 2, c.bits, nullptr, FALSE), nullptr);
            EXPECT_EQ(W()->pending, 0u);
        }
    }
}

TEST_F(Image, LargerThanABlockGoesIntoFurtherBlocks)
{
    // Header in the first block behind a small record; the rows need a block of their own.
    ASSERT_TRUE(CmdPutRop(W(), 0xCC));
    Source src(3000, 8, 20);
    ASSERT_TRUE(CmdPutImage(W(), 0, 0, 3000, 20, 0, 0, 3000, 20, 2, src.bits.data(), nullptr, FALSE));
    EXPECT_EQ(ChainBlocks(), 2u);
    EXPECT_EQ(W()->chainTail->end - (BYTE*)(W()->chainTail + 1), 61440);
    std::string out = FlushOut();
    // The record is cut between the two command blocks: header in the first, rows in the second.
    EXPECT_EQ(out.substr(0, 8), Outer(0xF5, 4 + 56));
    StreamDecoded d;
    ASSERT_TRUE(StreamDecode((const uint8_t*)out.data(), out.size(), &d));
    ASSERT_EQ(d.outer.size(), 2u);
    ASSERT_EQ(d.inner.size(), 2u);
    ASSERT_EQ(d.inner[1].bytes.size(), 56u + 60000);
    std::string rows((const char*)d.inner[1].bytes.data() + 56, 60000);
    EXPECT_EQ(rows, std::string((const char*)src.bits.data(), 60000));
}

// Rows of 512 KiB go out two per chunk; the third chunk's block is taken with more than
// 1 MiB pending, so the header and first chunk are flushed while the image is being written.
class LargeImage : public Image {
protected:
    static constexpr LONG kWidth = 4 * 1024 * 1024;  // one-bit pixels: 512 KiB per row
    static constexpr LONG kRows = 6;
    void SetUp() override
    {
        Image::SetUp();
        src_.reset(new Source(kWidth, 1, kRows));
        pal_ = Palette(6);
        // The expected record: the plain writer on a device of its own.
        PDEV* other = PdevCreateRecord(NULL);
        ASSERT_NE(other, nullptr);
        BYTE* rec = CmdPutImagePlain(&other->writer, 0, 0, 100, 100, 0, 0, kWidth, kRows, 0, src_->bits.data(),
                                     (const BYTE*)pal_.data(), FALSE);
        ASSERT_NE(rec, nullptr);
        want_.assign((const char*)rec, 64 + (size_t)kRows * src_->rowBytes);
        PdevFreeRecord(other);
    }
    BYTE* Put()
    {
        return CmdPutImage(W(), 0, 0, 100, 100, 0, 0, kWidth, kRows, 0, src_->bits.data(), (const BYTE*)pal_.data(), FALSE);
    }
    std::string Joined(const std::string& out, size_t* runs)
    {
        StreamDecoded d;
        EXPECT_TRUE(StreamDecode((const uint8_t*)out.data(), out.size(), &d));
        *runs = d.outer.size();
        return d.inner.size() == 1 ? std::string(d.inner[0].bytes.begin(), d.inner[0].bytes.end()) : "";
    }
    std::unique_ptr<Source> src_;
    std::string pal_, want_;
};

TEST_F(LargeImage, FlushBetweenChunksKeepsTheShiftedRowsIntact)
{
    ASSERT_NE(Put(), nullptr);
    EXPECT_FALSE(sink_.bytes.empty()) << "a flush happened inside the image";
    std::string out = Take() + FlushOut();
    size_t blocks = 0;
    std::string rec = Joined(out, &blocks);
    EXPECT_GE(blocks, 3u);
    EXPECT_EQ(rec.size(), want_.size());
    EXPECT_EQ(FirstDiff(rec, want_), -1);
}

TEST_F(LargeImage, NoMemoryInTheMiddleStillSendsTheWholeRecord)
{
    // The first chunk's block is had, the second's is not.
    PlatSetTestAllocFailure(1, 0xFFFFFFFF);
    ASSERT_NE(Put(), nullptr);
    PlatSetTestAllocFailure(0, 0);
    EXPECT_EQ(W()->pending, 0u);
    EXPECT_EQ(AllocBlocks(), 1u);
    size_t blocks = 0;
    std::string rec = Joined(Take(), &blocks);
    EXPECT_EQ(rec.size(), want_.size());
    EXPECT_EQ(FirstDiff(rec, want_), -1);
}

TEST_F(Image, NoMemoryForTheRowsStillSendsTheWholeRecord)
{
    struct Case {
        const char* name;
        DWORD flags;
        LONG width;
        bool palette, grey;
    } cases[] = {
        {"one bit with palette", 0, 30000, true, false},
        {"eight bits with palette", 2, 7000, true, false},
        {"grey", 4, 5000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev_->machineTypeColor = c.grey ? 0 : 1;
        UINT bpp = c.flags == 0 ? 1 : c.flags == 2 ? 8 : 24;
        Source src(c.width, bpp, 4);
        std::string pal = Palette(768);
        const BYTE* p = c.palette ? (const BYTE*)pal.data() : nullptr;
        // With memory: the reference record.
        ASSERT_TRUE(CmdPutImage(W(), 0, 0, 10, 10, 0, 0, c.width, 4, c.flags, src.bits.data(), p, FALSE));
        std::string want = OneRecord();
        ASSERT_FALSE(want.empty());
        PlatSetTestAllocFailure(0, 0xFFFFFFFF);
        ASSERT_TRUE(CmdPutImage(W(), 0, 0, 10, 10, 0, 0, c.width, 4, c.flags, src.bits.data(), p, FALSE));
        PlatSetTestAllocFailure(0, 0);
        // Everything went out already: the header's block, then the rows straight from the source.
        std::string out = Take();
        StreamDecoded d;
        ASSERT_TRUE(StreamDecode((const uint8_t*)out.data(), out.size(), &d));
        EXPECT_EQ(d.outer.size(), 2u);
        ASSERT_EQ(d.inner.size(), 1u);
        EXPECT_EQ(std::string(d.inner[0].bytes.begin(), d.inner[0].bytes.end()), want);
        EXPECT_EQ(FlushOut(), "");
    }
}

TEST_F(Image, NoMemoryAfterAFailedOutputSendsNothingMore)
{
    Source src(7000, 8, 2);
    dev_->stateFlags |= PDEV_STATE_OUTPUT_FAILED;
    PlatSetTestAllocFailure(0, 0xFFFFFFFF);
    EXPECT_EQ(CmdPutImage(W(), 0, 0, 10, 10, 0, 0, 7000, 2, 2, src.bits.data(), nullptr, FALSE), nullptr);
    PlatSetTestAllocFailure(0, 0);
    EXPECT_TRUE(sink_.bytes.empty());
}

// The band hand-off: a finished band of a raster page is sent whole from the band bitmap's own
// origin, at the band's place on the page: "send: target (x0, y0, W, H), source (0, 0, W, H)",
// "the image record gets the raster-mode mark", "no temporary surface, no palette". The second
// band of a page starts 544 rows down; its image still starts at the bitmap's (0, 0).
TEST_F(Image, BandHandOffSendsTheBandFromItsOwnOrigin)
{
    struct Case {
        const char* name;
        ULONG format;
        const char* header;  // the 56 header bytes of the record
        size_t rowBytes;
    } cases[] = {
        {"one bit", BMF_1BPP,
         "20 00 20 04 58000000  00000000 20020000 28000000 24020000  00000000 00000000 28000000 04000000"
         " 00000000 20020000 28000000 04000000",
         8},
        {"24 bits", BMF_24BPP,
         "20 00 24 04 18020000  00000000 20020000 28000000 24020000  00000000 00000000 28000000 04000000"
         " 00000000 20020000 28000000 04000000",
         120},
    };
    dev_->rasterMode = 1;
    dev_->machineTypeColor = 1;
    dev_->colorMode = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SIZEL size = {40, 4};
        HSURF band = (HSURF)EngCreateBitmap(size, (LONG)c.rowBytes, c.format, BMF_TOPDOWN, NULL);
        ASSERT_NE(band, nullptr);
        SURFOBJ* so = EngLockSurface(band);
        ASSERT_NE(so, nullptr);
        std::string rows;
        for (size_t i = 0; i < so->cjBits; i++) ((BYTE*)so->pvBits)[i] = (BYTE)(i * 11 + 3);
        rows.assign((const char*)so->pvBits, c.rowBytes * 4);
        POINTL source = {0, 0};
        RECTL place = {0, 544, 40, 548};
        EXPECT_TRUE(BltSendBand(dev_, so, &source, &place));
        EXPECT_EQ(OneRecord(), H(c.header) + rows);
        EngUnlockSurface(so);
        EngDeleteSurface(band);
    }
}

}  // namespace
