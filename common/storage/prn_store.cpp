// The printer-data item store: whole load and save passes over a context's item rows, one
// value section at a time, under the machine-wide mutex.
//
// Where a row lives follows from its value section and store kind: section-2 rows of store
// kind 1 are values of the queue's printer data, rows of store kind 2 (any section) keys of
// the printer's section in the user settings file, every other row is not stored. A few groups
// travel in a combined form: the three administrator lock words (each read and written through
// the group's first row, lent the combined value name and a type code that covers the whole
// word) and the sixteen action bits (one "vdmAction" key through item 211). The chapter pass of
// section 3 asks the feature modules before each row and binds the rows it admits to their item
// names for the rest of the context's life.
//
// The values come back from outside (printer data any program can set, an INI file any user can
// edit): every read goes through the item codec, which never writes past an item; a combined
// value of the wrong size is not trusted and is rebuilt from the per-item values.
#include <winspool.h>
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "storage/prn_fonts.h"
#include "storage/storage_lock_data.h"
#include "storage/storage_vsu_select.h"
#include "storage/prn_item_codec.h"
#include "storage/fn_flags.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/context/context_event_ids.h"
#include "settings/items/item_tables.h"
#include "settings/context/context_query_ids.h"

enum {
    FIRST_VISITED_ITEM = 35,
    CUSTOM_FUNC_FIRST = 1462,
    CUSTOM_FUNC_LAST = 1493,
    INDEXED_LIST_FONT_LISTS = 2,  // ids 10004-10009, kept by the font-table store
    CHAPTER_FIRST = 996,
    CHAPTER_LAST = 1009,
    ACTION_TYPE_CODE = ITYPE_U16,  // the sixteen action bits as one 16-bit word
};

// The one settings-file key of the sixteen action bits 211-226, read and written through item 211.
static const WCHAR kActionsKey[] = TEXT("vdmAction");

// Record of the chapter-row events 4 and 5.
typedef struct _ChapterRowEvent {
    UINT64 flags;
    ItemDescriptor* row;
    UINT64 skip;
} ChapterRowEvent;

// Record of the pass events 18 and 23.
typedef struct _PassEvent {
    UINT64 section;
    UINT64 flags;
} PassEvent;

// The three combined lock groups: the value name, the type code lent to the first row, the ids.
typedef struct _LockGroup {
    LPCWSTR name;
    UINT typeCode;
    UINT16 first, last;
} LockGroup;

static const LockGroup s_LockGroups[] = {
    {TEXT("vdmLockInfo"), ITYPE_U32, ITEM_vdmLockInfoLockInfo, ITEM_vdmLockInfoLockSmallPaperTray},
    {TEXT("vdmLock000InfoBit"), ITYPE_U8, ITEM_vdmLock000InfoBitDefault, ITEM_vdmLock000InfoBitResolution},
    {TEXT("vdmLock001InfoBit"), ITYPE_U8, ITEM_vdmLock001InfoBitColor, ITEM_vdmLock001InfoBit7},
};

static BOOL InRange(UINT64 id, UINT64 first, UINT64 last) { return id >= first && id <= last; }
static BOOL IsBitType(UINT type) { return type >= ITYPE_BIT0 && type <= ITYPE_BIT0 + 31; }

static const LockGroup* LockGroupOf(UINT64 id)
{
    for (const LockGroup& g : s_LockGroups)
        if (id == g.first) return &g;
    return NULL;
}

static UINT64 WithType(UINT64 sizeType, UINT typeCode)
{
    return (sizeType & ~(0x3Full << 24)) | ((UINT64)(typeCode & 0x3F) << 24);
}

// Custom media support: feature bit 12 and mode flag 1 (off in this build's feature bitmap).
static BOOL PrnDataCustomMediaOn(DriverContext* ctx)
{
    return TblTestFeatureBit(FEATURE_BIT_CUSTOM_PAPER) && CtxTestModeFlags(ctx, 1);
}

