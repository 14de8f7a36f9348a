// The start of the driver's layers: what the settings library and the storage layer ask of the
// layers above them, filled in with those layers' functions. (The printer initialisation's idle
// memo, above this layer, hands storage its own hook: install/inst_upgrade.cpp.)
#include "session/session_seams.h"
#include "settings/base/ctx_seams.h"
#include "devcomm/jobcred.h"
#include "devcomm/srv.h"
#include "devcomm/bidi.h"
#include "features/module_table.h"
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
#include "storage/uset_stage.h"
#include "storage/storage_vsu_load.h"
#include "session/devmode_merge.h"

static const CtxRuleHooks kRules = {
    DescGetNodeForItem,   DescFindNodeByNameIndex, RuleIsOptionDisabled,      RuleIsOptionGreyed,
    RuleOptionCondition3, RuleRunNodeActions,      DescGetOutputPaperSize,    RuleIsPrintPaperLandscape,
    RuleListSelectableValues,
};
static const CtxStoreHooks kStore = {PresetSnapshot, UsetStageRedirect, PrnDataLoadItems};
static const CtxDevcommHooks kDevcomm = {InstIsServerConnectionType17, BidiQueryDeviceInfoSilent};
static const CtxModuleHooks kModules = {TblGetFeatureModuleTable, PgQualityComputedValue, PgPrintTypeComputedValue,
                                         PgSizeControlLimits};
static const StoreDevcommHooks kStoreDevcomm = {
    JobCredOpen, JobCredClose, JobCredGetFields, JobCredPutFields, JobCredSaveFieldsToPrinterData, JobCredNotify,
    SrvPullPrinterData,
};
// A plain setting-file load ends with the devmode merge.
static const VsuSessionHooks kVsuSession = {DmMerge};

void SessionInstallSeams(void)
{
    CtxSetRuleHooks(&kRules);
    CtxSetStoreHooks(&kStore);
    CtxSetDevcommHooks(&kDevcomm);
    CtxSetModuleHooks(&kModules);
    StoreSetDevcommHooks(&kStoreDevcomm);
    VsuSetSessionHooks(&kVsuSession);
}

// At load: the tables are filled before any code of the library runs (this file is linked in
// with CtxCreate, which every library and tool that makes contexts has).
static const struct SeamsAtLoad {
    SeamsAtLoad() { SessionInstallSeams(); }
} g_SeamsAtLoad;
