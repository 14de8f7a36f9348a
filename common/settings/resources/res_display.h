// What the property pages show for a setting without its own control (res_display.cpp): the
// display text of an item's value, and the display-unit limits of a numeric control.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// The text a page shows for the value of the item with that symbol id, cut to fit size
// characters with its terminator; returns the length written (0 without a buffer).
INT32 ItemDisplayText(DriverContext* ctx, UINT16 symbolId, LPWSTR buf, INT32 size);
// The string resource that names an option code shown through another string than its own (the
// print and balance macro options among them); 0 when the code names itself (or for code 0).
UINT16 ItemOptionTextStringId(UINT32 option);
// The display-unit range of a numeric control: the custom-size module's limits, else its
// node's numeric range. FALSE (outputs untouched) when neither gives one.
BOOL ItemGetControlLimits(DriverContext* ctx, const ControlRow* control, LONG* minimum, LONG* maximum);
VPLX_END_DECLS
