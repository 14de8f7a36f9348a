// The control dispatch on an open page of the default model: subclassing once, the hooks
// taking messages before the types, the routing of commands and messages with the page
// repaint they ask for, combo selection by item data, the option cycle of pictures, the
// numeric character filter and the clicks of the common subclass procedure.
#include "controls/ctl_type_ids.h"
#include "controls/ctl_dispatch.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "description/desc_parse.h"
#include "settings/tables/item_ids.h"
#include "ui_fixture.h"
#include <vplxui.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

// What the fake type handlers and the fake hook saw.
struct Seen {
    UINT message;
    WPARAM wParam;
    ControlRow* control;
};
std::vector<Seen> g_seen;
INT32 g_handlerAnswer = 1;
INT32 g_hookAnswer = 0;
UINT g_hookMessage = 0;
DlgPageHandler g_previousHook = NULL;

INT32 FakeInit(DriverContext*, PageRow*, ControlRow* c)
{
    g_seen.push_back({WM_INITDIALOG, 0, c});
    return 7;
}
INT32 FakeCommand(DriverContext*, PageRow*, ControlRow* c, WPARAM wParam, LPARAM)
{
    g_seen.push_back({WM_COMMAND, wParam, c});
    return g_handlerAnswer;
}
INT32 FakeMessage(DriverContext*, PageRow*, ControlRow* c, UINT message, WPARAM wParam, LPARAM)
{
    g_seen.push_back({message, wParam, c});
    return g_handlerAnswer;
}
INT32 FakeActivate(DriverContext*, PageRow*, ControlRow* c, UINT message, WPARAM, LPARAM)
{
    g_seen.push_back({message, 0xAC, c});
    return 1;
}
void FakeRefresh(DriverContext*, PageRow*, ControlRow* c) { g_seen.push_back({WM_PAINT, 0, c}); }
// The controls whose activate handler ran, in order.
std::vector<ControlRow*> Activated()
{
    std::vector<ControlRow*> out;
    for (const Seen& s : g_seen)
        if (s.wParam == 0xAC) out.push_back(s.control);
    return out;
}

// Types 22, 41 and 48 get fake handlers; type 21 has a row without a window procedure; every
// other type keeps its real row.
ControlTypeRow g_rows[] = {
    {22, FakeActivate, FakeInit, FakeRefresh, FakeCommand, FakeMessage, CtlCommonWndProc},
    {41, FakeActivate, NULL, NULL, NULL, NULL, CtlCommonWndProc},
    {48, NULL, FakeInit, NULL, FakeCommand, FakeMessage, CtlCommonWndProc},
    {21, NULL, FakeInit, NULL, NULL, NULL, NULL},
};
const ControlTypeRow* FakeLookup(UINT16 type)
{
    for (const ControlTypeRow& r : g_rows)
        if (r.controlType == type) return &r;
    return type == 999 ? NULL : CtlFindType(type);
}

INT32 RecordingHook(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (control && message == g_hookMessage) {
        g_seen.push_back({message, 0xF00D, control});
        return g_hookAnswer;
    }
    return g_previousHook ? g_previousHook(ctx, page, control, message, wParam, lParam) : 0;
}

class CtlDispatchTest : public UiHostTest {
protected:
    void SetUp() override
    {
        UiHostTest::SetUp();
        if (HasFatalFailure()) return;
        previousLookup_ = CtlSetTypeLookup(FakeLookup);
        g_previousHook = DlgSetPageHandler(RecordingHook);
        g_seen.clear();
        g_handlerAnswer = 1;
        g_hookAnswer = 0;
        g_hookMessage = 0;
    }
    void TearDown() override
    {
        DlgSetPageHandler(g_previousHook);
        CtlSetTypeLookup(previousLookup_ == CtlFindType ? NULL : previousLookup_);
        UiHostTest::TearDown();
    }
    // The page made, with what its set-up sent forgotten.
    PageRow* OpenPage(UINT16 id)
    {
        PageRow* row = UiHostTest::OpenPage(id);
        g_seen.clear();
        return row;
    }
    // Whether a WM_PAINT was posted to the page (the page's own update region put aside).
    bool PaintPosted()
    {
        MSG m;
        bool posted = false;
        while (PeekMessageW(&m, page_, 0, 0, PM_REMOVE))
            if (m.message == WM_PAINT && m.hwnd == page_) posted = true;
        return posted;
    }
    CtlTypeLookupFn previousLookup_ = NULL;
};

