// Property sheets and the common property-sheet service: the notification order of a scripted
// sheet (activation on first use only, a change, OK refused by one page, cancel), the results
// of Apply and Cancel, and the service's reason sequence with a page's result.
#include "ui_test.h"
#include <commctrl.h>
#include <compstui.h>
#include <vplxgdi.h>
#include <functional>

namespace {
// The script for one page. PageProc looks the answers up when a notification arrives, so a step
// can change them while the sheet is open, as the wizard test does to refuse once and then agree.
struct PageCase {
    const char* name;
    LRESULT applyAnswer;   // answer to PSN_APPLY
    LRESULT wizardAnswer;  // answer to PSN_WIZBACK, PSN_WIZNEXT and PSN_WIZFINISH
};
PageCase g_pages[3];
UINT g_callbacks[3][3];  // per page: ADDREF, RELEASE, CREATE counts
// What the user does, one entry for each turn of the modal loop. PropertySheetW does not return
// until the sheet closes, so anything a test does to an open sheet has to happen in here.
std::vector<std::function<void(HWND)>> g_steps;

// An unexpected code becomes "?" and still enters the log, so a surplus notification breaks the
// comparison with the expected order.
std::string NotifyName(UINT code)
{
    switch (code) {
    case PSN_SETACTIVE: return "PSN_SETACTIVE";
    case PSN_KILLACTIVE: return "PSN_KILLACTIVE";
    case PSN_APPLY: return "PSN_APPLY";
    case PSN_RESET: return "PSN_RESET";
    case PSN_QUERYCANCEL: return "PSN_QUERYCANCEL";
    case PSN_HELP: return "PSN_HELP";
    case PSN_WIZBACK: return "PSN_WIZBACK";
    case PSN_WIZNEXT: return "PSN_WIZNEXT";
    case PSN_WIZFINISH: return "PSN_WIZFINISH";
    }
    return "?";
}

INT_PTR CALLBACK PageProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    (void)wp;
    if (msg == WM_INITDIALOG) {
        // At WM_INITDIALOG a page gets its own PROPSHEETPAGEW, whose lParam is the page index set
        // in Page. The index is kept in the dialog because later messages do not carry it.
        const PROPSHEETPAGEW* psp = (const PROPSHEETPAGEW*)lp;
        SetWindowLongPtrW(dlg, DWLP_USER, psp->lParam);
        Log().push_back(std::string(g_pages[psp->lParam].name) + " WM_INITDIALOG");
        return TRUE;
    }
    // This is the id of the button the extra-button test adds. Commands from other controls are
    // left out, so they do not disturb the expected logs.
    if (msg == WM_COMMAND && LOWORD(wp) == 11111) {
        Log().push_back(std::string(g_pages[GetWindowLongPtrW(dlg, DWLP_USER)].name) + " WM_COMMAND " +
                        std::to_string(LOWORD(wp)));
        return TRUE;
    }
    if (msg != WM_NOTIFY) return FALSE;
    const PSHNOTIFY* n = (const PSHNOTIFY*)lp;
    PageCase& pc = g_pages[GetWindowLongPtrW(dlg, DWLP_USER)];
    std::string line = std::string(pc.name) + " " + NotifyName(n->hdr.code);
    // For PSN_APPLY a nonzero lParam means the sheet is closing through OK, and zero means Apply
    // was pressed.
    if (n->hdr.code == PSN_APPLY) line += n->lParam ? " ok" : " apply";
    Log().push_back(line);
    bool wizard = n->hdr.code == PSN_WIZBACK || n->hdr.code == PSN_WIZNEXT || n->hdr.code == PSN_WIZFINISH;
    // A dialog procedure answers a notification through DWLP_MSGRESULT and returns TRUE to say it
    // did so; the return value alone would not carry a refusal. Zero is the agreeing answer for
    // the others: activate, leave the page, allow the cancel.
    SetWindowLongPtrW(dlg, DWLP_MSGRESULT, n->hdr.code == PSN_APPLY ? pc.applyAnswer : wizard ? pc.wizardAnswer : 0);
    return TRUE;
}

UINT CALLBACK PageCallback(HWND, UINT msg, PROPSHEETPAGEW* psp)
{
    // The message number is used directly as the column of g_callbacks, so the check keeps
    // anything above PSPCB_CREATE out of the three-wide array.
    if (msg <= PSPCB_CREATE) g_callbacks[psp->lParam][msg]++;
    // For PSPCB_CREATE a nonzero answer lets the page be made; zero would prevent it.
    return 1;
}

// Called for a turn of the sheet's modal loop, with turns counted from 0. FALSE says that the
// script has no step for this turn.
BOOL OnModal(void*, HWND sheet, UINT turn)
{
    if (turn >= g_steps.size()) return FALSE;
    g_steps[turn](sheet);
    return TRUE;
}

class SheetTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        page_.Begin(WS_POPUP | WS_CAPTION, 0, 0, 160, 80, u"Page");
        page_.Control(0x81, 100, WS_TABSTOP, 10, 10, 60, 12, u"");
        // By default the three pages accept everything; a test then overrides the one answer it is
        // about before calling Run.
        g_pages[0] = {"A", PSNRET_NOERROR, 0};
        g_pages[1] = {"B", PSNRET_NOERROR, 0};
        g_pages[2] = {"C", PSNRET_NOERROR, 0};
        // These are globals and keep their values from one test to the next, so counts and steps
        // start afresh here.
        memset(g_callbacks, 0, sizeof g_callbacks);
        g_steps.clear();
        PLAT_UI_SCRIPT script = {};
        script.onModal = OnModal;
        PlatUiSetScript(&script);
    }
    HPROPSHEETPAGE Page(int i)
    {
        static const char16_t* titles[] = {u"Alpha", u"Beta", u"Gamma"};
        PROPSHEETPAGEW psp = {};
        psp.dwSize = sizeof psp;
        psp.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE | PSP_USECALLBACK;
        // PSP_DLGINDIRECT makes the page use a template in memory. It is a member of the fixture,
        // so it is still there when a page is first shown and its dialog is made.
        psp.pResource = page_.Get();
        psp.pszTitle = (LPCWSTR)titles[i];
        psp.pfnDlgProc = PageProc;
        psp.pfnCallback = PageCallback;
        // The index ties everything together: PageProc finds its script by it and PageCallback its
        // counters.
        psp.lParam = i;
        return CreatePropertySheetPageW(&psp);
    }
    // Blocks until the sheet is closed and returns what PropertySheetW answered: positive when
    // something was saved, 0 when nothing was and -1 on failure. The sheet takes over the page
    // handles and releases them, so they are not destroyed here. The callback matters only
    // together with PSH_USECALLBACK.
    INT_PTR Run(DWORD flags = 0, PFNPROPSHEETCALLBACK callback = nullptr)
    {
        HPROPSHEETPAGE pages[3] = {Page(0), Page(1), Page(2)};
        PROPSHEETHEADERW h = {};
        h.dwSize = sizeof h;
        h.dwFlags = flags;
        h.pszCaption = u"Printer";
        h.nPages = 3;
        h.phpage = pages;
        h.pfnCallback = callback;
        return PropertySheetW(&h);
    }
    // The dialog window of the page now shown, which is what PSM_CHANGED wants as its first
    // parameter.
    static HWND Page(HWND sheet) { return (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0); }
    DialogTemplate page_;
};

TEST_F(SheetTest, PagesAreMadeOnActivationAndOkStopsAtTheRefusingPageUntilCancel)
{
    g_pages[1].applyAnswer = PSNRET_INVALID_NOCHANGEPAGE;
    bool applyOnAfterChange = false, stillOpenAfterOk = false;
    // The steps capture local variables by reference. This holds because they run inside Run,
    // while those variables still exist.
    g_steps = {
        [](HWND s) { PlatUiSelect(PropSheet_GetTabControl(s), 1); },
        [&](HWND s) {
            SendMessageW(s, PSM_CHANGED, (WPARAM)Page(s), 0);
            applyOnAfterChange = IsWindowEnabled(GetDlgItem(s, ID_APPLY_NOW));
        },
        [](HWND s) { PlatUiClickItem(s, IDOK); },
        [&](HWND s) {
            // This runs one turn after the click on OK, so reaching it with a visible sheet and a
            // current page shows that the refusal kept the sheet open.
            stillOpenAfterOk = IsWindowVisible(s) && Page(s) != NULL;
            PlatUiClickItem(s, IDCANCEL);
        },
    };
    // Page A accepted its PSN_APPLY, but one refusal is enough for OK not to count as saved, so
    // the later Cancel answers 0.
    EXPECT_EQ(Run(), 0);  // nothing was saved
    // C does not appear in the log: it was never shown, so it has no dialog and is asked neither
    // to apply nor to reset.
    std::vector<std::string> want = {
        "A WM_INITDIALOG",   "A PSN_SETACTIVE",                     // the start page only
        "A PSN_KILLACTIVE",  "B WM_INITDIALOG", "B PSN_SETACTIVE",  // the tab change
        "B PSN_KILLACTIVE",  "A PSN_APPLY ok",  "B PSN_APPLY ok",   // OK, refused by B
        "B PSN_QUERYCANCEL", "A PSN_RESET",     "B PSN_RESET",      // Cancel
    };
    EXPECT_EQ(Log(), want);
    EXPECT_TRUE(applyOnAfterChange);
    EXPECT_TRUE(stillOpenAfterOk);
    EXPECT_EQ(PlatUiGetLoopFailures(), 0u);
    // Every page was added and released; only the two shown ones were made.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(g_callbacks[i][PSPCB_ADDREF], 1u) << i;
        EXPECT_EQ(g_callbacks[i][PSPCB_RELEASE], 1u) << i;
        EXPECT_EQ(g_callbacks[i][PSPCB_CREATE], i < 2 ? 1u : 0u) << i;
    }
}

