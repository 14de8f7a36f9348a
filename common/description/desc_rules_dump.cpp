// Readable dump of the rule and template records of a parse state: command strings, Judges
// with their programs in postfix form and as the fully parenthesised expression they compute,
// the rule lists, the rule sets and the header template trees. Part of the parse-state dump
// (desc_dump.cpp); a model author reads it to see what a line means.
#include "desc_text.h"
#include "desc_rules_dump.h"
#include "desc_templates.h"
#include <stdio.h>

// An item operand: its first symbol name when the lookup knows one, and its id.
static void FormatItem(char* buf, size_t size, UINT16 itemId)
{
    const DescRuleLookup* rules = DescGetRuleLookup();
    const SymbolRow* row = rules->findSymbolOfItem ? rules->findSymbolOfItem(itemId) : NULL;
    if (row && row->name) snprintf(buf, size, "%s@%u", row->name, (unsigned)itemId);
    else snprintf(buf, size, "@%u", (unsigned)itemId);
}

static void PutReference(DescText* t, const char* kindName, UINT64 ref)
{
    if (!DESC_REF_ID(ref)) DescTextPutS(t, "-");
    else DescTextPrintf(t, "%s%u", kindName, (unsigned)DESC_REF_ID(ref));
}

// ---------------------------------------------------------------------------------------------
// Programs

static BOOL IsEnd(const ConditionOp* op) { return op->kind == DESC_OP_APPLY && op->argument == DESC_OPR_END; }

void DescPutProgramPostfix(DescText* t, const ConditionProgram* program)
{
    if (!program) return;
    for (UINT32 i = 0; i < DESC_PROGRAM_MAX_OPS && !IsEnd(&program[i]); i++) {
        const ConditionOp* op = &program[i];
        char buf[DESC_RULE_TOKEN_MAX + 16];
        if (i) DescTextPut(t, " ", 1);
        if (op->kind == DESC_OP_ITEM) {
            FormatItem(buf, sizeof buf, op->argument);
            DescTextPutS(t, buf);
        } else if (op->kind == DESC_OP_CONST) {
            DescTextPrintf(t, "%u", (unsigned)op->argument);
        } else if (op->kind == DESC_OP_APPLY) {
            DescTextPutS(t, DescOperatorText(op->argument));
        } else {
            DescTextPrintf(t, "?%d:%u", op->kind, (unsigned)op->argument);
        }
    }
}

