// The faces' glyphs of the stand-in: the DejaVu Sans and Sans Mono TrueType faces rendered with
// FreeType, one-bit bitmaps without anti-aliasing (so that a page drawn from them can be
// compared pixel by pixel) and unhinted outlines, each at the font's pixel size with its
// rotation and mirror.
#include "engine_glyph_source.h"
#include <math.h>
#include <string.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace {

// Answers the questions of an EngGlyphSource from two font files, opened on first use and kept
// open. Questions about a single glyph go through Prepare, which sets size, rotation and mirror on
// the shared FT_Face; the glyph is then loaded, its data copied out for the engine, and the
// transform taken off again so that it does not stay on the face. Failures come back as
// ENG_GLYPH_NONE; no answer here is ENG_GLYPH_UNKNOWN.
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
    // A failed open is not remembered, so the next question tries the file again.
    if (FT_New_Face(g_library, kFontFiles[i], 0, &f)) return NULL;
    g_faces[i] = f;
    return f;
}

// The face at the key's pixel size with its shape transform (FreeType's y points up, so a
// counter-clockwise angle is the usual rotation); NULL when the face cannot be had.
FT_Face Prepare(const EngGlyphKey& key)
{
    FT_Face face = Face(key.mono);
    if (!face || FT_Set_Pixel_Sizes(face, 0, (FT_UInt)key.height)) return NULL;
    double a = key.escapement * 3.14159265358979323846 / 180.0;
    double c = cos(a), s = sin(a), mx = key.mirror ? -1.0 : 1.0;
    FT_Matrix m;
    // These are 16.16 fixed point, 65536 being 1. At 90 degrees without mirror the matrix is 0,
    // -65536, 65536, 0 and takes (1, 0) to (0, 1), upward in FreeType's axes.
    m.xx = (FT_Fixed)lround(c * mx * 65536);
    m.xy = (FT_Fixed)lround(-s * 65536);
    m.yx = (FT_Fixed)lround(s * mx * 65536);
    m.yy = (FT_Fixed)lround(c * 65536);
    FT_Set_Transform(face, &m, NULL);
    return face;
}

struct OutlineSink {
    EngGlyphOutline* out;
    // FreeType passes a curve's control and end points but not its start, which OutlineConic takes
    // from here.
    FT_Vector last;
    bool open;
};

// FreeType's 26.6 with y up to the engine's 28.4 with y down.
POINTFIX Fix(const FT_Vector* v) { return POINTFIX{(FIX)(v->x >> 2), (FIX)(-v->y >> 2)}; }

// FreeType announces no end of a contour, so a figure is closed when the next move arrives or
// after the decomposition; with nothing open the call does nothing.
void Close(OutlineSink* s)
{
    if (!s->open) return;
    s->out->steps.push_back(EngOutlineStep{ENG_OUTLINE_CLOSE, {}});
    s->open = false;
}

int OutlineMove(const FT_Vector* to, void* user)
{
    OutlineSink* s = (OutlineSink*)user;
    Close(s);
    s->out->steps.push_back(EngOutlineStep{ENG_OUTLINE_MOVE, {Fix(to)}});
    s->open = true;
    s->last = *to;
    return 0;
}

int OutlineLine(const FT_Vector* to, void* user)
{
    OutlineSink* s = (OutlineSink*)user;
    s->out->steps.push_back(EngOutlineStep{ENG_OUTLINE_LINE, {Fix(to)}});
    s->last = *to;
    return 0;
}

int OutlineCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    OutlineSink* s = (OutlineSink*)user;
    s->out->steps.push_back(EngOutlineStep{ENG_OUTLINE_BEZIER, {Fix(c1), Fix(c2), Fix(to)}});
    s->last = *to;
    return 0;
}

// A quadratic segment as the cubic of the same curve.
int OutlineConic(const FT_Vector* c, const FT_Vector* to, void* user)
{
    OutlineSink* s = (OutlineSink*)user;
    // Each cubic control point lies two thirds of the way from an end to the quadratic's one:
    // start 0, control 30 and end 60 give 20 and 40.
    FT_Vector c1 = {s->last.x + (2 * (c->x - s->last.x)) / 3, s->last.y + (2 * (c->y - s->last.y)) / 3};
    FT_Vector c2 = {to->x + (2 * (c->x - to->x)) / 3, to->y + (2 * (c->y - to->y)) / 3};
    return OutlineCubic(&c1, &c2, to, user);
}

