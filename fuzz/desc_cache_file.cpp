// Fuzz target of the description cache file as the loader finds it beside the description: any
// bytes as the cache file, written after the description or (bit 0 of the first byte) before it.
// Whatever the file holds, a cache older than the description is stale and not read, a block
// comes back exactly when the answer is "used", with the file's size, and every other answer is
// one of the loader's refusals. (The records of a block that passes the seal are fuzzed by the
// desc_cache target.)
#include "model_printer.h"
#include <string>
#include "description/desc_image.h"
#include "description/desc_services.h"

namespace {
using fuzzprinter::Check;
const WCHAR kData[] = u"C:\\fuzz\\desc\\model.vpd";

void SetWriteTime(LPCWSTR path, ULONGLONG ticks)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    Check(h != INVALID_HANDLE_VALUE);
    FILETIME t = {(DWORD)ticks, (DWORD)(ticks >> 32)};
    Check(SetFileTime(h, NULL, NULL, &t) != FALSE);
    CloseHandle(h);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzprinter::Printer();  // the machine root
    static const std::u16string cache = [] {
        fuzzprinter::WriteFileBytes(kData, "description", 11);
        WCHAR path[DESC_CACHE_PATH_CHARS];
        Check(DescGetCacheFilePath(path, kData) != FALSE);
        return std::u16string((const char16_t*)path);
    }();
    if (!size) return 0;
    bool older = data[0] & 1;
    fuzzprinter::WriteFileBytes((LPCWSTR)cache.c_str(), data + 1, size - 1);
    // The description was written at a fixed time; the cache an hour before or after it.
    const ULONGLONG written = 133000000000000000ull, hour = 36000000000ull;
    SetWriteTime(kData, written);
    SetWriteTime((LPCWSTR)cache.c_str(), older ? written - hour : written + hour);
    SIZE_T got = 0;
    DescCacheResult result = DESC_CACHE_USED;
    BYTE* block = DescLoadCacheFile(kData, TEXT("1.0.0.0"), &got, &result);
    Check((block != NULL) == (result == DESC_CACHE_USED));
    Check(result >= DESC_CACHE_USED && result <= DESC_CACHE_OTHER_BUILD && result != DESC_CACHE_NO_PATH &&
          result != DESC_CACHE_MISSING);
    if (older) Check(result == DESC_CACHE_STALE);
    if (block) Check(got == size - 1);
    else Check(got == 0);
    DescFreeImageBlock(block);
    return 0;
}
