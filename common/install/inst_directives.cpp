// The install-state INI "VPLX.ini": whether a printer's section holds directives, the
// done-markers of a batch install (in the INI, in the user settings file and as printer data),
// the directives other than the bundle's settings, the bundle a section names, and the model's
// default bundle when the INI names none.
//
// A bundle the section names is tried once: whether it was applied or could not be (missing,
// no short extension, failed installation), the section's markers are written and "DefaultVsu"
// moves to "DefaultVsuName", so the INI does not ask for it again. Markers are written only
// when their value changes, so a second run over a section whose directives are gone writes
// nothing.
#include <winspool.h>
#include "storage/store_seams.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/device_state.h"
#include "storage/prn_item_codec.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/util.h"
#include "settings/base/env_queue.h"
#include "settings/tables/item_ids.h"
#include "storage/store_ini.h"
#include "settings/base/storage_state.h"
#include "storage/bundle_import.h"
#include "install/inst_directives.h"
#include "storage/bundle_check.h"
#include "install/inst_identity.h"
#include "install/inst_model_ini.h"
#include "storage/preset_install.h"
#include "storage/store_default_vsu.h"
#include "settings/items/item_language.h"
// This file also copies with the lstr* functions, which the header would otherwise retire.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

// ---- sections and markers -------------------------------------------------------------------------

// A key that reads "*" (also when absent) changes nothing.
static BOOL IsStarOrAbsent(LPCWSTR ini, LPCWSTR section, LPCWSTR key)
{
    WCHAR v[4];
    INT32 n = StoreReadDirective(ini, section, key, v, 4);
    return n == STORE_VALUE_ABSENT || (n == 1 && v[0] == '*');
}

static BOOL IsEmptyOrAbsent(LPCWSTR ini, LPCWSTR section, LPCWSTR key)
{
    WCHAR v[4];
    INT32 n = StoreReadDirective(ini, section, key, v, 4);
    return n == STORE_VALUE_ABSENT || n == 0;
}

BOOL InstBatchSectionIsEmpty(LPCWSTR iniPath, LPCWSTR section)
{
    if (!iniPath || !section || !section[0]) return FALSE;
    static const LPCWSTR kEmptyKeys[] = {STORE_KEY_DEFAULT_VSU, TEXT("SetUserID"), TEXT("SetOwnerID")};
    static const LPCWSTR kStarKeys[] = {
        TEXT("SetUserCode"),
        TEXT("SetAuthenticationNetworkKey"),
        TEXT("SetAuthenticationSecureMode"),
        TEXT("SetAuthenticationUserName"),
        TEXT("SetAuthenticationMode"),
        TEXT("VPLXDirectory"),
        TEXT("VPLXDirectoryClient"),
    };
    for (LPCWSTR key : kEmptyKeys)
        if (!IsEmptyOrAbsent(iniPath, section, key)) return FALSE;
    for (LPCWSTR key : kStarKeys)
        if (!IsStarOrAbsent(iniPath, section, key)) return FALSE;
    return TRUE;
}

BOOL InstBatchSettingsPresentByName(LPCWSTR printerName)
{
    WCHAR ini[MAX_PATH];
    if (!printerName || !printerName[0] || !LocGetVplxIniPathToBuffer(ini, MAX_PATH) || !ini[0]) return FALSE;
    return PathFileExists(ini) && !InstBatchSectionIsEmpty(ini, printerName);
}

BOOL InstBatchSettingsPresent(DriverContext* ctx)
{
    LPCWSTR ini = LocGetVplxIniPath(ctx);
    LPCWSTR name = LocGetPrinterName(ctx);
    if (!ini || !ini[0] || !name || !name[0]) return FALSE;
    return PathFileExists(ini) && !InstBatchSectionIsEmpty(ini, name);
}

BOOL InstBatchSettingsInDriverDir(LPCWSTR printerName, HANDLE printer)
{
    WCHAR ini[MAX_PATH];
    ini[0] = 0;
    if (!printerName || !printerName[0] || !LocGetModelIniPathByHandle(printer, ini, MAX_PATH) || !ini[0]) return FALSE;
    return PathFileExists(ini) && !InstBatchSectionIsEmpty(ini, printerName);
}

