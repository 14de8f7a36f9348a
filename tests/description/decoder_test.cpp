// Value decoders: quoted strings with % escapes and hexadecimal runs, words, numbers, the
// loose number reader and the string tests.
#include "desc_fixture.h"

class DecoderTest : public DescTest {};

// A token holding text, read from position 0.
struct Token {
    explicit Token(const std::string& s)
    {
        t.capacity = (UINT32)s.size();
        t.length = (UINT32)s.size();
        t.pos = 0;
        t.text = (char*)DescAllocZero(s.size() + 1);
        memcpy(t.text, s.data(), s.size());
    }
    ~Token() { DescFreeBlock(t.text); }
    DescTokenBuffer t;
};

TEST_F(DecoderTest, QuotedStrings)
{
    struct Case {
        std::string in;
        std::string out;  // decoded bytes
        UINT32 length;    // reported length (NUL included, 0 for nothing)
        UINT32 consumed;
        char after;
    } cases[] = {
        {"\"A<41 42>%\"B\"", std::string("AAB\"B"), 6, 13, 0},
        {"\"<4>\"", "", 0, 5, 0},
        {"\"\"", "", 0, 2, 0},
        {"xx \"abc\"yz", "abc", 4, 8, 'y'},
        {"no quote here", "", 0, 13, 0},
        {"\"a\r\nb\"", "ab", 3, 6, 0},
        {"\"<0d0A>\"", "\r\n", 3, 8, 0},
        {"\"<4G41>\"", "A", 2, 8, 0},
        {"\"<41 4 2 43>\"", "AC", 3, 13, 0},
        {"\"<41\" rest\"", "A", 2, 11, 0},  // a quote inside a run is skipped
        {"\"%%%<%>\"", "%<>", 4, 8, 0},
        {"\"abc", "abc", 4, 4, 0},
        {"\"a%", "a", 2, 3, 0},
        {"\"<ff>\" {", "\xFF", 2, 6, ' '},
        {"\"x\"\"y\"", "x", 2, 3, '"'},
    };
    for (auto& c : cases) {
        std::string buf = c.in;
        UINT32 length = 99, consumed = 99;
        char after = 'Z';
        EXPECT_EQ(DescDecodeQuoted(&buf[0], &length, &consumed, &after), 1);
        EXPECT_EQ(length, c.length) << c.in;
        EXPECT_EQ(consumed, c.consumed) << c.in;
        EXPECT_EQ(after, c.after) << c.in;
        if (length) { EXPECT_EQ(std::string(buf.c_str()), c.out) << c.in; }
    }
}

TEST_F(DecoderTest, CopyQuotedAdvancesThePosition)
{
    Token tok("x \"ab\" \"<63>d\" \"\" end");
    char after;
    char* a = DescCopyQuoted(&tok.t, &after);
    ASSERT_TRUE(a);
    EXPECT_STREQ(a, "ab");
    EXPECT_EQ(after, ' ');
    char* b = DescCopyQuoted(&tok.t, &after);
    ASSERT_TRUE(b);
    EXPECT_STREQ(b, "cd");
    EXPECT_EQ(DescCopyQuoted(&tok.t, &after), nullptr) << "an empty pair decodes to nothing";
    EXPECT_EQ(after, ' ');
    EXPECT_EQ(DescCopyQuoted(&tok.t, &after), nullptr);
    EXPECT_EQ(tok.t.pos, tok.t.length);
    DescFreeBlock(a);
    DescFreeBlock(b);

    Token wide("\"VX95R1us.DLL\"");
    LPWSTR w = DescCopyQuotedWide(&wide.t, nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(std::u16string(w), u"VX95R1us.DLL");
    DescFreeBlock(w);
}

TEST_F(DecoderTest, Words)
{
    Token tok("  *Name:rest{x a=b\r\n last *");
    char stop;
    char* w = DescNextWord(&tok.t, &stop);
    EXPECT_STREQ(w, "Name");
    EXPECT_EQ(stop, ':');
    w = DescNextWord(&tok.t, &stop);
    EXPECT_STREQ(w, "rest");
    EXPECT_EQ(stop, '{');
    w = DescNextWord(&tok.t, &stop);
    EXPECT_STREQ(w, "x");
    EXPECT_EQ(stop, ' ');
    w = DescNextWord(&tok.t, &stop);
    EXPECT_STREQ(w, "a");
    EXPECT_EQ(stop, '=');
    w = DescNextWord(&tok.t, &stop);
    EXPECT_STREQ(w, "b");
    EXPECT_EQ(stop, '\r');
    w = DescNextWord(&tok.t, &stop);
    EXPECT_STREQ(w, "last");
    w = DescNextWord(&tok.t, &stop);
    EXPECT_STREQ(w, "") << "a lone star is skipped and leaves an empty word";
    EXPECT_EQ(stop, 0);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(DescNextWord(&tok.t, &stop), nullptr);
        EXPECT_LE(tok.t.pos, tok.t.length) << "the position never passes the end";
    }
}

