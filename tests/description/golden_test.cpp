// Golden dump of the parse of a small fixture holding one feature of every type, a variant,
// an Identity node, duplicate and unknown options, a quoted value over two lines, font lists
// and dropped lines. Set VPLX_UPDATE_GOLDEN=1 to rewrite the expected dump after a reviewed
// change.
#include "desc_fixture.h"
#include <cstdlib>
#include <fstream>

class GoldenTest : public DescTest {};

TEST_F(GoldenTest, FixtureDumpMatches)
{
    const std::string input = ReadFile(VPLX_FIXTURE_DIR "/golden.vpd");
    ASSERT_FALSE(input.empty());
    ParsePtr p = ParseText(input);
    ASSERT_TRUE(p);
    std::string dump = Dump(p.get());
    const std::string goldenPath = VPLX_FIXTURE_DIR "/golden.dump";
    if (getenv("VPLX_UPDATE_GOLDEN")) {
        std::ofstream(goldenPath, std::ios::binary) << dump;
        GTEST_SKIP() << "golden dump rewritten";
    }
    EXPECT_EQ(dump, ReadFile(goldenPath));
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
