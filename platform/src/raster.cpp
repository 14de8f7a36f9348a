// The shared scan converter (see vplxraster.h): figures flattened into polylines of 28.4
// points, their edges scanned with an active-edge list at each row's pixel centres.
#include "internal.h"
#include <vplxraster.h>
#include <algorithm>
#include <math.h>
#include <new>
#include <vector>

namespace {

struct Point {
    INT64 x;
    INT64 y;
};

struct Figure {
    std::vector<Point> points;
    bool closed;
};

struct Edge {
    INT64 x0, y0, x1, y1;  // y0 < y1
    int dir;               // +1 downwards in the original order, -1 upwards
};

// The most lines one Bezier becomes.
const int kMaxBezierLines = 256;

}  // namespace

struct _PLAT_RASTER {
    std::vector<Figure> figures;
    bool open = false;
};

PLAT_EXPORT PLAT_RASTER* PlatRasterCreate(void) { return new (std::nothrow) _PLAT_RASTER(); }

PLAT_EXPORT void PlatRasterDelete(PLAT_RASTER* r) { delete r; }

PLAT_EXPORT void PlatRasterReset(PLAT_RASTER* r)
{
    if (!r) return;
    r->figures.clear();
    r->open = false;
}

PLAT_EXPORT BOOL PlatRasterBegin(PLAT_RASTER* r, LONG x, LONG y)
{
    if (!r) return FALSE;
    try {
        r->figures.push_back(Figure{{Point{x, y}}, false});
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    r->open = true;
    return TRUE;
}

PLAT_EXPORT BOOL PlatRasterLine(PLAT_RASTER* r, LONG x, LONG y)
{
    if (!r || !r->open) return FALSE;
    try {
        r->figures.back().points.push_back(Point{x, y});
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

PLAT_EXPORT BOOL PlatRasterBezier(PLAT_RASTER* r, LONG x1, LONG y1, LONG x2, LONG y2, LONG x3, LONG y3)
{
    if (!r || !r->open) return FALSE;
    Point p0 = r->figures.back().points.back();
    // As many lines as the control polygon is long in units of 4 dots.
    double len = hypot((double)x1 - (double)p0.x, (double)y1 - (double)p0.y) +
                 hypot((double)x2 - (double)x1, (double)y2 - (double)y1) +
                 hypot((double)x3 - (double)x2, (double)y3 - (double)y2);
    int n = (int)(len / 64.0) + 1;
    if (n > kMaxBezierLines) n = kMaxBezierLines;
    try {
        for (int i = 1; i <= n; i++) {
            double t = (double)i / n, u = 1.0 - t;
            double bx = u * u * u * p0.x + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
            double by = u * u * u * p0.y + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
            r->figures.back().points.push_back(Point{(INT64)llround(bx), (INT64)llround(by)});
        }
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

PLAT_EXPORT BOOL PlatRasterEnd(PLAT_RASTER* r, BOOL closed)
{
    if (!r || !r->open) return FALSE;
    r->figures.back().closed = closed != FALSE;
    r->open = false;
    return TRUE;
}

namespace {

void AddEdge(std::vector<Edge>& edges, Point a, Point b)
{
    if (a.y == b.y) return;
    if (a.y < b.y) edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
    else edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
}

void AddPolygon(std::vector<Edge>& edges, const Point* p, size_t n)
{
    for (size_t i = 0; i < n; i++) AddEdge(edges, p[i], p[(i + 1) % n]);
}

INT64 FloorDiv(INT64 a, INT64 b)
{
    INT64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
    return q;
}

INT64 CeilDiv(INT64 a, INT64 b) { return -FloorDiv(-a, b); }

__int128 FloorDiv128(__int128 a, INT64 b)
{
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
    return q;
}

struct Crossing {
    INT64 x;
    int dir;
};

// Scans the edges: at each row's centre the crossings, sorted, give the covered runs.
bool Scan(std::vector<Edge>& edges, bool winding, const RECTL* limit, PLAT_RASTER_SPAN span, void* context)
{
    if (edges.empty() || !limit || limit->left >= limit->right || limit->top >= limit->bottom) return true;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    INT64 minY = edges.front().y0, maxY = edges.front().y1;
    for (const Edge& e : edges) maxY = std::max(maxY, e.y1);
    // Rows whose centre (y * 16 + 8) lies in [minY, maxY).
    INT64 top = std::max<INT64>(limit->top, CeilDiv(minY - 8, 16));
    INT64 bottom = std::min<INT64>(limit->bottom, CeilDiv(maxY - 8, 16));
    std::vector<const Edge*> active;
    std::vector<Crossing> xs;
    size_t next = 0;
    for (INT64 y = top; y < bottom; y++) {
        INT64 yc = y * 16 + 8;
        while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
        xs.clear();
        size_t keep = 0;
        for (size_t i = 0; i < active.size(); i++) {
            const Edge* e = active[i];
            if (e->y1 <= yc) continue;
            active[keep++] = e;
            if (e->y0 > yc) continue;
            // The product of two 33-bit differences needs more than 64 bits.
            __int128 num = (__int128)(yc - e->y0) * (e->x1 - e->x0);
            INT64 x = e->x0 + (INT64)FloorDiv128(num, e->y1 - e->y0);
            xs.push_back(Crossing{x, e->dir});
        }
        active.resize(keep);
        if (xs.size() < 2) continue;
        std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int count = 0;
        for (size_t i = 0; i + 1 < xs.size(); i++) {
            count += winding ? xs[i].dir : 1;
            bool inside = winding ? count != 0 : (count & 1) != 0;
            if (!inside) continue;
            // Pixels whose centre x * 16 + 8 lies in [xs[i], xs[i + 1]).
            INT64 x0 = std::max<INT64>(limit->left, CeilDiv(xs[i].x - 8, 16));
            INT64 x1 = std::min<INT64>(limit->right, CeilDiv(xs[i + 1].x - 8, 16));
            if (x0 < x1) span(context, (LONG)y, (LONG)x0, (LONG)x1);
        }
    }
    return true;
}

// Runs of one row may touch: they are joined before the caller sees them, so that a span is
// reported once however many polygons cover it.
struct JoinState {
    PLAT_RASTER_SPAN span;
    void* context;
    LONG y, x0, x1;
    bool have;
};

void Flush(JoinState* j)
{
    if (j->have) j->span(j->context, j->y, j->x0, j->x1);
    j->have = false;
}

void JoinSpan(void* context, LONG y, LONG x0, LONG x1)
{
    JoinState* j = (JoinState*)context;
    if (j->have && j->y == y && x0 <= j->x1) {
        if (x1 > j->x1) j->x1 = x1;
        return;
    }
    Flush(j);
    *j = JoinState{j->span, j->context, y, x0, x1, true};
}

}  // namespace

PLAT_EXPORT BOOL PlatRasterFill(PLAT_RASTER* r, BOOL winding, const RECTL* limit, PLAT_RASTER_SPAN span, void* context)
{
    if (!r || !span) return FALSE;
    try {
        std::vector<Edge> edges;
        for (const Figure& f : r->figures)
            if (f.points.size() >= 2) AddPolygon(edges, f.points.data(), f.points.size());
        JoinState j = {span, context, 0, 0, 0, false};
        Scan(edges, winding != FALSE, limit, JoinSpan, &j);
        Flush(&j);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

namespace {

// The rectangle of a pen `w` 28.4 units wide along a -> b (already moved by half a dot), all
// in one turning direction so that the winding rule joins them.
void AddSegmentBox(std::vector<Edge>& edges, Point a, Point b, double w)
{
    double dx = (double)(b.x - a.x), dy = (double)(b.y - a.y);
    double len = hypot(dx, dy);
    if (len == 0) return;
    double nx = -dy / len * w / 2, ny = dx / len * w / 2;
    Point q[4] = {
        {llround(a.x + nx), llround(a.y + ny)},
        {llround(b.x + nx), llround(b.y + ny)},
        {llround(b.x - nx), llround(b.y - ny)},
        {llround(a.x - nx), llround(a.y - ny)},
    };
    AddPolygon(edges, q, 4);
}

void AddPointSquare(std::vector<Edge>& edges, Point c, double w)
{
    INT64 h = llround(w / 2);
    AddSegmentBox(edges, Point{c.x - h, c.y}, Point{c.x + h, c.y}, w);
}

}  // namespace

PLAT_EXPORT BOOL PlatRasterStroke(PLAT_RASTER* r, LONG width, const RECTL* limit, PLAT_RASTER_SPAN span, void* context)
{
    if (!r || !span) return FALSE;
    if (width < 1) width = 1;
    double w = (double)width * 16;
    try {
        std::vector<Edge> edges;
        for (const Figure& f : r->figures) {
            std::vector<Point> pts;
            for (const Point& p : f.points) pts.push_back(Point{p.x + 8, p.y + 8});
            if (f.closed && pts.size() > 1) pts.push_back(pts.front());
            for (size_t i = 0; i + 1 < pts.size(); i++) AddSegmentBox(edges, pts[i], pts[i + 1], w);
            // Joins of wide pens: a square at every point where two segments meet.
            if (width > 1)
                for (size_t i = 1; i + 1 < pts.size(); i++) AddPointSquare(edges, pts[i], w);
        }
        JoinState j = {span, context, 0, 0, 0, false};
        Scan(edges, true, limit, JoinSpan, &j);
        Flush(&j);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}
