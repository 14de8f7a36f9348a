// Fonts: logical fonts realized on the two font families of the stand-in (DejaVu Sans and
// DejaVu Sans Mono, regular and bold files of Debian's fonts-dejavu-core), read with FreeType.
// Metrics come from the font files' own tables (units per em, the OS/2 Windows ascent and
// descent, average width, advance widths and bearings), scaled to the em size and rounded, so
// that extents are the same on every run and follow from the files alone. Advances are the
// unhinted ones; glyph pictures are hinted lightly, which moves no advance.
#include "gdi_internal.h"
#include "user_internal.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <algorithm>
#include <cmath>
#include <map>

#ifndef VPLX_FONT_DIR
// Can be set at build time. It takes no trailing slash, as LoadFace adds one before the file name.
#define VPLX_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

// Horizontal metrics in font units, before scaling, so one cached entry serves a glyph at every em
// size.
struct GdiGlyphUnits {
    long advance, lsb, width;
};

// One opened font file with its metrics in font units, shared by all fonts that resolve to it. The
// descents and underPos are held as positive distances below the baseline, strikePos as a distance
// above it. `glyphs` is filled by Units as characters are first asked for.
struct GdiFace {
    FT_Face face = nullptr;
    bool mono = false, bold = false;
    std::u16string family;
    long upem = 2048, ascent = 0, descent = 0, avgWidth = 0, lineGap = 0, hheaAscent = 0, hheaDescent = 0;
    long maxWidth = 0, strikePos = 0, strikeSize = 0, underPos = 0, underSize = 0;
    std::map<UINT32, GdiGlyphUnits> glyphs;
};

