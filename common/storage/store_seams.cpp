// The tables of what the storage layer asks of the layers above it, and their answers while a
// table is not installed.
#include "storage/store_seams.h"

static UINT32 NoRequest(DriverContext*) { return 0; }
static UINT32 NoFields(DriverContext*, UINT32) { return 0; }
static INT32 NoPull(HANDLE, LPCWSTR, DWORD*, BYTE*, DWORD, DWORD*, DWORD, struct _ServerModuleState*) { return 0; }
static constexpr StoreDevcommHooks kNoDevcomm = {NoRequest, NoRequest, NoFields, NoFields, NoFields, NoFields, NoPull};

static void NoMemo(void) {}
static constexpr StoreInstallHooks kNoInstall = {NoMemo};

constinit static StoreDevcommHooks g_Devcomm = kNoDevcomm;
constinit static StoreInstallHooks g_Install = kNoInstall;

void StoreSetDevcommHooks(const StoreDevcommHooks* hooks) { g_Devcomm = hooks ? *hooks : kNoDevcomm; }
void StoreSetInstallHooks(const StoreInstallHooks* hooks) { g_Install = hooks ? *hooks : kNoInstall; }
const StoreDevcommHooks* StoreDevcomm(void) { return &g_Devcomm; }
const StoreInstallHooks* StoreInstall(void) { return &g_Install; }
