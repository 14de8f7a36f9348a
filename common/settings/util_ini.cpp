// INI files through the profile API: the section-name rule before every call and a flush
// after every write, so that other processes see the change at once.
#include "util.h"

LPWSTR IniSanitizeSectionName(LPWSTR name)
{
    if (!name) return NULL;
    for (LPWSTR p = name; *p; p++)
        if (*p == '[' || *p == ']') *p = ',';
    return name;
}

LPCWSTR IniGetBatchInstallDoneKey(void)
{
    return TEXT("BatchInstallDone");
}

// A sanitised copy of the section name (at least 261 characters, longer names whole), or
// NULL when it cannot be allocated. A NULL section stays NULL (the profile API then lists
// the section names); `failed` tells the two apart.
static LPWSTR CopySection(LPCWSTR section, BOOL* failed)
{
    *failed = FALSE;
    if (!section) return NULL;
    int n = lstrlenW(section);
    int cap = n + 1 > 261 ? n + 1 : 261;
    LPWSTR copy = (LPWSTR)UtilAllocZero((DWORD)cap * sizeof(WCHAR));
    if (!copy) {
        *failed = TRUE;
        return NULL;
    }
    CopyMemory(copy, section, (size_t)(n + 1) * sizeof(WCHAR));
    return IniSanitizeSectionName(copy);
}

UINT IniGetInt(LPCWSTR section, LPCWSTR key, INT def, LPCWSTR file)
{
    BOOL failed;
    LPWSTR sec = CopySection(section, &failed);
    if (failed) return (UINT)def;
    UINT v = GetPrivateProfileIntW(sec, key, def, file);
    UtilFreeGlobal(sec);
    return v;
}

DWORD IniGetString(LPCWSTR section, LPCWSTR key, LPCWSTR def, LPWSTR out, DWORD size, LPCWSTR file)
{
    if (!out || size == 0) return 0;
    BOOL failed;
    LPWSTR sec = CopySection(section, &failed);
    if (failed) {
        ZeroMemory(out, (size_t)size * sizeof(WCHAR));
        DWORD n = 0;
        if (def)
            while (n + 1 < size && def[n]) {
                out[n] = def[n];
                n++;
            }
        return n;
    }
    DWORD n = GetPrivateProfileStringW(sec, key, def, out, size, file);
    UtilFreeGlobal(sec);
    return n;
}

BOOL IniWriteString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file)
{
    BOOL failed;
    LPWSTR sec = CopySection(section, &failed);
    if (failed) return FALSE;
    BOOL ok = WritePrivateProfileStringW(sec, key, value, file);
    // Flush the profile cache of this file to disk.
    WritePrivateProfileStringW(NULL, NULL, NULL, file);
    UtilFreeGlobal(sec);
    return ok;
}

// Opens the file for reading and writing, creating it empty when missing.
static HANDLE OpenForTime(LPCWSTR file)
{
    return CreateFileW(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       NULL);
}

BOOL IniWriteStringKeepTime(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file, int mode)
{
    if (!file) return FALSE;
    FILETIME lastWrite;
    BOOL haveTime = FALSE;
    HANDLE h = OpenForTime(file);
    if (h != INVALID_HANDLE_VALUE) {
        haveTime = GetFileTime(h, NULL, NULL, &lastWrite);
        CloseHandle(h);
    }
    if (!haveTime && mode == 1) return FALSE;

    BOOL result = FALSE;
    if (mode == 0 || (mode == 1 && haveTime)) result = IniWriteString(section, key, value, file);

    if (haveTime) {
        h = OpenForTime(file);
        if (h != INVALID_HANDLE_VALUE) {
            SetFileTime(h, NULL, NULL, &lastWrite);
            CloseHandle(h);
        }
    }
    return result;
}

LONG UtilParseLong(LPCWSTR s)
{
    if (!s) return 0;
    while (*s == ' ' || *s == '\t') s++;
    BOOL negative = FALSE;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    INT64 v = 0;
    for (; *s >= '0' && *s <= '9'; s++)
        if ((v = v * 10 + (*s - '0')) > 0x80000000LL) v = 0x80000000LL;
    if (negative) v = -v;
    return (LONG)(v > 0x7FFFFFFFLL ? 0x7FFFFFFFLL : v);
}
