// Messages: sending (the window procedure at once), posting into the thread's queue, retrieval
// in Windows' order (posted, then WM_PAINT for a window with an update region, then WM_TIMER),
// dispatching, the default window procedure, timers on the virtual clock, and the update
// regions of painting.
#include "user_internal.h"
#include <algorithm>
#include <mutex>

namespace {
// Queue state of one thread, created on demand by the first lookup of its id in Queues(). WM_QUIT
// is held as a flag beside the posted messages, not among them, so PeekMessageW can hand it out
// after them.
struct ThreadQueue {
    std::deque<MSG> posted;
    bool quit = false;
    int quitCode = 0;
    // The message most recently handed out by PeekMessageW; GetMessagePos and GetMessageTime read
    // their answers from it.
    MSG last = {};
};

// A timer never queues anything itself: PeekMessageW builds a WM_TIMER on the spot when it finds
// one whose due time has been reached.
struct Timer {
    // NULL for a thread timer, whose id comes from g_nextThreadTimer.
    HWND window;
    UINT_PTR id;
    UINT elapse;
    // Absolute time on g_clock, not a remaining interval, so moving the clock is enough to make
    // timers due.
    DWORD due;
    TIMERPROC proc;
    DWORD thread;
};

// Held whenever queues, timers or registered names are touched. It is not recursive, so code
// holding it must not call functions here that take it, such as PostMessageW or SetTimer.
std::mutex g_queueLock;
std::map<DWORD, ThreadQueue>& Queues()
{
    // Allocated once and never deleted, so the map outlives static destruction and late calls
    // during process exit still find it. Timers() and Registered() do the same.
    static auto* q = new std::map<DWORD, ThreadQueue>;
    return *q;
}
std::vector<Timer>& Timers()
{
    static auto* t = new std::vector<Timer>;
    return *t;
}
// Virtual milliseconds. It does not follow real time: only UserJumpToNextTimer, PlatUiAdvanceClock
// and UserResetMessages change it.
DWORD g_clock;
UINT_PTR g_nextThreadTimer = 1;
thread_local int t_sendDepth;
// The pointers in here may be null when no painting backend is set, so each use tests its pointer
// first.
PLAT_UI_PAINT_SERVICES g_paint;
std::map<std::u16string, UINT>& Registered()
{
    static auto* r = new std::map<std::u16string, UINT>;
    return *r;
}

// Bounds of 0 and 0 mean no filter. Otherwise both ends are inclusive, so lo 0x100 with hi 0
// matches nothing.
bool InFilter(UINT msg, UINT lo, UINT hi) { return (!lo && !hi) || (msg >= lo && msg <= hi); }

// A filter window also admits messages of its descendants. The special value -1 admits only
// messages without a window, such as those from PostThreadMessageW.
bool WindowMatches(HWND msgWindow, HWND filter)
{
    if (!filter) return true;
    if (filter == (HWND)-1) return msgWindow == NULL;
    return msgWindow == filter || IsChild(filter, msgWindow);
}

// Time and cursor position are captured here. A posted message therefore carries the moment of
// posting, while WM_PAINT, WM_TIMER and WM_QUIT carry the moment of retrieval.
MSG Make(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    MSG m = {};
    m.hwnd = h;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    m.time = g_clock;
    GetCursorPos(&m.pt);
    return m;
}

// The first window of the thread, depth first in z-order, that has an update region.
HWND PaintCandidate(DWORD thread, HWND filter)
{
    for (HWND h : UserAllWindows()) {
        UserWnd* w = UserFind(h);
        // A hidden window keeps its update region but is passed over, so its WM_PAINT waits until
        // it becomes visible.
        if (w && w->thread == thread && w->hasUpdate && WindowMatches(h, filter) && IsWindowVisible(h)) return h;
    }
    return NULL;
}
}  // namespace

// --- sending ----------------------------------------------------------------------------------

PLAT_EXPORT LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!proc) return 0;
    t_sendDepth++;
    LRESULT r = proc(h, msg, wp, lp);
    t_sendDepth--;
    return r;
}

// Calls the procedure directly on the calling thread, whichever thread the window belongs to, and
// returns its result. A broadcast drops the individual results and returns 0.
PLAT_EXPORT LRESULT WINAPI SendMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (h == HWND_BROADCAST) {
        for (HWND t : UserTopLevelWindows(0)) SendMessageW(t, msg, wp, lp);
        return 0;
    }
    UserWnd* w = UserCheck(h);
    if (!w) return 0;
    return CallWindowProcW(w->proc, h, msg, wp, lp);
}

