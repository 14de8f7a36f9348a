// Control interface of the Windows stand-in itself (not a Win32 API): the machine root,
// the machine configuration, the test clock and the host path of a Windows path.
// Tools and tests use it to set up a machine; driver code never calls it.
#pragma once
#include "windows.h"

typedef struct _PLAT_MACHINE_CONFIG {
    WCHAR userName[64];  // GetUserNameW
    WCHAR computerName[64];
    BOOL administrator;  // the user is a member of the administrators
    DWORD osMajor, osMinor, osBuild, platformId;
    WORD servicePackMajor, servicePackMinor;
    WORD suiteMask;    // VER_SUITE_*; VER_SUITE_TERMINAL marks a Terminal Server
    BYTE productType;  // VER_NT_WORKSTATION, VER_NT_SERVER, ...
    WCHAR csdVersion[128];
    LCID userLcid, systemLcid;
    UINT acp, oemcp;  // ANSI and OEM code pages
} PLAT_MACHINE_CONFIG;

// What PlatCheckRoot found in the machine root.
typedef enum {
    PLAT_DB_NEW = 0,       // there was no machine database: an empty one was made
    PLAT_DB_OK = 1,        // the database passed SQLite's integrity check
    PLAT_DB_DAMAGED = 2,   // the database is damaged (or not a database): nothing is read from it
    PLAT_DB_UNUSABLE = 3,  // the database cannot be opened (rights, disk, lock)
} PLAT_DB_STATE;
typedef struct _PLAT_ROOT_REPORT {
    PLAT_DB_STATE database;
    DWORD error;        // Win32 error of a damaged or unusable database, else 0
    char problem[256];  // SQLite's words for what is wrong, "" when nothing is
    DWORD printers, drivers, jobs;
    DWORD modesRepaired;      // files and folders made private to the owner
    DWORD staleFilesRemoved;  // temporary files of writers that are gone
} PLAT_ROOT_REPORT;

VPLX_BEGIN_DECLS
// The root folder of the machine on the host: $VPLX_ROOT; without it the ".vplx-root" folder of
// the current folder or of its nearest parent, else ./.vplx-root.
const char* PlatGetRootDir(void);
// Switches this process to another root (tests); creates its standard folders. TRUE on success.
BOOL PlatSetRootDir(const char* hostDir);
// Creates a fresh root under the host's temporary folder and switches to it; returns its path.
const char* PlatCreateTempRoot(void);
// Creates the standard folders of the current root (drive C with Windows, System32, the
// spool driver directory, Temp and the user's profile). TRUE on success.
BOOL PlatEnsureRootLayout(void);
// Increments whenever the process switches roots; services holding root state compare it.
DWORD PlatGetRootGeneration(void);
// Opens the current root as a first use would and checks it whole: makes its files private
// to the owner, removes temporary files of dead writers, runs SQLite's integrity check on
// machine.db and counts what it holds. TRUE when the database is usable (new or passed).
BOOL PlatCheckRoot(PLAT_ROOT_REPORT* report);
// Whether the host process `pid` has ended: it is not there, or it has ended and its parent has
// not yet waited for it (it holds no file and writes nothing more). FALSE for this process.
BOOL PlatHostProcessEnded(DWORD pid);
// Tells the root that this process writes temporary files in it by names of its own (tools
// that write host files in the root with their own calls): while it runs it leaves the
// writer's marker, and when it was killed the next process that opens the root removes the
// temporary files of writers that are gone (".NAME.PID.N.tmp", "NAME.~vs" with the process
// and thread in sixteen hexadecimal digits).
void PlatNoteTempFileWriter(void);

// The machine configuration (machine.ini in the root) as it is now, read again from the file
// (and applied to this process); defaults apply where it is absent.
BOOL PlatGetMachineConfig(PLAT_MACHINE_CONFIG* cfg);
// Stores the configuration in machine.ini (on disk when it returns) and applies it to this
// process. Only the fields that differ from the configuration this process last read or
// wrote are taken from `cfg`; the others keep what machine.ini holds now, so concurrent
// writers of different fields lose nothing. FALSE with the last error set.
BOOL PlatSetMachineConfig(const PLAT_MACHINE_CONFIG* cfg);
void PlatDefaultMachineConfig(PLAT_MACHINE_CONFIG* cfg);