namespace {
FT_Library g_ft = nullptr;
std::map<std::string, GdiFace*>& Faces()
{
    // Held by a pointer that is never deleted, so no destructor empties the map at exit while
    // other code may still use it.
    static auto* m = new std::map<std::string, GdiFace*>;
    return *m;
}
// Fonts made for the dialog fonts of the window layer, by face and point size.
std::map<std::pair<std::u16string, int>, GdiFont*>& DialogFonts()
{
    // The key holds the point size just as the window layer gave it, before GdiFontOf puts 8 in
    // place of a size that isn't positive.
    static auto* m = new std::map<std::pair<std::u16string, int>, GdiFont*>;
    return *m;
}

// Faces shown in fixed pitch; every other face is drawn with the proportional family.
const char16_t* const kFixedFaces[] = {u"Courier New", u"Courier",  u"Consolas",         u"Lucida Console",
                                       u"Terminal",    u"Fixedsys", u"DejaVu Sans Mono", u"Monospace"};

// Returns the cached face for the pair, opening its file on first use, or null if FreeType or the
// file can't be opened. When a bold file is missing, the call repeats once with bold off, so the
// caller gets the regular entry, whose bold flag is false.
GdiFace* LoadFace(bool mono, bool bold)
{
    std::string file = std::string(VPLX_FONT_DIR) + (mono ? "/DejaVuSansMono" : "/DejaVuSans") +
                       (bold ? "-Bold.ttf" : ".ttf");
    auto& faces = Faces();
    auto it = faces.find(file);
    if (it != faces.end()) return it->second;
    // FreeType calls return 0 on success, so a nonzero result is the failure branch here and in
    // the tests further down.
    if (!g_ft && FT_Init_FreeType(&g_ft)) return nullptr;
    FT_Face f;
    if (FT_New_Face(g_ft, file.c_str(), 0, &f)) {
        // A bold file that is missing falls back to the regular one.
        return bold ? LoadFace(mono, false) : nullptr;
    }
    GdiFace* g = new GdiFace;
    g->face = f;
    g->mono = mono;
    g->bold = bold;
    g->family = mono ? u"DejaVu Sans Mono" : u"DejaVu Sans";
    // upem is the divisor in Scale, so it must not be 0.
    g->upem = f->units_per_EM ? f->units_per_EM : 2048;
    g->hheaAscent = f->ascender;
    // FreeType gives the descender as a negative number below the baseline. With the sign turned,
    // ascent + descent is the full height.
    g->hheaDescent = -f->descender;
    g->maxWidth = f->bbox.xMax - f->bbox.xMin;
    g->underPos = -f->underline_position;
    g->underSize = f->underline_thickness;
    TT_OS2* os2 = (TT_OS2*)FT_Get_Sfnt_Table(f, FT_SFNT_OS2);
    TT_HoriHeader* hhea = (TT_HoriHeader*)FT_Get_Sfnt_Table(f, FT_SFNT_HHEA);
    // FreeType marks an absent OS/2 table with version 0xFFFF. The header's ascent and descent
    // then stand in, with half an em as the average width, and the strike-out fields stay 0.
    if (os2 && os2->version != 0xFFFF) {
        g->ascent = os2->usWinAscent;
        g->descent = os2->usWinDescent;
        g->avgWidth = os2->xAvgCharWidth;
        g->strikePos = os2->yStrikeoutPosition;
        g->strikeSize = os2->yStrikeoutSize;
    } else {
        g->ascent = g->hheaAscent;
        g->descent = g->hheaDescent;
        g->avgWidth = g->upem / 2;
    }
    g->lineGap = hhea ? hhea->Line_Gap : 0;
    faces[file] = g;
    return g;
}

// Font units to pixels, rounded to nearest: 1229 units at em 16 and 2048 units per em are 9.6, so
// 10. Every metric goes through here, which keeps measuring and drawing in step.
long Scale(long units, int em, long upem) { return (long)std::lround((double)units * em / (double)upem); }

// Works out face, em, tm and faceName from f->lf alone. The text calls read these results and not
// lf's height or weight, so a change to lf needs another call.
void Realize(GdiFont* f)
{
    const LOGFONTW& lf = f->lf;
    bool mono = false;
    for (const char16_t* name : kFixedFaces)
        if (!PlatWcsICmp((LPCWSTR)name, lf.lfFaceName)) mono = true;
    // Pitch and family decide only when no name was given. A named face missing from the list is
    // proportional even if fixed pitch was asked for.
    if (!lf.lfFaceName[0] && ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN))
        mono = true;
    // There are just two weights to choose from: 500 gets the regular file, 600 and up the bold
    // one.
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    f->face = LoadFace(mono, bold);
    GdiFace* g = f->face;
    // These figures are used only when no face could be loaded; they keep the height sum below
    // from dividing by zero.
    long cell = g ? g->ascent + g->descent : 2384;
    long upem = g ? g->upem : 2048;
    INT64 h = lf.lfHeight;
    // A negative height is the em size itself, a positive one is the cell height, and 0 means 12.
    // With cell 2384 and upem 2048, height 16 gives 16 * 2048 / 2384 = 13.7, so em 14, while
    // height -16 gives em 16.
    INT64 em = h < 0 ? -h : (h > 0 ? (INT64)std::llround((double)h * upem / (double)cell) : 12);
    // At least 1, so that there is a size to render, and at most 1000. The 64-bit em lets even the
    // lowest LONG be negated before this clamp.
    f->em = (int)std::min<INT64>(std::max<INT64>(em, 1), 1000);
    TEXTMETRICW& tm = f->tm;
    memset(&tm, 0, sizeof tm);
    if (g) {
        tm.tmAscent = Scale(g->ascent, f->em, upem);
        tm.tmDescent = Scale(g->descent, f->em, upem);
        tm.tmAveCharWidth = std::max<LONG>(1, Scale(g->avgWidth, f->em, upem));
        tm.tmMaxCharWidth = Scale(g->maxWidth, f->em, upem);
        // The amount by which the line height of the hhea table exceeds the Windows cell. For
        // example, 1900 + 480 + 100 against 1800 + 500 leaves 180 units, which is 1 pixel at em
        // 16. A negative gap counts as no leading.
        long gap = g->hheaAscent + g->hheaDescent + g->lineGap - (g->ascent + g->descent);
        tm.tmExternalLeading = gap > 0 ? Scale(gap, f->em, upem) : 0;
    }
    // Adds the rounded parts instead of scaling the sum, so height is exactly ascent plus descent.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - f->em);
    // Reports the weight asked for, not that of the file chosen.
    tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    // The "fixed pitch" bit is set for a variable-pitch font, as Windows has it.
    tm.tmPitchAndFamily = (BYTE)((mono ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                 (mono ? FF_MODERN : FF_SWISS));
    tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
    f->faceName = g ? g->family : std::u16string(u"DejaVu Sans");
}

// Returns the cached metrics of one character. The reference stays valid as more glyphs are added,
// since a std::map doesn't move its elements.
const GdiGlyphUnits& Units(GdiFace* g, UINT32 ch)
{
    auto it = g->glyphs.find(ch);
    if (it != g->glyphs.end()) return it->second;
    // Used, and cached, if the glyph can't be loaded: half an em wide with an empty box.
    GdiGlyphUnits u = {g->upem / 2, 0, 0};
    // A character the font lacks gives index 0, the missing-glyph picture, so its metrics are
    // measured like those of any other.
    FT_UInt idx = FT_Get_Char_Index(g->face, ch);
    // FT_LOAD_NO_SCALE gives the metrics in font units, whatever pixel size GdiDrawGlyphs last set
    // on this face.
    if (!FT_Load_Glyph(g->face, idx, FT_LOAD_NO_SCALE)) {
        u.advance = g->face->glyph->metrics.horiAdvance;
        u.lsb = g->face->glyph->metrics.horiBearingX;
        u.width = g->face->glyph->metrics.width;
    }
    return g->glyphs[ch] = u;
}
}

