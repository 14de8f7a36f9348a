// Installing shipped preset and quality files from a list INI (the default setting file of a
// printer, a settings bundle, the install directives): each listed file is brought to its place,
// the user's copy kept current and, when asked, an entry appended to the user's list.
//
// The preset list holds PRESET_LIST_MAX entries; the loop counts only the entries it really
// appended, so a preset the conditions withhold never takes the place of one that follows. A
// file is "listed" when its whole file name equals an existing row's, without regard to case.
#include <winspool.h>
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/preset_conditions.h"
#include "storage/storage_setting_file.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_vsu_props.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "store_ini.h"
#include "storage/preset_files.h"
#include "storage/preset_install.h"
#include "storage/preset_save.h"
#include "storage/quality_list.h"
#include "storage/storage_quality.h"
#include "storage/bundle_check.h"
#include <strsafe.h>

enum {
    LIST_MAX_ENTRIES = 65534,
    NAME_CHARS = 260,
    COPY_REBUILD = 0x4,  // the copy's flags for a user copy of a shipped preset
    QUALITY_COPY = 0x10,
    LIST_SCAN_ENTRIES = 256,  // the most entries a list is searched through
};

// The list operations of the per-user lists in the form the install loops call.
static void CopyUserCopy(LPCWSTR target, LPCWSTR source, UINT32 flags, DriverContext* ctx)
{
    PresetCopyFile(target, source, flags, ctx);
}

// PresetAppendChecked, telling whether the entry was appended (the loops count only those).
static INT32 AppendPresetEntry(LPCWSTR userCopy, LPCWSTR name, LPCWSTR comment, UINT32 flags, DriverContext* ctx)
{
    if ((flags & PRESET_APPEND_CHECK_OFFER) && PresetOfferedReason(userCopy, ctx) != PRESET_OFFERED) return 0;
    return PgPresetAppendEntry(ctx, userCopy, name && name[0] ? name : TEXT("NoName"), comment);
}

static void ClearPresetEntries(DriverContext* ctx) { PgPresetClearList(ctx); }

static INT32 AppendQualityEntry(LPCWSTR file, LPCWSTR name, DriverContext* ctx)
{
    return UsetAppendQualityEntry(ctx, file, name && name[0] ? name : TEXT("NoName"));
}

static void ClearQualityEntries(DriverContext* ctx) { UsetClearQualityList(ctx); }

// (The listed names keep the plain expansion, StoreExpandPlainPath, until the install code
// chooses the per-user redirection of PresetExpandFilePath.)
static const PresetListOps s_DefaultListOps = {
    NULL, CopyUserCopy, AppendPresetEntry, ClearPresetEntries, AppendQualityEntry, ClearQualityEntries};
static PresetListOps g_ListOps = s_DefaultListOps;

PresetListOps PresetSetListOps(const PresetListOps* ops)
{
    PresetListOps old = g_ListOps;
    g_ListOps = ops ? *ops : s_DefaultListOps;
    return old;
}

const PresetListOps* PresetGetListOps(void) { return &g_ListOps; }

// The listed name expanded to a usable file path (without the list code's expansion: the
// %windir%/%sysdir% prefixes without per-user redirection).
static BOOL ExpandListed(LPWSTR path, DriverContext* ctx)
{
    if (g_ListOps.expandFilePath) return g_ListOps.expandFilePath(path, MAX_PATH, ctx);
    return StoreExpandPlainPath(path) && PathHasShortExt(path);
}

static void CopyFile(LPCWSTR target, LPCWSTR source, UINT32 flags, DriverContext* ctx)
{
    if (g_ListOps.copyPresetFile) g_ListOps.copyPresetFile(target, source, flags, ctx);
}

// "VsuVersion" in the printer-name section: the copy carries a header of its own.
static BOOL HasPrinterHeader(LPCWSTR file, DriverContext* ctx)
{
    LPCWSTR section = LocGetPrinterName(ctx);
    return section && section[0] && StoreKeyPresent(file, section, TEXT("VsuVersion"));
}

static BOOL UserIniIsAbsolute(DriverContext* ctx)
{
    LPCWSTR ini = LocGetUserIniPath(ctx);
    return StoreHasDrive(ini);
}

BOOL PresetIsListed(LPCWSTR userCopy, INT32 count, const PresetListRow* rows, INT32* index)
{
    if (!userCopy || !rows || count <= 0) return FALSE;
    LPCWSTR name = PathGetBaseName(userCopy);
    for (INT32 i = 0; i < count; i++)
        if (lstrcmpiW(name, PathGetBaseName(rows[i].listed)) == 0) {
            if (index) *index = i;
            return TRUE;
        }
    return FALSE;
}

