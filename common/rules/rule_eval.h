// Running the model's rules: the evaluator of condition programs on the context's value stack,
// the option tests (disabled, greyed, locked), the alerts and the answers to them, the action
// lists that change settings, the computed driver-state conditions and the node and rule-set
// lookups by symbol id that the rule users need.
#pragma once
#include "description/desc_node_rules.h"
#include "settings/context/context.h"
#include "rule_state.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"

// Computed condition items: their stored values are never read by a condition.
#define RULE_FINISHING_FIRST 723  // finisher and tray facts
#define RULE_FINISHING_LAST 914
#define RULE_MODULE_FIRST 1260  // values of the feature modules
#define RULE_MODULE_LAST 1419
#define RULE_STATE_FIRST 1420  // driver state
#define RULE_STATE_LAST 1451

// What an evaluation may take of the value stack: every evaluation works above the depth it
// found and gives that depth back when it ends, whatever the program did.
#define RULE_STACK_VALUES RULE_STATE_STACK_VALUES

// A replacement source of the finisher and tray facts (items 723-914).
typedef UINT32 (*RuleFinishingConditionFn)(DriverContext* ctx, UINT16 itemId);
// Gives the keyboard focus to a dialog control of a property page's window (the printer
// interface library installs it when it is loaded: ui64/ui_entry.cpp; without one, in the
// libraries without windows, the focus stays where it is).
typedef void (*RuleFocusFn)(DriverContext* ctx, HWND pageWindow, UINT16 controlId);

VPLX_BEGIN_DECLS
// Allocates the context's value stack (depth 0) in its rule record: 0 on success, -1 without a
// rule record or when there is no memory.
INT32 RuleAllocValueStack(DriverContext* ctx);
void RuleFreeValueStack(DriverContext* ctx);
// The description node the settings code uses for the item in that row of the context's item
// table; NULL for a row outside the table or an item without a node.
FeatureNode* DescGetNodeByItemRow(DriverContext* ctx, INT32 row);
// The nodes of items: rules/rule_lookup.h; the option tests and the action lists:
// rules/rule_option_tests.h.

// ---- evaluation ----------------------------------------------------------------------------
// The value a program yields: the value its end op pops. 0 for an absent program, a context
// without a value stack, an item that does not exist, and a program that would pop a value it
// did not push (such a program never holds). The stack depth is the same after the call as
// before it.
UINT32 RuleEvaluate(const ConditionProgram* program, DriverContext* ctx);

// Computed value of the driver-state items 1420-1451 (only 1420 has one).
UINT32 RuleGetPreviewPrintCondition(DriverContext* ctx, UINT16 itemId);
// Finisher and tray facts (723-914), computed from the current settings (rule_sheet.h,
// rule_finisher.h); 0 for the ids without a rule and for ids outside the range. While a
// replacement source is installed it answers instead.
UINT32 RuleGetFinishingConditionValue(DriverContext* ctx, UINT16 itemId);
// Installs a replacement source (NULL restores the computed values); returns the previous one.
RuleFinishingConditionFn RuleSetFinishingConditionSource(RuleFinishingConditionFn source);  // Test seam.
RuleFocusFn RuleSetFocusHandler(RuleFocusFn handler);

// ---- option tests ----------------------------------------------------------------------------
// The same tests on a rule set: option value 0 tests the rule set itself, any other value that
// option's own entry.
UINT32 RuleOptionIsDisabledRec(const RuleSet* rules, UINT16 optionValue, DriverContext* ctx);
UINT32 RuleOptionIsGreyedRec(const RuleSet* rules, UINT16 optionValue, DriverContext* ctx);

// ---- alerts and actions ----------------------------------------------------------------------
UINT16 RuleGetActiveAlertValue(const FeatureNode* node, DriverContext* ctx);
const AlertEntry* RuleFindActiveAlert(const AlertEntry* first, DriverContext* ctx);
UINT16 RuleRunNamedActions(UINT16 symbolId, LONG_PTR reserved, DriverContext* ctx);
// Runs the actions of the alert's answer with that code and moves the focus to the answer's
// control; 0 when the alert is absent or no answer matches.
UINT16 RuleRunAlertResponse(const FeatureNode* node, const AlertEntry* alert, UINT16 answer, DriverContext* ctx);

VPLX_END_DECLS