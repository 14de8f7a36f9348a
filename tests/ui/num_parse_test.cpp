// Reading typed numbers: decimals by scale, the separator, signs, and overflow either way.
#include "controls/num_parse.h"
#include <gtest/gtest.h>

namespace {

TEST(NumParse, TableOfTexts)
{
    struct Case {
        const char16_t* text;
        UINT scale;
        WCHAR separator;
        INT32 value;
    } cases[] = {
        {u"12,5", 10, ',', 125},
        {u"12.5", 10, ',', 120},  // the point is not the separator and ends the number
        {u"12.5", 10, '.', 125},
        {u"1.239", 100, '.', 123},  // surplus decimals are cut, not rounded
        {u"1.", 100, '.', 100},
        {u"7", 1000, '.', 7000},
        {u"3.5", 0, '.', 3},
        {u"3.5", 1, '.', 3},
        {u"210.0 mm", 10, '.', 2100},
        {u"x-1.5", 10, '.', -15},  // a '-' anywhere before the first digit
        {u"5-", 1, '.', 5},
        {u".5", 10, '.', 50},  // text before the first digit is skipped
        {u"", 10, '.', 0},
        {u"abc", 10, '.', 0},
        {nullptr, 10, '.', 0},
        {u"2147483647", 1, '.', 2147483647},
        {u"-2147483647", 1, '.', -2147483647},
        {u"2147483648", 1, '.', 0},  // just past the range
        {u"4294967297", 1, '.', 0},  // wraps to 1 in 32 bits: still an overflow
        {u"429496730", 10, '.', 0},  // times the scale wraps to 4
        {u"214748364.8", 10, '.', 0},
        {u"99999999999999999999", 1, '.', 0},
        {u"-4294967296", 1, '.', 0},
    };
    for (const Case& c : cases) {
        std::string name = c.text ? std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) : "null";
        EXPECT_EQ(NumParseTextWith(c.text, c.scale, c.separator), c.value) << name << " scale " << c.scale;
    }
}

TEST(NumParse, DecimalsOfAScale)
{
    struct Case {
        UINT scale;
        INT32 decimals;
    } cases[] = {{0, 0}, {1, 0}, {10, 1}, {100, 2}, {1000, 3}, {10000, 4}, {65535, 5}, {0xFFFFFFFFu, NUM_MAX_DECIMALS}};
    for (const Case& c : cases) EXPECT_EQ(NumScaleDecimals(c.scale), c.decimals) << c.scale;
}

}  // namespace
