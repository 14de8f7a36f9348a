// Settings versions: the comparison of a stored version (of a devmode or a setting file) with
// the model's, and the step-wise conversion of older settings of the same generation through
// the description's conversion rule set.
#include "storage/storage_upgrade.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/tables/name_tables.h"

#define CONVERT_RULE_NAME "VPD_ConvertDevmode"

enum { FIRST_CONVERTIBLE_GENERATION = 3 };

INT32 InstCompareVersions(UINT32 stored, UINT32 current)
{
    UINT32 storedGeneration = stored / 100, currentGeneration = current / 100;
    if (storedGeneration < FIRST_CONVERTIBLE_GENERATION && currentGeneration < FIRST_CONVERTIBLE_GENERATION)
        return INST_DEVMODE_FOREIGN;
    if (storedGeneration == currentGeneration)
        return stored % 100 < current % 100 ? INST_DEVMODE_UPGRADE : INST_DEVMODE_AS_IS;
    return storedGeneration > currentGeneration ? INST_DEVMODE_AS_IS : INST_DEVMODE_FOREIGN;
}

// The private version of a devmode, or FALSE when its claimed sizes do not reach the field.
static BOOL StoredVersion(const DEVMODEW* dm, UINT32* version)
{
    if ((UINT)dm->dmSize + dm->dmDriverExtra < (UINT)VDM_OFS_VERSION + 4) return FALSE;
    *version = DmReadU32(dm, VDM_OFS_VERSION);
    return TRUE;
}

INT32 InstCompareDevmodeVersion(const DEVMODEW* devmode)
{
    if (!devmode) return -1;
    UINT32 stored;
    // A devmode too short to carry a version is of no version of this model.
    if (!StoredVersion(devmode, &stored)) return INST_DEVMODE_FOREIGN;
    return InstCompareVersions(stored, MiGetNumber(NULL, MI_DEVMODE_VERSION));
}

INT32 InstRunConvertDevmodeRule(UINT32 from, UINT32 to, DriverContext* ctx)
{
    const SymbolRow* name = CtxFindSymbolByName(CONVERT_RULE_NAME);
    if (!name || !name->symbolId) return 0;
    // A description without the rule set runs no action; the steps still count as done.
    const RuleSet* rules = ctx ? DescFindRuleSetByNameIndex(name->symbolId, ctx) : NULL;
    for (UINT32 v = from + 1; v <= to; v++) {
        ItemSetStoredValueById(ctx, ITEM_wdmConvertVersion, (LONG_PTR)v, NULL);
        if (rules) RuleRunActionList(rules->actions, ctx);
        if ((UINT32)ItemGetStoredValueById(ctx, ITEM_wdmConvertVersion, NULL) >= to) break;
    }
    return 1;
}

INT32 InstUpgradeDevmode(const DEVMODEW* devmode, DriverContext* ctx)
{
    if (!ctx || !ctx->values || InstCompareDevmodeVersion(devmode) != INST_DEVMODE_UPGRADE) return 0;
    UINT32 current = MiGetNumber(ctx, MI_DEVMODE_VERSION);
    INT32 result = InstRunConvertDevmodeRule(DmReadU32(devmode, VDM_OFS_VERSION), current, ctx);
    DmWriteU32(ctx->values, VDM_OFS_VERSION, current);
    return result;
}
