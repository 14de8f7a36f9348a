// The clip in force for the next drawn object: a rectangle record for a rectangular clip, a
// clip path record for a complex one, the clip reset when the object is not clipped, each
// only when the one-entry cache does not already hold that clip.
#include "gr_draw.h"
#include "cmd_encoders.h"

INT64 VecSelectClip(PDEV* device, CLIPOBJ* clip)
{
    ClipCache* cache = device->clipCache;
    if (clip && clip->iDComplexity == DC_RECT) {
        UINT64 held = ClipCacheLookup(cache, clip->iUniq, CLIP_KIND_RECT, &clip->rclBounds);
        if (held) return (INT64)held;
        BYTE* rec = DrawClipRectRecord(device, &clip->rclBounds);
        // Without its clip record the object would be drawn unclipped: it fails instead.
        if (!rec) return -1;
        ClipCacheStore(cache, clip->iUniq, (UINT64)(UINT_PTR)rec, CLIP_KIND_RECT, &clip->rclBounds);
        return (INT64)(UINT_PTR)rec;
    }
    if (clip && clip->iDComplexity == DC_COMPLEX) {
        if (clip->iUniq) {
            UINT64 held = ClipCacheLookup(cache, clip->iUniq, CLIP_KIND_PATH, NULL);
            if (held) return (INT64)held;
        }
        PATHOBJ* path = CLIPOBJ_ppoGetPath(clip);
        if (!path) return -1;
        BYTE* rec = VecPathRecord(device, path, VEC_MODE_CLIP);
        EngDeletePath(path);
        // A clip path that could not be written leaves no clip in force: the object fails.
        if (!rec) return -1;
        ClipCacheStore(cache, clip->iUniq, (UINT64)(UINT_PTR)rec, CLIP_KIND_PATH, NULL);
        return (INT64)(UINT_PTR)rec;
    }
    // Without a cache nothing tells which clip the printer holds: the reset is always sent.
    if (cache && cache->kind == CLIP_KIND_NONE) return 0;
    if (!CmdPutClipReset(&device->writer)) return -1;
    if (cache) cache->kind = CLIP_KIND_NONE;
    return 0;
}
