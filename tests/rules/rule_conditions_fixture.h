// Fixture of the finisher and tray rule tests: a context whose settings are written directly,
// on a model chosen per test by its ModelInfo model code (189 unless a test says otherwise).
// Every test starts from a portrait sheet fed from tray 1 with no tray paper, no option and
// no finisher set.
#pragma once
#include "settings_fixture.h"
#include <string.h>
#include <utility>
#include <vector>
#include "rules/rule_eval.h"
#include "rules/rule_accessors.h"
#include "rules/rule_finisher.h"
#include "rules/rule_sheet.h"
#include "session/ctx_open.h"
#include "settings/items/item_blocks.h"

typedef std::vector<std::pair<UINT16, LONG_PTR>> Settings;

class RuleConditionsTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        CtxBuildHooks hooks = {.loadImage = FakeLoadImage, .createDefault = CtxCreateBareBlock};
        CtxSetBuildHooks(&hooks);
        ctx_ = OpenUi();
        ASSERT_NE(ctx_, nullptr);
        Reset(189);
    }
    void TearDown() override
    {
        CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        SettingsTest::TearDown();
    }
    void Set(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)) << id; }
    void Apply(const Settings& s)
    {
        for (const auto& kv : s) Set(kv.first, kv.second);
    }
    // Chooses the model; the accessors choose their items again on their next read.
    void Model(UINT32 code, UINT32 subModel = 0)
    {
        ctx_->modelInfo->slot[MI_MODEL_CODE].number = code;
        ctx_->modelInfo->slot[MI_SUB_MODEL].number = subModel;
        memset(RuleGetState(ctx_)->predicateRows, 0, sizeof RuleGetState(ctx_)->predicateRows);
    }
    // Model, the starting state, then the settings of a case.
    void Reset(UINT32 model, const Settings& s = {})
    {
        Model(model);
        for (int a = 0; a < RA_COUNT; a++) Set(RuleAccessorItemId(ctx_, (RuleAccessor)a), 0);
        static const UINT16 others[] = {10179, 10147, 10243, 10098, 10099, 10100, 10101, 10078, 10079, 10080,
                                        10090, 10091, 10092, 10093, 46,    35,    64,    65,    66,    69,
                                        70,    127,   408,   1003,  997,   998,   999,   1005,  1006,  1007,
                                        1008,  10418, 8,     348,   383,   209,   55};
        for (UINT16 id : others) Set(id, 0);
        Set(ITEM_dmOrientation, DMORIENT_PORTRAIT);
        Set(13, RULE_BIN_TRAY1);
        Apply(s);
    }
    UINT32 Cond(UINT16 id) { return RuleGetFinishingConditionValue(ctx_, id); }
    DriverContext* ctx_ = nullptr;
};

// Item ids the tests set by name.
enum {
    T_ORIENT = 7,
    T_SOURCE = 13,
    T_OUT_PAPER = 46,
    T_MACHINE = 35,
    T_FUNC_PUNCH = 62,
    T_FUNC_STAPLE = 63,
    T_PUNCH = 120,
    T_STAPLE = 121,
    T_TRAY1 = 10175,
    T_TRAY2 = 10176,
    T_TRAY3 = 10177,
    T_TRAY4 = 10178,
    T_TRAY5 = 10179,
    T_TRAY6 = 10180,
    T_TRAY7 = 10181,
    T_LCT = 10200,
    T_MANUAL = 10202,
    T_MULTI = 10203,
    T_EXT = 10204,
    T_O1 = 10143,
    T_O2 = 10144,
    T_O3 = 10145,
    T_O5 = 10147,
    T_LCT_O = 10168,
    T_MANUAL_O = 10170,
    T_MULTI_O = 10171,
    T_EXT_O = 10172,
    T_LOCK1 = 10239,
    T_LOCK3 = 10241,
    T_LOCK5 = 10243,
    T_LOCK7 = 10245,
    T_LCT_LOCK = 10264,
    T_MANUAL_LOCK = 10266,
    T_MULTI_LOCK = 10267,
    T_OPT_MANUAL = 10021,
    T_OPT_MULTI = 10022,
    T_OPT_LCT = 10018,
};
