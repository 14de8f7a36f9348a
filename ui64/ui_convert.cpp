// The spooler's devmode conversion (DrvConvertDevMode): between the devmode versions, to the
// NT 3.51 form, and the driver's default devmode, which is also when a new queue is set up and
// when a stored devmode of an older driver version is brought up to the installed one.
//
// Every devmode copied into the caller's output stays within what the caller declared: the
// size *size and the output's own dmSize + dmDriverExtra.
#include "ui_entry.h"
#include "ui_tables.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_convert.h"
#include "session/devmode_merge.h"
#include "settings/devmode/devmode_copy.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_files.h"
#include "storage/prn_store.h"
#include "storage/storage_upgrade.h"
#include "storage/uset_file.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/util.h"
#include "settings/tables/item_ids.h"
#include "devcomm/jobcred.h"
#include "install/inst_worker.h"
#include "devcomm/srv.h"
#include "install/inst_csr.h"
#include "install/inst_default_files.h"
#include "install/inst_directives.h"
#include "install/inst_model_db.h"
#include "install/inst_model_ini.h"
#include "install/inst_stamps.h"
#include "install/inst_list_resave.h"

static BOOL UiIsConnectionByName(LPCWSTR printerName);

namespace {
const UINT16 kFlagsDefault = 0x1B00;
const UINT16 kFlagsInstall = 0x300;
const UINT32 kMergeRefresh = 0x4000008;

struct ConvertQueue {
    HANDLE printer;
    UiQueue q;
    DriverContext* ctx;
    BOOL installMark;
};

// The printer name contains "\Client" (any case): a client's own queue of a server printer.
BOOL NameHasClient(LPCWSTR name)
{
    static const WCHAR kClient[] = TEXT("\\client");
    for (LPCWSTR p = name; p && *p; p++) {
        INT32 i = 0;
        while (kClient[i] && p[i] && (p[i] >= 'A' && p[i] <= 'Z' ? (WCHAR)(p[i] + 32) : p[i]) == kClient[i]) i++;
        if (!kClient[i]) return TRUE;
    }
    return FALSE;
}

BOOL OpenByName(LPCWSTR name, ACCESS_MASK access, HANDLE* printer)
{
    PRINTER_DEFAULTSW d = {NULL, NULL, access};
    *printer = NULL;
    return OpenPrinterW((LPWSTR)name, printer, &d) && *printer;
}

void BeginInstall(ConvertQueue* c)
{
    if (c->installMark) return;
    CtxEnterPrinterInit();
    c->installMark = TRUE;
}

void EndInstall(ConvertQueue* c)
{
    if (!c->installMark) return;
    CtxLeavePrinterInit();
    c->installMark = FALSE;
}

// The end of every call that opened the queue: the client-side-rendering clean-up, then the
// context, the records and the queue closed. FALSE when the clean-up could not reach the disk as
// the mutex went (the call that wrote fails then).
BOOL Finish(ConvertQueue* c)
{
    BOOL cleaned = TRUE;
    if (c->printer && EnvIsVistaOrLater()) {
        if (!c->q.pi2) UiQueueBegin(c->printer, &c->q);
        if (c->q.pi2) {
            if (InstLacksDsPrinterName(c->printer)) {
                if (InstTakeMutex()) {
                    InstCleanCsrEntries(c->printer, c->q.pi2, FALSE, INST_CSR_CONVERT);
                    cleaned = InstReleaseMutex();
                }
            } else if (InstIsCsrQueue(c->printer, c->q.pi2)) {
                InstCleanCsrPrinterValues(c->printer, c->q.pi2);
            }
        }
    }
    if (c->ctx) CtxClose(c->ctx);
    c->ctx = NULL;
    UiQueueEnd(&c->q);
    if (c->printer) ClosePrinter(c->printer);
    c->printer = NULL;
    EndInstall(c);
    return cleaned;
}

// The initialisation worker for a caller's output devmode: the worker writes a whole devmode of
// the exchange size, so an output that does not hold one (a smaller size or header) gets it
// through a copy that keeps the output's own sizes.
INT32 InitializeInto(ConvertQueue* c, DEVMODEW* out, LONG size, INT32 type)
{
    if (!out) return InstInitializePrinter(c->printer, NULL, type, c->q.pi2, c->q.di3);
    BOOL whole = size >= (LONG)UI_EXCHANGE_SIZE &&
                 (type == INST_TYPE_DEFAULT_DEVMODE || (LONG)out->dmSize + out->dmDriverExtra == (LONG)UI_EXCHANGE_SIZE);
    if (whole) return InstInitializePrinter(c->printer, out, type, c->q.pi2, c->q.di3);
    // A run that writes no devmode (type 1) leaves a smaller output alone.
    if (type == INST_TYPE_INITIALIZE) return InstInitializePrinter(c->printer, NULL, type, c->q.pi2, c->q.di3);
    DEVMODEW* temp = (DEVMODEW*)UtilAllocZero(UI_EXCHANGE_SIZE);
    if (!temp) return 0;
    INT32 r = InstInitializePrinter(c->printer, temp, type, c->q.pi2, c->q.di3);
    if (r && (LONG)out->dmSize + out->dmDriverExtra <= size) DmCopyDevmode(temp, out);
    UtilFreeGlobal(temp);
    return r;
}

// The context's devmode into the caller's output, within both bounds; a whole exchange-size
// devmode when the output has no header of its own yet (the default request).
void CopyOut(DriverContext* ctx, DEVMODEW* out, LONG size, BOOL whole)
{
    const DEVMODEW* own = CtxGetDevmode(ctx);
    if (!own || !out) return;
    if (whole) {
        if (size >= (LONG)UI_EXCHANGE_SIZE) CopyMemory(out, own, UI_EXCHANGE_SIZE);
        return;
    }
    if ((LONG)out->dmSize + out->dmDriverExtra > size) return;
    DmCopyDevmode(own, out);
}

// The default devmode from the description's defaults (a connection, or a queue already set
// up that has a devmode, and until the initialisation worker is part of the library, every
// queue).
INT32 DefaultsInto(ConvertQueue* c, DEVMODEW* out, LONG size)
{
    DriverContext* ctx = CtxOpenWithFlags(c->printer, c->printer, NULL, kFlagsDefault, CTX_KIND_UI, c->q.pi2, c->q.di3);
    if (!ctx) return 0;
    DmFillDefaults(ctx);
    CopyOut(ctx, out, size, TRUE);
    CtxClose(ctx);
    return 1;
}

// A server that serves the queue a devmode of its own: one of an older minor version is
// brought up to this one first; one of an older major version is left out. FALSE when the
// context for it cannot be opened (the call then fails without its stamps).
BOOL TakeServerDevmode(ConvertQueue* c, LPCWSTR name, DEVMODEW* out, LONG size, BYTE* serverType)
{
    BYTE* server = (BYTE*)UtilAllocZero(UI_EXCHANGE_SIZE);
    if (!server) return TRUE;
    DriverContext* ctx = CtxOpenWithFlags(c->printer, c->printer, NULL, kFlagsInstall, CTX_KIND_UI, c->q.pi2, c->q.di3);
    if (!ctx) {
        UtilFreeGlobal(server);
        return FALSE;
    }
    BYTE type = 0;
    BOOL served = ctx && SrvGetServerDevmode(ctx, server, &type);
    *serverType = type;
    if (served) {
        const DEVMODEW* b = (const DEVMODEW*)server;
        INT32 v = InstCompareDevmodeVersion(b);
        if (v == INST_DEVMODE_UPGRADE) {
            LONG own = UI_EXCHANGE_SIZE;
            if (DmConvertDevmodeSized(name, server, UI_EXCHANGE_SIZE, CtxGetDevmode(ctx), &own, CDM_CONVERT) ==
                DM_CONVERT_DONE) {
                InstUpgradeDevmode(b, ctx);
                DmMerge(ctx, NULL, kMergeRefresh);
                CopyOut(ctx, out, size, TRUE);
            }
        } else if (v != INST_DEVMODE_FOREIGN && out && size >= (LONG)UI_EXCHANGE_SIZE) {
            CopyMemory(out, server, UI_EXCHANGE_SIZE);
        }
    }
    CtxClose(ctx);
    UtilFreeGlobal(server);
    return TRUE;
}

INT32 DefaultPath(LPCWSTR name, DEVMODEW* out, LONG size)
{
    ConvertQueue c = {};
    if (!OpenByName(name, PRINTER_READ, &c.printer)) return 0;
    if (!UiQueueBegin(c.printer, &c.q)) {
        Finish(&c);
        return 0;
    }
    BOOL conn = EnvInfoIsPrinterConnection(c.q.pi2) != 0;
    if (!conn) {
        UiQueueEnd(&c.q);
        ClosePrinter(c.printer);
        c.printer = NULL;
        if (!OpenByName(name, PRINTER_ALL_ACCESS, &c.printer) || !UiQueueBegin(c.printer, &c.q)) {
            Finish(&c);
            return 0;
        }
    }
    BOOL setUp = conn || (InstIsBatchInstallDone(c.printer) && DmPrinterHasDevmode(c.printer));
    // A set-up cut short is completed first; a queue not set up gets the whole set-up below.
    if (setUp && !InstResumeInitialization(c.printer, c.q.pi2, c.q.di3)) {
        Finish(&c);
        return 0;
    }
    BeginInstall(&c);
    INT32 result;
    BYTE serverType = 0;
    if (setUp) {
        // A connection, or a queue set up already: the defaults, without the set-up.
        result = DefaultsInto(&c, out, size);
    } else {
        // The queue is set up now, and the default devmode comes from the set-up.
        result = 0;
        if (InstTakeMutex()) {
            result = InitializeInto(&c, out, size, INST_TYPE_DEFAULT_DEVMODE) ? 1 : 0;
            if (!InstReleaseMutexAfterRun(c.printer, INST_TYPE_DEFAULT_DEVMODE)) result = 0;
        }
        if (result == 1 && !TakeServerDevmode(&c, name, out, size, &serverType)) result = 0;
        if (result == 1) {
            INT32 fileMode = NameHasClient(name) || serverType == 17 ? INST_FILE_COMMON : INST_FILE_COMMON_FIRST;
            result = InstWriteInstallStamps(c.printer, 1, fileMode, c.q.pi2, c.q.di3) ? 1 : 0;
        }
    }
    // The clean-up that could not reach the disk as the mutex went fails the call.
    if (!Finish(&c)) result = 0;
    return result;
}

// Item 1463 back to its description default and the section-2 items saved as printer data.
void RefreshItems(ConvertQueue* c)
{
    ItemSetOptionValueById(c->ctx, ITEM_wdmCustomFunc1, DescGetFeatureDefault(ITEM_wdmCustomFunc1, c->ctx), NULL);
    PrnDataSaveItems(c->printer, c->ctx, 2, 0x80000004);
}

INT32 ConversionPath(LPCWSTR name, const DEVMODEW* in, DEVMODEW* out, LONG size)
{
    INT32 v = InstCompareDevmodeVersion(in);
    ConvertQueue c = {};
    if (!OpenByName(name, UiIsConnectionByName(name) ? PRINTER_READ : PRINTER_ALL_ACCESS, &c.printer)) return 0;
    if (!UiQueueBegin(c.printer, &c.q)) {
        Finish(&c);
        return 0;
    }
    // A set-up cut short is completed before the stored settings are brought up.
    if (!InstResumeInitialization(c.printer, c.q.pi2, c.q.di3)) {
        Finish(&c);
        return 0;
    }
    WCHAR ini[MAX_PATH];
    if (LocGetUserIniPathByHandle(ini, NULL, 0, c.printer) && GetFileAttributesW(ini) == INVALID_FILE_ATTRIBUTES) {
        // A queue never set up has no stored settings to bring up.
        Finish(&c);
        return 1;
    }
    BeginInstall(&c);
    c.ctx = CtxOpenWithFlags(c.printer, c.printer, NULL, kFlagsInstall, CTX_KIND_UI, c.q.pi2, c.q.di3);
    if (!c.ctx) {
        Finish(&c);
        return 0;
    }
    JobCredPushDriverIdentity(c.ctx);
    RegSetPrinterNameValue(c.printer, c.q.pi2);
    BOOL conn = EnvInfoIsPrinterConnection(c.q.pi2) != 0;
    UINT16 kind = 2;
    if (InstBatchSettingsPresentByName(name) || InstBatchSettingsInDriverDir(name, c.printer)) {
        // The administrator's directives for this printer: the set-up applies them.
        if (!InitializeInto(&c, out, size, INST_TYPE_STORED_DEVMODE)) {
            Finish(&c);
            return 0;
        }
        kind = 3;
    } else if (v == INST_DEVMODE_UPGRADE) {
        // The settings of an older step of this generation: the converted devmode becomes the
        // context's, is upgraded, and goes back to the caller.
        if (!conn) InstSyncModelDbEntry(c.ctx);
        DEVMODEW* own = CtxGetDevmode(c.ctx);
        if (out && own && (LONG)out->dmSize + out->dmDriverExtra <= size) DmCopyDevmode(out, own);
        InstInstallDefaultFiles(c.ctx, 0x1000);
        CtxNotifyLoadDeferredItems(c.ctx);
        RefreshItems(&c);
        InstUpgradeDevmode(in, c.ctx);
        ItemLoadPrintNotificationCaps(c.ctx, 1);
        DmMerge(c.ctx, NULL, kMergeRefresh);
        InstResaveUserLists(c.printer, c.ctx);
        CopyOut(c.ctx, out, size, FALSE);
        InstWritePrinterInformation(c.printer, NULL, TRUE, c.ctx, c.q.pi2, c.q.di3);
        SecSecureDataDir(c.ctx);
        if (ItemGetLockInfo(c.ctx) && ItemIsDefaultLocked(c.ctx)) UsetSyncDefaultSection(c.ctx);
    } else if (v == INST_DEVMODE_FOREIGN) {
        // Settings of an older generation are not taken: the printer is set up again and the
        // caller gets the defaults.
        if (!InitializeInto(&c, out, size, INST_TYPE_INITIALIZE)) {
            Finish(&c);
            return 0;
        }
        if (out) {
            DmFillDefaults(c.ctx);
            ItemLoadPrintNotificationCaps(c.ctx, 0);
            CopyOut(c.ctx, out, size, FALSE);
        }
        kind = 1;
    } else {
        if (!conn) InstSyncModelDbEntry(c.ctx);
        InstInstallDefaultFiles(c.ctx, 0x1000);
        InstWritePrinterInformation(c.printer, NULL, TRUE, c.ctx, c.q.pi2, c.q.di3);
        RefreshItems(&c);
        SecSecureDataDir(c.ctx);
    }
    EndInstall(&c);
    INT32 result = InstWriteInstallStamps(c.printer, kind, INST_FILE_COMMON, c.q.pi2, c.q.di3) ? 1 : 0;
    // The clean-up that could not reach the disk as the mutex went fails the call.
    if (!Finish(&c)) result = 0;
    return result;
}
}

// 1 when the queue of that name, opened for reading, is a connection; 0 otherwise.
static BOOL UiIsConnectionByName(LPCWSTR printerName)
{
    if (!printerName) return FALSE;
    HANDLE h;
    if (!OpenByName(printerName, PRINTER_READ, &h)) return FALSE;
    BOOL conn = EnvIsPrinterConnectionByHandle(h) != 0;
    ClosePrinter(h);
    return conn;
}

BOOL UiConvertDevMode(LPCWSTR printerName, const DEVMODEW* input, DEVMODEW* output, LONG* size, DWORD mode)
{
    INT32 r = DmConvertDevmode(printerName, input, output, size, mode);
    if (r == DM_CONVERT_NOT_HERE && mode == CDM_DRIVER_DEFAULT) return DefaultPath(printerName, output, *size) == 1;
    if (r == DM_CONVERT_DONE && mode == CDM_CONVERT) return ConversionPath(printerName, input, output, *size) == 1;
    if (r == DM_CONVERT_NOT_HERE) return FALSE;
    return r == DM_CONVERT_DONE;
}
