// The presets module's dialogs: the save-preset dialog's OK over the decision table, the
// maintenance dialog's moves and deletes on the per-user list, the duplicate-name message and
// the preset choices of the document pages.
#include "mod_fixture.h"
#include "modules/mod_preset_dlg.h"
#include "pages/dlg_pages.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_vsu_select.h"
#include "settings/items/items.h"
#include "settings/context/context_pages.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "settings/base/ui_sheet_state.h"
#include <gtest/gtest.h>
#include <vplxui.h>
#include <vplxplat.h>

namespace {

class PresetDialogTest : public ModDialogTest {};

LONG_PTR PresetNo(DriverContext* ctx) { return ItemGetOptionValueById(ctx, ITEM_vdmPresetNo, NULL); }

TEST_F(PresetDialogTest, SaveDialogOkFollowsTheDecisionTable)
{
    struct Case {
        const char* what;
        int presets;   // entries "P0".."P<n-1>"; P2 is read-only
        LONG_PTR cur;  // vdmPresetNo before
        const char16_t* name;
        int answer;      // to the replace question
        UINT32 change;   // change word before
        UINT message;    // the box shown (0 none)
        INT32 handled;   // 1: the dialog stays open
        LONG_PTR after;  // vdmPresetNo after
    } cases[] = {
        {"new name, none current", 3, 118, u"Fresh", IDYES, 0, 0, 0, 118},
        {"name of a writable preset, replace", 3, 118, u"P1", IDYES, 0, 10032, 0, 120},
        {"name of a writable preset, keep", 3, 118, u"P1", IDNO, 0, 10032, 1, 118},
        {"name of a read-only preset", 3, 118, u"P2", IDYES, 0, 10024, 1, 118},
        {"current preset renamed", 3, 120, u"Renamed", IDYES, 0, 0, 0, 120},
        {"current preset takes another's name", 3, 120, u"P0", IDYES, 0, 10052, 1, 120},
        {"current preset keeps its own name", 3, 120, u"P1", IDYES, 0, 0, 0, 120},
        {"names differ only in case", 3, 118, u"p1", IDYES, 0, 0, 0, 118},
        {"full list, new name", 16, 118, u"Fresh", IDYES, 0, 10049, 1, 118},
        {"full list, existing writable name", 16, 118, u"P3", IDYES, 0, 10032, 0, 122},
        {"sheet asks for a new preset", 3, 120, u"Other", IDYES, 0x10000000u, 0, 0, 118},
    };
    PageRow* page = MakePage(1032, {{2452, u"Edit", 0, ITEM_IDC_SAVE_PRESET_EDIT_PRESETNAME}});
    ASSERT_TRUE(page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> names;
        for (int i = 0; i < c.presets; i++) names.push_back(u"P" + U16(std::to_string(i).c_str()));
        if (PresetGetCount(ctx_) != c.presets) { ASSERT_NO_FATAL_FAILURE(WritePresets(names, {2})); }
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, c.cur, NULL));
        SetText(ITEM_wdmPresetName, c.name);
        CtxClearChangeFlags(ctx_, 0xFFFFFFFFu);
        CtxAddChangeFlags(ctx_, c.change);
        answer_ = c.answer;
        TakeBoxes();
        EXPECT_EQ(Send(page, 0, WM_COMMAND, IDOK, 0), c.handled);
        std::vector<UINT> boxes = TakeBoxes();
        EXPECT_EQ(boxes, c.message ? std::vector<UINT>{c.message} : std::vector<UINT>{});
        EXPECT_EQ(PresetNo(ctx_), c.after);
        EXPECT_EQ(CtxGetChangeFlags(ctx_) & 0x10000000u, 0u);
        EXPECT_EQ(PresetNames(), names);  // the decision alone never edits the list
    }
}

TEST_F(PresetDialogTest, WarningsAreCaptionedWithThePrinterName)
{
    ASSERT_NO_FATAL_FAILURE(WritePresets({u"P0", u"P1"}));
    PageRow* page = MakePage(1032, {{2452, u"Edit", 0, ITEM_IDC_SAVE_PRESET_EDIT_PRESETNAME}});
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, 120, NULL));
    SetText(ITEM_wdmPresetName, u"P0");
    EXPECT_EQ(Send(page, 0, WM_COMMAND, IDOK, 0), 1);
    UINT n = PlatUiGetMessageBoxCount();
    ASSERT_GT(n, 0u);
    PLAT_UI_MSGBOX box;
    ASSERT_TRUE(PlatUiGetMessageBox(n - 1, &box));
    EXPECT_EQ(U8(box.caption), U8(LocGetPrinterName(ctx_)));
    EXPECT_TRUE(box.flags & MB_ICONWARNING);
}

