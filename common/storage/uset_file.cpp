// The user settings file's own sections and keys: the name of a new preset setting file, the
// document-defaults section (the printer name followed by ".DefaultSection") kept in step with
// the administrator's frozen default settings, and the chapter limits of the list section.
//
// The defaults section is edited by hand as easily as by the driver: it is read through the item
// codec (strict numbers, bounded texts) and every value read is validated against the model
// before it becomes the lock default data.
#include <winspool.h>
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/storage_lock_data.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_setting_file.h"
#include "storage/uset_file.h"
#include "storage/storage_quality.h"
#include "storage/prn_item_codec.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/vsu_ini.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/items/item_validate.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/context/context_event_ids.h"
#include <strsafe.h>

enum {
    NEW_VSU_LIMIT = 10000,  // user0000.vsu ... user9999.vsu
    SECTION_CHARS = 512,
    SECTION_BUFFER_CHARS = 131072,  // a whole defaults section
    PRINTER_ITEMS_FIRST = 10001,
    PRINTER_ITEMS_LAST = 10434,
    TRAY_ITEMS_FIRST = 1453,
    TRAY_ITEMS_LAST = 1543,
    VALIDATED_FIRST = 35,
    VALIDATED_LAST = 696,
};

static BOOL IsTerminalUser(DriverContext* ctx)
{
    return EnvIsTerminalServerCached(ctx->printer) && !(ctx->work->kind & CTX_KIND_INSTALL_BIT);
}

BOOL UsetMakeNewVsuName(DriverContext* ctx, LPWSTR buf)
{
    if (!ctx || !ctx->work || !buf) return FALSE;
    buf[0] = 0;
    WCHAR dir[MAX_PATH];
    UINT n = IsTerminalUser(ctx) ? LocGetUserDir(dir, MAX_PATH, ctx) : 0;
    if (!n) n = LocGetDataDir(dir, MAX_PATH, ctx);
    if (!n) return FALSE;
    LPCWSTR section = UsetGetListSection(ctx);
    if (!section) return FALSE;
    WCHAR name[MAX_PATH + 16];
    for (INT32 i = 0; i < NEW_VSU_LIMIT; i++) {
        StringCchPrintfW(name, ARRAYSIZE(name), TEXT("%s\\user%04d.vsu"), dir, i);
        if ((UINT)lstrlenW(name) >= USET_VSU_NAME_CHARS) return FALSE;
        // A name is free when no setting file of this printer carries it.
        if (IniGetInt(section, TEXT("VsuMachine"), 0, name) == 0) {
            lstrcpynW(buf, name, USET_VSU_NAME_CHARS);
            return TRUE;
        }
    }
    // Every name is taken: nothing is overwritten.
    return FALSE;
}

// ---- the document-defaults section ------------------------------------------------------------

// "<printer name>.DefaultSection".
static BOOL DefaultSectionName(DriverContext* ctx, LPWSTR out, UINT capacity)
{
    LPCWSTR printer = UsetGetListSection(ctx);
    if (!printer || !printer[0] || lstrlenW(printer) + 16 >= SECTION_CHARS) return FALSE;
    StringCchPrintfW(out, capacity, TEXT("%s.DefaultSection"), printer);
    IniSanitizeSectionName(out);
    return TRUE;
}

static BOOL IsPrinterItem(UINT64 id)
{
    return (id >= PRINTER_ITEMS_FIRST && id <= PRINTER_ITEMS_LAST && id > ITEM_vdmLogCode) ||
           (id >= TRAY_ITEMS_FIRST && id <= TRAY_ITEMS_LAST);
}

