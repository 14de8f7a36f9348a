// The cache locks and the machine-wide named mutex, within one process and across two.
#include "test_root.h"
#include "settings/context/context.h"
#include <settings/base/env.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

bool WaitForHostFile(const std::string& path, std::chrono::milliseconds limit)
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A second process of this test program holds the mutex (test harness, started from
// main's static initialisation when the environment asks for it).
struct ChildMode {
    ChildMode()
    {
        const char* mode = getenv("VPLX_ENV_CHILD");
        const char* root = getenv("VPLX_ENV_CHILD_ROOT");
        if (!mode || !root) return;
        PlatSetRootDir(root);
        EnvInitLocks();
        EnvLockGlobalMutex(nullptr);
        std::string held = std::string(root) + "/child-held";
        FILE* f = fopen(held.c_str(), "w");
        if (f) fclose(f);
        if (!strcmp(mode, "abandon")) _exit(0);  // dies holding the mutex
        WaitForHostFile(std::string(root) + "/child-release", 30000ms);
        EXPECT_TRUE(EnvUnlockGlobalMutex(nullptr));
        EnvTermLocks();
        _exit(0);
    }
} g_childMode;

class EnvLocks : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        EnvTermLocks();
        EnvInitLocks();
    }
    void TearDown() override
    {
        EnvTermLocks();
        RootTest::TearDown();
    }
    pid_t StartChild(const char* mode)
    {
        std::string modeVar = std::string("VPLX_ENV_CHILD=") + mode;
        std::string rootVar = "VPLX_ENV_CHILD_ROOT=" + root_;
        std::vector<char*> env;
        for (char** e = environ; *e; e++) env.push_back(*e);
        env.push_back((char*)modeVar.c_str());
        env.push_back((char*)rootVar.c_str());
        env.push_back(nullptr);
        char self[] = "/proc/self/exe";
        char filter[] = "--gtest_filter=-*";
        char* argv[] = {self, filter, nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
        return pid;
    }
    int Reap(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    DriverContext ctx_;
    WorkArea* work_ = nullptr;
    DriverContext* BypassContext()
    {
        work_ = new WorkArea();
        work_->useGlobalMutex = 0;
        memset(&ctx_, 0, sizeof ctx_);
        ctx_.work = work_;
        return &ctx_;
    }
    ~EnvLocks() override { delete work_; }
};

// Tries the named mutex from another thread without waiting.
bool FreeForOthers()
{
    return std::async(std::launch::async,
                      [] {
                          HANDLE h = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, ENV_GLOBAL_MUTEX_NAME);
                          if (!h) return false;
                          DWORD w = WaitForSingleObject(h, 0);
                          bool got = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
                          if (got) ReleaseMutex(h);
                          CloseHandle(h);
                          return got;
                      })
        .get();
}

