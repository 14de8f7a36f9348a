// The print-server configuration module's binding for one operation, the availability switch,
// the server type and the connection state of a queue, and the pull of one printer-data value
// from the server queue.
#include "devcomm/srv.h"
#include "settings/base/env.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"

static const char* const s_ExportNames[SRV_EXPORT_COUNT] = {SRV_EXPORT_NAMES};

// ---- printer data -------------------------------------------------------------------------------------

BOOL SrvReadPrinterDword(HANDLE printer, LPCWSTR name, UINT32* value)
{
    DWORD type = 0, needed = 0;
    UINT32 v = 0;
    if (!printer || GetPrinterDataW(printer, (LPWSTR)name, &type, (LPBYTE)&v, 4, &needed) != ERROR_SUCCESS || needed != 4)
        return FALSE;
    *value = v;
    return TRUE;
}

BOOL SrvWritePrinterDword(HANDLE printer, LPCWSTR name, UINT32 value)
{
    return printer && SetPrinterDataW(printer, (LPWSTR)name, REG_BINARY, (LPBYTE)&value, 4) == ERROR_SUCCESS;
}

// ---- availability -----------------------------------------------------------------------------------

BOOL SrvModulePath(LPWSTR buf, UINT capacity)
{
    const SrvModuleRow* row = SrvCurrentModule();
    UINT n = row ? GetSystemDirectoryW(buf, capacity) : 0;
    UINT name = row ? (UINT)lstrlenW(row->module) : 0;
    if (!n || n + 1 + name + 1 > capacity) {
        if (capacity) buf[0] = 0;
        return FALSE;
    }
    buf[n] = '\\';
    memcpy(buf + n + 1, row->module, (name + 1) * sizeof(WCHAR));
    return TRUE;
}