// Kinds that never read the user settings file: the device-capability, silent document-property
// and graphics-request contexts.
static BOOL ReadsSettingsFile(DriverContext* ctx) { return ctx->work->mode != 1 && !(ctx->work->kind & 0x3010000u); }

// The chapter pass admits a row when no feature module vetoes it and binds it to its item name.
// Only the chapter items can be admitted: without the covers module that vetoes every other row,
// the pass would otherwise move the whole item table into the settings file.
static BOOL AdmitChapterRow(DriverContext* ctx, ItemDescriptor* row, UINT32 flags, UINT event)
{
    ChapterRowEvent e = {flags, row, 0};
    CtxBroadcastEvent(ctx, event, &e);
    if (e.skip == 1 || !InRange(row->id, CHAPTER_FIRST, CHAPTER_LAST)) return FALSE;
    if (row->aux && row->aux->itemName && row->aux->itemName[0]) {
        row->keyName = row->aux->itemName;
        row->storeKind = 2;
    }
    return TRUE;
}

// ---- single rows --------------------------------------------------------------------------------

BOOL PrnDataFilterItem(const ItemDescriptor* row) { return VsuIsPrinterPropertyItem(row); }

BOOL PrnDataIsSettingsFileItem(const ItemDescriptor* row, LPCWSTR* key)
{
    if (!row) return FALSE;
    LPCWSTR k = InRange(row->id, ITEM_vdmActionSecurity, ITEM_vdmAction15) ? kActionsKey
                : row->storeKind == 2 && row->keyName && row->keyName[0]   ? row->keyName
                                                                           : NULL;
    if (key) *key = k;
    return k != NULL;
}

BOOL PrnDataStoreItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, LPCWSTR iniPath)
{
    if (!row) return TRUE;
    UINT section = ITEM_SECTION(row->sizeType);
    if (row->storeKind == 1 && (section == 2 || section == 0)) return PrnDataWriteItem(printer, ctx, row);
    if (row->storeKind == 2)
        return PrnDataWriteItemIni(printer, ctx, row, iniPath ? iniPath : LocGetUserIniPath(ctx), NULL, NULL, 0);
    return TRUE;
}

// One row by its own key: from the settings file for sections 1 and 3, else from local printer data.
static BOOL ReadRow(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, UINT section, LPCWSTR iniPath)
{
    if (section == 1 || section == 3) return VsuReadItemKey(ctx, row, iniPath, NULL, NULL);
    return PrnDataReadItem(printer, ctx, row, 0, NULL);
}

// A printer-data value of exactly the row's size (a combined value of another size is not
// taken for the group).
static BOOL ReadExact(HANDLE printer, DriverContext* ctx, ItemDescriptor* row)
{
    DWORD type = 0, needed = 0;
    BYTE probe[8];
    DWORD r = GetPrinterDataW(printer, (LPWSTR)row->keyName, &type, probe, sizeof probe, &needed);
    if ((r != ERROR_SUCCESS && r != ERROR_MORE_DATA) || needed != ITEM_SIZE(row->sizeType)) return FALSE;
    return PrnDataReadItem(printer, ctx, row, 0, NULL);
}

