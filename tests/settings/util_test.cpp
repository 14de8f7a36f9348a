// File-name splitting, extension replacement and the section-name rule.
#include "test_root.h"
#include <settings/util.h>
#include <string>

namespace {

TEST(UtilNames, SplitsBaseNameStemAndExtension)
{
    struct Case {
        const char16_t* path;
        const char16_t* base;
        const char16_t* ext;   // text returned by PathGetExt
        int extLen;
        int stemLen;
        bool shortExt;
    } cases[] = {
        {u"C:\\dir\\a.b.ini", u"a.b.ini", u"ini", 3, 1, true},
        {u"dir.d\\name", u"name", u"name", 0, 4, false},      // no '.' in the base name
        {u"C:\\dir\\.ini", u".ini", u"ini", 3, 0, false},    // empty stem
        {u"C:\\dir\\file.html", u"file.html", u"html", 4, 4, false},
        {u"file.x", u"file.x", u"x", 1, 4, true},
        {u"file.", u"file.", u"", 0, 4, false},
        {u"plain", u"plain", u"plain", 0, 5, false},
        {u"C:\\dir\\", u"", u"C:\\dir\\", 0, 0, false},     // empty base name: the path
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
        {u"dir.d\\name", u"vsq", 1, u"dir.d\\name.vsq"},   // the directory's '.' is not touched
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

}  // namespace
