// The engine's fonts and strings: realized fonts (FONTOBJ) over the sans and mono faces, with
// their metrics (IFIMETRICS), their design-units-to-device transform and their glyphs as
// one-bit bitmaps and as outlines, as the glyph source in use gives them (engine_glyph_use.h);
// strings (STROBJ) with the glyph positions GDI would compute from the advances; and the
// engine's own drawing of a string (EngTextOut). A question the source cannot answer fails the
// call (ERROR_NOT_FOUND), never draws something else.
#include "engine_internal.h"
#include <math.h>
#include <string.h>
#include <map>
#include <unordered_map>
#include <new>
#include <string>
#include "engine_glyph_use.h"

namespace {

// Hands out fonts and strings as pointers to the FONTOBJ or STROBJ inside a larger private object;
// later calls step back from that pointer and look the object up before using it. Creating a
// string asks the glyph source for indices and advances and fixes the glyph positions and the
// background box. Drawing then takes the shapes through FONTOBJ_cGetGlyphs and paints them with
// EngBitBlt. The font keeps its rendered bitmaps and its latest outline, so pointers given to
// callers lead into it and end with PlatEngDeleteFont. A font has to exist before a string can be
// made from it.
struct EngFont {
    EngObject base;
    FONTOBJ fo;
    PLAT_ENG_FONT_DESC desc;
    std::vector<BYTE> ifi;  // IFIMETRICS followed by the family and face names
    XFORMOBJ* xform;
    GLYPHDATA data;  // what the last FONTOBJ_cGetGlyphs handed out
    GLYPHDEF def;
    // Rendered bitmaps by glyph, as the engine's font cache keeps them (each GLYPHBITS stays
    // where it is while the font lives).
    struct Rendered {
        std::vector<BYTE> bits;
        FIX advance;
    };
    std::unordered_map<HGLYPH, Rendered> rendered;
    // Replaced on each outline request, so a PATHOBJ handed out earlier dies when the next outline
    // is built.
    PATHOBJ* path;  // its outline
};

struct EngString {
    // Must stay first, as in EngFont: the object is registered by the address of base but looked
    // up by the address of the whole struct.
    EngObject base;
    STROBJ so;
    FONTOBJ* font;
    std::u16string text;
    std::vector<GLYPHPOS> glyphs;
    ULONG batch;  // most glyphs per enumerated batch (0: all)
    ULONG enumAt;
};

std::atomic<ULONG> g_fontUniq{0x1000};

EngFont* FontOf(FONTOBJ* pfo)
{
    // Tested before the subtraction, which would turn NULL into a bogus non-null address.
    if (!pfo) return NULL;
    EngFont* f = (EngFont*)((BYTE*)pfo - offsetof(EngFont, fo));
    return (EngFont*)EngLookup(f, ENG_KIND_FONT);
}

EngString* StringOf(STROBJ* pstro)
{
    if (!pstro) return NULL;
    EngString* s = (EngString*)((BYTE*)pstro - offsetof(EngString, so));
    return (EngString*)EngLookup(s, ENG_KIND_STRING);
}

// The key of a glyph of the font.
EngGlyphKey KeyOf(const EngFont* f, HGLYPH hg)
{
    // The simulations are not part of the key, so a bold or italic font asks for the same glyphs
    // as a plain one.
    return EngGlyphKey{f->desc.mono != FALSE, f->desc.mirror != FALSE, f->desc.height, f->desc.escapement, (ULONG)hg};
}

size_t WideLength(LPCWSTR s)
{
    size_t n = 0;
    while (s && s[n]) n++;
    return n;
}

// The font's path made anew from an outline's steps; false when memory is short.
bool BuildPath(EngFont* f, const EngGlyphOutline& outline)
{
    // The old path goes first and the field is overwritten at once, so a failed EngCreatePath
    // leaves NULL rather than a deleted path. A path that fails halfway stays in the field, to be
    // deleted by the next BuildPath or with the font.
    if (f->path) EngDeletePath(f->path);
    f->path = EngCreatePath();
    bool ok = f->path != NULL;
    for (size_t i = 0; ok && i < outline.steps.size(); i++) {
        const EngOutlineStep& st = outline.steps[i];
        POINTFIX p[3] = {st.points[0], st.points[1], st.points[2]};
        switch (st.op) {
        case ENG_OUTLINE_MOVE: ok = PATHOBJ_bMoveTo(f->path, p[0]) != FALSE; break;
        case ENG_OUTLINE_LINE: ok = PATHOBJ_bPolyLineTo(f->path, p, 1) != FALSE; break;
        case ENG_OUTLINE_BEZIER: ok = PATHOBJ_bPolyBezierTo(f->path, p, 3) != FALSE; break;
        case ENG_OUTLINE_CLOSE: ok = PATHOBJ_bCloseFigure(f->path) != FALSE; break;
        }
    }
    return ok;
}

// The call fails because the glyph source has no answer (its reason is kept by
// engine_glyph_use.cpp).
void FailUnknown() { SetLastError(ERROR_NOT_FOUND); }

// For R2_COPYPEN (13), tt is 12, binary 1100, and bits 4 to 7 of rop3 get set, giving 0xF0 and so
// 0xF0F0. R2_XORPEN (7) gives tt 6 and the pattern-xor-target code 0x5A.
ULONG RopOfMix(MIX mix)
{
    // The brush acts as the pattern: a ROP2's truth table over pattern and target spread over
    // the eight pattern/source/target combinations of a ROP3.
    ULONG r2 = mix & 0xFF;
    if (r2 < 1 || r2 > 16) r2 = R2_COPYPEN;
    ULONG tt = r2 - 1, rop3 = 0;
    // In i, bit 2 is the pattern, bit 1 the source and bit 0 the target; the source bit is
    // skipped, so the result does not depend on a source.
    for (ULONG i = 0; i < 8; i++) rop3 |= ((tt >> (((i >> 2) & 1) * 2 + (i & 1))) & 1u) << i;
    return rop3 | rop3 << 8;
}

}  // namespace

