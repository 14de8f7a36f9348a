// The printer initialisation worker. One run opens a working context for the queue that never
// waits on the machine-wide mutex (the callers that need the mutex hold it around the run) and is
// destroyed at the end, then goes through the steps below in order. Only a context that cannot be
// opened fails the run; every later step is best effort and leaves its output out when its input
// is missing.
//
// The type decides the kind of run: types 0 and 5 (a default devmode; 5 with the stored settings)
// and 1 (a new local queue) are local runs, 2 (a new connection), 6 (its per-user re-run) and 7 (a
// connection whose batch install is not done) are connection runs; 6 skips what belongs to the
// machine rather than to the user, 7 skips the server-type check.
#include "inst_worker.h"
#include "inst_server_lists.h"
#include "devcomm/bidi.h"
#include "devcomm/jobcred.h"
#include "devcomm/plugin.h"
#include "devcomm/usercode.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "devcomm/srv.h"
#include "install/inst_csr.h"
#include "storage/store_seams.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "storage/prn_fonts.h"
#include "storage/storage_lock_data.h"
#include "storage/prn_item_codec.h"
#include "settings/base/util.h"
#include "settings/base/value_block.h"
#include "settings/tables/item_ids.h"
#include "settings/context/context_event_ids.h"
#include "install/inst_default_files.h"
#include "install/inst_directives.h"
#include "install/inst_identity.h"
#include "install/inst_locale.h"
#include "install/inst_model_db.h"
#include "install/inst_model_ini.h"
#include "settings/items/item_tables.h"
#include <winspool.h>

// The creation flags of the working context: the caller holds the mutex, no administrator check.
#define WORKER_CTX_FLAGS (CTX_FLAG_HOLDS_MUTEX | CTX_FLAG_NO_ADMIN_CHECK)
#define WORKER_CLOSE_DESTROY 1
#define WORKER_SAVE_FLAGS 4
#define JOBCRED_CLEAR_MASK 0x389Fu
#define JOBCRED_PUSH_MASK 0x700u
#define JOBCRED_VALUE_AUTHENTICATION 0x9Eu

// What the run knows after the type is mapped.
typedef struct _WorkerRun {
    HANDLE printer;
    DriverContext* ctx;
    INT32 type;             // 0, 1 or 2 after the mapping
    BOOL rerun;             // type 6
    BOOL noServerCheck;     // type 7
    BOOL connectionQueue;   // the queue is a connection (EnvIsPrinterConnection)
    BOOL packMark;          // install-state directives exist for the printer
    BOOL writePackMark;     // "PackInstallDone" is due at the end of the run
    BOOL writeVersionMark;  // "DrvInstVersion" is due at the end of the run
    PRINTER_INFO_2W* printerInfo;
    InstDoneMark* handTo;  // the caller writes the user settings file's batch-install mark
} WorkerRun;

// ---- the run's checkpoints (a test seam) -----------------------------------------------------------

static volatile LONG g_runs;  // runs of this process under way
BOOL InstWorkerRunning(void) { return g_runs > 0; }

static volatile LONG g_cutAt;       // the checkpoint after which a run stops (0: none)
static volatile LONG g_cutReached;  // a run stopped there

void InstSetWorkerCut(INT32 checkpoint)
{
    InterlockedExchange(&g_cutAt, checkpoint);
    InterlockedExchange(&g_cutReached, 0);
}

BOOL InstWorkerCutReached(void) { return g_cutReached != 0; }

// TRUE when the run is to stop at this checkpoint, as a process killed there would.
static BOOL CutHere(INT32* passed)
{
    ++*passed;
    if (!g_cutAt || *passed != g_cutAt) return FALSE;
    InterlockedExchange(&g_cutReached, 1);
    return TRUE;
}

// ---- the mark of a run under way ---------------------------------------------------------------------

BOOL InstGetInitPending(HANDLE printer, INT32* type)
{
    UINT32 v = 0;
    if (!PrnDataGetValue(printer, &v, sizeof v, INST_INIT_PENDING_VALUE)) return FALSE;
    if (type) *type = (INT32)v;
    return TRUE;
}

// The spooler's answer to the write of the mark (ERROR_SUCCESS when it is stored).
static DWORD MarkPending(HANDLE printer, INT32 type)
{
    UINT32 v = (UINT32)type;
    WCHAR name[] = INST_INIT_PENDING_VALUE;
    return SetPrinterDataW(printer, name, REG_BINARY, (LPBYTE)&v, sizeof v);
}

