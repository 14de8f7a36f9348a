// Stand-in for the tint-block plug-in: it adds one page, "Tint Block", to the device property
// sheet. What the driver asks of it is recorded in "VXPLUGIN.ini" of the system directory, section
// [TintBlock]: Creates, Destroys, Pages and Disposes count the calls; the last page request's
// fields are kept as Size, Printer, Changeable, Color, AuthMode and Driver ("a.b.c").
#include <windows.h>
#include <prsht.h>
#include <string.h>

// Gives the driver a table of calls that create an instance, build a property sheet page for it
// and destroy it, and records those calls in an INI file. The driver fetches the table with
// TBUIGetInterface, gets an instance from Create, passes it to Page and gives it back to Destroy.
// A tag value at the start of the instance ties these calls together: Page and Destroy act only on
// a record that carries it. The counters live in the INI file, so they carry on when the module is
// loaded again.
typedef struct _PageRequest {
    UINT32 size;
    UINT32 reserved;
    LPCWSTR printerName;
    UINT32 changeable;
    UINT32 color;
    UINT32 authenticationMode;
    UINT16 driver[3];
    UINT16 fixed17;
    UINT16 fixed1;
    UINT16 reserved2;
} PageRequest;
// 4 + 4 + 8 for the pointer, 3 * 4 for the numbers and 6 * 2 for the 16-bit fields make 40, so a
// build with 4-byte pointers stops here.
static_assert(sizeof(PageRequest) == 40, "PageRequest: 40 bytes");

typedef INT32(WINAPI* CreateFn)(void** instance);
typedef void(WINAPI* DestroyFn)(void* instance);
typedef INT32(WINAPI* PageFn)(const PageRequest* request, HPROPSHEETPAGE* page, void* instance);
typedef struct _Table {
    void* slot0;
    void* slot1;
    CreateFn create;
    DestroyFn destroy;
    PageFn page;
} Table;

static BOOL IniPath(LPWSTR ini)
{
    UINT n = GetSystemDirectoryW(ini, MAX_PATH);
    // n leaves out the terminator; 16 covers the 13 characters of the file name with its
    // backslash, and its terminator.
    if (!n || n + 16 > MAX_PATH) return FALSE;
    lstrcpyW(ini + n, TEXT("\\VXPLUGIN.ini"));
    return TRUE;
}

static void Put(LPCWSTR key, LPCWSTR text)
{
    WCHAR ini[MAX_PATH];
    if (IniPath(ini)) WritePrivateProfileStringW(TEXT("TintBlock"), key, text, ini);
}

static void PutNumber(LPCWSTR key, UINT value)
{
    WCHAR text[16];
    wsprintfW(text, TEXT("%u"), value);
    Put(key, text);
}

static void Count(LPCWSTR key)
{
    WCHAR ini[MAX_PATH];
    // A missing key reads as 0, so the first call writes 1.
    if (IniPath(ini)) PutNumber(key, GetPrivateProfileIntW(TEXT("TintBlock"), key, 0, ini) + 1);
}

static const DWORD kInstanceMagic = 0x54494E54u;

static INT32 WINAPI Create(void** instance)
{
    Count(TEXT("Creates"));
    DWORD* record = (DWORD*)GlobalAlloc(GPTR, sizeof(DWORD));
    if (!record || !instance) return 1;
    *record = kInstanceMagic;
    *instance = record;
    return 0;
}

static void WINAPI Destroy(void* instance)
{
    Count(TEXT("Destroys"));
    if (instance && *(DWORD*)instance == kInstanceMagic) GlobalFree(instance);
}

static INT_PTR CALLBACK PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)dialog;
    (void)wParam;
    (void)lParam;
    return message == WM_INITDIALOG;
}

// A dialog template of the page: no controls, the title "Tint Block".
typedef struct _PageTemplate {
    DLGTEMPLATE header;
    WORD menu;
    WORD windowClass;
    WCHAR title[11];
} PageTemplate;
static PageTemplate g_template = {{WS_CHILD | DS_CONTROL, 0, 0, 0, 0, 200, 120}, 0, 0, TEXT("Tint Block")};

static INT32 WINAPI Page(const PageRequest* request, HPROPSHEETPAGE* page, void* instance)
{
    Count(TEXT("Pages"));
    // The call is already counted here, but a refused request leaves the fields of the previous
    // one in the INI file.
    if (!request || !page || !instance || *(DWORD*)instance != kInstanceMagic) return 1;
    PutNumber(TEXT("Size"), request->size);
    Put(TEXT("Printer"), request->printerName ? request->printerName : TEXT(""));
    PutNumber(TEXT("Changeable"), request->changeable);
    PutNumber(TEXT("Color"), request->color);
    PutNumber(TEXT("AuthMode"), request->authenticationMode);
    WCHAR driver[32];
    wsprintfW(driver, TEXT("%u.%u.%u"), request->driver[0], request->driver[1], request->driver[2]);
    Put(TEXT("Driver"), driver);
    PROPSHEETPAGEW psp;
    memset(&psp, 0, sizeof psp);
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    // With PSP_DLGINDIRECT this is a template in memory, not a resource; it is static because the
    // page uses it after this call returns.
    psp.pResource = (LPCDLGTEMPLATEW)&g_template;
    psp.pszTitle = TEXT("Tint Block");
    psp.pfnDlgProc = PageProc;
    *page = CreatePropertySheetPageW(&psp);
    return *page ? 0 : 1;
}

static Table g_table = {NULL, NULL, Create, Destroy, Page};

extern "C" DECLSPEC_EXPORT INT32 WINAPI TBUIGetInterface(UINT32 version, Table** table)
{
    if (version != 256 || !table) return 1;
    *table = &g_table;
    return 0;
}

extern "C" DECLSPEC_EXPORT void WINAPI TBUIDisposeInterface(Table* table)
{
    (void)table;
    Count(TEXT("Disposes"));
}
