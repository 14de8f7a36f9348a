// Text through the driver: the records of each way a string is sent (characters of a printer
// font, outlines, downloaded glyph bitmaps one by one or as a run), the glyph cache across
// strings and pages, enumeration in batches, the packing of glyph bitmaps, the arithmetic
// helpers, and the round trip of downloaded glyphs through the renderer against EngTextOut.
#include "draw_fixture.h"
#include <vplxeng.h>
#include <vplxplat.h>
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
    // The records of strings drawn on a new page (the glyph cache cleared, as a page's end
    // does), one line each.
    std::vector<std::string> Draw(std::vector<std::pair<STROBJ*, FONTOBJ*>> calls, CLIPOBJ* clip = NULL)
    {
        GlyphCacheClear(dev_);
        BeginPage();
        POINTL org = {0, 0};
        for (auto& c : calls)
            EXPECT_TRUE(
                DrvTextOut(so_, c.first, c.second, clip, NULL, NULL, Solid(0x102030), NULL, &org, R2_COPYPEN | R2_NOP << 8));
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

const char kStates[] =
    "brush flags=0x00 edge=0 one=1 length=0 size=8\ncolor size=8 flags=0x41 fg=302010\nbkmode 1\nrop 0xCC\n";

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

// The cache across strings and pages: a vertical-free rotated string sends one record per glyph
// (the second "a" refers to the held glyph), a second string in the same font downloads
// nothing new, and the next page sends every glyph again.
TEST_F(Text, GlyphCacheAcrossStringsAndPages)
{
    dev_->textBitmapMode = 1;
    FONTOBJ* turned = Font(20, false, 90);
    std::vector<std::string> each = Draw({{String(turned, u"aab", 50, 100), turned}});
    std::vector<std::string> glyphs;
    for (const std::string& l : each)
        if (l.rfind("glyph-bitmap", 0) == 0) glyphs.push_back(l);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].substr(0, 30), "glyph-bitmap-cached flags=0x08");
    EXPECT_NE(glyphs[0].find("compression=2"), std::string::npos) << glyphs[0];
    EXPECT_EQ(glyphs[1].substr(0, 30), "glyph-bitmap-cached flags=0x48");
    EXPECT_NE(glyphs[1].find("length=0"), std::string::npos) << glyphs[1];
    EXPECT_EQ(glyphs[2].substr(0, 30), "glyph-bitmap-cached flags=0x08");

    FONTOBJ* f = Font(20);
    auto downloads = [](const std::vector<std::string>& lines) {
        size_t n = 0;
        for (const std::string& l : lines) n += l.rfind("glyph-download", 0) == 0;
        return n;
    };
    UINT16 generation = dev_->glyphGeneration;
    std::vector<std::string> page1 = Draw({{String(f, u"abc", 10, 40), f}, {String(f, u"cab ba", 10, 80), f}});
    EXPECT_EQ(downloads(page1), 4u);  // a, b, c and the space's blank bitmap, once each
    // The next page starts with an empty cache of a new generation.
    std::vector<std::string> page2 = Draw({{String(f, u"abc", 10, 40), f}});
    EXPECT_EQ(downloads(page2), 3u);
    EXPECT_EQ(dev_->glyphGeneration, (UINT16)(generation + 2));
    // A font named EUDC is never cached: every glyph is a record 87 with its bitmap.
    FONTOBJ* eudc = Font(20, false, 0, (LPCWSTR)u"EUDC");
    size_t uncached = 0;
    for (const std::string& l : Draw({{String(eudc, u"aa", 10, 40), eudc}}))
        uncached += l.rfind("glyph-bitmap flags=0x08", 0) == 0;
    EXPECT_EQ(uncached, 2u);
}

