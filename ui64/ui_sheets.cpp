// The property sheets of the printer interface: the callbacks through which the common
// property-sheet service shows the document sheet and the device sheet, and the two ways in
// (PrinterProperties, and a document-properties request that prompts the user).
//
// Design: every call of a callback begins the queue (printer and driver records, the upgrade
// check) and ends it with the client-side-rendering clean-up, whatever the reason. INIT opens the
// sheet's context, prepares it (devmode check, locale step, environment bytes, the merge) and
// hands the pages to the service; the context lives in the service's UserData until DESTROY,
// which commits it when the sheet was accepted and closes it into the context cache. Before it
// goes to the cache the authentication secrets the user typed are cleared: they were handed to
// the job-credential library, and a cached context must not carry them to the next caller.
#include "ui_entry.h"
#include "ui_tables.h"
#include "install/inst_server_lists.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_state.h"
#include "devcomm/bidi.h"
#include "devcomm/jobcred.h"
#include "devcomm/plugin.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_convert.h"
#include "settings/devmode/devmode_derived.h"
#include "session/devmode_commit.h"
#include "session/devmode_merge.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_names.h"
#include "storage/device_state.h"
#include "storage/storage_vsu_load.h"
#include "storage/storage_vsu_props.h"
#include "storage/prn_item_codec.h"
#include "settings/base/loc_dirs.h"
#include "settings/tables/item_ids.h"
#include "settings/base/util.h"
#include "settings/base/ui_sheet_state.h"
#include "install/inst_corrections.h"
#include "install/inst_upgrade.h"
#include "install/inst_locale.h"
#include "settings/items/item_tables.h"
#include <string.h>

namespace {
const UINT32 kMergeDevice = 0x400000A;
const UINT32 kMergeDocument = DM_MERGE_SHEET;
const UINT32 kMergeDocumentNotify = DM_MERGE_SHEET | DM_MERGE_KEEP_NOTIFY_BITS;
const UINT32 kCredNetworkKey = 0x2000;
const UINT32 kCredDocumentPush = 0x9E;
const UINT32 kCredPassword = 0x1000;
const UINT32 kCredUserCode = 0x1;
const UINT32 kAuthUserName = 1, kAuthPassword = 2;
const UINT32 kCredNotifyNoUser = 9;
const INT32 kPresetRefreshDocument = 0, kPresetRefreshAfterApply = 1, kPresetRefreshDevice = 2;
const WORD kHeaderFlags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
const ULONG_PTR kSheetIcon = 64082;
const DWORD kDevicePropertyHeaderSize = 24;
// The secrets a sheet's context may hold once the user typed them.
const UINT16 kSecretItems[] = {ITEM_wdmAuthenticationPassword, ITEM_wdmAuthenticationNetworkKey,
                               ITEM_wdmChkAuthenticationPassword, ITEM_wdmChkAuthenticationNetworkKey};

LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }
void Put(DriverContext* ctx, UINT16 id, LONG_PTR v) { ItemSetStoredValueById(ctx, id, v, NULL); }

void SetText(DriverContext* ctx, UINT16 id, LPCWSTR text)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (d) ItemSetString(ctx, d, text);
}

void ClearSecrets(DriverContext* ctx)
{
    for (UINT16 id : kSecretItems) SetText(ctx, id, TEXT(""));
}

// The snapshot of the printer's reported defaults; its bytes are wiped before they go.
void FreeDeviceDefaults(DriverContext* ctx)
{
    SheetState* s = ctx->work->sheet;
    if (!s->deviceDefaults) return;
    SecureZeroMemory(s->deviceDefaults, DmGetBufferSize());
    UtilFreeGlobal(s->deviceDefaults);
    s->deviceDefaults = NULL;
}

// Forgets the sheet (its callback, handle and secrets) and closes the context into the cache.
void CloseSheetContext(DriverContext* ctx)
{
    SheetState* s = ctx->work->sheet;
    FreeDeviceDefaults(ctx);
    ClearSecrets(ctx);
    s->callback = NULL;
    s->sheetHandle = NULL;
    s->inputDevmode = NULL;
    s->outputDevmode = NULL;
    s->outputSize = 0;
    CtxClose(ctx);
}

