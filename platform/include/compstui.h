// The common property-sheet library's interface as a printer interface uses it: the callback
// through which a driver talks to the sheet, and the codes of the calls the driver makes.
#pragma once
#include "winnt.h"
#include "windef.h"

// The sheet's callback (ComPropSheet): the sheet handle, a function code and two parameters.
typedef LONG_PTR(CALLBACK* PFNCOMPROPSHEET)(HANDLE hComPropSheet, UINT Function, LPARAM lParam1, LPARAM lParam2);

// Function codes of the callback.
#define CPSFUNC_SET_RESULT 9

// Results a sheet reports.
#define CPSUI_CANCEL 0
#define CPSUI_OK 1
#define CPSUI_RESTARTWINDOWS 2
#define CPSUI_REBOOTSYSTEM 3
