// The clean-up of what client mirror queues left behind. With client-side rendering the spooler
// renders a shared printer's jobs on the client through a local queue named "\\CSR|server\queue";
// driver code running for such a queue stored settings under that name: INI sections in the
// user settings files, the setting files beside them, the locale and install-state INI files,
// and values of the job-code registry keys. This file removes them, keeps the marker that makes
// the upgrade check clean a folder once, and tells whether a queue is such a mirror.
//
// The INI files are ANSI text with double-byte characters of the Japanese code page whatever the
// system's code page is, so the stripper walks bytes and never splits a character. A rewrite
// goes through a temporary file of the same folder that then replaces the original.
#include "storage/store_seams.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "install/inst_csr.h"
#include "install/inst_stamps.h"
#include <winspool.h>

enum {
    PREFIX_BYTES = 6,
    FILE_LIMIT = 64u << 20,  // INI files beyond this size are not ours to rewrite
    MARKER_CHARS = 8,
    VALUE_NAME_CHARS = 16384,  // the registry's longest value name
    DS_NAME_BYTES = 260,
};

static const char kPrefix[PREFIX_BYTES + 1] = "\\\\CSR|";
static const WCHAR kMarkerSection[] = TEXT("COMMON");
static const WCHAR kMarkerKey[] = TEXT("CSRIniCorrectDone");
static const WCHAR kLocaleIni[] = TEXT("VX00C170.ini");
static const WCHAR kJobCodeRoot[] = TEXT("SOFTWARE\\ZANDO\\JOBCODE\\");

// The job-code keys of each root, in the order they are cleaned.
static const LPCWSTR kUserJobCodeKeys[] = {
    TEXT("JCBillingCode"), TEXT("JCDocBoxPassword"), TEXT("JCInfo1"),  TEXT("JCJobID"),
    TEXT("JCOwnerID"),     TEXT("JCPrintPassword"),  TEXT("JCUserID"), TEXT("JCUserName"),
};
static const LPCWSTR kMachineJobCodeKeys[] = {
    TEXT("JCDriverLanguage"),
    TEXT("JCDriverPDL"),
    TEXT("JCDriverVersion"),
};

// What each clean-up mode touches (modes 0-4; mode 5 has a path of its own).
typedef struct _CsrModeRow {
    BOOL commonFiles, userFiles, otherInis, machineKeys, userKeys;
} CsrModeRow;
static const CsrModeRow kModes[] = {
    /* 0 printer init */ {TRUE, FALSE, TRUE, TRUE, FALSE},
    /* 1 connection   */ {TRUE, TRUE, FALSE, TRUE, TRUE},
    /* 2 upgrade      */ {TRUE, TRUE, TRUE, TRUE, TRUE},
    /* 3 convert      */ {TRUE, TRUE, TRUE, TRUE, TRUE},
    /* 4 user iface   */ {TRUE, TRUE, TRUE, TRUE, TRUE},
};

// ---- the named mutex --------------------------------------------------------------------------------

BOOL InstTakeMutex(void) { return EnvTryLockGlobalMutex(INST_MUTEX_WAIT_MS); }

BOOL InstReleaseMutex(void) { return EnvUnlockGlobalMutex(NULL); }

void InstReleaseMutexAfterReading(void) { EnvUnlockGlobalMutexAfterReading(NULL); }

// ---- queue tests ----------------------------------------------------------------------------------------

