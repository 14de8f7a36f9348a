// Text through the driver: the records of each way a string is sent (characters of a printer
// font, outlines, downloaded glyph bitmaps one by one or as a run), the glyph cache across
// strings and pages, enumeration in batches, the packing of glyph bitmaps, the arithmetic
// helpers, and the round trip of downloaded glyphs through the renderer against EngTextOut.
#include "draw_fixture.h"
#include <vplxeng.h>
#include <string.h>
#include "gr_text.h"
#include "stream_records.h"

namespace {

class Text : public DrawTest {
protected:
    void TearDown() override
    {
        for (STROBJ* s : strings_) PlatEngDeleteString(s);
        for (FONTOBJ* f : fonts_) PlatEngDeleteFont(f);
        for (BRUSHOBJ* b : brushes_) PlatEngDeleteBrush(b);
        for (CLIPOBJ* c : clips_) PlatEngDeleteClip(c);
        DrawTest::TearDown();
    }
    FONTOBJ* Font(LONG height, bool mono = false, LONG angle = 0, LPCWSTR family = NULL, USHORT fsType = 0,
                  bool mirror = false)
    {
        PLAT_ENG_FONT_DESC d = {};
        d.height = height;
        d.mono = mono;
        d.escapement = angle;
        d.family = family;
        d.fsType = fsType;
        d.mirror = mirror;
        fonts_.push_back(PlatEngCreateFont(&d));
        return fonts_.back();
    }
    STROBJ* String(FONTOBJ* f, const char16_t* text, LONG x, LONG y)
    {
        size_t n = 0;
        while (text[n]) n++;
        strings_.push_back(PlatEngCreateString(f, (LPCWSTR)text, (ULONG)n, x, y, 0));
        return strings_.back();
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
    CLIPOBJ* Clip(std::vector<RECTL> rects)
    {
        clips_.push_back(PlatEngCreateClip(rects.data(), (ULONG)rects.size()));
        return clips_.back();
    }
    // The records of strings drawn on one page, one line each.
    std::vector<std::string> Draw(std::vector<std::pair<STROBJ*, FONTOBJ*>> calls, CLIPOBJ* clip = NULL)
    {
        BeginPage();
        POINTL org = {0, 0};
        for (auto& c : calls)
            EXPECT_TRUE(DrvTextOut(so_, c.first, c.second, clip, NULL, NULL, Solid(0x102030), NULL, &org,
                                   R2_COPYPEN | R2_NOP << 8));
        return Records(EndPage());
    }
    std::vector<STROBJ*> strings_;
    std::vector<FONTOBJ*> fonts_;
    std::vector<BRUSHOBJ*> brushes_;
    std::vector<CLIPOBJ*> clips_;
};

std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
}

const char kStates[] = "brush flags=0x00 edge=0 one=1 length=0 size=8\ncolor size=8 flags=0x41 fg=302010\nbkmode 1\nrop 0xCC\n";

// A short string in each mode: characters of the printer's font by name (one record 82 on one
// baseline, started at the first glyph raised by the ascender), outlines when the embedding
// rights allow it, and downloaded bitmaps: new glyphs once (84), then one run (85) whose steps
// go from bitmap corner to bitmap corner.
TEST_F(Text, RecordsOfEachMode)
{
    struct Case {
        const char* name;
        DWORD bitmapMode;
        USHORT fsType;
        const char* records;
    } cases[] = {
        {"named font", 0, 0,
         "font-def charset=0 pitch=0x22 flags=0x0008 weight=400 esc=0 em=20x20 size=40 leading=4 default=0x003F "
         "face=\"DejaVu Sans\"\n"
         "text flags=0x80 size=48 bg=(10,21,47,45) at=(10,21) count=3 advances=[12,12,0] chars=\"aab\"\n"},
        {"outlines", 0, 4,
         "font-def charset=0 pitch=0x22 flags=0x2200 weight=400 esc=0 em=20x20 size=40 leading=4 default=0x003F "
         "face=\"DejaVu Sans\"\n"
         "glyph-outline size=720 cell=(11,28,20,39) at=(11,28) code=0x0061 outline=684\n"
         "glyph-outline size=720 cell=(23,28,32,39) at=(23,28) code=0x0061 outline=684\n"
         "glyph-outline size=572 cell=(35,24,44,39) at=(35,24) code=0x0062 outline=536\n"},
        {"downloaded bitmaps", 1, 0,
         "font-def-ex charset=0 pitch=0x22 flags=0x2000 weight=400 esc=0 em=20x20 size=48 leading=4 default=0x003F "
         "face=\"DejaVu Sans\"\n"
         "glyph-download flags=0x08 size=52 length=24 9x11 code=0x0061 compression=2\n"
         "glyph-download flags=0x08 size=52 length=24 10x15 code=0x0062 compression=2\n"
         "glyph-run flags=0x08 size=56 bg=(10,21,47,45) at=(11,29) count=3 "
         "entries=[(0,0,0x0061),(12,0,0x0061),(13,-4,0x0062)]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev_->textBitmapMode = c.bitmapMode;
        FONTOBJ* f = Font(20, false, 0, NULL, c.fsType);
        EXPECT_EQ(Join(Draw({{String(f, u"aab", 10, 40), f}})), std::string(kStates) + c.records);
    }
}

// Downloaded glyphs rendered back from the stream are the engine's own drawing of the text,
// pixel for pixel (the glyph bitmaps are not anti-aliased): proportional and fixed-pitch text,
// words that repeat (cache hits in the run), rotated text (one record per glyph), a clip.
TEST_F(Text, DownloadedGlyphsRenderAsTheEngineDraws)
{
    dev_->textBitmapMode = 1;
    const char* scripts[] = {
        "brush solid 000000\nfont sans 24\ntext 8 40 Hello, printed world\nbrush solid C02020\n"
        "font mono 18\ntext 8 80 fixed pitch: iiii WWWW\nfont sans 24\ntext 8 120 Hello again world\n",
        "brush solid 2040A0\nfont sans 20 90\ntext 40 150 upward\nfont sans 20 30\ntext 80 140 tilted text\n",
        "clip 20 20 120 60 130 60 200 100\nbrush solid 008000\nfont sans 32\ntext 10 55 Clipped Text\n"
        "clip none\nfont sans 16\ntext 10 140 no clip\n",
    };
    for (const char* script : scripts) {
        StreamPage printed = Render(PrintScript(script)), drawn = Reference(script);
        std::string where;
        EXPECT_EQ(Differences(printed, drawn, &where), 0u) << where << "\n" << script;
        // The text is really there.
        size_t ink = 0;
        for (uint32_t p : drawn.pixels) ink += p != 0xFFFFFFu;
        EXPECT_GT(ink, 100u) << script;
    }
}

}  // namespace
