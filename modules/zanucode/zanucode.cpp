// Stand-in for the maker's user-code provider: it answers the user code of the client. Its
// answers come from "ZANUCODE.ini" beside it, section [Provider]:
//   Code=<text>      the client's user code (ANSI; default none)
//   Open=<n>         the answer of VUCOpenUCDataA (default 0)
//   Get=<n>          the answer of VUCGetClientUserCodeA (default 0, or 232 without a code)
// Each call appends a line to "ZANUCODE.log" beside it.
#include <windows.h>

static HMODULE g_self;
static int g_handles;

static BOOL FileBeside(LPCWSTR name, LPWSTR out)
{
    DWORD n = GetModuleFileNameW(g_self, out, MAX_PATH);
    if (!n || n >= MAX_PATH) return FALSE;
    while (n > 0 && out[n - 1] != '\\') n--;
    int m = lstrlenW(name);
    if (n + m + 1 > MAX_PATH) return FALSE;
    memcpy(out + n, name, (m + 1) * sizeof(WCHAR));
    return TRUE;
}

static void Log(const char* line)
{
    WCHAR path[MAX_PATH];
    if (!FileBeside(TEXT("ZANUCODE.log"), path)) return;
    HANDLE f = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return;
    SetFilePointer(f, 0, NULL, FILE_END);
    DWORD written = 0;
    WriteFile(f, line, (DWORD)lstrlenA(line), &written, NULL);
    WriteFile(f, "\n", 1, &written, NULL);
    CloseHandle(f);
}

static UINT Setting(LPCWSTR key, INT def)
{
    WCHAR ini[MAX_PATH];
    return FileBeside(TEXT("ZANUCODE.ini"), ini) ? GetPrivateProfileIntW(TEXT("Provider"), key, def, ini) : (UINT)def;
}

extern "C" DECLSPEC_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_self = (HMODULE)instance;
        g_handles = 0;
    } else if (reason == DLL_PROCESS_DETACH) {
        Log(g_handles ? "unload with open data" : "unload");
    }
    return TRUE;
}

extern "C" DECLSPEC_EXPORT DWORD WINAPI VUCOpenUCDataA(LPCSTR server, DWORD mode, LPVOID reserved, HANDLE* data)
{
    if (!data) return ERROR_INVALID_PARAMETER;
    *data = NULL;
    DWORD answer = mode == 1 ? Setting(TEXT("Open"), 0) : ERROR_INVALID_PARAMETER;
    if (answer == 0) {
        *data = (HANDLE)&g_handles;
        g_handles++;
    }
    Log(answer == 0 ? "open" : "open refused");
    return answer;
}

extern "C" DECLSPEC_EXPORT DWORD WINAPI VUCCloseUCDataA(HANDLE data, DWORD flags)
{
    if (data != (HANDLE)&g_handles || g_handles <= 0) return ERROR_INVALID_HANDLE;
    g_handles--;
    Log("close");
    return 0;
}

extern "C" DECLSPEC_EXPORT DWORD WINAPI VUCGetClientUserCodeA(HANDLE data, DWORD kind, DWORD index, DWORD flags, LPSTR code,
                                                              DWORD* size)
{
    Log("get");
    if (data != (HANDLE)&g_handles || !code || !size) return ERROR_INVALID_PARAMETER;
    WCHAR ini[MAX_PATH], wide[128];
    wide[0] = 0;
    if (FileBeside(TEXT("ZANUCODE.ini"), ini)) GetPrivateProfileStringW(TEXT("Provider"), TEXT("Code"), TEXT(""), wide, 128, ini);
    CHAR narrow[256];
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, NULL, NULL);
    DWORD len = n > 0 ? (DWORD)n - 1 : 0;
    DWORD answer = Setting(TEXT("Get"), len ? 0 : 232);
    if (answer == 0) {
        // A code longer than the buffer fills it whole, without a terminator.
        DWORD copy = len + 1 <= *size ? len + 1 : *size;
        memcpy(code, narrow, copy);
        *size = len + 1;
    }
    return answer;
}
