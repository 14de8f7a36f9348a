// The drawing hooks call by call: the records each produces (decoded by the stream decoder),
// the states written only when they change, the clip cache, the pen conversion and the limits.
#include "draw_fixture.h"
#include <vplxeng.h>
#include <string.h>
#include "stream_records.h"

namespace {

class Hooks : public DrawTest {
protected:
    void TearDown() override
    {
        for (BRUSHOBJ* b : brushes_) PlatEngDeleteBrush(b);
        for (CLIPOBJ* c : clips_) PlatEngDeleteClip(c);
        for (PATHOBJ* p : paths_) EngDeletePath(p);
        for (XFORMOBJ* x : xforms_) PlatEngDeleteXform(x);
        for (XLATEOBJ* x : xlates_) PlatEngDeleteXlate(x);
        DrawTest::TearDown();
    }
    BRUSHOBJ* Solid(ULONG rgb)
    {
        PLAT_ENG_BRUSH_DESC d = {};
        d.solidColor = d.rgb = rgb;
        d.target = so_;
        d.hatch = HS_DDI_MAX;
        brushes_.push_back(PlatEngCreateBrush(&d));
        return brushes_.back();
    }
    BRUSHOBJ* Hatch(ULONG style, ULONG fg, ULONG bg)
    {
        ULONG table[2] = {bg, fg};
        xlates_.push_back(PlatEngCreateXlate(XO_TABLE, 2, table, NULL, NULL));
        PLAT_ENG_BRUSH_DESC d = {};
        d.solidColor = d.rgb = 0xFFFFFFFF;
        d.target = so_;
        d.xlate = xlates_.back();
        d.hatch = style;
        brushes_.push_back(PlatEngCreateBrush(&d));
        return brushes_.back();
    }
    CLIPOBJ* Clip(std::vector<RECTL> rects)
    {
        clips_.push_back(PlatEngCreateClip(rects.data(), (ULONG)rects.size()));
        return clips_.back();
    }
    PATHOBJ* Path(const std::vector<TestSubpath>& sp)
    {
        paths_.push_back(MakePath(sp));
        return paths_.back();
    }
    PATHOBJ* Box(LONG l, LONG t, LONG r, LONG b) { return Path({{{{l, t}, {r, t}, {r, b}, {l, b}}, true, false}}); }
    XFORMOBJ* Xform(ULONG kind, float m11, float m22)
    {
        XFORML m = {m11, 0, 0, m22, 0, 0};
        xforms_.push_back(PlatEngCreateXform(kind, &m));
        return xforms_.back();
    }
    static LINEATTRS Cosmetic()
    {
        LINEATTRS la = {};
        la.elWidth.l = 1;
        return la;
    }
    static LINEATTRS Geometric(float width)
    {
        LINEATTRS la = {};
        la.fl = LA_GEOMETRIC;
        la.elWidth.e = width;
        la.eMiterLimit = 10.0f;
        return la;
    }
    std::vector<BRUSHOBJ*> brushes_;
    std::vector<CLIPOBJ*> clips_;
    std::vector<PATHOBJ*> paths_;
    std::vector<XFORMOBJ*> xforms_;
    std::vector<XLATEOBJ*> xlates_;
};

const MIX kCopy = R2_COPYPEN | R2_NOP << 8;

std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
}

