// The device pages on the default model show what the printer has: the initial-settings page's
// print area, memory, printer and show-type pictures and the labels of the trays this model
// has (the others, and the lines of functions other models have, hidden); the installable
// options page's tray list naming each tray's paper and media with its orientation picture and
// its check list drawing a box before each option.
#include "features/options_tables.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_refresh.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/tables/item_ids.h"
#include "gdi_log.h"
#include "ui_fixture.h"
#include <commctrl.h>
#include <vplxgdi.h>
#include <vplxui.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class DevicePagesTest : public UiHostTest {
protected:
    // The page as its own window, shown, its queued messages dispatched.
    HWND Open(UINT16 id)
    {
        HWND page = DlgCreatePageWindow(ctx_, id, NULL);
        PlatUiPump();
        if (page) ShowWindow(page, SW_SHOWNA);
        PlatUiPump();
        return page;
    }
    static bool Shown(HWND page, int id)
    {
        HWND w = GetDlgItem(page, id);
        return w && (GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0;
    }
    static std::u16string TextOf(HWND page, int id)
    {
        WCHAR text[256] = {0};
        GetWindowTextW(GetDlgItem(page, id), text, 256);
        return text;
    }
    // The options of a control's node that its rules leave, in list order.
    std::vector<UINT16> Offered(UINT16 pageId, UINT16 controlId)
    {
        std::vector<UINT16> codes;
        ControlRow* c = CtxFindControlByItem(ctx_, CtxFindPageById(ctx_, pageId), controlId);
        if (!c || !c->node) return codes;
        for (const void* e = DescNodeValue(c->node); e; e = ItemGetNodeValueRecord(c->node, e)) {
            UINT16 code = ItemGetNodeValue(c->node, e);
            if (!code) break;
            if (!RuleIsOptionDisabled(c->node, code, ctx_)) codes.push_back(code);
        }
        return codes;
    }
    // The GDI log of painting the page.
    static std::string PaintLog(HWND page)
    {
        UINT first = PlatGdiGetOpCount();
        HBITMAP picture = PlatUiRenderWindow(page);
        if (picture) DeleteObject(picture);
        return GdiOpLogSince(first);
    }
    // How many pixels of a child's rectangle the painted page shows in another colour than
    // the page's face: something is drawn there.
    static int DrawnPixels(HWND page, int id)
    {
        RECT r;
        GetWindowRect(GetDlgItem(page, id), &r);
        MapWindowPoints(NULL, page, (LPPOINT)&r, 2);
        HBITMAP picture = PlatUiRenderWindow(page);
        if (!picture) return -1;
        HDC dc = CreateCompatibleDC(NULL);
        HGDIOBJ old = SelectObject(dc, picture);
        int n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                if (GetPixel(dc, x, y) != GetSysColor(COLOR_BTNFACE)) n++;
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(picture);
        return n;
    }
    static bool Has(const std::string& log, const std::string& s) { return log.find(s) != std::string::npos; }
};

TEST_F(DevicePagesTest, InitialSettingsShowTheModelsChoicesAndOnlyItsTrays)
{
    HWND page = Open(1010);
    ASSERT_NE(page, (HWND)NULL);
    // The print area: the model's three areas, the printer language's own chosen.
    HWND area = GetDlgItem(page, 2152);
    ASSERT_EQ(SendMessageW(area, CB_GETCOUNT, 0, 0), 3);
    LRESULT at = SendMessageW(area, CB_GETCURSEL, 0, 0);
    ASSERT_GE(at, 0);
    EXPECT_EQ(SendMessageW(area, CB_GETITEMDATA, (WPARAM)at, 0), 836);
    // The memory chosen on the installable options page, as text.
    EXPECT_EQ(TextOf(page, 2250), u"256 MB");
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPrinterMemory, 617, NULL));
    DlgRefreshPage(ctx_, CtxFindPageById(ctx_, 1010), 1);
    PlatUiPump();
    EXPECT_EQ(TextOf(page, 2250), u"512 MB");

    // Trays: tray 1 and the bypass tray; trays 2-4 come with the feed units, which the default
    // model lacks; tray 5, the large capacity tray and a second bypass slot it never has. The
    // extension combo and the option memory lines are other models'; the near-standard choice
    // is this model's ("*OpenUI *VPD_IDC_INIT_CHOICE_NEAR_STANDARD_SIZE: Boolean").
    const struct {
        int id;
        bool shown;
    } kShown[] = {{2410, true},  {2540, true},  {2412, false}, {2413, false}, {2538, false}, {2770, false},
                  {2566, false}, {2539, false}, {2411, false}, {2229, true},  {2243, false}, {2252, false},
                  {2253, false}, {2254, false}, {2251, true},  {2250, true}};
    for (const auto& c : kShown) EXPECT_EQ(Shown(page, c.id), c.shown) << "control " << c.id;
    std::string log = PaintLog(page);
    EXPECT_TRUE(Has(log, "text 'Tray 1: '")) << log;
    EXPECT_TRUE(Has(log, "text 'Bypass tray: '")) << log;
    EXPECT_FALSE(Has(log, "text 'Tray 2: '")) << log;

    // Pictures: the printer without feed units, the A4/Letter fit and the two ways of showing
    // the settings, each drawn.
    const struct {
        int id;
        std::vector<UINT16> pictures;
    } kPictures[] = {{2242, {7495}}, {2237, {7493}}, {2258, {6191}}, {2259, {6192}}};
    for (const auto& c : kPictures) {
        EXPECT_EQ(Offered(1010, (UINT16)c.id), c.pictures) << "control " << c.id;
        EXPECT_GT(DrawnPixels(page, c.id), 100) << "control " << c.id;
    }
    DestroyWindow(page);
}

