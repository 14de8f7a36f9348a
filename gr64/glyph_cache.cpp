// The glyph cache: which glyph bitmaps the printer holds on this page, keyed by font, page
// generation, character code and kind of text, in 1,024 buckets. Entries come from slabs of the
// allocation list, so a clear costs one free per slab, not one search of the list per entry.
#include "gr_text.h"
#include <string.h>

UINT GlyphCacheHash(const PDEV* device, UINT32 fontId, UINT16 generation, UINT16 code)
{
    (void)device;
    return (UINT)((fontId + (UINT32)generation + (UINT32)code) & (GLYPH_BUCKETS - 1));
}

BOOL GlyphCacheLookup(const PDEV* device, UINT index, UINT32 fontId, UINT16 generation, UINT16 code, BYTE textKind)
{
    if (!device || index >= GLYPH_BUCKETS) return FALSE;
    for (const GlyphCacheEntry* e = device->glyphBuckets[index]; e; e = e->next)
        if (e->fontId == fontId && (UINT16)e->generation == generation && (UINT16)e->charCode == code &&
            e->textKind == textKind)
            return TRUE;
    return FALSE;
}

GlyphCacheEntry* GlyphCacheInsert(PDEV* device, UINT index, UINT32 fontId, UINT16 generation, UINT16 code, BYTE textKind)
{
    if (!device || index >= GLYPH_BUCKETS) return NULL;
    GlyphCacheSlab* slab = device->glyphSlabs;
    if (!slab || slab->used == GLYPH_SLAB_ENTRIES) {
        slab = (GlyphCacheSlab*)PdevAlloc(device->allocList, sizeof(GlyphCacheSlab));
        if (!slab) return NULL;
        slab->next = device->glyphSlabs;
        slab->used = 0;
        device->glyphSlabs = slab;
    }
    GlyphCacheEntry* e = &slab->entries[slab->used++];
    memset(e, 0, sizeof *e);
    e->fontId = fontId;
    e->generation = (INT16)generation;
    e->charCode = (INT16)code;
    e->textKind = textKind;
    GlyphCacheEntry* head = device->glyphBuckets[index];
    if (!head) device->glyphBuckets[index] = e;
    else {
        e->next = head->next;
        head->next = e;
    }
    return e;
}

BOOL GlyphCacheClear(PDEV* device)
{
    if (!device) return TRUE;
    memset(device->glyphBuckets, 0, sizeof device->glyphBuckets);
    for (GlyphCacheSlab* s = device->glyphSlabs; s;) {
        GlyphCacheSlab* next = s->next;
        PdevFreeBlock(device->allocList, s);
        s = next;
    }
    device->glyphSlabs = NULL;
    device->glyphGeneration++;
    return TRUE;
}
