// The print-type module's dialogs through its callback: the confirmation of a print-type
// password, of the authentication password and of the network key (each confirmation dialog
// opened for real, the scripted user typing the text again or cancelling), the merge file's
// target, the paste rules, the version dialogs' substitute version, and the disk-limit and
// hidden-function dialogs' printer data.
#include "module_page.h"
#include "modules/mod_auth_dlg.h"
#include "modules/mod_print_type_dlg.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "features/module_table.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include <prsht.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// What the scripted user does in a confirmation dialog: type this text again (into the
// setting the dialog edits) and press OK, or press Cancel.
struct Confirmation {
    UINT16 copyItem = 0;
    const char16_t* typed = nullptr;  // nullptr: Cancel
    DriverContext* ctx = nullptr;
    int opened = 0;
};
Confirmation g_confirm;

BOOL OnModal(void*, HWND modal, UINT iteration)
{
    if (iteration > 0) return FALSE;
    g_confirm.opened++;
    if (g_confirm.typed) {
        ItemSetString(g_confirm.ctx, ItemFindById(g_confirm.ctx, g_confirm.copyItem), g_confirm.typed);
        return PlatUiClickItem(modal, IDOK);
    }
    return PlatUiClickItem(modal, IDCANCEL);
}

class PrintTypeDialogTest : public ModulePageTest {
protected:
    void SetUp() override
    {
        ModulePageTest::SetUp();
        if (HasFatalFailure()) return;
        g_confirm = Confirmation();
        g_confirm.ctx = ctx_;
        PLAT_UI_SCRIPT script = {};
        script.onModal = OnModal;
        script.onMessageBox = [](void*, const PLAT_UI_MSGBOX* box) -> int {
            ModulePageTest::boxes_.push_back(box->text);
            return IDOK;
        };
        PlatUiSetScript(&script);
    }
    INT32 Ok(PageRow* page) { return Dialog(FM_PRINT_TYPE, page, IDOK, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)); }
};

TEST_F(PrintTypeDialogTest, TheAuthenticationPasswordIsConfirmedAndTheCopyNeverStays)
{
    PageRow* page = UsePage(4022, {{3003, u"Edit", 0, ITEM_wdmAuthenticationUserName},
                                   {3006, u"Edit", ES_PASSWORD, ITEM_wdmAuthenticationPassword},
                                   {IDOK, u"Button", 0, 0}});
    ASSERT_TRUE(page);
    struct Case {
        const char* name;
        LONG_PTR mode;
        const char16_t* password;
        const char16_t* typed;
        INT32 result;
        int dialogs;
        const char16_t* passwordAfter;
        const char16_t* userAfter;
        const char16_t* warning;
    } cases[] = {
        {"confirmed", 1, u"s3cret", u"s3cret", 0, 1, u"s3cret", u"alice", nullptr},
        {"differs", 1, u"s3cret", u"s3creT", 1, 1, u"", u"alice", u"#12013"},
        {"cancelled", 1, u"s3cret", nullptr, 1, 1, u"", u"alice", nullptr},
        {"nothing to confirm", 1, u"", nullptr, 0, 0, u"", u"alice", nullptr},
        {"authentication off", 0, u"s3cret", nullptr, 0, 0, u"", u"", nullptr},
    };
    for (const Case& c : cases) {
        Store(ITEM_vdmPrnFuncAuthenticationMode, c.mode);
        SetText(ITEM_wdmAuthenticationUserName, u"alice");
        SetText(ITEM_wdmAuthenticationPassword, c.password);
        SetText(ITEM_wdmChkAuthenticationPassword, u"left over");
        g_confirm.copyItem = ITEM_wdmChkAuthenticationPassword;
        g_confirm.typed = c.typed;
        g_confirm.opened = 0;
        TakeBoxes();
        EXPECT_EQ(Ok(page), c.result) << c.name;
        EXPECT_EQ(g_confirm.opened, c.dialogs) << c.name;
        EXPECT_EQ(Text(ITEM_wdmAuthenticationPassword), c.passwordAfter) << c.name;
        EXPECT_EQ(Text(ITEM_wdmAuthenticationUserName), c.userAfter) << c.name;
        if (c.dialogs) {
            // No byte of the typed copy stays in the settings.
            ItemDescriptor* copy = ItemFindById(ctx_, ITEM_wdmChkAuthenticationPassword);
            const BYTE* raw = ItemValuePtr(ctx_, copy);
            ASSERT_TRUE(raw);
            for (UINT i = 0; i < ITEM_SIZE(copy->sizeType); i++) EXPECT_EQ(raw[i], 0) << c.name << " byte " << i;
        }
        std::vector<std::u16string> boxes = TakeBoxes();
        EXPECT_EQ(boxes.size(), c.warning ? 1u : 0u) << c.name;
        if (c.warning && !boxes.empty()) { EXPECT_NE(boxes[0].find(c.warning), std::u16string::npos) << c.name; }
    }
}

