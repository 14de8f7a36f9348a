// Building paths in the Windows, system, driver, data and per-user directories, resolving
// "..\" against the system directory and expanding the two system variables that may
// start a configured path. A path that does not fit its buffer comes back empty.
#include "util.h"
#include "loc_dirs.h"
#include "env.h"

// dir + "\" + name into the buffer; empty when the whole does not fit.
static LPWSTR JoinDirName(LPWSTR buf, int size, LPCWSTR dir, LPCWSTR name)
{
    // The sum counts the separator and the terminator: "C:\Windows" and "a.ini" need 10 + 1 + 5 +
    // 1 = 17 characters.
    int d = lstrlenW(dir), n = lstrlenW(name);
    if (d + 1 + n + 1 > size) {
        buf[0] = 0;
        return buf;
    }
    // The name may live in the output buffer (callers pass a rest of the path there).
    MoveMemory(buf + d + 1, name, (size_t)(n + 1) * sizeof(WCHAR));
    // The directory goes in second, since it would overwrite a name that starts in this buffer.
    // dir itself must lie outside buf.
    MoveMemory(buf, dir, (size_t)d * sizeof(WCHAR));
    buf[d] = '\\';
    return buf;
}

// The join functions return at once on such arguments and leave the buffer as it was, not emptied.
static BOOL BadJoinArgs(LPWSTR buf, int size, LPCWSTR name) { return !buf || !name || size <= 0; }

// The result 1 only says that the arguments were usable. A failed query or a buffer that is too
// small shows as an empty text.
int PathGetSystemWindowsDir(LPWSTR buf, int size)
{
    if (!buf || size <= 0) return 0;
    UINT n = GetSystemWindowsDirectoryW(buf, (UINT)size);
    // For a short buffer the call returns the size it needs, so n >= size means that no path was
    // delivered.
    if (n == 0 || n >= (UINT)size) buf[0] = 0;
    return 1;
}

LPWSTR PathJoinWindowsDir(LPWSTR buf, int size, LPCWSTR name)
{
    if (BadJoinArgs(buf, size, name)) return buf;
    WCHAR dir[MAX_PATH];
    UINT n = GetWindowsDirectoryW(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        buf[0] = 0;
        return buf;
    }
    return JoinDirName(buf, size, dir, name);
}

LPWSTR PathJoinSystemDir(LPWSTR buf, int size, LPCWSTR name)
{
    if (BadJoinArgs(buf, size, name)) return buf;
    WCHAR dir[MAX_PATH];
    UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        buf[0] = 0;
        return buf;
    }
    return JoinDirName(buf, size, dir, name);
}

LPWSTR PathJoinDataDir(LPWSTR buf, int size, LPCWSTR name, DriverContext* ctx)
{
    if (BadJoinArgs(buf, size, name)) return buf;
    WCHAR dir[MAX_PATH];
    dir[0] = 0;
    // dir is emptied beforehand, so a lookup that reports success without giving a path also ends
    // in an empty result.
    if (!LocGetDataDir(dir, MAX_PATH, ctx) || !dir[0]) {
        buf[0] = 0;
        return buf;
    }
    return JoinDirName(buf, size, dir, name);
}

LPWSTR PathJoinDataDirFromInfo(LPWSTR buf, int size, LPCWSTR name, DriverContext* ctx, PRINTER_INFO_2W* info)
{
    if (BadJoinArgs(buf, size, name)) return buf;
    WCHAR dir[MAX_PATH];
    dir[0] = 0;
    if (!LocGetDataDirFromInfo(dir, MAX_PATH, ctx, info) || !dir[0]) {
        buf[0] = 0;
        return buf;
    }
    return JoinDirName(buf, size, dir, name);
}

