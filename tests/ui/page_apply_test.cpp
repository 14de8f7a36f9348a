// The OK/Apply work and the closing buttons on the default model: the Apply of the device
// sheet's first page with the administrator's locks, the extra buttons' preset saves and their
// name checks, the work dialogs do before they close, and a scripted detail sheet whose extra
// button runs before its Apply.
#include "features/preset_module.h"
#include "pages/dlg_apply.h"
#include "pages/dlg_closing.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/resources/res_strings.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "settings/paper/paper_slots.h"
#include "storage/preset_list.h"
#include "storage/uset_file.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/storage_state.h"
#include "settings/tables/item_ids.h"
#include "settings/base/value_block.h"
#include "ui_fixture.h"
#include "storage/preset_save.h"
#include <gtest/gtest.h>
#include <vplxui.h>
#include <vplxplat.h>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include "settings/resources/res_string_ids.h"
#include "settings/context/context_control_ids.h"

namespace {

class PageApplyTest : public UiContextTest {
protected:
    void SetUp() override
    {
        UiContextTest::SetUp();
        if (HasFatalFailure()) return;
        host_ = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 1200, 1200, NULL, NULL, NULL, NULL);
        script_.context = this;
        script_.onMessageBox = Answer;
        PlatUiSetScript(&script_);
    }
    void TearDown() override
    {
        PlatUiSetScript(NULL);
        if (host_) DestroyWindow(host_);
        UiContextTest::TearDown();
    }
    static int Answer(void* context, const PLAT_UI_MSGBOX* box)
    {
        PageApplyTest* t = (PageApplyTest*)context;
        t->boxes_.push_back(box->text);
        return t->answer_;
    }
    static void Pump()
    {
        MSG m;
        for (int i = 0; i < 1000 && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE); i++) DispatchMessageW(&m);
    }
    HWND Open(UINT16 id)
    {
        HWND page = DlgCreatePageWindow(ctx_, id, host_);
        Pump();
        return page;
    }
    std::u16string Text(UINT id)
    {
        WCHAR buf[512];
        ResLoadString(ctx_, id, buf, 512, TRUE);
        return buf;
    }
    bool HasPrinterData(const char16_t* name)
    {
        DWORD type = 0, needed = 0;
        BYTE probe[4];
        DWORD r = GetPrinterDataW(ctx_->printer, (LPWSTR)name, &type, probe, 0, &needed);
        return r == ERROR_MORE_DATA || (r == ERROR_SUCCESS && needed > 0);
    }
    // A file of the root with the given bytes; its Windows path.
    std::u16string File(const char* name, const std::string& bytes)
    {
        std::u16string path = u"C:\\" + U16(name);
        WriteHostFile(Host((LPCWSTR)path.c_str()), bytes);
        return path;
    }
    void AddPreset(const char16_t* name)
    {
        WCHAR file[MAX_PATH + 1];
        ASSERT_TRUE(UsetMakeNewVsuName(ctx_, file));
        ASSERT_TRUE(PgPresetAppendEntry(ctx_, file, (LPCWSTR)name, u""));
    }
    HWND host_ = NULL;
    PLAT_UI_SCRIPT script_ = {};
    std::vector<std::u16string> boxes_;
    int answer_ = 0;
};

