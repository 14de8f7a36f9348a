// Printer data and registry values of the driver: the wrappers every settings operation uses,
// the names published for other processes (the driver's libraries, its settings file, help
// and log files, the queue's recorded name), the print-log defaults, the companion programs and
// the device-setup switch.
//
// A published text is REG_SZ with its terminating NUL, so that a reader that trusts the
// terminator finds it; a text is read with one character kept back and terminated, so that a
// value stored without a NUL (by another program) reads the same.
#include "settings/base/reg_values.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/env.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/base/build_variant.h"
#include <winspool.h>

enum {
    ED_NAME_CHARS = 26,  // "DriverEDFileName": at most 25 characters
    LOG_VALUE_BYTES = 520,
    DEFAULT_LOG_SIZE = 64,
    SAVE_SETUP_BYTES = 520,
};

#define PRINT_LOG_DIR_VALUE TEXT("LogFileDirectory")
#define PRINT_LOG_SIZE_VALUE TEXT("MaxLogFileSize")

static DWORD TextBytes(LPCWSTR text) { return (DWORD)(lstrlenW(text) + 1) * sizeof(WCHAR); }

// ---- printer data -----------------------------------------------------------------------------------

BOOL PrnDataGetValue(HANDLE printer, LPVOID buf, DWORD bytes, LPCWSTR valueName)
{
    if (!buf || !bytes || !valueName) return FALSE;
    DWORD type = 0, needed = 0;
    return GetPrinterDataW(printer, (LPWSTR)valueName, &type, (LPBYTE)buf, bytes, &needed) == ERROR_SUCCESS;
}

BOOL PrnDataSetTyped(HANDLE printer, const void* data, DWORD bytes, DWORD type, LPCWSTR valueName)
{
    if (!printer || !data || !valueName) return FALSE;
    return SetPrinterDataW(printer, (LPWSTR)valueName, type, (LPBYTE)data, bytes) == ERROR_SUCCESS;
}

BOOL PrnDataSetBinary(HANDLE printer, const void* data, DWORD bytes, LPCWSTR valueName)
{
    return PrnDataSetTyped(printer, data, bytes, REG_BINARY, valueName);
}

BOOL PrnDataSetString(HANDLE printer, LPCWSTR text, DWORD bytes, LPCWSTR valueName)
{
    return PrnDataSetTyped(printer, text, bytes, REG_SZ, valueName);
}

BOOL PrnDataSetText(HANDLE printer, LPCWSTR text, LPCWSTR valueName)
{
    return text && PrnDataSetString(printer, text, TextBytes(text), valueName);
}

BOOL PrnDataGetText(HANDLE printer, LPCWSTR valueName, LPWSTR buf, UINT capacity)
{
    if (!buf || !capacity) return FALSE;
    ZeroMemory(buf, (size_t)capacity * sizeof(WCHAR));
    if (capacity < 2) return FALSE;
    if (!PrnDataGetValue(printer, buf, (capacity - 1) * sizeof(WCHAR), valueName)) {
        buf[0] = 0;
        return FALSE;
    }
    buf[capacity - 1] = 0;
    return TRUE;
}

// ---- names of the driver's files -----------------------------------------------------------------------

// The text after the last backslash of a path into buf of `bytes` bytes.
static BOOL FileNamePart(LPCWSTR path, LPWSTR buf, UINT bytes)
{
    UINT capacity = bytes / sizeof(WCHAR);
    if (!buf || !capacity) return FALSE;
    buf[0] = 0;
    if (!path) return FALSE;
    LPCWSTR slash = NULL;
    for (LPCWSTR p = path; *p; p++)
        if (*p == '\\') slash = p;
    if (!slash || (UINT)lstrlenW(slash + 1) >= capacity) return FALSE;
    lstrcpynW(buf, slash + 1, (int)capacity);
    return TRUE;
}

// The context's level-3 driver information: its own copy, else the spooler's (*fetched is then
// to be freed).
static DRIVER_INFO_3W* DriverInfoOf(DriverContext* ctx, DRIVER_INFO_3W** fetched)
{
    *fetched = NULL;
    if (!ctx) return NULL;
    DRIVER_INFO_3W* di = ctx->work ? ctx->work->identity.driverInfo : NULL;
    if (!di && ctx->printer) di = *fetched = (DRIVER_INFO_3W*)EnvGetDriverInfo(ctx->printer, 3);
    return di;
}

// The file name of one path of the context's driver information into buf of `bytes` bytes.
static BOOL DriverFileNamePart(DriverContext* ctx, LPWSTR DRIVER_INFO_3W::*path, LPWSTR buf, UINT bytes)
{
    DRIVER_INFO_3W* fetched;
    DRIVER_INFO_3W* di = DriverInfoOf(ctx, &fetched);
    BOOL ok = FileNamePart(di ? di->*path : NULL, buf, bytes);
    UtilFreeGlobal(fetched);
    return ok;
}

static BOOL LocGetDriverFileName(void* ignored, LPWSTR buf, UINT bytes, DriverContext* ctx)
{
    return DriverFileNamePart(ctx, &DRIVER_INFO_3W::pDriverPath, buf, bytes);
}