// The maintenance dialog's list shows entries by their key with the option value as data.
class MaintenanceTest : public ModDialogTest {
protected:
    PageRow* Open(int presets)
    {
        std::vector<std::u16string> names;
        for (int i = 0; i < presets; i++) names.push_back(u"P" + U16(std::to_string(i).c_str()));
        WritePresets(names);
        PageRow* page = MakePage(1007, {{2139, u"ListBox", LBS_NOTIFY, ITEM_IDC_MAINTENANCE_ICONLIST},
                                        {2140, u"Button", 0, 0},
                                        {2143, u"Button", 0, 0},
                                        {2144, u"Button", 0, 0},
                                        {2145, u"Edit", 0, ITEM_wdmPresetName},
                                        {2146, u"Edit", 0, ITEM_wdmPresetComment}});
        if (!page) return nullptr;
        list_ = Row(page, 2139)->window;
        for (int i = 0; i < presets; i++) {
            WCHAR key[48];
            int at = (int)SendMessageW(list_, LB_ADDSTRING, 0, (LPARAM)PresetFormatListKey(key, i, 0));
            SendMessageW(list_, LB_SETITEMDATA, (WPARAM)at, 119 + i);
        }
        return page;
    }
    HWND list_ = NULL;
};

TEST_F(MaintenanceTest, MovesAndDeletesKeepEntryZeroInPlace)
{
    struct Case {
        const char* what;
        UINT16 button;
        int selected;
        INT32 handled;
        std::vector<std::u16string> names;
        int selectedAfter;
    } cases[] = {
        {"move back on entry 1", 2143, 1, 1, {u"P0", u"P1", u"P2", u"P3", u"P4"}, 1},
        {"move back on entry 3", 2143, 3, 1, {u"P0", u"P1", u"P3", u"P2", u"P4"}, 2},
        {"move next on the last", 2144, 4, 1, {u"P0", u"P1", u"P2", u"P3", u"P4"}, 4},
        {"move next on entry 2", 2144, 2, 1, {u"P0", u"P1", u"P3", u"P2", u"P4"}, 3},
        {"move next on entry 0", 2144, 0, 1, {u"P0", u"P1", u"P2", u"P3", u"P4"}, 0},
        {"delete entry 0", 2140, 0, 0, {u"P0", u"P1", u"P2", u"P3", u"P4"}, 0},
        {"delete the last of five", 2140, 4, 1, {u"P0", u"P1", u"P2", u"P3"}, 3},
        {"delete entry 2 of five", 2140, 2, 1, {u"P0", u"P1", u"P3", u"P4"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageRow* page = Open(5);
        ASSERT_TRUE(page);
        SendMessageW(list_, LB_SETCURSEL, (WPARAM)c.selected, 0);
        EXPECT_EQ(Command(page, c.button, BN_CLICKED), c.handled);
        EXPECT_EQ(PresetNames(), c.names);
        EXPECT_EQ((int)SendMessageW(list_, LB_GETCURSEL, 0, 0), c.selectedAfter);
        if (c.handled && c.names.size() == 5 && c.selectedAfter != c.selected) {
            // A move shows the moved entry's name and selects it in the list's value.
            EXPECT_EQ(Text(ITEM_wdmPresetName), c.names[(size_t)c.selectedAfter]);
            EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_IDC_MAINTENANCE_ICONLIST, NULL), 119 + c.selectedAfter);
        }
        if (c.names.size() == 4) { EXPECT_EQ(Text(ITEM_wdmPresetName), c.names[(size_t)c.selectedAfter]); }
    }
}

TEST_F(MaintenanceTest, DuplicateNameIsReportedAndSelected)
{
    PageRow* page = Open(4);
    ASSERT_TRUE(page);
    ASSERT_NO_FATAL_FAILURE(WritePresets({u"P0", u"Same", u"P2", u"Same"}));
    // Every pair: the later of the two; the edited name of entry 2 against the others: entry 2.
    EXPECT_EQ(PgPresetNotifyDuplicateName(ctx_, page->window, -1), 3);
    SetWindowTextW(GetDlgItem(page->window, 2145), u"P0");
    EXPECT_EQ(PgPresetNotifyDuplicateName(ctx_, page->window, 2), 2);
    SetWindowTextW(GetDlgItem(page->window, 2145), u"Unique");
    EXPECT_EQ(PgPresetNotifyDuplicateName(ctx_, page->window, 2), -1);
    // The posted message warns, focuses the name and selects the duplicate.
    TakeBoxes();
    EXPECT_EQ(Send(page, 0, PG_PRESET_MSG_DUPLICATE, 3, 0), 1);
    EXPECT_EQ(TakeBoxes(), std::vector<UINT>{10052});
    EXPECT_EQ((int)SendMessageW(list_, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_IDC_MAINTENANCE_ICONLIST, NULL), 122);
    EXPECT_EQ(GetFocus(), GetDlgItem(page->window, 2145));
    // A position outside the list selects nothing.
    EXPECT_EQ(Send(page, 0, PG_PRESET_MSG_DUPLICATE, 40, 0), 1);
    EXPECT_EQ((int)SendMessageW(list_, LB_GETCURSEL, 0, 0), 3);
}

