// The user's preset list in the list section of the user settings file: up to sixteen entries
// "PresetList%d" (the preset's setting file) with "Name" and "Comment", applied, checked for
// read-only and given files of their own; and the in-memory snapshots that make switching back
// to a preset read no file.
//
// A snapshot is one block per entry holding, in item-table order, the values of the preset
// items (state bits 0x0C or 0xC0); restoring one sets or clears only the bits of bit items, so
// that other items sharing their word stay as they are.
#include <windows.h>
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_vsu_load.h"
#include "storage/uset_file.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/base/build_variant.h"
#include "settings/resources/res_messages.h"
#include "settings/base/storage_state.h"
#include "storage/preset_save.h"
// This file also copies with the lstr* functions, which the header would otherwise retire.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_language.h"

enum {
    PRESET_ENTRIES = STORAGE_PRESET_SNAPSHOTS,
    PATH_CHARS = 260,
    KEY_CHARS = 40,
    NAME_CHARS = 36,
    COMMENT_CHARS = 512,
    SNAPSHOT_STATE_BITS = 0xCC,
};

static BOOL IsBitType(UINT type) { return type >= ITYPE_BIT0 && type <= ITYPE_BIT0 + 31; }

LPWSTR PresetFormatListKey(LPWSTR buf, INT32 index, INT32 kind)
{
    if (!buf) return NULL;
    StringCchPrintfW(buf, PRESET_LIST_KEY_CHARS,
                     kind == 1   ? TEXT("PresetList%dName")
                     : kind == 2 ? TEXT("PresetList%dComment")
                                 : TEXT("PresetList%d"),
                     index);
    return buf;
}

INT32 PresetGetCount(DriverContext* ctx)
{
    LPCWSTR file = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    return file && section ? (INT32)IniGetInt(section, TEXT("Count"), 0, file) : 0;
}

BYTE* PresetGetNameBuffer(DriverContext* ctx) { return ItemValuePtr(ctx, ItemFindById(ctx, ITEM_wdmPresetName)); }
BYTE* PresetGetCommentBuffer(DriverContext* ctx) { return ItemValuePtr(ctx, ItemFindById(ctx, ITEM_wdmPresetComment)); }

// The entry index of "PresetList<n>" exactly (n 0-15 without sign or leading zeros), or -1.
INT32 PresetKeyIndex(LPCWSTR key)
{
    static const WCHAR prefix[] = TEXT("PresetList");
    if (!key) return -1;
    for (int i = 0; prefix[i]; i++)
        if (key[i] != prefix[i]) return -1;
    LPCWSTR digits = key + 10;
    if (!digits[0] || (digits[0] == '0' && digits[1]) || lstrlenW(digits) > 2) return -1;
    INT32 n = 0;
    for (LPCWSTR p = digits; *p; p++) {
        if (*p < '0' || *p > '9') return -1;
        n = n * 10 + (*p - '0');
    }
    return n < PRESET_ENTRIES ? n : -1;
}

// ---- snapshots ----------------------------------------------------------------------------------

static BOOL InSnapshot(const ItemDescriptor* d) { return (d->stateBits & SNAPSHOT_STATE_BITS) != 0 && !ItemIsListId(d->id); }

static SIZE_T SnapshotBytes(DriverContext* ctx)
{
    SIZE_T n = 0;
    for (INT i = 0; i < ctx->items->count; i++)
        if (InSnapshot(&ctx->items->rows[i])) n += ITEM_SIZE(ctx->items->rows[i].sizeType);
    return n;
}

static void TakeSnapshot(DriverContext* ctx, BYTE* block)
{
    BYTE* at = block;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        if (!InSnapshot(d)) continue;
        UINT size = ITEM_SIZE(d->sizeType);
        const BYTE* p = ItemValuePtr(ctx, d);
        if (p) CopyMemory(at, p, size);
        at += size;
    }
}

static void RestoreSnapshot(DriverContext* ctx, const BYTE* block)
{
    const BYTE* at = block;
    for (INT i = 0; i < ctx->items->count; i++) {
        ItemDescriptor* d = &ctx->items->rows[i];
        if (!InSnapshot(d)) continue;
        UINT size = ITEM_SIZE(d->sizeType), type = ITEM_TYPE(d->sizeType);
        BYTE* p = ItemValuePtr(ctx, d);
        if (p && IsBitType(type)) {
            // Only this item's bit of the word.
            UINT32 saved = 0, now = 0, bit = 1u << (type - ITYPE_BIT0);
            CopyMemory(&saved, at, size <= 4 ? size : 4);
            CopyMemory(&now, p, size <= 4 ? size : 4);
            now = (now & ~bit) | (saved & bit);
            CopyMemory(p, &now, size <= 4 ? size : 4);
        } else if (p) {
            CopyMemory(p, at, size);
        }
        at += size;
    }
}

