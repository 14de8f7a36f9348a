// Custom-size limits: the table's rows under both display units, aligned to display steps, and
// the size controls of the two custom-size pages.
#include "feature_fixture.h"
#include "features/size_limits.h"
#include "settings/context/context_pages.h"
#include "settings/items/item_tables.h"

namespace {

TEST_F(FeatureTest, FreeSizeLimitsStayInsideTheTableAtWholeDisplaySteps)
{
    const struct {
        int unit;  // 0 millimetres, 1 inches
        LONG_PTR tray, orientation;
        BOOL length;
        LONG tableMax, tableMin;  // the row's dots
    } cases[] = {
        {0, 4, 1, TRUE, 42518, 6992},  {0, 4, 1, FALSE, 10204, 3306}, {1, 4, 1, TRUE, 42516, 6992},
        {1, 4, 1, FALSE, 10200, 3306}, {0, 1, 2, TRUE, 10204, 6992},  {1, 3, 1, TRUE, 16800, 9920},
        {0, 2, 2, FALSE, 10204, 9920},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + " tray " + std::to_string(c.tray) + " " + std::to_string(c.length));
        Set(ITEM_vdmDspUnit, c.unit);
        LONG hi = 0, lo = 0;
        ASSERT_TRUE(PgSizeFreeSizeLimits(ctx_, c.tray, c.orientation, &hi, &lo, c.length));
        EXPECT_LE(hi, c.tableMax);
        EXPECT_GT(hi, c.tableMax - 48);  // at most one display step (0.1 mm is 47.2 dots) lower
        EXPECT_EQ(ItemSetFromDisplayUnits(ctx_, 0, ItemGetInDisplayUnits(ctx_, 0, hi)), hi);
        EXPECT_GE(lo, c.tableMin);
        EXPECT_LE(ItemGetInDisplayUnits(ctx_, 0, lo), ItemGetInDisplayUnits(ctx_, 0, c.tableMin) + 1);
    }
    LONG hi = 1, lo = 1;
    EXPECT_FALSE(PgSizeFreeSizeLimits(ctx_, 9, 1, &hi, &lo, TRUE));  // no row for the tray
    EXPECT_FALSE(PgSizeFreeSizeLimits(ctx_, 4, 3, &hi, &lo, TRUE));
    EXPECT_EQ(hi, 1);
}

// "Driver tables: a list of {32-bit driver mask, pointer to a limit table} ended by a null
// pointer (empty in this system) ... position 0, an unknown driver or no matching entry gives
// none": the default table governs, for the model's driver and for a name it does not list.
TEST_F(FeatureTest, NoDriverHasALimitTableOfItsOwn)
{
    EXPECT_EQ(TblGetDriverCustomSizeLimits()[0].table, nullptr);
    EXPECT_EQ(PgSizeDriverLimitTable(ctx_), nullptr);
    EXPECT_EQ(PgSizeDriverLimitTable(NULL), nullptr);
    WCHAR saved[ENV_NAME_CHARS];
    lstrcpynW(saved, ctx_->work->identity.driverName, ENV_NAME_CHARS);
    lstrcpynW(ctx_->work->identity.driverName, u"No Such Driver", ENV_NAME_CHARS);
    EXPECT_EQ(PgSizeDriverLimitTable(ctx_), nullptr);
    lstrcpynW(ctx_->work->identity.driverName, saved, ENV_NAME_CHARS);
}

TEST_F(FeatureTest, SizeControlsTakeTheirPagesTrayAndOrientation)
{
    Set(ITEM_vdmDspUnit, 0);
    Set(ITEM_wdmFreeSizeTray, 4);
    Set(ITEM_wdmFreeSizeOrient, 1);
    Set(ITEM_vdmPaperFreeSizeTray, 1);
    Set(ITEM_vdmPaperFreeSizeOrient, 1);
    Set(ITEM_vdmPrintFreeSizeTray, 3);
    Set(ITEM_vdmPrintFreeSizeOrient, 2);
    PageRow list = {}, input = {}, other = {};
    list.pageId = 1017;
    input.pageId = 1041;
    other.pageId = 1003;
    auto limits = [&](PageRow* page, UINT16 control, LONG* hi) {
        ControlRow c = {};
        c.controlId = control;
        LONG lo = 0;
        return PgSizePageControlLimits(ctx_, page, &c, hi, &lo);
    };
    LONG want = 0, lo = 0, hi = 0;
    ASSERT_TRUE(PgSizeFreeSizeLimits(ctx_, 4, 1, &want, &lo, TRUE));
    ASSERT_TRUE(limits(&list, 2393, &hi));  // a length spin of the list page
    EXPECT_EQ(hi, want);
    ASSERT_TRUE(PgSizeFreeSizeLimits(ctx_, 1, 1, &want, &lo, FALSE));
    Set(ITEM_wdmInputFreeSizeType, 1);
    ASSERT_TRUE(limits(&input, 2690, &hi));  // a width edit of the input page: the paper's tray
    EXPECT_EQ(hi, want);
    ASSERT_TRUE(PgSizeFreeSizeLimits(ctx_, 3, 2, &want, &lo, FALSE));
    Set(ITEM_wdmInputFreeSizeType, 2);
    ASSERT_TRUE(limits(&input, 2694, &hi));  // the print size's tray
    EXPECT_EQ(hi, want);
    EXPECT_FALSE(limits(&input, 2220, &hi));  // a control of the other page
    EXPECT_FALSE(limits(&other, 2393, &hi));
}

TEST_F(FeatureTest, SizeControlDisplayLimits)
{
    Set(ITEM_wdmInputFreeSizeType, 1);
    Set(ITEM_vdmPaperFreeSizeTray, 4);
    Set(ITEM_vdmPaperFreeSizeOrient, 1);
    PageRow input = {}, other = {};
    input.pageId = 1041;
    other.pageId = 1003;
    ControlRow c = {};
    c.controlId = 2683;
    for (LONG_PTR unit : {0, 1}) {
        Set(ITEM_vdmDspUnit, unit);
        LONG hi = 0, lo = 0, dmin = 0, dmax = 0;
        ASSERT_TRUE(PgSizePageControlLimits(ctx_, &input, &c, &hi, &lo));
        ASSERT_TRUE(PgSizePageControlDisplayLimits(ctx_, &input, &c, &dmin, &dmax));
        EXPECT_EQ(dmax, ItemGetInDisplayUnits(ctx_, 0, hi)) << unit;
        EXPECT_EQ(dmin, ItemGetInDisplayUnits(ctx_, 0, lo)) << unit;
        // The shown maximum never exceeds the table's dots.
        EXPECT_LE(ItemSetFromDisplayUnits(ctx_, 0, dmax), 42518) << unit;
        EXPECT_LT(dmin, dmax);
    }
    // No size control and no description node: no limits.
    LONG a = 0, b = 0;
    EXPECT_FALSE(PgSizePageControlDisplayLimits(ctx_, &other, &c, &a, &b));
    EXPECT_FALSE(PgSizePageControlDisplayLimits(ctx_, &input, NULL, &a, &b));
}

}  // namespace
