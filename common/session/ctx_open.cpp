// Creating and destroying driver contexts: the clone of the template with its own item, page
// and model tables, the work record with the states of storage, the rules and printer
// communication, the bound description, the value block with the stored settings and the
// install-time settings still pending, and the release into the context caches.
#include "ctx_open.h"
#include "session_seams.h"
#include "settings/context/context_internal.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/base/storage_state.h"
#include "settings/base/ui_sheet_state.h"
#include "settings/context/context_pages.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "storage/device_state.h"
#include "storage/prn_item_codec.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_names.h"
#include "settings/items/item_language.h"
#include "storage/prn_fonts.h"
#include "storage/uset_file.h"
#include "devcomm/devcomm_state.h"
#include "devcomm/jobcred.h"
#include "storage/store_seams.h"
#include "settings/context/context_hooks.h"
#include "settings/devmode/devmode.h"
#include "session/devmode_merge.h"
#include "session/devmode_public.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "description/desc_image.h"
#include "rules/rule_eval.h"
#include "rules/rule_state.h"
#include "rules/rule_item_actions.h"
#include "settings/base/env.h"
#include "settings/tables/item_catalogue.h"
#include "settings/base/template_context.h"
#include "settings/resources/res_strings.h"
#include "settings/items/item_blocks.h"
#include <winspool.h>

static void CtxDestroyNow(DriverContext* ctx, BOOL keepFonts);

static WCHAR* DupWide(LPCWSTR s)
{
    if (!s) return NULL;
    SIZE_T n = (SIZE_T)lstrlenW(s) + 1;
    WCHAR* d = (WCHAR*)UtilAllocZero(n * sizeof(WCHAR));
    if (d) memcpy(d, s, n * sizeof(WCHAR));
    return d;
}

// ---- copies of the caller's spooler records -------------------------------------------------------------

static DRIVER_INFO_3W* CopyDriverInfo(const DRIVER_INFO_3W* src)
{
    if (!src) return NULL;
    DRIVER_INFO_3W* d = (DRIVER_INFO_3W*)UtilAllocZero(sizeof *d);
    if (!d) return NULL;
    *d = *src;
    d->pDriverPath = DupWide(src->pDriverPath);
    d->pHelpFile = DupWide(src->pHelpFile);
    // No other pointer of the copy is read; none may point into the caller's memory.
    d->pName = NULL;
    d->pEnvironment = NULL;
    d->pDataFile = NULL;
    d->pConfigFile = NULL;
    d->pDependentFiles = NULL;
    d->pMonitorName = NULL;
    d->pDefaultDataType = NULL;
    return d;
}

static void FreeDriverInfo(DRIVER_INFO_3W* d)
{
    if (!d) return;
    UtilFreeGlobal(d->pDriverPath);
    UtilFreeGlobal(d->pHelpFile);
    UtilFreeGlobal(d);
}

static PRINTER_INFO_2W* CopyPrinterInfo(const PRINTER_INFO_2W* src)
{
    if (!src) return NULL;
    PRINTER_INFO_2W* d = (PRINTER_INFO_2W*)UtilAllocZero(sizeof *d);
    if (!d) return NULL;
    *d = *src;
    d->pServerName = DupWide(src->pServerName);
    d->pPrinterName = DupWide(src->pPrinterName);
    d->pShareName = DupWide(src->pShareName);
    d->pDriverName = DupWide(src->pDriverName);
    d->pDevMode = NULL;
    if (src->pDevMode) {
        d->pDevMode = (DEVMODEW*)UtilAllocZero(VB_EXCHANGE_SIZE);
        if (d->pDevMode) {
            // The stored devmode may be shorter than the exchange size: copy what it has.
            SIZE_T n = (SIZE_T)src->pDevMode->dmSize + src->pDevMode->dmDriverExtra;
            memcpy(d->pDevMode, src->pDevMode, n < (SIZE_T)VB_EXCHANGE_SIZE ? n : (SIZE_T)VB_EXCHANGE_SIZE);
        }
    }
    d->pPortName = NULL;
    d->pComment = NULL;
    d->pLocation = NULL;
    d->pSepFile = NULL;
    d->pPrintProcessor = NULL;
    d->pDatatype = NULL;
    d->pParameters = NULL;
    d->pSecurityDescriptor = NULL;
    return d;
}

