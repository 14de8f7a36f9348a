// Shipped preset and quality files and the users' copies of them: copying a shipped file into
// a user copy, the header test of a copy, the names the install lists write (expanded into the
// driver, data, Windows or system directory), the data-directory copies and the two name keys
// of a shipped file's language section.
#include <windows.h>
#include "settings/base/loc_names.h"
#include "storage/storage_vsu_load.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "storage/preset_files.h"
#include "settings/items/item_blocks.h"
#include "settings/items/item_language.h"
#include <strsafe.h>

enum {
    LONG_NAME_CHARS = 260,
    PROBE_CHARS = 16,
    READONLY_CHARS = 16,
};

// ---- copies --------------------------------------------------------------------------------------

// The target's section `name` replaced by the source's (deleted when the source has none).
static void CopyWholeSection(LPCWSTR target, LPCWSTR source, LPCWSTR name, LPWSTR buffer)
{
    IniWriteString(name, NULL, NULL, target);
    DWORD n = IniGetSection(name, buffer, PRESET_COPY_SECTION_CHARS, source);
    // A section that filled the buffer was cut: copying a part of it would change its meaning.
    if (n == 0 || n >= PRESET_COPY_SECTION_CHARS - 2) return;
    IniWriteSection(name, buffer, target);
    IniFlush(target);
}

INT32 PresetCopyFile(LPCWSTR target, LPCWSTR source, UINT32 flags, DriverContext* ctx)
{
    if (!target || !source || !ctx || !ctx->work || !PathFileExists(source)) return 0;
    LPWSTR buffer = (LPWSTR)UtilAllocZero(PRESET_COPY_SECTION_CHARS * sizeof(WCHAR));
    if (!buffer) return 0;
    CopyWholeSection(target, source, TEXT("condition"), buffer);
    CopyWholeSection(target, source, TEXT("disable"), buffer);
    UtilFreeGlobal(buffer);
    if (!CtxPushDevmodeHistory(ctx)) return 0;
    // The shipped file keeps its settings in the section of the display language; the copy in
    // the printer's section.
    VsuLoadFile(ctx->printer, source, flags | VSU_LANGUAGE | VSU_SILENT, ctx);
    INT32 saved = VsuSaveFile(ctx->printer, target, flags | VSU_LANGUAGE, ctx);
    WCHAR readonly[READONLY_CHARS];
    IniGetString(CtxCopyLanguageCode(ctx), TEXT("Readonly"), TEXT(""), readonly, READONLY_CHARS, source);
    LPCWSTR section = LocGetPrinterNameFromInfo(ctx, ctx->work->identity.printerInfo);
    if (readonly[0] && section) IniWriteString(section, TEXT("Readonly"), readonly, target);
    CtxPopDevmodeHistory(ctx, TRUE);
    return saved ? 1 : 0;
}

BOOL VsuHasPrinterHeader(LPCWSTR file, DriverContext* ctx)
{
    if (!file || !ctx || !ctx->work) return FALSE;
    LPCWSTR section = LocGetPrinterNameFromInfo(ctx, ctx->work->identity.printerInfo);
    if (!section) return FALSE;
    WCHAR probe[PROBE_CHARS];
    IniGetString(section, TEXT("VsuVersion"), TEXT("*"), probe, PROBE_CHARS, file);
    return lstrcmpW(probe, TEXT("*")) != 0;
}

// ---- names of the install lists ----------------------------------------------------------------------

// 1 when the name begins with the prefix (any case).
static BOOL HasPrefix(LPCWSTR name, LPCWSTR prefix, INT* length)
{
    INT n = lstrlenW(prefix);
    if (lstrlenW(name) < n || CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name, n, prefix, n) != CSTR_EQUAL)
        return FALSE;
    *length = n;
    return TRUE;
}

// The driver directory (with its backslash) followed by the text.
static void DriverDirPlus(LPWSTR out, UINT capacity, LPCWSTR text, DriverContext* ctx)
{
    out[0] = 0;
    PathJoinDriverDirFromInfo(out, (int)capacity, text, ctx->printer, ctx->work->identity.driverInfo);
}

// The text after a prefix whose own separator ends it ("%windir%\x" gives "x").
static LPCWSTR AfterPrefix(LPCWSTR name, INT length)
{
    LPCWSTR rest = name + length;
    while (*rest == '\\') rest++;
    return rest;
}

