// The bitmap hooks of the device surface: bit-block transfers, stretches and copies. In raster
// mode the engine draws them into the band; in vector mode a transfer with a source becomes an
// image record, one without a source an area fill (a rectangle record, or the spans of a
// complex clip too large to send as a clip path), each behind its drawing states.
#include "gr_draw.h"
#include <string.h>
#include "cmd_encoders.h"
#include "gr_brush.h"
#include "stream_records.h"

#define BLT_WHITE 0xFFFFFFu
// A ROP4 holds two ROP3 codes, the low byte for the foreground and the high byte for the
// background. 0xAA leaves the destination as it is, so 0xAAAA draws nothing at all.
#define BLT_ROP4_NOP 0xAAAA
#define BLT_BG_NOP 0xAA

// The default colour adjustment of halftoned stretches.
static const COLORADJUSTMENT g_DefaultColorAdjustment = {
    24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0,
};

// DrvStretchBlt asks this before it hands a stretch to the engine: when it holds, HALFTONE
// replaces the caller's stretch mode.
static BOOL MonoHalftoned(const PDEV* d) { return d->colorProcess == 1 && d->colorMode == 1; }

// Colour state of an image transfer: the brush's pattern sent and its colours taken (white
// without one), usage 4. FALSE when the pattern cannot be sent.
static BOOL PrepareImageColor(PDEV* device, SURFOBJ* pso, BRUSHOBJ* pbo, POINTL* origin, BYTE bkMode, ColorState* cs)
{
    memset(cs, 0, sizeof *cs);
    cs->bkMode = bkMode;
    // These stay in force when there is no brush, and also when the brush cannot be realized,
    // which is not treated as an error here.
    cs->color = cs->secondColor = BLT_WHITE;
    if (pbo) {
        RealizedBrush* b = BrushGetRealized(device, pso, pbo, origin);
        if (b) {
            if (!DrawSetPattern(device, b)) return FALSE;
            cs->color = b->foreground;
            cs->secondColor = b->background;
        }
        cs->hostIcm = (pbo->flColorType & BR_HOST_ICM) ? 1 : 0;
    }
    // Must follow the assignments above, since it works on the colours already stored in the
    // state.
    ColorSwapStateRB(cs);
    cs->usage = COLOR_USAGE_IMAGE;
    return TRUE;
}

// ---- spans of a complex clip ---------------------------------------------------------------------

// Sends a clip region as span records (19) with the target rectangle as their bounds; the
// entry width is chosen from the coordinates written. The last record, or NULL when nothing
// was sent (an empty region) or a record failed.
static BYTE* BltFillClipSpans(PDEV* device, CLIPOBJ* clip, const RECTL* target)
{
    if (!device || !clip || !target) return NULL;
    // One buffer serves all records. Each entry takes three values: the line, the first x and the
    // last x, both inclusive.
    INT32* entries = (INT32*)PdevAlloc(device->allocList, sizeof(INT32) * 3 * BLT_SPAN_MAX_ENTRIES);
    if (!entries) return NULL;
    // The entries are 32-bit when the target reaches past 16 bits, and in any record with a
    // value that does not fit 16 bits, so that no entry is cut short.
    const BOOL wideTarget = target->left > 0x7FFF || target->top > 0x7FFF || target->right > 0x7FFF ||
                            target->bottom > 0x7FFF;
    DWORD count = 0;
    BOOL wide = wideTarget, first = TRUE, failed = FALSE;
    BYTE* last = NULL;
    // Sends the collected entries and starts an empty record. The width falls back to what the
    // target demands, so an entry outside 16 bits widens only the record that holds it. A region
    // that fits one record gets the first and the last flag together.
    auto sendRecord = [&](BOOL final) -> BOOL {
        BYTE flags = (BYTE)((first ? CMD_SPAN_FIRST : CMD_SPAN_FOLLOWING) | (final ? CMD_SPAN_LAST : 0));
        if (wide) flags |= CMD_SPAN_WIDE;
        BYTE* rec = BltSpanRecord(&device->writer, flags, target, entries, count);
        if (!rec) return FALSE;
        last = rec;
        first = FALSE;
        count = 0;
        wide = wideTarget;
        return TRUE;
    };
    ENUMRECTS batch;
    CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
    BOOL more;
    do {
        // The answer tells only whether more batches follow. The batch that comes with FALSE still
        // holds rectangles, so it is worked through before the loop ends.
        more = CLIPOBJ_bEnum(clip, sizeof batch, (ULONG*)&batch);
        for (ULONG i = 0; i < batch.c && !failed; i++) {
            const RECTL& r = batch.arcl[i];
            LONG ya = r.top < r.bottom ? r.top : r.bottom, yb = r.top < r.bottom ? r.bottom : r.top;
            LONG xa = r.left < r.right ? r.left : r.right, xb = r.left < r.right ? r.right : r.left;
            LONG lastLine = yb - 1 < 0 ? 0 : yb - 1, lastX = xb - 1 < 0 ? 0 : xb - 1;
            for (LONG y = ya; y <= lastLine && !failed; y++) {
                // A full buffer is sent only once a further entry needs room. Something is thus
                // always left for the closing record, which carries the last flag, even when the
                // lines fill the buffer exactly.
                if (count == BLT_SPAN_MAX_ENTRIES && !sendRecord(FALSE)) failed = TRUE;
                if (failed) break;
                entries[3 * count] = y;
                entries[3 * count + 1] = xa;
                entries[3 * count + 2] = lastX;
                for (int k = 0; k < 3; k++)
                    if (entries[3 * count + k] > 0x7FFF || entries[3 * count + k] < -0x8000) wide = TRUE;
                count++;
            }
        }
    } while (more && !failed);
    // The count is zero here only if the region produced no line at all.
    if (!failed && count && !sendRecord(TRUE)) failed = TRUE;
    PdevFreeBlock(device->allocList, entries);
    if (failed) return NULL;
    return last;
}

