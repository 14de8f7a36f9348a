// The Finishing, Others and Print Quality pages and their dialogs as a user meets them on the
// default model (no finisher, no folding unit): the pages made by the page procedure show each
// setting's current value in its list, the pictures of their buttons, samples and print modes,
// the notes that say why a finishing function is missing, and the font substitution lists
// with the fonts by name.
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "ui_fixture.h"
#include <vplxgdi.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class FinishPagesTest : public UiHostTest {
protected:
    HWND Control(int id) { return GetDlgItem(page_, id); }
    bool Shown(int id)
    {
        HWND w = Control(id);
        return w && (GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0;
    }
    // The text of the chosen entry of a drop-down list ("" when none is chosen).
    std::u16string Chosen(int id)
    {
        HWND w = Control(id);
        LRESULT at = w ? SendMessageW(w, CB_GETCURSEL, 0, 0) : CB_ERR;
        if (at == CB_ERR) return u"";
        WCHAR text[128] = {0};
        SendMessageW(w, CB_GETLBTEXT, (WPARAM)at, (LPARAM)text);
        return std::u16string(text);
    }
    std::u16string ListRow(int id, int row)
    {
        WCHAR text[128] = {0};
        LRESULT n = SendMessageW(Control(id), LB_GETTEXTLEN, (WPARAM)row, 0);
        if (n == LB_ERR || n >= 128) return u"(none)";
        SendMessageW(Control(id), LB_GETTEXT, (WPARAM)row, (LPARAM)text);
        return std::u16string(text);
    }
    // Pixels of the control, as its window paints it, darker than the button face: the ink of a
    // picture (an empty picture box or button face has none inside its frame). A sheet page is a
    // child of the (then shown) host, a dialog a window of its own.
    static bool Darker(UINT32 p) { return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 3 * 200; }
    size_t InkInside(int id)
    {
        HWND top = (GetWindowLongW(page_, GWL_STYLE) & WS_CHILD) ? host_ : page_;
        ShowWindow(top, SW_SHOWNA);
        RECT page, control;
        if (!GetWindowRect(top, &page) || !GetWindowRect(Control(id), &control)) return 0;
        HBITMAP picture = PlatUiRenderWindow(top);
        if (!picture) return 0;
        LONG w = 0, h = 0;
        PlatGdiGetBitmapPixels(picture, NULL, 0, &w, &h);
        std::vector<UINT32> px((size_t)w * (size_t)h);
        bool read = w > 0 && h > 0 && PlatGdiGetBitmapPixels(picture, px.data(), px.size(), &w, &h);
        DeleteObject(picture);
        size_t ink = 0;
        for (LONG y = control.top - page.top + 3; read && y < control.bottom - page.top - 3 && y < h; y++)
            for (LONG x = control.left - page.left + 3; x < control.right - page.left - 3 && x < w; x++)
                ink += x >= 0 && y >= 0 && Darker(px[(size_t)y * (size_t)w + (size_t)x]);
        return ink;
    }
};

TEST_F(FinishPagesTest, FinishingShowsWhyStaplingPunchingAndFoldingAreMissing)
{
    ASSERT_TRUE(OpenPage(1004, true));
    const struct {
        int id;
        bool shown;
    } kCases[] = {
        {2152, true},  {2153, true},  {2154, true},                  // the three notes
        {2160, false}, {2161, false}, {2100, false}, {2163, false},  // stapling and its position
        {2164, false}, {2165, false}, {2102, false}, {2169, false},  // punching and its position
        {2171, false}, {2172, false}, {2174, false}, {2176, false}, {2178, false}, {2179, false},  // folding
        {2155, true},  {2156, true},  // collate, separator sheets
    };
    for (const auto& c : kCases) EXPECT_EQ(Shown(c.id), c.shown) << "control " << c.id;
}

