// Test support: temporary machine roots and small host-file helpers.
#include "test_root.h"
#include "test_output.h"
#include <vplxplat_test.h>
#include <filesystem>
#include <fstream>
#include <sstream>

void RootTest::SetUp()
{
    const char* r = PlatCreateTempRoot();
    ASSERT_NE(r, nullptr);
    root_ = r;
}

void RootTest::TearDown()
{
    // The driver modules the spooler loaded from this root go with it.
    PlatUnloadSpoolerDrivers();
    std::error_code ec;
    if (!root_.empty() && !getenv("VPLX_KEEP_ROOT")) std::filesystem::remove_all(root_, ec);
}

std::string RootTest::Host(LPCWSTR winPath)
{
    char buf[4096];
    DWORD n = PlatMapPathToHost(winPath, buf, sizeof buf);
    return n ? std::string(buf, n) : std::string();
}

void RootTest::WriteHostFile(const std::string& hostPath, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RootTest::ReadHostFile(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string TestOutputFile(const std::string& name)
{
    std::filesystem::path p = std::filesystem::path(VPLX_TEST_OUTPUT_DIR) / name;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    return p.string();
}

std::string U8(LPCWSTR s)
{
    std::string out;
    if (!s) return out;
    for (; *s; s++) {
        char32_t c = *s;
        if (c >= 0xD800 && c <= 0xDBFF && s[1] >= 0xDC00 && s[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[1] - 0xDC00);
            s++;
        }
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string U16(const char* s)
{
    std::u16string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        char32_t c = *p;
        int n = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        c = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        p++;
        for (int k = 0; k < n && *p; k++, p++) c = (c << 6) | (*p & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}
