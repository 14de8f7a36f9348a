// Focus, capture and the key map: WM_KILLFOCUS reaches the window losing the focus before
// WM_SETFOCUS reaches the one getting it, each naming the other in wParam.
#include "ui_test.h"

namespace {
HWND g_seenOther;
LRESULT CALLBACK FocusProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    WCHAR name[16];
    if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) {
        GetWindowTextW(h, name, 16);
        WCHAR other[16] = {0};
        if (wp) GetWindowTextW((HWND)wp, other, 16);
        Log().push_back(U8(name) + " " + MessageName(msg) + " " + (wp ? U8(other) : std::string("-")));
        // The focus has already moved when WM_KILLFOCUS arrives.
        if (msg == WM_KILLFOCUS) g_seenOther = GetFocus();
    }
    return DefWindowProcW(h, msg, wp, lp);
}

class FocusTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        WNDCLASSEXW wc = {sizeof wc};
        wc.lpfnWndProc = FocusProc;
        wc.lpszClassName = u"Focus";
        RegisterClassExW(&wc);
        top_ = CreateWindowExW(0, u"Focus", u"top", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 200, NULL, NULL, NULL, NULL);
        a_ = CreateWindowExW(0, u"Focus", u"a", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top_, (HMENU)1, NULL, NULL);
        b_ = CreateWindowExW(0, u"Focus", u"b", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, top_, (HMENU)2, NULL, NULL);
        Log().clear();
    }
    HWND top_, a_, b_;
};

TEST_F(FocusTest, KillFocusGoesToTheLoserFirstAndEachNamesTheOtherInWParam)
{
    // The activated top-level window took the focus when it was shown.
    EXPECT_EQ(SetFocus(a_), top_);
    EXPECT_EQ(SetFocus(b_), a_);
    std::vector<std::string> want = {"top WM_KILLFOCUS a", "a WM_SETFOCUS top", "a WM_KILLFOCUS b", "b WM_SETFOCUS a"};
    EXPECT_EQ(Log(), want);
    EXPECT_EQ(GetFocus(), b_);
    EXPECT_EQ(g_seenOther, nullptr);  // between the two messages nobody has the focus
    // Focusing the focused window again sends nothing.
    Log().clear();
    SetFocus(b_);
    EXPECT_TRUE(Log().empty());
}

TEST_F(FocusTest, HidingDisablingOrDestroyingTheFocusMovesIt)
{
    SetFocus(a_);
    ShowWindow(a_, SW_HIDE);
    EXPECT_EQ(GetFocus(), top_);  // to the parent
    SetFocus(b_);
    EnableWindow(b_, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EnableWindow(b_, TRUE);
    SetFocus(b_);
    DestroyWindow(b_);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(FocusTest, CaptureChangesAreAnnouncedToTheWindowLosingIt)
{
    RegisterLoggingClass();
    HWND x = MakeLogged("x", WS_CHILD, top_, 3), y = MakeLogged("y", WS_CHILD, top_, 4);
    Log().clear();
    EXPECT_EQ(SetCapture(x), nullptr);
    EXPECT_EQ(SetCapture(y), x);
    EXPECT_TRUE(ReleaseCapture());
    std::vector<std::string> want = {"x WM_CAPTURECHANGED", "y WM_CAPTURECHANGED"};
    EXPECT_EQ(Log(), want);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(FocusTest, KeyStateComesFromTheTestKeyMap)
{
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    PlatUiSetKeyState(VK_SHIFT, TRUE, FALSE);
    PlatUiSetKeyState(VK_CONTROL, FALSE, TRUE);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);    // high bit: down
    EXPECT_EQ(GetKeyState(VK_CONTROL), 1);  // low bit: toggled
    PlatUiResetKeys();
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    SetCursorPos(12, 34);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 34);
}
}  // namespace
