// The printer-property side of setting files: the printer-level items written key by key into
// "VPLXPrnSection" (of a setting file, or of the data directory's side file "VX00C172.txt"
// that every plain save refreshes), and the side file's preset section "VPLXVsdSection".
#include "settings/base/loc_names.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_setting_file.h"
#include "storage/storage_vsu_props.h"
#include "storage/prn_item_codec.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/base/vsu_ini.h"
#include "settings/items/item_tables.h"
#include "store_default_vsu.h"
#include "settings/items/item_language.h"

enum {
    NAME_CHARS = 261,
    PRINTER_FIRST = 10001,
    PRINTER_LAST = 10434,
    TRAY_NAMES_FIRST = 1453,
    TRAY_NAMES_LAST = 1543,
    FONT_FIRST = 10004,  // the font-table counts and lists: never written with values
    FONT_LAST = 10009,
    LOG_CODE_LAST = 10003,  // the log codes: not part of the side file
};

static const WCHAR kSideFile[] = TEXT("VX00C172.txt");
static const WCHAR kPrinterSection[] = TEXT("VPLXPrnSection");

BOOL VsuSideFilePath(DriverContext* ctx, LPWSTR path)
{
    path[0] = 0;
    return PathJoinDataDir(path, MAX_PATH, kSideFile, ctx) != NULL && path[0];
}

// ---- the merged section write --------------------------------------------------------------------------

// Lines "key=value" collected for one section, NUL-separated; the buffer grows as needed.
typedef struct _KeyList {
    LPWSTR text;
    UINT32 used, capacity;
} KeyList;

static BOOL Reserve(KeyList* l, UINT32 more)
{
    if (l->used + more + 2 <= l->capacity) return TRUE;
    UINT32 bigger = l->capacity ? l->capacity : 4096;
    while (l->used + more + 2 > bigger) {
        if (bigger > 0x4000000u) return FALSE;
        bigger *= 2;
    }
    LPWSTR text = (LPWSTR)UtilAllocZero(bigger * sizeof(WCHAR));
    if (!text) return FALSE;
    if (l->text) CopyMemory(text, l->text, l->used * sizeof(WCHAR));
    UtilFreeGlobal(l->text);
    l->text = text;
    l->capacity = bigger;
    return TRUE;
}

static BOOL Put(KeyList* l, const WCHAR* entry, UINT32 n)
{
    if (!Reserve(l, n + 1)) return FALSE;
    CopyMemory(l->text + l->used, entry, n * sizeof(WCHAR));
    l->used += n;
    l->text[l->used++] = 0;
    return TRUE;
}

// The entry of the list whose key the profile API takes for the key of an entry "key=value"
// (VsuSameName); NULL when the list has none.
static const WCHAR* ListFindKey(const KeyList* l, const WCHAR* entry)
{
    UINT32 n = 0;
    while (entry[n] && entry[n] != '=') n++;
    for (UINT32 at = 0; at < l->used;) {
        const WCHAR* e = l->text + at;
        UINT32 len = (UINT32)lstrlenW(e), k = 0;
        while (k < len && e[k] != '=') k++;
        if (VsuSameName(e, k, entry, n)) return e;
        at += len + 1;
    }
    return NULL;
}

// The listed keys written into the section as one profile write per key would write them: a key
// the section holds takes its new value in its own place, a new key goes to the end, every other
// key stays as and where it is. The section's lines keep their order, so a sealed section (whose
// seal counts the lines before its closing key) stays whole.
static BOOL WriteMerged(LPCWSTR file, LPCWSTR section, KeyList* lines)
{
    KeyList merged = {NULL, 0, 0};
    DWORD size = 4096;
    LPWSTR old = NULL;
    DWORD got = 0;
    for (;;) {
        old = (LPWSTR)UtilAllocZero(size * sizeof(WCHAR));
        if (!old) return FALSE;
        got = IniGetSection(section, old, size, file);
        if (got + 2 < size || size > 0x1000000u) break;
        UtilFreeGlobal(old);
        size *= 4;
    }
    KeyList held = {old, got, size};
    BOOL ok = TRUE;
    for (const WCHAR* e = old; ok && *e; e += lstrlenW(e) + 1) {
        const WCHAR* update = ListFindKey(lines, e);
        const WCHAR* entry = update ? update : e;
        ok = Put(&merged, entry, (UINT32)lstrlenW(entry));
    }
    for (UINT32 at = 0; ok && at < lines->used; at += (UINT32)lstrlenW(lines->text + at) + 1)
        if (!ListFindKey(&held, lines->text + at)) ok = Put(&merged, lines->text + at, (UINT32)lstrlenW(lines->text + at));
    if (ok) ok = Reserve(&merged, 1);
    if (ok) {
        merged.text[merged.used] = 0;
        merged.text[merged.used + 1] = 0;
        IniFlush(file);
        ok = IniWriteSection(section, merged.text, file);
    }
    UtilFreeGlobal(old);
    UtilFreeGlobal(merged.text);
    return ok;
}

