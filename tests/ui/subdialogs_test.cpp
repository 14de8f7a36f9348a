// Sub-dialogs on the default model, driven by a scripted user: Cancel puts the settings back
// byte for byte, OK keeps them and marks the owning sheet changed (except for the status and
// version dialogs), nesting stops where the devmode history ends, the user-settings sheet, the
// resolving dialog of a conflict with its marks, and the context help of one control.
#include "description/desc_rules.h"
#include "pages/dlg_file_dialogs.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_subdialogs.h"
#include "pages/dlg_values.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "settings/base/value_block.h"
#include "ui_fixture.h"
#include "settings/resources/res_files.h"
#include "settings/resources/res_strings.h"
#include <gtest/gtest.h>
#include <vplxui.h>
#include <commctrl.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Recorder {
    std::vector<std::pair<UINT, void*>> events;
    std::vector<std::pair<PageRow*, INT32>> refreshes;
    std::vector<WPARAM> changedPages;              // PSM_CHANGED seen by the sheet stand-in
    std::vector<std::function<void(HWND)>> turns;  // one per modal loop, in the order they start
    size_t nextTurn = 0;
};
Recorder* g_rec = nullptr;

INT32 RecordEvent(DriverContext*, UINT event, void* data, void*)
{
    g_rec->events.push_back({event, data});
    return 0;
}
void RecordRefresh(DriverContext*, PageRow* page, INT32 full) { g_rec->refreshes.push_back({page, full}); }
BOOL OnModal(void*, HWND modal, UINT iteration)
{
    if (iteration != 0 || g_rec->nextTurn >= g_rec->turns.size()) return FALSE;
    g_rec->turns[g_rec->nextTurn++](modal);
    return TRUE;
}
LRESULT CALLBACK SheetStandIn(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PSM_CHANGED) g_rec->changedPages.push_back(wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}
void Close(HWND modal, UINT16 command) { SendMessageW(modal, WM_COMMAND, command, 0); }

