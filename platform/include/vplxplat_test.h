// What tests ask of the Windows stand-in beyond vplxplat.h (not a Win32 API): counts of what
// this process holds open, for the check that each test closes what it opened, and the end of
// the spooler's own holdings of a machine root. Driver code never calls it.
#pragma once
#include "windows.h"

VPLX_BEGIN_DECLS
// Kernel handles of one kind: PLAT_OPEN_FILES, PLAT_OPEN_MAPPINGS or PLAT_OPEN_MUTEXES.
#define PLAT_OPEN_FILES 1
#define PLAT_OPEN_MAPPINGS 2
#define PLAT_OPEN_MUTEXES 3
DWORD PlatGetOpenHandleCount(DWORD kind);
// Critical sections initialised and not yet deleted.
DWORD PlatGetLiveCriticalSectionCount(void);
// Printer and print-server handles of OpenPrinterW not yet closed.
DWORD PlatGetOpenPrinterCount(void);
// Unloads the printer drivers' configuration libraries the spooler of this process keeps loaded
// (as a spooler that stops does), so that a test's root leaves no module behind it.
void PlatUnloadSpoolerDrivers(void);
// The order in which the file layer puts a replaced file on disk, told to a hook as it happens:
// a file's data synced, a file renamed into place (the path is the new name), a folder synced.
// NULL removes the hook. The hook runs on the writer's thread and must not call back.
#define PLAT_FILE_EVENT_DATA_SYNC 1
#define PLAT_FILE_EVENT_RENAME 2
#define PLAT_FILE_EVENT_DIR_SYNC 3
typedef void (*PLAT_FILE_EVENT_HOOK)(DWORD kind, const char* hostPath);
void PlatSetFileEventHook(PLAT_FILE_EVENT_HOOK hook);
// A stand-in for the start of a program: while a hook is set, CreateProcessW starts nothing; a
// call its arguments allow is told to the hook (the program, the command line, the working
// folder; NULL where the caller gave none) and fails with ERROR_ACCESS_DENIED. NULL removes the
// hook. The hook runs on the caller's thread.
typedef void (*PLAT_PROCESS_START_HOOK)(LPCWSTR application, LPCWSTR commandLine, LPCWSTR folder);
void PlatSetProcessStartHook(PLAT_PROCESS_START_HOOK hook);
VPLX_END_DECLS
