// The remembered user code: printer data of the print server, the user-code INI file of the
// data directory with its most-recently-used entry, and the outside user-code provider (the
// provider and the INI writes run only with the user-code switch on).
#include "devcomm/usercode.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/item_tables.h"
#include <strsafe.h>

enum {
    CODE_CHARS = 8,                   // characters a remembered code keeps
    TEXT_CHARS = 260,                 // INI values read here
    PROVIDER_NAME_BYTES = 1025,       // the provider's file name in the registry, at most
    SERVER_CODE_MAX_BYTES = 0x10000,  // a longer "UserCode" value is not read
};

BOOL UserCodeIniPath(DriverContext* ctx, LPWSTR buf, UINT capacity)
{
    if (!buf || !capacity) return FALSE;
    buf[0] = 0;
    PathJoinDataDir(buf, (int)capacity, USERCODE_INI_NAME, ctx);
    return buf[0] != 0;
}

static LPCWSTR Section(DriverContext* ctx)
{
    LPCWSTR name = LocGetPrinterName(ctx);
    return name ? name : TEXT("");
}

// Stores a code into a narrow setting, cut to CODE_CHARS characters (the setting's own size
// cuts it to its bytes as well).
static void SetCode(DriverContext* ctx, UINT16 id, LPCWSTR code)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (!d) return;
    WCHAR cut[CODE_CHARS + 1];
    lstrcpynW(cut, code ? code : TEXT(""), CODE_CHARS + 1);
    ItemSetString(ctx, d, cut);
}

static void GetCode(DriverContext* ctx, UINT16 id, LPWSTR buf)
{
    // The buffer holds TEXT_CHARS characters, far more than the code settings.
    buf[0] = 0;
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (d && ItemStringCapacity(d) <= TEXT_CHARS) ItemGetString(ctx, d, buf);
}

// One byte of printer data; 0 when it is missing or not one byte.
static BYTE ReadByte(HANDLE printer, LPCWSTR name)
{
    BYTE v = 0;
    DWORD type = 0, needed = 0;
    if (!printer || GetPrinterDataW(printer, (LPWSTR)name, &type, &v, 1, &needed) != ERROR_SUCCESS || needed != 1) return 0;
    return v;
}

// The print server's code, printer data "UserCode" (ANSI text, 9 bytes when the server keeps the
// code's size), as wide text of at most CODE_CHARS + 1 characters: a longer value keeps its first
// characters (SetCode cuts them to the code's length), a missing one or one that cannot be read
// is empty.
static void ReadServerCode(HANDLE printer, WCHAR (&code)[CODE_CHARS + 2])
{
    code[0] = 0;
    DWORD type = 0, needed = 0;
    CHAR small[CODE_CHARS + 2];
    memset(small, 0, sizeof small);
    DWORD status = GetPrinterDataW(printer, (LPWSTR)TEXT("UserCode"), &type, (BYTE*)small, CODE_CHARS + 1, &needed);
    if (status == ERROR_SUCCESS) {
        small[CODE_CHARS + 1] = 0;
        UtilAnsiToWide(code, small, CODE_CHARS + 2);
        return;
    }
    if (status != ERROR_MORE_DATA || needed == 0 || needed > SERVER_CODE_MAX_BYTES) return;
    CHAR* whole = (CHAR*)UtilAllocZero(needed + 1);
    if (!whole) return;
    DWORD got = 0;
    if (GetPrinterDataW(printer, (LPWSTR)TEXT("UserCode"), &type, (BYTE*)whole, needed, &got) == ERROR_SUCCESS) {
        // Only the code's own length is looked at.
        whole[got < CODE_CHARS + 1 ? got : CODE_CHARS + 1] = 0;
        UtilAnsiToWide(code, whole, CODE_CHARS + 2);
    }
    UtilFreeGlobal(whole);
}

// ---- loading ---------------------------------------------------------------------------------------

