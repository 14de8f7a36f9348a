// The path hooks of the vector surface: strokes, fills and filled strokes become path records
// behind the drawing states they need; paths beyond the model's curve limit go back to the
// engine. A line of LineTo reaches the stroke as a two-point path (the table has no DrvLineTo).
#include "gr_draw.h"
#include <string.h>
#include "gr_brush.h"

#define VEC_SOLID_NONE 0xFFFFFFFFu
#define VEC_WHITE 0xFFFFFFu

// Fetches a brush and sends its pattern; NULL (last error: not enough memory) when either fails.
static RealizedBrush* SendBrush(PDEV* device, SURFOBJ* pso, BRUSHOBJ* pbo, POINTL* origin)
{
    RealizedBrush* b = BrushGetRealized(device, pso, pbo, origin);
    if (!b || !DrawSetPattern(device, b)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    return b;
}

BOOL APIENTRY DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                            LINEATTRS* plineattrs, MIX mix)
{
    BOOL done;
    PDEV* device = PdevOfHookSurface(pso, &done);
    if (!device) return done;
    if (!pbo || pbo->iSolidColor == VEC_SOLID_NONE || !ppo) return FALSE;
    LineAttributes la;
    INT32 geometric = 0;
    if (!VecLineAttributes(device, plineattrs, pbo->iSolidColor, pxo, &la, &geometric)) return FALSE;
    if (!VecSendLineAttributes(device, &la)) return FALSE;
    if (!SendBrush(device, pso, pbo, pptlBrushOrg)) return FALSE;
    ColorState cs;
    memset(&cs, 0, sizeof cs);
    ColorStateFromMix(device, mix, &cs, 0);
    if (!DrawSetBackgroundMode(device, cs.bkMode)) return FALSE;
    if (!DrawSetRop(device, VecRop2ToRop3(mix & 0xFF))) return FALSE;
    if (VecSelectClip(device, pco) == -1) return FALSE;
    cs.color = pbo->iSolidColor;
    cs.secondColor = VEC_WHITE;
    cs.thirdColor = 0;
    cs.thirdColorFlag = 0;
    cs.usage = COLOR_USAGE_STROKE;
    cs.hostIcm = (pbo->flColorType & BR_HOST_ICM) ? 1 : 0;
    ColorSwapStateRB(&cs);
    if (!DrawSetColor(device, &cs)) return FALSE;
    if (VecPathWithinLimit(device, ppo) || !geometric) return VecPathRecord(device, ppo, VEC_MODE_STROKE) != NULL;
    return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

BOOL APIENTRY DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                          FLONG flOptions)
{
    BOOL done;
    PDEV* device = PdevOfHookSurface(pso, &done);
    if (!device) return done;
    if (!ppo) return FALSE;
    RealizedBrush* b = SendBrush(device, pso, pbo, pptlBrushOrg);
    if (!b) return FALSE;
    ColorState cs;
    memset(&cs, 0, sizeof cs);
    ColorStateFromMix(device, mix, &cs, 0);
    cs.color = b->foreground;
    cs.secondColor = b->background;
    cs.usage = COLOR_USAGE_FILL;
    cs.hostIcm = b->hostIcm;
    ColorSwapStateRB(&cs);
    if (!DrawSetColor(device, &cs)) return FALSE;
    BYTE bkMode = b->kind == BRUSH_KIND_COLOR_PATTERN ? BKMODE_OPAQUE_VALUE : cs.bkMode;
    if (!DrawSetBackgroundMode(device, bkMode)) return FALSE;
    if (!DrawSetRop(device, VecRop2ToRop3(mix & 0xFF))) return FALSE;
    if (VecSelectClip(device, pco) == -1) return FALSE;
    if (VecPathWithinLimit(device, ppo))
        return VecPathRecord(device, ppo, (flOptions & FP_WINDINGMODE) ? VEC_MODE_FILL_WINDING : VEC_MODE_FILL_ALTERNATE) !=
               NULL;
    return EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                   LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                   FLONG flOptions)
{
    BOOL done;
    PDEV* device = PdevOfHookSurface(pso, &done);
    if (!device) return done;
    if (!ppo || !pboStroke || !pboFill) return FALSE;
    if (pboFill->iSolidColor == VEC_SOLID_NONE || pboStroke->iSolidColor == VEC_SOLID_NONE)
        return DrvFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions) &&
               DrvStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
    LineAttributes la;
    INT32 geometric = 0;
    if (!VecLineAttributes(device, plineattrs, pboStroke->iSolidColor, pxo, &la, &geometric)) return FALSE;
    BOOL within = VecPathWithinLimit(device, ppo);
    if (!within && !geometric)
        return DrvFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions) &&
               DrvStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
    if (!VecSendLineAttributes(device, &la)) return FALSE;
    RealizedBrush* b = SendBrush(device, pso, pboFill, pptlBrushOrg);
    if (!b) return FALSE;
    ColorState cs;
    memset(&cs, 0, sizeof cs);
    ColorStateFromMix(device, mixFill, &cs, 1);
    BYTE bkMode = b->kind == BRUSH_KIND_COLOR_PATTERN ? BKMODE_OPAQUE_VALUE : cs.bkMode;
    if (!DrawSetBackgroundMode(device, bkMode)) return FALSE;
    if (!DrawSetRop(device, VecRop2ToRop3(mixFill & 0xFF))) return FALSE;
    if (VecSelectClip(device, pco) == -1) return FALSE;
    cs.color = b->foreground;
    cs.secondColor = b->background;
    cs.thirdColor = pboStroke->iSolidColor;
    cs.thirdColorFlag = 1;
    cs.usage = COLOR_USAGE_FILL_AND_STROKE;
    cs.hostIcm = b->hostIcm;
    ColorSwapStateRB(&cs);
    if (!DrawSetColor(device, &cs)) return FALSE;
    if (within)
        return VecPathRecord(device, ppo,
                             (flOptions & FP_WINDINGMODE) ? VEC_MODE_FILL_WINDING_STROKE : VEC_MODE_FILL_ALTERNATE_STROKE) !=
               NULL;
    return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions);
}
