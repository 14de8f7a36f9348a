// The lists of the user settings file that belong to a display language, on the shipped model: a
// printer installed in English whose sheet is switched to German and back. "The language section
// [is] the two-letter code of the display language, such as "us" or "jp"", read again from the
// display language whenever it is named, so each language keeps its own watermarks ("Stamp%d%s"),
// custom sizes ("FreeSize%d%s") and colour-matching profiles ("ColorMatching%d%s") with their
// counts ("StampCount", "FreeSizeCount", "CmmCount"): what the German sheet saves goes into the
// German sections and nothing of the English ones changes.
#include "ui_fixture.h"
#include "driver_install.h"
#include "ui_entry.h"
#include "session/ctx_open.h"
#include "session/devmode_merge.h"
#include "settings/devmode/devmode_fields.h"
#include "features/quality_profiles.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "settings/base/storage_state.h"
#include "settings/items/item_language.h"
#include "settings/items/items.h"
#include "settings/paper/paper_slots.h"
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "storage/freesize_list.h"
#include "storage/stamp_list.h"
#include "storage/storage_quality.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using Sections = std::map<std::u16string, std::u16string>;

class ShippedLanguageSectionsTest : public UiContextTest {
protected:
    void SetUp() override
    {
        UiContextTest::SetUp();
        if (HasFatalFailure()) return;
        // The model's INI beside the driver, and the printer initialised the way the spooler
        // does after the install (its help file is the English one).
        std::u16string dir = DriverDir();
        ASSERT_TRUE(RootImportModelFiles((LPCWSTR)dir.c_str()));
        std::u16string name = u"VPLX Sample";
        ASSERT_TRUE(UiPrinterEvent((LPWSTR)&name[0], PRINTER_EVENT_INITIALIZE, 0, 0));
        CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ctx_ = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
        ASSERT_TRUE(ctx_);
        userIni_ = (const char16_t*)LocGetUserIniPath(ctx_);
        modelIni_ = (const char16_t*)LocGetModelIniPath(ctx_);
        ASSERT_FALSE(userIni_.empty());
        ASSERT_FALSE(modelIni_.empty());
    }
    // The display language switched as the sheet's language choice does: the setting changes,
    // the context stays.
    void Switch(const char16_t* code)
    {
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLanguageID, TblLanguageIdOfCode(code), NULL));
    }
    // The custom sizes as a sheet opened in the language shows them (a context loads its list
    // once: its change mask then holds the loaded bit).
    INT32 LoadFreeSizes()
    {
        CtxClearChangeFlags(ctx_, CHANGE_FLAG_FREE_SIZE_LOADED);
        return UsetLoadFreeSizeList(ctx_);
    }
    // Every section of a file with its keys as stored.
    static Sections Read(const std::u16string& file)
    {
        Sections out;
        std::vector<WCHAR> names(1 << 16), body(1 << 16);
        DWORD n = GetPrivateProfileSectionNamesW(names.data(), (DWORD)names.size(), file.c_str());
        for (LPCWSTR s = names.data(); s < names.data() + n && *s; s += lstrlenW(s) + 1) {
            DWORD m = GetPrivateProfileSectionW(s, body.data(), (DWORD)body.size(), file.c_str());
            out[(const char16_t*)s] = std::u16string((const char16_t*)body.data(), m);
        }
        return out;
    }
    static std::string U8(const std::u16string& s)
    {
        std::string out;
        for (char16_t c : s) out += c < 0x80 ? (char)c : '?';
        return out;
    }
    std::u16string Value(const std::u16string& file, const char16_t* section, const char16_t* key)
    {
        WCHAR text[256] = {0};
        GetPrivateProfileStringW(section, key, u"", text, 256, file.c_str());
        return (const char16_t*)text;
    }
    std::u16string Text(UINT16 id)
    {
        WCHAR text[256] = {0};
        ItemDescriptor* d = ItemFindById(ctx_, id);
        if (d) ItemGetString(ctx_, d, text);
        return (const char16_t*)text;
    }
    static bool EndsWith(const std::u16string& s, const std::u16string& tail)
    {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
    std::u16string userIni_, modelIni_;
};

}  // namespace

