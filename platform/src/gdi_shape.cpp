// Lines, shapes and paths: MoveToEx / LineTo, polylines and polygons, rectangles, rounded
// rectangles, ellipses, arcs and pies, the rectangle calls of user32 (FillRect, FrameRect,
// InvertRect), and the path bracket. Lines are drawn from the first point up to, not including,
// the last, as Windows does; a shape's outline lies inside its bounding rectangle, whose right
// and bottom edges are excluded.
#include "gdi_internal.h"
#include <algorithm>
#include <cmath>

namespace {
// On and off lengths of the cosmetic styled pens (pixels).
const int kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6}, kDashDotDot[] = {9, 3, 3, 3, 3, 3};

// Maps a pixel count along a line to pen down or pen up. The step is wrapped to one period of the
// pattern, then the lengths are subtracted one by one until the rest falls inside a run; runs with
// an even index are drawn, odd ones are gaps. For PS_DASHDOT the period is 24, so step 16 leaves
// 16 - 9 - 6 = 1, inside run 2, and is on, while step 20 leaves 2 inside run 3 and is off.
bool StyleOn(UINT style, long step)
{
    const int* p;
    size_t n;
    switch (style) {
    case PS_DASH:
        p = kDash;
        n = 2;
        break;
    case PS_DOT:
        p = kDot;
        n = 2;
        break;
    case PS_DASHDOT:
        p = kDashDot;
        n = 4;
        break;
    case PS_DASHDOTDOT:
        p = kDashDotDot;
        n = 6;
        break;
    // Solid pens and any other style count as one unbroken run. PS_NULL would end up here too,
    // which is why GdiLine tests HasPen before it starts walking.
    default: return true;
    }
    long total = 0;
    for (size_t i = 0; i < n; i++) total += p[i];
    long at = step % total;
    for (size_t i = 0; i < n; i++) {
        if (at < p[i]) return (i % 2) == 0;
        at -= p[i];
    }
    return true;
}

// Builds a brush by value that is not registered with GdiAdd and has no handle, so it lives as
// long as the caller's variable and needs no DeleteObject.
GdiBrush SolidOf(COLORREF c)
{
    GdiBrush b;
    b.type = OBJ_BRUSH;
    b.style = BS_SOLID;
    b.color = c;
    return b;
}

// Stamps the pen at one point of a line. sx and sy are target coordinates, with the DC's origin
// already added by GdiLine, and the pixels are mixed in through the DC's rop2.
void PenDot(GdiTarget& t, GdiPen* pen, LONG sx, LONG sy)
{
    UINT32 c = GdiPixelOf(pen->color);
    int rop = t.dc->st.rop2;
    if (pen->width <= 1) {
        GdiPlot(t, sx, sy, c, rop);
        return;
    }
    // The stamp is a w by w square centred on the point, cut to a disc. An even width has no
    // middle pixel, so its distances are measured from pixel centres at half steps. Width 4 runs
    // from -2 to 1 with distances -1.5 to 1.5: a corner gives 4.5, above 4 + 0.25, and drops out,
    // leaving 12 pixels. Width 3 has corners at 2, below 2.5, and keeps all 9.
    int w = pen->width, lo = -(w / 2), hi = lo + w;
    double r2 = (w / 2.0) * (w / 2.0);
    for (int dy = lo; dy < hi; dy++)
        for (int dx = lo; dx < hi; dx++) {
            double fx = dx + 0.5 - (w % 2 ? 0.5 : 0), fy = dy + 0.5 - (w % 2 ? 0.5 : 0);
            if (fx * fx + fy * fy <= r2 + 0.25) GdiPlot(t, sx + dx, sy + dy, c, rop);
        }
}

// The working state of one drawing call, filled by Open and used while GdiLock is held. The
// scratch pen and brush are handed out by address when pen and brush are looked up, so those
// pointers may refer into this struct: keep it in place and don't copy it after Open.
struct Cursor {
    HDC hdc;
    GdiTarget t;
    GdiDc* dc;
    GdiPen penScratch;
    GdiBrush brushScratch;
    GdiPen* pen;
    GdiBrush* brush;
    bool ok, drawable;
};

