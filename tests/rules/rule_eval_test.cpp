// The evaluator of condition programs: every operator with its operand order and unsigned
// comparison, the item reads (computed items, texts, missing items, the reuse of the last item),
// programs compiled from conditions with named conditions inlined, and programs that would
// unbalance the value stack.
#include "rule_fixture.h"
#include <vector>

namespace {

std::vector<ConditionOp> Prog(std::initializer_list<ConditionOp> ops)
{
    std::vector<ConditionOp> p(ops);
    return p;
}
ConditionOp I(UINT16 id) { return {DESC_OP_ITEM, id}; }
ConditionOp C(UINT16 v) { return {DESC_OP_CONST, v}; }
ConditionOp A(UINT16 op) { return {DESC_OP_APPLY, op}; }
const ConditionOp END = {DESC_OP_APPLY, DESC_OPR_END};

// Counts the reads of the computed finisher items and answers item id - 700.
int g_FinishingReads;
std::vector<UINT16> g_FinishingIds;
UINT32 CountingFinishing(DriverContext*, UINT16 id)
{
    g_FinishingReads++;
    g_FinishingIds.push_back(id);
    return id - 700u;
}

class RuleEvalTest : public RuleModelTest {
protected:
    void SetUp() override
    {
        RuleModelTest::SetUp();
        g_FinishingReads = 0;
        g_FinishingIds.clear();
        RuleSetFinishingConditionSource(CountingFinishing);
    }
    void TearDown() override
    {
        RuleSetFinishingConditionSource(NULL);
        RuleModelTest::TearDown();
    }
    UINT32 Eval(const std::vector<ConditionOp>& p)
    {
        UINT32 v = RuleEvaluate(p.data(), ctx_);
        EXPECT_EQ(RuleGetState(ctx_)->stackDepth, 0) << "the evaluation left values on the stack";
        return v;
    }
};

TEST_F(RuleEvalTest, OperatorsTakeTheLeftOperandFirstAndCompareUnsigned)
{
    // dmFields (item 6) is an unsigned 32-bit item without a value map.
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 6, (LONG_PTR)0xFFFFFFFFu, NULL));
    struct Case {
        const char* what;
        std::vector<ConditionOp> program;
        UINT32 expected;
    } cases[] = {
        {"5 > 3", Prog({C(5), C(3), A(DESC_OPR_GT), END}), 1},
        {"3 > 5", Prog({C(3), C(5), A(DESC_OPR_GT), END}), 0},
        {"3 < 5", Prog({C(3), C(5), A(DESC_OPR_LT), END}), 1},
        {"5 < 3", Prog({C(5), C(3), A(DESC_OPR_LT), END}), 0},
        {"5 >= 5", Prog({C(5), C(5), A(DESC_OPR_GE), END}), 1},
        {"4 >= 5", Prog({C(4), C(5), A(DESC_OPR_GE), END}), 0},
        {"5 <= 5", Prog({C(5), C(5), A(DESC_OPR_LE), END}), 1},
        {"6 <= 5", Prog({C(6), C(5), A(DESC_OPR_LE), END}), 0},
        {"7 == 7", Prog({C(7), C(7), A(DESC_OPR_EQ), END}), 1},
        {"7 == 8", Prog({C(7), C(8), A(DESC_OPR_EQ), END}), 0},
        {"7 != 8", Prog({C(7), C(8), A(DESC_OPR_NE), END}), 1},
        {"7 != 7", Prog({C(7), C(7), A(DESC_OPR_NE), END}), 0},
        {"2 && 3", Prog({C(2), C(3), A(DESC_OPR_AND), END}), 1},
        {"2 && 0", Prog({C(2), C(0), A(DESC_OPR_AND), END}), 0},
        {"0 && 3", Prog({C(0), C(3), A(DESC_OPR_AND), END}), 0},
        {"0 || 3", Prog({C(0), C(3), A(DESC_OPR_OR), END}), 1},
        {"0 || 0", Prog({C(0), C(0), A(DESC_OPR_OR), END}), 0},
        {"!0", Prog({C(0), A(DESC_OPR_NOT), END}), 1},
        {"!9", Prog({C(9), A(DESC_OPR_NOT), END}), 0},
        {"!!9", Prog({C(9), A(DESC_OPR_NOT), A(DESC_OPR_NOT), END}), 1},
        {"all bits > 1", Prog({I(6), C(1), A(DESC_OPR_GT), END}), 1},
        {"1 < all bits", Prog({C(1), I(6), A(DESC_OPR_LT), END}), 1},
        {"all bits >= 65535", Prog({I(6), C(65535), A(DESC_OPR_GE), END}), 1},
        {"the end yields the value itself", Prog({I(6), END}), 0xFFFFFFFFu},
        {"a constant is zero-extended", Prog({C(65535), END}), 65535},
        {"(1 == 1) && ((2 > 1) || 0)",
         Prog({C(1), C(1), A(DESC_OPR_EQ), C(2), C(1), A(DESC_OPR_GT), C(0), A(DESC_OPR_OR), A(DESC_OPR_AND), END}), 1},
        {"unknown operator numbers are skipped", Prog({C(4), A(0), A(11), A(400), C(4), A(DESC_OPR_EQ), END}), 1},
        {"unknown op kinds are skipped", Prog({{0, 9}, C(3), {7, 1}, {-1, 5}, END}), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.program), c.expected) << c.what;
}

