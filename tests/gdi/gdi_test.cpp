/*
 * Resets the drawing layer around each test and gives tests a bitmap they can both draw on and
 * read from memory. The window layer comes up first and goes down last, with GDI reset inside it.
 * A Canvas holds its bitmap selected for its whole life, and its counting functions scan the same
 * pixels that drawing calls change.
 */
#include "gdi_test.h"

void GdiTest::SetUp()
{
    UiTest::SetUp();
    PlatGdiReset();
}

void GdiTest::TearDown()
{
    PlatGdiReset();
    UiTest::TearDown();
}

Canvas::Canvas(int width, int height, UINT32 fill) : w(width), h(height)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // The negative height makes the rows top-down, so pixel (x, y) is px[y * w + x] without a
    // flip.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    px = static_cast<UINT32*>(bits);
    dc = CreateCompatibleDC(NULL);
    old = SelectObject(dc, bitmap);
    for (int i = 0; i < width * height; i++) px[i] = fill;
}

Canvas::~Canvas()
{
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

int Canvas::Inked(UINT32 background) const
{
    int n = 0;
    for (int i = 0; i < w * h; i++) n += px[i] != background;
    return n;
}

RECT Canvas::InkBox(UINT32 background) const
{
    // Starts inside out, so the first differing pixel sets all four sides; if none is found, left
    // stays at or beyond right and the result becomes empty.
    RECT r = {w, h, 0, 0};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (px[(size_t)y * w + x] != background) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    if (r.left >= r.right) r = RECT{0, 0, 0, 0};
    return r;
}