// Resolves a handle from either source: a font object of this layer, or else a font of the window
// layer, for which a GdiFont is made and cached by face name and point size. Returns null when
// neither knows the handle.
GdiFont* GdiFontOf(HFONT h)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiFont* f = GdiAs<GdiFont>(h, OBJ_FONT);
    if (f) return f;
    std::u16string face;
    int pt = 0, cw = 0, ch = 0;
    if (!h || !UserFontCell(h, &cw, &ch, &face, &pt)) return nullptr;
    auto key = std::make_pair(face, pt);
    auto& cache = DialogFonts();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    GdiFont* nf = new GdiFont;
    nf->type = OBJ_FONT;
    nf->stock = true;
    // Points to pixels at 96 dpi, negative so that Realize takes it as the em size: 9 points give
    // -12, and 8 points give 10.67, so -11.
    nf->lf.lfHeight = -MulDiv(pt > 0 ? pt : 8, 96, 72);
    nf->lf.lfWeight = FW_NORMAL;
    size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    memcpy(nf->lf.lfFaceName, face.data(), n * 2);
    Realize(nf);
    cache[key] = nf;
    return nf;
}

// A DC whose font handle no longer resolves uses the system font. The result can still be null if
// that one doesn't resolve either.
GdiFont* GdiDcFont(GdiDc* dc)
{
    GdiFont* f = GdiFontOf((HFONT)dc->st.font);
    return f ? f : GdiFontOf((HFONT)GetStockObject(SYSTEM_FONT));
}

// Each advance is rounded by itself. GdiTextWidth sums these same whole numbers and GdiDrawGlyphs
// steps by them, so measured and drawn widths agree when no dx is given.
int GdiCharAdvance(GdiFont* f, UINT32 ch)
{
    if (!f->face) return f->tm.tmAveCharWidth;
    return (int)Scale(Units(f->face, ch).advance, f->em, f->face->upem);
}

void GdiCharAbc(GdiFont* f, UINT32 ch, ABC* abc)
{
    int adv = GdiCharAdvance(f, ch);
    if (!f->face) {
        *abc = ABC{0, (UINT)adv, 0};
        return;
    }
    const GdiGlyphUnits& u = Units(f->face, ch);
    int a = (int)Scale(u.lsb, f->em, f->face->upem);
    int b = (int)Scale(u.width, f->em, f->face->upem);
    if (b < 1) b = 1;  // an empty glyph still has a one-pixel black box
    abc->abcA = a;
    abc->abcB = (UINT)b;
    // C is what remains of the advance, so the three widths always add up to it despite rounding:
    // advance 7, A 1 and B 5 leave 1. It is negative when the glyph reaches past its advance.
    abc->abcC = adv - a - b;
}

