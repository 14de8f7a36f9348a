// The installed-options page and the font substitution page through their modules' callbacks:
// options switched on and off from the check list and kept in their settings, the tray list
// filled from the trays the rules leave, the tray controls following the selected tray and
// writing its per-tray settings, and printer fonts chosen for TrueType fonts saved as the
// substitution table.
#include "module_page.h"
#include "features/options_tables.h"
#include "modules/mod_font_dlg.h"
#include "modules/mod_options_dlg.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "features/module_table.h"
#include "settings/tables/item_ids.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

enum { OPTION_LIST = 2164, TRAY_LIST = 2166, TRAY_PAPER = 2168, TRAY_MEDIA = 2170, TRAY_LOCK = 2551 };

class OptionsDialogTest : public ModulePageTest {
protected:
    void SetUp() override
    {
        ModulePageTest::SetUp();
        if (HasFatalFailure()) return;
        page_ = UsePage(1011,
                        {{OPTION_LIST, u"ListBox", LBS_OWNERDRAWFIXED | LBS_NOTIFY, ITEM_IDC_OPTION_CHOICE_OPTION, 120},
                         {TRAY_LIST, u"SysListView32", LVS_REPORT | LVS_OWNERDRAWFIXED, ITEM_IDC_OPTION_CHOICE_SOURCE, 120},
                         {TRAY_PAPER, u"ComboBox", CBS_DROPDOWNLIST, ITEM_IDC_OPTION_CHOICE_PAPERSIZE},
                         {TRAY_LOCK, u"Button", BS_AUTOCHECKBOX, ITEM_IDC_OPTION_CHOICE_TRAYLOCK}});
        ASSERT_TRUE(page_);
        HWND list = Window(page_, OPTION_LIST);
        for (UINT key : {143u, 144u, 145u, 609u, 613u, 617u, 286u}) {
            LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)u"x");
            SendMessageW(list, LB_SETITEMDATA, (WPARAM)at, (LPARAM)key);
        }
        // The tray list shows the paper sources of the description.
        ItemDescriptor* source = ItemFindById(ctx_, ITEM_dmDefaultSource);
        Control(page_, TRAY_LIST)->node = ItemGetFeatureNode(ctx_, (UINT16)source->symbolId);
        ASSERT_TRUE(Control(page_, TRAY_LIST)->node);
    }
    // Clicks the check-list entry of an option key.
    void Click(UINT key)
    {
        HWND list = Window(page_, OPTION_LIST);
        LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; i++)
            if ((UINT)SendMessageW(list, LB_GETITEMDATA, (WPARAM)i, 0) == key)
                SendMessageW(list, LB_SETCURSEL, (WPARAM)i, 0);
        Dialog(FM_OPTIONS, page_, OPTION_LIST, WM_LBUTTONUP);
    }
    LONG_PTR Option(UINT16 id) { return ItemGetOptionValueById(ctx_, id, NULL); }
    PageRow* page_ = nullptr;
};

TEST_F(OptionsDialogTest, ClickedOptionsAreInstalledAndRemovedInTheirSettings)
{
    Store(ITEM_vdmSourceOptionType1Step, 0);
    Store(ITEM_vdm1StepOptionNum, 0);
    ItemSetOptionValueById(ctx_, ITEM_vdmPrinterMemory, 605, NULL);
    struct Step {
        UINT key;
        LONG_PTR oneStep, count, memory;
        bool installed143, installed613;
    } steps[] = {
        {143, 1, 1, 605, true, false},  {143, 0, 0, 605, false, false},
        {144, 1, 2, 605, false, false}, {613, 1, 2, 613, false, true},
        {613, 1, 2, 605, false, false}, {286, 1, 2, 605, false, false},  // an entry without a rule changes nothing
    };
    for (const Step& s : steps) {
        Store(ITEM_IDC_OPTION_CHOICE_OPTION, 7);
        Click(s.key);
        EXPECT_EQ(Option(ITEM_vdmSourceOptionType1Step), s.oneStep) << s.key;
        EXPECT_EQ(Option(ITEM_vdm1StepOptionNum), s.count) << s.key;
        EXPECT_EQ(Option(ITEM_vdmPrinterMemory), s.memory) << s.key;
        EXPECT_EQ(OptIsInstalled(ctx_, OptFindRule(143)) != 0, s.installed143) << s.key;
        EXPECT_EQ(OptIsInstalled(ctx_, OptFindRule(613)) != 0, s.installed613) << s.key;
        EXPECT_EQ(Stored(ITEM_IDC_OPTION_CHOICE_OPTION), 0) << s.key;  // the list's value is reset
    }
    // A greyed list takes no click.
    Control(page_, OPTION_LIST)->state = 1u << CONTROL_STATE_GREY_SHIFT;
    Click(145);
    EXPECT_FALSE(OptIsInstalled(ctx_, OptFindRule(145)));
}

