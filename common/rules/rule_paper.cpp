// Paper sizes of the current settings in 0.1 mm: the document's paper, the paper that comes out
// of the printer, and the custom sizes, whose dimensions come from the custom-size slots and
// items instead of the description's paper options.
#include "rule_lookup.h"
#include "settings/items/items.h"
#include "settings/paper/paper_items.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/build_variant.h"
#include "settings/base/storage_state.h"
#include "rules/rule_paper.h"

static INT32 TenthMm(LONG_PTR value)
{
    return (INT32)ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)value, UNIT_DOTS_PER_INCH);
}

// The size of the slot's custom-size row.
static void SlotSize(DriverContext* ctx, UINT16 slot, INT32* width, INT32* length)
{
    const FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx, slot);
    *width = s ? TenthMm(s->width) : 0;
    *length = s ? TenthMm(s->length) : 0;
}

// The size of the slot's free-size section, read through items 915-919.
static void SectionSize(DriverContext* ctx, UINT16 slot, INT32* width, INT32* length)
{
    UsetLoadFreeSizeIndex(ctx, slot);
    *width = TenthMm(ItemGetStoredValueById(ctx, ITEM_wdmFreeSizeWidth, NULL));
    *length = TenthMm(ItemGetStoredValueById(ctx, ITEM_wdmFreeSizeLength, NULL));
}

INT32 RuleGetCustomPaperSize(DriverContext* ctx, DescPaperSize* size, LONG_PTR paperId, INT32 mode)
{
    UINT16 paper = (UINT16)paperId;
    UINT16 slot = UsetPaperIdToSlot(paper, ctx);
    INT32 width = 0, length = 0;
    if (mode == 1) {
        BOOL swap = TRUE;
        LONG_PTR fields = ItemGetStoredValueById(ctx, ITEM_dmFields, NULL);
        if ((fields & DM_PAPERSIZE) && ItemGetStoredValueById(ctx, ITEM_dmPaperSize, NULL) != PAPER_CUSTOM_PAGE) {
            UsetLoadBuiltinCustomSize(ctx, paper, slot);
            SectionSize(ctx, slot, &width, &length);
        } else if (ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectFreeShortOver, NULL) == 1) {
            UsetLoadBuiltinCustomSize(ctx, paper, slot);
            SlotSize(ctx, slot, &width, &length);
        } else {
            // The devmode's own user size, already in 0.1 mm.
            width = (INT32)ItemGetStoredValueById(ctx, ITEM_dmPaperWidth, NULL);
            length = (INT32)ItemGetStoredValueById(ctx, ITEM_dmPaperLength, NULL);
            swap = BuildSwapsDevmodePaperSize();
        }
        if (swap && ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL) == DMORIENT_LANDSCAPE) {
            INT32 t = width;
            width = length;
            length = t;
        }
    } else if (paper == PAPER_CUSTOM_PRINT) {
        UsetLoadBuiltinCustomSize(ctx, paper, slot);
        SlotSize(ctx, slot, &width, &length);
    } else {
        SectionSize(ctx, slot, &width, &length);
    }
    if (size) {
        size->width = width;
        size->length = length;
    }
    return 1;
}

INT32 DescGetInputPaperSize(DriverContext* ctx, DescPaperSize* size)
{
    FeatureNode* paper = DescFindFeatureNode(ITEM_dmPaperSize, ctx);
    if (!paper) return 0;
    LONG_PTR p = ItemReadStoredValue(ctx, ItemFindBySymbolCode(ctx, paper->key));
    if (ItemIsCustomPaperCode(p)) return RuleGetCustomPaperSize(ctx, size, p, 1);
    return DescGetPaperSize(ctx, size, 0);
}

INT32 DescGetOutputPaperSize(DriverContext* ctx, DescPaperSize* size)
{
    LONG_PTR q = ItemGetStoredValueById(ctx, ITEM_vdmOutPaperSize, NULL);
    if (ItemIsSameAsInputPaper(q)) return DescGetInputPaperSize(ctx, size);
    if (ItemIsCustomPaperCode(q)) return RuleGetCustomPaperSize(ctx, size, q, 0);
    // The output paper is looked up as the document paper for the time of the call. The value
    // goes straight into the block, so that the lookup leaves no change marks behind.
    ItemDescriptor* d = ItemFindById(ctx, ITEM_dmPaperSize);
    if (!d || !ctx->values) return 0;
    LONG_PTR kept = ItemReadStoredValue(ctx, d);
    ItemWriteBlockValue(ctx->values, d, q);
    INT32 found = DescGetInputPaperSize(ctx, size);
    ItemWriteBlockValue(ctx->values, d, kept);
    return found;
}