// Steps C5 and C6: the pending values of the locale INI, and the terminal-server and
// administrator bytes.
void ApplyLocaleAndEnvironment(DriverContext* ctx, UiQueue* q)
{
    WCHAR path[MAX_PATH];
    path[0] = 0;
    PathJoinDataDir(path, MAX_PATH, INST_LOCALE_INI_NAME, ctx);
    LPCWSTR section = LocGetPrinterName(ctx);
    if (path[0] && section && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
        BYTE done = (BYTE)IniGetInt(section, TEXT("VplxInstDone"), -1, path);
        if (done == 1) Put(ctx, ITEM_vdmLanguageID, (BYTE)IniGetInt(section, TEXT("DispLang"), 0, path));
        else if (done == 0) InstLoadLocaleDefaults(section, ctx);
    }
    DmSetCurTSE(ctx, EnvIsTerminalServerForDriver(q->printer, q->di3) ? 1 : 0);
    DmSetCurAdmin(ctx, EnvIsAdmin(ctx) ? 1 : 0);
}

// Steps C1-C3: the sheet's context with its devmode checked; NULL (nothing left open) when it
// cannot be had or the printer's model has no description.
DriverContext* OpenSheetContext(UiQueue* q)
{
    DriverContext* ctx = CtxOpenWithInfo(q->printer, q->printer, NULL, CTX_KIND_UI, q->pi2, q->di3);
    if (!ctx) return NULL;
    if (!ctx->image) {
        CtxCloseMode(ctx, CTX_RELEASE_DESTROY);
        return NULL;
    }
    UiCheckContextDevmode(ctx);
    return ctx;
}

void FillHeader(LPARAM lParam, LPWSTR title)
{
    PROPSHEETUI_INFO_HEADER* h = (PROPSHEETUI_INFO_HEADER*)lParam;
    if (!h) return;
    h->Flags = kHeaderFlags;
    h->pTitle = title;
    h->hInst = UiGetModule();
    h->IconID = kSheetIcon;
}

void ReportResult(PPROPSHEETUI_INFO info, LONG_PTR result)
{
    info->Result = (ULONG_PTR)result;
    if (info->pfnComPropSheet) info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, result);
}

BOOL Accepted(DriverContext* ctx)
{
    DialogState* d = DlgGetState(ctx);
    return d && d->accepted == 1;
}

BOOL BidiFromDeviceState(DriverContext* ctx) { return DmGetCurServerClientMode(ctx) != 1 && BidiIsCachedBidiFlagSet(ctx); }

void PublishPrinter(HANDLE printer)
{
    PRINTER_INFO_7W publish = {NULL, DSPRINT_UPDATE};
    SetPrinterW(printer, 7, (LPBYTE)&publish, 0);
}

// The two setting-file writes of a closed sheet when the printer keeps its set-up in files.
void SaveDeviceSetup(DriverContext* ctx)
{
    if (!RegIsSaveDeviceSetup(ctx)) return;
    VsuWriteDefaultVsuPrinterItems(ctx);
    VsuWritePrinterPropertyFile(NULL, VSU_DEFAULT_FILE, ctx);
}

// ---- the device sheet ----------------------------------------------------------------------------

DriverContext* InitDeviceSheet(PPROPSHEETUI_INFO info, DEVICEPROPERTYHEADER* h, UiQueue* q, BOOL moved)
{
    DriverContext* ctx = OpenSheetContext(q);
    if (!ctx) return NULL;
    if (moved) {
        InstMigrateRenamedPrinter(ctx);
        if (InstCheckUpgradeAndMigrate(q->printer, INST_CHECK_CONNECTION, q->pi2, q->di3) != 1) {
            CtxClose(ctx);
            return NULL;
        }
    }
    ApplyLocaleAndEnvironment(ctx, q);
    if (BidiFromDeviceState(ctx)) BidiLoadDeviceStateSection(ctx);
    BidiNotifyState(ctx, 0);
    BOOL noPermission = (h->Flags & DPS_NOPERMISSION) != 0;
    DmSetCurOsKind(ctx, EnvIsNt5OrLater() ? 2 : 1);
    DmSetCurCallSrc(ctx, 1);
    DmSetCurPropertyType(ctx, 1);
    DmSetCurNoPermission(ctx, noPermission ? 1 : 0);
    DmSetCurQWInstalled(ctx, RegIsCompanionInstalled(REG_COMPANION_JOB_COMBINING, ctx) ? 1 : 0);
    DmSetCurMVInstalled(ctx, RegIsCompanionInstalled(REG_COMPANION_PREVIEW, ctx) ? 1 : 0);
    JobCredPullFields(ctx, kCredNetworkKey);
    if (!noPermission && !DmGetCurBiDirect(ctx)) PresetRefreshOnce(ctx, kPresetRefreshDevice);
    if (!DmMerge(ctx, NULL, kMergeDevice)) {
        CtxClose(ctx);
        return NULL;
    }
    info->UserData = (ULONG_PTR)ctx;
    return ctx;
}

