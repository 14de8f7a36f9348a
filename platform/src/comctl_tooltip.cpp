// Tooltips (tooltips_class32): a popup window that holds tools (a window, or an id with a
// rectangle of a window) with their texts; a text of LPSTR_TEXTCALLBACKW is asked of the tool's
// window with TTN_GETDISPINFOW when the tip is shown. Headless, a tip shows only when the
// program asks (TTM_POPUP, TTM_TRACKACTIVATE): TTN_SHOW, then the tip window is visible with the
// text as its window text; TTM_POP hides it again with TTN_POP.
#include "comctl_internal.h"

namespace {
// One tool, identified by hwnd and id together. When callback is set, text stays empty and the
// real text is fetched at each showing.
struct Tool {
    UINT flags;
    HWND hwnd;
    UINT_PTR id;
    RECT rect;
    HINSTANCE inst;
    std::u16string text;
    bool callback;
    LPARAM param;
};

struct TipState : UserControl {
    std::vector<Tool> tools;
    bool active = true;
    // The index in tools of the tool whose tip is visible, or -1. Deleting a tool before it has to
    // shift it.
    int shown = -1;
    int maxWidth = -1;
    // Indexed by the TTDT_* values: automatic, reshow, autopop, initial.
    int delays[4] = {500, 100, 5000, 500};
    std::string Describe() const override { return "tools=" + std::to_string(tools.size()) + (shown >= 0 ? " shown" : ""); }
};

TipState* Of(HWND h) { return UserControlOf<TipState>(h); }

// Both the window and the id must match, so two windows may use the same id. The result is an
// index, which holds only until the list changes.
int FindTool(TipState* t, const TTTOOLINFOW* ti)
{
    if (!ti) return -1;
    for (size_t i = 0; i < t->tools.size(); i++)
        if (t->tools[i].hwnd == ti->hwnd && t->tools[i].id == ti->uId) return (int)i;
    return -1;
}

std::u16string TextOf(HINSTANCE inst, LPCWSTR text)
{
    // A pointer whose value fits in 16 bits is a resource id and must not be read as a string.
    // Null would pass that test as well, so it is ruled out first.
    if (text && IS_INTRESOURCE(text)) {
        // A string resource of the tool's module.
        WCHAR buf[1024];
        int n = LoadStringW(inst, (UINT)(ULONG_PTR)text, buf, 1024);
        // The length comes from LoadStringW, so a failed load, which returns 0, gives an empty
        // text and the unset buffer is not read.
        return std::u16string((const char16_t*)buf, n > 0 ? (size_t)n : 0);
    }
    return ComctlTextOf(text);
}

void Store(Tool* tool, const TTTOOLINFOW* ti)
{
    tool->flags = ti->uFlags;
    tool->hwnd = ti->hwnd;
    tool->id = ti->uId;
    tool->rect = ti->rect;
    tool->inst = ti->hinst;
    // The callback marker is a special pointer value and not a string, so it is recognised before
    // TextOf could read from it.
    tool->callback = ti->lpszText == LPSTR_TEXTCALLBACKW;
    tool->text = tool->callback ? std::u16string() : TextOf(ti->hinst, ti->lpszText);
    // The older, shorter structure ends before lParam, so the field is read only when cbSize says
    // that it is there.
    tool->param = ti->cbSize >= TTTOOLINFOW_V2_SIZE ? ti->lParam : 0;
}

void Fill(const Tool& tool, TTTOOLINFOW* ti)
{
    ti->uFlags = tool.flags;
    ti->hwnd = tool.hwnd;
    ti->uId = tool.id;
    ti->rect = tool.rect;
    ti->hinst = tool.inst;
    if (ti->cbSize >= TTTOOLINFOW_V2_SIZE) ti->lParam = tool.param;
    if (tool.callback) ti->lpszText = LPSTR_TEXTCALLBACKW;
    // A caller's text buffer (80 characters, the documented size) receives the text.
    else if (ti->lpszText && ti->lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(ti->lpszText))
        ComctlCopyText(tool.text, ti->lpszText, 80);
}

// Sends a notification about a tool to the tool's window.
LRESULT NotifyTool(HWND tip, const Tool& tool, UINT code, NMHDR* hdr)
{
    // SendMessageW returns after the handler has finished, so hdr may live on the caller's stack.
    // The handler can also write its answer into the structure around it, as Show needs for
    // TTN_GETDISPINFOW.
    hdr->hwndFrom = tip;
    hdr->idFrom = tool.id;
    hdr->code = code;
    return tool.hwnd ? SendMessageW(tool.hwnd, WM_NOTIFY, (WPARAM)tool.id, (LPARAM)hdr) : 0;
}

void Show(HWND h, int i)
{
    TipState* t = Of(h);
    if (!t || !t->active || i < 0 || i >= (int)t->tools.size()) return;
    // A copy, because handlers called below may add or delete tools, which would leave a reference
    // into the vector dangling.
    Tool tool = t->tools[(size_t)i];
    std::u16string text = tool.text;
    if (tool.callback) {
        NMTTDISPINFOW di = {};
        di.lParam = tool.param;
        di.uFlags = tool.flags;
        NotifyTool(h, tool, TTN_GETDISPINFOW, &di.hdr);
        // The handler may have filled all 80 characters, so the last one is forced to be the
        // terminator before the buffer is read as a string.
        di.szText[79] = 0;
        // A pointer or resource id set by the handler wins; if lpszText is still null, the text is
        // what was written to szText.
        text = di.lpszText ? TextOf(di.hinst, di.lpszText) : std::u16string((const char16_t*)di.szText);
    }
    if (!(t = Of(h))) return;
    NMHDR hdr = {};
    NotifyTool(h, tool, TTN_SHOW, &hdr);
    // Looked up again after each notification, since the handler may have destroyed the tip
    // window.
    if (!(t = Of(h))) return;
    t->shown = i;
    SetWindowTextW(h, (LPCWSTR)text.c_str());
    // Shows the tip without activating it, so the program's window keeps the focus.
    ShowWindow(h, SW_SHOWNA);
}

void Pop(HWND h)
{
    TipState* t = Of(h);
    if (!t || t->shown < 0) return;
    Tool tool = t->tools[(size_t)t->shown];
    // Reset before the window is hidden and the tool notified, so a TTM_POP sent from the handler
    // finds nothing shown and returns at once. The tool was copied above for the same
    // notification.
    t->shown = -1;
    ShowWindow(h, SW_HIDE);
    NMHDR hdr = {};
    NotifyTool(h, tool, TTN_POP, &hdr);
}

LRESULT CALLBACK TipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    TipState* t = ComctlState<TipState>(h, msg);
    UserWnd* w = UserFind(h);
    if (!t || !w || msg == WM_NCCREATE) return DefWindowProcW(h, msg, wp, lp);
    switch (msg) {
    // The mouse passes through the tip to the window of the same thread beneath it.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn, but the pair validates the update region; without it WM_PAINT would
        // keep coming.
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case TTM_ACTIVATE:
        t->active = wp != 0;
        if (!wp) Pop(h);
        return 0;
    case TTM_ADDTOOLW: {
        const TTTOOLINFOW* ti = (const TTTOOLINFOW*)lp;
        // A second tool with the same window and id is refused, because FindTool could never reach
        // it.
        if (!ti || ti->cbSize < TTTOOLINFOW_V1_SIZE || FindTool(t, ti) >= 0) return FALSE;
        Tool tool{};
        Store(&tool, ti);
        t->tools.push_back(tool);
        return TRUE;
    }
    case TTM_DELTOOLW: {
        int i = FindTool(t, (const TTTOOLINFOW*)lp);
        if (i < 0) return 0;
        // The tip is popped while its tool is still in the list, as Pop reads the tool to send
        // TTN_POP.
        if (t->shown == i) Pop(h);
        if ((t = Of(h))) {
            t->tools.erase(t->tools.begin() + i);
            // The tools after the deleted one move down: with tool 3 shown, deleting tool 1 makes
            // shown 2.
            if (t->shown > i) t->shown--;
        }
        return 0;
    }
    case TTM_GETTOOLCOUNT: return (LRESULT)t->tools.size();
    case TTM_GETTOOLINFOW:
    case TTM_ENUMTOOLSW: {
        TTTOOLINFOW* ti = (TTTOOLINFOW*)lp;
        if (!ti || ti->cbSize < TTTOOLINFOW_V1_SIZE) return FALSE;
        // TTM_ENUMTOOLSW takes wParam as an index, TTM_GETTOOLINFOW searches by window and id.
        // From here on both are the same.
        int i = msg == TTM_ENUMTOOLSW ? ((int)wp < (int)t->tools.size() ? (int)wp : -1) : FindTool(t, ti);
        if (i < 0) return FALSE;
        Fill(t->tools[(size_t)i], ti);
        return TRUE;
    }
    case TTM_SETTOOLINFOW:
    case TTM_UPDATETIPTEXTW:
    case TTM_NEWTOOLRECTW: {
        const TTTOOLINFOW* ti = (const TTTOOLINFOW*)lp;
        int i = FindTool(t, ti);
        if (i < 0) return 0;
        Tool& tool = t->tools[(size_t)i];
        if (msg == TTM_SETTOOLINFOW) Store(&tool, ti);
        else if (msg == TTM_NEWTOOLRECTW) tool.rect = ti->rect;
        else {
            tool.callback = ti->lpszText == LPSTR_TEXTCALLBACKW;
            // A string id is loaded from the module given now, or from the one stored with the
            // tool when none is given.
            tool.text = tool.callback ? std::u16string() : TextOf(ti->hinst ? ti->hinst : tool.inst, ti->lpszText);
            if (t->shown == i) SetWindowTextW(h, (LPCWSTR)tool.text.c_str());
        }
        return 0;
    }
    case TTM_GETTEXTW: {
        // wParam: the buffer's size in characters (0: 80, as older callers assume).
        TTTOOLINFOW* ti = (TTTOOLINFOW*)lp;
        int i = FindTool(t, ti);
        if (i < 0 || !ti->lpszText || ti->lpszText == LPSTR_TEXTCALLBACKW) return 0;
        ComctlCopyText(t->tools[(size_t)i].text, ti->lpszText, wp ? (int)wp : 80);
        return 0;
    }
    case TTM_SETMAXTIPWIDTH: {
        int old = t->maxWidth;
        t->maxWidth = (int)lp;
        return old;
    }
    case TTM_GETMAXTIPWIDTH: return t->maxWidth;
    case TTM_SETDELAYTIME: {
        int ms = (int)(short)LOWORD(lp);
        if (wp == TTDT_AUTOMATIC) {
            int base = ms < 0 ? 500 : ms;
            // The three times derive from one base: 400 gives 400 initial, 80 reshow and 4000
            // autopop. A negative value takes the base 500, which restores the defaults 500, 100
            // and 5000.
            t->delays[TTDT_INITIAL] = base, t->delays[TTDT_RESHOW] = base / 5, t->delays[TTDT_AUTOPOP] = base * 10;
        } else if (wp < 4) {
            t->delays[wp] = ms < 0 ? (wp == TTDT_RESHOW ? 100 : wp == TTDT_AUTOPOP ? 5000 : 500) : ms;
        }
        return 0;
    }
    case TTM_GETDELAYTIME: return wp < 4 ? t->delays[wp] : 0;
    case TTM_TRACKACTIVATE: {
        int i = FindTool(t, (const TTTOOLINFOW*)lp);
        if (wp) Show(h, i);
        else if (i >= 0 && i == t->shown) Pop(h);
        return 0;
    }
    case TTM_TRACKPOSITION:
        SetWindowPos(h, NULL, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    case TTM_POPUP: {
        // The tool under the cursor, else the first one.
        POINT pt;
        GetCursorPos(&pt);
        // Without any tool the index stays -1, which Show ignores.
        int at = t->tools.empty() ? -1 : 0;
        for (size_t i = 0; i < t->tools.size(); i++) {
            const Tool& tool = t->tools[i];
            if (!IsWindow(tool.hwnd)) continue;
            RECT r = tool.rect;
            // A tool that is a window is tested by its current screen rectangle. Other rectangles
            // are in client coordinates and are mapped as two points: (10, 10, 50, 30) in a client
            // area at (100, 200) becomes (110, 210, 150, 230). The first match wins.
            if (tool.flags & TTF_IDISHWND) GetWindowRect((HWND)tool.id, &r);
            else MapWindowPoints(tool.hwnd, NULL, (LPPOINT)&r, 2);
            if (PtInRect(&r, pt)) {
                at = (int)i;
                break;
            }
        }
        Show(h, at);
        return 0;
    }
    case TTM_POP: Pop(h); return 0;
    case TTM_RELAYEVENT: return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

void ComctlRegisterTooltip(void)
{
    UserRegisterSystemClass(u"tooltips_class32", CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS, TipProc, 0, NULL, NULL);
}