TEST_F(OptionsDialogTest, TheTrayListShowsTheEnabledTraysAndItsControlsFollowTheSelection)
{
    ControlRow* trays = Control(page_, TRAY_LIST);
    EXPECT_EQ(Dialog(FM_OPTIONS, page_, TRAY_LIST, WM_INITDIALOG), 1);
    LRESULT rows = SendMessageW(trays->window, LVM_GETITEMCOUNT, 0, 0);
    ASSERT_GT(rows, 1);
    std::vector<LPARAM> codes;
    for (LRESULT i = 0; i < rows; i++) {
        LVITEMW item = {};
        item.mask = LVIF_PARAM;
        item.iItem = (int)i;
        SendMessageW(trays->window, LVM_GETITEMW, 0, (LPARAM)&item);
        codes.push_back(item.lParam);
        INT32 slot = OptTrayIndexOfKey((UINT32)item.lParam);
        if (slot >= 0 && slot < OPT_TRAY_SLOTS) {
            EXPECT_EQ(Stored(OptTraySetting(ITEM_vdmTrayField0, slot)), 1) << item.lParam;
        }
    }
    EXPECT_EQ(Option(ITEM_IDC_OPTION_CHOICE_SOURCE), codes[0]);
    // An init with rows in the list leaves them.
    Dialog(FM_OPTIONS, page_, TRAY_LIST, WM_INITDIALOG);
    EXPECT_EQ(SendMessageW(trays->window, LVM_GETITEMCOUNT, 0, 0), rows);

    // The second tray selected: its lock comes to the lock box, and the box writes its lock.
    INT32 slot = OptTrayIndexOfKey((UINT32)codes[1]);
    ASSERT_TRUE(slot >= 0 && slot < OPT_TRAY_SLOTS);
    Store(OptTraySetting(ITEM_vdmTrayLock0, slot), 1);
    NMLISTVIEW change = {};
    change.hdr = {trays->window, TRAY_LIST, (UINT)LVN_ITEMCHANGED};
    change.iItem = 1;
    change.uChanged = LVIF_STATE;
    change.uNewState = 0;
    change.lParam = codes[1];
    Dialog(FM_OPTIONS, page_, TRAY_LIST, WM_NOTIFY, TRAY_LIST, (LPARAM)&change);
    EXPECT_EQ(Option(ITEM_IDC_OPTION_CHOICE_SOURCE), codes[0]);  // not selected: nothing moves
    change.uNewState = LVIS_SELECTED;
    Dialog(FM_OPTIONS, page_, TRAY_LIST, WM_NOTIFY, TRAY_LIST, (LPARAM)&change);
    EXPECT_EQ(Option(ITEM_IDC_OPTION_CHOICE_SOURCE), codes[1]);
    EXPECT_EQ(SendMessageW(Window(page_, TRAY_LOCK), BM_GETCHECK, 0, 0), BST_CHECKED);
    Store(ITEM_IDC_OPTION_CHOICE_TRAYLOCK, 0);
    EXPECT_EQ(Dialog(FM_OPTIONS, page_, TRAY_LOCK, WM_COMMAND, MAKEWPARAM(TRAY_LOCK, BN_CLICKED)), 1);
    EXPECT_EQ(Stored(OptTraySetting(ITEM_vdmTrayLock0, slot)), 0);
    // The other trays' locks are untouched.
    INT32 first = OptTrayIndexOfKey((UINT32)codes[0]);
    if (first != slot) { EXPECT_EQ(Stored(OptTraySetting(ITEM_vdmTrayLock0, first)), 0); }
}