LONG_PTR DeviceInitReason(PPROPSHEETUI_INFO info, DriverContext* ctx, DEVICEPROPERTYHEADER* h)
{
    InstApplyCountryDefaults(ctx);
    DmSetCurCallSrc(ctx, 1);
    DmSetCurPropertyType(ctx, 1);
    DmSetCurNoPermission(ctx, (h->Flags & DPS_NOPERMISSION) ? 1 : 0);
    SheetState* s = ctx->work->sheet;
    s->mayChange = (h->Flags & DPS_NOPERMISSION) ? 0 : 1;
    s->callback = info->pfnComPropSheet;
    s->sheetHandle = info->hComPropSheet;
    s->applied = 0;
    s->sheetKind = SHEET_KIND_DEVICE;
    if (DlgAddSheetPages(ctx, SHEET_KIND_DEVICE, (DlgAddPageFn)info->pfnComPropSheet, info->hComPropSheet) < 0) {
        CloseSheetContext(ctx);
        info->UserData = 0;
        return -1;
    }
    // The tint-block plug-in's page goes after the driver's own.
    if (TblTestFeatureBit(FEATURE_BIT_TINT_BLOCK) && TblIsFeatureEnabled(ctx, FEATURE_TINT_BLOCK, 0)) PluginToolbarLoad(ctx);
    return 1;
}

void DeviceDestroyReason(PPROPSHEETUI_INFO info, DriverContext* ctx)
{
    PluginToolbarUnload(ctx);
    if (Accepted(ctx)) {
        DmCommitNetworkKey(ctx);
        DmCommitSheetItems(ctx);
        SaveDeviceSetup(ctx);
        PresetRefreshOnce(ctx, kPresetRefreshAfterApply);
        if (BidiRewriteBidiFlag(ctx)) BidiDeleteDeviceStateSection(ctx);
        ReportResult(info, 1);
    } else {
        info->Result = 0;
    }
    CloseSheetContext(ctx);
    info->UserData = 0;
}

// ---- the document sheet ----------------------------------------------------------------------------

// Whether the printer's reported defaults still wait to be applied: "done" is 1 once they were
// (or when they never can be), "acquired" when the printer's configuration was read.
struct BidiFacts {
    INT32 done;
    BOOL acquired;
};

BidiFacts DocumentBidiFacts(DriverContext* ctx)
{
    BidiFacts f;
    f.done = BidiStoreExState(ctx);
    f.acquired = BidiIsAcquired(ctx);
    return f;
}

BOOL DefaultsPending(const BidiFacts& f) { return f.done == 0 && f.acquired; }

void SetDocumentEnvironment(DriverContext* ctx, DWORD mode)
{
    UiSetCallSource(ctx, mode);
    DmSetCurPropertyType(ctx, 0);
    DmSetCurNoPermission(ctx, (mode & DM_NOPERMISSION) ? 1 : 0);
}

// The preset refresh of a document sheet: only for the user's own defaults and a user who may
// write them (on Windows 2000 before service pack 4, when printer data can be written).
void RefreshPresetsForDocument(DriverContext* ctx)
{
    if (Get(ctx, ITEM_vdmNoPermission)) return;
    if (EnvIsWin2000BeforeSp4() == 1) {
        ItemDescriptor* probe = ItemFindById(ctx, ITEM_vdmSourceOptionTypeDuplex);
        if (probe && PrnDataWriteItem(ctx->printer, ctx, probe)) PresetRefreshOnce(ctx, kPresetRefreshDocument);
    } else if (Get(ctx, ITEM_vdmCallSrc) == 1) {
        PresetRefreshOnce(ctx, kPresetRefreshDocument);
    }
}