class SubDialogTest : public UiContextTest {
protected:
    void SetUp() override
    {
        UiContextTest::SetUp();
        if (HasFatalFailure()) return;
        g_rec = &rec_;
        savedModules_ = ctx_->work->featureModules;
        moduleRow_ = FeatureModuleRow{0, NULL, NULL, NULL, RecordEvent};
        modules_ = FeatureModuleList{&moduleRow_, 1};
        DlgValueServices services = {.refreshPage = RecordRefresh};
        DlgSetValueServices(&services);
        PLAT_UI_SCRIPT script = {};
        script.onModal = OnModal;
        PlatUiSetScript(&script);
        PlatUiClearRecords();
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = SheetStandIn;
        wc.lpszClassName = u"VplxTestSheet";
        RegisterClassExW(&wc);
        sheet_ = CreateWindowExW(0, u"VplxTestSheet", u"", WS_POPUP, 0, 0, 1200, 900, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(sheet_);
        // The basic page open on the sheet: sub-dialogs open from it.
        basicWindow_ = DlgCreatePageWindow(ctx_, 1002, sheet_);
        ASSERT_TRUE(basicWindow_);
        basic_ = CtxFindPageById(ctx_, 1002);
        ASSERT_TRUE(basic_);
        ctx_->work->featureModules = &modules_;
    }
    void TearDown() override
    {
        if (ctx_ && ctx_->work) ctx_->work->featureModules = savedModules_;
        DlgSetValueServices(NULL);
        PlatUiSetScript(NULL);
        if (sheet_) DestroyWindow(sheet_);
        g_rec = nullptr;
        UiContextTest::TearDown();
    }
    std::vector<BYTE> Settings()
    {
        const BYTE* b = (const BYTE*)ctx_->values;
        std::vector<BYTE> out(b, b + VB_BLOCK_SIZE);
        // The list slots hold the addresses of copies that a restore hands over.
        std::fill(out.begin() + VB_OFS_LIST_SLOTS, out.begin() + VB_OFS_LIST_SLOTS + VB_LIST_SLOTS_BYTES, 0);
        return out;
    }
    int Count(UINT event)
    {
        return (int)std::count_if(rec_.events.begin(), rec_.events.end(), [&](auto& e) { return e.first == event; });
    }
    void* DataOf(UINT event)
    {
        for (auto& e : rec_.events)
            if (e.first == event) return e.second;
        return nullptr;
    }
    // The user changes several settings in the dialog, then closes it.
    std::function<void(HWND)> ChangeAndClose(UINT16 command)
    {
        return [this, command](HWND modal) {
            ItemSetOptionValueById(ctx_, ITEM_dmCopies, 7, NULL);
            ItemSetOptionValueById(ctx_, ITEM_dmCollate, 1 - ItemGetOptionValueById(ctx_, ITEM_dmCollate, NULL), NULL);
            ItemSetOptionValueById(ctx_, ITEM_dmOrientation, 2, NULL);
            Close(modal, command);
        };
    }

    Recorder rec_;
    FeatureModuleList* savedModules_ = nullptr;
    FeatureModuleRow moduleRow_{};
    FeatureModuleList modules_{};
    HWND sheet_ = NULL, basicWindow_ = NULL;
    PageRow* basic_ = nullptr;
};

TEST_F(SubDialogTest, CancelRestoresTheSettingsByteForByte)
{
    ItemSetOptionValueById(ctx_, ITEM_dmCopies, 2, NULL);
    std::vector<BYTE> before = Settings();
    rec_.turns = {ChangeAndClose(IDCANCEL)};
    EXPECT_EQ(DlgOpenPage(ctx_, 4, 1012, basicWindow_), IDCANCEL);
    EXPECT_EQ(rec_.nextTurn, 1u);
    EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_dmCopies, NULL), 2);
    std::vector<BYTE> after = Settings();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + VB_EXCHANGE_SIZE, after.begin())) << "the devmode";
    EXPECT_EQ(before, after);
    EXPECT_EQ(Count(34), 1);
    EXPECT_EQ(DataOf(34), (void*)basic_);
    EXPECT_EQ(Count(35), 0);
    EXPECT_TRUE(rec_.changedPages.empty());
    EXPECT_TRUE(rec_.refreshes.empty());
    EXPECT_EQ(ctx_->currentPageId, 1002);
    EXPECT_EQ(CtxFindPageById(ctx_, 1012)->openModally, 0);
    EXPECT_EQ(DlgGetState(ctx_)->subDialogDepth, 0);
}

// OK keeps the changes, tells the feature modules (event 35) and marks the sheet changed and
// refreshes the page it opened from; the status and version dialogs change nothing to mark.
TEST_F(SubDialogTest, OkKeepsTheChangesAndMarksTheSheet)
{
    struct Case {
        UINT16 page;
        bool marks;
    } cases[] = {{1012, true}, {1020, false}, {1025, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ItemSetOptionValueById(ctx_, ITEM_dmCopies, 2, NULL);
        rec_.events.clear();
        rec_.refreshes.clear();
        rec_.changedPages.clear();
        rec_.turns = {ChangeAndClose(IDOK)};
        rec_.nextTurn = 0;
        EXPECT_EQ(DlgOpenPage(ctx_, 4, c.page, basicWindow_), IDOK);
        EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_dmCopies, NULL), 7);
        EXPECT_EQ(Count(35), 1);
        EXPECT_EQ(DataOf(35), (void*)basic_);
        EXPECT_EQ(Count(34), 0);
        EXPECT_EQ(rec_.changedPages, c.marks ? std::vector<WPARAM>{(WPARAM)basicWindow_} : std::vector<WPARAM>{});
        ASSERT_EQ(rec_.refreshes.size(), 1u);
        EXPECT_EQ(rec_.refreshes[0].first, basic_);
        EXPECT_EQ(rec_.refreshes[0].second, 1);
    }
    // A page id without a row opens nothing and changes nothing.
    std::vector<BYTE> before = Settings();
    EXPECT_EQ(DlgOpenPage(ctx_, 4, 999, basicWindow_), 0);
    EXPECT_EQ(before, Settings());
    EXPECT_EQ(DlgGetState(ctx_)->subDialogDepth, 0);
}

