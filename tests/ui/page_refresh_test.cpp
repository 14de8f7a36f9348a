// The page refresh on open pages of the default model: the child windows follow the control
// states (enabled, shown), lock overlays come and go with them (one per control), a partial
// refresh visits what was written, a selected preset is abandoned by other changes, tabs hide
// their other pages' controls, and the refresh waits for the layout.
#include "controls/ctl_common.h"
#include "controls/ctl_extra.h"
#include "controls/ctl_type_ids.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_refresh.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "settings/base/loc_names.h"
#include "settings/tables/item_ids.h"
#include "ui_fixture.h"
#include <gtest/gtest.h>
#include <vplxui.h>
#include <vector>

namespace {

class PageRefreshTest : public UiHostTest {
protected:
    static void Grey(ControlRow* c, UINT32 grey)
    {
        c->state = (c->state & ~CONTROL_STATE_GREY_MASK) | grey << CONTROL_STATE_GREY_SHIFT;
    }
    static bool Visible(HWND w) { return (GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0; }
    // The slip-sheet check box of the Basic page, its model feature taken off the row so that
    // no rule decides its state and its own grey bits stand.
    ControlRow* RulelessCheckBox(PageRow* page)
    {
        ControlRow* c = CtxFindControlByItem(ctx_, page, 2070);
        if (c) c->node = NULL;
        return c;
    }
    // The page's lock overlays of a control: children whose user data is the row, other than
    // the control's own window.
    std::vector<HWND> Overlays(ControlRow* c)
    {
        std::vector<HWND> out;
        for (HWND w = GetWindow(page_, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (w != c->window && (ControlRow*)GetWindowLongPtrW(w, GWLP_USERDATA) == c) out.push_back(w);
        return out;
    }
};

// A greyed control (no rule decides it, so its own grey bits stand) with a message id: its
// window disabled, exactly one overlay beside it, left of it and right after it in z-order;
// enabling the control removes the overlay; grey state 2 leaves the window as it is.
TEST_F(PageRefreshTest, GreyedControlWithMessageGetsOneOverlay)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* c = RulelessCheckBox(page);
    ASSERT_TRUE(c && c->window && !c->node);
    c->messageStringId = 372;
    struct Step {
        UINT32 grey;
        bool enabled;
        size_t overlays;
    } steps[] = {{1, false, 1}, {1, false, 1}, {0, true, 0}, {1, false, 1}, {2, false, 0}, {0, true, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "grey " << s.grey);
        Grey(c, s.grey);
        DlgRefreshPage(ctx_, page, 1);
        EXPECT_EQ(IsWindowEnabled(c->window) != 0, s.enabled);
        std::vector<HWND> o = Overlays(c);
        ASSERT_EQ(o.size(), s.overlays);
        if (o.empty()) continue;
        RECT cr, orr;
        GetWindowRect(c->window, &cr);
        GetWindowRect(o[0], &orr);
        EXPECT_EQ(orr.right - orr.left, 20);
        EXPECT_EQ(orr.bottom - orr.top, 20);
        EXPECT_EQ(orr.left, cr.left - 20);
        EXPECT_EQ(orr.top, cr.bottom - cr.top <= 20 ? cr.bottom - 20 : cr.top);
        EXPECT_EQ(GetWindow(c->window, GW_HWNDNEXT), o[0]);  // right after its control
    }
}

// "a scroll bar (type 23) is enabled or disabled as a whole (EnableScrollBar, SB_CTL)": the
// margin dialog's spin (2619), no rule deciding it, greyed and enabled again: its window and both
// its arrows follow (asked for the same state again, EnableScrollBar answers 0: "the arrows are
// already in the requested state").
TEST_F(PageRefreshTest, GreyedSpinHasBothArrowsDisabled)
{
    PageRow* page = OpenPage(1024);
    ASSERT_TRUE(page);
    ControlRow* c = NULL;
    for (UINT16 i = 0; i < page->controlCount; i++)
        if (page->controls[i].controlId == 2619) c = &page->controls[i];
    ASSERT_TRUE(c && c->window && c->controlType == CTL_TYPE_SPIN);
    c->node = NULL;
    for (UINT32 grey : {1u, 0u, 1u}) {
        SCOPED_TRACE(grey);
        Grey(c, grey);
        DlgRefreshPage(ctx_, page, 1);
        EXPECT_EQ(IsWindowEnabled(c->window) != 0, grey == 0);
        EXPECT_FALSE(EnableScrollBar(c->window, SB_CTL, grey ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH));
    }
}

// Clicking an overlay shows the control's message, captioned with the printer's name.
TEST_F(PageRefreshTest, OverlayClickShowsTheMessage)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* c = RulelessCheckBox(page);
    ASSERT_TRUE(c);
    c->messageStringId = 372;
    Grey(c, 1);
    DlgRefreshPage(ctx_, page, 1);
    std::vector<HWND> o = Overlays(c);
    ASSERT_EQ(o.size(), 1u);
    PlatUiClearRecords();
    SendMessageW(o[0], WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageW(o[0], WM_KEYUP, VK_SPACE, 0);
    SendMessageW(o[0], WM_KEYUP, VK_RETURN, 0);
    ASSERT_EQ(PlatUiGetMessageBoxCount(), 2u);
    WCHAR text[512];
    ResLoadString(ctx_, 372, text, 512, TRUE);
    PLAT_UI_MSGBOX box;
    ASSERT_TRUE(PlatUiGetMessageBox(0, &box));
    EXPECT_EQ(std::u16string(box.text), std::u16string(text));
    EXPECT_EQ(std::u16string(box.caption), std::u16string(LocGetPrinterName(ctx_)));
    EXPECT_EQ(box.owner, c->window);
    EXPECT_TRUE(box.flags & MB_ICONINFORMATION);
}

// Without the permission to change settings (a user of a client OS, called from the
// application), the messages go: no overlay, in this context's rows only.
TEST_F(PageRefreshTest, MessagesGoWithoutPermissionInThePagesCopyOnly)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* c = RulelessCheckBox(page);
    ASSERT_TRUE(c);
    c->messageStringId = 372;
    c->lockMessageId = 10204;
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmOSKind, 1, NULL));
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmNoPermission, 1, NULL));
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmCallSrc, 1, NULL));
    Grey(c, 1);
    DlgRefreshPage(ctx_, page, 1);
    EXPECT_FALSE(IsWindowEnabled(c->window));
    EXPECT_EQ(c->messageStringId, 0);
    EXPECT_EQ(c->lockMessageId, 0);
    EXPECT_TRUE(Overlays(c).empty());
    const PageTable* statics = UiGetStaticPageTable();
    ASSERT_TRUE(statics && statics->rows);
    EXPECT_NE(&statics->rows[0], &ctx_->pages->rows[0]);
}