// The spooler's answer to the removal of the mark; a mark that is not there is removed.
static DWORD ClearPending(HANDLE printer)
{
    WCHAR name[] = INST_INIT_PENDING_VALUE;
    DWORD err = DeletePrinterDataW(printer, name);
    return err == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : err;
}

BOOL InstClearInitPending(HANDLE printer) { return ClearPending(printer) == ERROR_SUCCESS; }

BOOL InstReleaseMutexAfterRun(HANDLE printer, INT32 type)
{
    if (InstReleaseMutex()) return TRUE;
    DWORD lost = GetLastError();
    if (lost == ERROR_SUCCESS) lost = ERROR_WRITE_FAULT;
    // A user's own re-run carries no mark; the per-user migration redoes it.
    if (type != INST_TYPE_USER_RERUN) MarkPending(printer, type);
    SetLastError(lost);
    return FALSE;
}

// The last step of a whole run: the marks that tell the entry points the printer is set up.
// FALSE when one of them could not be written (a full disk): the printer is not set up whole.
static BOOL WriteDoneMarks(WorkerRun* r)
{
    DriverContext* ctx = r->ctx;
    BOOL written = InstWriteHeldDoneMarks(ctx, r->handTo);
    LPCWSTR userIni = LocGetUserIniPath(ctx);
    LPCWSTR section = LocGetPrinterName(ctx);
    if (userIni && userIni[0] && section) {
        if (r->writePackMark && !IniWriteString(section, TEXT("PackInstallDone"), TEXT("1"), userIni)) written = FALSE;
        LPCWSTR version = MiGetText(ctx, MI_DRIVER_VERSION_TEXT);
        if (r->writeVersionMark && version && !IniWriteString(section, TEXT("DrvInstVersion"), version, userIni))
            written = FALSE;
    }
    return written;
}

static BOOL IsConnectionType(const WorkerRun* r) { return r->type == INST_TYPE_CONNECTION; }

// ---- the old default data directory --------------------------------------------------------------------

static BOOL SamePath(LPCWSTR a, LPCWSTR b)
{
    int na = lstrlenW(a), nb = lstrlenW(b);
    while (na > 0 && a[na - 1] == '\\') na--;
    while (nb > 0 && b[nb - 1] == '\\') nb--;
    return na == nb && CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a, na, b, nb) == CSTR_EQUAL;
}

// TRUE when a queue other than `printer` keeps its data in `dir` (or when the queues cannot be
// listed: then nothing is known to be unused).
static BOOL OtherQueueUses(HANDLE printer, LPCWSTR dir)
{
    DWORD needed = 0, count = 0;
    DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    EnumPrintersW(flags, NULL, 4, NULL, 0, &needed, &count);
    if (!needed) return FALSE;
    BYTE* buf = (BYTE*)UtilAllocZero(needed);
    if (!buf) return TRUE;
    BOOL used = FALSE;
    if (!EnumPrintersW(flags, NULL, 4, buf, needed, &needed, &count)) used = TRUE;
    WCHAR own[REG_PRINTER_NAME_CHARS];
    own[0] = 0;
    LocGetQualifiedPrinterNameByHandle(printer, own, REG_PRINTER_NAME_CHARS);
    for (DWORD i = 0; !used && i < count; i++) {
        PRINTER_INFO_4W* p = (PRINTER_INFO_4W*)buf + i;
        if (!p->pPrinterName || !lstrcmpiW(p->pPrinterName, own)) continue;
        HANDLE other = NULL;
        if (!OpenPrinterW(p->pPrinterName, &other, NULL)) continue;
        WCHAR theirs[MAX_PATH];
        theirs[0] = 0;
        if (LocGetDataDirByHandle(theirs, MAX_PATH, other) && SamePath(theirs, dir)) used = TRUE;
        ClosePrinter(other);
    }
    UtilFreeGlobal(buf);
    return used;
}

