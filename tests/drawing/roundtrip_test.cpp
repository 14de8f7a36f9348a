// The page-script round trip: what the engine draws for a script and what the driver prints for
// it, rendered back from the stream, are the same picture (exact: no shape here is anti-aliased).
#include "draw_fixture.h"

namespace {

// A background of colours for raster operations to combine with.
const char kBackground[] = "brush solid 20C040\nrect 0 0 120 80\nbrush solid C02080\nrect 120 0 240 80\n"
                           "brush solid 4080F0\nrect 0 80 120 160\nbrush solid F0F020\nrect 120 80 240 160\n";

class RoundTrip : public DrawTest {
protected:
    void Same(const std::string& script)
    {
        StreamPage printed = Render(PrintScript(script)), drawn = Reference(script);
        std::string where;
        EXPECT_EQ(Differences(printed, drawn, &where), 0u) << where << "\n" << script;
    }
};

TEST_F(RoundTrip, ShapesPensBrushesAndFillRules)
{
    const char* scripts[] = {
        // Rectangles with and without outlines, cosmetic and wide pens.
        "pen 000000 0\nbrush solid E03030\nrect 10 10 100 60\npen 003080 7\nbrush solid 30A0E0\nrect 120 10 230 60\n",
        // A star under both fill rules, outlined.
        "pen 101010 3\nbrush solid F0C020\nfill alternate\npolygon 60 70 80 150 20 100 100 100 40 150\n"
        "fill winding\npolygon 180 70 200 150 140 100 220 100 160 150\n",
        // Open lines and polylines of several widths, a diagonal and a vertical line.
        "pen C00000 0\nline 5 5 235 155\nline 120 0 120 160\npen 00A000 5\npolyline 10 150 60 20 110 150 160 20 230 150\n"
        "pen 0000C0 12\nline 20 80 220 80\n",
        // Beziers: open, and closed and filled.
        "pen 602000 4\nbezier 10 100 60 0 120 200 230 60\nbrush solid 80E080\npen 004000 1\n"
        "closedbezier 120 20 200 20 200 140 120 140 40 140 40 20 120 20\n",
        // Hatched brushes, transparent and opaque, with outlines.
        "brush hatch 0 006000 FFFFFF\nmix 13 opaque\nrect 0 0 80 160\nbrush hatch 3 800080 000000\nmix 13 transparent\n"
        "pen 000080 0\nrect 80 0 160 160\nbrush hatch 5 C04000 E0E0E0\nmix 13 opaque\nrect 160 0 240 160\n",
    };
    for (const char* s : scripts) Same(s);
}

TEST_F(RoundTrip, Clips)
{
    const char* scripts[] = {
        // A rectangle clip, then none.
        "clip 20 20 100 100\nbrush solid 4040FF\npolygon 0 0 240 0 120 160\nclip none\npen 000000 2\nline 0 150 240 150\n",
        // A complex clip of three rectangles cutting a hatch and a stroke.
        "clip 10 10 60 150 80 40 150 90 170 100 230 150\nbrush hatch 4 C04000 FFFFFF\nmix 13 opaque\nrect 0 0 240 160\n"
        "pen 0000FF 6\nmix 13 transparent\nline 0 0 240 160\n",
        // The same clip twice and a clip between two unclipped objects.
        "brush solid 00A0A0\nclip 0 0 120 80\nrect 0 0 240 160\nclip 0 0 120 80\nbrush solid A000A0\nrect 60 40 180 120\n"
        "clip none\npen 000000 0\nrect 5 5 235 155\n",
    };
    for (const char* s : scripts) Same(s);
}

TEST_F(RoundTrip, Bitmaps)
{
    const char* scripts[] = {
        "image gradient24.bmp 10 10 130 100\nimage checker8.bmp 140 10 230 100\nimage stripes4.bmp 10 110 100 150\n"
        "image smile1.bmp 150 105 198 153\n",
        // At their size, and a part of the page clipped away.
        "bitmap gradient24.bmp 0 0\nbitmap checker8.bmp 100 100\nclip 0 0 150 160\nbitmap stripes4.bmp 130 10\n"
        "bitmap smile1.bmp 200 120\n",
    };
    for (const char* s : scripts) Same(s);
}

// Every ROP3 of a transfer with a source against the engine's own result: the pixels of the
// image are the source, the brush the pattern, the background the destination.
TEST_F(RoundTrip, EverySourceRopMatchesTheEngine)
{
    for (int rop = 0; rop < 256; rop++) {
        // Without a source these two are area fills (below). PATCOPY (0xF0) is in the table: a
        // transfer with it prints the brush, not its source.
        if (rop == 0x00 || rop == 0xFF) continue;
        char s[160];
        snprintf(s, sizeof s, "brush solid 3366CC\nbitmap gradient24.bmp 100 60 %02X\nimage checker8.bmp 10 10 90 70 %02X\n",
                 rop, rop);
        SCOPED_TRACE(testing::Message() << "ROP3 " << std::hex << rop);
        Same(std::string(kBackground) + s);
        if (HasFailure()) break;
    }
}

// Area fills of the sixteen pattern ROPs agree with the engine, except BLACKNESS and WHITENESS:
// the printer's ROP table maps R2_BLACK to 0xFF and R2_WHITE to 0x00, so with the colours the
// driver sends for them (black and white) the page shows the other one. The table is kept as
// the printer takes it; this test holds it in place.
TEST_F(RoundTrip, PatternRopAreaFills)
{
    const BYTE rops[] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
    for (BYTE rop : rops) {
        char s[96];
        snprintf(s, sizeof s, "brush solid 3366CC\nblt 30 30 210 130 %02X\n", rop);
        std::string script = std::string(kBackground) + s;
        StreamPage printed = Render(PrintScript(script)), drawn = Reference(script);
        std::string where;
        size_t diff = Differences(printed, drawn, &where);
        SCOPED_TRACE(testing::Message() << "ROP3 " << std::hex << (int)rop << " " << where);
        if (rop == 0x00 || rop == 0xFF) {
            EXPECT_EQ(diff, 180u * 100u);
            uint32_t inside = printed.pixels[(size_t)50 * width_ + 50];
            EXPECT_EQ(inside, rop == 0x00 ? 0xFFFFFFu : 0x000000u);
        } else {
            EXPECT_EQ(diff, 0u);
        }
    }
}

}  // namespace