BOOL InstBatchSectionPresent(HANDLE printer)
{
    WCHAR ini[MAX_PATH], name[ENV_NAME_CHARS];
    name[0] = 0;
    if (!LocGetVplxIniPathToBuffer(ini, MAX_PATH) || !ini[0] || !PathFileExists(ini)) return FALSE;
    LocGetQualifiedPrinterNameByHandle(printer, name, ENV_NAME_CHARS);
    if (!name[0]) return FALSE;
    WCHAR probe[17];
    if (!IniGetSection(name, probe, 17, ini)) return FALSE;
    return !InstBatchSectionIsEmpty(ini, name);
}

// The name has a stem and a 1-3 character extension and the file can be opened.
static BOOL InstIsUsableBundlePath(LPCWSTR path)
{
    if (!path || !path[0] || !PathHasShortExt(path)) return FALSE;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    CloseHandle(h);
    return TRUE;
}

// The value as decimal text; the write's result.
static BOOL IniWriteIntKey(LPCWSTR iniPath, LPCWSTR section, INT32 value, LPCWSTR key)
{
    WCHAR text[16];
    StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%d"), value);
    return StoreWriteKeyIfChanged(iniPath, section, key, text);
}

BOOL InstBatchMarkDone(LPCWSTR iniPath, LPCWSTR section, INT32 value)
{
    if (!iniPath || !section) return TRUE;
    IniWriteIntKey(iniPath, section, value, IniGetBatchInstallDoneKey());
    return TRUE;
}

BOOL InstGetBatchInstallDoneFlag(HANDLE printer, UINT32* value)
{
    return value && PrnDataGetValue(printer, value, sizeof *value, IniGetBatchInstallDoneKey());
}

BOOL InstSetBatchInstallDoneFlag(HANDLE printer, UINT32 value)
{
    UINT32 cur = 0;
    if (InstGetBatchInstallDoneFlag(printer, &cur) && cur == value) return TRUE;
    return PrnDataSetBinary(printer, &value, sizeof value, IniGetBatchInstallDoneKey());
}

BOOL InstIsBatchInstallDone(HANDLE printer)
{
    UINT32 v = 0;
    return InstGetBatchInstallDoneFlag(printer, &v) && v != 0;
}

// The marks of the context's own file and section wait while the context holds them.
static BOOL HoldsMarksFor(DriverContext* ctx, LPCWSTR iniPath, LPCWSTR section)
{
    if (!ctx || !ctx->work || !ctx->work->storage->holdDoneMarks) return FALSE;
    LPCWSTR own = LocGetUserIniPath(ctx), name = LocGetPrinterName(ctx);
    BOOL sameFile = !iniPath || (own && !lstrcmpiW(own, iniPath));
    BOOL sameSection = !section || (name && !lstrcmpiW(name, section));
    return sameFile && sameSection;
}

// InstBatchMarkDone; with the flag also printer data "BatchInstallDone" (4 bytes). While the
// context holds its done marks (the initialisation worker's run), marks for the context's own
// user settings file and printer section are kept in the context instead and written by
// InstWriteHeldDoneMarks.
static BOOL InstMarkBatchInstallDone(LPCWSTR iniPath, LPCWSTR section, INT32 value, BOOL printerData, DriverContext* ctx)
{
    if (HoldsMarksFor(ctx, iniPath, section)) {
        StorageState* st = ctx->work->storage;
        if (iniPath && section) st->heldUserDone = value;
        if (printerData) st->heldPrinterDone = value;
        return TRUE;
    }
    InstBatchMarkDone(iniPath, section, value);
    if (printerData && ctx) InstSetBatchInstallDoneFlag(ctx->printer, (UINT32)value);
    return TRUE;
}

void InstHoldDoneMarks(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return;
    ctx->work->storage->holdDoneMarks = TRUE;
    ctx->work->storage->heldUserDone = -1;
    ctx->work->storage->heldPrinterDone = -1;
}

