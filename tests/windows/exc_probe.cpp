// exc_probe: loads vplxexc.dll as an application does and prints what its exports answer for a
// queue that does not exist (the API version check, enable with the library's and the system's
// last error, a PJL session, the INI file name and the devmode), for calls without a queue, and
// for a handle and a session that were never given out. Built by both builds from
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
typedef INT32(WINAPI* CapsFn)(UINT32, UINT32, void*);
typedef INT32(WINAPI* DevmodeFn)(UINT32, INT32, void*);
typedef INT32(WINAPI* StatusFn)(UINT32, UINT32, void*, UINT32);
typedef INT32(WINAPI* UpdateFn)(HANDLE, LPCSTR, INT32*);
typedef INT32(WINAPI* ValueFn)(HANDLE, LPCSTR, INT32, INT32, LPSTR, INT32*);

template <typename T> T Bind(HMODULE m, const char* name)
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
    SetLastError(0);
    UINT32 handle = enable(kNone);
    DWORD systemError = GetLastError();
    printf("enable (no queue): %u, last error %d, system's last error %u\n", (unsigned)handle, lastError(0),
           (unsigned)systemError);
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

    // A handle and a session that were never given out.
    CapsFn caps = Bind<CapsFn>(m, "VPLXDrvGetCaps");
    DevmodeFn dm = Bind<DevmodeFn>(m, "VPLXDrvGetDevmode");
    StatusFn status = Bind<StatusFn>(m, "VPLXDrvGetStatus");
    UpdateFn update = Bind<UpdateFn>(m, "ExcUpdateCommand");
    ValueFn value = Bind<ValueFn>(m, "ExcGetCommandValue");
    if (!caps || !dm || !status || !update || !value) return 1;
    const UINT32 kNever = 0x7fff1234u;
    r = caps(kNever, 1, NULL);
    printf("caps 1 (no such handle): %d, last error %d\n", r, lastError(kNever));
    r = dm(kNever, 1, NULL);
    printf("devmode 1 (no such handle): %d, last error %d\n", r, lastError(kNever));
    BYTE record[64] = {0};
    r = status(kNever, 9, record, 0);
    printf("status 9 (no such handle): %d, last error %d\n", r, lastError(kNever));
    INT32 change = -1;
    r = update(NULL, "@PJL SET COPIES = 2 \r\n", &change);
    printf("update command (no session): %d change %d\n", r, change);
    length = -1;
    r = value(NULL, "COPIES", 0, sizeof buffer, buffer, &length);
    printf("command value (no session): %d length %d\n", r, length);
    // The library stays loaded to the end: its session list's lock outlives a FreeLibrary.
    return 0;
}
