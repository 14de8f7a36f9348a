// Locale defaults of a new printer: the country rule by the user's locale, pending installer
// values taken once (and marked taken), defaults computed and written back otherwise, the help
// file's language overriding, the A4 rule of this build's models, and the section written back
// from the settings after a rename.
#include "install_fixture.h"
#include "settings/items/items.h"
#include "settings/base/loc_dirs.h"
#include "settings/tables/item_ids.h"
#include "settings/base/storage_state.h"
#include "session/ctx_open.h"
#include "install/inst_locale.h"

namespace {
const char16_t* const kLocaleIni = u"C:\\_vplx\\VX00C170.ini";

class LocaleTest : public InstallTest {
protected:
    DriverContext* OpenWithDataDir()
    {
        DriverContext* ctx = Open(printer_, 1);
        EXPECT_NE(ctx, nullptr);
        if (ctx) { EXPECT_EQ(LocEnsureVplxDataDir(ctx), 1); }
        return ctx;
    }
    static LONG_PTR Stored(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }
    int Key(const char16_t* key) { return (int)GetPrivateProfileIntW(u"VPLX Test", key, -1, kLocaleIni); }
    std::string Text(const char16_t* key)
    {
        WCHAR buf[64];
        GetPrivateProfileStringW(u"VPLX Test", key, u"<none>", buf, 64, kLocaleIni);
        return U8(buf);
    }
};
}

