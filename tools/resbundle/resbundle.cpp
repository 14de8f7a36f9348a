// resbundle: compiles resource sources into a data bundle (the resource directory format of
// platform/include/vplxres.h), the file that a language resource library is made of here.
//
//   resbundle OUTPUT SOURCE...             writes the bundle file
//   resbundle --embed OUTPUT.cpp SOURCE...  writes a C++ source that defines the bundle as the
//                                           exports "VplxResourceImage" and
//                                           "VplxResourceImageSize" of a code module
//
// Source lines (UTF-8):
//   # comment            blank lines and lines starting with '#' are ignored
//   language LANGID      the entries that follow belong to that language (a number such as
//                        0x409; 0, the default, is neutral)
//   string ID "TEXT"     string resource ID (0-65535); TEXT takes the escapes \" \\ \n \r \t
//                        and \uXXXX
//   complete LANGID      every other language's strings get the strings of LANGID they lack
//   bitmap NAME FILE     bitmap resource (RT_BITMAP 2) named NAME, drawn from a picture file
//                        (below; the path is taken from the source file's folder) into a
//                        16-colour device-independent bitmap
//   bitmap NAME FILE mask  the same picture as a 1-bit mask: black where the picture has
//                        anything but colour 0, white elsewhere (for an AND, then OR overlay)
//   version A.B.C.D      the version resource (RT_VERSION 16, id 1) with that file and product
//                        version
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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const uint32_t kRtString = 6;

struct Entry {
    uint32_t type, id;
    std::vector<uint8_t> data;
    uint32_t language = 0;
};

bool Fail(const std::string& where, const std::string& what)
{
    fprintf(stderr, "resbundle: %s: %s\n", where.c_str(), what.c_str());
    return false;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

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
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return false;
    cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; k++) {
        if (i + k >= s.size()) return false;
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (d & 0x3F);
    }
    static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(extra) + 1;
    return true;
}

// Parses the quoted text starting at s[i] == '"'; the rest of the line may hold only blanks.
bool ParseQuoted(const std::string& s, size_t i, std::u16string& out, std::string& error)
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
                if (i + 4 > s.size()) {
                    error = "short \\u escape";
                    return false;
                }
                uint32_t v = 0;
                for (int k = 0; k < 4; k++) {
                    char h = s[i + k];
                    int d = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                          : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
                    if (d < 0) {
                        error = "bad \\u escape";
                        return false;
                    }
                    v = v * 16 + static_cast<uint32_t>(d);
                }
                i += 4;
                out.push_back(static_cast<char16_t>(v));
                break;
            }
            default:
                error = std::string("unknown escape \\") + e;
                return false;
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
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) i++;
    if (i != s.size()) {
        error = "text after the closing quote";
        return false;
    }
    if (out.size() > 0xFFFF) {
        error = "text longer than 65,535 units";
        return false;
    }
    return true;
}

// --- pictures -------------------------------------------------------------------------

const uint8_t kPalette[16][3] = {  // red, green, blue
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128},
    {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255},
    {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // top-down, one colour index per pixel

    void Set(long x, long y, int c)
    {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(c);
    }
};

bool Numbers(std::istringstream& in, long* out, int n)
{
    for (int i = 0; i < n; i++)
        if (!(in >> out[i]) || out[i] < -4096 || out[i] > 4096) return false;
    std::string rest;
    return !(in >> rest);
}

