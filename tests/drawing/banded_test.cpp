// A banded raster page: the page played once per band the way GDI draws it (the band's
// coordinates and clip), each band handed on by DrvNextBand, and the stream rendered back is the
// engine's own drawing of the whole page: every band at its place, from its bitmap's origin.
#include "draw_fixture.h"
#include <vplxeng.h>
#include "cmd_encoders.h"
#include "stream_records.h"

namespace {

BOOL KeepPageOpen(SURFOBJ*) { return TRUE; }

class BandedPage : public DrawTest {
protected:
    // A page this wide has bands of 512 rows: 600 rows make two, the second one cut by the
    // page's end.
    void SetUp() override
    {
        width_ = 4960;
        height_ = 600;
        DrawTest::SetUp();
    }
    void TearDown() override
    {
        PdevSetBandServices(NULL);
        DrawTest::TearDown();
    }
    // The script's page through the raster surface, band by band; the page's output, and the
    // origins the driver handed back.
    std::string PrintBanded(const std::string& script, std::vector<LONG>* tops)
    {
        ScriptProgram p;
        std::string why;
        EXPECT_TRUE(ScriptParse(script.data(), script.size(), &p, &why)) << why;
        dev_->rasterMode = 1;
        dev_->colorProcess = 0;
        dev_->emfSpool = 0;
        dev_->surfaceSize.cx = width_;
        dev_->surfaceSize.cy = height_;
        // The page's end is the test's: the page records are written around the bands here.
        PdevBandServices services = {};
        services.sendPage = KeepPageOpen;
        PdevSetBandServices(&services);
        HSURF band = DrvEnableSurface((DHPDEV)dev_);
        EXPECT_NE(band, nullptr);
        if (!band) return "";
        SURFOBJ* so = EngLockSurface(band);
        // The raster surface hooks bit-block transfers, stretches and text; the engine draws the
        // rest itself.
        ScriptTarget t = Driver();
        t.surface = so;
        t.strokePath = EngStrokePath;
        t.fillPath = EngFillPath;
        t.strokeAndFillPath = EngStrokeAndFillPath;
        t.stretchBltROP = EngStretchBltROP;
        t.band = TRUE;
        BeginPage();
        POINTL origin;
        EXPECT_TRUE(DrvStartBanding(so, &origin));
        for (int guard = 0; guard < 10 && origin.x != -1; guard++) {
            tops->push_back(origin.y);
            t.origin = origin;
            EXPECT_TRUE(ScriptPlayPage(p, 0, t, &why)) << why;
            EXPECT_TRUE(DrvNextBand(so, &origin));
        }
        std::string out = EndPage();
        EngUnlockSurface(so);
        DrvDisableSurface((DHPDEV)dev_);
        return out;
    }
};

TEST_F(BandedPage, RendersAsTheEngineDrawsThePage)
{
    // Text, a hatched fill, a clip and a line, each across the band edge at 512: a band that
    // takes another band's place, or its image from elsewhere than its own origin, or a
    // pattern that does not line up from band to band, shows in the picture.
    const std::string script =
        "brush hatch 4 C04000 FFFFFF\nmix 13 opaque\nrect 100 450 700 590\n"
        "mix 13 transparent\npen 0000C0 9\nline 0 0 4959 599\n"
        "clip 2000 400 2400 530 2500 500 2900 590\nbrush solid 20A040\nrect 1900 300 3000 600\nclip none\n"
        "font sans 100\nbrush solid 000000\ntext 800 550 Across the band edge\ntext 3200 585 The last band\n";
    std::vector<LONG> tops;
    std::string out = PrintBanded(script, &tops);
    EXPECT_EQ(tops, (std::vector<LONG>{0, 512}));
    // "source (0, 0, W, H)": every band's image starts at its bitmap's origin.
    int images = 0;
    for (const std::string& r : Records(out))
        if (r.rfind("image", 0) == 0) {
            images++;
            EXPECT_NE(r.find(" src=(0,0) "), std::string::npos) << r;
        }
    EXPECT_EQ(images, 2);
    StreamPage printed = Render(out), drawn = Reference(script);
    std::string where;
    EXPECT_EQ(Differences(printed, drawn, &where), 0u) << where;
    size_t dark = 0;
    for (uint32_t px : printed.pixels) dark += px != 0xFFFFFFu;
    EXPECT_GT(dark, 20000u) << "the page came out empty";
}

using ImageSource = DrawTest;

// The renderer takes an image from its source point: the record's pixels from there on are
// scaled to the target, and a source point beyond them leaves nothing to draw.
TEST_F(ImageSource, ImagesAreTakenFromTheirSourcePoint)
{
    // Four 24-bit pixels in a row: red, green, blue, black.
    static const BYTE kRow[12] = {0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        LONG srcX, srcY;
        std::vector<uint32_t> seen;  // the target's four pixels
    } cases[] = {
        {"from the origin", 0, 0, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}},
        {"from the third pixel, stretched", 2, 0, {0x0000FF, 0x0000FF, 0x000000, 0x000000}},
        {"beyond the rows", 0, 1, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeginPage();
        ASSERT_NE(CmdPutImage(&dev_->writer, 10, 20, 4, 1, c.srcX, c.srcY, 4, 1, CMD_IMAGE_FMT_24BPP, kRow, NULL, FALSE),
                  nullptr);
        StreamPage page = Render(EndPage());
        ASSERT_EQ(page.width, width_);
        std::vector<uint32_t> seen;
        for (LONG x = 10; x < 14; x++) seen.push_back(page.pixels[(size_t)20 * page.width + x]);
        EXPECT_EQ(seen, c.seen);
    }
}

}  // namespace
