// The tools' shared argument parsing: numbers taken only whole and in range, decimal-only
// counts and ids, yes-or-no words, and the message kind of an argument no parser took.
#include "tool_args.h"
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ToolArgsTest, NumbersAreTakenWholeAndInRange)
{
    struct Case {
        const char* text;
        uint64_t min, max;
        bool number, decimal;  // taken by ToolParseNumber, by ToolParseDecimal
        uint64_t value;
    } cases[] = {
        {"0", 0, 10, true, true, 0},
        {"10", 0, 10, true, true, 10},
        {"007", 0, 10, true, true, 7},
        {"0x10", 0, 100, true, false, 16},
        {"0XfF", 0, 255, true, false, 255},
        {"18446744073709551615", 0, UINT64_MAX, true, true, UINT64_MAX},
        {"0xFFFFFFFFFFFFFFFF", 0, UINT64_MAX, true, false, UINT64_MAX},
        {"18446744073709551616", 0, UINT64_MAX, false, false, 0},
        {"0x10000000000000000", 0, UINT64_MAX, false, false, 0},
        {"11", 0, 10, false, false, 0},
        {"0", 1, 10, false, false, 0},
        {"", 0, 10, false, false, 0},
        {"12abc", 0, 100, false, false, 0},
        {"-1", 0, 100, false, false, 0},
        {"+1", 0, 100, false, false, 0},
        {" 1", 0, 100, false, false, 0},
        {"1 ", 0, 100, false, false, 0},
        {"0x", 0, 100, false, false, 0},
        {"1e3", 0, 10000, false, false, 0},
        {"1.0", 0, 100, false, false, 0},
    };
    for (const Case& c : cases) {
        uint64_t n = 12345, d = 12345;
        EXPECT_EQ(ToolParseNumber(c.text, c.min, c.max, &n), c.number) << '"' << c.text << '"';
        EXPECT_EQ(ToolParseDecimal(c.text, c.min, c.max, &d), c.decimal) << '"' << c.text << '"';
        EXPECT_EQ(n, c.number ? c.value : 12345u) << '"' << c.text << "\" leaves the output alone when refused";
        EXPECT_EQ(d, c.decimal ? c.value : 12345u) << '"' << c.text << '"';
    }
    uint64_t n = 0;
    EXPECT_FALSE(ToolParseNumber(nullptr, 0, 1, &n));
    EXPECT_FALSE(ToolParseDecimal(nullptr, 0, 1, &n));
}

TEST(ToolArgsTest, YesNoWordsAndArgumentMistakes)
{
    struct Word {
        const char* text;
        bool ok, value;
    } words[] = {{"1", true, true},      {"yes", true, true},    {"TRUE", true, true}, {"0", true, false},
                 {"No", true, false},    {"false", true, false}, {"on", false, false}, {"", false, false},
                 {"yess", false, false}, {"2", false, false}};
    for (const Word& w : words) {
        bool v = !w.value;
        EXPECT_EQ(ToolParseYesNo(w.text, &v), w.ok) << w.text;
        if (w.ok) { EXPECT_EQ(v, w.value) << w.text; }
    }
    // Which message an argument no parser took gets: a value option last on the line, an
    // unknown option, a stray word ("-" is standard input, a word like any other).
    struct Arg {
        std::vector<std::string> argv;
        int at;  // the argument no parser took
        const char* says;
    } args[] = {
        {{"tool", "--printer"}, 1, "tool: --printer needs a value"},
        {{"tool", "--printer", "x"}, 1, "tool: unknown option --printer"},  // a value, yet not taken here
        {{"tool", "--frob"}, 1, "tool: unknown option --frob"},
        {{"tool", "-z", "x"}, 1, "tool: unknown option -z"},
        {{"tool", "a", "extra"}, 2, "tool: unexpected argument \"extra\""},
        {{"tool", "-"}, 1, "tool: unexpected argument \"-\""},
    };
    static const char* const valueOptions[] = {"--printer", "--out", NULL};
    for (const Arg& a : args) {
        std::vector<char*> argv;
        for (const std::string& s : a.argv) argv.push_back(const_cast<char*>(s.c_str()));
        testing::internal::CaptureStderr();
        int rc = ToolBadArgument("tool", (int)argv.size(), argv.data(), a.at, valueOptions);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, TOOL_EXIT_USAGE);
        EXPECT_EQ(err.rfind(a.says, 0), 0u) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
}

}  // namespace
