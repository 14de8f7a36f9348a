// Install stamps: when, how and with which driver version a printer was installed for the
// machine (the common user settings file) and for each user (the per-user copy), and the
// comparison that tells whether a user's copy must be migrated. Stamps are written in local
// time as 14 zero-padded digits and compared as text, 14 characters.
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/env.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "install/inst_csr.h"
#include "install/inst_stamps.h"
#include <winspool.h>
// This file also copies with the lstr* functions, which the header would otherwise retire.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

enum {
    STAMP_DIGITS = 14,
    STAMP_CHARS = 32,
    SECTION_CHARS = 261,
};

static const WCHAR kInstTime[] = TEXT("DrvInstTime");
static const WCHAR kFirstInstTime[] = TEXT("DrvFirstInstTime");
static const WCHAR kInstType[] = TEXT("DrvInstType");
static const WCHAR kInstVersion[] = TEXT("DrvInstVersion");

BOOL InstFormatStamp(const SYSTEMTIME* t, LPWSTR out)
{
    char ansi[STAMP_CHARS];
    if (!t || !out || t->wYear > 9999) return FALSE;
    StringCchPrintfA(ansi, ARRAYSIZE(ansi), "%04d%02d%02d%02d%02d%02d", t->wYear, t->wMonth, t->wDay, t->wHour, t->wMinute,
                     t->wSecond);
    UtilAnsiToWide(out, ansi, STAMP_CHARS);
    return TRUE;
}

// A stamp key of the section (empty when missing).
static void ReadStamp(LPCWSTR section, LPCWSTR key, LPCWSTR file, LPWSTR out)
{
    out[0] = 0;
    IniGetString(section, key, TEXT(""), out, STAMP_CHARS, file);
}

// The stamps' first 14 characters compared as text, which orders them by time because every
// field is zero-padded: below 0 when a is older than b.
static int CompareStamps(LPCWSTR a, LPCWSTR b)
{
    for (int i = 0; i < STAMP_DIGITS; i++) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (!a[i]) break;
    }
    return 0;
}

BOOL InstUserIniPath(HANDLE printer, PRINTER_INFO_2W* info, INT32 fileMode, LPWSTR path)
{
    path[0] = 0;
    return LocGetUserIniPathByHandleFromInfo(path, NULL, fileMode == INST_FILE_PER_USER ? 1 : 0, printer, info) && path[0];
}

BOOL InstPrinterSection(HANDLE printer, PRINTER_INFO_2W* info, LPWSTR section)
{
    section[0] = 0;
    LocGetQualifiedPrinterName(printer, section, SECTION_CHARS, info);
    return section[0] != 0;
}

INT32 InstWriteInstallStamps(HANDLE printer, UINT16 kind, INT32 fileMode, PRINTER_INFO_2W* info, DRIVER_INFO_3W* driverInfo)
{
    if (!EnvIsTerminalServerCachedForDriver(printer, driverInfo)) return 1;
    WCHAR path[MAX_PATH], section[SECTION_CHARS], stamp[STAMP_CHARS], type[STAMP_CHARS];
    if (!InstUserIniPath(printer, info, fileMode, path) || !InstPrinterSection(printer, info, section)) return 0;
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (!InstFormatStamp(&now, stamp)) return 0;
    StringCchPrintfW(type, ARRAYSIZE(type), TEXT("%u"), (UINT)kind);
    LPCWSTR version = MiGetText(NULL, MI_DRIVER_VERSION_TEXT);
    if (!InstTakeMutex()) return 0;
    BOOL ok = IniWriteString(section, kInstTime, stamp, path);
    if (fileMode == INST_FILE_COMMON_FIRST) ok = IniWriteString(section, kFirstInstTime, stamp, path) && ok;
    ok = IniWriteString(section, kInstType, type, path) && ok;
    ok = IniWriteString(section, kInstVersion, version ? version : TEXT(""), path) && ok;
    // Stamps that could not reach the disk as the mutex went are not written.
    ok = InstReleaseMutex() && ok;
    return ok ? 1 : 0;
}

