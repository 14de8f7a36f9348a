// The option lists of a driver context (caps_lists.h): one walk over the selectable options
// of an item's description node, and per list what is written for each option.
#include "caps_lists.h"
#include "settings/base/ctx_seams.h"
#include "settings/items/items.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/resources/res_strings.h"
#include "settings/paper/paper_slots.h"
#include "settings/base/static_tables.h"
#include <winddiui.h>
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "description/desc_parse.h"
#include "settings/context/context_event_ids.h"
#include "settings/base/storage_state.h"
#include "settings/base/template_context.h"

namespace {
enum { PAPER_CUSTOM_PAGE = 256 };

// What one list writes for an option; FALSE ends the walk with -1.
typedef struct _CapsWalk {
    DriverContext* ctx;
    UINT16 itemId;
    const FeatureNode* node;
    void* out;
    INT32 capacity;
    INT32 width;  // characters per name field
    BOOL (*put)(struct _CapsWalk* w, const void* option, UINT16 value, INT32 index);
    BOOL customLoaded;
} CapsWalk;

// The node type the item's list needs: papers and trays have their own kinds of PickOne. The
// type is read without its flags (Identity, TypeUnknown), as DescGetFeatureType gives it: a
// flagged list of papers is still a list of papers.
BOOL NodeFitsItem(const FeatureNode* node, UINT16 itemId)
{
    UINT16 kind = DESC_KIND(node->type);
    if (itemId == ITEM_dmPaperSize) return kind == DESC_TYPE_PICKPAGE;
    if (itemId == ITEM_dmDefaultSource) return kind == DESC_TYPE_PICKSLOT;
    return kind == DESC_TYPE_PICKONE;
}

INT32 Walk(CapsWalk* w, BOOL everyOption)
{
    if (!w->ctx) return -1;
    const FeatureNode* node = DescFindFeatureNode(w->itemId, w->ctx);
    if (!node || !node->itemId || !NodeFitsItem(node, w->itemId) || !DescNodeValue(node)) return -1;
    if (DescGetOptionCount(w->itemId, w->ctx) <= 0) return -1;
    w->node = node;
    INT32 n = 0;
    for (const void* e = DescNodeValue(node); e; e = ItemGetNodeValueRecord(node, e)) {
        UINT16 value = ItemGetNodeValue(node, e);
        if (!everyOption && CtxRules()->isOptionDisabled(node, value, w->ctx)) continue;
        if (!w->put(w, e, value, n)) return -1;
        n++;
    }
    return n > 0 ? n : -1;
}

BOOL Room(const CapsWalk* w, INT32 index) { return w->out && index < w->capacity; }

const ValueNameRow* ValidRow(const CapsWalk* w, UINT16 value)
{
    const ValueNameRow* row = CtxFindValueSymbol(w->itemId, value);
    return row && row->kind ? row : NULL;
}

BOOL PutCode(CapsWalk* w, const void* option, UINT16 value, INT32 index)
{
    const ValueNameRow* row = ValidRow(w, value);
    if (!row) return FALSE;
    if (Room(w, index)) ((UINT16*)w->out)[index] = (UINT16)row->storedValue;
    return TRUE;
}

// The custom-size slot a paper code takes, loading the user's list once per walk; NULL when
// the code has no slot.
FreeSizeSlot* CustomSlot(CapsWalk* w, INT64 code)
{
    if (!w->customLoaded) {
        UsetLoadFreeSizeList(w->ctx);
        w->customLoaded = TRUE;
    }
    UINT16 slot = UsetPaperIdToSlot((UINT16)code, w->ctx);
    if (slot == FREE_SIZE_SLOT_NONE) return NULL;
    UsetLoadBuiltinCustomSize(w->ctx, (UINT16)code, slot);
    return UsetGetFreeSizeSlot(w->ctx, slot);
}

BOOL PutName(CapsWalk* w, const void* option, UINT16 value, INT32 index)
{
    if (!Room(w, index)) return TRUE;
    LPWSTR field = (LPWSTR)w->out + (SIZE_T)index * (SIZE_T)w->width;
    ZeroMemory(field, (SIZE_T)w->width * sizeof(WCHAR));
    const ValueNameRow* row = ValidRow(w, value);
    if (w->itemId == ITEM_dmPaperSize && row && UsetIsFreeSizePaper((LONG_PTR)row->storedValue)) {
        const FreeSizeSlot* slot = CustomSlot(w, row->storedValue);
        if (slot) {
            for (INT32 i = 0; i < w->width - 1 && i < (INT32)(sizeof slot->name / sizeof slot->name[0]) && slot->name[i];
                 i++)
                field[i] = slot->name[i];
            return TRUE;
        }
    }
    ResLoadString(w->ctx, value, field, w->width, TRUE);
    return TRUE;
}

BOOL PutSize(CapsWalk* w, const void* option, UINT16 value, INT32 index)
{
    if (!Room(w, index)) return TRUE;
    INT32* pair = (INT32*)w->out + 2 * (SIZE_T)index;
    const PaperOptionRecord* paper = (const PaperOptionRecord*)option;
    pair[0] = paper->width;
    pair[1] = paper->length;
    const ValueNameRow* row = ValidRow(w, value);
    if (row && (UsetIsFreeSizePaper((LONG_PTR)row->storedValue) || row->storedValue == PAPER_CUSTOM_PAGE)) {
        const FreeSizeSlot* slot = CustomSlot(w, row->storedValue);
        if (slot) {
            pair[0] = (INT32)ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)(slot->width > 0 ? slot->width : 0),
                                                    UNIT_DOTS_PER_INCH);
            pair[1] = (INT32)ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)(slot->length > 0 ? slot->length : 0),
                                                    UNIT_DOTS_PER_INCH);
        }
    }
    return TRUE;
}