// Fails just for an unknown DC. A DC that GdiBegin can't draw on still gives true with drawable
// false, so callers go on to move the current position, record paths and write the log, and must
// test drawable themselves before they touch c->t.
bool Open(HDC hdc, Cursor* c)
{
    c->hdc = hdc;
    c->dc = GdiFindDc(hdc);
    if (!c->dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    c->drawable = GdiBegin(hdc, &c->t);
    c->pen = GdiCurrentPen(c->dc, &c->penScratch);
    c->brush = GdiCurrentBrush(c->dc, &c->brushScratch);
    return true;
}

// A missing pen and a PS_NULL pen are treated alike, so code that has passed this test can read
// the pen's fields without a further null check.
bool HasPen(GdiPen* p) { return p && p->style != PS_NULL; }

// A figure's outline (with the pen's width) and interior as rectangle lists of logical pixels.
void Split(const std::vector<RECT>& all, const std::vector<RECT>& inner, std::vector<RECT>* outline)
{
    *outline = GdiCombineRects(all, inner, RGN_DIFF);
}

// Paints a closed figure from two areas: `all` with the outline, `inner` without it. With a pen
// the brush gets `inner` and the pen colour gets the difference, so brush and pen don't cover the
// same pixels; that matters when rop2 mixes with what is already there, as an overlap would be
// combined twice. An empty `inner` makes the whole figure outline.
void FillShape(Cursor& c, const std::vector<RECT>& all, const std::vector<RECT>& inner)
{
    if (!c.drawable) return;
    int rop = c.dc->st.rop2;
    if (c.brush && c.brush->style != BS_NULL) GdiFillRects(c.t, HasPen(c.pen) ? inner : all, c.brush, rop);
    if (HasPen(c.pen)) {
        std::vector<RECT> outline;
        Split(all, inner, &outline);
        GdiBrush pb = SolidOf(c.pen->color);
        GdiFillRects(c.t, outline, &pb, rop);
    }
}

// Turns an arc into a chain of points, counterclockwise from the ray through (xs, ys) to the ray
// through (xe, ye). Those two points give directions from the centre and need not lie on the
// curve. The y terms are negated because screen y grows downward.
std::vector<POINT> ArcPoints(LONG l, LONG t, LONG r, LONG b, LONG xs, LONG ys, LONG xe, LONG ye)
{
    double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    double a0 = std::atan2(-(ys - cy), xs - cx), a1 = std::atan2(-(ye - cy), xe - cx);
    // The end angle must lie beyond the start for the walk to run counterclockwise. Equal angles
    // become a full turn, which Ellipse uses to get its whole outline.
    if (a1 <= a0) a1 += 2 * M_PI;
    // About one segment for two pixels of curve, and at least 8 so that tiny arcs keep their
    // shape. A full circle of radius 50 gives 6.283 * 50 / 2, cut to 157 segments and so 158
    // points.
    int n = std::max(8, (int)((a1 - a0) * std::max(rx, ry) / 2));
    std::vector<POINT> pts;
    for (int i = 0; i <= n; i++) {
        double a = a0 + (a1 - a0) * i / n;
        // The half pixel taken off the radius and the centre keeps the points inside the box with
        // its right and bottom edges excluded. For a box from 0 to 10 the centre and radius are 5:
        // the rightmost point is 5 + 4.5 - 0.5 = 9 and the leftmost 5 - 4.5 - 0.5 = 0.
        pts.push_back(POINT{(LONG)std::lround(cx + (rx - 0.5) * std::cos(a) - 0.5),
                            (LONG)std::lround(cy - (ry - 0.5) * std::sin(a) - 0.5)});
    }
    return pts;
}

// Adds a figure to the DC's open path; false when no path is open.
bool PathAdd(GdiDc* dc, const std::vector<POINT>& pts, bool closed)
{
    if (!dc->inPath) return false;
    GdiPathFigure f;
    f.points = pts;
    f.closed = closed;
    dc->path.push_back(f);
    return true;
}

// Joins a wide bar, a tall bar and four corner ellipses into one area. w and h are the full axes
// of the corner ellipse, not radii, and are limited to the box. For 0,0-20,10 with a 6x4 corner
// the bars are 3,0-17,10 and 0,2-20,8, and the ellipses start at x 0 or 14 and y 0 or 6.
std::vector<RECT> RoundRects(LONG l, LONG t, LONG r, LONG b, LONG w, LONG h)
{
    w = std::min(w, r - l);
    h = std::min(h, b - t);
    std::vector<RECT> all = {RECT{l + w / 2, t, r - w / 2, b}, RECT{l, t + h / 2, r, b - h / 2}};
    all = GdiCombineRects(all, {}, RGN_OR);
    // Bit 0 of the corner number picks left or right and bit 1 picks top or bottom, so 0 to 3
    // covers all four.
    for (int corner = 0; corner < 4; corner++) {
        LONG x = corner % 2 ? r - w : l, y = corner / 2 ? b - h : t;
        all = GdiCombineRects(all, GdiEllipseRects(x, y, x + w, y + h), RGN_OR);
    }
    return all;
}
}

