// The exports of vplxgr: the module entry point with the process attach and detach duties,
// and the three driver entry points that the engine looks up by name. Every other hook is
// reached through the hook table that DrvEnableDriver returns.
#include "gr_device.h"

BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    if (fdwReason == DLL_PROCESS_ATTACH) PdevProcessAttach((HMODULE)hinstDLL);
    // At process exit (a reserved pointer) nothing is cleaned up: the process's memory and
    // handles go with it, and other threads may have been stopped holding the locks.
    else if (fdwReason == DLL_PROCESS_DETACH && !lpvReserved) PdevProcessDetach();
    return TRUE;
}

DECLSPEC_EXPORT BOOL APIENTRY DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded)
{
    return PdevEnableDriver(iEngineVersion, cj, pded);
}

DECLSPEC_EXPORT VOID APIENTRY DrvDisableDriver(VOID) {}

DECLSPEC_EXPORT BOOL APIENTRY DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded)
{
    return PdevQueryDriverInfo(dwMode, pBuffer, cbBuf, pcbNeeded);
}
