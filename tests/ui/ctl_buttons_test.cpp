// Check boxes, radio buttons and push buttons: the check state both ways as tables, the
// auto-repeat step rows held to their ranges, the push buttons' labels, and their faces with
// the option pictures (beside the label, centred without one, in the left square of a
// two-part label).
#include "controls/ctl_buttons.h"
#include "ctl_window_fixture.h"
#include "settings/tables/item_ids.h"
#include "settings/context/context_pages.h"
#include "settings/resources/res_strings.h"
#include <vplxgdi.h>
#include <vplxui.h>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

const COLORREF kBlack = RGB(0, 0, 0);

class CtlButtonTest : public CtlWindowTest {
protected:
    void SetUp() override
    {
        CtlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        savedStrings_ = ResSetStringProvider(Strings);
    }
    void TearDown() override
    {
        ResSetStringProvider(savedStrings_);
        CtlWindowTest::TearDown();
    }
    static INT32 Strings(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity)
    {
        static const std::map<UINT, std::u16string> kStrings = {{13187, u"Defaults"}, {40001, u"Upper"}, {40002, u"Lower"}};
        auto it = kStrings.find(id);
        if (it == kStrings.end() || capacity <= 0) return 0;
        lstrcpynW(buf, (LPCWSTR)it->second.c_str(), capacity);
        return lstrlenW(buf);
    }
    LONG_PTR Value(ControlRow* r) { return ItemGetControlOptionValue(ctx_, r); }
    void Set(ControlRow* r, LONG_PTR v) { ASSERT_TRUE(ItemSetControlOptionValue(ctx_, r, v)); }
    std::u16string Text(HWND w)
    {
        WCHAR t[64] = {0};
        GetWindowTextW(w, t, 64);
        return std::u16string((const char16_t*)t);
    }
    ResStringProvider savedStrings_ = NULL;
};

TEST_F(CtlButtonTest, CheckBoxShowsAndStoresItsValue)
{
    Child(u"Button", u"Box", BS_AUTOCHECKBOX, 2088, 5, 5, 100, 14);
    ControlRow* r = Row(2088, 22, ITEM_vdmFuncSelectWaterMark, NULL);
    for (LONG_PTR v : {1, 0}) {
        Set(r, v);
        CtlRefreshCheck(ctx_, &page_, r);
        EXPECT_EQ(IsDlgButtonChecked(page_.window, 2088), (UINT)v);
    }
    // The command stores the inverse of the value when the box and the value disagree.
    struct Case {
        LONG_PTR value;
        UINT box;
        INT32 result;
        LONG_PTR stored;
    } cases[] = {{0, BST_CHECKED, 1, 1}, {1, BST_UNCHECKED, 1, 0}, {1, BST_CHECKED, 0, 1}, {0, BST_UNCHECKED, 0, 0}};
    for (const Case& c : cases) {
        Set(r, c.value);
        CheckDlgButton(page_.window, 2088, c.box);
        EXPECT_EQ(CtlCheckCommand(ctx_, &page_, r, MAKEWPARAM(2088, BN_CLICKED), (LPARAM)r->window), c.result)
            << c.value << " " << c.box;
        EXPECT_EQ(Value(r), c.stored) << c.value << " " << c.box;
    }
    // A picture standing for the box toggles it.
    Set(r, 0);
    EXPECT_EQ(CtlActivateCheck(ctx_, &page_, r, WM_LBUTTONUP, 0, 0), 1);
    EXPECT_EQ(Value(r), 1);
    EXPECT_EQ(CtlActivateCheck(ctx_, &page_, r, WM_LBUTTONUP, 0, 0), 1);
    EXPECT_EQ(Value(r), 0);
    // Without an item the box is left alone.
    ControlRow* bare = Row(2088, 22, 0, NULL);
    EXPECT_EQ(CtlCheckCommand(ctx_, &page_, bare, MAKEWPARAM(2088, BN_CLICKED), 0), 0);
    EXPECT_EQ(CtlActivateCheck(ctx_, &page_, bare, WM_LBUTTONUP, 0, 0), 0);
}