// iniPath: the settings file the caller has resolved (a load pass has it at hand).
static INT32 LoadCombined(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, INT32 section, UINT typeCode,
                          LPCWSTR valueName, UINT16 firstId, UINT16 lastId, BOOL writeBack, LPCWSTR iniPath)
{
    if (!row || !ctx) return 0;
    LPCWSTR ownKey = row->keyName;
    UINT64 ownSizeType = row->sizeType;
    row->keyName = valueName;
    row->sizeType = WithType(ownSizeType, typeCode);
    BOOL ok = (section == 1 || section == 3) ? VsuReadItemKey(ctx, row, iniPath, NULL, NULL) : ReadExact(printer, ctx, row);
    if (!ok) {
        // Rebuild the group from the per-item values (rows without a key keep their bits), then
        // store it in the combined form.
        row->keyName = ownKey;
        row->sizeType = ownSizeType;
        for (UINT id = firstId; id <= lastId; id++) {
            ItemDescriptor* item = ItemFindById(ctx, (UINT16)id);
            if (item && item->keyName && item->keyName[0]) ReadRow(printer, ctx, item, (UINT)section, iniPath);
        }
        row->keyName = valueName;
        row->sizeType = WithType(ownSizeType, typeCode);
        if (writeBack) PrnDataStoreItem(printer, ctx, row, iniPath);
    }
    row->keyName = ownKey;
    row->sizeType = ownSizeType;
    return 1;
}

INT32 PrnDataLoadCombinedItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, INT32 section, UINT typeCode,
                              LPCWSTR valueName, UINT16 firstId, UINT16 lastId)
{
    if (!row || !ctx) return 0;
    return LoadCombined(printer, ctx, row, section, typeCode, valueName, firstId, lastId, TRUE, LocGetUserIniPath(ctx));
}

// Stores the row lent the value name and type code; 1 when written, 0 for a NULL row or a failed write.
static INT32 PrnDataStoreCombinedItem(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, INT32 ignored, UINT typeCode,
                                      LPCWSTR valueName)
{
    if (!row) return 0;
    LPCWSTR ownKey = row->keyName;
    UINT64 ownSizeType = row->sizeType;
    row->keyName = valueName;
    row->sizeType = WithType(ownSizeType, typeCode);
    BOOL ok = PrnDataStoreItem(printer, ctx, row, NULL);
    row->keyName = ownKey;
    row->sizeType = ownSizeType;
    return ok ? 1 : 0;
}

// The action bits as one key through item 211, read or written.
static BOOL TransferActions(HANDLE printer, DriverContext* ctx, ItemDescriptor* row, LPCWSTR iniPath, BOOL write)
{
    LPCWSTR ownKey = row->keyName;
    UINT64 ownSizeType = row->sizeType;
    row->keyName = kActionsKey;
    row->sizeType = WithType(ownSizeType, ACTION_TYPE_CODE);
    BOOL ok = write ? PrnDataStoreItem(printer, ctx, row, iniPath) : VsuReadItemKey(ctx, row, iniPath, NULL, NULL);
    row->keyName = ownKey;
    row->sizeType = ownSizeType;
    return ok;
}

// ---- the load pass --------------------------------------------------------------------------------

