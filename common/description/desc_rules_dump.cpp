// Readable dump of the rule and template records of a parse state: command strings, Judges
// with their programs in postfix form and as the fully parenthesised expression they compute,
// the rule lists, the rule sets and the header template trees. Part of the parse-state dump
// (desc_dump.cpp); a model author reads it to see what a line means.
#include "desc_text.h"
#include "desc_rules_dump.h"
#include "desc_templates.h"
#include <stdarg.h>
#include <stdio.h>

typedef DescText RuleText;

static void Put(RuleText* t, const char* s, size_t n) { DescTextPut(t, s, n); }
static void PutS(RuleText* t, const char* s) { DescTextPutS(t, s); }
static void Printf(RuleText* t, const char* format, ...) __attribute__((format(printf, 2, 3)));
static void Printf(RuleText* t, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    DescTextVPrintf(t, format, ap);
    va_end(ap);
}
static void Indent(RuleText* t, UINT32 level) { DescTextIndent(t, level); }
static void PutBytes(RuleText* t, const char* s, size_t n) { DescTextPutBytes(t, s, n); }

static void PutSymbol(RuleText* t, UINT16 symbolId) { DescTextPutSymbol(t, symbolId); }

// An item operand: its first symbol name when the lookup knows one, and its id.
static void FormatItem(char* buf, size_t size, UINT16 itemId)
{
    const DescRuleLookup* rules = DescGetRuleLookup();
    const SymbolRow* row = rules->findSymbolOfItem ? rules->findSymbolOfItem(itemId) : NULL;
    if (row && row->name)
        snprintf(buf, size, "%s@%u", row->name, (unsigned)itemId);
    else
        snprintf(buf, size, "@%u", (unsigned)itemId);
}

static void PutReference(RuleText* t, const char* kindName, UINT64 ref)
{
    if (!DESC_REF_ID(ref))
        PutS(t, "-");
    else
        Printf(t, "%s%u", kindName, (unsigned)DESC_REF_ID(ref));
}

// ---------------------------------------------------------------------------------------------
// Programs

static BOOL IsEnd(const ConditionOp* op) { return op->kind == DESC_OP_APPLY && op->argument == DESC_OPR_END; }

char* DescFormatProgramPostfix(const ConditionProgram* program)
{
    RuleText t = {NULL, 0, 0, FALSE};
    if (!program) return NULL;
    for (UINT32 i = 0; i < DESC_PROGRAM_MAX_OPS && !IsEnd(&program[i]); i++) {
        const ConditionOp* op = &program[i];
        char buf[DESC_RULE_TOKEN_MAX + 16];
        if (i) Put(&t, " ", 1);
        if (op->kind == DESC_OP_ITEM) {
            FormatItem(buf, sizeof buf, op->argument);
            PutS(&t, buf);
        } else if (op->kind == DESC_OP_CONST) {
            Printf(&t, "%u", (unsigned)op->argument);
        } else if (op->kind == DESC_OP_APPLY) {
            PutS(&t, DescOperatorText(op->argument));
        } else {
            Printf(&t, "?%d:%u", op->kind, (unsigned)op->argument);
        }
    }
    if (t.failed) {
        DescFreeBlock(t.data);
        return NULL;
    }
    if (!t.data) t.data = (char*)DescAllocZero(1);
    return t.data;
}

static char* Concat(const char* a, const char* b, const char* c, const char* d, const char* e)
{
    const char* parts[5] = {a, b, c, d, e};
    size_t n = 1;
    for (int i = 0; i < 5; i++) n += parts[i] ? strlen(parts[i]) : 0;
    char* s = (char*)DescAllocZero(n);
    if (!s) return NULL;
    char* p = s;
    for (int i = 0; i < 5; i++) {
        if (!parts[i]) continue;
        size_t k = strlen(parts[i]);
        memcpy(p, parts[i], k);
        p += k;
    }
    return s;
}

