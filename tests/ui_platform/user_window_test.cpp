// Windows: creation and destruction in Windows' message order, subclassing through
// GWLP_WNDPROC with CallWindowProcW chaining, the window's data, relations and geometry.
#include "ui_test.h"

namespace {
// Checks the life of windows and the data attached to them against the behaviour of Windows. The
// fixture registers the logging class; MakeLogged creates windows of it, and their procedure
// writes every message the tests look for to the shared Log under the window's title. Tests that
// compare message order clear the log after their setup and then compare it whole or filtered
// through LogOf. Two tests bring their own procedures: one refuses creation, the other stacks two
// subclasses that pass messages on through saved pointers.
class WindowTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        RegisterLoggingClass();
    }
};

TEST_F(WindowTest, CreationSendsNcCreateNcCalcSizeCreateSizeMoveThenParentNotify)
{
    HWND top = MakeLogged("top", WS_OVERLAPPEDWINDOW, NULL, 0);
    ASSERT_TRUE(top);
    // Removes the parent's creation messages, so its only line in the expected list is the
    // WM_PARENTNOTIFY caused by the child.
    Log().clear();
    HWND child = MakeLogged("child", WS_CHILD | WS_VISIBLE, top, 7, 5, 6, 30, 20);
    ASSERT_TRUE(child);
    std::vector<std::string> want = {"child WM_NCCREATE",   "child WM_NCCALCSIZE",
                                     "child WM_CREATE",     "child WM_SIZE",
                                     "child WM_MOVE",       "top WM_PARENTNOTIFY",
                                     "child WM_SHOWWINDOW", "child WM_WINDOWPOSCHANGED"};
    EXPECT_EQ(Log(), want);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetDlgItem(top, 7), child);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
}

TEST_F(WindowTest, DestroySendsWmDestroyParentFirstAndWmNcDestroyChildrenFirst)
{
    HWND top = MakeLogged("top", WS_OVERLAPPED, NULL, 0);
    // Builds the tree top with children a and b, and a1 below a. The nested child shows that the
    // order holds at every level: a1 gets WM_DESTROY after a and before b, but WM_NCDESTROY before
    // a.
    HWND a = MakeLogged("a", WS_CHILD, top, 1);
    MakeLogged("a1", WS_CHILD, a, 11);
    MakeLogged("b", WS_CHILD, top, 2);
    Log().clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::string> want = {"top WM_DESTROY",  "a WM_DESTROY",   "a1 WM_DESTROY",  "b WM_DESTROY",
                                     "a1 WM_NCDESTROY", "a WM_NCDESTROY", "b WM_NCDESTROY", "top WM_NCDESTROY"};
    EXPECT_EQ(LogOf({"WM_DESTROY", "WM_NCDESTROY"}), want);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(a));
    // A stale handle is refused, never followed.
    EXPECT_EQ(SendMessageW(a, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
}

LRESULT CALLBACK RefuseCreate(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    // -1 from WM_CREATE vetoes the window, and CreateWindowExW then returns null.
    if (msg == WM_CREATE) return -1;
    return DefWindowProcW(h, msg, wp, lp);
}

TEST_F(WindowTest, WmCreateAnsweringMinusOneDestroysTheWindowAndYieldsNull)
{
    WNDCLASSEXW wc = {sizeof wc};
    wc.lpfnWndProc = RefuseCreate;
    wc.lpszClassName = u"Refuser";
    ASSERT_TRUE(RegisterClassExW(&wc));
    EXPECT_FALSE(RegisterClassExW(&wc));  // the same name twice in one module
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_EQ(CreateWindowExW(0, u"Refuser", u"x", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"x", 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_CANNOT_FIND_WND_CLASS);
}

// Subclassing: each procedure logs, handles WM_USER+1 itself, and chains the rest.
WNDPROC g_first, g_second;
// The older subclass. g_first must hold the procedure it replaced before a message arrives, since
// everything except WM_USER + 1 is passed on to it.
LRESULT CALLBACK SubOne(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_USER) Log().push_back("sub1");
    if (msg == WM_USER + 1) return 41;
    return CallWindowProcW(g_first, h, msg, wp, lp);
}
// The newer subclass. It answers WM_USER + 2 itself and hands the rest to g_second, which is
// SubOne once the test has installed both.
LRESULT CALLBACK SubTwo(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_USER) Log().push_back("sub2");
    if (msg == WM_USER + 2) return 42;
    return CallWindowProcW(g_second, h, msg, wp, lp);
}

