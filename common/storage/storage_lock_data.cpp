// The administrator's locks kept as printer data of the queue: the locked value of each active
// lock (brought into a context's items when a devmode is merged, written by the limit page),
// the frozen default settings of the default lock, the lock bytes read straight from printer
// data, and the queue's authentication mode.
//
// The values are outside input. Each lock applies on its own: a locked value that cannot be
// read leaves that lock's items unapplied and the other locks applied, so one missing value
// never opens every lock. The stored default settings are a whole value block whose list-pointer
// slots would be addresses of another process: they are stored as zeros and cleared on load.
#include <winspool.h>
#include "storage/storage_lock_data.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/caps/caps_resolutions.h"
#include "settings/context/context_query_ids.h"

enum {
    DESC_KIND_PICKONE = 1,
    DESC_KIND_NUMERIC = 8,
};

// The lock data values: the lock they belong to, the value name, the item written from and the
// items read into (the N-up and duplex locks also switch their function on first).
typedef BOOL (*LockTestFn)(DriverContext* ctx);
typedef struct _LockValueRow {
    LockTestFn locked;
    LPCWSTR name;
    UINT16 source;          // written from
    UINT16 target, second;  // read into (second: 0 for none)
    UINT16 switchOn;        // set to 1 before the value is read (0: none)
} LockValueRow;

static const LockValueRow s_LockValues[] = {
    {ItemIsTrayLocked, TEXT("LockTrayData"), ITEM_dmDefaultSource, ITEM_dmDefaultSource, 0, 0},
    {ItemIsMediaLocked, TEXT("LockMediaData"), ITEM_vdmMediaType, ITEM_vdmMediaType, 0, 0},
    {ItemIsPrintTypeLocked, TEXT("LockPrnMethodData"), ITEM_vdmLockPrnMethod, ITEM_vdmPrnMethod, ITEM_vdmLockPrnMethod, 0},
    {ItemIsColorLocked, TEXT("LockColorData"), ITEM_dmColor, ITEM_dmColor, 0, 0},
    {ItemIsNupKindLocked, TEXT("LockNUPPOSTKindData"), ITEM_vdmNUPPOSTKind, ITEM_vdmNUPPOSTKind, 0, ITEM_vdmFuncSelectNup},
    {ItemIsNupKindLocked, TEXT("LockNUPTypeData"), ITEM_vdmNUPType, ITEM_vdmNUPType, 0, 0},
    {ItemIsDuplexLocked, TEXT("LockDuplexTypeData"), ITEM_vdmDuplexType, ITEM_vdmDuplexType, 0, ITEM_vdmFuncSelectDuplex},
};

// A lock data value: exactly four bytes, little-endian.
static BOOL ReadLockValue(HANDLE printer, LPCWSTR name, UINT32* value)
{
    BYTE raw[4] = {0};
    DWORD type = 0, needed = 0;
    if (!printer || GetPrinterDataW(printer, (LPWSTR)name, &type, raw, sizeof raw, &needed) != ERROR_SUCCESS ||
        needed != sizeof raw)
        return FALSE;
    *value = VbGetU32(raw);
    return TRUE;
}

INT32 PrnDataGetResolutionLockMode(DriverContext* ctx)
{
    if (!DescFindFeatureNode(ITEM_vdmDstResolutionW, ctx)) return -1;
    UINT16 kind = DescGetFeatureType(ITEM_vdmDstResolutionW, ctx);
    if (kind == DESC_KIND_PICKONE && DescGetOptionCount(ITEM_vdmDstResolutionW, ctx) > 0 &&
        DescGetOptionList(ITEM_vdmDstResolutionW, ctx, NULL))
        return 0;
    if (kind == DESC_KIND_NUMERIC && (ItemGetStoredValueById(ctx, ITEM_vdmDstResolutionW, NULL) & 0xFFFF)) return 1;
    return -1;
}

// The locked resolution: FALSE when the model cannot use it or the id has no row.
static BOOL ApplyResolutionLock(DriverContext* ctx)
{
    LONG_PTR id = ItemGetStoredValueById(ctx, ITEM_vdmLockDstResolutionBoth, NULL);
    INT32 mode = PrnDataGetResolutionLockMode(ctx);
    if (mode < 0) return FALSE;
    const ResolutionRow* row = CapsFindResolutionRow((UINT16)id);
    if (!row) return FALSE;
    if (mode == 1) ItemSetStoredValueById(ctx, ITEM_vdmDstResolutionBoth, id, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmDstResolutionW, row->xdpi, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmDstResolutionH, row->ydpi, NULL);
    return TRUE;
}