TEST_F(CtlDispatchTest, InitSubclassesOnceAndRunsTheInitHandler)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* check = CtxFindControlByItem(ctx_, page, 2070);   // type 22
    ControlRow* button = CtxFindControlByItem(ctx_, page, 2072);  // type 21
    ASSERT_TRUE(check && button && check->window && button->window);
    // Opening the page subclassed the control, keeping its class procedure.
    WNDPROC classProc = (WNDPROC)GetClassLongPtrW(check->window, GCLP_WNDPROC);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(check->window, GWLP_WNDPROC), CtlCommonWndProc);
    EXPECT_EQ((WNDPROC)check->savedWindowProc, classProc);
    EXPECT_EQ((ControlRow*)GetWindowLongPtrW(check->window, GWLP_USERDATA), check);
    // A new window for the row: subclassed once; again, also after the row forgot its saved
    // procedure, the window is not subclassed with itself. The init handler runs each time.
    HWND keep = check->window;
    void* keepSaved = check->savedWindowProc;
    HWND fresh = CreateWindowExW(0, u"Button", u"", WS_CHILD, 0, 0, 10, 10, page_, NULL, NULL, NULL);
    ASSERT_TRUE(fresh);
    check->window = fresh;
    check->savedWindowProc = NULL;
    EXPECT_EQ(CtlInitControl(ctx_, page, check), 7);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(fresh, GWLP_WNDPROC), CtlCommonWndProc);
    EXPECT_EQ((WNDPROC)check->savedWindowProc, classProc);
    EXPECT_EQ((ControlRow*)GetWindowLongPtrW(fresh, GWLP_USERDATA), check);
    EXPECT_EQ(CtlInitControl(ctx_, page, check), 7);
    EXPECT_EQ((WNDPROC)check->savedWindowProc, classProc);
    check->savedWindowProc = NULL;
    EXPECT_EQ(CtlInitControl(ctx_, page, check), 7);
    EXPECT_EQ(check->savedWindowProc, nullptr);
    SendMessageW(fresh, WM_SETTEXT, 0, (LPARAM)u"x");  // reaches the default procedure, no loop
    check->window = keep;
    check->savedWindowProc = keepSaved;
    DestroyWindow(fresh);
    // A type without a window procedure is not subclassed; a type without a row does nothing.
    WNDPROC buttonOwn = (WNDPROC)GetWindowLongPtrW(button->window, GWLP_WNDPROC);
    button->savedWindowProc = NULL;
    EXPECT_EQ(CtlInitControl(ctx_, page, button), 7);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(button->window, GWLP_WNDPROC), buttonOwn);
    EXPECT_EQ(button->savedWindowProc, nullptr);
    UINT16 type = button->controlType;
    button->controlType = 999;
    EXPECT_EQ(CtlInitControl(ctx_, page, button), 0);
    button->controlType = type;
    size_t inits = 0;
    for (const Seen& seen : g_seen) inits += seen.message == WM_INITDIALOG;
    EXPECT_EQ(inits, 4u);
    // A hook that takes WM_INITDIALOG: 0, no handler.
    g_seen.clear();
    g_hookMessage = WM_INITDIALOG;
    g_hookAnswer = 1;
    EXPECT_EQ(CtlInitControl(ctx_, page, check), 0);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].wParam, (WPARAM)0xF00D);
}

