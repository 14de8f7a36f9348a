// Creating, opening and closing driver contexts: the clone of the template with its own
// tables and work record, the bound description and the stored settings; the release into the
// context caches (settings/context_cache.cpp) or the destruction at once.
#pragma once
#include "settings/context.h"

VPLX_BEGIN_DECLS
DriverContext* CtxOpen(HANDLE printer, HANDLE secondPrinter, void* reserved, UINT32 kind);
// CtxOpenWithInfo is used by vplxui's sheets, events and device capabilities.
DriverContext* CtxOpenWithPrinterInfo(HANDLE printer, HANDLE secondPrinter, void* reserved, UINT32 kind,
                                      struct _PRINTER_INFO_2W* printerInfo);  // no caller: kept for the interface
DriverContext* CtxOpenWithInfo(HANDLE printer, HANDLE secondPrinter, void* reserved, UINT32 kind,
                               struct _PRINTER_INFO_2W* printerInfo, struct _DRIVER_INFO_3W* driverInfo);
DriverContext* CtxOpenWithFlags(HANDLE printer, HANDLE secondPrinter, void* reserved, UINT16 flags, UINT32 kind,
                                struct _PRINTER_INFO_2W* printerInfo, struct _DRIVER_INFO_3W* driverInfo);
DriverContext* CtxOpenWithMode(HANDLE printer, HANDLE secondPrinter, void* reserved, UINT32 kind,
                               INT32 docPropertiesMode, struct _PRINTER_INFO_2W* printerInfo,
                               struct _DRIVER_INFO_3W* driverInfo);
DriverContext* CtxCreate(HANDLE printer, HANDLE secondPrinter, void* reserved, UINT16 flags, UINT32 kind,
                         INT32 docPropertiesMode, struct _PRINTER_INFO_2W* printerInfo,
                         struct _DRIVER_INFO_3W* driverInfo);
DriverContext* CtxClose(DriverContext* ctx);
DriverContext* CtxCloseMode(DriverContext* ctx, UINT16 how);
DriverContext* CtxDestroy(DriverContext* ctx, UINT16 how);
VPLX_END_DECLS
