// The feature modules' table: the ten feature modules whose copy every context keeps, and the
// module values and limits. The settings library reaches these through its module table
// (CtxModules(), settings/base/ctx_seams.h, filled by the session); the layers above and the user
// interface call them by name.
#pragma once
#include "settings/context/context.h"

#define FEATURE_MODULE_COUNT 10
enum {
    FM_PRESETS = 0,
    FM_STAMPS = 1,
    FM_QUALITY = 2,
    FM_CUSTOM_SIZE = 3,
    FM_COVERS = 4,
    FM_OPTIONS = 5,
    FM_FONTS = 6,
    FM_SUMMARY = 7,
    FM_LIMITS = 8,
    FM_PRINT_TYPE = 9,
};

// Source of the custom-size controls' limits (the custom-size module installs it; tests too).
typedef BOOL (*PgSizeControlLimitsFn)(DriverContext* ctx, const ControlRow* control, LONG* first, LONG* second);

// The record of events 14 and 66: a page and one of its controls (66: the page being refreshed
// and the control whose state a module may change; 14: the control of the hidden gesture).
typedef struct _PgControlEventData {
    PageRow* page;
    ControlRow* control;
} PgControlEventData;
// Flag the print-type module sets in a control row when the user changed the control.
#define PG_CONTROL_FLAG_CHANGED 0x2u

VPLX_BEGIN_DECLS
// The library's feature-module table (ten rows) and its count.
const FeatureModuleRow* TblGetFeatureModuleTable(INT32* count);
// Installs the callbacks of one module row (the module's own code does this when it is
// linked in; tests use it too). Returns FALSE for a row outside 0-9.
BOOL PgRegisterFeatureModule(int row, FeatureQueryFn query, FeatureDialogFn dialog, FeatureEventFn event);
// Puts every row's callbacks back as the library has them (none in the builds with a user
// interface or the exchange library; the graphics library's own callbacks in that build).
void PgResetFeatureModules(void);
#if VPLX_BUILD_GR
// The print-type module's event callback of the graphics library: events 30, 32, 54, 66 and 67
// as the print-type module answers them; 1 handled, 0 for every other event.
INT32 PgPrintTypeEventForPrinting(DriverContext* ctx, UINT event, void* data, void* priv);
#endif

// Computed values of the quality module (1292-1307) and the print-type module (1404-1419).
INT32 PgQualityComputedValue(DriverContext* ctx, UINT16 id);
INT32 PgPrintTypeComputedValue(DriverContext* ctx, UINT16 id);
// Limits of a custom-size edit control in 1/1200 inch; FALSE when the control is none of them.
// The first result is the maximum, the second the minimum.
BOOL PgSizeControlLimits(DriverContext* ctx, const ControlRow* control, LONG* first, LONG* second);
// Installs the source behind PgSizeControlLimits (NULL: no control has limits of its own) and
// returns the previous one.
PgSizeControlLimitsFn PgSetSizeControlLimitsSource(PgSizeControlLimitsFn source);  // Test seam.
VPLX_END_DECLS
