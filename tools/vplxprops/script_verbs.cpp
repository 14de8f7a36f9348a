// vplxprops page --script (see script_verbs.h): one property page of the driver library on a
// context of the printer, played step by step as a user would play it, each step through the
// window layer's input helpers, the queue pumped after each.
//
// A script is steps separated by ';':
//   select ID TEXT       chooses the entry of list or combo box ID whose text is TEXT (or, when
//                        TEXT is a number that no entry shows, the entry of that index)
//   check ID / click ID  a mouse click on control ID (a check box, a radio button, a button)
//   type ID TEXT         replaces the text of edit ID by TEXT, typed; on a drop-down list the
//                        keys search its entries as the keyboard does: the first entry whose
//                        text begins with TEXT is chosen, and with none the choice stays
//   key NAME             a key to the focused control: enter, escape, tab, space, up, down
//   answer BUTTON        the answer to the next message box: ok, cancel, yes, no, retry, ignore
//   wait MS              lets MS milliseconds of the virtual clock pass (timers, item tips)
//   ok / cancel / apply  closes the page as its sheet (or its own button) would
//
// A page of a sheet is played as its sheet plays it: a step on a control that the page shown
// does not have switches, as the user's click on a tab would, to the first page of the same
// sheet (in sheet order) that has it; ok, cancel and apply then go to every page shown.
#include "script_verbs.h"
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>
#include <vplxgdi.h>
#include <vplxui.h>
#include <stdio.h>
#include <string.h>
#include <deque>
#include <map>
#include <string>
#include <vector>
#include "item_text.h"
#include "play_input.h"
#include "props_script.h"
#include "pages/dlg_pages.h"
#include "settings/context/context.h"
#include "settings/items/items.h"
#include "tool_args.h"
#include "tool_targets.h"
#include "tool_text.h"
#include "ui_entry.h"
#include "ui_session.h"

