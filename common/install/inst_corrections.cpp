// One-time corrections of a queue's settings files, each kept from running twice by a marker:
// the Terminal Server correction that gives a user private copies of the preset and quality
// files the common lists point at, and the migration of a local printer's settings after it was
// renamed. A rename carries every section named after the old printer (the device-information
// INI, the common and the user's settings file) to the new name and leaves the old ones; the
// refresh then brings the new name's job-merge keys, default bundle, lists and locale defaults up
// to date. The connection copy and the LocalLow move live beside this file.
#include "inst_sections.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/context/context.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "install/inst_corrections.h"
#include "install/inst_upgrade.h"
#include "install/inst_csr.h"
#include "install/inst_directives.h"
#include "install/inst_locale.h"
#include "storage/preset_install.h"
#include "install/inst_model_ini.h"
#include "install/inst_stamps.h"
#include <winspool.h>
// This file also copies with the lstr* functions, which the header would otherwise retire.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

enum {
    SECTION_CHARS = 261,
    KEY_CHARS = 40,
    COPY_LIMIT_CHARS = 1u << 20,  // a printer section beyond this is not copied
    // The model's default bundle applied again after a rename: each user copy built from its
    // shipped file, over the lists the rename carried, which keep the user's own entries (a
    // shipped file they list already is neither listed again nor rebuilt).
    RENAME_BUNDLE_FLAGS = PRESET_INST_BUILD_COPY | PRESET_INST_REFRESH,
    RENAME_INSTALL_TYPE = -1,  // ... for no install type
    RENAME_LIST_SCAN = 256,    // the most entries of a carried list whose files are carried
};

static const WCHAR kTsDone[] = TEXT("TSIniCorrectDone");
static const WCHAR kDeviceIni[] = TEXT("VX00C171.ini");

// ---- the Terminal Server correction ----------------------------------------------------------------

INT32 InstTsCorrectionState(HANDLE printer, PRINTER_INFO_2W* info)
{
    if (!info) return 0;
    WCHAR path[MAX_PATH], section[SECTION_CHARS], text[16];
    if (!InstPrinterSection(printer, info, section) || !InstUserIniPath(printer, info, INST_FILE_PER_USER, path)) return 1;
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return 3;
    if (IniGetString(section, kTsDone, TEXT(""), text, 16, path) && text[0]) return 0;
    return IniGetString(section, TEXT("Count"), TEXT(""), text, 16, path) && text[0] ? 2 : 3;
}

// Moves the entries of one list of the per-user file that live in the common folder into the
// per-user directory, with copies of their files' sections; 0, 1 when a copy or an entry could
// not be written (the reason in the last error), or 3 when an entry or its name is missing.
static INT32 PrivatiseList(LPCWSTR section, LPCWSTR countKey, LPCWSTR listKey, const LPCWSTR* sections, UINT sectionCount,
                           LPCWSTR userPath, LPCWSTR commonPath)
{
    UINT count = IniGetInt(section, countKey, 0, userPath);
    UINT commonFolder = InstFolderLength(commonPath), userFolder = InstFolderLength(userPath);
    WCHAR key[KEY_CHARS], entry[MAX_PATH], target[MAX_PATH], name[MAX_PATH];
    for (UINT i = 0; i < count && i < 10000; i++) {
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("%s%u"), listKey, i);
        if (!IniGetString(section, key, TEXT(""), entry, MAX_PATH, userPath) || !entry[0]) return 3;
        UINT folder = InstFolderLength(entry);
        // Only a file right inside the common folder moves: a name with a '/' in it (a
        // separator as much as '\\') names a file elsewhere, and its move would climb out of
        // the per-user directory.
        BOOL plainName = TRUE;
        for (LPCWSTR p = entry + folder; *p; p++)
            if (*p == '/') plainName = FALSE;
        if (plainName && folder == commonFolder &&
            CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, entry, (int)folder, commonPath, (int)commonFolder) ==
                CSTR_EQUAL) {
            if (userFolder + (UINT)lstrlenW(entry + folder) >= MAX_PATH) return 3;
            lstrcpynW(target, userPath, (int)userFolder + 1);
            lstrcpyW(target + userFolder, entry + folder);
            // The entry names its private copy once the copy holds its sections.
            for (UINT s = 0; s < sectionCount; s++) {
                LPCWSTR sec = sections[s] ? sections[s] : section;
                if (!InstCopyIniSection(entry, sec, target, sec, INST_LIST_SECTION_CHARS)) return 1;
            }
            if (!IniWriteString(section, key, target, userPath)) return 1;
        }
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("%s%uName"), listKey, i);
        if (!IniGetString(section, key, TEXT(""), name, MAX_PATH, userPath) || !name[0]) return 3;
    }
    return 0;
}

