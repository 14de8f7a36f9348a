// What the modules' dialog halves ask of a control's window before they drive it: a handler
// written for one kind of control (a list box, a list view, a combo box) leaves a control of
// another kind to its control type.
#pragma once
#include "settings/context/context.h"
#include <windows.h>

VPLX_BEGIN_DECLS
// TRUE when the window exists and its class is className (compared without case).
BOOL ModIsWindowClass(HWND window, LPCWSTR className);
VPLX_END_DECLS
