// The in-memory INI reader against the profile API on the same files: generated files of
// every awkward shape (blanks, quotes, duplicate sections and keys, bare keys, comments, odd
// line ends, NULs, the three encodings) read key by key in random orders with one cursor per
// section, at full and short buffer sizes; the circular cursor; and the line builder, whose
// lines must read back unchanged through the profile API whatever the value holds.
#include "test_root.h"
#include "settings/base/vsu_ini.h"
#include <random>
#include <string>
#include <vector>

namespace {
const WCHAR kFile[] = u"C:\\ini\\test.ini";

class IniReaderTest : public RootTest {
protected:
    void Write(const std::string& bytes) { WriteHostFile(Host(kFile), bytes); }
    static std::string Ansi(const std::u16string& s)
    {
        int n = WideCharToMultiByte(CP_ACP, 0, s.data(), (int)s.size(), NULL, 0, NULL, NULL);
        std::string out(n, '\0');
        WideCharToMultiByte(CP_ACP, 0, s.data(), (int)s.size(), out.data(), n, NULL, NULL);
        return out;
    }
    static std::string Utf16(const std::u16string& s, bool big)
    {
        std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : s) {
            char lo = (char)(c & 0xFF), hi = (char)(c >> 8);
            out += big ? hi : lo;
            out += big ? lo : hi;
        }
        return out;
    }
    static std::string Utf8(const std::u16string& s)
    {
        int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), NULL, 0, NULL, NULL);
        std::string out(n, '\0');
        WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), out.data(), n, NULL, NULL);
        return "\xEF\xBB\xBF" + out;
    }
    // What the profile API answers, and what the reader answers, for one lookup.
    struct Answer {
        std::u16string text;
        DWORD n;
        bool operator==(const Answer& o) const { return text == o.text && n == o.n; }
    };
    static Answer Profile(const std::u16string& section, const std::u16string& key, LPCWSTR def, DWORD cap)
    {
        std::vector<WCHAR> buf(cap + 1, u'#');
        DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), def, buf.data(), cap, kFile);
        return {std::u16string(buf.data()), n};
    }
    static Answer Reader(const WCHAR* text, const std::u16string& section, const std::u16string& key, LPCWSTR def, DWORD cap,
                         UINT32* cursor)
    {
        std::vector<WCHAR> buf(cap + 1, u'#');
        const WCHAR* s = VsuFindSection(section.c_str(), text);
        DWORD n = VsuGetKeyValue(key.c_str(), def, buf.data(), cap, s, cursor);
        return {std::u16string(buf.data()), n};
    }
};

std::string U8s(const std::u16string& s) { return U8(s.c_str()); }

// Names and values that exercise the profile API's rules.
const std::vector<std::u16string> kNames = {u"a", u"A", u"b", u"key", u"KEY", u"a b", u"\u00e9", u"\u00c9", u"x]y", u""};
const std::vector<std::u16string> kValues = {u"1",   u"",    u" v ", u"\"q\"",         u"'s'", u"\"mixed'", u"\"",
                                             u"a=b", u"[x]", u";c",  u"\u00e9t\u00e9", u"\t",  u"''",       u"\"\"x\"\""};
const std::vector<std::u16string> kBlanks = {u"", u" ", u"\t", u"  ", u"\x1A"};
const std::vector<std::u16string> kEnds = {u"\r\n", u"\n", u"\r", u"\n\r"};

std::u16string Pick(std::mt19937& r, const std::vector<std::u16string>& v) { return v[r() % v.size()]; }

std::u16string RandomFile(std::mt19937& r)
{
    std::u16string t;
    int lines = 1 + (int)(r() % 24);
    for (int i = 0; i < lines; i++) {
        switch (r() % 8) {
        case 0:
        case 1:
            t += Pick(r, kBlanks) + u"[" + Pick(r, kBlanks) + Pick(r, kNames) + Pick(r, kBlanks) + u"]" + Pick(r, kBlanks);
            break;
        case 2: t += Pick(r, kBlanks) + Pick(r, kNames); break;  // a key without '='
        case 3: t += u";" + Pick(r, kNames) + u"=" + Pick(r, kValues); break;
        case 4: t += Pick(r, kBlanks); break;
        case 5: t += u"[" + Pick(r, kNames); break;  // a header without ']'
        default:
            t += Pick(r, kBlanks) + Pick(r, kNames) + Pick(r, kBlanks) + u"=" + Pick(r, kBlanks) + Pick(r, kValues) +
                 Pick(r, kBlanks);
        }
        if (r() % 29 == 0) t += u'\0';
        if (i + 1 < lines || r() % 2) t += Pick(r, kEnds);
    }
    return t;
}

