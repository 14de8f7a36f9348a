// Printer communication as the settings library uses it beyond the job credentials and user
// codes (common/devcomm): the print-server configuration sync and the silent device-information
// query, and the reading of the printer's cached device state.
// The print-server module and the bidi query themselves live in common/devcomm.
#include "devcomm_services.h"
#include "items.h"
#include "static_tables.h"
#include "dm_fields.h"
#include "storage_services.h"
#include "util.h"

// ---- the cached device state ----------------------------------------------------------------------

BOOL BidiDeviceInfoSection(DriverContext* ctx, LPWSTR path, LPCWSTR* section)
{
    path[0] = 0;
    *section = LocGetPrinterName(ctx);
    if (!*section || !(*section)[0]) return FALSE;
    return PathJoinDataDir(path, MAX_PATH, TEXT("VX00C171.ini"), ctx) != NULL && path[0];
}

BOOL BidiIsCachedBidiFlagSet(DriverContext* ctx)
{
    WCHAR path[MAX_PATH];
    LPCWSTR section;
    if (!ctx || !BidiDeviceInfoSection(ctx, path, &section)) return FALSE;
    return GetPrivateProfileIntW(section, TEXT("BidiFlag"), 0, path) != 0;
}

INT32 BidiLoadDeviceStateSection(DriverContext* ctx)
{
    WCHAR path[MAX_PATH];
    LPCWSTR section;
    if (!ctx || !BidiDeviceInfoSection(ctx, path, &section)) return 0;
    INT32 loaded = VsuLoadFile(ctx->printer, path, VSU_PRINTER_PROPERTY, ctx);
    DmSetCurBidiFunc(ctx, GetPrivateProfileIntW(section, TEXT("BidiFunc"), 0, path));
    return loaded;
}