BOOL InstWriteHeldDoneMarks(DriverContext* ctx, InstDoneMark* handTo)
{
    if (handTo) handTo->value = -1;
    if (!ctx || !ctx->work || !ctx->work->storage->holdDoneMarks) return TRUE;
    StorageState* st = ctx->work->storage;
    st->holdDoneMarks = FALSE;
    BOOL written = TRUE;
    LPCWSTR ini = LocGetUserIniPath(ctx), section = LocGetPrinterName(ctx);
    if (st->heldUserDone >= 0 && ini && section && handTo) {
        if (FAILED(StringCchCopyW(handTo->file, ARRAYSIZE(handTo->file), ini)) ||
            FAILED(StringCchCopyW(handTo->section, ARRAYSIZE(handTo->section), section)))
            written = FALSE;  // a mark that cannot be handed is one not written
        else handTo->value = st->heldUserDone;
    } else if (st->heldUserDone >= 0 && ini && section &&
               !IniWriteIntKey(ini, section, st->heldUserDone, IniGetBatchInstallDoneKey()))
        written = FALSE;
    if (st->heldPrinterDone >= 0 && !InstSetBatchInstallDoneFlag(ctx->printer, (UINT32)st->heldPrinterDone)) written = FALSE;
    st->heldUserDone = -1;
    st->heldPrinterDone = -1;
    return written;
}

BOOL InstWriteHandedDoneMark(const InstDoneMark* mark)
{
    if (!mark || mark->value < 0) return TRUE;
    return IniWriteIntKey(mark->file, mark->section, mark->value, IniGetBatchInstallDoneKey());
}

// ---- the directives ---------------------------------------------------------------------------------

INT32 InstApplyBatchDirectives(DriverContext* ctx)
{
    LPCWSTR ini = LocGetVplxIniPath(ctx);
    LPCWSTR section = LocGetPrinterName(ctx);
    if (!ini || !ini[0] || !PathFileExists(ini) || !section || !section[0]) return 0;
    INT32 result = 1;
    if (!InstBatchSectionIsEmpty(ini, section)) {
        WCHAR bundle[MAX_PATH];
        if (InstBatchGetDefaultVsu(bundle, ctx)) {
            StoreCompleteDriverPath(bundle, MAX_PATH, ctx, NULL);
            LPCWSTR lang = UsetGetLanguageSection(ctx);
            if (bundle[0] && lang && lang[0]) {
                PresetInstallFromList(bundle, lang, PRESET_INST_INSTALL | PRESET_INST_BATCH, ctx, 0, NULL);
                InstInstallQualityFiles(bundle, lang, PRESET_INST_INSTALL | PRESET_INST_BATCH, ctx);
            }
        } else {
            // Directives without a bundle: the batch install is done once they are applied.
            result = 0;
            PathClearReadOnly(ini);
            InstBatchMarkDone(ini, section, 1);
            InstMarkBatchInstallDone(LocGetUserIniPath(ctx), section, 1, TRUE, ctx);
        }
    }
    InstApplySetUserCode(ini, section, ctx);
    InstApplySetUserAndAuth(ini, section, ctx);
    LPCWSTR modelIni = LocGetModelIniPath(ctx);
    if (modelIni && StoreHasDrive(modelIni)) InstApplySpoolDirectory(modelIni, section, ctx, 1);
    InstApplySpoolDirectory(ini, section, ctx, 0);
    return result;
}

// The texts and option values the directives set, kept across the bundle's settings.
typedef struct _KeptIdentity {
    WCHAR userId[64], owner[64], networkKey[64], authUser[160];
    LONG_PTR authMode, secureMode;
} KeptIdentity;

static void KeepText(DriverContext* ctx, UINT16 id, LPWSTR buf, UINT chars)
{
    buf[0] = 0;
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (d && ItemStringCapacity(d) <= chars) ItemGetString(ctx, d, buf);
}

static void PutText(DriverContext* ctx, UINT16 id, LPCWSTR text)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (d) ItemSetString(ctx, d, text);
}

// The section's markers once its bundle was tried: the batch install is done (INI, user settings
// file, printer data), the bundle's path is kept as "DefaultVsuName" and "DefaultVsu" goes.
static void MarkBundleProcessed(DriverContext* ctx, LPCWSTR ini, LPCWSTR section, LPCWSTR bundle)
{
    PathClearReadOnly(ini);
    InstBatchMarkDone(ini, section, 1);
    InstMarkBatchInstallDone(LocGetUserIniPath(ctx), section, 1, TRUE, ctx);
    StoreWriteKeyIfChanged(ini, section, INST_KEY_DEFAULT_VSU_NAME, bundle);
    StoreDeleteKey(ini, section, STORE_KEY_DEFAULT_VSU, -1);
}