// Writing only the copies leaves the preset list alone; any other write repaints it.
TEST_F(PageRefreshTest, PartialRefreshRedrawsPresetListOnlyForOtherItems)
{
    PageRow* page = OpenPage(1001);
    ASSERT_TRUE(page);
    ControlRow* list = CtxFindControlByItem(ctx_, page, 2001);
    ASSERT_TRUE(list && list->window);
    // No preset selected: a change would otherwise abandon it and build the list again.
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, 118, NULL));
    DlgRefreshPage(ctx_, page, 1);
    ASSERT_TRUE(Visible(list->window));
    struct Case {
        UINT16 item;
        bool repainted;
    } cases[] = {{ITEM_dmCopies, false}, {ITEM_dmOrientation, true}};
    for (const Case& c : cases) {
        ValidateRect(list->window, NULL);
        LONG_PTR v = ItemGetOptionValueById(ctx_, c.item, NULL);
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, c.item, v, NULL));
        ctx_->work->changed = 1;
        DlgRefreshPage(ctx_, page, 0);
        RECT r;
        EXPECT_EQ(GetUpdateRect(list->window, &r, FALSE) != 0, c.repainted) << c.item;
        EXPECT_FALSE(DlgAnyItemWritten(ctx_));
    }
}

// A selected preset stops being current when another setting is written, except for its
// name, the UI-mode change mark, the log code and the chapter count.
TEST_F(PageRefreshTest, OtherChangesAbandonTheSelectedPreset)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmPresentUIMode, 0, NULL));
    struct Case {
        UINT16 item;
        LONG_PTR preset;
    } cases[] = {{ITEM_dmOrientation, 118},
                 {ITEM_dmCopies, 118},
                 {ITEM_vdmUIModeChange, 120},
                 {ITEM_vdmLogCode, 120},
                 {ITEM_wdmChapterNum, 120}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, 120, NULL));
        ASSERT_EQ(ItemGetOptionValueById(ctx_, ITEM_vdmPresetNo, NULL), 120);
        DlgClearItemWriteBits(ctx_);
        ItemDescriptor* d = ItemFindById(ctx_, c.item);
        ASSERT_TRUE(d) << c.item;
        ASSERT_TRUE(ItemWriteStoredValue(ctx_, d, ItemReadStoredValue(ctx_, d)));
        DlgRefreshPage(ctx_, page, 0);
        EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_vdmPresetNo, NULL), c.preset) << c.item;
    }
}

