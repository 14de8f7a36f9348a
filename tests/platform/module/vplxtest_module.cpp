// A small module for the loader tests: its entry point counts attach and detach calls in the
// environment variables VPLXTEST_ATTACH and VPLXTEST_DETACH, records its own file name in
// VPLXTEST_SELF, and refuses to attach while VPLXTEST_FAIL_ATTACH is "1".
#include <windows.h>

static LONG g_calls;

static DWORD ReadCount(LPCWSTR name)
{
    WCHAR buf[16];
    DWORD n = GetEnvironmentVariableW(name, buf, 16);
    DWORD v = 0;
    for (DWORD i = 0; i < n && i < 15; i++) v = v * 10 + static_cast<DWORD>(buf[i] - '0');
    return v;
}

static void WriteCount(LPCWSTR name, DWORD v)
{
    WCHAR buf[16];
    int n = 0;
    WCHAR rev[16];
    do {
        rev[n++] = static_cast<WCHAR>('0' + v % 10);
        v /= 10;
    } while (v && n < 15);
    for (int i = 0; i < n; i++) buf[i] = rev[n - 1 - i];
    buf[n] = 0;
    SetEnvironmentVariableW(name, buf);
}

BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    g_calls++;
    if (fdwReason == DLL_PROCESS_ATTACH) {
        WriteCount(TEXT("VPLXTEST_ATTACH"), ReadCount(TEXT("VPLXTEST_ATTACH")) + 1);
        WCHAR self[MAX_PATH];
        if (GetModuleFileNameW(hinstDLL, self, MAX_PATH)) SetEnvironmentVariableW(TEXT("VPLXTEST_SELF"), self);
        WCHAR fail[4];
        if (GetEnvironmentVariableW(TEXT("VPLXTEST_FAIL_ATTACH"), fail, 4) == 1 && fail[0] == '1') return FALSE;
    } else if (fdwReason == DLL_PROCESS_DETACH) {
        WriteCount(TEXT("VPLXTEST_DETACH"), ReadCount(TEXT("VPLXTEST_DETACH")) + 1);
    }
    return TRUE;
}

extern "C" DECLSPEC_EXPORT int VplxTestAdd(int a, int b) { return a + b; }

// Number of entry-point calls this copy of the module has seen.
extern "C" DECLSPEC_EXPORT LONG VplxTestEntryCalls(void) { return g_calls; }
