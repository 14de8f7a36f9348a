// Fixture of the rule tests.
#include "settings/tables/page_names.h"
#include "rule_fixture.h"
#include <fstream>
#include <sstream>
#include <vector>
#include "settings/context/context_pages.h"
#include "session/ctx_open.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_blocks.h"

DescParseState* RuleModelTest::model_ = nullptr;

static const ConditionOp* LinkJudge(DescParseState* s, UINT64 ref)
{
    if (!ref) return nullptr;
    UINT32 kind = DESC_REF_KIND(ref);
    if (kind && kind != DESC_REF_JUDGE) return nullptr;
    for (JudgeRecord* j = s->judges; j; j = j->next)
        if (j->id == DESC_REF_ID(ref)) return j->program;
    return nullptr;
}

static void* LinkList(DescRuleList* head, UINT64 ref)
{
    if (!ref) return nullptr;
    for (DescRuleList* l = head; l; l = l->next)
        if (l->id == DESC_REF_ID(ref)) return l->first;
    return nullptr;
}

template <typename T> static void EachEntry(DescRuleList* head, void (*fn)(DescParseState*, T*), DescParseState* s)
{
    for (DescRuleList* l = head; l; l = l->next)
        for (T* e = (T*)l->first; e; e = e->next) fn(s, e);
}

DescParseState* ParseAndLinkRules(const std::string& text)
{
    DescParseState* s = DescParseBuffer((const BYTE*)text.data(), (DWORD)text.size(), 0);
    if (!s) return nullptr;
    EachEntry<OptionConditionEntry>(
        s->items,
        [](DescParseState* s, OptionConditionEntry* e) {
            e->disable = LinkJudge(s, e->disableRef);
            e->grey = LinkJudge(s, e->greyRef);
            e->lock = LinkJudge(s, e->lockRef);
        },
        s);
    EachEntry<ActionGroupEntry>(
        s->transacts,
        [](DescParseState* s, ActionGroupEntry* e) {
            e->condition = LinkJudge(s, e->judgeRef);
            e->actions = (ActionEntry*)LinkList(s->actions, e->actionRef);
        },
        s);
    EachEntry<AlertAnswerEntry>(
        s->alertActions,
        [](DescParseState* s, AlertAnswerEntry* e) {
            e->actions = (ActionGroupEntry*)LinkList(s->transacts, e->transactRef);
        },
        s);
    EachEntry<AlertEntry>(
        s->alerts,
        [](DescParseState* s, AlertEntry* e) {
            e->condition = LinkJudge(s, e->judgeRef);
            e->answers = (AlertAnswerEntry*)LinkList(s->alertActions, e->alertActionRef);
        },
        s);
    for (RuleSet* r = s->exclusives; r; r = r->next) {
        r->disable = LinkJudge(s, r->disableRef);
        r->grey = LinkJudge(s, r->greyRef);
        r->lock = LinkJudge(s, r->lockRef);
        r->options = (OptionConditionEntry*)LinkList(s->items, r->itemRef);
        r->alerts = (AlertEntry*)LinkList(s->alerts, r->alertRef);
        r->actions = (ActionGroupEntry*)LinkList(s->transacts, r->transactRef);
        r->actions2 = (ActionGroupEntry*)LinkList(s->transacts, r->transact2Ref);
    }
    for (FeatureNode* n = s->header->firstNode; n; n = n->next) {
        n->ruleSet = nullptr;
        for (RuleSet* r = s->exclusives; r && !n->ruleSet; r = r->next)
            if (r->symbolId == n->key) n->ruleSet = r;
    }
    s->header->firstRuleSet = s->exclusives;
    return s;
}

std::string ReadModelFile()
{
    std::ifstream f(VPLX_SOURCE_DIR "/models/VX95D171.vpd", std::ios::binary);
    std::stringstream b;
    b << f.rdbuf();
    return b.str();
}

// ---- pages ------------------------------------------------------------------------------------

