// Condition programs of the model description: the token scanner of rule values, the
// compiler that turns a condition (for example "(VPD_X == IDS_Y) && VPD_Z") into postfix ops,
// and the validator that accepts only programs the evaluator can run without unbalancing its
// value stack.
//
// Conditions are read strictly left to right: each operator applies to the value built so far
// and the operand after it, and only parentheses group. So "a == 1 && b == 2" means
// "((a == 1) && b) == 2"; write "((a == 1) && (b == 2))" for the other reading. An operator
// before a parenthesised group is applied at the group's closing parenthesis only when an
// enclosing group closes after it, so a condition whose last operand is a group is written
// inside one more pair of parentheses: "((a) && (b))", "(!(a == 1))".
#include "desc_rules.h"

#define CC(b) DescCharClass[(BYTE)(b)]

// ---------------------------------------------------------------------------------------------
// Scanner

static BOOL IsOperatorChar(char c) { return c == '=' || c == '!' || c == '&' || c == '|' || c == '>' || c == '<'; }

// Copies a run [start, end) into the token, or marks it too long.
static void TakeRun(DescRuleToken* token, const char* start, const char* end)
{
    size_t n = (size_t)(end - start);
    if (n > DESC_RULE_TOKEN_MAX) {
        token->tooLong = TRUE;
        token->text[0] = 0;
        return;
    }
    memcpy(token->text, start, n);
    token->text[n] = 0;
}

void DescRuleNextToken(DescTokenBuffer* value, DescRuleToken* token)
{
    token->kind = DESC_RTOK_END;
    token->tooLong = FALSE;
    token->text[0] = 0;
    if (!DescSkipBlanks(value)) return;
    const char* start = value->text + value->pos;
    const char* p = start;
    char c = *p;
    if (CC(c) & DESC_CC_DIGIT) {
        while (CC(*p) & DESC_CC_DIGIT) p++;
        // Digits followed by a keyword character are the start of a name.
        token->kind = (CC(*p) & DESC_CC_KEYWORD) ? DESC_RTOK_NAME : DESC_RTOK_NUMBER;
        while (token->kind == DESC_RTOK_NAME && (CC(*p) & DESC_CC_KEYWORD)) p++;
    } else if (CC(c) & DESC_CC_KEYWORD) {
        token->kind = DESC_RTOK_NAME;
        while (CC(*p) & DESC_CC_KEYWORD) p++;
    } else if (c == '(' || c == ')' || c == '{' || c == '}') {
        token->kind = DESC_RTOK_BRACKET;
        p++;
    } else if (IsOperatorChar(c)) {
        token->kind = DESC_RTOK_OPERATOR;
        while (IsOperatorChar(*p)) p++;
    } else {
        token->kind = DESC_RTOK_OTHER;
        p++;
    }
    TakeRun(token, start, p);
    value->pos = (UINT32)(p - value->text);
}

// ---------------------------------------------------------------------------------------------
// Operators

typedef struct _OperatorRow {
    const char* text;
    UINT16 number;
} OperatorRow;

static const OperatorRow g_operators[] = {
    {"==", DESC_OPR_EQ}, {"!=", DESC_OPR_NE}, {"&&", DESC_OPR_AND}, {"||", DESC_OPR_OR}, {"!", DESC_OPR_NOT},
    {">=", DESC_OPR_GE}, {"<=", DESC_OPR_LE}, {">", DESC_OPR_GT},   {"<", DESC_OPR_LT},
};

// Operator number of an operator text (0 when it is not one).
static UINT16 DescLookupOperator(const char* text)
{
    for (size_t i = 0; text && i < sizeof g_operators / sizeof g_operators[0]; i++)
        if (!strcmp(g_operators[i].text, text)) return g_operators[i].number;
    return 0;
}

const char* DescOperatorText(UINT16 number)
{
    if (number == DESC_OPR_END) return "end";
    for (size_t i = 0; i < sizeof g_operators / sizeof g_operators[0]; i++)
        if (g_operators[i].number == number) return g_operators[i].text;
    return "?";
}

// ---------------------------------------------------------------------------------------------
// Compiler

typedef struct _OpBuffer {
    ConditionOp* ops;
    UINT32 count;
    UINT32 capacity;
    BOOL failed;  // memory or the length limit
} OpBuffer;

