// What the storage layer asks of the layers above it, as tables of functions those layers fill
// in at start-up: session/session_seams.cpp installs the printer communication's once, when the
// library is loaded; install/inst_upgrade.cpp the install memo's where it is linked in. An entry
// of printer communication called before that is a wiring fault (a debug build stops with its
// name: settings/base/seam_guard.h); a release build, like the install memo's empty entry, answers
// as a driver without job credentials, print server or install memo: nothing done, 0.
#pragma once
#include "settings/context/context.h"

struct _ServerModuleState;

// Field masks of the job-credential requests storage makes through its table (devcomm/jobcred.h
// names the other bits and masks): single fields, and the job and authentication fields that
// are handed over at install and after a setting-file load.
#define JOBCRED_MASK_USER_CODE 0x1u
#define JOBCRED_MASK_OWNER_NAME 0x2u
#define JOBCRED_MASK_USER_ID 0x8u
#define JOBCRED_MASK_AUTH_USER_NAME 0x800u
#define JOBCRED_MASK_AUTH_NETWORK_KEY 0x2000u
#define JOBCRED_MASK_JOB_AND_AUTH 0x389Eu  // owner, job password, user id, document, stored password, authentication

// Printer communication (common/devcomm): the job-credential requests the setting-file load, the
// install directives and the identity write make, and the pull of one printer-data value from
// the print server.
typedef struct _StoreDevcommHooks {
    UINT32 (*jobCredOpen)(DriverContext* ctx);
    UINT32 (*jobCredClose)(DriverContext* ctx);
    UINT32 (*jobCredGetFields)(DriverContext* ctx, UINT32 mask);
    UINT32 (*jobCredPutFields)(DriverContext* ctx, UINT32 mask);
    UINT32 (*jobCredSaveFieldsToPrinterData)(DriverContext* ctx, UINT32 mask);
    UINT32 (*jobCredNotify)(DriverContext* ctx, UINT32 code);
    INT32(*pullPrinterData)
    (HANDLE printer, LPCWSTR valueName, DWORD* type, BYTE* buffer, DWORD expected, DWORD* size, DWORD regType,
     struct _ServerModuleState* state);
} StoreDevcommHooks;

// The printer initialisation (common/install): the upgrade check's idle memo, which the
// server's change reset forgets.
typedef struct _StoreInstallHooks {
    void (*forgetIdleChecks)(void);
} StoreInstallHooks;

VPLX_BEGIN_DECLS
// Install a table (NULL: the answers without the layer); the tables in use.
void StoreSetDevcommHooks(const StoreDevcommHooks* hooks);
void StoreSetInstallHooks(const StoreInstallHooks* hooks);
const StoreDevcommHooks* StoreDevcomm(void);
const StoreInstallHooks* StoreInstall(void);
VPLX_END_DECLS
