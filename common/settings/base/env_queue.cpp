// Facts of an installed queue that the environment tests read: a client name in its printer
// data, a batch-install setting file named for the printer.
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_names.h"
#include "settings/base/env_queue.h"
#include "settings/base/reg_values.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include <winspool.h>

BOOL InstHasClientName(HANDLE printer)
{
    WCHAR name[261];
    DWORD type = 0, needed = 0;
    ZeroMemory(name, sizeof name);
    if (GetPrinterDataW(printer, (LPWSTR)TEXT("ClientName"), &type, (LPBYTE)name, 520, &needed) != ERROR_SUCCESS)
        return FALSE;
    name[260] = 0;
    return name[0] != 0;
}

BOOL InstHasBatchInstVsu(DriverContext* ctx)
{
    LPCWSTR name = MiGetText(ctx, MI_SETTINGS_INI);
    LPCWSTR section = ctx ? LocGetPrinterName(ctx) : NULL;
    if (!name || !name[0] || !section || !section[0]) return FALSE;
    WCHAR path[MAX_PATH], value[MAX_PATH];
    path[0] = 0;
    if (!PathJoinDataDir(path, MAX_PATH, name, ctx) || !path[0]) return FALSE;
    return IniGetString(section, TEXT("BatchInstVsu"), TEXT(""), value, MAX_PATH, path) > 0;
}
