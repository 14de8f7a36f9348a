// Text conversion, file-name splitting, extension replacement and the section-name rule.
#include "test_root.h"
#include <settings/base/util.h>
#include <string>

namespace {

TEST(UtilNames, SplitsBaseNameStemAndExtension)
{
    struct Case {
        const char16_t* path;
        const char16_t* base;
        const char16_t* ext;  // text returned by PathGetExt
        int extLen;
        int stemLen;
        bool shortExt;
    } cases[] = {
        {u"C:\\dir\\a.b.ini", u"a.b.ini", u"ini", 3, 1, true},
        {u"dir.d\\name", u"name", u"name", 0, 4, false},   // no '.' in the base name
        {u"C:\\dir\\.ini", u".ini", u"ini", 3, 0, false},  // empty stem
        {u"C:\\dir\\file.html", u"file.html", u"html", 4, 4, false},
        {u"file.x", u"file.x", u"x", 1, 4, true},
        {u"file.", u"file.", u"", 0, 4, false},
        {u"plain", u"plain", u"plain", 0, 5, false},
        {u"C:\\dir\\", u"", u"C:\\dir\\", 0, 0, false},  // empty base name: the path
        {u"", u"", u"", 0, 0, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(U8(c.path));
        EXPECT_EQ(std::u16string(PathGetBaseName(c.path)), c.base);
        int len = -1;
        EXPECT_EQ(std::u16string(PathGetExt(c.path, &len)), c.ext);
        EXPECT_EQ(len, c.extLen);
        len = -1;
        LPCWSTR stem = PathGetStem(c.path, &len);
        EXPECT_EQ(len, c.stemLen);
        EXPECT_EQ(std::u16string(stem), *c.base ? std::u16string(c.base) : std::u16string(c.path));
        EXPECT_EQ(PathHasShortExt(c.path), c.shortExt ? TRUE : FALSE);
        EXPECT_EQ(PathCheckShortExt(c.path), c.shortExt ? 1 : 0);
    }
    EXPECT_EQ(PathGetBaseName(nullptr), nullptr);
    EXPECT_EQ(PathGetExt(nullptr, nullptr), nullptr);
    EXPECT_EQ(PathGetStem(nullptr, nullptr), nullptr);
    EXPECT_FALSE(PathHasShortExt(nullptr));
}

TEST(UtilNames, ReplacesTheExtensionOfTheBaseName)
{
    struct Case {
        const char16_t* name;
        const char16_t* ext;
        int result;
        const char16_t* out;
    } cases[] = {
        {u"C:\\dir\\set.vss", u"vsq", 1, u"C:\\dir\\set.vsq"},
        {u"a.b.c", u"vsr", 1, u"a.b.vsr"},
        {u"dir.d\\name", u"vsq", 1, u"dir.d\\name.vsq"},  // the directory's '.' is not touched
        {u"name.", u"ini", 1, u"name.ini"},
        {u"C:\\dir\\", u"vsq", 0, u""},
        {u"", u"vsq", 0, u"untouched"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(U8(c.name));
        WCHAR out[MAX_PATH] = u"untouched";
        EXPECT_EQ(PathReplaceExt(out, c.name, c.ext), c.result);
        EXPECT_EQ(std::u16string(out), c.out);
    }
    WCHAR out[MAX_PATH];
    EXPECT_EQ(PathReplaceExtQuality(out, u"x\\q.ini"), 1);
    EXPECT_EQ(std::u16string(out), u"x\\q.vsq");
    EXPECT_EQ(PathReplaceExt(nullptr, u"a.b", u"c"), 0);
    EXPECT_EQ(PathReplaceExt(out, nullptr, u"c"), 0);
    EXPECT_EQ(PathReplaceExt(out, u"a.b", nullptr), 0);

    // In place, and at the buffer limit: 255 + "." + 3 + terminator = 260 fits, one more not.
    std::u16string stem(255, u's');
    WCHAR buf[MAX_PATH + 8];
    std::u16string in = stem + u".ab";
    memcpy(buf, in.c_str(), (in.size() + 1) * sizeof(WCHAR));
    EXPECT_EQ(PathReplaceExt(buf, buf, u"xyz"), 1);
    EXPECT_EQ(std::u16string(buf), stem + u".xyz");
    in = stem + u"s.ab";
    EXPECT_EQ(PathReplaceExt(out, in.c_str(), u"xyz"), 0);
    EXPECT_EQ(out[0], 0);
}

TEST(UtilNames, SectionNamesLoseTheirBrackets)
{
    WCHAR a[] = u"[A]";
    EXPECT_EQ(IniSanitizeSectionName(a), a);
    EXPECT_EQ(std::u16string(a), u",A,");
    WCHAR b[] = u"x]]y[z";
    IniSanitizeSectionName(b);
    EXPECT_EQ(std::u16string(b), u"x,,y,z");
    EXPECT_EQ(IniSanitizeSectionName(nullptr), nullptr);
    EXPECT_EQ(std::u16string(IniGetBatchInstallDoneKey()), u"BatchInstallDone");
}

class UtilText : public RootTest {};

TEST_F(UtilText, AnsiToWideAlwaysEndsInsideTheCapacity)
{
    struct Case {
        const char* in;
        int capacity;
        const char16_t* out;
    } cases[] = {
        {"abcdefghijklmnopqrst", 16, u"abcdefghijklmno"},  // 15 characters and a terminator
        {"abcdefghijklmnopqrst", 0, u"abcdefghijklmnopqrst"},
        {"abcdefghijklmnopqrst", -3, u"abcdefghijklmnopqrst"},
        {"abc", 4, u"abc"},
        {"abcd", 4, u"abc"},
        {"", 1, u""},
        {"x", 1, u""},
        {"caf\xe9", 8, u"caf\u00e9"},  // code page 1252
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.in);
        WCHAR buf[40];
        for (auto& w : buf) w = u'#';
        EXPECT_EQ(UtilAnsiToWide(buf, c.in, c.capacity), buf);
        EXPECT_EQ(std::u16string(buf), c.out);
        int cap = c.capacity > 0 ? c.capacity : (int)strlen(c.in) + 1;
        EXPECT_EQ(buf[cap], u'#');  // nothing written beyond the capacity
    }
    WCHAR buf[4] = u"zz";
    EXPECT_EQ(UtilAnsiToWide(nullptr, "a", 4), nullptr);
    EXPECT_EQ(UtilAnsiToWide(buf, nullptr, 4), buf);
    EXPECT_EQ(buf[0], 0);
}

TEST_F(UtilText, WideToAnsiAlwaysTerminates)
{
    struct Case {
        const char16_t* in;
        int capacity;
        const char* out;
    } cases[] = {
        {u"abcdefghijklmnopqrst", 16, "abcdefghijklmno"},  // 20 characters into 16 bytes
        {u"abcdefghijklmnopqrst", 0, "abcdefghijklmnopqrst"},
        {u"abc", 4, "abc"},
        {u"abcd", 4, "abc"},
        {u"x", 1, ""},
        {u"caf\u00e9", 8, "caf\xe9"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.out);
        char buf[40];
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(UtilWideToAnsi(buf, c.in, c.capacity), buf);
        EXPECT_STREQ(buf, c.out);
        int cap = c.capacity > 0 ? c.capacity : (int)std::u16string(c.in).size() + 1;
        EXPECT_EQ(buf[cap], '#');
        for (int i = (int)strlen(c.out); i < cap; i++) EXPECT_EQ(buf[i], 0) << i;  // zero-filled
    }
}

TEST_F(UtilText, WideToAnsiCutsDoubleByteTextAtACharacterBoundary)
{
    PLAT_MACHINE_CONFIG cfg;
    ASSERT_TRUE(PlatGetMachineConfig(&cfg));
    cfg.acp = 932;
    ASSERT_TRUE(PlatSetMachineConfig(&cfg));
    // Ten hiragana, two bytes each in code page 932.
    const char16_t* text = u"\u3042\u3044\u3046\u3048\u304a\u304b\u304d\u304f\u3051\u3053";
    char buf[24];
    memset(buf, '#', sizeof buf);
    UtilWideToAnsi(buf, text, 16);
    EXPECT_EQ(strlen(buf), 14u);  // seven characters; the eighth would need bytes 14 and 15
    EXPECT_EQ(buf[15], 0);
    EXPECT_EQ(buf[16], '#');
    WCHAR back[16];
    UtilAnsiToWide(back, buf, 16);
    EXPECT_EQ(std::u16string(back), std::u16string(text).substr(0, 7));
    // Mixed single and double bytes: "a" + 3 hiragana = 7 bytes, capacity 7 keeps "a" + 2.
    UtilWideToAnsi(buf, u"a\u3042\u3044\u3046", 7);
    EXPECT_EQ(strlen(buf), 5u);
}

}  // namespace
