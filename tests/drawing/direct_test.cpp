// Stretches without a temporary bitmap: when the engine cannot make one, 24-, 32- and 8-bit
// sources go out row by row from their own bits (32-bit rows through a one-row bitmap), the
// source rectangle limited to the bitmap, and the record stays whole when the writer's blocks
// run out in the middle of it.
#include "draw_fixture.h"
#include <vplxeng.h>
#include <vplxplat.h>
#include <string.h>
#include "stream_records.h"

namespace {

class Direct : public DrawTest {
protected:
    void TearDown() override
    {
        PlatEngFailCalls(NULL, 0, 0);
        PlatSetTestAllocFailure(0, 0);
        for (auto& b : bitmaps_) {
            EngUnlockSurface(b.second);
            EngDeleteSurface((HSURF)b.first);
        }
        for (XLATEOBJ* x : xlates_) PlatEngDeleteXlate(x);
        DrawTest::TearDown();
    }
    // A bitmap whose every byte differs from its neighbours' (byte = 7 x row + 3 x column + 1).
    SURFOBJ* Bitmap(ULONG format, LONG cx, LONG cy)
    {
        SIZEL size = {cx, cy};
        HBITMAP h = EngCreateBitmap(size, 0, format, BMF_TOPDOWN, NULL);
        SURFOBJ* so = EngLockSurface((HSURF)h);
        for (LONG y = 0; y < cy; y++)
            for (LONG x = 0; x < so->lDelta; x++) ((BYTE*)so->pvScan0)[y * so->lDelta + x] = (BYTE)(7 * y + 3 * x + 1);
        bitmaps_.push_back({h, so});
        return so;
    }
    XLATEOBJ* Table(bool grey)
    {
        ULONG t[256];
        for (ULONG i = 0; i < 256; i++) t[i] = grey ? i * 0x010101u : (i * 0x030507u) & 0xFFFFFF;
        xlates_.push_back(PlatEngCreateXlate(XO_TABLE, 256, t, NULL, NULL));
        return xlates_.back();
    }
    // The page's image records.
    std::vector<std::vector<uint8_t>> Images(const std::string& out)
    {
        StreamDecoded d;
        EXPECT_TRUE(StreamDecode((const uint8_t*)out.data(), out.size(), &d));
        EXPECT_EQ(d.errors, 0u);
        std::vector<std::vector<uint8_t>> images;
        for (const StreamInnerRecord& r : d.inner)
            if (r.bytes[0] == CMD_OP_IMAGE) images.push_back(r.bytes);
        return images;
    }
    std::vector<std::pair<HBITMAP, SURFOBJ*>> bitmaps_;
    std::vector<XLATEOBJ*> xlates_;
};

TEST_F(Direct, RowsComeStraightFromTheSource)
{
    struct Case {
        const char* name;
        ULONG format;
        LONG cx, cy;
        RECTL source, target;
        int table;                      // 0 none, 1 grey ramp, 2 other
        const char* header;             // the decoded record without its size
        LONG rowsFrom, colsFrom, step;  // first source row and column, pixel step
        size_t paletteBytes;
    } cases[] = {
        {"24-bit part of a bitmap",
         BMF_24BPP,
         20,
         10,
         {2, 1, 12, 9},
         {100, 50, 0, 10},
         0,
         "format=0x24 flags=0x00/0x00 dst=(0,10,100,50) src=(0,0) width=10 rows=8 at=(0,10,100,40)",
         1,
         2,
         1,
         0},
        // The source rectangle reaches beyond the bitmap: only the bitmap's rows are read.
        {"24-bit beyond the bitmap",
         BMF_24BPP,
         20,
         10,
         {-5, -5, 30, 30},
         {40, 0, 0, 40},
         0,
         "format=0x24 flags=0x00/0x00 dst=(0,0,40,40) src=(0,0) width=20 rows=10 at=(0,0,40,40)",
         0,
         0,
         1,
         0},
        {"8-bit with a palette",
         BMF_8BPP,
         9,
         6,
         {1, 0, 8, 6},
         {0, 0, 14, 12},
         2,
         "format=0x02 flags=0x00/0x00 dst=(0,0,14,12) src=(0,0) width=7 rows=6 at=(0,0,14,12)",
         0,
         1,
         1,
         768},
        {"8-bit grey ramp",
         BMF_8BPP,
         9,
         6,
         {1, 0, 8, 6},
         {0, 0, 14, 12},
         1,
         "format=0x22 flags=0x00/0x00 dst=(0,0,14,12) src=(0,0) width=7 rows=6 at=(0,0,14,12)",
         0,
         1,
         1,
         0},
        // 32-bit rows are converted by the engine; shrunk on both axes they are halved.
        {"32-bit",
         BMF_32BPP,
         6,
         4,
         {0, 0, 6, 4},
         {0, 0, 12, 8},
         0,
         "format=0x24 flags=0x00/0x00 dst=(0,0,12,8) src=(0,0) width=6 rows=4 at=(0,0,12,8)",
         0,
         0,
         1,
         0},
        {"32-bit halved",
         BMF_32BPP,
         8,
         6,
         {0, 0, 8, 6},
         {0, 0, 4, 3},
         0,
         "format=0x24 flags=0x02/0x00 dst=(0,0,4,3) src=(0,0) width=4 rows=3 at=(0,0,4,3)",
         0,
         0,
         2,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SURFOBJ* src = Bitmap(c.format, c.cx, c.cy);
        XLATEOBJ* x = c.table ? Table(c.table == 1) : NULL;
        RECTL target = c.target, source = c.source;
        BeginPage();
        // The image's bitmap cannot be had; a 32-bit source's row bitmap can.
        PlatEngFailCalls("EngCreateBitmap", 0, 1);
        ASSERT_TRUE(DrvStretchBlt(so_, src, NULL, NULL, x, NULL, NULL, &target, &source, NULL, COLORONCOLOR));
        PlatEngFailCalls(NULL, 0, 0);
        std::string out = EndPage();
        std::vector<std::string> lines;
        for (const std::string& l : Records(out))
            if (l.rfind("image", 0) == 0) lines.push_back(l);
        ASSERT_EQ(lines.size(), 1u);
        std::string want = std::string("image ") + c.header;
        std::string got = lines[0];
        size_t sizeAt = got.find(" size=");
        got.erase(sizeAt, got.find(' ', sizeAt + 1) - sizeAt);
        EXPECT_EQ(got.substr(0, want.size()), want);
        std::vector<std::vector<uint8_t>> images = Images(out);
        ASSERT_EQ(images.size(), 1u);
        const std::vector<uint8_t>& r = images[0];
        UINT32 width = StreamGetU32(r.data(), CMD_IMAGE_OFS_SRC_WIDTH), rows = StreamGetU32(r.data(), CMD_IMAGE_OFS_ROWS);
        UINT spp = c.format == BMF_8BPP ? 1 : c.format == BMF_24BPP ? 3 : 4, ipp = c.format == BMF_8BPP ? 1 : 3;
        size_t rowBytes = (width * ipp + 3) & ~3u;
        ASSERT_EQ(r.size(), 56 + c.paletteBytes + rows * rowBytes);
        for (size_t i = 0; i < c.paletteBytes; i += 3) {
            ULONG e = x->pulXlate[i / 3];
            ASSERT_EQ(r[56 + i] | r[57 + i] << 8 | r[58 + i] << 16, (int)e) << "palette entry " << i / 3;
        }
        for (UINT32 y = 0; y < rows; y++)
            for (size_t b = 0; b < rowBytes; b++) {
                UINT32 px = (UINT32)(b / ipp), k = (UINT32)(b % ipp);
                BYTE want = 0;
                if (px < width) {
                    LONG sy = c.rowsFrom + (LONG)(y * c.step), sx = c.colsFrom + (LONG)(px * c.step);
                    want = ((BYTE*)src->pvScan0)[sy * src->lDelta + sx * (LONG)spp + (LONG)k];
                }
                ASSERT_EQ(r[56 + c.paletteBytes + y * rowBytes + b], want) << "row " << y << " byte " << b;
            }
    }
}

// Other formats and a 32-bit source without its row bitmap take the reduced-size form or fail.
TEST_F(Direct, OtherFormatsAreReducedInstead)
{
    SURFOBJ* four = Bitmap(BMF_4BPP, 40, 20);
    RECTL target = {0, 0, 80, 40}, source = {0, 0, 20, 20};
    BeginPage();
    PlatEngFailCalls("EngCreateBitmap", 0, 1);
    ASSERT_TRUE(DrvStretchBlt(so_, four, NULL, NULL, NULL, NULL, NULL, &target, &source, NULL, COLORONCOLOR));
    std::vector<std::string> lines = Records(EndPage());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(0, 39), "image format=0x21 flags=0x02/0x00 size=");
    SURFOBJ* deep = Bitmap(BMF_32BPP, 6, 4);
    RECTL whole = {0, 0, 6, 4};
    BeginPage();
    PlatEngFailCalls("EngCreateBitmap", 0, 2);
    EXPECT_FALSE(DrvStretchBlt(so_, deep, NULL, NULL, NULL, NULL, NULL, &target, &whole, NULL, COLORONCOLOR));
    PlatEngFailCalls(NULL, 0, 0);
    for (const std::string& l : Records(EndPage())) EXPECT_NE(l.rfind("image", 0), 0u) << l;
}

// The writer's blocks run out while the rows are written: the rest of the record goes straight
// to the output and the page still decodes whole, with the same bytes.
TEST_F(Direct, RowsWithoutBlocksStillMakeAWholeRecord)
{
    SURFOBJ* src = Bitmap(BMF_24BPP, 300, 200);
    RECTL target = {0, 0, 200, 150}, source = {0, 0, 290, 190};
    BeginPage();
    PlatEngFailCalls("EngCreateBitmap", 0, 1);
    ASSERT_TRUE(DrvStretchBlt(so_, src, NULL, NULL, NULL, NULL, NULL, &target, &source, NULL, COLORONCOLOR));
    std::vector<std::vector<uint8_t>> whole = Images(EndPage());
    ASSERT_EQ(whole.size(), 1u);
    for (DWORD after : {0u, 1u, 3u}) {
        SCOPED_TRACE(after);
        BeginPage();
        PlatEngFailCalls("EngCreateBitmap", 0, 1);
        PlatSetTestAllocFailure(after, 100000);
        BOOL ok = DrvStretchBlt(so_, src, NULL, NULL, NULL, NULL, NULL, &target, &source, NULL, COLORONCOLOR);
        PlatSetTestAllocFailure(0, 0);
        PlatEngFailCalls(NULL, 0, 0);
        std::vector<std::vector<uint8_t>> images = Images(EndPage());
        if (ok) {
            ASSERT_EQ(images.size(), 1u);
            EXPECT_TRUE(images[0] == whole[0]);
        } else {
            EXPECT_TRUE(images.empty());
        }
    }
}

}  // namespace
