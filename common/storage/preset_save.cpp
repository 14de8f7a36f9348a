// Saving the user's presets: the current settings into an entry's setting file with its name
// and comment, the whole list again in the current format, and the two list edits that append
// an entry and empty the list. Every save and edit frees the preset snapshots, so that the
// next apply reads the file again.
#include <windows.h>
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/preset_conditions.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "storage/list_edit.h"
#include "storage/preset_save.h"
#include "settings/items/item_blocks.h"
#include <strsafe.h>

enum {
    PATH_CHARS = 260,
    KEY_CHARS = 40,
    READONLY_CHARS = 16,
    COUNT_CHARS = 16,
    SNAPSHOT_FREE = 3,
};

static LPCWSTR EditFile(DriverContext* ctx);

// The list section's value of `key` from the user settings file into out.
static void ReadListValue(DriverContext* ctx, LPCWSTR key, LPWSTR out, DWORD capacity)
{
    out[0] = 0;
    LPCWSTR file = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    if (file && file[0] && section) IniGetString(section, key, TEXT(""), out, capacity, file);
}

// The text of a narrow text item (925, 926) into out of `capacity` characters.
static void ItemText(DriverContext* ctx, UINT16 id, LPWSTR out, UINT capacity)
{
    out[0] = 0;
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (d && ItemStringCapacity(d) <= capacity) ItemGetString(ctx, d, out);
}

// The current settings into the entry's setting file, under one hold of the mutex, so that a
// neighbour's save of the same entry never mixes with this one.
static INT32 SaveSettingsByKey(DriverContext* ctx, LPCWSTR key)
{
    if (!ctx || !ctx->work || PresetKeyIndex(key) < 0) return 0;
    WCHAR path[PATH_CHARS + 1];
    EnvLockGlobalMutex(ctx);
    ReadListValue(ctx, key, path, PATH_CHARS + 1);
    INT32 result = path[0] ? VsuSaveFile(ctx->printer, path, VSU_PRESET, ctx) : 0;
    DWORD why = result ? ERROR_SUCCESS : GetLastError();
    // A write that could not reach the disk as the mutex went fails the save.
    if (!EnvUnlockGlobalMutex(ctx) && result) {
        result = 0;
        why = GetLastError();
    }
    PresetSnapshot(ctx, NULL, SNAPSHOT_FREE);
    if (!result) SetLastError(why);  // why the save failed
    return result;
}

// The entry's current settings with the name and comment of the settings in a new setting file,
// and one list edit that names it with them: a refused write leaves the entry as it was. `retire`
// is the file the entry named before, given up with that edit, or NULL to keep it.
static INT32 SaveIntoNewFile(DriverContext* ctx, INT32 index, LPCWSTR retire)
{
    WCHAR name[CTX_SCRATCH_CHARS], comment[CTX_SCRATCH_CHARS];
    ItemText(ctx, ITEM_wdmPresetName, name, CTX_SCRATCH_CHARS);
    ItemText(ctx, ITEM_wdmPresetComment, comment, CTX_SCRATCH_CHARS);
    ListNewEntry entry;
    ZeroMemory(&entry, sizeof entry);
    entry.ini = EditFile(ctx);
    entry.section = UsetGetListSection(ctx);
    entry.countKey = TEXT("Count");
    entry.limit = PRESET_LIST_MAX;
    entry.index = index;
    entry.saveFlags = VSU_PRESET;
    entry.formatKey = PresetFormatListKey;
    entry.texts[0] = name;
    entry.texts[1] = comment;
    entry.textCount = 2;
    entry.textsOfIndex = TRUE;
    entry.retire = retire;
    INT32 r = ListSaveNewEntry(ctx, &entry);
    PresetSnapshot(ctx, NULL, SNAPSHOT_FREE);
    return r == index ? 1 : 0;
}

INT32 PresetSaveIndex(DriverContext* ctx, INT32 index)
{
    WCHAR key[KEY_CHARS], path[PATH_CHARS + 1];
    if (!ctx || !ctx->work || index < 0 || index >= PRESET_LIST_MAX) return 0;
    ReadListValue(ctx, PresetFormatListKey(key, index, 0), path, PATH_CHARS + 1);
    // An entry without a file has nothing to save into.
    if (!path[0]) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // The user's copy of an installed favourite is kept; a file of the entry's own is given up
    // once the new one is named.
    return SaveIntoNewFile(ctx, index, PresetNeedsOwnFile(ctx, index) ? NULL : path);
}

INT32 PresetSaveSettingsIndex(DriverContext* ctx, INT32 index)
{
    WCHAR key[KEY_CHARS];
    return SaveSettingsByKey(ctx, PresetFormatListKey(key, index, 0));
}

