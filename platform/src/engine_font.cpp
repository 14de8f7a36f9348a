// The engine's fonts and strings: realized fonts (FONTOBJ) over the DejaVu TrueType faces
// through FreeType, with their metrics (IFIMETRICS), their design-units-to-device transform and
// their glyphs as one-bit bitmaps (no anti-aliasing, so that a page drawn from them can be
// compared pixel by pixel) and as outlines; strings (STROBJ) with the glyph positions GDI would
// compute from the advances; and the engine's own drawing of a string (EngTextOut).
#include "engine_internal.h"
#include <math.h>
#include <string.h>
#include <map>
#include <unordered_map>
#include <new>
#include <string>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace {

const char* const kFontFiles[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"};
FT_Library g_library;
FT_Face g_faces[2];

FT_Face Face(bool mono)
{
    int i = mono ? 1 : 0;
    if (g_faces[i]) return g_faces[i];
    if (!g_library && FT_Init_FreeType(&g_library)) return NULL;
    FT_Face f;
    if (FT_New_Face(g_library, kFontFiles[i], 0, &f)) return NULL;
    g_faces[i] = f;
    return f;
}

struct EngFont {
    EngObject base;
    FONTOBJ fo;
    PLAT_ENG_FONT_DESC desc;
    FT_Face face;
    std::vector<BYTE> ifi;          // IFIMETRICS followed by the family and face names
    XFORMOBJ* xform;
    FT_Matrix matrix;               // rotation and mirror of the glyph shapes
    GLYPHDATA data;                 // what the last FONTOBJ_cGetGlyphs handed out
    GLYPHDEF def;
    // Rendered bitmaps by glyph, as the engine's font cache keeps them (each GLYPHBITS stays
    // where it is while the font lives).
    struct Rendered {
        std::vector<BYTE> bits;
        FIX advance;
    };
    std::unordered_map<HGLYPH, Rendered> rendered;
    PATHOBJ* path;                  // its outline
};

struct EngString {
    EngObject base;
    STROBJ so;
    FONTOBJ* font;
    std::u16string text;
    std::vector<GLYPHPOS> glyphs;
    ULONG batch;                    // most glyphs per enumerated batch (0: all)
    ULONG enumAt;
};

std::atomic<ULONG> g_fontUniq{0x1000};

EngFont* FontOf(FONTOBJ* pfo)
{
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

// The face at the font's pixel size with its shape transform.
bool Prepare(EngFont* f)
{
    if (FT_Set_Pixel_Sizes(f->face, 0, (FT_UInt)f->desc.height)) return false;
    FT_Set_Transform(f->face, &f->matrix, NULL);
    return true;
}

size_t WideLength(LPCWSTR s)
{
    size_t n = 0;
    while (s && s[n]) n++;
    return n;
}

// ---- outlines ----------------------------------------------------------------------------------------

struct OutlineSink {
    PATHOBJ* path;
    FT_Vector last;
    bool open;
    bool ok;
};

// FreeType's 26.6 with y up to the engine's 28.4 with y down.
POINTFIX Fix(const FT_Vector* v) { return POINTFIX{(FIX)(v->x >> 2), (FIX)(-v->y >> 2)}; }

int OutlineMove(const FT_Vector* to, void* user)
{
    OutlineSink* s = (OutlineSink*)user;
    if (s->open) s->ok = s->ok && PATHOBJ_bCloseFigure(s->path);
    s->ok = s->ok && PATHOBJ_bMoveTo(s->path, Fix(to));
    s->open = true;
    s->last = *to;
    return 0;
}

int OutlineLine(const FT_Vector* to, void* user)
{
    OutlineSink* s = (OutlineSink*)user;
    POINTFIX p = Fix(to);
    s->ok = s->ok && PATHOBJ_bPolyLineTo(s->path, &p, 1);
    s->last = *to;
    return 0;
}

int OutlineCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    OutlineSink* s = (OutlineSink*)user;
    POINTFIX p[3] = {Fix(c1), Fix(c2), Fix(to)};
    s->ok = s->ok && PATHOBJ_bPolyBezierTo(s->path, p, 3);
    s->last = *to;
    return 0;
}

// A quadratic segment as the cubic of the same curve.
int OutlineConic(const FT_Vector* c, const FT_Vector* to, void* user)
{
    OutlineSink* s = (OutlineSink*)user;
    FT_Vector c1 = {s->last.x + (2 * (c->x - s->last.x)) / 3, s->last.y + (2 * (c->y - s->last.y)) / 3};
    FT_Vector c2 = {to->x + (2 * (c->x - to->x)) / 3, to->y + (2 * (c->y - to->y)) / 3};
    return OutlineCubic(&c1, &c2, to, user);
}

ULONG RopOfMix(MIX mix)
{
    // The brush acts as the pattern: a ROP2's truth table over pattern and target spread over
    // the eight pattern/source/target combinations of a ROP3.
    ULONG r2 = mix & 0xFF;
    if (r2 < 1 || r2 > 16) r2 = R2_COPYPEN;
    ULONG tt = r2 - 1, rop3 = 0;
    for (ULONG i = 0; i < 8; i++) rop3 |= ((tt >> (((i >> 2) & 1) * 2 + (i & 1))) & 1u) << i;
    return rop3 | rop3 << 8;
}

}  // namespace

