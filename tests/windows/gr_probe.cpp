// gr_probe: loads vplxgr.dll as the graphics engine does and prints what its three named entry
// points answer: the driver information, and the version and hook table DrvEnableDriver hands
// over (index of each row, and whether it has a function). Built by both builds from this
// source; scripts/test-windows.sh compares the two outputs byte for byte.
#include <windows.h>
#include <winddi.h>
#include <stdio.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

typedef BOOL(APIENTRY* EnableDriverFn)(ULONG, ULONG, DRVENABLEDATA*);
typedef BOOL(APIENTRY* QueryDriverInfoFn)(DWORD, PVOID, DWORD, PDWORD);
typedef VOID(APIENTRY* DisableDriverFn)(VOID);

int main()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    HMODULE m = LoadLibraryW(TEXT("vplxgr.dll"));
    if (!m) {
        printf("vplxgr.dll cannot be loaded: error %u\n", (unsigned)GetLastError());
        return 1;
    }
    EnableDriverFn enable = reinterpret_cast<EnableDriverFn>(reinterpret_cast<void*>(GetProcAddress(m, "DrvEnableDriver")));
    QueryDriverInfoFn query =
        reinterpret_cast<QueryDriverInfoFn>(reinterpret_cast<void*>(GetProcAddress(m, "DrvQueryDriverInfo")));
    DisableDriverFn disable = reinterpret_cast<DisableDriverFn>(reinterpret_cast<void*>(GetProcAddress(m, "DrvDisableDriver")));
    printf("exports: DrvEnableDriver %s, DrvQueryDriverInfo %s, DrvDisableDriver %s\n", enable ? "found" : "missing",
           query ? "found" : "missing", disable ? "found" : "missing");
    if (!enable || !query || !disable) return 1;

    DWORD value = 0, needed = 0;
    BOOL ok = query(DRVQUERY_USERMODE, &value, sizeof value, &needed);
    printf("user mode: %d value %u needed %u\n", ok, (unsigned)value, (unsigned)needed);

    DRVENABLEDATA old = {};
    SetLastError(0);
    ok = enable(0x20000, sizeof old, &old);
    printf("engine 0x20000: %d error %u\n", ok, ok ? 0u : (unsigned)GetLastError());
    DRVENABLEDATA d = {};
    ok = enable(DDI_DRIVER_VERSION_NT5_01, sizeof d, &d);
    printf("engine 0x%x: %d version 0x%x hooks %u\n", (unsigned)DDI_DRIVER_VERSION_NT5_01, ok, (unsigned)d.iDriverVersion,
           (unsigned)d.c);
    for (ULONG i = 0; ok && i < d.c; i++)
        printf("hook %2u: index %u %s\n", (unsigned)(i + 1), (unsigned)d.pdrvfn[i].iFunc, d.pdrvfn[i].pfn ? "set" : "empty");
    disable();
    FreeLibrary(m);
    return ok ? 0 : 1;
}
