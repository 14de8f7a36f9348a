// The printer's identity as every process that touches it must see it: the printer name (the
// section of every per-printer INI access), qualified on Vista and later by the queue's
// directory-service names so that a connection opened by host name, full name or address gets
// one section; the client's name of a client-side-rendering queue; the driver name; the
// language code; and the two small environment tests the entry points need.
#include "settings/base/loc_names.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/base/language.h"
#include "settings/base/static_tables.h"
#include "settings/tables/item_ids.h"
#include "storage_state.h"
#include "template_context.h"
#include <winspool.h>

// Finds the printer and driver names, the client-side-rendering name and the help-file language
// code, and answers two stand-alone tests. The context getters keep their results in the work
// record: an empty cached name makes them run EnvCachePrinterInfo on printer information that was
// given, already held or fetched for that one call. The handle forms write to the caller's buffer
// instead. Qualified and client-side names both take their printer part from ReadDsName and leave
// the buffer alone when that fails, so the plain name has to be in place first.
enum {
    DS_NAME_BYTES = 260,  // a directory-service name: 129 characters and the terminator
    DS_NAME_CHARS = DS_NAME_BYTES / 2,
    CSR_PREFIX_CHARS = 6,  // "\\CSR|"
};

static BOOL Append(LPWSTR buf, UINT capacity, LPCWSTR tail)
{
    // buf must already be a terminated string. The 1 is the terminator, copied along with tail: 10
    // characters plus 5 need a capacity of 16, and with 15 buf stays as it was.
    UINT n = (UINT)lstrlenW(buf), m = (UINT)lstrlenW(tail);
    if (n + m + 1 > capacity) return FALSE;
    memcpy(buf + n, tail, (m + 1) * sizeof(WCHAR));
    return TRUE;
}

// A "DsSpooler" name of the queue; FALSE when missing, empty or longer than 129 characters
// (a name that fills the 260 bytes without a terminator is too long, not cut).
static BOOL ReadDsName(HANDLE printer, LPCWSTR value, WCHAR out[DS_NAME_CHARS])
{
    DWORD type = 0, needed = 0;
    // Zeroing first means a short value stored without its terminator still ends in a zero.
    ZeroMemory(out, DS_NAME_BYTES);
    if (GetPrinterDataExW(printer, TEXT("DsSpooler"), value, &type, (BYTE*)out, DS_NAME_BYTES, &needed) != ERROR_SUCCESS)
        return FALSE;
    // A zero at index 0 is an empty name and fails. A zero at index 129 is the longest name
    // accepted; without one in the 130 characters the loop runs out and the name is refused.
    for (UINT i = 0; i < DS_NAME_CHARS; i++)
        if (!out[i]) return i > 0;
    out[0] = 0;
    return FALSE;
}

// ---- printer name -----------------------------------------------------------------------------------

void LocQualifyPrinterName(HANDLE printer, LPWSTR name, UINT capacity)
{
    // A name without two leading backslashes, such as a local queue's, is left alone. An empty
    // name stops at the first test, so name[1] is not read.
    if (!name || name[0] != '\\' || name[1] != '\\' || !EnvIsVistaOrLater()) return;
    WCHAR server[DS_NAME_CHARS], printerName[DS_NAME_CHARS];
    // Both parts are read before name is touched, so a missing one leaves the original name whole.
    if (!ReadDsName(printer, TEXT("shortServerName"), server) || !ReadDsName(printer, TEXT("printerName"), printerName))
        return;
    UINT a = (UINT)lstrlenW(server), b = (UINT)lstrlenW(printerName);
    // The 3 stands for the two leading backslashes and the one between the parts. "SRV1" and
    // "Laser" give 4 + 5 + 3 = 12 characters and need a capacity of 13. After this test the three
    // appends below cannot fail.
    if (a + b + 3 >= capacity) return;
    name[0] = name[1] = '\\';
    name[2] = 0;
    Append(name, capacity, server);
    Append(name, capacity, TEXT("\\"));
    Append(name, capacity, printerName);
}

// Returns buf in every case. Without a printer name, or with one that does not fit, buf keeps what
// it held before, so the caller should set it beforehand.
LPWSTR LocGetQualifiedPrinterName(HANDLE printer, LPWSTR buf, UINT capacity, PRINTER_INFO_2W* info)
{
    if (!buf || !capacity || !info || !info->pPrinterName) return buf;
    if ((UINT)lstrlenW(info->pPrinterName) >= capacity) return buf;
    lstrcpynW(buf, info->pPrinterName, (int)capacity);
    LocQualifyPrinterName(printer, buf, capacity);
    return buf;
}

LPWSTR LocGetQualifiedPrinterNameByHandle(HANDLE printer, LPWSTR buf, UINT capacity)
{
    PRINTER_INFO_2W* info = CtxFetchPrinterInfo2(printer);
    LocGetQualifiedPrinterName(printer, buf, capacity, info);
    UtilFreeGlobal(info);
    return buf;
}

