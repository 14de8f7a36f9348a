// Tray labels painted on a small page: what each mode draws (name, closing text, paper size,
// orientation picture, "/" media), the extension slot without picture and media, the messages
// the painters take, and the table painter's choice of label.
#include "pages/dlg_traylabel.h"
#include "pages/dlg_state.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "settings/tables/item_ids.h"
#include "gdi_log.h"
#include "ui_fixture.h"
#include <vplxgdi.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

class TrayLabelTest : public UiContextTest {
protected:
    void SetUp() override
    {
        UiContextTest::SetUp();
        if (HasFatalFailure()) return;
        host_ = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 200, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(host_);
        memset(&page_, 0, sizeof page_);
        memset(controls_, 0, sizeof controls_);
        page_.pageId = 4099;
        page_.window = host_;
        page_.controls = controls_;
        page_.controlCount = 2;
        // Two labels of the table (trays 0 and 1) whose item is the paper source.
        ControlRow* source = CtxFindControlByItem(ctx_, CtxFindPageById(ctx_, 1002), 2007);
        ASSERT_TRUE(source);
        const UINT16 ids[2] = {2410, 2412};
        for (int i = 0; i < 2; i++) {
            controls_[i].controlId = ids[i];
            controls_[i].symbolId = source->symbolId;
            controls_[i].window = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 10 + 30 * i, 560, 24, host_,
                                                  NULL, NULL, NULL);
            ASSERT_TRUE(controls_[i].window);
        }
        paperList_ = CtxFindControlByItem(ctx_, NULL, 2168);
        mediaList_ = CtxFindControlByItem(ctx_, NULL, 2170);
        ASSERT_TRUE(paperList_ && mediaList_);
    }
    void TearDown() override
    {
        if (host_) DestroyWindow(host_);
        UiContextTest::TearDown();
    }
    // The log of one paint of control i.
    std::string Paint(int i, INT32 tray, INT32 mode, INT32* result = nullptr)
    {
        UINT first = PlatGdiGetOpCount();
        INT32 r = DlgPaintTrayLabel(ctx_, &page_, &controls_[i], WM_PAINT, tray, mode);
        if (result) *result = r;
        return LogFrom(first);
    }
    static std::string LogFrom(UINT first) { return GdiOpLogSince(first); }
    // The UTF-8 text of string id as the label shows it.
    std::string Text(UINT id)
    {
        WCHAR buf[300];
        ResLoadString(ctx_, id, buf, 300, TRUE);
        return Utf8(buf);
    }
    static std::string Utf8(LPCWSTR w)
    {
        char out[900];
        WideCharToMultiByte(CP_UTF8, 0, w, -1, out, sizeof out, NULL, NULL);
        return out;
    }
    // The string the list's value list gives for the setting.
    std::string ListText(ControlRow* list, UINT16 setting)
    {
        ItemDescriptor* d = ItemFindBySymbolCode(ctx_, list->symbolId);
        LONG_PTR option = ItemStoredToOptionValue(ctx_, d, ItemGetOptionValueById(ctx_, setting, NULL));
        return Text((UINT)option);
    }
    HWND host_ = NULL;
    PageRow page_;
    ControlRow controls_[2];
    ControlRow* paperList_ = nullptr;
    ControlRow* mediaList_ = nullptr;
};

// The picture state's caller DC: a 32-bpp bitmap whose pixels the tests read.
struct CallerSurface {
    CallerSurface(DriverContext* ctx, int w, int h) : ctx_(ctx)
    {
        HDC screen = GetDC(NULL);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(NULL, screen);
        old_ = SelectObject(dc_, bitmap_);
        DlgGetState(ctx)->pictures.callerDC = dc_;
    }
    ~CallerSurface()
    {
        DlgGetState(ctx_)->pictures.callerDC = NULL;
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    COLORREF At(int x, int y) { return GetPixel(dc_, x, y); }
    DriverContext* ctx_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

TEST_F(TrayLabelTest, EachModeDrawsItsParts)
{
    // The extension slot holds the same paper as tray 0, so its paper size shows too.
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, DLG_TRAY_PAPER_ITEM + DLG_TRAY_EXTENSION_SLOT,
                                       ItemGetOptionValueById(ctx_, DLG_TRAY_PAPER_ITEM, NULL), NULL));
    ASSERT_EQ(ListText(paperList_, DLG_TRAY_PAPER_ITEM + DLG_TRAY_EXTENSION_SLOT),
              ListText(paperList_, DLG_TRAY_PAPER_ITEM));
    const std::string name = Text(1), closing = Text(854), paper = ListText(paperList_, DLG_TRAY_PAPER_ITEM);
    const std::string media = ListText(mediaList_, DLG_TRAY_MEDIA_ITEM);
    ASSERT_FALSE(name.empty() || closing.empty() || paper.empty() || media.empty());
    struct Case {
        INT32 tray, mode;
        bool closing, paper, picture, media;
    } cases[] = {
        {0, DLG_TRAY_LABEL_FULL, true, true, true, true},
        {0, DLG_TRAY_LABEL_NO_MEDIA, true, true, true, false},
        {0, DLG_TRAY_LABEL_TEXT_ONLY, false, false, false, false},
        {DLG_TRAY_EXTENSION_SLOT, DLG_TRAY_LABEL_FULL, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tray " << c.tray << " mode " << c.mode);
        INT32 result = 0;
        std::string log = Paint(0, c.tray, c.mode, &result);
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(Has(log, "text '" + name + (c.closing ? closing : "") + "' at 0,")) << log;
        EXPECT_EQ(Has(log, "text '" + paper + "'"), c.paper) << log;
        EXPECT_EQ(Has(log, "blt "), c.picture) << log;
        EXPECT_EQ(Has(log, "text '/" + media + "'"), c.media) << log;
    }
}

// Which orientation picture a tray shows depends on the feed direction: with feed 1, 6193 (the
// upright sheet) for orientation 0; with another feed the other way round.
TEST_F(TrayLabelTest, OrientationPictureFollowsFeedAndTrayOrientation)
{
    struct Case {
        LONG_PTR feed, orientation;
        bool upright;
    } cases[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}, {0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "feed " << c.feed << " orientation " << c.orientation);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmMachineTypeFeed, c.feed, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, DLG_TRAY_ORIENT_ITEM, c.orientation, NULL));
        CallerSurface surface(ctx_, 560, 24);
        UINT first = PlatGdiGetOpCount();
        ASSERT_EQ(DlgPaintTrayLabel(ctx_, &page_, &controls_[0], WM_PAINT, 0, DLG_TRAY_LABEL_NO_MEDIA), 1);
        // The picture's square follows the paper size; its sheet is white where the other
        // picture shows the background (8 right, 3 below the square's top left).
        std::string log = LogFrom(first);
        size_t at = log.rfind("blt rop 0xCC0020 at ");
        ASSERT_NE(at, std::string::npos) << log;
        int x = atoi(log.c_str() + at + strlen("blt rop 0xCC0020 at "));
        SIZE text;
        GetTextExtentPoint32W(surface.dc_, u"A", 1, &text);
        int top = (24 - text.cy) / 2;
        const COLORREF white = RGB(255, 255, 255);
        EXPECT_EQ(surface.At(x + 8, top + 2) == white, c.upright) << log;
        EXPECT_EQ(surface.At(x + 2, top + 8) == white, !c.upright) << log;
        EXPECT_EQ(surface.At(x + 2, top + 2), GetSysColor(COLOR_BTNFACE));  // key pixels show the label's face
    }
}

