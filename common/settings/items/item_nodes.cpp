// Lookups in a context's description image (see item_nodes.h). The image is read-only and
// shared by every context of the process; nothing here takes a lock.
#include "item_nodes.h"
#include "settings/base/ctx_seams.h"
#include "description/desc_image_kinds.h"
#include "description/desc_services.h"
#include "items.h"
#include "description/desc_node_rules.h"

#define ORIENTATION_LANDSCAPE 2
#define PAPER_SIZE_TOLERANCE 17  // 0.1 mm

static const DescImageHeader* HeaderOf(DriverContext* ctx) { return ctx && ctx->image ? &ctx->image->header : NULL; }

FeatureNode* DescFindFeatureNode(UINT16 itemId, DriverContext* ctx)
{
    const DescImageHeader* h = HeaderOf(ctx);
    if (!h || !itemId) return NULL;
    UINT32 slot = DescImageSlotOffset(itemId);
    if (slot) return *(FeatureNode* const*)((const BYTE*)h + slot);
    for (FeatureNode* n = h->firstNode; n; n = n->next)
        if (n->itemId == itemId) return n;
    return NULL;
}

UINT16 DescGetFeatureType(UINT16 itemId, DriverContext* ctx)
{
    FeatureNode* n = DescFindFeatureNode(itemId, ctx);
    return n ? DESC_KIND(n->type) : 0;
}

#if VPLX_BUILD_GR
UINT16 DescGetFeatureTypeLow(UINT16 itemId, DriverContext* ctx)
{
    FeatureNode* n = DescFindFeatureNode(itemId, ctx);
    return n ? (UINT16)(n->type & 0xFF) : 0;
}
#endif

UINT16 DescGetFeatureTypeRaw(UINT16 itemId, DriverContext* ctx)
{
    FeatureNode* n = DescFindFeatureNode(itemId, ctx);
    return n ? n->type : 0;
}

INT32 DescNodeDefault(const FeatureNode* n)
{
    const void* value = n ? DescNodeValue(n) : NULL;
    if (!value) return 0;
    switch (n->type & 0xFF) {
    case DESC_TYPE_PICKONE: {
        const OptionRecord* o = (const OptionRecord*)value;
        for (UINT16 i = 0; o && i < n->defaultValue; i++) o = o->next;
        return o ? (INT32)o->value : 0;
    }
    case DESC_TYPE_BOOLEAN: return (INT32)((const BooleanValueRecord*)value)->defaultValue;
    case DESC_TYPE_NUMERIC: return ((const NumericValueRecord*)value)->defaultValue;
    case DESC_TYPE_STRING: return ((const StringValueRecord*)value)->defaultValue;
    default: return 0;
    }
}

INT32 DescGetFeatureDefault(UINT16 itemId, DriverContext* ctx) { return DescNodeDefault(DescFindFeatureNode(itemId, ctx)); }

void* DescGetOptionList(UINT16 itemId, DriverContext* ctx, INT16* defaultIndex)
{
    FeatureNode* n = DescFindFeatureNode(itemId, ctx);
    if (!n) return NULL;
    if ((n->type & DESC_TYPE_PICKONE) && defaultIndex) *defaultIndex = (INT16)n->defaultValue;
    return DescNodeValue(n);
}

INT32 DescListLength(const void* first)
{
    INT32 n = 0;
    for (const BYTE* p = (const BYTE*)first; p; p = (const BYTE*)(UINT_PTR)DescReadU64(p)) n++;
    return n;
}

INT32 DescGetOptionCount(UINT16 itemId, DriverContext* ctx)
{
    FeatureNode* n = DescFindFeatureNode(itemId, ctx);
    if (!n) return -1;
    switch (DESC_KIND(n->type)) {
    case DESC_TYPE_BOOLEAN:
    case DESC_TYPE_NUMERIC:
    case DESC_TYPE_STRING: return 0;
    default:
        // Only the list kinds hold a list; any other value is one record.
        return DescValueLayoutOf(n->type) == DESC_VALUE_LIST ? DescListLength(DescNodeValue(n)) : 0;
    }
}

