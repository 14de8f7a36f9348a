// The seam tables through which the settings library and storage reach the layers above them:
// filled with those layers' functions once, when the library is loaded; an entry called while
// its table is empty stops a debug build with the entry's name and, in a release build, answers
// as a model without the layer.
#include "settings_fixture.h"
#include "settings/base/ctx_seams.h"
#include "settings/base/seam_guard.h"
#include "rules/rule_option_tests.h"
#include "rules/rule_sheet.h"
#include "storage/store_seams.h"
#include "storage/storage_vsu_load.h"
#include "session/ctx_open.h"
#include "session/session_seams.h"
#include "features/module_table.h"
#include "features/size_limits.h"
#include "settings/resources/res_strings.h"
#include "settings/items/item_tables.h"
#include "settings/items/item_string_hooks.h"
#include "devcomm/bidi.h"

#include <cstring>
#include <vector>

namespace {

// A table as its entries: every seam table is a row of function pointers.
template <class Table> std::vector<void*> Entries(const Table& table)
{
    static_assert(sizeof(Table) % sizeof(void*) == 0, "a seam table holds function pointers only");
    std::vector<void*> entries(sizeof(Table) / sizeof(void*));
    memcpy(entries.data(), &table, sizeof(Table));
    return entries;
}

// Every entry the library installs is a function of its layer, none the empty table's answer.
template <class Table> void ExpectEveryEntryFilled(const char* name, const Table* (*get)(void), void (*set)(const Table*))
{
    std::vector<void*> filled = Entries(*get());
    set(NULL);
    std::vector<void*> empty = Entries(*get());
    SessionInstallSeams();
    ASSERT_EQ(filled.size(), empty.size());
    for (size_t i = 0; i < filled.size(); ++i) {
        EXPECT_NE(filled[i], nullptr) << name << " entry " << i;
        EXPECT_NE(filled[i], empty[i]) << name << " entry " << i << " is the empty answer";
    }
}

void EmptyAllTables()
{
    CtxSetRuleHooks(NULL);
    CtxSetStoreHooks(NULL);
    CtxSetDevcommHooks(NULL);
    CtxSetModuleHooks(NULL);
    StoreSetDevcommHooks(NULL);
    ItemSetStringHooks(NULL);
}

int g_landscapeCalls;
INT32 CountingLandscape(DriverContext* ctx)
{
    ++g_landscapeCalls;
    return RuleIsPrintPaperLandscape(ctx);
}

class SeamsTest : public SettingsTest {
protected:
    // Whatever a case empties, the next test finds the tables as the library filled them.
    void TearDown() override
    {
        SeamSetStopWhenEmpty(stopWhenEmpty_);
        SessionInstallSeams();
        SettingsTest::TearDown();
    }
    BOOL stopWhenEmpty_ = SeamSetStopWhenEmpty(TRUE);
};

}  // namespace

TEST_F(SeamsTest, TheLoadedLibraryFillsEveryEntryOfEveryTable)
{
    ExpectEveryEntryFilled("CtxRules()", CtxRules, CtxSetRuleHooks);
    ExpectEveryEntryFilled("CtxStore()", CtxStore, CtxSetStoreHooks);
    ExpectEveryEntryFilled("CtxDevcomm()", CtxDevcomm, CtxSetDevcommHooks);
    ExpectEveryEntryFilled("CtxModules()", CtxModules, CtxSetModuleHooks);
    ExpectEveryEntryFilled("StoreDevcomm()", StoreDevcomm, StoreSetDevcommHooks);
    ExpectEveryEntryFilled("ItemStrings()", ItemStrings, ItemSetStringHooks);
    // A text item is set from a resource string of the context's language library, decorated.
    EXPECT_EQ(ItemStrings()->loadString, &ResLoadStringMemo);
    // The lock test is the rules' lock test on the node's rule set.
    EXPECT_EQ(CtxRules()->isOptionLocked, &RuleOptionCondition3);
    // The device-information INI that the base secures before NT 5 is printer communication's.
    EXPECT_EQ(CtxDevcomm()->createDeviceIni, &BidiCreateDeviceIni);
    // The texts of custom sizes are clamped into the size module's limits.
    ResSizeLimitsFn limits = ResSetSizeLimits(NULL);
    SessionInstallSeams();
    EXPECT_EQ(limits, &PgSizeFreeSizeLimits);
    EXPECT_EQ(ResSetSizeLimits(limits), &PgSizeFreeSizeLimits);
}

