// Fuzz target: the resource directory of a data bundle and the string-table blocks in it, as
// LoadStringW walks them in a language resource library.
#include <vplxres.h>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy, so that any read past the input is caught by the sanitizers.
    std::vector<BYTE> image(data, data + size);
    const BYTE* base = image.empty() ? nullptr : image.data();
    if (!PlatResBundleIsValid(base, image.size())) return 0;
    for (DWORD block = 1; block <= 8; block++) {
        const BYTE* e = PlatResBundleFind(base, image.size(), 6, block, nullptr);
        const BYTE* blockData;
        DWORD length;
        if (!e || !PlatResBundleEntryData(base, image.size(), e, &blockData, &length)) continue;
        for (UINT i = 0; i < 16; i++) {
            const BYTE* text;
            int n = PlatResStringFromBlock(blockData, length, i, &text);
            if (n > 0) {
                volatile BYTE sink = text[n * 2 - 1];
                (void)sink;
            }
        }
    }
    return 0;
}
