// The lexer: character classes, and one row per rule of the line reader with its edge cases.
#include "desc_fixture.h"
#include <vector>

class LexerTest : public DescTest {};

// Every byte value against the class table, derived here from the rules rather than copied.
TEST_F(LexerTest, CharacterClassesFollowTheRules)
{
    for (int b = 0; b < 256; b++) {
        BYTE want = 0;
        if (b == '\t' || b == ' ') want = 0x19;
        else if (b == '\n' || b == '\r') want = 0x21;
        else if (strchr("!+-~", b) && b) want = 0x0C;
        else if ((strchr("\"#$%&'()*,.;<=>?", b) && b) || (b >= 0x7B && b <= 0x7D)) want = 0x0D;
        else if (b == '/') want = 0x0B;
        else if (b >= '0' && b <= '9') want = 0x8E;
        else if (b == ':') want = 0x01;
        else if ((b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f')) want = 0x4E;
        else if (b == 0x40 || (b >= 'G' && b <= 'Z') || (b >= 0x5B && b <= 0x60) || (b >= 'g' && b <= 'z')) want = 0x0E;
        EXPECT_EQ(DescCharClass[b], want) << "byte 0x" << std::hex << b;
    }
}

struct LexLine {
    int rc;
    const char* tok[4];
};

struct LexCase {
    const char* name;
    std::string input;
    std::vector<LexLine> lines;  // every result until (and including) the end of the file
    UINT codePage = 0;
};

static std::string Repeat(char c, size_t n) { return std::string(n, c); }

static std::vector<LexCase> LexCases()
{
    const std::string longValue = "\"" + Repeat('x', 3000) + "\"";
    const std::string tooLong = "\"" + Repeat('y', DESC_TOKEN_MAX + 10) + "\"";
    return {
        {"keyword only", "*CloseUI\n", {{0, {"CloseUI", "", "", ""}}, {1, {}}}},
        {"keyword and value", "*FileVersion: 9.00\n", {{0, {"FileVersion", "", "", "9.00"}}, {1, {}}}},
        {"option word with star", "*OpenUI *Feature: PickOne\n", {{0, {"OpenUI", "*Feature", "", "PickOne"}}, {1, {}}}},
        {"two words", "*PageValue Area A4: 600 x\n", {{0, {"PageValue", "Area", "A4", "600 x"}}, {1, {}}}},
        {"three words are malformed", "*K a b c: v\n*N: 1\n", {{3, {}}, {0, {"N", "", "", "1"}}, {1, {}}}},
        {"comment line", "*% a comment: with colon\n*N: 1\n", {{0, {"N", "", "", "1"}}, {1, {}}}},
        {"comment without text", "*%\n*N: 1\n", {{0, {"N", "", "", "1"}}, {1, {}}}},
        {"line without star", "N: 1\n*M: 2\n", {{0, {"M", "", "", "2"}}, {1, {}}}},
        {"blanks before the star", "  *N: 1\n\t*N: 2\n*M: 3\n", {{0, {"M", "", "", "3"}}, {1, {}}}},
        {"empty lines", "\n\r\n\n*N: 1\n", {{0, {"N", "", "", "1"}}, {1, {}}}},
        {"star alone", "*\n*N: 1\n", {{3, {}}, {0, {"N", "", "", "1"}}, {1, {}}}},
        {"star and blank: rest dropped", "* N: 1\n*M: 2\n", {{3, {}}, {0, {"M", "", "", "2"}}, {1, {}}}},
        {"after a malformed line a star restarts", "*K a b c*M: 2\n", {{3, {}}, {0, {"M", "", "", "2"}}, {1, {}}}},
        {"last line without line end", "*A: 1\n*B: 2", {{0, {"A", "", "", "1"}}, {1, {}}}},
        {"keyword at the end of the file", "*A", {{1, {}}}},
        {"star at the end of the file", "*", {{1, {}}}},
        {"CR LF line ends", "*A: 1\r\n*B: 2\r\n", {{0, {"A", "", "", "1"}}, {0, {"B", "", "", "2"}}, {1, {}}}},
        {"CR line ends", "*A: 1\r*B: 2\r", {{0, {"A", "", "", "1"}}, {0, {"B", "", "", "2"}}, {1, {}}}},
        {"keyword characters", "*A@[\\]^_`/9z: v\n", {{0, {"A@[\\]^_`/9z", "", "", "v"}}, {1, {}}}},
        {"option characters",
         "*K !+-~\"#$%&'()*,.;<=>?{|}: v\n",
         {{0, {"K", "!+-~\"#$%&'()*,.;<=>?{|}", "", "v"}}, {1, {}}}},
        {"slash ends a word", "*K a/b: v\n", {{3, {}}, {1, {}}}},
        {"high byte ends the keyword", "*K\x80: v\n", {{3, {}}, {1, {}}}},
        {"blanks before the line end", "*K  \n", {{3, {}}, {1, {}}}},
        {"option then line end", "*K a\n", {{3, {}}, {1, {}}}},
        {"blanks around words and colon", "*K \t a \t b \t:\t  v  \n", {{0, {"K", "a", "b", "v  "}}, {1, {}}}},
        {"empty value", "*K:\n", {{0, {"K", "", "", ""}}, {1, {}}}},
        {"colon at the end of the file", "*K:", {{1, {}}}},
        {"quoted value over lines", "*K: \"x\r\ny\"\n", {{0, {"K", "", "", "\"x\r\ny\""}}, {1, {}}}},
        {"braced value over lines", "*K: {\n 1\n}\n", {{0, {"K", "", "", "{\n 1\n}"}}, {1, {}}}},
        {"parenthesised value over lines", "*K: (a\nb) c\n", {{0, {"K", "", "", "(a\nb) c"}}, {1, {}}}},
        {"nested braces and parentheses", "*K: {a (b) {c}}\n", {{0, {"K", "", "", "{a (b) {c}}"}}, {1, {}}}},
        {"parenthesis inside quotes", "*K: \"(\"\n*N: 1\n", {{3, {}}, {0, {"N", "", "", "1"}}, {1, {}}}},
        {"escaped parenthesis inside quotes", "*K: \"%(%)%{%}\"\n", {{0, {"K", "", "", "\"%(%)%{%}\""}}, {1, {}}}},
        {"brace inside quotes", "*K: \"}\"\n", {{3, {}}, {1, {}}}},
        {"unopened parenthesis", "*K: a)\n", {{3, {}}, {1, {}}}},
        {"unopened brace", "*K: a}\n", {{3, {}}, {1, {}}}},
        {"brace inside parentheses", "*K: ({)\n", {{3, {}}, {1, {}}}},
        {"closing brace inside parentheses", "*K: {(})\n", {{3, {}}, {1, {}}}},
        {"escaped quote inside quotes", "*K: \"a%\"b\"\n", {{0, {"K", "", "", "\"a%\"b\""}}, {1, {}}}},
        {"unescaped quote ends the quoted text", "*K: \"a\"b\" c\n*N: 1\n", {{3, {}}, {0, {"N", "", "", "1"}}, {1, {}}}},
        {"percent at the line end inside quotes", "*K: \"abc%\n\"\n*N: 1\n", {{3, {}}, {0, {"N", "", "", "1"}}, {1, {}}}},
        {"percent outside quotes is plain", "*K: 50% (x)\n", {{0, {"K", "", "", "50% (x)"}}, {1, {}}}},
        // A value still open when a keyword line starts is malformed; that line is read next.
        {"unbalanced quote ends at the next keyword line",
         "*K: \"open\n*N: 1\n",
         {{3, {}}, {0, {"N", "", "", "1"}}, {1, {}}}},
        {"unbalanced brace ends at the next keyword line", "*K: {\n*N: 1\n", {{3, {}}, {0, {"N", "", "", "1"}}, {1, {}}}},
        {"unbalanced parenthesis ends at the next keyword line",
         "*Judge 7: ((a == 1)\r\n*Judge 8: b\r\n",
         {{3, {}}, {0, {"Judge", "8", "", "b"}}, {1, {}}}},
        {"open quote over CR LF", "*K: \"a\r\n*N: 1\r\n", {{3, {}}, {0, {"N", "", "", "1"}}, {1, {}}}},
        {"open quote over a lone CR", "*K: \"a\r*N: 1\r", {{3, {}}, {0, {"N", "", "", "1"}}, {1, {}}}},
        {"a comment line inside quotes is text", "*K: \"a\n*% c\nb\"\n", {{0, {"K", "", "", "\"a\n*% c\nb\""}}, {1, {}}}},
        {"an indented star line inside quotes is text",
         "*K: \"a\n  *N: 1\n\"\n",
         {{0, {"K", "", "", "\"a\n  *N: 1\n\""}}, {1, {}}}},
        {"a star and a blank inside braces is text", "*K: {\n* x\n}\n", {{0, {"K", "", "", "{\n* x\n}"}}, {1, {}}}},
        {"open quote at the end of the file", "*K: \"open\n", {{1, {}}}},
        {"value longer than one step", "*K: " + longValue + "\n", {{0, {"K", "", "", nullptr}}, {1, {}}}},
        {"value longer than the bound", "*K: " + tooLong + "\n*N: 1\n", {{3, {}}, {0, {"N", "", "", "1"}}, {1, {}}}},
        {"double-byte trail quote", "*K: \"\x82\"\"\n", {{0, {"K", "", "", "\"\x82\"\""}}, {1, {}}}, 932},
        {"double-byte trail percent and brace",
         "*K: {\"\x82%\x83}\"}\n",
         {{0, {"K", "", "", "{\"\x82%\x83}\"}"}}, {1, {}}},
         932},
        {"same bytes single-byte", "*K: \"\x82\"\"\n", {{1, {}}}, 1252},
        {"lead byte at the end of the file", "*K: \x82", {{1, {}}}, 932},
    };
}

TEST_F(LexerTest, LinesFollowTheRules)
{
    for (const LexCase& c : LexCases()) {
        SCOPED_TRACE(c.name);
        DescReader* r = DescOpenBufferReader(reinterpret_cast<const BYTE*>(c.input.data()), (DWORD)c.input.size(),
                                             c.codePage);
        DescLineTokens* t = DescAllocLineTokens();
        ASSERT_TRUE(r && t);
        for (size_t i = 0; i < c.lines.size(); i++) {
            int rc = DescReadLine(t, r);
            ASSERT_EQ(rc, c.lines[i].rc) << "line " << i;
            if (rc != 0) continue;
            for (int k = 0; k < 4; k++) {
                const char* want = c.lines[i].tok[k];
                if (!want) continue;
                EXPECT_EQ(std::string(t->tok[k].text, t->tok[k].length), std::string(want)) << "token " << k;
                EXPECT_EQ(strlen(t->tok[k].text), t->tok[k].length) << "token " << k << " is NUL-terminated";
            }
        }
        EXPECT_EQ(DescReadLine(t, r), 1) << "stays at the end";
        DescFreeLineTokens(t);
        DescCloseReader(r);
    }
}

TEST_F(LexerTest, LongValueIsKeptWhole)
{
    std::string value = "\"" + Repeat('x', 5000) + "\"";
    std::string text = "*K: " + value + "\n";
    DescReader* r = DescOpenBufferReader(reinterpret_cast<const BYTE*>(text.data()), (DWORD)text.size(), 0);
    DescLineTokens* t = DescAllocLineTokens();
    ASSERT_EQ(DescReadLine(t, r), 0);
    EXPECT_EQ(std::string(t->tok[3].text), value);
    EXPECT_GE(t->tok[3].capacity, 5002u);
    EXPECT_EQ(t->tok[3].capacity % DESC_TOKEN_STEP, 0u);
    DescFreeLineTokens(t);
    DescCloseReader(r);
}

TEST_F(LexerTest, TokensGrowFailsWithOutOfMemory)
{
    std::string text = "*K: " + Repeat('z', 3000) + "\n";
    DescReader* r = DescOpenBufferReader(reinterpret_cast<const BYTE*>(text.data()), (DWORD)text.size(), 0);
    DescLineTokens* t = DescAllocLineTokens();
    DescSetAllocator([](SIZE_T) -> LPVOID { return nullptr; }, nullptr);
    EXPECT_EQ(DescReadLine(t, r), 4);
    DescSetAllocator(nullptr, nullptr);
    DescFreeLineTokens(t);
    DescCloseReader(r);
}

// The parse loop over the same rules: what is dispatched, dropped and counted.
TEST_F(LexerTest, ParseCountsLinesAndSucceedsAtTheEnd)
{
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        DescParseStats stats;
    } cases[] = {
        {"empty file", "", true, {0, 0, 0, 0}},
        {"only comments", "*% one\n*% two\n", true, {0, 0, 0, 0}},
        {"unknown keyword and malformed line", "*Nonsense: 1\n*K a b c: 2\n*FileVersion: 9.00\n", true, {2, 1, 1, 0}},
        {"condition naming an unknown setting", "*Judge 1: a == 1\n", true, {1, 0, 1, 1}},
        // A line the end of the file cuts short is not read, and it is reported.
        {"last line not dispatched", "*FileVersion: 9.00\n*FileVersion: 8.00", true, {1, 1, 0, 0}},
        {"end inside a quoted value", "*FileVersion: 9.00\n*UIResDLLName: \"abc\n", true, {1, 1, 0, 0}},
        {"value running into the next keyword line", "*UIResDLLName: \"abc\n*FileVersion: 9.00\n", true, {1, 1, 0, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParsePtr p = ParseText(c.text);
        ASSERT_EQ(p != nullptr, c.ok);
        EXPECT_EQ(p->stats.lines, c.stats.lines);
        EXPECT_EQ(p->stats.malformed, c.stats.malformed);
        EXPECT_EQ(p->stats.refused, c.stats.refused);
        EXPECT_EQ(p->stats.unresolved, c.stats.unresolved);
    }
    ParsePtr p = ParseText("*FileVersion: 9.00\n*FileVersion: 8.00");
    EXPECT_EQ(std::u16string(p->header->version), u"9.00");
}

TEST_F(LexerTest, QuickVersionReaderTakesTheFirstVersionLine)
{
    struct Case {
        std::string text;
        std::u16string want;
    } cases[] = {
        {"*% x\n*Other: 1\n*FileVersion: 9.00\n*FileVersion: 1.00\n", u"9.00"},
        {"*FileVersion: \"9.00\"\n", u"\"9.00\""},
        {"*FileVersion: 9.00.123456789012345\n", u"9.00.123456789"},
        {"*FileVersion a b c: 1\n*FileVersion: 2\n", u"2"},
        {"*Other: 1\n", u"unchanged"},
        {"*FileVersion: 9.00", u"unchanged"},
    };
    for (auto& c : cases) {
        WCHAR out[15];
        std::u16string init = u"unchanged";
        memcpy(out, init.c_str(), (init.size() + 1) * sizeof(WCHAR));
        DescReader* r = DescOpenBufferReader(reinterpret_cast<const BYTE*>(c.text.data()), (DWORD)c.text.size(), 0);
        DescReadFileVersionFromReader(r, out);
        DescCloseReader(r);
        EXPECT_EQ(std::u16string(out), c.want) << c.text;
    }
}