// Reads one code point and moves i past it, by two units for a surrogate pair: D83D DE00 becomes
// 0x10000 + 0xF400 + 0x200 = 0x1F600. A lone surrogate, also one cut off by n, is returned as it
// stands and takes one unit.
static UINT32 NextChar(LPCWSTR s, int n, int* i)
{
    UINT32 c = s[*i];
    if (c >= 0xD800 && c < 0xDC00 && *i + 1 < n && s[*i + 1] >= 0xDC00 && s[*i + 1] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (s[*i + 1] - 0xDC00);
        (*i)++;
    }
    (*i)++;
    return c;
}

int GdiTextWidth(GdiFont* f, LPCWSTR s, int n)
{
    int w = 0;
    for (int i = 0; i < n;) w += GdiCharAdvance(f, NextChar(s, n, &i));
    return w;
}

// Draws with (x, y) as the left end of the baseline, not the top of the cell. `ga` turns each
// glyph picture, while `ba` turns the line along which the pen moves, so the two can differ.
void GdiDrawGlyphs(GdiTarget& t, GdiFont* f, LONG x, LONG y, LPCWSTR s, int n, const INT* dx, COLORREF color)
{
    GdiFace* g = f->face;
    if (!g) return;
    FT_Face face = g->face;
    // The face is shared by fonts of all sizes, so the size has to be set on each draw. Width 0
    // means the same as the height.
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)f->em)) return;
    // Glyphs turn by the orientation in the advanced graphics mode, else by the escapement.
    LONG tenths = t.dc->st.graphicsMode == GM_ADVANCED ? f->lf.lfOrientation : f->lf.lfEscapement;
    // Angles are in tenths of a degree, counterclockwise: 900 becomes pi / 2.
    double ga = tenths * M_PI / 1800.0, ba = f->lf.lfEscapement * M_PI / 1800.0;
    bool transformed = tenths != 0 || f->lf.lfItalic;
    FT_Matrix m;
    // Italic is made by slanting the upright glyph: a point 10 pixels above the baseline moves 2
    // pixels to the right.
    double shear = f->lf.lfItalic ? 0.2 : 0.0;
    // The matrix is in 16.16 fixed point, where 65536 stands for 1. It slants first and then
    // rotates, so the slant follows the turned baseline.
    m.xx = (FT_Fixed)std::lround(std::cos(ga) * 65536);
    m.xy = (FT_Fixed)std::lround((shear * std::cos(ga) - std::sin(ga)) * 65536);
    m.yx = (FT_Fixed)std::lround(std::sin(ga) * 65536);
    m.yy = (FT_Fixed)std::lround((shear * std::sin(ga) + std::cos(ga)) * 65536);
    FT_Set_Transform(face, transformed ? &m : nullptr, nullptr);
    UINT32 c = GdiPixelOf(color);
    double pen = 0;
    int k = 0;
    for (int i = 0; i < n; k++) {
        int at = i;
        UINT32 ch = NextChar(s, n, &i);
        // Screen y grows downwards, so the sine part is subtracted: at 90 degrees a pen of 10 puts
        // the glyph 10 pixels higher.
        LONG px = x + t.ox + (LONG)std::lround(pen * std::cos(ba)), py = y + t.oy - (LONG)std::lround(pen * std::sin(ba));
        // The pen moves before the glyph is loaded, for two reasons. A glyph skipped below still
        // takes up its width, and GdiCharAdvance may load a glyph into the face's single slot,
        // which would overwrite the rendered picture if it ran later.
        pen += dx ? dx[at] : GdiCharAdvance(f, ch);
        FT_UInt idx = FT_Get_Char_Index(face, ch);
        if (FT_Load_Glyph(face, idx, FT_LOAD_RENDER | (transformed ? FT_LOAD_NO_HINTING : FT_LOAD_TARGET_LIGHT))) continue;
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // The loops below read one coverage byte per pixel, so a bitmap in another format is
        // skipped.
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
        for (unsigned row = 0; row < bm.rows; row++)
            for (unsigned col = 0; col < bm.width; col++) {
                // The cast keeps the product signed; otherwise the unsigned row would turn a
                // negative pitch into a huge offset.
                unsigned a = bm.buffer[(ptrdiff_t)row * bm.pitch + col];
                if (!a) continue;
                // bitmap_top counts upwards from the baseline to the first row, hence the minus
                // sign.
                LONG sx = px + slot->bitmap_left + (LONG)col, sy = py - slot->bitmap_top + (LONG)row;
                if (!GdiInClip(t, sx, sy)) continue;
                UINT32* d = t.s->Row(sy) + sx;
                UINT32 out = 0;
                for (int sh = 0; sh <= 16; sh += 8) {
                    unsigned dv = (*d >> sh) & 0xFF, cv = (c >> sh) & 0xFF;
                    // Blends by coverage, with 127 added for rounding. Coverage 255 gives exactly
                    // the text colour; 128 of 255 over a 0 channel with colour 255 gives 128.
                    unsigned v = (dv * (255 - a) + cv * a + 127) / 255;
                    out |= v << sh;
                }
                // A monochrome surface has no shades between, so a pixel is either set in full
                // from half coverage up or left alone.
                if (t.s->mono) out = a >= 128 ? c : *d;
                *d = GdiMapColor(t, out);
            }
    }
    // The transform stays on the shared face until it is replaced, so it is cleared before the
    // face is used elsewhere.
    FT_Set_Transform(face, nullptr, nullptr);
    (void)k;
    // Underline and strike-out follow the baseline.
    auto rule = [&](long posUnits, long sizeUnits) {
        // Offsets are positive below the baseline: 200 units at em 16 and 2048 units per em are
        // 1.56, so 2 pixels. The line is at least one pixel thick, so it doesn't vanish in small
        // sizes.
        int off = (int)Scale(posUnits, f->em, g->upem), th = std::max<int>(1, (int)Scale(sizeUnits, f->em, g->upem));
        for (int w = 0; w < th; w++)
            for (long p = 0; p < (long)pen; p++) {
                double bx = p, by = off + w;
                // Turns the point by the escapement, the same angle the pen follows, so the rule
                // stays parallel to the text.
                LONG sx = x + t.ox + (LONG)std::lround(bx * std::cos(ba) + by * std::sin(ba));
                LONG sy = y + t.oy + (LONG)std::lround(-bx * std::sin(ba) + by * std::cos(ba));
                GdiPlot(t, sx, sy, c, R2_COPYPEN);
            }
    };
    if (f->lf.lfUnderline) rule(g->underPos, g->underSize);
    // strikePos is measured upwards, so it is negated to lie above the baseline.
    if (f->lf.lfStrikeOut) rule(-g->strikePos, g->strikeSize);
}

