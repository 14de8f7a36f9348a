// The dispatch of the page controls: every control of a page is bound to its control type's row
// (ctl_types.h); these functions subclass it with the type's window procedure and call the
// type's init, refresh, command, message and activate handlers. Every dispatch offers the
// message first to the page hook and the feature modules (CtxDispatchDialogMessage), which may
// take it. CtlCommonWndProc is the subclass procedure almost every type uses: typing and paste
// limits, the numeric filter, arrow-key steps, auto-repeat of step buttons, the hand cursor and
// tips over clickable pictures, picture clicks that select a setting, and custom painting.
#pragma once
#include "controls/ctl_types.h"

VPLX_BEGIN_DECLS
// Offers WM_INITDIALOG to the hooks (handled: 0), subclasses the control with its type's window
// procedure once (the old procedure kept in the row, the row in the window's user data) and
// runs the type's init handler; its result, or 0.
INT32 CtlInitControl(DriverContext* ctx, PageRow* page, ControlRow* control);
// Offers WM_PAINT with the control to the hooks; unless they take it, runs the type's refresh.
void CtlRefreshControl(DriverContext* ctx, PageRow* page, ControlRow* control);
// The type's command handler's result; 0 when the type has none.
INT32 CtlRunCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam);
// The type's message handler's result; 0 when none (WM_LBUTTONDOWN on type 84 always 0).
INT32 CtlRunMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);
// WM_COMMAND to the hooks, then CtlRunCommand when the low word of wParam is the control's id;
// 0 or 1. A handled command posts WM_PAINT to the page.
INT32 CtlDispatchCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam);
// 0 for WM_RBUTTONDOWN on control 2001 and for any message to a hidden control; else the hooks,
// then CtlRunMessage. A non-zero result posts WM_PAINT to the page, except for WM_DRAWITEM,
// WM_CTLCOLORLISTBOX and WM_CTLCOLORSCROLLBAR.
INT32 CtlDispatchMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam);
// Selects the entry of combo box controlId on the page whose item data is value and runs its
// command handler with CBN_SELCHANGE: that result; the entry count when no entry carries value;
// 0 when the page has no such control.
INT32 CtlSelectComboByData(DriverContext* ctx, PageRow* page, UINT16 controlId, LONG_PTR value);
// Activate handler of pictures and icons (types 2, 3): selects the next enabled option,
// wrapping; 1 when it selected one.
INT32 CtlActivateCycleOption(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                             LPARAM lParam);
// TRUE for '0'-'9', backspace and the display language's decimal separator; the whole
// character code is tested.
BOOL CtlIsNumericChar(DriverContext* ctx, UINT character);
// The common subclass window procedure.
LRESULT CALLBACK CtlCommonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The lookup of a control's type row that the dispatch uses (CtlFindType unless replaced);
// NULL puts CtlFindType back. Returns the previous lookup.
typedef const ControlTypeRow* (*CtlTypeLookupFn)(UINT16 controlType);
CtlTypeLookupFn CtlSetTypeLookup(CtlTypeLookupFn lookup);  // Test seam.
// The type row of a control type through the installed lookup.
const ControlTypeRow* CtlLookupType(UINT16 controlType);
VPLX_END_DECLS
