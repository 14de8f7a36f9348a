// The display palette of the pictures on a 256-colour display and the opening check of BMP
// files: entries set and realised, nothing on a true-colour display, colour-adjusted base
// pictures keeping their exact colours, and the header-size test of the file check.
#include "pages/res_palette.h"
#include "pages/res_pictures.h"
#include "settings/context/context.h"
#include "ui_fixture.h"
#include <vplxgdi.h>
#include <gtest/gtest.h>
#include <string>

namespace {

class PaletteTest : public UiContextTest {
protected:
    void SetUp() override
    {
        UiContextTest::SetUp();
        ResResetPaletteState();
    }
    void TearDown() override
    {
        PlatGdiSetPaletteDisplay(FALSE);
        ResResetPaletteState();
        UiContextTest::TearDown();
    }
};

TEST_F(PaletteTest, TrueColourDisplayKeepsNoPalette)
{
    EXPECT_FALSE(ResIsPaletteDisplay());
    EXPECT_EQ(ResPaletteEntry(NULL, 0, RGB(1, 2, 3)), nullptr);
    HDC screen = GetDC(NULL);
    EXPECT_EQ(ResPaletteEntry(screen, -1, 0), nullptr);
    ReleaseDC(NULL, screen);
}

TEST_F(PaletteTest, PaletteDisplayTakesEntriesAndRealisesThem)
{
    PlatGdiSetPaletteDisplay(TRUE);
    ASSERT_TRUE(ResIsPaletteDisplay());
    HPALETTE palette = ResPaletteEntry(NULL, 7, RGB(10, 200, 30));
    ASSERT_TRUE(palette);
    EXPECT_EQ(ResPaletteEntry(NULL, 255, RGB(1, 1, 1)), palette);  // one palette for the process
    PALETTEENTRY e;
    ASSERT_EQ(GetPaletteEntries(palette, 7, 1, &e), 1u);
    EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), RGB(10, 200, 30));
    struct Case {
        INT32 index;
        bool withDc;
    } refused[] = {{256, false}, {1000, true}, {-1, false}};
    for (const Case& c : refused) EXPECT_EQ(ResPaletteEntry(c.withDc ? GetDC(NULL) : NULL, c.index, 0), nullptr) << c.index;
    // Realised into a window's DC, a near colour draws as the entry.
    HWND w = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(w);
    HDC dc = GetDC(w);
    EXPECT_NE(GetNearestColor(dc, RGB(12, 198, 33)), RGB(10, 200, 30));
    HPALETTE before = ResPaletteEntry(dc, -1, 0);
    EXPECT_TRUE(before);
    EXPECT_EQ(GetNearestColor(dc, RGB(12, 198, 33)), RGB(10, 200, 30));
    SelectPalette(dc, before, FALSE);
    ReleaseDC(w, dc);
    DestroyWindow(w);
}

// A colour-adjusted base picture on a palette display shows the adjusted colours themselves
// (the grey line of the portrait sheet, brightened to 203), not their nearest static colour.
TEST_F(PaletteTest, AdjustedBasePictureKeepsItsColoursOnAPaletteDisplay)
{
    PlatGdiSetPaletteDisplay(TRUE);
    HWND w = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(w);
    DlgGetState(ctx_)->pictures.adjust[0] = 100;  // brightness
    HDC dc = GetDC(w);
    RECT r = {0, 0, 40, 40};
    ASSERT_TRUE(ResDrawThemedPicture(ctx_, NULL, NULL, dc, &r, 0, 0, MAKEINTRESOURCEW(6001), RES_PIC_BASE, FALSE));
    EXPECT_EQ(GetPixel(dc, 8, 15), RGB(203, 203, 203));
    EXPECT_EQ(GetPixel(dc, 13, 25), RGB(255, 255, 255));
    ReleaseDC(w, dc);
    DestroyWindow(w);
}

TEST_F(PaletteTest, BmpFileOpensOnlyWithTheFortyByteHeader)
{
    auto write = [&](const char* name, const std::string& bytes) {
        std::u16string path = u"C:\\" + U16(name);
        WriteHostFile(Host((LPCWSTR)path.c_str()), bytes);
        return path;
    };
    std::string header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    std::string good = header, core = header;
    good[14] = 40;
    core[14] = 12;
    struct Case {
        std::u16string path;
        bool opens;
    } cases[] = {
        {write("good.bmp", good), true},
        {write("core.bmp", core), false},
        {write("short.bmp", good.substr(0, 16)), false},
        {u"C:\\missing.bmp", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        HANDLE file = NULL;
        EXPECT_EQ(ResOpenBmpFile((LPCWSTR)c.path.c_str(), &file), c.opens);
        if (c.opens) {
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            CloseHandle(file);
        } else {
            EXPECT_EQ(file, INVALID_HANDLE_VALUE);
        }
    }
    EXPECT_FALSE(ResOpenBmpFile(u"C:\\good.bmp", NULL));
}

}  // namespace
