// Dialogs: a dialog built from a hand-written template (its creation order, dialog units, the
// first focus), the dialog-procedure answer rules, keyboard navigation, and the modal loop with
// its scripted user and its iteration cap.
#include "ui_test.h"

namespace {
// Builds one nine-control dialog template and checks what the platform's dialog manager does with
// it. The fixture writes the template anew for each test. A test then either creates the dialog
// from its bytes with Make and sends messages itself, or hands it to DialogBoxIndirectParamW,
// which runs its own loop. LoggingDialog records chosen messages in the shared Log and in globals,
// and the tests read those afterwards. Modal tests need their script installed before the call,
// since control comes back only when the loop ends; from there the callbacks OnModal and OnBox act
// as the user.
enum { ID_NAME = 101, ID_EDIT = 102, ID_LIST = 103, ID_CHECK = 104, ID_R1 = 105, ID_R2 = 106, ID_R3 = 107 };

// LoggingDialog stores the lParam and wParam of WM_INITDIALOG here, so a test can read them once
// creation has returned.
LPARAM g_initParam;
HWND g_initFocus;
// A test sets this just before sending WM_NOTIFY. SetUp does not reset it, so a test that depends
// on the answer must assign it first.
INT_PTR g_notifyAnswer = 0;

// Dialog procedure shared by most tests. Its return value says whether it handled the message;
// FALSE leaves the message to the dialog manager's default handling, which is how WM_CLOSE turns
// into a click on Cancel.
INT_PTR CALLBACK LoggingDialog(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    // Only these five messages are logged, which keeps the exact comparisons of the log
    // independent of other traffic.
    if (msg == WM_SETFONT || msg == WM_MEASUREITEM || msg == WM_INITDIALOG || msg == WM_COMMAND || msg == WM_NOTIFY) {
        std::string line = "dlg " + MessageName(msg);
        // Writes the control id and the notification code, so a click on OK (id 1, BN_CLICKED 0)
        // reads "dlg WM_COMMAND 1/0".
        if (msg == WM_COMMAND) line += " " + std::to_string(LOWORD(wp)) + "/" + std::to_string(HIWORD(wp));
        if (msg == WM_MEASUREITEM) line += " " + std::to_string(wp);
        Log().push_back(line);
    }
    switch (msg) {
    case WM_INITDIALOG:
        g_initParam = lp;
        g_initFocus = (HWND)wp;
        // TRUE asks the dialog manager to give the focus to the control named in wParam.
        return TRUE;
    // An owner-drawn list asks for its row height once, while it is created. The 21 is read back
    // later through LB_GETITEMHEIGHT.
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 21; return TRUE;
    case WM_NOTIFY:
        // The answer of WM_NOTIFY goes through DWLP_MSGRESULT.
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, g_notifyAnswer);
        return TRUE;
    case WM_CTLCOLORSTATIC: return (INT_PTR)0x5150;  // a brush, answered directly
    case WM_COMMAND:
        // The results 77 and 88 differ from the button ids 1 and 2, so a test can tell that the
        // value came from EndDialog and not from the click.
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(dlg, LOWORD(wp) == IDOK ? 77 : 88);
        return TRUE;
    }
    return FALSE;
}

