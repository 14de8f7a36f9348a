// Messages and timers: sent messages run at once, posted ones wait in order; retrieval takes
// posted messages before WM_PAINT and WM_PAINT before WM_TIMER; timers fire on the virtual clock.
#include "ui_test.h"

namespace {
// Checks the order in which messages reach a window and how timers follow the virtual clock. The
// fixture creates one hidden logging window; tests post, send, invalidate or set timers on it,
// then retrieve the messages through Drain, PeekMessageW or GetMessageW. The window procedure
// writes what it receives to the shared Log, so the log shows the order of delivery, while the MSG
// structure shows what was retrieved. Time passes when a test calls PlatUiAdvanceClock or when
// GetMessageW has to wait for a timer.
class MessageTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        RegisterLoggingClass();
        w_ = MakeLogged("w", WS_OVERLAPPED, NULL, 0);
        // Drops the messages of the window's creation, so the tests can compare the whole log.
        Log().clear();
    }
    // Retrieves and dispatches until nothing is left. It ends because dispatching WM_PAINT
    // validates the window; an area left invalid would produce WM_PAINT again and again.
    void Drain()
    {
        MSG m;
        while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    HWND w_;
};

TEST_F(MessageTest, SentMessagesOvertakePostedOnes)
{
    PostMessageW(w_, WM_USER, 0, 0);
    PostMessageW(w_, WM_USER + 1, 0, 0);
    SendMessageW(w_, WM_USER + 2, 0, 0);
    std::vector<std::string> sent = {"w WM_USER+2"};
    // Compared before Drain, which shows that the two posted messages have not run yet.
    EXPECT_EQ(Log(), sent);
    Drain();
    std::vector<std::string> want = {"w WM_USER+2", "w WM_USER", "w WM_USER+1"};
    EXPECT_EQ(Log(), want);
}

