// Road B of the print-server synchronisation: the queue takes the server's device-information
// file, the user's settings file with its preset and quality files, and the printer-property
// items of the server queue's printer data, then records the fetch in printer data and in the
// printer's flag file.
#include "devcomm/srv.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "storage/prn_item_codec.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/tables/table_types.h"
#include "settings/items/items.h"
#include <strsafe.h>

// Preset and quality lists read from the fetched user settings file.
static const struct {
    LPCWSTR countKey, entryFormat;
} s_Lists[] = {
    {TEXT("Count"), TEXT("PresetList%d")},
    {TEXT("QualityCount"), TEXT("QualityList%d")},
};

// ---- paths --------------------------------------------------------------------------------------------

// The remote path format of the client's operating system, filled with an ANSI file name.
BOOL SrvRemoteName(const ServerModuleState* s, LPCSTR file, LPSTR out, UINT capacity)
{
    LPCSTR prefix = s->clientVersion.dwPlatformId != 1 && s->clientVersion.dwMajorVersion >= 5 ? "%SystemDrive%\\_vplx\\"
                                                                                               : "%SystemRoot%\\";
    UINT a = (UINT)lstrlenA(prefix), b = (UINT)lstrlenA(file);
    if (a + b + 1 > capacity) return FALSE;
    memcpy(out, prefix, a);
    memcpy(out + a, file, b + 1);
    return TRUE;
}

// The printer's folder name (the sanitised printer name).
static BOOL FolderName(DriverContext* ctx, LPWSTR out, UINT capacity)
{
    LPCWSTR printer = LocGetPrinterName(ctx);
    return printer && SrvSanitizeName(printer, out, capacity);
}

static BOOL LocalName(LPCWSTR folderName, LPCSTR file, LPSTR out, UINT capacity);

// The folder the module writes into, "_vplx\<printer>" on the drive of the Windows directory,
// without its trailing backslash.
BOOL SrvPrinterFolder(DriverContext* ctx, LPWSTR folder, UINT capacity)
{
    WCHAR name[SRV_NAME_CHARS];
    CHAR local[MAX_PATH];
    if (!FolderName(ctx, name, SRV_NAME_CHARS) || !LocalName(name, "", local, MAX_PATH)) return FALSE;
    if (!SrvExpandLocal(local, folder, capacity)) return FALSE;
    UINT n = (UINT)lstrlenW(folder);
    if (n && folder[n - 1] == '\\') folder[n - 1] = 0;
    return folder[0] != 0;
}

// The module's local name: "%SystemDrive%\_vplx\<folder>\<file>" in ANSI.
static BOOL LocalName(LPCWSTR folderName, LPCSTR file, LPSTR out, UINT capacity)
{
    CHAR folder[SRV_NAME_CHARS];
    UtilWideToAnsi(folder, folderName, SRV_NAME_CHARS);
    if (FAILED(StringCchPrintfA(out, capacity, "%%SystemDrive%%\\_vplx\\%s\\", folder))) return FALSE;
    UINT n = (UINT)lstrlenA(out), b = (UINT)lstrlenA(file);
    if (n + b + 1 > capacity) return FALSE;
    memcpy(out + n, file, b + 1);
    return TRUE;
}

// The base name of the user settings file.
static LPCWSTR UserIniBaseName(DriverContext* ctx)
{
    LPCWSTR path = LocGetUserIniPath(ctx);
    if (!path || !path[0]) return NULL;
    LPCWSTR base = path;
    for (LPCWSTR p = path; *p; p++)
        if (*p == '\\') base = p + 1;
    return base[0] ? base : NULL;
}

// The printer's flag file: the user settings file's name in the printer's folder.
static BOOL FlagFilePath(DriverContext* ctx, LPWSTR out, UINT capacity)
{
    WCHAR folder[MAX_PATH];
    LPCWSTR base = UserIniBaseName(ctx);
    if (!base || !SrvPrinterFolder(ctx, folder, MAX_PATH)) return FALSE;
    UINT a = (UINT)lstrlenW(folder), b = (UINT)lstrlenW(base);
    if (a + 1 + b + 1 > capacity) return FALSE;
    memcpy(out, folder, a * sizeof(WCHAR));
    out[a] = '\\';
    memcpy(out + a + 1, base, (b + 1) * sizeof(WCHAR));
    return TRUE;
}

// ---- fetching -----------------------------------------------------------------------------------------

