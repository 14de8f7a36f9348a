// The move of a user's settings out of the LocalLow folder, where low-integrity processes of
// Vista kept them: the printer's and the language's sections of the LocalLow copy of the user
// settings file go into the per-user file, list entries and job folders that pointed into the
// LocalLow "_vplx" folder point into the per-user directory (with copies of their files'
// sections), the watermark, custom-size and colour-matching sections follow, and the bundle's
// "%sysdir%" files are copied. Each of the two sections is moved once ("LocalLowCorrectDone");
// a step that fails leaves its marker unset, so the move runs again.
#include "inst_sections.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/language.h"
#include "settings/base/util.h"
#include "install/inst_locallow.h"
#include "install/inst_stamps.h"
#include <winspool.h>
#include <strsafe.h>

enum {
    SECTION_CHARS = 261,
    KEY_CHARS = 64,
    VALUE_CHARS = 261,
    LOCAL_LOW_SECTION_CHARS = 1u << 20,
};

static const WCHAR kDone[] = TEXT("LocalLowCorrectDone");

static BOOL Needed(LPCWSTR section, LPCWSTR userPath)
{
    return section && section[0] && IniGetInt(section, kDone, 0, userPath) == 0;
}

static BOOL HasSection(LPCWSTR file, LPCWSTR section)
{
    WCHAR probe[4];
    return IniGetSection(section, probe, 4, file) > 0;
}

// The entries of one list in the per-user file that live in the LocalLow folder move into the
// per-user directory, their files' sections copied; FALSE at the first copy or entry that could not
// be written (the reason in the last error).
static BOOL MoveListEntries(LPCWSTR section, LPCWSTR countKey, LPCWSTR entryKey, const LPCWSTR* sections, UINT sectionCount,
                            LPCWSTR lowIni, LPCWSTR lowFolder, LPCWSTR userPath, LPCWSTR userDir)
{
    LONG parsed = (LONG)IniGetInt(section, countKey, 0, lowIni);
    UINT count = parsed > 0 ? (UINT)parsed : 0;
    WCHAR key[KEY_CHARS], entry[MAX_PATH], target[MAX_PATH];
    for (UINT i = 0; i < count && i < INST_LIST_ENTRIES_MAX; i++) {
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("%s%u"), entryKey, i);
        if (!IniGetString(section, key, TEXT(""), entry, MAX_PATH, userPath) || !InstIsInFolder(entry, lowFolder)) continue;
        LPCWSTR name = InstPlainFileName(entry);
        if (!name || !InstJoinPath(target, userDir, name)) continue;
        // The entry names its new file once the file holds its sections.
        for (UINT s = 0; s < sectionCount; s++) {
            LPCWSTR sec = sections[s] ? sections[s] : section;
            if (!InstCopyIniSection(entry, sec, target, sec, INST_LIST_SECTION_CHARS)) return FALSE;
        }
        if (!IniWriteString(section, key, target, userPath)) return FALSE;
    }
    return TRUE;
}

// The job-merge and preview folders that pointed into the LocalLow folder; FALSE at the first one
// that could not be written.
static BOOL MoveJobFolders(LPCWSTR section, LPCWSTR lowFolder, LPCWSTR userPath, LPCWSTR userDir)
{
    static const LPCWSTR kKeys[] = {TEXT("DrvDefJobMergePath"), TEXT("DrvDefPreviewPath")};
    WCHAR value[MAX_PATH], target[MAX_PATH];
    for (LPCWSTR key : kKeys) {
        if (!IniGetString(section, key, TEXT(""), value, MAX_PATH, userPath) || !InstIsInFolder(value, lowFolder)) continue;
        LPCWSTR last = InstPlainFileName(value);
        if (last && InstJoinPath(target, userDir, last) && !IniWriteString(section, key, target, userPath)) return FALSE;
    }
    return TRUE;
}

// The numbered sections "<prefix>%d<language>" for the count key of the language section; FALSE at
// the first that could not be copied.
static BOOL CopyNumberedSections(LPCWSTR language, LPCWSTR prefix, LPCWSTR countKey, LPCWSTR lowIni, LPCWSTR userPath)
{
    LONG parsed = (LONG)IniGetInt(language, countKey, 0, lowIni);
    UINT count = parsed > 0 ? (UINT)parsed : 0;
    WCHAR name[SECTION_CHARS];
    for (UINT i = 0; i < count && i < INST_LIST_ENTRIES_MAX; i++) {
        if ((UINT)lstrlenW(prefix) + 12 + (UINT)lstrlenW(language) >= SECTION_CHARS) return FALSE;
        StringCchPrintfW(name, ARRAYSIZE(name), TEXT("%s%u%s"), prefix, i, language);
        if (!InstCopyIniSection(lowIni, name, userPath, name, INST_LIST_SECTION_CHARS)) return FALSE;
    }
    return TRUE;
}

// TRUE when the entry holds "%sysdir%" (any case).
static BOOL NamesSystemFolder(LPCWSTR entry)
{
    static const WCHAR kMark[] = TEXT("%sysdir%");
    const int n = (int)(sizeof kMark / sizeof kMark[0]) - 1;
    for (int at = 0, len = lstrlenW(entry); at + n <= len; at++)
        if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, entry + at, n, kMark, n) == CSTR_EQUAL) return TRUE;
    return FALSE;
}