INT32 InstApplyBatchBundle(UINT32 flags, DriverContext* ctx, BOOL reapply)
{
    if (!ctx || !ctx->work) return 0;
    LPCWSTR ini = LocGetVplxIniPath(ctx);
    LPCWSTR section = LocGetPrinterName(ctx);
    if (!ini || !ini[0] || !section || !section[0]) return 0;
    StorageState* st = ctx->work->storage;
    BOOL empty = InstBatchSectionIsEmpty(ini, section);
    BOOL terminal = EnvIsTerminalServer(ctx->printer);
    if (empty && !(reapply && terminal && IniGetInt(section, IniGetBatchInstallDoneKey(), 0, ini) != 0)) return 0;

    WCHAR bundle[MAX_PATH];
    BOOL found = (empty && terminal) ? InstUserGetDefaultVsu(bundle, ctx) : InstBatchGetDefaultVsu(bundle, ctx);
    if (!found) {
        InstCopyJobMergeKeys(ctx, 4, NULL);
        return 0;
    }
    StoreCompleteDriverPath(bundle, MAX_PATH, ctx, NULL);
    LPCWSTR lang = UsetGetLanguageSection(ctx);
    if (!lang || !lang[0] || !InstIsUsableBundlePath(bundle)) {
        InstCopyJobMergeKeys(ctx, 4, NULL);
        MarkBundleProcessed(ctx, ini, section, bundle);
        return 0;
    }

    UINT size = DmGetBufferSize();
    BYTE* kept = (BYTE*)UtilAllocZero(size);
    KeptIdentity* id = (KeptIdentity*)UtilAllocZero(sizeof(KeptIdentity));
    if (!kept || !id || !ctx->values) {
        UtilFreeGlobal(kept);
        UtilFreeGlobal(id);
        return 0;
    }
    memcpy(kept, ctx->values, size);
    KeepText(ctx, ITEM_vdmUserID, id->userId, 64);
    KeepText(ctx, ITEM_vdmOwnerName, id->owner, 64);
    KeepText(ctx, ITEM_wdmAuthenticationNetworkKey, id->networkKey, 64);
    KeepText(ctx, ITEM_wdmAuthenticationUserName, id->authUser, 160);
    id->authMode = ItemGetOptionValueById(ctx, ITEM_vdmPrnFuncAuthenticationMode, NULL);
    id->secureMode = ItemGetOptionValueById(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode, NULL);

    BundleLoadSettings(bundle, lang, ctx);
    if (id->userId[0]) PutText(ctx, ITEM_vdmUserID, id->userId);
    if (id->owner[0]) PutText(ctx, ITEM_vdmOwnerName, id->owner);
    if (st->directiveMask & INST_MASK_NETWORK_KEY_SET) PutText(ctx, ITEM_wdmAuthenticationNetworkKey, id->networkKey);
    if (st->directiveMask & INST_MASK_USER_NAME_SET) PutText(ctx, ITEM_wdmAuthenticationUserName, id->authUser);

    INT32 result = PresetInstallFromBundle(bundle, lang, flags | PRESET_INST_BATCH, ctx);
    if (!result) {
        memcpy(ctx->values, kept, size);
        InstCopyJobMergeKeys(ctx, 4, NULL);
        MarkBundleProcessed(ctx, ini, section, bundle);
    } else {
        if (st->directiveMask & INST_MASK_AUTH_ANY)
            ItemSetOptionValueById(ctx, ITEM_vdmPrnFuncAuthenticationMode, id->authMode, NULL);
        if (st->directiveMask & INST_MASK_AUTH_SECURE)
            ItemSetOptionValueById(ctx, ITEM_vdmPrnFuncAuthenticationSecureMode, id->secureMode, NULL);
        InstCopyJobMergeKeys(ctx, 3, bundle);

        BundleImportFreeSizes(bundle, lang, ctx);
        BundleImportStamps(bundle, lang, ctx);
        UINT32 fields = JOBCRED_MASK_JOB_AND_AUTH;
        WCHAR current[MAX_PATH];
        if (!st->userCodeByDirective && InstBatchGetDefaultVsu(current, ctx)) {
            ItemDescriptor* uc = ItemFindById(ctx, ITEM_vdmUserCode);
            WCHAR code[16];
            if (uc && uc->keyName && StoreReadDirective(bundle, lang, uc->keyName, code, 9) > 0 && StoreIsDigits(code)) {
                ItemSetStoredValueById(ctx, ITEM_vdmPrintLog, 0, NULL);
                fields |= JOBCRED_MASK_USER_CODE;
            }
        }
        StoreDevcomm()->jobCredPutFields(ctx, fields);
        StoreDevcomm()->jobCredSaveFieldsToPrinterData(ctx, fields);
        PathClearReadOnly(ini);
        InstBatchMarkInstSet(ini, section, 1);
        if (fields & JOBCRED_MASK_USER_CODE) {
            ItemDescriptor* d = ItemFindById(ctx, ITEM_vdmLogCodeUse);
            if (d) PrnDataWriteItem(ctx->printer, ctx, d);
            if ((d = ItemFindById(ctx, ITEM_vdmLogCode))) PrnDataWriteItem(ctx->printer, ctx, d);
        }
        MarkBundleProcessed(ctx, ini, section, bundle);
    }
    UtilFreeGlobal(kept);
    UtilFreeGlobal(id);
    return result ? 1 : 0;
}