// A control listed under a tab that is not selected stays hidden; under the selected tab
// (the first) it shows.
TEST_F(PageRefreshTest, ControlsOfOtherTabsStayHidden)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* tab = CtxFindControlByItem(ctx_, page, 2075);  // stands in as the tab control
    ControlRow* c = RulelessCheckBox(page);
    ASSERT_TRUE(tab && c);
    const UINT16 ids[] = {2070};
    TabPageRow tabs[2] = {{0, 0, {0}, NULL}, {1, 1, {0}, ids}};
    TabPagesExtra extra = {6, 2, {0}, tabs};
    tab->controlType = 104;
    tab->extra = &extra;
    c->messageStringId = 372;
    DlgRefreshPage(ctx_, page, 1);
    EXPECT_FALSE(Visible(c->window));
    EXPECT_EQ(c->state & 3u, 1u);
    EXPECT_TRUE(Overlays(c).empty());  // greyed as hidden, but no overlay beside a hidden control
    tabs[0] = {0, 1, {0}, ids};
    tabs[1] = {1, 0, {0}, NULL};
    DlgRefreshPage(ctx_, page, 1);
    EXPECT_TRUE(Visible(c->window));
    tab->extra = NULL;
    tab->controlType = 4;
}

// Nothing happens while the page waits for its layout, or inside a running refresh.
TEST_F(PageRefreshTest, RefreshWaitsForLayoutAndDoesNotNest)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* c = RulelessCheckBox(page);
    ASSERT_TRUE(c && IsWindowEnabled(c->window));
    DialogState* s = DlgGetState(ctx_);
    Grey(c, 1);
    for (INT32* mark : {&s->layoutPending, &s->refreshGuard}) {
        *mark = 1;
        DlgRefreshPage(ctx_, page, 1);
        EXPECT_TRUE(IsWindowEnabled(c->window));
        *mark = 0;
    }
    DlgRefreshPage(ctx_, NULL, 1);
    DlgRefreshPage(ctx_, page, 1);
    EXPECT_FALSE(IsWindowEnabled(c->window));
    EXPECT_EQ(s->refreshGuard, 0);
}

}  // namespace

namespace {

// A user action refreshes the page a bounded number of times: an arrow key on a numeric edit
// once or twice (its posted repaint, then the page's own paint); a mouse move over the page
// not at all.
TEST_F(PageRefreshTest, OneActionCausesOneRefresh)
{
    PageRow* page = OpenPage(1001);
    ASSERT_TRUE(page);
    ControlRow* copies = CtxFindControlByItem(ctx_, page, 2022);
    ASSERT_TRUE(copies && copies->window);
    DialogState* s = DlgGetState(ctx_);
    ASSERT_TRUE(ItemSetControlOptionValue(ctx_, copies, 5));
    PlatUiPump();
    UINT32 before = s->refreshRuns;
    SendMessageW(copies->window, WM_KEYDOWN, VK_UP, 0);
    PlatUiPump();
    // The posted repaint refreshes; the page's own paint may refresh once more.
    EXPECT_GE(s->refreshRuns - before, 1u);
    EXPECT_LE(s->refreshRuns - before, 2u);
    EXPECT_EQ(ItemGetControlOptionValue(ctx_, copies), 6);
    before = s->refreshRuns;
    SendMessageW(page_, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    PlatUiPump();
    EXPECT_EQ(s->refreshRuns, before);
}

// An overlay paints its picture and leaves nothing to paint.
TEST_F(PageRefreshTest, OverlayPaintsItself)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* c = RulelessCheckBox(page);
    ASSERT_TRUE(c);
    c->messageStringId = 372;
    Grey(c, 1);
    DlgRefreshPage(ctx_, page, 1);
    std::vector<HWND> o = Overlays(c);
    ASSERT_EQ(o.size(), 1u);
    ShowWindow(host_, SW_SHOWNA);
    ShowWindow(page_, SW_SHOWNA);
    ASSERT_TRUE(IsWindowVisible(o[0]));
    InvalidateRect(o[0], NULL, TRUE);
    UpdateWindow(o[0]);
    RECT r;
    EXPECT_FALSE(GetUpdateRect(o[0], &r, FALSE));
    SetFocus(o[0]);
    EXPECT_EQ(DlgGetState(ctx_)->focusedOverlay, o[0]);
    InvalidateRect(o[0], NULL, TRUE);
    UpdateWindow(o[0]);
    EXPECT_EQ(DlgGetState(ctx_)->focusedOverlay, nullptr);  // drew its focus rectangle once
}

}  // namespace

namespace {

// A control that the refresh disables gives the focus on to the next enabled window of the
// page.
TEST_F(PageRefreshTest, FocusLeavesAControlThatIsDisabled)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ShowWindow(host_, SW_SHOWNA);
    ShowWindow(page_, SW_SHOWNA);
    ControlRow* c = RulelessCheckBox(page);
    ASSERT_TRUE(c && c->window);
    SetFocus(c->window);
    ASSERT_EQ(GetFocus(), c->window);
    Grey(c, 1);
    DlgRefreshPage(ctx_, page, 1);
    HWND now = GetFocus();
    EXPECT_NE(now, c->window);
    EXPECT_TRUE(now && IsChild(page_, now) && IsWindowEnabled(now));
}

}  // namespace