// ---- control interface ---------------------------------------------------------------------------------

PLAT_EXPORT FONTOBJ* PlatEngCreateFont(const PLAT_ENG_FONT_DESC* desc)
{
    if (!desc || desc->height < 1 || desc->height > 2000) return NULL;
    FT_Face face = Face(desc->mono != FALSE);
    if (!face) return NULL;
    EngFont* f = new (std::nothrow) EngFont();
    if (!f) return NULL;
    f->base.kind = ENG_KIND_FONT;
    f->desc = *desc;
    f->face = face;
    f->fo.iUniq = ++g_fontUniq;
    f->fo.iFace = desc->mono ? 2 : 1;
    f->fo.flFontType = FO_TYPE_TRUETYPE | (desc->simulations & (FO_SIM_BOLD | FO_SIM_ITALIC));
    f->fo.sizLogResPpi.cx = f->fo.sizLogResPpi.cy = 600;
    double a = desc->escapement * 3.14159265358979323846 / 180.0;
    double c = cos(a), s = sin(a), k = (double)desc->height / face->units_per_EM, mx = desc->mirror ? -1.0 : 1.0;
    // Shapes: FreeType's y points up, so a counter-clockwise angle is the usual rotation.
    f->matrix.xx = (FT_Fixed)lround(c * mx * 65536);
    f->matrix.xy = (FT_Fixed)lround(-s * 65536);
    f->matrix.yx = (FT_Fixed)lround(s * mx * 65536);
    f->matrix.yy = (FT_Fixed)lround(c * 65536);
    XFORML m = {(FLOATL)(k * c * mx), (FLOATL)(-k * s * mx), (FLOATL)(k * s), (FLOATL)(k * c), 0.0f, 0.0f};
    f->xform = PlatEngCreateXform(desc->escapement || desc->mirror ? GX_GENERAL : GX_SCALE, &m);
    // The metrics with the two names behind them.
    std::u16string family = desc->family ? std::u16string(desc->family, WideLength(desc->family))
                                         : std::u16string(desc->mono ? u"DejaVu Sans Mono" : u"DejaVu Sans");
    std::u16string faceName = desc->face ? std::u16string(desc->face, WideLength(desc->face)) : family;
    size_t at = sizeof(IFIMETRICS);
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
    ifi->dpwszFamilyName = (PTRDIFF)at;
    memcpy(f->ifi.data() + at, family.data(), 2 * family.size());
    at += 2 * (family.size() + 1);
    ifi->dpwszFaceName = ifi->dpwszUniqueName = ifi->dpwszStyleName = (PTRDIFF)at;
    memcpy(f->ifi.data() + at, faceName.data(), 2 * faceName.size());
    TT_OS2* os2 = (TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    ifi->jWinCharSet = desc->charSet;
    ifi->jWinPitchAndFamily = desc->pitchAndFamily ? desc->pitchAndFamily : (BYTE)(desc->mono ? 0x31 : 0x22);
    ifi->usWinWeight = (desc->simulations & FO_SIM_BOLD) ? 700 : 400;
    ifi->fsType = desc->fsType;
    ifi->fwdUnitsPerEm = (FWORD)face->units_per_EM;
    ifi->fwdWinAscender = (FWORD)(os2 ? os2->usWinAscent : face->ascender);
    ifi->fwdWinDescender = (FWORD)(os2 ? os2->usWinDescent : -face->descender);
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
    if (!f || !EngUnregister(f, ENG_KIND_FONT)) return FALSE;
    if (f->path) EngDeletePath(f->path);
    PlatEngDeleteXform(f->xform);
    delete f;
    return TRUE;
}

PLAT_EXPORT STROBJ* PlatEngCreateString(FONTOBJ* pfo, LPCWSTR text, ULONG count, LONG x, LONG y, FLONG flags)
{
    EngFont* f = FontOf(pfo);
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
    Prepare(f);
    // The pen walks along the baseline by each glyph's (rotated) advance.
    FT_Pos penX = 0, penY = 0;
    bool glyphIndices = (flags & SO_GLYPHINDEX_TEXTOUT) != 0;
    LONG fixedAdvance = -1;
    for (ULONG i = 0; i < count; i++) {
        FT_UInt index = glyphIndices ? (FT_UInt)text[i] : FT_Get_Char_Index(f->face, text[i]);
        GLYPHPOS& g = s->glyphs[i];
        g.hg = index;
        g.pgdf = NULL;
        g.ptl.x = x + (LONG)((penX + 32) >> 6);
        g.ptl.y = y - (LONG)((penY + 32) >> 6);
        if (!FT_Load_Glyph(f->face, index, FT_LOAD_TARGET_MONO)) {
            penX += f->face->glyph->advance.x;
            penY += f->face->glyph->advance.y;
            LONG adv = (LONG)((f->face->glyph->advance.x + 32) >> 6);
            fixedAdvance = (fixedAdvance == -1 || fixedAdvance == adv) ? adv : -2;
        }
    }
    FT_Set_Transform(f->face, NULL, NULL);
    const IFIMETRICS* ifi = (const IFIMETRICS*)f->ifi.data();
    LONG asc = (LONG)lround((double)ifi->fwdWinAscender * f->desc.height / ifi->fwdUnitsPerEm);
    LONG desc = (LONG)lround((double)ifi->fwdWinDescender * f->desc.height / ifi->fwdUnitsPerEm);
    s->so.cGlyphs = count;
    s->so.pgp = count ? s->glyphs.data() : NULL;
    s->so.pwszOrg = (LPWSTR)s->text.data();
    s->so.flAccel = flags & SO_GLYPHINDEX_TEXTOUT;
    if (!f->desc.escapement) {
        s->so.flAccel |= SO_HORIZONTAL;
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
    if (!Prepare(f)) return 0;
    GLYPHDATA gd;
    memset(&gd, 0, sizeof gd);
    gd.hg = *phg;
    bool ok;
    if (iMode == FO_GLYPHBITS) {
        auto known = f->rendered.find(*phg);
        if (known != f->rendered.end()) {
            FT_Set_Transform(f->face, NULL, NULL);
            gd.gdf.pgb = (GLYPHBITS*)known->second.bits.data();
            gd.fxD = known->second.advance;
            f->def.pgb = gd.gdf.pgb;
            f->data = gd;
            *ppvGlyph = &f->data;
            return 1;
        }
        ok = !FT_Load_Glyph(f->face, *phg, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO);
        const FT_Bitmap& bm = f->face->glyph->bitmap;
        ok = ok && (bm.pixel_mode == FT_PIXEL_MODE_MONO || bm.width == 0 || bm.rows == 0);
        if (ok) {
            LONG cx = (LONG)bm.width, cy = (LONG)bm.rows, rowBytes = (cx + 7) / 8;
            EngFont::Rendered* r = NULL;
            try {
                r = &f->rendered[*phg];
                r->bits.assign(offsetof(GLYPHBITS, aj) + (size_t)(rowBytes * cy > 0 ? rowBytes * cy : 4), 0);
            } catch (...) {
                if (r) f->rendered.erase(*phg);
                ok = false;
            }
            if (ok) {
                GLYPHBITS* gb = (GLYPHBITS*)r->bits.data();
                gb->ptlOrigin.x = f->face->glyph->bitmap_left;
                gb->ptlOrigin.y = -f->face->glyph->bitmap_top;
                gb->sizlBitmap.cx = cx;
                gb->sizlBitmap.cy = cy;
                for (LONG row = 0; row < cy; row++)
                    memcpy(gb->aj + (size_t)row * rowBytes, bm.buffer + (ptrdiff_t)row * bm.pitch, (size_t)rowBytes);
                r->advance = (FIX)(f->face->glyph->advance.x >> 2);
                f->def.pgb = gb;
                gd.gdf.pgb = gb;
            }
        }
    } else {
        ok = !FT_Load_Glyph(f->face, *phg, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) &&
             f->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
        if (ok) {
            if (f->path) EngDeletePath(f->path);
            f->path = EngCreatePath();
            OutlineSink sink = {f->path, {0, 0}, false, f->path != NULL};
            FT_Outline_Funcs funcs = {OutlineMove, OutlineLine, OutlineConic, OutlineCubic, 0, 0};
            ok = sink.ok && !FT_Outline_Decompose(&f->face->glyph->outline, &funcs, &sink);
            if (ok && sink.open) sink.ok = sink.ok && PATHOBJ_bCloseFigure(f->path);
            ok = ok && sink.ok;
            f->def.ppo = f->path;
            gd.gdf.ppo = f->path;
        }
    }
    FT_Set_Transform(f->face, NULL, NULL);
    if (!ok) return 0;
    gd.fxD = (FIX)(f->face->glyph->advance.x >> 2);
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
        if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, (PVOID*)&gd) != 1) continue;
        const GLYPHBITS* gb = gd->gdf.pgb;
        LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8;
        LONG left = s->glyphs[i].ptl.x + gb->ptlOrigin.x, top = s->glyphs[i].ptl.y + gb->ptlOrigin.y;
        for (LONG r = 0; r < gb->sizlBitmap.cy; r++) {
            const BYTE* row = gb->aj + (size_t)r * rowBytes;
            for (LONG c = 0; c < gb->sizlBitmap.cx;) {
                if (!((row[c >> 3] >> (7 - (c & 7))) & 1)) {
                    c++;
                    continue;
                }
                LONG end = c;
                while (end < gb->sizlBitmap.cx && ((row[end >> 3] >> (7 - (end & 7))) & 1)) end++;
                RECTL run = {left + c, top + r, left + end, top + r + 1};
                RECTL inside = {run.left < 0 ? 0 : run.left, run.top, run.right > pso->sizlBitmap.cx ? pso->sizlBitmap.cx : run.right,
                                run.bottom};
                if (run.top >= 0 && run.top < pso->sizlBitmap.cy && inside.left < inside.right &&
                    !EngBitBlt(pso, NULL, NULL, pco, NULL, &inside, NULL, NULL, pboFore, &org, rop))
                    return FALSE;
                c = end;
            }
        }
    }
    for (RECTL* r = prclExtra; r && r->left != r->right && r->top != r->bottom; r++) {
        RECTL box = *r;
        if (!EngBitBlt(pso, NULL, NULL, pco, NULL, &box, NULL, NULL, pboFore, &org, rop)) return FALSE;
    }
    return TRUE;
}
