// The print-quality module's dialog half: the print-quality page with its user quality sets
// (check box, owner-drawn list, save button), the user quality and colour-matching dialogs, the
// colour-profile list of the colour-matching dialog with its add and modify dialogs and their
// browse hook, and the window parts of the module's queries (warnings, selections, refreshes).
#pragma once
#include "modules/mod_common.h"
#include "pages/dlg_state.h"

#define PG_QUALITY_PATH_CHARS 1025  // a typed or joined profile path, the terminator not counted

VPLX_BEGIN_DECLS
// The module's dialog callback; non-zero when it handled the message.
INT32 PgQualityDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                      void* priv);
// The property sheet's query callback: the window parts of the profile add (a full list is
// warned about), delete (no profile selected when the deleted one was the last) and the
// set-apply query (the list selection), each followed by the page refresh; then every code
// PgQualityQuerySheet answers.
INT32 PgQualityQueryPages(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition);
// Hook of the profile browse dialog (the classic open-file dialog). WM_INITDIALOG's lParam is
// the dialog's OPENFILENAMEW, whose lCustData is the driver context. On OK the typed name,
// joined to the folder shown unless it carries a drive (the whole path within
// PG_QUALITY_PATH_CHARS characters), must be a usable colour profile, else message 10077 keeps
// the dialog open.
UINT_PTR CALLBACK PgQualityProfileFileHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The path the browse dialog's OK would take: the typed name, or the folder list's path (its
// entry 0, then entries 1 to the selection each followed by a backslash; entry 0 alone for a
// name that begins with a backslash) and the name. FALSE when it does not fit in capacity
// characters or the name is empty.
BOOL PgQualityJoinBrowsePath(HWND dialog, LPCWSTR name, LPWSTR out, INT32 capacity);
// The (page, control id) pairs this module drives; *count (when given) receives their number.
const ModControlRef* PgQualityDrivenControls(INT32* count);
VPLX_END_DECLS
