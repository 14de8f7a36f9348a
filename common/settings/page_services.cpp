// The settings pages' side of the feature modules: the library's table of the ten modules that
// every context copies, the registration through which a module's code installs its callbacks,
// and the module values the settings library reads.
//
// Still to come with the settings-page modules: the callbacks of the ten modules (presets,
// stamps, quality and colour profiles, custom sizes, covers and chapters, installed options,
// font substitution, summary, administrator limits, print type), the colour-profile counters
// behind values 1292-1294, and the custom-size control limits of pages 1017 and 1041.
#include "page_services.h"
#include "items.h"
#include "ui_services.h"
#include "devmode_merge.h"
#include "pjl_services.h"
#include "rule_services.h"
#include "description/desc_parse.h"

// The rows in their fixed order; only the covers-and-chapters module keeps private data. The
// graphics library has no property sheets: every dialog callback there is ModDialogNone, and
// the print-type row answers the events that printing needs.
#if VPLX_BUILD_GR
#define PG_DIALOG ModDialogNone
#define PG_PRINT_TYPE_EVENT PgPrintTypeEventForPrinting
#else
#define PG_DIALOG NULL
#define PG_PRINT_TYPE_EVENT NULL
#endif
static const FeatureModuleRow g_FeatureModulesBuilt[FEATURE_MODULE_COUNT] = {
    {0, NULL, NULL, PG_DIALOG, NULL}, {0, NULL, NULL, PG_DIALOG, NULL}, {0, NULL, NULL, PG_DIALOG, NULL},
    {0, NULL, NULL, PG_DIALOG, NULL}, {8, NULL, NULL, PG_DIALOG, NULL}, {0, NULL, NULL, PG_DIALOG, NULL},
    {0, NULL, NULL, PG_DIALOG, NULL}, {0, NULL, NULL, PG_DIALOG, NULL}, {0, NULL, NULL, PG_DIALOG, NULL},
    {0, NULL, NULL, PG_DIALOG, PG_PRINT_TYPE_EVENT},
};
static FeatureModuleRow g_FeatureModules[FEATURE_MODULE_COUNT] = {
    {0, NULL, NULL, PG_DIALOG, NULL}, {0, NULL, NULL, PG_DIALOG, NULL}, {0, NULL, NULL, PG_DIALOG, NULL},
    {0, NULL, NULL, PG_DIALOG, NULL}, {8, NULL, NULL, PG_DIALOG, NULL}, {0, NULL, NULL, PG_DIALOG, NULL},
    {0, NULL, NULL, PG_DIALOG, NULL}, {0, NULL, NULL, PG_DIALOG, NULL}, {0, NULL, NULL, PG_DIALOG, NULL},
    {0, NULL, NULL, PG_DIALOG, PG_PRINT_TYPE_EVENT},
};

const FeatureModuleRow* PgGetFeatureModuleTable(INT32* count)
{
    if (count) *count = FEATURE_MODULE_COUNT;
    return g_FeatureModules;
}

BOOL PgRegisterFeatureModule(int row, FeatureQueryFn query, FeatureDialogFn dialog, FeatureEventFn event)
{
    if (row < 0 || row >= FEATURE_MODULE_COUNT) return FALSE;
    g_FeatureModules[row].query = query;
    g_FeatureModules[row].dialog = dialog;
    g_FeatureModules[row].event = event;
    return TRUE;
}

void PgResetFeatureModules(void)
{
    for (int i = 0; i < FEATURE_MODULE_COUNT; i++) g_FeatureModules[i] = g_FeatureModulesBuilt[i];
}

INT32 PgQualityComputedValue(DriverContext* ctx, UINT16 id)
{
    // 1292-1294 compare the user's colour-profile list, which the quality module keeps.
    return 0;
}

