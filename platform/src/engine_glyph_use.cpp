// The glyph source in use, the record of the faces' answers and the book that answers instead
// (see engine_glyph_use.h and the glyph books of vplxeng.h).
#include "engine_glyph_use.h"
#include <vplxeng.h>
#include <string.h>
#include <set>
#include <string>
#include "engine_glyph_book.h"
#include "internal.h"

namespace {

// The kinds of question, for the count of answers given.
enum Question { Q_FACE, Q_INDEX, Q_ADVANCE, Q_BITMAP, Q_OUTLINE };

// Three flags steer the rest: g_useBook picks the answering source, g_recording makes the Faces
// functions copy answers into g_record, and g_haveRecord stays set after recording stops so the
// finished record can still be fetched.
bool g_recording;
EngGlyphBook g_record;
bool g_haveRecord;
bool g_useBook;
EngGlyphBook g_book;
std::set<std::tuple<int, EngBookKey>> g_given;  // the questions the book has answered
std::string g_error;

const char* FaceName(bool mono) { return mono ? "mono" : "sans"; }

std::string GlyphText(const char* what, const EngGlyphKey& k)
{
    return std::string("the ") + what + " of glyph " + std::to_string(k.glyph) + " of the " + FaceName(k.mono) +
           " face at " + std::to_string(k.height) + " dots, angle " + std::to_string(k.escapement) +
           (k.mirror ? ", mirrored" : "");
}

// Keeps the first question without an answer.
EngGlyphAnswer Unknown(const std::string& question)
{
    // Only the first failure is kept until PlatEngUseGlyphBook clears or replaces the text, since
    // later failures are often consequences of it. A refused book's message fills the same slot,
    // so it also keeps later questions out.
    if (g_error.empty())
        g_error = g_useBook ? "the glyph book has no answer for " + question
                            : "this build has no font rasteriser and no glyph book is in use: no answer for " + question;
    return ENG_GLYPH_UNKNOWN;
}

// ---- the faces, each answer recorded while recording is on ------------------------------------

EngGlyphAnswer FacesFace(bool mono, EngFaceMetrics* out)
{
    // The pattern of all five Faces functions: ask the build's own source, turn an unknown answer
    // into the error text, and record the others. ENG_GLYPH_NONE is recorded too, so that a book
    // can repeat it instead of failing.
    EngGlyphAnswer a = EngFaceGlyphs()->face(mono, out);
    if (a == ENG_GLYPH_UNKNOWN) return Unknown(std::string("the metrics of the ") + FaceName(mono) + " face");
    // emplace leaves an existing entry alone, so a repeated question keeps its first recorded
    // answer and does not raise the count.
    if (g_recording) g_record.faces.emplace(mono ? 1 : 0, EngBookEntry<EngFaceMetrics>{a, *out});
    return a;
}

EngGlyphAnswer FacesIndex(bool mono, ULONG character, ULONG* glyph)
{
    EngGlyphAnswer a = EngFaceGlyphs()->index(mono, character, glyph);
    if (a == ENG_GLYPH_UNKNOWN)
        return Unknown("the glyph of character " + std::to_string(character) + " of the " + FaceName(mono) + " face");
    if (g_recording) g_record.indices.emplace(std::make_pair(mono ? 1 : 0, character), EngBookEntry<ULONG>{a, *glyph});
    return a;
}

EngGlyphAnswer FacesAdvance(const EngGlyphKey& key, LONG* x, LONG* y)
{
    EngGlyphAnswer a = EngFaceGlyphs()->advance(key, x, y);
    if (a == ENG_GLYPH_UNKNOWN) return Unknown(GlyphText("advance", key));
    if (g_recording)
        g_record.advances.emplace(EngBookKeyOf(key), EngBookEntry<std::pair<LONG, LONG>>{a, std::make_pair(*x, *y)});
    return a;
}

EngGlyphAnswer FacesBitmap(const EngGlyphKey& key, EngGlyphBitmap* out)
{
    EngGlyphAnswer a = EngFaceGlyphs()->bitmap(key, out);
    if (a == ENG_GLYPH_UNKNOWN) return Unknown(GlyphText("bitmap", key));
    if (g_recording) g_record.bitmaps.emplace(EngBookKeyOf(key), EngBookEntry<EngGlyphBitmap>{a, *out});
    return a;
}

EngGlyphAnswer FacesOutline(const EngGlyphKey& key, EngGlyphOutline* out)
{
    EngGlyphAnswer a = EngFaceGlyphs()->outline(key, out);
    if (a == ENG_GLYPH_UNKNOWN) return Unknown(GlyphText("outline", key));
    if (g_recording) g_record.outlines.emplace(EngBookKeyOf(key), EngBookEntry<EngGlyphOutline>{a, *out});
    return a;
}

const EngGlyphSource kFaces = {FacesFace, FacesIndex, FacesAdvance, FacesBitmap, FacesOutline};

// ---- the book in use ------------------------------------------------------------------------------

// The book's answer to a question, counted once; ENG_GLYPH_UNKNOWN when it has none.
template <class M, class K, class V>
EngGlyphAnswer Look(const M& map, const K& key, int kind, const EngBookKey& counted, const std::string& question, V* out)
{
    // The map key finds the answer, while `counted` is a common key shape for g_given, whatever
    // the map. The kind has to be part of that entry: a face's metrics and the index of character
    // 0 both give (m, 0, 0, 0, 0), and a glyph's advance and bitmap share one key.
    auto it = map.find(key);
    if (it == map.end()) return Unknown(question);
    g_given.insert(std::make_tuple(kind, counted));
    // On ENG_GLYPH_NONE the caller's output is left untouched, so only ENG_GLYPH_OK makes it
    // meaningful.
    if (it->second.answer == ENG_GLYPH_OK) *out = it->second.value;
    return it->second.answer;
}

EngGlyphAnswer BookFace(bool mono, EngFaceMetrics* out)
{
    int m = mono ? 1 : 0;
    return Look(g_book.faces, m, Q_FACE, EngBookKey(m, 0, 0, 0, 0),
                std::string("the metrics of the ") + FaceName(mono) + " face", out);
}

EngGlyphAnswer BookIndex(bool mono, ULONG character, ULONG* glyph)
{
    int m = mono ? 1 : 0;
    // The character takes the glyph's place in the counted key; Q_INDEX keeps it apart from a
    // glyph of the same number.
    return Look(g_book.indices, std::make_pair(m, character), Q_INDEX, EngBookKey(m, 0, 0, 0, character),
                "the glyph of character " + std::to_string(character) + " of the " + FaceName(mono) + " face", glyph);
}

EngGlyphAnswer BookAdvance(const EngGlyphKey& key, LONG* x, LONG* y)
{
    // The book holds the advance as one pair but the source interface has two outputs, so Look
    // fills a local that is split only on success.
    std::pair<LONG, LONG> v(0, 0);
    EngGlyphAnswer a = Look(g_book.advances, EngBookKeyOf(key), Q_ADVANCE, EngBookKeyOf(key), GlyphText("advance", key), &v);
    if (a == ENG_GLYPH_OK) *x = v.first, *y = v.second;
    return a;
}

EngGlyphAnswer BookBitmap(const EngGlyphKey& key, EngGlyphBitmap* out)
{
    return Look(g_book.bitmaps, EngBookKeyOf(key), Q_BITMAP, EngBookKeyOf(key), GlyphText("bitmap", key), out);
}

EngGlyphAnswer BookOutline(const EngGlyphKey& key, EngGlyphOutline* out)
{
    return Look(g_book.outlines, EngBookKeyOf(key), Q_OUTLINE, EngBookKeyOf(key), GlyphText("outline", key), out);
}

const EngGlyphSource kBook = {BookFace, BookIndex, BookAdvance, BookBitmap, BookOutline};

}  // namespace

