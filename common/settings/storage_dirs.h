// The directories of the settings storage that the environment and file helpers join names
// to (the driver's data directory, its default, the per-user directory) and the printer-data
// facts of an installed queue (the name it was installed under, a client name), with the
// device-information INI's rights.
#pragma once
#include <windows.h>

typedef struct _DriverContext DriverContext;
struct _PRINTER_INFO_2W;

VPLX_BEGIN_DECLS
// The driver's data directory: on NT 5 and later the connection's "_VPLXDirectoryClient", else
// the machine-wide "_VPLXDirectory", else the system drive's root and "_vplx"; before NT 5 the
// system directory. Each returns the length written, 0 when no directory can be found.
UINT LocGetDataDir(LPWSTR buf, UINT size, DriverContext* ctx);
// The same, with the connection test taken from the given printer information (else from the
// context's copy, else from the context).
UINT LocGetDataDirFromInfo(LPWSTR buf, UINT size, DriverContext* ctx, struct _PRINTER_INFO_2W* info);
// The data directory for a printer handle (no context).
UINT LocGetVplxDataDirByHandle(LPWSTR buf, UINT size, HANDLE printer);
// The system drive's root followed by "_vplx".
UINT LocGetDefaultDataDir(LPWSTR buf, UINT size);
// The per-user directory: the folder of the model's settings-file name when that is absolute;
// on NT 5 and later the user's profile directory and "\_vplx"; before, the system directory,
// "\zando\_vplx\" and the profile folder's name.
UINT LocGetUserDirFromInfo(LPWSTR buf, UINT size, DriverContext* ctx, struct _PRINTER_INFO_2W* info);
UINT LocGetUserDirByHandle(LPWSTR buf, UINT size, HANDLE printer);

// 1 when the printer-data value "ClientName" can be read and is not empty.
BOOL InstHasClientName(HANDLE printer);
// 1 when the print-server module reports connection type 17 for the printer.
BOOL InstIsServerConnectionType17(HANDLE printer, LPCWSTR printerName);
// The printer-data value "VPLXPrinterName" (the name stored at install) into a buffer of 261
// characters, always terminated; 1 when read.
BOOL RegGetPrinterNameValueAlt(HANDLE printer, LPWSTR buf);
// Gives the device-information INI "VX00C171.ini" of the data directory the shared rights of
// the data directory (a missing one is created with them, holding CR LF).
void BidiCreateDeviceIni(DriverContext* ctx);
VPLX_END_DECLS