TEST_F(MaintenanceTest, EmptyNameIsNotSavedIntoThePreset)
{
    PageRow* page = Open(3);
    ASSERT_TRUE(page);
    SendMessageW(list_, LB_SETCURSEL, 2, 0);
    SetText(ITEM_wdmPresetName, u"");
    TakeBoxes();
    EXPECT_EQ(Command(page, 2145, 0x200), 1);
    EXPECT_EQ(TakeBoxes(), std::vector<UINT>{10031});
    EXPECT_EQ(GetFocus(), GetDlgItem(page->window, 2145));
    // Entry 0 is never saved into, so it asks nothing.
    SendMessageW(list_, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(Command(page, 2145, 0x200), 1);
    EXPECT_TRUE(TakeBoxes().empty());
    // Other notifications are left to the edit.
    EXPECT_EQ(Command(page, 2145, 0x100), 0);
}

// The file entry n of the list names, and the printer's section of a setting file.
std::u16string EntryFile(DriverContext* ctx, INT32 n)
{
    WCHAR key[48], path[300] = {0};
    GetPrivateProfileStringW(UsetGetListSection(ctx), PresetFormatListKey(key, n, 0), u"", path, 300,
                             LocGetUserIniPath(ctx));
    return path;
}
std::u16string SettingsOf(DriverContext* ctx, const std::u16string& file)
{
    std::vector<WCHAR> buf(65536);
    DWORD n = GetPrivateProfileSectionW(LocGetPrinterName(ctx), buf.data(), (DWORD)buf.size(), file.c_str());
    return std::u16string(buf.data(), n);
}
bool Exists(const std::u16string& file) { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Saving over a favourite from the name field (the edit losing the focus) is one change: with the
// disk full after 0, 1, 2, ... writes the entry keeps its name and its file, and that file its
// settings; once the disk takes every write the entry has the new name and a new file of the data
// directory. The file of its own it had there goes with the change; one in a folder of the user's
// stays.
TEST_F(MaintenanceTest, ANameEditWhoseWritesTheDiskRefusesLeavesTheFavouriteAsItWas)
{
    PageRow* page = Open(3);
    ASSERT_TRUE(page);
    WCHAR dataDir[MAX_PATH];
    ASSERT_TRUE(LocGetDataDir(dataDir, MAX_PATH, ctx_));
    const std::u16string data = std::u16string(dataDir) + u"\\";
    struct Case {
        const char16_t* name;
        bool oldInDataDir;
    } cases[] = {
        {u"Renamed", false},       // the fixture's file in C:\Presets
        {u"Renamed again", true},  // the file the first rename made
    };
    SendMessageW(list_, LB_SETCURSEL, 2, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.name));
        const std::u16string oldFile = EntryFile(ctx_, 2), oldSettings = SettingsOf(ctx_, oldFile);
        ASSERT_EQ(oldFile.rfind(data, 0) == 0, c.oldInDataDir) << U8(oldFile.c_str());
        ASSERT_FALSE(oldSettings.empty());
        const std::vector<std::u16string> oldNames = PresetNames();
        int failures = 0;
        bool saved = false;
        for (DWORD writes = 0; writes <= 60 && !saved; writes++) {
            SetText(ITEM_wdmPresetName, c.name);
            PlatSetTestDiskFull(writes);
            EXPECT_EQ(Command(page, 2145, 0x200), 1);
            PlatSetTestDiskFull(0xFFFFFFFFu);
            saved = PresetNames().at(2) == c.name;
            if (saved) break;
            SCOPED_TRACE("the disk full after " + std::to_string(writes) + " writes");
            failures++;
            EXPECT_EQ(PresetNames(), oldNames);
            EXPECT_EQ(EntryFile(ctx_, 2), oldFile);
            EXPECT_EQ(SettingsOf(ctx_, oldFile), oldSettings);
        }
        ASSERT_TRUE(saved) << "the name edit failed with room for 60 writes";
        EXPECT_GT(failures, 0) << "the name edit needs no write";
        const std::u16string newFile = EntryFile(ctx_, 2);
        EXPECT_NE(newFile, oldFile);
        EXPECT_EQ(newFile.rfind(data, 0), 0u) << U8(newFile.c_str());
        EXPECT_FALSE(SettingsOf(ctx_, newFile).empty());
        EXPECT_EQ(Exists(oldFile), !c.oldInDataDir) << U8(oldFile.c_str());
        EXPECT_EQ(PresetNames().at(1), oldNames.at(1));
    }
}

