// The covers-and-chapters module without windows: its query codes (the inserted-sheet media
// types), its events from the settings storage, the settings history and the device query, the
// device's default chapter trays and the re-validation of the entries under the description's
// actions.
#include "settings/base/build_variant.h"
#include "cover_chapters.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "rules/rule_item_actions.h"
#include "storage/prn_store.h"
#include "storage/storage_vsu_load.h"
#include "storage/uset_file.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "devcomm/bidi.h"
#include "settings/context/context_event_ids.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/context/context_query_ids.h"

enum {
    CHAPTER_CLASS = 3,
    CHAPTER_MODE = 2,
    FIRST_CHAPTER_SETTING = ITEM_wdmChapterNum,
    LAST_CHAPTER_SETTING = ITEM_wdmChapterUseTray8,
    PRESET_STATE_BITS = 0x0C,  // the row state that carries the chapter table in preset files
};

// Records of the storage events, as the settings storage sends them.
typedef struct _PgCoverRowEvent {
    UINT64 mode;
    ItemDescriptor* row;
    UINT64 skip;
} PgCoverRowEvent;
typedef struct _PgCoverPassEvent {
    UINT64 storageClass;
    UINT64 mode;
} PgCoverPassEvent;
typedef struct _PgCoverTransferEvent {
    UINT64 flags;
    LPCWSTR file;
} PgCoverTransferEvent;

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }
static void Set(DriverContext* ctx, UINT16 id, LONG_PTR v) { ItemSetStoredValueById(ctx, id, v, NULL); }

// 1 when the setting is one of the chapter settings 996-1009.
static BOOL PgCoverIsChapterSettingId(const ItemDescriptor* row)
{
    return row && row->id >= FIRST_CHAPTER_SETTING && row->id <= LAST_CHAPTER_SETTING;
}

// ---- device trays ---------------------------------------------------------------------------------------

static const struct {
    UINT64 attribute;
    UINT16 setting;
    BYTE function;
} g_DefTrays[3] = {
    {0x20, ITEM_vdmChapterDefTray1, BIDI_FUNC_SEPARATOR1},
    {0x40, ITEM_vdmChapterDefTray2, BIDI_FUNC_SEPARATOR2},
    {0x80, ITEM_vdmChapterDefTray3, BIDI_FUNC_SEPARATOR3},
};

// Whether a tray attribute word marks a chapter separator tray: sub-kind 1-3 tests one of
// 0x20, 0x40, 0x80, 0 any of them, any other sub-kind answers 0.
static BOOL PgCoverHasChapterDefTrayFlag(UINT64 attributes, UINT64 subKind)
{
    if (subKind == 0) return (attributes & 0xE0) != 0;
    if (subKind > 3) return FALSE;
    return (attributes & g_DefTrays[subKind - 1].attribute) != 0;
}

// The first separator bit of the word chooses vdmChapterDefTray1-3 := tray and ORs 0x04, 0x08
// or 0x10 into the function byte; without one nothing happens.
static void PgCoverSetChapterDefTray(DriverContext* ctx, UINT64 attributes, UINT64 tray, BYTE* functionByte)
{
    for (int i = 0; i < 3; i++)
        if (attributes & g_DefTrays[i].attribute) {
            Set(ctx, g_DefTrays[i].setting, (LONG_PTR)tray);
            if (functionByte) *functionByte |= g_DefTrays[i].function;
            return;
        }
}

static void PgCoverResetChapterDefTrays(DriverContext* ctx)
{
    UINT16 tray = BidiMapDeviceCode(3);
    for (int i = 0; i < 3; i++) Set(ctx, g_DefTrays[i].setting, tray);
}

// ---- media types ----------------------------------------------------------------------------------------

static const UINT16 g_InsertMediaTypes[5] = {
    ITEM_vdmCoverMediaType,   ITEM_vdmBackCoverMediaType,    ITEM_vdmMPInputMediaType,
    ITEM_vdmChapterMediaType, ITEM_vdmReverseCoverMediaType,
};

// Copies the media type of one inserted-sheet setting to the other four.
static void PgCoverSyncInsertMediaTypes(DriverContext* ctx, UINT16 id)
{
    ItemDescriptor* from = ItemFindById(ctx, id);
    if (!from) return;
    LONG_PTR v = ItemReadStoredValue(ctx, from);
    for (UINT16 other : g_InsertMediaTypes)
        if (other != id) Set(ctx, other, v);
}

// ---- re-validation -----------------------------------------------------------------------------------------

// Runs a setting's description actions on a value and returns what the setting holds after them.
static LONG_PTR Revalidate(DriverContext* ctx, UINT16 id, LONG_PTR value)
{
    Set(ctx, id, value);
    ItemRunActions(ctx, id);
    return Get(ctx, id);
}