TEST_F(Hooks, StrokeFillAndFilledStrokeSendTheirStatesInOrder)
{
    LINEATTRS la = Cosmetic();
    POINTL org = {0, 0};
    BeginPage();
    ASSERT_TRUE(DrvStrokePath(so_, Box(10, 10, 50, 40), NULL, NULL, Solid(0x112233), &org, &la, kCopy));
    ASSERT_TRUE(DrvFillPath(so_, Box(10, 10, 50, 40), NULL, Solid(0x445566), &org, kCopy, FP_WINDINGMODE));
    ASSERT_TRUE(DrvFillPath(so_, Box(10, 10, 50, 40), NULL, Solid(0x445566), &org, kCopy, FP_ALTERNATEMODE));
    ASSERT_TRUE(DrvStrokeAndFillPath(so_, Box(10, 10, 50, 40), NULL, NULL, Solid(0x010203), &la, Solid(0x0A0B0C), &org,
                                     R2_XORPEN | R2_COPYPEN << 8, FP_ALTERNATEMODE));
    EXPECT_EQ(Join(Records(EndPage())),
              // Stroke: line attributes, pattern, background mode, ROP, colour, path.
              "line-width width=1 dash=0xFFFFFFFF unit=1\nline-phase 0\nline-cap 0\nline-join 0 miter=2560\n"
              "brush flags=0x00 edge=0 one=1 length=0 size=8\nbkmode 1\nrop 0xCC\n"
              "color size=8 flags=0x01 fg=332211\n"
              "path-lines flags=0x08 mode=0 size=76 bounds=(10,10,50,40) weight=12 subpaths=1 lines=3 curves=0\n"
              // Winding fill: colour, path (the pattern, mode and ROP are unchanged).
              "color size=8 flags=0x01 fg=665544\n"
              "path-lines flags=0x0A mode=2 size=76 bounds=(10,10,50,40) weight=12 subpaths=1 lines=3 curves=0\n"
              // Alternate fill: only the path.
              "path-lines flags=0x09 mode=1 size=76 bounds=(10,10,50,40) weight=12 subpaths=1 lines=3 curves=0\n"
              // Filled stroke under XOR with an opaque background.
              "bkmode 2\nrop 0x66\ncolor size=16 flags=0x19 fg=0C0B0A bg=FFFFFF third=030201\n"
              "path-lines flags=0x0B mode=3 size=76 bounds=(10,10,50,40) weight=12 subpaths=1 lines=3 curves=0\n");
}

// A line of GDI's LineTo reaches a driver without DrvLineTo in its hook table as a two-point
// cosmetic path through DrvStrokePath, as GDI hands it over.
TEST_F(Hooks, LineToStrokesATwoPointPath)
{
    for (ULONG i = 0; i < DdiHookCount; i++) EXPECT_NE(DdiHookTable[i].iFunc, (ULONG)INDEX_DrvLineTo) << "row " << i;
    CLIPOBJ* rect = Clip({{0, 0, 100, 100}});
    BeginPage();
    PATHOBJ* line = EngCreatePath();
    ASSERT_NE(line, nullptr);
    POINTFIX from = {10 * 16, 20 * 16}, to = {60 * 16, 40 * 16};
    ASSERT_TRUE(PATHOBJ_bMoveTo(line, from) && PATHOBJ_bPolyLineTo(line, &to, 1));
    LINEATTRS la;
    memset(&la, 0, sizeof la);
    BOOL stroked = DrvStrokePath(so_, line, rect, NULL, Solid(0x0000FF), NULL, &la, R2_XORPEN | R2_NOP << 8);
    EngDeletePath(line);
    ASSERT_TRUE(stroked);
    EXPECT_EQ(Join(Records(EndPage())),
              "line-width width=1 dash=0xFFFFFFFF unit=1\nline-phase 0\nline-cap 0\nline-join 0 miter=2560\n"
              "brush flags=0x00 edge=0 one=1 length=0 size=8\nbkmode 1\nrop 0x66\n"
              "rect kind=5 size=24 (0,0,100,100)\ncolor size=8 flags=0x01 fg=FF0000\n"
              "path-lines flags=0x00 mode=0 size=52 bounds=(10,20,60,40) weight=6 subpaths=1 lines=1 curves=0\n");
}

