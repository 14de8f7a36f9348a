// The stamp previews over a page picture: colours, placement, turned boxes and font heights as
// tables; the watermark and copy-protection previews drawn into a composition of 100 x 100 (a
// pale blue page) as a picture batch holds it. Each drawn preview is also written as a PNG beside
// the test binaries (previews/*.png), for a person to look at.
#include "controls/prev_stamps.h"
#include "test_output.h"
#include "pages/dlg_state.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/tables/item_ids.h"
#include "ui_fixture.h"
#include <vplxpng.h>
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>
#include "settings/context/context_control_ids.h"

namespace {

TEST(PrevShapes, ColourIndexSetsFullChannelsOverTheGrey)
{
    struct Case {
        INT32 index, level;
        COLORREF colour;
    } cases[] = {
        {0, 100, RGB(100, 100, 100)}, {1, 0, RGB(255, 0, 0)},   {2, 10, RGB(10, 255, 10)},
        {3, 0, RGB(0, 0, 255)},       {4, 0, RGB(0, 255, 255)}, {5, 0, RGB(255, 0, 255)},
        {6, 20, RGB(255, 255, 20)},   {7, 30, RGB(30, 30, 30)}, {-1, 300, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) EXPECT_EQ(PrevStampColour(c.index, c.level), c.colour) << c.index << " " << c.level;
}

TEST(PrevShapes, PositionCodesPlaceTheBox)
{
    struct Case {
        INT32 code;
        LONG x, y;
    } cases[] = {{0, 40, 30}, {2, 40, 0}, {4, 80, 0}, {8, 0, 60}, {16, 40, 60}, {32, 80, 60}, {1, 0, 0}, {64, 0, 0}};
    for (const Case& c : cases) {
        POINT p = PrevPlaceBox(c.code, 100, 80, 20, 20);
        EXPECT_EQ(p.x, c.x) << c.code;
        EXPECT_EQ(p.y, c.y) << c.code;
    }
}

TEST(PrevShapes, TurnedBoxesExchangeSidesAndMoveTheTextOrigin)
{
    struct Case {
        INT32 angle;
        BOOL circle;
        INT32 width, height;
        LONG ox, oy;
    } cases[] = {
        {0, FALSE, 40, 20, 1, 5},      // as it is
        {360, FALSE, 40, 20, 1, 5},    // a whole turn
        {90, FALSE, 20, 40, 5, 39},    // turned left: the sides exchange, the text starts at the bottom
        {-270, FALSE, 20, 40, 5, 39},  // the same turn counted the other way
        {180, FALSE, 40, 20, 39, 15},  // upside down: the text starts at the far corner
        {0, TRUE, 52, 52, 7, 21},      // a circle's square: the larger side + 12, the text centred
        {90, TRUE, 52, 52, 21, 45},
    };
    for (const Case& c : cases) {
        PrevTextBox b;
        PrevTurnTextBox(40, 20, c.angle, c.circle, &b);
        EXPECT_EQ(b.width, c.width) << c.angle << " " << c.circle;
        EXPECT_EQ(b.height, c.height) << c.angle << " " << c.circle;
        EXPECT_EQ(b.origin.x, c.ox) << c.angle << " " << c.circle;
        EXPECT_EQ(b.origin.y, c.oy) << c.angle << " " << c.circle;
    }
    // Every turned corner lies inside its box.
    for (INT32 angle = 0; angle < 360; angle += 15) {
        PrevTextBox b;
        PrevTurnTextBox(37, 23, angle, FALSE, &b);
        for (const POINT& p : b.corners) {
            EXPECT_GE(p.x, 0) << angle;
            EXPECT_GE(p.y, 0) << angle;
            EXPECT_LE(p.x, b.width) << angle;
            EXPECT_LE(p.y, b.height) << angle;
        }
    }
}

TEST(PrevShapes, FontHeightScalesByThePageAndKeepsSmallTextsVisible)
{
    struct Case {
        INT32 points, shortSide, resolution, angle, height;
    } cases[] = {
        {72, 4961, 600, 0, 50 / 8},                       // A4 at 600 dpi: 8 whole inches
        {144, 600, 600, 0, 100},                          // one inch
        {72, 500, 600, 0, 50},                            // under one inch counts as one
        {72, 4961, 0, 0, 50},                             // no resolution: as one inch
        {72, 0, 600, 0, 50},                              // no page: as one inch
        {2, 600, 600, 0, 2},                              // 1 pixel becomes 2
        {2, 600, 600, 45, 3},                             // turned: 2 or less becomes 3
        {4, 600, 600, 45, 3},       {5, 600, 600, 0, 3},  // 3 pixels stay
        {0, 600, 600, 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrevFontHeight(c.points, c.shortSide, c.resolution, c.angle), c.height)
            << c.points << " pt, " << c.shortSide << " / " << c.resolution;
}

TEST(PrevShapes, TablesHoldRoundedHundredths)
{
    struct Case {
        int degree;
        INT16 sine, cosine;
    } cases[] = {{0, 0, 100},     {1, 2, 100},    {30, 50, 87},   {45, 71, 71},         {90, 100, 0},
                 {91, 100, -2},   {150, 50, -87}, {179, 2, -100}, {180, 0, -100},       {181, -2, -100},
                 {269, -100, -2}, {270, -100, 0}, {271, -100, 2}, {359, -2, 100},       {360, 0, 100},
                 {-1, -2, 100},   {-90, -100, 0}, {450, 100, 0},  {INT32_MAX, 80, -60}, {INT32_MIN, -79, -62}};
    for (const Case& c : cases) {
        EXPECT_EQ(PrevSine(c.degree), c.sine) << c.degree;
        EXPECT_EQ(PrevCosine(c.degree), c.cosine) << c.degree;
    }
    // Every degree of the circle against the rounded sine and cosine.
    for (int d = 0; d < 360; d++) {
        double rad = d * 3.14159265358979323846 / 180.0;
        EXPECT_EQ(PrevSine(d), (INT16)lround(sin(rad) * 100.0)) << d;
        EXPECT_EQ(PrevCosine(d), (INT16)lround(cos(rad) * 100.0)) << d;
    }
}

// ---- the previews in a composition ----------------------------------------------------------------

const COLORREF kPage = RGB(200, 220, 255);
const int kSide = 100;

class PreviewTest : public UiContextTest {
protected:
    void SetUp() override
    {
        UiContextTest::SetUp();
        if (HasFatalFailure()) return;
        state_ = DlgGetState(ctx_);
        ASSERT_TRUE(state_);
        MakeComposition(32);
        // The page: A4 at 600 dpi would make every text tiny; a page one inch short keeps them readable.
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmDstResolutionW, 600, NULL));
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmDstPaperLengthDot, 900, NULL));
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmDstPaperWidthDot, 600, NULL));
        control_.controlId = 2039;
        control_.extra = block_;
    }
    void TearDown() override
    {
        DropComposition();
        UiContextTest::TearDown();
    }
    void MakeComposition(int bits)
    {
        DropComposition();
        dc_ = CreateCompatibleDC(NULL);
        bitmap_ = CreateBitmap(kSide, kSide, 1, bits, NULL);
        old_ = SelectObject(dc_, bitmap_);
        HBRUSH b = CreateSolidBrush(bits == 1 ? RGB(255, 255, 255) : kPage);
        RECT all = {0, 0, kSide, kSide};
        FillRect(dc_, &all, b);
        DeleteObject(b);
        state_->pictures.batch = 1;
        state_->pictures.offscreenDC = dc_;
    }
    void DropComposition()
    {
        if (state_) {
            state_->pictures.batch = 0;
            state_->pictures.offscreenDC = NULL;
        }
        if (dc_) {
            SelectObject(dc_, old_);
            DeleteObject(bitmap_);
            DeleteDC(dc_);
        }
        dc_ = NULL;
    }
    void SetText(UINT16 id, const char16_t* text)
    {
        ItemDescriptor* d = ItemFindById(ctx_, id);
        ASSERT_TRUE(d) << id;
        ASSERT_TRUE(ItemSetString(ctx_, d, (LPCWSTR)text)) << id;
    }
    void Stored(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetStoredValueById(ctx_, id, v, NULL)) << id; }
    void Option(UINT16 id, LONG_PTR v) { ASSERT_TRUE(ItemSetOptionValueById(ctx_, id, v, NULL)) << id; }
    // A red text watermark "VPLX" of 48 points, centred, over white (the page is ANDed).
    void TextWatermark()
    {
        Option(ITEM_vdmFuncSelectWaterMark, 1);
        Option(ITEM_vdmWmKind, 1);
        SetText(ITEM_wdmWmChar, u"VPLX");
        SetText(ITEM_wdmWmFontName, u"DejaVu Sans");
        Stored(ITEM_wdmWmFontStyle, 1);
        Stored(ITEM_wdmWmEffect, 0);
        Stored(ITEM_wdmWmColor, 1);
        Option(ITEM_wdmWmDensity, 100);
        Option(ITEM_wdmWmAngle, 0);
        Option(ITEM_wdmWmFontPoint, 24);
        Stored(ITEM_wdmWmPosi, 0);
        Stored(ITEM_wdmWmPosiTile, 0);
        Stored(ITEM_wdmWmOpaque, 0);
    }
    COLORREF Pixel(int x, int y) { return GetPixel(dc_, x, y); }
    // Pixels that are not the page colour (or white for a monochrome composition), and their bounds.
    int Changed(RECT* bounds, COLORREF page = kPage)
    {
        int n = 0;
        SetRect(bounds, kSide, kSide, -1, -1);
        for (int y = 0; y < kSide; y++)
            for (int x = 0; x < kSide; x++)
                if (Pixel(x, y) != page) {
                    n++;
                    bounds->left = std::min<LONG>(bounds->left, x), bounds->top = std::min<LONG>(bounds->top, y);
                    bounds->right = std::max<LONG>(bounds->right, x + 1),
                    bounds->bottom = std::max<LONG>(bounds->bottom, y + 1);
                }
        return n;
    }
    void WritePng(const std::string& name)
    {
        std::vector<UINT32> pixels(kSide * kSide);
        for (int y = 0; y < kSide; y++)
            for (int x = 0; x < kSide; x++) {
                COLORREF c = Pixel(x, y);
                pixels[y * kSide + x] = (UINT32)GetRValue(c) << 16 | (UINT32)GetGValue(c) << 8 | GetBValue(c);
            }
        std::string png = TestOutputFile(std::string("previews/") + name + ".png");
        EXPECT_TRUE(PlatWritePng(png.c_str(), pixels.data(), kSide, kSide, kSide * 4)) << name;
    }
    DialogState* state_ = nullptr;
    HDC dc_ = NULL;
    HBITMAP bitmap_ = NULL;
    HGDIOBJ old_ = NULL;
    ControlRow control_ = {};
    UINT16 block_[16] = {8,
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
    RECT picture_ = {0, 0, kSide, kSide};
};

