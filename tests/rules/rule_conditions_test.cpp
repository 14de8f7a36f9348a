// The cached accessors and model tables of the tray and finisher rules, the tray tests, and the
// computed condition items that the evaluator reads.
#include "rule_conditions_fixture.h"
#include "settings/base/template_context.h"
#include "rules/rule_accessors.h"
#include "rules/rule_eval.h"
#include "rules/rule_sheet.h"

// ---- accessors and model tables ----------------------------------------------------------------

TEST_F(RuleConditionsTest, ACachedAccessorFindsItsItemOnceAndReadsTheCurrentValue)
{
    ItemDescriptor** slot = &RuleGetState(ctx_)->predicateRows[RA_TRAY1_PAPER];
    ASSERT_EQ(*slot, nullptr);
    Set(T_TRAY1, 9);
    EXPECT_EQ(RuleGetCachedValue(ctx_, RA_TRAY1_PAPER), 9);
    EXPECT_EQ(*slot, Item(ctx_, T_TRAY1));
    Set(T_TRAY1, 8);
    EXPECT_EQ(RuleGetCachedValue(ctx_, RA_TRAY1_PAPER), 8) << "reads the value, not a copy";
    // Later reads go through the slot: a slot pointed at another item reads that item.
    Set(T_TRAY2, 13);
    *slot = Item(ctx_, T_TRAY2);
    EXPECT_EQ(RuleGetCachedValue(ctx_, RA_TRAY1_PAPER), 13);
    *slot = Item(ctx_, T_TRAY1);
    // Types are kept: dmDefaultSource is signed, the punch type unsigned.
    Set(T_SOURCE, -2);
    EXPECT_EQ(RuleGetCachedValue(ctx_, RA_DEFAULT_SOURCE), -2);
    Set(T_PUNCH, 0xFF);
    EXPECT_EQ(RuleGetCachedValue(ctx_, RA_PUNCH_TYPE), 0xFF);
    EXPECT_EQ(RuleGetCachedValue(ctx_, RA_COUNT), 0);
    // The shared template is read but never given a descriptor.
    EXPECT_EQ(RuleGetCachedValue(NULL, RA_TRAY1_PAPER), 0);
    EXPECT_EQ(RuleGetState(TblGetTemplateContext()), nullptr);  // it has no rule record to keep one in
}

TEST_F(RuleConditionsTest, ModelDependentAccessorsChooseTheirItemOnTheFirstRead)
{
    struct Case {
        UINT32 model;
        RuleAccessor a;
        UINT16 item;
    } cases[] = {
        {150, RA_TRAY5_PAPER, 10179}, {144, RA_TRAY5_PAPER, 10179},  {189, RA_TRAY5_PAPER, 10200},
        {162, RA_TRAY5_PAPER, 10200}, {144, RA_TRAY5_ORIENT, 10147}, {158, RA_TRAY5_ORIENT, 10168},
        {150, RA_TRAY5_LOCK, 10243},  {189, RA_TRAY5_LOCK, 10264},   {189, RA_FIN2_V1, 10090},
        {189, RA_FIN2_V2, 10091},     {189, RA_FIN2_V3, 10092},      {189, RA_FIN2_V4, 10093},
        {144, RA_FIN2_V1, 10090},     {158, RA_FIN2_V1, 10098},      {186, RA_FIN2_V2, 10099},
        {165, RA_FIN2_V3, 10100},     {165, RA_FIN2_V4, 10101},      {162, RA_FIN2_V1, 10078},
        {162, RA_FIN2_V2, 10079},     {162, RA_FIN2_V3, 10092},      {162, RA_FIN2_V4, 10080},
    };
    for (const Case& k : cases) {
        Model(k.model);
        EXPECT_EQ(RuleAccessorItemId(ctx_, k.a), k.item) << k.model << " " << k.a;
        Set(k.item, 1);
        EXPECT_EQ(RuleGetCachedValue(ctx_, k.a), 1) << k.model << " " << k.a;
        Set(k.item, 0);
    }
    // Once read, the choice stays with the descriptor.
    Model(150);
    Set(10179, 5);
    Set(10200, 7);
    EXPECT_EQ(RuleGetCachedValue(ctx_, RA_TRAY5_PAPER), 5);
    ctx_->modelInfo->slot[MI_MODEL_CODE].number = 189;
    EXPECT_EQ(RuleGetCachedValue(ctx_, RA_TRAY5_PAPER), 5);
}

