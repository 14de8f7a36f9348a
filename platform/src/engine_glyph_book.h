// Glyph books: the answers a glyph source (engine_glyph_source.h) gave, kept so that a build
// without the faces' rasteriser can give the same answers. A book is a text file, one answer a
// line, after the line "vplx-glyph-book 1" (the format's version) and before "end N" (the number
// of answers, so that a cut file is refused):
//   face MONO UNITS ASCENT DESCENT                  the face's metrics (MONO 0 sans, 1 mono)
//   index MONO CHARACTER GLYPH                      a character's glyph
//   advance KEY X Y                                 26.6 advance, y up
//   bitmap KEY LEFT TOP WIDTH ROWS ADVANCE HEX      the rows in hex ("-" when empty)
//   outline KEY ADVANCE STEP...                     M x y, L x y, B x y x y x y, Z (28.4, y down)
// where KEY is MONO MIRROR HEIGHT ANGLE GLYPH, every number decimal; "none" in place of the
// answer is the face's own "no such glyph".
#pragma once
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include "engine_glyph_source.h"

#define ENG_GLYPH_BOOK_VERSION 1

template <class T> struct EngBookEntry {
    EngGlyphAnswer answer;  // ENG_GLYPH_OK or ENG_GLYPH_NONE
    T value;
};

// MONO, MIRROR, HEIGHT, ANGLE, GLYPH.
typedef std::tuple<int, int, LONG, LONG, ULONG> EngBookKey;
EngBookKey EngBookKeyOf(const EngGlyphKey& key);

struct EngGlyphBook {
    std::map<int, EngBookEntry<EngFaceMetrics>> faces;
    std::map<std::pair<int, ULONG>, EngBookEntry<ULONG>> indices;
    std::map<EngBookKey, EngBookEntry<std::pair<LONG, LONG>>> advances;
    std::map<EngBookKey, EngBookEntry<EngGlyphBitmap>> bitmaps;
    std::map<EngBookKey, EngBookEntry<EngGlyphOutline>> outlines;
};

// The number of answers in the book.
size_t EngGlyphBookSize(const EngGlyphBook& book);
// The book as its file's text, the answers in a fixed order (the same book, the same bytes).
std::string EngGlyphBookWrite(const EngGlyphBook& book);
// Reads a book's text; false with the reason in words (the line it stopped at) for anything
// that is not a complete book of this version, `out` then left as it was.
bool EngGlyphBookRead(const char* text, size_t size, EngGlyphBook* out, std::string* why);
