// The rule sets of the features at work: whether an option is disabled, greyed or locked under
// the current settings, which alert of a feature is due, what the answer to an alert does,
// the action lists that change settings after a change, at a conversion or by name, the
// administrator's locks against those actions (a locked setting keeps its value, and a choice
// the actions would answer by changing it is no choice while the lock is on), and the lookups
// of nodes and rule sets by symbol id in the bound image.
#include "rule_eval.h"
#include "rule_lookup.h"
#include "settings/devmode/devmode.h"
#include "settings/items/items.h"
#include "settings/context/context_pages.h"
#include "settings/base/util.h"
#include "settings/base/value_block.h"
#include "rules/rule_option_tests.h"
#include "settings/paper/paper_items.h"
#include <string.h>

RuleFocusFn RuleGetFocusHandler(void);

// The header of the context's bound image, or NULL.
static const DescImageHeader* ImageOf(DriverContext* ctx)
{
    return ctx && ctx->image ? (const DescImageHeader*)ctx->image : NULL;
}

// The rule set of a node of the context's image (checked at its first use), or NULL.
static const RuleSet* RulesOf(DriverContext* ctx, const FeatureNode* node)
{
    return ctx ? DescImageNodeRules(ctx->image, node) : NULL;
}

// ---- lookups ------------------------------------------------------------------------------------

FeatureNode* DescFindNodeByNameIndex(UINT16 symbolId, DriverContext* ctx)
{
    const DescImageHeader* h = ImageOf(ctx);
    if (!h) return NULL;
    for (FeatureNode* n = h->firstNode; n; n = n->next)
        if (n->key == symbolId) return n;
    return NULL;
}

RuleSet* DescFindRuleSetByNameIndex(UINT16 symbolId, DriverContext* ctx)
{
    const DescImageHeader* h = ImageOf(ctx);
    if (!h) return NULL;
    for (RuleSet* r = DescImageFirstRuleSet(ctx->image); r; r = r->next)
        if (r->symbolId == symbolId) return r;
    return NULL;
}

// ---- option tests -------------------------------------------------------------------------------

enum { SLOT_DISABLE, SLOT_GREY, SLOT_LOCK };

// One of the three tests: the rule set's own program for option 0, else the program of the
// option's entry (no entry: the option is free of rules).
static UINT32 OptionTest(const RuleSet* rules, UINT16 optionValue, int slot, DriverContext* ctx)
{
    if (!rules) return 0;
    const ConditionOp* program;
    if (!optionValue) {
        program = slot == SLOT_DISABLE ? rules->disable : slot == SLOT_GREY ? rules->grey : rules->lock;
    } else {
        const OptionConditionEntry* e = DescFindOptionConditions(rules, optionValue);
        if (!e) return 0;
        program = slot == SLOT_DISABLE ? e->disable : slot == SLOT_GREY ? e->grey : e->lock;
    }
    return RuleEvaluate(program, ctx);
}

UINT32 RuleOptionIsDisabledRec(const RuleSet* rules, UINT16 optionValue, DriverContext* ctx)
{
    return OptionTest(rules, optionValue, SLOT_DISABLE, ctx);
}

UINT32 RuleOptionIsGreyedRec(const RuleSet* rules, UINT16 optionValue, DriverContext* ctx)
{
    return OptionTest(rules, optionValue, SLOT_GREY, ctx);
}

UINT32 RuleIsOptionDisabled(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx)
{
    if (!node) return 0;
    UINT32 disabled = OptionTest(RulesOf(ctx, node), optionValue, SLOT_DISABLE, ctx);
    if (disabled) return disabled;
    // A choice that the feature's actions answer by changing a setting the administrator locked
    // cannot be made while the lock is on: the locked setting stays, so the choice goes.
    return RuleChoiceMovesLock(node, optionValue, ctx) ? 1 : 0;
}

