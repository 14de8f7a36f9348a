// The installed options' half with windows: the device sheet's options page (1011), with the
// owner-drawn check list of installable options driven by the option rule table and the tray
// list whose rows show each tray's paper, orientation and media from the per-tray settings.
#pragma once
#include "modules/mod_common.h"
#include "settings/context.h"

VPLX_BEGIN_DECLS
// Page 1011 only; non-zero when handled. A WM_COMMAND or WM_NOTIFY counts only when the low
// word of wParam is the control's id.
INT32 PgOptionDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                     LPARAM lParam, void* priv);
// Switches the check list's selected option (the click or the space key): on when it is not
// installed, off when it is, unless the list is greyed or the option's grey pair holds; then
// the list's value is reset, its command runs, the sheet is told and the page refreshed.
void PgOptionToggleSelected(DriverContext* ctx, PageRow* page, ControlRow* list);
// Fills the tray list (when empty) from its description node: one row per enabled tray, the
// present bit of every tray's slot kept in step, the first enabled tray selected and the tray
// controls filled from its slot. 1.
INT32 PgOptionInitTrayList(DriverContext* ctx, PageRow* page, ControlRow* list);
// The (page, control id) pairs this module drives; *count (when given) receives their number.
const ModControlRef* PgOptionDrivenControls(INT32* count);
VPLX_END_DECLS
