// Loading and saving a setting file as a whole: the section probe of plain files, the section
// and the printer-level item range under the global mutex, and around a plain load or save the
// steps that keep the context's derived settings consistent (custom sizes, the active
// watermark and quality set, the operating-system kind, the preset number, the country
// defaults, the job credentials and the devmode merge).
//
// The section is chosen through the context's printer-name field; it is swapped only while the
// mutex is held and always put back before a load or save returns.
#include "settings/base/loc_names.h"
#include "storage/store_seams.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "storage/storage_vsu_load.h"
#include "settings/base/seam_guard.h"
#include "storage/storage_setting_file.h"
#include "storage/storage_vsu_select.h"
#include "storage/uset_file.h"
#include "storage/storage_quality.h"
#include "storage/prn_item_codec.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/vsu_ini.h"
#include "settings/base/setting_file_seal.h"
#include "settings/base/build_variant.h"
#include "storage/bidi_cache.h"
#include "settings/devmode/devmode_convert.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/devmode/devmode_derived.h"
#include "settings/devmode/devmode_merge_flags.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/items/item_blocks.h"
#include "settings/base/value_block.h"
#include "settings/paper/paper_items.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "storage/freesize_list.h"
#include "storage/quality_list.h"
#include "storage/stamp_list.h"
#include "settings/items/item_tables.h"
#include "settings/items/item_language.h"
// This file also copies with the lstr* functions, which the header would otherwise retire.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

enum {
    NAME_CHARS = 261,
    SPECIAL_COUNT = 16,
    RANGE_FIRST = 10001,
    RANGE_LAST = 10434,
    AUTH_MODE = 10354,
    AUTH_SECURE_MODE = 10355,
};

// ---- the list operations of the user settings file ------------------------------------------------

static const VsuListOps s_DefaultListOps = {
    .saveFreeSizeIndex = UsetSaveFreeSizeIndex,
    .loadSrcFreeSizeIndex = UsetLoadSrcFreeSizeIndex,
    .getStampCount = UsetGetStampCount,
    .saveStampIndex = UsetSaveStampIndex,
    .saveQualityIndex = UsetSaveQualityIndex,
    .restoreQualityFile = UsetRestoreQualityFile,
    .applyCountryDefaults = NULL,
};
static VsuListOps s_ListOps = s_DefaultListOps;

const VsuListOps* VsuGetListOps(void) { return &s_ListOps; }

// ---- the session's hooks ------------------------------------------------------------------------------

// The merge after a plain load takes the loaded settings quietly: no prompt item, no stored item
// class, no resolution sync.
static const UINT32 kMergeAfterLoad = DM_MERGE_QUIET_LOAD | DM_MERGE_MODIFY;

static const VsuSessionHooks* volatile s_SessionHooks;

const VsuSessionHooks* VsuSetSessionHooks(const VsuSessionHooks* hooks)
{
    return (const VsuSessionHooks*)InterlockedExchangePointer((PVOID volatile*)&s_SessionHooks, (PVOID)hooks);
}

static void MergeLoaded(DriverContext* ctx)
{
    const VsuSessionHooks* hooks = (const VsuSessionHooks*)
        InterlockedCompareExchangePointer((PVOID volatile*)&s_SessionHooks, NULL, NULL);
    if (hooks && hooks->merge) hooks->merge(ctx, NULL, kMergeAfterLoad);
    else SeamReportEmpty("VsuSessionHooks.merge");
}

// ---- the printer-name field --------------------------------------------------------------------------

static void PutName(DriverContext* ctx, LPCWSTR name)
{
    LPWSTR field = LocGetPrinterName(ctx);
    if (field && name && field != name) lstrcpynW(field, name, NAME_CHARS);
}

// ---- the printer-level range --------------------------------------------------------------------------

