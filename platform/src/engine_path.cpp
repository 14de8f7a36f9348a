// Path, clip and transform objects of the engine: paths built point by point and enumerated in
// batches (one run of lines or of Beziers of one subpath per batch, split further when a batch
// limit is set), clip regions of non-overlapping rectangles enumerated as rectangles or handed
// out as a path, and transforms that report what they were made with.
#include "engine_internal.h"
#include <new>
#include <stddef.h>

// ---- paths ---------------------------------------------------------------------------------------

EngPath* EngPathOf(PATHOBJ* ppo)
{
    // The PATHOBJ handed to callers is a member inside an EngPath, so subtracting the member's
    // offset gives the address of the whole object. That address is only a candidate until
    // EngLookup finds it under ENG_KIND_PATH; callers take NULL as "not a path".
    if (!ppo) return NULL;
    EngPath* p = (EngPath*)((BYTE*)ppo - offsetof(EngPath, po));
    return (EngPath*)EngLookup(p, ENG_KIND_PATH);
}

PLAT_EXPORT PATHOBJ* APIENTRY EngCreatePath(VOID)
{
    if (EngShouldFail("EngCreatePath")) return NULL;
    EngPath* p = new (std::nothrow) EngPath();
    if (!p) return NULL;
    p->base.kind = ENG_KIND_PATH;
    if (!EngRegister(&p->base)) {
        delete p;
        return NULL;
    }
    // Callers hold the address of the embedded member, which EngPathOf turns back into the object.
    // The path belongs to the caller until EngDeletePath.
    return &p->po;
}

PLAT_EXPORT VOID APIENTRY EngDeletePath(PATHOBJ* ppo)
{
    EngPath* p = EngPathOf(ppo);
    // Unregistering comes before the delete, so the registry does not keep an entry for freed
    // memory, and a failed unregistration leaves the object alone.
    if (!p || !EngUnregister(p, ENG_KIND_PATH)) return;
    delete p;
}

