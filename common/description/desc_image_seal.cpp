// The seal at the end of a description image block: its checksum (XXH3-64 over every byte
// before the checksum field), the stamp of what the block was built from, and the test of both
// before a cache file's records are looked at.
#include "desc_image_kinds.h"
#include <xxhash.h>
#if defined(__x86_64__) || defined(_M_X64)
#include <xxh_x86dispatch.h>
// The library picks the widest vector unit of the processor at run time; the value is the same.
#define DESC_XXH3 XXH3_64bits_dispatch
#else
#define DESC_XXH3 XXH3_64bits
#endif

UINT64 DescImageChecksum(const BYTE* block, SIZE_T size)
{
    return size >= DESC_SEAL_SIZE ? (UINT64)DESC_XXH3(block, size - 8) : 0;
}

BOOL DescStampImageBlock(BYTE* block, const DescImageStamp* stamp)
{
    if (!block) return FALSE;
    UINT32 size = DescReadU32(block + offsetof(DescImageHeader, imageSize));
    if (size < DESC_IMAGE_MIN_SIZE || size > DESC_IMAGE_MAX_SIZE) return FALSE;
    BYTE* seal = block + size - DESC_SEAL_SIZE;
    if (DescReadU32(seal + offsetof(DescImageSeal, magic)) != DESC_SEAL_MAGIC) return FALSE;
    DescWriteU64(seal + offsetof(DescImageSeal, dataSize), stamp ? stamp->dataSize : 0);
    DescWriteU64(seal + offsetof(DescImageSeal, dataTime), stamp ? stamp->dataTime : 0);
    WCHAR version[16];
    memset(version, 0, sizeof version);
    if (stamp && stamp->driverVersion)
        for (int i = 0; i < 15 && stamp->driverVersion[i]; i++) version[i] = stamp->driverVersion[i];
    memcpy(seal + offsetof(DescImageSeal, driverVersion), version, sizeof version);
    DescWriteU64(seal + offsetof(DescImageSeal, checksum), DescImageChecksum(block, size));
    return TRUE;
}

DescCacheResult DescCheckImageSeal(const BYTE* bytes, SIZE_T size)
{
    if (!bytes || size < DESC_IMAGE_MIN_SIZE || size > DESC_IMAGE_MAX_SIZE) return DESC_CACHE_BAD_SIZE;
    if (DescReadU32(bytes + offsetof(DescImageHeader, imageSize)) != size) return DESC_CACHE_BAD_SIZE;
    const BYTE* seal = bytes + size - DESC_SEAL_SIZE;
    if (DescReadU32(seal + offsetof(DescImageSeal, magic)) != DESC_SEAL_MAGIC) return DESC_CACHE_CHECKSUM;
    if (DescReadU64(seal + offsetof(DescImageSeal, checksum)) != DescImageChecksum(bytes, size))
        return DESC_CACHE_CHECKSUM;
    return DESC_CACHE_USED;
}
