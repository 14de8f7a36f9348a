// The "@PJL SET" line grammar, the value lookup, the written form, the difference of a base
// and the current lines, and the text buffer.
#include <gtest/gtest.h>
#include <string>
#include <vplxplat.h>
#include "pjl_lines.h"

namespace {

struct GrammarCase {
    const char* text;
    int consumed;  // -1 syntax error, 0 nothing
    const char* name;
    const char* value;
};

const GrammarCase kGrammar[] = {
    {"@PJL SET COPIES = 2 \r\n", 22, "COPIES", "2"},
    {"@PJL SET COPIES=2\r\n", -1, "", ""},  // "=" swallowed by the name
    {"@PJL SET COPIES =2\r\n", 20, "COPIES", "2"},
    {"  \t@PJL\tSET\tTRAY\t=\tALL\t\r\n", 25, "TRAY", "ALL"},
    {"@PJLSET TRAY = ALL\r\n", 20, "TRAY", "ALL"},  // no blank needed after @PJL
    {"@PJL SETTRAY = ALL\r\n", 20, "TRAY", "ALL"},  // ... nor after SET
    {"@PJL SET TRAY = ALL   \r\nrest", 24, "TRAY", "ALL"},
    {"@pjl set TRAY = ALL\r\n", -1, "", ""},  // words are case-sensitive
    {"@PJL SET TRAY = ALL\n", -1, "", ""},    // LF alone
    {"@PJL SET TRAY = ALL\r", -1, "", ""},
    {"@PJL SET TRAY = ALL", -1, "", ""},
    {"@PJL SET TRAY = TRAY 2\r\n", -1, "", ""},  // a blank inside the value
    {"@PJL SET TRAY\r\n", -1, "", ""},
    {"@PJL SET = ALL\r\n", -1, "", ""},        // empty name: "=" is the name
    {"@PJL SET TRAY = \r\n", 18, "TRAY", ""},  // an empty value stays empty
    {"\r\n", -1, "", ""},                      // an empty line is no set line
    {"@PJL INFO STATUS\r\n", -1, "", ""},
    {"", 0, "", ""},
    {" \t \t", 0, "", ""},
};

TEST(PjlGrammar, TableOfLines)
{
    for (const GrammarCase& c : kGrammar) {
        char name[PJL_TOKEN_CHARS], value[PJL_TOKEN_CHARS];
        EXPECT_EQ(PjlParseSetLine(c.text, name, value), c.consumed) << c.text;
        if (c.consumed > 0) {
            EXPECT_STREQ(name, c.name) << c.text;
            EXPECT_STREQ(value, c.value) << c.text;
        }
    }
    char name[PJL_TOKEN_CHARS], value[PJL_TOKEN_CHARS];
    EXPECT_EQ(PjlParseSetLine(NULL, name, value), 0);
}

// Tokens fill buffers of 271 characters and a NUL: a longer one is refused, never written past.
TEST(PjlGrammar, TokenBounds)
{
    for (size_t n : {270u, 271u, 272u, 4000u}) {
        std::string token(n, 'N');
        char name[PJL_TOKEN_CHARS], value[PJL_TOKEN_CHARS];
        std::string asName = "@PJL SET " + token + " = 1 \r\n", asValue = "@PJL SET X = " + token + " \r\n";
        int expect = n <= PJL_TOKEN_CHARS - 1 ? 1 : -1;
        EXPECT_EQ(PjlParseSetLine(asName.c_str(), name, value) > 0 ? 1 : -1, expect) << n;
        EXPECT_EQ(PjlParseSetLine(asValue.c_str(), name, value) > 0 ? 1 : -1, expect) << n;
        if (expect == 1) { EXPECT_EQ(std::string(value), token); }
    }
}

TEST(PjlLines, FindValueStopsAtTheFirstBadLine)
{
    const char* text = "@PJL SET A = 1 \r\n@PJL SET B = 2 \r\n@PJL SET A = 3 \r\nbad\r\n@PJL SET C = 4 \r\n";
    char v[PJL_TOKEN_CHARS];
    EXPECT_TRUE(PjlFindLineValue(text, "A", v));
    EXPECT_STREQ(v, "1");  // the first line of the name
    EXPECT_TRUE(PjlFindLineValue(text, "B", v));
    EXPECT_STREQ(v, "2");
    EXPECT_FALSE(PjlFindLineValue(text, "C", v));  // behind the bad line
    EXPECT_STREQ(v, "");
    EXPECT_FALSE(PjlFindLineValue(text, "a", v));
    EXPECT_FALSE(PjlFindLineValue(NULL, "A", v));
}

struct DiffCase {
    const char* base;
    const char* current;
    const char* update;  // NULL: none
    const char* change;
};

const DiffCase kDiff[] = {
    // A changed value is reported; a variable the base lacks never is.
    {"@PJL SET A = 1 \r\n@PJL SET B = 2 \r\n", "@PJL SET A = 5 \r\n@PJL SET B = 2 \r\n@PJL SET C = 9 \r\n", NULL,
     "@PJL SET A = 5 \r\n"},
    // The value the update asked for and got is not reported back.
    {"@PJL SET A = 1 \r\n", "@PJL SET A = 5 \r\n", "@PJL SET A = 5 \r\n", ""},
    // An update that did not take: the value that stays is reported.
    {"@PJL SET A = 1 \r\n", "@PJL SET A = 1 \r\n", "@PJL SET A = 7 \r\n", "@PJL SET A = 1 \r\n"},
    // Another variable moved by the update is reported.
    {"@PJL SET A = 1 \r\n@PJL SET B = 2 \r\n", "@PJL SET A = 7 \r\n@PJL SET B = 3 \r\n", "@PJL SET A = 7 \r\n",
     "@PJL SET B = 3 \r\n"},
    // Base variables that the current lines lack are not reported.
    {"@PJL SET A = 1 \r\n@PJL SET B = 2 \r\n", "@PJL SET A = 1 \r\n", NULL, ""},
    // The walk of the current lines ends at a line that does not parse.
    {"@PJL SET A = 1 \r\n@PJL SET B = 2 \r\n", "@PJL SET A = 1 \r\nx\r\n@PJL SET B = 9 \r\n", NULL, ""},
    // Spacing of the base does not matter; a base line that does not parse holds nothing.
    {"@PJL\tSET   A   =  1\t\r\n", "@PJL SET A = 5 \r\n", NULL, "@PJL SET A = 5 \r\n"},
    {"@PJL SET A=1\r\n", "@PJL SET A = 5 \r\n", NULL, ""},
    {NULL, "@PJL SET A = 1 \r\n", NULL, ""},
};

TEST(PjlLines, DiffTable)
{
    for (const DiffCase& c : kDiff) {
        TextBuffer t;
        ASSERT_EQ(PjlTextInit(&t), 0);
        ASSERT_TRUE(PjlDiffLines(&t, c.base, c.current, c.update));
        EXPECT_EQ(std::string(t.data, (size_t)t.length), c.change) << (c.base ? c.base : "(no base)") << " / " << c.current;
        PjlTextFree(&t);
    }
}

TEST(PjlTextBuffer, GrowsInStepsAndKeepsItsText)
{
    TextBuffer t;
    ASSERT_EQ(PjlTextInit(&t), 0);
    EXPECT_EQ(t.capacity, PJL_TEXT_STEP);
    std::string expect;
    for (int i = 0; i < 1000; i++) {
        ASSERT_TRUE(PjlAppendSetLine(&t, "NAME", std::to_string(i).c_str()));
        expect += "@PJL SET NAME = " + std::to_string(i) + " \r\n";
    }
    EXPECT_EQ(std::string(t.data, (size_t)t.length), expect);
    EXPECT_EQ(t.capacity % PJL_TEXT_STEP, 0);
    EXPECT_GT(t.capacity, t.length);
    ASSERT_TRUE(PjlTextCountNul(&t));
    ASSERT_TRUE(PjlTextAppend(&t, "X"));
    EXPECT_EQ(t.data[t.length - 2], 0);
    PjlTextFree(&t);
    EXPECT_EQ(t.capacity, 0);
    EXPECT_EQ(t.data, nullptr);
    PjlTextFree(&t);
}

// When growing fails the text stays as it was, and a set line is never left half written.
TEST(PjlTextBuffer, FailedGrowthKeepsTheText)
{
    TextBuffer t;
    ASSERT_EQ(PjlTextInit(&t), 0);
    std::string fill(PJL_TEXT_STEP - 20, 'x');
    ASSERT_TRUE(PjlTextAppend(&t, fill.c_str()));
    PlatSetTestAllocFailure(0, 1);
    EXPECT_FALSE(PjlAppendSetLine(&t, "NAME", "VALUE"));
    PlatSetTestAllocFailure(0, 0);
    EXPECT_EQ(std::string(t.data, (size_t)t.length), fill);
    PjlTextFree(&t);
    PlatSetTestAllocFailure(0, 1);
    EXPECT_EQ(PjlTextInit(&t), -1);
    PlatSetTestAllocFailure(0, 0);
    EXPECT_EQ(t.capacity, 0);
}

}  // namespace
