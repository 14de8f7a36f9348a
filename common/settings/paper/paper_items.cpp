// Paper geometry of the settings: the source and destination paper items in device dots (paper
// size, printable size and margins) computed from the description's printable areas or from
// the custom-size slots, the user size of a devmode, the custom paper's tray, the resolution
// items and what a change of the input or output paper brings along.
#include "paper_items.h"
#include "settings/base/ctx_seams.h"
#include "settings/items/items.h"
#include "settings/items/item_validate.h"
#include "settings/paper/paper_slots.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/build_variant.h"
#include "settings/context/context_event_records.h"
#include "settings/context/context_event_ids.h"
#include "settings/base/storage_state.h"

enum {
    AUTO_OUTPUT_FIRST = 1025,  // 1025-1028: the automatic output papers
    AUTO_OUTPUT_LAST = 1028,
    CUSTOM_SIZE_LIMIT = 154771,  // 1/1200 inch: larger custom papers are over-size
    SCALE_SAME = 100,
    SCALE_TYPE_FIT = 2,
};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }
static void Put(DriverContext* ctx, UINT16 id, LONG_PTR v) { ItemSetStoredValueById(ctx, id, v, NULL); }

// A length in 1/1200 inch at resolution r (0 when r is 0).
static UINT32 AtResolution(UINT32 length, UINT32 r) { return UnitRescale(length, UNIT_DOTS_PER_INCH, r); }

// A custom width or length kept within the model's limits for that dimension (compared in
// display units, the limit taken back to 1/1200 inch).
static INT32 ClampCustom(DriverContext* ctx, UINT16 limitItem, INT32 value)
{
    LONG minimum, maximum;
    if (!ItemGetCustomSizeLimits(ctx, limitItem, &minimum, &maximum)) return value;
    LONG shown = ItemGetInDisplayUnits(ctx, 0, value);
    if (shown < minimum) return ItemSetFromDisplayUnits(ctx, 0, minimum);
    if (shown > maximum) return ItemSetFromDisplayUnits(ctx, 0, maximum);
    return value;
}

// The printable area and size of a paper option (zeros when the description has none).
static BOOL PaperArea(DriverContext* ctx, const ItemDescriptor* row, LONG_PTR paper, RECT* area, DescPaperSize* size)
{
    memset(area, 0, sizeof *area);
    memset(size, 0, sizeof *size);
    LONG_PTR option = row ? ItemStoredToOptionValue(ctx, row, paper) : paper;
    return DescGetPrintableArea(ctx, area, size, (UINT32)option) != 0;
}

static BOOL IsLandscape(const DEVMODEW* devmode) { return devmode && devmode->dmOrientation == DMORIENT_LANDSCAPE; }

// ---- custom paper indexes ----------------------------------------------------------------------------

static INT32 FreeSizeIndexOf(DriverContext* ctx, UINT16 id)
{
    LONG_PTR p = Get(ctx, id);
    return UsetIsFreeSizePaper(p) ? (INT32)UsetPaperIdToSlot((UINT16)p, ctx) : -1;
}

INT32 ItemGetInputCustomPaperIndex(DriverContext* ctx) { return FreeSizeIndexOf(ctx, ITEM_dmPaperSize); }
INT32 ItemGetOutputCustomPaperIndex(DriverContext* ctx) { return FreeSizeIndexOf(ctx, ITEM_vdmOutPaperSize); }

// ---- resolution items ----------------------------------------------------------------------------------