static void FreePrinterInfo(PRINTER_INFO_2W* d)
{
    if (!d) return;
    UtilFreeGlobal(d->pServerName);
    UtilFreeGlobal(d->pPrinterName);
    UtilFreeGlobal(d->pShareName);
    UtilFreeGlobal(d->pDriverName);
    UtilFreeGlobal(d->pDevMode);
    UtilFreeGlobal(d);
}

// ---- creation ------------------------------------------------------------------------------------------

static BOOL CopyItemTable(DriverContext* ctx)
{
    const StaticItemRow* rows = TblGetStaticItemRows();
    INT count = TblGetStaticItemCount();
    ItemTable* t = (ItemTable*)UtilAllocZero(sizeof *t);
    if (!t) return FALSE;
    ctx->items = t;
    t->rows = (ItemDescriptor*)UtilAllocZero((SIZE_T)count * sizeof(ItemDescriptor));
    t->auxRecords = (ItemAuxRecord*)UtilAllocZero((SIZE_T)count * sizeof(ItemAuxRecord));
    if (!t->rows || !t->auxRecords) return FALSE;
    for (INT i = 0; i < count; i++) CtxFillDescriptor(&t->rows[i], &t->auxRecords[i], &rows[i]);
    t->count = (INT16)count;
    return TRUE;
}

static BOOL CopyPageTable(DriverContext* ctx)
{
    const PageTable* src = UiGetStaticPageTable();
    PageTable* t = (PageTable*)UtilAllocZero(sizeof *t);
    if (!t) return FALSE;
    ctx->pages = t;
    if (!src || src->count <= 0 || !src->rows) return TRUE;
    t->rows = (PageRow*)UtilAllocZero((SIZE_T)src->count * sizeof(PageRow));
    if (!t->rows) return FALSE;
    for (INT i = 0; i < src->count; i++) {
        t->rows[i] = src->rows[i];
        t->rows[i].controls = NULL;
        t->count = (INT16)(i + 1);
        UINT16 n = src->rows[i].controlCount;
        if (n && src->rows[i].controls) {
            ControlRow* c = (ControlRow*)UtilAllocZero((SIZE_T)n * sizeof(ControlRow));
            if (!c) {
                t->rows[i].controlCount = 0;
                return FALSE;
            }
            memcpy(c, src->rows[i].controls, (SIZE_T)n * sizeof(ControlRow));
            t->rows[i].controls = c;
        } else {
            t->rows[i].controlCount = 0;
        }
    }
    return TRUE;
}

// The work record and the records it points to, made and freed as one block (the work record
// first, so that freeing it frees them all).
typedef struct _WorkAreaBlock {
    WorkArea work;
    StorageState storage;
    SheetState sheet;
    DocumentState document;
} WorkAreaBlock;

static BOOL BuildWorkArea(DriverContext* ctx, UINT16 flags, UINT32 kind, INT32 docPropertiesMode,
                          const PRINTER_INFO_2W* info, PRINTER_INFO_2W* callerPi, DRIVER_INFO_3W* callerDi)
{
    WorkAreaBlock* block = (WorkAreaBlock*)UtilAllocZero(sizeof(WorkAreaBlock));
    if (!block) return FALSE;
    WorkArea* w = &block->work;
    ctx->work = w;  // a copy of the template's zero records
    w->storage = &block->storage;
    w->sheet = &block->sheet;
    w->document = &block->document;
    w->docPropertiesMode = docPropertiesMode;
    // The job-credential binding and the printer facts start cleared (the records are zero);
    // the rules' and printer communication's states are made.
    if (RuleCreateState(ctx) != 0 || DevcommCreateState(ctx) != 0) return FALSE;
    // The printer identity, from the printer information.
    EnvCachePrinterInfo((PRINTER_INFO_2W*)info, ctx);
    // The caller's records, copied (a fetched printer information is not kept).
    if (callerDi && !(w->identity.driverInfo = CopyDriverInfo(callerDi))) return FALSE;
    if (callerPi && !(w->identity.printerInfo = CopyPrinterInfo(callerPi))) return FALSE;
    // The history ring.
    for (int i = 0; i < CTX_HISTORY_DEPTH; i++)
        if (!(w->historyBlocks[i] = (SettingsValueBlock*)UtilAllocZero(VB_BLOCK_SIZE))) return FALSE;
    // The mutex, the administrator test, the creation mode and the kind.
    w->useGlobalMutex = (flags & CTX_FLAG_HOLDS_MUTEX) ? 0 : 1;
    w->checkAdmin = (flags & CTX_FLAG_NO_ADMIN_CHECK) ? 0 : 1;
    w->mode = (INT16)(flags & CTX_FLAG_MODE_MASK);
    w->kind = kind;
    // The driver name (not in a bare record nor without the driver name) and the model's
    // variant bits.
    if (w->mode < CTX_MODE_BARE && w->mode != CTX_MODE_NO_DRIVER_NAME) LocGetDriverName(ctx);
    const ModelTableRow* row = (const ModelTableRow*)CtxFindDriverName(ctx, w->identity.driverName);
    w->modelVariantBits = row ? row->variantBits : 0;
    // The display language: the help file's, which the application library takes from the
    // current language setting instead (again once the settings are made).
#if VPLX_BUILD_UI || VPLX_BUILD_GR
    LocInitLanguageCode(ctx);
#else
    LocGetLanguageCode(ctx);
#endif
    // The applied copy and the lock-default copy.
    if (!(w->savedBlock = (SettingsValueBlock*)UtilAllocZero(VB_BLOCK_SIZE))) return FALSE;
    if (!(w->defaultBlock = (SettingsValueBlock*)UtilAllocZero(VB_BLOCK_SIZE))) return FALSE;
    // The feature modules.
    CtxAttachFeatureModules(ctx);
    return TRUE;
}