// Walks the line with integer Bresenham steps in any direction; dy is kept negative so that one
// error term serves both axes. From 0,0 to 4,2 it plots 0,0, 1,1, 2,1 and 3,2, then stops at the
// end point. `last` decides whether that end pixel is drawn too: a line of no length draws nothing
// without it and one dot with it.
void GdiLine(GdiTarget& t, GdiPen* pen, LONG x0, LONG y0, LONG x1, LONG y1, bool last)
{
    if (!HasPen(pen)) return;
    LONG sx0 = x0 + t.ox, sy0 = y0 + t.oy, sx1 = x1 + t.ox, sy1 = y1 + t.oy;
    LONG dx = std::labs(sx1 - sx0), dy = -std::labs(sy1 - sy0);
    LONG stepx = sx0 < sx1 ? 1 : -1, stepy = sy0 < sy1 ? 1 : -1;
    LONG err = dx + dy, x = sx0, y = sy0;
    long n = 0;
    // In OPAQUE mode the gaps of a styled pen get the DC's background colour; otherwise they are
    // left as they are. The range test relies on the four dashed styles having consecutive values.
    bool opaqueGaps = t.dc->st.bkMode == OPAQUE && pen->style >= PS_DASH && pen->style <= PS_DASHDOTDOT;
    while (true) {
        bool end = x == sx1 && y == sy1;
        if (end && !last) break;
        if (StyleOn(pen->style, n)) PenDot(t, pen, x, y);
        else if (opaqueGaps) GdiPlot(t, x, y, GdiPixelOf(t.dc->st.bk), t.dc->st.rop2);
        // Counts pixels for StyleOn, skipped gaps included, so the pattern keeps its rhythm. It
        // starts from 0 on each call.
        n++;
        if (end) break;
        LONG e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += stepx;
        }
        if (e2 <= dx) {
            err += dx;
            y += stepy;
        }
    }
}

// --- lines ----------------------------------------------------------------------------------