TEST_F(PrintTypeDialogTest, AnEditedPrintTypePasswordIsConfirmedOnOk)
{
    PageRow* page = UsePage(1019, {{2245, u"Edit", ES_PASSWORD, ITEM_vdmJOBPassword},
                                   {2533, u"Edit", ES_PASSWORD, ITEM_vdmStoredPassword},
                                   {2243, u"Edit", 0, ITEM_vdmMergeFileName},
                                   {IDOK, u"Button", 0, 0}});
    ASSERT_TRUE(page);
    struct Case {
        const char* name;
        LONG_PTR printType;
        UINT16 password;
        bool edited;
        const char16_t* typed;
        INT32 result;
        int dialogs;
        const char16_t* after;
    } cases[] = {
        {"security, confirmed", 1, ITEM_vdmJOBPassword, true, u"1234", 0, 1, u"1234"},
        {"security, differs", 1, ITEM_vdmJOBPassword, true, u"4321", 1, 1, u""},
        {"stored, cancelled", 3, ITEM_vdmStoredPassword, true, nullptr, 1, 1, u""},
        {"not edited", 1, ITEM_vdmJOBPassword, false, nullptr, 0, 0, u"1234"},
    };
    for (const Case& c : cases) {
        Store(ITEM_vdmPrnMethod, c.printType);
        SetText(c.password, u"1234");
        CtxClearChangeFlags(ctx_, PT_CHANGE_PASSWORD_EDITED);
        if (c.edited) CtxAddChangeFlags(ctx_, PT_CHANGE_PASSWORD_EDITED);
        g_confirm.copyItem = ITEM_IDC_PASSWORD_INPUT_EDIT_PASSWORD;
        g_confirm.typed = c.typed;
        g_confirm.opened = 0;
        EXPECT_EQ(Ok(page), c.result) << c.name;
        EXPECT_EQ(g_confirm.opened, c.dialogs) << c.name;
        EXPECT_EQ(Text(c.password), c.after) << c.name;
        EXPECT_EQ(Text(ITEM_IDC_PASSWORD_INPUT_EDIT_PASSWORD), u"") << c.name;
        // A confirmed OK clears the edit mark; a refused one keeps it for the next OK.
        EXPECT_EQ((CtxGetChangeFlags(ctx_) & PT_CHANGE_PASSWORD_EDITED) != 0, c.edited && c.result == 1) << c.name;
    }
    // Cancel of the page forgets the edit.
    CtxAddChangeFlags(ctx_, PT_CHANGE_PASSWORD_EDITED);
    Dialog(FM_PRINT_TYPE, page, 0, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    EXPECT_EQ(CtxGetChangeFlags(ctx_) & PT_CHANGE_PASSWORD_EDITED, 0u);
}

TEST_F(PrintTypeDialogTest, TheMergeTargetIsCheckedBeforeOk)
{
    WCHAR windows[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 2u);
    std::u16string win = windows, drive = win.substr(0, 2);
    std::u16string ini = LocGetUserIniPath(ctx_), section = LocGetPrinterName(ctx_);
    struct Case {
        const char16_t* name;
        const char16_t* folderKey;  // nullptr: no key
        const char16_t* extensionKey;
        UINT16 refusal;
        std::u16string path;
    } cases[] = {
        {u"report", nullptr, nullptr, 0, win + u"\\Temp\\Vhp\\report.vhp"},
        {u"report", u"<OSDRIVE>\\Jobs", u"prn", 0, drive + u"\\Jobs\\report.prn"},
        {u"D:\\x", nullptr, nullptr, 10051, u""},
        {u"a:b", nullptr, nullptr, 10051, u""},
        {u"", nullptr, nullptr, 0, u""},
    };
    for (const Case& c : cases) {
        WritePrivateProfileStringW(section.c_str(), u"DrvDefJobMergePath", c.folderKey, ini.c_str());
        WritePrivateProfileStringW(section.c_str(), u"DrvDefJobMergeFileExt", c.extensionKey, ini.c_str());
        WCHAR path[MAX_PATH];
        EXPECT_EQ(PtCheckMergeTarget(ctx_, c.name, path, MAX_PATH), c.refusal) << std::string(c.name, c.name + 3);
        if (!c.refusal) { EXPECT_EQ(std::u16string(path), c.path); }
    }
    // An existing file is refused; so is a path that does not fit.
    WritePrivateProfileStringW(section.c_str(), u"DrvDefJobMergePath", u"C:\\Merge", ini.c_str());
    WritePrivateProfileStringW(section.c_str(), u"DrvDefJobMergeFileExt", nullptr, ini.c_str());
    WriteHostFile(Host(u"C:\\Merge\\taken.vhp"), "x");
    WCHAR path[MAX_PATH];
    EXPECT_EQ(PtCheckMergeTarget(ctx_, u"taken", path, MAX_PATH), 10050);
    // A path that does not fit is no path: the buffer holds an empty one, ended inside it.
    WCHAR small[12];
    for (WCHAR& c : small) c = u'x';
    EXPECT_EQ(PtCheckMergeTarget(ctx_, u"taken", small, 12), 10051);
    EXPECT_EQ(small[0], 0);

    // On the page: print type 5 with a refused name shows the warning and stays.
    PageRow* page = UsePage(1019, {{2243, u"Edit", 0, ITEM_vdmMergeFileName}, {IDOK, u"Button", 0, 0}});
    Store(ITEM_vdmPrnMethod, 5);
    SetText(ITEM_vdmMergeFileName, u"taken");
    TakeBoxes();
    EXPECT_EQ(Ok(page), 1);
    std::vector<std::u16string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"#10050"), std::u16string::npos);
    SetText(ITEM_vdmMergeFileName, u"fresh");
    EXPECT_EQ(Ok(page), 0);
}