// ---- the printer-level items ------------------------------------------------------------------------------

// One item's "key=value" entry into the list (the value as the profile API reads it back).
static BOOL AddItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, LPCWSTR file, KeyList* lines)
{
    UINT32 room = ItemStringCapacity(row) + (UINT32)lstrlenW(row->keyName) + 16;
    LPWSTR line = (LPWSTR)UtilAllocZero((room + 2) * sizeof(WCHAR));
    if (!line) return FALSE;
    UINT32 cursor = 0;
    BOOL ok = PrnDataWriteItemIni(printer, ctx, row, file, line, &cursor, room);
    // The builder ends the line with CR LF; the list keeps it without.
    while (ok && cursor && (line[cursor - 1] == '\r' || line[cursor - 1] == '\n')) line[--cursor] = 0;
    if (ok && cursor) ok = Put(lines, line, cursor);
    UtilFreeGlobal(line);
    return ok;
}

static INT32 TransferRange(LPCWSTR file, UINT32 flags, DriverContext* ctx, LPCWSTR section, UINT16 first, UINT16 last,
                           KeyList* lines)
{
    BOOL write = (flags & VSU_WRITE) != 0;
    LONG_PTR fonts[FONT_LAST - FONT_FIRST + 1];
    for (UINT16 id = FONT_FIRST; id <= FONT_LAST; id++) {
        fonts[id - FONT_FIRST] = ItemGetStoredValueById(ctx, id, NULL);
        if (write) ItemSetStoredValueById(ctx, id, 0, NULL);
    }
    BOOL lockFunction = TblIsFeatureEnabled(ctx, FEATURE_LOCK, 0);
    ItemDescriptor* lockInfo = ItemFindById(ctx, ITEM_vdmLockInfoLockInfo);
    LONG_PTR savedLockInfo = lockInfo ? ItemReadStoredValue(ctx, lockInfo) : 0;
    if (write && lockFunction && lockInfo && (flags & ~VSU_DEFAULT_FILE) == VSU_WRITE)
        ItemWriteStoredValue(ctx, lockInfo, ItemAnyLockBitSet(ctx) ? 1 : 0);
    INT32 result = 1;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* row = &ctx->items->rows[i];
        if (row->id < first || row->id > last) continue;
        if ((flags & VSU_DEFAULT_FILE) && row->id <= LOG_CODE_LAST && row->id >= PRINTER_FIRST) continue;
        // The user code is a credential: never written to a side file in the clear.
        if (row->id == ITEM_vdmDllLogCode) continue;
        LPCWSTR key = ItemGetKeyName(ctx, (UINT16)row->id);
        if (!key || !key[0]) continue;
        LPCWSTR ownSection = row->sectionName, ownKey = row->keyName;
        row->sectionName = section;
        row->keyName = key;
        BOOL ok = write ? AddItem(ctx->printer, ctx, row, file, lines) : VsuReadItemKey(ctx, row, file, NULL, NULL);
        row->sectionName = ownSection;
        row->keyName = ownKey;
        if (!ok) result = 0;
    }
    if (write && lockInfo) ItemWriteStoredValue(ctx, lockInfo, savedLockInfo);
    for (UINT16 id = FONT_FIRST; id <= FONT_LAST; id++) ItemSetStoredValueById(ctx, id, fonts[id - FONT_FIRST], NULL);
    return result;
}

