// The SCROLLBAR class and the scroll bars of windows with WS_HSCROLL / WS_VSCROLL: range,
// page and position with the documented clamping (the position runs from min to
// max - max(page - 1, 0)), and the user's clicks reported to the parent as WM_HSCROLL or
// WM_VSCROLL codes: arrows SB_LINEUP/SB_LINEDOWN, the trough SB_PAGEUP/SB_PAGEDOWN, the thumb
// SB_THUMBTRACK then SB_THUMBPOSITION, every action closed by SB_ENDSCROLL. The bar never moves
// itself: the parent sets the new position, as on Windows.
#include "user_internal.h"
#include "gdi_internal.h"
#include <algorithm>

namespace {
// State of a SCROLLBAR control, hung on its window at WM_NCCREATE. The bars of an ordinary window
// have no such object; theirs is in the window's scroll array.
struct ScrollState : UserControl {
    UserScrollState info = {0, 0, 0, 0, 0};
    // True from a press on the thumb until the release. Meanwhile mouse moves change info.trackPos
    // and leave info.pos alone.
    bool tracking = false;
    std::string Describe() const override
    {
        return "range=" + std::to_string(info.min) + ".." + std::to_string(info.max) + " page=" + std::to_string(info.page) +
               " pos=" + std::to_string(info.pos);
    }
};

// The last position at which a whole page still fits: 0 to 99 with page 10 gives 90, and page 0
// gives max itself. A range change can leave the page larger than the range, as with 0 to 5 and
// page 20; the result is then min.
int MaxPos(const UserScrollState& s)
{
    int hi = s.max - (s.page ? (int)s.page - 1 : 0);
    return std::max(hi, s.min);
}

// MaxPos is never below min, so the result respects both bounds: with 0 to 99 and page 10, 95
// becomes 90.
void Clamp(UserScrollState& s) { s.pos = std::min(std::max(s.pos, s.min), MaxPos(s)); }

// The state of a bar: a SCROLLBAR control's own (SB_CTL) or a window's (SB_HORZ, SB_VERT).
UserScrollState* StateOf(HWND h, int bar)
{
    if (bar == SB_CTL) {
        ScrollState* s = UserControlOf<ScrollState>(h);
        return s ? &s->info : nullptr;
    }
    UserWnd* w = UserFind(h);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    // SB_HORZ is 0 and SB_VERT is 1, so the bar number is the index.
    return &w->scroll[bar];
}

bool Vertical(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & SBS_VERT) != 0; }

// Only 16 bits of the position fit in the message: 70000 arrives as 4464. The full value can be
// read with SIF_TRACKPOS, because trackPos is stored before a thumb report. The parent may destroy
// the control in its handler, so nothing may rely on the state afterwards without a new lookup.
void Report(HWND h, UINT code, int pos)
{
    UINT msg = Vertical(h) ? WM_VSCROLL : WM_HSCROLL;
    UserSendToParent(h, msg, MAKEWPARAM((WORD)code, (WORD)pos), (LPARAM)h);
}

// The part of the bar under a point along its axis.
UINT PartAt(HWND h, const UserScrollState& s, int along, int length, int* thumbStart, int* thumbLength)
{
    int arrow = GetSystemMetrics(SM_CXHSCROLL);
    int trough = std::max(0, length - 2 * arrow);
    int range = s.max - s.min + 1;
    // With arrows of 17, length 234, range 0 to 99, page 10 and position 45, the trough is 200 and
    // the thumb 20. It can travel 180 pixels over 90 positions, so it starts at 17 + 90 = 107.
    // Without a page the thumb is as long as an arrow.
    int thumb = s.page && range > 0 ? std::max(8, MulDiv(trough, (int)s.page, range)) : std::min(trough, arrow);
    thumb = std::min(thumb, trough);
    int span = MaxPos(s) - s.min;
    int start = arrow + (span > 0 ? MulDiv(trough - thumb, s.pos - s.min, span) : 0);
    if (thumbStart) *thumbStart = start;
    if (thumbLength) *thumbLength = thumb;
    (void)h;
    // The arrows are tested first, so they still answer when the bar is too short to have a
    // trough.
    if (along < arrow) return SB_LINEUP;
    if (along >= length - arrow) return SB_LINEDOWN;
    if (along < start) return SB_PAGEUP;
    if (along >= start + thumb) return SB_PAGEDOWN;
    return SB_THUMBTRACK;
}