TEST_F(PrintTypeDialogTest, TheNetworkKeyIsConfirmedWhenTheDeviceSheetApplies)
{
    PageRow* page = UsePage(4019, {{2988, u"Edit", ES_PASSWORD, ITEM_wdmAuthenticationNetworkKey}});
    ASSERT_TRUE(page);
    NMHDR apply = {page->window, 0, (UINT)PSN_APPLY};
    struct Case {
        const char* name;
        bool edited;
        LONG_PTR secure;
        const char16_t* typed;
        INT32 answer;
        int dialogs;
        const char16_t* keyAfter;
    } cases[] = {
        {"confirmed", true, 1, u"k3y", PSNRET_NOERROR, 1, u"k3y"},
        {"differs", true, 1, u"key", PSNRET_INVALID_NOCHANGEPAGE, 1, u""},
        {"cancelled", true, 1, nullptr, PSNRET_INVALID_NOCHANGEPAGE, 1, u""},
        {"never edited", false, 1, nullptr, PSNRET_NOERROR, 0, u"k3y"},
        {"not a secure network", true, 0, nullptr, PSNRET_NOERROR, 0, u"k3y"},
    };
    for (const Case& c : cases) {
        Store(ITEM_vdmPrnFuncAuthenticationMode, 1);
        Store(ITEM_vdmPrnFuncAuthenticationSecureMode, c.secure);
        SetText(ITEM_wdmAuthenticationNetworkKey, u"k3y");
        CtxClearChangeFlags(ctx_, PT_CHANGE_NETWORK_KEY_EDITED);
        if (c.edited) Dialog(FM_PRINT_TYPE, page, 2988, WM_SETFOCUS);
        g_confirm.copyItem = ITEM_wdmChkAuthenticationNetworkKey;
        g_confirm.typed = c.typed;
        g_confirm.opened = 0;
        EXPECT_EQ(Dialog(FM_PRINT_TYPE, page, 0, WM_NOTIFY, 0, (LPARAM)&apply), c.answer) << c.name;
        EXPECT_EQ(g_confirm.opened, c.dialogs) << c.name;
        EXPECT_EQ(Text(ITEM_wdmAuthenticationNetworkKey), c.keyAfter) << c.name;
        EXPECT_EQ(Text(ITEM_wdmChkAuthenticationNetworkKey), u"") << c.name;
        EXPECT_EQ((CtxGetChangeFlags(ctx_) & PT_CHANGE_NETWORK_KEY_EDITED) != 0, c.answer != PSNRET_NOERROR) << c.name;
    }
    // The key field takes printable ASCII only, and no paste at all.
    struct Key {
        WPARAM c;
        INT32 swallowed;
    } keys[] = {{'a', 0}, {' ', 0}, {'~', 0}, {VK_BACK, 0}, {0x7F, 1}, {0xE9, 1}, {'\t', 1}};
    for (const Key& k : keys) EXPECT_EQ(Dialog(FM_PRINT_TYPE, page, 2988, WM_CHAR, k.c), k.swallowed) << k.c;
    EXPECT_EQ(Dialog(FM_PRINT_TYPE, page, 2988, WM_PASTE), 1);
}