// Bucket chains keep every entry; keys differ in each of their four values; a clear empties
// every bucket and frees the entries' slabs.
TEST_F(Text, GlyphCacheEntries)
{
    GlyphCacheClear(dev_);
    UINT16 g = dev_->glyphGeneration;
    // Three keys with the same bucket.
    struct Key {
        UINT32 font;
        UINT16 code;
    } keys[] = {{100, 7}, {101, 6}, {99, 8}};
    UINT index = GlyphCacheHash(dev_, 100, g, 7);
    for (const Key& k : keys) {
        ASSERT_EQ(GlyphCacheHash(dev_, k.font, g, k.code), index);
        ASSERT_NE(GlyphCacheInsert(dev_, index, k.font, g, k.code, FONT_TEXT_UNICODE), nullptr);
    }
    for (const Key& k : keys) EXPECT_TRUE(GlyphCacheLookup(dev_, index, k.font, g, k.code, FONT_TEXT_UNICODE));
    EXPECT_FALSE(GlyphCacheLookup(dev_, index, 100, g, 7, FONT_TEXT_GLYPH_INDICES));
    EXPECT_FALSE(GlyphCacheLookup(dev_, index, 100, (UINT16)(g + 1), 7, FONT_TEXT_UNICODE));
    EXPECT_FALSE(GlyphCacheLookup(dev_, index, 102, g, 5, FONT_TEXT_UNICODE));
    EXPECT_FALSE(GlyphCacheLookup(dev_, GLYPH_BUCKETS, 100, g, 7, FONT_TEXT_UNICODE));
    EXPECT_EQ(GlyphCacheInsert(dev_, GLYPH_BUCKETS, 1, g, 1, FONT_TEXT_UNICODE), nullptr);
    for (UINT32 i = 0; i < 3 * GLYPH_SLAB_ENTRIES; i++)
        ASSERT_NE(GlyphCacheInsert(dev_, i % GLYPH_BUCKETS, i, g, 1, FONT_TEXT_UNICODE), nullptr);
    EXPECT_TRUE(GlyphCacheClear(dev_));
    EXPECT_EQ(dev_->glyphSlabs, nullptr);
    for (UINT i = 0; i < GLYPH_BUCKETS; i++) ASSERT_EQ(dev_->glyphBuckets[i], nullptr);
    EXPECT_FALSE(GlyphCacheLookup(dev_, index, 100, g, 7, FONT_TEXT_UNICODE));
}

// A string handed out in batches gives the same records as one handed out whole.
TEST_F(Text, BatchesGiveTheSameRecords)
{
    for (DWORD mode : {0u, 1u}) {
        for (USHORT fsType : {(USHORT)0, (USHORT)4}) {
            SCOPED_TRACE(testing::Message() << "bitmap mode " << mode << " fsType " << fsType);
            dev_->textBitmapMode = mode;
            FONTOBJ* f = Font(18, false, 0, NULL, fsType);
            STROBJ* whole = String(f, u"a string of many glyphs", 5, 60);
            STROBJ* batched = String(f, u"a string of many glyphs", 5, 60);
            ASSERT_TRUE(PlatEngSetStringBatch(batched, 4));
            ASSERT_EQ(batched->pgp, nullptr);
            std::vector<std::string> a = Draw({{whole, f}}), b = Draw({{batched, f}});
            EXPECT_EQ(Join(a), Join(b));
        }
    }
}

// Which way the named-font path takes, by the font's rights, transform and names.
TEST_F(Text, NamedFontRules)
{
    struct Case {
        const char* name;
        const char16_t* family;
        USHORT fsType;
        bool mirror;
        DWORD major, hidden15;
        BYTE kind;
    } cases[] = {
        {"plain", u"Plain", 0, false, 6, 0, FONT_RENDER_NAMED},
        {"preview embedding", u"Plain", 4, false, 6, 0, FONT_RENDER_OUTLINES},
        {"editable embedding, newer system", u"Plain", 8, false, 6, 0, FONT_RENDER_NAMED},
        {"editable embedding, older system", u"Plain", 8, false, 5, 0, FONT_RENDER_OUTLINES},
        {"mirrored", u"Plain", 0, true, 6, 0, FONT_RENDER_OUTLINES},
        {"digits, newer system", u"1234", 0, false, 6, 0, FONT_RENDER_OUTLINES},
        {"digits, older system", u"1234", 0, false, 5, 0, FONT_RENDER_NAMED},
        {"temporary", u"x.tmp", 0, false, 5, 0, FONT_RENDER_OUTLINES},
        {"embedded", u"a___b", 0, false, 6, 0, FONT_RENDER_OUTLINES},
        {"EUDC by name", u"EUDC", 4, false, 6, 0, FONT_RENDER_NAMED},
        {"EUDC as glyphs", u"EUDC", 0, false, 6, 1, FONT_RENDER_OUTLINES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev_->osVersion.dwMajorVersion = c.major;
        dev_->hiddenFunc15 = c.hidden15;
        dev_->fontSelected = 0;
        FONTOBJ* f = Font(20, false, 0, (LPCWSTR)c.family, c.fsType, c.mirror);
        STROBJ* s = String(f, u"ab", 100, 40);
        XFORML xf;
        XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(f), &xf);
        TextMetrics m;
        TextComputeMetrics(FONTOBJ_pifi(f), &xf, &m);
        FontSelectRecord rec;
        memset(&rec, 0, sizeof rec);
        BeginPage();
        ASSERT_TRUE(TextSelectNamedFont(dev_, s, f, FONTOBJ_pifi(f), &xf, &m, &rec));
        EndPage();
        EXPECT_EQ(rec.renderKind, c.kind);
        if (c.hidden15) {
            // The end-user character suffix: "_" and the font's id in hexadecimal, on both names.
            char want[32];
            snprintf(want, sizeof want, "EUDC_%x", (unsigned)f->iUniq);
            EXPECT_STREQ((const char*)rec.familyName, want);
            EXPECT_STREQ((const char*)rec.faceName, want);
            EXPECT_EQ(dev_->fontSelected, 0);
        }
    }
    dev_->hiddenFunc15 = 0;
}

