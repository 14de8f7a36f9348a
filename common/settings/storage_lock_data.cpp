// The administrator's locked values kept as printer data of the queue: each active lock brings
// its locked setting into the context's items when a devmode is merged.
#include <winspool.h>
#include "storage_services.h"
#include "items.h"
#include "ui_services.h"
#include "rule_services.h"

enum {
    QUERY_INIT_LOCK_INFO = 312,     // the administrator-limit module copies the locked values
    DESC_KIND_PICKONE = 1, DESC_KIND_NUMERIC = 8,
};

// A lock data value: exactly four bytes, little-endian.
static BOOL ReadLockValue(HANDLE printer, LPCWSTR name, UINT32* value)
{
    BYTE raw[4] = {0};
    DWORD type = 0, needed = 0;
    // The size test catches a value shorter than four bytes, which the spooler returns with
    // success: a 2-byte value gives needed = 2 and is refused. A longer one already fails the
    // call, as it does not fit raw.
    if (!printer || GetPrinterDataW(printer, (LPWSTR)name, &type, raw, sizeof raw, &needed) != ERROR_SUCCESS ||
        needed != sizeof raw)
        return FALSE;
    *value = VbGetU32(raw);
    return TRUE;
}

// Reads one value into one or two items; FALSE when the value cannot be read.
static BOOL Apply(HANDLE printer, DriverContext* ctx, LPCWSTR name, UINT16 first, UINT16 second)
{
    UINT32 v;
    if (!ReadLockValue(printer, name, &v)) return FALSE;
    ItemSetStoredValueById(ctx, first, (LONG_PTR)v, NULL);
    // A second id of 0 means there is no second item.
    if (second) ItemSetStoredValueById(ctx, second, (LONG_PTR)v, NULL);
    return TRUE;
}

// Returns 0 for a pick-one resolution feature with a non-empty option list, 1 for a numeric one
// whose stored horizontal value is non-zero, and -1 otherwise, which PrnDataReadLockData treats as
// failure.
INT32 PrnDataGetResolutionLockMode(DriverContext* ctx)
{
    if (!DescFindFeatureNode(ITEM_vdmDstResolutionW, ctx)) return -1;
    UINT16 kind = DescGetFeatureType(ITEM_vdmDstResolutionW, ctx);
    if (kind == DESC_KIND_PICKONE && DescGetOptionCount(ITEM_vdmDstResolutionW, ctx) > 0 &&
        DescGetOptionList(ITEM_vdmDstResolutionW, ctx, NULL))
        return 0;
    // Only the low 16 bits count, so a stored 0x10000 gives -1.
    if (kind == DESC_KIND_NUMERIC && (ItemGetStoredValueById(ctx, ITEM_vdmDstResolutionW, NULL) & 0xFFFF)) return 1;
    return -1;
}

// Stops with 0 at the first active lock that cannot be applied; items written before that keep
// their new values. With no lock active it still returns 1.
INT32 PrnDataReadLockData(HANDLE printer, DriverContext* ctx)
{
    if (!ctx || !ctx->values) return 0;
    if (ItemIsTrayLocked(ctx) && !Apply(printer, ctx, TEXT("LockTrayData"), ITEM_dmDefaultSource, 0)) return 0;
    if (ItemIsMediaLocked(ctx) && !Apply(printer, ctx, TEXT("LockMediaData"), ITEM_vdmMediaType, 0)) return 0;
    if (ItemIsPrintTypeLocked(ctx) && !Apply(printer, ctx, TEXT("LockPrnMethodData"), ITEM_vdmPrnMethod, ITEM_vdmLockPrnMethod))
        return 0;
    if (ItemIsColorLocked(ctx) && !Apply(printer, ctx, TEXT("LockColorData"), ITEM_dmColor, 0)) return 0;
    if (ItemIsNupKindLocked(ctx)) {
        // Set before the two reads, so it stays 1 even if one of them fails.
        ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectNup, 1, NULL);
        if (!Apply(printer, ctx, TEXT("LockNUPPOSTKindData"), ITEM_vdmNUPPOSTKind, 0)) return 0;
        if (!Apply(printer, ctx, TEXT("LockNUPTypeData"), ITEM_vdmNUPType, 0)) return 0;
    }
    if (ItemIsDuplexLocked(ctx)) {
        ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectDuplex, 1, NULL);
        if (!Apply(printer, ctx, TEXT("LockDuplexTypeData"), ITEM_vdmDuplexType, 0)) return 0;
    }
    if (ItemIsResolutionLocked(ctx)) {
        // Unlike the other locks, this one reads no printer data here: the id must already be in
        // the context's items.
        LONG_PTR id = ItemGetStoredValueById(ctx, ITEM_vdmLockDstResolutionBoth, NULL);
        // Must run before the horizontal resolution is overwritten below, because the numeric case
        // tests its stored value.
        INT32 mode = PrnDataGetResolutionLockMode(ctx);
        if (mode < 0) return 0;
        if (mode == 1) ItemSetStoredValueById(ctx, ITEM_vdmDstResolutionBoth, id, NULL);
        const ResolutionRow* row = CapsFindResolutionRow((UINT16)id);
        if (!row) return 0;
        ItemSetStoredValueById(ctx, ITEM_vdmDstResolutionW, row->xdpi, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmDstResolutionH, row->ydpi, NULL);
    }
    // Reached only once every active lock has been applied, so modules are queried after the items
    // are final here.
    CtxQueryFeatureModules(ctx, QUERY_INIT_LOCK_INFO);
    return 1;
}
