// The soak's measures of its own process (see probe_counts.h).
#include <windows.h>
#include "probe_counts.h"

bool ProbeReadProcessCounts(ProbeProcessCounts* out)
{
    HANDLE event = CreateEventW(NULL, TRUE, FALSE, NULL);
    if (!event) return false;
    out->nextHandle = (unsigned long long)(ULONG_PTR)event;
    CloseHandle(event);
    DWORD index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES) return false;
    TlsFree(index);
    out->tlsIndex = index;
    unsigned long long committed = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const BYTE* at = NULL; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = (const BYTE*)region.BaseAddress + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
        if ((const BYTE*)region.BaseAddress + region.RegionSize < at) break;
    }
    out->privateBytes = committed;
    HANDLE heaps[256];
    DWORD count = GetProcessHeaps(256, heaps);
    if (!count || count > 256) return false;
    unsigned long long busy = 0;
    for (DWORD i = 0; i < count; i++) {
        if (!HeapLock(heaps[i])) return false;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    out->heapBytes = busy;
    return true;
}

unsigned long long ProbeMicroseconds()
{
    LARGE_INTEGER now, rate;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&rate);
    return (unsigned long long)(now.QuadPart / rate.QuadPart * 1000000 +
                                now.QuadPart % rate.QuadPart * 1000000 / rate.QuadPart);
}

void ProbeKeepSystemImports(void* module)
{
    WCHAR system[MAX_PATH] = {0};
    UINT length = GetSystemDirectoryW(system, MAX_PATH);
    const BYTE* base = (const BYTE*)module;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(base + ((const IMAGE_DOS_HEADER*)base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!length || length >= MAX_PATH || !dir.VirtualAddress) return;
    for (const IMAGE_IMPORT_DESCRIPTOR* d = (const IMAGE_IMPORT_DESCRIPTOR*)(base + dir.VirtualAddress); d->Name; d++) {
        HMODULE dll = GetModuleHandleA((const char*)(base + d->Name));
        WCHAR path[MAX_PATH] = {0};
        if (!dll || !GetModuleFileNameW(dll, path, MAX_PATH) || _wcsnicmp(path, system, length) != 0) continue;
        LoadLibraryW(path);
    }
}

namespace {
BOOL CALLBACK FindDialog(HWND window, LPARAM found)
{
    WCHAR name[16] = {0};
    if (!IsWindowVisible(window) || !GetClassNameW(window, name, 16) || lstrcmpW(name, TEXT("#32770")) != 0) return TRUE;
    *(HWND*)found = window;
    return FALSE;
}
}  // namespace

void* ProbeThreadDialog()
{
    HWND found = NULL;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, (LPARAM)&found);
    return found;
}
