// Global, local and heap memory. Every block is a host allocation recorded in a table, so
// that a bad or already freed handle is reported (ERROR_INVALID_HANDLE) instead of
// corrupting memory, and so that the size of a block is known exactly.
//
// Global and local memory are one allocator, as on Win32. A fixed block's handle is its
// address. A moveable block gets a handle of its own (the address of its record) that
// GlobalLock turns into the current address; the block may move on GlobalReAlloc.
#include "internal.h"
#include <mutex>
#include <new>
#include <stdlib.h>
#include <unordered_map>
#include <unordered_set>

namespace {
// Requests above this are refused as out of memory instead of being passed to the host
// allocator (which may abort on absurd sizes under the sanitizers).
constexpr SIZE_T kMaxBlock = static_cast<SIZE_T>(1) << 38;

void* HostAlloc(SIZE_T bytes, bool zero)
{
    if (bytes > kMaxBlock) return NULL;
    SIZE_T n = bytes ? bytes : 1;
    return zero ? calloc(1, n) : malloc(n);
}

void* HostRealloc(void* p, SIZE_T oldSize, SIZE_T bytes, bool zero)
{
    if (bytes > kMaxBlock) return NULL;
    void* q = realloc(p, bytes ? bytes : 1);
    if (q && zero && bytes > oldSize) memset(static_cast<char*>(q) + oldSize, 0, bytes - oldSize);
    return q;
}

// --- global and local memory ---------------------------------------------------------

struct MemBlock {
    void* data;  // NULL for a discarded moveable block
    SIZE_T size;
    SIZE_T capacity;  // bytes allocated at data (a block shrunk in place keeps its memory)
    bool moveable;
    bool discardable;
    UINT locks;
};

std::mutex g_memLock;
// Never destroyed, so that memory can be freed from other objects' destructors at exit.
std::unordered_map<void*, MemBlock*>& g_byHandle = *new std::unordered_map<void*, MemBlock*>;  // fixed: handle == data
std::unordered_map<void*, MemBlock*>& g_byData = *new std::unordered_map<void*, MemBlock*>;    // moveable blocks by address

void* HandleOf(MemBlock* b) { return b->moveable ? static_cast<void*>(b) : b->data; }

// The block of a handle, or of the address of a moveable block; NULL when unknown.
MemBlock* FindLocked(HGLOBAL h)
{
    auto it = g_byHandle.find(h);
    if (it != g_byHandle.end()) return it->second;
    auto jt = g_byData.find(h);
    return jt != g_byData.end() ? jt->second : NULL;
}

// Injected allocation failures of this thread (PlatSetTestAllocFailure).
thread_local DWORD t_failAfter, t_failCount;

bool InjectedFailure()
{
    if (!t_failCount) return false;
    if (t_failAfter) {
        t_failAfter--;
        return false;
    }
    if (t_failCount != 0xFFFFFFFFu) t_failCount--;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return true;
}

HGLOBAL MemAlloc(UINT flags, SIZE_T bytes)
{
    if (InjectedFailure()) return NULL;
    bool moveable = (flags & GMEM_MOVEABLE) != 0;
    MemBlock* b = new (std::nothrow) MemBlock{NULL, bytes, bytes, moveable, (flags & GMEM_DISCARDABLE) != 0, 0};
    if (!b) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    // A moveable block of size zero is created discarded: a handle without memory.
    if (!(moveable && bytes == 0)) {
        b->data = HostAlloc(bytes, (flags & GMEM_ZEROINIT) != 0);
        if (!b->data) {
            delete b;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return NULL;
        }
    }
    std::lock_guard<std::mutex> lock(g_memLock);
    g_byHandle[HandleOf(b)] = b;
    if (moveable && b->data) g_byData[b->data] = b;
    return HandleOf(b);
}

HGLOBAL MemFree(HGLOBAL h)
{
    if (!h) return NULL;
    MemBlock* b;
    {
        std::lock_guard<std::mutex> lock(g_memLock);
        b = FindLocked(h);
        if (!b) {
            SetLastError(ERROR_INVALID_HANDLE);
            return h;
        }
        g_byHandle.erase(HandleOf(b));
        if (b->moveable && b->data) g_byData.erase(b->data);
    }
    free(b->data);
    delete b;
    return NULL;
}

HGLOBAL MemReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags)
{
    if (InjectedFailure()) return NULL;
    std::lock_guard<std::mutex> lock(g_memLock);
    MemBlock* b = FindLocked(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    if (flags & GMEM_MODIFY) {
        // Only the discardable attribute of a moveable block changes; the memory stays.
        if (b->moveable) b->discardable = (flags & GMEM_DISCARDABLE) != 0;
        return HandleOf(b);
    }
    bool zero = (flags & GMEM_ZEROINIT) != 0;
    if (b->moveable && bytes == 0) {
        // Discarding: allowed for an unlocked block only.
        if (b->locks) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return NULL;
        }
        if (b->data) {
            g_byData.erase(b->data);
            free(b->data);
            b->data = NULL;
        }
        b->size = b->capacity = 0;
        return HandleOf(b);
    }
    // A fixed block moves only when the caller allows it (GMEM_MOVEABLE); a moveable block
    // moves unless it is locked and the caller did not allow it.
    bool mayMove = b->moveable ? (b->locks == 0 || (flags & GMEM_MOVEABLE)) : (flags & GMEM_MOVEABLE) != 0;
    if (!b->data) {
        void* d = HostAlloc(bytes, zero);
        if (!d) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return NULL;
        }
        b->data = d;
        b->size = b->capacity = bytes;
        g_byData[d] = b;
        return HandleOf(b);
    }
    if (bytes <= b->capacity) {
        if (zero && bytes > b->size) memset(static_cast<char*>(b->data) + b->size, 0, bytes - b->size);
        b->size = bytes;
        return HandleOf(b);
    }
    if (!mayMove) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    void* old = b->data;
    void* d = HostRealloc(old, b->size, bytes, zero);  // zeroes from the current size on
    if (!d) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    if (b->moveable) {
        g_byData.erase(old);
        g_byData[d] = b;
    } else {
        g_byHandle.erase(old);
        g_byHandle[d] = b;
    }
    b->data = d;
    b->size = b->capacity = bytes;
    return HandleOf(b);
}