TEST_F(SheetTest, ResultsOfTheButtons)
{
    // Each case opens a new sheet and plays its steps. A restart asked for by a page replaces the
    // plain 1 after OK, while Cancel gives 0 even after a page asked for a reboot.
    struct Case {
        const char* what;
        std::vector<std::function<void(HWND)>> steps;
        INT_PTR result;
    };
    std::vector<Case> cases = {
        {"OK", {[](HWND s) { PlatUiClickItem(s, IDOK); }}, 1},
        {"Cancel", {[](HWND s) { PlatUiClickItem(s, IDCANCEL); }}, 0},
        {"Apply then Cancel keeps what was applied",
         {[](HWND s) { SendMessageW(s, PSM_CHANGED, (WPARAM)Page(s), 0); }, [](HWND s) { PlatUiClickItem(s, ID_APPLY_NOW); },
          [](HWND s) { PlatUiClickItem(s, IDCANCEL); }},
         1},
        {"a page asks for a restart, OK",
         {[](HWND s) { SendMessageW(s, PSM_RESTARTWINDOWS, 0, 0); }, [](HWND s) { PropSheet_PressButton(s, PSBTN_OK); }},
         ID_PSRESTARTWINDOWS},
        {"a page asks for a reboot, Cancel",
         {[](HWND s) { SendMessageW(s, PSM_REBOOTSYSTEM, 0, 0); }, [](HWND s) { PlatUiClickItem(s, IDCANCEL); }},
         0},
        {"the Enter key is OK", {[](HWND s) { PlatUiPressKey(GetDlgItem(Page(s), 100), VK_RETURN); }}, 1},
    };
    for (const Case& c : cases) {
        Log().clear();
        g_steps = c.steps;
        EXPECT_EQ(Run(), c.result) << c.what;
        EXPECT_EQ(PlatUiGetLoopFailures(), 0u) << c.what;
    }
}

// A button a page adds to the sheet reaches the active page; PSBTN_OK presses OK also after a
// page gave the OK button another id.
TEST_F(SheetTest, ExtraButtonsReachTheActivePageAndOkStaysPressable)
{
    g_steps = {
        [](HWND s) {
            // The button is a child of the sheet and not of a page, so its command goes to the
            // sheet's window first. The log line written by PageProc proves that the sheet passed
            // it on.
            HWND extra = CreateWindowExW(0, u"BUTTON", u"Extra", WS_CHILD | WS_VISIBLE, 0, 0, 40, 12, s,
                                         (HMENU)(UINT_PTR)11111, NULL, NULL);
            PlatUiClickItem(s, 11111);
            DestroyWindow(extra);
        },
        [](HWND s) {
            // After this no control answers to IDOK, so PSBTN_OK works only if the sheet knows its
            // OK button by something other than the present id.
            SetWindowLongPtrW(GetDlgItem(s, IDOK), GWLP_ID, 22222);
            PropSheet_PressButton(s, PSBTN_OK);
        },
    };
    EXPECT_EQ(Run(), 1);
    std::vector<std::string> want = {"A WM_INITDIALOG", "A PSN_SETACTIVE", "A WM_COMMAND 11111", "A PSN_KILLACTIVE",
                                     "A PSN_APPLY ok"};
    EXPECT_EQ(Log(), want);
    EXPECT_EQ(PlatUiGetLoopFailures(), 0u);
}

TEST_F(SheetTest, ApplyAsksTheCurrentPageAgainAndDisablesItself)
{
    bool applyOffAfter = false;
    g_steps = {
        [](HWND s) { SendMessageW(s, PSM_CHANGED, (WPARAM)Page(s), 0); },
        [&](HWND s) {
            PlatUiClickItem(s, ID_APPLY_NOW);
            // Read in the same step, right after the click: once the change is applied there is
            // nothing left to apply, so the button goes grey until the next PSM_CHANGED.
            applyOffAfter = !IsWindowEnabled(GetDlgItem(s, ID_APPLY_NOW));
        },
        [](HWND s) { PlatUiClickItem(s, IDOK); },
    };
    EXPECT_EQ(Run(), 1);
    // Apply runs the same leave and apply sequence as OK, but the page stays, so it is activated
    // again afterwards. OK then asks it a second time, although nothing changed in between.
    std::vector<std::string> want = {"A WM_INITDIALOG", "A PSN_SETACTIVE",  "A PSN_KILLACTIVE", "A PSN_APPLY apply",
                                     "A PSN_SETACTIVE", "A PSN_KILLACTIVE", "A PSN_APPLY ok"};
    EXPECT_EQ(Log(), want);
    EXPECT_TRUE(applyOffAfter);
}

TEST_F(SheetTest, PictureOfASheetShowsItsTabStrip)
{
    std::vector<std::string> ops;
    g_steps = {[&](HWND s) {
        PlatGdiClearOps();
        HBITMAP pic = PlatUiRenderWindow(s);
        EXPECT_TRUE(pic);
        DeleteObject(pic);
        // The lines are copied while the sheet is open and judged after Run returns. A missing
        // operation adds an empty string, so the positions in ops stay fixed.
        for (const char* want : {"tab frame", "tab 0 'Alpha'", "tab 1 'Beta'", "tab 2 'Gamma'"}) {
            int i = PlatGdiFindOp(want, 0);
            char line[256] = "";
            if (i >= 0) PlatGdiGetOp((UINT)i, line, sizeof line);
            ops.push_back(line);
        }
        PlatUiClickItem(s, IDCANCEL);
    }};
    EXPECT_EQ(Run(), 0);
    // The entries are indexed below; this stops the test first if the step did not run.
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_NE(ops[0], "");
    EXPECT_NE(ops[1].find("selected"), std::string::npos) << ops[1];
    EXPECT_NE(ops[2], "");
    EXPECT_EQ(ops[2].find("selected"), std::string::npos) << ops[2];
    EXPECT_NE(ops[3], "");
}

