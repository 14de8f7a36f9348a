// Scroll bars, sliders, spins and trackbars: the position of every scroll code as a table, the
// ranges and positions they show, the slider's geometry (thumb, minus and plus, reversed), the
// pressed-arrow overlay, and what a scroll stores (clamped, reversed, greyed ignored).
#include "controls/ctl_events.h"
#include "controls/ctl_scroll.h"
#include "ctl_window_fixture.h"
#include "pages/dlg_draw.h"
#include "pages/res_palette.h"
#include "settings/tables/item_ids.h"
#include "settings/context/context_event_ids.h"
#include <commctrl.h>
#include <vplxgdi.h>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(CtlScrollCodes, EachCodeMovesThePositionAndStaysInRange)
{
    struct Case {
        UINT code;
        WORD thumb;
        LONG pos;
        BOOL vertical;
        LONG want;
    } cases[] = {
        {SB_LINELEFT, 0, 50, FALSE, 49},
        {SB_LINERIGHT, 0, 50, FALSE, 51},
        {SB_PAGELEFT, 0, 50, FALSE, 40},
        {SB_PAGERIGHT, 0, 50, FALSE, 60},
        {SB_THUMBTRACK, 77, 50, FALSE, 77},
        {SB_THUMBPOSITION, 20, 50, FALSE, 20},
        {SB_THUMBPOSITION, 0xFFFF, 50, FALSE, 0},  // signed: -1, held to the minimum
        {SB_LEFT, 0, 50, FALSE, 49},
        {SB_RIGHT, 0, 50, FALSE, 51},  // Home and End: one step of 1
        {SB_ENDSCROLL, 0, 50, FALSE, 50},
        {SB_PAGERIGHT, 0, 95, FALSE, 100},
        {SB_PAGELEFT, 0, 5, FALSE, 0},
        {SB_LINEUP, 0, 50, TRUE, 51},
        {SB_LINEDOWN, 0, 50, TRUE, 49},  // a spin's up arrow raises
        {SB_PAGEUP, 0, 50, TRUE, 60},
        {SB_PAGEDOWN, 0, 50, TRUE, 40},
        {SB_TOP, 0, 50, TRUE, 50},
        {SB_BOTTOM, 0, 50, TRUE, 50},
        {SB_LINEUP, 0, 100, TRUE, 100},
        {SB_THUMBTRACK, 300, 50, TRUE, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CtlScrollPosition(c.code, MAKEWPARAM(c.code, c.thumb), c.pos, 1, 10, 0, 100, c.vertical), c.want)
            << "code " << c.code << " from " << c.pos << (c.vertical ? " vertical" : "");
}

class CtlScrollTest : public CtlWindowTest {
protected:
    LONG Pos(HWND w) { return (LONG)SendMessageW(w, SBM_GETPOS, 0, 0); }
    void Range(HWND w, int* lo, int* hi) { SendMessageW(w, SBM_GETRANGE, (WPARAM)lo, (LPARAM)hi); }
    LONG_PTR Value(ControlRow* r) { return ItemGetControlOptionValue(ctx_, r); }
    void Set(ControlRow* r, LONG_PTR v) { ASSERT_TRUE(ItemSetControlOptionValue(ctx_, r, v)); }
    INT32 Scroll(ControlRow* r, UINT message, UINT code, WORD thumb = 0)
    {
        if (r->controlType == 23 || r->controlType == 81)
            return CtlSpinMessage(ctx_, &page_, r, message, MAKEWPARAM(code, thumb), (LPARAM)r->window);
        return CtlScrollBarMessage(ctx_, &page_, r, message, MAKEWPARAM(code, thumb), (LPARAM)r->window);
    }
    // Modules make the slider run right to left.
    void Reverse()
    {
        answer_ = [](UINT event, void* data) {
            if (event == EVENT_SLIDER_REVERSED) ((CtlValueEvent*)data)->value = 1;
        };
    }
    // A slider of 140 x 14 over the items' range 0-100 at value.
    ControlRow* Slider(LONG_PTR value)
    {
        Child(u"ScrollBar", u"", SBS_HORZ, 2477, 5, 5, 140, 14);
        ControlRow* r = Row(2477, 84, ITEM_wdmWmFontPoint, NumericNode(0, 100));
        EXPECT_EQ(CtlInitScrollBar(ctx_, &page_, r), 1);
        Set(r, value);
        return r;
    }
};

TEST_F(CtlScrollTest, ScrollBarTakesTheNodesRangeAndStoresEachStep)
{
    Child(u"ScrollBar", u"", SBS_HORZ, 2600, 5, 5, 140, 14);
    ControlRow* r = Row(2600, 82, ITEM_wdmWmFontPoint, NumericNode(10, 90));
    EXPECT_EQ(CtlInitScrollBar(ctx_, &page_, Row(2600, 82, 0, NULL)), 0);  // no item: left as the template made it
    ASSERT_EQ(CtlInitScrollBar(ctx_, &page_, r), 1);
    int lo = 0, hi = 0;
    Range(r->window, &lo, &hi);
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 90);
    Set(r, 40);
    CtlRefreshScrollBar(ctx_, &page_, r);
    EXPECT_EQ(Pos(r->window), 40);
    // Steps: 1 and 10, or the block's steps only when it has a track picture.
    ScrollStepExtra withoutPicture = {3, 2, 3, 0}, withPicture = {3, 2, 3, 6162};
    struct Case {
        const ScrollStepExtra* block;
        UINT code;
        LONG_PTR want;
    } cases[] = {{NULL, SB_PAGERIGHT, 50},        {&withoutPicture, SB_PAGERIGHT, 50}, {&withPicture, SB_PAGERIGHT, 43},
                 {&withPicture, SB_LINELEFT, 38}, {&withPicture, SB_RIGHT, 41},        {NULL, SB_THUMBTRACK, 90}};
    for (const Case& c : cases) {
        Set(r, 40);
        CtlRefreshScrollBar(ctx_, &page_, r);
        r->extra = (void*)c.block;
        EXPECT_EQ(Scroll(r, WM_HSCROLL, c.code, 95), 1);
        EXPECT_EQ(Value(r), c.want) << "code " << c.code;
    }
    // The end of every scroll stores nothing again (its alert would show twice).
    // (The item is moved past the bar's position: a store would bring it back.)
    r->extra = NULL;
    Set(r, 40);
    CtlRefreshScrollBar(ctx_, &page_, r);
    Set(r, 45);
    EXPECT_EQ(Scroll(r, WM_HSCROLL, SB_ENDSCROLL), 1);
    EXPECT_EQ(Value(r), 45);
    // Another bar's scroll is not this one's.
    EXPECT_EQ(CtlScrollBarMessage(ctx_, &page_, r, WM_HSCROLL, SB_LINERIGHT, 0), 0);
}

