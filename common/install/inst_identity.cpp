// The identity and folder directives of the install-state INI: the user code, the user and
// owner IDs and the authentication fields of the job credentials, the machine-wide data
// directory, the data directory a local printer publishes for its connections, and the spool
// folder; and the printer's user-code state in the locale INI "VX00C170.ini".
//
// Every directive is deleted once it was looked at, whether its value was valid or not; an
// invalid value changes nothing. A folder directive whose value was refused where it is kept (the
// machine's registry, which the graphics library never writes, or the printer's data) stays in
// the INI for the next installation run to apply: only its deletion waits, nothing else changes.
// The folder directives may also stand in the model INI of the driver directory, which keeps its
// last-write time when they are deleted (keep-time mode 1).
#include <winspool.h>
#include "storage/store_seams.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/prn_item_codec.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/util.h"
#include "settings/tables/item_ids.h"
#include "storage/store_ini.h"
#include "settings/base/storage_state.h"
#include "install/inst_directives.h"
#include "install/inst_identity.h"
#include "settings/items/item_tables.h"
// This file also copies with the lstr* functions, which the header would otherwise retire.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

#define USER_CODE_INI TEXT("VX00C170.ini")
#define USER_CODE_MRU_SECTION TEXT("ZANDO UserCode")

enum {
    USER_CODE_CHARS = 8,
    USER_ID_CHARS = 8,
    OWNER_ID_CHARS = 16,
    NETWORK_KEY_CHARS = 32,
    AUTH_USER_NAME_CHARS = 128,
    SPOOL_DIR_RESERVE = 21,  // room the spooler needs for its own names below the folder
    DATA_DIR_RESERVE = 46,   // "_vplx" and the driver's file names below the folder
    JOBCRED_NOTIFY_USER_NAME_CLEARED = 9,
};

static StorageState* Storage(DriverContext* ctx) { return (ctx && ctx->work) ? ctx->work->storage : NULL; }

static void SetText(DriverContext* ctx, UINT16 id, LPCWSTR text)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (d) ItemSetString(ctx, d, text);
}

static void SetOption(DriverContext* ctx, UINT16 id, LONG_PTR value) { ItemSetOptionValueById(ctx, id, value, NULL); }

static void WriteItemAsPrinterData(DriverContext* ctx, UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (d) PrnDataWriteItem(ctx->printer, ctx, d);
}

// ---- the user code -------------------------------------------------------------------------------

INT32 InstApplySetUserCode(LPCWSTR iniPath, LPCWSTR section, DriverContext* ctx)
{
    StorageState* st = Storage(ctx);
    if (!st || !iniPath || !section) return 1;
    st->userCodeByDirective = 0;
    WCHAR value[USER_CODE_CHARS + 1];
    INT32 n = StoreReadDirective(iniPath, section, TEXT("SetUserCode"), value, USER_CODE_CHARS + 1);
    BOOL changed = FALSE;
    if (n == 0) {
        InstWriteUserCodeIni(ctx, 2);
        SetOption(ctx, ITEM_vdmLogCodeUse, 0);
        SetOption(ctx, ITEM_vdmUserCodeFIX, 0);
        SetText(ctx, ITEM_vdmLogCode, TEXT(""));
        SetText(ctx, ITEM_vdmUserCode, TEXT(""));
        ItemSetStoredValueById(ctx, ITEM_vdmPrintLog, 0, NULL);
        changed = TRUE;
    } else if (n > 0 && StoreIsDigits(value)) {
        // A longer value is refused rather than cut to another code.
        SetOption(ctx, ITEM_vdmLogCodeUse, 1);
        SetText(ctx, ITEM_vdmLogCode, value);
        SetText(ctx, ITEM_vdmUserCode, value);
        ItemSetStoredValueById(ctx, ITEM_vdmPrintLog, 1, NULL);
        changed = TRUE;
    }
    if (changed) {
        st->userCodeByDirective = 1;
        StoreDevcomm()->jobCredPutFields(ctx, JOBCRED_MASK_USER_CODE);
        StoreDevcomm()->jobCredSaveFieldsToPrinterData(ctx, JOBCRED_MASK_USER_CODE);
        WriteItemAsPrinterData(ctx, ITEM_vdmLogCodeUse);
        WriteItemAsPrinterData(ctx, ITEM_vdmLogCode);
    }
    StoreDeleteKey(iniPath, section, TEXT("SetUserCode"), -1);
    return 1;
}

