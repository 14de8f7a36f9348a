// The covers-and-chapters module's half with windows: the inserted-sheet pages (front cover,
// slip sheet, back cover, reverse cover), the combined cover page with its chapter summary and
// the chapter dialog, where Add, Delete and Delete all change the live chapter table and Cancel
// brings it back with the settings history.
//
// The library's module row gets three callbacks from here: the query callback answers the
// chapter dialog's buttons (codes 300-302) before the window-less codes, the event callback
// answers the Delete button's grey state, the closing of the chapter dialog and the history
// snapshot before the window-less events, and the dialog callback handles the pages' controls.
#pragma once
#include "modules/mod_common.h"
#include "settings/context/context.h"
#include <windows.h>

VPLX_BEGIN_DECLS
// Codes 300 (add the chapter dialog's page text), 301 (delete the selected entry after a
// question), 302 (delete every entry after a question): 1. Any other code: PgCoverQuery's answer.
INT32 PgCoverQuerySheet(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
// Event 3 for the Delete button (2802): greyed while the chapter list has no selected entry; 1.
// Event 25 of the chapter dialog: OK recounts the used trays, Cancel restores the entry count
// kept when the dialog opened or by the last delete; 0. Events 26 and 27: the chapter table's
// snapshot taken with the settings history and put back when the history restores; 0. Event 2
// also frees the snapshot. Every other event: PgCoverEvent's answer.
INT32 PgCoverEventSheet(DriverContext* ctx, UINT event, void* data, void* priv);
// The pages 1030, 1031, 1043 and 4014 (the default-tray choices) and 1042 and 1044 (the chapter
// lists, the page text, the chapter switch and the chapter tray choice); non-zero when handled.
// A WM_COMMAND counts only when its low word is the control's own id.
INT32 PgCoverDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                    void* priv);
// The (page, control id) pairs this module drives; *count (when given) receives their number.
const ModControlRef* PgCoverDrivenControls(INT32* count);
VPLX_END_DECLS
