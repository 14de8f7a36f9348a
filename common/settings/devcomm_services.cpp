// Printer communication as the settings library uses it beyond the job credentials and user
// codes (common/devcomm): the print-server configuration sync and the silent device-information
// query, and the reading of the printer's cached device state.
//
// Still to come with the printer-communication subsystem: the print-server configuration
// module, and the bidi module's query behind the bidi provider.
#include "devcomm_services.h"
#include "items.h"
#include "static_tables.h"
#include "dm_fields.h"
#include "storage_services.h"
#include "util.h"

static BidiProvider g_Bidi;

INT32 SrvSyncFromServerMirvex(DriverContext* ctx)
{
    // Without the print-server configuration module nothing is synchronised.
    return 0;
}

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
