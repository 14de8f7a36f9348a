// Pens: GDI's line attributes become the printer's width in dots, end cap, join, miter limit and
// a 32-bit dash mask whose bits each stand for one dash unit of the dash period; and the line
// records (51-54) sent for what changed since the last pen of the page.
#include "gr_draw.h"
#include <string.h>
#include "cmd_encoders.h"

#define VEC_MASK_BITS 32
#define VEC_MITER_DEFAULT 0xA00  // 10.0 x 256
#define VEC_MITER_MAX 32767.0f
#define VEC_STYLE_STEP_DIVISOR 50  // dots per cosmetic style unit: resolution / 50
#define VEC_MAX_DASH_UNIT 255

// The transform's average scale in 1/256 (-1 identity, 0 unequal x and y scaling).
static LONG VecTransformScale(XFORMOBJ* xform)
{
    XFORML m;
    memset(&m, 0, sizeof m);
    ULONG kind = XFORMOBJ_iGetXform(xform, &m);
    if (kind == GX_IDENTITY) return -1;
    LONG a = (LONG)(m.eM11 * 256.0f), b = (LONG)(m.eM22 * 256.0f);
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    if (kind == GX_SCALE && (LONG)(m.eM11 * 8.0f) != (LONG)(m.eM22 * 8.0f)) return 0;
    return (a + b) / 2;
}

namespace {

// The dash lengths of a style array (step 6 of the conversion); false when the pen fails.
// On return `solid` tells that the pen stays solid.
bool Dashes(PDEV* device, const LINEATTRS* la, bool geometric, LONG scale, LineAttributes* out, bool* solid)
{
    *solid = true;
    if (out->width != 1) return false;
    LONG step = device->resolution / VEC_STYLE_STEP_DIVISOR;
    ULONG count = la->cstyle;
    const FLOAT_LONG* style = la->pstyle;
    if (count < 2) return true;
    LONG start = 0;
    if (la->fl & LA_STARTGAP) {
        start = geometric ? (BYTE)(LONG)style[0].e : (BYTE)style[0].l;
        style++;
        count--;
        if (count < 2) return true;
    }
    // count x reps + 1 lengths at most, reps <= 32.
    LONG* len = (LONG*)PdevAlloc(device->allocList, sizeof(LONG) * ((SIZE_T)count * VEC_MASK_BITS + 1));
    if (!len) return !geometric;
    bool ok = true;
    do {
        LONG total = 0;
        for (ULONG i = 0; i < count; i++) {
            LONG v;
            if (geometric) {
                v = (LONG)style[i].e;
                if (scale > 0) v = (LONG)(((INT64)v * scale) >> 8);
            } else {
                v = (LONG)((INT64)style[i].l * step);
            }
            if (v < 0) v = 0;
            len[i] = v;
            total += v;
        }
        if (total <= 0) break;
        out->phase = (INT16)((INT64)start * VEC_MASK_BITS / total);
        for (ULONG i = 0; i < count; i++)
            if (len[i] == 0) len[i] = i + 1 < count ? len[i + 1] : len[i - 1];
        total = 0;
        for (ULONG i = 0; i < count; i++) total += len[i];
        if (total <= 0) break;
        if (total <= VEC_MASK_BITS) {
            out->dashUnit = 1;
        } else {
            LONG u = total / VEC_MASK_BITS;
            if (u > VEC_MAX_DASH_UNIT) {
                if (geometric) {
                    ok = false;
                    break;
                }
                u = VEC_MAX_DASH_UNIT;
            }
            out->dashUnit = (INT16)u;
            LONG sum = 0;
            for (ULONG i = 0; i < count; i++) {
                LONG v = (BYTE)((INT64)len[i] * VEC_MASK_BITS / total);
                len[i] = v < 1 ? 1 : v;
                sum += len[i];
            }
            if (sum > VEC_MASK_BITS) {
                ok = !geometric;
                break;
            }
            for (ULONG i = 0; i < count && sum < VEC_MASK_BITS; i++, sum++) len[i]++;
            LONG others = 0;
            for (ULONG i = 0; i + 1 < count; i++) others += len[i];
            len[count - 1] = VEC_MASK_BITS - others;
            total = VEC_MASK_BITS;
        }
        LONG reps = VEC_MASK_BITS / total, rem = VEC_MASK_BITS % total;
        if (reps > 1) {
            for (LONG r = 1; r < reps; r++)
                for (ULONG i = 0; i < count; i++) len[r * count + i] = len[i];
            count *= (ULONG)reps;
            reps = 1;
            for (ULONG i = 0; i < count; i++) len[i] += rem / (LONG)count + ((LONG)i < rem % (LONG)count ? 1 : 0);
            rem = 0;
        }
        UINT32 mask = 0;
        for (ULONG i = 0; i < count; i++) {
            LONG n = len[i] * reps + (rem > 0 ? 1 : 0);
            bool dash = (i % 2) == 0;
            for (LONG k = 0; k < n && k < 64; k++) mask = (mask << 1) | (dash ? 1u : 0u);
            rem--;
        }
        while (rem > 0) {
            mask = (mask << 1) | (mask & 1u);
            rem--;
        }
        out->dashMask = mask;
        *solid = false;
    } while (0);
    PdevFreeBlock(device->allocList, len);
    return ok;
}

}  // namespace

