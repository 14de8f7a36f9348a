// Fuzz target: the input is a colour profile file. The file check and the header check of the
// same bytes must agree, and a file that passes must carry the driver's signature bytes.
#include <windows.h>
#include <vplxplat.h>
#include <filesystem>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "features/quality_profiles.h"

namespace {
std::string g_root;
void RemoveRoot() { std::error_code ec; std::filesystem::remove_all(g_root, ec); }
void Check(bool ok)
{
    if (!ok) abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string host;
    static const WCHAR kPath[] = u"C:\\profiles\\fuzz.vxm";
    if (host.empty()) {
        const char* root = PlatCreateTempRoot();
        if (!root) abort();
        g_root = root;
        atexit(RemoveRoot);
        char path[4096];
        if (!PlatMapPathToHost(kPath, path, sizeof path)) abort();
        host = path;
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    }
    FILE* f = fopen(host.c_str(), "wb");
    if (!f) abort();
    if (size) fwrite(data, 1, size, f);
    fclose(f);
    BOOL file = PgQualityCheckProfileFile(kPath);
    BOOL header = PgQualityCheckProfileHeader(data, size);
    Check(file == header);
    if (file) Check(size >= 52 && !memcmp(data + 48, "ZAND", 4) && !memcmp(data + 36, "acsp", 4));
    return 0;
}
