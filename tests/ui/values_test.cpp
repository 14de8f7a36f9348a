// Value changes of the page controls on the default model: the outcomes of an alert by its
// buttons, icon, answer and control type; the node's actions, their propagation and the preset
// list that follows a switched preset. The node under test is built here, so that each case
// decides its alert; the feature modules are replaced by a recorder of their events and page
// messages.
#include "description/desc_rules.h"
#include "features/size_module.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_values.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include "ui_fixture.h"
#include "settings/resources/res_strings.h"
#include <gtest/gtest.h>
#include <vplxui.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Message rows of the model: 351 (text 235), 359 (text 10011); 9 has none.
const UINT16 kMessageScale = 351;
const UINT16 kMessageStored = 359;
const UINT16 kMessageNone = 9;
const UINT16 kTestControlId = 2500;

struct Recorder {
    std::vector<UINT> events;
    std::vector<WPARAM> restoredMessages;  // wParam of each 0x8007
    std::vector<DlgNodeActionsEvent> nodeEvents;
    std::vector<std::pair<PageRow*, INT32>> refreshes;
    std::vector<HWND> tipRemovals;
    int answer = IDOK;
};
Recorder* g_rec = nullptr;

INT32 RecordEvent(DriverContext*, UINT event, void* data, void*)
{
    g_rec->events.push_back(event);
    if (event == 47 && data) g_rec->nodeEvents.push_back(*(DlgNodeActionsEvent*)data);
    return 0;
}
INT32 RecordDialog(DriverContext*, PageRow*, ControlRow*, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == 0x8007) g_rec->restoredMessages.push_back(wParam);
    return 0;
}
void RecordRefresh(DriverContext*, PageRow* page, INT32 full) { g_rec->refreshes.push_back({page, full}); }
void RecordTip(DriverContext*, HWND page) { g_rec->tipRemovals.push_back(page); }
int AnswerBox(void*, const PLAT_UI_MSGBOX*) { return g_rec->answer; }
// Strings of the language library: "text N" for string N.
INT32 ProvideString(DriverContext*, UINT id, LPWSTR buf, INT32 capacity)
{
    std::u16string text = u"text ";
    for (char ch : std::to_string(id)) text += (char16_t)ch;
    if ((INT32)text.size() >= capacity) return 0;
    for (size_t i = 0; i <= text.size(); i++) buf[i] = text.c_str()[i];
    return (INT32)text.size();
}