double Edge(double ax, double ay, double bx, double by, double px, double py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

bool ReadPicture(const std::string& path, Picture& pic, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "picture " + path + " cannot be read";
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
        long v[7];
        auto colour = [&](long c) { return c >= 0 && c <= 15; };
        if (op == "size") {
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
        int count = op == "fill" ? 1 : op == "rect" || op == "frame" || op == "line" ? 5 : op == "disc" ? 4 : op == "tri" ? 7 : 0;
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
            for (long y = v[1]; y < v[1] + v[3]; y++)
                for (long x = v[0]; x < v[0] + v[2]; x++)
                    if (op == "rect" || y == v[1] || y == v[1] + v[3] - 1 || x == v[0] || x == v[0] + v[2] - 1) pic.Set(x, y, c);
        } else if (op == "line") {
            long dx = std::labs(v[2] - v[0]), dy = -std::labs(v[3] - v[1]);
            long sx = v[0] < v[2] ? 1 : -1, sy = v[1] < v[3] ? 1 : -1, err = dx + dy, x = v[0], y = v[1];
            for (;;) {
                pic.Set(x, y, c);
                if (x == v[2] && y == v[3]) break;
                long e2 = 2 * err;
                if (e2 >= dy) { err += dy; x += sx; }
                if (e2 <= dx) { err += dx; y += sy; }
            }
        } else if (op == "disc") {
            for (long y = v[1] - v[2]; y <= v[1] + v[2]; y++)
                for (long x = v[0] - v[2]; x <= v[0] + v[2]; x++)
                    if ((x - v[0]) * (x - v[0]) + (y - v[1]) * (y - v[1]) <= v[2] * v[2]) pic.Set(x, y, c);
        } else {
            long x0 = std::min({v[0], v[2], v[4]}), x1 = std::max({v[0], v[2], v[4]});
            long y0 = std::min({v[1], v[3], v[5]}), y1 = std::max({v[1], v[3], v[5]});
            for (long y = y0; y <= y1; y++)
                for (long x = x0; x <= x1; x++) {
                    double px = x + 0.5, py = y + 0.5;
                    double e0 = Edge(v[0], v[1], v[2], v[3], px, py), e1 = Edge(v[2], v[3], v[4], v[5], px, py);
                    double e2 = Edge(v[4], v[5], v[0], v[1], px, py);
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
    int bits = mask ? 1 : 4, colours = mask ? 2 : 16;
    uint32_t stride = static_cast<uint32_t>((pic.width * bits + 31) / 32 * 4);
    std::vector<uint8_t> out;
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
        const uint8_t* rgb = mask ? kPalette[i ? 15 : 0] : kPalette[i];
        out.push_back(rgb[2]);
        out.push_back(rgb[1]);
        out.push_back(rgb[0]);
        out.push_back(0);
    }
    for (int y = pic.height - 1; y >= 0; y--) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < pic.width; x++) {
            uint8_t c = pic.pixels[static_cast<size_t>(y) * pic.width + x];
            if (mask) {
                if (c == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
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
    PutU16(out, 0);   // length, set below
    PutU16(out, 52);  // VS_FIXEDFILEINFO
    PutU16(out, 0);   // binary
    for (char16_t c : key) PutU16(out, c);  // with the terminator
    while (out.size() % 4) out.push_back(0);
    uint32_t ms = static_cast<uint32_t>(v[0]) << 16 | v[1], ls = static_cast<uint32_t>(v[2]) << 16 | v[3];
    const uint32_t fixed[13] = {0xFEEF04BD, 0x00010000, ms, ls, ms, ls, 0x3F, 0, 0x00040004, 2, 0, 0, 0};
    for (uint32_t f : fixed) PutU32(out, f);
    out[0] = static_cast<uint8_t>(out.size());
    out[1] = static_cast<uint8_t>(out.size() >> 8);
    return out;
}

// --- sources ------------------------------------------------------------------------------

const uint32_t kRtBitmap = 2, kRtVersion = 16;

struct Sources {
    std::map<uint32_t, std::map<uint32_t, std::u16string>> strings;  // language -> id -> text
    std::vector<std::pair<uint32_t, std::string>> order;              // languages in first use
    struct Named { uint32_t type, language; std::u16string name; std::vector<uint8_t> data; };
    std::vector<Named> named;
    std::vector<Entry> numbered;
    bool haveComplete = false;
    uint32_t complete = 0;
};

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

bool ReadSource(const char* path, Sources& src)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return Fail(path, "is a folder, not a source file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "cannot be read");
    std::string line;
    int number = 0;
    uint32_t language = 0;
    while (std::getline(in, line)) {
        number++;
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
                if (n.type == kRtBitmap && n.language == language && n.name == wide) return Fail(where, "bitmap " + name + " defined twice");
            Picture pic;
            std::string error;
            if (!ReadPicture(Folder(path) + "/" + file, pic, error)) return Fail(where, error);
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
            for (auto& e : src.numbered)
                if (e.type == kRtVersion) return Fail(where, "version given twice");
            src.numbered.push_back(Entry{kRtVersion, 1, VersionBlock(v), language});
            continue;
        }
        if (kind != "string") return Fail(where, "unknown resource kind \"" + kind + "\"");
        i = line.find_first_not_of(" \t", kindEnd == std::string::npos ? line.size() : kindEnd);
        if (i == std::string::npos) return Fail(where, "string without an id");
        uint32_t id = 0;
        size_t digits = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 6) {
            id = id * 10 + static_cast<uint32_t>(line[i] - '0');
            i++;
            digits++;
        }
        if (!digits || id > 0xFFFF || (i < line.size() && line[i] != ' ' && line[i] != '\t'))
            return Fail(where, "string id must be a number from 0 to 65535");
        i = line.find_first_not_of(" \t", i);
        std::u16string text;
        std::string error;
        if (i == std::string::npos || !ParseQuoted(line, i, text, error)) return Fail(where, error.empty() ? "string without a text" : error);
        if (!src.strings[language].emplace(id, text).second) return Fail(where, "string " + std::to_string(id) + " defined twice");
    }
    return true;
}

std::vector<Entry> StringBlocks(const std::map<uint32_t, std::u16string>& strings, uint32_t language)
{
    std::vector<Entry> out;
    for (auto it = strings.begin(); it != strings.end();) {
        uint32_t block = it->first / 16;
        Entry e{kRtString, block + 1, {}, language};
        for (uint32_t slot = 0; slot < 16; slot++) {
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

std::vector<uint8_t> Bundle(const Sources& src)
{
    std::vector<Entry> entries;
    std::map<uint32_t, std::map<uint32_t, std::u16string>> strings = src.strings;
    if (src.haveComplete && strings.count(src.complete)) {
        const auto& full = strings[src.complete];
        for (auto& lang : strings)
            for (auto& s : full) lang.second.emplace(s.first, s.second);
    }
    for (auto& lang : strings) {
        std::vector<Entry> blocks = StringBlocks(lang.second, lang.first);
        entries.insert(entries.end(), blocks.begin(), blocks.end());
    }
    entries.insert(entries.end(), src.numbered.begin(), src.numbered.end());
    size_t firstNamed = entries.size();
    for (auto& n : src.named) entries.push_back(Entry{n.type, 0, n.data, n.language});

    std::vector<uint8_t> out = {'V', 'P', 'L', 'X', 'R', 'E', 'S', '1'};
    PutU32(out, static_cast<uint32_t>(entries.size()));
    PutU32(out, 0);
    // The names follow the directory, then the data of every entry.
    uint32_t offset = static_cast<uint32_t>(16 + 20 * entries.size());
    std::vector<uint8_t> names;
    for (size_t k = firstNamed; k < entries.size(); k++) {
        entries[k].id = 0x80000000u | (offset + static_cast<uint32_t>(names.size()));
        for (char16_t c : src.named[k - firstNamed].name) PutU16(names, c);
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
        offset += static_cast<uint32_t>((e.data.size() + 3) & ~size_t(3));
    }
    out.insert(out.end(), names.begin(), names.end());
    for (const Entry& e : entries) {
        out.insert(out.end(), e.data.begin(), e.data.end());
        while (out.size() % 4) out.push_back(0);
    }
    return out;
}

std::string EmbedSource(const std::vector<uint8_t>& bytes)
{
    std::string out =
        "// Generated by resbundle: the resources of this module, found by the resource functions\n"
        "// under the exports below.\n"
        "#include <stddef.h>\n\n"
        "extern \"C\" __attribute__((visibility(\"default\"), aligned(8))) const unsigned char VplxResourceImage[] = {\n";
    char buf[8];
    for (size_t i = 0; i < bytes.size(); i++) {
        snprintf(buf, sizeof buf, "%u,", bytes[i]);
        out += buf;
        if (i % 24 == 23) out += "\n";
    }
    out += "\n};\nextern \"C\" __attribute__((visibility(\"default\"))) const size_t VplxResourceImageSize = sizeof VplxResourceImage;\n";
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            fputs("usage: resbundle [--embed] OUTPUT SOURCE...\n"
                  "  compiles resource sources into a resource bundle (with --embed, a C++ source of it)\n",
                  stdout);
            return 0;
        }
    bool embed = argc > 1 && std::strcmp(argv[1], "--embed") == 0;
    int first = embed ? 2 : 1;
    if (argc < first + 2) {
        fputs("usage: resbundle [--embed] OUTPUT SOURCE...\n", stderr);
        return 2;
    }
    Sources src;
    for (int i = first + 1; i < argc; i++)
        if (!ReadSource(argv[i], src)) return 1;
    std::vector<uint8_t> bytes = Bundle(src);
    std::string text = embed ? EmbedSource(bytes) : std::string(bytes.begin(), bytes.end());
    std::string temp = std::string(argv[first]) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(text.data(), static_cast<std::streamsize>(text.size())))
            return Fail(temp, "cannot be written"), 1;
    }
    if (std::rename(temp.c_str(), argv[first]) != 0) return Fail(argv[first], "cannot be replaced"), 1;
    return 0;
}
