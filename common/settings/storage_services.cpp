// The settings-storage services a driver context needs while it is built and destroyed: the
// items kept as printer data, the font list buffers, the preset snapshot slots and the
// install-time mark. (The names, directories and paths of the work record are the storage
// layer's, common/storage.)
//
// Still to come with the settings-storage subsystem: the INI and setting-file item loads of sections 1 and 3, the combined
// lock items, custom media and font tables in printer data, the print-server module's values,
// the named mutex around the loads, and the preset snapshots themselves.
#include "storage_services.h"
#include "context_internal.h"
#include "items.h"
#include "static_tables.h"
#include "settings/tables/name_tables.h"
#include "env.h"
#include "storage_dirs.h"
#if VPLX_BUILD_GR
#include "devcomm_services.h"
#include "dm_fields.h"
#endif
#include <winspool.h>

// ---- items in printer data ----------------------------------------------------------------------------------

INT32 PrnDataLoadItemClass(HANDLE printer, DriverContext* ctx, INT32 storageClass, UINT32 flags)
{
    if (!ctx || !ctx->items || !ctx->values || !printer) return 1;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        UINT section = ITEM_SECTION(d->sizeType);
        if (d->id <= ITEM_dmPanningHeight || (d->id >= ITEM_vdmIniFileName && d->id <= ITEM_vdmBidiFunc)) continue;
        if (storageClass != -1 && (INT32)section != storageClass) continue;
        // The printer-data values of section 2 (store kind 1); the combined lock items are
        // stored as one value each and are read by their own loader.
        if (d->storeKind != 1 || !d->keyName || (section != 2 && section != 0)) continue;
        if (d->id >= ITEM_vdmLockInfoLockInfo && d->id <= ITEM_vdmLock001InfoBit7) continue;
        PrnDataReadItem(printer, ctx, d, 0, NULL);
    }
    return 1;
}

INT32 PrnDataLoadDeviceState(DriverContext* ctx)
{
    if (!ctx) return 1;
    EnvLockGlobalMutex(ctx);
    PrnDataLoadItemClass(ctx->printer, ctx, -1, 0);
    EnvUnlockGlobalMutex(ctx);
    return 1;
}

#if VPLX_BUILD_GR
INT32 PrnDataLoadDeviceStateForPrinting(DriverContext* ctx)
{
    if (!ctx) return 1;
    EnvLockGlobalMutex(ctx);
    PrnDataLoadItemClass(ctx->printer, ctx, -1, 0);
    EnvUnlockGlobalMutex(ctx);
    if (DmGetCurServerClientMode(ctx) != 1 && BidiIsCachedBidiFlagSet(ctx)) BidiLoadDeviceStateSection(ctx);
    return 1;
}
#endif

INT32 PrnDataFreeListItems(DriverContext* ctx)
{
    if (!ctx || !ctx->values) return 1;
    static const UINT16 lists[] = {ITEM_vdmDeviceFont, ITEM_vdmOptionFont, ITEM_vdmFontTable};
    for (UINT16 id : lists) {
        BYTE* slot = ItemListSlot(ctx->values, id);
        UtilFreeGlobal(VbGetPtr(slot));
        VbPutPtr(slot, NULL);
    }
    return 1;
}

// ---- presets, install-time directives -----------------------------------------------------------------------

INT32 PresetSnapshot(DriverContext* ctx, LPCWSTR listKey, INT32 operation)
{
    if (!ctx || !ctx->work) return 0;
    void** slots = ctx->work->storage.presetSnapshots;
    if (operation == 0) {
        for (int i = 0; i < STORAGE_PRESET_SNAPSHOTS; i++) slots[i] = NULL;
    } else if (operation == 3) {
        for (int i = 0; i < STORAGE_PRESET_SNAPSHOTS; i++) {
            UtilFreeGlobal(slots[i]);
            slots[i] = NULL;
        }
    }
    return 0;
}

BOOL InstBatchInstSetPending(LPCWSTR iniPath, LPCWSTR printerName)
{
    if (!iniPath || !iniPath[0] || !printerName || !printerName[0]) return FALSE;
    return GetPrivateProfileIntW(printerName, TEXT("DrvInstSet"), 0, iniPath) != 0;
}

BOOL InstBatchMarkInstSet(LPCWSTR iniPath, LPCWSTR printerName, INT32 value)
{
    if (!iniPath || !iniPath[0] || !printerName || !printerName[0]) return FALSE;
    WCHAR text[16];
    wsprintfW(text, TEXT("%d"), value);
    return WritePrivateProfileStringW(printerName, TEXT("DrvInstSet"), text, iniPath);
}
