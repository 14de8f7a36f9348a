// Global, local and heap memory: zeroing, sizes, moveable handles and locks, reallocation
// rules and the refusal of bad handles.
#include "test_root.h"
#include <thread>
#include <vector>
#include <vplxplat.h>

namespace {
class MemoryTest : public RootTest {};

bool AllZero(const void* p, size_t n)
{
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; i++)
        if (b[i]) return false;
    return true;
}
}

TEST_F(MemoryTest, FixedGlobalAndLocalBlocks)
{
    struct Case {
        bool global;
        UINT flags;
        SIZE_T size;
        bool zeroed;
    } cases[] = {
        {true, GPTR, 100, true},       {true, GMEM_FIXED | GMEM_ZEROINIT, 1, true},
        {true, GMEM_FIXED, 64, false}, {false, LPTR, 100, true},
        {false, LMEM_FIXED, 0, false},
    };
    for (auto& c : cases) {
        HANDLE h = c.global ? GlobalAlloc(c.flags, c.size) : LocalAlloc(c.flags, c.size);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(c.global ? GlobalSize(h) : LocalSize(h), c.size);
        if (c.zeroed) { EXPECT_TRUE(AllZero(h, c.size)); }
        memset(h, 0x5A, c.size);
        EXPECT_EQ(c.global ? GlobalLock(h) : LocalLock(h), h);  // a fixed handle is the address
        EXPECT_TRUE(c.global ? GlobalUnlock(h) : LocalUnlock(h));
        EXPECT_EQ(c.global ? GlobalFree(h) : LocalFree(h), nullptr);
    }
    // A freed or unknown handle is refused, not freed again.
    HGLOBAL h = GlobalAlloc(GPTR, 8);
    ASSERT_EQ(GlobalFree(h), nullptr);
    SetLastError(0);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    int local = 0;
    EXPECT_EQ(LocalFree(&local), &local);
    EXPECT_EQ(GlobalSize(&local), 0u);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST_F(MemoryTest, MoveableBlocksLockAndMove)
{
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);
    char* p = static_cast<char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<void*>(p), h);  // the handle is not the address
    EXPECT_TRUE(AllZero(p, 16));
    EXPECT_EQ(GlobalHandle(p), h);
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_TRUE(GlobalUnlock(h));
    SetLastError(5);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
    SetLastError(0);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_LOCKED);
    memcpy(p, "keep", 5);
    // Unlocked, it may move on growth; the handle stays and the contents come along.
    EXPECT_EQ(GlobalReAlloc(h, 100000, GMEM_ZEROINIT), h);
    char* q = static_cast<char*>(GlobalLock(h));
    EXPECT_STREQ(q, "keep");
    EXPECT_TRUE(AllZero(q + 16, 100000 - 16));
    EXPECT_EQ(GlobalSize(h), 100000u);
    // Locked, it does not move unless allowed.
    EXPECT_EQ(GlobalReAlloc(h, 400000, 0), nullptr);
    EXPECT_EQ(GlobalReAlloc(h, 400000, GMEM_MOVEABLE), h);
    GlobalUnlock(h);
    // Size zero discards it: the handle stays, without memory.
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_TRUE(GlobalFlags(h) & GMEM_DISCARDED);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(MemoryTest, FixedReallocationStaysUnlessAllowedToMove)
{
    char* p = static_cast<char*>(GlobalAlloc(GPTR, 64));
    memcpy(p, "data", 5);
    EXPECT_EQ(GlobalReAlloc(p, 32, 0), p);              // shrinking stays in place
    EXPECT_EQ(GlobalReAlloc(p, 64, GMEM_ZEROINIT), p);  // growing back into its own memory
    EXPECT_TRUE(AllZero(p + 32, 32));
    SetLastError(0);
    EXPECT_EQ(GlobalReAlloc(p, 1 << 20, 0), nullptr);  // would have to move
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    char* q = static_cast<char*>(GlobalReAlloc(p, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT));
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q, "data");
    EXPECT_TRUE(AllZero(q + 64, (1 << 20) - 64));
    EXPECT_EQ(GlobalSize(q), static_cast<SIZE_T>(1 << 20));
    EXPECT_EQ(GlobalFree(q), nullptr);
    // Absurd sizes fail cleanly.
    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(GPTR, ~static_cast<SIZE_T>(0)), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
}

TEST_F(MemoryTest, Heaps)
{
    HANDLE ph = GetProcessHeap();
    ASSERT_NE(ph, nullptr);
    char* p = static_cast<char*>(HeapAlloc(ph, HEAP_ZERO_MEMORY, 40));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllZero(p, 40));
    EXPECT_EQ(HeapSize(ph, 0, p), 40u);
    memcpy(p, "heap", 5);
    char* q = static_cast<char*>(HeapReAlloc(ph, HEAP_ZERO_MEMORY, p, 4000));
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q, "heap");
    EXPECT_TRUE(AllZero(q + 40, 4000 - 40));
    EXPECT_EQ(HeapReAlloc(ph, HEAP_REALLOC_IN_PLACE_ONLY, q, 1 << 20), nullptr);
    EXPECT_EQ(HeapReAlloc(ph, HEAP_REALLOC_IN_PLACE_ONLY, q, 10), q);
    EXPECT_EQ(HeapSize(ph, 0, q), 10u);
    EXPECT_TRUE(HeapFree(ph, 0, q));
    EXPECT_FALSE(HeapFree(ph, 0, q));  // already freed
    EXPECT_TRUE(HeapFree(ph, 0, nullptr));

    // A private heap with a maximum, and blocks that belong to one heap only.
    HANDLE h = HeapCreate(0, 0, 1000);
    ASSERT_NE(h, nullptr);
    void* a = HeapAlloc(h, 0, 600);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(HeapAlloc(h, 0, 600), nullptr);
    EXPECT_FALSE(HeapFree(ph, 0, a));
    EXPECT_EQ(HeapSize(ph, 0, a), static_cast<SIZE_T>(-1));
    std::vector<void*> more;
    for (int i = 0; i < 3; i++) more.push_back(HeapAlloc(h, 0, 100));
    EXPECT_TRUE(HeapDestroy(h));  // frees everything it still holds
    SetLastError(0);
    EXPECT_EQ(HeapAlloc(h, 0, 1), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_FALSE(HeapDestroy(ph));
}

// The allocation-failure hook: the calls after the allowed ones fail with the documented
// error, in every allocator, and only on the thread that armed it.
TEST_F(MemoryTest, InjectedAllocationFailures)
{
    PlatSetTestAllocFailure(1, 3);
    HGLOBAL first = GlobalAlloc(GPTR, 16);
    EXPECT_NE(first, nullptr);
    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(GPTR, 16), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 16), nullptr);
    EXPECT_EQ(HeapAlloc(GetProcessHeap(), 0, 16), nullptr);
    HGLOBAL after = GlobalAlloc(GPTR, 16);  // the three failures are used up
    EXPECT_NE(after, nullptr);

    PlatSetTestAllocFailure(0, 0xFFFFFFFFu);
    EXPECT_EQ(GlobalReAlloc(first, 64, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(first), 16u);  // the block is left as it was
    HGLOBAL other = NULL;
    std::thread([&] { other = GlobalAlloc(GPTR, 16); }).join();
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(GlobalAlloc(GPTR, 16), nullptr);
    PlatSetTestAllocFailure(0, 0);
    HGLOBAL again = GlobalAlloc(GPTR, 16);
    EXPECT_NE(again, nullptr);
    for (HGLOBAL h : {first, after, other, again}) GlobalFree(h);
}
