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
#include <stdarg.h>
#include <stdio.h>

typedef DescText ImageText;

static void Put(ImageText* t, const char* s, size_t n) { DescTextPut(t, s, n); }
static void PutS(ImageText* t, const char* s) { DescTextPutS(t, s); }
static void Printf(ImageText* t, const char* format, ...) __attribute__((format(printf, 2, 3)));
static void Printf(ImageText* t, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    DescTextVPrintf(t, format, ap);
    va_end(ap);
}
static void Indent(ImageText* t, UINT32 level) { DescTextIndent(t, level); }
static void PutBytes(ImageText* t, const char* s, size_t n) { DescTextPutBytes(t, s, n); }

static void PutText(ImageText* t, const char* s) { DescTextPutCommand(t, s); }

static void PutWide(ImageText* t, LPCWSTR s) { DescTextPutWide(t, s); }

static void PutSymbol(ImageText* t, UINT16 symbolId) { DescTextPutSymbol(t, symbolId); }

static void PutProgram(ImageText* t, const ConditionOp* program)
{
    if (!program) {
        PutS(t, "-");
        return;
    }
    char* text = DescFormatProgramPostfix(program);
    if (!text) {
        t->failed = TRUE;
        return;
    }
    Put(t, "[", 1);
    PutS(t, text);
    Put(t, "]", 1);
    DescFreeBlock(text);
}

// ---------------------------------------------------------------------------------------------
// Features

static void PutOptionValue(ImageText* t, UINT16 itemId, UINT64 value) { Printf(t, "%llu", (unsigned long long)value); }
static void PutOrientation(ImageText* t, UINT32 orientation) { Printf(t, "orientation %u", (unsigned)orientation); }

static void DumpValue(ImageText* t, const FeatureNode* node)
{
    static const DescValueDumpStyle style = {PutOptionValue, PutOrientation};
    DescDumpValueRecord(t, node, &style);
}

static INT64 RuleSetIndex(const DescImageHeader* h, const RuleSet* r)
{
    INT64 i = 0;
    for (const RuleSet* p = h->firstRuleSet; p; p = p->next, i++)
        if (p == r) return i;
    return -1;
}

static void DumpNodes(ImageText* t, const DescImageHeader* h)
{
    for (const FeatureNode* node = h->firstNode; node; node = node->next) {
        PutS(t, "feature ");
        PutSymbol(t, node->key);
        Printf(t, " item %u sub-key %u type 0x%04X default %u", (unsigned)node->itemId, (unsigned)node->subKey,
               (unsigned)node->type, (unsigned)node->defaultValue);
        if (node->ruleSet) Printf(t, " rule-set %lld", (long long)RuleSetIndex(h, node->ruleSet));
        Put(t, "\n", 1);
        if (node->commands) {
            PutS(t, "  commands ");
            PutText(t, node->commands->first);
            Put(t, " ", 1);
            PutText(t, node->commands->second);
            Put(t, "\n", 1);
        }
        if (!node->value) continue;
        const FeatureNode* holder = NULL;
        for (const FeatureNode* n = h->firstNode; n != node; n = n->next)
            if (n->value == node->value) {
                holder = n;
                break;
            }
        if (holder) {
            PutS(t, "  value shared with ");
            PutSymbol(t, holder->key);
            Printf(t, " sub-key %u\n", (unsigned)holder->subKey);
        } else {
            DumpValue(t, node);
        }
    }
}

static void DumpSlots(ImageText* t, const DescImageHeader* h) { DescDumpSlots(t, h); }

