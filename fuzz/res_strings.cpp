// Fuzz target of the driver's own reader of string tables (ResReadStringTable), which the
// graphics library and the document texts use instead of LoadString: the input is a language
// resource library, loaded as data. For the ids of the first eight blocks and of the last
// ones, with buffers of every kind of size, the reader answers exactly what the system's loader
// answers (the same length and text, cut to the buffer with its terminator), writes nothing
// past the buffer, and leaves an empty buffer for a missing table, a missing string or a table
// cut short.
#include <windows.h>
#include <vplxplat.h>
#include <stdint.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "driver_install.h"
#include "input_file.h"
#include "settings/resources/res_strings.h"

namespace {
void Check(bool ok)
{
    if (!ok) abort();
}

const WCHAR kModule[] = u"C:\\fuzz\\VX95R1us.DLL";
const WCHAR kGuard = u'#';

void CheckId(HMODULE m, UINT id)
{
    for (INT32 capacity : {1, 2, 3, 8, 300}) {
        std::vector<WCHAR> mine((size_t)capacity + 1, kGuard), system((size_t)capacity + 1, kGuard);
        INT32 n = ResReadStringTable(m, id, mine.data(), capacity);
        int s = LoadStringW(m, id, system.data(), capacity);
        Check(n >= 0 && n < capacity);
        Check(mine[(size_t)n] == 0 && mine[(size_t)capacity] == kGuard);
        Check(n == s);
        Check(std::u16string(mine.data()) == std::u16string(system.data()));
    }
    // No room: nothing is written and nothing is read.
    WCHAR none = kGuard;
    Check(ResReadStringTable(m, id, &none, 0) == 0 && none == kGuard);
    Check(ResReadStringTable(m, id, &none, -1) == 0 && none == kGuard);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string host;
    if (host.empty()) {
        if (!RootUseForProcess()) abort();
        host = fuzzfile::HostPath(kModule);
    }
    fuzzfile::Put(host, data, size);
    HMODULE m = LoadLibraryExW(kModule, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!m) return 0;
    for (UINT id = 0; id < 16 * 8; id++) CheckId(m, id);
    for (UINT id = 0xFFEF; id <= 0x10001; id++) CheckId(m, id);
    FreeLibrary(m);
    return 0;
}