// A local name the module was given, as the driver reaches it: "%SystemDrive%" becomes the
// drive of the Windows directory.
BOOL SrvExpandLocal(LPCSTR local, LPWSTR out, UINT capacity)
{
    static const char prefix[] = "%SYSTEMDRIVE%";
    const UINT n = sizeof prefix - 1;
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, local, (int)n, prefix, (int)n) != CSTR_EQUAL) return FALSE;
    WCHAR windows[MAX_PATH];
    UINT w = GetWindowsDirectoryW(windows, MAX_PATH);
    if (w < 2 || windows[1] != ':') return FALSE;
    WCHAR rest[MAX_PATH];
    UtilAnsiToWide(rest, local + n, MAX_PATH);
    UINT r = (UINT)lstrlenW(rest);
    if (2 + r + 1 > capacity) return FALSE;
    out[0] = windows[0];
    out[1] = ':';
    memcpy(out + 2, rest, (r + 1) * sizeof(WCHAR));
    return TRUE;
}

INT32 SrvFetchFile(ServerModuleState* s, LPCSTR remote, LPCSTR local, LPCWSTR fileName)
{
    DWORD size = 0;
    if (s->regFileGetSize((SRV_CONNECTION)s->connection, s->type, remote, 1, NULL, &size) != 0) return 0;
    if (size) return s->getDataFile((SRV_CONNECTION)s->connection, s->type, remote, local, 0, 0, size) == 0;
    if (fileName && lstrcmpiW(fileName, SRV_DEVICE_INFO_FILE) == 0) {
        // The server has no device information: an empty local file stands for it.
        WCHAR path[MAX_PATH];
        if (SrvExpandLocal(local, path, MAX_PATH)) {
            DeleteFileW(path);
            HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        }
    }
    return 1;
}

// Fetches one file of the folder by its ANSI base name.
static INT32 FetchNamed(ServerModuleState* s, LPCWSTR folderName, LPCSTR file)
{
    CHAR remote[MAX_PATH], local[MAX_PATH];
    WCHAR wide[MAX_PATH];
    UtilAnsiToWide(wide, file, MAX_PATH);
    if (!SrvRemoteName(s, file, remote, MAX_PATH) || !LocalName(folderName, file, local, MAX_PATH)) return 0;
    return SrvFetchFile(s, remote, local, wide);
}

// The preset and quality files the fetched user settings file lists for the server printer. The
// first entry without a backslash (a missing one among them, whatever the count says) ends the
// walk with the result of the last fetch; a listed name that is not a plain file name ends it
// as a failure.
static INT32 FetchListedFiles(ServerModuleState* s, LPCWSTR folderName, LPCWSTR copy)
{
    INT32 result = 1;
    for (const auto& list : s_Lists) {
        UINT count = IniGetInt(s->serverPrinter, list.countKey, 0, copy);
        for (UINT i = 0; i < count; i++) {
            WCHAR key[32], entry[MAX_PATH];
            StringCchPrintfW(key, ARRAYSIZE(key), list.entryFormat, (int)i);
            IniGetString(s->serverPrinter, key, TEXT(""), entry, MAX_PATH, copy);
            BOOL backslash = FALSE;
            for (LPCWSTR p = entry; *p; p++) backslash |= *p == '\\';
            if (!backslash) return result;
            CHAR ansi[MAX_PATH], base[MAX_PATH];
            UtilWideToAnsi(ansi, entry, MAX_PATH);
            if (!SrvListedFileName(ansi, base, MAX_PATH)) return 0;
            result = FetchNamed(s, folderName, base);
            if (!result) return 0;
        }
    }
    return result;
}

INT32 SrvFetchServerFiles(ServerModuleState* s, DriverContext* ctx)
{
    WCHAR folderName[SRV_NAME_CHARS], folder[MAX_PATH];
    if (!FolderName(ctx, folderName, SRV_NAME_CHARS) || !SrvPrinterFolder(ctx, folder, MAX_PATH)) return 0;
    WCHAR parent[MAX_PATH];
    lstrcpynW(parent, folder, MAX_PATH);
    for (UINT i = (UINT)lstrlenW(parent); i > 0; i--)
        if (parent[i - 1] == '\\') {
            parent[i - 1] = 0;
            break;
        }
    CreateDirectoryW(parent, NULL);
    CreateDirectoryW(folder, NULL);
    UINT count = 0;
    const SrvFetchFileRow* rows = SrvFetchFiles(&count);
    for (UINT i = 0; i < count; i++)
        if (!FetchNamed(s, folderName, rows[i].file)) return 0;
    CHAR file[MAX_PATH];
    LPCWSTR base = UserIniBaseName(ctx);
    if (!base) return 0;
    UtilWideToAnsi(file, base, MAX_PATH);
    if (!FetchNamed(s, folderName, file)) return 0;
    WCHAR copy[MAX_PATH];
    if (!FlagFilePath(ctx, copy, MAX_PATH)) return 0;
    return FetchListedFiles(s, folderName, copy);
}

