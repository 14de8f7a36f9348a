// The default model's rules on a context: which options are disabled, greyed and locked under
// which settings, the settings its action lists change, the alerts it chooses and what their
// answers do, the lookups of nodes and rule sets, and a context whose value stack cannot be
// allocated.
#include "rule_fixture.h"
#include <vector>
#include "settings/context/context_pages.h"
#include "session/ctx_open.h"
#include "settings/tables/message_table.h"
#include "rules/rule_option_tests.h"

namespace {

// The alerts answer with the message-box results IDOK and IDCANCEL of winuser.h.

// A starting point where nothing conflicts: every option installed, plain A4 paper from the
// first tray, 600 dpi, no duplex, N-up or finishing.
class RuleOptionTest : public RuleModelTest {
protected:
    void SetUp() override
    {
        RuleModelTest::SetUp();
        if (!HasFatalFailure()) Baseline();
    }
    // A new context for the test with the starting settings.
    void Fresh()
    {
        CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        ctx_ = OpenUi();
        ASSERT_NE(ctx_, nullptr);
        Baseline();
    }
    void Baseline()
    {
        Set("VPD_OptionDuplex", 1);
        Set("VPD_Option1Step", 1);
        Set("VPD_Option1StepNum", 3);
        Set("VPD_OptionMultiTray", 1);
        Set("VPD_OptionFin500", 1);
        Set("VPD_OptionHDD", 1);
        SetNamed("VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4");
        SetNamed("VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY1");
        SetNamed("VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_NORMAL");
        SetNamed("VPD_PrintQuality", "DMRESO_600DPI");
        Set("VPD_IDC_EDIT_CHOICE_DUPLEX", 0);
        Set("VPD_IDC_EDIT_CHOICE_NUP", 0);
        Set("VPD_IDC_FINISH_CHOICE_SORT", 0);
        Set("VPD_IDC_FINISH_CHOICE_STAPLE", 0);
        Set("VPD_IDC_FINISH_CHOICE_PUNCH", 0);
    }
};

struct Setting {
    const char* feature;
    const char* option;  // a value name, or a number in text
};

void Apply(RuleModelTest* t, const std::vector<Setting>& settings)
{
    for (const Setting& s : settings) {
        if (s.option[0] >= '0' && s.option[0] <= '9') t->Set(s.feature, (UINT32)atoi(s.option));
        else t->SetNamed(s.feature, s.option);
    }
}

enum StateTest { kDisabled, kGreyed, kLocked };

TEST_F(RuleOptionTest, OptionStatesFollowTheModelRules)
{
    struct Case {
        const char* feature;
        const char* option;  // NULL: the feature itself
        StateTest test;
        std::vector<Setting> settings;
        UINT32 expected;
    } cases[] = {
        {"VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_MULTI", kDisabled, {}, 0},
        {"VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_MULTI", kDisabled, {{"VPD_OptionMultiTray", "0"}}, 1},
        {"VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY2", kDisabled, {{"VPD_Option1Step", "0"}}, 1},
        {"VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY3", kDisabled, {{"VPD_Option1StepNum", "1"}}, 1},
        {"VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY3", kDisabled, {{"VPD_Option1StepNum", "2"}}, 0},
        {"VPD_IDC_PRESET_CHOICE_SOURCETRAY",
         "IDS_SOURCE_TRAY1",
         kDisabled,
         {{"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_ENVELOPE"}},
         1},
        {"VPD_IDC_PRESET_CHOICE_SOURCETRAY",
         "IDS_SOURCE_AUTO",
         kDisabled,
         {{"VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_FREESIZE_INPUT"}},
         1},
        {"VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_AUTO", kGreyed, {{"VPD_OptionMultiTray", "0"}}, 0},
        {"VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A6", kDisabled, {{"VPD_OptionMultiTray", "0"}}, 1},
        {"VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A4", kDisabled, {{"VPD_OptionMultiTray", "0"}}, 0},
        {"VPD_PrintQuality", "DMRESO_1200DPI", kDisabled, {}, 0},
        {"VPD_PrintQuality",
         "DMRESO_1200DPI",
         kDisabled,
         {{"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY"}},
         1},
        {"VPD_PrintQuality",
         "DMRESO_600DPI",
         kDisabled,
         {{"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY"}},
         0},
        {"VPD_IDC_EDIT_CHOICE_DUPLEX", NULL, kDisabled, {}, 0},
        {"VPD_IDC_EDIT_CHOICE_DUPLEX", NULL, kDisabled, {{"VPD_OptionDuplex", "0"}}, 1},
        {"VPD_IDC_EDIT_CHOICE_DUPLEX", NULL, kDisabled, {{"VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_POSTCARD2"}}, 1},
        {"VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", NULL, kGreyed, {}, 1},
        {"VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", NULL, kGreyed, {{"VPD_IDC_EDIT_CHOICE_DUPLEX", "1"}}, 0},
        {"VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", NULL, kDisabled, {}, 0},
        {"VPD_IDC_FINISH_CHOICE_SORT", NULL, kLocked, {}, 0},
        {"VPD_IDC_FINISH_CHOICE_SORT", NULL, kLocked, {{"VPD_IDC_FINISH_CHOICE_STAPLE", "1"}}, 1},
        {"VPD_RADIOLIST_7", NULL, kGreyed, {}, 1},
        {"VPD_RADIOLIST_7", NULL, kGreyed, {{"VPD_IDC_FINISH_CHOICE_SORT", "1"}}, 0},
        {"VPD_RADIOLIST_7", "IDC_SORT_RADIO_SHIFT", kDisabled, {{"VPD_OptionFin500", "0"}}, 1},
        {"VPD_RADIOLIST_7", "IDC_SORT_RADIO_ROTATION", kDisabled, {{"VPD_OptionFin500", "0"}}, 0},
        // The option's entry has no grey program: the greyed feature does not grey the option.
        {"VPD_RADIOLIST_7", "IDC_SORT_RADIO_SHIFT", kGreyed, {}, 0},
        {"VPD_IDC_FINISH_CHOICE_STAPLE", NULL, kDisabled, {{"VPD_OptionFin500", "0"}}, 1},
        {"VPD_IDC_FINISH_CHOICE_STAPLE", NULL, kDisabled, {{"VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A6"}}, 1},
        {"VPD_IDC_FINISH_CHOICE_STAPLE", NULL, kDisabled, {}, 0},
        // An option without an entry of its own is free, even while the feature is disabled (the
        // fold kinds have none; every staple position has one, for the list not in use).
        {"VPD_IDC_FINISH_CHOICE_STAPLE_TYPE", NULL, kDisabled, {{"VPD_OptionFin500", "0"}}, 1},
        {"VPD_RADIOLIST_34", NULL, kDisabled, {{"VPD_OptionFin500", "0"}}, 1},
        {"VPD_RADIOLIST_34", "IDC_FOLDING_RADIO_BINDING", kDisabled, {{"VPD_OptionFin500", "0"}}, 0},
        // The staple positions of the list not in use are disabled: the upright ones while the
        // printed sheet lies landscape (a landscape page: "the result is 1 when o is not 1").
        {"VPD_IDC_FINISH_CHOICE_STAPLE_TYPE",
         "IDB_E_STP_1L_P",
         kDisabled,
         {{"VPD_OptionFin500", "1"}, {"VPD_RADIOLIST_1", "IDC_PRESET_RADIO_LANDSCAPE"}},
         1},
        {"VPD_IDC_FINISH_CHOICE_STAPLE_TYPE",
         "IDB_E_STP_1L_L",
         kDisabled,
         {{"VPD_OptionFin500", "1"}, {"VPD_RADIOLIST_1", "IDC_PRESET_RADIO_LANDSCAPE"}},
         0},
        {"VPD_IDC_FINISH_CHOICE_STAPLE_TYPE", "IDB_E_STP_1L_P", kGreyed, {}, 0},
        {"VPD_IDC_FINISH_CHOICE_STAPLE_TYPE", NULL, kGreyed, {}, 1},
        {"VPD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_PROOF", kDisabled, {{"VPD_OptionHDD", "0"}}, 1},
        {"VPD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_NORMAL", kDisabled, {{"VPD_OptionHDD", "0"}}, 0},
        {"VPD_IDC_EDIT_CHOICE_NUP",
         NULL,
         kDisabled,
         {{"VPD_IDC_EDIT_CHOICE_DUPLEX", "1"}, {"VPD_IDC_EDIT_STATIC_DUPLEX", "IDS_EDIT_BOOKLET_CTOP"}},
         1},
        {"VPD_IDC_EDIT_CHOICE_NUP",
         NULL,
         kDisabled,
         {{"VPD_IDC_EDIT_CHOICE_DUPLEX", "1"}, {"VPD_IDC_EDIT_STATIC_DUPLEX", "IDS_EDIT_DUPLEX_LEFT"}},
         0},
    };
    for (const Case& c : cases) {
        Fresh();
        ASSERT_FALSE(HasFatalFailure());
        Apply(this, c.settings);
        FeatureNode* n = Node(c.feature);
        ASSERT_NE(n, nullptr);
        ASSERT_NE(n->ruleSet, nullptr) << c.feature;
        UINT16 option = c.option ? OptionOf(c.option) : 0;
        UINT32 got = c.test == kDisabled ? RuleIsOptionDisabled(n, option, ctx_)
                     : c.test == kGreyed ? RuleIsOptionGreyed(n, option, ctx_)
                                         : RuleOptionCondition3(n, option, ctx_);
        EXPECT_EQ(got, c.expected) << c.feature << " " << (c.option ? c.option : "(feature)") << " test " << c.test
                                   << " with " << c.settings.size() << " changes";
        if (c.test == kDisabled) { EXPECT_EQ(RuleOptionIsDisabledRec(n->ruleSet, option, ctx_), got); }
        if (c.test == kGreyed) { EXPECT_EQ(RuleOptionIsGreyedRec(n->ruleSet, option, ctx_), got); }
        EXPECT_EQ(RuleGetState(ctx_)->stackDepth, 0);
    }
}

TEST_F(RuleOptionTest, AbsentNodesAndRuleSetsAreFreeOfRules)
{
    // A list feature of the model without a rule set of its own (the colour has one: the
    // administrator's lock).
    EXPECT_EQ(RuleIsOptionDisabled(NULL, 0, ctx_), 0u);
    EXPECT_EQ(RuleIsOptionGreyed(NULL, 0, ctx_), 0u);
    EXPECT_EQ(RuleOptionIsDisabledRec(NULL, 3, ctx_), 0u);
    EXPECT_EQ(RuleOptionIsGreyedRec(NULL, 3, ctx_), 0u);
    EXPECT_EQ(RuleGetActiveAlertValue(Node("VPD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE"), ctx_), 0);
    EXPECT_EQ(RuleRunNodeActions(Node("VPD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE"), ctx_), 0);
    EXPECT_EQ(Node("VPD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE")->ruleSet, nullptr);
    EXPECT_EQ(DescFindNodeByNameIndex(SymbolOf("VPD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE"), NULL), nullptr);
    EXPECT_EQ(DescFindRuleSetByNameIndex(SymbolOf("VPD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE"), ctx_), nullptr);
    EXPECT_EQ(DescFindOptionConditions(NULL, 1), nullptr);
}

// The batch lookup the action lists of a merge use answers for every row of the item table what
// the lookup of that one row answers, whatever the batch's size; rows outside the table have none.
TEST_F(RuleOptionTest, NodesOfRowsInBatchesAreTheNodesOfEachRow)
{
    DescUnslottedNodes unslotted;
    DescCollectUnslottedNodes(ctx_, &unslotted);
    EXPECT_TRUE(unslotted.complete);
    INT32 rows = ctx_->items->count;
    ASSERT_GT(rows, 100);
    int withNode = 0;
    for (INT32 batch : {1, 7, 64}) {
        std::vector<FeatureNode*> nodes((size_t)batch);
        for (INT32 first = -batch; first < rows + batch; first += batch) {
            DescGetNodesByItemRows(ctx_, first, batch, &unslotted, nodes.data());
            for (INT32 k = 0; k < batch; k++) {
                EXPECT_EQ(nodes[(size_t)k], DescGetNodeByItemRow(ctx_, first + k)) << "row " << first + k;
                withNode += batch == 64 && nodes[(size_t)k] != nullptr;
            }
        }
    }
    EXPECT_GT(withNode, 20);
}

TEST_F(RuleOptionTest, LookupsBySymbolId)
{
    FeatureNode* n = DescFindNodeByNameIndex(SymbolOf("VPD_IDC_FINISH_CHOICE_STAPLE"), ctx_);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->itemId, ItemOf("VPD_IDC_FINISH_CHOICE_STAPLE"));
    RuleSet* r = DescFindRuleSetByNameIndex(SymbolOf("VPD_IDC_FINISH_CHOICE_STAPLE"), ctx_);
    EXPECT_EQ(r, n->ruleSet);
    RuleSet* convert = DescFindRuleSetByNameIndex(SymbolOf("VPD_ConvertDevmode"), ctx_);
    ASSERT_NE(convert, nullptr);
    EXPECT_NE(convert->actions, nullptr);
    const RuleSet* tray = Node("VPD_IDC_PRESET_CHOICE_SOURCETRAY")->ruleSet;
    const OptionConditionEntry* e = DescFindOptionConditions(tray, OptionOf("IDS_SOURCE_TRAY3"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->optionValue, OptionOf("IDS_SOURCE_TRAY3"));
    EXPECT_EQ(e->disable, Judge("NoTray3"));
    EXPECT_EQ(DescFindOptionConditions(tray, OptionOf("IDS_PAPERSIZE_A3")), nullptr);
}

TEST_F(RuleOptionTest, ActionsAfterAChangeRepairWhatConflicts)
{
    // Transparencies: 1200 dpi goes down to 600, the job moves to the bypass tray, and
    // stapling goes off (the bypass media cannot reach the finisher).
    SetNamed("VPD_PrintQuality", "DMRESO_1200DPI");
    Set("VPD_IDC_FINISH_CHOICE_STAPLE", 1);
    Set("VPD_IDC_FINISH_CHOICE_SORT", 1);
    SetNamed("VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY");
    EXPECT_EQ(RuleRunNodeActions(Node("VPD_IDC_PRESET_CHOICE_MEDIATYPE"), ctx_), 0);
    EXPECT_EQ(Get("VPD_PrintQuality"), OptionOf("DMRESO_600DPI"));
    EXPECT_EQ(Get("VPD_IDC_PRESET_CHOICE_SOURCETRAY"), OptionOf("IDS_SOURCE_MULTI"));
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_STAPLE"), 0u);
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_SORT"), 1u);
    EXPECT_EQ(RuleGetState(ctx_)->stackDepth, 0);

    // Nothing conflicts: nothing changes.
    Fresh();
    Set("VPD_IDC_EDIT_CHOICE_DUPLEX", 1);
    EXPECT_EQ(RuleRunNodeActions(Node("VPD_IDC_PRESET_CHOICE_PAPERSIZE"), ctx_), 0);
    EXPECT_EQ(Get("VPD_IDC_EDIT_CHOICE_DUPLEX"), 1u);
    SetNamed("VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A6");
    EXPECT_EQ(RuleRunNodeActions(Node("VPD_IDC_PRESET_CHOICE_PAPERSIZE"), ctx_), 0);
    EXPECT_EQ(Get("VPD_IDC_EDIT_CHOICE_DUPLEX"), 0u) << "A6 cannot be turned";
    EXPECT_EQ(Get("VPD_IDC_PRESET_CHOICE_SOURCETRAY"), OptionOf("IDS_SOURCE_MULTI"));
}

TEST_F(RuleOptionTest, NamedActionsRepairAConvertedDevmode)
{
    // A devmode from another version: stapling without a finisher, a kept job without a
    // disk and 1200 dpi on labels.
    Set("VPD_OptionFin500", 0);
    Set("VPD_OptionHDD", 0);
    Set("VPD_IDC_FINISH_CHOICE_STAPLE", 1);
    SetNamed("VPD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_PROOF");
    SetNamed("VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_SEAL");
    SetNamed("VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_MULTI");
    SetNamed("VPD_PrintQuality", "DMRESO_1200DPI");
    EXPECT_EQ(RuleRunNamedActions(SymbolOf("VPD_ConvertDevmode"), 0, ctx_), 0);
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_STAPLE"), 0u);
    EXPECT_EQ(Get("VPD_IDC_PRESET_CHOICE_PRINTTYPE"), OptionOf("IDS_PRINTTYPE_NORMAL")) << "the feature's default";
    EXPECT_EQ(Get("VPD_PrintQuality"), OptionOf("DMRESO_600DPI"));
    EXPECT_EQ(RuleRunNamedActions(SymbolOf("VPD_IDC_PRESET_CHOICE_COLOR"), 0, ctx_), 0) << "no such rule set";
    EXPECT_EQ(RuleRunNamedActions(SymbolOf("VPD_ConvertDevmode"), 0, NULL), 0);
}

TEST_F(RuleOptionTest, AlertsChosenAndAnswered)
{
    FeatureNode* staple = Node("VPD_IDC_FINISH_CHOICE_STAPLE");
    ASSERT_NE(staple, nullptr);
    EXPECT_EQ(RuleGetActiveAlertValue(staple, ctx_), 0) << "stapling is off";
    Set("VPD_IDC_FINISH_CHOICE_STAPLE", 1);
    const MessageRow* message = CtxFindMessageByName(NULL, "VPD_StaplePunchOnMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(RuleGetActiveAlertValue(staple, ctx_), message->messageId);
    const AlertEntry* alert = RuleFindActiveAlert(staple->ruleSet->alerts, ctx_);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->messageId, message->messageId);

    // The page of the answer and its control, as the rule lines named them.
    ASSERT_NE(alert->answers, nullptr);
    EXPECT_EQ(alert->answers->pageId, kPageFinish);
    EXPECT_EQ(alert->answers->controlId, 2155);  // the sort choice's row on the finishing page

    // The focus goes to the answer's control on the page's window.
    static std::vector<std::pair<HWND, UINT16>> focus;
    focus.clear();
    RuleSetFocusHandler([](DriverContext*, HWND page, UINT16 control) { focus.push_back({page, control}); });
    PageRow* page = CtxFindPageById(ctx_, kPageFinish);
    ASSERT_NE(page, nullptr);
    page->window = (HWND)0x5151;

    EXPECT_EQ(RuleRunAlertResponse(staple, alert, 3 /* IDABORT: no such answer */, ctx_), 0);
    EXPECT_TRUE(focus.empty());
    EXPECT_EQ(RuleRunAlertResponse(staple, alert, IDOK, ctx_), 0);
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_SORT"), 1u) << "OK turns sorting on";
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_STAPLE"), 1u);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].first, (HWND)0x5151);
    EXPECT_EQ(focus[0].second, 2155);
    EXPECT_EQ(RuleGetActiveAlertValue(staple, ctx_), 0) << "sorted: nothing to say any more";

    Set("VPD_IDC_FINISH_CHOICE_SORT", 0);
    EXPECT_EQ(RuleRunAlertResponse(staple, alert, IDCANCEL, ctx_), 0);
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_STAPLE"), 0u) << "Cancel turns stapling off";
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[1].second, 2160);  // the staple choice's row on the finishing page

