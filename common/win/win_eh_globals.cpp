// The C++ runtime's per-thread exception state (the caught-exception stack and the count of
// exceptions being thrown), kept in a thread-local slot of the system's own that the library
// gives back when it is unloaded. The compiler runtime's version of these two functions takes a
// thread-local slot on first use and never frees it, so that a library loaded and freed over and
// over by one process (the spooler, the print dialogs of a long-running application) runs the
// process out of slots after about a thousand loads. Linked into every library and program of
// the Windows build (cmake/windows.cmake).
#include <windows.h>
#include <stdlib.h>

// The C++ runtime's release of what it keeps for the life of the module (the emergency exception
// pool); its headers do not declare it.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

// The layout the C++ runtime reads: the innermost caught exception and the number of
// exceptions thrown and not yet caught on this thread.
struct EhGlobals {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

// One per thread that has thrown or caught; all of them are listed so that the library's
// unload frees them, whichever thread made them.
struct EhBlock {
    EhGlobals globals;
    EhBlock* next;
};

DWORD volatile g_slot = TLS_OUT_OF_INDEXES;
EhBlock* volatile g_blocks;

// The slot, taken on first use; two threads racing for it keep the first one published.
DWORD Slot()
{
    DWORD slot = g_slot;
    if (slot != TLS_OUT_OF_INDEXES) return slot;
    DWORD mine = TlsAlloc();
    // Without a slot there is no place for the state an exception needs: as the runtime does
    // when it cannot allocate it.
    if (mine == TLS_OUT_OF_INDEXES) abort();
    LONG prev = InterlockedCompareExchange((LONG volatile*)&g_slot, (LONG)mine, (LONG)TLS_OUT_OF_INDEXES);
    if ((DWORD)prev != TLS_OUT_OF_INDEXES) {
        TlsFree(mine);
        return (DWORD)prev;
    }
    return mine;
}

// Runs when the library is unloaded (the runtime's exit list of a DLL). No exception is in
// flight in the library's code then, so no block is in use, and the runtime's emergency pool for
// exceptions thrown when memory is short (about 72 KiB taken from the process heap when the
// library is loaded, which the runtime frees only in __freeres) goes back too: without it each
// load and free of a library leaves that much committed in the process.
struct EhRelease {
    ~EhRelease()
    {
        __gnu_cxx::__freeres();
        DWORD slot = (DWORD)InterlockedExchange((LONG volatile*)&g_slot, (LONG)TLS_OUT_OF_INDEXES);
        if (slot != TLS_OUT_OF_INDEXES) TlsFree(slot);
        EhBlock* b = (EhBlock*)InterlockedExchangePointer((PVOID volatile*)&g_blocks, NULL);
        while (b) {
            EhBlock* next = b->next;
            free(b);
            b = next;
        }
    }
} g_release;

}  // namespace

extern "C" void* __cxa_get_globals_fast() noexcept
{
    DWORD error = GetLastError();
    void* g = TlsGetValue(Slot());
    SetLastError(error);
    return g;
}

extern "C" void* __cxa_get_globals() noexcept
{
    // The thread's last error survives: a throw must not change what a caller reads after it.
    DWORD error = GetLastError();
    DWORD slot = Slot();
    EhBlock* b = (EhBlock*)TlsGetValue(slot);
    if (!b) {
        b = (EhBlock*)calloc(1, sizeof *b);
        if (!b || !TlsSetValue(slot, b)) abort();
        EhBlock* head;
        do {
            head = g_blocks;
            b->next = head;
        } while (InterlockedCompareExchangePointer((PVOID volatile*)&g_blocks, b, head) != head);
    }
    SetLastError(error);
    return &b->globals;
}
