// The builds without user interface: the per-build decisions, as the application and graphics
// libraries see them.
#include <gtest/gtest.h>
#include "devmode_fixture.h"
#include "settings/base/build_variant.h"
#include "settings/devmode/devmode.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "session/ctx_open.h"

TEST(BuildVariant, DecisionsWithoutUserInterface)
{
    EXPECT_FALSE(BuildMarksCommonBlock());
    EXPECT_FALSE(BuildAsksCompanionPrograms());
    EXPECT_EQ(BuildSilentBidiMode(), 8u);  // the application library's silent query
    EXPECT_TRUE(BuildKeepsLockedItemsAtDefaults());
    EXPECT_TRUE(BuildLoadsWithoutAdjustMode());
    EXPECT_TRUE(BuildStampTakesLineItems());
    EXPECT_TRUE(BuildAppliesPresetsSilently());
    EXPECT_FALSE(BuildLoadsApiQualitySlot());
    EXPECT_FALSE(BuildSwapsDevmodePaperSize());
    EXPECT_TRUE(BuildCutsSettingTextAsAnsi());
    EXPECT_FALSE(BuildDeletesOldFontTableRows());
    struct {
        UINT16 id;
        LONG_PTR value;
        BOOL allowed;
    } cases[] = {
        {ITEM_vdmUserPrintMacro, 160, TRUE}, {ITEM_vdmUserPrintMacro, 32, FALSE}, {ITEM_vdmUserPrintMacro, 255, FALSE},
        {ITEM_vdmColorMode, 255, TRUE},      {ITEM_vdmColorMode, 160, FALSE},     {ITEM_vdmColorMode, 1, FALSE},
        {ITEM_vdmUseUserMacro, 160, FALSE},  {ITEM_dmColor, 255, FALSE},
    };
    for (const auto& c : cases) EXPECT_EQ(BuildIsValueAlwaysAllowed(c.id, c.value), c.allowed) << c.id << " " << c.value;
}

// Setting the description defaults in the application library keeps what the administrator's
// locks cover; items no lock covers take their defaults.
TEST_F(DevmodeTest, LockedItemsKeepTheirValuesAtDefaults)
{
    DriverContext* ctx = Open(0);
    ASSERT_NE(ctx, nullptr);
    DmSetDefaultsFromDescription(ctx);
    const LONG_PTR trayDefault = Stored(ctx, ITEM_dmDefaultSource), mediaDefault = Stored(ctx, ITEM_vdmMediaType);
    struct {
        UINT16 lock;
        BOOL trayKept, mediaKept;
    } cases[] = {
        {0, FALSE, FALSE},
        {ITEM_vdmLock000InfoBitTray, TRUE, FALSE},
        {ITEM_vdmLock000InfoBitMedia, FALSE, TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock);
        ItemSetStoredValueById(ctx, ITEM_vdmLock000InfoBitTray, 0, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmLock000InfoBitMedia, 0, NULL);
        if (c.lock) ItemSetStoredValueById(ctx, c.lock, 1, NULL);
        ItemSetStoredValueById(ctx, ITEM_dmDefaultSource, trayDefault + 1, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmMediaType, mediaDefault + 1, NULL);
        DmSetDefaultsFromDescription(ctx);
        EXPECT_EQ(Stored(ctx, ITEM_dmDefaultSource), c.trayKept ? trayDefault + 1 : trayDefault);
        EXPECT_EQ(Stored(ctx, ITEM_vdmMediaType), c.mediaKept ? mediaDefault + 1 : mediaDefault);
    }
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
}
