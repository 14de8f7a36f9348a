// What the settings library uses of printer communication: the job-credential fields and
// the remembered user code (common/devcomm), the print-server configuration sync and the
// silent refresh of the device information from the printer.
#pragma once
#include "context.h"
#include "devcomm/jobcred.h"
#include "devcomm/usercode.h"

VPLX_BEGIN_DECLS
// The configuration sync from the print-server configuration module.
INT32 SrvSyncFromServerMirvex(DriverContext* ctx);
VPLX_END_DECLS

// The bidirectional query of the printer, until the bidi module's binding is built: a provider
// that refreshes the installed options and the tray information from the printer without user
// interface (non-zero on success). Without one the printer cannot be asked and the query fails.
typedef struct _BidiProvider {
    INT32 (*queryDeviceInfoSilent)(DriverContext* ctx);
} BidiProvider;
VPLX_BEGIN_DECLS
// Installs the provider (NULL: none) and returns the previous one.
BidiProvider BidiSetProvider(const BidiProvider* provider);
// Refreshes the installed options and tray information from the printer without user
// interface; non-zero on success, 0 on failure (also when the printer cannot be asked).
INT32 BidiQueryDeviceInfoSilent(DriverContext* ctx);
VPLX_END_DECLS
