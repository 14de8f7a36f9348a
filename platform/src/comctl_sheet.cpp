// Property sheets: page records (CreatePropertySheetPageW / DestroyPropertySheetPage) and the
// sheet of PropertySheetW, a dialog with a tab control, OK, Cancel, Apply and Help, that shows one
// page at a time; a wizard (PSH_WIZARD) shows its pages in order with Back, Next, Finish and
// Cancel instead, and no tabs.
//
// Design: a page record is the caller's PROPSHEETPAGEW copied whole (dwSize bytes, so data a
// caller appends after the record travels with it), with its template name and title copied too;
// the handle is the record. The sheet is a dialog made from a template model built here, sized
// for the largest page; its procedure owns the page windows, which are made only when their tab
// is first activated. The notification order follows the documented one:
//   tab change  PSN_KILLACTIVE to the old page (TRUE keeps it), PSN_SETACTIVE to the new one;
//   OK / Apply  PSN_KILLACTIVE to the current page, then PSN_APPLY (lParam TRUE for OK) to every
//               page made so far; PSNRET_INVALID activates the refusing page and keeps the sheet,
//               PSNRET_INVALID_NOCHANGEPAGE keeps the sheet on the current page; after a good
//               Apply the current page gets PSN_SETACTIVE again and Apply is disabled;
//   Cancel      PSN_QUERYCANCEL to the current page (TRUE keeps the sheet), PSN_RESET to every
//               page made so far.
//   Back / Next PSN_WIZBACK / PSN_WIZNEXT to the current page (-1 keeps it, 0 goes one page
//               back or on, a template id goes to that page), then PSN_KILLACTIVE and
//               PSN_SETACTIVE as for a tab change;
//   Finish      PSN_WIZFINISH to the current page (non-zero keeps the wizard open), then the
//               wizard ends as applied.
// The sheet's callback (PSH_USECALLBACK) sees the sheet's template before it is made
// (PSCB_PRECREATE, changeable in place), the made sheet (PSCB_INITIALIZED) and every press of
// OK, Cancel, Apply and Finish (PSCB_BUTTONPRESSED).
// The result: 0 when nothing was applied, 1 when something was, ID_PSRESTARTWINDOWS or
// ID_PSREBOOTSYSTEM when a page asked for them and the sheet was closed with OK.
#include "comctl_internal.h"
#include <algorithm>
#include <set>

namespace {
// A page's template as the sheet makes its window: a child without caption or frame of its own.
void AsSheetPage(UserDlgTemplate* t)
{
    t->style = (t->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | WS_DISABLED | DS_MODALFRAME |
                             DS_CENTER)) |
               WS_CHILD | DS_CONTROL | DS_3DLOOK;
    t->exStyle |= WS_EX_CONTROLPARENT;
}
// A page record: the caller's record and its strings, owned here.
struct SheetPage {
    std::vector<LONG_PTR> storage;  // the record's bytes, pointer-aligned
    std::u16string templateName, title;
    bool inSheet;
    PROPSHEETPAGEW* Psp() { return (PROPSHEETPAGEW*)storage.data(); }
};

struct Sheet {
    HWND hwnd = NULL, tab = NULL;
    DWORD flags = 0;
    HINSTANCE instance = NULL;
    PFNPROPSHEETCALLBACK callback = NULL;
    std::vector<SheetPage*> pages;
    std::vector<HWND> windows;  // NULL until the page is made
    std::vector<bool> changed;
    std::vector<std::u16string> titles;
    int cur = -1, start = 0;
    bool saved = false, restart = false, reboot = false, ended = false, modeless = false;
    bool wizard = false, hasFinish = false;
    INT_PTR result = 0;
};

std::set<SheetPage*>& Pages()
{
    static auto* s = new std::set<SheetPage*>;
    return *s;
}
std::map<HWND, Sheet*>& Sheets()
{
    static auto* m = new std::map<HWND, Sheet*>;
    return *m;
}
// Sheet records not yet freed (a record is freed with its window, or here when none was made).
std::set<Sheet*>& Live()
{
    static auto* s = new std::set<Sheet*>;
    return *s;
}

void FreePage(struct SheetPage* p, bool callbacks);

// Frees a sheet record whose window was never made (its procedure never saw WM_INITDIALOG).
void DropUnshown(Sheet* s)
{
    if (!Live().count(s)) return;
    for (auto& kv : Sheets())
        if (kv.second == s) return;
    for (SheetPage* p : s->pages) FreePage(p, true);
    Live().erase(s);
    delete s;
}

const DWORD kMaxPageRecord = 0x10000;
const UINT kMaxPages = 99;

SheetPage* FindPage(HPROPSHEETPAGE h)
{
    SheetPage* p = (SheetPage*)h;
    return Pages().count(p) ? p : nullptr;
}

Sheet* FindSheet(HWND h)
{
    auto it = Sheets().find(h);
    return it == Sheets().end() ? nullptr : it->second;
}