TEST_F(CtlScrollTest, GreyedBarIgnoresScrollsAndIsDisabled)
{
    ControlRow* r = Slider(30);
    r->state = 1u << CONTROL_STATE_GREY_SHIFT;
    CtlRefreshSlider(ctx_, &page_, r);
    EXPECT_FALSE(IsWindowEnabled(r->window));
    EXPECT_EQ(Scroll(r, WM_HSCROLL, SB_LINERIGHT), 0);
    EXPECT_EQ(Value(r), 30);
}

TEST_F(CtlScrollTest, ReversedSliderShowsMaximumMinusValueAndItsLeftArrowRaises)
{
    ControlRow* r = Slider(30);
    CtlRefreshSlider(ctx_, &page_, r);
    EXPECT_EQ(Pos(r->window), 30);
    Reverse();
    CtlRefreshSlider(ctx_, &page_, r);
    EXPECT_EQ(Pos(r->window), 70);
    EXPECT_EQ(Scroll(r, WM_HSCROLL, SB_LINELEFT), 1);
    EXPECT_EQ(Value(r), 31);
    Set(r, 100);  // at the maximum the thumb stands at the left end
    CtlRefreshSlider(ctx_, &page_, r);
    EXPECT_EQ(Pos(r->window), 0);
    EXPECT_EQ(Scroll(r, WM_HSCROLL, SB_LINELEFT), 1);
    EXPECT_EQ(Value(r), 100);
}