PLAT_EXPORT LRESULT WINAPI SendDlgItemMessageW(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND c = GetDlgItem(dlg, id);
    return c ? SendMessageW(c, msg, wp, lp) : 0;
}

// Delivery is as immediate as in SendMessageW; the return value only tells whether there was a
// window to send to, not what its procedure answered.
PLAT_EXPORT BOOL WINAPI SendNotifyMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (h != HWND_BROADCAST && !UserCheck(h)) return FALSE;
    SendMessageW(h, msg, wp, lp);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI InSendMessage(void) { return FALSE; }

PLAT_EXPORT UINT WINAPI RegisterWindowMessageW(LPCWSTR name)
{
    if (!name || !name[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string key;
    // Names are folded before the lookup, so spellings that differ only in case share one id.
    for (LPCWSTR p = name; *p; p++) key.push_back(PlatFoldCase(*p));
    std::lock_guard<std::mutex> lock(g_queueLock);
    auto& r = Registered();
    auto it = r.find(key);
    if (it != r.end()) return it->second;
    // Entries are never removed, so the map size yields the next unused id: the first name gets
    // 0xC000, the second 0xC001. After 0xFFFF, the end of the range for registered messages, new
    // names get 0.
    UINT id = 0xC000 + (UINT)r.size();
    if (id > 0xFFFF) return 0;
    r[key] = id;
    return id;
}

// --- posting and retrieval ------------------------------------------------------------------------

PLAT_EXPORT BOOL WINAPI PostMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    DWORD thread = GetCurrentThreadId();
    if (h == HWND_BROADCAST) {
        // Each nested call takes g_queueLock itself, so the broadcast has to run before this call
        // locks it.
        for (HWND t : UserTopLevelWindows(0)) PostMessageW(t, msg, wp, lp);
        return TRUE;
    }
    if (h) {
        UserWnd* w = UserCheck(h);
        if (!w) return FALSE;
        // The message goes to the queue of the thread that owns the window, which need not be the
        // caller. Without a window it stays with the calling thread.
        thread = w->thread;
    }
    std::lock_guard<std::mutex> lock(g_queueLock);
    Queues()[thread].posted.push_back(Make(h, msg, wp, lp));
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI PostThreadMessageW(DWORD thread, UINT msg, WPARAM wp, LPARAM lp)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    Queues()[thread].posted.push_back(Make(NULL, msg, wp, lp));
    return TRUE;
}

// Sets a flag instead of queueing a message, so a second call before retrieval merely replaces the
// exit code and still yields one WM_QUIT.
PLAT_EXPORT VOID WINAPI PostQuitMessage(int code)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    ThreadQueue& q = Queues()[GetCurrentThreadId()];
    q.quit = true;
    q.quitCode = code;
}

// Tries the sources in order and stops at the first match: posted messages, the quit flag, paint,
// timers. Without PM_REMOVE the source is left as it was, so the same message can be found again.
PLAT_EXPORT BOOL WINAPI PeekMessageW(LPMSG out, HWND filter, UINT lo, UINT hi, UINT remove)
{
    if (!out) return FALSE;
    DWORD thread = GetCurrentThreadId();
    MSG m = {};
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(g_queueLock);
        ThreadQueue& q = Queues()[thread];
        // Messages that fail the filter are skipped but keep their place, so a later call with a
        // wider filter still gets them in posting order.
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (!WindowMatches(it->hwnd, filter) || !InFilter(it->message, lo, hi)) continue;
            m = *it;
            if (remove & PM_REMOVE) q.posted.erase(it);
            found = true;
            break;
        }
        // Reached only when no posted message matched, so WM_QUIT comes after pending work. A call
        // with a window filter never receives it, and the flag stays set for a later call.
        if (!found && q.quit && InFilter(WM_QUIT, lo, hi) && !filter) {
            m = Make(NULL, WM_QUIT, (WPARAM)q.quitCode, 0);
            if (remove & PM_REMOVE) q.quit = false;
            found = true;
        }
    }
    if (!found && InFilter(WM_PAINT, lo, hi)) {
        HWND h = PaintCandidate(thread, filter);
        if (h) {
            // Nothing is cleared here, even with PM_REMOVE. The window yields WM_PAINT again on
            // each call until BeginPaint, ValidateRect or UpdateWindow drops its update region.
            m = Make(h, WM_PAINT, 0, 0);
            found = true;
        }
    }
    if (!found && InFilter(WM_TIMER, lo, hi)) {
        std::lock_guard<std::mutex> lock(g_queueLock);
        // Timers are tried in the order they were created, so the first one due wins even if a
        // later entry has been due for longer.
        for (Timer& t : Timers()) {
            if (t.thread != thread || t.due > g_clock || !WindowMatches(t.window, filter)) continue;
            m = Make(t.window, WM_TIMER, t.id, (LPARAM)t.proc);
            if (remove & PM_REMOVE) {
                // Periods missed while nobody asked are coalesced into this one message.
                while (t.due <= g_clock) t.due += t.elapse;
            }
            found = true;
            break;
        }
    }
    if (!found) return FALSE;
    *out = m;
    // The locks above ended with their blocks; taking this one while another was still held would
    // deadlock on the non-recursive mutex.
    std::lock_guard<std::mutex> lock(g_queueLock);
    Queues()[thread].last = m;
    return TRUE;
}

