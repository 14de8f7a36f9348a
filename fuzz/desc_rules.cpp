// Fuzz target of the condition programs of a description run on a context: the input is a
// description text, then (after a line "%%") settings to change (fuzz/desc_context.h). On a
// context made on that description every rule set's tests are evaluated for every option it
// names (disabled, greyed, the third test), its alerts, its actions and its alert answers are
// run, every program is evaluated on its own, and the computed finisher, tray and sheet facts
// are read. The value stack is as deep after each evaluation as before.
#include <cstdint>
#include <cstring>
#include <string>
#include "desc_context.h"
#include "rules/rule_eval.h"
#include "rules/rule_sheet.h"
#include "model_printer.h"
#include "rules/rule_option_tests.h"
#include "rules/rule_resolution.h"

namespace {
using fuzzprinter::Check;

INT32 Visit(const ConditionProgram* program, void* arg)
{
    DriverContext* ctx = (DriverContext*)arg;
    INT16 depth = RuleGetState(ctx)->stackDepth;
    RuleEvaluate(program, ctx);
    Check(RuleGetState(ctx)->stackDepth == depth);
    return 0;
}

void RunNode(DriverContext* ctx, const FeatureNode* node)
{
    RuleIsOptionDisabled(node, 0, ctx);
    RuleIsOptionGreyed(node, 0, ctx);
    RuleOptionCondition3(node, 0, ctx);
    int options = 0;
    for (const OptionConditionEntry* e = DescGetNodeOptionConditions(ctx->image, node); e && options < 64;
         e = e->next, options++) {
        RuleIsOptionDisabled(node, e->optionValue, ctx);
        RuleIsOptionGreyed(node, e->optionValue, ctx);
        RuleOptionCondition3(node, e->optionValue, ctx);
    }
    for (UINT kind : {DESC_PROGRAM_DISABLE, DESC_PROGRAM_GREY, DESC_PROGRAM_LOCK})
        DescWalkNodePrograms(ctx->image, node, kind, Visit, ctx);
    RuleGetActiveAlertValue(node, ctx);
    if (const RuleSet* rules = DescImageNodeRules(ctx->image, node)) {
        const AlertEntry* alert = RuleFindActiveAlert(rules->alerts, ctx);
        if (alert)
            for (const AlertAnswerEntry* a = alert->answers; a; a = a->next)
                RuleRunAlertResponse(node, alert, a->answer, ctx);
    }
    RuleRunNodeActions(node, ctx);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!data) return 0;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 2);
    DriverContext* ctx = fuzzdesc::Open(parts[0], CTX_KIND_UI);
    if (!ctx) return 0;
    fuzzdesc::SetItems(ctx, parts[1]);
    const DescriptionImage* image = fuzzdesc::Current();
    int nodes = 0;
    for (const FeatureNode* n = image->header.firstNode; n && nodes < 4096; n = n->next, nodes++) RunNode(ctx, n);
    for (const RuleSet* r = DescImageFirstRuleSet(image); r; r = r->next) RuleRunNamedActions(r->symbolId, 0, ctx);
    for (UINT16 id = 723; id <= 914; id++) RuleGetFinishingConditionValue(ctx, id);
    RuleGetPreviewPrintCondition(ctx, 1420);
    RuleIsPrintPaperLandscape(ctx);
    for (INT32 bin : {1, 2, 3, 4, 7, 15, 257})
        for (INT32 paper : {1, 9, 256, 384}) {
            RuleTrayHoldsPaper(ctx, bin, paper);
            RuleTrayHoldsPaperOriented(ctx, bin, paper, 1);
            INT16 p = 0;
            INT32 o = 0;
            RuleGetTrayPaper(ctx, bin, &p, &o);
            RuleGetTrayFeedBits(ctx, paper);
        }
    for (INT32 which = 0; which < 2; which++) {
        RuleComputeResolutionCap(ctx, which, 0);
        RuleLimitResolutionForPaper(ctx, which);
        RuleResolutionOverCheck(ctx, which);
    }
    fuzzprinter::CheckTextsEnded(ctx);
    fuzzdesc::Close(ctx);
    return 0;
}
