// Input state and the scripted user's hands: focus, activation, mouse capture, the cursor and
// its position, the key map behind GetKeyState, and the helpers that
// deliver a click, a key or typed text with the messages Windows sends for them.
#include "user_internal.h"
#include <mutex>

namespace {
// NULL means that no window holds the role. UserWindowGone clears them so that they do not keep
// the handle of a destroyed window.
HWND g_focus, g_active, g_capture;
HCURSOR g_cursor;
int g_cursorCount;
POINT g_cursorPos;
// Holds only keys that are down or toggled; a missing key is up and untoggled. The map is never
// freed, so it stays usable while other static objects are torn down at exit.
std::map<int, SHORT>& Keys()
{
    static auto* k = new std::map<int, SHORT>;
    return *k;
}

// Delivers a posted input message and pumps the queue, so that the window's subclass chain
// and dialog navigation see it as they would see the user's input.
void Deliver(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    // The pump runs whatever handlers the message sets off, so h may no longer exist on return.
    // Callers check IsWindow before they go on.
    PostMessageW(h, msg, wp, lp);
    PlatUiPump();
}

// Reads the key map, so the map has to be updated before this is called. That way a press carries
// its own button's flag and the release does not.
WPARAM MouseKeys()
{
    WPARAM k = 0;
    if (UserKeyDown(VK_LBUTTON)) k |= MK_LBUTTON;
    if (UserKeyDown(VK_RBUTTON)) k |= MK_RBUTTON;
    if (UserKeyDown(VK_SHIFT)) k |= MK_SHIFT;
    if (UserKeyDown(VK_CONTROL)) k |= MK_CONTROL;
    return k;
}

// The point in the window's client area (centre by default) and the cursor moved there.
POINT ClickPoint(HWND h, const POINT* pt)
{
    POINT p;
    if (pt) {
        p = *pt;
    } else {
        RECT r;
        GetClientRect(h, &r);
        // A client rectangle starts at 0,0, so half of right and bottom is the centre: 200 by 50
        // gives 100,25.
        p = {r.right / 2, r.bottom / 2};
    }
    // The cursor is kept in screen coordinates, while the caller gets the client point back for
    // the message.
    POINT screen = p;
    ClientToScreen(h, &screen);
    g_cursorPos = screen;
    return p;
}

void Button(HWND h, POINT p, UINT down, UINT up, int vk)
{
    HWND target = g_capture ? g_capture : h;
    // Hit testing takes screen coordinates, unlike the button messages. Its result is passed on to
    // WM_SETCURSOR, as before a real press.
    LPARAM hit = SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(g_cursorPos.x, g_cursorPos.y));
    SendMessageW(h, WM_SETCURSOR, (WPARAM)h, MAKELPARAM((WORD)hit, down));
    if (!IsWindow(h)) return;
    // The button goes down in the key map before the message is delivered, so that MouseKeys and a
    // handler calling GetKeyState both see it pressed.
    PlatUiSetKeyState(vk, TRUE, FALSE);
    Deliver(target, down, MouseKeys(), MAKELPARAM(p.x, p.y));
    if (!IsWindow(h)) {
        // The button must come up even if the press destroyed the window, or later input would see
        // it as still held.
        PlatUiSetKeyState(vk, FALSE, FALSE);
        return;
    }
    // The release goes to the window that captured the mouse on the press, in its coordinates.
    PlatUiSetKeyState(vk, FALSE, FALSE);
    target = g_capture ? g_capture : h;
    POINT q = g_cursorPos;
    ScreenToClient(target, &q);
    Deliver(target, up, MouseKeys(), MAKELPARAM(q.x, q.y));
}
}  // namespace

// Bit 0x8000 is the down state. A key that is only toggled holds 1 and does not count as down.
bool UserKeyDown(int vk)
{
    auto it = Keys().find(vk);
    return it != Keys().end() && (it->second & 0x8000);
}

// Only forgets the window; no focus, activation or capture messages are sent.
void UserWindowGone(HWND h)
{
    if (g_focus == h) g_focus = NULL;
    if (g_active == h) g_active = NULL;
    if (g_capture == h) g_capture = NULL;
}

// Returns to the starting state silently, so the window that had the focus gets no WM_KILLFOCUS.
void UserResetInput(void)
{
    g_focus = g_active = g_capture = NULL;
    g_cursor = NULL;
    g_cursorCount = 0;
    g_cursorPos = {0, 0};
    Keys().clear();
}

// --- focus and activation -------------------------------------------------------------------

