// Lookups over the static item table and the allowed-value table, and the one-line dump of
// an item row. The rows are constant; the two derived structures (the position of the gap
// between the two id runs and the item-name hash index) are built once per process on
// first use and are read-only afterwards.
#include "settings/tables/item_catalogue.h"

#include <stdio.h>

const StaticItemRow* TblGetStaticItemRows(void)
{
    return g_StaticItemRows;
}

INT TblGetStaticItemCount(void)
{
    return TBL_STATIC_ITEM_COUNT;
}

// Index of the first row whose id is not its predecessor's plus one; the count when the
// ids are dense throughout.
static INT TblComputeGap(void)
{
    for (INT i = 1; i < TBL_STATIC_ITEM_COUNT; i++) {
        if (g_StaticItemRows[i].id != g_StaticItemRows[i - 1].id + 1)
            return i;
    }
    return TBL_STATIC_ITEM_COUNT;
}

INT TblGetStaticItemGap(void)
{
    static const INT gap = TblComputeGap();
    return gap;
}

INT TblFindStaticItemIndex(UINT id)
{
    const INT count = TBL_STATIC_ITEM_COUNT;
    if (id == 0)
        return -1;

    // Direct index: ids 1 ... first gap sit at id - 1; ids above 10000 continue after the gap.
    UINT64 mapped = id > 10000 ? (UINT64)id - 10000 + (UINT64)TblGetStaticItemGap() : (UINT64)id;
    if (mapped >= 1 && mapped <= (UINT64)count && g_StaticItemRows[mapped - 1].id == id)
        return (INT)(mapped - 1);

    // Not where the dense runs put it: the first row, the last row, then a binary search
    // (the rows are sorted by id, holes or not).
    if (g_StaticItemRows[0].id == id)
        return 0;
    if (g_StaticItemRows[count - 1].id == id)
        return count - 1;
    if (id < g_StaticItemRows[0].id || id > g_StaticItemRows[count - 1].id)
        return -1;
    INT lo = 0, hi = count - 1;
    while (lo <= hi) {
        INT mid = lo + (hi - lo) / 2;
        UINT64 cur = g_StaticItemRows[mid].id;
        if (cur == id)
            return mid;
        if (cur < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

const StaticItemRow* TblFindStaticItemById(UINT id)
{
    INT index = TblFindStaticItemIndex(id);
    return index < 0 ? NULL : &g_StaticItemRows[index];
}

// ---- item names -------------------------------------------------------------------------

static BOOL TblWideEqual(LPCWSTR a, LPCWSTR b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

// FNV-1a over the UTF-16 code units.
static UINT32 TblHashWide(LPCWSTR s)
{
    UINT32 h = 2166136261u;
    for (; *s; s++) {
        h ^= (UINT32)(UINT16)*s;
        h *= 16777619u;
    }
    return h;
}

// Open addressing with linear probing; a slot holds row index + 1, 0 = empty. The table
// is at least twice the number of names, so probes stay short.
#define TBL_NAME_SLOTS 4096
static_assert(TBL_NAME_SLOTS >= 2 * TBL_STATIC_ITEM_COUNT, "name index too small");
static_assert((TBL_NAME_SLOTS & (TBL_NAME_SLOTS - 1)) == 0, "name index size is a power of two");

typedef struct _TblNameIndex {
    UINT16 slots[TBL_NAME_SLOTS];
} TblNameIndex;

static TblNameIndex s_nameIndex;

// Enters the rows in table order; a name already present keeps its first row.
static BOOL TblBuildNameIndex(void)
{
    for (INT i = 0; i < TBL_STATIC_ITEM_COUNT; i++) {
        LPCWSTR name = g_StaticItemRows[i].itemName;
        if (name == NULL)
            continue;
        UINT32 slot = TblHashWide(name) & (TBL_NAME_SLOTS - 1);
        for (;;) {
            UINT16 entry = s_nameIndex.slots[slot];
            if (entry == 0) {
                s_nameIndex.slots[slot] = (UINT16)(i + 1);
                break;
            }
            if (TblWideEqual(g_StaticItemRows[entry - 1].itemName, name))
                break;
            slot = (slot + 1) & (TBL_NAME_SLOTS - 1);
        }
    }
    return TRUE;
}

const StaticItemRow* TblFindStaticItemByItemName(LPCWSTR itemName)
{
    // The guard of this local static makes the one-time build safe for concurrent callers.
    static const BOOL built = TblBuildNameIndex();
    (void)built;
    if (itemName == NULL)
        return NULL;
    UINT32 slot = TblHashWide(itemName) & (TBL_NAME_SLOTS - 1);
    for (;;) {
        UINT16 entry = s_nameIndex.slots[slot];
        if (entry == 0)
            return NULL;
        const StaticItemRow* row = &g_StaticItemRows[entry - 1];
        if (TblWideEqual(row->itemName, itemName))
            return row;
        slot = (slot + 1) & (TBL_NAME_SLOTS - 1);
    }
}

const StaticItemRow* TblFindStaticItemByItemNameLinear(LPCWSTR itemName)
{
    if (itemName == NULL)
        return NULL;
    for (INT i = 0; i < TBL_STATIC_ITEM_COUNT; i++) {
        if (g_StaticItemRows[i].itemName && TblWideEqual(g_StaticItemRows[i].itemName, itemName))
            return &g_StaticItemRows[i];
    }
    return NULL;
}

LPCWSTR TblGetStaticItemName(UINT id)
{
    const StaticItemRow* row = TblFindStaticItemById(id);
    return row ? row->itemName : NULL;
}

// ---- allowed values ---------------------------------------------------------------------

const AllowedValueRow* TblGetAllowedValueTable(void)
{
    return g_AllowedValueTable;
}

const AllowedValueRow* TblFindAllowedValues(UINT itemId)
{
    if (itemId == 0)
        return NULL;
    for (const AllowedValueRow* row = g_AllowedValueTable; row->itemId != 0; row++) {
        if (row->itemId == itemId)
            return row;
    }
    return NULL;
}

BOOL TblIsValueAllowed(UINT itemId, DWORD value)
{
    const AllowedValueRow* row = TblFindAllowedValues(itemId);
    if (row == NULL)
        return FALSE;
    for (UINT32 i = 0; i < row->count; i++) {
        if (row->values[i] == value)
            return TRUE;
    }
    return FALSE;
}

// ---- dump -------------------------------------------------------------------------------

typedef struct _TblLine {
    LPSTR buffer;
    UINT size;
    UINT length;
    BOOL overflow;
} TblLine;

static void TblLinePut(TblLine* line, const char* text)
{
    for (; *text; text++) {
        if (line->length + 1 >= line->size) {
            line->overflow = TRUE;
            return;
        }
        line->buffer[line->length++] = *text;
    }
}

static void TblLinePutWide(TblLine* line, LPCWSTR text)
{
    char one[2] = {0, 0};
    for (; *text; text++) {
        one[0] = (*text >= 0x20 && *text < 0x7F) ? (char)*text : '?';
        TblLinePut(line, one);
    }
}

static void TblLinePutNumber(TblLine* line, const char* format, UINT64 value)
{
    char text[32];
    snprintf(text, sizeof text, format, (unsigned long long)value);
    TblLinePut(line, text);
}

static void TblLinePutType(TblLine* line, UINT type)
{
    switch (type) {
    case ITYPE_S8: TblLinePut(line, "s8"); return;
    case ITYPE_S16: TblLinePut(line, "s16"); return;
    case ITYPE_S32: TblLinePut(line, "s32"); return;
    case ITYPE_U8: TblLinePut(line, "u8"); return;
    case ITYPE_U16: TblLinePut(line, "u16"); return;
    case ITYPE_U32: TblLinePut(line, "u32"); return;
    case ITYPE_TEXT: TblLinePut(line, "text"); return;
    case ITYPE_WTEXT: TblLinePut(line, "wtext"); return;
    }
    if (type >= ITYPE_BIT0 && type < ITYPE_BIT0 + 32) {
        TblLinePutNumber(line, "b%llu", type - ITYPE_BIT0);
        return;
    }
    TblLinePutNumber(line, "type%llu", type);
}

static void TblLinePutQuoted(TblLine* line, LPCWSTR text)
{
    TblLinePut(line, "\"");
    if (text)
        TblLinePutWide(line, text);
    TblLinePut(line, "\"");
}

static void TblLinePutStorage(TblLine* line, const StaticItemRow* row)
{
    switch (row->storeKind) {
    case 0:
        TblLinePut(line, "; none");
        return;
    case 1:
        if (row->sectionName == NULL && row->keyName == NULL)
            return;
        TblLinePut(line, "; ");
        if (row->sectionName) {
            TblLinePutQuoted(line, row->sectionName);
            TblLinePut(line, "/");
        }
        TblLinePutQuoted(line, row->keyName);
        return;
    case 2:
        TblLinePut(line, "; INI ");
        if (row->sectionName)
            TblLinePutQuoted(line, row->sectionName);
        else
            TblLinePut(line, "printer name");
        TblLinePut(line, "/");
        TblLinePutQuoted(line, row->keyName);
        return;
    default:
        TblLinePutNumber(line, "; store %llu", row->storeKind);
        return;
    }
}

// Runs of consecutive values are written as a-b.
static void TblLinePutAllowed(TblLine* line, const AllowedValueRow* allowed)
{
    TblLinePut(line, "; allowed ");
    UINT32 i = 0;
    while (i < allowed->count) {
        UINT32 j = i;
        while (j + 1 < allowed->count && allowed->values[j + 1] == allowed->values[j] + 1)
            j++;
        if (i > 0)
            TblLinePut(line, ",");
        TblLinePutNumber(line, "%llu", allowed->values[i]);
        if (j > i)
            TblLinePutNumber(line, "-%llu", allowed->values[j]);
        i = j + 1;
    }
}

INT TblDumpItemRow(const StaticItemRow* row, TblItemSymbolNameFn symbolName, LPSTR buffer, UINT size)
{
    if (buffer && size > 0)
        buffer[0] = 0;
    if (row == NULL || buffer == NULL || size == 0)
        return 0;

    TblLine line = {buffer, size, 0, FALSE};
    TblLinePutNumber(&line, "%llu ", row->id);
    if (row->itemName) {
        TblLinePutWide(&line, row->itemName);
    } else {
        LPCSTR symbol = symbolName ? symbolName((UINT)row->id) : NULL;
        if (symbol) {
            TblLinePut(&line, "(");
            TblLinePut(&line, symbol);
            TblLinePut(&line, ")");
        } else {
            TblLinePut(&line, "-");
        }
    }
    TblLinePut(&line, " ");
    TblLinePutType(&line, ITEM_TYPE(row->sizeType));
    TblLinePutNumber(&line, " %llu", ITEM_SIZE(row->sizeType));
    if (ITEM_SECTION(row->sizeType) == 1)
        TblLinePutNumber(&line, " at %llu", row->offset);
    if (row->symbolId)
        TblLinePutNumber(&line, "; sym %llu", row->symbolId);
    if (row->staticFlags)
        TblLinePutNumber(&line, "; flags 0x%llX", row->staticFlags);
    TblLinePutStorage(&line, row);
    const AllowedValueRow* allowed = TblFindAllowedValues((UINT)row->id);
    if (allowed)
        TblLinePutAllowed(&line, allowed);
    if (row->valueMap)
        TblLinePut(&line, "; map");

    if (line.overflow) {
        buffer[0] = 0;
        return 0;
    }
    buffer[line.length] = 0;
    return (INT)line.length;
}
