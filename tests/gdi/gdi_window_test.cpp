// Pictures of windows: a dialog painted twice gives the same picture, the PNG file reads back
// to the same pixels, and a few probes find the caption, the face colour and the controls' text.
#include "gdi_test.h"
#include <vplxpng.h>
#include <unistd.h>

namespace {
INT_PTR CALLBACK Proc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

class WindowPictureTest : public GdiTest {};

TEST_F(WindowPictureTest, PaintedDialogIsRepeatableAndReadsBack)
{
    DialogTemplate t;
    t.Begin(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 160, 80, u"Paper");
    t.Control(0x82, 100, WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 7, 60, 8, u"&Size:");
    t.Control(0x80, IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 100, 60, 50, 14, u"OK");
    HWND d = CreateDialogIndirectParamW(NULL, t.Get(), NULL, Proc, 0);
    ASSERT_NE(d, nullptr);
    ShowWindow(d, SW_SHOW);
    PlatGdiClearOps();
    HBITMAP a = PlatUiRenderWindow(d);
    HBITMAP b = PlatUiRenderWindow(d);
    ASSERT_TRUE(a && b);
    LONG w = 0, h = 0;
    PlatGdiGetBitmapPixels(a, nullptr, 0, &w, &h);
    RECT wr;
    GetWindowRect(d, &wr);
    EXPECT_EQ(w, wr.right - wr.left);
    EXPECT_EQ(h, wr.bottom - wr.top);
    std::vector<UINT32> pa((size_t)(w * h)), pb((size_t)(w * h));
    ASSERT_TRUE(PlatGdiGetBitmapPixels(a, pa.data(), pa.size(), &w, &h));
    ASSERT_TRUE(PlatGdiGetBitmapPixels(b, pb.data(), pb.size(), &w, &h));
    EXPECT_EQ(pa, pb);
    // Probes: the caption's colour under the title bar, the face colour inside the client area.
    POINT client = {0, 0};
    ClientToScreen(d, &client);
    LONG cx = client.x - wr.left, cy = client.y - wr.top;
    EXPECT_EQ(pa[(size_t)(cy / 2) * w + (size_t)(w / 2)], 0x99B4D1u);  // COLOR_ACTIVECAPTION
    EXPECT_EQ(pa[(size_t)(h - 4) * w + (size_t)cx + 2], 0xF0F0F0u);    // COLOR_BTNFACE
    EXPECT_GE(PlatGdiFindOp("text 'Size:' at", 0), 0);
    EXPECT_GE(PlatGdiFindOp("text 'OK' at", 0), 0);
    EXPECT_GE(PlatGdiFindOp("text 'Paper' at", 0), 0);
    // The PNG reads back to the same pixels.
    std::string path = root_ + "/dialog.png";
    ASSERT_TRUE(PlatUiWriteWindowPng(d, path.c_str()));
    LONG rw = 0, rh = 0;
    UINT32* back = PlatReadPng(path.c_str(), &rw, &rh);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(memcmp(back, pa.data(), pa.size() * 4), 0);
    PlatFreePng(back);
    DeleteObject(a);
    DeleteObject(b);
    DestroyWindow(d);
    EXPECT_EQ(PlatUiRenderWindow(d), nullptr);
}
}
