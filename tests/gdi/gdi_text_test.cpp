// Text: extents and metrics that follow from the font files themselves (read here with
// FreeType, unscaled), repeatable pictures, ABC widths, alignment, escapement, DrawTextW's
// formats and font enumeration.
#include "gdi_test.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <cmath>
#include <string>
#include <vector>

namespace {
// The expected numbers are read from these files, so the fonts must be installed at these paths
// for the extent test to run.
const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char* kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// What the font file says, in font units.
struct FileFont {
    // Owns both handles. The face is released before the library it came from, and it stays null
    // when the file cannot be opened, which the test checks before using it.
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    explicit FileFont(const char* path)
    {
        FT_Init_FreeType(&lib);
        FT_New_Face(lib, path, 0, &face);
    }
    ~FileFont()
    {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    long Advance(char16_t c)
    {
        // Without scaling the metrics are in font units, independent of size and hinting; Extent
        // does the scaling.
        FT_Load_Char(face, c, FT_LOAD_NO_SCALE);
        return face->glyph->metrics.horiAdvance;
    }
    // The extent of a text at an em of `em` pixels: each advance scaled and rounded.
    long Extent(const std::u16string& s, int em)
    {
        // Rounding happens for each character and not for the sum: two advances of 10.4 pixels
        // make 20, where rounding the total of 20.8 would give 21.
        long w = 0;
        for (char16_t c : s) w += std::lround((double)Advance(c) * em / face->units_per_EM);
        return w;
    }
    // The table belongs to the face and is valid as long as the face is; the caller does not free
    // it.
    TT_OS2* Os2() { return (TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2); }
};

// A negative height asks for the em size in pixels and a positive one for the height of the whole
// cell. The escapement is in tenths of a degree. The caller deletes the font, after selecting
// another one into the DC.
HFONT Font(const char16_t* face, LONG height, LONG weight = FW_NORMAL, LONG escapement = 0)
{
    LOGFONTW lf = {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfEscapement = lf.lfOrientation = escapement;
    // Copies the name with its terminator, two bytes per character. The name has to fit
    // lfFaceName, 32 characters with the terminator.
    memcpy(lf.lfFaceName, face, (std::char_traits<char16_t>::length(face) + 1) * 2);
    return CreateFontIndirectW(&lf);
}

SIZE Extent(HDC dc, const std::u16string& s)
{
    // Starting at -1 keeps a call that fails to write a size from looking like an empty text.
    SIZE sz = {-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, (LPCWSTR)s.c_str(), (int)s.size(), &sz));
    return sz;
}

std::string Op(UINT i)
{
    char buf[256];
    PlatGdiGetOp(i, buf, sizeof buf);
    return buf;
}

// Every "text '...'" line of the log, in order.
std::vector<std::string> TextOps()
{
    std::vector<std::string> out;
    // rfind with position 0 can match only at the very start, so this keeps the entries with that
    // prefix. The log goes on growing until it is cleared, so tests call PlatGdiClearOps before
    // the drawing they want to see.
    for (UINT i = 0; i < PlatGdiGetOpCount(); i++)
        if (Op(i).rfind("text '", 0) == 0) out.push_back(Op(i));
    return out;
}

class TextTest : public GdiTest {};

// The expected values are worked out from the font file and not written down as numbers: a value
// in font units times the em, divided by units_per_EM, then rounded.
TEST_F(TextTest, ExtentsAndMetricsFollowFromTheFontFile)
{
    // The file column says which font a face name must end up with: Courier New with the
    // monospaced file, Arial, Tahoma and MS Shell Dlg with the sans one, and bold Arial with the
    // bold file.
    struct Case {
        const char16_t* face;
        const char* file;
        LONG height;
        const char16_t* text;
    } cases[] = {
        {u"MS Shell Dlg", kSans, -11, u"A4"},        {u"Tahoma", kSans, -11, u"Letter (8.5 x 11 in)"},
        {u"Arial", kSans, -16, u"Paper size:"},      {u"DejaVu Sans", kSans, -24, u"WAVE ffi"},
        {u"Courier New", kMono, -13, u"0123456789"}, {u"Arial", kSansBold, -13, u"Bold text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(U8((LPCWSTR)c.text)) + " at " + std::to_string(c.height));
        FileFont file(c.file);
        ASSERT_NE(file.face, nullptr);
        Canvas cv(8, 8);
        // Comparing the pointers is enough here, since the table stores the kSansBold pointer
        // itself.
        HFONT f = Font(c.face, c.height, c.file == kSansBold ? FW_BOLD : FW_NORMAL);
        HGDIOBJ old = SelectObject(cv.dc, f);
        // The heights in the table are negative, so the em is their absolute value.
        int em = -c.height;
        SIZE sz = Extent(cv.dc, c.text);
        EXPECT_EQ(sz.cx, file.Extent(c.text, em));
        TEXTMETRICW tm = {};
        ASSERT_TRUE(GetTextMetricsW(cv.dc, &tm));
        TT_OS2* os2 = file.Os2();
        long upem = file.face->units_per_EM;
        EXPECT_EQ(tm.tmAscent, std::lround((double)os2->usWinAscent * em / upem));
        EXPECT_EQ(tm.tmDescent, std::lround((double)os2->usWinDescent * em / upem));
        // Ascent and descent are rounded separately and then added, so the height can differ by a
        // pixel from rounding their sum.
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_EQ(sz.cy, tm.tmHeight);
        // Internal leading is the part of the cell that goes beyond the em.
        EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - em);
        EXPECT_EQ(tm.tmAveCharWidth, std::lround((double)os2->xAvgCharWidth * em / upem));
        SelectObject(cv.dc, old);
        DeleteObject(f);
    }
}

TEST_F(TextTest, CellHeightsPitchAndWeight)
{
    Canvas cv(8, 8);
    // A positive height asks for the cell height.
    for (LONG h : {8L, 13L, 16L, 40L}) {
        HFONT f = Font(u"MS Shell Dlg", h);
        SelectObject(cv.dc, f);
        TEXTMETRICW tm = {};
        GetTextMetricsW(cv.dc, &tm);
        // Ascent and descent are whole pixels, so not every cell height can be met exactly; one
        // pixel either way is accepted.
        EXPECT_LE(std::labs(tm.tmHeight - h), 1) << h;
        // The stock font takes the place of f so that f can be deleted while the canvas lives on.
        SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
    HFONT mono = Font(u"Courier New", -13), sans = Font(u"Arial", -13), bold = Font(u"Arial", -13, FW_BOLD);
    SelectObject(cv.dc, mono);
    // In a monospaced font the narrowest and the widest letters take the same room; the sans font
    // below must tell them apart.
    EXPECT_EQ(Extent(cv.dc, u"iii").cx, Extent(cv.dc, u"WWW").cx);
    TEXTMETRICW tm = {};
    GetTextMetricsW(cv.dc, &tm);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // the bit means variable pitch
    SelectObject(cv.dc, sans);
    EXPECT_LT(Extent(cv.dc, u"iii").cx, Extent(cv.dc, u"WWW").cx);
    GetTextMetricsW(cv.dc, &tm);
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    LONG plain = Extent(cv.dc, u"Printing Preferences").cx;
    SelectObject(cv.dc, bold);
    EXPECT_GT(Extent(cv.dc, u"Printing Preferences").cx, plain);
    GetTextMetricsW(cv.dc, &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    WCHAR face[LF_FACESIZE];
    // The count includes the terminator: 11 characters of "DejaVu Sans" and one more. The name is
    // that of the font in use, not the Arial that was asked for.
    EXPECT_EQ(GetTextFaceW(cv.dc, LF_FACESIZE, face), 12);
    EXPECT_EQ(U8(face), "DejaVu Sans");
    SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(mono);
    DeleteObject(sans);
    DeleteObject(bold);
}

TEST_F(TextTest, AbcWidthsAddUpToTheAdvances)
{
    Canvas cv(8, 8);
    HFONT f = Font(u"Arial", -20);
    SelectObject(cv.dc, f);
    // The range from 32 to 126 includes both ends, so it has 126 - 32 + 1 = 95 characters.
    ABC abc[95];
    INT widths[95];
    ASSERT_TRUE(GetCharABCWidthsW(cv.dc, 32, 126, abc));
    ASSERT_TRUE(GetCharWidth32W(cv.dc, 32, 126, widths));
    for (int i = 0; i < 95; i++) {
        char16_t c[2] = {(char16_t)(32 + i), 0};
        // A is the space before the ink, B the ink and C the space after it; together they make
        // the advance. A and C may be negative but abcB is unsigned, so it is cast to keep the sum
        // signed.
        EXPECT_EQ(abc[i].abcA + (int)abc[i].abcB + abc[i].abcC, widths[i]) << (char)(32 + i);
        EXPECT_EQ(widths[i], Extent(cv.dc, c).cx);
        // This holds for the space as well, which has no ink but still reports a width of at least
        // 1.
        EXPECT_GE(abc[i].abcB, 1u);
    }
    // A glyph that reaches left of its origin has a negative A (the lowercase j).
    EXPECT_LT(abc['j' - 32].abcA, 1);
    // A range whose last character comes before its first is refused.
    EXPECT_FALSE(GetCharABCWidthsW(cv.dc, 100, 99, abc));
    SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(TextTest, PicturesAreRepeatableAndSitWhereTheAlignmentSays)
{
    // Draws the same two letters at (40, 60) with whatever alignment and angle is given. The
    // transparent mode keeps the background out of the picture, so the ink box measures the glyphs
    // alone.
    auto draw = [](UINT align, LONG escapement, Canvas* cv) {
        HFONT f = Font(u"MS Shell Dlg", -16, FW_NORMAL, escapement);
        SelectObject(cv->dc, f);
        SetBkMode(cv->dc, TRANSPARENT);
        SetTextAlign(cv->dc, align);
        TextOutW(cv->dc, 40, 60, u"Wg", 2);
        SelectObject(cv->dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    };
    Canvas a(120, 120), b(120, 120);
    draw(TA_LEFT | TA_TOP, 0, &a);
    draw(TA_LEFT | TA_TOP, 0, &b);
    // Compares all 120 x 120 pixels at four bytes each, so a difference in a single shade is
    // found.
    EXPECT_EQ(memcmp(a.px, b.px, 120 * 120 * 4), 0);
    EXPECT_GT(a.Inked(0xFFFFFF), 20);
    HFONT f = Font(u"MS Shell Dlg", -16);
    SelectObject(a.dc, f);
    TEXTMETRICW tm;
    GetTextMetricsW(a.dc, &tm);
    SIZE sz = Extent(a.dc, u"Wg");
    SelectObject(a.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    RECT ink = a.InkBox(0xFFFFFF);
    // One pixel of overhang is allowed on either side of the advance box, which runs from 40 to 40
    // + sz.cx; vertically the ink must stay inside the cell.
    EXPECT_GE(ink.left, 39);
    EXPECT_LE(ink.right, 40 + sz.cx + 1);
    EXPECT_GE(ink.top, 60);
    EXPECT_LE(ink.bottom, 60 + tm.tmHeight);
    // At the baseline the same ink sits an ascent higher; right alignment ends at the point.
    Canvas base(120, 120), right(120, 120);
    draw(TA_LEFT | TA_BASELINE, 0, &base);
    RECT bi = base.InkBox(0xFFFFFF);
    // With TA_TOP the point is the top of the cell, with TA_BASELINE it is the baseline, which
    // lies tmAscent further down. The same point therefore moves the ink up by exactly that much.
    EXPECT_EQ(bi.top, ink.top - tm.tmAscent);
    draw(TA_RIGHT | TA_TOP, 0, &right);
    RECT ri = right.InkBox(0xFFFFFF);
    // Right alignment makes the point the end of the advance, so the same ink moves left by the
    // full extent.
    EXPECT_EQ(ri.left, ink.left - sz.cx);
    // Escapement 90 degrees: the text runs upwards from its point.
    Canvas up(120, 120);
    // Empties the log, so the entry found below comes from the rotated text and not from the
    // earlier pictures.
    PlatGdiClearOps();
    // 900 tenths of a degree is a quarter turn anticlockwise: the picture becomes taller than wide
    // and ends near y = 60, with two pixels allowed below.
    draw(TA_LEFT | TA_BASELINE, 900, &up);
    RECT ui = up.InkBox(0xFFFFFF);
    EXPECT_GT(ui.bottom - ui.top, ui.right - ui.left);
    EXPECT_LE(ui.bottom, 62);
    EXPECT_GE(PlatGdiFindOp("text 'Wg' at 40,60 esc 900", 0), 0);
}

TEST_F(TextTest, OpaqueBackgroundAndClippedRectangle)
{
    Canvas cv(60, 30);
    HFONT f = Font(u"Arial", -12);
    SelectObject(cv.dc, f);
    // In opaque mode the cell behind the letters is painted as well, so the ink starts exactly at
    // the text position, x = 2, wherever the first letter begins.
    SetBkMode(cv.dc, OPAQUE);
    SetBkColor(cv.dc, RGB(0, 0, 255));
    RECT clip = {0, 0, 10, 30};
    ExtTextOutW(cv.dc, 2, 2, ETO_CLIPPED, &clip, u"WWWW", 4, NULL);
    RECT ink = cv.InkBox(0xFFFFFF);
    EXPECT_EQ(ink.left, 2);
    EXPECT_EQ(ink.right, 10);  // nothing past the clip rectangle
    // (3, 2) is in the top row of the cell, above the capitals, so it shows the background colour.
    EXPECT_EQ(cv.At(3, 2), 0x0000FFu);
    // ETO_OPAQUE fills the rectangle with the background colour, text or not.
    RECT all = {20, 0, 60, 30};
    // There is no text to draw, so what appears is the rectangle alone. (59, 29) is its last
    // pixel, as the right and bottom edges are excluded.
    ExtTextOutW(cv.dc, 0, 0, ETO_OPAQUE, &all, u"", 0, NULL);
    EXPECT_EQ(cv.At(59, 29), 0x0000FFu);
    SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(TextTest, DrawTextFormats)
{
    Canvas cv(200, 100);
    HFONT f = Font(u"MS Shell Dlg", -11);
    SelectObject(cv.dc, f);
    TEXTMETRICW tm;
    GetTextMetricsW(cv.dc, &tm);
    const int H = tm.tmHeight;
    // Expected positions are built from measured widths, so the table does not depend on the pixel
    // sizes of one font.
    auto w = [&](const char16_t* s) { return (int)Extent(cv.dc, s).cx; };
    // Rectangles are sized to force one outcome. "paper source" gets one pixel to spare, so "tray"
    // has to move to a second line. For the ellipsis cases the width is that of the wanted result.
    // The word ellipsis case has room for "Letter Extra T..." but must go back to a whole word and
    // give "Letter Extra...".
    struct Case {
        const char* name;
        const char16_t* text;
        UINT format;
        RECT rect;
        std::vector<std::string> lines;  // "text '...' at x,y" expected, in order
        // DrawTextW returns the distance from the top of the rectangle to the bottom of the text.
        // That is the text height for text at the top, (100 - H) / 2 + H when centred, and the
        // full 100 at the bottom.
        int answer;
    } cases[] = {
        {"left top", u"Paper", DT_SINGLELINE, {10, 5, 200, 100}, {"text 'Paper' at 10,5"}, H},
        {"centred",
         u"Paper",
         DT_SINGLELINE | DT_CENTER,
         {0, 0, 200, 100},
         {"text 'Paper' at " + std::to_string((200 - w(u"Paper")) / 2) + ",0"},
         H},
        {"right",
         u"Paper",
         DT_SINGLELINE | DT_RIGHT,
         {0, 0, 200, 100},
         {"text 'Paper' at " + std::to_string(200 - w(u"Paper")) + ",0"},
         H},
        {"vertically centred",
         u"Paper",
         DT_SINGLELINE | DT_VCENTER,
         {0, 0, 200, 100},
         {"text 'Paper' at 0," + std::to_string((100 - H) / 2)},
         (100 - H) / 2 + H},
        {"bottom",
         u"Paper",
         DT_SINGLELINE | DT_BOTTOM,
         {0, 0, 200, 100},
         {"text 'Paper' at 0," + std::to_string(100 - H)},
         100},
        {"lines",
         u"One\r\nTwo\nThree",
         0,
         {0, 0, 200, 100},
         {"text 'One' at 0,0", "text 'Two' at 0," + std::to_string(H), "text 'Three' at 0," + std::to_string(2 * H)},
         3 * H},
        {"word break",
         u"paper source tray",
         DT_WORDBREAK,
         {0, 0, w(u"paper source") + 1, 100},
         {"text 'paper source' at 0,0", "text 'tray' at 0," + std::to_string(H)},
         2 * H},
        {"prefix", u"&Paper && tray", DT_SINGLELINE, {0, 0, 200, 100}, {"text 'Paper & tray' at 0,0"}, H},
        {"no prefix", u"&Paper", DT_SINGLELINE | DT_NOPREFIX, {0, 0, 200, 100}, {"text '&Paper' at 0,0"}, H},
        {"path ellipsis",
         u"C:\\Program Files\\Printers\\settings.ini",
         DT_SINGLELINE | DT_PATH_ELLIPSIS,
         {0, 0, w(u"C:\\Pro...\\settings.ini"), 100},
         {"text 'C:\\Pro...\\settings.ini' at 0,0"},
         H},
        {"end ellipsis",
         u"Letter Extra Transverse",
         DT_SINGLELINE | DT_END_ELLIPSIS,
         {0, 0, w(u"Letter Ex..."), 100},
         {"text 'Letter Ex...' at 0,0"},
         H},
        {"word ellipsis",
         u"Letter Extra Transverse",
         DT_SINGLELINE | DT_WORD_ELLIPSIS,
         {0, 0, w(u"Letter Extra T..."), 100},
         {"text 'Letter Extra...' at 0,0"},
         H},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatGdiClearOps();
        // DrawTextW takes a rectangle it may change, so it gets a copy and the table stays as it
        // is.
        RECT r = c.rect;
        EXPECT_EQ(DrawTextW(cv.dc, (LPCWSTR)c.text, -1, &r, c.format), c.answer);
        EXPECT_EQ(TextOps(), c.lines);
    }
    // DT_CALCRECT measures and draws nothing.
    PlatGdiClearOps();
    RECT r = {5, 5, 6, 6};
    EXPECT_EQ(DrawTextW(cv.dc, u"Two\nlines", -1, &r, DT_CALCRECT), 2 * H);
    // The rectangle keeps its top left corner and shrinks or grows to the text: as wide as the
    // longer line and two lines high.
    EXPECT_EQ(r.right, 5 + w(u"lines"));
    EXPECT_EQ(r.bottom, 5 + 2 * H);
    EXPECT_TRUE(TextOps().empty());
    // Tabs expand to stops of eight average widths.
    PlatGdiClearOps();
    r = {0, 0, 200, 100};
    DrawTextW(cv.dc, u"a\tb", -1, &r, DT_SINGLELINE | DT_EXPANDTABS);
    ASSERT_EQ(TextOps().size(), 1u);
    // Checks that the tab reached the output as space after the "a", without fixing how many
    // spaces there are.
    EXPECT_NE(TextOps()[0].find("a "), std::string::npos);
    // DT_MODIFYSTRING writes the shortened text back, never past the caller's text.
    char16_t buf[] = u"Letter Extra Transverse";
    r = {0, 0, w(u"Letter Ex..."), 100};
    // The text is changed in place, so it has to be a writable array and not a literal.
    DrawTextW(cv.dc, (LPCWSTR)buf, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    // "Letter Ex..." is 12 characters; what follows them in the buffer is not looked at.
    EXPECT_EQ(std::u16string(buf, 12), u"Letter Ex...");
    EXPECT_EQ(DrawTextW(cv.dc, u"x", -1, NULL, 0), 0);
    SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// Receives the caller's vector through lp and adds one line per font. A non-zero result asks for
// the next font, so the tenth entry ends the enumeration and a runaway one cannot go on for ever.
int CALLBACK Collect(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lp)
{
    auto* out = reinterpret_cast<std::vector<std::string>*>(lp);
    out->push_back(U8(lf->lfFaceName) + (type & TRUETYPE_FONTTYPE ? " truetype" : ""));
    return out->size() < 10;
}

// Counts its calls through lp and returns 0, which must end the enumeration after the first font.
int CALLBACK StopAtOnce(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lp)
{
    ++*reinterpret_cast<int*>(lp);
    return 0;
}

// An empty face name lists one entry per family, and a given name matches regardless of case.
// Arial yields nothing, although Font can ask for it: substituted names are not families of their
// own.
TEST_F(TextTest, FontFamiliesAreEnumerated)
{
    Canvas cv(1, 1);
    struct Case {
        const char16_t* face;
        std::vector<std::string> want;
    } cases[] = {
        {u"", {"DejaVu Sans truetype", "DejaVu Sans Mono truetype"}},
        {u"dejavu sans mono", {"DejaVu Sans Mono truetype"}},
        {u"Arial", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8((LPCWSTR)c.face));
        std::vector<std::string> got;
        LOGFONTW lf = {};
        // DEFAULT_CHARSET leaves the character set out of the selection, so the face name alone
        // decides.
        lf.lfCharSet = DEFAULT_CHARSET;
        memcpy(lf.lfFaceName, c.face, (std::char_traits<char16_t>::length(c.face) + 1) * 2);
        // The call returns what the callback last returned, and 1 is also expected when no font
        // matched and the callback never ran.
        EXPECT_EQ(EnumFontFamiliesExW(cv.dc, &lf, Collect, (LPARAM)&got, 0), 1);
        EXPECT_EQ(got, c.want);
    }
    int calls = 0;
    // The 0 from StopAtOnce comes back as the result, and the count shows that no second call was
    // made.
    EXPECT_EQ(EnumFontFamiliesW(cv.dc, NULL, StopAtOnce, (LPARAM)&calls), 0);
    EXPECT_EQ(calls, 1);
}
}
