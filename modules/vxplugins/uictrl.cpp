// Stand-in for a user-interface control plug-in: it takes over one function of the driver's
// pages, the capability it is built with (1 copy guard, 2 watermark), for every printer it is
// opened for. Each call is counted in "VXPLUGIN.ini" of the system directory, section
// [UIControl<capability>] (Loads, Opens, Queries, Closes, Disposes), so that tests see how often
// the driver loads it.
#include <windows.h>

#ifndef UICTRL_CAPABILITY
#define UICTRL_CAPABILITY 1
#endif

typedef INT32(WINAPI* OpenFn)(HANDLE printer, void** instance);
typedef void(WINAPI* CloseFn)(void* instance);
typedef INT32(WINAPI* QueryFn)(void* instance, UINT32 capability, UINT32* value);
typedef struct _Table {
    void* slot0;
    void* slot1;
    void* slot2;
    OpenFn open;
    CloseFn close;
    QueryFn query;
} Table;

static void Count(LPCWSTR key)
{
    WCHAR ini[MAX_PATH], section[32], text[16];
    UINT n = GetSystemDirectoryW(ini, MAX_PATH);
    if (!n || n + 16 > MAX_PATH) return;
    lstrcpyW(ini + n, TEXT("\\VXPLUGIN.ini"));
    wsprintfW(section, TEXT("UIControl%d"), UICTRL_CAPABILITY);
    wsprintfW(text, TEXT("%u"), GetPrivateProfileIntW(section, key, 0, ini) + 1);
    WritePrivateProfileStringW(section, key, text, ini);
}

static const DWORD kInstanceMagic = 0x55494354u;

static INT32 WINAPI Open(HANDLE printer, void** instance)
{
    Count(TEXT("Opens"));
    if (!instance) return 0;
    DWORD* record = (DWORD*)GlobalAlloc(GPTR, sizeof(DWORD));
    if (!record) return 0;
    *record = kInstanceMagic;
    *instance = record;
    (void)printer;
    return 1;
}

static void WINAPI Close(void* instance)
{
    Count(TEXT("Closes"));
    if (instance && *(DWORD*)instance == kInstanceMagic) GlobalFree(instance);
}

static INT32 WINAPI Query(void* instance, UINT32 capability, UINT32* value)
{
    Count(TEXT("Queries"));
    if (!instance || *(DWORD*)instance != kInstanceMagic || !value) return 0;
    *value = capability == UICTRL_CAPABILITY ? 1 : 0;
    return 1;
}

static Table g_table = {NULL, NULL, NULL, Open, Close, Query};

extern "C" DECLSPEC_EXPORT INT32 WINAPI UICTRLGetInterface(UINT32 version, Table** table)
{
    Count(TEXT("Loads"));
    if (version != 256 || !table) return 0;
    *table = &g_table;
    return 1;
}

extern "C" DECLSPEC_EXPORT void WINAPI UICTRLDisposeInterface(Table* table)
{
    (void)table;
    Count(TEXT("Disposes"));
}
