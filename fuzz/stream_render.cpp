// Fuzz target: the page renderer of the print stream, on the input as a stream of outer records
// and as the joined payload of one command block. No read may leave the bytes given and no
// pixel written may leave its page, whatever sizes, counts and coordinates the records claim.
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "stream_records.h"
#include "stream_render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Pages are kept small so that a claimed page size cannot take the fuzzer's memory.
    const size_t maxPixels = 1u << 16;
    std::vector<uint8_t> bytes(data, data + size);
    std::vector<StreamPage> pages;
    std::string why;
    StreamRender(bytes.data(), bytes.size(), maxPixels, &pages, &why);
    for (const StreamPage& p : pages)
        if (p.pixels.size() != (size_t)p.width * (size_t)p.height || p.pixels.size() > maxPixels) __builtin_trap();
    // The same bytes as the payload of one command block.
    std::vector<uint8_t> wrapped = {
        STREAM_REC_COMMAND_BLOCK, 0, 0, 0, (uint8_t)size, (uint8_t)(size >> 8), (uint8_t)(size >> 16),
        (uint8_t)(size >> 24)};
    wrapped.insert(wrapped.end(), data, data + size);
    pages.clear();
    StreamRender(wrapped.data(), wrapped.size(), maxPixels, &pages, &why);
    return 0;
}
