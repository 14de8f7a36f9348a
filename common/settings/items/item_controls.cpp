// The rules behind the property pages' controls: the description node of a control's item and
// the option codes of its entries, whether a feature or one of its options is disabled, the
// grey state of a control (asked first of the feature modules, then of the node's rules),
// whether that state or the disable state may have changed since the last refresh, and the
// lock state of a control that carries a lock message.
#include "items.h"
#include "settings/base/ctx_seams.h"
#include "settings/context/context_pages.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/context/context_event_ids.h"

FeatureNode* ItemGetFeatureNode(DriverContext* ctx, UINT16 symbolId)
{
    return CtxRules()->findNodeByNameIndex(symbolId, ctx);
}

static BOOL IsListKind(UINT16 kind) { return kind == DESC_TYPE_PICKONE || kind == DESC_TYPE_PICKMANY; }

UINT16 ItemGetNodeValue(const FeatureNode* node, const void* optionEntry)
{
    UINT16 code = 0;
    if (node && optionEntry) {
        UINT16 kind = DescNodeKind(node);
        // Every option record starts with its link and its value; a String node's record
        // starts with its default.
        if (IsListKind(kind)) memcpy(&code, (const BYTE*)optionEntry + offsetof(OptionRecord, value), sizeof code);
        else if (kind == DESC_TYPE_STRING) memcpy(&code, optionEntry, sizeof code);
    }
    return code;
}

const void* ItemGetNodeValueRecord(const FeatureNode* node, const void* optionEntry)
{
    if (!node || !optionEntry || !IsListKind(DescNodeKind(node))) return NULL;
    return ((const OptionRecord*)optionEntry)->next;
}

UINT32 ItemIsRuleIdDisabled(DriverContext* ctx, UINT16 symbolId)
{
    if (!symbolId) return 0;
    FeatureNode* node = ItemGetFeatureNode(ctx, symbolId);
    return node ? CtxRules()->isOptionDisabled(node, 0, ctx) : 0;
}

UINT32 ItemIsNodeDisabled(DriverContext* ctx, const FeatureNode* node, UINT16 optionCode)
{
    if (!node) return 0;
    if (optionCode == ITEM_OPTION_ALWAYS_DISABLED) return 1;
    UINT32 disabled = CtxRules()->isOptionDisabled(node, 0, ctx);
    if (!disabled && optionCode && IsListKind(DescNodeKind(node)))
        disabled = CtxRules()->isOptionDisabled(node, optionCode, ctx);
    return disabled;
}

// A rule's answer as a two-bit control state: the states 0-3 stand as they are, any larger
// value of a condition counts as true.
static UINT32 StateOf(UINT32 answer) { return answer <= 3 ? answer : 1; }

static UINT32 StoredGreyState(const ControlRow* control)
{
    return (control->state & CONTROL_STATE_GREY_MASK) >> CONTROL_STATE_GREY_SHIFT;
}

UINT32 ItemComputeControlState(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    if (!control) return 0;
    UINT32 saved = control->state & CONTROL_STATE_GREY_MASK;
    ControlStateEvent event = {control, page, 0};
    CtxBroadcastEvent(ctx, EVENT_CONTROL_STATE, &event);
    UINT32 state;
    if (event.handled || !control->node) {
        state = StoredGreyState(control);
    } else {
        const FeatureNode* node = control->node;
        state = CtxRules()->isOptionGreyed(node, 0, ctx);
        if (!state && control->controlId && IsListKind(DescNodeKind(node)))
            state = CtxRules()->isOptionGreyed(node, control->controlId, ctx);
        state = StateOf(state);
    }
    // The answer is only reported: the control keeps the state it had.
    control->state = (control->state & ~CONTROL_STATE_GREY_MASK) | saved;
    return state;
}

// The written-item test: 1 as soon as the program pushes an item written since the last
// refresh (write marker 1). The walk stops at the end op; the bound only guards a program
// that lacks one.
static INT32 ProgramReadsWrittenItem(const ConditionProgram* program, void* arg)
{
    DriverContext* ctx = (DriverContext*)arg;
    for (UINT i = 0; i <= DESC_PROGRAM_MAX_OPS; i++) {
        const ConditionOp* op = &program[i];
        if (op->kind == DESC_OP_APPLY && op->argument == DESC_OPR_END) return 0;
        if (op->kind != DESC_OP_ITEM) continue;
        const ItemDescriptor* d = ItemFindById(ctx, op->argument);
        if (d && (d->stateBits & ITEM_STATE_WRITTEN_MASK) == 1) return 1;
    }
    return 0;
}

BOOL ItemControlStateChanged(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    if (!control) return FALSE;
    if (ItemComputeControlState(ctx, page, control) != StoredGreyState(control)) return TRUE;
    return DescWalkNodePrograms(ctx->image, control->node, DESC_PROGRAM_GREY, ProgramReadsWrittenItem, ctx) ? TRUE : FALSE;
}

BOOL ItemControlDisableChanged(DriverContext* ctx, ControlRow* control)
{
    if (!control) return FALSE;
    if (StateOf(ItemIsNodeDisabled(ctx, control->node, control->controlId)) != (control->state & 0x3u)) return TRUE;
    return DescWalkNodePrograms(ctx->image, control->node, DESC_PROGRAM_DISABLE, ProgramReadsWrittenItem, ctx) ? TRUE
                                                                                                               : FALSE;
}

BOOL ItemIsControlLocked(DriverContext* ctx, const ControlRow* control)
{
    if (!control || !control->lockMessageId) return FALSE;
    const FeatureNode* node = control->node;
    // The option's own entry decides when there is one, even without a lock program of its own.
    if (control->controlId && DescNodeHasOptionEntry(ctx->image, node, control->controlId))
        return CtxRules()->isOptionLocked(node, control->controlId, ctx) ? TRUE : FALSE;
    if (DescGetNodeProgram(ctx->image, node, 0, DESC_PROGRAM_LOCK))
        return CtxRules()->isOptionLocked(node, 0, ctx) ? TRUE : FALSE;
    return control->lockItemId && ItemGetStoredValueById(ctx, control->lockItemId, NULL) != 0;
}
