// Facts of one feature node that the settings code asks for by node rather than by item: its
// kind, its numeric range with the unit text, and the condition programs of its rule set (the
// programs one test evaluates, and a walk over all programs of one test for the code that
// needs to know which items they read).
#include "desc_node_rules.h"

const OptionConditionEntry* DescFindOptionConditions(const RuleSet* rules, UINT16 optionValue)
{
    if (!rules) return NULL;
    for (const OptionConditionEntry* e = rules->options; e; e = e->next)
        if (e->optionValue == optionValue) return e;
    return NULL;
}

UINT16 DescNodeKind(const FeatureNode* node) { return node ? (UINT16)(node->type & 0xFF) : 0; }

BOOL DescGetNodeNumericRange(const FeatureNode* node, DescNumericRange* range)
{
    if (!node || DESC_KIND(node->type) != DESC_TYPE_NUMERIC || !DescNodeValue(node)) return FALSE;
    const NumericValueRecord* n = (const NumericValueRecord*)DescNodeValue(node);
    if (range) {
        range->minimum = n->minimum;
        range->maximum = n->maximum;
        range->defaultValue = n->defaultValue;
        // The number before the quotes is the resource string of the unit shown behind values.
        range->unitTextId = (UINT16)n->leading;
    }
    return TRUE;
}

const OptionConditionEntry* DescGetNodeOptionConditions(const DescriptionImage* image, const FeatureNode* node)
{
    const RuleSet* rules = DescImageNodeRules(image, node);
    return rules ? rules->options : NULL;
}

BOOL DescNodeHasOptionEntry(const DescriptionImage* image, const FeatureNode* node, UINT16 optionValue)
{
    return DescFindOptionConditions(DescImageNodeRules(image, node), optionValue) != NULL;
}

static const ConditionProgram* RuleSetProgram(const RuleSet* r, UINT kind)
{
    switch (kind) {
    case DESC_PROGRAM_DISABLE: return r->disable;
    case DESC_PROGRAM_GREY: return r->grey;
    case DESC_PROGRAM_LOCK: return r->lock;
    }
    return NULL;
}

static const ConditionProgram* EntryProgram(const OptionConditionEntry* e, UINT kind)
{
    switch (kind) {
    case DESC_PROGRAM_DISABLE: return e->disable;
    case DESC_PROGRAM_GREY: return e->grey;
    case DESC_PROGRAM_LOCK: return e->lock;
    }
    return NULL;
}

const ConditionProgram* DescGetNodeProgram(const DescriptionImage* image, const FeatureNode* node, UINT16 optionValue,
                                           UINT kind)
{
    const RuleSet* rules = DescImageNodeRules(image, node);
    if (!rules) return NULL;
    if (!optionValue) return RuleSetProgram(rules, kind);
    const OptionConditionEntry* e = DescFindOptionConditions(rules, optionValue);
    return e ? EntryProgram(e, kind) : NULL;
}

INT32 DescWalkNodePrograms(const DescriptionImage* image, const FeatureNode* node, UINT kind, DescProgramVisitFn fn,
                           void* arg)
{
    const RuleSet* rules = DescImageNodeRules(image, node);
    if (!rules || !fn) return 0;
    const ConditionProgram* p = RuleSetProgram(rules, kind);
    if (p) {
        INT32 r = fn(p, arg);
        if (r) return r;
    }
    for (const OptionConditionEntry* e = rules->options; e; e = e->next) {
        p = EntryProgram(e, kind);
        if (!p) continue;
        INT32 r = fn(p, arg);
        if (r) return r;
    }
    return 0;
}
