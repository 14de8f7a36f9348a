// The lstr* family, CompareString's ordering and flags, and the Char* helpers.
#include "test_root.h"
#include <algorithm>
#include <vector>

namespace {
// Checks comparison, copying, case mapping and character stepping in the Windows-style string
// functions against literal expected results. Comparison cases are mostly table rows of UTF-8 text
// that Cmp widens to UTF-16 for CompareStringW, while the other tests call the functions directly
// with wide or ANSI strings. Where a call is meant to fail, the last error is cleared first, so
// that the code read afterwards comes from that call. The test of character steps switches the
// machine's ANSI code page halfway through, so the byte-string checks after the switch depend on
// that order.
class StringTest : public RootTest {};

// Returns the raw CompareStringW result, which is 1, 2 or 3 for less, equal and greater and 0 for
// failure, so callers compare it with the CSTR constants and not with zero.
int Cmp(const char* a, const char* b, DWORD flags = 0)
{
    // The wide copies are named locals because the pointers from c_str must stay valid during the
    // call; -1 then marks both strings as null-terminated.
    std::u16string wa = U16(a), wb = U16(b);
    return CompareStringW(LOCALE_USER_DEFAULT, flags, wa.c_str(), -1, wb.c_str(), -1);
}
}

TEST_F(StringTest, CompareStringOrdersLikeWindows)
{
    struct Case {
        const char* a;
        const char* b;
        DWORD flags;
        int want;
    } cases[] = {
        {"abc", "abc", 0, CSTR_EQUAL},
        {"abc", "ABC", NORM_IGNORECASE, CSTR_EQUAL},
        {"abc", "ABC", 0, CSTR_LESS_THAN},  // lower case first
        {"a", "B", 0, CSTR_LESS_THAN},      // alphabetical, not by code
        {"a", "B", NORM_IGNORECASE, CSTR_LESS_THAN},
        {"_", "a", NORM_IGNORECASE, CSTR_LESS_THAN},  // symbols before letters
        {"1", "a", 0, CSTR_LESS_THAN},                // digits before letters
        {"_", "1", 0, CSTR_LESS_THAN},                // symbols before digits
        {"abc", "abcd", 0, CSTR_LESS_THAN},
        {"", "", 0, CSTR_EQUAL},
        {"", "a", 0, CSTR_LESS_THAN},
        {"co-op", "coop", 0, CSTR_GREATER_THAN},  // word sort: hyphen nearly ignored
        {"co-op", "cop", 0, CSTR_LESS_THAN},
        {"co-op", "coop", SORT_STRINGSORT, CSTR_LESS_THAN},  // string sort: hyphen is a symbol
        {"it's", "its", 0, CSTR_GREATER_THAN},
        {"résumé", "resume", 0, CSTR_GREATER_THAN},
        {"résumé", "resume", NORM_IGNORENONSPACE, CSTR_EQUAL},
        {"résumé", "resumf", 0, CSTR_LESS_THAN},  // accents count after letters
        {"Über", "uber", NORM_IGNORECASE | NORM_IGNORENONSPACE, CSTR_EQUAL},
        {"a.b", "ab", NORM_IGNORESYMBOLS, CSTR_EQUAL},
        {"a b", "ab", NORM_IGNORESYMBOLS, CSTR_EQUAL},
        {"Ａ", "A", NORM_IGNOREWIDTH, CSTR_EQUAL},
        {"Ａ", "A", 0, CSTR_GREATER_THAN},
        {"ΑΒΓ", "αβγ", NORM_IGNORECASE, CSTR_EQUAL},
        {"Жук", "жук", NORM_IGNORECASE, CSTR_EQUAL},
        {"ア", "あ", NORM_IGNOREKANATYPE, CSTR_EQUAL},
        {"Ab", "aB", 0, CSTR_GREATER_THAN},  // the first case difference decides
    };
    for (auto& c : cases) EXPECT_EQ(Cmp(c.a, c.b, c.flags), c.want) << c.a << " vs " << c.b << " flags " << c.flags;
    // The ordering is a consistent sort.
    std::vector<std::string> words = {"b", "äpple", "Apple", "_x", "10", "apple", "2", "a-b", "ab", "Zeta", "zeta"};
    // std::sort needs a strict ordering, so the predicate is true for CSTR_LESS_THAN alone and
    // equal strings give false both ways round.
    std::sort(words.begin(), words.end(),
              [](const std::string& x, const std::string& y) { return Cmp(x.c_str(), y.c_str()) == CSTR_LESS_THAN; });
    // "10" precedes "2" because digits compare character by character. "ab" precedes "a-b" since
    // the hyphen only breaks the tie, and "Apple" precedes "äpple" because an accent outweighs a
    // case difference.
    std::vector<std::string> want = {"_x", "10", "2", "ab", "a-b", "apple", "Apple", "äpple", "b", "zeta", "Zeta"};
    EXPECT_EQ(words, want);
}

