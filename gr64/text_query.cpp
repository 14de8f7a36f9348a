// The font query hooks. The device reports no fonts of its own (its device-font list is never
// built), so every query answers that there is no such font; the engine hands glyphs out as
// bitmaps.
#include "gr_text.h"
#include <string.h>

// The empty kerning list: one all-zero pair ends it.
static FD_KERNINGPAIR g_noKerningPairs[1];

ULONG APIENTRY DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo)
{
    (void)dhpdev;
    (void)pfo;
    return FO_GLYPHBITS;
}

PIFIMETRICS APIENTRY DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid)
{
    (void)dhpdev;
    (void)iFile;
    (void)iFace;
    if (pid) *pid = 0;
    SetLastError(ERROR_INVALID_PARAMETER);
    return NULL;
}

PVOID APIENTRY DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid)
{
    (void)iFile;
    (void)iFace;
    if (pid) *pid = 0;
    if (!PdevIsValid((PDEV*)dhpdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    switch (iMode) {
    case QFT_KERNPAIRS: return g_noKerningPairs;
    case QFT_GLYPHSET: return NULL;  // the glyph set of a font the empty list does not have
    default: SetLastError(ERROR_INVALID_PARAMETER); return NULL;
    }
}

LONG APIENTRY DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv, ULONG cjSize)
{
    (void)dhpdev;
    (void)pfo;
    (void)iMode;
    (void)hg;
    (void)pgd;
    (void)pv;
    (void)cjSize;
    SetLastError(ERROR_INVALID_PARAMETER);
    return (LONG)FD_ERROR;
}

BOOL APIENTRY DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths, ULONG cGlyphs)
{
    (void)phg;
    (void)pvWidths;
    PDEV* device = (PDEV*)dhpdev;
    if (!PdevIsValid(device)) return FALSE;
    if (iMode != QAW_GETWIDTHS && iMode != QAW_GETEASYWIDTHS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (cGlyphs == 0) return TRUE;
    if (!pfo || pfo->iFace == 0 || pfo->iFace > device->deviceFontCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return FALSE;
}
