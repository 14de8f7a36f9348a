// The checked formatter: conversions that match their arguments are formatted as the wide
// Windows formatters do; %n, mismatches, '*' widths and wrong argument counts are refused
// before anything is written.
#include "ui_test.h"
#include "settings/base/vplxfmt.h"

namespace {
// Runs formats and tagged arguments through PlatFormatCheckedW and compares text, returned length
// and last error. Each PLAT_FMT_ARG carries its kind along with its value, which lets the
// formatter compare every conversion with its argument. The tables cover accepted formats first
// and refused ones second; the last test covers a buffer that is too small. This helper serves
// short checks: it turns a negative result into "<refused>" and hands the raw result out through
// rc when asked.
std::u16string Format(const char16_t* fmt, std::initializer_list<PLAT_FMT_ARG> args, int* rc = nullptr)
{
    WCHAR out[64];
    std::vector<PLAT_FMT_ARG> a(args);
    int n = PlatFormatCheckedW(out, 64, fmt, a.data(), (UINT)a.size());
    if (rc) *rc = n;
    return n < 0 ? std::u16string(u"<refused>") : std::u16string(out);
}

TEST(CheckedFormat, MatchingConversionsFormatLikeTheWindowsFormatters)
{
    // The size prefix decides how much of the value is used. %hd keeps 16 bits, so 70000 becomes
    // 70000 - 65536 = 4464, and %d keeps the low 32 bits of 0x100000001, which is 1. A width
    // counts the sign, so -42 under %05d gives -0042.
    struct {
        const char16_t* fmt;
        std::vector<PLAT_FMT_ARG> args;
        const char16_t* want;
    } cases[] = {
        {u"%d pages", {PLAT_FMT_ARG_INT(-12)}, u"-12 pages"},
        {u"%5d|%-5d|%05d", {PLAT_FMT_ARG_INT(42), PLAT_FMT_ARG_INT(42), PLAT_FMT_ARG_INT(-42)}, u"   42|42   |-0042"},
        {u"%u %x %X %#x %o",
         {PLAT_FMT_ARG_UINT(255), PLAT_FMT_ARG_UINT(255), PLAT_FMT_ARG_UINT(255), PLAT_FMT_ARG_UINT(255),
          PLAT_FMT_ARG_UINT(8)},
         u"255 ff FF 0xff 10"},
        {u"%d", {PLAT_FMT_ARG_INT(0x100000001ll)}, u"1"},  // 32 bits without ll
        {u"%lld", {PLAT_FMT_ARG_INT(0x100000001ll)}, u"4294967297"},
        {u"%hd", {PLAT_FMT_ARG_INT(70000)}, u"4464"},
        {u"%s and %ls", {PLAT_FMT_ARG_WSTR(u"wide"), PLAT_FMT_ARG_WSTR(u"long")}, u"wide and long"},
        {u"%S|%hs", {PLAT_FMT_ARG_STR("narrow"), PLAT_FMT_ARG_STR("half")}, u"narrow|half"},
        {u"[%.3s][%6s][%-6s]",
         {PLAT_FMT_ARG_WSTR(u"abcdef"), PLAT_FMT_ARG_WSTR(u"ab"), PLAT_FMT_ARG_WSTR(u"ab")},
         u"[abc][    ab][ab    ]"},
        {u"%c%c", {PLAT_FMT_ARG_CHAR(u'o'), PLAT_FMT_ARG_CHAR(u'k')}, u"ok"},
        {u"100%% %s", {PLAT_FMT_ARG_WSTR(NULL)}, u"100% (null)"},
        {u"%+d % d", {PLAT_FMT_ARG_INT(3), PLAT_FMT_ARG_INT(3)}, u"+3  3"},
        {u"plain", {}, u"plain"},
    };
    for (auto& c : cases) {
        WCHAR out[64];
        int n = PlatFormatCheckedW(out, 64, c.fmt, c.args.data(), (UINT)c.args.size());
        EXPECT_EQ(std::u16string(out), c.want) << U8(c.fmt);
        // The result is the number of characters without the terminator: 9 for "-12 pages".
        EXPECT_EQ(n, (int)std::u16string(c.want).size()) << U8(c.fmt);
    }
}

TEST(CheckedFormat, RefusesUnsafeOrMismatchedFormatsWritingNothing)
{
    // Formats that must be refused as a whole. In "%d%n" the first conversion is fine by itself,
    // yet its digit must not reach the buffer.
    struct {
        const char16_t* fmt;
        std::vector<PLAT_FMT_ARG> args;
    } cases[] = {
        {u"%n", {PLAT_FMT_ARG_INT(0)}},
        {u"%d%n", {PLAT_FMT_ARG_INT(0), PLAT_FMT_ARG_INT(0)}},
        {u"%s", {PLAT_FMT_ARG_INT(5)}},                       // a number for a text
        {u"%d", {PLAT_FMT_ARG_WSTR(u"x")}},                   // a text for a number
        {u"%S", {PLAT_FMT_ARG_WSTR(u"x")}},                   // a wide text for a narrow one
        {u"%s", {PLAT_FMT_ARG_STR("x")}},                     // and the other way round
        {u"%d %d", {PLAT_FMT_ARG_INT(1)}},                    // too few arguments
        {u"%d", {PLAT_FMT_ARG_INT(1), PLAT_FMT_ARG_INT(2)}},  // too many
        {u"%*d", {PLAT_FMT_ARG_INT(1), PLAT_FMT_ARG_INT(2)}},
        {u"%.*s", {PLAT_FMT_ARG_INT(1), PLAT_FMT_ARG_WSTR(u"x")}},
        {u"%f", {PLAT_FMT_ARG_INT(1)}},
        {u"%p", {PLAT_FMT_ARG_UINT(1)}},
        {u"%9999d", {PLAT_FMT_ARG_INT(1)}},
        {u"50%", {}},
        {u"%lls", {PLAT_FMT_ARG_WSTR(u"x")}},
    };
    for (auto& c : cases) {
        // Starts with text in it, so the check for an empty string proves that the formatter
        // cleared the buffer.
        WCHAR out[16] = u"unchanged";
        // Cleared for every row; otherwise the error left by the row before would satisfy the
        // check.
        SetLastError(0);
        EXPECT_EQ(PlatFormatCheckedW(out, 16, c.fmt, c.args.data(), (UINT)c.args.size()), -1) << U8(c.fmt);
        EXPECT_EQ(out[0], 0) << U8(c.fmt);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << U8(c.fmt);
    }
    // PlatFormatCheckW needs just the kinds of the arguments, not their values, so a format can be
    // tested before there is anything to print. The kinds must match in order as well as in
    // number.
    const int kinds[] = {PLAT_FMT_WSTR, PLAT_FMT_INT};
    EXPECT_TRUE(PlatFormatCheckW(u"%s has %d pages", kinds, 2));
    EXPECT_FALSE(PlatFormatCheckW(u"%d has %s pages", kinds, 2));
}

TEST(CheckedFormat, TooSmallBufferKeepsWhatFitsAndSaysSo)
{
    // Room for four characters and the terminator. A mismatch empties the buffer, but here the
    // part that fits stays; both return -1, so the last error is what tells them apart.
    WCHAR out[5];
    PLAT_FMT_ARG a[] = {PLAT_FMT_ARG_WSTR(u"abcdef")};
    EXPECT_EQ(PlatFormatCheckedW(out, 5, u"%s", a, 1), -1);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(out), u"abcd");
    int rc;
    EXPECT_EQ(Format(u"%s", {PLAT_FMT_ARG_WSTR(u"ok")}, &rc), u"ok");
    EXPECT_EQ(rc, 2);
}
}  // namespace
