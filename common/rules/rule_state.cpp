// The rules' record of a driver context: made with the context, freed with it, and found by
// every rule that keeps something per context (the value stack, the cached accessor rows).
#include "rule_state.h"
#include "rule_eval.h"
#include "description/desc_services.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/template_context.h"

RuleState* RuleGetState(DriverContext* ctx)
{
    if (!ctx || !ctx->work || ctx == TblGetTemplateContext()) return NULL;
    return ctx->work->rules;
}

INT32 RuleCreateState(DriverContext* ctx)
{
    if (!ctx || !ctx->work || ctx == TblGetTemplateContext()) return -1;
    if (ctx->work->rules) return 0;
    ctx->work->rules = (RuleState*)DescAllocZero(sizeof(RuleState));
    return ctx->work->rules ? 0 : -1;
}

void RuleFreeState(DriverContext* ctx)
{
    if (!ctx || !ctx->work || ctx == TblGetTemplateContext() || !ctx->work->rules) return;
    RuleFreeValueStack(ctx);
    DescFreeBlock(ctx->work->rules);
    ctx->work->rules = NULL;
}