// One table for commands and messages: the hooks first, the control's id for commands, hidden
// controls and the preset list's right button refused, and which results ask for a repaint.
TEST_F(CtlDispatchTest, CommandsAndMessagesReachTheTypeAfterTheHooks)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* check = CtxFindControlByItem(ctx_, page, 2070);
    ASSERT_TRUE(check);
    struct Case {
        const char* what;
        bool command;
        UINT message;
        WPARAM wParam;
        INT32 hook, handler;
        bool hidden;
        INT32 result;
        size_t seen;  // calls recorded: the hook's, then the handler's
        bool repaint;
    } cases[] = {
        {"command handled", true, WM_COMMAND, MAKEWPARAM(2070, BN_CLICKED), 0, 1, false, 1, 2, true},
        {"command refused", true, WM_COMMAND, MAKEWPARAM(2070, BN_CLICKED), 0, 0, false, 0, 2, false},
        {"command of another id", true, WM_COMMAND, MAKEWPARAM(2072, BN_CLICKED), 0, 1, false, 0, 1, false},
        {"command taken by a hook", true, WM_COMMAND, MAKEWPARAM(2070, BN_CLICKED), 1, 1, false, 0, 1, false},
        {"message handled", false, WM_HSCROLL, 0, 0, 1, false, 1, 2, true},
        {"message refused", false, WM_HSCROLL, 0, 0, 0, false, 0, 2, false},
        {"message taken by a hook", false, WM_HSCROLL, 0, 5, 1, false, 5, 1, true},
        {"draw item: no repaint", false, WM_DRAWITEM, 0, 0, 1, false, 1, 2, false},
        {"list colours: no repaint", false, WM_CTLCOLORLISTBOX, 0, 0, 1, false, 1, 2, false},
        {"scroll bar colours: no repaint", false, WM_CTLCOLORSCROLLBAR, 0, 0, 1, false, 1, 2, false},
        {"hidden control", false, WM_HSCROLL, 0, 0, 1, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaintPosted();
        g_seen.clear();
        g_hookMessage = c.message;
        g_hookAnswer = c.hook;
        g_handlerAnswer = c.handler;
        UINT32 state = check->state;
        if (c.hidden) check->state = (check->state & ~3u) | 1u;
        INT32 r = c.command ? CtlDispatchCommand(ctx_, page, check, c.wParam, 0)
                            : CtlDispatchMessage(ctx_, page, check, c.message, c.wParam, 0);
        check->state = state;
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(g_seen.size(), c.seen);
        EXPECT_EQ(PaintPosted(), c.repaint);
    }
    // The preset list refuses the right button before anything sees it.
    PageRow* presets = CtxFindPageById(ctx_, 1001);
    ControlRow* list = CtxFindControlByItem(ctx_, presets, 2001);
    ASSERT_TRUE(list);
    g_seen.clear();
    g_hookMessage = WM_RBUTTONDOWN;
    g_hookAnswer = 1;
    EXPECT_EQ(CtlDispatchMessage(ctx_, presets, list, WM_RBUTTONDOWN, 0, 0), 0);
    EXPECT_TRUE(g_seen.empty());
    // The slider's press through the page never reaches its handler.
    UINT16 type = check->controlType;
    check->controlType = 84;
    EXPECT_EQ(CtlRunMessage(ctx_, page, check, WM_LBUTTONDOWN, 0, 0), 0);
    check->controlType = type;
}

TEST_F(CtlDispatchTest, ComboSelectionByItemData)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* combo = CtxFindControlByItem(ctx_, page, 2064);  // type 48
    ASSERT_TRUE(combo && combo->window);
    SendMessageW(combo->window, CB_RESETCONTENT, 0, 0);
    const LONG_PTR data[] = {40, 41, 42};
    for (LONG_PTR d : data) {
        LRESULT i = SendMessageW(combo->window, CB_ADDSTRING, 0, (LPARAM)u"entry");
        SendMessageW(combo->window, CB_SETITEMDATA, (WPARAM)i, d);
    }
    struct Case {
        UINT16 control;
        LONG_PTR value;
        INT32 handler, result, selected;
        size_t calls;
    } cases[] = {{2064, 41, 9, 9, 1, 1}, {2064, 42, 0, 0, 2, 1}, {2064, 77, 9, 3, 2, 0}, {4242, 41, 9, 0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        g_seen.clear();
        g_handlerAnswer = c.handler;
        EXPECT_EQ(CtlSelectComboByData(ctx_, page, c.control, c.value), c.result);
        EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), c.selected);
        ASSERT_EQ(g_seen.size(), c.calls);
        if (c.calls) { EXPECT_EQ(g_seen[0].wParam, MAKEWPARAM(0, CBN_SELCHANGE)); }
    }
}

