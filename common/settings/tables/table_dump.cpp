// Readable dumps of the static name tables and the value maps, one text line at a time, in
// the line forms the tables are documented in. Used by the tests and by diagnostics.
#include "settings/tables/name_tables.h"

#define DUMP_LINE_CHARS 4096

// A bounded line under construction; text that does not fit marks the line as overflowed.
typedef struct _DumpLine {
    UINT len;
    BOOL overflow;
    char text[DUMP_LINE_CHARS];
} DumpLine;

static void DumpReset(DumpLine* l)
{
    l->len = 0;
    l->overflow = FALSE;
    l->text[0] = 0;
}

static void DumpText(DumpLine* l, const char* s)
{
    if (!s)
        s = "(null)";
    for (; *s; s++) {
        if (l->len + 1 >= DUMP_LINE_CHARS) {
            l->overflow = TRUE;
            break;
        }
        l->text[l->len++] = *s;
    }
    l->text[l->len] = 0;
}

static void DumpUnsigned(DumpLine* l, UINT64 v)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    char out[24];
    for (int i = 0; i < n; i++)
        out[i] = digits[n - 1 - i];
    out[n] = 0;
    DumpText(l, out);
}

static void DumpSigned(DumpLine* l, INT64 v)
{
    if (v < 0) {
        DumpText(l, "-");
        DumpUnsigned(l, (UINT64)0 - (UINT64)v);
    } else {
        DumpUnsigned(l, (UINT64)v);
    }
}

static void DumpHex(DumpLine* l, UINT v, int minDigits)
{
    static const char hex[] = "0123456789ABCDEF";
    char out[16];
    int n = 0;
    char rev[16];
    do {
        rev[n++] = hex[v & 0xF];
        v >>= 4;
    } while (v && n < 8);
    while (n < minDigits && n < 8)
        rev[n++] = '0';
    out[0] = '0';
    out[1] = 'x';
    for (int i = 0; i < n; i++)
        out[2 + i] = rev[n - 1 - i];
    out[2 + n] = 0;
    DumpText(l, out);
}

// Wide code text as 8-bit (the codes are ASCII; anything else shows as '?').
static void DumpWide(DumpLine* l, LPCWSTR s)
{
    if (!s) {
        DumpText(l, "null");
        return;
    }
    char c[2] = {0, 0};
    for (; *s; s++) {
        c[0] = (*s < 0x80) ? (char)*s : '?';
        DumpText(l, c);
    }
}

void TblDumpSymbolTable(TblDumpLineFn fn, void* user)
{
    if (!fn)
        return;
    const SymbolTable* t = TblGetSymbolTable();
    DumpLine l;
    for (INT16 i = 0; i < t->count; i++) {
        const SymbolRow* r = &t->rows[i];
        DumpReset(&l);
        DumpUnsigned(&l, r->symbolId);
        DumpText(&l, " ");
        DumpText(&l, r->name);
        if (r->itemId) {
            DumpText(&l, ":");
            DumpUnsigned(&l, r->itemId);
        }
        fn(user, l.text);
    }
}

BOOL TblDumpValueNameTable(UINT index, TblDumpLineFn fn, void* user)
{
    const ValueNameTable* t = TblGetValueNameTable(index);
    if (!t || !fn)
        return FALSE;
    DumpLine l;
    for (INT16 i = 0; i < t->count; i++) {
        const ValueNameRow* r = &t->rows[i];
        DumpReset(&l);
        DumpUnsigned(&l, r->itemId);
        DumpText(&l, "/");
        DumpUnsigned(&l, r->symbolId);
        DumpText(&l, r->kind == 0 ? " names: " : ": ");
        DumpUnsigned(&l, r->optionCode);
        DumpText(&l, " ");
        DumpText(&l, r->name);
        if (r->kind != 0 ? r->storedValue != (INT64)r->optionCode : r->storedValue != 0) {
            DumpText(&l, " =");
            DumpSigned(&l, r->storedValue);
        }
        fn(user, l.text);
    }
    return TRUE;
}

// Appends one list of a value map and returns the row after its end row.
static const ItemValueMap* DumpValueMapList(DumpLine* l, UINT16 itemId, const ItemValueMap* row)
{
    const ItemValueMap* first = row;
    BOOL any = FALSE;
    for (; row->optionCode != 0; row++) {
        if (row->optionCode == ITEM_OPTION_NOT_OFFERED)
            continue;
        if (any)
            DumpText(l, ", ");
        any = TRUE;
        DumpUnsigned(l, row->storedValue);
        DumpText(l, "\xE2\x86\x92");  // U+2192 RIGHTWARDS ARROW
        DumpUnsigned(l, row->optionCode);
        const ValueNameRow* name = CtxFindValueSymbol(itemId, row->optionCode);
        if (name && name->kind != 0) {
            DumpText(l, " ");
            DumpText(l, name->name);
        }
    }
    const ItemValueMap* end = row;
    // The stored values not offered, with runs of consecutive values as ranges.
    BOOL anyOff = FALSE;
    for (row = first; row < end; row++) {
        if (row->optionCode != ITEM_OPTION_NOT_OFFERED)
            continue;
        const ItemValueMap* last = row;
        while (last + 1 < end && last[1].optionCode == ITEM_OPTION_NOT_OFFERED &&
               last[1].storedValue == last->storedValue + 1)
            last++;
        DumpText(l, anyOff ? "," : (any ? "; not offered: " : "not offered: "));
        anyOff = TRUE;
        DumpUnsigned(l, row->storedValue);
        if (last != row) {
            DumpText(l, "-");
            DumpUnsigned(l, last->storedValue);
        }
        row = last;
    }
    return end + 1;
}

BOOL TblDumpValueMap(UINT16 itemId, const char* keyName, const ItemValueMap* map, UINT listCount,
                     TblDumpLineFn fn, void* user)
{
    if (!map || !fn || listCount < 1 || listCount > 2)
        return FALSE;
    DumpLine l;
    DumpReset(&l);
    DumpUnsigned(&l, itemId);
    if (keyName) {
        DumpText(&l, " `");
        DumpText(&l, keyName);
        DumpText(&l, "`");
    }
    DumpText(&l, ": ");
    if (listCount == 1) {
        DumpValueMapList(&l, itemId, map);
    } else {
        DumpText(&l, "first list: ");
        const ItemValueMap* second = DumpValueMapList(&l, itemId, map);
        DumpText(&l, ". Second list: ");
        DumpValueMapList(&l, itemId, second);
    }
    if (l.overflow)
        return FALSE;
    fn(user, l.text);
    return TRUE;
}

void TblDumpLanguageTable(TblDumpLineFn fn, void* user)
{
    if (!fn)
        return;
    DumpLine l;
    const LanguageRow* r = TblGetLanguageTable();
    for (UINT i = 0;; i++, r++) {
        DumpReset(&l);
        if (r->id == LANGUAGE_ID_END) {
            DumpText(&l, "end ");
            DumpHex(&l, r->id, 4);
            fn(user, l.text);
            return;
        }
        DumpUnsigned(&l, i);
        DumpText(&l, " ");
        DumpUnsigned(&l, r->id);
        DumpText(&l, " ");
        DumpWide(&l, r->code);
        DumpText(&l, " ");
        DumpHex(&l, r->primary, 2);
        DumpText(&l, " ");
        DumpUnsigned(&l, r->sublanguage);
        DumpText(&l, " ");
        DumpUnsigned(&l, r->group);
        fn(user, l.text);
    }
}