// The printer-level items 10001-10434 of the section: only exact reads and writes act (others
// give 1). The authentication modes 10354-10355 always (an exact read only where printer data
// can be written); with the lock function, on an exact write or with VSU_DEFAULT_FILE, also
// the lock items (VsuIsRangeItemSelected), 10386 written as "any lock bit set". Read items are
// also stored as printer data while every read so far succeeded. 1 when every transfer did.
static INT32 VsuTransferItemRange(LPCWSTR file, UINT32 flags, DriverContext* ctx, UINT16 first, UINT16 last)
{
    if (!ctx || !ctx->items) return 0;
    BOOL read = flags == VSU_READ, write = flags == VSU_WRITE;
    if (!read && !write) return 1;
    WCHAR section[NAME_CHARS];
    VsuSectionName(ctx, flags, section);
    WCHAR* text = read ? VsuReadFileText(file, 0) : NULL;
    const WCHAR* sectionText = text ? VsuFindSection(section, text) : NULL;
    if (read && !sectionText) {
        VsuFreeFileText(text);
        return 0;
    }
    BOOL lockFunction = TblIsFeatureEnabled(ctx, FEATURE_LOCK, 0);
    // An exact read takes the authentication modes only where printer data can be written.
    BOOL authWritable = !read || BidiRewriteBidiFlag(ctx);
    ItemDescriptor* lockInfo = ItemFindById(ctx, ITEM_vdmLockInfoLockInfo);
    LONG_PTR savedLockInfo = lockInfo ? ItemReadStoredValue(ctx, lockInfo) : 0;
    if (write && lockFunction && lockInfo) ItemWriteStoredValue(ctx, lockInfo, ItemAnyLockBitSet(ctx) ? 1 : 0);
    INT32 result = 1;
    BOOL allRead = TRUE;
    UINT32 cursor = 0;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* row = &ctx->items->rows[i];
        UINT64 id = row->id;
        if (id < first || id > last) continue;
        BOOL auth = id == AUTH_MODE || id == AUTH_SECURE_MODE;
        if (!auth && !(lockFunction && (write || (flags & VSU_DEFAULT_FILE)) && VsuIsRangeItemSelected(id))) continue;
        if (auth && read && !authWritable) continue;
        LPCWSTR key = ItemGetKeyName(ctx, (UINT16)id);
        if (!key || !key[0]) continue;
        LPCWSTR ownSection = row->sectionName, ownKey = row->keyName;
        row->sectionName = section;
        row->keyName = key;
        BOOL ok;
        if (read) {
            ok = VsuReadItemKey(ctx, row, file, sectionText, &cursor);
            if (ok && allRead) {
                row->keyName = ownKey;
                PrnDataWriteItem(ctx->printer, ctx, row);
            }
            if (!ok) allRead = FALSE;
        } else {
            ok = PrnDataWriteItemIni(ctx->printer, ctx, row, file, NULL, NULL, 0);
        }
        row->sectionName = ownSection;
        row->keyName = ownKey;
        if (!ok) result = 0;
    }
    if (write && lockFunction && lockInfo) ItemWriteStoredValue(ctx, lockInfo, savedLockInfo);
    VsuFreeFileText(text);
    return result;
}

// ---- load ----------------------------------------------------------------------------------------------