LPWSTR LocGetPrinterNameFromInfo(DriverContext* ctx, PRINTER_INFO_2W* printerInfo)
{
    if (!ctx || !ctx->work) return NULL;
    WorkArea* w = ctx->work;
    // printerInfo counts only while the cached name is empty; once a name is stored, later calls
    // return it whatever information they pass.
    if (!w->identity.printerName[0]) {
        PRINTER_INFO_2W* fetched = printerInfo ? NULL : CtxFetchPrinterInfo2(ctx->printer);
        PRINTER_INFO_2W* pi = printerInfo ? printerInfo : fetched;
        EnvCachePrinterInfo(pi, ctx);
        // Only the copy fetched here is released; information passed in stays the caller's.
        UtilFreeGlobal(fetched);
    }
    return w->identity.printerName;
}

LPWSTR LocGetPrinterName(DriverContext* ctx) { return LocGetPrinterNameFromInfo(ctx, NULL); }

LPWSTR LocGetPlainPrinterName(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    WorkArea* w = ctx->work;
    if (!w->identity.plainPrinterName[0]) {
        // The context's own printer information is preferred, and the spooler is asked only when
        // there is none.
        PRINTER_INFO_2W* fetched = w->identity.printerInfo ? NULL : CtxFetchPrinterInfo2(ctx->printer);
        EnvCachePrinterInfo(w->identity.printerInfo ? w->identity.printerInfo : fetched, ctx);
        UtilFreeGlobal(fetched);
    }
    return w->identity.plainPrinterName;
}

// ---- client-side-rendering names --------------------------------------------------------------------

static BOOL IsCsrPrefix(LPCWSTR name)
{
    // Must stay as long as CSR_PREFIX_CHARS, which skips the same text. A name shorter than the
    // prefix fails at its terminator, so nothing beyond it is read.
    static const char prefix[] = "\\\\csr|";
    for (int i = 0; prefix[i]; i++) {
        WCHAR c = name[i];
        if (c >= 'A' && c <= 'Z') c = (WCHAR)(c - 'A' + 'a');
        if (c != (WCHAR)prefix[i]) return FALSE;
    }
    return TRUE;
}

