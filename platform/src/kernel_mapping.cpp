// File mappings over mmap: CreateFileMappingW, MapViewOfFile, UnmapViewOfFile and
// FlushViewOfFile. A mapping keeps its own descriptor of the file, so closing the file handle
// (as callers do right after creating the mapping) leaves the mapping and its views intact,
// and, as on Windows, a mapping takes no part in the sharing of the file's handles; it marks the
// file mapped for every process (kernel_share.cpp), which then may not cut or delete it. A mapping
// over INVALID_HANDLE_VALUE is memory of the given size, shared by all its views.
#include "kernel_internal.h"
#include <errno.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {
constexpr ULONGLONG kGranularity = 0x10000;

struct MappingObject : PlatObject {
    int fd;
    DWORD protect;  // PAGE_READONLY, PAGE_READWRITE, PAGE_WRITECOPY (execute forms folded in)
    ULONGLONG size;
    bool fileBacked;
    dev_t dev;
    ino_t ino;
    int pinFd;  // an open of the file marking it mapped for every process, or -1
};

struct View {
    MappingObject* mapping;  // one reference per view
    size_t length;
};

std::mutex g_mapLock;
std::map<const char*, View> g_views;              // by base address
std::map<std::pair<dev_t, ino_t>, int> g_mapped;  // file -> number of mapping objects

void DestroyMapping(PlatObject* obj)
{
    MappingObject* m = static_cast<MappingObject*>(obj);
    if (m->fileBacked) {
        std::lock_guard<std::mutex> lock(g_mapLock);
        auto it = g_mapped.find(std::make_pair(m->dev, m->ino));
        if (it != g_mapped.end() && --it->second == 0) g_mapped.erase(it);
    }
    close(m->fd);
    if (m->pinFd >= 0) close(m->pinFd);
    delete m;
}

HANDLE Fail(DWORD err)
{
    SetLastError(err);
    return NULL;
}

// The view that holds an address, or end().
std::map<const char*, View>::iterator ViewOf(const char* p)
{
    auto it = g_views.upper_bound(p);
    if (it == g_views.begin()) return g_views.end();
    --it;
    return p < it->first + it->second.length ? it : g_views.end();
}
}

int KMappedCount(dev_t dev, ino_t ino)
{
    std::lock_guard<std::mutex> lock(g_mapLock);
    auto it = g_mapped.find(std::make_pair(dev, ino));
    return it == g_mapped.end() ? 0 : it->second;
}

