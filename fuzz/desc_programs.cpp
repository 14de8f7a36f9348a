// Fuzz target of the check of a description image's program section, over any bytes taken as
// the section: the vector checks (64 and 32 ops a step), the op-by-op one and a walk of program by program with the
// parser's validator give the same verdict and, for a good section, the same program starts.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include "description/desc_image_kinds.h"

// Each program measured from where the last one ended; an odd-length one is followed by a
// zero op.
static bool Reference(const std::vector<UINT32>& ops, std::vector<BYTE>& starts)
{
    size_t at = 0;
    while (at < ops.size()) {
        starts[at / 2] = 1;
        UINT32 maxOps = (UINT32)std::min<size_t>(ops.size() - at, DESC_PROGRAM_MAX_OPS);
        UINT32 length = DescMeasureProgram((const ConditionProgram*)(const void*)&ops[at], maxOps) / 4;
        if (!length) return false;
        at += length;
        if (length % 2 && ops[at++] != 0) return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size -= size % 8;
    std::vector<UINT32> ops(size / 4);
    if (size) memcpy(ops.data(), data, size);
    const size_t units = size / 8;
    std::vector<BYTE> want(units + 1, 0), vector(units + 1, 0), narrow(units + 1, 0), portable(units + 1, 0);
    bool ok = Reference(ops, want);
    bool fast = DescScanPrograms((const BYTE*)ops.data(), size, vector.data()) != 0;
    bool half = DescScanPrograms256((const BYTE*)ops.data(), size, narrow.data()) != 0;
    bool slow = DescScanProgramsPortable((const BYTE*)ops.data(), size, portable.data()) != 0;
    if (fast != ok || half != ok || slow != ok) __builtin_trap();
    if (ok)
        for (size_t u = 0; u < units; u++)
            if ((vector[u] != 0) != (want[u] != 0) || (narrow[u] != 0) != (want[u] != 0) ||
                (portable[u] != 0) != (want[u] != 0))
                __builtin_trap();
    return 0;
}
