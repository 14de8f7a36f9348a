// What the soak measures of its own process on Windows (plain types, so that sources built
// with either set of Win32 headers include it).
#pragma once

struct ProbeProcessCounts {
    unsigned long handles;          // GetProcessHandleCount
    unsigned long tlsIndex;         // the index a TlsAlloc gives now (freed again at once)
    unsigned long long privateBytes;  // PROCESS_MEMORY_COUNTERS_EX.PrivateUsage
};

// The process's counts now; false when one cannot be read.
bool ProbeReadProcessCounts(ProbeProcessCounts* out);