TEST_F(StringTest, CompareStringArguments)
{
    // With explicit lengths the tails "def" and "xyz" are never compared.
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"abcdef", 3, u"abcxyz", 3), CSTR_EQUAL);
    // A counted length can be mixed with -1: this compares "ab" with "abc", and the shorter prefix
    // sorts first.
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"abc", 2, u"abc", -1), CSTR_LESS_THAN);
    SetLastError(0);
    // Failure returns 0, which is none of the three CSTR results, so a caller can tell it from an
    // ordering.
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0x40000000, u"a", -1, u"a", -1), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
    SetLastError(0);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, nullptr, -1, u"a", -1), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // In code page 1252 these bytes are É and é, so equality needs them decoded as letters before
    // case is ignored.
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "\xC9T\xC9", -1, "\xE9t\xE9", -1), CSTR_EQUAL);
}

TEST_F(StringTest, LstrFamily)
{
    EXPECT_EQ(lstrcmpiW(u"Printer", u"PRINTER"), 0);
    EXPECT_LT(lstrcmpiW(u"a", u"B"), 0);
    EXPECT_GT(lstrcmpiW(u"b", u"A"), 0);
    EXPECT_LT(lstrcmpW(u"abc", u"ABC"), 0);
    EXPECT_EQ(lstrcmpW(u"abc", u"abc"), 0);
    // A null pointer sorts before a string, and two nulls are equal.
    EXPECT_LT(lstrcmpW(nullptr, u"a"), 0);
    EXPECT_GT(lstrcmpW(u"a", nullptr), 0);
    EXPECT_EQ(lstrcmpW(nullptr, nullptr), 0);
    EXPECT_EQ(lstrcmpiA("HELLO", "hello"), 0);
    EXPECT_LT(lstrcmpA("a", "b"), 0);
    EXPECT_EQ(lstrlenW(u"abc"), 3);
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenA("abcd"), 4);

    // The count includes the terminator: 3 copies "ab" and 1 writes an empty string. With 0
    // nothing is written, so the four '#' survive, and 10 exceeds the source, so all of it is
    // copied.
    struct Case {
        int max;
        const char* want;
    } cases[] = {{0, "####"}, {1, ""}, {3, "ab"}, {10, "abcdef"}};
    for (auto& c : cases) {
        WCHAR buf[12] = {'#', '#', '#', '#', 0};
        EXPECT_EQ(lstrcpynW(buf, u"abcdef", c.max), buf);
        EXPECT_EQ(U8(buf), c.want) << c.max;
    }
    char abuf[4];
    EXPECT_STREQ(lstrcpynA(abuf, "abcdef", 4), "abc");
    WCHAR buf[16];
    lstrcpyW(buf, u"ab");
    lstrcatW(buf, u"cd");
    EXPECT_EQ(U8(buf), "abcd");
    // A null destination is reported by a null return.
    EXPECT_EQ(lstrcpyW(nullptr, u"x"), nullptr);
    char cat[16] = "x";
    // lstrcpyA returns its destination, which lets the append run on the same buffer.
    EXPECT_STREQ(lstrcatA(lstrcpyA(cat, "ab"), "cd"), "abcd");
}