TEST_F(MaintenanceTest, ListFieldsAreReadByKeyOrOptionValueWithinTheBuffer)
{
    PageRow* page = Open(3);
    ASSERT_TRUE(page);
    LPCWSTR file = LocGetUserIniPath(ctx_);
    LPCWSTR section = UsetGetListSection(ctx_);
    std::u16string longComment(2000, u'c');
    WCHAR key[48];
    ASSERT_TRUE(WritePrivateProfileStringW(section, PresetFormatListKey(key, 1, 2), longComment.c_str(), file));
    WCHAR out[2100];
    EXPECT_EQ(PgPresetReadListField(ctx_, list_, 1, 1, out, 2100), 2);
    EXPECT_EQ(std::u16string(out), u"P1");
    EXPECT_EQ(PgPresetReadListField(ctx_, list_, 1, 2, out, 2100), 1025);  // at most 1,025 characters
    EXPECT_EQ(PgPresetReadListField(ctx_, list_, 1, 2, out, 10), 9);       // within the caller's buffer
    EXPECT_EQ(PgPresetReadListField(ctx_, list_, 1, 3, out, 2100), 0);
    EXPECT_EQ(PgPresetReadListField(ctx_, list_, 7, 1, out, 2100), 0);
    // An entry whose text is no list key is found by its option value.
    SendMessageW(list_, LB_INSERTSTRING, 0, (LPARAM)u"Shown name");
    SendMessageW(list_, LB_SETITEMDATA, 0, 121);
    EXPECT_EQ(PgPresetReadListField(ctx_, list_, 0, 1, out, 2100), 2);
    EXPECT_EQ(std::u16string(out), u"P2");
}

TEST_F(PresetDialogTest, ChoicesListThePresetsAndFocusRequestsReachTheNameField)
{
    ASSERT_NO_FATAL_FAILURE(WritePresets({u"Default", u"Draft", u"Photo"}));
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, 120, NULL));
    // The basic page as the library makes it.
    struct Windows {
        HWND host, page;
        ~Windows()
        {
            if (page) DestroyWindow(page);
            if (host) DestroyWindow(host);
        }
    } w{CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 1200, NULL, NULL, NULL, NULL), NULL};
    w.page = DlgCreatePageWindow(ctx_, 1002, w.host);
    ASSERT_TRUE(w.page);
    MSG m;
    for (int i = 0; i < 1000 && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE); i++) DispatchMessageW(&m);
    PageRow* page = CtxFindPageById(ctx_, 1002);
    ASSERT_TRUE(page && Row(page, 2036) && Row(page, 2388));
    HWND choice = Row(page, 2036)->window;
    ASSERT_TRUE(choice && Row(page, 2388)->window);
    EXPECT_EQ(Entries(choice), (std::vector<std::u16string>{u"Default", u"Draft", u"Photo"}));
    EXPECT_EQ(SendMessageW(choice, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(choice, CB_GETITEMDATA, 2, 0), 121);
    EXPECT_EQ(Send(page, 0, PG_PRESET_MSG_FOCUS_NAME, 0, 0), 1);
    EXPECT_EQ(GetFocus(), Row(page, 2388)->window);
}

}  // namespace

