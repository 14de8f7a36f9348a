// The chapter table of a context: its records, the INI keys that carry them, load and save,
// delete, clear, the used-tray recount and the compare of two tables.
#include "cover_chapters.h"
#include "options_tables.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/items/item_language.h"
#include <strsafe.h>

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }
static void Set(DriverContext* ctx, UINT16 id, LONG_PTR v) { ItemSetStoredValueById(ctx, id, v, NULL); }

static const UINT16 g_UsedTraySettings[PG_CHAPTER_TRAY_SLOTS] = {
    ITEM_wdmChapterUseTray1, ITEM_wdmChapterUseTray2, ITEM_wdmChapterUseTray3, ITEM_wdmChapterUseTray4,
    ITEM_wdmChapterUseTray5, ITEM_wdmChapterUseTray6, ITEM_wdmChapterUseTray7, ITEM_wdmChapterUseTray8,
};

UINT16 PgCoverUsedTraySetting(INT32 slot)
{
    return slot >= 0 && slot < PG_CHAPTER_TRAY_SLOTS ? g_UsedTraySettings[slot] : 0;
}

INT32 PgCoverChapterMax(DriverContext* ctx)
{
    INT32 max = (INT32)(UINT16)Get(ctx, ITEM_wdmChapterMax);
    return max > PG_CHAPTER_MAX_LIMIT ? PG_CHAPTER_MAX_LIMIT : max;
}

INT32 PgCoverChapterTrayMax(DriverContext* ctx)
{
    INT32 max = (INT32)(UINT16)Get(ctx, ITEM_wdmChapterTrayMax);
    return max > PG_CHAPTER_TRAY_SLOTS ? PG_CHAPTER_TRAY_SLOTS : max;
}

INT32 PgCoverChapterCount(DriverContext* ctx) { return (INT32)(UINT16)Get(ctx, ITEM_wdmChapterNum); }

ChapterRecord* PgCoverChapterTable(DriverContext* ctx, INT32* records)
{
    if (records) *records = 0;
    void** slot = CtxGetChapterTableSlot(ctx);
    INT32 max = PgCoverChapterMax(ctx);
    if (!slot || max <= 0) return NULL;
    INT32 want = max + 1;
    INT32 held = *slot ? (INT32)(GlobalSize(*slot) / sizeof(ChapterRecord)) : 0;
    if (held < want) {
        // The limit grew since the table was made: a larger table takes over the entries.
        ChapterRecord* grown = (ChapterRecord*)UtilAllocZero((DWORD)want * (DWORD)sizeof(ChapterRecord));
        if (!grown) return NULL;
        if (*slot) memcpy(grown, *slot, (SIZE_T)held * sizeof(ChapterRecord));
        UtilFreeGlobal(*slot);
        *slot = grown;
        held = want;
        ctx->work->document->chapterCount = want;
    }
    if (records) *records = held;
    return (ChapterRecord*)*slot;
}

ChapterRecord* PgCoverChapterRecord(DriverContext* ctx, INT32 index)
{
    if (index < 0 || index >= PgCoverChapterCount(ctx) || index >= PgCoverChapterMax(ctx)) return NULL;
    INT32 records = 0;
    ChapterRecord* table = PgCoverChapterTable(ctx, &records);
    return table && index < records - 1 ? &table[index] : NULL;
}

INT32 PgCoverSavedCount(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->document->chapterSavedCount : 0; }

void PgCoverKeepSavedCount(DriverContext* ctx)
{
    if (ctx && ctx->work) ctx->work->document->chapterSavedCount = PgCoverChapterCount(ctx);
}

// ---- INI keys ---------------------------------------------------------------------------------------

// The key of entry index + 1 of a field ("wdmChapterPage%d", ...; any unknown field names the
// print key) into buf of at least 32 characters.
static void PgCoverChapterKeyName(LPWSTR buf, UINT capacity, INT32 index, INT32 field)
{
    LPCWSTR format;
    switch (field) {
    case PG_CHAPTER_FIELD_PAGE: format = TEXT("wdmChapterPage%d"); break;
    case PG_CHAPTER_FIELD_TRAY: format = TEXT("wdmChapterTray%d"); break;
    case PG_CHAPTER_FIELD_KIND: format = TEXT("wdmChapterKind%d"); break;
    case PG_CHAPTER_FIELD_RANGE: format = TEXT("wdmChapterPageRange%d"); break;
    default: format = TEXT("wdmChapterPrint%d"); break;
    }
    StringCchPrintfW(buf, capacity, format, (int)(index + 1));
}

