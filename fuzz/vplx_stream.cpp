// Fuzz target: the print-stream decoder, on the input as a whole stream of outer records and
// on the input taken as the joined payload of command blocks. No read may leave the bytes
// given, whatever lengths, record sizes and counts they claim.
#include <stddef.h>
#include <stdint.h>
#include <vector>
#include "stream_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy, so that the sanitizers see any read past the input.
    std::vector<uint8_t> bytes(data, data + size);
    StreamDecoded outer;
    bool ok = StreamDecode(bytes.data(), bytes.size(), &outer);
    // A well-formed stream reports no error, and every inner record lies in what was given.
    if (ok != (outer.errors == 0)) __builtin_trap();
    size_t innerBytes = 0;
    for (const StreamInnerRecord& r : outer.inner) innerBytes += r.bytes.size();
    if (innerBytes > size) __builtin_trap();
    StreamDecoded inner;
    StreamDecodeInner(bytes.data(), bytes.size(), 0, &inner);
    return 0;
}
