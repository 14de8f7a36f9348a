// Condition evaluation on the default model's rules: evaluations per second over every
// condition of the model, the disable and grey tests of every rule set and option entry, and
// the repair actions of a devmode conversion run by name.
#include <benchmark/benchmark.h>
#include <windows.h>
#include <winspool.h>
#include <vplxplat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <vector>

#include "rules/rule_eval.h"
#include "description/desc_reader.h"
#include "settings/items/items.h"
#include "bench_printer.h"
#include "settings/tables/name_tables.h"
#include "session/ctx_open.h"
#include "settings/items/item_blocks.h"

namespace {

DescParseState* g_Model;

const ConditionOp* Judge(UINT64 ref)
{
    if (!ref || (DESC_REF_KIND(ref) && DESC_REF_KIND(ref) != DESC_REF_JUDGE)) return nullptr;
    for (JudgeRecord* j = g_Model->judges; j; j = j->next)
        if (j->id == DESC_REF_ID(ref)) return j->program;
    return nullptr;
}

void* First(DescRuleList* head, UINT64 ref)
{
    for (DescRuleList* l = head; ref && l; l = l->next)
        if (l->id == DESC_REF_ID(ref)) return l->first;
    return nullptr;
}

// The model parsed, with its rule references linked in place into addresses.
DescParseState* LinkedModel()
{
    std::ifstream f(VPLX_SOURCE_DIR "/models/VX95D171.vpd", std::ios::binary);
    std::stringstream b;
    b << f.rdbuf();
    std::string text = b.str();
    DescParseState* s = g_Model = DescParseBuffer((const BYTE*)text.data(), (DWORD)text.size(), 0);
    if (!s) abort();
    for (DescRuleList* l = s->items; l; l = l->next)
        for (OptionConditionEntry* e = (OptionConditionEntry*)l->first; e; e = e->next) {
            e->disable = Judge(e->disableRef);
            e->grey = Judge(e->greyRef);
            e->lock = Judge(e->lockRef);
        }
    for (DescRuleList* l = s->transacts; l; l = l->next)
        for (ActionGroupEntry* e = (ActionGroupEntry*)l->first; e; e = e->next) {
            e->condition = Judge(e->judgeRef);
            e->actions = (ActionEntry*)First(s->actions, e->actionRef);
        }
    for (DescRuleList* l = s->alerts; l; l = l->next)
        for (AlertEntry* e = (AlertEntry*)l->first; e; e = e->next) {
            e->condition = Judge(e->judgeRef);
            e->answers = nullptr;
        }
    for (RuleSet* r = s->exclusives; r; r = r->next) {
        r->disable = Judge(r->disableRef);
        r->grey = Judge(r->greyRef);
        r->lock = Judge(r->lockRef);
        r->options = (OptionConditionEntry*)First(s->items, r->itemRef);
        r->alerts = (AlertEntry*)First(s->alerts, r->alertRef);
        r->actions = (ActionGroupEntry*)First(s->transacts, r->transactRef);
        r->actions2 = (ActionGroupEntry*)First(s->transacts, r->transact2Ref);
    }
    for (FeatureNode* n = s->header->firstNode; n; n = n->next) {
        n->ruleSet = nullptr;
        for (RuleSet* r = s->exclusives; r && !n->ruleSet; r = r->next)
            if (r->symbolId == n->key) n->ruleSet = r;
    }
    s->header->firstRuleSet = s->exclusives;
    return s;
}

DescriptionImage* LoadImage(DriverContext*) { return (DescriptionImage*)g_Model->header; }

// One machine root with one printer and one context bound to the model for the whole run.
DriverContext* Context()
{
    static DriverContext* ctx = [] {
        LinkedModel();
        HANDLE printer = BenchAddModelPrinter(CtxBuildHooks{LoadImage, CtxCreateBareBlock, NULL});
        DriverContext* c = CtxCreate(
            {.printer = printer, .secondPrinter = printer, .flags = CTX_FLAG_HOLDS_MUTEX, .kind = CTX_KIND_UI});
        if (!c) abort();
        // A job that touches many conditions: finisher installed, stapled, duplex on labels.
        const char* ones[] = {"VPD_OptionDuplex", "VPD_OptionMultiTray",        "VPD_OptionFin500",
                              "VPD_OptionHDD",    "VPD_IDC_EDIT_CHOICE_DUPLEX", "VPD_IDC_FINISH_CHOICE_STAPLE"};
        for (const char* n : ones) ItemSetOptionValueById(c, CtxFindSymbolByName(n)->itemId, 1, NULL);
        ItemSetOptionValueById(c, CtxFindSymbolByName("VPD_IDC_PRESET_CHOICE_MEDIATYPE")->itemId,
                               CtxFindValueSymbolByName("IDS_MEDIATYPE_SEAL")->optionCode, NULL);
        return c;
    }();
    return ctx;
}

void BM_EvaluateEveryCondition(benchmark::State& state)
{
    DriverContext* c = Context();
    std::vector<const ConditionOp*> programs;
    for (JudgeRecord* j = g_Model->judges; j; j = j->next) programs.push_back(j->program);
    UINT32 held = 0;
    for (auto _ : state)
        for (const ConditionOp* p : programs) held += RuleEvaluate(p, c);
    benchmark::DoNotOptimize(held);
    state.SetItemsProcessed(state.iterations() * (int64_t)programs.size());
    state.counters["conditions"] = (double)programs.size();
}
BENCHMARK(BM_EvaluateEveryCondition);

void BM_OptionTestsOfEveryRuleSet(benchmark::State& state)
{
    DriverContext* c = Context();
    std::vector<std::pair<const RuleSet*, UINT16>> tests;
    for (const RuleSet* r = g_Model->exclusives; r; r = r->next) {
        tests.push_back({r, 0});
        for (const OptionConditionEntry* e = r->options; e; e = e->next) tests.push_back({r, e->optionValue});
    }
    UINT32 held = 0;
    for (auto _ : state)
        for (auto& t : tests)
            held += RuleOptionIsDisabledRec(t.first, t.second, c) + RuleOptionIsGreyedRec(t.first, t.second, c);
    benchmark::DoNotOptimize(held);
    state.SetItemsProcessed(state.iterations() * (int64_t)tests.size() * 2);
}
BENCHMARK(BM_OptionTestsOfEveryRuleSet);

void BM_RepairActionsByName(benchmark::State& state)
{
    DriverContext* c = Context();
    UINT16 convert = CtxFindSymbolByName("VPD_ConvertDevmode")->symbolId;
    for (auto _ : state) benchmark::DoNotOptimize(RuleRunNamedActions(convert, 0, c));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RepairActionsByName);

}  // namespace

BENCHMARK_MAIN();