INT32 PresetResaveList(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !CtxPushDevmodeHistory(ctx)) return 0;
    INT32 count = PresetGetCount(ctx);
    if (count > PRESET_LIST_MAX) count = PRESET_LIST_MAX;
    LPCWSTR section = LocGetPrinterName(ctx);
    for (INT32 n = 0; n < count; n++) {
        WCHAR key[KEY_CHARS], path[PATH_CHARS + 1], readonly[READONLY_CHARS];
        ReadListValue(ctx, PresetFormatListKey(key, n, 0), path, PATH_CHARS + 1);
        // The save rewrites the file's section: a read-only mark is put back after it.
        readonly[0] = 0;
        if (path[0] && section) IniGetString(section, TEXT("Readonly"), TEXT(""), readonly, READONLY_CHARS, path);
        PresetReloadFromDataDir(ctx, n);
        PresetSelectIndex(ctx, n);
        // The entry's name and comment stay in the list as they are: the application library's
        // apply does not copy them into the settings.
        PresetSaveSettingsIndex(ctx, n);
        if (readonly[0] && section) IniWriteString(section, TEXT("Readonly"), readonly, path);
    }
    CtxPopDevmodeHistory(ctx, TRUE);
    return 1;
}

// ---- list edits ---------------------------------------------------------------------------------------

// The user settings file as the list edits find it: from the context's printer and driver records.
static LPCWSTR EditFile(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return NULL;
    return LocGetUserIniPathFromInfo(ctx, ctx->work->identity.printerInfo, ctx->work->identity.driverInfo);
}

INT32 PgPresetAppendEntry(DriverContext* ctx, LPCWSTR file, LPCWSTR name, LPCWSTR comment)
{
    LPCWSTR ini = EditFile(ctx);
    LPCWSTR section = ctx ? UsetGetListSection(ctx) : NULL;
    if (!ini || !ini[0] || !section) return 0;
    // The count is read and the entry and the new count written in one edit under the mutex.
    ListEdit* e = ListEditBegin(ctx, ini, section, 0);
    if (!e) return 0;
    INT32 n = ListEditGetInt(e, TEXT("Count"), 0);
    // A seventeenth entry would have a key no list operation reads.
    if (n < 0 || n >= PRESET_LIST_MAX) {
        ListEditCancel(e);
        return 0;
    }
    WCHAR key[KEY_CHARS];
    BOOL ok = ListEditSet(e, PresetFormatListKey(key, n, 0), file ? file : TEXT("")) &&
              ListEditSet(e, PresetFormatListKey(key, n, 1), name ? name : TEXT("")) &&
              ListEditSet(e, PresetFormatListKey(key, n, 2), comment ? comment : TEXT("")) &&
              ListEditSetInt(e, TEXT("Count"), n + 1);
    if (ok) ok = ListEditCommit(e);
    else ListEditCancel(e);
    PresetSnapshot(ctx, NULL, SNAPSHOT_FREE);
    return ok ? 1 : 0;
}

INT32 PresetSaveNewEntry(DriverContext* ctx, LPCWSTR name, LPCWSTR comment, INT32 index)
{
    if (!ctx || !ctx->work) return -1;
    ListNewEntry entry;
    ZeroMemory(&entry, sizeof entry);
    entry.ini = EditFile(ctx);
    entry.section = UsetGetListSection(ctx);
    entry.countKey = TEXT("Count");
    entry.limit = PRESET_LIST_MAX;
    entry.index = index;
    entry.saveFlags = VSU_PRESET;
    entry.formatKey = PresetFormatListKey;
    entry.texts[0] = name;
    entry.texts[1] = comment;
    entry.textCount = 2;
    INT32 r = ListSaveNewEntry(ctx, &entry);
    PresetSnapshot(ctx, NULL, SNAPSHOT_FREE);
    return r;
}

INT32 PresetSaveIndexAsOwn(DriverContext* ctx, INT32 index)
{
    if (!ctx || !ctx->work || index < 0 || index >= PRESET_LIST_MAX) return 0;
    if (!PresetNeedsOwnFile(ctx, index)) return PresetSaveIndex(ctx, index);
    // A shipped favourite (or an entry without a file): its new file, named with the entry's new
    // name and comment; the user's copy of the installed file stays.
    return SaveIntoNewFile(ctx, index, NULL);
}

INT32 PgPresetClearList(DriverContext* ctx)
{
    ListEdit* e = ctx ? ListEditBegin(ctx, EditFile(ctx), UsetGetListSection(ctx), 0) : NULL;
    BOOL ok = e && ListEditSet(e, TEXT("Count"), TEXT("0"));
    if (ok) ok = ListEditCommit(e);
    else ListEditCancel(e);
    PresetSnapshot(ctx, NULL, SNAPSHOT_FREE);
    return ok ? 1 : 0;
}

INT32 PresetAppendChecked(void* ignored, LPCWSTR userCopy, LPCWSTR name, LPCWSTR comment, UINT32 flags, DriverContext* ctx)
{
    if (!userCopy || !ctx) return 0;
    // The install loops count every attempt themselves: a withheld or refused entry is no failure.
    if ((flags & PRESET_APPEND_CHECK_OFFER) && PresetOfferedReason(userCopy, ctx) != PRESET_OFFERED) return 1;
    PgPresetAppendEntry(ctx, userCopy, name && name[0] ? name : TEXT("NoName"), comment);
    return 1;
}

BOOL PresetAcceptCopyPath(LPCWSTR userCopy, DriverContext* ctx) { return TRUE; }
