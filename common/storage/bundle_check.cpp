// The check of a settings bundle before anything is installed from it, and the record a refused
// bundle leaves. A bundle cut short, with a list whose count is no number, an entry missing or
// naming no file, or a member neither shipped nor carried by its container would otherwise
// install nothing and say nothing: the printer would go without its presets while the
// installation reports success. The check reads the file once, as the installation's readers
// see it (vsu_ini.h), and each container once.
#include <windows.h>
#include "settings/base/vsu_ini.h"
#include "settings/base/setting_file_seal.h"
#include "settings/base/loc_files.h"
#include "settings/base/reg_values.h"
#include "settings/tables/name_tables.h"
#include "settings/base/util.h"
#include "store_ini.h"
#include "storage/bundle_check.h"
#include "storage/preset_install.h"
#include "store_default_vsu.h"
#include <strsafe.h>

enum {
    NAME_CHARS = 260,
    COUNT_CHARS = 16,
    LIST_MAX_ENTRIES = 65534,
    DUPLICATE_SCAN_ENTRIES = 64,  // the entries compared with each other
};

// One list of a bundle: its count key, its entry keys and whether its members are presets.
typedef struct _BundleList {
    LPCWSTR countKey;
    LPCWSTR entryFormat;
    LPCWSTR what;
    LPCWSTR nameKey;  // the key of a member's display name
} BundleList;

static const BundleList kLists[] = {
    {TEXT("NumDeficonfiles"), TEXT("Deficonfiles%u"), TEXT("preset"), TEXT("setname")},
    {TEXT("NumDefqualityfiles"), TEXT("Defqualityfiles%u"), TEXT("quality set"), TEXT("qualityname")},
};

// What a shipped bundle ends with, and what it says it is.
static const WCHAR kScenarioSection[] = TEXT("ScenarioInstallData");

static BOOL Refuse(LPWSTR reason, DWORD capacity, LPCWSTR format, ...)
{
    if (reason && capacity) {
        va_list args;
        va_start(args, format);
        StringCchVPrintfW(reason, capacity, format, args);
        va_end(args);
    }
    return FALSE;
}

// The key's value into out; FALSE when the section lacks the key. Keys looked up in the order
// they are written share a cursor (NULL: from the section's start), so a long list is read in
// one pass.
static BOOL Value(const WCHAR* section, LPCWSTR key, LPWSTR out, DWORD capacity, UINT32* cursor = NULL)
{
    UINT32 start = 0;
    // A default no value can be tells a missing key from an empty one.
    static const WCHAR kMissing[] = {'\n', 0};
    VsuGetKeyValue(key, kMissing, out, capacity, section, cursor ? cursor : &start);
    return !(out[0] == '\n' && !out[1]);
}

// A list's count: decimal digits only, at most the entries a list can hold.
static BOOL ParseCount(LPCWSTR text, UINT* count)
{
    UINT64 n = 0;
    if (!text[0]) return FALSE;
    for (LPCWSTR p = text; *p; p++) {
        if (*p < '0' || *p > '9') return FALSE;
        n = n * 10 + (UINT64)(*p - '0');
        if (n > LIST_MAX_ENTRIES) return FALSE;
    }
    *count = (UINT)n;
    return TRUE;
}

// A listed name expanded the way the installation expands it.
static BOOL Expand(LPWSTR path, DriverContext* ctx)
{
    const PresetListOps* ops = PresetGetListOps();
    if (ops->expandFilePath) return ops->expandFilePath(path, MAX_PATH, ctx);
    return StoreExpandPlainPath(path) && PathHasShortExt(path);
}