TEST_F(CtlButtonTest, RadioGroupChecksTheButtonItsValueNames)
{
    Child(u"Button", u"Mm", BS_AUTORADIOBUTTON, 2182, 5, 5, 100, 14);
    Child(u"Button", u"Inch", BS_AUTORADIOBUTTON, 2183, 5, 20, 100, 14);
    ControlRow* mm = Row(2182, 41, ITEM_wdmWmAngle, NULL);
    ControlRow* inch = Row(2183, 41, ITEM_wdmWmAngle, NULL);
    struct Shown {
        LONG_PTR value;
        UINT mm, inch;
    } shown[] = {{2183, BST_UNCHECKED, BST_CHECKED}, {2182, BST_CHECKED, BST_UNCHECKED}, {7, BST_UNCHECKED, BST_UNCHECKED}};
    for (const Shown& s : shown) {
        Set(mm, s.value);
        CtlRefreshRadio(ctx_, &page_, mm);
        CtlRefreshRadio(ctx_, &page_, inch);
        EXPECT_EQ(IsDlgButtonChecked(page_.window, 2182), s.mm) << s.value;
        EXPECT_EQ(IsDlgButtonChecked(page_.window, 2183), s.inch) << s.value;
    }
    struct Case {
        LONG_PTR value;
        UINT box;
        INT32 result;
        LONG_PTR stored;
    } cases[] = {
        {2182, BST_CHECKED, 1, 2183},    // chosen: stores its id
        {2183, BST_CHECKED, 0, 2183},    // clicked again while chosen: nothing
        {2183, BST_UNCHECKED, 1, 2183},  // the value names it but it shows unchecked: stored again
        {2182, BST_UNCHECKED, 0, 2182},  // another button's notification: nothing
    };
    for (const Case& c : cases) {
        Set(inch, c.value);
        CheckDlgButton(page_.window, 2183, c.box);
        EXPECT_EQ(CtlRadioCommand(ctx_, &page_, inch, MAKEWPARAM(2183, BN_CLICKED), (LPARAM)inch->window), c.result)
            << c.value << " " << c.box;
        EXPECT_EQ(Value(inch), c.stored) << c.value << " " << c.box;
    }
    EXPECT_EQ(CtlActivateRadio(ctx_, &page_, mm, WM_LBUTTONUP, 0, 0), 1);
    EXPECT_EQ(Value(inch), 2182);
}

TEST_F(CtlButtonTest, StepRowsMoveTheirControlsWithinTheirRanges)
{
    ControlRow* red = Row(2273, 63, ITEM_wdmWmFontPoint, NumericNode(0, 10));
    ControlRow* green = Row(2275, 63, ITEM_wdmWmFontScale, NumericNode(0, 10));
    ControlRow* list = Row(2277, 48, ITEM_wdmWmAngle, ListNode(DESC_TYPE_PICKONE, {1, 2}));  // not numeric
    ControlRow* button = Row(2502, 21, 0, NULL);
    StepButtonRow rows[4] = {};
    rows[0].controlId = 2273, rows[0].step = 3;
    rows[1].controlId = 2275, rows[1].step = -3;
    rows[2].controlId = 2277, rows[2].step = 1;
    rows[3].controlId = 2999, rows[3].step = 1;  // no such control on the page
    StepButtonExtra steps = {5, 4, {0}, rows};
    button->extra = &steps;
    std::vector<ControlRow*> on = PutOnPage({red, green, list, button});
    Set(on[0], 5);
    Set(on[1], 5);
    Set(on[2], 1);
    struct Step {
        LONG_PTR red, green;
    } after[] = {{8, 2}, {10, 0}, {10, 0}};
    for (const Step& s : after) {
        EXPECT_EQ(CtlApplyStepRows(ctx_, &page_, on[3]), 1);
        EXPECT_EQ(Value(on[0]), s.red);
        EXPECT_EQ(Value(on[1]), s.green);
        EXPECT_EQ(Value(on[2]), 1);
    }
    // A button without step rows changes nothing.
    EXPECT_EQ(CtlApplyStepRows(ctx_, &page_, on[0]), 1);
    EXPECT_EQ(Value(on[0]), 10);
}

