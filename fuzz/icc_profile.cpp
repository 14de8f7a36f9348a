// Fuzz target: the input is a colour profile file. The file check and the header check of the
// same bytes must agree, and a file that passes must carry the driver's signature bytes.
#include <windows.h>
#include <vplxplat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "driver_install.h"
#include "features/quality_profiles.h"
#include "input_file.h"

namespace {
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
        if (!RootUseForProcess()) abort();
        host = fuzzfile::HostPath(kPath);
    }
    fuzzfile::Put(host, data, size);
    BOOL file = PgQualityCheckProfileFile(kPath);
    BOOL header = PgQualityCheckProfileHeader(data, size);
    Check(file == header);
    if (file) Check(size >= 52 && !memcmp(data + 48, "ZAND", 4) && !memcmp(data + 36, "acsp", 4));
    return 0;
}
