// Readable dump of a relocated description image: the header texts, the feature nodes in the
// image's order with their options, values and commands, the item slots, the font lists, the
// rule sets with every entry they reach (programs in postfix form) and the header templates.
// It holds no address, so an image built from a parse and the same image loaded from its cache
// file give the same text.
#include "desc_text.h"
#include "desc_image.h"
#include "desc_value_dump.h"
#include "desc_rules_dump.h"
#include "desc_services.h"
#include <stdio.h>
#include <stdlib.h>

// Builds one growing text by walking the image's linked lists and tables from DescDumpImage, which
// passes a single DescText through the section writers in a fixed order. Nodes come first, then
// slots, font lists, rule sets and templates. Records are named by their position in a list, so a
// node line and the rule-set section agree because both count along the same list. A failure is
// noted in the text's failed flag while the writers carry on, and DescDumpImage looks at that flag
// at the end. Template and branch writers call each other, with the level argument carrying the
// indentation.
static void PutProgram(DescText* t, const ConditionOp* program)
{
    // A missing program shows as "-", which keeps it distinct from a present one, whose postfix
    // form stands in brackets.
    if (!program) {
        DescTextPutS(t, "-");
        return;
    }
    DescTextPut(t, "[", 1);
    DescPutProgramPostfix(t, program);
    DescTextPut(t, "]", 1);
}

// " disable [..] grey [..] lock [..]" and the line's end.
static void PutStatePrograms(DescText* t, const ConditionOp* disable, const ConditionOp* grey, const ConditionOp* lock)
{
    // The leading space lets this follow text already on the line. All three labels are written
    // even for missing programs, so lines keep the same shape and can be compared.
    DescTextPutS(t, " disable ");
    PutProgram(t, disable);
    DescTextPutS(t, " grey ");
    PutProgram(t, grey);
    DescTextPutS(t, " lock ");
    PutProgram(t, lock);
    DescTextPut(t, "\n", 1);
}

// ---------------------------------------------------------------------------------------------
// Features

static void PutOptionValue(DescText* t, UINT16 itemId, UINT64 value)
{
    // The item id goes unused here; the parameter is there to fit the callback slot in
    // DescValueDumpStyle. The cast makes the argument match %llu.
    DescTextPrintf(t, "%llu", (unsigned long long)value);
}
static void PutOrientation(DescText* t, UINT32 orientation) { DescTextPrintf(t, "orientation %u", (unsigned)orientation); }

static void DumpValue(DescText* t, const FeatureNode* node)
{
    // The shared value dumper takes its option and orientation writers from this table, so here
    // both come out as plain numbers. The initializers are positional and must follow the field
    // order of DescValueDumpStyle.
    static const DescValueDumpStyle style = {PutOptionValue, PutOrientation};
    DescDumpValueRecord(t, node, &style);
}

// A record's address and the index of the first node (or the rule set) that holds it.
typedef struct {
    // Used as an identity to compare, not followed or printed; the text gets the index instead,
    // since addresses differ between runs.
    const void* record;
    SIZE_T index;
} HeldRecord;

static int CompareHeld(const void* a, const void* b)
{
    const HeldRecord* x = (const HeldRecord*)a;
    const HeldRecord* y = (const HeldRecord*)b;
    // The pointers are compared as integers because C leaves the ordering of pointers into
    // unrelated objects undefined.
    if (x->record != y->record) return (UINT_PTR)x->record < (UINT_PTR)y->record ? -1 : 1;
    // Equal records fall back to the index, since qsort promises no order among equal elements.
    // FindHeld relies on this to land on the earliest holder.
    return x->index < y->index ? -1 : x->index > y->index ? 1 : 0;
}

// The records in address order, each with the lowest index that holds it.
static void SortHeld(HeldRecord* held, SIZE_T count)
{
    // With no entries the array was never allocated and is NULL, so qsort is not called on it.
    if (count) qsort(held, count, sizeof *held, CompareHeld);
}

// The lowest index that holds `record`, or -1.
static INT64 FindHeld(const HeldRecord* held, SIZE_T count, const void* record)
{
    // A lower-bound search over an array already sorted by SortHeld: it stops at the first entry
    // not below the record. With entries (A,0), (A,3), (B,1) and A below B, looking for A narrows
    // to position 0 and gives 0, while B ends at position 2 and gives 1. An empty array gives -1.
    SIZE_T lo = 0, hi = count;
    while (lo < hi) {
        SIZE_T mid = lo + (hi - lo) / 2;
        if ((UINT_PTR)held[mid].record < (UINT_PTR)record) lo = mid + 1;
        else hi = mid;
    }
    return lo < count && held[lo].record == record ? (INT64)held[lo].index : -1;
}