INT32 InstApplyModelDefaultBundle(UINT32 flags, INT32 installType, DriverContext* ctx)
{
    if (!ctx) return 1;
    // A printer whose batch install applied the administrator's bundle keeps it: running the
    // initialisation again must not put the model's default over it. A bundle that could not be
    // applied left no "BatchInstVsu", and the model's default takes its place.
    LPCWSTR stateIni = LocGetVplxIniPath(ctx);
    LPCWSTR printerName = LocGetPrinterName(ctx);
    if (stateIni && stateIni[0] && printerName && printerName[0] &&
        IniGetInt(printerName, IniGetBatchInstallDoneKey(), 0, stateIni) != 0 &&
        StoreKeyPresent(stateIni, printerName, INST_KEY_DEFAULT_VSU_NAME) && InstHasBatchInstVsu(ctx))
        return 1;
    DRIVER_INFO_3W* info = ctx->work ? ctx->work->identity.driverInfo : NULL;
    WCHAR bundle[MAX_PATH];
    LPCWSTR lang = UsetGetLanguageSection(ctx);
    LPCWSTR userIni = LocGetUserIniPath(ctx);
    LPCWSTR section = LocGetPrinterName(ctx);
    if (InstModelGetDefaultVsuFromInfo(bundle, ctx, info)) {
        StoreCompleteDriverPath(bundle, MAX_PATH, ctx, info);
        if (lang && lang[0] && VsuIsBundleFile(bundle)) {
            // The bundle the model ships is held to what it ships; a damaged one is a failed
            // installation (bundle_check.h), whose marks say so.
            WCHAR reason[BUNDLE_CHECK_REASON_CHARS];
            BOOL whole = BundleCheckFile(bundle, lang, TRUE, ctx, reason, ARRAYSIZE(reason));
            if (!whole) BundleRecordRefusal(ctx, bundle, reason);
            INT32 ok = whole && PresetInstallFromBundle(bundle, lang, flags, ctx) ? 1 : 0;
            InstMarkBatchInstallDone(userIni, section, ok, installType != 2, ctx);
            ItemSetStoredValueById(ctx, ITEM_vdmBatchInst, ok, NULL);
            InstCopyJobMergeKeys(ctx, 1, bundle);
        }
    }
    InstCopyJobMergeKeys(ctx, 4, NULL);
    LPCWSTR ini = LocGetVplxIniPath(ctx);
    if (ini && ini[0] && section && section[0] && PathFileExists(ini)) {
        StoreDeleteKey(ini, section, INST_KEY_DEFAULT_VSU_NAME, -1);
        StoreDeleteKey(ini, section, IniGetBatchInstallDoneKey(), -1);
    }
    return 1;
}
