// What the layout page and its dialogs show on the default model, opened as a user opens them:
// per control the text a user reads (the chosen entry of a list or combo box, the number in an
// edit box) or that a picture is drawn at all. A control that shows nothing here is a control
// the model or the drawing leaves empty.
#include "controls/ctl_type_ids.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_refresh.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "settings/tables/item_ids.h"
#include "settings/context/context_pages.h"
#include "ui_fixture.h"
#include "install/inst_model_ini.h"
#include "settings/resources/res_strings.h"
#include <vplxgdi.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class PageFillLayoutTest : public UiHostTest {
protected:
    ControlRow* Control(PageRow* page, UINT16 id)
    {
        for (INT k = 0; page && k < page->controlCount; k++)
            if (page->controls[k].controlId == id && page->controls[k].window) return &page->controls[k];
        return nullptr;
    }
    // The text a user reads in the control: the chosen entry of a combo box (its text) or of a
    // list box (its option's string: picture-list entries carry no text of their own), else the
    // window's text.
    std::u16string Shown(ControlRow* c)
    {
        WCHAR text[300] = {0};
        switch (c->controlType) {
        case 43:
        case 48: {
            LRESULT sel = SendMessageW(c->window, CB_GETCURSEL, 0, 0);
            if (sel < 0 || SendMessageW(c->window, CB_GETLBTEXTLEN, (WPARAM)sel, 0) >= 300) return u"";
            SendMessageW(c->window, CB_GETLBTEXT, (WPARAM)sel, (LPARAM)text);
            return text;
        }
        case 42:
        case 47: {
            LRESULT sel = SendMessageW(c->window, LB_GETCURSEL, 0, 0);
            if (sel < 0) return u"";
            UINT code = (UINT)SendMessageW(c->window, LB_GETITEMDATA, (WPARAM)sel, 0);
            ResLoadString(ctx_, code, text, 300, TRUE);
            return text;
        }
        default: GetWindowTextW(c->window, text, 300); return text;
        }
    }
    // Entries of a list or combo box.
    LRESULT Count(ControlRow* c)
    {
        bool combo = c->controlType == CTL_TYPE_COMBO || c->controlType == CTL_TYPE_DRAWN_COMBO;
        return SendMessageW(c->window, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    }
    // The colours painted in the control's window: more than one means something is drawn on
    // its background. (The host is shown for it: a sheet page is a child of the host.)
    size_t Colours(ControlRow* c)
    {
        ShowWindow(host_, SW_SHOWNA);
        HBITMAP picture = PlatUiRenderWindow(c->window);
        if (!picture) return 0;
        LONG w = 0, h = 0;
        PlatGdiGetBitmapPixels(picture, NULL, 0, &w, &h);
        std::vector<UINT32> pixels((size_t)(w * h));
        PlatGdiGetBitmapPixels(picture, pixels.data(), pixels.size(), &w, &h);
        DeleteObject(picture);
        std::vector<UINT32> seen;
        for (UINT32 p : pixels)
            if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
        return seen.size();
    }
};

struct Shows {
    UINT16 control;
    const char16_t* text;  // what a user reads in it
    LRESULT entries;       // entries of a list or combo box (0: not a list)
};

TEST_F(PageFillLayoutTest, HeaderFooterAndMarginsDialogShowsItsSettings)
{
    PageRow* page = OpenPage(1024, true);
    ASSERT_TRUE(page);
    const Shows rows[] = {
        {2589, u"10", 0},              // header and footer font size, points
        {2594, u"Top left", 6},        // where the date goes
        {2596, u"YYYY.MM.DD", 9},      // the date's form
        {2599, u"Bottom centre", 6},   // where the page number goes
        {2601, u"1", 4},               // the page number's form
        {2604, u"Bottom left", 6},     // where the text goes
        {2607, u"Document name", 3},   // which text
        {2617, u"Right and down", 4},  // the image shift's direction
    };
    for (const Shows& r : rows) {
        ControlRow* c = Control(page, r.control);
        ASSERT_TRUE(c) << r.control;
        EXPECT_EQ(Shown(c), std::u16string(r.text)) << r.control;
        if (r.entries) { EXPECT_EQ(Count(c), r.entries) << r.control; }
    }
    for (UINT16 picture : {2616, 2625}) {  // the shift and the binding margin
        ControlRow* c = Control(page, picture);
        ASSERT_TRUE(c) << picture;
        EXPECT_GT(Colours(c), 1u) << picture;
    }
}

