// The up-down control (msctls_updown32): a position within a range (the default range runs from
// 100 down to 0, so the up arrow lowers the number unless the range is set the other way), a step
// from the first acceleration entry, wrapping, and a buddy window that shows the position in
// decimal (with thousands separators unless UDS_NOTHOUSANDS) or hexadecimal. An arrow press asks
// the parent first (UDN_DELTAPOS; a non-zero answer refuses the step), moves, updates the buddy,
// then sends WM_VSCROLL (WM_HSCROLL for UDS_HORZ) with SB_THUMBPOSITION and, on release,
// SB_ENDSCROLL. With UDS_ARROWKEYS the up and down arrow keys step the control, pressed on it or
// on its buddy: the buddy is subclassed while it is the buddy (its procedure and the control
// are kept as window properties of the buddy, so the buddy keeps working after the control
// is gone).
#include "comctl_internal.h"
#include "gdi_internal.h"

namespace {
struct UpDownState : UserControl {
    int lower = 100, upper = 0, pos = 0;
    int base = 10;
    HWND buddy = NULL;
    std::vector<UDACCEL> accel = {{0, 1}};
    std::string Describe() const override
    {
        return "pos=" + std::to_string(pos) + " range=" + std::to_string(lower) + ".." + std::to_string(upper);
    }
};

UpDownState* Of(HWND h) { return UserControlOf<UpDownState>(h); }

int Lo(const UpDownState* u) { return u->lower < u->upper ? u->lower : u->upper; }
int Hi(const UpDownState* u) { return u->lower < u->upper ? u->upper : u->lower; }
int Clamp(const UpDownState* u, int v) { return v < Lo(u) ? Lo(u) : (v > Hi(u) ? Hi(u) : v); }

std::u16string Format(const UpDownState* u, DWORD style)
{
    char buf[32];
    if (u->base == 16) {
        snprintf(buf, sizeof buf, "0x%04X", (unsigned)u->pos);
    } else {
        snprintf(buf, sizeof buf, "%d", u->pos);
        if (!(style & UDS_NOTHOUSANDS)) {
            std::string s = buf, out;
            size_t start = s[0] == '-' ? 1 : 0, digits = s.size() - start;
            out = s.substr(0, start);
            for (size_t i = 0; i < digits; i++) {
                if (i && (digits - i) % 3 == 0) out += ',';
                out += s[start + i];
            }
            snprintf(buf, sizeof buf, "%s", out.c_str());
        }
    }
    std::u16string r;
    for (const char* p = buf; *p; p++) r.push_back((char16_t)*p);
    return r;
}

void ShowInBuddy(HWND h)
{
    UserWnd* w = UserFind(h);
    UpDownState* u = Of(h);
    if (!w || !u || !u->buddy || !(w->style & UDS_SETBUDDYINT) || !IsWindow(u->buddy)) return;
    std::u16string text = Format(u, w->style);
    SetWindowTextW(u->buddy, (LPCWSTR)text.c_str());
}

// The number the buddy shows; false when its text is no number of the base within the range.
bool ReadBuddy(HWND h, UpDownState* u, int* out)
{
    WCHAR buf[64];
    int n = GetWindowTextW(u->buddy, buf, 64);
    if (n <= 0) return false;
    long long v = 0;
    int i = 0;
    bool negative = false, any = false;
    if (u->base == 16) {
        if (n > 2 && buf[0] == '0' && (buf[1] == 'x' || buf[1] == 'X')) i = 2;
        for (; i < n; i++) {
            WCHAR c = buf[i];
            int d = c >= '0' && c <= '9'
                        ? c - '0'
                        : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1));
            if (d < 0 || v > 0xFFFFFFF) return false;
            v = v * 16 + d;
            any = true;
        }
    } else {
        if (buf[0] == '-') negative = true, i = 1;
        for (; i < n; i++) {
            if (buf[i] == ',') continue;
            if (buf[i] < '0' || buf[i] > '9' || v > 0xFFFFFFF) return false;
            v = v * 10 + (buf[i] - '0');
            any = true;
        }
    }
    if (!any) return false;
    if (negative) v = -v;
    (void)h;
    if (v < Lo(u) || v > Hi(u)) return false;
    *out = (int)v;
    return true;
}

void Tell(HWND h, UINT code, int pos)
{
    UserWnd* w = UserFind(h);
    if (w) ComctlTellScroll(h, !(w->style & UDS_HORZ), code, pos, code == SB_THUMBPOSITION);
}

void Paint(HWND h, HDC dc, const RECT* client)
{
    UserWnd* w = UserFind(h);
    if (w) GdiPaintUpDown(dc, client, (w->style & UDS_HORZ) != 0, 0, IsWindowEnabled(h) != FALSE);
}

bool Step(HWND h, bool up);

const char16_t kBuddyControl[] = u"VplxUpDown", kBuddyProc[] = u"VplxUpDownProc";