INT32 PrnDataReadPrinterItems(HANDLE printer, DriverContext* ctx, INT32 section, UINT32 flags, void* serverState)
{
    if (!ctx || !ctx->items || !ctx->values || !ctx->work) return 1;
    EnvLockGlobalMutex(ctx);
    BOOL readOnly = (flags & PRNDATA_LOAD_READ_ONLY) != 0;
    flags &= ~PRNDATA_LOAD_READ_ONLY;
    LPCWSTR iniPath = LocGetUserIniPath(ctx);
    BOOL chapter = flags == PRNDATA_PASS_CHAPTER;
    BOOL customMedia = PrnDataCustomMediaOn(ctx);
    ItemDescriptor* actions = NULL;
    INT enabledFlags = 0;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        UINT64 id = d->id;
        if (id < FIRST_VISITED_ITEM || InRange(id, ITEM_vdmIniFileName, ITEM_vdmBidiFunc)) continue;
        if (chapter && !AdmitChapterRow(ctx, d, flags, EVENT_SETTING_LOAD)) continue;
        UINT rowSection = ITEM_SECTION(d->sizeType);
        if (section != -1 && (INT32)rowSection != section) continue;
        if (InRange(id, ITEM_wdmSpecial1, ITEM_wdmSpecial16)) {
            if (rowSection == 3 && TblTestFeatureBit((UINT)(id - ITEM_wdmSpecial1))) enabledFlags++;
            continue;
        }
        if (InRange(id, ITEM_wdmLock000Info, 1216)) {
            if (id == ITEM_wdmLock000Info) CtxQueryFeatureModules(ctx, QUERY_INIT_LOCK_INFO);
            continue;
        }
        if (InRange(id, ITEM_wdmSpecial1Func0, ITEM_wdmSpecial2Func7)) {
            ItemWriteStoredValue(ctx, d, TblTestFeatureBit((UINT)(id - ITEM_wdmSpecial1Func0)) ? 1 : 0);
            continue;
        }
        if (rowSection == 1 || rowSection == 3) {
            if (d->storeKind != 2 || !ReadsSettingsFile(ctx)) continue;
            if (InRange(id, ITEM_vdmActionSecurity, ITEM_vdmAction15)) {
                if (id == ITEM_vdmActionSecurity) actions = d;
                continue;
            }
            VsuReadItemKey(ctx, d, iniPath, NULL, NULL);
            continue;
        }
        if (d->storeKind == 1) {
            if (InRange(id, ITEM_vdmLockInfoLockInfo, ITEM_vdmLock001InfoBit7)) {
                const LockGroup* g = LockGroupOf(id);
                if (g) LoadCombined(printer, ctx, d, 2, g->typeCode, g->name, g->first, g->last, !readOnly, iniPath);
                continue;
            }
            if (customMedia && InRange(id, ITEM_wdmCustomMediaDataNum, ITEM_wdmMedia16NameCharSet)) {
                if (id == ITEM_wdmCustomMediaDataNum) PrnDataReadCustomMedia(printer, ctx);
                continue;
            }
            PrnDataReadItem(printer, ctx, d, flags, serverState);
        } else if (d->storeKind == 2 && ReadsSettingsFile(ctx)) {
            VsuReadItemKey(ctx, d, iniPath, NULL, NULL);
        }
    }
    if (actions) TransferActions(printer, ctx, actions, iniPath, FALSE);
    PassEvent e = {(UINT64)(INT64)section, flags};
    CtxBroadcastEvent(ctx, EVENT_LOAD_PASS_DONE, &e);
    if (ItemIsDefaultLocked(ctx)) PrnDataReadLockDefault(printer, ctx);
    if (enabledFlags > 0) {
        FnLoadFunctionFlags(ctx);
        FnLoadSettingsEnabled(ctx);
    }
    // A load: its only writes are lock words rebuilt from the per-item values, rebuilt again by
    // the next load if they are lost.
    EnvUnlockGlobalMutexAfterReading(ctx);
    return 1;
}

INT32 PrnDataLoadItemClass(HANDLE printer, DriverContext* ctx, INT32 storageClass, UINT32 flags)
{
    return PrnDataReadPrinterItems(printer, ctx, storageClass, flags, NULL);
}

INT32 PrnDataLoadItems(HANDLE printer, DriverContext* ctx, INT32 which)
{
    if (which == -1) {
        PrnDataReadPrinterItems(printer, ctx, -1, 0, NULL);
        PrnDataLoadFontTables(printer, ctx);
    } else if (which == 1) {
        PrnDataReadPrinterItems(printer, ctx, 3, 0, NULL);
        PrnDataReadPrinterItems(printer, ctx, 1, 0, NULL);
    } else if (which == 2) {
        PrnDataReadPrinterItems(printer, ctx, 2, 0, NULL);
        PrnDataLoadFontTables(printer, ctx);
    }
    return 1;
}

// ---- the save pass ----------------------------------------------------------------------------------

// Rows that no save pass writes one by one: the public fields, the private header and
// environment bytes, and the font lists (stored by the font-table store).
static BOOL IsNeverSaved(const ItemDescriptor* d)
{
    UINT64 id = d->id;
    return id <= ITEM_dmPanningHeight || InRange(id, ITEM_vdmIniFileName, ITEM_vdmBidiFunc) ||
           TblIsValueInIndexedList(INDEXED_LIST_FONT_LISTS, (UINT32)id);
}