TEST_F(FinishPagesTest, PicturesOfButtonsSamplesAndPrintModesAreDrawn)
{
    const struct {
        UINT16 page;
        std::vector<int> controls;
    } kCases[] = {
        {1004, {2096, 2097}},                                                // manage and save favourites
        {1005, {2114, 2115}}, {1006, {2202, 2203, 2204, 2205, 2206, 2207}},  // the print modes
        {1038, {2249}},                                                      // the sample the colour adjustments act on
        {4024, {3039}},                                                      // the sample of toner save
    };
    for (const auto& c : kCases) {
        ASSERT_TRUE(OpenPage(c.page, true)) << c.page;
        for (int id : c.controls) EXPECT_GT(InkInside(id), 10u) << "page " << c.page << " control " << id;
        DestroyWindow(page_);
        page_ = NULL;
    }
}

TEST_F(FinishPagesTest, ListsShowTheCurrentSetting)
{
    const struct {
        UINT16 page;
        int id;
        const char16_t* chosen;
        int entries;
    } kCases[] = {
        {1005, 2199, u"None", 6},                // emulation after the job
        {1005, 2189, u"Off", 2},                 // face-up output turned over: an on/off setting
        {1005, 2190, u"Off", 2},                 // face-up output in page order
        {1006, 2218, u"Slightly light", 3},      // toner save density
        {1006, 2225, u"Save some toner", 2},     // toner save level
        {1019, 2430, u"Off", 2},                 // shared data of a stored job
        {1021, 2632, u"Standard (quality)", 8},  // quality mode
        {1021, 2256, u"None", 3},                // colour profile (colour matching mode)
        {1021, 2260, u"Black (K)", 3},           // grey rendering
        {1021, 2450, u"Windows", 2},             // colour matching method
        {1021, 2574, u"Graphics", 4},            // rendering intent
        {1021, 2820, u"Standard", 3},            // image correction
        {4010, 2256, u"None", 3},                // the colour profile, as the quality module lists it
        {4010, 2500, u"Windows", 2},             // colour matching method
        {4010, 2574, u"Graphics", 4},            // rendering intent
        {4024, 3029, u"Slightly light", 2},      // toner save density type
    };
    UINT16 open = 0;
    for (const auto& c : kCases) {
        if (c.page != open) {
            if (page_) DestroyWindow(page_);
            page_ = NULL;
            ASSERT_TRUE(OpenPage(c.page, true)) << c.page;
            open = c.page;
        }
        EXPECT_EQ(Chosen(c.id), std::u16string(c.chosen)) << "page " << c.page << " control " << c.id;
        EXPECT_EQ(SendMessageW(Control(c.id), CB_GETCOUNT, 0, 0), c.entries) << "page " << c.page << " control " << c.id;
    }
    // Choosing "On" in an on/off setting's list sets its bit, "Off" clears it.
    if (page_) DestroyWindow(page_);
    page_ = NULL;
    ASSERT_TRUE(OpenPage(1005, true));
    for (int entry : {1, 0}) {
        SendMessageW(Control(2189), CB_SETCURSEL, (WPARAM)entry, 0);
        SendMessageW(page_, WM_COMMAND, MAKEWPARAM(2189, CBN_SELCHANGE), (LPARAM)Control(2189));
        EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmExtOutputDirection, NULL), entry) << "entry " << entry;
    }
    // The quality and speed radios show the model's default, fine.
    if (page_) DestroyWindow(page_);
    page_ = NULL;
    ASSERT_TRUE(OpenPage(1006, true));
    EXPECT_EQ(SendMessageW(Control(2131), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(Control(2132), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(FinishPagesTest, FontSubstitutionListsKeepTheirRowsByName)
{
    for (UINT16 id : {1009, 4004}) {
        ASSERT_TRUE(OpenPage(id, true)) << id;
        // The TrueType fonts of the machine with the printer font each stands for, and the
        // printer's own fonts.
        std::u16string first = ListRow(2385, 0);
        EXPECT_EQ(first.rfind(u"DejaVu Sans", 0), 0u) << id;
        EXPECT_NE(first.find(u"> Courier"), std::u16string::npos) << id;
        EXPECT_EQ(ListRow(2384, 0), u"Courier") << id;
        DestroyWindow(page_);
        page_ = NULL;
    }
}

}  // namespace
