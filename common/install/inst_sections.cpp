// Section copies between INI files and the path pieces of the one-time corrections: a section is
// read whole (the buffer grows up to a limit) and written in one call, and list entries are moved
// between folders by their plain file names only.
#include "inst_sections.h"
#include "settings/base/util.h"

BOOL InstCopyIniSection(LPCWSTR src, LPCWSTR from, LPCWSTR dst, LPCWSTR to, DWORD limit)
{
    DWORD chars = limit < 4096 ? limit : 4096;
    for (;;) {
        LPWSTR buf = (LPWSTR)UtilAllocZero(chars * sizeof(WCHAR));
        if (!buf) return FALSE;
        DWORD n = IniGetSection(from, buf, chars, src);
        if (n + 2 >= chars && chars < limit) {
            UtilFreeGlobal(buf);
            chars = chars * 2 > limit ? limit : chars * 2;
            continue;
        }
        BOOL ok = n + 2 < chars || n == 0;
        if (ok && n) ok = IniWriteSection(to, buf, dst);
        UtilFreeGlobal(buf);
        if (ok) IniFlush(dst);
        return ok;
    }
}

UINT InstFolderLength(LPCWSTR path)
{
    UINT len = 0;
    for (UINT i = 0; path[i]; i++)
        if (path[i] == '\\') len = i + 1;
    return len;
}

BOOL InstIsInFolder(LPCWSTR path, LPCWSTR folder)
{
    if (!path || !folder) return FALSE;
    UINT n = InstFolderLength(path), f = (UINT)lstrlenW(folder);
    while (f && folder[f - 1] == '\\') f--;
    return f && n == f + 1 && CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, path, (int)f, folder, (int)f) == CSTR_EQUAL;
}

LPCWSTR InstPlainFileName(LPCWSTR path)
{
    if (!path) return NULL;
    LPCWSTR name = path + InstFolderLength(path);
    if (!name[0] || !lstrcmpW(name, TEXT(".")) || !lstrcmpW(name, TEXT(".."))) return NULL;
    for (LPCWSTR p = name; *p; p++)
        if (*p == '/' || *p == ':') return NULL;
    return name;
}

BOOL InstJoinPath(LPWSTR out, LPCWSTR folder, LPCWSTR name)
{
    UINT f = (UINT)lstrlenW(folder);
    while (f && folder[f - 1] == '\\') f--;
    if (f + 1 + (UINT)lstrlenW(name) >= MAX_PATH) return FALSE;
    lstrcpynW(out, folder, (int)f + 1);
    out[f] = '\\';
    lstrcpyW(out + f + 1, name);
    return TRUE;
}