TEST_F(PrintTypeDialogTest, PastedTextsFollowTheirFieldsRules)
{
    struct Case {
        const char* text;
        INT32 limit, kind;
        bool allowed;
    } cases[] = {
        {"AB12", 8, 0, true},      {"AB-12", 8, 0, false}, {"ABCDEFGHI", 8, 0, true},  // only 8 bytes count
        {"ABCDEFGH-", 8, 0, true}, {"Q\"4", 16, 1, false}, {"Quarterly", 16, 1, true},
    };
    for (const Case& c : cases) EXPECT_EQ(PtPasteAllowed(c.text, c.limit, c.kind) != 0, c.allowed) << c.text;
    PageRow* page = UsePage(1019, {{2241, u"Edit", 0, ITEM_vdmUserID},
                                   {2245, u"Edit", ES_PASSWORD, ITEM_vdmJOBPassword},
                                   {2423, u"Edit", 0, ITEM_vdmOwnerName}});
    ASSERT_TRUE(PlatUiSetClipboardText(u"AB-12"));
    EXPECT_EQ(Dialog(FM_PRINT_TYPE, page, 2241, WM_PASTE), 1);
    EXPECT_EQ(Dialog(FM_PRINT_TYPE, page, 2423, WM_PASTE), 0);
    EXPECT_EQ(Dialog(FM_PRINT_TYPE, page, 2245, WM_PASTE), 1);  // never into a password
    ASSERT_TRUE(PlatUiSetClipboardText(u"AB12"));
    EXPECT_EQ(Dialog(FM_PRINT_TYPE, page, 2241, WM_PASTE), 0);
    EXPECT_EQ(Dialog(FM_PRINT_TYPE, page, 2423, WM_CHAR, '"'), 1);
    EXPECT_EQ(Dialog(FM_PRINT_TYPE, page, 2423, WM_CHAR, 'x'), 0);
}

