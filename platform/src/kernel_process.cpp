// Programs started by the driver: CreateProcessW runs a host executable of the machine root
// (posix_spawn, every descriptor above the standard three closed in the child), and the process
// and thread handles it hands out share one record of the child, which WaitForSingleObject and
// GetExitCodeProcess read. A wait polls the child with waitpid(WNOHANG) every few milliseconds,
// so that several threads can wait on one program with time-outs of their own. When the last
// handle goes while the program still runs, a detached thread reaps it, so no ended program is
// left as a zombie.
#include "kernel_internal.h"
#include "internal_text.h"
#include <vplxplat_test.h>
#include <atomic>
#include <chrono>
#include <errno.h>
#include <memory>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
typedef std::chrono::steady_clock Clock;

struct ChildRecord {
    std::mutex m;
    pid_t pid = 0;
    bool ended = false;
    bool terminated = false;
    DWORD terminateCode = 0;
    DWORD exitCode = STILL_ACTIVE;
};

struct ProcessObject : PlatObject {
    std::shared_ptr<ChildRecord> child;
};

// The exit code of a reaped child: its own status, the code given to TerminateProcess, or for
// any other signal 0xC0000000 plus the signal's number.
DWORD ExitCodeOf(const ChildRecord& c, int status)
{
    if (c.terminated) return c.terminateCode;
    if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return 0xC0000000u + static_cast<DWORD>(WTERMSIG(status));
    return 0;
}

// Reaps the child when it has ended (the record's lock held); TRUE once it has.
bool PollLocked(ChildRecord& c)
{
    if (c.ended) return true;
    int status = 0;
    pid_t r = waitpid(c.pid, &status, WNOHANG);
    if (r == c.pid) {
        c.exitCode = ExitCodeOf(c, status);
        c.ended = true;
    } else if (r < 0 && errno == ECHILD) {
        c.exitCode = c.terminated ? c.terminateCode : 0;  // reaped elsewhere: nothing more to learn
        c.ended = true;
    }
    return c.ended;
}

void DestroyProcess(PlatObject* obj)
{
    ProcessObject* p = static_cast<ProcessObject*>(obj);
    std::shared_ptr<ChildRecord> c = p->child;
    delete p;
    // The record goes with its last handle; a program still running is reaped when it ends.
    if (c.use_count() > 1) return;
    bool ended;
    {
        std::lock_guard<std::mutex> lock(c->m);
        ended = PollLocked(*c);
    }
    if (!ended) {
        pid_t pid = c->pid;
        std::thread([pid] {
            int status;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
    }
}

HANDLE NewHandle(int kind, const std::shared_ptr<ChildRecord>& child)
{
    ProcessObject* p = new ProcessObject();
    PlatObjectInit(p, kind, DestroyProcess);
    p->child = child;
    HANDLE h = PlatHandleAlloc(p);
    if (!h) PlatObjectRelease(p);
    return h;
}

std::shared_ptr<ChildRecord> ChildOf(HANDLE h)
{
    if (h == reinterpret_cast<HANDLE>(-1) || h == reinterpret_cast<HANDLE>(-2)) return nullptr;
    PlatObject* obj = PlatHandleRef(h, PLAT_H_ANY);
    if (!obj) return nullptr;
    std::shared_ptr<ChildRecord> c;
    if (obj->kind == PLAT_H_PROCESS || obj->kind == PLAT_H_THREAD) c = static_cast<ProcessObject*>(obj)->child;
    else SetLastError(ERROR_INVALID_HANDLE);
    PlatObjectRelease(obj);
    return c;
}

// Splits a command line by the rules of the C runtime: blanks separate arguments, double quotes
// group, 2n backslashes before a quote give n backslashes and a grouping quote, 2n+1 give n
// backslashes and a literal quote, other backslashes are literal.
std::vector<std::u16string> SplitCommandLine(const WCHAR* s)
{
    std::vector<std::u16string> args;
    size_t i = 0, n = PlatWcsLen(s);
    while (i < n) {
        while (i < n && (s[i] == u' ' || s[i] == u'\t')) i++;
        if (i >= n) break;
        std::u16string arg;
        bool quoted = false;
        while (i < n && (quoted || (s[i] != u' ' && s[i] != u'\t'))) {
            size_t slashes = 0;
            while (i < n && s[i] == u'\\') {
                slashes++;
                i++;
            }
            if (i < n && s[i] == u'"') {
                arg.append(slashes / 2, u'\\');
                if (slashes % 2) arg.push_back(u'"');
                else quoted = !quoted;
                i++;
            } else {
                arg.append(slashes, u'\\');
                if (i < n && (quoted || (s[i] != u' ' && s[i] != u'\t'))) arg.push_back(s[i++]);
            }
        }
        args.push_back(arg);
    }
    return args;
}

std::string Utf8(const std::u16string& s) { return PlatWideToMulti(CP_UTF8, s.c_str(), s.size()); }
}

// The wait of WaitForSingleObject on a process or thread handle.
DWORD KWaitProcess(PlatObject* obj, DWORD ms)
{
    std::shared_ptr<ChildRecord> c = static_cast<ProcessObject*>(obj)->child;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms == INFINITE ? 0 : ms);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(c->m);
            if (PollLocked(*c)) return WAIT_OBJECT_0;
        }
        Clock::time_point now = Clock::now();
        if (ms != INFINITE && now >= deadline) return WAIT_TIMEOUT;
        auto step = std::chrono::milliseconds(3);
        if (ms != INFINITE && deadline - now < step) std::this_thread::sleep_for(deadline - now);
        else std::this_thread::sleep_for(step);
    }
}