// "10 (end): the evaluation returns the popped value" and "5, "!": pops one value and pushes 1
// when it is 0": a value under the result (left by a "!", which the description counts as an
// operator of two values) is not the result, and the stack is given back as it was.
TEST_F(RuleEvalTest, TheEndOpReturnsThePoppedValue)
{
    struct Case {
        const char* what;
        std::vector<ConditionOp> program;
        UINT32 expected;
    } cases[] = {
        {"a ! b with b 0", Prog({C(0), C(0), A(DESC_OPR_NOT), END}), 1},
        {"a ! b with b 7", Prog({C(1), C(7), A(DESC_OPR_NOT), END}), 0},
        {"a ! b with a 5 and b 0", Prog({C(5), C(0), A(DESC_OPR_NOT), END}), 1},
        {"two values at the end: the last", Prog({C(1), C(2), END}), 2},
        {"three values at the end: the last", Prog({C(9), C(8), C(0), END}), 0},
        {"a ! b, then an operator on the rest", Prog({C(3), C(3), C(0), A(DESC_OPR_NOT), A(DESC_OPR_EQ), END}), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.program), c.expected) << c.what;
}

TEST_F(RuleEvalTest, AbsentProgramsAndContextsWithoutAStackYieldZero)
{
    EXPECT_EQ(RuleEvaluate(NULL, ctx_), 0u);
    auto p = Prog({C(1), END});
    EXPECT_EQ(RuleEvaluate(p.data(), NULL), 0u);
    UINT32* stack = RuleGetState(ctx_)->stack;
    RuleGetState(ctx_)->stack = NULL;
    EXPECT_EQ(RuleEvaluate(p.data(), ctx_), 0u);
    RuleGetState(ctx_)->stack = stack;
    EXPECT_EQ(Eval(p), 1u);
}

TEST_F(RuleEvalTest, UnbalancedProgramsNeverHoldAndLeaveTheStackAsItWas)
{
    std::vector<ConditionOp> many;
    for (int i = 0; i < 300; i++) many.push_back(C(1));
    many.push_back(END);
    std::vector<ConditionOp> deep;  // 255 values on the stack, then reduced to one
    for (int i = 0; i < 255; i++) deep.push_back(C(1));
    for (int i = 0; i < 254; i++) deep.push_back(A(DESC_OPR_AND));
    deep.push_back(END);
    struct Case {
        const char* what;
        std::vector<ConditionOp> program;
    } cases[] = {
        {"an operator without its left operand", Prog({C(1), A(DESC_OPR_EQ), END})},
        {"an operator on an empty stack", Prog({A(DESC_OPR_OR), C(1), END})},
        {"a negation on an empty stack", Prog({A(DESC_OPR_NOT), END})},
        {"an end on an empty stack", Prog({END})},
        {"more values than the stack holds", many},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.program), 0u) << c.what;
    EXPECT_EQ(Eval(deep), 1u) << "255 values fit";

    // A depth that cannot be right is not trusted.
    RuleGetState(ctx_)->stackDepth = 300;
    EXPECT_EQ(Eval(Prog({C(2), C(2), A(DESC_OPR_EQ), END})), 1u);
    RuleGetState(ctx_)->stackDepth = -4;
    EXPECT_EQ(Eval(Prog({C(2), C(2), A(DESC_OPR_EQ), END})), 1u);
}

