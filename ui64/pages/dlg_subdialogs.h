// Sub-dialogs: the pages that are not on a sheet open modally from other pages (DlgOpenPage),
// each with one devmode snapshot that Cancel restores; the conflict state they share; and the
// context help of one control.
#pragma once
#include "pages/dlg_state.h"

VPLX_BEGIN_DECLS
// Opens page pageId as kind (4 a sub-dialog; file-dialog and sheet kinds as the page row says)
// owned by owner, on a devmode snapshot that an accepting close drops and any other close puts
// back (events 35 and 34 with the row of the page that was current). IDOK, IDCANCEL, IDYES,
// IDNO or IDCLOSE for a dialog box, the sheet's result for a sheet, for a file dialog 0 when
// cancelled, else DlgRunFileAction's result; 0 when the page id has no row; -1 without the
// string resource library, or when the history could not hold one more snapshot (the pages'
// baseline for Cancel counts).
INT_PTR DlgOpenPage(DriverContext* ctx, INT32 kind, UINT16 pageId, HWND owner);
// After a file-dialog page's dialog ended with a choice: the setting-file action its hook left
// for the chosen file (the first when several were chosen). Save: the settings into the file
// (with their bundle beside it) and the printer property file after a good save, the item
// write bits cleared; a failed save on the save page shows the system's reason; the save's
// result. Load: the file into the context and the choice controls set up again; delete: the
// file and the files listed for it; no action: nothing. 1 unless a save's result says
// otherwise; 0 without a record or row. The pending action is cleared.
INT_PTR DlgRunFileAction(DriverContext* ctx, const PageRow* row, HWND owner);
// Clears the conflict-dialog-open mark and the node being resolved when force is set, on
// WM_NOTIFY with PSN_APPLY or PSN_RESET, or on WM_COMMAND whose low word is 1, 2, 6, 7 or 8.
void DlgResetConflictState(DriverContext* ctx, UINT message, WPARAM wParam, const NMHDR* header, INT32 force);
// Help for one control of a page.
void DlgShowContextHelp(HWND page, HWND window, UINT message);
VPLX_END_DECLS