TEST_F(MessageTest, PeekFiltersByRangeAndKeepsTheRestInOrder)
{
    // The wParam values 1, 2 and 3 mark the order of posting, since two of the messages are the
    // same.
    PostMessageW(w_, WM_USER, 1, 0);
    PostMessageW(w_, WM_APP, 2, 0);
    PostMessageW(w_, WM_USER, 3, 0);
    MSG m;
    // Takes the second message out of the middle; 1 and 3 must keep their places.
    ASSERT_TRUE(PeekMessageW(&m, NULL, WM_APP, WM_APP, PM_REMOVE));
    EXPECT_EQ(m.wParam, 2u);
    ASSERT_TRUE(PeekMessageW(&m, NULL, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 1u);  // not removed: still first
    ASSERT_TRUE(PeekMessageW(&m, NULL, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&m, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&m, NULL, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, PostedMessagesComeBeforePaintAndPaintBeforeTimers)
{
    ShowWindow(w_, SW_SHOW);
    Drain();  // the first paint
    SetTimer(w_, 5, 100, NULL);
    // The sources are made ready in the reverse of the expected order: timer, then paint, then
    // posted message. The result can therefore not come from the order of arrival.
    PlatUiAdvanceClock(100);
    InvalidateRect(w_, NULL, TRUE);
    PostMessageW(w_, WM_USER, 0, 0);
    Log().clear();
    Drain();
    std::vector<std::string> want = {"w WM_USER", "w WM_PAINT", "w WM_ERASEBKGND", "w WM_TIMER"};
    EXPECT_EQ(Log(), want);
    // DefWindowProc's painting validated the window: no second WM_PAINT.
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, NULL, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(MessageTest, TimersFireOnceForEachPollAfterTheirPeriodOnTheVirtualClock)
{
    EXPECT_EQ(SetTimer(w_, 7, 250, NULL), 7u);
    MSG m;
    // One millisecond short of the period of 250; the next step completes it.
    PlatUiAdvanceClock(249);
    EXPECT_FALSE(PeekMessageW(&m, NULL, WM_TIMER, WM_TIMER, PM_REMOVE));
    PlatUiAdvanceClock(1);
    ASSERT_TRUE(PeekMessageW(&m, NULL, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.hwnd, w_);
    EXPECT_EQ(m.wParam, 7u);
    // Three periods later only one WM_TIMER: missed periods are coalesced.
    PlatUiAdvanceClock(750);
    EXPECT_TRUE(PeekMessageW(&m, NULL, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(&m, NULL, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_TRUE(KillTimer(w_, 7));
    PlatUiAdvanceClock(1000);
    EXPECT_FALSE(PeekMessageW(&m, NULL, WM_TIMER, WM_TIMER, PM_REMOVE));
    // The timer is already gone, so a second removal fails.
    EXPECT_FALSE(KillTimer(w_, 7));
}

UINT g_procCalls;
VOID CALLBACK CountTimer(HWND, UINT, UINT_PTR, DWORD) { g_procCalls++; }

TEST_F(MessageTest, GetMessageMovesTheClockToTheNextTimerAndDispatchCallsTimerProcs)
{
    g_procCalls = 0;
    // Without a window the id passed in is not used; the returned one identifies the timer and is
    // needed to kill it.
    UINT_PTR id = SetTimer(NULL, 0, 40, CountTimer);  // a thread timer
    ASSERT_NE(id, 0u);
    MSG m;
    // The queue is empty, so the call moves the clock to the moment the timer is due, 40, and does
    // not block.
    ASSERT_GT(GetMessageW(&m, NULL, 0, 0), 0);
    EXPECT_EQ(m.message, (UINT)WM_TIMER);
    EXPECT_EQ(PlatUiGetClock(), 40u);
    DispatchMessageW(&m);
    EXPECT_EQ(g_procCalls, 1u);
    // SetTimer with a period below the minimum takes 10 ms.
    KillTimer(NULL, id);
    // The period of 1 is raised to 10, so the clock goes from 40 to 50.
    SetTimer(w_, 1, 1, NULL);
    ASSERT_GT(GetMessageW(&m, NULL, 0, 0), 0);
    EXPECT_EQ(PlatUiGetClock(), 50u);
}

TEST_F(MessageTest, GetMessageFailsWhenNothingCanArriveAndReturnsZeroForQuit)
{
    MSG m;
    // With no message, timer or quit request pending, waiting could never end, so the call fails
    // at once.
    EXPECT_EQ(GetMessageW(&m, NULL, 0, 0), -1);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_TIMEOUT);
    PostMessageW(w_, WM_USER, 0, 0);
    PostQuitMessage(3);
    EXPECT_GT(GetMessageW(&m, NULL, 0, 0), 0);  // posted messages come before WM_QUIT
    EXPECT_EQ(GetMessageW(&m, NULL, 0, 0), 0);
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessageTest, UpdateRegionIsTheUnionOfInvalidatedRectsAndBeginPaintValidatesIt)
{
    ShowWindow(w_, SW_SHOW);
    Drain();
    RECT a = {1, 1, 5, 5}, b = {10, 2, 20, 4}, u;
    InvalidateRect(w_, &a, FALSE);
    InvalidateRect(w_, &b, FALSE);
    // The union is the enclosing rectangle of both areas, {1, 1, 20, 5}, including the gap between
    // them.
    ASSERT_TRUE(GetUpdateRect(w_, &u, FALSE));
    EXPECT_EQ(u.left, 1);
    EXPECT_EQ(u.right, 20);
    EXPECT_EQ(u.bottom, 5);
    PAINTSTRUCT ps;
    BeginPaint(w_, &ps);
    EXPECT_TRUE(EqualRect(&ps.rcPaint, &u));
    // Neither area was invalidated with the erase flag.
    EXPECT_FALSE(ps.fErase);
    EndPaint(w_, &ps);
    EXPECT_FALSE(GetUpdateRect(w_, &u, FALSE));
}
}  // namespace

namespace {
class FilterTest : public UiTest {};

TEST_F(FilterTest, GetMessageForOneWindowDoesNotSpinOnAnotherWindowsDueTimer)
{
    RegisterLoggingClass();
    HWND a = MakeLogged("a", WS_OVERLAPPED, NULL, 0), b = MakeLogged("b", WS_OVERLAPPED, NULL, 0);
    SetTimer(a, 1, 100, NULL);
    PlatUiAdvanceClock(100);  // a's timer is due, but only b's messages are asked for
    MSG m;
    // The due timer belongs to the other window and does not pass the filter. The call must give
    // up, not retry for a message it can never return.
    EXPECT_EQ(GetMessageW(&m, b, 0, 0), -1);
    SetTimer(b, 2, 50, NULL);
    ASSERT_GT(GetMessageW(&m, b, 0, 0), 0);
    EXPECT_EQ(m.hwnd, b);
    // 100 from the test plus the 50 of b's timer; the failed call did not move the clock.
    EXPECT_EQ(PlatUiGetClock(), 150u);
}
}  // namespace
