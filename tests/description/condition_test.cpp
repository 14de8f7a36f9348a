// The condition compiler and validator: expressions read strictly left to right, the tokens
// that end a program, unsigned 16-bit constants, names of settings, option values and earlier
// conditions, the limits; and that every program the validator accepts runs on the
// evaluator's stack machine without a missing or left-over value.
#include "rules_fixture.h"
#include <random>

// Settings and options of the driver's tables used below.
#define P "VPD_IDC_PRESET_CHOICE_PAPERSIZE"  /* item 8 */
#define T "VPD_IDC_PRESET_CHOICE_SOURCETRAY" /* item 13 */
#define Q "VPD_PrintQuality"                 /* item 14 */
#define D "VPD_IDC_EDIT_CHOICE_DUPLEX"       /* item 58 */

class ConditionTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        if (IsSkipped()) return;
        state_ = DescAllocParseState();
        ASSERT_TRUE(state_);
    }
    void TearDown() override
    {
        DescFreeParseState(state_);
        RulesTest::TearDown();
    }
    DescParseState* state_ = nullptr;
};

TEST_F(ConditionTest, CompileTable)
{
    const std::string longName(DESC_RULE_TOKEN_MAX + 1, 'x');
    const std::string nested64 = std::string(64, '(') + P + std::string(64, ')');
    const std::string nested65 = std::string(65, '(') + P + std::string(65, ')');
    struct Case {
        std::string expression;
        const char* postfix;  // nullptr: the line is dropped
    } cases[] = {
        // No precedence: each operator takes the value so far and the next operand.
        {P " == IDS_PAPERSIZE_A4", "@8 41 =="},
        {P " == 1 && " T " == 2", "@8 1 == @13 && 2 =="},
        {"((" P " == 1) && (" T " == 2))", "@8 1 == @13 2 == &&"},
        {"(" P " == 1) && (" T " == 2)", nullptr},  // the && waits for the end and is lost
        {"((" P " == 1) && (" T " == 2) || (" Q " == DMRESO_1200DPI))", "@8 1 == @13 2 == && @14 1200 == ||"},
        {"(" P ") == 1", "@8 1 =="},
        {P " == (1) && " D, "@8 1 == @58 &&"},
        {P " >= 5 || " Q " <= 600", "@8 5 >= @14 || 600 <="},
        {P "==IDS_PAPERSIZE_A3", "@8 40 =="},
        // "every operator, "!" included, is counted as taking two values and leaving one", and
        // "The expression ! a fails validation (one value before the operator)".
        {"! " D, nullptr},
        {"!" D " && " P, nullptr},
        {"((" P ") && (! " D "))", nullptr},
        {"(" P ") && (! " D ")", nullptr},
        {"! ! " D, nullptr},  // the first "!" is applied before any value
        {"(!(! " D "))", nullptr},
        {"!(! " D ")", nullptr},
        {"!(" P " == 1)", nullptr},
        {"(!(" P " == 1))", nullptr},
        {"!", nullptr},
        // With a value under its operand a "!" is counted as taking both and leaving one.
        {P " ! " D, "@8 @58 !"},
        {"((" P " == 1) ! (" D "))", "@8 1 == @58 !"},
        // What a negation is written as instead: a comparison with 0.
        {"((" P ") == 0)", "@8 0 =="},
        {"((" P " == 1) == 0)", "@8 1 == 0 =="},
        // A program ends at "-", ",", a quote or a brace; an operator still waiting is dropped.
        {P " != 0 - 1", "@8 0 !="},
        {P " == 1, " T, "@8 1 =="},
        {P " == 1 { x }", "@8 1 =="},
        {P " ==", nullptr},
        {P " == - 1", nullptr},
        {"\"" P "\"", nullptr},
        {"", nullptr},
        // Constants are unsigned 16-bit.
        {"70000", "4464"},
        {"65535 > 1", "65535 1 >"},
        {"0", "0"},
        // Operator texts outside the table apply nothing.
        {P " ==! 1", nullptr},
        {P " === 1", nullptr},
        {"== " P, nullptr},
        {P " " T, nullptr},
        // Names: settings, option values; anything else drops the line.
        {P " == Unknown", nullptr},
        {"12abc", nullptr},
        {longName, nullptr},
        // Parentheses.
        {nested64, "@8"},
        {nested65, nullptr},
        {"(" P, nullptr},
        {P ")", nullptr},
        {"(" P " - 1)", nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.expression);
        Compiled r = CompileExpression(state_, c.expression);
        if (!c.postfix) {
            EXPECT_FALSE(r.compiled && r.valid) << r.postfix;
        } else {
            EXPECT_TRUE(r.compiled && r.valid);
            EXPECT_EQ(r.postfix, c.postfix);
        }
    }
}

