// Where the engine's fonts get their glyphs: a glyph source answers for the two faces (sans and
// mono) their metrics, their character map, and for a glyph at one size and angle its advance,
// its one-bit bitmap and its outline. The engine's fonts and strings (engine_font.cpp) ask the
// source that EngGlyphsInUse names (engine_glyph_use.cpp): the faces themselves, or a glyph book
// recorded from them (engine_glyph_book.h).
#pragma once
#include <windows.h>
#include <winddi.h>
#include <vector>

// What a source answers: the answer, the face's own "no such glyph" (a glyph the face cannot
// load), or that the source does not know (a book without that answer: the caller fails).
enum EngGlyphAnswer { ENG_GLYPH_OK, ENG_GLYPH_NONE, ENG_GLYPH_UNKNOWN };

struct EngFaceMetrics {
    LONG unitsPerEm;
    LONG winAscent;
    LONG winDescent;
};

// A glyph of a face at an em height in pixels, turned by an angle (degrees, counter-clockwise)
// and mirrored or not: what its advance, bitmap and outline depend on.
struct EngGlyphKey {
    bool mono;
    bool mirror;
    LONG height;
    LONG escapement;
    ULONG glyph;
};

// A rendered glyph: the bitmap's top-left corner from the pen position (x right, y down), its
// size, its rows of (width + 7) / 8 bytes, most significant bit leftmost, and the advance along
// x in 26.6 fixed point.
struct EngGlyphBitmap {
    LONG left = 0, top = 0, width = 0, rows = 0;
    LONG advance = 0;
    std::vector<BYTE> bits;
};

// An outline in the engine's 28.4 points with y down: figures of moves, lines and cubic
// Beziers (three points), each figure closed; the advance along x in 26.6 fixed point.
enum EngOutlineOp { ENG_OUTLINE_MOVE, ENG_OUTLINE_LINE, ENG_OUTLINE_BEZIER, ENG_OUTLINE_CLOSE };
struct EngOutlineStep {
    EngOutlineOp op;
    POINTFIX points[3];  // MOVE and LINE: one; BEZIER: three; CLOSE: none
};
struct EngGlyphOutline {
    LONG advance = 0;
    std::vector<EngOutlineStep> steps;
};

struct EngGlyphSource {
    EngGlyphAnswer (*face)(bool mono, EngFaceMetrics* out);
    // The glyph of a character (0: the face's missing glyph).
    EngGlyphAnswer (*index)(bool mono, ULONG character, ULONG* glyph);
    // The advance vector in 26.6 fixed point, y up, as the hinted glyph moves the pen.
    EngGlyphAnswer (*advance)(const EngGlyphKey& key, LONG* x, LONG* y);
    EngGlyphAnswer (*bitmap)(const EngGlyphKey& key, EngGlyphBitmap* out);
    EngGlyphAnswer (*outline)(const EngGlyphKey& key, EngGlyphOutline* out);
};

// The faces' own source of this build: the stand-in's renders the DejaVu faces with FreeType
// (engine_font_freetype.cpp); a build without a rasteriser gives one that answers
// ENG_GLYPH_UNKNOWN to everything. Defined once per build, never NULL.
const EngGlyphSource* EngFaceGlyphs();
