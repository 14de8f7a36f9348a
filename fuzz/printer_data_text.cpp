// Fuzz target: a printer-data binary value read as the one UTF-16 text of a fixed-width field
// (vplxctl's listing of printer data), and the spooler's flag words of any 32-bit value. A text
// found is printable and, written back with zeros to the field's width, gives the value again.
#include "spooler_words.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy, so that any read past the input is caught by the sanitizers.
    std::vector<BYTE> bytes(data, data + size);
    std::u16string text;
    if (SpoolerBinaryText(bytes.empty() ? nullptr : bytes.data(), (DWORD)bytes.size(), &text)) {
        if (text.empty() || text.size() * 2 >= bytes.size()) abort();
        std::vector<BYTE> again(bytes.size(), 0);
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] < 0x20) abort();
            again[2 * i] = (BYTE)(text[i] & 0xFF);
            again[2 * i + 1] = (BYTE)(text[i] >> 8);
        }
        if (again != bytes) abort();
    }
    if (size >= 4) {
        DWORD flags;
        memcpy(&flags, data, 4);
        if (SpoolerAttributeWords(flags).empty() || SpoolerStatusWords(flags).empty() ||
            SpoolerJobStatusWords(flags).empty())
            abort();
    }
    return 0;
}