// The compiled program read back as an expression shows the left-to-right reading.
TEST_F(ConditionTest, DumpShowsHowALineReads)
{
    ParsePtr p = ParseText("*Judge 1: " P " == 1 && " T " == 2\n*Judge 2: ((" P " == 1) && (" T " == 2))\n");
    ASSERT_TRUE(p && p->judges && p->judges->next);
    EXPECT_EQ(Infix(p->judges->program), "((@8 == 1) && @13) == 2");
    EXPECT_EQ(Infix(p->judges->next->program), "(@8 == 1) && (@13 == 2)");
    std::string dump = Dump(p.get());
    EXPECT_NE(dump.find("judge 1 (32 bytes)\n  postfix: @8 1 == @13 && 2 ==\n  reads: ((@8 == 1) && @13) == 2\n"),
              std::string::npos)
        << dump;
}

// A condition names an earlier one: its program is copied in as one operand.
TEST_F(ConditionTest, EarlierConditionsAreCopiedIn)
{
    ParsePtr p = ParseText("*Judge 1=IsA6: " P " == IDS_PAPERSIZE_A6\n"
                           "*Judge 2=IsPostcard: " P " == IDS_PAPERSIZE_POSTCARD2\n"
                           "*Judge 3=Small: IsA6 || IsPostcard\n"
                           "*Judge 4=Later: NotYet && " D "\n"  // names a condition defined after it: dropped
                           "*Judge 5=NotYet: ! " D "\n"         // "! a fails validation": dropped
                           "*Judge 6: Small && ! NotYet\n"      // names the dropped Judge 5: dropped
                           "*Judge 7: Judge1\n");               // numbered references are no operands
    ASSERT_TRUE(p);
    std::vector<std::pair<int, std::string>> got;
    for (JudgeRecord* j = p->judges; j; j = j->next) got.push_back({j->id, Postfix(j->program)});
    std::vector<std::pair<int, std::string>> want = {
        {1, "@8 43 =="},
        {2, "@8 13481 =="},
        {3, "@8 43 == @8 13481 == ||"},
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(p->stats.refused, 4u);
    EXPECT_EQ(DescLookupRuleName("Small", DESC_RULES_JUDGE), 0) << "the registry is emptied after the parse";
}

TEST_F(ConditionTest, ProgramLengthCountsTheEndOp)
{
    ParsePtr p = ParseText("*Judge 1: " P " == 1\n");
    ASSERT_TRUE(p && p->judges);
    EXPECT_EQ(p->judges->length, 16);
    EXPECT_EQ(DescProgramLength(p->judges->program), 16u);
    ConditionOp end[] = {{3, 10}};
    EXPECT_EQ(DescProgramLength(end), 4u);
}

TEST_F(ConditionTest, ValidatorTable)
{
    struct Case {
        const char* name;
        std::vector<ConditionOp> ops;
        int valid;
    } cases[] = {
        {"end only", {{3, 10}}, 0},
        {"one value", {{2, 1}, {3, 10}}, 1},
        {"item", {{1, 8}, {3, 10}}, 1},
        {"comparison", {{1, 8}, {2, 41}, {3, 1}, {3, 10}}, 1},
        // "Kind 3 with any other argument needs at least two values and leaves one fewer (every
        // operator, "!" included, is counted as taking two values and leaving one)".
        {"negation of one value", {{1, 8}, {3, 5}, {3, 10}}, 0},
        {"negation of nothing", {{3, 5}, {2, 1}, {3, 10}}, 0},
        {"negation after two values", {{1, 8}, {1, 13}, {3, 5}, {3, 10}}, 1},
        {"negation after two values, then an operator", {{1, 8}, {1, 13}, {3, 5}, {3, 3}, {3, 10}}, 0},
        {"negation after three values, then an operator", {{1, 8}, {1, 13}, {2, 0}, {3, 5}, {3, 3}, {3, 10}}, 1},
        {"two negations after two values", {{1, 8}, {1, 13}, {3, 5}, {3, 5}, {3, 10}}, 0},
        {"binary with one value", {{1, 8}, {3, 3}, {3, 10}}, 0},
        {"two values left", {{1, 8}, {1, 13}, {3, 10}}, 0},
        {"operator 0", {{1, 8}, {1, 13}, {3, 0}, {3, 10}}, 0},
        {"operator 11", {{1, 8}, {1, 13}, {3, 11}, {3, 10}}, 0},
        {"closing marker", {{1, 8}, {4, 0}, {3, 10}}, 0},
        {"unknown kind", {{0, 0}, {1, 8}, {3, 10}}, 0},
        {"every operator",
         {{2, 1}, {2, 2}, {3, 1}, {2, 3}, {3, 2}, {2, 4}, {3, 3}, {2, 5}, {3, 4}, {2, 0},
          {3, 5}, {2, 6}, {3, 6}, {2, 7}, {3, 7}, {2, 8}, {3, 8}, {2, 9}, {3, 9}, {3, 10}},
         1},
    };
    for (auto& c : cases) EXPECT_EQ(DescValidateProgram(c.ops.data()), c.valid) << c.name;
    EXPECT_EQ(DescValidateProgram(nullptr), 0);

    // At most 127 values on the stack.
    std::vector<ConditionOp> deep(127, ConditionOp{2, 1});
    for (int i = 0; i < 126; i++) deep.push_back({3, 4});
    deep.push_back({3, 10});
    EXPECT_EQ(DescValidateProgram(deep.data()), 1);
    std::vector<ConditionOp> tooDeep(128, ConditionOp{2, 1});
    for (int i = 0; i < 127; i++) tooDeep.push_back({3, 4});
    tooDeep.push_back({3, 10});
    EXPECT_EQ(DescValidateProgram(tooDeep.data()), 0);

    // A bounded walk fails when the end op is not inside the bound.
    ConditionOp open[] = {{2, 1}, {2, 1}, {3, 1}, {3, 10}};
    EXPECT_EQ(DescValidateProgramBounded(open, 3), 0);
    EXPECT_EQ(DescValidateProgramBounded(open, 4), 1);
}

// Whatever ops it is given, an accepted program finds every value it pops and leaves one for
// its end op.
TEST_F(ConditionTest, AcceptedProgramsKeepTheEvaluatorStackBalanced)
{
    std::mt19937 rng(12345);
    int accepted = 0;
    for (int round = 0; round < 20000; round++) {
        std::vector<ConditionOp> ops;
        int n = 1 + (int)(rng() % 12);
        for (int i = 0; i < n; i++) {
            switch (rng() % 4) {
            case 0: ops.push_back({1, (UINT16)(rng() % 3)}); break;
            case 1: ops.push_back({2, (UINT16)(rng() % 3)}); break;
            default: ops.push_back({3, (UINT16)(rng() % 12)}); break;
            }
        }
        ops.push_back({3, 10});
        if (!DescValidateProgram(ops.data())) continue;
        accepted++;
        EXPECT_TRUE(RunBalanced(ops.data(), nullptr, nullptr, nullptr)) << Postfix(ops.data());
    }
    EXPECT_GT(accepted, 500);

    // And every program the compile table accepts runs too.
    const char* sources[] = {P " ! " D, "((" P ") == 0)", P " == 1 && " T " == 2", "((" P " ! " D ") || " P ")"};
    for (const char* s : sources) {
        std::vector<char> text(s, s + strlen(s) + 1);
        DescTokenBuffer token = {(UINT32)strlen(s), (UINT32)strlen(s), text.data(), 0};
        ConditionOp* program = DescCompileCondition(state_, &token);
        ASSERT_TRUE(program && DescValidateProgram(program)) << s;
        EXPECT_TRUE(RunBalanced(program, nullptr, nullptr, nullptr)) << s;
        DescFreeBlock(program);
    }
}

// Conditions copied into each other may not grow without bound.
TEST_F(ConditionTest, ProgramsHaveALengthLimit)
{
    std::string text = "*Judge 1=J1: " D "\n";
    for (int i = 2; i <= 14; i++)
        text += "*Judge " + std::to_string(i) + "=J" + std::to_string(i) + ": ((J" + std::to_string(i - 1) + ") && (J" +
                std::to_string(i - 1) + "))\n";
    ParsePtr p = ParseText(text);
    ASSERT_TRUE(p);
    int count = 0, longest = 0;
    for (JudgeRecord* j = p->judges; j; j = j->next, count++) longest = std::max(longest, j->length);
    EXPECT_EQ(count, 12);  // J12 has 4095 ops and its end op; J13 would have twice as many
    EXPECT_LE(longest, DESC_PROGRAM_MAX_OPS * 4);
    EXPECT_EQ(p->stats.refused, 2u);
}

TEST_F(ConditionTest, ScannerTokens)
{
    struct Case {
        const char* text;
        std::vector<std::pair<DescRuleTokenKind, std::string>> tokens;
    } cases[] = {
        {"a==1", {{DESC_RTOK_NAME, "a"}, {DESC_RTOK_OPERATOR, "=="}, {DESC_RTOK_NUMBER, "1"}}},
        {" 12abc 12-3",
         {{DESC_RTOK_NAME, "12abc"}, {DESC_RTOK_NUMBER, "12"}, {DESC_RTOK_OTHER, "-"}, {DESC_RTOK_NUMBER, "3"}}},
        {"(x)\r\n{ }",
         {{DESC_RTOK_BRACKET, "("},
          {DESC_RTOK_NAME, "x"},
          {DESC_RTOK_BRACKET, ")"},
          {DESC_RTOK_BRACKET, "{"},
          {DESC_RTOK_BRACKET, "}"}}},
        {"!&|<>= \",*",
         {{DESC_RTOK_OPERATOR, "!&|<>="}, {DESC_RTOK_OTHER, "\""}, {DESC_RTOK_OTHER, ","}, {DESC_RTOK_OTHER, "*"}}},
        {"VPD_A/B@[x]", {{DESC_RTOK_NAME, "VPD_A/B@[x]"}}},
    };
    for (auto& c : cases) {
        std::vector<char> text(c.text, c.text + strlen(c.text) + 1);
        DescTokenBuffer t = {(UINT32)strlen(c.text), (UINT32)strlen(c.text), text.data(), 0};
        std::vector<std::pair<DescRuleTokenKind, std::string>> got;
        DescRuleToken token;
        for (DescRuleNextToken(&t, &token); token.kind != DESC_RTOK_END; DescRuleNextToken(&t, &token))
            got.push_back({token.kind, token.text});
        EXPECT_EQ(got, c.tokens) << c.text;
    }
    std::string longRun(300, 'n');
    DescTokenBuffer t = {300, 300, longRun.data(), 0};
    DescRuleToken token;
    DescRuleNextToken(&t, &token);
    EXPECT_EQ(token.kind, DESC_RTOK_NAME);
    EXPECT_TRUE(token.tooLong);
    EXPECT_EQ(token.text[0], 0);
    EXPECT_EQ(t.pos, 300u);
}
