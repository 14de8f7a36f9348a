// Synchronisation objects: critical sections, mutexes, events, WaitForSingleObject, Sleep and
// the identity of the current process and thread.
//
// Mutexes. Every handle of one mutex in the process leads to one object that keeps the owner
// thread and its recursion count. A named mutex is also one object of the whole machine: for
// each name the root holds two lock files under <root>/.locks/:
//   <name>.ref   every process with the mutex open holds a shared flock on it, so a process
//                that finds no other holder knows that it creates the object;
//   <name>.lock  the process whose thread owns the mutex holds an exclusive flock on it and
//                writes "<pid> <tid>" into its first bytes; a release clears them and unlocks
//                it. The file keeps a fixed size and every process maps those bytes, so that
//                taking and giving back the mutex costs no write to the file beyond the flock.
// When the owner dies (its locks go with its descriptors) or its thread ends without releasing,
// the file keeps the marker: the next owner finds it and its wait returns WAIT_ABANDONED.
// "Global\" and "Local\" name the same namespace here (one session); names are compared with
// regard to case, as Windows does. Within the process only one thread at a time competes for
// the lock file; the others wait for it on a condition variable. Timed waits poll the lock
// file every few milliseconds.
#include "kernel_internal.h"
#include <atomic>
#include <condition_variable>
#include <errno.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {
DWORD CurrentTid()
{
    static thread_local DWORD tid = static_cast<DWORD>(syscall(SYS_gettid));
    return tid;
}

typedef std::chrono::steady_clock Clock;

struct MutexObject : PlatObject {
    std::mutex m;
    std::condition_variable cv;
    DWORD owner = 0;         // owning thread, 0 when free
    bool acquiring = false;  // a thread of this process is taking the lock file
    LONG recursion = 0;
    bool abandoned = false;  // unnamed mutex: its owner thread ended holding it
    std::string key;         // registry key (root and name), empty for an unnamed mutex
    int lockFd = -1;
    int refFd = -1;
    char* marker = nullptr;  // the mapped first bytes of the lock file (kMarkerBytes)
};

// The lock file's size and the bytes of its marker; a marker starts with a non-zero byte.
constexpr size_t kMarkerBytes = 64;

struct EventObject : PlatObject {
    std::mutex m;
    std::condition_variable cv;
    bool manual = false;
    bool signaled = false;
    std::string key;
};

// Named objects of the process by root and name.
std::mutex g_nameLock;
std::map<std::string, PlatObject*> g_names;

// Takes a reference to a registered object unless it is being destroyed.
bool TryRef(PlatObject* obj)
{
    int r = obj->refs.load();
    while (r > 0)
        if (obj->refs.compare_exchange_weak(r, r + 1)) return true;
    return false;
}

void Unregister(const std::string& key, PlatObject* self)
{
    if (key.empty()) return;
    std::lock_guard<std::mutex> lock(g_nameLock);
    auto it = g_names.find(key);
    if (it != g_names.end() && it->second == self) g_names.erase(it);
}

void DestroyMutex(PlatObject* obj)
{
    MutexObject* mo = static_cast<MutexObject*>(obj);
    Unregister(mo->key, mo);
    if (mo->marker) munmap(mo->marker, kMarkerBytes);
    if (mo->lockFd >= 0) close(mo->lockFd);
    if (mo->refFd >= 0) close(mo->refFd);
    delete mo;
}

void DestroyEvent(PlatObject* obj)
{
    EventObject* e = static_cast<EventObject*>(obj);
    Unregister(e->key, e);
    delete e;
}

// Mutexes owned by the current thread; when the thread ends they are abandoned.
void AbandonMutex(MutexObject* mo, DWORD tid);
struct OwnedMutexes {
    std::vector<MutexObject*> list;
    DWORD tid = 0;
    pid_t pid = 0;  // the process that owns them (a forked child owns nothing of its parent's)
    ~OwnedMutexes();
};
thread_local OwnedMutexes t_owned;

void NoteOwned(MutexObject* mo)
{
    mo->refs.fetch_add(1);
    t_owned.tid = CurrentTid();
    t_owned.pid = getpid();
    t_owned.list.push_back(mo);
}