// The wizard's buttons as a page sees them: "back next finish" with a '-' for a disabled one and
// nothing for a hidden one.
std::string WizardButtons(HWND s)
{
    std::string out;
    for (auto b :
         {std::make_pair(ID_WIZBACK, "back"), std::make_pair(ID_WIZNEXT, "next"), std::make_pair(ID_WIZFINISH, "finish")}) {
        HWND w = GetDlgItem(s, b.first);
        // A button that does not exist is treated like a hidden one, so a sheet that leaves Finish
        // out and one that hides it give the same text.
        if (!w || !IsWindowVisible(w)) continue;
        // A visible but disabled Back beside an enabled Next gives "-back next".
        out += std::string(out.empty() ? "" : " ") + (IsWindowEnabled(w) ? "" : "-") + b.second;
    }
    return out;
}

TEST_F(SheetTest, WizardStepsThroughItsPagesAndFinishes)
{
    std::vector<std::string> buttons;
    bool tabHidden = false;
    g_steps = {
        [&](HWND s) {
            // The wizard still has a tab control that can be asked for; it is just not shown.
            tabHidden = !IsWindowVisible(PropSheet_GetTabControl(s));
            buttons.push_back(WizardButtons(s));
            PropSheet_PressButton(s, PSBTN_NEXT);
        },
        [&](HWND s) {
            // PageProc reads the answer when PSN_WIZNEXT arrives, so it has to be set before the
            // button is pressed. It is put back to 0 in the next step, since Back uses the same
            // field.
            g_pages[1].wizardAnswer = -1;  // B keeps the user
            PropSheet_PressButton(s, PSBTN_NEXT);
        },
        [&](HWND s) {
            g_pages[1].wizardAnswer = 0;
            PlatUiClickItem(s, ID_WIZBACK);
        },
        [&](HWND s) {
            // The buttons a page asks for, in the order a wizard's pages would.
            for (DWORD flags : {(DWORD)PSWIZB_NEXT, (DWORD)(PSWIZB_BACK | PSWIZB_NEXT),
                                (DWORD)(PSWIZB_BACK | PSWIZB_DISABLEDFINISH), (DWORD)(PSWIZB_BACK | PSWIZB_FINISH)}) {
                // PSWIZB_NEXT alone leaves Back visible but disabled. Either finish flag puts
                // Finish in the place of Next, so the texts run from "-back next" to "back
                // finish".
                SendMessageW(s, PSM_SETWIZBUTTONS, 0, flags);
                buttons.push_back(WizardButtons(s));
            }
            g_pages[0].wizardAnswer = TRUE;  // A refuses to finish once
            PropSheet_PressButton(s, PSBTN_FINISH);
        },
        [&](HWND s) {
            g_pages[0].wizardAnswer = 0;
            PlatUiClickItem(s, ID_WIZFINISH);
        },
    };
    EXPECT_EQ(Run(PSH_WIZARD), 1);
    // The wizard notification comes before PSN_KILLACTIVE, so a refused Next leaves the page
    // untouched. Going back to A makes no second WM_INITDIALOG because its dialog was kept, and
    // Finish sends PSN_WIZFINISH without PSN_APPLY.
    std::vector<std::string> want = {
        "A WM_INITDIALOG",  "A PSN_SETACTIVE",  "A PSN_WIZNEXT",
        "A PSN_KILLACTIVE", "B WM_INITDIALOG",  "B PSN_SETACTIVE",  // Next
        "B PSN_WIZNEXT",                                            // Next, refused
        "B PSN_WIZBACK",    "B PSN_KILLACTIVE", "A PSN_SETACTIVE",  // Back
        "A PSN_WIZFINISH",  "A PSN_WIZFINISH",                      // Finish, refused, then taken
    };
    EXPECT_EQ(Log(), want);
    std::vector<std::string> wantButtons = {"back next", "-back next", "back next", "back -finish", "back finish"};
    EXPECT_EQ(buttons, wantButtons);
    EXPECT_TRUE(tabHidden);
    EXPECT_EQ(PlatUiGetLoopFailures(), 0u);

    // With PSH_WIZARDHASFINISH Finish stays beside Next; Cancel ends with nothing applied.
    Log().clear();
    buttons.clear();
    g_steps = {[&](HWND s) {
        buttons.push_back(WizardButtons(s));
        // Next is missing from these flags. In this kind of wizard it is greyed and not replaced,
        // which gives "back -next finish".
        SendMessageW(s, PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
        buttons.push_back(WizardButtons(s));
        PlatUiClickItem(s, IDCANCEL);
    }};
    EXPECT_EQ(Run(PSH_WIZARD | PSH_WIZARDHASFINISH), 0);
    wantButtons = {"back next -finish", "back -next finish"};
    EXPECT_EQ(buttons, wantButtons);
}

// The sheet's callback: its reasons in order, and a template changed before the sheet is made.
std::vector<std::string> g_sheetCalls;
bool g_breakTemplate;

// Works in two phases: before the sheet exists it may edit the template in memory, and afterwards
// it gets the window and the buttons pressed. It records the order and notes a window handle that
// is present too early or absent too late.
int CALLBACK SheetCallback(HWND sheet, UINT msg, LPARAM lp)
{
    if (msg == PSCB_PRECREATE) {
        g_sheetCalls.push_back(sheet ? "PRECREATE with a window" : "PRECREATE");
        BYTE* t = (BYTE*)lp;
        WORD signature;
        // An extended template starts with a version word, then the signature word at 2, the help
        // id at 4, the extended style at 8 and the style at 12. The fields are copied with memcpy
        // so that no alignment is assumed.
        memcpy(&signature, t + 2, 2);
        EXPECT_EQ(signature, 0xFFFF);  // an extended template
        DWORD style;
        memcpy(&style, t + 12, 4);
        // Clearing a style bit is a change that can be seen later in the window's style, which
        // proves that the sheet was made from the edited template and not from an earlier copy.
        style &= ~(DWORD)DS_CONTEXTHELP;
        memcpy(t + 12, &style, 4);
        if (g_breakTemplate) t[0] = 7;  // no template version
    } else if (msg == PSCB_INITIALIZED) {
        g_sheetCalls.push_back(sheet ? "INITIALIZED" : "INITIALIZED without a window");
    } else if (msg == PSCB_BUTTONPRESSED) {
        g_sheetCalls.push_back("BUTTONPRESSED " + std::to_string((int)lp));
    }
    return 0;
}

TEST_F(SheetTest, SheetCallbackSeesTheTemplateTheSheetAndTheButtons)
{
    g_sheetCalls.clear();
    g_breakTemplate = false;
    // Starts as true, the failing value, so the test also fails if the step that reads the style
    // never runs.
    bool contextHelp = true;
    g_steps = {
        [&](HWND s) {
            contextHelp = (GetWindowLongW(s, GWL_STYLE) & DS_CONTEXTHELP) != 0;
            SendMessageW(s, PSM_CHANGED, (WPARAM)Page(s), 0);
            PlatUiClickItem(s, ID_APPLY_NOW);
        },
        [](HWND s) { PlatUiClickItem(s, IDOK); },
    };
    EXPECT_EQ(Run(PSH_USECALLBACK, SheetCallback), 1);
    EXPECT_FALSE(contextHelp);
    std::vector<std::string> want = {"PRECREATE", "INITIALIZED", "BUTTONPRESSED " + std::to_string(PSBTN_APPLYNOW),
                                     "BUTTONPRESSED " + std::to_string(PSBTN_OK)};
    EXPECT_EQ(g_sheetCalls, want);

    // A template the callback broke is refused; the pages are still released.
    g_sheetCalls.clear();
    g_breakTemplate = true;
    // The first sheet has already counted its releases; without this the check below would find 2
    // instead of 1.
    memset(g_callbacks, 0, sizeof g_callbacks);
    EXPECT_EQ(Run(PSH_USECALLBACK, SheetCallback), -1);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    for (int i = 0; i < 3; i++) EXPECT_EQ(g_callbacks[i][PSPCB_RELEASE], 1u) << i;
}

TEST_F(SheetTest, BadHeadersAndPagesFail)
{
    PROPSHEETHEADERW h = {};
    h.dwSize = sizeof h;
    EXPECT_EQ(PropertySheetW(&h), -1);  // no pages
    PROPSHEETPAGEW small = {};
    // One reason to fail at a time: this page has a template but a size below the smallest known
    // structure, while the next one has a good size and no template.
    small.dwSize = PROPSHEETPAGEW_V1_SIZE - 4;
    small.dwFlags = PSP_DLGINDIRECT;
    small.pResource = page_.Get();
    EXPECT_EQ(CreatePropertySheetPageW(&small), (HPROPSHEETPAGE)NULL);
    PROPSHEETPAGEW none = {};
    none.dwSize = sizeof none;
    EXPECT_EQ(CreatePropertySheetPageW(&none), (HPROPSHEETPAGE)NULL);  // no template
    // A page that was never given to a sheet still belongs to its creator, who has to destroy it.
    HPROPSHEETPAGE p = Page(0);
    EXPECT_TRUE(DestroyPropertySheetPage(p));
    EXPECT_FALSE(DestroyPropertySheetPage(p));  // a stale handle is refused
}

// --- the common property-sheet service -----------------------------------------------------------
std::vector<std::string> g_reasons;
// Kept by SheetFunction when it adds the page, because ServicePageProc must name the page whose
// result it reports.
HPROPSHEETPAGE g_servicePage;
PROPSHEETUI_INFO* g_topInfo;

// The page's lParam is the PROPSHEETUI_INFO of the function that added it. It is stored at
// WM_INITDIALOG and used at PSN_APPLY, so that structure has to stay valid as long as the page
// does.
INT_PTR CALLBACK ServicePageProc(HWND dlg, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dlg, DWLP_USER, ((const PROPSHEETPAGEW*)lp)->lParam);
        return TRUE;
    }
    if (msg == WM_NOTIFY && ((const NMHDR*)lp)->code == PSN_APPLY) {
        // The page's result climbs to its group's function.
        PROPSHEETUI_INFO* info = (PROPSHEETUI_INFO*)GetWindowLongPtrW(dlg, DWLP_USER);
        // Reporting CPSUI_OK makes the service call the group's function with
        // PROPSHEETUI_REASON_SET_RESULT, which is where SheetFunction takes the value over.
        info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, (LPARAM)g_servicePage, CPSUI_OK);
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    return FALSE;
}

