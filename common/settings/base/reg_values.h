// The names the driver publishes as printer data of its queue, and the machine-wide registry
// values of the driver (reg_values.cpp): thin wrappers around the spooler's printer-data calls
// and the registry calls, the published file names, the print-log defaults, the companion
// programs and the device-setup switch.
//
// Texts are written as REG_SZ with their terminating NUL; texts are read whether or not the
// stored value carries one (the read keeps one character back and terminates). Every
// operation reports failure only by its result (1 success, 0 failure).
#pragma once
#include <windows.h>

typedef struct _DriverContext DriverContext;
struct _PRINTER_INFO_2W;

// Registry keys under HKEY_LOCAL_MACHINE.
#define REG_DRIVER_KEY TEXT("SOFTWARE\\ZANDO\\VplxDrv")
#define REG_PRINT_LOG_KEY TEXT("Software\\ZANDO\\PrintLog")
#define REG_JOB_COMBINING_KEY TEXT("Software\\ZANDO\\Calverant\\Quirewell")
#define REG_PREVIEW_KEY TEXT("Software\\ZANDO\\Calverant\\Preview")
#define REG_CUSTOM_SETUP_KEY TEXT("Software\\ZANDO\\VplxDrvCustomSetup")

// Kinds of RegIsCompanionInstalled.
#define REG_COMPANION_JOB_COMBINING 2  // "INSTALL_COUNT" of Software\ZANDO\Calverant\Quirewell
#define REG_COMPANION_PREVIEW 8        // "VERSION" of Software\ZANDO\Calverant\Preview

// Characters of the stored printer name ("VPLXPrinterName") with its terminator.
#define REG_PRINTER_NAME_CHARS 261

VPLX_BEGIN_DECLS
// ---- printer data ---------------------------------------------------------------------------------
// GetPrinterDataW of `bytes` bytes into buf; 1 on success, 0 for a NULL buffer, a size of 0, no
// name or a failed read.
BOOL PrnDataGetValue(HANDLE printer, LPVOID buf, DWORD bytes, LPCWSTR valueName);
// SetPrinterDataW as REG_BINARY, as the given type, or as REG_SZ; 1 on success, 0 for NULL
// arguments or a failed write.
BOOL PrnDataSetBinary(HANDLE printer, const void* data, DWORD bytes, LPCWSTR valueName);
BOOL PrnDataSetTyped(HANDLE printer, const void* data, DWORD bytes, DWORD type, LPCWSTR valueName);
BOOL PrnDataSetString(HANDLE printer, LPCWSTR text, DWORD bytes, LPCWSTR valueName);
// A text as REG_SZ with its NUL; 1 on success.
BOOL PrnDataSetText(HANDLE printer, LPCWSTR text, LPCWSTR valueName);
// A REG_SZ (or any) value read as text into `capacity` characters, terminated even when the
// stored bytes carry no NUL; 1 when read (an empty value included).
BOOL PrnDataGetText(HANDLE printer, LPCWSTR valueName, LPWSTR buf, UINT capacity);

// ---- published names ------------------------------------------------------------------------------
// "SPLUserModePrinterDriver" (the output library, model slot 3) and "DriverIniFileName" (the
// user settings file's name, slot 2), each when its slot is set and without a terminating NUL
// (2 bytes a character), then the graphics library's and the extension library's names; 1
// unless one of the first two writes failed.
BOOL RegPublishDriverFiles(HANDLE printer, DriverContext* ctx);
// "HelpFileName": the file-name part of the driver's pHelpFile; 0 without one.
BOOL RegPublishHelpFileName(DriverContext* ctx);
// The print-log defaults, then with `publish` set "LogFileName": the graphics library's name
// with its extension replaced by "log" (a name without '.' gives "log"). 1 when written or
// publish is 0; 0 when the driver file name cannot be found or the write fails.
BOOL RegPublishLogFileName(BOOL publish, DriverContext* ctx);
// "LogFileDirectory" := the Windows directory + "\temp\PrintLog" when missing or empty;
// "MaxLogFileSize" := 64 (REG_DWORD) when missing (a value of any type stays). 1.
BOOL RegEnsurePrintLogDefaults(DriverContext* ctx);
// "VPLXPrinterName" := pPrinterName, "DriverName" := pDriverName of the record (fetched when
// NULL); 1 on success.
BOOL RegSetPrinterNameValue(HANDLE printer, struct _PRINTER_INFO_2W* info);
BOOL RegSetDriverNameValue(HANDLE printer, struct _PRINTER_INFO_2W* info);
// "VPLXPrinterName" into buf (REG_PRINTER_NAME_CHARS characters) or, when buf is NULL, into the
// context's printer-name field; 1 on success (a failed read leaves the field as it was).
BOOL RegGetPrinterNameValue(HANDLE printer, LPWSTR buf, DriverContext* ctx);
// "Permission" := the caller's bytes as REG_DWORD; 1 on success (the write probe of the
// printer properties).
BOOL RegSetPermission(HANDLE printer, const void* data, DWORD bytes);
// The text after the last backslash of the context's driver path (or help file) into buf of
// `bytes` bytes; 0 when the information, the path or the backslash is missing or it does not
// fit.
BOOL LocGetDriverHelpFileName(void* ignored, LPWSTR buf, UINT bytes, DriverContext* ctx);
// The printer data "HelpFileName" of the context's printer (or a handle) into buf of `bytes`
// bytes; 1 when read and not empty; 0 for a NULL buffer or a size of 0.
BOOL PrnDataGetHelpFileName(LPWSTR buf, UINT bytes, DriverContext* ctx);
BOOL PrnDataGetHelpFileNameByHandle(LPWSTR buf, UINT bytes, HANDLE printer);

// ---- machine-wide values ------------------------------------------------------------------------------
// 1 when the companion's value reads as a non-zero 32-bit number (at most 4 bytes); 0 for other
// kinds, a missing key or value, or a longer value.
BOOL RegIsCompanionInstalled(int kind, DriverContext* ctx);
// 1 when the first 16-bit unit of "SaveDeviceSetup" is 1.
BOOL RegIsSaveDeviceSetup(DriverContext* ctx);
// RegOpenKeyW + RegQueryValueExW under HKEY_LOCAL_MACHINE into buf of `bytes` bytes; 1 on
// success. The key is closed before the call returns.
BOOL RegReadHklmValue(LPCWSTR subkey, LPCWSTR valueName, LPVOID buf, DWORD bytes);
// RegCreateKeyW + RegSetValueExW under HKEY_LOCAL_MACHINE; 1 on success. In a library that
// writes no machine-wide values (BuildWritesMachineValues) nothing is written: FALSE with
// ERROR_ACCESS_DENIED.
BOOL RegWriteHklmValue(LPCWSTR subkey, LPCWSTR valueName, const void* data, DWORD bytes, DWORD type);
// The same on the driver's key; the writer stores REG_SZ.
BOOL RegReadDriverRegistry(LPCWSTR valueName, LPVOID buf, DWORD bytes);
BOOL RegWriteDriverValue(LPCWSTR valueName, LPCWSTR text, DWORD bytes);
VPLX_END_DECLS