// How many machine-wide mutexes (those of a name, shared through a lock file) the thread owns.
size_t MachineMutexesOwned()
{
    if (t_owned.pid != getpid()) return 0;  // a forked child owns nothing of its parent's
    size_t n = 0;
    for (MutexObject* mo : t_owned.list) n += mo->lockFd >= 0 ? 1 : 0;
    return n;
}

// A thread that ends owning mutexes abandons them; the profile writes it held under a
// machine-wide one reach their files first, as at a release.
OwnedMutexes::~OwnedMutexes()
{
    bool machineWide = false;
    for (MutexObject* mo : list) machineWide = machineWide || mo->lockFd >= 0;
    if (machineWide && pid == getpid()) {
        PlatPublishHeldProfileWrites();
        PlatTakeHeldWriteFailure();  // nobody is left to tell
    }
    for (MutexObject* mo : list) AbandonMutex(mo, tid);
}

void NoteReleased(MutexObject* mo)
{
    for (size_t i = 0; i < t_owned.list.size(); i++) {
        if (t_owned.list[i] == mo) {
            t_owned.list.erase(t_owned.list.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    }
    PlatObjectRelease(mo);
}

// The marker is written into the mapped bytes; without a mapping (it could not be made) into
// the file itself, whose size then tells whether there is one.
void WriteMarker(MutexObject* mo)
{
    char buf[kMarkerBytes] = {};
    int n = snprintf(buf, sizeof buf, "%d %u\n", static_cast<int>(getpid()), CurrentTid());
    if (mo->marker) {
        memcpy(mo->marker, buf, sizeof buf);
        return;
    }
    if (pwrite(mo->lockFd, buf, static_cast<size_t>(n), 0) == n) ftruncate(mo->lockFd, n);
}

void ClearMarker(MutexObject* mo)
{
    if (mo->marker) memset(mo->marker, 0, kMarkerBytes);
    else ftruncate(mo->lockFd, 0);
}

bool HasMarker(MutexObject* mo)
{
    if (mo->marker) return mo->marker[0] != 0;
    struct stat st;
    return fstat(mo->lockFd, &st) == 0 && st.st_size > 0;
}

// Maps the marker bytes of the lock file, growing the file to their size first (never
// shrinking it: another process may have it mapped).
void MapMarker(MutexObject* mo)
{
    struct stat st;
    if (fstat(mo->lockFd, &st) != 0) return;
    if (st.st_size < static_cast<off_t>(kMarkerBytes) && ftruncate(mo->lockFd, kMarkerBytes) != 0) return;
    void* p = mmap(NULL, kMarkerBytes, PROT_READ | PROT_WRITE, MAP_SHARED, mo->lockFd, 0);
    if (p != MAP_FAILED) mo->marker = static_cast<char*>(p);
}

void AbandonMutex(MutexObject* mo, DWORD tid)
{
    {
        std::lock_guard<std::mutex> lock(mo->m);
        if (mo->owner == tid) {
            mo->owner = 0;
            mo->recursion = 0;
            // The marker stays in the lock file: the next owner sees the mutex abandoned.
            if (mo->lockFd >= 0) flock(mo->lockFd, LOCK_UN);
            else mo->abandoned = true;
            mo->cv.notify_all();
        }
    }
    PlatObjectRelease(mo);
}

// Takes the lock file of a named mutex, waiting until the deadline (none: INFINITE).
bool TakeLockFile(int fd, bool infinite, Clock::time_point deadline)
{
    if (infinite) {
        while (flock(fd, LOCK_EX) != 0)
            if (errno != EINTR) return false;
        return true;
    }
    int pauseUs = 500;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        Clock::time_point now = Clock::now();
        if (now >= deadline) return false;
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
        usleep(static_cast<useconds_t>(left < pauseUs ? left : pauseUs));
        if (pauseUs < 8000) pauseUs *= 2;
    }
}

DWORD WaitMutex(MutexObject* mo, DWORD ms)
{
    DWORD tid = CurrentTid();
    bool infinite = ms == INFINITE;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : ms);
    std::unique_lock<std::mutex> lock(mo->m);
    if (mo->owner == tid) {
        if (mo->recursion == 0x7FFFFFFF) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return WAIT_FAILED;
        }
        mo->recursion++;
        return WAIT_OBJECT_0;
    }
    while (mo->owner != 0 || mo->acquiring) {
        if (infinite) mo->cv.wait(lock);
        else if (mo->cv.wait_until(lock, deadline) == std::cv_status::timeout && (mo->owner != 0 || mo->acquiring))
            return WAIT_TIMEOUT;
    }
    DWORD result = WAIT_OBJECT_0;
    if (mo->lockFd < 0) {
        if (mo->abandoned) result = WAIT_ABANDONED;
        mo->abandoned = false;
    } else {
        mo->acquiring = true;
        lock.unlock();
        bool got = TakeLockFile(mo->lockFd, infinite, deadline);
        if (got) {
            if (HasMarker(mo)) result = WAIT_ABANDONED;
            WriteMarker(mo);
        }
        lock.lock();
        mo->acquiring = false;
        mo->cv.notify_all();
        if (!got) return WAIT_TIMEOUT;
    }
    mo->owner = tid;
    mo->recursion = 1;
    NoteOwned(mo);
    return result;
}