INT32 PgPrintTypeComputedValue(DriverContext* ctx, UINT16 id)
{
    if (id == ITEM_wdmJudgeHookUcf90)
        return ItemGetStoredValueById(ctx, ITEM_dmCopies, NULL) < ItemGetStoredValueById(ctx, ITEM_vdmSeparationSheetCycle, NULL) ? 1 : 0;
    return 0;
}

#if VPLX_BUILD_GR
enum {
    PG_ITEM_COPY_GUARD_UI = 541,   // vdmFunc2SelectUICtrlCopyGuard
    PG_ITEM_WATERMARK_UI = 542,    // vdmFunc2SelectUICtrlWaterMark
    PG_PAGE_CHAPTER_TRAYS = 1003,
};

// Controls of the chapter-tray page hidden while the copy-guard or the watermark controls of
// the device take their place.
static BOOL IsCopyGuardControl(UINT16 id) { return id == 2928 || id == 2929 || id == 2974; }
static BOOL IsWatermarkControl(UINT16 id) { return (id >= 2088 && id <= 2092) || id == 2406 || id == 2407; }

// Event 32: the value becomes the setting's feature default, as a stored value when the setting
// maps its values and its node is of the PickOne family.
static void ProposeDefault(DriverContext* ctx, DmValueEventData* e)
{
    if (!e->row) return;
    UINT16 id = (UINT16)e->row->id;
    LONG_PTR v = DescGetFeatureDefault(id, ctx);
    if (e->row->aux && e->row->aux->valueMap && DescGetFeatureTypeLow(id, ctx) == DESC_TYPE_PICKONE)
        v = ItemOptionToStoredValue(ctx, e->row, v);
    e->value = (UINT32)v;
}

static void HideDeviceControl(DriverContext* ctx, PgControlEventData* e)
{
    if (!e->page || !e->control || e->page->pageId != PG_PAGE_CHAPTER_TRAYS) return;
    UINT16 id = e->control->controlId;
    BOOL hide = (IsCopyGuardControl(id) && ItemGetStoredValueById(ctx, PG_ITEM_COPY_GUARD_UI, NULL)) ||
                (IsWatermarkControl(id) && ItemGetStoredValueById(ctx, PG_ITEM_WATERMARK_UI, NULL));
    if (hide) e->control->state = (e->control->state & ~3u) | 1u;
}

INT32 PgPrintTypeEventForPrinting(DriverContext* ctx, UINT event, void* data, void* priv)
{
    // Events 34 and 35 belong to the module's own page-record handling, which is not part of
    // this build yet: they stay unanswered, like every event not listed here.
    if (!data) return 0;
    switch (event) {
    case PG_EVENT_LIST_ALL_OPTIONS:
        *(void**)data = NULL;
        return 1;
    case PG_EVENT_PROPOSE_VALUE:
        if (!ctx) return 0;
        ProposeDefault(ctx, (DmValueEventData*)data);
        return 1;
    case PG_EVENT_PAPER_SIZE_CLASS:
        *(INT64*)data = 1;
        return 1;
    case PG_EVENT_CONTROL_STATE:
        if (!ctx) return 0;
        HideDeviceControl(ctx, (PgControlEventData*)data);
        return 1;
    case PG_EVENT_CONTROL_CHANGED: {
        ControlRow* control = *(ControlRow**)data;
        if (control) control->flags |= PG_CONTROL_FLAG_CHANGED;
        return 1;
    }
    default:
        return 0;
    }
}
#endif

static PgSizeControlLimitsFn g_SizeControlLimits;

PgSizeControlLimitsFn PgSetSizeControlLimitsSource(PgSizeControlLimitsFn source)
{
    PgSizeControlLimitsFn old = g_SizeControlLimits;
    g_SizeControlLimits = source;
    return old;
}

BOOL PgSizeControlLimits(DriverContext* ctx, const ControlRow* control, LONG* first, LONG* second)
{
    // Only the custom-size pages' edit controls have limits of their own.
    PgSizeControlLimitsFn source = g_SizeControlLimits;
    return source && control ? source(ctx, control, first, second) : FALSE;
}
