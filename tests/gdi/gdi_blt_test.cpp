// Raster operations on 2 x 2 surfaces: every common ROP3 with a known source, destination and
// pattern; monochrome and colour conversion; stretching and mirroring; the operation log.
#include "gdi_test.h"

namespace {
const UINT32 kSrc[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
const UINT32 kDst[4] = {0x0F0F0F, 0xF0F0F0, 0x00FFFF, 0x000000};
const COLORREF kPattern = RGB(0x3C, 0x3C, 0x3C);

struct RopCase {
    DWORD rop;
    const char* name;
    UINT32 want[4];
};

// Results worked out by hand from each operation's boolean formula.
const RopCase kRops[] = {
    {SRCCOPY, "SRCCOPY", {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}},
    {SRCPAINT, "SRCPAINT", {0xFF0F0F, 0xF0FFF0, 0x00FFFF, 0xFFFFFF}},
    {SRCAND, "SRCAND", {0x0F0000, 0x00F000, 0x0000FF, 0x000000}},
    {SRCINVERT, "SRCINVERT", {0xF00F0F, 0xF00FF0, 0x00FF00, 0xFFFFFF}},
    {SRCERASE, "SRCERASE", {0xF00000, 0x000F00, 0x000000, 0xFFFFFF}},
    {NOTSRCCOPY, "NOTSRCCOPY", {0x00FFFF, 0xFF00FF, 0xFFFF00, 0x000000}},
    {NOTSRCERASE, "NOTSRCERASE", {0x00F0F0, 0x0F000F, 0xFF0000, 0x000000}},
    {MERGECOPY, "MERGECOPY", {0x3C0000, 0x003C00, 0x00003C, 0x3C3C3C}},
    {MERGEPAINT, "MERGEPAINT", {0x0FFFFF, 0xFFF0FF, 0xFFFFFF, 0x000000}},
    {PATCOPY, "PATCOPY", {0x3C3C3C, 0x3C3C3C, 0x3C3C3C, 0x3C3C3C}},
    {PATPAINT, "PATPAINT", {0x3FFFFF, 0xFFFCFF, 0xFFFFFF, 0x3C3C3C}},
    {PATINVERT, "PATINVERT", {0x333333, 0xCCCCCC, 0x3CC3C3, 0x3C3C3C}},
    {DSTINVERT, "DSTINVERT", {0xF0F0F0, 0x0F0F0F, 0xFF0000, 0xFFFFFF}},
    {BLACKNESS, "BLACKNESS", {0x000000, 0x000000, 0x000000, 0x000000}},
    {WHITENESS, "WHITENESS", {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
    {0x00A000C9, "pattern AND destination", {0x0C0C0C, 0x303030, 0x003C3C, 0x000000}},
    {0x00FA0089, "pattern OR destination", {0x3F3F3F, 0xFCFCFC, 0x3CFFFF, 0x3C3C3C}},
};

class BltTest : public GdiTest {};

TEST_F(BltTest, EveryCommonRasterOperationOnTwoByTwo)
{
    for (const RopCase& c : kRops) {
        SCOPED_TRACE(c.name);
        Canvas src(2, 2), dst(2, 2);
        for (int i = 0; i < 4; i++) {
            src.px[i] = kSrc[i];
            dst.px[i] = kDst[i];
        }
        HBRUSH b = CreateSolidBrush(kPattern);
        HGDIOBJ old = SelectObject(dst.dc, b);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, c.rop));
        for (int i = 0; i < 4; i++) EXPECT_EQ(dst.px[i], c.want[i]) << "pixel " << i;
        // The same operation through PatBlt for those that read no source.
        if (c.rop == PATCOPY || c.rop == PATINVERT || c.rop == DSTINVERT || c.rop == BLACKNESS || c.rop == WHITENESS ||
            c.rop == 0x00A000C9 || c.rop == 0x00FA0089) {
            for (int i = 0; i < 4; i++) dst.px[i] = kDst[i];
            ASSERT_TRUE(PatBlt(dst.dc, 0, 0, 2, 2, c.rop));
            for (int i = 0; i < 4; i++) EXPECT_EQ(dst.px[i], c.want[i]) << "PatBlt pixel " << i;
        }
        SelectObject(dst.dc, old);
        DeleteObject(b);
    }
    // PatBlt refuses operations that need a source.
    Canvas d(2, 2);
    EXPECT_FALSE(PatBlt(d.dc, 0, 0, 2, 2, SRCCOPY));
}

TEST_F(BltTest, MonochromeAndColourConvertAsWindowsDoes)
{
    // A monochrome source: 0 bits in the text colour, 1 bits in the background colour.
    const BYTE rows[4] = {0x40, 0x00, 0x80, 0x00};  // row 0: 0 1; row 1: 1 0 (word-aligned rows)
    HBITMAP mono = CreateBitmap(2, 2, 1, 1, rows);
    HDC mdc = CreateCompatibleDC(NULL);
    HGDIOBJ oldMono = SelectObject(mdc, mono);
    Canvas dst(2, 2, 0x123456);
    SetTextColor(dst.dc, RGB(255, 0, 0));
    SetBkColor(dst.dc, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, mdc, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), 0xFF0000u);
    EXPECT_EQ(dst.At(1, 0), 0x0000FFu);
    EXPECT_EQ(dst.At(0, 1), 0x0000FFu);
    EXPECT_EQ(dst.At(1, 1), 0xFF0000u);

    // A colour source on a monochrome destination: white where it has the source's background colour.
    Canvas src(2, 2);
    src.At(0, 0) = 0x00FF00;
    src.At(1, 0) = 0x808080;
    src.At(0, 1) = 0x00FF00;
    src.At(1, 1) = 0xFFFFFF;
    SetBkColor(src.dc, RGB(0, 255, 0));
    ASSERT_TRUE(BitBlt(mdc, 0, 0, 2, 2, src.dc, 0, 0, SRCCOPY));
    BYTE back[8] = {};
    // A 1-bpp answer has a colour table of two entries.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[2];
    } bi = {};
    bi.h.biSize = sizeof bi.h;
    bi.h.biWidth = 2;
    bi.h.biHeight = -2;
    bi.h.biPlanes = 1;
    bi.h.biBitCount = 1;
    SelectObject(mdc, oldMono);
    ASSERT_EQ(GetDIBits(mdc, mono, 0, 2, back, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS), 2);
    EXPECT_EQ(bi.colours[1].rgbRed, 255);
    EXPECT_EQ(back[0] & 0xC0, 0x80);  // row 0: white, black
    EXPECT_EQ(back[4] & 0xC0, 0x80);  // row 1: white, black (white source is not the background)
    DeleteDC(mdc);
    DeleteObject(mono);
}

