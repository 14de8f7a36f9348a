// The builds without user interface: the per-build decisions, as the application and graphics
// libraries see them.
#include <gtest/gtest.h>
#include "settings/build_variant.h"
#include "settings/tables/item_ids.h"

TEST(BuildVariant, DecisionsWithoutUserInterface)
{
    EXPECT_FALSE(BuildMarksCommonBlock());
    EXPECT_FALSE(BuildAsksCompanionPrograms());
    EXPECT_EQ(BuildSilentBidiMode(), 8u);   // the application library's silent query
    struct { UINT16 id; LONG_PTR value; BOOL allowed; } cases[] = {
        {ITEM_vdmUserPrintMacro, 160, TRUE}, {ITEM_vdmUserPrintMacro, 32, FALSE}, {ITEM_vdmUserPrintMacro, 255, FALSE},
        {ITEM_vdmColorMode, 255, TRUE},      {ITEM_vdmColorMode, 160, FALSE},     {ITEM_vdmColorMode, 1, FALSE},
        {ITEM_vdmUseUserMacro, 160, FALSE},  {ITEM_dmColor, 255, FALSE},
    };
    for (const auto& c : cases) EXPECT_EQ(BuildIsValueAlwaysAllowed(c.id, c.value), c.allowed) << c.id << " " << c.value;
}
