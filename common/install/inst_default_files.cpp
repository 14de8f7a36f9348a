// What a model ships into a printer at install: the extra files its model INI lists, the
// presets and quality sets of its default bundle, and, before them, the member files' contents
// that the default bundle carries in the sections of one container file.
//
// Missing lists, missing files and failed copies leave the affected file as it was and do not
// stop the installation. A default bundle that is there but damaged (bundle_check.h) is refused
// whole: nothing of it is written into the member files or installed, what the printer and its
// users hold stays, and the refusal is recorded for whoever runs the installation.
#include <winspool.h>
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "storage/store_ini.h"
#include "install/inst_default_files.h"
#include "install/inst_directives.h"
#include "storage/preset_install.h"
#include "storage/bundle_check.h"
#include "storage/store_default_vsu.h"
#include "settings/items/item_language.h"
#include <strsafe.h>

enum {
    LIST_MAX_ENTRIES = 0xFFFE,
    CONTAINER_SECTION_CHARS = 30720,
    NAME_CHARS = 260,
};

// "NumInstallfiles"/"Installfiles%u" of the section copied from the driver directory; 1.
static INT32 InstInstallListedFiles(LPCWSTR modelIni, LPCWSTR section, DriverContext* ctx)
{
    if (!modelIni || !section) return 1;
    UINT count = IniGetInt(section, TEXT("NumInstallfiles"), 0xFFFF, modelIni);
    if (count == 0xFFFF || count == 0) return 1;
    if (count > LIST_MAX_ENTRIES) count = LIST_MAX_ENTRIES;
    for (UINT n = 1; n <= count; n++) {
        WCHAR key[32], target[MAX_PATH];
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("Installfiles%u"), n);
        if (!IniGetString(section, key, TEXT(""), target, NAME_CHARS, modelIni) || !StoreExpandPlainPath(target)) continue;
        PathSyncFromDriverDirCmp(target, PathGetBaseName(target), 2, ctx, 1);
    }
    return 1;
}

// Writes the container's sections <word><member name> into the members of one list.
static BOOL ImportContainer(LPCWSTR bundle, LPCWSTR lang, LPCWSTR countKey, LPCWSTR entryFormat, BOOL presets, WCHAR* buffer,
                            DriverContext* ctx)
{
    WCHAR key[32], container[MAX_PATH];
    StringCchPrintfW(key, ARRAYSIZE(key), entryFormat, 0u);
    if (!IniGetString(lang, key, TEXT(""), container, NAME_CHARS, bundle)) return TRUE;
    StoreCompleteDriverPath(container, MAX_PATH, ctx, NULL);
    if (!PathFileExists(container)) return TRUE;
    const PresetListOps* ops = PresetGetListOps();
    UINT count = IniGetInt(lang, countKey, 0, bundle);
    if (count > LIST_MAX_ENTRIES) count = LIST_MAX_ENTRIES;
    LPCWSTR words[3] = {presets ? TEXT("condition") : lang, presets ? TEXT("disable") : NULL, presets ? lang : NULL};
    for (UINT n = 1; n <= count; n++) {
        WCHAR member[MAX_PATH];
        StringCchPrintfW(key, ARRAYSIZE(key), entryFormat, n);
        if (!IniGetString(lang, key, TEXT(""), member, NAME_CHARS, bundle)) continue;
        BOOL usable = ops->expandFilePath ? ops->expandFilePath(member, MAX_PATH, ctx) : StoreExpandPlainPath(member);
        if (!usable) continue;
        LPCWSTR name = PathGetBaseName(member);
        for (LPCWSTR word : words) {
            if (!word) continue;
            WCHAR section[2 * MAX_PATH];
            if (lstrlenW(word) + lstrlenW(name) >= 2 * MAX_PATH) continue;
            StringCchPrintfW(section, ARRAYSIZE(section), TEXT("%s%s"), word, name);
            DWORD got = IniGetSection(section, buffer, CONTAINER_SECTION_CHARS, container);
            // A section cut by the buffer would lose keys: it is not written.
            if (got == 0 || got >= CONTAINER_SECTION_CHARS - 2) continue;
            IniWriteSection(word, buffer, member);
        }
    }
    return TRUE;
}