PLAT_EXPORT BOOL APIENTRY PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx)
{
    EngPath* p = EngPathOf(ppo);
    if (!p) return FALSE;
    try {
        // The points of all subpaths share one array, and a subpath is a start index and a count.
        // After a first subpath of 4 points the next one begins as first 4, count 1, the 1 being
        // the start point itself.
        p->subpaths.push_back(EngSubpath{p->points.size(), 1, false});
        p->points.push_back(ptfx);
        // The bezier array runs parallel to points, one entry per point, so the start point needs
        // an entry too.
        p->bezier.push_back(0);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

// Common tail of the line and Bezier calls: appends to the last subpath, which must exist and
// still be open. After PATHOBJ_bCloseFigure a new PATHOBJ_bMoveTo is needed before more points are
// accepted.
static BOOL AddPoints(EngPath* p, const POINTFIX* pts, ULONG n, bool bezier)
{
    if (!pts || p->subpaths.empty() || p->subpaths.back().closed) return FALSE;
    try {
        for (ULONG i = 0; i < n; i++) {
            p->points.push_back(pts[i]);
            p->bezier.push_back(bezier ? 1 : 0);
        }
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    p->subpaths.back().count += n;
    // A line takes one point and a Bezier three: 6 points add 6 curves as lines but 2 as Beziers.
    p->po.cCurves += bezier ? n / 3 : n;
    // An empty Bezier call must not mark the path as having curves, hence the test of n.
    if (bezier && n) p->po.fl |= PO_BEZIERS;
    return TRUE;
}

PLAT_EXPORT BOOL APIENTRY PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx)
{
    EngPath* p = EngPathOf(ppo);
    return p ? AddPoints(p, pptfx, cptfx, false) : FALSE;
}

PLAT_EXPORT BOOL APIENTRY PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx)
{
    EngPath* p = EngPathOf(ppo);
    // Each Bezier is two control points and an end point, so a count that is not a multiple of
    // three is refused before anything is appended.
    if (!p || cptfx % 3) return FALSE;
    return AddPoints(p, pptfx, cptfx, true);
}

PLAT_EXPORT BOOL APIENTRY PATHOBJ_bCloseFigure(PATHOBJ* ppo)
{
    EngPath* p = EngPathOf(ppo);
    if (!p || p->subpaths.empty()) return FALSE;
    // Closing only sets a mark and adds no point back to the start; PATHOBJ_bEnum reports it as
    // PD_CLOSEFIGURE with the subpath's last batch.
    p->subpaths.back().closed = true;
    return TRUE;
}

PLAT_EXPORT VOID APIENTRY PATHOBJ_vEnumStart(PATHOBJ* ppo)
{
    EngPath* p = EngPathOf(ppo);
    if (!p) return;
    p->enumSubpath = 0;
    p->enumPoint = 0;
}

// Hands out the next batch and returns TRUE while more remain. The last batch therefore comes with
// FALSE, and callers must use ppd before they act on the result; an empty or finished path gives
// FALSE with a count of 0.
PLAT_EXPORT BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd)
{
    if (!ppd) return FALSE;
    ppd->flags = 0;
    ppd->count = 0;
    ppd->pptfx = NULL;
    EngPath* p = EngPathOf(ppo);
    if (!p || p->enumSubpath >= p->subpaths.size()) return FALSE;
    const EngSubpath& sp = p->subpaths[p->enumSubpath];
    // enumPoint counts from the start of the subpath, so indexes into the shared arrays need
    // sp.first added.
    size_t at = p->enumPoint, end = sp.count;
    size_t first = at;
    FLONG flags = 0;
    if (at == 0) {
        flags |= PD_BEGINSUBPATH | PD_RESETSTYLE;
        at = 1;  // the start point opens the batch
    }
    // One run of the same kind of segment.
    bool bezier = at < end && p->bezier[sp.first + at];
    // With a start point, 2 line points and 3 Bezier points, the first call sets at to 1 and stops
    // at 3, giving 3 points; the second runs from 3 to 6 and gives the 3 Bezier points.
    size_t runEnd = at;
    while (runEnd < end && (p->bezier[sp.first + runEnd] != 0) == bezier) runEnd++;
    if (p->batch) {
        size_t limit = p->batch;
        if (bezier && limit < 3) limit = 3;
        // The start point uses up part of the limit. With a limit of 4, a start and 5 line points
        // come out as 4 points, then 2.
        size_t segmentsRoom = limit > (at - first) ? limit - (at - first) : 0;
        if (bezier) segmentsRoom -= segmentsRoom % 3;
        // Each batch must move forward by at least one whole segment, even past the limit: a limit
        // of 1 still gives the start and one line point, and a limit of 3 gives the start and a
        // full Bezier.
        if (segmentsRoom == 0) segmentsRoom = bezier ? 3 : 1;
        if (runEnd - at > segmentsRoom) runEnd = at + segmentsRoom;
    }
    if (bezier) flags |= PD_BEZIERS;
    // The batch points into the path's own array, so it is good only until points are added or the
    // path is deleted.
    ppd->pptfx = &p->points[sp.first + first];
    ppd->count = (ULONG)(runEnd - first);
    p->enumPoint = runEnd;
    // A subpath that is only a start point also ends here, as a batch of one point with both the
    // begin and end flags.
    if (runEnd >= end) {
        flags |= PD_ENDSUBPATH;
        if (sp.closed) flags |= PD_CLOSEFIGURE;
        p->enumSubpath++;
        p->enumPoint = 0;
    }
    ppd->flags = flags;
    return p->enumSubpath < p->subpaths.size();
}