// ---- control interface ---------------------------------------------------------------------------------

PLAT_EXPORT FONTOBJ* PlatEngCreateFont(const PLAT_ENG_FONT_DESC* desc)
{
    if (!desc || desc->height < 1 || desc->height > 2000) return NULL;
    const EngGlyphSource* glyphs = EngGlyphsInUse();
    EngFaceMetrics face;
    EngGlyphAnswer known = glyphs->face(desc->mono != FALSE, &face);
    if (known == ENG_GLYPH_UNKNOWN) FailUnknown();
    // The units per em divide the height below and again in PlatEngCreateString, so zero must not
    // get past this point.
    if (known != ENG_GLYPH_OK || face.unitsPerEm <= 0) return NULL;
    // The empty parentheses zero the plain members; BuildPath and PlatEngDeleteFont rely on path
    // starting as NULL.
    EngFont* f = new (std::nothrow) EngFont();
    if (!f) return NULL;
    f->base.kind = ENG_KIND_FONT;
    f->desc = *desc;
    f->fo.iUniq = ++g_fontUniq;
    f->fo.iFace = desc->mono ? 2 : 1;
    f->fo.flFontType = FO_TYPE_TRUETYPE | (desc->simulations & (FO_SIM_BOLD | FO_SIM_ITALIC));
    f->fo.sizLogResPpi.cx = f->fo.sizLogResPpi.cy = 600;
    double a = desc->escapement * 3.14159265358979323846 / 180.0;
    double c = cos(a), s = sin(a), k = (double)desc->height / face.unitsPerEm, mx = desc->mirror ? -1.0 : 1.0;
    // Device y grows downward, hence the minus on the second term. With 2048 units per em, height
    // 100 and 90 degrees, k is about 0.049 and the design vector (1, 0) becomes (0, -0.049): the
    // baseline runs up.
    XFORML m = {(FLOATL)(k * c * mx), (FLOATL)(-k * s * mx), (FLOATL)(k * s), (FLOATL)(k * c), 0.0f, 0.0f};
    f->xform = PlatEngCreateXform(desc->escapement || desc->mirror ? GX_GENERAL : GX_SCALE, &m);
    // The metrics with the two names behind them.
    std::u16string family = desc->family ? std::u16string(desc->family, WideLength(desc->family))
                                         : std::u16string(desc->mono ? u"DejaVu Sans Mono" : u"DejaVu Sans");
    std::u16string faceName = desc->face ? std::u16string(desc->face, WideLength(desc->face)) : family;
    size_t at = sizeof(IFIMETRICS);
    // Each name takes two bytes per character and a two-byte terminator, so an 11-character name
    // needs 24 bytes. The zero fill below supplies the terminators, as the copies bring only the
    // characters.
    size_t total = at + 2 * (family.size() + 1) + 2 * (faceName.size() + 1);
    try {
        f->ifi.assign(total, 0);
    } catch (...) {
        if (f->xform) PlatEngDeleteXform(f->xform);
        delete f;
        return NULL;
    }
    IFIMETRICS* ifi = (IFIMETRICS*)f->ifi.data();
    ifi->cjThis = (ULONG)total;
    // The name fields are byte offsets from the start of IFIMETRICS, not pointers; face, unique
    // and style name share one string.
    ifi->dpwszFamilyName = (PTRDIFF)at;
    memcpy(f->ifi.data() + at, family.data(), 2 * family.size());
    at += 2 * (family.size() + 1);
    ifi->dpwszFaceName = ifi->dpwszUniqueName = ifi->dpwszStyleName = (PTRDIFF)at;
    memcpy(f->ifi.data() + at, faceName.data(), 2 * faceName.size());
    ifi->jWinCharSet = desc->charSet;
    ifi->jWinPitchAndFamily = desc->pitchAndFamily ? desc->pitchAndFamily : (BYTE)(desc->mono ? 0x31 : 0x22);
    ifi->usWinWeight = (desc->simulations & FO_SIM_BOLD) ? 700 : 400;
    ifi->fsType = desc->fsType;
    ifi->fwdUnitsPerEm = (FWORD)face.unitsPerEm;
    ifi->fwdWinAscender = (FWORD)face.winAscent;
    ifi->fwdWinDescender = (FWORD)face.winDescent;
    ifi->wcFirstChar = 0x20;
    ifi->wcLastChar = 0xFFFD;
    ifi->wcDefaultChar = desc->defaultChar ? desc->defaultChar : (WCHAR)'?';
    ifi->wcBreakChar = 0x20;
    if (!f->xform || !EngRegister(&f->base)) {
        if (f->xform) PlatEngDeleteXform(f->xform);
        delete f;
        return NULL;
    }
    return &f->fo;
}

