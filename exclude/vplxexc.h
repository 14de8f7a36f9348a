// The exports of vplxexc as an application sees them: the PJL command sessions (Exc...) and
// the entry of the application driver interface (VPLXDrv...). Applications load the library
// by name and bind these by name; the typedefs give the pointer types.
#pragma once
#include <windows.h>

VPLX_BEGIN_DECLS
BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);
DECLSPEC_EXPORT HANDLE WINAPI ExcGetExclusive(LPCSTR printerName);
DECLSPEC_EXPORT void WINAPI ExcFreeExclusive(HANDLE session);
DECLSPEC_EXPORT INT32 WINAPI ExcSetCommandBase(HANDLE session, LPCSTR text, INT32* changeLength);
DECLSPEC_EXPORT INT32 WINAPI ExcGetCommandBase(HANDLE session, INT32 size, LPSTR buffer, INT32* length);
DECLSPEC_EXPORT INT32 WINAPI ExcUpdateCommand(HANDLE session, LPCSTR line, INT32* changeLength);
DECLSPEC_EXPORT INT32 WINAPI ExcGetCommandChange(HANDLE session, INT32 size, LPSTR buffer, INT32* length);
DECLSPEC_EXPORT INT32 WINAPI ExcGetCommandValue(HANDLE session, LPCSTR name, INT32 onlyChangeable, INT32 size, LPSTR buffer,
                                                INT32* length);
DECLSPEC_EXPORT INT32 WINAPI ExcGetPrinterOption(HANDLE session, LPCSTR name, INT32 size, LPSTR buffer, INT32* length);
DECLSPEC_EXPORT INT32 WINAPI ExcGetPrinterValue(HANDLE session, LPCSTR name, INT32 size, LPSTR buffer, INT32* length);
DECLSPEC_EXPORT INT32 WINAPI ExcGetWaterMarkList(HANDLE session, INT32 kind, INT32 size, LPSTR buffer, INT32* length);
DECLSPEC_EXPORT INT32 WINAPI ExcGetIniFileName(LPCSTR printerName, INT32 size, LPSTR buffer, INT32* length);
DECLSPEC_EXPORT INT32 WINAPI ExcGetDriverDevmode(LPCSTR printerName, INT32 flags, INT32 size, LPSTR buffer, INT32* length);
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvCheckAPIVer(LPCSTR queueName);
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvInit(INT32 flag, const void* callerRecord);
DECLSPEC_EXPORT UINT32 WINAPI VPLXDrvEnable(LPCSTR queueName);
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvDisable(UINT32 handle);
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvGetLastError(UINT32 handle);
// Status items: set (the changed-status bitmap, 32 or 64 bytes, may be NULL) and get.
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvSetStatus(UINT32 handle, UINT32 id, void* record, BYTE* changed, INT32 mode);
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvGetStatus(UINT32 handle, UINT32 id, void* record, UINT32 version);
VPLX_END_DECLS

typedef HANDLE(WINAPI* ExcGetExclusiveFn)(LPCSTR);
typedef void(WINAPI* ExcFreeExclusiveFn)(HANDLE);
typedef INT32(WINAPI* ExcSetCommandBaseFn)(HANDLE, LPCSTR, INT32*);
typedef INT32(WINAPI* ExcGetCommandBaseFn)(HANDLE, INT32, LPSTR, INT32*);
typedef INT32(WINAPI* ExcUpdateCommandFn)(HANDLE, LPCSTR, INT32*);
typedef INT32(WINAPI* ExcGetCommandChangeFn)(HANDLE, INT32, LPSTR, INT32*);
typedef INT32(WINAPI* ExcGetCommandValueFn)(HANDLE, LPCSTR, INT32, INT32, LPSTR, INT32*);
typedef INT32(WINAPI* ExcGetPrinterTextFn)(HANDLE, LPCSTR, INT32, LPSTR, INT32*);
typedef INT32(WINAPI* ExcGetWaterMarkListFn)(HANDLE, INT32, INT32, LPSTR, INT32*);
typedef INT32(WINAPI* ExcGetIniFileNameFn)(LPCSTR, INT32, LPSTR, INT32*);
typedef INT32(WINAPI* ExcGetDriverDevmodeFn)(LPCSTR, INT32, INT32, LPSTR, INT32*);
typedef INT32(WINAPI* VPLXDrvCheckAPIVerFn)(LPCSTR);
typedef INT32(WINAPI* VPLXDrvInitFn)(INT32, const void*);
typedef UINT32(WINAPI* VPLXDrvEnableFn)(LPCSTR);
typedef INT32(WINAPI* VPLXDrvHandleFn)(UINT32);
typedef INT32(WINAPI* VPLXDrvSetStatusFn)(UINT32, UINT32, void*, BYTE*, INT32);
typedef INT32(WINAPI* VPLXDrvGetStatusFn)(UINT32, UINT32, void*, UINT32);

// The capability items, the devmodes and the quality data of an enabled queue.
VPLX_BEGIN_DECLS
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvGetCaps(UINT32 handle, UINT32 id, void* buffer);
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvGetDevmode(UINT32 handle, INT32 flags, void* out);
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvGetDevmodeEx(UINT32 handle, INT32 flags, void* out, const void* callerDevmode);
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvSaveQualityData(UINT32 handle);
DECLSPEC_EXPORT INT32 WINAPI VPLXDrvRestoreQualityData(UINT32 handle);
VPLX_END_DECLS
typedef INT32(WINAPI* VPLXDrvGetCapsFn)(UINT32, UINT32, void*);
typedef INT32(WINAPI* VPLXDrvGetDevmodeFn)(UINT32, INT32, void*);
typedef INT32(WINAPI* VPLXDrvGetDevmodeExFn)(UINT32, INT32, void*, const void*);
