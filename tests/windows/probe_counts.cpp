// The soak's measures of its own process (see probe_counts.h).
#include <windows.h>
#include <psapi.h>
#include "probe_counts.h"

bool ProbeReadProcessCounts(ProbeProcessCounts* out)
{
    DWORD handles = 0;
    if (!GetProcessHandleCount(GetCurrentProcess(), &handles)) return false;
    DWORD index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES) return false;
    TlsFree(index);
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&memory, sizeof memory)) return false;
    out->handles = handles;
    out->tlsIndex = index;
    out->privateBytes = memory.PrivateUsage;
    return true;
}
