// The engine's software drawing: paths filled and stroked through the shared rasterizer, and
// bit-block transfers, copies and stretches with a ROP4, a mask and a brush, all into bitmap
// surfaces of the engine. On a device-managed surface the path functions hand each covered
// run to the device's DrvBitBlt hook as a one-row rectangle, as GDI does for a driver that
// leaves a path to the engine.
//
// Colours are pixel values of the target's format (0x00RRGGBB for 24 and 32 bits, indexes
// below). Brushes: a solid brush paints its iSolidColor; a hatch brush paints its hatch lines
// in the translation's entry 1 and the rest in entry 0, each hatch bit covering 4 x 4 dots (the
// size a printer of 600 dpi realizes hatches at), repeating every 32 dots from the brush origin;
// a pattern brush repeats its pattern bitmap.
#include "engine_internal.h"
#include <vplxraster.h>
#include <vplxrop.h>
#include <wingdi.h>
#include <vector>

namespace {

// The standard hatch styles (HS_HORIZONTAL ... HS_DIAGCROSS), 8 rows, most significant bit
// leftmost.
const BYTE kHatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08}, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
};
const LONG kHatchScale = 4;
const LONG kHatchPeriod = 8 * kHatchScale;

// The ROP3 of pattern and destination that each ROP2 (1..16) stands for.
const BYTE kRop2ToRop3[17] = {0xAA, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                              0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};

BYTE Rop3OfRop2(ULONG rop2) { return rop2 >= 1 && rop2 <= 16 ? kRop2ToRop3[rop2] : 0xAA; }

ULONG LowMask(ULONG bits) { return bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1); }

// What a brush paints at a pixel: a colour and whether it is the foreground (a hatch line or
// any pixel of a solid or pattern brush).
struct BrushSampler {
    bool valid = false;
    bool solid = true;
    ULONG color = 0;
    int hatch = -1;
    ULONG fg = 0, bg = 0;
    SURFOBJ* pattern = NULL;
    XLATEOBJ* xlate = NULL;
    POINTL origin = {0, 0};

    bool Init(BRUSHOBJ* pbo, const POINTL* org)
    {
        if (!pbo) return false;
        if (org) origin = *org;
        if (pbo->iSolidColor != 0xFFFFFFFFu) {
            color = pbo->iSolidColor;
            valid = true;
            return true;
        }
        EngBrush* b = EngBrushOf(pbo);
        if (!b) return false;
        solid = false;
        xlate = b->desc.xlate;
        if (b->desc.hatch < HS_DDI_MAX && !b->desc.pattern) {
            hatch = (int)b->desc.hatch;
            fg = XLATEOBJ_iXlate(xlate, 1);
            bg = xlate ? XLATEOBJ_iXlate(xlate, 0) : 0xFFFFFF;
            if (!xlate) fg = 0;
        } else {
            pattern = b->desc.pattern;
            if (!pattern || !pattern->pvScan0 || !EngBitsPerPixel(pattern->iBitmapFormat)) return false;
        }
        valid = true;
        return true;
    }

    static LONG Mod(LONG v, LONG m) { return ((v % m) + m) % m; }

    ULONG At(LONG x, LONG y, bool* foreground) const
    {
        *foreground = true;
        if (solid) return color;
        if (hatch >= 0) {
            LONG hx = Mod(x - origin.x, kHatchPeriod) / kHatchScale, hy = Mod(y - origin.y, kHatchPeriod) / kHatchScale;
            bool on = (kHatchRows[hatch][hy] >> (7 - hx)) & 1;
            *foreground = on;
            return on ? fg : bg;
        }
        LONG px = Mod(x - origin.x, pattern->sizlBitmap.cx), py = Mod(y - origin.y, pattern->sizlBitmap.cy);
        const BYTE* row = (const BYTE*)pattern->pvScan0 + (ptrdiff_t)py * pattern->lDelta;
        return XLATEOBJ_iXlate(xlate, EngGetPixel(row, px, EngBitsPerPixel(pattern->iBitmapFormat)));
    }
};

bool DrawableBitmap(const SURFOBJ* so)
{
    return so && so->iType == STYPE_BITMAP && so->pvScan0 && EngBitsPerPixel(so->iBitmapFormat) && so->sizlBitmap.cx > 0 &&
           so->sizlBitmap.cy > 0;
}

