// The callbacks of the ten feature modules that the module table (module_table.cpp) names:
// their code lives in common/features/, one prefix per module, and links into every build of
// the library.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Covers, slip sheets and chapters (features/cover_module.cpp).
INT32 PgCoverQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
INT32 PgCoverEvent(DriverContext* ctx, UINT event, void* data, void* priv);
// Print quality and colour profiles (features/quality_profiles.cpp).
INT32 PgQualityQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
INT32 PgQualityEvent(DriverContext* ctx, UINT event, void* data, void* priv);
// The property sheet's: the adjustment controls' re-binding (100-110), then PgQualityQuery.
INT32 PgQualityQuerySheet(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
// Computed settings 1292-1307; checkFile FALSE lets every profile file pass.
INT32 PgQualityComputed(DriverContext* ctx, UINT16 id, BOOL checkFile);
// Custom paper size (features/size_limits.cpp): the size controls' limits on the current page.
BOOL PgSizeCurrentPageControlLimits(DriverContext* ctx, const ControlRow* control, LONG* maximum, LONG* minimum);
// Presets (features/preset_module.cpp): the query callback that answers no code (0 for every
// code; the installed-options, font-substitution and summary rows have it too), and the
// maintenance buttons' grey states (event 3).
INT32 PgPresetQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
INT32 PgPresetEvent(DriverContext* ctx, UINT event, void* data, void* priv);
// Stamps (features/stamp_module.cpp): query 327 stores the current watermark into its entry.
INT32 PgStampQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
// Custom paper size (features/size_module.cpp): queries 200-205 and the numeric-control events.
INT32 PgSizeQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
INT32 PgSizeEvent(DriverContext* ctx, UINT event, void* data, void* priv);
// Font substitution (features/font_substitution.cpp).
INT32 PgFontEvent(DriverContext* ctx, UINT event, void* data, void* priv);
// Administrator limits (features/limit_locks.cpp).
INT32 PgLimitQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
INT32 PgLimitEvent(DriverContext* ctx, UINT event, void* data, void* priv);
// Print type and user authentication (features/print_type.cpp).
INT32 PgPrintTypeQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
INT32 PgPrintTypeEvent(DriverContext* ctx, UINT event, void* data, void* priv);
VPLX_END_DECLS