BOOL LocGetDriverHelpFileName(void* ignored, LPWSTR buf, UINT bytes, DriverContext* ctx)
{
    return DriverFileNamePart(ctx, &DRIVER_INFO_3W::pHelpFile, buf, bytes);
}

BOOL PrnDataGetHelpFileNameByHandle(LPWSTR buf, UINT bytes, HANDLE printer)
{
    if (!buf || bytes < sizeof(WCHAR)) return FALSE;
    return PrnDataGetText(printer, TEXT("HelpFileName"), buf, bytes / sizeof(WCHAR)) && buf[0];
}

BOOL PrnDataGetHelpFileName(LPWSTR buf, UINT bytes, DriverContext* ctx)
{
    if (!buf || bytes < sizeof(WCHAR)) return FALSE;
    buf[0] = 0;
    return ctx && PrnDataGetHelpFileNameByHandle(buf, bytes, ctx->printer);
}

// ---- published names ---------------------------------------------------------------------------------

// "DriverGRFileName": the file-name part of the driver's pDriverPath; 0 without one.
static BOOL RegPublishGrFileName(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return FALSE;
    LPWSTR name = ctx->work->scratchText;
    if (!LocGetDriverFileName(NULL, name, CTX_SCRATCH_CHARS * sizeof(WCHAR), ctx)) return FALSE;
    PrnDataSetText(ctx->printer, name, TEXT("DriverGRFileName"));
    return TRUE;
}

// "DriverEDFileName": key "DriverEDFileName" of [DriversFileName] in the model INI (at most 25
// characters, empty when missing), written even when empty; the write's result.
static BOOL RegPublishEdFileName(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return FALSE;
    WCHAR name[ED_NAME_CHARS];
    name[0] = 0;
    LPCWSTR ini = LocGetModelIniPath(ctx);
    if (ini && ini[0]) IniGetString(TEXT("DriversFileName"), TEXT("DriverEDFileName"), TEXT(""), name, ED_NAME_CHARS, ini);
    return PrnDataSetText(ctx->printer, name, TEXT("DriverEDFileName"));
}

BOOL RegPublishHelpFileName(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return FALSE;
    LPWSTR name = ctx->work->scratchText;
    if (!LocGetDriverHelpFileName(NULL, name, CTX_SCRATCH_CHARS * sizeof(WCHAR), ctx)) return FALSE;
    PrnDataSetText(ctx->printer, name, TEXT("HelpFileName"));
    return TRUE;
}

BOOL RegPublishDriverFiles(HANDLE printer, DriverContext* ctx)
{
    if (!ctx) return FALSE;
    BOOL ok = TRUE;
    // These two are REG_SZ values of the name's characters alone, without a terminating NUL (a
    // name of 12 characters is 24 bytes); their readers end the text at the size read.
    LPCWSTR output = MiGetText(ctx, MI_OUTPUT_LIBRARY);
    if (output && output[0])
        ok = PrnDataSetString(printer, output, (DWORD)lstrlenW(output) * sizeof(WCHAR), TEXT("SPLUserModePrinterDriver")) &&
             ok;
    LPCWSTR ini = MiGetText(ctx, MI_SETTINGS_INI);
    if (ini && ini[0])
        ok = PrnDataSetString(printer, ini, (DWORD)lstrlenW(ini) * sizeof(WCHAR), TEXT("DriverIniFileName")) && ok;
    RegPublishGrFileName(ctx);
    RegPublishEdFileName(ctx);
    return ok;
}

BOOL RegEnsurePrintLogDefaults(DriverContext* ctx)
{
    WCHAR text[LOG_VALUE_BYTES / sizeof(WCHAR) + 1];
    ZeroMemory(text, sizeof text);
    if (!RegReadHklmValue(REG_PRINT_LOG_KEY, PRINT_LOG_DIR_VALUE, text, LOG_VALUE_BYTES) || !text[0]) {
        WCHAR dir[MAX_PATH];
        UINT n = GetWindowsDirectoryW(dir, MAX_PATH);
        if (n && n + 15 < MAX_PATH) {
            lstrcatW(dir, TEXT("\\temp\\PrintLog"));
            RegWriteHklmValue(REG_PRINT_LOG_KEY, PRINT_LOG_DIR_VALUE, dir, TextBytes(dir), REG_SZ);
        }
    }
    BYTE any[LOG_VALUE_BYTES];
    if (!RegReadHklmValue(REG_PRINT_LOG_KEY, PRINT_LOG_SIZE_VALUE, any, sizeof any)) {
        DWORD size = DEFAULT_LOG_SIZE;
        RegWriteHklmValue(REG_PRINT_LOG_KEY, PRINT_LOG_SIZE_VALUE, &size, sizeof size, REG_DWORD);
    }
    return TRUE;
}