namespace {

// The maintenance dialog as the library makes it: its buttons reach the module through the
// control dispatch.
TEST_F(PresetDialogTest, MaintenanceDialogButtonsReachTheModule)
{
    ASSERT_NO_FATAL_FAILURE(WritePresets({u"P0", u"P1", u"P2", u"P3"}));
    struct Window {
        HWND h;
        ~Window()
        {
            if (h) DestroyWindow(h);
        }
    } page{DlgCreatePageWindow(ctx_, 1007, NULL)};
    ASSERT_TRUE(page.h);
    MSG m;
    for (int i = 0; i < 1000 && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE); i++) DispatchMessageW(&m);
    HWND list = GetDlgItem(page.h, 2139);
    ASSERT_TRUE(list);
    // The entries as the preset list shows them: the list key, the option value as data.
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 4; i++) {
        WCHAR key[48];
        SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)PresetFormatListKey(key, i, 0));
        SendMessageW(list, LB_SETITEMDATA, (WPARAM)i, 119 + i);
    }
    SendMessageW(list, LB_SETCURSEL, 3, 0);
    SendMessageW(page.h, WM_COMMAND, MAKEWPARAM(2143, BN_CLICKED), (LPARAM)GetDlgItem(page.h, 2143));
    EXPECT_EQ(PresetNames(), (std::vector<std::u16string>{u"P0", u"P1", u"P3", u"P2"}));
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Text(ITEM_wdmPresetName), u"P3");
}

}  // namespace

namespace {

// What the favourites list's right-button menu offered: its items' commands and grey states.
struct MenuSeen {
    HWND owner = NULL;
    std::vector<UINT> commands;
    std::vector<bool> greyed;
};
std::vector<MenuSeen> g_menus;
UINT SeeMenu(void*, HMENU menu, HWND owner)
{
    MenuSeen m;
    m.owner = owner;
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        m.commands.push_back(GetMenuItemID(menu, i));
        m.greyed.push_back((GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_GRAYED) != 0);
    }
    g_menus.push_back(m);
    return 0;
}

// A right button press on the favourites page's icon list chooses the entry under the pointer
// and runs menu 20001 at the page, its Maintenance and Change items greyed with their buttons;
// a greyed list shows no menu.
TEST_F(PresetDialogTest, IconListRightButtonMenuFollowsTheButtons)
{
    ASSERT_NO_FATAL_FAILURE(WritePresets({u"P0", u"P1", u"P2"}));
    struct Windows {
        HWND host, page;
        ~Windows()
        {
            if (page) DestroyWindow(page);
            if (host) DestroyWindow(host);
        }
    } w{CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 1200, 1200, NULL, NULL, NULL, NULL), NULL};
    w.page = DlgCreatePageWindow(ctx_, 1001, w.host);
    ASSERT_TRUE(w.page);
    MSG m;
    for (int i = 0; i < 1000 && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE); i++) DispatchMessageW(&m);
    PageRow* row = CtxFindPageById(ctx_, 1001);
    ControlRow *list = CtxFindControlByItem(ctx_, row, 2001), *maintenance = CtxFindControlByItem(ctx_, row, 2002),
               *change = CtxFindControlByItem(ctx_, row, 2003);
    ASSERT_TRUE(list && list->window && maintenance && change);
    PLAT_UI_SCRIPT script = {};
    script.onMenu = SeeMenu;
    PlatUiSetScript(&script);
    // The list shows the three favourites.
    ASSERT_EQ(SendMessageW(list->window, LB_GETCOUNT, 0, 0), 3);
    RECT second = {};
    ASSERT_NE(SendMessageW(list->window, LB_GETITEMRECT, 1, (LPARAM)&second), LB_ERR);
    LPARAM at = MAKELPARAM(second.left + 2, (second.top + second.bottom) / 2);
    struct Case {
        bool greyList, greyMaintenance, greyChange;
    } cases[] = {{false, false, false}, {false, true, false}, {false, false, true}, {true, false, false}};
    const UINT32 grey = 1u << CONTROL_STATE_GREY_SHIFT;
    // The grey states below stand as set: the buttons' pictures (their nodes) are put aside,
    // so that no rule recomputes the states when the click on the list refreshes the page.
    FeatureNode *maintenanceNode = maintenance->node, *changeNode = change->node;
    maintenance->node = change->node = NULL;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.greyList << c.greyMaintenance << c.greyChange);
        SendMessageW(list->window, LB_SETCURSEL, 0, 0);
        list->state = (list->state & ~CONTROL_STATE_GREY_MASK) | (c.greyList ? grey : 0);
        maintenance->state = (maintenance->state & ~CONTROL_STATE_GREY_MASK) | (c.greyMaintenance ? grey : 0);
        change->state = (change->state & ~CONTROL_STATE_GREY_MASK) | (c.greyChange ? grey : 0);
        g_menus.clear();
        SendMessageW(list->window, WM_RBUTTONDOWN, MK_RBUTTON, at);
        if (c.greyList) {
            EXPECT_TRUE(g_menus.empty());
            EXPECT_EQ(SendMessageW(list->window, LB_GETCURSEL, 0, 0), 0);
            continue;
        }
        ASSERT_EQ(g_menus.size(), 1u);
        EXPECT_EQ(g_menus[0].owner, w.page);
        EXPECT_EQ(g_menus[0].commands, (std::vector<UINT>{2002, 2003}));
        EXPECT_EQ(g_menus[0].greyed, (std::vector<bool>{c.greyMaintenance, c.greyChange}));
        EXPECT_EQ(SendMessageW(list->window, LB_GETCURSEL, 0, 0), 1);
    }
    list->state &= ~CONTROL_STATE_GREY_MASK;
    maintenance->node = maintenanceNode;
    change->node = changeNode;
    PlatUiSetScript(NULL);
}

}  // namespace

