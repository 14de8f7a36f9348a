// Readable dump of a description parse state (see desc_dump.h). Names come from the name
// lookups in use; numbers are shown beside them so that unnamed values stay readable.
#include "desc_text.h"
#include "desc_dump.h"
#include "desc_value_dump.h"
#include "desc_services.h"
#include "desc_rules_dump.h"
#include <stdio.h>

static void PutValue(DescText* t, UINT16 itemId, UINT64 value)
{
    // The item's own value names first, then the names of description options (item 0).
    const ValueNameRow* row = itemId ? DescGetNameLookup()->findValueSymbol(itemId, (UINT16)value) : NULL;
    if (!row) row = DescGetNameLookup()->findValueSymbol(0, (UINT16)value);
    if (row && row->name) DescTextPrintf(t, "%s (%u)", row->name, (unsigned)value);
    else DescTextPrintf(t, "%llu", (unsigned long long)value);
}

static void PutOrientation(DescText* t, UINT32 orientation) { PutValue(t, 7, orientation); }

static void PutType(DescText* t, UINT16 type)
{
    static const struct {
        UINT16 kind;
        const char* name;
    } kinds[] = {
        {DESC_TYPE_PICKONE, "PickOne"},   {DESC_TYPE_PICKMANY, "PickMany"}, {DESC_TYPE_BOOLEAN, "Boolean"},
        {DESC_TYPE_NUMERIC, "Numeric"},   {DESC_TYPE_STRING, "String"},     {DESC_TYPE_PICKPAGE, "PickPage"},
        {DESC_TYPE_PICKSLOT, "PickSlot"}, {DESC_TYPE_FONTTBL, "FontTbl"},
    };
    const char* name = NULL;
    for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; i++)
        if (kinds[i].kind == DESC_KIND(type)) name = kinds[i].name;
    DescTextPrintf(t, "%s", name ? name : "?");
    if (type & DESC_TYPE_IDENTITY) DescTextPut(t, "|Identity", 9);
    if (type & DESC_TYPE_UNKNOWN) DescTextPut(t, "|TypeUnknown", 12);
    DescTextPrintf(t, " (0x%04X)", (unsigned)type);
}

static const FeatureNode* EarlierHolder(const DescParseState* state, const FeatureNode* node)
{
    for (const FeatureNode* n = state->header->firstNode; n && n != node; n = n->next)
        if (DescNodeValue(n) == DescNodeValue(node)) return n;
    return NULL;
}

static void DumpNode(DescText* t, const DescParseState* state, const FeatureNode* node)
{
    DescTextPut(t, "feature ", 8);
    DescTextPutSymbol(t, node->key);
    DescTextPrintf(t, " item %u sub-key %u type ", (unsigned)node->itemId, (unsigned)node->subKey);
    PutType(t, node->type);
    DescTextPrintf(t, " default %u\n", (unsigned)node->defaultValue);
    if (node->commands) {
        DescTextPut(t, "  commands ", 11);
        DescTextPutCommand(t, node->commands->first);
        DescTextPut(t, " ", 1);
        DescTextPutCommand(t, node->commands->second);
        DescTextPut(t, "\n", 1);
    }
    if (!DescNodeValue(node)) return;
    const FeatureNode* holder = EarlierHolder(state, node);
    if (holder) {
        DescTextPut(t, "  value shared with ", 20);
        DescTextPutSymbol(t, holder->key);
        DescTextPrintf(t, " sub-key %u\n", (unsigned)holder->subKey);
        return;
    }
    static const DescValueDumpStyle style = {PutValue, PutOrientation};
    DescDumpValueRecord(t, node, &style);
}

char* DescDumpParseState(const DescParseState* state)
{
    DescText t = {NULL, 0, 0, FALSE};
    const DescImageHeader* h = state->header;
    DescTextPut(&t, "version ", 8);
    DescTextPutWide(&t, h->version);
    DescTextPut(&t, "\nui-resource-library ", 21);
    DescTextPutWide(&t, h->uiResDllName);
    DescTextPut(&t, "\nexc-dep-library ", 17);
    DescTextPutWide(&t, h->excDepDllName);
    DescTextPut(&t, "\n", 1);
    for (const FeatureNode* n = h->firstNode; n; n = n->next) DumpNode(&t, state, n);
    DescDumpSlots(&t, h);
    DescDumpFontList(&t, "device-fonts", h->deviceFonts, h->deviceFontCount);
    DescDumpFontList(&t, "font-cartridges", h->fontCartridges, h->fontCartridgeCount);
    // Rules and templates (desc_rules_dump.cpp).
    char* rules = DescDumpRuleRecords(state);
    if (rules) DescTextPut(&t, rules, strlen(rules));
    else t.failed = TRUE;
    DescFreeBlock(rules);
    DescTextPrintf(&t, "lines %u malformed %u refused %u unresolved %u\n", state->stats.lines, state->stats.malformed,
                   state->stats.refused, state->stats.unresolved);
    if (state->openName) {
        DescTextPut(&t, "open block ", 11);
        DescTextPutCommand(&t, state->openName);
        DescTextPut(&t, "\n", 1);
    }
    if (t.failed) {
        DescFreeBlock(t.data);
        return NULL;
    }
    return t.data;
}
