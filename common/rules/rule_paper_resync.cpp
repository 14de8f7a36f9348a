// The paper-dependent settings brought back in line after a trial change of the settings: the
// resolution cap of the paper, the resolution items, the source and destination paper items,
// and the action lists of the description.
#include "rule_lookup.h"
#include "rule_sheet.h"
#include "rule_item_actions.h"
#include "settings/items/items.h"
#include "settings/paper/paper_items.h"
#include "rules/rule_resolution.h"

INT32 RuleResyncPaperAfterChange(DriverContext* ctx)
{
    if (!ctx || !ctx->values || !ctx->items) return 0;
    DEVMODEW* devmode = (DEVMODEW*)ctx->values;
    UINT16 cap = RuleLimitResolutionForPaper(ctx, 0);
    if (cap) ItemSetStoredValueById(ctx, ITEM_dmPrintQuality, cap, NULL);
    devmode->dmFields |= DM_PRINTQUALITY;
    ItemSyncResolutionFromQuality(devmode, ctx);
    ItemComputeSourcePaperItemsNoSwap(ItemGetStoredValueById(ctx, ITEM_dmPaperSize, NULL), ITEM_dmPaperSize, ctx, devmode);
    ItemComputeDestPaperItemsNoSwap(ItemGetStoredValueById(ctx, ITEM_vdmOutPaperSize, NULL), ITEM_vdmOutPaperSize, ctx,
                                    devmode);
    ItemRunAllActions(ctx);
    return 0;
}