// The Apply of the device sheet's first page writes the administrator's locks and saved
// defaults only after the limitation dialog changed them, and only while no lock of another
// administrator is in force; the default block is the working settings then, without lists.
TEST_F(PageApplyTest, DeviceApplyWritesLocksOnlyAfterTheyChanged)
{
    HWND page = Open(1011);
    ASSERT_TRUE(page);
    PageRow* row = CtxFindPageById(ctx_, 1011);
    DialogState* s = DlgGetState(ctx_);
    ASSERT_EQ(s->firstPageId, 1011);
    struct Case {
        const char* what;
        INT32 changed;
        LONG_PTR lockInfo, defaultLock;
        bool first;
        bool written, cleared;
    } cases[] = {
        {"changed, defaults locked", 1, 0, 1, true, true, true},
        {"changed, defaults free", 1, 0, 0, true, false, true},
        {"not changed", 0, 0, 1, true, false, false},
        {"another lock in force", 1, 1, 1, true, false, false},
        {"not the first page", 1, 0, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeletePrinterDataW(ctx_->printer, (LPWSTR)u"LockDefaultData");
        s->locksChanged = c.changed;
        s->firstPageId = c.first ? 1011 : 1002;
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLockInfoLockInfo, c.lockInfo, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLock000InfoBitDefault, c.defaultLock, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLockInfoLockSmallPaperTray, 1, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_dmCopies, 7, NULL));
        EXPECT_EQ(DlgApplySheetPage(ctx_, row, page), TRUE);
        EXPECT_EQ(GetWindowLongPtrW(page, DWLP_MSGRESULT), PSNRET_NOERROR);
        EXPECT_EQ(s->accepted, 1);
        EXPECT_EQ(s->applying, 0);
        EXPECT_EQ(HasPrinterData(u"LockDefaultData"), c.written);
        EXPECT_EQ(s->locksChanged, c.cleared ? 0 : c.changed);
        // The tray lock is off: the small-tray lock follows it whenever the locks are written.
        EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmLockInfoLockSmallPaperTray, NULL), c.cleared ? 0 : 1);
        if (c.written) {
            EXPECT_EQ(ItemGetLockDefaultValueById(ctx_, ITEM_dmCopies, NULL), 7);
            const BYTE* slots = (const BYTE*)ctx_->work->defaultBlock + VB_OFS_LIST_SLOTS;
            for (int i = 0; i < VB_LIST_SLOTS_BYTES; i++) EXPECT_EQ(slots[i], 0) << i;
        }
        if (c.first) { EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_wdmUIStart, NULL), 1); }
        EXPECT_EQ(DlgAnyItemWritten(ctx_), c.first ? 0 : DlgAnyItemWritten(ctx_));
    }
    DestroyWindow(page);
}

// While OK must first run the extra button, Apply is refused and the button's command posted
// (22222 when the sheet has that button, else 11111); nothing of the Apply happens yet.
TEST_F(PageApplyTest, ApplyRunsThePendingExtraButtonFirst)
{
    HWND page = Open(1011);
    ASSERT_TRUE(page);
    PageRow* row = CtxFindPageById(ctx_, 1011);
    DialogState* s = DlgGetState(ctx_);
    s->locksChanged = 1;
    ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmLock000InfoBitDefault, 1, NULL));
    DeletePrinterDataW(ctx_->printer, (LPWSTR)u"LockDefaultData");
    CtxAddChangeFlags(ctx_, DLG_CHANGE_OK_RUNS_EXTRA);
    EXPECT_EQ(DlgApplySheetPage(ctx_, row, page), TRUE);
    EXPECT_EQ(GetWindowLongPtrW(page, DWLP_MSGRESULT), PSNRET_INVALID_NOCHANGEPAGE);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, page, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(m.wParam), DLG_CMD_SAVE_NEW);
    EXPECT_EQ(s->locksChanged, 1);
    EXPECT_FALSE(HasPrinterData(u"LockDefaultData"));
    EXPECT_EQ(s->applying, 0);
    DestroyWindow(page);
}