TEST_F(TrayLabelTest, OnlyPaintAndEraseAreTaken)
{
    MSG m;
    EXPECT_EQ(DlgPaintTrayLabelFull(ctx_, &page_, &controls_[0], WM_ERASEBKGND, 0), 1);
    ASSERT_TRUE(PeekMessageW(&m, controls_[0].window, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_PAINT);
    struct Case {
        UINT message;
        INT32 tray;
    } refused[] = {{WM_MOUSEMOVE, 0}, {WM_COMMAND, 0}, {WM_PAINT, 32}, {WM_PAINT, -1}};
    for (const Case& c : refused) {
        UINT first = PlatGdiGetOpCount();
        EXPECT_EQ(DlgPaintTrayLabelNoMedia(ctx_, &page_, &controls_[0], c.message, c.tray), 0) << c.message;
        EXPECT_EQ(PlatGdiGetOpCount(), first);
    }
    ControlRow noWindow = controls_[0];
    noWindow.window = NULL;
    EXPECT_EQ(DlgPaintTrayLabelTextOnly(ctx_, &page_, &noWindow, WM_PAINT, 0), 0);
}

// The table painter: an erase of the page paints the first shown and enabled label of the table
// on the page, with its row's tray (2410 tray 0, 2412 tray 1).
TEST_F(TrayLabelTest, TablePainterPicksTheFirstShownLabel)
{
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, DLG_TRAY_PAPER_ITEM + 1, 40, NULL));  // tray 1 holds A3
    const std::string tray0 = ListText(paperList_, DLG_TRAY_PAPER_ITEM);
    const std::string tray1 = ListText(paperList_, DLG_TRAY_PAPER_ITEM + 1);
    ASSERT_NE(tray0, tray1);
    struct Case {
        UINT32 state0, state1;
        ControlRow* control;
        UINT message;
        INT32 result;
        std::string paper;
    } cases[] = {
        {0, 0, nullptr, WM_ERASEBKGND, 1, tray0}, {1, 0, nullptr, WM_ERASEBKGND, 1, tray1},  // hidden
        {2, 0, nullptr, WM_ERASEBKGND, 1, tray1},                                            // disabled
        {1, 2, nullptr, WM_ERASEBKGND, 0, ""},    {0, 0, &controls_[1], WM_PAINT, 1, tray1},
        {0, 1, &controls_[1], WM_PAINT, 0, ""},   {0, 0, nullptr, WM_PAINT, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "states " << c.state0 << "," << c.state1 << " message " << c.message);
        controls_[0].state = c.state0;
        controls_[1].state = c.state1;
        UINT first = PlatGdiGetOpCount();
        EXPECT_EQ(DlgPaintTrayLabelByTable(ctx_, &page_, c.control, c.message), c.result);
        std::string log = LogFrom(first);
        if (c.result) EXPECT_TRUE(Has(log, "text '" + c.paper + "'")) << log;
        else EXPECT_EQ(log, "");
    }
    // A label id that is not in the table is left alone.
    controls_[0].state = 0;
    controls_[0].controlId = 2001;
    EXPECT_EQ(DlgPaintTrayLabelByTable(ctx_, &page_, &controls_[0], WM_PAINT), 0);
    // The table: 58 rows, the extension slot among them.
    int rows = 0, extension = 0;
    for (const TrayLabelRow* r = DlgGetTrayLabelTable(); r->controlId; r++, rows++)
        extension += r->trayIndex == DLG_TRAY_EXTENSION_SLOT;
    EXPECT_EQ(rows, 58);
    EXPECT_EQ(extension, 4);
}

}  // namespace
