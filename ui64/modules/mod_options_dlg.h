// The installed options' half with windows: the device sheet's options page (1011), with the
// owner-drawn check list of installable options driven by the option rule table and the tray
// list whose rows show each tray's paper, orientation and media from the per-tray settings.
#pragma once
#include "modules/mod_common.h"
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Page 1011 only; non-zero when handled. A WM_COMMAND or WM_NOTIFY counts only when the low
// word of wParam is the control's id.
INT32 PgOptionDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                     void* priv);
// The (page, control id) pairs this module drives; *count (when given) receives their number.
const ModControlRef* PgOptionDrivenControls(INT32* count);
VPLX_END_DECLS
