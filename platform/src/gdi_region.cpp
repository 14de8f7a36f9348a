// Regions and clipping: a region is a list of disjoint rectangles; combining two splits the
// plane at every edge of both and keeps the cells the operation selects, then joins cells into
// row bands again. Polygons and ellipses become one rectangle per row of pixel centres inside.
// The clip region of a DC lives in its device coordinates.
#include "gdi_internal.h"
#include <algorithm>
#include <cmath>

namespace {
// Right and bottom edges are excluded, so two rectangles that share an edge have no point in
// common.
bool Inside(const std::vector<RECT>& rs, LONG x, LONG y)
{
    for (const RECT& r : rs)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

// Joins the rows of cells into bands: horizontal runs first, then equal runs of adjacent rows.
std::vector<RECT> Normalize(std::vector<RECT> in)
{
    // The join below compares each cell with the last run only, so cells of one row must arrive
    // next to each other and from left to right.
    std::sort(in.begin(), in.end(),
              [](const RECT& a, const RECT& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
    std::vector<RECT> rows;
    for (const RECT& r : in) {
        if (!rows.empty() && rows.back().top == r.top && rows.back().bottom == r.bottom && rows.back().right == r.left)
            rows.back().right = r.right;
        else rows.push_back(r);
    }
    std::vector<RECT> out;
    for (const RECT& r : rows) {
        bool merged = false;
        // Searches all bands, not just the last, because a row can hold several runs. {0,0,5,1}
        // and {0,1,5,2} join into {0,0,5,2}, while a run with another left or right edge starts a
        // new band.
        for (RECT& o : out)
            if (o.bottom == r.top && o.left == r.left && o.right == r.right) {
                o.bottom = r.bottom;
                merged = true;
                break;
            }
        if (!merged) out.push_back(r);
    }
    return out;
}

// Takes the list as it is: the callers must pass disjoint rectangles with no empty ones among
// them.
GdiRegion* NewRegion(std::vector<RECT> rects)
{
    GdiRegion* g = new GdiRegion;
    g->type = OBJ_REGION;
    g->rects = std::move(rects);
    return g;
}

RECT Ordered(int x1, int y1, int x2, int y2)
{
    return RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}
}

std::vector<RECT> GdiCombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode)
{
    // Shortcut for the common case of two plain rectangles, with the same result as the grid
    // below.
    if (mode == RGN_AND && a.size() == 1 && b.size() == 1) {
        RECT r;
        if (IntersectRect(&r, &a[0], &b[0])) return {r};
        return {};
    }
    // Collects every edge of both lists, sorted and without duplicates, as the grid lines. For
    // {0,0,10,10} and {5,0,15,10} xs becomes 0, 5, 10, 15 and ys 0, 10, which makes three cells.
    // RGN_OR keeps all three and joins them into {0,0,15,10}; RGN_DIFF keeps only {0,0,5,10}.
    std::vector<LONG> xs, ys;
    for (const auto* list : {&a, &b})
        for (const RECT& r : *list) {
            xs.push_back(r.left);
            xs.push_back(r.right);
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<RECT> cells;
    // Written as j + 1 < size, since size - 1 would wrap for the empty lists that two empty
    // regions give.
    for (size_t j = 0; j + 1 < ys.size(); j++)
        for (size_t i = 0; i + 1 < xs.size(); i++) {
            // No edge runs through a cell, so testing its top left corner decides for the whole
            // cell.
            bool ia = Inside(a, xs[i], ys[j]), ib = Inside(b, xs[i], ys[j]);
            // Any mode other than AND, OR and XOR is treated as RGN_DIFF, so callers must deal
            // with RGN_COPY themselves.
            bool keep = mode == RGN_AND   ? (ia && ib)
                        : mode == RGN_OR  ? (ia || ib)
                        : mode == RGN_XOR ? (ia != ib)
                                          : (ia && !ib);
            if (keep) cells.push_back(RECT{xs[i], ys[j], xs[i + 1], ys[j + 1]});
        }
    return Normalize(cells);
}

// Counts rectangles, so the answer depends on Normalize having joined what can be joined.
int GdiRegionKind(const std::vector<RECT>& r)
{
    return r.empty() ? NULLREGION : (r.size() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

std::vector<RECT> GdiPolygonRects(const std::vector<std::vector<POINT>>& figures, int fillMode)
{
    // Start values at opposite extremes: without any point, top stays above bottom and the result
    // is empty.
    LONG top = 0x7FFFFFFF, bottom = -0x7FFFFFFF - 1;
    for (const auto& f : figures)
        for (const POINT& p : f) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    std::vector<RECT> out;
    if (top > bottom) return out;
    for (LONG y = top; y < bottom; y++) {
        // Sampling at the middle of the row means that integer vertices never lie on the scan
        // line, so no crossing is counted twice at a corner.
        double cy = y + 0.5;
        std::vector<std::pair<double, int>> cross;
        for (const auto& f : figures) {
            size_t n = f.size();
            for (size_t i = 0; i < n && n >= 2; i++) {
                // The modulo closes the figure by joining the last point to the first.
                POINT p = f[i], q = f[(i + 1) % n];
                if (p.y == q.y) continue;
                bool up = q.y < p.y;
                double y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
                if (cy < y0 || cy >= y1) continue;
                double x = p.x + (cy - p.y) * (double)(q.x - p.x) / (double)(q.y - p.y);
                // The sign records the edge's direction, which only the WINDING rule uses.
                cross.push_back({x, up ? -1 : 1});
            }
        }
        std::sort(cross.begin(), cross.end());
        int wind = 0;
        for (size_t i = 0; i + 1 < cross.size(); i++) {
            wind += cross[i].second;
            // After sorting, crossings open and close in turn under ALTERNATE, so even gaps are
            // inside. WINDING fills a gap while the running sum of directions is not zero.
            bool in = fillMode == WINDING ? wind != 0 : (i % 2) == 0;
            if (!in) continue;
            // ceil(x - 0.5) is the first pixel whose centre is at or right of x. For the triangle
            // (0,0), (4,0), (0,4), row 0 crosses at 0 and 3.5, giving x0 = 0 and x1 = 3. Both ends
            // round alike, so shapes sharing an edge neither overlap nor leave a gap.
            LONG x0 = (LONG)std::ceil(cross[i].first - 0.5), x1 = (LONG)std::ceil(cross[i + 1].first - 0.5);
            if (x1 > x0) out.push_back(RECT{x0, y, x1, y + 1});
        }
    }
    return Normalize(out);
}

// Solves the ellipse equation at each row's centre. For 0,0,4,4 row 0 has dy = -0.75 and dx of
// about 1.32, so it covers columns 1 and 2; rows 1 and 2 cover all four and join into one band. A
// box without width or height gives an empty list.
std::vector<RECT> GdiEllipseRects(LONG l, LONG t, LONG r, LONG b)
{
    std::vector<RECT> out;
    double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    if (rx <= 0 || ry <= 0) return out;
    for (LONG y = t; y < b; y++) {
        double dy = (y + 0.5 - cy) / ry;
        if (dy * dy > 1) continue;
        double dx = rx * std::sqrt(1 - dy * dy);
        LONG x0 = (LONG)std::ceil(cx - dx - 0.5), x1 = (LONG)std::ceil(cx + dx - 0.5);
        if (x1 > x0) out.push_back(RECT{x0, y, x1, y + 1});
    }
    return Normalize(out);
}

// --- region objects ------------------------------------------------------------------------

PLAT_EXPORT HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2)
{
    RECT r = Ordered(x1, y1, x2, y2);
    std::vector<RECT> rs;
    // An empty rectangle is not stored, so the region gets an empty list and reports NULLREGION;
    // the handle is still valid.
    if (!IsRectEmpty(&r)) rs.push_back(r);
    return (HRGN)GdiAdd(NewRegion(rs));
}

PLAT_EXPORT HRGN WINAPI CreateRectRgnIndirect(const RECT* r)
{
    if (!r) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

PLAT_EXPORT HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    RECT r = Ordered(x1, y1, x2, y2);
    return (HRGN)GdiAdd(NewRegion(GdiEllipseRects(r.left, r.top, r.right, r.bottom)));
}

PLAT_EXPORT HRGN WINAPI CreatePolygonRgn(const POINT* pts, int n, int mode)
{
    if (!pts || n < 0 || (mode != ALTERNATE && mode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    std::vector<std::vector<POINT>> f = {std::vector<POINT>(pts, pts + n)};
    // Fewer than three points enclose nothing and give an empty region, not a failure.
    return (HRGN)GdiAdd(NewRegion(n >= 3 ? GdiPolygonRects(f, mode) : std::vector<RECT>()));
}

PLAT_EXPORT BOOL WINAPI SetRectRgn(HRGN h, int l, int t, int r, int b)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiRegion* g = GdiAs<GdiRegion>(h, OBJ_REGION);
    if (!g) return FALSE;
    RECT rc = Ordered(l, t, r, b);
    g->rects.clear();
    if (!IsRectEmpty(&rc)) g->rects.push_back(rc);
    return TRUE;
}

// dst may also be one of the sources, because the combined list is built in full before it
// replaces d->rects.
PLAT_EXPORT int WINAPI CombineRgn(HRGN dst, HRGN s1, HRGN s2, int mode)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiRegion* d = GdiAs<GdiRegion>(dst, OBJ_REGION);
    GdiRegion* a = GdiAs<GdiRegion>(s1, OBJ_REGION);
    // RGN_COPY does not use s2, so a stands in for it and the null test below passes.
    GdiRegion* b = mode == RGN_COPY ? a : GdiAs<GdiRegion>(s2, OBJ_REGION);
    if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    d->rects = mode == RGN_COPY ? a->rects : GdiCombineRects(a->rects, b->rects, mode);
    return GdiRegionKind(d->rects);
}

PLAT_EXPORT int WINAPI OffsetRgn(HRGN h, int x, int y)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiRegion* g = GdiAs<GdiRegion>(h, OBJ_REGION);
    if (!g) return ERROR;
    for (RECT& r : g->rects) OffsetRect(&r, x, y);
    return GdiRegionKind(g->rects);
}

// UnionRect ignores an empty rectangle, so the zero start value does not pull the origin into the
// box: {5,5,9,9} alone stays {5,5,9,9}. An empty list gives all zeros.
static RECT Box(const std::vector<RECT>& rs)
{
    RECT box = {0, 0, 0, 0};
    for (const RECT& r : rs) UnionRect(&box, &box, &r);
    return box;
}

PLAT_EXPORT int WINAPI GetRgnBox(HRGN h, LPRECT out)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiRegion* g = GdiAs<GdiRegion>(h, OBJ_REGION);
    if (!g || !out) return ERROR;
    *out = Box(g->rects);
    return GdiRegionKind(g->rects);
}

PLAT_EXPORT BOOL WINAPI PtInRegion(HRGN h, int x, int y)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiRegion* g = GdiAs<GdiRegion>(h, OBJ_REGION);
    return g && Inside(g->rects, x, y);
}

PLAT_EXPORT BOOL WINAPI RectInRegion(HRGN h, const RECT* r)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiRegion* g = GdiAs<GdiRegion>(h, OBJ_REGION);
    if (!g || !r) return FALSE;
    // Edges in the wrong order are swapped first. Only a real overlap counts, not a shared edge.
    RECT o = Ordered(r->left, r->top, r->right, r->bottom);
    return !GdiCombineRects(g->rects, {o}, RGN_AND).empty();
}