// The inverse of PartAt's layout, with the thumb's middle under the pointer. For arrows of 17,
// length 234, range 0 to 99 and page 10, a pointer at 117 is 117 - 17 - 10 = 90 pixels into a
// travel of 180, which gives position 45.
int PositionAt(const UserScrollState& s, int along, int length)
{
    int arrow = GetSystemMetrics(SM_CXHSCROLL);
    int thumbStart, thumb;
    PartAt(NULL, s, 0, length, &thumbStart, &thumb);
    // At least 1, since it is the divisor below and a short bar may leave the thumb no room to
    // move.
    int trough = std::max(1, length - 2 * arrow - thumb);
    int span = MaxPos(s) - s.min;
    int p = s.min + MulDiv(std::min(std::max(along - arrow - thumb / 2, 0), trough), span, trough);
    return std::min(std::max(p, s.min), MaxPos(s));
}

LRESULT CALLBACK ScrollProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    UserWnd* w = UserFind(h);
    if (!w) return 0;
    ScrollState* s = dynamic_cast<ScrollState*>(w->control);
    // Messages that arrive before WM_NCCREATE find no state yet and get the default handling.
    if (!s && msg != WM_NCCREATE) return DefWindowProcW(h, msg, wp, lp);
    switch (msg) {
    case WM_NCCREATE:
        delete w->control;
        w->control = new ScrollState;
        return DefWindowProcW(h, msg, wp, lp);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case SBM_SETPOS: {
        int old = s->info.pos;
        s->info.pos = (int)wp;
        Clamp(s->info);
        if (lp) InvalidateRect(h, NULL, TRUE);
        return old;
    }
    case SBM_GETPOS: return s->info.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        int old = s->info.pos;
        s->info.min = (int)wp;
        s->info.max = (int)lp;
        // The page is kept, so a shorter range can pull the position back. The answer is the
        // position from before the change.
        Clamp(s->info);
        if (msg == SBM_SETRANGEREDRAW) InvalidateRect(h, NULL, TRUE);
        return old;
    }
    case SBM_GETRANGE:
        if (wp) *(int*)wp = s->info.min;
        if (lp) *(int*)lp = s->info.max;
        return 0;
    case SBM_SETSCROLLINFO: {
        const SCROLLINFO* si = (const SCROLLINFO*)lp;
        if (!si) return s->info.pos;
        if (si->fMask & SIF_RANGE) s->info.min = si->nMin, s->info.max = si->nMax;
        // The range is stored first because the page limit depends on it. With a new range of 0 to
        // 9 a page of 50 becomes 10, and Clamp then leaves 0 as the only position.
        if (si->fMask & SIF_PAGE) s->info.page = std::min<UINT>(si->nPage, (UINT)std::max(0, s->info.max - s->info.min + 1));
        if (si->fMask & SIF_POS) s->info.pos = si->nPos;
        Clamp(s->info);
        if (wp) InvalidateRect(h, NULL, TRUE);
        return s->info.pos;
    }
    case SBM_GETSCROLLINFO: {
        SCROLLINFO* si = (SCROLLINFO*)lp;
        if (!si) return FALSE;
        if (si->fMask & SIF_RANGE) si->nMin = s->info.min, si->nMax = s->info.max;
        if (si->fMask & SIF_PAGE) si->nPage = s->info.page;
        if (si->fMask & SIF_POS) si->nPos = s->info.pos;
        if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->info.trackPos;
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (w->style & WS_TABSTOP) SetFocus(h);
        // Taking the focus can run application code that destroys the control, so the state is
        // fetched again.
        if (!(s = UserControlOf<ScrollState>(h))) return 0;
        RECT c;
        GetClientRect(h, &c);
        bool vert = Vertical(h);
        int along = vert ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp), length = vert ? c.bottom : c.right;
        UINT part = PartAt(h, s->info, along, length, nullptr, nullptr);
        // The capture brings the release here even when the pointer has left the bar; WM_LBUTTONUP
        // ignores a release without it. It is set before the report, after which the control may
        // be gone.
        SetCapture(h);
        if (part == SB_THUMBTRACK) {
            s->tracking = true;
            // A press on the thumb reports nothing yet. A release without a move then reports the
            // unchanged position.
            s->info.trackPos = s->info.pos;
            return 0;
        }
        Report(h, part, 0);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->tracking && GetCapture() == h) {
            RECT c;
            GetClientRect(h, &c);
            bool vert = Vertical(h);
            s->info.trackPos = PositionAt(s->info, vert ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp), vert ? c.bottom : c.right);
            Report(h, SB_THUMBTRACK, s->info.trackPos);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() != h) return 0;
        ReleaseCapture();
        if (!(s = UserControlOf<ScrollState>(h))) return 0;
        if (s->tracking) {
            // Cleared before the report, so a mouse move handled while the parent responds no
            // longer drags.
            s->tracking = false;
            Report(h, SB_THUMBPOSITION, s->info.trackPos);
        }
        // The parent may have destroyed the control on SB_THUMBPOSITION.
        if (IsWindow(h)) Report(h, SB_ENDSCROLL, 0);
        return 0;
    case WM_KEYDOWN: {
        UINT code;
        switch (wp) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
        }
        Report(h, code, 0);
        return 0;
    }
    case WM_KEYUP:
        // Holding a key repeats its code from WM_KEYDOWN; the action is closed once, on release,
        // and only for keys that reported one.
        if (wp == VK_UP || wp == VK_LEFT || wp == VK_DOWN || wp == VK_RIGHT || wp == VK_PRIOR || wp == VK_NEXT ||
            wp == VK_HOME || wp == VK_END)
            Report(h, SB_ENDSCROLL, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        UserSendToParent(h, WM_CTLCOLORSCROLLBAR, (WPARAM)dc, (LPARAM)h);
        // The parent may destroy the control while handling the colour message, so both pointers
        // are fetched again. EndPaint runs in either case.
        if ((s = UserControlOf<ScrollState>(h)) && (w = UserFind(h))) {
            RECT c;
            GetClientRect(h, &c);
            GdiPaintScrollBar(dc, &c, (w->style & SBS_VERT) != 0, s->info.min, s->info.max, s->info.page, s->info.pos,
                              IsWindowEnabled(h) != FALSE);
        }
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

// Plays a user's action at points taken from PartAt, the same layout the mouse handling uses, so
// clicks come back through ScrollProc. The position matters for the thumb codes only.
BOOL UserScrollUserAction(HWND h, UINT code, int position)
{
    ScrollState* s = UserControlOf<ScrollState>(h);
    if (!s || !IsWindowEnabled(h)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT c;
    GetClientRect(h, &c);
    bool vert = Vertical(h);
    int length = vert ? c.bottom : c.right, across = (vert ? c.right : c.bottom) / 2;
    int thumbStart, thumb;
    PartAt(h, s->info, 0, length, &thumbStart, &thumb);
    int arrow = GetSystemMetrics(SM_CXHSCROLL);
    auto at = [&](int along) {
        POINT p = vert ? POINT{across, along} : POINT{along, across};
        return p;
    };
    switch (code) {
    case SB_LINEUP: {
        POINT p = at(arrow / 2);
        return PlatUiClick(h, &p);
    }
    case SB_LINEDOWN: {
        POINT p = at(length - arrow / 2 - 1);
        return PlatUiClick(h, &p);
    }
    case SB_PAGEUP:
    case SB_PAGEDOWN: {
        // The middle of the free trough beside the thumb. With arrows of 17, length 234 and a
        // thumb of 20 at 107, this is 62 before it and 172 after it.
        int along = code == SB_PAGEUP ? (arrow + thumbStart) / 2 : (thumbStart + thumb + length - arrow) / 2;
        POINT p = at(along);
        if (PartAt(h, s->info, along, length, nullptr, nullptr) != code) {
            SetLastError(ERROR_INVALID_PARAMETER);  // no trough on that side of the thumb
            return FALSE;
        }
        return PlatUiClick(h, &p);
    }
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // Press on the thumb, drag to the position's place, release.
        if (position < s->info.min || position > MaxPos(s->info)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        POINT press = at(thumbStart + thumb / 2);
        ClientToScreen(h, &press);
        SetCursorPos(press.x, press.y);
        POINT local = at(thumbStart + thumb / 2);
        PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(local.x, local.y));
        PlatUiPump();
        if (!(s = UserControlOf<ScrollState>(h))) return FALSE;
        // The position is set directly because a drag moves in whole pixels: 180 pixels of travel
        // could not reach each of 1000 positions. The release below reports this trackPos as
        // SB_THUMBPOSITION.
        s->info.trackPos = position;
        UserSendToParent(h, vert ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, (WORD)position), (LPARAM)h);
        if (!IsWindow(h)) return FALSE;
        PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(local.x, local.y));
        PlatUiPump();
        return IsWindow(h);
    }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

PLAT_EXPORT int WINAPI SetScrollInfo(HWND h, int bar, LPCSCROLLINFO si, BOOL redraw)
{
    if (!UserCheck(h) || !si) return 0;
    if (bar == SB_CTL) return (int)SendMessageW(h, SBM_SETSCROLLINFO, redraw, (LPARAM)si);
    UserScrollState* s = StateOf(h, bar);
    if (!s) return 0;
    if (si->fMask & SIF_RANGE) s->min = si->nMin, s->max = si->nMax;
    if (si->fMask & SIF_PAGE) s->page = std::min<UINT>(si->nPage, (UINT)std::max(0, s->max - s->min + 1));
    if (si->fMask & SIF_POS) s->pos = si->nPos;
    // Runs after all requested fields are stored, so the position is judged against the new range
    // and page, and the returned value may differ from nPos.
    Clamp(*s);
    return s->pos;
}

PLAT_EXPORT BOOL WINAPI GetScrollInfo(HWND h, int bar, LPSCROLLINFO si)
{
    if (!UserCheck(h) || !si) return FALSE;
    if (bar == SB_CTL) return (BOOL)SendMessageW(h, SBM_GETSCROLLINFO, 0, (LPARAM)si);
    UserScrollState* s = StateOf(h, bar);
    if (!s) return FALSE;
    if (si->fMask & SIF_RANGE) si->nMin = s->min, si->nMax = s->max;
    if (si->fMask & SIF_PAGE) si->nPage = s->page;
    if (si->fMask & SIF_POS) si->nPos = s->pos;
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->trackPos;
    return TRUE;
}

PLAT_EXPORT int WINAPI SetScrollPos(HWND h, int bar, int pos, BOOL redraw)
{
    SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    // Read before the change, because SetScrollInfo returns the new position.
    int old = GetScrollPos(h, bar);
    si.nPos = pos;
    SetScrollInfo(h, bar, &si, redraw);
    return old;
}

PLAT_EXPORT int WINAPI GetScrollPos(HWND h, int bar)
{
    SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(h, bar, &si) ? si.nPos : 0;
}

PLAT_EXPORT BOOL WINAPI SetScrollRange(HWND h, int bar, int lo, int hi, BOOL redraw)
{
    SCROLLINFO si = {sizeof si, SIF_RANGE, lo, hi, 0, 0, 0};
    // Checked here because a 0 from SetScrollInfo does not tell a failure from position 0.
    if (!UserCheck(h)) return FALSE;
    SetScrollInfo(h, bar, &si, redraw);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetScrollRange(HWND h, int bar, LPINT lo, LPINT hi)
{
    SCROLLINFO si = {sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(h, bar, &si)) return FALSE;
    if (lo) *lo = si.nMin;
    if (hi) *hi = si.nMax;
    return TRUE;
}

void UserRegisterScrollBar(void)
{
    // CS_DBLCLKS turns the second of two quick clicks into WM_LBUTTONDBLCLK, which ScrollProc
    // handles as another press. The redraw styles repaint the whole bar on a size change, as the
    // thumb depends on the length.
    UserRegisterSystemClass(u"ScrollBar", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, ScrollProc, 0, NULL, NULL);
}

PLAT_EXPORT BOOL WINAPI ShowScrollBar(HWND h, int bar, BOOL show)
{
    UserWnd* w = UserCheck(h);
    if (!w) return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(h, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool changed = false;
    for (int b = SB_HORZ; b <= SB_VERT; b++) {
        if (bar != SB_BOTH && bar != b) continue;
        // Compared before the state is overwritten. The flag stays set once either bar differs, so
        // SB_BOTH leads to a single WM_SIZE, and a call that changes nothing sends none.
        changed = changed || w->barShown[b] != (show != FALSE);
        w->barShown[b] = show != FALSE;
    }
    // A bar shown or hidden changes the client area: the window hears its new size and is
    // drawn again, frame included.
    if (changed) {
        RECT client;
        GetClientRect(h, &client);
        SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        // The WM_SIZE handler may have destroyed the window.
        if (IsWindow(h)) InvalidateRect(h, NULL, TRUE);
    }
    return TRUE;
}
