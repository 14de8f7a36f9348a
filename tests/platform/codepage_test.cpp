// Code pages: round trips through 1252 and 932, size queries and buffer errors, invalid
// input, default characters, lead bytes, the RTL conversions and TranslateCharsetInfo.
#include "test_root.h"
#include <winternl.h>

namespace {
class CodePageTest : public RootTest {
protected:
    void UseAcp(UINT acp)
    {
        PLAT_MACHINE_CONFIG cfg;
        ASSERT_TRUE(PlatGetMachineConfig(&cfg));
        cfg.acp = acp;
        ASSERT_TRUE(PlatSetMachineConfig(&cfg));
    }
    static std::u16string ToWide(UINT cp, const std::string& s, DWORD flags = 0)
    {
        int n = MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), nullptr, 0);
        std::u16string w(static_cast<size_t>(n), 0);
        if (n) { EXPECT_EQ(MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), w.data(), n), n); }
        return w;
    }
    static std::string ToMulti(UINT cp, const std::u16string& w, BOOL* used = nullptr, DWORD flags = 0)
    {
        int n = WideCharToMultiByte(cp, flags, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, used);
        std::string s(static_cast<size_t>(n), 0);
        if (n) {
            EXPECT_EQ(WideCharToMultiByte(cp, flags, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, used), n);
        }
        return s;
    }
};
}

TEST_F(CodePageTest, Cp1252MapsEveryByteAndBack)
{
    std::string all;
    for (int b = 1; b < 256; b++) all += static_cast<char>(b);
    std::u16string w = ToWide(1252, all);
    ASSERT_EQ(w.size(), 255u);
    EXPECT_EQ(w[0x80 - 1], 0x20AC);  // euro sign
    EXPECT_EQ(w[0x81 - 1], 0x0081);  // undefined bytes keep their value
    EXPECT_EQ(w[0x9F - 1], 0x0178);
    EXPECT_EQ(w[0xE9 - 1], 0x00E9);
    BOOL used = TRUE;
    EXPECT_EQ(ToMulti(1252, w, &used), all);
    EXPECT_FALSE(used);
    // The default ANSI code page is 1252.
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(ToWide(CP_ACP, "\x80"), u"\u20ac");
}

TEST_F(CodePageTest, Cp932RoundTripsThroughTheMachineConfiguration)
{
    struct Case {
        const char* utf8;
        const char* sjis;
    } cases[] = {
        {"日本語テキスト", "\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x4C\x83\x58\x83\x67"},
        {"ｱｲｳ", "\xB1\xB2\xB3"},                     // half-width katakana, one byte each
        {"C:\\ソ表\\x", "C:\\\x83\x5C\x95\x5C\\x"},  // 0x5C trail bytes, backslash stays
        {"①Ⅰⅰ", "\x87\x40\x87\x54\xFA\x40"},         // NEC and IBM extensions
        {"～∥－", "\x81\x60\x81\x61\x81\x7C"},       // Windows' mappings, not JIS X 0208's
    };
    for (auto& c : cases) {
        EXPECT_EQ(U8(ToWide(932, c.sjis).c_str()), c.utf8) << c.utf8;
        EXPECT_EQ(ToMulti(932, U16(c.utf8)), c.sjis) << c.utf8;
    }
    // Duplicates encode to the code Windows uses: U+2252 as 0x81E0, U+2235 as 0x81E6.
    EXPECT_EQ(ToMulti(932, u"\u2252\u2235"), "\x81\xE0\x81\xE6");
    EXPECT_EQ(U8(ToWide(932, "\x87\x90").c_str()), "\xE2\x89\x92");
    // Switching the machine to 932 changes CP_ACP, the lead bytes and the RTL conversions.
    UseAcp(932);
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_EQ(U8(ToWide(CP_ACP, "\x93\xFA\x96\x7B").c_str()), "日本");
    EXPECT_TRUE(IsDBCSLeadByte(0x93));
    EXPECT_FALSE(IsDBCSLeadByte(0xB1));
    WCHAR w[8];
    ULONG bytes = 0;
    EXPECT_EQ(RtlMultiByteToUnicodeN(w, sizeof w, &bytes,
                                     "\x93\xFA\x96\x7B"
                                     "a",
                                     5),
              STATUS_SUCCESS);
    EXPECT_EQ(bytes, 6u);
    EXPECT_EQ(std::u16string(w, 3), U16("日本a"));
    char m[8];
    EXPECT_EQ(RtlUnicodeToMultiByteN(m, sizeof m, &bytes, w, 6), STATUS_SUCCESS);
    EXPECT_EQ(std::string(m, bytes), "\x93\xFA\x96\x7B"
                                     "a");
    // A full output stops before a character that does not fit: no half characters.
    EXPECT_EQ(RtlUnicodeToMultiByteN(m, 3, &bytes, w, 6), STATUS_SUCCESS);
    EXPECT_EQ(bytes, 2u);
    EXPECT_EQ(RtlMultiByteToUnicodeN(w, 3, &bytes, "\x93\xFA\x96\x7B", 4), STATUS_SUCCESS);
    EXPECT_EQ(bytes, 2u);
    UseAcp(1252);
    EXPECT_EQ(GetACP(), 1252u);
}