class ValuesTest : public UiContextTest {
protected:
    void SetUp() override
    {
        UiContextTest::SetUp();
        if (HasFatalFailure()) return;
        g_rec = &rec_;
        savedModules_ = ctx_->work->featureModules;
        moduleRow_ = FeatureModuleRow{0, NULL, NULL, RecordDialog, RecordEvent};
        modules_ = FeatureModuleList{&moduleRow_, 1};
        ctx_->work->featureModules = &modules_;
        DlgValueServices services = {.refreshPage = RecordRefresh, .removeItemTip = RecordTip};
        DlgSetValueServices(&services);
        PLAT_UI_SCRIPT script = {};
        script.onMessageBox = AnswerBox;
        PlatUiSetScript(&script);
        PlatUiClearRecords();
        savedProvider_ = ResSetStringProvider(ProvideString);

        pageWindow_ = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 400, 300, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(pageWindow_);
        // The copies item carries the change; the answers' actions set the collate item to
        // tell which answer ran.
        control_.controlId = kTestControlId;
        control_.controlType = 43;
        control_.changeKind = 2;
        control_.item = ItemFindById(ctx_, ITEM_dmCopies);
        ASSERT_TRUE(control_.item);
        control_.node = &node_;
        node_.ruleSet = &rules_;
        page_.pageId = 1002;
        page_.controls = &control_;
        page_.controlCount = 1;
        page_.window = pageWindow_;

        always_[0] = {DESC_OP_CONST, 1};
        always_[1] = {DESC_OP_APPLY, DESC_OPR_END};
        alert_.condition = always_;
        alert_.answers = &okAnswer_;
        okAnswer_ = AlertAnswerEntry{};
        okAnswer_.answer = IDOK;
        okAnswer_.actions = &okGroup_;
        okAnswer_.next = &cancelAnswer_;
        okGroup_.actions = &okAction_;
        okAction_ = ActionEntry{NULL, ITEM_dmCollate, DESC_ACTION_ITEM, 0, 1, 0};
        cancelAnswer_ = AlertAnswerEntry{};
        cancelAnswer_.answer = IDCANCEL;
        cancelAnswer_.actions = &cancelGroup_;
        cancelGroup_.actions = &cancelAction_;
        cancelAction_ = ActionEntry{NULL, ITEM_dmCollate, DESC_ACTION_ITEM, 0, 0, 0};
    }
    void TearDown() override
    {
        if (ctx_ && ctx_->work) ctx_->work->featureModules = savedModules_;
        DlgSetValueServices(NULL);
        ResSetStringProvider(savedProvider_);
        PlatUiSetScript(NULL);
        if (pageWindow_) DestroyWindow(pageWindow_);
        g_rec = nullptr;
        UiContextTest::TearDown();
    }
    LONG_PTR Copies() { return ItemGetOptionValueById(ctx_, ITEM_dmCopies, NULL); }
    LONG_PTR Collate() { return ItemGetOptionValueById(ctx_, ITEM_dmCollate, NULL); }
    int Count(UINT event) { return (int)std::count(rec_.events.begin(), rec_.events.end(), event); }
    // The deferred alerts queued for the page window, removed from its queue.
    std::vector<MSG> TakeDeferred()
    {
        std::vector<MSG> out;
        MSG m;
        while (PeekMessageW(&m, pageWindow_, DLG_MSG_DEFERRED_ALERT, DLG_MSG_DEFERRED_ALERT, PM_REMOVE)) out.push_back(m);
        return out;
    }

    Recorder rec_;
    ResStringProvider savedProvider_ = nullptr;
    FeatureModuleList* savedModules_ = nullptr;
    FeatureModuleRow moduleRow_{};
    FeatureModuleList modules_{};
    HWND pageWindow_ = NULL;
    PageRow page_{};
    ControlRow control_{};
    FeatureNode node_{};
    RuleSet rules_{};
    ConditionOp always_[2]{};
    AlertEntry alert_{};
    AlertAnswerEntry okAnswer_{}, cancelAnswer_{};
    ActionGroupEntry okGroup_{}, cancelGroup_{};
    ActionEntry okAction_{}, cancelAction_{};
};