static LPCWSTR FileOrUser(DriverContext* ctx, LPCWSTR file) { return file ? file : LocGetUserIniPath(ctx); }

static LPCWSTR ReadSection(DriverContext* ctx, UINT32 flags)
{
    return (flags & PG_CHAPTER_LOAD_LANGUAGE) ? CtxCopyLanguageCode(ctx) : CtxGetPrinterName(ctx);
}

INT32 PgCoverReadChapterInt(DriverContext* ctx, INT32 index, INT32 field, LPCWSTR file, UINT32 flags)
{
    WCHAR key[32];
    PgCoverChapterKeyName(key, ARRAYSIZE(key), index, field);
    LPCWSTR path = FileOrUser(ctx, file), section = ReadSection(ctx, flags);
    return path && section ? (INT32)IniGetInt(section, key, 0, path) : 0;
}

void PgCoverReadChapterText(DriverContext* ctx, INT32 index, INT32 field, LPCWSTR file, LPWSTR text, UINT32 flags)
{
    text[0] = 0;
    WCHAR key[32];
    PgCoverChapterKeyName(key, ARRAYSIZE(key), index, field);
    LPCWSTR path = FileOrUser(ctx, file), section = ReadSection(ctx, flags);
    if (path && section) IniGetString(section, key, TEXT(""), text, PG_CHAPTER_RANGE_CHARS, path);
}

static BOOL PgCoverWriteChapterText(DriverContext* ctx, INT32 index, INT32 field, LPCWSTR text, LPCWSTR file)
{
    WCHAR key[32];
    PgCoverChapterKeyName(key, ARRAYSIZE(key), index, field);
    LPCWSTR path = FileOrUser(ctx, file), section = CtxGetPrinterName(ctx);
    return path && section ? IniWriteString(section, key, text, path) : FALSE;
}

static BOOL PgCoverWriteChapterInt(DriverContext* ctx, INT32 index, INT32 field, INT32 value, LPCWSTR file)
{
    WCHAR number[16];
    StringCchPrintfW(number, ARRAYSIZE(number), TEXT("%d"), (int)value);
    return PgCoverWriteChapterText(ctx, index, field, number, file);
}

// A page or field value read from a file: outside the record's range it is not kept.
static INT16 ClampShort(INT32 v) { return v < -32768 || v > 32767 ? 0 : (INT16)v; }
static BYTE ClampByte(INT32 v, INT32 last) { return v < 0 || v > last ? 0 : (BYTE)v; }

INT32 PgCoverLoadChapters(DriverContext* ctx, LPCWSTR file, UINT32 flags)
{
    INT32 count = PgCoverChapterCount(ctx);
    if (count <= 0) return count;
    INT32 records = 0;
    ChapterRecord* table = PgCoverChapterTable(ctx, &records);
    if (!table) return count;
    INT32 max = PgCoverChapterMax(ctx);
    for (INT32 i = 0; i < max && i < records; i++) {
        ChapterRecord* r = &table[i];
        memset(r, 0, sizeof *r);
        if (i >= count) continue;
        INT32 page = PgCoverReadChapterInt(ctx, i, PG_CHAPTER_FIELD_PAGE, file, flags);
        r->page = page >= 0 && page <= PG_CHAPTER_PAGE_LAST ? (INT16)page : 0;
        r->kind = ClampByte(PgCoverReadChapterInt(ctx, i, PG_CHAPTER_FIELD_KIND, file, flags), 3);
        r->tray = ClampShort(PgCoverReadChapterInt(ctx, i, PG_CHAPTER_FIELD_TRAY, file, flags));
        r->print = ClampByte(PgCoverReadChapterInt(ctx, i, PG_CHAPTER_FIELD_PRINT, file, flags), 2);
        PgCoverReadChapterText(ctx, i, PG_CHAPTER_FIELD_RANGE, file, r->range, flags);
    }
    return count;
}

