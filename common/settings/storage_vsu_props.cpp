// The printer-property side of setting files: the printer-level items written key by key into
// "VPLXPrnSection" (of a setting file, or of the data directory's side file "VX00C172.txt"
// that every plain save refreshes), and the side file's preset section "VPLXVsdSection".
#include "storage_services.h"
#include "items.h"
#include "static_tables.h"
#include "util.h"

// Moves printer-level items between a driver context and an INI file, in the direction the flags
// give. The read and write entry points fix the direction bits and meet in
// VsuTransferPrinterPropertyFile, which picks the section and runs the item loop over two id
// ranges. The save entry points instead hand the side file to VsuTransferSection. Both routes
// borrow state of the context (item values, row names, the printer name) and put it back before
// they return, so the context must not be used elsewhere meanwhile.
enum {
    NAME_CHARS = 261,
    PRINTER_FIRST = 10001,
    PRINTER_LAST = 10434,
    TRAY_NAMES_FIRST = 1453,
    TRAY_NAMES_LAST = 1543,
    FONT_FIRST = 10004,         // the font-table counts and lists: never written with values
    FONT_LAST = 10009,
    LOG_CODE_LAST = 10003,      // the log codes: not part of the side file
};

static const WCHAR kSideFile[] = TEXT("VX00C172.txt");
static const WCHAR kPrinterSection[] = TEXT("VPLXPrnSection");

// The buffer must hold MAX_PATH characters; an empty joined path counts as failure too.
BOOL VsuSideFilePath(DriverContext* ctx, LPWSTR path)
{
    path[0] = 0;
    return PathJoinDataDir(path, MAX_PATH, kSideFile, ctx) != NULL && path[0];
}

// Both range ends are inclusive. Without VSU_WRITE the call reads.
INT32 VsuTransferPrinterItems(LPCWSTR file, UINT32 flags, DriverContext* ctx, LPCWSTR section, UINT16 first, UINT16 last)
{
    if (!ctx || !ctx->items || !section) return 0;
    BOOL write = (flags & VSU_WRITE) != 0;
    LONG_PTR fonts[FONT_LAST - FONT_FIRST + 1];
    // The six font values (ids 10004-10009, slots 0-5) are saved in both directions: a write sees
    // them as 0, and a read cannot change them for good.
    for (UINT16 id = FONT_FIRST; id <= FONT_LAST; id++) {
        fonts[id - FONT_FIRST] = ItemGetStoredValueById(ctx, id, NULL);
        if (write) ItemSetStoredValueById(ctx, id, 0, NULL);
    }
    BOOL lockFunction = TblIsFeatureEnabled(ctx, FEATURE_LOCK, 0);
    ItemDescriptor* lockInfo = ItemFindById(ctx, ITEM_vdmLockInfoLockInfo);
    LONG_PTR savedLockInfo = lockInfo ? ItemReadStoredValue(ctx, lockInfo) : 0;
    // Only a write with no flag besides VSU_DEFAULT_FILE stores the lock item as a plain 1 or 0,
    // telling whether any lock bit is set.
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
        // The INI helpers take section and key from the row, so it is redirected for this one
        // transfer and restored before the outcome is looked at.
        row->sectionName = section;
        row->keyName = key;
        BOOL ok = write ? PrnDataWriteItemIni(ctx->printer, ctx, row, file, NULL, NULL, 0)
                        : VsuReadItemKey(ctx, row, file, NULL, NULL);
        row->sectionName = ownSection;
        row->keyName = ownKey;
        // One failed item makes the result 0, but the remaining items are still transferred.
        if (!ok) result = 0;
    }
    // Restored after a write only; after a read the value taken from the file stays.
    if (write && lockInfo) ItemWriteStoredValue(ctx, lockInfo, savedLockInfo);
    for (UINT16 id = FONT_FIRST; id <= FONT_LAST; id++) ItemSetStoredValueById(ctx, id, fonts[id - FONT_FIRST], NULL);
    return result;
}

INT32 VsuTransferPrinterPropertyFile(LPCWSTR file, UINT32 flags, DriverContext* ctx)
{
    WCHAR section[NAME_CHARS];
    // Only a default-file read uses the language section; a default-file write still goes to the
    // fixed one.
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
    // With VSU_DEFAULT_FILE the side file replaces the caller's file.
    if (flags & VSU_DEFAULT_FILE) {
        if (!VsuSideFilePath(ctx, side)) return 0;
        file = side;
    }
    return VsuTransferPrinterPropertyFile(file, (flags & ~VSU_READ) | VSU_WRITE, ctx);
}

INT32 VsuWriteSavePropertyFile(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx)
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
    // With flags 0 or VSU_SILENT alone, the driver name stands in for the printer name during the
    // write; any other bit keeps the printer name.
    if ((flags & ~VSU_SILENT) == 0) {
        LPCWSTR driver = LocGetDriverName(ctx);
        if (driver) lstrcpynW(field, driver, NAME_CHARS);
    }
    INT32 result = VsuWriteSavePropertyFile(printer, file, flags, ctx);
    // Runs whether or not the write succeeded, since the field belongs to the context.
    lstrcpynW(field, saved, NAME_CHARS);
    return result;
}