// SheetFunction is a plain callback and cannot reach the fixture, so a test copies its page
// template here before starting the service.
DialogTemplate g_serviceTemplate;

// The meaning of lParam changes with the reason: the caller's own value at INIT, the header to
// fill in, the result being reported, and at DESTROY whether the sheet was shown and closed.
LONG CALLBACK SheetFunction(PROPSHEETUI_INFO* info, LPARAM lParam)
{
    // The names stand in the order of the reason values 0 to 3, so the reason itself is the index;
    // the check on the next line keeps larger values out of the array.
    static const char* names[] = {"INIT", "GET_INFO_HEADER", "DESTROY", "SET_RESULT"};
    g_reasons.push_back(info->Reason < 4 ? names[info->Reason] : "?");
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
        g_topInfo = info;
        EXPECT_EQ(lParam, 4242);
        PROPSHEETPAGEW psp = {};
        psp.dwSize = sizeof psp;
        psp.dwFlags = PSP_DLGINDIRECT;
        psp.pResource = g_serviceTemplate.Get();
        psp.pfnDlgProc = ServicePageProc;
        psp.lParam = (LPARAM)info;
        g_servicePage = (HPROPSHEETPAGE)info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, (LPARAM)&psp,
                                                              0);
        // A positive answer lets the service go on; -1 reports that the page could not be added.
        return g_servicePage ? 1 : -1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
        PROPSHEETUI_INFO_HEADER* h = (PROPSHEETUI_INFO_HEADER*)lParam;
        h->pTitle = (LPWSTR)u"Printer";
        h->Flags = PSUIHDRF_PROPTITLE | PSUIHDRF_NOAPPLYNOW;
        return 1;
    }
    // Storing the value in info->Result is what hands it on: the service reports from there, and
    // the 1 lets it climb further.
    case PROPSHEETUI_REASON_SET_RESULT: info->Result = (ULONG_PTR)((SETRESULT_INFO*)lParam)->Result; return 1;
    case PROPSHEETUI_REASON_DESTROY: g_reasons.back() += lParam ? " closed" : " failed"; return 1;
    }
    return -1;
}