UINT32 RuleIsOptionGreyed(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx)
{
    return node ? OptionTest(RulesOf(ctx, node), optionValue, SLOT_GREY, ctx) : 0;
}

UINT32 RuleOptionCondition3(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx)
{
    return node ? OptionTest(RulesOf(ctx, node), optionValue, SLOT_LOCK, ctx) : 0;
}

// ---- alerts ---------------------------------------------------------------------------------------

const AlertEntry* RuleFindActiveAlert(const AlertEntry* first, DriverContext* ctx)
{
    for (const AlertEntry* a = first; a; a = a->next)
        if (a->condition && RuleEvaluate(a->condition, ctx)) return a;
    return NULL;
}

UINT16 RuleGetActiveAlertValue(const FeatureNode* node, DriverContext* ctx)
{
    const RuleSet* rules = RulesOf(ctx, node);
    if (!rules) return 0;
    const AlertEntry* a = RuleFindActiveAlert(rules->alerts, ctx);
    return a ? a->messageId : 0;
}

// ---- actions --------------------------------------------------------------------------------------

// How an action list runs: live (a setting a lock holds is left as the lock has it) or as a
// trial of the model's own answer (every entry sets its item; nothing is handed on to the
// pages or the feature modules, whose work a trial could not undo).
enum RunMode { RUN_LIVE, RUN_TRIAL };

static UINT16 RunActions(const ActionGroupEntry* first, DriverContext* ctx, RunMode mode)
{
    const ConditionOp* previous = NULL;
    UINT32 previousResult = 1;
    for (const ActionGroupEntry* g = first; g; g = g->next) {
        BOOL holds;
        if (!g->condition) {
            holds = TRUE;
        } else if (previous && g->condition == previous && !previousResult) {
            holds = FALSE;  // the same condition was false a moment ago
        } else {
            previousResult = RuleEvaluate(g->condition, ctx);
            holds = previousResult != 0;
        }
        previous = g->condition;
        if (!g->condition) previousResult = 1;
        if (!holds) continue;
        for (const ActionEntry* e = g->actions; e; e = e->next) {
            if (e->kind == DESC_ACTION_PAGE) return e->id;
#if VPLX_BUILD_UI
            if (e->id == ITEM_wdmBuiltInFunc) {
                if (mode == RUN_LIVE) DlgPropagateValueChange(ctx, (UINT16)(e->value & 0xFFFF));
                continue;
            }
#endif
            if (mode == RUN_LIVE && DmIsItemHeldByLock(ctx, e->id)) continue;
            ItemSetOptionValueOrText(ctx, e->id, e->value);
        }
    }
    return 0;
}

UINT16 RuleRunActionList(const ActionGroupEntry* first, DriverContext* ctx) { return RunActions(first, ctx, RUN_LIVE); }

UINT16 RuleRunNodeActions(const FeatureNode* node, DriverContext* ctx)
{
    const RuleSet* rules = RulesOf(ctx, node);
    return rules ? RuleRunActionList(rules->actions, ctx) : 0;
}

UINT16 RuleRunNamedActions(UINT16 symbolId, LONG_PTR reserved, DriverContext* ctx)
{
    const RuleSet* r = DescFindRuleSetByNameIndex(symbolId, ctx);
    return r ? RuleRunActionList(r->actions, ctx) : 0;
}

UINT16 RuleRunAlertResponse(const FeatureNode* node, const AlertEntry* alert, UINT16 answer, DriverContext* ctx)
{
    if (!alert) return 0;
    const AlertAnswerEntry* a = alert->answers;
    while (a && a->answer != answer) a = a->next;
    if (!a) return 0;
    UINT16 result = RuleRunActionList(a->actions, ctx);
    PageRow* page = a->pageId ? CtxFindPageById(ctx, a->pageId) : NULL;
    RuleFocusFn focus = RuleGetFocusHandler();
    if (page && page->window && focus) focus(ctx, page->window, a->controlId);
    return result;
}

// ---- the administrator's locks against the actions ---------------------------------------------