// The buddy's procedure while an up-down with UDS_ARROWKEYS holds it.
LRESULT CALLBACK BuddyProc(HWND b, UINT msg, WPARAM wp, LPARAM lp)
{
    WNDPROC old = (WNDPROC)GetPropW(b, (LPCWSTR)kBuddyProc);
    HWND control = (HWND)GetPropW(b, (LPCWSTR)kBuddyControl);
    UpDownState* u = Of(control);
    UserWnd* w = UserFind(control);
    bool arrows = u && w && u->buddy == b && (w->style & UDS_ARROWKEYS) && (wp == VK_UP || wp == VK_DOWN);
    if (msg == WM_KEYDOWN && arrows) {
        Step(control, wp == VK_UP);
        return 0;
    }
    if (msg == WM_KEYUP && arrows) {
        Tell(control, SB_ENDSCROLL, 0);
        return 0;
    }
    if (msg == WM_NCDESTROY) {
        RemovePropW(b, (LPCWSTR)kBuddyControl);
        RemovePropW(b, (LPCWSTR)kBuddyProc);
        if (old) SetWindowLongPtrW(b, GWLP_WNDPROC, (LONG_PTR)old);
    }
    return old ? CallWindowProcW(old, b, msg, wp, lp) : DefWindowProcW(b, msg, wp, lp);
}

// Takes the buddy's arrow keys (UDS_ARROWKEYS), or gives them back.
void HookBuddy(HWND h, HWND buddy, bool on)
{
    UserWnd* w = UserFind(h);
    if (!buddy || !IsWindow(buddy) || !w) return;
    bool hooked = GetPropW(buddy, (LPCWSTR)kBuddyProc) != NULL;
    if (on && !hooked && (w->style & UDS_ARROWKEYS)) {
        WNDPROC old = (WNDPROC)SetWindowLongPtrW(buddy, GWLP_WNDPROC, (LONG_PTR)BuddyProc);
        SetPropW(buddy, (LPCWSTR)kBuddyProc, (HANDLE)old);
        SetPropW(buddy, (LPCWSTR)kBuddyControl, (HANDLE)h);
    } else if (!on && hooked && (HWND)GetPropW(buddy, (LPCWSTR)kBuddyControl) == h) {
        WNDPROC old = (WNDPROC)RemovePropW(buddy, (LPCWSTR)kBuddyProc);
        RemovePropW(buddy, (LPCWSTR)kBuddyControl);
        // Only a procedure still ours is put back: a later subclass keeps its chain.
        if ((WNDPROC)GetWindowLongPtrW(buddy, GWLP_WNDPROC) == BuddyProc)
            SetWindowLongPtrW(buddy, GWLP_WNDPROC, (LONG_PTR)old);
        else SetPropW(buddy, (LPCWSTR)kBuddyProc, (HANDLE)old);
    }
}

// One press of an arrow: up (or right) when up is true.
bool Step(HWND h, bool up)
{
    UpDownState* u = Of(h);
    UserWnd* w = UserFind(h);
    if (!u || !w) return false;
    if (u->buddy && (w->style & UDS_SETBUDDYINT)) {
        int v;
        if (ReadBuddy(h, u, &v)) u->pos = v;
    }
    int inc = (int)u->accel[0].nInc;
    int delta = (up ? 1 : -1) * (u->upper >= u->lower ? inc : -inc);
    NMUPDOWN nm = {};
    nm.iPos = u->pos;
    nm.iDelta = delta;
    if (ComctlNotify(h, UDN_DELTAPOS, &nm.hdr)) return true;  // the parent refused the step
    if (!(u = Of(h)) || !(w = UserFind(h))) return true;
    int to = u->pos + nm.iDelta;
    if (to > Hi(u)) to = (w->style & UDS_WRAP) ? Lo(u) : Hi(u);
    else if (to < Lo(u)) to = (w->style & UDS_WRAP) ? Hi(u) : Lo(u);
    if (to == u->pos) return true;
    u->pos = to;
    ShowInBuddy(h);
    Tell(h, SB_THUMBPOSITION, to);
    return true;
}