// The history holds three snapshots, the pages' baseline among them: two sub-dialogs nest,
// a third is refused; the cancelled inner one still restores to where it opened.
TEST_F(SubDialogTest, NestingStopsWhereTheHistoryEnds)
{
    ItemSetOptionValueById(ctx_, ITEM_dmCopies, 2, NULL);
    std::vector<BYTE> before = Settings();
    INT_PTR inner = 0, refused = 0;
    rec_.turns = {
        [&](HWND outer) {
            ItemSetOptionValueById(ctx_, ITEM_dmCopies, 3, NULL);
            inner = DlgOpenPage(ctx_, 4, 1013, outer);
            EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_dmCopies, NULL), 3);
            Close(outer, IDCANCEL);
        },
        [&](HWND second) {
            ItemSetOptionValueById(ctx_, ITEM_dmCopies, 4, NULL);
            refused = DlgOpenPage(ctx_, 4, 1014, second);
            Close(second, IDCANCEL);
        },
    };
    EXPECT_EQ(DlgOpenPage(ctx_, 4, 1012, basicWindow_), IDCANCEL);
    EXPECT_EQ(inner, IDCANCEL);
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(rec_.nextTurn, 2u);
    EXPECT_EQ(before, Settings());
    EXPECT_EQ(DlgGetState(ctx_)->subDialogDepth, 0);
    // Without the language library nothing opens.
    EXPECT_EQ(DlgOpenPage(NULL, 4, 1012, basicWindow_), -1);
}

// A user-settings page opens every user-settings page its rules allow, as one sheet captioned
// with string 5001, the requested page selected.
TEST_F(SubDialogTest, UserSettingsPageOpensItsSheet)
{
    int tabs = -1, selected = -1;
    std::u16string caption;
    rec_.turns = {[&](HWND sheet) {
        HWND tab = PropSheet_GetTabControl(sheet);
        tabs = tab ? TabCtrl_GetItemCount(tab) : -1;
        selected = tab ? TabCtrl_GetCurSel(tab) : -1;
        WCHAR text[256] = {0};
        GetWindowTextW(sheet, text, 256);
        caption = text;
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }};
    int allowed = 0, position = -1;
    for (INT p = 0; p < ctx_->pages->count; p++) {
        PageRow* row = &ctx_->pages->rows[p];
        if (!(row->flags & 0x20) || ItemIsRuleIdDisabled(ctx_, row->symbolId)) continue;
        if (row->pageId == 1038) position = allowed;
        allowed++;
    }
    ASSERT_GT(allowed, 1);
    ASSERT_GT(position, 0);
    DlgOpenPage(ctx_, 4, 1038, basicWindow_);
    EXPECT_EQ(rec_.nextTurn, 1u);
    EXPECT_EQ(tabs, allowed);
    EXPECT_EQ(selected, position);
    WCHAR expected[256] = {0};
    ResLoadString(ctx_, 5001, expected, 256, TRUE);
    EXPECT_EQ(caption, std::u16string(expected));
    EXPECT_EQ(Count(34), 1);
}

