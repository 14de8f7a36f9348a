// The second half of road B of the print-server synchronisation: once the server's files are in
// the printer's folder and the install stamps allow it (the user's copy current, or a first use
// whose upgrade check goes through), the user lists are copied from the server's copy
// (SrvCopyUserLists), each fetched file's handler runs, and the flag file and printer data
// record that the lists were copied, so that it happens once.
#include "install/inst_server_lists.h"
#include "devcomm/srv.h"
#include "settings/base/loc_names.h"
#include "settings/base/static_tables.h"
#include "settings/base/env.h"
#include "settings/base/util.h"
#include "install/inst_upgrade.h"
#include "install/inst_stamps.h"
#include "settings/items/item_tables.h"
#include <winspool.h>
#include <strsafe.h>

static BOOL FlagFile(DriverContext* ctx, LPWSTR out) { return SrvServerUserFileCopy(ctx, out, MAX_PATH); }

// The install stamps allow the copy: the user's copy is current (kind 0), or it is a first use
// (kind 1, or 5) whose upgrade check (without the connection checks) went through. Kinds 2 and 3
// (installed again since) wait for the per-user migration.
// Printer information not given is fetched (and freed) here.
static BOOL InstallTimesAllowCopy(DriverContext* ctx, PRINTER_INFO_2W* printerInfo, DRIVER_INFO_3W* driverInfo)
{
    PRINTER_INFO_2W* own = printerInfo ? NULL : (PRINTER_INFO_2W*)EnvGetPrinterInfo(ctx->printer, 2);
    PRINTER_INFO_2W* pi = printerInfo ? printerInfo : own;
    UINT16 kind = 0;
    BOOL allowed = FALSE;
    if (pi && InstCompareInstallTimes(ctx->printer, &kind, pi))
        allowed = kind == 0 ||
                  ((kind == 1 || kind == 5) && InstCheckUpgradeAndMigrate(ctx->printer, 0, pi, driverInfo) == 1);
    UtilFreeGlobal(own);
    return allowed;
}

INT32 SrvSyncUserSettingsFromServer(DriverContext* ctx, struct _PRINTER_INFO_2W* printerInfo,
                                    struct _DRIVER_INFO_3W* driverInfo)
{
    if (!ctx || !ctx->work || !InstallTimesAllowCopy(ctx, printerInfo, driverInfo) || !SrvIsAvailable(ctx->printer))
        return 0;
    WCHAR flags[MAX_PATH];
    if (!FlagFile(ctx, flags)) return 0;
    UINT32 flag = IniGetInt(TEXT("mirvex"), TEXT("MirvexFlg"), 0, flags);
    UINT32 connection = 0, ini = 0;
    if (!SrvReadPrinterDword(ctx->printer, TEXT("MirvexConnection"), &connection) || connection != 1) {
        if (flag) {
            SrvWritePrinterDword(ctx->printer, TEXT("MirvexConnection"), 1);
            SrvWritePrinterDword(ctx->printer, TEXT("MirvexIni"), flag);
        }
        if (flag != SRV_LISTS_FETCHED) return 0;
    }
    if ((!SrvReadPrinterDword(ctx->printer, TEXT("MirvexIni"), &ini) || ini == 0) && flag)
        SrvWritePrinterDword(ctx->printer, TEXT("MirvexIni"), flag);
    if (flag != SRV_LISTS_FETCHED) return 0;
    ServerModuleState* s = (ServerModuleState*)UtilAllocZero(sizeof(ServerModuleState));
    if (!s) return 0;
    INT32 result = 0;
    // The files are the ones the first half fetched: only the server printer's name is asked for
    // here, and the type it comes with is not looked at.
    BOOL bound = SrvBindModule(s);
    if (bound) SrvReadServerType(s, LocGetPrinterName(ctx), NULL);
    if (bound && SrvCopyUserLists(s, ctx)) {
        // Each fetched file's handler on the copy the first half left in the printer's folder.
        WCHAR folder[MAX_PATH], path[MAX_PATH], file[MAX_PATH];
        UINT count = 0;
        const SrvFetchFileRow* rows = SrvFetchFiles(&count);
        for (UINT i = 0; i < count && SrvPrinterFolder(ctx, folder, MAX_PATH); i++) {
            UtilAnsiToWide(file, rows[i].file, MAX_PATH);
            if (lstrlenW(folder) + 1 + lstrlenW(file) >= MAX_PATH) continue;
            StringCchPrintfW(path, ARRAYSIZE(path), TEXT("%s\\%s"), folder, file);
            rows[i].handler(path, s, ctx);
        }
        SrvWritePrinterDword(ctx->printer, TEXT("MirvexIni"), SRV_LISTS_COPIED);
        IniWriteString(TEXT("mirvex"), TEXT("MirvexFlg"), TEXT("2"), flags);
        result = 1;
    }
    SrvRelease(s);
    UtilFreeGlobal(s);
    return result;
}

// ---- the synchronisation switches -------------------------------------------------------------------

INT32 InstRunServerSync(UINT n, LONG_PTR ignored, DriverContext* ctx)
{
    if (n == FEATURE_BIT_SERVER_SYNC && TblTestFeatureBit(FEATURE_BIT_SERVER_SYNC)) return SrvSyncFromServerMirvex(ctx);
    if (n == FEATURE_BIT_SERVER_ROAD_A && TblTestFeatureBit(FEATURE_BIT_SERVER_ROAD_A)) return SrvSyncFromServerBidi(ctx);
    return 0;
}