PLAT_EXPORT BOOL PlatEngDeleteFont(FONTOBJ* pfo)
{
    EngFont* f = FontOf(pfo);
    // Unregistering comes before the frees, and if it is refused nothing is freed.
    if (!f || !EngUnregister(f, ENG_KIND_FONT)) return FALSE;
    if (f->path) EngDeletePath(f->path);
    PlatEngDeleteXform(f->xform);
    delete f;
    return TRUE;
}

PLAT_EXPORT STROBJ* PlatEngCreateString(FONTOBJ* pfo, LPCWSTR text, ULONG count, LONG x, LONG y, FLONG flags)
{
    EngFont* f = FontOf(pfo);
    // An empty string may come with NULL text; otherwise text must hold count characters, as no
    // terminator is looked for.
    if (!f || (count && !text) || count > 65535) return NULL;
    EngString* s = new (std::nothrow) EngString();
    if (!s) return NULL;
    s->base.kind = ENG_KIND_STRING;
    s->font = pfo;
    try {
        s->text.assign(text ? text : u"", count);
        s->glyphs.resize(count);
    } catch (...) {
        delete s;
        return NULL;
    }
    // The pen walks along the baseline by each glyph's (rotated) advance, in 26.6 fixed point;
    // a glyph the face cannot load does not move it.
    const EngGlyphSource* glyphs = EngGlyphsInUse();
    // The sum keeps its fraction and just the positions are rounded, so errors do not add up:
    // advances of 672 (10.5 pixels) place glyphs at 0, 11, 21 and 32, where rounded advances would
    // reach 33.
    long long penX = 0, penY = 0;
    bool glyphIndices = (flags & SO_GLYPHINDEX_TEXTOUT) != 0;
    LONG fixedAdvance = -1;
    for (ULONG i = 0; i < count; i++) {
        ULONG index = (ULONG)text[i];
        EngGlyphAnswer known = glyphIndices ? ENG_GLYPH_OK : glyphs->index(f->desc.mono != FALSE, (ULONG)text[i], &index);
        LONG ax = 0, ay = 0;
        if (known == ENG_GLYPH_OK) known = glyphs->advance(KeyOf(f, index), &ax, &ay);
        if (known == ENG_GLYPH_UNKNOWN) {
            delete s;
            FailUnknown();
            return NULL;
        }
        GLYPHPOS& g = s->glyphs[i];
        g.hg = index;
        g.pgdf = NULL;
        g.ptl.x = x + (LONG)((penX + 32) >> 6);
        // Subtracted because the advance's y grows upward and the device's downward.
        g.ptl.y = y - (LONG)((penY + 32) >> 6);
        if (known == ENG_GLYPH_OK) {
            penX += ax;
            penY += ay;
            LONG adv = (LONG)((ax + 32) >> 6);
            // Here -1 means no advance seen yet and -2 that two rounded advances differed, which
            // the test for a positive value below rejects.
            fixedAdvance = (fixedAdvance == -1 || fixedAdvance == adv) ? adv : -2;
        }
    }
    const IFIMETRICS* ifi = (const IFIMETRICS*)f->ifi.data();
    LONG asc = (LONG)lround((double)ifi->fwdWinAscender * f->desc.height / ifi->fwdUnitsPerEm);
    LONG desc = (LONG)lround((double)ifi->fwdWinDescender * f->desc.height / ifi->fwdUnitsPerEm);
    s->so.cGlyphs = count;
    s->so.pgp = count ? s->glyphs.data() : NULL;
    s->so.pwszOrg = (LPWSTR)s->text.data();
    s->so.flAccel = flags & SO_GLYPHINDEX_TEXTOUT;
    if (!f->desc.escapement) {
        s->so.flAccel |= SO_HORIZONTAL;
        // Default placement is claimed just for unrotated, unmirrored mono text whose rounded
        // advances agree, since ulCharInc can describe a single step.
        if (f->desc.mono && fixedAdvance > 0 && !f->desc.mirror) {
            s->so.flAccel |= SO_FLAG_DEFAULT_PLACEMENT;
            s->so.ulCharInc = (ULONG)fixedAdvance;
        }
    }
    // The background: the advance box from the ascender to the descender, turned with the
    // text and enclosed in a rectangle.
    double a = f->desc.escapement * 3.14159265358979323846 / 180.0, len = (double)penX / 64.0;
    if (f->desc.escapement) len = hypot((double)penX, (double)penY) / 64.0;
    double cx[4] = {0, len, len, 0}, cy[4] = {(double)-asc, (double)-asc, (double)desc, (double)desc};
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (int k = 0; k < 4; k++) {
        // Each corner turns counter-clockwise about the string's origin. Without rotation, x 10, y
        // 100, length 50, ascent 20 and descent 5 give the box 10, 80, 60, 105; taking minima and
        // maxima also covers a negative length.
        double px = x + cx[k] * cos(a) + cy[k] * sin(a), py = y - cx[k] * sin(a) + cy[k] * cos(a);
        l = fmin(l, px), r = fmax(r, px), t = fmin(t, py), b = fmax(b, py);
    }
    s->so.rclBkGround = RECTL{(LONG)floor(l), (LONG)floor(t), (LONG)ceil(r), (LONG)ceil(b)};
    if (!EngRegister(&s->base)) {
        delete s;
        return NULL;
    }
    return &s->so;
}