// A resolving dialog named by the node's actions opens from the page with the conflict marks
// set; inside it the node does not open itself again; a cancelled one refreshes the page; the
// marks go with the closing commands and notifications.
TEST_F(SubDialogTest, ResolvingDialogOpensOnceWithTheConflictMarks)
{
    FeatureNode node{};
    RuleSet rules{};
    node.ruleSet = &rules;
    ActionEntry page{NULL, 1012, DESC_ACTION_PAGE, 0, 0, 0};
    ActionGroupEntry group{};
    group.actions = &page;
    rules.actions = &group;
    DialogState* s = DlgGetState(ctx_);
    INT32 inside = -1, events47Inside = -1;
    rec_.turns = {[&](HWND modal) {
        EXPECT_EQ(s->conflictOpen, 1);
        EXPECT_EQ(s->resolvingNode, &node);
        int before = Count(47);
        inside = DlgRunNodeActions(ctx_, basic_, &node, 0);
        events47Inside = Count(47) - before;
        Close(modal, IDCANCEL);
    }};
    EXPECT_EQ(DlgRunNodeActions(ctx_, basic_, &node, 0), 1);
    EXPECT_EQ(rec_.nextTurn, 1u);
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(events47Inside, 0);
    ASSERT_EQ(rec_.refreshes.size(), 1u);
    EXPECT_EQ(rec_.refreshes[0].first, basic_);
    // The closing command of the dialog cleared the marks through the page procedure's reset.
    DlgResetConflictState(ctx_, WM_COMMAND, IDCANCEL, NULL, 0);
    EXPECT_EQ(s->conflictOpen, 0);

    struct ResetCase {
        UINT message;
        WPARAM wParam;
        UINT code;
        INT32 force;
        bool resets;
    } cases[] = {
        {WM_COMMAND, IDOK, 0, 0, true},
        {WM_COMMAND, IDCANCEL, 0, 0, true},
        {WM_COMMAND, IDYES, 0, 0, true},
        {WM_COMMAND, IDNO, 0, 0, true},
        {WM_COMMAND, IDCLOSE, 0, 0, true},
        {WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0, 0, true},
        {WM_COMMAND, 3, 0, 0, false},
        {WM_COMMAND, 2017, 0, 0, false},
        {WM_NOTIFY, 0, (UINT)PSN_APPLY, 0, true},
        {WM_NOTIFY, 0, (UINT)PSN_RESET, 0, true},
        {WM_NOTIFY, 0, (UINT)PSN_SETACTIVE, 0, false},
        {WM_PAINT, 0, 0, 0, false},
        {WM_PAINT, 0, 0, 1, true},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " " << c.wParam << " " << (int)c.code);
        s->conflictOpen = 1;
        s->resolvingNode = &node;
        NMHDR header{};
        header.code = c.code;
        DlgResetConflictState(ctx_, c.message, c.wParam, c.message == WM_NOTIFY ? &header : NULL, c.force);
        EXPECT_EQ(s->conflictOpen, c.resets ? 0 : 1);
        EXPECT_EQ(s->resolvingNode, c.resets ? nullptr : &node);
    }
    s->conflictOpen = 0;
    s->resolvingNode = NULL;
    DlgResetConflictState(NULL, WM_COMMAND, IDOK, NULL, 1);
}