enum { HELD_TARGETS = 32 };  // settings a lock holds that one action list may name

// The settings a lock holds now that the action list names, each once, with their values.
static INT32 HeldTargets(const ActionGroupEntry* first, DriverContext* ctx, UINT16* ids, LONG_PTR* values)
{
    INT32 n = 0;
    for (const ActionGroupEntry* g = first; g; g = g->next)
        for (const ActionEntry* e = g->actions; e && n < HELD_TARGETS; e = e->next) {
            if (e->kind != DESC_ACTION_ITEM || !DmIsItemHeldByLock(ctx, e->id)) continue;
            BOOL seen = FALSE;
            for (INT32 k = 0; k < n && !seen; k++) seen = ids[k] == e->id;
            if (seen) continue;
            ids[n] = e->id;
            values[n++] = ItemGetStoredValueById(ctx, e->id, NULL);
        }
    return n;
}

// Whether the option is one of the node's own choices (a list of options that holds it).
static BOOL IsOptionOfNode(const FeatureNode* node, UINT16 optionValue)
{
    UINT16 kind = DescNodeKind(node);
    if (kind != DESC_TYPE_PICKONE && kind != DESC_TYPE_PICKMANY) return FALSE;
    for (const OptionRecord* o = (const OptionRecord*)DescNodeValue(node); o; o = o->next)
        if (o->value == optionValue) return TRUE;
    return FALSE;
}

UINT16 RuleChoiceMovesLock(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx)
{
    RuleState* state = RuleGetState(ctx);
    if (!node || !optionValue || !state || state->lockTrial || !ctx->values || !ctx->items || !ItemAnyLockBitSet(ctx))
        return 0;
    // Only a choice the feature offers is tried (a control's own id asked as an option is none).
    if (!IsOptionOfNode(node, optionValue)) return 0;
    const RuleSet* rules = RulesOf(ctx, node);
    ItemDescriptor* row = rules ? ItemFindById(ctx, node->itemId) : NULL;
    UINT16 ids[HELD_TARGETS];
    LONG_PTR before[HELD_TARGETS];
    INT32 n = row ? HeldTargets(rules->actions, ctx, ids, before) : 0;
    if (!n) return 0;
    // The trial: the choice made and the model's answer run on the context, then every trace of
    // both (the values, the items' written marks, the change marks) put back as they were.
    SettingsValueBlock* saved = (SettingsValueBlock*)UtilAllocZero(VB_BLOCK_SIZE);
    ItemTable* rows = saved ? CtxSaveItemRows(ctx) : NULL;
    if (!rows) {
        if (saved) UtilFreeGlobal(saved);
        return 0;
    }
    memcpy(saved, ctx->values, VB_BLOCK_SIZE);
    INT32 changed = ctx->work->changed;
    UINT32 changeFlags = ctx->work->changeFlags;
    state->lockTrial = TRUE;
    ItemSetOptionValue(ctx, row, optionValue);
    RunActions(rules->actions, ctx, RUN_TRIAL);
    UINT16 moved = 0;
    for (INT32 k = 0; k < n && !moved; k++)
        if (ItemGetStoredValueById(ctx, ids[k], NULL) != before[k]) moved = ids[k];
    state->lockTrial = FALSE;
    memcpy(ctx->values, saved, VB_BLOCK_SIZE);
    CtxRestoreItemRows(ctx, rows);
    ctx->work->changed = changed;
    ctx->work->changeFlags = changeFlags;
    UtilFreeGlobal(saved);
    return moved;
}

UINT16 RuleItemChoiceMovesLock(DriverContext* ctx, UINT16 itemId)
{
    if (!ctx || !ItemFindById(ctx, itemId)) return 0;
    const FeatureNode* node = DescGetNodeForItem(itemId, ctx);
    return node ? RuleChoiceMovesLock(node, (UINT16)ItemGetOptionValueById(ctx, itemId, NULL), ctx) : 0;
}
