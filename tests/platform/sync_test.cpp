// Synchronisation: named mutexes between processes (the test program started again as a
// helper process), mutexes and critical sections between threads, events and waits.
#include "test_root.h"
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Exercises mutexes, critical sections, events and interlocked operations across threads, and
// named mutexes across processes. For the latter, Child starts this same program again with a role
// in its environment, and a static initialiser plays that role and exits before the tests would
// run. Parent and helper talk over two pipes: a "T" or a wait result comes back on the helper's
// stdout, and a byte on its stdin tells it to release. Both sides must use the same root, which is
// why the tests pass root_ to Start. Tests wait for the "T" before relying on the helper's
// ownership.
extern char** environ;

// --- helper process ----------------------------------------------------------------------------
// When the program is started with VPLX_MUTEX_CHILD set, it plays one role on the named mutex
// VPLX_MUTEX_NAME of the root VPLX_ROOT and exits before the tests run:
//   hold          take the mutex, write "T", release it when a byte arrives on stdin
//   hold-forever  take the mutex, write "T", never release (the test kills the process)
//   try           wait VPLX_MUTEX_MS ms and write the wait's result
static int RunChildRole()
{
    const char* role = getenv("VPLX_MUTEX_CHILD");
    // Without the variable this is an ordinary test run, and start-up goes on.
    if (!role) return 0;
    std::u16string name = U16(getenv("VPLX_MUTEX_NAME"));
    // Creation does not ask for ownership; a role gets the mutex through its wait, whether or not
    // the parent made the object first.
    HANDLE m = CreateMutexW(NULL, FALSE, name.c_str());
    // A distinct exit code for each failing step lets the parent see where the helper stopped.
    // _exit also ends the process at once, without running destructors or returning into program
    // start-up.
    if (!m) _exit(10);
    if (!strcmp(role, "hold") || !strcmp(role, "hold-forever")) {
        DWORD r = WaitForSingleObject(m, INFINITE);
        if (r != WAIT_OBJECT_0) _exit(11);
        // Written after the wait has succeeded, so a parent that has read the "T" knows the mutex
        // is held.
        if (write(1, "T", 1) != 1) _exit(12);
        if (!strcmp(role, "hold-forever"))
            for (;;) Sleep(1000);
        char c;
        // Blocks until the parent writes its byte; if the pipe is closed instead, read returns 0
        // and the helper exits with 13.
        if (read(0, &c, 1) != 1) _exit(13);
        _exit(ReleaseMutex(m) ? 0 : 14);
    }
    if (!strcmp(role, "try")) {
        DWORD r = WaitForSingleObject(m, static_cast<DWORD>(atoi(getenv("VPLX_MUTEX_MS"))));
        char buf[16];
        // The result travels as decimal text, for example "258" for WAIT_TIMEOUT, and the parent
        // compares it with std::to_string of the constant.
        int n = snprintf(buf, sizeof buf, "%u", r);
        if (write(1, buf, static_cast<size_t>(n)) != n) _exit(12);
        // An abandoned wait grants ownership too, so both results call for a release.
        if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) ReleaseMutex(m);
        _exit(0);
    }
    _exit(20);
}
// The initialiser exists for its side effect: it runs RunChildRole during start-up, and in a
// helper that call does not return.
static int s_childRole = RunChildRole();

namespace {
// Owns one helper process and the parent's ends of its two pipes. A pid of -1 means there is no
// process to kill or reap.
struct Child {
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;

