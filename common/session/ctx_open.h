// Creating, opening and closing driver contexts: the clone of the template with its own
// tables and work record, the bound description and the stored settings; the release into the
// context caches (settings/context/context_cache.cpp) or the destruction at once.
#pragma once
#include "settings/context/context.h"

// What a context is opened for. Only the printer and the kind are needed; every other field
// left out is 0: the second handle (none), the creation flags (CTX_FLAG_* and a creation mode,
// CTX_MODE_FULL when 0), the document-properties mode, and the printer and driver information
// (fetched from the spooler when left out; a caller's are copied).
typedef struct _CtxOpenRequest {
    HANDLE printer;
    HANDLE secondPrinter;
    UINT16 flags;
    UINT32 kind;
    INT32 docPropertiesMode;
    struct _PRINTER_INFO_2W* printerInfo;
    struct _DRIVER_INFO_3W* driverInfo;
} CtxOpenRequest;

VPLX_BEGIN_DECLS
// Opens a context: one from a context cache that matches the request, or a new one. NULL when
// none can be made.
DriverContext* CtxCreate(CtxOpenRequest request);
// The opening forms the libraries call, each the creation with the fields it names (reserved is
// always NULL and not read).
DriverContext* CtxOpen(HANDLE printer, HANDLE secondPrinter, void* reserved, UINT32 kind);
DriverContext* CtxOpenWithPrinterInfo(HANDLE printer, HANDLE secondPrinter, void* reserved, UINT32 kind,
                                      struct _PRINTER_INFO_2W* printerInfo);
DriverContext* CtxOpenWithInfo(HANDLE printer, HANDLE secondPrinter, void* reserved, UINT32 kind,
                               struct _PRINTER_INFO_2W* printerInfo, struct _DRIVER_INFO_3W* driverInfo);
DriverContext* CtxOpenWithFlags(HANDLE printer, HANDLE secondPrinter, void* reserved, UINT16 flags, UINT32 kind,
                                struct _PRINTER_INFO_2W* printerInfo, struct _DRIVER_INFO_3W* driverInfo);
DriverContext* CtxOpenWithMode(HANDLE printer, HANDLE secondPrinter, void* reserved, UINT32 kind, INT32 docPropertiesMode,
                               struct _PRINTER_INFO_2W* printerInfo, struct _DRIVER_INFO_3W* driverInfo);
// Releases a context as how says (CTX_RELEASE_*: into a context cache, or destroyed at once);
// CtxClose is the release into the general cache, CtxCloseMode the same as CtxDestroy.
DriverContext* CtxClose(DriverContext* ctx);
DriverContext* CtxCloseMode(DriverContext* ctx, UINT16 how);
DriverContext* CtxDestroy(DriverContext* ctx, UINT16 how);
VPLX_END_DECLS