// Paints the slider into a black memory DC of its size (as the paint of WM_PAINT would).
class SliderPaintTest : public CtlScrollTest {
protected:
    void SetUp() override
    {
        CtlScrollTest::SetUp();
        if (HasFatalFailure()) return;
        dc_ = CreateCompatibleDC(NULL);
        bitmap_ = CreateBitmap(140, 14, 1, 32, NULL);
        old_ = SelectObject(dc_, bitmap_);
    }
    void TearDown() override
    {
        if (state_) state_->paintDC = NULL;
        if (dc_) {
            SelectObject(dc_, old_);
            DeleteObject(bitmap_);
            DeleteDC(dc_);
        }
        CtlScrollTest::TearDown();
    }
    void Paint(ControlRow* r, INT32 reversed)
    {
        RECT all = {0, 0, 140, 14};
        FillRect(dc_, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
        state_->paintDC = dc_;
        CtlDrawSlider(ctx_, &page_, r, reversed);
        state_->paintDC = NULL;
    }
    HDC dc_ = NULL;
    HBITMAP bitmap_ = NULL;
    HGDIOBJ old_ = NULL;
};

TEST_F(SliderPaintTest, ThumbStandsByThePositionAndTheSignsFollowTheDirection)
{
    ControlRow* r = Slider(0);
    RECT c;
    GetClientRect(r->window, &c);
    ASSERT_EQ(c.right, 140);
    LONG a = CtlGetArrowWidth();
    COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), text = GetSysColor(COLOR_WINDOWTEXT);
    for (LONG pos : {0L, 25L, 50L, 100L}) {
        SCOPED_TRACE(pos);
        SendMessageW(r->window, SBM_SETPOS, pos, FALSE);
        Paint(r, 0);
        LONG left = a + (140 - 3 * a) * pos / 100;
        EXPECT_TRUE(WritePng(dc_, 140, 14, ("slider_" + std::to_string(pos)).c_str()));
        EXPECT_EQ(GetPixel(dc_, left, 5), highlight);                                  // the thumb's raised edge
        EXPECT_EQ(GetPixel(dc_, left + a, 5), pos == 100 ? highlight : RGB(0, 0, 0));  // the track is not painted
    }
    // Minus on the left and plus on the right; reversed the other way round. The plus has its
    // vertical bar above the minus bar.
    struct Case {
        INT32 reversed;
        BOOL leftPlus, rightPlus;
    } cases[] = {{0, FALSE, TRUE}, {1, TRUE, FALSE}};
    for (const Case& k : cases) {
        Paint(r, k.reversed);
        if (k.reversed) { EXPECT_TRUE(WritePng(dc_, 140, 14, "slider_100_reversed")); }
        LONG mid = 14 / 2;
        EXPECT_EQ(GetPixel(dc_, a / 2 - 1, mid), text) << k.reversed;  // minus bar, both
        EXPECT_EQ(GetPixel(dc_, 140 - a + a / 2 - 1, mid), text) << k.reversed;
        EXPECT_EQ(GetPixel(dc_, a / 2 - 1, 5) == text, k.leftPlus) << k.reversed;
        EXPECT_EQ(GetPixel(dc_, 140 - a + a / 2 - 1, 5) == text, k.rightPlus) << k.reversed;
    }
    // An empty range paints nothing.
    ControlRow* flat = Row(2477, 84, ITEM_wdmWmFontPoint, NumericNode(7, 7));
    ASSERT_EQ(CtlInitScrollBar(ctx_, &page_, flat), 1);
    Paint(flat, 0);
    EXPECT_EQ(GetPixel(dc_, 1, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc_, 139 - 1, 5), RGB(0, 0, 0));
}

TEST_F(SliderPaintTest, TrackPictureFillsTheTrackExceptOnAPaletteDisplay)
{
    ControlRow* r = Slider(0);
    LONG a = CtlGetArrowWidth();
    ScrollStepExtra block = {3, 1, 10, 6162};  // the brightness track: black to white
    r->extra = &block;
    Paint(r, 0);
    EXPECT_TRUE(WritePng(dc_, 140, 14, "slider_track"));
    EXPECT_EQ(GetPixel(dc_, 140 - a - 3, 5), RGB(255, 255, 255));                // the track's bright end
    EXPECT_EQ(GetPixel(dc_, (140 - 2 * a) / 2 + a - 4, 5), RGB(128, 128, 128));  // its middle bands
    PlatGdiSetPaletteDisplay(TRUE);
    ResResetPaletteState();
    Paint(r, 0);
    PlatGdiSetPaletteDisplay(FALSE);
    ResResetPaletteState();
    EXPECT_EQ(GetPixel(dc_, 140 - a - 3, 5), RGB(0, 0, 0));  // not painted
}