INT32 InstWriteUserCodeIni(DriverContext* ctx, INT32 mode)
{
    if (!ctx) return 0;
    WCHAR path[MAX_PATH];
    path[0] = 0;
    PathJoinDataDirFromInfo(path, MAX_PATH, USER_CODE_INI, ctx, NULL);
    LPCWSTR section = LocGetPrinterName(ctx);
    if (!path[0] || !section || !section[0]) return 0;
    if (mode == 2) {
        IniWriteString(section, TEXT("UserCode"), TEXT("0"), path);
        IniWriteString(section, TEXT("UserCodeFIX"), TEXT("0"), path);
        return 1;
    }
    if (mode == 0) {
        IniWriteString(section, TEXT("UserCode"), TEXT("0"), path);
        IniWriteString(section, TEXT("UserCodeFIX"), TEXT("0"), path);
        IniWriteString(section, TEXT("UserCodeString"), TEXT(""), path);
    }
    WCHAR code[64];
    code[0] = 0;
    ItemDescriptor* d = ItemFindById(ctx, ITEM_vdmLogCode);
    if (d && ItemStringCapacity(d) <= 64) ItemGetString(ctx, d, code);
    if (!ItemGetOptionValueById(ctx, ITEM_vdmLogCodeUse, NULL) || !code[0]) return 0;
    IniWriteString(section, TEXT("UserCode"), TEXT("1"), path);
    IniWriteString(section, TEXT("UserCodeFIX"), TEXT("1"), path);
    IniWriteString(section, TEXT("UserCodeString"), code, path);
    if (mode == 1) IniWriteString(USER_CODE_MRU_SECTION, TEXT("MRUUserCode"), code, path);
    return 1;
}

// ---- user, owner and authentication ----------------------------------------------------------------

// A mode directive ("0", "1", empty = 0) as a number; -1 for "*", absent or any other value.
static INT32 ReadModeDirective(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key)
{
    WCHAR v[3];
    INT32 n = StoreReadDirective(iniPath, section, key, v, 3);
    if (n == 0) return 0;
    if (n == 1 && (v[0] == '0' || v[0] == '1')) return v[0] - '0';
    return -1;
}

// An authentication text directive: 1 set (value in out), 2 cleared, 0 unchanged ("*" or
// absent), -1 invalid.
static INT32 ReadAuthText(LPCWSTR iniPath, LPCWSTR section, LPCWSTR key, LPWSTR out, UINT chars)
{
    INT32 n = StoreReadDirective(iniPath, section, key, out, chars + 1);
    if (n == STORE_VALUE_ABSENT || (n == 1 && out[0] == '*')) return 0;
    if (n == 0) return 2;
    if (n > 0 && StoreIsAlnum(out)) return 1;
    return -1;
}