LONG_PTR ItemGetPrintQuality(DriverContext* ctx) { return Get(ctx, ITEM_dmPrintQuality); }
LONG_PTR ItemGetDstResolutionW(DriverContext* ctx) { return Get(ctx, ITEM_vdmDstResolutionW); }
LONG_PTR ItemGetDstResolutionH(DriverContext* ctx) { return Get(ctx, ITEM_vdmDstResolutionH); }
BOOL ItemSetPrintQuality(DriverContext* ctx, LONG_PTR dpi)
{
    return ItemSetStoredValueById(ctx, ITEM_dmPrintQuality, dpi, NULL);
}
static BOOL ItemSetYResolution(DriverContext* ctx, LONG_PTR dpi)
{
    return ItemSetStoredValueById(ctx, ITEM_dmYResolution, dpi, NULL);
}
BOOL ItemSetDstResolutionW(DriverContext* ctx, LONG_PTR dpi)
{
    return ItemSetStoredValueById(ctx, ITEM_vdmDstResolutionW, dpi, NULL);
}
static BOOL ItemSetDstResolutionH(DriverContext* ctx, LONG_PTR dpi)
{
    return ItemSetStoredValueById(ctx, ITEM_vdmDstResolutionH, dpi, NULL);
}
INT32 ItemGetModelResolutionCap(DriverContext* ctx) { return 0; }

void ItemSyncResolutionFromQuality(DEVMODEW* devmode, DriverContext* ctx)
{
    LONG_PTR q = ItemGetPrintQuality(ctx);
    ItemSetYResolution(ctx, q);
    ItemSetDstResolutionW(ctx, q);
    ItemSetDstResolutionH(ctx, q);
}

void ItemSyncResolutionFromDstResolution(DEVMODEW* devmode, DriverContext* ctx)
{
    LONG_PTR r = ItemGetDstResolutionW(ctx);
    ItemSetDstResolutionH(ctx, r);
    ItemSetPrintQuality(ctx, r);
    ItemSetYResolution(ctx, r);
}

// ---- source paper -----------------------------------------------------------------------------------------

// The four size items of a paper (length, width, printable length, printable width) and the
// two offsets, from item `first` on.
static void PutGeometry(DriverContext* ctx, UINT16 first, LONG_PTR length, LONG_PTR width, LONG_PTR printLength,
                        LONG_PTR printWidth)
{
    Put(ctx, first, length);
    Put(ctx, (UINT16)(first + 1), width);
    Put(ctx, (UINT16)(first + 2), printLength);
    Put(ctx, (UINT16)(first + 3), printWidth);
}

void ItemSetSourcePaperFromDevmodeSize(DEVMODEW* devmode, DriverContext* ctx)
{
    if (!devmode) return;
    UINT32 r = (UINT32)ItemGetPrintQuality(ctx);
    RECT area;
    DescPaperSize size;
    PaperArea(ctx, ItemFindById(ctx, ITEM_dmPaperSize), PAPER_CUSTOM_PAGE, &area, &size);
    // A negative size of an outside devmode counts as none.
    UINT32 length = ItemDisplayUnitsToDots(UNIT_TENTH_MM, devmode->dmPaperLength > 0 ? devmode->dmPaperLength : 0, r);
    UINT32 width = ItemDisplayUnitsToDots(UNIT_TENTH_MM, devmode->dmPaperWidth > 0 ? devmode->dmPaperWidth : 0, r);
    PutGeometry(ctx, ITEM_vdmSrcPaperLengthDot, length, width, (LONG_PTR)length - 2 * area.top,
                (LONG_PTR)width - 2 * area.left);
    Put(ctx, ITEM_vdmSrcPaperLengthDot + 4, area.left);
    Put(ctx, ITEM_vdmSrcPaperLengthDot + 5, area.top);
}

