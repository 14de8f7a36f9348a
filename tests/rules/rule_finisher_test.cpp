// The finisher conditions: papers each family takes, the tray feeds, staple and punch positions,
// and the feed direction that stapling or punching forces.
#include "rule_conditions_fixture.h"

namespace {
// Option items of the finishers.
enum {
    FIN2000 = 10058,
    FIN3000 = 10050,
    FIN3000NA2 = 10078,
    FIN3000EU2 = 10079,
    FIN3000NA3 = 10080,
    FIN1000 = 10049,
    FINBF = 10059,
    TYPE14 = 10060,
    TYPE15 = 10061,
    FINMF = 10082,
    FIN1NA = 10086,
    FIN1EU = 10087,
    FIN1NE = 10088,
    FIN1NP = 10089,
    FIN50 = 10083,
    FIN2NA = 10090,
    FIN2EU = 10091,
    FIN2NE = 10092,
    FIN2NP = 10093,
    FIN100 = 10084,
    FIN3NA = 10094,
    FIN3EU = 10095,
    FIN3NE = 10096,
    FIN3NP = 10097,
    FIN1DOM = 10102,
    FIN4NA2 = 10098,
    FIN4EU = 10099,
    FIN4NE = 10100,
    FIN4NP = 10101,
    FIN2DOM = 10103,
    FIN3DOM = 10104,
    FIN4DOM = 10105,
};
// Shorthands of a case: tray 1 feeds landscape, the sheet lies landscape, a staple or punch code.
const std::pair<UINT16, LONG_PTR> L = {T_O1, 1}, W = {T_ORIENT, DMORIENT_LANDSCAPE};
std::pair<UINT16, LONG_PTR> St(LONG_PTR code) { return {T_STAPLE, code}; }
std::pair<UINT16, LONG_PTR> Pu(LONG_PTR code) { return {T_PUNCH, code}; }
std::pair<UINT16, LONG_PTR> On(UINT16 item) { return {item, 1}; }

struct Case {
    UINT32 model;
    INT32 paper;  // the output paper, also put in tray 1 (fed portrait unless the case says L)
    Settings s;
    UINT16 id;  // condition item
    UINT32 want;
};
}  // namespace

class RuleFinisherTest : public RuleConditionsTest {
protected:
    void Run(const Case* cases, size_t n)
    {
        for (size_t i = 0; i < n; i++) {
            const Case& k = cases[i];
            Reset(k.model, {{T_OUT_PAPER, k.paper}, {T_TRAY1, k.paper}});
            Apply(k.s);
            EXPECT_EQ(Cond(k.id), k.want) << "case " << i << ": item " << k.id << " model " << k.model << " paper "
                                          << k.paper;
        }
    }
};
#define RUN(cases) Run(cases, sizeof cases / sizeof cases[0])

