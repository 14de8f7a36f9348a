// The custom-size module's queries and events, the inch copy and the unit change.
#include "size_module.h"
#include "size_limits.h"
#include "description/desc_node_rules.h"
#include "settings/context/context_event_records.h"
#include "settings/items/items.h"
#include "settings/paper/paper_items.h"
#include "features/module_table.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/context/context_pages.h"
#include "settings/base/ui_sheet_state.h"
#include "settings/context/context_event_ids.h"
#include "settings/resources/res_display.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_query_ids.h"
#include "settings/context/context_control_ids.h"

enum {
    PAPER_CHANGE_INPUT_FREE = 3,
    PAPER_CHANGE_OUTPUT_FREE = 4,
};

// The input page's length and width edits in their order (millimetre, inch, third unit), and
// their spins in the same order.
static const UINT16 g_LengthEdits[3] = {CTL_FREE_SIZE_INPUT_LENGTH_MM, CTL_FREE_SIZE_INPUT_LENGTH_INCH,
                                        CTL_FREE_SIZE_INPUT_LENGTH_OTHER};
static const UINT16 g_WidthEdits[3] = {CTL_FREE_SIZE_INPUT_WIDTH_MM, CTL_FREE_SIZE_INPUT_WIDTH_INCH,
                                       CTL_FREE_SIZE_INPUT_WIDTH_OTHER};
static const UINT16 g_LengthSpins[3] = {CTL_FREE_SIZE_INPUT_LENGTH_MM_SPIN, CTL_FREE_SIZE_INPUT_LENGTH_INCH_SPIN,
                                        CTL_FREE_SIZE_INPUT_LENGTH_OTHER_SPIN};
static const UINT16 g_WidthSpins[3] = {CTL_FREE_SIZE_INPUT_WIDTH_MM_SPIN, CTL_FREE_SIZE_INPUT_WIDTH_INCH_SPIN,
                                       CTL_FREE_SIZE_INPUT_WIDTH_OTHER_SPIN};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }
static void Put(DriverContext* ctx, UINT16 id, LONG_PTR v) { ItemSetStoredValueById(ctx, id, v, NULL); }

static BOOL InList(UINT16 id, const UINT16* list, int n)
{
    for (int i = 0; i < n; i++)
        if (list[i] == id) return TRUE;
    return FALSE;
}

// 1 for a length control of the input page, 0 for a width control, -1 for any other.
static int InputSizeKind(const ControlRow* c, const UINT16* lengths, const UINT16* widths)
{
    if (!c) return -1;
    return InList(c->controlId, lengths, 3) ? 1 : InList(c->controlId, widths, 3) ? 0 : -1;
}

BOOL PgSizeIsInchMode(DriverContext* ctx)
{
    return Get(ctx, ITEM_dmPaperSize) == PAPER_CUSTOM_PAGE && Get(ctx, ITEM_vdmDspUnit) == 1 &&
           Get(ctx, ITEM_wdmInputFreeSizeType) == 1;
}

// The first of the three length (lengthFlag 1) or width edits of the page that the page table
// has and that is neither hidden nor disabled (state bits 0-1); NULL when none.
static ControlRow* PgSizeFirstActiveSizeControl(DriverContext* ctx, PageRow* page, BOOL lengthFlag)
{
    if (!page) return NULL;
    static const UINT16 kLength[3] = {CTL_FREE_SIZE_LENGTH_MM, CTL_FREE_SIZE_LENGTH_INCH, CTL_FREE_SIZE_LENGTH_OTHER};
    static const UINT16 kWidth[3] = {CTL_FREE_SIZE_WIDTH_MM, CTL_FREE_SIZE_WIDTH_INCH, CTL_FREE_SIZE_WIDTH_OTHER};
    const UINT16* ids = page->pageId == PAGE_FREE_SIZE         ? (lengthFlag ? kLength : kWidth)
                        : page->pageId == PAGE_FREE_SIZE_INPUT ? (lengthFlag ? g_LengthEdits : g_WidthEdits)
                                                               : NULL;
    for (int i = 0; ids && i < 3; i++) {
        ControlRow* c = CtxFindControlByItem(ctx, page, ids[i]);
        if (c && !(c->state & 3u)) return c;
    }
    return NULL;
}