// The steps after a plain load: the saved items back, custom sizes and the watermark stored
// into their sections, the operating-system kind.
static void AfterPlainLoad(DriverContext* ctx, const LONG_PTR* specials, LONG_PTR osKind)
{
    const VsuListOps* ops = &s_ListOps;
    for (UINT i = 0; i < SPECIAL_COUNT; i++) ItemSetStoredValueById(ctx, (UINT16)(ITEM_wdmSpecial1 + i), specials[i], NULL);
    INT32 out = ItemGetOutputCustomPaperIndex(ctx);
    if (out != -1) {
        if (ops->saveFreeSizeIndex) ops->saveFreeSizeIndex(ctx, (UINT16)out);
        UsetCopyFreeSizeItemsToSlot(ctx, (UINT16)out);
    }
    INT32 in = ItemGetInputCustomPaperIndex(ctx);
    if (in != -1) {
        UsetCopySrcFreeSizeItemsToSlot(ctx, (UINT16)in);
        UsetCopySlotToFreeSizeItems(ctx, (UINT16)in);
        if (ops->saveFreeSizeIndex) ops->saveFreeSizeIndex(ctx, (UINT16)in);
    }
    LONG_PTR mark = ItemGetActiveWatermarkId(ctx);
    if (mark != -1 && ops->getStampCount) {
        LONG_PTR count = ops->getStampCount(ctx);
        if (mark >= count) {
            mark = count;
            ItemSetStoredValueById(ctx, ITEM_vdmWmID, mark, NULL);
        }
        if (ops->saveStampIndex) ops->saveStampIndex(ctx, (INT32)mark);
    }
    if (osKind == 0 || osKind == 1) {
        ItemSetStoredValueById(ctx, ITEM_dmICMMethod, 1, NULL);
        ItemSetStoredValueById(ctx, ITEM_dmICMIntent, 1, NULL);
        ItemSetStoredValueById(ctx, ITEM_dmFields,
                               ItemGetStoredValueById(ctx, ITEM_dmFields, NULL) & ~(LONG_PTR)(DM_ICMMETHOD | DM_ICMINTENT),
                               NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmColorMatching, 0, NULL);
        ItemSetOptionValueById(ctx, ITEM_vdmICMType, DescGetFeatureDefault(ITEM_vdmICMType, ctx), NULL);
        ItemSetOptionValueById(ctx, ITEM_vdmICMIntent, DescGetFeatureDefault(ITEM_vdmICMIntent, ctx), NULL);
    }
    LONG_PTR fields = ItemGetStoredValueById(ctx, ITEM_dmFields, NULL);
    fields = (osKind == 0 || osKind == 3) ? (fields | DM_MEDIATYPE) : (fields & ~(LONG_PTR)DM_MEDIATYPE);
    ItemSetStoredValueById(ctx, ITEM_dmFields, fields, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmOSKind, osKind, NULL);
}

// The tail of a plain load: the quality set, the preset number, the country defaults, the job
// credentials and the merge. The printer-name field holds the driver section on entry.
static void FinishPlainLoad(DriverContext* ctx, LPCWSTR realName, LPCWSTR driverSection)
{
    const VsuListOps* ops = &s_ListOps;
    PutName(ctx, realName);
    LONG_PTR macro = ItemGetActiveUserMacroIndex(ctx);
    if (macro != -1 && ops->saveQualityIndex) ops->saveQualityIndex(ctx, (INT32)macro);
    ItemSetStoredValueById(ctx, ITEM_vdmPresetNo, 255, NULL);
    BOOL uiModeChange = ItemGetStoredValueById(ctx, ITEM_vdmUIModeChange, NULL) == 1;
    if (uiModeChange) ItemSetStoredValueById(ctx, ITEM_vdmUIModeChange, 0, NULL);
    PutName(ctx, driverSection);
    if (ops->applyCountryDefaults) ops->applyCountryDefaults(ctx);
    PutName(ctx, realName);
    // The job-credential library gives the user code and takes the job fields; the close ends
    // the binding whether the open succeeded or not.
    StoreDevcomm()->jobCredOpen(ctx);
    StoreDevcomm()->jobCredGetFields(ctx, JOBCRED_MASK_USER_CODE);
    StoreDevcomm()->jobCredPutFields(ctx, JOBCRED_MASK_JOB_AND_AUTH);
    StoreDevcomm()->jobCredClose(ctx);
    PutName(ctx, driverSection);
    MergeLoaded(ctx);
    CtxNotifySettingsReloaded(ctx);
    if (uiModeChange) ItemSetStoredValueById(ctx, ITEM_vdmUIModeChange, 1, NULL);
}