static void DumpNodes(DescText* t, const DescriptionImage* image)
{
    const DescImageHeader* h = &image->header;
    // Each node's value record, taken once: a node whose record an earlier node holds names
    // that node instead of dumping the record again. The records and the rule sets are looked
    // up in address order, so that a dump of many nodes and rule sets stays quick.
    SIZE_T count = 0, sets = 0;
    // The lists carry no length here, so a first pass counts them to size the arrays. The later
    // passes fill those arrays by the same walk and depend on the lists staying unchanged.
    for (const FeatureNode* node = h->firstNode; node; node = node->next) count++;
    for (const RuleSet* r = DescImageFirstRuleSet(image); r; r = r->next) sets++;
    const FeatureNode** nodes = count ? (const FeatureNode**)DescAllocBlock(count * sizeof(FeatureNode*)) : NULL;
    HeldRecord* values = count ? (HeldRecord*)DescAllocBlock(count * sizeof(HeldRecord)) : NULL;
    HeldRecord* ruleSets = sets ? (HeldRecord*)DescAllocBlock(sets * sizeof(HeldRecord)) : NULL;
    // An array left NULL because its count is zero is no failure; it counts as one only when there
    // was something to hold.
    if ((count && (!nodes || !values)) || (sets && !ruleSets)) {
        DescFreeBlock(nodes);
        DescFreeBlock(values);
        DescFreeBlock(ruleSets);
        // Marks the whole dump as failed, so DescDumpImage later drops the text and returns NULL
        // instead of giving out one without its features.
        t->failed = TRUE;
        return;
    }
    SIZE_T index = 0;
    for (const FeatureNode* node = h->firstNode; node; node = node->next, index++) {
        nodes[index] = node;
        // A node without a value puts NULL here. Such entries sort together and are not looked up,
        // because the output loop skips nodes with no value.
        values[index].record = DescNodeValue(node);
        values[index].index = index;
    }
    index = 0;
    for (const RuleSet* r = DescImageFirstRuleSet(image); r; r = r->next, index++) {
        // The index is the position in the image's list, the same number DumpRuleSets prints in
        // its headings.
        ruleSets[index].record = r;
        ruleSets[index].index = index;
    }
    // The value of each node in the image's order, before the records are sorted.
    const void** own = count ? (const void**)DescAllocBlock(count * sizeof(void*)) : NULL;
    if (count && !own) {
        DescFreeBlock(nodes);
        DescFreeBlock(values);
        DescFreeBlock(ruleSets);
        t->failed = TRUE;
        return;
    }
    // This copy must be made before the sort, which moves the entries of values so that position
    // no longer matches node order.
    for (index = 0; index < count; index++) own[index] = values[index].record;
    SortHeld(values, count);
    SortHeld(ruleSets, sets);
    index = 0;
    for (const FeatureNode* node = h->firstNode; node; node = node->next, index++) {
        DescTextPutS(t, "feature ");
        DescTextPutSymbol(t, node->key);
        // " item %u sub-key %u type 0x%04X default %u", put piece by piece: this line is most of
        // a dump's numbers.
        static const char kHex[] = "0123456789ABCDEF";
        // One digit per four bits, highest first, with leading zeros kept: 0x01A2 gives 0, 1, A,
        // 2. The array has no terminator, so it is written by its size and not as a string.
        const char type[4] = {kHex[node->type >> 12 & 15], kHex[node->type >> 8 & 15], kHex[node->type >> 4 & 15],
                              kHex[node->type & 15]};
        DescTextPutS(t, " item ");
        DescTextPutUnsigned(t, node->itemId);
        DescTextPutS(t, " sub-key ");
        DescTextPutUnsigned(t, node->subKey);
        DescTextPutS(t, " type 0x");
        DescTextPut(t, type, sizeof type);
        DescTextPutS(t, " default ");
        DescTextPutUnsigned(t, node->defaultValue);
        if (node->ruleSet)
            DescTextPrintf(t, " rule-set %lld", (long long)FindHeld(ruleSets, sets, DescImageNodeRules(image, node)));
        DescTextPut(t, "\n", 1);
        if (node->commands) {
            DescTextPutS(t, "  commands ");
            DescTextPutCommand(t, node->commands->first);
            DescTextPut(t, " ", 1);
            DescTextPutCommand(t, node->commands->second);
            DescTextPut(t, "\n", 1);
        }
        // From here on the position in own matches the node again, whatever the sort did to
        // values.
        const void* value = own[index];
        if (!value) continue;
        INT64 first = FindHeld(values, count, value);
        // The first holder finds its own index, which is not below itself, and so dumps the
        // record. If nodes 2 and 5 share one, node 2 dumps it and node 5 gets first = 2 and names
        // node 2.
        if (first >= 0 && (SIZE_T)first < index) {
            // The sorted entry stores a position in list order, so nodes, which was never sorted,
            // turns it back into the holder.
            const FeatureNode* holder = nodes[first];
            DescTextPutS(t, "  value shared with ");
            DescTextPutSymbol(t, holder->key);
            DescTextPrintf(t, " sub-key %u\n", (unsigned)holder->subKey);
        } else {
            DumpValue(t, node);
        }
    }
    DescFreeBlock(own);
    DescFreeBlock(nodes);
    DescFreeBlock(values);
    DescFreeBlock(ruleSets);
}