TEST_F(RuleEvalTest, AnEvaluationNeverTakesTheValuesOfTheOneAroundIt)
{
    // An outer evaluation holds values on the stack while a computed item evaluates rules.
    static std::vector<ConditionOp> inner;
    static UINT32 innerResult;
    static INT16 depthSeen;
    inner = Prog({A(DESC_OPR_AND), A(DESC_OPR_AND), C(1), C(1), END});  // pops what it did not push
    RuleSetFinishingConditionSource([](DriverContext* ctx, UINT16) -> UINT32 {
        depthSeen = RuleGetState(ctx)->stackDepth;
        innerResult = RuleEvaluate(inner.data(), ctx);
        return 7;
    });
    // 1, 2, 723 -> 7, 7 == 7 -> 1, 2 && 1, 1 && 1
    auto outer = Prog({C(1), C(2), I(723), C(7), A(DESC_OPR_EQ), A(DESC_OPR_AND), A(DESC_OPR_AND), END});
    EXPECT_EQ(Eval(outer), 1u);
    EXPECT_EQ(depthSeen, 2);
    EXPECT_EQ(innerResult, 0u);

    inner = Prog({C(5), C(4), A(DESC_OPR_GT), END});
    EXPECT_EQ(Eval(outer), 1u);
    EXPECT_EQ(innerResult, 1u);
}

TEST_F(RuleEvalTest, ComputedItemsNeverReadTheirStoredValues)
{
    // The finisher facts come from their source, whatever the stored bits say.
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 723, 1, NULL));
    EXPECT_EQ(Eval(Prog({I(723), END})), 23u);
    EXPECT_EQ(Eval(Prog({I(914), END})), 214u);
    RuleSetFinishingConditionSource(NULL);
    EXPECT_EQ(Eval(Prog({I(723), END})), 0u) << "without a source a finisher fact does not hold";

    // 1404 (the print-type module) holds while the copies are fewer than item 411.
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_dmCopies, 2, NULL));
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 411, 5, NULL));
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 1404, 0, NULL));
    EXPECT_EQ(Eval(Prog({I(1404), END})), 1u);
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_dmCopies, 5, NULL));
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 1404, 1, NULL));
    EXPECT_EQ(Eval(Prog({I(1404), END})), 0u);
}

TEST_F(RuleEvalTest, PreviewPrintHoldsOnlyWhenEveryConditionDoes)
{
    struct Case {
        const char* what;
        UINT16 item;
        LONG_PTR value;
    } cases[] = {
        {"front end function without bit 0x100", ITEM_vdmFrontFunc, 0xFF},
        {"printing through the application interface", 243, 1},
        {"Quirewell", ITEM_vdmQuirewell, 1},
        {"no preview asked for", 601, 0},
        {"no preview companion installed", 705, 0},
    };
    auto allHold = [&] {
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmFrontFunc, 0x100, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, 243, 0, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmQuirewell, 2, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, 601, 1, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, 705, 1, NULL));
    };
    allHold();
    EXPECT_EQ(RuleGetPreviewPrintCondition(ctx_, 1420), 1u);
    EXPECT_EQ(Eval(Prog({I(1420), END})), 1u);
    EXPECT_EQ(RuleGetPreviewPrintCondition(ctx_, 1421), 0u);
    EXPECT_EQ(RuleGetPreviewPrintCondition(ctx_, 1451), 0u);
    for (const Case& c : cases) {
        allHold();
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, c.item, c.value, NULL));
        EXPECT_EQ(RuleGetPreviewPrintCondition(ctx_, 1420), 0u) << c.what;
        EXPECT_EQ(Eval(Prog({I(1420), END})), 0u) << c.what;
    }
}

TEST_F(RuleEvalTest, TheSameItemTwiceInARowIsReadOnce)
{
    struct Case {
        const char* what;
        std::vector<ConditionOp> program;
        std::vector<UINT16> reads;
        UINT32 expected;
    } cases[] = {
        {"constants and operators between", Prog({I(730), C(30), A(DESC_OPR_EQ), I(730), A(DESC_OPR_AND), END}), {730}, 1},
        {"another item between", Prog({I(730), I(731), A(DESC_OPR_LT), I(730), A(DESC_OPR_AND), END}), {730, 731, 730}, 1},
        {"every evaluation starts afresh", Prog({I(730), END}), {730}, 30},
    };
    for (const Case& c : cases) {
        g_FinishingIds.clear();
        EXPECT_EQ(Eval(c.program), c.expected) << c.what;
        EXPECT_EQ(g_FinishingIds, c.reads) << c.what;
    }
}

TEST_F(RuleEvalTest, AMissingItemEndsTheEvaluationAsFalse)
{
    ASSERT_EQ(ItemFindById(ctx_, 5000), nullptr);
    EXPECT_EQ(Eval(Prog({I(5000), C(0), A(DESC_OPR_EQ), END})), 0u);
    EXPECT_EQ(Eval(Prog({C(1), I(5000), A(DESC_OPR_OR), END})), 0u);
    EXPECT_EQ(Eval(Prog({I(5000), A(DESC_OPR_NOT), END})), 0u);
}

