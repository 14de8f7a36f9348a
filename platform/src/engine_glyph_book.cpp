// Glyph books: their text, written and read (see engine_glyph_book.h).
#include "engine_glyph_book.h"
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

// Turns recorded glyph answers into text and back, one answer per line between a header line with
// the version and an end line with the count. EngGlyphBookWrite builds the lines from words that
// Add, KeyText and Hex append. EngGlyphBookRead splits each line into the words of a Line, whose
// methods take them in order and check them; ReadAnswer then stores the entry. The first failure
// leaves its reason and ends the reading, and the caller's book is replaced only once the whole
// text has been accepted.
const char kHeader[] = "vplx-glyph-book";
const LONG kMaxSide = 4096;        // twice the largest em height a font may have
const size_t kMaxLine = 5u << 20;  // a bitmap line of 4096 x 4096 dots: 4 MB of hex and its numbers
// Bounds the memory that one outline line can claim.
const size_t kMaxSteps = 100000;

// The space comes before the number, so the line must already have its first word. The longest
// value, -9223372036854775808, takes 20 characters and fits with space and terminator in 24.
void Add(std::string* out, long long v)
{
    char b[24];
    snprintf(b, sizeof b, " %lld", v);
    *out += b;
}

// The order face, mirror, height, angle, glyph is the one Line::Key reads. Glyph 36 of the sans
// face at height 100, neither mirrored nor turned, gives "advance 0 0 100 0 36".
std::string KeyText(const char* kind, const EngBookKey& k)
{
    std::string s = kind;
    Add(&s, std::get<0>(k));
    Add(&s, std::get<1>(k));
    Add(&s, std::get<2>(k));
    Add(&s, std::get<3>(k));
    Add(&s, (long long)std::get<4>(k));
    return s;
}

void Hex(std::string* out, const std::vector<BYTE>& bits)
{
    static const char digits[] = "0123456789abcdef";
    // An empty word would vanish when the line is split, so a bitmap without dots is written as a
    // dash.
    if (bits.empty()) {
        *out += " -";
        return;
    }
    *out += ' ';
    for (BYTE b : bits) out->push_back(digits[b >> 4]), out->push_back(digits[b & 15]);
}

// The words of one line and where the reader is among them.
struct Line {
    std::vector<std::string> words;
    size_t at = 0;
    int number = 0;
    // Belongs to the caller of EngGlyphBookRead and must be set before a check can fail, as Fail
    // writes through it.
    std::string* why;

    bool Fail(const std::string& what)
    {
        *why = "line " + std::to_string(number) + ": " + what;
        return false;
    }
    bool More() const { return at < words.size(); }
    bool Number(long long lo, long long hi, const char* name, long long* v)
    {
        if (!More()) return Fail(std::string("no ") + name);
        const std::string& w = words[at];
        char* end = NULL;
        errno = 0;
        long long n = strtoll(w.c_str(), &end, 10);
        // A word must be a number to its last character: "12x" stops at the x and is refused. An
        // overflow shows in errno, which is why it is cleared first.
        if (w.empty() || *end || errno || n < lo || n > hi)
            return Fail(std::string("the ") + name + " \"" + w + "\" is not a number " + std::to_string(lo) + " to " +
                        std::to_string(hi));
        at++;
        *v = n;
        return true;
    }
    // The range has to fit a LONG, since the value is narrowed without a further check.
    bool Long(long long lo, long long hi, const char* name, LONG* v)
    {
        long long n;
        if (!Number(lo, hi, name, &n)) return false;
        *v = (LONG)n;
        return true;
    }
    bool None()
    {
        // The word is taken only if it matches; otherwise it stays for the caller to read as the
        // first value.
        if (More() && words[at] == "none") return at++, true;
        return false;
    }
    // Called after the last value, so that extra words on a line are an error and not ignored.
    bool End()
    {
        if (More()) return Fail("the word \"" + words[at] + "\" after the answer");
        return true;
    }
    bool Key(EngBookKey* key)
    {
        long long mono, mirror, height, angle, glyph;
        // The heights are those PlatEngCreateFont accepts. The tests run left to right, so their
        // order is the order of the words.
        if (!Number(0, 1, "face", &mono) || !Number(0, 1, "mirror", &mirror) || !Number(1, 2000, "height", &height) ||
            !Number(0, 359, "angle", &angle) || !Number(0, 0xFFFFFFFFll, "glyph", &glyph))
            return false;
        *key = EngBookKey((int)mono, (int)mirror, (LONG)height, (LONG)angle, (ULONG)glyph);
        return true;
    }
};