INT32 InstApplySetUserAndAuth(LPCWSTR iniPath, LPCWSTR section, DriverContext* ctx)
{
    StorageState* st = Storage(ctx);
    if (!st || !iniPath || !section) return 0;
    st->directiveMask = 0;
    UINT32 fields = 0;
    BOOL given = FALSE, modeTaken = FALSE;
    WCHAR value[AUTH_USER_NAME_CHARS + 2];

    // 1. The user ID: letters and digits, at most 8.
    // A value too long to take still counts as given.
    INT32 n = StoreReadDirective(iniPath, section, TEXT("SetUserID"), value, USER_ID_CHARS + 1);
    if (n > 0 || n == STORE_VALUE_TOO_LONG) {
        given = TRUE;
        if (n > 0 && StoreIsAlnum(value)) {
            SetText(ctx, ITEM_vdmUserID, value);
            fields = JOBCRED_MASK_USER_ID;
        }
    }
    StoreDeleteKey(iniPath, section, TEXT("SetUserID"), -1);

    // 2. The owner ID: any text of at most 16 characters.
    n = StoreReadDirective(iniPath, section, TEXT("SetOwnerID"), value, OWNER_ID_CHARS + 1);
    if (n > 0 || n == STORE_VALUE_TOO_LONG) given = TRUE;
    if (n > 0) {
        SetText(ctx, ITEM_vdmOwnerName, value);
        fields |= JOBCRED_MASK_OWNER_NAME;
    }
    StoreDeleteKey(iniPath, section, TEXT("SetOwnerID"), -1);

    if (TblIsFeatureEnabled(ctx, 0, 0)) {
        // 3. The network key. Any value but "*" (an invalid one too, which is itself ignored)
        // forces secure and authentication mode 1 and overrules the two mode directives.
        INT32 kind = ReadAuthText(iniPath, section, TEXT("SetAuthenticationNetworkKey"), value, NETWORK_KEY_CHARS);
        if (kind != 0) given = TRUE;
        if (kind == 1 || kind == 2) {
            SetText(ctx, ITEM_wdmAuthenticationNetworkKey, kind == 1 ? value : TEXT(""));
            fields |= JOBCRED_MASK_AUTH_NETWORK_KEY;
            st->directiveMask |= kind == 1 ? 0x07 : 0x0F;
        }
        if (kind != 0) {
            SetOption(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode, 1);
            SetOption(ctx, ITEM_vdmPrnFuncAuthenticationMode, 1);
            StoreDeleteKey(iniPath, section, TEXT("SetAuthenticationSecureMode"), -1);
            StoreDeleteKey(iniPath, section, TEXT("SetAuthenticationMode"), -1);
        }
        // The key is a secret: its text is overwritten before the key goes.
        if (StoreKeyPresent(iniPath, section, TEXT("SetAuthenticationNetworkKey")))
            IniWriteString(section, TEXT("SetAuthenticationNetworkKey"), TEXT(" "), iniPath);
        StoreDeleteKey(iniPath, section, TEXT("SetAuthenticationNetworkKey"), -1);

        // 4. The secure mode; an applied one forces authentication mode 1.
        if (StoreKeyPresent(iniPath, section, TEXT("SetAuthenticationSecureMode"))) {
            INT32 m = ReadModeDirective(iniPath, section, TEXT("SetAuthenticationSecureMode"));
            WCHAR raw[3];
            INT32 len = StoreReadDirective(iniPath, section, TEXT("SetAuthenticationSecureMode"), raw, 3);
            BOOL star = len == 1 && raw[0] == '*';
            if (!star) given = TRUE;
            if (m >= 0) {
                SetOption(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode, m);
                st->directiveMask |= 0x03;
                modeTaken = TRUE;
                SetOption(ctx, ITEM_vdmPrnFuncAuthenticationMode, 1);
                StoreDeleteKey(iniPath, section, TEXT("SetAuthenticationMode"), -1);
            }
            StoreDeleteKey(iniPath, section, TEXT("SetAuthenticationSecureMode"), -1);
        }

        // 5. The authentication user name; an applied one forces authentication mode 1.
        kind = ReadAuthText(iniPath, section, TEXT("SetAuthenticationUserName"), value, AUTH_USER_NAME_CHARS);
        if (kind != 0) given = TRUE;
        if (kind == 1 || kind == 2) {
            SetText(ctx, ITEM_wdmAuthenticationUserName, kind == 1 ? value : TEXT(""));
            fields |= JOBCRED_MASK_AUTH_USER_NAME;
            st->directiveMask |= kind == 1 ? 0x11 : 0x31;
            SetOption(ctx, ITEM_vdmPrnFuncAuthenticationMode, 1);
            StoreDeleteKey(iniPath, section, TEXT("SetAuthenticationMode"), -1);
        }
        StoreDeleteKey(iniPath, section, TEXT("SetAuthenticationUserName"), -1);

        // 6. The authentication mode, when nothing above decided it.
        if (StoreKeyPresent(iniPath, section, TEXT("SetAuthenticationMode"))) {
            WCHAR raw[3];
            INT32 len = StoreReadDirective(iniPath, section, TEXT("SetAuthenticationMode"), raw, 3);
            if (!(len == 1 && raw[0] == '*')) given = TRUE;
            INT32 m = ReadModeDirective(iniPath, section, TEXT("SetAuthenticationMode"));
            if (m >= 0) {
                SetOption(ctx, ITEM_vdmPrnFuncAuthenticationMode, m);
                st->directiveMask |= 0x01;
                modeTaken = TRUE;
            }
            StoreDeleteKey(iniPath, section, TEXT("SetAuthenticationMode"), -1);
        }
    }

    // 7. Hand the fields to the job-credential provider and mark them for the first context.
    if (fields || modeTaken) {
        if (fields) {
            if (st->directiveMask & INST_MASK_NETWORK_KEY_CLEARED) {
                SetText(ctx, ITEM_wdmAuthenticationNetworkKey, TEXT(""));
                StoreDevcomm()->jobCredPutFields(ctx, JOBCRED_MASK_AUTH_NETWORK_KEY);
                fields &= ~JOBCRED_MASK_AUTH_NETWORK_KEY;
            }
            if (st->directiveMask & INST_MASK_USER_NAME_CLEARED) {
                StoreDevcomm()->jobCredNotify(ctx, JOBCRED_NOTIFY_USER_NAME_CLEARED);
                fields &= ~JOBCRED_MASK_AUTH_USER_NAME;
            }
            if (fields) {
                StoreDevcomm()->jobCredPutFields(ctx, fields);
                StoreDevcomm()->jobCredSaveFieldsToPrinterData(ctx, fields);
            }
        }
        PathClearReadOnly(iniPath);
        StoreWriteKeyIfChanged(iniPath, section, INST_KEY_DRV_INST_SET, TEXT("1"));
    }
    return given ? 1 : 0;
}

