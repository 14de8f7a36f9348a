// The lookups into the bound model description that the devmode code makes, behind one table
// that the description's image installs.
#include "devmode_desc.h"
#include "items.h"

static const DmDescriptionLookups* volatile g_Lookups;

const DmDescriptionLookups* DmSetDescriptionLookups(const DmDescriptionLookups* lookups)
{
    const DmDescriptionLookups* old = g_Lookups;
    g_Lookups = lookups;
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

BOOL DmGetFeatureOption(DriverContext* ctx, UINT16 itemId, INT32 index, UINT64* value)
{
    const DmDescriptionLookups* l = g_Lookups;
    if (!ctx || !ctx->image || !l || !l->getOption || index < 0) return FALSE;
    return l->getOption(ctx, itemId, index, value);
}

LPCWSTR DmGetUiResDllName(DriverContext* ctx)
{
    const DmDescriptionLookups* l = g_Lookups;
    if (!ctx || !ctx->image || !l || !l->getUiResDllName) return NULL;
    return l->getUiResDllName(ctx);
}

BOOL DmCanCollate(DriverContext* ctx)
{
    const DmDescriptionLookups* l = g_Lookups;
    if (l && l->canCollate) return l->canCollate(ctx);
    // The values the description offers for vdmSortType, as stored values.
    ItemDescriptor* d = ItemFindById(ctx, 119);
    UINT64 option;
    INT32 count = 0;
    BOOL anyNonZero = FALSE;
    for (INT32 i = 0; d && DmGetFeatureOption(ctx, 119, i, &option); i++) {
        count++;
        if (ItemOptionToStoredValue(ctx, d, (LONG_PTR)(UINT16)option) != 0) anyNonZero = TRUE;
    }
    return count > 0 && anyNonZero;
}