TEST_F(RuleConditionsTest, FinisherFamiliesAreInstalledByAnyOfTheirItems)
{
    auto bit = [](RuleFinFamily f) { return 1u << f; };
    UINT32 dom4 = bit(RF_DOM) | bit(RF_FIN1DOM) | bit(RF_FIN4DOM);
    struct Case {
        UINT32 model;
        UINT16 item;
        UINT32 families;
    } cases[] = {
        {189, 10058, bit(RF_FIN2000) | bit(RF_FIN2000_3000)},
        {189, 10077, bit(RF_FIN2000) | bit(RF_FIN2000_3000)},
        {189, 10050, bit(RF_FIN3000) | bit(RF_FIN2000_3000)},
        {189, 10078, bit(RF_FIN3000) | bit(RF_FIN2000_3000)},
        {162, 10078, bit(RF_FIN3000) | bit(RF_FIN2000_3000) | bit(RF_FIN2)},
        {162, 10080, bit(RF_FIN3000) | bit(RF_FIN2000_3000) | bit(RF_FIN2)},
        {189, 10049, bit(RF_FIN1000)},
        {189, 10059, bit(RF_FINBF)},
        {189, 10060, bit(RF_TYPE14)},
        {189, 10061, bit(RF_TYPE15)},
        {189, 10082, bit(RF_FIN1)},
        {189, 10089, bit(RF_FIN1)},
        {189, 10083, bit(RF_FIN50)},
        {189, 10090, bit(RF_FIN50) | bit(RF_FIN2)},
        {189, 10093, bit(RF_FIN50) | bit(RF_FIN2)},
        {158, 10093, bit(RF_FIN50)},
        {162, 10092, bit(RF_FIN50) | bit(RF_FIN2)},
        {189, 10084, bit(RF_FIN3)},
        {189, 10097, bit(RF_FIN3)},
        {189, 10102, bit(RF_DOM) | bit(RF_FIN1DOM)},
        {189, 10098, dom4},
        {165, 10098, dom4 | bit(RF_FIN2)},
        {186, 10101, dom4 | bit(RF_FIN2)},
        {189, 10103, bit(RF_DOM)},
        {189, 10104, bit(RF_FIN3DOM)},
        {189, 10105, bit(RF_FIN4DOM)},
        {189, 10085, 0},  // the cover feeder is no finisher
    };
    for (const Case& k : cases) {
        Reset(k.model, {{k.item, 1}});
        UINT32 got = 0;
        for (int f = 0; f < RF_COUNT; f++)
            if (RuleIsFinisherInstalled(ctx_, (RuleFinFamily)f)) got |= 1u << f;
        EXPECT_EQ(got, k.families) << "model " << k.model << " item " << k.item;
    }
    EXPECT_FALSE(RuleIsFinisherInstalled(ctx_, RF_COUNT));
}

TEST_F(RuleConditionsTest, AutomaticTraySelectionByModel)
{
    struct Case {
        UINT32 model, sub;
        BOOL want;
    } cases[] = {
        {189, 0, 1}, {142, 0, 1}, {144, 0, 1}, {146, 0, 1}, {150, 0, 1}, {151, 0, 1}, {160, 0, 1}, {162, 0, 1},
        {167, 0, 1}, {170, 0, 1}, {175, 0, 1}, {179, 0, 1}, {186, 0, 1}, {143, 0, 0}, {147, 1, 0}, {163, 0, 0},
        {176, 0, 0}, {188, 0, 0}, {0, 0, 0},   {145, 0, 0}, {145, 1, 1}, {148, 0, 0}, {148, 1, 1}, {148, 2, 0},
    };
    for (const Case& k : cases) {
        Model(k.model, k.sub);
        EXPECT_EQ(RuleModelHasAutoTray(ctx_), k.want) << k.model << "/" << k.sub;
    }
}

TEST_F(RuleConditionsTest, SizeClassesAndTrayListsByMachine)
{
    struct Case {
        UINT32 machine;
        UINT16 paper;
        UINT32 cls;
    } cases[] = {
        {162, 512, 1}, {144, 512, 0}, {158, 512, 0}, {186, 512, 0}, {158, 8, 1},   {186, 12, 1},  {144, 3, 1},
        {162, 5, 1},   {158, 9, 2},   {144, 1, 2},   {162, 9, 2},   {158, 6, 3},   {186, 70, 3},  {144, 82, 3},
        {162, 93, 3},  {158, 384, 3}, {162, 393, 3}, {144, 256, 3}, {186, 448, 3}, {158, 449, 0}, {158, 10, 0},
        {158, 0, 0},   {189, 9, 0},   {100, 8, 0},   {0, 8, 0},
    };
    for (const Case& k : cases) {
        Set(T_MACHINE, k.machine);
        EXPECT_EQ(RuleGetPaperSizeClass(ctx_, k.paper), k.cls) << "machine " << k.machine << " paper " << k.paper;
    }
    struct Trays {
        UINT32 machine;
        std::vector<UINT16> list;
    } trays[] = {
        {158, {1, 3, 2, 256, 11}},
        {186, {1, 3, 2, 256, 11}},
        {162, {1, 3, 2, 256, 11}},
        {144, {1, 3, 2, 256, 261, 262, 263}},
    };
    for (const Trays& t : trays) {
        Set(T_MACHINE, t.machine);
        const UINT16* l = RuleGetSizeClassTrayList(ctx_);
        ASSERT_NE(l, nullptr) << t.machine;
        std::vector<UINT16> got;
        while (*l) got.push_back(*l++);
        EXPECT_EQ(got, t.list) << t.machine;
        EXPECT_NE(RuleGetSizeClassTable(ctx_), nullptr);
    }
    Set(T_MACHINE, 189);
    EXPECT_EQ(RuleGetSizeClassTrayList(ctx_), nullptr);
    EXPECT_EQ(RuleGetSizeClassTable(ctx_), nullptr);
}