EngGlyphAnswer FaceMetrics(bool mono, EngFaceMetrics* out)
{
    FT_Face face = Face(mono);
    if (!face) return ENG_GLYPH_NONE;
    TT_OS2* os2 = (TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    out->unitsPerEm = (LONG)face->units_per_EM;
    // Without an OS/2 table the face's own values serve; its descender is negative below the
    // baseline, hence the sign change.
    out->winAscent = (LONG)(os2 ? os2->usWinAscent : face->ascender);
    out->winDescent = (LONG)(os2 ? os2->usWinDescent : -face->descender);
    return ENG_GLYPH_OK;
}

EngGlyphAnswer Index(bool mono, ULONG character, ULONG* glyph)
{
    FT_Face face = Face(mono);
    if (!face) return ENG_GLYPH_NONE;
    *glyph = FT_Get_Char_Index(face, character);
    // Also the answer for a character the face lacks: FreeType then gives index 0, the missing
    // glyph.
    return ENG_GLYPH_OK;
}

EngGlyphAnswer Advance(const EngGlyphKey& key, LONG* x, LONG* y)
{
    FT_Face face = Prepare(key);
    // The same monochrome target as in Bitmap, so that layout and drawing agree on the hinted
    // advance.
    bool ok = face && !FT_Load_Glyph(face, key.glyph, FT_LOAD_TARGET_MONO);
    if (ok) *x = (LONG)face->glyph->advance.x, *y = (LONG)face->glyph->advance.y;
    if (face) FT_Set_Transform(face, NULL, NULL);
    return ok ? ENG_GLYPH_OK : ENG_GLYPH_NONE;
}

EngGlyphAnswer Bitmap(const EngGlyphKey& key, EngGlyphBitmap* out)
{
    FT_Face face = Prepare(key);
    bool ok = face && !FT_Load_Glyph(face, key.glyph, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO);
    if (ok) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        // A glyph without dots, such as a space, passes whatever its pixel mode.
        ok = bm.pixel_mode == FT_PIXEL_MODE_MONO || bm.width == 0 || bm.rows == 0;
        if (ok) {
            LONG cx = (LONG)bm.width, cy = (LONG)bm.rows, rowBytes = (cx + 7) / 8;
            out->left = face->glyph->bitmap_left;
            // FreeType's bitmap_top counts upward from the baseline, the engine's origin downward.
            out->top = -face->glyph->bitmap_top;
            out->width = cx;
            out->rows = cy;
            out->advance = (LONG)face->glyph->advance.x;
            out->bits.assign((size_t)(rowBytes * cy), 0);
            // Copied row by row, because FreeType's pitch may be wider than the packed rowBytes.
            for (LONG row = 0; row < cy; row++)
                memcpy(out->bits.data() + (size_t)row * rowBytes, bm.buffer + (ptrdiff_t)row * bm.pitch, (size_t)rowBytes);
        }
    }
    if (face) FT_Set_Transform(face, NULL, NULL);
    return ok ? ENG_GLYPH_OK : ENG_GLYPH_NONE;
}

EngGlyphAnswer Outline(const EngGlyphKey& key, EngGlyphOutline* out)
{
    FT_Face face = Prepare(key);
    bool ok = face && !FT_Load_Glyph(face, key.glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) &&
              face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
    if (ok) {
        out->steps.clear();
        OutlineSink sink = {out, {0, 0}, false};
        FT_Outline_Funcs funcs = {OutlineMove, OutlineLine, OutlineConic, OutlineCubic, 0, 0};
        ok = !FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
        Close(&sink);
        out->advance = (LONG)face->glyph->advance.x;
    }
    if (face) FT_Set_Transform(face, NULL, NULL);
    return ok ? ENG_GLYPH_OK : ENG_GLYPH_NONE;
}

// The order has to follow the members of EngGlyphSource.
const EngGlyphSource kFreeType = {FaceMetrics, Index, Advance, Bitmap, Outline};

}  // namespace

const EngGlyphSource* EngFaceGlyphs() { return &kFreeType; }
