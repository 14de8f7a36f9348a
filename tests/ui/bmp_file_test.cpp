// BMP files chosen by the user: every header field is checked against the file before it is
// used, and a sound file becomes a bitmap of its size and colours.
#include "pages/res_bmp_file.h"
#include "ui_fixture.h"
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<BYTE>& b, size_t at, unsigned v)
{
    b[at] = (BYTE)v;
    b[at + 1] = (BYTE)(v >> 8);
}
void Put32(std::vector<BYTE>& b, size_t at, unsigned v)
{
    for (int i = 0; i < 4; i++) b[at + i] = (BYTE)(v >> (8 * i));
}

// A bottom-up BMP file: 4 bits with a 16-colour table, or 24 bits; the first row stored is
// the bottom row of the picture.
std::vector<BYTE> MakeBmp(int width, int height, int bits)
{
    DWORD entries = bits <= 8 ? 1u << bits : 0;
    DWORD stride = ((width * bits + 31) / 32) * 4;
    DWORD off = 14 + 40 + entries * 4;
    std::vector<BYTE> b(off + stride * height, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, (unsigned)b.size());
    Put32(b, 10, off);
    Put32(b, 14, 40);
    Put32(b, 18, width);
    Put32(b, 22, height);
    Put16(b, 26, 1);
    Put16(b, 28, bits);
    Put32(b, 34, stride * height);
    for (DWORD i = 0; i < entries; i++) {  // entry 1 red, entry 2 blue, others grey
        BYTE* q = &b[54 + 4 * i];
        q[0] = i == 2 ? 255 : i == 1 ? 0 : 128;
        q[1] = i == 1 || i == 2 ? 0 : 128;
        q[2] = i == 1 ? 255 : i == 2 ? 0 : 128;
    }
    if (bits == 4) b[off] = 0x12;      // bottom row: red, blue
    if (bits == 24) b[off + 2] = 255;  // bottom-left pixel red
    return b;
}

TEST(BmpFile, SoundFilesPassWithTheirLayout)
{
    struct Case {
        int width, height, bits;
        DWORD stride, entries;
    } cases[] = {{3, 2, 4, 4, 16}, {5, 3, 24, 16, 0}, {33, 1, 1, 8, 2}, {2, 2, 8, 4, 256}, {1, 1, 32, 4, 0}};
    for (const Case& c : cases) {
        std::vector<BYTE> b = MakeBmp(c.width, c.height, c.bits);
        ResBmpImage im;
        char why[96] = "";
        ASSERT_TRUE(ResParseBmpImage(b.data(), b.size(), &im, why, sizeof why)) << why;
        EXPECT_EQ(im.width, c.width);
        EXPECT_EQ(im.height, c.height);
        EXPECT_EQ(im.stride, c.stride);
        EXPECT_EQ(im.paletteEntries, c.entries);
        EXPECT_EQ(im.imageSize, c.stride * c.height);
        EXPECT_EQ(im.bitsOffset, 54 + 4 * c.entries);
    }
}

// One field at a time made wrong: the reason names it and nothing is read by it.
TEST(BmpFile, EveryHeaderFieldIsCheckedAgainstTheFile)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<BYTE>&)> spoil;
        const char* reason;
    } cases[] = {
        {"signature", [](std::vector<BYTE>& b) { b[1] = 'A'; }, "not a BMP"},
        {"file size", [](std::vector<BYTE>& b) { Put32(b, 2, (unsigned)b.size() + 1); }, "shorter than its header"},
        {"header size", [](std::vector<BYTE>& b) { Put32(b, 14, 108); }, "not 40 bytes"},
        {"zero width", [](std::vector<BYTE>& b) { Put32(b, 18, 0); }, "width"},
        {"negative width", [](std::vector<BYTE>& b) { Put32(b, 18, 0xFFFFFFFFu); }, "width"},
        {"huge width", [](std::vector<BYTE>& b) { Put32(b, 18, 0x40000000u); }, "width"},
        {"negative height", [](std::vector<BYTE>& b) { Put32(b, 22, (unsigned)-2); }, "height"},
        {"huge height", [](std::vector<BYTE>& b) { Put32(b, 22, 0x7FFFFFFFu); }, "height"},
        {"planes", [](std::vector<BYTE>& b) { Put16(b, 26, 2); }, "plane"},
        {"bit count", [](std::vector<BYTE>& b) { Put16(b, 28, 5); }, "bit count"},
        {"compression", [](std::vector<BYTE>& b) { Put32(b, 30, 2); }, "compressed"},
        {"image size", [](std::vector<BYTE>& b) { Put32(b, 34, 7); }, "image size"},
        {"colour count", [](std::vector<BYTE>& b) { Put32(b, 46, 17); }, "colour count"},
        {"pixel offset in headers", [](std::vector<BYTE>& b) { Put32(b, 10, 60); }, "inside the headers"},
        {"pixel offset past the end", [](std::vector<BYTE>& b) { Put32(b, 10, (unsigned)b.size()); }, "beyond the file"},
        {"truncated rows",
         [](std::vector<BYTE>& b) {
             b.pop_back();
             Put32(b, 2, (unsigned)b.size());
         },
         "beyond the file"},
        {"truncated headers", [](std::vector<BYTE>& b) { b.resize(50); }, "shorter than its headers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> b = MakeBmp(3, 2, 4);
        c.spoil(b);
        ResBmpImage im;
        char why[96] = "";
        EXPECT_FALSE(ResParseBmpImage(b.data(), b.size(), &im, why, sizeof why));
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << why;
    }
    // A smaller colour table moves the rows' least offset: 2 entries take 8 bytes.
    std::vector<BYTE> b = MakeBmp(3, 2, 4);
    Put32(b, 46, 2);
    Put32(b, 10, 54 + 8);
    ResBmpImage im;
    EXPECT_TRUE(ResParseBmpImage(b.data(), b.size(), &im, NULL, 0));
    EXPECT_EQ(im.paletteEntries, 2u);
}

class BmpLoadTest : public UiTest {};

TEST_F(BmpLoadTest, FileBecomesABitmapOfItsSizeAndColours)
{
    std::vector<BYTE> b = MakeBmp(3, 2, 4);
    WriteHostFile(Host(u"C:\\Pictures\\stamp.bmp"), std::string(b.begin(), b.end()));
    LONG w = 0, h = 0;
    HBITMAP bmp = ResLoadBmpFile(u"C:\\Pictures\\stamp.bmp", &w, &h);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));  // bottom row, first pixel: red
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(128, 128, 128));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);

    // A damaged file, a missing one and an empty one give no picture and leave the sizes.
    b[28] = 3;
    WriteHostFile(Host(u"C:\\Pictures\\bad.bmp"), std::string(b.begin(), b.end()));
    WriteHostFile(Host(u"C:\\Pictures\\empty.bmp"), "");
    w = h = -1;
    EXPECT_EQ(ResLoadBmpFile(u"C:\\Pictures\\bad.bmp", &w, &h), nullptr);
    EXPECT_EQ(ResLoadBmpFile(u"C:\\Pictures\\none.bmp", &w, &h), nullptr);
    EXPECT_EQ(ResLoadBmpFile(u"C:\\Pictures\\empty.bmp", &w, &h), nullptr);
    EXPECT_EQ(ResLoadBmpFile(NULL, &w, &h), nullptr);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
}

}  // namespace