// Never blocks. When nothing matches, it moves the virtual clock to the next timer and looks
// again; when no timer lies ahead, it returns -1. WM_QUIT gives 0, as loops on GetMessageW expect.
PLAT_EXPORT BOOL WINAPI GetMessageW(LPMSG out, HWND filter, UINT lo, UINT hi)
{
    if (!out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (filter && filter != (HWND)-1 && !UserCheck(filter)) return -1;
    for (;;) {
        if (PeekMessageW(out, filter, lo, hi, PM_REMOVE)) return out->message != WM_QUIT;
        // A timer excluded by the filter cannot spin this loop. With its due time at 100, the
        // first pass jumps to 100; on the second it is no longer in the future, so the jump fails
        // and the call ends.
        if (!UserJumpToNextTimer(GetCurrentThreadId())) {
            // Nothing is queued and nothing will ever arrive: a headless session has no user.
            SetLastError(ERROR_TIMEOUT);
            return -1;
        }
    }
}

// Returns without blocking: TRUE if a message is ready or the clock could be moved to a timer,
// FALSE if neither holds. PM_NOREMOVE leaves the message for the caller's next retrieval.
PLAT_EXPORT BOOL WINAPI WaitMessage(void)
{
    MSG m;
    if (PeekMessageW(&m, NULL, 0, 0, PM_NOREMOVE)) return TRUE;
    return UserJumpToNextTimer(GetCurrentThreadId());
}

PLAT_EXPORT LRESULT WINAPI DispatchMessageW(const MSG* m)
{
    if (!m) return 0;
    // PeekMessageW puts the timer's callback in lParam. This test precedes the window checks
    // because thread timers have no window, and their callbacks must still run.
    if (m->message == WM_TIMER && m->lParam) {
        ((TIMERPROC)m->lParam)(m->hwnd, WM_TIMER, (UINT_PTR)m->wParam, g_clock);
        return 0;
    }
    if (!m->hwnd) return 0;
    if (!UserCheck(m->hwnd)) return 0;
    // A WM_PAINT whose procedure does not validate comes again, as on Windows: the modal
    // loops' iteration cap catches such a procedure.
    return SendMessageW(m->hwnd, m->message, m->wParam, m->lParam);
}

PLAT_EXPORT BOOL WINAPI TranslateMessage(const MSG* m)
{
    // The input helpers of the scripted user post the character messages themselves.
    (void)m;
    return FALSE;
}

PLAT_EXPORT DWORD WINAPI GetMessagePos(void)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    const MSG& m = Queues()[GetCurrentThreadId()].last;
    // Coordinates are packed as two 16-bit halves, so callers must read them back as signed values
    // to get negative screen positions right.
    return (DWORD)MAKELONG((WORD)m.pt.x, (WORD)m.pt.y);
}

PLAT_EXPORT LONG WINAPI GetMessageTime(void)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    return (LONG)Queues()[GetCurrentThreadId()].last.time;
}