    // A page without a window gets no focus; an absent alert does nothing.
    page->window = NULL;
    Set("VPD_IDC_FINISH_CHOICE_STAPLE", 1);
    EXPECT_EQ(RuleRunAlertResponse(staple, alert, IDOK, ctx_), 0);
    EXPECT_EQ(focus.size(), 2u);
    EXPECT_EQ(RuleRunAlertResponse(staple, NULL, IDOK, ctx_), 0);
    RuleSetFocusHandler(NULL);
}

TEST_F(RuleOptionTest, TheFirstAlertThatHoldsIsChosen)
{
    FeatureNode* media = Node("VPD_IDC_PRESET_CHOICE_MEDIATYPE");
    FeatureNode* quality = Node("VPD_PrintQuality");
    SetNamed("VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_ENVELOPE");
    EXPECT_EQ(RuleGetActiveAlertValue(media, ctx_), CtxFindMessageByName(NULL, "VPD_MediaTypeManualOnlyMessage")->messageId);
    EXPECT_EQ(RuleGetActiveAlertValue(quality, ctx_), 0);
    SetNamed("VPD_PrintQuality", "DMRESO_1200DPI");
    EXPECT_EQ(RuleGetActiveAlertValue(quality, ctx_), CtxFindMessageByName(NULL, "VPD_ResoLockOn1200Message")->messageId);
    SetNamed("VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_MULTI");
    EXPECT_EQ(RuleGetActiveAlertValue(media, ctx_), 0) << "already on the bypass tray";

    // In list order; an alert without a condition never holds.
    std::vector<ConditionOp> yes = {{DESC_OP_CONST, 1}, {DESC_OP_APPLY, DESC_OPR_END}};
    std::vector<ConditionOp> no = {{DESC_OP_CONST, 0}, {DESC_OP_APPLY, DESC_OPR_END}};
    AlertEntry a3 = {};
    a3.condition = yes.data();
    a3.messageId = 3;
    AlertEntry a2 = {};
    a2.next = &a3;
    a2.condition = nullptr;
    a2.messageId = 2;
    AlertEntry a1 = {};
    a1.next = &a2;
    a1.condition = no.data();
    a1.messageId = 1;
    EXPECT_EQ(RuleFindActiveAlert(&a1, ctx_), &a3);
    EXPECT_EQ(RuleFindActiveAlert(&a2, ctx_), &a3);
    a3.condition = no.data();
    EXPECT_EQ(RuleFindActiveAlert(&a1, ctx_), nullptr);
    EXPECT_EQ(RuleFindActiveAlert(NULL, ctx_), nullptr);
}