// The files of the bundle's lists that live in the system folder ("%sysdir%" entries): copied
// from the LocalLow folder into the per-user directory, replacing older copies; FALSE at the first
// copy that failed (the reason in the last error).
static BOOL CopyBundleSystemFiles(LPCWSTR section, LPCWSTR language, LPCWSTR userPath, LPCWSTR lowFolder, LPCWSTR userDir)
{
    WCHAR bundle[MAX_PATH], key[KEY_CHARS], entry[MAX_PATH], source[MAX_PATH], target[MAX_PATH];
    if (!IniGetString(section, TEXT("DefaultVsu"), TEXT(""), bundle, MAX_PATH, userPath) || !bundle[0]) return TRUE;
    static const LPCWSTR kLists[][2] = {{TEXT("NumDeficonfiles"), TEXT("Deficonfiles")},
                                        {TEXT("NumDefqualityfiles"), TEXT("Defqualityfiles")}};
    for (const auto& l : kLists) {
        LONG parsed = (LONG)IniGetInt(language, l[0], 0, bundle);
        UINT count = parsed > 0 ? (UINT)parsed : 0;
        for (UINT i = 1; i <= count && i <= INST_LIST_ENTRIES_MAX; i++) {
            StringCchPrintfW(key, ARRAYSIZE(key), TEXT("%s%u"), l[1], i);
            if (!IniGetString(language, key, TEXT(""), entry, MAX_PATH, bundle)) continue;
            if (!NamesSystemFolder(entry)) continue;
            LPCWSTR name = entry;
            for (LPCWSTR p = entry; *p; p++)
                if (*p == '%') name = p + 1;
            // Only a plain file name after the last '%' is copied.
            if (*name == '\\') name++;
            if (InstPlainFileName(name) != name || !InstJoinPath(source, lowFolder, name) ||
                !InstJoinPath(target, userDir, name))
                continue;
            if (GetFileAttributesW(source) != INVALID_FILE_ATTRIBUTES && !CopyFileW(source, target, FALSE)) return FALSE;
        }
    }
    return TRUE;
}

// The move of the sections a marker asks for (needP, needL) out of the LocalLow copy lowIni of the
// user settings file; FALSE at the first step that could not be written (the reason in the last
// error).
static BOOL MoveOut(LPCWSTR section, LPCWSTR language, BOOL needP, BOOL needL, LPCWSTR lowIni, LPCWSTR lowFolder,
                    LPCWSTR userPath, LPCWSTR userDir)
{
    BOOL copiedP = needP && HasSection(lowIni, section), copiedL = needL && HasSection(lowIni, language);
    if (copiedP && !InstCopyIniSection(lowIni, section, userPath, section, LOCAL_LOW_SECTION_CHARS)) return FALSE;
    if (copiedL && !InstCopyIniSection(lowIni, language, userPath, language, LOCAL_LOW_SECTION_CHARS)) return FALSE;
    if (copiedP) {
        static const LPCWSTR presetSections[] = {NULL, TEXT("disable"), TEXT("condition")};
        static const LPCWSTR qualitySections[] = {NULL, TEXT("disable")};
        if (!MoveListEntries(section, TEXT("Count"), TEXT("PresetList"), presetSections, 3, lowIni, lowFolder, userPath,
                             userDir) ||
            !MoveListEntries(section, TEXT("QualityCount"), TEXT("QualityList"), qualitySections, 2, lowIni, lowFolder,
                             userPath, userDir) ||
            !MoveJobFolders(section, lowFolder, userPath, userDir))
            return FALSE;
    }
    if (copiedL) {
        if (HasSection(lowIni, TEXT("PrinterInformation")) &&
            !InstCopyIniSection(lowIni, TEXT("PrinterInformation"), userPath, TEXT("PrinterInformation"),
                                INST_LIST_SECTION_CHARS))
            return FALSE;
        if (!CopyNumberedSections(language, TEXT("Stamp"), TEXT("StampCount"), lowIni, userPath) ||
            !CopyNumberedSections(language, TEXT("FreeSize"), TEXT("FreeSizeCount"), lowIni, userPath) ||
            !CopyNumberedSections(language, TEXT("ColorMatching"), TEXT("CmmCount"), lowIni, userPath) ||
            !CopyBundleSystemFiles(section, language, userPath, lowFolder, userDir))
            return FALSE;
    }
    return TRUE;
}

INT32 InstCorrectLocalLow(HANDLE printer, PRINTER_INFO_2W* info)
{
    WCHAR userPath[MAX_PATH], userDir[MAX_PATH], section[SECTION_CHARS], low[MAX_PATH], lowFolder[MAX_PATH];
    WCHAR lowIni[MAX_PATH];
    if (!InstUserIniPath(printer, info, INST_FILE_PER_USER, userPath) || !InstPrinterSection(printer, info, section))
        return 1;
    UINT dir = InstFolderLength(userPath);
    if (dir < 2) return 1;
    lstrcpynW(userDir, userPath, (int)dir);
    LPCWSTR language = TblHelpLanguageCodeOfFile(printer);
    BOOL needP = Needed(section, userPath), needL = Needed(language, userPath);
    if (!needP && !needL) return 1;
    CreateDirectoryW(userDir, NULL);
    if (LocGetLocalLowDir(low, MAX_PATH) && InstJoinPath(lowFolder, low, TEXT("_vplx")) &&
        InstJoinPath(lowIni, lowFolder, userPath + dir) &&
        !MoveOut(section, language, needP, needL, lowIni, lowFolder, userPath, userDir))
        return 0;
    // A marker the disk refused: the move is not recorded, and the caller stops (it comes back).
    if (needP && !IniWriteString(section, kDone, TEXT("1"), userPath)) return 0;
    if (needL && !IniWriteString(language, kDone, TEXT("1"), userPath)) return 0;
    return 1;
}