// ---------------------------------------------------------------------------------------------
// Rules

static void DumpGroups(DescText* t, const ActionGroupEntry* g, UINT32 level)
{
    // Writes a chain of groups, with the actions one level deeper than their condition. An empty
    // chain writes nothing.
    for (; g; g = g->next) {
        DescTextIndent(t, level);
        DescTextPutS(t, "when ");
        // A group without a condition reads "always" here, where PutProgram would have written
        // "-".
        if (g->condition) PutProgram(t, g->condition);
        else DescTextPutS(t, "always");
        DescTextPut(t, "\n", 1);
        for (const ActionEntry* a = g->actions; a; a = a->next) {
            DescTextIndent(t, level + 1);
            if (a->kind == DESC_ACTION_PAGE) DescTextPrintf(t, "open page %u\n", (unsigned)a->id);
            else DescTextPrintf(t, "set item %u kind %u = %d\n", (unsigned)a->id, (unsigned)a->kind, a->value);
        }
    }
}

static void DumpRuleSets(DescText* t, const DescriptionImage* image)
{
    // When the check fails, one line replaces the section and no rule set is walked; the caller
    // still goes on to the templates.
    if (!DescImageRulesChecked(image)) {
        DescTextPutS(t, "rule-area fails its check\n");
        return;
    }
    INT64 index = 0;
    for (const RuleSet* r = DescImageFirstRuleSet(image); r; r = r->next, index++) {
        DescTextPrintf(t, "rule-set %lld ", (long long)index);
        DescTextPutSymbol(t, r->symbolId);
        // The single space after the line break joins the one that PutStatePrograms starts with,
        // giving the two-space indent of the lines below.
        DescTextPutS(t, "\n ");
        PutStatePrograms(t, r->disable, r->grey, r->lock);
        for (const OptionConditionEntry* e = r->options; e; e = e->next) {
            DescTextPrintf(t, "  option %u:", (unsigned)e->optionValue);
            PutStatePrograms(t, e->disable, e->grey, e->lock);
        }
        for (const AlertEntry* a = r->alerts; a; a = a->next) {
            DescTextPutS(t, "  alert when ");
            PutProgram(t, a->condition);
            DescTextPrintf(t, " message %u icon 0x%X buttons 0x%X mode 0x%X\n", (unsigned)a->messageId, (unsigned)a->icon,
                           (unsigned)a->buttons, (unsigned)a->mode);
            for (const AlertAnswerEntry* an = a->answers; an; an = an->next) {
                DescTextPutS(t, "    answer ");
                DescTextPutSymbol(t, an->answer);
                DescTextPrintf(t, " page %u control %u\n", (unsigned)an->pageId, (unsigned)an->controlId);
                // Level 3 puts the groups below the answer line; groups directly under a rule set
                // use level 2.
                DumpGroups(t, an->actions, 3);
            }
        }
        if (r->actions) {
            DescTextPutS(t, "  actions\n");
            DumpGroups(t, r->actions, 2);
        }
        if (r->actions2) {
            DescTextPutS(t, "  actions-2\n");
            DumpGroups(t, r->actions2, 2);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Templates

static void DumpTemplate(DescText* t, const DescriptionImage* image, const TemplateRecord* tpl, UINT32 level);

static void DumpBranch(DescText* t, const DescriptionImage* image, const TemplateNode* n, UINT32 level)
{
    // Walks the siblings of one branch in order; nesting comes from command nodes, which go back
    // through DumpTemplate.
    for (; n; n = n->next) {
        // Handled before the indent because DumpTemplate writes its own indent and line ends;
        // going through the common path would add a second indent and a blank line.
        if (n->kind == DESC_TNODE_COMMAND) {
            DumpTemplate(t, image, n->command, level);
            continue;
        }
        DescTextIndent(t, level);
        switch (n->kind) {
        case DESC_TNODE_GROUP:
            DescTextPutS(t, "group ");
            DescTextPutSymbol(t, n->group.featureKey);
            // A sub-key of zero is left out of the line.
            if (n->group.subKey) DescTextPrintf(t, " sub-key %d", n->group.subKey);
            break;
        case DESC_TNODE_STRING:
            // The stored length is one more than the bytes written, so a length of 6 puts out 5.
            // Without text, the length itself is printed.
            if (n->string.text) DescTextPutBytes(t, n->string.text, (size_t)n->string.length - 1);
            else DescTextPrintf(t, "string %lld (no text)", (long long)n->string.length);
            break;
        case DESC_TNODE_FONT: DescTextPutS(t, "device-fonts"); break;
        // An unknown kind is shown by its number, so the node still appears in the dump.
        default: DescTextPrintf(t, "kind %llu", (unsigned long long)n->kind); break;
        }
        DescTextPut(t, "\n", 1);
    }
}

static void DumpTemplate(DescText* t, const DescriptionImage* image, const TemplateRecord* tpl, UINT32 level)
{
    DescTextIndent(t, level);
    const ConditionProgram* condition;
    // Three outcomes: a false result means the condition cannot be used and its pointer is not
    // read, a true result with a pointer gives a program, and a true result with NULL means
    // unconditional. The branches are dumped in all three cases.
    if (!DescImageTemplateCondition(image, tpl, &condition)) {
        DescTextPutS(t, "if (unusable condition):\n");
    } else if (condition) {
        DescTextPutS(t, "if ");
        PutProgram(t, condition);
        DescTextPutS(t, ":\n");
    } else {
        DescTextPutS(t, "always:\n");
    }
    DumpBranch(t, image, tpl->thenFirst, level + 1);
    // The else heading appears only when that branch has nodes; an empty then branch leaves its
    // heading with nothing below it.
    if (tpl->elseFirst) {
        DescTextIndent(t, level);
        DescTextPutS(t, "else:\n");
        DumpBranch(t, image, tpl->elseFirst, level + 1);
    }
}

// Returns the finished text, which then belongs to the caller, or NULL for a missing image or a
// failed dump. The buffer is a block of the kind DescFreeBlock releases.
char* DescDumpImage(const DescriptionImage* image)
{
    if (!image) return NULL;
    DescText t = {NULL, 0, 0, FALSE};
    const DescImageHeader* h = &image->header;
    DescTextPutS(&t, "version ");
    DescTextPutWide(&t, h->version);
    DescTextPrintf(&t, "\nsize %d\nui-resource-library ", h->imageSize);
    DescTextPutWide(&t, h->uiResDllName);
    DescTextPutS(&t, "\nexc-dep-library ");
    DescTextPutWide(&t, h->excDepDllName);
    DescTextPut(&t, "\n", 1);
    DumpNodes(&t, image);
    DescDumpSlots(&t, h);
    DescDumpFontList(&t, "device-fonts", h->deviceFonts, h->deviceFontCount);
    DescDumpFontList(&t, "font-cartridges", h->fontCartridges, h->fontCartridgeCount);
    DumpRuleSets(&t, image);
    for (int slot = 0; slot < DESC_TPL_COUNT; slot++) {
        const TemplateRecord* tpl = h->templates[slot];
        // Empty slots leave no line, so a template is identified by its slot name and not by its
        // place in the output.
        if (!tpl) continue;
        DescTextPrintf(&t, "template %s\n", DescTemplateSlotName(slot));
        DumpTemplate(&t, image, tpl, 1);
    }
    // One test at the end covers all the writers above, so none of them needs its result checked;
    // a partial text is freed and not returned.
    if (t.failed) {
        DescFreeBlock(t.data);
        return NULL;
    }
    return t.data;
}