// Fixture holding the template. The order in which the controls are added is also their tab order,
// which the focus and keyboard tests rely on.
class DialogTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        t_.Begin(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 200, 100, u"Test dialog");
        t_.Control(0x82, ID_NAME, SS_LEFT, 10, 10, 40, 8, u"Name:");
        // The first control with WS_TABSTOP, hence the one offered the first focus. Its five
        // characters are what makes the expected selection 0 to 5.
        t_.Control(0x81, ID_EDIT, WS_TABSTOP | ES_AUTOHSCROLL, 60, 8, 100, 12, u"start");
        t_.Control(0x83, ID_LIST, WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, 10, 24, 80, 40, u"");
        t_.Control(0x80, ID_CHECK, WS_TABSTOP | BS_AUTOCHECKBOX, 100, 24, 60, 10, u"Check");
        // WS_GROUP opens the radio group. "Two" and "Three" lack the style and so belong to it,
        // until the WS_GROUP on the OK button starts the next group. Only this button is a tab
        // stop; the other two are reached with the arrows.
        t_.Control(0x80, ID_R1, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 100, 36, 60, 10, u"One");
        t_.Control(0x80, ID_R2, BS_AUTORADIOBUTTON, 100, 46, 60, 10, u"Two");
        t_.Control(0x80, ID_R3, BS_AUTORADIOBUTTON, 100, 56, 60, 10, u"Three");
        // BS_DEFPUSHBUTTON makes this the button that Enter presses and that DM_GETDEFID reports.
        t_.Control(0x80, IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 90, 80, 50, 14, u"OK");
        t_.Control(0x80, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 145, 80, 50, 14, u"Cancel");
    }
    // Creates the dialog without running a loop, so posted messages wait until the test pumps
    // them. The template does not ask for WS_VISIBLE, which is why the keyboard test shows the
    // window itself. A failed creation is reported here, but the null handle is still returned.
    HWND Make()
    {
        HWND d = PlatUiCreateDialogFromBytes(NULL, t_.bytes.data(), t_.bytes.size(), NULL, LoggingDialog, 1234);
        EXPECT_TRUE(d);
        return d;
    }
    DialogTemplate t_;
};

TEST_F(DialogTest, HandWrittenTemplateBuildsTheDialogInWindowsOrder)
{
    HWND d = Make();
    ASSERT_TRUE(d);
    // WM_SETFONT before the controls, the owner-drawn list's WM_MEASUREITEM during its creation,
    // then WM_INITDIALOG with the caller's parameter and the first tab stop.
    std::vector<std::string> want = {"dlg WM_SETFONT", "dlg WM_MEASUREITEM 103", "dlg WM_INITDIALOG"};
    // LogOf picks out the named messages, so commands or notifications logged during creation
    // cannot disturb the comparison.
    EXPECT_EQ(LogOf({"WM_SETFONT", "WM_MEASUREITEM", "WM_INITDIALOG"}), want);
    EXPECT_EQ(g_initParam, 1234);
    EXPECT_EQ(g_initFocus, GetDlgItem(d, ID_EDIT));
    EXPECT_EQ(GetFocus(), GetDlgItem(d, ID_EDIT));  // WM_INITDIALOG answered TRUE
    DWORD sel = 0, end = 0;
    SendDlgItemMessageW(d, ID_EDIT, EM_GETSEL, (WPARAM)&sel, (LPARAM)&end);
    EXPECT_EQ(sel, 0u);  // the dialog manager selects an edit's text when it gives it the focus
    EXPECT_EQ(end, 5u);
    EXPECT_EQ(SendDlgItemMessageW(d, ID_LIST, LB_GETITEMHEIGHT, 0, 0), 21);
    // Dialog units of an 8-point face: a 6 x 13 character cell; x = dlu * 6 / 4, y = dlu * 13 / 8,
    // rounded.
    RECT r = {60, 8, 160, 20};
    // The corners are mapped one by one: 60 * 6 / 4 = 90, 8 * 13 / 8 = 13, 160 * 6 / 4 = 240 and
    // 20 * 13 / 8 = 32.5.
    ASSERT_TRUE(MapDialogRect(d, &r));
    EXPECT_EQ(r.left, 90);
    EXPECT_EQ(r.top, 13);
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 33);  // 32.5, rounded as MulDiv rounds
    RECT w, client;
    GetWindowRect(GetDlgItem(d, ID_EDIT), &w);
    POINT origin = {0, 0};
    ClientToScreen(d, &origin);
    // GetWindowRect answers in screen coordinates. Subtracting the client origin takes out the
    // dialog's position, caption and frame, leaving the 60 units of the template as 90 pixels.
    EXPECT_EQ(w.left - origin.x, 90);
    GetClientRect(d, &client);
    // 200 units * 6 / 4 = 300 and 100 units * 13 / 8 = 162.5, rounded to 163. The caption and
    // frame are added outside this area.
    EXPECT_EQ(client.right, 300);  // the template's size is the client area
    EXPECT_EQ(client.bottom, 163);
    WCHAR text[16];
    EXPECT_EQ(GetDlgItemTextW(d, ID_NAME, text, 16), 5u);
    EXPECT_EQ(std::u16string(text), u"Name:");
    EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
}

