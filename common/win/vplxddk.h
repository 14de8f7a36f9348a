// Windows builds only (the mingw-w64 cross build): every translation unit starts with this
// header (the build's precompiled header), so that <windows.h> comes before any Win32 sub-header a
// source names, and it adds what the compiler's headers lack of the printer-driver interface
// the driver implements and calls: the macros the sources use for C declarations and
// exports, the printer-interface records and codes of winddiui.h and the prototypes of its
// entry points (so that they get C linkage and keep their plain names), and ReadAcquire.
// Written from the documented interface; the Linux build's declarations are in platform/.
#pragma once
#ifndef _WIN32
#error "vplxddk.h is for the Windows build only"
#endif

#include <windows.h>
#include <winspool.h>
#include <commctrl.h>
#include <prsht.h>
#include <compstui.h>
#include <winddiui.h>
#include <winsplp.h>

#ifdef __cplusplus
#define VPLX_EXTERN_C extern "C"
#define VPLX_BEGIN_DECLS extern "C" {
#define VPLX_END_DECLS }
#else
#define VPLX_EXTERN_C
#define VPLX_BEGIN_DECLS
#define VPLX_END_DECLS
#endif
// An entry point the DLL exports by its plain name (no other symbol is exported then).
#define DECLSPEC_EXPORT __declspec(dllexport)

#ifndef _VPLX_DDK_DECLS
#define _VPLX_DDK_DECLS
// fMode of DrvConvertDevMode.
#ifndef CDM_CONVERT
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04
#endif
// Devmode modes of DrvDocumentPropertySheets beside those of wingdi.h.
#ifndef DM_ADVANCED
#define DM_ADVANCED 0x10
#endif
#ifndef DM_NOPERMISSION
#define DM_NOPERMISSION 0x20
#endif
#ifndef DM_USER_DEFAULT
#define DM_USER_DEFAULT 0x40
#endif
#ifndef DPS_NOPERMISSION
#define DPS_NOPERMISSION 0x0001
#endif

// The sheets' records, the lParam of PROPSHEETUI_REASON_INIT.
typedef struct _DEVICEPROPERTYHEADER {
    WORD cbSize;
    WORD Flags;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
} DEVICEPROPERTYHEADER, *PDEVICEPROPERTYHEADER;

typedef struct _DOCUMENTPROPERTYHEADER {
    WORD cbSize;
    WORD Reserved;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
    PDEVMODEW pdmIn;
    PDEVMODEW pdmOut;
    DWORD cbOut;
    DWORD fMode;
} DOCUMENTPROPERTYHEADER, *PDOCUMENTPROPERTYHEADER;

// DevQueryPrintEx.
typedef struct _DEVQUERYPRINT_INFO {
    WORD cbSize;
    WORD Level;
    HANDLE hPrinter;
    DEVMODEW* pDevMode;
    LPWSTR pszErrorStr;
    DWORD cchErrorStr;
    DWORD cchNeeded;
} DEVQUERYPRINT_INFO, *PDEVQUERYPRINT_INFO;

// DrvUpgradePrinter, level 1.
typedef struct _DRIVER_UPGRADE_INFO_1 {
    LPWSTR pPrinterName;
    LPWSTR pOldDriverDirectory;
} DRIVER_UPGRADE_INFO_1, *PDRIVER_UPGRADE_INFO_1;

VPLX_BEGIN_DECLS

// The entry points of a printer interface that the compiler's headers do not declare: the
// spooler and the print dialogs look them up by name, so they have C linkage.
LONG_PTR WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
LONG_PTR WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
LONG WINAPI DrvDocumentProperties(HWND hwnd, HANDLE hPrinter, LPWSTR pszDeviceName, PDEVMODEW pdmOutput, PDEVMODEW pdmInput,
                                  DWORD fMode);
LONG WINAPI DrvAdvancedDocumentProperties(HWND hwnd, HANDLE hPrinter, LPWSTR pszDeviceName, PDEVMODEW pdmOutput,
                                          PDEVMODEW pdmInput);
BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded, DWORD fMode);
BOOL WINAPI DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo);
BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO pDQPInfo);
DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput, PDEVMODEW pDevMode);

// A read that no later read or write of the thread is moved before (acquire); winnt.h of the
// Windows SDK has it, the compiler's headers do not.
static inline LONG ReadAcquire(LONG const volatile* source) { return __atomic_load_n(source, __ATOMIC_ACQUIRE); }

VPLX_END_DECLS
#endif