TEST_F(RuleConditionsTest, CustomPaperCodes)
{
    struct Case {
        UINT16 paper;
        BOOL custom, slot;
    } cases[] = {
        {255, 0, 0}, {256, 1, 0}, {257, 0, 0}, {383, 0, 0}, {384, 1, 1}, {389, 1, 1}, {393, 1, 1},
        {394, 0, 0}, {447, 0, 0}, {448, 1, 0}, {449, 1, 1}, {450, 0, 0}, {9, 0, 0},   {0xFFFF, 0, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(RuleIsCustomPaperCode(ctx_, k.paper), k.custom) << k.paper;
        EXPECT_EQ(RuleIsCustomSlotCode(ctx_, k.paper), k.slot) << k.paper;
    }
}

// ---- trays -------------------------------------------------------------------------------------------

TEST_F(RuleConditionsTest, TrayHoldsPaperForEveryBinCode)
{
    struct Case {
        UINT32 model;
        Settings s;
        INT32 bin, paper;
        BOOL want;
    } cases[] = {
        {189, {{T_TRAY1, 9}}, 1, 9, 1},
        {189, {{T_TRAY1, 9}}, 1, 8, 0},
        {189, {{T_TRAY2, 9}}, 3, 9, 1},
        {189, {{T_TRAY2, 9}}, 2, 9, 0},
        {189, {{T_TRAY3, 9}}, 2, 9, 1},
        {189, {{T_TRAY4, 9}}, 256, 9, 1},
        {189, {{T_LCT, 9}}, 261, 9, 1},
        {189, {{T_TRAY5, 9}}, 261, 9, 0},
        {150, {{T_TRAY5, 9}}, 261, 9, 1},
        {150, {{T_LCT, 9}}, 261, 9, 0},
        {189, {{T_TRAY6, 9}}, 262, 9, 1},
        {189, {{T_TRAY7, 9}}, 263, 9, 1},
        {189, {{T_LCT, 9}}, 11, 9, 1},                 // no presence test for the large-capacity tray here
        {189, {{T_TRAY1, 9}, {T_LOCK1, 1}}, 1, 9, 1},  // a lock matters only to automatic selection
        {189, {{T_EXT, 9}}, 286, 9, 0},
        {189, {{T_TRAY1, 9}}, 5, 9, 0},
        {189, {{T_TRAY1, 9}}, 0, 9, 0},
        {189, {{T_TRAY1, 9}}, -1, 9, 0},
        // custom sizes on models 162 and 165: any stored custom size matches in trays 1-4
        {162, {{T_TRAY1, 449}}, 1, 256, 1},
        {162, {{T_TRAY1, 384}}, 1, 393, 1},
        {162, {{T_TRAY1, 256}}, 1, 256, 0},
        {165, {{T_TRAY2, 390}}, 3, 448, 1},
        {165, {{T_TRAY4, 449}}, 256, 384, 1},
        {162, {{T_TRAY1, 9}}, 1, 9, 1},
        {162, {{T_LCT, 384}}, 261, 256, 0},
        {189, {{T_TRAY1, 384}}, 1, 256, 0},
        {189, {{T_TRAY1, 256}}, 1, 256, 1},
        // bypass: manual tray on its models, else multi tray when installed, manual with its option
        {143, {{T_MANUAL, 9}}, 4, 9, 1},
        {147, {{T_MANUAL, 9}}, 4, 9, 1},
        {149, {{T_MANUAL, 9}}, 4, 9, 1},
        {164, {{T_MANUAL, 9}}, 4, 9, 1},
        {172, {{T_MANUAL, 9}}, 4, 9, 1},
        {143, {{T_MULTI, 9}, {T_OPT_MULTI, 1}}, 4, 9, 0},
        {189, {{T_MANUAL, 9}}, 4, 9, 0},
        {189, {{T_MULTI, 9}}, 4, 9, 0},
        {189, {{T_MULTI, 9}, {T_OPT_MULTI, 1}}, 4, 9, 1},
        {189, {{T_MANUAL, 9}, {T_OPT_MANUAL, 1}}, 4, 9, 1},
        {189, {{T_MULTI, 9}, {T_OPT_MULTI, 1}, {T_OPT_MANUAL, 1}}, 4, 9, 0},
        {165, {{T_MANUAL, 384}}, 4, 256, 1},
        {165, {{T_MANUAL, 256}}, 4, 256, 0},
        {165, {{T_MANUAL, 9}}, 4, 9, 1},
        // automatic selection: present, unlocked trays by plain paper codes
        {189, {{T_TRAY3, 9}}, 7, 9, 1},
        {189, {{T_TRAY3, 9}, {T_LOCK3, 1}}, 7, 9, 0},
        {189, {{T_TRAY7, 9}}, 7, 9, 1},
        {189, {{T_TRAY7, 9}, {T_LOCK7, 1}}, 7, 9, 0},
        {150, {{T_TRAY5, 9}}, 7, 9, 1},
        {150, {{T_TRAY5, 9}, {T_LOCK5, 1}}, 7, 9, 0},
        {144, {{T_LCT, 9}}, 7, 9, 0},
        {144, {{T_LCT, 9}, {T_OPT_LCT, 1}}, 7, 9, 1},
        {144, {{T_LCT, 9}, {T_OPT_LCT, 1}, {T_LCT_LOCK, 1}}, 7, 9, 0},
        {189, {{T_MULTI, 9}}, 7, 9, 0},
        {189, {{T_MULTI, 9}, {T_OPT_MULTI, 1}}, 7, 9, 1},
        {189, {{T_MULTI, 9}, {T_OPT_MULTI, 1}, {T_MULTI_LOCK, 1}}, 7, 9, 0},
        {189, {{T_MANUAL, 9}}, 7, 9, 0},
        {189, {{T_MANUAL, 9}, {T_OPT_MANUAL, 1}}, 7, 9, 1},
        {143, {{T_MANUAL, 9}}, 7, 9, 1},
        {143, {{T_MANUAL, 9}, {T_MANUAL_LOCK, 1}}, 7, 9, 0},
        {162, {{T_TRAY1, 384}}, 7, 256, 0},
        {189, {{T_EXT, 9}}, 7, 9, 0},
    };
    for (const Case& k : cases) {
        Reset(k.model, k.s);
        EXPECT_EQ(RuleTrayHoldsPaper(ctx_, k.bin, k.paper), k.want)
            << "model " << k.model << " bin " << k.bin << " paper " << k.paper;
    }
}

TEST_F(RuleConditionsTest, SameSizeAutoIgnoresLockedTraysAndAbsentOptions)
{
    // On model 144 tray 5 has its own paper item, so the large-capacity tray counts only when
    // installed; on model 189 bin 261 is the large-capacity tray and counts as a plain tray.
    Reset(144, {{T_OUT_PAPER, 9}, {T_TRAY2, 9}, {T_LOCK1 + 1, 1}, {T_LCT, 9}, {T_MULTI, 9}});
    EXPECT_EQ(Cond(820), 0u);
    Set(T_OPT_MULTI, 1);
    EXPECT_EQ(Cond(820), 1u);
    Set(T_OPT_MULTI, 0);
    Set(T_OPT_LCT, 1);
    EXPECT_EQ(Cond(820), 1u);
    Reset(189, {{T_OUT_PAPER, 9}, {T_LCT, 9}});
    EXPECT_EQ(Cond(820), 1u);
    Set(T_LCT_LOCK, 1);
    EXPECT_EQ(Cond(820), 0u);
}

TEST_F(RuleConditionsTest, TrayHoldsPaperOriented)
{
    struct Case {
        UINT32 model;
        Settings s;
        INT32 bin, paper, o;
        BOOL want;
    } cases[] = {
        {189, {{T_TRAY1, 9}}, 1, 9, 0, 1},
        {189, {{T_TRAY1, 9}}, 1, 9, 1, 0},
        {189, {{T_TRAY1, 9}, {T_O1, 1}}, 1, 9, 1, 1},
        {189, {{T_TRAY1, 9}, {T_O1, 1}}, 1, 8, 1, 0},
        {189, {{T_TRAY3, 9}, {T_O3, 1}}, 2, 9, 1, 1},
        {189, {{T_LCT, 9}, {T_LCT_O, 1}}, 11, 9, 0, 0},
        {189, {{T_LCT, 9}, {T_LCT_O, 1}}, 261, 9, 1, 1},
        {150, {{T_TRAY5, 9}, {T_O5, 1}}, 261, 9, 1, 1},
        {162, {{T_TRAY1, 384}, {T_O1, 1}}, 1, 256, 1, 1},
        {162, {{T_TRAY1, 384}, {T_O1, 1}}, 1, 256, 0, 0},
        // automatic selection tests the orientation on every candidate
        {189, {{T_TRAY2, 9}, {T_O2, 1}}, 7, 9, 0, 0},
        {189, {{T_TRAY2, 9}, {T_O2, 1}}, 7, 9, 1, 1},
        {189, {{T_TRAY2, 9}, {T_O2, 1}, {T_TRAY3, 9}}, 7, 9, 0, 1},
        {189, {{T_TRAY2, 9}, {T_O2, 1}, {T_LOCK1 + 1, 1}}, 7, 9, 1, 0},
        {189, {{T_TRAY2, 9}}, 7, 9, -1, 0},
        // bypass
        {143, {{T_MANUAL, 9}, {T_MANUAL_O, 1}}, 4, 9, 0, 0},
        {143, {{T_MANUAL, 9}, {T_MANUAL_O, 1}}, 4, 9, 1, 1},
        {165, {{T_MANUAL, 384}, {T_MANUAL_O, 1}}, 4, 256, 0, 1},  // only the class of the paper
        {165, {{T_MANUAL, 384}, {T_MANUAL_O, 1}}, 4, 256, 1, 1},
        {189, {{T_MULTI, 9}, {T_MULTI_O, 1}, {T_OPT_MULTI, 1}}, 4, 9, 1, 1},
        {189, {{T_MULTI, 9}, {T_MULTI_O, 1}, {T_OPT_MULTI, 1}}, 4, 9, 0, 0},
        {189, {{T_MULTI, 9}, {T_MULTI_O, 1}}, 4, 9, 1, 0},
        {189, {{T_MANUAL, 9}, {T_OPT_MANUAL, 1}}, 4, 9, 0, 1},
        {189, {{T_MANUAL, 9}, {T_OPT_MANUAL, 1}}, 4, 9, 1, 0},
        {189, {{T_EXT, 9}}, 286, 9, 0, 0},
    };
    for (const Case& k : cases) {
        Reset(k.model, k.s);
        EXPECT_EQ(RuleTrayHoldsPaperOriented(ctx_, k.bin, k.paper, k.o), k.want)
            << "model " << k.model << " bin " << k.bin << " paper " << k.paper << " orientation " << k.o;
    }
}

TEST_F(RuleConditionsTest, FeedBitsOfTheSourceTrays)
{
    struct Case {
        UINT32 model;
        Settings s;
        INT32 paper;
        UINT16 want;
    } cases[] = {
        {189, {{T_SOURCE, 1}, {T_TRAY1, 9}}, 9, 1},
        {189, {{T_SOURCE, 1}, {T_TRAY1, 9}, {T_O1, 1}}, 9, 2},
        {189, {{T_SOURCE, 1}, {T_TRAY1, 9}}, 8, 0},
        {189, {{T_SOURCE, 3}, {T_TRAY2, 9}, {T_O2, 1}}, 9, 2},
        {162, {{T_SOURCE, 1}, {T_TRAY1, 449}, {T_O1, 1}}, 256, 2},
        {162, {{T_SOURCE, 1}, {T_TRAY1, 9}}, 256, 0},
        {189, {{T_SOURCE, 11}, {T_LCT, 9}, {T_LCT_O, 1}}, 9, 2},
        {189, {{T_SOURCE, 261}, {T_LCT, 9}}, 9, 1},
        {189, {{T_SOURCE, 7}, {T_TRAY1, 9}, {T_TRAY2, 9}, {T_O2, 1}}, 9, 3},
        {189, {{T_SOURCE, 7}, {T_TRAY1, 9}, {T_TRAY2, 9}, {T_O2, 1}, {T_LOCK1 + 1, 1}}, 9, 1},
        {189, {{T_SOURCE, 7}, {T_MULTI, 9}, {T_MULTI_O, 1}}, 9, 0},
        {189, {{T_SOURCE, 7}, {T_MULTI, 9}, {T_MULTI_O, 1}, {T_OPT_MULTI, 1}}, 9, 2},
        {143, {{T_SOURCE, 4}, {T_MANUAL, 9}, {T_MANUAL_O, 1}}, 9, 2},
        {189, {{T_SOURCE, 4}, {T_MANUAL, 9}, {T_OPT_MANUAL, 1}}, 9, 1},
        {189, {{T_SOURCE, 4}, {T_MULTI, 9}, {T_OPT_MULTI, 1}, {T_MULTI_O, 1}}, 9, 2},
        {189, {{T_SOURCE, 4}, {T_MULTI, 9}}, 9, 0},
        {165, {{T_SOURCE, 4}, {T_MANUAL, 384}}, 256, 1},
        {189, {{T_SOURCE, 286}, {T_EXT, 9}}, 9, 0},
        {189, {{T_SOURCE, 5}, {T_TRAY1, 9}}, 9, 0},
    };
    for (const Case& k : cases) {
        Reset(k.model, k.s);
        EXPECT_EQ(RuleGetTrayFeedBits(ctx_, k.paper), k.want) << "model " << k.model << " paper " << k.paper;
    }
}

TEST_F(RuleConditionsTest, MainTrayIsTrayOneWithoutAutomaticSelection)
{
    // Source 7 with paper 9 only in tray 2, fed portrait.
    struct Case {
        UINT32 model;
        BOOL source, main;
    } cases[] = {{189, 1, 1}, {143, 1, 0}, {145, 1, 0}};
    for (const Case& k : cases) {
        Reset(k.model, {{T_SOURCE, 7}, {T_TRAY2, 9}});
        EXPECT_EQ(RuleSourceTrayHoldsPaper(ctx_, 9, 0), k.source) << k.model;
        EXPECT_EQ(RuleMainTrayHoldsPaper(ctx_, 9, 0), k.main) << k.model;
        Set(T_TRAY1, 9);
        EXPECT_TRUE(RuleMainTrayHoldsPaper(ctx_, 9, 0)) << k.model;
    }
}

TEST_F(RuleConditionsTest, GetTrayPaperReadsTheTrayOfABinCode)
{
    struct Case {
        UINT32 model;
        Settings s;
        INT32 bin;
        BOOL found;
        INT16 paper;
        INT32 o;
    } cases[] = {
        {189, {{T_TRAY1, 9}, {T_O1, 1}}, 1, 1, 9, 1},
        {189, {{T_TRAY2, 8}}, 3, 1, 8, 0},
        {189, {{T_LCT, 13}, {T_LCT_O, 1}}, 11, 1, 13, 1},
        {144, {{T_TRAY5, 12}, {T_O5, 1}}, 261, 1, 12, 1},
        {189, {{T_LCT, 12}, {T_TRAY5, 5}}, 261, 1, 12, 0},
        {189, {{T_MANUAL, 9}, {T_MULTI, 8}}, 4, 0, -1, -1},
        {189, {{T_MANUAL, 9}, {T_MULTI, 8}, {T_OPT_MULTI, 1}}, 4, 1, 8, 0},
        {189, {{T_MANUAL, 9}, {T_MULTI, 8}, {T_OPT_MULTI, 1}, {T_OPT_MANUAL, 1}}, 4, 1, 9, 0},
        {172, {{T_MANUAL, 9}, {T_MANUAL_O, 1}}, 4, 1, 9, 1},
        {189, {{T_EXT, 70}, {T_EXT_O, 1}}, 286, 1, 70, 1},
        {189, {{T_TRAY1, 9}}, 7, 0, -1, -1},
        {189, {{T_TRAY1, 9}}, 0, 0, -1, -1},
    };
    for (const Case& k : cases) {
        Reset(k.model, k.s);
        INT16 paper = -1;
        INT32 o = -1;
        EXPECT_EQ(RuleGetTrayPaper(ctx_, k.bin, &paper, &o), k.found) << k.bin;
        EXPECT_EQ(paper, k.paper) << k.bin;
        EXPECT_EQ(o, k.o) << k.bin;
    }
}

// ---- computed condition items -----------------------------------------------------------------------

TEST_F(RuleConditionsTest, SameSizeItemsAskTheirTrayForTheOutputPaper)
{
    struct Case {
        UINT16 id;
        UINT16 trayItem;
    } cases[] = {
        {821, T_TRAY1}, {822, T_TRAY2}, {823, T_TRAY3}, {824, T_TRAY4}, {829, T_TRAY4},
        {825, T_LCT},   {830, T_LCT},   {832, T_TRAY6}, {833, T_TRAY7}, {820, T_TRAY6},
    };
    for (const Case& k : cases) {
        Reset(189, {{T_OUT_PAPER, 12}, {k.trayItem, 12}});
        EXPECT_EQ(Cond(k.id), 1u) << k.id;
        Set(T_OUT_PAPER, 13);
        EXPECT_EQ(Cond(k.id), 0u) << k.id;
    }
    Reset(189, {{T_OUT_PAPER, 12}, {T_MULTI, 12}});
    EXPECT_EQ(Cond(826), 0u);
    Set(T_OPT_MULTI, 1);
    EXPECT_EQ(Cond(826), 1u);
    EXPECT_EQ(Cond(831), 0u);
    EXPECT_EQ(Cond(834), 0u);
}

TEST_F(RuleConditionsTest, SamePaperItemsCompareTheNamedTrayWithTheMainTray)
{
    // Main tray: tray 1 with A4 fed portrait. The named tray is tray 2.
    struct Case {
        UINT16 id, trayItem;
    } cases[] = {{836, 125}, {837, 123}, {838, 127}, {839, 1003}, {840, 408}};
    for (const Case& k : cases) {
        Reset(189, {{T_TRAY1, 9}, {k.trayItem, 3}, {T_TRAY2, 9}});
        EXPECT_EQ(Cond(k.id), 1u) << k.id;
        Set(T_O2, 1);
        EXPECT_EQ(Cond(k.id), 0u) << k.id << ": fed the other way";
        Set(T_O2, 0);
        Set(T_TRAY2, 8);
        EXPECT_EQ(Cond(k.id), 0u) << k.id << ": another paper";
        Set(k.trayItem, 1);
        EXPECT_EQ(Cond(k.id), 1u) << k.id << ": the main tray itself";
        Set(k.trayItem, 7);
        EXPECT_EQ(Cond(k.id), 0u) << k.id << ": a code without a tray";
        Set(k.trayItem, 5);
        EXPECT_EQ(Cond(k.id), 0u) << k.id;
    }
    // The main tray of source 7 is tray 1 on a model without automatic selection.
    Reset(143, {{T_SOURCE, 7}, {T_TRAY1, 9}, {T_TRAY2, 9}, {125, 3}});
    EXPECT_EQ(Cond(836), 1u);
    Set(T_TRAY1, 8);
    EXPECT_EQ(Cond(836), 0u);
    Reset(189, {{T_SOURCE, 7}, {T_TRAY1, 8}, {T_TRAY3, 9}, {T_TRAY2, 9}, {125, 3}});
    EXPECT_EQ(Cond(836), 1u);
}

TEST_F(RuleConditionsTest, OutputSizeClassItems)
{
    struct Case {
        UINT32 machine;
        INT32 paper;
        UINT32 c842, c843, c844;
    } cases[] = {
        {158, 8, 1, 0, 0},   {158, 9, 0, 1, 0},   {158, 6, 0, 0, 1}, {186, 517, 0, 0, 1},
        {162, 512, 1, 0, 0}, {144, 512, 0, 0, 0}, {189, 8, 0, 0, 0}, {158, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        Reset(189, {{T_MACHINE, k.machine}, {T_OUT_PAPER, k.paper}});
        EXPECT_EQ(Cond(842), k.c842) << k.machine << "/" << k.paper;
        EXPECT_EQ(Cond(843), k.c843) << k.machine << "/" << k.paper;
        EXPECT_EQ(Cond(844), k.c844) << k.machine << "/" << k.paper;
    }
}

TEST_F(RuleConditionsTest, TraySizeClassAvailable)
{
    // Items 845 (orientation 1) and 846 (orientation 0) on a portrait sheet (W = 0).
    struct Case {
        UINT32 machine;
        Settings s;
        UINT32 c845, c846;
    } cases[] = {
        // class 1: only for the sheet's own orientation, a listed tray with the paper fed portrait
        {158, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}}, 0, 1},
        {158, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}, {T_O1, 1}}, 0, 0},
        {158, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}, {T_ORIENT, 2}}, 1, 0},
        {158, {{T_OUT_PAPER, 8}, {T_LCT, 8}}, 0, 1},    // the large-capacity tray is listed
        {158, {{T_OUT_PAPER, 8}, {T_TRAY6, 8}}, 0, 0},  // tray 6 is not
        {144, {{T_OUT_PAPER, 8}, {T_TRAY6, 8}}, 0, 1},
        // class 2: the paper itself for the sheet's orientation, else any class-1 paper
        {158, {{T_OUT_PAPER, 9}, {T_TRAY2, 9}}, 0, 1},
        {158, {{T_OUT_PAPER, 9}, {T_TRAY2, 9}, {T_TRAY3, 12}}, 1, 1},
        {158, {{T_OUT_PAPER, 9}, {T_TRAY3, 12}}, 1, 0},
        {158, {{T_OUT_PAPER, 9}, {T_TRAY3, 12}, {T_O3, 1}}, 0, 0},
        // class 3: any class-1 or class-2 paper
        {158, {{T_OUT_PAPER, 6}, {T_TRAY3, 1}}, 1, 1},
        {158, {{T_OUT_PAPER, 6}, {T_TRAY3, 3}}, 1, 1},
        {158, {{T_OUT_PAPER, 6}, {T_TRAY3, 6}}, 0, 0},
        // no class, no table
        {158, {{T_OUT_PAPER, 10}, {T_TRAY1, 10}}, 0, 0},
        {189, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}}, 0, 0},
        // the bypass tray in use
        {158, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}, {T_SOURCE, 4}}, 0, 0},
        {158, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}, {125, 4}}, 0, 1},
        {158, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}, {125, 4}, {65, 1}}, 0, 0},
        {158, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}, {123, 4}, {64, 1}}, 0, 0},
        {158, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}, {127, 4}, {66, 1}}, 0, 0},
        {158, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}, {408, 4}, {70, 1}}, 0, 0},
        {158, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}, {1003, 4}, {69, 1}}, 0, 0},
        {158, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}, {1008, 4}, {69, 1}}, 0, 0},
        {158, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}, {1005, 4}}, 0, 1},
        {158, {{T_OUT_PAPER, 8}, {T_TRAY1, 8}, {1009, 4}, {69, 1}}, 0, 1},  // chapter tray 8 is not read
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const Case& k = cases[i];
        Reset(189, k.s);
        Set(T_MACHINE, k.machine);
        EXPECT_EQ(Cond(845), k.c845) << "case " << i;
        EXPECT_EQ(Cond(846), k.c846) << "case " << i;
    }
}

