// The three variable-length font lists of a queue in its printer data (the device fonts, the
// option fonts of installed cartridges and the TrueType substitution table, with a default
// substitution table to return to), and the printer-data form of the custom media list.
//
// A list lives in the value block as a count item and a pointer item to a global block, and in
// printer data as a 2-byte count and one binary value (the font lists) or two 64-byte values per
// row (the substitution tables). A queue without a list is seeded once from the description.
//
// What comes back from printer data is outside input: a list value must have exactly the size
// its count gives, and every name read is cut to end inside its record. A substitution table's
// count is written before its rows ("FontTableNum" for the current table, and "DefFontTableNum"
// once more after the default rows); the rows of the current table are followed by
// "LastFontTableNum", the record of which row values exist. A save that fails after the count
// leaves a count that the rows there may not match: the next load reads the rows under that
// count and fails whole when one of them is missing.
#include <winspool.h>
#include "storage/prn_store.h"
#include "storage/prn_fonts.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/base/build_variant.h"
#include "settings/items/item_tables.h"
#include <strsafe.h>

enum {
    FONT_RECORD_BYTES = PRINTER_FONT_ROW_BYTES,  // u32 id, WCHAR name[32]
    SUBST_ROW_BYTES = FONT_TABLE_ROW_BYTES,      // WCHAR face[32], WCHAR device font[32]
    SUBST_HALF_BYTES = SUBST_ROW_BYTES / 2,
    ROW_NAME_CHARS = 32,
    MEDIA_RECORD_BYTES = 268,  // u32 quot, u32 charset, char name[260]
    MEDIA_NAME_BYTES = 257,
    MEDIA_TABLE_ROWS = 16,
    ROW_NAME_BUFFER = 24,
};

// One font list: its printer-data names, its items and where the description keeps it.
typedef struct _FontListKind {
    LPCWSTR countName, listName;
    UINT16 countItem, listItem;
    DescFontRow* (*fromDescription)(DriverContext* ctx, INT32* count);
} FontListKind;

static const FontListKind s_DeviceFonts = {TEXT("DeviceFontNum"), TEXT("DeviceFont"), ITEM_vdmDeviceFontNum,
                                           ITEM_vdmDeviceFont, DescListDeviceFonts};
static const FontListKind s_OptionFonts = {TEXT("OptionFontNum"), TEXT("OptionFont"), ITEM_vdmOptionFontNum,
                                           ITEM_vdmOptionFont, DescListFontCartridges};

// A count value read into 2 zeroed bytes: a shorter value is read as far as it goes (an empty
// one is 0). FALSE when the read fails: the value is missing or longer than 2 bytes.
static BOOL ReadCount(HANDLE printer, LPCWSTR name, UINT32* count)
{
    BYTE raw[2] = {0, 0};
    DWORD type = 0, needed = 0;
    *count = 0;
    if (GetPrinterDataW(printer, (LPWSTR)name, &type, raw, sizeof raw, &needed) != ERROR_SUCCESS) return FALSE;
    *count = VbGetU16(raw);
    return TRUE;
}

static BOOL WriteCount(HANDLE printer, LPCWSTR name, UINT32 count)
{
    BYTE raw[2];
    VbPutU16(raw, (UINT16)count);
    return PrnDataSetBinary(printer, raw, sizeof raw, name);
}

