// The feature-module table: the library's table of the ten modules that
// every context copies, the registration through which a module's code installs its callbacks,
// and the module values the settings library reads.
//
// The settings library reads the table, the module values and the limits through its module
// table (CtxModules(), settings/base/ctx_seams.h), which the session fills in.
#include "features/module_table.h"
#include "page_modules.h"
#include "settings/items/items.h"
#include "settings/context/context_pages.h"
#include "settings/items/item_pjl_table.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "description/desc_parse.h"
#include "settings/context/context_event_ids.h"
#include "settings/context/context.h"

// The rows in their fixed order; only the covers-and-chapters module keeps private data. The
// builds without property sheets (the exchange and graphics libraries) give every row the one
// dialog stub ModDialogNone; in the graphics library the print-type row answers the events that
// printing needs. The module callbacks are those without windows (page_modules.h).
#if VPLX_BUILD_UI
#define PG_DIALOG NULL
#else
#define PG_DIALOG ModDialogNone
#endif
#if VPLX_BUILD_GR
#define PG_PRINT_TYPE_EVENT PgPrintTypeEventForPrinting
#else
#define PG_PRINT_TYPE_EVENT PgPrintTypeEvent
#endif
// The custom-size queries bind and reshape the property sheet's input controls: the builds
// without it answer none of them, and the maintenance dialog whose buttons the presets module
// greys is the property sheet's. The graphics library answers the custom-size events itself.
#if VPLX_BUILD_UI
#define PG_SIZE_QUERY PgSizeQuery
#define PG_PRESET_EVENT PgPresetEvent
#define PG_QUALITY_QUERY PgQualityQuerySheet
#else
#define PG_QUALITY_QUERY PgQualityQuery
#define PG_SIZE_QUERY NULL
#define PG_PRESET_EVENT NULL
#endif
#if VPLX_BUILD_GR
#define PG_SIZE_EVENT NULL
#else
#define PG_SIZE_EVENT PgSizeEvent
#endif
#define PG_MODULE_ROWS                                                                                           \
    {                                                                                                            \
        {0, NULL, PgPresetQuery, PG_DIALOG, PG_PRESET_EVENT},            /* presets */                           \
            {0, NULL, PgStampQuery, PG_DIALOG, NULL},                    /* stamps */                            \
            {0, NULL, PG_QUALITY_QUERY, PG_DIALOG, PgQualityEvent},      /* print quality and colour profiles */ \
            {0, NULL, PG_SIZE_QUERY, PG_DIALOG, PG_SIZE_EVENT},          /* custom paper size */                 \
            {8, NULL, PgCoverQuery, PG_DIALOG, PgCoverEvent},            /* covers, slip sheets and chapters */  \
            {0, NULL, PgPresetQuery, PG_DIALOG, NULL},                   /* installed options */                 \
            {0, NULL, PgPresetQuery, PG_DIALOG, PgFontEvent},            /* font substitution */                 \
            {0, NULL, PgPresetQuery, PG_DIALOG, NULL},                   /* settings summary */                  \
            {0, NULL, PgLimitQuery, PG_DIALOG, PgLimitEvent},            /* administrator limits */              \
            {0, NULL, PgPrintTypeQuery, PG_DIALOG, PG_PRINT_TYPE_EVENT}, /* print type */                        \
    }
static const FeatureModuleRow g_FeatureModulesBuilt[FEATURE_MODULE_COUNT] = PG_MODULE_ROWS;
static FeatureModuleRow FeatureModuleTable[FEATURE_MODULE_COUNT] = PG_MODULE_ROWS;

const FeatureModuleRow* TblGetFeatureModuleTable(INT32* count)
{
    if (count) *count = FEATURE_MODULE_COUNT;
    return FeatureModuleTable;
}

BOOL PgRegisterFeatureModule(int row, FeatureQueryFn query, FeatureDialogFn dialog, FeatureEventFn event)
{
    if (row < 0 || row >= FEATURE_MODULE_COUNT) return FALSE;
    FeatureModuleTable[row].query = query;
    FeatureModuleTable[row].dialog = dialog;
    FeatureModuleTable[row].event = event;
    return TRUE;
}

void PgResetFeatureModules(void)
{
    for (int i = 0; i < FEATURE_MODULE_COUNT; i++) FeatureModuleTable[i] = g_FeatureModulesBuilt[i];
}

INT32 PgQualityComputedValue(DriverContext* ctx, UINT16 id)
{
    // The profile dialogs of the property sheets check the chosen file; without them every file
    // passes.
    return PgQualityComputed(ctx, id, VPLX_BUILD_UI ? TRUE : FALSE);
}

INT32 PgPrintTypeComputedValue(DriverContext* ctx, UINT16 id)
{
    if (id == ITEM_wdmJudgeHookUcf90)
        return ItemGetStoredValueById(ctx, ITEM_dmCopies, NULL) <
                       ItemGetStoredValueById(ctx, ITEM_vdmSeparationSheetCycle, NULL)
                   ? 1
                   : 0;
    return 0;
}

#if VPLX_BUILD_GR
INT32 PgPrintTypeEventForPrinting(DriverContext* ctx, UINT event, void* data, void* priv)
{
    // Printing answers the value, colour-matching memory, size-class and control events as the
    // print-type module does; the device query and the tray details belong to the property
    // sheets and the application interface.
    switch (event) {
    case EVENT_LIST_ALL_OPTIONS:
    case EVENT_PROPOSE_VALUE:
    case EVENT_RESTORE_MATCHING:
    case EVENT_CLEAR_MATCHING:
    case EVENT_PAPER_SIZE_CLASS:
    case EVENT_REFRESH_CONTROL:
    case EVENT_CONTROL_CHANGED: return PgPrintTypeEvent(ctx, event, data, priv);
    default: return 0;
    }
}
#endif

// The custom-size module's limits until a caller installs another source.
static PgSizeControlLimitsFn g_SizeControlLimits = PgSizeCurrentPageControlLimits;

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
