// The process-wide locks: the two critical sections that guard the context caches, and the
// machine-wide named mutex that every driver instance of every process waits on (without
// time-out) around description loading, settings files and install work.
#include "env.h"
#include "util.h"

static CRITICAL_SECTION g_cacheLock[2];
static volatile LONG g_cacheLockReady[2];
// Serialises the lazy creation of a cache lock whose creation at attach failed: 0 = free.
static volatile LONG g_cacheLockCreating;
static HANDLE volatile g_globalMutex;

void EnvCreateLocks(void)
{
    for (int i = 0; i < 2; i++) {
        // A lock made on demand since the last detach is deleted before it is made again.
        if (g_cacheLockReady[i] == 1) DeleteCriticalSection(&g_cacheLock[i]);
        g_cacheLockReady[i] = InitializeCriticalSectionAndSpinCount(&g_cacheLock[i], ENV_CACHE_LOCK_SPIN) ? 1 : 0;
    }
    g_globalMutex = NULL;
}

void EnvTermLocks(void)
{
    for (int i = 0; i < 2; i++)
        if (g_cacheLockReady[i] == 1) {
            DeleteCriticalSection(&g_cacheLock[i]);
            g_cacheLockReady[i] = 0;
        }
    HANDLE h = (HANDLE)InterlockedExchangePointer((PVOID volatile*)&g_globalMutex, NULL);
    if (h) CloseHandle(h);
}

void EnvEnterCacheLock(int lock)
{
    if (lock != 1 && lock != 2) return;
    int i = lock - 1;
    if (g_cacheLockReady[i] == 0) {
        // Two threads may both find the lock missing: only one of them creates it.
        while (InterlockedCompareExchange(&g_cacheLockCreating, 1, 0) != 0) Sleep(0);
        if (g_cacheLockReady[i] == 0)
            g_cacheLockReady[i] = InitializeCriticalSectionAndSpinCount(&g_cacheLock[i], ENV_CACHE_LOCK_SPIN) ? 1 : 0;
        InterlockedExchange(&g_cacheLockCreating, 0);
    }
    if (g_cacheLockReady[i] == 1) EnterCriticalSection(&g_cacheLock[i]);
}

void EnvLeaveCacheLock(int lock)
{
    if (lock != 1 && lock != 2) return;
    if (g_cacheLockReady[lock - 1] == 1) LeaveCriticalSection(&g_cacheLock[lock - 1]);
}

// Everyone may wait on and release the mutex; administrators and the system have full
// access. Nobody else may change its security.
static PSECURITY_DESCRIPTOR BuildMutexSecurity(void)
{
    return SecBuildWorldDacl(SYNCHRONIZE | MUTEX_MODIFY_STATE, MUTEX_ALL_ACCESS, 0);
}

static HANDLE EnvCreateGlobalMutex(void)
{
    PSECURITY_DESCRIPTOR sd = BuildMutexSecurity();
    if (!sd) return NULL;
    SECURITY_ATTRIBUTES sa;
    sa.nLength = sizeof sa;
    sa.lpSecurityDescriptor = sd;
    sa.bInheritHandle = FALSE;
    HANDLE h = CreateMutexW(&sa, FALSE, ENV_GLOBAL_MUTEX_NAME);
    // A mutex created by another user's process cannot be opened with full access: ask for
    // the two rights the lock needs.
    if (!h && GetLastError() == ERROR_ACCESS_DENIED)
        h = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, ENV_GLOBAL_MUTEX_NAME);
    SecFreeDacl(sd);
    return h;
}

// The mutex handle, opened on first use. Threads that race on the first use each open a
// handle; the first one published is kept and the others are closed.
static HANDLE GlobalMutexHandle(void)
{
    HANDLE h = g_globalMutex;
    if (h) return h;
    HANDLE mine = EnvCreateGlobalMutex();
    if (!mine) return NULL;
    HANDLE prev = (HANDLE)InterlockedCompareExchangePointer((PVOID volatile*)&g_globalMutex, mine, NULL);
    if (prev) {
        CloseHandle(mine);
        return prev;
    }
    return mine;
}

static BOOL BypassesMutex(DriverContext* ctx) { return ctx && ctx->work && ctx->work->useGlobalMutex == 0; }

void EnvLockGlobalMutex(DriverContext* ctx)
{
    if (BypassesMutex(ctx)) return;
    HANDLE h = GlobalMutexHandle();
    // An abandoned mutex counts as taken.
    if (h) WaitForSingleObject(h, INFINITE);
}

BOOL EnvUnlockGlobalMutex(DriverContext* ctx)
{
    if (BypassesMutex(ctx)) return TRUE;
    HANDLE h = g_globalMutex;
    return h ? ReleaseMutex(h) : TRUE;
}

void EnvUnlockGlobalMutexAfterReading(DriverContext* ctx)
{
    // Nothing was written under the hold, so nothing of it can fail to reach the disk.
    (void)EnvUnlockGlobalMutex(ctx);
}

BOOL EnvTryLockGlobalMutex(DWORD milliseconds)
{
    HANDLE h = GlobalMutexHandle();
    if (!h) return FALSE;
    DWORD w = WaitForSingleObject(h, milliseconds);
    return w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
}