// Action lists built by hand: the repeated-condition rule, page entries and item entries.
int g_Reads;
UINT32 CountReads(DriverContext*, UINT16 id)
{
    g_Reads++;
    return id == 723 ? 1 : 0;  // 723 holds, 724 does not
}

TEST_F(RuleOptionTest, ActionListsRunTheirGroupsInOrder)
{
    RuleSetFinishingConditionSource(CountReads);
    std::vector<ConditionOp> holds = {{DESC_OP_ITEM, 723}, {DESC_OP_APPLY, DESC_OPR_END}};
    std::vector<ConditionOp> fails = {{DESC_OP_ITEM, 724}, {DESC_OP_APPLY, DESC_OPR_END}};
    UINT16 sort = ItemOf("VPD_IDC_FINISH_CHOICE_SORT"), punch = ItemOf("VPD_IDC_FINISH_CHOICE_PUNCH");
    UINT16 staple = ItemOf("VPD_IDC_FINISH_CHOICE_STAPLE");
    ActionEntry setSort = {nullptr, sort, DESC_ACTION_ITEM, 0, 1, 0};
    ActionEntry setPunch = {nullptr, punch, DESC_ACTION_ITEM, 0, 1, 0};
    ActionEntry page = {nullptr, kPageEdit, DESC_ACTION_PAGE, 0, 0, 0};
    ActionEntry setStaple = {nullptr, staple, DESC_ACTION_ITEM, 0, 1, 0};

    // Two groups on one false condition: one evaluation; on one true condition: two.
    ActionGroupEntry g2 = {nullptr, {0}, {0}};
    ActionGroupEntry g1 = {&g2, {0}, {0}};
    g1.condition = fails.data();
    g2.condition = fails.data();
    g1.actions = &setSort;
    g2.actions = &setPunch;
    g_Reads = 0;
    EXPECT_EQ(RuleRunActionList(&g1, ctx_), 0);
    EXPECT_EQ(g_Reads, 1);
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_SORT"), 0u);
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_PUNCH"), 0u);
    g1.condition = holds.data();
    g2.condition = holds.data();
    g_Reads = 0;
    EXPECT_EQ(RuleRunActionList(&g1, ctx_), 0);
    EXPECT_EQ(g_Reads, 2);
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_SORT"), 1u);
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_PUNCH"), 1u);

    // A group without a condition always runs; the skip needs the same program just before.
    Set("VPD_IDC_FINISH_CHOICE_SORT", 0);
    Set("VPD_IDC_FINISH_CHOICE_PUNCH", 0);
    ActionGroupEntry g3 = {nullptr, {0}, {0}};
    g1.condition = fails.data();
    g2.condition = nullptr;
    g2.next = &g3;
    g3.condition = fails.data();
    g3.actions = &setStaple;
    g_Reads = 0;
    EXPECT_EQ(RuleRunActionList(&g1, ctx_), 0);
    EXPECT_EQ(g_Reads, 2) << "the group between breaks the repetition";
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_SORT"), 0u);
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_PUNCH"), 1u);
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_STAPLE"), 0u);

    // Item entries before a page entry are set; the page id ends the walk.
    Set("VPD_IDC_FINISH_CHOICE_SORT", 0);
    setSort.next = &page;
    page.next = &setStaple;
    g1.condition = nullptr;
    g1.next = &g2;
    g2.condition = nullptr;
    g2.actions = &setPunch;
    Set("VPD_IDC_FINISH_CHOICE_PUNCH", 0);
    EXPECT_EQ(RuleRunActionList(&g1, ctx_), kPageEdit);
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_SORT"), 1u);
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_STAPLE"), 0u) << "after the page entry";
    EXPECT_EQ(Get("VPD_IDC_FINISH_CHOICE_PUNCH"), 0u) << "a later group";
    EXPECT_EQ(RuleRunActionList(NULL, ctx_), 0);
    RuleSetFinishingConditionSource(NULL);
}

