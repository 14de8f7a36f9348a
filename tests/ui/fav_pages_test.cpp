// The Favourites page and its dialogs as a user opens them on the default model: the list of
// favourites with their names, the settings beside it with their values (scale 100 %, not 0),
// the pictures showing the current orientation and colour, the list of the manage dialog and
// the icons of the saved quality settings.
#include "controls/ctl_options.h"
#include "modules/mod_preset_dlg.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "ui_fixture.h"
#include "storage/preset_save.h"
#include <gtest/gtest.h>
#include <vplxgdi.h>
#include <vplxui.h>
#include <string>

namespace {

class FavPagesTest : public UiHostTest {
protected:
    void SetUp() override
    {
        UiHostTest::SetUp();
        if (HasFatalFailure()) return;
        ShowWindow(host_, SW_SHOW);
        // The user's two favourites, each in a settings file of its own beside the user
        // settings file.
        std::u16string dir = LocGetUserIniPath(ctx_);
        dir.resize(dir.find_last_of(u'\\') + 1);
        const char16_t* names[2][2] = {{u"Draft two-up", u"Two pages on a sheet"}, {u"Duplex booklet", u"Both sides"}};
        for (int i = 0; i < 2; i++) {
            std::u16string file = dir + (i ? u"FAV2.vsr" : u"FAV1.vsr");
            ASSERT_TRUE(PgPresetAppendEntry(ctx_, file.c_str(), names[i][0], names[i][1]));
            ASSERT_TRUE(PresetSaveSettingsIndex(ctx_, i));
        }
        ASSERT_EQ(PresetGetCount(ctx_), 2);
    }
    ControlRow* Control(PageRow* page, UINT16 id)
    {
        ControlRow* c = page ? CtxFindControlByItem(ctx_, page, id) : NULL;
        EXPECT_TRUE(c && c->window) << "control " << id;
        return c && c->window ? c : NULL;
    }
    // Opens page pageId and gives its list control id, which must have its node and count
    // entries; NULL (with the failure) otherwise.
    ControlRow* OpenList(UINT16 pageId, UINT16 id, LRESULT count)
    {
        PageRow* page = OpenPage(pageId, true);
        ControlRow* list = page ? Control(page, id) : NULL;
        EXPECT_TRUE(list && list->node) << "list " << id << " without its model feature";
        if (!list || !list->node) return NULL;
        LRESULT n = SendMessageW(list->window, LB_GETCOUNT, 0, 0);
        EXPECT_EQ(n, count) << "list " << id;
        return n == count ? list : NULL;
    }
    std::u16string Text(UINT16 id)
    {
        WCHAR text[300] = {0};
        GetDlgItemTextW(page_, id, text, 300);
        return text;
    }
    std::u16string EntryText(HWND list, int i)
    {
        WCHAR text[300] = {0};
        if (SendMessageW(list, LB_GETTEXTLEN, (WPARAM)i, 0) >= 300) return u"(too long)";
        SendMessageW(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        return text;
    }
    // The picture a linked picture control draws: the first option its node offers (a PickOne
    // node stops after it); 0 without a node.
    UINT16 PictureShown(ControlRow* c)
    {
        if (!c || !c->node) return 0;
        CtlOptionWalk walk;
        CtlBeginOptionWalk(&walk, c->node);
        return CtlNextOfferedOption(ctx_, &walk);
    }
};

TEST_F(FavPagesTest, FavouritesListShowsEachFavouriteByItsKeyAndName)
{
    ControlRow* list = OpenList(1001, 2001, 2);  // as many as the user has
    ASSERT_TRUE(list);
    struct Entry {
        const char16_t* key;
        LONG_PTR code;
        const char16_t* name;
    } entries[] = {
        {u"PresetList0", 119, u"Draft two-up"},
        {u"PresetList1", 120, u"Duplex booklet"},
    };
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(EntryText(list->window, i), entries[i].key) << i;
        EXPECT_EQ(SendMessageW(list->window, LB_GETITEMDATA, (WPARAM)i, 0), entries[i].code) << i;
        WCHAR name[40] = {0};
        PgPresetReadListField(ctx_, list->window, i, 1, name, 40);
        EXPECT_EQ(std::u16string(name), entries[i].name) << i;
    }
    EXPECT_EQ(SendMessageW(list->window, LB_GETCURSEL, 0, 0), 0);
    // Choosing a favourite makes it current.
    RECT second = {};
    ASSERT_NE(SendMessageW(list->window, LB_GETITEMRECT, 1, (LPARAM)&second), LB_ERR);
    LPARAM at = MAKELPARAM(second.left + 2, (second.top + second.bottom) / 2);
    SendMessageW(list->window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list->window, WM_LBUTTONUP, 0, at);
    PlatUiPump();
    EXPECT_EQ(SendMessageW(list->window, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(ItemGetControlOptionValue(ctx_, list), 120);
    EXPECT_EQ(Text(2408), u"Duplex booklet");
    // Each entry is drawn with the page preview's picture of that favourite above its name.
    EXPECT_EQ(list->linkedControlId, 2039);
    EXPECT_EQ(SendMessageW(list->window, LB_GETITEMHEIGHT, 0, 0), 107);
}

TEST_F(FavPagesTest, FavouritesPageShowsTheCurrentSettings)
{
    PageRow* page = OpenPage(1001, true);
    ASSERT_TRUE(page);
    struct Shown {
        UINT16 id;
        const char16_t* text;
    } shown[] = {
        {2016, u"100"},           // scale
        {2030, u"100"},           // vertical scale
        {2040, u"100"},           // horizontal scale
        {2022, u"1"},             // copies
        {2408, u"Draft two-up"},  // the name of the favourite in use
        {2006, u"Output tray:"},  // the label beside the output tray choice
    };
    for (const Shown& s : shown) EXPECT_EQ(Text(s.id), s.text) << "control " << s.id;
}

TEST_F(FavPagesTest, PicturesShowTheSettingBesideThem)
{
    PageRow* page = OpenPage(1001, true);
    ASSERT_TRUE(page);
    struct Picture {
        UINT16 id, link, shown;
    } pictures[] = {
        {2020, 511, 6174},   // orientation (the radio group): portrait
        {2043, 2032, 6978},  // colour
        {2044, 2017, 6178},  // paper size
        {2046, 2016, 6186},  // the arrow from paper size to print size
        {2045, 2023, 6180},  // print size
    };
    for (const Picture& p : pictures) {
        ControlRow* c = Control(page, p.id);
        if (!c) continue;
        EXPECT_EQ(c->linkedControlId, p.link) << "picture " << p.id;
        EXPECT_EQ(PictureShown(c), p.shown) << "picture " << p.id;
    }
    // The pictures follow their settings.
    ASSERT_TRUE(PlatUiClickItem(page_, 2027));
    PlatUiPump();
    EXPECT_EQ(PictureShown(Control(page, 2020)), 6176);  // landscape
    ControlRow* colour = Control(page, 2032);
    ASSERT_TRUE(colour && colour->item);
    ItemSetOptionValue(ctx_, colour->item, 39);  // black and white
    EXPECT_EQ(PictureShown(Control(page, 2043)), 6979);
}

TEST_F(FavPagesTest, ManageDialogListsTheFavouritesWithTheirPictures)
{
    ControlRow* list = OpenList(1007, 2139, 2);
    ASSERT_TRUE(list);
    EXPECT_EQ(EntryText(list->window, 1), u"PresetList1");
    EXPECT_EQ(list->linkedControlId, 2039);
    EXPECT_EQ(SendMessageW(list->window, LB_GETITEMHEIGHT, 0, 0), 107);  // picture and name
    EXPECT_EQ(Text(2145), u"Draft two-up");
    // The status area shows the settings summary, each line with its label.
    HBITMAP shot = PlatUiRenderWindow(page_);
    ASSERT_TRUE(shot);
    DeleteObject(shot);
    std::u16string status = Text(2148);
    const char16_t* lines[] = {u"Paper source: Auto Select\r\n", u"Colour: Colour\r\n", u"Collate: "};
    for (size_t i = 0; i < 3; i++) EXPECT_NE(status.find(lines[i]), std::u16string::npos) << "line " << i;
}

TEST_F(FavPagesTest, SaveUserSettingsOffersEightIcons)
{
    ControlRow* icons = OpenList(1033, 2457, 8);
    ASSERT_TRUE(icons);
    for (int i = 0; i < 8; i++) EXPECT_EQ(SendMessageW(icons->window, LB_GETITEMDATA, (WPARAM)i, 0), 6137 + i) << i;
    EXPECT_EQ(SendMessageW(icons->window, LB_GETCURSEL, 0, 0), 0);
    EXPECT_GE(SendMessageW(icons->window, LB_GETITEMHEIGHT, 0, 0), 32);  // a whole 32 x 32 icon
}

}  // namespace
