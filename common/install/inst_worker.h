// The printer initialisation worker: the one routine that brings a print queue's stored state up
// to the installed driver when a printer is added, a connection is made, a default devmode is
// asked for, or a connection's per-user state must be rebuilt.
#pragma once
#include <windows.h>

// Install types (who asks).
enum {
    INST_TYPE_DEFAULT_DEVMODE = 0,    // the driver default devmode of a local queue (with an out buffer)
    INST_TYPE_INITIALIZE = 1,         // a local queue was added
    INST_TYPE_CONNECTION = 2,         // a connection was added
    INST_TYPE_STORED_DEVMODE = 5,     // as type 0, with the stored settings loaded first
    INST_TYPE_USER_RERUN = 6,         // a connection's per-user re-initialisation
    INST_TYPE_NO_SERVER_CHECK = 7,    // a connection whose batch install is not done yet
};

// Events the worker broadcasts to the feature modules.
enum {
    INST_EVENT_DONE = 48,             // no data
    INST_EVENT_MODEL_DB_QUERY = 49,   // InstModelDbQuery: a module sets answer 1 to ask for the registry entry
};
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
// nothing is written). For types 0 and 5 with devmodeOut, the buffer receives DmGetExchangeSize
// bytes of the resulting devmode. The caller holds the machine-wide mutex where its event needs it.
INT32 InstInitializePrinter(HANDLE printer, DEVMODEW* devmodeOut, INT32 type, struct _PRINTER_INFO_2W* printerInfo,
                            struct _DRIVER_INFO_3W* driverInfo);
// Removes the default data directory "<system drive>\_vplx" of an old installation, safely: never
// when it is itself a link or reparse point, when `keep` (the printer's own data directory) is that
// directory, or when another queue of the machine keeps its data there; the walk removes links
// without following them. 1 when it was removed.
INT32 InstRemoveUnusedDefaultDataDir(HANDLE printer, LPCWSTR keep);
VPLX_END_DECLS