// The portrait box of 50 x 69 leaves a bitmap of 48 x 67 at (25, 15) of a 100 x 100 picture.
const RECT kPortraitBox = {25, 15, 25 + 48, 15 + 67};

TEST_F(PreviewTest, WatermarkDrawsNothingWithoutItsBlockItsSwitchOrABatch)
{
    TextWatermark();
    ControlRow bare = {};
    bare.controlId = 2039;
    RECT b;
    EXPECT_EQ(PrevDrawWatermark(ctx_, &bare, 50, 69, NULL, &picture_), 0);  // no preview item block
    Option(ITEM_vdmFuncSelectWaterMark, 0);
    EXPECT_EQ(PrevDrawWatermark(ctx_, &control_, 50, 69, NULL, &picture_), 0);  // watermark off
    Option(ITEM_vdmFuncSelectWaterMark, 1);
    EXPECT_EQ(PrevDrawWatermark(ctx_, &control_, 2, 2, NULL, &picture_), 0);  // no room
    EXPECT_EQ(PrevDrawWatermark(ctx_, &control_, 50, 69, NULL, NULL), 0);
    state_->pictures.batch = 0;
    EXPECT_EQ(PrevDrawWatermark(ctx_, &control_, 50, 69, NULL, &picture_), 0);  // no composition
    EXPECT_EQ(Changed(&b), 0);
}