static ControlRow* ActiveInputControl(DriverContext* ctx, BOOL lengthFlag)
{
    return PgSizeFirstActiveSizeControl(ctx, CtxFindPageById(ctx, PAGE_FREE_SIZE_INPUT), lengthFlag);
}

// TRUE when dots is the value the description gives the active length or width control of the
// input page (its node's default).
static BOOL PgSizeIsDescriptionValue(DriverContext* ctx, LONG dots, BOOL lengthFlag)
{
    ControlRow* c = ActiveInputControl(ctx, lengthFlag);
    DescNumericRange range;
    return c && DescGetNodeNumericRange(c->node, &range) && range.defaultValue == dots;
}

// The display value of dots kept within the control's display range where the dots lie within
// its node's range (a size the description itself allows is never pulled off its own value).
static LONG ClampedDisplay(DriverContext* ctx, ControlRow* c, LONG dots)
{
    LONG d = ItemGetInDisplayUnits(ctx, 0, dots), lo = 0, hi = 0;
    DescNumericRange range;
    if (!ItemGetControlLimits(ctx, c, &lo, &hi) || !DescGetNodeNumericRange(c->node, &range)) return d;
    if (dots <= range.maximum && d > hi) d = hi;
    if (dots >= range.minimum && d < lo) d = lo;
    return d;
}

void PgSizeSyncInchSize(DriverContext* ctx)
{
    ControlRow* length = ActiveInputControl(ctx, TRUE);
    ControlRow* width = ActiveInputControl(ctx, FALSE);
    if (!length || !width) return;
    LONG dL = ClampedDisplay(ctx, length, (LONG)Get(ctx, ITEM_vdmPaperFreeSizeLength));
    LONG dW = ClampedDisplay(ctx, width, (LONG)Get(ctx, ITEM_vdmPaperFreeSizeWidth));
    if (Get(ctx, ITEM_vdmPaperINCHLength) != dL) Put(ctx, ITEM_vdmPaperINCHLength, dL);
    if (Get(ctx, ITEM_vdmPaperINCHWidth) != dW) Put(ctx, ITEM_vdmPaperINCHWidth, dW);
}

static LONG Clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

// One dimension into inches: the description's own value through the dots, any other value
// directly from its 0.1 mm, within the active control's display range.
static LONG ToInches(DriverContext* ctx, UINT16 dotsItem, BOOL lengthFlag)
{
    LONG dots = (LONG)Get(ctx, dotsItem);
    if (PgSizeIsDescriptionValue(ctx, dots, lengthFlag)) return ItemGetInDisplayUnits(ctx, 0, dots);
    UINT32 tenthMm = ItemDotsToDisplayUnits(UNIT_TENTH_MM, dots > 0 ? (UINT32)dots : 0, UNIT_DOTS_PER_INCH);
    LONG inches = (LONG)UsetMetricToInchUnits(tenthMm);
    LONG lo, hi;
    ControlRow* c = ActiveInputControl(ctx, lengthFlag);
    if (c && ItemGetControlLimits(ctx, c, &lo, &hi)) inches = Clamp(inches, lo, hi);
    return inches;
}

// One dimension back into dots (the unit is millimetres now): the description's own value
// stays, any other comes from the inch copy through 0.1 mm, within the active control's range.
static LONG ToDots(DriverContext* ctx, UINT16 dotsItem, UINT16 inchItem, BOOL lengthFlag)
{
    LONG dots = (LONG)Get(ctx, dotsItem);
    if (PgSizeIsDescriptionValue(ctx, dots, lengthFlag)) return dots;
    LONG_PTR inches = Get(ctx, inchItem);
    LONG value = ItemSetFromDisplayUnits(ctx, 0, (LONG)UsetInchToMetricUnits(inches > 0 ? (UINT32)inches : 0));
    LONG lo, hi;
    ControlRow* c = ActiveInputControl(ctx, lengthFlag);
    if (c && ItemGetControlLimits(ctx, c, &lo, &hi))
        value = Clamp(value, ItemSetFromDisplayUnits(ctx, 0, lo), ItemSetFromDisplayUnits(ctx, 0, hi));
    return value;
}