namespace {

// The save-preset dialog's start: "resource string 564 is loaded and the current preset name
// ... appended to it; when that name is the name of a listed preset ..., the joined text becomes
// the dialog's name (control 2452). Not handled." And its first step, "On any message, when the
// change word holds 0x10000000 ..., vdmPresetNo is set to 118 and the bit is cleared".
TEST_F(PresetDialogTest, SaveDialogStartsFromTheListedNameAndTakesTheNewPresetRequestFirst)
{
    ASSERT_NO_FATAL_FAILURE(WritePresets({u"P0", u"P1", u"P2"}));
    PageRow* page = MakePage(1032, {{2452, u"Edit", 0, ITEM_IDC_SAVE_PRESET_EDIT_PRESETNAME}});
    ASSERT_TRUE(page);
    HWND edit = Row(page, 2452)->window;
    struct Case {
        const char16_t* name;
        LONG_PTR cur;
        const char16_t* shown;  // the dialog's name afterwards
    } cases[] = {
        {u"P1", 120, u"S564P1"},
        {u"P2", 118, u"S564P2"},  // no current preset: any listed one
        {u"p1", 120, u"typed"},   // names compare with their case
        {u"Fresh", 120, u"typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.name));
        SetWindowTextW(edit, u"typed");
        SetText(ITEM_IDC_SAVE_PRESET_EDIT_PRESETNAME, u"typed");
        SetText(ITEM_wdmPresetName, c.name);
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, c.cur, NULL));
        EXPECT_EQ(Send(page, 0, WM_INITDIALOG, 0, 0), 0);
        WCHAR shown[80] = {0};
        GetWindowTextW(edit, shown, 80);
        EXPECT_EQ(std::u16string((const char16_t*)shown), c.shown);
        EXPECT_EQ(Text(ITEM_IDC_SAVE_PRESET_EDIT_PRESETNAME), c.shown);
    }
    // The request is taken on a control's message as well.
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, 121, NULL));
    CtxAddChangeFlags(ctx_, 0x10000000u);
    Command(page, 2452, EN_CHANGE);
    EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_vdmPresetNo, NULL), 118);
    EXPECT_EQ(CtxGetChangeFlags(ctx_) & 0x10000000u, 0u);
}