PLAT_EXPORT BOOL PlatEngSetStringBatch(STROBJ* pstro, ULONG maxGlyphs)
{
    EngString* s = StringOf(pstro);
    if (!s) return FALSE;
    s->batch = maxGlyphs;
    // A NULL pgp tells the driver to fetch the glyphs through STROBJ_bEnum. The position is left
    // alone, so STROBJ_vEnumStart has to restart an enumeration.
    s->so.pgp = maxGlyphs || s->glyphs.empty() ? NULL : s->glyphs.data();
    return TRUE;
}

PLAT_EXPORT BOOL PlatEngDeleteString(STROBJ* pstro)
{
    EngString* s = StringOf(pstro);
    if (!s || !EngUnregister(s, ENG_KIND_STRING)) return FALSE;
    delete s;
    return TRUE;
}

// ---- DDI services ---------------------------------------------------------------------------------------

PLAT_EXPORT VOID APIENTRY STROBJ_vEnumStart(STROBJ* pstro)
{
    EngString* s = StringOf(pstro);
    if (s) s->enumAt = 0;
}

// TRUE means more glyphs follow, so the batch of a FALSE return still counts: five glyphs in
// batches of two come as 2 TRUE, 2 TRUE, 1 FALSE. A further call gives 0 glyphs and FALSE.
PLAT_EXPORT BOOL APIENTRY STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos)
{
    EngString* s = StringOf(pstro);
    if (pc) *pc = 0;
    if (ppgpos) *ppgpos = NULL;
    if (!s || !pc || !ppgpos) return FALSE;
    ULONG left = (ULONG)s->glyphs.size() - s->enumAt;
    ULONG n = s->batch && s->batch < left ? s->batch : left;
    *pc = n;
    *ppgpos = n ? &s->glyphs[s->enumAt] : NULL;
    s->enumAt += n;
    return s->enumAt < s->glyphs.size();
}