INT32 InstRemoveUnusedDefaultDataDir(HANDLE printer, LPCWSTR keep)
{
    WCHAR dir[MAX_PATH];
    dir[0] = 0;
    if (!LocGetDefaultDataDir(dir, MAX_PATH) || !dir[0]) return 0;
    DWORD attr = GetFileAttributesW(dir);
    if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    // A planted link would turn the removal into one of whatever it points to.
    if (attr & FILE_ATTRIBUTE_REPARSE_POINT) return 0;
    if (keep && keep[0] && SamePath(keep, dir)) return 0;
    if (OtherQueueUses(printer, dir)) return 0;
    return PathRemoveDefaultDataDir(NULL);
}

BOOL InstDriverDirectoryValueReadable(void)
{
    HKEY key = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, REG_DRIVER_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    WCHAR value[MAX_PATH];
    DWORD type = 0, bytes = sizeof value;
    LONG r = RegQueryValueExW(key, LOC_DIRECTORY_VALUE, NULL, &type, (LPBYTE)value, &bytes);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

// Step 6: the data lives in a configured directory, so the default one of an older installation
// goes (see InstRemoveUnusedDefaultDataDir for when it stays).
static void RemoveOldDataDir(WorkerRun* r)
{
    DriverContext* ctx = r->ctx;
    if (!EnvIsNt5OrLater()) return;
    if (!ItemGetCustomFunc(ctx, ITEM_wdmCustomFunc1) && !ItemGetCustomFunc(ctx, ITEM_vdmHidden2Func7)) return;
    WCHAR configured[MAX_PATH];
    configured[0] = 0;
    BOOL configuredDir = FALSE;
    if (IsConnectionType(r) && !r->rerun)
        configuredDir = PrnDataGetDirectoryClient(r->printer, LOC_DIRECTORY_CLIENT_VALUE, configured, MAX_PATH) == 1;
    if (!configuredDir && r->type == INST_TYPE_DEFAULT_DEVMODE) configuredDir = InstDriverDirectoryValueReadable();
    if (!configuredDir) return;
    WCHAR own[MAX_PATH];
    own[0] = 0;
    LocGetDataDir(own, MAX_PATH, ctx);
    InstRemoveUnusedDefaultDataDir(r->printer, own);
}

// ---- steps -----------------------------------------------------------------------------------------

// Step 15, after the default files were installed: job credentials, the install-state directives
// and bundle (or the model's default bundle), the user code, the job-merge keys, the marks of the
// user settings file and the model registry entry. Returns whether it opened the job-credential
// interface (closed by the caller after the user lists).
static BOOL AfterDefaultFiles(WorkerRun* r)
{
    DriverContext* ctx = r->ctx;
    BOOL connection = IsConnectionType(r);
    JobCredCheckInterface(ctx);
    JobCredPushFields(ctx, JOBCRED_PUSH_MASK);
    if (connection && !r->rerun) {
        JobCredOpen(ctx);
        JobCredPutValue(ctx, TblIsFeatureEnabled(ctx, FEATURE_AUTHENTICATION, 0) ? JOBCRED_VALUE_AUTHENTICATION
                                                                                 : JOBCRED_MASK_JOB_AND_AUTH);
        JobCredClose(ctx);
    }
    BOOL opened = FALSE;
    if (InstBatchSettingsPresent(ctx)) {
        JobCredOpen(ctx);
        opened = TRUE;
    }
    INT32 directives = InstApplyBatchDirectives(ctx);
    INT32 bundle = directives ? InstApplyBatchBundle(0, ctx, r->rerun) : 0;
    if (!directives || !bundle) {
        InstApplyModelDefaultBundle(0, r->type, ctx);
        r->packMark = FALSE;
    }
    UserCodeLoadStoreIfEnabled(ctx);
    InstCopyJobMergeKeys(ctx, 0, NULL);
    // "PackInstallDone" and "DrvInstVersion" are written with the other marks at the end.
    r->writePackMark = r->packMark;
    r->writeVersionMark = connection && !r->rerun;
    if (r->type == INST_TYPE_DEFAULT_DEVMODE || r->type == INST_TYPE_INITIALIZE) {
        if (!r->connectionQueue) InstWriteModelDbEntry(ctx);
    } else {
        InstModelDbQuery query = {(UINT64)r->type, 0};
        CtxBroadcastEvent(ctx, EVENT_MODEL_DB_QUERY, &query);
        if (query.answer == 1) InstWriteModelDbEntry(ctx);
    }
    return opened;
}

// Step 19: what a local run leaves in the queue's printer data.
static void LocalPrinterData(WorkerRun* r)
{
    DriverContext* ctx = r->ctx;
    if (TblIsFeatureEnabled(ctx, FEATURE_PRINT_NOTIFICATION, 0)) ItemLoadPrintNotificationCaps(ctx, 0);
    UserCodeSetProviderFlags(ctx);
    JobCredClearFields(ctx, JOBCRED_CLEAR_MASK);
    BOOL serverFonts = (TblTestFeatureBit(FEATURE_BIT_SERVER_ROAD_A) || TblTestFeatureBit(FEATURE_BIT_SERVER_SYNC)) &&
                       SrvServerConnectionState(ctx) == SRV_STATE_SYNCHRONISED;
    // The font values written are the queue's own, or the description's for a queue that has
    // none yet: a working context that did not load the queue's settings holds no font lists,
    // and an empty substitution table written from it would stand for a user's choice of no
    // substitution, which the next load keeps.
    PrnDataFreeListItems(ctx);
    PrnDataLoadFontTables(r->printer, ctx);
    if (serverFonts) PrnDataSaveFontsIfChanged(r->printer, ctx);
    else PrnDataSaveClass2AndFonts(r->printer, ctx);
    if (TblIsFeatureEnabled(ctx, FEATURE_LOCK, 0) && ItemGetLockInfo(ctx) && ItemIsDefaultLocked(ctx) &&
        ctx->work->defaultBlock && ctx->values) {
        CopyMemory(ctx->work->defaultBlock, ctx->values, DmGetBufferSize());
        // The default block owns no lists: it keeps none of the settings' addresses.
        ZeroMemory(VbBytes(ctx->work->defaultBlock) + VB_OFS_LIST_SLOTS, VB_LIST_SLOTS_BYTES);
        PrnDataSetLockDefault(r->printer, ctx);
    }
    RegPublishDriverFiles(r->printer, ctx);
    BidiSetFlag(r->printer, 0);
    BidiSetExFlag(r->printer, 0);
    BidiSetFunc(r->printer, 0);
    if (TblTestFeatureBit(FEATURE_BIT_TINT_BLOCK) && TblIsFeatureEnabled(ctx, FEATURE_TINT_BLOCK, 0))
        PluginGetVCapability(r->printer, 1);
}

// Step 23: synchronisation with the print server.
static void ServerSync(WorkerRun* r)
{
    DriverContext* ctx = r->ctx;
    BOOL roadA = TblTestFeatureBit(FEATURE_BIT_SERVER_ROAD_A), sync = TblTestFeatureBit(FEATURE_BIT_SERVER_SYNC);
    BOOL connectionCheck = IsConnectionType(r) && !r->noServerCheck;
    if (roadA && !sync) {
        if (connectionCheck) InstRunServerSync(FEATURE_BIT_SERVER_ROAD_A, 0, ctx);
    } else if (sync) {
        if (r->type == INST_TYPE_INITIALIZE) InstRunServerSync(FEATURE_BIT_SERVER_SYNC, 0, ctx);
        else if (connectionCheck && SrvServerConnectionState(ctx) == SRV_STATE_SYNCHRONISED) SrvCheckServerType(ctx);
    }
}

// The administrator's lock words and locked values as the queue stores them.
static void ReadQueueLocks(WorkerRun* r)
{
    DriverContext* ctx = r->ctx;
    PrnDataLoadCombinedItem(r->printer, ctx, ItemFindById(ctx, ITEM_vdmLock000InfoBitDefault), 2, ITYPE_U8,
                            TEXT("vdmLock000InfoBit"), ITEM_vdmLock000InfoBitDefault, ITEM_vdmLock000InfoBitResolution);
    PrnDataLoadCombinedItem(r->printer, ctx, ItemFindById(ctx, ITEM_vdmLock001InfoBitColor), 2, ITYPE_U8,
                            TEXT("vdmLock001InfoBit"), ITEM_vdmLock001InfoBitColor, ITEM_vdmLock001InfoBit7);
    ItemDescriptor* resolution = ItemFindById(ctx, ITEM_vdmLockDstResolutionBoth);
    if (resolution) PrnDataReadItem(r->printer, ctx, resolution, 0, NULL);
    PrnDataReadLockData(r->printer, ctx);
}

// Step 24: the administrator's lock words of the server, for a connection.
static void ServerLocks(WorkerRun* r)
{
    DriverContext* ctx = r->ctx;
    ReadQueueLocks(r);
    CtxBroadcastEvent(ctx, EVENT_QUALITY_LOCKS, NULL);
    CtxBroadcastEvent(ctx, EVENT_PRESET_LOCKS, NULL);
}

static INT32 Run(HANDLE printer, DEVMODEW* devmodeOut, INT32 type, PRINTER_INFO_2W* printerInfo, DRIVER_INFO_3W* driverInfo,
                 InstDoneMark* handTo)
{
    WorkerRun run;
    ZeroMemory(&run, sizeof run);
    if (handTo) handTo->value = -1;
    run.handTo = handTo;
    run.printer = printer;
    run.printerInfo = printerInfo;
    run.rerun = type == INST_TYPE_USER_RERUN;
    run.noServerCheck = type == INST_TYPE_NO_SERVER_CHECK;
    INT32 askedType = type;
    if (run.rerun || run.noServerCheck) type = INST_TYPE_CONNECTION;
    UINT16 flags = (UINT16)((type == INST_TYPE_INITIALIZE ? 3 : 1) | WORKER_CTX_FLAGS);
    if (type == INST_TYPE_STORED_DEVMODE) flags |= CTX_FLAG_LOAD_STORED;

    // A run cut short leaves this mark, and the next entry point that finds it runs the whole
    // initialisation again (InstResumeInitialization); the marks that tell the printer is set up
    // are written only at the end. It is written before anything else, the working context's own
    // writes included, so that no kill leaves a part of a set-up unmarked; a mark that cannot be
    // written (a full disk) stops the run before it writes anything. A caller that may not write
    // the queue's data (a connection's user) writes none of the set-up's printer data either and
    // runs without it. A user's own re-run is redone by the per-user migration.
    BOOL marked = !run.rerun, markedBefore = FALSE;
    if (marked) {
        markedBefore = InstGetInitPending(printer, NULL);
        DWORD err = MarkPending(printer, askedType);
        if (err == ERROR_ACCESS_DENIED) {
            marked = FALSE;
        } else if (err != ERROR_SUCCESS) {
            SetLastError(err);
            return 0;
        }
    }
    // The callers mark the process as initialising a printer (PrinterInitInProgress) around the
    // run where their event asks for it; the run itself leaves the mark as it found it.
    DriverContext* ctx = CtxOpenWithFlags(printer, printer, NULL, flags, CTX_KIND_UI, printerInfo, driverInfo);
    if (!ctx) {
        // Nothing was set up: the queue is as it was.
        if (marked && !markedBefore) ClearPending(printer);
        return 0;
    }
    InterlockedIncrement(&g_runs);
    run.ctx = ctx;
    INT32 passed = 0;
    DWORD unfinished = ERROR_SUCCESS;
    InstHoldDoneMarks(ctx);
    if (type == INST_TYPE_STORED_DEVMODE) type = INST_TYPE_DEFAULT_DEVMODE;
    run.type = type;
    run.connectionQueue = EnvIsPrinterConnection(ctx) != 0;
    BOOL connection = IsConnectionType(&run);
    BOOL nt5 = EnvIsNt5OrLater() != 0;
    if (CutHere(&passed)) goto stopped;

    {
        LPCWSTR section = LocGetPrinterName(ctx);
        if (section) {
            InstApplyModelDirDirectives(printer, section, ctx, printerInfo);
            InstApplyVplxIniDirDirectives(printer, section, printerInfo);
        }
        if (CutHere(&passed)) goto stopped;
        if (nt5) LocCreateVplxDataDirByHandle(printer);
        ItemSetStoredValueById(ctx, ITEM_wdmCustomFunc1, DescGetFeatureDefault(ITEM_wdmCustomFunc1, ctx), NULL);
        // The lock words are stored with the other items: a local queue keeps the ones its
        // administrator set (a run that asks for a default devmode opens a context that did
        // not load them, and would store the description's "no lock" in their place).
        if (!run.connectionQueue && TblIsFeatureEnabled(ctx, FEATURE_LOCK, 0)) ReadQueueLocks(&run);
        PrnDataSaveItems(printer, ctx, 2, WORKER_SAVE_FLAGS);
        if (CutHere(&passed)) goto stopped;
        RemoveOldDataDir(&run);
        run.packMark = section && InstBatchSettingsPresentByName(section);
        InstRunExpandPrograms(ctx);
        if (CutHere(&passed)) goto stopped;
        if (nt5) DmSetCurOsKindNt5(ctx);
        else DmSetCurOsKindPreNt5(ctx);
        if (!connection) RegPublishHelpFileName(ctx);
        InstLoadLocaleDefaults(NULL, ctx);
        if (CutHere(&passed)) goto stopped;
        InstWritePrinterInformation(printer, NULL, FALSE, ctx, printerInfo, driverInfo);
        if (CutHere(&passed)) goto stopped;
        if (!connection) {
            RegSetPrinterNameValue(printer, printerInfo);
            RegSetDriverNameValue(printer, printerInfo);
            PrnDataEnsureDefaultFontTable(printer, ctx);
            // The current table as well: every run stores it again (step 19), and a run cut
            // short in its rows leaves a count without them, which the next run's load would
            // read as no table and store as a choice of no substitution.
            PrnDataEnsureFontSubstTable(printer, ctx);
            // The device and option fonts too: a job printed before anyone with the right to
            // write the queue's printer data opened a context would otherwise go without them.
            PrnDataEnsureFontLists(printer, ctx);
        }
        BidiDeleteDeviceStateSection(ctx);
        if (CutHere(&passed)) goto stopped;
        // Without the default files nothing of the installation state is written in this run.
        BOOL jobCredOpened = InstInstallDefaultFiles(ctx, 0) ? AfterDefaultFiles(&run) : FALSE;
        if (jobCredOpened) JobCredClose(ctx);
        if (CutHere(&passed)) goto stopped;
        InstRepairUserLists(ctx);
        CtxBroadcastEvent(ctx, EVENT_INSTALL_DONE, NULL);
        if (CutHere(&passed)) goto stopped;
        if (type == INST_TYPE_DEFAULT_DEVMODE || type == INST_TYPE_INITIALIZE) LocalPrinterData(&run);
        if (CutHere(&passed)) goto stopped;
        if (!run.rerun) RegPublishLogFileName(!connection, ctx);
        if (type == INST_TYPE_DEFAULT_DEVMODE && devmodeOut && ctx->values) {
            DmSetCurEnvironmentFlags(ctx);
            CopyMemory(devmodeOut, ctx->values, DmGetExchangeSize());
        }
        SecSecureDataDir(ctx);
        if (CutHere(&passed)) goto stopped;
        if (!run.rerun) ServerSync(&run);
        if (TblIsFeatureEnabled(ctx, FEATURE_LOCK, 0) && connection && !run.rerun && run.connectionQueue) ServerLocks(&run);
        if (CutHere(&passed)) goto stopped;
        BOOL whole = WriteDoneMarks(&run);
        if (CutHere(&passed)) goto stopped;
        // The mark goes only with a set-up whose marks were all written; else it stays, and the
        // spooler's answer to writing it again tells why the set-up could not be finished.
        if (marked) {
            DWORD err = whole ? ClearPending(printer) : MarkPending(printer, askedType);
            if (!whole) unfinished = err != ERROR_SUCCESS ? err : ERROR_WRITE_FAULT;
            else if (err != ERROR_SUCCESS) unfinished = err;
        }
    }
stopped:
    // A run cut at a checkpoint stops here, as a process killed there would: nothing more written.
    CtxCloseMode(ctx, WORKER_CLOSE_DESTROY);
    InterlockedDecrement(&g_runs);
    // A run that could not finish leaves its mark and says why in the last error.
    if (unfinished != ERROR_SUCCESS) SetLastError(unfinished);
    return 1;
}

INT32 InstInitializePrinter(HANDLE printer, DEVMODEW* devmodeOut, INT32 type, PRINTER_INFO_2W* printerInfo,
                            DRIVER_INFO_3W* driverInfo)
{
    return Run(printer, devmodeOut, type, printerInfo, driverInfo, NULL);
}

INT32 InstInitializePrinterHandingMark(HANDLE printer, INT32 type, PRINTER_INFO_2W* printerInfo, DRIVER_INFO_3W* driverInfo,
                                       InstDoneMark* mark)
{
    return Run(printer, NULL, type, printerInfo, driverInfo, mark);
}

void InstEmptyHook(DriverContext* ctx, INT32 number) {}
