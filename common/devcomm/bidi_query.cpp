// The bidi query: the support switches, the session with the module (loaded, initialised and
// opened for one operation, released before it returns), the model check against the model
// INI, the request and the outcome in the bidi state flags and the device-information cache.
#include "devcomm/bidi.h"
#include "settings/base/build_variant.h"
#include "settings/resources/res_messages.h"
#include "devcomm_state.h"
#include "devcomm/srv.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/language.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_tables.h"
#include "settings/items/item_language.h"
#include <strsafe.h>

// ---- neighbours --------------------------------------------------------------------------------------

// The user interface's progress window and warning box (the builds without one show nothing).
static BOOL OpenProgress(DriverContext* ctx, void* window, UINT messageId)
{
    HWND* slot = BidiGetProgressSlot(ctx);
    if (!slot) return FALSE;
    if (*slot) DlgCloseProgress(ctx, *slot);
    *slot = DlgOpenProgress(ctx, (HWND)window, (UINT16)messageId);
    return *slot != NULL;
}

static void CloseProgress(DriverContext* ctx)
{
    HWND* slot = BidiGetProgressSlot(ctx);
    if (!slot || !*slot) return;
    DlgCloseProgress(ctx, *slot);
    *slot = NULL;
}

static void ShowWarning(DriverContext* ctx, HWND owner, UINT messageId) { DlgShowWarning(ctx, owner, (UINT16)messageId); }

static BidiStateOps s_Ops = {
    BidiSetFlag,  BidiSetFunc,   BidiRewriteBidiFlag, BidiDeleteDeviceStateSection, BidiSaveDeviceStateSection,
    OpenProgress, CloseProgress, ShowWarning};
static const BidiStateOps s_DefaultOps = s_Ops;

BidiStateOps BidiSetStateOps(const BidiStateOps* ops)
{
    BidiStateOps old = s_Ops;
    s_Ops = ops ? *ops : s_DefaultOps;
    return old;
}

const BidiStateOps* BidiGetStateOps(void) { return &s_Ops; }

static BOOL Call(BOOL (*fn)(DriverContext*), DriverContext* ctx) { return fn ? fn(ctx) : FALSE; }

// ---- switches ------------------------------------------------------------------------------------------

static BOOL SwitchOn(DriverContext* ctx, LPCWSTR key)
{
    LPCWSTR ini = LocGetUserIniPath(ctx);
    if (!ini || !ini[0] || ini[1] != ':' || ini[2] != '\\') return FALSE;
    LPCWSTR section = LocGetLanguageCode(ctx);
    if (!section) section = TEXT("");
    return IniGetInt(section, key, 1, ini) == 1;
}

BOOL BidiIsSupported(DriverContext* ctx) { return SwitchOn(ctx, TEXT("bIsBIDISupportForVPLX")); }
static BOOL BidiIsModelCheckOn(DriverContext* ctx) { return SwitchOn(ctx, TEXT("bIsBIDISupportForVPLXModel")); }

void BidiCheckValueList(LONG_PTR value, DriverContext* ctx) {}

DWORD BidiGetLastError(const BidiEntryTable* table) { return GetLastError(); }

void BidiShowDialog(DriverContext* ctx, HWND owner)
{
    if (s_Ops.showWarning) s_Ops.showWarning(ctx, owner, STR_MSG_CONFIGURATION_UNREAD);
}

// ---- the session ---------------------------------------------------------------------------------------

// Loads the module (the driver directory's, or by bare name with BIDI_MODE_WIN9X on Windows 9x),
// initialises the session's table and opens the printer; FALSE on any failure (the caller
// still ends the session).
static BOOL BidiSessionBegin(BidiSession* s, DriverContext* ctx, UINT32 mode)
{
    memset(s, 0, sizeof *s);
    if (!ctx) return FALSE;
    if ((mode & BIDI_MODE_WIN9X) && EnvIsWin9x()) {
        s->module = LoadLibraryW(BIDI_MODULE_NAME_9X);
    } else {
        WCHAR path[MAX_PATH];
        if (!LocGetDriverFilePath(ctx, BIDI_MODULE_NAME, path, MAX_PATH)) return FALSE;
        s->module = LoadLibraryW(path);
    }
    if (!s->module) return FALSE;
    BidiInitializeFn init = (BidiInitializeFn)(void*)GetProcAddress(s->module, BIDI_EXPORT_INITIALIZE);
    if (!init || !init(&s->table)) return FALSE;
    // A table with an empty entry the driver needs is not usable.
    const BidiEntryTable* t = &s->table;
    if (!t->open || !t->close || !t->request || !t->prepare || !t->modelName || !t->get || !t->getExtended) return FALSE;
    LPCWSTR printer = LocGetPrinterName(ctx);
    if (!printer) return FALSE;
    INT32 ok = 0;
    if (!t->open(printer, &s->handle, &ok)) {
        BidiReportFailure(ctx);
        return FALSE;
    }
    s->opened = TRUE;
    if (!ok) BidiReportFailure(ctx);
    return ok != 0;
}