char* DescFormatProgramInfix(const ConditionProgram* program)
{
    if (!DescValidateProgram(program)) return NULL;
    char* stack[DESC_PROGRAM_MAX_VALUES];
    UINT32 depth = 0;
    BOOL ok = TRUE;
    BOOL lastBinary = FALSE;
    for (const ConditionOp* op = program; ok && !IsEnd(op); op++) {
        char buf[DESC_RULE_TOKEN_MAX + 16];
        char* s = NULL;
        if (op->kind == DESC_OP_ITEM || op->kind == DESC_OP_CONST) {
            if (op->kind == DESC_OP_ITEM)
                FormatItem(buf, sizeof buf, op->argument);
            else
                snprintf(buf, sizeof buf, "%u", (unsigned)op->argument);
            s = Concat(buf, NULL, NULL, NULL, NULL);
            lastBinary = FALSE;
        } else if (op->argument == DESC_OPR_NOT) {
            char* x = stack[--depth];
            s = Concat("!", x, NULL, NULL, NULL);
            DescFreeBlock(x);
            lastBinary = FALSE;
        } else {
            char* r = stack[--depth];
            char* l = stack[--depth];
            s = Concat("(", l, " ", DescOperatorText(op->argument), NULL);
            char* full = s ? Concat(s, " ", r, ")", NULL) : NULL;
            DescFreeBlock(s);
            s = full;
            DescFreeBlock(l);
            DescFreeBlock(r);
            lastBinary = TRUE;
        }
        if (!s) ok = FALSE;
        else stack[depth++] = s;
    }
    char* result = NULL;
    if (ok && depth == 1) {
        result = stack[0];
        depth = 0;
        size_t n = strlen(result);
        if (lastBinary && n >= 2) {
            // The outermost parentheses say nothing.
            memmove(result, result + 1, n - 2);
            result[n - 2] = 0;
        }
    }
    while (depth) DescFreeBlock(stack[--depth]);
    return result;
}

static void PutProgramLines(RuleText* t, const ConditionOp* program, UINT32 level)
{
    char* postfix = DescFormatProgramPostfix(program);
    char* infix = DescFormatProgramInfix(program);
    Indent(t, level);
    PutS(t, "postfix: ");
    PutS(t, postfix ? postfix : "?");
    Put(t, "\n", 1);
    Indent(t, level);
    PutS(t, "reads: ");
    PutS(t, infix ? infix : "(not a valid program)");
    Put(t, "\n", 1);
    DescFreeBlock(postfix);
    DescFreeBlock(infix);
}

// ---------------------------------------------------------------------------------------------
// Rule lists

static void DumpItems(RuleText* t, const DescRuleList* list)
{
    for (; list; list = list->next) {
        Printf(t, "item-rules %d\n", list->id);
        for (const OptionConditionEntry* e = (const OptionConditionEntry*)list->first; e; e = e->next) {
            Printf(t, "  option %u: disable ", (unsigned)e->optionValue);
            PutReference(t, "Judge", e->disableRef);
            PutS(t, " grey ");
            PutReference(t, "Judge", e->greyRef);
            PutS(t, " lock ");
            PutReference(t, "Judge", e->lockRef);
            Put(t, "\n", 1);
        }
    }
}

static void DumpActions(RuleText* t, const DescRuleList* list)
{
    for (; list; list = list->next) {
        Printf(t, "action %d\n", list->id);
        for (const ActionEntry* e = (const ActionEntry*)list->first; e; e = e->next) {
            if (e->kind == DESC_ACTION_PAGE) {
                Printf(t, "  open page %u\n", (unsigned)e->id);
            } else {
                char buf[DESC_RULE_TOKEN_MAX + 16];
                FormatItem(buf, sizeof buf, e->id);
                Printf(t, "  set %s = %d\n", buf, e->value);
            }
        }
    }
}

static void DumpTransacts(RuleText* t, const DescRuleList* list)
{
    for (; list; list = list->next) {
        Printf(t, "transact %d\n", list->id);
        for (const ActionGroupEntry* e = (const ActionGroupEntry*)list->first; e; e = e->next) {
            PutS(t, "  when ");
            if (DESC_REF_ID(e->judgeRef))
                PutReference(t, "Judge", e->judgeRef);
            else
                PutS(t, "always");
            PutS(t, " run ");
            PutReference(t, "Action", e->actionRef);
            Put(t, "\n", 1);
        }
    }
}

static void DumpAlertActions(RuleText* t, const DescRuleList* list)
{
    for (; list; list = list->next) {
        Printf(t, "alert-action %d\n", list->id);
        for (const AlertAnswerEntry* e = (const AlertAnswerEntry*)list->first; e; e = e->next) {
            PutS(t, "  answer ");
            PutSymbol(t, e->answer);
            PutS(t, " run ");
            PutReference(t, "Transact", e->transactRef);
            Printf(t, " page %u control %u\n", (unsigned)e->pageId, (unsigned)e->controlId);
        }
    }
}

