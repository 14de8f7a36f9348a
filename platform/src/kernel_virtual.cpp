// Pages of the process over anonymous mmap: VirtualAlloc and VirtualFree. An allocation at a
// given address is made with MAP_FIXED_NOREPLACE (and, where the host kernel only takes the
// address as a hint, checked afterwards), so that it never lands over memory in use and never
// elsewhere than asked. Every live allocation is recorded with its length; VirtualFree
// releases only those.
#include "kernel_internal.h"
#include <errno.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

namespace {
constexpr uintptr_t kGranularity = 0x10000;

std::mutex& Lock()
{
    static std::mutex m;
    return m;
}

std::map<uintptr_t, size_t>& Live()
{
    static std::map<uintptr_t, size_t> live;
    return live;
}

int HostProtection(DWORD protect)
{
    switch (protect) {
    case PAGE_READWRITE: return PROT_READ | PROT_WRITE;
    case PAGE_READONLY: return PROT_READ;
    case PAGE_NOACCESS: return PROT_NONE;
    default: return -1;
    }
}
}  // namespace

LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect)
{
    int prot = HostProtection(flProtect);
    DWORD kinds = flAllocationType & (MEM_COMMIT | MEM_RESERVE);
    if (!dwSize || prot < 0 || !(kinds & MEM_COMMIT) || (flAllocationType & ~(MEM_COMMIT | MEM_RESERVE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    size_t page = (size_t)sysconf(_SC_PAGESIZE);
    if (dwSize > SIZE_MAX - page) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    size_t length = (dwSize + page - 1) / page * page;
    uintptr_t want = (uintptr_t)lpAddress & ~(kGranularity - 1);
    int flags = MAP_PRIVATE | MAP_ANONYMOUS | (want ? MAP_FIXED_NOREPLACE : 0);
    void* p = mmap((void*)want, length, prot, flags, -1, 0);
    if (p == MAP_FAILED) {
        SetLastError(want && (errno == EEXIST || errno == EINVAL || errno == EPERM) ? ERROR_INVALID_ADDRESS
                                                                                    : ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    if (want && (uintptr_t)p != want) {
        // A kernel that took the address as a hint only put the pages elsewhere.
        munmap(p, length);
        SetLastError(ERROR_INVALID_ADDRESS);
        return NULL;
    }
    std::lock_guard<std::mutex> g(Lock());
    Live()[(uintptr_t)p] = length;
    return p;
}

BOOL WINAPI VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType)
{
    if (!lpAddress || dwSize != 0 || dwFreeType != MEM_RELEASE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t length;
    {
        std::lock_guard<std::mutex> g(Lock());
        auto it = Live().find((uintptr_t)lpAddress);
        if (it == Live().end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        length = it->second;
        Live().erase(it);
    }
    munmap(lpAddress, length);
    return TRUE;
}
