// The values of a setting that can be chosen now, judged by the driver's PJL job-variable
// table (each value with a chain of conditions on other settings) and by the administrator's
// locks rather than by the description file's option rules; and the condition chains of that
// table.
#pragma once
#include "settings/context/context.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/items/item_pjl_table.h"

// When a feature's lock item is set, only the value held in the locked-value item can be
// chosen (a feature item of 0 stands for a lock that guards no listed feature).
typedef struct _LockOverrideRow {
    UINT16 featureItem;
    UINT16 lockItem;
    UINT16 lockedValueItem;
    UINT16 reserved;
} LockOverrideRow;
static_assert(sizeof(LockOverrideRow) == 8, "LockOverrideRow: 8-byte rows");

VPLX_BEGIN_DECLS
const LockOverrideRow* RuleGetLockOverrideTable(void);  // RuleGetLockOverrideCount rows.
INT32 RuleGetLockOverrideCount(void);

// 1 when a job variable of the table stands for the item (its values are the ones a job can
// choose); the staple and punch kinds, for one, have none.
BOOL RuleItemHasJobVariable(UINT16 itemId);
// 1 when at least one value of the item that is not an off value can be chosen now.
INT32 RuleValueIsSelectableByTable(DriverContext* ctx, UINT16 itemId);
// Lists the item's selectable values (without the off values when excludeOff is set) into
// `values`. *count is always set: 0 when there are none, else their number. Returns 0 when the
// values were copied or there are none; 1 when values exist but `values` is NULL or capacity is
// smaller than their number (nothing is copied); -1 when scratch memory cannot be had.
INT32 RuleCollectSelectableValues(DriverContext* ctx, UINT16 itemId, INT32 capacity, INT32* values, INT32* count,
                                  BOOL excludeOff);
// The table row of the item whose access mask shares a bit with `requiredBits`; a row with the
// printer-option bit and a condition chain only when that chain passes (mapped items). NULL
// when there is none.
const PjlCommandRow* RuleFindFeatureValueRow(DriverContext* ctx, UINT16 itemId, UINT64 requiredBits);
// 1 when the value row's condition passes and the N-up lock allows it; 0 for NULL arguments.
INT32 RuleIsFeatureValueSelectable(DriverContext* ctx, const PjlCommandRow* row, const PjlValueRow* valueRow);
// 1 when the chain passes (an absent chain passes): each entry compares the stored value of its
// item with its value; alternatives, must-hold entries and joined groups as CHAIN_* says.
INT32 RuleTestConditionList(DriverContext* ctx, const ConditionChainEntry* first);
// The same over the option-support items that the entries' installed-option items map onto;
// entries without a mapping are passed over as if they were not in the chain.
INT32 RuleTestMappedConditionList(DriverContext* ctx, const ConditionChainEntry* first);
// With the N-up kind locked, the N-up layouts offered: never off, every layout with all kinds
// allowed, else those whose N-up kind is the locked one. 1 for every other row or without lock.
INT32 RuleNupLockAllowsValue(DriverContext* ctx, const PjlCommandRow* row, const PjlValueRow* valueRow);
// Whether the copies can be collated now (ItemCanCollate): what the merge
// asks when it decides the public collation field.
BOOL ItemCanCollateNow(DriverContext* ctx);
// The selectable values of an item, off values included. Results as RuleCollectSelectableValues.
INT32 RuleListSelectableValues(DriverContext* ctx, UINT16 itemId, INT32 capacity, INT32* values, INT32* count);
// True when vdmSortType lists selectable values and they are not only the single value 0 (off).
BOOL ItemCanCollate(DriverContext* ctx);
VPLX_END_DECLS
