// The shared PNG writer and reader, and the ternary raster-operation evaluation.
#include "test_root.h"
#include "vplxpng.h"
#include "vplxrop.h"
#include "winerror.h"

#include <sys/stat.h>
#include <vector>

namespace {
// Adds nothing to RootTest; it gives these tests their own suite name and the root_ folder they
// write their pictures in.
class PngTest : public RootTest {};

bool Exists(const std::string& p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}
}

TEST_F(PngTest, RoundTripKeepsEveryPixelAndHonoursTheStride)
{
    const LONG w = 5, h = 3, stride = 7 * 4;  // two words of padding per row
    // Filled with a marker first, so the two unused words per row hold 0xDEADBEEF. A writer that
    // ignored the stride would take word 5 as the start of row 1 and the comparison below would
    // fail.
    std::vector<UINT32> pixels(7 * h, 0xDEADBEEF);
    // Each pixel gets its own value with a zero top byte: x = 4, y = 2 gives 200, 200 and 22, that
    // is 0x00C8C816. A swapped channel, row or column therefore shows.
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) pixels[y * 7 + x] = (UINT32)((x * 50) << 16 | (y * 100) << 8 | (x + y * 9));
    const std::string path = root_ + "/pic.png";
    ASSERT_TRUE(PlatWritePng(path.c_str(), pixels.data(), w, h, stride));
    EXPECT_FALSE(Exists(path + ".part"));
    LONG rw = 0, rh = 0;
    UINT32* back = PlatReadPng(path.c_str(), &rw, &rh);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    // The reader returns rows without padding, so pixel (2, 1) is back[7] but pixels[9].
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) EXPECT_EQ(back[y * w + x], pixels[y * 7 + x] & 0xFFFFFF) << x << "," << y;
    PlatFreePng(back);
}

TEST_F(PngTest, BadCallsAndBadFilesFailWithAReason)
{
    UINT32 px = 0;
    const std::string path = root_ + "/bad.png";
    // Each case breaks one rule: null pixels, zero width, zero height, a stride of 4 where two
    // pixels need 8, and a width of 70000 whose stride is right.
    struct Case {
        const void* pixels;
        LONG w, h, stride;
    } cases[] = {
        {nullptr, 1, 1, 4}, {&px, 0, 1, 4}, {&px, 1, 0, 4}, {&px, 2, 1, 4}, {&px, 70000, 1, 280000},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(PlatWritePng(path.c_str(), c.pixels, c.w, c.h, c.stride));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
        EXPECT_FALSE(Exists(path));
    }
    EXPECT_FALSE(PlatWritePng((root_ + "/no/such/dir/x.png").c_str(), &px, 1, 1, 4));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_OPEN_FAILED);

    LONG w, h;
    EXPECT_EQ(PlatReadPng((root_ + "/missing.png").c_str(), &w, &h), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    WriteHostFile(root_ + "/text.png", "not a picture at all");
    EXPECT_EQ(PlatReadPng((root_ + "/text.png").c_str(), &w, &h), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
    // A good picture cut short is refused, not half read.
    ASSERT_TRUE(PlatWritePng((root_ + "/good.png").c_str(), &px, 1, 1, 4));
    std::string bytes = ReadHostFile(root_ + "/good.png");
    // The closing IEND chunk of a PNG takes 12 bytes, so losing 20 also cuts into the chunk before
    // it.
    WriteHostFile(root_ + "/cut.png", bytes.substr(0, bytes.size() - 20));
    EXPECT_EQ(PlatReadPng((root_ + "/cut.png").c_str(), &w, &h), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
}

TEST(Rop3, CommonCodesGiveTheirBooleanFunction)
{
    // Each byte of these masks runs through all eight combinations of pattern, source and
    // destination bits, so one call checks a whole truth table. The result byte equals the code's
    // third byte: S & D is 0xCC & 0xAA = 0x88, as in 0x008800C6.
    const UINT32 P = 0xF0F0F0F0u, S = 0xCCCCCCCCu, D = 0xAAAAAAAAu;
    struct Case {
        DWORD rop;
        UINT32 want;
        bool src, pat, dst;
    } cases[] = {
        {0x00CC0020, S, true, false, false},                 // SRCCOPY
        {0x008800C6, S & D, true, false, true},              // SRCAND
        {0x00EE0086, S | D, true, false, true},              // SRCPAINT
        {0x00660046, S ^ D, true, false, true},              // SRCINVERT
        {0x00BB0226, ~S | D, true, false, true},             // MERGEPAINT
        {0x00330008, ~S, true, false, false},                // NOTSRCCOPY
        {0x00F00021, P, false, true, false},                 // PATCOPY
        {0x005A0049, P ^ D, false, true, true},              // PATINVERT
        {0x00550009, ~D, false, false, true},                // DSTINVERT
        {0x00000042, 0, false, false, false},                // BLACKNESS
        {0x00FF0062, 0xFFFFFFFFu, false, false, false},      // WHITENESS
        {0x00A000C9, P & D, false, true, true},              // pattern AND destination
        {0x00FA0089, P | D, false, true, true},              // pattern OR destination
        {0x00B8074A, (P & ~S) | (D & S), true, true, true},  // PSDPxax: pattern where the source is 0
    };
    for (const Case& c : cases) {
        const BYTE code = PlatRop3Code(c.rop);
        EXPECT_EQ(PlatRop3Apply(code, P, S, D), c.want) << std::hex << c.rop;
        // The double negation turns any nonzero answer into true before it is compared with a
        // bool.
        EXPECT_EQ(!!PlatRop3UsesSource(code), c.src) << std::hex << c.rop;
        EXPECT_EQ(!!PlatRop3UsesPattern(code), c.pat) << std::hex << c.rop;
        EXPECT_EQ(!!PlatRop3UsesDest(code), c.dst) << std::hex << c.rop;
    }
}