DWORD WaitEvent(EventObject* e, DWORD ms)
{
    std::unique_lock<std::mutex> lock(e->m);
    if (ms == INFINITE) {
        e->cv.wait(lock, [e] { return e->signaled; });
    } else if (!e->cv.wait_for(lock, std::chrono::milliseconds(ms), [e] { return e->signaled; })) {
        return WAIT_TIMEOUT;
    }
    if (!e->manual) e->signaled = false;
    return WAIT_OBJECT_0;
}

// Splits off the namespace prefix of an object name. FALSE (with the last error) for a name
// that Windows refuses.
bool NormalizeName(LPCWSTR name, std::u16string& out)
{
    std::u16string n = name;
    if (n.size() > MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    auto strip = [&](const char16_t* prefix) {
        size_t len = PlatWcsLen(prefix);
        if (n.size() >= len && PlatWcsICmp(n.substr(0, len).c_str(), prefix) == 0) {
            n.erase(0, len);
            return true;
        }
        return false;
    };
    if (!strip(u"Global\\")) strip(u"Local\\");
    if (n.find('\\') != std::u16string::npos) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    out = n;
    return true;
}

// Host file name for an object name: safe characters kept, others as %XX of their UTF-8
// bytes; very long names by a hash.
std::string LockFileBase(const std::u16string& name)
{
    std::string u = PlatWideToUtf8(name.c_str());
    std::string out;
    for (unsigned char c : u) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.')
            out += static_cast<char>(c);
        else {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    if (out.size() > 160 || out.empty() || out[0] == '.') {
        uint64_t h = 1469598103934665603ULL;
        for (unsigned char c : u) h = (h ^ c) * 1099511628211ULL;
        char buf[40];
        snprintf(buf, sizeof buf, "h%016llx", static_cast<unsigned long long>(h));
        out = out.substr(0, 100) + buf;
    }
    return out;
}

std::string LockDir()
{
    std::string dir = PlatRootFile(".locks");
    mkdir(dir.c_str(), PLAT_DIR_MODE);
    return dir;
}

// Finds a named object of the process (with a new reference), or NULL.
PlatObject* FindNamed(const std::string& key)
{
    auto it = g_names.find(key);
    if (it != g_names.end() && TryRef(it->second)) return it->second;
    return NULL;
}

HANDLE NewHandle(PlatObject* obj)
{
    HANDLE h = PlatHandleAlloc(obj);
    if (!h) PlatObjectRelease(obj);
    return h;
}

// Opens the machine-wide side of a named mutex. `create`: the object may be created (else it
// must exist in some process). Sets *existed. FALSE with the last error set.
bool OpenMutexFiles(MutexObject* mo, const std::u16string& name, bool create, bool* existed)
{
    std::string base = LockDir() + "/" + LockFileBase(name);
    std::string refPath = base + ".ref", lockPath = base + ".lock";
    mo->refFd = open(refPath.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), PLAT_FILE_MODE);
    if (mo->refFd < 0) {
        SetLastError(create ? PlatErrnoToWin32(errno) : ERROR_FILE_NOT_FOUND);
        return false;
    }
    bool alone = flock(mo->refFd, LOCK_EX | LOCK_NB) == 0;
    if (alone && !create) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    mo->lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, PLAT_FILE_MODE);
    if (mo->lockFd < 0) {
        SetLastError(PlatErrnoToWin32(errno));
        return false;
    }
    // No other process has the mutex open: the object is new, and a marker left by an owner
    // that died when nobody else had it open belongs to an object that no longer exists.
    if (alone) ftruncate(mo->lockFd, 0);
    MapMarker(mo);
    while (flock(mo->refFd, LOCK_SH) != 0)
        if (errno != EINTR) break;
    *existed = !alone;
    return true;
}

