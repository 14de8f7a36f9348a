// Small file operations and the copy of driver files out of the driver directory with its
// two rules: install when missing, and refresh when the target is not current.
#include "util.h"
#include "loc_dirs.h"
#include "env.h"
#include <strsafe.h>

static LONG volatile g_fileReads;

void UtilNoteFileRead(void) { InterlockedIncrement(&g_fileReads); }
LONG UtilFileReadCount(void) { return InterlockedCompareExchange(&g_fileReads, 0, 0); }

int PathFileExists(LPCWSTR path)
{
    if (!path) return 0;
    UtilNoteFileRead();
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(h);
    return 1;
}

int PathDeleteFile(LPCWSTR path)
{
    if (!path) return 0;
    if (!SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL)) return 0;
    return DeleteFileW(path) ? 1 : 0;
}

int PathDeleteMatching(LPCWSTR pattern)
{
    if (!pattern) return 0;
    WCHAR buf[MAX_PATH];
    if (lstrlenW(pattern) >= MAX_PATH) return 0;
    lstrcpynW(buf, pattern, MAX_PATH);
    int dirLen = 0;
    for (int i = 0; buf[i]; i++)
        if (buf[i] == '\\') dirLen = i + 1;

    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int any = 0;
    do {
        if (!lstrcmpiW(fd.cFileName, TEXT(".")) || !lstrcmpiW(fd.cFileName, TEXT(".."))) continue;
        int n = lstrlenW(fd.cFileName);
        if (dirLen + n + 1 > MAX_PATH) continue;  // a path too long for the buffer is skipped
        CopyMemory(buf + dirLen, fd.cFileName, (size_t)(n + 1) * sizeof(WCHAR));
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            // A link is removed itself; its attributes are not reset, since that would
            // change the file it points to.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && DeleteFileW(buf)) any = 1;
            continue;
        }
        if (SetFileAttributesW(buf, FILE_ATTRIBUTE_NORMAL)) {
            DeleteFileW(buf);
            any = 1;
        }
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    return any;
}

int PathCopyFile(LPCWSTR source, LPCWSTR target, BOOL failIfExists)
{
    if (!source || !target) return 0;
    if (!CopyFileW(source, target, failIfExists)) return 0;
    if (!SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL)) return 0;
    return SetFileAttributesW(target, FILE_ATTRIBUTE_ARCHIVE) ? 1 : 0;
}

int PathClearReadOnly(LPCWSTR path)
{
    if (!path) return 0;
    DWORD attr = GetFileAttributesW(path);
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path, attr & ~(DWORD)FILE_ATTRIBUTE_READONLY);
    return 1;
}

