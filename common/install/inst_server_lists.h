// The print-server synchronisation as the printer initialisation runs it: the switch of each
// road, and the second half of road B, run when a sheet or the document properties open on a
// Terminal Server queue.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// The second half of road B, when the install stamps allow it (the user's copy current, or a
// first use whose upgrade check without flags answers 1: InstCompareInstallTimes kind 0, or 1 or 5),
// the module is available and the printer's flag file says the server's files were fetched
// ("MirvexFlg" 1): the user lists copied from the server's copy
// (SrvCopyUserLists), the device section merged from the fetched device-information file, then
// "MirvexIni" := 2 and "MirvexFlg" = 2. The flag and "MirvexConnection"/"MirvexIni" are brought
// into step first. 1 when the lists were copied.
INT32 SrvSyncUserSettingsFromServer(DriverContext* ctx, struct _PRINTER_INFO_2W* printerInfo,
                                    struct _DRIVER_INFO_3W* driverInfo);
// Runs the synchronisation a build switch names when the build has it on: road B's first half
// for FEATURE_BIT_SERVER_SYNC (SrvSyncFromServerMirvex), road A for FEATURE_BIT_SERVER_ROAD_A
// (SrvSyncFromServerBidi); 0 for any other switch or one that is off, else the road's result.
INT32 InstRunServerSync(UINT n, LONG_PTR ignored, DriverContext* ctx);  // n: a FEATURE_BIT_*
VPLX_END_DECLS
