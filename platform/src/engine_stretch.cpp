// EngStretchBlt of the engine: a source rectangle of one bitmap surface copied onto a
// destination rectangle of another, each destination pixel taking its nearest source pixel
// (the COLORONCOLOR way, which the other modes fall back to here) with its colour translated.
#include "engine_internal.h"

static bool ValidBitmap(const SURFOBJ* so)
{
    return so && so->iType == STYPE_BITMAP && so->pvScan0 && EngBitsPerPixel(so->iBitmapFormat) &&
           so->sizlBitmap.cx > 0 && so->sizlBitmap.cy > 0;
}

static bool Inside(const RECTL& r, const SIZEL& size)
{
    return r.left >= 0 && r.top >= 0 && r.right <= size.cx && r.bottom <= size.cy && r.left < r.right &&
           r.top < r.bottom;
}

PLAT_EXPORT BOOL APIENTRY EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                        XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                        RECTL* prclSrc, POINTL* pptlMask, ULONG iMode)
{
    if (EngShouldFail("EngStretchBlt")) return FALSE;
    if (!ValidBitmap(psoDest) || !ValidBitmap(psoSrc) || !prclDest || !prclSrc || psoMask) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only unclipped copies are drawn here.
    if (pco && pco->iDComplexity != DC_TRIVIAL) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    RECTL d = *prclDest, s = *prclSrc;
    if (!Inside(d, psoDest->sizlBitmap) || !Inside(s, psoSrc->sizlBitmap)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONG srcBits = EngBitsPerPixel(psoSrc->iBitmapFormat), dstBits = EngBitsPerPixel(psoDest->iBitmapFormat);
    LONG dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
    for (LONG y = 0; y < dh; y++) {
        LONG sy = s.top + (LONG)((INT64)y * sh / dh);
        const BYTE* srow = (const BYTE*)psoSrc->pvScan0 + (ptrdiff_t)sy * psoSrc->lDelta;
        BYTE* drow = (BYTE*)psoDest->pvScan0 + (ptrdiff_t)(d.top + y) * psoDest->lDelta;
        for (LONG x = 0; x < dw; x++) {
            LONG sx = s.left + (LONG)((INT64)x * sw / dw);
            ULONG v = XLATEOBJ_iXlate(pxlo, EngGetPixel(srow, sx, srcBits));
            EngPutPixel(drow, d.left + x, dstBits, v);
        }
    }
    return TRUE;
}