int HexDigit(char c)
{
    // Upper-case digits are refused, matching what Hex writes.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool ReadBitmap(Line& l, EngGlyphBitmap* b)
{
    // Width and rows are bounded here, before they are multiplied: at 4096 x 4096 the product
    // below is 512 x 4096 bytes, or 2 MB.
    if (!l.Long(-100000, 100000, "left", &b->left) || !l.Long(-100000, 100000, "top", &b->top) ||
        !l.Long(0, kMaxSide, "width", &b->width) || !l.Long(0, kMaxSide, "rows", &b->rows) ||
        !l.Long(-0x7FFFFFFFll, 0x7FFFFFFFll, "advance", &b->advance))
        return false;
    if (!l.More()) return l.Fail("no rows");
    const std::string& w = l.words[l.at++];
    // Rows are padded to whole bytes: 9 x 12 dots take 2 x 12 = 24 bytes, so 48 hex digits.
    size_t bytes = (size_t)((b->width + 7) / 8) * (size_t)b->rows;
    if (w == "-") {
        if (bytes) return l.Fail("no rows for a bitmap of " + std::to_string(b->width) + " x " + std::to_string(b->rows));
        return l.End();
    }
    // This also refuses digits for a bitmap of no dots, as a word is never empty; such a bitmap
    // has to be given as a dash.
    if (w.size() != 2 * bytes)
        return l.Fail("the rows have " + std::to_string(w.size()) + " hex digits, a bitmap of " + std::to_string(b->width) +
                      " x " + std::to_string(b->rows) + " has " + std::to_string(2 * bytes));
    b->bits.resize(bytes);
    for (size_t i = 0; i < bytes; i++) {
        int hi = HexDigit(w[2 * i]), lo = HexDigit(w[2 * i + 1]);
        if (hi < 0 || lo < 0) return l.Fail("the rows are not lower-case hex digits");
        b->bits[i] = (BYTE)(hi << 4 | lo);
    }
    return l.End();
}

bool ReadOutline(Line& l, EngGlyphOutline* o)
{
    if (!l.Long(-0x7FFFFFFFll, 0x7FFFFFFFll, "advance", &o->advance)) return false;
    // A figure is M, then any number of L and B, then Z. An advance without steps is valid too, as
    // for a space, which has no outline.
    bool open = false;
    while (l.More()) {
        if (o->steps.size() >= kMaxSteps) return l.Fail("more than " + std::to_string(kMaxSteps) + " steps");
        const std::string& op = l.words[l.at++];
        EngOutlineStep st;
        memset(&st, 0, sizeof st);
        int points;
        if (op == "M") st.op = ENG_OUTLINE_MOVE, points = 1;
        else if (op == "L") st.op = ENG_OUTLINE_LINE, points = 1;
        else if (op == "B") st.op = ENG_OUTLINE_BEZIER, points = 3;
        else if (op == "Z") st.op = ENG_OUTLINE_CLOSE, points = 0;
        else return l.Fail("the step \"" + op + "\" is none of M, L, B and Z");
        if (st.op == ENG_OUTLINE_MOVE) {
            if (open) return l.Fail("a figure moves before it is closed");
            open = true;
        } else if (!open) {
            return l.Fail("a step \"" + op + "\" outside a figure");
        }
        if (st.op == ENG_OUTLINE_CLOSE) open = false;
        for (int p = 0; p < points; p++) {
            LONG x, y;
            if (!l.Long(-0x7FFFFFFFll, 0x7FFFFFFFll, "x", &x) || !l.Long(-0x7FFFFFFFll, 0x7FFFFFFFll, "y", &y)) return false;
            st.points[p] = POINTFIX{(FIX)x, (FIX)y};
        }
        o->steps.push_back(st);
    }
    if (open) return l.Fail("the last figure is not closed");
    return true;
}

template <class M, class K> bool Fresh(Line& l, const M& map, const K& key)
{
    // Asked before the value is read, so a second answer is refused even when it equals the first.
    if (map.count(key)) return l.Fail("the same question answered twice");
    return true;
}

bool ReadAnswer(Line& l, EngGlyphBook* book)
{
    const std::string kind = l.words[l.at++];
    if (kind == "face") {
        long long mono;
        if (!l.Number(0, 1, "face", &mono) || !Fresh(l, book->faces, (int)mono)) return false;
        // Starts as "none" and turns into an answer when a value follows; the entry goes into the
        // book after End has accepted the whole line.
        EngBookEntry<EngFaceMetrics> e = {ENG_GLYPH_NONE, {0, 0, 0}};
        if (!l.None()) {
            e.answer = ENG_GLYPH_OK;
            if (!l.Long(1, 16384, "units per em", &e.value.unitsPerEm) ||
                !l.Long(-32768, 32767, "ascent", &e.value.winAscent) ||
                !l.Long(-32768, 32767, "descent", &e.value.winDescent))
                return false;
        }
        if (!l.End()) return false;
        book->faces[(int)mono] = e;
    } else if (kind == "index") {
        long long mono, ch;
        // The limit is that of one 16-bit text unit; PlatEngCreateString asks unit by unit.
        if (!l.Number(0, 1, "face", &mono) || !l.Number(0, 0xFFFF, "character", &ch)) return false;
        std::pair<int, ULONG> key((int)mono, (ULONG)ch);
        if (!Fresh(l, book->indices, key)) return false;
        EngBookEntry<ULONG> e = {ENG_GLYPH_NONE, 0};
        long long glyph;
        if (!l.None()) {
            if (!l.Number(0, 0xFFFFFFFFll, "glyph", &glyph)) return false;
            e.answer = ENG_GLYPH_OK, e.value = (ULONG)glyph;
        }
        if (!l.End()) return false;
        book->indices[key] = e;
    } else if (kind == "advance" || kind == "bitmap" || kind == "outline") {
        EngBookKey key;
        if (!l.Key(&key)) return false;
        bool none = false;
        if (kind == "advance") {
            if (!Fresh(l, book->advances, key)) return false;
            EngBookEntry<std::pair<LONG, LONG>> e = {ENG_GLYPH_OK, {0, 0}};
            if ((none = l.None())) e.answer = ENG_GLYPH_NONE;
            else if (!l.Long(-0x7FFFFFFFll, 0x7FFFFFFFll, "x", &e.value.first) ||
                     !l.Long(-0x7FFFFFFFll, 0x7FFFFFFFll, "y", &e.value.second))
                return false;
            if (!l.End()) return false;
            book->advances[key] = e;
        } else if (kind == "bitmap") {
            if (!Fresh(l, book->bitmaps, key)) return false;
            EngBookEntry<EngGlyphBitmap> e = {ENG_GLYPH_OK, {}};
            if ((none = l.None())) e.answer = ENG_GLYPH_NONE;
            // With "none" the line must end here; otherwise ReadBitmap checks the end itself.
            if (none ? !l.End() : !ReadBitmap(l, &e.value)) return false;
            book->bitmaps[key] = std::move(e);
        } else {
            if (!Fresh(l, book->outlines, key)) return false;
            EngBookEntry<EngGlyphOutline> e = {ENG_GLYPH_OK, {}};
            if ((none = l.None())) e.answer = ENG_GLYPH_NONE;
            // ReadOutline needs no End, since it reads steps until the words run out.
            if (none ? !l.End() : !ReadOutline(l, &e.value)) return false;
            book->outlines[key] = std::move(e);
        }
    } else {
        return l.Fail("\"" + kind + "\" is no kind of answer (face, index, advance, bitmap, outline)");
    }
    return true;
}

}  // namespace

