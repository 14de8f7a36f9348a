// The seal at the end of a description image block: its checksum (XXH3-64 over every byte
// before the checksum field), the stamp of what the block was built from, the test of both
// before a cache file's records are looked at, and the load of a cache block that takes its
// checksum and its check with relocation in one pass (a small block: the checksum first, then
// the check). The rule area of a loaded block is left for its first use (desc_image_rules.cpp).
#include "desc_image_kinds.h"
#include <xxhash.h>
#if (defined(__x86_64__) || defined(_M_X64)) && !defined(XXH_INLINE_ALL)
#include <xxh_x86dispatch.h>
// The library picks the widest vector unit of the processor at run time; the value is the same.
#define DESC_XXH3 XXH3_64bits_dispatch
#define DESC_XXH3_UPDATE XXH3_64bits_update_dispatch
#else
#define DESC_XXH3 XXH3_64bits
#define DESC_XXH3_UPDATE XXH3_64bits_update
#endif

// Where the checksum of a block of `size` bytes lies: it covers every byte before it.
#define CHECKSUM_AT(size) ((size)-DESC_SEAL_SIZE + offsetof(DescImageSeal, checksum))

UINT64 DescImageChecksum(const BYTE* block, SIZE_T size)
{
    return size >= DESC_SEAL_SIZE ? (UINT64)DESC_XXH3(block, CHECKSUM_AT(size)) : 0;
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
    DescWriteU64(block + CHECKSUM_AT(size), DescImageChecksum(block, size));
    return TRUE;
}

DescCacheResult DescCheckImageShape(const BYTE* bytes, SIZE_T size)
{
    if (!bytes || size < DESC_IMAGE_MIN_SIZE || size > DESC_IMAGE_MAX_SIZE) return DESC_CACHE_BAD_SIZE;
    if (DescReadU32(bytes + offsetof(DescImageHeader, imageSize)) != size) return DESC_CACHE_BAD_SIZE;
    const BYTE* seal = bytes + size - DESC_SEAL_SIZE;
    if (DescReadU32(seal + offsetof(DescImageSeal, magic)) != DESC_SEAL_MAGIC) return DESC_CACHE_CHECKSUM;
    return DESC_CACHE_USED;
}

DescCacheResult DescCheckImageSeal(const BYTE* bytes, SIZE_T size)
{
    DescCacheResult r = DescCheckImageShape(bytes, size);
    if (r != DESC_CACHE_USED) return r;
    if (DescReadU64(bytes + CHECKSUM_AT(size)) != DescImageChecksum(bytes, size)) return DESC_CACHE_CHECKSUM;
    return DESC_CACHE_USED;
}

namespace {

// The checksum of a block taken as the check goes: each part before it is relocated.
struct SealRun {
    XXH3_state_t* state;
    const BYTE* block;
    UINT64 seen;   // the bytes hashed so far
    UINT64 limit;  // where the checksum field starts
};

void HashTo(void* context, UINT64 upTo)
{
    SealRun* run = (SealRun*)context;
    if (upTo > run->limit) upTo = run->limit;
    if (upTo <= run->seen) return;
    DESC_XXH3_UPDATE(run->state, run->block + run->seen, (size_t)(upTo - run->seen));
    run->seen = upTo;
}

}  // namespace

// Blocks up to this size stay in the processor's cache between two passes: the checksum is
// taken in one call before the check, which spares the hash state and its many small updates.
#define SEAL_ONE_PASS_MAX (256u * 1024u)

DescCacheResult DescRelocateSealedImage(BYTE* block, SIZE_T size)
{
    DescCacheResult r = DescCheckImageShape(block, size);
    if (r != DESC_CACHE_USED) return r;
    if (size <= SEAL_ONE_PASS_MAX) {
        if (DescImageChecksum(block, size) != DescReadU64(block + CHECKSUM_AT(size))) return DESC_CACHE_CHECKSUM;
        if (!DescRelocateImageLazily(block, size, NULL, NULL)) return DESC_CACHE_MALFORMED;
        DescMarkImageRulesPending(block);
        return DESC_CACHE_USED;
    }
    SealRun run = {XXH3_createState(), block, 0, CHECKSUM_AT(size)};
    if (!run.state || XXH3_64bits_reset(run.state) != XXH_OK) {
        XXH3_freeState(run.state);
        return DESC_CACHE_UNREADABLE;
    }
    BOOL checked = DescRelocateImageLazily(block, size, HashTo, &run);
    // The bytes the check did not reach are unchanged: the checksum is right whatever the
    // check's verdict.
    HashTo(&run, run.limit);
    UINT64 sum = (UINT64)XXH3_64bits_digest(run.state);
    XXH3_freeState(run.state);
    if (sum != DescReadU64(block + CHECKSUM_AT(size))) return DESC_CACHE_CHECKSUM;
    if (!checked) return DESC_CACHE_MALFORMED;
    DescMarkImageRulesPending(block);
    return DESC_CACHE_USED;
}
