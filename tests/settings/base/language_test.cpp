// The driver language of a context, its driver's help file and the queue's "HelpFileName".
#include "settings_fixture.h"
#include "settings/base/language.h"
#include "session/ctx_open.h"
#include "settings/items/item_language.h"
#include "settings/base/loc_names.h"
#include "settings/base/storage_state.h"
#include "settings/base/template_context.h"
#include "settings/tables/item_ids.h"

class LanguageTest : public SettingsTest {
protected:
    // Registers the model's driver again with the given help file.
    void SetDriverHelpFile(const char16_t* help) { ASSERT_NO_FATAL_FAILURE(InstallStandInDriver(help, APD_COPY_ALL_FILES)); }
};

TEST_F(LanguageTest, CodeOfTheContextFollowsItsLanguageItem)
{
    DriverContext* ctx = OpenUi();
    ASSERT_NE(ctx, nullptr);
    struct {
        LONG_PTR id;
        const char* code;
    } cases[] = {{1, "us"}, {4, "gm"}, {15, "ru"}, {0, "jp"}, {19, "us"}};
    for (auto& c : cases) {
        ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, c.id, NULL);
        EXPECT_EQ(U8(TblGetLanguageCode(ctx)), c.code) << c.id;
        EXPECT_EQ(CtxGetLanguageCode(ctx), TblLanguageCodeOfId((UINT16)c.id));
    }
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

// "The language code ... is set at context creation and refreshed by every" read of it: each of
// the language section's names gives "the two-letter code of the display language (item 169
// through the language table; "us" when unknown)" and keeps it in the context's work record,
// whatever language the printer's help file has (here German).
TEST_F(LanguageTest, LanguageSectionIsTheDisplayLanguageReadAgainOnEveryCall)
{
    const char16_t help[] = u"VX95H1gm.hlp";
    ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"HelpFileName", REG_SZ, (LPBYTE)help, sizeof help), (DWORD)ERROR_SUCCESS);
    DriverContext* ctx = OpenUi();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(U8(LocGetHelpFileLanguageCode(ctx)), "gm");
    struct {
        LONG_PTR id;
        const char* code;
    } cases[] = {{1, "us"}, {4, "gm"}, {0, "jp"}, {18, "kr"}, {15, "ru"}, {1, "us"}, {19, "us"}, {200, "us"}, {255, "us"}};
    LPCWSTR (*const names[])(DriverContext*) = {LocGetLanguageCode, UsetGetLanguageSection, CtxCopyLanguageCode};
    for (auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(ItemSetStoredValueById(ctx, ITEM_vdmLanguageID, c.id, NULL));
        for (auto name : names) {
            // Another language's code in the record first: the call reads the item again.
            lstrcpynW(ctx->work->storage->languageCode, u"xx", STORAGE_LANGUAGE_CHARS);
            LPCWSTR code = name(ctx);
            ASSERT_NE(code, nullptr);
            EXPECT_EQ(U8(code), c.code);
            EXPECT_EQ(U8(ctx->work->storage->languageCode), c.code);
        }
    }
    // The help file's code is not the context's: it stays German.
    EXPECT_EQ(U8(LocGetHelpFileLanguageCode(ctx)), "gm");
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    // Without a context, and on the template (whose shared record no call may write), the code
    // is still a name.
    EXPECT_EQ(U8(UsetGetLanguageSection(NULL)), "us");
    DriverContext* t = TblGetTemplateContext();
    WCHAR kept[STORAGE_LANGUAGE_CHARS] = {0};
    if (t->work) lstrcpynW(kept, t->work->storage->languageCode, STORAGE_LANGUAGE_CHARS);
    EXPECT_EQ(U8(LocGetLanguageCode(t)), U8(TblGetLanguageCode(t)));
    if (t->work) EXPECT_EQ(U8(t->work->storage->languageCode), U8(kept));
}

TEST_F(LanguageTest, PrinterDataHelpFileName)
{
    DriverContext* ctx = OpenUi();
    ASSERT_NE(ctx, nullptr);
    // Missing value: the default language.
    EXPECT_EQ(TblPrinterHelpLanguageId(ctx), 1);
    EXPECT_EQ(U8(TblGetHelpLanguageCode(ctx)), "us");
    EXPECT_EQ(U8(TblHelpLanguageCodeOfFile(printer_)), "us");
    struct {
        const char16_t* value;
        UINT16 id;
        const char* code;
    } cases[] = {
        {u"C:\\Help\\vplxgm.chm", 4, "gm"},
        {u"vplxCS.hlp", 16, "cs"},
        {u"vplxzz.chm", 1, "us"},
        {u"x.chm", 1, "us"},
        {u"nodot", 1, "us"},
    };
    for (auto& c : cases) {
        DWORD bytes = (DWORD)((std::u16string(c.value).size() + 1) * sizeof(WCHAR));
        ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)u"HelpFileName", REG_SZ, (LPBYTE)c.value, bytes), (DWORD)ERROR_SUCCESS);
        EXPECT_EQ(TblPrinterHelpLanguageId(ctx), c.id) << U8(c.value);
        EXPECT_EQ(U8(TblGetHelpLanguageCode(ctx)), c.code) << U8(c.value);
        EXPECT_EQ(U8(TblHelpLanguageCodeOfFile(printer_)), c.code) << U8(c.value);
    }
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(LanguageTest, DriverHelpFile)
{
    DriverContext* ctx = OpenUi();
    ASSERT_NE(ctx, nullptr);
    // The test driver has no help file.
    EXPECT_EQ(TblGetDriverHelpLanguageId(ctx), 1);
    EXPECT_EQ(U8(TblHelpLanguageIdForPrinter(ctx)), "us");
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);

    SetDriverHelpFile(u"C:\\Drivers\\vplxfr.chm");
    ctx = OpenUi();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(TblGetDriverHelpLanguageId(ctx), 6);
    EXPECT_EQ(U8(TblHelpLanguageIdForPrinter(ctx)), "fr");
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(LanguageTest, UserLocale)
{
    struct {
        LCID lcid;
        UINT16 id;
    } cases[] = {{0x0804, 16}, {0x0404, 17}, {0x0409, 0xFFFF}, {0x0011, 0}, {0x0007, 4}};
    for (auto& c : cases) {
        PLAT_MACHINE_CONFIG cfg;
        PlatGetMachineConfig(&cfg);
        cfg.userLcid = c.lcid;
        PlatSetMachineConfig(&cfg);
        EXPECT_EQ(TblUserLanguageId(), c.id) << std::hex << c.lcid;
    }
}