// Drops posted messages from every thread's queue, along with the window's timers. Without this, a
// queue could hand out messages for a window that no longer exists, or for a new one that got the
// same handle.
void UserForgetWindowMessages(HWND h)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    for (auto& q : Queues()) {
        auto& p = q.second.posted;
        p.erase(std::remove_if(p.begin(), p.end(), [h](const MSG& m) { return m.hwnd == h; }), p.end());
    }
    auto& t = Timers();
    t.erase(std::remove_if(t.begin(), t.end(), [h](const Timer& x) { return x.window == h; }), t.end());
}

// Registered message ids and the paint services survive a reset, so ids that callers have stored
// keep their meaning.
void UserResetMessages(void)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    Queues().clear();
    Timers().clear();
    g_clock = 0;
    g_nextThreadTimer = 1;
}

// --- timers ----------------------------------------------------------------------------------

PLAT_EXPORT UINT_PTR WINAPI SetTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (h && !UserCheck(h)) return 0;
    // The documented bounds: below 10 ms becomes 10 ms, above 0x7FFFFFFF that.
    if (elapse < 10) elapse = 10;
    if (elapse > 0x7FFFFFFF) elapse = 0x7FFFFFFF;
    // A window's timer belongs to the window's thread, so its WM_TIMER surfaces in that thread's
    // PeekMessageW even if another thread set it.
    DWORD thread = h ? UserFind(h)->thread : GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(g_queueLock);
    auto& all = Timers();
    if (h) {
        // Setting an existing timer again restarts it in place: the new period counts from now,
        // and the callback is replaced, possibly by none.
        for (Timer& t : all)
            if (t.window == h && t.id == id) {
                t.elapse = elapse;
                t.due = g_clock + elapse;
                t.proc = proc;
                return id ? id : 1;
            }
    } else {
        // A thread timer is reused only if the caller passes the id of one that this thread
        // already has. Any other id is ignored and a fresh one is assigned below, so the caller
        // must keep the return value.
        for (Timer& t : all)
            if (!t.window && id && t.id == id && t.thread == thread) {
                t.elapse = elapse;
                t.due = g_clock + elapse;
                t.proc = proc;
                return id;
            }
        id = g_nextThreadTimer++;
    }
    // The first message is due one full period from now, not at once.
    all.push_back(Timer{h, id, elapse, g_clock + elapse, proc, thread});
    return h ? (id ? id : 1) : id;
}

// Both window and id must match, since different windows may use the same id. Thread timers are
// found with a NULL window and the id SetTimer returned.
PLAT_EXPORT BOOL WINAPI KillTimer(HWND h, UINT_PTR id)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    auto& all = Timers();
    for (size_t i = 0; i < all.size(); i++)
        if (all[i].window == h && all[i].id == id) {
            all.erase(all.begin() + (ptrdiff_t)i);
            // A WM_TIMER already taken from the queue stays; none is generated any more.
            return TRUE;
        }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// Counts timers already due as well as future ones, unlike UserJumpToNextTimer, which considers
// only future ones.
bool UserThreadHasTimers(DWORD thread)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    for (const Timer& t : Timers())
        if (t.thread == thread) return true;
    return false;
}

// Moves the clock to the nearest future due time of this thread. With the clock at 100 and timers
// due at 100, 250 and 180, it becomes 180. It returns false and leaves the clock alone if no timer
// lies ahead.
bool UserJumpToNextTimer(DWORD thread)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    // Only a timer due later moves the clock: one already due that the caller's filter left in
    // place must not keep a waiting loop turning.
    bool any = false;
    DWORD next = 0;
    for (const Timer& t : Timers())
        if (t.thread == thread && t.due > g_clock && (!any || t.due < next)) {
            next = t.due;
            any = true;
        }
    if (any) g_clock = next;
    return any;
}

PLAT_EXPORT DWORD PlatUiGetClock(void)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    return g_clock;
}

// Only the clock moves; no callback runs here. Timers passed over show up at the next retrieval,
// so advancing by 1000 gives a 100 ms timer one WM_TIMER, not ten.
PLAT_EXPORT void PlatUiAdvanceClock(DWORD ms)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    g_clock += ms;
}

// --- painting ----------------------------------------------------------------------------------

const PLAT_UI_PAINT_SERVICES* UserPaintServices(void) { return &g_paint; }