// The custom paper p's slot into the source items (and its size into the devmode).
static void SourceFromCustomSlot(DriverContext* ctx, UINT16 p, DEVMODEW* devmode, BOOL swap, const RECT* area)
{
    UsetLoadFreeSizeList(ctx);
    UINT32 r = (UINT32)ItemGetDstResolutionW(ctx);
    UINT16 slot = UsetPaperIdToSlot(p, ctx);
    UsetLoadBuiltinCustomSize(ctx, p, slot);
    UsetCopySlotToSrcFreeSizeItems(ctx, slot);
    const FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx, slot);
    INT32 length = s ? s->length : 0, width = s ? s->width : 0;
    // Over-size is a property of the paper the user gave, before it is brought within the
    // model's limits (after that no size could exceed the limit).
    BOOL overSize = length > CUSTOM_SIZE_LIMIT || width > CUSTOM_SIZE_LIMIT;
    width = ClampCustom(ctx, ITEM_wdmFreeSizeWidth, width);
    length = ClampCustom(ctx, ITEM_wdmFreeSizeLength, length);
    // The devmode's own fields take the swapped size only where the build swaps them.
    INT32 devmodeLength = length, devmodeWidth = width;
    if (swap && IsLandscape(devmode)) {
        INT32 t = length;
        length = width;
        width = t;
    }
    Put(ctx, ITEM_vdmFuncSelectFreeShortOver, overSize);
    UINT32 lengthDots = AtResolution((UINT32)length, r), widthDots = AtResolution((UINT32)width, r);
    PutGeometry(ctx, ITEM_vdmSrcPaperLengthDot, lengthDots, widthDots, (LONG_PTR)lengthDots - 2 * area->top,
                (LONG_PTR)widthDots - 2 * area->left);
    Put(ctx, ITEM_vdmSrcPaperLengthDot + 4, area->left);
    Put(ctx, ITEM_vdmSrcPaperLengthDot + 5, area->top);
    if (!devmode) return;
    if (overSize) {
        devmode->dmPaperLength = 0;
        devmode->dmPaperWidth = 0;
        devmode->dmFields &= ~(DWORD)(DM_PAPERLENGTH | DM_PAPERWIDTH);
        return;
    }
    DmDevmodeEventData data = {devmode, 0};
    CtxBroadcastEvent(ctx, EVENT_CUSTOM_SIZE_OUT, &data);
    if (!data.handled) {
        if (BuildSwapsDevmodePaperSize()) {
            devmodeLength = length;
            devmodeWidth = width;
        }
        devmode->dmPaperLength = (short)ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)devmodeLength, UNIT_DOTS_PER_INCH);
        devmode->dmPaperWidth = (short)ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)devmodeWidth, UNIT_DOTS_PER_INCH);
    }
    devmode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
}

INT32 ItemComputeSourcePaperItems(LONG_PTR p, UINT16 paperItem, DriverContext* ctx, DEVMODEW* devmode, BOOL swap)
{
    RECT area;
    DescPaperSize size;
    BOOL found = PaperArea(ctx, ItemFindById(ctx, paperItem), p, &area, &size);
    Put(ctx, ITEM_vdmFuncSelectFreeShortOver, 0);
    if (ItemIsPaperInCustomTable(p, ctx)) {
        SourceFromCustomSlot(ctx, (UINT16)p, devmode, swap, &area);
    } else {
        BOOL valid = ItemIsPaperSizeValid(p, ctx);
        if (!valid || !found) return valid;
        PutGeometry(ctx, ITEM_vdmSrcPaperLengthDot, size.length, size.width, area.bottom - area.top, area.right - area.left);
        Put(ctx, ITEM_vdmSrcPaperLengthDot + 4, area.left);
        Put(ctx, ITEM_vdmSrcPaperLengthDot + 5, area.top);
        if (devmode) {
            DescPaperSize mm;
            if (DescGetPaperSize(ctx, &mm, 0)) {
                devmode->dmPaperLength = (short)mm.length;
                devmode->dmPaperWidth = (short)mm.width;
            }
            devmode->dmFields &= ~(DWORD)(DM_PAPERLENGTH | DM_PAPERWIDTH);
        }
    }
    if (!devmode) return 0;
    devmode->dmFields |= DM_PAPERSIZE;
    return (INT32)devmode->dmFields;
}

INT32 ItemComputeSourcePaperItemsSwap(LONG_PTR p, UINT16 paperItem, DriverContext* ctx, DEVMODEW* devmode)
{
    return ItemComputeSourcePaperItems(p, paperItem, ctx, devmode, TRUE);
}