TEST_F(RuleOptionTest, BuiltInFunctionEntriesAreSetLikeOtherItemsWithoutTheUserInterface)
{
    ActionEntry builtIn = {nullptr, ITEM_wdmBuiltInFunc, DESC_ACTION_ITEM, 0, 2, 0};
    ActionGroupEntry g = {nullptr, {0}, {0}};
    g.actions = &builtIn;
    CtxClearChangeFlags(ctx_, 0xFFFFFFFFu);
    EXPECT_EQ(RuleRunActionList(&g, ctx_), 0);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_wdmBuiltInFunc, NULL), 2);
    EXPECT_EQ(CtxGetChangeFlags(ctx_) & 0x10000000u, 0u);
}

// ---- the value stack of a context ----------------------------------------------------------

SIZE_T g_FailSize;
LPVOID FailingAlloc(SIZE_T size)
{
    if (size == g_FailSize) return NULL;
    return GlobalAlloc(GPTR, size);
}
void PlainFree(LPVOID p)
{
    if (p) GlobalFree(p);
}

TEST_F(RuleModelTest, AContextWhoseValueStackCannotBeAllocatedIsNotCreated)
{
    EXPECT_NE(RuleGetState(ctx_)->stack, nullptr);
    EXPECT_EQ(RuleGetState(ctx_)->stackDepth, 0);
    g_FailSize = RULE_STACK_VALUES * sizeof(UINT32);
    DescSetAllocator(FailingAlloc, PlainFree);
    UINT32 failures = DescAllocFailureCount();
    DriverContext* c = OpenUi();
    DescSetAllocator(NULL, NULL);
    EXPECT_EQ(c, nullptr);
    EXPECT_GT(DescAllocFailureCount(), failures);
    if (c) CtxDestroy(c, CTX_RELEASE_DESTROY);

    // Directly: the old stack stays when a new one cannot be had.
    DescSetAllocator(FailingAlloc, PlainFree);
    UINT32* before = RuleGetState(ctx_)->stack;
    EXPECT_EQ(RuleAllocValueStack(ctx_), -1);
    DescSetAllocator(NULL, NULL);
    EXPECT_EQ(RuleGetState(ctx_)->stack, before);
    EXPECT_EQ(RuleAllocValueStack(NULL), -1);

    // Freed once, and a second free is harmless.
    RuleFreeValueStack(ctx_);
    EXPECT_EQ(RuleGetState(ctx_)->stack, nullptr);
    RuleFreeValueStack(ctx_);
    EXPECT_EQ(RuleAllocValueStack(ctx_), 0);
    RuleGetState(ctx_)->stack[0] = 0;  // the block is real and writable
    EXPECT_EQ(RuleGetState(ctx_)->stackDepth, 0);
}

}  // namespace