// The default model's page may hold another kind of control under a tray list's or check list's
// id: such a control is left to its control type and no tray setting is written.
TEST_F(OptionsDialogTest, ControlsOfAnotherKindAreLeftAlone)
{
    PageRow* page = UsePage(1011, {{TRAY_LIST, u"SysTreeView32", 0, ITEM_IDC_OPTION_CHOICE_SOURCE},
                                   {OPTION_LIST, u"ComboBox", CBS_DROPDOWNLIST, ITEM_IDC_OPTION_CHOICE_OPTION}});
    ASSERT_TRUE(page);
    Control(page, TRAY_LIST)->node = Control(page_, TRAY_LIST)->node;
    for (INT32 t = 0; t < OPT_TRAY_SLOTS; t++) Store(OptTraySetting(ITEM_vdmTrayField0, t), 0);
    Store(ITEM_IDC_OPTION_CHOICE_SOURCE, 0);
    EXPECT_EQ(Dialog(FM_OPTIONS, page, TRAY_LIST, WM_INITDIALOG), 0);
    EXPECT_EQ(Dialog(FM_OPTIONS, page, OPTION_LIST, WM_LBUTTONUP), 0);
    for (INT32 t = 0; t < OPT_TRAY_SLOTS; t++) EXPECT_EQ(Stored(OptTraySetting(ITEM_vdmTrayField0, t)), 0) << t;
    EXPECT_EQ(Stored(ITEM_IDC_OPTION_CHOICE_SOURCE), 0);
}

class FontDialogTest : public ModulePageTest {};

TEST_F(FontDialogTest, RowsKeepTheFaceInItsFirst32Characters)
{
    WCHAR row[PG_FONT_ROW_CHARS];
    const char16_t* face31 = u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE";
    PgFontFormatRow(face31, u"Courier", row);
    EXPECT_EQ(std::u16string(row), std::u16string(face31) + u" > Courier");
    PgFontFormatRow(u"Arial", u"Helvetica", row);
    EXPECT_EQ(std::u16string(row).substr(31, 3), u" > ");
    EXPECT_EQ(std::u16string(row + PG_FONT_PRINTER_AT), u"Helvetica");
}

TEST_F(FontDialogTest, AChosenPrinterFontIsSavedUnlessItIsTheFirst)
{
    ASSERT_GE(DmGetPrinterFontCount(ctx_), 2) << "the model offers printer fonts";
    PageRow* page = UsePage(1009, {{2385, u"ListBox", LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_HASSTRINGS, 0, 120},
                                   {2384, u"ListBox", LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_HASSTRINGS, 0, 120},
                                   {2383, u"Static", 0, 0}});
    ASSERT_TRUE(page);
    HWND truetype = Window(page, 2385), printers = Window(page, 2384);
    EXPECT_EQ(Dialog(FM_FONTS, page, 2384, WM_INITDIALOG), 1);
    EXPECT_EQ(Dialog(FM_FONTS, page, 2385, WM_INITDIALOG), 1);
    LRESULT faces = SendMessageW(truetype, LB_GETCOUNT, 0, 0);
    ASSERT_GT(faces, 0) << "the system's TrueType fonts are listed";
    WCHAR row[PG_FONT_ROW_CHARS];
    for (LRESULT i = 0; i < faces; i++) {
        SendMessageW(truetype, LB_GETTEXT, (WPARAM)i, (LPARAM)row);
        EXPECT_NE(row[0], u'@');
        EXPECT_EQ(std::u16string(row).substr(31, 3), u" > ");
    }
    WCHAR face[64];
    GetWindowTextW(Window(page, 2383), face, 64);
    SendMessageW(truetype, LB_GETTEXT, 0, (LPARAM)row);
    EXPECT_EQ(std::u16string(row).rfind(face, 0), 0u);

    // Row 0 gets printer font 1: stored; then printer font 0: no row is stored.
    std::u16string name(face);
    SendMessageW(truetype, LB_SETCURSEL, 0, 0);
    SendMessageW(printers, LB_SETCURSEL, 1, 0);
    WCHAR chosen[64];
    SendMessageW(printers, LB_GETTEXT, 1, (LPARAM)chosen);
    Dialog(FM_FONTS, page, 2384, WM_COMMAND, MAKEWPARAM(2384, LBN_SELCHANGE));
    EXPECT_EQ(Stored(ITEM_vdmFontTableNum), 1);
    EXPECT_EQ(std::u16string(DmLookupFontSubstitute(ctx_, name.c_str())), std::u16string(chosen));
    SendMessageW(printers, LB_SETCURSEL, 0, 0);
    Dialog(FM_FONTS, page, 2384, WM_COMMAND, MAKEWPARAM(2384, LBN_SELCHANGE));
    EXPECT_EQ(Stored(ITEM_vdmFontTableNum), 0);
    SendMessageW(truetype, LB_GETTEXT, 0, (LPARAM)row);
    EXPECT_EQ(std::u16string(row + PG_FONT_PRINTER_AT), std::u16string(DmGetPrinterFontName(ctx_, 0)));
    // Another page is not the module's.
    PageRow* other = CtxFindPageById(ctx_, 1001);
    EXPECT_EQ(Dialog(FM_FONTS, other, 0, WM_INITDIALOG), 0);
}

