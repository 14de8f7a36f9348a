// Re-initialisation of dependent choices: only controls of open pages are set up again, the
// preset icon lists fall back to the first preset when theirs is gone, and the watermark list is
// emptied only while a watermark is active.
#include "pages/dlg_pages.h"
#include "pages/dlg_reinit.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "storage/preset_list.h"
#include "storage/uset_file.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "ui_fixture.h"
#include "storage/preset_save.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

class ReinitTest : public UiHostTest {
protected:
    void TearDown() override
    {
        for (HWND w : pages_) DestroyWindow(w);
        UiHostTest::TearDown();
    }
    void OpenPages(std::initializer_list<UINT16> ids)
    {
        for (UINT16 id : ids) {
            HWND w = DlgCreatePageWindow(ctx_, id, host_);
            ASSERT_TRUE(w) << id;
            pages_.push_back(w);
        }
        MSG m;
        for (int i = 0; i < 1000 && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE); i++) DispatchMessageW(&m);
    }
    std::vector<HWND> pages_;
};

TEST_F(ReinitTest, OnlyControlsOfOpenPagesAreSetUpAgain)
{
    typedef INT32 (*Reinit)(DriverContext*);
    struct Case {
        const char* what;
        Reinit reinit;
        INT32 none, basicOnly, both;  // with no page, page 1002 only, pages 1001 and 1002 open
    } cases[] = {
        {"sources", DlgReinitSourceTrayChoices, 0, 1, 2},
        {"paper sizes", DlgReinitPaperSizeChoices, 0, 2, 4},
        {"output trays", DlgReinitOutputTrayChoices, 0, 1, 2},
        {"layout kinds", DlgReinitNupDuplexTypeLists, 0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.reinit(ctx_), c.none) << c.what;
    ASSERT_NO_FATAL_FAILURE(OpenPages({1002}));
    for (const Case& c : cases) EXPECT_EQ(c.reinit(ctx_), c.basicOnly) << c.what;
    ASSERT_NO_FATAL_FAILURE(OpenPages({1001}));
    for (const Case& c : cases) EXPECT_EQ(c.reinit(ctx_), c.both) << c.what;
    // A list of pairs: pages without a row or window and controls not on their page are skipped.
    const DlgPageControl pairs[] = {{1002, 2017}, {1002, 2139}, {4999, 2017}, {1003, 2085}, {0, 0}};
    EXPECT_EQ(DlgReinitControls(ctx_, pairs), 1);
    EXPECT_EQ(DlgReinitControls(ctx_, NULL), 0);
    EXPECT_EQ(DlgReinitControls(NULL, pairs), 0);
}

// With three presets, an icon list left on the seventh (125) shows the first (119); one on the
// third (121) keeps it.
TEST_F(ReinitTest, PresetIconListFallsBackToTheFirstPreset)
{
    for (int i = 0; i < 3; i++) {
        WCHAR file[MAX_PATH + 1];
        ASSERT_TRUE(UsetMakeNewVsuName(ctx_, file));
        ASSERT_TRUE(PgPresetAppendEntry(ctx_, file, u"Entry", u""));
    }
    ASSERT_EQ(PresetGetCount(ctx_), 3);
    ASSERT_NO_FATAL_FAILURE(OpenPages({1001, 1002}));
    ControlRow* icons = CtxFindControlByItem(ctx_, CtxFindPageById(ctx_, 1001), 2001);
    ASSERT_TRUE(icons);
    struct Case {
        LONG_PTR before, after;
    } cases[] = {{125, 119}, {122, 119}, {121, 121}, {119, 119}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ItemSetControlOptionValue(ctx_, icons, c.before));
        EXPECT_GT(DlgReinitPresetControls(ctx_), 0);
        EXPECT_EQ(ItemGetControlOptionValue(ctx_, icons), c.after) << c.before;
    }
}

TEST_F(ReinitTest, WatermarkListIsEmptiedOnlyWhileAWatermarkIsActive)
{
    ASSERT_NO_FATAL_FAILURE(OpenPages({1003}));
    ControlRow* list = CtxFindControlByItem(ctx_, CtxFindPageById(ctx_, 1003), 2089);
    ASSERT_TRUE(list && list->window);
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmFuncSelectWaterMark, 0, NULL));
    SendMessageW(list->window, CB_RESETCONTENT, 0, 0);
    SendMessageW(list->window, CB_ADDSTRING, 0, (LPARAM)u"left over");
    EXPECT_EQ(DlgReinitWatermarkList(ctx_), 0);
    EXPECT_EQ(SendMessageW(list->window, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)u"left over"), 0);
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmFuncSelectWaterMark, 1, NULL));
    EXPECT_EQ(DlgReinitWatermarkList(ctx_), 1);
    EXPECT_EQ(SendMessageW(list->window, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)u"left over"), CB_ERR);
}

}  // namespace