// Closes the printer when opened and frees the module; the session is empty afterwards.
static void BidiSessionEnd(BidiSession* s)
{
    if (s->opened && s->table.close) s->table.close(s->handle);
    if (s->module) FreeLibrary(s->module);
    memset(s, 0, sizeof *s);
}

INT32 BidiProbeModule(DriverContext* ctx, UINT32 mode)
{
    BidiSession s;
    BOOL ok = BidiSessionBegin(&s, ctx, mode);
    BidiSessionEnd(&s);
    return ok ? 1 : 0;
}

// ---- the model check --------------------------------------------------------------------------------

// The driver's entry of a model INI section into buf (33 characters); empty when missing.
static void ReadModelEntry(DriverContext* ctx, LPCWSTR section, LPWSTR buf)
{
    buf[0] = 0;
    LPCWSTR ini = LocGetModelIniPath(ctx);
    LPCWSTR driver = LocGetDriverName(ctx);
    if (!ini || !ini[0] || !driver || !driver[0]) return;
    IniGetString(section, driver, TEXT(""), buf, BIDI_MODEL_NAME_CHARS, ini);
}

// The printer's model name is allowed by the model INI ("Models" and "Models%d"); printerModel
// is what the printer reported, driverModel the "Models" entry of the driver.
static BOOL BidiModelMatches(DriverContext* ctx, LPCWSTR driverModel, LPCWSTR printerModel)
{
    const BOOL check = BidiIsModelCheckOn(ctx);
    for (int i = 1;; i++) {
        WCHAR section[24], entry[BIDI_MODEL_NAME_CHARS];
        StringCchPrintfW(section, ARRAYSIZE(section), TEXT("Models%d"), i);
        ReadModelEntry(ctx, section, entry);
        if (!entry[0]) {
            if (i > 1) return FALSE;
            return !check || lstrcmpW(printerModel, driverModel) == 0;
        }
        if (check && lstrcmpW(printerModel, entry) == 0) return TRUE;
    }
}

static BOOL CustomMediaWanted(DriverContext* ctx)
{
    return TblIsFeatureEnabled(ctx, FEATURE_CUSTOM_PAPER, 0) && TblTestFeatureBit(FEATURE_BIT_CUSTOM_PAPER) &&
           TblTestFeatureBit(FEATURE_BIT_CUSTOM_MEDIA_QUERY) && CtxTestModeFlags(ctx, 1);
}

INT32 BidiQueryModule(DriverContext* ctx, UINT32 mode)
{
    WCHAR driverModel[BIDI_MODEL_NAME_CHARS];
    ReadModelEntry(ctx, TEXT("Models"), driverModel);
    if (!driverModel[0]) return 0;

    BidiSession s;
    INT32 result = 0;
    if (BidiSessionBegin(&s, ctx, mode)) {
        WCHAR printerModel[BIDI_MODEL_NAME_CHARS] = {0};
        if (s.table.modelName(s.handle, 0, printerModel, BIDI_MODEL_NAME_CHARS)) {
            printerModel[BIDI_MODEL_NAME_CHARS - 1] = 0;
            if (BidiModelMatches(ctx, driverModel, printerModel)) {
                UINT32 mask = (mode & BIDI_MODE_PARTIAL) ? BIDI_MASK_PARTIAL : BIDI_MASK_FULL;
                if (CustomMediaWanted(ctx)) mask |= BIDI_MASK_CUSTOM_MEDIA;
                UINT32 word = 0;
                SetLastError(0);
                if (s.table.request(s.handle, &s.request, mask, &word) ||
                    BidiGetLastError(&s.table) == BIDI_ERROR_TOLERATED_REQUEST)
                    result = (mode & BIDI_MODE_PARTIAL) ? BidiDecodeVersions(ctx, &s) : BidiDecodeAll(ctx, &s);
                else BidiReportFailure(ctx);
            }
        }
    }
    BidiSessionEnd(&s);
    return result;
}

