// Running the model's rules: the evaluator of condition programs on the context's value stack,
// the option tests (disabled, greyed, locked), the alerts and the answers to them, the action
// lists that change settings, the computed driver-state conditions and the node and rule-set
// lookups by symbol id that the rule users need.
#pragma once
#include "desc_rules.h"
#include "settings/context.h"

// Computed condition items: their stored values are never read by a condition.
#define RULE_FINISHING_FIRST 723   // finisher and tray facts
#define RULE_FINISHING_LAST 914
#define RULE_MODULE_FIRST 1260     // values of the feature modules
#define RULE_MODULE_LAST 1419
#define RULE_STATE_FIRST 1420      // driver state
#define RULE_STATE_LAST 1451

// What an evaluation may take of the value stack: every evaluation works above the depth it
// found and gives that depth back when it ends, whatever the program did.
#define RULE_STACK_VALUES CTX_RULE_STACK_VALUES

// A replacement source of the finisher and tray facts (items 723-914).
typedef UINT32 (*RuleFinishingConditionFn)(DriverContext* ctx, UINT16 itemId);
// Gives the keyboard focus to a dialog control of a property page's window (the dialog
// engine installs it; without one the focus stays where it is).
typedef void (*RuleFocusFn)(DriverContext* ctx, HWND pageWindow, UINT16 controlId);

VPLX_BEGIN_DECLS
// ---- value stack ---------------------------------------------------------------------------
// Allocates the context's value stack (depth 0): 0 on success, -1 when there is no memory.
INT32 RuleAllocValueStack(DriverContext* ctx);
void RuleFreeValueStack(DriverContext* ctx);

// ---- evaluation ----------------------------------------------------------------------------
// The value a program yields: 0 for an absent program, a context without a value stack, an
// item that does not exist, and a program that does not leave exactly the one value its end
// op takes (an unbalanced program never holds). The stack depth is the same after the call
// as before it.
UINT32 RuleEvaluate(const ConditionProgram* program, DriverContext* ctx);

// Computed value of the driver-state items 1420-1451 (only 1420 has one).
UINT32 RuleGetPreviewPrintCondition(DriverContext* ctx, UINT16 itemId);
// The description node the settings code uses for the item in that row of the context's item
// table; NULL for a row outside the table or an item without a node.
FeatureNode* DescGetNodeByItemRow(DriverContext* ctx, INT32 row);
// Finisher and tray facts (723-914), computed from the current settings (rule_sheet.h,
// rule_finisher.h); 0 for the ids without a rule and for ids outside the range. While a
// replacement source is installed it answers instead.
UINT32 RuleGetFinishingConditionValue(DriverContext* ctx, UINT16 itemId);
// Installs a replacement source (NULL restores the computed values); returns the previous one.
RuleFinishingConditionFn RuleSetFinishingConditionSource(RuleFinishingConditionFn source);
RuleFocusFn RuleSetFocusHandler(RuleFocusFn handler);

// ---- option tests ----------------------------------------------------------------------------
// Option value 0 tests the feature itself, any other value that option's own entry.
UINT32 RuleIsOptionDisabled(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
UINT32 RuleOptionIsDisabledRec(const RuleSet* rules, UINT16 optionValue, DriverContext* ctx);
UINT32 RuleIsOptionGreyed(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);
UINT32 RuleOptionIsGreyedRec(const RuleSet* rules, UINT16 optionValue, DriverContext* ctx);
UINT32 RuleOptionCondition3(const FeatureNode* node, UINT16 optionValue, DriverContext* ctx);

// ---- alerts and actions ----------------------------------------------------------------------
UINT16 RuleGetActiveAlertValue(const FeatureNode* node, DriverContext* ctx);
const AlertEntry* RuleFindActiveAlert(const AlertEntry* first, DriverContext* ctx);
// Runs the groups whose conditions hold; the page id of the first page entry reached ends the
// walk and is the result, else 0.
UINT16 RuleRunActionList(const ActionGroupEntry* first, DriverContext* ctx);
UINT16 RuleRunNodeActions(const FeatureNode* node, DriverContext* ctx);
UINT16 RuleRunNamedActions(UINT16 symbolId, LONG_PTR reserved, DriverContext* ctx);
// Runs the actions of the alert's answer with that code and moves the focus to the answer's
// control; 0 when the alert is absent or no answer matches.
UINT16 RuleRunAlertResponse(const FeatureNode* node, const AlertEntry* alert, UINT16 answer, DriverContext* ctx);

// ---- lookups in the bound image --------------------------------------------------------------
FeatureNode* DescFindNodeByNameIndex(UINT16 symbolId, DriverContext* ctx);
FeatureNode* DescWalkNodesByNameIndex(UINT16 symbolId, DriverContext* ctx);
RuleSet* DescFindRuleSetByNameIndex(UINT16 symbolId, DriverContext* ctx);
const OptionConditionEntry* DescFindOptionConditions(const RuleSet* rules, UINT16 optionValue);

// ---- a node's own facts and programs ---------------------------------------------------------
// What the settings code asks of one feature node without reading its records itself.

// Programs of a rule set by the test they answer.
enum { RULE_PROGRAM_DISABLE = 0, RULE_PROGRAM_GREY = 1, RULE_PROGRAM_LOCK = 2 };

// Numeric range of a Numeric node: the limits and the resource string number of its unit text
// (the number written before the quoted list of the NumericValue line).
typedef struct _DescNumericRange {
    INT32 minimum;
    INT32 maximum;
    INT32 defaultValue;
    UINT16 unitTextId;
} DescNumericRange;

// Visitor of RuleWalkNodePrograms: non-zero stops the walk.
typedef INT32 (*RuleProgramVisitFn)(const ConditionProgram* program, void* arg);

// The node's kind: the low byte of its type word (1 for the PickOne family, 2 PickMany,
// 4 Boolean, 8 Numeric, 16 String); 0 for NULL.
UINT16 DescNodeKind(const FeatureNode* node);
// TRUE with the range of a Numeric node that has its value record; FALSE (range untouched)
// for any other node.
BOOL DescGetNodeNumericRange(const FeatureNode* node, DescNumericRange* range);
// The first per-option condition entry of the node's rule set, or NULL.
const OptionConditionEntry* RuleGetNodeOptionConditions(const FeatureNode* node);
// TRUE when the node's rule set has an entry of its own for the option value.
BOOL RuleNodeHasOptionEntry(const FeatureNode* node, UINT16 optionValue);
// The program the test of that kind evaluates: the rule set's own for option 0, else that of
// the option's entry; NULL when there is none.
const ConditionProgram* RuleGetNodeProgram(const FeatureNode* node, UINT16 optionValue, UINT kind);
// Offers fn the rule set's own program of that kind and then that kind's program of every
// per-option entry, in list order, skipping absent ones; the first non-zero answer ends the
// walk and is the result (0 when none answered or the node has no rule set).
INT32 RuleWalkNodePrograms(const FeatureNode* node, UINT kind, RuleProgramVisitFn fn, void* arg);
VPLX_END_DECLS