// The rules' record in a driver context: the evaluator's value stack with its depth and the
// item rows the cached rule accessors found. The context holds it behind an opaque pointer;
// the rules make it (RuleCreateState, at context creation) and free it (RuleFreeState), and
// nothing outside the rules and their tests reads it.
#pragma once
#include "settings/context/context.h"

enum {
    RULE_STATE_STACK_VALUES = 256,     // values of the evaluator's stack
    RULE_STATE_PREDICATE_SLOTS = 128,  // cached accessor rows (RuleAccessor values)
};

struct _RuleState {
    UINT32* stack;  // RULE_STATE_STACK_VALUES values, or NULL
    INT16 stackDepth;
    BOOL lockTrial;  // a choice is being tried against the locks (no nesting)
    ItemDescriptor* predicateRows[RULE_STATE_PREDICATE_SLOTS];
};

VPLX_BEGIN_DECLS
// Makes the context's rule record (empty, no value stack yet): 0 on success (also when it has
// one), -1 for the template, a context without a work record or no memory.
INT32 RuleCreateState(DriverContext* ctx);
// Frees the record with its value stack; nothing for a context without one.
void RuleFreeState(DriverContext* ctx);
// The context's rule record; NULL for NULL, the template and a context without one.
RuleState* RuleGetState(DriverContext* ctx);
VPLX_END_DECLS
