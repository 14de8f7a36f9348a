// The host-window fix: driver dialogs shown inside two drawing applications that replace the
// procedures of dialog controls get the system procedures back for their controls.
//
// The dialog code calls it from WM_INITDIALOG of its pages, its sheet callback and its file
// dialogs. Outside those applications (no top-level window of their classes) nothing changes,
// so the driver's own subclassing stays in place.
#pragma once
#include <windows.h>

typedef struct _DriverContext DriverContext;

VPLX_BEGIN_DECLS
// When a window of the class "CorelDRAW 8.0" or "CorelDRAW 9.0" exists, sets the window
// procedure of every direct child of `dialog` whose class is a system class (found by
// GetClassInfoExW with no instance) to that class's procedure; children of other classes keep
// theirs. Without such a window, or without a dialog, it does nothing. The context is the
// calling page's and may be NULL.
void DlgResetChildWndProcsForHost(DriverContext* ctx, HWND dialog);
VPLX_END_DECLS