TEST_F(DialogTest, DialogProcedureAnswersGoThroughMsgResultExceptTheColourMessages)
{
    HWND d = Make();
    NMHDR nm = {GetDlgItem(d, ID_LIST), ID_LIST, 1};
    g_notifyAnswer = 9;
    // LoggingDialog itself returns TRUE. The 9 arrives because the dialog manager replaces a
    // handled message's answer with DWLP_MSGRESULT.
    EXPECT_EQ(SendMessageW(d, WM_NOTIFY, ID_LIST, (LPARAM)&nm), 9);
    g_notifyAnswer = -3;
    // A negative answer must keep its sign. The slot still holds -3 when the colour message below
    // is sent, so the two ways of answering can be told apart.
    EXPECT_EQ(SendMessageW(d, WM_NOTIFY, ID_LIST, (LPARAM)&nm), -3);
    // WM_CTLCOLORSTATIC answers the brush itself, whatever DWLP_MSGRESULT holds.
    EXPECT_EQ(SendMessageW(d, WM_CTLCOLORSTATIC, 0, (LPARAM)GetDlgItem(d, ID_NAME)), 0x5150);
    SetWindowLongPtrW(d, DWLP_USER, 0xABCD);
    EXPECT_EQ(GetWindowLongPtrW(d, DWLP_USER), 0xABCD);
    EXPECT_EQ((DLGPROC)GetWindowLongPtrW(d, DWLP_DLGPROC), LoggingDialog);
}

// Sets the edit's text and reads it back as a number. Leading blanks are accepted, while trailing
// characters, an empty text, a minus sign in unsigned mode and values out of range are refused.
TEST_F(DialogTest, DlgItemIntParsesStrictlyWithinRange)
{
    HWND d = Make();
    struct {
        const char16_t* text;
        BOOL isSigned;
        BOOL ok;
        // Expected value as an unsigned bit pattern, 0 for a refused text. Signed parsing stops at
        // 2147483647 on one side but takes -2147483648, which reads as 0x80000000.
        UINT value;
    } cases[] = {
        {u"42", FALSE, TRUE, 42},
        {u"  42", FALSE, TRUE, 42},
        {u"-42", TRUE, TRUE, (UINT)-42},
        {u"-42", FALSE, FALSE, 0},
        {u"4x", FALSE, FALSE, 0},
        {u"", FALSE, FALSE, 0},
        {u"4294967295", FALSE, TRUE, 0xFFFFFFFFu},
        {u"4294967296", FALSE, FALSE, 0},
        {u"2147483648", TRUE, FALSE, 0},
        {u"-2147483648", TRUE, TRUE, 0x80000000u},
    };
    for (auto& c : cases) {
        SetDlgItemTextW(d, ID_EDIT, c.text);
        // 2 is neither TRUE nor FALSE, so the comparison also shows that GetDlgItemInt wrote the
        // flag.
        BOOL ok = 2;
        UINT v = GetDlgItemInt(d, ID_EDIT, &ok, c.isSigned);
        EXPECT_EQ(ok, c.ok) << U8(c.text);
        EXPECT_EQ(v, c.value) << U8(c.text);
    }
    // The signed flag decides the text: the same bits written as unsigned would read 4294967289.
    SetDlgItemInt(d, ID_EDIT, (UINT)-7, TRUE);
    WCHAR text[16];
    GetDlgItemTextW(d, ID_EDIT, text, 16);
    EXPECT_EQ(std::u16string(text), u"-7");
}

TEST_F(DialogTest, RadioButtonsOfAGroupExcludeEachOther)
{
    HWND d = Make();
    // Checks ID_R2 and clears the others from ID_R1 to ID_R3, which relies on the three ids being
    // consecutive.
    CheckRadioButton(d, ID_R1, ID_R3, ID_R2);
    EXPECT_EQ(IsDlgButtonChecked(d, ID_R1), 0u);
    EXPECT_EQ(IsDlgButtonChecked(d, ID_R2), (UINT)BST_CHECKED);
    // The user's click on an automatic radio button unchecks the others of its WS_GROUP group.
    PlatUiClickItem(d, ID_R3);
    EXPECT_EQ(IsDlgButtonChecked(d, ID_R2), 0u);
    EXPECT_EQ(IsDlgButtonChecked(d, ID_R3), (UINT)BST_CHECKED);
    CheckDlgButton(d, ID_CHECK, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, ID_CHECK), (UINT)BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, ID_R3), (UINT)BST_CHECKED);  // another group
}