INT32 UserCodeReadIni(DriverContext* ctx)
{
    if (!ctx) return 0;
    LPWSTR file = (LPWSTR)UtilAllocZero(MAX_PATH * sizeof(WCHAR));
    LPWSTR code = (LPWSTR)UtilAllocZero(TEXT_CHARS * sizeof(WCHAR));
    LPWSTR mru = (LPWSTR)UtilAllocZero(TEXT_CHARS * sizeof(WCHAR));
    if (!file || !code || !mru) {
        UtilFreeGlobal(file);
        UtilFreeGlobal(code);
        UtilFreeGlobal(mru);
        return 0;
    }
    LPCWSTR section = Section(ctx);
    BOOL known = UserCodeIniPath(ctx, file, MAX_PATH);
    UINT use = 0, fixed = 0;
    if (known && PathFileExists(file)) {
        IniGetString(section, USERCODE_KEY_USE, TEXT(""), code, TEXT_CHARS, file);
        BOOL present = code[0] != 0;
        IniGetString(USERCODE_MRU_SECTION, USERCODE_KEY_MRU, TEXT(""), mru, TEXT_CHARS, file);
        if (present) {
            use = IniGetInt(section, USERCODE_KEY_USE, 0, file);
            IniGetString(section, USERCODE_KEY_STRING, TEXT(""), code, TEXT_CHARS, file);
        } else {
            lstrcpynW(code, mru, TEXT_CHARS);
            IniWriteString(section, USERCODE_KEY_USE, TEXT("0"), file);
            IniWriteString(section, USERCODE_KEY_STRING, code, file);
        }
        fixed = IniGetInt(section, USERCODE_KEY_FIX, 0, file);
    } else if (known) {
        // The first use creates the file with empty defaults.
        IniWriteString(section, USERCODE_KEY_USE, TEXT("0"), file);
        IniWriteString(section, USERCODE_KEY_STRING, TEXT(""), file);
        IniWriteString(USERCODE_MRU_SECTION, USERCODE_KEY_MRU, TEXT(""), file);
        code[0] = 0;
    }
    ItemSetStoredValueById(ctx, ITEM_vdmLogCodeUse, (LONG_PTR)use, NULL);
    SetCode(ctx, ITEM_vdmLogCode, code);
    SetCode(ctx, ITEM_vdmDllLogCode, code);
    DmSetCurUserCodeFix(ctx, fixed);
    UtilFreeGlobal(file);
    UtilFreeGlobal(code);
    UtilFreeGlobal(mru);
    return 1;
}

INT32 UserCodeLoadLogCode(DriverContext* ctx)
{
    if (!ctx || EnvIsPrinterConnection(ctx)) return 0;
    if (!ReadByte(ctx->printer, TEXT("ServerUse"))) return UserCodeReadIni(ctx);
    // The print server supplies the code: it is the queue's printer data.
    ItemSetStoredValueById(ctx, ITEM_vdmLogCodeUse, ReadByte(ctx->printer, TEXT("UserCodeUse")), NULL);
    WCHAR code[CODE_CHARS + 2];
    ReadServerCode(ctx->printer, code);
    SetCode(ctx, ITEM_vdmLogCode, code);
    return 1;
}

// ---- the switched entries ---------------------------------------------------------------------------

INT32 UserCodeLoadStoreIfEnabled(DriverContext* ctx) { return TblSwitchOff() ? UserCodeSyncIni(ctx) : 1; }
INT32 UserCodeMruEntry(DriverContext* ctx) { return TblSwitchOff() ? UserCodeReadIniUnlessServer(ctx) : 1; }
INT32 UserCodeSetProviderFlags(DriverContext* ctx) { return TblSwitchOff() ? UserCodeQueryProvider(ctx) : 0; }
UINT32 UserCodeSaveEntry(DriverContext* ctx) { return TblSwitchOff() ? (UINT32)UserCodeWriteIniWithFetchedCode(ctx) : 0; }

// ---- writing the INI file -------------------------------------------------------------------------------

static BOOL ServerSuppliesCode(DriverContext* ctx) { return ItemGetStoredValueById(ctx, ITEM_vdmServerLogCode, NULL) != 0; }