namespace {
std::atomic<PLAT_PROCESS_START_HOOK> g_startHook{nullptr};
}

PLAT_EXPORT void PlatSetProcessStartHook(PLAT_PROCESS_START_HOOK hook)
{
    g_startHook.store(hook, std::memory_order_release);
}
bool PlatProcessStartHookSet() { return g_startHook.load(std::memory_order_acquire) != nullptr; }

PLAT_EXPORT BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                                       LPSECURITY_ATTRIBUTES lpProcessAttributes, LPSECURITY_ATTRIBUTES lpThreadAttributes,
                                       BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment,
                                       LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                                       LPPROCESS_INFORMATION lpProcessInformation)
{
    (void)lpProcessAttributes;
    (void)lpThreadAttributes;
    (void)bInheritHandles;
    (void)dwCreationFlags;
    PlatPublishHeldProfileWrites(false);  // the program reads the profile files as this process sees them
    if (!lpApplicationName || !lpApplicationName[0] || lpEnvironment || !lpStartupInfo ||
        lpStartupInfo->cb < sizeof(STARTUPINFOW) || !lpProcessInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (PLAT_PROCESS_START_HOOK hook = g_startHook.load(std::memory_order_acquire)) {
        hook(lpApplicationName, lpCommandLine, lpCurrentDirectory);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::string program;
    if (!PlatMapPath(lpApplicationName, program)) return FALSE;
    struct stat st;
    if (stat(program.c_str(), &st) != 0) {
        KSetErrnoError(errno, program);
        return FALSE;
    }
    if (!S_ISREG(st.st_mode) || access(program.c_str(), X_OK) != 0) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return FALSE;
    }
    std::string folder;
    if (lpCurrentDirectory) {
        if (!PlatMapPath(lpCurrentDirectory, folder)) return FALSE;
        if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            SetLastError(ERROR_DIRECTORY);
            return FALSE;
        }
    }

    std::vector<std::string> args;
    if (lpCommandLine) {
        for (const std::u16string& a : SplitCommandLine(lpCommandLine)) args.push_back(Utf8(a));
    }
    if (args.empty()) args.push_back(Utf8(lpApplicationName));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        SetLastError(err == ENOEXEC ? ERROR_BAD_EXE_FORMAT : PlatErrnoToWin32(err));
        return FALSE;
    }

    auto child = std::make_shared<ChildRecord>();
    child->pid = pid;
    HANDLE process = NewHandle(PLAT_H_PROCESS, child);
    HANDLE thread = process ? NewHandle(PLAT_H_THREAD, child) : NULL;
    if (!thread) {
        // The program runs but cannot be handed out: it is ended rather than left unowned.
        kill(pid, SIGKILL);
        if (process) PlatHandleClose(process, PLAT_H_PROCESS);
        else {
            int status;
            waitpid(pid, &status, 0);
        }
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    lpProcessInformation->hProcess = process;
    lpProcessInformation->hThread = thread;
    lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
    lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode)
{
    std::shared_ptr<ChildRecord> c = ChildOf(hProcess);
    if (!c) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpExitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(c->m);
    PollLocked(*c);
    *lpExitCode = c->exitCode;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode)
{
    std::shared_ptr<ChildRecord> c = ChildOf(hProcess);
    if (!c) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(c->m);
    if (PollLocked(*c)) return TRUE;
    c->terminated = true;
    c->terminateCode = uExitCode;
    kill(c->pid, SIGKILL);
    return TRUE;
}
