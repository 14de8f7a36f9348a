// Shapes, paths, regions and palettes on small surfaces, against Windows' documented rules:
// filled shapes exclude their right and bottom edges (and lose one more pixel without a pen),
// lines leave out their last point, polygons fill by the alternate or winding rule, a filled path
// is discarded, CombineRgn's five modes and their region kinds, and colours on a palette display
// go to the nearest static or realized colour.
#include "gdi_test.h"
#include <functional>

namespace {
// 0x808080 is the colour of the stock GRAY_BRUSH that Prepare selects. White is the default fill
// of a Canvas and so counts as not drawn.
const UINT32 kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0x808080;

class ShapeTest : public GdiTest {};

// Draws with a black one-pixel pen and a grey brush (or the given stock pen).
void Prepare(HDC dc, int stockPen = -1)
{
    // -1 can stand for "no pen given" because stock object indices start at 0. Stock objects
    // belong to the system, so nothing here has to be deleted.
    SelectObject(dc, stockPen >= 0 ? GetStockObject(stockPen) : GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
}

// Each case draws on a fresh white 12x12 canvas and is judged three ways: the box around the ink,
// the number of inked pixels where that is known exactly, and the colour of chosen pixels. The
// ellipse is then drawn once more to compare its halves.
TEST_F(ShapeTest, FilledShapesAndLinesCoverTheirDocumentedPixels)
{
    struct Probe {
        int x, y;
        UINT32 want;
    };
    struct Case {
        const char* what;
        std::function<void(HDC)> draw;
        // Right and bottom are one past the last inked pixel, as Canvas::InkBox returns them.
        RECT box;   // the bounding box of what is drawn
        int inked;  // pixels drawn, -1 for not checked
        std::vector<Probe> probes;
    };
    // The slanted side runs along x + y = 11, so (3, 3) is inside and (8, 8) outside. The pen inks
    // the corners themselves, which is why the expected box ends at 10 and not 9.
    const POINT triangle[] = {{2, 2}, {9, 2}, {2, 9}};
    // The counts follow from the edges. Rectangle(2, 2, 8, 6) covers x 2 to 7 and y 2 to 5, 6 * 4
    // = 24 pixels; without a pen it is 5 * 3 = 15. FrameRect leaves the inner 4 * 2 white, so 24 -
    // 8 = 16.
    std::vector<Case> cases = {
        {"Rectangle leaves out its right and bottom edges",
         [](HDC dc) {
             Prepare(dc);
             Rectangle(dc, 2, 2, 8, 6);
         },
         {2, 2, 8, 6},
         24,
         {{2, 2, kBlack}, {7, 5, kBlack}, {7, 3, kBlack}, {3, 3, kGrey}, {6, 4, kGrey}, {8, 2, kWhite}, {2, 6, kWhite}}},
        {"Rectangle without a pen is one pixel smaller both ways",
         [](HDC dc) {
             Prepare(dc, NULL_PEN);
             // The null pen draws no outline, and the grey interior then stops one pixel earlier
             // on the right and at the bottom, so its last pixel is (6, 4).
             Rectangle(dc, 2, 2, 8, 6);
         },
         {2, 2, 7, 5},
         15,
         {{2, 2, kGrey}, {6, 4, kGrey}}},
        {"FillRect",
         [](HDC dc) {
             RECT r = {2, 2, 8, 6};
             // FillRect takes its brush as an argument and uses neither the selected pen nor the
             // selected brush, so this case does without Prepare.
             FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
         },
         {2, 2, 8, 6},
         24,
         {}},
        {"FrameRect is a one-pixel frame inside the rectangle",
         [](HDC dc) {
             RECT r = {2, 2, 8, 6};
             FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
         },
         {2, 2, 8, 6},
         16,
         {{4, 4, kWhite}, {7, 5, kBlack}}},
        {"a rectangle given right to left is the same rectangle",
         [](HDC dc) {
             Prepare(dc);
             // Both pairs of corners are swapped; the call has to put them in order before it
             // applies the rule about the excluded edges.
             Rectangle(dc, 8, 6, 2, 2);
         },
         {2, 2, 8, 6},
         24,
         {}},
        {"LineTo leaves out its end point",
         [](HDC dc) {
             Prepare(dc);
             MoveToEx(dc, 1, 1, NULL);
             LineTo(dc, 6, 1);
         },
         {1, 1, 6, 2},
         5,
         {{6, 1, kWhite}}},
        {"a vertical line",
         [](HDC dc) {
             Prepare(dc);
             MoveToEx(dc, 3, 2, NULL);
             LineTo(dc, 3, 7);
         },
         {3, 2, 4, 7},
         5,
         {}},
        {"a second LineTo goes on from the current position",
         [](HDC dc) {
             Prepare(dc);
             MoveToEx(dc, 1, 1, NULL);
             LineTo(dc, 5, 1);
             // The first line inks x 1 to 4 and leaves out (5, 1); the second starts there and
             // inks y 1 to 4. Together that is 4 + 4 = 8 pixels, with the corner drawn once.
             LineTo(dc, 5, 5);
         },
         {1, 1, 6, 5},
         8,
         {{5, 1, kBlack}, {5, 5, kWhite}}},
        {"Ellipse fits inside its box, right and bottom edges left out",
         [](HDC dc) {
             Prepare(dc);
             Ellipse(dc, 1, 1, 11, 9);
         },
         {1, 1, 11, 9},
         -1,
         {{6, 5, kGrey}, {1, 1, kWhite}, {10, 8, kWhite}}},
        {"Polygon closes itself",
         [&](HDC dc) {
             Prepare(dc);
             // Three points are given and the side from (2, 9) back to (2, 2) is added by the
             // call.
             Polygon(dc, triangle, 3);
         },
         {2, 2, 10, 10},
         -1,
         {{3, 3, kGrey}, {2, 9, kBlack}, {8, 8, kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas cv(12, 12);
        c.draw(cv.dc);
        RECT box = cv.InkBox(kWhite);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        // Shapes with curved or slanted edges carry -1, and for them the box and the probes
        // decide.
        if (c.inked >= 0) { EXPECT_EQ(cv.Inked(kWhite), c.inked); }
        for (const Probe& p : c.probes) EXPECT_EQ(cv.At(p.x, p.y), p.want) << p.x << "," << p.y;
    }
    // An ellipse is mirror-symmetric in its box.
    Canvas cv(12, 12);
    Prepare(cv.dc);
    Ellipse(cv.dc, 1, 1, 11, 9);
    // The ellipse covers columns 1 to 10 and rows 1 to 8, so the mirror of x is 11 - x (1 pairs
    // with 10) and the mirror of y is 9 - y (1 pairs with 8).
    for (int y = 1; y < 9; y++)
        for (int x = 1; x < 11; x++) {
            EXPECT_EQ(cv.At(x, y), cv.At(11 - x, y)) << x << "," << y;
            EXPECT_EQ(cv.At(x, y), cv.At(x, 9 - y)) << x << "," << y;
        }
}

TEST_F(ShapeTest, PolygonsAndPathsFillByTheirRule)
{
    // A five-pointed star drawn in one stroke: its centre is inside twice.
    const POINT star[] = {{10, 1}, {16, 19}, {1, 7}, {19, 7}, {4, 19}};
    // Two squares, the inner one drawn the same way round as the outer one.
    auto squares = [](HDC dc) {
        // CloseFigure draws the fourth side back to the starting point. It works only while a path
        // is open, so this must be called between BeginPath and EndPath. Both squares run
        // clockwise, which gives the inner one a winding count of 2: filled by the winding rule, a
        // hole by the alternate one.
        MoveToEx(dc, 1, 1, NULL);
        LineTo(dc, 19, 1);
        LineTo(dc, 19, 19);
        LineTo(dc, 1, 19);
        CloseFigure(dc);
        MoveToEx(dc, 6, 6, NULL);
        LineTo(dc, 14, 6);
        LineTo(dc, 14, 14);
        LineTo(dc, 6, 14);
        CloseFigure(dc);
    };
    struct Case {
        const char* what;
        int mode;
        bool path;
        UINT32 centre;
    } cases[] = {
        {"a star, alternate: the centre is a hole", ALTERNATE, false, kWhite},
        {"a star, winding: the centre is filled", WINDING, false, kGrey},
        {"nested squares in a path, alternate: a hole", ALTERNATE, true, kWhite},
        {"nested squares in a path, winding: filled", WINDING, true, kGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas cv(20, 20);
        // Without a pen the probes see the fill alone, with no outline near them.
        Prepare(cv.dc, NULL_PEN);
        // The call returns the mode it replaces, and a new DC starts out as ALTERNATE.
        EXPECT_EQ(SetPolyFillMode(cv.dc, c.mode), ALTERNATE);
        if (c.path) {
            ASSERT_TRUE(BeginPath(cv.dc));
            squares(cv.dc);
            ASSERT_TRUE(EndPath(cv.dc));
            ASSERT_TRUE(FillPath(cv.dc));
            EXPECT_EQ(cv.At(3, 3), kGrey);  // between the squares
            EXPECT_FALSE(FillPath(cv.dc));  // a filled path is gone
        } else {
            ASSERT_TRUE(Polygon(cv.dc, star, 5));
            EXPECT_EQ(cv.At(10, 4), kGrey);  // a point of the star
        }
        EXPECT_EQ(cv.At(10, 10), c.centre);
        EXPECT_EQ(cv.At(0, 0), kWhite);
    }
    // A stroked path draws the outlines only, and nothing is drawn while the path is open.
    Canvas cv(20, 20);
    Prepare(cv.dc);
    BeginPath(cv.dc);
    squares(cv.dc);
    // Lines between BeginPath and EndPath are recorded instead of drawn, so the canvas must still
    // be blank.
    EXPECT_EQ(cv.Inked(kWhite), 0);
    EndPath(cv.dc);
    // Stroking uses the black pen and leaves the grey brush alone. (1, 10) and (6, 10) lie on the
    // left sides of the outer and inner squares; the points between and inside them stay white.
    ASSERT_TRUE(StrokePath(cv.dc));
    EXPECT_EQ(cv.At(1, 10), kBlack);
    EXPECT_EQ(cv.At(6, 10), kBlack);
    EXPECT_EQ(cv.At(3, 10), kWhite);
    EXPECT_EQ(cv.At(10, 10), kWhite);
}

// The result of each combination is checked by its kind, its bounding box, single points, and a
// fill compared with PtInRegion over the whole canvas.
TEST_F(ShapeTest, CombineRgnModesAndKinds)
{
    struct Probe {
        int x, y;
        BOOL in;
    };
    struct Case {
        const char* what;
        RECT a, b;
        // The kind is expected both from CombineRgn and from GetRgnBox. The first two boxes
        // overlap in (3, 3)-(6, 6), so AND gives a plain rectangle, while OR, XOR and DIFF leave
        // shapes that need several. Two rectangles sharing a full edge have to merge back into a
        // SIMPLEREGION.
        int mode, kind;
        RECT box;
        std::vector<Probe> probes;
    } cases[] = {
        {"AND",
         {0, 0, 6, 6},
         {3, 3, 9, 9},
         RGN_AND,
         SIMPLEREGION,
         {3, 3, 6, 6},
         {{4, 4, TRUE}, {1, 1, FALSE}, {6, 4, FALSE}}},
        {"OR",
         {0, 0, 6, 6},
         {3, 3, 9, 9},
         RGN_OR,
         COMPLEXREGION,
         {0, 0, 9, 9},
         {{1, 1, TRUE}, {7, 7, TRUE}, {7, 1, FALSE}, {4, 4, TRUE}}},
        {"XOR",
         {0, 0, 6, 6},
         {3, 3, 9, 9},
         RGN_XOR,
         COMPLEXREGION,
         {0, 0, 9, 9},
         {{1, 1, TRUE}, {7, 7, TRUE}, {4, 4, FALSE}}},
        {"DIFF",
         {0, 0, 6, 6},
         {3, 3, 9, 9},
         RGN_DIFF,
         COMPLEXREGION,
         {0, 0, 6, 6},
         {{1, 1, TRUE}, {4, 4, FALSE}, {7, 7, FALSE}, {5, 1, TRUE}}},
        {"COPY", {0, 0, 6, 6}, {3, 3, 9, 9}, RGN_COPY, SIMPLEREGION, {0, 0, 6, 6}, {{5, 5, TRUE}, {6, 6, FALSE}}},
        {"AND of apart rectangles", {0, 0, 2, 2}, {5, 5, 8, 8}, RGN_AND, NULLREGION, {0, 0, 0, 0}, {{1, 1, FALSE}}},
        {"OR of side-by-side rectangles is one rectangle",
         {0, 0, 3, 4},
         {3, 0, 6, 4},
         RGN_OR,
         SIMPLEREGION,
         {0, 0, 6, 4},
         {{3, 2, TRUE}}},
        {"DIFF of a covering rectangle", {2, 2, 4, 4}, {0, 0, 9, 9}, RGN_DIFF, NULLREGION, {0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // CombineRgn replaces the contents of its target but does not create it, so an empty
        // region has to exist first.
        HRGN a = CreateRectRgnIndirect(&c.a), b = CreateRectRgnIndirect(&c.b), out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind);
        RECT box;
        EXPECT_EQ(GetRgnBox(out, &box), c.kind);
        // An empty region has no box worth comparing; its kind and its probes are still checked.
        if (c.kind != NULLREGION) {
            EXPECT_TRUE(EqualRect(&box, &c.box)) << box.left << "," << box.top << "-" << box.right << "," << box.bottom;
        }
        for (const Probe& p : c.probes) EXPECT_EQ(PtInRegion(out, p.x, p.y), p.in) << p.x << "," << p.y;
        // Filled, the region covers exactly its points.
        Canvas cv(10, 10);
        FillRgn(cv.dc, out, (HBRUSH)GetStockObject(BLACK_BRUSH));
        // The combined regions end at 9 at the latest, so the last row and column of the canvas
        // are outside them and must stay white. Comparing with FALSE turns the BOOL into a bool
        // that matches the left side.
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 10; x++) EXPECT_EQ(cv.At(x, y) == kBlack, PtInRegion(out, x, y) != FALSE) << x << "," << y;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
    // A clip region limits drawing to itself.
    Canvas cv(10, 10);
    HRGN clip = CreateRectRgn(2, 2, 5, 5);
    // The DC works with a copy of the region, so the handle stays the caller's to delete.
    EXPECT_EQ(SelectClipRgn(cv.dc, clip), SIMPLEREGION);
    RECT all = {0, 0, 10, 10};
    FillRect(cv.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    // The clip covers 3 x 3 pixels of a fill that asks for the whole canvas.
    EXPECT_EQ(cv.Inked(kWhite), 9);
    RECT ink = cv.InkBox(kWhite);
    EXPECT_EQ(ink.left, 2);
    EXPECT_EQ(ink.bottom, 5);
    DeleteObject(clip);
}

// A window that fills its client area with one colour.
COLORREF g_fill;
LRESULT CALLBACK FillProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        HBRUSH b = CreateSolidBrush(g_fill);
        FillRect(dc, &r, b);
        // FillRect has finished with the brush and it was never selected into the DC, so it can go
        // before EndPaint.
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

TEST_F(ShapeTest, PaletteDisplayTakesTheNearestColour)
{
    // LOGPALETTE already contains one entry, so this allocates room for three, of which two are
    // used.
    LOGPALETTE* lp = (LOGPALETTE*)calloc(1, sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    lp->palVersion = 0x300;
    lp->palNumEntries = 2;
    lp->palPalEntry[0] = {10, 200, 30, 0};
    lp->palPalEntry[1] = {90, 40, 160, 0};
    HPALETTE pal = CreatePalette(lp);
    // CreatePalette copies the entries, so the template is no longer needed.
    free(lp);
    ASSERT_TRUE(pal);
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(12, 190, 40)), 0u);
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(100, 50, 150)), 1u);
    PALETTEENTRY e = {1, 2, 3, 0}, back = {};
    // Overwrites entry 1 and reads it back, to show that the palette object itself changed. The
    // old colour is restored afterwards because the PALETTEINDEX(1) case below expects it.
    EXPECT_EQ(SetPaletteEntries(pal, 1, 1, &e), 1u);
    EXPECT_EQ(GetPaletteEntries(pal, 1, 1, &back), 1u);
    EXPECT_EQ(back.peBlue, 3);
    e = {90, 40, 160, 0};
    SetPaletteEntries(pal, 1, 1, &e);

    // The braces set the first member, cbSize, and zero everything else.
    WNDCLASSEXW wc = {sizeof wc};
    wc.lpfnWndProc = FillProc;
    wc.lpszClassName = u"FillWindow";
    RegisterClassExW(&wc);
    // A popup without a border has a client area as large as the window, so its picture is 8 x 8 =
    // 64 pixels, the size of px below.
    HWND w = CreateWindowExW(0, u"FillWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(w);
    HDC dc = GetDC(w);
    // The palette must be selected and realized before the loop: the second case expects one of
    // its entries as the answer, and the last one looks up an index in the selected palette.
    SelectPalette(dc, pal, FALSE);
    RealizePalette(dc);
    struct Case {
        BOOL paletteDisplay;
        COLORREF asked, nearest;
        const char* what;
    } cases[] = {
        {FALSE, RGB(12, 198, 33), RGB(12, 198, 33), "a true-colour display keeps every colour"},
        {TRUE, RGB(12, 198, 33), RGB(10, 200, 30), "the realized palette's entry"},
        {TRUE, RGB(250, 5, 5), RGB(255, 0, 0), "a static colour"},
        {TRUE, RGB(190, 190, 190), RGB(192, 192, 192), "the static light grey"},
        {TRUE, PALETTEINDEX(1), RGB(90, 40, 160), "an index into the selected palette"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This switch belongs to the display and not to the DC. The last case leaves it on, and
        // both the memory DC check and the first rendering after the loop depend on that.
        PlatGdiSetPaletteDisplay(c.paletteDisplay);
        EXPECT_EQ(GetNearestColor(dc, c.asked), c.nearest);
    }
    // A memory DC is true colour even on a palette display; a window's drawing is mapped.
    Canvas mem(2, 2);
    EXPECT_EQ(GetNearestColor(mem.dc, RGB(12, 198, 33)), RGB(12, 198, 33));
    ReleaseDC(w, dc);
    g_fill = RGB(250, 5, 5);
    HBITMAP pic = PlatUiRenderWindow(w);
    ASSERT_TRUE(pic);
    UINT32 px[64];
    LONG pw = 0, ph = 0;
    ASSERT_TRUE(PlatGdiGetBitmapPixels(pic, px, 64, &pw, &ph));
    // Row 4, column 4, well inside the window. The asked (250, 5, 5) has become the static red.
    EXPECT_EQ(px[4 * 8 + 4], 0xFF0000u);
    DeleteObject(pic);
    // With the palette display off, the same window and the same g_fill must come out unchanged:
    // 0xFA0505 is (250, 5, 5).
    PlatGdiSetPaletteDisplay(FALSE);
    pic = PlatUiRenderWindow(w);
    ASSERT_TRUE(PlatGdiGetBitmapPixels(pic, px, 64, &pw, &ph));
    EXPECT_EQ(px[4 * 8 + 4], 0xFA0505u);
    DeleteObject(pic);
    DestroyWindow(w);
    DeleteObject(pal);
}
}