// A string resource of a module, or the text itself.
std::u16string TextOrResource(HINSTANCE module, LPCWSTR text)
{
    if (!text) return std::u16string();
    if (IS_INTRESOURCE(text)) {
        WCHAR buf[1024];
        int n = LoadStringW(module, (UINT)(ULONG_PTR)text, buf, 1024);
        return std::u16string((const char16_t*)buf, n > 0 ? (size_t)n : 0);
    }
    return std::u16string((const char16_t*)text);
}

// The page's template, parsed.
bool PageTemplate(SheetPage* p, UserDlgTemplate* t)
{
    PROPSHEETPAGEW* psp = p->Psp();
    if (psp->dwFlags & PSP_DLGINDIRECT) {
        const char* why = nullptr;
        return psp->pResource && UserParseDialogTemplate((const BYTE*)psp->pResource, 0x10000, t, &why);
    }
    return UserLoadDialogTemplate(psp->hInstance, psp->pszTemplate, t);
}

LRESULT Notify(Sheet* s, int i, UINT code, LPARAM lParam)
{
    if (i < 0 || (size_t)i >= s->windows.size() || !IsWindow(s->windows[(size_t)i])) return 0;
    PSHNOTIFY n = {};
    n.hdr.hwndFrom = s->hwnd;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lParam = lParam;
    return SendMessageW(s->windows[(size_t)i], WM_NOTIFY, 0, (LPARAM)&n);
}

// The page area: the tab control's display rectangle in the sheet's client coordinates.
// A wizard's hidden tab control covers exactly the page area.
RECT PageArea(Sheet* s)
{
    RECT r = {0, 0, 0, 0};
    GetWindowRect(s->tab, &r);
    MapWindowPoints(NULL, s->hwnd, (LPPOINT)&r, 2);
    if (!s->wizard) SendMessageW(s->tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&r);
    return r;
}