TEST_F(IniReaderTest, AgreesWithTheProfileApiOnGeneratedFiles)
{
    std::mt19937 r(20261215);
    const LPCWSTR defaults[] = {u"", u"dflt", u"dflt  "};
    for (int round = 0; round < 300; round++) {
        std::u16string file = RandomFile(r);
        std::string bytes;
        switch (round % 4) {
        case 0: bytes = Ansi(file); break;
        case 1: bytes = Utf16(file, false); break;
        case 2: bytes = Utf16(file, true); break;
        default: bytes = Utf8(file); break;
        }
        Write(bytes);
        WCHAR* text = VsuParseText((const BYTE*)bytes.data(), (DWORD)bytes.size());
        ASSERT_NE(text, nullptr);
        for (const std::u16string& section : kNames) {
            // Every key of the vocabulary twice in a random order with one cursor, as the
            // setting-file loader reads a section.
            std::vector<std::u16string> keys = kNames;
            keys.insert(keys.end(), kNames.begin(), kNames.end());
            std::shuffle(keys.begin(), keys.end(), r);
            UINT32 cursor = 0;
            for (const std::u16string& key : keys) {
                LPCWSTR def = defaults[r() % 3];
                DWORD cap = r() % 3 ? 64 : 1 + r() % 4;
                Answer want = Profile(section, key, def, cap);
                Answer got = Reader(text, section, key, def, cap, &cursor);
                ASSERT_EQ(U8s(got.text), U8s(want.text)) << "round " << round << " [" << U8s(section) << "] " << U8s(key)
                                                         << " cap " << cap << " file " << U8s(file);
                ASSERT_EQ(got.n, want.n) << "round " << round;
            }
        }
        VsuFreeFileText(text);
    }
}

TEST_F(IniReaderTest, NamedCasesAgreeWithTheProfileApi)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char16_t* section;
        const char16_t* key;
        const char* want;
    };
    const Case cases[] = {
        {"quotes removed once", "[s]\r\nk=\"v\"\r\n", u"s", u"k", "v"},
        {"single quotes", "[s]\r\nk='v'\r\n", u"s", u"k", "v"},
        {"unmatched quote kept", "[s]\r\nk=\"v'\r\n", u"s", u"k", "\"v'"},
        {"blanks around =", "[s]\r\n  k \t=  v  \r\n", u"s", u"k", "v"},
        {"blanks around the header", "  [ s ]  \r\nk=v\r\n", u"s", u"k", "v"},
        {"first of duplicate sections", "[s]\r\nk=1\r\n[S]\r\nk=2\r\nj=3\r\n", u"s", u"j", "<default>"},
        {"first of duplicate keys", "[s]\r\nk=1\r\nK=2\r\n", u"s", u"k", "1"},
        {"bare key hides a later one", "[s]\r\nk\r\nk=2\r\n", u"s", u"k", "<default>"},
        {"next section ends the walk", "[s]\r\n[t]\r\nk=1\r\n", u"s", u"k", "<default>"},
        {"no final line end", "[s]\r\na=1\r\nk=last", u"s", u"k", "last"},
        {"empty value", "[s]\r\nk=\r\n", u"s", u"k", ""},
        {"NUL ends the line", std::string("[s]\r\nk=ab\0cd\r\nj=2\r\n", 19), u"s", u"j", "2"},
        {"comment", "[s]\r\n;k=1\r\n", u"s", u"k", "<default>"},
        {"missing file", "", u"s", u"k", "<default>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.bytes);
        WCHAR* text = VsuParseText((const BYTE*)c.bytes.data(), (DWORD)c.bytes.size());
        UINT32 cursor = 0;
        Answer got = Reader(text, c.section, c.key, u"<default>", 64, &cursor);
        EXPECT_EQ(U8s(got.text), c.want);
        EXPECT_EQ(got, Profile(c.section, c.key, u"<default>", 64));
        VsuFreeFileText(text);
    }
}