INT32 VsuTransferPrinterItems(LPCWSTR file, UINT32 flags, DriverContext* ctx, LPCWSTR section, UINT16 first, UINT16 last)
{
    if (!ctx || !ctx->items || !section || !file || !file[0] || file[1] != ':') return 0;
    KeyList lines = {NULL, 0, 0};
    INT32 result = TransferRange(file, flags, ctx, section, first, last, &lines);
    if ((flags & VSU_WRITE) && lines.used && !WriteMerged(file, section, &lines)) result = 0;
    UtilFreeGlobal(lines.text);
    return result;
}

static INT32 VsuTransferPrinterPropertyFile(LPCWSTR file, UINT32 flags, DriverContext* ctx)
{
    WCHAR section[NAME_CHARS];
    LPCWSTR name = ((flags & VSU_READ) && (flags & VSU_DEFAULT_FILE)) ? UsetGetLanguageSection(ctx) : kPrinterSection;
    lstrcpynW(section, name ? name : TEXT(""), NAME_CHARS);
    IniSanitizeSectionName(section);
    VsuTransferPrinterItems(file, flags, ctx, section, PRINTER_FIRST, PRINTER_LAST);
    VsuTransferPrinterItems(file, flags, ctx, section, TRAY_NAMES_FIRST, TRAY_NAMES_LAST);
    return 1;
}

INT32 VsuReadPrinterPropertyFile(LPCWSTR file, UINT32 flags, DriverContext* ctx)
{
    return VsuTransferPrinterPropertyFile(file, (flags & ~VSU_WRITE) | VSU_READ, ctx);
}

INT32 VsuWritePrinterPropertyFile(LPCWSTR file, UINT32 flags, DriverContext* ctx)
{
    WCHAR side[MAX_PATH];
    if (flags & VSU_DEFAULT_FILE) {
        if (!VsuSideFilePath(ctx, side)) return 0;
        file = side;
    }
    return VsuTransferPrinterPropertyFile(file, (flags & ~VSU_READ) | VSU_WRITE, ctx);
}

static INT32 VsuWriteSavePropertyFile(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx)
{
    WCHAR side[MAX_PATH];
    if (!VsuSideFilePath(ctx, side)) return 0;
    return VsuTransferSection(printer, side, flags + (VSU_SIDE_SECTION | VSU_WRITE), ctx);
}

INT32 VsuSavePrinterPropertyFile(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx)
{
    LPWSTR field = LocGetPrinterName(ctx);
    if (!field) return 0;
    WCHAR saved[NAME_CHARS];
    lstrcpynW(saved, field, NAME_CHARS);
    if ((flags & ~VSU_SILENT) == 0) {
        LPCWSTR driver = LocGetDriverName(ctx);
        if (driver) lstrcpynW(field, driver, NAME_CHARS);
    }
    INT32 result = VsuWriteSavePropertyFile(printer, file, flags, ctx);
    lstrcpynW(field, saved, NAME_CHARS);
    return result;
}

INT32 VsuWriteDefaultVsuPrinterItems(DriverContext* ctx)
{
    WCHAR file[MAX_PATH], section[NAME_CHARS];
    if (!ctx || !InstModelGetDefaultVsu(file, ctx) || !file[0]) return 1;
    StoreCompleteDriverPath(file, MAX_PATH, ctx, NULL);
    LPCWSTR language = UsetGetLanguageSection(ctx);
    lstrcpynW(section, language ? language : TEXT(""), NAME_CHARS);
    IniSanitizeSectionName(section);
    UINT32 cursor = 0;
    VsuWriteHeader(file, NULL, 0, ctx, section, &cursor, FALSE);
    INT32 r = 1;
    if (!VsuTransferPrinterItems(file, VSU_WRITE | VSU_DEFAULT_FILE, ctx, section, PRINTER_FIRST, PRINTER_LAST)) r = 0;
    if (!VsuTransferPrinterItems(file, VSU_WRITE | VSU_DEFAULT_FILE, ctx, section, TRAY_NAMES_FIRST, TRAY_NAMES_LAST)) r = 0;
    return r;
}
