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

static void PutProgram(DescText* t, const ConditionOp* program)
{
    if (!program) {
        DescTextPutS(t, "-");
        return;
    }
    char* text = DescFormatProgramPostfix(program);
    if (!text) {
        t->failed = TRUE;
        return;
    }
    DescTextPut(t, "[", 1);
    DescTextPutS(t, text);
    DescTextPut(t, "]", 1);
    DescFreeBlock(text);
}

// " disable [..] grey [..] lock [..]" and the line's end.
static void PutStatePrograms(DescText* t, const ConditionOp* disable, const ConditionOp* grey, const ConditionOp* lock)
{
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

static void PutOptionValue(DescText* t, UINT16 itemId, UINT64 value) { DescTextPrintf(t, "%llu", (unsigned long long)value); }
static void PutOrientation(DescText* t, UINT32 orientation) { DescTextPrintf(t, "orientation %u", (unsigned)orientation); }

static void DumpValue(DescText* t, const FeatureNode* node)
{
    static const DescValueDumpStyle style = {PutOptionValue, PutOrientation};
    DescDumpValueRecord(t, node, &style);
}

static INT64 RuleSetIndex(const DescriptionImage* image, const RuleSet* r)
{
    INT64 i = 0;
    for (const RuleSet* p = DescImageFirstRuleSet(image); p; p = p->next, i++)
        if (p == r) return i;
    return -1;
}

static void DumpNodes(DescText* t, const DescriptionImage* image)
{
    const DescImageHeader* h = &image->header;
    // Each node's value record, taken once: a node whose record an earlier node holds names
    // that node instead of dumping the record again.
    SIZE_T count = 0;
    for (const FeatureNode* node = h->firstNode; node; node = node->next) count++;
    void** values = count ? (void**)DescAllocBlock(count * sizeof(void*)) : NULL;
    if (count && !values) {
        t->failed = TRUE;
        return;
    }
    SIZE_T index = 0;
    for (const FeatureNode* node = h->firstNode; node; node = node->next) values[index++] = DescNodeValue(node);
    index = 0;
    for (const FeatureNode* node = h->firstNode; node; node = node->next, index++) {
        DescTextPutS(t, "feature ");
        DescTextPutSymbol(t, node->key);
        DescTextPrintf(t, " item %u sub-key %u type 0x%04X default %u", (unsigned)node->itemId, (unsigned)node->subKey,
               (unsigned)node->type, (unsigned)node->defaultValue);
        if (node->ruleSet) DescTextPrintf(t, " rule-set %lld", (long long)RuleSetIndex(image, DescImageNodeRules(image, node)));
        DescTextPut(t, "\n", 1);
        if (node->commands) {
            DescTextPutS(t, "  commands ");
            DescTextPutCommand(t, node->commands->first);
            DescTextPut(t, " ", 1);
            DescTextPutCommand(t, node->commands->second);
            DescTextPut(t, "\n", 1);
        }
        void* value = values[index];
        if (!value) continue;
        const FeatureNode* holder = NULL;
        SIZE_T k = 0;
        for (const FeatureNode* n = h->firstNode; n != node; n = n->next, k++)
            if (values[k] == value) {
                holder = n;
                break;
            }
        if (holder) {
            DescTextPutS(t, "  value shared with ");
            DescTextPutSymbol(t, holder->key);
            DescTextPrintf(t, " sub-key %u\n", (unsigned)holder->subKey);
        } else {
            DumpValue(t, node);
        }
    }
    DescFreeBlock(values);
}


// ---------------------------------------------------------------------------------------------
// Rules

static void DumpGroups(DescText* t, const ActionGroupEntry* g, UINT32 level)
{
    for (; g; g = g->next) {
        DescTextIndent(t, level);
        DescTextPutS(t, "when ");
        if (g->condition)
            PutProgram(t, g->condition);
        else
            DescTextPutS(t, "always");
        DescTextPut(t, "\n", 1);
        for (const ActionEntry* a = g->actions; a; a = a->next) {
            DescTextIndent(t, level + 1);
            if (a->kind == DESC_ACTION_PAGE)
                DescTextPrintf(t, "open page %u\n", (unsigned)a->id);
            else
                DescTextPrintf(t, "set item %u kind %u = %d\n", (unsigned)a->id, (unsigned)a->kind, a->value);
        }
    }
}

static void DumpRuleSets(DescText* t, const DescriptionImage* image)
{
    if (!DescImageRulesChecked(image)) {
        DescTextPutS(t, "rule-area fails its check\n");
        return;
    }
    INT64 index = 0;
    for (const RuleSet* r = DescImageFirstRuleSet(image); r; r = r->next, index++) {
        DescTextPrintf(t, "rule-set %lld ", (long long)index);
        DescTextPutSymbol(t, r->symbolId);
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
    for (; n; n = n->next) {
        if (n->kind == DESC_TNODE_COMMAND) {
            DumpTemplate(t, image, n->command, level);
            continue;
        }
        DescTextIndent(t, level);
        switch (n->kind) {
        case DESC_TNODE_GROUP:
            DescTextPutS(t, "group ");
            DescTextPutSymbol(t, n->group.featureKey);
            if (n->group.subKey) DescTextPrintf(t, " sub-key %d", n->group.subKey);
            break;
        case DESC_TNODE_STRING:
            if (n->string.text)
                DescTextPutBytes(t, n->string.text, (size_t)n->string.length - 1);
            else
                DescTextPrintf(t, "string %lld (no text)", (long long)n->string.length);
            break;
        case DESC_TNODE_FONT: DescTextPutS(t, "device-fonts"); break;
        default: DescTextPrintf(t, "kind %llu", (unsigned long long)n->kind); break;
        }
        DescTextPut(t, "\n", 1);
    }
}

static void DumpTemplate(DescText* t, const DescriptionImage* image, const TemplateRecord* tpl, UINT32 level)
{
    DescTextIndent(t, level);
    const ConditionProgram* condition;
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
    if (tpl->elseFirst) {
        DescTextIndent(t, level);
        DescTextPutS(t, "else:\n");
        DumpBranch(t, image, tpl->elseFirst, level + 1);
    }
}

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
        if (!tpl) continue;
        DescTextPrintf(&t, "template %s\n", DescTemplateSlotName(slot));
        DumpTemplate(&t, image, tpl, 1);
    }
    if (t.failed) {
        DescFreeBlock(t.data);
        return NULL;
    }
    return t.data;
}
