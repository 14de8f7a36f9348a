// The one-entry clip cache of a device: the clip last set up, so that a run of objects under
// the same clip sends its clip record once per page.
#include "gr_draw.h"
#include <string.h>

ClipCache* ClipCacheCreate(PDEV* device)
{
    ClipCache* cache = (ClipCache*)PdevAlloc(device->allocList, sizeof(ClipCache));
    if (cache) memset(cache, 0, sizeof *cache);
    return cache;
}

void ClipCacheReset(ClipCache* cache)
{
    if (cache) cache->valid = 0;
}

UINT64 ClipCacheLookup(const ClipCache* cache, UINT32 clipId, INT32 kind, const RECTL* rect)
{
    if (!cache || !cache->valid || cache->kind != kind) return 0;
    if (kind == CLIP_KIND_RECT) {
        if (!rect || memcmp(&cache->rect, rect, sizeof(RECTL)) != 0) return 0;
    } else if (cache->clipId != clipId) {
        return 0;
    }
    return cache->value;
}

void ClipCacheStore(ClipCache* cache, UINT32 clipId, UINT64 value, INT32 kind, const RECTL* rect)
{
    if (!cache) return;
    cache->valid = 1;
    cache->clipId = clipId;
    cache->value = value;
    cache->kind = kind;
    if (rect) cache->rect = *rect;
    else memset(&cache->rect, 0, sizeof cache->rect);
}

void ClipCacheFree(PDEV* device, ClipCache* cache)
{
    if (device && cache) PdevFreeBlock(device->allocList, cache);
}
