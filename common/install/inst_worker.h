// The printer initialisation worker: the one routine that brings a print queue's stored state up
// to the installed driver when a printer is added, a connection is made, a default devmode is
// asked for, or a connection's per-user state must be rebuilt.
#pragma once
#include <windows.h>

struct _InstDoneMark;

typedef struct _DriverContext DriverContext;  // settings/base/context_record.h

// Install types (who asks).
enum {
    INST_TYPE_DEFAULT_DEVMODE = 0,  // the driver default devmode of a local queue (with an out buffer)
    INST_TYPE_INITIALIZE = 1,       // a local queue was added
    INST_TYPE_CONNECTION = 2,       // a connection was added
    INST_TYPE_STORED_DEVMODE = 5,   // as type 0, with the stored settings loaded first
    INST_TYPE_USER_RERUN = 6,       // a connection's per-user re-initialisation
    INST_TYPE_NO_SERVER_CHECK = 7,  // a connection whose batch install is not done yet
};

// Record of EVENT_MODEL_DB_QUERY, which the worker broadcasts to the feature modules.
typedef struct _InstModelDbQuery {
    UINT64 installType;
    UINT64 answer;
} InstModelDbQuery;
static_assert(sizeof(InstModelDbQuery) == 16, "InstModelDbQuery: two 64-bit fields");

VPLX_BEGIN_DECLS
// Sets up the queue's stored state for the install type: data directory, printer data, locale
// defaults, the model's unpacking programs, the user settings file's printer sections, published
// names, the model registry entry, and for connections the server's lock words. 1 when the
// working context could be opened (every later step is best effort), 0 when it could not (then
// nothing is written; also when the mark of a run under way cannot be written, with the spooler's
// reason in the last error). For types 0 and 5 with devmodeOut, the buffer receives
// DmGetExchangeSize bytes of the resulting devmode. A run whose last marks could not be written
// (a full disk) keeps the mark of a run under way and sets the last error to the reason. The
// caller holds the machine-wide mutex where its event needs it.
INT32 InstInitializePrinter(HANDLE printer, DEVMODEW* devmodeOut, INT32 type, struct _PRINTER_INFO_2W* printerInfo,
                            struct _DRIVER_INFO_3W* driverInfo);
// InstInitializePrinter without a devmode, whose "BatchInstallDone" for the user settings file
// is not written but handed to the caller in *mark (value -1 when the run set none), so that the
// caller writes it once its own work after the run is on the disk (InstWriteHandedDoneMark).
INT32 InstInitializePrinterHandingMark(HANDLE printer, INT32 type, struct _PRINTER_INFO_2W* printerInfo,
                                       struct _DRIVER_INFO_3W* driverInfo, struct _InstDoneMark* mark);
// The printer data value that marks an initialisation under way (REG_BINARY, 4 bytes: the
// install type asked for). The worker writes it first and deletes it last, after the marks that
// tell the printer is set up; a user's own re-run (type 6) does not use it. The spooler stand-in
// writes it too, with the printer it adds, for a driver whose printer event is still to run
// (platform/src/spooler.cpp; docs/design.md).
#define INST_INIT_PENDING_VALUE TEXT("VPLXInitPending")
// TRUE when the queue carries the mark, with the install type in *type.
BOOL InstGetInitPending(HANDLE printer, INT32* type);
// Takes the mark away without a run, for a printer event that leaves the set-up to another road
// (a batch install); TRUE when the queue carries no mark afterwards.
BOOL InstClearInitPending(HANDLE printer);
// Lets the machine-wide mutex go after a run of the worker of the given type under it. A write of
// the run that could not reach the disk as the mutex went (the system puts some files on the disk
// only then) leaves the set-up not whole: the queue gets its mark again, so that the next entry
// point completes it, and the call returns FALSE with the release's error in the last error
// (ERROR_DISK_FULL, ERROR_WRITE_FAULT). TRUE when the mutex went with every write on the disk.
BOOL InstReleaseMutexAfterRun(HANDLE printer, INT32 type);
// Completes an initialisation that was cut short (the mark is there): under the machine-wide
// mutex, unless this process is itself inside an initialisation, runs the worker again for the
// type the mark names, with the process marked as initialising, then writes the machine's
// install stamps as the printer events do. 1 when nothing was pending or it was completed, 0
// when the run could not be made (the next entry point tries again).
INT32 InstResumeInitialization(HANDLE printer, struct _PRINTER_INFO_2W* printerInfo, struct _DRIVER_INFO_3W* driverInfo);
// For the libraries and tools that meet a queue without the printer interface (a print job, an
// application's enable, a tool that opens a context): a set-up cut short is completed as the
// printer interface completes it, through a handle of its own with the rights the set-up needs
// (the caller's handle when none can be had). 1 when the queue is set up whole (nothing was
// pending, or it is completed now); 0 when it is still half made, with the last error set to the
// reason (ERROR_ACCESS_DENIED when the caller may not set the printer up): the caller refuses to
// work on it.
INT32 InstCompleteHalfMadePrinter(HANDLE printer);
// TRUE while a run of the worker is under way in this process.
BOOL InstWorkerRunning(void);
// Test seam: the worker's runs stop after their n-th checkpoint (0: never), as a process killed
// there would, until set again; InstWorkerCutReached tells whether a run stopped since.
void InstSetWorkerCut(INT32 checkpoint);
BOOL InstWorkerCutReached(void);
// TRUE when the machine's configured data directory (registry value "_VPLXDirectory" of the
// driver's key) can be read into a path of MAX_PATH characters, whatever its text: a run for a
// default devmode whose model keeps its data in a configured directory then removes the default
// data directory of an older installation.
BOOL InstDriverDirectoryValueReadable(void);
// Removes the default data directory "<system drive>\_vplx" of an old installation, safely: never
// when it is itself a link or reparse point, when `keep` (the printer's own data directory) is that
// directory, or when another queue of the machine keeps its data there; the walk removes links
// without following them. 1 when it was removed.
INT32 InstRemoveUnusedDefaultDataDir(HANDLE printer, LPCWSTR keep);
// Does nothing (the install worker's and the dialog code's empty host hook).
void InstEmptyHook(DriverContext* ctx, INT32 number);  // no caller: kept for the interface
VPLX_END_DECLS