PLAT_EXPORT IFIMETRICS* APIENTRY FONTOBJ_pifi(FONTOBJ* pfo)
{
    EngFont* f = FontOf(pfo);
    return f ? (IFIMETRICS*)f->ifi.data() : NULL;
}

PLAT_EXPORT XFORMOBJ* APIENTRY FONTOBJ_pxoGetXform(FONTOBJ* pfo)
{
    EngFont* f = FontOf(pfo);
    return f ? f->xform : NULL;
}

PLAT_EXPORT ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph)
{
    EngFont* f = FontOf(pfo);
    if (ppvGlyph) *ppvGlyph = NULL;
    if (!f || cGlyph != 1 || !phg || !ppvGlyph || EngShouldFail("FONTOBJ_cGetGlyphs")) return 0;
    if (iMode != FO_GLYPHBITS && iMode != FO_PATHOBJ) return 0;
    GLYPHDATA gd;
    memset(&gd, 0, sizeof gd);
    gd.hg = *phg;
    const EngGlyphSource* glyphs = EngGlyphsInUse();
    if (iMode == FO_GLYPHBITS) {
        auto known = f->rendered.find(*phg);
        if (known == f->rendered.end()) {
            EngGlyphBitmap bm;
            EngGlyphAnswer answer = glyphs->bitmap(KeyOf(f, *phg), &bm);
            if (answer == ENG_GLYPH_UNKNOWN) FailUnknown();
            if (answer != ENG_GLYPH_OK) return 0;
            LONG rowBytes = (bm.width + 7) / 8;
            EngFont::Rendered* r = NULL;
            try {
                r = &f->rendered[*phg];
                // The header up to aj, then rows padded to whole bytes: 9 x 12 dots take 2 x 12 =
                // 24 bytes. A glyph without dots gets 4 bytes, so aj still has memory behind it.
                r->bits.assign(offsetof(GLYPHBITS, aj) + (size_t)(rowBytes * bm.rows > 0 ? rowBytes * bm.rows : 4), 0);
            } catch (...) {
                // Without the erase a later call would find the entry and hand out its empty
                // buffer as a bitmap.
                if (r) f->rendered.erase(*phg);
                return 0;
            }
            GLYPHBITS* gb = (GLYPHBITS*)r->bits.data();
            gb->ptlOrigin.x = bm.left;
            gb->ptlOrigin.y = bm.top;
            gb->sizlBitmap.cx = bm.width;
            gb->sizlBitmap.cy = bm.rows;
            if (!bm.bits.empty()) memcpy(gb->aj, bm.bits.data(), bm.bits.size());
            // From 26.6 to 28.4 fixed point: 672 (10.5 pixels) becomes 168.
            r->advance = (FIX)(bm.advance >> 2);
            known = f->rendered.find(*phg);
        }
        gd.gdf.pgb = (GLYPHBITS*)known->second.bits.data();
        gd.fxD = known->second.advance;
        f->def.pgb = gd.gdf.pgb;
    } else {
        EngGlyphOutline outline;
        EngGlyphAnswer answer = glyphs->outline(KeyOf(f, *phg), &outline);
        if (answer == ENG_GLYPH_UNKNOWN) FailUnknown();
        if (answer != ENG_GLYPH_OK || !BuildPath(f, outline)) return 0;
        f->def.ppo = f->path;
        gd.gdf.ppo = f->path;
        gd.fxD = (FIX)(outline.advance >> 2);
    }
    // The next call overwrites this struct, so a caller handling several glyphs has to copy what
    // it needs first; the bitmap it points to stays.
    f->data = gd;
    *ppvGlyph = &f->data;
    return 1;
}

