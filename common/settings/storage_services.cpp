// The settings-storage services a driver context needs while it is built and destroyed: the
// printer's names (server-qualified on Vista and later), the driver name, the display
// language, the driver directory and the INI paths of the work record (the user settings file
// among them), the items kept as printer data, the font list buffers, the preset snapshot
// slots and the install-time mark.
//
// Still to come with the settings-storage subsystem: the INI and setting-file item loads of sections 1 and 3, the combined
// lock items, custom media and font tables in printer data, the print-server module's values,
// the named mutex around the loads, and the preset snapshots themselves.
#include "storage_services.h"
#include "context_internal.h"
#include "items.h"
#include "static_tables.h"
#include "settings/tables/name_tables.h"
#include "env.h"
#include "storage_dirs.h"
#if VPLX_BUILD_GR
#include "devcomm_services.h"
#include "dm_fields.h"
#endif
#include <winspool.h>

// ---- names --------------------------------------------------------------------------------------------

static BOOL Append(LPWSTR buf, UINT capacity, LPCWSTR tail)
{
    UINT n = (UINT)lstrlenW(buf), m = (UINT)lstrlenW(tail);
    if (n + m + 1 > capacity) return FALSE;
    memcpy(buf + n, tail, (m + 1) * sizeof(WCHAR));
    return TRUE;
}

void LocQualifyPrinterName(HANDLE printer, LPWSTR name, UINT capacity)
{
    if (!name || name[0] != '\\' || name[1] != '\\' || !EnvIsVistaOrLater()) return;
    WCHAR server[130], printerName[130];
    DWORD type = 0, needed = 0;
    memset(server, 0, sizeof server);
    memset(printerName, 0, sizeof printerName);
    if (GetPrinterDataExW(printer, TEXT("DsSpooler"), TEXT("shortServerName"), &type, (BYTE*)server, 260, &needed) != ERROR_SUCCESS)
        return;
    if (GetPrinterDataExW(printer, TEXT("DsSpooler"), TEXT("printerName"), &type, (BYTE*)printerName, 260, &needed) != ERROR_SUCCESS)
        return;
    server[129] = 0;
    printerName[129] = 0;
    UINT a = (UINT)lstrlenW(server), b = (UINT)lstrlenW(printerName);
    if (!a || !b || a + b + 3 >= capacity) return;
    name[0] = name[1] = '\\';
    name[2] = 0;
    Append(name, capacity, server);
    Append(name, capacity, TEXT("\\"));
    Append(name, capacity, printerName);
}

LPWSTR LocGetPrinterNameFromInfo(DriverContext* ctx, PRINTER_INFO_2W* printerInfo)
{
    if (!ctx || !ctx->work) return NULL;
    WorkArea* w = ctx->work;
    if (!w->identity.printerName[0]) {
        PRINTER_INFO_2W* fetched = printerInfo ? NULL : CtxFetchPrinterInfo2(ctx->printer);
        PRINTER_INFO_2W* pi = printerInfo ? printerInfo : fetched;
        EnvCachePrinterInfo(pi, ctx);
        UtilFreeGlobal(fetched);
    }
    return w->identity.printerName;
}

LPWSTR LocGetPrinterName(DriverContext* ctx) { return LocGetPrinterNameFromInfo(ctx, NULL); }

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
    if (!w->identity.driverName[0]) {
        LPCWSTR def = MiGetText(ctx, MI_DEFAULT_DRIVER_NAME);
        if (def) lstrcpynW(w->identity.driverName, def, ENV_NAME_CHARS);
    }
    return w->identity.driverName;
}