// The layout page: the paper sizes with the chosen one marked and the output size as the
// Basic page set them, the model's watermarks, and the landscape order and binding lists
// (their entries are the landscape pictures), each list shown only in its own orientation.
TEST_F(PageFillLayoutTest, LayoutPageShowsItsSettings)
{
    // The printer's installation gives its user settings file the model INI's lists.
    std::error_code ec;
    std::filesystem::copy_file(VPLX_SOURCE_DIR "/models/VX95D172.ini", Host(LocGetModelIniPath(ctx_)),
                               std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << ec.message();
    std::u16string file = LocGetUserIniPath(ctx_);
    for (size_t at = file.find(u'\\', 3); at != std::u16string::npos; at = file.find(u'\\', at + 1))
        CreateDirectoryW(file.substr(0, at).c_str(), NULL);
    ASSERT_EQ(InstRepairUserLists(ctx_), 1);
    PageRow* page = OpenPage(1003, true);
    ASSERT_TRUE(page);
    const Shows rows[] = {
        {2121, u"A4", 13},             // the paper sizes, the chosen one marked
        {2125, u"As Paper Size", 14},  // the output size
        {2089, u"Confidential", 5},    // the model's watermarks
        {2135, u"", 13},               // the landscape N-up orders
        {2138, u"", 3},                // the landscape binding edges
    };
    for (const Shows& r : rows) {
        ControlRow* c = Control(page, r.control);
        ASSERT_TRUE(c) << r.control;
        EXPECT_EQ(Shown(c), std::u16string(r.text)) << r.control;
        EXPECT_EQ(Count(c), r.entries) << r.control;
    }
    // One order list and one binding list per orientation: the page shows those of the
    // document's orientation and switches with it, the binding edge chosen in the shown list.
    struct Orientation {
        LONG_PTR value;
        UINT16 orderShown, bindingShown, orderHidden, bindingHidden;
    } orientations[] = {
        {DMORIENT_PORTRAIT, 2085, 2087, 2135, 2138},
        {DMORIENT_LANDSCAPE, 2135, 2138, 2085, 2087},
        {DMORIENT_PORTRAIT, 2085, 2087, 2135, 2138},
    };
    for (const Orientation& o : orientations) {
        SCOPED_TRACE(testing::Message() << "orientation " << o.value);
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_dmOrientation, o.value, NULL));
        DlgRefreshPage(ctx_, page, 0);
        for (UINT16 id : {o.orderShown, o.bindingShown, o.orderHidden, o.bindingHidden}) {
            ControlRow* c = Control(page, id);
            ASSERT_TRUE(c) << id;
            bool shown = id == o.orderShown || id == o.bindingShown;
            EXPECT_EQ((GetWindowLongW(c->window, GWL_STYLE) & WS_VISIBLE) != 0, shown) << id;
        }
        ControlRow* binding = Control(page, o.bindingShown);
        bool combo = binding->controlType == CTL_TYPE_DRAWN_COMBO;
        EXPECT_GE(SendMessageW(binding->window, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0), 0);
        EXPECT_GT(Colours(Control(page, o.orderShown)), 2u);  // pictures on the list's white
    }
}

TEST_F(PageFillLayoutTest, WatermarkDialogsShowTheirSettings)
{
    struct Page {
        UINT16 id;
        std::vector<Shows> rows;
    } pages[] = {
        {1022,
         {{2538, u"Centre", 7},
          {2549, u"Regular", 4},
          {2553, u"Black", 7},  // position, style, colour
          {2555, u"30", 0},     // density (percent), size (points), angle (degrees)
          {2558, u"72", 0},
          {2561, u"45", 0}}},
        {1023, {{2567, u"Centre", 7}, {2577, u"100", 0}}},  // position, size (percent)
        {4017,
         {{2937, u"Black", 4},
          {2918, u"3", 0},  // density 0-5
          {2947, u"Centre, repeated", 7},
          {2945, u"Regular", 4},
          {2949, u"48", 0},
          {2953, u"45", 0}}},
        {4025, {{3017, u"1", 0}}},  // the form number
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(testing::Message() << "page " << p.id);
        if (page_) DestroyWindow(page_);
        PageRow* page = OpenPage(p.id, true);
        ASSERT_TRUE(page);
        for (const Shows& r : p.rows) {
            ControlRow* c = Control(page, r.control);
            ASSERT_TRUE(c) << r.control;
            EXPECT_EQ(Shown(c), std::u16string(r.text)) << r.control;
            if (r.entries) { EXPECT_EQ(Count(c), r.entries) << r.control; }
        }
    }
}

// The pictures of settings that have none of their own and the dialogs' sheet previews: drawn,
// not blank.
TEST_F(PageFillLayoutTest, PicturesOfNoSettingAreDrawn)
{
    struct Page {
        UINT16 id;
        std::vector<UINT16> pictures;
    } pages[] = {
        {1003, {2974, 2123}},                    // copy protection, the paper-to-output arrow
        {4017, {2916, 2919, 2920, 2931, 2943}},  // printed, the arrow, copied, both previews
        {4025, {3027, 3028, 3029, 3030}},        // the image as it is and turned
        {1022, {2536}},                          // the sheet previews of the dialogs
        {1023, {2564}},
        {1024, {2583}},
        {1037, {2709}},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(testing::Message() << "page " << p.id);
        if (page_) DestroyWindow(page_);
        PageRow* page = OpenPage(p.id, true);
        ASSERT_TRUE(page);
        for (UINT16 id : p.pictures) {
            ControlRow* c = Control(page, id);
            ASSERT_TRUE(c) << id;
            EXPECT_GT(Colours(c), 1u) << id;
        }
    }
}

// The copy-protection patterns are a list of pictures: each entry is as tall as its picture
// (32 pixels), so that the pictures do not run into one another.
TEST_F(PageFillLayoutTest, PatternListEntriesHoldTheirPictures)
{
    PageRow* page = OpenPage(4017, true);
    ASSERT_TRUE(page);
    ControlRow* c = Control(page, 2941);
    ASSERT_TRUE(c);
    EXPECT_EQ(Count(c), 10);
    EXPECT_GE(SendMessageW(c->window, LB_GETITEMHEIGHT, 0, 0), 32);
}

}  // namespace