// Pointers that GdiFontOf gave out for dialog fonts are dangling after this call. The map is
// emptied too, so the next lookup builds a new font instead of finding a deleted one.
void GdiResetFonts(void)
{
    // Dialog fonts of the window layer go with the windows; realized faces stay.
    for (auto& kv : DialogFonts()) delete kv.second;
    DialogFonts().clear();
}

// --- the font calls ------------------------------------------------------------------------------

PLAT_EXPORT HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lf)
{
    if (!lf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiFont* f = new GdiFont;
    f->type = OBJ_FONT;
    f->lf = *lf;
    // The caller's array may be full with no terminator, and Realize compares the name as a
    // terminated string.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    Realize(f);
    GdiLog("create font '%s' height %ld weight %ld esc %ld", PlatWideToUtf8(f->lf.lfFaceName).c_str(), (long)lf->lfHeight,
           (long)lf->lfWeight, (long)lf->lfEscapement);
    return (HFONT)GdiAdd(f);
}

PLAT_EXPORT HFONT WINAPI CreateFontW(int h, int w, int esc, int orient, int weight, DWORD italic, DWORD underline,
                                     DWORD strike, DWORD charset, DWORD outPrec, DWORD clipPrec, DWORD quality, DWORD pitch,
                                     LPCWSTR face)
{
    LOGFONTW lf = {};
    lf.lfHeight = h;
    lf.lfWidth = w;
    lf.lfEscapement = esc;
    lf.lfOrientation = orient;
    lf.lfWeight = weight;
    lf.lfItalic = (BYTE)italic;
    lf.lfUnderline = (BYTE)underline;
    lf.lfStrikeOut = (BYTE)strike;
    lf.lfCharSet = (BYTE)charset;
    lf.lfOutPrecision = (BYTE)outPrec;
    lf.lfClipPrecision = (BYTE)clipPrec;
    lf.lfQuality = (BYTE)quality;
    lf.lfPitchAndFamily = (BYTE)pitch;
    if (face) {
        // A longer name is cut to leave room for the terminator, which the zeroed struct supplies.
        // A null face leaves the name empty, so Realize goes by pitch and family.
        size_t n = std::min<size_t>(PlatWcsLen(face), LF_FACESIZE - 1);
        memcpy(lf.lfFaceName, face, n * 2);
    }
    return CreateFontIndirectW(&lf);
}

// The callers below take GdiLock first and hold it while they use the font returned.
static GdiFont* DcFont(HDC hdc)
{
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return GdiDcFont(dc);
}

PLAT_EXPORT BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiFont* f = DcFont(hdc);
    if (!f || !tm) return FALSE;
    *tm = f->tm;
    return TRUE;
}

