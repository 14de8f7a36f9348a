// Printer communication's record in a driver context: the binding of the job-credential
// library for one request and the binding of the outside user-code provider. The context holds
// it behind an opaque pointer; devcomm makes it (DevcommCreateState, at context creation),
// frees it (DevcommFreeState) and reaches its parts through JobCredGetBinding and
// UserCodeGetProviderBinding.
#pragma once
#include "settings/context/context.h"
#include "devcomm/jobcred_iface.h"

// Binding of the job-credential library for one request (all zero while no library is
// loaded): the module, the open session, the two exports, the operations table the library
// handed out and the interface version it accepted.
typedef struct _JobCredentialBinding {
    HMODULE module;
    UINT64 session;
    UINT32(WINAPI* getInterface)(UINT16 version, const JobCredentialOps** table);  // JCGetInterface
    void(WINAPI* disposeInterface)(const JobCredentialOps* table);                 // JCDisposeInterface
    const JobCredentialOps* ops;
    UINT16 interfaceVersion;
} JobCredentialBinding;

// The exports of the outside user-code provider.
typedef DWORD(WINAPI* UserCodeOpenFn)(LPCSTR server, DWORD mode, LPVOID reserved, HANDLE* data);  // VUCOpenUCDataA
typedef DWORD(WINAPI* UserCodeCloseFn)(HANDLE data, DWORD flags);                                 // VUCCloseUCDataA
typedef DWORD(WINAPI* UserCodeGetFn)(HANDLE data, DWORD kind, DWORD index, DWORD flags, LPSTR code,
                                     DWORD* size);  // VUCGetClientUserCodeA

// Binding of the outside user-code provider: the module, its three exports, the provider's
// data handle, the code saved before a fetch and the fetched code (ANSI).
#define USERCODE_PROVIDER_CODE_BYTES 32
typedef struct _UserCodeProviderBinding {
    HMODULE module;
    UserCodeOpenFn open;
    UserCodeCloseFn close;
    UserCodeGetFn get;
    HANDLE handle;
    BYTE savedCode[USERCODE_PROVIDER_CODE_BYTES];
    BYTE fetchedCode[USERCODE_PROVIDER_CODE_BYTES];
} UserCodeProviderBinding;

// Binding of the tint-block plug-in while the device sheet shows its page (plugin.h): whether
// the printer lists it and the driver directory holds it, the module, its two exports, the
// interface table it handed out and its instance.
typedef struct _ToolbarPluginBinding {
    INT32 listed;
    INT32 found;
    HMODULE module;
    void* getInterface;      // TBUIGetInterface
    void* disposeInterface;  // TBUIDisposeInterface
    void* table;
    void* instance;
} ToolbarPluginBinding;

// The answers of the last full printer query that were refused (BidiGetRefusedAnswers, bidi.h).
typedef struct _BidiRefusedAnswers {
    BOOL memory;             // the memory answer was refused
    UINT32 memoryKilobytes;  // and what it said
} BidiRefusedAnswers;

struct _DevcommState {
    JobCredentialBinding jobCredential;
    UserCodeProviderBinding userCodeProvider;
    HWND bidiProgress;  // the progress window of a running printer query, or NULL
    ToolbarPluginBinding toolbar;
    BidiRefusedAnswers bidiRefused;  // what the last printer query did not believe
};

VPLX_BEGIN_DECLS
// The job-credential binding of the context; NULL for NULL, the template and a context
// without a devcomm record.
JobCredentialBinding* JobCredGetBinding(DriverContext* ctx);
// The user-code provider binding of the context; NULL as for JobCredGetBinding.
UserCodeProviderBinding* UserCodeGetProviderBinding(DriverContext* ctx);
// Where the progress window of the context's printer query is kept; NULL as for JobCredGetBinding.
HWND* BidiGetProgressSlot(DriverContext* ctx);
// The refused answers of the context's last printer query; NULL as for JobCredGetBinding.
BidiRefusedAnswers* BidiGetRefusedSlot(DriverContext* ctx);
// The tint-block plug-in's binding of the context; NULL as for JobCredGetBinding.
ToolbarPluginBinding* PluginGetToolbarBinding(DriverContext* ctx);
// reads no header of that layer) -----------------------------------------------------------------
// Makes the context's printer-communication record (both bindings cleared): 0 on success (also
// when it has one), -1 for the template, a context without a work record or no memory.
INT32 DevcommCreateState(DriverContext* ctx);
// Frees the record; the bindings in it are released by their requests before.
void DevcommFreeState(DriverContext* ctx);
VPLX_END_DECLS