TEST_F(CodePageTest, SizeQueriesAndShortBuffers)
{
    // -1 counts the terminator; an explicit length does not add one.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, nullptr, 0), 2);  // a surrogate pair
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9\u65e5", -1, nullptr, 0, nullptr, nullptr), 6);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65e5a", 2, nullptr, 0, nullptr, nullptr), 3);
    WCHAR w[3];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 3), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    char m[2];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"a\u65e5", 2, m, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);

    struct Bad {
        UINT cp;
        DWORD flags;
        int srcLen;
        DWORD error;
    } bad[] = {
        {CP_ACP, 0, 0, ERROR_INVALID_PARAMETER},
        {CP_ACP, 0, -2, ERROR_INVALID_PARAMETER},
        {12345, 0, -1, ERROR_INVALID_PARAMETER},
        {1200, 0, -1, ERROR_INVALID_PARAMETER},
        {CP_UTF8, MB_PRECOMPOSED, -1, ERROR_INVALID_FLAGS},
        {1252, MB_PRECOMPOSED | MB_COMPOSITE, -1, ERROR_INVALID_FLAGS},
        {1252, 0x1000, -1, ERROR_INVALID_FLAGS},
    };
    for (auto& b : bad) {
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(b.cp, b.flags, "x", b.srcLen, w, 3), 0) << b.cp;
        EXPECT_EQ(GetLastError(), b.error) << b.cp << " " << b.flags;
    }
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, w, 3), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    BOOL used;
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"x", -1, m, 2, nullptr, &used), 0);  // UTF-8 takes no default
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"x", -1, m, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
}