// The table is copied, so the caller's structure need not outlive the call. NULL removes the
// services, after which GetDC and BeginPaint yield a NULL device context.
PLAT_EXPORT void PlatUiSetPaintServices(const PLAT_UI_PAINT_SERVICES* s)
{
    if (s) g_paint = *s;
    else g_paint = PLAT_UI_PAINT_SERVICES{};
}

void UserInvalidate(HWND h) { InvalidateRect(h, NULL, TRUE); }

// Only records the area; painting follows when PeekMessageW finds the region or UpdateWindow sends
// WM_PAINT. A rectangle wholly outside the client area succeeds without marking anything.
PLAT_EXPORT BOOL WINAPI InvalidateRect(HWND h, const RECT* r, BOOL erase)
{
    if (!h) return TRUE;  // the whole desktop: nothing of ours to paint
    UserWnd* w = UserCheck(h);
    if (!w) return FALSE;
    RECT client, add;
    GetClientRect(h, &client);
    if (r) {
        if (!IntersectRect(&add, r, &client)) return TRUE;
    } else {
        add = client;
        if (IsRectEmpty(&add)) return TRUE;
    }
    // The region is a single bounding rectangle. Adding (50,50,60,60) to (0,0,10,10) gives
    // (0,0,60,60), including the gap between them.
    if (w->hasUpdate) UnionRect(&w->update, &w->update, &add);
    else w->update = add;
    w->hasUpdate = true;
    // Sticky: a later call without erase does not cancel an erase already requested.
    if (erase) w->erase = true;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI ValidateRect(HWND h, const RECT* r)
{
    UserWnd* w = UserCheck(h);
    if (!w) return FALSE;
    if (!w->hasUpdate) return TRUE;
    // The region is a rectangle: validating part of it keeps it unless the part covers it.
    RECT inter;
    // With an update area of (0,0,50,50), validating (0,0,50,25) changes nothing, while
    // (0,0,100,100) covers it and clears it.
    if (!r || (IntersectRect(&inter, r, &w->update) && EqualRect(&inter, &w->update))) {
        w->hasUpdate = false;
        w->erase = false;
    }
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetUpdateRect(HWND h, LPRECT r, BOOL erase)
{
    UserWnd* w = UserCheck(h);
    if (!w) return FALSE;
    if (!w->hasUpdate) {
        if (r) SetRectEmpty(r);
        return FALSE;
    }
    if (r) *r = w->update;
    if (erase && w->erase) {
        // Cleared before the message goes out, so a procedure that calls GetUpdateRect while
        // erasing does not trigger a second erase.
        w->erase = false;
        SendMessageW(h, WM_ERASEBKGND, (WPARAM)GetDC(h), 0);
    }
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI UpdateWindow(HWND h)
{
    UserWnd* w = UserCheck(h);
    if (!w) return FALSE;
    if (w->hasUpdate && IsWindowVisible(h)) SendMessageW(h, WM_PAINT, 0, 0);
    // Looked up again because the paint procedure may have destroyed the window, which would leave
    // the old pointer dangling.
    if ((w = UserFind(h)) && w->hasUpdate) w->hasUpdate = false;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI RedrawWindow(HWND h, const RECT* r, HRGN rgn, UINT flags)
{
    (void)rgn;
    if (h && !UserCheck(h)) return FALSE;
    if (flags & RDW_INVALIDATE) InvalidateRect(h, r, (flags & RDW_ERASE) != 0);
    if (flags & RDW_VALIDATE) ValidateRect(h, r);
    if (flags & RDW_ALLCHILDREN) {
        UserWnd* w = UserFind(h);
        // The list is copied so that the walk does not depend on the parent's own vector staying
        // unchanged.
        std::vector<HWND> kids = w ? w->children : std::vector<HWND>();
        // Children are handled over their whole client area, since r is in the parent's
        // coordinates. RDW_UPDATENOW is removed, so they wait for ordinary WM_PAINT retrieval.
        for (HWND c : kids) RedrawWindow(c, NULL, NULL, flags & ~RDW_UPDATENOW);
    }
    if (flags & RDW_UPDATENOW) UpdateWindow(h);
    return TRUE;
}

// Takes over the update region: its rectangle goes to rcPaint and the window counts as validated
// from here on. This is what stops PeekMessageW from producing further WM_PAINT messages.
PLAT_EXPORT HDC WINAPI BeginPaint(HWND h, LPPAINTSTRUCT ps)
{
    UserWnd* w = UserCheck(h);
    if (!w || !ps) return NULL;
    memset(ps, 0, sizeof *ps);
    // Saved before the flags are cleared, and they are cleared before WM_ERASEBKGND is sent, so
    // anything the procedure invalidates meanwhile counts as new.
    bool erase = w->erase;
    if (w->hasUpdate) ps->rcPaint = w->update;
    w->hasUpdate = false;
    w->erase = false;
    ps->hdc = g_paint.getWindowDC ? g_paint.getWindowDC(h, &ps->rcPaint) : NULL;
    // fErase tells the procedure that the background still needs erasing.
    ps->fErase = erase ? !SendMessageW(h, WM_ERASEBKGND, (WPARAM)ps->hdc, 0) : FALSE;
    return ps->hdc;
}

PLAT_EXPORT BOOL WINAPI EndPaint(HWND h, const PAINTSTRUCT* ps)
{
    if (!UserCheck(h) || !ps) return FALSE;
    if (ps->hdc && g_paint.releaseWindowDC) g_paint.releaseWindowDC(h, ps->hdc);
    return TRUE;
}

PLAT_EXPORT HDC WINAPI GetDC(HWND h)
{
    if (h && !UserCheck(h)) return NULL;
    return g_paint.getWindowDC ? g_paint.getWindowDC(h, NULL) : NULL;
}

// Reports success for a non-null device context even if no release service is installed.
PLAT_EXPORT int WINAPI ReleaseDC(HWND h, HDC dc)
{
    if (!dc) return 0;
    if (g_paint.releaseWindowDC) g_paint.releaseWindowDC(h, dc);
    return 1;
}

// --- the default window procedure ---------------------------------------------------------------

PLAT_EXPORT LRESULT WINAPI DefWindowProcW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    UserWnd* w = UserFind(h);
    // Procedures may pass on messages for a window that is already gone; these get 0.
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: {
        const CREATESTRUCTW* cs = (const CREATESTRUCTW*)lp;
        // A name of 0xFFFF and an ordinal names a resource (a static's icon), not a text.
        if (cs && cs->lpszName && cs->lpszName[0] != 0xFFFF) w->text = (const char16_t*)cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE: return 0;
    case WM_SETTEXT: w->text = lp ? std::u16string((const char16_t*)lp) : std::u16string(); return TRUE;
    case WM_GETTEXT: {
        LPWSTR out = (LPWSTR)lp;
        if (!out || !wp) return 0;
        // The buffer size in wp includes the terminator. With wp 4 and the text "hello", three
        // characters are copied and 3 is returned. The test above rules out wp 0, which would wrap
        // around here.
        size_t n = std::min(w->text.size(), (size_t)wp - 1);
        memcpy(out, w->text.data(), n * 2);
        out[n] = 0;
        return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH: return (LRESULT)w->text.size();
    case WM_SETFONT: w->font = (HFONT)wp; return 0;
    case WM_GETFONT: return (LRESULT)w->font;
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system, so they are masked
        // off before comparing.
        if ((wp & 0xFFF0) == SC_CLOSE) SendMessageW(h, WM_CLOSE, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Painting nothing still validates the window; without this pair, WM_PAINT would come back
        // endlessly.
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        // The class brush (a brush, or a system colour index + 1) fills the client area.
        if (!w->cls->background) return 0;
        RECT c;
        GetClientRect(h, &c);
        FillRect((HDC)wp, &c, w->cls->background);
        return 1;
    }
    case WM_NCHITTEST: {
        POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        RECT r;
        GetWindowRect(h, &r);
        if (!PtInRect(&r, pt)) return HTNOWHERE;
        POINT c = pt;
        ScreenToClient(h, &c);
        RECT client;
        GetClientRect(h, &client);
        // WS_CAPTION consists of two style bits, hence the comparison with the full value: a
        // window with only a border must not count as having a caption. A negative client y lies
        // above the client area.
        return PtInRect(&client, c) ? HTCLIENT : ((w->style & WS_CAPTION) == WS_CAPTION && c.y < 0 ? HTCAPTION : HTBORDER);
    }
    case WM_SETCURSOR:
        // A child first offers the choice to its parent.
        if ((w->style & WS_CHILD) && w->parent && SendMessageW(w->parent, WM_SETCURSOR, wp, lp)) return TRUE;
        // The parent's procedure has run in between and may have destroyed this window, so it is
        // looked up again before its class is read.
        if (LOWORD(lp) == HTCLIENT && (w = UserFind(h)) && w->cls->cursor) {
            SetCursor(w->cls->cursor);
            return TRUE;
        }
        return FALSE;
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent) {
            LRESULT r = SendMessageW(w->parent, WM_MOUSEACTIVATE, wp, lp);
            // A nonzero answer from the parent decides; 0 falls through to plain activation.
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_CONTEXTMENU:
        if ((w->style & WS_CHILD) && w->parent) SendMessageW(w->parent, WM_CONTEXTMENU, wp, lp);
        return 0;
    case WM_HELP:
        if ((w->style & WS_CHILD) && w->parent) SendMessageW(w->parent, WM_HELP, wp, lp);
        return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // The standard colours: window colours for edits and lists, the face colour otherwise.
        if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) {
            SetTextColor((HDC)wp, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor((HDC)wp, GetSysColor(COLOR_WINDOW));
            return (LRESULT)GetSysColorBrush(COLOR_WINDOW);
        }
        if (msg == WM_CTLCOLORSCROLLBAR) return (LRESULT)GetSysColorBrush(COLOR_SCROLLBAR);
        SetTextColor((HDC)wp, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor((HDC)wp, GetSysColor(COLOR_BTNFACE));
        return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
    case WM_VKEYTOITEM:
    // -1 tells the list box to carry out its own default action for the key.
    case WM_CHARTOITEM: return -1;
    case WM_QUERYDRAGICON: return (LRESULT)w->cls->icon;
    case WM_GETICON: return 0;
    case WM_ACTIVATE:
        // An activated window takes the keyboard focus.
        if (LOWORD(wp) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(h);
        return 0;
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_SHOWWINDOW:
    case WM_ENABLE: return 0;
    case WM_GETDLGCODE: return 0;
    case WM_PRINTCLIENT: return 0;
    }
    return 0;
}

// --- rectangles ---------------------------------------------------------------------------------

PLAT_EXPORT BOOL WINAPI SetRect(LPRECT r, int l, int t, int rr, int b)
{
    if (!r) return FALSE;
    *r = {l, t, rr, b};
    return TRUE;
}
PLAT_EXPORT BOOL WINAPI SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
PLAT_EXPORT BOOL WINAPI CopyRect(LPRECT d, const RECT* s)
{
    if (!d || !s) return FALSE;
    *d = *s;
    return TRUE;
}
// A null pointer counts as empty, and so does a rectangle with reversed edges.
PLAT_EXPORT BOOL WINAPI IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
// Left and top edges are inside, right and bottom are not, so a point on the border shared by two
// adjacent rectangles belongs to exactly one.
PLAT_EXPORT BOOL WINAPI PtInRect(const RECT* r, POINT p)
{
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
PLAT_EXPORT BOOL WINAPI OffsetRect(LPRECT r, int dx, int dy)
{
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
// Each side moves, so the size changes by twice the amount: (10,10,20,20) inflated by 2 becomes
// (8,8,22,22). Negative values shrink it.
PLAT_EXPORT BOOL WINAPI InflateRect(LPRECT r, int dx, int dy)
{
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
PLAT_EXPORT BOOL WINAPI IntersectRect(LPRECT d, const RECT* a, const RECT* b)
{
    if (!d || !a || !b) return FALSE;
    // Built in a local so that d may be the same rectangle as a or b. Rectangles that merely
    // touch, such as (0,0,10,10) and (10,0,20,10), give zero width and count as not intersecting.
    RECT r = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
              std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(d);
        return FALSE;
    }
    *d = r;
    return TRUE;
}
PLAT_EXPORT BOOL WINAPI UnionRect(LPRECT d, const RECT* a, const RECT* b)
{
    if (!d || !a || !b) return FALSE;
    // Empty inputs are left out of the union; otherwise an empty rectangle at the origin would
    // stretch the result to (0,0).
    if (IsRectEmpty(a)) {
        if (IsRectEmpty(b)) return SetRectEmpty(d), FALSE;
        *d = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *d = *a;
        return TRUE;
    }
    *d = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
          std::max(a->bottom, b->bottom)};
    return TRUE;
}
PLAT_EXPORT BOOL WINAPI EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
