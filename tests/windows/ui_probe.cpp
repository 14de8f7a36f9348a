// ui_probe: loads vplxui.dll as the spooler does, binds every entry point it looks up by name,
// and prints what the interface answers without a queue of its driver: the size query of
// DrvConvertDevMode for a queue that does not exist and DevQueryPrintEx without a record.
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
    static const char* const kNames[] = {"DrvDocumentPropertySheets", "DrvDevicePropertySheets", "DrvDocumentProperties",
                                         "DrvAdvancedDocumentProperties", "PrinterProperties", "DrvDeviceCapabilities",
                                         "DrvConvertDevMode", "DrvDocumentEvent", "DrvPrinterEvent", "DrvUpgradePrinter",
                                         "DevQueryPrintEx"};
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
    SetLastError(0);
    ok = query(NULL);
    error = GetLastError();
    printf("query print (no record): %d error %u\n", ok, (unsigned)error);
    return 0;
}
