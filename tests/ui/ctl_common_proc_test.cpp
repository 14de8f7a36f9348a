// The common subclass procedure and the item tips on open pages of the default model: arrow
// steps of numeric edits within their limits, the byte limit of text edits (double-byte code
// page included), the hand cursor over pictures that select a setting, the auto-repeat of
// held step buttons and the tip's state machine on the virtual clock.
#include "controls/ctl_type_ids.h"
#include "controls/ctl_common.h"
#include "controls/ctl_events.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_tips.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "features/module_table.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "description/desc_node_rules.h"
#include "ui_fixture.h"
#include "settings/context/context_event_ids.h"
#include <gtest/gtest.h>
#include <vplxplat.h>
#include <vplxui.h>
#include <vector>

namespace {

std::vector<LONG_PTR> g_steps;  // values of event 55
INT32 RecordEvent(DriverContext*, UINT event, void* data, void*)
{
    if (event == EVENT_NUMERIC_STEP) g_steps.push_back(((CtlValueEvent*)data)->value);
    return 0;
}

class CommonProcTest : public UiHostTest {
protected:
    void SetUp() override
    {
        UiHostTest::SetUp();
        if (HasFatalFailure()) return;
        ShowWindow(host_, SW_SHOW);
        g_steps.clear();
    }
    void TearDown() override
    {
        if (modules_) ctx_->work->featureModules = modules_;
        UiHostTest::TearDown();
    }
    PageRow* OpenPage(UINT16 id) { return UiHostTest::OpenPage(id, true); }
    // The feature modules replaced by one that records the events.
    void RecordEvents()
    {
        modules_ = ctx_->work->featureModules;
        recorder_ = {0, NULL, NULL, NULL, RecordEvent};
        list_ = {&recorder_, 1};
        ctx_->work->featureModules = &list_;
    }
    FeatureModuleList* modules_ = nullptr;
    FeatureModuleRow recorder_;
    FeatureModuleList list_;
};

TEST_F(CommonProcTest, ArrowKeysStepNumericEditsWithinTheirLimits)
{
    PageRow* page = OpenPage(1001);
    ASSERT_TRUE(page);
    ControlRow* c = CtxFindControlByItem(ctx_, page, 2022);  // a numeric edit with a numeric node
    ASSERT_TRUE(c && c->window && c->node && c->item);
    DescNumericRange range;
    ASSERT_TRUE(DescGetNodeNumericRange(c->node, &range));
    ASSERT_LT(range.minimum + 2, range.maximum);
    RecordEvents();
    struct Case {
        LONG_PTR start;
        UINT key;
        UINT32 flags;
        LONG_PTR expected;
        bool event;
    } cases[] = {
        {range.minimum + 1, VK_UP, 0, range.minimum + 2, true},
        {range.minimum + 1, VK_DOWN, 0, range.minimum, true},
        {range.minimum, VK_DOWN, 0, range.minimum, false},
        {range.maximum, VK_UP, 0, range.maximum, false},
        {range.maximum - 1, VK_UP, 0, range.maximum, true},
        {range.minimum + 1, VK_UP, 0x200000, range.minimum + 1, false},  // the arrows do not step it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.start << " key " << k.key);
        ASSERT_TRUE(ItemSetControlOptionValue(ctx_, c, k.start));
        g_steps.clear();
        UINT32 flags = c->flags;
        c->flags |= k.flags;
        SendMessageW(c->window, WM_KEYDOWN, k.key, 0);
        c->flags = flags;
        EXPECT_EQ(ItemGetControlOptionValue(ctx_, c), k.expected);
        ASSERT_EQ(g_steps.size(), k.event ? 1u : 0u);
        if (k.event) { EXPECT_EQ(g_steps[0], k.expected); }
    }
}

LONG g_sizeMax = 0, g_sizeMin = 0;
BOOL SizeLimits(DriverContext*, const ControlRow*, LONG* first, LONG* second)
{
    *first = g_sizeMax;
    *second = g_sizeMin;
    return TRUE;
}

// A length in display units steps by one display unit and stops at the custom-size limits.
TEST_F(CommonProcTest, DisplayUnitEditsStepByOneUnitToTheSizeLimits)
{
    PageRow* page = OpenPage(1001);
    ASSERT_TRUE(page);
    ControlRow* c = CtxFindControlByItem(ctx_, page, 2022);
    ASSERT_TRUE(c && c->item);
    LONG unit = ItemSetFromDisplayUnits(ctx_, 0, 1);
    ASSERT_GT(unit, 0);
    ASSERT_TRUE(ItemSetControlOptionValue(ctx_, c, 500));
    LONG v = (LONG)ItemGetControlOptionValue(ctx_, c);
    PgSizeControlLimitsFn previous = PgSetSizeControlLimitsSource(SizeLimits);
    UINT32 flags = c->flags;
    c->flags |= 0x80000000u;
    struct Case {
        UINT key;
        LONG above, below;  // the limits around the value
        LONG expected;
    } cases[] = {{VK_UP, 3 * unit, unit, v + unit},
                 {VK_UP, unit / 2, unit, v + unit / 2},
                 {VK_DOWN, unit, unit / 2, v - unit / 2},
                 {VK_DOWN, unit, 3 * unit, v - unit},
                 {VK_UP, 0, unit, v}};
    for (const Case& k : cases) {
        ASSERT_TRUE(ItemSetControlOptionValue(ctx_, c, v));
        g_sizeMax = v + k.above;
        g_sizeMin = v - k.below;
        SendMessageW(c->window, WM_KEYDOWN, k.key, 0);
        EXPECT_EQ(ItemGetControlOptionValue(ctx_, c), k.expected) << k.above << " " << k.below;
    }
    c->flags = flags;
    PgSetSizeControlLimitsSource(previous);
}

// Typing into a text edit stays within the item's bytes; in a double-byte code page a
// double-byte character does not fit into the last byte. A paste into a full edit is refused.
TEST_F(CommonProcTest, TextEditsKeepTheItemsByteLimit)
{
    PageRow* page = OpenPage(1010);
    ASSERT_TRUE(page);
    ControlRow* c = CtxFindControlByItem(ctx_, page, 2241);  // the user id
    ASSERT_TRUE(c && c->window && c->item && c->node);
    INT32 bytes = (INT32)(c->item->sizeType & 0xFFFF) - 1;
    ASSERT_GT(bytes, 2);
    ASSERT_LT(bytes, 200);
    PLAT_MACHINE_CONFIG cfg;
    ASSERT_TRUE(PlatGetMachineConfig(&cfg));
    PLAT_MACHINE_CONFIG dbcs = cfg;
    dbcs.acp = 932;
    ASSERT_TRUE(PlatSetMachineConfig(&dbcs));
    std::u16string full(bytes - 1, u'a');
    struct Case {
        std::u16string before;
        char16_t typed;
        bool taken;
    } cases[] = {{u"", u'a', true},
                 {full, u'b', true},
                 {full + u"a", u'c', false},
                 {full, u'\u3042', false},
                 {std::u16string(bytes - 2, u'a'), u'\u3042', true},
                 {full + u"a", u'\b', true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.before.size());
        SetWindowTextW(c->window, k.before.c_str());
        SendMessageW(c->window, EM_SETSEL, k.before.size(), k.before.size());
        SendMessageW(c->window, WM_CHAR, k.typed, 0);
        WCHAR text[256];
        GetWindowTextW(c->window, text, 256);
        std::u16string after(text);
        std::u16string expected = k.before;
        if (k.taken) {
            if (k.typed == u'\b') expected.pop_back();
            else expected += k.typed;
        }
        EXPECT_EQ(after, expected);
    }
    // A full edit takes no paste; with a selection the paste replaces it.
    PlatUiSetClipboardText(u"zz");
    SetWindowTextW(c->window, (full + u"a").c_str());
    SendMessageW(c->window, EM_SETSEL, bytes, bytes);
    SendMessageW(c->window, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowTextLengthW(c->window), bytes);
    SendMessageW(c->window, EM_SETSEL, 0, 2);
    SendMessageW(c->window, WM_PASTE, 0, 0);
    WCHAR text[256];
    GetWindowTextW(c->window, text, 256);
    EXPECT_EQ(text[0], u'z');
    ASSERT_TRUE(PlatSetMachineConfig(&cfg));
}

// The hand shows over a picture that selects a setting of a shown control, and goes on a
// control that selects nothing; the kept cursor comes back.
TEST_F(CommonProcTest, HandCursorOverPicturesThatSelectASetting)
{
    PageRow* page = OpenPage(1001);
    ASSERT_TRUE(page);
    ControlRow* picture = CtxFindControlByItem(ctx_, page, 2020);
    ControlRow* radio = CtxFindControlByItem(ctx_, page, 2026);
    ControlRow* text = NULL;
    for (INT k = 0; k < page->controlCount && !text; k++)
        if (page->controls[k].controlType == 1 && page->controls[k].window && (page->controls[k].state & 3u) == 0)
            text = &page->controls[k];
    ASSERT_TRUE(picture && picture->window && radio && radio->node && text);
    picture->linkedControlId = radio->symbolId;
    HCURSOR arrow = LoadCursorW(NULL, IDC_ARROW);
    SetCursor(arrow);
    auto hover = [](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    };
    EXPECT_EQ(hover(picture->window), HTCLIENT);
    EXPECT_EQ(CtlCursorShown(ctx_), 1);
    EXPECT_NE(GetCursor(), arrow);
    EXPECT_EQ(SendMessageW(picture->window, WM_SETCURSOR, (WPARAM)picture->window, HTCLIENT), 1);
    EXPECT_EQ(hover(text->window), HTCLIENT);
    EXPECT_EQ(CtlCursorShown(ctx_), 0);
    EXPECT_EQ(GetCursor(), arrow);
    // The linked control greyed: no hand.
    radio->state |= 1u << CONTROL_STATE_GREY_SHIFT;
    for (INT k = 0; k < page->controlCount; k++)
        if (page->controls[k].symbolId == radio->symbolId) page->controls[k].state |= 1u << CONTROL_STATE_GREY_SHIFT;
    hover(picture->window);
    EXPECT_EQ(CtlCursorShown(ctx_), 0);
}

// ---- the auto-repeat ----------------------------------------------------------------------------------

const ControlTypeRow kRepeatRow = {.controlType = CTL_TYPE_BUTTON, .windowProc = CtlCommonWndProc};
const ControlTypeRow* RepeatLookup(UINT16 type) { return type == CTL_TYPE_BUTTON ? &kRepeatRow : CtlFindType(type); }
std::vector<DWORD> g_stepTimes;
INT32 CountStep(DriverContext*, PageRow*, ControlRow*)
{
    g_stepTimes.push_back(PlatUiGetClock());
    return 1;
}

// The user of the repeat test: at given clock times it moves the mouse off the button, back,
// and releases it (a timer window of its own).
struct RepeatUser {
    HWND page, button;
    DWORD start;
    DWORD outAt, backAt, releaseAt;
    size_t stepsAtOut = 0, stepsAtBack = 0, stepsAtRelease = 0;
    int done = 0;
};
RepeatUser* g_user = nullptr;
LRESULT CALLBACK UserProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_TIMER && g_user) {
        DWORD t = PlatUiGetClock() - g_user->start;
        RECT r;
        GetClientRect(g_user->page, &r);
        if (g_user->done == 0 && t >= g_user->outAt) {
            g_user->stepsAtOut = g_stepTimes.size();
            PostMessageW(g_user->page, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.right - 1, r.bottom - 1));
            g_user->done = 1;
        } else if (g_user->done == 1 && t >= g_user->backAt) {
            g_user->stepsAtBack = g_stepTimes.size();
            PostMessageW(g_user->button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 2));
            g_user->done = 2;
        } else if (g_user->done == 2 && t >= g_user->releaseAt) {
            g_user->stepsAtRelease = g_stepTimes.size();
            PostMessageW(g_user->button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
            g_user->done = 3;
        }
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

TEST_F(CommonProcTest, HeldStepButtonRepeatsWhileThePointerIsOverIt)
{
    CtlTypeLookupFn previous = CtlSetTypeLookup(RepeatLookup);
    CtlRepeatStepFn previousStep = CtlSetRepeatStep(CountStep);
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* button = CtxFindControlByItem(ctx_, page, 2072);
    ASSERT_TRUE(button && button->window);
    ASSERT_EQ((WNDPROC)GetWindowLongPtrW(button->window, GWLP_WNDPROC), CtlCommonWndProc);
    static const UINT16 kRepeat[2] = {5, 0};
    button->extra = (void*)kRepeat;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = UserProc;
    wc.lpszClassName = u"RepeatUser";
    RegisterClassExW(&wc);
    HWND userWindow = CreateWindowExW(0, u"RepeatUser", u"", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(userWindow);
    RepeatUser user = {page_, button->window, PlatUiGetClock(), 1050, 2050, 3050};
    g_user = &user;
    SetTimer(userWindow, 1, 50, NULL);
    g_stepTimes.clear();
    SendMessageW(button->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PlatUiPump();  // the repeat message starts the loop, which runs until the release
    KillTimer(userWindow, 1);
    g_user = nullptr;
    EXPECT_EQ(user.done, 3);
    ASSERT_GE(g_stepTimes.size(), 2u);
    EXPECT_EQ(g_stepTimes[0], user.start);                              // the press steps at once
    EXPECT_EQ(g_stepTimes[1] - user.start, 4u * CTL_REPEAT_PERIOD_MS);  // three ticks of delay
    EXPECT_GE(user.stepsAtOut, 6u);
    EXPECT_LE(user.stepsAtBack, user.stepsAtOut + 1);      // none while outside
    EXPECT_GE(user.stepsAtRelease, user.stepsAtBack + 8);  // resumed over it
    size_t atEnd = g_stepTimes.size();
    EXPECT_LE(atEnd, user.stepsAtRelease + 1);
    PlatUiAdvanceClock(1000);
    PlatUiPump();
    EXPECT_EQ(g_stepTimes.size(), atEnd);  // the timer is gone with the loop

    // Never released: the loop ends by itself after its tick bound.
    g_stepTimes.clear();
    SendMessageW(button->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PlatUiPump();
    EXPECT_LE(g_stepTimes.size(), (size_t)CTL_REPEAT_MAX_TICKS);
    EXPECT_GT(g_stepTimes.size(), (size_t)CTL_REPEAT_MAX_TICKS / 2);
    button->extra = NULL;
    DestroyWindow(userWindow);
    CtlSetRepeatStep(previousStep);
    CtlSetTypeLookup(previous == CtlFindType ? NULL : previous);
}

// ---- item tips -------------------------------------------------------------------------------------------

class ItemTipTest : public CommonProcTest {
protected:
    bool TipVisible()
    {
        DialogState* s = DlgGetState(ctx_);
        return s->tipWindow && (GetWindowLongW(s->tipWindow, GWL_STYLE) & WS_VISIBLE);
    }
    void CursorOver(HWND w)
    {
        RECT r;
        GetWindowRect(w, &r);
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

// None -> pending -> shown -> removed on the virtual clock: the same control and key keep the
// tip; a remove request while pending is ignored; a timer that fires with the mouse elsewhere
// leaves it hidden.
TEST_F(ItemTipTest, TipStateMachineOnTheVirtualClock)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* c = CtxFindControlByItem(ctx_, page, 2070);
    ControlRow* other = CtxFindControlByItem(ctx_, page, 2074);
    ASSERT_TRUE(c && other);
    c->tipStringId = 372;
    other->tipStringId = 373;
    SetFocus(other->window);
    DialogState* s = DlgGetState(ctx_);

    DlgShowItemTipAt(ctx_, c, page_, 10, 10);
    HWND pending = s->tipWindow;
    ASSERT_TRUE(pending);
    EXPECT_FALSE(TipVisible());
    EXPECT_NE(s->tipTimer, 0u);
    DlgShowItemTipAt(ctx_, c, page_, 10, 40);  // same control, same x: kept
    EXPECT_EQ(s->tipWindow, pending);
    DlgShowItemTipAt(ctx_, NULL, page_, 0, 0);  // remove while pending: ignored
    EXPECT_EQ(s->tipWindow, pending);
    CursorOver(c->window);
    PlatUiAdvanceClock(DLG_TIP_DELAY_MS - 1);
    PlatUiPump();
    EXPECT_FALSE(TipVisible());
    PlatUiAdvanceClock(1);
    PlatUiPump();
    EXPECT_TRUE(TipVisible());
    EXPECT_EQ(s->tipTimer, 0u);
    DlgShowItemTipAt(ctx_, NULL, page_, 0, 0);  // remove once shown
    EXPECT_EQ(s->tipWindow, nullptr);
    EXPECT_FALSE(IsWindow(pending));

    // The mouse left before the second: the tip stays hidden, the next request replaces it.
    DlgShowItemTipAt(ctx_, c, page_, 10, 10);
    CursorOver(other->window);
    PlatUiAdvanceClock(DLG_TIP_DELAY_MS);
    PlatUiPump();
    EXPECT_FALSE(TipVisible());
    HWND hidden = s->tipWindow;
    DlgShowItemTipAt(ctx_, other, page_, 10, 10);
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_EQ(s->tipControlId, 2074);
    // A control without a tip string gets no tip.
    c->tipStringId = 0;
    DlgShowItemTipAt(ctx_, c, page_, 50, 10);
    EXPECT_EQ(s->tipWindow, nullptr);
}

// Near the right or bottom edge of the screen, or a taskbar on that side, the tip moves in by
// 16 (horizontally) or 12 (vertically) pixels.
TEST_F(ItemTipTest, TipStaysInsideTheScreenAndOffTheTaskbar)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* c = CtxFindControlByItem(ctx_, page, 2070);
    ASSERT_TRUE(c);
    c->tipStringId = 372;
    DialogState* s = DlgGetState(ctx_);
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    auto place = [&](int x, int y) {
        DlgShowItemTipAt(ctx_, NULL, page_, 0, 0);
        DlgShowItemTipAt(ctx_, c, page_, x, y);
        RECT r = {0, 0, 0, 0};
        if (s->tipWindow) GetWindowRect(s->tipWindow, &r);
        DlgShowItemTipAt(ctx_, NULL, page_, 0, 0);  // pending: stays until replaced
        return r;
    };
    POINT origin = {0, 0};
    ClientToScreen(page_, &origin);
    RECT r = place(cx - origin.x - 2, 20);
    EXPECT_EQ(r.right, cx - 16);
    r = place(20, cy - origin.y - 2);
    EXPECT_EQ(r.bottom, cy - 12);
    r = place(21, 20);  // each placement at another x: another key, a new tip
    EXPECT_EQ(r.left, origin.x + 21);
    EXPECT_EQ(r.top, origin.y + 20);
    // A taskbar along the bottom limits the bottom.
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Shell_TrayWnd";
    RegisterClassExW(&wc);
    HWND bar = CreateWindowExW(0, u"Shell_TrayWnd", u"", WS_POPUP, 0, cy - 40, cx, 40, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(bar);
    r = place(22, cy - origin.y - 45);
    EXPECT_EQ(r.bottom, cy - 40 - 12);
    DestroyWindow(bar);
}

}  // namespace

namespace {

// The preset list's tip is the comment of the item under the pointer, its "\n" pairs made
// line breaks; moving within the item keeps the tip; an item with an empty comment has none.
TEST_F(ItemTipTest, PresetListTipShowsTheItemsComment)
{
    PageRow* page = OpenPage(1001);
    ASSERT_TRUE(page);
    ControlRow* list = CtxFindControlByItem(ctx_, page, 2001);
    ASSERT_TRUE(list && list->window && list->controlType == 50);
    SendMessageW(list->window, LB_RESETCONTENT, 0, 0);
    SendMessageW(list->window, LB_ADDSTRING, 0, (LPARAM)u"first");
    SendMessageW(list->window, LB_ADDSTRING, 0, (LPARAM)u"second");
    LPCWSTR file = LocGetUserIniPath(ctx_);
    LPCWSTR section = UsetGetListSection(ctx_);
    ASSERT_TRUE(file && section);
    WCHAR key[48];
    ASSERT_TRUE(WritePrivateProfileStringW(section, PresetFormatListKey(key, 0, 2), u"Office\\nduplex", file));
    ASSERT_TRUE(WritePrivateProfileStringW(section, PresetFormatListKey(key, 1, 2), u"", file));
    RECT r;
    GetWindowRect(list->window, &r);
    MapWindowPoints(NULL, page_, (LPPOINT)&r, 2);
    DialogState* s = DlgGetState(ctx_);
    DlgShowItemTipAt(ctx_, list, page_, r.left + 5, r.top + 5);
    ASSERT_TRUE(s->tipWindow);
    WCHAR text[64];
    GetWindowTextW(s->tipWindow, text, 64);
    EXPECT_EQ(std::u16string(text), u"Office\nduplex");
    HWND tip = s->tipWindow;
    DlgShowItemTipAt(ctx_, list, page_, r.left + 40, r.top + 30);  // the same item
    EXPECT_EQ(s->tipWindow, tip);
    DlgShowItemTipAt(ctx_, list, page_, r.left + 108 + 5, r.top + 5);  // the second: empty
    EXPECT_EQ(s->tipWindow, nullptr);
    DlgShowItemTipAt(ctx_, list, page_, r.left + 3 * 108 + 5, r.top + 5);  // past the entries
    EXPECT_EQ(s->tipWindow, nullptr);
}

}  // namespace

namespace {

// A picture paints itself through the common procedure: nothing is left to paint and the paint
// DC is the context's only while it paints.
TEST_F(CommonProcTest, PicturePaintsThroughTheCommonProcedure)
{
    PageRow* page = OpenPage(1001);
    ASSERT_TRUE(page);
    ControlRow* picture = CtxFindControlByItem(ctx_, page, 2020);
    ASSERT_TRUE(picture && picture->window && picture->controlType == 2);
    ASSERT_TRUE(IsWindowVisible(picture->window));
    InvalidateRect(picture->window, NULL, TRUE);
    UpdateWindow(picture->window);
    RECT r;
    EXPECT_FALSE(GetUpdateRect(picture->window, &r, FALSE));
    EXPECT_EQ(DlgGetState(ctx_)->paintDC, nullptr);
}

// Over a slider's arrow that cannot move it (the left one at the minimum, the right one at
// the maximum) the hit code is HTERROR; elsewhere it is not.
TEST_F(CommonProcTest, SliderArrowsAtTheirLimitsAreNoTarget)
{
    PageRow* page = OpenPage(1038);
    ASSERT_TRUE(page);
    ControlRow* slider = CtxFindControlByItem(ctx_, page, 2264);
    ControlRow* copies = CtxFindControlByItem(ctx_, CtxFindPageById(ctx_, 1001), 2022);
    ASSERT_TRUE(slider && slider->window && slider->controlType == 84 && copies && copies->node && copies->item);
    ASSERT_EQ((WNDPROC)GetWindowLongPtrW(slider->window, GWLP_WNDPROC), CtlCommonWndProc);
    // The slider shows the copies here: a numeric node with a known range.
    FeatureNode* node = slider->node;
    ItemDescriptor* item = slider->item;
    slider->node = copies->node;
    slider->item = copies->item;
    DescNumericRange range;
    ASSERT_TRUE(DescGetNodeNumericRange(slider->node, &range));
    RECT w;
    GetWindowRect(slider->window, &w);
    auto hit = [&](int x) { return SendMessageW(slider->window, WM_NCHITTEST, 0, MAKELPARAM(x, (w.top + w.bottom) / 2)); };
    struct Case {
        LONG_PTR value;
        bool leftStuck, rightStuck;
    } cases[] = {{range.minimum, true, false}, {range.maximum, false, true}, {range.minimum + 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(ItemSetControlOptionValue(ctx_, slider, c.value));
        EXPECT_EQ(hit(w.left + 1) == HTERROR, c.leftStuck);
        EXPECT_EQ(hit(w.right - 2) == HTERROR, c.rightStuck);
        EXPECT_NE(hit((w.left + w.right) / 2), HTERROR);
    }
    slider->node = node;
    slider->item = item;
}

}  // namespace
