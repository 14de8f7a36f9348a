// The model INI's per-model data copied into a printer's user settings file: the job-merge and
// preview keys, the model's initial custom sizes and watermarks, the language keys, the
// printer-information key and the custom sizes of the model's default bundle; the install-time
// bundle keys of the printer section; the user's job-merge folders; and the repair of custom-size
// and watermark lists whose entries lack keys.
//
// Install state is written only into per-printer or per-user files, never into the driver
// package's model INI. The repair completes entries key by key from the model's entry of the
// same index (index 0 beyond the model's count), and counts a key as missing only when the model
// could give it: once repaired, a list is complete and a second check finds nothing to do.
#include <winspool.h>
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/paper/paper_slots.h"
#include "storage/prn_store.h"
#include "storage/storage_setting_file.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/base/static_tables.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/tables/item_ids.h"
#include "storage/list_section_items.h"
#include "storage/store_ini.h"
#include "settings/context/context_event_ids.h"
#include "install/inst_directives.h"
#include "install/inst_model_ini.h"
#include "storage/store_default_vsu.h"
#include "settings/items/item_language.h"
// This file also copies with the lstr* functions, which the header would otherwise retire.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

enum {
    KEY_VALUE_CHARS = 261,
    MODEL_FREE_SIZE_COUNT = 10,
};

// ---- tables -------------------------------------------------------------------------------------

// Kinds of the job-merge key rows: copied from the model INI, or written from the caller's value.
enum { JM_MODEL = 0, JM_DEFAULT_VSU = 1, JM_PRESET_REFRESH = 2, JM_BUNDLE = 3, JM_BATCH_VSU = 4 };

typedef struct _JobMergeRow {
    LPCWSTR key;
    INT32 kind;
    BOOL systemSuffix;  // the model INI key carries "2k" (NT 5 and later) or "nt"
} JobMergeRow;

static const JobMergeRow kJobMergeRows[] = {
    {TEXT("MergeKey"), JM_MODEL, FALSE},
    {TEXT("MergeSubKey"), JM_MODEL, FALSE},
    {TEXT("MergeFilePath"), JM_MODEL, FALSE},
    {TEXT("MergeFileName"), JM_MODEL, FALSE},
    {TEXT("DrvDefJobMergeFileName"), JM_MODEL, FALSE},
    {TEXT("DrvDefJobMergeFileExt"), JM_MODEL, FALSE},
    {TEXT("DrvDefJobMergePath"), JM_MODEL, TRUE},
    {TEXT("APIJobMergeFileName"), JM_MODEL, FALSE},
    {TEXT("APIJobMergePath"), JM_MODEL, FALSE},
    {TEXT("APIUseFlag"), JM_MODEL, FALSE},
    {TEXT("DriverJobMergeFileName"), JM_MODEL, FALSE},
    {TEXT("DriverJobMergePath"), JM_MODEL, FALSE},
    {TEXT("SAVEPrnMethod"), JM_MODEL, FALSE},
    {TEXT("SAVEACT_FILEMERGEPRINT"), JM_MODEL, FALSE},
    {TEXT("APIAPLName"), JM_MODEL, FALSE},
    {TEXT("APIAPLInfo"), JM_MODEL, FALSE},
    {TEXT("DefaultVsu"), JM_DEFAULT_VSU, FALSE},
    {TEXT("PresetRefresh"), JM_PRESET_REFRESH, FALSE},
    {TEXT("DefaultVsu"), JM_BUNDLE, FALSE},
    {TEXT("BatchInstVsu"), JM_BUNDLE, FALSE},
    {TEXT("BatchInstVsu"), JM_BATCH_VSU, FALSE},
    {TEXT("DrvDefPreviewPath"), JM_MODEL, TRUE},
};

static const LPCWSTR kLanguageKeys[] = {
    TEXT("VsuVersion"),
    TEXT("bIsBIDISupportForVPLXModel"),
    TEXT("bIsBIDISupportForVPLXFont"),
    TEXT("bIsBIDISupportForVPLX"),
};

// Watermark kinds whose text or picture keys must be present.
enum { WM_KIND_TEXT = 1, WM_KIND_PICTURE = 2 };

// ---- helpers ------------------------------------------------------------------------------------

static BOOL CopyKey(LPCWSTR target, LPCWSTR source, LPCWSTR section, LPCWSTR key, BOOL emptyToo)
{
    WCHAR v[KEY_VALUE_CHARS];
    IniGetString(section, key, TEXT(""), v, KEY_VALUE_CHARS, source);
    if (!v[0] && !emptyToo) return TRUE;
    return StoreWriteKeyIfChanged(target, section, key, v);
}

