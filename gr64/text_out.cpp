// The string hook and the two ways the named-font path sends a string: its characters for the
// printer's font (one record 82 for fixed pitch or one baseline, else one record 81 per glyph)
// or each glyph's outline (record 81 with a path).
#include "gr_text.h"
#include <string.h>
#include "cmd_encoders.h"
#include "gr_brush.h"
#include "gr_draw.h"
#include "stream_records.h"

#define TEXT_SOLID_NONE 0xFFFFFFFFu
#define TEXT_WHITE 0xFFFFFFu
#define TEXT_BK_TRANSPARENT 1
#define TEXT_BK_OPAQUE 2
#define TEXT_USAGE 2

namespace {

// The character code of glyph i: the string's text, or the glyph handle when GDI gave none.
WORD CodeOf(const STROBJ* str, ULONG i, HGLYPH hg) { return str->pwszOrg ? (WORD)str->pwszOrg[i] : (WORD)hg; }

// Every glyph position of the string (from pgp or by enumeration) into an allocation-list
// block of 8 bytes per glyph, with their handles beside them; the count, 0 for none or no memory.
ULONG CollectPositions(PDEV* device, STROBJ* str, POINTL** out, HGLYPH** handles)
{
    *out = NULL;
    *handles = NULL;
    if (!str->cGlyphs) return 0;
    POINTL* pts = (POINTL*)PdevAlloc(device->allocList, (SIZE_T)str->cGlyphs * sizeof(POINTL));
    HGLYPH* hgs = (HGLYPH*)PdevAlloc(device->allocList, (SIZE_T)str->cGlyphs * sizeof(HGLYPH));
    if (!pts || !hgs) {
        if (pts) PdevFreeBlock(device->allocList, pts);
        if (hgs) PdevFreeBlock(device->allocList, hgs);
        return 0;
    }
    ULONG n = 0;
    if (str->pgp) {
        for (; n < str->cGlyphs; n++) pts[n] = str->pgp[n].ptl, hgs[n] = str->pgp[n].hg;
    } else {
        TextForEachGlyph(str, str->cGlyphs, [&](ULONG i, const GLYPHPOS& g) {
            pts[i] = g.ptl, hgs[i] = g.hg, n = i + 1;
            return true;
        });
    }
    *out = pts;
    *handles = hgs;
    return n;
}

void FreePositions(PDEV* device, POINTL* pts, HGLYPH* hgs)
{
    if (pts) PdevFreeBlock(device->allocList, pts);
    if (hgs) PdevFreeBlock(device->allocList, hgs);
}

// One record 81 per glyph at its cell, raised by the ascender along the text's angle.
BOOL EachCharacter(PDEV* device, STROBJ* str, const POINTL* pts, const HGLYPH* hgs, ULONG n, const TextMetrics* m,
                   LONG ascender, const FontSelectRecord* rec)
{
    LONG dx = (ascender * MathSinQ14(rec->escapement)) >> 14, dy = (ascender * MathCosQ14(rec->escapement)) >> 14;
    for (ULONG k = 0; k < n; k++) {
        LONG x = pts[k].x - dx, y = pts[k].y - dy;
        RECTL cell = {x, y, x + m->emWidth, y + m->emHeight};
        if (!CmdPutGlyph(&device->writer, &cell, x, y, CodeOf(str, k, hgs[k]))) return FALSE;
    }
    return TRUE;
}

// Colour, background mode and ROP of a brush for text (usage 2).
BOOL SendTextColor(PDEV* device, MIX mix, BRUSHOBJ* brush, const RealizedBrush* realized, bool foreground)
{
    ColorState cs;
    memset(&cs, 0, sizeof cs);
    ColorStateFromMix(device, mix, &cs, 0);
    if (brush->iSolidColor == TEXT_SOLID_NONE) {
        cs.bkMode = TEXT_BK_OPAQUE;
        cs.color = realized ? realized->foreground : TEXT_WHITE;
        cs.secondColor = realized ? realized->background : TEXT_WHITE;
    } else {
        cs.bkMode = TEXT_BK_TRANSPARENT;
        cs.color = brush->iSolidColor;
        cs.secondColor = foreground ? TEXT_WHITE : 0;
    }
    cs.thirdColor = 0;
    cs.thirdColorFlag = 0;
    ColorSwapStateRB(&cs);
    cs.usage = TEXT_USAGE;
    cs.hostIcm = (brush->flColorType & BR_HOST_ICM) ? 1 : 0;
    return DrawSetColor(device, &cs) && DrawSetBackgroundMode(device, cs.bkMode) &&
           DrawSetRop(device, TextMixToRop3(cs.rop2));
}

}  // namespace