LPWSTR PathJoinUserDir(LPWSTR buf, int size, LPCWSTR name, HANDLE printer)
{
    if (BadJoinArgs(buf, size, name)) return buf;
    WCHAR dir[MAX_PATH];
    dir[0] = 0;
    if (!LocGetUserDirByHandle(dir, MAX_PATH, printer) || !dir[0]) {
        buf[0] = 0;
        return buf;
    }
    return JoinDirName(buf, size, dir, name);
}

// The name may lie in the output buffer. When no driver path can be had, the buffer keeps its old
// content, so a caller that tests for an empty path clears it first, as PathSyncToSystemDir does.
LPWSTR PathJoinDriverDirFromInfo(LPWSTR buf, int size, LPCWSTR name, HANDLE printer, DRIVER_INFO_3W* info)
{
    if (BadJoinArgs(buf, size, name)) return buf;
    DRIVER_INFO_3W* queried = NULL;
    // queried is set only for a block fetched here, so that the frees below leave the caller's
    // info alone.
    if (!info) info = queried = (DRIVER_INFO_3W*)EnvGetDriverInfo(printer, 3);
    if (!info || !info->pDriverPath) {
        UtilFreeGlobal(queried);
        return buf;
    }
    // The driver directory is the driver file's folder, with its trailing backslash.
    LPCWSTR path = info->pDriverPath;
    int cut = -1;
    for (int i = 0; path[i]; i++)
        if (path[i] == '\\') cut = i + 1;
    int n = lstrlenW(name);
    // cut already includes the backslash: "C:\drv\x.dll" gives 7, and only the name and the
    // terminator are added.
    if (cut <= 0 || cut + n + 1 > size) {
        buf[0] = 0;
    } else {
        MoveMemory(buf + cut, name, (size_t)(n + 1) * sizeof(WCHAR));
        CopyMemory(buf, path, (size_t)cut * sizeof(WCHAR));
    }
    // Freed only after the copy, because path points into this block.
    UtilFreeGlobal(queried);
    return buf;
}

LPWSTR PathJoinDriverDir(LPWSTR buf, int size, LPCWSTR name, HANDLE printer)
{
    return PathJoinDriverDirFromInfo(buf, size, name, printer, NULL);
}

// The result is empty unless the path starts with "..\". path must not be the output buffer, which
// is cleared before path is read.
LPWSTR PathResolveSystemRelative(LPWSTR buf, int size, LPCWSTR path)
{
    if (!buf || !path || size <= 0) return buf;
    buf[0] = 0;
    // Count and skip the leading "..\" groups.
    int k = 0;
    LPCWSTR rest = path;
    while (rest[0] == '.' && rest[1] == '.' && rest[2] == '\\') {
        rest += 3;
        k++;
    }
    if (k == 0) return buf;

    WCHAR dir[MAX_PATH];
    UINT len = GetSystemDirectoryW(dir, MAX_PATH);
    if (len == 0 || len >= MAX_PATH) return buf;
    // Walk back to the k-th backslash from the end: that many levels up.
    int cut = (int)len;
    // With "C:\Windows\System32" and k = 2 the search starts at 19 and stops at the backslashes at
    // 10 and 2, so "..\..\x.dll" becomes "C:\x.dll". More levels than the directory has give an
    // empty result.
    for (int found = 0; found < k;) {
        cut--;
        if (cut < 0) return buf;
        if (dir[cut] == '\\') found++;
    }
    int r = lstrlenW(rest);
    if (cut + 1 + r + 1 > size) return buf;
    CopyMemory(buf, dir, (size_t)cut * sizeof(WCHAR));
    buf[cut] = '\\';
    CopyMemory(buf + cut + 1, rest, (size_t)(r + 1) * sizeof(WCHAR));
    return buf;
}

