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

// The rows in their fixed order; only the covers-and-chapters module keeps private data.
static FeatureModuleRow g_FeatureModules[FEATURE_MODULE_COUNT] = {
    {0, NULL, NULL, NULL, NULL}, {0, NULL, NULL, NULL, NULL}, {0, NULL, NULL, NULL, NULL},
    {0, NULL, NULL, NULL, NULL}, {8, NULL, NULL, NULL, NULL}, {0, NULL, NULL, NULL, NULL},
    {0, NULL, NULL, NULL, NULL}, {0, NULL, NULL, NULL, NULL}, {0, NULL, NULL, NULL, NULL},
    {0, NULL, NULL, NULL, NULL},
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
    for (int i = 0; i < FEATURE_MODULE_COUNT; i++) PgRegisterFeatureModule(i, NULL, NULL, NULL);
}

INT32 PgQualityComputedValue(DriverContext* ctx, UINT16 id)
{
    // 1292-1294 compare the user's colour-profile list, which the quality module keeps.
    return 0;
}

INT32 PgPrintTypeComputedValue(DriverContext* ctx, UINT16 id)
{
    if (id == 1404)
        return ItemGetStoredValueById(ctx, ITEM_DM_COPIES, NULL) < ItemGetStoredValueById(ctx, 411, NULL) ? 1 : 0;
    return 0;
}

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