TEST_F(DecoderTest, Numbers)
{
    struct Case {
        const char* in;
        INT32 value;
        char stop;
        UINT32 pos;
    } cases[] = {
        {" -12x", -12, 'x', 4},
        {"42", 42, 0, 2},
        {"abc", 0, 'a', 0},
        {"", 0, 0, 0},
        {"\r\n 7\"", 7, '"', 4},
        {"- 5", 0, ' ', 1},
        {"4294967297", 1, 0, 10},  // wraps, never overflows
        {"-2147483648", (INT32)0x80000000u, 0, 11},
    };
    for (auto& c : cases) {
        Token tok(c.in);
        char stop = 'Z';
        EXPECT_EQ(DescNextNumber(&tok.t, &stop), c.value) << c.in;
        EXPECT_EQ(stop, c.stop) << c.in;
        EXPECT_EQ(tok.t.pos, c.pos) << c.in;
    }
    Token seq("\"1 2 3\"");
    EXPECT_TRUE(DescSkipPast(&seq.t, '"'));
    EXPECT_EQ(DescNextNumber(&seq.t, nullptr), 1);
    EXPECT_EQ(DescNextNumber(&seq.t, nullptr), 2);
    char stop;
    EXPECT_EQ(DescNextNumber(&seq.t, &stop), 3);
    EXPECT_EQ(stop, '"');
}

TEST_F(DecoderTest, SkipPast)
{
    Token tok("ab{cd");
    EXPECT_EQ(DescSkipPast(&tok.t, '{'), tok.t.text);
    EXPECT_EQ(tok.t.pos, 3u);
    EXPECT_EQ(DescSkipPast(&tok.t, '{'), nullptr);
    EXPECT_EQ(tok.t.pos, 5u);
}

TEST_F(DecoderTest, LooseNumbersAndStringTests)
{
    struct Case {
        const char* in;
        INT32 value;
    } loose[] = {
        {"Judge12", 12}, {"Item", 0},  {"5=Name", 5}, {"-3", -3}, {"3-", -3},
        {"1 2", 1},      {"a1b2", 12}, {"", 0},       {"\t9", 0}, {"99999999999", (INT32)(99999999999ull & 0xFFFFFFFFu)},
    };
    for (auto& c : loose) EXPECT_EQ(DescParseLooseNumber(c.in), c.value) << c.in;

    struct Test {
        const char* in;
        int digits;
        int alnum;
    } tests[] = {
        {"", 1, 1},    {"0123456789", 1, 1}, {"12a", 0, 1},  {"aZ9", 0, 1},
        {"a_b", 0, 0}, {"1 2", 0, 0},        {"\xE9", 0, 0}, {"-1", 0, 0},
    };
    for (auto& t : tests) {
        EXPECT_EQ(DescIsDigitString(t.in), t.digits) << t.in;
        EXPECT_EQ(DescIsAlnumString(t.in), t.alnum) << t.in;
    }
}