TEST_F(EnvLocks, MutexIsSharedWithAnotherProcess)
{
    pid_t child = StartChild("hold");
    ASSERT_TRUE(WaitForHostFile(root_ + "/child-held", 20000ms));

    // A context created by a caller that holds the mutex does not wait, even now.
    auto bypass = std::async(std::launch::async, [this] {
        DriverContext* ctx = BypassContext();
        EnvLockGlobalMutex(ctx);
        EXPECT_TRUE(EnvUnlockGlobalMutex(ctx));
        return true;
    });
    EXPECT_EQ(bypass.wait_for(5s), std::future_status::ready);

    std::atomic<bool> got{false};
    std::thread waiter([&] {
        EnvLockGlobalMutex(nullptr);
        got = true;
        EXPECT_TRUE(EnvUnlockGlobalMutex(nullptr));
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(got.load());  // the other process holds it

    WriteHostFile(root_ + "/child-release", "");
    waiter.join();
    EXPECT_TRUE(got.load());
    EXPECT_EQ(Reap(child), 0);
}

TEST_F(EnvLocks, AbandonedMutexCountsAsTaken)
{
    pid_t child = StartChild("abandon");
    ASSERT_TRUE(WaitForHostFile(root_ + "/child-held", 20000ms));
    Reap(child);
    auto lock = std::async(std::launch::async, [] {
        EnvLockGlobalMutex(nullptr);
        bool othersBlocked = !FreeForOthers();
        EXPECT_TRUE(EnvUnlockGlobalMutex(nullptr));
        return othersBlocked;
    });
    ASSERT_EQ(lock.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(lock.get());
    EXPECT_TRUE(FreeForOthers());
}

TEST_F(EnvLocks, BypassingContextNeitherTakesNorReleases)
{
    DriverContext* bypass = BypassContext();
    EnvLockGlobalMutex(nullptr);
    EXPECT_FALSE(FreeForOthers());
    EXPECT_TRUE(EnvUnlockGlobalMutex(bypass));  // releases nothing
    EXPECT_FALSE(FreeForOthers());
    EXPECT_TRUE(EnvUnlockGlobalMutex(nullptr));
    EXPECT_TRUE(FreeForOthers());

    EnvLockGlobalMutex(bypass);  // takes nothing
    EXPECT_TRUE(FreeForOthers());
    EXPECT_TRUE(EnvUnlockGlobalMutex(bypass));

    // A context that takes the mutex itself.
    work_->useGlobalMutex = 1;
    EnvLockGlobalMutex(bypass);
    EXPECT_FALSE(FreeForOthers());
    EXPECT_TRUE(EnvUnlockGlobalMutex(bypass));
    EXPECT_TRUE(FreeForOthers());
}

TEST_F(EnvLocks, MutexIsReentrantAndPaired)
{
    EnvLockGlobalMutex(nullptr);
    EnvLockGlobalMutex(nullptr);
    EXPECT_TRUE(EnvUnlockGlobalMutex(nullptr));
    EXPECT_FALSE(FreeForOthers());
    EXPECT_TRUE(EnvUnlockGlobalMutex(nullptr));
    EXPECT_TRUE(FreeForOthers());
    (void)EnvUnlockGlobalMutex(nullptr);  // not owned: ignored
    EXPECT_TRUE(FreeForOthers());
}

TEST_F(EnvLocks, FirstUseFromManyThreadsSerialises)
{
    // Fresh library state: no handle yet, every thread's first lock call races to open it.
    EnvTermLocks();
    EnvInitLocks();
    int counter = 0;  // guarded by the mutex only
    std::atomic<int> inside{0}, overlap{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; i++) {
                EnvLockGlobalMutex(nullptr);
                if (inside.fetch_add(1) != 0) overlap++;
                std::this_thread::yield();  // widen the window another thread could use
                counter++;
                inside.fetch_sub(1);
                EXPECT_TRUE(EnvUnlockGlobalMutex(nullptr));
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 800);
    EXPECT_EQ(overlap.load(), 0);
    EXPECT_TRUE(FreeForOthers());
}

TEST_F(EnvLocks, CacheLocksExcludeAndAreCreatedOnDemand)
{
    for (int lock : {1, 2}) {
        SCOPED_TRACE(lock);
        for (int fresh = 0; fresh < 2; fresh++) {
            // The second round starts without locks, as after a failed creation at attach.
            if (fresh) EnvTermLocks();
            int counter = 0;
            std::atomic<int> inside{0}, overlap{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; t++)
                threads.emplace_back([&] {
                    for (int i = 0; i < 500; i++) {
                        EnvEnterCacheLock(lock);
                        if (inside.fetch_add(1) != 0) overlap++;
                        std::this_thread::yield();
                        counter++;
                        inside.fetch_sub(1);
                        EnvLeaveCacheLock(lock);
                    }
                });
            for (auto& t : threads) t.join();
            EXPECT_EQ(counter, 2000);
            EXPECT_EQ(overlap.load(), 0);
        }
    }
    // Other lock numbers do nothing.
    EnvEnterCacheLock(3);
    EnvLeaveCacheLock(3);
    EnvEnterCacheLock(0);
    EnvLeaveCacheLock(0);
    // The two locks are independent: holding one does not block the other.
    EnvEnterCacheLock(1);
    auto other = std::async(std::launch::async, [] {
        EnvEnterCacheLock(2);
        EnvLeaveCacheLock(2);
        return true;
    });
    EXPECT_EQ(other.wait_for(5s), std::future_status::ready);
    EnvLeaveCacheLock(1);
}

}  // namespace
