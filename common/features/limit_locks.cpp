// Administrator limits without windows: display copies, locked defaults and the "Lock" entries
// of the preset and quality files.
#include "limit_locks.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "settings/base/reg_values.h"
#include "storage/bundle_export.h"
#include "settings/context/context_event_ids.h"
#include "settings/items/item_tables.h"
#include "settings/caps/caps_resolutions.h"
#include "settings/items/item_language.h"
#include <strsafe.h>
#include "settings/context/context_query_ids.h"

enum {
    PATH_CHARS = 261,
    VALUE_CHARS = 64,
    KEY_CHARS = 128,
};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

// ---- display copies and locked defaults --------------------------------------------------------------------

static const struct {
    UINT16 copy, from;
} g_DisplayCopies[] = {
    {ITEM_wdmLock001Info, ITEM_dmDefaultSource},          {ITEM_wdmLock002Info, ITEM_vdmMediaType},
    {ITEM_wdmLock003Info, ITEM_vdmNUPPOSTKind},           {ITEM_wdmLock006Info, ITEM_vdmPrnMethod},
    {ITEM_wdmLock007Info, ITEM_vdmLockDstResolutionBoth}, {ITEM_wdmLock008Info, ITEM_dmColor},
};

// The six display copies from their settings (query 312).
static void PgLimitCaptureLockedValues(DriverContext* ctx)
{
    for (const auto& c : g_DisplayCopies) ItemSetStoredValueById(ctx, c.copy, Get(ctx, c.from), NULL);
}

// The setting of a command (QUERY_SETTING_FIRST to QUERY_SETTING_LAST) takes its locked default value; FALSE when the command
// has no setting.
static BOOL PgLimitReapplyLockedSetting(DriverContext* ctx, UINT16 command)
{
    for (const CommandItemRow* r = TblGetCommandItemMap(); r && r->commandId; r++)
        if (r->commandId == command) {
            ItemSetStoredValueById(ctx, r->itemId, ItemGetLockDefaultValueById(ctx, r->itemId, NULL), NULL);
            return TRUE;
        }
    return FALSE;
}

// ---- which files may be written -------------------------------------------------------------------------------

static BOOL IsSeparator(WCHAR c) { return c == '\\' || c == '/'; }

// A prefix of path that is the folder dir (its trailing separators ignored), followed by one.
static BOOL IsInside(LPCWSTR path, LPCWSTR dir)
{
    if (!dir || !dir[0]) return FALSE;
    INT32 n = lstrlenW(dir);
    while (n > 0 && IsSeparator(dir[n - 1])) n--;
    if (n < 3 || lstrlenW(path) <= n || !IsSeparator(path[n])) return FALSE;
    WCHAR head[PATH_CHARS];
    if (n >= PATH_CHARS) return FALSE;
    memcpy(head, path, (SIZE_T)n * sizeof(WCHAR));
    head[n] = 0;
    WCHAR base[PATH_CHARS];
    memcpy(base, dir, (SIZE_T)n * sizeof(WCHAR));
    base[n] = 0;
    return lstrcmpiW(head, base) == 0;
}

BOOL PgLimitIsOwnFile(DriverContext* ctx, LPCWSTR path)
{
    if (!path || !path[0] || !path[1] || path[1] != ':' || !IsSeparator(path[2])) return FALSE;
    // No part may step out of the folder it names.
    for (LPCWSTR p = path + 2; *p;) {
        while (IsSeparator(*p)) p++;
        LPCWSTR start = p;
        while (*p && !IsSeparator(*p)) p++;
        INT32 len = (INT32)(p - start);
        if ((len == 1 && start[0] == '.') || (len == 2 && start[0] == '.' && start[1] == '.')) return FALSE;
    }
    WCHAR dir[PATH_CHARS];
    if (LocGetDriverDir(ctx, dir, PATH_CHARS) && IsInside(path, dir)) return TRUE;
    if (LocGetUserDir(dir, PATH_CHARS, ctx) && IsInside(path, dir)) return TRUE;
    return FALSE;
}

// ---- "Lock" entries ---------------------------------------------------------------------------------------------

// One file's section and the keys of a setting in it.
typedef struct _LockFile {
    LPCWSTR file;
    LPCWSTR section;
} LockIniFile;

static BOOL ReadKey(const LockIniFile* f, LPCWSTR key, LPWSTR value)
{
    value[0] = 0;
    IniGetString(f->section, key, TEXT(""), value, VALUE_CHARS, f->file);
    return value[0] != 0;
}

