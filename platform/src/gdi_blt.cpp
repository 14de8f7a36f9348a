// Raster operations: BitBlt, StretchBlt and PatBlt with every ternary raster operation
// (PlatRop3Apply evaluates the code), pixels (GetPixel, SetPixel), and the colour conversion
// between monochrome and colour surfaces Windows does: a monochrome source draws its 0 bits
// in the destination's text colour and its 1 bits in its background colour; a colour source on
// a monochrome destination is white where it has the source DC's background colour.
#include "gdi_internal.h"
#include <vplxrop.h>
#include <algorithm>

namespace {
struct Source {
    std::vector<UINT32> px;  // a copy of the source rectangle, so that a DC may blt onto itself
    LONG w = 0, h = 0;
    std::vector<BYTE> present;  // 0 where the rectangle lies outside the source surface
    bool mono = false;
    COLORREF bk = 0;  // the source DC's background colour
};

void CopySource(const GdiSurface& s, LONG x, LONG y, LONG w, LONG h, Source* out)
{
    out->w = w;
    out->h = h;
    out->px.assign((size_t)w * (size_t)h, 0);
    out->present.assign((size_t)w * (size_t)h, 0);
    out->mono = s.mono;
    // The columns of the rectangle that lie on the surface, copied a row at a time.
    LONG i0 = std::max<LONG>(0, -x), i1 = std::min<LONG>(w, s.width - x);
    if (i0 >= i1) return;
    for (LONG j = 0; j < h; j++) {
        LONG sy = y + j;
        if (sy < 0 || sy >= s.height) continue;
        size_t at = (size_t)j * (size_t)w + (size_t)i0;
        std::copy(s.Row(sy) + x + i0, s.Row(sy) + x + i1, out->px.begin() + at);
        std::fill(out->present.begin() + at, out->present.begin() + at + (i1 - i0), (BYTE)1);
    }
}
}

// Stretches (or copies) a source onto a target through a ROP3. Destination in logical
// coordinates of the target; a negative width or height on one side mirrors.
bool GdiStretch(GdiTarget& t, LONG dx, LONG dy, LONG dw, LONG dh, const Source* src, DWORD rop)
{
    BYTE code = PlatRop3Code(rop);
    bool useSrc = PlatRop3UsesSource(code), usePat = PlatRop3UsesPattern(code);
    if (useSrc && !src) return false;
    GdiBrush scratch;
    GdiBrush* brush = usePat ? GdiCurrentBrush(t.dc, &scratch) : nullptr;
    bool mirrorX = dw < 0, mirrorY = dh < 0;
    LONG aw = std::labs(dw), ah = std::labs(dh);
    LONG left = std::min(dx, dx + dw), top = std::min(dy, dy + dh);
    bool dstMono = t.s->mono;
    if (code == 0xCC && src && !mirrorX && !mirrorY && aw == src->w && ah == src->h && !src->mono && !dstMono &&
        (!t.mapPalette || t.palette.empty())) {
        // A colour copy of the same size: each pixel of the source as it is. A pixel inside the
        // clip lies in one of its rectangles: each rectangle's part of a row is copied, and where
        // rectangles overlap a pixel is written twice with the same value.
        for (LONG j = 0; j < ah; j++) {
            LONG sy = top + j + t.oy;
            const UINT32* row = src->px.data() + (size_t)j * (size_t)src->w;
            const BYTE* present = src->present.data() + (size_t)j * (size_t)src->w;
            for (const RECT& r : t.clip) {
                if (sy < r.top || sy >= r.bottom) continue;
                LONG i0 = std::max<LONG>(0, r.left - left - t.ox), i1 = std::min<LONG>(aw, r.right - left - t.ox);
                if (i0 >= i1) continue;
                UINT32* d = t.s->Row(sy) + left + t.ox;
                for (LONG i = i0; i < i1; i++)
                    if (present[i]) d[i] = row[i] & 0xFFFFFF;
            }
        }
        return true;
    }
    for (LONG j = 0; j < ah; j++) {
        LONG sy = top + j + t.oy;
        for (LONG i = 0; i < aw; i++) {
            LONG sx = left + i + t.ox;
            if (!GdiInClip(t, sx, sy)) continue;
            UINT32 s = 0, p = 0;
            if (useSrc) {
                double fx = (i + 0.5) / aw, fy = (j + 0.5) / ah;
                if (mirrorX) fx = 1 - fx;
                if (mirrorY) fy = 1 - fy;
                LONG si = std::min<LONG>((LONG)(fx * src->w), src->w - 1),
                     sj = std::min<LONG>((LONG)(fy * src->h), src->h - 1);
                if (si < 0 || sj < 0) continue;
                size_t k = (size_t)sj * (size_t)src->w + (size_t)si;
                if (!src->present[k]) continue;
                s = src->px[k];
                if (src->mono && !dstMono) s = GdiPixelOf(s ? t.dc->st.bk : t.dc->st.text);
                else if (!src->mono && dstMono) s = s == GdiPixelOf(src->bk) ? 0xFFFFFF : 0;
            }
            if (usePat) {
                if (!brush || brush->style == BS_NULL) p = 0;
                else if (!GdiBrushPixel(t, brush, sx, sy, &p)) p = GdiPixelOf(t.dc->st.bk);
                if (dstMono) p = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) >= 384 ? 0xFFFFFF : 0;
            }
            UINT32* d = t.s->Row(sy) + sx;
            UINT32 v = PlatRop3Apply(code, p, s, *d) & 0xFFFFFF;
            if (dstMono) v = (((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF)) >= 384 ? 0xFFFFFF : 0;
            *d = GdiMapColor(t, v);
        }
    }
    return true;
}

