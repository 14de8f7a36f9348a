// The evaluator of condition programs: a stack machine over the ops the description compiler
// writes, with its values kept on the context's value stack, and the computed condition items
// whose values come from elsewhere than the settings (finisher and tray facts, the feature
// modules, the driver state).
//
// The stack is shared by nested evaluations (a computed condition may evaluate rules of its
// own while an outer program waits with values on the stack). Each evaluation therefore works
// only above the depth it found: it never pops below that depth, never pushes past the end of
// the block, and always gives the depth back when it ends, so nothing a program leaves behind
// survives it (values under its result are dropped with it), and a program that would take a
// value it did not push yields 0.
#include "rule_eval.h"
#include "rule_lookup.h"
#include "rule_state.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/items/item_tables.h"

// ---- value stack --------------------------------------------------------------------------

INT32 RuleAllocValueStack(DriverContext* ctx)
{
    RuleState* r = RuleGetState(ctx);
    if (!r) return -1;
    UINT32* stack = (UINT32*)DescAllocZero(RULE_STACK_VALUES * sizeof(UINT32));
    if (!stack) return -1;
    DescFreeBlock(r->stack);
    r->stack = stack;
    r->stackDepth = 0;
    return 0;
}

void RuleFreeValueStack(DriverContext* ctx)
{
    RuleState* r = RuleGetState(ctx);
    if (!r || !r->stack) return;
    DescFreeBlock(r->stack);
    r->stack = NULL;
    r->stackDepth = 0;
}

// ---- computed items -------------------------------------------------------------------------

static RuleFocusFn g_focusHandler;

RuleFocusFn RuleSetFocusHandler(RuleFocusFn handler)
{
    RuleFocusFn old = g_focusHandler;
    g_focusHandler = handler;
    return old;
}

// The focus handler in use (the rule-set code calls it after an answer).
RuleFocusFn RuleGetFocusHandler(void) { return g_focusHandler; }

UINT32 RuleGetPreviewPrintCondition(DriverContext* ctx, UINT16 itemId)
{
    // The first driver-state item is the preview-print state (the description's PreviewPrint).
    if (itemId != ITEM_wdmJudgeHookCore00 || !ctx) return 0;
    // The preview companion runs only for a print from the front end, not through the
    // application interface, outside Quirewell, with preview asked for and installed.
    if (!(ItemGetStoredValueById(ctx, ITEM_vdmFrontFunc, NULL) & 0x100)) return 0;
    if (ItemGetStoredValueById(ctx, ITEM_vdmAPIUseFlag, NULL) != 0) return 0;
    if (ItemGetStoredValueById(ctx, ITEM_vdmQuirewell, NULL) & 1) return 0;
    if (!(ItemGetStoredValueById(ctx, ITEM_vdmPreviewPrint, NULL) & 0xFF)) return 0;
    if (!(ItemGetStoredValueById(ctx, ITEM_vdmMVInstalled, NULL) & 0xFF)) return 0;
    return 1;
}

// ---- evaluator --------------------------------------------------------------------------------

static BOOL IsStringType(UINT type)
{
    return type == 7 || type == 8 || type == 10 || type == 11 || type == 13 || type == 14 || type == 15;
}

// The value an item contributes to a condition; FALSE when the item does not exist.
static BOOL ConditionItemValue(DriverContext* ctx, UINT16 id, UINT32* value)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (!d) return FALSE;
    UINT16 e = (UINT16)d->id;
    if (e >= RULE_FINISHING_FIRST && e <= RULE_FINISHING_LAST) {
        *value = RuleGetFinishingConditionValue(ctx, e);
    } else if (e >= RULE_MODULE_FIRST && e <= RULE_MODULE_LAST) {
        *value = (UINT32)CtxGetModuleComputedValue(ctx, e);
    } else if (e >= RULE_STATE_FIRST && e <= RULE_STATE_LAST) {
        *value = RuleGetPreviewPrintCondition(ctx, e);
    } else if (IsStringType(ITEM_TYPE(d->sizeType))) {
        // A text counts by its length in characters. The buffer holds the item's size and
        // the terminator that ItemGetString always writes.
        *value = 0;
        UINT chars = ItemStringCapacity(d);
        LPWSTR text = (LPWSTR)UtilAllocZero((DWORD)chars * sizeof(WCHAR));
        if (text) {
            ItemGetString(ctx, d, text);
            text[chars - 1] = 0;
            *value = (UINT32)lstrlenW(text);
            UtilFreeGlobal(text);
        }
    } else {
        *value = (UINT32)ItemGetOptionValue(ctx, d);
    }
    return TRUE;
}

