// The engine's fonts answering from a glyph book instead of the faces (as the Windows build of
// the drawing probe does, which has no font rasteriser): a book recorded while a page's text was
// printed and drawn prints and draws that page the same, for each way the driver sends text; a
// question the book lacks fails the call that asked it, with the question kept as the reason,
// and draws nothing else; a book that is not whole is refused with its reason, the book in use
// kept.
#include "draw_fixture.h"
#include <vplxeng.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

class GlyphBook : public DrawTest {
protected:
    void TearDown() override
    {
        PlatEngRecordGlyphs(FALSE);
        PlatEngUseGlyphBook(NULL, 0);
        DrawTest::TearDown();
    }
    static std::string TakeBook()
    {
        ULONG n = 0;
        PlatEngGlyphBook(NULL, 0, &n);
        std::string s(n, '\0');
        EXPECT_TRUE(n && PlatEngGlyphBook(&s[0], n, &n));
        return s;
    }
    static bool Use(const std::string& book) { return PlatEngUseGlyphBook(book.data(), (ULONG)book.size()) != FALSE; }
    static std::string Error()
    {
        ULONG n = PlatEngGlyphError(NULL, 0);
        std::string s(n + 1, '\0');
        PlatEngGlyphError(&s[0], n + 1);
        s.resize(n);
        return s;
    }
    // The book's lines.
    static std::vector<std::string> LinesOf(const std::string& book)
    {
        std::vector<std::string> out;
        for (size_t at = 0; at < book.size();) {
            size_t end = book.find('\n', at);
            out.push_back(book.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }
    // The book without the answers whose lines start with `prefix`, its end line counting the
    // answers left.
    static std::string Without(const std::string& book, const std::string& prefix)
    {
        std::vector<std::string> lines = LinesOf(book);
        std::string out;
        size_t answers = 0;
        for (size_t i = 0; i < lines.size(); i++) {
            if (lines[i].compare(0, prefix.size(), prefix) == 0) continue;
            if (lines[i].compare(0, 4, "end ") == 0) {
                out += "end " + std::to_string(answers) + "\n";
                continue;
            }
            if (i > 0) answers++;
            out += lines[i] + "\n";
        }
        return out;
    }
    // The glyph the book gives for a character of the sans face.
    static std::string SansGlyph(const std::string& book, char c)
    {
        std::string key = "index 0 " + std::to_string((int)c) + " ";
        for (const std::string& l : LinesOf(book))
            if (l.compare(0, key.size(), key) == 0) return l.substr(key.size());
        return "";
    }
};

struct ReplayCase {
    const char* name;
    const char* script;
    DWORD bitmapMode;    // the device's text bitmap mode: 0 names the printer's font
    const char* record;  // a record the driver's output must hold
};

// A book recorded from the faces while a page is printed and drawn answers every question the
// same page asks again: the driver's records and the engine's drawing come out the same.
TEST_F(GlyphBook, RecordedBookPrintsAndDrawsThePageAsTheFacesDid)
{
    const ReplayCase cases[] = {
        {"the printer's font, proportional", "brush solid 000000\nfont sans 20\ntext 10 40 Wine text\n", 0, "text"},
        {"the printer's font, fixed pitch", "brush solid C02020\nfont mono 18\ntext 10 40 fixed 0123\n", 0, "text"},
        {"turned text, character by character", "brush solid 2040A0\nfont sans 18 30\ntext 20 120 turned\n", 0, "glyph"},
        {"clipped text", "clip 10 20 120 34\nbrush solid 008000\nfont sans 24\ntext 10 40 clipped\nclip none\n", 0, "text"},
        {"a family of digits alone: glyph outlines", "brush solid 000000\nfont sans 20 0 1234\ntext 10 40 outlines\n", 0,
         "glyph-outline"},
        {"downloaded glyph bitmaps", "brush solid 000000\nfont sans 20\ntext 10 40 downloaded\n", 1, "glyph-download"},
        {"downloaded glyph bitmaps, turned", "brush solid 000000\nfont sans 20 45\ntext 30 120 turned\n", 1, "glyph-bitmap"},
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        dev_->textBitmapMode = c.bitmapMode;
        // Once beforehand, so that both prints start from the device state the page leaves
        // (its clip).
        PrintScript(c.script);
        PlatEngRecordGlyphs(TRUE);
        std::vector<std::string> faces = Records(PrintScript(c.script));
        StreamPage facesDrawn = Reference(c.script);
        std::string book = TakeBook();
        ULONG recorded = PlatEngGlyphAnswers();
        PlatEngRecordGlyphs(FALSE);
        bool sent = false;
        for (const std::string& r : faces) sent = sent || r.compare(0, strlen(c.record), c.record) == 0;
        EXPECT_TRUE(sent) << "no record " << c.record << " for the text";
        ASSERT_EQ(book.compare(0, 18, "vplx-glyph-book 1\n"), 0) << book.substr(0, 40);
        EXPECT_NE(book.find("\nend " + std::to_string(recorded) + "\n"), std::string::npos)
            << "the end line counts the answers";

        ASSERT_TRUE(Use(book)) << Error();
        std::vector<std::string> fromBook = Records(PrintScript(c.script));
        StreamPage bookDrawn = Reference(c.script);
        EXPECT_EQ(fromBook, faces);
        std::string where;
        EXPECT_EQ(Differences(bookDrawn, facesDrawn, &where), 0u) << where;
        EXPECT_EQ(Error(), "");
        EXPECT_EQ(PlatEngGlyphAnswers(), recorded) << "the same questions asked again";
        ASSERT_TRUE(PlatEngUseGlyphBook(NULL, 0));
    }
}

// "A glyph the file lacks must fail with its reason, never draw something else": a bitmap, a
// character, an outline the book does not hold each fail the call that asks for it.
TEST_F(GlyphBook, LackingAnswerFailsTheCallWithTheQuestion)
{
    const char* script = "brush solid 000000\nfont sans 20\ntext 10 40 AB\nfont sans 20 0 1234\ntext 10 80 AB\n";
    PlatEngRecordGlyphs(TRUE);
    PrintScript(script);
    Reference(script);
    std::string book = TakeBook();
    PlatEngRecordGlyphs(FALSE);
    std::string b = SansGlyph(book, 'B');
    ASSERT_NE(b, "");
    PLAT_ENG_FONT_DESC d = {};
    d.height = 20;
    const char16_t ab[] = u"AB";
    HGLYPH hg = (HGLYPH)std::stoul(b);

    // The bitmap of B: the engine's own drawing of the string fails; the driver's call for it fails.
    ASSERT_TRUE(Use(Without(book, "bitmap 0 0 20 0 " + b + " "))) << Error();
    FONTOBJ* f = PlatEngCreateFont(&d);
    ASSERT_NE(f, nullptr);
    STROBJ* s = PlatEngCreateString(f, (LPCWSTR)ab, 2, 10, 40, 0);
    ASSERT_NE(s, nullptr);
    GLYPHDATA* gd = NULL;
    SetLastError(0);
    EXPECT_EQ(FONTOBJ_cGetGlyphs(f, FO_GLYPHBITS, 1, &hg, (PVOID*)&gd), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_FOUND);
    EXPECT_EQ(gd, nullptr);
    EXPECT_EQ(Error(),
              "the glyph book has no answer for the bitmap of glyph " + b + " of the sans face at 20 dots, angle 0");
    SIZEL size = {64, 64};
    HSURF bm = (HSURF)EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, NULL);
    SURFOBJ* so = EngLockSurface(bm);
    PLAT_ENG_BRUSH_DESC bd = {};
    bd.solidColor = 0;
    bd.target = so;
    BRUSHOBJ* brush = PlatEngCreateBrush(&bd);
    ASSERT_NE(brush, nullptr);
    EXPECT_FALSE(EngTextOut(so, s, f, NULL, NULL, NULL, brush, NULL, NULL, R2_COPYPEN)) << "drawn without B";
    PlatEngDeleteBrush(brush);
    EngUnlockSurface(so);
    EngDeleteSurface(bm);
    PlatEngDeleteString(s);
    PlatEngDeleteFont(f);

    // The character C, which no string asked for: the string cannot be made.
    ASSERT_TRUE(Use(book));
    f = PlatEngCreateFont(&d);
    ASSERT_NE(f, nullptr);
    SetLastError(0);
    EXPECT_EQ(PlatEngCreateString(f, (LPCWSTR)u"AC", 2, 10, 40, 0), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_FOUND);
    EXPECT_EQ(Error(), "the glyph book has no answer for the glyph of character 67 of the sans face");
    PlatEngDeleteFont(f);

    // The outline of B: the driver's outline of the string fails.
    ASSERT_TRUE(Use(Without(book, "outline 0 0 20 0 " + b + " "))) << Error();
    f = PlatEngCreateFont(&d);
    ASSERT_NE(f, nullptr);
    gd = NULL;
    EXPECT_EQ(FONTOBJ_cGetGlyphs(f, FO_PATHOBJ, 1, &hg, (PVOID*)&gd), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_FOUND);
    EXPECT_EQ(Error(),
              "the glyph book has no answer for the outline of glyph " + b + " of the sans face at 20 dots, angle 0");
    PlatEngDeleteFont(f);
    // A size the book never saw.
    d.height = 21;
    ASSERT_TRUE(Use(book));
    f = PlatEngCreateFont(&d);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(PlatEngCreateString(f, (LPCWSTR)ab, 2, 10, 40, 0), nullptr);
    EXPECT_NE(Error().find("the advance of glyph"), std::string::npos) << Error();
    EXPECT_NE(Error().find(" at 21 dots"), std::string::npos) << Error();
    PlatEngDeleteFont(f);
}

struct BadBook {
    const char* name;
    std::string text;
    const char* reason;  // what the refusal says
};

// A book that is not whole and of this version is refused with its reason, and the book in use
// keeps answering.
TEST_F(GlyphBook, BookNotWholeIsRefusedWithReasonAndTheBookInUseKept)
{
    const char* script = "brush solid 000000\nfont sans 20\ntext 10 40 kept\n";
    PlatEngRecordGlyphs(TRUE);
    StreamPage faces = Reference(script);
    std::string good = TakeBook();
    PlatEngRecordGlyphs(FALSE);
    ASSERT_TRUE(Use(good)) << Error();
    const std::string head = "vplx-glyph-book 1\n";
    const BadBook cases[] = {
        {"empty", "", "an empty file"},
        {"another format", "P1\n1 1\n0\n", "line 1: not a glyph book"},
        {"a later version", "vplx-glyph-book 2\nend 0\n",
         "line 1: a glyph book of version \"2\"; this engine reads version 1"},
        {"cut inside a line", head + "face 0 2048 1901 483", "line 2: the book ends inside a line"},
        {"no end line", head + "face 0 2048 1901 483\n", "the book has no end line"},
        {"the end line's count wrong", head + "face 0 2048 1901 483\nend 2\n",
         "line 3: the end line counts 2 answers, the book has 1"},
        {"text after the end", head + "end 0\nface 0 2048 1901 483\n", "line 3: text after the end line"},
        {"an unknown kind", head + "kerning 0 1 2\nend 1\n", "line 2: \"kerning\" is no kind of answer"},
        {"asked twice", head + "index 0 65 36\nindex 0 65 37\nend 2\n", "line 3: the same question answered twice"},
        {"a height out of range", head + "advance 0 0 0 0 36 640 0\nend 1\n",
         "line 2: the height \"0\" is not a number 1 to 2000"},
        {"a word after the answer", head + "advance 0 0 20 0 36 640 0 9\nend 1\n",
         "line 2: the word \"9\" after the answer"},
        {"rows short of the bitmap", head + "bitmap 0 0 20 0 36 1 -14 9 14 704 ff80\nend 1\n",
         "line 2: the rows have 4 hex digits, a bitmap of 9 x 14 has 56"},
        {"rows not hex", head + "bitmap 0 0 20 0 36 1 -2 8 1 704 zz\nend 1\n",
         "line 2: the rows are not lower-case hex digits"},
        {"an outline left open", head + "outline 0 0 20 0 36 704 M 0 0 L 16 0\nend 1\n",
         "line 2: the last figure is not closed"},
        {"an outline step outside a figure", head + "outline 0 0 20 0 36 704 L 16 0 Z\nend 1\n",
         "line 2: a step \"L\" outside a figure"},
        {"an unknown outline step", head + "outline 0 0 20 0 36 704 M 0 0 Q 1 1 Z\nend 1\n",
         "line 2: the step \"Q\" is none of M, L, B and Z"},
        {"a Bezier short of points", head + "outline 0 0 20 0 36 704 M 0 0 B 1 1 2 2\nend 1\n", "line 2: no x"},
    };
    for (const BadBook& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Use(c.text));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
        std::string why = Error();
        EXPECT_EQ(why.rfind("the glyph book is refused: ", 0), 0u) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // The good book still answers the page.
    std::string where;
    EXPECT_EQ(Differences(Reference(script), faces, &where), 0u) << where;
}

}  // namespace
