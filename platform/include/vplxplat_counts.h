// Counts of what this process holds open in the Windows stand-in (not a Win32 API), for the
// tests' check that each test closes what it opened. Driver code never calls it.
#pragma once
#include "windows.h"

VPLX_BEGIN_DECLS
// Kernel handles of one kind: PLAT_OPEN_FILES, PLAT_OPEN_MAPPINGS or PLAT_OPEN_MUTEXES.
#define PLAT_OPEN_FILES 1
#define PLAT_OPEN_MAPPINGS 2
#define PLAT_OPEN_MUTEXES 3
DWORD PlatGetOpenHandleCount(DWORD kind);
// Printer and print-server handles of OpenPrinterW not yet closed.
DWORD PlatGetOpenPrinterCount(void);
VPLX_END_DECLS
