// Strings of the language resource library of a context: its path from the description and
// the display language, loading on first use, and ResLoadString over it.
#include "devmode_fixture.h"
#include "settings/resources/res_bitmaps.h"
#include "settings/resources/res_strings.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/storage_state.h"
#include "settings/tables/item_ids.h"
#include "session/ctx_open.h"
#include "settings/base/template_context.h"
#include "settings/resources/res_files.h"

namespace {

class ResStringsTest : public DevmodeTest {};

TEST_F(ResStringsTest, LibraryPathFollowsTheDisplayLanguage)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(LocGetLanguageFilePath(ctx, path, MAX_PATH));
    std::u16string p = path;
    std::u16string folder = dataFile_.substr(0, dataFile_.rfind(u'\\') + 1);
    EXPECT_EQ(p, folder + u"VX95R1us.DLL");
    ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, 4, NULL);  // German: "gm"
    ASSERT_TRUE(LocGetLanguageFilePath(ctx, path, MAX_PATH));
    EXPECT_EQ(std::u16string(path), folder + u"VX95R1gm.DLL");
    // A path that does not fit is no path at all.
    EXPECT_FALSE(LocGetLanguageFilePath(ctx, path, (UINT)folder.size() + 4));
    EXPECT_EQ(path[0], 0);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

// A string table resource holds the strings id / 16 * 16 to id / 16 * 16 + 15, each a length and
// that many UTF-16 characters; its resource id is id / 16 + 1. A text longer than the buffer is
// cut to the buffer with its terminator, as LoadString cuts it.
TEST_F(ResStringsTest, StringTablesAreReadFromTheResource)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    HMODULE m = ResGetStringModule(ctx);
    ASSERT_NE(m, nullptr);
    struct Row {
        UINT id;
        INT32 capacity;
        const char16_t* text;
    } rows[] = {
        {370, 32, u"On"}, {371, 32, u"Off"}, {752, 32, u"Custom Size"}, {752, 7, u"Custom"}, {752, 4, u"Cus"},
        {752, 1, u""},    {378, 32, u""},    {0x10000 + 370, 32, u""},
    };
    for (const Row& r : rows) {
        WCHAR buf[32];
        for (WCHAR& c : buf) c = 'x';
        EXPECT_EQ(ResReadStringTable(m, r.id, buf, r.capacity), (INT32)std::u16string(r.text).size())
            << r.id << " " << r.capacity;
        EXPECT_EQ(std::u16string(buf), r.text) << r.id << " " << r.capacity;
    }
    // Every string of the library's first 256 blocks, slot by slot, as the system's loader reads it.
    for (UINT id = 0; id < 4096; id++) {
        WCHAR mine[256], system[256];
        INT32 n = ResReadStringTable(m, id, mine, 256);
        EXPECT_EQ(n, LoadStringW(m, id, system, 256)) << id;
        if (n > 0) { EXPECT_EQ(std::u16string(mine), std::u16string(system)) << id; }
    }
    WCHAR buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(ResReadStringTable(NULL, 370, buf, 4), 0);
    EXPECT_EQ(buf[0], 0);
    buf[0] = 'x';
    EXPECT_EQ(ResReadStringTable(m, 370, buf, 0), 0);  // no room: nothing written
    EXPECT_EQ(buf[0], 'x');
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(ResStringsTest, ResLoadStringReadsTheLibraryOnFirstUse)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    WCHAR buf[32];
    EXPECT_EQ(ResLoadString(ctx, 370, buf, 32, FALSE), 2);
    EXPECT_EQ(std::u16string(buf), u"On");
    ASSERT_NE(ctx->stringModule, nullptr);
    EXPECT_EQ(ResLoadString(ctx, 752, buf, 7, FALSE), 6);
    EXPECT_EQ(std::u16string(buf), u"Custom");
    // A string the library lacks leaves the buffer empty.
    buf[0] = 'x';
    EXPECT_EQ(ResLoadString(ctx, 378, buf, 32, FALSE), 0);
    EXPECT_EQ(buf[0], 0);
    // Freed and loaded again.
    ResFreeModules(ctx);
    EXPECT_EQ(ctx->stringModule, nullptr);
    EXPECT_EQ(ResLoadString(ctx, 371, buf, 32, FALSE), 3);
    EXPECT_EQ(std::u16string(buf), u"Off");
    // A text item takes the string whose number it is given.
    ASSERT_TRUE(ItemSetOptionValueOrText(ctx, 202, 370));
    WCHAR text[64] = {};
    ItemGetString(ctx, ItemFindById(ctx, 202), text);
    EXPECT_EQ(std::u16string(text), u"On");
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(ResStringsTest, NoLibraryNoStrings)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    WCHAR buf[16];
    // The default build loaded the driver language's library.
    EXPECT_NE(ctx->stringModule, nullptr);
    ResFreeModules(ctx);
    // A language whose library is not installed (Spanish); the failed load is tried again next time.
    ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, 5, NULL);
    buf[0] = 'x';
    EXPECT_EQ(ResLoadString(ctx, 370, buf, 16, FALSE), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(ctx->stringModule, nullptr);
    // Without a library nothing is decorated either.
    EXPECT_EQ(ResLoadString(ctx, 154, buf, 16, TRUE), 0);
    EXPECT_EQ(buf[0], 0);
    ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, 1, NULL);
    EXPECT_EQ(ResLoadString(ctx, 370, buf, 16, FALSE), 2);
    // The template and a missing context have no library.
    EXPECT_EQ(ResLoadString(TblGetTemplateContext(), 370, buf, 16, FALSE), 0);
    EXPECT_EQ(ResLoadString(nullptr, 370, buf, 16, FALSE), 0);
    EXPECT_EQ(TblGetTemplateContext()->stringModule, nullptr);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