SIZE_T MemSize(HGLOBAL h)
{
    std::lock_guard<std::mutex> lock(g_memLock);
    MemBlock* b = FindLocked(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return b->data ? b->size : 0;
}

UINT MemFlags(HGLOBAL h)
{
    std::lock_guard<std::mutex> lock(g_memLock);
    MemBlock* b = FindLocked(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return GMEM_INVALID_HANDLE;
    }
    UINT f = b->locks & GMEM_LOCKCOUNT;
    if (b->moveable && !b->data) f |= GMEM_DISCARDED;
    if (b->discardable) f |= GMEM_DISCARDABLE;
    return f;
}

LPVOID MemLock(HGLOBAL h)
{
    std::lock_guard<std::mutex> lock(g_memLock);
    MemBlock* b = FindLocked(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    if (!b->moveable) return b->data;
    if (!b->data) {
        SetLastError(ERROR_DISCARDED);
        return NULL;
    }
    if (b->locks < GMEM_LOCKCOUNT) b->locks++;
    return b->data;
}

BOOL MemUnlock(HGLOBAL h)
{
    std::lock_guard<std::mutex> lock(g_memLock);
    MemBlock* b = FindLocked(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!b->moveable) return TRUE;  // fixed memory has no lock count
    if (b->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--b->locks) return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
}

HGLOBAL MemHandle(LPCVOID p)
{
    std::lock_guard<std::mutex> lock(g_memLock);
    MemBlock* b = FindLocked(const_cast<void*>(p));
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    return HandleOf(b);
}

// --- heaps -----------------------------------------------------------------------------

struct Heap {
    std::mutex lock;
    std::unordered_map<void*, SIZE_T> blocks;
    SIZE_T maximum;  // 0: growable
    SIZE_T total;
    DWORD options;
};

std::mutex g_heapsLock;
std::unordered_set<Heap*>* g_heaps = new std::unordered_set<Heap*>;  // live private heaps
Heap* g_processHeap = new Heap{{}, {}, 0, 0, 0};

Heap* FindHeap(HANDLE h)
{
    Heap* heap = static_cast<Heap*>(h);
    if (heap == g_processHeap) return heap;
    std::lock_guard<std::mutex> lock(g_heapsLock);
    if (heap && g_heaps->count(heap)) return heap;
    SetLastError(ERROR_INVALID_HANDLE);
    return NULL;
}
}

PLAT_EXPORT HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) { return MemAlloc(uFlags, dwBytes); }
PLAT_EXPORT HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags)
{
    return MemReAlloc(hMem, dwBytes, uFlags);
}
PLAT_EXPORT HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) { return MemFree(hMem); }
PLAT_EXPORT SIZE_T WINAPI GlobalSize(HGLOBAL hMem) { return MemSize(hMem); }
PLAT_EXPORT UINT WINAPI GlobalFlags(HGLOBAL hMem) { return MemFlags(hMem); }
PLAT_EXPORT LPVOID WINAPI GlobalLock(HGLOBAL hMem) { return MemLock(hMem); }
PLAT_EXPORT BOOL WINAPI GlobalUnlock(HGLOBAL hMem) { return MemUnlock(hMem); }
PLAT_EXPORT HGLOBAL WINAPI GlobalHandle(LPCVOID pMem) { return MemHandle(pMem); }