TEST_F(PreviewTest, TextWatermarkIsRedInsideItsBoxAndWhiteLeavesThePage)
{
    TextWatermark();
    EXPECT_NE(PrevDrawWatermark(ctx_, &control_, 50, 69, NULL, &picture_), 0);
    WritePng("watermark_text");
    RECT b;
    ASSERT_GT(Changed(&b), 20);
    // Only the text darkens the page (white ANDed leaves it), and it stays in the box, centred.
    EXPECT_GE(b.left, kPortraitBox.left);
    EXPECT_GE(b.top, kPortraitBox.top);
    EXPECT_LE(b.right, kPortraitBox.right);
    EXPECT_LE(b.bottom, kPortraitBox.bottom);
    EXPECT_NEAR((b.left + b.right) / 2, 49, 4);
    EXPECT_NEAR((b.top + b.bottom) / 2, 48, 6);
    EXPECT_GT(b.right - b.left, b.bottom - b.top);  // "VPLX" lies wide
    int red = 0;
    for (int y = b.top; y < b.bottom; y++)
        for (int x = b.left; x < b.right; x++) red += Pixel(x, y) == RGB(200, 0, 0);  // red AND the page
    EXPECT_GT(red, 10);
}

TEST_F(PreviewTest, TurnedTextStandsUpAndKeptPageShowsTheExactColour)
{
    TextWatermark();
    Option(ITEM_wdmWmAngle, 90);
    Stored(ITEM_wdmWmOpaque, 1);  // the page picture is kept under the stamp and copied back
    EXPECT_NE(PrevDrawWatermark(ctx_, &control_, 50, 69, NULL, &picture_), 0);
    WritePng("watermark_turned");
    RECT b;
    ASSERT_GT(Changed(&b), 20);
    EXPECT_GT(b.bottom - b.top, b.right - b.left);
    int red = 0;
    for (int y = b.top; y < b.bottom; y++)
        for (int x = b.left; x < b.right; x++) red += Pixel(x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 10);
}