PLAT_EXPORT HWND WINAPI SetFocus(HWND h)
{
    HWND old = g_focus;
    if (h) {
        UserWnd* w = UserCheck(h);
        if (!w) return NULL;
        if (h == old) return old;
        UserWnd* top = w;
        while ((top->style & WS_CHILD) && top->parent) top = UserFind(top->parent);
        // The top-level window is activated before the focus moves. Its handlers may destroy h,
        // hence the check that follows.
        if (top && top->handle != g_active) SetActiveWindow(top->handle);
        if (!IsWindow(h)) return NULL;
    } else if (!old) {
        return NULL;
    }
    if (old && IsWindow(old)) {
        // While the old window handles WM_KILLFOCUS, GetFocus returns NULL. The new window becomes
        // the focus only after that, and only if it still exists.
        g_focus = NULL;
        SendMessageW(old, WM_KILLFOCUS, (WPARAM)h, 0);
    }
    if (h && IsWindow(h)) {
        g_focus = h;
        SendMessageW(h, WM_SETFOCUS, (WPARAM)old, 0);
    }
    return old;
}

PLAT_EXPORT HWND WINAPI GetFocus(void) { return g_focus; }

PLAT_EXPORT HWND WINAPI SetActiveWindow(HWND h)
{
    HWND old = g_active;
    if (h == old) return old;
    if (h) {
        UserWnd* w = UserCheck(h);
        if (!w) return NULL;
        while ((w->style & WS_CHILD) && w->parent) w = UserFind(w->parent);
        h = w->handle;
        // A child has just been resolved to its top-level window, which may be the active one
        // already. Then no messages are due.
        if (h == old) return old;
    }
    if (old && IsWindow(old)) {
        // The old window hears of the change while it is still recorded as active; the new one is
        // recorded first and told afterwards.
        SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), (LPARAM)h);
    }
    g_active = h;
    if (h && IsWindow(h)) {
        SendMessageW(h, WM_NCACTIVATE, TRUE, 0);
        SendMessageW(h, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), (LPARAM)old);
    }
    return old;
}

PLAT_EXPORT HWND WINAPI GetActiveWindow(void) { return g_active; }
PLAT_EXPORT HWND WINAPI GetForegroundWindow(void) { return g_active; }
PLAT_EXPORT BOOL WINAPI SetForegroundWindow(HWND h)
{
    if (!UserCheck(h)) return FALSE;
    SetActiveWindow(h);
    return TRUE;
}

// --- capture and cursor ----------------------------------------------------------------------

PLAT_EXPORT HWND WINAPI SetCapture(HWND h)
{
    HWND old = g_capture;
    if (h && !UserCheck(h)) return NULL;
    g_capture = h;
    // The new owner is already recorded, so GetCapture in the handler names it. Capturing again
    // for the same window sends nothing.
    if (old && old != h && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, (LPARAM)h);
    return old;
}

PLAT_EXPORT HWND WINAPI GetCapture(void) { return g_capture; }

