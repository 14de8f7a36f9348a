// The engine stand-in's paths, clip regions and software drawing: batches of path enumeration,
// clip rectangles and their path, the shared rasterizer's coverage rule, and ROP4 transfers
// with masks and brushes checked pixel by pixel against the ternary ROP evaluation.
#include "test_root.h"
#include <winddi.h>
#include <vplxeng.h>
#include <vplxraster.h>
#include <vplxrop.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// Sets up small surfaces, paths, clips and brushes, runs engine or rasterizer calls on them, and
// compares the outcome with literal values or with values worked out pixel by pixel. Bitmap owns a
// surface, kept locked for its whole life, so the drawing tests can seed and read pixels directly
// in its memory. Batches and Collect turn enumerated path batches and reported spans into strings,
// so that one comparison covers order, flags and extents together. Paths, clips, brushes and the
// rasterizer are released by hand at the end of their use; the path test also expects a path count
// of zero afterwards.
struct Bitmap {
    HBITMAP h = NULL;
    SURFOBJ* so = nullptr;
    Bitmap(LONG w, LONG hgt, ULONG format)
    {
        SIZEL s = {w, hgt};
        h = EngCreateBitmap(s, 0, format, BMF_TOPDOWN, NULL);
        so = EngLockSurface((HSURF)h);
    }
    // Releases in the reverse order of the constructor: the lock goes first, then the bitmap it
    // refers to.
    ~Bitmap()
    {
        EngUnlockSurface(so);
        EngDeleteSurface((HSURF)h);
    }
    ULONG Pixel(LONG x, LONG y) const
    {
        const BYTE* row = (const BYTE*)so->pvScan0 + (ptrdiff_t)y * so->lDelta;
        // One-bit pixels run from the high bit down, so x = 3 is read by shifting right by 4. A
        // 24-bit pixel is three bytes with the low byte first, which gives back the value passed
        // to Set.
        return so->iBitmapFormat == BMF_1BPP ? (row[x / 8] >> (7 - x % 8)) & 1
                                             : (ULONG)(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
    }
    void Set(LONG x, LONG y, ULONG v)
    {
        BYTE* row = (BYTE*)so->pvScan0 + (ptrdiff_t)y * so->lDelta;
        if (so->iBitmapFormat == BMF_1BPP) {
            // A one-bit pixel shares its byte with seven others, so only its own bit is set or
            // cleared; x = 10 touches bit 0x20 of byte 1.
            if (v) row[x / 8] |= (BYTE)(0x80 >> (x % 8));
            else row[x / 8] &= (BYTE) ~(0x80 >> (x % 8));
        } else {
            row[3 * x] = (BYTE)v;
            row[3 * x + 1] = (BYTE)(v >> 8);
            row[3 * x + 2] = (BYTE)(v >> 16);
        }
    }
};

// The batches of a path, as "flags:count" words.
std::string Batches(PATHOBJ* p)
{
    std::string s;
    PATHDATA pd;
    BOOL more;
    PATHOBJ_vEnumStart(p);
    do {
        // The call that returns FALSE still delivers the last batch, so the batch is recorded
        // before the result is tested.
        more = PATHOBJ_bEnum(p, &pd);
        s += std::to_string(pd.flags) + ":" + std::to_string(pd.count) + " ";
    } while (more);
    return s;
}

TEST(EnginePaths, BatchesBySubpathRunAndLimit)
{
    PATHOBJ* p = EngCreatePath();
    ASSERT_NE(p, nullptr);
    POINTFIX lines[4] = {{16, 0}, {32, 0}, {48, 0}, {64, 0}};
    POINTFIX curve[3] = {{0, 16}, {0, 32}, {0, 48}};
    ASSERT_TRUE(PATHOBJ_bMoveTo(p, POINTFIX{0, 0}));
    ASSERT_TRUE(PATHOBJ_bPolyLineTo(p, lines, 4));
    ASSERT_TRUE(PATHOBJ_bPolyBezierTo(p, curve, 3));
    ASSERT_TRUE(PATHOBJ_bCloseFigure(p));
    ASSERT_TRUE(PATHOBJ_bMoveTo(p, POINTFIX{100, 100}));
    ASSERT_TRUE(PATHOBJ_bPolyLineTo(p, lines, 1));
    EXPECT_FALSE(PATHOBJ_bPolyBezierTo(p, curve, 2));  // Beziers come in threes
    // Four lines, one Bezier and the line of the second subpath make six; a Bezier counts once for
    // its three points, and the refused call adds nothing.
    EXPECT_EQ(p->cCurves, 6u);
    EXPECT_EQ(p->fl & PO_BEZIERS, (FLONG)PO_BEZIERS);
    // Begin 1, end 2, reset style 4, close 8, Beziers 16.
    const struct {
        ULONG limit;
        const char* batches;
    } cases[] = {
        {0, "5:5 26:3 7:2 "},
        {2, "5:2 0:2 0:1 26:3 7:2 "},
        {3, "5:3 0:2 26:3 7:2 "},
    };
    // A new batch starts where lines turn into Beziers or a subpath begins, and a limit splits the
    // line runs further. With limit 2 the start point and four line ends come as 2, 2 and 1
    // points, with begin and reset only on the first. The Bezier batch stays at 3 points even
    // then, and its flags are 2 + 8 + 16 = 26.
    for (auto& c : cases) {
        ASSERT_TRUE(PlatEngSetPathBatch(p, c.limit));
        EXPECT_EQ(Batches(p), c.batches) << c.limit;
    }
    RECTFX b;
    PATHOBJ_vGetBounds(p, &b);
    EXPECT_EQ(b.xLeft, 0);
    EXPECT_EQ(b.yTop, 0);
    EXPECT_EQ(b.xRight, 100);
    EXPECT_EQ(b.yBottom, 100);
    EngDeletePath(p);
    EXPECT_EQ(PlatEngObjectCount(PLAT_ENG_PATHS), 0);
}

TEST(EngineClips, EnumerationAndPath)
{
    RECTL r[3] = {{0, 0, 10, 5}, {20, 0, 30, 5}, {0, 10, 5, 20}};
    CLIPOBJ* c = PlatEngCreateClip(r, 3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->iDComplexity, DC_COMPLEX);
    EXPECT_EQ(c->rclBounds.right, 30);
    EXPECT_EQ(c->rclBounds.bottom, 20);
    // Three rectangles exceed the limit of 2, so the count comes back as all ones; a limit of 0
    // gives the real count.
    EXPECT_EQ(CLIPOBJ_cEnumStart(c, FALSE, CT_RECTANGLES, CD_ANY, 2), 0xFFFFFFFFu);
    EXPECT_EQ(CLIPOBJ_cEnumStart(c, FALSE, CT_RECTANGLES, CD_ANY, 0), 3u);
    struct {
        ULONG c;
        RECTL arcl[2];
    } batch;
    // The buffer has room for two rectangles, so the first call fills it and returns TRUE for more
    // to come. The second returns FALSE yet still delivers the remaining one.
    EXPECT_TRUE(CLIPOBJ_bEnum(c, sizeof batch, (ULONG*)&batch));
    EXPECT_EQ(batch.c, 2u);
    EXPECT_FALSE(CLIPOBJ_bEnum(c, sizeof batch, (ULONG*)&batch));
    EXPECT_EQ(batch.c, 1u);
    EXPECT_EQ(batch.arcl[0].top, 10);
    PATHOBJ* p = CLIPOBJ_ppoGetPath(c);
    ASSERT_NE(p, nullptr);
    ULONG points, subpaths;
    ASSERT_TRUE(PlatEngPathCounts(p, &points, &subpaths));
    // Each rectangle becomes a subpath of its own with four corner points: 3 * 4 = 12.
    EXPECT_EQ(points, 12u);
    EXPECT_EQ(subpaths, 3u);
    EngDeletePath(p);
    PlatEngFailCalls("CLIPOBJ_ppoGetPath", 0, 1);
    EXPECT_EQ(CLIPOBJ_ppoGetPath(c), nullptr);
    EXPECT_TRUE(PlatEngDeleteClip(c));
    RECTL empty = {5, 5, 5, 9};
    EXPECT_EQ(PlatEngCreateClip(&empty, 1), nullptr);
}

// Span callback of the rasterizer: ctx must point to the vector of strings that the caller passed
// along. The end x1 is exclusive, so "1:2-5" stands for pixels 2, 3 and 4 of row 1.
void Collect(void* ctx, LONG y, LONG x0, LONG x1)
{
    ((std::vector<std::string>*)ctx)->push_back(std::to_string(y) + ":" + std::to_string(x0) + "-" + std::to_string(x1));
}

// Pixel centres decide: a rectangle of integer corners covers its left and top edges only; a
// one-dot line covers the pixels it runs through, not its last point.
TEST(Rasterizer, CoverageRule)
{
    PLAT_RASTER* r = PlatRasterCreate();
    ASSERT_NE(r, nullptr);
    RECTL limit = {0, 0, 100, 100};
    std::vector<std::string> spans;
    // Coordinates are in sixteenths of a pixel, hence the factor 16. Only three sides are drawn;
    // ending with TRUE closes the figure with the fourth.
    PlatRasterBegin(r, 2 * 16, 1 * 16);
    PlatRasterLine(r, 5 * 16, 1 * 16);
    PlatRasterLine(r, 5 * 16, 3 * 16);
    PlatRasterLine(r, 2 * 16, 3 * 16);
    PlatRasterEnd(r, TRUE);
    ASSERT_TRUE(PlatRasterFill(r, FALSE, &limit, Collect, &spans));
    EXPECT_EQ(spans, (std::vector<std::string>{"1:2-5", "2:2-5"}));
    // Drops the rectangle, so that the stroke below reports the line alone.
    PlatRasterReset(r);
    spans.clear();
    PlatRasterBegin(r, 10 * 16, 7 * 16);
    PlatRasterLine(r, 14 * 16, 7 * 16);
    PlatRasterEnd(r, FALSE);
    ASSERT_TRUE(PlatRasterStroke(r, 1, &limit, Collect, &spans));
    EXPECT_EQ(spans, (std::vector<std::string>{"7:10-14"}));
    // Outside the limit nothing is reported.
    RECTL small = {0, 0, 12, 7};
    spans.clear();
    ASSERT_TRUE(PlatRasterStroke(r, 1, &small, Collect, &spans));
    EXPECT_TRUE(spans.empty());
    PlatRasterDelete(r);
}

// Every ROP4 byte pair on 24-bit surfaces with a 1-bit mask and a solid brush: each pixel is
// the ternary operation of its pattern, source and destination, the mask choosing the byte.
TEST(EngineBitBlt, Rop4WithMaskAndBrushPerPixel)
{
    const LONG w = 8, h = 4;
    // Source and mask are larger than the target by just the offsets used below: 2 + 8 = 10
    // columns and 1 + 4 = 5 rows of source, 3 + 8 = 11 columns of mask. The mask columns read
    // therefore cross a byte boundary.
    Bitmap dst(w, h, BMF_24BPP), src(w + 2, h + 1, BMF_24BPP), mask(w + 3, h, BMF_1BPP);
    PLAT_ENG_BRUSH_DESC d = {};
    d.solidColor = d.rgb = 0x3366CC;
    d.hatch = HS_DDI_MAX;
    BRUSHOBJ* brush = PlatEngCreateBrush(&d);
    for (LONG y = 0; y < h + 1; y++)
        for (LONG x = 0; x < w + 3; x++) {
            if (x < w + 2) src.Set(x, y, (ULONG)(0x10204 * (x + 1) * (y + 3)) & 0xFFFFFF);
            if (y < h) mask.Set(x, y, (x + y) & 1);
        }
    const ROP4 rops[] = {0xCCCC, 0xAACC, 0xCCAA, 0x66B8, 0xF00F, 0x5A88, 0x00FF, 0xE2EE};
    for (ROP4 rop : rops) {
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) dst.Set(x, y, (ULONG)(0xF0E0D0 - 0x30507 * x * y) & 0xFFFFFF);
        // The transfer overwrites its own destination operand, so the old pixels are kept for
        // working out the expected ones.
        std::vector<ULONG> before;
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) before.push_back(dst.Pixel(x, y));
        RECTL target = {0, 0, w, h};
        POINTL sp = {2, 1}, mp = {3, 0}, org = {0, 0};
        ASSERT_TRUE(EngBitBlt(dst.so, src.so, mask.so, NULL, NULL, &target, &sp, &mp, brush, &org, rop)) << rop;
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) {
                // A set mask bit picks the low byte of the ROP4, a clear one the high byte. With
                // 0xAACC, set bits copy the source (0xCC) and clear bits leave the destination
                // alone (0xAA).
                BYTE code = mask.Pixel(x + 3, y) ? (BYTE)rop : (BYTE)(rop >> 8);
                // Inverting operations also set the bits above the 24 of a pixel, so these are cut
                // off: code 0x0F turns 0x3366CC into 0xFFCC9933, compared as 0xCC9933.
                ULONG want = PlatRop3Apply(code, 0x3366CC, src.Pixel(x + 2, y + 1), before[y * w + x]) & 0xFFFFFF;
                ASSERT_EQ(dst.Pixel(x, y), want) << std::hex << rop << " at " << std::dec << x << "," << y;
            }
    }
    // A source rectangle outside the source bitmap is refused.
    RECTL target = {0, 0, w, h};
    // Columns 5 to 12 would be needed, but the source has only 10.
    POINTL far = {5, 0};
    EXPECT_FALSE(EngBitBlt(dst.so, src.so, NULL, NULL, NULL, &target, &far, NULL, NULL, NULL, 0xCCCC));
    PlatEngDeleteBrush(brush);
}

