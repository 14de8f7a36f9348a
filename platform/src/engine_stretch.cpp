// EngStretchBlt of the engine: a source rectangle of one bitmap surface copied onto a
// destination rectangle of another, each destination pixel taking its nearest source pixel
// (the COLORONCOLOR way, which the other modes fall back to here) with its colour translated:
// the ROP-less form of EngStretchBltROP.
#include "engine_internal.h"

static bool ValidBitmap(const SURFOBJ* so)
{
    return so && so->iType == STYPE_BITMAP && so->pvScan0 && EngBitsPerPixel(so->iBitmapFormat) && so->sizlBitmap.cx > 0 &&
           so->sizlBitmap.cy > 0;
}

PLAT_EXPORT BOOL APIENTRY EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                        COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                        POINTL* pptlMask, ULONG iMode)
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
    // A mirrored destination (left > right or top > bottom) mirrors the image.
    return EngStretchBltROP(psoDest, psoSrc, NULL, NULL, pxlo, pca, pptlHTOrg, prclDest, prclSrc, NULL, iMode, NULL, 0xCCCC);
}