TEST_F(CtlScrollTest, PressOnAnArrowMakesAnOverlayOverIt)
{
    ControlRow* r = Slider(50);
    LONG a = CtlGetArrowWidth();
    struct Case {
        int x;
        BOOL made;
        LONG screenX;
    } cases[] = {{1, TRUE, 5},
                 {a, TRUE, 5},
                 {a + 1, FALSE, 0},
                 {70, FALSE, 0},
                 {140 - a - 1, FALSE, 0},
                 {140 - a, TRUE, 5 + 140 - a},
                 {139, TRUE, 5 + 140 - a}};
    for (const Case& c : cases) {
        CtlSliderPress press = {MAKELPARAM(c.x, 5), NULL};
        EXPECT_EQ(CtlScrollBarMessage(ctx_, &page_, r, WM_LBUTTONDOWN, MK_LBUTTON, (LPARAM)&press), 0);
        EXPECT_EQ(press.overlay != NULL, c.made) << c.x;
        if (!press.overlay) continue;
        RECT w;
        GetWindowRect(press.overlay, &w);
        EXPECT_EQ(w.left, c.screenX) << c.x;
        EXPECT_EQ(w.right - w.left, a) << c.x;
        EXPECT_EQ(w.bottom - w.top, 14) << c.x;
        EXPECT_TRUE(IsWindowVisible(press.overlay));
        EXPECT_EQ(GetWindow(press.overlay, GW_OWNER), page_.window);
        DestroyWindow(press.overlay);
    }
    // A plain scroll bar makes none.
    Child(u"ScrollBar", u"", SBS_HORZ, 2601, 5, 30, 140, 14);
    ControlRow* bar = Row(2601, 82, ITEM_wdmWmFontPoint, NumericNode(0, 100));
    CtlSliderPress press = {MAKELPARAM(1, 5), NULL};
    EXPECT_EQ(CtlScrollBarMessage(ctx_, &page_, bar, WM_LBUTTONDOWN, MK_LBUTTON, (LPARAM)&press), 0);
    EXPECT_EQ(press.overlay, nullptr);
}

TEST_F(CtlScrollTest, SliderWithATrackPictureLeavesItsBackgroundToTheDriver)
{
    ControlRow* r = Slider(50);
    EXPECT_EQ(CtlScrollBarMessage(ctx_, &page_, r, WM_CTLCOLORSCROLLBAR, 0, (LPARAM)r->window), 0);
    ScrollStepExtra block = {3, 1, 10, 6162};
    r->extra = &block;
    SetWindowLongPtrW(page_.window, DWLP_MSGRESULT, 0);
    EXPECT_EQ(CtlScrollBarMessage(ctx_, &page_, r, WM_CTLCOLORSCROLLBAR, 0, (LPARAM)r->window), 1);
    EXPECT_EQ(GetWindowLongPtrW(page_.window, DWLP_MSGRESULT), (LONG_PTR)GetStockObject(NULL_BRUSH));
}

