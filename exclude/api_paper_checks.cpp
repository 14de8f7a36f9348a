// The alert and paper-conflict checks of the status handlers (api_paper_checks.h).
#include "api_paper_checks.h"
#include "settings/items/items.h"
#include "settings/paper/paper_items.h"
#include "settings/devmode/devmode_fields.h"
#include "rules/rule_lookup.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/tables/item_ids.h"
#include "rules/rule_eval.h"
#include "settings/tables/message_table.h"

// The computed condition that answers whether the paper fits the resolution.
#define API_CONDITION_PAPER_RESOLUTION 863

INT32 ApiAlertIsMessage(DriverContext* ctx, UINT16 item, UINT16 stringId, LONG_PTR value, INT32 trial)
{
    if (!ctx) return 0;
    const FeatureNode* node = DescGetNodeForItem(item, ctx);
    if (!node) return 0;
    LONG_PTR old = 0;
    if (trial) {
        old = ItemGetStoredValueById(ctx, item, NULL);
        if (!ItemSetStoredValueById(ctx, item, value, NULL)) return 0;
    }
    UINT16 message = RuleGetActiveAlertValue(node, ctx);
    const MessageRow* row = message ? CtxFindMessageById(ctx, message) : NULL;
    INT32 raised = row && row->stringId == stringId ? 1 : 0;
    if (trial) ItemSetStoredValueById(ctx, item, old, NULL);
    return raised;
}

INT32 ApiPaperFitsResolutionRule(DriverContext* ctx)
{
    DEVMODEW* dm = ctx ? CtxGetDevmode(ctx) : NULL;
    if (!dm) return 0;
    ItemSyncResolutionFromDstResolution(dm, ctx);
    if ((dm->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH))
        ItemSetSourcePaperFromDevmodeSize(dm, ctx);
    else ItemComputeSourcePaperItemsNoSwap(ItemGetStoredValueById(ctx, ITEM_dmPaperSize, NULL), ITEM_dmPaperSize, ctx, dm);
    ItemComputeDestPaperItemsNoSwap(ItemGetStoredValueById(ctx, ITEM_vdmOutPaperSize, NULL), ITEM_vdmOutPaperSize, ctx, dm);
    return (INT32)RuleGetFinishingConditionValue(ctx, API_CONDITION_PAPER_RESOLUTION);
}