INT32 VsuLoadFile(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->items) return 0;
    LPWSTR field = LocGetPrinterName(ctx);
    LPWSTR saved = (LPWSTR)UtilAllocZero(NAME_CHARS * sizeof(WCHAR));
    LPWSTR driver = (LPWSTR)UtilAllocZero(NAME_CHARS * sizeof(WCHAR));
    LPWSTR probe = (LPWSTR)UtilAllocZero(NAME_CHARS * sizeof(WCHAR));
    if (!field || !saved || !driver || !probe) {
        UtilFreeGlobal(saved);
        UtilFreeGlobal(driver);
        UtilFreeGlobal(probe);
        return 0;
    }
    EnvLockGlobalMutex(ctx);
    lstrcpynW(saved, field, NAME_CHARS);
    LPCWSTR driverName = LocGetDriverName(ctx);
    lstrcpynW(driver, driverName ? driverName : TEXT(""), NAME_CHARS);
    IniSanitizeSectionName(driver);
    BOOL plain = (flags & ~VSU_SILENT) == 0;
    // A plain file of this driver keeps its settings in the driver section.
    BOOL driverSection = FALSE;
    if ((plain || (flags & VSU_PROBE_DRIVER)) && driver[0] && file && file[0] && file[1] == ':') {
        IniGetString(driver, TEXT("VsuVersion"), TEXT("*"), probe, NAME_CHARS, file);
        if (lstrcmpW(probe, TEXT("*")) != 0) {
            driverSection = TRUE;
            PutName(ctx, driver);
        }
    }
    LONG_PTR specials[SPECIAL_COUNT];
    LONG_PTR osKind = ItemGetStoredValueById(ctx, ITEM_vdmOSKind, NULL);
    // The chapter limits are the printer's own (its initialisation stores them): a setting file,
    // exported from another printer or from a context that never loaded them, does not change them.
    LONG_PTR chapterMax = ItemGetStoredValueById(ctx, ITEM_wdmChapterMax, NULL);
    LONG_PTR chapterTrayMax = ItemGetStoredValueById(ctx, ITEM_wdmChapterTrayMax, NULL);
    for (UINT i = 0; i < SPECIAL_COUNT; i++) specials[i] = ItemGetStoredValueById(ctx, (UINT16)(ITEM_wdmSpecial1 + i), NULL);

    // The application library loads with the adjustment mode off, and puts it back.
    BOOL adjust = BuildLoadsWithoutAdjustMode() && ItemGetStoredValueById(ctx, ITEM_vdmAdjustMode, NULL) == 1;
    if (adjust) ItemSetStoredValueById(ctx, ITEM_vdmAdjustMode, 0, NULL);
    INT32 result = VsuTransferSection(printer, file, flags | VSU_READ, ctx);
    INT32 status = CtxGetFileLoadError(ctx);
    // A refused header reads none of the section's items, but the load goes on: the printer-level
    // range, the copy of a quality file put back, the steps after a plain load. A locked
    // difference or an unreadable file ends it here.
    if (status != VSU_STATUS_LOCKED && status != VSU_STATUS_UNREADABLE) {
        if (!VsuTransferItemRange(file, flags | VSU_READ, ctx, RANGE_FIRST, RANGE_LAST)) result = 0;
        ItemSetStoredValueById(ctx, ITEM_wdmChapterMax, chapterMax, NULL);
        ItemSetStoredValueById(ctx, ITEM_wdmChapterTrayMax, chapterTrayMax, NULL);
        if (status == VSU_STATUS_REFUSED && (flags & VSU_QUALITY) && result) {
            if (s_ListOps.restoreQualityFile) s_ListOps.restoreQualityFile(ctx, file);
            result = 1;
        }
        if (plain) {
            AfterPlainLoad(ctx, specials, osKind);
            FinishPlainLoad(ctx, saved, driverSection ? driver : saved);
        }
    }
    if (adjust) ItemSetStoredValueById(ctx, ITEM_vdmAdjustMode, 1, NULL);
    CtxSetFileLoadError(ctx, status);
    PutName(ctx, saved);
    // A load may put a quality file's copy back: a write of it that cannot reach the disk fails it.
    if (!EnvUnlockGlobalMutex(ctx)) result = 0;
    UtilFreeGlobal(saved);
    UtilFreeGlobal(driver);
    UtilFreeGlobal(probe);
    return result;
}

// ---- save ----------------------------------------------------------------------------------------------

// Completes a copy of the settings before a plain or preset save: the custom sizes, the active
// watermark and quality set from their stored sections, the deferred items and the derived fields.
// ---- custom media types around a save ---------------------------------------------------------------

