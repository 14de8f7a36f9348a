// The server's devmode for a queue that a type-18 print server serves: fetched through the
// print-server module for the devmode conversion.
#include "devcomm/srv.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"

// The exchange: type, then for type 18 the connection, the size check and the devmode into a
// scratch copy. TRUE when the copy holds a devmode of the exchange size whose own sizes add up
// to it.
static BOOL FetchDevmode(ServerModuleState* s, LPCWSTR printer, BYTE* copy, UINT size, DWORD* raw)
{
    if (!SrvBindModule(s)) return FALSE;
    BOOL served = SrvReadServerType(s, printer, raw);
    if (!served || s->type != SRV_TYPE_DEVMODE || s->refused) return FALSE;
    SRV_CONNECTION connection = NULL;
    DWORD word = 0;
    if (s->connectEx(s->type, &connection, s->connectionInfo, s->extra, &word) != 0) return FALSE;
    s->connection = (UINT64)connection;
    DWORD have = 0;
    if (s->devmodeSize(connection, s->type, s->serverPrinterAnsi, &have) != 0 || have != size) return FALSE;
    if (s->devmode(connection, s->type, s->serverPrinterAnsi, size, copy) != 0) return FALSE;
    // The devmode is the server's word: its own sizes must describe what it sent.
    const DEVMODEW* d = (const DEVMODEW*)copy;
    return size >= sizeof(DEVMODEW) && (UINT)d->dmSize + d->dmDriverExtra == size;
}

INT32 SrvGetServerDevmode(DriverContext* ctx, BYTE* devmode, BYTE* type)
{
    if (!ctx || !ctx->printer || !devmode || !SrvIsAvailable(ctx->printer)) return 0;
    UINT size = DmGetExchangeSize();
    ServerModuleState* s = (ServerModuleState*)UtilAllocZero(sizeof(ServerModuleState));
    BYTE* copy = (BYTE*)UtilAllocZero(size);
    INT32 r = 0;
    if (s && copy) {
        DWORD raw = 0;
        r = FetchDevmode(s, LocGetPrinterName(ctx), copy, size, &raw) ? 1 : 0;
        if (type) *type = (BYTE)raw;
        if (r) memcpy(devmode, copy, size);
    }
    if (s) {
        SrvRelease(s);
        UtilFreeGlobal(s);
    }
    if (copy) UtilFreeGlobal(copy);
    return r;
}