TEST_F(RuleConditionsTest, LockedDefaultItems)
{
    // The lock-default copy holds copy protection (79) on and toner save (68) off.
    Set(79, 1);
    Set(87, 1);
    Set(55, 1);
    memcpy(ctx_->work->defaultBlock, ctx_->values, VB_BLOCK_SIZE);
    Set(79, 0);
    Set(68, 1);
    EXPECT_EQ(Cond(870), 0u) << "without the default lock";
    Set(10418, 1);
    EXPECT_EQ(Cond(870), 1u);
    EXPECT_EQ(Cond(871), 0u) << "read from the lock-default copy, not the settings";
    EXPECT_TRUE(RuleIsLockedDefaultOn(ctx_, 55));
    EXPECT_FALSE(RuleIsLockedDefaultOn(ctx_, 87)) << "outside the function items";
}

TEST_F(RuleConditionsTest, SheetOrientationAndFittingItems)
{
    // Portrait with 2-in-1 prints a landscape sheet; four-up does not turn it.
    Set(56, 1);
    Set(92, 1);
    EXPECT_EQ(Cond(819), 1u);
    Set(92, 33);
    EXPECT_EQ(Cond(819), 0u);
    // 841 is the fit-to-automatic-paper test.
    EXPECT_EQ(Cond(841), 0u);
    Apply({{348, 8}, {383, 1}, {46, 1024}, {8, 66}});
    ASSERT_TRUE(ItemNeedsFitToAutoPaper(ctx_));
    EXPECT_EQ(Cond(841), 1u);
}