#if VPLX_BUILD_UI
// Install-time settings pending for this printer are applied once, by the first full creation.
static void ApplyPendingInstallSettings(DriverContext* ctx)
{
    LPCWSTR ini = LocGetVplxIniPath(ctx);
    LPCWSTR name = CtxGetPrinterName(ctx);
    if (!ini || !ini[0] || !name || !name[0]) return;
    if (InstBatchInstSetPending(ini, name)) {
        JobCredStoreMaskedFields(ctx, JOBCRED_MASK_JOB_AND_AUTH);
        JobCredPushFields(ctx, JOBCRED_MASK_JOB_AND_AUTH);
        ItemDescriptor* userCode = ItemFindById(ctx, ITEM_vdmUserCode);
        if (userCode && PrnDataReadItemAltKey(ctx->printer, ctx, userCode)) JobCredPushFields(ctx, JOBCRED_MASK_USER_CODE);
        InstBatchMarkInstSet(ini, name, 0);
    }
}
#endif

// Once per process, at load: the seam tables are filled before any code of the library runs
// (this file is linked in by every library and tool that makes contexts), and nothing fills them
// again.
static const struct SeamsAtLoad {
    SeamsAtLoad() { SessionInstallSeams(); }
} g_SeamsAtLoad;

DriverContext* CtxCreate(CtxOpenRequest request)
{
    HANDLE printer = request.printer, secondPrinter = request.secondPrinter;
    UINT16 flags = request.flags;
    UINT32 kind = request.kind;
    INT32 docPropertiesMode = request.docPropertiesMode;
    PRINTER_INFO_2W* printerInfo = request.printerInfo;
    DRIVER_INFO_3W* driverInfo = request.driverInfo;
    if (UiInstallInProgress()) kind += CTX_KIND_INSTALL_BIT;
    PRINTER_INFO_2W* fetched = printerInfo ? NULL : CtxFetchPrinterInfo2(printer);
    PRINTER_INFO_2W* info = printerInfo ? printerInfo : fetched;
    if (kind == CTX_KIND_GRAPHICS_REQUEST) kind = CTX_KIND_GRAPHICS;

    DriverContext* ctx = CtxCacheLookup(printer, secondPrinter, flags, kind, docPropertiesMode, info);
    if (ctx) {
        UtilFreeGlobal(fetched);
        return ctx;
    }

    DriverContext* tpl = TblGetTemplateContext();
    ctx = (DriverContext*)UtilAllocZero(sizeof *ctx);
    if (!ctx) {
        UtilFreeGlobal(fetched);
        return NULL;
    }
    *ctx = *tpl;
    ctx->items = NULL;
    ctx->pages = NULL;
    ctx->modelInfo = NULL;
    ctx->values = NULL;
    ctx->work = NULL;
    ctx->printer = printer;
    ctx->secondPrinter = secondPrinter;

    // A context without item rows, page copy, model record or work record could serve no
    // operation: any allocation failure fails the creation and frees what was built.
    BOOL ok = CopyItemTable(ctx) && CopyPageTable(ctx);
    if (ok) {
        ctx->modelInfo = (ModelInfo*)UtilAllocZero(sizeof(ModelInfo));
        ok = ctx->modelInfo != NULL;
        if (ok) *ctx->modelInfo = *tpl->modelInfo;
    }
    ok = ok && BuildWorkArea(ctx, flags, kind, docPropertiesMode, info, printerInfo, driverInfo);

    int mode = flags & CTX_FLAG_MODE_MASK;
    if (ok && mode < CTX_MODE_BARE) {
        ctx->image = DescBindImage(ctx);
        if (!ctx->image) ok = FALSE;
        else {
            // The rules of the bound description cannot run without their value stack: a
            // context that cannot have one is not created.
            ok = RuleAllocValueStack(ctx) == 0;
        }
    }
    if (ok && mode < CTX_MODE_BARE) {
        ctx->values = DescCreateDefaultBlock(ctx, mode);
        ok = ctx->values != NULL;
#if VPLX_BUILD_GR
        if (ok && (mode == CTX_MODE_FULL || (flags & CTX_FLAG_LOAD_STORED))) PrnDataLoadDeviceStateForPrinting(ctx);
#else
        if (ok && (mode == CTX_MODE_FULL || (flags & CTX_FLAG_LOAD_STORED))) PrnDataLoadDeviceState(ctx);
#endif
#if VPLX_BUILD_UI
        if (ok && mode == CTX_MODE_FULL) ApplyPendingInstallSettings(ctx);
#endif
        // The installed units are known now: what needs a unit the printer has not (any more)
        // is off before anyone reads the settings.
        if (ok && (mode == CTX_MODE_FULL || (flags & CTX_FLAG_LOAD_STORED))) RuleRunInstallableUnitActions(ctx);
        // "Every context that loads its printer data reads these values [the lock values] into
        // the locked settings": a page, a status read or a settings summary of a context that no
        // devmode was merged into yet shows what every job of the queue prints, not the unlocked
        // defaults (the colour lock's "Black and White" rather than "Colour").
        if (ok && mode == CTX_MODE_FULL) DmHoldQueueLocks(ctx);
        if (ok) CtxSaveDevmodeCopy(ctx);
#if !VPLX_BUILD_UI && !VPLX_BUILD_GR
        if (ok) LocGetLanguageCode(ctx);
#endif
    }
    UtilFreeGlobal(fetched);
    if (!ok) {
        CtxDestroyNow(ctx, FALSE);
        return NULL;
    }
    return ctx;
}

