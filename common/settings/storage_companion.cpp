// The companion programs of the driver that register themselves machine-wide: the
// job-combining program and the preview program. The environment bytes of the devmode say
// whether each is there.
#include "storage_services.h"

BOOL RegIsCompanionInstalled(int kind, DriverContext* ctx)
{
    LPCWSTR key, value;
    if (kind == REG_COMPANION_JOB_COMBINING) {
        key = TEXT("Software\\ZANDO\\Calverant\\Quirewell");
        value = TEXT("INSTALL_COUNT");
    } else if (kind == REG_COMPANION_PREVIEW) {
        key = TEXT("Software\\ZANDO\\Calverant\\Preview");
        value = TEXT("VERSION");
    } else {
        return FALSE;
    }
    HKEY k = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return FALSE;
    DWORD number = 0, type = 0, size = sizeof number;
    // A value longer than the number does not fit the 4-byte buffer and counts as absent.
    LSTATUS rc = RegQueryValueExW(k, value, NULL, &type, (LPBYTE)&number, &size);
    RegCloseKey(k);
    return rc == ERROR_SUCCESS && number != 0;
}