static void WriteKey(const LockIniFile* f, LPCWSTR key, LPCWSTR value) { IniWriteString(f->section, key, value, f->file); }

// K and K + "Lock" of a setting; FALSE when the setting has no key name or a name does not fit
// its buffer.
static BOOL KeyNames(DriverContext* ctx, UINT16 id, LPWSTR key, UINT keyCapacity, LPWSTR lockKey, UINT lockCapacity)
{
    LPCWSTR k = ItemGetKeyName(ctx, id);
    if (!k || !k[0] || (UINT)lstrlenW(k) + 1 > keyCapacity || (UINT)lstrlenW(k) + 5 > lockCapacity) return FALSE;
    lstrcpynW(key, k, keyCapacity);
    StringCchPrintfW(lockKey, lockCapacity, TEXT("%sLock"), k);
    return TRUE;
}

static void CurrentText(DriverContext* ctx, UINT16 id, LPWSTR text, UINT capacity)
{
    StringCchPrintfW(text, capacity, TEXT("%d"), (int)Get(ctx, id));
}

// The lock upkeep of one setting in one file. With the lock on, the file's own value is kept in
// the "Lock" entry (unless one is kept already) and the key gets the current value; with the lock
// off, a kept value comes back and the entry goes.
static void LockInFile(DriverContext* ctx, const LockIniFile* f, UINT16 id, BOOL locked)
{
    WCHAR key[KEY_CHARS], lockKey[KEY_CHARS], value[VALUE_CHARS], kept[VALUE_CHARS], current[VALUE_CHARS];
    if (!KeyNames(ctx, id, key, ARRAYSIZE(key), lockKey, ARRAYSIZE(lockKey))) return;
    BOOL hasValue = ReadKey(f, key, value), hasKept = ReadKey(f, lockKey, kept);
    CurrentText(ctx, id, current, ARRAYSIZE(current));
    if (locked) {
        if (!hasKept) {
            if (!hasValue) return;
            WriteKey(f, lockKey, value);
        } else if (!hasValue) {
            return;
        }
        if (lstrcmpW(value, current)) WriteKey(f, key, current);
    } else if (hasKept) {
        if (lstrcmpW(kept, current)) WriteKey(f, key, kept);
        WriteKey(f, lockKey, NULL);
    }
}

// The file of list entry i, when lock upkeep may write it.
static BOOL ListFile(DriverContext* ctx, LPCWSTR listFormat, INT32 i, LPWSTR path)
{
    LPCWSTR ini = LocGetUserIniPath(ctx), section = UsetGetListSection(ctx);
    if (!ini || !section) return FALSE;
    WCHAR key[32];
    StringCchPrintfW(key, ARRAYSIZE(key), listFormat, (int)i);
    path[0] = 0;
    IniGetString(section, key, TEXT(""), path, PATH_CHARS, ini);
    return path[0] && PgLimitIsOwnFile(ctx, path);
}

// The lock upkeep of one setting in every file of a list ("PresetList%d" or "QualityList%d").
static void LockOverList(DriverContext* ctx, UINT16 itemId, BOOL locked, INT32 count, LPCWSTR listFormat)
{
    LPCWSTR section = CtxGetPrinterName(ctx);
    if (!section) return;
    for (INT32 i = 0; i < count; i++) {
        WCHAR path[PATH_CHARS];
        if (!ListFile(ctx, listFormat, i, path)) continue;
        LockIniFile f = {path, section};
        LockInFile(ctx, &f, itemId, locked);
    }
}

// The "Lock" entries of one setting in the first count preset files of the list (event 59 runs
// it for every setting a lock bit fixes).
static void PgLimitPresetLockOne(DriverContext* ctx, UINT16 itemId, BOOL locked, INT32 count)
{
    LockOverList(ctx, itemId, locked, count, TEXT("PresetList%d"));
}

static const struct {
    UINT16 lockBit;
    UINT16 settings[3];
} g_PresetLocks[] = {
    {ITEM_vdmLock000InfoBitTray, {ITEM_dmDefaultSource}},
    {ITEM_vdmLock000InfoBitMedia, {ITEM_vdmMediaType}},
    {ITEM_vdmLock000InfoBitNupKind, {ITEM_vdmFuncSelectNup, ITEM_vdmNUPPOSTKind, ITEM_vdmNUPType}},
    {ITEM_vdmLock000InfoBitDuplex, {ITEM_vdmFuncSelectDuplex, ITEM_vdmDuplexType}},
    {ITEM_vdmLock000InfoBitPrintType, {ITEM_vdmPrnMethod}},
    {ITEM_vdmLock001InfoBitColor, {ITEM_dmColor}},
};