static BOOL ReadLastWriteTime(LPCWSTR path, FILETIME* time)
{
    UtilNoteFileRead();
    HANDLE h = CreateFileW(path, 0, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    BY_HANDLE_FILE_INFORMATION info;
    BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (ok) *time = info.ftLastWriteTime;
    return ok;
}

int PathCompareFileTimes(LPCWSTR first, LPCWSTR second, int mode)
{
    if (!first || !second) return 0;
    FILETIME a, b;
    if (!ReadLastWriteTime(first, &a) || !ReadLastWriteTime(second, &b)) return 0;
    if (mode == 0) return a.dwHighDateTime == b.dwHighDateTime && a.dwLowDateTime == b.dwLowDateTime;
    if (mode == 1) {
        if (b.dwHighDateTime != a.dwHighDateTime) return b.dwHighDateTime > a.dwHighDateTime;
        return b.dwLowDateTime >= a.dwLowDateTime;
    }
    return 0;
}

int PathCreateDir(LPCWSTR path)
{
    if (!path) return 0;
    if (CreateDirectoryW(path, NULL)) return 1;
    return GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
}

int PathReadFile(HANDLE file, LPVOID buffer, DWORD bytes)
{
    DWORD got = 0;
    if (!ReadFile(file, buffer, bytes, &got, NULL)) return -1;
    return (int)got;
}

// Replaces the target by a copy of the source without ever leaving the target missing: the
// copy goes to a temporary name beside the target and is then renamed over it. When the
// copy or the rename fails the old target is still there.
static int ReplaceByCopy(LPCWSTR source, LPCWSTR target)
{
    WCHAR temp[MAX_PATH];
    int n = lstrlenW(target);
    if (n + 2 + 16 + 1 > MAX_PATH) return 0;
    // Unique per thread of the machine: process and thread id.
    StringCchPrintfW(temp, ARRAYSIZE(temp), TEXT("%s.~%08lX%08lX"), target, (LONG)GetCurrentProcessId(),
                     (LONG)GetCurrentThreadId());
    SetFileAttributesW(temp, FILE_ATTRIBUTE_NORMAL);  // a left-over of a crashed copy
    DeleteFileW(temp);
    if (!PathCopyFile(source, temp, FALSE)) {
        SetFileAttributesW(temp, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(temp);
        return 0;
    }
    // A read-only target would refuse to be replaced.
    DWORD attr = GetFileAttributesW(target);
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExW(temp, target, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temp);
        return 0;
    }
    return 1;
}

// The copy rules shared by the copy operations (mode 1 = install when missing, other
// modes = refresh when the time test says the target is not current).
static int ApplyCopyRules(LPCWSTR source, LPCWSTR target, int mode, int compareMode)
{
    if (!source[0] || !target[0]) return 0;
    if (!lstrcmpiW(source, target)) return 1;
    if (mode == 1) {
        if (!PathFileExists(source)) return 0;
        if (PathFileExists(target)) return 1;
        return PathCopyFile(source, target, FALSE);
    }
    if (!PathFileExists(source)) return 0;
    if (PathCompareFileTimes(source, target, compareMode)) return 0;
    if (!PathFileExists(target)) return PathCopyFile(source, target, FALSE);
    return ReplaceByCopy(source, target);
}

// The printer handle that driver-file queries go through.
static HANDLE DriverHandle(DriverContext* ctx) { return ctx->secondPrinter ? ctx->secondPrinter : ctx->printer; }

static DRIVER_INFO_3W* ContextDriverInfo(DriverContext* ctx) { return ctx->work ? ctx->work->identity.driverInfo : NULL; }

int PathSyncToSystemDir(LPCWSTR targetName, LPCWSTR sourceName, int mode, DriverContext* ctx)
{
    if (!targetName || !ctx) return 0;
    WCHAR source[MAX_PATH], target[MAX_PATH];
    source[0] = target[0] = 0;
    PathJoinDriverDirFromInfo(source, MAX_PATH, sourceName ? sourceName : targetName, DriverHandle(ctx),
                              ContextDriverInfo(ctx));
    PathJoinSystemDir(target, MAX_PATH, targetName);
    return ApplyCopyRules(source, target, mode, 1);
}

int PathSyncFromDriverDirCmp(LPCWSTR targetPath, LPCWSTR sourceName, int mode, DriverContext* ctx, int compareMode)
{
    if (!targetPath || !ctx) return 0;
    if (!targetPath[0] || targetPath[1] != ':') return PathSyncToSystemDir(targetPath, sourceName, mode, ctx);
    if (lstrlenW(targetPath) >= MAX_PATH) return 0;
    WCHAR source[MAX_PATH];
    source[0] = 0;
    PathJoinDriverDirFromInfo(source, MAX_PATH, sourceName ? sourceName : PathGetBaseName(targetPath), DriverHandle(ctx),
                              ContextDriverInfo(ctx));
    return ApplyCopyRules(source, targetPath, mode, compareMode);
}

int PathSyncFromDriverDir(LPCWSTR targetPath, LPCWSTR sourceName, int mode, DriverContext* ctx)
{
    return PathSyncFromDriverDirCmp(targetPath, sourceName, mode, ctx, 0);
}

int PathSyncFile(LPCWSTR targetPath, LPCWSTR sourcePath, int mode)
{
    if (!targetPath || !sourcePath) return 0;
    if (!targetPath[0] || targetPath[1] != ':' || !sourcePath[0] || sourcePath[1] != ':') return 0;
    if (lstrlenW(targetPath) >= MAX_PATH || lstrlenW(sourcePath) >= MAX_PATH) return 0;
    return ApplyCopyRules(sourcePath, targetPath, mode, 0);
}
