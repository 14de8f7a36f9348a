// Readable dump of a description parse state (see desc_dump.h). Names come from the name
// lookups in use; numbers are shown beside them so that unnamed values stay readable.
#include "desc_text.h"
#include "desc_dump.h"
#include "desc_value_dump.h"
#include "desc_services.h"
#include "desc_rules_dump.h"
#include <stdarg.h>
#include <stdio.h>

typedef DescText DumpText;

static void Put(DumpText* t, const char* s, size_t n) { DescTextPut(t, s, n); }
static void Printf(DumpText* t, const char* format, ...) __attribute__((format(printf, 2, 3)));
static void Printf(DumpText* t, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    DescTextVPrintf(t, format, ap);
    va_end(ap);
}

// An 8-bit text in double quotes with C escapes; "-" for none.
static void PutQuoted(DumpText* t, const char* s) { DescTextPutCommand(t, s); }

static void PutWide(DumpText* t, LPCWSTR s) { DescTextPutWide(t, s); }

static void PutSymbol(DumpText* t, UINT16 symbolId) { DescTextPutSymbol(t, symbolId); }

static void PutValue(DumpText* t, UINT16 itemId, UINT64 value)
{
    // The item's own value names first, then the names of description options (item 0).
    const ValueNameRow* row = itemId ? DescGetNameLookup()->findValueSymbol(itemId, (UINT16)value) : NULL;
    if (!row) row = DescGetNameLookup()->findValueSymbol(0, (UINT16)value);
    if (row && row->name)
        Printf(t, "%s (%u)", row->name, (unsigned)value);
    else
        Printf(t, "%llu", (unsigned long long)value);
}

static void PutOrientation(DumpText* t, UINT32 orientation) { PutValue(t, 7, orientation); }

static void PutType(DumpText* t, UINT16 type)
{
    static const struct { UINT16 kind; const char* name; } kinds[] = {
        {DESC_TYPE_PICKONE, "PickOne"}, {DESC_TYPE_PICKMANY, "PickMany"}, {DESC_TYPE_BOOLEAN, "Boolean"},
        {DESC_TYPE_NUMERIC, "Numeric"}, {DESC_TYPE_STRING, "String"},     {DESC_TYPE_PICKPAGE, "PickPage"},
        {DESC_TYPE_PICKSLOT, "PickSlot"}, {DESC_TYPE_FONTTBL, "FontTbl"},
    };
    const char* name = NULL;
    for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; i++)
        if (kinds[i].kind == DESC_KIND(type)) name = kinds[i].name;
    Printf(t, "%s", name ? name : "?");
    if (type & DESC_TYPE_IDENTITY) Put(t, "|Identity", 9);
    if (type & DESC_TYPE_UNKNOWN) Put(t, "|TypeUnknown", 12);
    Printf(t, " (0x%04X)", (unsigned)type);
}

static const FeatureNode* EarlierHolder(const DescParseState* state, const FeatureNode* node)
{
    for (const FeatureNode* n = state->header->firstNode; n && n != node; n = n->next)
        if (n->value == node->value) return n;
    return NULL;
}

static void DumpNode(DumpText* t, const DescParseState* state, const FeatureNode* node)
{
    Put(t, "feature ", 8);
    PutSymbol(t, node->key);
    Printf(t, " item %u sub-key %u type ", (unsigned)node->itemId, (unsigned)node->subKey);
    PutType(t, node->type);
    Printf(t, " default %u\n", (unsigned)node->defaultValue);
    if (node->commands) {
        Put(t, "  commands ", 11);
        PutQuoted(t, node->commands->first);
        Put(t, " ", 1);
        PutQuoted(t, node->commands->second);
        Put(t, "\n", 1);
    }
    if (!node->value) return;
    const FeatureNode* holder = EarlierHolder(state, node);
    if (holder) {
        Put(t, "  value shared with ", 20);
        PutSymbol(t, holder->key);
        Printf(t, " sub-key %u\n", (unsigned)holder->subKey);
        return;
    }
    static const DescValueDumpStyle style = {PutValue, PutOrientation};
    DescDumpValueRecord(t, node, &style);
}

static void DumpFontList(DumpText* t, const char* title, DeviceFontEntry* const* list, INT32 count)
{
    Printf(t, "%s %d\n", title, count);
    for (INT32 i = 0; list && i < count; i++) {
        Printf(t, "  %d ", list[i]->id);
        PutQuoted(t, list[i]->name);
        Put(t, "\n", 1);
    }
}

static void DumpSlots(DumpText* t, const DescImageHeader* h) { DescDumpSlots(t, h); }

char* DescDumpParseState(const DescParseState* state)
{
    DumpText t = {NULL, 0, 0, FALSE};
    const DescImageHeader* h = state->header;
    Put(&t, "version ", 8);
    PutWide(&t, h->version);
    Put(&t, "\nui-resource-library ", 21);
    PutWide(&t, h->uiResDllName);
    Put(&t, "\nexc-dep-library ", 17);
    PutWide(&t, h->excDepDllName);
    Put(&t, "\n", 1);
    for (const FeatureNode* n = h->firstNode; n; n = n->next) DumpNode(&t, state, n);
    DumpSlots(&t, h);
    DumpFontList(&t, "device-fonts", h->deviceFonts, h->deviceFontCount);
    DumpFontList(&t, "font-cartridges", h->fontCartridges, h->fontCartridgeCount);
    // Rules and templates (desc_rules_dump.cpp).
    char* rules = DescDumpRuleRecords(state);
    if (rules)
        Put(&t, rules, strlen(rules));
    else
        t.failed = TRUE;
    DescFreeBlock(rules);
    Printf(&t, "lines %u malformed %u refused %u unresolved %u\n", state->stats.lines, state->stats.malformed,
           state->stats.refused, state->stats.unresolved);
    if (state->openName) {
        Put(&t, "open block ", 11);
        PutQuoted(&t, state->openName);
        Put(&t, "\n", 1);
    }
    if (t.failed) {
        DescFreeBlock(t.data);
        return NULL;
    }
    return t.data;
}
