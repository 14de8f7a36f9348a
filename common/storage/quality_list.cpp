// Saving the user's quality sets and keeping their list: the current quality settings into an
// entry's quality file with its name, the installed copies (extension "vsq") the entries fall
// back on, the whole list again in the current format, and appending or emptying entries.
#include <windows.h>
#include "settings/base/loc_files.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_setting_file.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "storage/list_edit.h"
#include "storage/preset_files.h"
#include "storage/quality_list.h"
#include "settings/items/item_blocks.h"
#include "settings/items/item_language.h"
#include <strsafe.h>

enum {
    PATH_CHARS = 260,
    COUNT_CHARS = 16,
    // A re-save walks at most this many entries: a count the file claims beyond it is not
    // walked to its end (each entry costs two file loads and a save).
    QUALITY_RESAVE_MAX = 256,
};

INT32 UsetGetQualityCount(DriverContext* ctx)
{
    LPCWSTR file = LocGetUserIniPath(ctx);
    LPCWSTR section = ctx ? UsetGetListSection(ctx) : NULL;
    return file && file[0] && section ? (INT32)IniGetInt(section, TEXT("QualityCount"), 0, file) : 0;
}

LPWSTR UsetFormatQualityListKey(LPWSTR buf, INT32 n, INT32 kind)
{
    if (buf)
        StringCchPrintfW(buf, USET_QUALITY_LIST_KEY_CHARS,
                         kind == LIST_KEY_NAME ? TEXT("QualityList%dName") : TEXT("QualityList%d"), n);
    return buf;
}

// The entry's file path; empty for a key too long to be an entry's.
static void EntryFile(DriverContext* ctx, LPCWSTR listKey, LPWSTR out)
{
    out[0] = 0;
    LPCWSTR file = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    if (file && file[0] && section && listKey && lstrlenW(listKey) < USET_QUALITY_LIST_KEY_CHARS)
        IniGetString(section, listKey, TEXT(""), out, PATH_CHARS + 1, file);
}

// ---- list entries ---------------------------------------------------------------------------------

static LPCWSTR EditFile(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    return LocGetUserIniPathFromInfo(ctx, ctx->work->identity.printerInfo, ctx->work->identity.driverInfo);
}

INT32 UsetAppendQualityEntry(DriverContext* ctx, LPCWSTR file, LPCWSTR name)
{
    LPCWSTR ini = EditFile(ctx);
    LPCWSTR section = ctx ? UsetGetListSection(ctx) : NULL;
    if (!ini || !ini[0] || !section) return 0;
    // The count is read and the entry and the new count written in one edit under the mutex.
    ListEdit* e = ListEditBegin(ctx, ini, section, 0);
    if (!e) return 0;
    INT32 n = ListEditGetInt(e, TEXT("QualityCount"), 0);
    WCHAR key[USET_QUALITY_LIST_KEY_CHARS];
    BOOL ok = n >= 0 && ListEditSet(e, UsetFormatQualityListKey(key, n, LIST_KEY_FILE), file ? file : TEXT("")) &&
              ListEditSet(e, UsetFormatQualityListKey(key, n, LIST_KEY_NAME), name ? name : TEXT("")) &&
              ListEditSetInt(e, TEXT("QualityCount"), n + 1);
    if (ok) ok = ListEditCommit(e);
    else ListEditCancel(e);
    return ok ? 1 : 0;
}

INT32 UsetSaveNewQualityEntry(DriverContext* ctx, LPCWSTR name)
{
    if (!ctx || !ctx->work) return -1;
    ListNewEntry entry;
    ZeroMemory(&entry, sizeof entry);
    entry.ini = EditFile(ctx);
    entry.section = UsetGetListSection(ctx);
    entry.countKey = TEXT("QualityCount");
    entry.limit = QUALITY_RESAVE_MAX;
    entry.index = -1;
    entry.saveFlags = VSU_QUALITY;
    entry.formatKey = UsetFormatQualityListKey;
    entry.texts[0] = name;
    entry.textCount = 1;
    return ListSaveNewEntry(ctx, &entry);
}

INT32 QualityAppendEntry(void* ignored, LPCWSTR file, LPCWSTR name, void* ignored2, DriverContext* ctx)
{
    UsetAppendQualityEntry(ctx, file, name && name[0] ? name : TEXT("NoName"));
    return 1;
}

// "qualityname" of the section into out (INI_KEY_TEXT_CHARS characters); 0.
static INT32 QualityReadName(LPCWSTR file, LPCWSTR section, LPWSTR out)
{
    if (out) out[0] = 0;
    IniReadKeyChecked(file, section, TEXT("qualityname"), out);
    return 0;
}

INT32 UsetClearQualityList(DriverContext* ctx)
{
    ListEdit* e = ctx ? ListEditBegin(ctx, EditFile(ctx), UsetGetListSection(ctx), 0) : NULL;
    BOOL ok = e && ListEditSet(e, TEXT("QualityCount"), TEXT("0"));
    if (ok) ok = ListEditCommit(e);
    else ListEditCancel(e);
    return ok ? 1 : 0;
}

// ---- saves ------------------------------------------------------------------------------------------