BOOL VecLineAttributes(PDEV* device, const LINEATTRS* la, DWORD penColor, XFORMOBJ* xform, LineAttributes* out,
                       INT32* geometric)
{
    if (!device || !la || !out) return FALSE;
    memset(out, 0, sizeof *out);
    out->dashMask = 0xFFFFFFFFu;
    out->dashUnit = 1;
    bool geo = (la->fl & LA_GEOMETRIC) != 0;
    LONG scale = -1;
    if (geometric) *geometric = geo ? 1 : 0;
    if (!geo) {
        out->width = 1;
    } else {
        LONG w = (LONG)la->elWidth.e;
        if (w == 0) w = la->elWidth.l;
        if (w < 1) {
            out->width = 1;
        } else {
            scale = VecTransformScale(xform);
            if (scale == 0) return FALSE;
            if (scale == -1) out->width = (INT16)w;
            else {
                UINT32 sw = ((UINT32)w * (UINT32)scale) >> 8;
                out->width = (INT16)(sw & 0xFFFF);
                if (out->width == 0) out->width = 1;
            }
        }
        out->join = la->iJoin == JOIN_BEVEL ? 1 : la->iJoin == JOIN_MITER ? 2 : 0;
        out->endCap = la->iEndCap == ENDCAP_SQUARE ? 2 : la->iEndCap == ENDCAP_BUTT ? 1 : 0;
    }
    if (la->fl & (LA_GEOMETRIC | LA_STYLED)) {
        float m = la->eMiterLimit;
        if (!(m <= VEC_MITER_MAX)) m = VEC_MITER_MAX;
        if (m < 1.0f) m = 1.0f;
        out->miterLimit = (INT32)(m * 256.0f);
    } else {
        out->miterLimit = VEC_MITER_DEFAULT;
    }
    out->color = (INT32)penColor;
    if ((la->fl & (LA_GEOMETRIC | LA_STYLED)) && la->pstyle && la->cstyle) {
        bool solid;
        if (!Dashes(device, la, geo, scale, out, &solid)) return FALSE;
        if (solid) {
            out->dashMask = 0xFFFFFFFFu;
            out->dashUnit = 1;
            out->phase = 0;
        }
    }
    return TRUE;
}

BOOL VecSendLineAttributes(PDEV* device, const LineAttributes* la)
{
    CommandWriter* w = &device->writer;
    BOOL all = !device->lineValid;
    if (all || device->lineWidth != la->width || device->lineDashMask != la->dashMask ||
        device->lineDashUnit != la->dashUnit) {
        if (!CmdPutLineWidth(w, la->width, la->dashMask, (BYTE)la->dashUnit)) return FALSE;
        device->lineWidth = la->width;
        device->lineDashMask = la->dashMask;
        device->lineDashUnit = la->dashUnit;
    }
    if (all || device->linePhase != (BYTE)la->phase) {
        if (!CmdPutLineStyleOffset(w, (BYTE)la->phase)) return FALSE;
        device->linePhase = (BYTE)la->phase;
    }
    if (all || device->lineEndCap != (BYTE)la->endCap) {
        if (!CmdPutLineCap(w, (BYTE)la->endCap)) return FALSE;
        device->lineEndCap = (BYTE)la->endCap;
    }
    if (all || device->lineJoin != (BYTE)la->join || device->lineMiterLimit != (DWORD)la->miterLimit) {
        if (!CmdPutLineJoin(w, (BYTE)la->join, (DWORD)la->miterLimit)) return FALSE;
        device->lineJoin = (BYTE)la->join;
        device->lineMiterLimit = (DWORD)la->miterLimit;
    }
    device->lineValid = 1;
    return TRUE;
}