// The rectangles a clip object lets through (a whole-surface rectangle for no clip).
bool ClipRects(CLIPOBJ* pco, const SIZEL& size, std::vector<RECTL>* out)
{
    RECTL all = {0, 0, size.cx, size.cy};
    out->clear();
    if (!pco || pco->iDComplexity == DC_TRIVIAL) {
        out->push_back(all);
        return true;
    }
    if (pco->iDComplexity == DC_RECT) {
        out->push_back(pco->rclBounds);
    } else {
        EngClip* c = EngClipOf(pco);
        if (!c) return false;
        *out = c->rects;
    }
    for (RECTL& r : *out) {
        if (r.left < 0) r.left = 0;
        if (r.top < 0) r.top = 0;
        if (r.right > size.cx) r.right = size.cx;
        if (r.bottom > size.cy) r.bottom = size.cy;
    }
    return true;
}

// One pixel combined into the target by a ROP3.
inline void Combine(BYTE* row, LONG x, ULONG bits, BYTE rop3, ULONG p, ULONG s)
{
    ULONG d = EngGetPixel(row, x, bits);
    EngPutPixel(row, x, bits, PlatRop3Apply(rop3, p, s, d) & LowMask(bits));
}

// ---- paths -------------------------------------------------------------------------------------

struct PathPaint {
    SURFOBJ* so;
    const std::vector<RECTL>* clip;
    BrushSampler brush;
    BYTE fgRop3, bgRop3;
    bool bgTransparent;
    // Device surfaces: the device's DrvBitBlt for each run.
    PFN_DrvBitBlt bitBlt;
    BRUSHOBJ* pbo;
    POINTL* brushOrg;
    bool failed;
};

void PaintRun(PathPaint* pp, LONG y, LONG x0, LONG x1)
{
    if (pp->bitBlt) {
        RECTL r = {x0, y, x1, y + 1};
        ROP4 rop4 = ((ROP4)pp->fgRop3 << 8) | pp->fgRop3;
        if (!pp->bitBlt(pp->so, NULL, NULL, NULL, NULL, &r, NULL, NULL, pp->pbo, pp->brushOrg, rop4)) pp->failed = true;
        return;
    }
    ULONG bits = EngBitsPerPixel(pp->so->iBitmapFormat);
    BYTE* row = (BYTE*)pp->so->pvScan0 + (ptrdiff_t)y * pp->so->lDelta;
    for (LONG x = x0; x < x1; x++) {
        bool fg;
        ULONG c = pp->brush.At(x, y, &fg);
        if (!fg && pp->bgTransparent) continue;
        Combine(row, x, bits, fg ? pp->fgRop3 : pp->bgRop3, c, 0);
    }
}

void PathSpan(void* context, LONG y, LONG x0, LONG x1)
{
    PathPaint* pp = (PathPaint*)context;
    for (const RECTL& c : *pp->clip) {
        if (y < c.top || y >= c.bottom) continue;
        LONG a = x0 > c.left ? x0 : c.left, b = x1 < c.right ? x1 : c.right;
        if (a < b) PaintRun(pp, y, a, b);
    }
}

// The path's figures into a rasterizer.
bool LoadPath(PATHOBJ* ppo, PLAT_RASTER* r)
{
    EngPath* p = EngPathOf(ppo);
    if (!p) return false;
    for (const EngSubpath& sp : p->subpaths) {
        const POINTFIX* pts = &p->points[sp.first];
        if (!PlatRasterBegin(r, pts[0].x, pts[0].y)) return false;
        for (size_t i = 1; i < sp.count; i++) {
            if (p->bezier[sp.first + i] && i + 2 < sp.count) {
                if (!PlatRasterBezier(r, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y))
                    return false;
                i += 2;
            } else if (!PlatRasterLine(r, pts[i].x, pts[i].y)) {
                return false;
            }
        }
        if (!PlatRasterEnd(r, sp.closed)) return false;
    }
    return true;
}

// Sets up the painting of a path on a surface; FALSE for what cannot be drawn.
bool PreparePaint(PathPaint* pp, SURFOBJ* pso, std::vector<RECTL>* clip, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix)
{
    pp->so = pso;
    pp->clip = clip;
    pp->fgRop3 = Rop3OfRop2(mix & 0xFF);
    ULONG bgRop2 = (mix >> 8) & 0xFF;
    pp->bgTransparent = bgRop2 == R2_NOP || bgRop2 == 0;
    pp->bgRop3 = Rop3OfRop2(bgRop2);
    pp->bitBlt = NULL;
    pp->pbo = pbo;
    pp->brushOrg = org;
    pp->failed = false;
    if (!pso) return false;
    if (pso->iType == STYPE_DEVICE) {
        pp->bitBlt = (PFN_DrvBitBlt)(void (*)(void))EngDeviceHook(pso->hdev, INDEX_DrvBitBlt);
        if (!pp->bitBlt) return false;
    } else if (!DrawableBitmap(pso) || !pp->brush.Init(pbo, org)) {
        return false;
    }
    return ClipRects(pco, pso->sizlBitmap, clip);
}