INT32 PresetExpandPath(LPWSTR path, UINT capacity, INT32 mode, DriverContext* ctx)
{
    if (!path || !capacity || !ctx || !ctx->work) return 0;
    if (path[0] && path[1] == ':') return 1;
    WCHAR name[LONG_NAME_CHARS];
    if ((UINT)lstrlenW(path) >= LONG_NAME_CHARS) {
        path[0] = 0;
        return 0;
    }
    lstrcpynW(name, path, LONG_NAME_CHARS);
    BOOL redirect = EnvIsNt5OrLater() && mode == 1;
    INT n = 0;
    path[0] = 0;
    if (HasPrefix(name, TEXT("%windir%"), &n)) {
        if (redirect) DriverDirPlus(path, capacity, AfterPrefix(name, n), ctx);
        else PathJoinWindowsDir(path, (int)capacity, AfterPrefix(name, n));
    } else if (HasPrefix(name, TEXT("%sysdir%"), &n)) {
        if (redirect)
            PathJoinDataDirFromInfo(path, (int)capacity, AfterPrefix(name, n), ctx, ctx->work->identity.printerInfo);
        else PathJoinSystemDir(path, (int)capacity, AfterPrefix(name, n));
    } else if (HasPrefix(name, TEXT("..\\"), &n)) {
        PathResolveSystemRelative(path, (int)capacity, name);
    } else if (HasPrefix(name, TEXT(".\\"), &n)) {
        if (redirect) DriverDirPlus(path, capacity, AfterPrefix(name, n), ctx);
        else PathJoinSystemDir(path, (int)capacity, AfterPrefix(name, n));
    } else if (name[0]) {
        if (redirect) DriverDirPlus(path, capacity, name, ctx);
        else PathJoinSystemDir(path, (int)capacity, name);
    }
    return path[0] != 0;
}

INT32 PresetExpandFilePath(LPWSTR path, UINT capacity, DriverContext* ctx)
{
    return PresetExpandPath(path, capacity, 1, ctx) && PathCheckShortExt(path);
}

INT32 PresetExpandPathPlain(LPWSTR path, UINT capacity, DriverContext* ctx)
{
    return PresetExpandPath(path, capacity, 0, ctx);
}

INT32 PresetMakeDataDirCopyPath(LPWSTR out, LPCWSTR file, UINT capacity, UINT32 flags, DriverContext* ctx)
{
    if (!out || !capacity) return 0;
    out[0] = 0;
    if (!file || !ctx) return 0;
    WCHAR dir[MAX_PATH], name[MAX_PATH];
    LPCWSTR ext = (flags & VSU_QUALITY) ? TEXT("vsq") : (flags & VSU_PRESET) ? TEXT("vsd") : NULL;
    LPCWSTR base = PathGetBaseName(file);
    if (!LocGetVplxDataDir(dir, MAX_PATH, ctx) || !dir[0] || !base || !base[0]) return 0;
    if (ext) {
        if (!PathReplaceExt(name, base, ext)) return 0;
    } else {
        lstrcpynW(name, base, MAX_PATH);
    }
    if ((UINT)(lstrlenW(dir) + 1 + lstrlenW(name)) >= capacity) return 0;
    StringCchPrintfW(out, capacity, TEXT("%s\\%s"), dir, name);
    return 1;
}

INT32 PresetMakeDataDirVsqPath(LPWSTR out, LPCWSTR file, UINT capacity, DriverContext* ctx)
{
    return PresetMakeDataDirCopyPath(out, file, capacity, VSU_QUALITY, ctx);
}

INT32 PresetMakeVsdName(LPWSTR out, LPCWSTR fileName, UINT capacity)
{
    if (!out || capacity < MAX_PATH) return 0;
    return PathReplaceExt(out, fileName, TEXT("vsd"));
}

static BOOL IsAbsolute(LPCWSTR path) { return (path[0] && path[1] == ':') || (path[0] == '\\' && path[1] == '\\'); }

static LPWSTR PresetCompleteDriverPathFromInfo(LPWSTR path, UINT capacity, DriverContext* ctx, struct _DRIVER_INFO_3W* info)
{
    if (!path || !path[0] || !ctx || IsAbsolute(path) || (UINT)lstrlenW(path) >= LONG_NAME_CHARS) return path;
    WCHAR name[LONG_NAME_CHARS], full[MAX_PATH];
    lstrcpynW(name, path, LONG_NAME_CHARS);
    full[0] = 0;
    PathJoinDriverDirFromInfo(full, MAX_PATH, name, ctx->printer, info);
    if (full[0] && (UINT)lstrlenW(full) < capacity) lstrcpynW(path, full, capacity);
    return path;
}

LPWSTR PresetCompleteDriverPath(LPWSTR path, UINT capacity, DriverContext* ctx)
{
    return PresetCompleteDriverPathFromInfo(path, capacity, ctx, ctx && ctx->work ? ctx->work->identity.driverInfo : NULL);
}

// ---- name keys -----------------------------------------------------------------------------------------

BOOL IniReadKeyChecked(LPCWSTR file, LPCWSTR section, LPCWSTR key, LPWSTR buffer)
{
    if (!file || !section || !key || !buffer) return FALSE;
    return IniGetString(section, key, TEXT(""), buffer, INI_KEY_TEXT_CHARS, file) != 0;
}

BOOL InstReadPresetNameComment(LPCWSTR file, LPCWSTR section, LPWSTR name, LPWSTR comment)
{
    BOOL read = IniReadKeyChecked(file, section, TEXT("setname"), name);
    IniReadKeyChecked(file, section, TEXT("setcomment"), comment);
    return read;
}