INT32 InstTsCorrectIni(HANDLE printer, PRINTER_INFO_2W* info)
{
    WCHAR userPath[MAX_PATH], commonPath[MAX_PATH], section[SECTION_CHARS];
    if (!InstUserIniPath(printer, info, INST_FILE_PER_USER, userPath) ||
        !InstUserIniPath(printer, info, INST_FILE_COMMON, commonPath) || !InstPrinterSection(printer, info, section))
        return 1;
    // NULL stands for the printer's own section.
    static const LPCWSTR presetSections[] = {NULL, TEXT("condition"), TEXT("disable")};
    static const LPCWSTR qualitySections[] = {NULL};
    INT32 r = PrivatiseList(section, TEXT("Count"), TEXT("PresetList"), presetSections, 3, userPath, commonPath);
    if (!r) r = PrivatiseList(section, TEXT("QualityCount"), TEXT("QualityList"), qualitySections, 1, userPath, commonPath);
    if (r) return r;
    const InstUpgradeWork* work = InstGetUpgradeWork();
    if (!work->setUserJobFolders || !work->setUserJobFolders(printer, info)) return 3;
    // A marker the disk refused: the correction is not recorded and the check stops (it comes back).
    return IniWriteString(section, kTsDone, TEXT("1"), userPath) ? 0 : 1;
}

// ---- printer rename ------------------------------------------------------------------------------------

// The files of one carried list (its entries under newName of a settings file): each file's
// section of the old name copied to one of the new name, so that the entries the list keeps
// still load as this printer's. 0 when a copy failed.
static BOOL CarryListFiles(LPCWSTR ini, LPCWSTR countKey, LPCWSTR listKey, LPCWSTR oldName, LPCWSTR newName)
{
    UINT count = IniGetInt(newName, countKey, 0, ini);
    if (count > RENAME_LIST_SCAN) count = RENAME_LIST_SCAN;
    BOOL ok = TRUE;
    for (UINT i = 0; i < count; i++) {
        WCHAR key[KEY_CHARS], file[MAX_PATH], probe[4];
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("%s%u"), listKey, i);
        if (!IniGetString(newName, key, TEXT(""), file, MAX_PATH, ini) || !file[0]) continue;
        if (GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES || !IniGetSection(oldName, probe, 4, file)) continue;
        ok = InstCopyIniSection(file, oldName, file, newName, COPY_LIMIT_CHARS) && ok;
    }
    return ok;
}

// Copies every section named oldName (the device-information INI of the data directory, the
// common and the user's settings file, where they exist, and the files of their preset and
// quality lists) to a section named newName; the old sections stay. 1 when all were copied, 0
// for a missing name or a failed copy.
static INT32 InstCarryPrinterSections(HANDLE printer, PRINTER_INFO_2W* info, LPCWSTR oldName, LPCWSTR newName)
{
    if (!oldName || !newName || !oldName[0] || !newName[0]) return 0;
    WCHAR path[MAX_PATH];
    BOOL ok = TRUE;
    UINT n = LocGetDataDirByHandleFromInfo(path, MAX_PATH, printer, info);
    if (n && n + 1 + (UINT)lstrlenW(kDeviceIni) < MAX_PATH) {
        if (path[n - 1] != '\\') path[n++] = '\\';
        lstrcpyW(path + n, kDeviceIni);
        if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
            ok = InstCopyIniSection(path, oldName, path, newName, COPY_LIMIT_CHARS) && ok;
    }
    for (INT32 mode = INST_FILE_COMMON; mode <= INST_FILE_PER_USER; mode++)
        if (InstUserIniPath(printer, info, mode, path) && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
            ok = InstCopyIniSection(path, oldName, path, newName, COPY_LIMIT_CHARS) && ok;
            ok = CarryListFiles(path, TEXT("Count"), TEXT("PresetList"), oldName, newName) && ok;
            ok = CarryListFiles(path, TEXT("QualityCount"), TEXT("QualityList"), oldName, newName) && ok;
        }
    return ok ? 1 : 0;
}

INT32 InstMigrateRenamedPrinter(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return 0;
    HANDLE printer = ctx->printer;
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    if (!pi) return 0;
    INT32 r = 0;
    if (EnvIsPrinterRenamed(printer, pi) && InstTakeMutex()) {
        WCHAR oldName[REG_PRINTER_NAME_CHARS];
        BOOL known = RegGetPrinterNameValueAlt(printer, oldName);
        // Re-checked under the mutex: another process may have migrated it meanwhile.
        if (!known || lstrcmpiW(oldName, pi->pPrinterName)) {
            UINT32 kind = ctx->work->kind;
            ctx->work->kind = kind | CTX_KIND_INSTALL_BIT;
            const InstUpgradeWork* work = InstGetUpgradeWork();
            BOOL carried = !known || InstCarryPrinterSections(printer, pi, oldName, pi->pPrinterName);
            if (work->renameWork) work->renameWork(ctx);
            ctx->work->kind = kind;
            if (carried && InstWriteInstallStamps(printer, 1, INST_FILE_COMMON_FIRST, pi, NULL) &&
                RegSetPrinterNameValue(printer, pi) && RegSetDriverNameValue(printer, pi))
                r = 1;
        }
        // The carried sections and stamps that could not reach the disk: the migration comes back.
        if (!InstReleaseMutex()) r = 0;
    }
    UtilFreeGlobal(pi);
    if (r) InstForgetIdleChecks();
    return r;
}

INT32 InstRefreshRenamedPrinter(DriverContext* ctx)
{
    if (!ctx) return 1;
    InstCopyJobMergeKeys(ctx, 0, NULL);
    InstApplyModelDefaultBundle(RENAME_BUNDLE_FLAGS, RENAME_INSTALL_TYPE, ctx);
    InstRepairUserLists(ctx);
    InstRewriteLocaleDefaults(NULL, ctx);
    return 1;
}