BOOL InstIsCsrQueue(HANDLE printer, PRINTER_INFO_2W* info)
{
    if (!EnvIsVistaOrLater()) return FALSE;
    PRINTER_INFO_2W* own = info ? NULL : (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    PRINTER_INFO_2W* pi = info ? info : own;
    BOOL csr = FALSE;
    if (pi && pi->pPrinterName) {
        csr = TRUE;
        for (int i = 0; i < PREFIX_BYTES && csr; i++) {
            WCHAR c = pi->pPrinterName[i];
            if (c >= 'a' && c <= 'z') c = (WCHAR)(c - 'a' + 'A');
            csr = c == (WCHAR)kPrefix[i];
        }
    }
    if (own) UtilFreeGlobal(own);
    return csr;
}

BOOL InstLacksDsPrinterName(HANDLE printer)
{
    if (!printer || !EnvIsVistaOrLater()) return FALSE;
    BYTE name[DS_NAME_BYTES];
    DWORD type = 0, needed = 0;
    return GetPrinterDataExW(printer, TEXT("DsSpooler"), TEXT("printerName"), &type, name, sizeof name, &needed) !=
           ERROR_SUCCESS;
}

// ---- the stripper ------------------------------------------------------------------------------------------

static BOOL IsLeadByte(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Compacts the bytes up to the first NUL in place; the kept length, *dropped when a mirror
// section went.
static DWORD StripBytes(BYTE* bytes, DWORD size, BOOL* dropped)
{
    DWORD end = 0;
    while (end < size && bytes[end]) end++;
    DWORD in = 0, out = 0;
    *dropped = FALSE;
    while (in < end) {
        BYTE b = bytes[in];
        if (b == '[' && end - in > PREFIX_BYTES && memcmp(bytes + in + 1, kPrefix, PREFIX_BYTES) == 0) {
            *dropped = TRUE;
            in++;
            while (in < end && bytes[in] != '[') in += (IsLeadByte(bytes[in]) && in + 1 < end) ? 2 : 1;
            continue;
        }
        DWORD n = (IsLeadByte(b) && in + 1 < end) ? 2 : 1;
        memmove(bytes + out, bytes + in, n);
        out += n;
        in += n;
    }
    return out;
}

// The file's bytes in a block one byte longer (NUL), or NULL when it cannot be read.
static BYTE* ReadWhole(LPCWSTR file, DWORD* size)
{
    HANDLE h = CreateFileW(file, GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return NULL;
    LARGE_INTEGER len;
    BYTE* bytes = NULL;
    DWORD got = 0;
    if (GetFileSizeEx(h, &len) && len.QuadPart >= 0 && len.QuadPart < FILE_LIMIT) {
        bytes = (BYTE*)UtilAllocZero((DWORD)len.QuadPart + 1);
        if (bytes && (!ReadFile(h, bytes, (DWORD)len.QuadPart, &got, NULL) || got != (DWORD)len.QuadPart)) {
            UtilFreeGlobal(bytes);
            bytes = NULL;
        }
    }
    CloseHandle(h);
    *size = got;
    return bytes;
}

// Replaces the file by the bytes through a temporary file of its folder.
static BOOL ReplaceWhole(LPCWSTR file, const BYTE* bytes, DWORD size)
{
    WCHAR folder[MAX_PATH], temp[MAX_PATH];
    lstrcpynW(folder, file, MAX_PATH);
    LPWSTR slash = NULL;
    for (LPWSTR p = folder; *p; p++)
        if (*p == '\\') slash = p;
    if (!slash) return FALSE;
    slash[1] = 0;
    if (!GetTempFileNameW(folder, TEXT("csr"), 0, temp)) return FALSE;
    HANDLE h = CreateFileW(temp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    BOOL ok = h != INVALID_HANDLE_VALUE;
    if (ok) {
        DWORD put = 0;
        ok = (size == 0 || WriteFile(h, bytes, size, &put, NULL)) && put == size;
        ok = CloseHandle(h) && ok;
    }
    if (ok) ok = MoveFileExW(temp, file, MOVEFILE_REPLACE_EXISTING);
    if (!ok) {
        // The reason the disk gave survives the removal of the temporary file.
        DWORD why = GetLastError();
        DeleteFileW(temp);
        SetLastError(why);
    }
    return ok;
}

// What became of one file's strip.
enum { STRIP_UNREADABLE = 0, STRIP_DONE = 1, STRIP_REFUSED = 2 };

// Strips one file: STRIP_DONE when it was read (and rewritten when needed), STRIP_UNREADABLE when
// it cannot be read, STRIP_REFUSED when its rewrite did not reach the disk (the reason in the last
// error; the file keeps its old bytes).
static INT32 StripFile(LPCWSTR file)
{
    if (!file || !file[0]) return STRIP_UNREADABLE;
    // Pending profile writes of this process reach the file before it is read.
    IniFlush(file);
    DWORD size = 0;
    BYTE* bytes = ReadWhole(file, &size);
    if (!bytes) return STRIP_UNREADABLE;
    BOOL dropped = FALSE;
    DWORD kept = StripBytes(bytes, size, &dropped);
    INT32 r = STRIP_DONE;
    if (dropped && !ReplaceWhole(file, bytes, kept)) r = STRIP_REFUSED;
    DWORD why = GetLastError();
    UtilFreeGlobal(bytes);
    SetLastError(why);
    return r;
}

INT32 InstStripCsrSections(LPCWSTR file) { return StripFile(file) == STRIP_DONE ? 1 : 0; }

// ---- the files -------------------------------------------------------------------------------------------------

// The user settings file of a mode (per-user or common) and the length of its folder part
// (through the last backslash); FALSE when it cannot be built.
static BOOL UserIniOfMode(HANDLE printer, PRINTER_INFO_2W* info, INT32 fileMode, LPWSTR path, UINT* folderLen)
{
    path[0] = 0;
    if (!LocGetUserIniPathByHandleFromInfo(path, NULL, fileMode == INST_FILE_PER_USER ? 1 : 0, printer, info) || !path[0])
        return FALSE;
    UINT len = 0;
    for (UINT i = 0; path[i]; i++)
        if (path[i] == '\\') len = i + 1;
    if (!len || !path[len]) return FALSE;
    *folderLen = len;
    return TRUE;
}

INT32 InstCsrMarkerState(HANDLE printer, PRINTER_INFO_2W* info, INT32 fileMode)
{
    WCHAR path[MAX_PATH], marker[MARKER_CHARS];
    UINT folderLen;
    if (!UserIniOfMode(printer, info, fileMode, path, &folderLen)) return 1;
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return 0;
    IniGetString(kMarkerSection, kMarkerKey, TEXT(""), marker, MARKER_CHARS, path);
    return marker[0] ? 0 : 2;
}

INT32 InstCsrCleanIniFiles(HANDLE printer, PRINTER_INFO_2W* info, INT32 fileMode, BOOL marker)
{
    WCHAR path[MAX_PATH], pattern[MAX_PATH], found[MAX_PATH];
    UINT folderLen;
    if (!UserIniOfMode(printer, info, fileMode, path, &folderLen)) return 1;
    // A rewrite the disk refused fails the clean-up (its caller stops and comes back); a file
    // that cannot be read only stops it, without the marker.
    INT32 stripped = StripFile(path);
    if (stripped == STRIP_REFUSED) return 1;
    if (stripped != STRIP_DONE) return 0;
    // The setting files beside it: the first four characters of its name, anything, ".vsr".
    if (folderLen + 4 + 6 >= MAX_PATH) return 1;
    lstrcpynW(pattern, path, (int)folderLen + 1);
    UINT n = folderLen;
    for (UINT i = 0; i < 4 && path[folderLen + i]; i++) pattern[n++] = path[folderLen + i];
    lstrcpyW(pattern + n, TEXT("*.vsr"));
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE) return 0;
    BOOL all = TRUE;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (folderLen + (UINT)lstrlenW(fd.cFileName) >= MAX_PATH) {
            all = FALSE;
            break;
        }
        lstrcpynW(found, path, (int)folderLen + 1);
        lstrcpyW(found + folderLen, fd.cFileName);
        stripped = StripFile(found);
        if (stripped != STRIP_DONE) {
            all = FALSE;
            break;
        }
    } while (FindNextFileW(find, &fd));
    DWORD why = GetLastError();
    FindClose(find);
    SetLastError(why);
    if (stripped == STRIP_REFUSED) return 1;
    // The marker goes on the disk after every file it stands for, or the clean-up fails.
    if (all && !IniWriteString(kMarkerSection, kMarkerKey, marker ? TEXT("1") : NULL, path)) return 1;
    return 0;
}

// Strips the locale INI "VX00C170.ini" of the data directory (which 0) or the install-state INI
// of the system directory (which 1); 1 when the path cannot be built, else 0.
static INT32 InstCsrCleanIniFile(HANDLE printer, PRINTER_INFO_2W* info, INT32 which)
{
    WCHAR path[MAX_PATH];
    path[0] = 0;
    if (which == 0) {
        UINT n = LocGetDataDirByHandleFromInfo(path, MAX_PATH, printer, info);
        if (!n || n + 1 + (UINT)lstrlenW(kLocaleIni) >= MAX_PATH) return 1;
        if (path[n - 1] != '\\') path[n++] = '\\';
        lstrcpyW(path + n, kLocaleIni);
    } else if (!LocGetVplxIniPathToBuffer(path, MAX_PATH) || !path[0]) {
        return 1;
    }
    InstStripCsrSections(path);
    return 0;
}

// ---- the registry ---------------------------------------------------------------------------------------------

static BOOL HasPrefixAnsi(LPCWSTR name)
{
    char ansi[PREFIX_BYTES + 1];
    WCHAR head[PREFIX_BYTES + 1];
    lstrcpynW(head, name, PREFIX_BYTES + 1);
    if (lstrlenW(head) < PREFIX_BYTES) return FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, head, -1, ansi, sizeof ansi, NULL, NULL);
    return n == PREFIX_BYTES + 1 && memcmp(ansi, kPrefix, PREFIX_BYTES) == 0;
}

INT32 InstDeleteCsrValues(LPCWSTR keyPath, HKEY root)
{
    HKEY key;
    if (RegOpenKeyExW(root, keyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
    DWORD longest = 0;
    if (RegQueryInfoKeyW(key, NULL, NULL, NULL, NULL, NULL, NULL, NULL, &longest, NULL, NULL, NULL) != ERROR_SUCCESS ||
        longest >= VALUE_NAME_CHARS) {
        RegCloseKey(key);
        return 0;
    }
    LPWSTR name = (LPWSTR)UtilAllocZero((longest + 1) * sizeof(WCHAR));
    if (!name) {
        RegCloseKey(key);
        return 0;
    }
    for (;;) {
        BOOL deleted = FALSE, failed = FALSE;
        for (DWORD i = 0;; i++) {
            DWORD chars = longest + 1;
            LSTATUS s = RegEnumValueW(key, i, name, &chars, NULL, NULL, NULL, NULL);
            if (s != ERROR_SUCCESS) {
                failed = s != ERROR_NO_MORE_ITEMS;
                break;
            }
            if (!HasPrefixAnsi(name)) continue;
            if (RegDeleteValueW(key, name) != ERROR_SUCCESS) failed = TRUE;
            else deleted = TRUE;
            break;
        }
        if (failed || !deleted) break;
    }
    UtilFreeGlobal(name);
    RegCloseKey(key);
    return 1;
}

// The full key path of a job-code key; FALSE when it does not fit.
static BOOL JobCodeKey(LPCWSTR name, LPWSTR out)
{
    if (lstrlenW(kJobCodeRoot) + lstrlenW(name) >= MAX_PATH) return FALSE;
    lstrcpyW(out, kJobCodeRoot);
    lstrcatW(out, name);
    return TRUE;
}

static void CleanKeys(HKEY root, const LPCWSTR* keys, UINT count)
{
    WCHAR path[MAX_PATH];
    for (UINT i = 0; i < count; i++)
        if (!JobCodeKey(keys[i], path) || !InstDeleteCsrValues(path, root)) break;
}

// InstDeleteCsrValues over the user's (HKEY_CURRENT_USER) or the machine's job-code keys in
// their order, stopping at the first key that cannot be opened. 0.
static INT32 InstCsrCleanUserJobCodes(void)
{
    CleanKeys(HKEY_CURRENT_USER, kUserJobCodeKeys, (UINT)(sizeof kUserJobCodeKeys / sizeof kUserJobCodeKeys[0]));
    return 0;
}

static INT32 InstCsrCleanMachineJobCodes(void)
{
    CleanKeys(HKEY_LOCAL_MACHINE, kMachineJobCodeKeys, (UINT)(sizeof kMachineJobCodeKeys / sizeof kMachineJobCodeKeys[0]));
    return 0;
}

// Deletes the value named `valueName` of the key; 1 when it was deleted.
static BOOL RegDeleteNamedValue(LPCWSTR keyPath, HKEY root, LPCWSTR valueName)
{
    HKEY key;
    if (!keyPath || !valueName || RegOpenKeyExW(root, keyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return FALSE;
    BOOL ok = RegDeleteValueW(key, valueName) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

static INT32 DeleteNamed(HKEY root, const LPCWSTR* keys, UINT count, LPCWSTR printerName)
{
    if (!printerName) return 0;
    WCHAR path[MAX_PATH];
    for (UINT i = 0; i < count; i++)
        if (JobCodeKey(keys[i], path)) RegDeleteNamedValue(path, root, printerName);
    return 1;
}

INT32 InstDeleteUserJobCodeValues(LPCWSTR printerName)
{
    return DeleteNamed(HKEY_CURRENT_USER, kUserJobCodeKeys, (UINT)(sizeof kUserJobCodeKeys / sizeof kUserJobCodeKeys[0]),
                       printerName);
}

static INT32 InstDeleteMachineJobCodeValues(LPCWSTR printerName)
{
    return DeleteNamed(HKEY_LOCAL_MACHINE, kMachineJobCodeKeys,
                       (UINT)(sizeof kMachineJobCodeKeys / sizeof kMachineJobCodeKeys[0]), printerName);
}

// ---- the modes ----------------------------------------------------------------------------------------------------

INT32 InstCleanCsrEntries(HANDLE printer, PRINTER_INFO_2W* info, BOOL marker, INT32 mode)
{
    if (!printer || mode < 0 || mode > INST_CSR_QUEUE_VALUES) return 1;
    PRINTER_INFO_2W* own = info ? NULL : (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    PRINTER_INFO_2W* pi = info ? info : own;
    if (!pi) return 1;
    if (mode == INST_CSR_QUEUE_VALUES) {
        InstDeleteMachineJobCodeValues(pi->pPrinterName);
        InstDeleteUserJobCodeValues(pi->pPrinterName);
    } else {
        const CsrModeRow* m = &kModes[mode];
        if (m->commonFiles) InstCsrCleanIniFiles(printer, pi, INST_FILE_COMMON, marker);
        if (m->userFiles) InstCsrCleanIniFiles(printer, pi, INST_FILE_PER_USER, marker);
        if (m->otherInis) {
            InstCsrCleanIniFile(printer, pi, 0);
            InstCsrCleanIniFile(printer, pi, 1);
        }
        if (m->machineKeys) InstCsrCleanMachineJobCodes();
        if (m->userKeys) InstCsrCleanUserJobCodes();
    }
    if (own) UtilFreeGlobal(own);
    StoreInstall()->forgetIdleChecks();
    return 0;
}

INT32 InstCleanCsrEntriesUi(HANDLE printer, PRINTER_INFO_2W* info)
{
    if (!InstTakeMutex()) return 1;
    INT32 r = InstCleanCsrEntries(printer, info, FALSE, INST_CSR_UI);
    if (!InstReleaseMutex()) r = 1;  // the files' clean-up did not reach the disk
    return r;
}

INT32 InstCleanCsrPrinterValues(HANDLE printer, PRINTER_INFO_2W* info)
{
    return InstCleanCsrEntries(printer, info, FALSE, INST_CSR_QUEUE_VALUES);
}