TEST_F(RuleFinisherTest, FeedAndSizeConditions)
{
    const Case cases[] = {
        // PortSet / LandSet: installed, a paper of the list with extras, the source tray's feed
        {189, 9, {On(FIN1NA)}, 803, 1},
        {189, 9, {}, 803, 0},
        {189, 9, {On(FIN1NA), L}, 803, 0},
        {189, 9, {On(FIN1NA), L}, 804, 1},
        {189, 9, {On(FIN1NA)}, 804, 0},
        {189, 8, {On(FIN1NA)}, 803, 1},
        {189, 8, {On(FIN1NA), L}, 804, 0},  // A3 is never fed landscape
        {189, 11, {On(FIN1NA)}, 803, 1},
        {138, 11, {On(FIN1NA)}, 803, 0},
        {138, 11, {On(FIN100)}, 795, 0},
        {138, 11, {On(FIN2NA)}, 811, 0},
        {138, 11, {On(FIN1DOM)}, 730, 1},
        {138, 6, {On(FIN1NA)}, 803, 1},
        {189, 70, {On(FIN1NA)}, 803, 0},
        {189, 9, {On(FIN1NA), {T_SOURCE, 3}}, 803, 0},
        {162, 512, {On(FIN1NA)}, 803, 1},
        {162, 512, {On(FIN1NA), L}, 804, 0},
        {189, 512, {On(FIN1NA)}, 803, 0},
        {162, 256, {On(FIN1NA), {T_TRAY1, 384}}, 803, 1},
        {189, 256, {On(FIN1NA)}, 803, 0},
        {189, 93, {On(FIN3DOM)}, 872, 1},
        {189, 93, {On(FIN3DOM), L}, 873, 1},
        {189, 11, {On(FIN3DOM)}, 872, 0},
        {189, 9, {On(FIN4DOM), L}, 877, 1},
        {189, 6, {On(FIN4DOM)}, 876, 1},
        // SupportSize: the list without extras (list 1 still takes A3 wide on model 162)
        {189, 9, {}, 805, 1},
        {189, 11, {On(FIN1NA)}, 805, 0},
        {162, 512, {}, 805, 1},
        {189, 512, {}, 805, 0},
        {189, 517, {}, 805, 1},
        {162, 512, {}, 813, 0},
        {189, 512, {}, 732, 1},
        {189, 93, {}, 874, 1},
        {189, 514, {}, 874, 0},
        {165, 256, {}, 797, 0},
        {189, 70, {}, 878, 0},
        // SupportSizeEx: with extras; never 517 or 93 for Fin1-3 on models 158, 186 and 165
        {189, 11, {On(FIN1NA)}, 808, 1},
        {189, 11, {}, 808, 0},
        {158, 517, {}, 808, 0},
        {189, 517, {}, 808, 1},
        {186, 93, {}, 816, 0},
        {165, 93, {}, 800, 0},
        {162, 256, {}, 808, 1},
        {162, 512, {}, 816, 1},
        {189, 512, {}, 816, 0},
        {165, 256, {}, 800, 1},
        {189, 6, {On(FIN100)}, 800, 1},
        {189, 6, {}, 800, 0},
        {189, 11, {}, 735, 1},
        {162, 256, {}, 735, 1},
        {189, 6, {}, 881, 1},
        {189, 256, {}, 881, 0},
        // SizeNotExcluded
        {189, 9, {}, 809, 0},
        {189, 8, {}, 809, 1},
        {189, 93, {}, 809, 0},
        {189, 517, {}, 817, 1},
        {189, 93, {}, 736, 1},
        {189, 9, {}, 736, 0},
        {189, 93, {}, 882, 0},
        {189, 12, {}, 801, 1},
    };
    RUN(cases);
}

TEST_F(RuleFinisherTest, NothingInstalledLeavesOnlyThePaperTests)
{
    Reset(189, {{T_OUT_PAPER, 9}, {T_TRAY1, 9}, St(49), Pu(1), {T_FUNC_STAPLE, 1}, {T_FUNC_PUNCH, 1}});
    const RuleFinFamily families[] = {RF_FIN1, RF_FIN2, RF_FIN3, RF_FIN1DOM, RF_FIN3DOM, RF_FIN4DOM};
    for (RuleFinFamily f : families) {
        EXPECT_FALSE(RuleFinisherCondition(ctx_, f, RK_PORT_SET)) << f;
        EXPECT_FALSE(RuleFinisherCondition(ctx_, f, RK_LAND_SET)) << f;
        EXPECT_FALSE(RuleFinisherCondition(ctx_, f, RK_STAPLE_TYPE_SUPPORT)) << f;
        EXPECT_FALSE(RuleFinisherCondition(ctx_, f, RK_PUNCH_TYPE_SUPPORT)) << f;
        EXPECT_TRUE(RuleFinisherCondition(ctx_, f, RK_SUPPORT_SIZE)) << f;
    }
    EXPECT_EQ(RuleGetForceFeedDirection(ctx_), RULE_FORCE_NONE);
    // Families outside the six have no conditions.
    Set(FIN1000, 1);
    EXPECT_FALSE(RuleFinisherCondition(ctx_, RF_FIN1000, RK_SUPPORT_SIZE));
}