TEST_F(RuleConditionsTest, IdsWithoutARuleAreZero)
{
    // A state in which many conditions hold: every finisher, A4 in every tray.
    for (int a = RA_FIN2000; a < RA_COUNT; a++) Set(RuleAccessorItemId(ctx_, (RuleAccessor)a), 1);
    Apply({{T_OUT_PAPER, 9}, {T_TRAY1, 9}, {T_TRAY2, 9}, {T_FUNC_STAPLE, 1}, {T_STAPLE, 49}, {T_MACHINE, 158}});
    ASSERT_EQ(Cond(805), 1u);
    ASSERT_EQ(Cond(807), 1u);
    ASSERT_EQ(Cond(821), 1u);
    std::vector<UINT16> none = {723, 729, 737, 738, 739, 740, 741, 742, 771, 772, 773, 774,
                                794, 802, 810, 818, 831, 834, 847, 869, 883, 900, 914};
    for (UINT16 id : none) EXPECT_EQ(Cond(id), 0u) << id;
    EXPECT_EQ(RuleGetFinishingConditionValue(ctx_, 722), 0u);
    EXPECT_EQ(RuleGetFinishingConditionValue(ctx_, 915), 0u);
    EXPECT_EQ(RuleGetFinishingConditionValue(NULL, 805), 0u);
}