// The choice is made on each call, so a switch of book takes effect the next time a caller asks
// here. Both tables are static and outlive any book.
const EngGlyphSource* EngGlyphsInUse() { return g_useBook ? &kBook : &kFaces; }

PLAT_EXPORT BOOL PlatEngRecordGlyphs(BOOL on)
{
    // Turning recording on discards the earlier record, even if recording was already on. Turning
    // it off keeps the record for PlatEngGlyphBook.
    if (on) {
        g_record = EngGlyphBook();
        g_haveRecord = true;
    }
    g_recording = on != FALSE;
    return TRUE;
}

PLAT_EXPORT BOOL PlatEngGlyphBook(char* buffer, ULONG size, ULONG* needed)
{
    if (needed) *needed = 0;
    if (!g_haveRecord) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    std::string text = EngGlyphBookWrite(g_record);
    // The size is reported before the buffer is checked, so a first call with a NULL buffer fails
    // with ERROR_INSUFFICIENT_BUFFER but tells how much to allocate. It counts the text's bytes
    // only; no terminating zero is written.
    if (needed) *needed = (ULONG)text.size();
    if (!buffer || size < text.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(buffer, text.data(), text.size());
    return TRUE;
}

PLAT_EXPORT BOOL PlatEngUseGlyphBook(const char* text, ULONG size)
{
    // NULL text goes back to the faces and forgets the book, its count and the last error. The
    // record and the recording flag are not touched.
    if (!text) {
        g_useBook = false;
        g_book = EngGlyphBook();
        g_given.clear();
        g_error.clear();
        return TRUE;
    }
    EngGlyphBook book;
    std::string why;
    // The text is parsed into a local book, so a refused one leaves the source in use, its book
    // and its count as they were; only the error text changes.
    if (!EngGlyphBookRead(text, size, &book, &why)) {
        g_error = "the glyph book is refused: " + why;
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    g_book = std::move(book);
    g_useBook = true;
    g_given.clear();
    g_error.clear();
    return TRUE;
}

PLAT_EXPORT ULONG PlatEngGlyphSource(void)
{
    // A book wins over recording: with both on, questions go to kBook, which records nothing, and
    // recording resumes once the book is dropped.
    return g_useBook ? PLAT_ENG_GLYPHS_BOOK : g_recording ? PLAT_ENG_GLYPHS_RECORDING : PLAT_ENG_GLYPHS_FACES;
}

// With a book this is the number of different questions it has answered, repeats not counted;
// otherwise it is the number of answers in the record, also after recording has stopped.
PLAT_EXPORT ULONG PlatEngGlyphAnswers(void) { return (ULONG)(g_useBook ? g_given.size() : EngGlyphBookSize(g_record)); }

PLAT_EXPORT ULONG PlatEngGlyphError(char* buffer, ULONG size)
{
    // The text is cut to fit and always terminated, while the return value is the full length. A
    // 40-character error in a 16-byte buffer gives 15 characters and the zero, and returns 40,
    // which tells the caller it was cut.
    if (buffer && size) {
        size_t n = g_error.size() < size - 1 ? g_error.size() : size - 1;
        memcpy(buffer, g_error.data(), n);
        buffer[n] = 0;
    }
    return (ULONG)g_error.size();
}