TEST_F(DialogTest, KeyboardNavigationTabsEnterAndEscape)
{
    HWND d = Make();
    ShowWindow(d, SW_SHOW);
    SetFocus(GetDlgItem(d, ID_EDIT));
    // Takes the check box out of the tab order, so the step after the list has to land on the
    // first radio button.
    EnableWindow(GetDlgItem(d, ID_CHECK), FALSE);
    PlatUiPressKey(NULL, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, ID_LIST));
    PlatUiPressKey(NULL, VK_TAB);  // the disabled check box is skipped
    EXPECT_EQ(GetFocus(), GetDlgItem(d, ID_R1));
    // Shift is held in the key map while Tab is pressed, which reverses the direction. The reset
    // that follows matters because a held Shift would also affect the keys pressed later.
    PlatUiSetKeyState(VK_SHIFT, TRUE, FALSE);
    PlatUiPressKey(NULL, VK_TAB);
    PlatUiResetKeys();
    EXPECT_EQ(GetFocus(), GetDlgItem(d, ID_LIST));
    // Arrows inside a radio group move and choose.
    SetFocus(GetDlgItem(d, ID_R1));
    // ID_R2 has no WS_TABSTOP, so Tab would pass it by; the arrow moves within the group whatever
    // that style says.
    PlatUiPressKey(NULL, VK_DOWN);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, ID_R2));
    EXPECT_EQ(IsDlgButtonChecked(d, ID_R2), (UINT)BST_CHECKED);
    // Clears the commands logged by the earlier focus moves and the radio choice, leaving those
    // that follow from Enter.
    Log().clear();
    SetFocus(GetDlgItem(d, ID_EDIT));
    PlatUiPressKey(NULL, VK_RETURN);  // the default button's command
    EXPECT_EQ(LogOf({"WM_COMMAND"}).back(), "dlg WM_COMMAND 1/0");
}

TEST_F(DialogTest, WmClosePostsTheCancelButtonsClickUnlessItIsDisabled)
{
    HWND d = Make();
    Log().clear();
    SendMessageW(d, WM_CLOSE, 0, 0);
    EXPECT_TRUE(LogOf({"WM_COMMAND"}).empty());  // posted, not sent
    PlatUiPump();
    EXPECT_EQ(LogOf({"WM_COMMAND"}), std::vector<std::string>{"dlg WM_COMMAND 2/0"});
    Log().clear();
    // Taken as a baseline, so the check below counts just the beep caused by closing with Cancel
    // disabled.
    UINT beeps = PlatUiGetBeepCount();
    EnableWindow(GetDlgItem(d, IDCANCEL), FALSE);
    SendMessageW(d, WM_CLOSE, 0, 0);
    PlatUiPump();
    EXPECT_TRUE(LogOf({"WM_COMMAND"}).empty());
    EXPECT_EQ(PlatUiGetBeepCount(), beeps + 1);
}

// --- modal loops -----------------------------------------------------------------------

struct Script {
    std::vector<std::string> steps;  // "click ID", "type ID TEXT", "box", "idle", "spin"
    // Index of the step to run next. It equals steps.size() once the script is used up, and "spin"
    // does not advance it.
    size_t next = 0;
    // Button ids for the message boxes to come, taken from the front.
    std::vector<int> boxAnswers;
    UINT modalCalls = 0;
};

// Modal-loop callback that runs one step per call on the dialog passed as modal. TRUE reports that
// the step did something; FALSE means the script had nothing to do or the step failed.
BOOL OnModal(void* ctx, HWND modal, UINT)
{
    Script* s = static_cast<Script*>(ctx);
    s->modalCalls++;
    if (s->next >= s->steps.size()) return FALSE;
    std::string step = s->steps[s->next];
    // Returns before next is advanced, so the same step runs at every call and posts a new message
    // each time.
    if (step == "spin") {
        PostMessageW(modal, WM_NULL, 0, 0);  // keeps the loop busy forever
        return TRUE;
    }
    // Advanced before the step runs, because a step can start a nested message box. A callback
    // entered from there would then go on with the following step and not repeat this one.
    s->next++;
    // rfind with position 0 tests for a prefix, and the id starts after its six characters: "click
    // 105" clicks control 105.
    if (step.rfind("click ", 0) == 0) return PlatUiClickItem(modal, std::stoi(step.substr(6)));
    if (step == "box") return MessageBoxW(modal, u"Inner", u"Cap", MB_OKCANCEL) != 0;
    return FALSE;
}

