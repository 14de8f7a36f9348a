// The extra data of the real pages at work in their handlers: the sliders' steps and track
// pictures, the colour-balance step buttons, the page previews' watermark settings and the
// colour-balance sample's adjustments after the page setup, and the preset page's greyed
// information.
#include "controls/ctl_buttons.h"
#include "controls/ctl_common.h"
#include "controls/ctl_extra.h"
#include "controls/ctl_lists.h"
#include "controls/ctl_options.h"
#include "description/desc_parse.h"
#include "controls/ctl_scroll.h"
#include "pages/dlg_draw.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_refresh.h"
#include "pages/page_tables.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "ui_fixture.h"
#include <vplxui.h>
#include <gtest/gtest.h>

namespace {

class PageExtrasTest : public UiHostTest {
protected:
    void TearDown() override
    {
        if (window_) DestroyWindow(window_);
        UiHostTest::TearDown();
    }
    PageRow* OpenPage(UINT16 id)
    {
        if (window_) DestroyWindow(window_);
        window_ = DlgCreatePageWindow(ctx_, id, host_);
        if (!window_) return NULL;
        ShowWindow(window_, SW_SHOW);
        PlatUiPump();
        return CtxFindPageById(ctx_, id);
    }
    ControlRow* On(PageRow* page, UINT16 id) { return page ? CtxFindControlByItem(ctx_, page, id) : NULL; }
    HWND window_ = NULL;
};

// A page step moves a slider by its block's page step where the block has a track picture (the
// toner densities: 1, not the usual 10); a line step by 1. Sliders with a track picture ask
// for a null brush, so that the picture shows through; one without a block's picture does not.
TEST_F(PageExtrasTest, SlidersStepByTheirBlocks)
{
    struct Case {
        UINT16 page, control;
        WORD code;
        LONG_PTR from, want;
        BOOL nullBrush;
    } cases[] = {
        {4024, 3032, SB_PAGERIGHT, 20, 21, TRUE},
        {4024, 3035, SB_PAGELEFT, 20, 19, TRUE},
        {1038, 2264, SB_PAGERIGHT, 20, 30, TRUE},
        {1038, 2277, SB_LINELEFT, 20, 19, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.control));
        PageRow* page = OpenPage(c.page);
        ControlRow* slider = On(page, c.control);
        ASSERT_TRUE(slider && slider->window && slider->item && slider->controlType == 84);
        ASSERT_TRUE(ItemSetControlOptionValue(ctx_, slider, c.from));
        DlgRefreshPage(ctx_, page, 1);
        // A slider that runs right to left moves the other way.
        LONG_PTR want = CtlIsSliderReversed(ctx_, slider) ? 2 * c.from - c.want : c.want;
        EXPECT_EQ(CtlScrollBarMessage(ctx_, page, slider, WM_HSCROLL, MAKEWPARAM(c.code, 0), (LPARAM)slider->window), 1);
        EXPECT_EQ(ItemGetControlOptionValue(ctx_, slider), want);
        SetWindowLongPtrW(page->window, DWLP_MSGRESULT, 0);
        EXPECT_EQ(CtlScrollBarMessage(ctx_, page, slider, WM_CTLCOLORSCROLLBAR, 0, (LPARAM)slider->window), c.nullBrush);
        EXPECT_EQ(GetWindowLongPtrW(page->window, DWLP_MSGRESULT), (LONG_PTR)GetStockObject(NULL_BRUSH));
    }
    // The copy-protection density has steps but no track picture: the usual steps, no null brush.
    PageRow* page = OpenPage(4017);
    ASSERT_TRUE(page);
    INT32 count = 0;
    for (INT k = 0; k < page->controlCount; k++) {
        ControlRow* c = &page->controls[k];
        const ScrollStepExtra* b = (const ScrollStepExtra*)CtlGetExtraData(c, CTL_EXTRA_SCROLL_STEPS);
        if (c->controlType != 84 || !b || b->pageStep != 1) continue;
        count++;
        EXPECT_EQ(CtlScrollBarMessage(ctx_, page, c, WM_CTLCOLORSCROLLBAR, 0, (LPARAM)c->window), 0);
    }
    EXPECT_EQ(count, 1);
}

