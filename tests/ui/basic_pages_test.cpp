// The Basic page and the page preview on the default model: what a user sees at a glance. The
// preview (control 2039 of every main page) shows the sheet as it will be printed, standing or
// lying, in colour or black and white, one page or N pages on it; the Basic page's fields show
// their settings (scale 100 %, the zoom kind, the print type).
#include "pages/dlg_pages.h"
#include "settings/context.h"
#include "settings/items.h"
#include "settings/tables/item_ids.h"
#include "ui_fixture.h"
#include <vplxgdi.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>

namespace {

// What a picture control shows: the extent of its black pixels (the sheet's frame) and whether
// any pixel is coloured or magenta (an unkeyed picture).
struct Shown {
    int width = 0, height = 0;
    int centreX = 0, centreY = 0;  // of the black extent, relative to the control's centre
    int coloured = 0, magenta = 0;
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
        if (c.item) ASSERT_TRUE(ItemSetOptionValueById(ctx_, c.item, c.option, NULL));
        Shown s = Picture(page_, 2039);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_LE(abs(s.centreX), 1);
        EXPECT_LE(abs(s.centreY), 1);
        EXPECT_EQ(s.coloured > 0, c.colour) << s.coloured;
        EXPECT_EQ(s.magenta, 0);
        if (c.item) ASSERT_TRUE(ItemSetOptionValueById(ctx_, c.item, before, NULL));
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

}  // namespace