TEST_F(Hooks, ClipCacheRecords)
{
    LINEATTRS la = Cosmetic();
    POINTL org = {0, 0};
    BRUSHOBJ* pen = Solid(0);
    CLIPOBJ* rect = Clip({{5, 5, 100, 80}});
    CLIPOBJ* sameRect = Clip({{5, 5, 100, 80}});
    CLIPOBJ* complex = Clip({{0, 0, 10, 10}, {20, 0, 30, 10}});
    CLIPOBJ* trivial = Clip({});
    struct Case {
        CLIPOBJ* clip;
        bool newPage;
        const char* clipRecord;  // the clip record written before the path, or "" for none
    } cases[] = {
        {rect, false, "rect kind=5 size=24 (5,5,100,80)"},
        {sameRect, false, ""},  // another object, the same rectangle
        {trivial, false, "clip-reset"},
        {NULL, false, ""},  // a second unclipped object
        {rect, false, "rect kind=5 size=24 (5,5,100,80)"},
        {rect, true, "rect kind=5 size=24 (5,5,100,80)"},  // a new page sends it again
        {complex, false, "path-lines flags=0x1D mode=5"},
        {complex, false, ""},
        {trivial, true, "clip-reset"},  // the kind survives the page start
    };
    BeginPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipRecord);
        if (c.newPage) {
            EndPage();
            BeginPage();
        }
        CmdBufFlush(&dev_->writer);
        sink_.clear();
        ASSERT_TRUE(DrvStrokePath(so_, Box(1, 1, 9, 9), c.clip, NULL, pen, &org, &la, kCopy));
        ASSERT_TRUE(CmdBufFlush(&dev_->writer));
        std::vector<std::string> r = Records(sink_);
        std::string clipLine;
        for (const std::string& l : r)
            if (l.rfind("rect kind=5", 0) == 0 || l == "clip-reset" || l.find("mode=5") != std::string::npos) clipLine = l;
        EXPECT_EQ(clipLine.substr(0, strlen(c.clipRecord)), c.clipRecord);
        EXPECT_EQ(clipLine.empty(), *c.clipRecord == 0);
    }
}

TEST_F(Hooks, TwoClosedSubpathsStrokeAsTwoRecords)
{
    LINEATTRS la = Cosmetic();
    POINTL org = {0, 0};
    PATHOBJ* p = Path(
        {{{{10, 10}, {40, 10}, {40, 40}}, true, false}, {{{60, 60}, {70, 50}, {80, 60}, {90, 70}}, false, true}});
    BeginPage();
    ASSERT_TRUE(DrvStrokePath(so_, p, NULL, NULL, Solid(0), &org, &la, kCopy));
    std::vector<std::string> r = Records(EndPage());
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[r.size() - 2],
              "path-lines flags=0x08 mode=0 size=64 bounds=(10,10,90,70) weight=9 subpaths=1 lines=2 curves=0");
    EXPECT_EQ(r[r.size() - 1],
              "path-curves flags=0x00 mode=0 size=68 bounds=(10,10,90,70) weight=10 subpaths=1 lines=0 curves=1");
    // Filled, the same path is one record with both subpaths.
    BeginPage();
    ASSERT_TRUE(DrvFillPath(so_, p, NULL, Solid(0), &org, kCopy, FP_ALTERNATEMODE));
    r = Records(EndPage());
    EXPECT_EQ(r.back(), "path-curves flags=0x19 mode=1 size=104 bounds=(10,10,90,70) weight=20 subpaths=2 lines=2 curves=1");
}