static UINT32 ApplyBinary(UINT16 op, UINT32 l, UINT32 r)
{
    switch (op) {
    case DESC_OPR_EQ: return l == r;
    case DESC_OPR_NE: return l != r;
    case DESC_OPR_AND: return l != 0 && r != 0;
    case DESC_OPR_OR: return l != 0 || r != 0;
    case DESC_OPR_GT: return l > r;
    case DESC_OPR_LT: return l < r;
    case DESC_OPR_GE: return l >= r;
    case DESC_OPR_LE: return l <= r;
    default: return 0;
    }
}

UINT32 RuleEvaluate(const ConditionProgram* program, DriverContext* ctx)
{
    RuleState* w = RuleGetState(ctx);
    if (!program || !w || !w->stack) return 0;
    UINT32* stack = w->stack;
    // A depth outside the block can only come from damage; start over from an empty stack.
    if (w->stackDepth < 0 || w->stackDepth > RULE_STACK_VALUES) w->stackDepth = 0;
    const INT32 base = w->stackDepth;
    INT32 depth = base;

    BOOL haveLast = FALSE;  // the first item op of a program always reads its item
    UINT16 lastId = 0;
    UINT32 lastValue = 0;
    UINT32 result = 0;

    // A compiled program ends with its end op well inside this bound; one that does not is
    // not run past it.
    for (UINT32 i = 0; i < DESC_PROGRAM_MAX_OPS; i++) {
        const ConditionOp* op = &program[i];
        UINT32 value;
        switch (op->kind) {
        case DESC_OP_ITEM:
            if (haveLast && op->argument == lastId) {
                value = lastValue;
            } else {
                if (!ConditionItemValue(ctx, op->argument, &value)) goto done;
                haveLast = TRUE;
                lastId = op->argument;
                lastValue = value;
            }
            if (depth >= RULE_STACK_VALUES) goto done;
            stack[depth++] = value;
            w->stackDepth = (INT16)depth;
            break;
        case DESC_OP_CONST:
            if (depth >= RULE_STACK_VALUES) goto done;
            stack[depth++] = op->argument;
            w->stackDepth = (INT16)depth;
            break;
        case DESC_OP_APPLY:
            if (op->argument == DESC_OPR_END) {
                // The end op pops the result. A "!" leaves the value under its operand below
                // it (the description counts "!" as an operator of two values); that value is
                // not the result.
                if (depth > base) result = stack[depth - 1];
                goto done;
            }
            if (op->argument == DESC_OPR_NOT) {
                if (depth < base + 1) goto done;
                stack[depth - 1] = stack[depth - 1] == 0;
            } else if (op->argument >= DESC_OPR_EQ && op->argument <= DESC_OPR_LE) {
                // Both operands are taken before either is tested.
                if (depth < base + 2) goto done;
                UINT32 r = stack[--depth];
                UINT32 l = stack[--depth];
                stack[depth++] = ApplyBinary(op->argument, l, r);
                w->stackDepth = (INT16)depth;
            }
            // Any other operator number is skipped.
            break;
        default: break;  // unknown kinds are skipped
        }
    }
done:
    w->stackDepth = (INT16)base;
    return result;
}

FeatureNode* DescGetNodeByItemRow(DriverContext* ctx, INT32 row)
{
    if (!ctx || !ctx->items || row < 0 || row >= ctx->items->count) return NULL;
    return DescGetNodeForItem((UINT16)ctx->items->rows[row].id, ctx);
}
