// The INI helpers of storage and the printer initialisation: directives read and written, the
// character and path tests of their values.
#include "store_ini.h"
#include "settings/base/util.h"
#include <strsafe.h>

// A default no INI value can equal: a value never holds a control character the profile API
// would keep, and no real directive begins with one.
static const WCHAR kAbsent[] = {0x1, 'a', 'b', 's', 0};

INT32 StoreReadDirective(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, LPWSTR out, UINT capacity)
{
    if (!out || capacity < 2) return STORE_VALUE_ABSENT;
    out[0] = 0;
    if (!iniPath || !section || !key) return STORE_VALUE_ABSENT;
    // One character more than the caller keeps tells a value that was cut.
    WCHAR* buf = (WCHAR*)UtilAllocZero((capacity + 1) * sizeof(WCHAR));
    if (!buf) return STORE_VALUE_ABSENT;
    DWORD n = IniGetString(section, key, kAbsent, buf, capacity + 1, iniPath);
    INT32 result;
    if (lstrcmpW(buf, kAbsent) == 0) {
        result = STORE_VALUE_ABSENT;
    } else if (n >= capacity) {
        lstrcpynW(out, buf, (int)capacity);
        result = STORE_VALUE_TOO_LONG;
    } else {
        lstrcpynW(out, buf, (int)capacity);
        result = (INT32)n;
    }
    UtilFreeGlobal(buf);
    return result;
}

BOOL StoreKeyPresent(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key)
{
    WCHAR probe[8];
    return StoreReadDirective(iniPath, section, key, probe, 8) != STORE_VALUE_ABSENT;
}

BOOL StoreDeleteKey(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, INT32 keepTimeMode)
{
    // A key the section holds more than once goes with all its lines: a removal takes the first
    // of them, and the next one would be read (and a directive applied) again on the next run.
    for (UINT removed = 0; StoreKeyPresent(iniPath, section, key); removed++) {
        if (removed >= STORE_DELETE_MOST_LINES) return FALSE;
        BOOL ok = keepTimeMode < 0 ? IniWriteString(section, key, NULL, iniPath)
                                   : IniWriteStringKeepTime(section, key, NULL, iniPath, keepTimeMode);
        if (!ok) return FALSE;
    }
    return TRUE;
}

BOOL StoreWriteKeyIfChanged(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, LPCWSTR value)
{
    WCHAR cur[MAX_PATH + 2];
    INT32 n = StoreReadDirective(iniPath, section, key, cur, MAX_PATH + 2);
    if (n >= 0 && lstrcmpW(cur, value) == 0) return TRUE;
    return IniWriteString(section, key, value, iniPath);
}

BOOL StoreIsDigits(LPCWSTR text)
{
    if (!text || !text[0]) return FALSE;
    for (; *text; text++)
        if (*text < '0' || *text > '9') return FALSE;
    return TRUE;
}

BOOL StoreIsAlnum(LPCWSTR text)
{
    if (!text || !text[0]) return FALSE;
    for (; *text; text++) {
        WCHAR c = *text;
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return FALSE;
    }
    return TRUE;
}

static WCHAR Lower(WCHAR c) { return (c >= 'A' && c <= 'Z') ? (WCHAR)(c + ('a' - 'A')) : c; }

BOOL StoreHasPrefixNoCase(LPCWSTR text, LPCWSTR prefix)
{
    if (!text || !prefix) return FALSE;
    for (; *prefix; prefix++, text++)
        if (!*text || Lower(*text) != Lower(*prefix)) return FALSE;
    return TRUE;
}

BOOL StoreIsDirectory(LPCWSTR path)
{
    if (!path || !path[0]) return FALSE;
    DWORD a = GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL StoreHasDrive(LPCWSTR path) { return path && path[0] && path[1] == ':'; }

// A listed name with its %windir%/%sysdir% prefix expanded (no per-user redirection); a name
// without drive letter goes to the system directory. 1 when a usable path results.
BOOL StoreExpandPlainPath(LPWSTR path)
{
    static const struct {
        LPCWSTR prefix;
        BOOL system;
    } kPrefixes[] = {
        {TEXT("%windir%"), FALSE},
        {TEXT("%sysdir%"), TRUE},
    };
    WCHAR out[MAX_PATH], dir[MAX_PATH];
    for (const auto& p : kPrefixes) {
        int len = lstrlenW(p.prefix);
        if (!StoreHasPrefixNoCase(path, p.prefix)) continue;
        UINT n = p.system ? GetSystemDirectoryW(dir, MAX_PATH) : GetWindowsDirectoryW(dir, MAX_PATH);
        LPCWSTR rest = path + len;
        if (!n || n >= MAX_PATH || (int)n + lstrlenW(rest) + 2 >= MAX_PATH) return FALSE;
        StringCchPrintfW(out, ARRAYSIZE(out), rest[0] == '\\' ? TEXT("%s%s") : TEXT("%s\\%s"), dir, rest);
        lstrcpynW(path, out, MAX_PATH);
        return TRUE;
    }
    if (StoreHasDrive(path)) return TRUE;
    if (!path[0] || !PathJoinSystemDir(out, MAX_PATH, path)[0]) return FALSE;
    lstrcpynW(path, out, MAX_PATH);
    return TRUE;
}
