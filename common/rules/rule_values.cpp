// Selectable values of a feature: the values of the PJL job-variable table whose conditions
// hold under the current settings, narrowed by the administrator's locks; the condition-chain
// walk shared with the PJL engine; and the collate capability built on them.
#include "rule_values.h"
#include "rule_lookup.h"
#include "settings/items/items.h"
#include "settings/base/util.h"

static const LockOverrideRow s_LockOverrides[] = {
    {ITEM_dmDefaultSource, ITEM_vdmLock000InfoBitTray, ITEM_wdmLock001Info, 0},
    {ITEM_vdmMediaType, ITEM_vdmLock000InfoBitMedia, ITEM_wdmLock002Info, 0},
    {ITEM_vdmNUPPOSTKind, ITEM_vdmLock000InfoBitNupKind, ITEM_wdmLock003Info, 0},
    {0, ITEM_vdmLock000InfoBitNupKindAll, ITEM_wdmLock004Info, 0},
    {ITEM_vdmFuncSelectDuplex, ITEM_vdmLock000InfoBitDuplex, ITEM_wdmLock005Info, 0},
    {ITEM_vdmLockPrnMethod, ITEM_vdmLock000InfoBitPrintType, ITEM_wdmLock006Info, 0},
    {ITEM_vdmLockDstResolutionBoth, ITEM_vdmLock000InfoBitResolution, ITEM_wdmLock007Info, 0},
    {ITEM_dmColor, ITEM_vdmLock001InfoBitColor, ITEM_wdmLock008Info, 0},
};

const LockOverrideRow* RuleGetLockOverrideTable(void) { return s_LockOverrides; }

INT32 RuleGetLockOverrideCount(void) { return (INT32)(sizeof(s_LockOverrides) / sizeof(s_LockOverrides[0])); }

// ---- condition chains -------------------------------------------------------------------------

// The item an entry tests: its own, or in the mapped form the option-support item it maps
// onto (0 = no mapping).
static UINT16 ChainItem(const ConditionChainEntry* e, BOOL mapped)
{
    if (e->itemId > 0xFFFF) return 0;
    return mapped ? RuleMapConditionItem((UINT16)e->itemId) : (UINT16)e->itemId;
}

// The entry itself or the first after it that takes part in the walk.
static const ConditionChainEntry* ChainAt(const ConditionChainEntry* e, BOOL mapped)
{
    while (e && mapped && !ChainItem(e, mapped)) e = e->next;
    return e;
}

// The stored value, as 64 bits, against the entry's value zero-extended; an id that names no
// item reads as 0.
static BOOL ChainEntryHolds(DriverContext* ctx, const ConditionChainEntry* e, BOOL mapped)
{
    UINT16 id = ChainItem(e, mapped);
    UINT64 stored = id ? (UINT64)ItemGetStoredValueById(ctx, id, NULL) : 0;
    return stored == (UINT64)(UINT32)e->value;
}

// An entry that holds passes over the alternatives after it (flags 0) and the entries joined
// to them, up to the next entry that must hold, which is then passed over too; a chain that
// runs out that way holds. An entry that fails passes over the rest of its joined group; the
// chain fails when that ends it or the group's last entry must hold.
static INT32 WalkChain(DriverContext* ctx, const ConditionChainEntry* first, BOOL mapped)
{
    INT32 result = 1;
    for (const ConditionChainEntry* p = ChainAt(first, mapped); p; p = ChainAt(p->next, mapped)) {
        if (ChainEntryHolds(ctx, p, mapped)) {
            result = 1;
            if (p->flags & CHAIN_JOIN_NEXT) continue;
            while (p && (p->flags == CHAIN_ALTERNATIVE || (p->flags & CHAIN_JOIN_NEXT))) p = ChainAt(p->next, mapped);
            if (!p) return 1;
        } else {
            result = 0;
            while (p && (p->flags & CHAIN_JOIN_NEXT)) p = ChainAt(p->next, mapped);
            if (!p || p->flags != CHAIN_ALTERNATIVE) return 0;
        }
    }
    return result;
}

INT32 RuleTestConditionList(DriverContext* ctx, const ConditionChainEntry* first) { return WalkChain(ctx, first, FALSE); }

INT32 RuleTestMappedConditionList(DriverContext* ctx, const ConditionChainEntry* first)
{
    return WalkChain(ctx, first, TRUE);
}

// ---- selectable values -----------------------------------------------------------------------------

const PjlCommandRow* RuleFindFeatureValueRow(DriverContext* ctx, UINT16 itemId, UINT64 requiredBits)
{
    const PjlCommandTable* table = TblGetFeatureValueTable();
    const PjlCommandRow* row = NULL;
    for (UINT32 i = 0; i < table->count; i++) {
        if (table->rows[i].itemId != 0 && table->rows[i].itemId == itemId) {
            row = &table->rows[i];
            break;
        }
    }
    if (!row || !(row->accessMask & requiredBits)) return NULL;
    const ConditionChainEntry* condition = PjlRowCondition(row);
    if ((row->accessMask & PJL_ACCESS_OPTION) && condition && !RuleTestMappedConditionList(ctx, condition)) return NULL;
    return row;
}

