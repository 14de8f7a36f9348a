// The user-interface build of the rule actions: an action entry for wdmBuiltInFunc (item 1018)
// is no setting there but a change kind passed on to the open property sheet.
#include "driver_root.h"
#include <winspool.h>
#include <string>
#include "description/desc_image.h"
#include "rules/rule_eval.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "session/ctx_open.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_blocks.h"

alignas(8) static BYTE g_Image[DESC_HEADER_SIZE];  // a zeroed header: no nodes, fonts or rules
static DescriptionImage* LoadImage(DriverContext*) { return (DescriptionImage*)g_Image; }

class RuleActionsUiTest : public DriverRootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(InstallStandInDriver());
        printer_ = AddModelPrinter(u"VPLX Test");
        ASSERT_NE(printer_, nullptr);
        CtxBuildHooks hooks = {.loadImage = LoadImage, .createDefault = CtxCreateBareBlock};
        CtxSetBuildHooks(&hooks);
        ctx_ = CtxCreate(
            {.printer = printer_, .secondPrinter = printer_, .flags = CTX_MODE_DRIVER_LANGUAGE, .kind = CTX_KIND_UI});
        ASSERT_NE(ctx_, nullptr);
    }
    void TearDown() override
    {
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        CtxCachePurge(TRUE);
        CtxSetBuildHooks(NULL);
        ClosePrinter(printer_);
        EnvTermLocks();
        RootTest::TearDown();
    }
    HANDLE printer_ = NULL;
    DriverContext* ctx_ = nullptr;
};

TEST_F(RuleActionsUiTest, BuiltInFunctionEntriesPassAChangeKindOn)
{
    // Change kind 2 marks the paper geometry as changed (change flag 0x10000000); the high
    // half of the entry's value is not part of the kind.
    ActionEntry copies = {nullptr, ITEM_dmCopies, DESC_ACTION_ITEM, 0, 3, 0};
    ActionEntry builtIn = {&copies, ITEM_wdmBuiltInFunc, DESC_ACTION_ITEM, 0, 0x50002, 0};
    ActionGroupEntry g = {nullptr, {0}, {0}};
    g.actions = &builtIn;
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_wdmBuiltInFunc, 0, NULL));
    CtxClearChangeFlags(ctx_, 0xFFFFFFFFu);
    EXPECT_EQ(RuleRunActionList(&g, ctx_), 0);
    EXPECT_EQ(CtxGetChangeFlags(ctx_) & 0x10000000u, 0x10000000u);
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_wdmBuiltInFunc, NULL), 0) << "not set as an item";
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_dmCopies, NULL), 3) << "the entries after it still run";
}
