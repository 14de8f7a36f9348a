// The Windows formatters (StringCchPrintf's run-time rules and wsprintf's user32 rules), the
// strsafe copy, concatenation and length functions, and MulDiv.
#include "test_root.h"
#include <climits>
#include <strsafe.h>

namespace {
// Runs format strings and arguments through the two Windows formatter families and compares the
// text with fixed expectations. Two variadic helpers do the formatting and return a string,
// checking the status or the returned length on the way, so the tables hold finished results
// before their loops compare them. The remaining tests call the strsafe functions on small
// buffers, where the contents after a failure matter as much as the code, and check MulDiv's
// rounding and error value.
std::u16string Crt(const char16_t* fmt, ...)
{
    WCHAR buf[512];
    va_list ap;
    va_start(ap, fmt);
    HRESULT hr = StringCchVPrintfW(buf, 512, fmt, ap);
    va_end(ap);
    EXPECT_EQ(hr, S_OK) << U8(fmt);
    return buf;
}

// wvsprintfW takes no buffer size, so the buffer must exceed the 1024 characters it may store;
// 1100 does. The returned count excludes the terminator and must equal the length of the text,
// which also catches a NUL left in the middle.
std::u16string User(const char16_t* fmt, ...)
{
    WCHAR buf[1100];
    va_list ap;
    va_start(ap, fmt);
    int n = wvsprintfW(buf, fmt, ap);
    va_end(ap);
    EXPECT_EQ(static_cast<size_t>(n), std::u16string(buf).size()) << U8(fmt);
    return buf;
}

struct Case {
    std::u16string got;
    const char* want;
};

class FormatTest : public RootTest {};
}

TEST_F(FormatTest, RuntimeFormatterFollowsWindowsRules)
{
    // Short sizes wrap: 70000 - 65536 = 4464 for %hd, and 300 - 256 = 44 for %hhd. Zero padding
    // counts the sign, so -42 in width 5 is -0042. A negative '*' width means left-justified, so
    // -4 pads 1 on the right. Precision 0 prints nothing for the value 0, and '#' adds no prefix
    // to it. An unknown %q loses only its percent sign. 1.25 and 1234.5 are exact ties and go to
    // the even digit: 1.2 and 1.234E+03.
    const Case cases[] = {
        // Strings and characters: %s is wide in a wide format, %S narrow.
        {Crt(u"%s|%S|%hs|%ls|%ws", u"wide", "narrow", "h", u"l", u"w"), "wide|narrow|h|l|w"},
        {Crt(u"%c%C%hc%lc%wc", u'a', 'b', 'c', u'd', u'e'), "abcde"},
        {Crt(u"%S", "\xE9t\xE9"), "été"},  // ANSI code page 1252
        {Crt(u"[%s]", static_cast<const WCHAR*>(nullptr)), "[(null)]"},
        {Crt(u"%-6s|%6s|%.2s|%8.3s", u"ab", u"ab", u"abcdef", u"abcdef"), "ab    |    ab|ab|     abc"},
        // Integers: %ld is 32-bit, %lld and %I64d 64-bit, %I, %z and %t pointer-sized.
        {Crt(u"%d %i %u", -5, 7, 4294967295u), "-5 7 4294967295"},
        {Crt(u"%ld %lu %lx", static_cast<LONG>(-7), static_cast<DWORD>(4000000000u), static_cast<DWORD>(0xDEADBEEF)),
         "-7 4000000000 deadbeef"},
        {Crt(u"%I64d %lld %I64u %I64X", static_cast<INT64>(-9000000000LL), static_cast<INT64>(1LL << 40),
             static_cast<UINT64>(~0ULL), static_cast<UINT64>(0xABCDEF0123ULL)),
         "-9000000000 1099511627776 18446744073709551615 ABCDEF0123"},
        {Crt(u"%Iu %zu %Id %I32d", static_cast<SIZE_T>(1) << 40, static_cast<SIZE_T>(3), static_cast<INT_PTR>(-1), -2),
         "1099511627776 3 -1 -2"},
        {Crt(u"%hd %hu %hhd", 70000, -1, 300), "4464 65535 44"},
        {Crt(u"%x %X %o %#x %#X %#o %#x", 255, 255, 8, 255, 255, 8, 0), "ff FF 10 0xff 0XFF 010 0"},
        {Crt(u"%p", reinterpret_cast<void*>(0x1234)), "0000000000001234"},
        // Flags, width and precision, with '*'.
        {Crt(u"[%-5d][%5d][%05d][%+d][% d][%+05d]", 42, 42, -42, 5, 5, 3), "[42   ][   42][-0042][+5][ 5][+0003]"},
        {Crt(u"[%5.3d][%.0d][%-05d][%05.2d]", 7, 0, 1, 3), "[  007][][1    ][   03]"},
        {Crt(u"[%*d][%-*d][%*d][%.*s]", 6, 42, 4, 1, -4, 1, 2, u"abcdef"), "[    42][1   ][1   ][ab]"},
        {Crt(u"100%% %q"), "100% q"},
        // Floating point.
        {Crt(u"%f %.2f %e %g %g", 3.14159, 2.5, 12345.678, 0.0001, 1e20), "3.141590 2.50 1.234568e+04 0.0001 1e+20"},
        {Crt(u"[%08.2f][%-8.1f][%+.1f][%.3E]", -3.5, 1.25, 2.0, 1234.5), "[-0003.50][1.2     ][+2.0][1.234E+03]"},
    };
    for (auto& c : cases) EXPECT_EQ(U8(c.got.c_str()), c.want);
}