PLAT_EXPORT VOID APIENTRY PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx)
{
    if (!prectfx) return;
    // An unknown or empty path reports an all-zero rectangle.
    RECTFX r = {0, 0, 0, 0};
    EngPath* p = EngPathOf(ppo);
    if (p && !p->points.empty()) {
        r.xLeft = r.xRight = p->points[0].x;
        r.yTop = r.yBottom = p->points[0].y;
        // Bezier control points count as well, so the bounds can be larger than the curve drawn.
        // Right and bottom are the largest coordinates themselves, not one beyond.
        for (const POINTFIX& pt : p->points) {
            if (pt.x < r.xLeft) r.xLeft = pt.x;
            if (pt.x > r.xRight) r.xRight = pt.x;
            if (pt.y < r.yTop) r.yTop = pt.y;
            if (pt.y > r.yBottom) r.yBottom = pt.y;
        }
    }
    *prectfx = r;
}

PLAT_EXPORT BOOL PlatEngSetPathBatch(PATHOBJ* ppo, ULONG maxPoints)
{
    EngPath* p = EngPathOf(ppo);
    if (!p) return FALSE;
    // Zero lifts the limit. The enumeration position stays, so a change takes effect with the next
    // batch.
    p->batch = maxPoints;
    return TRUE;
}

PLAT_EXPORT BOOL PlatEngPathCounts(PATHOBJ* ppo, ULONG* points, ULONG* subpaths)
{
    EngPath* p = EngPathOf(ppo);
    if (!p) return FALSE;
    if (points) *points = (ULONG)p->points.size();
    if (subpaths) *subpaths = (ULONG)p->subpaths.size();
    return TRUE;
}

// ---- clip regions ------------------------------------------------------------------------------

EngClip* EngClipOf(CLIPOBJ* pco)
{
    if (!pco) return NULL;
    EngClip* c = (EngClip*)((BYTE*)pco - offsetof(EngClip, co));
    return (EngClip*)EngLookup(c, ENG_KIND_CLIP);
}

PLAT_EXPORT CLIPOBJ* PlatEngCreateClip(const RECTL* rects, ULONG count)
{
    if (count && !rects) return NULL;
    // Empty and inverted rectangles are refused, which keeps the bounds below meaningful.
    for (ULONG i = 0; i < count; i++)
        if (rects[i].left >= rects[i].right || rects[i].top >= rects[i].bottom) return NULL;
    EngClip* c = new (std::nothrow) EngClip();
    if (!c) return NULL;
    c->base.kind = ENG_KIND_CLIP;
    try {
        c->rects.assign(rects, rects + count);
    } catch (const std::bad_alloc&) {
        delete c;
        return NULL;
    }
    c->co.iUniq = EngNextUniq();
    c->co.iMode = TC_RECTANGLES;
    // No rectangles means no clipping: the bounds cover all non-negative coordinates, while an
    // enumeration yields nothing.
    if (count == 0) {
        c->co.iDComplexity = DC_TRIVIAL;
        c->co.rclBounds = RECTL{0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
    } else {
        RECTL b = rects[0];
        for (ULONG i = 1; i < count; i++) {
            if (rects[i].left < b.left) b.left = rects[i].left;
            if (rects[i].top < b.top) b.top = rects[i].top;
            if (rects[i].right > b.right) b.right = rects[i].right;
            if (rects[i].bottom > b.bottom) b.bottom = rects[i].bottom;
        }
        c->co.rclBounds = b;
        c->co.iDComplexity = count == 1 ? DC_RECT : DC_COMPLEX;
        // One rectangle is FC_RECT, two to four are FC_RECT4 and five or more FC_COMPLEX.
        c->co.iFComplexity = count == 1 ? FC_RECT : count <= 4 ? FC_RECT4 : FC_COMPLEX;
    }
    if (!EngRegister(&c->base)) {
        delete c;
        return NULL;
    }
    return &c->co;
}

PLAT_EXPORT BOOL PlatEngDeleteClip(CLIPOBJ* pco)
{
    EngClip* c = EngClipOf(pco);
    if (!c || !EngUnregister(c, ENG_KIND_CLIP)) return FALSE;
    delete c;
    return TRUE;
}

PLAT_EXPORT ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit)
{
    EngClip* c = EngClipOf(pco);
    if (!c || iType != CT_RECTANGLES) return 0xFFFFFFFF;
    // The position is rewound before the limit test, so CLIPOBJ_bEnum can start from the beginning
    // even when the count exceeds cLimit and 0xFFFFFFFF is returned. Rectangles come in the order
    // of creation, whatever iDirection asks.
    c->enumAt = 0;
    if (cLimit && c->rects.size() > cLimit) return 0xFFFFFFFF;
    return (ULONG)c->rects.size();
}