// 1 when an entry of the user's list (preset list with kind 0, quality list with kind 1) names a
// file of the user copy's name, without regard to case: the entry a refresh keeps.
static BOOL ListNamesCopy(DriverContext* ctx, LPCWSTR userCopy, INT32 kind)
{
    LPCWSTR user = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    if (!user || !section || !userCopy) return FALSE;
    INT32 count = kind ? UsetGetQualityCount(ctx) : PresetGetCount(ctx);
    if (count > LIST_SCAN_ENTRIES) count = LIST_SCAN_ENTRIES;
    LPCWSTR name = PathGetBaseName(userCopy);
    for (INT32 i = 0; i < count; i++) {
        static_assert(USET_QUALITY_LIST_KEY_CHARS <= PRESET_LIST_KEY_CHARS, "the buffer holds either key");
        WCHAR key[PRESET_LIST_KEY_CHARS], listed[NAME_CHARS];
        LPCWSTR k = kind ? UsetFormatQualityListKey(key, i, LIST_KEY_FILE) : PresetFormatListKey(key, i, LIST_KEY_FILE);
        if (IniGetString(section, k, TEXT(""), listed, NAME_CHARS, user) && lstrcmpiW(name, PathGetBaseName(listed)) == 0)
            return TRUE;
    }
    return FALSE;
}

// Brings the shipped file and its user copy up to date (flag 0x2).
static void InstallFile(LPCWSTR shipped, LPCWSTR userCopy, UINT32 flags, UINT32 copyFlags, DriverContext* ctx)
{
    LPCWSTR base = PathGetBaseName(shipped);
    if (!PathSyncFromDriverDir(shipped, base, 2, ctx) && (flags & PRESET_INST_BATCH))
        PathSyncFromDriverDir(shipped, base, 2, ctx);
    if (!PathFileExists(userCopy)) {
        if (flags & PRESET_INST_BATCH) PathSyncFromDriverDir(userCopy, base, 1, ctx);
        if (!HasPrinterHeader(userCopy, ctx)) CopyFile(userCopy, shipped, copyFlags, ctx);
    } else if (!(flags & PRESET_INST_KEEP_COPY)) {
        CopyFile(userCopy, shipped, copyFlags, ctx);
    }
}

INT32 PresetInstallFromList(LPCWSTR listFile, LPCWSTR section, UINT32 flags, DriverContext* ctx, INT32 rowCount,
                            const PresetListRow* rows)
{
    if (!listFile || !section || !ctx) return 0;
    if ((flags & PRESET_INST_APPEND) && !(flags & PRESET_INST_REFRESH) &&
        !((flags & PRESET_INST_CHECKED) && (flags & PRESET_INST_BATCH)) && g_ListOps.clearPresetList)
        g_ListOps.clearPresetList(ctx);
    INT32 listed = PresetGetCount(ctx);
    UINT count = IniGetInt(section, TEXT("NumDeficonfiles"), 0xFFFF, listFile);
    if (count == 0xFFFF || count == 0) return 1;
    if (!UserIniIsAbsolute(ctx)) return 0;
    if (count > LIST_MAX_ENTRIES) count = LIST_MAX_ENTRIES;

    for (UINT u = 1; u <= count; u++) {
        WCHAR key[32], shipped[MAX_PATH], userCopy[MAX_PATH];
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("Deficonfiles%u"), u);
        if (!IniGetString(section, key, TEXT(""), shipped, NAME_CHARS, listFile) || !ExpandListed(shipped, ctx)) continue;
        if (!PathBuildUserCopyName(userCopy, shipped, MAX_PATH, ctx) || !userCopy[0]) continue;

        if (flags & PRESET_INST_APPEND) {
            WCHAR name[NAME_CHARS], comment[NAME_CHARS];
            IniGetString(section, TEXT("setname"), TEXT(""), name, NAME_CHARS, shipped);
            IniGetString(section, TEXT("setcomment"), TEXT(""), comment, NAME_CHARS, shipped);
            BOOL append, kept = FALSE;
            if (flags & PRESET_INST_CHECKED) {
                append = PresetOfferedReason(shipped, ctx) == PRESET_OFFERED &&
                         ((flags & PRESET_INST_BATCH) ||
                          ((flags & PRESET_INST_REFRESH) && u != 1 && !PresetIsListed(userCopy, rowCount, rows, NULL)));
                // A refresh rebuilds a user copy whose header is not exactly this printer's.
                if (append && !(flags & PRESET_INST_BATCH) &&
                    !VsuHeaderMatchesExactly(userCopy, LocGetPrinterName(ctx), ctx))
                    CopyFile(userCopy, shipped, COPY_REBUILD, ctx);
            } else {
                // A refresh keeps the list it finds: what is listed already is neither appended
                // again nor rebuilt.
                kept = (flags & PRESET_INST_REFRESH) && ListNamesCopy(ctx, userCopy, 0);
                append = !kept && PresetCheckNotDisabled(shipped, ctx) != 0;
            }
            if (append) {
                if (listed >= PRESET_LIST_MAX) break;
                if (g_ListOps.appendPreset && g_ListOps.appendPreset(userCopy, name, comment, flags, ctx)) listed++;
            }
            if ((flags & PRESET_INST_BUILD_COPY) && !kept) CopyFile(userCopy, shipped, COPY_REBUILD, ctx);
        }
        if (flags & PRESET_INST_INSTALL) InstallFile(shipped, userCopy, flags, COPY_REBUILD, ctx);
        if (flags & PRESET_INST_DELETE_COPY) PathDeleteFile(userCopy);
    }
    if (flags & PRESET_INST_BATCH) StoreWriteKeyIfChanged(listFile, section, TEXT("DrvInstPresetDone"), TEXT("1"));
    return 1;
}