void PgLimitWritePresetLocks(DriverContext* ctx)
{
    INT32 count = PresetGetCount(ctx);
    for (const auto& l : g_PresetLocks) {
        BOOL locked = Get(ctx, l.lockBit) != 0;
        for (UINT16 id : l.settings)
            if (id) PgLimitPresetLockOne(ctx, id, locked, count);
    }
}

static INT32 QualityCount(DriverContext* ctx)
{
    LPCWSTR ini = LocGetUserIniPath(ctx), section = UsetGetListSection(ctx);
    return ini && section ? (INT32)IniGetInt(section, TEXT("QualityCount"), 0, ini) : 0;
}

// The resolution in one quality file: the resolution id with the dots per inch beside it.
static void ResolutionInFile(DriverContext* ctx, const LockIniFile* f, BOOL locked)
{
    WCHAR key[KEY_CHARS], lockKey[KEY_CHARS], value[VALUE_CHARS], kept[VALUE_CHARS], current[VALUE_CHARS];
    if (!KeyNames(ctx, ITEM_vdmDstResolutionBoth, key, ARRAYSIZE(key), lockKey, ARRAYSIZE(lockKey))) return;
    ReadKey(f, key, value);
    BOOL hasKept = ReadKey(f, lockKey, kept);
    CurrentText(ctx, ITEM_vdmDstResolutionBoth, current, ARRAYSIZE(current));
    const UINT16 dots[2] = {ITEM_vdmDstResolutionW, ITEM_vdmDstResolutionH};
    if (locked) {
        if (!hasKept) {
            for (UINT16 id : dots) {
                WCHAR k[KEY_CHARS], lk[KEY_CHARS], v[VALUE_CHARS];
                if (KeyNames(ctx, id, k, ARRAYSIZE(k), lk, ARRAYSIZE(lk)) && ReadKey(f, k, v)) WriteKey(f, lk, v);
            }
            WriteKey(f, lockKey, value);
        }
        if (lstrcmpW(value, current)) {
            WriteKey(f, key, current);
            const ResolutionRow* row = CapsFindResolutionRow((UINT16)Get(ctx, ITEM_vdmDstResolutionBoth));
            for (int i = 0; row && i < 2; i++) {
                WCHAR k[KEY_CHARS], lk[KEY_CHARS], v[16];
                StringCchPrintfW(v, ARRAYSIZE(v), TEXT("%u"), (unsigned)(i ? row->ydpi : row->xdpi));
                if (KeyNames(ctx, dots[i], k, ARRAYSIZE(k), lk, ARRAYSIZE(lk))) WriteKey(f, k, v);
            }
        }
        return;
    }
    if (hasKept) {
        if (lstrcmpW(kept, current)) WriteKey(f, key, kept);
        for (UINT16 id : dots) {
            WCHAR k[KEY_CHARS], lk[KEY_CHARS], v[VALUE_CHARS];
            if (!KeyNames(ctx, id, k, ARRAYSIZE(k), lk, ARRAYSIZE(lk)) || !ReadKey(f, lk, v)) continue;
            WriteKey(f, k, v);
            WriteKey(f, lk, NULL);
        }
    }
    WriteKey(f, lockKey, NULL);
}

// The same over the first count quality files. For the resolution id the dots per inch go with
// it, and the answer is FALSE at the first file without the resolution id (the caller then
// keeps the two dot counts one by one); for every other setting TRUE.
static BOOL PgLimitQualityLockOne(DriverContext* ctx, UINT16 itemId, BOOL locked, INT32 count)
{
    if (itemId != ITEM_vdmDstResolutionBoth) {
        LockOverList(ctx, itemId, locked, count, TEXT("QualityList%d"));
        return TRUE;
    }
    LPCWSTR section = CtxGetPrinterName(ctx);
    WCHAR key[KEY_CHARS], lockKey[KEY_CHARS], value[VALUE_CHARS];
    if (!section || !KeyNames(ctx, itemId, key, ARRAYSIZE(key), lockKey, ARRAYSIZE(lockKey))) return FALSE;
    for (INT32 i = 0; i < count; i++) {
        WCHAR path[PATH_CHARS];
        if (!ListFile(ctx, TEXT("QualityList%d"), i, path)) continue;
        LockIniFile f = {path, section};
        if (!ReadKey(&f, key, value)) return FALSE;
        ResolutionInFile(ctx, &f, locked);
    }
    return TRUE;
}