// The conflict alert: its message box, the answer's actions, and the dialog they name.
TEST_F(SubDialogTest, ConflictAlertOpensTheDialogOfItsAnswer)
{
    FeatureNode node{};
    RuleSet rules{};
    node.ruleSet = &rules;
    ConditionOp always[2] = {{DESC_OP_CONST, 1}, {DESC_OP_APPLY, DESC_OPR_END}};
    AlertEntry alert{};
    alert.condition = always;
    alert.messageId = 351;
    alert.buttons = MB_OKCANCEL;
    alert.icon = MB_ICONWARNING;
    ActionEntry page{NULL, 1012, DESC_ACTION_PAGE, 0, 0, 0};
    ActionGroupEntry group{};
    group.actions = &page;
    AlertAnswerEntry ok{};
    ok.answer = IDOK;
    ok.actions = &group;
    alert.answers = &ok;
    rules.alerts = &alert;
    PLAT_UI_SCRIPT script = {};
    script.onModal = OnModal;
    script.onMessageBox = [](void*, const PLAT_UI_MSGBOX*) { return (int)IDOK; };
    PlatUiSetScript(&script);
    rec_.turns = {[&](HWND modal) { Close(modal, IDOK); }};
    EXPECT_EQ(DlgShowConflictAlert(ctx_, basic_, &node), IDOK);
    EXPECT_EQ(PlatUiGetMessageBoxCount(), 1u);
    EXPECT_EQ(rec_.nextTurn, 1u);
    EXPECT_EQ(Count(35), 1);
    // No page: the box and the actions, but no dialog; no alert active: nothing.
    rec_.nextTurn = 0;
    EXPECT_EQ(DlgShowConflictAlert(ctx_, NULL, &node), IDOK);
    EXPECT_EQ(rec_.nextTurn, 0u);
    always[0].argument = 0;
    EXPECT_EQ(DlgShowConflictAlert(ctx_, basic_, &node), 0);
    EXPECT_EQ(PlatUiGetMessageBoxCount(), 2u);
    EXPECT_EQ(DlgShowConflictAlert(ctx_, basic_, NULL), 0);
}

// Context help: F1 on a control gives its help pair; right-click help over a group box is the
// page's; hidden controls and windows of no control give none.
TEST_F(SubDialogTest, ContextHelpOfOneControl)
{
    ctx_->work->featureModules = savedModules_;
    HWND favourites = DlgCreatePageWindow(ctx_, 1001, sheet_);
    ASSERT_TRUE(favourites);
    PageRow* row = CtxFindPageById(ctx_, 1001);
    ControlRow* list = CtxFindControlByItem(ctx_, row, 2001);
    ControlRow* group = CtxFindControlByItem(ctx_, row, 2019);  // the orientation group
    ASSERT_TRUE(list && group && list->window && group->window);
    PlatUiClearRecords();
    DlgShowContextHelp(favourites, list->window, WM_HELP);
    DlgShowContextHelp(favourites, group->window, WM_CONTEXTMENU);
    DlgShowContextHelp(favourites, favourites, WM_HELP);
    UINT32 state = list->state;
    list->state = (state & ~3u) | 1;
    DlgShowContextHelp(favourites, list->window, WM_HELP);
    list->state = state;
    DlgShowContextHelp(NULL, list->window, WM_HELP);
    ASSERT_EQ(PlatUiGetHelpCallCount(), 2u);
    PLAT_UI_HELPCALL call;
    ASSERT_TRUE(PlatUiGetHelpCall(0, &call));
    EXPECT_EQ(call.window, list->window);
    EXPECT_EQ(call.command, (UINT)HELP_WM_HELP);
    WCHAR file[MAX_PATH] = {0};
    LocGetHelpFilePath(ctx_, file, MAX_PATH);
    EXPECT_EQ(std::u16string(call.file), std::u16string(file));
    ASSERT_TRUE(PlatUiGetHelpCall(1, &call));
    EXPECT_EQ(call.window, favourites);
    EXPECT_EQ(call.command, (UINT)HELP_CONTEXTMENU);
    DestroyWindow(favourites);
}

