// The table of features by roads in docs/end-to-end.md is what the suite's cases give: written
// from the same reading of the model (E2E_WRITE_TABLE=1 writes it); and the reading itself.
#include "e2e_cases.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(E2eTableTest, CommittedTableMatchesTheModel)
{
    std::vector<E2eCase> cases;
    std::string why;
    ASSERT_TRUE(E2eMakeCases(ReadText(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd"), &cases, &why)) << why;
    std::string table = E2eTable(cases);
    std::string path = std::string(VPLX_SOURCE_DIR) + "/docs/end-to-end.md";
    const char* write = getenv("E2E_WRITE_TABLE");
    if (write && std::string(write) == "1") { std::ofstream(path, std::ios::binary) << table; }
    EXPECT_EQ(ReadText(path), table) << "docs/end-to-end.md is not the suite's table: run the test with E2E_WRITE_TABLE=1";
}

// The reading of the model finds what a model of this family must have: the templates and their
// references, with options and commands.
TEST(E2eModelTextTest, ReadingFindsTheTemplatesFeatures)
{
    ModelText text_;
    std::string why;
    ASSERT_TRUE(ModelTextRead(ReadText(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd"), &text_, &why)) << why;
    std::vector<E2eCase> cases_;
    ASSERT_TRUE(E2eMakeCases(ReadText(std::string(VPLX_SOURCE_DIR) + "/models/VX95D171.vpd"), &cases_, &why)) << why;
    ASSERT_TRUE(text_.templates.count("JobStart"));
    ASSERT_TRUE(text_.templates.count("PageStart"));
    const ModelFeature* duplex = text_.Feature("VPD_IDC_EDIT_CHOICE_DUPLEX");
    ASSERT_NE(duplex, nullptr);
    ASSERT_NE(duplex->Option("True"), nullptr);
    EXPECT_EQ(duplex->Option("True")->command, "@PJL SET DUPLEX = ON \r\n");
    const ModelFeature* copies = text_.Feature("VPD_IDC_PRESET_EDIT_COPIES");
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->prefix, "@PJL SET COPIES = ");
    EXPECT_GT(cases_.size(), 100u);
    // "The two lists of the binding edge ...: the options of the list not in use are disabled":
    // the binding's rule set names its option rules, six edges, each disabled in one orientation.
    auto set = text_.ruleSets.find("VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE");
    ASSERT_NE(set, text_.ruleSets.end());
    EXPECT_EQ(set->second.options, "DuplexEdgeRules");
    EXPECT_EQ(set->second.grey, "DuplexTypeGrey");
    EXPECT_EQ(set->second.lock, "DuplexLocked");
    ASSERT_TRUE(text_.optionRules.count("DuplexEdgeRules"));
    const std::vector<ModelOptionRule>& edges = text_.optionRules.at("DuplexEdgeRules");
    ASSERT_EQ(edges.size(), 6u);
    EXPECT_EQ(edges[0].option, "IDB_E_DUP_L_P");
    EXPECT_EQ(edges[0].disable, "PageLying");
    EXPECT_EQ(edges[3].option, "IDB_E_DUP_L_L");
    EXPECT_EQ(edges[3].disable, "PageUpright");
}

// The reading's rules on a small description: an option rule list gives per option
// "{option disable grey lock}" and a rule set "{feature disable grey options alerts actions
// actions2 lock}"; a value is forbidden when the rule set's disable condition holds (the whole
// feature) or the list's disable condition of that option holds; a greyed option stays selectable
// ("a greyed option counts as selectable"), and an option the list does not name is free.
TEST(E2eModelTextTest, RulesForbidWhatTheyDisable)
{
    const char* text = "*OpenUI *A: Boolean\n*DefaultA: False\n*CloseUI: *A\n"
                       "*OpenUI *B: Boolean\n*DefaultB: False\n*CloseUI: *B\n"
                       "*OpenUI *N: PickOne\n*DefaultN: X\n*N X: \"\"\n*N Y: \"\"\n*N Z: \"\"\n*CloseUI: *N\n"
                       "*OpenUI *M: PickOne\n*DefaultM: P\n*M P: \"\"\n*M Q: \"\"\n*CloseUI: *M\n"
                       "*Judge 1=AOn: A == 1\n*Judge 2=BOn: B == 1\n*Judge 3=Odd: Unknown == 1\n"
                       "*Item 1=NRules: {\n    {Y AOn NULL NULL}\n    {Z NULL AOn NULL}\n}\n"
                       "*Item 2=MRules: {\n    {Q Odd NULL NULL}\n}\n"
                       "*Exclusive: { {N BOn NULL NRules NULL NULL NULL NULL} }\n"
                       "*Exclusive: { {M NULL NULL MRules NULL NULL NULL AOn} }\n";
    ModelText m;
    std::string why;
    ASSERT_TRUE(ModelTextRead(text, &m, &why)) << why;
    ASSERT_EQ(m.optionRules.count("NRules"), 1u);
    EXPECT_EQ(m.ruleSets.at("M").lock, "AOn");
    struct {
        const char* feature;
        const char* value;
        ModelSettings settings;
        const char* forbidden;  // "" allowed, nullptr: the reading cannot tell
    } cases[] = {
        {"N", "Y", {}, ""},
        {"N", "Y", {{"A", "True"}}, "the model's NRules disable Y while AOn (A == 1)"},
        {"N", "X", {{"A", "True"}}, ""},
        {"N", "Z", {{"A", "True"}}, ""},
        {"N", "X", {{"B", "True"}}, "the model disables N while BOn (B == 1)"},
        {"M", "P", {{"A", "True"}}, ""},
        {"M", "Q", {}, nullptr},
        {"A", "True", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.feature) + "=" + c.value);
        std::string forbidden = "unset";
        why.clear();
        bool told = ModelTextRuleForbids(m, c.feature, c.value, c.settings, &forbidden, &why);
        EXPECT_EQ(told, c.forbidden != nullptr) << why;
        if (c.forbidden) EXPECT_EQ(forbidden, c.forbidden);
        else EXPECT_NE(why.find("MRules, Odd"), std::string::npos) << why;
    }
    // A list entry without its four fields is no rule the reading takes.
    EXPECT_FALSE(ModelTextRead("*Item 1=Bad: {\n    {Y AOn NULL}\n}\n", &m, &why));
}

// The reading's own rules, on a small description: "%x takes x literally, <0D0A> are hexadecimal
// bytes"; a condition "is read strictly left to right: an operator applies to the value so far and
// the operand after it; only parentheses group"; a template's Command takes its first branch whose
// condition holds, else its Else.
TEST(E2eModelTextTest, QuotedTextsConditionsAndBranches)
{
    EXPECT_EQ(ModelTextDecode("@PJL SET USERID = %\""), "@PJL SET USERID = \"");
    EXPECT_EQ(ModelTextDecode("<1B>%%-12345X<0D0A>"), "\x1b%-12345X\r\n");
    const char* text =
        "*OpenUI *A: Boolean\n*DefaultA: False\n*A True: \"@PJL SET A = ON <0D0A>\"\n*A False: \"\"\n*CloseUI: *A\n"
        "*OpenUI *N: Numeric\n*OptionCommand: {\"@PJL SET N = \" \" <0D0A>\"}\n*NumericValue: 0 \"3 1 1 9 1 1 254 10\"\n"
        "*CloseUI: *N\n"
        "*OpenUI *P: PickOne\n*OptionCommand: {\"@PJL SET P = \" \" <0D0A>\"}\n*DefaultP: X\n*P X: \"EX\"\n*P Y: \"WHY\"\n"
        "*CloseUI: *P\n"
        "*Judge 1=AOn: A == 1\n*Judge 2=PY: P == Y\n"
        "*CommandString 1: \"@PJL JOB <0D0A>\"\n"
        "*CommandGroup: JobStart {\n    Type : StringType 1\n    Command : AOn {\n        Type : GroupType N\n"
        "    } ElseIf : PY {\n        Type : GroupType A\n    } Else {\n        Type : GroupType P\n    }\n}\n";
    ModelText m;
    std::string why;
    ASSERT_TRUE(ModelTextRead(text, &m, &why)) << why;
    struct {
        const char* condition;
        ModelSettings settings;
        bool value;
    } conditions[] = {
        {"A == 1", {}, false},
        {"A == 1", {{"A", "True"}}, true},
        {"AOn || PY", {{"P", "Y"}}, true},
        // Left to right: (N == 1) is 1, then 1 == 2 is false.
        {"N == 1 == 2", {}, false},
        {"((N == 1) && (P != X))", {{"P", "Y"}}, true},
    };
    for (const auto& c : conditions) {
        SCOPED_TRACE(c.condition);
        bool v = !c.value;
        ASSERT_TRUE(ModelTextCondition(m, c.condition, c.settings, &v, &why)) << why;
        EXPECT_EQ(v, c.value);
    }
    struct {
        ModelSettings settings;
        std::vector<std::string> lines;
    } expansions[] = {
        // The number scaled by 254/10 (the eighth and ninth numbers).
        {{{"A", "True"}, {"N", "100"}}, {"@PJL JOB ", "@PJL SET N = 2540 "}},
        {{{"P", "Y"}}, {"@PJL JOB "}},
        {{}, {"@PJL JOB ", "@PJL SET P = EX "}},
    };
    for (const auto& e : expansions) {
        std::vector<ExpandedLine> out;
        ASSERT_TRUE(ModelTextExpand(m, "JobStart", e.settings, &out, &why)) << why;
        std::vector<std::string> lines;
        for (const ExpandedLine& l : out) lines.push_back(l.line);
        EXPECT_EQ(lines, e.lines);
    }
}