PLAT_EXPORT BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT old)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) return FALSE;
    // The old position must be read before the next line overwrites it.
    if (old) *old = dc->st.pos;
    dc->st.pos = {x, y};
    // In an open path a move starts a new figure of one point, which later LineTo calls extend. If
    // none follow, DrawPath neither fills nor strokes it, as a single point makes no segment.
    if (dc->inPath) PathAdd(dc, {POINT{x, y}}, false);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT p)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc || !p) return FALSE;
    *p = dc->st.pos;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI LineTo(HDC hdc, int x, int y)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    Cursor c;
    if (!Open(hdc, &c)) return FALSE;
    POINT from = c.dc->st.pos;
    // The position moves whether the line is drawn, recorded in a path or dropped because there is
    // nothing to draw on, so `from` has to be saved first.
    c.dc->st.pos = {x, y};
    if (c.dc->inPath) {
        // A new figure starting at the old position is needed when the path is still empty, or
        // when its last figure was closed by CloseFigure or by a closed shape. Otherwise the point
        // extends the last figure.
        if (c.dc->path.empty() || c.dc->path.back().closed) PathAdd(c.dc, {from}, false);
        c.dc->path.back().points.push_back(POINT{x, y});
        return TRUE;
    }
    GdiLog("line %ld,%ld-%d,%d #%06X", (long)from.x, (long)from.y, x, y, c.pen ? GdiPixelOf(c.pen->color) : 0);
    if (c.drawable) GdiLine(c.t, c.pen, from.x, from.y, x, y, false);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI Polyline(HDC hdc, const POINT* pts, int n)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    Cursor c;
    if (!Open(hdc, &c)) return FALSE;
    if (!pts || n < 2) return FALSE;
    // PathAdd doubles as the switch between recording and drawing: true means that the points went
    // into the open path and nothing may be drawn now. Polygon, Rectangle, Arc and Pie use it the
    // same way.
    if (PathAdd(c.dc, std::vector<POINT>(pts, pts + n), false)) return TRUE;
    GdiLog("polyline %d points from %ld,%ld", n, (long)pts[0].x, (long)pts[0].y);
    // Each segment leaves out its end pixel and the next one begins with it, so joints are plotted
    // once. For 0,0, 5,0, 5,5 the first segment draws x 0 to 4 and the second draws y 0 to 4. The
    // current position is neither read nor changed.
    if (c.drawable)
        for (int i = 0; i + 1 < n; i++) GdiLine(c.t, c.pen, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, false);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI Polygon(HDC hdc, const POINT* pts, int n)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    Cursor c;
    if (!Open(hdc, &c)) return FALSE;
    if (!pts || n < 2) return FALSE;
    std::vector<POINT> v(pts, pts + n);
    if (PathAdd(c.dc, v, true)) return TRUE;
    GdiLog("polygon %d points from %ld,%ld", n, (long)pts[0].x, (long)pts[0].y);
    if (!c.drawable) return TRUE;
    if (c.brush && c.brush->style != BS_NULL)
        GdiFillRects(c.t, GdiPolygonRects({v}, c.dc->st.polyFill), c.brush, c.dc->st.rop2);
    // The index wraps at n, so the final edge runs back to the first point and closes the outline;
    // every vertex is drawn as the start of its own edge. The outline comes after the fill and so
    // lies over its border.
    for (int i = 0; i < n; i++) GdiLine(c.t, c.pen, v[i].x, v[i].y, v[(i + 1) % n].x, v[(i + 1) % n].y, false);
    return TRUE;
}

// --- shapes -------------------------------------------------------------------------------------