TEST_F(SheetTest, ServiceRunsTheReasonsAroundTheSheetAndReportsThePagesResult)
{
    g_serviceTemplate = page_;
    g_reasons.clear();
    std::string caption;
    bool noApply = false;
    g_steps = {[&](HWND s) {
        WCHAR buf[64];
        GetWindowTextW(s, buf, 64);
        caption = U8(buf);
        noApply = GetDlgItem(s, ID_APPLY_NOW) == NULL;
        PlatUiClickItem(s, IDOK);
    }};
    // A value that no case produces, so a result the service failed to write would be noticed.
    DWORD result = 77;
    EXPECT_EQ(CommonPropertySheetUIW(NULL, SheetFunction, 4242, &result), CPSUI_OK);
    // SET_RESULT comes from the page's PSN_APPLY while the sheet is still open, so it stands
    // before DESTROY.
    std::vector<std::string> want = {"INIT", "GET_INFO_HEADER", "SET_RESULT", "DESTROY closed"};
    EXPECT_EQ(g_reasons, want);
    EXPECT_EQ(result, (DWORD)CPSUI_OK);
    EXPECT_EQ(caption, "Printer Properties");
    EXPECT_TRUE(noApply);
}

LONG CALLBACK RefusingFunction(PROPSHEETUI_INFO* info, LPARAM)
{
    g_reasons.push_back(std::to_string(info->Reason));
    return info->Reason == PROPSHEETUI_REASON_INIT ? 0 : 1;
}

LONG CALLBACK EmptyFunction(PROPSHEETUI_INFO* info, LPARAM)
{
    g_reasons.push_back(std::to_string(info->Reason));
    return 1;
}

TEST_F(SheetTest, ServiceFailuresStillDestroyWhatWasInitialised)
{
    // The digits are reason values: 0 is INIT, 1 GET_INFO_HEADER and 2 DESTROY. A function that
    // refuses INIT is still destroyed but not asked for a header. One that adds no page is found
    // out after the header. Without a function nothing is called.
    struct Case {
        PFNPROPSHEETUI fn;
        LONG answer;
        std::vector<std::string> reasons;
    } cases[] = {
        {RefusingFunction, ERR_CPSUI_GETLASTERROR, {"0", "2"}},
        {EmptyFunction, ERR_CPSUI_NO_PROPSHEETPAGE, {"0", "1", "2"}},
        {NULL, ERR_CPSUI_INVALID_PDATA, {}},
    };
    for (const Case& c : cases) {
        g_reasons.clear();
        EXPECT_EQ(CommonPropertySheetUIW(NULL, c.fn, 0, NULL), c.answer);
        EXPECT_EQ(g_reasons, c.reasons);
    }
}
// A function that reports its result only when it is destroyed, through the callback without a
// page handle (the result climbs from the calling group itself).
LONG CALLBACK LateResultFunction(PROPSHEETUI_INFO* info, LPARAM lParam)
{
    // SheetFunction runs first so that "DESTROY closed" is logged before the report below calls
    // this function again with SET_RESULT. The expected order in the test relies on it.
    LONG r = SheetFunction(info, lParam);
    if (info->Reason == PROPSHEETUI_REASON_DESTROY && lParam) {
        EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, 5), 1);
    }
    return r;
}

