// The completion of a printer initialisation that was cut short: a run of the worker marks the
// queue when it starts and takes the mark away as its last step, after the marks that tell the
// entry points the printer is set up (the spooler stand-in stores the same mark with a printer
// it adds). The entry points that work on a queue (through the upgrade check) and the
// default-devmode request look for the mark and run the whole initialisation again; a print job,
// an application and the tools do the same before they open a context, or refuse the printer;
// so that a printer is, as a user sees it, either set up whole or not yet.
#include "inst_worker.h"
#include "settings/context/context.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "install/inst_csr.h"
#include "install/inst_stamps.h"
#include "install/inst_directives.h"
#include <winspool.h>

static BOOL KnownType(INT32 type)
{
    return type == INST_TYPE_DEFAULT_DEVMODE || type == INST_TYPE_INITIALIZE || type == INST_TYPE_CONNECTION ||
           type == INST_TYPE_STORED_DEVMODE || type == INST_TYPE_NO_SERVER_CHECK;
}

INT32 InstResumeInitialization(HANDLE printer, PRINTER_INFO_2W* printerInfo, DRIVER_INFO_3W* driverInfo)
{
    INT32 type = 0;
    if (!printer || !InstGetInitPending(printer, &type)) return 1;
    // A run of this process is under way (it may be the one asking): it finishes by itself.
    if (InstWorkerRunning()) return 1;
    if (!InstTakeMutex()) return 0;
    INT32 r = 1;
    // Another process may have completed it while this one waited.
    if (InstGetInitPending(printer, &type)) {
        BOOL connection = printerInfo ? printerInfo->pServerName && printerInfo->pServerName[0]
                                      : EnvIsPrinterConnectionByHandle(printer) != 0;
        if (!KnownType(type)) type = connection ? INST_TYPE_CONNECTION : INST_TYPE_INITIALIZE;
        CtxEnterPrinterInit();
        // The upgrade check's batch install counts as done only once the user's copies that
        // follow it are made: its mark is left to that check, which runs it again.
        InstDoneMark leftToCheck;
        r = InstInitializePrinterHandingMark(printer, type, printerInfo, driverInfo,
                                             type == INST_TYPE_NO_SERVER_CHECK ? &leftToCheck : NULL)
                ? 1
                : 0;
        DWORD why = GetLastError();
        CtxLeavePrinterInit();
        if (r && !InstWriteInstallStamps(printer, 1, INST_FILE_COMMON, printerInfo, driverInfo)) r = 0;
        // A write of the run that could not reach the disk as the mutex went: the mark is back.
        if (!InstReleaseMutexAfterRun(printer, type)) {
            r = 0;
            why = GetLastError();
        }
        // Why the run could not finish, for a caller that finds the mark still there.
        SetLastError(why);
        return r;
    }
    InstReleaseMutexAfterReading();
    return r;
}

INT32 InstCompleteHalfMadePrinter(HANDLE printer)
{
    if (!printer || !InstGetInitPending(printer, NULL)) return 1;
    // A run of this process is under way: the queue is being set up by the one asking.
    if (InstWorkerRunning()) return 1;
    PRINTER_INFO_2W* info = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    if (!info || !info->pPrinterName) {
        DWORD err = GetLastError();
        if (info) UtilFreeGlobal(info);
        SetLastError(err != ERROR_SUCCESS ? err : ERROR_INVALID_PRINTER_NAME);
        return 0;
    }
    DRIVER_INFO_3W* driver = (DRIVER_INFO_3W*)EnvGetDriverInfo(printer, 3);
    // The set-up writes the queue's data: a print job's or an application's handle is opened for
    // use only.
    PRINTER_DEFAULTSW rights = {NULL, NULL, PRINTER_ALL_ACCESS};
    HANDLE own = NULL;
    DWORD openError = ERROR_SUCCESS;
    if (!OpenPrinterW(info->pPrinterName, &own, &rights)) {
        own = NULL;
        openError = GetLastError();
    }
    // A local printer is set up only through a handle that may write its data; a connection's
    // set-up lives mostly in its user's files, and its handle is the caller's.
    if (!own && !(info->pServerName && info->pServerName[0])) {
        if (driver) UtilFreeGlobal(driver);
        UtilFreeGlobal(info);
        SetLastError(openError != ERROR_SUCCESS ? openError : ERROR_ACCESS_DENIED);
        return 0;
    }
    HANDLE use = own ? own : printer;
    SetLastError(ERROR_SUCCESS);
    InstResumeInitialization(use, info, driver);
    DWORD err = GetLastError();
    BOOL whole = !InstGetInitPending(use, NULL);
    if (own) ClosePrinter(own);
    if (driver) UtilFreeGlobal(driver);
    UtilFreeGlobal(info);
    if (whole) return 1;
    // Still half made: the caller may not set it up, or the set-up could not write (the reason
    // the run gave), or it could not be run at all.
    if (!own) err = openError;
    SetLastError(err != ERROR_SUCCESS ? err : ERROR_CAN_NOT_COMPLETE);
    return 0;
}