// Message-box callback. It hands out the prepared answers in order and removes each one; with none
// left it returns 0, which is no button's id.
int OnBox(void* ctx, const PLAT_UI_MSGBOX*)
{
    Script* s = static_cast<Script*>(ctx);
    if (s->boxAnswers.empty()) return 0;
    int a = s->boxAnswers.front();
    s->boxAnswers.erase(s->boxAnswers.begin());
    return a;
}

// The Script travels by pointer as the callbacks' context, so it has to outlive the dialogs and
// boxes that run under it.
void Install(Script* s)
{
    PLAT_UI_SCRIPT script = {s, OnModal, OnBox, NULL};
    PlatUiSetScript(&script);
}

TEST_F(DialogTest, ModalScriptEndsTheLoopAndTheOwnerIsDisabledMeanwhile)
{
    RegisterLoggingClass();
    HWND owner = MakeLogged("owner", WS_OVERLAPPED | WS_VISIBLE, NULL, 0);
    Script s;
    // The first step chooses the first radio button and leaves the dialog open; the second clicks
    // OK, on which LoggingDialog ends the dialog with 77.
    s.steps = {"click 105", "click 1"};
    Install(&s);
    // Wraps OnModal with a look at the owner. The test itself is blocked inside
    // DialogBoxIndirectParamW, so the owner's state during the loop has to be observed from the
    // callback.
    struct Probe {
        static BOOL Check(void* ctx, HWND modal, UINT it)
        {
            HWND o = GetParent(modal);
            if (IsWindowEnabled(o)) Log().push_back("owner enabled during the loop");
            return OnModal(ctx, modal, it);
        }
    };
    // Takes the place of the script installed above but shares its Script, so the steps run as
    // before.
    PLAT_UI_SCRIPT probe = {&s, Probe::Check, OnBox, NULL};
    PlatUiSetScript(&probe);
    INT_PTR r = DialogBoxIndirectParamW(NULL, t_.Get(), owner, LoggingDialog, 5);
    EXPECT_EQ(r, 77);
    EXPECT_EQ(s.next, 2u);
    // The owner's own messages are in the log too, so the test looks for the probe's line and does
    // not expect an empty log.
    for (const std::string& l : Log()) EXPECT_EQ(l.find("owner enabled"), std::string::npos);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(PlatUiGetLoopFailures(), 0u);
    EXPECT_EQ(PlatUiGetModalDepth(), 0u);
    EXPECT_EQ(FindWindowW(NULL, u"Test dialog"), nullptr);  // destroyed after the loop
}

TEST_F(DialogTest, IterationCapTripsARunawayLoopInsteadOfHanging)
{
    Script s;
    s.steps = {"spin"};
    Install(&s);
    // Each pass finds the message posted by "spin", so the loop never runs dry and the cap is what
    // stops it. DialogBoxIndirectParamW then returns -1.
    PlatUiSetLoopCap(500);
    EXPECT_EQ(DialogBoxIndirectParamW(NULL, t_.Get(), NULL, LoggingDialog, 0), -1);
    EXPECT_EQ(PlatUiGetLoopFailures(), 1u);
    EXPECT_NE(std::string(PlatUiGetLastLoopFailure()).find("500 iterations"), std::string::npos);
}

TEST_F(DialogTest, LoopWithNothingLeftToDoFailsAtOnce)
{
    // No script is installed and LoggingDialog sets no timer, so nothing could ever end this
    // dialog. The loop reports that and does not wait.
    EXPECT_EQ(DialogBoxIndirectParamW(NULL, t_.Get(), NULL, LoggingDialog, 0), -1);
    EXPECT_EQ(PlatUiGetLoopFailures(), 1u);
    EXPECT_NE(std::string(PlatUiGetLastLoopFailure()).find("nothing left to do"), std::string::npos);
}