static std::vector<ControlRow> g_Controls[3];
static PageRow g_Pages[3];
static PageTable g_PageTable;

static void BuildPages()
{
    static const char* const names[3] = {"VPD_IDD_PRESET", "VPD_IDD_EDIT", "VPD_IDD_FINISH"};
    static const char* const prefixes[3] = {"VPD_IDC_PRESET_", "VPD_IDC_EDIT_", "VPD_IDC_FINISH_"};
    for (int p = 0; p < 3; p++) {
        g_Controls[p].clear();
        const SymbolTable* t = TblGetSymbolTable();
        for (INT i = 0; i < t->count; i++) {
            const SymbolRow* s = &t->rows[i];
            if (!s->name) continue;
            if (strncmp(s->name, prefixes[p], strlen(prefixes[p]))) continue;
            ControlRow c = {};
            c.symbolId = s->symbolId;
            // The control's id of the rows where the page has it, else one of its own.
            const PageNameRow* row = TblFindPageName(names[p]);
            if (!row || !TblFindPageControl(row, s->symbolId, &c.controlId)) c.controlId = (UINT16)(s->symbolId + 30000);
            g_Controls[p].push_back(c);
        }
        g_Pages[p] = PageRow{};
        static const UINT16 ids[3] = {kPagePreset, kPageEdit, kPageFinish};
        g_Pages[p].pageId = ids[p];
        g_Pages[p].name = names[p];
        g_Pages[p].controls = g_Controls[p].data();
        g_Pages[p].controlCount = (UINT16)g_Controls[p].size();
    }
    g_PageTable.count = 3;
    g_PageTable.rows = g_Pages;
}

// ---- fixture ----------------------------------------------------------------------------------

static DescriptionImage* LoadModel(DriverContext*) { return (DescriptionImage*)RuleModelTest::model_->header; }

void RuleModelTest::SetUp()
{
    SettingsTest::SetUp();
    BuildPages();
    UiSetStaticPageTable(&g_PageTable);
    model_ = ParseAndLinkRules(ReadModelFile());
    ASSERT_NE(model_, nullptr);
    ASSERT_NE(model_->exclusives, nullptr);
    CtxBuildHooks hooks = {.loadImage = LoadModel, .createDefault = CtxCreateBareBlock};
    CtxSetBuildHooks(&hooks);
    ctx_ = OpenUi();
    ASSERT_NE(ctx_, nullptr);
}

void RuleModelTest::TearDown()
{
    if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
    ctx_ = nullptr;
    SettingsTest::TearDown();
    DescFreeParseState(model_);
    model_ = nullptr;
}

void RuleModelTest::Set(const char* feature, UINT32 option)
{
    UINT16 id = ItemOf(feature);
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, id, option, NULL)) << feature;
    ASSERT_EQ((UINT32)ItemGetOptionValueById(ctx_, id, NULL), option) << feature << " does not keep " << option;
}

UINT32 RuleModelTest::Get(const char* feature) { return (UINT32)ItemGetOptionValueById(ctx_, ItemOf(feature), NULL); }

FeatureNode* RuleModelTest::Node(const char* feature)
{
    FeatureNode* n = DescFindNodeByNameIndex(SymbolOf(feature), ctx_);
    EXPECT_NE(n, nullptr) << feature;
    return n;
}

const ConditionOp* RuleModelTest::Judge(const char* name)
{
    // "*Judge 63=StapleOn: ..." names Judge 63.
    static const std::string text = ReadModelFile();
    std::string key = "=" + std::string(name) + ":";
    size_t at = 0;
    while ((at = text.find(key, at)) != std::string::npos) {
        size_t line = text.rfind('\n', at) + 1;
        if (!text.compare(line, 7, "*Judge ")) {
            const ConditionOp* p = DescFindJudgeProgram(model_, atoi(text.c_str() + line + 7));
            EXPECT_NE(p, nullptr) << name;
            return p;
        }
        at++;
    }
    ADD_FAILURE() << "no Judge " << name;
    return nullptr;
}