// "The Default button empties every choice back to the default tables and rebuilds the
// TrueType list."
TEST_F(FontDialogTest, TheDefaultButtonBringsTheDefaultTablesBack)
{
    ASSERT_GE(DmGetPrinterFontCount(ctx_), 2) << "the model offers printer fonts";
    PageRow* page = UsePage(1009, {{2385, u"ListBox", LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_HASSTRINGS, 0, 120},
                                   {2384, u"ListBox", LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_HASSTRINGS, 0, 120},
                                   {2383, u"Static", 0, 0},
                                   {2386, u"Button", 0, 0}});
    ASSERT_TRUE(page);
    HWND truetype = Window(page, 2385), printers = Window(page, 2384);
    ASSERT_EQ(Dialog(FM_FONTS, page, 2384, WM_INITDIALOG), 1);
    ASSERT_EQ(Dialog(FM_FONTS, page, 2385, WM_INITDIALOG), 1);
    ASSERT_GT(SendMessageW(truetype, LB_GETCOUNT, 0, 0), 0);
    WCHAR face[64], row[PG_FONT_ROW_CHARS];
    GetWindowTextW(Window(page, 2383), face, 64);
    std::u16string before = DmLookupFontSubstitute(ctx_, face);
    // A choice other than the default one for the first face.
    INT32 other = std::u16string(DmGetPrinterFontName(ctx_, 1)) == before ? 0 : 1;
    SendMessageW(truetype, LB_SETCURSEL, 0, 0);
    SendMessageW(printers, LB_SETCURSEL, (WPARAM)other, 0);
    Dialog(FM_FONTS, page, 2384, WM_COMMAND, MAKEWPARAM(2384, LBN_SELCHANGE));
    ASSERT_NE(std::u16string(DmLookupFontSubstitute(ctx_, face)), before);

    EXPECT_EQ(Dialog(FM_FONTS, page, 2386, WM_COMMAND, MAKEWPARAM(2386, BN_CLICKED)), 1);
    EXPECT_EQ(std::u16string(DmLookupFontSubstitute(ctx_, face)), before);
    SendMessageW(truetype, LB_GETTEXT, 0, (LPARAM)row);
    EXPECT_EQ(std::u16string(row + PG_FONT_PRINTER_AT), before);  // the list is built afresh
    // The TrueType options dialog has no Default button.
    PageRow* user = UsePage(4004, {{2386, u"Button", 0, 0}});
    ASSERT_TRUE(user);
    EXPECT_EQ(Dialog(FM_FONTS, user, 2386, WM_COMMAND, MAKEWPARAM(2386, BN_CLICKED)), 0);
}

}  // namespace
