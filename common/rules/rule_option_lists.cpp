// The option walk of an item's description node and the lists and tests built on it
// (rule_option_lists.h).
#include "rule_option_lists.h"
#include "rule_values.h"
#include "settings/items/items.h"
#include "rules/rule_lookup.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/tables/name_tables.h"

INT32 RuleWalkItemOptions(DriverContext* ctx, UINT16 item, INT32 flags, RuleOptionPut put, void* user)
{
    if (!ctx) return -1;
    const FeatureNode* node = DescGetNodeForItem(item, ctx);
    if (!node || DESC_KIND(node->type) != DESC_TYPE_PICKONE || !DescNodeValue(node)) return -1;
    INT32 n = 0;
    for (const void* e = DescNodeValue(node); e; e = ItemGetNodeValueRecord(node, e)) {
        UINT16 option = ItemGetNodeValue(node, e);
        const ValueNameRow* symbol = CtxFindValueSymbol(item, option);
        if (!symbol || !symbol->kind || !symbol->name || !symbol->name[0]) return -1;
        if ((flags & RULE_WALK_NOT_DISABLED) && RuleIsOptionDisabled(node, option, ctx)) continue;
        if ((flags & RULE_WALK_NOT_GREYED) && RuleIsOptionGreyed(node, option, ctx)) continue;
        if (put) put(user, n, option, symbol);
        n++;
    }
    return n > 0 ? n : -1;
}

static void PutStoredValue(void* user, INT32 index, UINT16, const ValueNameRow* symbol)
{
    UINT32* buffer = (UINT32*)user;
    if (buffer) buffer[index] = (UINT32)symbol->storedValue;
}

INT32 RuleListEnabledValues(DriverContext* ctx, UINT32* buffer, UINT16 item)
{
    return RuleWalkItemOptions(ctx, item, RULE_WALK_NOT_DISABLED, PutStoredValue, buffer);
}

INT32 RuleIsItemAvailable(DriverContext* ctx, UINT16 item)
{
    return DescGetNodeForItem(item, ctx) && DescGetFeatureType(item, ctx) != DESC_TYPE_UNKNOWN ? 1 : 0;
}

static void CountChoice(void* user, INT32, UINT16, const ValueNameRow* symbol)
{
    if (symbol->storedValue != 0) ++*(INT32*)user;
}

INT32 RuleValueIsSelectable(DriverContext* ctx, UINT16 item)
{
    if (!ctx) return 0;
    if (RuleItemHasJobVariable(item)) return RuleValueIsSelectableByTable(ctx, item);
    if (!RuleIsItemAvailable(ctx, item) || RuleIsOptionDisabled(DescGetNodeForItem(item, ctx), 0, ctx)) return 0;
    INT32 choices = 0;
    return RuleWalkItemOptions(ctx, item, RULE_WALK_NOT_DISABLED, CountChoice, &choices) > 0 && choices > 0 ? 1 : 0;
}
