// The data and per-user directories of the settings storage and the printer-data facts the
// environment tests read. The data directory is the one place all users of the machine share
// settings files; a connection may name its own, and the machine may configure one.
//
// The settings-storage subsystem refines these lookups (the "%SYSTEMROOT%" and
// "%USERPROFILE%" forms of the connection's value, the profile directory through the user
// environment library); the contract here is what the helpers joining names rely on.
#include "storage_dirs.h"
#include "context.h"
#include "env.h"
#include "util.h"
#include "static_tables.h"
#include <winspool.h>

#define DATA_DIR_NAME TEXT("_vplx")
#define DRIVER_REG_KEY TEXT("SOFTWARE\\ZANDO\\VplxDrv")

// Copies a text into the buffer when it fits whole; returns its length, else 0 (and an
// empty buffer).
static UINT PutWhole(LPWSTR buf, UINT size, LPCWSTR text)
{
    UINT n = (UINT)lstrlenW(text);
    if (!n || n + 1 > size) {
        if (size) buf[0] = 0;
        return 0;
    }
    CopyMemory(buf, text, (size_t)(n + 1) * sizeof(WCHAR));
    return n;
}

UINT LocGetDefaultDataDir(LPWSTR buf, UINT size)
{
    if (!buf || !size) return 0;
    WCHAR sys[MAX_PATH];
    UINT n = GetSystemDirectoryW(sys, MAX_PATH);
    if (n < 3 || n >= MAX_PATH) {
        buf[0] = 0;
        return 0;
    }
    // "C:\" and "_vplx".
    sys[3] = 0;
    WCHAR dir[MAX_PATH];
    wsprintfW(dir, TEXT("%s%s"), sys, DATA_DIR_NAME);
    return PutWhole(buf, size, dir);
}

// The connection's own data directory, from its printer data.
static UINT ClientDataDir(LPWSTR buf, UINT size, HANDLE printer)
{
    WCHAR value[MAX_PATH + 1];
    DWORD type = 0, needed = 0;
    ZeroMemory(value, sizeof value);
    if (GetPrinterDataW(printer, (LPWSTR)TEXT("_VPLXDirectoryClient"), &type, (LPBYTE)value, MAX_PATH * sizeof(WCHAR),
                        &needed) != ERROR_SUCCESS)
        return 0;
    value[MAX_PATH] = 0;
    return PutWhole(buf, size, value);
}

// The machine-wide data directory configured in the registry.
static UINT MachineDataDir(LPWSTR buf, UINT size)
{
    HKEY key = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, DRIVER_REG_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    WCHAR value[MAX_PATH + 1];
    DWORD type = 0, bytes = MAX_PATH * sizeof(WCHAR);
    ZeroMemory(value, sizeof value);
    LONG rc = RegQueryValueExW(key, TEXT("_VPLXDirectory"), NULL, &type, (LPBYTE)value, &bytes);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return 0;
    value[MAX_PATH] = 0;
    return PutWhole(buf, size, value);
}

// The data directory of NT 5 and later, given the connection test's answer.
static UINT VplxDataDir(LPWSTR buf, UINT size, HANDLE printer, BOOL connection)
{
    if (!buf || !size) return 0;
    UINT n = 0;
    if (connection) n = ClientDataDir(buf, size, printer);
    if (!n) n = MachineDataDir(buf, size);
    if (!n) n = LocGetDefaultDataDir(buf, size);
    return n;
}

// Before NT 5 the settings files live in the system directory.
static UINT SystemDataDir(LPWSTR buf, UINT size)
{
    UINT n = GetSystemDirectoryW(buf, size);
    if (!n || n >= size) {
        buf[0] = 0;
        return 0;
    }
    return n;
}

UINT LocGetDataDir(LPWSTR buf, UINT size, DriverContext* ctx)
{
    if (!buf || !size) return 0;
    if (!EnvIsNt5OrLater()) return SystemDataDir(buf, size);
    return VplxDataDir(buf, size, ctx ? ctx->printer : NULL, ctx ? EnvIsPrinterConnection(ctx) : FALSE);
}

UINT LocGetDataDirFromInfo(LPWSTR buf, UINT size, DriverContext* ctx, PRINTER_INFO_2W* info)
{
    if (!buf || !size) return 0;
    if (!EnvIsNt5OrLater()) return SystemDataDir(buf, size);
    if (!info && ctx && ctx->work) info = ctx->work->identity.printerInfo;
    BOOL connection = info ? EnvInfoIsPrinterConnection(info) : (ctx ? EnvIsPrinterConnection(ctx) : FALSE);
    return VplxDataDir(buf, size, ctx ? ctx->printer : NULL, connection);
}