// ---- printer data -------------------------------------------------------------------------------------

void SrvMarkPresetRefresh(DriverContext* ctx)
{
    SrvWritePrinterDword(ctx->printer, TEXT("PresetRefresh"), 1);
    LPCWSTR ini = LocGetUserIniPath(ctx);
    LPCWSTR printer = LocGetPrinterName(ctx);
    if (ini && ini[0] && printer) IniWriteString(printer, TEXT("PresetRefresh"), TEXT("1"), ini);
}

INT32 SrvPullPrinterItems(ServerModuleState* s, DriverContext* ctx)
{
    if (!ctx->items || !ctx->values) return 0;
    // Every class-2 item from the server queue's printer data; a value the server does not have
    // with the item's size is not taken.
    PrnDataReadPrinterItems(ctx->printer, ctx, 2, PRNDATA_READ_FROM_SERVER, s);
    SrvMarkPresetRefresh(ctx);
    return 1;
}

// ---- road B -------------------------------------------------------------------------------------------

// The driver's user-interface library, where the module hands the server's devmode back.
static BOOL UiLibraryPath(DriverContext* ctx, LPWSTR out, UINT capacity)
{
    DWORD needed = 0;
    GetPrinterDriverW(ctx->printer, NULL, 2, NULL, 0, &needed);
    if (!needed) return FALSE;
    DRIVER_INFO_2W* info = (DRIVER_INFO_2W*)UtilAllocZero(needed);
    if (!info) return FALSE;
    BOOL ok = GetPrinterDriverW(ctx->printer, NULL, 2, (LPBYTE)info, needed, &needed) && info->pConfigFile &&
              (UINT)lstrlenW(info->pConfigFile) + 1 <= capacity;
    if (ok) lstrcpynW(out, info->pConfigFile, (int)capacity);
    UtilFreeGlobal(info);
    return ok;
}

static INT32 SyncRoadB(ServerModuleState* s, DriverContext* ctx)
{
    LPCWSTR printer = LocGetPrinterName(ctx);
    if (!SrvOpenExchange(s, ctx, 0, TRUE)) return 0;
    SRV_CONNECTION connection = (SRV_CONNECTION)s->connection;
    if (!SrvFetchServerFiles(s, ctx)) return 0;
    SrvPullPrinterItems(s, ctx);
    DWORD off = s->disconnect(connection, s->connectionInfo, s->type);
    s->connection = 0;
    if (off != 0) return 0;
    WCHAR ui[MAX_PATH];
    if (!UiLibraryPath(ctx, ui, MAX_PATH)) return 0;
    if (s->setDevmode(s->type, printer, ui, TEXT("DrvConvertDevMode"), 0, 0) != 0) return 0;
    WCHAR flags[MAX_PATH];
    if (!FlagFilePath(ctx, flags, MAX_PATH)) return 0;
    return IniWriteString(TEXT("mirvex"), TEXT("MirvexFlg"), TEXT("1"), flags) ? 1 : 0;
}

INT32 SrvSyncFromServerMirvex(DriverContext* ctx)
{
    switch (SrvServerConnectionState(ctx)) {
    case SRV_STATE_NONE: return 0;
    case SRV_STATE_SYNCHRONISED: return 1;
    default: break;
    }
    ServerModuleState* s = (ServerModuleState*)UtilAllocZero(sizeof(ServerModuleState));
    if (!s) return 0;
    INT32 r = SyncRoadB(s, ctx);
    SrvRelease(s);
    UtilFreeGlobal(s);
    if (r) {
        SrvWritePrinterDword(ctx->printer, TEXT("MirvexConnection"), 1);
        SrvWritePrinterDword(ctx->printer, TEXT("MirvexIni"), 1);
    }
    return r;
}
