// The resolutions of the device capabilities: the lookups in the model's resolution table, the
// duplex unit's test, and the resolution list (DC_ENUMRESOLUTIONS) from the description.
#include "caps_resolutions.h"
#include "settings/base/ctx_seams.h"
#include "settings/base/static_tables.h"
#include "settings/context/context_event_ids.h"
#include "settings/items/items.h"
#include "settings/items/item_nodes.h"
#include "settings/items/item_tables.h"
#include "settings/tables/name_tables.h"
#include "description/desc_node_rules.h"

const ResolutionRow* CapsFindResolutionRow(UINT16 id)
{
    if (!id) return NULL;
    for (const ResolutionRow* r = TblGetResolutionTable(); r->id; r++)
        if (r->id == id) return r;
    return NULL;
}

UINT16 CapsResolutionIdByDpi(UINT dpi)
{
    for (const ResolutionRow* r = TblGetResolutionTable(); r->id; r++)
        if (r->xdpi == dpi) return r->id;
    return 0;
}

UINT16 CapsNextResolutionIdByDpi(UINT dpi, UINT16 previousId)
{
    const ResolutionRow* r = TblGetResolutionTable();
    while (r->id && r->id != previousId) r++;
    if (!r->id) return 0;
    for (r++; r->id; r++)
        if (r->xdpi == dpi) return r->id;
    return 0;
}

BOOL CapsIsDuplexUnitInstalled(DriverContext* ctx)
{
    return ItemGetStoredValueById(ctx, ITEM_vdmSourceOptionTypeDuplex, NULL) != 0;
}

// ---- the resolution list ------------------------------------------------------------------------------

static void PutPair(INT32* out, INT32 capacity, INT32 index, INT32 x, INT32 y)
{
    if (!out || index >= capacity) return;
    out[2 * (SIZE_T)index] = x;
    out[2 * (SIZE_T)index + 1] = y;
}

// A feature that can answer: a PickOne feature with options, or a Numeric one while the
// destination resolution holds a value.
static BOOL ResolutionFeatureUsable(const FeatureNode* node, LONG_PTR current)
{
    if (!node) return FALSE;
    UINT16 kind = DESC_KIND(node->type);
    return (kind == DESC_TYPE_PICKONE && DescNodeValue(node)) || (kind == DESC_TYPE_NUMERIC && current != 0);
}

// The pairs the description gives; 0 when it cannot answer (the caller falls back).
static INT32 DescriptionResolutions(DriverContext* ctx, INT32* out, INT32 capacity)
{
    INT64 answer = 0;
    CtxBroadcastEvent(ctx, EVENT_LIST_ALL_OPTIONS, &answer);
    BOOL all = answer != 0;
    LONG_PTR current = ItemGetStoredValueById(ctx, ITEM_vdmDstResolutionW, NULL);
    UINT16 feature = ITEM_vdmDstResolutionW;
    FeatureNode* node = DescFindFeatureNode(feature, ctx);
    if (!ResolutionFeatureUsable(node, current)) return 0;
    if (DESC_KIND(node->type) == DESC_TYPE_NUMERIC) {
        feature = ITEM_vdmDstResolutionBoth;
        node = DescFindFeatureNode(feature, ctx);
        if (!ResolutionFeatureUsable(node, current)) return 0;
        if (DESC_KIND(node->type) == DESC_TYPE_NUMERIC) {
            PutPair(out, capacity, 0, (INT32)current, (INT32)current);
            return 1;
        }
    }
    INT32 n = 0;
    INT32 lastX = -1, lastY = -1;  // the previous square row of the resolution table
    for (const void* e = DescNodeValue(node); e; e = ItemGetNodeValueRecord(node, e)) {
        UINT16 option = ItemGetNodeValue(node, e);
        if (!all && CtxRules()->isOptionDisabled(node, option, ctx)) continue;
        const ValueNameRow* row = CtxFindValueSymbol(feature, option);
        if (!row || !row->kind) return 0;
        if (feature == ITEM_vdmDstResolutionW) {
            PutPair(out, capacity, n++, (INT32)row->storedValue, (INT32)row->storedValue);
            continue;
        }
        // A resolution id: a resolution that consecutive options repeat is listed once.
        const ResolutionRow* r = CapsFindResolutionRow((UINT16)row->storedValue);
        if (!r) return 0;
        if (r->xdpi != r->ydpi) continue;
        if (r->xdpi != lastX && r->ydpi != lastY) PutPair(out, capacity, n++, r->xdpi, r->ydpi);
        lastX = r->xdpi;
        lastY = r->ydpi;
    }
    return n;
}

// The pairs, the model's default resolution alone when the description cannot answer.
static INT32 ResolutionPairs(DriverContext* ctx, INT32* out, INT32 capacity)
{
    INT32 n = DescriptionResolutions(ctx, out, capacity);
    if (n > 0) return n;
    INT32 dpi = (INT32)MiGetNumber(ctx, MI_DEFAULT_RESOLUTION);
    PutPair(out, capacity, 0, dpi, dpi);
    return 1;
}

INT32 CapsEnumResolutions(DriverContext* ctx, INT32* out, INT32 capacity, INT32 mode)
{
    if (!ctx || (mode != CAPS_RESOLUTION_PAIRS && mode != CAPS_RESOLUTION_IDS)) return -1;
    if (!out || capacity < 0) capacity = 0;
    if (mode == CAPS_RESOLUTION_PAIRS) return ResolutionPairs(ctx, out, capacity);
    INT32 n = ResolutionPairs(ctx, NULL, 0);
    if (capacity == 0) return n;
    INT32* pairs = (INT32*)LocalAlloc(LPTR, (SIZE_T)n * 2 * sizeof(INT32));
    if (!pairs) return -1;
    n = ResolutionPairs(ctx, pairs, n);
    for (INT32 i = 0; i < n && i < capacity; i++) out[i] = (INT32)CapsResolutionIdByDpi((UINT)pairs[2 * i]);
    LocalFree(pairs);
    return n;
}

INT32 CapsResolutions(DriverContext* ctx, INT32* out)
{
    return CapsEnumResolutions(ctx, out, 0x7FFFFFFF, CAPS_RESOLUTION_PAIRS);
}