DriverContext* InitDocumentSheet(PPROPSHEETUI_INFO info, DOCUMENTPROPERTYHEADER* h, UiQueue* q, BOOL moved)
{
    DriverContext* ctx = OpenSheetContext(q);
    if (!ctx) return NULL;
    if (moved) InstMigrateRenamedPrinter(ctx);
    SrvSyncUserSettingsFromServer(ctx, q->pi2, q->di3);
    if (moved && InstCheckUpgradeAndMigrate(ctx->printer, INST_CHECK_CONNECTION, q->pi2, q->di3) != 1) {
        CtxClose(ctx);
        return NULL;
    }
    ApplyLocaleAndEnvironment(ctx, q);
    UINT32 merge = kMergeDocument;
    if (DmGetCurPresentUIMode(ctx) == 0) {
        ItemLoadPrintNotificationCaps(ctx, 1);
        merge = kMergeDocumentNotify;
    }
    if (BidiFromDeviceState(ctx)) BidiLoadDeviceStateSection(ctx);
    BidiStartDeviceInfo(ctx, 0);
    BidiFacts f = DocumentBidiFacts(ctx);
    SheetState* s = ctx->work->sheet;
    FreeDeviceDefaults(ctx);
    if (DefaultsPending(f)) {
        BidiRefreshExState(ctx);
        s->deviceDefaults = (BYTE*)UtilAllocZero(DmGetBufferSize());
        if (!s->deviceDefaults) {
            CtxClose(ctx);
            return NULL;
        }
    }
    SetDocumentEnvironment(ctx, h->fMode);
    DmSetCurQWInstalled(ctx, RegIsCompanionInstalled(REG_COMPANION_JOB_COMBINING, ctx) ? 1 : 0);
    DmSetCurMVInstalled(ctx, RegIsCompanionInstalled(REG_COMPANION_PREVIEW, ctx) ? 1 : 0);
    LONG_PTR qw = Get(ctx, ITEM_vdmQWInstalled), mv = Get(ctx, ITEM_vdmMVInstalled);
    UINT32 userCode = DmGetCurUserCodeGet(ctx) == 1 ? 1 : 0;
    RefreshPresetsForDocument(ctx);
    if (!DmMerge(ctx, h->pdmIn, merge | h->fMode)) {
        FreeDeviceDefaults(ctx);
        CtxClose(ctx);
        return NULL;
    }
    // The caller's devmode may carry other environment bytes: this process's stand.
    DmSetCurQWInstalled(ctx, (UINT32)qw);
    DmSetCurMVInstalled(ctx, (UINT32)mv);
    DmSetCurUserCodeGet(ctx, userCode);
    DmSetCurUserCodeDll(ctx, userCode);
    info->UserData = (ULONG_PTR)ctx;
    return ctx;
}

LONG_PTR DocumentInitReason(PPROPSHEETUI_INFO info, DriverContext* ctx, DOCUMENTPROPERTYHEADER* h, const BidiFacts& f)
{
    InstApplyCountryDefaults(ctx);
    SheetState* s = ctx->work->sheet;
    if (DefaultsPending(f)) {
        BidiRefreshExState(ctx);
        if (s->deviceDefaults && ctx->values) memcpy(s->deviceDefaults, ctx->values, DmGetBufferSize());
    } else {
        FreeDeviceDefaults(ctx);
    }
    s->inputDevmode = h->pdmIn;
    s->inputSize = 0;
    s->outputDevmode = h->pdmOut;
    s->outputSize = h->pdmOut ? UI_EXCHANGE_SIZE : 0;
    ctx->work->docPropertiesMode = (INT32)h->fMode;
    s->callback = info->pfnComPropSheet;
    s->sheetHandle = info->hComPropSheet;
    s->applied = 0;
    s->sheetKind = SHEET_KIND_DOCUMENT;
    if (DlgAddSheetPages(ctx, SHEET_KIND_DOCUMENT, (DlgAddPageFn)info->pfnComPropSheet, info->hComPropSheet) < 0) {
        CloseSheetContext(ctx);
        info->UserData = 0;
        return -1;
    }
    return 1;
}

// The user's name and password go to the job-credential library; the ones left empty are
// dropped there too.
void HandOverCredentials(DriverContext* ctx)
{
    JobCredOpen(ctx);
    JobCredPutFields(ctx, kCredDocumentPush);
    INT32 filled = ItemGetAuthFieldsFilled(ctx, kAuthUserName | kAuthPassword);
    if (!(filled & kAuthUserName)) {
        JobCredNotify(ctx, kCredNotifyNoUser);
        SetText(ctx, ITEM_wdmAuthenticationUserName, TEXT(""));
    }
    if (!(filled & kAuthPassword)) {
        SetText(ctx, ITEM_wdmAuthenticationPassword, TEXT(""));
        JobCredPutFields(ctx, kCredPassword);
    }
    JobCredGetFields(ctx, kCredUserCode);
    JobCredClose(ctx);
}

