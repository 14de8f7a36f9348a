// The closing buttons of a page (OK, Cancel, Yes, No, Close): the button's own rule, the
// accepted mark, the work some dialogs do before they close (the custom sizes, the installed
// options, the preset names, the picture and overlay files) and the end of the dialog.
#pragma once
#include "pages/dlg_state.h"

// What feature modules get with event 25 when a dialog closes with a button.
typedef struct _DlgButtonEvent {
    PageRow* page;
    ControlRow* control;  // the button's row, or NULL
    UINT64 buttonId;
} DlgButtonEvent;

VPLX_BEGIN_DECLS
// Closing command (IDOK, IDCANCEL, IDYES, IDNO, IDCLOSE) on page window window. Answers 0 when
// the dialog stays open (an alert is queued or rejected the change, a file is unusable, two
// presets share a name), else forgets the page's windows and ends a dialog with the command
// (TRUE), or answers 0 for a file-dialog page, whose dialog ends by itself.
INT_PTR DlgClosePage(DriverContext* ctx, PageRow* page, HWND window, UINT16 command);
VPLX_END_DECLS
