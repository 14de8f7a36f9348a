// TrueType font substitution without windows: the control state of the substitution table's
// default button.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Event 3 for control 2384: greyed while the settings edited are not the default settings, or
// on the TrueType options dialog (page 4004); 1 for that control, 0 for any other event.
INT32 PgFontEvent(DriverContext* ctx, UINT event, void* data, void* priv);
VPLX_END_DECLS
