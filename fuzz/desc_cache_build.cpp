// Fuzz target of the description image builder, over any bytes taken as a description file.
//
// The text is parsed and its image built; the block is written to bytes, loaded back from them
// and must dump as the built image (the builder never writes what the loader refuses, its rule
// area at the first use included); a
// stamped block must still load, and any single byte changed in it must not (its checksum).
#include <cstdint>
#include <cstring>
#include <vector>
#include "description/desc_image.h"
#include "description/desc_image_kinds.h"
#include "description/desc_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DescParseState* state = DescParseBuffer(data, (DWORD)size, 0);
    if (!state) return 0;
    BYTE* block = DescBuildImageBlock(state);
    DescriptionImage* built = DescImageFromParseState(state);
    DescFreeParseState(state);
    if (!block || !built) __builtin_trap();  // the builder's own blocks always check
    UINT32 length = DescReadU32(block + offsetof(DescImageHeader, imageSize));
    DescriptionImage* loaded = DescImageFromCacheBytes(block, length, NULL);
    // The rule area, left for its first use, checks as well.
    if (!loaded || !DescImageRulesChecked(loaded) || DescImageRulesFailed(loaded)) __builtin_trap();
    char* a = DescDumpImage(built);
    char* b = DescDumpImage(loaded);
    if (!a || !b || strcmp(a, b)) __builtin_trap();
    DescFreeBlock(a);
    DescFreeBlock(b);
    DescFreeImage(loaded);

    static const WCHAR driver[] = {'9', '.', '0', '0', 0};
    DescImageStamp stamp = {size, 0x01DB000000000000ull + size, driver};
    if (!DescStampImageBlock(block, &stamp)) __builtin_trap();
    if (DescCheckImageSeal(block, length) != DESC_CACHE_USED) __builtin_trap();
    UINT32 at = (UINT32)((size * 2654435761u) % length);
    block[at] ^= 0x20;
    if (DescCheckImageSeal(block, length) == DESC_CACHE_USED) __builtin_trap();
    DescFreeImageBlock(block);
    DescFreeImage(built);
    return 0;
}
