// The directories of the settings storage (loc_dirs.cpp): the data directory that every
// user of a printer shares, the per-user directory of one user profile, the profile and
// LocalLow folders, and the creation of the data directory; with the printer-data facts of an
// installed queue (the name it was installed under, a client name) and the
// device-information INI's rights.
//
// Paths are UTF-16 in caller buffers whose capacity is given in characters. Every directory
// operation returns the length it wrote (or 1 where said), 0 when it wrote none; a path that
// does not fit is never cut: the buffer is then left empty.
#pragma once
#include <windows.h>

typedef struct _DriverContext DriverContext;
struct _PRINTER_INFO_2W;

// The folder name of the driver's directories under their parents.
#define LOC_DATA_DIR_NAME TEXT("_vplx")
// The printer-data value of a connection that names its data directory.
#define LOC_DIRECTORY_CLIENT_VALUE TEXT("_VPLXDirectoryClient")
// The machine-wide value under the driver's registry key that names the data directory.
#define LOC_DIRECTORY_VALUE TEXT("_VPLXDirectory")

VPLX_BEGIN_DECLS
// ---- data directory --------------------------------------------------------------------------------
// The data directory of a printer, strongest source first: a connection's
// "_VPLXDirectoryClient" (PrnDataGetDirectoryClient), the machine-wide "_VPLXDirectory" of the
// driver's registry key when it names an existing directory (used as it is), else the system
// drive's root followed by "_vplx". The connection test is the context's, the given
// information's (else the context's copy, else the context's), or the handle's.
UINT LocGetVplxDataDir(LPWSTR buf, UINT size, DriverContext* ctx);
UINT LocGetVplxDataDirByHandle(LPWSTR buf, UINT size, HANDLE printer);
// The same on NT 5 and later; before, the system directory.
UINT LocGetDataDir(LPWSTR buf, UINT size, DriverContext* ctx);
UINT LocGetDataDirFromInfo(LPWSTR buf, UINT size, DriverContext* ctx, struct _PRINTER_INFO_2W* info);
UINT LocGetDataDirByHandle(LPWSTR buf, UINT size, HANDLE printer);
UINT LocGetDataDirByHandleFromInfo(LPWSTR buf, UINT size, HANDLE printer, struct _PRINTER_INFO_2W* info);
// The system drive's root followed by "_vplx", whatever is configured.
UINT LocGetDefaultDataDir(LPWSTR buf, UINT size);
// GetSystemDirectoryW's answer (the context is not used).
UINT LocGetSystemDir(LPWSTR buf, UINT size, DriverContext* ignored);  // no caller: kept for the interface

// A connection's own data directory from its printer data value `valueName`:
// "%SYSTEMROOT%..." (any case) is resolved in the Windows directory, "%USERPROFILE%..." is the
// printer's per-user directory (which already ends in "_vplx"), any other text is a directory
// path; the first and the last must name an existing directory, get a backslash unless they
// end with one and then "_vplx", and may be at most 212 characters long (the per-user
// directory at most 218). 1 when it yields a directory that fits buf; 0 when the value is
// missing, empty, too long, names no directory or the result does not fit; -1 when memory runs
// out or the per-user directory cannot be had.
INT32 PrnDataGetDirectoryClient(HANDLE printer, LPCWSTR valueName, LPWSTR buf, UINT size);
INT32 PrnDataGetDirectoryClientFromInfo(HANDLE printer, LPCWSTR valueName, LPWSTR buf, UINT size,
                                        struct _PRINTER_INFO_2W* info);

// ---- profile, per-user and LocalLow directories -------------------------------------------------------
// The user profile directory of the calling thread's token (the process token when the thread
// has none), through "UserEnv.dll". When it cannot be had and noFallback is 0, the printer's
// data directory is written in its place. 1 when something was written, else 0.
INT32 LocGetProfileDir(LPWSTR buf, UINT size, HANDLE printer, BOOL noFallback);
INT32 LocGetProfileDirFromInfo(LPWSTR buf, UINT size, HANDLE printer, BOOL noFallback, struct _PRINTER_INFO_2W* info);
// The per-user directory: for a context whose user-settings-file path (LocGetUserIniPath) is
// absolute, that file's folder; else on NT 5 and later the profile directory (with the
// fallback above) and "\_vplx"; before NT 5 the system directory, "\zando\_vplx\" and the
// profile folder's own name. The handle forms skip the context's path.
UINT LocGetUserDir(LPWSTR buf, UINT size, DriverContext* ctx);
UINT LocGetUserDirFromInfo(LPWSTR buf, UINT size, DriverContext* ctx, struct _PRINTER_INFO_2W* info);
UINT LocGetUserDirByHandle(LPWSTR buf, UINT size, HANDLE printer);
UINT LocGetUserDirByHandleFromInfo(LPWSTR buf, UINT size, HANDLE printer, struct _PRINTER_INFO_2W* info);
// The user's LocalLow folder (FOLDERID_LocalAppDataLow through "shell32.dll"); 1, or 0 for a
// NULL buffer, a missing library or function, a failed call or a path that does not fit.
INT32 LocGetLocalLowDir(LPWSTR buf, UINT size);

// ---- creating the data directory -------------------------------------------------------------------------
// Creates the data directory of the context's printer (or of a printer handle) when missing,
// hides it and gives it the shared owner and rights of the data directory; 1 when it exists
// afterwards, else 0 (the attribute and rights steps do not change the result).
INT32 LocEnsureVplxDataDir(DriverContext* ctx);
INT32 LocCreateVplxDataDirByHandle(HANDLE printer);

// ---- printer facts of an installed queue -------------------------------------------------------------------
// The printer-data value "VPLXPrinterName" (the name recorded at install) into a buffer of 261
// characters, terminated whether or not the stored text carries its NUL; 1 when read.
BOOL RegGetPrinterNameValueAlt(HANDLE printer, LPWSTR buf);
VPLX_END_DECLS
