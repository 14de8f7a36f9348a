// The lookups into the bound model description that the devmode code makes: by default in the
// context's compiled description image, or through a table installed in their place.
#include "devmode_desc.h"
#include "settings/items/items.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"

// ---- the compiled image ------------------------------------------------------------------------
// Image records may lie at any address: their fields are read as bytes.

static UINT64 ReadU64(const void* p)
{
    UINT64 v;
    memcpy(&v, p, sizeof v);
    return v;
}

static INT32 ReadI32(const void* p)
{
    INT32 v;
    memcpy(&v, p, sizeof v);
    return v;
}

static BOOL ImageGetFeature(DriverContext* ctx, UINT16 itemId, DmFeatureFacts* f)
{
    // Every fact is read from the one node of the item.
    const FeatureNode* n = DescFindFeatureNode(itemId, ctx);
    if (!n) return FALSE;
    f->rawType = n->type;
    f->type = DESC_KIND(n->type);
    f->defaultValue = DescNodeDefault(n);
    const BYTE* value = f->type == DM_FEATURE_NUMERIC ? (const BYTE*)DescNodeValue(n) : NULL;
    if (value) {
        f->hasRange = TRUE;
        f->minimum = ReadI32(value + offsetof(NumericValueRecord, minimum));
        f->maximum = ReadI32(value + offsetof(NumericValueRecord, maximum));
    }
    return TRUE;
}

static BOOL ImageGetOption(DriverContext* ctx, UINT16 itemId, INT32 index, UINT64* value)
{
    UINT16 type = DescGetFeatureType(itemId, ctx);
    if (type == 0 || type == DM_FEATURE_BOOLEAN || type == DM_FEATURE_NUMERIC || type == DM_FEATURE_STRING) return FALSE;
    // Every option record starts with its link and its value.
    const BYTE* o = (const BYTE*)DescGetOptionList(itemId, ctx, NULL);
    for (; o && index > 0; index--) o = (const BYTE*)(UINT_PTR)ReadU64(o);
    if (!o) return FALSE;
    if (value) *value = ReadU64(o + offsetof(OptionRecord, value));
    return TRUE;
}

static const DmDescriptionLookups g_ImageLookups = {
    .getFeature = ImageGetFeature,
    .getOption = ImageGetOption,
    .canCollate = NULL,
};

static const DmDescriptionLookups* volatile g_Lookups = &g_ImageLookups;

const DmDescriptionLookups* DmSetDescriptionLookups(const DmDescriptionLookups* lookups)
{
    const DmDescriptionLookups* old = g_Lookups;
    g_Lookups = lookups ? lookups : &g_ImageLookups;
    return old;
}

BOOL DmGetFeatureFacts(DriverContext* ctx, UINT16 itemId, DmFeatureFacts* facts)
{
    DmFeatureFacts scratch;
    DmFeatureFacts* f = facts ? facts : &scratch;
    memset(f, 0, sizeof *f);
    const DmDescriptionLookups* l = g_Lookups;
    if (!ctx || !ctx->image || !itemId || !l || !l->getFeature) return FALSE;
    if (l->getFeature(ctx, itemId, f)) return TRUE;
    memset(f, 0, sizeof *f);
    return FALSE;
}

LONG_PTR DmGetFeatureDefault(DriverContext* ctx, UINT16 itemId)
{
    DmFeatureFacts f;
    return DmGetFeatureFacts(ctx, itemId, &f) ? f.defaultValue : 0;
}

static BOOL DmGetFeatureOption(DriverContext* ctx, UINT16 itemId, INT32 index, UINT64* value)
{
    const DmDescriptionLookups* l = g_Lookups;
    if (!ctx || !ctx->image || !l || !l->getOption || index < 0) return FALSE;
    return l->getOption(ctx, itemId, index, value);
}

BOOL DmCanCollate(DriverContext* ctx)
{
    const DmDescriptionLookups* l = g_Lookups;
    if (l && l->canCollate) return l->canCollate(ctx);
    // The values the description offers for vdmSortType, as stored values.
    ItemDescriptor* d = ItemFindById(ctx, ITEM_vdmSortType);
    UINT64 option;
    INT32 count = 0;
    BOOL anyNonZero = FALSE;
    for (INT32 i = 0; d && DmGetFeatureOption(ctx, ITEM_vdmSortType, i, &option); i++) {
        count++;
        if (ItemOptionToStoredValue(ctx, d, (LONG_PTR)(UINT16)option) != 0) anyNonZero = TRUE;
    }
    return count > 0 && anyNonZero;
}