// Each name of the language section, and the sections of the numbered entries, carry the display
// language's code as it is now, not the one the context was made with.
TEST_F(ShippedLanguageSectionsTest, EverySectionNameFollowsTheLanguageSwitch)
{
    const struct {
        const char16_t* language;
        const char16_t *freeSize, *stamp, *profile;
    } cases[] = {
        {u"us", u"FreeSize3us", u"Stamp3us", u"ColorMatching3us"},
        {u"gm", u"FreeSize3gm", u"Stamp3gm", u"ColorMatching3gm"},
        {u"fr", u"FreeSize3fr", u"Stamp3fr", u"ColorMatching3fr"},
        {u"us", u"FreeSize3us", u"Stamp3us", u"ColorMatching3us"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.language));
        ASSERT_NO_FATAL_FAILURE(Switch(c.language));
        EXPECT_EQ(std::u16string((const char16_t*)UsetGetLanguageSection(ctx_)), c.language);
        EXPECT_EQ(std::u16string((const char16_t*)CtxCopyLanguageCode(ctx_)), c.language);
        EXPECT_EQ(std::u16string((const char16_t*)LocGetLanguageCode(ctx_)), c.language);
        WCHAR section[64];
        EXPECT_EQ(std::u16string((const char16_t*)UsetFormatFreeSizeSection(section, 3, ctx_)), c.freeSize);
        EXPECT_EQ(std::u16string((const char16_t*)UsetFormatStampSection(section, 3, ctx_)), c.stamp);
        PgQualityFormatProfileSection(ctx_, 3, section);
        EXPECT_EQ(std::u16string((const char16_t*)section), c.profile);
    }
}

