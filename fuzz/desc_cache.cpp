// Fuzz target of the description image's cache-file loader, over any bytes.
//
// Input above the header size is taken as a cache file: its size field is set to the input's
// length (so that mutations reach the records rather than the size test), then it is checked
// and relocated; a block that passes is walked by the dump and every lookup, which must stay
// inside it. Shorter input is taken as a description text: its image is built, written to
// bytes and loaded back from them, and the loaded image must dump as the built one (the builder
// never writes what the loader refuses).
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

static void CacheFile(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    UINT32 length = (UINT32)size;
    memcpy(&bytes[offsetof(DescImageHeader, imageSize)], &length, 4);
    DescCacheResult result;
    DescriptionImage* image = DescImageFromCacheBytes(bytes.data(), bytes.size(), &result);
    if (!image) return;
    WalkImage(image);
    DescFreeImage(image);
}

static void Description(const uint8_t* data, size_t size)
{
    DescParseState* state = DescParseBuffer(data, (DWORD)size, 0);
    if (!state) return;
    BYTE* block = DescBuildImageBlock(state);
    DescriptionImage* built = DescImageFromParseState(state);
    DescFreeParseState(state);
    if (!block || !built) __builtin_trap();  // the builder's own blocks always check
    UINT32 length;
    memcpy(&length, block + offsetof(DescImageHeader, imageSize), 4);
    if (length > DESC_HEADER_SIZE) {
        DescriptionImage* loaded = DescImageFromCacheBytes(block, length, NULL);
        if (!loaded) __builtin_trap();
        char* a = DescDumpImage(built);
        char* b = DescDumpImage(loaded);
        if (!a || !b || strcmp(a, b)) __builtin_trap();
        DescFreeBlock(a);
        DescFreeBlock(b);
        WalkImage(loaded);
        DescFreeImage(loaded);
    }
    DescFreeBlock(block);
    DescFreeImage(built);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > DESC_HEADER_SIZE)
        CacheFile(data, size);
    else
        Description(data, size);
    return 0;
}