// The property sheets' build checks each entry's tray and print side and leaves its kind as it is;
// the builds without windows write the entry's kind, tray and print side into the settings first
// and check all three.
void PgCoverRevalidateChapters(DriverContext* ctx)
{
    LONG_PTR keptTray = Get(ctx, ITEM_wdmChapterTray), keptPrint = Get(ctx, ITEM_wdmChapterPrint);
    BOOL kinds = BuildChecksChapterKinds();
    LONG_PTR keptKind = Get(ctx, ITEM_wdmChapterKind);
    INT32 max = PgCoverChapterMax(ctx), count = PgCoverChapterCount(ctx);
    for (INT32 i = 0; i < max && i < count; i++) {
        ChapterRecord* r = PgCoverChapterRecord(ctx, i);
        if (!r) break;
        if (kinds) {
            Set(ctx, ITEM_wdmChapterKind, r->kind);
            Set(ctx, ITEM_wdmChapterTray, r->tray);
            Set(ctx, ITEM_wdmChapterPrint, r->print);
            r->kind = (BYTE)Revalidate(ctx, ITEM_wdmChapterKind, r->kind);
        }
        INT16 oldTray = r->tray;
        r->tray = (INT16)Revalidate(ctx, ITEM_wdmChapterTray, r->tray);
        if (r->tray != oldTray)
            for (INT32 k = 0; k < PG_CHAPTER_TRAY_SLOTS; k++) {
                UINT16 slot = PgCoverUsedTraySetting(k);
                if ((INT16)Get(ctx, slot) == oldTray) {
                    Set(ctx, slot, r->tray);
                    break;
                }
            }
        r->print = (BYTE)Revalidate(ctx, ITEM_wdmChapterPrint, r->print);
    }
    if (kinds) Set(ctx, ITEM_wdmChapterKind, keptKind);
    Set(ctx, ITEM_wdmChapterTray, keptTray);
    Set(ctx, ITEM_wdmChapterPrint, keptPrint);
}

// ---- loads --------------------------------------------------------------------------------------------------

// The chapter settings, limits and table from the user settings file, once per context:
// 1 when done before, else the load's result.
static INT32 PgCoverLoadPrinterItemsOnce(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return 0;
    if (ctx->work->document->chapterItemsLoaded) return 1;
    INT32 result = PrnDataLoadItemClass(ctx->printer, ctx, CHAPTER_CLASS, CHAPTER_MODE);
    UsetLoadChapterLimits(ctx);
    CtxNotifySettingsReloaded(ctx);
    ctx->work->document->chapterItemsLoaded = 1;
    return result;
}

// Event 24: the chapter table travels with a setting file's section when the section is read
// plainly, read as a preset subset while the chapter count's row carries the preset state, or
// read from the language section; it is written when the section is written plainly or as such
// a preset subset.
static void TransferDone(DriverContext* ctx, const PgCoverTransferEvent* e)
{
    UINT64 f = e->flags;
    ItemDescriptor* countRow = ItemFindById(ctx, ITEM_wdmChapterNum);
    BOOL presetState = countRow && (countRow->stateBits & PRESET_STATE_BITS);
    BOOL reading = (f & VSU_READ) != 0, writing = (f & VSU_WRITE) != 0;
    BOOL language = reading && (f & (VSU_LANGUAGE | VSU_DEFAULT_FILE));
    if (f == VSU_READ || (reading && (f & VSU_PRESET) && presetState) || language)
        PgCoverLoadChapters(ctx, e->file, language ? PG_CHAPTER_LOAD_LANGUAGE : 0);
    else if (f == VSU_WRITE || (writing && (f & VSU_PRESET) && presetState)) PgCoverSaveChapters(ctx, e->file);
}

// ---- callbacks ----------------------------------------------------------------------------------------------

// After a devmode merge: with chapters switched on, the deferred chapter settings are loaded.
static void PgCoverNotifyChapterOn(DriverContext* ctx)
{
    if (Get(ctx, ITEM_vdmFuncSelectChapter)) CtxNotifyLoadDeferredItems(ctx);
}

INT32 PgCoverQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition)
{
    if (code < QUERY_COVER_SYNC_FIRST || code > QUERY_COVER_SYNC_LAST) return 0;
    PgCoverSyncInsertMediaTypes(ctx, g_InsertMediaTypes[code - QUERY_COVER_SYNC_FIRST]);
    return 1;
}

INT32 PgCoverEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    if (!ctx) return 0;
    switch (event) {
    case EVENT_SETTING_SAVE:
    case EVENT_SETTING_LOAD: {
        PgCoverRowEvent* e = (PgCoverRowEvent*)data;
        if (!e || e->mode != CHAPTER_MODE) return 0;
        if (PgCoverIsChapterSettingId(e->row)) return 0;
        e->skip = 1;
        return 1;
    }
    case EVENT_TRAY_SEPARATOR: {
        BidiTraySeparatorEvent* e = (BidiTraySeparatorEvent*)data;
        if (e) e->answer = PgCoverHasChapterDefTrayFlag(e->attributes, e->subKind) ? 1 : 0;
        return 1;
    }
    case EVENT_CHAPTER_TRAY: {
        BidiChapterTrayEvent* e = (BidiChapterTrayEvent*)data;
        if (e) PgCoverSetChapterDefTray(ctx, e->attributes, e->trayValue, e->functionByte);
        return 1;
    }
    case EVENT_RESET_CHAPTERS: PgCoverResetChapterDefTrays(ctx); return 1;
    case EVENT_SETTINGS_RELOADED: PgCoverRevalidateChapters(ctx); return 1;
    case EVENT_LOAD_DEFERRED:
        if (data) *(INT64*)data = PgCoverLoadPrinterItemsOnce(ctx);
        return 1;
    case EVENT_QUALITY_RELOADED: PgCoverNotifyChapterOn(ctx); return 1;
    case EVENT_LOAD_PASS_DONE:
    case EVENT_SAVE_PASS_DONE: {
        PgCoverPassEvent* e = (PgCoverPassEvent*)data;
        if (!e || e->storageClass != CHAPTER_CLASS || e->mode != CHAPTER_MODE) return 0;
        if (event == EVENT_LOAD_PASS_DONE) PgCoverLoadChapters(ctx, NULL, 0);
        else PgCoverSaveChapters(ctx, NULL);
        return 0;
    }
    case EVENT_TRANSFER_DONE:
        if (data) TransferDone(ctx, (PgCoverTransferEvent*)data);
        return 0;
    default:
        // Event 6 leaves every setting in the setting file: the chapter settings travel too.
        return 0;
    }
}
