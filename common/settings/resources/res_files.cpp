// The language and bitmap libraries' and the help file's paths (res_files.h).
#include "res_files.h"
#include "settings/items/item_nodes.h"
#include "settings/items/item_language.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_files.h"
#include "settings/base/reg_values.h"

enum { PATH_CHARS = MAX_PATH, RESOURCE_NAME_MIN = 8 };

static BOOL Append(LPWSTR buf, UINT capacity, LPCWSTR tail)
{
    UINT n = (UINT)lstrlenW(buf), m = (UINT)lstrlenW(tail);
    if (n + m + 1 > capacity) return FALSE;
    memcpy(buf + n, tail, (m + 1) * sizeof(WCHAR));
    return TRUE;
}

// The driver directory followed by the description's "UIResDLLName"; the name's start in buf.
static LPWSTR ResourceName(DriverContext* ctx, LPWSTR buf, UINT capacity)
{
    LPCWSTR name = ctx ? DescGetUiResDllName(ctx) : NULL;
    if (!name || !name[0] || !LocGetDriverDir(ctx, buf, capacity)) return NULL;
    UINT dir = (UINT)lstrlenW(buf);
    if (!Append(buf, capacity, name)) {
        buf[0] = 0;
        return NULL;
    }
    return buf + dir;
}

BOOL LocGetLanguageFilePath(DriverContext* ctx, LPWSTR buf, UINT capacity)
{
    if (!buf || !capacity) return FALSE;
    buf[0] = 0;
    LPWSTR file = ResourceName(ctx, buf, capacity);
    if (!file) return FALSE;
    // The two characters before the extension of the file name carry the language.
    LPWSTR dot = NULL;
    for (LPWSTR p = file; *p; p++) {
        if (*p == '\\') {
            file = p + 1;
            dot = NULL;
        } else if (*p == '.') {
            dot = p;
        }
    }
    LPCWSTR code = TblGetLanguageCode(ctx);
    if (dot && dot - file >= 2 && code && code[0] && code[1]) {
        dot[-2] = code[0];
        dot[-1] = code[1];
    }
    return TRUE;
}

BOOL LocGetResourceDllPath(DriverContext* ctx, LPWSTR buf, UINT capacity)
{
    if (!buf || !capacity) return FALSE;
    buf[0] = 0;
    LPWSTR file = ResourceName(ctx, buf, capacity);
    if (!file) return FALSE;
    // The marks sit at fixed places from the end of the name: a shorter name has no place for
    // them (and the places would fall in the directory).
    UINT n = (UINT)lstrlenW(file);
    if (n < RESOURCE_NAME_MIN) {
        buf[0] = 0;
        return FALSE;
    }
    file[n - 8] = 'C';
    file[n - 6] = 'X';
    file[n - 5] = 'X';
    return TRUE;
}

BOOL LocGetHelpFilePath(DriverContext* ctx, LPWSTR buf, UINT capacity)
{
    if (!buf || !capacity) return FALSE;
    buf[0] = 0;
    WCHAR help[PATH_CHARS];
    if (ctx && PrnDataGetHelpFileName(help, sizeof help, ctx)) {
        if (LocGetDriverDir(ctx, buf, capacity) && Append(buf, capacity, help)) return TRUE;
        buf[0] = 0;
        return FALSE;
    }
    if (!LocGetLanguageFilePath(ctx, buf, capacity)) return FALSE;
    UINT n = (UINT)lstrlenW(buf);
    if (n < 3) {
        buf[0] = 0;
        return FALSE;
    }
    lstrcpyW(buf + n - 3, TEXT("hlp"));
    return TRUE;
}