// The printer items of the section by their item names: read from the file's text held in
// memory (one file read for all of them), written as one section write that keeps the section's
// other keys.
static BOOL ReadPrinterItems(DriverContext* ctx, LPCWSTR section, LPCWSTR iniPath)
{
    WCHAR* text = VsuReadFileText(iniPath, 0);
    if (!text) return FALSE;
    const WCHAR* lines = VsuFindSection(section, text);
    UINT32 cursor = 0;
    for (INT i = 0; lines && i < ctx->items->count; i++) {
        ItemDescriptor* row = &ctx->items->rows[i];
        if (!IsPrinterItem(row->id) || !row->aux || !row->aux->itemName || !row->aux->itemName[0]) continue;
        LPCWSTR ownKey = row->keyName;
        row->keyName = row->aux->itemName;
        VsuReadItemKey(ctx, row, iniPath, lines, &cursor);
        row->keyName = ownKey;
    }
    VsuFreeFileText(text);
    return TRUE;
}

// Whether a "key=value" line names a printer item.
static BOOL IsPrinterItemLine(DriverContext* ctx, LPCWSTR line)
{
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* row = &ctx->items->rows[i];
        if (!IsPrinterItem(row->id) || !row->aux || !row->aux->itemName) continue;
        const WCHAR* at = line;
        if (VsuMatchKey(row->aux->itemName, &at)) return TRUE;
    }
    return FALSE;
}

static BOOL WritePrinterItems(DriverContext* ctx, LPCWSTR section, LPCWSTR iniPath)
{
    const UINT32 capacity = SECTION_BUFFER_CHARS;
    LPWSTR old = (LPWSTR)UtilAllocZero(capacity * sizeof(WCHAR));
    LPWSTR out = (LPWSTR)UtilAllocZero(capacity * sizeof(WCHAR));
    BOOL ok = old && out;
    UINT32 cursor = 0;
    if (ok) {
        // The section's other keys stay (a section too large to read whole is not rewritten).
        DWORD n = IniGetSection(section, old, capacity, iniPath);
        ok = n < capacity - 2;
        for (LPCWSTR line = old; ok && *line; line += lstrlenW(line) + 1)
            if (!IsPrinterItemLine(ctx, line)) {
                UINT32 len = (UINT32)lstrlenW(line);
                if (cursor + len + 3 >= capacity) ok = FALSE;
                else {
                    CopyMemory(out + cursor, line, len * sizeof(WCHAR));
                    cursor += len;
                    out[cursor++] = '\r';
                    out[cursor++] = '\n';
                }
            }
    }
    for (INT i = 0; ok && i < ctx->items->count; i++) {
        ItemDescriptor* row = &ctx->items->rows[i];
        if (!IsPrinterItem(row->id) || !row->aux || !row->aux->itemName || !row->aux->itemName[0]) continue;
        LPCWSTR ownKey = row->keyName;
        row->keyName = row->aux->itemName;
        ok = PrnDataWriteItemIni(ctx->printer, ctx, row, iniPath, out, &cursor, capacity);
        row->keyName = ownKey;
    }
    if (ok) {
        // One string per line, ended by an empty one.
        DWORD len = VsuSplitLines(out, cursor);
        out[len] = 0;
        ok = IniWriteSection(section, out, iniPath);
    }
    UtilFreeGlobal(old);
    UtilFreeGlobal(out);
    return ok;
}

// Runs the setting-file transfer of the section with the section's name in the context's
// printer-name field (put back afterwards).
static INT32 TransferSection(DriverContext* ctx, LPCWSTR section, LPCWSTR iniPath, UINT32 flags)
{
    LPWSTR field = LocGetPrinterName(ctx);
    if (!field) return 0;
    WCHAR saved[ENV_NAME_CHARS];
    lstrcpynW(saved, field, ENV_NAME_CHARS);
    lstrcpynW(field, section, ENV_NAME_CHARS);
    INT32 r = VsuTransferSection(ctx->printer, iniPath, flags, ctx);
    lstrcpynW(field, saved, ENV_NAME_CHARS);
    return r;
}