INT32 PresetSnapshot(DriverContext* ctx, LPCWSTR listKey, INT32 operation)
{
    if (!ctx || !ctx->work) return 0;
    void** slots = ctx->work->storage->presetSnapshots;
    if (operation == 0 || operation == 3) {
        for (int i = 0; i < STORAGE_PRESET_SNAPSHOTS; i++) {
            if (operation == 3) UtilFreeGlobal(slots[i]);
            slots[i] = NULL;
        }
        return 0;
    }
    INT32 index = PresetKeyIndex(listKey);
    if (index < 0 || !ctx->items || !ctx->values) return 0;
    if (operation == 2) {
        if (!slots[index]) slots[index] = UtilAllocZero((DWORD)SnapshotBytes(ctx) + 1);
        if (slots[index]) TakeSnapshot(ctx, (BYTE*)slots[index]);
        return 0;
    }
    if (operation == 1 && slots[index]) {
        RestoreSnapshot(ctx, (const BYTE*)slots[index]);
        return 1;
    }
    return 0;
}

// ---- apply -------------------------------------------------------------------------------------------

// The entry's value of "<key><suffix>" from the list section into out.
static void ReadEntry(DriverContext* ctx, LPCWSTR key, LPCWSTR suffix, LPWSTR out, DWORD capacity)
{
    out[0] = 0;
    LPCWSTR file = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    WCHAR full[KEY_CHARS + 16];
    if (!file || !section || lstrlenW(key) >= KEY_CHARS) return;
    StringCchPrintfW(full, ARRAYSIZE(full), TEXT("%s%s"), key, suffix);
    IniGetString(section, full, TEXT(""), out, capacity, file);
}

static void WriteEntry(DriverContext* ctx, LPCWSTR key, LPCWSTR value)
{
    LPCWSTR file = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    if (file && section) IniWriteString(section, key, value, file);
}

// Steps after the entry's file was loaded: its name and comment, the watermark check, the
// snapshot, the warning naming the file that failed (NULL: none) and the reload event.
static void FinishApply(DriverContext* ctx, LPCWSTR key, LPCWSTR failed)
{
    if (!BuildAppliesPresetsSilently()) {
        WCHAR text[COMMENT_CHARS + 1];
        ItemDescriptor* name = ItemFindById(ctx, ITEM_wdmPresetName);
        ItemDescriptor* comment = ItemFindById(ctx, ITEM_wdmPresetComment);
        ReadEntry(ctx, key, TEXT("Name"), text, NAME_CHARS + 1);
        if (name) ItemSetString(ctx, name, text);
        ReadEntry(ctx, key, TEXT("Comment"), text, COMMENT_CHARS + 1);
        if (comment) ItemSetString(ctx, comment, text);
    }

    LONG_PTR w = ItemGetOptionValueById(ctx, ITEM_vdmWmID, NULL);
    if (ItemGetStoredValueById(ctx, ITEM_vdmFuncSelectWaterMark, NULL) && w >= 0 && w < UsetGetStampCount(ctx)) {
        LONG_PTR kind = ItemGetOptionValueById(ctx, ITEM_vdmWmKind, NULL);
        if (kind >= 1 && kind <= 3) UsetLoadStampIndex(ctx, (INT32)w);
    } else {
        ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectWaterMark, 0, NULL);
        ItemSetStoredValueById(ctx, ITEM_vdmWmID, 0, NULL);
    }
    PresetSnapshot(ctx, key, 2);
    // The message says which settings file could not be loaded.
    if (failed) DlgShowWarningWithText(ctx, NULL, STR_MSG_SETTINGS_FILE_FOREIGN, failed);
    CtxNotifySettingsReloaded(ctx);
}

INT32 PresetApplyByKey(DriverContext* ctx, LPCWSTR key)
{
    if (!ctx || !ctx->work || !key) return 0;
    BOOL silent = BuildAppliesPresetsSilently();
    if (!silent && PresetSnapshot(ctx, key, 1)) return 1;
    WCHAR path[PATH_CHARS + 1], first[KEY_CHARS];
    ReadEntry(ctx, key, TEXT(""), path, PATH_CHARS + 1);
    if (!path[0]) ReadEntry(ctx, PresetFormatListKey(first, 0, 0), TEXT(""), path, PATH_CHARS + 1);
    CtxSetFileLoadError(ctx, VSU_STATUS_OK);
    VsuLoadFile(ctx->printer, path, VSU_SILENT | VSU_PRESET, ctx);
    INT32 status = CtxGetFileLoadError(ctx);
    // Without a window nobody is told of a file that failed: the entry keeps its file and the
    // load error stays for the caller.
    BOOL warn = !silent && status != VSU_STATUS_OK;
    WCHAR failed[PATH_CHARS + 1];
    StringCchCopyW(failed, PATH_CHARS + 1, path);
    if (warn) {
        // Only a file that is gone or cannot be read costs the entry its link: a header this
        // printer or display language refuses, or a locked item, leaves the entry as it was.
        if (status == VSU_STATUS_UNREADABLE) WriteEntry(ctx, key, TEXT(""));
        CtxSetFileLoadError(ctx, VSU_STATUS_OK);
        ReadEntry(ctx, PresetFormatListKey(first, 0, 0), TEXT(""), path, PATH_CHARS + 1);
        VsuLoadFile(ctx->printer, path, VSU_PRESET, ctx);
    }
    FinishApply(ctx, key, warn ? failed : NULL);
    return 1;
}

