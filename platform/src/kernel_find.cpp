// Searching a folder: FindFirstFileW, FindNextFileW and FindClose. The entries of the folder
// are read once when the search starts, matched against the last component of the pattern
// ('*' any run of characters, '?' one character, without regard to case; a final ".*" also
// matches a name without an extension) and returned in the order of their upper-case names,
// "." and ".." first as an NTFS folder lists them (a drive's root has neither).
#include "kernel_internal.h"
#include <algorithm>
#include <dirent.h>
#include <errno.h>
#include <vector>

namespace {
struct FindObject : PlatObject {
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next;
};

void DestroyFind(PlatObject* obj) { delete static_cast<FindObject*>(obj); }

bool Match(const char16_t* p, const char16_t* n)
{
    // Iterative matching with one back-tracking point for the last '*' seen.
    const char16_t* starP = NULL;
    const char16_t* starN = NULL;
    for (;;) {
        if (*p == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (!*n) {
            // Only '*'s, or a final ".*", may remain.
            while (*p == '*') p++;
            if (p[0] == '.' && p[1] == '*') {
                p += 2;
                while (*p == '*') p++;
            }
            if (!*p) return true;
        } else if (*p == '?' || (*p && PlatFoldCase(*p) == PlatFoldCase(*n))) {
            p++;
            n++;
            continue;
        }
        if (!starP || !*starN) return false;
        p = starP;
        n = ++starN;
    }
}

bool FillEntry(const std::string& dir, const std::string& name, const std::u16string& wname, WIN32_FIND_DATAW* d)
{
    std::string host = dir + "/" + name;
    struct stat st;
    if (stat(host.c_str(), &st) != 0 && lstat(host.c_str(), &st) != 0) return false;
    if (wname.size() >= MAX_PATH) return false;
    memset(d, 0, sizeof *d);
    ULONGLONG c, a, w;
    KStoredRecord stored = KReadStoredRecord(host);
    KHostTimes(host, st, &c, &a, &w, &stored);
    d->dwFileAttributes = KHostAttributes(host, st, nullptr, &stored);
    d->ftCreationTime = KFileTimeMake(c);
    d->ftLastAccessTime = KFileTimeMake(a);
    d->ftLastWriteTime = KFileTimeMake(w);
    ULONGLONG size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
    d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d->nFileSizeLow = static_cast<DWORD>(size);
    memcpy(d->cFileName, wname.c_str(), (wname.size() + 1) * sizeof(WCHAR));
    return true;
}

// Sort key: "." and ".." first, then the upper-case name.
bool EntryBefore(const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b)
{
    auto rank = [](const WIN32_FIND_DATAW& e) {
        if (e.cFileName[0] == '.' && e.cFileName[1] == 0) return 0;
        if (e.cFileName[0] == '.' && e.cFileName[1] == '.' && e.cFileName[2] == 0) return 1;
        return 2;
    };
    int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    int c = PlatWcsICmp(a.cFileName, b.cFileName);
    if (c != 0) return c < 0;
    return std::u16string(a.cFileName) < std::u16string(b.cFileName);
}
}

PLAT_EXPORT HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData)
{
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    size_t len = PlatWcsLen(lpFileName);
    if (len == 0 || lpFileName[len - 1] == '\\' || lpFileName[len - 1] == '/') {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string full;
    std::string host;
    if (!PlatFullWindowsPath(lpFileName, full) || !PlatMapPath(full.c_str(), host, PLAT_MAP_WILDCARDS))
        return INVALID_HANDLE_VALUE;
    size_t bs = full.rfind('\\');
    std::u16string pattern = full.substr(bs + 1);
    // A search sees the profile writes of the process: those of the files its pattern finds.
    PlatPublishHeldProfileWritesOf(
        PlatHostDirOf(host), true,
        [](const std::string& name, const void* with) {
            return Match(static_cast<const std::u16string*>(with)->c_str(), PlatUtf8ToWide(name.c_str()).c_str());
        },
        &pattern);
    bool atRoot = bs == 2 && full[1] == ':';
    if (full.size() >= 2 && full[0] == '\\' && full[1] == '\\') {
        // "\\server\share\pattern": the share's root has no "." and "..".
        size_t s1 = full.find('\\', 2);
        atRoot = s1 != std::u16string::npos && full.find('\\', s1 + 1) == bs;
    }
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string dir = host.substr(0, host.rfind('/'));
    DIR* d = opendir(dir.c_str());
    if (!d) {
        SetLastError(errno == ENOTDIR || errno == ENOENT ? ERROR_PATH_NOT_FOUND : PlatErrnoToWin32(errno));
        return INVALID_HANDLE_VALUE;
    }
    FindObject* f = new FindObject;
    PlatObjectInit(f, PLAT_H_FIND, DestroyFind);
    f->next = 0;
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        bool dot = name == "." || name == "..";
        if (dot && atRoot) continue;
        std::u16string wname = PlatUtf8ToWide(name.c_str());
        if (!Match(pattern.c_str(), wname.c_str())) continue;
        WIN32_FIND_DATAW data;
        if (FillEntry(dir, name, wname, &data)) f->entries.push_back(data);
    }
    closedir(d);
    if (f->entries.empty()) {
        delete f;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(f->entries.begin(), f->entries.end(), EntryBefore);
    *lpFindFileData = f->entries[0];
    f->next = 1;
    HANDLE h = PlatHandleAlloc(f);
    if (!h) {
        delete f;
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return h;
}

PLAT_EXPORT BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData)
{
    FindObject* f = static_cast<FindObject*>(PlatHandleRef(hFindFile, PLAT_H_FIND));
    if (!f) return FALSE;
    BOOL ok = FALSE;
    if (f->next < f->entries.size()) {
        if (lpFindFileData) *lpFindFileData = f->entries[f->next];
        f->next++;
        ok = TRUE;
    } else {
        SetLastError(ERROR_NO_MORE_FILES);
    }
    PlatObjectRelease(f);
    return ok;
}

PLAT_EXPORT BOOL WINAPI FindClose(HANDLE hFindFile) { return PlatHandleClose(hFindFile, PLAT_H_FIND); }