static BOOL HasValue(LPCWSTR file, LPCWSTR section, LPCWSTR key)
{
    WCHAR v[4];
    return StoreReadDirective(file, section, key, v, 4) != STORE_VALUE_ABSENT && v[0];
}

// ---- job-merge keys ------------------------------------------------------------------------------

INT32 InstCopyJobMergeKeys(DriverContext* ctx, INT32 mode, LPCWSTR value)
{
    LPCWSTR userIni = LocGetUserIniPath(ctx);
    LPCWSTR modelIni = LocGetModelIniPath(ctx);
    LPCWSTR printer = LocGetPrinterName(ctx);
    LPCWSTR lang = UsetGetLanguageSection(ctx);
    if (!userIni || !StoreHasDrive(userIni) || !printer || !printer[0]) return 0;
    if ((mode == 0 || mode == 2) && (!lang || !lang[0] || !modelIni || !modelIni[0])) return 0;
    if (mode == JM_DEFAULT_VSU && !value) return 0;

    for (const JobMergeRow& row : kJobMergeRows) {
        if (mode == 0 || mode == 2) {
            if (row.kind == JM_PRESET_REFRESH) {
                UINT32 refreshed = 0;
                BOOL on = mode == 2 || (PrnDataGetValue(ctx->printer, &refreshed, 4, TEXT("PresetRefresh")) && refreshed);
                StoreWriteKeyIfChanged(userIni, printer, row.key, on ? TEXT("1") : TEXT("0"));
                continue;
            }
            if (row.kind != JM_MODEL) continue;
            WCHAR modelKey[64], v[KEY_VALUE_CHARS];
            lstrcpynW(modelKey, row.key, 60);
            if (row.systemSuffix) lstrcatW(modelKey, EnvIsNt5OrLater() ? TEXT("2k") : TEXT("nt"));
            IniGetString(lang, modelKey, TEXT(""), v, KEY_VALUE_CHARS, modelIni);
            // After an upgrade the keys the model defines keep the user's value.
            if (mode == 2 && v[0]) continue;
            StoreWriteKeyIfChanged(userIni, printer, row.key, v);
        } else if (row.kind == mode) {
            if (value) StoreWriteKeyIfChanged(userIni, printer, row.key, value);
            else StoreDeleteKey(userIni, printer, row.key, -1);
        }
    }
    if (mode == 0) PrnDataSaveClass3And1(ctx->printer, ctx);
    return 1;
}

INT32 InstRefreshJobMergeKeys(DriverContext* ctx) { return InstCopyJobMergeKeys(ctx, 2, NULL); }

INT32 InstSetUserJobFolders(HANDLE printer)
{
    WCHAR ini[MAX_PATH], dir[MAX_PATH], name[ENV_NAME_CHARS], folder[MAX_PATH];
    name[0] = 0;
    if (!LocGetUserIniPathByHandle(ini, NULL, 1, printer) || !ini[0]) return 0;
    LocGetQualifiedPrinterNameByHandle(printer, name, ENV_NAME_CHARS);
    if (!name[0] || !LocGetUserDirByHandle(dir, MAX_PATH, printer) || !dir[0]) return 0;
    static const LPCWSTR kFolders[][2] = {{TEXT("DrvDefJobMergePath"), TEXT("VHP")},
                                          {TEXT("DrvDefPreviewPath"), TEXT("PREVIEW")}};
    for (const auto& f : kFolders) {
        if (lstrlenW(dir) + 1 + lstrlenW(f[1]) >= MAX_PATH) return 0;
        StringCchPrintfW(folder, ARRAYSIZE(folder), TEXT("%s\\%s"), dir, f[1]);
        StoreWriteKeyIfChanged(ini, name, f[0], folder);
    }
    return 1;
}

// ---- printer information ----------------------------------------------------------------------------

// "ZANDOINFO" of [PrinterInformation] from source to target (an absent value written empty).
static INT32 InstCopyPrinterInformationKey(LPCWSTR targetIni, LPCWSTR sourceIni)
{
    if (!targetIni || !sourceIni) return 0;
    return CopyKey(targetIni, sourceIni, TEXT("PrinterInformation"), TEXT("ZANDOINFO"), TRUE) ? 1 : 1;
}