PLAT_EXPORT BOOL WINAPI Rectangle(HDC hdc, int l, int t, int r, int b)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    Cursor c;
    if (!Open(hdc, &c)) return FALSE;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    // Path points name pixels, not edges, so the excluded right and bottom sides become r - 1 and
    // b - 1.
    if (PathAdd(c.dc, {POINT{l, t}, POINT{r - 1, t}, POINT{r - 1, b - 1}, POINT{l, b - 1}}, true)) return TRUE;
    GdiLog("rectangle %d,%d-%d,%d pen #%06X brush #%06X", l, t, r, b, c.pen ? GdiPixelOf(c.pen->color) : 0,
           c.brush ? GdiPixelOf(c.brush->color) : 0);
    if (!HasPen(c.pen)) {
        // Without a pen the rectangle is one pixel smaller on the right and at the bottom.
        FillShape(c, {RECT{l, t, r - 1, b - 1}}, {});
        return TRUE;
    }
    int w = c.pen->width;
    std::vector<RECT> all, inner;
    if (r > l && b > t) all.push_back(RECT{l, t, r, b});
    // The interior exists only when both sides are longer than two pen widths; otherwise the pen
    // covers the whole rectangle. A 10x6 box with a pen of 2 has the interior 2,2-8,4. With a pen
    // of 3 the height 6 is not above 6, so no brush shows.
    if (r - l > 2 * w && b - t > 2 * w) inner.push_back(RECT{l + w, t + w, r - w, b - w});
    FillShape(c, all, inner);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    Cursor c;
    if (!Open(hdc, &c)) return FALSE;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    GdiLog("roundrect %d,%d-%d,%d corner %dx%d", l, t, r, b, w, h);
    int pw = HasPen(c.pen) ? c.pen->width : 0;
    std::vector<RECT> all = RoundRects(l, t, r, b, std::max(w, 0), std::max(h, 0));
    // The corner shrinks by two pen widths while the box moves in by one on each side, so inner
    // and outer curves share their centres and the ring has an even thickness. A 10x10 corner with
    // a pen of 2 becomes 6x6: radius 5 outside and 3 inside, both centred 5 pixels from the outer
    // edges.
    std::vector<RECT> inner = pw ? RoundRects(l + pw, t + pw, r - pw, b - pw, std::max(w - 2 * pw, 0),
                                              std::max(h - 2 * pw, 0))
                                 : all;
    FillShape(c, all, inner);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI Ellipse(HDC hdc, int l, int t, int r, int b)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    Cursor c;
    if (!Open(hdc, &c)) return FALSE;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (c.dc->inPath) {
        // Start and end are the same point on the right side, which ArcPoints turns into one full
        // turn.
        std::vector<POINT> pts = ArcPoints(l, t, r, b, r, (t + b) / 2, r, (t + b) / 2);
        PathAdd(c.dc, pts, true);
        return TRUE;
    }
    GdiLog("ellipse %d,%d-%d,%d pen #%06X brush #%06X", l, t, r, b, c.pen ? GdiPixelOf(c.pen->color) : 0,
           c.brush ? GdiPixelOf(c.brush->color) : 0);
    int pw = HasPen(c.pen) ? c.pen->width : 0;
    std::vector<RECT> all = GdiEllipseRects(l, t, r, b);
    // The outline is the ring between this ellipse and one inset by the pen's width. Without a pen
    // both areas are the same and FillShape fills `all`.
    std::vector<RECT> inner = pw ? GdiEllipseRects(l + pw, t + pw, r - pw, b - pw) : all;
    FillShape(c, all, inner);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    Cursor c;
    if (!Open(hdc, &c)) return FALSE;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    std::vector<POINT> pts = ArcPoints(l, t, r, b, xs, ys, xe, ye);
    if (PathAdd(c.dc, pts, false)) return TRUE;
    GdiLog("arc %d,%d-%d,%d from %d,%d to %d,%d", l, t, r, b, xs, ys, xe, ye);
    // The last segment has i + 2 == pts.size() and draws its end pixel, so the arc's end point is
    // visible, unlike that of Polyline. Neighbouring points that round to the same pixel give an
    // empty segment, which draws nothing.
    if (c.drawable)
        for (size_t i = 0; i + 1 < pts.size(); i++)
            GdiLine(c.t, c.pen, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, i + 2 == pts.size());
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    Cursor c;
    if (!Open(hdc, &c)) return FALSE;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    std::vector<POINT> pts = ArcPoints(l, t, r, b, xs, ys, xe, ye);
    // With the centre as first point, the closed chain runs from the centre to the start of the
    // arc, along it, and back from its end, so the two straight sides need no code of their own.
    pts.insert(pts.begin(), POINT{(l + r) / 2, (t + b) / 2});
    if (PathAdd(c.dc, pts, true)) return TRUE;
    GdiLog("pie %d,%d-%d,%d from %d,%d to %d,%d", l, t, r, b, xs, ys, xe, ye);
    if (!c.drawable) return TRUE;
    if (c.brush && c.brush->style != BS_NULL) GdiFillRects(c.t, GdiPolygonRects({pts}, ALTERNATE), c.brush, c.dc->st.rop2);
    for (size_t i = 0; i < pts.size(); i++) {
        const POINT& p = pts[i];
        const POINT& q = pts[(i + 1) % pts.size()];
        GdiLine(c.t, c.pen, p.x, p.y, q.x, q.y, false);
    }
    return TRUE;
}

