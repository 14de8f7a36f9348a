// The paper of a given size: the first paper option of the description whose size matches,
// given as the devmode's paper code, passing over papers the output paper item does not offer
// and the custom sizes.
#include "rule_lookup.h"
#include "settings/items/items.h"
#include "settings/items/item_validate.h"
#include "rules/rule_paper_find.h"

enum {
    PAPER_USER_SIZE = 256,
    FREE_SIZE_FIRST = 384,
    FREE_SIZE_LAST = 393,
};

INT32 DescFindPaperBySize(DriverContext* ctx, INT16 width, INT16 length, BOOL tolerant)
{
    ItemDescriptor* paper = ItemFindById(ctx, ITEM_dmPaperSize);
    for (const PaperOptionRecord* p = DescNextPaperOfSize(ctx, NULL, width, length, tolerant); p;
         p = DescNextPaperOfSize(ctx, p, width, length, tolerant)) {
        LONG_PTR g = ItemOptionToStoredValue(ctx, paper, (LONG_PTR)(UINT16)p->value);
        if (ItemCheckValueAllowed(ITEM_vdmOutPaperSize, g, ctx) != 1) continue;
        if (g == PAPER_USER_SIZE || (g >= FREE_SIZE_FIRST && g <= FREE_SIZE_LAST)) continue;
        return (INT32)g;
    }
    return 0;
}