// Every outcome of an alert: kept or restored, which answer's actions ran, what the feature
// modules and the page hooks learnt, and what the user saw.
TEST_F(ValuesTest, AlertOutcomes)
{
    struct Case {
        const char* what;
        UINT16 messageId, buttons, icon, controlType;
        const char16_t* text;  // the message row's text string
        int answer;
        LONG_PTR printMethod;  // 0: leave as it is
        INT32 rejected;        // the result
        LONG_PTR collate;      // 1 the OK actions ran, 0 the Cancel actions, -1 none
        int boxes;             // message boxes shown
        int deferred;          // alerts posted to the page
    } cases[] = {
        {"OK/Cancel answered OK keeps", kMessageScale, MB_OKCANCEL, MB_ICONWARNING, 43, u"text 235", IDOK, 0, 0, 1, 1, 0},
        {"OK/Cancel answered Cancel restores", kMessageScale, MB_OKCANCEL, MB_ICONWARNING, 43, u"text 235", IDCANCEL, 0, 1,
         0, 1, 0},
        {"information keeps", kMessageScale, MB_OK, MB_ICONINFORMATION, 43, u"text 235", IDOK, 0, 0, 1, 1, 0},
        {"OK-only warning restores", kMessageScale, MB_OK, MB_ICONWARNING, 43, u"text 235", IDOK, 0, 1, 1, 1, 0},
        {"other buttons restore", kMessageScale, MB_YESNO, MB_ICONQUESTION, 43, u"text 235", IDYES, 0, 1, -1, 1, 0},
        {"no message row restores, nothing shown", kMessageNone, MB_OKCANCEL, MB_ICONWARNING, 43, nullptr, IDOK, 0, 1, -1, 0,
         0},
        {"no message row, information keeps", kMessageNone, MB_OK, MB_ICONINFORMATION, 43, nullptr, IDOK, 0, 0, -1, 0, 0},
        {"print method 56 with text 10011 keeps on Cancel", kMessageStored, MB_OKCANCEL, MB_ICONWARNING, 43, u"text 10011",
         IDCANCEL, 56, 0, 0, 1, 0},
        {"text 10011 under another method restores", kMessageStored, MB_OKCANCEL, MB_ICONWARNING, 43, u"text 10011",
         IDCANCEL, 57, 1, 0, 1, 0},
        // A numeric edit posts the alert and takes "the answer as IDOK"; then as every control: kept
        // for "alert kind is 1 and the answer is IDOK" or information only, otherwise restored.
        {"numeric edit, OK/Cancel: defers and keeps", kMessageScale, MB_OKCANCEL, MB_ICONWARNING, 63, u"text 235", IDCANCEL,
         0, 0, 1, 0, 1},
        {"numeric edit, information: defers and keeps", kMessageScale, MB_OK, MB_ICONINFORMATION, 63, u"text 235", IDCANCEL,
         0, 0, 1, 0, 1},
        {"numeric edit, OK-only warning: defers and restores", kMessageScale, MB_OK, MB_ICONWARNING, 63, u"text 235",
         IDCANCEL, 0, 1, 1, 0, 1},
    };
    ItemDescriptor* method = ItemFindById(ctx_, ITEM_vdmPrnMethod);
    ASSERT_TRUE(method);
    LONG_PTR method0 = ItemGetOptionValue(ctx_, method);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemSetOptionValueById(ctx_, ITEM_dmCopies, 3, NULL);
        ItemSetOptionValueById(ctx_, ITEM_dmCollate, 0, NULL);
        if (c.collate == 0) ItemSetOptionValueById(ctx_, ITEM_dmCollate, 1, NULL);
        ItemSetOptionValue(ctx_, method, c.printMethod ? c.printMethod : method0);
        if (c.printMethod) { ASSERT_EQ(ItemGetOptionValue(ctx_, method), c.printMethod); }
        LONG_PTR collateBefore = Collate();
        rec_ = Recorder{};
        rec_.answer = c.answer;
        PlatUiClearRecords();
        alert_.messageId = c.messageId;
        alert_.buttons = c.buttons;
        alert_.icon = c.icon;
        rules_.alerts = &alert_;
        control_.controlType = c.controlType;

        EXPECT_EQ(DlgSetControlValue(ctx_, &page_, &control_, 5), c.rejected);
        EXPECT_EQ(Copies(), c.rejected ? 3 : 5);
        EXPECT_EQ(Collate(), c.collate < 0 ? collateBefore : c.collate);
        EXPECT_EQ((int)PlatUiGetMessageBoxCount(), c.boxes);
        if (c.boxes) {
            PLAT_UI_MSGBOX box;
            ASSERT_TRUE(PlatUiGetMessageBox(0, &box));
            EXPECT_EQ(box.owner, pageWindow_);
            EXPECT_EQ(box.flags, (UINT)(c.buttons | c.icon));
            EXPECT_EQ(std::u16string(box.caption), std::u16string(LocGetPrinterName(ctx_)));
            EXPECT_EQ(std::u16string(box.text), std::u16string(c.text));
        }
        std::vector<MSG> deferred = TakeDeferred();
        ASSERT_EQ((int)deferred.size(), c.deferred);
        if (c.deferred) {
            EXPECT_EQ(deferred[0].wParam, (WPARAM)kTestControlId);
            EXPECT_EQ(deferred[0].lParam, (LPARAM)&alert_);
        }
        // A restore is told to the feature modules and the page hooks; the node's own actions
        // (event 47) never run under an alert.
        EXPECT_EQ(Count(42), c.rejected);
        ASSERT_EQ((int)rec_.restoredMessages.size(), c.rejected);
        if (c.rejected) { EXPECT_EQ(rec_.restoredMessages[0], (WPARAM)c.messageId); }
        EXPECT_EQ(Count(47), 0);
        EXPECT_EQ(rec_.tipRemovals, std::vector<HWND>{pageWindow_});
    }
    ItemSetOptionValue(ctx_, method, method0);
}