TEST_F(PrintTypeDialogTest, AVersionDialogGivesTheRealVersionBackHoweverItCloses)
{
    std::u16string modelIni = LocGetModelIniPath(ctx_);
    PageRow* page = UsePage(4027, {{3086, u"Static", 0, 0, 200}, {IDOK, u"Button", 0, 0}, {IDCANCEL, u"Button", 0, 0}});
    ASSERT_TRUE(page);
    struct Case {
        const char16_t* dummy;  // nullptr: none in the model INI
        UINT close;             // IDOK, IDCANCEL, or 0: the window goes
        const char16_t* shown;
    } cases[] = {
        {u"9.99.99", IDCANCEL, u"9.99.99"},
        {u"9.99.99", IDOK, u"9.99.99"},
        {u"9.99.99", 0, u"9.99.99"},
        {nullptr, IDCANCEL, u"1.2.3"},
    };
    for (const Case& c : cases) {
        WritePrivateProfileStringW(u"common", u"DummyVersion", c.dummy, modelIni.c_str());
        SetText(ITEM_wdmDriverVersion, u"1.2.3");
        Dialog(FM_PRINT_TYPE, page, 0, WM_INITDIALOG);
        EXPECT_EQ(Text(ITEM_wdmDriverVersion), c.shown);
        if (c.close) Dialog(FM_PRINT_TYPE, page, c.close, WM_COMMAND, MAKEWPARAM(c.close, BN_CLICKED));
        else Dialog(FM_PRINT_TYPE, page, 0, WM_DESTROY);
        EXPECT_EQ(Text(ITEM_wdmDriverVersion), u"1.2.3") << c.close;
    }
    // The version page's status list is a summary.
    Dialog(FM_PRINT_TYPE, page, 3086, WM_PAINT);
    WCHAR text[4096];
    GetWindowTextW(Window(page, 3086), text, 4096);
    EXPECT_NE(std::u16string(text).find(u"#13332"), std::u16string::npos);
}

TEST_F(PrintTypeDialogTest, DiskLimitAndHiddenFunctionsGoToPrinterData)
{
    PageRow* disk = UsePage(4029, {{3110, u"Edit", 0, ITEM_vdmDiskSpace}, {IDOK, u"Button", 0, 0}});
    ASSERT_TRUE(disk);
    Store(ITEM_vdmDiskSpace, -1);
    EXPECT_EQ(Ok(disk), 1);  // nothing typed: stays
    Store(ITEM_vdmDiskSpace, 500);
    EXPECT_EQ(Ok(disk), 0);
    DWORD type = 0, value = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(printer_, (LPWSTR)u"DiskLimit", &type, (LPBYTE)&value, sizeof value, &needed), 0u);
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    EXPECT_EQ(value, 500u);
    EXPECT_EQ(Dialog(FM_PRINT_TYPE, disk, 3110, WM_PASTE), 1);

    PageRow* hidden = UsePage(1065, {{IDOK, u"Button", 0, 0}});
    ASSERT_TRUE(hidden);
    Store(ITEM_vdmHidden2Func3, 1);
    Store(ITEM_vdmHidden2Func4, 0);
    Store(ITEM_vdmHidden2Func5, 0);
    EXPECT_EQ(Ok(hidden), 0);
    EXPECT_EQ(GetPrinterDataW(printer_, (LPWSTR)u"VHFSave", &type, (LPBYTE)&value, sizeof value, &needed), 0u);
    EXPECT_EQ(value, 1u);
    EXPECT_NE(GetPrinterDataW(printer_, (LPWSTR)u"VDFSave", &type, (LPBYTE)&value, sizeof value, &needed), 0u);
    Store(ITEM_vdmHidden2Func3, 0);
    EXPECT_EQ(Ok(hidden), 0);
    EXPECT_NE(GetPrinterDataW(printer_, (LPWSTR)u"VHFSave", &type, (LPBYTE)&value, sizeof value, &needed), 0u);
}

TEST_F(PrintTypeDialogTest, TheHiddenGestureOpensTheHiddenFunctionsOnlyFromTheSheets)
{
    PageRow* page = UsePage(1001, {{2007, u"ComboBox", CBS_DROPDOWNLIST, 0}});
    ASSERT_TRUE(page);
    PgControlEventData gesture = {page, Control(page, 2007)};
    struct Case {
        LONG_PTR callSource;
        int dialogs;
    } cases[] = {{1, 1}, {0, 0}, {2, 0}};
    for (const Case& c : cases) {
        Store(ITEM_vdmCallSrc, c.callSource);
        g_confirm.typed = nullptr;  // the user cancels the dialog
        g_confirm.opened = 0;
        CtxBroadcastEvent(ctx_, 14, &gesture);
        EXPECT_EQ(g_confirm.opened, c.dialogs) << c.callSource;
    }
}

}  // namespace