BOOL RegPublishLogFileName(BOOL publish, DriverContext* ctx)
{
    if (!ctx || !ctx->work) return FALSE;
    RegEnsurePrintLogDefaults(ctx);
    if (!publish) return TRUE;
    LPWSTR name = ctx->work->scratchText;
    if (!LocGetDriverFileName(NULL, name, CTX_SCRATCH_CHARS * sizeof(WCHAR), ctx)) return FALSE;
    // Cut right after the last '.'; a name without one becomes empty.
    int extLength = 0;
    LPCWSTR ext = PathGetExt(name, &extLength);
    int keep = extLength ? (int)(ext - name) : 0;
    if (keep + 4 > CTX_SCRATCH_CHARS) return FALSE;
    name[keep] = 0;
    lstrcatW(name, TEXT("log"));
    return PrnDataSetText(ctx->printer, name, TEXT("LogFileName"));
}

// A printer-information record field written as a REG_SZ value.
static BOOL SetInfoText(HANDLE printer, PRINTER_INFO_2W* info, BOOL driverName, LPCWSTR valueName)
{
    PRINTER_INFO_2W* fetched = info ? NULL : (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    PRINTER_INFO_2W* pi = info ? info : fetched;
    LPCWSTR text = pi ? (driverName ? pi->pDriverName : pi->pPrinterName) : NULL;
    BOOL ok = text && PrnDataSetText(printer, text, valueName);
    UtilFreeGlobal(fetched);
    return ok;
}

BOOL RegSetPrinterNameValue(HANDLE printer, PRINTER_INFO_2W* info)
{
    return SetInfoText(printer, info, FALSE, TEXT("VPLXPrinterName"));
}

BOOL RegSetDriverNameValue(HANDLE printer, PRINTER_INFO_2W* info)
{
    return SetInfoText(printer, info, TRUE, TEXT("DriverName"));
}

BOOL RegGetPrinterNameValueAlt(HANDLE printer, LPWSTR buf)
{
    return buf && PrnDataGetText(printer, TEXT("VPLXPrinterName"), buf, REG_PRINTER_NAME_CHARS);
}

BOOL RegGetPrinterNameValue(HANDLE printer, LPWSTR buf, DriverContext* ctx)
{
    if (buf) return RegGetPrinterNameValueAlt(printer, buf);
    if (!ctx || !ctx->work) return FALSE;
    WCHAR name[REG_PRINTER_NAME_CHARS];
    if (!RegGetPrinterNameValueAlt(printer, name)) return FALSE;
    lstrcpynW(ctx->work->identity.printerName, name, ENV_NAME_CHARS);
    return TRUE;
}

BOOL RegSetPermission(HANDLE printer, const void* data, DWORD bytes)
{
    return PrnDataSetTyped(printer, data, bytes, REG_DWORD, TEXT("Permission"));
}

// ---- machine-wide values -----------------------------------------------------------------------------

BOOL RegReadHklmValue(LPCWSTR subkey, LPCWSTR valueName, LPVOID buf, DWORD bytes)
{
    if (!subkey || !buf) return FALSE;
    HKEY key = NULL;
    if (RegOpenKeyW(HKEY_LOCAL_MACHINE, subkey, &key) != ERROR_SUCCESS) return FALSE;
    DWORD type = 0, size = bytes;
    LSTATUS rc = RegQueryValueExW(key, valueName, NULL, &type, (LPBYTE)buf, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

BOOL RegWriteHklmValue(LPCWSTR subkey, LPCWSTR valueName, const void* data, DWORD bytes, DWORD type)
{
    if (!subkey || !data) return FALSE;
    if (!BuildWritesMachineValues()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    HKEY key = NULL;
    if (RegCreateKeyW(HKEY_LOCAL_MACHINE, subkey, &key) != ERROR_SUCCESS) return FALSE;
    LSTATUS rc = RegSetValueExW(key, valueName, 0, type, (const BYTE*)data, bytes);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

BOOL RegReadDriverRegistry(LPCWSTR valueName, LPVOID buf, DWORD bytes)
{
    return RegReadHklmValue(REG_DRIVER_KEY, valueName, buf, bytes);
}

BOOL RegWriteDriverValue(LPCWSTR valueName, LPCWSTR text, DWORD bytes)
{
    return RegWriteHklmValue(REG_DRIVER_KEY, valueName, text, bytes, REG_SZ);
}

BOOL RegIsCompanionInstalled(int kind, DriverContext* ctx)
{
    LPCWSTR key, value;
    if (kind == REG_COMPANION_JOB_COMBINING) {
        key = REG_JOB_COMBINING_KEY;
        value = TEXT("INSTALL_COUNT");
    } else if (kind == REG_COMPANION_PREVIEW) {
        key = REG_PREVIEW_KEY;
        value = TEXT("VERSION");
    } else {
        return FALSE;
    }
    // A value longer than the number does not fit the 4-byte buffer and counts as absent.
    DWORD number = 0;
    return RegReadHklmValue(key, value, &number, sizeof number) && number != 0;
}

BOOL RegIsSaveDeviceSetup(DriverContext* ctx)
{
    BYTE data[SAVE_SETUP_BYTES];
    ZeroMemory(data, sizeof data);
    if (!RegReadHklmValue(REG_CUSTOM_SETUP_KEY, TEXT("SaveDeviceSetup"), data, sizeof data)) return FALSE;
    return data[0] == 1 && data[1] == 0;
}