    // Spawns the program with its role in the environment and its stdin and stdout joined to
    // pipes. It returns once the process is spawned, so a caller that needs the mutex held must
    // still call WaitLocked.
    bool Start(const std::string& root, const char* role, const char* name, int ms = 0)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        std::vector<std::string> env;
        // Inherited VPLX_ variables are left out, so the helper cannot pick up an older value in
        // place of the ones added below.
        for (char** e = environ; *e; e++)
            if (strncmp(*e, "VPLX_", 5) != 0) env.push_back(*e);
        env.push_back("VPLX_ROOT=" + root);
        env.push_back(std::string("VPLX_MUTEX_CHILD=") + role);
        env.push_back(std::string("VPLX_MUTEX_NAME=") + name);
        env.push_back("VPLX_MUTEX_MS=" + std::to_string(ms));
        // envp holds pointers into the strings of env, so it is filled after the last push_back;
        // growing env later could move those strings and leave the pointers dangling.
        std::vector<char*> envp;
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        // The helper drops its copies of the parent's ends. If it kept the write end of its own
        // stdin, it would never see end of input when the parent closes.
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        // This link names the running executable, so the helper is the same build whatever the
        // path or working directory.
        char exe[] = "/proc/self/exe";
        char* argv[] = {exe, nullptr};
        int r = posix_spawn(&pid, exe, &fa, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&fa);
        // The parent gives up the helper's ends whether or not the spawn worked. With out[1] still
        // open here, ReadAll would wait forever for end of output.
        close(in[0]);
        close(out[1]);
        toChild = in[1];
        fromChild = out[0];
        // posix_spawn returns the error number itself, with 0 for success.
        return r == 0;
    }
    // Everything the child writes until it closes its output.
    std::string ReadAll()
    {
        std::string s;
        char buf[64];
        ssize_t n;
        while ((n = read(fromChild, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
        return s;
    }
    // Blocks until the helper reports. If it exits before writing, read returns 0 and the result
    // is false instead of a hang.
    bool WaitLocked()
    {
        char c = 0;
        return read(fromChild, &c, 1) == 1 && c == 'T';
    }
    void Release() { EXPECT_EQ(write(toChild, "R", 1), 1); }
    void Kill() { kill(pid, SIGKILL); }
    // Waits for the process to end, closes the pipes and returns its exit code, or 128 plus the
    // signal number: SIGKILL is 9, which gives 137. It blocks as long as the helper runs, so a
    // hold-forever helper must be killed first.
    int Exit()
    {
        int status = 0;
        waitpid(pid, &status, 0);
        close(toChild);
        close(fromChild);
        // Marks the process as reaped, so the destructor does not signal a pid that may by then
        // belong to another process.
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ~Child()
    {
        // Reached with a live pid when a failed ASSERT leaves the test early. The kill comes
        // first, since waiting on a helper that still holds its mutex might never end.
        if (pid > 0) {
            kill(pid, SIGKILL);
            Exit();
        }
    }
};

class SyncTest : public RootTest {};

// Uses the steady clock, so a change of the system time cannot distort a measured wait.
long long MsSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}
}

TEST_F(SyncTest, NamedMutexExcludesAnotherProcess)
{
    Child holder;
    ASSERT_TRUE(holder.Start(root_, "hold", "Global\\VplxTestMutex"));
    ASSERT_TRUE(holder.WaitLocked());
    // The other process has it open: this one opens the same object, in either namespace.
    HANDLE h = CreateMutexW(NULL, TRUE, u"Local\\VplxTestMutex");
    ASSERT_NE(h, (HANDLE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(h, 0), (DWORD)WAIT_TIMEOUT);  // bInitialOwner was ignored
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(h, 60), (DWORD)WAIT_TIMEOUT);
    // The bound is 10 ms under the requested 60, which leaves room for timer rounding while still
    // proving that the call waited.
    EXPECT_GE(MsSince(t0), 50);
    EXPECT_FALSE(ReleaseMutex(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
    HANDLE opened = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, u"VplxTestMutex");
    ASSERT_NE(opened, (HANDLE)NULL);
    CloseHandle(opened);

    // Released by its holder, the mutex comes to the waiter.
    holder.Release();
    // The long timeout bounds a failure; a successful wait returns as soon as the helper has
    // released.
    EXPECT_EQ(WaitForSingleObject(h, 10000), (DWORD)WAIT_OBJECT_0);
    EXPECT_EQ(holder.Exit(), 0);

    // Now this process holds it: another one times out, then gets it after the release.
    Child waiter;
    ASSERT_TRUE(waiter.Start(root_, "try", "Global\\VplxTestMutex", 50));
    // ReadAll returns when the helper's output closes at its exit, so the helper's whole 50 ms
    // wait falls within the time this thread owns the mutex.
    EXPECT_EQ(waiter.ReadAll(), std::to_string(WAIT_TIMEOUT));
    EXPECT_EQ(waiter.Exit(), 0);
    EXPECT_TRUE(ReleaseMutex(h));
    Child taker;
    ASSERT_TRUE(taker.Start(root_, "try", "Global\\VplxTestMutex", 10000));
    EXPECT_EQ(taker.ReadAll(), std::to_string(WAIT_OBJECT_0));
    EXPECT_EQ(taker.Exit(), 0);
    CloseHandle(h);
}

TEST_F(SyncTest, KilledHolderAbandonsTheMutex)
{
    // This handle is opened before the helper starts and keeps the object alive after the helper
    // dies, which is what allows the abandoned state to be seen.
    HANDLE h = CreateMutexW(NULL, FALSE, u"Global\\VplxAbandon");
    ASSERT_NE(h, (HANDLE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    Child holder;
    ASSERT_TRUE(holder.Start(root_, "hold-forever", "Global\\VplxAbandon"));
    ASSERT_TRUE(holder.WaitLocked());
    EXPECT_EQ(WaitForSingleObject(h, 0), (DWORD)WAIT_TIMEOUT);
    holder.Kill();
    // Exit also waits until the process is really gone, so the next wait does not race with the
    // kill.
    EXPECT_EQ(holder.Exit(), 128 + SIGKILL);
    EXPECT_EQ(WaitForSingleObject(h, 10000), (DWORD)WAIT_ABANDONED);  // and now owned
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_EQ(WaitForSingleObject(h, 0), (DWORD)WAIT_OBJECT_0);  // released properly since
    EXPECT_TRUE(ReleaseMutex(h));
    CloseHandle(h);
}

TEST_F(SyncTest, MutexOfADeadHolderThatNobodyElseHadOpenIsGone)
{
    Child holder;
    ASSERT_TRUE(holder.Start(root_, "hold-forever", "VplxGone"));
    ASSERT_TRUE(holder.WaitLocked());
    holder.Kill();
    // Reaping the helper first makes sure its handle has gone before the name is looked up.
    holder.Exit();
    // The object died with its last handle: this is a new mutex, not an abandoned one.
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"VplxGone"), (HANDLE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    HANDLE h = CreateMutexW(NULL, FALSE, u"VplxGone");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(h, 1000), (DWORD)WAIT_OBJECT_0);
    ReleaseMutex(h);
    CloseHandle(h);
}

TEST_F(SyncTest, MutexRecursionAndOwnership)
{
    // The cast gives both list elements the same type, which the braced list needs for deduction.
    // The null name runs the checks on an unnamed mutex.
    for (const char16_t* name : {(const char16_t*)nullptr, u"VplxRecursive"}) {
        SCOPED_TRACE(name ? "named" : "unnamed");
        HANDLE h = CreateMutexW(NULL, TRUE, name);
        ASSERT_NE(h, (HANDLE)NULL);
        // Creation with TRUE was the first take. The owner's further waits succeed at once, even
        // with INFINITE, and each adds a release that is owed.
        EXPECT_EQ(WaitForSingleObject(h, 0), (DWORD)WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(h, INFINITE), (DWORD)WAIT_OBJECT_0);
        // Ownership belongs to the thread and not the handle, so the same handle times out here.
        // The last error is also per thread and has to be read inside the lambda.
        std::thread other([h] {
            EXPECT_EQ(WaitForSingleObject(h, 0), (DWORD)WAIT_TIMEOUT);
            EXPECT_EQ(WaitForSingleObject(h, 20), (DWORD)WAIT_TIMEOUT);
            EXPECT_FALSE(ReleaseMutex(h));
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
        });
        other.join();
        EXPECT_TRUE(ReleaseMutex(h));
        EXPECT_TRUE(ReleaseMutex(h));
        EXPECT_TRUE(ReleaseMutex(h));  // three takes, three releases
        EXPECT_FALSE(ReleaseMutex(h));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
        // Another thread getting the mutex at once shows that the three releases really freed it
        // and the failed fourth did no harm.
        std::thread taker([h] {
            EXPECT_EQ(WaitForSingleObject(h, 0), (DWORD)WAIT_OBJECT_0);
            EXPECT_TRUE(ReleaseMutex(h));
        });
        taker.join();
        CloseHandle(h);
    }
}

TEST_F(SyncTest, WaiterWakesWhenTheOwnerReleases)
{
    HANDLE h = CreateMutexW(NULL, TRUE, u"VplxWake");
    std::atomic<bool> released{false};
    std::atomic<DWORD> result{WAIT_FAILED};
    std::thread waiter([&] {
        result = WaitForSingleObject(h, INFINITE);
        EXPECT_TRUE(released.load());
        ReleaseMutex(h);
    });
    // Gives the waiter time to block. If it is slower than that, the checks still hold, because it
    // then finds the mutex already free.
    Sleep(30);
    // Set before the release, so a waiter that got through too early would read false.
    released = true;
    ReleaseMutex(h);
    waiter.join();
    EXPECT_EQ(result.load(), (DWORD)WAIT_OBJECT_0);
    CloseHandle(h);
}

TEST_F(SyncTest, ThreadThatEndsHoldingAMutexAbandonsIt)
{
    for (const char16_t* name : {(const char16_t*)nullptr, u"VplxThreadAbandon"}) {
        SCOPED_TRACE(name ? "named" : "unnamed");
        HANDLE h = CreateMutexW(NULL, FALSE, name);
        // The thread ends without a release while the handle stays open in the process, so it is
        // the end of the thread that abandons the mutex.
        std::thread t([h] { EXPECT_EQ(WaitForSingleObject(h, INFINITE), (DWORD)WAIT_OBJECT_0); });
        t.join();
        EXPECT_EQ(WaitForSingleObject(h, 1000), (DWORD)WAIT_ABANDONED);
        EXPECT_TRUE(ReleaseMutex(h));
        // Abandonment is reported once; after a proper release the next wait is an ordinary
        // success.
        EXPECT_EQ(WaitForSingleObject(h, 0), (DWORD)WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(h));
        CloseHandle(h);
    }
}

TEST_F(SyncTest, ObjectNames)
{
    HANDLE a = CreateMutexW(NULL, FALSE, u"Global\\VplxName");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    struct Case {
        const char16_t* name;
        DWORD error;
        bool same;
    } cases[] = {
        {u"Local\\VplxName", ERROR_ALREADY_EXISTS, true},
        {u"VplxName", ERROR_ALREADY_EXISTS, true},
        {u"global\\VplxName", ERROR_ALREADY_EXISTS, true},
        {u"vplxname", ERROR_SUCCESS, false},  // names compare with regard to case
    };
    for (const Case& c : cases) {
        HANDLE b = CreateMutexW(NULL, FALSE, c.name);
        ASSERT_NE(b, (HANDLE)NULL) << U8(c.name);
        EXPECT_EQ(GetLastError(), c.error) << U8(c.name);
        // Ownership taken through one handle shows through the other when it is one object.
        ASSERT_EQ(WaitForSingleObject(a, 0), (DWORD)WAIT_OBJECT_0);
        // The check needs a second thread: mutexes are recursive, so this one would get b even
        // when it is the same object as a.
        std::thread t([b, &c] {
            EXPECT_EQ(WaitForSingleObject(b, 0), c.same ? (DWORD)WAIT_TIMEOUT : (DWORD)WAIT_OBJECT_0);
            // A separate object was really taken here, and must be released before the thread ends
            // or it would be abandoned.
            if (!c.same) ReleaseMutex(b);
        });
        t.join();
        ReleaseMutex(a);
        CloseHandle(b);
    }
    // Events and mutexes share one set of names, so a name in use by the other kind is refused.
    EXPECT_EQ(CreateEventW(NULL, TRUE, FALSE, u"VplxName"), (HANDLE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    // After the namespace prefix a name may not contain another backslash.
    EXPECT_EQ(CreateMutexW(NULL, FALSE, u"Global\\a\\b"), (HANDLE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"VplxNoSuchMutex"), (HANDLE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    // The loop has closed each b, so this is the last handle to the object.
    CloseHandle(a);
    // With its last handle closed the named object is gone.
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"VplxName"), (HANDLE)NULL);
    HANDLE again = CreateMutexA(NULL, FALSE, "VplxName");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    CloseHandle(again);
}

TEST_F(SyncTest, CriticalSectionsAcrossThreads)
{
    CRITICAL_SECTION cs;
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; i++) {
                EnterCriticalSection(&cs);
                EnterCriticalSection(&cs);  // recursive
                // Reading and writing back in two steps makes a lost update likely if the lock
                // fails to exclude. Four threads of 20000 rounds must give exactly 80000.
                long v = counter;
                counter = v + 1;
                LeaveCriticalSection(&cs);
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 80000);

    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs));  // the owner enters again
    std::thread other([&] { EXPECT_FALSE(TryEnterCriticalSection(&cs)); });
    other.join();
    // Two leaves match the enter and the successful try; after just one, the thread below would
    // still be shut out.
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread after([&] {
        EXPECT_TRUE(TryEnterCriticalSection(&cs));
        LeaveCriticalSection(&cs);
    });
    after.join();
    DeleteCriticalSection(&cs);

    // A zero-filled critical section works from its first use.
    CRITICAL_SECTION zero;
    memset(&zero, 0, sizeof zero);
    EnterCriticalSection(&zero);
    LeaveCriticalSection(&zero);
    DeleteCriticalSection(&zero);
}

TEST_F(SyncTest, Events)
{
    // The second argument makes this a manual-reset event: one SetEvent lets all three waiters
    // through, including a thread that starts waiting after the sleep.
    HANDLE manual = CreateEventW(NULL, TRUE, FALSE, NULL);
    EXPECT_EQ(WaitForSingleObject(manual, 10), (DWORD)WAIT_TIMEOUT);
    std::atomic<int> woken{0};
    std::vector<std::thread> ts;
    for (int i = 0; i < 3; i++)
        ts.emplace_back([&] {
            if (WaitForSingleObject(manual, 10000) == WAIT_OBJECT_0) woken++;
        });
    Sleep(20);
    EXPECT_TRUE(SetEvent(manual));
    for (auto& t : ts) t.join();
    EXPECT_EQ(woken.load(), 3);
    EXPECT_EQ(WaitForSingleObject(manual, 0), (DWORD)WAIT_OBJECT_0);  // stays set
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), (DWORD)WAIT_TIMEOUT);
    CloseHandle(manual);

    // Auto-reset and initially set, so exactly one wait succeeds before the event has to be set
    // again.
    HANDLE autoEv = CreateEventW(NULL, FALSE, TRUE, u"VplxAutoEvent");
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), (DWORD)WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), (DWORD)WAIT_TIMEOUT);  // reset by the wait
    HANDLE same = CreateEventW(NULL, FALSE, FALSE, u"VplxAutoEvent");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    // Setting the event through the second handle satisfies a wait on the first, so both refer to
    // one object.
    SetEvent(same);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), (DWORD)WAIT_OBJECT_0);
    CloseHandle(same);
    CloseHandle(autoEv);
    // Both handles are closed by now, and the stale value is refused with an error.
    EXPECT_FALSE(SetEvent(autoEv));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(SyncTest, WaitsOnOtherHandlesFail)
{
    EXPECT_EQ(WaitForSingleObject(NULL, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    // This handle is open and valid but belongs to a file, so the wait and the release must look
    // at the kind of object and not just whether the handle exists.
    HANDLE f = CreateFileW(u"C:\\Windows\\Temp\\w.txt", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    EXPECT_EQ(WaitForSingleObject(f, 0), WAIT_FAILED);
    EXPECT_FALSE(ReleaseMutex(f));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    CloseHandle(f);
}

TEST_F(SyncTest, InterlockedAndThreadIdentity)
{
    LONG v = 5;
    // Increment and decrement return the new value, while the exchange, compare-exchange and
    // exchange-add calls below return the old one.
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 8), 9);  // no match: unchanged
    EXPECT_EQ(v, 9);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 9), 9);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 10), 1);
    EXPECT_EQ(v, 11);
    LONG shared = 0;
    std::vector<std::thread> ts;
    DWORD ids[4] = {};
    for (int i = 0; i < 4; i++)
        ts.emplace_back([&, i] {
            // Each thread writes its own slot and the slots are read after the joins, so the array
            // needs no lock.
            ids[i] = GetCurrentThreadId();
            for (int k = 0; k < 10000; k++) InterlockedIncrement(&shared);
        });
    for (auto& t : ts) t.join();
    // Four threads of 10000 increments; a non-atomic increment could lose some.
    EXPECT_EQ(shared, 40000);
    for (int i = 0; i < 4; i++) {
        EXPECT_NE(ids[i], 0u);
        EXPECT_NE(ids[i], GetCurrentThreadId());
    }
    EXPECT_EQ(GetCurrentProcess(), (HANDLE)(intptr_t)-1);
    EXPECT_EQ(GetCurrentThread(), (HANDLE)(intptr_t)-2);
    // The pseudo-handle is a constant and not an opened object, yet closing it is accepted.
    EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
    EXPECT_NE(GetCurrentProcessId(), 0u);
}