// The driver's help-file name: from the caller's driver information, else the spooler's.
static BOOL DriverHelpFile(DriverContext* ctx, LPWSTR buf, UINT capacity)
{
    buf[0] = 0;
    DRIVER_INFO_3W* di = ctx->work->identity.driverInfo;
    DRIVER_INFO_3W* fetched = NULL;
    if ((!di || !di->pHelpFile) && ctx->printer) di = fetched = (DRIVER_INFO_3W*)EnvGetDriverInfo(ctx->printer, 3);
    if (di && di->pHelpFile) lstrcpynW(buf, di->pHelpFile, capacity);
    UtilFreeGlobal(fetched);
    return buf[0] != 0;
}

int LocGetDriverHelpFileName(void* unused, LPWSTR buf, UINT unusedSize, DriverContext* ctx)
{
    WCHAR help[MAX_PATH];
    buf[0] = 0;
    if (!ctx || !ctx->work || !DriverHelpFile(ctx, help, MAX_PATH)) return 0;
    const WCHAR* slash = NULL;
    for (const WCHAR* p = help; *p; p++)
        if (*p == '\\') slash = p;
    if (!slash) return 0;
    lstrcpynW(buf, slash + 1, MAX_PATH);
    return 1;
}

void LocInitLanguageCode(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return;
    WorkArea* w = ctx->work;
    WCHAR help[MAX_PATH];
    LPCWSTR code = NULL;
    if (w->mode == 1) {
        if (DriverHelpFile(ctx, help, MAX_PATH)) code = TblHelpFileLanguageCode(help);
    } else {
        DWORD type = 0, needed = 0;
        memset(help, 0, sizeof help);
        if (ctx->printer &&
            GetPrinterDataW(ctx->printer, (LPWSTR)TEXT("HelpFileName"), &type, (BYTE*)help, sizeof help - sizeof(WCHAR),
                            &needed) == ERROR_SUCCESS && help[0])
            code = TblHelpFileLanguageCode(help);
    }
    lstrcpynW(w->storage.languageCode, code ? code : TEXT("us"), STORAGE_LANGUAGE_CHARS);
}

LPCWSTR UsetGetLanguageSection(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->work->storage.languageCode[0]) return TEXT("us");
    return ctx->work->storage.languageCode;
}

BOOL LocIsJapaneseUi(DriverContext* ctx)
{
    // The language library's name carries the code of the current display language before its
    // extension.
    if (!ctx || !ctx->values) return FALSE;
    LPCWSTR code = TblLanguageCodeOfId((UINT16)ItemGetStoredValueById(ctx, ITEM_vdmLanguageID, NULL));
    return code && (code[0] == 'j' || code[0] == 'J') && (code[1] == 'p' || code[1] == 'P') && !code[2];
}

// ---- directories and INI paths ----------------------------------------------------------------------------

UINT LocGetSystemDir(LPWSTR buf, UINT size, DriverContext* ignored) { return GetSystemDirectoryW(buf, size); }

// The driver directory with its trailing backslash: the folder of the driver file, else the
// spool driver folder of this (64-bit) environment.
BOOL LocGetDriverDir(DriverContext* ctx, LPWSTR buf, UINT capacity)
{
    return LocGetDriverDirFromInfo(ctx->printer, buf, capacity, ctx->work ? ctx->work->identity.driverInfo : NULL);
}

LPWSTR LocGetModelIniPath(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    LPWSTR out = ctx->work->storage.modelIniPath;
    LPCWSTR name = MiGetText(ctx, MI_MODEL_INI);
    out[0] = 0;
    if (!name) return out;
    if (name[0] && name[1] == ':') {
        if ((UINT)lstrlenW(name) < MAX_PATH) lstrcpynW(out, name, MAX_PATH);
        return out;
    }
    // A path that does not fit stays empty rather than cut short.
    if (!LocGetDriverDir(ctx, out, MAX_PATH) || !Append(out, MAX_PATH, name)) out[0] = 0;
    return out;
}

LPWSTR LocGetVplxIniPath(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    LPWSTR out = ctx->work->storage.vplxIniPath;
    UINT n = GetSystemDirectoryW(out, MAX_PATH);
    if (!n || n >= MAX_PATH || !Append(out, MAX_PATH, TEXT("\\VPLX.ini"))) out[0] = 0;
    return out;
}