// ---- hooks -----------------------------------------------------------------------------------------

BOOL APIENTRY DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                        POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4)
{
    BOOL done;
    PDEV* device = PdevOfHookSurface(psoTrg, &done);
    // Without a device, `done` already holds the answer the hook has to give.
    if (!device) return done;
    if (device->rasterMode)
        return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
    // Tested before the states are touched, so an operation without effect leaves nothing in the
    // stream.
    if ((rop4 & 0xFFFF) == BLT_ROP4_NOP) return TRUE;
    if (!prclTrg) return FALSE;
    BYTE low = (BYTE)rop4, high = (BYTE)(rop4 >> 8);
    // 0x00 and 0xFF paint black and white whatever the source holds, so they are handled as area
    // fills even when a source is given.
    if (psoSrc && low != 0x00 && low != 0xFF) {
        BYTE bkMode = high == BLT_BG_NOP ? BKMODE_TRANSPARENT_VALUE : BKMODE_OPAQUE_VALUE;
        ColorState cs;
        if (!PrepareImageColor(device, psoTrg, pbo, pptlBrush, bkMode, &cs)) return FALSE;
        if (!DrawSetBackgroundMode(device, bkMode)) return FALSE;
        // 0xCCAA has the no-op 0xAA in its low byte. Without a mask to choose between the two
        // codes the image would not show, so it is sent as a plain copy, 0xCC.
        BYTE rop = ((rop4 & 0xFFFF) == 0xCCAA && !psoMask) ? 0xCC : low;
        if (!DrawSetRop(device, rop)) return FALSE;
        if (!DrawSetColor(device, &cs)) return FALSE;
        if (VecSelectClip(device, pco) == -1) return FALSE;
        return BltBlitImage(device, pxlo, psoSrc, prclTrg, pptlSrc, psoMask, pptlMask, rop4);
    }
    // Area fill.
    RealizedBrush* b;
    // These operations need no pattern. The device's own solid brush is rewritten for them on each
    // call, black for 0x00 and white for the other two, so its former content must not be relied
    // on.
    if (low == 0x00 || low == 0xFF || (low == 0x55 && !pbo)) {
        b = &device->solidBrush;
        b->kind = BRUSH_KIND_SOLID;
        b->originX = b->originY = 0;
        b->foreground = low == 0x00 ? 0 : BLT_WHITE;
        b->background = BLT_WHITE;
        b->hostIcm = 0;
    } else {
        b = BrushGetRealized(device, psoTrg, pbo, pptlBrush);
    }
    // Unlike an image transfer, a fill cannot do without its brush: one that could not be realized
    // ends the call.
    if (!b || !DrawSetPattern(device, b)) return FALSE;
    ColorState cs;
    memset(&cs, 0, sizeof cs);
    // Comes before the colours are set, because the brush's colours have to replace whatever the
    // mix put there. The background mode it chose is sent further down.
    ColorStateFromMix(device, BltRop4ToMix(rop4), &cs, 0);
    cs.color = b->foreground;
    cs.secondColor = b->background;
    cs.usage = COLOR_USAGE_FILL;
    ColorSwapStateRB(&cs);
    cs.hostIcm = pbo && (pbo->flColorType & BR_HOST_ICM) ? 1 : 0;
    if (!DrawSetColor(device, &cs)) return FALSE;
    if (!DrawSetBackgroundMode(device, cs.bkMode)) return FALSE;
    if (!DrawSetRop(device, VecRop2ToRop3(BltRop3ToRop2(low)))) return FALSE;
    if (device->pathCurveLimit && pco && pco->iDComplexity == DC_COMPLEX) {
        PATHOBJ* path = CLIPOBJ_ppoGetPath(pco);
        if (path) {
            BOOL spans = FALSE;
            // The spans carry the shape of the clip themselves, so the clip is first deselected.
            // If they cannot be sent, the code after this block selects the real clip again and
            // fills the rectangle.
            if (!VecPathWithinLimit(device, path) && VecSelectClip(device, NULL) == 0)
                spans = BltFillClipSpans(device, pco, prclTrg) != NULL;
            // The path obtained from the clip belongs to this function and is released whether or
            // not the spans went out.
            EngDeletePath(path);
            if (spans) return TRUE;
        }
    }
    if (VecSelectClip(device, pco) == -1) return FALSE;
    return CmdPutRect(&device->writer, prclTrg, NULL, CMD_RECT_KIND_FILL) != NULL;
}