TEST_F(FormatTest, NarrowRuntimeFormatSwapsTheMeaningOfS)
{
    char buf[64];
    // In a narrow format %s takes narrow text and %S wide text, the reverse of the wide rules.
    // U+00E9 comes out as the single byte E9 of code page 1252.
    EXPECT_EQ(StringCchPrintfA(buf, sizeof buf, "%s|%S|%ls|%c|%C|%ld", "n", u"w\u00e9", u"x", 'c', u'W',
                               static_cast<LONG>(-1)),
              S_OK);
    EXPECT_STREQ(buf, "n|w\xE9|x|c|W|-1");
}

TEST_F(FormatTest, WsprintfFollowsUser32Rules)
{
    // Differs from the run-time rules in places: %.0d of 0 prints 0 here but nothing there. An
    // unsupported character after % is copied without the percent sign, so %+d becomes +d.
    const Case cases[] = {
        {User(u"%s %S %d %u %x %X %lu %ld", u"w", "n", -3, 3u, 255, 255, static_cast<DWORD>(4000000000u),
              static_cast<LONG>(-9)),
         "w n -3 3 ff FF 4000000000 -9"},
        {User(u"[%5d][%-5d][%05d][%#x][%.3d][%.0d]", 1, 2, -3, 255, 4, 0), "[    1][2    ][-0003][0xff][004][0]"},
        {User(u"%I64d %Iu", static_cast<INT64>(-9000000000LL), static_cast<SIZE_T>(7)), "-9000000000 7"},
        {User(u"a%cb%hcc", 0, 0), "abc"},  // a NUL character is dropped
        {User(u"%.2s|%5s|%-3s|", u"abcdef", u"ab", u"a"), "ab|   ab|a  |"},
        // No '+', ' ' or '*' flags, no %o and no floating point: the character is copied.
        {User(u"%+d|%o|%f", 1, 2, 3), "+d|o|f"},
        {User(u"%p", reinterpret_cast<void*>(0xABC)), "0000000000000ABC"},
    };
    for (auto& c : cases) EXPECT_EQ(U8(c.got.c_str()), c.want);

    // At most 1024 characters are stored, the terminator included.
    std::u16string longText(2000, u'x');
    // Larger than the 1024 limit, so the cut at 1023 characters plus terminator comes from the
    // function and not from the array.
    WCHAR big[1100];
    EXPECT_EQ(wsprintfW(big, u"%s", longText.c_str()), 1023);
    EXPECT_EQ(std::u16string(big).size(), 1023u);
    char small[1100];
    EXPECT_EQ(wsprintfA(small, "%s|%S|%c", "narrow", u"wide", 'c'), 13);
    EXPECT_STREQ(small, "narrow|wide|c");
}

