// Golden dump of the parse of a small fixture holding one feature of every type, a variant,
// an Identity node, duplicate and unknown options, a quoted value over two lines, font lists
// and dropped lines. The expected dump is written by hand from the description file's rules:
// fixtures/golden.md gives, for every line of it, the fixture line and the rule it follows.
// Nothing writes it from the parser's output.
#include "desc_fixture.h"

class GoldenTest : public DescTest {};

TEST_F(GoldenTest, FixtureDumpMatches)
{
    const std::string input = ReadFile(VPLX_FIXTURE_DIR "/golden.vpd");
    ASSERT_FALSE(input.empty());
    ParsePtr p = ParseText(input);
    ASSERT_TRUE(p);
    const std::string want = ReadFile(VPLX_FIXTURE_DIR "/golden.dump");
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(Dump(p.get()), want);
}

// The same file with Windows line ends gives the same records.
TEST_F(GoldenTest, CrLfLineEndsGiveTheSameDump)
{
    const std::string input = ReadFile(VPLX_FIXTURE_DIR "/golden.vpd");
    std::string crlf;
    for (char c : input) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    ParsePtr a = ParseText(input);
    ParsePtr b = ParseText(crlf);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Dump(a.get()), Dump(b.get()));
}
