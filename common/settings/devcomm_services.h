// What the settings library uses of printer communication: the job-credential fields and
// their push after install-time settings, the print-server configuration sync and the silent
// refresh of the device information from the printer.
#pragma once
#include "context.h"

// Job-credential field bits (codes 1-8 are bits 0x1-0x80, codes 9-11 bits 0x800-0x2000).
#define JOBCRED_INSTALL_MASK 14494u     // 0x389E: the fields stored after install-time settings
#define JOBCRED_USER_CODE 0x1u

VPLX_BEGIN_DECLS
// The item of a field code 1-11, or 0.
UINT16 JobCredFieldItem(UINT code);
// Clears the item of one field: empty text, 0 for the telephone line; 0x20000001 for a code
// outside 1-11, else 0.
UINT32 JobCredClearOneField(DriverContext* ctx, UINT code);
UINT32 JobCredClearFields(DriverContext* ctx, UINT32 mask);
// Stores the masked fields; pushes them to the job-credential library.
UINT32 JobCredStoreMaskedFields(DriverContext* ctx, UINT32 mask);
UINT32 JobCredPushFields(DriverContext* ctx, UINT32 mask);
// The configuration sync from the print-server configuration module.
INT32 SrvSyncFromServerMirvex(DriverContext* ctx);
UINT32 UserCodeSaveEntry(DriverContext* ctx);
VPLX_END_DECLS

// The job-credential library's exchange, until its binding is built: a provider that stores
// the masked fields and pushes them, and that opens the library for a context, reads the
// masked fields from it into their items, sends their item values to it and closes it again.
// Without one (or without a member) the library counts as not found.
typedef struct _JobCredProvider {
    UINT32 (*storeMaskedFields)(DriverContext* ctx, UINT32 mask);
    UINT32 (*pushFields)(DriverContext* ctx, UINT32 mask);
    UINT32 (*open)(DriverContext* ctx);
    void (*close)(DriverContext* ctx);
    UINT32 (*getFields)(DriverContext* ctx, UINT32 mask);
    UINT32 (*putFields)(DriverContext* ctx, UINT32 mask);
} JobCredProvider;
VPLX_BEGIN_DECLS
void JobCredSetProvider(const JobCredProvider* provider);
// Loads the library and binds its interface: 0, or an error code (ERROR_MOD_NOT_FOUND without
// the library); the callers carry on either way.
UINT32 JobCredOpen(DriverContext* ctx);
// Releases the session and unloads the library; nothing happens when it is not open.
void JobCredClose(DriverContext* ctx);
// The masked fields from the open library into their items, and the masked fields' item
// values to it: 0, or an error code (ERROR_MOD_NOT_FOUND when the library is not open).
UINT32 JobCredGetFields(DriverContext* ctx, UINT32 mask);
UINT32 JobCredPutFields(DriverContext* ctx, UINT32 mask);
// Opens the library, reads the masked fields into their items and closes it: 0, or the
// error code of the opening or of the read.
UINT32 JobCredPullFields(DriverContext* ctx, UINT32 mask);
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
