// The document and printer events, the driver upgrade and the job query: what the spooler and
// GDI tell the printer interface about documents and printers outside the property sheets.
#include "ui_entry.h"
#include "ui_jobform.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "session/devmode_merge.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/reg_values.h"
#include "install/inst_worker.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "storage/storage_lock_data.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/util.h"
#include "settings/tables/item_ids.h"
#include "devcomm/jobcred.h"
#include "install/inst_connection_copy.h"
#include "install/inst_upgrade.h"
#include "install/inst_csr.h"
#include "install/inst_directives.h"
#include "install/inst_stamps.h"
#include "settings/base/template_context.h"

namespace {
const UINT32 kMergeJobQuery = 0x8000008;
const DWORD kTextChars = 260;

// Job-credential notifications of a deleted connection and of a deleted printer.
const UINT32 kDeleteConnectionCodes[] = {2, 3, 4, 5, 8, 9, 10};
const UINT32 kDeletePrinterCodes[] = {256, 257, 258};

// The rights tried, in order, to open the queue of an event.
const ACCESS_MASK kAddConnectionRights[] = {PRINTER_ALL_ACCESS, PRINTER_READ};
const ACCESS_MASK kDeleteRights[] = {PRINTER_ALL_ACCESS, SERVER_ALL_ACCESS, PRINTER_ACCESS_USE};
const ACCESS_MASK kAllAccess[] = {PRINTER_ALL_ACCESS};

template <size_t N> HANDLE OpenWithRights(LPWSTR name, const ACCESS_MASK (&rights)[N])
{
    if (!name) return NULL;
    for (size_t i = 0; i < N; i++) {
        PRINTER_DEFAULTSW d = {NULL, NULL, rights[i]};
        HANDLE h = NULL;
        if (OpenPrinterW(name, &h, &d) && h) return h;
    }
    return NULL;
}

// The spooler's own identity around install work; the client's token back only when there was
// one to give back. The two functions are the spooler's router's, bound when they are needed
// from the router the process has loaded: a process without it (an application's print dialog)
// is not the spooler, runs as its own user and has nothing to revert.
typedef HANDLE(WINAPI* RevertToPrinterSelfFn)(void);
typedef BOOL(WINAPI* ImpersonatePrinterClientFn)(HANDLE);

static FARPROC SpoolerFunction(LPCSTR name)
{
    HMODULE router = GetModuleHandleW(TEXT("spoolss.dll"));
    return router ? GetProcAddress(router, name) : NULL;
}

HANDLE UiRevertToSelf(void)
{
    RevertToPrinterSelfFn revert = (RevertToPrinterSelfFn)(void (*)(void))SpoolerFunction("RevertToPrinterSelf");
    return revert ? revert() : NULL;
}

void UiImpersonateClient(HANDLE token)
{
    if (!token) return;
    ImpersonatePrinterClientFn impersonate = (ImpersonatePrinterClientFn)(void (*)(void))SpoolerFunction(
        "ImpersonatePrinterClient");
    // The token is the caller's to close when there is no router to hand it to.
    if (impersonate) impersonate(token);
    else CloseHandle(token);
}

// The printer's section and the path of the user settings file of the data directory, and the
// key name of the print type (vdmPrnMethod). FALSE when any of them cannot be had.
struct PrinterSection {
    WCHAR section[ENV_NAME_CHARS];
    WCHAR path[MAX_PATH];
};

BOOL FindPrinterSection(HANDLE printer, PrinterSection* s)
{
    PRINTER_INFO_2W* pi2 = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    if (!pi2 || !pi2->pPrinterName) {
        UtilFreeGlobal(pi2);
        return FALSE;
    }
    lstrcpynW(s->section, pi2->pPrinterName, ENV_NAME_CHARS);
    if (EnvIsVistaOrLater() && EnvInfoIsPrinterConnection(pi2)) {
        WCHAR qualified[ENV_NAME_CHARS] = {0};
        LocGetQualifiedPrinterName(printer, qualified, ENV_NAME_CHARS, pi2);
        if (qualified[0]) lstrcpynW(s->section, qualified, ENV_NAME_CHARS);
    }
    UtilFreeGlobal(pi2);
    return LocGetUserIniPathByHandle(s->path, NULL, 0, printer) && s->path[0];
}

// The install marks of the user settings file that a deleted connection takes back.
void ResetInstallMarks(DriverContext* ctx)
{
    LPCWSTR path = LocGetUserIniPath(ctx);
    LPCWSTR section = LocGetPrinterName(ctx);
    if (!path || !path[0] || !section || !section[0]) return;
    InstBatchMarkDone(path, section, 0);
    IniWriteString(section, TEXT("DrvInstVersion"), TEXT(""), path);
}

template <size_t N> void NotifyJobCredentials(DriverContext* ctx, const UINT32 (&codes)[N])
{
    JobCredOpen(ctx);
    for (size_t i = 0; i < N; i++) JobCredNotify(ctx, codes[i]);
    JobCredClose(ctx);
}

// The client-side-rendering clean-up of an event, under the named mutex (Vista and later).
// FALSE, with the reason in the last error, when the clean-up could not reach the disk as the
// mutex went: the event fails then.
BOOL CleanMirrorEntries(UiQueue* q, INT32 mode)
{
    if (!EnvIsVistaOrLater() || !q->pi2 || !InstTakeMutex()) return TRUE;
    InstCleanCsrEntries(q->printer, q->pi2, FALSE, mode);
    return InstReleaseMutex();
}

// The initialisation worker of an event under the named mutex, with the install mark set. A
// run that could not finish (its mark is still there: a full disk) fails the event with the
// reason in the last error, so that the spooler does not report a printer set up by halves.
BOOL InitializeUnderMutex(UiQueue* q, INT32 type, BOOL takeMutex)
{
    CtxEnterPrinterInit();
    BOOL ok = FALSE;
    DWORD err = ERROR_SUCCESS;
    if (!takeMutex) {
        ok = InstInitializePrinter(q->printer, NULL, type, q->pi2, q->di3) != 0;
        err = GetLastError();
    } else if (InstTakeMutex()) {
        ok = InstInitializePrinter(q->printer, NULL, type, q->pi2, q->di3) != 0;
        err = GetLastError();
        // A write of the run that could not reach the disk as the mutex went fails the event.
        if (!InstReleaseMutexAfterRun(q->printer, type)) {
            ok = FALSE;
            err = GetLastError();
        }
    } else {
        err = GetLastError();
    }
    CtxLeavePrinterInit();
    if (ok && InstGetInitPending(q->printer, NULL)) ok = FALSE;
    if (!ok) SetLastError(err != ERROR_SUCCESS ? err : ERROR_CAN_NOT_COMPLETE);
    return ok;
}

BOOL OnAddConnection(LPWSTR name)
{
    HANDLE token = UiRevertToSelf();
    HANDLE h = OpenWithRights(name, kAddConnectionRights);
    BOOL result = FALSE;
    DWORD why = ERROR_SUCCESS;
    if (h) {
        UiQueue q = {};
        if (UiQueueBegin(h, &q)) {
            result = InitializeUnderMutex(&q, INST_TYPE_CONNECTION, TRUE);
            if (!InstWriteInstallStamps(h, 1, INST_FILE_COMMON, q.pi2, q.di3)) result = FALSE;
            // The user's own copies of the common lists, at the driver's settings version.
            if (result) result = InstCopyUserDefaultFiles(h, q.pi2) != 0;
            if (result) result = InstSyncUserVsuVersion(h, 1, q.pi2, q.di3) != 0;
            // The common lists into the user's own file; its answer 1 is a failure.
            if (result && InstCorrectConnectionIni(h, q.pi2, q.di3) == 1) result = FALSE;
            // Why the event failed, kept over the clean-up that follows.
            why = result ? ERROR_SUCCESS : GetLastError();
            if (!CleanMirrorEntries(&q, INST_CSR_ADD_CONNECTION) && result) {
                result = FALSE;
                why = GetLastError();
            }
        } else {
            why = GetLastError();
        }
        UiQueueEnd(&q);
        ClosePrinter(h);
    } else {
        why = GetLastError();
    }
    UiImpersonateClient(token);
    if (!result) SetLastError(why != ERROR_SUCCESS ? why : ERROR_CAN_NOT_COMPLETE);
    return result;
}

BOOL OnDeleteConnection(LPWSTR name)
{
    HANDLE token = UiRevertToSelf();
    HANDLE h = OpenWithRights(name, kDeleteRights);
    if (h) {
        DriverContext* ctx = CtxOpen(h, h, NULL, CTX_KIND_UI);
        if (ctx) {
            ItemDescriptor* code = ItemFindById(ctx, ITEM_vdmUserCode);
            if (code) ItemSetString(ctx, code, TEXT(""));
            NotifyJobCredentials(ctx, kDeleteConnectionCodes);
            ResetInstallMarks(ctx);
            CtxClose(ctx);
        }
        ClosePrinter(h);
    }
    UiImpersonateClient(token);
    return TRUE;
}

BOOL OnInitializePrinter(LPWSTR name)
{
    HANDLE h = OpenWithRights(name, kAllAccess);
    if (!h) return FALSE;
    UiQueue q = {};
    BOOL result = UiQueueBegin(h, &q);
    HANDLE token = UiRevertToSelf();
    // A printer the administrator's batch install set up, or one whose directives are still to
    // be applied, is not set up here.
    DWORD err = ERROR_SUCCESS;
    if (result && !InstIsBatchInstallDone(h) && (!EnvIsNt5OrLater() || !InstBatchSectionPresent(h))) {
        result = InitializeUnderMutex(&q, INST_TYPE_INITIALIZE, EnvIsNt5OrLater() != 0);
        if (!result) err = GetLastError();
        if (!InstWriteInstallStamps(h, 1, INST_FILE_COMMON, q.pi2, q.di3)) result = FALSE;
    } else if (result) {
        // The set-up is done or left to the batch install: the mark the spooler left with the new
        // printer (its event still to run) has no run to wait for.
        InstClearInitPending(h);
    }
    if (q.pi2 && !CleanMirrorEntries(&q, INST_CSR_PRINTER_INIT)) {
        if (result) err = GetLastError();
        result = FALSE;
    }
    UiImpersonateClient(token);
    UiQueueEnd(&q);
    ClosePrinter(h);
    if (!result) SetLastError(err != ERROR_SUCCESS ? err : ERROR_CAN_NOT_COMPLETE);
    return result;
}

BOOL OnDeletePrinter(LPWSTR name)
{
    HANDLE h = OpenWithRights(name, kDeleteRights);
    if (!h) return TRUE;
    HANDLE token = UiRevertToSelf();
    DriverContext* ctx = CtxOpen(h, h, NULL, CTX_KIND_UI);
    if (ctx) {
        NotifyJobCredentials(ctx, kDeletePrinterCodes);
        CtxClose(ctx);
    }
    UiImpersonateClient(token);
    ClosePrinter(h);
    return TRUE;
}
}

