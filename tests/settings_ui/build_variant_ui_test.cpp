// The property-sheet build's side of the per-build decisions: the common settings block is
// marked, the companion programs are asked for and no value is allowed past the rules.
#include "test_root.h"
#include <string.h>
#include "settings/base/build_variant.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/tables/item_ids.h"
#include "settings/base/util.h"
#include "features/page_modules.h"
#include "features/module_table.h"

TEST(BuildVariantUi, Decisions)
{
    EXPECT_TRUE(BuildMarksCommonBlock());
    EXPECT_TRUE(BuildAsksCompanionPrograms());
    EXPECT_EQ(BuildSilentBidiMode(), 4u);
    EXPECT_FALSE(BuildKeepsLockedItemsAtDefaults());
    EXPECT_FALSE(BuildLoadsWithoutAdjustMode());
    EXPECT_FALSE(BuildStampTakesLineItems());
    EXPECT_FALSE(BuildAppliesPresetsSilently());
    EXPECT_TRUE(BuildLoadsApiQualitySlot());
    EXPECT_TRUE(BuildSwapsDevmodePaperSize());
    EXPECT_FALSE(BuildCutsSettingTextAsAnsi());
    EXPECT_TRUE(BuildDeletesOldFontTableRows());
    EXPECT_FALSE(BuildIsValueAlwaysAllowed(ITEM_vdmUserPrintMacro, 160));
    EXPECT_FALSE(BuildIsValueAlwaysAllowed(ITEM_vdmColorMode, 255));
}

class BuildVariantUiTest : public RootTest {};

TEST_F(BuildVariantUiTest, CommonBlockIsMarked)
{
    DriverContext* ctx = CtxCreate({.flags = CTX_FLAG_HOLDS_MUTEX | CTX_MODE_BARE, .kind = CTX_KIND_UI});
    ASSERT_NE(ctx, nullptr);
    ctx->values = (SettingsValueBlock*)UtilAllocZero(VB_BLOCK_SIZE);
    ASSERT_NE(ctx->values, nullptr);
    BYTE* dm = VbBytes(ctx->values);
    memset(dm + VDM_OFS_VCOM_MEMBER, 0x5A, 2 * VDM_VCOM_BLOCK_SIZE);
    DmInitCommonBlock(ctx);
    EXPECT_STREQ((const char*)dm + VDM_OFS_VCOM_MARK, "VCOMMON");
    EXPECT_EQ(dm[VDM_OFS_VCOM_VERSION], 5);
    for (UINT i = 0; i < 2 * VDM_VCOM_BLOCK_SIZE; i++) ASSERT_EQ(dm[VDM_OFS_VCOM_MEMBER + i], 0) << i;
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}

// The property sheet's rows of the modules this build adds to the table without windows: the
// preset buttons' states and the custom-size queries (the dialog callbacks come with the pages).
TEST(BuildVariantUi, FeatureModuleRows)
{
    INT32 count = 0;
    const FeatureModuleRow* rows = TblGetFeatureModuleTable(&count);
    ASSERT_EQ(count, 10);
    EXPECT_EQ(rows[0].event, &PgPresetEvent);
    EXPECT_EQ(rows[0].query, &PgPresetQuery);  // "PgPresetQuery (answers no code)"
    EXPECT_EQ(rows[1].query, &PgStampQuery);
    EXPECT_EQ(rows[3].query, &PgSizeQuery);
    EXPECT_EQ(rows[3].event, &PgSizeEvent);
    EXPECT_EQ(rows[2].event, &PgQualityEvent);
    EXPECT_EQ(rows[2].query, &PgQualityQuerySheet);
}