class DecorationTest : public ResStringsTest {
protected:
    void SetUp() override
    {
        ResStringsTest::SetUp();
        if (HasFatalFailure()) return;
        // The cases give the limits they clamp into, or none; the library's are put back after.
        sizeLimits_ = ResSetSizeLimits(NULL);
        ctx_ = Open(0);
        ASSERT_NE(ctx_, nullptr);
    }
    void TearDown() override
    {
        ResSetSizeLimits(sizeLimits_);
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ResStringsTest::TearDown();
    }
    std::u16string Load(UINT id, BOOL decorate = TRUE, INT32 capacity = 256)
    {
        std::vector<WCHAR> buf(capacity);
        ResLoadString(ctx_, id, buf.data(), capacity, decorate);
        return buf.data();
    }
    // Display unit and language (1 English, 4 German with a decimal comma).
    void Display(BOOL mm, int language)
    {
        ItemSetStoredValueById(ctx_, ITEM_vdmDspUnit, mm ? 0 : 1, NULL);
        if (ItemGetStoredValueById(ctx_, ITEM_vdmLanguageID, NULL) != language) {
            ItemSetStoredValueById(ctx_, ITEM_vdmLanguageID, language, NULL);
            ResFreeModules(ctx_);
        }
    }
    DriverContext* ctx_ = nullptr;
    ResSizeLimitsFn sizeLimits_ = NULL;
};

TEST_F(DecorationTest, TrayNamesAndUnitNames)
{
    EXPECT_EQ(Load(29, FALSE), u"Inserter Tray 1");
    EXPECT_EQ(Load(29), u"Inserter Tray 1:");
    ItemSetString(ctx_, ItemFindById(ctx_, ITEM_wdmPrintPostTray1Name), u"Letterhead");
    EXPECT_EQ(Load(29), u"Inserter Tray 1:Letterhead");
    EXPECT_EQ(Load(813), u"Cover Inserter 1:Letterhead");
    // Cut to the caller's buffer, terminator included.
    EXPECT_EQ(Load(29, TRUE, 20), u"Inserter Tray 1:Let");
    // Whichever unit is asked for, the current one's name comes back.
    Display(TRUE, 1);
    EXPECT_EQ(Load(154), u"mm");
    EXPECT_EQ(Load(154, FALSE), u"inch");
    Display(FALSE, 1);
    EXPECT_EQ(Load(153), u"inch");
    Display(FALSE, 4);
    EXPECT_EQ(Load(153), u"Zoll");
    EXPECT_EQ(Load(370), u"Ein");
}