TEST_F(BltTest, StretchReplicatesAndMirrors)
{
    Canvas src(2, 2), dst(4, 4, 0);
    for (int i = 0; i < 4; i++) src.px[i] = kSrc[i];
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY));
    const UINT32 want[4][4] = {{kSrc[0], kSrc[0], kSrc[1], kSrc[1]},
                               {kSrc[0], kSrc[0], kSrc[1], kSrc[1]},
                               {kSrc[2], kSrc[2], kSrc[3], kSrc[3]},
                               {kSrc[2], kSrc[2], kSrc[3], kSrc[3]}};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) EXPECT_EQ(dst.At(x, y), want[y][x]) << x << "," << y;
    // A negative destination width mirrors left and right: the rectangle runs from x + width to x.
    Canvas m(2, 2, 0);
    ASSERT_TRUE(StretchBlt(m.dc, 2, 0, -2, 2, src.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(m.At(0, 0), kSrc[1]);
    EXPECT_EQ(m.At(1, 0), kSrc[0]);
    EXPECT_EQ(m.At(0, 1), kSrc[3]);
}

TEST_F(BltTest, SourceOutsideItsBitmapAndOverlapOnOneDc)
{
    // Only the part of the source inside its bitmap is copied; a blt onto itself reads the old pixels.
    Canvas c(3, 1);
    c.px[0] = 1;
    c.px[1] = 2;
    c.px[2] = 3;
    ASSERT_TRUE(BitBlt(c.dc, 1, 0, 3, 1, c.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(c.px[0], 1u);
    EXPECT_EQ(c.px[1], 1u);
    EXPECT_EQ(c.px[2], 2u);
    Canvas d(2, 1, 7);
    ASSERT_TRUE(BitBlt(d.dc, 0, 0, 2, 1, c.dc, 2, 0, SRCCOPY));
    EXPECT_EQ(d.px[0], 2u);
    EXPECT_EQ(d.px[1], 7u);  // past the source's right edge: left alone
}

// A copy is clipped to every rectangle of the clip region and to nothing else: through a ring
// (a square less its middle, several rectangles) the middle keeps its pixels. A source that
// starts before its bitmap copies only the part inside it, where it lands.
TEST_F(BltTest, CopyThroughARingAndFromBeforeTheBitmap)
{
    Canvas src(4, 4);
    for (int i = 0; i < 16; i++) src.px[i] = (UINT32)(i + 1);
    Canvas dst(4, 4, 7);
    HRGN ring = CreateRectRgn(0, 0, 4, 4), middle = CreateRectRgn(1, 1, 3, 3);
    ASSERT_EQ(CombineRgn(ring, ring, middle, RGN_DIFF), COMPLEXREGION);
    ASSERT_NE(SelectClipRgn(dst.dc, ring), ERROR);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            bool inMiddle = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(dst.At(x, y), inMiddle ? 7u : (UINT32)(y * 4 + x + 1)) << x << "," << y;
        }
    DeleteObject(ring);
    DeleteObject(middle);
    Canvas line(3, 1);
    line.px[0] = 1;
    line.px[1] = 2;
    line.px[2] = 3;
    Canvas to(3, 2, 7);
    ASSERT_TRUE(BitBlt(to.dc, 0, 0, 3, 2, line.dc, -1, -1, SRCCOPY));
    const UINT32 want[6] = {7, 7, 7, 7, 1, 2};  // the row and the column before the bitmap left alone
    for (int i = 0; i < 6; i++) EXPECT_EQ(to.px[i], want[i]) << i;
}

TEST_F(BltTest, OperationLogNamesTheRasterOperation)
{
    Canvas src(2, 2), dst(2, 2);
    PlatGdiClearOps();
    BitBlt(dst.dc, 1, 0, 1, 2, src.dc, 0, 0, 0x00A000C9);
    StretchBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 1, 1, SRCCOPY);
    EXPECT_EQ(PlatGdiFindOp("blt rop 0xA000C9 at 1,0 1x2", 0), 0);
    EXPECT_EQ(PlatGdiFindOp("blt rop 0xCC0020 at 0,0 2x2 from 0,0 1x1", 0), 1);
    EXPECT_EQ(PlatGdiCountOps("blt rop"), 2u);
    char line[64];
    EXPECT_GT(PlatGdiGetOp(0, line, sizeof line), 0u);
    EXPECT_STREQ(line, "blt rop 0xA000C9 at 1,0 1x2");
    EXPECT_EQ(PlatGdiGetOp(5, line, sizeof line), 0u);
    // Bad handles fail and draw nothing.
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 2, 2, reinterpret_cast<HDC>(&line), 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(reinterpret_cast<HDC>(&line), 0, 0, 2, 2, src.dc, 0, 0, SRCCOPY));
}

