// What the soak measures of its own process on Windows (plain types, so that sources built
// with either set of Win32 headers include it).
#pragma once

struct ProbeProcessCounts {
    // The value the next handle gets (an event made and closed again at once): the system hands
    // out the lowest free slot of the process's handle table, so a handle left open each round
    // raises it round by round. (Wine's GetProcessHandleCount answers 0.)
    unsigned long long nextHandle;
    unsigned long tlsIndex;  // the index the next TlsAlloc gives (freed again at once)
    // The committed private memory of the process, summed over its regions (VirtualQuery);
    // Wine's process memory counters give no private usage.
    unsigned long long privateBytes;
    // The bytes of the blocks in use in every heap of the process (HeapWalk): a block the heap
    // gives out of memory it has already committed does not move the private bytes, so a leak of
    // small blocks shows here long before it does there.
    unsigned long long heapBytes;
};

// The process's counts now; false when one cannot be read.
bool ProbeReadProcessCounts(ProbeProcessCounts* out);

// A monotonic clock in microseconds.
unsigned long long ProbeMicroseconds();

// The visible dialog window of the calling thread (a property sheet it shows), or NULL.
void* ProbeThreadDialog();

// Takes a reference of its own to every DLL of the system folder that `module` imports, so that
// they stay in the process (as they stay in the spooler's and an application's) when `module`
// is freed; a DLL outside the system folder (one of the driver's own) is not kept.
void ProbeKeepSystemImports(void* module);