// Overwriting a preset: the typed name decides. Empty, the first preset's or a read-only one's
// name stops with a message; another preset's name asks first; a new name renames the current.
TEST_F(PageApplyTest, OverwriteChecksTheTypedName)
{
    ASSERT_NO_FATAL_FAILURE(AddPreset(u"Standard"));
    ASSERT_NO_FATAL_FAILURE(AddPreset(u"Draft"));
    ASSERT_NO_FATAL_FAILURE(AddPreset(u"Photo"));
    ASSERT_EQ(PresetGetCount(ctx_), 3);
    HWND page = Open(1007);
    ASSERT_TRUE(page);
    PageRow* row = CtxFindPageById(ctx_, 1007);
    struct Case {
        const char16_t* typed;
        int answer;
        UINT message;     // 0: none
        bool pressed;     // OK pressed again (command 32771 posted)
        LONG_PTR preset;  // item 37 after
    } cases[] = {
        {u"", 0, STR_MSG_PRESET_NAME_EMPTY, false, 121},
        {u"Standard", 0, STR_MSG_PRESET_NOT_WRITABLE, false, 121},
        {u"Draft", IDNO, STR_MSG_PRESET_NAME_TAKEN, false, 121},
        {u"Draft", IDYES, STR_MSG_PRESET_NAME_TAKEN, true, 120},
        {u"Night", 0, 0, true, 121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, 121, NULL));  // "Photo" is current
        ASSERT_TRUE(ItemSetStringViaControl(ctx_, CTL_MAINTENANCE_NAME, (LPCWSTR)c.typed));
        boxes_.clear();
        answer_ = c.answer;
        EXPECT_EQ(DlgRunExtraButton(ctx_, row, page, DLG_CMD_OVERWRITE), 0);
        if (c.message) {
            ASSERT_EQ(boxes_.size(), 1u);
            EXPECT_NE(boxes_[0].find(Text(c.message)), std::u16string::npos);
        } else {
            EXPECT_TRUE(boxes_.empty());
        }
        MSG m;
        bool pressed = PeekMessageW(&m, page, WM_COMMAND, WM_COMMAND, PM_REMOVE) && LOWORD(m.wParam) == DLG_CMD_PRESS_OK;
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_vdmPresetNo, NULL), c.preset);
        EXPECT_EQ(PresetGetCount(ctx_), 3);
    }
    DestroyWindow(page);
}

// Overwriting a shipped favourite (its entry names the user's copy of the installed file, ".vsr")
// under a new name: "When a preset is current ... give it a new setting file when needed", then
// "save the preset". Its new file, the entry naming it and its new name are one change: with the
// disk full after 0, 1, 2, ... writes the list and the files of its folder are as they were; once
// the disk takes the writes the entry has a file of its own under the new name, and the user's
// copy of the installed file is untouched.
TEST_F(PageApplyTest, OverwritingAShippedFavouriteIsOneChange)
{
    ASSERT_NO_FATAL_FAILURE(AddPreset(u"Standard"));
    const std::u16string ini = LocGetUserIniPath(ctx_);
    const std::u16string folder = ini.substr(0, ini.rfind(u'\\') + 1);
    const std::u16string shipped = folder + u"VX95P001.vsr";
    const std::string copy = "[" + U8(LocGetPrinterName(ctx_)) + "]\r\nVsuVersion=322\r\n";
    WriteHostFile(Host(shipped.c_str()), copy);
    ASSERT_TRUE(PgPresetAppendEntry(ctx_, shipped.c_str(), u"Draft", u""));
    HWND page = Open(1007);
    ASSERT_TRUE(page);
    PageRow* row = CtxFindPageById(ctx_, 1007);
    // The folder's files with their bytes (a failed save's mark of its new file left out: the
    // next edit of the list removes it, and the file it names).
    auto files = [&] {
        std::map<std::string, std::string> all;
        for (const auto& e : std::filesystem::directory_iterator(Host(folder.c_str())))
            if (e.is_regular_file())
                all[e.path().filename().string()] = std::regex_replace(ReadHostFile(e.path().string()),
                                                                       std::regex("VsuPendingFile=[^\r\n]*\r?\n"), "");
        return all;
    };
    auto entry = [&](INT32 kind) {
        WCHAR key[40], v[MAX_PATH];
        GetPrivateProfileStringW(UsetGetListSection(ctx_), PresetFormatListKey(key, 1, kind), u"", v, MAX_PATH, ini.c_str());
        return std::u16string(v);
    };
    int failures = 0;
    bool saved = false;
    for (DWORD writes = 0; writes <= 40 && !saved; writes++) {
        SCOPED_TRACE("the disk full after " + std::to_string(writes) + " writes");
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, 120, NULL));  // "Draft" is current
        ASSERT_TRUE(ItemSetStringViaControl(ctx_, CTL_MAINTENANCE_NAME, (LPCWSTR)u"Night"));
        const std::map<std::string, std::string> before = files();
        PlatSetTestDiskFull(writes);
        DlgRunExtraButton(ctx_, row, page, DLG_CMD_OVERWRITE);
        PlatSetTestDiskFull(0xFFFFFFFFu);
        Pump();
        saved = entry(1) == u"Night";
        if (saved) break;
        failures++;
        EXPECT_EQ(entry(0), shipped);
        std::map<std::string, std::string> now = files();
        // The file the mark names (the save's new file, not named by any entry) goes with the mark.
        WCHAR pending[MAX_PATH];
        GetPrivateProfileStringW(UsetGetListSection(ctx_), u"VsuPendingFile", u"", pending, MAX_PATH, ini.c_str());
        std::u16string mark = pending;
        if (!mark.empty() && !before.count(U8(mark.substr(mark.rfind(u'\\') + 1).c_str())))
            now.erase(U8(mark.substr(mark.rfind(u'\\') + 1).c_str()));
        std::string diff;
        for (auto& [n, b] : now)
            if (!before.count(n) || before.at(n) != b)
                diff += " " + n + (before.count(n) ? " changed:\n" + before.at(n) + "\n---\n" + b : " added");
        for (auto& [n, b] : before)
            if (!now.count(n)) diff += " " + n + " removed";
        EXPECT_TRUE(now == before) << "a save the disk refused changed the list or a file:" << diff;
    }
    ASSERT_TRUE(saved) << "the save failed with room for 40 writes";
    EXPECT_GT(failures, 0);
    EXPECT_NE(entry(0), shipped);
    EXPECT_EQ(entry(0).substr(entry(0).size() - 4), u".vsu");
    EXPECT_EQ(GetFileAttributesW(entry(0).c_str()) != INVALID_FILE_ATTRIBUTES, true);
    EXPECT_EQ(ReadHostFile(Host(shipped.c_str())), copy);
    DestroyWindow(page);
}