// 1 when "VsuVersion" of the language section is missing (out flag 1) or of another hundred.
static INT32 InstUserVsuVersionDiffers(LPCWSTR userIni, void* ignored, INT32* missing, DriverContext* ctx)
{
    (void)ignored;
    if (missing) *missing = 0;
    LPCWSTR lang = UsetGetLanguageSection(ctx);
    WCHAR v[32];
    if (!userIni || !lang || StoreReadDirective(userIni, lang, TEXT("VsuVersion"), v, 32) <= 0) {
        if (missing) *missing = 1;
        return 1;
    }
    UINT32 have = (UINT32)UtilParseLong(v);
    return VsuSameVersionHundred((UINT16)have, (UINT16)MiGetNumber(ctx, MI_SETTING_FILE_VERSION)) ? 0 : 1;
}

typedef struct _ListsCopiedEvent {
    LPCWSTR modelIni;
    LPCWSTR userIni;
    UINT64 current;
} ListsCopiedEvent;

static void CopyListSections(LPCWSTR target, LPCWSTR model, LPCWSTR lang, LPCWSTR countKey, LPCWSTR format,
                             const UINT16* items, UINT itemCount, DriverContext* ctx)
{
    // The count as the lists read it: a model that gives none (or no number) gives a count of 0,
    // never an empty one.
    INT32 parsed = (INT32)IniGetInt(lang, countKey, 0, model);
    UINT count = parsed > 0 ? (UINT)parsed : 0;
    WCHAR text[16];
    StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%u"), count);
    StoreWriteKeyIfChanged(target, lang, countKey, text);
    if (count > USET_STAMP_MAX) count = USET_STAMP_MAX;
    for (UINT n = 0; n < count; n++) {
        WCHAR section[FREE_SIZE_SECTION_CHARS];
        StringCchPrintfW(section, ARRAYSIZE(section), format, (int)n, lang);
        CopyKey(target, model, section, TEXT("VsuVersion"), FALSE);
        for (UINT i = 0; i < itemCount; i++) {
            LPCWSTR key = ItemGetKeyName(ctx, items[i]);
            if (key) CopyKey(target, model, section, key, TRUE);
        }
    }
}

static void CopyModelLists(LPCWSTR target, LPCWSTR model, DriverContext* ctx)
{
    LPCWSTR lang = UsetGetLanguageSection(ctx);
    if (!lang || !lang[0]) return;
    ListsCopiedEvent ev = {model, target, 1};
    if (PathFileExists(target) && !InstUserVsuVersionDiffers(target, NULL, NULL, ctx)) {
        CtxBroadcastEvent(ctx, EVENT_MODEL_LISTS_COPIED, &ev);
        return;
    }
    CopyListSections(target, model, lang, TEXT("FreeSizeCount"), TEXT("FreeSize%d%s"), g_FreeSizeSectionItems,
                     ARRAYSIZE(g_FreeSizeSectionItems), ctx);
    CopyListSections(target, model, lang, TEXT("StampCount"), TEXT("Stamp%d%s"), g_StampSectionItems,
                     ARRAYSIZE(g_StampSectionItems), ctx);
    ev.current = 0;
    CtxBroadcastEvent(ctx, EVENT_MODEL_LISTS_COPIED, &ev);
    for (LPCWSTR key : kLanguageKeys) CopyKey(target, model, lang, key, TRUE);
}

// The custom sizes that the model's default bundle gives a value.
static void CopyBundleFreeSizes(LPCWSTR target, LPCWSTR model, DriverContext* ctx, DRIVER_INFO_3W* driverInfo)
{
    WCHAR bundle[MAX_PATH];
    LPCWSTR lang = UsetGetLanguageSection(ctx);
    if (!lang || !InstModelGetDefaultVsuFromInfo(bundle, ctx, driverInfo)) return;
    StoreCompleteDriverPath(bundle, MAX_PATH, ctx, driverInfo);
    if (!PathFileExists(bundle)) return;
    UINT count = IniGetInt(lang, TEXT("FreeSizeCount"), 0, model);
    if (count > FREE_SIZE_SLOT_COUNT) count = FREE_SIZE_SLOT_COUNT;
    for (UINT n = 0; n < count; n++) {
        WCHAR section[FREE_SIZE_SECTION_CHARS];
        StringCchPrintfW(section, ARRAYSIZE(section), TEXT("FreeSize%d%s"), (int)n, lang);
        for (UINT16 id : g_FreeSizeSectionItems) {
            LPCWSTR key = ItemGetKeyName(ctx, id);
            if (key) CopyKey(target, bundle, section, key, FALSE);
        }
    }
}

