// The start of the driver's layers: what the settings library and the storage layer ask of the
// layers above them, filled in with those layers' functions. (The printer initialisation's idle
// memo, above this layer, hands storage its own hook: install/inst_upgrade.cpp.)
#include "session/session_seams.h"
#include "settings/base/ctx_seams.h"
#include "devcomm/jobcred.h"
#include "devcomm/srv.h"
#include "devcomm/bidi.h"
#include "features/module_table.h"
#include "rules/rule_lookup.h"
#include "rules/rule_option_tests.h"
#include "rules/rule_paper.h"
#include "rules/rule_sheet.h"
#include "rules/rule_values.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "storage/preset_list.h"
#include "storage/prn_store.h"
#include "storage/store_seams.h"
#include "storage/uset_stage.h"
#include "storage/storage_vsu_load.h"
#include "session/devmode_merge.h"
#include "features/size_limits.h"
#include "settings/resources/res_strings.h"
#include "settings/items/item_string_hooks.h"

static const CtxRuleHooks kRules = {
    .nodeForItem = DescGetNodeForItem,
    .findNodeByNameIndex = DescFindNodeByNameIndex,
    .isOptionDisabled = RuleIsOptionDisabled,
    .isOptionGreyed = RuleIsOptionGreyed,
    .isOptionLocked = RuleOptionCondition3,  // the lock test on the node's rule set
    .runNodeActions = RuleRunNodeActions,
    .outputPaperSize = DescGetOutputPaperSize,
    .isPrintPaperLandscape = RuleIsPrintPaperLandscape,
    .listSelectableValues = RuleListSelectableValues,
};
static const CtxStoreHooks kStore = {
    .presetSnapshot = PresetSnapshot,
    .stageRedirect = UsetStageRedirect,
    .loadPrinterDataItems = PrnDataLoadItems,
};
static const CtxDevcommHooks kDevcomm = {
    .isServerConnectionType17 = InstIsServerConnectionType17,
    .queryDeviceInfoSilent = BidiQueryDeviceInfoSilent,
    .createDeviceIni = BidiCreateDeviceIni,
};
static const CtxModuleHooks kModules = {
    .moduleTable = TblGetFeatureModuleTable,
    .qualityComputedValue = PgQualityComputedValue,
    .printTypeComputedValue = PgPrintTypeComputedValue,
    .sizeControlLimits = PgSizeControlLimits,
};
static const StoreDevcommHooks kStoreDevcomm = {
    .jobCredOpen = JobCredOpen,
    .jobCredClose = JobCredClose,
    .jobCredGetFields = JobCredGetFields,
    .jobCredPutFields = JobCredPutFields,
    .jobCredSaveFieldsToPrinterData = JobCredSaveFieldsToPrinterData,
    .jobCredNotify = JobCredNotify,
    .pullPrinterData = SrvPullPrinterData,
};
// A text item is set from a resource string of the context's language library.
static const ItemStringHooks kItemStrings = {.loadString = ResLoadStringMemo};
// A plain setting-file load ends with the devmode merge.
static const VsuSessionHooks kVsuSession = {.merge = DmMerge};

void SessionInstallSeams(void)
{
    CtxSetRuleHooks(&kRules);
    CtxSetStoreHooks(&kStore);
    CtxSetDevcommHooks(&kDevcomm);
    CtxSetModuleHooks(&kModules);
    ItemSetStringHooks(&kItemStrings);
    StoreSetDevcommHooks(&kStoreDevcomm);
    VsuSetSessionHooks(&kVsuSession);
    ResSetSizeLimits(PgSizeFreeSizeLimits);  // the custom sizes' limits that their texts are clamped into
}
