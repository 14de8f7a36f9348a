// The data and per-user directories of the settings storage.
//
// The data directory is the one place all users of a printer on this machine share settings
// files: a connection may name its own in its printer data (a print server redirects its
// clients there), the machine may name one in the registry, and otherwise it is "_vplx" at the
// system drive's root. The per-user directory is "_vplx" in the user's profile, for Terminal
// Server sessions. Nothing is cached: every call reads the printer data, the registry, the
// profile and the system directory again.
//
// A configured directory is used only when it names an existing directory: it is later given
// new access rights, and a file name or a missing path must not be taken for one. A path that
// does not fit the caller's buffer is never cut and never reported as found.
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "storage_state.h"
#include <objbase.h>
#include <shlobj.h>
#include <userenv.h>
#include <winspool.h>
// This file also copies with the lstr* functions, which the header would otherwise retire.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

enum {
    DIR_CHARS = MAX_PATH,
    CLIENT_NAMED_MARGIN = 47,      // room a configured directory leaves for "\_vplx" and file names
    CLIENT_PROFILE_MARGIN = 41,    // the same for the per-user directory (it has "_vplx" already)
    PROFILE_PREFIX_CHARS = 13,     // "%USERPROFILE%"
    SYSTEMROOT_PREFIX_CHARS = 12,  // "%SYSTEMROOT%"
};

typedef BOOL(WINAPI* GetProfileDirFn)(HANDLE token, LPWSTR dir, LPDWORD chars);
typedef HRESULT(WINAPI* GetKnownFolderFn)(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR* path);
typedef void(WINAPI* TaskFreeFn)(LPVOID block);

// ---- small helpers --------------------------------------------------------------------------------

// Copies a text into the buffer when it fits whole; its length, else 0 and an empty buffer.
static UINT PutWhole(LPWSTR buf, UINT size, LPCWSTR text)
{
    UINT n = text ? (UINT)lstrlenW(text) : 0;
    if (!n || n + 1 > size) {
        if (size) buf[0] = 0;
        return 0;
    }
    CopyMemory(buf, text, (size_t)(n + 1) * sizeof(WCHAR));
    return n;
}

