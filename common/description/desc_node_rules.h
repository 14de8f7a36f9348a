// Facts of one feature node that need no driver context: its kind, its numeric range with the
// unit text, the per-option condition entries of its rule set and the condition programs of
// one test. The settings code asks them by node; the rule evaluator builds on them.
#pragma once
#include "desc_image.h"

VPLX_BEGIN_DECLS
// The per-option condition entry of a rule set for that option value, or NULL (also for a NULL
// rule set).
const OptionConditionEntry* DescFindOptionConditions(const RuleSet* rules, UINT16 optionValue);

// Programs of a rule set by the test they answer.
enum { DESC_PROGRAM_DISABLE = 0, DESC_PROGRAM_GREY = 1, DESC_PROGRAM_LOCK = 2 };

// Numeric range of a Numeric node: the limits and the resource string number of its unit text
// (the number written before the quoted list of the NumericValue line).
typedef struct _DescNumericRange {
    INT32 minimum;
    INT32 maximum;
    INT32 defaultValue;
    UINT16 unitTextId;
} DescNumericRange;

// Visitor of DescWalkNodePrograms: non-zero stops the walk.
typedef INT32 (*DescProgramVisitFn)(const ConditionProgram* program, void* arg);

// The node's kind: the low byte of its type word (1 for the PickOne family, 2 PickMany,
// 4 Boolean, 8 Numeric, 16 String); 0 for NULL.
UINT16 DescNodeKind(const FeatureNode* node);
// TRUE with the range of a Numeric node that has its value record; FALSE (range untouched)
// for any other node.
BOOL DescGetNodeNumericRange(const FeatureNode* node, DescNumericRange* range);
// The four below take the node's rule set from the image the node belongs to
// (DescImageNodeRules: the rule area is checked at its first use); a rule area that failed its
// check counts as none.
// The first per-option condition entry of the node's rule set, or NULL.
const OptionConditionEntry* DescGetNodeOptionConditions(const DescriptionImage* image, const FeatureNode* node);
// TRUE when the node's rule set has an entry of its own for the option value.
BOOL DescNodeHasOptionEntry(const DescriptionImage* image, const FeatureNode* node, UINT16 optionValue);
// The program the test of that kind evaluates: the rule set's own for option 0, else that of
// the option's entry; NULL when there is none.
const ConditionProgram* DescGetNodeProgram(const DescriptionImage* image, const FeatureNode* node, UINT16 optionValue,
                                           UINT kind);
// Offers fn the rule set's own program of that kind and then that kind's program of every
// per-option entry, in list order, skipping absent ones; the first non-zero answer ends the
// walk and is the result (0 when none answered or the node has no rule set).
INT32 DescWalkNodePrograms(const DescriptionImage* image, const FeatureNode* node, UINT kind, DescProgramVisitFn fn,
                           void* arg);
VPLX_END_DECLS