void PgCoverSaveChapters(DriverContext* ctx, LPCWSTR file)
{
    for (INT32 i = 0;; i++) {
        ChapterRecord* r = PgCoverChapterRecord(ctx, i);
        if (!r) break;
        PgCoverWriteChapterInt(ctx, i, PG_CHAPTER_FIELD_PAGE, r->page, file);
        PgCoverWriteChapterInt(ctx, i, PG_CHAPTER_FIELD_KIND, r->kind, file);
        PgCoverWriteChapterInt(ctx, i, PG_CHAPTER_FIELD_TRAY, r->tray, file);
        PgCoverWriteChapterInt(ctx, i, PG_CHAPTER_FIELD_PRINT, r->print, file);
        WCHAR range[PG_CHAPTER_RANGE_CHARS];
        memcpy(range, r->range, sizeof range);
        range[PG_CHAPTER_RANGE_CHARS - 1] = 0;
        PgCoverWriteChapterText(ctx, i, PG_CHAPTER_FIELD_RANGE, range, file);
        if (r->page == 0) {
            Set(ctx, ITEM_wdmChapterNum, i);
            break;
        }
    }
}

// ---- trays ----------------------------------------------------------------------------------------------

INT32 PgCoverChapterTrayIndex(DriverContext* ctx, INT32 tray)
{
    ItemDescriptor* d = ItemFindById(ctx, ITEM_wdmChapterTray);
    LONG_PTR option = d ? ItemStoredToOptionValue(ctx, d, tray) : tray;
    return OptTrayIndexOfKey((UINT32)option);
}

void PgCoverRecountUsedTrays(DriverContext* ctx)
{
    UINT64 seen = 0;
    INT32 count = 0;
    for (INT32 i = 0;; i++) {
        ChapterRecord* r = PgCoverChapterRecord(ctx, i);
        if (!r || r->page == 0) break;
        if (r->kind != PG_CHAPTER_KIND_COPY) continue;
        INT32 t = PgCoverChapterTrayIndex(ctx, r->tray);
        UINT64 bit = 1ull << (t & 63);
        if (seen & bit) continue;
        seen |= bit;
        if (count < PG_CHAPTER_TRAY_SLOTS) Set(ctx, g_UsedTraySettings[count], r->tray);
        count++;
    }
    Set(ctx, ITEM_wdmChapterTrayNum, count > PG_CHAPTER_TRAY_SLOTS ? PG_CHAPTER_TRAY_SLOTS : count);
}

// ---- delete, clear, compare --------------------------------------------------------------------------

BOOL PgCoverDeleteChapter(DriverContext* ctx, INT32 index)
{
    INT32 records = 0;
    ChapterRecord* table = PgCoverChapterTable(ctx, &records);
    if (!table) return FALSE;
    INT32 max = PgCoverChapterMax(ctx);  // the table holds at least max + 1 records
    ChapterRecord* copy = (ChapterRecord*)UtilAllocZero((DWORD)records * (DWORD)sizeof(ChapterRecord));
    if (!copy) return FALSE;
    memcpy(copy, table, (SIZE_T)records * sizeof(ChapterRecord));
    INT32 i = 0, j = 0;
    BOOL counted = FALSE;
    while (j < max) {
        if (i == index) {
            i++;
            continue;
        }
        if (j < max - 1) table[j] = copy[i];
        else memset(&table[j], 0, sizeof table[j]);
        if (!counted && table[j].page == 0) {
            PgCoverKeepSavedCount(ctx);
            Set(ctx, ITEM_wdmChapterNum, j);
            counted = TRUE;
        }
        i++;
        j++;
    }
    UtilFreeGlobal(copy);
    return TRUE;
}

void PgCoverClearChapters(DriverContext* ctx)
{
    INT32 records = 0;
    ChapterRecord* table = PgCoverChapterTable(ctx, &records);
    if (table) memset(table, 0, (SIZE_T)(records - 1) * sizeof(ChapterRecord));
    PgCoverKeepSavedCount(ctx);
    Set(ctx, ITEM_wdmChapterNum, 0);
}

INT32 PgCoverChaptersDiffer(DriverContext* ctx, const ChapterRecord* a, const ChapterRecord* b)
{
    if (!a || !b) return 1;
    INT32 n = PgCoverChapterCount(ctx), max = PgCoverChapterMax(ctx);
    if (n > max) n = max;
    for (INT32 i = 0; i < n; i++)
        if (a[i].page != b[i].page || a[i].kind != b[i].kind || a[i].tray != b[i].tray || a[i].print != b[i].print) return 1;
    return 0;
}