// ---- folders -------------------------------------------------------------------------------------

// A leading "%SYSTEMDRIVE%" becomes the drive of the Windows directory (its first two
// characters), with allowRoot a leading "%SYSTEMROOT%" the whole Windows directory; other
// paths stay. FALSE when the result does not fit.
static BOOL ExpandFolderVars(LPWSTR folder, BOOL allowRoot)
{
    WCHAR windows[MAX_PATH], out[MAX_PATH];
    LPCWSTR rest;
    int keep;
    if (StoreHasPrefixNoCase(folder, TEXT("%SYSTEMDRIVE%"))) {
        rest = folder + 13;
        keep = 2;
    } else if (allowRoot && StoreHasPrefixNoCase(folder, TEXT("%SYSTEMROOT%"))) {
        rest = folder + 12;
        keep = -1;
    } else {
        return TRUE;
    }
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n < 2 || n >= MAX_PATH) return FALSE;
    if (keep > 0) windows[keep] = 0;
    if (lstrlenW(windows) + lstrlenW(rest) >= MAX_PATH) return FALSE;
    StringCchPrintfW(out, ARRAYSIZE(out), TEXT("%s%s"), windows, rest);
    lstrcpynW(folder, out, MAX_PATH);
    return TRUE;
}

INT32 InstApplySpoolDirectory(LPCWSTR iniPath, LPCWSTR section, DriverContext* ctx, INT32 keepTimeMode)
{
    if (!iniPath || !section || !ctx) return 1;
    EnvLockGlobalMutex(NULL);
    WCHAR folder[MAX_PATH], all[8];
    INT32 n = StoreReadDirective(iniPath, section, TEXT("SpoolDirectory"), folder, MAX_PATH);
    if (StoreReadDirective(iniPath, section, TEXT("SpoolDirectoryAll"), all, 8) < 0) lstrcpynW(all, TEXT("OFF"), 8);
    BOOL machineWide = lstrcmpiW(all, TEXT("ON")) == 0;
    BOOL stored = TRUE;  // FALSE only when a write of the folder was refused
    if (n > 0 && lstrcmpW(folder, TEXT("*")) != 0) {
        if (!ExpandFolderVars(folder, FALSE)) folder[0] = 0;
        int len = lstrlenW(folder);
        if (StoreIsDirectory(folder) && len + SPOOL_DIR_RESERVE < MAX_PATH) {
            DWORD bytes = (DWORD)(len + 1) * sizeof(WCHAR);
            if (machineWide) stored = RegWriteDriverValue(TEXT("SpoolDirectory"), folder, bytes);
            else stored = PrnDataSetString(ctx->printer, folder, bytes, TEXT("SpoolDirectory"));
        }
    } else if (n == 0 && machineWide) {
        stored = RegWriteDriverValue(TEXT("SpoolDirectory"), TEXT(""), sizeof(WCHAR));
    }
    // Both keys wait together for a run that may write the folder: the second tells where it goes.
    if (stored) {
        StoreDeleteKey(iniPath, section, TEXT("SpoolDirectory"), keepTimeMode);
        StoreDeleteKey(iniPath, section, TEXT("SpoolDirectoryAll"), keepTimeMode);
    }
    // The directives' deletions are held until the mutex goes: lost, they are applied again.
    return EnvUnlockGlobalMutex(NULL) ? 1 : 0;
}