BOOL PgSizeApplyUnitChange(DriverContext* ctx)
{
    LONG_PTR unit = Get(ctx, ITEM_vdmDspUnit);
    if (unit == Get(ctx, ITEM_wdmDspUnit)) return FALSE;
    Put(ctx, ITEM_wdmDspUnit, unit);
    if (Get(ctx, ITEM_dmPaperSize) != PAPER_CUSTOM_PAGE || Get(ctx, ITEM_wdmInputFreeSizeType) != 1) return TRUE;
    if (unit == 1) {
        Put(ctx, ITEM_vdmPaperINCHLength, ToInches(ctx, ITEM_vdmPaperFreeSizeLength, TRUE));
        Put(ctx, ITEM_vdmPaperINCHWidth, ToInches(ctx, ITEM_vdmPaperFreeSizeWidth, FALSE));
    } else if (unit == 0) {
        Put(ctx, ITEM_vdmPaperFreeSizeLength, ToDots(ctx, ITEM_vdmPaperFreeSizeLength, ITEM_vdmPaperINCHLength, TRUE));
        Put(ctx, ITEM_vdmPaperFreeSizeWidth, ToDots(ctx, ITEM_vdmPaperFreeSizeWidth, ITEM_vdmPaperINCHWidth, FALSE));
    }
    return TRUE;
}

// ---- queries ---------------------------------------------------------------------------------------------

// Binds every control of the list, on whatever page it is, to the item.
static void Bind(DriverContext* ctx, const UINT16* controls, int n, UINT16 item)
{
    ItemDescriptor* d = ItemFindById(ctx, item);
    for (int i = 0; i < n; i++) {
        ControlRow* c = CtxFindControlByItem(ctx, NULL, controls[i]);
        if (c) c->item = d;
    }
}

static void BindInputControls(DriverContext* ctx, BOOL paper)
{
    static const UINT16 lengths[] = {CTL_FREE_SIZE_INPUT_LENGTH_MM,        CTL_FREE_SIZE_INPUT_LENGTH_INCH,
                                     CTL_FREE_SIZE_INPUT_LENGTH_OTHER,     CTL_FREE_SIZE_INPUT_LENGTH_MM_SPIN,
                                     CTL_FREE_SIZE_INPUT_LENGTH_INCH_SPIN, CTL_FREE_SIZE_INPUT_LENGTH_OTHER_SPIN};
    static const UINT16 widths[] = {CTL_FREE_SIZE_INPUT_WIDTH_MM,        CTL_FREE_SIZE_INPUT_WIDTH_INCH,
                                    CTL_FREE_SIZE_INPUT_WIDTH_OTHER,     CTL_FREE_SIZE_INPUT_WIDTH_MM_SPIN,
                                    CTL_FREE_SIZE_INPUT_WIDTH_INCH_SPIN, CTL_FREE_SIZE_INPUT_WIDTH_OTHER_SPIN};
    static const UINT16 tray[] = {CTL_FREE_SIZE_INPUT_TRAY};
    static const UINT16 orientation[] = {CTL_FREE_SIZE_INPUT_PORTRAIT, CTL_FREE_SIZE_INPUT_LANDSCAPE};
    static const UINT16 orientation2[] = {CTL_FREE_SIZE_INPUT_ROLL_PORTRAIT, CTL_FREE_SIZE_INPUT_ROLL_LANDSCAPE};
    Bind(ctx, lengths, 6, paper ? ITEM_vdmPaperFreeSizeLength : ITEM_vdmPrintFreeSizeLength);
    Bind(ctx, widths, 6, paper ? ITEM_vdmPaperFreeSizeWidth : ITEM_vdmPrintFreeSizeWidth);
    Bind(ctx, tray, 1, paper ? ITEM_vdmPaperFreeSizeTray : ITEM_vdmPrintFreeSizeTray);
    Bind(ctx, orientation, 2, paper ? ITEM_vdmPaperFreeSizeOrient : ITEM_vdmPrintFreeSizeOrient);
    Bind(ctx, orientation2, 2, paper ? ITEM_wdmPaperFreeSizeOrient2 : ITEM_wdmPrintFreeSizeOrient2);
}