EngBookKey EngBookKeyOf(const EngGlyphKey& key)
{
    // The flags become 0 or 1, so a key from the engine equals the same key read from text.
    return EngBookKey(key.mono ? 1 : 0, key.mirror ? 1 : 0, key.height, key.escapement, key.glyph);
}

size_t EngGlyphBookSize(const EngGlyphBook& book)
{
    // Answers of "none" count too. Writer and reader both use this number for the end line.
    return book.faces.size() + book.indices.size() + book.advances.size() + book.bitmaps.size() + book.outlines.size();
}

std::string EngGlyphBookWrite(const EngGlyphBook& book)
{
    std::string out = std::string(kHeader) + " " + std::to_string(ENG_GLYPH_BOOK_VERSION) + "\n";
    for (const auto& f : book.faces) {
        out += "face";
        Add(&out, f.first);
        if (f.second.answer != ENG_GLYPH_OK) out += " none";
        else Add(&out, f.second.value.unitsPerEm), Add(&out, f.second.value.winAscent), Add(&out, f.second.value.winDescent);
        out += '\n';
    }
    for (const auto& i : book.indices) {
        out += "index";
        Add(&out, i.first.first);
        Add(&out, (long long)i.first.second);
        if (i.second.answer != ENG_GLYPH_OK) out += " none";
        else Add(&out, (long long)i.second.value);
        out += '\n';
    }
    for (const auto& a : book.advances) {
        out += KeyText("advance", a.first);
        if (a.second.answer != ENG_GLYPH_OK) out += " none";
        else Add(&out, a.second.value.first), Add(&out, a.second.value.second);
        out += '\n';
    }
    for (const auto& b : book.bitmaps) {
        out += KeyText("bitmap", b.first);
        const EngGlyphBitmap& g = b.second.value;
        if (b.second.answer != ENG_GLYPH_OK) out += " none";
        else
            Add(&out, g.left), Add(&out, g.top), Add(&out, g.width), Add(&out, g.rows), Add(&out, g.advance),
                Hex(&out, g.bits);
        out += '\n';
    }
    for (const auto& o : book.outlines) {
        out += KeyText("outline", o.first);
        if (o.second.answer != ENG_GLYPH_OK) {
            out += " none\n";
            continue;
        }
        Add(&out, o.second.value.advance);
        for (const EngOutlineStep& st : o.second.value.steps) {
            // The point counts must match those in ReadOutline: B has three, M and L one, Z none.
            int points = st.op == ENG_OUTLINE_BEZIER ? 3 : st.op == ENG_OUTLINE_CLOSE ? 0 : 1;
            out += st.op == ENG_OUTLINE_MOVE     ? " M"
                   : st.op == ENG_OUTLINE_LINE   ? " L"
                   : st.op == ENG_OUTLINE_BEZIER ? " B"
                                                 : " Z";
            for (int p = 0; p < points; p++) Add(&out, st.points[p].x), Add(&out, st.points[p].y);
        }
        out += '\n';
    }
    // The count lets the reader notice lines lost from the middle, not just a missing tail.
    out += "end";
    Add(&out, (long long)EngGlyphBookSize(book));
    out += '\n';
    return out;
}