// The option codes of a control's list node, in node order.
std::vector<UINT16> NodeOptions(const FeatureNode* node)
{
    std::vector<UINT16> out;
    for (const void* e = node ? DescNodeValue(node) : NULL; e; e = ItemGetNodeValueRecord(node, e))
        out.push_back(ItemGetNodeValue(node, e));
    return out;
}

TEST_F(CtlDispatchTest, PictureCyclesThroughTheOptionsOfItsNode)
{
    PageRow* page = OpenPage(1001);
    ASSERT_TRUE(page);
    // A control of the page whose node lists at least three options, none of them 0.
    ControlRow* c = NULL;
    std::vector<UINT16> options;
    for (INT k = 0; k < page->controlCount && !c; k++) {
        ControlRow* r = &page->controls[k];
        options = NodeOptions(r->node);
        bool usable = r->item && options.size() >= 3;
        for (UINT16 o : options) usable = usable && o != 0 && !RuleIsOptionDisabled(r->node, o, ctx_);
        if (usable) c = r;
    }
    ASSERT_TRUE(c);
    // From each option to the next, the last wrapping to the first.
    for (size_t i = 0; i < options.size(); i++) {
        ASSERT_TRUE(ItemSetControlOptionValue(ctx_, c, options[i]));
        ASSERT_EQ(ItemGetControlOptionValue(ctx_, c), options[i]);
        EXPECT_EQ(CtlActivateCycleOption(ctx_, page, c, WM_LBUTTONUP, 0, 0), 1) << i;
        EXPECT_EQ(ItemGetControlOptionValue(ctx_, c), options[(i + 1) % options.size()]) << i;
    }
    // No node: nothing selected.
    FeatureNode* node = c->node;
    c->node = NULL;
    ASSERT_TRUE(ItemSetControlOptionValue(ctx_, c, options[0]));
    EXPECT_EQ(CtlActivateCycleOption(ctx_, page, c, WM_LBUTTONUP, 0, 0), 0);
    c->node = node;
    EXPECT_EQ(ItemGetControlOptionValue(ctx_, c), options[0]);
}

TEST_F(CtlDispatchTest, NumericCharactersTestTheWholeCode)
{
    struct Case {
        UINT character;
        BOOL point, comma;
    } cases[] = {{'0', TRUE, TRUE},     {'9', TRUE, TRUE},      {'/', FALSE, FALSE},     {':', FALSE, FALSE},
                 {VK_BACK, TRUE, TRUE}, {'.', TRUE, FALSE},     {',', FALSE, TRUE},      {'a', FALSE, FALSE},
                 {0x130, FALSE, FALSE}, {0x132E, FALSE, FALSE}, {0x1002C, FALSE, FALSE}, {0xFF10, FALSE, FALSE}};
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLanguageID, 1, NULL));
    for (const Case& c : cases) EXPECT_EQ(CtlIsNumericChar(ctx_, c.character), c.point) << c.character;
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLanguageID, 3, NULL));
    for (const Case& c : cases) EXPECT_EQ(CtlIsNumericChar(ctx_, c.character), c.comma) << c.character;
}

