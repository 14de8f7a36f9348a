// What the settings library asks of its environment: the spooler's information records in
// one block, the printer facts a driver context remembers, the process-wide locks (the two
// critical sections of the context caches and the machine-wide named mutex), the
// operating-system, Terminal Server and administrator tests, and two printer-data
// questions (renamed queue, administrator changes).
#pragma once
#include <windows.h>
#include <winspool.h>
#include "context_record.h"
#include "loc_dirs.h"

VPLX_BEGIN_DECLS

// The machine-wide mutex that serialises description loading, settings files and install
// work across every process that loads the driver.
#define ENV_GLOBAL_MUTEX_NAME TEXT("Global\\VplxMutexTse")
// The maker's terminal-server module in the driver directory and the export it is asked.
#define ENV_TSE_MODULE_NAME TEXT("VX00C150.dll")
#define ENV_TSE_EXPORT_NAME "_IsTSE_WMICOM_VPLX_Printer_Driver"
// Spin count of the two cache locks.
#define ENV_CACHE_LOCK_SPIN 4000

// --- spooler queries (free the block with UtilFreeGlobal) -------------------------------
// Driver information of a level for the current environment, in one zero-filled block.
LPVOID EnvGetDriverInfo(HANDLE printer, DWORD level);
// Printer information of a level, in one zero-filled block.
LPVOID EnvGetPrinterInfo(HANDLE printer, DWORD level);
// Printer information of level 2 in one block of UtilAllocZero, or NULL (also for no printer).
struct _PRINTER_INFO_2W* CtxFetchPrinterInfo2(HANDLE printer);

// --- printer facts ---------------------------------------------------------------------
void EnvCachePrinterInfo(PRINTER_INFO_2W* info, DriverContext* ctx);
int EnvTestPrinterAttribute(DriverContext* ctx, DWORD bits);
int EnvIsBidiEnabled(DriverContext* ctx);
int EnvIsPrinterConnection(DriverContext* ctx);
int EnvQueryConnection(DriverContext* ctx);
int EnvIsPrinterConnectionByHandle(HANDLE printer);
int EnvPrinterIsLocal(HANDLE printer);
int EnvInfoIsPrinterConnection(const PRINTER_INFO_2W* info);
int EnvInfoIsLocal(const PRINTER_INFO_2W* info);
int EnvIsPrinterRenamed(HANDLE printer, PRINTER_INFO_2W* info);
int EnvGetAdminChange(HANDLE printer, DWORD* value);

// --- locks -------------------------------------------------------------------------------
// Creates the two cache locks (deleting first one that was made on demand since the last
// detach) and forgets the mutex handle; EnvInitLocks (settings/context/context.h) empties the context
// caches first.
void EnvCreateLocks(void);
// Process detach: deletes the cache locks and closes the mutex handle.
void EnvTermLocks(void);
void EnvEnterCacheLock(int lock);
void EnvLeaveCacheLock(int lock);
// Takes and releases the named mutex; a context whose useGlobalMutex is 0 belongs to a
// caller that holds it already, and both calls return at once for it. Every lock call is
// matched by one unlock call. The unlock lets the mutex go in any case; it returns FALSE, with the
// reason in the last error, when a write made under it could not be put on the disk at the
// release (the system writes some files only then). Its result is not to be dropped: a hold
// under which nothing is written is given back with EnvUnlockGlobalMutexAfterReading.
void EnvLockGlobalMutex(DriverContext* ctx);
[[nodiscard]] BOOL EnvUnlockGlobalMutex(DriverContext* ctx);
// Gives back a hold under which the caller only read (nothing of it can be lost at the release).
void EnvUnlockGlobalMutexAfterReading(DriverContext* ctx);
// Takes the named mutex waiting at most the given time (an abandoned mutex counts as taken);
// TRUE when it is held (give it back with EnvUnlockGlobalMutex(NULL)), FALSE on time-out.
BOOL EnvTryLockGlobalMutex(DWORD milliseconds);

// --- operating system ----------------------------------------------------------------------
BOOL EnvGetVersionInfo(OSVERSIONINFOW* info);
int EnvIsNt5OrLater(void);
int EnvIsServer2003OrLater(void);
int EnvIsVistaOrLater(void);
int EnvIsWin9x(void);
int EnvIsWin2000BeforeSp4(void);
int EnvIsWin2000Sp4(void);
int EnvIsTerminalServer(HANDLE printer);
int EnvIsTerminalServerForDriver(HANDLE printer, DRIVER_INFO_3W* info);
int EnvIsTerminalServerCached(HANDLE printer);
int EnvIsTerminalServerCachedForDriver(HANDLE printer, DRIVER_INFO_3W* info);
int EnvIsAdmin(DriverContext* ctx);
int EnvCheckAdminAccess(void);

// Forgets the answers cached for the process (NT 5, Terminal Server), as a fresh load of
// the library has them; for tests that change the machine between cases.
void EnvResetCachedAnswers(void);  // Test seam.
// The answers cached now, as 0x10 * NT 5 + Terminal Server (each 0 not asked yet, 1 yes, 2 no),
// for the check that a test leaves them as it found them.
int EnvGetCachedAnswers(void);  // Test seam.

VPLX_END_DECLS
