// The drawing, measuring and hit-test helpers of the pages on small surfaces.
#include "pages/dlg_draw.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "ui_fixture.h"
#include "settings/resources/res_pictures.h"
#include <gtest/gtest.h>

namespace {

class DlgDrawTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ctx_ = CtxCreate({.printer = printer_, .secondPrinter = printer_, .kind = CTX_KIND_UI});
        ASSERT_TRUE(ctx_);
        dc_ = CreateCompatibleDC(NULL);
        canvas_ = CreateBitmap(60, 30, 1, 32, NULL);
        old_ = SelectObject(dc_, canvas_);
        RECT all = {0, 0, 60, 30};
        FillRect(dc_, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    }
    void TearDown() override
    {
        if (button_) DestroyWindow(button_);
        if (dc_) {
            SelectObject(dc_, old_);
            DeleteObject(canvas_);
            DeleteDC(dc_);
        }
        if (ctx_) CtxDestroy(ctx_, CTX_RELEASE_DESTROY);
        UiTest::TearDown();
    }
    HWND Button()
    {
        if (!button_) button_ = CreateWindowExW(0, u"Button", u"", WS_POPUP, 0, 0, 60, 30, NULL, NULL, NULL, NULL);
        return button_;
    }
    DriverContext* ctx_ = nullptr;
    HDC dc_ = NULL;
    HBITMAP canvas_ = NULL;
    HGDIOBJ old_ = NULL;
    HWND button_ = NULL;
};

TEST_F(DlgDrawTest, ButtonFaceEdgesRaisedAndPressed)
{
    RECT r = {0, 0, 40, 20};
    struct Case {
        BOOL pressed;
        int outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    } cases[] = {{FALSE, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_BTNFACE, COLOR_BTNSHADOW},
                 {TRUE, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT}};
    DlgGetState(ctx_)->buttonTextId = 0xFFFF;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        EXPECT_EQ(DlgDrawButtonFace(ctx_, NULL, NULL, NULL, dc_, &r, DLG_FACE_EDGE, c.pressed, FALSE), 0);
        EXPECT_EQ(GetPixel(dc_, 0, 5), GetSysColor(c.outerTopLeft));
        EXPECT_EQ(GetPixel(dc_, 5, 19), GetSysColor(c.outerBottomRight));
        EXPECT_EQ(GetPixel(dc_, 1, 5), GetSysColor(c.innerTopLeft));
        EXPECT_EQ(GetPixel(dc_, 5, 18), GetSysColor(c.innerBottomRight));
        EXPECT_EQ(GetPixel(dc_, 20, 10), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(GetPixel(dc_, 45, 10), RGB(0, 0, 0));  // nothing outside the rectangle
    }
}

TEST_F(DlgDrawTest, ButtonFaceTextByTheButtonTextId)
{
    RECT r = {0, 0, 60, 30};
    DialogState* s = DlgGetState(ctx_);
    s->buttonTextId = 0;  // "..."
    EXPECT_GT(DlgDrawButtonFace(ctx_, NULL, NULL, Button(), dc_, &r, 0, FALSE, FALSE), 0);
    EXPECT_EQ(DlgDrawButtonFace(ctx_, NULL, NULL, NULL, dc_, &r, 0, FALSE, FALSE), 0);  // no window: no text
    s->buttonTextId = 0xFFFF;
    EXPECT_EQ(DlgDrawButtonFace(ctx_, NULL, NULL, Button(), dc_, &r, 0, FALSE, FALSE), 0);
    // Focused: a focus rectangle 3 pixels inside the face.
    RECT f = {0, 0, 60, 30};
    DlgDrawButtonFace(ctx_, NULL, NULL, NULL, dc_, &f, 0, FALSE, TRUE);
    int changed = 0;
    for (int x = 3; x < 57; x++) changed += GetPixel(dc_, x, 3) != GetSysColor(COLOR_BTNFACE);
    EXPECT_GT(changed, 10);
}

