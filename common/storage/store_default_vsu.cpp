// Where a printer's default setting file is named: "DefaultVsu" of the install-state INI's
// printer section, of the user settings file's printer section and of the model INI's language
// section; and a setting file's path completed with the driver directory.
#include <winspool.h>
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/util.h"
#include "store_ini.h"
#include "storage/store_default_vsu.h"
#include "settings/items/item_language.h"
// This file also copies with the lstr* functions, which the header would otherwise retire.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

static BOOL ReadValue(LPCWSTR ini, LPCWSTR section, LPCWSTR key, LPWSTR out)
{
    out[0] = 0;
    if (!ini || !ini[0] || !section || !section[0]) return FALSE;
    return StoreReadDirective(ini, section, key, out, MAX_PATH) > 0;
}

BOOL InstBatchGetDefaultVsu(LPWSTR out, DriverContext* ctx)
{
    if (!out) return FALSE;
    return ReadValue(LocGetVplxIniPath(ctx), LocGetPrinterName(ctx), STORE_KEY_DEFAULT_VSU, out);
}

BOOL InstBatchGetDefaultVsuFromInfo(LPWSTR out, DriverContext* ctx, PRINTER_INFO_2W* info)
{
    if (!out) return FALSE;
    out[0] = 0;
    if (!info) return InstBatchGetDefaultVsu(out, ctx);
    WCHAR name[ENV_NAME_CHARS];
    name[0] = 0;
    LocGetQualifiedPrinterName(ctx ? ctx->printer : NULL, name, ENV_NAME_CHARS, info);
    return ReadValue(LocGetVplxIniPath(ctx), name, STORE_KEY_DEFAULT_VSU, out);
}

BOOL InstUserGetDefaultVsu(LPWSTR out, DriverContext* ctx)
{
    if (!out) return FALSE;
    return ReadValue(LocGetUserIniPath(ctx), LocGetPrinterName(ctx), STORE_KEY_DEFAULT_VSU, out);
}

BOOL InstModelGetDefaultVsuFromInfo(LPWSTR out, DriverContext* ctx, DRIVER_INFO_3W* driverInfo)
{
    if (!out) return FALSE;
    out[0] = 0;
    LPCWSTR ini = driverInfo ? LocGetModelIniPathWithInfo(ctx, driverInfo) : LocGetModelIniPath(ctx);
    if (!ini || !StoreHasDrive(ini)) return FALSE;
    return ReadValue(ini, UsetGetLanguageSection(ctx), STORE_KEY_DEFAULT_VSU, out);
}

BOOL InstModelGetDefaultVsu(LPWSTR out, DriverContext* ctx) { return InstModelGetDefaultVsuFromInfo(out, ctx, NULL); }

LPWSTR StoreCompleteDriverPath(LPWSTR path, UINT capacity, DriverContext* ctx, DRIVER_INFO_3W* driverInfo)
{
    if (!path || !path[0] || StoreHasDrive(path) || (path[0] == '\\' && path[1] == '\\')) return path;
    WCHAR dir[MAX_PATH], full[MAX_PATH];
    if (!LocGetDriverDirWithInfo(ctx, driverInfo, dir, MAX_PATH) || !dir[0]) return path;
    if (lstrlenW(dir) + lstrlenW(path) >= (int)(capacity < MAX_PATH ? capacity : MAX_PATH)) return path;
    lstrcpynW(full, dir, MAX_PATH);
    lstrcatW(full, path);
    lstrcpynW(path, full, (int)capacity);
    return path;
}