BOOL LocSetUserIniPath(DriverContext* ctx, LPCWSTR path)
{
    if (!ctx || !ctx->work || ctx == TblGetTemplateContext() || !path || lstrlenW(path) >= MAX_PATH) return FALSE;
    lstrcpynW(ctx->work->storage.settingsIniPath, path, MAX_PATH);
    return TRUE;
}

LPWSTR LocGetUserIniPath(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    WorkArea* w = ctx->work;
    LPWSTR out = w->storage.settingsIniPath;
    LPCWSTR name = MiGetText(ctx, MI_SETTINGS_INI);
    out[0] = 0;
    if (!name || !name[0]) return out;
    if (name[1] == ':') {
        if ((UINT)lstrlenW(name) < MAX_PATH) lstrcpynW(out, name, MAX_PATH);
        return out;
    }
    // On a Terminal Server every user keeps a file of his own, except while installing.
    UINT n = 0;
    if (EnvIsTerminalServerCached(ctx->printer) && !(w->kind & CTX_KIND_INSTALL_BIT))
        n = LocGetUserDirFromInfo(out, MAX_PATH, ctx, NULL);
    if (!n) n = LocGetDataDir(out, MAX_PATH, ctx);
    // A path that does not fit stays empty rather than cut short.
    if (!n || !Append(out, MAX_PATH, TEXT("\\")) || !Append(out, MAX_PATH, name)) out[0] = 0;
    return out;
}

// ---- items in printer data ----------------------------------------------------------------------------------

// Reads one item's printer-data value (named valueName) into the item: bit items as a 32-bit
// number through the marked write, the others as `size` bytes straight into their storage.
static BOOL ReadItemValue(HANDLE printer, DriverContext* ctx, ItemDescriptor* d, LPCWSTR valueName)
{
    UINT type = ITEM_TYPE(d->sizeType);
    UINT size = ITEM_SIZE(d->sizeType);
    DWORD regType = 0, needed = 0;
    if (type >= 16 && type <= 47) {
        BYTE raw[4] = {0};
        if (GetPrinterDataW(printer, (LPWSTR)valueName, &regType, raw, 4, &needed) != ERROR_SUCCESS || needed != 4)
            return FALSE;
        return ItemWriteStoredValue(ctx, d, VbGetU32(raw) != 0);
    }
    BYTE* p = ItemValuePtr(ctx, d);
    if (!p || size == 0) return FALSE;
    BYTE* buf = (BYTE*)UtilAllocZero(size);
    if (!buf) return FALSE;
    BOOL ok = GetPrinterDataW(printer, (LPWSTR)valueName, &regType, buf, size, &needed) == ERROR_SUCCESS && needed <= size;
    if (ok) memcpy(p, buf, size);
    UtilFreeGlobal(buf);
    return ok;
}

INT32 PrnDataLoadItemClass(HANDLE printer, DriverContext* ctx, INT32 storageClass, UINT32 flags)
{
    if (!ctx || !ctx->items || !ctx->values || !printer) return 1;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        UINT section = ITEM_SECTION(d->sizeType);
        if (d->id <= ITEM_dmPanningHeight || (d->id >= ITEM_vdmIniFileName && d->id <= ITEM_vdmBidiFunc)) continue;
        if (storageClass != -1 && (INT32)section != storageClass) continue;
        // The printer-data values of section 2 (store kind 1); the combined lock items are
        // stored as one value each and are read by their own loader.
        if (d->storeKind != 1 || !d->keyName || (section != 2 && section != 0)) continue;
        if (d->id >= ITEM_vdmLockInfoLockInfo && d->id <= ITEM_vdmLock001InfoBit7) continue;
        ReadItemValue(printer, ctx, d, d->keyName);
    }
    return 1;
}