// Whether a feature module asks for every tray.
BOOL ModulesWantEveryTray(DriverContext* ctx)
{
    INT64 answer = 0;
    CtxBroadcastEvent(ctx, EVENT_LIST_ALL_TRAYS, &answer);
    return answer != 0;
}

CapsWalk MakeWalk(DriverContext* ctx, UINT16 itemId, void* out, INT32 capacity, INT32 width,
                  BOOL (*put)(CapsWalk*, const void*, UINT16, INT32))
{
    CapsWalk w = {};
    w.ctx = ctx;
    w.itemId = itemId;
    w.out = out;
    w.capacity = out && capacity > 0 ? capacity : 0;
    w.width = width;
    w.put = put;
    return w;
}
}

INT32 CapsListItemCodes(DriverContext* ctx, UINT16* codes, INT32 capacity, UINT16 itemId)
{
    CapsWalk w = MakeWalk(ctx, itemId, codes, capacity, 0, PutCode);
    return Walk(&w, FALSE);
}

INT32 CapsListItemNames(DriverContext* ctx, LPWSTR names, INT32 width, INT32 capacity, UINT16 itemId)
{
    if (names && width <= 0) return -1;
    CapsWalk w = MakeWalk(ctx, itemId, names, capacity, width, PutName);
    return Walk(&w, FALSE);
}

INT32 CapsListTrayCodes(DriverContext* ctx, UINT16* codes, INT32 capacity)
{
    if (!ctx) return -1;
    CapsWalk w = MakeWalk(ctx, ITEM_dmDefaultSource, codes, capacity, 0, PutCode);
    return Walk(&w, ModulesWantEveryTray(ctx));
}

INT32 CapsListTrayNames(DriverContext* ctx, LPWSTR names, INT32 width, INT32 capacity)
{
    if (!ctx || (names && width <= 0)) return -1;
    CapsWalk w = MakeWalk(ctx, ITEM_dmDefaultSource, names, capacity, width, PutName);
    return Walk(&w, ModulesWantEveryTray(ctx));
}

INT32 CapsPaperSizes(DriverContext* ctx, INT32* sizes, INT32 capacity)
{
    CapsWalk w = MakeWalk(ctx, ITEM_dmPaperSize, sizes, capacity, 0, PutSize);
    return Walk(&w, FALSE);
}

// ---- custom-size extents ----------------------------------------------------------------------

namespace {
// The model's smallest or largest custom size in 0.1 mm, kept within the custom-size limits.
void PaperExtent(DriverContext* ctx, BOOL smallest, LONG* w, LONG* l)
{
    *w = (LONG)ItemDotsToDisplayUnits(UNIT_TENTH_MM, MiGetNumber(ctx, smallest ? MI_CUSTOM_WIDTH_MIN : MI_CUSTOM_WIDTH_MAX),
                                      UNIT_DOTS_PER_INCH);
    *l = (LONG)ItemDotsToDisplayUnits(UNIT_TENTH_MM,
                                      MiGetNumber(ctx, smallest ? MI_CUSTOM_LENGTH_MIN : MI_CUSTOM_LENGTH_MAX),
                                      UNIT_DOTS_PER_INCH);
    DriverContext* t = TblGetTemplateContext();
    LONG lo, hi;
    if (ItemGetCustomSizeLimits(t, ITEM_wdmFreeSizeWidth, &lo, &hi)) *w = *w < lo ? lo : *w > hi ? hi : *w;
    if (ItemGetCustomSizeLimits(t, ITEM_wdmFreeSizeLength, &lo, &hi)) *l = *l < lo ? lo : *l > hi ? hi : *l;
}
}

LONG CapsGetPaperExtent(DriverContext* ctx, POINTS* out, INT32 index)
{
    if (index != DC_MINEXTENT && index != DC_MAXEXTENT) return -1;
    LONG w, l;
    PaperExtent(ctx, index == DC_MINEXTENT, &w, &l);
    if (out) {
        out->x = (SHORT)w;
        out->y = (SHORT)l;
    }
    return (LONG)(((UINT32)(UINT16)l << 16) | (UINT16)w);
}

INT32 CapsGetPaperExtentLong(DriverContext* ctx, INT32* out, INT32 index)
{
    if (index != DC_MINEXTENT && index != DC_MAXEXTENT) return -1;
    LONG w, l;
    PaperExtent(ctx, index == DC_MINEXTENT, &w, &l);
    if (out) {
        out[0] = (INT32)w;
        out[1] = (INT32)l;
    }
    return 1;
}
