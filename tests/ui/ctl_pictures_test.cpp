// Picture controls: which options a picture shows (the current one of a PickOne node, every
// offered one as layers otherwise, none past a code 0), the page-picture event with its box,
// the adjustments for one drawing, and a watermark preview drawn over a page picture by a module
// that answers the event as the stamp module does (written as previews/picture_watermark.png).
#include "controls/ctl_pictures.h"
#include "controls/prev_stamps.h"
#include "ctl_window_fixture.h"
#include "settings/tables/item_ids.h"
#include "settings/context/context_event_ids.h"
#include <gtest/gtest.h>

namespace {

const COLORREF kBlack = RGB(0, 0, 0);

class CtlPictureTest : public CtlWindowTest {
protected:
    void SetUp() override
    {
        CtlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        dc_ = CreateCompatibleDC(NULL);
        bitmap_ = CreateBitmap(100, 100, 1, 32, NULL);
        old_ = SelectObject(dc_, bitmap_);
        Clear();
        answer_ = [this](UINT event, void* data) {
            if (event != EVENT_PAGE_PICTURE) return;
            pagePicture_ = *(CtlPagePictureEvent*)data;
            pictureRect_ = *pagePicture_.picture;
            memcpy(adjustAtPagePicture_, state_->pictures.adjust, sizeof adjustAtPagePicture_);
        };
    }
    void TearDown() override
    {
        if (state_) state_->paintDC = NULL;
        if (dc_) {
            SelectObject(dc_, old_);
            DeleteObject(bitmap_);
            DeleteDC(dc_);
        }
        CtlWindowTest::TearDown();
    }
    void Clear()
    {
        RECT all = {0, 0, 100, 100};
        FillRect(dc_, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    }
    // A picture control of the page on item ITEM_wdmWmAngle (its value: the current option).
    ControlRow* Picture(UINT16 kind, std::vector<UINT16> codes, LONG_PTR current, UINT16 id = 2020)
    {
        ControlRow* r = Row(id, 2, ITEM_wdmWmAngle, ListNode(kind, codes));
        EXPECT_TRUE(ItemSetControlOptionValue(ctx_, r, current));
        return r;
    }
    void Draw(ControlRow* r)
    {
        Clear();
        seen_.clear();
        RECT target = {0, 0, 100, 100};
        CtlDrawLayeredPicture(ctx_, &page_, r, dc_, &target);
    }
    // The page pictures (52 x 71 standing, 70 x 52 lying, each with its key-coloured edge) are
    // centred in the 100 x 100 target: the portrait frame's corner lies at (25, 16), the
    // landscape one at (16, 25).
    bool Portrait() { return GetPixel(dc_, 25, 16) == kBlack; }
    bool Landscape() { return GetPixel(dc_, 16, 25) == kBlack; }
    HDC dc_ = NULL;
    HBITMAP bitmap_ = NULL;
    HGDIOBJ old_ = NULL;
    CtlPagePictureEvent pagePicture_ = {};
    RECT pictureRect_ = {};
    INT32 adjustAtPagePicture_[6] = {};
};

TEST_F(CtlPictureTest, PickOneShowsItsCurrentOptionAndOtherNodesLayerEveryOption)
{
    struct Case {
        const char* name;
        UINT16 kind;
        std::vector<UINT16> codes;
        LONG_PTR current;
        UINT16 linked;
        bool portrait, landscape;
        UINT64 boxWidth, boxHeight;  // of the one page-picture event, 0: none
    } cases[] = {
        {"pick one, landscape current", DESC_TYPE_PICKONE, {6001, 6002}, 6002, 0, false, true, 68, 50},
        {"pick one, portrait current", DESC_TYPE_PICKONE, {6001, 6002}, 6001, 0, true, false, 50, 69},
        {"pick one, no option current", DESC_TYPE_PICKONE, {6001, 6002}, 5, 0, false, false, 0, 0},
        {"pick one standing for another control: its first",
         DESC_TYPE_PICKONE,
         {6002, 6001},
         6001,
         2026,
         false,
         true,
         68,
         50},
        {"pick many: layers, one event", DESC_TYPE_PICKMANY, {6001, 6002}, 0, 0, true, true, 50, 69},
        {"a code 0 ends the options", DESC_TYPE_PICKMANY, {6002, 0, 6001}, 0, 0, false, true, 68, 50},
        {"no page picture: no event", DESC_TYPE_PICKMANY, {6228}, 0, 0, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlRow* r = Picture(c.kind, c.codes, c.current);
        r->linkedControlId = c.linked;
        pagePicture_ = {};
        Draw(r);
        EXPECT_EQ(Portrait(), c.portrait);
        EXPECT_EQ(Landscape(), c.landscape);
        std::vector<UINT> events = EventsSeen(EVENT_PAGE_PICTURE);
        ASSERT_EQ(events.size(), c.boxWidth ? 1u : 0u);
        if (!c.boxWidth) continue;
        EXPECT_EQ(pagePicture_.control, r);
        EXPECT_EQ(pagePicture_.boxWidth, c.boxWidth);
        EXPECT_EQ(pagePicture_.boxHeight, c.boxHeight);
        EXPECT_EQ(pagePicture_.targetDC, dc_);
        EXPECT_EQ(pictureRect_.right, 100);
        EXPECT_EQ(pictureRect_.bottom, 100);
    }
    // A control without options draws nothing and sends nothing.
    ControlRow* none = Row(2020, 2, ITEM_wdmWmAngle, NULL);
    Draw(none);
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(GetPixel(dc_, 20, 20), RGB(255, 255, 255));
}

TEST_F(CtlPictureTest, AdjustmentsHoldForOneDrawingOnly)
{
    // The colour sample names the six items; a module's answer to event 56 replaces them.
    for (UINT16 id : {ITEM_vdmBrightness, ITEM_vdmContrast, ITEM_vdmSaturation, ITEM_vdmColorBalanceR, ITEM_vdmColorBalanceG,
                      ITEM_vdmColorBalanceB})
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, id, 10, NULL)) << id;
    UINT16 block[9] = {1,
                       0,
                       0,
                       ITEM_vdmBrightness,
                       ITEM_vdmContrast,
                       ITEM_vdmSaturation,
                       ITEM_vdmColorBalanceR,
                       ITEM_vdmColorBalanceG,
                       ITEM_vdmColorBalanceB};
    ControlRow* r = Picture(DESC_TYPE_PICKMANY, {6001}, 0);
    r->extra = block;
    COLORREF key = state_->pictures.keyBackground;
    Draw(r);
    for (INT32 v : adjustAtPagePicture_) EXPECT_EQ(v, 60);
    auto picture = answer_;
    answer_ = [&](UINT event, void* data) {
        if (event == EVENT_PICTURE_ADJUST) ((CtlPictureAdjustEvent*)data)->override = (UINT64)(INT64)-20;
        picture(event, data);
    };
    Draw(r);
    EXPECT_EQ(EventsSeen(EVENT_PICTURE_ADJUST), std::vector<UINT>{2020});
    INT32 answered[6] = {30, 50, 50, 50, 50, 50};
    for (int i = 0; i < 6; i++) EXPECT_EQ(adjustAtPagePicture_[i], answered[i]) << i;
    for (INT32 v : state_->pictures.adjust) EXPECT_EQ(v, 50);
    EXPECT_EQ(state_->pictures.adjustedRequest, 0);
    EXPECT_EQ(state_->pictures.keyBackground, key);
    EXPECT_EQ(state_->pictures.callerDC, nullptr);
}

TEST_F(CtlPictureTest, PictureWithoutControlIdAsksTheModules)
{
    ControlRow* r = Picture(DESC_TYPE_PICKMANY, {6228}, 0, 0);
    Draw(r);
    EXPECT_EQ(EventsSeen(EVENT_UNNAMED_PICTURE), std::vector<UINT>{0});
}

TEST_F(CtlPictureTest, RefreshInvalidatesAndThePaintDrawsIntoThePaintDC)
{
    HWND w = Child(u"STATIC", u"", 0, 2020, 10, 10, 100, 100);
    ControlRow* r = Picture(DESC_TYPE_PICKONE, {6001, 6002}, 6001);
    ValidateRect(w, NULL);
    CtlRefreshPicture(ctx_, &page_, r);
    RECT dirty;
    EXPECT_TRUE(GetUpdateRect(w, &dirty, FALSE));
    // During WM_PAINT the paint DC takes the picture (the window's client area, from its origin).
    Clear();
    state_->paintDC = dc_;
    seen_.clear();
    CtlDrawLayeredPicture(ctx_, &page_, r, NULL, NULL);
    state_->paintDC = NULL;
    EXPECT_TRUE(Portrait());
    EXPECT_EQ(EventsSeen(EVENT_PAGE_PICTURE), std::vector<UINT>{2020});
    EXPECT_EQ(pagePicture_.targetDC, nullptr);
    EXPECT_EQ(state_->pictures.callerDC, nullptr);
}

TEST_F(CtlPictureTest, StampModuleDrawsTheWatermarkOverThePagePicture)
{
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmDstResolutionW, 600, NULL));
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmDstPaperLengthDot, 900, NULL));
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmDstPaperWidthDot, 600, NULL));
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmFuncSelectWaterMark, 1, NULL));
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmWmKind, 1, NULL));
    ASSERT_TRUE(ItemSetString(ctx_, ItemFindById(ctx_, ITEM_wdmWmChar), TEXT("DRAFT")));
    ASSERT_TRUE(ItemSetString(ctx_, ItemFindById(ctx_, ITEM_wdmWmFontName), TEXT("DejaVu Sans")));
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_wdmWmColor, 3, NULL));
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_wdmWmDensity, 100, NULL));
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_wdmWmAngle, 45, NULL));
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_wdmWmFontPoint, 14, NULL));
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_wdmWmOpaque, 1, NULL));
    UINT16 block[15] = {8,
                        ITEM_wdmWmChar,
                        ITEM_wdmWmFontName,
                        ITEM_wdmWmFontStyle,
                        ITEM_wdmWmEffect,
                        ITEM_wdmWmColor,
                        ITEM_wdmWmDensity,
                        ITEM_wdmWmAngle,
                        ITEM_wdmWmFontPoint,
                        ITEM_wdmWmImageName,
                        ITEM_wdmWmFontScale,
                        ITEM_wdmWmPosi,
                        ITEM_wdmWmPosiTile,
                        ITEM_wdmWmOpaque,
                        0};
    ControlRow* r = Row(2039, 2, ITEM_vdmFuncSelectWaterMark, ListNode(DESC_TYPE_PICKMANY, {6001}));
    r->extra = block;
    INT32 drawn = 0;
    answer_ = [&](UINT event, void* data) {
        if (event != EVENT_PAGE_PICTURE) return;
        CtlPagePictureEvent* e = (CtlPagePictureEvent*)data;
        drawn = PrevDrawWatermark(ctx_, e->control, (INT32)e->boxWidth, (INT32)e->boxHeight, e->targetDC, e->picture);
    };
    Clear();
    RECT target = {0, 0, 100, 100};
    CtlDrawLayeredPicture(ctx_, &page_, r, dc_, &target);
    EXPECT_NE(drawn, 0);
    int blue = 0;
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 100; x++) {
            COLORREF c = GetPixel(dc_, x, y);
            blue += GetBValue(c) > GetRValue(c) + 60;  // the text's pixels, smoothed at their edges
        }
    EXPECT_GT(blue, 10);
    EXPECT_EQ(GetPixel(dc_, 50 - 26 + 1, 50), kBlack);  // the page picture's frame stays
    EXPECT_TRUE(WritePng(dc_, 100, 100, "picture_watermark"));
}

}  // namespace