// Exchanges the pair when the length is below the width; TRUE when it did.
static BOOL LengthFirst(DriverContext* ctx, UINT16 length, UINT16 width)
{
    LONG_PTR l = Get(ctx, length), w = Get(ctx, width);
    if (l >= w) return FALSE;
    Put(ctx, length, w);
    Put(ctx, width, l);
    return TRUE;
}

static UINT16 CurrentSlot(DriverContext* ctx)
{
    INT32 slot = ctx->work ? ctx->work->sheet->freeSizeSlot : 0;
    INT32 count = UsetGetFreeSizeSlotCount(ctx);
    return (UINT16)(slot >= 0 && slot < count ? slot : 0);
}

INT32 PgSizeQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition)
{
    (void)priv;
    (void)rowPosition;
    if (!ctx) return 0;
    switch (code) {
    case QUERY_SIZE_BIND_PAPER:
    case QUERY_SIZE_BIND_PRINT: BindInputControls(ctx, code == QUERY_SIZE_BIND_PAPER); return 1;
    case QUERY_SIZE_LENGTH_FIRST:
        if (LengthFirst(ctx, ITEM_wdmFreeSizeLength, ITEM_wdmFreeSizeWidth))
            UsetCopyFreeSizeItemsToSlot(ctx, CurrentSlot(ctx));
        LengthFirst(ctx, ITEM_vdmPaperFreeSizeLength, ITEM_vdmPaperFreeSizeWidth);
        LengthFirst(ctx, ITEM_vdmPrintFreeSizeLength, ITEM_vdmPrintFreeSizeWidth);
        if (PgSizeIsInchMode(ctx)) LengthFirst(ctx, ITEM_vdmPaperINCHLength, ITEM_vdmPaperINCHWidth);
        return 1;
    case QUERY_SIZE_PAPER_TRAY: DmPaperDefaultTray(ctx, Get(ctx, ITEM_dmPaperSize), 1); return 1;
    case QUERY_SIZE_OUTPUT_TRAY: DmPaperDefaultTray(ctx, Get(ctx, ITEM_vdmOutPaperSize), 1); return 1;
    case QUERY_SIZE_STORE_SLOT: UsetCopyFreeSizeItemsToSlot(ctx, CurrentSlot(ctx)); return 1;
    default: return 0;
    }
}

// ---- events ----------------------------------------------------------------------------------------------

// The inch item of a length (1) or width (0) control, 0 for others.
static UINT16 InchItem(int kind) { return kind == 1 ? ITEM_vdmPaperINCHLength : kind == 0 ? ITEM_vdmPaperINCHWidth : 0; }

// The node's control on the page, or NULL.
static ControlRow* NodeControl(PageRow* page, FeatureNode* node)
{
    for (INT i = 0; page && node && page->controls && i < page->controlCount; i++)
        if (page->controls[i].node == node) return &page->controls[i];
    return NULL;
}