INT32 UserCodeWriteIni(DriverContext* ctx)
{
    if (!ctx) return 0;
    if (EnvIsPrinterConnection(ctx) && ServerSuppliesCode(ctx)) return 1;
    WCHAR file[MAX_PATH], code[TEXT_CHARS], use[16];
    if (!UserCodeIniPath(ctx, file, MAX_PATH)) return 1;
    LPCWSTR section = Section(ctx);
    GetCode(ctx, ITEM_vdmLogCode, code);
    StringCchPrintfW(use, ARRAYSIZE(use), TEXT("%d"), (int)ItemGetStoredValueById(ctx, ITEM_vdmLogCodeUse, NULL));
    IniWriteString(section, USERCODE_KEY_USE, use, file);
    IniWriteString(section, USERCODE_KEY_STRING, code, file);
    IniWriteString(section, USERCODE_KEY_FIX, code[0] ? TEXT("1") : TEXT("0"), file);
    DmSetCurUserCodeFix(ctx, code[0] ? 1 : 0);
    IniWriteString(USERCODE_MRU_SECTION, USERCODE_KEY_MRU, code, file);
    return 1;
}

INT32 UserCodeWriteIniWithFetchedCode(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return 0;
    if (DmGetCurUserCodeGet(ctx) != 1) return UserCodeWriteIni(ctx);
    const UserCodeProviderBinding* p = UserCodeGetProviderBinding(ctx);
    WCHAR kept[TEXT_CHARS], fetched[USERCODE_PROVIDER_CODE_BYTES + 1];
    GetCode(ctx, ITEM_vdmLogCode, kept);
    CHAR narrow[USERCODE_PROVIDER_CODE_BYTES + 1];
    // Without a provider binding nothing was fetched: the code written is empty.
    if (p) memcpy(narrow, p->fetchedCode, USERCODE_PROVIDER_CODE_BYTES);
    else memset(narrow, 0, sizeof narrow);
    narrow[USERCODE_PROVIDER_CODE_BYTES] = 0;
    UtilAnsiToWide(fetched, narrow, USERCODE_PROVIDER_CODE_BYTES + 1);
    SetCode(ctx, ITEM_vdmLogCode, fetched);
    INT32 r = UserCodeWriteIni(ctx);
    SetCode(ctx, ITEM_vdmLogCode, kept);
    return r;
}

// A batch install set the user code: the install ran (vdmBatchInst) and its install-state INI
// file is there.
static BOOL BatchInstallSetCode(DriverContext* ctx)
{
    LPCWSTR ini = LocGetVplxIniPath(ctx);
    return ItemGetStoredValueById(ctx, ITEM_vdmBatchInst, NULL) && ini && ini[0] && PathFileExists(ini);
}

