// The exports of vplxexc: the module entry point, the Exc family of PJL command sessions and
// the VPLXDrv entry of the application driver interface.
#include "api_caps.h"
#include "api_devmode.h"
#include "api_entry.h"
#include "api_status.h"
#include "exc_printer.h"
#include "exc_session.h"
#include "vplxexc.h"

BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    if (fdwReason == DLL_PROCESS_ATTACH) ExcLibraryAttach();
    // Nothing at process exit (a reserved pointer): the process's memory and handles go with it,
    // and other threads may have been stopped holding the locks.
    else if (fdwReason == DLL_PROCESS_DETACH && !lpvReserved) ExcLibraryDetach();
    return TRUE;
}

// ---- Exc ------------------------------------------------------------------------------------

DECLSPEC_EXPORT HANDLE WINAPI ExcGetExclusive(LPCSTR printerName) { return (HANDLE)ExcSessionOpen(printerName); }
DECLSPEC_EXPORT void WINAPI ExcFreeExclusive(HANDLE session) { ExcSessionFree((ExcSession*)session); }

DECLSPEC_EXPORT INT32 WINAPI ExcSetCommandBase(HANDLE session, LPCSTR text, INT32* changeLength)
{
    return ExcSessionSetBase((ExcSession*)session, text, changeLength);
}

DECLSPEC_EXPORT INT32 WINAPI ExcGetCommandBase(HANDLE session, INT32 size, LPSTR buffer, INT32* length)
{
    return ExcSessionGetBase((ExcSession*)session, size, buffer, length);
}

DECLSPEC_EXPORT INT32 WINAPI ExcUpdateCommand(HANDLE session, LPCSTR line, INT32* changeLength)
{
    return ExcSessionUpdate((ExcSession*)session, line, changeLength);
}

DECLSPEC_EXPORT INT32 WINAPI ExcGetCommandChange(HANDLE session, INT32 size, LPSTR buffer, INT32* length)
{
    return ExcSessionGetChange((ExcSession*)session, size, buffer, length);
}

DECLSPEC_EXPORT INT32 WINAPI ExcGetCommandValue(HANDLE session, LPCSTR name, INT32 onlyChangeable, INT32 size, LPSTR buffer,
                                                INT32* length)
{
    return ExcSessionGetValues((ExcSession*)session, name, onlyChangeable, size, buffer, length);
}

DECLSPEC_EXPORT INT32 WINAPI ExcGetPrinterOption(HANDLE session, LPCSTR name, INT32 size, LPSTR buffer, INT32* length)
{
    return ExcSessionGetPrinterOption((ExcSession*)session, name, size, buffer, length);
}

DECLSPEC_EXPORT INT32 WINAPI ExcGetPrinterValue(HANDLE session, LPCSTR name, INT32 size, LPSTR buffer, INT32* length)
{
    return ExcSessionGetPrinterValue((ExcSession*)session, name, size, buffer, length);
}

DECLSPEC_EXPORT INT32 WINAPI ExcGetWaterMarkList(HANDLE session, INT32 kind, INT32 size, LPSTR buffer, INT32* length)
{
    return ExcSessionGetWatermarks((ExcSession*)session, kind, size, buffer, length);
}

DECLSPEC_EXPORT INT32 WINAPI ExcGetIniFileName(LPCSTR printerName, INT32 size, LPSTR buffer, INT32* length)
{
    return ExcReadIniFileName(printerName, size, buffer, length);
}

DECLSPEC_EXPORT INT32 WINAPI ExcGetDriverDevmode(LPCSTR printerName, INT32 flags, INT32 size, LPSTR buffer, INT32* length)
{
    return ExcReadDriverDevmode(printerName, flags, size, (BYTE*)buffer, length);
}

// ---- VPLXDrv entry ----------------------------------------------------------------------------

DECLSPEC_EXPORT INT32 WINAPI VPLXDrvCheckAPIVer(LPCSTR queueName) { return ApiCheckVersion(queueName); }
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvInit(INT32 flag, const void* callerRecord) { return ApiInit(flag, callerRecord); }
DECLSPEC_EXPORT UINT32 WINAPI VPLXDrvEnable(LPCSTR queueName) { return ApiEnable(queueName); }
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvDisable(UINT32 handle) { return ApiDisable(handle); }
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvGetLastError(UINT32 handle) { return ApiGetLastError(handle); }
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvSetStatus(UINT32 handle, UINT32 id, void* record, BYTE* changed, INT32 mode)
{
    return ApiSetStatus(handle, id, record, changed, mode);
}
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvGetStatus(UINT32 handle, UINT32 id, void* record, UINT32 version)
{
    return ApiGetStatus(handle, id, record, version);
}

// ---- VPLXDrv capabilities, devmodes and quality data ----------------------------------------------

DECLSPEC_EXPORT INT32 WINAPI VPLXDrvGetCaps(UINT32 handle, UINT32 id, void* buffer)
{
    return ApiGetCaps(handle, id, buffer);
}
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvGetDevmode(UINT32 handle, INT32 flags, void* out)
{
    return ApiGetDevmode(handle, flags, (BYTE*)out, API_DM_FOR_APPLICATION);
}
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvGetDevmodeEx(UINT32 handle, INT32 flags, void* out, const void* callerDevmode)
{
    // The caller's devmode is as long as its own sizes say; the merge reads no further.
    const DEVMODEW* dm = (const DEVMODEW*)callerDevmode;
    SIZE_T bytes = dm ? (SIZE_T)dm->dmSize + dm->dmDriverExtra : 0;
    return ApiGetDevmodeEx(handle, flags, (BYTE*)out, (const BYTE*)callerDevmode, bytes, API_DM_FOR_APPLICATION);
}
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvSaveQualityData(UINT32 handle) { return ApiSaveQualityData(handle); }
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvRestoreQualityData(UINT32 handle) { return ApiRestoreQualityData(handle); }