// Host path of a Windows path (drive letters, UNC, case-insensitive components).
// Returns the length written, or 0 with the last error set (ERROR_INVALID_NAME,
// ERROR_FILENAME_EXCED_RANGE, ERROR_INSUFFICIENT_BUFFER).
DWORD PlatMapPathToHost(LPCWSTR winPath, char* hostPath, DWORD hostSize);

// Test clock: while set, GetTickCount answers `ticks` (advanced only by PlatAdvanceTestClock).
void PlatSetTestClock(BOOL enable, DWORD ticks);
void PlatAdvanceTestClock(DWORD ms);
// Test local time: while set (not NULL), GetLocalTime and the engine's EngQueryLocalTime answer
// this time instead of the host clock's; NULL returns to the host clock.
void PlatSetTestLocalTime(const SYSTEMTIME* time);

// The Windows path that GetModuleFileNameW(NULL) reports for this process (for example
// "C:\Windows\splwow64.exe" for a host program that stands in for that process); NULL or ""
// returns to the default, the program's name in the application folder.
void PlatSetProcessImagePath(LPCWSTR winPath);
VPLX_END_DECLS

// --- registry, spooler and security ------------------------------------------------------
VPLX_BEGIN_DECLS
// The security descriptor that SetFileSecurityW calls have given a file: one self-relative
// descriptor with the parts of all calls merged. FALSE with ERROR_NOT_FOUND when none was
// applied (or the file was deleted and made again), ERROR_INSUFFICIENT_BUFFER with *needed.
BOOL PlatGetAppliedFileSecurity(LPCWSTR winPath, PSECURITY_DESCRIPTOR sd, DWORD cb, LPDWORD needed);
// Copies every regular file of a host folder (not its subfolders, not names starting with
// '.') into a folder of the root, created when missing; `names` (may be NULL) receives their
// names as a multi-string, sorted. Returns the number of files, or (DWORD)-1 with the last
// error (ERROR_PATH_NOT_FOUND, ERROR_INSUFFICIENT_BUFFER for a too small `names`, ...).
DWORD PlatImportHostFiles(const char* hostDir, LPCWSTR winDir, LPWSTR names, DWORD cchNames);
// Calls of a spooler function (NULL: of all of them) made in this process since the last
// reset, for tests of callers that keep spooler answers.
DWORD PlatGetSpoolerCallCount(LPCSTR function);
void PlatResetSpoolerCallCounts(void);
// Test hook: after `writes` more changing statements inside write transactions of
// machine.db the process kills itself (SIGKILL) before the transaction commits; 0 disarms.
void PlatSetTestCrashPoint(DWORD writes);
// Test hook: while set, AddPrinterW ends right after it has stored the new printer, as a spooler
// killed there would: the printer is there (with the mark its driver reads as a set-up still to
// run, for a driver that hears printer events), its driver has heard no event, and the call fails
// with ERROR_OPERATION_ABORTED.
void PlatSetTestStopAddAfterCommit(BOOL stop);
// Test hook: a full disk. After `writes` more writes of the machine root (write transactions of
// machine.db that change it, INI file replacements, WriteFile calls with bytes), every
// further one fails with ERROR_DISK_FULL; 0 fills the disk at once, 0xFFFFFFFF disarms. A process
// whose environment holds VPLX_TEST_DISK_FULL=n starts armed with n. An INI write held under a
// machine-wide mutex counts when it is made; when it is put in its file on a disk that has filled
// up since, it fails there (the release of the mutex, or the database change it preceded, fails
// with ERROR_DISK_FULL).
void PlatSetTestDiskFull(DWORD writes);
// Test hook: the memory allocations of the calling thread (GlobalAlloc, LocalAlloc, HeapAlloc
// and their reallocations) fail with ERROR_NOT_ENOUGH_MEMORY once `after` more of them have
// succeeded, for `count` calls (0xFFFFFFFF: until disarmed); count 0 disarms.
void PlatSetTestAllocFailure(DWORD after, DWORD count);
// Global and local memory blocks alive in this process, for leak checks of callers whose
// blocks the allocator's own table keeps reachable.
DWORD PlatGetGlobalBlockCount(void);
VPLX_END_DECLS