// A mirrored destination rectangle mirrors the image; a rectangle clip keeps what lies outside.
TEST(EngineStretch, MirrorAndClip)
{
    Bitmap src(4, 1, BMF_24BPP), dst(8, 2, BMF_24BPP);
    for (LONG x = 0; x < 4; x++) src.Set(x, 0, 0x111111 * (ULONG)(x + 1));
    RECTL all = {0, 0, 8, 2};
    EngEraseSurface(dst.so, &all, 0);
    // Left is greater than right, which asks for the mirroring. Four source pixels spread over
    // eight columns, so each appears twice, the last one first.
    RECTL mirrored = {8, 0, 0, 2}, source = {0, 0, 4, 1};
    ASSERT_TRUE(EngStretchBlt(dst.so, src.so, NULL, NULL, NULL, NULL, NULL, &mirrored, &source, NULL, COLORONCOLOR));
    const ULONG row[8] = {0x444444, 0x444444, 0x333333, 0x333333, 0x222222, 0x222222, 0x111111, 0x111111};
    for (LONG x = 0; x < 8; x++) EXPECT_EQ(dst.Pixel(x, 1), row[x]) << x;
    // Clears the mirrored image, so that zeros outside the clip prove nothing was drawn there.
    EngEraseSurface(dst.so, &all, 0);
    RECTL keep = {2, 0, 6, 1};
    CLIPOBJ* clip = PlatEngCreateClip(&keep, 1);
    RECTL straight = {0, 0, 8, 2};
    ASSERT_TRUE(EngStretchBltROP(dst.so, src.so, NULL, clip, NULL, NULL, NULL, &straight, &source, NULL, COLORONCOLOR, NULL,
                                 0xCCCC));
    // Unmirrored, column x shows source pixel x / 2, so without the clip columns 1 and 6 would
    // hold 0x111111 and 0x444444. Row 1 lies below the clip and stays zero too.
    EXPECT_EQ(dst.Pixel(1, 0), 0u);
    EXPECT_EQ(dst.Pixel(2, 0), 0x222222u);
    EXPECT_EQ(dst.Pixel(5, 0), 0x333333u);
    EXPECT_EQ(dst.Pixel(6, 0), 0u);
    EXPECT_EQ(dst.Pixel(3, 1), 0u);
    PlatEngDeleteClip(clip);
}

}  // namespace