// However the engine cuts a path into batches, the record is the same and exactly as long as
// its data: nothing is written beyond the reservation.
TEST_F(Hooks, PathRecordDoesNotDependOnBatches)
{
    std::vector<POINTL> many;
    for (int i = 0; i < 301; i++) many.push_back({i % 200, (i * 7) % 150});
    PATHOBJ* p = Path({{many, true, false}, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {0, 0}, {20, 20}}, false, true}});
    std::string whole;
    for (ULONG batch : {0u, 1u, 2u, 3u, 7u, 64u}) {
        SCOPED_TRACE(batch);
        ASSERT_TRUE(PlatEngSetPathBatch(p, batch));
        BeginPage();
        ASSERT_NE(VecPathRecord(dev_, p, VEC_MODE_FILL_ALTERNATE), nullptr);
        std::vector<std::string> r = Records(EndPage());
        ASSERT_EQ(r.size(), 1u);
        EXPECT_NE(r[0].find("size=" + std::to_string(28 + 12 + 300 * 12 + 12 + 2 * 28)), std::string::npos) << r[0];
        if (whole.empty()) whole = r[0];
        EXPECT_EQ(r[0], whole);
    }
    // A Bezier run that is not a multiple of three and an empty path write nothing.
    PATHOBJ* empty = EngCreatePath();
    paths_.push_back(empty);
    BeginPage();
    EXPECT_EQ(VecPathRecord(dev_, empty, VEC_MODE_STROKE), nullptr);
    EXPECT_TRUE(Records(EndPage()).empty());
}

TEST_F(Hooks, Rop2Table)
{
    const BYTE expected[18] = {0xCC, 0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                               0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x00, 0xCC};
    for (ULONG i = 0; i < 18; i++) EXPECT_EQ(VecRop2ToRop3(i), expected[i]) << i;
    // R2_BLACK and R2_WHITE keep the printer's order: BLACK gives 0xFF, WHITE 0x00.
    EXPECT_EQ(VecRop2ToRop3(R2_BLACK), 0xFF);
    EXPECT_EQ(VecRop2ToRop3(R2_WHITE), 0x00);
    EXPECT_EQ(BltRop4ToMix(0xAAF0), (ULONG)(R2_NOP << 8 | R2_COPYPEN));
    EXPECT_EQ(BltRop4ToMix(0x66CC), 0u);
    EXPECT_EQ(BltRop3OfRop(SRCCOPY), 0xCC);
}

TEST_F(Hooks, PenConversion)
{
    FLOAT_LONG style31[2];
    style31[0].l = 3;
    style31[1].l = 1;
    struct Case {
        const char* what;
        LINEATTRS la;
        ULONG xformKind;
        float scale;
        BOOL ok;
        INT16 width;
        UINT32 mask;
        INT16 unit;
    } cases[] = {
        {"cosmetic", Cosmetic(), GX_IDENTITY, 1, TRUE, 1, 0xFFFFFFFF, 1},
        {"geometric 10", Geometric(10), GX_IDENTITY, 1, TRUE, 10, 0xFFFFFFFF, 1},
        {"geometric 10 at half", Geometric(10), GX_SCALE, 0.5f, TRUE, 5, 0xFFFFFFFF, 1},
        {"geometric of width 0", Geometric(0.0f), GX_SCALE, 0.5f, TRUE, 1, 0xFFFFFFFF, 1},
        {"cosmetic {3,1} at 600 dpi", Cosmetic(), GX_IDENTITY, 1, TRUE, 1, 0xFFFFFF00, 1},
    };
    cases[4].la.fl = LA_STYLED;
    cases[4].la.cstyle = 2;
    cases[4].la.pstyle = style31;
    dev_->resolution = 600;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineAttributes out;
        INT32 geometric = -1;
        EXPECT_EQ(VecLineAttributes(dev_, &c.la, 0x123456, Xform(c.xformKind, c.scale, c.scale), &out, &geometric), c.ok);
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.dashMask, c.mask);
        EXPECT_EQ(out.dashUnit, c.unit);
        EXPECT_EQ(out.color, 0x123456);
        EXPECT_EQ(geometric, (c.la.fl & LA_GEOMETRIC) ? 1 : 0);
    }
    // Unequal scaling of a geometric pen, and a wide dashed pen, are refused.
    LineAttributes out;
    LINEATTRS wide = Geometric(4);
    INT32 g;
    EXPECT_FALSE(VecLineAttributes(dev_, &wide, 0, Xform(GX_SCALE, 1.0f, 2.0f), &out, &g));
    wide.cstyle = 2;
    wide.pstyle = style31;
    EXPECT_FALSE(VecLineAttributes(dev_, &wide, 0, Xform(GX_IDENTITY, 1, 1), &out, &g));
    // A pen without a solid colour is not drawn.
    LINEATTRS la = Cosmetic();
    POINTL org = {0, 0};
    BeginPage();
    EXPECT_FALSE(DrvStrokePath(so_, Box(1, 1, 5, 5), NULL, NULL, Hatch(1, 0, 0xFFFFFF), &org, &la, kCopy));
    EndPage();
}