// The two buttons beside the balances step the red, green and blue sliders together, down and
// up, and stop at the range's ends; both repeat while held. (The default model describes no
// range for the balances: the test gives them one, -10 to 10.)
TEST_F(PageExtrasTest, StepButtonsMoveTheThreeBalances)
{
    PageRow* page = OpenPage(1038);
    ControlRow *down = On(page, 2502), *up = On(page, 2503);
    ASSERT_TRUE(down && up);
    EXPECT_TRUE(CtlIsRepeatButton(down));
    EXPECT_TRUE(CtlIsRepeatButton(up));
    EXPECT_FALSE(CtlIsRepeatButton(On(page, 2492)));  // the defaults button
    ControlRow* balances[3] = {On(page, 2273), On(page, 2275), On(page, 2277)};
    NumericValueRecord range = {};
    range.minimum = -10;
    range.maximum = 10;
    FeatureNode node = {};
    node.type = DESC_TYPE_NUMERIC;
    node.valueRecord = &range;
    const LONG maximum = 10;
    for (ControlRow* b : balances) {
        ASSERT_TRUE(b && b->item);
        b->node = &node;
        ASSERT_TRUE(ItemSetControlOptionValue(ctx_, b, 0));
    }
    ASSERT_TRUE(ItemSetControlOptionValue(ctx_, balances[2], maximum));
    LONG_PTR brightness = ItemGetControlOptionValue(ctx_, On(page, 2264));
    EXPECT_EQ(CtlApplyStepRows(ctx_, page, up), 1);
    EXPECT_EQ(ItemGetControlOptionValue(ctx_, balances[0]), 1);
    EXPECT_EQ(ItemGetControlOptionValue(ctx_, balances[1]), 1);
    EXPECT_EQ(ItemGetControlOptionValue(ctx_, balances[2]), maximum);  // held at the top
    CtlApplyStepRows(ctx_, page, down);
    CtlApplyStepRows(ctx_, page, down);
    EXPECT_EQ(ItemGetControlOptionValue(ctx_, balances[0]), -1);
    EXPECT_EQ(ItemGetControlOptionValue(ctx_, balances[2]), maximum - 2);
    EXPECT_EQ(ItemGetControlOptionValue(ctx_, On(page, 2264)), brightness);  // not a balance
    for (ControlRow* b : balances) b->node = NULL;
}

// The page setup turns the static blocks into this context's copies: the previews' words become
// the watermark items (the same block on every page preview, the preset icon list and the
// maintenance list), the sample's words the items of the six sliders.
TEST_F(PageExtrasTest, SetupTurnsTheBlocksIntoItems)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    const PreviewItemsExtra* preview = (const PreviewItemsExtra*)CtlGetExtraData(On(page, 2039), 8);
    ASSERT_TRUE(preview);
    const UINT16 kItems[14] = {ITEM_wdmWmChar,      ITEM_wdmWmFontName,
                               ITEM_wdmWmFontStyle, ITEM_wdmWmEffect,
                               ITEM_wdmWmColor,     ITEM_wdmWmDensity,
                               ITEM_wdmWmAngle,     ITEM_wdmWmFontPoint,
                               ITEM_wdmWmImageName, ITEM_wdmWmFontScale,
                               ITEM_wdmWmPosi,      ITEM_wdmWmPosiTile,
                               ITEM_wdmWmOpaque,    0};
    for (int w = 0; w < 14; w++) EXPECT_EQ(preview->words[w], kItems[w]) << "word " << w + 1;
    const void* shared = preview;
    for (UINT16 other : {1003, 1004, 1005}) EXPECT_EQ(CtlGetExtraData(On(CtxFindPageById(ctx_, other), 2039), 8), shared);
    EXPECT_EQ(CtlGetExtraData(On(CtxFindPageById(ctx_, 1001), 2001), 8), shared);
    EXPECT_EQ(CtlGetExtraData(On(CtxFindPageById(ctx_, 1007), 2139), 8), shared);
    const PictureAdjustExtra* adjust = (const PictureAdjustExtra*)CtlGetExtraData(On(CtxFindPageById(ctx_, 1038), 2249),
                                                                                  CTL_EXTRA_PICTURE_ADJUST);
    ASSERT_TRUE(adjust);
    const UINT16 kAdjust[6] = {ITEM_vdmBrightness,    ITEM_vdmContrast,      ITEM_vdmSaturation,
                               ITEM_vdmColorBalanceR, ITEM_vdmColorBalanceG, ITEM_vdmColorBalanceB};
    for (int i = 0; i < 6; i++) EXPECT_EQ(adjust->adjust[i], kAdjust[i]) << i;
    // The static rows keep their own words.
    const PageRow* row = PgTblFindStaticPage(1002);
    ASSERT_TRUE(row);
    for (int k = 0; k < row->controlCount; k++)
        if (row->controls[k].controlId == 2039) {
            EXPECT_NE(((const PreviewItemsExtra*)row->controls[k].extra)->words[0], ITEM_wdmWmChar);
        }
}

}  // namespace