TEST_F(LocaleTest, CountryRuleLooksAtTheFirstDigitOnly)
{
    DriverContext* ctx = Open(printer_, 1);
    ASSERT_NE(ctx, nullptr);
    // United States 1, Canada 2, United Kingdom 44, Mexico 52, Brazil 55, Japan 81, Finland 358.
    struct Case {
        LCID lcid;
        UINT16 cls;
        UINT16 paper;
        UINT16 unit;
    } cases[] = {
        {0x409, 1, 1, 1}, {0x1009, 2, 1, 1}, {0x809, 0, 9, 0}, {0x080a, 5, 1, 1},
        {0x416, 5, 1, 1}, {0x411, 0, 9, 0},  {0x40b, 0, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lcid);
        SetUserLocale(c.lcid);
        EXPECT_EQ(InstGetCountryClass(ctx), c.cls);
        EXPECT_TRUE(InstApplyCountryDefaults(ctx));
        const InstallDefaults& d = ctx->work->storage->install;
        EXPECT_EQ(d.countryClass, c.cls);
        EXPECT_EQ(d.defaultPaper, c.paper);
        EXPECT_EQ(d.defaultUnit, c.unit);
        EXPECT_EQ(Stored(ctx, ITEM_vdmLocaleID), (LONG_PTR)c.cls);
    }
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(LocaleTest, PendingValuesAreTakenOnceElseDefaultsAreComputedAndWritten)
{
    struct Case {
        const char* name;
        LCID user;
        const char* section;  // the printer's section before the call (empty: no file)
        bool taken;
        int dispLang, defPaper, defUnit, localeId;
        const char* done;  // "VplxInstDone" afterwards
    } cases[] = {
        // No file: the English user's defaults, A4 for this build's models even in class 1.
        {"no file", 0x409, "", false, 1, 9, 1, 1, "<none>"},
        // An installer's values: taken, marked, the user code cut to 8 characters.
        {"pending", 0x809,
         "DispLang=1\r\nDefPaper=1\r\nDefUnit=1\r\nUserCode=1\r\nUserCodeFIX=1\r\nUserCodeString=ABCDEFGHIJK\r\n"
         "VplxInstDone=0\r\n",
         true, 1, 9, 1, 0, "1"},
        // Already taken: nothing is taken, the German user's defaults are computed and written.
        {"taken before", 0x407, "DispLang=1\r\nDefPaper=1\r\nDefUnit=1\r\nVplxInstDone=1\r\n", false, 1, 9, 0, 0, "1"},
        // No "VplxInstDone" or no "DispLang": nothing is taken.
        {"no mark", 0x409, "DispLang=1\r\nDefUnit=0\r\n", false, 1, 9, 1, 1, "<none>"},
        {"no language", 0x409, "DefUnit=0\r\nVplxInstDone=0\r\n", false, 1, 9, 1, 1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUserLocale(c.user);
        DriverContext* ctx = OpenWithDataDir();
        ASSERT_NE(ctx, nullptr);
        std::string file = Host(kLocaleIni);
        std::remove(file.c_str());
        if (c.section[0]) WriteHostFile(file, std::string("[VPLX Test]\r\n") + c.section);
        InstLoadLocaleDefaults(u"ignored", ctx);
        EXPECT_EQ(Key(u"DispLang"), c.dispLang);
        EXPECT_EQ(Key(u"DefPaper"), c.defPaper);
        EXPECT_EQ(Key(u"DefUnit"), c.defUnit);
        EXPECT_EQ(Text(u"VplxInstDone"), c.done);
        EXPECT_EQ(Stored(ctx, ITEM_vdmLanguageID), c.dispLang);
        EXPECT_EQ(Stored(ctx, ITEM_vdmDspLanguageID), c.dispLang);
        EXPECT_EQ(Stored(ctx, ITEM_vdmDspUnit), c.defUnit);
        EXPECT_EQ(Stored(ctx, ITEM_vdmLocaleID), c.localeId);
        EXPECT_EQ(Stored(ctx, ITEM_dmPaperSize), c.defPaper);
        if (c.taken) {
            WCHAR code[16] = {0};
            ItemGetString(ctx, ItemFindById(ctx, ITEM_vdmLogCode), code);
            EXPECT_EQ(U8(code), "ABCDEFGH");
            EXPECT_EQ(Stored(ctx, ITEM_vdmLogCodeUse), 1);
            EXPECT_EQ(ctx->work->storage->install.fixedCodeFlag, 1);
        }
        CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    }
}

TEST_F(LocaleTest, JapaneseHelpFileResetsTheSection)
{
    ASSERT_NO_FATAL_FAILURE(InstallDriver(u"vplxjp.chm"));
    DriverContext* ctx = OpenWithDataDir();
    ASSERT_NE(ctx, nullptr);
    WriteHostFile(Host(kLocaleIni), "[VPLX Test]\r\nDispLang=1\r\nDefPaper=1\r\nDefUnit=1\r\nVplxInstDone=0\r\n");
    InstLoadLocaleDefaults(NULL, ctx);
    EXPECT_EQ(Key(u"DispLang"), 0);
    EXPECT_EQ(Key(u"DefPaper"), 9);
    EXPECT_EQ(Key(u"DefUnit"), 0);
    EXPECT_EQ(Stored(ctx, ITEM_vdmLanguageID), 0);
    EXPECT_EQ(Stored(ctx, ITEM_vdmDspUnit), 0);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

// A renamed printer's section is written from its settings as pending values and taken again:
// the Letter classes give paper 1, every other class 9; the user-code keys follow the settings.
TEST_F(LocaleTest, RewriteWritesTheSettingsBackAndTakesThem)
{
    struct Case {
        const char* name;
        LONG_PTR language, unit, country, codeUse;
        const char16_t* code;
        int defPaper;
        const char* userCode;  // "UserCode", "UserCodeFIX", "UserCodeString" afterwards
    } cases[] = {
        {"letter class with a code", 1, 1, 1, 1, u"1234", 1, "1/1/1234"},
        {"class 2", 1, 1, 2, 0, u"", 1, "0/0/"},
        {"class 5, a code not in use", 1, 0, 5, 0, u"77", 1, "0/0/"},
        {"A4 class", 0, 0, 0, 1, u"5", 9, "1/1/5"},
        {"no such class", 1, 1, 3, 0, u"", 9, "0/0/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriverContext* ctx = OpenWithDataDir();
        ASSERT_NE(ctx, nullptr);
        // What the old name's install left: replaced whole.
        WriteHostFile(Host(kLocaleIni), "[VPLX Test]\r\nDispLang=7\r\nDefPaper=5\r\nDefUnit=7\r\nUserCode=1\r\n"
                                        "UserCodeFIX=1\r\nUserCodeString=OLD\r\nVplxInstDone=1\r\n");
        ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, c.language, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmDspUnit, c.unit, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmLocaleID, c.country, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmLogCodeUse, c.codeUse, NULL);
        ItemSetString(ctx, ItemFindById(ctx, ITEM_vdmLogCode), c.code);
        EXPECT_EQ(InstRewriteLocaleDefaults(u"ignored", ctx), 1);
        EXPECT_EQ(Key(u"DispLang"), (int)c.language);
        EXPECT_EQ(Key(u"DefPaper"), c.defPaper);
        EXPECT_EQ(Key(u"DefUnit"), (int)c.unit);
        EXPECT_EQ(Text(u"UserCode") + "/" + Text(u"UserCodeFIX") + "/" + Text(u"UserCodeString"), c.userCode);
        // Taken again: marked, and the work area holds them.
        EXPECT_EQ(Text(u"VplxInstDone"), "1");
        const InstallDefaults& d = ctx->work->storage->install;
        EXPECT_EQ(d.displayLanguage, c.language);
        EXPECT_EQ(d.defaultPaper, c.defPaper);
        EXPECT_EQ(d.defaultUnit, c.unit);
        CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    }
}
