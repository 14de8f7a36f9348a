// The control types of the property pages: every control row names a type, and the type's row
// binds it to the handlers that show the control's setting and take the user's changes back
// (activate, init, refresh, command, message and window procedure). The dialog engine looks a
// type up with CtlFindType and calls whichever handlers the row has; a slot left empty means the
// type does nothing at that point, and a type without a row is never subclassed.
//
// The rows are fixed data in ctl_types.cpp, in table order; the handlers live with their
// control family (lists and combos, edits, buttons, scroll bars and sliders, tabs, trees and
// texts, pictures), each family in its own file with its own header.
#pragma once
#include "settings/context/context_pages.h"

// Number of rows in the control-type table.
#define CTL_TYPE_COUNT 34

// Activate: a click on a picture or icon that stands for this control; non-zero when it acted.
typedef INT32 (*CtlActivateFn)(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                               LPARAM lParam);
// Init: once per (re)initialisation, after the control is subclassed; the result goes back to
// the caller.
typedef INT32 (*CtlInitFn)(DriverContext* ctx, PageRow* page, ControlRow* control);
// Refresh: shows the current value (called for every control that is not re-initialised).
typedef void (*CtlRefreshFn)(DriverContext* ctx, PageRow* page, ControlRow* control);
// Command: WM_COMMAND whose command id is the control id; non-zero when handled.
typedef INT32 (*CtlCommandFn)(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam);
// Message: the messages routed to the control (drawing, colours, scrolling, notifications,
// focus, characters, clicks); non-zero when handled.
typedef INT32 (*CtlMessageFn)(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                              LPARAM lParam);

typedef struct _ControlTypeRow {
    UINT16 controlType;
    CtlActivateFn activate;
    CtlInitFn init;
    CtlRefreshFn refresh;
    CtlCommandFn command;
    CtlMessageFn message;
    WNDPROC windowProc;  // the subclass procedure
} ControlTypeRow;

VPLX_BEGIN_DECLS
// The row of a control type, or NULL when the type has none (a linear search of the rows).
const ControlTypeRow* CtlFindType(UINT16 controlType);
// The rows in table order; *count (when given) receives CTL_TYPE_COUNT.
const ControlTypeRow* CtlTypeRows(INT32* count);
VPLX_END_DECLS
