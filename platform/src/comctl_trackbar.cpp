// The trackbar (msctls_trackbar32): a position within a range, line and page steps, tick marks
// (automatic by a frequency or set one by one), a selection range and buddy windows. A move by
// the user sets the position first and then tells the parent with WM_HSCROLL (WM_VSCROLL for
// TBS_VERT): the move's TB_* code (a drag: TB_THUMBTRACK, then TB_THUMBPOSITION with the
// position), then TB_ENDTRACK. Positions set by the program send nothing.
#include "comctl_internal.h"
#include "gdi_internal.h"
#include <algorithm>

namespace {
// Whatever changes min or max must call RangeChanged, which keeps min <= max and pos between them.
// The default page of 20 is what that function derives from 0..100.
struct TrackState : UserControl {
    int min = 0, max = 100, pos = 0;
    int line = 1, page = 20;
    // Set once the program chooses a page size; from then on a new range no longer changes the
    // page.
    bool pageSet = false;
    // At least 1, which TBM_SETTICFREQ ensures. Tics steps by it and TBM_GETNUMTICS divides by it,
    // so 0 would loop forever or divide by zero.
    int freq = 1;
    // The ticks set one by one, sorted and without duplicates or the two ends. They are kept but
    // not used while the style has TBS_AUTOTICKS.
    std::vector<int> tics;
    int selStart = 0, selEnd = 0;
    HWND buddyLeft = NULL, buddyRight = NULL;
    std::string Describe() const override
    {
        return "pos=" + std::to_string(pos) + " range=" + std::to_string(min) + ".." + std::to_string(max);
    }
};

TrackState* Of(HWND h) { return UserControlOf<TrackState>(h); }

int Clamp(const TrackState* t, int v) { return v < t->min ? t->min : (v > t->max ? t->max : v); }

void RangeChanged(HWND h, TrackState* t)
{
    // The maximum gives way, even when the minimum was the one set: a minimum of 150 over a
    // maximum of 100 makes both 150.
    if (t->max < t->min) t->max = t->min;
    // A fifth of the range, but at least 1. A range of 0..50 gives 10; 0..3 would give 0, and the
    // page keys would then not move.
    if (!t->pageSet) t->page = std::max(1, (t->max - t->min) / 5);
    t->pos = Clamp(t, t->pos);
    InvalidateRect(h, NULL, TRUE);
}

void Tell(HWND h, UINT code, int pos)
{
    UserWnd* w = UserFind(h);
    // The last argument is true for the two thumb codes, the ones that report a position. The
    // window is looked up at each call, so nothing is sent once a handler has destroyed it.
    if (w) ComctlTellScroll(h, (w->style & TBS_VERT) != 0, code, pos, code == TB_THUMBTRACK || code == TB_THUMBPOSITION);
}

// The tick positions between the ends, as TBM_GETTIC lists them.
std::vector<int> Tics(const TrackState* t, DWORD style)
{
    if (!(style & TBS_AUTOTICKS)) return t->tics;
    std::vector<int> out;
    // Counts in 64 bits, so the step past a maximum near the largest int cannot overflow. For
    // 0..100 with a frequency of 25 this lists 25, 50 and 75.
    for (long long v = (long long)t->min + t->freq; v < t->max; v += t->freq) out.push_back((int)v);
    return out;
}

void Paint(HWND h, HDC dc, const RECT* client)
{
    TrackState* t = Of(h);
    UserWnd* w = UserFind(h);
    if (!t || !w) return;
    GdiTrackLook look = {w->style,
                         t->min,
                         t->max,
                         t->pos,
                         Tics(t, w->style),
                         t->selStart,
                         t->selEnd,
                         GetFocus() == h,
                         IsWindowEnabled(h) != FALSE};
    GdiPaintTrackbar(dc, client, &look);
}

// One move of the user's; false for a code the trackbar has no move for.
bool Move(HWND h, UINT code, int position, bool endTrack)
{
    TrackState* t = Of(h);
    if (!t) return false;
    int to = t->pos;
    switch (code) {
    case TB_LINEUP: to = t->pos - t->line; break;
    case TB_LINEDOWN: to = t->pos + t->line; break;
    case TB_PAGEUP: to = t->pos - t->page; break;
    case TB_PAGEDOWN: to = t->pos + t->page; break;
    case TB_TOP: to = t->min; break;
    case TB_BOTTOM: to = t->max; break;
    case TB_THUMBTRACK:
    case TB_THUMBPOSITION:
        // A drag to a position outside the range is refused and changes nothing, while the line
        // and page steps are clamped to the ends.
        if (position < t->min || position > t->max) return false;
        to = position;
        break;
    default: return false;
    }
    // From position 95 a page of 20 reaches 115 and is clamped to 100. The parent is told even
    // when the position stays the same.
    t->pos = Clamp(t, to);
    // Kept in a local, because the first notification may move the trackbar or destroy it, and
    // both thumb messages must report the same position.
    int pos = t->pos;
    InvalidateRect(h, NULL, TRUE);
    if (code == TB_THUMBTRACK) {
        Tell(h, TB_THUMBTRACK, pos);
        Tell(h, TB_THUMBPOSITION, pos);
    } else {
        Tell(h, code, pos);
    }
    // The handler of the move may have destroyed the window, so it is checked before the closing
    // message.
    if (endTrack && IsWindow(h)) Tell(h, TB_ENDTRACK, 0);
    return true;
}

LRESULT CALLBACK TrackProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    TrackState* t = ComctlState<TrackState>(h, msg);
    UserWnd* w = UserFind(h);
    if (!t || !w || msg == WM_NCCREATE) return DefWindowProcW(h, msg, wp, lp);
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: SetFocus(h); return 0;
    case WM_KEYDOWN: {
        static const struct {
            UINT vk, code;
        } keys[] = {
            {VK_LEFT, TB_LINEUP},  {VK_UP, TB_LINEUP},     {VK_RIGHT, TB_LINEDOWN}, {VK_DOWN, TB_LINEDOWN},
            {VK_PRIOR, TB_PAGEUP}, {VK_NEXT, TB_PAGEDOWN}, {VK_HOME, TB_TOP},       {VK_END, TB_BOTTOM},
        };
        for (auto& k : keys)
            if (k.vk == wp) Move(h, k.code, 0, false);
        return 0;
    }
    case WM_KEYUP:
        if (wp == VK_LEFT || wp == VK_UP || wp == VK_RIGHT || wp == VK_DOWN || wp == VK_PRIOR || wp == VK_NEXT ||
            wp == VK_HOME || wp == VK_END)
            Tell(h, TB_ENDTRACK, 0);
        return 0;
    case WM_PAINT: ComctlPaint(h, Paint); return 0;
    case TBM_GETPOS: return t->pos;
    case TBM_GETRANGEMIN: return t->min;
    case TBM_GETRANGEMAX: return t->max;
    case TBM_SETPOS:
        // The position is stored in any case; wParam only decides whether it is redrawn now.
        t->pos = Clamp(t, (int)lp);
        if (wp) InvalidateRect(h, NULL, TRUE);
        return 0;
    case TBM_SETPOSNOTIFY:
        t->pos = Clamp(t, (int)lp);
        InvalidateRect(h, NULL, TRUE);
        Tell(h, TB_THUMBPOSITION, t->pos);
        return 0;
    case TBM_SETRANGE:
        // Each half is a signed 16-bit number, so a low word of 0xFFF6 means -10. Ends beyond that
        // size need TBM_SETRANGEMIN and TBM_SETRANGEMAX, which take the whole lParam.
        t->min = (int)(short)LOWORD(lp);
        t->max = (int)(short)HIWORD(lp);
        RangeChanged(h, t);
        return 0;
    case TBM_SETRANGEMIN:
        t->min = (int)lp;
        RangeChanged(h, t);
        return 0;
    case TBM_SETRANGEMAX:
        t->max = (int)lp;
        RangeChanged(h, t);
        return 0;
    case TBM_SETPAGESIZE: {
        int old = t->page;
        t->page = (int)lp;
        t->pageSet = true;
        return old;
    }
    case TBM_GETPAGESIZE: return t->page;
    case TBM_SETLINESIZE: {
        int old = t->line;
        t->line = (int)lp;
        return old;
    }
    case TBM_GETLINESIZE: return t->line;
    case TBM_SETTICFREQ: t->freq = (int)wp > 0 ? (int)wp : 1; return 0;
    case TBM_SETTIC: {
        int v = (int)lp;
        if (v <= t->min || v >= t->max) return FALSE;  // the ends have their ticks already
        // A tick that is already set is not added twice, but the answer is still TRUE. The sort
        // lets TBM_GETTIC count from the lowest tick.
        if (std::find(t->tics.begin(), t->tics.end(), v) == t->tics.end()) t->tics.push_back(v);
        std::sort(t->tics.begin(), t->tics.end());
        return TRUE;
    }
    case TBM_CLEARTICS: t->tics.clear(); return 0;
    case TBM_GETNUMTICS: {
        if (w->style & TBS_NOTICKS) return 0;
        int inner = (int)t->tics.size();
        // Must agree with Tics: for 0..100 and a frequency of 25, 99 / 25 = 3 inner ticks, so 5
        // with the ends. Subtracting 1 keeps a tick that would fall on the maximum from being
        // counted twice. An empty range can give -1, which becomes 0 below.
        if (w->style & TBS_AUTOTICKS) inner = (t->max - t->min - 1) / t->freq;
        return 2 + std::max(0, inner);
    }
    case TBM_GETTIC: {
        // The ticks between the ends, in order; -1 for no such tick.
        int i = (int)wp;
        if (w->style & TBS_AUTOTICKS) {
            // Index 0 is the first tick after the minimum: with 0..100 and 25, index 2 gives 75,
            // and index 3 reaches 100, an end, and gives -1.
            int v = t->min + (i + 1) * t->freq;
            return i >= 0 && v < t->max ? v : -1;
        }
        return i >= 0 && i < (int)t->tics.size() ? t->tics[(size_t)i] : -1;
    }
    case TBM_SETSEL:
        t->selStart = (int)(short)LOWORD(lp);
        t->selEnd = (int)(short)HIWORD(lp);
        return 0;
    case TBM_SETSELSTART: t->selStart = (int)lp; return 0;
    case TBM_SETSELEND: t->selEnd = (int)lp; return 0;
    case TBM_GETSELSTART: return t->selStart;
    case TBM_GETSELEND: return t->selEnd;
    case TBM_CLEARSEL: t->selStart = t->selEnd = 0; return 0;
    case TBM_SETBUDDY: {
        // A nonzero wParam names the left buddy, zero the right one, and the handle replaced is
        // returned.
        HWND old = wp ? t->buddyLeft : t->buddyRight;
        (wp ? t->buddyLeft : t->buddyRight) = (HWND)lp;
        return (LRESULT)old;
    }
    case TBM_GETBUDDY: return (LRESULT)(wp ? t->buddyLeft : t->buddyRight);
    }
    return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

// Returns -1 when the window has no trackbar state. A disabled control, an unknown code or a thumb
// position out of range gives FALSE with ERROR_INVALID_PARAMETER. A move made here also ends with
// TB_ENDTRACK, as no key release follows.
int ComctlTrackbarUserAction(HWND control, UINT code, int position)
{
    if (!Of(control)) return -1;
    if (!IsWindowEnabled(control) || !Move(control, code, position, true)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

void ComctlRegisterTrackbar(void)
{
    UserRegisterSystemClass(u"msctls_trackbar32", CS_GLOBALCLASS, TrackProc, 0, NULL, NULL);
}