TEST_F(DevicePagesTest, PrinterPictureFollowsTheFeedUnits)
{
    const struct {
        LONG_PTR units, count;
        UINT16 picture;
    } kCases[] = {{0, 1, 7495}, {1, 1, 7496}, {1, 2, 7497}, {1, 3, 7497}};
    HWND page = Open(1010);
    ASSERT_NE(page, (HWND)NULL);
    for (const auto& c : kCases) {
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmSourceOptionType1Step, c.units, NULL));
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdm1StepOptionNum, c.count, NULL));
        EXPECT_EQ(Offered(1010, 2242), std::vector<UINT16>{c.picture}) << c.units << " " << c.count;
        DlgRefreshPage(ctx_, CtxFindPageById(ctx_, 1010), 1);
        PlatUiPump();
        EXPECT_EQ(Shown(page, 2412), c.units == 1);
        EXPECT_EQ(Shown(page, 2413), c.units == 1 && c.count >= 2);
        EXPECT_EQ(Shown(page, 2538), c.units == 1 && c.count >= 3);
    }
    DestroyWindow(page);
}

TEST_F(DevicePagesTest, InstallableOptionsListTheTraysPaperAndMediaAndCheckBoxes)
{
    HWND page = Open(1011);
    ASSERT_NE(page, (HWND)NULL);
    HWND trays = GetDlgItem(page, 2166);
    ASSERT_NE(trays, (HWND)NULL);
    // Tray 1 holds A4 plain paper: its row, drawn by the page into a bitmap of its own, names
    // both and draws the orientation picture inside the orientation column.
    int widths[4];
    for (int i = 0; i < 4; i++) widths[i] = (int)SendMessageW(trays, LVM_GETCOLUMNWIDTH, (WPARAM)i, 0);
    const int rowW = widths[0] + widths[1] + widths[2] + widths[3], rowH = 17;
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, rowW, rowH);
    ReleaseDC(NULL, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_LISTVIEW;
    draw.CtlID = 2166;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hwndItem = trays;
    draw.hDC = dc;
    draw.rcItem = {0, 0, rowW, rowH};
    // Every tray row names the paper and media its tray's own settings hold (the bypass tray
    // those of the manual slot the model's bypass features set).
    const char* rows[][3] = {{"'Tray 1'", "'A4'", "'Plain'"}, {"'Bypass Tray'", "'A4'", "'Plain'"}};
    ASSERT_EQ(SendMessageW(trays, LVM_GETITEMCOUNT, 0, 0), 2);
    for (int row = 1; row >= 0; row--) {  // the first row is drawn last, into the bitmap kept
        draw.itemID = (UINT)row;
        UINT from = PlatGdiGetOpCount();
        SendMessageW(page, WM_DRAWITEM, 2166, (LPARAM)&draw);
        std::string log = GdiOpLogSince(from);
        for (const char* text : rows[row]) EXPECT_TRUE(Has(log, text)) << "row " << row << ": " << log;
    }
    int black = 0;
    for (int y = 0; y < rowH; y++)
        for (int x = widths[0] + widths[1]; x < widths[0] + widths[1] + widths[2]; x++)
            if (GetPixel(dc, x, y) == RGB(0, 0, 0)) black++;
    EXPECT_GT(black, 10) << "the sheet's outline in the orientation column";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // An entry of the check list gets its box left of its text, wherever the entry stands (here
    // the second line).
    HWND options = GetDlgItem(page, 2164);
    ASSERT_GT(SendMessageW(options, LB_GETCOUNT, 0, 0), 0);
    // Only options the page can switch: each entry has its installed-option rule.
    for (LRESULT i = 0; i < SendMessageW(options, LB_GETCOUNT, 0, 0); i++)
        EXPECT_TRUE(OptFindRule((UINT32)SendMessageW(options, LB_GETITEMDATA, (WPARAM)i, 0))) << "entry " << i;
    screen = GetDC(NULL);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, rowW, 2 * rowH);
    ReleaseDC(NULL, screen);
    old = SelectObject(dc, bitmap);
    draw.CtlType = ODT_LISTBOX;
    draw.rcItem = {0, rowH, rowW, 2 * rowH};
    draw.CtlID = 2164;
    draw.hwndItem = options;
    draw.hDC = dc;
    draw.itemData = (ULONG_PTR)SendMessageW(options, LB_GETITEMDATA, 0, 0);
    SendMessageW(page, WM_DRAWITEM, 2164, (LPARAM)&draw);
    black = 0;
    for (int y = rowH; y < 2 * rowH; y++)
        for (int x = 0; x < rowH; x++)
            if (GetPixel(dc, x, y) == RGB(0, 0, 0)) black++;
    EXPECT_GT(black, 10) << "the box's outline";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyWindow(page);
}