TEST_F(RuleEvalTest, TextItemsCountByTheirLength)
{
    ItemDescriptor* user = ItemFindById(ctx_, 202);  // vdmUserID, 9 bytes of ANSI text
    ItemDescriptor* form = ItemFindById(ctx_, 20);   // dmFormName, 32 UTF-16 characters
    ASSERT_NE(user, nullptr);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(ItemSetString(ctx_, user, u"ABCDE"));
    ASSERT_TRUE(ItemSetString(ctx_, form, u"A4 Plain"));
    EXPECT_EQ(Eval(Prog({I(202), END})), 5u);
    EXPECT_EQ(Eval(Prog({I(20), END})), 8u);
    EXPECT_EQ(Eval(Prog({I(202), C(5), A(DESC_OPR_EQ), I(20), C(8), A(DESC_OPR_GT), A(DESC_OPR_OR), END})), 1u);
    // A full item: every byte of the value is text, with no terminator of its own.
    memset(ItemValuePtr(ctx_, user), 'x', 9);
    EXPECT_EQ(Eval(Prog({I(202), END})), 9u);
    ASSERT_TRUE(ItemSetString(ctx_, user, u""));
    EXPECT_EQ(Eval(Prog({I(202), A(DESC_OPR_NOT), END})), 1u);
}

// Conditions compiled from description text, with earlier named conditions inlined.
TEST_F(RuleEvalTest, CompiledConditionsWithNamedConditionsInlined)
{
    std::string text = "*Judge 1=IsA4: VPD_IDC_PRESET_CHOICE_PAPERSIZE == IDS_PAPERSIZE_A4\n"
                       "*Judge 2=Staple: VPD_IDC_FINISH_CHOICE_STAPLE == 1\n"
                       "*Judge 3=Both: IsA4 && Staple\n"
                       "*Judge 4=Either: ((IsA4) || (Staple))\n"
                       "*Judge 5=NotBoth: ((Both) == 0)\n"
                       "*Judge 6=Nested: ((Both || (VPD_IDC_FINISH_CHOICE_SORT == 1)) && ((Staple == 0) == 0))\n"
                       "*Judge 7=LeftToRight: IsA4 && Staple == 1\n"
                       // "!" takes the operand after it; the value before it stays unused.
                       "*Judge 8=NotStaple: IsA4 ! Staple\n"
                       // "The expression ! a fails validation": the line is dropped.
                       "*Judge 9=Dropped: (!(Both))\n";
    DescParseState* s = ParseAndLinkRules(text);
    ASSERT_NE(s, nullptr);
    UINT16 a4 = OptionOf("IDS_PAPERSIZE_A4"), a3 = OptionOf("IDS_PAPERSIZE_A3");
    struct Case {
        UINT16 paper;
        UINT32 staple, sort;
        UINT32 expected[8];
    } cases[] = {
        {a4, 1, 0, {1, 1, 1, 1, 0, 1, 1, 0}}, {a4, 0, 0, {1, 0, 0, 1, 1, 0, 0, 1}}, {a3, 1, 0, {0, 1, 0, 1, 1, 0, 0, 0}},
        {a3, 0, 1, {0, 0, 0, 0, 1, 0, 0, 1}}, {a3, 1, 1, {0, 1, 0, 1, 1, 1, 0, 0}},
    };
    EXPECT_EQ(DescFindJudgeProgram(s, 9), nullptr) << "(!(Both)) is not accepted";
    for (const Case& c : cases) {
        Set("VPD_IDC_PRESET_CHOICE_PAPERSIZE", c.paper);
        Set("VPD_IDC_FINISH_CHOICE_STAPLE", c.staple);
        Set("VPD_IDC_FINISH_CHOICE_SORT", c.sort);
        for (int j = 0; j < 8; j++) {
            const ConditionOp* p = DescFindJudgeProgram(s, j + 1);
            ASSERT_NE(p, nullptr) << "Judge " << j + 1;
            EXPECT_EQ(RuleEvaluate(p, ctx_), c.expected[j])
                << "Judge " << j + 1 << " paper " << c.paper << " staple " << c.staple << " sort " << c.sort;
            EXPECT_EQ(RuleGetState(ctx_)->stackDepth, 0);
        }
    }
    DescFreeParseState(s);
}

}  // namespace