void DocumentDestroyReason(PPROPSHEETUI_INFO info, DriverContext* ctx, const BidiFacts& f)
{
    SheetState* s = ctx->work->sheet;
    UINT32 mode = (UINT32)ctx->work->docPropertiesMode;
    if (Accepted(ctx)) {
        HandOverCredentials(ctx);
        if (mode & (DM_OUT_DEFAULT | DM_OUT_BUFFER)) DmCommitSheetMode(ctx, REFRESH_KIND_SHEET_CLOSE);
        if (DefaultsPending(f)) BidiLoadExState(ctx);
        SaveDeviceSetup(ctx);
        ReportResult(info, 1);
    } else if (EnvIsNt5OrLater() && s->applied) {
        // Applied earlier: that commit stands.
        if (DefaultsPending(f)) BidiLoadExState(ctx);
        ReportResult(info, 1);
    } else if (DefaultsPending(f)) {
        // The printer's reported defaults are applied once, even when the first sheet is
        // cancelled: the snapshot taken after they were applied is committed.
        if (s->deviceDefaults && ctx->values) {
            memcpy(ctx->values, s->deviceDefaults, DmGetBufferSize());
            FreeDeviceDefaults(ctx);
            DmCommitSheetMode(ctx, REFRESH_KIND_SHEET_CLOSE);
        }
        BidiLoadExState(ctx);
        ReportResult(info, 1);
    } else {
        info->Result = 0;
    }
    CloseSheetContext(ctx);
    info->UserData = 0;
}

// The silent request (no sheet): the header's fMode and output devmode decide whether the queue
// is checked first.
LONG_PTR SilentDocumentRequest(DOCUMENTPROPERTYHEADER* h)
{
    UiQueue q = {};
    BOOL need = h->fMode && h->pdmOut;
    if (need && !UiQueueBeginWithCleanUp(h->hPrinter, &q)) {
        UiQueueEnd(&q);
        return -1;
    }
    BOOL moved = need ? EnvIsPrinterRenamed(h->hPrinter, q.pi2) != 0 : FALSE;
    INT32 r = -1;
    if (!need || moved || UiCheckQueue(&q, INST_CHECK_CONNECTION) == 1)
        r = UiDocumentPropertiesSilent(h, q.pi2, q.di3, moved);
    UiQueueEnd(&q);
    return r;
}

// The prologue of a sheet callback: the queue begun (with the upgrade check when check is set,
// unless the printer was renamed: then it runs after the migration). FALSE (the queue ended)
// when the printer information cannot be had or the check failed.
BOOL BeginSheetQueue(HANDLE printer, BOOL check, UiQueue* q, BOOL* moved)
{
    *moved = FALSE;
    if (!UiQueueBeginWithCleanUp(printer, q)) {
        UiQueueEnd(q);
        return FALSE;
    }
    *moved = EnvIsPrinterRenamed(printer, q->pi2) != 0;
    if (check && !*moved && UiCheckQueue(q, INST_CHECK_CONNECTION) != 1) {
        UiQueueEnd(q);
        return FALSE;
    }
    return TRUE;
}

LONG CALLBACK DocumentSheetFn(PPROPSHEETUI_INFO info, LPARAM lParam) { return (LONG)UiDocumentPropertySheets(info, lParam); }
LONG CALLBACK DeviceSheetFn(PPROPSHEETUI_INFO info, LPARAM lParam) { return (LONG)UiDevicePropertySheets(info, lParam); }
}  // namespace

// The reasons both sheets answer alike (the sheet's result kept, no icon of their own), then
// the end of the call's queue work; the call's result. reason is the call's own reason, taken
// before its work: calls the common library makes meanwhile on the same record change it.
static LONG_PTR FinishReason(PPROPSHEETUI_INFO info, WORD reason, LPARAM lParam, UiQueue* q, LONG_PTR result)
{
    if (reason == PROPSHEETUI_REASON_SET_RESULT && lParam) info->Result = (ULONG_PTR)((SETRESULT_INFO*)lParam)->Result;
    if (reason == PROPSHEETUI_REASON_GET_ICON) result = -1;
    UiQueueEnd(q);
    return result;
}

