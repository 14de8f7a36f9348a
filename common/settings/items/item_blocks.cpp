// The value blocks a context keeps beside its current settings: the three-deep history of
// snapshots, the applied copy, the font lists each block owns, and the bare block of the build
// hooks.
#include "item_blocks.h"
#include "items.h"
#include "settings/context/context.h"
#include "settings/context/context_event_ids.h"
#include "settings/base/storage_state.h"
#include "settings/base/template_context.h"
#include "settings/tables/item_catalogue.h"

SettingsValueBlock* CtxCreateBareBlock(DriverContext* ctx, int mode)
{
    SettingsValueBlock* b = (SettingsValueBlock*)UtilAllocZero(VB_BLOCK_SIZE);
    if (b) VbWriteSectionBases(b);
    return b;
}

// ---- the applied copy and the font lists a block owns ------------------------------------------

static const struct {
    UINT16 countId, listId;
    UINT16 rowBytes;
} g_OwnedLists[] = {
    {ITEM_vdmDeviceFontNum, ITEM_vdmDeviceFont, PRINTER_FONT_ROW_BYTES},
    {ITEM_vdmOptionFontNum, ITEM_vdmOptionFont, PRINTER_FONT_ROW_BYTES},
    {ITEM_vdmFontTableNum, ITEM_vdmFontTable, FONT_TABLE_ROW_BYTES},
};

void CtxDuplicateBlockLists(SettingsValueBlock* block)
{
    if (!block) return;
    DriverContext* t = TblGetTemplateContext();
    for (const auto& l : g_OwnedLists) {
        ItemDescriptor* cd = ItemFindById(t, l.countId);
        BYTE* slot = ItemListSlot(block, l.listId);
        LONG_PTR count = ItemReadBlockValue(block, cd);
        const void* src = VbGetPtr(slot);
        void* copy = NULL;
        if (count > 0 && src) {
            copy = UtilAllocZero((SIZE_T)count * l.rowBytes);
            if (copy) memcpy(copy, src, (SIZE_T)count * l.rowBytes);
        }
        if (!copy) ItemWriteBlockValue(block, cd, 0);
        VbPutPtr(slot, copy);
    }
}

void CtxFreeBlockLists(SettingsValueBlock* block)
{
    if (!block) return;
    DriverContext* t = TblGetTemplateContext();
    for (const auto& l : g_OwnedLists) {
        BYTE* slot = ItemListSlot(block, l.listId);
        UtilFreeGlobal(VbGetPtr(slot));
        VbPutPtr(slot, NULL);
        ItemWriteBlockValue(block, ItemFindById(t, l.countId), 0);
    }
}

BOOL CtxSaveDevmodeCopy(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->work->savedBlock || !ctx->values) return FALSE;
    CtxFreeBlockLists(ctx->work->savedBlock);
    memcpy(ctx->work->savedBlock, ctx->values, VB_BLOCK_SIZE);
    CtxDuplicateBlockLists(ctx->work->savedBlock);
    return TRUE;
}

BOOL CtxFreeSavedFontLists(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->work->savedBlock) return FALSE;
    CtxFreeBlockLists(ctx->work->savedBlock);
    return TRUE;
}

// ---- history ring ------------------------------------------------------------------------------------
//
// Each snapshot owns copies of the font lists it holds, so a table replaced or freed while a
// snapshot exists never leaves the snapshot pointing at freed memory, and restoring a snapshot
// hands its copies to the current settings.

static void CopyBlock(SettingsValueBlock* to, const SettingsValueBlock* from) { memcpy(to, from, VB_BLOCK_SIZE); }

BOOL CtxPushDevmodeHistory(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->values) return FALSE;
    WorkArea* w = ctx->work;
    SettingsValueBlock** h = w->historyBlocks;
    if (!h[0] || !h[1] || !h[2]) return FALSE;
    CtxFreeBlockLists(h[2]);
    CopyBlock(h[2], h[1]);
    w->historyChangeMasks[2] = w->historyChangeMasks[1];
    CopyBlock(h[1], h[0]);
    w->historyChangeMasks[1] = w->historyChangeMasks[0];
    CopyBlock(h[0], ctx->values);
    CtxDuplicateBlockLists(h[0]);
    w->historyChangeMasks[0] = w->changeFlags;
    CtxBroadcastEvent(ctx, EVENT_HISTORY_PUSH, NULL);
    return TRUE;
}

BOOL CtxPopDevmodeHistory(DriverContext* ctx, BOOL restore)
{
    if (!ctx || !ctx->work) return FALSE;
    WorkArea* w = ctx->work;
    SettingsValueBlock** h = w->historyBlocks;
    if (!h[0] || !h[1] || !h[2]) return FALSE;
    if (restore && ctx->values) {
        CtxFreeBlockLists(ctx->values);
        CopyBlock(ctx->values, h[0]);  // the current settings take over the copies
        memset(VbBytes(h[0]) + VB_OFS_LIST_SLOTS, 0, VB_LIST_SLOTS_BYTES);
        w->changeFlags = w->historyChangeMasks[0];
        w->changed = 0;
        if (ctx->items)
            for (INT i = 0; i < ctx->items->count; i++) ctx->items->rows[i].stateBits &= ~ITEM_STATE_WRITTEN_MASK;
        CtxBroadcastEvent(ctx, EVENT_HISTORY_RESTORE, NULL);
    } else {
        CtxFreeBlockLists(h[0]);
    }
    UtilFreeGlobal(w->storage->undoFontTable);
    w->storage->undoFontTable = NULL;
    CopyBlock(h[0], h[1]);
    w->historyChangeMasks[0] = w->historyChangeMasks[1];
    CopyBlock(h[1], h[2]);
    w->historyChangeMasks[1] = w->historyChangeMasks[2];
    // Block 2 keeps its values, but its list copies now belong to block 1.
    memset(VbBytes(h[2]) + VB_OFS_LIST_SLOTS, 0, VB_LIST_SLOTS_BYTES);
    return TRUE;
}