TEST_F(PreviewTest, LandscapeBoxAndPositionsMoveTheStamp)
{
    TextWatermark();
    Option(ITEM_wdmWmFontPoint, 14);
    // Landscape: a bitmap of 66 x 48 at (16, 23); top right puts the text at its right edge.
    Stored(ITEM_wdmWmPosi, 4);
    EXPECT_NE(PrevDrawWatermark(ctx_, &control_, 68, 50, NULL, &picture_), 0);
    WritePng("watermark_landscape_top_right");
    RECT b;
    ASSERT_GT(Changed(&b), 10);
    EXPECT_GE(b.left, 16 + 66 / 2);
    EXPECT_LE(b.right, 16 + 66);
    EXPECT_GE(b.top, 23);
    EXPECT_LT(b.bottom, 23 + 48 / 2);
}

TEST_F(PreviewTest, FramesAndTilesStayInTheBox)
{
    struct Case {
        const char* name;
        INT32 frame, repeat;
        int minChanged;
    } cases[] = {{"watermark_box", 1, 0, 60},
                 {"watermark_circle", 2, 0, 80},
                 {"watermark_outline", 3, 0, 10},
                 {"watermark_tiled", 0, 1, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeComposition(32);
        TextWatermark();
        Option(ITEM_wdmWmFontPoint, 10);
        Option(ITEM_wdmWmAngle, 30);
        Stored(ITEM_wdmWmEffect, c.frame);
        Stored(ITEM_wdmWmPosiTile, c.repeat);
        EXPECT_NE(PrevDrawWatermark(ctx_, &control_, 50, 69, NULL, &picture_), 0);
        WritePng(c.name);
        RECT b;
        EXPECT_GT(Changed(&b), c.minChanged);
        EXPECT_GE(b.left, kPortraitBox.left);
        EXPECT_GE(b.top, kPortraitBox.top);
        EXPECT_LE(b.right, kPortraitBox.right);
        EXPECT_LE(b.bottom, kPortraitBox.bottom);
    }
}

TEST_F(PreviewTest, MonochromeCompositionStillShowsTheStamp)
{
    MakeComposition(1);  // the box cannot show red: the stamp comes in its nearest rendering
    TextWatermark();
    for (INT32 keep : {0, 1}) {
        SCOPED_TRACE(keep);
        Stored(ITEM_wdmWmOpaque, keep);
        EXPECT_NE(PrevDrawWatermark(ctx_, &control_, 50, 69, NULL, &picture_), 0);
        if (keep) WritePng("watermark_monochrome");
        RECT b;
        EXPECT_GT(Changed(&b, RGB(255, 255, 255)), 20);
        EXPECT_GE(b.left, kPortraitBox.left);
        EXPECT_LE(b.right, kPortraitBox.right);
        MakeComposition(1);
    }
}

// A BMP file of side x side pixels of one colour, bottom-up, 24 bits.
std::vector<BYTE> SolidBmp(int side, COLORREF c)
{
    int stride = (side * 3 + 3) & ~3;
    std::vector<BYTE> f(54 + stride * side, 0);
    auto put32 = [&](size_t at, UINT32 v) { memcpy(&f[at], &v, 4); };
    f[0] = 'B', f[1] = 'M';
    put32(2, (UINT32)f.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    f[26] = 1, f[28] = 24;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            BYTE* p = &f[54 + y * stride + x * 3];
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
    return f;
}

TEST_F(PreviewTest, ImageWatermarkIsScaledToThePagePlacedOrTiled)
{
    std::vector<BYTE> bmp = SolidBmp(40, RGB(0, 0, 255));
    HANDLE f = CreateFileW(TEXT("C:\\stamp.bmp"), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(f, bmp.data(), (DWORD)bmp.size(), &written, NULL));
    CloseHandle(f);
    TextWatermark();
    Option(ITEM_vdmWmKind, 2);
    SetText(ITEM_wdmWmImageName, u"C:\\stamp.bmp");
    Option(ITEM_wdmWmFontScale, 100);
    Stored(ITEM_wdmWmOpaque, 1);
    // 40 pixels x 100% x (600 / 100) x 50 / 600 dots = 20 pixels, centred in the box.
    EXPECT_NE(PrevDrawWatermark(ctx_, &control_, 50, 69, NULL, &picture_), 0);
    WritePng("watermark_image");
    RECT b;
    EXPECT_EQ(Changed(&b), 20 * 20);
    EXPECT_EQ(b.left, 25 + 24 - 10);
    EXPECT_EQ(b.top, 15 + 33 - 10);
    EXPECT_EQ(Pixel(b.left, b.top), RGB(0, 0, 255));
    // Tiled: the whole box.
    MakeComposition(32);
    Stored(ITEM_wdmWmPosiTile, 1);
    EXPECT_NE(PrevDrawWatermark(ctx_, &control_, 50, 69, NULL, &picture_), 0);
    WritePng("watermark_image_tiled");
    EXPECT_EQ(Changed(&b), 48 * 67);
    // A file that is not a picture draws nothing, and the box goes back as it was.
    MakeComposition(32);
    SetText(ITEM_wdmWmImageName, u"C:\\missing.bmp");
    EXPECT_NE(PrevDrawWatermark(ctx_, &control_, 50, 69, NULL, &picture_), 0);
    EXPECT_EQ(Changed(&b), 0);
    // A page of no size draws no picture.
    Option(ITEM_vdmDstPaperWidthDot, 0);
    SetText(ITEM_wdmWmImageName, u"C:\\stamp.bmp");
    EXPECT_NE(PrevDrawWatermark(ctx_, &control_, 50, 69, NULL, &picture_), 0);
    EXPECT_EQ(Changed(&b), 0);
}

// ---- copy protection ---------------------------------------------------------------------------------

class CopyProtectTest : public PreviewTest {
protected:
    void SetUp() override
    {
        PreviewTest::SetUp();
        if (HasFatalFailure()) return;
        Option(ITEM_vdmFuncSelectCopyProtect, 1);
        Option(ITEM_vdmCopyProtectColor, 3);
        Option(ITEM_vdmCopyProtectDensity, 5);
        Option(ITEM_vdmCopyProtectFuncSelectCopyGuard, 0);
        Option(ITEM_vdmCopyProtectFuncSelectOutline, 0);
        Option(ITEM_vdmCopyProtectFuncSelectRepeat, 0);
        Option(ITEM_vdmCopyProtectFuncSelectReverse, 0);
        Option(ITEM_vdmCopyProtectPosi, 0);
        SetText(ITEM_vdmCopyProtectChar, u"COPY");
        SetText(ITEM_vdmCopyProtectFontName, u"DejaVu Sans");
        Option(ITEM_vdmCopyProtectFontStyle, 1);
        Option(ITEM_vdmCopyProtectFontPoint, 14);
        Option(ITEM_vdmCopyProtectAngle, 0);
        Option(ITEM_vdmCopyProtectLinePitch, 0);
    }
    ControlRow Control(UINT16 id)
    {
        ControlRow c = {};
        c.controlId = id;
        return c;
    }
};

// The copy-protection box of 50 x 69 leaves a bitmap of 48 x 67 at (24, 15).
const RECT kCopyBox = {24, 15, 24 + 48, 15 + 67};

TEST_F(CopyProtectTest, PrintedSheetIsFilledWithTheColourOnlyForItsControl)
{
    RECT b;
    ControlRow other = Control(2039);
    PrevDrawCopyProtect(ctx_, &other, 50, 69, NULL, &picture_);
    EXPECT_EQ(Changed(&b), 0);
    ControlRow printed = Control(CTL_COPY_PROTECT_PRINTED_PREVIEW);
    Option(ITEM_vdmFuncSelectCopyProtect, 0);
    PrevDrawCopyProtect(ctx_, &printed, 50, 69, NULL, &picture_);
    EXPECT_EQ(Changed(&b), 0);
    Option(ITEM_vdmFuncSelectCopyProtect, 1);
    PrevDrawCopyProtect(ctx_, &printed, 50, 69, NULL, &picture_);
    WritePng("copy_printed");
    EXPECT_EQ(Changed(&b), 48 * 67);
    EXPECT_EQ(b.left, kCopyBox.left);
    EXPECT_EQ(b.top, kCopyBox.top);
    EXPECT_EQ(Pixel(40, 40), RGB(0, 0, 255));  // blue at density 5: no grey
}

TEST_F(CopyProtectTest, CopyGuardShowsTheDefaultDensityWhateverTheUserChose)
{
    ControlRow copied = Control(CTL_COPY_PROTECT_COPIED_PREVIEW);
    INT32 d = DescGetFeatureDefault(ITEM_vdmCopyProtectDensity, ctx_);
    INT32 user = d == 1 ? 2 : 1;
    Option(ITEM_vdmCopyProtectDensity, user);
    Option(ITEM_vdmCopyProtectFuncSelectCopyGuard, 1);
    PrevDrawCopyProtect(ctx_, &copied, 50, 69, NULL, &picture_);
    WritePng("copy_copied_guard");
    // A corner of the box far from the text shows the fill.
    EXPECT_EQ(Pixel(kCopyBox.left + 1, kCopyBox.top + 1), PrevStampColour(3, MulDiv(255, 5 - d, 5)));
    EXPECT_NE(Pixel(kCopyBox.left + 1, kCopyBox.top + 1), PrevStampColour(3, MulDiv(255, 5 - user, 5)));
    // Without copy guard the copied sheet shows only the text, in the user's density.
    MakeComposition(32);
    Option(ITEM_vdmCopyProtectFuncSelectCopyGuard, 0);
    PrevDrawCopyProtect(ctx_, &copied, 50, 69, NULL, &picture_);
    WritePng("copy_copied");
    RECT b;
    int n = Changed(&b);
    EXPECT_GT(n, 10);
    EXPECT_LT(n, 48 * 67 / 2);
    EXPECT_EQ(Pixel(kCopyBox.left + 1, kCopyBox.top + 1), kPage);
}

TEST_F(CopyProtectTest, RepeatedRowsEndEvenWhenThePitchTakesTheRowBack)
{
    ControlRow copied = Control(CTL_COPY_PROTECT_COPIED_PREVIEW);
    Option(ITEM_vdmCopyProtectFuncSelectRepeat, 1);
    struct Case {
        const char* name;
        LONG_PTR pitch;
        INT32 reverse;
        int minRows;
    } cases[] = {{"copy_rows", 0, 0, 3}, {"copy_rows_reversed", 140, 1, 2}, {"copy_rows_pitch_back", -100000, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeComposition(32);
        Option(ITEM_vdmCopyProtectLinePitch, c.pitch);
        Option(ITEM_vdmCopyProtectFuncSelectReverse, c.reverse);
        PrevDrawCopyProtect(ctx_, &copied, 50, 69, NULL, &picture_);
        WritePng(c.name);
        RECT b;
        EXPECT_GT(Changed(&b), 10);
        EXPECT_GE(b.left, kCopyBox.left);
        EXPECT_LE(b.bottom, kCopyBox.bottom);
        // Rows of text: count the bands of changed lines.
        int bands = 0;
        bool in = false;
        for (int y = kCopyBox.top; y < kCopyBox.bottom; y++) {
            bool any = false;
            for (int x = kCopyBox.left; x < kCopyBox.right && !any; x++) any = Pixel(x, y) != kPage;
            if (any && !in) bands++;
            in = any;
        }
        EXPECT_GE(bands, c.minRows);
        if (c.pitch < 0) { EXPECT_EQ(bands, 1); }
    }
}

}  // namespace