TEST_F(CodePageTest, InvalidInput)
{
    struct Case {
        UINT cp;
        std::string in;
        std::u16string out;
    } cases[] = {
        {CP_UTF8,
         "a\x80"
         "b",
         u"a\ufffdb"},
        {CP_UTF8, "\xC0\xAF", u"\ufffd\ufffd"},                      // overlong
        {CP_UTF8, "\xED\xA0\x80", u"\ufffd\ufffd\ufffd"},            // encoded surrogate
        {CP_UTF8, "\xE6\x97", u"\ufffd"},                            // cut sequence: one replacement
        {CP_UTF8, "\xF4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},  // above U+10FFFF
        {932, "\x81", u"\u30fb"},                                    // lead byte at the end
        {932, "\x81\x20x", u"\u30fb x"},                             // lead byte without a trail byte
        {936, "\x81\x40", u"\u4e02"},
        {949, "\xB0\xA1", u"\uac00"},
        {950, "\xA4\x40", u"\u4e00"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(ToWide(c.cp, c.in), c.out) << c.cp << " " << c.in;
        if (c.cp == CP_UTF8 || c.cp == 932) {
            WCHAR w[8];
            SetLastError(0);
            EXPECT_EQ(MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, c.in.data(), static_cast<int>(c.in.size()), w, 8), 0);
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
        }
    }
    // A lone surrogate becomes U+FFFD in UTF-8, or fails with WC_ERR_INVALID_CHARS.
    EXPECT_EQ(ToMulti(CP_UTF8, std::u16string(1, static_cast<char16_t>(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    char m[8];
    const WCHAR lone[] = {0xDC00, 0};
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, m, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
}

TEST_F(CodePageTest, DefaultCharactersAndBestFit)
{
    struct Case {
        UINT cp;
        std::u16string in;
        const char* def;
        DWORD flags;
        std::string out;
        BOOL used;
    } cases[] = {
        {1252, u"a\u65e5b", nullptr, 0, "a?b", TRUE},
        {1252, u"a\u65e5b", "*", 0, "a*b", TRUE},
        {1252, U16("😀"), nullptr, 0, "?", TRUE},  // one default for a surrogate pair
        {1252, u"\u0141\u00f3d\u017a", nullptr, 0,
         "L\xF3"
         "dz",
         FALSE},  // best fit drops diacritics
        {1252, u"\u0141", nullptr, WC_NO_BEST_FIT_CHARS, "?", TRUE},
        {1252, u"\uff21\uff42", nullptr, 0, "Ab", FALSE},  // full-width ASCII
        {932, u"\u00e9", nullptr, WC_NO_BEST_FIT_CHARS, "?", TRUE},
        {932, u"\u00e9", nullptr, 0, "e", FALSE},
        {932, u"\u263a", "\x81\x45", 0, "\x81\x45", TRUE},  // a double-byte default
    };
    for (auto& c : cases) {
        char buf[16];
        BOOL used = 2;
        int n = WideCharToMultiByte(c.cp, c.flags, c.in.data(), static_cast<int>(c.in.size()), buf, sizeof buf, c.def,
                                    &used);
        EXPECT_EQ(std::string(buf, n > 0 ? n : 0), c.out) << U8(c.in.c_str());
        EXPECT_EQ(used, c.used) << U8(c.in.c_str());
    }
}

TEST_F(CodePageTest, LeadBytesAndCodePageInfo)
{
    struct Case {
        UINT cp;
        BYTE b;
        BOOL lead;
    } cases[] = {
        {932, 0x80, FALSE}, {932, 0x81, TRUE},  {932, 0x9F, TRUE},   {932, 0xA0, FALSE},     {932, 0xDF, FALSE},
        {932, 0xE0, TRUE},  {932, 0xFC, TRUE},  {932, 0xFD, FALSE},  {932, 'A', FALSE},      {936, 0x80, FALSE},
        {936, 0x81, TRUE},  {936, 0xFE, TRUE},  {936, 0xFF, FALSE},  {949, 0x81, TRUE},      {949, 0xFE, TRUE},
        {950, 0xA4, TRUE},  {950, 0x7F, FALSE}, {1252, 0x81, FALSE}, {CP_UTF8, 0xE3, FALSE},
    };
    for (auto& c : cases) EXPECT_EQ(IsDBCSLeadByteEx(c.cp, c.b), c.lead) << c.cp << " " << int(c.b);
    CPINFO info;
    ASSERT_TRUE(GetCPInfo(932, &info));
    EXPECT_EQ(info.MaxCharSize, 2u);
    EXPECT_EQ(info.DefaultChar[0], '?');
    const BYTE ranges[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
    EXPECT_EQ(memcmp(info.LeadByte, ranges, sizeof ranges), 0);
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    EXPECT_EQ(info.MaxCharSize, 1u);
    EXPECT_FALSE(GetCPInfo(4711, &info));
    EXPECT_TRUE(IsValidCodePage(932));
    EXPECT_FALSE(IsValidCodePage(4711));
    SetLastError(0);
    EXPECT_FALSE(IsDBCSLeadByteEx(4711, 0x81));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(CodePageTest, TranslateCharsetInfo)
{
    auto src = [](UINT_PTR v) { return reinterpret_cast<DWORD*>(v); };
    struct Case {
        UINT_PTR src;
        DWORD flags;
        BOOL ok;
        UINT charset;
        UINT cp;
    } cases[] = {
        {932, TCI_SRCCODEPAGE, TRUE, SHIFTJIS_CHARSET, 932},
        {1252, TCI_SRCCODEPAGE, TRUE, ANSI_CHARSET, 1252},
        {1251, TCI_SRCCODEPAGE, TRUE, RUSSIAN_CHARSET, 1251},
        {950, TCI_SRCCODEPAGE, TRUE, CHINESEBIG5_CHARSET, 950},
        {4711, TCI_SRCCODEPAGE, FALSE, 0, 0},
        {HANGEUL_CHARSET, TCI_SRCCHARSET, TRUE, HANGEUL_CHARSET, 949},
        {EASTEUROPE_CHARSET, TCI_SRCCHARSET, TRUE, EASTEUROPE_CHARSET, 1250},
        {OEM_CHARSET, TCI_SRCCHARSET, FALSE, 0, 0},
        {0x0411, TCI_SRCLOCALE, TRUE, SHIFTJIS_CHARSET, 932},
        {0x0804, TCI_SRCLOCALE, TRUE, GB2312_CHARSET, 936},
        {0x0404, TCI_SRCLOCALE, TRUE, CHINESEBIG5_CHARSET, 950},
        {0x0415, TCI_SRCLOCALE, TRUE, EASTEUROPE_CHARSET, 1250},
        {0x0407, TCI_SRCLOCALE, TRUE, ANSI_CHARSET, 1252},
        {LOCALE_USER_DEFAULT, TCI_SRCLOCALE, TRUE, ANSI_CHARSET, 1252},  // the machine's user locale (0x0409)
        {932, 7, FALSE, 0, 0},
    };
    for (auto& c : cases) {
        CHARSETINFO cs;
        memset(&cs, 0xAB, sizeof cs);
        EXPECT_EQ(TranslateCharsetInfo(src(c.src), &cs, c.flags), c.ok) << c.src << " " << c.flags;
        if (!c.ok) continue;
        EXPECT_EQ(cs.ciCharset, c.charset) << c.src;
        EXPECT_EQ(cs.ciACP, c.cp) << c.src;
    }
    DWORD csb[2] = {1u << 17 | 1u << 18, 0};
    CHARSETINFO cs;
    ASSERT_TRUE(TranslateCharsetInfo(csb, &cs, TCI_SRCFONTSIG));
    EXPECT_EQ(cs.ciACP, 932u);
    EXPECT_EQ(cs.fs.fsCsb[0], 1u << 17);
    EXPECT_FALSE(TranslateCharsetInfo(src(932), nullptr, TCI_SRCCODEPAGE));
}