// Past the cap the oldest lines go, but line numbers keep counting: a test that noted the count
// before drawing still finds its own lines, and a dropped line reads as none.
TEST_F(BltTest, OperationLogNumbersSurviveTheCap)
{
    Canvas src(2, 2), dst(2, 2);
    PlatGdiClearOps();
    BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCCOPY);
    for (UINT i = 0; i < PLAT_GDI_LOG_CAP; i++) PatBlt(dst.dc, 0, 0, 1, 1, BLACKNESS);
    UINT first = PlatGdiGetOpCount();
    EXPECT_EQ(first, PLAT_GDI_LOG_CAP + 1u);
    BitBlt(dst.dc, 1, 1, 1, 1, src.dc, 0, 0, 0x00A000C9);
    char line[64];
    EXPECT_GT(PlatGdiGetOp(first, line, sizeof line), 0u);
    EXPECT_STREQ(line, "blt rop 0xA000C9 at 1,1 1x1");
    EXPECT_EQ(PlatGdiFindOp("blt rop 0xA000C9", 0), (int)first);
    EXPECT_EQ(PlatGdiGetOp(0, line, sizeof line), 0u);  // the first line was dropped
    EXPECT_STREQ(line, "");
    EXPECT_EQ(PlatGdiFindOp("blt rop 0xCC0020 at 0,0", 0), -1);
    PlatGdiClearOps();
    EXPECT_EQ(PlatGdiGetOpCount(), 0u);
}
}