namespace {
const char kTool[] = "vplxprops";

int Fail(const std::string& why)
{
    fprintf(stderr, "%s: %s\n", kTool, why.c_str());
    return TOOL_EXIT_FAILED;
}

const char* Value(int argc, char** argv, const char* name)
{
    for (int i = 2; i + 1 < argc; i++)
        if (!strcmp(argv[i], name)) return argv[i + 1];
    return nullptr;
}

// ---- what the run saw ---------------------------------------------------------------------------------

std::deque<int> g_answers;          // queued message-box answers
std::vector<UINT> g_eventOrder;     // feature-module events, in order of first sight
std::map<UINT, unsigned> g_events;  // and how often

int AnswerBox(void*, const PLAT_UI_MSGBOX*)
{
    if (g_answers.empty()) return 0;
    int a = g_answers.front();
    g_answers.pop_front();
    return a;
}

INT32 SeeEvent(DriverContext*, UINT event, void*, void*)
{
    if (!g_events[event]++) g_eventOrder.push_back(event);
    return 0;
}

// The driver library attached, a context of the printer with an event recorder in front of
// its feature modules, and the page in a host window; released in reverse order.
struct Run : UiSession {
    FeatureModuleList* modules = nullptr;
    FeatureModuleList seen = {nullptr, 0};
    std::vector<FeatureModuleRow> rows;
    HWND host = NULL, page = NULL;               // the host window and the page shown
    UINT32 sheetKind = 0;                        // 1 document, 2 device sheet, 0 a dialog
    std::vector<std::pair<UINT16, HWND>> shown;  // every page made, in order of first showing
    ~Run()
    {
        for (auto& p : shown)
            if (p.second && IsWindow(p.second)) DestroyWindow(p.second);
        if (host) DestroyWindow(host);
        if (ctx && ctx->work && modules) ctx->work->featureModules = modules;
        PlatUiSetScript(NULL);
    }
    int Open(const char* name)
    {
        std::string why = UiSession::Open(name);
        if (!why.empty()) return Fail(why);
        // The recorder sees every broadcast first and leaves it to the modules.
        modules = ctx->work->featureModules;
        FeatureModuleRow recorder = {0, NULL, NULL, NULL, SeeEvent};
        rows.push_back(recorder);
        for (INT16 i = 0; modules && i < modules->count; i++) rows.push_back(modules->rows[i]);
        seen.rows = rows.data();
        seen.count = (INT16)rows.size();
        ctx->work->featureModules = &seen;
        return TOOL_EXIT_OK;
    }
};

// The value of every item as text, to tell what the script changed.
std::vector<std::string> Snapshot(DriverContext* ctx)
{
    std::vector<std::string> out;
    for (INT i = 0; ctx->items && i < ctx->items->count; i++) out.push_back(PropsItemValueText(ctx, &ctx->items->rows[i]));
    return out;
}

std::string ItemName(const ItemDescriptor* d)
{
    if (d->aux && d->aux->itemName) return ToolUtf8(d->aux->itemName);
    return "item";
}

void PrintChanges(DriverContext* ctx, const std::vector<std::string>& before)
{
    std::vector<std::string> after = Snapshot(ctx);
    unsigned changed = 0;
    for (size_t i = 0; i < after.size() && i < before.size(); i++) {
        if (after[i] == before[i]) continue;
        const ItemDescriptor* d = &ctx->items->rows[i];
        printf("item %llu %s: %s -> %s\n", (unsigned long long)d->id, ItemName(d).c_str(), before[i].c_str(),
               after[i].c_str());
        changed++;
    }
    if (!changed) printf("items: none changed\n");
}

void PrintOverlays(const PageRow* row, HWND page)
{
    if (!row || !page || !IsWindow(page)) return;
    for (HWND w = GetWindow(page, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        ControlRow* c = (ControlRow*)GetWindowLongPtrW(w, GWLP_USERDATA);
        bool ours = c && row->controls && c >= row->controls && c < row->controls + row->controlCount;
        if (ours && c->window != w)
            printf("lock overlay: control %u (message %u, lock message %u)\n", c->controlId, c->messageStringId,
                   c->lockMessageId);
    }
}

// A sheet's notification to a page; the page's answer (DWLP_MSGRESULT).
LONG_PTR Notify(HWND page, UINT code)
{
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
    NMHDR n = {GetParent(page), 0, code};
    SendMessageW(page, WM_NOTIFY, 0, (LPARAM)&n);
    return GetWindowLongPtrW(page, DWLP_MSGRESULT);
}

// Closes the page as its sheet (a child page: the page shown is asked to be left, then every
// page shown applies, or with cancel every page is reset) or its own button (a dialog) would.
bool Close(Run& run, UINT command)
{
    HWND page = run.page;
    if (GetWindowLongW(page, GWL_STYLE) & WS_CHILD) {
        if (command == IDCANCEL) {
            for (auto& p : run.shown)
                if (IsWindow(p.second)) Notify(p.second, (UINT)PSN_RESET);
            return true;
        }
        if (Notify(page, (UINT)PSN_KILLACTIVE)) return true;  // the page keeps the user
        for (auto& p : run.shown)
            if (IsWindow(p.second)) Notify(p.second, (UINT)PSN_APPLY);
        return true;
    }
    HWND button = GetDlgItem(page, (int)command);
    if (button) return PlatUiClick(button, NULL);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    return true;
}

std::vector<std::string> g_notes;  // what the run did besides the steps: pages shown, keys unheard

// Shows a page in the host as the sheet shows the page of a tab: made once, sized into the
// host, told that it is active; the page shown before it is hidden.
bool ShowPage(Run& run, UINT16 pageId, std::string& why)
{
    HWND page = NULL;
    for (auto& p : run.shown)
        if (p.first == pageId) page = p.second;
    if (!page) {
        page = DlgCreatePageWindow(run.ctx, pageId, run.host);
        if (!page) {
            why = "page " + std::to_string(pageId) + " cannot be made: " + ToolErrorText(GetLastError());
            return false;
        }
        run.shown.push_back({pageId, page});
        if (GetWindowLongW(page, GWL_STYLE) & WS_CHILD) {
            RECT r, h;
            GetWindowRect(page, &r);
            GetWindowRect(run.host, &h);
            LONG w = r.right - r.left, ht = r.bottom - r.top;
            if (run.shown.size() > 1)
                w = w > h.right - h.left ? w : h.right - h.left, ht = ht > h.bottom - h.top ? ht : h.bottom - h.top;
            SetWindowPos(run.host, NULL, 0, 0, w, ht, SWP_NOZORDER | SWP_NOMOVE);
            ShowWindow(run.host, SW_SHOWNA);
        }
    }
    if (run.page && run.page != page) ShowWindow(run.page, SW_HIDE);
    run.page = page;
    ShowWindow(page, SW_SHOWNA);
    if (GetWindowLongW(page, GWL_STYLE) & WS_CHILD) Notify(page, (UINT)PSN_SETACTIVE);
    PlatUiPump();
    return true;
}

// The control a step acts on: on the page shown, else (a sheet's page) on the first page of the
// same sheet that has it, which is then shown; the page shown must agree to be left.
HWND ControlFor(Run& run, int id, std::string& why)
{
    HWND control = GetDlgItem(run.page, id);
    if (control || !run.sheetKind) {
        if (!control) why = "the page has no control " + std::to_string(id);
        return control;
    }
    PageTable* t = run.ctx->pages;
    for (INT p = 0; t && p < t->count; p++) {
        PageRow* row = &t->rows[p];
        if (!(row->flags & run.sheetKind) || ItemIsRuleIdDisabled(run.ctx, row->symbolId) ||
            !CtxFindControlByItem(run.ctx, row, (UINT16)id))
            continue;
        if (Notify(run.page, (UINT)PSN_KILLACTIVE)) {
            why = "the page shown does not let the user leave it for page " + std::to_string(row->pageId);
            return NULL;
        }
        if (!ShowPage(run, row->pageId, why)) return NULL;
        g_notes.push_back("page " + std::to_string(row->pageId) + " shown for control " + std::to_string(id));
        return GetDlgItem(run.page, id);
    }
    why = "no page of the sheet has control " + std::to_string(id);
    return NULL;
}

// Plays one step; false with the reason. *closing is set by ok and cancel; the picture is
// taken before the page closes.
bool Play(Run& run, const PropsStep& step, std::string& why, bool* closing, const std::string& png, bool* pictured)
{
    HWND page = run.page;
    std::string where = "\"" + ToolVisible(step.source) + "\": ";
    switch (step.kind) {
    case PROPS_STEP_OK:
    case PROPS_STEP_CANCEL:
    case PROPS_STEP_APPLY:
        if (!png.empty() && !*pictured) {
            HWND shot = GetWindowLongW(page, GWL_STYLE) & WS_CHILD ? GetParent(page) : page;
            if (!PlatUiWriteWindowPng(shot, png.c_str())) {
                why = "the picture cannot be written to " + png + ": " + ToolErrorText(GetLastError());
                return false;
            }
            *pictured = true;
        }
        *closing = step.kind != PROPS_STEP_APPLY;
        return Close(run, step.kind == PROPS_STEP_CANCEL ? IDCANCEL : IDOK);
    case PROPS_STEP_ANSWER: g_answers.push_back((int)step.number); return true;
    case PROPS_STEP_WAIT: PlatUiAdvanceClock((DWORD)step.number); return true;
    case PROPS_STEP_KEY:
        if (PlatUiPressKey(NULL, (UINT)step.number)) return true;
        why = where + "the key was refused";
        return false;
    default: break;
    }
    std::string lost;
    HWND control = ControlFor(run, step.id, lost);
    if (!control) {
        why = where + lost;
        return false;
    }
    if (step.kind == PROPS_STEP_SHOW) {
        g_notes.push_back("shown: page " + std::to_string(run.ctx ? (int)run.ctx->currentPageId : 0) + " control " +
                          std::to_string(step.id) + " \"" + ToolVisible(PropsShownText(control)) + "\"");
        return true;
    }
    if (step.kind == PROPS_STEP_STATE) {
        g_notes.push_back("state: page " + std::to_string(run.ctx ? (int)run.ctx->currentPageId : 0) + " control " +
                          std::to_string(step.id) + " " + PropsShownState(run.ctx, control));
        return true;
    }
    std::string note;
    if (!PropsPlayControlStep(control, step, &note, &why)) {
        why = where + why;
        return false;
    }
    if (!note.empty()) g_notes.push_back(note);
    return true;
}
}  // namespace

bool PageVerbHasScript(int argc, char** argv) { return Value(argc, argv, "--script") != nullptr; }

int PageScriptVerb(int argc, char** argv)
{
    const char *printer = Value(argc, argv, "--printer"), *id = Value(argc, argv, "--page");
    const char *script = Value(argc, argv, "--script"), *png = Value(argc, argv, "--png");
    for (int i = 2; i < argc; i += 2) {
        std::string a = argv[i];
        bool known = a == "--printer" || a == "--page" || a == "--script" || a == "--png";
        if (!known || i + 1 >= argc) {
            std::string why = known                         ? a + " needs a value"
                              : a[0] == '-' && a.size() > 1 ? "unknown option " + a
                                                            : "unexpected argument \"" + a + "\"";
            fprintf(stderr, "%s: %s (usage: vplxprops page --printer NAME --page ID --script S [--png FILE])\n", kTool,
                    why.c_str());
            return TOOL_EXIT_USAGE;
        }
    }
    if (!printer || !id || !script) {
        fprintf(stderr, "%s: %s is needed (usage: vplxprops page --printer NAME --page ID --script S [--png FILE])\n", kTool,
                !printer ? "--printer NAME"
                : !id    ? "--page ID"
                         : "--script S");
        return TOOL_EXIT_USAGE;
    }
    uint64_t pageId = 0;
    if (!ToolDecimalArg(kTool, "--page", id, 1, 65535, &pageId)) return TOOL_EXIT_USAGE;
    std::vector<PropsStep> steps;
    std::string why;
    if (!PropsScriptParse(script, PROPS_STEPS_PAGE, &steps, &why)) return Fail(why);
    Run run;
    int rc = run.Open(printer);
    if (rc != TOOL_EXIT_OK) return rc;
    PageRow* row = CtxFindPageById(run.ctx, (UINT16)pageId);
    if (!row) return Fail("the model has no page " + std::to_string(pageId));
    PLAT_UI_SCRIPT answers = {NULL, NULL, AnswerBox, NULL};
    PlatUiSetScript(&answers);
    run.host = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 2000, 2000, NULL, NULL, NULL, NULL);
    run.sheetKind = row->flags & 3u;
    std::string why0;
    if (!ShowPage(run, (UINT16)pageId, why0)) return Fail(why0);
    PlatUiClearRecords();
    std::vector<std::string> before = Snapshot(run.ctx);
    if (png && !ToolCheckOutputFile(kTool, "the picture", png)) return TOOL_EXIT_FAILED;
    std::string pngPath = png ? png : "";
    bool closing = false, pictured = false;
    for (const PropsStep& step : steps) {
        std::string why;
        if (!Play(run, step, why, &closing, pngPath, &pictured)) {
            rc = Fail(why);
            break;
        }
        PlatUiPump();
        if (closing) break;
    }
    if (!pictured && !pngPath.empty() && IsWindow(run.page)) {
        HWND shot = GetWindowLongW(run.page, GWL_STYLE) & WS_CHILD ? run.host : run.page;
        if (!PlatUiWriteWindowPng(shot, pngPath.c_str()))
            rc = Fail("the picture cannot be written to " + pngPath + ": " + ToolErrorText(GetLastError()));
    }
    for (const std::string& n : g_notes) printf("%s\n", n.c_str());
    PrintChanges(run.ctx, before);
    for (UINT i = 0; i < PlatUiGetMessageBoxCount(); i++) {
        PLAT_UI_MSGBOX box;
        if (!PlatUiGetMessageBox(i, &box)) continue;
        printf("message box \"%s\" (%s): answered %d\n", ToolVisible(ToolUtf8(box.text)).c_str(),
               ToolVisible(ToolUtf8(box.caption)).c_str(), box.answer);
    }
    for (auto& p : run.shown) PrintOverlays(CtxFindPageById(run.ctx, p.first), p.second);
    std::string events;
    for (UINT e : g_eventOrder) events += " " + std::to_string(e) + "x" + std::to_string(g_events[e]);
    printf("module events:%s\n", events.empty() ? " none" : events.c_str());
    if (PlatUiGetLoopFailures()) rc = Fail(PlatUiGetLastLoopFailure());
    return rc;
}