INT32 InstInstallQualityFiles(LPCWSTR listFile, LPCWSTR section, UINT32 flags, DriverContext* ctx)
{
    if (!listFile || !section || !ctx) return 0;
    BOOL keep = (flags & PRESET_INST_REFRESH) != 0;
    if ((flags & QUALITY_INST_REGISTER) && !keep && g_ListOps.clearQualityList) g_ListOps.clearQualityList(ctx);
    UINT count = IniGetInt(section, TEXT("NumDefqualityfiles"), 0xFFFF, listFile);
    if (count == 0xFFFF || count == 0) return 1;
    if (!UserIniIsAbsolute(ctx)) return 0;
    if (count > LIST_MAX_ENTRIES) count = LIST_MAX_ENTRIES;
    INT32 result = 1;
    for (UINT n = 1; n <= count; n++) {
        WCHAR key[32], listed[MAX_PATH], userCopy[MAX_PATH];
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("Defqualityfiles%u"), n);
        if (!IniGetString(section, key, TEXT(""), listed, NAME_CHARS, listFile) || !ExpandListed(listed, ctx)) continue;
        if (!PathBuildUserCopyName(userCopy, listed, MAX_PATH, ctx) || !userCopy[0]) continue;
        if ((flags & QUALITY_INST_REGISTER) && !(keep && ListNamesCopy(ctx, userCopy, 1))) {
            WCHAR name[NAME_CHARS];
            BOOL named = IniGetString(section, TEXT("qualityname"), TEXT(""), name, NAME_CHARS, listed) > 0;
            if (g_ListOps.appendQuality) g_ListOps.appendQuality(userCopy, named ? name : NULL, ctx);
            if (flags & PRESET_INST_BUILD_COPY) CopyFile(userCopy, listed, QUALITY_COPY, ctx);
        }
        if (flags & PRESET_INST_INSTALL) {
            LPCWSTR base = PathGetBaseName(listed);
            result = PathSyncFromDriverDir(listed, base, 2, ctx) ? 1 : 0;
            if (!result && (flags & PRESET_INST_BATCH)) result = PathSyncFromDriverDir(listed, base, 2, ctx) ? 1 : 0;
            if (!PathFileExists(userCopy)) {
                if (flags & PRESET_INST_BATCH) PathSyncFromDriverDir(userCopy, base, 1, ctx);
                if (!HasPrinterHeader(userCopy, ctx)) CopyFile(userCopy, listed, QUALITY_COPY, ctx);
                result = 1;
            } else if (!(flags & PRESET_INST_KEEP_COPY)) {
                CopyFile(userCopy, listed, QUALITY_COPY, ctx);
            }
        }
        if (flags & PRESET_INST_DELETE_COPY) PathDeleteFile(userCopy);
    }
    if ((flags & PRESET_INST_BATCH) && result)
        StoreWriteKeyIfChanged(listFile, section, TEXT("DrvInstQualityDone"), TEXT("1"));
    return result;
}

BOOL VsuIsBundleFile(LPCWSTR file)
{
    if (!file || !file[0]) return FALSE;
    int stemLen = 0, extLen = 0;
    PathGetStem(file, &stemLen);
    LPCWSTR ext = PathGetExt(file, &extLen);
    if (stemLen == 0 || extLen < 1 || extLen > 3 || lstrcmpiW(ext, TEXT("vsb")) != 0) return FALSE;
    return PathFileExists(file);
}

INT32 PresetInstallFromBundle(LPCWSTR bundle, LPCWSTR section, UINT32 flags, DriverContext* ctx)
{
    if (!bundle || !section || !ctx) return 0;
    // A damaged bundle installs nothing: the user's lists stay as they are (the installation
    // would empty them first) and the refusal is recorded.
    WCHAR reason[BUNDLE_CHECK_REASON_CHARS];
    if (!BundleCheckFile(bundle, section, FALSE, ctx, reason, ARRAYSIZE(reason))) {
        BundleRecordRefusal(ctx, bundle, reason);
        return 0;
    }
    VsuReadPrinterPropertyFile(bundle, VSU_DEFAULT_FILE, ctx);
    INT32 presets = PresetInstallFromList(bundle, section, flags | PRESET_INST_APPEND, ctx, 0, NULL);
    INT32 qualities = InstInstallQualityFiles(bundle, section, flags | QUALITY_INST_REGISTER, ctx);
    return presets && qualities ? 1 : 0;
}
