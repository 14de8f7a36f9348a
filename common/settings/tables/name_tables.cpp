// Lookups over the symbol table and the two value-name tables. The description parser and the
// setting-file loader look names up for every line they read, so each lookup goes through a
// hash index built once per process on first use; the index keeps the first row of the table
// order for a repeated key, which is the answer a scan of the tables gives.
#include <string.h>
#include "settings/tables/name_tables.h"

// Slot counts of the open-addressing indexes (powers of two, at least twice the rows indexed).
#define SYMBOL_INDEX_BITS 12
#define VALUE_INDEX_BITS 14
#define SYMBOL_INDEX_SLOTS (1u << SYMBOL_INDEX_BITS)
#define VALUE_INDEX_SLOTS (1u << VALUE_INDEX_BITS)

// Slots hold a row number + 1 (0 = empty). Value rows are numbered over both tables: the rows
// of the first table, then those of the second.
typedef struct _NameIndexes {
    BOOL symbolsIndexed;
    BOOL valuesIndexed;
    UINT16 symbolByName[SYMBOL_INDEX_SLOTS];
    UINT16 symbolByCode[SYMBOL_INDEX_SLOTS];
    UINT16 valueByName[VALUE_INDEX_SLOTS];
    UINT16 valueByCode[VALUE_INDEX_SLOTS];
} NameIndexes;

static NameIndexes s_nameIndexes;

static UINT TblRowCount(INT16 count)
{
    return count > 0 ? (UINT)count : 0;
}

static UINT32 TblHashName(const char* name)
{
    UINT32 h = 2166136261u;
    for (const unsigned char* p = (const unsigned char*)name; *p; p++) {
        h ^= *p;
        h *= 16777619u;
    }
    return h;
}

static UINT32 TblHashKey(UINT32 key)
{
    key ^= key >> 16;
    key *= 0x7FEB352Du;
    key ^= key >> 15;
    key *= 0x846CA68Bu;
    key ^= key >> 16;
    return key;
}

static UINT32 TblValueKey(UINT16 itemId, UINT16 optionCode)
{
    return ((UINT32)itemId << 16) | optionCode;
}

// The value row with the given number over both tables, or NULL.
static const ValueNameRow* TblValueRowAt(UINT number)
{
    const ValueNameTable* first = TblGetValueNameTable(0);
    const ValueNameTable* second = TblGetValueNameTable(1);
    UINT n1 = TblRowCount(first->count);
    if (number < n1)
        return &first->rows[number];
    number -= n1;
    if (number < TblRowCount(second->count))
        return &second->rows[number];
    return NULL;
}

// ---- Scans in table order (the reference answers)

const SymbolRow* TblScanSymbolByCode(UINT16 symbolId)
{
    const SymbolTable* t = TblGetSymbolTable();
    for (UINT i = 0; i < TblRowCount(t->count); i++)
        if (t->rows[i].symbolId == symbolId)
            return &t->rows[i];
    return NULL;
}

const SymbolRow* TblFindFirstSymbolOfItem(UINT16 itemId)
{
    if (itemId == 0)
        return NULL;
    const SymbolTable* t = TblGetSymbolTable();
    for (UINT i = 0; i < TblRowCount(t->count); i++)
        if (t->rows[i].itemId == itemId)
            return &t->rows[i];
    return NULL;
}

const SymbolRow* TblScanSymbolByName(const char* name)
{
    if (!name)
        return NULL;
    const SymbolTable* t = TblGetSymbolTable();
    for (UINT i = 0; i < TblRowCount(t->count); i++)
        if (t->rows[i].name && strcmp(t->rows[i].name, name) == 0)
            return &t->rows[i];
    return NULL;
}

const ValueNameRow* TblScanValueSymbol(UINT16 itemId, UINT16 optionCode)
{
    for (UINT k = 0; k < 2; k++) {
        const ValueNameTable* t = TblGetValueNameTable(k);
        for (UINT i = 0; i < TblRowCount(t->count); i++)
            if (t->rows[i].itemId == itemId && t->rows[i].optionCode == optionCode)
                return &t->rows[i];
    }
    return NULL;
}

const ValueNameRow* TblScanValueSymbolByName(const char* name)
{
    if (!name)
        return NULL;
    for (UINT k = 0; k < 2; k++) {
        const ValueNameTable* t = TblGetValueNameTable(k);
        for (UINT i = 0; i < TblRowCount(t->count); i++)
            if (t->rows[i].name && strcmp(t->rows[i].name, name) == 0)
                return &t->rows[i];
    }
    return NULL;
}

// ---- Index construction

// Inserts row number `row` under hash h unless an earlier row with an equal key holds a slot
// of the probe sequence (`same` compares the key of a stored row with the new row's key).
static void TblIndexInsert(UINT16* slots, UINT mask, UINT32 h, UINT row,
                           BOOL (*same)(UINT stored, UINT row))
{
    for (UINT i = h & mask;; i = (i + 1) & mask) {
        if (slots[i] == 0) {
            slots[i] = (UINT16)(row + 1);
            return;
        }
        if (same(slots[i] - 1, row))
            return;
    }
}

static BOOL TblSameSymbolName(UINT a, UINT b)
{
    const SymbolRow* rows = TblGetSymbolTable()->rows;
    return strcmp(rows[a].name, rows[b].name) == 0;
}