// The two switches of the device dialogs that combo boxes show: the fit to the nearest standard
// size (page 1010) and the turning direction of the rotation dialog (4028), each "Boolean" with
// its "*Default...: False", so each lists off and on (item data 0 and 1, "An on/off setting ...
// offers its two values") with off chosen. The direction is greyed "PrinterRotates"
// ("*DefaultVPD_RADIOLIST_33: IDC_ROTATION3_RADIO_PRINTER"); choosing "Rotate pages in the driver"
// (3088, "2→3088 IDC_ROTATION3_RADIO_EMULATION") enables it, and its "On" turns the paper the
// other way.
TEST_F(DevicePagesTest, NearStandardFitAndTurningDirectionAreSwitchesOfTheModel)
{
    const struct {
        UINT16 page, control;
        bool enabled;
    } kSwitches[] = {{1010, 2229, true}, {4028, 3044, false}};
    for (const auto& c : kSwitches) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " control " << c.control);
        HWND page = Open(c.page);
        ASSERT_NE(page, (HWND)NULL);
        HWND combo = GetDlgItem(page, c.control);
        ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 0, 0), 0);
        EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 1);
        WCHAR text[32] = {0};
        SendMessageW(combo, CB_GETLBTEXT, 1, (LPARAM)text);
        EXPECT_EQ(std::u16string(text), u"On");
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
        EXPECT_TRUE(Shown(page, c.control));
        EXPECT_EQ(IsWindowEnabled(combo) != 0, c.enabled);
        DestroyWindow(page);
    }

    HWND page = Open(4028);
    ASSERT_NE(page, (HWND)NULL);
    SendMessageW(GetDlgItem(page, 3088), BM_CLICK, 0, 0);
    PlatUiPump();
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmRotationMode, NULL), 2);
    HWND combo = GetDlgItem(page, 3044);
    EXPECT_TRUE(IsWindowEnabled(combo)) << "the driver rotates: its direction can be chosen";
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(3044, CBN_SELCHANGE), (LPARAM)combo);
    PlatUiPump();
    EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmExtOutputPaperRotation, NULL), 1);
    DestroyWindow(page);
}

// The device dialogs show the model's choices and pictures: each combo lists the model's
// options with the default chosen, the service list its switches, and each picture the option
// the rules leave for the current settings (sorting off: the grey pictures; short edge feed:
// the short-edge picture in colour, the long-edge one grey).
TEST_F(DevicePagesTest, DialogsShowTheModelsChoicesAndPictures)
{
    const struct {
        UINT16 page, control;
        LRESULT count, chosen;  // entries and the chosen entry's option (combo boxes)
    } kCombos[] = {{4028, 3054, 3, 13336}, {4028, 3059, 2, 13340}, {4031, 3148, 2, 341}};
    for (const auto& c : kCombos) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " control " << c.control);
        HWND page = Open(c.page);
        ASSERT_NE(page, (HWND)NULL);
        HWND combo = GetDlgItem(page, c.control);
        EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), c.count);
        LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        EXPECT_EQ(at >= 0 ? SendMessageW(combo, CB_GETITEMDATA, (WPARAM)at, 0) : -1, c.chosen);
        if (c.control == 3054) { EXPECT_EQ(SendMessageW(GetDlgItem(page, 3087), BM_GETCHECK, 0, 0), BST_CHECKED); }
        DestroyWindow(page);
    }
    HWND service = Open(1065);
    ASSERT_NE(service, (HWND)NULL);
    EXPECT_EQ(SendMessageW(GetDlgItem(service, 2817), LB_GETCOUNT, 0, 0), 32);
    DestroyWindow(service);

    const struct {
        UINT16 page, control;
        std::vector<UINT16> pictures;
    } kPictures[] = {{1014, 2347, {6196}}, {1014, 2348, {6200}}, {1011, 2291, {6221}}, {1011, 2292, {6224}},
                     {4033, 3127, {7495}}, {4018, 2965, {6221}}, {4018, 2966, {6223}}, {1015, 2308, {6803}}};
    for (const auto& c : kPictures) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " control " << c.control);
        HWND page = Open(c.page);
        ASSERT_NE(page, (HWND)NULL);
        EXPECT_EQ(Offered(c.page, c.control), c.pictures);
        EXPECT_GT(DrawnPixels(page, c.control), 30);
        DestroyWindow(page);
    }
    // Shifted sets need the finisher this model lacks: picture and choice stay hidden.
    HWND sort = Open(1014);
    EXPECT_FALSE(Shown(sort, 2349));
    EXPECT_FALSE(Shown(sort, 2185));
    DestroyWindow(sort);
}

}  // namespace