// n counts 16-bit units, and a surrogate pair is measured as one character. The height is that of
// the font even for an empty string.
PLAT_EXPORT BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR s, int n, LPSIZE size)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiFont* f = DcFont(hdc);
    if (!f || !size || n < 0 || (n > 0 && !s)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size->cx = GdiTextWidth(f, s, n);
    size->cy = f->tm.tmHeight;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetTextExtentExPointW(HDC hdc, LPCWSTR s, int n, int maxExtent, LPINT fit, LPINT dx, LPSIZE size)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiFont* f = DcFont(hdc);
    if (!f || !size || n < 0 || (n > 0 && !s)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int w = 0, fits = 0;
    for (int i = 0; i < n; i++) {
        w += GdiCharAdvance(f, s[i]);
        // dx receives running totals, not single advances: 7, 5 and 6 are stored as 7, 12 and 18,
        // and a maxExtent of 12 then gives a fit of 2. The loop goes on past maxExtent because
        // size covers the whole string.
        if (dx) dx[i] = w;
        if (w <= maxExtent) fits = i + 1;
    }
    if (fit) *fit = fits;
    size->cx = w;
    size->cy = f->tm.tmHeight;
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetCharABCWidthsW(HDC hdc, UINT first, UINT last, LPABC abc)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiFont* f = DcFont(hdc);
    // Both ends of the range are included, so abc needs room for last - first + 1 entries.
    if (!f || !abc || last < first || last - first > 0x10FFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (UINT c = first; c <= last; c++) GdiCharAbc(f, c, &abc[c - first]);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI GetCharWidth32W(HDC hdc, UINT first, UINT last, LPINT out)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiFont* f = DcFont(hdc);
    if (!f || !out || last < first || last - first > 0x10FFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (UINT c = first; c <= last; c++) out[c - first] = GdiCharAdvance(f, c);
    return TRUE;
}

// Gives the name of the family actually used, not the one asked for. Counts include the
// terminator.
PLAT_EXPORT int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR name)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiFont* f = DcFont(hdc);
    if (!f) return 0;
    int len = (int)f->faceName.size();
    // This comes before the test of c, so a caller can ask for the needed length with a null
    // buffer and c = 0: "DejaVu Sans" gives 12.
    if (!name) return len + 1;
    if (c <= 0) return 0;
    // Cuts the name to fit: with c = 5 the buffer gets "Deja" and a terminator, and 5 is returned.
    int k = std::min(len, c - 1);
    memcpy(name, f->faceName.data(), (size_t)k * 2);
    name[k] = 0;
    return k + 1;
}

PLAT_EXPORT int WINAPI EnumFontFamiliesExW(HDC hdc, LPLOGFONTW lf, FONTENUMPROCW proc, LPARAM lp, DWORD flags)
{
    (void)flags;
    if (!GdiFindDc(hdc) || !lf || !proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Stays 1 if both families are filtered out and proc is never called.
    int answer = 1;
    for (bool mono : {false, true}) {
        const char16_t* family = mono ? u"DejaVu Sans Mono" : u"DejaVu Sans";
        // An empty name lists both families. Only their own names match here, so an alias such as
        // Courier New, which Realize accepts, lists nothing.
        if (lf->lfFaceName[0] && PlatWcsICmp(lf->lfFaceName, (LPCWSTR)family)) continue;
        if (lf->lfCharSet != DEFAULT_CHARSET && lf->lfCharSet != ANSI_CHARSET) continue;
        ENUMLOGFONTEXW elf = {};
        NEWTEXTMETRICEXW ntm = {};
        {
            // The lock covers only the building of the data; this scope ends before proc is
            // called, so the callback doesn't run under it.
            std::lock_guard<std::recursive_mutex> lock(GdiLock());
            LOGFONTW want = {};
            want.lfHeight = -12;
            want.lfWeight = FW_NORMAL;
            want.lfPitchAndFamily = mono ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
            memcpy(want.lfFaceName, family, (std::char_traits<char16_t>::length(family) + 1) * 2);
            // A temporary on the stack that is never registered and so has no handle. The face it
            // loads stays in the cache.
            GdiFont tmp;
            tmp.lf = want;
            Realize(&tmp);
            if (!tmp.face) continue;
            elf.elfLogFont = want;
            // Replaces the em size of 12 that was asked for with the positive cell height that
            // resulted.
            elf.elfLogFont.lfHeight = tmp.tm.tmHeight;
            elf.elfLogFont.lfCharSet = ANSI_CHARSET;
            elf.elfLogFont.lfOutPrecision = OUT_STRING_PRECIS;
            elf.elfLogFont.lfClipPrecision = CLIP_STROKE_PRECIS;
            memcpy(elf.elfFullName, family, (std::char_traits<char16_t>::length(family) + 1) * 2);
            memcpy(elf.elfStyle, u"Book", 10);
            memcpy(elf.elfScript, u"Western", 16);
            // The first fields of NEWTEXTMETRICW are laid out like TEXTMETRICW, so the pixel
            // metrics are copied as a block. The ntm fields set next are in font units.
            memcpy(&ntm.ntmTm, &tmp.tm, sizeof tmp.tm);
            ntm.ntmTm.ntmSizeEM = (UINT)tmp.face->upem;
            ntm.ntmTm.ntmCellHeight = (UINT)(tmp.face->ascent + tmp.face->descent);
            ntm.ntmTm.ntmAvgWidth = (UINT)tmp.face->avgWidth;
            ntm.ntmFontSig.fsCsb[0] = 1;  // Latin 1
        }
        // A zero from proc ends the listing, and its last answer is what the caller gets.
        answer = proc(&elf.elfLogFont, (const TEXTMETRICW*)&ntm, TRUETYPE_FONTTYPE, lp);
        if (!answer) break;
    }
    return answer;
}

PLAT_EXPORT int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR face, FONTENUMPROCW proc, LPARAM lp)
{
    LOGFONTW lf = {};
    // Passes the character set filter of EnumFontFamiliesExW, so only the name selects. A null
    // face leaves it empty and lists both families.
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face) {
        size_t n = std::min<size_t>(PlatWcsLen(face), LF_FACESIZE - 1);
        memcpy(lf.lfFaceName, face, n * 2);
    }
    return EnumFontFamiliesExW(hdc, &lf, proc, lp, 0);
}
