// The action lists of the description nodes behind the items: the node the settings code uses
// for each item (its own node, or the unslotted node of its id), its actions run by the rules.
#include "rule_item_actions.h"
#include "rule_lookup.h"
#include "settings/items/items.h"
#include "rules/rule_option_tests.h"
#include "settings/tables/item_ids.h"

INT32 ItemRunAllActions(DriverContext* ctx)
{
    if (!ctx || !ctx->items) return 0;
    INT32 rows = ctx->items->count;
    DescUnslottedNodes unslotted;
    DescCollectUnslottedNodes(ctx, &unslotted);
    const INT32 batch = 64;
    FeatureNode* nodes[batch];
    for (INT32 i = 0; i < rows; i += batch) {
        INT32 n = rows - i < batch ? rows - i : batch;
        DescGetNodesByItemRows(ctx, i, n, &unslotted, nodes);
        for (INT32 k = 0; k < n; k++)
            if (nodes[k]) RuleRunNodeActions(nodes[k], ctx);
    }
    return rows;
}

UINT16 ItemRunActions(DriverContext* ctx, UINT16 itemId)
{
    if (!ItemFindById(ctx, itemId)) return 0;
    FeatureNode* node = DescGetNodeForItem(itemId, ctx);
    return node ? RuleRunNodeActions(node, ctx) : 0;
}

// The installed options of the printer's installable units that job switches need: the duplex
// unit and the finisher. (A kept job without the hard disk is a print type the rules disable,
// which the validation repairs.)
static const UINT16 kInstallableUnits[] = {ITEM_vdmSourceOptionTypeDuplex, ITEM_vdmOutputOptionType14};

void RuleRunInstallableUnitActions(DriverContext* ctx)
{
    for (UINT16 id : kInstallableUnits) ItemRunActions(ctx, id);
}
