// Installed options without a window: rule lookups, the installed test, switching an option and
// its requirements, and the tray slots of tray option codes.
#include "options_tables.h"
#include "settings/items/items.h"

const OptRuleRow* OptFindRule(UINT32 key)
{
    if (!key) return NULL;
    for (const OptRuleRow* r = TblGetOptionRuleTable(0); r->key; r++)
        if (r->key == key) return r;
    return NULL;
}

INT32 OptTrayIndexOfKey(UINT32 key)
{
    const OptTrayKeyRow* rows = OptGetTrayKeyTable();
    for (const OptTrayKeyRow* r = rows; r->key; r++)
        if (r->key == key) return (INT32)r->slot;
    return (INT32)rows[0].slot;
}

UINT16 OptTraySetting(UINT16 base, INT32 slot) { return slot >= 0 && slot < OPT_TRAY_SLOTS ? (UINT16)(base + slot) : 0; }

BOOL OptIsInstalled(DriverContext* ctx, const OptRuleRow* row)
{
    if (!row) return FALSE;
    if (ItemGetOptionValueById(ctx, row->item1, NULL) != row->value1) return FALSE;
    return !row->item2 || ItemGetOptionValueById(ctx, row->item2, NULL) == row->value2;
}

static void ApplyList(DriverContext* ctx, const OptSettingValue* list)
{
    for (; list && list->itemId; list++) ItemSetOptionValueById(ctx, list->itemId, list->value, NULL);
}

void OptSwitchRule(DriverContext* ctx, const OptRuleRow* row, BOOL on)
{
    if (!row) return;
    if (on) {
        ItemSetOptionValueById(ctx, row->item1, row->value1, NULL);
        if (row->item2) ItemSetOptionValueById(ctx, row->item2, row->value2, NULL);
        ApplyList(ctx, row->onList);
    } else {
        ItemSetOptionValueById(ctx, row->item1, 1 - row->value1, NULL);
        ApplyList(ctx, row->offList);
    }
}

UINT32 OptApplyRequirements(DriverContext* ctx, const OptRuleRow* changed)
{
    UINT32 flags = 0;
    for (const OptRuleRow* r = TblGetOptionRuleTable(0); r->key; r++) {
        if (!r->requirements || !OptIsInstalled(ctx, r)) continue;
        BOOL met = FALSE;
        for (const OptRequirement* q = r->requirements; q->marker && !met; q++)
            met = OptIsInstalled(ctx, OptFindRule(q->key));
        if (met || !r->requirements[0].marker) continue;
        const OptRuleRow* pick = OptFindRule(r->requirements[0].key);
        if ((!pick || pick == changed) && r->requirements[1].marker) pick = OptFindRule(r->requirements[1].key);
        if (!pick) continue;
        ItemSetOptionValueById(ctx, pick->item1, pick->value1, NULL);
        if (pick->item2) ItemSetOptionValueById(ctx, pick->item2, pick->value2, NULL);
        if (pick->rebuildTrays) flags |= OPT_FLAG_REBUILD_TRAYS;
        if (pick->redrawList) flags |= OPT_FLAG_REDRAW_LIST;
    }
    return flags;
}

INT32 PgOptionEvent(DriverContext* ctx, UINT event, void* data, void* priv) { return 0; }