// Places the control at the buddy's side (UDS_ALIGNRIGHT / UDS_ALIGNLEFT), taking its width from
// the buddy.
void Align(HWND h)
{
    UserWnd* w = UserFind(h);
    UpDownState* u = Of(h);
    if (!w || !u || !u->buddy || !(w->style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
    UserWnd* b = UserFind(u->buddy);
    if (!b || b->parent != w->parent) return;
    int width = w->rect.right - w->rect.left;
    RECT br = b->rect;
    if (w->style & UDS_ALIGNRIGHT) {
        MoveWindow(u->buddy, br.left, br.top, br.right - br.left - width, br.bottom - br.top, FALSE);
        MoveWindow(h, br.right - width, br.top, width, br.bottom - br.top, FALSE);
    } else {
        MoveWindow(u->buddy, br.left + width, br.top, br.right - br.left - width, br.bottom - br.top, FALSE);
        MoveWindow(h, br.left, br.top, width, br.bottom - br.top, FALSE);
    }
}

LRESULT CALLBACK UpDownProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    UpDownState* u = ComctlState<UpDownState>(h, msg);
    UserWnd* w = UserFind(h);
    if (!u || !w || msg == WM_NCCREATE) return DefWindowProcW(h, msg, wp, lp);
    switch (msg) {
    case WM_CREATE:
        if (w->style & UDS_AUTOBUDDY) {
            u->buddy = GetWindow(h, GW_HWNDPREV);
            HookBuddy(h, u->buddy, true);
            Align(h);
            ShowInBuddy(h);
        }
        return 0;
    case WM_DESTROY: HookBuddy(h, u->buddy, false); return 0;
    case WM_LBUTTONDOWN: {
        // The upper half (the right half of a horizontal one) is the up arrow.
        RECT c;
        GetClientRect(h, &c);
        int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        bool up = (w->style & UDS_HORZ) ? x >= c.right / 2 : y < c.bottom / 2;
        Step(h, up);
        return 0;
    }
    case WM_LBUTTONUP: Tell(h, SB_ENDSCROLL, 0); return 0;
    case WM_KEYDOWN:
        if ((w->style & UDS_ARROWKEYS) && (wp == VK_UP || wp == VK_DOWN)) Step(h, wp == VK_UP);
        return 0;
    case WM_KEYUP:
        if ((w->style & UDS_ARROWKEYS) && (wp == VK_UP || wp == VK_DOWN)) Tell(h, SB_ENDSCROLL, 0);
        return 0;
    case WM_PAINT: ComctlPaint(h, Paint); return 0;
    case UDM_SETRANGE:
        u->upper = (int)(short)LOWORD(lp);
        u->lower = (int)(short)HIWORD(lp);
        u->pos = Clamp(u, u->pos);
        return 0;
    case UDM_GETRANGE: return MAKELRESULT((WORD)u->upper, (WORD)u->lower);
    case UDM_SETRANGE32:
        u->lower = (int)wp;
        u->upper = (int)lp;
        u->pos = Clamp(u, u->pos);
        return 0;
    case UDM_GETRANGE32:
        if (wp) *(int*)wp = u->lower;
        if (lp) *(int*)lp = u->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        int old = u->pos;
        u->pos = Clamp(u, msg == UDM_SETPOS ? (int)(short)LOWORD(lp) : (int)lp);
        ShowInBuddy(h);
        return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        // With a number buddy, the buddy's text is the position; a text that is no number in the
        // range is an error (the high word of UDM_GETPOS, *lParam of UDM_GETPOS32).
        bool error = false;
        if (u->buddy && (w->style & UDS_SETBUDDYINT)) {
            int v;
            if (ReadBuddy(h, u, &v)) u->pos = v;
            else error = true;
        }
        if (msg == UDM_GETPOS32) {
            if (lp) *(BOOL*)lp = error;
            return u->pos;
        }
        return MAKELRESULT((WORD)u->pos, error ? 1 : 0);
    }
    case UDM_SETBUDDY: {
        HWND old = u->buddy;
        HookBuddy(h, old, false);
        u->buddy = (HWND)wp;
        HookBuddy(h, u->buddy, true);
        Align(h);
        ShowInBuddy(h);
        return (LRESULT)old;
    }
    case UDM_GETBUDDY: return (LRESULT)u->buddy;
    case UDM_SETBASE: {
        if (wp != 10 && wp != 16) return 0;
        int old = u->base;
        u->base = (int)wp;
        ShowInBuddy(h);
        return old;
    }
    case UDM_GETBASE: return u->base;
    case UDM_SETACCEL: {
        const UDACCEL* a = (const UDACCEL*)lp;
        if (!wp || !a) return FALSE;
        u->accel.assign(a, a + wp);
        return TRUE;
    }
    case UDM_GETACCEL: {
        UDACCEL* a = (UDACCEL*)lp;
        UINT n = (UINT)u->accel.size();
        UINT want = wp ? *(UINT*)wp : 0;
        for (UINT i = 0; a && i < want && i < n; i++) a[i] = u->accel[i];
        return n;
    }
    }
    return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

int ComctlUpDownUserAction(HWND control, UINT code, int position)
{
    (void)position;
    if (!Of(control)) return -1;
    if (!IsWindowEnabled(control) || (code != SB_LINEUP && code != SB_LINEDOWN)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A click on the arrow: SB_LINEUP is the up (right) arrow.
    RECT c;
    GetClientRect(control, &c);
    UserWnd* w = UserFind(control);
    bool horz = w && (w->style & UDS_HORZ);
    bool up = code == SB_LINEUP;
    POINT pt = horz ? POINT{up ? c.right * 3 / 4 : c.right / 4, c.bottom / 2}
                    : POINT{c.right / 2, up ? c.bottom / 4 : c.bottom * 3 / 4};
    return PlatUiClick(control, &pt);
}

void ComctlRegisterUpDown(void)
{
    UserRegisterSystemClass(u"msctls_updown32", CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW, UpDownProc, 0, NULL, NULL);
}