PLAT_EXPORT BOOL WINAPI ReleaseCapture(void)
{
    HWND old = g_capture;
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no capture
    // and does not recurse.
    g_capture = NULL;
    if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetCursorPos(LPPOINT p)
{
    if (!p) return FALSE;
    *p = g_cursorPos;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI SetCursorPos(int x, int y)
{
    // Only records the position; no mouse message is sent.
    g_cursorPos = {x, y};
    return TRUE;
}

PLAT_EXPORT HCURSOR WINAPI SetCursor(HCURSOR c)
{
    HCURSOR old = g_cursor;
    g_cursor = c;
    return old;
}

PLAT_EXPORT HCURSOR WINAPI GetCursor(void) { return g_cursor; }

// Returns the new count, which starts at 0, so a first hide gives -1.
PLAT_EXPORT int WINAPI ShowCursor(BOOL show) { return show ? ++g_cursorCount : --g_cursorCount; }

PLAT_EXPORT SHORT WINAPI GetKeyState(int vk)
{
    auto it = Keys().find(vk & 0xFF);
    return it == Keys().end() ? 0 : it->second;
}

// Drops the toggle bit: a key stored as 0x8001 reads as 0x8000 here.
PLAT_EXPORT SHORT WINAPI GetAsyncKeyState(int vk) { return (SHORT)(GetKeyState(vk) & 0x8000); }

PLAT_EXPORT UINT WINAPI GetDoubleClickTime(void) { return 500; }

PLAT_EXPORT void PlatUiSetKeyState(int vk, BOOL down, BOOL toggled)
{
    // Packs the state the way GetKeyState returns it, with down in the top bit and toggled in the
    // lowest. A result of zero removes the entry instead of storing it.
    SHORT v = (SHORT)((down ? 0x8000 : 0) | (toggled ? 1 : 0));
    if (v) Keys()[vk & 0xFF] = v;
    else Keys().erase(vk & 0xFF);
}

PLAT_EXPORT void PlatUiResetKeys(void) { Keys().clear(); }

// --- the scripted user's actions ----------------------------------------------------------------

PLAT_EXPORT UINT PlatUiPump(void)
{
    // Bounded: a window that asks for painting without ever validating would keep this busy.
    UINT n = 0;
    MSG m;
    while (n < UserLoopCap() && PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) {
        n++;
        if (m.message == WM_QUIT) {
            // The quit message was taken off the queue, so it is posted again for the message loop
            // that is meant to end on it.
            PostQuitMessage((int)m.wParam);
            break;
        }
        HWND dlg = m.hwnd ? UserOwningDialog(m.hwnd) : NULL;
        // Messages the dialog uses up, such as Tab navigation, must not be dispatched a second
        // time. They still count towards the bound.
        if (dlg && IsDialogMessageW(dlg, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    if (n >= UserLoopCap()) UserLoopFailed("pumping the queue did not come to an end");
    return n;
}

PLAT_EXPORT BOOL PlatUiClick(HWND h, const POINT* pt)
{
    if (!UserCheck(h)) return FALSE;
    POINT p = ClickPoint(h, pt);
    Button(h, p, WM_LBUTTONDOWN, WM_LBUTTONUP, VK_LBUTTON);
    return TRUE;
}

PLAT_EXPORT BOOL PlatUiDoubleClick(HWND h, const POINT* pt)
{
    UserWnd* w = UserCheck(h);
    if (!w) return FALSE;
    POINT p = ClickPoint(h, pt);
    Button(h, p, WM_LBUTTONDOWN, WM_LBUTTONUP, VK_LBUTTON);
    // The first click may have closed the window. That still counts as success, and the second
    // click is dropped.
    if (!(w = UserFind(h))) return TRUE;
    // The second press is a double click only for a class that asks for them.
    Button(h, p, (w->cls->style & CS_DBLCLKS) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, WM_LBUTTONUP, VK_LBUTTON);
    return TRUE;
}

PLAT_EXPORT BOOL PlatUiPressKey(HWND h, UINT vk)
{
    // Without a window the key goes to whichever one has the focus.
    HWND target = h ? h : g_focus;
    if (!target || !UserCheck(target)) return FALSE;
    PlatUiSetKeyState((int)vk, TRUE, FALSE);
    Deliver(target, WM_KEYDOWN, vk, 1);
    // The character a key makes, as TranslateMessage would post it.
    WCHAR ch = 0;
    if (vk == VK_RETURN) ch = '\r';
    else if (vk == VK_ESCAPE) ch = 27;
    else if (vk == VK_BACK) ch = 8;
    else if (vk == VK_TAB) ch = '\t';
    else if (vk == VK_SPACE) ch = ' ';
    else if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        ch = (WCHAR)((vk >= 'A' && !UserKeyDown(VK_SHIFT)) ? vk + 32 : vk);
    // Ctrl turns a letter into its control character, replacing the one chosen above: 'C' (67)
    // gives 3, which the edit control takes as copy.
    if (UserKeyDown(VK_CONTROL) && vk >= 'A' && vk <= 'Z') ch = (WCHAR)(vk - 'A' + 1);
    // When no window was named, the character follows the focus, which the key press may have
    // moved.
    HWND now = g_focus && !h ? g_focus : target;
    if (ch && IsWindow(now)) Deliver(now, WM_CHAR, ch, 1);
    PlatUiSetKeyState((int)vk, FALSE, FALSE);
    now = g_focus && !h ? g_focus : target;
    // The lParam holds a repeat count of 1 with the previous-state and transition bits set, as for
    // a released key.
    if (IsWindow(now)) Deliver(now, WM_KEYUP, vk, (LPARAM)0xC0000001u);
    return TRUE;
}

PLAT_EXPORT BOOL PlatUiType(HWND h, LPCWSTR text)
{
    if (!UserCheck(h) || !text) return FALSE;
    if (g_focus != h) SetFocus(h);
    // Sends characters only, without key presses, so the key map is untouched. Typing stops if a
    // character destroys the window, and the result is then FALSE.
    for (LPCWSTR p = text; *p && IsWindow(h); p++) Deliver(h, WM_CHAR, *p, 1);
    return IsWindow(h);
}

PLAT_EXPORT BOOL PlatUiClickItem(HWND dialog, int id)
{
    HWND c = GetDlgItem(dialog, id);
    if (!c) return FALSE;
    return PlatUiClick(c, NULL);
}

PLAT_EXPORT BOOL PlatUiSelect(HWND control, int index)
{
    if (!UserCheck(control)) return FALSE;
    if (!IsWindowEnabled(control) || !IsWindowVisible(control)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int common = ComctlUserSelect(control, index);
    // A negative answer from the first helper passes the request on to the list helper. Zero or
    // more is already the result.
    return common >= 0 ? (BOOL)common : UserListUserSelect(control, index);
}

PLAT_EXPORT BOOL PlatUiScroll(HWND control, UINT code, int position)
{
    if (!UserCheck(control)) return FALSE;
    int common = ComctlUserScroll(control, code, position);
    return common >= 0 ? (BOOL)common : UserScrollUserAction(control, code, position);
}
