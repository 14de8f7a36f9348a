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

LPCWSTR IniGetBatchInstallDoneKey(void) { return TEXT("BatchInstallDone"); }

// The section name as the profile API is to see it: the caller's own name when it holds no
// bracket, else a sanitised copy (at least 261 characters, longer names whole) that
// SectionDone frees. A NULL section stays NULL (the profile API then lists the section
// names). `failed` is set when a copy is needed and cannot be allocated.
static LPWSTR SectionFor(LPCWSTR section, BOOL* failed)
{
    *failed = FALSE;
    if (!section) return NULL;
    int n = lstrlenW(section);
    BOOL bracket = FALSE;
    for (int i = 0; i < n && !bracket; i++) bracket = section[i] == '[' || section[i] == ']';
    if (!bracket) return (LPWSTR)section;
    int cap = n + 1 > 261 ? n + 1 : 261;
    LPWSTR copy = (LPWSTR)UtilAllocZero((DWORD)cap * sizeof(WCHAR));
    if (!copy) {
        *failed = TRUE;
        return NULL;
    }
    CopyMemory(copy, section, (size_t)(n + 1) * sizeof(WCHAR));
    return IniSanitizeSectionName(copy);
}

static void SectionDone(LPWSTR sec, LPCWSTR section)
{
    if (sec && sec != section) UtilFreeGlobal(sec);
}

void IniFlush(LPCWSTR file)
{
    // The all-NULL write flushes the profile cache of the file to disk.
    WritePrivateProfileStringW(NULL, NULL, NULL, file);
}

UINT IniGetInt(LPCWSTR section, LPCWSTR key, INT def, LPCWSTR file)
{
    BOOL failed;
    LPWSTR sec = SectionFor(section, &failed);
    if (failed) return (UINT)def;
    UtilNoteFileRead();
    UINT v = GetPrivateProfileIntW(sec, key, def, file);
    SectionDone(sec, section);
    return v;
}

DWORD IniGetString(LPCWSTR section, LPCWSTR key, LPCWSTR def, LPWSTR out, DWORD size, LPCWSTR file)
{
    if (!out || size == 0) return 0;
    BOOL failed;
    LPWSTR sec = SectionFor(section, &failed);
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
    UtilNoteFileRead();
    DWORD n = GetPrivateProfileStringW(sec, key, def, out, size, file);
    SectionDone(sec, section);
    return n;
}

BOOL IniWriteString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file)
{
    BOOL failed;
    LPWSTR sec = SectionFor(section, &failed);
    if (failed) return FALSE;
    BOOL ok = WritePrivateProfileStringW(sec, key, value, file);
    IniFlush(file);
    SectionDone(sec, section);
    return ok;
}

DWORD IniGetSection(LPCWSTR section, LPWSTR out, DWORD size, LPCWSTR file)
{
    if (!out || size == 0) return 0;
    BOOL failed;
    LPWSTR sec = SectionFor(section, &failed);
    if (failed || !sec) {
        out[0] = 0;
        if (size > 1) out[1] = 0;
        return 0;
    }
    UtilNoteFileRead();
    DWORD n = GetPrivateProfileSectionW(sec, out, size, file);
    SectionDone(sec, section);
    return n;
}

BOOL IniWriteSection(LPCWSTR section, LPCWSTR entries, LPCWSTR file)
{
    BOOL failed;
    LPWSTR sec = SectionFor(section, &failed);
    if (failed || !sec) return FALSE;
    BOOL ok = WritePrivateProfileSectionW(sec, entries, file);
    IniFlush(file);
    SectionDone(sec, section);
    return ok;
}

// The ANSI form of SectionFor, for the INI files that are read through the ANSI calls.
static LPSTR SectionForA(LPCSTR section, BOOL* failed)
{
    *failed = FALSE;
    if (!section) return NULL;
    int n = lstrlenA(section);
    BOOL bracket = FALSE;
    for (int i = 0; i < n && !bracket; i++) bracket = section[i] == '[' || section[i] == ']';
    if (!bracket) return (LPSTR)section;
    LPSTR copy = (LPSTR)UtilAllocZero((DWORD)n + 1);
    if (!copy) {
        *failed = TRUE;
        return NULL;
    }
    for (int i = 0; i <= n; i++) copy[i] = section[i] == '[' || section[i] == ']' ? ',' : section[i];
    return copy;
}

UINT IniGetIntA(LPCSTR section, LPCSTR key, INT def, LPCSTR file)
{
    BOOL failed;
    LPSTR sec = SectionForA(section, &failed);
    if (failed) return (UINT)def;
    UtilNoteFileRead();
    UINT v = GetPrivateProfileIntA(sec, key, def, file);
    if (sec && sec != section) UtilFreeGlobal(sec);
    return v;
}

DWORD IniGetStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, DWORD size, LPCSTR file)
{
    if (!out || size == 0) return 0;
    BOOL failed;
    LPSTR sec = SectionForA(section, &failed);
    if (failed) {
        ZeroMemory(out, size);
        DWORD n = 0;
        if (def)
            while (n + 1 < size && def[n]) {
                out[n] = def[n];
                n++;
            }
        return n;
    }
    UtilNoteFileRead();
    DWORD n = GetPrivateProfileStringA(sec, key, def, out, size, file);
    if (sec && sec != section) UtilFreeGlobal(sec);
    return n;
}

// Opens the file for reading and writing, creating it empty when missing.
static HANDLE OpenForTime(LPCWSTR file)
{
    return CreateFileW(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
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