PLAT_EXPORT BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul)
{
    EngClip* c = EngClipOf(pco);
    if (!c || !pul || cj < sizeof(ULONG)) return FALSE;
    ENUMRECTS* er = (ENUMRECTS*)pul;
    // The size check above keeps this unsigned subtraction from wrapping. A buffer of 36 bytes has
    // room for (36 - 4) / 16 = 2 rectangles, so five rectangles arrive as 2, 2 and 1, the last
    // with FALSE.
    size_t room = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
    size_t n = 0;
    while (n < room && c->enumAt < c->rects.size()) er->arcl[n++] = c->rects[c->enumAt++];
    er->c = (ULONG)n;
    return c->enumAt < c->rects.size();
}

// Builds a new path with one closed subpath of four corners per rectangle; the caller owns it and
// frees it with EngDeletePath. A clip without rectangles gives an empty path.
PLAT_EXPORT PATHOBJ* APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ* pco)
{
    EngClip* c = EngClipOf(pco);
    if (!c || EngShouldFail("CLIPOBJ_ppoGetPath")) return NULL;
    PATHOBJ* ppo = EngCreatePath();
    if (!ppo) return NULL;
    for (const RECTL& r : c->rects) {
        // Path coordinates are fixed point with four fraction bits, so pixel 10 becomes 160.
        POINTFIX start = {r.left * 16, r.top * 16};
        POINTFIX rest[3] = {{r.right * 16, r.top * 16}, {r.right * 16, r.bottom * 16}, {r.left * 16, r.bottom * 16}};
        if (!PATHOBJ_bMoveTo(ppo, start) || !PATHOBJ_bPolyLineTo(ppo, rest, 3) || !PATHOBJ_bCloseFigure(ppo)) {
            EngDeletePath(ppo);
            return NULL;
        }
    }
    return ppo;
}

// ---- transforms -----------------------------------------------------------------------------------

static EngXform* XformOf(XFORMOBJ* pxo)
{
    if (!pxo) return NULL;
    EngXform* x = (EngXform*)((BYTE*)pxo - offsetof(EngXform, xo));
    return (EngXform*)EngLookup(x, ENG_KIND_XFORM);
}

PLAT_EXPORT XFORMOBJ* PlatEngCreateXform(ULONG kind, const XFORML* matrix)
{
    EngXform* x = new (std::nothrow) EngXform();
    if (!x) return NULL;
    x->base.kind = ENG_KIND_XFORM;
    x->kind = kind;
    // Without a matrix the transform is the identity. The kind is stored as given and is not
    // compared with the matrix.
    x->matrix = matrix ? *matrix : XFORML{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    if (!EngRegister(&x->base)) {
        delete x;
        return NULL;
    }
    return &x->xo;
}

PLAT_EXPORT BOOL PlatEngDeleteXform(XFORMOBJ* pxo)
{
    EngXform* x = XformOf(pxo);
    if (!x || !EngUnregister(x, ENG_KIND_XFORM)) return FALSE;
    delete x;
    return TRUE;
}

PLAT_EXPORT ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform)
{
    EngXform* x = XformOf(pxo);
    if (!x) return DDI_ERROR;
    // The matrix is optional, so a caller can ask for the kind alone.
    if (pxform) *pxform = x->matrix;
    return x->kind;
}
