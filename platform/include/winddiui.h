// The printer interface's contract with the spooler and the common property-sheet service: the
// records of the sheets (DrvDevicePropertySheets, DrvDocumentPropertySheets), of print queries
// and driver upgrades, the devmode modes, the document and printer events, and the capability
// indexes of DrvDeviceCapabilities.
#pragma once
#include "winnt.h"
#include "windef.h"
#include "wingdi.h"
#include "compstui.h"

// fMode of DrvConvertDevMode.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04

// The sheets' records, passed as lParam of PROPSHEETUI_REASON_INIT.
typedef struct _DEVICEPROPERTYHEADER {
    WORD cbSize;
    WORD Flags;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
} DEVICEPROPERTYHEADER, *PDEVICEPROPERTYHEADER;
#define DPS_NOPERMISSION 0x0001

// A devmode is longer than its struct: pdmOut has to hold dmSize + dmDriverExtra bytes, so 220
// public and 1000 private bytes need 1220. cbOut carries that byte count, and fMode says which of
// the two devmodes take part.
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

// Devmode modes (fMode of DOCUMENTPROPERTYHEADER and DocumentPropertiesW).
#ifndef DM_UPDATE
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
// The IN and OUT names are aliases of the four bits above. Reading a caller's devmode, showing the
// dialog and writing the result is DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER = 8 + 4 + 2 = 14.
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE
#endif
#ifndef DM_ADVANCED
#define DM_ADVANCED 0x10
#define DM_NOPERMISSION 0x20
#define DM_USER_DEFAULT 0x40
#endif

// DrvDocumentEvent.
#define DOCUMENTEVENT_FIRST 1
#define DOCUMENTEVENT_CREATEDCPRE 1
#define DOCUMENTEVENT_CREATEDCPOST 2
#define DOCUMENTEVENT_RESETDCPRE 3
#define DOCUMENTEVENT_RESETDCPOST 4
#define DOCUMENTEVENT_STARTDOC 5
#define DOCUMENTEVENT_STARTPAGE 6
#define DOCUMENTEVENT_ENDPAGE 7
#define DOCUMENTEVENT_ENDDOC 8
#define DOCUMENTEVENT_ABORTDOC 9
#define DOCUMENTEVENT_DELETEDC 10
#define DOCUMENTEVENT_ESCAPE 11
// The numbers don't follow the order of a job: STARTDOCPOST (13) belongs right after STARTDOC (5),
// so comparing event numbers says nothing about progress.
#define DOCUMENTEVENT_ENDDOCPOST 12
#define DOCUMENTEVENT_STARTDOCPOST 13
#define DOCUMENTEVENT_QUERYFILTER 14
// One past the highest event, not an event itself: a range check is iEsc >= DOCUMENTEVENT_FIRST &&
// iEsc < DOCUMENTEVENT_LAST, which accepts 14 and rejects 15.
#define DOCUMENTEVENT_LAST 15
// A flag above the low 16 bits, so it can be combined with an event number and has to be masked
// off before the number is compared.
#define DOCUMENTEVENT_SPOOLED 0x10000
#define DOCUMENTEVENT_SUCCESS 1
#define DOCUMENTEVENT_UNSUPPORTED 0
// Failure is nonzero like success, so a result has to be compared with these values and not tested
// for truth.
#define DOCUMENTEVENT_FAILURE (-1)

// DrvPrinterEvent.
#define PRINTER_EVENT_CONFIGURATION_CHANGE 0
#define PRINTER_EVENT_ADD_CONNECTION 1
#define PRINTER_EVENT_DELETE_CONNECTION 2
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4
#define PRINTER_EVENT_CACHE_REFRESH 5
#define PRINTER_EVENT_CACHE_DELETE 6
#define PRINTER_EVENT_ATTRIBUTES_CHANGED 7
#define PRINTER_EVENT_CONFIGURATION_UPDATE 8
#define PRINTER_EVENT_ADD_CONNECTION_NO_UI 9
#define PRINTER_EVENT_DELETE_CONNECTION_NO_UI 10
// A bit for the Flags argument of DrvPrinterEvent, not an event: its value 1 equals
// PRINTER_EVENT_ADD_CONNECTION, which goes into DriverEvent.
#define PRINTER_EVENT_FLAG_NO_UI 0x00000001

// DevQueryPrintEx.
typedef struct _DEVQUERYPRINT_INFO {
    WORD cbSize;
    WORD Level;
    HANDLE hPrinter;
    DEVMODEW* pDevMode;
    LPWSTR pszErrorStr;
    // Counts characters, not bytes: a buffer of 64 WCHARs is passed as 64 although it occupies 128
    // bytes. cchNeeded uses the same unit.
    DWORD cchErrorStr;
    DWORD cchNeeded;
} DEVQUERYPRINT_INFO, *PDEVQUERYPRINT_INFO;

