// Printer-data facts of an installed queue that the environment tests read (a client name, a
// batch-install setting file named for the printer) and the shared rights of the device-information INI.
#include "settings/base/loc_dirs.h"
#include "settings/base/loc_names.h"
#include "settings/base/inst_facts.h"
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

void BidiCreateDeviceIni(DriverContext* ctx)
{
    WCHAR path[MAX_PATH];
    path[0] = 0;
    PathJoinDataDir(path, MAX_PATH, TEXT("VX00C171.ini"), ctx);
    if (!path[0]) return;
    PSECURITY_DESCRIPTOR sd = SecBuildEveryoneDacl();
    if (!sd) return;
    if (!PathFileExists(path)) {
        SECURITY_ATTRIBUTES sa;
        sa.nLength = sizeof sa;
        sa.lpSecurityDescriptor = sd;
        sa.bInheritHandle = FALSE;
        HANDLE h = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            DWORD put = 0;
            WriteFile(h, "\r\n", 2, &put, NULL);
            CloseHandle(h);
        }
    }
    // Set once more in every case: the rights count, not how the file came to be.
    SetFileSecurityW(path, DACL_SECURITY_INFORMATION, sd);
    SecFreeDacl(sd);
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