// A result of buf means only that the queue has a printer name; NULL means it has none. buf is
// written solely when a mapped name was built, so the result does not tell whether it changed.
LPWSTR LocResolveCsrName(HANDLE printer, LPWSTR buf, UINT capacity, PRINTER_INFO_2W* info)
{
    if (!buf || !capacity) return NULL;
    PRINTER_INFO_2W* fetched = info ? NULL : CtxFetchPrinterInfo2(printer);
    PRINTER_INFO_2W* pi = info ? info : fetched;
    LPWSTR result = pi && pi->pPrinterName ? buf : NULL;
    if (result && EnvIsVistaOrLater() && pi->pServerName && IsCsrPrefix(pi->pPrinterName)) {
        // "\\CSR|server\..." names the server; the printer's name on it is its directory-service name.
        LPCWSTR server = pi->pPrinterName + CSR_PREFIX_CHARS;
        // For "\\CSR|SRV1\..." the count stops at 4. The name is mapped only if the server part is
        // not empty and a backslash ends it.
        UINT serverChars = 0;
        while (server[serverChars] && server[serverChars] != '\\') serverChars++;
        WCHAR printerName[DS_NAME_CHARS];
        if (server[serverChars] == '\\' && serverChars && ReadDsName(printer, TEXT("printerName"), printerName)) {
            UINT n = (UINT)lstrlenW(printerName);
            // Tested before the first write, so a result that does not fit leaves buf unchanged.
            // With "SRV1" and "Laser" the result is "\\SRV1\Laser", 12 characters and the
            // terminator.
            if (serverChars + n + 3 < capacity) {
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
    // Writes over the plain name only when a mapping succeeds, so the result can be ignored.
    // Passing pi avoids a second fetch.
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
        // NULL when the context has no work record, hence the test before the copy.
        LPCWSTR name = LocGetPrinterName(ctx);
        if (name && (UINT)lstrlenW(name) < capacity) lstrcpynW(buf, name, capacity);
    }
    return buf;
}

// ---- driver name and language ----------------------------------------------------------------------------

LPWSTR LocGetDriverName(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    WorkArea* w = ctx->work;
    if (!w->identity.driverName[0]) {
        PRINTER_INFO_2W* fetched = w->identity.printerInfo ? NULL : CtxFetchPrinterInfo2(ctx->printer);
        PRINTER_INFO_2W* pi = w->identity.printerInfo ? w->identity.printerInfo : fetched;
        EnvCachePrinterInfo(pi, ctx);
        UtilFreeGlobal(fetched);
    }
    // The model's default goes into the same cache, so once stored it is returned from then on and
    // the queue is not asked again.
    if (!w->identity.driverName[0]) {
        LPCWSTR def = MiGetText(ctx, MI_DEFAULT_DRIVER_NAME);
        if (def) lstrcpynW(w->identity.driverName, def, ENV_NAME_CHARS);
    }
    return w->identity.driverName;
}

LPWSTR LocGetDriverNameByHandle(HANDLE printer, LPWSTR buf, UINT capacity)
{
    if (!buf || !capacity) return buf;
    buf[0] = 0;
    PRINTER_INFO_2W* info = CtxFetchPrinterInfo2(printer);
    // An empty driver name counts as missing. name may point into info, so info is released only
    // after the copy.
    LPCWSTR name = info && info->pDriverName && info->pDriverName[0]
                       ? info->pDriverName
                       : MiGetText(TblGetTemplateContext(), MI_DEFAULT_DRIVER_NAME);
    if (name && (UINT)lstrlenW(name) < capacity) lstrcpynW(buf, name, (int)capacity);
    UtilFreeGlobal(info);
    return buf;
}

// The driver's help file as its information names it (a path or a bare name): from the
// context's copy of the driver information, else the spooler's.
static BOOL DriverHelpFile(DriverContext* ctx, LPWSTR buf, UINT capacity)
{
    buf[0] = 0;
    DRIVER_INFO_3W* di = ctx->work->identity.driverInfo;
    DRIVER_INFO_3W* fetched = NULL;
    // The spooler is also asked when the context's copy exists but names no help file.
    if ((!di || !di->pHelpFile) && ctx->printer) di = fetched = (DRIVER_INFO_3W*)EnvGetDriverInfo(ctx->printer, 3);
    if (di && di->pHelpFile && (UINT)lstrlenW(di->pHelpFile) < capacity) lstrcpynW(buf, di->pHelpFile, (int)capacity);
    UtilFreeGlobal(fetched);
    return buf[0] != 0;
}

// The mode picks one source, the driver information or the printer data, and neither stands in for
// the other. Any failure ends in "us", so the result is never NULL or empty.
LPCWSTR LocGetHelpFileLanguageCode(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return TEXT("us");
    WCHAR help[MAX_PATH];
    LPCWSTR code = NULL;
    if (ctx->work->mode == CTX_MODE_DRIVER_LANGUAGE) {
        if (DriverHelpFile(ctx, help, MAX_PATH)) code = TblHelpFileLanguageCode(help);
    } else if (ctx->printer && PrnDataGetHelpFileNameByHandle(help, sizeof help, ctx->printer)) {
        code = TblHelpFileLanguageCode(help);
    }
    return code && code[0] ? code : TEXT("us");
}

void LocInitLanguageCode(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return;
    // The copy is cut to STORAGE_LANGUAGE_CHARS, terminator included.
    lstrcpynW(ctx->work->storage->languageCode, LocGetHelpFileLanguageCode(ctx), STORAGE_LANGUAGE_CHARS);
}

// ---- environment tests ---------------------------------------------------------------------------------------

BOOL LocIsHostExplorer(void)
{
    WCHAR host[MAX_PATH], explorer[MAX_PATH];
    DWORD n = GetModuleFileNameW(NULL, host, MAX_PATH);
    // A length of MAX_PATH means the path was cut, so it cannot be compared.
    if (!n || n >= MAX_PATH) return FALSE;
    PathJoinWindowsDir(explorer, MAX_PATH, TEXT("explorer.exe"));
    // Whole paths are compared without regard to case, so an explorer.exe in another folder does
    // not match.
    return explorer[0] && lstrcmpiW(host, explorer) == 0;
}

BOOL ItemIsTraySelection(UINT16 id)
{
    // Single items, then ranges (first, last, step).
    static const UINT16 single[] = {
        ITEM_dmDefaultSource,        ITEM_vdmMPInputTray,       ITEM_vdmCoverInputTray,        ITEM_vdmBackCoverInputTray,
        ITEM_vdmPaperFreeSizeTray,   ITEM_vdmPrintFreeSizeTray, ITEM_vdmReverseCoverInputTray, ITEM_wdmFreeSizeTray,
        ITEM_wdmSrcFreeSizeTray,     ITEM_wdmChapterTray,       ITEM_vdmCoverDefTray,          ITEM_vdmMPDefTray,
        ITEM_vdmReverseCoverDefTray,
    };
    // These rows rely on the numeric spacing of the item ids, so renumbering the ids changes what
    // matches. With step 4, a first id of 100 would admit 100, 104 and 108 but not 101.
    static const UINT16 ranges[][3] = {
        {ITEM_wdmChapterUseTray1, ITEM_wdmChapterUseTray3, 1},
        {ITEM_wdmChapterUseTray4, ITEM_wdmChapterUseTray8, 1},
        {ITEM_wdmFreeSize1Tray, ITEM_wdmFreeSize10Tray, 4},
        {ITEM_vdmChapterDefTray1, ITEM_vdmChapterDefTray3, 1},
    };
    for (UINT16 s : single)
        if (id == s) return TRUE;
    for (const UINT16* r : ranges)
        if (id >= r[0] && id <= r[1] && (id - r[0]) % r[2] == 0) return TRUE;
    return FALSE;
}
