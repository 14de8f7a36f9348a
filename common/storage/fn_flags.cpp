// Function-enable flags: a site switches single driver functions on or off per Windows user,
// per driver or per printer through a user-information file that the model INI names. The
// values land in items 1169-1184 (wdmSpecial1-16); value i is read only while feature bit
// i - 1 of the build is set. Every failure ends in 0 values; nothing is reported.
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/fn_flags.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/items/item_tables.h"
#include <strsafe.h>

enum {
    FLAG_COUNT = 16,
    USER_NAME_CHARS = 257,
    SECTION_CHARS = 261,
};

#define SETTINGS_SWITCH_KEY TEXT("SOFTWARE\\ZANDO\\DRIVER\\SETTINGS")

// The user-information file and the section of the values; FALSE at the first failure.
static BOOL ResolveSource(DriverContext* ctx, LPWSTR file, LPWSTR section)
{
    LPCWSTR modelIni = LocGetModelIniPath(ctx);
    LPCWSTR printer = LocGetPrinterName(ctx);
    if (!modelIni || !modelIni[0] || !printer) return FALSE;
    // A path with a drive letter, or one that begins with %SYSTEMDRIVE% or %SYSTEMROOT%; any
    // other (relative, or a share) is refused.
    if (!IniGetString(printer, TEXT("UserInfomationFile"), TEXT(""), file, MAX_PATH, modelIni) || !file[0]) return FALSE;
    if (!PathExpandSystemVars(file, MAX_PATH, ctx) || file[1] != ':') return FALSE;
    WCHAR kind[16];
    if (!IniGetString(TEXT("Common"), TEXT("SectionName"), TEXT(""), kind, 16, file) || !kind[0]) return FALSE;
    LPCWSTR name = NULL;
    WCHAR user[USER_NAME_CHARS];
    if (!lstrcmpiW(kind, TEXT("User"))) {
        DWORD n = USER_NAME_CHARS;
        if (!GetUserNameW(user, &n) || !user[0]) return FALSE;
        name = user;
    } else if (!lstrcmpiW(kind, TEXT("Driver"))) {
        name = LocGetDriverName(ctx);
    } else if (!lstrcmpiW(kind, TEXT("Printer"))) {
        name = printer;
    }
    if (!name || !name[0] || lstrlenW(name) >= SECTION_CHARS) return FALSE;
    lstrcpynW(section, name, SECTION_CHARS);
    return TRUE;
}

void FnLoadFunctionFlags(DriverContext* ctx)
{
    if (!ctx || !ctx->values) return;
    WCHAR file[MAX_PATH], section[SECTION_CHARS];
    BOOL resolved = FALSE, failed = FALSE;
    for (UINT i = 0; i < FLAG_COUNT; i++) {
        UINT16 id = (UINT16)(ITEM_wdmSpecial1 + i);
        if (!TblTestFeatureBit(i) || failed) {
            ItemSetStoredValueById(ctx, id, 0, NULL);
            continue;
        }
        if (!resolved) {
            resolved = TRUE;
            failed = !ResolveSource(ctx, file, section);
            if (failed) {
                ItemSetStoredValueById(ctx, id, 0, NULL);
                continue;
            }
        }
        WCHAR key[16];
        StringCchPrintfW(key, ARRAYSIZE(key), TEXT("Function%d"), (int)(i + 1));
        ItemSetStoredValueById(ctx, id, (LONG_PTR)(INT32)IniGetInt(section, key, 0, file), NULL);
    }
}

BOOL RegReadSettingsEnabled(UINT32* value)
{
    if (!value) return FALSE;
    *value = 0;
    HKEY key = NULL;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SETTINGS_SWITCH_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return FALSE;
    DWORD data = 0, type = 0, size = sizeof data;
    LSTATUS rc = RegQueryValueExW(key, TEXT("Enabled"), NULL, &type, (LPBYTE)&data, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return FALSE;
    *value = data == 1 ? 2u : data == 0 ? 1u : 0u;
    return TRUE;
}

void FnLoadSettingsEnabled(DriverContext* ctx)
{
    if (!ctx || !TblTestFeatureBit(FEATURE_BIT_SETTINGS_SWITCH)) return;
    UINT32 value = 0;
    if (!RegReadSettingsEnabled(&value)) value = 0;
    ItemSetStoredValueById(ctx, ITEM_wdmSpecial2, (LONG_PTR)value, NULL);
}