LONG_PTR UiDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam)
{
    DEVICEPROPERTYHEADER* h = info ? (DEVICEPROPERTYHEADER*)info->lParamInit : NULL;
    if (!h) return -1;
    UiQueue q = {};
    BOOL moved;
    if (!BeginSheetQueue(h->hPrinter, info->Reason != PROPSHEETUI_REASON_DESTROY, &q, &moved)) return -1;
    DriverContext* ctx = (DriverContext*)info->UserData;
    if (info->Reason == PROPSHEETUI_REASON_INIT) ctx = InitDeviceSheet(info, h, &q, moved);
    if (!ctx) {
        UiQueueEnd(&q);
        return -1;
    }
    // Every call with a context publishes the printer to the directory service again.
    PublishPrinter(h->hPrinter);
    LONG_PTR result = 1;
    const WORD reason = info->Reason;
    switch (reason) {
    case PROPSHEETUI_REASON_INIT: result = DeviceInitReason(info, ctx, h); break;
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        // A caller that named no printer (PrinterProperties) gets the context's name as the title.
        FillHeader(lParam, h->pszPrinterName ? h->pszPrinterName : LocGetPrinterName(ctx));
        break;
    case PROPSHEETUI_REASON_DESTROY: DeviceDestroyReason(info, ctx); break;
    default: break;
    }
    return FinishReason(info, reason, lParam, &q, result);
}

LONG_PTR UiDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam)
{
    if (!info) return lParam ? SilentDocumentRequest((DOCUMENTPROPERTYHEADER*)lParam) : -1;
    DOCUMENTPROPERTYHEADER* h = (DOCUMENTPROPERTYHEADER*)info->lParamInit;
    if (!h) return -1;
    UiQueue q = {};
    BOOL moved;
    if (!BeginSheetQueue(h->hPrinter, TRUE, &q, &moved)) {
        // A sheet that goes while its queue fails the check still lets its context go, uncommitted.
        DriverContext* open = (DriverContext*)info->UserData;
        if (info->Reason == PROPSHEETUI_REASON_DESTROY && open) {
            CloseSheetContext(open);
            info->UserData = 0;
            info->Result = 0;
        }
        return -1;
    }
    DriverContext* ctx = (DriverContext*)info->UserData;
    if (info->Reason == PROPSHEETUI_REASON_INIT) ctx = InitDocumentSheet(info, h, &q, moved);
    if (!ctx) {
        UiQueueEnd(&q);
        return -1;
    }
    BidiFacts f = DocumentBidiFacts(ctx);
    if ((h->fMode & DM_IN_PROMPT) && Get(ctx, ITEM_vdmPrnFuncAuthenticationMode))
        Put(ctx, ITEM_vdmFuncSelectCardAuthentication, JobCredSyncFields(ctx) ? 1 : 0);
    LONG_PTR result = 1;
    const WORD reason = info->Reason;
    switch (reason) {
    case PROPSHEETUI_REASON_INIT: result = DocumentInitReason(info, ctx, h, f); break;
    case PROPSHEETUI_REASON_GET_INFO_HEADER: FillHeader(lParam, h->pszPrinterName); break;
    case PROPSHEETUI_REASON_DESTROY: DocumentDestroyReason(info, ctx, f); break;
    default: break;
    }
    return FinishReason(info, reason, lParam, &q, result);
}

BOOL UiPrinterProperties(HWND owner, HANDLE printer)
{
    DEVICEPROPERTYHEADER h = {};
    h.cbSize = (WORD)kDevicePropertyHeaderSize;
    h.Flags = 0;
    h.hPrinter = printer;
    h.pszPrinterName = NULL;
    // Whether the user may change the printer's settings: a write of printer data tells.
    DWORD one = 1;
    if (!RegSetPermission(printer, &one, sizeof one)) h.Flags |= DPS_NOPERMISSION;
    DWORD r = 1;
    DlgRunCommonPropertySheet(owner, DeviceSheetFn, (LPARAM)&h, &r);
    return (LONG)r > 0;
}

INT32 UiRunDocumentSheet(HWND owner, DOCUMENTPROPERTYHEADER* header)
{
    if (!header) return -1;
    DWORD result = 0;
    LONG r = DlgRunCommonPropertySheet(owner, DocumentSheetFn, (LPARAM)header, &result);
    if (r < 0) return -1;
    return (INT32)result;
}
