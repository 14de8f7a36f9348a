// exc_probe: loads vplxexc.dll as an application does and prints what its exports answer for a
// queue that does not exist (the API version check, enable, the last error, a PJL session,
// the INI file name and the devmode) and for calls without a queue. Built by both builds from
// this source; scripts/test-windows.sh compares the two outputs byte for byte.
#include <windows.h>
#include <stdio.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

typedef INT32(WINAPI* CheckApiVerFn)(LPCSTR);
typedef UINT32(WINAPI* EnableFn)(LPCSTR);
typedef INT32(WINAPI* DisableFn)(UINT32);
typedef INT32(WINAPI* LastErrorFn)(UINT32);
typedef HANDLE(WINAPI* GetExclusiveFn)(LPCSTR);
typedef INT32(WINAPI* IniFileNameFn)(LPCSTR, INT32, LPSTR, INT32*);
typedef INT32(WINAPI* DriverDevmodeFn)(LPCSTR, INT32, INT32, LPSTR, INT32*);

template <typename T>
T Bind(HMODULE m, const char* name)
{
    T f = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m, name)));
    if (!f) printf("missing export %s\n", name);
    return f;
}

int main()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    HMODULE m = LoadLibraryW(TEXT("vplxexc.dll"));
    if (!m) {
        printf("vplxexc.dll cannot be loaded: error %u\n", (unsigned)GetLastError());
        return 1;
    }
    CheckApiVerFn check = Bind<CheckApiVerFn>(m, "VPLXDrvCheckAPIVer");
    EnableFn enable = Bind<EnableFn>(m, "VPLXDrvEnable");
    DisableFn disable = Bind<DisableFn>(m, "VPLXDrvDisable");
    LastErrorFn lastError = Bind<LastErrorFn>(m, "VPLXDrvGetLastError");
    GetExclusiveFn exclusive = Bind<GetExclusiveFn>(m, "ExcGetExclusive");
    IniFileNameFn iniName = Bind<IniFileNameFn>(m, "ExcGetIniFileName");
    DriverDevmodeFn devmode = Bind<DriverDevmodeFn>(m, "ExcGetDriverDevmode");
    if (!check || !enable || !disable || !lastError || !exclusive || !iniName || !devmode) return 1;

    const char kNone[] = "VPLX No Such Queue";
    printf("check api version (no queue): %d\n", check(kNone));
    UINT32 handle = enable(kNone);
    printf("enable (no queue): %u, last error %d\n", (unsigned)handle, lastError(0));
    printf("disable (no handle): %d\n", disable(0));
    HANDLE session = exclusive(kNone);
    printf("exclusive (no queue): %s\n", session ? "a session" : "none");
    char buffer[512];
    // Each answer is taken before it is printed (the order in which a call's arguments are
    // evaluated differs between compilers).
    INT32 length = 0;
    INT32 r = iniName(kNone, sizeof buffer, buffer, &length);
    printf("ini file name (no queue): %d length %d\n", r, length);
    length = 0;
    r = devmode(kNone, 0, sizeof buffer, buffer, &length);
    printf("driver devmode (no queue): %d length %d\n", r, length);
    length = 0;
    r = devmode(kNone, 0, 16, buffer, &length);
    printf("driver devmode (no queue, small buffer): %d length %d\n", r, length);
    r = iniName(nullptr, sizeof buffer, buffer, &length);
    printf("ini file name (no name): %d\n", r);
    // The library stays loaded to the end: its session list's lock outlives a FreeLibrary.
    return 0;
}