TEST_F(SheetTest, ServiceReportsTheResultSetWhenTheTopFunctionIsDestroyed)
{
    g_serviceTemplate = page_;
    g_reasons.clear();
    g_steps = {[&](HWND s) { PlatUiClickItem(s, IDCANCEL); }};
    DWORD result = 77;
    // The return value tells how the sheet was closed and the result is separate: Cancel gives
    // CPSUI_CANCEL while the 5 set during DESTROY still arrives.
    EXPECT_EQ(CommonPropertySheetUIW(NULL, LateResultFunction, 4242, &result), CPSUI_CANCEL);
    std::vector<std::string> want = {"INIT", "GET_INFO_HEADER", "DESTROY closed", "SET_RESULT"};
    EXPECT_EQ(g_reasons, want);
    EXPECT_EQ(result, 5u);
}

// The title the service makes of the header: "CPSUI should append "Properties" to the title bar
// string (By default, CPSUI sets this flag before calling the application)"; "Default" comes after
// the title and before "Properties"; with PSUIHDRF_EXACT_PTITLE the title stays as it is.
WORD g_titleFlags;
bool g_keepFlags;
// Answers the header request itself, so SheetFunction's flags do not interfere and GET_INFO_HEADER
// is not logged. The other reasons go on to SheetFunction, which adds the page.
LONG CALLBACK TitleFunction(PROPSHEETUI_INFO* info, LPARAM lParam)
{
    if (info->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER) {
        PROPSHEETUI_INFO_HEADER* h = (PROPSHEETUI_INFO_HEADER*)lParam;
        // With g_keepFlags the flags are left as the service preset them, which checks both the
        // preset value and the title that follows from it.
        if (g_keepFlags) EXPECT_EQ(h->Flags, PSUIHDRF_PROPTITLE);
        else h->Flags = g_titleFlags;
        h->pTitle = (LPWSTR)u"Printer";
        return 1;
    }
    return SheetFunction(info, lParam);
}

TEST_F(SheetTest, ServiceTitlesTheSheetByTheHeadersFlags)
{
    g_serviceTemplate = page_;
    // The cases build the title up word by word. In the last one PSUIHDRF_EXACT_PTITLE wins over
    // both other flags, so neither "Default" nor "Properties" is added.
    const struct {
        bool keep;
        WORD flags;
        const char* title;
    } cases[] = {
        {true, 0, "Printer Properties"},
        {false, 0, "Printer"},
        {false, PSUIHDRF_PROPTITLE, "Printer Properties"},
        {false, PSUIHDRF_DEFTITLE, "Printer Default"},
        {false, PSUIHDRF_DEFTITLE | PSUIHDRF_PROPTITLE, "Printer Default Properties"},
        {false, PSUIHDRF_EXACT_PTITLE | PSUIHDRF_DEFTITLE | PSUIHDRF_PROPTITLE, "Printer"},
    };
    for (const auto& c : cases) {
        g_keepFlags = c.keep;
        g_titleFlags = c.flags;
        std::string caption;
        g_steps = {[&](HWND s) {
            WCHAR buf[64] = {0};
            GetWindowTextW(s, buf, 64);
            caption = U8(buf);
            PlatUiClickItem(s, IDCANCEL);
        }};
        EXPECT_EQ(CommonPropertySheetUIW(NULL, TitleFunction, 4242, NULL), CPSUI_CANCEL) << c.title;
        EXPECT_EQ(caption, c.title);
    }
}

