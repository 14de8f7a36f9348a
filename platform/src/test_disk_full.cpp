// The full disk of the tests: once armed, a number of writes of the root still reach it and
// every later one fails as it would on a disk without free space (ERROR_DISK_FULL, SQLite's
// SQLITE_FULL), until the hook is disarmed. A program started with VPLX_TEST_DISK_FULL=n in its
// environment begins armed with n writes, so that a tool can be run on a full disk.
#include "internal.h"
#include <vplxplat.h>
#include <atomic>
#include <stdlib.h>

namespace {
// Writes still allowed; -1 while disarmed.
std::atomic<long>& Budget()
{
    static std::atomic<long>* budget = [] {
        long n = -1;
        const char* env = getenv("VPLX_TEST_DISK_FULL");
        if (env && *env) {
            char* end = nullptr;
            long v = strtol(env, &end, 10);
            if (end && !*end && v >= 0) n = v;
        }
        return new std::atomic<long>(n);
    }();
    return *budget;
}
}

bool PlatTestDiskFull()
{
    std::atomic<long>& b = Budget();
    long n = b.load();
    while (n > 0 && !b.compare_exchange_weak(n, n - 1)) {}
    return n == 0;
}

bool PlatTestDiskFullArmed() { return Budget().load() >= 0; }

bool PlatTestDiskFullNow() { return Budget().load() == 0; }

PLAT_EXPORT void PlatSetTestDiskFull(DWORD writes)
{
    Budget().store(writes == 0xFFFFFFFFu ? -1 : static_cast<long>(writes));
}