BOOL UiIsMergeOrOverlayPrnMethod(HANDLE printer)
{
    const ItemDescriptor* d = ItemFindById(TblGetTemplateContext(), ITEM_vdmPrnMethod);
    if (!d || !d->keyName) return FALSE;
    PrinterSection* s = (PrinterSection*)UtilAllocZero(sizeof(PrinterSection));
    WCHAR* text = (WCHAR*)UtilAllocZero((kTextChars + 1) * sizeof(WCHAR));
    BOOL r = FALSE;
    if (s && text && FindPrinterSection(printer, s)) {
        IniGetString(s->section, d->keyName, TEXT(""), text, kTextChars, s->path);
        r = text[0] == '5' || text[0] == '7';
    }
    UtilFreeGlobal(text);
    UtilFreeGlobal(s);
    return r;
}

INT32 UiGetApiUseFlag(HANDLE printer)
{
    PrinterSection* s = (PrinterSection*)UtilAllocZero(sizeof(PrinterSection));
    INT32 r = 0;
    if (s && FindPrinterSection(printer, s)) r = (INT32)IniGetInt(s->section, TEXT("APIUseFlag"), 0, s->path);
    UtilFreeGlobal(s);
    return r;
}

INT UiDocumentEvent(HANDLE printer, HDC dc, INT event, ULONG inSize, PVOID in, ULONG outSize, PVOID out)
{
    (void)inSize;
    (void)in;
    (void)outSize;
    (void)out;
    switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_STARTDOCPOST: return DOCUMENTEVENT_SUCCESS;
    case DOCUMENTEVENT_STARTDOC:
    case DOCUMENTEVENT_STARTPAGE: break;
    default: return DOCUMENTEVENT_UNSUPPORTED;
    }
    UiQueue q = {};
    if (UiQueueBeginWithCleanUp(printer, &q)) UiCheckQueue(&q, INST_CHECK_CONNECTION);
    if (event == DOCUMENTEVENT_STARTDOC) {
        DocSendStartTexts(printer, dc);
        DWORD authentication = 0;
        if (!UiIsMergeOrOverlayPrnMethod(printer) && UiGetApiUseFlag(printer) == 0 &&
            PrnDataGetAuthenticationMode(printer, &authentication) && authentication)
            JobCredOpenFromDocumentEvent(printer);
    }
    UiQueueEnd(&q);
    return DOCUMENTEVENT_SUCCESS;
}