TEST_F(WindowTest, SubclassesChainNewestFirstThroughCallWindowProc)
{
    HWND w = MakeLogged("w", WS_OVERLAPPED, NULL, 0);
    WNDPROC original = (WNDPROC)GetWindowLongPtrW(w, GWLP_WNDPROC);
    // SetWindowLongPtrW returns the procedure that was in place, and that becomes the next link.
    // Installing SubTwo afterwards therefore yields SubOne.
    g_first = (WNDPROC)SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)SubOne);
    g_second = (WNDPROC)SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)SubTwo);
    EXPECT_EQ(g_first, original);
    EXPECT_EQ(g_second, SubOne);
    Log().clear();
    SendMessageW(w, WM_USER, 0, 0);
    std::vector<std::string> want = {"sub2", "sub1", "w WM_USER"};
    EXPECT_EQ(Log(), want);
    // SubTwo has no answer for this message and passes it down, so the 41 shows that results
    // travel back up the chain.
    EXPECT_EQ(SendMessageW(w, WM_USER + 1, 0, 0), 41);  // the older subclass answers
    EXPECT_EQ(SendMessageW(w, WM_USER + 2, 0, 0), 42);
    // Taking the newest out restores the chain below it.
    SetWindowLongPtrW(w, GWLP_WNDPROC, (LONG_PTR)g_second);
    // With SubTwo out of the chain nobody claims this message, and it gets the logging class's
    // answer of 0.
    EXPECT_EQ(SendMessageW(w, WM_USER + 2, 0, 0), 0);
}

TEST_F(WindowTest, WindowDataExtraBytesAreBoundedByTheClass)
{
    HWND w = MakeLogged("w", WS_OVERLAPPED, NULL, 0);  // the class reserves 16 bytes
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 1234);
    // Offset 8 is the last one that fits a pointer-sized value: 8 + 8 = 16.
    EXPECT_EQ(SetWindowLongPtrW(w, 8, 77), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, 8), 77);
    // A return of 0 can mean failure or a previous value of 0, so the last error has to be cleared
    // first to tell which it was.
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrW(w, 9, 1), 0);  // 9 + 8 > 16
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
    // A 32-bit value still fits at 12, as 12 + 4 = 16. It reads 0 because these bytes are the
    // upper half of the 77 stored at offset 8.
    EXPECT_EQ(GetWindowLongW(w, 12), 0);
    SetWindowLongW(w, 12, -5);
    EXPECT_EQ(GetWindowLongW(w, 12), -5);
}

TEST_F(WindowTest, TextStyleAndStateGoThroughTheirMessages)
{
    HWND w = MakeLogged("w", WS_OVERLAPPED, NULL, 0);
    Log().clear();
    EXPECT_TRUE(SetWindowTextW(w, u"Hello"));
    WCHAR buf[4];
    EXPECT_EQ(GetWindowTextW(w, buf, 4), 3);  // truncated to the buffer, terminated
    EXPECT_EQ(std::u16string(buf), u"Hel");
    EXPECT_EQ(GetWindowTextLengthW(w), 5);
    // One WM_SETTEXT and one WM_GETTEXT: both calls go through the window procedure. Asking for
    // the length uses a different message and does not count here.
    EXPECT_EQ(LogOf({"WM_SETTEXT", "WM_GETTEXT"}).size(), 2u);
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));  // was hidden
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_FALSE(EnableWindow(w, FALSE));  // was enabled
    EXPECT_FALSE(IsWindowEnabled(w));
    // EnableWindow returns whether the window was disabled before, so TRUE here confirms the call
    // above.
    EXPECT_TRUE(EnableWindow(w, TRUE));
}

TEST_F(WindowTest, GeometryMapsBetweenClientAreas)
{
    HWND top = MakeLogged("top", WS_POPUP | WS_BORDER, NULL, 0, 100, 200, 300, 200);
    HWND child = MakeLogged("child", WS_CHILD, top, 1, 10, 20, 50, 40);
    RECT r;
    GetClientRect(top, &r);
    // 300 - 2 = 298.
    EXPECT_EQ(r.right, 298);  // a one-pixel border on each side
    GetWindowRect(child, &r);
    // The parent's position, its border and the child's offset add up: 100 + 1 + 10 = 111 across
    // and 200 + 1 + 20 = 221 down.
    EXPECT_EQ(r.left, 111);
    EXPECT_EQ(r.top, 221);
    POINT p = {1, 2};
    // Between client areas just the child's offset counts, so {1, 2} becomes {1 + 10, 2 + 20}.
    MapWindowPoints(child, top, &p, 1);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 22);
    // p still holds 11 and is now taken as a point in the child, whose client area starts at 111
    // on the screen.
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 11 + 111);
    MoveWindow(child, 0, 0, 5, 5, TRUE);
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 5);
}

TEST_F(WindowTest, ZOrderPutsChildrenInCreationOrderAndSetWindowPosMovesThem)
{
    HWND top = MakeLogged("top", WS_OVERLAPPED, NULL, 0);
    HWND a = MakeLogged("a", WS_CHILD, top, 1), b = MakeLogged("b", WS_CHILD, top, 2), c = MakeLogged("c", WS_CHILD, top, 3);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    // Brings c to the front, giving c, a, b. The zeros for position and size are ignored because
    // of the two flags.
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), c);
    // The second argument names the window to be placed behind, so the order becomes a, b, c
    // again.
    SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
    // A null class matches windows of any class, so the title alone decides.
    EXPECT_EQ(FindWindowExW(top, NULL, NULL, u"b"), b);
    EXPECT_EQ(FindWindowW(u"Logging", u"top"), top);
}
}  // namespace