UINT LocGetVplxDataDirByHandle(LPWSTR buf, UINT size, HANDLE printer)
{
    return VplxDataDir(buf, size, printer, EnvIsPrinterConnectionByHandle(printer));
}

// The user's profile directory, from the user's environment.
static UINT ProfileDir(LPWSTR buf, UINT size)
{
    DWORD n = ExpandEnvironmentStringsW(TEXT("%USERPROFILE%"), buf, size);
    // Unexpanded (no such variable), failed or cut: no profile directory.
    if (!n || n > size || buf[0] == '%') {
        buf[0] = 0;
        return 0;
    }
    return (UINT)lstrlenW(buf);
}

// The per-user directory under the user's profile (or, before NT 5, under the system
// directory, named after the profile folder).
static UINT ProfileUserDir(LPWSTR buf, UINT size)
{
    WCHAR profile[MAX_PATH];
    if (!ProfileDir(profile, MAX_PATH)) return 0;
    WCHAR dir[MAX_PATH * 2];
    if (EnvIsNt5OrLater()) {
        wsprintfW(dir, TEXT("%s\\%s"), profile, DATA_DIR_NAME);
    } else {
        WCHAR sys[MAX_PATH];
        if (!SystemDataDir(sys, MAX_PATH)) return 0;
        wsprintfW(dir, TEXT("%s\\zando\\%s\\%s"), sys, DATA_DIR_NAME, PathGetBaseName(profile));
    }
    // A directory that does not fit is refused, never cut.
    return PutWhole(buf, size, dir);
}

UINT LocGetUserDirFromInfo(LPWSTR buf, UINT size, DriverContext* ctx, PRINTER_INFO_2W* info)
{
    if (!buf || !size) return 0;
    // The model's settings-file name may name its folder itself.
    LPCWSTR name = ctx ? MiGetText(ctx, MI_SETTINGS_INI) : NULL;
    if (name && name[0] && name[1] == ':') {
        LPCWSTR base = PathGetBaseName(name);
        UINT n = (UINT)(base - name);
        if (n > 0 && name[n - 1] == '\\') n--;
        if (n == 0 || n + 1 > size) {
            buf[0] = 0;
            return 0;
        }
        CopyMemory(buf, name, (size_t)n * sizeof(WCHAR));
        buf[n] = 0;
        return n;
    }
    return ProfileUserDir(buf, size);
}

UINT LocGetUserDirByHandle(LPWSTR buf, UINT size, HANDLE printer)
{
    if (!buf || !size) return 0;
    return ProfileUserDir(buf, size);
}

BOOL InstHasClientName(HANDLE printer)
{
    WCHAR name[261];
    DWORD type = 0, needed = 0;
    ZeroMemory(name, sizeof name);
    if (GetPrinterDataW(printer, (LPWSTR)TEXT("ClientName"), &type, (LPBYTE)name, 520, &needed) != ERROR_SUCCESS)
        return FALSE;
    name[260] = 0;
    return name[0] != 0;
}

BOOL InstIsServerConnectionType17(HANDLE printer, LPCWSTR printerName)
{
    // The connection type comes from the maker's print-server module; no such module serves
    // the queues of this system, so no queue is of that type.
    return FALSE;
}

BOOL RegGetPrinterNameValueAlt(HANDLE printer, LPWSTR buf)
{
    if (!buf) return FALSE;
    DWORD type = 0, needed = 0;
    ZeroMemory(buf, 261 * sizeof(WCHAR));
    // One character is kept back, so that a value stored without terminator still ends.
    if (GetPrinterDataW(printer, (LPWSTR)TEXT("VPLXPrinterName"), &type, (LPBYTE)buf, 260 * sizeof(WCHAR), &needed) !=
        ERROR_SUCCESS) {
        buf[0] = 0;
        return FALSE;
    }
    buf[260] = 0;
    return TRUE;
}

void BidiCreateDeviceIni(DriverContext* ctx)
{
    WCHAR path[MAX_PATH];
    path[0] = 0;
    PathJoinDataDir(path, MAX_PATH, TEXT("VX00C171.ini"), ctx);
    if (!path[0]) return;
    PSECURITY_DESCRIPTOR sd = SecBuildEveryoneDacl();
    if (!sd) return;
    if (!PathFileExists(path)) {
        SECURITY_ATTRIBUTES sa;
        sa.nLength = sizeof sa;
        sa.lpSecurityDescriptor = sd;
        sa.bInheritHandle = FALSE;
        HANDLE h = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD put = 0;
            WriteFile(h, "\r\n", 2, &put, NULL);
            CloseHandle(h);
        }
    }
    // Set once more in every case: the rights count, not how the file came to be.
    SetFileSecurityW(path, DACL_SECURITY_INFORMATION, sd);
    SecFreeDacl(sd);
}
