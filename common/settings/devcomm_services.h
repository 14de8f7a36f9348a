// What the settings library uses of printer communication: the job-credential fields and
// the remembered user code (common/devcomm), the print-server configuration sync and the
// silent refresh of the device information from the printer.
#pragma once
#include "context.h"

// Field masks of the job-credential requests the settings code makes (devcomm/jobcred.h has
// every bit): the fields handed over at install, and the user code alone.
#define JOBCRED_INSTALL_MASK 0x389Eu
#define JOBCRED_USER_CODE 0x1u

VPLX_BEGIN_DECLS
// ---- printer communication (common/devcomm implements these; declared here so that settings
// reads no header of that layer) -----------------------------------------------------------------
// Makes the context's printer-communication record (both bindings cleared): 0 on success (also
// when it has one), -1 for the template, a context without a work record or no memory.
INT32 DevcommCreateState(DriverContext* ctx);
// Frees the record; the bindings in it are released by their requests before.
void DevcommFreeState(DriverContext* ctx);
// The job-credential requests; each answers 0 while the job-information switch is off.
UINT32 JobCredOpen(DriverContext* ctx);
UINT32 JobCredClose(DriverContext* ctx);
UINT32 JobCredGetFields(DriverContext* ctx, UINT32 mask);
UINT32 JobCredPutFields(DriverContext* ctx, UINT32 mask);
UINT32 JobCredPullFields(DriverContext* ctx, UINT32 mask);
UINT32 JobCredPushFields(DriverContext* ctx, UINT32 mask);
UINT32 JobCredClearFields(DriverContext* ctx, UINT32 mask);
UINT32 JobCredStoreMaskedFields(DriverContext* ctx, UINT32 mask);
// Writes the remembered user code (0; with the user-code switch: UserCodeWriteIni).
UINT32 UserCodeSaveEntry(DriverContext* ctx);

// The configuration sync from the print-server configuration module.
INT32 SrvSyncFromServerMirvex(DriverContext* ctx);

// The printer's section of the device-information cache (the INI file of the data directory):
// its path (MAX_PATH characters) and section name; FALSE when the printer has no name or the
// path cannot be made.
BOOL BidiDeviceInfoSection(DriverContext* ctx, LPWSTR path, LPCWSTR* section);
// 1 when the cached section's "BidiFlag" is non-zero (the cached device information is valid).
BOOL BidiIsCachedBidiFlagSet(DriverContext* ctx);
// Loads the cached section into the context as a setting file of device information and its
// "BidiFunc" into the devmode's function byte; only reads the cache. Non-zero when loaded.
INT32 BidiLoadDeviceStateSection(DriverContext* ctx);
VPLX_END_DECLS

// The bidirectional query of the printer, until the bidi module's binding is built: a provider
// that refreshes the installed options and the tray information from the printer without user
// interface (non-zero on success). Without one the printer cannot be asked and the query fails.
typedef struct _BidiProvider {
    INT32 (*queryDeviceInfoSilent)(DriverContext* ctx);
} BidiProvider;
VPLX_BEGIN_DECLS
// Installs the provider (NULL: none) and returns the previous one.
BidiProvider BidiSetProvider(const BidiProvider* provider);  // Test seam.
// Refreshes the installed options and tray information from the printer without user
// interface; non-zero on success, 0 on failure (also when the printer cannot be asked).
INT32 BidiQueryDeviceInfoSilent(DriverContext* ctx);
VPLX_END_DECLS