BOOL UiPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam)
{
    (void)flags;
    (void)lParam;
    switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION: return OnAddConnection(printerName);
    case PRINTER_EVENT_DELETE_CONNECTION: OnDeleteConnection(printerName); return TRUE;
    case PRINTER_EVENT_INITIALIZE: return OnInitializePrinter(printerName);
    case PRINTER_EVENT_DELETE: OnDeletePrinter(printerName); return TRUE;
    default: return TRUE;
    }
}

BOOL UiUpgradePrinter(DWORD level, LPBYTE info)
{
    const DRIVER_UPGRADE_INFO_1* u = (const DRIVER_UPGRADE_INFO_1*)info;
    HANDLE h = level == 1 && u ? OpenWithRights(u->pPrinterName, kAllAccess) : NULL;
    if (!h) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UiQueue q = {};
    BOOL result = FALSE;
    if (UiQueueBegin(h, &q) && UiCheckQueue(&q, INST_CHECK_CONNECTION) == 1) {
        DriverContext* ctx = CtxOpenWithInfo(h, h, NULL, CTX_KIND_UI, q.pi2, q.di3);
        if (ctx) {
            result = RegPublishDriverFiles(h, ctx) ? TRUE : FALSE;
            CtxClose(ctx);
        }
    }
    if (!CleanMirrorEntries(&q, INST_CSR_UPGRADE)) result = FALSE;
    UiQueueEnd(&q);
    ClosePrinter(h);
    return result;
}

BOOL UiDevQueryPrintEx(PDEVQUERYPRINT_INFO info)
{
    if (!info) return FALSE;
    if (!info->pDevMode) return TRUE;
    UiQueue q = {};
    BOOL result = TRUE;
    if (UiQueueBeginWithCleanUp(info->hPrinter, &q) && UiCheckQueue(&q, INST_CHECK_CONNECTION) == 1) {
        DriverContext* ctx = CtxOpenWithInfo(info->hPrinter, info->hPrinter, NULL, CTX_KIND_UI, q.pi2, q.di3);
        // The job's form first: a form the spooler knows is written back into the job's devmode.
        UiJobForm form;
        BOOL matched = ctx && UiMatchJobForm(info->hPrinter, info->pDevMode, &form);
        result = ctx && DmMerge(ctx, info->pDevMode, kMergeJobQuery);
        if (result && matched && !UiJobFormFits(ctx, &form)) {
            UiSetJobFormError(ctx, info);
            result = FALSE;
        }
        if (ctx) CtxClose(ctx);
    }
    UiQueueEnd(&q);
    return result;
}
