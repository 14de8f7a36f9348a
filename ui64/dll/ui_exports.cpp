// The exports of vplxui, the printer interface that the spooler and the print dialogs load:
// the module entry point and the twelve entry points, each passing its arguments to its body.
#include "ui_entry.h"

BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    // Nothing at process exit (a reserved pointer): the process's memory and handles go with it,
    // and other threads may have been stopped holding the locks.
    if (fdwReason == DLL_PROCESS_DETACH && lpvReserved) return TRUE;
    return UiDllMain((HMODULE)hinstDLL, fdwReason);
}

DECLSPEC_EXPORT LONG_PTR WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam)
{
    return UiDevicePropertySheets(pPSUIInfo, lParam);
}

DECLSPEC_EXPORT LONG_PTR WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam)
{
    return UiDocumentPropertySheets(pPSUIInfo, lParam);
}

DECLSPEC_EXPORT BOOL WINAPI PrinterProperties(HWND hwnd, HANDLE hPrinter) { return UiPrinterProperties(hwnd, hPrinter); }

DECLSPEC_EXPORT LONG WINAPI DrvDocumentProperties(HWND hwnd, HANDLE hPrinter, LPWSTR pszDeviceName, PDEVMODEW pdmOutput,
                                                  PDEVMODEW pdmInput, DWORD fMode)
{
    return UiDocumentProperties(hwnd, hPrinter, pszDeviceName, pdmOutput, pdmInput, fMode);
}

DECLSPEC_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND hwnd, HANDLE hPrinter, LPWSTR pszDeviceName,
                                                          PDEVMODEW pdmOutput, PDEVMODEW pdmInput)
{
    return UiAdvancedDocumentProperties(hwnd, hPrinter, pszDeviceName, pdmOutput, pdmInput);
}

DECLSPEC_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded,
                                              DWORD fMode)
{
    return UiConvertDevMode(pPrinterName, pdmIn, pdmOut, pcbNeeded, fMode);
}

DECLSPEC_EXPORT INT WINAPI DrvDocumentEvent(HANDLE hPrinter, HDC hdc, INT iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                            PVOID pvOut)
{
    return UiDocumentEvent(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut);
}

DECLSPEC_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam)
{
    return UiPrinterEvent(pPrinterName, DriverEvent, Flags, lParam);
}

DECLSPEC_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo)
{
    return UiUpgradePrinter(Level, pDriverUpgradeInfo);
}

DECLSPEC_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO pDQPInfo) { return UiDevQueryPrintEx(pDQPInfo); }

DECLSPEC_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput,
                                                   PDEVMODEW pDevMode)
{
    return UiDeviceCapabilities(hPrinter, pDeviceName, iDevCap, pvOutput, pDevMode);
}