TEST_F(IniReaderTest, CursorStepsThroughTheSectionAndWrapsOnce)
{
    std::string bytes = "[s]\r\na=1\r\nb=2\r\nc=3\r\n[t]\r\nd=4\r\n";
    WCHAR* text = VsuParseText((const BYTE*)bytes.data(), (DWORD)bytes.size());
    const WCHAR* s = VsuFindSection(u"S", text);
    ASSERT_NE(s, nullptr);
    WCHAR buf[8];
    UINT32 cursor = 0;
    // In file order each key is the line at the cursor.
    struct Step {
        const char16_t* key;
        const char* value;
        UINT32 cursorAfter;
    } steps[] = {
        {u"a", "1", 4},  {u"b", "2", 8}, {u"c", "3", 12}, {u"a", "1", 4},  // wraps to the start once
        {u"d", "", 4},                    // in the next section only: not found, cursor kept
        {u"c", "3", 12}, {u"zz", "", 0},  // not found after a walk to the end: cursor back to 0
    };
    for (const Step& st : steps) {
        VsuGetKeyValue(st.key, u"", buf, 8, s, &cursor);
        EXPECT_EQ(U8(buf), st.value) << U8(st.key);
        EXPECT_EQ(cursor, st.cursorAfter) << U8(st.key);
    }
    EXPECT_EQ(VsuReadSectionInt(u"c", -1, s, &cursor), 3);
    EXPECT_EQ(VsuFindSection(u"[s]", text), nullptr);
    EXPECT_EQ(VsuFindSection(u"u", text), nullptr);
    EXPECT_EQ(VsuFindSection(u"s", nullptr), nullptr);
    // No section: the default, and the cursor is reset.
    cursor = 7;
    EXPECT_EQ(VsuGetKeyValue(u"a", u"def ", buf, 8, nullptr, &cursor), 3u);
    EXPECT_EQ(U8(buf), "def");
    EXPECT_EQ(cursor, 0u);
    VsuFreeFileText(text);
}

TEST_F(IniReaderTest, NumbersReadAsTheProfileApiReadsThem)
{
    const char* values[] = {"12", " -7", "0x1F", "0o17", "0b101", "4294967295", "99999999999", "12abc", "", "-", "+3"};
    std::string bytes = "[n]\r\n";
    for (size_t i = 0; i < sizeof values / sizeof *values; i++) bytes += "k" + std::to_string(i) + "=" + values[i] + "\r\n";
    Write(bytes);
    WCHAR* text = VsuParseText((const BYTE*)bytes.data(), (DWORD)bytes.size());
    const WCHAR* s = VsuFindSection(u"n", text);
    UINT32 cursor = 0;
    for (size_t i = 0; i < sizeof values / sizeof *values; i++) {
        std::u16string key = U16(("k" + std::to_string(i)).c_str());
        EXPECT_EQ((UINT)VsuReadSectionInt(key.c_str(), 55, s, &cursor), GetPrivateProfileIntW(u"n", key.c_str(), 55, kFile))
            << values[i];
    }
    VsuFreeFileText(text);
}

TEST_F(IniReaderTest, LoadingFiles)
{
    // A path without a drive letter is refused; a missing file is not read, and reading never
    // creates it; an empty file reads as an empty text.
    EXPECT_EQ(VsuReadFileText(u"\\\\srv\\share\\a.ini", 0), nullptr);
    EXPECT_EQ(VsuReadFileText(u"a.ini", 0), nullptr);
    EXPECT_EQ(VsuReadFileText(nullptr, 0), nullptr);
    WriteHostFile(Host(u"C:\\ini\\keep"), "");
    EXPECT_EQ(VsuReadFileText(u"C:\\ini\\missing.ini", 0), nullptr);
    EXPECT_EQ(GetFileAttributesW(u"C:\\ini\\missing.ini"), INVALID_FILE_ATTRIBUTES);
    WCHAR* text = VsuReadFileText(u"C:\\ini\\keep", 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], 0);
    VsuFreeFileText(text);
    // A file too small for the large-file mode is refused.
    Write("[s]\r\nk=v\r\n");
    EXPECT_EQ(VsuReadFileText(kFile, 1), nullptr);
    text = VsuReadFileText(kFile, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(U8(text), "[s]\nk=v\n");
    VsuFreeFileText(text);
    EXPECT_TRUE(VsuFreeFileText(nullptr));
}