TEST_F(RuleFinisherTest, StapleTypeSupport)
{
    const Case cases[] = {
        // Fin1: 33 and 65 on the feed edge (A), 34, 66, 67 across it (B), 49 and 50 always
        {189, 9, {On(FIN1NA), St(33)}, 807, 1},
        {189, 9, {On(FIN1NA), St(33), W}, 807, 0},
        {189, 9, {On(FIN1NA), St(33), L, W}, 807, 1},
        {189, 9, {On(FIN1NA), St(33), L}, 807, 0},
        {189, 9, {On(FIN1NA), St(34)}, 807, 0},
        {189, 9, {On(FIN1NA), St(34), W}, 807, 1},
        {189, 9, {On(FIN1NA), St(34), L}, 807, 1},
        {189, 9, {On(FIN1NA), St(49), L, W}, 807, 1},
        {189, 9, {On(FIN1NA), St(50)}, 807, 1},
        {189, 9, {On(FIN1NA), St(65)}, 807, 1},
        {189, 9, {On(FIN1NA), St(65), W}, 807, 0},
        {189, 9, {On(FIN1NA), St(66), W}, 807, 1},
        {189, 9, {On(FIN1NA), St(67)}, 807, 0},
        {189, 9, {On(FIN1NA), St(20)}, 807, 0},
        {189, 9, {On(FIN1NA), St(49), {T_TRAY1, 8}}, 807, 0},  // no tray feeds the paper
        {189, 11, {On(FIN1NA), St(49)}, 807, 0},               // A5 is only an extra
        {189, 9, {St(49)}, 807, 0},
        // Fin1, two staples in the middle: fed portrait, the saddle sizes of the model
        {189, 9, {On(FIN1NA), St(68)}, 807, 1},
        {189, 5, {On(FIN1NA), St(68)}, 807, 0},
        {189, 9, {On(FIN1NA), St(68), L}, 807, 0},
        {144, 7, {On(FIN1NA), St(68)}, 807, 0},
        {144, 9, {On(FIN1NA), St(68)}, 807, 1},
        {158, 5, {On(FIN1NA), St(68)}, 807, 1},
        {158, 14, {On(FIN1NA), St(68)}, 807, 0},
        {162, 13, {On(FIN1NA), St(68)}, 807, 0},
        {162, 5, {On(FIN1NA), St(68)}, 807, 1},
        // Fin2 and Fin3 saddle only with the booklet finisher
        {189, 9, {On(FIN2NA), St(68)}, 815, 0},
        {189, 9, {On(FIN2NA), On(FINBF), St(68)}, 815, 1},
        {144, 5, {On(FIN2NA), On(FINBF), St(68)}, 815, 1},
        {189, 5, {On(FIN2NA), On(FINBF), St(68)}, 815, 0},
        {189, 9, {On(FIN100), On(FINBF), St(68), L}, 799, 0},
        {189, 9, {On(FIN100), St(34), W}, 799, 1},
        {189, 9, {On(FIN2NA), St(33)}, 815, 1},
        // Fin1Dom
        {162, 7, {On(FIN1DOM), St(68)}, 734, 0},
        {162, 5, {On(FIN1DOM), St(68)}, 734, 1},
        {189, 5, {On(FIN1DOM), St(68)}, 734, 0},
        {189, 9, {On(FIN1DOM), St(34), W}, 734, 1},
        // Fin3Dom: one staple anywhere a tray feeds the paper, no 49, 50 or middle stapling
        {189, 9, {On(FIN3DOM), St(33), W}, 875, 1},
        {189, 9, {On(FIN3DOM), St(34), L}, 875, 1},
        {189, 9, {On(FIN3DOM), St(33), {T_TRAY1, 8}}, 875, 0},
        {189, 9, {On(FIN3DOM), St(49)}, 875, 0},
        {189, 9, {On(FIN3DOM), St(65)}, 875, 1},
        {189, 9, {On(FIN3DOM), St(65), W}, 875, 0},
        {189, 9, {On(FIN3DOM), St(68)}, 875, 0},
        // Fin4Dom: no single staple at 33 or 34
        {189, 9, {On(FIN4DOM), St(33)}, 880, 0},
        {189, 9, {On(FIN4DOM), St(49)}, 880, 1},
        {189, 9, {On(FIN4DOM), St(50), L}, 880, 1},
        {189, 9, {On(FIN4DOM), St(68)}, 880, 1},
        {189, 14, {On(FIN4DOM), St(68)}, 880, 0},
        {189, 9, {On(FIN4DOM), St(66), W}, 880, 1},
    };
    RUN(cases);
}

