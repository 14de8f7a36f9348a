// The sheet orientation the finisher and tray rules see, and the punch and staple value maps
// that follow it.
#include "settings_fixture.h"
#include "rules/rule_sheet.h"
#include "session/ctx_open.h"
#include "settings/items/item_blocks.h"

class RuleSheetTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        CtxBuildHooks hooks = {.loadImage = FakeLoadImage, .createDefault = CtxCreateBareBlock};
        CtxSetBuildHooks(&hooks);
        ctx_ = OpenUi();
        ASSERT_NE(ctx_, nullptr);
    }
    void TearDown() override
    {
        CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        SettingsTest::TearDown();
    }
    void Set(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)) << id; }
    DriverContext* ctx_ = nullptr;
};

TEST_F(RuleSheetTest, PrintPaperLandscape)
{
    // orientation, N-up on, N-up type, duplex on, duplex type -> landscape sheet
    struct Case {
        int o, nup, nupType, dup, dupType, want;
    } cases[] = {
        {1, 0, 0, 0, 0, 0},  {2, 0, 0, 0, 0, 1},   {1, 1, 1, 0, 0, 1},   {2, 1, 1, 0, 0, 0},  // 2-up turns the sheet
        {1, 1, 18, 0, 0, 1}, {1, 1, 161, 0, 0, 1}, {1, 1, 164, 0, 0, 1}, {1, 1, 129, 0, 0, 1}, {1, 1, 130, 0, 0, 1},
        {1, 1, 33, 0, 0, 0}, {2, 1, 33, 0, 0, 1},                                             // 4-up does not
        {1, 1, 19, 0, 0, 0}, {1, 1, 165, 0, 0, 0}, {1, 1, 160, 0, 0, 0}, {1, 0, 1, 0, 0, 0},  // N-up off: its type is not read
        {1, 0, 0, 1, 17, 1}, {2, 0, 0, 1, 17, 0},                                             // booklet duplex types turn it
        {1, 0, 0, 1, 16, 0}, {1, 0, 0, 0, 17, 0},  {1, 1, 33, 1, 20, 1},  // N-up that keeps it: duplex decides
        {1, 1, 1, 1, 3, 1},
    };
    for (const Case& k : cases) {
        Set(7, k.o);
        Set(56, k.nup);
        Set(92, k.nupType);
        Set(58, k.dup);
        Set(94, k.dupType);
        EXPECT_EQ(RuleIsPrintPaperLandscape(ctx_), k.want)
            << "o " << k.o << " nup " << k.nup << "/" << k.nupType << " duplex " << k.dup << "/" << k.dupType;
    }
}

TEST_F(RuleSheetTest, PunchMapFollowsTheSheet)
{
    // Without a hook the value maps of 120 and 121 ask the sheet rule: a landscape document
    // (plain, no N-up) reads through the second list, a 2-up portrait one too.
    ItemDescriptor* d = Item(ctx_, 120);
    const ItemValueMap* first = d->aux->valueMap;
    const ItemValueMap* second = first;
    while (second->optionCode) second++;
    second++;
    const ItemValueMap* pick = NULL;
    for (const ItemValueMap* s = second; s->optionCode && !pick; s++) {
        if (s->optionCode == ITEM_OPTION_NOT_OFFERED) continue;
        bool same = false;
        for (const ItemValueMap* f = first; f->optionCode; f++)
            if (f->storedValue == s->storedValue && f->optionCode == s->optionCode) same = true;
        if (!same) pick = s;
    }
    ASSERT_NE(pick, nullptr);
    Set(7, 1);
    Set(56, 0);
    EXPECT_NE(ItemStoredToOptionValue(ctx_, d, pick->storedValue), pick->optionCode);
    Set(7, 2);
    EXPECT_EQ(ItemStoredToOptionValue(ctx_, d, pick->storedValue), pick->optionCode);
    Set(7, 1);
    Set(56, 1);
    Set(92, 1);
    EXPECT_EQ(ItemStoredToOptionValue(ctx_, d, pick->storedValue), pick->optionCode);
}