DriverContext* CtxOpen(HANDLE printer, HANDLE secondPrinter, void*, UINT32 kind)
{
    return CtxCreate({.printer = printer, .secondPrinter = secondPrinter, .kind = kind});
}

DriverContext* CtxOpenWithPrinterInfo(HANDLE printer, HANDLE secondPrinter, void*, UINT32 kind, PRINTER_INFO_2W* printerInfo)
{
    return CtxCreate({.printer = printer, .secondPrinter = secondPrinter, .kind = kind, .printerInfo = printerInfo});
}

DriverContext* CtxOpenWithInfo(HANDLE printer, HANDLE secondPrinter, void*, UINT32 kind, PRINTER_INFO_2W* printerInfo,
                               DRIVER_INFO_3W* driverInfo)
{
    return CtxCreate({.printer = printer,
                      .secondPrinter = secondPrinter,
                      .kind = kind,
                      .printerInfo = printerInfo,
                      .driverInfo = driverInfo});
}

DriverContext* CtxOpenWithFlags(HANDLE printer, HANDLE secondPrinter, void*, UINT16 flags, UINT32 kind,
                                PRINTER_INFO_2W* printerInfo, DRIVER_INFO_3W* driverInfo)
{
    return CtxCreate({.printer = printer,
                      .secondPrinter = secondPrinter,
                      .flags = flags,
                      .kind = kind,
                      .printerInfo = printerInfo,
                      .driverInfo = driverInfo});
}

