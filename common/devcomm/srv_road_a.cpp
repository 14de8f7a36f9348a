// Road A of the print-server synchronisation, the road of the other setting of the road switch:
// the queue takes the server's device-information file into a common folder, the
// printer-property items of the server queue's printer data and, from the fetched file, its
// device section.
#include "devcomm/srv.h"
#include "settings/storage_dirs.h"
#include "settings/storage_reg.h"
#include "settings/util.h"

// The fetch-file table's one row and the common folder road A fetches into.
#define SRV_ROAD_A_FILE "VX00C171.ini"
#define SRV_ROAD_A_LOCAL "%SystemDrive%\\_vplx\\vplx\\" SRV_ROAD_A_FILE

// The exports road A does not call: they belong to road B.
#define SRV_ROAD_A_UNNEEDED \
    (SRV_SLOT_BIT(setDevmode) | SRV_SLOT_BIT(saveDevmodeClear) | SRV_SLOT_BIT(connectEx))

// The exchange up to the fetched local file; the connection stays for the caller to close.
static INT32 Exchange(ServerModuleState* s, DriverContext* ctx)
{
    if (!SrvOpenExchange(s, ctx, SRV_ROAD_A_UNNEEDED, FALSE)) return 0;
    // The common folder "vplx" of the data directory, where the module writes.
    WCHAR folder[MAX_PATH];
    if (!SrvExpandLocal("%SystemDrive%\\_vplx", folder, MAX_PATH)) return 0;
    CreateDirectoryW(folder, NULL);
    if (!SrvExpandLocal("%SystemDrive%\\_vplx\\vplx", folder, MAX_PATH)) return 0;
    CreateDirectoryW(folder, NULL);
    CHAR remote[MAX_PATH];
    if (!SrvRemoteName(s, SRV_ROAD_A_FILE, remote, MAX_PATH)) return 0;
    if (!SrvFetchFile(s, remote, SRV_ROAD_A_LOCAL, TEXT(SRV_ROAD_A_FILE))) return 0;
    return SrvPullPrinterItems(s, ctx);
}

INT32 SrvSyncFromServerBidi(DriverContext* ctx)
{
    switch (SrvServerConnectionState(ctx)) {
    case SRV_STATE_NONE: return 0;
    case SRV_STATE_SYNCHRONISED: return 1;
    default: break;
    }
    ServerModuleState* s = (ServerModuleState*)UtilAllocZero(sizeof(ServerModuleState));
    if (!s) return 0;
    INT32 r = Exchange(s, ctx);
    // Road A does not look at what the disconnection answers.
    if (s->connection && s->disconnect) s->disconnect((SRV_CONNECTION)s->connection, s->connectionInfo, s->type);
    s->connection = 0;
    if (r) {
        WCHAR local[MAX_PATH];
        r = SrvExpandLocal(SRV_ROAD_A_LOCAL, local, MAX_PATH) && SrvMergeDeviceSection(local, s, ctx);
    }
    SrvRelease(s);
    UtilFreeGlobal(s);
    if (r) SrvWritePrinterDword(ctx->printer, TEXT("MirvexConnection"), 1);
    return r;
}
