// The administrator's locks against the shipped model's action lists: "a setting the
// administrator locked ... every job prints the locked value whatever the document says", so a
// choice that the model answers by changing a locked setting cannot be made while the lock is on
// (it counts as disabled), trying it leaves no trace, and an action list never changes a locked
// setting while the settings it does not lock still follow the model.
#include "rule_fixture.h"
#include <vector>
#include "rules/rule_option_tests.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"

namespace {

// Every unit installed, plain A4 paper from the first tray at 600 dpi, 2-sided printing on.
class RuleLockGuardTest : public RuleModelTest {
protected:
    void SetUp() override
    {
        RuleModelTest::SetUp();
        if (HasFatalFailure()) return;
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
        Set("VPD_IDC_EDIT_CHOICE_DUPLEX", 1);
    }
    void Lock(UINT16 lockItem) { ItemSetStoredValueById(ctx_, lockItem, 1, NULL); }
};

struct LockCase {
    const char* name;
    std::vector<UINT16> locks;  // lock items set
    bool duplexOn;              // 2-sided printing on before the choice
    const char* feature;
    const char* option;
    UINT16 moved;  // the locked setting the choice would move, 0 for none
};

}  // namespace

// "The duplex unit turns neither envelopes, transparencies, labels and extra thick paper nor A6,
// postcards and custom sizes" (the media and paper actions turn 2-sided printing off), and "this
// media is fed from the bypass tray only" (they choose the bypass tray): under the duplex lock
// those choices move 2-sided printing, under the tray lock the paper source; a choice the rules
// do not answer, or an answer the lock does not touch, moves nothing.
TEST_F(RuleLockGuardTest, ChoicesThatMoveALockedSettingAreDisabled)
{
    const LockCase cases[] = {
        {"transparencies, duplex locked",
         {ITEM_vdmLock000InfoBitDuplex},
         true,
         "VPD_IDC_PRESET_CHOICE_MEDIATYPE",
         "IDS_MEDIATYPE_TRANSPARENCY",
         ITEM_vdmFuncSelectDuplex},
        {"envelopes, duplex locked",
         {ITEM_vdmLock000InfoBitDuplex},
         true,
         "VPD_IDC_PRESET_CHOICE_MEDIATYPE",
         "IDS_MEDIATYPE_ENVELOPE",
         ITEM_vdmFuncSelectDuplex},
        {"extra thick paper, duplex locked",
         {ITEM_vdmLock000InfoBitDuplex},
         true,
         "VPD_IDC_PRESET_CHOICE_MEDIATYPE",
         "IDS_MEDIATYPE_THICK2_HALF",
         ITEM_vdmFuncSelectDuplex},
        {"A6, duplex locked",
         {ITEM_vdmLock000InfoBitDuplex},
         true,
         "VPD_IDC_PRESET_CHOICE_PAPERSIZE",
         "IDS_PAPERSIZE_A6",
         ITEM_vdmFuncSelectDuplex},
        {"plain paper, duplex locked",
         {ITEM_vdmLock000InfoBitDuplex},
         true,
         "VPD_IDC_PRESET_CHOICE_MEDIATYPE",
         "IDS_MEDIATYPE_NORMAL",
         0},
        {"transparencies, duplex locked off",
         {ITEM_vdmLock000InfoBitDuplex},
         false,
         "VPD_IDC_PRESET_CHOICE_MEDIATYPE",
         "IDS_MEDIATYPE_TRANSPARENCY",
         0},
        {"transparencies, no lock", {}, true, "VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY", 0},
        {"transparencies, colour locked",
         {ITEM_vdmLock001InfoBitColor},
         true,
         "VPD_IDC_PRESET_CHOICE_MEDIATYPE",
         "IDS_MEDIATYPE_TRANSPARENCY",
         0},
        {"transparencies, tray locked",
         {ITEM_vdmLock000InfoBitTray},
         false,
         "VPD_IDC_PRESET_CHOICE_MEDIATYPE",
         "IDS_MEDIATYPE_TRANSPARENCY",
         ITEM_dmDefaultSource},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (UINT16 id = ITEM_vdmLock000InfoBitDefault; id <= ITEM_vdmLock001InfoBit7; id++)
            ItemSetStoredValueById(ctx_, id, 0, NULL);
        Set("VPD_IDC_EDIT_CHOICE_DUPLEX", c.duplexOn ? 1 : 0);
        for (UINT16 lock : c.locks) Lock(lock);
        FeatureNode* node = Node(c.feature);
        ASSERT_NE(node, nullptr);
        UINT16 option = OptionOf(c.option);
        EXPECT_EQ(RuleChoiceMovesLock(node, option, ctx_), c.moved);
        EXPECT_EQ(RuleIsOptionDisabled(node, option, ctx_) != 0, c.moved != 0);
    }
}