// ---- entry points -----------------------------------------------------------------------------------

// The two version items emptied by a failed query.
static void EmptyVersions(DriverContext* ctx)
{
    ItemSetString(ctx, ItemFindById(ctx, ITEM_vdmSystemVersion), TEXT(""));
    ItemSetString(ctx, ItemFindById(ctx, ITEM_vdmEmulationVersion), TEXT(""));
}

static INT32 RunWithProgress(DriverContext* ctx, void* window, UINT32 mode)
{
    BOOL progress = (mode & BIDI_MODE_PROGRESS) || (mode & BIDI_MODE_PARTIAL);
    if (progress && s_Ops.openProgress) s_Ops.openProgress(ctx, window, STR_MSG_READING_CONFIGURATION);
    INT32 r = BidiQueryModule(ctx, mode);
    if (progress && s_Ops.closeProgress) s_Ops.closeProgress(ctx);
    return r;
}

static INT32 BidiRunQuery(DriverContext* ctx, void* window, UINT32 mode)
{
    if (!ctx || !ctx->values) return 0;
    if (TblTestFeatureBit(FEATURE_BIT_NO_BIDI)) {
        DmSetCurBiDirectOff(ctx);
        return 1;
    }
    if ((TblTestFeatureBit(FEATURE_BIT_SERVER_ROAD_A) || TblTestFeatureBit(FEATURE_BIT_SERVER_SYNC)) &&
        SrvServerConnectionState(ctx) == SRV_STATE_SYNCHRONISED)
        return 1;
    INT32 result;
    if (!BidiIsSupported(ctx)) {
        result = 1;
        DmSetCurBiDirectOff(ctx);
    } else if (EnvIsBidiEnabled(ctx) && BidiProbeModule(ctx, mode)) {
        result = RunWithProgress(ctx, window, mode);
        if (result) {
            if (s_Ops.setFlag) s_Ops.setFlag(ctx->printer, 1);
            if (s_Ops.setFunc) s_Ops.setFunc(ctx->printer, (BYTE)DmGetCurBidiFunc(ctx));
            DmSetCurBiDirectOn(ctx);
            if (Call(s_Ops.rewriteBidiFlag, ctx)) Call(s_Ops.deleteDeviceStateSection, ctx);
            else if (DmGetCurServerClientMode(ctx) != 1) Call(s_Ops.saveDeviceStateSection, ctx);
        } else {
            DmSetCurBiDirectOff(ctx);
        }
    } else {
        DmSetCurBiDirectOff(ctx);
        result = 0;
    }
    if (!result) EmptyVersions(ctx);
    return result;
}

INT32 BidiQueryDeviceInfo(DriverContext* ctx, void* window) { return BidiRunQuery(ctx, window, BIDI_MODE_FULL_PROGRESS); }

INT32 BidiQueryDeviceInfoSilent(DriverContext* ctx) { return BidiRunQuery(ctx, NULL, BuildSilentBidiMode()); }

// ---- failures -------------------------------------------------------------------------------------------

static BidiFailureReporter s_Reporter;

BidiFailureReporter BidiSetFailureReporter(BidiFailureReporter reporter)
{
    BidiFailureReporter old = s_Reporter;
    s_Reporter = reporter;
    return old;
}

void BidiReportFailure(DriverContext* ctx)
{
    if (s_Reporter) s_Reporter(ctx);
}

INT32 BidiQueryDeviceInfoPartial(DriverContext* ctx, void* window)
{
    if (!ctx || !ctx->values) return 0;
    if (TblTestFeatureBit(FEATURE_BIT_NO_BIDI)) return 1;
    if (!BidiIsSupported(ctx)) return 1;
    INT32 result = 0;
    if (EnvIsBidiEnabled(ctx) && BidiProbeModule(ctx, BIDI_MODE_PARTIAL))
        result = RunWithProgress(ctx, window, BIDI_MODE_PARTIAL);
    if (!result) EmptyVersions(ctx);
    return result;
}
