// Fuzz target of the check of a description image's program section, over any bytes taken as
// the section: the vector checks (64 and 32 ops a step), the op-by-op one and a walk of program by program with the
// parser's validator give the same verdict and, for a good section, the same program starts;
// the section loaded in a block of its own gives that verdict at its first use.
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

// The same section inside a block of its own (every other section empty), loaded as a cache
// file: the load leaves the programs for their first use, whose verdict must be the scan's.
static bool LoadedVerdict(const uint8_t* data, size_t size)
{
    const size_t total = DESC_HEADER_SIZE + size + DESC_SECTIONS_SIZE + DESC_SEAL_SIZE;
    std::vector<BYTE> block(total, 0);
    if (size) memcpy(&block[DESC_HEADER_SIZE], data, size);
    DescWriteU32(&block[offsetof(DescImageHeader, imageSize)], (UINT32)total);
    BYTE* table = &block[total - DESC_SEAL_SIZE - DESC_SECTIONS_SIZE];
    for (UINT32 i = 0; i < DESC_SECTION_COUNT; i++) DescWriteU32(table + 4 * i, (UINT32)(DESC_HEADER_SIZE + size));
    BYTE* seal = &block[total - DESC_SEAL_SIZE];
    DescWriteU32(seal + offsetof(DescImageSeal, magic), DESC_SEAL_MAGIC);
    DescWriteU32(seal + offsetof(DescImageSeal, layout), DESC_IMAGE_LAYOUT);
    DescWriteU64(seal + offsetof(DescImageSeal, checksum), DescImageChecksum(block.data(), total));
    DescCacheResult result;
    DescriptionImage* image = DescImageFromCacheBytes(block.data(), total, &result);
    if (!image) __builtin_trap();  // nothing outside the rule area can fail
    bool checked = DescImageRulesChecked(image) != FALSE;
    DescFreeImage(image);
    return checked;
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
    if (LoadedVerdict(data, size) != ok) __builtin_trap();
    if (ok)
        for (size_t u = 0; u < units; u++)
            if ((vector[u] != 0) != (want[u] != 0) || (narrow[u] != 0) != (want[u] != 0) ||
                (portable[u] != 0) != (want[u] != 0))
                __builtin_trap();
    return 0;
}