// A binary value of exactly `bytes` bytes into buf: ERROR_SUCCESS, the spooler's error, or
// ERROR_INVALID_DATA for a shorter value.
static DWORD ReadExact(HANDLE printer, LPCWSTR name, BYTE* buf, DWORD bytes)
{
    DWORD type = 0, needed = 0;
    DWORD error = GetPrinterDataW(printer, (LPWSTR)name, &type, buf, bytes, &needed);
    if (error != ERROR_SUCCESS) return error;
    return needed == bytes ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

// Every name of the rows ends inside its 32 characters.
static void EndNames(BYTE* rows, UINT32 count, UINT rowBytes, UINT nameOffset)
{
    for (UINT32 i = 0; i < count; i++) {
        BYTE* row = rows + (SIZE_T)i * rowBytes;
        for (UINT at = nameOffset; at < rowBytes; at += ROW_NAME_CHARS * sizeof(WCHAR))
            VbPutU16(row + at + (ROW_NAME_CHARS - 1) * sizeof(WCHAR), 0);
    }
}

static void FreeListItem(DriverContext* ctx, UINT16 listItem)
{
    BYTE* slot = ItemListSlot(ctx->values, listItem);
    if (!slot) return;
    UtilFreeGlobal(VbGetPtr(slot));
    VbPutPtr(slot, NULL);
}

// The source rows of a save and whether they belong to the saver (a description block).
typedef struct _ListSource {
    BYTE* rows;
    UINT32 count;
    BOOL owned;
} ListSource;

// Flag 2 in a mode-0 context: nothing to write when the applied copy holds the same rows.
static BOOL UnchangedSinceApply(DriverContext* ctx, UINT32 flags, UINT16 countItem, UINT16 listItem, const ListSource* s,
                                UINT rowBytes)
{
    if (!(flags & PRNDATA_FONTS_IF_CHANGED) || CtxGetMode(ctx) != CTX_MODE_FULL || !ctx->work->savedBlock) return FALSE;
    if ((UINT32)ItemGetAppliedValueById(ctx, countItem, NULL) != s->count) return FALSE;
    if (!s->count) return TRUE;
    const BYTE* applied = (const BYTE*)ItemGetAppliedValueById(ctx, listItem, NULL);
    return applied && s->rows && !memcmp(applied, s->rows, (SIZE_T)s->count * rowBytes);
}

// ---- device and option fonts -------------------------------------------------------------------

static INT32 SaveFontList(HANDLE printer, DriverContext* ctx, UINT32 flags, const FontListKind* k)
{
    if (!ctx || !ctx->values || !ctx->work) return 0;
    ListSource s = {NULL, 0, FALSE};
    if (flags & PRNDATA_FONTS_FROM_DESCRIPTION) {
        INT32 n = 0;
        s.rows = (BYTE*)k->fromDescription(ctx, &n);
        s.count = n > 0 ? (UINT32)n : 0;
        s.owned = TRUE;
    } else {
        s.rows = (BYTE*)ItemGetStoredValueById(ctx, k->listItem, NULL);
        s.count = (UINT32)ItemGetStoredValueById(ctx, k->countItem, NULL) & 0xFFFF;
    }
    INT32 result = 0;
    if (s.rows && s.count) {
        if (UnchangedSinceApply(ctx, flags, k->countItem, k->listItem, &s, FONT_RECORD_BYTES)) {
            result = 1;
        } else {
            BOOL ok = WriteCount(printer, k->countName, s.count);
            ok = PrnDataSetBinary(printer, s.rows, s.count * FONT_RECORD_BYTES, k->listName) && ok;
            result = ok ? 1 : 0;
        }
    }
    if (s.owned) UtilFreeGlobal(s.rows);
    return result;
}

static INT32 LoadFontList(HANDLE printer, DriverContext* ctx, const FontListKind* k, BOOL seed)
{
    if (!ctx || !ctx->values || !ctx->work) return 0;
    // The settings own the list they hold (the history keeps copies of its own): a reload frees it.
    FreeListItem(ctx, k->listItem);
    ItemSetStoredValueById(ctx, k->countItem, 0, NULL);
    UINT32 count = 0;
    BOOL read = ReadCount(printer, k->countName, &count);
    if (!read) {
        if (!seed) return 1;
        // The queue has no list yet: seed it from the description once.
        if (!SaveFontList(printer, ctx, PRNDATA_FONTS_FROM_DESCRIPTION, k)) return 1;
        read = ReadCount(printer, k->countName, &count);
    }
    if (read && count) {
        BYTE* block = (BYTE*)UtilAllocZero(count * FONT_RECORD_BYTES);
        if (block && ReadExact(printer, k->listName, block, count * FONT_RECORD_BYTES) == ERROR_SUCCESS) {
            EndNames(block, count, FONT_RECORD_BYTES, 4);
            ItemSetStoredValueById(ctx, k->countItem, (LONG_PTR)count, NULL);
            ItemSetStoredValueById(ctx, k->listItem, (LONG_PTR)block, NULL);
            return 1;
        }
        UtilFreeGlobal(block);
    }
    return 0;
}

INT32 PrnDataLoadDeviceFonts(HANDLE printer, DriverContext* ctx) { return LoadFontList(printer, ctx, &s_DeviceFonts, TRUE); }
static INT32 PrnDataLoadOptionFonts(HANDLE printer, DriverContext* ctx)
{
    return LoadFontList(printer, ctx, &s_OptionFonts, TRUE);
}
static INT32 PrnDataSaveDeviceFonts(HANDLE printer, DriverContext* ctx, UINT32 flags)
{
    return SaveFontList(printer, ctx, flags, &s_DeviceFonts);
}
// Writes one font list (count, then records); 1, or 0 when there is nothing to write or a write
// fails. 1 without writing when PRNDATA_FONTS_IF_CHANGED finds the list unchanged.
static INT32 PrnDataSaveOptionFonts(HANDLE printer, DriverContext* ctx, UINT32 flags)
{
    return SaveFontList(printer, ctx, flags, &s_OptionFonts);
}

// ---- substitution tables ----------------------------------------------------------------------

static void RowName(LPWSTR out, UINT capacity, BOOL trueType, UINT32 flags, UINT32 n)
{
    LPCWSTR format = (flags & PRNDATA_FONTS_DEFAULT_TABLE)
                         ? (trueType ? TEXT("TTFontDefTable%lu") : TEXT("DevFontDefTable%lu"))
                         : (trueType ? TEXT("TTFontTable%lu") : TEXT("DevFontTable%lu"));
    StringCchPrintfW(out, capacity, format, (ULONG)n);
}

static void PrnDataSplitFontTableRows(const BYTE* rows, BYTE* halvesA, BYTE* halvesB, UINT32 count)
{
    for (UINT32 i = 0; i < count; i++) {
        CopyMemory(halvesA + (SIZE_T)i * SUBST_HALF_BYTES, rows + (SIZE_T)i * SUBST_ROW_BYTES, SUBST_HALF_BYTES);
        CopyMemory(halvesB + (SIZE_T)i * SUBST_HALF_BYTES, rows + (SIZE_T)i * SUBST_ROW_BYTES + SUBST_HALF_BYTES,
                   SUBST_HALF_BYTES);
    }
}

void PrnDataJoinFontTableRows(BYTE* rows, const BYTE* halvesA, const BYTE* halvesB, UINT32 count)
{
    for (UINT32 i = 0; i < count; i++) {
        CopyMemory(rows + (SIZE_T)i * SUBST_ROW_BYTES, halvesA + (SIZE_T)i * SUBST_HALF_BYTES, SUBST_HALF_BYTES);
        CopyMemory(rows + (SIZE_T)i * SUBST_ROW_BYTES + SUBST_HALF_BYTES, halvesB + (SIZE_T)i * SUBST_HALF_BYTES,
                   SUBST_HALF_BYTES);
    }
}

static INT32 PrnDataDeleteFontTableRows(HANDLE printer)
{
    UINT32 last = 0;
    ReadCount(printer, TEXT("LastFontTableNum"), &last);
    WCHAR name[ROW_NAME_BUFFER];
    for (UINT32 n = 1; n <= last; n++) {
        RowName(name, ARRAYSIZE(name), TRUE, 0, n);
        DeletePrinterDataW(printer, name);
        RowName(name, ARRAYSIZE(name), FALSE, 0, n);
        DeletePrinterDataW(printer, name);
    }
    return 1;
}

// Writes the row values (in the property sheet's build the current rows written last time are
// deleted first, by "LastFontTableNum") and then the count ("LastFontTableNum", or
// "DefFontTableNum"); a failed write does not stop the others. 1, or 0 for NULL rows, no memory
// (nothing written) or any failed write.
static INT32 PrnDataWriteFontTables(HANDLE printer, const BYTE* rows, UINT32 count, UINT32 flags)
{
    if (!rows) return 0;
    LPCWSTR countName = (flags & PRNDATA_FONTS_DEFAULT_TABLE) ? TEXT("DefFontTableNum") : TEXT("LastFontTableNum");
    if (!(flags & PRNDATA_FONTS_DEFAULT_TABLE) && BuildDeletesOldFontTableRows()) PrnDataDeleteFontTableRows(printer);
    if (!count) return WriteCount(printer, countName, 0) ? 1 : 0;
    BYTE* a = (BYTE*)UtilAllocZero(count * SUBST_HALF_BYTES);
    BYTE* b = (BYTE*)UtilAllocZero(count * SUBST_HALF_BYTES);
    BOOL ok = a && b;
    if (ok) {
        PrnDataSplitFontTableRows(rows, a, b, count);
        WCHAR name[ROW_NAME_BUFFER];
        for (UINT32 n = 1; n <= count; n++) {
            RowName(name, ARRAYSIZE(name), TRUE, flags, n);
            ok = PrnDataSetBinary(printer, a + (SIZE_T)(n - 1) * SUBST_HALF_BYTES, SUBST_HALF_BYTES, name) && ok;
            RowName(name, ARRAYSIZE(name), FALSE, flags, n);
            ok = PrnDataSetBinary(printer, b + (SIZE_T)(n - 1) * SUBST_HALF_BYTES, SUBST_HALF_BYTES, name) && ok;
        }
        ok = WriteCount(printer, countName, count) && ok;
    }
    UtilFreeGlobal(a);
    UtilFreeGlobal(b);
    return ok ? 1 : 0;
}

DWORD PrnDataReadFontTableRows(HANDLE printer, BYTE* rows, UINT32 count, UINT32 flags)
{
    if (!rows) return ERROR_NOT_ENOUGH_MEMORY;
    DWORD result = ERROR_SUCCESS;
    WCHAR name[ROW_NAME_BUFFER];
    for (UINT32 n = 1; n <= count; n++) {
        BYTE* row = rows + (SIZE_T)(n - 1) * SUBST_ROW_BYTES;
        RowName(name, ARRAYSIZE(name), TRUE, flags, n);
        DWORD first = ReadExact(printer, name, row, SUBST_HALF_BYTES);
        RowName(name, ARRAYSIZE(name), FALSE, flags, n);
        DWORD second = ReadExact(printer, name, row + SUBST_HALF_BYTES, SUBST_HALF_BYTES);
        if (first != ERROR_SUCCESS || second != ERROR_SUCCESS) {
            // A row that cannot be read has both names emptied; its error (the later half's
            // when both failed) is the answer unless a later row fails too.
            ZeroMemory(row, SUBST_ROW_BYTES);
            result = second != ERROR_SUCCESS ? second : first;
        }
    }
    EndNames(rows, count, SUBST_ROW_BYTES, 0);
    return result;
}

INT32 PrnDataSaveFontSubstTable(HANDLE printer, DriverContext* ctx, UINT32 flags)
{
    if (!ctx || !ctx->values || !ctx->work) return 0;
    ListSource s = {NULL, 0, FALSE};
    if (flags & PRNDATA_FONTS_FROM_DESCRIPTION) {
        INT32 n = 0;
        s.rows = (BYTE*)DescListFontSubstitutions(ctx, &n);
        if (!s.rows) return 1;
        s.count = n > 0 ? (UINT32)n : 0;
        s.owned = TRUE;
    } else {
        s.rows = (BYTE*)ItemGetStoredValueById(ctx, ITEM_vdmFontTable, NULL);
        s.count = (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmFontTableNum, NULL) & 0xFFFF;
    }
    INT32 result = 1;
    static const BYTE none = 0;
    const BYTE* rows = s.rows ? s.rows : &none;
    if (!s.rows && s.count) {
        // A count without rows writes nothing: the queue keeps the table it holds.
        result = 0;
    } else if (flags & PRNDATA_FONTS_DEFAULT_TABLE) {
        // The default table: its count, then the writer's rows and the count once more; the
        // writer's result is the result.
        WriteCount(printer, TEXT("DefFontTableNum"), s.count);
        result = PrnDataWriteFontTables(printer, rows, s.count, flags);
    } else if (!UnchangedSinceApply(ctx, flags, ITEM_vdmFontTableNum, ITEM_vdmFontTable, &s, SUBST_ROW_BYTES)) {
        // The current table: its count, then the writer's rows and their record
        // ("LastFontTableNum"); the writer runs whether or not the count was written, and either
        // failing makes the result 0.
        BOOL counted = WriteCount(printer, TEXT("FontTableNum"), s.count);
        BOOL written = PrnDataWriteFontTables(printer, rows, s.count, flags);
        result = counted && written ? 1 : 0;
    }
    if (s.owned) UtilFreeGlobal(s.rows);
    return result;
}

// Loads one substitution table into items 10004/10005 (count name, flags of the rows); the
// caller has cleared the items.
static INT32 LoadSubstTable(HANDLE printer, DriverContext* ctx, LPCWSTR countName, UINT32 flags, BOOL seed)
{
    UINT32 count = 0;
    BOOL read = ReadCount(printer, countName, &count);
    if (!read && seed) {
        if (!PrnDataSaveFontSubstTable(printer, ctx, PRNDATA_FONTS_FROM_DESCRIPTION)) return 1;
        read = ReadCount(printer, countName, &count);
    }
    if (!read) return seed ? 1 : 0;
    if (!count) return 1;
    BYTE* rows = (BYTE*)UtilAllocZero(count * SUBST_ROW_BYTES);
    if (rows && PrnDataReadFontTableRows(printer, rows, count, flags) == ERROR_SUCCESS) {
        ItemSetStoredValueById(ctx, ITEM_vdmFontTableNum, (LONG_PTR)count, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmFontTable, (LONG_PTR)rows, NULL);
        return 1;
    }
    UtilFreeGlobal(rows);
    return 0;
}

INT32 PrnDataLoadFontSubstTable(HANDLE printer, DriverContext* ctx)
{
    if (!ctx || !ctx->values || !ctx->work) return 0;
    FreeListItem(ctx, ITEM_vdmFontTable);
    ItemSetStoredValueById(ctx, ITEM_vdmFontTableNum, 0, NULL);
    return LoadSubstTable(printer, ctx, TEXT("FontTableNum"), PRNDATA_FONTS_IF_CHANGED, TRUE);
}

INT32 PrnDataLoadDefaultFontTables(HANDLE printer, DriverContext* ctx)
{
    if (!ctx || !ctx->values || !ctx->work) return 0;
    FreeListItem(ctx, ITEM_vdmFontTable);
    ItemSetStoredValueById(ctx, ITEM_vdmFontTableNum, 0, NULL);
    UINT32 count = 0;
    if (!ReadCount(printer, TEXT("DefFontTableNum"), &count)) return 1;
    return LoadSubstTable(printer, ctx, TEXT("DefFontTableNum"), PRNDATA_FONTS_DEFAULT_TABLE, FALSE);
}

// A stored table or list is one whose count and every row it counts can be read: one whose
// write a full disk or a kill cut short after its count is stored again.
static BOOL DefaultTableStored(HANDLE printer)
{
    UINT32 count = 0;
    if (!ReadCount(printer, TEXT("DefFontTableNum"), &count)) return FALSE;
    if (!count) return TRUE;
    BYTE* rows = (BYTE*)UtilAllocZero(count * SUBST_ROW_BYTES);
    // Without the memory to look, the table is taken as it stands.
    if (!rows) return TRUE;
    BOOL whole = PrnDataReadFontTableRows(printer, rows, count, PRNDATA_FONTS_DEFAULT_TABLE) == ERROR_SUCCESS;
    UtilFreeGlobal(rows);
    return whole;
}

// The current table likewise: "FontTableNum" and every row it counts. A rewrite of the table
// (the worker stores it again in every run) cut short between its count and its last row leaves a
// count whose rows are partly gone; a load then reads no table at all, and the next save would
// store that as a table of no rows.
static BOOL CurrentTableStored(HANDLE printer)
{
    UINT32 count = 0;
    if (!ReadCount(printer, TEXT("FontTableNum"), &count)) return FALSE;
    if (!count) return TRUE;
    BYTE* rows = (BYTE*)UtilAllocZero(count * SUBST_ROW_BYTES);
    if (!rows) return TRUE;
    BOOL whole = PrnDataReadFontTableRows(printer, rows, count, 0) == ERROR_SUCCESS;
    UtilFreeGlobal(rows);
    return whole;
}

static BOOL FontListStored(HANDLE printer, const FontListKind* k)
{
    UINT32 count = 0;
    if (!ReadCount(printer, k->countName, &count)) return FALSE;
    if (!count) return TRUE;
    BYTE probe = 0;
    DWORD type = 0, needed = 0;
    DWORD r = GetPrinterDataW(printer, (LPWSTR)k->listName, &type, &probe, sizeof probe, &needed);
    return (r == ERROR_SUCCESS || r == ERROR_MORE_DATA) && needed >= count * FONT_RECORD_BYTES;
}

INT32 PrnDataEnsureDefaultFontTable(HANDLE printer, DriverContext* ctx)
{
    if (DefaultTableStored(printer)) return 1;
    return PrnDataSaveFontSubstTable(printer, ctx, PRNDATA_FONTS_FROM_DESCRIPTION | PRNDATA_FONTS_DEFAULT_TABLE);
}

INT32 PrnDataEnsureFontSubstTable(HANDLE printer, DriverContext* ctx)
{
    if (CurrentTableStored(printer)) return 1;
    return PrnDataSaveFontSubstTable(printer, ctx, PRNDATA_FONTS_FROM_DESCRIPTION);
}

INT32 PrnDataEnsureFontLists(HANDLE printer, DriverContext* ctx)
{
    const FontListKind* kinds[] = {&s_DeviceFonts, &s_OptionFonts};
    for (const FontListKind* k : kinds)
        if (!FontListStored(printer, k)) SaveFontList(printer, ctx, PRNDATA_FONTS_FROM_DESCRIPTION, k);
    return 1;
}

// ---- all three ------------------------------------------------------------------------------------

INT32 PrnDataLoadFontTables(HANDLE printer, DriverContext* ctx)
{
    INT32 a = PrnDataLoadDeviceFonts(printer, ctx);
    INT32 b = PrnDataLoadOptionFonts(printer, ctx);
    INT32 c = PrnDataLoadFontSubstTable(printer, ctx);
    return a && b && c ? 1 : 0;
}

INT32 PrnDataReadFontTables(HANDLE printer, DriverContext* ctx)
{
    if (!ctx || !ctx->values || !ctx->work) return 0;
    INT32 a = LoadFontList(printer, ctx, &s_DeviceFonts, FALSE);
    INT32 b = LoadFontList(printer, ctx, &s_OptionFonts, FALSE);
    FreeListItem(ctx, ITEM_vdmFontTable);
    ItemSetStoredValueById(ctx, ITEM_vdmFontTableNum, 0, NULL);
    INT32 c = LoadSubstTable(printer, ctx, TEXT("FontTableNum"), PRNDATA_FONTS_IF_CHANGED, FALSE);
    return a && b && c ? 1 : 0;
}

static INT32 SaveAllFonts(HANDLE printer, DriverContext* ctx, UINT32 flags)
{
    INT32 a = PrnDataSaveDeviceFonts(printer, ctx, flags);
    INT32 b = PrnDataSaveOptionFonts(printer, ctx, flags);
    INT32 c = PrnDataSaveFontSubstTable(printer, ctx, flags);
    return a && b && c ? 1 : 0;
}

INT32 PrnDataSaveFontsIfChanged(HANDLE printer, DriverContext* ctx)
{
    SaveAllFonts(printer, ctx, PRNDATA_FONTS_IF_CHANGED);
    return 1;
}

static INT32 PrnDataSaveFontsFromDescription(HANDLE printer, DriverContext* ctx)
{
    SaveAllFonts(printer, ctx, PRNDATA_FONTS_FROM_DESCRIPTION);
    return 1;
}

INT32 PrnDataSaveClass2AndFonts(HANDLE printer, DriverContext* ctx)
{
    INT32 items = PrnDataSaveItems(printer, ctx, 2, 0);
    PrnDataSaveFontsIfChanged(printer, ctx);
    return items;
}

INT32 PrnDataSaveClass2AndDescFonts(HANDLE printer, DriverContext* ctx)
{
    INT32 items = PrnDataSaveItems(printer, ctx, 2, 0);
    PrnDataSaveFontsFromDescription(printer, ctx);
    return items;
}

INT32 PrnDataFreeListItems(DriverContext* ctx)
{
    if (!ctx || !ctx->values) return 1;
    static const UINT16 lists[] = {ITEM_vdmDeviceFont, ITEM_vdmOptionFont, ITEM_vdmFontTable};
    for (UINT16 id : lists) FreeListItem(ctx, id);
    return 1;
}

// ---- custom media ------------------------------------------------------------------------------------

// Records handled: at most item 1494 and at most the rows of the table.
static UINT32 MediaRecords(DriverContext* ctx)
{
    UINT32 n = (UINT32)ItemGetStoredValueById(ctx, ITEM_wdmCustomMediaMaxNum, NULL) & 0xFFFF;
    return n < (UINT32)MEDIA_TABLE_ROWS ? n : (UINT32)MEDIA_TABLE_ROWS;
}

INT32 PrnDataResetCustomMedia(DriverContext* ctx)
{
    if (!ctx || !ctx->values) return 0;
    ItemSetStoredValueById(ctx, ITEM_wdmCustomMediaDataNum, ItemGetStoredValueById(ctx, ITEM_wdmCustomMediaMaxNum, NULL),
                           NULL);
    for (const CustomMediaRow* r = TblGetCustomMediaTable(); r && r->n; r++) {
        ItemSetStoredValueById(ctx, r->quotItem, 1, NULL);
        ItemDescriptor* name = ItemFindById(ctx, r->nameItem);
        if (name) ItemSetString(ctx, name, TEXT(""));
        ItemSetStoredValueById(ctx, r->charSetItem, 0, NULL);
    }
    return 1;
}

INT32 PrnDataWriteCustomMedia(HANDLE printer, DriverContext* ctx)
{
    if (!ctx || !ctx->values) return 0;
    UINT32 max = (UINT32)ItemGetStoredValueById(ctx, ITEM_wdmCustomMediaMaxNum, NULL) & 0xFFFF;
    UINT32 records = MediaRecords(ctx);
    BYTE* block = (BYTE*)UtilAllocZero(max ? max * MEDIA_RECORD_BYTES : 1);
    if (!block) return 0;
    const CustomMediaRow* r = TblGetCustomMediaTable();
    for (UINT32 i = 0; i < records && r && r[i].n; i++) {
        BYTE* rec = block + (SIZE_T)i * MEDIA_RECORD_BYTES;
        VbPutU32(rec, (UINT32)ItemGetStoredValueById(ctx, r[i].quotItem, NULL));
        VbPutU32(rec + 4, (UINT32)ItemGetStoredValueById(ctx, r[i].charSetItem, NULL));
        ItemDescriptor* name = ItemFindById(ctx, r[i].nameItem);
        const BYTE* text = name ? ItemValuePtr(ctx, name) : NULL;
        if (text) CopyMemory(rec + 8, text, MEDIA_NAME_BYTES);
        rec[8 + MEDIA_NAME_BYTES - 1] = 0;
    }
    BOOL ok = WriteCount(printer, TEXT("CustomMediaDataNum"),
                         (UINT32)ItemGetStoredValueById(ctx, ITEM_wdmCustomMediaDataNum, NULL));
    ok = PrnDataSetBinary(printer, block, max * MEDIA_RECORD_BYTES, TEXT("CustomMediaData")) && ok;
    UtilFreeGlobal(block);
    return ok ? 1 : 0;
}

INT32 PrnDataReadCustomMedia(HANDLE printer, DriverContext* ctx)
{
    if (!PrnDataResetCustomMedia(ctx)) return 0;
    UINT32 count = 0;
    if (!ReadCount(printer, TEXT("CustomMediaDataNum"), &count) || !count) return 0;
    UINT32 max = (UINT32)ItemGetStoredValueById(ctx, ITEM_wdmCustomMediaMaxNum, NULL) & 0xFFFF;
    if (!max) return 0;
    BYTE* block = (BYTE*)UtilAllocZero(max * MEDIA_RECORD_BYTES);
    BOOL ok = block && ReadExact(printer, TEXT("CustomMediaData"), block, max * MEDIA_RECORD_BYTES) == ERROR_SUCCESS;
    if (ok) {
        UINT32 records = MediaRecords(ctx);
        if (count > records) count = records;
        ItemSetStoredValueById(ctx, ITEM_wdmCustomMediaDataNum, (LONG_PTR)count, NULL);
        const CustomMediaRow* r = TblGetCustomMediaTable();
        for (UINT32 i = 0; i < count && r && r[i].n; i++) {
            BYTE* rec = block + (SIZE_T)i * MEDIA_RECORD_BYTES;
            ItemSetStoredValueById(ctx, r[i].quotItem, (LONG_PTR)VbGetU32(rec), NULL);
            ItemDescriptor* name = ItemFindById(ctx, r[i].nameItem);
            BYTE* text = name ? ItemValuePtr(ctx, name) : NULL;
            if (text) {
                UINT size = ITEM_SIZE(name->sizeType) < (UINT)MEDIA_NAME_BYTES ? ITEM_SIZE(name->sizeType)
                                                                               : (UINT)MEDIA_NAME_BYTES;
                CopyMemory(text, rec + 8, size);
                if (size) text[size - 1] = 0;
            }
            ItemSetStoredValueById(ctx, r[i].charSetItem, (LONG_PTR)VbGetU32(rec + 4), NULL);
        }
    }
    UtilFreeGlobal(block);
    return ok ? 1 : 0;
}
