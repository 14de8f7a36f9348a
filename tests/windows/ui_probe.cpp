// ui_probe: loads vplxui.dll as the spooler does, binds every entry point it looks up by name,
// and prints what the interface answers without a queue of its driver, with the system's last
// error each call leaves: DrvConvertDevMode's size queries for a queue that does not exist,
// DevQueryPrintEx without a record, the device capabilities, the printer event and the document
// properties of a queue that does not exist.
// Built by both builds from this source; scripts/test-windows.sh compares the two outputs
// byte for byte.
#include <windows.h>
#include <winddiui.h>
#include <stdio.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    HMODULE m = LoadLibraryW(TEXT("vplxui.dll"));
    if (!m) {
        printf("vplxui.dll cannot be loaded: error %u\n", (unsigned)GetLastError());
        return 1;
    }
    static const char* const kNames[] = {
        "DrvDocumentPropertySheets", "DrvDevicePropertySheets", "DrvDocumentProperties", "DrvAdvancedDocumentProperties",
        "PrinterProperties",         "DrvDeviceCapabilities",   "DrvConvertDevMode",     "DrvDocumentEvent",
        "DrvPrinterEvent",           "DrvUpgradePrinter",       "DevQueryPrintEx"};
    bool all = true;
    for (const char* n : kNames) {
        bool found = GetProcAddress(m, n) != NULL;
        printf("%s: %s\n", n, found ? "found" : "missing");
        all = all && found;
    }
    if (!all) return 1;
    typedef BOOL(WINAPI * ConvertFn)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
    typedef BOOL(WINAPI * QueryPrintFn)(PDEVQUERYPRINT_INFO);
    ConvertFn convert = reinterpret_cast<ConvertFn>(reinterpret_cast<void*>(GetProcAddress(m, "DrvConvertDevMode")));
    QueryPrintFn query = reinterpret_cast<QueryPrintFn>(reinterpret_cast<void*>(GetProcAddress(m, "DevQueryPrintEx")));
    WCHAR none[] = TEXT("VPLX No Such Queue");
    LONG needed = 0;
    SetLastError(0);
    BOOL ok = convert(none, NULL, NULL, &needed, CDM_DRIVER_DEFAULT);
    DWORD error = GetLastError();
    printf("convert devmode (size query): %d needed %ld error %u\n", ok, (long)needed, (unsigned)error);
    needed = 0;
    SetLastError(0);
    ok = convert(none, NULL, NULL, &needed, CDM_CONVERT351);
    error = GetLastError();
    printf("convert devmode (to the 3.51 size, no devmode): %d needed %ld error %u\n", ok, (long)needed, (unsigned)error);
    SetLastError(0);
    ok = query(NULL);
    error = GetLastError();
    printf("query print (no record): %d error %u\n", ok, (unsigned)error);

    typedef DWORD(WINAPI * CapsFn)(HANDLE, PWSTR, WORD, PVOID, PDEVMODEW);
    typedef BOOL(WINAPI * EventFn)(LPWSTR, INT, DWORD, LPARAM);
    typedef LONG(WINAPI * PropertiesFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
    CapsFn caps = reinterpret_cast<CapsFn>(reinterpret_cast<void*>(GetProcAddress(m, "DrvDeviceCapabilities")));
    EventFn event = reinterpret_cast<EventFn>(reinterpret_cast<void*>(GetProcAddress(m, "DrvPrinterEvent")));
    PropertiesFn properties = reinterpret_cast<PropertiesFn>(
        reinterpret_cast<void*>(GetProcAddress(m, "DrvDocumentProperties")));
    static const WORD kCaps[] = {DC_FIELDS, DC_PAPERS, DC_BINS, DC_DRIVER, DC_VERSION, DC_COPIES};
    for (WORD c : kCaps) {
        SetLastError(0);
        DWORD r = caps(NULL, none, c, NULL, NULL);
        error = GetLastError();
        printf("capability %u (no queue): %ld error %u\n", (unsigned)c, (long)(LONG)r, (unsigned)error);
    }
    SetLastError(0);
    ok = event(none, PRINTER_EVENT_INITIALIZE, 0, 0);
    error = GetLastError();
    printf("printer event initialize (no queue): %d error %u\n", ok, (unsigned)error);
    SetLastError(0);
    LONG size = properties(NULL, NULL, none, NULL, NULL, 0);
    error = GetLastError();
    printf("document properties size (no queue): %ld error %u\n", (long)size, (unsigned)error);
    return 0;
}
