// Printer communication as the settings library uses it: the job-credential fields and their
// items, the hand-over of install-time fields, the print-server configuration sync and the
// silent device-information query.
//
// Still to come with the printer-communication subsystem: the binding of the job-credential
// library (JCGetInterface, the operations table, sessions) behind the provider, the reading of
// the stored fields from printer data, the print-server configuration module, and the bidi
// module's query behind the bidi provider.
#include "devcomm_services.h"
#include "items.h"
#include "static_tables.h"

static JobCredProvider g_JobCred;
static BidiProvider g_Bidi;

void JobCredSetProvider(const JobCredProvider* provider)
{
    if (provider) g_JobCred = *provider;
    else memset(&g_JobCred, 0, sizeof g_JobCred);
}

UINT16 JobCredFieldItem(UINT code)
{
    static const UINT16 items[12] = {0, 203, 204, 207, 202, 206, 231, 232, 208, 1112, 1113, 1114};
    return code >= 1 && code <= 11 ? items[code] : 0;
}

UINT32 JobCredClearOneField(DriverContext* ctx, UINT code)
{
    UINT16 id = JobCredFieldItem(code);
    if (!id) return 0x20000001;
    if (code == 7) ItemSetStoredValueById(ctx, id, 0, NULL);
    else {
        ItemDescriptor* d = ItemFindById(ctx, id);
        if (d) ItemSetString(ctx, d, TEXT(""));
    }
    return 0;
}

UINT32 JobCredClearFields(DriverContext* ctx, UINT32 mask)
{
    // Mask bits of codes 1-8 are 0x1-0x80, of codes 9-11 0x800-0x2000; the authentication
    // fields take part while the authentication feature (feature 0) is built in.
    for (UINT code = 1; code <= 8; code++)
        if (mask & (1u << (code - 1))) JobCredClearOneField(ctx, code);
    if (TblIsFeatureEnabled(ctx, 0, 0))
        for (UINT code = 9; code <= 11; code++)
            if (mask & (0x800u << (code - 9))) JobCredClearOneField(ctx, code);
    return 0;
}

UINT32 JobCredStoreMaskedFields(DriverContext* ctx, UINT32 mask)
{
    return g_JobCred.storeMaskedFields ? g_JobCred.storeMaskedFields(ctx, mask) : 0;
}

UINT32 JobCredPushFields(DriverContext* ctx, UINT32 mask)
{
    // Without the library the exchange cannot start; the callers ignore the code.
    return g_JobCred.pushFields ? g_JobCred.pushFields(ctx, mask) : ERROR_MOD_NOT_FOUND;
}

// Whether the library is open for a context: its binding's session is taken while it is.
static BOOL IsOpen(DriverContext* ctx) { return ctx && ctx->work && ctx->work->jobCredential.session; }

UINT32 JobCredOpen(DriverContext* ctx)
{
    if (!ctx || !ctx->work || !g_JobCred.open) return ERROR_MOD_NOT_FOUND;
    if (IsOpen(ctx)) return 0;
    UINT32 code = g_JobCred.open(ctx);
    if (!code) ctx->work->jobCredential.session = 1;
    return code;
}

void JobCredClose(DriverContext* ctx)
{
    if (!IsOpen(ctx)) return;
    if (g_JobCred.close) g_JobCred.close(ctx);
    ctx->work->jobCredential.session = 0;
}

UINT32 JobCredGetFields(DriverContext* ctx, UINT32 mask)
{
    if (!IsOpen(ctx) || !g_JobCred.getFields) return ERROR_MOD_NOT_FOUND;
    return g_JobCred.getFields(ctx, mask);
}

UINT32 JobCredPutFields(DriverContext* ctx, UINT32 mask)
{
    if (!IsOpen(ctx) || !g_JobCred.putFields) return ERROR_MOD_NOT_FOUND;
    return g_JobCred.putFields(ctx, mask);
}

UINT32 JobCredPullFields(DriverContext* ctx, UINT32 mask)
{
    BOOL wasOpen = IsOpen(ctx);
    UINT32 code = JobCredOpen(ctx);
    if (code) return code;
    code = JobCredGetFields(ctx, mask);
    // A library the caller opened stays open for the caller.
    if (!wasOpen) JobCredClose(ctx);
    return code;
}

INT32 SrvSyncFromServerMirvex(DriverContext* ctx)
{
    // Without the print-server configuration module nothing is synchronised.
    return 0;
}

UINT32 UserCodeSaveEntry(DriverContext* ctx) { return 0; }

BidiProvider BidiSetProvider(const BidiProvider* provider)
{
    BidiProvider old = g_Bidi;
    if (provider) g_Bidi = *provider;
    else memset(&g_Bidi, 0, sizeof g_Bidi);
    return old;
}

INT32 BidiQueryDeviceInfoSilent(DriverContext* ctx)
{
    // Without the bidi module the printer cannot be asked: the refresh fails.
    if (!ctx || !g_Bidi.queryDeviceInfoSilent) return 0;
    return g_Bidi.queryDeviceInfoSilent(ctx) ? 1 : 0;
}