TEST_F(Hooks, AreaFillsAndTheirStates)
{
    RECTL r = {10, 10, 30, 30};
    POINTL org = {0, 0};
    BRUSHOBJ* red = Solid(0xFF0000);
    BRUSHOBJ* hatch = Hatch(2, 0x0000FF, 0xFFFFFF);
    BeginPage();
    EXPECT_TRUE(DrvBitBlt(so_, NULL, NULL, NULL, NULL, &r, NULL, NULL, red, &org, 0xAAAA));
    EXPECT_TRUE(Records(EndPage()).empty());
    struct Step {
        BRUSHOBJ* brush;
        ROP4 rop4;
        const char* records;
    } steps[] = {
        {NULL, 0xFFFF,
         "brush flags=0x00 edge=0 one=1 length=0 size=8|color size=12 flags=0x09 fg=FFFFFF bg=FFFFFF|"
         "bkmode 2|rop 0x00|rect kind=1"},
        {NULL, 0x0000, "color size=12 flags=0x09 fg=000000 bg=FFFFFF|rop 0xFF|rect kind=1"},
        {red, 0xF0F0, "color size=12 flags=0x09 fg=0000FF bg=FFFFFF|rop 0xCC|rect kind=1"},
        {red, 0xF0F0, "rect kind=1"},
        {hatch, 0xAAF0,
         "brush flags=0x80 edge=32 one=1 length=128 size=136|color size=8 flags=0x01 fg=FF0000|bkmode 1|"
         "rect kind=1"},
        {red, 0xAAF0, "brush flags=0x00 edge=0 one=1 length=0 size=8|color size=8 flags=0x01 fg=0000FF|rect kind=1"},
        {red, 0xAAF0, "rect kind=1"},
    };
    BeginPage();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.records);
        CmdBufFlush(&dev_->writer);
        sink_.clear();
        ASSERT_TRUE(DrvBitBlt(so_, NULL, NULL, NULL, NULL, &r, NULL, NULL, s.brush, &org, s.rop4));
        ASSERT_TRUE(CmdBufFlush(&dev_->writer));
        std::string got;
        for (const std::string& l : Records(sink_))
            got += (got.empty() ? "" : "|") + l.substr(0, l.rfind("rect kind=1", 0) == 0 ? 11 : std::string::npos);
        EXPECT_EQ(got, s.records);
    }
    EndPage();
}