// --- the rectangle calls of user32 ------------------------------------------------------------------

PLAT_EXPORT int WINAPI FillRect(HDC hdc, const RECT* r, HBRUSH hbr)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiBrush* b = GdiBrushArg(hbr);
    if (!r || !b) return FALSE;
    GdiTarget t;
    // When the DC can't be drawn on, GdiDcResult decides what the caller sees, so such a call need
    // not count as a failure.
    if (!GdiBegin(hdc, &t)) return GdiDcResult(hdc);
    // This value goes into the log and nowhere else. A system colour brush is looked up by its
    // index, and a brush that isn't solid is logged as 0.
    UINT32 colour = b->style == BS_SOLID ? GdiPixelOf(b->sysColor >= 0 ? GdiSysColor(b->sysColor) : b->color) : 0;
    GdiLog("fillrect %ld,%ld-%ld,%ld #%06X", (long)r->left, (long)r->top, (long)r->right, (long)r->bottom, colour);
    // An empty or reversed rectangle draws nothing yet succeeds; unlike Rectangle, the edges are
    // not swapped. The fill uses R2_COPYPEN, so the DC's rop2 plays no part.
    if (r->right > r->left && r->bottom > r->top) GdiFillRects(t, {*r}, b, R2_COPYPEN);
    return TRUE;
}

PLAT_EXPORT int WINAPI FrameRect(HDC hdc, const RECT* r, HBRUSH hbr)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiBrush* b = GdiBrushArg(hbr);
    if (!r || !b) return FALSE;
    GdiTarget t;
    if (!GdiBegin(hdc, &t)) return GdiDcResult(hdc);
    GdiLog("framerect %ld,%ld-%ld,%ld", (long)r->left, (long)r->top, (long)r->right, (long)r->bottom);
    if (r->right <= r->left || r->bottom <= r->top) return TRUE;
    std::vector<RECT> all = {*r}, inner;
    // The border is one pixel wide and painted with the brush, not the pen. A 3x3 rectangle keeps
    // a 1x1 hole and paints 8 pixels; with a side of 2 or less there is no hole and everything is
    // filled.
    if (r->right - r->left > 2 && r->bottom - r->top > 2)
        inner.push_back(RECT{r->left + 1, r->top + 1, r->right - 1, r->bottom - 1});
    GdiFillRects(t, GdiCombineRects(all, inner, RGN_DIFF), b, R2_COPYPEN);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI InvertRect(HDC hdc, const RECT* r)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    if (!r) return FALSE;
    GdiTarget t;
    if (!GdiBegin(hdc, &t)) return GdiDcResult(hdc);
    GdiLog("invertrect %ld,%ld-%ld,%ld", (long)r->left, (long)r->top, (long)r->right, (long)r->bottom);
    // R2_NOT inverts what is on the target and ignores the brush colour, so this brush is there
    // just to satisfy the call. Inverting the same rectangle twice restores it.
    GdiBrush black = SolidOf(0);
    if (r->right > r->left && r->bottom > r->top) GdiFillRects(t, {*r}, &black, R2_NOT);
    return TRUE;
}

// --- paths -------------------------------------------------------------------------------------------

PLAT_EXPORT BOOL WINAPI BeginPath(HDC hdc)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) return FALSE;
    // A path is either open (inPath) or finished (pathDone). Starting a new one drops whatever was
    // recorded before, finished or not.
    dc->inPath = true;
    dc->pathDone = false;
    dc->path.clear();
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI EndPath(HDC hdc)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    // Just an open path can be finished, so a second EndPath fails and leaves the finished path
    // usable.
    if (!dc || !dc->inPath) return FALSE;
    dc->inPath = false;
    dc->pathDone = true;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI AbortPath(HDC hdc)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) return FALSE;
    dc->inPath = dc->pathDone = false;
    dc->path.clear();
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI CloseFigure(HDC hdc)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc || !dc->inPath || dc->path.empty()) return FALSE;
    // The flag adds the edge back to the figure's first point when stroked, and makes the next
    // LineTo begin a new figure. The current position stays where it is.
    dc->path.back().closed = true;
    return TRUE;
}

