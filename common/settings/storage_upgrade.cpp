// Devmode versions: the comparison of a devmode's private version with the model's, and the
// upgrade that steps an older devmode of this model up to the current version through the
// description's conversion rule set.
#include "storage_services.h"
#include "devmode_layout.h"
#include "items.h"
#include "static_tables.h"
#include "rule_services.h"
#include "settings/tables/name_tables.h"

#define CONVERT_RULE_NAME "VPD_ConvertDevmode"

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
    UINT32 current = MiGetNumber(NULL, MI_DEVMODE_VERSION);
    UINT32 storedMajor = stored / 100, storedMinor = stored % 100;
    UINT32 currentMajor = current / 100, currentMinor = current % 100;
    if ((storedMajor <= 2 && currentMajor <= 2) || storedMajor < currentMajor) return INST_DEVMODE_FOREIGN;
    if (storedMajor > currentMajor) return INST_DEVMODE_AS_IS;
    return storedMinor < currentMinor ? INST_DEVMODE_UPGRADE : INST_DEVMODE_AS_IS;
}

BOOL InstUpgradeDevmode(const DEVMODEW* devmode, DriverContext* ctx)
{
    if (!ctx || !ctx->values || InstCompareDevmodeVersion(devmode) != INST_DEVMODE_UPGRADE) return FALSE;
    const SymbolRow* name = CtxFindSymbolByName(CONVERT_RULE_NAME);
    const RuleSet* rules = name ? DescFindRuleSetByNameIndex(name->symbolId, ctx) : NULL;
    if (!rules) return FALSE;
    UINT32 stored = DmReadU32(devmode, VDM_OFS_VERSION);
    UINT32 current = MiGetNumber(ctx, MI_DEVMODE_VERSION);
    // One run of the rule per version step; the rule may itself move the version on.
    for (UINT32 v = stored + 1; v <= current; v++) {
        ItemSetStoredValueById(ctx, RULE_ITEM_CONVERT_VERSION, (LONG_PTR)v, NULL);
        RuleRunActionList(rules->actions, ctx);
        if ((UINT32)ItemGetStoredValueById(ctx, RULE_ITEM_CONVERT_VERSION, NULL) >= current) break;
    }
    DmWriteU32(ctx->values, VDM_OFS_VERSION, current);
    return TRUE;
}
