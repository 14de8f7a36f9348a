// The setting-file and picture file dialogs of the pages: the kinds' filters, extensions and
// remembered folders, the registered-file test (without writing into the user's files), and the
// hook that swallows the dialog's OK for a refused choice, played through the file dialog.
#include "pages/dlg_file_dialogs.h"
#include "pages/dlg_state.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_quality.h"
#include "storage/quality_list.h"
#include "settings/tables/item_ids.h"
#include "settings/base/util.h"
#include "ui_fixture.h"
#include "profile_header.h"
#include <gtest/gtest.h>
#include <vplxui.h>
#include <commdlg.h>
#include <dlgs.h>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::function<void(HWND)>> g_steps;
size_t g_next;
BOOL OnModal(void*, HWND modal, UINT)
{
    if (g_next >= g_steps.size()) return FALSE;
    g_steps[g_next++](modal);
    return TRUE;
}

class FileDialogsTest : public UiContextTest {
protected:
    void SetUp() override
    {
        UiContextTest::SetUp();
        if (HasFatalFailure()) return;
        g_steps.clear();
        g_next = 0;
        PLAT_UI_SCRIPT s = {};
        s.onModal = OnModal;
        PlatUiSetScript(&s);
        PlatUiClearRecords();
        CreateDirectoryW(u"C:\\Sets", NULL);
    }
    void TearDown() override
    {
        PlatUiSetScript(NULL);
        UiContextTest::TearDown();
    }
    PageRow* Row(UINT16 id)
    {
        PageRow* r = CtxFindPageById(ctx_, id);
        EXPECT_TRUE(r) << id;
        return r;
    }
    // The page's file dialog prepared as the pages do, on the dialog's own template (which holds
    // the same standard controls); the result of the run.
    BOOL Run(UINT16 pageId)
    {
        PageRow* row = Row(pageId);
        if (!row) return FALSE;
        ZeroMemory(&ofn_, sizeof ofn_);
        ofn_.lStructSize = sizeof ofn_;
        ofn_.lpfnHook = DlgFileDialogHook;
        ofn_.lCustData = (LPARAM)ctx_;
        ofn_.lpstrFile = file_;
        ofn_.nMaxFile = DLG_FILE_TEXT_CHARS;
        file_[0] = 0;
        EXPECT_TRUE(DlgPrepareFileDialog(ctx_, row, &ofn_, &texts_));
        ofn_.Flags &= ~(DWORD)OFN_ENABLETEMPLATE;
        ofn_.lpstrInitialDir = u"C:\\Sets";
        return DlgRunFileDialog(ctx_, row, &ofn_);
    }
    void WriteFile(const char16_t* path, const std::string& bytes) { std::ofstream(Host(path), std::ios::binary) << bytes; }
    std::string ReadFile(const char16_t* path)
    {
        std::ifstream in(Host(path), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::vector<UINT> Boxes()
    {
        std::vector<UINT> out;
        for (UINT i = 0; i < PlatUiGetMessageBoxCount(); i++) {
            PLAT_UI_MSGBOX b;
            PlatUiGetMessageBox(i, &b);
            out.push_back(b.flags);
        }
        return out;
    }
    static void Type(HWND dialog, const char16_t* text) { SetDlgItemTextW(dialog, edt1, text); }
    static void Ok(HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); }
    static void Cancel(HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }
    OPENFILENAMEW ofn_;
    WCHAR file_[DLG_FILE_TEXT_CHARS];
    DlgFileDialogTexts texts_;
};

TEST_F(FileDialogsTest, KindsFiltersAndFolderKeysOfThePages)
{
    struct Case {
        UINT16 page;
        UINT32 kind;
        const char16_t* pattern;
        const char16_t* key;  // nullptr: not remembered
    } cases[] = {
        {4001, DLG_FILE_OPEN, u"*.vsu", u"OpenFilePath"},  {4002, DLG_FILE_MANAGER, u"*.vsu", u"SaveFilePath"},
        {4003, DLG_FILE_STAMP, u"*.bmp", u"RefFilePath"},  {4007, DLG_FILE_OVERLAY_SAVE, u"*.vpo", nullptr},
        {4008, DLG_FILE_OVERLAY, u"*.vpo", u"VporefPath"}, {4009, DLG_FILE_SAVE, u"*.vsu", u"VsuSavePath"},
        {4015, DLG_FILE_FOLDER, u"*.vsu", nullptr},        {1002, 0, u"*.vsu", nullptr},
    };
    for (const Case& c : cases) {
        PageRow* row = Row(c.page);
        ASSERT_TRUE(row);
        EXPECT_EQ(DlgGetFileKind(row), c.kind) << c.page;
        EXPECT_EQ(std::u16string((const char16_t*)DlgGetFileFilter(NULL, row)), c.pattern) << c.page;
        LPCWSTR key = DlgGetFolderKey(row);
        if (c.key) EXPECT_EQ(std::u16string((const char16_t*)(key ? key : u"")), c.key) << c.page;
        else EXPECT_EQ(key, nullptr) << c.page;
    }
    // The extension of the filter, each letter as it is or upper case.
    struct Ext {
        const char16_t* path;
        BOOL has;
    } exts[] = {{u"C:\\a.vsu", TRUE}, {u"C:\\a.VSU", TRUE}, {u"C:\\a.VsU", TRUE}, {u"C:\\a.vsx", FALSE},
                {u"C:\\avsu", FALSE}, {u"su", FALSE},       {u"", FALSE}};
    for (const Ext& e : exts) EXPECT_EQ(DlgHasFilterExtension(NULL, Row(4009), e.path), e.has) << (e.path - e.path);
}

TEST_F(FileDialogsTest, RememberedFoldersKeepADriveRootsBackslash)
{
    struct Case {
        const char16_t* path;
        const char16_t* folder;
    } cases[] = {{u"C:\\x.vsu", u"C:\\"}, {u"C:\\Sets\\Deep\\x.vsu", u"C:\\Sets\\Deep"}, {u"D:\\a\\b.vsu", u"D:\\a"}};
    PageRow* open = Row(4001);
    for (const Case& c : cases) {
        DlgRememberFolder(ctx_, open, c.path);
        WCHAR back[MAX_PATH];
        EXPECT_GT(DlgGetRememberedFolder(ctx_, open, back), 0u);
        EXPECT_EQ(std::u16string((const char16_t*)back), c.folder);
    }
    // Kinds without a key remember nothing.
    WCHAR back[MAX_PATH] = u"x";
    DlgRememberFolder(ctx_, Row(4007), u"C:\\Sets\\o.vpo");
    EXPECT_EQ(DlgGetRememberedFolder(ctx_, Row(4007), back), 0u);
    EXPECT_EQ(back[0], 0);
}

TEST_F(FileDialogsTest, RegisteredFilesAreFoundUnderAnySpellingWithoutWritingToThem)
{
    WriteFile(u"C:\\Sets\\Preset A.vsd", "[VPLX Sample]\r\nName=A\r\n");
    WriteFile(u"C:\\Sets\\q.vsq", "[x]\r\n");
    WriteFile(u"C:\\Sets\\free.vsu", "[x]\r\n");
    LPCWSTR ini = LocGetUserIniPath(ctx_);
    LPCWSTR section = UsetGetListSection(ctx_);
    ASSERT_TRUE(ini && section);
    WCHAR key[48];
    ASSERT_TRUE(WritePrivateProfileStringW(section, PresetFormatListKey(key, 0, 0), u"C:\\Sets\\Preset A.vsd", ini));
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"Count", u"1", ini));
    ASSERT_TRUE(
        WritePrivateProfileStringW(section, UsetFormatQualityListKey(key, 0, LIST_KEY_FILE), u"C:\\Sets\\q.vsq", ini));
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"QualityCount", u"1", ini));
    std::string before = ReadFile(u"C:\\Sets\\Preset A.vsd");
    struct Case {
        const char16_t* path;
        INT32 registered;
    } cases[] = {
        {u"C:\\Sets\\Preset A.vsd", 1}, {u"c:\\sets\\PRESET A.VSD", 1}, {u"C:\\Sets\\Deep\\..\\Preset A.vsd", 1},
        {u"C:\\Sets\\q.vsq", 1},        {u"C:\\Sets\\free.vsu", 0},     {u"C:\\Sets\\missing.vsu", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DlgIsSettingsFileRegistered(ctx_, c.path), c.registered);
    EXPECT_EQ(ReadFile(u"C:\\Sets\\Preset A.vsd"), before);
    EXPECT_EQ(ReadFile(u"C:\\Sets\\free.vsu"), "[x]\r\n");
}