// DrvUpgradePrinter, level 1.
typedef struct _DRIVER_UPGRADE_INFO_1 {
    LPWSTR pPrinterName;
    LPWSTR pOldDriverDirectory;
} DRIVER_UPGRADE_INFO_1, *PDRIVER_UPGRADE_INFO_1;

// Capability indexes of DrvDeviceCapabilities (DeviceCapabilitiesW).
#ifndef DC_FIELDS
#define DC_FIELDS 1
// These are consecutive indexes for iDevCap, not bits, so a call asks for one capability at a
// time. As with the devmode modes, the guard tests the first name only and stands for the whole
// list.
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_BINADJUST 19
#define DC_EMF_COMPLIANT 20
#define DC_DATATYPE_PRODUCED 21
#define DC_COLLATE 22
#define DC_MANUFACTURER 23
#define DC_MODEL 24
#define DC_PERSONALITY 25
#define DC_PRINTRATE 26
#define DC_PRINTRATEUNIT 27
#define DC_PRINTERMEM 28
#define DC_MEDIAREADY 29
#define DC_STAPLE 30
#define DC_PRINTRATEPPM 31
#define DC_COLORDEVICE 32
#define DC_NUP 33
#define DC_MEDIATYPENAMES 34
#define DC_MEDIATYPES 35
// The DCTT values are bits that can be combined in one DC_TRUETYPE answer, unlike the numbered
// DMTT choices of a devmode: DCTT_SUBDEV is 4 while DMTT_SUBDEV is 3.
#define DCTT_BITMAP 0x0000001L
#define DCTT_DOWNLOAD 0x0000002L
#define DCTT_SUBDEV 0x0000004L
#define DCTT_DOWNLOAD_OUTLINE 0x0000008L
#define PRINTRATEUNIT_PPM 1
#define PRINTRATEUNIT_CPS 2
#define PRINTRATEUNIT_LPM 3
#define PRINTRATEUNIT_IPM 4
#endif

// The entry points a printer interface (the driver's configuration library) exports; the
// spooler and the print dialogs look them up by name.
VPLX_BEGIN_DECLS
LONG_PTR WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
LONG_PTR WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
BOOL WINAPI PrinterProperties(HWND hwnd, HANDLE hPrinter);
// The output devmode comes before the input here, while DrvConvertDevMode takes the input first.
// Both have the same pointer type, so swapped arguments still compile.
LONG WINAPI DrvDocumentProperties(HWND hwnd, HANDLE hPrinter, LPWSTR pszDeviceName, PDEVMODEW pdmOutput, PDEVMODEW pdmInput,
                                  DWORD fMode);
LONG WINAPI DrvAdvancedDocumentProperties(HWND hwnd, HANDLE hPrinter, LPWSTR pszDeviceName, PDEVMODEW pdmOutput,
                                          PDEVMODEW pdmInput);
// pcbNeeded works both ways: the caller puts in the size of pdmOut in bytes and gets back the size
// the converted devmode needs.
BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded, DWORD fMode);
INT WINAPI DrvDocumentEvent(HANDLE hPrinter, HDC hdc, INT iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut);
BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam);
BOOL WINAPI DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo);
BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO pDQPInfo);
// For capabilities that are lists, a NULL pvOutput asks for the number of entries, so a caller
// asks once to size its buffer and again to fill it.
DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput, PDEVMODEW pDevMode);

// Pointer types for entry points found by name at run time. The looked-up address is cast to one
// of these, so a signature changed above has to be changed here too; the compiler doesn't compare
// them.
typedef BOOL(WINAPI* PFN_DrvConvertDevMode)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
typedef INT(WINAPI* PFN_DrvDocumentEvent)(HANDLE, HDC, INT, ULONG, PVOID, ULONG, PVOID);
typedef BOOL(WINAPI* PFN_DrvPrinterEvent)(LPWSTR, INT, DWORD, LPARAM);
typedef BOOL(WINAPI* PFN_DrvUpgradePrinter)(DWORD, LPBYTE);
typedef LONG_PTR(WINAPI* PFN_DrvDocumentPropertySheets)(PPROPSHEETUI_INFO, LPARAM);
typedef DWORD(WINAPI* PFN_DrvDeviceCapabilities)(HANDLE, PWSTR, WORD, PVOID, PDEVMODEW);
VPLX_END_DECLS