// "VPLXDirectory"/"VPLXDirectoryClient", each deleted with the keep-time mode unless its value was
// refused where it is written; 1.
static INT32 InstApplyDataDirDirective(HANDLE printer, LPCWSTR section, LPCWSTR iniPath, PRINTER_INFO_2W* info,
                                       INT32 keepTimeMode)
{
    if (!section || !iniPath) return 1;
    EnvLockGlobalMutex(NULL);
    WCHAR folder[MAX_PATH];
    INT32 n = StoreReadDirective(iniPath, section, TEXT("VPLXDirectory"), folder, MAX_PATH);
    BOOL stored = TRUE;  // FALSE only when the registry refused the value
    if (n == 0) {
        stored = RegWriteDriverValue(LOC_DIRECTORY_VALUE, TEXT(""), sizeof(WCHAR));
    } else if (n > 0 && lstrcmpW(folder, TEXT("*")) != 0) {
        if (!ExpandFolderVars(folder, TRUE)) folder[0] = 0;
        if (StoreIsDirectory(folder)) {
            int len = lstrlenW(folder);
            if (folder[len - 1] != '\\' && len + 1 < MAX_PATH) {
                folder[len++] = '\\';
                folder[len] = 0;
            }
            if (len + DATA_DIR_RESERVE < MAX_PATH) {
                lstrcatW(folder, LOC_DATA_DIR_NAME);
                stored = RegWriteDriverValue(LOC_DIRECTORY_VALUE, folder, (DWORD)(lstrlenW(folder) + 1) * sizeof(WCHAR));
            }
        }
    }
    if (stored) StoreDeleteKey(iniPath, section, TEXT("VPLXDirectory"), keepTimeMode);

    BOOL local = info ? EnvInfoIsLocal(info) : EnvPrinterIsLocal(printer);
    if (local) {
        n = StoreReadDirective(iniPath, section, TEXT("VPLXDirectoryClient"), folder, MAX_PATH);
        // Published as written: each connection expands it for itself.
        stored = TRUE;
        if (n > 0 && lstrcmpW(folder, TEXT("*")) != 0) stored = PrnDataSetText(printer, folder, LOC_DIRECTORY_CLIENT_VALUE);
        if (stored) StoreDeleteKey(iniPath, section, TEXT("VPLXDirectoryClient"), keepTimeMode);
    }
    // The directives' deletions are held until the mutex goes: lost, they are applied again.
    return EnvUnlockGlobalMutex(NULL) ? 1 : 0;
}

INT32 InstApplyModelDirDirectives(HANDLE printer, LPCWSTR section, DriverContext* ctx, PRINTER_INFO_2W* info)
{
    LPCWSTR modelIni = LocGetModelIniPath(ctx);
    if (!modelIni || !StoreHasDrive(modelIni)) return 1;
    return InstApplyDataDirDirective(printer, section, modelIni, info, 1);
}

INT32 InstApplyVplxIniDirDirectives(HANDLE printer, LPCWSTR section, PRINTER_INFO_2W* info)
{
    WCHAR ini[MAX_PATH];
    if (!LocGetVplxIniPathToBuffer(ini, MAX_PATH) || !ini[0]) return 1;
    return InstApplyDataDirDirective(printer, section, ini, info, 0);
}
