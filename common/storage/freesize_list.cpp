// Saving the user's ten free paper sizes: items 915-919 (the entry being edited) into a slot's
// section "FreeSize<n><language>" of the user settings file, the per-slot items following the
// slot just written, and the whole list written from the slots or re-saved in the current format.
#include <windows.h>
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "storage/storage_vsu_load.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "storage/freesize_list.h"
#include "settings/items/item_blocks.h"

// The user settings file as the slots are saved: from the context's printer and driver records.
static LPCWSTR SlotFile(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    return LocGetUserIniPathFromInfo(ctx, ctx->work->identity.printerInfo, ctx->work->identity.driverInfo);
}

// Items 916-919 into the per-slot items of the slot whose section name is `section` (any case);
// 0 when no slot has it.
static INT32 UsetCopyFreeSizeItemsToSlotItems(DriverContext* ctx, LPCWSTR section)
{
    if (!ctx || !section) return 0;
    const FreeSizeSlotItems* ids = UsetGetFreeSizeSlotItems();
    for (UINT16 slot = 0; slot < FREE_SIZE_SLOT_COUNT; slot++) {
        WCHAR name[FREE_SIZE_SECTION_CHARS];
        if (lstrcmpiW(UsetFormatFreeSizeSection(name, slot, ctx), section) != 0) continue;
        static const UINT16 from[4] = {ITEM_wdmFreeSizeWidth, ITEM_wdmFreeSizeLength, ITEM_wdmFreeSizeTray,
                                       ITEM_wdmFreeSizeOrient};
        const UINT16 to[4] = {ids[slot].width, ids[slot].length, ids[slot].tray, ids[slot].orientation};
        for (int i = 0; i < 4; i++) ItemSetStoredValueById(ctx, to[i], ItemGetStoredValueById(ctx, from[i], NULL), NULL);
        return 1;
    }
    return 0;
}

static INT32 UsetSaveFreeSizeSection(DriverContext* ctx, LPCWSTR section)
{
    LPCWSTR file = SlotFile(ctx);
    if (!section || !file || !file[0] || !LocGetPrinterName(ctx)) return 0;
    WCHAR saved[ENV_NAME_CHARS];
    LPWSTR field = ctx->work->identity.printerName;
    lstrcpynW(saved, field, ENV_NAME_CHARS);
    lstrcpynW(field, section, ENV_NAME_CHARS);
    INT32 result = VsuSaveFile(ctx->printer, file, VSU_CUSTOM_SIZE, ctx);
    lstrcpynW(field, saved, ENV_NAME_CHARS);
    UsetCopyFreeSizeItemsToSlotItems(ctx, section);
    return result;
}

INT32 UsetSaveFreeSizeIndex(DriverContext* ctx, UINT16 slot)
{
    if (slot >= FREE_SIZE_SLOT_COUNT) return 0;
    WCHAR section[FREE_SIZE_SECTION_CHARS];
    return UsetSaveFreeSizeSection(ctx, UsetFormatFreeSizeSection(section, slot, ctx));
}

INT32 UsetSaveFreeSizeList(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !CtxPushDevmodeHistory(ctx)) return 0;
    INT32 all = 1;
    for (UINT16 slot = 0; slot < FREE_SIZE_SLOT_COUNT; slot++) {
        UsetCopySlotToFreeSizeItems(ctx, slot);
        if (!UsetSaveFreeSizeIndex(ctx, slot)) all = 0;
    }
    CtxPopDevmodeHistory(ctx, TRUE);
    // The list is the user's own in this language from now on: its count is the slots'.
    if (all && !UsetSetFreeSizeCount(ctx, UsetGetFreeSizeSlotCount(ctx))) all = 0;
    return all;
}

INT32 UsetResaveFreeSizeList(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !CtxPushDevmodeHistory(ctx)) return 0;
    for (UINT16 slot = 0; slot < FREE_SIZE_SLOT_COUNT; slot++) {
        // A slot the user never saved stays without a section.
        if (UsetLoadFreeSizeIndex(ctx, slot)) UsetSaveFreeSizeIndex(ctx, slot);
    }
    CtxPopDevmodeHistory(ctx, TRUE);
    return 1;
}
