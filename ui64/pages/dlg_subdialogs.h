// Sub-dialogs: the pages that are not on a sheet open modally from other pages (DlgOpenPage),
// each with one devmode snapshot that Cancel restores; the conflict state they share; and the
// context help of one control.
#pragma once
#include "pages/dlg_state.h"

VPLX_BEGIN_DECLS
// Opens page pageId as kind (4 a sub-dialog; file-dialog and sheet kinds as the page row says)
// owned by owner: IDOK, IDCANCEL, IDYES, IDNO or IDCLOSE for a dialog box, the sheet's result for
// a sheet, the file dialog's result; 0 when the page id has no row; -1 without the string
// resource library, or when the dialogs are already nested as deep as the history holds.
INT_PTR DlgOpenPage(DriverContext* ctx, INT32 kind, UINT16 pageId, HWND owner);
// Clears the conflict-dialog-open mark and the node being resolved when force is set, on
// WM_NOTIFY with PSN_APPLY or PSN_RESET, or on WM_COMMAND whose low word is 1, 2, 6, 7 or 8.
void DlgResetConflictState(DriverContext* ctx, UINT message, WPARAM wParam, const NMHDR* header, INT32 force);
// Help for one control of a page.
void DlgShowContextHelp(HWND page, HWND window, UINT message);
VPLX_END_DECLS