static void DumpFontList(ImageText* t, const char* title, DeviceFontEntry* const* list, INT32 count)
{
    Printf(t, "%s %d\n", title, count);
    for (INT32 i = 0; list && i < count; i++) {
        Printf(t, "  %d ", list[i]->id);
        PutText(t, list[i]->name);
        Put(t, "\n", 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Rules

static void DumpGroups(ImageText* t, const ActionGroupEntry* g, UINT32 level)
{
    for (; g; g = g->next) {
        Indent(t, level);
        PutS(t, "when ");
        if (g->condition)
            PutProgram(t, g->condition);
        else
            PutS(t, "always");
        Put(t, "\n", 1);
        for (const ActionEntry* a = g->actions; a; a = a->next) {
            Indent(t, level + 1);
            if (a->kind == DESC_ACTION_PAGE)
                Printf(t, "open page %u\n", (unsigned)a->id);
            else
                Printf(t, "set item %u kind %u = %d\n", (unsigned)a->id, (unsigned)a->kind, a->value);
        }
    }
}

static void DumpRuleSets(ImageText* t, const DescImageHeader* h)
{
    INT64 index = 0;
    for (const RuleSet* r = h->firstRuleSet; r; r = r->next, index++) {
        Printf(t, "rule-set %lld ", (long long)index);
        PutSymbol(t, r->symbolId);
        PutS(t, "\n  disable ");
        PutProgram(t, r->disable);
        PutS(t, " grey ");
        PutProgram(t, r->grey);
        PutS(t, " lock ");
        PutProgram(t, r->lock);
        Put(t, "\n", 1);
        for (const OptionConditionEntry* e = r->options; e; e = e->next) {
            Printf(t, "  option %u: disable ", (unsigned)e->optionValue);
            PutProgram(t, e->disable);
            PutS(t, " grey ");
            PutProgram(t, e->grey);
            PutS(t, " lock ");
            PutProgram(t, e->lock);
            Put(t, "\n", 1);
        }
        for (const AlertEntry* a = r->alerts; a; a = a->next) {
            PutS(t, "  alert when ");
            PutProgram(t, a->condition);
            Printf(t, " message %u icon 0x%X buttons 0x%X mode 0x%X\n", (unsigned)a->messageId, (unsigned)a->icon,
                   (unsigned)a->buttons, (unsigned)a->mode);
            for (const AlertAnswerEntry* an = a->answers; an; an = an->next) {
                PutS(t, "    answer ");
                PutSymbol(t, an->answer);
                Printf(t, " page %u control %u\n", (unsigned)an->pageId, (unsigned)an->controlId);
                DumpGroups(t, an->actions, 3);
            }
        }
        if (r->actions) {
            PutS(t, "  actions\n");
            DumpGroups(t, r->actions, 2);
        }
        if (r->actions2) {
            PutS(t, "  actions-2\n");
            DumpGroups(t, r->actions2, 2);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Templates

static void DumpTemplate(ImageText* t, const TemplateRecord* tpl, UINT32 level);

static void DumpBranch(ImageText* t, const TemplateNode* n, UINT32 level)
{
    for (; n; n = n->next) {
        if (n->kind == DESC_TNODE_COMMAND) {
            DumpTemplate(t, n->command, level);
            continue;
        }
        Indent(t, level);
        switch (n->kind) {
        case DESC_TNODE_GROUP:
            PutS(t, "group ");
            PutSymbol(t, n->group.featureKey);
            if (n->group.subKey) Printf(t, " sub-key %d", n->group.subKey);
            break;
        case DESC_TNODE_STRING:
            if (n->string.text)
                PutBytes(t, n->string.text, (size_t)n->string.length - 1);
            else
                Printf(t, "string %lld (no text)", (long long)n->string.length);
            break;
        case DESC_TNODE_FONT: PutS(t, "device-fonts"); break;
        default: Printf(t, "kind %llu", (unsigned long long)n->kind); break;
        }
        Put(t, "\n", 1);
    }
}

static void DumpTemplate(ImageText* t, const TemplateRecord* tpl, UINT32 level)
{
    Indent(t, level);
    if (tpl->condition) {
        PutS(t, "if ");
        PutProgram(t, tpl->condition);
        PutS(t, ":\n");
    } else {
        PutS(t, "always:\n");
    }
    DumpBranch(t, tpl->thenFirst, level + 1);
    if (tpl->elseFirst) {
        Indent(t, level);
        PutS(t, "else:\n");
        DumpBranch(t, tpl->elseFirst, level + 1);
    }
}

char* DescDumpImage(const DescriptionImage* image)
{
    if (!image) return NULL;
    ImageText t = {NULL, 0, 0, FALSE};
    const DescImageHeader* h = &image->header;
    PutS(&t, "version ");
    PutWide(&t, h->version);
    Printf(&t, "\nsize %d\nui-resource-library ", h->imageSize);
    PutWide(&t, h->uiResDllName);
    PutS(&t, "\nexc-dep-library ");
    PutWide(&t, h->excDepDllName);
    Put(&t, "\n", 1);
    DumpNodes(&t, h);
    DumpSlots(&t, h);
    DumpFontList(&t, "device-fonts", h->deviceFonts, h->deviceFontCount);
    DumpFontList(&t, "font-cartridges", h->fontCartridges, h->fontCartridgeCount);
    DumpRuleSets(&t, h);
    for (int slot = 0; slot < DESC_TPL_COUNT; slot++) {
        const TemplateRecord* tpl = h->templates[slot];
        if (!tpl) continue;
        Printf(&t, "template %s\n", DescTemplateSlotName(slot));
        DumpTemplate(&t, tpl, 1);
    }
    if (t.failed) {
        DescFreeBlock(t.data);
        return NULL;
    }
    return t.data;
}
