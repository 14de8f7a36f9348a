// resbundle: compiles resource sources into a data bundle (the resource directory format of
// platform/include/vplxres.h), the file that a language resource library is made of here.
//
//   resbundle OUTPUT SOURCE...             writes the bundle file
//   resbundle --embed OUTPUT.cpp SOURCE...  writes a C++ source that defines the bundle as the
//                                           exports "VplxResourceImage" and
//                                           "VplxResourceImageSize" of a code module
//   resbundle --res OUTPUT.res SOURCE...    writes the same resources as a Windows resource
//                                           file (.res), which windres turns into the object
//                                           that a Windows DLL's resource section is linked from
//
// Source lines (UTF-8):
//   # comment            blank lines and lines starting with '#' are ignored
//   language LANGID      the entries that follow belong to that language (a number such as
//                        0x409; 0, the default, is neutral)
//   string ID "TEXT"     string resource ID (0-65535); TEXT takes the escapes \" \\ \n \r \t
//                        and \uXXXX
//   complete LANGID      every other language's strings get the strings of LANGID they lack
//   format ID KINDS "TEXT"  string resource ID that the program uses as a format: its
//                        conversions (as the wide Windows formatters read them) must take
//                        exactly the arguments KINDS names, in order: d an integer (d i u x X o),
//                        c a character, s a wide text (s ls ws), S a narrow text (S hs); "-" for
//                        none. %n, a '*' width or precision and unknown conversions are errors
//   bitmap NAME FILE     bitmap resource (RT_BITMAP 2) named NAME (a number up to 65535 is an
//                        integer id), drawn from a picture file
//                        (below; the path is taken from the source file's folder) into a
//                        16-colour device-independent bitmap
//   bitmap NAME FILE mask  the same picture as a 1-bit mask: black where the picture has
//                        anything but colour 0, white elsewhere (for an AND, then OR overlay)
//   version A.B.C.D      the version resource (RT_VERSION 16, id 1) with that file and product
//                        version
//   icon ID FILE         icon ID (RT_GROUP_ICON 14 with one RT_ICON 3 image) from a picture file
//   cursor ID FILE X Y   cursor ID (RT_GROUP_CURSOR 12 with one RT_CURSOR 1 image), hot spot X Y
//   dialog ID "CAPTION" X Y W H [style S] [exstyle S] [help N] [font PT "FACE" [bold] [italic]]
//          [class "NAME"]
//     control CLASS ID "TEXT"|#ORDINAL X Y W H [style S] [exstyle S] [help N] [hidden] [disabled]
//   end                  dialog ID (RT_DIALOG 5) as an extended dialog template; sizes in dialog
//                        units; S is style names (WS_*, DS_*, BS_*, ES_*, SS_*, CBS_*, LBS_*,
//                        SBS_*) and numbers joined by '|'. Without "style" a dialog is WS_POPUP |
//                        WS_CAPTION | WS_SYSMENU | DS_MODALFRAME; "font" adds DS_SETFONT. A
//                        control is WS_CHILD | WS_VISIBLE and its style; Button, Edit, Static,
//                        ListBox, ScrollBar and ComboBox are written as the predefined classes.
//   menu ID              menu ID (RT_MENU 4), lines up to its "end":
//     item "TEXT" CMD [grayed] [disabled] [checked]    separator
//     popup "TEXT" ... end
// Strings are grouped into string-table blocks of 16 (block (ID / 16) + 1, type RT_STRING 6)
// as a module's string table holds them, one set of blocks per language. A repeated ID or
// name in a language, a malformed line, a bad picture or text that is not UTF-8 is an error:
// nothing is written then.
//
// Picture files: "size W H" (at most 1024 x 1024) first, then drawing lines in order, each
// with a colour C from 0 to 15 of the standard 16-colour palette (0 black, the background):
//   fill C                          rect X Y W H C (filled)     frame X Y W H C (outline)
//   line X0 Y0 X1 Y1 C              disc X Y R C (filled circle)
//   tri X0 Y0 X1 Y1 X2 Y2 C (filled triangle)
// Coordinates are pixels from the top left corner; whatever falls outside is clipped.
//
// A host build tool: plain standard C++, no Windows services.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "style_names.h"

