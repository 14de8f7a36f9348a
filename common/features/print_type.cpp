// The print-type module's query and events in the builds without windows.
#include "print_type.h"
#include "quality_profiles.h"
#include "settings/items/items.h"
#include "features/module_table.h"
#include "settings/context/context_event_records.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "description/desc_parse.h"
#include "devcomm/bidi.h"
#include "settings/context/context_event_ids.h"
#include "settings/base/ui_sheet_state.h"
#include "storage/quality_list.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_query_ids.h"

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

// vdmSeparationSheetCycle := dmCopies when dmCopies is above 0.
static void PgPrintTypeSyncSheetCycle(DriverContext* ctx)
{
    LONG_PTR copies = Get(ctx, ITEM_dmCopies);
    if (copies > 0) ItemSetStoredValueById(ctx, ITEM_vdmSeparationSheetCycle, copies, NULL);
}

static const UINT16 g_MatchingSettings[4] = {
    ITEM_vdmColorMatchingMode,
    ITEM_wdmColorMatchingText,
    ITEM_wdmColorMatchingLine,
    ITEM_wdmColorMatchingImage,
};

// Writes back every remembered colour-matching value (event 34) and forgets them (event 35).
static void PgPrintTypeRestoreMatchingModes(DriverContext* ctx, void* page)
{
    const PgQualityRemembered* r = PgQualityGetRemembered(ctx);
    if (!r) return;
    for (int i = 0; i < 4; i++)
        if (r->mask & (1u << i)) ItemSetStoredValueById(ctx, g_MatchingSettings[i], r->values[i], NULL);
    CtxBroadcastEvent(ctx, EVENT_QUALITY_CHANGED, NULL);
    // The active user quality set keeps the restored modes.
    LONG_PTR set = ItemGetActiveUserMacroIndex(ctx);
    if (set >= 0) UsetSaveQualityIndex(ctx, (INT32)set);
    CtxBroadcastEvent(ctx, EVENT_CLEAR_MATCHING, page);
}

static void PgPrintTypeClearMatchingModes(DriverContext* ctx)
{
    if (ctx && ctx->work) ctx->work->sheet->rememberedMatchingMask = 0;
}

// Event 32: the description default, as a stored value when the setting maps its values and its
// node is of the PickOne family.
static void ProposeDefault(DriverContext* ctx, DmValueEventData* e)
{
    if (!e->row) return;
    UINT16 id = (UINT16)e->row->id;
    LONG_PTR v = DescGetFeatureDefault(id, ctx);
    if (e->row->aux && e->row->aux->valueMap && (DescGetFeatureTypeRaw(id, ctx) & 0xFF) == DESC_TYPE_PICKONE)
        v = ItemOptionToStoredValue(ctx, e->row, v);
    e->value = (UINT32)v;
}

// Controls of the edit page that a user-interface plug-in's copy guard or watermark replaces.
static BOOL IsCopyGuardControl(UINT16 id) { return id == 2928 || id == 2929 || id == 2974; }
static BOOL IsWatermarkControl(UINT16 id) { return (id >= 2088 && id <= 2092) || id == 2406 || id == 2407; }

static void HideDeviceControl(DriverContext* ctx, PgControlEventData* e)
{
    if (!e->page || !e->control || e->page->pageId != PAGE_EDIT) return;
    UINT16 id = e->control->controlId;
    BOOL hide = (IsCopyGuardControl(id) && Get(ctx, ITEM_vdmFunc2SelectUICtrlCopyGuard)) ||
                (IsWatermarkControl(id) && Get(ctx, ITEM_vdmFunc2SelectUICtrlWaterMark));
    if (hide) e->control->state = (e->control->state & ~3u) | 1u;
}

INT32 PgPrintTypeQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition)
{
    if (code != QUERY_SHEET_CYCLE) return 0;
    PgPrintTypeSyncSheetCycle(ctx);
    return 1;
}

INT32 PgPrintTypeEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    if (!ctx || !data) return 0;
    switch (event) {
    case EVENT_QUERY_NOW: {
        PgPrintTypeQueryEvent* e = (PgPrintTypeQueryEvent*)data;
        e->answer = BidiQueryDeviceInfo(ctx, (void*)(UINT_PTR)e->owner);
        return 1;
    }
    case EVENT_TRAY_DETAILS:
    case EVENT_PAPER_SIZE_CLASS: *(INT64*)data = 1; return 1;
    case EVENT_LIST_ALL_OPTIONS: *(void**)data = NULL; return 1;
    case EVENT_PROPOSE_VALUE: ProposeDefault(ctx, (DmValueEventData*)data); return 1;
    case EVENT_RESTORE_MATCHING: PgPrintTypeRestoreMatchingModes(ctx, data); return 1;
    case EVENT_CLEAR_MATCHING: PgPrintTypeClearMatchingModes(ctx); return 1;
    case EVENT_REFRESH_CONTROL: HideDeviceControl(ctx, (PgControlEventData*)data); return 1;
    case EVENT_CONTROL_CHANGED: {
        ControlRow* control = *(ControlRow**)data;
        if (control) control->flags |= PG_CONTROL_FLAG_CHANGED;
        return 1;
    }
    default: return 0;
    }
}