// The common procedure on the numeric edit and the picture the page subclassed: characters the filter
// refuses never reach the edit; a click on a picture linked to a radio group activates the
// button after the selected one.
TEST_F(CtlDispatchTest, CommonProcedureFiltersDigitsAndClicksPictures)
{
    PageRow* page = OpenPage(1002);
    ASSERT_TRUE(page);
    ControlRow* copies = CtxFindControlByItem(ctx_, page, 2083);  // type 63
    ASSERT_TRUE(copies && copies->window);
    ASSERT_EQ((WNDPROC)GetWindowLongPtrW(copies->window, GWLP_WNDPROC), CtlCommonWndProc);
    SetWindowTextW(copies->window, u"");
    for (UINT ch : {(UINT)'1', (UINT)'x', 0x132u, (UINT)'2', (UINT)'-'}) SendMessageW(copies->window, WM_CHAR, ch, 0);
    WCHAR text[16] = {0};
    GetWindowTextW(copies->window, text, 16);
    EXPECT_EQ(std::u16string(text), u"12");

    ControlRow* picture = CtxFindControlByItem(ctx_, page, 2077);
    ControlRow* portrait = CtxFindControlByItem(ctx_, page, 2026);
    ControlRow* landscape = CtxFindControlByItem(ctx_, page, 2027);
    ASSERT_TRUE(picture && picture->window && portrait && landscape);
    picture->linkedControlId = portrait->symbolId;
    ASSERT_EQ((WNDPROC)GetWindowLongPtrW(picture->window, GWLP_WNDPROC), CtlCommonWndProc);
    struct Case {
        LONG_PTR selected;
        ControlRow* target;
    } cases[] = {{2026, landscape}, {2027, portrait}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ItemSetControlOptionValue(ctx_, portrait, c.selected));
        g_seen.clear();
        SendMessageW(picture->window, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        std::vector<ControlRow*> activated = Activated();
        ASSERT_EQ(activated.size(), 1u) << c.selected;
        EXPECT_EQ(activated[0], c.target);
    }
    // Outside the picture, or with the target greyed: no activation.
    g_seen.clear();
    SendMessageW(picture->window, WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
    landscape->state |= 1u << CONTROL_STATE_GREY_SHIFT;
    portrait->state |= 1u << CONTROL_STATE_GREY_SHIFT;
    SendMessageW(picture->window, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(Activated().empty());
}

}  // namespace

namespace {

// The page procedure hands its controls what is theirs: commands by control id, drawing and
// measuring to the control named by wParam, other messages to the first control that takes
// them; the layout refreshes every shown control.
TEST_F(CtlDispatchTest, PageRoutesMessagesToItsControls)
{
    page_ = DlgCreatePageWindow(ctx_, 1002, host_);
    ASSERT_TRUE(page_);
    PlatUiPump();
    PageRow* page = CtxFindPageById(ctx_, 1002);
    ControlRow* check = CtxFindControlByItem(ctx_, page, 2070);
    ControlRow* combo = CtxFindControlByItem(ctx_, page, 2064);
    ASSERT_TRUE(check && combo);
    bool refreshed = false;
    for (const Seen& s : g_seen) refreshed = refreshed || (s.message == WM_PAINT && s.control == check);
    EXPECT_TRUE(refreshed);
    // The first shown row whose (fake) type has a message handler.
    ControlRow* firstHandler = NULL;
    for (INT k = 0; k < page->controlCount && !firstHandler; k++) {
        ControlRow* r = &page->controls[k];
        if (r->window && (r->state & 3u) != 1 &&
            (r->controlType == CTL_TYPE_CHECK_BOX || r->controlType == CTL_TYPE_DRAWN_COMBO))
            firstHandler = r;
    }
    struct Case {
        UINT message;
        WPARAM wParam;
        INT32 answer;
        ControlRow* first;  // the first control the handlers saw, NULL for none
        INT_PTR result;
    } cases[] = {
        {WM_COMMAND, MAKEWPARAM(2070, BN_CLICKED), 1, check, TRUE},
        {WM_COMMAND, MAKEWPARAM(2070, BN_CLICKED), 0, check, FALSE},
        {WM_COMMAND, MAKEWPARAM(4242, BN_CLICKED), 1, NULL, FALSE},
        {WM_DRAWITEM, 2064, 1, combo, TRUE},
        {WM_DRAWITEM, 4242, 1, NULL, FALSE},
        {WM_HSCROLL, 0, 0, firstHandler, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " " << LOWORD(c.wParam));
        g_seen.clear();
        g_handlerAnswer = c.answer;
        DRAWITEMSTRUCT draw = {};
        INT_PTR r = DlgPageProc(page_, c.message, c.wParam, c.message == WM_DRAWITEM ? (LPARAM)&draw : 0);
        EXPECT_EQ(r != 0, c.result != 0);
        ControlRow* first = NULL;
        for (const Seen& s : g_seen)
            if (s.message == c.message && !first) first = s.control;
        EXPECT_EQ(first, c.first);
    }
}

}  // namespace

namespace {

// A click on a source-tray region of the printer picture selects that tray in combo 2007,
// unless the tray lock is on and the region is not the locked tray.
TEST_F(CtlDispatchTest, PrinterPictureClickSelectsTheTrayUnlessLockedElsewhere)
{
    PageRow* page = OpenPage(1001);
    ASSERT_TRUE(page);
    ControlRow* picture = CtxFindControlByItem(ctx_, page, 2020);
    ControlRow* combo = CtxFindControlByItem(ctx_, page, 2007);
    ASSERT_TRUE(picture && picture->window && combo && combo->window);
    ASSERT_EQ((WNDPROC)GetWindowLongPtrW(picture->window, GWLP_WNDPROC), CtlCommonWndProc);
    picture->controlId = 2067;  // this picture stands in as the printer picture
    picture->state &= ~0xFu;
    combo->state &= ~0xFu;
    MoveWindow(picture->window, 0, 0, 200, 200, FALSE);
    SendMessageW(combo->window, CB_RESETCONTENT, 0, 0);
    for (LONG_PTR tray : {3, 2}) {  // the second tray, then the first
        LRESULT i = SendMessageW(combo->window, CB_ADDSTRING, 0, (LPARAM)u"tray");
        SendMessageW(combo->window, CB_SETITEMDATA, (WPARAM)i, tray);
    }
    ItemDescriptor* source = ItemFindById(ctx_, ITEM_dmDefaultSource);
    ASSERT_TRUE(source);
    struct Case {
        LONG_PTR lock;
        LONG_PTR lockedTray;
        bool selected;
    } cases[] = {{0, 0, true}, {1, 3, false}, {1, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lock " << c.lock << " tray " << c.lockedTray);
        SendMessageW(combo->window, CB_SETCURSEL, 0, 0);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLock000InfoBitTray, c.lock, NULL));
        ASSERT_TRUE(
            ItemSetStoredValueById(ctx_, ITEM_wdmLock001Info, ItemOptionToStoredValue(ctx_, source, c.lockedTray), NULL));
        g_seen.clear();
        SendMessageW(picture->window, WM_LBUTTONUP, 0, MAKELPARAM(50, 100));  // in the first tray's region
        EXPECT_EQ(SendMessageW(combo->window, CB_GETCURSEL, 0, 0), c.selected ? 1 : 0);
        bool commanded = false;
        for (const Seen& s : g_seen) commanded = commanded || (s.message == WM_COMMAND && s.control == combo);
        EXPECT_EQ(commanded, c.selected);
    }
    picture->controlId = 2020;
}

}  // namespace