PLAT_EXPORT BOOL APIENTRY EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                     RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix)
{
    EngString* s = StringOf(pstro);
    if (!pso || !s || !FontOf(pfo) || !pboFore) return FALSE;
    POINTL org = pptlOrg ? *pptlOrg : POINTL{0, 0};
    if (prclOpaque && pboOpaque && prclOpaque->left != prclOpaque->right && prclOpaque->top != prclOpaque->bottom) {
        RECTL r = *prclOpaque;
        if (!EngBitBlt(pso, NULL, NULL, pco, NULL, &r, NULL, NULL, pboOpaque, &org, 0xF0F0)) return FALSE;
    }
    ROP4 rop = RopOfMix(mix);
    // Each row of a glyph's set bits is painted as runs with the foreground brush.
    for (size_t i = 0; i < s->glyphs.size(); i++) {
        HGLYPH hg = s->glyphs[i].hg;
        GLYPHDATA* gd;
        // Cleared so that an ERROR_NOT_FOUND seen below comes from this glyph and not from an
        // earlier call.
        SetLastError(ERROR_SUCCESS);
        if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, (PVOID*)&gd) != 1) {
            // A glyph the face cannot render is left out; one the glyph source does not know
            // fails the string rather than draw it without the glyph.
            if (GetLastError() == ERROR_NOT_FOUND) return FALSE;
            continue;
        }
        const GLYPHBITS* gb = gd->gdf.pgb;
        LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8;
        LONG left = s->glyphs[i].ptl.x + gb->ptlOrigin.x, top = s->glyphs[i].ptl.y + gb->ptlOrigin.y;
        for (LONG r = 0; r < gb->sizlBitmap.cy; r++) {
            const BYTE* row = gb->aj + (size_t)r * rowBytes;
            for (LONG c = 0; c < gb->sizlBitmap.cx;) {
                // The leftmost dot is the highest bit: column 10 is bit 5 of byte 1.
                if (!((row[c >> 3] >> (7 - (c & 7))) & 1)) {
                    c++;
                    continue;
                }
                LONG end = c;
                while (end < gb->sizlBitmap.cx && ((row[end >> 3] >> (7 - (end & 7))) & 1)) end++;
                // Right and bottom are exclusive: a row byte 0x73 gives the runs 1 to 4 and 6 to
                // 8.
                RECTL run = {left + c, top + r, left + end, top + r + 1};
                RECTL inside = {run.left < 0 ? 0 : run.left, run.top,
                                run.right > pso->sizlBitmap.cx ? pso->sizlBitmap.cx : run.right, run.bottom};
                if (run.top >= 0 && run.top < pso->sizlBitmap.cy && inside.left < inside.right &&
                    !EngBitBlt(pso, NULL, NULL, pco, NULL, &inside, NULL, NULL, pboFore, &org, rop))
                    return FALSE;
                c = end;
            }
        }
    }
    // The list has no count; it ends at the first rectangle of zero width or height, which the
    // caller must supply.
    for (RECTL* r = prclExtra; r && r->left != r->right && r->top != r->bottom; r++) {
        RECTL box = *r;
        if (!EngBitBlt(pso, NULL, NULL, pco, NULL, &box, NULL, NULL, pboFore, &org, rop)) return FALSE;
    }
    return TRUE;
}