INT32 UserCodeSyncIni(DriverContext* ctx)
{
    if (!ctx) return 0;
    WCHAR file[MAX_PATH], code[TEXT_CHARS], mru[TEXT_CHARS], use[TEXT_CHARS];
    if (!UserCodeIniPath(ctx, file, MAX_PATH)) return 1;
    LPCWSTR section = Section(ctx);
    if (EnvIsPrinterConnection(ctx)) {
        if (!ServerSuppliesCode(ctx)) {
            ItemSetStoredValueById(ctx, ITEM_vdmLogCodeUse, 0, NULL);
            SetCode(ctx, ITEM_vdmLogCode, TEXT(""));
        }
        IniWriteString(section, USERCODE_KEY_USE, TEXT("0"), file);
        IniWriteString(section, USERCODE_KEY_FIX, TEXT("0"), file);
        return 1;
    }
    if (DmGetCurPrintLog(ctx)) {
        // The batch-install directive set the code: it is in force and fixed.
        GetCode(ctx, ITEM_vdmLogCode, code);
        IniWriteString(section, USERCODE_KEY_USE, TEXT("1"), file);
        IniWriteString(section, USERCODE_KEY_FIX, TEXT("1"), file);
        IniWriteString(section, USERCODE_KEY_STRING, code, file);
        if (code[0]) IniWriteString(USERCODE_MRU_SECTION, USERCODE_KEY_MRU, code, file);
        return 1;
    }
    BOOL exists = PathFileExists(file);
    use[0] = mru[0] = 0;
    if (exists) {
        IniGetString(section, USERCODE_KEY_USE, TEXT(""), use, TEXT_CHARS, file);
        IniGetString(USERCODE_MRU_SECTION, USERCODE_KEY_MRU, TEXT(""), mru, TEXT_CHARS, file);
    }
    if (!exists || (!use[0] && !mru[0])) {
        IniWriteString(section, USERCODE_KEY_USE, TEXT("0"), file);
        IniWriteString(section, USERCODE_KEY_STRING, TEXT(""), file);
        IniWriteString(section, USERCODE_KEY_FIX, TEXT("0"), file);
        IniWriteString(USERCODE_MRU_SECTION, USERCODE_KEY_MRU, TEXT(""), file);
    } else if (!use[0]) {
        // Only the MRU entry: it becomes this printer's code, not in force.
        ItemSetStoredValueById(ctx, ITEM_vdmLogCodeUse, 0, NULL);
        SetCode(ctx, ITEM_vdmLogCode, mru);
        IniWriteString(section, USERCODE_KEY_STRING, mru, file);
        IniWriteString(section, USERCODE_KEY_USE, TEXT("0"), file);
        IniWriteString(section, USERCODE_KEY_FIX, TEXT("0"), file);
    } else if (!BatchInstallSetCode(ctx)) {
        IniGetString(section, USERCODE_KEY_STRING, TEXT(""), code, TEXT_CHARS, file);
        ItemSetStoredValueById(ctx, ITEM_vdmLogCodeUse, 0, NULL);
        SetCode(ctx, ITEM_vdmLogCode, code);
        IniWriteString(section, USERCODE_KEY_USE, TEXT("0"), file);
        IniWriteString(section, USERCODE_KEY_FIX, TEXT("0"), file);
        if (code[0]) IniWriteString(USERCODE_MRU_SECTION, USERCODE_KEY_MRU, code, file);
    }
    return 1;
}

INT32 UserCodeReadIniUnlessServer(DriverContext* ctx)
{
    if (!ctx) return 0;
    return ServerSuppliesCode(ctx) ? 1 : UserCodeReadIni(ctx);
}

// ---- the provider ------------------------------------------------------------------------------------------

static void UserCodeReleaseProvider(DriverContext* ctx)
{
    UserCodeProviderBinding* p = UserCodeGetProviderBinding(ctx);
    if (!p) return;
    if (p->handle && p->close) p->close(p->handle, 0);
    if (p->module) FreeLibrary(p->module);
    p->module = NULL;
    p->open = NULL;
    p->close = NULL;
    p->get = NULL;
    p->handle = NULL;
}

// Binds the provider named in the registry and opens its data: 0, USERCODE_PROVIDER_UNBOUND
// when it cannot be bound, or the refusal of its open (the provider is then released).
static UINT32 UserCodeBindProvider(DriverContext* ctx)
{
    UserCodeProviderBinding* p = UserCodeGetProviderBinding(ctx);
    if (!p) return USERCODE_PROVIDER_UNBOUND;
    UserCodeReleaseProvider(ctx);
    HKEY key = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, USERCODE_PROVIDER_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return USERCODE_PROVIDER_UNBOUND;
    BYTE name[PROVIDER_NAME_BYTES + sizeof(WCHAR)];
    memset(name, 0, sizeof name);
    DWORD type = 0, size = PROVIDER_NAME_BYTES;
    LSTATUS status = RegQueryValueExW(key, USERCODE_PROVIDER_VALUE, NULL, &type, name, &size);
    RegCloseKey(key);
    // The value's text ends inside the buffer whatever the registry held.
    LPWSTR path = (LPWSTR)name;
    path[PROVIDER_NAME_BYTES / sizeof(WCHAR)] = 0;
    if (status != ERROR_SUCCESS || type != REG_SZ || !path[0]) return USERCODE_PROVIDER_UNBOUND;
    p->module = LoadLibraryW(path);
    if (!p->module) return USERCODE_PROVIDER_UNBOUND;
    p->open = (UserCodeOpenFn)(void*)GetProcAddress(p->module, USERCODE_PROVIDER_OPEN);
    p->close = (UserCodeCloseFn)(void*)GetProcAddress(p->module, USERCODE_PROVIDER_CLOSE);
    p->get = (UserCodeGetFn)(void*)GetProcAddress(p->module, USERCODE_PROVIDER_GET);
    if (!p->open || !p->close || !p->get) {
        UserCodeReleaseProvider(ctx);
        return USERCODE_PROVIDER_UNBOUND;
    }
    HANDLE data = NULL;
    DWORD answer = p->open(NULL, 1, NULL, &data);
    if (answer != 0) {
        UserCodeReleaseProvider(ctx);
        return answer;
    }
    p->handle = data;
    return 0;
}