TEST_F(RuleFinisherTest, PunchTypeSupport)
{
    const Case cases[] = {
        // Fin1: the first variant set names the hole patterns
        {189, 9, {On(FINMF), Pu(1)}, 806, 1},
        {189, 9, {On(FINMF), Pu(2)}, 806, 0},
        {189, 9, {On(FINMF), Pu(2), W}, 806, 1},
        {189, 8, {On(FINMF), Pu(17)}, 806, 0},
        {189, 8, {On(FINMF), On(FIN1NA), Pu(17)}, 806, 0},
        {189, 8, {On(FIN1NA), Pu(17), L, W}, 806, 1},
        {189, 8, {On(FIN1NA), Pu(17)}, 806, 1},
        {189, 9, {On(FIN1NA), Pu(17)}, 806, 0},  // A4 is on the exclusion list
        {189, 8, {On(FIN1NA), Pu(17), W}, 806, 0},
        {189, 8, {On(FIN1NA), Pu(18), L}, 806, 1},
        {189, 8, {On(FIN1NA), Pu(18), W}, 806, 1},
        {189, 8, {On(FIN1NA), Pu(19)}, 806, 0},
        {189, 8, {On(FIN1NA), Pu(33)}, 806, 0},
        {189, 8, {On(FIN1EU), Pu(33), L, W}, 806, 1},
        {144, 6, {On(FIN1EU), Pu(33), L, W}, 806, 0},
        {189, 6, {On(FIN1EU), Pu(33), L, W}, 806, 1},
        {165, 11, {On(FIN1EU), Pu(34), L}, 806, 0},
        {165, 8, {On(FIN1EU), Pu(34), L}, 806, 1},
        {144, 6, {On(FIN1EU), Pu(34), W}, 806, 0},
        {189, 9, {On(FIN1NE), Pu(49)}, 806, 1},
        {189, 9, {On(FIN1NE), Pu(51)}, 806, 0},
        {189, 9, {On(FIN1NE), Pu(50), W}, 806, 1},
        {189, 9, {On(FIN1NE), Pu(1)}, 806, 0},
        {189, 9, {On(FINMF), On(FIN1NP), Pu(1)}, 806, 0},
        {158, 517, {On(FIN1NA), Pu(1)}, 806, 0},
        {189, 517, {On(FIN1NA), Pu(1)}, 806, 1},
        {158, 93, {On(FIN1NA), Pu(18), L}, 806, 0},
        {186, 93, {On(FIN1NE), Pu(49), L, W}, 806, 0},
        {189, 9, {On(FINMF), Pu(1), {T_TRAY1, 8}}, 806, 0},
        {189, 70, {On(FINMF), Pu(1)}, 806, 0},
        // Fin2: variants by model; no variant without punch
        {189, 9, {On(FIN2NA), Pu(1)}, 814, 1},
        {189, 9, {On(FIN2NA), Pu(17)}, 814, 0},
        {189, 8, {On(FIN2EU), Pu(17), L, W}, 814, 1},
        {144, 6, {On(FIN2EU), Pu(17), L, W}, 814, 0},
        {165, 11, {On(FIN4EU), Pu(17), L, W}, 814, 0},
        {162, 11, {On(FIN3000EU2), Pu(17), L, W}, 814, 1},
        {162, 11, {On(FIN3000EU2), Pu(18), L}, 814, 0},
        {162, 8, {On(FIN3000EU2), Pu(18), L}, 814, 1},
        {189, 8, {On(FIN2EU), Pu(17)}, 814, 1},
        {162, 8, {On(FIN3000NA3), Pu(33)}, 814, 1},
        {162, 9, {On(FIN3000NA3), Pu(33)}, 814, 0},
        {144, 8, {On(FIN2NP), Pu(33)}, 814, 1},
        {144, 12, {On(FIN2NP), Pu(33)}, 814, 0},
        {189, 12, {On(FIN2NP), Pu(33)}, 814, 1},
        {144, 13, {On(FIN2NP), Pu(34), L}, 814, 0},
        {144, 8, {On(FIN2NP), Pu(34), L}, 814, 1},
        {189, 9, {On(FIN2NE), Pu(3), W}, 814, 1},
        {189, 9, {On(FIN2NE), Pu(49)}, 814, 0},
        // Fin3: the Fin100 unit punches more on models 144 and 165
        {189, 9, {On(FIN100), Pu(1)}, 798, 1},
        {189, 8, {On(FIN100), Pu(17)}, 798, 0},
        {144, 8, {On(FIN100), Pu(17)}, 798, 1},
        {165, 9, {On(FIN100), Pu(66)}, 798, 1},
        {165, 8, {On(FIN100), Pu(66)}, 798, 0},
        {165, 9, {On(FIN100), Pu(66), W}, 798, 0},
        {189, 9, {On(FIN100), Pu(66)}, 798, 0},
        {165, 256, {On(FIN100), Pu(66), {T_TRAY1, 384}}, 798, 1},
        {144, 6, {On(FIN3NA), Pu(17), L, W}, 798, 0},
        {189, 6, {On(FIN3NA), Pu(17), L, W}, 798, 1},
        {144, 12, {On(FIN3EU), Pu(33)}, 798, 0},
        {144, 8, {On(FIN3EU), Pu(33)}, 798, 1},
        {189, 12, {On(FIN3EU), Pu(33)}, 798, 1},
        {165, 11, {On(FIN3EU), Pu(35), L}, 798, 0},
        {144, 6, {On(FIN3NE), Pu(49)}, 798, 0},
        {144, 6, {On(FIN3NE), Pu(49), L, W}, 798, 1},
        {144, 8, {On(FIN3NE), Pu(50), W}, 798, 1},
        {189, 9, {On(FIN100), On(FIN3NP), Pu(1)}, 798, 0},
        {165, 93, {On(FIN3NA), Pu(1)}, 798, 0},
        // Fin1Dom
        {189, 9, {On(FIN1DOM), Pu(1)}, 733, 1},
        {162, 512, {On(FIN1DOM), Pu(1)}, 733, 0},
        {162, 8, {On(FIN1DOM), Pu(1)}, 733, 1},
        {144, 6, {On(FIN4NA2), Pu(17), L, W}, 733, 0},
        {189, 6, {On(FIN4NA2), Pu(17), L, W}, 733, 1},
        {189, 9, {On(FIN1DOM), On(FIN4NP), Pu(1)}, 733, 0},
        // Fin4Dom: FIN4NA2 offers 17 and 19 but not 18
        {189, 8, {On(FIN4NA2), Pu(18), W}, 879, 0},
        {189, 8, {On(FIN4NA2), Pu(19), W}, 879, 1},
        {189, 8, {On(FIN4NA2), Pu(17)}, 879, 1},
        {189, 8, {On(FIN4NA2), Pu(17), L, W}, 879, 1},
        {189, 9, {On(FIN4DOM), Pu(17)}, 879, 0},
        {189, 9, {On(FIN4DOM), Pu(2), W}, 879, 1},
        {189, 9, {On(FIN4EU), Pu(34), W}, 879, 0},
        {189, 9, {On(FIN4EU), Pu(35), W}, 879, 1},
        {189, 9, {On(FIN4NE), Pu(50), L}, 879, 1},
    };
    RUN(cases);
    // Fin3Dom punches nothing.
    Reset(189, {{T_OUT_PAPER, 9}, {T_TRAY1, 9}, On(FIN3DOM), Pu(1)});
    EXPECT_FALSE(RuleFinisherCondition(ctx_, RF_FIN3DOM, RK_PUNCH_TYPE_SUPPORT));
}

