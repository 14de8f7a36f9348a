// The Basic page and the page preview on the default model: what a user sees at a glance. The
// preview (control 2039 of every main page) shows the sheet as it will be printed, standing or
// lying, in colour or black and white, one page or N pages on it; the Basic page's fields show
// their settings (scale 100 %, the zoom kind, the print type).
#include "pages/dlg_pages.h"
#include "pages/dlg_refresh.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "gdi_log.h"
#include "ui_fixture.h"
#include <vplxgdi.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// What a picture control shows: the extent of its black pixels (the sheet's frame) and whether
// any pixel is coloured or magenta (an unkeyed picture).
struct Shown {
    int width = 0, height = 0;
    int centreX = 0, centreY = 0;  // of the black extent, relative to the control's centre
    int coloured = 0, magenta = 0;
    int dark = 0;  // black or grey ink
};

class BasicPagesTest : public UiHostTest {
protected:
    Shown Picture(HWND page, UINT16 controlId)
    {
        Shown s;
        HWND control = GetDlgItem(page, controlId);
        EXPECT_TRUE(control) << controlId;
        if (!control) return s;
        InvalidateRect(page, NULL, TRUE);
        HBITMAP picture = PlatUiRenderWindow(page);
        EXPECT_TRUE(picture);
        if (!picture) return s;
        RECT r;
        GetClientRect(control, &r);
        MapWindowPoints(control, page, (POINT*)&r, 2);
        HDC m = CreateCompatibleDC(NULL);
        HGDIOBJ old = SelectObject(m, picture);
        int left = r.right, top = r.bottom, right = r.left - 1, bottom = r.top - 1;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++) {
                COLORREF c = GetPixel(m, x, y);
                BYTE red = GetRValue(c), green = GetGValue(c), blue = GetBValue(c);
                if (c == RGB(0, 0, 0)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
                if (std::max({red, green, blue}) < 160) s.dark++;
                if (c == RGB(255, 0, 255)) s.magenta++;
                else if (red != green || green != blue) s.coloured++;
            }
        SelectObject(m, old);
        DeleteDC(m);
        DeleteObject(picture);
        if (right >= left) {
            s.width = right - left + 1;
            s.height = bottom - top + 1;
            s.centreX = (left + right + 1) / 2 - (r.left + r.right) / 2;
            s.centreY = (top + bottom + 1) / 2 - (r.top + r.bottom) / 2;
        }
        return s;
    }
};

// The preview of the Basic page follows orientation, colour and N-up; the other main pages
// show the same sheet.
TEST_F(BasicPagesTest, PagePreviewShowsTheSheetAsItWillBePrinted)
{
    struct Case {
        const char* name;
        UINT16 item;
        LONG_PTR option;
        int width, height;
        bool colour;
    } cases[] = {
        {"default: A4 portrait in colour", 0, 0, 50, 69, true},
        {"landscape", ITEM_dmOrientation, 2027, 68, 50, true},
        {"black and white", ITEM_dmColor, 39, 50, 69, false},
        {"two pages on a lying sheet", ITEM_vdmFuncSelectNup, 1, 68, 50, true},
    };
    ShowWindow(host_, SW_SHOWNA);  // pictures are taken of shown windows only
    ASSERT_TRUE(OpenPage(1002, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LONG_PTR before = c.item ? ItemGetOptionValueById(ctx_, c.item, NULL) : 0;
        if (c.item) { ASSERT_TRUE(ItemSetOptionValueById(ctx_, c.item, c.option, NULL)); }
        Shown s = Picture(page_, 2039);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_LE(abs(s.centreX), 1);
        EXPECT_LE(abs(s.centreY), 1);
        EXPECT_EQ(s.coloured > 0, c.colour) << s.coloured;
        EXPECT_EQ(s.magenta, 0);
        if (c.item) { ASSERT_TRUE(ItemSetOptionValueById(ctx_, c.item, before, NULL)); }
    }
    for (UINT16 id : {1003, 1004, 1005}) {
        SCOPED_TRACE(id);
        DestroyWindow(page_);
        ASSERT_TRUE(OpenPage(id, true));
        Shown s = Picture(page_, 2039);
        EXPECT_EQ(s.width, 50);
        EXPECT_EQ(s.height, 69);
        EXPECT_GT(s.coloured, 0);
    }
}

// The text a field of the page shows: a combo's chosen entry, else the window text.
std::u16string ShownText(HWND page, UINT16 controlId)
{
    HWND w = GetDlgItem(page, controlId);
    if (!w) return u"(no control)";
    WCHAR text[256] = {0};
    WCHAR cls[32] = {0};
    GetClassNameW(w, cls, 32);
    if (std::u16string((const char16_t*)cls) == u"ComboBox") {
        LRESULT sel = SendMessageW(w, CB_GETCURSEL, 0, 0);
        if (sel < 0)
            return u"(nothing chosen of " + std::u16string(1, (char16_t)('0' + SendMessageW(w, CB_GETCOUNT, 0, 0))) + u")";
        SendMessageW(w, CB_GETLBTEXT, (WPARAM)sel, (LPARAM)text);
    } else {
        GetWindowTextW(w, text, 256);
    }
    return std::u16string((const char16_t*)text);
}

// The zoom fields of the Basic page: 100 % in each, the kind "By Percentage", greyed while
// zoom is off; with zoom on the percentage opens, and the kind per direction opens the two
// directions instead.
TEST_F(BasicPagesTest, ZoomFieldsShowOneHundredPercentAndGreyWhatTheKindDoesNotUse)
{
    ASSERT_TRUE(OpenPage(1002, true));
    struct Field {
        UINT16 id;
        const char16_t* text;
    };
    for (Field f : {Field{2057, u"100"}, Field{2101, u"100"}, Field{2102, u"100"}, Field{2062, u"By Percentage"},
                    Field{2041, u"Normal Print"}})
        EXPECT_EQ(ShownText(page_, f.id), std::u16string(f.text)) << f.id;
    struct Case {
        const char* name;
        LONG_PTR zoom, kind;
        bool percent, kindField, eachWay;
    } cases[] = {
        {"zoom off", 0, 1, false, false, false},
        {"zoom by percentage", 1, 1, true, true, false},
        {"zoom per direction", 1, 3, false, true, true},
        {"zoom to the paper", 1, 2, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmFuncSelectScale, c.zoom, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmScaleType, c.kind, NULL));
        DlgRefreshPage(ctx_, CtxFindPageById(ctx_, 1002), 1);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page_, 2057)) != 0, c.percent);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page_, 2062)) != 0, c.kindField);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page_, 2101)) != 0, c.eachWay);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page_, 2102)) != 0, c.eachWay);
    }
}