// Fetches the client's code from the bound provider into the settings; the provider's answer.
static UINT32 UserCodeFetchFromProvider(DriverContext* ctx)
{
    UserCodeProviderBinding* p = UserCodeGetProviderBinding(ctx);
    if (!p || !p->get) return USERCODE_PROVIDER_UNBOUND;
    CHAR buffer[USERCODE_PROVIDER_CODE_BYTES];
    memset(buffer, 0, sizeof buffer);
    DWORD size = sizeof buffer;
    DWORD answer = p->get(p->handle, 0, 0, 0, buffer, &size);
    buffer[sizeof buffer - 1] = 0;
    if (answer == 0 && buffer[0]) {
        DmSetCurUserCodeFix(ctx, 1);
        ItemSetStoredValueById(ctx, ITEM_vdmLogCodeUse, 1, NULL);
    } else if (answer == 0 || answer == USERCODE_PROVIDER_NO_DATA) {
        memset(buffer, 0, sizeof buffer);
        DmSetCurUserCodeFix(ctx, 0);
        ItemSetStoredValueById(ctx, ITEM_vdmLogCodeUse, 0, NULL);
    } else {
        return answer;
    }
    // The code in force before the fetch is kept; the fetched code becomes the remembered one.
    ItemDescriptor* log = ItemFindById(ctx, ITEM_vdmLogCode);
    BYTE* current = log ? ItemValuePtr(ctx, log) : NULL;
    memset(p->savedCode, 0, sizeof p->savedCode);
    if (current) {
        UINT n = ITEM_SIZE(log->sizeType);
        memcpy(p->savedCode, current, n < sizeof p->savedCode ? n : sizeof p->savedCode - 1);
    }
    memcpy(p->fetchedCode, buffer, sizeof buffer);
    WCHAR code[USERCODE_PROVIDER_CODE_BYTES + 1];
    UtilAnsiToWide(code, buffer, USERCODE_PROVIDER_CODE_BYTES + 1);
    SetCode(ctx, ITEM_vdmLogCode, code);
    SetCode(ctx, ITEM_vdmDllLogCode, code);
    ItemDescriptor* dll = ItemFindById(ctx, ITEM_vdmDllLogCode);
    BYTE* value = dll ? ItemValuePtr(ctx, dll) : NULL;
    if (value && ctx->printer)
        SetPrinterDataW(ctx->printer, (LPWSTR)TEXT("DllUserCode"), REG_BINARY, value, ITEM_SIZE(dll->sizeType));
    return answer;
}

INT32 UserCodeQueryProvider(DriverContext* ctx)
{
    if (!ctx) return 0;
    UINT32 answer = UserCodeBindProvider(ctx);
    if (answer == 0) answer = UserCodeFetchFromProvider(ctx);
    if (!EnvIsPrinterConnection(ctx)) UserCodeWriteIni(ctx);
    UserCodeReleaseProvider(ctx);
    BYTE taken = answer == 0 || answer == USERCODE_PROVIDER_NO_DATA ? 1 : 0;
    if (ctx->printer) SetPrinterDataW(ctx->printer, (LPWSTR)TEXT("DllUserCodeUse"), REG_BINARY, &taken, 1);
    DmSetCurUserCodeGet(ctx, taken);
    DmSetCurUserCodeDll(ctx, taken);
    return taken;
}