// Kind 1 when the user stamp is empty or older than the machine's first installation, 0 when
// the machine stamp is empty or not newer than the user's, else 2 or 3 (AdminChange set).
static UINT16 KindOfStamps(HANDLE printer, LPCWSTR section, LPCWSTR userPath, LPCWSTR commonPath)
{
    WCHAR user[STAMP_CHARS], first[STAMP_CHARS], machine[STAMP_CHARS];
    ReadStamp(section, kInstTime, userPath, user);
    ReadStamp(section, kFirstInstTime, commonPath, first);
    if (!user[0] || CompareStamps(user, first) < 0) return 1;
    ReadStamp(section, kInstTime, commonPath, machine);
    if (!machine[0] || CompareStamps(machine, user) <= 0) return 0;
    DWORD adminChange = 0;
    return EnvGetAdminChange(printer, &adminChange) && adminChange ? 3 : 2;
}

INT32 InstCompareInstallTimes(HANDLE printer, UINT16* kind, PRINTER_INFO_2W* info)
{
    if (!kind) return 0;
    *kind = 0;
    WCHAR userPath[MAX_PATH], commonPath[MAX_PATH], section[SECTION_CHARS];
    if (!InstUserIniPath(printer, info, INST_FILE_PER_USER, userPath) ||
        !InstUserIniPath(printer, info, INST_FILE_COMMON, commonPath))
        return 0;
    if (GetFileAttributesW(userPath) == INVALID_FILE_ATTRIBUTES) {
        *kind = 1;
        return 1;
    }
    if (!InstPrinterSection(printer, info, section) || !InstTakeMutex()) return 0;
    *kind = KindOfStamps(printer, section, userPath, commonPath);
    InstReleaseMutexAfterReading();
    return 1;
}

// ---- per-user copies of the default presets and quality files ---------------------------------------

// Copies every "<listKey>%d" entry (count key `countKey`) of the section, with its extension
// replaced by `ext`, into the per-user directory when its last-write time differs there. FALSE,
// with the reason in the last error, when a copy whose source exists failed (the old copy, or
// none, stays: its time still differs, so the next run copies it again).
static BOOL CopyListFiles(LPCWSTR section, LPCWSTR countKey, LPCWSTR listKey, LPCWSTR ext, LPCWSTR commonPath,
                          LPCWSTR userDir)
{
    BOOL ok = TRUE;
    DWORD why = ERROR_SUCCESS;
    UINT count = IniGetInt(section, countKey, 0, commonPath);
    WCHAR key[40], source[MAX_PATH], target[MAX_PATH];
    for (UINT i = 0; i < count && i < 10000; i++) {
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("%s%u"), listKey, i);
        if (!IniGetString(section, key, TEXT(""), source, MAX_PATH, commonPath) || !source[0]) continue;
        // The copy takes the entry's base name: the text after its last separator, '/' being
        // one as much as '\\' (a name with "../" in it would otherwise climb out of the folder).
        LPWSTR dot = NULL, name = source;
        for (LPWSTR p = source; *p; p++) {
            if (*p == '\\' || *p == '/') name = p + 1, dot = NULL;
            else if (*p == '.') dot = p;
        }
        if (!dot || (UINT)(dot - source) + 1 + (UINT)lstrlenW(ext) >= MAX_PATH) continue;
        lstrcpyW(dot + 1, ext);
        if ((UINT)lstrlenW(userDir) + 1 + (UINT)lstrlenW(name) >= MAX_PATH) continue;
        StringCchPrintfW(target, ARRAYSIZE(target), TEXT("%s\\%s"), userDir, name);
        // The model's files are installed in the system directory ("%sysdir%" of the list file):
        // a source not beside the entry is taken from there.
        if (GetFileAttributesW(source) == INVALID_FILE_ATTRIBUTES) {
            WCHAR installed[MAX_PATH];
            installed[0] = 0;
            PathJoinSystemDir(installed, MAX_PATH, name);
            if (!installed[0]) continue;
            lstrcpyW(source, installed);
        }
        // A source that is no full path is no file a copy is taken from.
        if (source[1] != ':' || GetFileAttributesW(source) == INVALID_FILE_ATTRIBUTES) continue;
        SetLastError(ERROR_SUCCESS);
        if (PathSyncFile(target, source, 2)) continue;
        // Not copied: either the copy is current already, or the copy failed.
        DWORD err = GetLastError();
        if (PathCompareFileTimes(source, target, 0)) continue;
        if (ok) why = err != ERROR_SUCCESS ? err : ERROR_WRITE_FAULT;
        ok = FALSE;
    }
    if (!ok) SetLastError(why);
    return ok;
}

