// Custom paper size without windows: the size limits of a tray and orientation and of the size
// controls of the two custom-size pages.
#pragma once
#include "settings/context/context.h"
#include "settings/base/static_tables.h"
#include "settings/items/item_tables.h"

VPLX_BEGIN_DECLS
// Limits in dots (1/1200 inch) of the length (lengthFlag 1) or width of a custom size on a tray
// and orientation, under the display unit: the maximum lowered to a whole display step, so
// that the range shown never exceeds the table. FALSE when the table has no row for them.
// The size-limit table of the context's driver: the first driver table whose mask has the bit
// of the driver's 1-based position in the model's driver-name list; NULL for none (position 0,
// an unknown driver, or no table of that driver: the default table applies).
const CustomSizeLimitRow* PgSizeDriverLimitTable(DriverContext* ctx);
BOOL PgSizeFreeSizeLimits(DriverContext* ctx, LONG_PTR tray, LONG_PTR orientation, LONG* maximum, LONG* minimum,
                          BOOL lengthFlag);
// The limits of a size control (edit or spin) of page 1017 or 1041 given explicitly; FALSE for
// any other page or control. The tray and orientation are the page's.
BOOL PgSizePageControlLimits(DriverContext* ctx, const PageRow* page, const ControlRow* control, LONG* maximum,
                             LONG* minimum);
// The control's limits in display units: the page's size limits converted (both rounded up by
// the conversion), else its description node's range with the minimum rounded up and the
// maximum rounded down to whole display steps. FALSE when neither gives limits.
BOOL PgSizePageControlDisplayLimits(DriverContext* ctx, const PageRow* page, const ControlRow* control, LONG* minimum,
                                    LONG* maximum);
// The same on the context's current page: the source of the settings library's control limits.
BOOL PgSizeCurrentPageControlLimits(DriverContext* ctx, const ControlRow* control, LONG* maximum, LONG* minimum);
VPLX_END_DECLS
