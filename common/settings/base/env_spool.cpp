// Spooler queries with the size probe, the printer facts a context remembers once it has
// seen them, and the printer-data questions about a renamed queue and administrator changes.
#include "env.h"
#include "ctx_seams.h"
#include "util.h"
#include "loc_dirs.h"
#include "env_queue.h"
#include "reg_values.h"
#include "loc_names.h"

// The size probe: ask with no buffer, then once with a block of the size the spooler named.
LPVOID EnvGetDriverInfo(HANDLE printer, DWORD level)
{
    DWORD needed = 0;
    if (GetPrinterDriverW(printer, NULL, level, NULL, 0, &needed)) return NULL;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return NULL;
    LPBYTE block = (LPBYTE)UtilAllocZero(needed);
    if (!block) return NULL;
    if (GetPrinterDriverW(printer, NULL, level, block, needed, &needed)) return block;
    UtilFreeGlobal(block);
    return NULL;
}

LPVOID EnvGetPrinterInfo(HANDLE printer, DWORD level)
{
    DWORD needed = 0;
    if (GetPrinterW(printer, level, NULL, 0, &needed)) return NULL;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return NULL;
    LPBYTE block = (LPBYTE)UtilAllocZero(needed);
    if (!block) return NULL;
    if (GetPrinterW(printer, level, block, needed, &needed)) return block;
    UtilFreeGlobal(block);
    return NULL;
}

PRINTER_INFO_2W* CtxFetchPrinterInfo2(HANDLE printer)
{
    return printer ? (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2) : NULL;
}

// Copies a name into a fixed field only when it fits whole: a cut name could equal the
// name of another printer.
static BOOL CopyWholeName(LPWSTR field, int capacity, LPCWSTR name)
{
    if (!name || lstrlenW(name) >= capacity) return FALSE;
    lstrcpynW(field, name, capacity);
    return TRUE;
}

#define FIELD_CHARS(f) ((int)(sizeof(f) / sizeof((f)[0])))

void EnvCachePrinterInfo(PRINTER_INFO_2W* info, DriverContext* ctx)
{
    if (!info || !ctx || !ctx->work) return;
    WorkArea* w = ctx->work;
    if (w->identity.serverKind == 0) w->identity.serverKind = info->pServerName ? 1 : 2;
    if (!w->identity.printerName[0] &&
        CopyWholeName(w->identity.printerName, FIELD_CHARS(w->identity.printerName), info->pPrinterName))
        LocQualifyPrinterName(ctx->printer, w->identity.printerName, FIELD_CHARS(w->identity.printerName));
    if (!w->identity.driverName[0])
        CopyWholeName(w->identity.driverName, FIELD_CHARS(w->identity.driverName), info->pDriverName);
    if (!w->identity.attributesKnown) {
        w->identity.attributesKnown = 1;
        w->identity.printerAttributes = info->Attributes;
    }
    if (!w->identity.plainPrinterName[0])
        CopyWholeName(w->identity.plainPrinterName, FIELD_CHARS(w->identity.plainPrinterName), info->pPrinterName);
}

int EnvTestPrinterAttribute(DriverContext* ctx, DWORD bits)
{
    if (!ctx || !ctx->work) return 0;
    WorkArea* w = ctx->work;
    if (w->identity.attributesKnown) return (w->identity.printerAttributes & bits) ? 1 : 0;
    PRINTER_INFO_2W* info = (PRINTER_INFO_2W*)EnvGetPrinterInfo(ctx->printer, 2);
    if (!info) return 0;
    int yes = (info->Attributes & bits) ? 1 : 0;
    w->identity.attributesKnown = 1;
    w->identity.printerAttributes = info->Attributes;
    EnvCachePrinterInfo(info, ctx);
    UtilFreeGlobal(info);
    return yes;
}

int EnvIsBidiEnabled(DriverContext* ctx) { return EnvTestPrinterAttribute(ctx, PRINTER_ATTRIBUTE_ENABLE_BIDI); }

int EnvQueryConnection(DriverContext* ctx)
{
    if (!ctx) return 0;
    PRINTER_INFO_2W* info = (PRINTER_INFO_2W*)EnvGetPrinterInfo(ctx->printer, 2);
    if (!info) return 0;
    EnvCachePrinterInfo(info, ctx);
    int yes = info->pServerName ? 1 : 0;
    UtilFreeGlobal(info);
    return yes;
}

int EnvIsPrinterConnection(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return 0;
    WorkArea* w = ctx->work;
    if (w->identity.serverKind == 1 || w->identity.serverKind == 2) return w->identity.serverKind == 1;
    // A failed query counts as a local queue, and is remembered as one.
    w->identity.serverKind = EnvQueryConnection(ctx) ? 1 : 2;
    return w->identity.serverKind == 1;
}

int EnvIsPrinterConnectionByHandle(HANDLE printer)
{
    PRINTER_INFO_2W* info = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    if (!info) return 0;
    int yes = info->pServerName ? 1 : 0;
    UtilFreeGlobal(info);
    return yes;
}

int EnvPrinterIsLocal(HANDLE printer) { return !EnvIsPrinterConnectionByHandle(printer); }

int EnvInfoIsPrinterConnection(const PRINTER_INFO_2W* info) { return info && info->pServerName ? 1 : 0; }

int EnvInfoIsLocal(const PRINTER_INFO_2W* info) { return !EnvInfoIsPrinterConnection(info); }

int EnvIsPrinterRenamed(HANDLE printer, PRINTER_INFO_2W* info)
{
    if (!info || info->pServerName || !info->pPrinterName) return 0;
    if (InstHasClientName(printer)) return 0;
    if (CtxDevcomm()->isServerConnectionType17(printer, info->pPrinterName)) return 0;
    WCHAR installed[261];
    ZeroMemory(installed, sizeof installed);
    if (!RegGetPrinterNameValueAlt(printer, installed)) return 1;
    installed[260] = 0;
    return lstrcmpiW(installed, info->pPrinterName) != 0 ? 1 : 0;
}

int EnvGetAdminChange(HANDLE printer, DWORD* value)
{
    DWORD v = 0, type = 0, needed = 0;
    DWORD rc = GetPrinterDataW(printer, (LPWSTR)TEXT("AdminChange"), &type, (LPBYTE)&v, sizeof v, &needed);
    if (value) *value = rc == ERROR_SUCCESS ? v : 0;
    return rc == ERROR_SUCCESS && v != 0 ? 1 : 0;
}