// The characters for the printer's own font: one record 82 for fixed pitch or one baseline,
// else one record 81 per glyph.
static BOOL TextOutCharacters(PDEV* device, FONTOBJ* font, STROBJ* str, const TextMetrics* metrics, LONG ascender,
                              const FontSelectRecord* rec)
{
    (void)font;
    CommandWriter* w = &device->writer;
    if ((str->flAccel & SO_FLAG_DEFAULT_PLACEMENT) && str->ulCharInc && str->pwszOrg) {
        INT16* step = (INT16*)PdevAlloc(device->allocList, sizeof(INT16));
        if (!step) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        *step = (INT16)((str->flAccel & SO_REVERSED) ? -(LONG)str->ulCharInc : (LONG)str->ulCharInc);
        BYTE* r = CmdPutText(w, &str->rclBkGround, str->rclBkGround.left, str->rclBkGround.top, str->pwszOrg, step,
                             str->cGlyphs, 1);
        PdevFreeBlock(device->allocList, step);
        return r != NULL;
    }
    POINTL* pts;
    HGLYPH* hgs;
    ULONG n = CollectPositions(device, str, &pts, &hgs);
    if (str->cGlyphs && !n) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    BOOL ok;
    bool run = rec->escapement == 0 && (str->flAccel & (SO_HORIZONTAL | SO_VERTICAL)) && str->pwszOrg;
    if (run) {
        INT16* steps = n ? (INT16*)PdevAlloc(device->allocList, (SIZE_T)n * sizeof(INT16)) : NULL;
        if (n && !steps) {
            FreePositions(device, pts, hgs);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        bool vertical = (str->flAccel & SO_VERTICAL) != 0;
        for (ULONG k = 0; run && k + 1 < n; k++) {
            LONG main = vertical ? pts[k + 1].y - pts[k].y : pts[k + 1].x - pts[k].x;
            LONG other = vertical ? pts[k + 1].x - pts[k].x : pts[k + 1].y - pts[k].y;
            if (other != 0 || main < -32768 || main > 32767) run = false;
            else steps[k] = (INT16)main;
        }
        if (run) {
            if (n) steps[n - 1] = 0;
            LONG x = n ? pts[0].x : str->rclBkGround.left, y = n ? pts[0].y - ascender : str->rclBkGround.top;
            static const INT16 none = 0;
            ok = CmdPutText(w, &str->rclBkGround, x, y, str->pwszOrg, n ? steps : &none, n, n ? n : 1) != NULL;
        } else {
            ok = EachCharacter(device, str, pts, hgs, n, metrics, ascender, rec);
        }
        if (steps) PdevFreeBlock(device->allocList, steps);
    } else {
        ok = EachCharacter(device, str, pts, hgs, n, metrics, ascender, rec);
    }
    FreePositions(device, pts, hgs);
    return ok;
}

// One record 81 with its outline per glyph.
static BOOL TextOutGlyphOutlines(PDEV* device, FONTOBJ* font, STROBJ* str)
{
    POINTL first = {0, 0};
    bool sent = TextForEachGlyph(str, ~(ULONG)0, [&](ULONG i, const GLYPHPOS& g) {
        HGLYPH hg = g.hg;
        GLYPHDATA* gd = NULL;
        if (FONTOBJ_cGetGlyphs(font, FO_PATHOBJ, 1, &hg, (PVOID*)&gd) != 1 || !gd || !gd->gdf.ppo) return false;
        PATHOBJ* ppo = gd->gdf.ppo;
        RECTFX b;
        PATHOBJ_vGetBounds(ppo, &b);
        POINTL at = TextGlyphPlace(str, i, g.ptl, &first);
        RECTL cell;
        cell.left = at.x + (b.xLeft >> 4);
        cell.top = at.y + (b.yTop >> 4);
        cell.right = cell.left + ((b.xRight - b.xLeft) >> 4);
        cell.bottom = cell.top + ((b.yBottom - b.yTop) >> 4);
        DWORD size = 0;
        BYTE* buffer = VecGlyphPathAlloc(device, ppo->cCurves, &size);
        if (!buffer) return false;
        INT32 closed = 0;
        DWORD n = VecGlyphPathData(device, ppo, &closed, buffer, size, -b.xLeft, -b.yTop);
        BOOL ok = TRUE;
        if (n) ok = CmdPutGlyphPath(&device->writer, &cell, cell.left, cell.top, CodeOf(str, i, hg), buffer, n) != NULL;
        PdevFreeBlock(device->allocList, buffer);
        return ok != FALSE;
    });
    return sent ? TRUE : FALSE;
}

BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                         BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix)
{
    if (!pso || !pstro || !pfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PDEV* device = (PDEV*)pso->dhpdev;
    IFIMETRICS* ifi = PdevIsValid(device) ? FONTOBJ_pifi(pfo) : NULL;
    if (!ifi) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (device->hiddenFunc18) return TRUE;
    if (device->stateFlags & PDEV_STATE_OUTPUT_FAILED) return FALSE;
    if (device->rasterMode) {
        POINTL origin = pptlOrg ? *pptlOrg : POINTL{0, 0};
        return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, &origin, mix);
    }
    if (VecSelectClip(device, pco) == -1) return FALSE;
    POINTL origin = pptlOrg ? *pptlOrg : POINTL{0, 0};
    // The opaque background: its colour without a pattern record.
    if (pboOpaque && prclOpaque && prclOpaque->left != prclOpaque->right && prclOpaque->top != prclOpaque->bottom) {
        RealizedBrush* b = BrushGetRealized(device, pso, pboOpaque, &origin);
        if (!SendTextColor(device, mix, pboOpaque, b, false)) return FALSE;
        if (!CmdPutRect(&device->writer, prclOpaque, NULL, CMD_RECT_KIND_FILL)) return FALSE;
    }
    // The foreground.
    RealizedBrush* fore = pboFore ? BrushGetRealized(device, pso, pboFore, &origin) : NULL;
    if (!fore || !DrawSetPattern(device, fore)) return FALSE;
    if (!SendTextColor(device, mix, pboFore, fore, true)) return FALSE;
    XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
    if (!pxo) return FALSE;
    XFORML xf;
    XFORMOBJ_iGetXform(pxo, &xf);
    TextMetrics m;
    TextComputeMetrics(ifi, &xf, &m);
    FontSelectRecord rec;
    memset(&rec, 0, sizeof rec);
    rec.leading = m.leading;
    BOOL named = device->textBitmapMode == 0 || device->printMethod == PDEV_PRINT_METHOD_PLAIN_IMAGES ||
                 device->apiUseFlag || device->sendSettingsBlob;
    BOOL ok;
    if (named) {
        ok = TextSelectNamedFont(device, pstro, pfo, ifi, &xf, &m, &rec) &&
             (rec.renderKind == FONT_RENDER_NAMED ? TextOutCharacters(device, pfo, pstro, &m, m.ascender, &rec)
                                                  : TextOutGlyphOutlines(device, pfo, pstro));
    } else {
        ok = TextSelectDownloadFont(device, pstro, pfo, ifi, &xf, &m, &rec) &&
             (rec.renderKind == FONT_RENDER_NAMED
                  ? TextOutCharacters(device, pfo, pstro, &m, m.ascender, &rec)
                  : GlyphOutBitmaps(device, pfo, pstro, &m, m.ascender, m.descender, &xf, &rec));
    }
    if (!ok) return FALSE;
    for (RECTL* r = prclExtra; r && r->left != r->right && r->top != r->bottom; r++)
        if (!CmdPutRect(&device->writer, r, NULL, CMD_RECT_KIND_FILL)) return FALSE;
    return TRUE;
}