static BOOL IsDirectory(LPCWSTR path)
{
    DWORD a = GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

static BOOL HasPrefix(LPCWSTR text, LPCWSTR prefix)
{
    for (; *prefix; prefix++, text++) {
        WCHAR a = *text, b = *prefix;
        if (a >= 'a' && a <= 'z') a = (WCHAR)(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = (WCHAR)(b - 'a' + 'A');
        if (a != b) return FALSE;
    }
    return TRUE;
}

// dir + (a backslash unless it ends with one) + "_vplx" into out of DIR_CHARS characters.
static BOOL AppendDataDirName(LPWSTR out, LPCWSTR dir)
{
    UINT n = (UINT)lstrlenW(dir);
    BOOL slash = n && dir[n - 1] == '\\';
    if (n + (slash ? 0 : 1) + 5 + 1 > DIR_CHARS) return FALSE;
    lstrcpyW(out, dir);
    if (!slash) lstrcatW(out, TEXT("\\"));
    lstrcatW(out, LOC_DATA_DIR_NAME);
    return TRUE;
}

// ---- data directory ----------------------------------------------------------------------------------

static UINT UserDirOfHandle(LPWSTR buf, UINT size, HANDLE printer, PRINTER_INFO_2W* info, BOOL noFallback);

INT32 PrnDataGetDirectoryClientFromInfo(HANDLE printer, LPCWSTR valueName, LPWSTR buf, UINT size, PRINTER_INFO_2W* info)
{
    if (!buf || !size || !valueName) return 0;
    WCHAR value[DIR_CHARS];
    if (!PrnDataGetText(printer, valueName, value, DIR_CHARS) || !value[0]) return 0;
    WCHAR dir[DIR_CHARS];
    dir[0] = 0;
    if (HasPrefix(value, TEXT("%SYSTEMROOT%"))) {
        WCHAR joined[DIR_CHARS * 2];
        UINT n = GetWindowsDirectoryW(joined, DIR_CHARS);
        if (!n || n >= DIR_CHARS) return 0;
        lstrcatW(joined, value + SYSTEMROOT_PREFIX_CHARS);
        UINT len = (UINT)lstrlenW(joined);
        if (len >= DIR_CHARS || len + CLIENT_NAMED_MARGIN >= DIR_CHARS || !IsDirectory(joined)) return 0;
        if (!AppendDataDirName(dir, joined)) return 0;
    } else if (HasPrefix(value, TEXT("%USERPROFILE%"))) {
        // The whole value stands for the per-user directory; without a profile the value is
        // unusable (falling back to the data directory would ask for this same value again).
        if (!UserDirOfHandle(dir, DIR_CHARS, printer, info, TRUE)) return -1;
        if ((UINT)lstrlenW(dir) + CLIENT_PROFILE_MARGIN >= DIR_CHARS) return 0;
    } else {
        if ((UINT)lstrlenW(value) + CLIENT_NAMED_MARGIN >= DIR_CHARS || !IsDirectory(value)) return 0;
        if (!AppendDataDirName(dir, value)) return 0;
    }
    // A directory that does not fit the caller's buffer is not found.
    return PutWhole(buf, size, dir) ? 1 : 0;
}

INT32 PrnDataGetDirectoryClient(HANDLE printer, LPCWSTR valueName, LPWSTR buf, UINT size)
{
    return PrnDataGetDirectoryClientFromInfo(printer, valueName, buf, size, NULL);
}

UINT LocGetDefaultDataDir(LPWSTR buf, UINT size)
{
    if (!buf || !size) return 0;
    WCHAR sys[DIR_CHARS];
    UINT n = GetSystemDirectoryW(sys, DIR_CHARS);
    if (n < 3 || n >= DIR_CHARS) {
        buf[0] = 0;
        return 0;
    }
    // "C:\" and "_vplx".
    sys[3] = 0;
    lstrcatW(sys, LOC_DATA_DIR_NAME);
    return PutWhole(buf, size, sys);
}

// The machine-wide data directory, when it names an existing directory.
static UINT MachineDataDir(LPWSTR buf, UINT size)
{
    WCHAR value[DIR_CHARS + 1];
    ZeroMemory(value, sizeof value);
    if (!RegReadDriverRegistry(LOC_DIRECTORY_VALUE, value, DIR_CHARS * sizeof(WCHAR)) || !value[0]) return 0;
    value[DIR_CHARS] = 0;
    if (!IsDirectory(value)) return 0;
    return PutWhole(buf, size, value);
}

static UINT VplxDataDir(LPWSTR buf, UINT size, HANDLE printer, BOOL connection, PRINTER_INFO_2W* info)
{
    if (!buf || !size) return 0;
    buf[0] = 0;
    if (connection && PrnDataGetDirectoryClientFromInfo(printer, LOC_DIRECTORY_CLIENT_VALUE, buf, size, info) == 1)
        return (UINT)lstrlenW(buf);
    UINT n = MachineDataDir(buf, size);
    if (!n) n = LocGetDefaultDataDir(buf, size);
    return n;
}

// The connection test of the context forms: the given information, else the context's copy,
// else the context's own test.
static BOOL ContextIsConnection(DriverContext* ctx, PRINTER_INFO_2W** info)
{
    if (!*info && ctx && ctx->work) *info = ctx->work->identity.printerInfo;
    if (*info) return EnvInfoIsPrinterConnection(*info);
    return ctx ? EnvIsPrinterConnection(ctx) : FALSE;
}

static UINT LocGetVplxDataDirFromInfo(LPWSTR buf, UINT size, DriverContext* ctx, PRINTER_INFO_2W* info)
{
    BOOL connection = ContextIsConnection(ctx, &info);
    return VplxDataDir(buf, size, ctx ? ctx->printer : NULL, connection, info);
}

UINT LocGetVplxDataDir(LPWSTR buf, UINT size, DriverContext* ctx)
{
    BOOL connection = ctx ? EnvIsPrinterConnection(ctx) : FALSE;
    return VplxDataDir(buf, size, ctx ? ctx->printer : NULL, connection,
                       ctx && ctx->work ? ctx->work->identity.printerInfo : NULL);
}

static UINT LocGetVplxDataDirByHandleFromInfo(LPWSTR buf, UINT size, HANDLE printer, PRINTER_INFO_2W* info)
{
    BOOL connection = info ? EnvInfoIsPrinterConnection(info) : EnvIsPrinterConnectionByHandle(printer);
    return VplxDataDir(buf, size, printer, connection, info);
}

UINT LocGetVplxDataDirByHandle(LPWSTR buf, UINT size, HANDLE printer)
{
    return VplxDataDir(buf, size, printer, EnvIsPrinterConnectionByHandle(printer), NULL);
}

UINT LocGetSystemDir(LPWSTR buf, UINT size, DriverContext* ignored)
{
    if (!buf || !size) return 0;
    return GetSystemDirectoryW(buf, size);
}

// Before NT 5 the settings files live in the system directory.
static UINT SystemDataDir(LPWSTR buf, UINT size)
{
    if (!buf || !size) return 0;
    UINT n = GetSystemDirectoryW(buf, size);
    if (!n || n >= size) {
        buf[0] = 0;
        return 0;
    }
    return n;
}

UINT LocGetDataDir(LPWSTR buf, UINT size, DriverContext* ctx)
{
    return EnvIsNt5OrLater() ? LocGetVplxDataDir(buf, size, ctx) : SystemDataDir(buf, size);
}

UINT LocGetDataDirFromInfo(LPWSTR buf, UINT size, DriverContext* ctx, PRINTER_INFO_2W* info)
{
    return EnvIsNt5OrLater() ? LocGetVplxDataDirFromInfo(buf, size, ctx, info) : SystemDataDir(buf, size);
}

UINT LocGetDataDirByHandle(LPWSTR buf, UINT size, HANDLE printer)
{
    return EnvIsNt5OrLater() ? LocGetVplxDataDirByHandle(buf, size, printer) : SystemDataDir(buf, size);
}

UINT LocGetDataDirByHandleFromInfo(LPWSTR buf, UINT size, HANDLE printer, PRINTER_INFO_2W* info)
{
    return EnvIsNt5OrLater() ? LocGetVplxDataDirByHandleFromInfo(buf, size, printer, info) : SystemDataDir(buf, size);
}

// ---- profile directory ---------------------------------------------------------------------------------

// The calling thread's token, else the process token (TOKEN_QUERY); NULL when neither opens.
static HANDLE OpenCallerToken(void)
{
    HANDLE token = NULL;
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) return token;
    if (GetLastError() == ERROR_NO_TOKEN && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return token;
    return NULL;
}

// The profile directory alone; 1 or 0.
static BOOL ProfileDir(LPWSTR buf, UINT size)
{
    HMODULE lib = LoadLibraryW(TEXT("UserEnv.dll"));
    if (!lib) return FALSE;
    BOOL ok = FALSE;
    GetProfileDirFn get = (GetProfileDirFn)(void*)GetProcAddress(lib, "GetUserProfileDirectoryW");
    HANDLE token = get ? OpenCallerToken() : NULL;
    if (token) {
        DWORD chars = size;
        ok = get(token, buf, &chars) && buf[0];
        CloseHandle(token);
    }
    FreeLibrary(lib);
    if (!ok) buf[0] = 0;
    return ok;
}

INT32 LocGetProfileDirFromInfo(LPWSTR buf, UINT size, HANDLE printer, BOOL noFallback, PRINTER_INFO_2W* info)
{
    if (!buf || !size) return 0;
    if (ProfileDir(buf, size)) return 1;
    if (noFallback) return 0;
    // In its place: the printer's data directory.
    UINT n = info ? LocGetVplxDataDirByHandleFromInfo(buf, size, printer, info)
                  : LocGetVplxDataDirByHandle(buf, size, printer);
    return n ? 1 : 0;
}

INT32 LocGetProfileDir(LPWSTR buf, UINT size, HANDLE printer, BOOL noFallback)
{
    return LocGetProfileDirFromInfo(buf, size, printer, noFallback, NULL);
}

// ---- per-user directory ------------------------------------------------------------------------------------

// The per-user directory of a printer (rules for NT 5 and later and for older systems).
static UINT UserDirOfHandle(LPWSTR buf, UINT size, HANDLE printer, PRINTER_INFO_2W* info, BOOL noFallback)
{
    if (!buf || !size) return 0;
    buf[0] = 0;
    WCHAR profile[DIR_CHARS];
    if (!LocGetProfileDirFromInfo(profile, DIR_CHARS, printer, noFallback, info)) return 0;
    WCHAR dir[DIR_CHARS * 2];
    if (EnvIsNt5OrLater()) {
        StringCchPrintfW(dir, ARRAYSIZE(dir), TEXT("%s\\%s"), profile, LOC_DATA_DIR_NAME);
    } else {
        WCHAR sys[DIR_CHARS];
        if (!SystemDataDir(sys, DIR_CHARS)) return 0;
        StringCchPrintfW(dir, ARRAYSIZE(dir), TEXT("%s\\zando\\%s\\%s"), sys, LOC_DATA_DIR_NAME, PathGetBaseName(profile));
    }
    // A directory that does not fit is refused, never cut.
    return PutWhole(buf, size, dir);
}

// The folder of the context's user settings file when that path is absolute.
static UINT ContextUserDir(LPWSTR buf, UINT size, DriverContext* ctx, BOOL* decided)
{
    *decided = FALSE;
    if (!ctx || !ctx->work) return 0;
    LPCWSTR path = ctx->work->storage->settingsIniPath;
    if (!path[0] || path[1] != ':') return 0;
    *decided = TRUE;
    LPCWSTR base = PathGetBaseName(path);
    UINT n = (UINT)(base - path);
    if (n > 0 && path[n - 1] == '\\') n--;
    if (n == 0 || n + 1 > size) {
        buf[0] = 0;
        return 0;
    }
    CopyMemory(buf, path, (size_t)n * sizeof(WCHAR));
    buf[n] = 0;
    return n;
}

UINT LocGetUserDirFromInfo(LPWSTR buf, UINT size, DriverContext* ctx, PRINTER_INFO_2W* info)
{
    if (!buf || !size) return 0;
    BOOL decided;
    UINT n = ContextUserDir(buf, size, ctx, &decided);
    if (decided) return n;
    if (!info && ctx && ctx->work) info = ctx->work->identity.printerInfo;
    return UserDirOfHandle(buf, size, ctx ? ctx->printer : NULL, info, FALSE);
}

UINT LocGetUserDir(LPWSTR buf, UINT size, DriverContext* ctx) { return LocGetUserDirFromInfo(buf, size, ctx, NULL); }

UINT LocGetUserDirByHandle(LPWSTR buf, UINT size, HANDLE printer)
{
    return UserDirOfHandle(buf, size, printer, NULL, FALSE);
}

UINT LocGetUserDirByHandleFromInfo(LPWSTR buf, UINT size, HANDLE printer, PRINTER_INFO_2W* info)
{
    return UserDirOfHandle(buf, size, printer, info, FALSE);
}

// ---- LocalLow ---------------------------------------------------------------------------------------------------

INT32 LocGetLocalLowDir(LPWSTR buf, UINT size)
{
    if (!buf || !size) return 0;
    buf[0] = 0;
    HMODULE shell = LoadLibraryW(TEXT("shell32.dll"));
    HMODULE ole = LoadLibraryW(TEXT("ole32.dll"));
    INT32 result = 0;
    GetKnownFolderFn get = shell ? (GetKnownFolderFn)(void*)GetProcAddress(shell, "SHGetKnownFolderPath") : NULL;
    TaskFreeFn release = ole ? (TaskFreeFn)(void*)GetProcAddress(ole, "CoTaskMemFree") : NULL;
    if (get && release) {
        PWSTR path = NULL;
        if (get(FOLDERID_LocalAppDataLow, 0, NULL, &path) == S_OK && path) result = PutWhole(buf, size, path) ? 1 : 0;
        release(path);
    }
    if (ole) FreeLibrary(ole);
    if (shell) FreeLibrary(shell);
    return result;
}

// ---- creating the data directory ---------------------------------------------------------------------------

INT32 LocCreateVplxDataDirByHandle(HANDLE printer)
{
    WCHAR dir[DIR_CHARS];
    if (!LocGetVplxDataDirByHandle(dir, DIR_CHARS, printer)) return 0;
    // An existing directory counts as created.
    if (!PathCreateDir(dir) && !IsDirectory(dir)) return 0;
    // Hidden, owned by the administrators, and open to every user who prints for the shared
    // files (failures here do not change the result).
    DWORD attributes = GetFileAttributesW(dir);
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(dir, attributes | FILE_ATTRIBUTE_HIDDEN);
    SecApplyAdminOwner(dir, 1);
    SecApplyEveryoneDacl(dir, 1);
    return IsDirectory(dir) ? 1 : 0;
}

INT32 LocEnsureVplxDataDir(DriverContext* ctx) { return ctx ? LocCreateVplxDataDirByHandle(ctx->printer) : 0; }