#ifndef NDEBUG
// "An empty production seam fails loudly": a debug build stops at the first call of an empty
// entry and names it.
TEST_F(SeamsTest, AnEmptyEntryStopsADebugBuildWithItsName)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* entry;
        void (*call)(void);
    } cases[] = {
        {"CtxRules\\(\\)\\.isOptionLocked",
         [] {
             CtxSetRuleHooks(NULL);
             CtxRules()->isOptionLocked(NULL, 1, NULL);
         }},
        {"CtxStore\\(\\)\\.loadPrinterDataItems",
         [] {
             CtxSetStoreHooks(NULL);
             CtxStore()->loadPrinterDataItems(NULL, NULL, 0);
         }},
        {"CtxDevcomm\\(\\)\\.createDeviceIni",
         [] {
             CtxSetDevcommHooks(NULL);
             CtxDevcomm()->createDeviceIni(NULL);
         }},
        {"StoreDevcomm\\(\\)\\.jobCredPutFields",
         [] {
             StoreSetDevcommHooks(NULL);
             StoreDevcomm()->jobCredPutFields(NULL, 1);
         }},
        {"ItemStrings\\(\\)\\.loadString",
         [] {
             ItemSetStringHooks(NULL);
             WCHAR text[4];
             ItemStrings()->loadString(NULL, 1, text, 4, FALSE, NULL);
         }},
    };
    for (const Case& c : cases) EXPECT_DEATH(c.call(), c.entry) << c.entry;
}
#endif

TEST_F(SeamsTest, AnEmptyTableAnswersInAReleaseBuildAsAModelWithoutThatLayer)
{
    SeamSetStopWhenEmpty(FALSE);
    EmptyAllTables();
    DriverContext* ctx = NULL;
    // No rules: no node, no option disabled, greyed or locked, no actions, no paper, portrait.
    EXPECT_EQ(CtxRules()->nodeForItem(8, ctx), nullptr);
    EXPECT_EQ(CtxRules()->findNodeByNameIndex(1, ctx), nullptr);
    EXPECT_EQ(CtxRules()->isOptionDisabled(NULL, 1, ctx), 0u);
    EXPECT_EQ(CtxRules()->isOptionGreyed(NULL, 1, ctx), 0u);
    EXPECT_EQ(CtxRules()->isOptionLocked(NULL, 1, ctx), 0u);
    EXPECT_EQ(CtxRules()->runNodeActions(NULL, ctx), 0);
    DescPaperSize size = {};
    EXPECT_EQ(CtxRules()->outputPaperSize(ctx, &size), 0);
    EXPECT_EQ(CtxRules()->isPrintPaperLandscape(ctx), 0);
    INT32 count = 7;
    EXPECT_LT(CtxRules()->listSelectableValues(ctx, 8, 0, NULL, &count), 0);
    EXPECT_EQ(count, 0);
    // No storage: nothing staged (the path itself), nothing loaded.
    LPCWSTR file = TEXT("C:\\x.ini");
    EXPECT_EQ(CtxStore()->stageRedirect(ctx, file), file);
    EXPECT_EQ(CtxStore()->loadPrinterDataItems(NULL, ctx, 0), 0);
    EXPECT_EQ(CtxStore()->presetSnapshot(ctx, NULL, 0), 0);
    // No printer communication: no print server, no query; no modules.
    EXPECT_FALSE(CtxDevcomm()->isServerConnectionType17(NULL, TEXT("P")));
    EXPECT_EQ(CtxDevcomm()->queryDeviceInfoSilent(ctx), 0);
    count = 7;
    EXPECT_EQ(CtxModules()->moduleTable(&count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(CtxModules()->qualityComputedValue(ctx, 1292), 0);
    LONG hi = 5, lo = 5;
    EXPECT_FALSE(CtxModules()->sizeControlLimits(ctx, NULL, &hi, &lo));
    EXPECT_EQ(StoreDevcomm()->jobCredOpen(ctx), 0u);
    EXPECT_EQ(StoreDevcomm()->jobCredPutFields(ctx, 1), 0u);
    EXPECT_EQ(StoreDevcomm()->pullPrinterData(NULL, TEXT("v"), NULL, NULL, 4, NULL, 3, NULL), 0);
    // No strings: a text item's string is empty.
    WCHAR text[4] = {'x', 0};
    EXPECT_EQ(ItemStrings()->loadString(ctx, 1, text, 4, TRUE, NULL), 0);
    EXPECT_EQ(text[0], 0);
}

TEST_F(SeamsTest, CreatingAContextLeavesTheTablesAsInstalled)
{
    // The tables are installed once per process: a context's creation does not fill them again,
    // so a table a test put in place stays, and is the one the context is made with.
    CtxRuleHooks counting = *CtxRules();
    counting.isPrintPaperLandscape = CountingLandscape;
    CtxSetRuleHooks(&counting);
    DriverContext* ctx = OpenUi();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(CtxRules()->isPrintPaperLandscape, &CountingLandscape);
    int before = g_landscapeCalls;
    EXPECT_EQ(CtxRules()->isPrintPaperLandscape(ctx), RuleIsPrintPaperLandscape(ctx));
    EXPECT_EQ(g_landscapeCalls, before + 1);
    // The context was made with the modules' table: its copy has the library's ten rows.
    INT32 count = 0;
    EXPECT_NE(TblGetFeatureModules(&count), nullptr);
    EXPECT_EQ(count, FEATURE_MODULE_COUNT);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}
