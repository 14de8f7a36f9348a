// The tables of what the storage layer asks of the layers above it, and their answers while a
// table is not installed.
#include "storage/store_seams.h"
#include "settings/base/seam_guard.h"

// Printer communication is linked with every context the session makes: an entry called before
// the session installed the table reports itself (seam_guard.h).
static UINT32 NoOpen(DriverContext*)
{
    SeamReportEmpty("StoreDevcomm().jobCredOpen");
    return 0;
}
static UINT32 NoClose(DriverContext*)
{
    SeamReportEmpty("StoreDevcomm().jobCredClose");
    return 0;
}
static UINT32 NoGet(DriverContext*, UINT32)
{
    SeamReportEmpty("StoreDevcomm().jobCredGetFields");
    return 0;
}
static UINT32 NoPut(DriverContext*, UINT32)
{
    SeamReportEmpty("StoreDevcomm().jobCredPutFields");
    return 0;
}
static UINT32 NoSave(DriverContext*, UINT32)
{
    SeamReportEmpty("StoreDevcomm().jobCredSaveFieldsToPrinterData");
    return 0;
}
static UINT32 NoNotify(DriverContext*, UINT32)
{
    SeamReportEmpty("StoreDevcomm().jobCredNotify");
    return 0;
}
static INT32 NoPull(HANDLE, LPCWSTR, DWORD*, BYTE*, DWORD, DWORD*, DWORD, struct _ServerModuleState*)
{
    SeamReportEmpty("StoreDevcomm().pullPrinterData");
    return 0;
}
static constexpr StoreDevcommHooks kNoDevcomm = {
    .jobCredOpen = NoOpen,
    .jobCredClose = NoClose,
    .jobCredGetFields = NoGet,
    .jobCredPutFields = NoPut,
    .jobCredSaveFieldsToPrinterData = NoSave,
    .jobCredNotify = NoNotify,
    .pullPrinterData = NoPull,
};

// The install memo exists only where the printer initialisation is linked in: without it there
// is nothing to forget, so its empty entry is an answer, not a fault.
static void NoMemo(void) {}
static constexpr StoreInstallHooks kNoInstall = {.forgetIdleChecks = NoMemo};

constinit static StoreDevcommHooks g_Devcomm = kNoDevcomm;
constinit static StoreInstallHooks g_Install = kNoInstall;

void StoreSetDevcommHooks(const StoreDevcommHooks* hooks) { g_Devcomm = hooks ? *hooks : kNoDevcomm; }
void StoreSetInstallHooks(const StoreInstallHooks* hooks) { g_Install = hooks ? *hooks : kNoInstall; }
const StoreDevcommHooks* StoreDevcomm(void) { return &g_Devcomm; }
const StoreInstallHooks* StoreInstall(void) { return &g_Install; }
