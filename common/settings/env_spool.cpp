// Spooler queries with the size probe, the printer facts a context remembers once it has
// seen them, and the printer-data questions about a renamed queue and administrator changes.
#include "env.h"
#include "util.h"
#include "storage_dirs.h"
#include "storage_reg.h"
#include "loc_names.h"
#include "devcomm_services.h"

// The size probe. The first question comes with a block of the size the last answer of the same
// kind needed (at least kFirstGuess bytes), so that a record of the same size is had in one call;
// when the block is too small, once more with a block of the size the spooler named.
static const DWORD kFirstGuess = 4096;
static LONG volatile g_driverInfoBytes, g_printerInfoBytes;

typedef BOOL (*SpoolerQuery)(HANDLE printer, DWORD level, LPBYTE block, DWORD bytes, LPDWORD needed);

static BOOL QueryDriver(HANDLE printer, DWORD level, LPBYTE block, DWORD bytes, LPDWORD needed)
{
    return GetPrinterDriverW(printer, NULL, level, block, bytes, needed);
}

static BOOL QueryPrinter(HANDLE printer, DWORD level, LPBYTE block, DWORD bytes, LPDWORD needed)
{
    return GetPrinterW(printer, level, block, bytes, needed);
}

static LPVOID QueryWithGuess(SpoolerQuery query, HANDLE printer, DWORD level, LONG volatile* lastBytes)
{
    DWORD guess = (DWORD)InterlockedCompareExchange(lastBytes, 0, 0);
    if (guess < kFirstGuess) guess = kFirstGuess;
    LPBYTE block = (LPBYTE)UtilAllocZero(guess);
    if (!block) return NULL;
    DWORD needed = 0;
    if (query(printer, level, block, guess, &needed)) {
        if (needed >= kFirstGuess) InterlockedExchange(lastBytes, (LONG)needed);
        return block;
    }
    UtilFreeGlobal(block);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return NULL;
    block = (LPBYTE)UtilAllocZero(needed);
    if (!block) return NULL;
    if (query(printer, level, block, needed, &needed)) {
        InterlockedExchange(lastBytes, (LONG)needed);
        return block;
    }
    UtilFreeGlobal(block);
    return NULL;
}

LPVOID EnvGetDriverInfo(HANDLE printer, DWORD level)
{
    return QueryWithGuess(QueryDriver, printer, level, &g_driverInfoBytes);
}

LPVOID EnvGetPrinterInfo(HANDLE printer, DWORD level)
{
    return QueryWithGuess(QueryPrinter, printer, level, &g_printerInfoBytes);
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
    if (!w->identity.printerName[0] && CopyWholeName(w->identity.printerName, FIELD_CHARS(w->identity.printerName), info->pPrinterName))
        LocQualifyPrinterName(ctx->printer, w->identity.printerName, FIELD_CHARS(w->identity.printerName));
    if (!w->identity.driverName[0]) CopyWholeName(w->identity.driverName, FIELD_CHARS(w->identity.driverName), info->pDriverName);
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

int EnvIsBidiEnabled(DriverContext* ctx)
{
    return EnvTestPrinterAttribute(ctx, PRINTER_ATTRIBUTE_ENABLE_BIDI);
}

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

int EnvPrinterIsLocal(HANDLE printer)
{
    return !EnvIsPrinterConnectionByHandle(printer);
}

int EnvInfoIsPrinterConnection(const PRINTER_INFO_2W* info)
{
    return info && info->pServerName ? 1 : 0;
}

int EnvInfoIsLocal(const PRINTER_INFO_2W* info)
{
    return !EnvInfoIsPrinterConnection(info);
}

int EnvIsPrinterRenamed(HANDLE printer, PRINTER_INFO_2W* info)
{
    if (!info || info->pServerName || !info->pPrinterName) return 0;
    if (InstHasClientName(printer)) return 0;
    if (InstIsServedWithoutDevmode(printer, info->pPrinterName)) return 0;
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