static BOOL TblSameSymbolCode(UINT a, UINT b)
{
    const SymbolRow* rows = TblGetSymbolTable()->rows;
    return rows[a].symbolId == rows[b].symbolId;
}

static BOOL TblSameValueName(UINT a, UINT b)
{
    return strcmp(TblValueRowAt(a)->name, TblValueRowAt(b)->name) == 0;
}

static BOOL TblSameValueCode(UINT a, UINT b)
{
    const ValueNameRow* ra = TblValueRowAt(a);
    const ValueNameRow* rb = TblValueRowAt(b);
    return ra->itemId == rb->itemId && ra->optionCode == rb->optionCode;
}

static BOOL TblBuildNameIndexes(NameIndexes* x)
{
    const SymbolTable* st = TblGetSymbolTable();
    UINT ns = TblRowCount(st->count);
    // A table too large for its index is looked up by scanning instead.
    if (ns * 2 <= SYMBOL_INDEX_SLOTS) {
        for (UINT i = 0; i < ns; i++) {
            if (st->rows[i].name)
                TblIndexInsert(x->symbolByName, SYMBOL_INDEX_SLOTS - 1, TblHashName(st->rows[i].name),
                               i, TblSameSymbolName);
            TblIndexInsert(x->symbolByCode, SYMBOL_INDEX_SLOTS - 1, TblHashKey(st->rows[i].symbolId), i,
                           TblSameSymbolCode);
        }
        x->symbolsIndexed = TRUE;
    }
    UINT nv = TblRowCount(TblGetValueNameTable(0)->count) + TblRowCount(TblGetValueNameTable(1)->count);
    if (nv * 2 <= VALUE_INDEX_SLOTS && nv < 0xFFFF) {
        for (UINT i = 0; i < nv; i++) {
            const ValueNameRow* r = TblValueRowAt(i);
            if (r->name)
                TblIndexInsert(x->valueByName, VALUE_INDEX_SLOTS - 1, TblHashName(r->name), i, TblSameValueName);
            TblIndexInsert(x->valueByCode, VALUE_INDEX_SLOTS - 1,
                           TblHashKey(TblValueKey(r->itemId, r->optionCode)), i, TblSameValueCode);
        }
        x->valuesIndexed = TRUE;
    }
    return TRUE;
}

// The indexes, built by the first caller; the initialisation of a function-local static is
// done exactly once even when several threads arrive at the same time.
static const NameIndexes* TblNameIndexes(void)
{
    static const BOOL built = TblBuildNameIndexes(&s_nameIndexes);
    (void)built;
    return &s_nameIndexes;
}

// ---- Indexed lookups

const SymbolRow* CtxFindSymbolByCode(UINT16 symbolId)
{
    const NameIndexes* x = TblNameIndexes();
    if (!x->symbolsIndexed)
        return TblScanSymbolByCode(symbolId);
    const SymbolRow* rows = TblGetSymbolTable()->rows;
    const UINT mask = SYMBOL_INDEX_SLOTS - 1;
    for (UINT i = TblHashKey(symbolId) & mask; x->symbolByCode[i]; i = (i + 1) & mask) {
        const SymbolRow* r = &rows[x->symbolByCode[i] - 1];
        if (r->symbolId == symbolId)
            return r;
    }
    return NULL;
}

const SymbolRow* CtxFindSymbolByName(const char* name)
{
    if (!name)
        return NULL;
    const NameIndexes* x = TblNameIndexes();
    if (!x->symbolsIndexed)
        return TblScanSymbolByName(name);
    const SymbolRow* rows = TblGetSymbolTable()->rows;
    const UINT mask = SYMBOL_INDEX_SLOTS - 1;
    for (UINT i = TblHashName(name) & mask; x->symbolByName[i]; i = (i + 1) & mask) {
        const SymbolRow* r = &rows[x->symbolByName[i] - 1];
        if (strcmp(r->name, name) == 0)
            return r;
    }
    return NULL;
}

const ValueNameRow* CtxFindValueSymbol(UINT16 itemId, UINT16 optionCode)
{
    const NameIndexes* x = TblNameIndexes();
    if (!x->valuesIndexed)
        return TblScanValueSymbol(itemId, optionCode);
    const UINT mask = VALUE_INDEX_SLOTS - 1;
    for (UINT i = TblHashKey(TblValueKey(itemId, optionCode)) & mask; x->valueByCode[i]; i = (i + 1) & mask) {
        const ValueNameRow* r = TblValueRowAt(x->valueByCode[i] - 1);
        if (r->itemId == itemId && r->optionCode == optionCode)
            return r;
    }
    return NULL;
}

const ValueNameRow* CtxFindValueSymbolByName(const char* name)
{
    if (!name)
        return NULL;
    const NameIndexes* x = TblNameIndexes();
    if (!x->valuesIndexed)
        return TblScanValueSymbolByName(name);
    const UINT mask = VALUE_INDEX_SLOTS - 1;
    for (UINT i = TblHashName(name) & mask; x->valueByName[i]; i = (i + 1) & mask) {
        const ValueNameRow* r = TblValueRowAt(x->valueByName[i] - 1);
        if (strcmp(r->name, name) == 0)
            return r;
    }
    return NULL;
}