HANDLE CreateMutexImpl(BOOL initialOwner, LPCWSTR lpName, bool create)
{
    std::u16string name;
    if (lpName && *lpName && !NormalizeName(lpName, name)) return NULL;
    if (!create && (!lpName || !*lpName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (!lpName || !*lpName) {
        MutexObject* mo = new MutexObject;
        PlatObjectInit(mo, PLAT_H_MUTEX, DestroyMutex);
        if (initialOwner) {
            mo->owner = CurrentTid();
            mo->recursion = 1;
            NoteOwned(mo);
        }
        HANDLE h = NewHandle(mo);
        if (h) SetLastError(ERROR_SUCCESS);
        return h;
    }
    std::string key = std::string(PlatGetRootDir()) + "\n" + PlatWideToUtf8(name.c_str());
    std::lock_guard<std::mutex> lock(g_nameLock);
    if (PlatObject* obj = FindNamed(key)) {
        if (obj->kind != PLAT_H_MUTEX) {
            PlatObjectRelease(obj);
            SetLastError(ERROR_INVALID_HANDLE);
            return NULL;
        }
        HANDLE h = NewHandle(obj);
        if (h) SetLastError(create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return h;
    }
    MutexObject* mo = new MutexObject;
    PlatObjectInit(mo, PLAT_H_MUTEX, DestroyMutex);
    bool existed = false;
    if (!OpenMutexFiles(mo, name, create, &existed)) {
        DWORD e = GetLastError();
        DestroyMutex(mo);
        SetLastError(e);
        return NULL;
    }
    if (create && !existed && initialOwner) {
        if (flock(mo->lockFd, LOCK_EX | LOCK_NB) == 0) {
            WriteMarker(mo);
            mo->owner = CurrentTid();
            mo->recursion = 1;
            NoteOwned(mo);
        } else {
            existed = true;  // another process created it at the same moment and owns it
        }
    }
    mo->key = key;
    g_names[key] = mo;
    HANDLE h = NewHandle(mo);
    if (h) SetLastError(create && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

std::atomic<DWORD> g_liveSections{0};

void InitSection(LPCRITICAL_SECTION cs, DWORD spin)
{
    g_liveSections++;
    pthread_mutex_t* mx = new pthread_mutex_t;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mx, &attr);
    pthread_mutexattr_destroy(&attr);
    cs->DebugInfo = NULL;
    cs->LockCount = -1;
    cs->RecursionCount = 0;
    cs->OwningThread = NULL;
    cs->LockSemaphore = mx;
    cs->SpinCount = spin;
}

// The host mutex of a critical section; one that was never initialised (zero-filled) gets one
// on first use.
pthread_mutex_t* SectionMutex(LPCRITICAL_SECTION cs)
{
    void* cur = __atomic_load_n(&cs->LockSemaphore, __ATOMIC_ACQUIRE);
    if (cur) return static_cast<pthread_mutex_t*>(cur);
    CRITICAL_SECTION fresh;
    InitSection(&fresh, 0);
    void* expected = NULL;
    if (!__atomic_compare_exchange_n(&cs->LockSemaphore, &expected, fresh.LockSemaphore, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE)) {
        pthread_mutex_destroy(static_cast<pthread_mutex_t*>(fresh.LockSemaphore));
        delete static_cast<pthread_mutex_t*>(fresh.LockSemaphore);
        g_liveSections--;
        return static_cast<pthread_mutex_t*>(expected);
    }
    return static_cast<pthread_mutex_t*>(fresh.LockSemaphore);
}

void NoteEntered(LPCRITICAL_SECTION cs)
{
    cs->OwningThread = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(CurrentTid()));
    cs->RecursionCount++;
}
}

// --- critical sections -------------------------------------------------------------------------

PLAT_EXPORT void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    if (lpCriticalSection) InitSection(lpCriticalSection, 0);
}

PLAT_EXPORT BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount)
{
    if (!lpCriticalSection) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InitSection(lpCriticalSection, dwSpinCount & 0x00FFFFFF);
    return TRUE;
}

