// The option rules of a feature node: the feature and rule-set lookups by name index, whether an
// option is disabled or greyed, the action lists a node runs and its active alert.
#pragma once
#include "settings/context.h"
#include "description/desc_node_rules.h"

VPLX_BEGIN_DECLS
FeatureNode* DescFindNodeByNameIndex(UINT16 symbolId, DriverContext* ctx);
RuleSet* DescFindRuleSetByNameIndex(UINT16 symbolId, DriverContext* ctx);

// Option value 0 tests the feature itself, any other value that option's own entry.
UINT32 RuleIsOptionDisabled(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
UINT32 RuleIsOptionGreyed(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
UINT32 RuleOptionCondition3(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
// Runs the groups whose conditions hold; the page id of the first page entry reached ends the
// walk and is the result, else 0.
UINT16 RuleRunActionList(const ActionGroupEntry* first, DriverContext* ctx);
UINT16 RuleRunNodeActions(const FeatureNode* node, DriverContext* ctx);
// The value of the node's first alert whose condition holds (0: none).
UINT16 RuleGetActiveAlertValue(const FeatureNode* node, DriverContext* ctx);
VPLX_END_DECLS
