// The seam tables through which the settings library and storage reach the layers above them:
// filled with those layers' functions once the library is loaded, answering as a model without
// the layer while a table is empty, and filled again by every context creation.
#include "settings_fixture.h"
#include "settings/base/ctx_seams.h"
#include "devcomm/jobcred.h"
#include "devcomm/srv.h"
#include "devcomm/bidi.h"
#include "rules/desc_lookup.h"
#include "rules/desc_option_rules.h"
#include "rules/desc_paper.h"
#include "rules/rule_sheet.h"
#include "rules/rule_values.h"
#include "settings/desc_nodes.h"
#include "description/desc_node_rules.h"
#include "storage/preset_list.h"
#include "storage/prn_store.h"
#include "storage/store_seams.h"
#include "session/ctx_open.h"
#include "session/session_seams.h"
#include "features/module_table.h"
#include "install/inst_upgrade.h"
#include "storage/uset_stage.h"
#include "settings/driver_tables.h"

namespace {

// Every entry names the function of the layer that answers it, each in its own slot (two
// entries of one signature swapped would send option tests to the wrong rule).
void ExpectFilled()
{
    const CtxRuleHooks* r = CtxRules();
    EXPECT_EQ(r->nodeForItem, &DescGetNodeForItem);
    EXPECT_EQ(r->findNodeByNameIndex, &DescFindNodeByNameIndex);
    EXPECT_EQ(r->isOptionDisabled, &RuleIsOptionDisabled);
    EXPECT_EQ(r->isOptionGreyed, &RuleIsOptionGreyed);
    EXPECT_EQ(r->optionCondition3, &RuleOptionCondition3);
    EXPECT_EQ(r->runNodeActions, &RuleRunNodeActions);
    EXPECT_EQ(r->outputPaperSize, &DescGetOutputPaperSize);
    EXPECT_EQ(r->isPrintPaperLandscape, &RuleIsPrintPaperLandscape);
    EXPECT_EQ(r->listSelectableValues, &RuleListSelectableValues);
    EXPECT_EQ(CtxStore()->presetSnapshot, &PresetSnapshot);
    EXPECT_EQ(CtxStore()->stageRedirect, &UsetStageRedirect);
    EXPECT_EQ(CtxStore()->loadPrinterDataItems, &PrnDataLoadItems);
    EXPECT_EQ(CtxDevcomm()->isServerConnectionType17, &InstIsServerConnectionType17);
    EXPECT_EQ(CtxDevcomm()->queryDeviceInfoSilent, &BidiQueryDeviceInfoSilent);
    EXPECT_EQ(CtxModules()->moduleTable, &TblGetFeatureModuleTable);
    EXPECT_EQ(CtxModules()->qualityComputedValue, &PgQualityComputedValue);
    EXPECT_EQ(CtxModules()->printTypeComputedValue, &PgPrintTypeComputedValue);
    EXPECT_EQ(CtxModules()->sizeControlLimits, &PgSizeControlLimits);
    const StoreDevcommHooks* d = StoreDevcomm();
    EXPECT_EQ(d->jobCredOpen, &JobCredOpen);
    EXPECT_EQ(d->jobCredClose, &JobCredClose);
    EXPECT_EQ(d->jobCredGetFields, &JobCredGetFields);
    EXPECT_EQ(d->jobCredPutFields, &JobCredPutFields);
    EXPECT_EQ(d->jobCredSaveFieldsToPrinterData, &JobCredSaveFieldsToPrinterData);
    EXPECT_EQ(d->jobCredNotify, &JobCredNotify);
    EXPECT_EQ(d->pullPrinterData, &SrvPullPrinterData);
    EXPECT_EQ(StoreInstall()->forgetIdleChecks, &InstForgetIdleChecks);
}

void EmptyAllTables()
{
    CtxSetRuleHooks(NULL);
    CtxSetStoreHooks(NULL);
    CtxSetDevcommHooks(NULL);
    CtxSetModuleHooks(NULL);
    StoreSetDevcommHooks(NULL);
}

class SeamsTest : public SettingsTest {
protected:
    // Whatever a case empties, the next test finds the tables as the library filled them.
    void TearDown() override
    {
        SessionInstallSeams();
        SettingsTest::TearDown();
    }
};

}  // namespace

TEST_F(SeamsTest, TheLoadedLibraryHasEverySeamFilledWithItsLayersFunctions) { ExpectFilled(); }

TEST_F(SeamsTest, AnEmptyTableAnswersAsAModelWithoutThatLayer)
{
    EmptyAllTables();
    DriverContext* ctx = NULL;
    // No rules: no node, no option disabled, greyed or locked, no actions, no paper, portrait.
    EXPECT_EQ(CtxRules()->nodeForItem(8, ctx), nullptr);
    EXPECT_EQ(CtxRules()->findNodeByNameIndex(1, ctx), nullptr);
    EXPECT_EQ(CtxRules()->isOptionDisabled(NULL, 1, ctx), 0u);
    EXPECT_EQ(CtxRules()->isOptionGreyed(NULL, 1, ctx), 0u);
    EXPECT_EQ(CtxRules()->optionCondition3(NULL, 1, ctx), 0u);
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
}

TEST_F(SeamsTest, CreatingAContextFillsTheTablesAgain)
{
    EmptyAllTables();
    DriverContext* ctx = OpenUi();
    ASSERT_NE(ctx, nullptr);
    ExpectFilled();
    // The context was made with the modules' table: its copy has the library's ten rows.
    INT32 count = 0;
    EXPECT_NE(TblGetFeatureModules(&count), nullptr);
    EXPECT_EQ(count, FEATURE_MODULE_COUNT);
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}