enum { CUSTOM_MEDIA_FIRST = 1025, CUSTOM_MEDIA_LAST = 1040 };

// The media items whose custom types (options 1025-1040) a setting file does not carry: each is
// saved as its replacement option and put back afterwards.
static const VsuMediaSwapRow kMediaSwapRows[VSU_MEDIA_SWAP_ROWS] = {
    {0, FALSE, ITEM_dmMediaType, 1},
    {0, FALSE, ITEM_vdmMediaType, 1},
    {0, FALSE, ITEM_vdmCoverMediaType, 1},
    {0, FALSE, ITEM_vdmBackCoverMediaType, 1},
    {0, FALSE, ITEM_vdmMPInputMediaType, 1},
    {0, FALSE, ITEM_vdmChapterMediaType, 1},
    {0, FALSE, ITEM_vdmReverseCoverMediaType, 1},
};

VsuMediaSwapRow* VsuSwapCustomMediaTypes(DriverContext* ctx)
{
    VsuMediaSwapRow* rows = (VsuMediaSwapRow*)UtilAllocZero(sizeof kMediaSwapRows);
    if (!rows) return NULL;
    CopyMemory(rows, kMediaSwapRows, sizeof kMediaSwapRows);
    for (UINT i = 0; i < VSU_MEDIA_SWAP_ROWS; i++) {
        LONG_PTR v = ItemGetOptionValueById(ctx, rows[i].id, NULL);
        if (v < CUSTOM_MEDIA_FIRST || v > CUSTOM_MEDIA_LAST) continue;
        rows[i].saved = v;
        rows[i].swapped = TRUE;
        ItemSetOptionValueById(ctx, rows[i].id, rows[i].replacement, NULL);
    }
    return rows;
}

void VsuRestoreCustomMediaTypes(DriverContext* ctx, VsuMediaSwapRow* rows)
{
    if (!rows) return;
    for (UINT i = 0; i < VSU_MEDIA_SWAP_ROWS; i++)
        if (rows[i].swapped) ItemSetOptionValueById(ctx, rows[i].id, rows[i].saved, NULL);
    UtilFreeGlobal(rows);
}

// The save leaves custom media types out when the custom-paper function is on, the save is plain
// or into the language section, and the hidden function 21 does not keep them.
static BOOL SwapsCustomMedia(DriverContext* ctx, UINT32 flags)
{
    return (flags == 0 || (flags & VSU_SAVE_LANGUAGE)) && TblIsFeatureEnabled(ctx, FEATURE_CUSTOM_PAPER, 0) &&
           TblTestFeatureBit(FEATURE_BIT_CUSTOM_PAPER) && ItemGetStoredValueById(ctx, ITEM_vdmHidden2Func21, NULL) == 0;
}

static void CompleteBeforeSave(DriverContext* ctx, LPCWSTR realName, LPCWSTR section)
{
    const VsuListOps* ops = &s_ListOps;
    INT32 in = ItemGetInputCustomPaperIndex(ctx);
    if (in != -1 && ops->loadSrcFreeSizeIndex) ops->loadSrcFreeSizeIndex(ctx, (UINT16)in);
    INT32 out = ItemGetOutputCustomPaperIndex(ctx);
    if (out != -1) UsetLoadFreeSizeIndex(ctx, (UINT16)out);
    LONG_PTR mark = ItemGetActiveWatermarkId(ctx);
    if (mark != -1) UsetLoadStampIndex(ctx, (INT32)mark);
    PutName(ctx, realName);
    LONG_PTR macro = ItemGetActiveUserMacroIndex(ctx);
    if (macro != -1) UsetApplyQualityIndex(ctx, (INT32)macro);
    // The deferred items (the chapter limits, settings and table) are the printer's own: they are
    // read from its section of the user settings file, not from the section the file is written
    // under (the driver's name holds none of them, so a plain save wrote a chapter limit of 0).
    CtxNotifyLoadDeferredItems(ctx);
    PutName(ctx, section);
    DmRefreshDerivedFields(CtxGetDevmode(ctx), ctx, REFRESH_KIND_SETTINGS_FILE_SAVE);
}

