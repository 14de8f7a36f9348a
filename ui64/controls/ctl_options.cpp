// The option walk of the control types. See ctl_options.h.
#include "controls/ctl_options.h"
#include "description/desc_node_rules.h"
#include "settings/items/items.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"

void CtlBeginOptionWalk(CtlOptionWalk* walk, const FeatureNode* node)
{
    if (!walk) return;
    walk->node = node;
    walk->next = node ? DescNodeValue(node) : NULL;
}

UINT16 CtlNextOption(DriverContext* ctx, CtlOptionWalk* walk, BOOL* offered)
{
    if (offered) *offered = FALSE;
    if (!walk || !walk->next) return 0;
    const void* entry = walk->next;
    UINT16 code = ItemGetNodeValue(walk->node, entry);
    walk->next = code ? ItemGetNodeValueRecord(walk->node, entry) : NULL;
    if (code && offered) *offered = !RuleIsOptionDisabled(walk->node, code, ctx);
    return code;
}

UINT16 CtlNextOfferedOption(DriverContext* ctx, CtlOptionWalk* walk)
{
    BOOL offered = FALSE;
    for (UINT16 code; (code = CtlNextOption(ctx, walk, &offered)) != 0;)
        if (offered) return code;
    return 0;
}

BOOL CtlGetNumericRange(const ControlRow* control, LONG* minimum, LONG* maximum)
{
    DescNumericRange range;
    if (!control || !DescGetNodeNumericRange(control->node, &range)) return FALSE;
    if (minimum) *minimum = range.minimum;
    if (maximum) *maximum = range.maximum;
    return TRUE;
}