// A complex clip with more curves than the model allows goes out as spans: one entry per scan
// line, at most 2,000 per record; "32-bit when any coordinate of the target rectangle is above
// 0x7FFF, else 16-bit", and 32-bit as well where a row of the clip itself needs it.
TEST_F(Hooks, ComplexClipAsSpans)
{
    dev_->pathCurveLimit = 1;
    POINTL org = {0, 0};
    struct Case {
        LONG rows;
        LONG x;      // left edge of every clip row
        LONG right;  // right edge of the target
        const char* records;
    } cases[] = {
        {1700, 5, 200, "span flags=0x0A entries=1700 first=(0,5,14)"},
        {2001, 5, 200, "span flags=0x02 entries=2000 first=(0,5,14)|span flags=0x0C entries=1 first=(2000,5,14)"},
        {1700, 40000, 200, "span flags=0x1A entries=1700 first=(0,40000,40009)"},
        {1700, 5, 0x8000, "span flags=0x1A entries=1700 first=(0,5,14)"},
        {2001, 5, 0x8000, "span flags=0x12 entries=2000 first=(0,5,14)|span flags=0x1C entries=1 first=(2000,5,14)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        std::vector<RECTL> rects;
        for (LONG y = 0; y < c.rows; y++) rects.push_back({c.x, y, c.x + 10, y + 1});
        CLIPOBJ* clip = Clip(rects);
        RECTL target = {0, 0, c.right, 100};
        BeginPage();
        ASSERT_TRUE(DrvBitBlt(so_, NULL, NULL, clip, NULL, &target, NULL, NULL, Solid(0), &org, 0xF0F0));
        std::string got;
        for (const std::string& l : Records(EndPage())) {
            if (l.rfind("span", 0) != 0) continue;
            std::string shortLine = l.substr(0, l.find(" size=")) + l.substr(l.find(" entries="));
            got += (got.empty() ? "" : "|") + shortLine;
        }
        EXPECT_EQ(got, c.records);
    }
}

TEST_F(Hooks, CurveLimitGivesGeometricPensToTheEngine)
{
    dev_->pathCurveLimit = 1;
    std::vector<POINTL> pts = {{10, 10}};
    for (int i = 0; i < 5001; i++) pts.push_back({10 + i % 50, 10 + (i / 50) % 50});
    PATHOBJ* p = Path({{pts, false, false}});
    ASSERT_EQ(p->cCurves, 5001u);
    POINTL org = {0, 0};
    LINEATTRS cosmetic = Cosmetic(), geometric = Geometric(3);
    BeginPage();
    ASSERT_TRUE(DrvStrokePath(so_, p, NULL, NULL, Solid(0), &org, &cosmetic, kCopy));
    std::vector<std::string> r = Records(EndPage());
    EXPECT_NE(r.back().find("path-lines flags=0x00 mode=0"), std::string::npos) << r.back();
    // The engine draws the wide pen and calls back the area fill for each run.
    BeginPage();
    ASSERT_TRUE(DrvStrokePath(so_, p, NULL, Xform(GX_IDENTITY, 1, 1), Solid(0), &org, &geometric, kCopy));
    size_t paths = 0, rects = 0;
    for (const std::string& l : Records(EndPage())) {
        paths += l.rfind("path-", 0) == 0;
        rects += l.rfind("rect kind=1", 0) == 0;
    }
    EXPECT_EQ(paths, 0u);
    EXPECT_GT(rects, 50u);
}

TEST_F(Hooks, ImageTransfers)
{
    std::string why;
    ScriptProgram p;
    const char script[] = "image gradient24.bmp 0 0 128 96\nimage gradient24.bmp 100 80 50 60\n";
    ASSERT_TRUE(ScriptParse(script, sizeof script - 1, &p, &why));
    ASSERT_TRUE(ScriptLoadBitmaps(&p, VPLX_SOURCE_DIR "/docs/shapes", &why)) << why;
    BeginPage();
    ASSERT_TRUE(ScriptPlayPage(p, 0, Driver(), &why)) << why;
    std::vector<std::string> images;
    for (const std::string& l : Records(EndPage()))
        if (l.rfind("image", 0) == 0) images.push_back(l.substr(0, l.find(" palette")));
    // Scaled up: the bitmap as it is. Mirrored and smaller: through a temporary bitmap the engine
    // shrinks to the target's size (direct images allowed, ROP 0xCC), with the smaller x as the
    // target's left.
    EXPECT_EQ(
        Join(images),
        "image format=0x24 flags=0x00/0x00 size=9272 dst=(0,0,128,96) src=(0,0) width=64 rows=48 at=(0,0,128,96)\n"
        "image format=0x24 flags=0x00/0x00 size=3096 dst=(50,60,100,80) src=(0,0) width=50 rows=20 at=(50,60,50,20)\n");
}

// The device reads "machineTypeColor := item 234" and "colorMode := item 15"; a 24-bit image goes
// out in grey form only "when ... the device's machineTypeColor is 0 or its colorMode is 1 ...
// byte 2 then reads 0x32 ... and the sizes follow the 8-bit row width". The shipped model is a
// colour printer: a colour job sends the stretched 64 x 48 bitmap as 24-bit rows (format 4, no
// palette: 0x24; rows of ((64 x 24 + 31) / 32) x 4 = 192 bytes), a monochrome job in grey
// (rows of ((64 x 8 + 31) / 32) x 4 = 64 bytes). The record is the 56-byte header and the rows.
TEST_F(Hooks, StretchedImageOfAColourAndAMonochromeJob)
{
    const struct {
        short color;
        const char* record;
    } cases[] = {
        {DMCOLOR_COLOR, "image format=0x24 flags=0x00/0x00 size=9272 dst=(0,0,128,96) src=(0,0) width=64 rows=48 "
                        "at=(0,0,128,96) palette=0 rowbytes=192"},
        {DMCOLOR_MONOCHROME, "image format=0x32 flags=0x00/0x00 size=3128 dst=(0,0,128,96) src=(0,0) width=64 rows=48 "
                             "at=(0,0,128,96) palette=0 rowbytes=64"},
    };
    std::string why;
    ScriptProgram p;
    const char script[] = "image gradient24.bmp 0 0 128 96\n";
    ASSERT_TRUE(ScriptParse(script, sizeof script - 1, &p, &why));
    ASSERT_TRUE(ScriptLoadBitmaps(&p, VPLX_SOURCE_DIR "/docs/shapes", &why)) << why;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        std::vector<BYTE> dm = DefaultDevmode();
        ASSERT_FALSE(dm.empty());
        ((DEVMODEW*)dm.data())->dmColor = c.color;
        ((DEVMODEW*)dm.data())->dmFields |= DM_COLOR;
        PDEV* job = Enable((DEVMODEW*)dm.data());
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->machineTypeColor, 1u);
        EXPECT_EQ(job->colorMode, (DWORD)c.color);
        // The fixture's page takes the job's colour settings.
        dev_->machineTypeColor = job->machineTypeColor;
        dev_->colorMode = job->colorMode;
        Disable(job);
        BeginPage();
        ASSERT_TRUE(ScriptPlayPage(p, 0, Driver(), &why)) << why;
        std::vector<std::string> images;
        for (const std::string& l : Records(EndPage()))
            if (l.rfind("image", 0) == 0) images.push_back(l);
        EXPECT_EQ(Join(images), std::string(c.record) + "\n");
    }
}

