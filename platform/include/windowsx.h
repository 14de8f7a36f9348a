// The message-cracker macros of windowsx.h (GET_X_LPARAM, GET_Y_LPARAM): the stand-in keeps
// them with the window messages in winuser_window.h.
#pragma once
#include "windows.h"