// The pen width of line attributes in dots: a geometric pen's float width, a cosmetic 1.
LONG PenWidth(const LINEATTRS* la)
{
    if (!la || !(la->fl & LA_GEOMETRIC)) return 1;
    LONG w = (LONG)la->elWidth.e;
    return w < 1 ? 1 : w;
}

bool StrokeOrFill(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix, bool stroke, LONG width,
                  bool winding)
{
    std::vector<RECTL> clip;
    PathPaint pp;
    if (!PreparePaint(&pp, pso, &clip, pco, pbo, org, mix)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    PLAT_RASTER* r = PlatRasterCreate();
    if (!r) return false;
    RECTL limit = {0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
    bool ok = LoadPath(ppo, r) && (stroke ? PlatRasterStroke(r, width, &limit, PathSpan, &pp)
                                          : PlatRasterFill(r, winding, &limit, PathSpan, &pp));
    PlatRasterDelete(r);
    return ok && !pp.failed;
}

}  // namespace

PLAT_EXPORT BOOL APIENTRY EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                                      FLONG flOptions)
{
    if (EngShouldFail("EngFillPath")) return FALSE;
    return StrokeOrFill(pso, ppo, pco, pbo, pptlBrushOrg, mix, false, 0, (flOptions & FP_WINDINGMODE) != 0);
}

PLAT_EXPORT BOOL APIENTRY EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                        POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix)
{
    if (EngShouldFail("EngStrokePath")) return FALSE;
    return StrokeOrFill(pso, ppo, pco, pbo, pptlBrushOrg, mix, true, PenWidth(plineattrs), false);
}

PLAT_EXPORT BOOL APIENTRY EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                               LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                               FLONG flOptions)
{
    return EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions) &&
           EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, (mixFill & 0xFF) | (mixFill & 0xFF) << 8);
}

// ---- bit-block transfers ------------------------------------------------------------------------------