namespace {

// The cycle passes over options the rules disable: from the enabled option before a disabled
// one it goes to the next enabled option after it.
TEST_F(CtlDispatchTest, PictureCycleSkipsDisabledOptions)
{
    ASSERT_TRUE(OpenPage(1001));
    for (INT p = 0; p < ctx_->pages->count; p++) {
        PageRow* row = &ctx_->pages->rows[p];
        for (INT k = 0; k < row->controlCount; k++) {
            ControlRow* c = &row->controls[k];
            std::vector<UINT16> options = NodeOptions(c->node);
            if (!c->item || options.size() < 3) continue;
            std::vector<bool> enabled;
            for (UINT16 o : options) enabled.push_back(o != 0 && !RuleIsOptionDisabled(c->node, o, ctx_));
            for (size_t i = 0; i + 2 < options.size() + 1; i++) {
                size_t next = (i + 1) % options.size();
                if (!enabled[i] || enabled[next] || options[next] == 0) continue;
                size_t expect = next;
                while (!enabled[expect]) expect = (expect + 1) % options.size();
                if (expect == i) continue;
                ASSERT_TRUE(ItemSetControlOptionValue(ctx_, c, options[i]));
                if (ItemGetControlOptionValue(ctx_, c) != options[i]) continue;
                EXPECT_EQ(CtlActivateCycleOption(ctx_, row, c, WM_LBUTTONUP, 0, 0), 1);
                EXPECT_EQ(ItemGetControlOptionValue(ctx_, c), options[expect]) << c->controlId;
                return;
            }
        }
    }
    GTEST_SKIP() << "the model disables no option between two enabled ones";
}

}  // namespace