// Without an alert the node's actions run: event 47 with the page and node, the actions'
// items, and the control's change kind (2 raises bit 0x10000000).
TEST_F(ValuesTest, NoAlertRunsTheNodeActionsAndPropagates)
{
    rules_.alerts = NULL;
    ActionEntry duplex{NULL, ITEM_dmCollate, DESC_ACTION_ITEM, 0, 1, 0};
    ActionGroupEntry group{};
    group.actions = &duplex;
    rules_.actions = &group;
    ItemSetOptionValueById(ctx_, ITEM_dmCollate, 0, NULL);
    CtxClearChangeFlags(ctx_, 0x10000000);
    EXPECT_EQ(DlgSetControlValue(ctx_, &page_, &control_, 4), 0);
    EXPECT_EQ(Copies(), 4);
    EXPECT_EQ(Collate(), 1);
    EXPECT_TRUE(CtxGetChangeFlags(ctx_) & 0x10000000u);
    ASSERT_EQ(rec_.nodeEvents.size(), 1u);
    EXPECT_EQ(rec_.nodeEvents[0].page, &page_);
    EXPECT_EQ(rec_.nodeEvents[0].node, &node_);
    EXPECT_EQ(PlatUiGetMessageBoxCount(), 0u);

    // store = 0 only evaluates: the item keeps what was written before.
    ItemSetOptionValueById(ctx_, ITEM_dmCopies, 7, NULL);
    rules_.alerts = &alert_;
    alert_.messageId = kMessageScale;
    alert_.buttons = MB_OK;
    alert_.icon = MB_ICONWARNING;
    EXPECT_EQ(DlgApplyControlValue(ctx_, &page_, &control_, 2, 0), 1);
    EXPECT_EQ(Copies(), 7);

    // No context, no page, no node: nothing happens.
    rec_ = Recorder{};
    EXPECT_EQ(DlgSetControlValue(NULL, &page_, &control_, 9), 0);
    EXPECT_EQ(DlgShowAlertMessage(NULL, &alert_, pageWindow_), 0);
    EXPECT_EQ(DlgSetControlValue(ctx_, NULL, &control_, 9), 0);
    EXPECT_EQ(Copies(), 7);
    control_.node = NULL;
    EXPECT_EQ(DlgSetControlValue(ctx_, &page_, &control_, 9), 0);
    EXPECT_EQ(Copies(), 9);
    EXPECT_TRUE(rec_.events.empty());
}

