// The names and paths the outside providers are given: the printer name as the client of a
// client-side-rendering queue sees it, and files of the driver directory (of a context or of
// a printer handle).
#include "storage_services.h"
#include "context_internal.h"
#include "env.h"
#include <winspool.h>

static BOOL Append(LPWSTR buf, UINT capacity, LPCWSTR tail)
{
    UINT n = (UINT)lstrlenW(buf), m = (UINT)lstrlenW(tail);
    if (n + m + 1 > capacity) return FALSE;
    memcpy(buf + n, tail, (m + 1) * sizeof(WCHAR));
    return TRUE;
}

// ---- client-side-rendering names ---------------------------------------------------------------

static BOOL IsCsrPrefix(LPCWSTR name)
{
    static const char prefix[] = "\\\\csr|";
    for (int i = 0; prefix[i]; i++) {
        WCHAR c = name[i];
        if (c >= 'A' && c <= 'Z') c = (WCHAR)(c - 'A' + 'a');
        if (c != (WCHAR)prefix[i]) return FALSE;
    }
    return TRUE;
}

LPWSTR LocResolveCsrName(HANDLE printer, LPWSTR buf, UINT capacity, PRINTER_INFO_2W* info)
{
    if (!buf || !capacity) return NULL;
    PRINTER_INFO_2W* fetched = info ? NULL : CtxFetchPrinterInfo2(printer);
    PRINTER_INFO_2W* pi = info ? info : fetched;
    LPWSTR result = pi && pi->pPrinterName ? buf : NULL;
    if (result && EnvIsVistaOrLater() && pi->pServerName && IsCsrPrefix(pi->pPrinterName)) {
        // "\\CSR|server\..." names the server; the printer's name on it is its directory-service name.
        LPCWSTR server = pi->pPrinterName + 6;
        UINT serverChars = 0;
        while (server[serverChars] && server[serverChars] != '\\') serverChars++;
        WCHAR printerName[130];
        DWORD type = 0, needed = 0;
        memset(printerName, 0, sizeof printerName);
        if (server[serverChars] == '\\' && serverChars &&
            GetPrinterDataExW(printer, (LPWSTR)TEXT("DsSpooler"), (LPWSTR)TEXT("printerName"), &type, (BYTE*)printerName,
                              260, &needed) == ERROR_SUCCESS) {
            printerName[129] = 0;
            UINT n = (UINT)lstrlenW(printerName);
            if (n && serverChars + n + 3 < capacity) {
                buf[0] = buf[1] = '\\';
                memcpy(buf + 2, server, serverChars * sizeof(WCHAR));
                buf[2 + serverChars] = '\\';
                memcpy(buf + 3 + serverChars, printerName, (n + 1) * sizeof(WCHAR));
            }
        }
    }
    UtilFreeGlobal(fetched);
    return result;
}

LPWSTR LocResolveCsrPrinterName(HANDLE printer, LPWSTR buf, UINT capacity, PRINTER_INFO_2W* info)
{
    if (!buf || !capacity) return buf;
    buf[0] = 0;
    PRINTER_INFO_2W* fetched = info ? NULL : CtxFetchPrinterInfo2(printer);
    PRINTER_INFO_2W* pi = info ? info : fetched;
    // The queue's own name, unless it is a client-side-rendering queue with a mapped name.
    if (pi && pi->pPrinterName && (UINT)lstrlenW(pi->pPrinterName) < capacity) lstrcpynW(buf, pi->pPrinterName, capacity);
    if (pi) LocResolveCsrName(printer, buf, capacity, pi);
    UtilFreeGlobal(fetched);
    return buf;
}

LPWSTR LocGetCsrResolvedPrinterName(DriverContext* ctx, LPWSTR buf, UINT capacity)
{
    if (!buf || !capacity) return buf;
    buf[0] = 0;
    if (!ctx) return buf;
    PRINTER_INFO_2W* known = ctx->work ? ctx->work->identity.printerInfo : NULL;
    LocResolveCsrPrinterName(ctx->printer, buf, capacity, known);
    // Without printer information the context's own name is all there is.
    if (!buf[0]) {
        LPCWSTR name = LocGetPrinterName(ctx);
        if (name && (UINT)lstrlenW(name) < capacity) lstrcpynW(buf, name, capacity);
    }
    return buf;
}

// ---- files of the driver directory ----------------------------------------------------------------

// The driver directory with its trailing backslash: the folder of the given driver
// information's driver file, else that of the queue's level-3 driver information, else the
// spool driver folder of this (64-bit) environment.
BOOL LocGetDriverDirFromInfo(HANDLE printer, LPWSTR buf, UINT capacity, const DRIVER_INFO_3W* info)
{
    if (!buf || !capacity) return FALSE;
    buf[0] = 0;
    DRIVER_INFO_3W* fetched = NULL;
    const DRIVER_INFO_3W* di = info;
    if ((!di || !di->pDriverPath) && printer) di = fetched = (DRIVER_INFO_3W*)EnvGetDriverInfo(printer, 3);
    BOOL ok = FALSE;
    if (di && di->pDriverPath && (UINT)lstrlenW(di->pDriverPath) < capacity) {
        lstrcpynW(buf, di->pDriverPath, capacity);
        WCHAR* slash = NULL;
        for (WCHAR* p = buf; *p; p++)
            if (*p == '\\') slash = p;
        if (slash) {
            slash[1] = 0;
            ok = TRUE;
        } else buf[0] = 0;
    }
    UtilFreeGlobal(fetched);
    if (!ok) {
        UINT n = GetSystemDirectoryW(buf, capacity);
        ok = n && n < capacity && Append(buf, capacity, TEXT("\\spool\\drivers\\x64\\3\\"));
        if (!ok) buf[0] = 0;
    }
    return ok;
}

BOOL LocGetDriverDirByHandle(HANDLE printer, LPWSTR buf, UINT capacity)
{
    return LocGetDriverDirFromInfo(printer, buf, capacity, NULL);
}

BOOL LocGetDriverFilePath(DriverContext* ctx, LPCWSTR name, LPWSTR buf, UINT capacity)
{
    if (!buf || !capacity) return FALSE;
    buf[0] = 0;
    if (!ctx || !name || !LocGetDriverDir(ctx, buf, capacity)) return FALSE;
    if (Append(buf, capacity, name)) return TRUE;
    buf[0] = 0;
    return FALSE;
}

BOOL LocGetDriverFilePathByHandle(HANDLE printer, LPWSTR buf, UINT capacity, LPCWSTR name)
{
    if (!buf || !capacity) return FALSE;
    buf[0] = 0;
    if (!name || !LocGetDriverDirByHandle(printer, buf, capacity)) return FALSE;
    if (Append(buf, capacity, name)) return TRUE;
    buf[0] = 0;
    return FALSE;
}
