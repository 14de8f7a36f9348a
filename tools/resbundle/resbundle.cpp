// resbundle: compiles resource sources into a data bundle (the resource directory format of
// platform/include/vplxres.h), the file that a language resource library is made of here.
//
//   resbundle OUTPUT SOURCE...
//
// Source lines (UTF-8):
//   # comment            blank lines and lines starting with '#' are ignored
//   string ID "TEXT"     string resource ID (0-65535); TEXT takes the escapes \" \\ \n \r \t
//                        and \uXXXX
// Strings are grouped into string-table blocks of 16 (block (ID / 16) + 1, type RT_STRING 6)
// as a module's string table holds them. A repeated ID, a malformed line or text that is not
// UTF-8 is an error: nothing is written then.
//
// A host build tool: plain standard C++, no Windows services.
#include <cstdint>
#include <cstdio>
#include <cstring>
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

bool ReadSource(const char* path, std::map<uint32_t, std::u16string>& strings)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "cannot be read");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        std::string where = std::string(path) + ":" + std::to_string(number);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        size_t kindEnd = line.find_first_of(" \t", i);
        std::string kind = line.substr(i, kindEnd == std::string::npos ? std::string::npos : kindEnd - i);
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
        if (!strings.emplace(id, text).second) return Fail(where, "string " + std::to_string(id) + " defined twice");
    }
    return true;
}

std::vector<Entry> StringBlocks(const std::map<uint32_t, std::u16string>& strings)
{
    std::vector<Entry> out;
    for (auto it = strings.begin(); it != strings.end();) {
        uint32_t block = it->first / 16;
        Entry e{kRtString, block + 1, {}};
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

std::vector<uint8_t> Bundle(const std::vector<Entry>& entries)
{
    std::vector<uint8_t> out = {'V', 'P', 'L', 'X', 'R', 'E', 'S', '1'};
    PutU32(out, static_cast<uint32_t>(entries.size()));
    PutU32(out, 0);
    uint32_t offset = static_cast<uint32_t>(16 + 20 * entries.size());
    for (const Entry& e : entries) {
        PutU32(out, e.type);
        PutU32(out, e.id);
        PutU32(out, 0);
        PutU32(out, offset);
        PutU32(out, static_cast<uint32_t>(e.data.size()));
        offset += static_cast<uint32_t>((e.data.size() + 3) & ~size_t(3));
    }
    for (const Entry& e : entries) {
        out.insert(out.end(), e.data.begin(), e.data.end());
        while (out.size() % 4) out.push_back(0);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fputs("usage: resbundle OUTPUT SOURCE...\n", stderr);
        return 2;
    }
    std::map<uint32_t, std::u16string> strings;
    for (int i = 2; i < argc; i++)
        if (!ReadSource(argv[i], strings)) return 1;
    std::vector<uint8_t> bytes = Bundle(StringBlocks(strings));
    std::string temp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            return Fail(temp, "cannot be written"), 1;
    }
    if (std::rename(temp.c_str(), argv[1]) != 0) return Fail(argv[1], "cannot be replaced"), 1;
    return 0;
}