bool EngGlyphBookRead(const char* text, size_t size, EngGlyphBook* out, std::string* why)
{
    EngGlyphBook book;
    size_t at = 0;
    int number = 0;
    bool ended = false;
    // NULL with size 0 passes and is reported further down as an empty file.
    if (!text && size) return *why = "no text", false;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') end++;
        // A last line without a line break may have been cut off, so it is refused even if it
        // could be parsed.
        if (end == size) return *why = "line " + std::to_string(number + 1) + ": the book ends inside a line", false;
        std::string s(text + at, end - at);
        at = end + 1;
        number++;
        // Accepts lines that end in CR LF.
        if (!s.empty() && s.back() == '\r') s.pop_back();
        if (s.size() > kMaxLine)
            return *why = "line " + std::to_string(number) + ": longer than " + std::to_string(kMaxLine) + " characters",
                   false;
        Line l;
        l.number = number;
        l.why = why;
        for (size_t i = 0; i < s.size();) {
            // Several spaces in a row separate words just as one does.
            if (s[i] == ' ') {
                i++;
                continue;
            }
            size_t j = i;
            while (j < s.size() && s[j] != ' ') j++;
            l.words.push_back(s.substr(i, j - i));
            i = j;
        }
        // Tested before the line's words are looked at, so even a blank line after the end fails.
        if (ended) return l.Fail("text after the end line");
        if (number == 1) {
            if (l.words.size() != 2 || l.words[0] != kHeader) return l.Fail("not a glyph book (no \"vplx-glyph-book 1\")");
            // The version is compared as text, so a leading zero is refused.
            if (l.words[1] != std::to_string(ENG_GLYPH_BOOK_VERSION))
                return l.Fail("a glyph book of version \"" + l.words[1] + "\"; this engine reads version " +
                              std::to_string(ENG_GLYPH_BOOK_VERSION));
            continue;
        }
        if (l.words.empty()) return l.Fail("an empty line");
        if (l.words[0] == "end") {
            l.at = 1;
            long long n;
            if (!l.Number(0, 0x7FFFFFFFll, "count", &n) || !l.End()) return false;
            // Counted over the answers read so far, which is the whole book since nothing may
            // follow.
            if ((size_t)n != EngGlyphBookSize(book))
                return l.Fail("the end line counts " + std::to_string(n) + " answers, the book has " +
                              std::to_string(EngGlyphBookSize(book)));
            ended = true;
            continue;
        }
        if (!ReadAnswer(l, &book)) return false;
    }
    if (number == 0) return *why = "an empty file, not a glyph book", false;
    if (!ended) return *why = "the book has no end line (cut short?)", false;
    *out = std::move(book);
    return true;
}