// ---- the save's private copy -----------------------------------------------------------------------

enum { STAGE_TAG_CHARS = 20 };

// "<file>.~vs" and sixteen hexadecimal digits (process and thread): the private copy a save
// writes before it takes the file's place.
BOOL VsuStageName(LPCWSTR file, LPWSTR out)
{
    if (lstrlenW(file) + STAGE_TAG_CHARS + 1 > MAX_PATH) return FALSE;
    StringCchPrintfW(out, MAX_PATH, TEXT("%s.~vs%08lX%08lX"), file, (unsigned long)GetCurrentProcessId(),
                     (unsigned long)GetCurrentThreadId());
    return TRUE;
}

static BOOL IsHexTail(LPCWSTR s, int digits)
{
    for (int i = 0; i < digits; i++)
        if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'A' && s[i] <= 'F'))) return FALSE;
    return s[digits] == 0;
}

// Private copies of the file that a save killed before it finished left behind. Saves hold the
// named mutex, so under it no copy of this pattern belongs to a save still running.
void VsuRemoveStaleStages(LPCWSTR file)
{
    WCHAR pattern[MAX_PATH], path[MAX_PATH];
    int n = file ? lstrlenW(file) : 0;
    if (!n || n + 5 >= MAX_PATH) return;
    StringCchPrintfW(pattern, ARRAYSIZE(pattern), TEXT("%s.~vs*"), file);
    int dir = n;
    while (dir > 0 && file[dir - 1] != '\\') dir--;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(pattern, &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        int len = lstrlenW(found.cFileName);
        // The file's own name, ".~vs" and the sixteen digits: nothing else is touched.
        if (len != n - dir + 4 + 16 || !IsHexTail(found.cFileName + len - 16, 16)) continue;
        if (dir + len >= MAX_PATH) continue;
        lstrcpynW(path, file, dir + 1);
        lstrcpyW(path + dir, found.cFileName);
        SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path);
    } while (FindNextFileW(h, &found));
    FindClose(h);
}

