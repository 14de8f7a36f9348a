// Emptying a directory tree, and removing the default data directory.
//
// The data directory is writable by every user of the machine, so the walk never follows a
// link or junction planted in it: such an entry is removed itself and what it points to is
// left alone.
#include "util.h"
#include "loc_dirs.h"

static BOOL IsDotEntry(LPCWSTR name) { return !lstrcmpiW(name, TEXT(".")) || !lstrcmpiW(name, TEXT("..")); }

// Removes a link entry (symbolic link, junction or other reparse point) without touching
// its target.
static void RemoveLinkEntry(LPCWSTR path, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (RemoveDirectoryW(path)) return;
    }
    DeleteFileW(path);
}

int PathForEachEntry(LPCWSTR directory, PathEntryFn visit, void* user)
{
    if (!directory || !visit) return 0;
    WCHAR path[MAX_PATH];
    int d = lstrlenW(directory);
    if (d + 4 + 1 > MAX_PATH) return 0;
    CopyMemory(path, directory, (size_t)d * sizeof(WCHAR));
    lstrcpynW(path + d, TEXT("\\*.*"), 5);

    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(path, &fd);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        if (IsDotEntry(fd.cFileName)) continue;
        int n = lstrlenW(fd.cFileName);
        if (d + 1 + n + 1 > MAX_PATH) continue;  // too long for the walk's buffer: skipped
        path[d] = '\\';
        CopyMemory(path + d + 1, fd.cFileName, (size_t)(n + 1) * sizeof(WCHAR));
        visit(path, &fd, user);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    return 1;
}

static void DeleteEntry(LPCWSTR path, const WIN32_FIND_DATAW* entry, void* user)
{
    DWORD attr = entry->dwFileAttributes;
    // Asked again just before the walk goes in: an entry swapped for a link since the
    // enumeration saw it is not followed either.
    if ((attr & FILE_ATTRIBUTE_DIRECTORY) && !(attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
        DWORD now = GetFileAttributesW(path);
        if (now != INVALID_FILE_ATTRIBUTES) attr = now;
    }
    if (attr & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveLinkEntry(path, attr);
    } else if (attr & FILE_ATTRIBUTE_DIRECTORY) {
        PathDeleteTree(path);
        RemoveDirectoryW(path);
    } else {
        // Attributes are not reset: read-only files stay.
        DeleteFileW(path);
    }
}

int PathDeleteTree(LPCWSTR directory) { return PathForEachEntry(directory, DeleteEntry, NULL); }

int PathRemoveDefaultDataDir(LPVOID ignored)
{
    WCHAR dir[MAX_PATH];
    dir[0] = 0;
    if (!LocGetDefaultDataDir(dir, MAX_PATH) || !dir[0]) return 0;
    if (!PathDeleteTree(dir)) return 0;
    return RemoveDirectoryW(dir) ? 1 : 0;
}