TEST_F(CtlScrollTest, SpinRangeFromTheNodeOrAModuleAndStepsWithoutAlerts)
{
    Child(u"ScrollBar", u"", SBS_VERT, 2024, 5, 5, 12, 24);
    ControlRow* r = Row(2024, 81, ITEM_wdmWmFontPoint, NumericNode(1, 999));
    int lo = 0, hi = 0;
    Set(r, 998);
    EXPECT_EQ(CtlInitSpin(ctx_, &page_, r), 0);
    Range(r->window, &lo, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 999);
    EXPECT_EQ(EventsSeen(EVENT_SPIN_RANGE), std::vector<UINT>{2024});
    CtlRefreshSpin(ctx_, &page_, r);
    EXPECT_EQ(Pos(r->window), 998);
    struct Case {
        UINT code;
        LONG_PTR want;
    } cases[] = {{SB_LINEUP, 999}, {SB_LINEUP, 999}, {SB_LINEDOWN, 998}, {SB_PAGEUP, 998}, {SB_PAGEDOWN, 998}};
    for (const Case& c : cases) {
        EXPECT_EQ(Scroll(r, WM_VSCROLL, c.code), 1);
        EXPECT_EQ(Value(r), c.want) << "code " << c.code;  // page steps are 0 without a track picture
        CtlRefreshSpin(ctx_, &page_, r);
    }
    ScrollStepExtra block = {3, 1, 5, 1};
    r->extra = &block;
    EXPECT_EQ(Scroll(r, WM_VSCROLL, SB_PAGEDOWN), 1);
    EXPECT_EQ(Value(r), 993);
    // A module's range wins.
    answer_ = [](UINT event, void* data) {
        if (event != EVENT_SPIN_RANGE) return;
        CtlSpinRangeEvent* e = (CtlSpinRangeEvent*)data;
        e->minimum = -5, e->maximum = 5, e->answered = 1;
    };
    CtlInitSpin(ctx_, &page_, r);
    Range(r->window, &lo, &hi);
    EXPECT_EQ(lo, -5);
    EXPECT_EQ(hi, 5);
    // Without a node: -100 to 100.
    answer_ = nullptr;
    ControlRow* bare = Row(2024, 81, ITEM_wdmWmFontPoint, NULL);
    CtlInitSpin(ctx_, &page_, bare);
    Range(r->window, &lo, &hi);
    EXPECT_EQ(lo, -100);
    EXPECT_EQ(hi, 100);
    // Greyed: scrolls are ignored.
    r->state = 2u << CONTROL_STATE_GREY_SHIFT;
    EXPECT_EQ(Scroll(r, WM_VSCROLL, SB_LINEUP), 0);
}

TEST_F(CtlScrollTest, DisplayUnitSpinStepsOneDisplayUnit)
{
    Child(u"ScrollBar", u"", SBS_VERT, 2024, 5, 5, 12, 24);
    ControlRow* r = Row(2024, 81, ITEM_wdmWmFontPoint, NumericNode(0, 12000));  // 0-10 inches in 1/1200 inch
    r->flags = 0x80000000u;
    Set(r, 2400);
    CtlInitSpin(ctx_, &page_, r);
    LONG shown = ItemGetInDisplayUnits(ctx_, r->item->id, 2400);
    EXPECT_EQ(Pos(r->window), shown);
    int lo = 0, hi = 0;
    Range(r->window, &lo, &hi);
    EXPECT_EQ(hi, ItemGetInDisplayUnits(ctx_, 0, 12000));
    EXPECT_EQ(Scroll(r, WM_VSCROLL, SB_LINEUP), 1);
    EXPECT_EQ(ItemGetInDisplayUnits(ctx_, r->item->id, (LONG)Value(r)), shown + 1);
    EXPECT_EQ(EventsSeen(EVENT_SPIN_DISPLAY_POSITION), std::vector<UINT>{2024});
}

TEST_F(CtlScrollTest, TrackbarShowsAndStoresItsPosition)
{
    Child(TRACKBAR_CLASSW, u"", 0, 2700, 5, 5, 140, 24);
    ControlRow* r = Row(2700, 85, ITEM_wdmWmFontPoint, NumericNode(5, 50));
    Set(r, 20);
    EXPECT_EQ(CtlInitTrackbar(ctx_, &page_, r), 1);
    EXPECT_EQ(SendMessageW(r->window, TBM_GETRANGEMIN, 0, 0), 5);
    EXPECT_EQ(SendMessageW(r->window, TBM_GETRANGEMAX, 0, 0), 50);
    EXPECT_EQ(SendMessageW(r->window, TBM_GETPOS, 0, 0), 20);
    SendMessageW(r->window, TBM_SETPOS, TRUE, 33);
    EXPECT_EQ(CtlTrackbarMessage(ctx_, &page_, r, WM_HSCROLL, TB_THUMBPOSITION, (LPARAM)r->window), 1);
    EXPECT_EQ(Value(r), 33);
    Set(r, 7);
    CtlRefreshTrackbar(ctx_, &page_, r);
    EXPECT_EQ(SendMessageW(r->window, TBM_GETPOS, 0, 0), 7);
    EXPECT_EQ(CtlTrackbarMessage(ctx_, &page_, r, WM_VSCROLL, 0, (LPARAM)r->window), 0);
}

}  // namespace
