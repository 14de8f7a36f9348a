// The lookups of a context's description image that ask the rules (see rule_lookup.h): the
// node of an item that passes the rule tests. The image is read-only and shared by every
// context of the process; nothing here takes a lock.
#include "rule_lookup.h"
#include "description/desc_image_kinds.h"
#include "rule_eval.h"
#include "description/desc_services.h"
#include "settings/items/items.h"

// The rule evaluator's feature-level tests of a rule set (option 0).
static INT32 RuleSetDisabled(DriverContext* ctx, const RuleSet* rules, UINT16 option)
{
    return RuleOptionIsDisabledRec(rules, option, ctx) != 0;
}
static INT32 RuleSetGreyed(DriverContext* ctx, const RuleSet* rules, UINT16 option)
{
    return RuleOptionIsGreyedRec(rules, option, ctx) != 0;
}
static const RuleActiveNodeTests g_defaultRuleTests = {RuleSetDisabled, RuleSetGreyed};
static RuleActiveNodeTests g_ruleTests = g_defaultRuleTests;

void RuleSetActiveNodeTests(const RuleActiveNodeTests* tests) { g_ruleTests = tests ? *tests : g_defaultRuleTests; }

// 1 when the node passes every requested test.
static BOOL NodePasses(DriverContext* ctx, const FeatureNode* n, UINT32 tests)
{
    if (!(tests & (DESC_TEST_DISABLED | DESC_TEST_GREYED))) return TRUE;
    const RuleSet* rules = DescImageNodeRules(ctx ? ctx->image : NULL, n);
    if ((tests & DESC_TEST_DISABLED) && g_ruleTests.optionIsDisabled && g_ruleTests.optionIsDisabled(ctx, rules, 0))
        return FALSE;
    if ((tests & DESC_TEST_GREYED) && g_ruleTests.optionIsGreyed && g_ruleTests.optionIsGreyed(ctx, rules, 0)) return FALSE;
    return TRUE;
}

FeatureNode* DescGetActiveNode(UINT16 itemId, DriverContext* ctx, UINT32 tests)
{
    FeatureNode* node = DescFindFeatureNode(itemId, ctx);
    if (!node) return NULL;
    tests &= DESC_TEST_DISABLED | DESC_TEST_GREYED;
    if (!tests || NodePasses(ctx, node, tests)) return node;
    for (FeatureNode* n = ctx->image->header.firstNode; n; n = n->next)
        if (n->itemId == itemId && n->subKey == 0 && NodePasses(ctx, n, tests)) return n;
    return NULL;
}

FeatureNode* DescGetNodeForItem(UINT16 itemId, DriverContext* ctx)
{
    if (itemId != ITEM_vdmPaperFreeSizeWidth && itemId != ITEM_vdmPaperFreeSizeLength)
        return DescFindFeatureNode(itemId, ctx);
    // The free-size fields belong to the feature that is enabled while the free-size type is 1.
    LONG_PTR saved = ItemGetStoredValueById(ctx, ITEM_wdmInputFreeSizeType, NULL);
    ItemSetStoredValueById(ctx, ITEM_wdmInputFreeSizeType, 1, NULL);
    FeatureNode* node = DescGetActiveNode(itemId, ctx, DESC_TEST_DISABLED);
    ItemSetStoredValueById(ctx, ITEM_wdmInputFreeSizeType, saved, NULL);
    return node;
}

// ---------------------------------------------------------------------------------------------

UINT16 RuleMapConditionItem(UINT16 itemId)
{
    static const struct {
        UINT16 first, target;
    } map[] = {{10014, 244}, {10046, 276}, {10078, 308}, {10290, 412}, {10322, 479}, {0, 0}};
    for (int i = 0; map[i].first; i++)
        if (itemId >= map[i].first && itemId <= map[i].first + 31) return (UINT16)(map[i].target + (itemId - map[i].first));
    return 0;
}