static void DumpAlerts(RuleText* t, const DescRuleList* list)
{
    for (; list; list = list->next) {
        Printf(t, "alert %d\n", list->id);
        for (const AlertEntry* e = (const AlertEntry*)list->first; e; e = e->next) {
            PutS(t, "  when ");
            PutReference(t, "Judge", e->judgeRef);
            Printf(t, " message %u icon 0x%X buttons 0x%X mode 0x%X answers ", (unsigned)e->messageId,
                   (unsigned)e->icon, (unsigned)e->buttons, (unsigned)e->mode);
            PutReference(t, "AlertAction", e->alertActionRef);
            Put(t, "\n", 1);
        }
    }
}

static void DumpRuleSets(RuleText* t, const RuleSet* r)
{
    for (; r; r = r->next) {
        PutS(t, "rule-set ");
        PutSymbol(t, r->symbolId);
        PutS(t, "\n  disable ");
        PutReference(t, "Judge", r->disableRef);
        PutS(t, " grey ");
        PutReference(t, "Judge", r->greyRef);
        PutS(t, " lock ");
        PutReference(t, "Judge", r->lockRef);
        PutS(t, "\n  options ");
        PutReference(t, "Item", r->itemRef);
        PutS(t, " alerts ");
        PutReference(t, "Alert", r->alertRef);
        PutS(t, " actions ");
        PutReference(t, "Transact", r->transactRef);
        PutS(t, " ");
        PutReference(t, "Transact", r->transact2Ref);
        Put(t, "\n", 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Templates

static void DumpBranch(RuleText* t, const DescParseState* state, const TemplateNode* n, UINT32 level);

static void DumpTemplateRecord(RuleText* t, const DescParseState* state, const TemplateRecord* tpl, UINT32 level)
{
    Indent(t, level);
    if (tpl->conditionId)
        Printf(t, "if Judge%u:\n", (unsigned)tpl->conditionId);
    else
        PutS(t, "always:\n");
    DumpBranch(t, state, tpl->thenFirst, level + 1);
    if (tpl->elseFirst) {
        Indent(t, level);
        PutS(t, "else:\n");
        DumpBranch(t, state, tpl->elseFirst, level + 1);
    }
}

static void DumpBranch(RuleText* t, const DescParseState* state, const TemplateNode* n, UINT32 level)
{
    for (; n; n = n->next) {
        if (n->kind == DESC_TNODE_COMMAND) {
            DumpTemplateRecord(t, state, n->command, level);
            continue;
        }
        Indent(t, level);
        switch (n->kind) {
        case DESC_TNODE_GROUP:
            PutS(t, "group ");
            PutSymbol(t, n->group.featureKey);
            if (n->group.subKey) Printf(t, " sub-key %d", n->group.subKey);
            break;
        case DESC_TNODE_STRING: {
            INT32 number = (INT32)(INT64)n->string.length;
            Printf(t, "string %d ", number);
            const CommandStringNode* c = DescFindCommandString(state, number);
            if (c)
                PutBytes(t, c->text, (size_t)c->length - 1);
            else
                PutS(t, "(no such command string)");
            break;
        }
        case DESC_TNODE_FONT: PutS(t, "device-fonts"); break;
        default: Printf(t, "kind %llu", (unsigned long long)n->kind); break;
        }
        Put(t, "\n", 1);
    }
}

// ---------------------------------------------------------------------------------------------

char* DescDumpRuleRecords(const DescParseState* state)
{
    RuleText t = {NULL, 0, 0, FALSE};
    for (const CommandStringNode* c = state->commandStrings; c; c = c->next) {
        Printf(&t, "command-string %d ", c->number);
        PutBytes(&t, c->text, (size_t)c->length - 1);
        Put(&t, "\n", 1);
    }
    for (const JudgeRecord* j = state->judges; j; j = j->next) {
        Printf(&t, "judge %d (%d bytes)\n", j->id, j->length);
        PutProgramLines(&t, j->program, 1);
    }
    DumpItems(&t, state->items);
    DumpActions(&t, state->actions);
    DumpTransacts(&t, state->transacts);
    DumpAlertActions(&t, state->alertActions);
    DumpAlerts(&t, state->alerts);
    DumpRuleSets(&t, state->exclusives);
    for (int slot = 0; slot < DESC_TPL_COUNT; slot++) {
        const TemplateRecord* tpl = state->header->templates[slot];
        if (!tpl) continue;
        Printf(&t, "template %s\n", DescTemplateSlotName(slot));
        DumpTemplateRecord(&t, state, tpl, 1);
    }
    if (t.failed) {
        DescFreeBlock(t.data);
        return NULL;
    }
    if (!t.data) t.data = (char*)DescAllocZero(1);
    return t.data;
}