// Saving as new without a current preset appends an entry under the entered name, within the
// list's sixteen entries.
TEST_F(PageApplyTest, SaveAsNewAppendsWithinTheListsLimit)
{
    HWND page = Open(1007);
    ASSERT_TRUE(page);
    PageRow* row = CtxFindPageById(ctx_, 1007);
    // The save dialog is accepted as it opens.
    script_.onModal = [](void*, HWND modal, UINT) { return PlatUiClickItem(modal, IDOK); };
    PlatUiSetScript(&script_);
    struct Case {
        INT32 before;
        INT32 after;
        LONG_PTR preset;
    } cases[] = {{0, 1, 119}, {2, 3, 121}, {16, 16, 118}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        PgPresetClearList(ctx_);
        for (INT32 i = 0; i < c.before; i++) ASSERT_NO_FATAL_FAILURE(AddPreset(u"Entry"));
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, 118, NULL));
        memcpy(PresetGetNameBuffer(ctx_), "Evening", 8);
        EXPECT_EQ(DlgRunExtraButton(ctx_, row, page, DLG_CMD_SAVE_NEW), 0);
        EXPECT_EQ(PresetGetCount(ctx_), c.after);
        EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_vdmPresetNo, NULL), c.preset);
        if (c.after > c.before) { EXPECT_EQ(PgPresetFindByName(ctx_, u"Evening", -1), c.after - 1); }
        Pump();
    }
    DestroyWindow(page);
}

// The picture and overlay dialogs close on OK only with a usable file; Cancel always closes.
TEST_F(PageApplyTest, FileDialogsCloseOnlyWithAUsableFile)
{
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[14] = 40;
    const std::u16string picture = File("stamp.bmp", bmp), text = File("stamp.txt", "not a picture");
    const std::u16string overlay = File("form.vpo", "overlay"), wrongKind = File("form.bmp", bmp);
    struct Case {
        UINT16 page, control;
        std::u16string path;
        UINT16 command;
        bool closes;
    } cases[] = {
        {1023, CTL_STAMP_IMAGE_FILE, picture, IDOK, true},
        {1023, CTL_STAMP_IMAGE_FILE, text, IDOK, false},
        {1023, CTL_STAMP_IMAGE_FILE, u"", IDOK, false},
        {1023, CTL_STAMP_IMAGE_FILE, text, IDCANCEL, true},
        {1037, CTL_OVERLAY_FILE, overlay, IDOK, true},
        {1037, CTL_OVERLAY_FILE, wrongKind, IDOK, false},
        {1037, CTL_OVERLAY_FILE, u"C:\\missing.vpo", IDOK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " " << std::string(c.path.begin(), c.path.end()) << " " << c.command);
        HWND page = Open(c.page);
        ASSERT_TRUE(page);
        PageRow* row = CtxFindPageById(ctx_, c.page);
        ASSERT_TRUE(ItemSetStringViaControl(ctx_, c.control, (LPCWSTR)c.path.c_str()));
        boxes_.clear();
        EXPECT_EQ(DlgClosePage(ctx_, row, page, c.command), c.closes ? TRUE : 0);
        EXPECT_EQ(row->window == NULL, c.closes);
        EXPECT_EQ(DlgGetState(ctx_)->accepted, c.closes && c.command == IDOK ? 1 : 0);
        EXPECT_EQ(boxes_.size(), c.closes ? 0u : 1u);
        if (!c.closes) { EXPECT_NE(boxes_[0].find(Text(STR_MSG_FILE_UNUSABLE)), std::u16string::npos); }
        DestroyWindow(page);
    }
}