// An action that switches the preset makes the page's preset list follow and refreshes the
// page fully.
TEST_F(ValuesTest, SwitchedPresetMovesThePresetList)
{
    HWND list = CreateWindowExW(0, u"ListBox", u"", WS_CHILD, 0, 0, 100, 100, pageWindow_, (HMENU)2001, NULL, NULL);
    ASSERT_TRUE(list);
    for (int i = 0; i < 4; i++) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)u"preset");
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    ControlRow rows[2] = {control_, ControlRow{}};
    rows[1].controlId = 2001;
    rows[1].controlType = 50;
    rows[1].window = list;
    page_.controls = rows;
    page_.controlCount = 2;
    ItemSetOptionValueById(ctx_, ITEM_vdmPresetNo, DLG_PRESET_BASE, NULL);
    ASSERT_EQ(ItemGetOptionValueById(ctx_, ITEM_vdmPresetNo, NULL), DLG_PRESET_BASE);
    rules_.alerts = NULL;
    ActionEntry preset{NULL, ITEM_vdmPresetNo, DESC_ACTION_ITEM, 0, DLG_PRESET_BASE + 2, 0};
    ActionGroupEntry group{};
    group.actions = &preset;
    rules_.actions = &group;
    EXPECT_EQ(DlgSetControlValue(ctx_, &page_, &rows[0], 2), 0);
    EXPECT_EQ(ItemGetOptionValueById(ctx_, ITEM_vdmPresetNo, NULL), DLG_PRESET_BASE + 2);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    ASSERT_EQ(rec_.refreshes.size(), 1u);
    EXPECT_EQ(rec_.refreshes[0].first, &page_);
    EXPECT_EQ(rec_.refreshes[0].second, 1);

    // The preset unchanged: no list move, no refresh.
    rec_ = Recorder{};
    rules_.actions = NULL;
    EXPECT_EQ(DlgSetControlValue(ctx_, &page_, &rows[0], 3), 0);
    EXPECT_TRUE(rec_.refreshes.empty());
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    page_.controls = &control_;
    page_.controlCount = 1;
}

// The model's own alert on the finishing page: stapling uncollated copies asks; OK keeps the
// staple and turns sorting on, Cancel takes the staple back and turns it off. The box shows
// the language library's text with the question icon.
TEST_F(ValuesTest, ModelStapleAlertOnTheFinishingPage)
{
    ResSetStringProvider(savedProvider_);
    HWND finishing = DlgCreatePageWindow(ctx_, 1004, pageWindow_);
    ASSERT_TRUE(finishing);
    PageRow* page = CtxFindPageById(ctx_, 1004);
    ControlRow* staple = CtxFindControlByItem(ctx_, page, 2160);
    ControlRow* sort = CtxFindControlByItem(ctx_, page, 2155);
    ASSERT_TRUE(staple && sort);
    WCHAR text[1100] = {0};
    ASSERT_GT(ResLoadString(ctx_, 10018, text, 1100, TRUE), 0);  // the message row's text
    ASSERT_TRUE(staple->node && sort->item && staple->item);
    struct Case {
        int answer;
        INT32 rejected;
        LONG_PTR staple, sort;
    } cases[] = {{IDOK, 0, 1, 1}, {IDCANCEL, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ItemSetControlOptionValue(ctx_, staple, 0);
        ItemSetControlOptionValue(ctx_, sort, 0);
        rec_ = Recorder{};
        rec_.answer = c.answer;
        PlatUiClearRecords();
        EXPECT_EQ(DlgSetControlValue(ctx_, page, staple, 1), c.rejected);
        EXPECT_EQ(ItemGetControlOptionValue(ctx_, staple), c.staple);
        EXPECT_EQ(ItemGetControlOptionValue(ctx_, sort), c.sort);
        ASSERT_EQ(PlatUiGetMessageBoxCount(), 1u);
        PLAT_UI_MSGBOX box;
        PlatUiGetMessageBox(0, &box);
        EXPECT_EQ(box.flags, (UINT)(MB_OKCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(box.owner, finishing);
        EXPECT_EQ(std::u16string(box.text), std::u16string(text));
        EXPECT_EQ(Count(42), c.rejected);
    }
    // Stapling collated copies raises nothing: the node's actions run.
    ItemSetControlOptionValue(ctx_, staple, 0);
    ItemSetControlOptionValue(ctx_, sort, 1);
    PlatUiClearRecords();
    rec_ = Recorder{};
    EXPECT_EQ(DlgSetControlValue(ctx_, page, staple, 1), 0);
    EXPECT_EQ(PlatUiGetMessageBoxCount(), 0u);
    EXPECT_EQ(Count(47), 1);
    DestroyWindow(finishing);
}

}  // namespace