TEST_F(IniReaderTest, WrittenLinesReadBackUnchanged)
{
    std::mt19937 r(7);
    WriteHostFile(Host(u"C:\\ini\\keep"), "");
    const std::vector<std::u16string> values = {u"plain", u"",    u" lead", u"trail ", u"\"q\"", u"'s'",    u"\"open",
                                                u"a=b",   u"[x]", u";c",    u"\t",     u"\"\"",  u"x\"y\"", u"\u00e9"};
    for (int round = 0; round < 50; round++) {
        std::vector<WCHAR> buf(4096, u'#');
        UINT32 cursor = 0;
        std::vector<std::u16string> written;
        for (int i = 0; i < 12; i++) {
            std::u16string v = Pick(r, values) + Pick(r, values);
            std::u16string key = u"Key" + U16(std::to_string(i).c_str());
            ASSERT_TRUE(VsuAppendKey(&cursor, key.c_str(), v.c_str(), buf.data(), (UINT32)buf.size()));
            written.push_back(v);
        }
        DWORD n = VsuSplitLines(buf.data(), cursor);
        buf[n] = 0;
        ASSERT_TRUE(WritePrivateProfileSectionW(u"w", buf.data(), kFile));
        WCHAR* text = VsuReadFileText(kFile, 0);
        UINT32 readCursor = 0;
        for (size_t i = 0; i < written.size(); i++) {
            std::u16string key = u"Key" + U16(std::to_string(i).c_str());
            EXPECT_EQ(U8s(Profile(u"w", key, u"?", 256).text), U8s(written[i])) << "round " << round;
            EXPECT_EQ(U8s(Reader(text, u"w", key, u"?", 256, &readCursor).text), U8s(written[i]));
        }
        VsuFreeFileText(text);
    }
}

TEST_F(IniReaderTest, TheLineBuilderRefusesWhatWouldInjectLines)
{
    WCHAR buf[64];
    struct Case {
        const char16_t* key;
        const char16_t* value;
        UINT32 capacity;
        BOOL ok;
        const char* line;
    } cases[] = {
        {u"Key", u"v", 64, TRUE, "Key=v\r\n"},
        {u"Key", u"x\r\nOther=v", 64, FALSE, ""},
        {u"Key", u"x\nOther", 64, FALSE, ""},
        {u"Key", u"x\r", 64, FALSE, ""},
        {u"K\r\nX", u"v", 64, FALSE, ""},
        {u"K=X", u"v", 64, FALSE, ""},
        {u"[K]", u"v", 64, FALSE, ""},
        {u" ;K", u"v", 64, FALSE, ""},
        {u"  ", u"v", 64, FALSE, ""},
        {u"", u"v", 64, TRUE, ""},  // an empty key appends nothing
        {u"Key", u" v", 64, TRUE, "Key=\" v\"\r\n"},
        {u"Key", u"12345", 11, FALSE, ""},  // the line and its terminator need 12
        {u"Key", u"12345", 12, TRUE, "Key=12345\r\n"},
    };
    for (const Case& c : cases) {
        for (WCHAR& w : buf) w = u'#';
        buf[0] = 0;
        UINT32 cursor = 0;
        EXPECT_EQ(VsuAppendKey(&cursor, c.key, c.value, buf, c.capacity), c.ok) << U8(c.key) << "=" << U8(c.value);
        EXPECT_EQ(U8(buf), c.line) << U8(c.key);
        EXPECT_EQ(cursor, (UINT32)std::string(c.line).size());
    }
    UINT32 cursor = 0;
    EXPECT_FALSE(VsuAppendKey(nullptr, u"k", u"v", buf, 64));
    EXPECT_FALSE(VsuAppendKey(&cursor, nullptr, u"v", buf, 64));
    EXPECT_FALSE(VsuAppendKey(&cursor, u"k", nullptr, buf, 64));
    EXPECT_FALSE(VsuAppendKey(&cursor, u"k", u"v", nullptr, 64));
}

TEST_F(IniReaderTest, SplittingLines)
{
    struct Case {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"a=1\r\nb=2\r\n", std::u16string(u"a=1\0b=2\0", 8)},
        {u"a\nb\rc", std::u16string(u"a\0b\0c", 5)},
        {u"a\r\n\r\nb", std::u16string(u"a\0\0b", 4)},  // a blank line: an empty entry
        {u"\n\n", std::u16string(u"\0", 1)},
    };
    for (const Case& c : cases) {
        std::u16string t = c.in;
        DWORD n = VsuSplitLines(t.data(), (DWORD)t.size());
        EXPECT_EQ(t.substr(0, n), c.out) << U8s(c.in);
    }
}
}