TEST_F(FormatTest, StrsafeTruncatesAndReports)
{
    // The size counts the terminator: 5 leaves room for four characters, and 1 for none, so "a"
    // gives an empty string and an error. A null source is copied as an empty string.
    struct CopyCase {
        size_t cch;
        const char16_t* src;
        HRESULT hr;
        const char* result;
    } copies[] = {
        {5, u"abcd", S_OK, "abcd"},
        {5, u"abcdef", STRSAFE_E_INSUFFICIENT_BUFFER, "abcd"},
        {1, u"a", STRSAFE_E_INSUFFICIENT_BUFFER, ""},
        {5, nullptr, S_OK, ""},
    };
    for (auto& c : copies) {
        // Refilled for each row. It has 8 elements and the largest size is 5, so reading
        // buf[c.cch] below stays inside the array.
        WCHAR buf[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
        EXPECT_EQ(StringCchCopyW(buf, c.cch, c.src), c.hr) << c.result;
        EXPECT_EQ(U8(buf), c.result);
        EXPECT_EQ(buf[c.cch], u'#');  // nothing written past the size
    }
    WCHAR buf[8] = {'#'};
    // With size 0 there is no room even for a terminator, so the buffer must stay untouched.
    EXPECT_EQ(StringCchCopyW(buf, 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(buf[0], u'#');
    EXPECT_EQ(StringCchCopyW(nullptr, 4, u"x"), STRSAFE_E_INVALID_PARAMETER);

    EXPECT_EQ(StringCchCopyNW(buf, 8, u"abcdef", 3), S_OK);
    EXPECT_EQ(U8(buf), "abc");
    EXPECT_EQ(StringCchCatW(buf, 8, u"de"), S_OK);
    EXPECT_EQ(U8(buf), "abcde");
    // "abcde" plus "fghij" needs 11 places; 8 hold seven characters and the terminator, so the
    // text is cut after g.
    EXPECT_EQ(StringCchCatW(buf, 8, u"fghij"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(U8(buf), "abcdefg");
    EXPECT_EQ(StringCchCatW(buf, 7, u"x"), STRSAFE_E_INVALID_PARAMETER);  // not terminated within 7
    EXPECT_EQ(StringCchCatNW(buf, 8, u"x", 1), STRSAFE_E_INSUFFICIENT_BUFFER);

    // Starts at a value no call here returns, so the zero after the failing call must have been
    // written by it.
    size_t len = 99;
    EXPECT_EQ(StringCchLengthW(u"abc", 4, &len), S_OK);
    EXPECT_EQ(len, 3u);
    // The limit includes the terminator, so three characters within a limit of 3 count as
    // unterminated. The Cb version counts bytes: 8 for the whole string, 6 without its terminator.
    EXPECT_EQ(StringCchLengthW(u"abc", 3, &len), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(StringCbLengthW(u"abc", 8, &len), S_OK);
    EXPECT_EQ(len, 6u);

    WCHAR pb[6];
    // "12345-x" needs 8 places with its terminator and there are 6, so the first five characters
    // are kept and terminated.
    EXPECT_EQ(StringCchPrintfW(pb, 6, u"%d-%s", 12345, u"x"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(U8(pb), "12345");
    EXPECT_EQ(StringCchPrintfW(pb, 6, u"%d-%s", 123, u"x"), S_OK);
    EXPECT_EQ(U8(pb), "123-x");
    EXPECT_EQ(StringCbPrintfW(pb, 8, u"%s", u"abcdef"), STRSAFE_E_INSUFFICIENT_BUFFER);  // 4 characters
    EXPECT_EQ(U8(pb), "abc");
    // 12 bytes are six characters, terminator included, so five of the source remain.
    EXPECT_EQ(StringCbCopyW(pb, 12, u"abcdef"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(U8(pb), "abcde");
    // A huge width is cut at the buffer, not built in memory.
    EXPECT_EQ(StringCchPrintfW(pb, 6, u"%2000000000d", 1), STRSAFE_E_INSUFFICIENT_BUFFER);
    // The number would follow nearly two billion spaces, so only padding fits: five spaces and the
    // terminator.
    EXPECT_EQ(U8(pb), "     ");
    char ab[4];
    EXPECT_EQ(StringCchCopyA(ab, 4, "abcdef"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(ab, "abc");
}

TEST_F(FormatTest, MulDivRoundsHalfAwayFromZero)
{
    // Halves move away from zero: 5/2 = 2.5 gives 3, and 7/-2 = -3.5 gives -4. INT_MAX * INT_MAX /
    // INT_MAX needs a product wider than 32 bits. The error value -1 is also an ordinary result,
    // as -1 * 1 / 2 shows, so a caller cannot tell them apart by value. INT_MIN * 1 / 1 is
    // expected to give -1 too, while -INT_MAX passes through.
    struct Case {
        int a, b, c, want;
    } cases[] = {
        {10, 10, 3, 33},
        {10, 20, 3, 67},
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {1, -1, 2, -1},
        {-1, -1, 2, 1},
        {3, 1, 2, 2},
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {7, 1, -2, -4},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {-2, 1, 3, -1},
        {65536, 65536, 65536, 65536},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, 2, 2, INT_MAX},
        {300, 2540, 600, 1270},
        {-INT_MAX, 1, 1, -INT_MAX},
        // Errors: a zero divisor or a result that does not fit.
        {1, 1, 0, -1},
        {0, 0, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MIN, -1, 1, -1},
        {INT_MIN, 1, 1, -1},
    };
    for (auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}
