// The settings-storage services a driver context needs while it is built: the stored device
// state (the item store's full load, and the device state cached while printer data was not
// writable), the preset refresh handler and the install-time mark.
// (The item store itself, the names, directories and paths are the storage layer's,
// common/storage.)
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// PrnDataLoadItems -1 on the context's queue; then, unless the devmode is in server-client mode
// or the device-information cache has no "BidiFlag", the cached device state into the devmode,
// and when the printer data is writable for this user (the flag rewritten) a forced save of the
// printer-property items (0x80000001) and the cached section deleted. 1.
INT32 PrnDataLoadDeviceState(DriverContext* ctx);

#if VPLX_BUILD_GR
// The graphics library's load of the stored settings: a read-only pass over every section, the
// font tables as the queue holds them (none seeded) and, unless the context runs in server-client mode, the cached device state when its "BidiFlag" is
// set. It only reads: the printer data and the cache stay as they are. 1.
INT32 PrnDataLoadDeviceStateForPrinting(DriverContext* ctx);
#endif

// The one-time preset refresh (mode 0 when the document sheets open, 2 when the device sheets
// open, 1 after the device sheets were applied): the storage layer's PresetRefreshStep unless
// another handler is installed; NULL refreshes nothing. Always 1.
typedef INT32 (*PresetRefreshFn)(DriverContext* ctx, INT32 mode);
PresetRefreshFn PresetSetRefreshHandler(PresetRefreshFn handler);
INT32 PresetRefreshOnce(DriverContext* ctx, INT32 mode);

// The install-time mark "DrvInstSet" of the printer's section in the INI: pending (the key reads
// non-zero), and set to a value (not written again when unchanged).
BOOL InstBatchInstSetPending(LPCWSTR iniPath, LPCWSTR printerName);
BOOL InstBatchMarkInstSet(LPCWSTR iniPath, LPCWSTR printerName, INT32 value);
VPLX_END_DECLS