// Ends the dialog while it is still being created and passes the caller's parameter back as the
// result, so 31 going in must come out as 31.
INT_PTR CALLBACK EndsAtOnce(HWND dlg, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        EndDialog(dlg, lp);
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogTest, EndDialogDuringInitDialogReturnsWithoutRunningTheLoop)
{
    EXPECT_EQ(DialogBoxIndirectParamW(NULL, t_.Get(), NULL, EndsAtOnce, 31), 31);
    EXPECT_EQ(PlatUiGetLoopFailures(), 0u);
}

INT_PTR CALLBACK TimerDialog(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    // Static, so it outlives the dialog; WM_INITDIALOG resets it for the next one.
    static int ticks;
    if (msg == WM_INITDIALOG) {
        ticks = 0;
        SetTimer(dlg, 9, 100, NULL);
        return TRUE;
    }
    // The tests run left to right, so other messages do not count as ticks. The third tick ends
    // the dialog with 300 + 3 = 303.
    if (msg == WM_TIMER && wp == 9 && ++ticks == 3) EndDialog(dlg, 300 + ticks);
    return FALSE;
}

TEST_F(DialogTest, ModalLoopWaitsForTimersOnTheVirtualClock)
{
    EXPECT_EQ(DialogBoxIndirectParamW(NULL, t_.Get(), NULL, TimerDialog, 0), 303);
    // Three periods of 100 ms. The loop moved the clock itself, as nothing in the test advances
    // it.
    EXPECT_EQ(PlatUiGetClock(), 300u);
}