// The strings the driver writes where a value has no text of its own are in every language
// library: a listed value without a name ("a value without a code gets string resource 204"),
// the on and off texts (370, 371) and the name of no value (96).
TEST_F(DecorationTest, EveryLanguageHasTheFallbackTexts)
{
    const struct {
        int language;
        const char16_t *unnamed, *on, *off, *none;
    } cases[] = {
        {1, u"Unnamed", u"On", u"Off", u"None"},
        {4, u"Ohne Namen", u"Ein", u"Aus", u"Keine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Display(TRUE, c.language);
        EXPECT_EQ(Load(204), c.unnamed);
        EXPECT_EQ(Load(370), c.on);
        EXPECT_EQ(Load(371), c.off);
        EXPECT_EQ(Load(96), c.none);
    }
}

// The strings an installed provider gives, counted.
int g_ProviderCalls = 0;
INT32 CountingProvider(DriverContext*, UINT id, LPWSTR buf, INT32 capacity)
{
    g_ProviderCalls++;
    const char16_t text[] = u"Provided";
    INT32 n = 0;
    for (; text[n] && n < capacity - 1; n++) buf[n] = text[n];
    buf[n] = 0;
    return n;
}

// A memo gives what ResLoadString gives: a plain string of the library from what it holds, a
// decorated one as the settings of the moment make it, another id or capacity afresh, and the
// strings of an installed provider by asking it each time.
TEST_F(DecorationTest, MemoAnswersAsResLoadString)
{
    ResStringMemo memo;
    memo.held = FALSE;
    WCHAR buf[256];
    auto load = [&](UINT id, BOOL decorate, INT32 capacity) {
        buf[0] = 'x';
        INT32 n = ResLoadStringMemo(ctx_, id, buf, capacity, decorate, &memo);
        EXPECT_EQ(n, (INT32)std::u16string(buf).size()) << id;
        return std::u16string(buf);
    };
    EXPECT_EQ(load(370, TRUE, 256), u"On");
    EXPECT_TRUE(memo.held);
    EXPECT_EQ(load(370, TRUE, 256), u"On");
    EXPECT_EQ(load(371, TRUE, 256), u"Off");
    EXPECT_EQ(load(752, FALSE, 7), u"Custom");
    EXPECT_EQ(load(752, FALSE, 256), u"Custom Size");
    EXPECT_EQ(load(378, TRUE, 256), u"");  // a string the library lacks
    EXPECT_EQ(load(370, TRUE, 256), u"On");
    // The tray name decorates string 29: each load shows the name as it is then.
    ItemSetString(ctx_, ItemFindById(ctx_, ITEM_wdmPrintPostTray1Name), u"Letterhead");
    EXPECT_EQ(load(29, TRUE, 256), u"Inserter Tray 1:Letterhead");
    ItemSetString(ctx_, ItemFindById(ctx_, ITEM_wdmPrintPostTray1Name), u"Plain");
    EXPECT_EQ(load(29, TRUE, 256), u"Inserter Tray 1:Plain");
    EXPECT_EQ(load(29, FALSE, 256), u"Inserter Tray 1");
    // No memo: ResLoadString itself.
    EXPECT_EQ(ResLoadStringMemo(ctx_, 371, buf, 256, TRUE, NULL), 3);
    EXPECT_EQ(std::u16string(buf), u"Off");
    // An installed provider is asked at every load, even for the string the memo holds.
    EXPECT_EQ(load(370, TRUE, 256), u"On");
    ResStringProvider saved = ResSetStringProvider(CountingProvider);
    g_ProviderCalls = 0;
    EXPECT_EQ(load(370, TRUE, 256), u"Provided");
    EXPECT_EQ(load(370, FALSE, 256), u"Provided");
    EXPECT_EQ(load(370, FALSE, 256), u"Provided");
    EXPECT_EQ(g_ProviderCalls, 3);
    ResSetStringProvider(saved);
}

TEST_F(DecorationTest, CustomSizesShowTheirDimensionsInBothLanguages)
{
    FreeSizeSlot* slot = UsetGetFreeSizeSlot(ctx_, 1);
    ASSERT_NE(slot, nullptr);
    lstrcpynW(slot->name, u"Card", 33);
    slot->width = 6000;    // 5 inches, 127.0 mm
    slot->length = 12000;  // 10 inches, 254.0 mm
    ItemSetOptionValueById(ctx_, ITEM_vdmPaperFreeSizeWidth, 2400, NULL);
    ItemSetOptionValueById(ctx_, ITEM_vdmPaperFreeSizeLength, 3600, NULL);
    struct Row {
        BOOL mm;
        int language;
        UINT id;
        const char16_t* text;
    };
    const Row rows[] = {
        {TRUE, 1, 110, u"Card(127.0 x 254.0mm)"},      {FALSE, 1, 110, u"Card(5.00 x 10.00inch)"},
        {TRUE, 4, 110, u"Card(127,0 x 254,0mm)"},      {FALSE, 4, 110, u"Card(5,00 x 10,00Zoll)"},
        {TRUE, 1, 752, u"Custom Size(50.8 x 76.2mm)"}, {FALSE, 4, 752, u"Benutzerdefiniert(2,00 x 3,00Zoll)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        Display(r.mm, r.language);
        EXPECT_EQ(Load(r.id), r.text);
    }
    // The page's limits clamp a slot's size.
    Display(TRUE, 1);
    ResSetSizeLimits([](DriverContext*, LONG_PTR, LONG_PTR, LONG* maximum, LONG* minimum, INT32 lengthFlag) -> BOOL {
        *maximum = lengthFlag ? 9600 : 24000;
        *minimum = lengthFlag ? 1200 : 7200;
        return TRUE;
    });
    EXPECT_EQ(Load(110), u"Card(152.4 x 203.2mm)");
}

TEST_F(DecorationTest, SizeRangesFollowThePage)
{
    ResSetSizeLimits([](DriverContext*, LONG_PTR, LONG_PTR, LONG* maximum, LONG* minimum, INT32 lengthFlag) -> BOOL {
        *minimum = lengthFlag ? 6992 : 1200;   // 148.0 mm
        *maximum = lengthFlag ? 42518 : 7200;  // 900.0 mm
        return TRUE;
    });
    struct Row {
        UINT16 page;
        BOOL mm;
        int language;
        UINT id;
        const char16_t* text;
    };
    const Row rows[] = {
        {1017, TRUE, 1, 13273, u"Length (148 - 900)"},     {1017, TRUE, 1, 13275, u"Width (25.4 - 152.4)"},
        {1017, FALSE, 1, 13273, u"Length (5.83 - 35.44)"}, {1017, TRUE, 4, 13275, u"Breite (25,4 - 152,4)"},
        {1003, TRUE, 1, 13273, u"Length (0 - 0)"},         {1003, FALSE, 1, 13275, u"Width (0.00 - 0.00)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(U8(r.text));
        Display(r.mm, r.language);
        ctx_->currentPageId = r.page;
        EXPECT_EQ(Load(r.id), r.text);
    }
}

TEST_F(DecorationTest, FixedPointAndDecimalComma)
{
    struct Row {
        LONG scale, value;
        int language;
        const char16_t* text;
    };
    const Row rows[] = {
        {10000, 123, 1, u"0.0123"}, {1000, 123456, 1, u"123.456"},
        {100, 827, 1, u"8.27"},     {10, 2105, 1, u"210.5"},
        {1, 55, 1, u"55"},          {7, 55, 1, u"55"},
        {100, 827, 4, u"8,27"},     {10, -5, 1, u"0.0"},
    };
    for (const Row& r : rows) {
        Display(TRUE, r.language);
        WCHAR buf[32];
        EXPECT_EQ(std::u16string(ResFormatFixedPoint(buf, r.scale, r.value, ctx_)), r.text) << r.scale << " " << r.value;
    }
    struct Comma {
        const char16_t* in;
        const char16_t* out;
    };
    const Comma commas[] = {
        {u"A.4 (1.5 x 2.5)", u"A.4 (1,5 x 2,5)"}, {u"1.5.2", u"1,5,2"}, {u"", u""}, {u"(.)", u"(,)"}, {u"a(b).", u"a(b),"},
    };
    for (const Comma& c : commas) {
        std::u16string t = c.in;
        ResUseDecimalComma(t.data());
        EXPECT_EQ(t, c.out);
    }
}

TEST_F(DecorationTest, BitmapsComeFromTheLibraryOfTheirRange)
{
    struct Row {
        UINT id;
        INT32 library;
    };
    const Row rows[] = {{6230, RES_PICTURE_LIBRARY},
                        {6228, RES_STRING_LIBRARY},
                        {6001, RES_STRING_LIBRARY},
                        {8213, RES_PICTURE_LIBRARY},
                        {10000, RES_PICTURE_LIBRARY},
                        {8212, RES_STRING_LIBRARY},
                        {5000, -1},
                        {10001, -1}};
    for (const Row& r : rows) EXPECT_EQ(ResBitmapLibraryOf(r.id), r.library) << r.id;
    HBITMAP picture = ResLoadBitmap(ctx_, 6230), strings = ResLoadBitmap(ctx_, 6228);
    EXPECT_NE(picture, nullptr);
    EXPECT_NE(strings, nullptr);
    EXPECT_NE(ctx_->bitmapModule, nullptr);
    EXPECT_EQ(ResLoadBitmap(ctx_, 5000), nullptr);
    EXPECT_EQ(ResLoadBitmap(ctx_, 6229), nullptr);  // in the picture range, not in the library
    EXPECT_NE(ResLoadNamedBitmap(ctx_, u"PREVIEW"), nullptr);
    HGLOBAL raw = ResLoadBitmapResource(ctx_, 6401);
    EXPECT_NE(raw, nullptr);
    if (picture) DeleteObject(picture);
    if (strings) DeleteObject(strings);
}

}  // namespace

// A setting's text cut in ANSI bytes: whole double-byte characters only (lead bytes 0x81-0x9F
// and 0xE0-0xFC), at most capacity - 1 bytes once the text reaches the capacity.
TEST(AnsiCut, LengthTable)
{
    struct Case {
        const char* text;
        INT32 capacity;
        INT32 length;
    } cases[] = {
        {"abc", 4, 3},         // below the capacity: whole
        {"abcd", 4, 3},        // reaches it: capacity - 1
        {"ab\x82\xA0", 4, 2},  // a lead byte at capacity - 2 ends the text
        {"a\x82\xA0"
         "b",
         4, 3},  // a whole character up to capacity - 1
        {"\xE0\x40\xFC\x40xyz", 5, 4},
        {"\x80\xA0\xFD\xFE"
         "ab",
         5, 4},  // 0x80, 0xA0, 0xFD, 0xFE are single bytes
        {"ab", 2, 1},
        {"\x82\xA0", 2, 0},
        {"ab", 1, 0},
        {"", 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResAnsiCutLength((const BYTE*)c.text, (INT32)strlen(c.text), c.capacity), c.length)
            << c.text << " " << c.capacity;
    EXPECT_EQ(ResAnsiCutLength(NULL, 3, 4), 0);
}

TEST_F(DecorationTest, SettingTextCutAsAnsiThroughTheCodePage)
{
    WCHAR out[400];
    struct Case {
        std::u16string text;
        INT32 capacity;
        std::u16string result;
    } cases[] = {
        {u"Letterhead", 5, u"Lett"},
        {u"Letterhead", 64, u"Letterhead"},
        // 0xE9 of code page 1252 is a lead byte by the cut's ranges: it is not split off.
        {u"ab\u00e9xy", 4, u"ab"},
        {u"ab\u00e9xy", 5, u"ab\u00e9x"},
        {u"", 8, u""},
        // The conversion holds at most 256 bytes of text.
        {std::u16string(300, u'x'), 400, std::u16string(256, u'x')},
    };
    for (const Case& c : cases) {
        out[0] = u'?';
        EXPECT_EQ(ResCopyCutAsAnsi(c.text.c_str(), out, c.capacity), (INT32)c.result.size()) << U8(c.text.c_str());
        EXPECT_EQ(std::u16string(out), c.result);
    }
    EXPECT_EQ(ResCopyCutAsAnsi(u"abc", out, 0), 0);
    EXPECT_EQ(ResCopyCutAsAnsi(NULL, out, 4), 0);
    EXPECT_EQ(out[0], 0);
}