// Rows of temporary bitmaps go out whole: the bytes behind the pixels of each row are zero,
// whatever the memory held before (the sanitizer's allocator fills it with non-zero bytes).
TEST_F(Hooks, TemporaryBitmapRowsAreZeroPadded)
{
    struct Case {
        ULONG format;
        LONG width;
        size_t rowBytes, usedBytes;
    } cases[] = {{BMF_24BPP, 3, 12, 9}, {BMF_8BPP, 5, 8, 5}, {BMF_1BPP, 3, 4, 1}, {BMF_4BPP, 3, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        SIZEL size = {c.width + 2, 2};
        HBITMAP h = EngCreateBitmap(size, 0, c.format, BMF_TOPDOWN, NULL);
        SURFOBJ* src = EngLockSurface((HSURF)h);
        memset(src->pvBits, 0xFF, src->cjBits);
        ULONG table[256];
        for (ULONG i = 0; i < 256; i++) table[i] = i * 0x000102;  // not a grey ramp: a palette goes too
        xlates_.push_back(PlatEngCreateXlate(XO_TABLE, 256, table, NULL, NULL));
        RECTL target = {0, 0, c.width, 2};
        POINTL sp = {1, 0};
        BeginPage();
        ASSERT_TRUE(DrvBitBlt(so_, src, NULL, NULL, xlates_.back(), &target, &sp, NULL, NULL, NULL, 0xCCCC));
        std::string out = EndPage();
        StreamDecoded d;
        ASSERT_TRUE(StreamDecode((const uint8_t*)out.data(), out.size(), &d));
        const std::vector<uint8_t>* image = nullptr;
        for (const StreamInnerRecord& r : d.inner)
            if (r.bytes[0] == CMD_OP_IMAGE) image = &r.bytes;
        ASSERT_NE(image, nullptr);
        size_t rowsAt = c.format == BMF_1BPP ? 62 : c.format == BMF_24BPP ? 56 : c.format == BMF_8BPP ? 56 + 768 : 56 + 48;
        ASSERT_EQ(image->size(), rowsAt + 2 * c.rowBytes + (c.format == BMF_1BPP ? 2 : 0));
        // Rows of 1-bit images start two bytes early in the record (behind the palette).
        for (size_t row = 0; row < 2; row++)
            for (size_t k = c.usedBytes + (c.format == BMF_1BPP || c.format == BMF_4BPP ? 1 : 0); k < c.rowBytes; k++)
                EXPECT_EQ((*image)[rowsAt + row * c.rowBytes + k], 0) << "row " << row << " byte " << k;
        EngUnlockSurface(src);
        EngDeleteSurface((HSURF)h);
    }
}

// Allocation failures anywhere in a page leave a stream that decodes without a cut record.
TEST_F(Hooks, FailuresMidwayLeaveWholeRecords)
{
    const char* failing[] = {"EngCreateBitmap", "EngCreatePath", "CLIPOBJ_ppoGetPath",
                             "EngStretchBlt",   "EngBitBlt",     "BRUSHOBJ_pvAllocRbrush"};
    std::string script = "pen 000000 2\nbrush hatch 1 FF0000 FFFFFF\nrect 1 1 100 100\nclip 0 0 50 50 60 60 90 90\n"
                         "image gradient24.bmp 10 10 90 90\nbitmap checker8.bmp 20 20 66\nclip none\nbrush solid 00FF00\n"
                         "polygon 10 10 200 20 100 150\nimage stripes4.bmp 0 0 20 20\n";
    for (const char* fn : failing)
        for (DWORD after : {0u, 1u, 2u}) {
            SCOPED_TRACE(testing::Message() << fn << " after " << after);
            ScriptProgram p;
            std::string why;
            ASSERT_TRUE(ScriptParse(script.data(), script.size(), &p, &why));
            ASSERT_TRUE(ScriptLoadBitmaps(&p, VPLX_SOURCE_DIR "/docs/shapes", &why));
            BeginPage();
            PlatEngFailCalls(fn, after, 0xFFFFFFFF);
            ScriptPlayPage(p, 0, Driver(), &why);
            PlatEngFailCalls(NULL, 0, 0);
            std::string out = EndPage();
            StreamDecoded d;
            EXPECT_TRUE(StreamDecode((const uint8_t*)out.data(), out.size(), &d));
            EXPECT_EQ(d.errors, 0u);
        }
    // The writer's own blocks running out in the middle of a page.
    for (DWORD after : {1u, 3u, 6u}) {
        SCOPED_TRACE(after);
        ScriptProgram p;
        std::string why;
        std::string big;
        for (int i = 0; i < 400; i++) big += "polygon 0 0 200 10 100 150 20 30 5 90\n";
        ASSERT_TRUE(ScriptParse(big.data(), big.size(), &p, &why));
        BeginPage();
        PlatSetTestAllocFailure(after, 1000);
        ScriptPlayPage(p, 0, Driver(), &why);
        PlatSetTestAllocFailure(0, 0);
        std::string out = EndPage();
        StreamDecoded d;
        StreamDecode((const uint8_t*)out.data(), out.size(), &d);
        EXPECT_EQ(d.errors, 0u);
    }
}

}  // namespace