namespace {

// Turns resource source lines into one binary image held in memory, then writes it out in a single
// step. ReadSource parses the sources one after another and collects the results in a shared
// Sources object, encoding pictures, dialogs, menus and versions to their binary form as it meets
// them, while strings stay as text. ListEntries then completes the languages, packs the strings
// into blocks and fixes the order, and either Bundle or ResFile lays that list out. Parsing
// helpers return false with a reason, which ReadSource reports through Fail with file and line.
// Since main opens the output after all this has succeeded, a bad source leaves an existing output
// untouched.
const uint32_t kRtString = 6;

// One resource ready to be laid out: its data is already in final binary form and is copied
// unchanged by both writers. For a named resource, ListEntries leaves id at 0; Bundle then
// replaces it with the marked offset of the name, while ResFile passes the name separately.
struct Entry {
    uint32_t type, id;
    std::vector<uint8_t> data;
    uint32_t language = 0;
};

// Returns false in every case, so a parser can report and give up with one "return Fail(...)". In
// main the same call is followed by ", 1", which turns the result into the exit code.
bool Fail(const std::string& where, const std::string& what)
{
    fprintf(stderr, "resbundle: %s: %s\n", where.c_str(), what.c_str());
    return false;
}

// Writes the low 16 bits, low byte first, and drops the rest. Working byte by byte makes the
// output the same whatever the byte order of the machine that runs the tool.
void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Stores a code point as UTF-16, using a surrogate pair above 0xFFFF. For example 0x1F600 becomes
// 0xF600 after the subtraction, which splits into 0xD83D and 0xDE00. It expects a code point that
// NextCodePoint has already checked.
void AppendUnit(std::u16string& out, uint32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Decodes one UTF-8 sequence at s[i]; false for a malformed one.
bool NextCodePoint(const std::string& s, size_t& i, uint32_t& cp)
{
    // The caller must make sure that i lies inside s. On success i moves past the sequence; on
    // failure it stays where it was.
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many continuation bytes follow. A lone continuation byte (0x80 to
    // 0xBF) or a byte from 0xF8 up matches no pattern and gives -1.
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return false;
    cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    // Each continuation byte adds six bits. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
    for (int k = 1; k <= extra; k++) {
        if (i + k >= s.size()) return false;
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (d & 0x3F);
    }
    // The smallest code point that needs each length, indexed by the number of extra bytes. It
    // rejects overlong forms: C0 80 decodes to 0, which is below 0x80. Surrogate code points and
    // values above 0x10FFFF are refused as well.
    static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(extra) + 1;
    return true;
}

// Parses the quoted text starting at s[i] == '"'; *end receives the position after the closing
// quote.
bool ParseQuotedAt(const std::string& s, size_t i, std::u16string& out, std::string& error, size_t* end)
{
    if (i >= s.size() || s[i] != '"') {
        error = "expected a quoted text";
        return false;
    }
    i++;
    for (;;) {
        if (i >= s.size()) {
            error = "text without its closing quote";
            return false;
        }
        char c = s[i];
        // Only an unescaped quote gets here, because the escape branch below consumes the
        // character after a backslash together with it.
        if (c == '"') {
            i++;
            break;
        }
        if (c == '\\') {
            if (i + 1 >= s.size()) {
                error = "escape at the end of the line";
                return false;
            }
            char e = s[i + 1];
            i += 2;
            switch (e) {
            case '"': out.push_back(u'"'); break;
            case '\\': out.push_back(u'\\'); break;
            case 'n': out.push_back(u'\n'); break;
            case 'r': out.push_back(u'\r'); break;
            case 't': out.push_back(u'\t'); break;
            case 'u': {
                // Exactly four digits must remain in the line. With i on the first digit, i + 4
                // equal to the line length is still enough.
                if (i + 4 > s.size()) {
                    error = "short \\u escape";
                    return false;
                }
                uint32_t v = 0;
                for (int k = 0; k < 4; k++) {
                    char h = s[i + k];
                    int d = (h >= '0' && h <= '9')   ? h - '0'
                            : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                            : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                     : -1;
                    if (d < 0) {
                        error = "bad \\u escape";
                        return false;
                    }
                    v = v * 16 + static_cast<uint32_t>(d);
                }
                i += 4;
                // The value is stored as one UTF-16 unit without passing through NextCodePoint, so
                // a character above 0xFFFF is written as two escapes, one for each surrogate.
                out.push_back(static_cast<char16_t>(v));
                break;
            }
            default: error = std::string("unknown escape \\") + e; return false;
            }
            continue;
        }
        uint32_t cp;
        if (!NextCodePoint(s, i, cp)) {
            error = "text is not UTF-8";
            return false;
        }
        AppendUnit(out, cp);
    }
    // The string table stores a text's length in 16 bits (see StringBlocks), so 65,535 units is
    // the most that can be represented. The count is of UTF-16 units, not characters: one above
    // 0xFFFF counts as two.
    if (out.size() > 0xFFFF) {
        error = "text longer than 65,535 units";
        return false;
    }
    *end = i;
    return true;
}

// Parses the quoted text starting at s[i] == '"'; the rest of the line may hold only blanks.
bool ParseQuoted(const std::string& s, size_t i, std::u16string& out, std::string& error)
{
    size_t end = 0;
    if (!ParseQuotedAt(s, i, out, error, &end)) return false;
    i = end;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) i++;
    if (i != s.size()) {
        error = "text after the closing quote";
        return false;
    }
    return true;
}

// --- pictures -------------------------------------------------------------------------

const uint8_t kPalette[16][3] = {
    // red, green, blue
    {0, 0, 0},       {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// A canvas of palette indexes that ReadPicture draws on and Dib encodes. A width of 0 means that
// no "size" line has been read yet, so ReadPicture must be given a fresh Picture.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // top-down, one colour index per pixel

    // The one place where clipping happens: the drawing loops may run over coordinates outside the
    // picture, and those points are dropped here. The colour must already be checked to be 0 to
    // 15, as Dib packs it into four bits.
    void Set(long x, long y, int c)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(c);
    }
};

// Reads exactly n numbers into out and fails if anything is left on the line. The limit of 4096
// either way still lets shapes reach beyond the largest picture, while keeping the pixel loops
// bounded and their products small enough for a 32-bit long.
bool Numbers(std::istringstream& in, long* out, int n)
{
    for (int i = 0; i < n; i++)
        if (!(in >> out[i]) || out[i] < -4096 || out[i] > 4096) return false;
    std::string rest;
    return !(in >> rest);
}

// The cross product of the edge a-b with the vector from a to p. Its sign tells on which side of
// the edge p lies and 0 means that it is on the line; the triangle drawing compares the signs of
// its three edges.
double Edge(double ax, double ay, double bx, double by, double px, double py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Expects an empty picture and draws into it line by line, so later shapes cover earlier ones. A
// failure may leave pic partly drawn, with the reason in error; the callers then drop it.
bool ReadPicture(const std::string& path, Picture& pic, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "picture " + path + " cannot be read: " + std::strerror(errno);
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        std::string where = path + ":" + std::to_string(number) + ": ";
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        std::istringstream words(line.substr(i));
        std::string op;
        words >> op;
        // Seven is the largest count below, that of a triangle with its three points and colour.
        long v[7];
        auto colour = [&](long c) { return c >= 0 && c <= 15; };
        if (op == "size") {
            // A width that is already set means a second "size" line. Refusing it keeps a later
            // line from clearing what has been drawn.
            if (pic.width || !Numbers(words, v, 2) || v[0] < 1 || v[1] < 1 || v[0] > 1024 || v[1] > 1024) {
                error = where + "\"size W H\" must come first, once, from 1 to 1024";
                return false;
            }
            pic.width = static_cast<int>(v[0]);
            pic.height = static_cast<int>(v[1]);
            pic.pixels.assign(static_cast<size_t>(pic.width) * pic.height, 0);
            continue;
        }
        if (!pic.width) {
            error = where + "drawing before \"size\"";
            return false;
        }
        // How many numbers the drawing takes, with the colour as the last of them in each case. 0
        // serves as the mark for an unknown word.
        int count = op == "fill"                                    ? 1
                    : op == "rect" || op == "frame" || op == "line" ? 5
                    : op == "disc"                                  ? 4
                    : op == "tri"                                   ? 7
                                                                    : 0;
        if (!count) {
            error = where + "unknown drawing \"" + op + "\"";
            return false;
        }
        if (!Numbers(words, v, count) || !colour(v[count - 1])) {
            error = where + "bad numbers for \"" + op + "\"";
            return false;
        }
        int c = static_cast<int>(v[count - 1]);
        if (op == "fill") {
            std::fill(pic.pixels.begin(), pic.pixels.end(), static_cast<uint8_t>(c));
        } else if (op == "rect" || op == "frame") {
            // The far edges are exclusive: "rect 2 3 4 2 C" covers x from 2 to 5 and y from 3 to
            // 4. A width or height of zero or less draws nothing. A frame walks the same area but
            // keeps just its outermost rows and columns.
            for (long y = v[1]; y < v[1] + v[3]; y++)
                for (long x = v[0]; x < v[0] + v[2]; x++)
                    if (op == "rect" || y == v[1] || y == v[1] + v[3] - 1 || x == v[0] || x == v[0] + v[2] - 1)
                        pic.Set(x, y, c);
        } else if (op == "line") {
            // Bresenham's line with both end points drawn. dy is kept negative so that one error
            // term serves both axes. From (0,0) to (4,2), dx is 4, dy is -2 and err starts at 2,
            // giving (0,0), (1,1), (2,1), (3,2) and (4,2).
            long dx = std::labs(v[2] - v[0]), dy = -std::labs(v[3] - v[1]);
            long sx = v[0] < v[2] ? 1 : -1, sy = v[1] < v[3] ? 1 : -1, err = dx + dy, x = v[0], y = v[1];
            for (;;) {
                pic.Set(x, y, c);
                // Tested after drawing, so a line whose ends coincide still sets its one pixel.
                if (x == v[2] && y == v[3]) break;
                // Taken once before either step: both tests must see the same error value,
                // although the first may change err. When both hold, the line moves diagonally.
                long e2 = 2 * err;
                if (e2 >= dy) {
                    err += dy;
                    x += sx;
                }
                if (e2 <= dx) {
                    err += dx;
                    y += sy;
                }
            }
        } else if (op == "disc") {
            // Compares squared distances, so no root or rounding is involved. Radius 0 gives one
            // pixel, radius 1 a cross of five, and a negative radius leaves the loops empty.
            for (long y = v[1] - v[2]; y <= v[1] + v[2]; y++)
                for (long x = v[0] - v[2]; x <= v[0] + v[2]; x++)
                    if ((x - v[0]) * (x - v[0]) + (y - v[1]) * (y - v[1]) <= v[2] * v[2]) pic.Set(x, y, c);
        } else {
            // The triangle's bounding box; the pixels in it are then tested one by one.
            long x0 = std::min({v[0], v[2], v[4]}), x1 = std::max({v[0], v[2], v[4]});
            long y0 = std::min({v[1], v[3], v[5]}), y1 = std::max({v[1], v[3], v[5]});
            for (long y = y0; y <= y1; y++)
                for (long x = x0; x <= x1; x++) {
                    // Samples the centre of the pixel rather than its corner.
                    double px = x + 0.5, py = y + 0.5;
                    double e0 = Edge(v[0], v[1], v[2], v[3], px, py), e1 = Edge(v[2], v[3], v[4], v[5], px, py);
                    double e2 = Edge(v[4], v[5], v[0], v[1], px, py);
                    // Accepting all signs positive or all negative lets the source list the
                    // corners in either direction. A centre that lies exactly on an edge counts as
                    // inside.
                    if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) pic.Set(x, y, c);
                }
        }
    }
    if (!pic.width) {
        error = "picture " + path + " has no \"size\"";
        return false;
    }
    return true;
}

// The packed DIB of a picture: BITMAPINFOHEADER, colour table and bottom-up rows; 4 bits per
// pixel, or 1 bit for the mask.
std::vector<uint8_t> Dib(const Picture& pic, bool mask)
{
    // A mask has a two-entry colour table and one bit per pixel, a normal picture 16 entries and
    // four bits.
    int bits = mask ? 1 : 4, colours = mask ? 2 : 16;
    // Rows are padded to a multiple of 4 bytes. A width of 10 at 4 bits is 40 bits, and (40 + 31)
    // / 32 * 4 gives 8 bytes; as a mask the same row takes 4.
    uint32_t stride = static_cast<uint32_t>((pic.width * bits + 31) / 32 * 4);
    std::vector<uint8_t> out;
    // From here the 40 bytes of the header are written field by field in their fixed order.
    // IconImage later overwrites the height at byte 8 and the image size at byte 20, so these
    // positions must not move.
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(pic.width));
    PutU32(out, static_cast<uint32_t>(pic.height));
    PutU16(out, 1);
    PutU16(out, static_cast<uint32_t>(bits));
    PutU32(out, 0);
    PutU32(out, stride * static_cast<uint32_t>(pic.height));
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, static_cast<uint32_t>(colours));
    PutU32(out, 0);
    for (int i = 0; i < colours; i++) {
        // In a mask, index 0 is black and index 1 is white, both taken from the ends of the
        // palette.
        const uint8_t* rgb = mask ? kPalette[i ? 15 : 0] : kPalette[i];
        // The colour table stores blue, green, red and a zero byte, the reverse of the palette's
        // order.
        out.push_back(rgb[2]);
        out.push_back(rgb[1]);
        out.push_back(rgb[0]);
        out.push_back(0);
    }
    // Starts with the last picture row, because a positive height in the header means that rows
    // are stored from the bottom up.
    for (int y = pic.height - 1; y >= 0; y--) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < pic.width; x++) {
            uint8_t c = pic.pixels[static_cast<size_t>(y) * pic.width + x];
            if (mask) {
                // A set bit is index 1, white, so the background is what gets marked. The leftmost
                // pixel is the highest bit: x = 0 sets 0x80 and x = 9 sets 0x40 in the second
                // byte.
                if (c == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                // Two pixels share a byte, the left one in the high half: colours 3 and 10 side by
                // side become 0x3A.
                row[x / 2] |= static_cast<uint8_t>(x % 2 ? c : c << 4);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// --- version resource ---------------------------------------------------------------------

std::vector<uint8_t> VersionBlock(const uint16_t v[4])
{
    std::vector<uint8_t> out;
    const char16_t key[] = u"VS_VERSION_INFO";
    PutU16(out, 0);                         // length, set below
    PutU16(out, 52);                        // VS_FIXEDFILEINFO
    PutU16(out, 0);                         // binary
    for (char16_t c : key) PutU16(out, c);  // with the terminator
    while (out.size() % 4) out.push_back(0);
    uint32_t ms = static_cast<uint32_t>(v[0]) << 16 | v[1], ls = static_cast<uint32_t>(v[2]) << 16 | v[3];
    const uint32_t fixed[13] = {0xFEEF04BD, 0x00010000, ms, ls, ms, ls, 0x3F, 0, 0x00040004, 2, 0, 0, 0};
    for (uint32_t f : fixed) PutU32(out, f);
    // The length counts the whole block including its own field, so it is known only now and
    // replaces the zero written first.
    out[0] = static_cast<uint8_t>(out.size());
    out[1] = static_cast<uint8_t>(out.size() >> 8);
    return out;
}

// --- dialogs, menus, icons and cursors ----------------------------------------------------

struct Token {
    bool quoted;
    std::string word;
    std::u16string text;
};

// Splits the rest of a line into words and quoted texts.
bool Tokenize(const std::string& line, size_t i, std::vector<Token>& out, std::string& error)
{
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
        if (i >= line.size()) return true;
        Token t{false, std::string(), std::u16string()};
        if (line[i] == '"') {
            size_t end = 0;
            if (!ParseQuotedAt(line, i, t.text, error, &end)) return false;
            t.quoted = true;
            i = end;
        } else {
            size_t end = line.find_first_of(" \t", i);
            if (end == std::string::npos) end = line.size();
            t.word = line.substr(i, end - i);
            i = end;
        }
        out.push_back(t);
    }
}

// A decimal or 0x hexadecimal number within [lo, hi], nothing else.
bool Number(const std::string& text, long long lo, long long hi, long long& v)
{
    // At most 12 characters keeps n far from overflowing a long long in either base.
    if (text.empty() || text.size() > 12) return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    int base = 10;
    // Needs at least one character after the prefix; a bare "0x" stays decimal and fails at the x.
    // A leading zero does not mean octal here: "010" is 10.
    if (text.size() > i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return false;
    long long n = 0;
    for (; i < text.size(); i++) {
        char c = text[i];
        int d = (c >= '0' && c <= '9')                 ? c - '0'
                : (base == 16 && c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (base == 16 && c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                       : -1;
        if (d < 0) return false;
        n = n * base + d;
    }
    v = negative ? -n : n;
    return v >= lo && v <= hi;
}

// A style: names of the style table and numbers joined by '|'.
bool Style(const std::string& expr, uint32_t& out, std::string& error)
{
    out = 0;
    size_t start = 0;
    for (;;) {
        size_t bar = expr.find('|', start);
        std::string part = expr.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        long long v;
        bool found = false;
        for (unsigned k = 0; k < kStyleNameCount && !found; k++)
            if (part == kStyleNames[k].name) {
                out |= kStyleNames[k].value;
                found = true;
            }
        if (!found) {
            if (!Number(part, 0, 0xFFFFFFFFll, v)) {
                error = "unknown style \"" + part + "\"";
                return false;
            }
            out |= static_cast<uint32_t>(v);
        }
        if (bar == std::string::npos) return true;
        start = bar + 1;
    }
}

// Writes the text and a terminating zero; an empty text is just the zero. An embedded zero unit
// would end the text early for a reader.
void PutText16(std::vector<uint8_t>& out, const std::u16string& text)
{
    for (char16_t c : text) PutU16(out, c);
    PutU16(out, 0);
}

void Align4(std::vector<uint8_t>& out)
{
    while (out.size() % 4) out.push_back(0);
}

// One parsed "control" line. Either classOrdinal is nonzero or className holds the class, and
// textIsOrdinal chooses between textOrdinal and text; DialogTemplate relies on these flags. The
// separate flag is needed because #0 is an accepted ordinal.
struct ControlSource {
    uint32_t help = 0, exStyle = 0, style = 0, id = 0;
    long long x = 0, y = 0, cx = 0, cy = 0;
    uint16_t classOrdinal = 0;  // 0: the class is named by text
    std::u16string className, text;
    uint16_t textOrdinal = 0;
    bool textIsOrdinal = false;
};

// A dialog as read from its header and control lines. DialogHeader keeps the font bit of style in
// step with font, and DialogTemplate looks at that bit alone when it decides whether to write the
// font fields.
struct DialogSource {
    uint32_t id = 0, help = 0, exStyle = 0, style = 0;
    long long x = 0, y = 0, cx = 0, cy = 0;
    std::u16string caption, className, face;
    uint16_t pointSize = 0;
    bool font = false, bold = false, italic = false;
    std::vector<ControlSource> controls;
};

// The extended dialog template of a dialog source.
std::vector<uint8_t> DialogTemplate(const DialogSource& d)
{
    std::vector<uint8_t> out;
    PutU16(out, 1);
    PutU16(out, 0xFFFF);
    PutU32(out, d.help);
    PutU32(out, d.exStyle);
    PutU32(out, d.style);
    PutU16(out, static_cast<uint32_t>(d.controls.size()));
    // Positions may be negative and are stored as 16-bit two's complement: -5 becomes 0xFFFB.
    for (long long v : {d.x, d.y, d.cx, d.cy}) PutU16(out, static_cast<uint32_t>(static_cast<uint16_t>(v)));
    PutU16(out, 0);  // no menu
    if (d.className.empty()) PutU16(out, 0);
    else PutText16(out, d.className);
    PutText16(out, d.caption);
    // A reader of the template uses this style bit to know whether font fields follow. Writing
    // them without the bit, or leaving them out with it set, would shift everything after them.
    if (d.style & 0x40) {  // DS_SETFONT
        PutU16(out, d.pointSize);
        PutU16(out, d.bold ? 700 : 400);
        out.push_back(d.italic ? 1 : 0);
        out.push_back(1);  // DEFAULT_CHARSET
        PutText16(out, d.face);
    }
    for (const ControlSource& c : d.controls) {
        // Each control record must start on a 4-byte boundary counted from the start of the
        // template, and the texts before it can end on an odd word. Without this the record would
        // be read from the wrong place.
        Align4(out);
        PutU32(out, c.help);
        PutU32(out, c.exStyle);
        PutU32(out, c.style);
        for (long long v : {c.x, c.y, c.cx, c.cy}) PutU16(out, static_cast<uint32_t>(static_cast<uint16_t>(v)));
        PutU32(out, c.id);
        if (c.classOrdinal) {
            // 0xFFFF announces that a number follows in place of a text. The class here and the
            // control text below use the same form.
            PutU16(out, 0xFFFF);
            PutU16(out, c.classOrdinal);
        } else {
            PutText16(out, c.className);
        }
        if (c.textIsOrdinal) {
            PutU16(out, 0xFFFF);
            PutU16(out, c.textOrdinal);
        } else {
            PutText16(out, c.text);
        }
        PutU16(out, 0);  // no creation data
    }
    return out;
}

// The position in the list gives the number: Button is 0x80, Edit 0x81 and so on up to ComboBox at
// 0x85, so the order must stay. Case is ignored. 0 means that the class is none of these and has
// to be written by name.
uint16_t ClassOrdinal(const std::string& name)
{
    static const char* names[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    for (int i = 0; i < 6; i++) {
        const char* n = names[i];
        if (name.size() == strlen(n)) {
            bool same = true;
            for (size_t k = 0; k < name.size(); k++)
                same = same && tolower((unsigned char)name[k]) == tolower((unsigned char)n[k]);
            if (same) return static_cast<uint16_t>(0x80 + i);
        }
    }
    return 0;
}

// Options after the fixed fields: "style S", "exstyle S", "help N", "hidden", "disabled".
bool Options(const std::vector<Token>& t, size_t i, uint32_t& style, uint32_t& exStyle, uint32_t& help, bool control,
             std::string& error)
{
    for (; i < t.size(); i++) {
        const std::string& w = t[i].word;
        if (t[i].quoted) {
            error = "unexpected text";
            return false;
        }
        if ((w == "style" || w == "exstyle" || w == "help") && i + 1 < t.size() && !t[i + 1].quoted) {
            uint32_t v;
            long long n;
            if (w == "help") {
                if (!Number(t[i + 1].word, 0, 0xFFFFFFFFll, n)) {
                    error = "help needs a number";
                    return false;
                }
                help = static_cast<uint32_t>(n);
            } else {
                if (!Style(t[i + 1].word, v, error)) return false;
                if (w == "style") style |= v;
                else exStyle |= v;
            }
            i++;
        } else if (control && w == "hidden") {
            // Clears the WS_VISIBLE bit that ControlLine sets by default. Options apply from left
            // to right, so a later "style WS_VISIBLE" would set it again.
            style &= ~0x10000000u;
        } else if (control && w == "disabled") {
            style |= 0x08000000u;
        } else {
            error = "unknown option \"" + w + "\"";
            return false;
        }
    }
    return true;
}

// v must have room for four values. A missing token fails like a bad number, so callers need no
// length check of their own. Positions may be negative; the width and height, at k = 2 and 3, may
// not.
bool Coordinates(const std::vector<Token>& t, size_t i, long long* v, std::string& error)
{
    for (int k = 0; k < 4; k++)
        if (i + k >= t.size() || t[i + k].quoted || !Number(t[i + k].word, -32768, 32767, v[k]) || (k >= 2 && v[k] < 0)) {
            error = "needs X Y WIDTH HEIGHT in dialog units";
            return false;
        }
    return true;
}

// "dialog ID "CAPTION" X Y CX CY [options] [font PT "FACE" [bold] [italic]] [class "NAME"]"
bool DialogHeader(const std::vector<Token>& t, DialogSource& d, std::string& error)
{
    long long id, v[4];
    if (t.size() < 6 || t[0].quoted || !Number(t[0].word, 0, 0xFFFF, id) || !t[1].quoted) {
        error = "dialog needs an id (0-65535), a quoted caption and X Y WIDTH HEIGHT";
        return false;
    }
    if (!Coordinates(t, 2, v, error)) return false;
    d.id = static_cast<uint32_t>(id);
    d.caption = t[1].text;
    d.x = v[0], d.y = v[1], d.cx = v[2], d.cy = v[3];
    // "font" and "class" take quoted arguments, which Options would refuse. They are handled in
    // this loop and the remaining tokens are gathered here for one call of Options.
    std::vector<Token> rest;
    bool styled = false;
    for (size_t i = 6; i < t.size(); i++) {
        if (!t[i].quoted && t[i].word == "font") {
            long long pt;
            if (i + 2 >= t.size() || t[i + 1].quoted || !Number(t[i + 1].word, 1, 72, pt) || !t[i + 2].quoted ||
                t[i + 2].text.empty()) {
                error = "font needs a point size (1-72) and a quoted face name";
                return false;
            }
            d.font = true;
            d.pointSize = static_cast<uint16_t>(pt);
            d.face = t[i + 2].text;
            i += 2;
            // Takes "bold" and "italic" in either order, but only directly after the face name.
            // Anywhere else they reach Options and are refused.
            while (i + 1 < t.size() && !t[i + 1].quoted && (t[i + 1].word == "bold" || t[i + 1].word == "italic")) {
                if (t[i + 1].word == "bold") d.bold = true;
                else d.italic = true;
                i++;
            }
        } else if (!t[i].quoted && t[i].word == "class") {
            if (i + 1 >= t.size() || !t[i + 1].quoted || t[i + 1].text.empty()) {
                error = "class needs a quoted class name";
                return false;
            }
            d.className = t[i + 1].text;
            i++;
        } else {
            if (!t[i].quoted && t[i].word == "style") styled = true;
            rest.push_back(t[i]);
        }
    }
    if (!Options(rest, 0, d.style, d.exStyle, d.help, false, error)) return false;
    // The defaults apply only when no "style" was given, so a source can leave any of them out by
    // naming its own styles. "exstyle" alone does not switch them off.
    if (!styled) d.style |= 0x80000000u | 0x00C00000u | 0x00080000u | 0x80u;  // WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME
    // The bit follows the "font" option whatever the style expression said. A DS_SETFONT written
    // by hand without a font is removed, since DialogTemplate would otherwise write an empty face
    // and a zero size.
    if (d.font) d.style |= 0x40;
    else d.style &= ~0x40u;
    return true;
}

// "control CLASS ID "TEXT"|#ORDINAL X Y CX CY [options]"
bool ControlLine(const std::vector<Token>& t, DialogSource& d, std::string& error)
{
    ControlSource c;
    long long id, v[4];
    if (t.size() < 7 || t[0].quoted || t[0].word.empty() || t[1].quoted || !Number(t[1].word, -1, 0xFFFF, id)) {
        error = "control needs a class, an id (-1 to 65535), a text and X Y WIDTH HEIGHT";
        return false;
    }
    c.classOrdinal = ClassOrdinal(t[0].word);
    if (!c.classOrdinal) c.className = std::u16string(t[0].word.begin(), t[0].word.end());
    // An id of -1 becomes 0xFFFFFFFF in the template's 32-bit field.
    c.id = static_cast<uint32_t>(id);
    if (t[2].quoted) {
        c.text = t[2].text;
    } else {
        long long ord;
        if (t[2].word.size() < 2 || t[2].word[0] != '#' || !Number(t[2].word.substr(1), 0, 0xFFFF, ord)) {
            error = "a control's text is a quoted text or #ORDINAL (a resource id)";
            return false;
        }
        c.textIsOrdinal = true;
        c.textOrdinal = static_cast<uint16_t>(ord);
    }
    if (!Coordinates(t, 3, v, error)) return false;
    c.x = v[0], c.y = v[1], c.cx = v[2], c.cy = v[3];
    // Set before the options are read, because "hidden" works by clearing one of these bits and
    // "style" adds to them.
    c.style = 0x40000000u | 0x10000000u;  // WS_CHILD | WS_VISIBLE
    if (!Options(t, 7, c.style, c.exStyle, c.help, true, error)) return false;
    // Also keeps the number of controls well within the 16-bit count in the template header.
    if (d.controls.size() >= 1024) {
        error = "more than 1,024 controls";
        return false;
    }
    d.controls.push_back(c);
    return true;
}

// One line of a menu. A popup owns its lines in items, which makes the menu a tree; id has a
// meaning for plain items only, and a separator is written with neither id nor text.
struct MenuItemSource {
    bool popup = false, separator = false;
    uint16_t flags = 0, id = 0;
    std::u16string text;
    std::vector<MenuItemSource> items;
};

// Writes a level depth first: a popup's own lines follow it directly, before its next sibling.
void PutMenuItems(std::vector<uint8_t>& out, const std::vector<MenuItemSource>& items)
{
    for (size_t i = 0; i < items.size(); i++) {
        const MenuItemSource& m = items[i];
        // 0x10 marks a popup and 0x80 the last line of a level. That last mark is the sole sign of
        // where a level ends, so an empty level could not be represented; ReadSource refuses one.
        uint16_t flags = static_cast<uint16_t>(m.flags | (m.popup ? 0x10 : 0) | (i + 1 == items.size() ? 0x80 : 0));
        PutU16(out, flags);
        // A popup has no command id field, and its text follows the flags at once. A separator is
        // an item with id 0 and an empty text.
        if (!m.popup) PutU16(out, m.separator ? 0 : m.id);
        PutText16(out, m.separator ? std::u16string() : m.text);
        if (m.popup) PutMenuItems(out, m.items);
    }
}

std::vector<uint8_t> MenuTemplate(const std::vector<MenuItemSource>& items)
{
    std::vector<uint8_t> out;
    PutU16(out, 0);  // version
    PutU16(out, 0);  // header size
    PutMenuItems(out, items);
    return out;
}

// Icon and cursor images: the picture as a 4-bit DIB whose height counts the colour rows and
// the mask rows (an all-clear mask: the picture is opaque).
std::vector<uint8_t> IconImage(const Picture& pic)
{
    std::vector<uint8_t> out = Dib(pic, false);
    // The header's height covers the colour rows and the mask rows together, although the picture
    // has half as many. A 32 x 32 picture gets height 64, 512 bytes of colour and 128 of mask, so
    // an image size of 640.
    uint32_t height = static_cast<uint32_t>(pic.height) * 2;
    for (int i = 0; i < 4; i++) out[8 + i] = static_cast<uint8_t>(height >> (8 * i));
    uint32_t maskStride = static_cast<uint32_t>((pic.width + 31) / 32 * 4);
    uint32_t colourBytes = static_cast<uint32_t>((pic.width * 4 + 31) / 32 * 4) * static_cast<uint32_t>(pic.height);
    uint32_t imageSize = colourBytes + maskStride * static_cast<uint32_t>(pic.height);
    for (int i = 0; i < 4; i++) out[20 + i] = static_cast<uint8_t>(imageSize >> (8 * i));
    out.insert(out.end(), static_cast<size_t>(maskStride) * pic.height, 0);
    return out;
}

// The directory for a single image: a 6-byte header and one 14-byte record. bytes must be the full
// size of the image resource, for a cursor including the hot spot in front of it, and imageId the
// id under which that image is stored.
std::vector<uint8_t> GroupDirectory(bool icon, const Picture& pic, uint32_t bytes, uint16_t imageId)
{
    std::vector<uint8_t> out;
    PutU16(out, 0);
    PutU16(out, icon ? 1 : 2);
    PutU16(out, 1);
    if (icon) {
        // The icon record has one byte for each side, in which 256 does not fit and is written as
        // 0. A cursor record uses 16-bit fields instead and counts the height doubled, as the
        // image itself does.
        out.push_back(static_cast<uint8_t>(pic.width >= 256 ? 0 : pic.width));
        out.push_back(static_cast<uint8_t>(pic.height >= 256 ? 0 : pic.height));
        out.push_back(16);
        out.push_back(0);
    } else {
        PutU16(out, static_cast<uint32_t>(pic.width));
        PutU16(out, static_cast<uint32_t>(pic.height) * 2);
    }
    PutU16(out, 1);  // planes
    PutU16(out, 4);  // bits
    PutU32(out, bytes);
    PutU16(out, imageId);
    return out;
}

// --- sources ------------------------------------------------------------------------------

const uint32_t kRtBitmap = 2, kRtVersion = 16;

// Everything read so far, shared by all source files of a run. Duplicate checks, the "complete"
// choice and the image counters therefore work across files, while the current language is local
// to ReadSource and starts at 0 again in each file.
struct Sources {
    std::map<uint32_t, std::map<uint32_t, std::u16string>> strings;  // language -> id -> text
    std::vector<std::pair<uint32_t, std::string>> order;             // languages in first use
    struct Named {
        uint32_t type, language;
        std::u16string name;
        std::vector<uint8_t> data;
    };
    std::vector<Named> named;
    std::vector<Entry> numbered;
    // Needed beside complete because 0 is itself a valid language. A later "complete" line
    // replaces an earlier one.
    bool haveComplete = false;
    uint32_t complete = 0;
    // Ids for the images behind icons and cursors. The source does not choose them: they are
    // handed out in reading order, and the group directory refers to its image by this number.
    uint16_t nextIconImage = 1, nextCursorImage = 1;
};

// Base 0 lets strtoul take decimal, 0x hexadecimal and also octal with a leading zero: "010" is 8
// here, but 10 for Number. Anything left after the digits makes it fail.
bool ParseLanguage(const std::string& text, uint32_t& out)
{
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || *end || v > 0xFFFF) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

std::string Folder(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The argument kinds a format's conversions take (see "format" above), or false with the reason.
bool FormatKinds(const std::u16string& f, std::string& kinds, std::string& error)
{
    kinds.clear();
    for (size_t i = 0; i < f.size(); i++) {
        if (f[i] != '%') continue;
        // Assigning the reason and giving false with the comma operator keeps the failures below
        // to one statement.
        if (++i >= f.size()) return error = "a '%' ends the text", false;
        if (f[i] == '%') continue;
        while (i < f.size() && (f[i] == '-' || f[i] == '+' || f[i] == ' ' || f[i] == '0' || f[i] == '#')) i++;
        // Digits of the width and the precision are counted together, so "%10.4d" has three.
        size_t digits = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') i++, digits++;
        if (i < f.size() && f[i] == '.') {
            i++;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9') i++, digits++;
        }
        if (digits > 6) return error = "a width or precision too long", false;
        if (i < f.size() && f[i] == '*') return error = "a '*' width or precision", false;
        char size = 0;
        // The longer prefixes are tried first; otherwise "ll" would be taken as one 'l' and the
        // second would be read as the conversion letter. Both 64-bit spellings become 'L'.
        if (i + 2 < f.size() && f[i] == 'I' && f[i + 1] == '6' && f[i + 2] == '4') i += 3, size = 'L';
        else if (i + 1 < f.size() && f[i] == 'l' && f[i + 1] == 'l') i += 2, size = 'L';
        else if (i < f.size() && (f[i] == 'h' || f[i] == 'l' || f[i] == 'w')) size = static_cast<char>(f[i++]);
        if (i >= f.size()) return error = "a conversion without its letter", false;
        char16_t c = f[i];
        // Integer conversions give d whatever their size prefix. For texts the prefix decides:
        // "%s", "%ls" and "%ws" are wide, "%S" and "%hs" narrow, and a 64-bit prefix on a text or
        // character is refused as unknown.
        if (c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o') kinds += 'd';
        else if (c == 'c' && size != 'L') kinds += 'c';
        else if (c == 's' && size != 'h' && size != 'L') kinds += 's';
        else if ((c == 'S' && size == 0) || (c == 's' && size == 'h')) kinds += 'S';
        else if (c == 'n') return error = "a %n conversion", false;
        else return error = "an unknown conversion", false;
    }
    return true;
}

// Adds one file to src and stops at the first error. src may then hold part of the file, which
// does no harm because main gives up without writing.
bool ReadSource(const char* path, Sources& src)
{
    std::error_code ec;
    // Checked first because opening a folder as a stream can succeed on some systems and would
    // then look like an empty source.
    if (std::filesystem::is_directory(path, ec)) return Fail(path, "is a folder, not a source file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, std::string("cannot be read: ") + std::strerror(errno));
    std::string line;
    int number = 0;
    uint32_t language = 0;
    while (std::getline(in, line)) {
        number++;
        // Names the line that starts an entry. Inside a dialog or menu block, number runs on with
        // the lines read there, but where keeps pointing at the opening line for errors about the
        // block as a whole.
        std::string where = std::string(path) + ":" + std::to_string(number);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        size_t kindEnd = line.find_first_of(" \t", i);
        std::string kind = line.substr(i, kindEnd == std::string::npos ? std::string::npos : kindEnd - i);
        std::istringstream rest(kindEnd == std::string::npos ? std::string() : line.substr(kindEnd));
        if (kind == "language" || kind == "complete") {
            std::string value, extra;
            uint32_t lang;
            if (!(rest >> value) || (rest >> extra) || !ParseLanguage(value, lang))
                return Fail(where, kind + " needs one language id from 0 to 0xFFFF");
            if (kind == "language") {
                language = lang;
            } else {
                src.haveComplete = true;
                src.complete = lang;
            }
            continue;
        }
        if (kind == "bitmap") {
            std::string name, file, option, extra;
            if (!(rest >> name >> file) || name.size() > 255 || ((rest >> option) && option != "mask") || (rest >> extra))
                return Fail(where, "bitmap needs a name, a picture file and optionally \"mask\"");
            std::u16string wide(name.begin(), name.end());
            for (auto& n : src.named)
                if (n.type == kRtBitmap && n.language == language && n.name == wide)
                    return Fail(where, "bitmap " + name + " defined twice");
            Picture pic;
            std::string error;
            if (!ReadPicture(Folder(path) + "/" + file, pic, error)) return Fail(where, error);
            // A name made of digits becomes an integer id if it is from 1 to 65535. Five digits at
            // most keep stoul from overflowing. "0" remains a text name.
            if (name.size() <= 5 && name.find_first_not_of("0123456789") == std::string::npos &&
                std::stoul(name) <= 0xFFFF && std::stoul(name) > 0) {
                uint32_t id = static_cast<uint32_t>(std::stoul(name));
                // The earlier check compares names as text. This one catches two spellings of one
                // number, such as "7" and "007".
                for (auto& e : src.numbered)
                    if (e.type == kRtBitmap && e.id == id && e.language == language)
                        return Fail(where, "bitmap " + name + " defined twice");
                src.numbered.push_back(Entry{kRtBitmap, id, Dib(pic, option == "mask"), language});
                continue;
            }
            src.named.push_back({kRtBitmap, language, wide, Dib(pic, option == "mask")});
            continue;
        }
        if (kind == "version") {
            std::string value, extra;
            uint16_t v[4] = {0, 0, 0, 0};
            int parts = 0;
            bool ok = (rest >> value) && !(rest >> extra);
            std::istringstream dotted(value);
            std::string part;
            while (ok && std::getline(dotted, part, '.')) {
                char* end = nullptr;
                unsigned long n = std::strtoul(part.c_str(), &end, 10);
                if (part.empty() || *end || n > 0xFFFF || parts == 4) ok = false;
                else v[parts++] = static_cast<uint16_t>(n);
            }
            if (!ok || parts != 4) return Fail(where, "version needs A.B.C.D, each from 0 to 65535");
            // One version for the whole run: the check ignores the language, unlike those of the
            // other kinds.
            for (auto& e : src.numbered)
                if (e.type == kRtVersion) return Fail(where, "version given twice");
            src.numbered.push_back(Entry{kRtVersion, 1, VersionBlock(v), language});
            continue;
        }
        if (kind == "dialog" || kind == "menu" || kind == "icon" || kind == "cursor") {
            std::vector<Token> t;
            std::string error;
            if (!Tokenize(line, kindEnd == std::string::npos ? line.size() : kindEnd, t, error)) return Fail(where, error);
            // The next meaningful line of a block, and where it is.
            auto nextLine = [&](std::vector<Token>& words, std::string& at) -> int {
                // Gives 1 with at least one token in words, 0 at the end of the file, and -1 with
                // error set for a bad text. Because blank lines are skipped, callers may look at
                // words[0] after a 1. It reads from the same stream and line counter as the outer
                // loop, which goes on after the block's "end".
                std::string l;
                while (std::getline(in, l)) {
                    number++;
                    at = std::string(path) + ":" + std::to_string(number);
                    if (!l.empty() && l.back() == '\r') l.pop_back();
                    size_t b = l.find_first_not_of(" \t");
                    if (b == std::string::npos || l[b] == '#') continue;
                    words.clear();
                    if (!Tokenize(l, b, words, error)) return -1;
                    return 1;
                }
                return 0;
            };
            uint32_t type = 0, id = 0;
            std::vector<uint8_t> data;
            if (kind == "icon" || kind == "cursor") {
                bool icon = kind == "icon";
                long long n, hot[2] = {0, 0};
                size_t want = icon ? 2 : 4;
                if (t.size() != want || t[0].quoted || !Number(t[0].word, 0, 0xFFFF, n) || t[1].quoted ||
                    (!icon && (t[2].quoted || t[3].quoted || !Number(t[2].word, 0, 1024, hot[0]) ||
                               !Number(t[3].word, 0, 1024, hot[1]))))
                    return Fail(where, icon ? "icon needs an id (0-65535) and a picture file"
                                            : "cursor needs an id (0-65535), a picture file and the hot spot X Y");
                Picture pic;
                if (!ReadPicture(Folder(path) + "/" + t[1].word, pic, error)) return Fail(where, error);
                if (pic.width > 256 || pic.height > 256)
                    return Fail(where, "icon and cursor pictures are at most 256 x 256");
                if (!icon && (hot[0] >= pic.width || hot[1] >= pic.height))
                    return Fail(where, "the hot spot lies outside the picture");
                // The 256-pixel limit checked above matches what the icon directory can express.
                std::vector<uint8_t> image = IconImage(pic);
                if (!icon) {
                    // A cursor image starts with its hot spot, two 16-bit values in front of the
                    // header. It has to be added before image.size() is taken for the directory
                    // below.
                    std::vector<uint8_t> withHot;
                    PutU16(withHot, static_cast<uint32_t>(hot[0]));
                    PutU16(withHot, static_cast<uint32_t>(hot[1]));
                    withHot.insert(withHot.end(), image.begin(), image.end());
                    image.swap(withHot);
                }
                // A reference, so that the increment below advances the counter kept in Sources.
                uint16_t& next = icon ? src.nextIconImage : src.nextCursorImage;
                if (next == 0xFFFF) return Fail(where, "too many icon or cursor images");
                uint16_t imageId = next++;
                type = icon ? 14 : 12;
                id = static_cast<uint32_t>(n);
                for (auto& e : src.numbered)
                    if (e.type == type && e.id == id && e.language == language)
                        return Fail(where, kind + " " + std::to_string(n) + " defined twice");
                // The image is stored as its own resource next to the directory that points to it.
                // The duplicate check comes before it, and the directory is added at the end
                // together with dialogs and menus.
                src.numbered.push_back(Entry{icon ? 3u : 1u, imageId, image, language});
                data = GroupDirectory(icon, pic, static_cast<uint32_t>(image.size()), imageId);
            } else if (kind == "dialog") {
                DialogSource d;
                if (!DialogHeader(t, d, error)) return Fail(where, error);
                std::string at = where;
                for (;;) {
                    std::vector<Token> words;
                    int got = nextLine(words, at);
                    if (got < 0) return Fail(at, error);
                    if (!got) return Fail(where, "dialog without its \"end\"");
                    if (!words[0].quoted && words[0].word == "end" && words.size() == 1) break;
                    if (words[0].quoted || words[0].word != "control")
                        return Fail(at, "a dialog holds \"control\" lines and ends with \"end\"");
                    // Drops the keyword so that ControlLine's positions start at the class.
                    words.erase(words.begin());
                    if (!ControlLine(words, d, error)) return Fail(at, error);
                }
                type = 5;
                id = d.id;
                data = DialogTemplate(d);
            } else {
                long long n;
                if (t.size() != 1 || t[0].quoted || !Number(t[0].word, 0, 0xFFFF, n))
                    return Fail(where, "menu needs an id (0-65535)");
                // Levels of the menu being read: the menu itself, then open popups.
                std::vector<MenuItemSource> top;
                // A stack of the levels that are still open, the innermost last. The pointers lead
                // into vectors inside other vectors; they stay valid because lines are added only
                // to the innermost level, so no outer vector can move its elements while one of
                // its popups is open.
                std::vector<std::vector<MenuItemSource>*> levels = {&top};
                std::string at = where;
                while (!levels.empty()) {
                    std::vector<Token> words;
                    int got = nextLine(words, at);
                    if (got < 0) return Fail(at, error);
                    if (!got) return Fail(where, "menu without its \"end\"");
                    std::string w = words[0].quoted ? std::string() : words[0].word;
                    if (w == "end" && words.size() == 1) {
                        // Also keeps the templates readable, since an empty level would have no
                        // line to carry the end mark.
                        if (levels.back()->empty()) return Fail(at, "an empty menu or popup");
                        // Closing the menu itself empties the stack, which ends the loop.
                        levels.pop_back();
                        continue;
                    }
                    MenuItemSource m;
                    size_t i = 1;
                    if (w == "separator" && words.size() == 1) {
                        m.separator = true;
                    } else if ((w == "item" || w == "popup") && words.size() >= 2 && words[1].quoted) {
                        m.text = words[1].text;
                        m.popup = w == "popup";
                        i = 2;
                        if (!m.popup) {
                            long long cmd;
                            if (words.size() < 3 || words[2].quoted || !Number(words[2].word, 1, 0xFFFF, cmd))
                                return Fail(at, "item needs a quoted text and a command id (1-65535)");
                            m.id = static_cast<uint16_t>(cmd);
                            i = 3;
                        }
                        for (; i < words.size(); i++) {
                            std::string o = words[i].quoted ? std::string() : words[i].word;
                            if (o == "grayed") m.flags |= 0x1;
                            else if (o == "disabled") m.flags |= 0x2;
                            else if (o == "checked") m.flags |= 0x8;
                            else return Fail(at, "unknown menu option");
                        }
                    } else {
                        return Fail(at, "a menu holds \"item\", \"popup\", \"separator\" and \"end\" lines");
                    }
                    if (levels.size() > 8) return Fail(at, "popups nested deeper than 8");
                    levels.back()->push_back(m);
                    // Points at the copy just stored in the level, not at the local m, which ends
                    // with this turn of the loop.
                    if (m.popup) levels.push_back(&levels.back()->back().items);
                }
                type = 4;
                id = static_cast<uint32_t>(n);
                data = MenuTemplate(top);
            }
            for (auto& e : src.numbered)
                if (e.type == type && e.id == id && e.language == language)
                    return Fail(where, kind + " " + std::to_string(id) + " defined twice");
            src.numbered.push_back(Entry{type, id, data, language});
            continue;
        }
        if (kind != "string" && kind != "format") return Fail(where, "unknown resource kind \"" + kind + "\"");
        i = line.find_first_not_of(" \t", kindEnd == std::string::npos ? line.size() : kindEnd);
        if (i == std::string::npos) return Fail(where, "string without an id");
        uint32_t id = 0;
        size_t digits = 0;
        // Six digits at most, so id cannot overflow. A seventh digit is left standing and fails
        // the test for a blank below.
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 6) {
            id = id * 10 + static_cast<uint32_t>(line[i] - '0');
            i++;
            digits++;
        }
        if (!digits || id > 0xFFFF || (i < line.size() && line[i] != ' ' && line[i] != '\t'))
            return Fail(where, "string id must be a number from 0 to 65535");
        i = line.find_first_not_of(" \t", i);
        // The expected kinds. "-" becomes an empty text, which is what FormatKinds gives for a
        // format without conversions, so the two can be compared directly.
        std::string want;
        if (kind == "format") {
            size_t end = i == std::string::npos ? std::string::npos : line.find_first_of(" \t", i);
            if (end == std::string::npos) return Fail(where, "format needs an id, the argument kinds and a text");
            want = line.substr(i, end - i);
            if (want == "-") want.clear();
            else if (want.find_first_not_of("dcsS") != std::string::npos)
                return Fail(where, "format kinds are d, c, s, S or -");
            i = line.find_first_not_of(" \t", end);
        }
        std::u16string text;
        std::string error;
        // A missing text leaves error empty, and that selects between the two messages.
        if (i == std::string::npos || !ParseQuoted(line, i, text, error))
            return Fail(where, error.empty() ? "string without a text" : error);
        if (kind == "format") {
            std::string got;
            if (!FormatKinds(text, got, error)) return Fail(where, "format " + std::to_string(id) + ": " + error);
            if (got != want)
                return Fail(where, "format " + std::to_string(id) + " takes \"" + (got.empty() ? "-" : got) +
                                       "\", its callers pass \"" + (want.empty() ? "-" : want) + "\"");
        }
        // emplace does not replace an existing text, so its second result tells a repeated id.
        // "string" and "format" share one set of ids per language.
        if (!src.strings[language].emplace(id, text).second)
            return Fail(where, "string " + std::to_string(id) + " defined twice");
    }
    return true;
}

// Packs one language's strings into blocks of 16 slots, each a 16-bit length followed by that many
// units with no terminator. ID 35 falls into slot 3 of block 35 / 16 = 2, which is stored under id
// 3. Blocks without strings are not written.
std::vector<Entry> StringBlocks(const std::map<uint32_t, std::u16string>& strings, uint32_t language)
{
    std::vector<Entry> out;
    for (auto it = strings.begin(); it != strings.end();) {
        uint32_t block = it->first / 16;
        Entry e{kRtString, block + 1, {}, language};
        for (uint32_t slot = 0; slot < 16; slot++) {
            // All 16 slots must be present, since a string is found by counting lengths. A missing
            // id is written as length 0, so it looks the same as an empty text.
            auto s = strings.find(block * 16 + slot);
            const std::u16string empty;
            const std::u16string& text = s == strings.end() ? empty : s->second;
            PutU16(e.data, static_cast<uint32_t>(text.size()));
            for (char16_t u : text) PutU16(e.data, u);
        }
        out.push_back(std::move(e));
        while (it != strings.end() && it->first / 16 == block) ++it;
    }
    return out;
}

// Every resource of the sources in the order of the bundle's directory: the string blocks of
// each language, the resources with integer ids, then the named ones (with their names).
struct Listed {
    std::vector<Entry> entries;
    std::vector<std::u16string> names;  // of the entries from `firstNamed` on
    size_t firstNamed = 0;
};

Listed ListEntries(const Sources& src)
{
    Listed l;
    // A copy, because completing the languages adds strings and the sources are const.
    std::map<uint32_t, std::map<uint32_t, std::u16string>> strings = src.strings;
    // If 0x409 has strings 1 and 2 and 0x407 has just 1, "complete 0x409" gives 0x407 the text of
    // 2 as well. emplace leaves existing translations alone. A language with no strings gets none,
    // and nothing happens if the complete language has none itself.
    if (src.haveComplete && strings.count(src.complete)) {
        const auto& full = strings[src.complete];
        for (auto& lang : strings)
            for (auto& s : full) lang.second.emplace(s.first, s.second);
    }
    for (auto& lang : strings) {
        std::vector<Entry> blocks = StringBlocks(lang.second, lang.first);
        l.entries.insert(l.entries.end(), blocks.begin(), blocks.end());
    }
    l.entries.insert(l.entries.end(), src.numbered.begin(), src.numbered.end());
    l.firstNamed = l.entries.size();
    for (auto& n : src.named) {
        l.entries.push_back(Entry{n.type, 0, n.data, n.language});
        l.names.push_back(n.name);
    }
    return l;
}

std::vector<uint8_t> Bundle(const Sources& src)
{
    Listed l = ListEntries(src);
    std::vector<Entry>& entries = l.entries;
    size_t firstNamed = l.firstNamed;

    // The header is 16 bytes: the 8-byte mark, the number of entries and a zero. The directory
    // follows with 20 bytes per entry.
    std::vector<uint8_t> out = {'V', 'P', 'L', 'X', 'R', 'E', 'S', '1'};
    PutU32(out, static_cast<uint32_t>(entries.size()));
    PutU32(out, 0);
    // The names follow the directory, then the data of every entry.
    uint32_t offset = static_cast<uint32_t>(16 + 20 * entries.size());
    std::vector<uint8_t> names;
    for (size_t k = firstNamed; k < entries.size(); k++) {
        // The high bit tells an offset to a name from an integer id. With a single entry named
        // "LOGO" the names start at 16 + 20 = 36, so its id is 0x80000024; the 10 bytes of name
        // are padded to 12 and the data begins at 48.
        entries[k].id = 0x80000000u | (offset + static_cast<uint32_t>(names.size()));
        for (char16_t c : l.names[k - firstNamed]) PutU16(names, c);
        PutU16(names, 0);
        while (names.size() % 4) names.push_back(0);
    }
    offset += static_cast<uint32_t>(names.size());
    for (const Entry& e : entries) {
        PutU32(out, e.type);
        PutU32(out, e.id);
        PutU32(out, e.language);
        PutU32(out, offset);
        PutU32(out, static_cast<uint32_t>(e.data.size()));
        // Must advance exactly as the data loop below pads, or the offsets of all later entries
        // would be wrong. The size written in the directory is the unpadded one.
        offset += static_cast<uint32_t>((e.data.size() + 3) & ~size_t(3));
    }
    out.insert(out.end(), names.begin(), names.end());
    for (const Entry& e : entries) {
        out.insert(out.end(), e.data.begin(), e.data.end());
        while (out.size() % 4) out.push_back(0);
    }
    return out;
}

// A type or name field of a resource header: 0xFFFF and the number, or the text (upper case, as
// the resource compiler stores names and the resource functions look them up) and its end.
void PutResId(std::vector<uint8_t>& out, uint32_t number, const std::u16string* name)
{
    if (!name) {
        PutU16(out, 0xFFFF);
        PutU16(out, number);
        return;
    }
    // Changes only a to z; other letters stay as they are.
    for (char16_t c : *name) PutU16(out, c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c);
    PutU16(out, 0);
}

void PutResEntry(std::vector<uint8_t>& out, uint32_t type, uint32_t id, const std::u16string* name, uint32_t language,
                 const std::vector<uint8_t>& data)
{
    // The fields after the two sizes are built apart, because their length depends on the name and
    // has to be written before them.
    std::vector<uint8_t> head;
    PutResId(head, type, nullptr);
    PutResId(head, id, name);
    // Pads after a name of odd length. The 8 bytes of sizes that come in front do not disturb the
    // alignment, since they are a multiple of 4.
    Align4(head);
    PutU32(head, 0);                          // DataVersion
    PutU16(head, data.empty() ? 0 : 0x1030);  // MemoryFlags: moveable, pure, discardable
    PutU16(head, language);                   // LanguageId
    PutU32(head, 0);                          // Version
    PutU32(head, 0);                          // Characteristics
    PutU32(out, static_cast<uint32_t>(data.size()));
    // The header size includes the two size fields themselves: with an integer type and id it is 8
    // + 24 = 32. The data size leaves out the padding added at the end.
    PutU32(out, static_cast<uint32_t>(8 + head.size()));
    out.insert(out.end(), head.begin(), head.end());
    out.insert(out.end(), data.begin(), data.end());
    Align4(out);
}

// The Windows resource file of the same resources: an empty first entry (which marks a 32-bit
// resource file), then one header and its data per resource.
std::vector<uint8_t> ResFile(const Sources& src)
{
    Listed l = ListEntries(src);
    std::vector<uint8_t> out;
    // With no data this comes to 32 bytes, and the empty data also makes its memory flags 0.
    PutResEntry(out, 0, 0, nullptr, 0, {});
    for (size_t k = 0; k < l.entries.size(); k++) {
        const Entry& e = l.entries[k];
        PutResEntry(out, e.type, e.id, k >= l.firstNamed ? &l.names[k - l.firstNamed] : nullptr, e.language, e.data);
    }
    return out;
}

// Writes the bytes as decimal numbers, 24 to a line. The array is never empty, because a bundle
// has at least its 16-byte header.
std::string EmbedSource(const std::vector<uint8_t>& bytes)
{
    std::string out =
        "// Generated by resbundle: the resources of this module, found by the resource functions\n"
        "// under the exports below.\n"
        "#include <stddef.h>\n\n"
        "extern \"C\" __attribute__((visibility(\"default\"), aligned(8))) const unsigned char VplxResourceImage[] = {\n";
    // Large enough for the longest piece, "255," with its terminator.
    char buf[8];
    for (size_t i = 0; i < bytes.size(); i++) {
        snprintf(buf, sizeof buf, "%u,", bytes[i]);
        out += buf;
        if (i % 24 == 23) out += "\n";
    }
    out +=
        "\n};\nextern \"C\" __attribute__((visibility(\"default\"))) const size_t VplxResourceImageSize = sizeof VplxResourceImage;\n";
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    // Looked for among all arguments before anything else, so asking for help works even on an
    // incomplete command line and gives exit code 0.
    for (int i = 1; i < argc; i++)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            fputs("usage: resbundle [--embed|--res] OUTPUT SOURCE...\n"
                  "  compiles resource sources into a resource bundle (with --embed, a C++ source of it; with\n"
                  "  --res, a Windows resource file of the same resources)\n",
                  stdout);
            return 0;
        }
    bool embed = argc > 1 && std::strcmp(argv[1], "--embed") == 0;
    bool res = argc > 1 && std::strcmp(argv[1], "--res") == 0;
    // The index of OUTPUT; the sources follow it. The two mode options are recognised only as the
    // first argument, and anywhere else the loop below refuses them as unknown. A single "-"
    // passes as a file name.
    int first = embed || res ? 2 : 1;
    for (int i = first; i < argc; i++)
        if (argv[i][0] == '-' && argv[i][1]) {
            fprintf(stderr, "resbundle: unknown option %s (usage: resbundle [--embed|--res] OUTPUT SOURCE...)\n", argv[i]);
            return 2;
        }
    if (argc < first + 2) {
        fprintf(stderr, "resbundle: %s (usage: resbundle [--embed|--res] OUTPUT SOURCE...)\n",
                argc == first ? "no OUTPUT and no SOURCE given" : "no SOURCE given");
        return 2;
    }
    Sources src;
    for (int i = first + 1; i < argc; i++)
        if (!ReadSource(argv[i], src)) return 1;
    // "--res" selects the resource file layout; the plain and embedded forms share the same bundle
    // bytes.
    std::vector<uint8_t> bytes = res ? ResFile(src) : Bundle(src);
    std::string text = embed ? EmbedSource(bytes) : std::string(bytes.begin(), bytes.end());
    // The result goes to a file beside the output and takes its name once it is complete, so a
    // failed write leaves an existing output as it was. Being in the same folder, the rename does
    // not have to cross file systems.
    std::string temp = std::string(argv[first]) + ".tmp";
    {
        // The enclosing block closes the stream before the rename. The flush below brings write
        // errors out while they can still be reported.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return Fail(temp, std::string("cannot be written: ") + std::strerror(errno)), 1;
        if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
            // Saved first, because closing and removing the file may change errno before the
            // message is made.
            int err = errno;
            out.close();
            std::remove(temp.c_str());
            return Fail(temp, std::string("cannot be written: ") + std::strerror(err)), 1;
        }
    }
    if (std::rename(temp.c_str(), argv[first]) != 0) {
        int err = errno;
        std::remove(temp.c_str());
        return Fail(argv[first], std::string("cannot be replaced: ") + std::strerror(err)), 1;
    }
    return 0;
}