bool GdiStretchSurface(GdiTarget& t, LONG dx, LONG dy, LONG dw, LONG dh, const GdiSurface* s, LONG sx, LONG sy, LONG sw,
                       LONG sh, COLORREF srcBk, DWORD rop)
{
    Source src;
    if (s) {
        LONG l = std::min(sx, sx + sw), tp = std::min(sy, sy + sh);
        CopySource(*s, l, tp, std::labs(sw), std::labs(sh), &src);
        src.bk = srcBk;
        // The source's own mirroring folds into the destination's.
        if (sw < 0) dw = -dw;
        if (sh < 0) dh = -dh;
    }
    return GdiStretch(t, dx, dy, dw, dh, s ? &src : nullptr, rop);
}

static BOOL Blt(HDC hdc, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop, bool stretch)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    BYTE code = PlatRop3Code(rop);
    bool useSrc = PlatRop3UsesSource(code);
    GdiDc* s = useSrc ? GdiFindDc(src) : nullptr;
    if (useSrc && !s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (stretch)
        GdiLog("blt rop 0x%06X at %d,%d %dx%d from %d,%d %dx%d", (unsigned)(rop & 0xFFFFFF), x, y, w, h, sx, sy, sw, sh);
    else GdiLog("blt rop 0x%06X at %d,%d %dx%d", (unsigned)(rop & 0xFFFFFF), x, y, w, h);
    GdiTarget t;
    if (!GdiBegin(hdc, &t)) return TRUE;
    if (!useSrc) return GdiStretch(t, x, y, w, h, nullptr, rop);
    GdiSurface* ss = GdiDcSurface(s);
    if (!ss || !ss->base) return TRUE;
    LONG ox = s->origin.x + s->st.viewport.x, oy = s->origin.y + s->st.viewport.y;
    return GdiStretchSurface(t, x, y, w, h, ss, sx + ox, sy + oy, sw, sh, s->st.bk, rop);
}

PLAT_EXPORT BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop)
{
    return Blt(hdc, x, y, cx, cy, src, x1, y1, cx, cy, rop, false);
}

PLAT_EXPORT BOOL WINAPI StretchBlt(HDC hdc, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop)
{
    return Blt(hdc, x, y, w, h, src, sx, sy, sw, sh, rop, true);
}

PLAT_EXPORT BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    if (PlatRop3UsesSource(PlatRop3Code(rop))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Blt(hdc, x, y, w, h, NULL, 0, 0, 0, 0, rop, false);
}

PLAT_EXPORT COLORREF WINAPI GetPixel(HDC hdc, int x, int y)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiTarget t;
    if (!GdiBegin(hdc, &t)) return CLR_INVALID;
    LONG sx = x + t.ox, sy = y + t.oy;
    if (!GdiInClip(t, sx, sy)) return CLR_INVALID;
    return GdiColorOf(t.s->Get(sx, sy));
}

PLAT_EXPORT COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiTarget t;
    if (!GdiBegin(hdc, &t)) return (COLORREF)-1;
    LONG sx = x + t.ox, sy = y + t.oy;
    if (!GdiInClip(t, sx, sy)) return (COLORREF)-1;
    GdiPlot(t, sx, sy, GdiPixelOf(color), R2_COPYPEN);
    return GdiColorOf(t.s->Get(sx, sy));
}