// The model's own disabling stays what it was: without the bypass tray the model disables
// transparencies whatever the locks; option 0 (the feature itself) is never tried.
TEST_F(RuleLockGuardTest, TheModelsOwnDisablingIsUnchanged)
{
    Set("VPD_OptionMultiTray", 0);
    FeatureNode* media = Node("VPD_IDC_PRESET_CHOICE_MEDIATYPE");
    ASSERT_NE(media, nullptr);
    EXPECT_NE(RuleIsOptionDisabled(media, OptionOf("IDS_MEDIATYPE_TRANSPARENCY"), ctx_), 0u);
    Lock(ITEM_vdmLock000InfoBitDuplex);
    EXPECT_EQ(RuleChoiceMovesLock(media, 0, ctx_), 0);
    EXPECT_EQ(RuleIsOptionDisabled(media, 0, ctx_), 0u);
}

// Trying a choice leaves no trace: the values, the items' written marks and the context's change
// marks are as they were, so that a page refresh after the test sees nothing written.
TEST_F(RuleLockGuardTest, TryingAChoiceLeavesNoTrace)
{
    Lock(ITEM_vdmLock000InfoBitDuplex);
    FeatureNode* media = Node("VPD_IDC_PRESET_CHOICE_MEDIATYPE");
    ASSERT_NE(media, nullptr);
    std::vector<BYTE> before((BYTE*)ctx_->values, (BYTE*)ctx_->values + 10636);
    std::vector<UINT64> marks;
    for (INT i = 0; i < ctx_->items->count; i++) marks.push_back(ctx_->items->rows[i].stateBits);
    INT32 changed = ctx_->work->changed;
    UINT32 flags = ctx_->work->changeFlags;
    ASSERT_EQ(RuleChoiceMovesLock(media, OptionOf("IDS_MEDIATYPE_TRANSPARENCY"), ctx_), ITEM_vdmFuncSelectDuplex);
    EXPECT_TRUE(before == std::vector<BYTE>((BYTE*)ctx_->values, (BYTE*)ctx_->values + 10636));
    for (INT i = 0; i < ctx_->items->count; i++) EXPECT_EQ(ctx_->items->rows[i].stateBits, marks[(size_t)i]) << "row " << i;
    EXPECT_EQ(ctx_->work->changed, changed);
    EXPECT_EQ(ctx_->work->changeFlags, flags);
    EXPECT_EQ(Get("VPD_IDC_PRESET_CHOICE_MEDIATYPE"), OptionOf("IDS_MEDIATYPE_NORMAL"));
    EXPECT_EQ(Get("VPD_IDC_EDIT_CHOICE_DUPLEX"), 1u);
}

// The action list with the lock on: the media's answer to transparencies ("duplex is turned
// off", "the bypass tray") keeps the locked 2-sided printing and still chooses the bypass tray,
// which no lock holds; without the lock both follow the model.
TEST_F(RuleLockGuardTest, ActionsNeverChangeALockedSetting)
{
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "duplex locked" : "no lock");
        ItemSetStoredValueById(ctx_, ITEM_vdmLock000InfoBitDuplex, locked ? 1 : 0, NULL);
        Set("VPD_IDC_EDIT_CHOICE_DUPLEX", 1);
        SetNamed("VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY1");
        SetNamed("VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY");
        EXPECT_EQ(RuleRunNodeActions(Node("VPD_IDC_PRESET_CHOICE_MEDIATYPE"), ctx_), 0);
        EXPECT_EQ(Get("VPD_IDC_EDIT_CHOICE_DUPLEX"), locked ? 1u : 0u);
        EXPECT_EQ(Get("VPD_IDC_PRESET_CHOICE_SOURCETRAY"), OptionOf("IDS_SOURCE_MULTI"));
    }
}