INT32 PgSizeEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    (void)priv;
    if (!ctx) return 0;
    BOOL inch = PgSizeIsInchMode(ctx);
    switch (event) {
    case EVENT_NUM_SHOW:
    case EVENT_NUM_COMPARE: {
        CtlValueEvent* e = (CtlValueEvent*)data;
        UINT16 item = e ? InchItem(InputSizeKind(e->control, g_LengthEdits, g_WidthEdits)) : 0;
        if (inch && item) e->value = Get(ctx, item);
        return 1;
    }
    case EVENT_NUM_TYPED: {
        CtlValueEvent* e = (CtlValueEvent*)data;
        UINT16 item = e ? InchItem(InputSizeKind(e->control, g_LengthEdits, g_WidthEdits)) : 0;
        if (inch && item) Put(ctx, item, (LONG_PTR)e->value);
        return 1;
    }
    case EVENT_NUM_STORE:
    case EVENT_NUMERIC_STEP: {
        CtlValueEvent* e = (CtlValueEvent*)data;
        UINT16 item = e ? InchItem(InputSizeKind(e->control, g_LengthEdits, g_WidthEdits)) : 0;
        if (inch && item) Put(ctx, item, ItemGetInDisplayUnits(ctx, 0, (LONG)e->value));
        return 1;
    }
    case EVENT_VALUE_RESTORED:
        if (inch) PgSizeSyncInchSize(ctx);
        return 1;
    case EVENT_SPIN_DISPLAY_POSITION: {
        CtlValueEvent* e = (CtlValueEvent*)data;
        UINT16 item = e ? InchItem(InputSizeKind(e->control, g_LengthSpins, g_WidthSpins)) : 0;
        if (inch && item) Put(ctx, item, (LONG_PTR)e->value);
        return 1;
    }
    case EVENT_CUSTOM_SIZE_IN: {
        DmDevmodeEventData* e = (DmDevmodeEventData*)data;
        if (inch && e && e->devmode) {
            Put(ctx, ITEM_vdmPaperINCHLength,
                UsetMetricToInchUnits(e->devmode->dmPaperLength > 0 ? (UINT32)e->devmode->dmPaperLength : 0));
            Put(ctx, ITEM_vdmPaperINCHWidth,
                UsetMetricToInchUnits(e->devmode->dmPaperWidth > 0 ? (UINT32)e->devmode->dmPaperWidth : 0));
        }
        return 1;
    }
    case EVENT_CUSTOM_SIZE_OUT: {
        DmDevmodeEventData* e = (DmDevmodeEventData*)data;
        if (inch && e && e->devmode) {
            // The devmode's fields are 16-bit: a size beyond them is held at their top.
            LONG_PTR l = Get(ctx, ITEM_vdmPaperINCHLength), w = Get(ctx, ITEM_vdmPaperINCHWidth);
            UINT32 ml = UsetInchToMetricUnits(l > 0 ? (UINT32)l : 0), mw = UsetInchToMetricUnits(w > 0 ? (UINT32)w : 0);
            e->devmode->dmPaperLength = (short)(ml > 32767 ? 32767 : ml);
            e->devmode->dmPaperWidth = (short)(mw > 32767 ? 32767 : mw);
            e->handled = 1;
        }
        return 1;
    }
    case EVENT_SPIN_RANGE: {
        CtlSpinRangeEvent* e = (CtlSpinRangeEvent*)data;
        LONG hi, lo;
        if (e && PgSizeControlLimits(ctx, e->control, &hi, &lo)) {
            e->maximum = hi;
            e->minimum = lo;
            e->answered = 1;
        }
        return 1;
    }
    case EVENT_NODE_ACTIONS_RAN: {
        // The list dialog's copy of every slot into its per-slot settings waits for the dialog's
        // result flag of the property sheets.
        DlgNodeActionsEvent* e = (DlgNodeActionsEvent*)data;
        ControlRow* c = e ? NodeControl(e->page, e->node) : NULL;
        if (c && c->controlId == CTL_PRESET_PAPER_SIZE) ItemUpdateAfterPaperChange(ctx, PAPER_CHANGE_INPUT_FREE);
        if (c && (c->controlId == CTL_PRESET_PRINT_SIZE || c->controlId == CTL_BASIC_PRINT_SIZE))
            ItemUpdateAfterPaperChange(ctx, PAPER_CHANGE_OUTPUT_FREE);
        return 1;
    }
    case EVENT_NUM_INCH_MATCH: {
        static const UINT16 exact[] = {CTL_FREE_SIZE_LENGTH_MM,          CTL_FREE_SIZE_WIDTH_MM,
                                       CTL_FREE_SIZE_LENGTH_INCH,        CTL_FREE_SIZE_WIDTH_INCH,
                                       CTL_FREE_SIZE_WIDTH_OTHER,        CTL_FREE_SIZE_LENGTH_OTHER,
                                       CTL_FREE_SIZE_INPUT_LENGTH_MM,    CTL_FREE_SIZE_INPUT_LENGTH_INCH,
                                       CTL_FREE_SIZE_INPUT_LENGTH_OTHER, CTL_FREE_SIZE_INPUT_WIDTH_MM,
                                       CTL_FREE_SIZE_INPUT_WIDTH_INCH,   CTL_FREE_SIZE_INPUT_WIDTH_OTHER};
        CtlValueEvent* e = (CtlValueEvent*)data;
        if (e && e->control && InList(e->control->controlId, exact, (int)(sizeof exact / sizeof exact[0]))) e->value = 1;
        return 1;
    }
    default: return 0;
    }
}