PLAT_EXPORT BOOL WINAPI EqualRgn(HRGN h1, HRGN h2)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiRegion* a = GdiAs<GdiRegion>(h1, OBJ_REGION);
    GdiRegion* b = GdiAs<GdiRegion>(h2, OBJ_REGION);
    if (!a || !b) return ERROR;
    // Compares the area covered, not the lists, since the same shape can be cut into rectangles in
    // different ways.
    return GdiCombineRects(a->rects, b->rects, RGN_XOR).empty();
}

PLAT_EXPORT BOOL WINAPI FillRgn(HDC hdc, HRGN h, HBRUSH hbr)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiRegion* g = GdiAs<GdiRegion>(h, OBJ_REGION);
    GdiBrush* b = GdiBrushArg(hbr);
    if (!g || !b) return FALSE;
    GdiTarget t;
    if (!GdiBegin(hdc, &t)) return GdiDcResult(hdc);
    RECT box = Box(g->rects);
    GdiLog("fillrgn %ld,%ld-%ld,%ld rects %zu", (long)box.left, (long)box.top, (long)box.right, (long)box.bottom,
           g->rects.size());
    GdiFillRects(t, g->rects, b, R2_COPYPEN);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI FrameRgn(HDC hdc, HRGN h, HBRUSH hbr, int w, int hgt)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiRegion* g = GdiAs<GdiRegion>(h, OBJ_REGION);
    GdiBrush* b = GdiBrushArg(hbr);
    // A width or height of zero would keep the loops below from ever advancing.
    if (!g || !b || w < 1 || hgt < 1) return FALSE;
    GdiTarget t;
    if (!GdiBegin(hdc, &t)) return GdiDcResult(hdc);
    // The frame is the region less the region shrunk by the frame's width and height.
    std::vector<RECT> inner = g->rects;
    // Shifts the region by -w, 0 and w across and by -hgt, 0 and hgt down, and keeps what all the
    // copies share. For {0,0,10,10} with w 2 and hgt 1, inner ends as {2,1,8,9}.
    for (int dx = -w; dx <= w; dx += w)
        for (int dy = -hgt; dy <= hgt; dy += hgt) {
            std::vector<RECT> moved = g->rects;
            for (RECT& r : moved) OffsetRect(&r, dx, dy);
            inner = GdiCombineRects(inner, moved, RGN_AND);
        }
    GdiLog("framergn rects %zu", g->rects.size());
    GdiFillRects(t, GdiCombineRects(g->rects, inner, RGN_DIFF), b, R2_COPYPEN);
    return TRUE;
}

