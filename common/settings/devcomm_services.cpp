// Printer communication as the settings library uses it beyond the job credentials and user
// codes (common/devcomm): the print-server configuration sync and the silent device-information
// query.
//
// Still to come with the printer-communication subsystem: the print-server configuration
// module, and the bidi module's query behind the bidi provider.
#include "devcomm_services.h"
#include "items.h"
#include "static_tables.h"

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