// Draws a finished path and uses it up. EndPath must have been called, and a second draw call
// fails because pathDone is cleared. The path is taken out of the DC before the drawable test, so
// it is gone even when nothing can be drawn.
static BOOL DrawPath(HDC hdc, bool fill, bool stroke)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    Cursor c;
    if (!Open(hdc, &c)) return FALSE;
    if (!c.dc->pathDone) return FALSE;
    std::vector<GdiPathFigure> figs = c.dc->path;
    c.dc->path.clear();
    c.dc->pathDone = false;
    GdiLog("%s figures %zu", fill && stroke ? "strokeandfillpath" : fill ? "fillpath" : "strokepath", figs.size());
    if (!c.drawable) return TRUE;
    if (fill && c.brush && c.brush->style != BS_NULL) {
        // All figures are filled in one go, so the DC's fill mode decides about overlaps between
        // them, such as holes under ALTERNATE. Open figures are filled as well; those with fewer
        // than three points enclose no area and are left out.
        std::vector<std::vector<POINT>> polys;
        for (const auto& f : figs)
            if (f.points.size() >= 3) polys.push_back(f.points);
        GdiFillRects(c.t, GdiPolygonRects(polys, c.dc->st.polyFill), c.brush, c.dc->st.rop2);
    }
    if (stroke)
        for (const auto& f : figs) {
            size_t n = f.points.size();
            for (size_t i = 0; i + 1 < n; i++)
                GdiLine(c.t, c.pen, f.points[i].x, f.points[i].y, f.points[i + 1].x, f.points[i + 1].y, false);
            // The loop above leaves out the final pixel. A closed figure gets its missing edge
            // instead, while an open one has to show its end point, hence `last` in the other
            // branch.
            if (f.closed && n >= 2)
                GdiLine(c.t, c.pen, f.points[n - 1].x, f.points[n - 1].y, f.points[0].x, f.points[0].y, false);
            else if (n >= 2)
                GdiLine(c.t, c.pen, f.points[n - 2].x, f.points[n - 2].y, f.points[n - 1].x, f.points[n - 1].y, true);
        }
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI StrokePath(HDC hdc) { return DrawPath(hdc, false, true); }
PLAT_EXPORT BOOL WINAPI FillPath(HDC hdc) { return DrawPath(hdc, true, false); }
PLAT_EXPORT BOOL WINAPI StrokeAndFillPath(HDC hdc) { return DrawPath(hdc, true, true); }

PLAT_EXPORT BOOL WINAPI SelectClipPath(HDC hdc, int mode)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc || !dc->pathDone) return FALSE;
    std::vector<std::vector<POINT>> polys;
    // Each figure is copied, so the shift doesn't touch the stored path. Path points are logical
    // while a clip region is in device coordinates, so the viewport origin is added: a point at x
    // 5 with a viewport x of 10 clips at 15.
    for (auto f : dc->path) {
        for (POINT& p : f.points) {
            p.x += dc->st.viewport.x;
            p.y += dc->st.viewport.y;
        }
        if (f.points.size() >= 3) polys.push_back(f.points);
    }
    dc->path.clear();
    dc->pathDone = false;
    std::vector<RECT> rects = GdiPolygonRects(polys, dc->st.polyFill);
    // The region is a temporary owned here: created empty, given the path's rectangles directly,
    // used for the clip call and then deleted.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    GdiAs<GdiRegion>(rgn, OBJ_REGION)->rects = rects;
    int kind = ExtSelectClipRgn(hdc, rgn, mode);
    DeleteObject(rgn);
    return kind != ERROR;
}
