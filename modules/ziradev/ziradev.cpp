// Stand-in for the print-notification module of the printer maker: it answers which job
// notifications the printer supports and which the user chose. Its answers come from
// "ZIRADev.ini" beside it in the system directory, section [Notification]:
//   Capability=<bits>   bit 0 job complete, bit 1 job error (default 0)
//   Value=<bits>        the user's choice (default 0)
//   Fail=<n>            1: the capability call fails, 2: the value call fails (default 0)
//   Printer=<name>      when set, only this printer has the capability
#include <windows.h>

static UINT Setting(LPCWSTR key)
{
    WCHAR ini[MAX_PATH];
    UINT n = GetSystemDirectoryW(ini, MAX_PATH);
    static const WCHAR name[] = TEXT("\\ZIRADev.ini");
    if (!n || n + sizeof name / sizeof name[0] > MAX_PATH) return 0;
    memcpy(ini + n, name, sizeof name);
    return GetPrivateProfileIntW(TEXT("Notification"), key, 0, ini);
}

extern "C" DECLSPEC_EXPORT DWORD VHGetPrintNotificationCapability(LPCSTR printerName, DWORD* flags)
{
    if (!flags) return ERROR_INVALID_PARAMETER;
    *flags = 0;
    if (Setting(TEXT("Fail")) == 1) return ERROR_GEN_FAILURE;
    WCHAR ini[MAX_PATH], only[MAX_PATH];
    UINT n = GetSystemDirectoryW(ini, MAX_PATH);
    static const WCHAR name[] = TEXT("\\ZIRADev.ini");
    if (n && n + sizeof name / sizeof name[0] <= MAX_PATH) {
        memcpy(ini + n, name, sizeof name);
        GetPrivateProfileStringW(TEXT("Notification"), TEXT("Printer"), TEXT(""), only, MAX_PATH, ini);
        if (only[0]) {
            CHAR narrow[MAX_PATH];
            WideCharToMultiByte(CP_ACP, 0, only, -1, narrow, MAX_PATH, NULL, NULL);
            if (!printerName || lstrcmpA(narrow, printerName) != 0) return 0;
        }
    }
    *flags = Setting(TEXT("Capability"));
    return 0;
}

extern "C" DECLSPEC_EXPORT DWORD VHGetPrintNotificationValue(DWORD* flags)
{
    if (!flags) return ERROR_INVALID_PARAMETER;
    *flags = 0;
    if (Setting(TEXT("Fail")) == 2) return ERROR_GEN_FAILURE;
    *flags = Setting(TEXT("Value"));
    return 0;
}