void DescCollectUnslottedNodes(DriverContext* ctx, DescUnslottedNodes* out)
{
    out->count = 0;
    out->complete = TRUE;
    if (!ctx || !ctx->image) return;
    for (FeatureNode* n = ctx->image->header.firstNode; n; n = n->next) {
        if (!n->itemId || DescImageSlotOffset(n->itemId)) continue;
        BOOL seen = FALSE;
        for (UINT k = 0; k < out->count && !seen; k++) seen = out->ids[k] == n->itemId;
        if (seen) continue;
        if (out->count == DESC_UNSLOTTED_ITEMS) {
            out->complete = FALSE;
            return;
        }
        out->ids[out->count] = n->itemId;
        out->first[out->count++] = n;
    }
}

void DescGetNodesByItemRows(DriverContext* ctx, INT32 first, INT32 count, const DescUnslottedNodes* unslotted,
                            FeatureNode** nodes)
{
    const DescImageHeader* h = HeaderOf(ctx);
    INT32 rows = ctx && ctx->items ? ctx->items->count : 0;
    for (INT32 i = 0; i < count; i++) {
        INT32 row = first + i;
        nodes[i] = NULL;
        if (!h || row < 0 || row >= rows) continue;
        UINT16 id = (UINT16)ctx->items->rows[row].id;
        UINT32 slot = DescImageSlotOffset(id);
        if (id == ITEM_vdmPaperFreeSizeWidth || id == ITEM_vdmPaperFreeSizeLength || (!slot && !unslotted->complete))
            nodes[i] = CtxRules()->nodeForItem(id, ctx);
        else if (slot) nodes[i] = *(FeatureNode* const*)((const BYTE*)h + slot);
        else
            for (UINT k = 0; k < unslotted->count && !nodes[i]; k++)
                if (unslotted->ids[k] == id) nodes[i] = unslotted->first[k];
    }
}

LPCWSTR DescGetUiResDllName(DriverContext* ctx)
{
    const DescImageHeader* h = HeaderOf(ctx);
    return h ? h->uiResDllName : NULL;
}

// The paper feature's node when it holds paper options.
static const FeatureNode* PaperNode(DriverContext* ctx)
{
    const FeatureNode* n = DescFindFeatureNode(ITEM_dmPaperSize, ctx);
    return n && DESC_KIND(n->type) == DESC_TYPE_PICKPAGE ? n : NULL;
}

static const PaperOptionRecord* FindPaper(const FeatureNode* paper, LONG_PTR value)
{
    return (const PaperOptionRecord*)DescFindOption((OptionRecord*)DescNodeValue(paper), (UINT16)value);
}

static BOOL AreaConditionHolds(DriverContext* ctx, const PrintableAreaEntry* a)
{
    if (!a->conditionSymbol) return TRUE;
    ItemDescriptor* d = ItemFindBySymbolCode(ctx, a->conditionSymbol);
    return d && ItemGetOptionValue(ctx, d) == (LONG_PTR)a->conditionValue;
}

INT32 DescGetPrintableArea(DriverContext* ctx, RECT* area, DescPaperSize* size, UINT32 paperValue)
{
    const FeatureNode* paper = PaperNode(ctx);
    if (!paper) return 0;
    LONG_PTR resolution = ItemGetOptionValueById(ctx, ITEM_vdmDstResolutionW, NULL);
    LONG_PTR orientation = ItemGetOptionValueById(ctx, ITEM_dmOrientation, NULL);
    const PaperOptionRecord* option = FindPaper(paper, paperValue & 0xFFFF);
    if (!option) return 0;
    for (const PrintableAreaEntry* a = option->areas; a; a = a->next) {
        if (a->resolution == resolution && a->orientation == orientation && AreaConditionHolds(ctx, a)) {
            if (area) {
                area->left = a->left;
                area->top = a->top;
                area->right = a->left + a->printableWidth;
                area->bottom = a->top + a->printableLength;
            }
            if (size) {
                size->width = a->paperWidth;
                size->length = a->paperLength;
            }
            return 1;
        }
    }
    // An entry of the other orientation serves with its axes exchanged.
    for (const PrintableAreaEntry* a = option->areas; a; a = a->next) {
        if (a->resolution == resolution && AreaConditionHolds(ctx, a)) {
            if (area) {
                area->left = a->top;
                area->top = a->left;
                area->right = a->top + a->printableLength;
                area->bottom = a->left + a->printableWidth;
            }
            if (size) {
                size->width = a->paperLength;
                size->length = a->paperWidth;
            }
            return 1;
        }
    }
    return 0;
}

