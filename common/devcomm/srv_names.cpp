// Names of the print-server synchronisation: the printer's folder name and the file names the
// server lists. The driver runs this as the system account, so a name the server sends is used
// only when it names a file in the folder it is meant for: a name with a path separator, a drive
// colon, "." or "..", a control character or a wildcard is refused, never cut down to a part.
#include "devcomm/srv.h"

static BOOL IsRefusedChar(UINT c)
{
    if (c < 0x20 || c == 0x7F) return TRUE;
    switch (c) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|': return TRUE;
    default: return FALSE;
    }
}

BOOL SrvIsPlainFileName(LPCWSTR name)
{
    if (!name || !name[0]) return FALSE;
    UINT n = 0;
    for (; name[n]; n++) {
        if (n >= MAX_PATH - 1 || IsRefusedChar(name[n])) return FALSE;
    }
    if (name[0] == '.' && (n == 1 || (n == 2 && name[1] == '.'))) return FALSE;
    return TRUE;
}

BOOL SrvIsPlainFileNameA(LPCSTR name)
{
    if (!name || !name[0]) return FALSE;
    UINT n = 0;
    for (; name[n]; n++) {
        if (n >= MAX_PATH - 1 || IsRefusedChar((BYTE)name[n])) return FALSE;
    }
    if (name[0] == '.' && (n == 1 || (n == 2 && name[1] == '.'))) return FALSE;
    return TRUE;
}

BOOL SrvSanitizeName(LPCWSTR name, LPWSTR out, UINT capacity)
{
    if (!out || capacity == 0) return FALSE;
    out[0] = 0;
    if (!name) return FALSE;
    UINT k = 0;
    for (UINT i = 0; name[i]; i++) {
        WCHAR c = name[i];
        if (c == '"' || c == '*' || c == '/' || c == '<' || c == '>' || c == '?' || c == '\\' || c == '|') continue;
        if (k + 1 >= capacity) {
            out[0] = 0;
            return FALSE;
        }
        out[k++] = c;
    }
    out[k] = 0;
    if (!SrvIsPlainFileName(out)) {
        out[0] = 0;
        return FALSE;
    }
    return TRUE;
}

BOOL SrvListedFileName(LPCSTR entry, LPSTR out, UINT capacity)
{
    if (!out || capacity == 0) return FALSE;
    out[0] = 0;
    if (!entry) return FALSE;
    LPCSTR base = NULL;
    for (LPCSTR p = entry; *p; p++)
        if (*p == '\\') base = p + 1;
    if (!base || !SrvIsPlainFileNameA(base)) return FALSE;
    UINT n = (UINT)lstrlenA(base);
    if (n + 1 > capacity) return FALSE;
    memcpy(out, base, n + 1);
    return TRUE;
}