// One level of the per-user folders before NT 5: made when missing and given the owner and the
// shared rights of the data directory; FALSE when it is no folder of its own (a link is never
// given rights, nor written through).
static BOOL MakeSharedLevel(LPCWSTR path)
{
    CreateDirectoryW(path, NULL);
    DWORD a = GetFileAttributesW(path);
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY) || (a & FILE_ATTRIBUTE_REPARSE_POINT)) return FALSE;
    SecApplyAdminOwner(path, 1);
    SecApplyEveryoneDacl(path, 1);
    return TRUE;
}

// Before NT 5 the per-user directory is "<system>\zando\_vplx\<profile folder>": each of its
// three levels is made and shared. On NT 5 and later only the directory itself is made.
static BOOL MakeUserDir(LPCWSTR userDir)
{
    // The directory in the profile folder the system gives every user (the local system's
    // included): a folder that cannot be made fails the copies it is for.
    if (EnvIsNt5OrLater()) return PathCreateDir(userDir) != 0;
    WCHAR level[MAX_PATH];
    UINT n = GetSystemDirectoryW(level, MAX_PATH);
    static const WCHAR kTail[] = TEXT("\\zando\\_vplx\\");
    UINT tail = (UINT)(sizeof kTail / sizeof kTail[0]) - 1;
    if (!n || n + tail >= MAX_PATH) return FALSE;
    lstrcpyW(level + n, kTail);
    // A per-user directory elsewhere (an absolute settings path) is made as it is.
    if (lstrlenW(userDir) <= (int)(n + tail) ||
        CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, userDir, (int)(n + tail), level, (int)(n + tail)) != CSTR_EQUAL) {
        CreateDirectoryW(userDir, NULL);
        return TRUE;
    }
    level[n + 6] = 0;  // <system>\zando
    if (!MakeSharedLevel(level)) return FALSE;
    level[n + 6] = '\\';
    level[n + tail - 1] = 0;  // <system>\zando\_vplx
    return MakeSharedLevel(level) && MakeSharedLevel(userDir);
}

INT32 InstCopyUserDefaultFiles(HANDLE printer, PRINTER_INFO_2W* info)
{
    WCHAR userDir[MAX_PATH], commonPath[MAX_PATH], section[SECTION_CHARS];
    if (!LocGetUserDirByHandleFromInfo(userDir, MAX_PATH, printer, info)) return 0;
    if (!MakeUserDir(userDir)) return 0;
    if (!InstUserIniPath(printer, info, INST_FILE_COMMON, commonPath) || !InstPrinterSection(printer, info, section))
        return 0;
    if (!InstTakeMutex()) return 0;
    BOOL copied = CopyListFiles(section, TEXT("Count"), TEXT("PresetList"), TEXT("vsd"), commonPath, userDir) &&
                  CopyListFiles(section, TEXT("QualityCount"), TEXT("QualityList"), TEXT("vsq"), commonPath, userDir);
    DWORD why = GetLastError();
    // The copies of the mutex's batch that could not reach the disk as it went.
    if (!InstReleaseMutex()) return 0;
    if (!copied) SetLastError(why);  // why a copy failed
    return copied ? 1 : 0;
}
