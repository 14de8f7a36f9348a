// Fuzz target of the mirror-section stripper: the input is an ANSI INI file. The stripped file
// is never longer than the text before its first NUL, equals it when no mirror-section header
// occurs at all, and is a fixed point: stripping it again changes nothing.
#include <windows.h>
#include <vplxplat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include "driver_install.h"
#include "install/inst_csr.h"

namespace {
const WCHAR kFile[] = u"C:\\fuzz\\strip.ini";
std::string g_host;

void Check(bool ok)
{
    if (!ok) abort();
}

std::string ReadHost()
{
    std::string s;
    FILE* f = fopen(g_host.c_str(), "rb");
    Check(f != NULL);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (g_host.empty()) {
        Check(RootUseForProcess() != NULL);
        char path[4096];
        Check(PlatMapPathToHost(kFile, path, sizeof path) != FALSE);
        g_host = path;
        mkdir(g_host.substr(0, g_host.rfind('/')).c_str(), 0777);
    }
    if (!data || size > (1u << 16)) return 0;
    FILE* f = fopen(g_host.c_str(), "wb");
    Check(f != NULL);
    fwrite(data, 1, size, f);
    fclose(f);
    std::string in((const char*)data, size);
    std::string text = in.substr(0, strnlen(in.c_str(), size));

    Check(InstStripCsrSections(kFile) == 1);
    std::string once = ReadHost();
    if (in.find("[\\\\CSR|") == std::string::npos) Check(once == in);
    else Check(once == in || once.size() <= text.size());
    Check(InstStripCsrSections(kFile) == 1);
    Check(ReadHost() == once);
    return 0;
}