char* DescFormatProgramPostfix(const ConditionProgram* program)
{
    DescText t = {NULL, 0, 0, FALSE};
    if (!program) return NULL;
    DescPutProgramPostfix(&t, program);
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
            if (op->kind == DESC_OP_ITEM) FormatItem(buf, sizeof buf, op->argument);
            else snprintf(buf, sizeof buf, "%u", (unsigned)op->argument);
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

static void PutProgramLines(DescText* t, const ConditionOp* program, UINT32 level)
{
    char* postfix = DescFormatProgramPostfix(program);
    char* infix = DescFormatProgramInfix(program);
    DescTextIndent(t, level);
    DescTextPutS(t, "postfix: ");
    DescTextPutS(t, postfix ? postfix : "?");
    DescTextPut(t, "\n", 1);
    DescTextIndent(t, level);
    DescTextPutS(t, "reads: ");
    DescTextPutS(t, infix ? infix : "(not a valid program)");
    DescTextPut(t, "\n", 1);
    DescFreeBlock(postfix);
    DescFreeBlock(infix);
}

// ---------------------------------------------------------------------------------------------
// Rule lists

static void DumpItems(DescText* t, const DescRuleList* list)
{
    for (; list; list = list->next) {
        DescTextPrintf(t, "item-rules %d\n", list->id);
        for (const OptionConditionEntry* e = (const OptionConditionEntry*)list->first; e; e = e->next) {
            DescTextPrintf(t, "  option %u: disable ", (unsigned)e->optionValue);
            PutReference(t, "Judge", e->disableRef);
            DescTextPutS(t, " grey ");
            PutReference(t, "Judge", e->greyRef);
            DescTextPutS(t, " lock ");
            PutReference(t, "Judge", e->lockRef);
            DescTextPut(t, "\n", 1);
        }
    }
}

static void DumpActions(DescText* t, const DescRuleList* list)
{
    for (; list; list = list->next) {
        DescTextPrintf(t, "action %d\n", list->id);
        for (const ActionEntry* e = (const ActionEntry*)list->first; e; e = e->next) {
            if (e->kind == DESC_ACTION_PAGE) {
                DescTextPrintf(t, "  open page %u\n", (unsigned)e->id);
            } else {
                char buf[DESC_RULE_TOKEN_MAX + 16];
                FormatItem(buf, sizeof buf, e->id);
                DescTextPrintf(t, "  set %s = %d\n", buf, e->value);
            }
        }
    }
}

static void DumpTransacts(DescText* t, const DescRuleList* list)
{
    for (; list; list = list->next) {
        DescTextPrintf(t, "transact %d\n", list->id);
        for (const ActionGroupEntry* e = (const ActionGroupEntry*)list->first; e; e = e->next) {
            DescTextPutS(t, "  when ");
            if (DESC_REF_ID(e->judgeRef)) PutReference(t, "Judge", e->judgeRef);
            else DescTextPutS(t, "always");
            DescTextPutS(t, " run ");
            PutReference(t, "Action", e->actionRef);
            DescTextPut(t, "\n", 1);
        }
    }
}

static void DumpAlertActions(DescText* t, const DescRuleList* list)
{
    for (; list; list = list->next) {
        DescTextPrintf(t, "alert-action %d\n", list->id);
        for (const AlertAnswerEntry* e = (const AlertAnswerEntry*)list->first; e; e = e->next) {
            DescTextPutS(t, "  answer ");
            DescTextPutSymbol(t, e->answer);
            DescTextPutS(t, " run ");
            PutReference(t, "Transact", e->transactRef);
            DescTextPrintf(t, " page %u control %u\n", (unsigned)e->pageId, (unsigned)e->controlId);
        }
    }
}

static void DumpAlerts(DescText* t, const DescRuleList* list)
{
    for (; list; list = list->next) {
        DescTextPrintf(t, "alert %d\n", list->id);
        for (const AlertEntry* e = (const AlertEntry*)list->first; e; e = e->next) {
            DescTextPutS(t, "  when ");
            PutReference(t, "Judge", e->judgeRef);
            DescTextPrintf(t, " message %u icon 0x%X buttons 0x%X mode 0x%X answers ", (unsigned)e->messageId,
                           (unsigned)e->icon, (unsigned)e->buttons, (unsigned)e->mode);
            PutReference(t, "AlertAction", e->alertActionRef);
            DescTextPut(t, "\n", 1);
        }
    }
}

static void DumpRuleSets(DescText* t, const RuleSet* r)
{
    for (; r; r = r->next) {
        DescTextPutS(t, "rule-set ");
        DescTextPutSymbol(t, r->symbolId);
        DescTextPutS(t, "\n  disable ");
        PutReference(t, "Judge", r->disableRef);
        DescTextPutS(t, " grey ");
        PutReference(t, "Judge", r->greyRef);
        DescTextPutS(t, " lock ");
        PutReference(t, "Judge", r->lockRef);
        DescTextPutS(t, "\n  options ");
        PutReference(t, "Item", r->itemRef);
        DescTextPutS(t, " alerts ");
        PutReference(t, "Alert", r->alertRef);
        DescTextPutS(t, " actions ");
        PutReference(t, "Transact", r->transactRef);
        DescTextPutS(t, " ");
        PutReference(t, "Transact", r->transact2Ref);
        DescTextPut(t, "\n", 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Templates

static void DumpBranch(DescText* t, const DescParseState* state, const TemplateNode* n, UINT32 level);

static void DumpTemplateRecord(DescText* t, const DescParseState* state, const TemplateRecord* tpl, UINT32 level)
{
    DescTextIndent(t, level);
    if (tpl->conditionId) DescTextPrintf(t, "if Judge%u:\n", (unsigned)tpl->conditionId);
    else DescTextPutS(t, "always:\n");
    DumpBranch(t, state, tpl->thenFirst, level + 1);
    if (tpl->elseFirst) {
        DescTextIndent(t, level);
        DescTextPutS(t, "else:\n");
        DumpBranch(t, state, tpl->elseFirst, level + 1);
    }
}

static void DumpBranch(DescText* t, const DescParseState* state, const TemplateNode* n, UINT32 level)
{
    for (; n; n = n->next) {
        if (n->kind == DESC_TNODE_COMMAND) {
            DumpTemplateRecord(t, state, n->command, level);
            continue;
        }
        DescTextIndent(t, level);
        switch (n->kind) {
        case DESC_TNODE_GROUP:
            DescTextPutS(t, "group ");
            DescTextPutSymbol(t, n->group.featureKey);
            if (n->group.subKey) DescTextPrintf(t, " sub-key %d", n->group.subKey);
            break;
        case DESC_TNODE_STRING: {
            INT32 number = (INT32)(INT64)n->string.length;
            DescTextPrintf(t, "string %d ", number);
            const CommandStringNode* c = DescFindCommandString(state, number);
            if (c) DescTextPutBytes(t, c->text, (size_t)c->length - 1);
            else DescTextPutS(t, "(no such command string)");
            break;
        }
        case DESC_TNODE_FONT: DescTextPutS(t, "device-fonts"); break;
        default: DescTextPrintf(t, "kind %llu", (unsigned long long)n->kind); break;
        }
        DescTextPut(t, "\n", 1);
    }
}

// ---------------------------------------------------------------------------------------------

char* DescDumpRuleRecords(const DescParseState* state)
{
    DescText t = {NULL, 0, 0, FALSE};
    for (const CommandStringNode* c = state->commandStrings; c; c = c->next) {
        DescTextPrintf(&t, "command-string %d ", c->number);
        DescTextPutBytes(&t, c->text, (size_t)c->length - 1);
        DescTextPut(&t, "\n", 1);
    }
    for (const JudgeRecord* j = state->judges; j; j = j->next) {
        DescTextPrintf(&t, "judge %d (%d bytes)\n", j->id, j->length);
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
        DescTextPrintf(&t, "template %s\n", DescTemplateSlotName(slot));
        DumpTemplateRecord(&t, state, tpl, 1);
    }
    if (t.failed) {
        DescFreeBlock(t.data);
        return NULL;
    }
    if (!t.data) t.data = (char*)DescAllocZero(1);
    return t.data;
}
