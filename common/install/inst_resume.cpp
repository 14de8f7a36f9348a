// The completion of a printer initialisation that was cut short: a run of the worker marks the
// queue when it starts and takes the mark away as its last step, after the marks that tell the
// entry points the printer is set up. The entry points that work on a queue (through the upgrade
// check) and the default-devmode request look for the mark and run the whole initialisation
// again, so that a printer is, as a user sees it, either set up whole or not yet.
#include "inst_worker.h"
#include "settings/context.h"
#include "settings/env.h"
#include "storage/inst_csr.h"
#include "storage/inst_stamps.h"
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
        r = InstInitializePrinter(printer, NULL, type, printerInfo, driverInfo) ? 1 : 0;
        CtxLeavePrinterInit();
        if (r && !InstWriteInstallStamps(printer, 1, INST_FILE_COMMON, printerInfo, driverInfo)) r = 0;
    }
    InstReleaseMutex();
    return r;
}