INT32 DescGetPaperSize(DriverContext* ctx, DescPaperSize* size, UINT16 itemId)
{
    const FeatureNode* paper = PaperNode(ctx);
    if (!paper) return 0;
    LONG_PTR value = itemId ? ItemGetOptionValueById(ctx, itemId, NULL) : ItemGetOptionValueBySymbol(ctx, paper->key, NULL);
    const PaperOptionRecord* option = FindPaper(paper, value);
    if (!option) return 0;
    if (size) {
        BOOL landscape = ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL) == ORIENTATION_LANDSCAPE;
        size->width = landscape ? option->length : option->width;
        size->length = landscape ? option->width : option->length;
    }
    return 1;
}

static BOOL SizeFits(INT32 given, INT32 option, INT32 tolerance) { return option <= given && given <= option + tolerance; }

const PaperOptionRecord* DescNextPaperOfSize(DriverContext* ctx, const PaperOptionRecord* after, INT16 width, INT16 length,
                                             BOOL tolerant)
{
    const FeatureNode* paper = PaperNode(ctx);
    if (!paper) return NULL;
    INT32 t = tolerant ? PAPER_SIZE_TOLERANCE : 0;
    const PaperOptionRecord* p = after ? after->next : (const PaperOptionRecord*)DescNodeValue(paper);
    for (; p; p = p->next) {
        if ((SizeFits(width, p->width, t) && SizeFits(length, p->length, t)) ||
            (SizeFits(length, p->width, t) && SizeFits(width, p->length, t)))
            return p;
    }
    return NULL;
}

// ---------------------------------------------------------------------------------------------
// Font lists

static DescFontRow* FontRows(DriverContext* ctx, DeviceFontEntry* const* list, INT32 count, INT32* outCount)
{
    DescFontRow* rows = NULL;
    if (list && count > 0) rows = (DescFontRow*)DescAllocZero((SIZE_T)count * sizeof(DescFontRow));
    INT32 n = 0;
    if (rows) {
        for (INT32 i = 0; i < count; i++) {
            rows[n].id = (UINT16)list[i]->id;
            DescAnsiToWide(rows[n].name, list[i]->name ? list[i]->name : "", 32);
            n++;
        }
    }
    if (outCount) *outCount = n;
    return rows;
}

DescFontRow* DescListDeviceFonts(DriverContext* ctx, INT32* count)
{
    const DescImageHeader* h = HeaderOf(ctx);
    return h ? FontRows(ctx, h->deviceFonts, h->deviceFontCount, count) : NULL;
}

DescFontRow* DescListFontCartridges(DriverContext* ctx, INT32* count)
{
    const DescImageHeader* h = HeaderOf(ctx);
    return h ? FontRows(ctx, h->fontCartridges, h->fontCartridgeCount, count) : NULL;
}

DescFontSubstitutionRow* DescListFontSubstitutions(DriverContext* ctx, INT32* count)
{
    const DescImageHeader* h = HeaderOf(ctx);
    if (!h) return NULL;
    const FeatureNode* node = h->firstNode;
    while (node && node->type != DESC_TYPE_FONTTBL) node = node->next;
    if (!node) return NULL;
    const FontTableOptionRecord* o = (const FontTableOptionRecord*)DescNodeValue(node);
    while (o && o->pairCount == 0) o = o->next;
    if (!o || o->pairCount < 0) return NULL;
    DescFontSubstitutionRow* rows = (DescFontSubstitutionRow*)DescAllocZero((SIZE_T)o->pairCount *
                                                                            sizeof(DescFontSubstitutionRow));
    if (!rows) return NULL;
    for (INT32 i = 0; i < o->pairCount; i++) {
        DescAnsiToWide(rows[i].trueTypeName, o->trueTypeNames[i] ? o->trueTypeNames[i] : "", 32);
        DescAnsiToWide(rows[i].deviceName, o->deviceNames[i] ? o->deviceNames[i] : "", 32);
    }
    if (count) *count = o->pairCount;
    return rows;
}
