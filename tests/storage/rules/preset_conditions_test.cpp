// Which shipped presets the model offers: the [condition] expressions over the model's
// "VPD_ConditionOption" rule (a term is true when the rule disables the named option, the
// Part's worked examples among the cases), the [disable] list of driver names, and a model
// without the rule offering every preset.
#include "rule_fixture.h"
#include "settings/base/loc_names.h"
#include "storage/preset_conditions.h"
#include "session/ctx_open.h"

namespace {
// The model with a condition rule: the proof print type is ruled out without a hard disk, the
// shift sort without a finisher.
const char kConditionRule[] = R"(
*OpenUI *VPD_ConditionOption: PickOne
*DefaultVPD_ConditionOption: IDS_PRINTTYPE_NORMAL
*VPD_ConditionOption IDS_PRINTTYPE_NORMAL: ""
*VPD_ConditionOption IDS_PRINTTYPE_PROOF: ""
*VPD_ConditionOption IDC_SORT_RADIO_SHIFT: ""
*CloseUI: *VPD_ConditionOption
*Item 90=ConditionRules: {
    {IDS_PRINTTYPE_PROOF NoHardDisk NULL NULL}
    {IDC_SORT_RADIO_SHIFT NoFinisher NULL NULL}
}
*Exclusive: { {VPD_ConditionOption NULL NULL ConditionRules NULL NULL NULL NULL} }
)";

class PresetConditionTest : public RuleModelTest {
protected:
    void SetUp() override
    {
        RuleModelTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        DescFreeParseState(model_);
        model_ = ParseAndLinkRules(ReadModelFile() + kConditionRule);
        ASSERT_NE(model_, nullptr);
        ctx_ = OpenUi();
        ASSERT_NE(ctx_, nullptr);
        // No hard disk (PROOF is ruled out: true), a finisher (SHIFT is allowed: false).
        Set("VPD_OptionHDD", 0);
        Set("VPD_OptionFin500", 1);
    }
    // A shipped preset file with these [condition] lines and [disable] lines.
    LPCWSTR File(const std::string& conditions, const std::string& disable = "")
    {
        std::string body = "[condition]\r\n" + conditions + "[disable]\r\n" + disable + "[us]\r\nsetname=P\r\n";
        WriteRootFile(u"C:\\shipped\\preset.vsd", body);
        return u"C:\\shipped\\preset.vsd";
    }
};

TEST_F(PresetConditionTest, ConditionTable)
{
    struct Case {
        const char* name;
        std::string conditions;
        INT32 offered;
    } cases[] = {
        {"no conditions", "", 1},
        {"one true term", "ConditionOption0_0=IDS_PRINTTYPE_PROOF\r\n", 1},
        {"one false term", "ConditionOption0_0=IDC_SORT_RADIO_SHIFT\r\n", 0},
        {"negated", "ConditionOption0_0=!IDC_SORT_RADIO_SHIFT\r\n", 1},
        {"negated unknown name", "ConditionOption0_0=!IDS_NO_SUCH_OPTION\r\n", 0},
        {"unknown name", "ConditionOption0_0=IDS_NO_SUCH_OPTION\r\n", 0},
        // Worked example: group 1 fails until an alternative names a true option.
        {"group 1 false", "ConditionOption0_0=IDS_PRINTTYPE_PROOF\r\nConditionOption1_0=IDC_SORT_RADIO_SHIFT\r\n", 0},
        {"group 1 with a true alternative",
         "ConditionOption0_0=IDS_PRINTTYPE_PROOF\r\nConditionOption1_0=IDC_SORT_RADIO_SHIFT\r\n"
         "ConditionOption1_1=IDS_PRINTTYPE_PROOF\r\n",
         1},
        // Worked example: group 2 is evaluated although group 1 has no keys.
        {"group 2 after an empty group 1",
         "ConditionOption0_0=IDS_PRINTTYPE_PROOF\r\nConditionOption2_0=IDC_SORT_RADIO_SHIFT\r\n", 0},
        {"alternative 1 without alternative 0", "ConditionOption0_1=IDC_SORT_RADIO_SHIFT\r\n", 1},
        // Left to right without precedence: A | B & C with A true is C; A & B | C with A false is false.
        {"true | x & false", "ConditionOption0_0=IDS_PRINTTYPE_PROOF | IDS_NO_SUCH_OPTION & IDC_SORT_RADIO_SHIFT\r\n", 0},
        {"true | x & true", "ConditionOption0_0=IDS_PRINTTYPE_PROOF|IDS_NO_SUCH_OPTION&!IDC_SORT_RADIO_SHIFT\r\n", 1},
        {"false & x | true", "ConditionOption0_0=IDC_SORT_RADIO_SHIFT & IDS_PRINTTYPE_PROOF | IDS_PRINTTYPE_PROOF\r\n", 0},
        {"false | true", "ConditionOption0_0=IDC_SORT_RADIO_SHIFT | IDS_PRINTTYPE_PROOF\r\n", 1},
        {"a lone '!' ends the term list", "ConditionOption0_0=! IDC_SORT_RADIO_SHIFT\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PresetCheckConditionOptions(File(c.conditions), ctx_), c.offered);
    }
    // The hard disk installed: the proof type is no longer ruled out.
    Set("VPD_OptionHDD", 1);
    EXPECT_EQ(PresetCheckConditionOptions(File("ConditionOption0_0=IDS_PRINTTYPE_PROOF\r\n"), ctx_), 0);
}

TEST_F(PresetConditionTest, DisabledDriversAndTheOfferReason)
{
    std::string driver = U8(LocGetDriverName(ctx_));
    EXPECT_EQ(PresetOfferedReason(File("", driver + "=1\r\n"), ctx_), PRESET_WITHHELD_DISABLED);
    EXPECT_EQ(PresetOfferedReason(File("", driver + "=0\r\nOther Driver=1\r\n"), ctx_), PRESET_OFFERED);
    EXPECT_EQ(PresetOfferedReason(File("ConditionOption0_0=IDC_SORT_RADIO_SHIFT\r\n"), ctx_), PRESET_WITHHELD_CONDITION);
}

TEST_F(RuleModelTest, AModelWithoutTheConditionRuleOffersEveryPreset)
{
    WriteRootFile(u"C:\\shipped\\preset.vsd", "[condition]\r\nConditionOption0_0=IDS_NO_SUCH_OPTION\r\n");
    EXPECT_EQ(PresetCheckConditionOptions(u"C:\\shipped\\preset.vsd", ctx_), 1);
}

TEST(PresetConditionToken, Terms)
{
    struct Case {
        const char* text;
        const char* name;
        BOOL negate, andOp;
        INT32 consumed;
    } cases[] = {
        {"  A  | B", "A", FALSE, FALSE, 6}, {"!B&C", "B", TRUE, TRUE, 3}, {"\tC", "C", FALSE, FALSE, 2},
        {"! D", "", TRUE, FALSE, 2},        {"", "", FALSE, FALSE, 0},    {"E&", "E", FALSE, TRUE, 2},
    };
    for (const Case& c : cases) {
        char name[8];
        BOOL negate = 2, andOp = 2;
        EXPECT_EQ(PresetParseConditionToken(c.text, name, sizeof name, &negate, &andOp), c.consumed) << c.text;
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(negate, c.negate);
        EXPECT_EQ(andOp, c.andOp);
    }
    char small[3];
    BOOL n, a;
    EXPECT_EQ(PresetParseConditionToken("LONGNAME", small, sizeof small, &n, &a), 8);
    EXPECT_STREQ(small, "LO");
}
}  // namespace
