// The rule sets of the features at work: whether an option is disabled, greyed or locked under
// the current settings, which alert of a feature is due, what the answer to an alert does,
// the action lists that change settings after a change, at a conversion or by name, and the
// lookups of nodes and rule sets by symbol id in the bound image.
#include "desc_eval.h"
#include "settings/items.h"
#include "settings/ui_services.h"
#include "rules/desc_option_rules.h"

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
    return node ? OptionTest(RulesOf(ctx, node), optionValue, SLOT_DISABLE, ctx) : 0;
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

UINT16 RuleRunActionList(const ActionGroupEntry* first, DriverContext* ctx)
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
                DlgPropagateValueChange(ctx, (UINT16)(e->value & 0xFFFF));
                continue;
            }
#endif
            ItemSetOptionValueOrText(ctx, e->id, e->value);
        }
    }
    return 0;
}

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