TEST_F(RuleConditionsTest, TheEvaluatorReadsComputedItemsAndAReplacementSourceWins)
{
    // "tray 1 holds the output paper and the sheet lies portrait"
    std::vector<ConditionOp> program = {
        {DESC_OP_ITEM, 821},           {DESC_OP_ITEM, 819},           {DESC_OP_APPLY, DESC_OPR_NOT},
        {DESC_OP_APPLY, DESC_OPR_AND}, {DESC_OP_APPLY, DESC_OPR_END},
    };
    Apply({{T_OUT_PAPER, 9}, {T_TRAY1, 9}});
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, 821, 0, NULL));
    EXPECT_EQ(RuleEvaluate(program.data(), ctx_), 1u) << "computed, not the stored bit";
    Set(T_ORIENT, DMORIENT_LANDSCAPE);
    EXPECT_EQ(RuleEvaluate(program.data(), ctx_), 0u);
    Set(T_ORIENT, DMORIENT_PORTRAIT);
    Set(T_TRAY1, 8);
    EXPECT_EQ(RuleEvaluate(program.data(), ctx_), 0u);

    RuleFinishingConditionFn old = RuleSetFinishingConditionSource(
        [](DriverContext*, UINT16 id) -> UINT32 { return id == 821; });
    EXPECT_EQ(old, nullptr);
    EXPECT_EQ(RuleEvaluate(program.data(), ctx_), 1u);
    RuleSetFinishingConditionSource(NULL);
    EXPECT_EQ(RuleEvaluate(program.data(), ctx_), 0u);
}