// Two strings in one font select it once; a page start selects it again; the escapement of a
// turned font.
TEST_F(Text, FontSelectionOncePerPage)
{
    FONTOBJ* f = Font(20);
    auto selections = [](const std::vector<std::string>& lines) {
        size_t n = 0;
        for (const std::string& l : lines) n += l.rfind("font-def", 0) == 0;
        return n;
    };
    EXPECT_EQ(selections(Draw({{String(f, u"one", 5, 30), f}, {String(f, u"two", 5, 60), f}})), 1u);
    EXPECT_EQ(selections(Draw({{String(f, u"three", 5, 30), f}})), 1u);
    FONTOBJ* turned = Font(20, false, 90);
    std::vector<std::string> lines = Draw({{String(turned, u"up", 50, 100), turned}});
    ASSERT_FALSE(lines.empty());
    bool found = false;
    for (const std::string& l : lines) found |= l.find("font-def") == 0 && l.find(" esc=90 ") != std::string::npos;
    EXPECT_TRUE(found) << Join(lines);
}

TEST(GlyphPacking, Segments)
{
    struct Case {
        std::vector<BYTE> in;
        std::vector<BYTE> out;  // empty: nothing to encode
    } cases[] = {
        {{0, 0, 0x41, 0x41, 0x41, 0x41, 0, 0}, {0x92, 0x41}},
        {{1, 2, 3}, {0x02, 1, 2, 3}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, {0x78, 0x05, 0x07}},
        {{0, 0, 0, 0}, {}},
        // Three equal bytes before a non-zero byte stay in the literal; before a zero they end it.
        {{1, 5, 5, 5, 2}, {0x04, 1, 5, 5, 5, 2}},
        {{1, 5, 5, 5, 0, 2}, {0x00, 1, 0x81, 5, 0x08, 2}},
        // Four equal bytes end a literal; a long run uses the count extension.
        {{1, 9, 9, 9, 9}, {0x00, 1, 0x82, 9}},
        {std::vector<BYTE>(12, 0xAA), {0x87, 0x03, 0xAA}},
        // A literal of 9 bytes.
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {0x07, 0x01, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        BYTE out[64];
        LONG n = GlyphPackBits(c.in.data(), (DWORD)c.in.size(), out, sizeof out);
        ASSERT_EQ(n, (LONG)c.out.size());
        EXPECT_EQ(std::vector<BYTE>(out, out + n), c.out);
        // One byte short of the packed length does not fit.
        if (n > 0) { EXPECT_EQ(GlyphPackBits(c.in.data(), (DWORD)c.in.size(), out, (DWORD)n - 1), -1); }
    }
}

TEST(TextArithmetic, Tables)
{
    struct Hyp {
        LONG a, b, r;
    } hyps[] = {{3, 4, 5}, {0, -7, 7}, {1, 1, 2}, {-5, 0, 5}, {300, 400, 500}, {2, 3, 4}};
    for (const Hyp& h : hyps) EXPECT_EQ(MathHypot(h.a, h.b), h.r) << h.a << "," << h.b;
    struct Angle {
        INT16 x, y;
        LONG deg;
    } angles[] = {{1, 1, 45},     {0, -5, -90}, {-3, 0, 180},    {5, 0, 0},       {0, 5, 90},  {-1, 1, 135},
                  {-1, -1, -135}, {1, -1, -45}, {1000, 577, 30}, {577, 1000, 60}, {5000, 0, 0}};
    for (const Angle& a : angles) EXPECT_EQ(MathAngleDegrees(a.x, a.y), a.deg) << a.x << "," << a.y;
    struct Trig {
        LONG n, sin, cos;
    } trig[] = {{0, 0, 16384},     {90, 16384, 0},    {180, 0, -16384},  {270, -16384, 0},
                {30, 8192, 14189}, {21, 5871, 15296}, {359, -286, 16382}};
    for (const Trig& t : trig) {
        EXPECT_EQ(MathSinQ14(t.n), t.sin) << t.n;
        EXPECT_EQ(MathCosQ14(t.n), t.cos) << t.n;
    }
    BYTE out[8];
    const char16_t ab[] = u"AB\u0080";
    EXPECT_EQ(TextUnicodeToPrinterBytesN(out, sizeof out, (LPCWSTR)ab, 3), 3u);
    EXPECT_EQ(out[0], 0x41);
    EXPECT_EQ(out[1], 0x42);
    EXPECT_EQ(out[2], 0x80);
    EXPECT_EQ(TextUnicodeToPrinterBytesN(out, 2, (LPCWSTR)ab, 3), 2u);  // stops at the capacity
}

// Names are cut so that the room asked for and the terminator always fit the 260-byte field.
TEST(TextNames, FieldKeepsRoom)
{
    std::vector<BYTE> block(sizeof(IFIMETRICS) + 2 * 301, 0);
    IFIMETRICS* ifi = (IFIMETRICS*)block.data();
    ifi->cjThis = (ULONG)block.size();
    ifi->dpwszFamilyName = sizeof(IFIMETRICS);
    WCHAR* name = (WCHAR*)(block.data() + sizeof(IFIMETRICS));
    for (int i = 0; i < 300; i++) name[i] = (WCHAR)('A' + i % 26);
    BYTE field[FONT_NAME_BYTES];
    struct Case {
        DWORD reserve;
        size_t length;
    } cases[] = {{0, 128}, {9, 128}, {200, 59}, {1000, 0}};
    for (const Case& c : cases) {
        TextNameToField(ifi, ifi->dpwszFamilyName, field, c.reserve);
        EXPECT_EQ(strlen((const char*)field), c.length) << c.reserve;
    }
    // An offset outside the metrics gives an empty name.
    TextNameToField(ifi, (PTRDIFF)block.size() + 4, field, 0);
    EXPECT_EQ(field[0], 0);
}

// The query hooks answer that the device has no fonts of its own.
TEST_F(Text, QueryHooks)
{
    ULONG_PTR id = 5;
    EXPECT_EQ(DrvQueryFont((DHPDEV)dev_, 0, 1, &id), nullptr);
    EXPECT_EQ(id, 0u);
    EXPECT_NE(DrvQueryFontTree((DHPDEV)dev_, 0, 1, QFT_KERNPAIRS, &id), nullptr);
    EXPECT_EQ(DrvQueryFontTree((DHPDEV)dev_, 0, 1, QFT_GLYPHSET, &id), nullptr);
    SetLastError(0);
    EXPECT_EQ(DrvQueryFontTree((DHPDEV)dev_, 0, 1, 7, &id), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DrvQueryFontData((DHPDEV)dev_, NULL, 0, 0, NULL, NULL, 0), (LONG)FD_ERROR);
    FONTOBJ* f = Font(12);
    EXPECT_TRUE(DrvQueryAdvanceWidths((DHPDEV)dev_, f, QAW_GETWIDTHS, NULL, NULL, 0));
    EXPECT_FALSE(DrvQueryAdvanceWidths((DHPDEV)dev_, f, QAW_GETWIDTHS, NULL, NULL, 3));
    EXPECT_FALSE(DrvQueryAdvanceWidths((DHPDEV)dev_, f, 9, NULL, NULL, 0));
    EXPECT_EQ(DrvGetGlyphMode((DHPDEV)dev_, f), (ULONG)FO_GLYPHBITS);
}

// Failures in the middle of text (glyphs the engine cannot give, the writer's blocks running
// out) leave a stream that decodes without a cut record.
TEST_F(Text, FailuresMidwayLeaveWholeRecords)
{
    std::string script = "brush solid 000000\nfont sans 24\ntext 4 30 Hello world again\nfont sans 20 90\n"
                         "text 100 150 turned\nfont mono 16\ntext 4 60 fixed fixed fixed\n";
    for (DWORD mode : {0u, 1u}) {
        dev_->textBitmapMode = mode;
        for (DWORD after : {0u, 2u, 7u, 20u}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " after " << after);
            for (int kind = 0; kind < 2; kind++) {
                ScriptProgram p;
                std::string why;
                ASSERT_TRUE(ScriptParse(script.data(), script.size(), &p, &why));
                GlyphCacheClear(dev_);
                BeginPage();
                if (kind == 0) PlatEngFailCalls("FONTOBJ_cGetGlyphs", after, 3);
                else PlatSetTestAllocFailure(after, 1000);
                ScriptPlayPage(p, 0, Driver(), &why);
                PlatEngFailCalls(NULL, 0, 0);
                PlatSetTestAllocFailure(0, 0);
                std::string out = EndPage();
                StreamDecoded d;
                StreamDecode((const uint8_t*)out.data(), out.size(), &d);
                EXPECT_EQ(d.errors, 0u);
            }
        }
    }
}

}  // namespace