// The print UI's frame around a driver's sheet: titled by how it was opened, with OK, Cancel and
// Apply whatever the driver's own header asks (SheetFunction asks for no Apply); Apply greyed
// until a page reports a change (PSM_CHANGED), then applying without closing; the driver's result
// is the sheet's.
TEST_F(SheetTest, PrintUiFrameTitlesTheSheetAndOffersApply)
{
    g_serviceTemplate = page_;
    const struct {
        PLAT_UI_SHEET_OPENER opener;
        const char* title;
    } cases[] = {
        {PLAT_UI_SHEET_PREFERENCES, "VPLX Sample Printing Preferences"},
        {PLAT_UI_SHEET_DOCUMENT, "VPLX Sample Document Properties"},
        {PLAT_UI_SHEET_PRINTER, "VPLX Sample Properties"},
    };
    for (const auto& c : cases) {
        g_reasons.clear();
        std::string caption;
        // Each flag starts with the value that fails its check, so a step that never runs cannot
        // pass; this is why help alone starts as true.
        bool ok = false, cancel = false, apply = false, greyed = false, lit = false, openAfterApply = false, help = true;
        g_steps = {[&](HWND s) {
                       WCHAR buf[64] = {0};
                       GetWindowTextW(s, buf, 64);
                       caption = U8(buf);
                       ok = GetDlgItem(s, IDOK) != NULL;
                       cancel = GetDlgItem(s, IDCANCEL) != NULL;
                       apply = GetDlgItem(s, ID_APPLY_NOW) != NULL;
                       help = GetDlgItem(s, IDHELP) != NULL;
                       // Read before PSM_CHANGED, and lit after it. The order matters because the
                       // message is what enables the button, and a greyed button would not take
                       // the click that follows.
                       greyed = apply && !IsWindowEnabled(GetDlgItem(s, ID_APPLY_NOW));
                       SendMessageW(s, PSM_CHANGED, (WPARAM)Page(s), 0);
                       lit = apply && IsWindowEnabled(GetDlgItem(s, ID_APPLY_NOW));
                       PlatUiClickItem(s, ID_APPLY_NOW);
                   },
                   [&](HWND s) {
                       openAfterApply = IsWindow(s) && Page(s) != NULL;
                       PlatUiClickItem(s, IDCANCEL);
                   }};
        DWORD result = 77;
        // A sheet that applied changes answers as accepted, also when it is closed with Cancel.
        EXPECT_EQ(PlatUiOpenDriverSheet(NULL, c.opener, u"VPLX Sample", SheetFunction, 4242, &result), CPSUI_OK) << c.title;
        EXPECT_EQ(caption, c.title);
        EXPECT_TRUE(ok && cancel && apply) << c.title;
        EXPECT_FALSE(help) << "no page asked for Help";
        EXPECT_TRUE(greyed) << "Apply is greyed until a page reports a change";
        EXPECT_TRUE(lit) << "a change lights Apply";
        EXPECT_TRUE(openAfterApply) << "Apply does not close the sheet";
        // The page's PSN_APPLY set the result, which climbed through the driver's function to the
        // frame's: the sheet's result although it was closed with Cancel afterwards.
        EXPECT_EQ(result, (DWORD)CPSUI_OK) << c.title;
        std::vector<std::string> want = {"INIT", "SET_RESULT", "DESTROY closed"};
        EXPECT_EQ(g_reasons, want) << "the driver's function is a child: no header is asked of it";
    }
    // 9 is none of the three openers used above, and the call is refused with an error instead of
    // falling back to one of their titles.
    EXPECT_EQ(PlatUiOpenDriverSheet(NULL, 9, u"VPLX Sample", SheetFunction, 4242, NULL), ERR_CPSUI_GETLASTERROR);
}

// "If any of the initial property sheet pages enable a Help button, PSH_HASHELP will be set
// automatically": the sheet has a Help button when a page asks for one (PSP_HASHELP), enabled
// while such a page is shown, and none when no page asks, whatever the header says.
TEST_F(SheetTest, HelpButtonFollowsThePagesThatAskForIt)
{
    // In the first case the second page alone asks for Help, so the button exists from the start
    // but is grey until that page is shown. The second case sets the flag in the header alone and
    // must give no button.
    const struct {
        DWORD headerFlags;
        bool pageHelp[2];
        bool shown, enabledFirst, enabledSecond;
    } cases[] = {
        {0, {false, true}, true, false, true},
        {PSH_HASHELP, {false, false}, false, false, false},
        {0, {true, true}, true, true, true},
    };
    for (const auto& c : cases) {
        HPROPSHEETPAGE pages[2];
        for (int i = 0; i < 2; i++) {
            PROPSHEETPAGEW psp = {};
            psp.dwSize = sizeof psp;
            // The pages are built here and not by Page and Run because the help flag differs from
            // page to page and the sheet has two pages instead of three.
            psp.dwFlags = PSP_DLGINDIRECT | (c.pageHelp[i] ? PSP_HASHELP : 0);
            psp.pResource = page_.Get();
            psp.pfnDlgProc = PageProc;
            psp.lParam = i;
            pages[i] = CreatePropertySheetPageW(&psp);
        }
        bool shown = false, first = false, second = false;
        g_steps = {[&](HWND s) {
                       HWND help = GetDlgItem(s, IDHELP);
                       shown = help != NULL;
                       // Without a button this stays false, which is what the case without help
                       // expects for both pages.
                       first = help && IsWindowEnabled(help);
                       PlatUiSelect((HWND)SendMessageW(s, PSM_GETTABCONTROL, 0, 0), 1);
                   },
                   [&](HWND s) {
                       // Looked up again one turn later, after the second page was selected, so it
                       // shows the state for that page.
                       HWND help = GetDlgItem(s, IDHELP);
                       second = help && IsWindowEnabled(help);
                       PlatUiClickItem(s, IDCANCEL);
                   }};
        PROPSHEETHEADERW h = {};
        h.dwSize = sizeof h;
        h.dwFlags = c.headerFlags;
        h.pszCaption = u"Printer";
        h.nPages = 2;
        h.phpage = pages;
        PropertySheetW(&h);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(first, c.enabledFirst);
        EXPECT_EQ(second, c.enabledSecond);
    }
}
}  // namespace