// OK waits for an alert already queued for the page; the custom-size dialog's Cancel drops the
// custom-size changes.
TEST_F(PageApplyTest, OkWaitsForAQueuedAlertAndCancelDropsCustomSizes)
{
    HWND page = Open(1013);
    ASSERT_TRUE(page);
    PageRow* row = CtxFindPageById(ctx_, 1013);
    PostMessageW(page, DLG_MSG_DEFERRED_ALERT, 0, 0);
    SendMessageW(page, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(row->window, page);
    MSG m;
    while (PeekMessageW(&m, page, DLG_MSG_DEFERRED_ALERT, DLG_MSG_DEFERRED_ALERT, PM_REMOVE)) {}
    SendMessageW(page, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(row->window, nullptr);
    DestroyWindow(page);

    // A custom size changed in the dialog comes back from the user's list on Cancel.
    HWND sizes = Open(1017);
    ASSERT_TRUE(sizes);
    FreeSizeSlot* slot = UsetGetFreeSizeSlot(ctx_, 0);
    ASSERT_TRUE(slot);
    const INT32 stored = slot->width;
    slot->width = stored + 1200;
    EXPECT_EQ(DlgClosePage(ctx_, CtxFindPageById(ctx_, 1017), sizes, IDCANCEL), TRUE);
    EXPECT_EQ(UsetGetFreeSizeSlot(ctx_, 0)->width, stored);
    EXPECT_EQ(DlgGetState(ctx_)->accepted, 0);
    DestroyWindow(sizes);
}

// The maintenance dialog stays open while two presets share a name, with the second selected.
TEST_F(PageApplyTest, MaintenanceKeepsTwoPresetsOfOneNameOpen)
{
    ASSERT_NO_FATAL_FAILURE(AddPreset(u"Standard"));
    ASSERT_NO_FATAL_FAILURE(AddPreset(u"Draft"));
    ASSERT_NO_FATAL_FAILURE(AddPreset(u"Draft"));
    HWND page = Open(1007);
    ASSERT_TRUE(page);
    PageRow* row = CtxFindPageById(ctx_, 1007);
    EXPECT_EQ(DlgClosePage(ctx_, row, page, IDOK), 0);
    EXPECT_EQ(row->window, page);
    EXPECT_EQ(DlgGetState(ctx_)->accepted, 0);
    INT32 twin = PgPresetFindDuplicateName(ctx_, -1, NULL);
    ASSERT_GT(twin, 0);
    EXPECT_EQ(ItemGetOptionValue(ctx_, CtxFindControlByItem(ctx_, row, 2139)->item), twin + 119);
    // Renamed, it closes.
    WCHAR key[48];
    ASSERT_TRUE(WritePrivateProfileStringW(UsetGetListSection(ctx_), PresetFormatListKey(key, twin, 1), u"Draft 2",
                                           LocGetUserIniPath(ctx_)));
    EXPECT_EQ(DlgClosePage(ctx_, row, page, IDOK), TRUE);
    EXPECT_EQ(row->window, nullptr);
    DestroyWindow(page);
}

// A detail sheet whose OK was turned into "Save As New": pressing OK first runs the save (the
// save dialog is accepted), which presses OK again; the second Apply closes the sheet.
struct DetailRun {
    DriverContext* ctx;
    HWND sheet = NULL;
    int pressed = 0, saveDialogs = 0;
};

LONG CALLBACK DetailSheet(PPROPSHEETUI_INFO info, LPARAM)
{
    DetailRun* run = (DetailRun*)info->lParamInit;
    if (info->Reason == PROPSHEETUI_REASON_INIT)
        DlgAddSheetPages(run->ctx, 0x10, (DlgAddPageFn)info->pfnComPropSheet, info->hComPropSheet);
    return 1;
}

BOOL PressOkThenAcceptTheSave(void* context, HWND modal, UINT)
{
    DetailRun* run = (DetailRun*)context;
    if (!run->sheet) {
        run->sheet = modal;
        run->pressed++;
        SendMessageW(modal, PSM_PRESSBUTTON, PSBTN_OK, 0);
        return TRUE;
    }
    if (modal != run->sheet && run->saveDialogs == 0) {
        run->saveDialogs++;
        return PlatUiClickItem(modal, IDOK);
    }
    return FALSE;
}

TEST_F(PageApplyTest, SaveAsNewRunsBeforeTheApplyOfTheDetailSheet)
{
    DlgInitPages(ctx_, NULL);
    CtxAddChangeFlags(ctx_, DLG_CHANGE_WANT_SAVE_NEW);
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, 118, NULL));
    memcpy(PresetGetNameBuffer(ctx_), "Evening", 8);
    DetailRun run{ctx_};
    script_.onModal = PressOkThenAcceptTheSave;
    script_.context = &run;
    PlatUiSetScript(&script_);
    DWORD result = 0;
    LONG r = DlgRunCommonPropertySheet(NULL, DetailSheet, (LPARAM)&run, &result);
    PlatUiSetScript(NULL);
    EXPECT_GT(r, 0) << (PlatUiGetLastLoopFailure() ? PlatUiGetLastLoopFailure() : "");
    EXPECT_EQ(run.pressed, 1);
    EXPECT_EQ(run.saveDialogs, 1);
    EXPECT_EQ(PresetGetCount(ctx_), 1);
    EXPECT_EQ(PgPresetFindByName(ctx_, u"Evening", -1), 0);
    EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_vdmPresetNo, NULL), 119);
    EXPECT_EQ(CtxGetChangeFlags(ctx_) & DLG_CHANGE_OK_RUNS_EXTRA, 0u);
    EXPECT_EQ(DlgGetState(ctx_)->accepted, 1);
    EXPECT_FALSE(IsWindow(run.sheet));
}