TEST_F(CtlButtonTest, ButtonLabelsComeFromTheLabelTable)
{
    Child(u"Button", u"orig", BS_OWNERDRAW, 2003, 5, 5, 100, 14);
    Child(u"Button", u"orig", BS_OWNERDRAW, 2002, 5, 20, 100, 14);
    Child(u"Button", u"orig", BS_OWNERDRAW, 2010, 5, 35, 100, 14);
    Child(u"Button", u"orig", BS_OWNERDRAW, 2500, 5, 50, 100, 14);
    struct Case {
        UINT16 id;
        const char16_t* text;
    } cases[] = {{2003, u"Defaults"}, {2002, u""}, {2010, u"orig"}};  // a label, no text, no row
    for (const Case& c : cases) {
        ControlRow* r = Row(c.id, 21, 0, NULL);
        EXPECT_EQ(CtlInitButton(ctx_, &page_, r), 1);
        EXPECT_EQ(Text(r->window), c.text) << c.id;
        EXPECT_EQ(ctx_->work->pendingLabelId, 0) << c.id;
    }
    ButtonLabelExtra labels = {9, 40001, 40002, 0, 1};
    ControlRow* two = Row(2500, 24, 0, NULL);
    EXPECT_EQ(CtlInitLabelButton(ctx_, &page_, two), 1);
    EXPECT_EQ(Text(two->window), u"orig");  // no block: as the template made it
    two->extra = &labels;
    EXPECT_EQ(CtlInitLabelButton(ctx_, &page_, two), 1);
    EXPECT_EQ(Text(two->window), u"Upper Lower");
}

// Draws buttons into a white memory DC of 120 x 60, as buttons of 120 x 24 unless told.
class ButtonFaceTest : public CtlButtonTest {
protected:
    void SetUp() override
    {
        CtlButtonTest::SetUp();
        if (HasFatalFailure()) return;
        dc_ = CreateCompatibleDC(NULL);
        bitmap_ = CreateBitmap(120, 60, 1, 32, NULL);
        old_ = SelectObject(dc_, bitmap_);
    }
    void TearDown() override
    {
        if (dc_) {
            SelectObject(dc_, old_);
            DeleteObject(bitmap_);
            DeleteDC(dc_);
        }
        CtlButtonTest::TearDown();
    }
    INT32 Draw(ControlRow* r, int height = 24, UINT action = ODA_DRAWENTIRE)
    {
        RECT back = {0, 0, 120, 60}, all = {0, 0, 120, height};
        FillRect(dc_, &back, (HBRUSH)GetStockObject(WHITE_BRUSH));
        DRAWITEMSTRUCT d = {};
        d.CtlType = ODT_BUTTON;
        d.CtlID = r->controlId;
        d.itemAction = action;
        d.hwndItem = r->window;
        d.hDC = dc_;
        d.rcItem = all;
        first_ = PlatGdiGetOpCount();
        return CtlButtonMessage(ctx_, &page_, r, WM_DRAWITEM, r->controlId, (LPARAM)&d);
    }
    // The drawn texts since the last Draw, as "text 'X' at x,y" lines.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> out;
        char line[600];
        for (UINT i = first_; i < PlatGdiGetOpCount(); i++) {
            PlatGdiGetOp(i, line, sizeof line);
            if (!strncmp(line, "text '", 6)) out.push_back(line);
        }
        return out;
    }
    HDC dc_ = NULL;
    HBITMAP bitmap_ = NULL;
    HGDIOBJ old_ = NULL;
    UINT first_ = 0;
};