INT32 PrnDataReadLockData(HANDLE printer, DriverContext* ctx)
{
    if (!ctx || !ctx->values) return 0;
    BOOL all = TRUE;
    // The values of one lock are read before any of its items changes, so a lock whose data is
    // incomplete stays as it was.
    for (size_t i = 0; i < sizeof s_LockValues / sizeof s_LockValues[0]; i++) {
        const LockValueRow* r = &s_LockValues[i];
        if (!r->locked(ctx)) continue;
        UINT32 v = 0, w = 0;
        BOOL pair = i + 1 < sizeof s_LockValues / sizeof s_LockValues[0] && s_LockValues[i + 1].locked == r->locked;
        if (!ReadLockValue(printer, r->name, &v) || (pair && !ReadLockValue(printer, s_LockValues[i + 1].name, &w))) {
            all = FALSE;
            if (pair) i++;
            continue;
        }
        if (r->switchOn) ItemSetStoredValueById(ctx, r->switchOn, 1, NULL);
        ItemSetStoredValueById(ctx, r->target, (LONG_PTR)v, NULL);
        if (r->second) ItemSetStoredValueById(ctx, r->second, (LONG_PTR)v, NULL);
        if (pair) {
            i++;
            ItemSetStoredValueById(ctx, s_LockValues[i].target, (LONG_PTR)w, NULL);
        }
    }
    if (ItemIsResolutionLocked(ctx) && !ApplyResolutionLock(ctx)) all = FALSE;
    CtxQueryFeatureModules(ctx, QUERY_INIT_LOCK_INFO);
    return all ? 1 : 0;
}

INT32 PrnDataWriteLock(HANDLE printer, DriverContext* ctx)
{
    if (!ctx || !ctx->values || !printer) return 0;
    for (const LockValueRow& r : s_LockValues) {
        if (!r.locked(ctx)) continue;
        BYTE raw[4];
        VbPutU32(raw, (UINT32)ItemGetStoredValueById(ctx, r.source, NULL));
        if (!PrnDataSetBinary(printer, raw, sizeof raw, r.name)) return 0;
    }
    return 1;
}

// The list-pointer slots of a stored value block: never an address from outside.
static void ClearListSlots(BYTE* block) { ZeroMemory(block + VB_OFS_LIST_SLOTS, VB_LIST_SLOTS_BYTES); }

INT32 PrnDataReadLockDefault(HANDLE printer, DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->work->defaultBlock || !printer) return 0;
    UINT bytes = DmGetBufferSize();
    BYTE* buf = (BYTE*)UtilAllocZero(bytes);
    if (!buf) return 0;
    DWORD type = 0, needed = 0;
    // Only a value of the block's exact size replaces the default block.
    BOOL ok = GetPrinterDataW(printer, (LPWSTR)TEXT("LockDefaultData"), &type, buf, bytes, &needed) == ERROR_SUCCESS &&
              needed == bytes;
    if (ok) {
        ClearListSlots(buf);
        CopyMemory(ctx->work->defaultBlock, buf, bytes);
    }
    UtilFreeGlobal(buf);
    return ok ? 1 : 0;
}

INT32 PrnDataSetLockDefault(HANDLE printer, DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->work->defaultBlock || !printer) return 0;
    UINT bytes = DmGetBufferSize();
    BYTE* buf = (BYTE*)UtilAllocZero(bytes);
    if (!buf) return 0;
    CopyMemory(buf, ctx->work->defaultBlock, bytes);
    ClearListSlots(buf);
    BOOL ok = PrnDataSetBinary(printer, buf, bytes, TEXT("LockDefaultData"));
    UtilFreeGlobal(buf);
    return ok ? 1 : 0;
}

INT32 PrnDataGetLockInfoBits(HANDLE printer, BYTE* buf, UINT16 itemId)
{
    LPCWSTR name = itemId == ITEM_vdmLock000InfoBitDefault ? TEXT("vdmLock000InfoBit")
                   : itemId == ITEM_vdmLock001InfoBitColor ? TEXT("vdmLock001InfoBit")
                                                           : NULL;
    if (!name || !buf || !printer) return 0;
    BYTE raw = 0;
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer, (LPWSTR)name, &type, &raw, 1, &needed) != ERROR_SUCCESS || needed != 1) return 0;
    *buf = raw;
    return 1;
}

INT32 PrnDataGetAuthenticationMode(HANDLE printer, void* buf)
{
    return printer && buf && PrnDataGetValue(printer, buf, 4, TEXT("AuthenticationMode")) ? 1 : 0;
}