// --- clipping -------------------------------------------------------------------------------------

static int ClipKind(GdiDc* dc)
{
    if (!dc->st.hasClip) return SIMPLEREGION;
    return GdiRegionKind(dc->st.clip);
}

// Sets or combines the DC's clip list. The rectangles are copied, so the caller keeps the region
// and may delete it afterwards.
PLAT_EXPORT int WINAPI ExtSelectClipRgn(HDC hdc, HRGN h, int mode)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    GdiRegion* g = GdiAs<GdiRegion>(h, OBJ_REGION);
    if (!g) {
        // A null handle with RGN_COPY removes clipping altogether. An empty region is different:
        // it leaves hasClip set with an empty list, which clips everything.
        if (h || mode != RGN_COPY) return ERROR;
        dc->st.hasClip = false;
        dc->st.clip.clear();
        return SIMPLEREGION;
    }
    if (mode == RGN_COPY || !dc->st.hasClip) {
        // Without a clip the whole drawing area is the first operand: the visible rectangle, or
        // the bitmap's size for a memory DC. On a 100 by 50 bitmap, RGN_DIFF with {0,0,10,50}
        // leaves {10,0,100,50}.
        std::vector<RECT> whole = {dc->visible};
        if (dc->kind == GDI_DC_MEMORY) {
            GdiSurface* s = GdiDcSurface(dc);
            whole = {RECT{0, 0, s ? s->width : 0, s ? s->height : 0}};
        }
        dc->st.clip = mode == RGN_COPY ? g->rects : GdiCombineRects(whole, g->rects, mode);
    } else {
        dc->st.clip = GdiCombineRects(dc->st.clip, g->rects, mode);
    }
    dc->st.hasClip = true;
    GdiLog("clip rects %zu", dc->st.clip.size());
    return ClipKind(dc);
}

