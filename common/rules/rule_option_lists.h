// The options of an item's pick-one description node as the model's rules leave them: one walk
// over the node's options in list order with each option's value symbol (the listers of the
// application interface and the device capabilities build on it), the values the rules enable,
// whether the model offers an item at all, and whether a choice of an item's values is left.
#pragma once
#include "settings/context/context.h"

// Which options the walk keeps; 0 keeps every option.
#define RULE_WALK_NOT_DISABLED 0x1  // leave out the options the rules disable
#define RULE_WALK_NOT_GREYED 0x2    // leave out the options the rules grey

VPLX_BEGIN_DECLS
// Called for each option the walk keeps: its index among the kept ones, the option and its
// value symbol.
typedef void (*RuleOptionPut)(void* user, INT32 index, UINT16 option, const ValueNameRow* symbol);
// Walks the options of the item's main node: the node must be a pick-one list with options and
// every option must have a value symbol with a name, else -1 (put may have been called for the
// options before the one that failed). The number of options kept, -1 when none is.
INT32 RuleWalkItemOptions(DriverContext* ctx, UINT16 item, INT32 flags, RuleOptionPut put, void* user);
// The stored values of the item's pick-one options that the rules do not disable (greyed ones
// count), in list order, into the buffer (NULL counts): the count, or -1 when the main node is
// no pick-one list with options, an option's value symbol is missing or unnamed, or no option
// is left.
INT32 RuleListEnabledValues(DriverContext* ctx, UINT32* buffer, UINT16 item);
// 1 when the item has a node whose feature type is not "unknown".
INT32 RuleIsItemAvailable(DriverContext* ctx, UINT16 item);
// 1 when a value of the item other than its off state can be chosen now. An item that a job
// variable stands for is judged by the job-variable table (RuleValueIsSelectableByTable); any
// other item, while the model offers it (available, and the rules do not disable its node), by
// the values its options' rules enable, an option that stores 0 (the off state) not counting.
INT32 RuleValueIsSelectable(DriverContext* ctx, UINT16 item);
VPLX_END_DECLS