INT32 ItemComputeSourcePaperItemsNoSwap(LONG_PTR p, UINT16 paperItem, DriverContext* ctx, DEVMODEW* devmode)
{
    return ItemComputeSourcePaperItems(p, paperItem, ctx, devmode, FALSE);
}

// ---- destination paper ---------------------------------------------------------------------------------------

static INT32 ItemComputeDestPaperItems(LONG_PTR q, UINT16 paperItem, DriverContext* ctx, DEVMODEW* devmode, BOOL swap)
{
    DescPaperSize out;
    if (CtxRules()->outputPaperSize(ctx, &out)) {
        Put(ctx, ITEM_vdmDstPaperLengthMM, out.length);
        Put(ctx, ITEM_vdmDstPaperWidthMM, out.width);
    }
    if (ItemIsSameAsInputPaper(q)) {
        q = Get(ctx, ITEM_dmPaperSize);
        if (ItemIsPaperInCustomTable(q, ctx)) {
            // The output is the custom input paper as it is.
            for (UINT16 i = 0; i < 6; i++)
                Put(ctx, (UINT16)(ITEM_vdmDstPaperLengthDot + i), Get(ctx, (UINT16)(ITEM_vdmSrcPaperLengthDot + i)));
            return 1;
        }
    }
    ItemDescriptor* row = ItemFindById(ctx, paperItem);
    if (!row || !ItemIsStoredValueListed(ctx, row, q)) row = ItemFindById(ctx, ITEM_dmPaperSize);
    RECT area;
    DescPaperSize size;
    BOOL found = PaperArea(ctx, row, q, &area, &size);
    if (ItemIsPaperInCustomTable(q, ctx)) {
        UsetLoadFreeSizeList(ctx);
        UINT16 slot = UsetPaperIdToSlot((UINT16)q, ctx);
        UsetLoadBuiltinCustomSize(ctx, (UINT16)q, slot);
        UsetCopySlotToFreeSizeItems(ctx, slot);
        UINT32 rw = (UINT32)ItemGetDstResolutionW(ctx), rh = (UINT32)ItemGetDstResolutionH(ctx);
        const FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx, slot);
        INT32 length = s ? s->length : 0, width = s ? s->width : 0;
        if (swap && IsLandscape(devmode)) {
            INT32 t = length;
            length = width;
            width = t;
        }
        UINT32 lengthDots = AtResolution((UINT32)length, rh), widthDots = AtResolution((UINT32)width, rw);
        PutGeometry(ctx, ITEM_vdmDstPaperLengthDot, lengthDots, widthDots, (LONG_PTR)lengthDots - 2 * area.top,
                    (LONG_PTR)widthDots - 2 * area.left);
    } else {
        if (!ItemIsPaperSizeValid(q, ctx) || !found) return 0;
        PutGeometry(ctx, ITEM_vdmDstPaperLengthDot, size.length, size.width, area.bottom - area.top, area.right - area.left);
    }
    Put(ctx, ITEM_vdmDstPaperLengthDot + 4, area.left);
    Put(ctx, ITEM_vdmDstPaperLengthDot + 5, area.top);
    return 1;
}

INT32 ItemComputeDestPaperItemsSwap(LONG_PTR q, UINT16 paperItem, DriverContext* ctx, DEVMODEW* devmode)
{
    return ItemComputeDestPaperItems(q, paperItem, ctx, devmode, TRUE);
}

INT32 ItemComputeDestPaperItemsNoSwap(LONG_PTR q, UINT16 paperItem, DriverContext* ctx, DEVMODEW* devmode)
{
    return ItemComputeDestPaperItems(q, paperItem, ctx, devmode, FALSE);
}

// ---- the custom paper's tray ----------------------------------------------------------------------------------

INT32 DmPaperDefaultTray(DriverContext* ctx, LONG_PTR p, INT32 mode)
{
    if (!ItemIsCustomPaperCode(p)) return 0;
    UINT16 slot = UsetPaperIdToSlot((UINT16)p, ctx);
    UsetLoadBuiltinCustomSize(ctx, (UINT16)p, slot);
    const FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx, slot);
    INT32 tray = s ? s->tray : 0;
    if (mode == 0) return tray;
    if (mode == 1) {
        Put(ctx, ITEM_dmDefaultSource, tray);
        return 1;
    }
    return 0;
}