BOOL APIENTRY DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc)
{
    // Only a bitmap has rows that can be read. For any other kind of source the target is erased
    // to white instead, before the destination is looked at.
    if (psoSrc && psoSrc->iType != STYPE_BITMAP) return EngEraseSurface(psoDest, prclDest, 0xFFFFFFFF);
    if (!psoDest || psoDest->iType != STYPE_DEVICE) return FALSE;
    BOOL done;
    PDEV* device = PdevOfHookSurface(psoDest, &done);
    if (!device) return done;
    // There is no branch for raster mode here: in both modes the copy becomes an image record.
    if (!DrawSetRop(device, 0xCC)) return FALSE;
    if (VecSelectClip(device, pco) == -1) return FALSE;
    return BltCopyImage(device, pxlo, psoSrc, pptlSrc, prclDest);
}

BOOL APIENTRY DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                            COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                            ULONG iMode)
{
    BOOL done;
    PDEV* device = PdevOfHookSurface(psoDest, &done);
    if (!device) return done;
    if (device->rasterMode)
        return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                             MonoHalftoned(device) ? HALFTONE : iMode);
    if (!psoSrc || psoSrc->iType != STYPE_BITMAP) return FALSE;
    if (device->hiddenFunc30 && MonoHalftoned(device)) {
        // A local copy, as the engine takes a pointer to non-const data. It is used only if the
        // caller brings no adjustment.
        COLORADJUSTMENT ca = g_DefaultColorAdjustment;
        return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca ? pca : &ca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                             HALFTONE);
    }
    if (VecSelectClip(device, pco) == -1) return FALSE;
    // Has to precede the image: BltStretchImage compares the device's last ROP with 0xCC when it
    // decides whether to shrink a 24- or 32-bit source to the target's size before sending.
    if (!DrawSetRop(device, 0xCC)) return FALSE;
    // With a mask, 0xCCAA makes BltStretchImage send the mask first, and the ROP set above is then
    // replaced by 0xEE and 0x88.
    return BltStretchImage(device, pxlo, psoSrc, pca, pptlHTOrg, prclDest, prclSrc, psoMask, pptlMask,
                           psoMask ? 0xCCAA : 0xCCCC);
}

BOOL APIENTRY DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                               ULONG iMode, BRUSHOBJ* pbo, DWORD rop4)
{
    BOOL done;
    PDEV* device = PdevOfHookSurface(psoDest, &done);
    if (!device) return done;
    if (!psoSrc || psoSrc->iType != STYPE_BITMAP) return FALSE;
    BYTE bkMode = ((rop4 >> 8) & 0xFF) == BLT_BG_NOP ? BKMODE_TRANSPARENT_VALUE : BKMODE_OPAQUE_VALUE;
    if (!DrawSetBackgroundMode(device, bkMode)) return FALSE;
    ColorState cs;
    // This hook receives no brush origin, hence the NULL. The colour is sent only after the
    // pattern has gone out.
    if (!PrepareImageColor(device, psoDest, pbo, NULL, bkMode, &cs) || !DrawSetColor(device, &cs)) return FALSE;
    BYTE rop = ((rop4 & 0xFFFF) == 0xCCAA && !psoMask) ? 0xCC : (BYTE)rop4;
    if (!DrawSetRop(device, rop)) return FALSE;
    if (VecSelectClip(device, pco) == -1) return FALSE;
    // The whole ROP4 is passed on, since both bytes are needed to recognise a masked transfer.
    return BltStretchImage(device, pxlo, psoSrc, pca, pptlHTOrg, prclDest, prclSrc, psoMask, pptlMask, rop4);
}