TEST_F(StringTest, CaseAndCharacterSteps)
{
    // The mapping works in place, one character for one. The ligature ﬀ has no single capital and
    // stays, while ÿ becomes Ÿ, which lies outside Latin-1.
    std::u16string s = U16("abcäöüÿ ﬀ 123");
    CharUpperW(s.data());
    EXPECT_EQ(U8(s.c_str()), "ABCÄÖÜŸ ﬀ 123");
    CharLowerW(s.data());
    EXPECT_EQ(U8(s.c_str()), "abcäöüÿ ﬀ 123");
    // A value with zero high bits is taken as one character instead of a pointer, and the
    // converted character comes back in the same form.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(u'é')))),
              static_cast<UINT_PTR>(u'É'));
    WCHAR part[] = u"abcd";
    EXPECT_EQ(CharUpperBuffW(part, 2), 2u);
    EXPECT_EQ(U8(part), "ABcd");
    char a[] = "ab\xE9";
    CharUpperA(a);
    EXPECT_STREQ(a, "AB\xC9");

    const WCHAR* w = u"a\u0301b";  // a with a combining accent is one step
    EXPECT_EQ(CharNextW(w), w + 2);
    EXPECT_EQ(CharPrevW(w, w + 2), w);
    // w + 3 is the terminator, and stepping from there stays put.
    EXPECT_EQ(CharNextW(w + 3), w + 3);

    PLAT_MACHINE_CONFIG cfg;
    ASSERT_TRUE(PlatGetMachineConfig(&cfg));
    // The configuration is read first and written back whole, so that just the code page changes.
    // In 932, 0x83 is a lead byte that takes the next byte with it.
    cfg.acp = 932;
    ASSERT_TRUE(PlatSetMachineConfig(&cfg));
    // The literal is split because "a" is a hex digit and would otherwise be read as part of the
    // \x5C escape.
    const char* j = "\x83\x5C"
                    "a";  // "ソa": the 0x5C trail byte is not a character
    EXPECT_EQ(CharNextA(j), j + 2);
    EXPECT_EQ(CharPrevA(j, j + 2), j);
    EXPECT_EQ(CharPrevA(j, j + 3), j + 2);
    char kana[] = "\x83\x5C"
                  "a";
    CharUpperA(kana);
    EXPECT_STREQ(kana, "\x83\x5C"
                       "A");
}

// "the number of characters written ... includes room for a terminating null character" when the
// source is null-terminated (-1); with cchDest 0 the size needed; upper and lower case exclusive.
TEST_F(StringTest, LCMapStringCaseMapping)
{
    WCHAR out[8] = {};
    EXPECT_EQ(LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, u"ab\u00e9", -1, out, 8), 4);
    EXPECT_EQ(std::u16string(out), u"AB\u00c9");
    // With a counted source no terminator is included in the result, so the check below builds its
    // string from exactly 3 characters.
    EXPECT_EQ(LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, u"XY\u0178", 3, out, 8), 3);
    EXPECT_EQ(std::u16string(out, 3), u"xy\u00ff");
    EXPECT_EQ(LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, u"abc", -1, NULL, 0), 4);
    WCHAR self[] = u"mixed Case";
    // Source and destination may be the same buffer for case mapping; ten characters and the
    // terminator make 11.
    EXPECT_EQ(LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, self, -1, self, ARRAYSIZE(self)), 11);
    EXPECT_EQ(std::u16string(self), u"MIXED CASE");

    struct Bad {
        DWORD flags;
        int cchSrc, cchDest;
        DWORD error;
    } bad[] = {
        {LCMAP_UPPERCASE, -1, 3, ERROR_INSUFFICIENT_BUFFER},  // "abc" and its terminator need 4
        {LCMAP_UPPERCASE | LCMAP_LOWERCASE, -1, 8, ERROR_INVALID_FLAGS},
        {0x00000400 /* sort key */, -1, 8, ERROR_INVALID_FLAGS},
        {LCMAP_UPPERCASE, 0, 8, ERROR_INVALID_PARAMETER},
        {LCMAP_UPPERCASE, -1, -1, ERROR_INVALID_PARAMETER},
    };
    for (const Bad& b : bad) {
        WCHAR d[8] = {u'q'};
        SetLastError(0);
        EXPECT_EQ(LCMapStringW(LOCALE_INVARIANT, b.flags, u"abc", b.cchSrc, d, b.cchDest), 0) << b.flags;
        EXPECT_EQ(GetLastError(), b.error) << b.flags << " " << b.cchSrc << " " << b.cchDest;
    }
    SetLastError(0);
    EXPECT_EQ(LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, NULL, -1, out, 8), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}