// The enabled portrait picture (32 x 32) has its black frame's corner at (7, 2).
TEST_F(ButtonFaceTest, PlainButtonPutsThePictureBesideItsLabelOrCentresIt)
{
    Child(u"Button", u"", BS_OWNERDRAW, 2002, 5, 5, 120, 24);   // label 0xFFFF: no text
    Child(u"Button", u"", BS_OWNERDRAW, 2010, 5, 35, 120, 24);  // no label row: "..."
    Child(u"Button", u"", BS_OWNERDRAW, 2003, 5, 65, 120, 24);  // a label
    FeatureNode* node = ListNode(DESC_TYPE_PICKMANY, {6174});
    SIZE dots = {0, 0}, defaults = {0, 0};
    GetTextExtentPoint32W(dc_, TEXT("..."), 3, &dots);
    GetTextExtentPoint32W(dc_, TEXT("Defaults"), 8, &defaults);
    struct Case {
        UINT16 id;
        int x;
        const char* text;
    } cases[] = {{2002, 120 / 2 - 24 / 2, nullptr},
                 {2010, 120 / 2 - 24 - dots.cx / 2, "'...'"},
                 {2003, 120 / 2 - 24 - defaults.cx / 2, "'Defaults'"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ControlRow* r = Row(c.id, 21, 0, node);
        EXPECT_EQ(Draw(r), 1);
        EXPECT_EQ(GetPixel(dc_, c.x + 7, 2 + 2), kBlack);
        EXPECT_EQ(GetPixel(dc_, c.x + 6, 2 + 5), GetSysColor(COLOR_BTNFACE));  // the key shows the face
        std::vector<std::string> texts = Texts();
        if (!c.text) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find(c.text), std::string::npos) << texts[0];
        }
        EXPECT_EQ(state_->buttonTextId, 0);
    }
    // A message that draws nothing of the button, and other messages.
    ControlRow* r = Row(2002, 21, 0, node);
    EXPECT_EQ(Draw(r, 24, 0), 1);
    EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(CtlButtonMessage(ctx_, &page_, r, WM_PAINT, 0, 0), 0);
    MEASUREITEMSTRUCT m = {};
    EXPECT_EQ(CtlButtonMessage(ctx_, &page_, r, WM_MEASUREITEM, 0, (LPARAM)&m), 1);
    EXPECT_EQ(m.itemWidth, 120u);
    EXPECT_EQ(m.itemHeight, 24u);
}

TEST_F(ButtonFaceTest, TwoPartLabelStacksItsLabelsBesideThePicture)
{
    Child(u"Button", u"", BS_OWNERDRAW, 2500, 5, 5, 120, 60);
    ButtonLabelExtra labels = {9, 40001, 40002, 0, 1};
    ControlRow* r = Row(2500, 24, 0, ListNode(DESC_TYPE_PICKMANY, {6174}));
    r->extra = &labels;
    EXPECT_EQ(Draw(r, 60), 1);
    // The picture is centred on the left square (30, 30): its frame corner at (30 - 16 + 7, 30 - 16 + 2).
    EXPECT_EQ(GetPixel(dc_, 21, 16), kBlack);
    EXPECT_EQ(GetPixel(dc_, 20, 16), GetSysColor(COLOR_BTNFACE));
    std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    int x1, y1, x2, y2;
    ASSERT_EQ(sscanf(texts[0].c_str(), "text 'Upper' at %d,%d", &x1, &y1), 2) << texts[0];
    ASSERT_EQ(sscanf(texts[1].c_str(), "text 'Lower' at %d,%d", &x2, &y2), 2) << texts[1];
    TEXTMETRICW tm;
    GetTextMetricsW(dc_, &tm);
    EXPECT_EQ(x1, 60);  // right of the square
    EXPECT_EQ(y1, 8);
    EXPECT_EQ(y2, y1 + tm.tmHeight + 7);
    // Disabled: every label twice, a white shadow first.
    EnableWindow(r->window, FALSE);
    Draw(r, 60);
    EXPECT_EQ(Texts().size(), 4u);
}

TEST_F(CtlButtonTest, ButtonProcedureAnswersOnlyForABoundWindow)
{
    // The message boxes of the tests before this one stay recorded: only this test's count.
    UINT boxesBefore = PlatUiGetMessageBoxCount();
    HWND w = Child(u"Button", u"", BS_OWNERDRAW, 2010, 5, 5, 100, 14);
    EXPECT_EQ(CtlButtonWndProc(w, WM_GETDLGCODE, 0, 0), 0);
    EXPECT_EQ(CtlButtonWndProc(NULL, WM_GETDLGCODE, 0, 0), 0);
    // A command without a node has nothing to run; with one it runs without an alert.
    EXPECT_EQ(CtlButtonCommand(ctx_, &page_, Row(2010, 21, 0, NULL), MAKEWPARAM(2010, BN_CLICKED), 0), 1);
    EXPECT_EQ(CtlButtonCommand(ctx_, &page_, Row(2010, 21, 0, ListNode(DESC_TYPE_PICKONE, {1})),
                               MAKEWPARAM(2010, BN_CLICKED), 0),
              1);
    EXPECT_EQ(PlatUiGetMessageBoxCount(), boxesBefore);
}

}  // namespace