PLAT_EXPORT void WINAPI EnterCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutex_lock(SectionMutex(cs));
    NoteEntered(cs);
}

PLAT_EXPORT BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION cs)
{
    if (pthread_mutex_trylock(SectionMutex(cs)) != 0) return FALSE;
    NoteEntered(cs);
    return TRUE;
}

PLAT_EXPORT void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs)
{
    // Only the owner may leave; a stray leave is ignored rather than corrupting the lock.
    if (cs->RecursionCount <= 0 || cs->OwningThread != reinterpret_cast<HANDLE>(static_cast<uintptr_t>(CurrentTid())))
        return;
    if (--cs->RecursionCount == 0) cs->OwningThread = NULL;
    pthread_mutex_unlock(SectionMutex(cs));
}

PLAT_EXPORT void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION cs)
{
    if (!cs || !cs->LockSemaphore) return;
    pthread_mutex_t* mx = static_cast<pthread_mutex_t*>(cs->LockSemaphore);
    pthread_mutex_destroy(mx);
    delete mx;
    g_liveSections--;
    cs->LockSemaphore = NULL;
    cs->RecursionCount = 0;
    cs->OwningThread = NULL;
}

PLAT_EXPORT DWORD PlatGetLiveCriticalSectionCount(void) { return g_liveSections.load(); }

// --- mutexes -----------------------------------------------------------------------------------

PLAT_EXPORT HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName)
{
    return CreateMutexImpl(bInitialOwner, lpName, true);
}

PLAT_EXPORT HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName)
{
    std::u16string w;
    if (lpName && !KAnsiToWide(lpName, w)) return NULL;
    return CreateMutexImpl(bInitialOwner, lpName ? w.c_str() : NULL, true);
}

PLAT_EXPORT HANDLE WINAPI OpenMutexW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName)
{
    return CreateMutexImpl(FALSE, lpName, false);
}

bool PlatThreadHoldsMachineMutex(void) { return MachineMutexesOwned() > 0; }

PLAT_EXPORT BOOL WINAPI ReleaseMutex(HANDLE hMutex)
{
    MutexObject* mo = static_cast<MutexObject*>(PlatHandleRef(hMutex, PLAT_H_MUTEX));
    if (!mo) return FALSE;
    // The profile writes held while the thread owned a machine-wide mutex reach their files
    // before the last one is let go, so that the process that takes it next reads them. Only the
    // owner changes the owner and the count, so the owner reads them without the lock.
    // A held write that could not be put in its file (a full disk, a file made read-only
    // meanwhile) fails the release with its error, once the mutex is let go all the same: the
    // caller was told the write had succeeded, and is told now that it did not reach the disk.
    DWORD lost = ERROR_SUCCESS;
    if (mo->lockFd >= 0 && mo->owner == CurrentTid() && mo->recursion == 1 && MachineMutexesOwned() == 1) {
        PlatPublishHeldProfileWrites();
        lost = PlatTakeHeldWriteFailure();
    }
    bool released = false, last = false;
    {
        std::lock_guard<std::mutex> lock(mo->m);
        if (mo->owner != CurrentTid()) {
            SetLastError(ERROR_NOT_OWNER);
        } else {
            released = true;
            if (--mo->recursion == 0) {
                if (mo->lockFd >= 0) {
                    ClearMarker(mo);
                    flock(mo->lockFd, LOCK_UN);
                }
                mo->owner = 0;
                last = true;
                mo->cv.notify_all();
            }
        }
    }
    if (last) NoteReleased(mo);
    PlatObjectRelease(mo);
    if (released && lost != ERROR_SUCCESS) {
        SetLastError(lost);
        return FALSE;
    }
    return released;
}