static void PgLimitWriteQualityLocks(DriverContext* ctx)
{
    BOOL locked = Get(ctx, ITEM_vdmLock000InfoBitResolution) != 0;
    INT32 count = QualityCount(ctx);
    // Files that all carry the resolution id are kept by it; otherwise each of the two dot
    // counts on its own.
    if (PgLimitQualityLockOne(ctx, ITEM_vdmDstResolutionBoth, locked, count)) return;
    PgLimitQualityLockOne(ctx, ITEM_vdmDstResolutionW, locked, count);
    PgLimitQualityLockOne(ctx, ITEM_vdmDstResolutionH, locked, count);
}

// ---- bundle exports ------------------------------------------------------------------------------------------

BOOL PgLimitBundleMemberPath(LPCWSTR bundle, INT32 index, BOOL quality, LPWSTR out)
{
    INT32 len = bundle ? lstrlenW(bundle) : 0, dot = len - 4;
    if (len >= PATH_CHARS || dot < BUNDLE_CODE_CHARS + 1 || bundle[dot] != '.') return FALSE;
    WCHAR digit = BundleEntryDigit(index);
    if (!digit) return FALSE;
    lstrcpynW(out, bundle, PATH_CHARS);
    if (quality) BundleIncrementBase36(out + dot - 1 - BUNDLE_CODE_CHARS);
    out[dot - 1] = digit;
    lstrcpynW(out + dot + 1, quality ? TEXT("vsq") : TEXT("vsd"), 4);
    return TRUE;
}

// Deletes the "Lock" entry of a setting from a file's section.
static void PgLimitDeleteLockKey(DriverContext* ctx, LPCWSTR file, LPCWSTR section, UINT16 id)
{
    WCHAR key[KEY_CHARS], lockKey[KEY_CHARS];
    if (KeyNames(ctx, id, key, ARRAYSIZE(key), lockKey, ARRAYSIZE(lockKey))) IniWriteString(section, lockKey, NULL, file);
}

static void StripBundleLocks(DriverContext* ctx, LPCWSTR bundle, BOOL quality)
{
    LPCWSTR ini = LocGetUserIniPath(ctx), list = UsetGetListSection(ctx), language = CtxCopyLanguageCode(ctx);
    if (!bundle || !ini || !list || !language || !language[0]) return;
    INT32 count = (INT32)IniGetInt(list, quality ? TEXT("QualityCount") : TEXT("Count"), 0, ini);
    for (INT32 i = 0; i < count; i++) {
        WCHAR member[PATH_CHARS];
        if (!PgLimitBundleMemberPath(bundle, i, quality, member)) break;
        if (GetFileAttributesW(member) == INVALID_FILE_ATTRIBUTES) continue;
        if (quality) {
            if (!Get(ctx, ITEM_vdmLock000InfoBitResolution)) continue;
            static const UINT16 kResolution[] = {ITEM_vdmDstResolutionBoth, ITEM_vdmDstResolutionW, ITEM_vdmDstResolutionH};
            for (UINT16 id : kResolution) PgLimitDeleteLockKey(ctx, member, language, id);
            continue;
        }
        for (const auto& l : g_PresetLocks)
            if (Get(ctx, l.lockBit))
                for (UINT16 id : l.settings)
                    if (id) PgLimitDeleteLockKey(ctx, member, language, id);
    }
}

void PgLimitStripBundlePresetLocks(DriverContext* ctx, LPCWSTR bundle) { StripBundleLocks(ctx, bundle, FALSE); }

void PgLimitStripBundleQualityLocks(DriverContext* ctx, LPCWSTR bundle) { StripBundleLocks(ctx, bundle, TRUE); }

// ---- callbacks --------------------------------------------------------------------------------------------------

INT32 PgLimitQuery(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition)
{
    if (code == QUERY_INIT_LOCK_INFO) {
        PgLimitCaptureLockedValues(ctx);
        return 1;
    }
    if (code >= QUERY_SETTING_FIRST && code <= QUERY_SETTING_LAST && Get(ctx, ITEM_vdmLock000InfoBitDefault))
        return PgLimitReapplyLockedSetting(ctx, code) ? 1 : 0;
    return 0;
}

INT32 PgLimitEvent(DriverContext* ctx, UINT event, void* data, void* priv)
{
    if (!ctx) return 0;
    switch (event) {
    case EVENT_PRESET_LOCKS: PgLimitWritePresetLocks(ctx); return 1;
    case EVENT_QUALITY_LOCKS: PgLimitWriteQualityLocks(ctx); return 1;
    default: return 0;
    }
}