INT32 UsetLoadDefaultSection(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->items || !ctx->values) return 0;
    WCHAR section[SECTION_CHARS];
    LPCWSTR iniPath = LocGetUserIniPath(ctx);
    LPCWSTR key = ItemGetKeyName(ctx, ITEM_vdmMachineID);
    if (!iniPath || !iniPath[0] || !key || !DefaultSectionName(ctx, section, ARRAYSIZE(section))) return 0;
    WCHAR value[16];
    if (!IniGetString(section, key, TEXT(""), value, 16, iniPath) || !value[0]) return 0;
    TransferSection(ctx, section, iniPath, VSU_READ);
    ReadPrinterItems(ctx, section, iniPath);
    return 1;
}

INT32 UsetSaveDefaultSection(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->items || !ctx->values) return 0;
    WCHAR section[SECTION_CHARS];
    LPCWSTR iniPath = LocGetUserIniPath(ctx);
    if (!iniPath || !iniPath[0] || !DefaultSectionName(ctx, section, ARRAYSIZE(section))) return 0;
    BOOL ok = TransferSection(ctx, section, iniPath, VSU_WRITE) != 0;
    ok = WritePrinterItems(ctx, section, iniPath) && ok;
    return ok ? 1 : 0;
}

// ItemValidateAndFix on every item first-last that the table has; 1.
static INT32 UsetValidateItemRange(DriverContext* ctx, UINT16 first, UINT16 last)
{
    if (!ctx) return 0;
    for (UINT id = first; id <= last; id++) {
        ItemDescriptor* row = ItemFindById(ctx, (UINT16)id);
        if (row) ItemValidateAndFix((UINT16)id, ItemReadStoredValue(ctx, row), ctx);
    }
    return 1;
}

INT32 UsetSyncDefaultSection(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->values || !ctx->work->defaultBlock) return 0;
    UINT bytes = DmGetBufferSize();
    BYTE* kept = (BYTE*)UtilAllocZero(bytes);
    if (!kept) return 0;
    CopyMemory(kept, ctx->values, bytes);
    if (!UsetLoadDefaultSection(ctx)) {
        // No section yet: start from the frozen defaults (or the default block already held).
        PrnDataReadLockDefault(ctx->printer, ctx);
        CopyMemory(ctx->values, ctx->work->defaultBlock, bytes);
        VbWriteSectionBases(ctx->values);
        // The list pointers stay those of the context.
        CopyMemory(VbBytes(ctx->values) + VB_OFS_LIST_SLOTS, kept + VB_OFS_LIST_SLOTS, VB_LIST_SLOTS_BYTES);
        UsetValidateItemRange(ctx, VALIDATED_FIRST, VALIDATED_LAST);
        UsetValidateItemRange(ctx, PRINTER_ITEMS_FIRST, PRINTER_ITEMS_LAST);
        UsetValidateItemRange(ctx, TRAY_ITEMS_FIRST, TRAY_ITEMS_LAST);
    }
    CopyMemory(ctx->work->defaultBlock, ctx->values, bytes);
    ZeroMemory(VbBytes(ctx->work->defaultBlock) + VB_OFS_LIST_SLOTS, VB_LIST_SLOTS_BYTES);
    PrnDataSetLockDefault(ctx->printer, ctx);
    UsetSaveDefaultSection(ctx);
    CopyMemory(ctx->values, kept, bytes);
    UtilFreeGlobal(kept);
    return 1;
}

// ---- chapter limits, deferred items ------------------------------------------------------------------

INT32 UsetLoadChapterLimits(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return 0;
    LPCWSTR iniPath = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    if (!iniPath || !section) return 0;
    ItemSetStoredValueById(ctx, ITEM_wdmChapterMax, (LONG_PTR)IniGetInt(section, TEXT("ChapterMax"), 0, iniPath), NULL);
    ItemSetStoredValueById(ctx, ITEM_wdmChapterTrayMax, (LONG_PTR)IniGetInt(section, TEXT("ChapterTrayMax"), 0, iniPath),
                           NULL);
    return 1;
}

INT32 CtxNotifyLoadDeferredItems(DriverContext* ctx)
{
    INT64 value = 1;
    CtxBroadcastEvent(ctx, EVENT_LOAD_DEFERRED, &value);
    return (INT32)value;
}