INT32 RuleNupLockAllowsValue(DriverContext* ctx, const PjlCommandRow* row, const PjlValueRow* valueRow)
{
    if (!row || !valueRow) return 0;
    if (!ItemAnyLockBitSet(ctx) || row->itemId != ITEM_vdmNUPType || !ItemIsNupKindLocked(ctx)) return 1;
    if ((UINT32)valueRow->value == 0) return 0;
    if (ItemIsNupKindAllLocked(ctx)) return 1;
    if (!valueRow->actions) return 1;
    return (UINT32)valueRow->actions->value == (UINT32)ItemGetStoredValueById(ctx, ITEM_wdmLock003Info, NULL);
}

INT32 RuleIsFeatureValueSelectable(DriverContext* ctx, const PjlCommandRow* row, const PjlValueRow* valueRow)
{
    if (!row || !valueRow) return 0;
    if (!RuleTestConditionList(ctx, valueRow->condition)) return 0;
    return RuleNupLockAllowsValue(ctx, row, valueRow) ? 1 : 0;
}

// With a lock override in force, the locked value when the list holds it; -1 otherwise.
static INT32 FindLockedValue(DriverContext* ctx, UINT16 itemId, const PjlValueList* list)
{
    for (INT32 i = 0; i < RuleGetLockOverrideCount(); i++) {
        const LockOverrideRow* o = &s_LockOverrides[i];
        if (o->featureItem != itemId || !ItemGetStoredValueById(ctx, o->lockItem, NULL)) continue;
        UINT32 locked = (UINT32)ItemGetStoredValueById(ctx, o->lockedValueItem, NULL);
        for (INT32 k = 0; k < list->count; k++)
            if ((UINT32)list->rows[k].value == locked) return k;
    }
    return -1;
}

INT32 RuleCollectSelectableValues(DriverContext* ctx, UINT16 itemId, INT32 capacity, INT32* values, INT32* count,
                                  BOOL excludeOff)
{
    INT32 ignored;
    if (!count) count = &ignored;
    *count = 0;
    const PjlCommandRow* row = RuleFindFeatureValueRow(ctx, itemId, PJL_ACCESS_JOB);
    if (!row || !row->values || row->values->count <= 0 || !row->values->rows) return 0;
    const PjlValueList* list = row->values;

    INT32* scratch = (INT32*)UtilAllocZero((DWORD)list->count * sizeof(INT32));
    if (!scratch) return -1;
    INT32 n = 0;
    INT32 locked = FindLockedValue(ctx, itemId, list);
    if (locked >= 0) {
        scratch[n++] = (INT32)(UINT32)list->rows[locked].value;
    } else {
        for (INT32 k = 0; k < list->count; k++) {
            const PjlValueRow* v = &list->rows[k];
            if (!RuleIsFeatureValueSelectable(ctx, row, v)) continue;
            if (excludeOff && (v->flags & PJL_VALUE_OFF)) continue;
            scratch[n++] = (INT32)(UINT32)v->value;
        }
    }

    INT32 result = 0;
    if (n > 0) {
        *count = n;
        if (values && capacity >= n) CopyMemory(values, scratch, (SIZE_T)n * sizeof(INT32));
        else result = 1;
    }
    UtilFreeGlobal(scratch);
    return result;
}

INT32 RuleListSelectableValues(DriverContext* ctx, UINT16 itemId, INT32 capacity, INT32* values, INT32* count)
{
    return RuleCollectSelectableValues(ctx, itemId, capacity, values, count, FALSE);
}

BOOL RuleItemHasJobVariable(UINT16 itemId)
{
    const PjlCommandTable* table = TblGetFeatureValueTable();
    for (UINT32 i = 0; table && i < table->count; i++)
        if (table->rows[i].itemId == itemId) return TRUE;
    return FALSE;
}

INT32 RuleValueIsSelectableByTable(DriverContext* ctx, UINT16 itemId)
{
    INT32 n = 0;
    return RuleCollectSelectableValues(ctx, itemId, 0, NULL, &n, TRUE) == 1 && n > 0;
}

// ---- the collate capability --------------------------------------------------------------------

BOOL ItemCanCollate(DriverContext* ctx)
{
    INT32 values[2] = {0, 0};
    INT32 n = 0;
    INT32 r = RuleListSelectableValues(ctx, ITEM_vdmSortType, 2, values, &n);
    if (r < 0 || n == 0) return FALSE;
    if (r == 1) return TRUE;  // more values than fit: certainly not only the single 0
    return !(n == 1 && values[0] == 0);
}

BOOL ItemCanCollateNow(DriverContext* ctx) { return ItemCanCollate(ctx); }