static INT32 CopyPrinterInformation(BOOL versionOnly, DriverContext* ctx, INT32 fileMode, PRINTER_INFO_2W* info,
                                    DRIVER_INFO_3W* driverInfo)
{
    WCHAR model[MAX_PATH], target[MAX_PATH];
    LPCWSTR modelPath = LocGetModelIniPathWithInfo(ctx, driverInfo);
    if (!modelPath || !StoreHasDrive(modelPath)) return 1;
    lstrcpynW(model, modelPath, MAX_PATH);
    if (fileMode == 1) {
        LPCWSTR user = LocGetUserIniPathFromInfo(ctx, info, driverInfo);
        if (!user || !user[0]) return 1;
        lstrcpynW(target, user, MAX_PATH);
    } else {
        LPCWSTR name = MiGetText(ctx, MI_SETTINGS_INI);
        target[0] = 0;
        if (name) PathJoinDataDirFromInfo(target, MAX_PATH, PathGetBaseName(name), ctx, info);
        if (!target[0]) return 1;
    }
    LPCWSTR lang = UsetGetLanguageSection(ctx);
    if (versionOnly) {
        if (lang) CopyKey(target, model, lang, TEXT("VsuVersion"), TRUE);
    } else {
        CopyModelLists(target, model, ctx);
    }
    InstCopyPrinterInformationKey(target, model);
    CopyBundleFreeSizes(target, model, ctx, driverInfo);
    return 1;
}

INT32 InstWritePrinterInformationEx(HANDLE printer, void* ignored, BOOL versionOnly, DriverContext* ctx, INT32 fileMode,
                                    PRINTER_INFO_2W* info, DRIVER_INFO_3W* driverInfo)
{
    (void)printer;
    (void)ignored;
    if (!ctx) return 0;
    EnvLockGlobalMutex(NULL);
    INT32 result = CopyPrinterInformation(versionOnly, ctx, fileMode, info, driverInfo);
    if (!EnvUnlockGlobalMutex(NULL)) result = 0;  // the copied keys did not reach the disk
    return result;
}

INT32 InstWritePrinterInformation(HANDLE printer, void* ignored, BOOL versionOnly, DriverContext* ctx, PRINTER_INFO_2W* info,
                                  DRIVER_INFO_3W* driverInfo)
{
    return InstWritePrinterInformationEx(printer, ignored, versionOnly, ctx, 0, info, driverInfo);
}

// ---- list repair ------------------------------------------------------------------------------------

// Whether the user's entry lacks a key that the model's entry (modelSection) has.
static BOOL EntryIncomplete(LPCWSTR user, LPCWSTR userSection, LPCWSTR model, LPCWSTR modelSection, const UINT16* items,
                            UINT count, UINT firstChecked, DriverContext* ctx, BOOL stamps)
{
    LONG kind = 0;
    if (stamps) {
        LPCWSTR kindKey = ItemGetKeyName(ctx, ITEM_vdmWmKind);
        kind = kindKey ? (LONG)IniGetInt(userSection, kindKey, 0, user) : 0;
    }
    for (UINT i = firstChecked; i < count; i++) {
        UINT16 id = items[i];
        if (stamps && (id == 929 || id == 931) && kind != WM_KIND_TEXT) continue;
        if (stamps && (id == 930 || id == 932) && kind != WM_KIND_PICTURE) continue;
        LPCWSTR key = ItemGetKeyName(ctx, id);
        if (!key) continue;
        if (!HasValue(user, userSection, key) && HasValue(model, modelSection, key)) return TRUE;
    }
    return FALSE;
}

// Fills the keys the user's entry lacks from the model's entry.
static void CompleteEntry(LPCWSTR user, LPCWSTR userSection, LPCWSTR model, LPCWSTR modelSection, const UINT16* items,
                          UINT count, DriverContext* ctx)
{
    for (UINT i = 0; i < count; i++) {
        LPCWSTR key = ItemGetKeyName(ctx, items[i]);
        if (!key || HasValue(user, userSection, key)) continue;
        WCHAR v[KEY_VALUE_CHARS];
        if (IniGetString(modelSection, key, TEXT(""), v, KEY_VALUE_CHARS, model) && v[0])
            StoreWriteKeyIfChanged(user, userSection, key, v);
    }
}

