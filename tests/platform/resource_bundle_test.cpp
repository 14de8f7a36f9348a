// Resource bundles: the directory of the built English language library, string-table blocks,
// and corrupted bundles that must be refused without reading outside the bytes.
#include <gtest/gtest.h>
#include <vplxres.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

std::u16string StringOf(const std::vector<BYTE>& b, UINT id)
{
    const BYTE* e = PlatResBundleFind(b.data(), b.size(), 6, id / 16 + 1, nullptr);
    if (!e) return u"<no block>";
    const BYTE* data;
    DWORD len;
    if (!PlatResBundleEntryData(b.data(), b.size(), e, &data, &len)) return u"<bad entry>";
    const BYTE* text;
    int n = PlatResStringFromBlock(data, len, id % 16, &text);
    if (n < 0) return u"<short block>";
    std::u16string s(static_cast<size_t>(n), u'\0');
    memcpy(s.data(), text, static_cast<size_t>(n) * 2);
    return s;
}

TEST(ResourceBundle, BuiltLanguageLibraryHoldsItsStrings)
{
    std::vector<BYTE> b = ReadFile(std::string(VPLX_BIN_DIR) + "/VX95R1us.DLL");
    ASSERT_TRUE(PlatResBundleIsValid(b.data(), b.size()));
    EXPECT_TRUE(PlatResBundleTypeExists(b.data(), b.size(), 6));
    EXPECT_TRUE(PlatResBundleTypeExists(b.data(), b.size(), 2));  // the pictures the pages show
    EXPECT_TRUE(PlatResBundleTypeExists(b.data(), b.size(), 4));  // the favourites list's menu
    EXPECT_EQ(StringOf(b, 370), u"On");
    EXPECT_EQ(StringOf(b, 371), u"Off");
    EXPECT_EQ(StringOf(b, 153), u"mm");
    // A slot of an existing block without a string is empty; a block that is absent is absent.
    EXPECT_EQ(StringOf(b, 378), u"");
    EXPECT_EQ(StringOf(b, 60000), u"<no block>");
}

// A small bundle: one string block with strings 0 ("A") and 1 ("BC").
std::vector<BYTE> TinyBundle()
{
    std::vector<BYTE> b = {'V', 'P', 'L', 'X', 'R', 'E', 'S', '1', 1, 0, 0, 0, 0, 0, 0, 0};
    auto u32 = [&](UINT32 v) {
        for (int i = 0; i < 4; i++) b.push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    u32(6);
    u32(1);
    u32(0);
    u32(36);
    u32(0);
    size_t sizeAt = b.size() - 4;
    BYTE block[] = {1, 0, 'A', 0, 2, 0, 'B', 0, 'C', 0};
    b.insert(b.end(), block, block + sizeof block);
    for (int slot = 2; slot < 16; slot++) {
        b.push_back(0);
        b.push_back(0);
    }
    UINT32 len = static_cast<UINT32>(b.size() - 36);
    memcpy(&b[sizeAt], &len, 4);
    return b;
}

TEST(ResourceBundle, CorruptedBundlesAreRefused)
{
    std::vector<BYTE> good = TinyBundle();
    ASSERT_TRUE(PlatResBundleIsValid(good.data(), good.size()));
    EXPECT_EQ(StringOf(good, 1), u"BC");
    struct Case {
        const char* name;
        size_t at;
        UINT32 value;
        size_t keep;
    };
    const Case cases[] = {
        {"bad magic", 7, '2', 0},
        {"count beyond the file", 8, 0x10000000, 0},
        {"data offset beyond the file", 28, 0x7FFFFFF0, 0},
        {"data size beyond the file", 32, 0xFFFFFFFF, 0},
        {"truncated directory", 0, 0, 30},
        {"truncated header", 0, 0, 10},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> b = good;
        if (c.keep) b.resize(c.keep);
        else if (c.at == 7) b[7] = static_cast<BYTE>(c.value);
        else memcpy(&b[c.at], &c.value, 4);
        // Copy into an exactly sized buffer so that a read past the end is caught.
        std::vector<BYTE> exact(b);
        EXPECT_FALSE(PlatResBundleIsValid(exact.data(), exact.size())) << c.name;
        EXPECT_EQ(PlatResBundleFind(exact.data(), exact.size(), 6, 1, nullptr), nullptr) << c.name;
    }
}

TEST(ResourceBundle, StringBlockThatEndsEarlyHasNoStringThere)
{
    const BYTE block[] = {1, 0, 'A', 0, 5, 0, 'B', 0};  // second string claims 5 units, holds 1
    const BYTE* text;
    EXPECT_EQ(PlatResStringFromBlock(block, sizeof block, 0, &text), 1);
    EXPECT_EQ(PlatResStringFromBlock(block, sizeof block, 1, &text), -1);
    EXPECT_EQ(PlatResStringFromBlock(block, 3, 0, &text), -1);
    EXPECT_EQ(PlatResStringFromBlock(block, sizeof block, 16, &text), -1);
}

}  // namespace

// The language library loaded the way the driver loads it: LoadLibraryW on its file name finds
// the bundle beside the programs and opens it as data.
#include "test_root.h"

class ResourceModuleTest : public RootTest {};

TEST_F(ResourceModuleTest, LoadStringReadsTheBundleOfALoadedModule)
{
    HMODULE m = LoadLibraryW(u"VX95R1us.DLL");
    ASSERT_NE(m, nullptr) << GetLastError();
    WCHAR buf[16];
    EXPECT_EQ(LoadStringW(m, 370, buf, 16), 2);
    EXPECT_EQ(std::u16string(buf), u"On");
    // Truncation keeps the terminator inside the buffer.
    EXPECT_EQ(LoadStringW(m, 752, buf, 4), 3);
    EXPECT_EQ(std::u16string(buf), u"Cus");
    // A read-only pointer to the text itself.
    LPCWSTR direct = nullptr;
    EXPECT_EQ(LoadStringW(m, 153, (LPWSTR)&direct, 0), 2);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(std::u16string(direct, 2), u"mm");
    // Missing strings: an empty slot, a missing block, an id beyond the table.
    buf[0] = 'x';
    EXPECT_EQ(LoadStringW(m, 378, buf, 16), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(LoadStringW(m, 40000, buf, 16), 0);
    EXPECT_EQ(LoadStringW(m, 0x10000 + 370, buf, 16), 0);

    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(370 / 16 + 1), RT_STRING);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(FindResourceW(m, u"#24", RT_STRING), r);
    EXPECT_GT(SizeofResource(m, r), 32u);
    EXPECT_NE(LockResource(LoadResource(m, r)), nullptr);
    SetLastError(0);
    EXPECT_NE(FindResourceW(m, MAKEINTRESOURCEW(20001), RT_MENU), nullptr);
    EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(1), RT_MENU), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(9)), nullptr);  // no accelerators
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(1), RT_BITMAP), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(999), RT_STRING), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(m));
}

TEST_F(ResourceModuleTest, ModuleWithoutResourcesAnswersNotFound)
{
    // A data file that is no bundle.
    WriteHostFile(Host(u"C:\\Data\\plain.dat"), "just some bytes, no resource directory");
    HMODULE m = LoadLibraryExW(u"C:\\Data\\plain.dat", NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m, nullptr) << GetLastError();
    WCHAR buf[8] = {'x'};
    EXPECT_EQ(LoadStringW(m, 1, buf, 8), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(1), RT_STRING), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_DATA_NOT_FOUND);
    FreeLibrary(m);
}