// The LMEM_* flags have the values of the GMEM_* flags they correspond to.
PLAT_EXPORT HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) { return MemAlloc(uFlags, uBytes); }
PLAT_EXPORT HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags)
{
    // LMEM_DISCARDABLE is 0x0F00 where GMEM_DISCARDABLE is 0x0100.
    UINT g = (uFlags & ~LMEM_DISCARDABLE) | ((uFlags & LMEM_DISCARDABLE) ? GMEM_DISCARDABLE : 0);
    return MemReAlloc(hMem, uBytes, g);
}
PLAT_EXPORT HLOCAL WINAPI LocalFree(HLOCAL hMem) { return MemFree(hMem); }
PLAT_EXPORT SIZE_T WINAPI LocalSize(HLOCAL hMem) { return MemSize(hMem); }
PLAT_EXPORT UINT WINAPI LocalFlags(HLOCAL hMem)
{
    UINT f = MemFlags(hMem);
    if (f & GMEM_DISCARDABLE) f = (f & ~GMEM_DISCARDABLE) | 0x1000;  // LMEM_DISCARDABLE as LocalFlags reports it
    return f;
}
PLAT_EXPORT LPVOID WINAPI LocalLock(HLOCAL hMem) { return MemLock(hMem); }
PLAT_EXPORT BOOL WINAPI LocalUnlock(HLOCAL hMem) { return MemUnlock(hMem); }
PLAT_EXPORT HLOCAL WINAPI LocalHandle(LPCVOID pMem) { return MemHandle(pMem); }

PLAT_EXPORT HANDLE WINAPI GetProcessHeap(void) { return g_processHeap; }

PLAT_EXPORT HANDLE WINAPI HeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize)
{
    if (dwMaximumSize && dwInitialSize > dwMaximumSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Heap* heap = new (std::nothrow) Heap;
    if (!heap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    heap->maximum = dwMaximumSize;
    heap->total = 0;
    heap->options = flOptions;
    std::lock_guard<std::mutex> lock(g_heapsLock);
    g_heaps->insert(heap);
    return heap;
}

PLAT_EXPORT BOOL WINAPI HeapDestroy(HANDLE hHeap)
{
    Heap* heap = static_cast<Heap*>(hHeap);
    {
        std::lock_guard<std::mutex> lock(g_heapsLock);
        if (!heap || heap == g_processHeap || !g_heaps->erase(heap)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    for (auto& b : heap->blocks) free(b.first);
    delete heap;
    return TRUE;
}

PLAT_EXPORT DWORD PlatGetGlobalBlockCount(void)
{
    std::lock_guard<std::mutex> lock(g_memLock);
    return (DWORD)g_byHandle.size();
}

PLAT_EXPORT void PlatSetTestAllocFailure(DWORD after, DWORD count)
{
    t_failAfter = count ? after : 0;
    t_failCount = count;
}

bool PlatTestAllocFailureArmed() { return t_failCount != 0; }

PLAT_EXPORT LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes)
{
    if (InjectedFailure()) return NULL;
    Heap* heap = FindHeap(hHeap);
    if (!heap) return NULL;
    std::lock_guard<std::mutex> lock(heap->lock);
    if (heap->maximum && dwBytes > heap->maximum - heap->total) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    void* p = HostAlloc(dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    heap->blocks[p] = dwBytes;
    heap->total += dwBytes;
    return p;
}

PLAT_EXPORT LPVOID WINAPI HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes)
{
    if (InjectedFailure()) return NULL;
    Heap* heap = FindHeap(hHeap);
    if (!heap) return NULL;
    std::lock_guard<std::mutex> lock(heap->lock);
    auto it = heap->blocks.find(lpMem);
    if (!lpMem || it == heap->blocks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    SIZE_T old = it->second;
    if (heap->maximum && dwBytes > old && dwBytes - old > heap->maximum - heap->total) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    if (dwBytes <= old) {
        // Shrinking keeps the block where it is.
        it->second = dwBytes;
        heap->total -= old - dwBytes;
        return lpMem;
    }
    if (dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    void* p = HostRealloc(lpMem, old, dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    heap->blocks.erase(it);
    heap->blocks[p] = dwBytes;
    heap->total += dwBytes - old;
    return p;
}

PLAT_EXPORT BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem)
{
    Heap* heap = FindHeap(hHeap);
    if (!heap) return FALSE;
    if (!lpMem) return TRUE;
    std::lock_guard<std::mutex> lock(heap->lock);
    auto it = heap->blocks.find(lpMem);
    if (it == heap->blocks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    heap->total -= it->second;
    heap->blocks.erase(it);
    free(lpMem);
    return TRUE;
}

PLAT_EXPORT SIZE_T WINAPI HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem)
{
    Heap* heap = FindHeap(hHeap);
    if (!heap) return static_cast<SIZE_T>(-1);
    std::lock_guard<std::mutex> lock(heap->lock);
    auto it = heap->blocks.find(const_cast<void*>(lpMem));
    if (it == heap->blocks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<SIZE_T>(-1);
    }
    return it->second;
}