// "9 (Help): WinHelpW (page, help file path, HELP_CONTEXT, the page's help context id)", and
// PSN_HELP "help as for command 9": the page's topic of the driver's help file (favourites 20101).
TEST_F(SubDialogTest, HelpButtonAndPsnHelpShowThePageTopicOfTheHelpFile)
{
    ctx_->work->featureModules = savedModules_;
    HWND favourites = DlgCreatePageWindow(ctx_, 1001, sheet_);
    ASSERT_TRUE(favourites);
    WCHAR file[MAX_PATH] = {0};
    ASSERT_TRUE(LocGetHelpFilePath(ctx_, file, MAX_PATH));
    ASSERT_TRUE(file[0]);
    PlatUiClearRecords();
    SendMessageW(favourites, WM_COMMAND, IDHELP, 0);
    NMHDR help = {};
    help.hwndFrom = sheet_;
    help.code = (UINT)PSN_HELP;
    SendMessageW(favourites, WM_NOTIFY, 0, (LPARAM)&help);
    ASSERT_EQ(PlatUiGetHelpCallCount(), 2u);
    for (UINT i = 0; i < 2; i++) {
        PLAT_UI_HELPCALL call;
        ASSERT_TRUE(PlatUiGetHelpCall(i, &call));
        EXPECT_EQ(call.window, favourites) << i;
        EXPECT_EQ(call.command, (UINT)HELP_CONTEXT) << i;
        EXPECT_EQ(call.data, (ULONG_PTR)20101) << i;
        EXPECT_EQ(std::u16string(call.file), std::u16string(file)) << i;
    }
    DestroyWindow(favourites);
}

// After a file dialog's choice, the action its hook left: save the settings into the chosen file,
// load it (the loaded settings stay), delete it; without an action nothing. A cancelled file
// dialog changes nothing.
TEST_F(SubDialogTest, FileDialogActionsSaveLoadAndDeleteTheChosenFile)
{
    CreateDirectoryW(u"C:\\Sets", NULL);
    const char16_t* path = u"C:\\Sets\\report.vsu";
    DialogState* s = DlgGetState(ctx_);
    auto choose = [&](INT32 action) {
        lstrcpynW(s->chosenPath, path, 1025);
        s->chosenNameOffset = 9;
        s->pendingFileAction = action;
    };
    PageRow* save = CtxFindPageById(ctx_, 4009);
    PageRow* manager = CtxFindPageById(ctx_, 4002);
    ASSERT_TRUE(save && manager);

    ItemSetOptionValueById(ctx_, ITEM_dmCopies, 3, NULL);
    choose(DLG_FILE_ACTION_SAVE);
    EXPECT_EQ(DlgRunFileAction(ctx_, save, basicWindow_), 1);
    EXPECT_NE(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(DlgAnyItemWritten(ctx_));
    EXPECT_EQ(s->pendingFileAction, 0);

    ItemSetOptionValueById(ctx_, ITEM_dmCopies, 8, NULL);
    choose(0);
    EXPECT_EQ(DlgRunFileAction(ctx_, manager, basicWindow_), 1);
    EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_dmCopies, NULL), 8);
    choose(DLG_FILE_ACTION_LOAD);
    EXPECT_EQ(DlgRunFileAction(ctx_, manager, basicWindow_), 1);
    EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_dmCopies, NULL), 3);

    choose(DLG_FILE_ACTION_DELETE);
    EXPECT_EQ(DlgRunFileAction(ctx_, manager, basicWindow_), 1);
    EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);

    // A save into a folder that does not exist fails; the save page tells the reason.
    PlatUiClearRecords();
    lstrcpynW(s->chosenPath, u"C:\\Missing\\report.vsu", 1025);
    s->pendingFileAction = DLG_FILE_ACTION_SAVE;
    EXPECT_NE(DlgRunFileAction(ctx_, save, basicWindow_), 1);
    EXPECT_EQ(GetFileAttributesW(u"C:\\Missing\\report.vsu"), INVALID_FILE_ATTRIBUTES);

    // The dialog itself, cancelled: nothing changes and the snapshot is put back.
    std::vector<BYTE> before = Settings();
    rec_.turns = {[](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }};
    EXPECT_EQ(DlgOpenPage(ctx_, 4, 4002, basicWindow_), 0);
    EXPECT_EQ(rec_.nextTurn, 1u);
    EXPECT_EQ(before, Settings());
    EXPECT_EQ(Count(34), 1);
    EXPECT_EQ(DlgGetState(ctx_)->subDialogDepth, 0);
}

}  // namespace