// --- events ------------------------------------------------------------------------------------

PLAT_EXPORT HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                                       LPCWSTR lpName)
{
    std::u16string name;
    std::string key;
    if (lpName && *lpName) {
        if (!NormalizeName(lpName, name)) return NULL;
        key = std::string(PlatGetRootDir()) + "\n" + PlatWideToUtf8(name.c_str());
    }
    std::lock_guard<std::mutex> lock(g_nameLock);
    if (!key.empty()) {
        if (PlatObject* obj = FindNamed(key)) {
            if (obj->kind != PLAT_H_EVENT) {
                PlatObjectRelease(obj);
                SetLastError(ERROR_INVALID_HANDLE);
                return NULL;
            }
            HANDLE h = NewHandle(obj);
            if (h) SetLastError(ERROR_ALREADY_EXISTS);
            return h;
        }
    }
    EventObject* e = new EventObject;
    PlatObjectInit(e, PLAT_H_EVENT, DestroyEvent);
    e->manual = bManualReset != FALSE;
    e->signaled = bInitialState != FALSE;
    e->key = key;
    if (!key.empty()) g_names[key] = e;
    HANDLE h = NewHandle(e);
    if (h) SetLastError(ERROR_SUCCESS);
    return h;
}

static BOOL SignalEvent(HANDLE hEvent, bool on)
{
    EventObject* e = static_cast<EventObject*>(PlatHandleRef(hEvent, PLAT_H_EVENT));
    if (!e) return FALSE;
    {
        std::lock_guard<std::mutex> lock(e->m);
        e->signaled = on;
        if (on) {
            if (e->manual) e->cv.notify_all();
            else e->cv.notify_one();
        }
    }
    PlatObjectRelease(e);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI SetEvent(HANDLE hEvent) { return SignalEvent(hEvent, true); }
PLAT_EXPORT BOOL WINAPI ResetEvent(HANDLE hEvent) { return SignalEvent(hEvent, false); }

// --- waits and the current process -----------------------------------------------------------

PLAT_EXPORT DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    PlatObject* obj = PlatHandleRef(hHandle, PLAT_H_ANY);
    if (!obj) return WAIT_FAILED;
    DWORD r;
    switch (obj->kind) {
    case PLAT_H_MUTEX: r = WaitMutex(static_cast<MutexObject*>(obj), dwMilliseconds); break;
    case PLAT_H_EVENT: r = WaitEvent(static_cast<EventObject*>(obj), dwMilliseconds); break;
    case PLAT_H_PROCESS:
    case PLAT_H_THREAD: r = KWaitProcess(obj, dwMilliseconds); break;
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        r = WAIT_FAILED;
        break;
    }
    PlatObjectRelease(obj);
    return r;
}

PLAT_EXPORT void WINAPI Sleep(DWORD dwMilliseconds)
{
    if (dwMilliseconds == 0) {
        sched_yield();
        return;
    }
    for (;;) {
        DWORD chunk = dwMilliseconds == INFINITE ? 1000000 : dwMilliseconds;
        struct timespec ts, rem;
        ts.tv_sec = chunk / 1000;
        ts.tv_nsec = static_cast<long>(chunk % 1000) * 1000000;
        while (nanosleep(&ts, &rem) != 0 && errno == EINTR) ts = rem;
        if (dwMilliseconds != INFINITE) return;
    }
}

PLAT_EXPORT HANDLE WINAPI GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }
PLAT_EXPORT HANDLE WINAPI GetCurrentThread(void) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }
PLAT_EXPORT DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }
PLAT_EXPORT DWORD WINAPI GetCurrentThreadId(void) { return CurrentTid(); }