PLAT_EXPORT int WINAPI SelectClipRgn(HDC hdc, HRGN h) { return ExtSelectClipRgn(hdc, h, RGN_COPY); }

// Goes through a temporary region so that ExtSelectClipRgn does the combining. That call takes
// GdiLock again, which works because the mutex is recursive.
static int ClipRect(HDC hdc, int l, int t, int r, int b, int mode)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) return ERROR;
    // The rectangle is logical; the clip is in device coordinates.
    RECT rc = Ordered(l + dc->st.viewport.x, t + dc->st.viewport.y, r + dc->st.viewport.x, b + dc->st.viewport.y);
    HRGN tmp = CreateRectRgnIndirect(&rc);
    int kind = ExtSelectClipRgn(hdc, tmp, mode);
    DeleteObject(tmp);
    return kind;
}

PLAT_EXPORT int WINAPI IntersectClipRect(HDC hdc, int l, int t, int r, int b) { return ClipRect(hdc, l, t, r, b, RGN_AND); }
PLAT_EXPORT int WINAPI ExcludeClipRect(HDC hdc, int l, int t, int r, int b) { return ClipRect(hdc, l, t, r, b, RGN_DIFF); }

// Returns the bounds of the drawing area cut by the clip, while the return value describes the
// exact shape, so COMPLEXREGION means the box covers more than can be drawn.
PLAT_EXPORT int WINAPI GetClipBox(HDC hdc, LPRECT out)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc || !out) return ERROR;
    RECT vis = dc->visible;
    if (dc->kind == GDI_DC_MEMORY) {
        GdiSurface* s = GdiDcSurface(dc);
        vis = RECT{0, 0, s ? s->width : 0, s ? s->height : 0};
    }
    std::vector<RECT> all = {vis};
    if (dc->st.hasClip) all = GdiCombineRects(all, dc->st.clip, RGN_AND);
    *out = Box(all);
    // Back to logical coordinates, the reverse of the shift in ClipRect.
    OffsetRect(out, -dc->st.viewport.x, -dc->st.viewport.y);
    return GdiRegionKind(all);
}

// Returns -1 for a bad handle, 0 without a clip, leaving h untouched, and 1 after copying. The
// copy stays in device coordinates, unlike the box from GetClipBox.
PLAT_EXPORT int WINAPI GetClipRgn(HDC hdc, HRGN h)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    GdiRegion* g = GdiAs<GdiRegion>(h, OBJ_REGION);
    if (!dc || !g) return -1;
    if (!dc->st.hasClip) return 0;
    g->rects = dc->st.clip;
    return 1;
}

PLAT_EXPORT BOOL WINAPI PtVisible(HDC hdc, int x, int y)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiTarget t;
    if (!GdiBegin(hdc, &t)) return FALSE;
    // The target's offsets move the logical point into the coordinates that the clip test works
    // in.
    return GdiInClip(t, x + t.ox, y + t.oy);
}
