// The option rules of a feature node: the feature and rule-set lookups by name index, whether an
// option is disabled or greyed, the action lists a node runs and its active alert.
#pragma once
#include "settings/context/context.h"
#include "description/desc_node_rules.h"

VPLX_BEGIN_DECLS
FeatureNode* DescFindNodeByNameIndex(UINT16 symbolId, DriverContext* ctx);
RuleSet* DescFindRuleSetByNameIndex(UINT16 symbolId, DriverContext* ctx);

// Option value 0 tests the feature itself, any other value that option's own entry; an option
// whose choice the feature's actions would answer by changing a setting a lock holds counts as
// disabled while the lock is on (RuleChoiceMovesLock).
UINT32 RuleIsOptionDisabled(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
UINT32 RuleIsOptionGreyed(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
UINT32 RuleOptionCondition3(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
// Runs the groups whose conditions hold; the page id of the first page entry reached ends the
// walk and is the result, else 0. An entry for a setting that an administrator's lock holds
// (DmIsItemHeldByLock) is passed over: a locked setting keeps its locked value.
UINT16 RuleRunActionList(const ActionGroupEntry* first, DriverContext* ctx);
UINT16 RuleRunNodeActions(const FeatureNode* node, DriverContext* ctx);
// The first setting an administrator's lock holds that the node's actions would change, were
// its item set to the option: a trial on the context (the actions as the model gives them,
// nothing handed to the pages or the feature modules), undone before the answer with the
// items' written marks and the change marks. 0 when none, for option 0 and a value that is not
// an option of the node's list, without a lock on, without memory for the trial, and inside
// another trial.
UINT16 RuleChoiceMovesLock(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
// The same for the item's present value under its node (DescGetNodeForItem).
UINT16 RuleItemChoiceMovesLock(DriverContext* ctx, UINT16 itemId);
// The value of the node's first alert whose condition holds (0: none).
UINT16 RuleGetActiveAlertValue(const FeatureNode* node, DriverContext* ctx);
VPLX_END_DECLS
