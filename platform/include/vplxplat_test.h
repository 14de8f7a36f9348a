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
// The test hooks armed in this process now, one bit each, for the check that each test disarms
// what it armed: the full disk, the crash point, the stopped add, the test clock, the test local
// time, the injected allocation failures (of the calling thread), a process image path of its
// own, the file event hook and the program start hook.
#define PLAT_TEST_HOOK_DISK_FULL 0x0001
#define PLAT_TEST_HOOK_CRASH_POINT 0x0002
#define PLAT_TEST_HOOK_STOP_ADD 0x0004
#define PLAT_TEST_HOOK_CLOCK 0x0008
#define PLAT_TEST_HOOK_LOCAL_TIME 0x0010
#define PLAT_TEST_HOOK_ALLOC_FAILURE 0x0020
#define PLAT_TEST_HOOK_IMAGE_PATH 0x0040
#define PLAT_TEST_HOOK_FILE_EVENTS 0x0080
#define PLAT_TEST_HOOK_PROCESS_START 0x0100
DWORD PlatGetArmedTestHooks(void);
VPLX_END_DECLS