TEST_F(RuleFinisherTest, ForcedFeedDirection)
{
    const std::pair<UINT16, LONG_PTR> staple = {T_FUNC_STAPLE, 1}, punch = {T_FUNC_PUNCH, 1};
    struct Force {
        UINT32 model;
        INT32 paper;
        Settings s;
        UINT16 want;
    } cases[] = {
        {189, 9, {On(FIN1NA), staple, St(33)}, 1},
        {189, 9, {On(FIN1NA), staple, St(33), W}, 2},
        {189, 9, {On(FIN1NA), staple, St(49)}, 3},
        {189, 9, {On(FIN1NA), St(33)}, 3},
        {189, 9, {On(FIN1NA), staple, St(68)}, 1},
        {189, 9, {On(FIN1NA), staple, St(20)}, 0},
        {189, 9, {staple, St(33)}, 0},
        {189, 70, {On(FIN1NA), staple, St(33)}, 0},
        // punching decides first, unless the finisher cannot punch
        {189, 9, {On(FIN1NA), punch, Pu(1)}, 1},
        {189, 9, {On(FIN1NA), punch, Pu(1), W}, 2},
        {189, 9, {On(FIN1NA), punch, Pu(2)}, 2},
        {189, 9, {On(FIN1NA), punch, Pu(50), W}, 1},
        {189, 9, {On(FIN1NA), punch, Pu(17)}, 1},
        {189, 9, {On(FIN1NA), punch, Pu(18)}, 2},
        {189, 9, {On(FIN1NA), On(FIN1NP), punch, Pu(1)}, 3},
        {189, 9, {On(FIN1NA), Pu(1)}, 3},
        {189, 9, {On(FIN1NA), punch, Pu(66)}, 3},
        {189, 9, {On(FIN100), punch, Pu(66), W}, 1},
        {189, 9, {On(FIN2NA), punch, Pu(49)}, 3},  // Fin2 comes before Fin50 and knows no 49
        {189, 9, {On(FIN50), punch, Pu(49)}, 1},
        {189, 9, {On(FIN2NA), On(FIN3NP), punch, Pu(1)}, 3},
        // the first installed family decides
        {189, 9, {On(FIN2000), On(FIN1NA), staple, St(68)}, 0},
        {189, 9, {On(FIN2000), staple, St(49)}, 3},
        {189, 9, {On(FIN3000NA2), staple, St(34)}, 2},
        {189, 11, {On(FIN3000), On(FIN1NA)}, 0},
        {189, 11, {On(FIN2000)}, 3},
        {189, 9, {On(FIN1000), staple, St(33)}, 1},
        {189, 9, {On(FIN1000), staple, St(49)}, 0},
        {189, 9, {On(FIN1000), staple, St(65)}, 0},
        {189, 13, {On(FINBF), staple, St(33)}, 0},
        {189, 9, {On(FINBF), staple, St(68)}, 1},
        {189, 9, {On(FINBF), staple, St(33)}, 3},
        {189, 9, {On(FINBF), staple, St(65), W}, 2},
        {189, 9, {On(TYPE14), staple, St(49)}, 1},
        {189, 9, {On(TYPE14), staple, St(49), W}, 2},
        {189, 9, {On(TYPE14), staple, St(33)}, 0},
        {146, 517, {On(TYPE14), staple, St(49)}, 0},
        {189, 517, {On(TYPE14), staple, St(49)}, 1},
        {189, 9, {On(TYPE15), staple, St(49)}, 3},
        {189, 512, {On(TYPE15), staple, St(65)}, 1},
        {146, 93, {On(TYPE15), staple, St(49)}, 0},
        {189, 6, {On(FIN2DOM), staple, St(68)}, 1},
        {189, 11, {On(FIN2DOM), staple, St(68)}, 0},
        {189, 9, {On(FIN2DOM), punch, Pu(1)}, 1},
        {189, 9, {On(FIN2DOM), On(FIN4NP), punch, Pu(1)}, 3},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const Force& k = cases[i];
        Reset(k.model, {{T_OUT_PAPER, k.paper}, {T_TRAY1, k.paper}});
        Apply(k.s);
        UINT16 d = RuleGetForceFeedDirection(ctx_);
        EXPECT_EQ(d, k.want) << "case " << i;
        EXPECT_EQ(Cond(827), d == 1 ? 1u : 0u) << "case " << i;
        EXPECT_EQ(Cond(828), d == 2 ? 1u : 0u) << "case " << i;
    }
}