namespace {

struct BltJob {
    SURFOBJ* trg;
    SURFOBJ* src;
    SURFOBJ* mask;
    XLATEOBJ* xlate;
    BrushSampler brush;
    ROP4 rop4;
    RECTL dst;      // ordered target rectangle
    RECTL srcRect;  // ordered source rectangle (as many pixels as dst for a plain blit)
    bool mirrorX, mirrorY;
    POINTL maskOrg;  // mask pixel of the source rectangle's top-left corner
};

bool InsideSurface(const RECTL& r, const SIZEL& s)
{
    return r.left >= 0 && r.top >= 0 && r.right <= s.cx && r.bottom <= s.cy && r.left < r.right && r.top < r.bottom;
}

// Every target pixel within the clip rectangles: its source pixel by nearest-neighbour
// scaling, its mask bit, its brush pixel, combined with the target by the ROP4.
void RunBlt(const BltJob& j, const std::vector<RECTL>& clip)
{
    ULONG tbits = EngBitsPerPixel(j.trg->iBitmapFormat);
    ULONG sbits = j.src ? EngBitsPerPixel(j.src->iBitmapFormat) : 0;
    LONG dw = j.dst.right - j.dst.left, dh = j.dst.bottom - j.dst.top;
    LONG sw = j.srcRect.right - j.srcRect.left, sh = j.srcRect.bottom - j.srcRect.top;
    BYTE fgRop = (BYTE)(j.rop4 & 0xFF), bgRop = (BYTE)((j.rop4 >> 8) & 0xFF);
    bool needSource = PlatRop3UsesSource(fgRop) || (j.mask && PlatRop3UsesSource(bgRop));
    for (const RECTL& c : clip) {
        LONG l = j.dst.left > c.left ? j.dst.left : c.left, r = j.dst.right < c.right ? j.dst.right : c.right;
        LONG t = j.dst.top > c.top ? j.dst.top : c.top, b = j.dst.bottom < c.bottom ? j.dst.bottom : c.bottom;
        for (LONG y = t; y < b; y++) {
            LONG fy = y - j.dst.top;
            if (j.mirrorY) fy = dh - 1 - fy;
            LONG oy = (LONG)((INT64)fy * sh / dh);
            BYTE* trow = (BYTE*)j.trg->pvScan0 + (ptrdiff_t)y * j.trg->lDelta;
            const BYTE* srow = j.src ? (const BYTE*)j.src->pvScan0 + (ptrdiff_t)(j.srcRect.top + oy) * j.src->lDelta : NULL;
            const BYTE* mrow = j.mask ? (const BYTE*)j.mask->pvScan0 + (ptrdiff_t)(j.maskOrg.y + oy) * j.mask->lDelta : NULL;
            for (LONG x = l; x < r; x++) {
                LONG fx = x - j.dst.left;
                if (j.mirrorX) fx = dw - 1 - fx;
                LONG ox = (LONG)((INT64)fx * sw / dw);
                BYTE rop = fgRop;
                if (mrow && !EngGetPixel(mrow, j.maskOrg.x + ox, 1)) rop = bgRop;
                ULONG s = 0, p = 0;
                if (needSource && srow) s = XLATEOBJ_iXlate(j.xlate, EngGetPixel(srow, j.srcRect.left + ox, sbits));
                if (j.brush.valid && PlatRop3UsesPattern(rop)) {
                    bool fg;
                    p = j.brush.At(x, y, &fg);
                }
                Combine(trow, x, tbits, rop, p, s);
            }
        }
    }
}

// Checks and runs a transfer; the source rectangle and the mask origin as the caller gives
// them, the target possibly mirrored.
BOOL DoBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, const RECTL* prclTrg,
           const RECTL* srcRect, const POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4)
{
    if (!DrawableBitmap(psoTrg) || !prclTrg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BltJob j = {};
    j.trg = psoTrg;
    j.rop4 = rop4;
    j.xlate = pxlo;
    RECTL d = *prclTrg;
    j.mirrorX = d.left > d.right;
    j.mirrorY = d.top > d.bottom;
    if (j.mirrorX) std::swap(d.left, d.right);
    if (j.mirrorY) std::swap(d.top, d.bottom);
    if (d.left >= d.right || d.top >= d.bottom) return TRUE;
    j.dst = d;
    BYTE fg = (BYTE)rop4, bg = (BYTE)(rop4 >> 8);
    bool usesSource = PlatRop3UsesSource(fg) || (psoMask && PlatRop3UsesSource(bg));
    bool usesPattern = PlatRop3UsesPattern(fg) || (psoMask && PlatRop3UsesPattern(bg));
    if (usesSource) {
        if (!DrawableBitmap(psoSrc) || !srcRect || !InsideSurface(*srcRect, psoSrc->sizlBitmap)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        j.src = psoSrc;
        j.srcRect = *srcRect;
    } else {
        j.srcRect = RECTL{0, 0, d.right - d.left, d.bottom - d.top};
    }
    if (psoMask) {
        LONG sw = j.srcRect.right - j.srcRect.left, sh = j.srcRect.bottom - j.srcRect.top;
        POINTL m = pptlMask ? *pptlMask : POINTL{0, 0};
        RECTL mr = {m.x, m.y, m.x + sw, m.y + sh};
        if (!DrawableBitmap(psoMask) || psoMask->iBitmapFormat != BMF_1BPP || !InsideSurface(mr, psoMask->sizlBitmap)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        j.mask = psoMask;
        j.maskOrg = m;
    }
    if (usesPattern && !j.brush.Init(pbo, pptlBrush)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<RECTL> clip;
    if (!ClipRects(pco, psoTrg->sizlBitmap, &clip)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RunBlt(j, clip);
    return TRUE;
}

}  // namespace

PLAT_EXPORT BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                    RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                                    ROP4 rop4)
{
    if (EngShouldFail("EngBitBlt")) return FALSE;
    if (!prclTrg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECTL d = *prclTrg;
    if (d.left > d.right) std::swap(d.left, d.right);
    if (d.top > d.bottom) std::swap(d.top, d.bottom);
    POINTL s = pptlSrc ? *pptlSrc : POINTL{0, 0};
    RECTL src = {s.x, s.y, s.x + (d.right - d.left), s.y + (d.bottom - d.top)};
    return DoBlt(psoTrg, psoSrc, psoMask, pco, pxlo, &d, pptlSrc ? &src : NULL, pptlMask, pbo, pptlBrush, rop4);
}

PLAT_EXPORT BOOL APIENTRY EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                      POINTL* pptlSrc)
{
    if (EngShouldFail("EngCopyBits")) return FALSE;
    if (!pptlSrc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return EngBitBlt(psoDest, psoSrc, NULL, pco, pxlo, prclDest, pptlSrc, NULL, NULL, NULL, 0xCCCC);
}

PLAT_EXPORT BOOL APIENTRY EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                           COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                           POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4)
{
    if (EngShouldFail("EngStretchBltROP")) return FALSE;
    if (!prclSrc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECTL s = *prclSrc;
    if (s.left > s.right) std::swap(s.left, s.right);
    if (s.top > s.bottom) std::swap(s.top, s.bottom);
    return DoBlt(psoDest, psoSrc, psoMask, pco, pxlo, prclDest, &s, pptlMask, pbo, NULL, rop4 & 0xFFFF);
}
