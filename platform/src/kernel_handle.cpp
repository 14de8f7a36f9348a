// The kernel handle table: every kernel object (file, mapping, mutex, token, ...) is reached
// through a handle of this table. Handle values are multiples of 4 from 0x100 upwards, so
// they are never NULL or INVALID_HANDLE_VALUE and stale values are recognised.
#include "internal.h"
#include <vplxplat_test.h>
#include <mutex>
#include <vector>

namespace {
constexpr uintptr_t kHandleBase = 0x100;
std::mutex g_tableLock;
std::vector<PlatObject*> g_table;  // slot i holds handle kHandleBase + 4*i
std::vector<size_t> g_free;

bool SlotOf(HANDLE h, size_t* slot)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    if (v < kHandleBase || (v & 3) != 0) return false;
    *slot = (v - kHandleBase) / 4;
    return true;
}
}

void PlatObjectInit(PlatObject* obj, int kind, void (*destroy)(PlatObject*))
{
    obj->kind = kind;
    obj->refs.store(1);
    obj->destroy = destroy;
}

void PlatObjectRelease(PlatObject* obj)
{
    if (obj && obj->refs.fetch_sub(1) == 1 && obj->destroy) obj->destroy(obj);
}

HANDLE PlatHandleAlloc(PlatObject* obj)
{
    std::lock_guard<std::mutex> lock(g_tableLock);
    size_t slot;
    if (!g_free.empty()) {
        slot = g_free.back();
        g_free.pop_back();
        g_table[slot] = obj;
    } else {
        if (g_table.size() >= (1u << 24)) {
            SetLastError(ERROR_TOO_MANY_OPEN_FILES);
            return NULL;
        }
        slot = g_table.size();
        g_table.push_back(obj);
    }
    return reinterpret_cast<HANDLE>(kHandleBase + 4 * slot);
}

PlatObject* PlatHandleRef(HANDLE h, int kind)
{
    size_t slot;
    std::lock_guard<std::mutex> lock(g_tableLock);
    if (SlotOf(h, &slot) && slot < g_table.size() && g_table[slot] && (kind == PLAT_H_ANY || g_table[slot]->kind == kind)) {
        PlatObject* obj = g_table[slot];
        obj->refs.fetch_add(1);
        return obj;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return NULL;
}

BOOL PlatHandleClose(HANDLE h, int kind)
{
    PlatObject* obj = NULL;
    {
        size_t slot;
        std::lock_guard<std::mutex> lock(g_tableLock);
        if (SlotOf(h, &slot) && slot < g_table.size() && g_table[slot] &&
            (kind == PLAT_H_ANY || g_table[slot]->kind == kind)) {
            obj = g_table[slot];
            g_table[slot] = NULL;
            g_free.push_back(slot);
        }
    }
    if (!obj) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    PlatObjectRelease(obj);
    return TRUE;
}

PLAT_EXPORT DWORD PlatGetOpenHandleCount(DWORD kind)
{
    int want = kind == PLAT_OPEN_FILES      ? PLAT_H_FILE
               : kind == PLAT_OPEN_MAPPINGS ? PLAT_H_MAPPING
               : kind == PLAT_OPEN_MUTEXES  ? PLAT_H_MUTEX
                                            : -1;
    DWORD n = 0;
    std::lock_guard<std::mutex> lock(g_tableLock);
    for (PlatObject* o : g_table)
        if (o && o->kind == want) n++;
    return n;
}

PLAT_EXPORT BOOL WINAPI CloseHandle(HANDLE hObject)
{
    // The pseudo handles of the current process and thread need no closing.
    if (hObject == reinterpret_cast<HANDLE>(-1) || hObject == reinterpret_cast<HANDLE>(-2)) return TRUE;
    return PlatHandleClose(hObject, PLAT_H_ANY);
}

PLAT_EXPORT BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
                                        LPHANDLE lpTargetHandle, DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions)
{
    // Only handles of this process are known; both process handles must be the current one.
    if (hSourceProcessHandle != reinterpret_cast<HANDLE>(-1) || hTargetProcessHandle != reinterpret_cast<HANDLE>(-1) ||
        !lpTargetHandle) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PlatObject* obj = PlatHandleRef(hSourceHandle, PLAT_H_ANY);
    if (!obj) return FALSE;
    HANDLE h = PlatHandleAlloc(obj);
    if (!h) {
        PlatObjectRelease(obj);
        return FALSE;
    }
    *lpTargetHandle = h;
    if (dwOptions & DUPLICATE_CLOSE_SOURCE) PlatHandleClose(hSourceHandle, PLAT_H_ANY);
    return TRUE;
}
