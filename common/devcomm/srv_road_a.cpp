// Road A of the print-server synchronisation, the road of the other setting of the road switch:
// the queue takes the server's device-information file into a common folder, the
// printer-property items of the server queue's printer data and, from the fetched file, its
// device section.
#include "devcomm/srv.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"

// The common folder road A fetches into, as the module is given it.
#define SRV_ROAD_A_FOLDER "%SystemDrive%\\_vplx\\vplx\\"

// The exports road A does not call: they belong to road B.
#define SRV_ROAD_A_UNNEEDED (SRV_SLOT_BIT(setDevmode) | SRV_SLOT_BIT(saveDevmodeClear) | SRV_SLOT_BIT(connectEx))

// The local name of a fetched file in the common folder, as the module is given it.
static BOOL LocalName(LPCSTR file, LPSTR out, UINT capacity)
{
    UINT a = (UINT)lstrlenA(SRV_ROAD_A_FOLDER), b = (UINT)lstrlenA(file);
    if (a + b + 1 > capacity) return FALSE;
    memcpy(out, SRV_ROAD_A_FOLDER, a);
    memcpy(out + a, file, b + 1);
    return TRUE;
}

// The exchange up to the fetched local files; the connection stays for the caller to close.
static INT32 Exchange(ServerModuleState* s, DriverContext* ctx)
{
    if (!SrvOpenExchange(s, ctx, SRV_ROAD_A_UNNEEDED, FALSE)) return 0;
    // The common folder "vplx" of the data directory, where the module writes.
    WCHAR folder[MAX_PATH];
    if (!SrvExpandLocal("%SystemDrive%\\_vplx", folder, MAX_PATH)) return 0;
    CreateDirectoryW(folder, NULL);
    if (!SrvExpandLocal("%SystemDrive%\\_vplx\\vplx", folder, MAX_PATH)) return 0;
    CreateDirectoryW(folder, NULL);
    UINT count = 0;
    const SrvFetchFileRow* rows = SrvFetchFiles(&count);
    for (UINT i = 0; i < count; i++) {
        CHAR remote[MAX_PATH], local[MAX_PATH];
        WCHAR file[MAX_PATH];
        UtilAnsiToWide(file, rows[i].file, MAX_PATH);
        if (!SrvRemoteName(s, rows[i].file, remote, MAX_PATH) || !LocalName(rows[i].file, local, MAX_PATH)) return 0;
        if (!SrvFetchFile(s, remote, local, file)) return 0;
    }
    return SrvPullPrinterItems(s, ctx);
}

// Each fetched file's handler on its local copy; 1 when every handler answered 1.
static INT32 RunHandlers(ServerModuleState* s, DriverContext* ctx)
{
    UINT count = 0;
    const SrvFetchFileRow* rows = SrvFetchFiles(&count);
    INT32 r = 1;
    for (UINT i = 0; i < count && r; i++) {
        CHAR local[MAX_PATH];
        WCHAR path[MAX_PATH];
        r = LocalName(rows[i].file, local, MAX_PATH) && SrvExpandLocal(local, path, MAX_PATH) &&
            rows[i].handler(path, s, ctx);
    }
    return r;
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
    if (r) r = RunHandlers(s, ctx);
    SrvRelease(s);
    UtilFreeGlobal(s);
    if (r) SrvWritePrinterDword(ctx->printer, TEXT("MirvexConnection"), 1);
    return r;
}