// Installed in English, switched to German: the German user takes the model's first German
// watermark into his list, changes a custom size and adds a colour-matching profile; back in
// English the English lists are as installed, and in German again the German ones as saved.
TEST_F(ShippedLanguageSectionsTest, GermanSavesStayGermanAndTheEnglishListsAreKept)
{
    const Sections installed = Read(userIni_);
    ASSERT_TRUE(installed.count(u"us"));
    ASSERT_FALSE(installed.count(u"gm"));
    // What the install copied from the model's English section.
    const INT32 englishStamps = (INT32)GetPrivateProfileIntW(u"us", u"StampCount", -1, modelIni_.c_str());
    ASSERT_GT(englishStamps, 0);
    ASSERT_EQ(Value(userIni_, u"us", u"FreeSizeCount"), u"10");
    const std::u16string englishCmm = Value(userIni_, u"us", u"CmmCount");

    ASSERT_NO_FATAL_FAILURE(Switch(u"us"));
    EXPECT_EQ(UsetGetStampCount(ctx_), englishStamps);
    UsetLoadStampIndex(ctx_, 0);
    const std::u16string englishStamp0 = Text(ITEM_wdmWmChar);
    ASSERT_FALSE(englishStamp0.empty());
    EXPECT_EQ(englishStamp0, Value(userIni_, u"Stamp0us", u"wdmWmChar"));

    // German: the list of watermarks is empty (the install wrote none in German).
    ASSERT_NO_FATAL_FAILURE(Switch(u"gm"));
    EXPECT_EQ(UsetGetStampCount(ctx_), 0);
    UsetLoadStampFromModelIni(ctx_, 0);
    const std::u16string germanStamp0 = Text(ITEM_wdmWmChar);
    ASSERT_EQ(germanStamp0, Value(modelIni_, u"Stamp0gm", u"wdmWmChar"));
    ASSERT_NE(germanStamp0, englishStamp0);
    EXPECT_EQ(UsetAppendStamp(ctx_), 0);
    // Custom sizes: the model's German sizes, slot 3 given 8.00 in (9600 dots), the list saved.
    ASSERT_EQ(LoadFreeSizes(), 1);
    FreeSizeSlot* slot3 = UsetGetFreeSizeSlot(ctx_, 3);
    ASSERT_TRUE(slot3);
    slot3->width = 9600;
    ASSERT_EQ(UsetSaveFreeSizeList(ctx_), 1);
    // A colour-matching profile.
    ASSERT_TRUE(ItemSetString(ctx_, ItemFindById(ctx_, ITEM_IDC_CMM_EDIT_NAME), u"Proof"));
    ASSERT_TRUE(ItemSetString(ctx_, ItemFindById(ctx_, ITEM_IDC_CMM_EDIT_FILE), u"C:\\proof.icm"));
    ASSERT_TRUE(PgQualityAddProfileEntry(ctx_));

    // As stored: every English section as installed; what is new is German.
    const Sections saved = Read(userIni_);
    for (const auto& [name, body] : installed) {
        SCOPED_TRACE(U8(name));
        ASSERT_TRUE(saved.count(name));
        EXPECT_EQ(U8(saved.at(name)), U8(body));
    }
    for (const auto& [name, body] : saved) {
        if (installed.count(name)) continue;
        EXPECT_TRUE(EndsWith(name, u"gm")) << U8(name);
    }
    EXPECT_EQ(Value(userIni_, u"gm", u"StampCount"), u"1");
    EXPECT_EQ(Value(userIni_, u"Stamp0gm", u"wdmWmChar"), germanStamp0);
    EXPECT_EQ(Value(userIni_, u"gm", u"FreeSizeCount"), u"10");
    EXPECT_EQ(Value(userIni_, u"FreeSize3gm", u"wdmFreeSizeWidth"), u"9600");
    EXPECT_EQ(Value(userIni_, u"gm", u"CmmCount"), u"1");
    EXPECT_EQ(Value(userIni_, u"ColorMatching0gm", u"vdmColorMatchingMode"), u"Proof");

    // Back in English: the English lists as installed.
    ASSERT_NO_FATAL_FAILURE(Switch(u"us"));
    EXPECT_EQ(UsetGetStampCount(ctx_), englishStamps);
    UsetLoadStampIndex(ctx_, 0);
    EXPECT_EQ(Text(ITEM_wdmWmChar), englishStamp0);
    ASSERT_EQ(LoadFreeSizes(), 1);
    EXPECT_EQ(UsetGetFreeSizeSlot(ctx_, 3)->width, 9921);
    EXPECT_EQ(PgQualityProfileCount(ctx_), englishCmm.empty() ? 0 : std::stoi(U8(englishCmm)));
    // A re-save of every English list in English changes no German section.
    ASSERT_EQ(UsetResaveStampList(ctx_), 1);
    ASSERT_EQ(UsetSaveFreeSizeList(ctx_), 1);
    const Sections english = Read(userIni_);
    for (const auto& [name, body] : saved) {
        if (!EndsWith(name, u"gm")) continue;
        SCOPED_TRACE(U8(name));
        ASSERT_TRUE(english.count(name));
        EXPECT_EQ(U8(english.at(name)), U8(body));
    }

    // German again: the German lists as saved.
    ASSERT_NO_FATAL_FAILURE(Switch(u"gm"));
    EXPECT_EQ(UsetGetStampCount(ctx_), 1);
    UsetLoadStampIndex(ctx_, 0);
    EXPECT_EQ(Text(ITEM_wdmWmChar), germanStamp0);
    ASSERT_EQ(LoadFreeSizes(), 1);
    EXPECT_EQ(UsetGetFreeSizeSlot(ctx_, 3)->width, 9600);
    EXPECT_EQ(PgQualityProfileCount(ctx_), 1);
    ASSERT_TRUE(PgQualityLoadProfileEntry(ctx_, 0));
    EXPECT_EQ(Text(ITEM_IDC_CMM_EDIT_NAME), u"Proof");
}

