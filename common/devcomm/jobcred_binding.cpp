// The job-credential library's binding of a context and the request dispatcher: the library is
// loaded from the driver directory for one request (or for a bracket of requests between
// JOBCRED_REQ_OPEN and JOBCRED_REQ_CLOSE) and freed when the request ends; mask requests walk
// the field table in its order.
#include "devcomm/jobcred.h"
#include "settings/devmode/devmode.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/items/item_tables.h"

static const UINT16 s_VersionList[] = {JOBCRED_VERSION_517, 0};

const UINT16* JobCredVersionList(void) { return s_VersionList; }

// ---- binding ----------------------------------------------------------------------------------------

UINT32 JobCredRelease(JobCredentialBinding* b, DriverContext* ctx)
{
    if (!b) return 0;
    if (b->getInterface && b->disposeInterface && b->ops) b->disposeInterface(b->ops);
    b->ops = NULL;
    b->getInterface = NULL;
    b->disposeInterface = NULL;
    if (b->module) FreeLibrary(b->module);
    b->module = NULL;
    // A session of a library that is gone cannot be used or closed any more.
    b->session = 0;
    return 0;
}

UINT32 JobCredBind(JobCredentialBinding* b, DriverContext* ctx)
{
    if (!b || !ctx) return ERROR_INVALID_PARAMETER;
    if (!b->module) {
        memset(b, 0, sizeof *b);
        WCHAR path[MAX_PATH];
        if (!LocGetDriverFilePath(ctx, JOBCRED_LIBRARY_NAME, path, MAX_PATH)) return ERROR_BAD_PATHNAME;
        b->module = LoadLibraryW(path);
        if (!b->module) {
            DWORD error = GetLastError();
            return error ? error : ERROR_MOD_NOT_FOUND;
        }
    } else if (b->ops && b->disposeInterface) {
        // The library is bound again: the table it handed out before goes back first, so that
        // every table obtained is given back once.
        b->disposeInterface(b->ops);
        b->ops = NULL;
    }
    b->getInterface = (JobCredGetInterfaceFn)(void*)GetProcAddress(b->module, JOBCRED_EXPORT_GET_INTERFACE);
    b->disposeInterface = (JobCredDisposeInterfaceFn)(void*)GetProcAddress(b->module, JOBCRED_EXPORT_DISPOSE_INTERFACE);
    UINT32 result = 0;
    if (!b->getInterface || !b->disposeInterface) {
        DWORD error = GetLastError();
        result = error ? error : ERROR_PROC_NOT_FOUND;
    } else {
        result = ERROR_NOT_SUPPORTED;
        for (const UINT16* v = s_VersionList; *v; v++) {
            const JobCredentialOps* table = NULL;
            b->interfaceVersion = *v;
            result = b->getInterface(*v, &table);
            if (result == 0) {
                b->ops = table;
                break;
            }
        }
        // An accepted version without a table is a refusal.
        if (result == 0 && !b->ops) result = ERROR_INVALID_DATA;
    }
    if (result != 0) JobCredRelease(b, ctx);
    return result;
}

// ---- sessions ---------------------------------------------------------------------------------------

UINT32 JobCredOpenSession(DriverContext* ctx)
{
    JobCredentialBinding* b = JobCredGetBinding(ctx);
    if (!b) return ERROR_INVALID_PARAMETER;
    if (b->session) return 0;
    if (!b->ops || !b->ops->open) return ERROR_INVALID_FUNCTION;
    WCHAR name[ENV_NAME_CHARS];
    LocGetCsrResolvedPrinterName(ctx, name, ENV_NAME_CHARS);
    UINT64 session = 0;
    UINT32 result = b->ops->open(name, &session);
    // A refused open leaves no session behind, whatever the library wrote.
    b->session = result == 0 ? session : 0;
    return result;
}

UINT32 JobCredCloseSession(DriverContext* ctx)
{
    JobCredentialBinding* b = JobCredGetBinding(ctx);
    if (!b || !b->session) return 0;
    UINT32 result = b->ops && b->ops->close ? b->ops->close(b->session) : 0;
    b->session = 0;
    return result;
}

// ---- the dispatcher -----------------------------------------------------------------------------------

UINT32 JobCredEffectiveMask(DriverContext* ctx, UINT32 mask)
{
    return TblIsFeatureEnabled(ctx, FEATURE_AUTHENTICATION, 0) ? mask : mask & ~JOBCRED_MASK_AUTH;
}

static void FetchMasked(DriverContext* ctx, UINT32 mask)
{
    const JobCredFieldRow* rows = JobCredFieldTable();
    for (int i = 0; i < JOBCRED_FIELD_ROWS; i++)
        if (mask & rows[i].maskBit) JobCredFetchField(ctx, rows[i].code);
}

static void SendMasked(DriverContext* ctx, UINT32 mask, UINT32 request)
{
    const JobCredFieldRow* rows = JobCredFieldTable();
    for (int i = 0; i < JOBCRED_FIELD_ROWS; i++)
        if (mask & rows[i].maskBit) JobCredSendField(ctx, rows[i].code, request);
}