// Makes page i's window (PSPCB_CREATE first); false when the callback or the template refused.
bool MakePage(Sheet* s, int i)
{
    if (s->windows[(size_t)i]) return true;
    SheetPage* p = s->pages[(size_t)i];
    PROPSHEETPAGEW* psp = p->Psp();
    if ((psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback && !psp->pfnCallback(NULL, PSPCB_CREATE, psp)) return false;
    UserDlgTemplate t;
    if (!PageTemplate(p, &t)) return false;
    AsSheetPage(&t);
    HWND page = UserCreateDialogFromTemplate(psp->hInstance, t, s->hwnd, psp->pfnDlgProc, (LPARAM)psp, false);
    if (!page || !FindSheet(s->hwnd)) return false;
    s->windows[(size_t)i] = page;
    RECT r = PageArea(s);
    SetWindowPos(page, s->tab, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
    return true;
}

// Shows page i (made when needed) after the old page let go; false when it cannot be made.
bool ShowPage(Sheet* s, int i)
{
    if (!MakePage(s, i)) return false;
    HWND old = s->cur >= 0 && s->cur != i ? s->windows[(size_t)s->cur] : NULL;
    s->cur = i;
    Notify(s, i, PSN_SETACTIVE, 0);
    if (!FindSheet(s->hwnd) || !IsWindow(s->windows[(size_t)i])) return false;
    ShowWindow(s->windows[(size_t)i], SW_SHOW);
    if (old && IsWindow(old)) ShowWindow(old, SW_HIDE);
    SendMessageW(s->tab, TCM_SETCURSEL, (WPARAM)i, 0);
    HWND help = GetDlgItem(s->hwnd, IDHELP);
    if (help) EnableWindow(help, (s->pages[(size_t)i]->Psp()->dwFlags & PSP_HASHELP) != 0);
    return true;
}

// The program's or a refused apply's change of page: the old page is asked first.
bool SetCurrent(Sheet* s, int i)
{
    if (i < 0 || (size_t)i >= s->pages.size()) return false;
    if (i == s->cur) return true;
    if (s->cur >= 0 && Notify(s, s->cur, PSN_KILLACTIVE, 0)) return false;
    return ShowPage(s, i);
}

void SetApply(Sheet* s, bool on)
{
    HWND apply = GetDlgItem(s->hwnd, ID_APPLY_NOW);
    if (apply) EnableWindow(apply, on);
}

// Tells the sheet's callback of a button the user pressed.
void Pressed(Sheet* s, int button)
{
    if ((s->flags & PSH_USECALLBACK) && s->callback) s->callback(s->hwnd, PSCB_BUTTONPRESSED, button);
}

// The wizard's buttons as PSM_SETWIZBUTTONS asks: Back and Next enabled by their flags; a Finish
// flag puts Finish in Next's place (with PSH_WIZARDHASFINISH Finish is always there beside Next
// and the flag only enables it). The default button follows the one in Next's place.
void SetWizardButtons(Sheet* s, DWORD flags)
{
    HWND back = GetDlgItem(s->hwnd, ID_WIZBACK), next = GetDlgItem(s->hwnd, ID_WIZNEXT),
         finish = GetDlgItem(s->hwnd, ID_WIZFINISH);
    if (back) EnableWindow(back, (flags & PSWIZB_BACK) != 0);
    bool finishFlag = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    bool showNext = s->hasFinish || !finishFlag;
    if (next) {
        ShowWindow(next, showNext ? SW_SHOWNA : SW_HIDE);
        EnableWindow(next, (flags & PSWIZB_NEXT) != 0);
    }
    if (finish) {
        ShowWindow(finish, s->hasFinish || finishFlag ? SW_SHOWNA : SW_HIDE);
        EnableWindow(finish, (flags & PSWIZB_FINISH) != 0);
    }
    SendMessageW(s->hwnd, DM_SETDEFID, showNext ? ID_WIZNEXT : ID_WIZFINISH, 0);
}

// The page whose template is the resource id (pages made from memory templates have none).
int IndexOfTemplateId(Sheet* s, LRESULT id)
{
    for (size_t i = 0; i < s->pages.size(); i++) {
        PROPSHEETPAGEW* psp = s->pages[i]->Psp();
        if (!(psp->dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(psp->pszTemplate) &&
            (LRESULT)(ULONG_PTR)psp->pszTemplate == id)
            return (int)i;
    }
    return -1;
}

// Back (step -1) or Next (step 1).
void WizardStep(Sheet* s, int step)
{
    HWND sheet = s->hwnd;
    LRESULT r = Notify(s, s->cur, step < 0 ? PSN_WIZBACK : PSN_WIZNEXT, 0);
    if (!(s = FindSheet(sheet)) || r == -1) return;
    int to = r == 0 ? s->cur + step : IndexOfTemplateId(s, r);
    if (to >= 0 && (size_t)to < s->pages.size()) SetCurrent(s, to);
}

void End(Sheet* s, bool ok)
{
    s->ended = true;
    s->result = s->saved ? 1 : 0;
    if (ok && s->reboot) s->result = ID_PSREBOOTSYSTEM;
    else if (ok && s->restart) s->result = ID_PSRESTARTWINDOWS;
    if (!s->modeless) EndDialog(s->hwnd, s->result);
}

void WizardFinish(Sheet* s)
{
    HWND sheet = s->hwnd, page = s->cur >= 0 ? s->windows[(size_t)s->cur] : NULL;
    LRESULT r = Notify(s, s->cur, PSN_WIZFINISH, 0);
    if (!(s = FindSheet(sheet))) return;
    if (r) {
        // A window of the page named in the answer takes the focus.
        HWND focus = (HWND)r;
        if (page && IsWindow(focus) && IsChild(page, focus)) SetFocus(focus);
        return;
    }
    s->saved = true;
    End(s, true);
}

// OK (ok TRUE) or Apply: true when every page took the changes.
bool Apply(Sheet* s, bool ok)
{
    HWND sheet = s->hwnd;
    if (s->cur >= 0 && Notify(s, s->cur, PSN_KILLACTIVE, 0)) return false;
    for (size_t i = 0; (s = FindSheet(sheet)) && i < s->pages.size(); i++) {
        if (!s->windows[i]) continue;
        LRESULT r = Notify(s, (int)i, PSN_APPLY, ok);
        if (!(s = FindSheet(sheet))) return false;
        if (r == PSNRET_INVALID) {
            ShowPage(s, (int)i);
            return false;
        }
        if (r == PSNRET_INVALID_NOCHANGEPAGE) return false;
    }
    if (!(s = FindSheet(sheet))) return false;
    s->saved = true;
    std::fill(s->changed.begin(), s->changed.end(), false);
    SetApply(s, false);
    if (!ok) Notify(s, s->cur, PSN_SETACTIVE, 0);
    return true;
}

void Cancel(Sheet* s)
{
    HWND sheet = s->hwnd;
    if (s->cur >= 0 && Notify(s, s->cur, PSN_QUERYCANCEL, 0)) return;
    for (size_t i = 0; (s = FindSheet(sheet)) && i < s->pages.size(); i++)
        if (s->windows[i]) Notify(s, (int)i, PSN_RESET, FALSE);
    if ((s = FindSheet(sheet))) End(s, false);
}

int IndexOfWindow(Sheet* s, HWND page)
{
    for (size_t i = 0; i < s->windows.size(); i++)
        if (page && s->windows[i] == page) return (int)i;
    return -1;
}

int IndexOfPage(Sheet* s, HPROPSHEETPAGE h)
{
    for (size_t i = 0; i < s->pages.size(); i++)
        if (h && s->pages[i] == (SheetPage*)h) return (int)i;
    return -1;
}

void AddTab(Sheet* s, int i)
{
    TCITEMW it = {};
    it.mask = TCIF_TEXT;
    it.pszText = (LPWSTR)s->titles[(size_t)i].c_str();
    SendMessageW(s->tab, TCM_INSERTITEMW, (WPARAM)i, (LPARAM)&it);
}

// The tab text of a page: its title (PSP_USETITLE, a text or a string id), else its template's
// caption; and the page's size in dialog units.
void Describe(SheetPage* p, std::u16string* title, int* cx, int* cy)
{
    UserDlgTemplate t;
    bool ok = PageTemplate(p, &t);
    PROPSHEETPAGEW* psp = p->Psp();
    *title = (psp->dwFlags & PSP_USETITLE) ? TextOrResource(psp->hInstance, psp->pszTitle)
                                           : (ok ? t.title : std::u16string());
    *cx = ok ? t.cx : 0;
    *cy = ok ? t.cy : 0;
}

bool AddPage(Sheet* s, SheetPage* p)
{
    if (s->pages.size() >= kMaxPages || p->inSheet) return false;
    std::u16string title;
    int cx, cy;
    Describe(p, &title, &cx, &cy);
    p->inSheet = true;
    s->pages.push_back(p);
    s->windows.push_back(NULL);
    s->changed.push_back(false);
    s->titles.push_back(title);
    if (s->tab) AddTab(s, (int)s->pages.size() - 1);
    return true;
}

void FreePage(SheetPage* p, bool callbacks)
{
    PROPSHEETPAGEW* psp = p->Psp();
    if (callbacks && (psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback) psp->pfnCallback(NULL, PSPCB_RELEASE, psp);
    if (callbacks && (psp->dwFlags & PSP_USEREFPARENT) && psp->pcRefParent && *psp->pcRefParent) (*psp->pcRefParent)--;
    Pages().erase(p);
    delete p;
}

void RemovePage(Sheet* s, int i)
{
    HWND w = s->windows[(size_t)i];
    if (i == s->cur) {
        int next = (size_t)i + 1 < s->pages.size() ? i + 1 : i - 1;
        if (next >= 0) ShowPage(s, next);
        if (!(s = FindSheet(s->hwnd))) return;
        if (s->cur == i) s->cur = -1;
    }
    if (w && IsWindow(w)) DestroyWindow(w);
    SheetPage* p = s->pages[(size_t)i];
    s->pages.erase(s->pages.begin() + i);
    s->windows.erase(s->windows.begin() + i);
    s->changed.erase(s->changed.begin() + i);
    s->titles.erase(s->titles.begin() + i);
    if (s->cur > i) s->cur--;
    SendMessageW(s->tab, TCM_DELETEITEM, (WPARAM)i, 0);
    if (s->cur >= 0) SendMessageW(s->tab, TCM_SETCURSEL, (WPARAM)s->cur, 0);
    FreePage(p, true);
}

INT_PTR Answer(HWND dlg, LRESULT value)
{
    SetWindowLongPtrW(dlg, DWLP_MSGRESULT, value);
    return TRUE;
}

INT_PTR CALLBACK SheetProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        Sheet* s = (Sheet*)lp;
        s->hwnd = dlg;
        Sheets()[dlg] = s;
        s->tab = GetDlgItem(dlg, PSH_TABCONTROL_ID);
        for (size_t i = 0; i < s->pages.size(); i++) AddTab(s, (int)i);
        if (!ShowPage(s, s->start)) {
            // The start page cannot be made: the sheet fails.
            if ((s = FindSheet(dlg))) {
                s->result = -1;
                s->ended = true;
                if (!s->modeless) EndDialog(dlg, -1);
            }
            return FALSE;
        }
        if ((s = FindSheet(dlg)) && (s->flags & PSH_USECALLBACK) && s->callback) s->callback(dlg, PSCB_INITIALIZED, 0);
        if ((s = FindSheet(dlg)) && s->wizard) SetWizardButtons(s, PSWIZB_BACK | PSWIZB_NEXT);
        return FALSE;  // the page chose the focus
    }
    Sheet* s = FindSheet(dlg);
    if (!s) return FALSE;
    switch (msg) {
    case WM_COMMAND:
        if (lp && HIWORD(wp) != BN_CLICKED) return FALSE;
        switch (LOWORD(wp)) {
        case IDOK:
            Pressed(s, PSBTN_OK);
            if ((s = FindSheet(dlg)) && Apply(s, true) && (s = FindSheet(dlg))) End(s, true);
            return TRUE;
        case ID_APPLY_NOW:
            Pressed(s, PSBTN_APPLYNOW);
            if ((s = FindSheet(dlg))) Apply(s, false);
            return TRUE;
        case IDCANCEL:
            Pressed(s, PSBTN_CANCEL);
            if ((s = FindSheet(dlg))) Cancel(s);
            return TRUE;
        case ID_WIZBACK:
        case ID_WIZNEXT:
            if (s->wizard) WizardStep(s, LOWORD(wp) == ID_WIZBACK ? -1 : 1);
            return TRUE;
        case ID_WIZFINISH:
            if (!s->wizard) return FALSE;
            Pressed(s, PSBTN_FINISH);
            if ((s = FindSheet(dlg))) WizardFinish(s);
            return TRUE;
        case IDHELP: Notify(s, s->cur, PSN_HELP, 0); return TRUE;
        }
        // Commands of other buttons (a page may add its own to the sheet) go to the active page.
        if (!s->ended && s->cur >= 0 && s->windows[(size_t)s->cur]) {
            SendMessageW(s->windows[(size_t)s->cur], WM_COMMAND, wp, lp);
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        const NMHDR* hdr = (const NMHDR*)lp;
        if (!hdr || hdr->hwndFrom != s->tab) return FALSE;
        if (hdr->code == TCN_SELCHANGING)
            return Answer(dlg, s->cur >= 0 && Notify(s, s->cur, PSN_KILLACTIVE, 0) ? TRUE : FALSE);
        if (hdr->code == TCN_SELCHANGE) {
            int i = (int)SendMessageW(s->tab, TCM_GETCURSEL, 0, 0), was = s->cur;
            if (!ShowPage(s, i) && (s = FindSheet(dlg)) && was >= 0) SendMessageW(s->tab, TCM_SETCURSEL, (WPARAM)was, 0);
            return TRUE;
        }
        return FALSE;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
        int i = IndexOfWindow(s, (HWND)wp);
        if (i < 0) return Answer(dlg, 0);
        s->changed[(size_t)i] = msg == PSM_CHANGED;
        SetApply(s, std::find(s->changed.begin(), s->changed.end(), true) != s->changed.end());
        return Answer(dlg, 0);
    }
    case PSM_PRESSBUTTON: {
        static const struct {
            UINT button;
            int id;
        } ids[] = {
            {PSBTN_OK, IDOK},         {PSBTN_APPLYNOW, ID_APPLY_NOW}, {PSBTN_CANCEL, IDCANCEL},    {PSBTN_HELP, IDHELP},
            {PSBTN_BACK, ID_WIZBACK}, {PSBTN_NEXT, ID_WIZNEXT},       {PSBTN_FINISH, ID_WIZFINISH}};
        for (auto& b : ids) {
            if (b.button != wp) continue;
            HWND button = GetDlgItem(dlg, b.id);
            if (button && IsWindowEnabled(button)) SendMessageW(button, BM_CLICK, 0, 0);
            // OK is pressed even when a page gave the OK button another id.
            else if (!button && b.button == PSBTN_OK) SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        return Answer(dlg, 0);
    }
    case PSM_GETCURRENTPAGEHWND: return Answer(dlg, s->ended || s->cur < 0 ? 0 : (LRESULT)s->windows[(size_t)s->cur]);
    case PSM_GETTABCONTROL: return Answer(dlg, (LRESULT)s->tab);
    case PSM_SETWIZBUTTONS:
        if (s->wizard) SetWizardButtons(s, (DWORD)lp);
        return Answer(dlg, 0);
    case PSM_SETFINISHTEXTW: {
        // The Finish button, with the new text, takes Next's place; Back and Next go.
        HWND finish = GetDlgItem(dlg, ID_WIZFINISH);
        if (!s->wizard || !finish) return Answer(dlg, 0);
        SetWindowTextW(finish, lp ? (LPCWSTR)lp : TEXT(""));
        for (int id : {ID_WIZBACK, ID_WIZNEXT})
            if (HWND b = GetDlgItem(dlg, id)) ShowWindow(b, SW_HIDE);
        ShowWindow(finish, SW_SHOWNA);
        EnableWindow(finish, TRUE);
        SendMessageW(dlg, DM_SETDEFID, ID_WIZFINISH, 0);
        return Answer(dlg, 0);
    }
    case PSM_SETCURSEL: {
        int i = lp ? IndexOfPage(s, (HPROPSHEETPAGE)lp) : (int)wp;
        return Answer(dlg, SetCurrent(s, i));
    }
    case PSM_ADDPAGE: {
        SheetPage* p = FindPage((HPROPSHEETPAGE)lp);
        return Answer(dlg, p && AddPage(s, p));
    }
    case PSM_REMOVEPAGE: {
        int i = lp ? IndexOfPage(s, (HPROPSHEETPAGE)lp) : (int)wp;
        if (i >= 0 && (size_t)i < s->pages.size()) RemovePage(s, i);
        return Answer(dlg, 0);
    }
    case PSM_SETTITLEW: {
        std::u16string t = TextOrResource(s->instance, (LPCWSTR)lp);
        if (wp & PSH_PROPTITLE) t += u" Properties";
        SetWindowTextW(dlg, (LPCWSTR)t.c_str());
        return Answer(dlg, 0);
    }
    case PSM_CANCELTOCLOSE:
        SetDlgItemTextW(dlg, IDOK, TEXT("Close"));
        if (HWND c = GetDlgItem(dlg, IDCANCEL)) EnableWindow(c, FALSE);
        return Answer(dlg, 0);
    case PSM_QUERYSIBLINGS: {
        for (size_t i = 0; (s = FindSheet(dlg)) && i < s->windows.size(); i++) {
            if (!s->windows[i]) continue;
            LRESULT r = SendMessageW(s->windows[i], PSM_QUERYSIBLINGS, wp, lp);
            if (r) return Answer(dlg, r);
        }
        return Answer(dlg, 0);
    }
    case PSM_RESTARTWINDOWS: s->restart = true; return Answer(dlg, 0);
    case PSM_REBOOTSYSTEM: s->reboot = true; return Answer(dlg, 0);
    case PSM_APPLY: return Answer(dlg, Apply(s, false));
    case PSM_INDEXTOHWND: return Answer(dlg, wp < s->windows.size() ? (LRESULT)s->windows[wp] : 0);
    case PSM_HWNDTOINDEX: return Answer(dlg, IndexOfWindow(s, (HWND)wp));
    case PSM_INDEXTOPAGE: return Answer(dlg, wp < s->pages.size() ? (LRESULT)s->pages[wp] : 0);
    case PSM_PAGETOINDEX: return Answer(dlg, IndexOfPage(s, (HPROPSHEETPAGE)lp));
    case PSM_GETRESULT: return Answer(dlg, s->ended ? s->result : -1);
    case PSM_ISDIALOGMESSAGE: return Answer(dlg, lp ? IsDialogMessageW(dlg, (LPMSG)lp) : FALSE);
    case WM_NCDESTROY: {
        // The sheet is gone: its pages with it (their windows went as its children).
        Sheets().erase(dlg);
        for (SheetPage* p : s->pages) FreePage(p, true);
        Live().erase(s);
        delete s;
        return FALSE;
    }
    }
    return FALSE;
}

// The sheet's template: a tab control as large as the largest page, and the buttons below it;
// for a wizard the tab control is hidden and only marks the page area, a line parts the page
// from the buttons, and Finish waits hidden in Next's place (beside it with PSH_WIZARDHASFINISH).
UserDlgTemplate SheetModel(Sheet* s, const std::u16string& caption, int pageCx, int pageCy)
{
    const short margin = 4, buttonCx = 50, buttonCy = 14, gap = 4, tabRow = 14;
    bool wizard = s->wizard;
    UserDlgTemplate t = {};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK | WS_CLIPCHILDREN;
    if (wizard ? (s->flags & PSH_WIZARDCONTEXTHELP) != 0 : !(s->flags & PSH_NOCONTEXTHELP)) t.style |= DS_CONTEXTHELP;
    t.exStyle = WS_EX_CONTROLPARENT;
    t.title = caption;
    t.pointSize = 8;
    t.weight = 400;
    t.face = u"MS Shell Dlg";
    // Buttons from the right edge, read right to left: [Help] Apply Cancel OK, or
    // [Help] Cancel [Finish] Next Back.
    struct Button {
        int id;
        const char16_t* text;
        bool shown, enabled, joined;  // joined: no gap before the next button
    };
    std::vector<Button> buttons;
    if (wizard) {
        buttons.push_back({ID_WIZBACK, u"< &Back", true, true, true});
        buttons.push_back({ID_WIZNEXT, u"&Next >", true, true, false});
        buttons.push_back({ID_WIZFINISH, u"Finish", s->hasFinish, true, false});
        buttons.push_back({IDCANCEL, u"Cancel", true, true, false});
    } else {
        buttons.push_back({IDOK, u"OK", true, true, false});
        buttons.push_back({IDCANCEL, u"Cancel", true, true, false});
        if (!(s->flags & PSH_NOAPPLYNOW)) buttons.push_back({ID_APPLY_NOW, u"&Apply", true, false, false});
    }
    if (s->flags & PSH_HASHELP) buttons.push_back({IDHELP, u"Help", true, true, false});
    // Finish without PSH_WIZARDHASFINISH shares Next's place and takes no room of its own.
    auto placed = [&](const Button& b) { return !(wizard && b.id == ID_WIZFINISH && !s->hasFinish); };
    short row = 0;
    for (size_t i = 0; i < buttons.size(); i++) {
        if (!placed(buttons[i])) continue;
        row = (short)(row + buttonCx + (i + 1 < buttons.size() && !buttons[i].joined ? gap : 0));
    }
    short areaCx = (short)std::max<int>(wizard ? pageCx : pageCx + 8, row);
    short areaCy = (short)(wizard ? pageCy : pageCy + 8 + tabRow);
    t.cx = (short)(areaCx + 2 * margin);
    short lineY = (short)(margin + areaCy + 4);
    short buttonsY = (short)(margin + areaCy + (wizard ? 10 : 7));
    t.cy = (short)(buttonsY + buttonCy + 7);
    auto item = [&](DWORD id, const char16_t* cls, WORD ord, DWORD style, short x, short y, short cx, short cy,
                    const char16_t* text) {
        UserDlgItem it = {};
        it.id = id;
        if (cls) it.cls = cls;
        it.clsOrd = ord;
        it.style = style | WS_CHILD;
        it.x = x, it.y = y, it.cx = cx, it.cy = cy;
        it.title = text;
        t.items.push_back(it);
    };
    item(PSH_TABCONTROL_ID, u"SysTabControl32", 0, (wizard ? 0 : WS_VISIBLE | WS_TABSTOP) | WS_CLIPSIBLINGS, margin, margin,
         areaCx, areaCy, u"");
    if (wizard) item((DWORD)-1, nullptr, 0x82, WS_VISIBLE | SS_ETCHEDHORZ, 0, lineY, t.cx, 1, u"");
    short x = (short)(t.cx - margin - row);
    short nextX = x;
    for (size_t i = 0; i < buttons.size(); i++) {
        const Button& b = buttons[i];
        DWORD style = WS_TABSTOP | (b.shown ? WS_VISIBLE : 0) | (b.enabled ? 0 : WS_DISABLED);
        bool isDefault = wizard ? b.id == ID_WIZNEXT : b.id == IDOK;
        style |= isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if (i == 0) style |= WS_GROUP;
        short at = placed(b) ? x : nextX;
        if (b.id == ID_WIZNEXT) nextX = at;
        item((DWORD)b.id, nullptr, 0x80, style, at, buttonsY, buttonCx, buttonCy, b.text);
        if (placed(b)) x = (short)(x + buttonCx + (b.joined ? 0 : gap));
    }
    return t;
}

HPROPSHEETPAGE NewPage(LPCPROPSHEETPAGEW psp)
{
    if (!psp || psp->dwSize < PROPSHEETPAGEW_V1_SIZE || psp->dwSize > kMaxPageRecord ||
        !((psp->dwFlags & PSP_DLGINDIRECT) ? (const void*)psp->pResource : (const void*)psp->pszTemplate)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    SheetPage* p = new SheetPage;
    size_t bytes = std::max<size_t>(psp->dwSize, sizeof(PROPSHEETPAGEW));
    p->storage.assign((bytes + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
    memcpy(p->storage.data(), psp, psp->dwSize);
    p->inSheet = false;
    PROPSHEETPAGEW* copy = p->Psp();
    if (psp->dwSize < PROPSHEETPAGEW_V2_SIZE) copy->pszHeaderTitle = copy->pszHeaderSubTitle = NULL;
    if (psp->dwSize < PROPSHEETPAGEW_V3_SIZE) copy->hActCtx = NULL;
    if (!(copy->dwFlags & PSP_DLGINDIRECT) && !IS_INTRESOURCE(copy->pszTemplate)) {
        p->templateName = (const char16_t*)copy->pszTemplate;
        copy->pszTemplate = (LPCWSTR)p->templateName.c_str();
    }
    if ((copy->dwFlags & PSP_USETITLE) && copy->pszTitle && !IS_INTRESOURCE(copy->pszTitle)) {
        p->title = (const char16_t*)copy->pszTitle;
        copy->pszTitle = (LPCWSTR)p->title.c_str();
    }
    Pages().insert(p);
    if ((copy->dwFlags & PSP_USEREFPARENT) && copy->pcRefParent) (*copy->pcRefParent)++;
    if ((copy->dwFlags & PSP_USECALLBACK) && copy->pfnCallback) copy->pfnCallback(NULL, PSPCB_ADDREF, copy);
    return (HPROPSHEETPAGE)p;
}
}  // namespace

PLAT_EXPORT HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW psp) { return NewPage(psp); }

PLAT_EXPORT HWND PlatUiCreateSheetPage(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param)
{
    UserDlgTemplate t;
    if (!parent || !UserLoadDialogTemplate(instance, name, &t)) {
        SetLastError(parent ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return NULL;
    }
    AsSheetPage(&t);
    return UserCreateDialogFromTemplate(instance, t, parent, proc, param, false);
}

PLAT_EXPORT BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE h)
{
    SheetPage* p = FindPage(h);
    if (!p || p->inSheet) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FreePage(p, true);
    return TRUE;
}

PLAT_EXPORT INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW header)
{
    if (!header || header->dwSize < PROPSHEETHEADERW_V1_SIZE || !header->nPages) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    std::vector<HPROPSHEETPAGE> handles;
    bool ok = header->nPages <= kMaxPages;
    if (!ok) SetLastError(0);  // too many pages: no reason is given, as documented
    if (ok && (header->dwFlags & PSH_PROPSHEETPAGE)) {
        // Records one after the other, each as long as its own dwSize says.
        const BYTE* at = (const BYTE*)header->ppsp;
        for (UINT i = 0; ok && i < header->nPages; i++) {
            LPCPROPSHEETPAGEW psp = (LPCPROPSHEETPAGEW)at;
            HPROPSHEETPAGE h = at ? NewPage(psp) : NULL;
            ok = h != NULL;
            if (ok) handles.push_back(h), at += psp->dwSize;
        }
    } else if (ok) {
        for (UINT i = 0; i < header->nPages; i++) {
            HPROPSHEETPAGE h = header->phpage ? header->phpage[i] : NULL;
            SheetPage* p = FindPage(h);
            if (!p || p->inSheet || std::find(handles.begin(), handles.end(), h) != handles.end()) ok = false;
            else handles.push_back(h);
        }
    }
    Sheet* s = new Sheet;
    s->flags = header->dwFlags;
    s->instance = header->hInstance;
    s->callback = header->pfnCallback;
    s->modeless = (header->dwFlags & PSH_MODELESS) != 0;
    s->wizard = (header->dwFlags & PSH_WIZARD) != 0;
    s->hasFinish = s->wizard && (header->dwFlags & PSH_WIZARDHASFINISH) != 0;
    int pageCx = 0, pageCy = 0;
    for (HPROPSHEETPAGE h : handles) {
        AddPage(s, (SheetPage*)h);
        UserDlgTemplate t;
        if (PageTemplate((SheetPage*)h, &t)) pageCx = std::max<int>(pageCx, t.cx), pageCy = std::max<int>(pageCy, t.cy);
    }
    // The Help button is there when one of the first pages asks for it, and not otherwise.
    s->flags &= ~(DWORD)PSH_HASHELP;
    for (SheetPage* p : s->pages)
        if (p->Psp()->dwFlags & PSP_HASHELP) s->flags |= PSH_HASHELP;
    if (!ok) {
        // The sheet owns every page it was given, also when it cannot be shown.
        for (SheetPage* p : s->pages) FreePage(p, true);
        delete s;
        if (header->nPages <= kMaxPages) SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (header->dwFlags & PSH_USEPSTARTPAGE) {
        std::u16string want = TextOrResource(header->hInstance, header->pStartPage);
        for (size_t i = 0; i < s->titles.size(); i++)
            if (s->titles[i] == want) {
                s->start = (int)i;
                break;
            }
    } else if (header->nStartPage < s->pages.size()) {
        s->start = (int)header->nStartPage;
    }
    std::u16string caption = TextOrResource(header->hInstance, header->pszCaption);
    if (header->dwFlags & PSH_PROPTITLE) caption += u" Properties";
    UserDlgTemplate model = SheetModel(s, caption, pageCx, pageCy);
    if ((s->flags & PSH_USECALLBACK) && s->callback) {
        // The callback may change the template in place (its styles, most often); what it
        // leaves must still read as a template.
        std::vector<BYTE> bytes;
        UserWriteDialogTemplate(model, &bytes);
        s->callback(NULL, PSCB_PRECREATE, (LPARAM)bytes.data());
        const char* why = nullptr;
        if (!UserParseDialogTemplate(bytes.data(), bytes.size(), &model, &why)) {
            for (SheetPage* p : s->pages) FreePage(p, true);
            delete s;
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
    }
    HWND owner = header->hwndParent && IsWindow(header->hwndParent) ? GetAncestor(header->hwndParent, GA_ROOT) : NULL;
    Live().insert(s);
    if (s->modeless) {
        HWND sheet = UserCreateDialogFromTemplate(header->hInstance, model, owner, SheetProc, (LPARAM)s, false);
        if (!sheet) {
            DropUnshown(s);
            return -1;
        }
        Sheet* now = FindSheet(sheet);
        if (now && now->ended && now->result < 0) {
            DestroyWindow(sheet);
            return -1;
        }
        ShowWindow(sheet, SW_SHOW);
        return (INT_PTR)sheet;
    }
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    HWND sheet = UserCreateDialogFromTemplate(header->hInstance, model, owner, SheetProc, (LPARAM)s, true);
    INT_PTR result = -1;
    if (sheet) {
        bool looped = UserRunModalLoop(sheet);
        Sheet* now = FindSheet(sheet);
        if (now && now->ended && looped) result = now->result;
        if (IsWindow(sheet)) DestroyWindow(sheet);
    } else {
        DropUnshown(s);
    }
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return result;
}

void ComctlResetSheets(void)
{
    // The windows are gone already; what is left are pages no sheet took. No callbacks run: the
    // code that made them may be gone too.
    for (Sheet* s : Live()) delete s;
    Live().clear();
    Sheets().clear();
    std::vector<SheetPage*> left(Pages().begin(), Pages().end());
    for (SheetPage* p : left) delete p;
    Pages().clear();
}
