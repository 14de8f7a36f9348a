// Fuzz target of the description image's cache-file loader, over any bytes taken as a cache
// file.
//
// The input's size field, seal magic, layout and checksum are set to what the loader expects
// (a hostile writer can always give a file a right checksum), so that mutations reach the
// record check rather than stopping at the checksum; then the block is checked and relocated,
// and a block that passes is walked by the dump and every lookup, which must stay inside it.
// Descriptions reach the image builder through the desc_cache_build target.
#include <cstdint>
#include <cstring>
#include <vector>
#include "description/desc_image.h"
#include "description/desc_image_kinds.h"
#include "rules/desc_lookup.h"
#include "description/desc_services.h"

static void WalkImage(DescriptionImage* image)
{
    char* dump = DescDumpImage(image);
    if (!dump) __builtin_trap();
    DescFreeBlock(dump);
    DriverContext ctx;
    memset(&ctx, 0, sizeof ctx);
    ctx.image = image;
    static const UINT16 ranges[][2] = {{1, 696}, {697, 1543}, {10001, 10434}};
    for (auto& r : ranges)
        for (UINT32 id = r[0]; id <= r[1]; id++) {
            DescGetOptionCount((UINT16)id, &ctx);
            DescGetFeatureDefault((UINT16)id, &ctx);
        }
    DescGetOptionCount(1600, &ctx);
    DescGetActiveNode(1600, &ctx, DESC_TEST_DISABLED);
    for (const PaperOptionRecord* p = DescNextPaperOfSize(&ctx, NULL, 2100, 2970, TRUE); p;
         p = DescNextPaperOfSize(&ctx, p, 2100, 2970, TRUE)) {
    }
    INT32 n = 0;
    DescFreeBlock(DescListDeviceFonts(&ctx, &n));
    DescFreeBlock(DescListFontCartridges(&ctx, &n));
    DescFreeBlock(DescListFontSubstitutions(&ctx, &n));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < DESC_IMAGE_MIN_SIZE || size > DESC_IMAGE_MAX_SIZE) {
        // Too short or too long for a block: refused on its size alone.
        DescCacheResult result;
        if (DescImageFromCacheBytes(data, size, &result) || result != DESC_CACHE_BAD_SIZE) __builtin_trap();
        return 0;
    }
    std::vector<BYTE> bytes(data, data + size);
    BYTE* seal = &bytes[size - DESC_SEAL_SIZE];
    DescWriteU32(&bytes[offsetof(DescImageHeader, imageSize)], (UINT32)size);
    DescWriteU32(seal + offsetof(DescImageSeal, magic), DESC_SEAL_MAGIC);
    DescWriteU32(seal + offsetof(DescImageSeal, layout), DESC_IMAGE_LAYOUT);
    DescWriteU64(seal + offsetof(DescImageSeal, checksum), DescImageChecksum(bytes.data(), size));
    DescCacheResult result;
    DescriptionImage* image = DescImageFromCacheBytes(bytes.data(), bytes.size(), &result);
    if (!image) {
        if (result != DESC_CACHE_MALFORMED && result != DESC_CACHE_UNREADABLE) __builtin_trap();
        return 0;
    }
    WalkImage(image);
    DescFreeImage(image);
    return 0;
}