// A command on the paper page while a preset is current selects the preset again, keeping the
// paper source, media type, output tray and colour the user chose.
TEST_F(PageApplyTest, PaperPageCommandKeepsTheChosenTrayAndMediaOfThePreset)
{
    ASSERT_NO_FATAL_FAILURE(AddPreset(u"Standard"));
    memcpy(PresetGetNameBuffer(ctx_), "Standard", 9);  // the save writes the entry's name from it
    ASSERT_TRUE(PresetSaveIndex(ctx_, 0));
    ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, 119, NULL));
    const LONG_PTR media = ItemGetStoredValueById(ctx_, ITEM_vdmMediaType, NULL);
    HWND paper = Open(1001);
    ASSERT_TRUE(paper);
    struct Case {
        UINT16 page;
        LONG_PTR preset;
        bool selected;  // the preset was selected again (its name read back)
    } cases[] = {{1001, 119, true}, {1002, 119, false}, {1001, 118, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " " << c.preset);
        ASSERT_TRUE(ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, c.preset, NULL));
        ASSERT_TRUE(ItemSetStoredValueById(ctx_, ITEM_vdmMediaType, media + 1, NULL));
        memcpy(PresetGetNameBuffer(ctx_), "Edited", 7);
        DlgKeepPresetAfterCommand(ctx_, CtxFindPageById(ctx_, c.page));
        EXPECT_STREQ((const char*)PresetGetNameBuffer(ctx_), c.selected ? "Standard" : "Edited");
        EXPECT_EQ(ItemGetStoredValueById(ctx_, ITEM_vdmMediaType, NULL), media + 1);  // kept
    }
    DestroyWindow(paper);
}

}  // namespace