TEST_F(DlgDrawTest, SolidRectanglesAndMeasuring)
{
    RECT r = {2, 2, 12, 8};
    DlgFillRectSolid(dc_, &r, RGB(1, 2, 3));
    for (int x = 2; x < 12; x++)
        for (int y = 2; y < 8; y++) EXPECT_EQ(GetPixel(dc_, x, y), RGB(1, 2, 3)) << x << "," << y;
    EXPECT_EQ(GetPixel(dc_, 12, 8), RGB(0, 0, 0));
    SIZE one = {0, 0}, many = {0, 0}, average = {0, 0};
    ASSERT_TRUE(DlgMeasureText(dc_, u"M", &one));
    ASSERT_TRUE(DlgMeasureText(dc_, u"MMMM", &many));
    ASSERT_TRUE(DlgMeasureText(dc_, NULL, &average));
    EXPECT_GT(many.cx, 3 * one.cx);
    EXPECT_GT(average.cx, 0);
    EXPECT_GT(average.cy, 0);
    EXPECT_FALSE(DlgMeasureText(NULL, u"M", &one));
    EXPECT_EQ(DlgGetCommandNotifyCode(MAKEWPARAM(2001, CBN_SELCHANGE), 0), (UINT)CBN_SELCHANGE);
    EXPECT_EQ(DlgValueEquals(NULL, 5, 5), 1);
    EXPECT_EQ(DlgValueEquals(NULL, 5, 6), 0);
    EXPECT_EQ(DlgFindItemSize(2001)->width, 108);
    EXPECT_EQ(DlgFindItemSize(2002), nullptr);
}

TEST_F(DlgDrawTest, PictureRegionsApplyByTheirItemsAndShifts)
{
    static const PictureRegionShift shifts[] = {{ITEM_vdmMachineTypeColor, 100, 0}, {0, 0, 0}};
    const PictureRegion table[] = {
        {0, {0, 0, 10, 10}, ITEM_vdmMachineTypeColor, 7, 0, 0, NULL},    // only while the item is 1
        {0, {0, 0, 10, 10}, 0, 8, ITEM_vdmMachineTypeColor, 0, shifts},  // while it is 0
        {0, {-2, 20, -12, 30}, 0, 9, 0, 0, NULL},                        // from the right edge
        {0, {0, 0, 0, 0}, 0, 0, 0, 0, NULL},
    };
    RECT out;
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmMachineTypeColor, 0, NULL));
    const PictureRegion* hit = DlgFindPictureRegion(ctx_, &out, POINT{5, 5}, table);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->value, 8);
    EXPECT_EQ(DlgFindPictureRegion(ctx_, &out, POINT{10, 5}, table), nullptr);  // right edge is outside
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmMachineTypeColor, 1, NULL));
    hit = DlgFindPictureRegion(ctx_, &out, POINT{5, 5}, table);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->value, 7);
    EXPECT_EQ(DlgFindPictureRegion(ctx_, &out, POINT{-5, 25}, table)->value, 9);
    EXPECT_EQ(DlgFindPictureRegion(ctx_, &out, POINT{-1, 25}, table), nullptr);
    EXPECT_EQ(DlgFindPictureRegion(ctx_, &out, POINT{5, 5}, NULL), nullptr);
    // The source-tray table of the paper page hits somewhere inside the printer picture.
    EXPECT_TRUE(TblGetPictureHitRegions2007(0));
}

TEST(DlgExtraData, OnlyOfTheAskedKind)
{
    UINT16 block[4] = {6, 0, 0, 0};
    ControlRow c = {};
    EXPECT_EQ(CtlGetExtraData(&c, 6), nullptr);
    c.extra = block;
    EXPECT_EQ(CtlGetExtraData(&c, 6), block);
    EXPECT_EQ(CtlGetExtraData(&c, 5), nullptr);
    EXPECT_EQ(CtlGetExtraData(NULL, 6), nullptr);
}

}  // namespace