// Whether a save of the file goes through a private copy: every setting file, except the user
// settings file, whose sections the list edits and other writers change one at a time, and a
// read-only file, which the save must fail to write as before.
static BOOL SavesThroughStage(DriverContext* ctx, LPCWSTR file)
{
    if (!file || !file[0] || file[1] != ':') return FALSE;
    LPCWSTR user = LocGetUserIniPath(ctx);
    if (user && user[0] && lstrcmpiW(user, file) == 0) return FALSE;
    DWORD attr = GetFileAttributesW(file);
    return attr == INVALID_FILE_ATTRIBUTES || !(attr & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
}

// The private copy starts as the file as it is (its other sections stay); a missing file starts
// from nothing.
static BOOL BeginStage(LPCWSTR file, LPCWSTR stage)
{
    VsuRemoveStaleStages(file);
    if (GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) return TRUE;
    return CopyFileW(file, stage, FALSE);
}

// The copy takes the file's place when the save succeeded, written through (on the disk before the
// call returns, so that a power loss leaves the old file or the saved one); otherwise it is
// removed and the file is as it was.
static BOOL EndStage(LPCWSTR file, LPCWSTR stage, BOOL commit)
{
    if (commit && MoveFileExW(stage, file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return TRUE;
    SetFileAttributesW(stage, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(stage);
    return FALSE;
}

// The saves whose section is sealed: plain, preset and quality files, the files a user moves.
static BOOL SealsSection(UINT32 flags)
{
    UINT32 kind = flags & ~VSU_SILENT;
    return kind == 0 || kind == VSU_PRESET || kind == VSU_QUALITY;
}

// The settings kept aside while a save completes its copy, with copies of their own of the font
// lists they hold: the completion may free or replace the lists of the settings (a history pop
// hands the settings new copies), so the pointers of the settings alone would not come back.
static BYTE* KeepSettings(DriverContext* ctx, UINT size)
{
    UINT whole = VB_BLOCK_SIZE;
    BYTE* copy = (BYTE*)UtilAllocZero(size > whole ? size : whole);
    if (!copy) return NULL;
    CopyMemory(copy, ctx->values, size);
    CtxDuplicateBlockLists((SettingsValueBlock*)copy);
    return copy;
}

// The settings kept aside come back and take over their lists; the lists the completion left in
// the settings are freed.
static void PutSettingsBack(DriverContext* ctx, BYTE* copy, UINT size)
{
    CtxFreeBlockLists((SettingsValueBlock*)ctx->values);
    CopyMemory(ctx->values, copy, size);
    ZeroMemory(copy + VB_OFS_LIST_SLOTS, VB_LIST_SLOTS_BYTES);
}

INT32 VsuSaveFile(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx)
{
    if (!ctx || !ctx->work || !ctx->items || !ctx->values) return 0;
    VsuMediaSwapRow* swapped = NULL;
    if (SwapsCustomMedia(ctx, flags) && !(swapped = VsuSwapCustomMediaTypes(ctx))) return 0;
    LPWSTR field = LocGetPrinterName(ctx);
    if (!field) {
        VsuRestoreCustomMediaTypes(ctx, swapped);
        return 0;
    }
    WCHAR saved[NAME_CHARS], section[NAME_CHARS];
    lstrcpynW(saved, field, NAME_CHARS);
    section[0] = 0;
    BOOL plain = (flags & ~VSU_SILENT) == 0;
    if (flags & VSU_SAVE_LANGUAGE) {
        lstrcpynW(section, CtxCopyLanguageCode(ctx), NAME_CHARS);
        flags &= ~VSU_SAVE_LANGUAGE;
    } else if (plain) {
        LPCWSTR driverName = LocGetDriverName(ctx);
        lstrcpynW(section, driverName ? driverName : TEXT(""), NAME_CHARS);
    }
    EnvLockGlobalMutex(ctx);
    if (section[0]) PutName(ctx, section);
    else lstrcpynW(section, saved, NAME_CHARS);
    UINT size = DmGetBufferSize();
    BYTE* copy = NULL;
    INT32 result = 0;
    // The settings the completion loads go back with the buffer, and so does the mark that says
    // the chapter settings were loaded: a later request loads them into the context again.
    INT32 chaptersLoaded = ctx->work->document->chapterItemsLoaded;
    if ((flags & ~(VSU_PRESET | VSU_SILENT)) == 0) {
        copy = KeepSettings(ctx, size);
        if (!copy) goto done;
        CompleteBeforeSave(ctx, saved, section);
    }
    {
        WCHAR stage[MAX_PATH];
        BOOL staged = SavesThroughStage(ctx, file) && VsuStageName(file, stage);
        if (staged && !BeginStage(file, stage)) {
            EndStage(file, stage, FALSE);
            if (copy) {
                PutSettingsBack(ctx, copy, size);
                ctx->work->document->chapterItemsLoaded = chaptersLoaded;
            }
            goto done;
        }
        LPCWSTR target = staged ? stage : file;
        result = VsuTransferSection(printer, target, flags | VSU_WRITE, ctx);
        if (!VsuTransferItemRange(target, flags | VSU_WRITE, ctx, RANGE_FIRST, RANGE_LAST)) result = 0;
        if (result && staged && SealsSection(flags)) {
            WCHAR written[NAME_CHARS];
            if (!VsuSealSection(target, VsuSectionName(ctx, flags | VSU_WRITE, written))) result = 0;
        }
        if (staged && !EndStage(file, stage, result != 0)) result = 0;
    }
    if (copy) {
        PutSettingsBack(ctx, copy, size);
        ctx->work->document->chapterItemsLoaded = chaptersLoaded;
    }
done:
    UtilFreeGlobal(copy);
    PutName(ctx, saved);
    // A write that could not reach the disk as the mutex went fails the save (the reason is in
    // the last error).
    if (!EnvUnlockGlobalMutex(ctx)) result = 0;
    VsuRestoreCustomMediaTypes(ctx, swapped);
    return result;
}