DriverContext* CtxOpenWithMode(HANDLE printer, HANDLE secondPrinter, void*, UINT32 kind, INT32 docPropertiesMode,
                               PRINTER_INFO_2W* printerInfo, DRIVER_INFO_3W* driverInfo)
{
    return CtxCreate({.printer = printer,
                      .secondPrinter = secondPrinter,
                      .kind = kind,
                      .docPropertiesMode = docPropertiesMode,
                      .printerInfo = printerInfo,
                      .driverInfo = driverInfo});
}

// ---- destruction --------------------------------------------------------------------------------------------

// Destroys a context at once; keepFonts leaves the font list buffers of its values alone.
static void CtxDestroyNow(DriverContext* ctx, BOOL keepFonts)
{
    if (!ctx) return;
    WorkArea* w = ctx->work;
    if (w) {
        CtxFreeSavedFontLists(ctx);
        UtilFreeGlobal(w->savedBlock);
        w->savedBlock = NULL;
        UtilFreeGlobal(w->defaultBlock);
        w->defaultBlock = NULL;
    }
    if (!keepFonts) PrnDataFreeListItems(ctx);
    ResFreeModules(ctx);
    RuleFreeState(ctx);
    ctx->image = NULL;
    if (ctx->items) {
        UtilFreeGlobal(ctx->items->auxRecords);
        UtilFreeGlobal(ctx->items->rows);
        UtilFreeGlobal(ctx->items);
        ctx->items = NULL;
    }
    if (ctx->pages) {
        if (ctx->pages->rows) {
            for (INT i = 0; i < ctx->pages->count; i++) UtilFreeGlobal(ctx->pages->rows[i].controls);
            UtilFreeGlobal(ctx->pages->rows);
        }
        UtilFreeGlobal(ctx->pages);
        ctx->pages = NULL;
    }
    UtilFreeGlobal(ctx->modelInfo);
    ctx->modelInfo = NULL;
    UtilFreeGlobal(ctx->values);
    ctx->values = NULL;
    if (w) {
        for (int i = 0; i < CTX_HISTORY_DEPTH; i++) {
            CtxFreeBlockLists(w->historyBlocks[i]);
            UtilFreeGlobal(w->historyBlocks[i]);
            w->historyBlocks[i] = NULL;
        }
        UtilFreeGlobal(w->storage->undoFontTable);
        w->storage->undoFontTable = NULL;
        CtxDetachFeatureModules(ctx);
        DmForgetMerge(ctx);
        // The user interface deletes the GDI objects it made before it releases the context.
        FreeDriverInfo(w->identity.driverInfo);
        FreePrinterInfo(w->identity.printerInfo);
        DevcommFreeState(ctx);
        UiReleaseDialogState(ctx);
        UtilFreeGlobal(w);
        ctx->work = NULL;
    }
    UtilFreeGlobal(ctx);
}

// The cache destroys what it evicts or purges as CtxDestroy does; installed before a context
// is offered to it.
static const CtxCacheHooks kCacheHooks = {.destroyNow = CtxDestroyNow};

DriverContext* CtxDestroy(DriverContext* ctx, UINT16 how)
{
    if (!ctx || CtxIsTemplate(ctx)) return NULL;
    if (how == CTX_RELEASE_DESTROY) {
        CtxDestroyNow(ctx, FALSE);
    } else if (how == CTX_RELEASE_CACHE_DEVCAPS || how == CTX_RELEASE_CACHE_GENERAL) {
        CtxSetCacheHooks(&kCacheHooks);
        // A cached context holds memory only: its language libraries go back now, on the
        // caller's thread, and are loaded again by the next use. What is left in the cache at the
        // library's unload is then freed there without a library being freed under the loader's
        // lock.
        ResFreeModules(ctx);
        // A context whose vdmQuirewell has bit 0 set is never cached.
        BOOL uncached = (ItemGetStoredValueById(ctx, ITEM_vdmQuirewell, NULL) & 1) != 0;
        DriverContext* victim = uncached ? ctx : CtxCacheRelease(ctx, how);
        if (victim) CtxDestroyNow(victim, FALSE);
    } else {
        CtxDestroyNow(ctx, TRUE);
    }
    return NULL;
}

DriverContext* CtxClose(DriverContext* ctx) { return CtxDestroy(ctx, CTX_RELEASE_CACHE_GENERAL); }
DriverContext* CtxCloseMode(DriverContext* ctx, UINT16 how) { return CtxDestroy(ctx, how); }
