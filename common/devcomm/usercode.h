// The remembered ("log") user code: loaded from the queue's printer data when the print server
// supplies it, else from the driver's user-code INI file with its most-recently-used entry;
// and the operations that write that file and ask the outside user-code provider, which are
// built in behind the user-code build switch (TblSwitchOff, off in this system).
#pragma once
#include "settings/context/context.h"
#include "devcomm/devcomm_state.h"

#define USERCODE_INI_NAME TEXT("VX00C170.ini")
#define USERCODE_MRU_SECTION TEXT("ZANDO UserCode")
#define USERCODE_KEY_USE TEXT("UserCode")
#define USERCODE_KEY_STRING TEXT("UserCodeString")
#define USERCODE_KEY_FIX TEXT("UserCodeFIX")
#define USERCODE_KEY_MRU TEXT("MRUUserCode")
#define USERCODE_PROVIDER_KEY TEXT("Software\\ZANDO\\zanucode\\Providers")
#define USERCODE_PROVIDER_VALUE TEXT("ProviderDLL")
#define USERCODE_PROVIDER_OPEN "VUCOpenUCDataA"
#define USERCODE_PROVIDER_CLOSE "VUCCloseUCDataA"
#define USERCODE_PROVIDER_GET "VUCGetClientUserCodeA"
// The provider's answer when it has no code for the client.
#define USERCODE_PROVIDER_NO_DATA 232u
// The answer of a provider that cannot be bound.
#define USERCODE_PROVIDER_UNBOUND 2u

VPLX_BEGIN_DECLS
// 0 on a printer connection; else 1 when the code came from printer data ("ServerUse" set),
// else UserCodeReadIni.
INT32 UserCodeLoadLogCode(DriverContext* ctx);
// Loads vdmLogCodeUse, vdmLogCode, vdmDllLogCode and vdmUserCodeFIX from the user-code INI file
// (creating it with empty defaults); 1, or 0 when its buffers cannot be allocated (nothing
// changes then).
INT32 UserCodeReadIni(DriverContext* ctx);
// The full path of the user-code INI file in the data directory; FALSE when unknown.
BOOL UserCodeIniPath(DriverContext* ctx, LPWSTR buf, UINT capacity);

// ---- entries behind the user-code switch (each returns at once in this system) -----------------
INT32 UserCodeLoadStoreIfEnabled(DriverContext* ctx);  // 1; with the switch: UserCodeSyncIni
// Called by the devmode merge only where the user-code switch is on.
INT32 UserCodeMruEntry(DriverContext* ctx);          // 1; with the switch: UserCodeReadIniUnlessServer
INT32 UserCodeSetProviderFlags(DriverContext* ctx);  // 0; with the switch: UserCodeQueryProvider
// UserCodeSaveEntry: 0; with the switch: UserCodeWriteIni

// ---- what those entries do with the switch on ------------------------------------------------------
// Writes the printer's user-code keys and the MRU entry from the settings (not for a
// connection whose server supplies the code); 1.
INT32 UserCodeWriteIni(DriverContext* ctx);
// UserCodeWriteIni with the fetched provider code in vdmLogCode while it writes, when the code
// was taken from the provider (vdmUserCodeGet).
INT32 UserCodeWriteIniWithFetchedCode(DriverContext* ctx);
// Install-time synchronisation of the settings and the INI file; 1.
INT32 UserCodeSyncIni(DriverContext* ctx);
// UserCodeReadIni unless the print server supplies the code (then 1).
INT32 UserCodeReadIniUnlessServer(DriverContext* ctx);
// Asks the provider, writes the INI file (not on a connection), releases the provider, records
// "DllUserCodeUse" and sets vdmUserCodeGet and vdmUserCodeDLL; 1 when the provider answered 0
// or 232, else 0.
INT32 UserCodeQueryProvider(DriverContext* ctx);
// Writes the remembered user code (0; with the user-code switch: UserCodeWriteIni).
UINT32 UserCodeSaveEntry(DriverContext* ctx);
VPLX_END_DECLS
