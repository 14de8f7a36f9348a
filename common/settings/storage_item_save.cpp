// Saving the items that outlive a devmode: the printer-level items of value section 2 as the
// queue's printer data (in the form the load pass reads back), and the items kept in the user
// settings file as keys of the printer's section. One pass covers one value section under the
// global mutex and ends with event 23 to the feature modules.
//
// Still to come with the printer-data item store: the three combined lock values, the sixteen
// action bits as one "vdmAction" key, the chapter pass of section 3, custom media, and the
// font tables (which the store keeps in values of their own). This pass leaves those items
// out rather than store them in a form the store does not read.
#include <winspool.h>
#include "storage_services.h"
#include "env.h"
#include "items.h"
#include "static_tables.h"
#include "util.h"

enum {
    EVENT_SAVE_PASS_DONE = 23,
    CUSTOM_FUNC_FIRST = 1462,
    CUSTOM_FUNC_LAST = 1493,
};

// Event 23: the section and the flags of the pass (without the force bit).
typedef struct _SavePassEvent {
    UINT64 section;
    UINT64 flags;
} SavePassEvent;

static BOOL InRange(UINT64 id, UINT64 first, UINT64 last) { return id >= first && id <= last; }
static BOOL IsBitType(UINT type) { return type >= ITYPE_BIT0 && type <= ITYPE_BIT0 + 31; }

// Rows that no pass of this store writes: the public fields, the private header and
// environment bytes, the font lists, the combined lock groups, the action bits and the items
// of the custom media list.
static BOOL IsLeftOut(const ItemDescriptor* d)
{
    UINT64 id = d->id;
    return id <= ITEM_dmPanningHeight || InRange(id, ITEM_vdmIniFileName, ITEM_vdmBidiFunc) ||
           InRange(id, ITEM_vdmFontTableNum, ITEM_vdmOptionFont) || InRange(id, ITEM_vdmLockInfoLockInfo, ITEM_vdmLock001InfoBit7) ||
           InRange(id, ITEM_vdmActionSecurity, ITEM_vdmAction15) ||
           InRange(id, ITEM_wdmCustomMediaDataNum, ITEM_wdmMedia16NameCharSet);
}

// Whether the value equals the applied copy's (the copy taken at creation and at every apply).
static BOOL IsUnchanged(DriverContext* ctx, const ItemDescriptor* d)
{
    if (IsBitType(ITEM_TYPE(d->sizeType))) return ItemReadStoredValue(ctx, d) == ItemReadAppliedValue(ctx, d);
    const BYTE* now = ItemValuePtr(ctx, d);
    const BYTE* applied = ItemAppliedValuePtr(ctx, d);
    return now && applied && !memcmp(now, applied, ITEM_SIZE(d->sizeType));
}

INT32 PrnDataSaveItems(HANDLE printer, DriverContext* ctx, INT32 section, UINT32 flags)
{
    if (!ctx || !ctx->items || !ctx->values || !ctx->work) return 1;
    EnvLockGlobalMutex(ctx);
    BOOL force = (flags & PRNDATA_SAVE_FORCE) != 0;
    flags &= ~PRNDATA_SAVE_FORCE;
    LPCWSTR file = LocGetUserIniPath(ctx);
    BOOL connection = EnvIsPrinterConnection(ctx) != 0;
    BOOL compare = !force && section == 2 && ctx->work->mode == 0 && ctx->work->savedBlock;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        if (!d->keyName || !d->keyName[0] || IsLeftOut(d)) continue;
        if ((flags & PRNDATA_SAVE_CUSTOM_FUNCS) && !InRange(d->id, CUSTOM_FUNC_FIRST, CUSTOM_FUNC_LAST)) continue;
        if ((flags & PRNDATA_SAVE_PRINTER_PROPERTIES) && !VsuIsPrinterPropertyItem(d) && !VsuIsCustomPaperItem(ctx, d))
            continue;
        if ((INT32)ITEM_SECTION(d->sizeType) != section) continue;
        if (connection && (d->id == ITEM_vdmLogCodeUse || d->id == ITEM_vdmLogCode) &&
            !ItemGetStoredValueById(ctx, ITEM_vdmServerLogCode, NULL))
            continue;
        if (compare && IsUnchanged(ctx, d)) continue;
        // A value that cannot be written is not retried and does not stop the pass.
        if (d->storeKind == 1 && section == 2) PrnDataWriteItem(printer, ctx, d);
        else if (d->storeKind == 2) PrnDataWriteItemIni(printer, ctx, d, file, NULL, NULL, 0);
    }
    SavePassEvent e = {(UINT64)(UINT32)section, flags};
    CtxBroadcastEvent(ctx, EVENT_SAVE_PASS_DONE, &e);
    EnvUnlockGlobalMutex(ctx);
    return 1;
}

INT32 PrnDataSaveClass3And1(HANDLE printer, DriverContext* ctx)
{
    PrnDataSaveItems(printer, ctx, 3, 0);
    PrnDataSaveItems(printer, ctx, 1, 0);
    return 1;
}

INT32 PrnDataSaveClass2AndFonts(HANDLE printer, DriverContext* ctx)
{
    // The font tables have no store of their own yet: only the items are saved.
    PrnDataSaveItems(printer, ctx, 2, 0);
    return 1;
}

// ---- the one-time preset refresh -------------------------------------------------------------

static PresetRefreshFn g_PresetRefresh;

PresetRefreshFn PresetSetRefreshHandler(PresetRefreshFn handler)
{
    PresetRefreshFn old = g_PresetRefresh;
    g_PresetRefresh = handler;
    return old;
}

INT32 PresetRefreshOnce(DriverContext* ctx, INT32 mode)
{
    if (g_PresetRefresh && ctx) g_PresetRefresh(ctx, mode);
    return 1;
}