INT32 PrnDataLoadDeviceState(DriverContext* ctx)
{
    if (!ctx) return 1;
    EnvLockGlobalMutex(ctx);
    PrnDataLoadItemClass(ctx->printer, ctx, -1, 0);
    EnvUnlockGlobalMutex(ctx);
    return 1;
}

#if VPLX_BUILD_GR
INT32 PrnDataLoadDeviceStateForPrinting(DriverContext* ctx)
{
    if (!ctx) return 1;
    EnvLockGlobalMutex(ctx);
    PrnDataLoadItemClass(ctx->printer, ctx, -1, 0);
    EnvUnlockGlobalMutex(ctx);
    if (DmGetCurServerClientMode(ctx) != 1 && BidiIsCachedBidiFlagSet(ctx)) BidiLoadDeviceStateSection(ctx);
    return 1;
}
#endif

BOOL PrnDataReadItemAltKey(HANDLE printer, DriverContext* ctx, ItemDescriptor* d)
{
    if (!d || !d->aux || !d->aux->itemName || !printer) return FALSE;
    return ReadItemValue(printer, ctx, d, d->aux->itemName);
}

BOOL PrnDataWriteItemAltKey(HANDLE printer, DriverContext* ctx, ItemDescriptor* d)
{
    if (!d || !d->aux || !d->aux->itemName || !printer) return FALSE;
    UINT type = ITEM_TYPE(d->sizeType);
    UINT size = ITEM_SIZE(d->sizeType);
    BYTE raw[4];
    const BYTE* data = raw;
    if (type >= ITYPE_BIT0 && type <= ITYPE_BIT0 + 31) {
        VbPutU32(raw, ItemReadStoredValue(ctx, d) ? 1u : 0u);
        size = 4;
    } else {
        data = ItemValuePtr(ctx, d);
        if (!data || size == 0) return FALSE;
    }
    return SetPrinterDataW(printer, (LPWSTR)d->aux->itemName, REG_BINARY, (LPBYTE)data, size) == ERROR_SUCCESS;
}

INT32 PrnDataFreeListItems(DriverContext* ctx)
{
    if (!ctx || !ctx->values) return 1;
    static const UINT16 lists[] = {ITEM_vdmDeviceFont, ITEM_vdmOptionFont, ITEM_vdmFontTable};
    for (UINT16 id : lists) {
        BYTE* slot = ItemListSlot(ctx->values, id);
        UtilFreeGlobal(VbGetPtr(slot));
        VbPutPtr(slot, NULL);
    }
    return 1;
}

// ---- presets, install-time directives -----------------------------------------------------------------------

INT32 PresetSnapshot(DriverContext* ctx, LPCWSTR listKey, INT32 operation)
{
    if (!ctx || !ctx->work) return 0;
    void** slots = ctx->work->storage.presetSnapshots;
    if (operation == 0) {
        for (int i = 0; i < STORAGE_PRESET_SNAPSHOTS; i++) slots[i] = NULL;
    } else if (operation == 3) {
        for (int i = 0; i < STORAGE_PRESET_SNAPSHOTS; i++) {
            UtilFreeGlobal(slots[i]);
            slots[i] = NULL;
        }
    }
    return 0;
}

BOOL InstBatchInstSetPending(LPCWSTR iniPath, LPCWSTR printerName)
{
    if (!iniPath || !iniPath[0] || !printerName || !printerName[0]) return FALSE;
    return GetPrivateProfileIntW(printerName, TEXT("DrvInstSet"), 0, iniPath) != 0;
}

BOOL InstBatchMarkInstSet(LPCWSTR iniPath, LPCWSTR printerName, INT32 value)
{
    if (!iniPath || !iniPath[0] || !printerName || !printerName[0]) return FALSE;
    WCHAR text[16];
    wsprintfW(text, TEXT("%d"), value);
    return WritePrivateProfileStringW(printerName, TEXT("DrvInstSet"), text, iniPath);
}