static void Emit(OpBuffer* b, INT16 kind, UINT16 argument)
{
    if (b->failed) return;
    if (b->count >= DESC_PROGRAM_MAX_OPS) {
        b->failed = TRUE;
        return;
    }
    if (b->count == b->capacity) {
        UINT32 grown = b->capacity ? b->capacity * 2 : 16;
        if (grown > DESC_PROGRAM_MAX_OPS) grown = DESC_PROGRAM_MAX_OPS;
        ConditionOp* ops = (ConditionOp*)DescAllocZero((SIZE_T)grown * sizeof(ConditionOp));
        if (!ops) {
            b->failed = TRUE;
            return;
        }
        if (b->ops) memcpy(ops, b->ops, (size_t)b->count * sizeof(ConditionOp));
        DescFreeBlock(b->ops);
        b->ops = ops;
        b->capacity = grown;
    }
    b->ops[b->count].kind = kind;
    b->ops[b->count].argument = argument;
    b->count++;
}

// Emits a pending operator and clears it.
static void EmitPending(OpBuffer* b, UINT16* pending)
{
    if (*pending) Emit(b, DESC_OP_APPLY, *pending);
    *pending = 0;
}

// The Judges by id: an open-addressed table of the first Judge of each id, kept at most half
// full. When it cannot grow, lookups walk the list instead.
static UINT32 JudgeSlot(UINT32 id, UINT32 size) { return (id * 2654435761u) & (size - 1); }

static BOOL PutJudge(JudgeRecord** slots, UINT32 size, JudgeRecord* rec)
{
    for (UINT32 i = JudgeSlot((UINT32)rec->id, size);; i = (i + 1) & (size - 1)) {
        if (!slots[i]) {
            slots[i] = rec;
            return TRUE;
        }
        if (slots[i]->id == rec->id) return FALSE;  // an earlier Judge keeps the id
    }
}

void DescIndexJudge(DescParseState* state, JudgeRecord* rec)
{
    if (state->judgeIndexFailed) return;
    if ((state->judgeIndexUsed + 1) * 2 > state->judgeIndexSize) {
        UINT32 size = state->judgeIndexSize ? state->judgeIndexSize * 2 : 256;
        JudgeRecord** slots = (JudgeRecord**)DescAllocZero(size * sizeof(JudgeRecord*));
        if (!slots) {
            DescFreeBlock(state->judgeIndex);
            state->judgeIndex = NULL;
            state->judgeIndexSize = state->judgeIndexUsed = 0;
            state->judgeIndexFailed = TRUE;
            return;
        }
        for (UINT32 i = 0; i < state->judgeIndexSize; i++)
            if (state->judgeIndex[i]) PutJudge(slots, size, state->judgeIndex[i]);
        DescFreeBlock(state->judgeIndex);
        state->judgeIndex = slots;
        state->judgeIndexSize = size;
    }
    if (PutJudge(state->judgeIndex, state->judgeIndexSize, rec)) state->judgeIndexUsed++;
}

const ConditionOp* DescFindJudgeProgram(const DescParseState* state, INT32 id)
{
    if (state->judgeIndex) {
        UINT32 size = state->judgeIndexSize;
        for (UINT32 i = JudgeSlot((UINT32)id, size); state->judgeIndex[i]; i = (i + 1) & (size - 1))
            if (state->judgeIndex[i]->id == id) return state->judgeIndex[i]->program;
        return NULL;
    }
    for (const JudgeRecord* j = state->judges; j; j = j->next)
        if (j->id == id) return j->program;
    return NULL;
}

// An operand name: a settings item, an option value, or a condition named earlier (its ops
// are copied without the end op). FALSE when the name is none of them.
static BOOL EmitName(DescParseState* state, OpBuffer* b, const char* name)
{
    const DescNameLookup* names = DescGetNameLookup();
    const SymbolRow* symbol = names->findSymbolByName(name);
    if (symbol) {
        Emit(b, DESC_OP_ITEM, symbol->itemId);
        return TRUE;
    }
    const ValueNameRow* value = names->findValueByName(name);
    if (value) {
        Emit(b, DESC_OP_CONST, value->optionCode);
        return TRUE;
    }
    INT32 id = DescLookupRuleName(name, DESC_RULES_JUDGE);
    const ConditionOp* program = id ? DescFindJudgeProgram(state, id) : NULL;
    if (!program) return FALSE;
    for (const ConditionOp* op = program; !(op->kind == DESC_OP_APPLY && op->argument == DESC_OPR_END); op++)
        Emit(b, op->kind, op->argument);
    return TRUE;
}