// Load with several files: "the folder, a "\" unless the folder already ends with one, and the
// name"; "A multiple selection of a.vsd and b.vsd in the root folder C:\ imports C:\a.vsd and
// C:\b.vsd (no doubled backslash)", and "When the name is empty it becomes the file name after
// the last "\" with everything from its last "." removed"; the last one imported is selected.
TEST_F(MaintenanceTest, LoadImportsEveryChosenFileUnderItsName)
{
    PageRow* page = Open(2);
    ASSERT_TRUE(page);
    // Two preset files without a name of their own, and one with a name (the files are sealed:
    // each is written whole with the name its settings hold).
    CreateDirectoryW(u"C:\\Sets", NULL);
    for (const char16_t* f : {u"C:\\a.vsd", u"C:\\b.x.vsd", u"C:\\Sets\\named.vsd"}) {
        SetText(ITEM_wdmPresetName, f[3] == 'S' ? u"Named" : u"");
        ASSERT_TRUE(VsuSaveFile(printer_, f, VSU_PRESET, ctx_)) << U8(f);
    }
    struct Case {
        std::u16string chosen;  // NUL-separated: the folder, then the names
        INT32 offset;
        std::vector<std::u16string> files, names;
    } cases[] = {
        {std::u16string(u"C:\\\0a.vsd\0b.x.vsd\0", 18), 4, {u"C:\\a.vsd", u"C:\\b.x.vsd"}, {u"a", u"b.x"}},
        {u"C:\\Sets\\named.vsd", 8, {u"C:\\Sets\\named.vsd"}, {u"Named"}},
    };
    LPCWSTR file = LocGetUserIniPath(ctx_), section = UsetGetListSection(ctx_);
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(WritePresets({u"P0", u"P1"}));
        LPWSTR buffer = PgPresetChosenFilePath(ctx_);
        ASSERT_TRUE(buffer);
        memcpy(buffer, c.chosen.data(), c.chosen.size() * sizeof(WCHAR));
        buffer[c.chosen.size()] = 0;
        PgPresetSetChosenFileNameOffset(ctx_, c.offset);
        EXPECT_EQ(PgPresetChosenFileNameOffset(ctx_), c.offset);
        EXPECT_EQ(PgPresetImportFileList(ctx_, page), (INT32)c.files.size());
        std::vector<std::u16string> names = PresetNames(), files;
        for (INT32 i = 0; i < PresetGetCount(ctx_); i++) {
            WCHAR key[48], path[300] = {0};
            GetPrivateProfileStringW(section, PresetFormatListKey(key, i, 0), u"", path, 300, file);
            files.push_back(path);
        }
        std::vector<std::u16string> wantNames = {u"P0", u"P1"}, wantFiles = {u"C:\\Presets\\p0.vsd", u"C:\\Presets\\p1.vsd"};
        wantNames.insert(wantNames.end(), c.names.begin(), c.names.end());
        wantFiles.insert(wantFiles.end(), c.files.begin(), c.files.end());
        EXPECT_EQ(names, wantNames);
        EXPECT_EQ(files, wantFiles);
        LONG_PTR last = 118 + (LONG_PTR)wantNames.size();
        EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_IDC_MAINTENANCE_ICONLIST, NULL), last);
    }
    PgPresetSetChosenFileNameOffset(ctx_, 0);
}

}  // namespace

namespace {

// The save actions the edit sheet offers: its "Save As New" button (11111) for 0x80000000, OK
// become "Overwrite" (22222) for 0x40000000.
struct SheetSeen {
    UINT32 offered = 0;
    int opened = 0;
};

BOOL CancelTheEditSheet(void* context, HWND modal, UINT)
{
    SheetSeen* s = (SheetSeen*)context;
    if (s->opened++ == 0)
        s->offered = (GetDlgItem(modal, 11111) ? 0x80000000u : 0u) | (GetDlgItem(modal, 22222) ? 0x40000000u : 0u);
    return PlatUiClickItem(modal, IDCANCEL);
}

// Change on the main page: "When the current preset is writable, add change bits 0x40000000 when
// Count = 16, else 0xC0000000; when not writable add 0x80000000"; "With 16 presets ... Change
// offers only replacing (0x40000000)". The edit sheet shows them as its buttons; cancelled, the
// list and the current preset stay.
TEST_F(PresetDialogTest, ChangeOffersTheSaveActionsTheListAllows)
{
    struct Case {
        const char* what;
        int presets;
        LONG_PTR cur;
        UINT32 offered;
    } cases[] = {
        {"writable preset, room left", 3, 120, 0xC0000000u},
        {"read-only preset", 3, 121, 0x80000000u},
        {"writable preset, sixteen listed", 16, 120, 0x40000000u},
    };
    HWND mainPage = LibraryPage(1001, true);
    ASSERT_TRUE(mainPage);
    PageRow* page = CtxFindPageById(ctx_, 1001);
    ASSERT_TRUE(page && Row(page, 2003));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> names;
        for (int i = 0; i < c.presets; i++) names.push_back(u"P" + U16(std::to_string(i).c_str()));
        if (PresetGetCount(ctx_) != c.presets) { ASSERT_NO_FATAL_FAILURE(WritePresets(names, {2})); }
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, c.cur, NULL));
        CtxClearChangeFlags(ctx_, 0xFFFFFFFFu);
        SheetSeen seen;
        PLAT_UI_SCRIPT script = {};
        script.context = &seen;
        script.onModal = CancelTheEditSheet;
        PlatUiSetScript(&script);
        EXPECT_EQ(Command(page, 2003, BN_CLICKED), 1);
        PlatUiSetScript(NULL);
        EXPECT_GE(seen.opened, 1);
        EXPECT_EQ(seen.offered, c.offered);
        EXPECT_EQ(PresetNames(), names);
        EXPECT_EQ(PresetNo(ctx_), c.cur);
    }
}

}  // namespace