INT32 PresetSelectIndex(DriverContext* ctx, INT32 index)
{
    if (index >= 0 && index < PRESET_ENTRIES) {
        WCHAR key[KEY_CHARS];
        return PresetApplyByKey(ctx, PresetFormatListKey(key, index, 0));
    }
    if (BuildAppliesPresetsSilently()) return 1;
    static const UINT16 texts[] = {ITEM_wdmPresetName, ITEM_wdmPresetComment};
    for (UINT16 id : texts) {
        ItemDescriptor* d = ItemFindById(ctx, id);
        if (d) ItemSetString(ctx, d, TEXT(""));
    }
    return 1;
}

// The installed copy of an entry file: the data directory, its base name, extension "vsd".
static BOOL InstalledCopy(DriverContext* ctx, LPCWSTR file, LPWSTR out, UINT capacity)
{
    LPCWSTR base = file;
    for (LPCWSTR p = file; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    if (!base[0]) return FALSE;
    WCHAR dir[MAX_PATH];
    if (!LocGetDataDir(dir, MAX_PATH, ctx)) return FALSE;
    INT len = lstrlenW(base);
    INT dot = len;
    for (INT i = len - 1; i >= 0; i--)
        if (base[i] == '.') {
            dot = i;
            break;
        }
    if (lstrlenW(dir) + 1 + dot + 5 >= (INT)capacity) return FALSE;
    StringCchPrintfW(out, capacity, TEXT("%s\\"), dir);
    INT at = lstrlenW(out);
    CopyMemory(out + at, base, dot * sizeof(WCHAR));
    lstrcpyW(out + at + dot, TEXT(".vsd"));
    return TRUE;
}

INT32 PresetReloadFromDataDir(DriverContext* ctx, INT32 index)
{
    if (!ctx || !ctx->work || index < 0 || index >= PRESET_ENTRIES) return 0;
    WCHAR key[KEY_CHARS], path[PATH_CHARS + 1], copy[USET_VSU_NAME_CHARS];
    PresetFormatListKey(key, index, 0);
    ReadEntry(ctx, key, TEXT(""), path, PATH_CHARS + 1);
    if (!path[0] || !InstalledCopy(ctx, path, copy, USET_VSU_NAME_CHARS) || !PathFileExists(copy)) return 0;
    if (PresetSnapshot(ctx, key, 1)) return 1;
    // The installed copy keeps its settings in the section of the display language.
    LPWSTR field = LocGetPrinterName(ctx);
    if (!field) return 0;
    WCHAR saved[ENV_NAME_CHARS];
    lstrcpynW(saved, field, ENV_NAME_CHARS);
    lstrcpynW(field, UsetGetLanguageSection(ctx), ENV_NAME_CHARS);
    VsuLoadFile(ctx->printer, copy, VSU_SILENT | VSU_PRESET, ctx);
    lstrcpynW(field, saved, ENV_NAME_CHARS);
    FinishApply(ctx, key, NULL);
    return 1;
}

// ---- files of the entries ----------------------------------------------------------------------

BOOL PresetIsFileWritable(DriverContext* ctx, LPCWSTR file)
{
    LPCWSTR section = LocGetPrinterName(ctx);
    if (!file || !file[0] || !section) return TRUE;
    return IniGetInt(section, TEXT("Readonly"), 0, file) != 1;
}

BOOL PresetIsIndexWritable(DriverContext* ctx, INT32 index)
{
    if (index < 0 || index >= PRESET_ENTRIES) return FALSE;
    WCHAR key[KEY_CHARS], path[PATH_CHARS + 1];
    ReadEntry(ctx, PresetFormatListKey(key, index, 0), TEXT(""), path, PATH_CHARS + 1);
    return PresetIsFileWritable(ctx, path);
}

// The path names a user copy of an installed preset: its extension is "vsr" (any case).
static BOOL IsUserCopy(LPCWSTR path)
{
    INT len = lstrlenW(path);
    return len >= 4 && path[len - 4] == '.' && lstrcmpiW(path + len - 3, TEXT("vsr")) == 0;
}

BOOL PresetNeedsOwnFile(DriverContext* ctx, INT32 index)
{
    if (!ctx || !ctx->work || index < 0 || index >= PRESET_ENTRIES) return FALSE;
    WCHAR key[KEY_CHARS];
    PresetFormatListKey(key, index, 0);
    LPWSTR path = ctx->work->scratchText;
    ReadEntry(ctx, key, TEXT(""), path, CTX_SCRATCH_CHARS);
    return !path[0] || IsUserCopy(path);
}

INT32 PresetAssignVsuFile(DriverContext* ctx, INT32 index)
{
    if (!ctx || !ctx->work || index < 0 || index >= PRESET_ENTRIES) return 0;
    if (!PresetNeedsOwnFile(ctx, index)) return 1;
    // An entry without a file, or one still pointing to the user copy of an installed preset:
    // the new file holds the current settings before the entry names it.
    return PresetSaveNewEntry(ctx, NULL, NULL, index) == index ? 1 : 0;
}
