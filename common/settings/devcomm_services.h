// What the settings library uses of printer communication: the job-credential fields and
// the remembered user code (common/devcomm), the print-server configuration sync and the
// silent refresh of the device information from the printer.
#pragma once
#include "context.h"

// Field masks of the job-credential requests the settings code makes (devcomm/jobcred.h has
// every bit): the fields handed over at install, and the user code alone.
#define JOBCRED_INSTALL_MASK 0x389Eu
#define JOBCRED_USER_CODE 0x1u
#define JOBCRED_OWNER_NAME 0x2u
#define JOBCRED_USER_ID 0x8u
#define JOBCRED_AUTH_USER_NAME 0x800u
#define JOBCRED_AUTH_NETWORK_KEY 0x2000u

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
// The masked fields as the queue's printer data (for install-time hand-over), and a provider
// notification by code.
UINT32 JobCredSaveFieldsToPrinterData(DriverContext* ctx, UINT32 mask);
UINT32 JobCredNotify(DriverContext* ctx, UINT32 code);
// Writes the remembered user code (0; with the user-code switch: UserCodeWriteIni).
UINT32 UserCodeSaveEntry(DriverContext* ctx);
// The plug-in registry (common/devcomm/plugin.h): whether the queue lists the tint-block plug-in
// and the driver has it installed, and the probe of the user-interface control plug-ins.
BOOL PluginIsTintBlockListed(DriverContext* ctx);
BOOL PluginHasTintBlockPlugin(DriverContext* ctx);
void PluginProbeUiControlPlugins(DriverContext* ctx);

// ---- the print-server configuration module (common/devcomm/srv.h) ---------------------------------
// Answers of SrvServerConnectionState.
enum { SRV_STATE_NONE = 0, SRV_STATE_SYNCHRONISED = 1, SRV_STATE_AVAILABLE = 2 };
// 0: no server module for the queue (not a Terminal Server, or the module is not usable); 1: the
// queue was synchronised from its server (printer data "MirvexConnection" is 1); 2: the module
// is there but the queue is not synchronised.
INT32 SrvServerConnectionState(DriverContext* ctx);
// Synchronises the queue from its server (state 2); 1 also for state 1, 0 for state 0 or any
// failure. On success "MirvexConnection" and "MirvexIni" := 1.
INT32 SrvSyncFromServerMirvex(DriverContext* ctx);
// Road A of the synchronisation (the other setting of the road switch): as road B for the
// states; in state 2 the device-information file, the printer-property items and the device
// section. On success "MirvexConnection" := 1.
INT32 SrvSyncFromServerBidi(DriverContext* ctx);
// The server's devmode of exactly the exchange size into `devmode` (DmGetExchangeSize bytes; left
// as it was on failure) when a type-18 server serves the queue; the raw server type into *type
// when given. 1 on success.
INT32 SrvGetServerDevmode(DriverContext* ctx, BYTE* devmode, BYTE* type);
// 1 when the server type is 17 or 18 and the server took the information clear.
INT32 SrvCheckServerType(DriverContext* ctx);
// The raw server type in the first byte of *record; 0 when the module is not available.
INT32 SrvQueryServerConnectionType(HANDLE printer, LPCWSTR printerName, BYTE* record);
// 1 when the print-server module answers that a server serves the printer name without a devmode
// of its own (server type 17); 0 for any other type and without the module.
BOOL InstIsServerConnectionType17(HANDLE printer, LPCWSTR printerName);
// The server queue's "PrinterDriverData" value of that name when it has exactly the expected
// size: into buffer (when given) and stored in the local queue under regType; 1 then, else 0.
// state is the operation's module state (common/devcomm/srv.h).
INT32 SrvPullPrinterData(HANDLE printer, LPCWSTR valueName, DWORD* type, BYTE* buffer, DWORD expected,
                         DWORD* size, DWORD regType, struct _ServerModuleState* state);

VPLX_END_DECLS

VPLX_BEGIN_DECLS
// Asks the printer through the bidi module, without any window, what it has installed (trays,
// options, memory, versions) and saves it as printer data (common/devcomm/bidi.h); 1 on success
// or when bidi is switched off, 0 on failure (also when the printer cannot be asked).
INT32 BidiQueryDeviceInfoSilent(DriverContext* ctx);
VPLX_END_DECLS