TEST_F(DialogTest, MessageBoxesAreRecordedAndAnswerTheirDefaultButton)
{
    // Pairs the box flags with the button expected when no script answers. An answer of 0 marks
    // flags that are refused.
    struct {
        UINT flags;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_RETRYCANCEL | MB_DEFBUTTON4, IDRETRY},  // no fourth button: the first
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        {7, 0},  // no such type
    };
    UINT recorded = 0;
    for (auto& c : cases) {
        EXPECT_EQ(MessageBoxW(NULL, u"Text", u"Caption", c.flags), c.answer) << c.flags;
        // Refused flags leave no record, so the seven valid rows are counted and the last one is
        // not.
        if (c.answer) recorded++;
    }
    ASSERT_EQ(PlatUiGetMessageBoxCount(), recorded);
    PLAT_UI_MSGBOX box;
    // Records are numbered from 0 in the order of the calls, so 2 is the MB_YESNO row.
    ASSERT_TRUE(PlatUiGetMessageBox(2, &box));
    EXPECT_EQ(box.flags, (UINT)(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(std::u16string((const char16_t*)box.text), u"Text");
    EXPECT_EQ(std::u16string((const char16_t*)box.caption), u"Caption");
    EXPECT_EQ(box.answer, IDNO);
    MessageBoxW(NULL, u"t", NULL, MB_OK);  // a NULL caption shows "Error"
    PlatUiGetMessageBox(PlatUiGetMessageBoxCount() - 1, &box);
    EXPECT_EQ(std::u16string((const char16_t*)box.caption), u"Error");
}

TEST_F(DialogTest, ScriptAnswersBoxesRaisedInsideAModalDialog)
{
    Script s;
    // The first step opens a message box from inside the dialog's loop and OnBox answers it with
    // IDCANCEL. The second clicks the dialog's own Cancel button, which gives 88.
    s.steps = {"box", "click 2"};
    s.boxAnswers = {IDCANCEL};
    Install(&s);
    EXPECT_EQ(DialogBoxIndirectParamW(NULL, t_.Get(), NULL, LoggingDialog, 0), 88);
    ASSERT_EQ(PlatUiGetMessageBoxCount(), 1u);
    PLAT_UI_MSGBOX box;
    PlatUiGetMessageBox(0, &box);
    EXPECT_EQ(box.answer, IDCANCEL);
    EXPECT_NE(box.owner, nullptr);
    // A button the box does not have is the test's fault: 0 and a failure.
    s.boxAnswers = {IDYES};
    // The script stays installed after the dialog has ended, so OnBox still answers this box.
    // IDYES is not a button of MB_OK.
    EXPECT_EQ(MessageBoxW(NULL, u"x", u"y", MB_OK), 0);
    EXPECT_EQ(PlatUiGetLoopFailures(), 1u);
}

TEST_F(DialogTest, BeepsAndHelpCallsAreRecorded)
{
    MessageBeep(MB_ICONWARNING);
    ASSERT_EQ(PlatUiGetBeepCount(), 1u);
    EXPECT_EQ(PlatUiGetBeep(0), (UINT)MB_ICONWARNING);
    EXPECT_TRUE(WinHelpW(NULL, u"C:\\help\\driver.hlp", HELP_CONTEXT, 22001));
    EXPECT_FALSE(WinHelpW(NULL, NULL, HELP_CONTEXT, 1));  // a help file is needed
    // The call without a help file failed and left no record.
    ASSERT_EQ(PlatUiGetHelpCallCount(), 1u);
    PLAT_UI_HELPCALL call;
    PlatUiGetHelpCall(0, &call);
    EXPECT_EQ(call.command, (UINT)HELP_CONTEXT);
    EXPECT_EQ(call.data, 22001u);
    EXPECT_EQ(std::u16string((const char16_t*)call.file), u"C:\\help\\driver.hlp");
}

TEST_F(DialogTest, MalformedTemplatesAreRefusedWithAReason)
{
    char why[128];
    UINT n = 0;
    EXPECT_TRUE(PlatUiCheckDialogTemplate(t_.bytes.data(), t_.bytes.size(), &n, why, sizeof why));
    EXPECT_EQ(n, 9u);
    // Cuts at nothing, inside the first fields, inside the 26-byte fixed header and one byte
    // before the end. The last shows that damage in the final control is noticed as well.
    for (size_t cut : {size_t(0), size_t(3), size_t(20), t_.bytes.size() - 1}) {
        EXPECT_FALSE(PlatUiCheckDialogTemplate(t_.bytes.data(), cut, &n, why, sizeof why)) << cut;
        EXPECT_STRNE(why, "");
        // Creation applies the same check, so a template that is refused yields no window.
        EXPECT_EQ(PlatUiCreateDialogFromBytes(NULL, t_.bytes.data(), cut, NULL, LoggingDialog, 0), nullptr);
    }
    std::vector<BYTE> bad = t_.bytes;
    bad[0] = 2;  // version 2 of the extended template does not exist
    EXPECT_FALSE(PlatUiCheckDialogTemplate(bad.data(), bad.size(), &n, why, sizeof why));
}

// The texts of a template without making the dialog: the caption, a control's text by its id,
// truncated to the room given; a control the template lacks or a malformed template is refused.
TEST_F(DialogTest, TemplateTextsAreReadWithoutMakingTheDialog)
{
    // The length separates two cases with the same empty text: 0 for a control that has no text,
    // -1 for an id the template does not contain.
    const struct {
        BOOL caption;
        UINT id;
        INT length;
        const char16_t* text;
    } cases[] = {
        {TRUE, 0, 11, u"Test dialog"}, {FALSE, ID_NAME, 5, u"Name:"}, {FALSE, ID_CHECK, 5, u"Check"},
        {FALSE, ID_LIST, 0, u""},      {FALSE, 4711, -1, u""},
    };
    WCHAR text[32];
    for (const auto& c : cases) {
        EXPECT_EQ(PlatUiDialogTemplateText(t_.bytes.data(), t_.bytes.size(), c.caption, c.id, text, 32), c.length) << c.id;
        EXPECT_EQ(std::u16string((const char16_t*)text), c.text) << c.id;
    }
    // The room includes the terminator, so 4 leaves three characters of "Check".
    EXPECT_EQ(PlatUiDialogTemplateText(t_.bytes.data(), t_.bytes.size(), FALSE, ID_CHECK, text, 4), 3);
    EXPECT_EQ(std::u16string((const char16_t*)text), u"Che");
    // The caption lies near the front and is intact, yet the missing last byte refuses the whole
    // template. The buffer is emptied, so no text from the call before remains.
    EXPECT_EQ(PlatUiDialogTemplateText(t_.bytes.data(), t_.bytes.size() - 1, TRUE, 0, text, 32), -1);
    EXPECT_EQ(text[0], 0);
}
}  // namespace
