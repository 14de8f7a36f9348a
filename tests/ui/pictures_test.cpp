// Pictures of the property pages on small surfaces: colour adjustment, the key colour of the
// generated page pictures and their orientation, transparency over the key background colour
// or the target, batches, and the colour-adjusted drawing.
#include "controls/ctl_pictures.h"
#include "pages/res_pictures.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/resources/res_bitmaps.h"
#include "settings/resources/res_strings.h"
#include "settings/tables/item_ids.h"
#include "settings/tables/name_tables.h"
#include "ui_fixture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <string>

namespace {

TEST(PictureColours, AdjustmentFollowsTheSixValues)
{
    struct Case {
        INT32 adjust[6];
        COLORREF in;
        BOOL grey;
        COLORREF out;
    } cases[] = {
        {{50, 50, 50, 50, 50, 50}, RGB(12, 200, 99), FALSE, RGB(12, 200, 99)},         // unchanged
        {{100, 50, 50, 50, 50, 50}, RGB(128, 128, 128), FALSE, RGB(203, 203, 203)},    // brightness
        {{50, 50, 50, 50, 50, 50}, RGB(255, 0, 0), TRUE, RGB(76, 76, 76)},             // grey: luminance
        {{50, 50, 50, 100, 50, 0}, RGB(100, 100, 100), FALSE, RGB(150, 100, 50)},      // red up, blue down
        {{50, 50, 50, 100, 100, 100}, RGB(250, 250, 250), FALSE, RGB(255, 255, 255)},  // clamped
        {{50, 100, 50, 50, 50, 50}, RGB(200, 200, 200), FALSE, RGB(228, 228, 228)},    // contrast up
        {{50, 0, 50, 50, 50, 50}, RGB(255, 255, 255), FALSE, RGB(205, 205, 205)},      // contrast down
        {{50, 50, 0, 50, 50, 50}, RGB(200, 100, 100), FALSE, RGB(158, 118, 118)},      // saturation down
    };
    for (const Case& c : cases) {
        COLORREF got = ResAdjustColourBy(c.adjust, c.in, c.grey);
        EXPECT_EQ(got, c.out) << std::hex << c.in << " -> " << got;
    }
}

class PictureTest : public UiContextTest {
protected:
    void SetUp() override
    {
        UiContextTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(DlgGetState(ctx_));
        dc_ = CreateCompatibleDC(NULL);
        canvas_ = CreateBitmap(100, 100, 1, 32, NULL);
        old_ = SelectObject(dc_, canvas_);
        Fill(RGB(0, 128, 0));
    }
    void TearDown() override
    {
        if (dc_) {
            SelectObject(dc_, old_);
            DeleteObject(canvas_);
            DeleteDC(dc_);
        }
        UiContextTest::TearDown();
    }
    void Fill(COLORREF c)
    {
        HBRUSH b = CreateSolidBrush(c);
        RECT r = {0, 0, 100, 100};
        FillRect(dc_, &r, b);
        DeleteObject(b);
    }
    HDC dc_ = NULL;
    HBITMAP canvas_ = NULL;
    HGDIOBJ old_ = NULL;
};

// The page pictures have the magenta key colour and their sheets are the page preview's:
// 50 x 69 standing, 68 x 50 lying, framed in black inside one key-coloured pixel.
TEST_F(PictureTest, PagePicturesHaveTheirKeyColourAndOrientation)
{
    struct Case {
        UINT id;
        int width, height;
    } cases[] = {{6001, 50, 69}, {6002, 68, 50}, {6003, 68, 50}, {6004, 50, 69}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        WORD bits = 0;
        EXPECT_EQ(ResPictureKeyColour(ctx_, c.id, &bits), RGB(255, 0, 255));
        EXPECT_EQ(bits, 4);
        HBITMAP b = ResLoadBitmap(ctx_, c.id);
        ASSERT_TRUE(b);
        BITMAP info = {};
        GetObjectW(b, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, c.width + 2);
        EXPECT_EQ(info.bmHeight, c.height + 2);
        HDC m = CreateCompatibleDC(NULL);
        HGDIOBJ o = SelectObject(m, b);
        int w = 0, h = 0;
        for (int x = 0; x < info.bmWidth; x++) w += GetPixel(m, x, info.bmHeight / 2) != RGB(255, 0, 255);
        for (int y = 0; y < info.bmHeight; y++) h += GetPixel(m, info.bmWidth / 2, y) != RGB(255, 0, 255);
        EXPECT_EQ(GetPixel(m, 0, 0), RGB(255, 0, 255));
        EXPECT_EQ(GetPixel(m, 1, 1), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(m, c.width, c.height), RGB(0, 0, 0));
        SelectObject(m, o);
        DeleteDC(m);
        DeleteObject(b);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
    EXPECT_EQ(ResPictureKeyColour(ctx_, 5000, NULL), RES_PIC_DEFAULT_KEY);
}

// Every option picture the value names give is in the library its id's range picks, on the key
// colour, and a sheet named portrait or landscape lies that way.
TEST_F(PictureTest, EveryNamedOptionPictureLoadsFromItsLibrary)
{
    size_t kPortraitCount = 0, kLandscapeCount = 0;
    while (kCtlPortraitPictures[kPortraitCount]) kPortraitCount++;
    while (kCtlLandscapePictures[kLandscapeCount]) kLandscapeCount++;
    std::set<UINT> seen;
    int portrait = 0, landscape = 0;
    for (UINT t = 0; const ValueNameTable* table = TblGetValueNameTable(t); t++) {
        for (INT16 i = 0; i < table->count; i++) {
            const ValueNameRow& r = table->rows[i];
            std::string name = r.name ? r.name : "";
            if (name.rfind("IDB_", 0) != 0 || !seen.insert(r.optionCode).second) continue;
            SCOPED_TRACE(name);
            WORD bits = 0;
            ResPictureKeyColour(ctx_, r.optionCode, &bits);
            ASSERT_NE(bits, 0) << r.optionCode << " does not load";
            // The driver's own lists of page pictures say how the sheet lies; else the name's end.
            bool wide = std::count(kCtlLandscapePictures, kCtlLandscapePictures + kLandscapeCount, r.optionCode) > 0;
            bool tall = std::count(kCtlPortraitPictures, kCtlPortraitPictures + kPortraitCount, r.optionCode) > 0;
            if (!wide && !tall) {
                tall = name.compare(name.size() - 2, 2, "_P") == 0;
                wide = name.compare(name.size() - 2, 2, "_L") == 0;
            }
            if (!tall && !wide) continue;
            HBITMAP b = ResLoadBitmap(ctx_, r.optionCode);
            ASSERT_TRUE(b);
            BITMAP info = {};
            GetObjectW(b, sizeof info, &info);
            HDC m = CreateCompatibleDC(NULL);
            HGDIOBJ o = SelectObject(m, b);
            COLORREF key = GetPixel(m, 0, 0);
            int w = 0, h = 0;
            for (int x = 0; x < info.bmWidth; x++) w += GetPixel(m, x, info.bmHeight / 2) != key;
            for (int y = 0; y < info.bmHeight; y++) h += GetPixel(m, info.bmWidth / 2, y) != key;
            SelectObject(m, o);
            DeleteDC(m);
            DeleteObject(b);
            if (tall) {
                EXPECT_GT(h, w) << r.optionCode << " portrait";
                portrait++;
            } else {
                EXPECT_GT(w, h) << r.optionCode << " landscape";
                landscape++;
            }
        }
    }
    EXPECT_GT(seen.size(), 400u);
    EXPECT_GT(portrait, 50);
    EXPECT_GT(landscape, 50);
}

TEST_F(PictureTest, KeyPixelsShowTheKeyBackgroundOrTheTarget)
{
    RECT r = {0, 0, 100, 100};
    DlgGetState(ctx_)->pictures.keyBackground = RGB(10, 20, 30);
    // Without a page there is no theme: the key pixels take the key background colour; the
    // picture sits at (4, 4).
    ASSERT_TRUE(ResDrawThemedPicture(ctx_, NULL, NULL, dc_, &r, 4, 4, MAKEINTRESOURCEW(6001), 0, FALSE));
    EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(10, 20, 30));               // outside the picture
    EXPECT_EQ(GetPixel(dc_, 4 + 0, 4 + 0), RGB(10, 20, 30));       // a key pixel
    EXPECT_EQ(GetPixel(dc_, 4 + 13, 4 + 25), RGB(255, 255, 255));  // the sheet
    EXPECT_EQ(GetPixel(dc_, 4 + 8, 4 + 1), RGB(0, 0, 0));          // its frame
    // Transparent: the key pixels keep the target.
    Fill(RGB(0, 128, 0));
    ASSERT_TRUE(ResDrawThemedPicture(ctx_, NULL, NULL, dc_, &r, 4, 4, MAKEINTRESOURCEW(6001), RES_PIC_TRANSPARENT, FALSE));
    EXPECT_EQ(GetPixel(dc_, 4 + 0, 4 + 0), RGB(0, 128, 0));
    EXPECT_EQ(GetPixel(dc_, 4 + 13, 4 + 25), RGB(255, 255, 255));
    // Opaque: the picture as it is, magenta included.
    ASSERT_TRUE(ResDrawThemedPicture(ctx_, NULL, NULL, dc_, &r, 4, 4, MAKEINTRESOURCEW(6001), RES_PIC_OPAQUE, FALSE));
    EXPECT_EQ(GetPixel(dc_, 4 + 0, 4 + 0), RGB(255, 0, 255));
    // Anchored at the full width and height: pulled back by its own size.
    Fill(RGB(0, 128, 0));
    ASSERT_TRUE(ResDrawThemedPicture(ctx_, NULL, NULL, dc_, &r, 100, 100, MAKEINTRESOURCEW(6002),
                                     RES_PIC_TRANSPARENT | RES_PIC_X_FULL | RES_PIC_Y_FULL, FALSE));
    EXPECT_EQ(GetPixel(dc_, 30 + 20, 48 + 40), RGB(255, 255, 255));  // the 70 x 52 picture ends at (100, 100)
    EXPECT_EQ(GetPixel(dc_, 30 + 1, 48 + 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc_, 29, 47), RGB(0, 128, 0));
    // A picture the libraries do not have draws nothing.
    EXPECT_FALSE(ResDrawThemedPicture(ctx_, NULL, NULL, dc_, &r, 0, 0, MAKEINTRESOURCEW(5000), 0, FALSE));
}

TEST_F(PictureTest, BatchComposesOffScreenAndShowsAtTheEnd)
{
    RECT r = {0, 0, 100, 100};
    ResEndPictureBatch(ctx_, NULL, &r);  // no batch: nothing happens
    ResBeginPictureBatch(ctx_);
    ASSERT_TRUE(ResDrawThemedPicture(ctx_, NULL, NULL, dc_, &r, 0, 0, MAKEINTRESOURCEW(6001), RES_PIC_TRANSPARENT, FALSE));
    EXPECT_EQ(GetPixel(dc_, 13, 25), RGB(0, 128, 0));  // not shown yet
    DlgGetState(ctx_)->pictures.callerDC = dc_;
    ResEndPictureBatch(ctx_, NULL, &r);
    DlgGetState(ctx_)->pictures.callerDC = NULL;
    EXPECT_EQ(GetPixel(dc_, 13, 25), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(0, 128, 0));
    EXPECT_EQ(DlgGetState(ctx_)->pictures.offscreenDC, nullptr);
}

TEST_F(PictureTest, AdjustedPictureTakesTheAdjustmentAndGreyForMonochrome)
{
    RECT r = {0, 0, 100, 100};
    PictureState& ps = DlgGetState(ctx_)->pictures;
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmMachineTypeColor, 1, NULL));  // a colour printer
    ps.adjust[3] = 100;                                                            // red balance +50
    ASSERT_TRUE(ResDrawAdjustedPicture(ctx_, dc_, &r, 0, 0, 6001, RES_PIC_BASE));
    EXPECT_EQ(GetPixel(dc_, 8, 1), RGB(50, 0, 0));         // the black frame, redder
    EXPECT_EQ(GetPixel(dc_, 13, 25), RGB(255, 255, 255));  // white stays white
    EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(0, 128, 0));        // key pixels show the target
    EXPECT_EQ(ps.baseDrawn, 1);
    EXPECT_EQ(ps.baseWidth, 52);
    EXPECT_FALSE(ResDrawAdjustedPicture(ctx_, dc_, &r, 0, 0, 6001, 0));
    // A monochrome printer: every colour goes grey.
    ps.adjust[3] = 50;
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmMachineTypeColor, 0, NULL));
    EXPECT_EQ(ResAdjustColour(ctx_, RGB(255, 0, 0), TRUE), RGB(76, 76, 76));
    Fill(RGB(0, 128, 0));
    ASSERT_TRUE(ResDrawThemedPicture(ctx_, NULL, NULL, dc_, &r, 0, 0, MAKEINTRESOURCEW(6003), RES_PIC_BASE, FALSE));
    EXPECT_EQ(GetPixel(dc_, 8, 12), RGB(76, 76, 76));  // the first page's red block, in grey
}

}  // namespace