PLAT_EXPORT HANDLE WINAPI CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES lpFileMappingAttributes, DWORD flProtect,
                                             DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCWSTR lpName)
{
    DWORD prot;
    switch (flProtect & 0xFF) {
    case PAGE_READONLY:
    case PAGE_EXECUTE_READ: prot = PAGE_READONLY; break;
    case PAGE_READWRITE:
    case PAGE_EXECUTE_READWRITE: prot = PAGE_READWRITE; break;
    case PAGE_WRITECOPY: prot = PAGE_WRITECOPY; break;
    default: return Fail(ERROR_INVALID_PARAMETER);
    }
    ULONGLONG want = (static_cast<ULONGLONG>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
    MappingObject* m = new MappingObject;
    PlatObjectInit(m, PLAT_H_MAPPING, DestroyMapping);
    m->protect = prot;
    m->fileBacked = hFile != INVALID_HANDLE_VALUE;
    m->dev = 0;
    m->ino = 0;
    m->fd = -1;
    m->pinFd = -1;
    if (!m->fileBacked) {
        if (want == 0) {
            delete m;
            return Fail(ERROR_INVALID_PARAMETER);
        }
        m->fd = memfd_create("vplx-mapping", MFD_CLOEXEC);
        if (m->fd < 0 || ftruncate(m->fd, static_cast<off_t>(want)) != 0) {
            if (m->fd >= 0) close(m->fd);
            delete m;
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        }
        m->size = want;
    } else {
        KFileObject* f = KFileRef(hFile);
        if (!f) {
            delete m;
            return NULL;
        }
        DWORD err = ERROR_SUCCESS;
        struct stat st;
        bool canRead = (f->access & FILE_READ_DATA) != 0;
        bool canWrite = (f->access & FILE_WRITE_DATA) != 0;
        if (f->isDir || !canRead || (prot == PAGE_READWRITE && !canWrite)) err = ERROR_ACCESS_DENIED;
        else if (fstat(f->fd, &st) != 0) err = ERROR_INVALID_HANDLE;
        else {
            ULONGLONG fileSize = static_cast<ULONGLONG>(st.st_size);
            if (want == 0 && fileSize == 0) err = ERROR_FILE_INVALID;
            else if (want > fileSize && prot != PAGE_READWRITE) err = ERROR_NOT_ENOUGH_MEMORY;
            else if (want > fileSize && ftruncate(f->fd, static_cast<off_t>(want)) != 0) err = ERROR_DISK_FULL;
            else {
                m->size = want ? want : fileSize;
                m->dev = st.st_dev;
                m->ino = st.st_ino;
                m->fd = fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
                if (m->fd < 0) err = ERROR_TOO_MANY_OPEN_FILES;
                else {
                    f->fdCopied = true;
                    m->pinFd = KSharePinMapped(f->fd);
                }
            }
        }
        PlatObjectRelease(f);
        if (err != ERROR_SUCCESS) {
            if (m->fd >= 0) close(m->fd);
            delete m;
            return Fail(err);
        }
        std::lock_guard<std::mutex> lock(g_mapLock);
        g_mapped[std::make_pair(m->dev, m->ino)]++;
    }
    HANDLE h = PlatHandleAlloc(m);
    if (!h) {
        PlatObjectRelease(m);
        return NULL;
    }
    SetLastError(ERROR_SUCCESS);
    return h;
}

PLAT_EXPORT LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                                        DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap)
{
    MappingObject* m = static_cast<MappingObject*>(PlatHandleRef(hFileMappingObject, PLAT_H_MAPPING));
    if (!m) return NULL;
    ULONGLONG offset = (static_cast<ULONGLONG>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
    // FILE_MAP_COPY shares its value with SECTION_QUERY: it means copy-on-write only alone.
    bool copy = (dwDesiredAccess & ~static_cast<DWORD>(FILE_MAP_EXECUTE)) == FILE_MAP_COPY;
    bool write = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
    bool read = (dwDesiredAccess & (FILE_MAP_READ | FILE_MAP_EXECUTE)) != 0 || write || copy;
    DWORD err = ERROR_SUCCESS;
    if (!read) err = ERROR_INVALID_PARAMETER;
    else if (write && !copy && m->protect != PAGE_READWRITE) err = ERROR_ACCESS_DENIED;
    else if (offset % kGranularity) err = ERROR_MAPPED_ALIGNMENT;
    else if (offset >= m->size || (dwNumberOfBytesToMap && dwNumberOfBytesToMap > m->size - offset))
        err = ERROR_ACCESS_DENIED;
    if (err != ERROR_SUCCESS) {
        PlatObjectRelease(m);
        SetLastError(err);
        return NULL;
    }
    size_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : static_cast<size_t>(m->size - offset);
    int prot = PROT_READ | ((write || copy) ? PROT_WRITE : 0);
    void* p = mmap(NULL, length, prot, copy ? MAP_PRIVATE : MAP_SHARED, m->fd, static_cast<off_t>(offset));
    if (p == MAP_FAILED) {
        int e = errno;
        PlatObjectRelease(m);
        SetLastError(e == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : PlatErrnoToWin32(e));
        return NULL;
    }
    std::lock_guard<std::mutex> lock(g_mapLock);
    g_views[static_cast<const char*>(p)] = View{m, length};  // the view keeps the reference
    return p;
}

PLAT_EXPORT BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress)
{
    View v;
    {
        std::lock_guard<std::mutex> lock(g_mapLock);
        auto it = g_views.find(static_cast<const char*>(lpBaseAddress));
        if (it == g_views.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        v = it->second;
        g_views.erase(it);
    }
    munmap(const_cast<void*>(lpBaseAddress), v.length);
    PlatObjectRelease(v.mapping);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T dwNumberOfBytesToFlush)
{
    std::lock_guard<std::mutex> lock(g_mapLock);
    const char* p = static_cast<const char*>(lpBaseAddress);
    auto it = ViewOf(p);
    if (it == g_views.end()) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    const char* end = it->first + it->second.length;
    size_t n = dwNumberOfBytesToFlush && dwNumberOfBytesToFlush < static_cast<size_t>(end - p)
                   ? dwNumberOfBytesToFlush
                   : static_cast<size_t>(end - p);
    // msync works on whole pages; the page holding the first byte starts the range.
    uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t start = reinterpret_cast<uintptr_t>(p) & ~(page - 1);
    if (msync(reinterpret_cast<void*>(start), reinterpret_cast<uintptr_t>(p) + n - start, MS_ASYNC) != 0) {
        SetLastError(PlatErrnoToWin32(errno));
        return FALSE;
    }
    return TRUE;
}