static INT32 SaveEntry(DriverContext* ctx, LPCWSTR listKey, BOOL withName)
{
    if (!ctx || !ctx->work) return 0;
    WCHAR path[PATH_CHARS + 1];
    // The file and its name under one hold of the mutex.
    EnvLockGlobalMutex(ctx);
    EntryFile(ctx, listKey, path);
    INT32 result = path[0] ? VsuSaveFile(ctx->printer, path, VSU_QUALITY, ctx) : 0;
    if (result && withName) {
        WCHAR name[CTX_SCRATCH_CHARS], key[USET_QUALITY_LIST_KEY_CHARS + 8];
        name[0] = 0;
        ItemDescriptor* d = ItemFindById(ctx, ITEM_wdmUserSetName);
        if (d && ItemStringCapacity(d) <= CTX_SCRATCH_CHARS) ItemGetString(ctx, d, name);
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("%sName"), listKey);
        ListEdit* e = ListEditBegin(ctx, LocGetUserIniPath(ctx), UsetGetListSection(ctx), 0);
        BOOL ok = e && ListEditSet(e, key, name);
        if (ok) ok = ListEditCommit(e);
        else ListEditCancel(e);
        if (!ok) result = 0;
    }
    if (!EnvUnlockGlobalMutex(ctx)) result = 0;  // the file or its name did not reach the disk
    return result;
}

static INT32 UsetSaveQualityByKey(DriverContext* ctx, LPCWSTR listKey) { return SaveEntry(ctx, listKey, TRUE); }
static INT32 UsetSaveQualitySettingsByKey(DriverContext* ctx, LPCWSTR listKey) { return SaveEntry(ctx, listKey, FALSE); }

INT32 UsetSaveQualityIndex(DriverContext* ctx, INT32 index)
{
    WCHAR key[USET_QUALITY_LIST_KEY_CHARS];
    return UsetSaveQualityByKey(ctx, UsetFormatQualityListKey(key, index, LIST_KEY_FILE));
}

INT32 UsetSaveQualitySettingsIndex(DriverContext* ctx, INT32 index)
{
    WCHAR key[USET_QUALITY_LIST_KEY_CHARS];
    return UsetSaveQualitySettingsByKey(ctx, UsetFormatQualityListKey(key, index, LIST_KEY_FILE));
}

// ---- the installed copies -------------------------------------------------------------------------------

// The installed copy of the entry's file: the user-copy directory, its base name, extension "vsq".
static BOOL InstalledCopy(DriverContext* ctx, LPCWSTR listKey, LPWSTR out)
{
    WCHAR path[PATH_CHARS + 1], copy[MAX_PATH];
    EntryFile(ctx, listKey, path);
    out[0] = 0;
    return path[0] && PathBuildUserCopyName(copy, path, MAX_PATH, ctx) && PathReplaceExtQuality(out, copy);
}

static INT32 UsetReloadQualityFromVsqByKey(DriverContext* ctx, LPCWSTR listKey)
{
    if (!ctx || !ctx->work) return 0;
    WCHAR copy[MAX_PATH];
    INT32 result = InstalledCopy(ctx, listKey, copy) ? VsuLoadFile(ctx->printer, copy, VSU_LANGUAGE | VSU_QUALITY, ctx) : 0;
    UsetLoadQualityName(ctx, listKey);
    return result;
}

INT32 UsetReloadQualityFromVsq(DriverContext* ctx, INT32 index)
{
    WCHAR key[USET_QUALITY_LIST_KEY_CHARS];
    return UsetReloadQualityFromVsqByKey(ctx, UsetFormatQualityListKey(key, index, LIST_KEY_FILE));
}

static INT32 UsetReloadQualityNameByKey(DriverContext* ctx, LPCWSTR listKey)
{
    if (!ctx || !ctx->work) return 0;
    WCHAR copy[MAX_PATH], name[INI_KEY_TEXT_CHARS];
    name[0] = 0;
    if (InstalledCopy(ctx, listKey, copy)) QualityReadName(copy, CtxCopyLanguageCode(ctx), name);
    ItemDescriptor* d = ItemFindById(ctx, ITEM_wdmUserSetName);
    if (d) ItemSetString(ctx, d, name);
    return 1;
}

INT32 UsetReloadQualityName(DriverContext* ctx, INT32 index)
{
    WCHAR key[USET_QUALITY_LIST_KEY_CHARS];
    return UsetReloadQualityNameByKey(ctx, UsetFormatQualityListKey(key, index, LIST_KEY_FILE));
}

INT32 UsetResaveQualityList(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !CtxPushDevmodeHistory(ctx)) return 0;
    INT32 count = UsetGetQualityCount(ctx);
    if (count > QUALITY_RESAVE_MAX) count = QUALITY_RESAVE_MAX;
    for (INT32 n = 0; n < count; n++) {
        UsetReloadQualityFromVsq(ctx, n);
        UsetApplyQualityIndex(ctx, n);
        UsetSaveQualityIndex(ctx, n);
    }
    CtxPopDevmodeHistory(ctx, TRUE);
    return 1;
}

BOOL UsetRestoreQualityFile(DriverContext* ctx, LPCWSTR file)
{
    if (!ctx || !ctx->work || !file) return FALSE;
    WCHAR copy[MAX_PATH];
    if (!PresetMakeDataDirVsqPath(copy, file, MAX_PATH, ctx) || !PathFileExists(copy)) return FALSE;
    // A file that is its own copy would be read from the file it replaces.
    if (lstrcmpiW(copy, file) == 0) return FALSE;
    if (!PresetCopyFile(file, copy, VSU_QUALITY, ctx)) return FALSE;
    // The restored file carries this printer's header: its quality settings are read at once.
    VsuTransferSection(ctx->printer, file, VSU_QUALITY | VSU_SILENT | VSU_READ, ctx);
    return TRUE;
}