namespace {

// The scripted user in the maintenance dialog: Refresh first when asked, then a change of one
// printer setting (as a refresh that rewrote it would make), then the list's choice, then Close.
struct MaintenanceUser {
    DriverContext* ctx;
    bool refresh;
    ItemDescriptor* printerItem;
    LONG_PTR changedTo;
    LONG_PTR chosen;  // the list's option value chosen
    int step = 0;
};

BOOL InMaintenance(void* context, HWND modal, UINT)
{
    MaintenanceUser* u = (MaintenanceUser*)context;
    switch (u->step++) {
    case 0:
        if (u->refresh) return PlatUiClickItem(modal, 2141);
        return TRUE;
    case 1:
        if (u->printerItem) ItemWriteStoredValue(u->ctx, u->printerItem, u->changedTo);
        ItemSetOptionValueById(u->ctx, ITEM_IDC_MAINTENANCE_ICONLIST, u->chosen, NULL);
        return PlatUiClickItem(modal, 8);
    default: return FALSE;
    }
}

// A Maintenance button of a document page: "a refresh inside the dialog never changes those
// printer and custom-paper settings"; then "i = maintenance list option value - 119; when
// i >= Count, i = 0 and vdmPresetNo = 119. Apply preset i, set vdmPresetNo = i + 119".
TEST_F(PresetDialogTest, MaintenanceButtonTakesTheChosenPresetAndKeepsThePrinterSettings)
{
    ASSERT_NO_FATAL_FAILURE(WritePresets({u"P0", u"P1", u"P2"}));
    ItemDescriptor* printer = NULL;
    for (INT32 i = 0; i < ctx_->items->count && !printer; i++)
        if (VsuIsPrinterPropertyItem(&ctx_->items->rows[i]) && ITEM_TYPE(ctx_->items->rows[i].sizeType) == ITYPE_U8)
            printer = &ctx_->items->rows[i];
    ASSERT_TRUE(printer);
    HWND basic = LibraryPage(1002, true);
    ASSERT_TRUE(basic);
    PageRow* page = CtxFindPageById(ctx_, 1002);
    ASSERT_TRUE(page && Row(page, 2037));
    struct Case {
        const char* what;
        bool refresh;
        LONG_PTR chosen;
        LONG_PTR presetAfter;
        bool printerKept;
    } cases[] = {
        {"entry 2 chosen", false, 121, 121, false},
        {"a position beyond the list", false, 130, 119, false},
        {"refresh, then entry 1", true, 120, 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, 119, NULL));
        ItemWriteStoredValue(ctx_, printer, 0);
        MaintenanceUser user{ctx_, c.refresh, printer, 1, c.chosen};
        PLAT_UI_SCRIPT script = {};
        script.context = &user;
        script.onModal = InMaintenance;
        PlatUiSetScript(&script);
        EXPECT_EQ(Command(page, 2037, BN_CLICKED), 1);
        PlatUiSetScript(NULL);
        EXPECT_GE(user.step, 2);
        EXPECT_EQ(PresetNo(ctx_), c.presetAfter);
        EXPECT_EQ(ItemReadStoredValue(ctx_, printer), c.printerKept ? 0 : 1);
        EXPECT_EQ(ctx_->work->sheet->presetRestoreList, nullptr);
    }
}

}  // namespace

namespace {

BOOL SeeTheFileDialog(void* context, HWND modal, UINT)
{
    std::vector<std::u16string>* titles = (std::vector<std::u16string>*)context;
    WCHAR text[128] = {0};
    GetWindowTextW(modal, text, 128);
    titles->push_back((const char16_t*)text);
    return PlatUiClickItem(modal, IDCANCEL);
}

// The maintenance dialog of the shipped model: "Load 2142 ... the generic button opens the
// multi-select open-file page 4001"; "Save 2705 (export) ... runs the action the description
// gives the button (a save-file page writes the current settings ...)". Cancelled, the list stays.
TEST_F(PresetDialogTest, ImportAndExportOpenTheirFileDialogs)
{
    ASSERT_NO_FATAL_FAILURE(WritePresets({u"P0", u"P1"}));
    HWND dialog = LibraryPage(1007, false);
    ASSERT_TRUE(dialog);
    HWND list = GetDlgItem(dialog, 2139);
    ASSERT_TRUE(list);
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    std::vector<std::u16string> titles;
    PLAT_UI_SCRIPT script = {};
    script.context = &titles;
    script.onModal = SeeTheFileDialog;
    PlatUiSetScript(&script);
    for (int button : {2142, 2705})
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)GetDlgItem(dialog, button));
    PlatUiSetScript(NULL);
    // One file dialog each, the open one and then the save one (their titles differ).
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_NE(titles[0], titles[1]);
    EXPECT_EQ(PresetNames(), (std::vector<std::u16string>{u"P0", u"P1"}));
}

}  // namespace