INT32 InstRepairUserLists(DriverContext* ctx)
{
    LPCWSTR user = LocGetUserIniPath(ctx);
    LPCWSTR model = LocGetModelIniPath(ctx);
    LPCWSTR lang = UsetGetLanguageSection(ctx);
    LPCWSTR printer = LocGetPrinterName(ctx);
    if (!user || !StoreHasDrive(user) || !model || !StoreHasDrive(model) || !printer || !printer[0] || !lang || !lang[0])
        return 0;
    WCHAR us[FREE_SIZE_SECTION_CHARS], ms[FREE_SIZE_SECTION_CHARS];

    // Custom sizes: ten slots; the model's entries count only when it gives all ten.
    UINT modelSizes = IniGetInt(lang, TEXT("FreeSizeCount"), 0, model) == MODEL_FREE_SIZE_COUNT ? MODEL_FREE_SIZE_COUNT : 0;
    BOOL rebuild = FALSE;
    for (UINT n = 0; n < FREE_SIZE_SLOT_COUNT && !rebuild; n++) {
        StringCchPrintfW(us, ARRAYSIZE(us), TEXT("FreeSize%d%s"), (int)n, lang);
        // A slot never saved has empty values too: it makes the list incomplete (the keys after
        // the name are looked at).
        for (UINT i = 1; i < ARRAYSIZE(g_FreeSizeSectionItems) && !rebuild; i++) {
            LPCWSTR key = ItemGetKeyName(ctx, g_FreeSizeSectionItems[i]);
            if (key && !HasValue(user, us, key)) rebuild = TRUE;
        }
    }
    if (rebuild) {
        WCHAR count[8];
        StringCchPrintfW(count, ARRAYSIZE(count), TEXT("%u"), modelSizes);
        StoreWriteKeyIfChanged(user, lang, TEXT("FreeSizeCount"), count);
        for (UINT n = 0; n < modelSizes; n++) {
            StringCchPrintfW(us, ARRAYSIZE(us), TEXT("FreeSize%d%s"), (int)n, lang);
            for (UINT16 id : g_FreeSizeSectionItems) {
                LPCWSTR key = ItemGetKeyName(ctx, id);
                if (key) CopyKey(user, model, us, key, TRUE);
            }
        }
        // Slots beyond the model's count lose their incomplete entries.
        for (UINT n = modelSizes; n < FREE_SIZE_SLOT_COUNT; n++) {
            StringCchPrintfW(us, ARRAYSIZE(us), TEXT("FreeSize%d%s"), (int)n, lang);
            if (IniGetSection(us, ms, 4, user)) IniWriteString(us, NULL, NULL, user);
        }
    }

    // Watermarks: an empty list, or an entry lacking a key the model gives, is completed.
    INT32 userStamps = (INT32)IniGetInt(lang, TEXT("StampCount"), 0, user);
    INT32 modelStamps = (INT32)IniGetInt(lang, TEXT("StampCount"), 0, model);
    if (userStamps > USET_STAMP_MAX) userStamps = USET_STAMP_MAX;
    if (modelStamps > USET_STAMP_MAX) modelStamps = USET_STAMP_MAX;
    if (modelStamps < 0) modelStamps = 0;
    rebuild = userStamps <= 0 && modelStamps > 0;
    for (INT32 n = 0; n < userStamps && !rebuild; n++) {
        StringCchPrintfW(us, ARRAYSIZE(us), TEXT("Stamp%d%s"), (int)n, lang);
        StringCchPrintfW(ms, ARRAYSIZE(ms), TEXT("Stamp%d%s"), (int)(n < modelStamps ? n : 0), lang);
        rebuild = EntryIncomplete(user, us, model, ms, g_StampSectionItems, ARRAYSIZE(g_StampSectionItems), 0, ctx, TRUE);
    }
    if (rebuild) {
        INT32 total = userStamps > modelStamps ? userStamps : modelStamps;
        if (userStamps < modelStamps) {
            WCHAR count[8];
            StringCchPrintfW(count, ARRAYSIZE(count), TEXT("%d"), modelStamps);
            StoreWriteKeyIfChanged(user, lang, TEXT("StampCount"), count);
        }
        for (INT32 n = 0; n < total; n++) {
            StringCchPrintfW(us, ARRAYSIZE(us), TEXT("Stamp%d%s"), (int)n, lang);
            StringCchPrintfW(ms, ARRAYSIZE(ms), TEXT("Stamp%d%s"), (int)(n < modelStamps ? n : 0), lang);
            CompleteEntry(user, us, model, ms, g_StampSectionItems, ARRAYSIZE(g_StampSectionItems), ctx);
        }
    }
    return 1;
}