TEST_F(FileDialogsTest, RefusedChoicesSwallowOkAndKeepTheDialogOpen)
{
    // An OS/2-style BMP (12-byte header) is not taken as a stamp picture.
    std::string os2 = "BM" + std::string(12, '\0') + std::string("\x0c\0\0\0\x02\0\x02\0\x01\0\x18\0", 12) +
                      std::string(16, '\0');
    WriteFile(u"C:\\Sets\\old.bmp", os2);
    WriteFile(u"C:\\Sets\\over.txt", "x");
    // Each refusal says, in the English library's words, what is wrong with the choice: a picture
    // of a kind the stamp cannot take, a file that is not there, an overlay of another type.
    struct Case {
        UINT16 page;
        const char16_t* typed;
        const char* says;
    } cases[] = {{4003, u"old.bmp", "is not of the right kind"},
                 {4003, u"none.bmp", "does not exist"},
                 {4008, u"none.vpo", "does not exist"},
                 {4008, u"over.txt", "names a file of another type"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        PlatUiClearRecords();
        g_next = 0;
        bool stillOpen = false;
        const char16_t* typed = c.typed;
        g_steps = {[typed](HWND d) {
                       Type(d, typed);
                       Ok(d);
                   },
                   [&stillOpen](HWND d) {
                       stillOpen = IsWindow(d) != FALSE;
                       Cancel(d);
                   }};
        EXPECT_FALSE(Run(c.page));
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(g_next, 2u);
        EXPECT_EQ(DlgGetState(ctx_)->accepted, 0);
        ASSERT_EQ(PlatUiGetMessageBoxCount(), 1u);
        PLAT_UI_MSGBOX box;
        ASSERT_TRUE(PlatUiGetMessageBox(0, &box));
        std::string text = U8(box.text);
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

// The hook ends a conflict's resolving on the closing commands and notifications that reach
// the file dialog (OK, Cancel, Yes, No, Close; Apply and Reset), and on nothing else.
TEST_F(FileDialogsTest, HookEndsTheConflictStateOnClosingCommands)
{
    struct Case {
        UINT message;
        WPARAM wParam;
        UINT code;  // WM_NOTIFY
        bool ends;
    } cases[] = {
        {WM_COMMAND, IDYES, 0, true},
        {WM_COMMAND, IDNO, 0, true},
        {WM_COMMAND, IDCLOSE, 0, true},
        {WM_NOTIFY, 0, (UINT)PSN_RESET, true},
        {WM_NOTIFY, 0, (UINT)PSN_APPLY, true},
        {WM_NOTIFY, 0, (UINT)PSN_SETACTIVE, false},
        {WM_COMMAND, MAKEWPARAM(cmb1, CBN_DROPDOWN), 0, false},
        {WM_MOUSEMOVE, 0, 0, false},
    };
    DialogState* s = DlgGetState(ctx_);
    ASSERT_TRUE(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << "/" << c.wParam << "/" << (int)c.code);
        g_next = 0;
        INT32 open = -1;
        g_steps = {[&](HWND d) {
            s->conflictOpen = 1;
            s->resolvingNode = (FeatureNode*)ctx_->image;  // any non-null node
            NMHDR n = {d, 0, c.code};
            SendMessageW(d, c.message, c.wParam, c.message == WM_NOTIFY ? (LPARAM)&n : 0);
            open = s->conflictOpen;
            if (c.ends) { EXPECT_EQ(s->resolvingNode, nullptr); }
            Cancel(d);
        }};
        Run(4003);
        EXPECT_EQ(g_next, 1u);
        EXPECT_EQ(open, c.ends ? 0 : 1);
    }
}

// The profile browse (page 4003 switched to colour data): only a file with the driver's profile
// signature is taken.
TEST_F(FileDialogsTest, ColourDataMustBeADriverProfile)
{
    std::string header = DriverProfileHeader();
    WriteFile(u"C:\\Sets\\good.vxm", header);
    WriteFile(u"C:\\Sets\\plain.vxm", std::string(128, 'x'));
    PageRow* row = Row(4003);
    ASSERT_TRUE(row);
    UINT32 flags = row->flags;
    row->flags = DLG_FILE_COLOUR | DLG_FILE_STAMP;
    struct Case {
        const char16_t* typed;
        bool taken;
    } cases[] = {{u"plain.vxm", false}, {u"good.vxm", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.typed));
        PlatUiClearRecords();
        g_next = 0;
        const char16_t* typed = c.typed;
        g_steps = {[typed](HWND d) {
                       Type(d, typed);
                       Ok(d);
                   },
                   [](HWND d) { Cancel(d); }};
        EXPECT_EQ(Run(4003), c.taken);
        EXPECT_EQ(PlatUiGetMessageBoxCount(), c.taken ? 0u : 1u);
    }
    row->flags = flags;
}

TEST_F(FileDialogsTest, SaveDialogForcesTheExtensionAndRemembersTheFolder)
{
    g_steps = {[](HWND d) {
        Type(d, u"report");
        Ok(d);
    }};
    ASSERT_TRUE(Run(4009));
    DialogState* s = DlgGetState(ctx_);
    EXPECT_EQ(std::u16string((const char16_t*)s->chosenPath),
              u"c:\\Sets\\report.vsu");  // the folder list shows the drive in lower case
    EXPECT_EQ(s->pendingFileAction, DLG_FILE_ACTION_SAVE);
    WCHAR folder[MAX_PATH];
    DlgGetRememberedFolder(ctx_, Row(4009), folder);
    EXPECT_EQ(std::u16string((const char16_t*)folder), u"c:\\Sets");
    // The next save dialog starts there.
    g_next = 0;
    std::u16string shown;
    g_steps = {[&shown](HWND d) {
        WCHAR t[MAX_PATH] = {0};
        GetDlgItemTextW(d, stc1, t, MAX_PATH);
        shown = (const char16_t*)t;
        Cancel(d);
    }};
    PageRow* row = Row(4009);
    ZeroMemory(&ofn_, sizeof ofn_);
    ofn_.lStructSize = sizeof ofn_;
    ofn_.lpfnHook = DlgFileDialogHook;
    ofn_.lCustData = (LPARAM)ctx_;
    ofn_.lpstrFile = file_;
    ofn_.nMaxFile = DLG_FILE_TEXT_CHARS;
    ASSERT_TRUE(DlgPrepareFileDialog(ctx_, row, &ofn_, &texts_));
    EXPECT_EQ(std::u16string((const char16_t*)ofn_.lpstrInitialDir), u"c:\\Sets");
    EXPECT_EQ(std::u16string((const char16_t*)ofn_.lpstrFile), u"*.vsu");
    EXPECT_EQ(ofn_.Flags, (DWORD)(OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE));
    ofn_.Flags &= ~(DWORD)OFN_ENABLETEMPLATE;
    EXPECT_FALSE(DlgRunFileDialog(ctx_, row, &ofn_));
    EXPECT_EQ(shown, u"c:\\Sets");
}

TEST_F(FileDialogsTest, SeveralSettingFilesAreTakenWholeFromTheFileList)
{
    // Two loadable setting files, one name with a blank in it.
    ASSERT_TRUE(VsuSaveFile(printer_, u"C:\\Sets\\my set.vsu", VSU_PRESET, ctx_));
    ASSERT_TRUE(VsuSaveFile(printer_, u"C:\\Sets\\other.vsu", VSU_PRESET, ctx_));
    auto selectBoth = [](HWND d) {
        HWND files = GetDlgItem(d, lst1);
        ASSERT_EQ(SendMessageW(files, LB_GETCOUNT, 0, 0), 2);
        SendMessageW(files, LB_SETSEL, TRUE, 0);
        SendMessageW(files, LB_SETSEL, TRUE, 1);
        Type(d, u"my set.vsu other.vsu");
        Ok(d);
    };
    g_steps = {selectBoth};
    ASSERT_TRUE(Run(4001)) << PlatUiGetMessageBoxCount() << " boxes, load status " << CtxGetFileLoadError(ctx_) << ", "
                           << PlatUiGetLastLoopFailure();
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(DlgGetChosenFile(ctx_, 0, path, MAX_PATH));
    EXPECT_EQ(std::u16string((const char16_t*)path), u"c:\\Sets\\my set.vsu");
    ASSERT_TRUE(DlgGetChosenFile(ctx_, 1, path, MAX_PATH));
    EXPECT_EQ(std::u16string((const char16_t*)path), u"c:\\Sets\\other.vsu");
    EXPECT_FALSE(DlgGetChosenFile(ctx_, 2, path, MAX_PATH));
    EXPECT_FALSE(DlgGetChosenFile(ctx_, 0, path, 10));
    EXPECT_EQ(DlgGetState(ctx_)->accepted, 1);

    // With 15 presets listed, two more would pass the list's 16: refused, the dialog stays open.
    LPCWSTR ini = LocGetUserIniPath(ctx_);
    ASSERT_TRUE(WritePrivateProfileStringW(UsetGetListSection(ctx_), u"Count", u"15", ini));
    PlatUiClearRecords();
    g_next = 0;
    bool stillOpen = false;
    g_steps = {selectBoth, [&stillOpen](HWND d) {
                   stillOpen = IsWindow(d) != FALSE;
                   Cancel(d);
               }};
    EXPECT_FALSE(Run(4001));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(PlatUiGetMessageBoxCount(), 1u);
}

TEST_F(FileDialogsTest, EveryTextSettingFitsThePathBuffers)
{
    // The hook reads a control's text setting into a buffer of 4,096 characters.
    for (INT i = 0; i < ctx_->items->count; i++) {
        ItemDescriptor* d = &ctx_->items->rows[i];
        UINT type = ITEM_TYPE(d->sizeType);
        if (type == ITYPE_TEXT || type == ITYPE_WTEXT || type == 7 || type == 8) {
            EXPECT_LE(ItemStringCapacity(d), 4096u) << d->id;
        }
    }
}

TEST_F(FileDialogsTest, ManagerRefusesToDeleteARegisteredFileUnderAnotherSpelling)
{
    ASSERT_TRUE(VsuSaveFile(printer_, u"C:\\Sets\\kept.vsu", VSU_PRESET, ctx_));
    ASSERT_TRUE(VsuSaveFile(printer_, u"C:\\Sets\\spare.vsu", VSU_PRESET, ctx_));
    LPCWSTR ini = LocGetUserIniPath(ctx_);
    WCHAR key[48];
    ASSERT_TRUE(
        WritePrivateProfileStringW(UsetGetListSection(ctx_), PresetFormatListKey(key, 0, 0), u"C:\\SETS\\.\\Kept.VSU", ini));
    ASSERT_TRUE(WritePrivateProfileStringW(UsetGetListSection(ctx_), u"Count", u"1", ini));
    // Rows: the file to delete, whether the dialog closes with the delete pending, the boxes shown.
    struct Case {
        const char16_t* name;
        bool closes;
        UINT boxes;
    } cases[] = {{u"kept.vsu", false, 1}, {u"spare.vsu", true, 1}, {u"none.vsu", false, 1}};
    for (const Case& c : cases) {
        PlatUiClearRecords();
        g_next = 0;
        const char16_t* name = c.name;
        bool stillOpen = false;
        g_steps = {[name](HWND d) {
                       Type(d, name);
                       SendMessageW(d, WM_COMMAND, DLG_FILE_ACTION_DELETE, 0);
                   },
                   [&stillOpen](HWND d) {
                       stillOpen = IsWindow(d) != FALSE;
                       Cancel(d);
                   }};
        BOOL ok = Run(4002);
        EXPECT_EQ(ok != FALSE, c.closes);
        EXPECT_EQ(stillOpen, !c.closes);
        EXPECT_EQ(PlatUiGetMessageBoxCount(), c.boxes);
        if (c.closes) { EXPECT_EQ(DlgGetState(ctx_)->pendingFileAction, DLG_FILE_ACTION_DELETE); }
    }
    // Nothing was deleted by the dialog itself: the engine acts on the pending delete.
    EXPECT_TRUE(DlgFileExists(u"C:\\Sets\\kept.vsu"));
    EXPECT_TRUE(DlgFileExists(u"C:\\Sets\\spare.vsu"));
}

TEST_F(FileDialogsTest, OneSettingFileWithBlanksInItsNameIsTakenWhole)
{
    ASSERT_TRUE(VsuSaveFile(printer_, u"C:\\Sets\\my big set.vsu", VSU_PRESET, ctx_));
    g_steps = {[](HWND d) {
        Type(d, u"my big set");
        Ok(d);
    }};
    ASSERT_TRUE(Run(4001));
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(DlgGetChosenFile(ctx_, 0, path, MAX_PATH));
    EXPECT_EQ(std::u16string((const char16_t*)path), u"c:\\Sets\\my big set.vsu");
    EXPECT_FALSE(DlgGetChosenFile(ctx_, 1, path, MAX_PATH));
    WCHAR folder[MAX_PATH];
    DlgGetRememberedFolder(ctx_, Row(4001), folder);
    EXPECT_EQ(std::u16string((const char16_t*)folder), u"c:\\Sets");
}

// The file dialogs as the pages open them, on the language library's own templates: each holds
// the standard controls the dialog and its hook work on, with their classes, and the extra
// buttons are plain push buttons the hook answers; the file list of the open dialog takes several
// files.
class FileDialogTemplatesTest : public FileDialogsTest {
protected:
    static std::u16string ClassOf(HWND d, int id)
    {
        WCHAR name[32] = {0};
        HWND w = GetDlgItem(d, id);
        if (w) GetClassNameW(w, name, 32);
        return std::u16string((const char16_t*)name);
    }
    static LONG ButtonKind(HWND d, int id) { return GetWindowLongW(GetDlgItem(d, id), GWL_STYLE) & BS_TYPEMASK; }
    static void Click(HWND d, int id) { SendMessageW(GetDlgItem(d, id), BM_CLICK, 0, 0); }
    BOOL Open(UINT16 pageId)
    {
        DlgRememberFolder(ctx_, Row(pageId), u"C:\\Sets\\any.vsu");
        return DlgOpenFileDialog(ctx_, pageId, NULL);
    }
};

TEST_F(FileDialogTemplatesTest, EveryTemplateHoldsTheStandardControlsWithTheirClasses)
{
    struct Case {
        UINT16 page;
        bool files;                // a file list and a type list
        std::vector<int> buttons;  // the page's own buttons besides OK and Cancel
    } cases[] = {{4001, true, {1038}},       {4002, true, {1037, 5001, 5002, 5003}},
                 {4003, true, {1037}},       {4007, true, {1037, 5003}},
                 {4008, true, {1037}},       {4009, true, {1037}},
                 {4015, false, {2887, 2893}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        g_next = 0;
        std::vector<std::u16string> classes;
        std::vector<LONG> kinds;
        LRESULT folders = 0;
        bool several = false;
        g_steps = {[&](HWND d) {
            several = (GetWindowLongW(GetDlgItem(d, 1120), GWL_STYLE) & LBS_EXTENDEDSEL) != 0;
            for (int id : {1152, 1121, 1120, 1136, 1137}) classes.push_back(ClassOf(d, id));
            for (int id : c.buttons) kinds.push_back(ButtonKind(d, id));
            folders = SendDlgItemMessageW(d, 1121, LB_GETCOUNT, 0, 0);
            Click(d, IDCANCEL);
        }};
        EXPECT_FALSE(Open(c.page));
        ASSERT_EQ(g_next, 1u) << CommDlgExtendedError() << " " << ResGetStringModule(ctx_);
        const std::u16string none;
        std::vector<std::u16string> want = {u"Edit", u"ListBox", c.files ? u"ListBox" : none, c.files ? u"ComboBox" : none,
                                            u"ComboBox"};
        EXPECT_EQ(classes, want);
        EXPECT_EQ(kinds, std::vector<LONG>(c.buttons.size(), BS_PUSHBUTTON));
        EXPECT_GE(folders, 2);               // the drive, then the folder the dialog starts in
        EXPECT_EQ(several, c.page == 4001);  // only the open dialog takes several files
    }
}

TEST_F(FileDialogTemplatesTest, TemplateButtonsReachTheHook)
{
    // Save: a bare name in the remembered folder, taken by the template's OK button.
    g_steps = {[](HWND d) {
        Type(d, u"report");
        Click(d, IDOK);
    }};
    ASSERT_TRUE(Open(4009));
    DialogState* s = DlgGetState(ctx_);
    EXPECT_EQ(std::u16string((const char16_t*)s->chosenPath), u"c:\\Sets\\report.vsu");
    EXPECT_EQ(s->pendingFileAction, DLG_FILE_ACTION_SAVE);

    // The manager's load button on a file that is not there: a warning, the dialog stays open.
    PlatUiClearRecords();
    g_next = 0;
    bool stillOpen = false;
    g_steps = {[](HWND d) {
                   Type(d, u"none");
                   Click(d, DLG_FILE_ACTION_LOAD);
               },
               [&stillOpen](HWND d) {
                   stillOpen = IsWindow(d) != FALSE;
                   Click(d, IDCANCEL);
               }};
    EXPECT_FALSE(Open(4002));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(PlatUiGetMessageBoxCount(), 1u);
}

}  // namespace