static BOOL SwitchIsOn(void)
{
    const SrvModuleRow* row = SrvCurrentModule();
    HKEY key;
    if (!row || RegOpenKeyExW(HKEY_LOCAL_MACHINE, SRV_SWITCH_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    DWORD type = 0, value = 0, size = 4;
    LSTATUS r = RegQueryValueExW(key, row->switchValue, NULL, &type, (LPBYTE)&value, &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS && size == 4 && value == 1;
}

BOOL SrvIsAvailable(HANDLE printer)
{
    WCHAR path[MAX_PATH];
    return SwitchIsOn() && SrvModulePath(path, MAX_PATH) && PathFileExists(path) && EnvIsTerminalServer(printer);
}

// ---- binding --------------------------------------------------------------------------------------------

BOOL SrvBindModuleExcept(ServerModuleState* s, UINT32 unneeded)
{
    memset(s, 0, sizeof *s);
    WCHAR path[MAX_PATH];
    if (!SrvModulePath(path, MAX_PATH)) return FALSE;
    s->module = LoadLibraryW(path);
    if (!s->module) return FALSE;
    void** slots = (void**)s;
    for (int i = 0; i < SRV_EXPORT_COUNT; i++) {
        if (unneeded & (1u << i)) continue;
        slots[i] = (void*)GetProcAddress(s->module, s_ExportNames[i]);
        if (!slots[i]) return FALSE;
    }
    return TRUE;
}
static_assert(offsetof(ServerModuleState, getServerType) == (SRV_EXPORT_COUNT - 1) * sizeof(void*),
              "the export slots come first, in the order of the names");
static_assert(SRV_EXPORT_COUNT <= 32, "one mask bit per export");

BOOL SrvBindModule(ServerModuleState* s) { return SrvBindModuleExcept(s, 0); }

void SrvRelease(ServerModuleState* s)
{
    if (s->connection && s->disconnect) s->disconnect((SRV_CONNECTION)s->connection, s->connectionInfo, s->type);
    s->connection = 0;
    if (s->module) FreeLibrary(s->module);
    memset(s, 0, sizeof *s);
}

BOOL SrvReadServerType(ServerModuleState* s, LPCWSTR printer, DWORD* raw)
{
    if (!printer) return FALSE;
    memset(s->serverPrinter, 0, sizeof s->serverPrinter);
    DWORD t = s->getServerType(printer, SRV_NAME_BYTES, SRV_EXTRA_BYTES, s->serverPrinter, s->extra);
    s->serverPrinter[SRV_NAME_CHARS - 1] = 0;
    UtilWideToAnsi(s->serverPrinterAnsi, s->serverPrinter, SRV_NAME_CHARS);
    if (raw) *raw = t;
    s->refused = FALSE;
    if (t == SRV_TYPE_REFUSED) {
        t = SRV_TYPE_SERVED;
        s->refused = TRUE;
    }
    if (t != SRV_TYPE_SERVED && t != SRV_TYPE_DEVMODE) return FALSE;
    s->type = (BYTE)t;
    return TRUE;
}

// ---- the operations ------------------------------------------------------------------------------------

INT32 SrvOpenExchange(ServerModuleState* s, DriverContext* ctx, UINT32 unneeded, BOOL extended)
{
    LPCWSTR printer = LocGetPrinterName(ctx);
    if (!SrvBindModuleExcept(s, unneeded) || !SrvReadServerType(s, printer, NULL)) return 0;
    if (s->saveInformationClear(printer, s->type) != 0 || s->refused) return 0;
    SRV_CONNECTION connection = NULL;
    DWORD word = 0;
    DWORD r = extended ? s->connectEx(s->type, &connection, s->connectionInfo, s->extra, &word)
                       : s->connect(s->type, &connection, s->connectionInfo);
    if (r != 0) return 0;
    s->connection = (UINT64)connection;
    s->clientVersion.dwOSVersionInfoSize = sizeof s->clientVersion;
    return s->clientOSType(connection, s->type, &s->clientVersion) == 0;
}

INT32 SrvServerConnectionState(DriverContext* ctx)
{
    if (!ctx || !ctx->printer || !SrvIsAvailable(ctx->printer)) return SRV_STATE_NONE;
    UINT32 v = 0;
    return SrvReadPrinterDword(ctx->printer, TEXT("MirvexConnection"), &v) && v == 1 ? SRV_STATE_SYNCHRONISED
                                                                                     : SRV_STATE_AVAILABLE;
}

INT32 SrvCheckServerType(DriverContext* ctx)
{
    if (!ctx) return 0;
    ServerModuleState* s = (ServerModuleState*)UtilAllocZero(sizeof(ServerModuleState));
    if (!s) return 0;
    INT32 r = 0;
    LPCWSTR printer = LocGetPrinterName(ctx);
    if (SrvBindModule(s) && SrvReadServerType(s, printer, NULL))
        r = s->saveInformationClear(printer, s->type) == 0 && !s->refused;
    SrvRelease(s);
    UtilFreeGlobal(s);
    return r;
}

INT32 SrvQueryServerConnectionType(HANDLE printer, LPCWSTR printerName, BYTE* record)
{
    if (!printer || !printerName || !record || !SrvIsAvailable(printer)) return 0;
    ServerModuleState* s = (ServerModuleState*)UtilAllocZero(sizeof(ServerModuleState));
    if (!s) return 0;
    INT32 r = 0;
    DWORD raw = 0;
    if (SrvBindModule(s)) {
        SrvReadServerType(s, printerName, &raw);
        record[0] = (BYTE)raw;
        r = 1;
    }
    SrvRelease(s);
    UtilFreeGlobal(s);
    return r;
}

BOOL InstIsServerConnectionType17(HANDLE printer, LPCWSTR printerName)
{
    BYTE record[4] = {0};
    return SrvQueryServerConnectionType(printer, printerName, record) && record[0] == SRV_TYPE_SERVED;
}

INT32 SrvPullPrinterData(HANDLE printer, LPCWSTR valueName, DWORD* type, BYTE* buffer, DWORD expected, DWORD* size,
                         DWORD regType, ServerModuleState* s)
{
    if (size) *size = 0;
    if (!printer || !valueName || !s || !s->getPrinterDataSize || !s->getPrinterData || expected == 0) return 0;
    CHAR name[SRV_NAME_CHARS];
    UtilWideToAnsi(name, valueName, SRV_NAME_CHARS);
    DWORD have = 0;
    if (s->getPrinterDataSize((SRV_CONNECTION)s->connection, s->type, s->serverPrinterAnsi, "PrinterDriverData", name,
                              &have) != 0 ||
        have != expected)
        return 0;
    BYTE* data = (BYTE*)UtilAllocZero(expected);
    if (!data) return 0;
    INT32 r = 0;
    if (s->getPrinterData((SRV_CONNECTION)s->connection, s->type, s->serverPrinterAnsi, "PrinterDriverData", name, expected,
                          data) == 0) {
        if (buffer) memcpy(buffer, data, expected);
        if (type) *type = regType;
        if (size) *size = expected;
        // The value is the server's whether or not the local queue takes the copy.
        SetPrinterDataW(printer, (LPWSTR)valueName, regType, data, expected);
        r = 1;
    }
    UtilFreeGlobal(data);
    return r;
}
