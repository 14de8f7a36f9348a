// Where the driver's own files lie: the user settings file (in the data directory, or per user
// on a Terminal Server), the model INI and the installer INI of the driver directory, the
// driver directory itself, the language and bitmap libraries and the help file, and the
// install-state INI of the system directory.
//
// Paths are joined only when the whole result fits; a path that would not fit is left empty.
#pragma once
#include "context_record.h"

VPLX_BEGIN_DECLS
// The user settings file in the work record's settingsIniPath: the model's settings INI name
// itself when it is absolute; else the per-user directory on a Terminal Server for a context
// that is not doing install work, otherwise (or when that gives nothing) the data directory,
// then "\" and the name. Empty when no directory is known or the path does not fit; NULL
// without a work record.
LPWSTR LocGetUserIniPath(DriverContext* ctx);

// Makes path the context's user setting file (an escape of the application names one): FALSE,
// with nothing changed, without a context or work record, for the template, for NULL or for a
// path of MAX_PATH characters or more.
BOOL LocSetUserIniPath(DriverContext* ctx, LPCWSTR path);
LPWSTR LocGetUserIniPathFromInfo(DriverContext* ctx, struct _PRINTER_INFO_2W* info, struct _DRIVER_INFO_3W* driverInfo);

// The same for a printer handle into buf (MAX_PATH characters) with the template's name: mode 1
// the per-user directory, other modes the data directory; 1, or 0 when the directory is unknown
// or the path does not fit.
BOOL LocGetUserIniPathByHandle(LPWSTR buf, void* ignored, INT32 mode, HANDLE printer);
BOOL LocGetUserIniPathByHandleFromInfo(LPWSTR buf, void* ignored, INT32 mode, HANDLE printer, struct _PRINTER_INFO_2W* info);

// The model INI: its name when absolute, else the driver directory + the name. The work record's
// modelIniPath (empty when it does not fit), or buf for the handle form.
LPWSTR LocGetModelIniPath(DriverContext* ctx);
LPWSTR LocGetModelIniPathWithInfo(DriverContext* ctx, struct _DRIVER_INFO_3W* driverInfo);
LPWSTR LocGetModelIniPathByHandle(HANDLE printer, LPWSTR buf, UINT capacity);

// The installer INI: the driver directory + the model's installer-INI name (installerIniPath).
LPWSTR LocGetInstallerIniPath(DriverContext* ctx);

// The install-state INI: the system directory + "\VPLX.ini" (vplxIniPath); the buffer form
// writes only into a buffer of at least MAX_PATH characters and returns it.
LPCWSTR LocGetVplxIniName(void);  // no caller: kept for the interface
LPWSTR LocGetVplxIniPath(DriverContext* ctx);
LPWSTR LocGetVplxIniPathToBuffer(LPWSTR buf, UINT capacity);

// The driver directory with its trailing backslash into buf: the folder of the driver file
// (from the given driver information, else the queue's), else the spooler's driver folder of
// this environment and version 3. FALSE and an empty buf when it does not fit.
BOOL LocGetDriverDir(DriverContext* ctx, LPWSTR buf, UINT capacity);
BOOL LocGetDriverDirWithInfo(DriverContext* ctx, struct _DRIVER_INFO_3W* driverInfo, LPWSTR buf, UINT capacity);
BOOL LocGetDriverDirByHandle(HANDLE printer, LPWSTR buf, UINT capacity);
BOOL LocGetDriverDirFromInfo(HANDLE printer, LPWSTR buf, UINT capacity, const struct _DRIVER_INFO_3W* info);

// The driver directory followed by a file name; FALSE and an empty buf when it does not fit.
BOOL LocGetDriverFilePath(DriverContext* ctx, LPCWSTR name, LPWSTR buf, UINT capacity);
BOOL LocGetDriverFilePathByHandle(HANDLE printer, LPWSTR buf, UINT capacity, LPCWSTR name);
VPLX_END_DECLS