// Rows the printer-property pass (flag 1) leaves out.
static BOOL LeftOutOfPropertyPass(DriverContext* ctx, const ItemDescriptor* d, BOOL customMedia)
{
    if (!VsuIsPrinterPropertyItem(d) && !VsuIsCustomPaperItem(ctx, d)) return TRUE;
    return customMedia && InRange(d->id, ITEM_wdmCustomMediaDataNum, ITEM_wdmMedia16NameCharSet) && d->storeKind != 2;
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
    LPCWSTR iniPath = LocGetUserIniPath(ctx);
    BOOL chapter = flags == PRNDATA_PASS_CHAPTER;
    BOOL customMedia = PrnDataCustomMediaOn(ctx);
    BOOL connection = EnvIsPrinterConnection(ctx) != 0;
    BOOL compare = !force && section == 2 && ctx->work->mode == CTX_MODE_FULL && ctx->work->savedBlock;
    BOOL ok = TRUE;
    ItemDescriptor* actions = NULL;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        UINT64 id = d->id;
        if (IsNeverSaved(d)) continue;
        if ((flags & PRNDATA_SAVE_CUSTOM_FUNCS) && !InRange(id, CUSTOM_FUNC_FIRST, CUSTOM_FUNC_LAST)) continue;
        if ((flags & PRNDATA_SAVE_PRINTER_PROPERTIES) && LeftOutOfPropertyPass(ctx, d, customMedia)) continue;
        if (chapter && !AdmitChapterRow(ctx, d, flags, EVENT_SETTING_SAVE)) continue;
        if ((INT32)ITEM_SECTION(d->sizeType) != section) continue;
        if (InRange(id, ITEM_vdmLockInfoLockInfo, ITEM_vdmLock001InfoBit7)) {
            // The lock words are written on every pass that reaches them.
            const LockGroup* g = LockGroupOf(id);
            if (g && !PrnDataStoreCombinedItem(printer, ctx, d, section, g->typeCode, g->name)) ok = FALSE;
            continue;
        }
        if (connection && (id == ITEM_vdmLogCodeUse || id == ITEM_vdmLogCode) &&
            !ItemGetStoredValueById(ctx, ITEM_vdmServerLogCode, NULL))
            continue;
        if (compare && IsUnchanged(ctx, d)) continue;
        if (InRange(id, ITEM_vdmActionSecurity, ITEM_vdmAction15)) {
            if (id == ITEM_vdmActionSecurity) actions = d;
            continue;
        }
        // A value that cannot be written is not retried and does not stop the pass.
        if (!PrnDataStoreItem(printer, ctx, d, iniPath)) ok = FALSE;
    }
    if (actions && !TransferActions(printer, ctx, actions, iniPath, TRUE)) ok = FALSE;
    if ((flags & PRNDATA_SAVE_PRINTER_PROPERTIES) && customMedia && !PrnDataWriteCustomMedia(printer, ctx)) ok = FALSE;
    PassEvent e = {(UINT64)(INT64)section, flags};
    CtxBroadcastEvent(ctx, EVENT_SAVE_PASS_DONE, &e);
    if (!EnvUnlockGlobalMutex(ctx)) ok = FALSE;  // values held for the settings file did not reach it
    if (section == 3 && flags == 0 && !PrnDataSaveItems(printer, ctx, 3, PRNDATA_PASS_CHAPTER)) ok = FALSE;
    return ok ? 1 : 0;
}

INT32 PrnDataSaveClass3And1(HANDLE printer, DriverContext* ctx)
{
    INT32 a = PrnDataSaveItems(printer, ctx, 3, 0);
    INT32 b = PrnDataSaveItems(printer, ctx, 1, 0);
    return a && b ? 1 : 0;
}