// The property sheet's library makes a context with the language code of the queue's help file
// ("HelpFileName", here the German one); the language section is the display language's from
// the first time it is named.
TEST_F(ShippedLanguageSectionsTest, SheetContextStartsWithTheHelpFilesCodeThenFollowsTheDisplayLanguage)
{
    const char16_t help[] = u"VX95H1gm.chm";
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"HelpFileName", REG_SZ, (LPBYTE)help, sizeof help), (DWORD)ERROR_SUCCESS);
    DriverContext* c = CtxCreate(
        {.printer = printer_, .secondPrinter = printer_, .flags = CTX_MODE_BARE, .kind = CTX_KIND_UI});
    ASSERT_TRUE(c);
    EXPECT_EQ(U8((const char16_t*)c->work->storage->languageCode), "gm");
    CtxDestroy(c, CTX_RELEASE_DESTROY);
    CtxCachePurge(TRUE);
    c = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
    ASSERT_TRUE(c);
    for (const char16_t* code : {u"us", u"gm", u"it"}) {
        ASSERT_TRUE(ItemSetStoredValueById(c, ITEM_vdmLanguageID, TblLanguageIdOfCode(code), NULL));
        EXPECT_EQ(U8((const char16_t*)UsetGetLanguageSection(c)), U8(code));
        EXPECT_EQ(U8((const char16_t*)c->work->storage->languageCode), U8(code));
    }
    CtxDestroy(c, CTX_RELEASE_DESTROY);
}

// A devmode from another language brings its language along: merged, its "vdmLanguageID" is
// the display language and names the sections. A value that is no driver language id of the
// language table names "us" ("us" for an unknown id), in the devmode it came in and in the
// context it was merged into, whether the merge kept it or repaired it to a language of the table.
TEST_F(ShippedLanguageSectionsTest, MergedDevmodeNamesTheSectionsByItsLanguage)
{
    const struct {
        LONG_PTR incoming;
        const char* code;  // of a known id; NULL for an unknown one
    } cases[] = {{4, "gm"}, {6, "fr"}, {1, "us"}, {0, "jp"}, {19, NULL}, {200, NULL}, {255, NULL}};
    DriverContext* other = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
    ASSERT_TRUE(other);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.incoming);
        ASSERT_TRUE(ItemSetStoredValueById(other, ITEM_vdmLanguageID, c.incoming, NULL));
        EXPECT_EQ(U8((const char16_t*)UsetGetLanguageSection(other)), c.code ? c.code : "us");
        const DEVMODEW* dm = CtxGetDevmode(other);
        ASSERT_TRUE(dm);
        std::vector<BYTE> bytes((const BYTE*)dm, (const BYTE*)dm + dm->dmSize + dm->dmDriverExtra);
        ASSERT_NO_FATAL_FAILURE(Switch(u"gm"));
        ASSERT_TRUE(DmMergeSized(ctx_, bytes.data(), bytes.size(), DM_IN_BUFFER));
        const UINT16 merged = (UINT16)ItemGetStoredValueById(ctx_, ITEM_vdmLanguageID, NULL);
        if (c.code) EXPECT_EQ(merged, c.incoming);
        const std::string expected = c.code                    ? c.code
                                     : TblIsLanguageId(merged) ? U8((const char16_t*)TblLanguageCodeOfId(merged))
                                                               : "us";
        EXPECT_EQ(U8((const char16_t*)UsetGetLanguageSection(ctx_)), expected);
        EXPECT_EQ(U8((const char16_t*)CtxCopyLanguageCode(ctx_)), expected);
        WCHAR section[64];
        EXPECT_EQ(U8((const char16_t*)UsetFormatStampSection(section, 0, ctx_)), "Stamp0" + expected);
    }
    CtxDestroy(other, CTX_RELEASE_DESTROY);
}
