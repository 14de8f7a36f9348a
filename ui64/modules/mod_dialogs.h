// The dialog halves of the ten feature modules: what each module does with the messages of
// its pages and sub-dialogs (the window-less halves live in common/features/). Each module's
// dialog callback lives in a file of its own in this folder; ModInstallDialogs gives the
// library's module table the callbacks that are linked in.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// Installs the dialog callback of every module that has one into the library's module table,
// keeping each row's query and event callbacks. Returns the number installed.
INT32 ModInstallDialogs(void);
VPLX_END_DECLS
