// Fuzz target: an incoming devmode decoded and judged the way the driver judges one (the
// public header, the claimed sizes, the three format checks), then listed item by item. No
// read may leave the bytes given, whatever sizes and header words they claim.
#include <stddef.h>
#include <stdint.h>
#include <vector>
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_decode.h"

static void Sink(void* user, const char* line)
{
    size_t* n = (size_t*)user;
    while (*line++) (*n)++;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy, so that the sanitizers see any read past the input.
    std::vector<BYTE> bytes(data, data + size);
    const BYTE* p = bytes.empty() ? nullptr : bytes.data();
    DmDecodeInfo info;
    DmDecodeDevmode(p, bytes.size(), &info);
    // The format checks take a devmode that holds the sizes it claims.
    if (size >= VDM_PUBLIC_HEADER_BYTES &&
        (size_t)DmReadU16(p, VDM_OFS_DM_SIZE) + DmReadU16(p, VDM_OFS_DRIVER_EXTRA) <= size) {
        BOOL current = DmIsCurrentFormat((const DEVMODEW*)p);
        BOOL sizeAndModel = DmIsSameSizeAndModel((const DEVMODEW*)p);
        BOOL model = DmIsSameModel((const DEVMODEW*)p);
        // Each check is stricter than the next.
        if ((current && !sizeAndModel) || (sizeAndModel && !model)) __builtin_trap();
    }
    size_t chars = 0;
    DmDumpDevmode(p, bytes.size(), Sink, &chars);
    return 0;
}