// The folder of a path exists (a member is written there when its container carries it).
static BOOL FolderExists(LPCWSTR path)
{
    WCHAR folder[MAX_PATH];
    lstrcpynW(folder, path, MAX_PATH);
    LPWSTR base = (LPWSTR)PathGetBaseName(folder);
    if (base <= folder) return FALSE;
    base[-1] = 0;
    if (!folder[0] || (folder[1] == ':' && !folder[2])) return TRUE;
    DWORD attr = GetFileAttributesW(folder);
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

// Where a member's contents can be had: its language section in the container, else the file
// at its place, else the driver directory's file of its name (the installation copies it from
// there). The text of that file (NULL with *section NULL when none holds it) is the caller's to
// free unless it is the container.
static WCHAR* MemberText(LPCWSTR member, WCHAR* container, LPCWSTR language, DriverContext* ctx, const WCHAR** section)
{
    *section = NULL;
    LPCWSTR base = PathGetBaseName(member);
    WCHAR name[2 * MAX_PATH];
    if (container && SUCCEEDED(StringCchPrintfW(name, ARRAYSIZE(name), TEXT("%s%s"), language, base)) &&
        (*section = VsuFindSection(name, container)) != NULL)
        return container;
    WCHAR shipped[MAX_PATH];
    LPCWSTR from = PathFileExists(member) ? member : NULL;
    if (!from && LocGetDriverFilePath(ctx, base, shipped, MAX_PATH) && shipped[0] && PathFileExists(shipped)) from = shipped;
    WCHAR* text = from ? VsuReadFileText(from, 0) : NULL;
    if (text) *section = VsuFindSection(language, text);
    if (text && !*section) *section = text;  // a file without its section is there, but says nothing
    return text;
}

// One list of the language section; TRUE when it is absent or whole. A shipped bundle's members
// must also carry their display names.
static BOOL CheckList(const BundleList* list, const WCHAR* section, LPCWSTR language, BOOL shipped, DriverContext* ctx,
                      BOOL* present, LPWSTR reason, DWORD capacity)
{
    WCHAR text[NAME_CHARS], key[32];
    *present = Value(section, list->countKey, text, COUNT_CHARS);
    if (!*present) {
        // Entries without their count: the count's line is damaged.
        StringCchPrintfW(key, ARRAYSIZE(key), list->entryFormat, 1u);
        if (Value(section, key, text, NAME_CHARS))
            return Refuse(reason, capacity, TEXT("it holds %s but no count %s"), key, list->countKey);
        return TRUE;
    }
    UINT count = 0;
    if (!ParseCount(text, &count))
        return Refuse(reason, capacity, TEXT("its %s count %s=%s is not a number of entries"), list->what, list->countKey,
                      text);
    StringCchPrintfW(key, ARRAYSIZE(key), list->entryFormat, count + 1);
    if (Value(section, key, text, NAME_CHARS))
        return Refuse(reason, capacity, TEXT("it lists %u %s entries, but holds %s too"), count, list->what, key);
    // Entry 0, when given, names the container of the members' contents, which must be there.
    WCHAR* container = NULL;
    StringCchPrintfW(key, ARRAYSIZE(key), list->entryFormat, 0u);
    if (Value(section, key, text, NAME_CHARS) && text[0]) {
        WCHAR path[MAX_PATH];
        lstrcpynW(path, text, MAX_PATH);
        StoreCompleteDriverPath(path, MAX_PATH, ctx, NULL);
        container = PathFileExists(path) ? VsuReadFileText(path, 0) : NULL;
        if (!container)
            return Refuse(reason, capacity, TEXT("the container %s of its %ss is missing or cannot be read"), text,
                          list->what);
    }
    WCHAR(*seen)[MAX_PATH] = (WCHAR(*)[MAX_PATH])UtilAllocZero(DUPLICATE_SCAN_ENTRIES * MAX_PATH * sizeof(WCHAR));
    BOOL whole = seen != NULL || Refuse(reason, capacity, TEXT("out of memory"));
    UINT32 cursor = 0;
    for (UINT n = 1; n <= count && whole; n++) {
        StringCchPrintfW(key, ARRAYSIZE(key), list->entryFormat, n);
        WCHAR member[MAX_PATH];
        if (!Value(section, key, text, NAME_CHARS, &cursor) || !text[0]) {
            whole = Refuse(reason, capacity, TEXT("it lists %u %s entries, but %s is missing"), count, list->what, key);
            break;
        }
        lstrcpynW(member, text, MAX_PATH);
        if (!Expand(member, ctx)) {
            whole = Refuse(reason, capacity, TEXT("%s=%s names no file the driver can place"), key, text);
            break;
        }
        LPCWSTR base = PathGetBaseName(member);
        for (UINT i = 1; i < n && i <= DUPLICATE_SCAN_ENTRIES; i++)
            if (lstrcmpiW(seen[i - 1], base) == 0)
                whole = Refuse(reason, capacity, TEXT("it lists the %s %s twice"), list->what, base);
        if (!whole) break;
        if (n <= DUPLICATE_SCAN_ENTRIES) lstrcpynW(seen[n - 1], base, MAX_PATH);
        // Where the members are is a shipped bundle's promise only: an exported bundle names
        // them in the system directory, where an administrator may or may not have put them,
        // and the installation skips those it does not find.
        if (!shipped) continue;
        const WCHAR* memberSection = NULL;
        WCHAR* memberText = MemberText(member, container, language, ctx, &memberSection);
        WCHAR name[NAME_CHARS];
        if (!memberSection)
            whole = Refuse(reason, capacity,
                           TEXT("its %s %s is neither shipped with the driver nor carried by its container"), list->what,
                           base);
        else if (memberText == container && !PathFileExists(member) && !FolderExists(member))
            whole = Refuse(reason, capacity, TEXT("%s=%s names a folder that does not exist"), key, text);
        else if (shipped && (!Value(memberSection, list->nameKey, name, NAME_CHARS) || !name[0]))
            whole = Refuse(reason, capacity, TEXT("its %s %s has no name (%s)"), list->what, base, list->nameKey);
        if (memberText != container) VsuFreeFileText(memberText);
    }
    UtilFreeGlobal(seen);
    VsuFreeFileText(container);
    return whole;
}

// A section of one of the driver's languages that holds a list: a bundle for other languages.
static BOOL HasListsOfSomeLanguage(const WCHAR* text)
{
    WCHAR value[COUNT_CHARS];
    for (const LanguageRow* row = TblGetLanguageTable(); row->code; row++) {
        const WCHAR* section = VsuFindSection(row->code, text);
        if (!section) continue;
        for (const BundleList& list : kLists)
            if (Value(section, list.countKey, value, COUNT_CHARS)) return TRUE;
    }
    return FALSE;
}

BOOL BundleCheckFile(LPCWSTR bundle, LPCWSTR language, BOOL shipped, DriverContext* ctx, LPWSTR reason, DWORD capacity)
{
    if (reason && capacity) reason[0] = 0;
    if (!bundle || !bundle[0] || !language || !language[0])
        return Refuse(reason, capacity, TEXT("no bundle or language given"));
    WCHAR* text = VsuReadFileText(bundle, 0);
    if (!text) return Refuse(reason, capacity, TEXT("it cannot be read"));
    const WCHAR* section = VsuFindSection(language, text);
    BOOL whole;
    if (!section) {
        // Lists of other languages only: whole, with nothing for this one.
        whole = HasListsOfSomeLanguage(text) ||
                Refuse(reason, capacity,
                       TEXT("it holds no section of presets and quality sets (none for \"%s\"): it is "
                            "cut short or damaged"),
                       language);
    } else if (VsuCheckSectionSeal(section) == VSU_SEAL_BROKEN) {
        whole = Refuse(reason, capacity,
                       TEXT("its section [%s] is cut short or damaged (its seal does not match its lines)"), language);
    } else {
        BOOL present[2] = {FALSE, FALSE};
        whole = CheckList(&kLists[0], section, language, shipped, ctx, &present[0], reason, capacity) &&
                CheckList(&kLists[1], section, language, shipped, ctx, &present[1], reason, capacity);
        if (whole && !present[0] && !present[1])
            whole = Refuse(reason, capacity,
                           TEXT("its section [%s] lists no presets and no quality sets (%s and %s are "
                                "missing): it is cut short or damaged"),
                           language, kLists[0].countKey, kLists[1].countKey);
    }
    // A shipped bundle ends with the section that says what it is ("DriverType" = "VPLX"); a
    // file cut before it or damaged in it is not the bundle the model ships.
    if (whole && shipped) {
        const WCHAR* scenario = VsuFindSection(kScenarioSection, text);
        WCHAR type[COUNT_CHARS];
        if (!scenario)
            whole = Refuse(reason, capacity, TEXT("it has no section [%s]: it is cut short or damaged"), kScenarioSection);
        else if (!Value(scenario, TEXT("DriverType"), type, COUNT_CHARS) || lstrcmpW(type, TEXT("VPLX")) != 0)
            whole = Refuse(reason, capacity, TEXT("its section [%s] does not say DriverType=VPLX"), kScenarioSection);
    }
    VsuFreeFileText(text);
    return whole;
}

BOOL BundleRecordRefusal(DriverContext* ctx, LPCWSTR bundle, LPCWSTR reason)
{
    if (!ctx || !bundle) return FALSE;
    WCHAR record[MAX_PATH + BUNDLE_CHECK_REASON_CHARS + 4];
    StringCchPrintfW(record, ARRAYSIZE(record), TEXT("%s: %s"), bundle, reason ? reason : TEXT(""));
    WCHAR line[ARRAYSIZE(record) + 48];
    StringCchPrintfW(line, ARRAYSIZE(line), TEXT("vplx: the settings bundle %s was refused\n"), record);
    OutputDebugStringW(line);
    return ctx->printer && PrnDataSetText(ctx->printer, record, BUNDLE_REFUSED_VALUE);
}

BOOL BundleClearRefusal(DriverContext* ctx)
{
    if (!ctx || !ctx->printer) return FALSE;
    // Only a record that is there is deleted: a run with nothing to clear writes nothing.
    DWORD type = 0, needed = 0;
    DWORD rc = GetPrinterDataW(ctx->printer, (LPWSTR)BUNDLE_REFUSED_VALUE, &type, NULL, 0, &needed);
    if (rc != ERROR_MORE_DATA && rc != ERROR_SUCCESS) return TRUE;
    rc = DeletePrinterDataW(ctx->printer, (LPWSTR)BUNDLE_REFUSED_VALUE);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}