// ---- paper changes ----------------------------------------------------------------------------------------------

// 100 x destination / source of one dimension (option values, signed 32-bit); -1 without a
// source size.
static INT32 ScaleRatio(DriverContext* ctx, UINT16 dst, UINT16 src)
{
    INT32 d = (INT32)ItemGetOptionValueById(ctx, dst, NULL), s = (INT32)ItemGetOptionValueById(ctx, src, NULL);
    if (s == 0) return -1;
    INT64 ratio = (INT64)d * 100 / s;
    return ratio > 0x7FFFFFFF ? 0x7FFFFFFF : ratio < -0x7FFFFFFF ? -0x7FFFFFFF : (INT32)ratio;
}

void ItemUpdateAfterPaperChange(DriverContext* ctx, UINT16 kind)
{
    if (!ctx || !ctx->values) return;
    DEVMODEW* devmode = (DEVMODEW*)ctx->values;
    switch (kind) {
    case 1: {
        ItemComputeSourcePaperItemsSwap(Get(ctx, ITEM_dmPaperSize), ITEM_dmPaperSize, ctx, devmode);
        LONG_PTR out = Get(ctx, ITEM_vdmOutPaperSize);
        BOOL automatic = out >= AUTO_OUTPUT_FIRST && out <= AUTO_OUTPUT_LAST;
        ItemComputeDestPaperItemsSwap(automatic ? ItemGetAutoOutputPaper(ctx) : out, ITEM_vdmOutPaperSize, ctx, devmode);
        BOOL scaleOn = Get(ctx, ITEM_vdmFuncSelectScale) == 1;
        LONG_PTR scaleType = Get(ctx, ITEM_vdmScaleType);
        if (automatic || (scaleOn && scaleType == SCALE_TYPE_FIT)) {
            // The scale that fits the source paper on the destination paper.
            INT32 w = ScaleRatio(ctx, ITEM_vdmDstPaperLengthDot + 1, ITEM_vdmSrcPaperLengthDot + 1);
            INT32 l = ScaleRatio(ctx, ITEM_vdmDstPaperLengthDot, ITEM_vdmSrcPaperLengthDot);
            INT32 scale = w < l ? w : l;
            ItemSetOptionValueById(ctx, ITEM_vdmScaleH, scale, NULL);
            ItemSetOptionValueById(ctx, ITEM_vdmScaleV, scale, NULL);
        } else if (ItemIsSameAsInputPaper(out) && !(Get(ctx, ITEM_vdmFuncSelectScale) && scaleType != SCALE_TYPE_FIT)) {
            Put(ctx, ITEM_vdmScaleH, SCALE_SAME);
            Put(ctx, ITEM_vdmScaleV, SCALE_SAME);
        }
        return;
    }
    case 3:
    case 4: {
        LONG_PTR p = Get(ctx, kind == 3 ? ITEM_dmPaperSize : ITEM_vdmOutPaperSize);
        if (p >= PAPER_FREE_SIZE_FIRST && p <= PAPER_FREE_SIZE_LAST)
            UsetLoadFreeSizeIndex(ctx, (UINT16)(p - PAPER_FREE_SIZE_FIRST));
        return;
    }
    default: return;
    }
}

// ---- the change follow-up of a rule action ----------------------------------------------------

void DlgPropagateValueChange(DriverContext* ctx, UINT16 changeKind)
{
    if (!ctx) return;
    switch (changeKind) {
    case 1:
    case 3:
    case 4: ItemUpdateAfterPaperChange(ctx, changeKind); break;
    case 2: CtxAddChangeFlags(ctx, 0x10000000); break;
    default: CtxQueryFeatureModules(ctx, changeKind); break;
    }
}