// The container file of the default bundle ("Deficonfiles0"/"Defqualityfiles0") written into
// the member files; 1, or 0 when memory is short.
static INT32 BundleImportDefaultSections(DriverContext* ctx)
{
    WCHAR bundle[MAX_PATH];
    if (!InstModelGetDefaultVsu(bundle, ctx)) return 1;
    StoreCompleteDriverPath(bundle, MAX_PATH, ctx, NULL);
    LPCWSTR lang = UsetGetLanguageSection(ctx);
    if (!lang || !lang[0] || !PathFileExists(bundle)) return 1;
    WCHAR* buffer = (WCHAR*)UtilAllocZero(CONTAINER_SECTION_CHARS * sizeof(WCHAR));
    if (!buffer) return 0;
    ImportContainer(bundle, lang, TEXT("NumDeficonfiles"), TEXT("Deficonfiles%u"), TRUE, buffer, ctx);
    ImportContainer(bundle, lang, TEXT("NumDefqualityfiles"), TEXT("Defqualityfiles%u"), FALSE, buffer, ctx);
    UtilFreeGlobal(buffer);
    return 1;
}

// The model file named by a model slot or INI value, found the way the installation uses it:
// an absolute name refreshed from the driver directory's file of its base name, else the
// driver directory's file on NT 5 and later, else the refreshed copy in the system directory.
static BOOL FindShippedFile(LPCWSTR name, LPWSTR out, DriverContext* ctx)
{
    out[0] = 0;
    if (!name || !name[0]) return FALSE;
    if (StoreHasDrive(name)) {
        lstrcpynW(out, name, MAX_PATH);
        PathSyncFromDriverDir(out, PathGetBaseName(out), 2, ctx);
        return TRUE;
    }
    if (EnvIsNt5OrLater()) return LocGetDriverFilePath(ctx, name, out, MAX_PATH) && out[0];
    PathSyncToSystemDir(name, name, 2, ctx);
    return PathJoinSystemDir(out, MAX_PATH, name)[0] != 0;
}

// The model's default bundle, when it names one that is there, checked before anything is
// taken from it; FALSE (and the refusal recorded) when it is damaged.
static BOOL DefaultBundleIsWhole(DriverContext* ctx)
{
    WCHAR bundle[MAX_PATH], reason[BUNDLE_CHECK_REASON_CHARS];
    if (!InstModelGetDefaultVsu(bundle, ctx)) return TRUE;
    StoreCompleteDriverPath(bundle, MAX_PATH, ctx, NULL);
    LPCWSTR lang = UsetGetLanguageSection(ctx);
    if (!lang || !lang[0] || !PathFileExists(bundle)) return TRUE;
    if (BundleCheckFile(bundle, lang, TRUE, ctx, reason, ARRAYSIZE(reason))) return TRUE;
    BundleRecordRefusal(ctx, bundle, reason);
    return FALSE;
}

INT32 InstInstallDefaultFiles(DriverContext* ctx, UINT32 flags)
{
    if (!ctx) return 0;
    // A refusal told by an earlier run is told again only when it still holds.
    BundleClearRefusal(ctx);
    BOOL bundleWhole = DefaultBundleIsWhole(ctx);
    if (bundleWhole && !BundleImportDefaultSections(ctx)) return 0;
    LPCWSTR lang = UsetGetLanguageSection(ctx);
    WCHAR model[MAX_PATH];
    if (FindShippedFile(MiGetText(ctx, MI_MODEL_INI), model, ctx) && lang && lang[0])
        InstInstallListedFiles(model, lang, ctx);
    WCHAR name[MAX_PATH], bundle[MAX_PATH];
    if (bundleWhole && InstModelGetDefaultVsu(name, ctx) && FindShippedFile(name, bundle, ctx) && lang && lang[0]) {
        PresetInstallFromList(bundle, lang, flags | PRESET_INST_INSTALL, ctx, 0, NULL);
        InstInstallQualityFiles(bundle, lang, flags | PRESET_INST_INSTALL, ctx);
    }
    return 1;
}
