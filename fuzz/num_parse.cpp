// Fuzz target: what a user types into a numeric edit box, read with each scale and both
// decimal separators. The first byte picks the scale, the second the separator, the rest is the
// text as UTF-16 units (terminated in an exactly sized copy).
#include "controls/num_parse.h"
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    static const UINT kScales[] = {0, 1, 10, 100, 1000, 10000};
    UINT scale = data[0] < 6 ? kScales[data[0]] : data[0] * 257u;
    WCHAR separator = (data[1] & 1) ? ',' : '.';
    std::vector<WCHAR> text;
    for (size_t i = 2; i + 1 < size; i += 2) text.push_back((WCHAR)(data[i] | (data[i + 1] << 8)));
    text.push_back(0);
    INT32 value = NumParseTextWith(text.data(), scale, separator);
    // A number read without decimals never has more magnitude than the same text read with them,
    // unless reading with decimals overflowed to 0.
    INT32 whole = NumParseTextWith(text.data(), 0, separator);
    if (value != 0 && std::llabs((long long)whole) > std::llabs((long long)value)) abort();
    return 0;
}