static LPWSTR PathExpandSystemDrive(LPWSTR buf, int size, LPCWSTR rest, DriverContext* ctx)
{
    if (!buf || !rest || size <= 0) return buf;
    WCHAR dir[MAX_PATH];
    UINT len = GetSystemDirectoryW(dir, MAX_PATH);
    int r = lstrlenW(rest);
    // The first three characters of the system directory serve as the drive root, so it must have
    // that many. The 4 is the root plus the terminator.
    if (len < 3 || len >= MAX_PATH || size < r + 4) {
        buf[0] = 0;
        return buf;
    }
    MoveMemory(buf + 3, rest, (size_t)(r + 1) * sizeof(WCHAR));
    CopyMemory(buf, dir, 3 * sizeof(WCHAR));
    return buf;
}

static LPWSTR PathExpandSystemRoot(LPWSTR buf, int size, LPCWSTR rest, DriverContext* ctx)
{
    return PathJoinWindowsDir(buf, size, rest);
}

// TRUE when the path starts with the variable (ASCII letters), compared without regard to case.
static BOOL StartsWithVar(LPCWSTR path, LPCWSTR var, int* varLen)
{
    int i = 0;
    for (; var[i]; i++) {
        // Only the path is raised to upper case, so var must be given in upper case. A path that
        // ends early differs at its terminator, and the loop stops there.
        WCHAR a = path[i], b = var[i];
        if (a >= 'a' && a <= 'z') a = (WCHAR)(a - 'a' + 'A');
        if (a != b) return FALSE;
    }
    *varLen = i;
    return TRUE;
}

// Works in place and only on a variable at the very start. A path with a drive letter returns 1
// unchanged. On 0 the path is either untouched (no variable, or too long) or empty (the expansion
// failed).
int PathExpandSystemVars(LPWSTR path, int size, DriverContext* ctx)
{
    if (!path || size <= 0) return 0;
    if (path[0] && path[1] == ':') return 1;
    int varLen = 0;
    int kind = 0;
    if (StartsWithVar(path, TEXT("%SYSTEMDRIVE%"), &varLen)) kind = 1;
    else if (StartsWithVar(path, TEXT("%SYSTEMROOT%"), &varLen)) kind = 2;
    if (!kind || lstrlenW(path) >= MAX_PATH) return 0;

    WCHAR rest[MAX_PATH];
    // The rest is copied aside because path is also the output of the expansion.
    lstrcpynW(rest, path + varLen, MAX_PATH);
    if (kind == 1) PathExpandSystemDrive(path, size, rest, ctx);
    else PathExpandSystemRoot(path, size, rest, ctx);
    return path[0] != 0;
}

int PathBuildUserCopyName(LPWSTR out, LPCWSTR filePath, int size, DriverContext* ctx)
{
    if (!out || !filePath || !ctx || size <= 0) return 0;
    // filePath must not be the output buffer, since it is read only after this.
    out[0] = 0;
    WorkArea* w = ctx->work;
    PRINTER_INFO_2W* info = w ? w->identity.printerInfo : NULL;
    WCHAR dir[MAX_PATH];
    dir[0] = 0;
    // On a Terminal Server every user keeps a copy of his own, except while installing.
    BOOL perUser = EnvIsTerminalServerCachedForDriver(ctx->printer, w ? w->identity.driverInfo : NULL) &&
                   !(w && (w->kind & 0x40000));
    int found = perUser ? LocGetUserDirFromInfo(dir, MAX_PATH, ctx, info) : LocGetDataDirFromInfo(dir, MAX_PATH, ctx, info);
    if (!found || !dir[0]) return 0;

    WCHAR name[MAX_PATH];
    JoinDirName(name, MAX_PATH, dir, PathGetBaseName(filePath));
    // With the directory "D:\data", "C:\x\form.dat" becomes "D:\data\form.vsr". A filePath ending
    // in a backslash has no base name and fails in PathReplaceExt. The length is tested here
    // because lstrcpynW would cut a long name without notice.
    if (!name[0] || !PathReplaceExt(name, name, TEXT("vsr")) || lstrlenW(name) + 1 > size) {
        out[0] = 0;
        return 0;
    }
    lstrcpynW(out, name, size);
    return 1;
}