ConditionProgram* DescCompileCondition(DescParseState* state, DescTokenBuffer* value)
{
    OpBuffer b = {NULL, 0, 0, FALSE};
    // The operator waiting for its right operand, per open group; a group starts with none
    // and, once closed, gives the enclosing group back its own.
    UINT16 saved[DESC_PROGRAM_MAX_NESTING];
    UINT32 depth = 0;
    UINT16 pending = 0;
    DescRuleToken token;
    BOOL ok = TRUE;
    for (;;) {
        DescRuleNextToken(value, &token);
        if (token.kind == DESC_RTOK_NAME || token.kind == DESC_RTOK_NUMBER) {
            if (token.tooLong) {
                ok = FALSE;
                break;
            }
            if (token.kind == DESC_RTOK_NAME) {
                if (!EmitName(state, &b, token.text)) {
                    DescNoteLine(state, DESC_NOTE_UNRESOLVED,
                                 "\"%.120s\" is not a setting, a value or a Judge defined before this line", token.text);
                    ok = FALSE;
                    break;
                }
            } else {
                UINT32 n = 0;
                for (const char* p = token.text; *p; p++) n = n * 10u + (UINT32)(*p - '0');
                Emit(&b, DESC_OP_CONST, (UINT16)n);
            }
            EmitPending(&b, &pending);
        } else if (token.kind == DESC_RTOK_OPERATOR) {
            EmitPending(&b, &pending);
            pending = DescLookupOperator(token.text);
        } else if (token.kind == DESC_RTOK_BRACKET && token.text[0] == '(') {
            if (depth >= DESC_PROGRAM_MAX_NESTING) {
                ok = FALSE;
                break;
            }
            saved[depth++] = pending;
            pending = 0;
        } else if (token.kind == DESC_RTOK_BRACKET && token.text[0] == ')') {
            if (depth == 0) {
                ok = FALSE;  // a closing parenthesis without its opening one
                break;
            }
            EmitPending(&b, &pending);
            pending = saved[--depth];
        } else {
            // The end of the value, a brace or any other token ends the program. A group still
            // open, or an operator still waiting for its right operand, makes the condition
            // incomplete: "(a) && (b)" keeps its "&&" waiting to the end, and "!(a == 1)" its
            // "!", which would otherwise be lost and turn the condition into "a == 1".
            if (depth || pending) ok = FALSE;
            break;
        }
        if (b.failed) break;
    }
    if (ok) Emit(&b, DESC_OP_APPLY, DESC_OPR_END);
    if (!ok || b.failed) {
        DescFreeBlock(b.ops);
        return NULL;
    }
    return b.ops;
}

// ---------------------------------------------------------------------------------------------
// Validator

UINT32 DescMeasureProgram(const ConditionProgram* program, UINT32 maxOps)
{
    if (!program) return 0;
    UINT32 values = 0;
    for (UINT32 i = 0; i < maxOps; i++) {
        const ConditionOp* op = &program[i];
        switch (op->kind) {
        case DESC_OP_ITEM:
        case DESC_OP_CONST:
            if (++values >= DESC_PROGRAM_MAX_VALUES) return 0;
            break;
        case DESC_OP_APPLY:
            if (op->argument == DESC_OPR_END) return values == 1 ? (i + 1) * (UINT32)sizeof(ConditionOp) : 0;
            // Every operator, "!" included, counts as taking two values and leaving one: a "!"
            // needs a value under its operand, so "! a" and "(!(a))" are not accepted.
            if (op->argument < DESC_OPR_EQ || op->argument > DESC_OPR_LE) return 0;  // the evaluator would skip it
            if (values < 2) return 0;
            values--;
            break;
        default: return 0;
        }
    }
    return 0;
}

int DescValidateProgramBounded(const ConditionProgram* program, UINT32 maxOps)
{
    return DescMeasureProgram(program, maxOps) != 0;
}

int DescValidateProgram(const ConditionProgram* program)
{
    return DescValidateProgramBounded(program, DESC_PROGRAM_MAX_OPS);
}

UINT32 DescProgramLength(const ConditionProgram* program)
{
    if (!program) return 0;
    UINT32 n = 0;
    while (!(program[n].kind == DESC_OP_APPLY && program[n].argument == DESC_OPR_END)) n++;
    return (n + 1) * (UINT32)sizeof(ConditionOp);
}
