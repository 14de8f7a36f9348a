// gr_probe: loads vplxgr.dll as the graphics engine does and prints what its three named entry
// points answer: the driver information (with a buffer too small, and a query it does not
// answer), the version and hook table DrvEnableDriver hands over (index of each row, whether it
// has a function, and whether that function lies in the library's own image), its refusals of
// an old engine and a short record with their last errors, and what the device hooks answer for
// a device record that is not one (the thread's last error the system keeps), and a device
// asked for without a printer. Built by both builds from this source;
// scripts/test-windows.sh compares the two outputs byte for byte.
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

// Whether an address lies in the image of a loaded module, as the system's loader mapped it.
static bool InModule(HMODULE m, const void* address)
{
    HMODULE owner = NULL;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              (LPCWSTR)address, &owner) &&
           owner == m;
}

static PFN Hook(const DRVENABLEDATA& d, ULONG index)
{
    for (ULONG i = 0; i < d.c; i++)
        if (d.pdrvfn[i].iFunc == index) return d.pdrvfn[i].pfn;
    return NULL;
}

// The hooks that take a device, each given a surface whose device record is not one of the
// driver's (zero-filled, without its mark): each must refuse it with ERROR_INVALID_PARAMETER.
// Then DrvEnablePDEV without a printer.
static void RefuseForeignDevice(const DRVENABLEDATA& d)
{
    static ULONG foreign[64] = {};
    SURFOBJ so = {};
    so.dhpdev = (DHPDEV)foreign;
    so.dhsurf = (DHSURF)foreign;
    WCHAR doc[] = TEXT("gr_probe");
    POINTL origin = {0, 0};
    struct Call {
        const char* name;
        ULONG index;
    };
    static const Call kCalls[] = {{"DrvStartDoc", INDEX_DrvStartDoc},          {"DrvStartPage", INDEX_DrvStartPage},
                                  {"DrvSendPage", INDEX_DrvSendPage},          {"DrvEndDoc", INDEX_DrvEndDoc},
                                  {"DrvStartBanding", INDEX_DrvStartBanding},  {"DrvNextBand", INDEX_DrvNextBand},
                                  {"DrvEnableSurface", INDEX_DrvEnableSurface}};
    for (const Call& c : kCalls) {
        PFN f = Hook(d, c.index);
        if (!f) {
            printf("%s: not in the hook table\n", c.name);
            continue;
        }
        SetLastError(0);
        LONG_PTR r = 0;
        switch (c.index) {
        case INDEX_DrvStartDoc: r = ((BOOL(APIENTRY*)(SURFOBJ*, LPWSTR, DWORD))(void (*)(void))f)(&so, doc, 1); break;
        case INDEX_DrvStartPage: r = ((BOOL(APIENTRY*)(SURFOBJ*))(void (*)(void))f)(&so); break;
        case INDEX_DrvSendPage: r = ((BOOL(APIENTRY*)(SURFOBJ*))(void (*)(void))f)(&so); break;
        case INDEX_DrvEndDoc: r = ((BOOL(APIENTRY*)(SURFOBJ*, FLONG))(void (*)(void))f)(&so, 0); break;
        case INDEX_DrvStartBanding: r = ((BOOL(APIENTRY*)(SURFOBJ*, POINTL*))(void (*)(void))f)(&so, &origin); break;
        case INDEX_DrvNextBand: r = ((BOOL(APIENTRY*)(SURFOBJ*, POINTL*))(void (*)(void))f)(&so, &origin); break;
        case INDEX_DrvEnableSurface: r = (LONG_PTR)((HSURF(APIENTRY*)(DHPDEV))(void (*)(void))f)((DHPDEV)foreign); break;
        }
        DWORD error = GetLastError();
        printf("%s of a foreign device: %ld error %u\n", c.name, (long)r, (unsigned)error);
    }
    PFN enablePdev = Hook(d, INDEX_DrvEnablePDEV);
    if (!enablePdev) return;
    GDIINFO gdi = {};
    DEVINFO devinfo = {};
    HSURF patterns[HS_DDI_MAX] = {};
    WCHAR device[] = TEXT("VPLX No Such Queue");
    SetLastError(0);
    // (The headers differ on the type of the GDIINFO argument: a pointer either way.)
    typedef DHPDEV(APIENTRY * EnablePdevFn)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, void*, ULONG, DEVINFO*, HDEV, LPWSTR,
                                            HANDLE);
    DHPDEV pdev = ((EnablePdevFn)(void (*)(void))enablePdev)(NULL, NULL, HS_DDI_MAX, patterns, sizeof gdi, &gdi,
                                                             sizeof devinfo, &devinfo, NULL, device, NULL);
    DWORD error = GetLastError();
    printf("DrvEnablePDEV without a printer: %s error %u\n", pdev ? "a device" : "no device", (unsigned)error);
}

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
    QueryDriverInfoFn query = reinterpret_cast<QueryDriverInfoFn>(
        reinterpret_cast<void*>(GetProcAddress(m, "DrvQueryDriverInfo")));
    DisableDriverFn disable = reinterpret_cast<DisableDriverFn>(
        reinterpret_cast<void*>(GetProcAddress(m, "DrvDisableDriver")));
    printf("exports: DrvEnableDriver %s, DrvQueryDriverInfo %s, DrvDisableDriver %s\n", enable ? "found" : "missing",
           query ? "found" : "missing", disable ? "found" : "missing");
    if (!enable || !query || !disable) return 1;

    DWORD value = 0, needed = 0;
    BOOL ok = query(DRVQUERY_USERMODE, &value, sizeof value, &needed);
    printf("user mode: %d value %u needed %u\n", ok, (unsigned)value, (unsigned)needed);
    BYTE small[3] = {0xAA, 0xAA, 0xAA};
    needed = 0;
    SetLastError(0);
    ok = query(DRVQUERY_USERMODE, small, sizeof small, &needed);
    DWORD error = GetLastError();
    printf("user mode, 3-byte buffer: %d needed %u error %u buffer %02x%02x%02x\n", ok, (unsigned)needed, (unsigned)error,
           small[0], small[1], small[2]);
    SetLastError(0);
    ok = query(DRVQUERY_USERMODE + 1, &value, sizeof value, &needed);
    error = GetLastError();
    printf("query %u: %d error %u\n", (unsigned)(DRVQUERY_USERMODE + 1), ok, (unsigned)error);

    DRVENABLEDATA old = {};
    SetLastError(0);
    ok = enable(0x2FFFF, sizeof old, &old);
    printf("engine 0x2ffff: %d error %u\n", ok, ok ? 0u : (unsigned)GetLastError());
    SetLastError(0);
    ok = enable(DDI_DRIVER_VERSION_NT5_01, 15, &old);
    printf("engine 0x%x, 15-byte record: %d error %u\n", (unsigned)DDI_DRIVER_VERSION_NT5_01, ok,
           ok ? 0u : (unsigned)GetLastError());
    DRVENABLEDATA d = {};
    ok = enable(DDI_DRIVER_VERSION_NT5_01, sizeof d, &d);
    printf("engine 0x%x: %d version 0x%x hooks %u\n", (unsigned)DDI_DRIVER_VERSION_NT5_01, ok, (unsigned)d.iDriverVersion,
           (unsigned)d.c);
    for (ULONG i = 0; ok && i < d.c; i++)
        printf("hook %2u: index %u %s%s\n", (unsigned)(i + 1), (unsigned)d.pdrvfn[i].iFunc,
               d.pdrvfn[i].pfn ? "set" : "empty",
               d.pdrvfn[i].pfn && !InModule(m, (void*)d.pdrvfn[i].pfn) ? " outside the library" : "");
    if (ok) RefuseForeignDevice(d);
    disable();
    FreeLibrary(m);
    return ok ? 0 : 1;
}