// The label table keys the chapter dialog's Add by its control id 2792: the back cover's Restore
// Defaults has an id of its own and shows its own text, the chapter dialog's button its Add.
TEST_F(BasicPagesTest, ButtonLabelsByControlIdStayOnTheirOwnPage)
{
    struct Case {
        UINT16 page, button;
        const char* shown;
        const char* notShown;
        bool ownerDrawn;
    } cases[] = {
        {1043, 2793, "'Restore Defaults'", "'Add'", false},
        {1044, 2792, "'Add'", "'Restore Defaults'", true},
    };
    ShowWindow(host_, SW_SHOWNA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        if (page_) DestroyWindow(page_);
        ASSERT_TRUE(OpenPage(c.page, true));
        HWND button = GetDlgItem(page_, c.button);
        ASSERT_TRUE(button);
        EXPECT_EQ((GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW, c.ownerDrawn);
        UINT first = PlatGdiGetOpCount();
        InvalidateRect(page_, NULL, TRUE);
        HBITMAP picture = PlatUiRenderWindow(page_);
        ASSERT_TRUE(picture);
        DeleteObject(picture);
        std::string log = GdiOpLogSince(first);
        EXPECT_NE(log.find(c.shown), std::string::npos);
        EXPECT_EQ(log.find(c.notShown), std::string::npos);
    }
}

// The fields and pictures of the Basic page and its dialogs on the default model: each field
// shows its setting, each picture draws something (ink inside the control, no key colour).
TEST_F(BasicPagesTest, FieldsAndPicturesShowTheirSettings)
{
    struct Case {
        UINT16 page, control;
        const char16_t* text;
    } cases[] = {
        {1002, 2063, nullptr},   {1002, 2077, nullptr}, {1002, 2051, nullptr}, {1002, 2054, nullptr},
        {1002, 2060, nullptr},   {1002, 2094, nullptr}, {1002, 2098, nullptr}, {1002, 2070, u"Slip sheets"},
        {1018, 2405, u"100"},    {1018, 2410, u"100"},  {1018, 2403, nullptr}, {1018, 2412, nullptr},
        {1030, 2649, nullptr},   {1030, 2654, nullptr}, {1030, 2658, nullptr}, {1031, 2443, u"Tray 2"},
        {1031, 2863, u"Colour"}, {1031, 2666, nullptr}, {1031, 2681, nullptr}, {1042, 2756, nullptr},
        {1042, 2773, nullptr},   {1042, 2714, nullptr}, {1042, 2715, nullptr},
    };
    ShowWindow(host_, SW_SHOWNA);
    UINT16 open = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << "/" << c.control);
        if (c.page != open) {
            if (page_) DestroyWindow(page_);
            ASSERT_TRUE(OpenPage(c.page, true));
            open = c.page;
        }
        if (c.text) {
            EXPECT_EQ(ShownText(page_, c.control), std::u16string(c.text));
            continue;
        }
        Shown s = Picture(page_, c.control);
        EXPECT_GT(s.dark, 20);
        EXPECT_EQ(s.magenta, 0);
    }
}

}  // namespace