static void ResetProviderFlags(DriverContext* ctx)
{
    DmSetCurUserCodeGetOff(ctx);
    DmSetCurUserCodeDllOff(ctx);
}

UINT32 JobCredRequest(DriverContext* ctx, UINT32 request, UINT32 mask)
{
    JobCredentialBinding* b = JobCredGetBinding(ctx);
    if (!b) return 0;
    mask = JobCredEffectiveMask(ctx, mask);
    UINT32 result = 0;
    switch (request) {
    case JOBCRED_REQ_GET: FetchMasked(ctx, mask); return 0;
    case JOBCRED_REQ_PUT:
    case JOBCRED_REQ_PUT_CLEARED: SendMasked(ctx, mask, request); return 0;
    case JOBCRED_REQ_OPEN:
        result = JobCredBind(b, ctx);
        if (result == 0) result = JobCredOpenSession(ctx);
        return result;
    case JOBCRED_REQ_CLOSE:
        JobCredCloseSession(ctx);
        JobCredRelease(b, ctx);
        return 0;
    case JOBCRED_REQ_CHECK: ResetProviderFlags(ctx); return 0;
    case JOBCRED_REQ_PULL:
        if ((result = JobCredBind(b, ctx)) != 0) return result;
        result = JobCredOpenSession(ctx);
        if (result == 0) FetchMasked(ctx, mask);
        JobCredCloseSession(ctx);
        JobCredRelease(b, ctx);
        ResetProviderFlags(ctx);
        return result;
    case JOBCRED_REQ_PUSH:
        if ((result = JobCredBind(b, ctx)) != 0) return result;
        result = JobCredOpenSession(ctx);
        if (result == 0) SendMasked(ctx, mask, request);
        JobCredCloseSession(ctx);
        JobCredRelease(b, ctx);
        return result;
    default: return 0;
    }
}

// ---- public entries -----------------------------------------------------------------------------------

UINT32 JobCredOpen(DriverContext* ctx) { return TblSwitchOn() ? JobCredRequest(ctx, JOBCRED_REQ_OPEN, 0) : 0; }
UINT32 JobCredClose(DriverContext* ctx) { return TblSwitchOn() ? JobCredRequest(ctx, JOBCRED_REQ_CLOSE, 0) : 0; }
UINT32 JobCredGetFields(DriverContext* ctx, UINT32 mask)
{
    return TblSwitchOn() ? JobCredRequest(ctx, JOBCRED_REQ_GET, mask) : 0;
}
UINT32 JobCredPutFields(DriverContext* ctx, UINT32 mask)
{
    return TblSwitchOn() ? JobCredRequest(ctx, JOBCRED_REQ_PUT, mask) : 0;
}
void JobCredPutValue(DriverContext* ctx, UINT32 mask)
{
    if (TblSwitchOn()) JobCredRequest(ctx, JOBCRED_REQ_PUT_CLEARED, mask);
}
UINT32 JobCredPullFields(DriverContext* ctx, UINT32 mask)
{
    return TblSwitchOn() ? JobCredRequest(ctx, JOBCRED_REQ_PULL, mask) : 0;
}
UINT32 JobCredPushFields(DriverContext* ctx, UINT32 mask)
{
    return TblSwitchOn() ? JobCredRequest(ctx, JOBCRED_REQ_PUSH, mask) : 0;
}
UINT32 JobCredCheckInterface(DriverContext* ctx) { return TblSwitchOn() ? JobCredRequest(ctx, JOBCRED_REQ_CHECK, 0) : 0; }
UINT32 JobCredSendLanguage(DriverContext* ctx) { return TblSwitchOn() ? JobCredSetLanguage(ctx, JOBCRED_LANGUAGE_CODE) : 0; }

static UINT32 ForEachMasked(DriverContext* ctx, UINT32 mask, UINT32 (*step)(DriverContext*, UINT32))
{
    if (!TblSwitchOn()) return 0;
    mask = JobCredEffectiveMask(ctx, mask);
    const JobCredFieldRow* rows = JobCredFieldTable();
    for (int i = 0; i < JOBCRED_FIELD_ROWS; i++)
        if (mask & rows[i].maskBit) step(ctx, rows[i].code);
    return 0;
}

UINT32 JobCredClearFields(DriverContext* ctx, UINT32 mask) { return ForEachMasked(ctx, mask, JobCredClearField); }
UINT32 JobCredStoreMaskedFields(DriverContext* ctx, UINT32 mask) { return ForEachMasked(ctx, mask, JobCredLoadField); }
UINT32 JobCredSaveFieldsToPrinterData(DriverContext* ctx, UINT32 mask) { return ForEachMasked(ctx, mask, JobCredSaveField); }

UINT32 JobCredNotify(DriverContext* ctx, UINT32 code)
{
    if (!TblSwitchOn()) return 0;
    JobCredentialBinding* b = JobCredGetBinding(ctx);
    if (!b || !b->session || !b->ops || !b->ops->dropField) return 0;
    return b->ops->dropField(b->session, code);
}

// ---- the merge's pull ------------------------------------------------------------------------------------
