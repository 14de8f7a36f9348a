// The identity and folder directives of the install-state INI: the user code, the user and
// authentication fields, the spool directory and the model and INI folders.
#pragma once
#include "settings/context/context.h"

struct _PRINTER_INFO_2W;

VPLX_BEGIN_DECLS
// "SetUserCode": "*" or absent nothing, empty clears the code, 1-8 digits set it; deleted. 1.
INT32 InstApplySetUserCode(LPCWSTR iniPath, LPCWSTR section, DriverContext* ctx);
// "SetUserID", "SetOwnerID" and the four authentication keys; all deleted. 1 when any was
// given, else 0. An invalid network key is ignored and leaves the modes as they were.
INT32 InstApplySetUserAndAuth(LPCWSTR iniPath, LPCWSTR section, DriverContext* ctx);
// The printer's user-code state in "VX00C170.ini" of its data directory (modes 0, 1, 2).
INT32 InstWriteUserCodeIni(DriverContext* ctx, INT32 mode);
// "SpoolDirectory"/"SpoolDirectoryAll", deleted with the keep-time mode, both kept when the
// folder's write (registry or printer data) was refused; 1, or 0 when the deletions could not
// reach the disk as the mutex was let go (they are applied again by the next run).
INT32 InstApplySpoolDirectory(LPCWSTR iniPath, LPCWSTR section, DriverContext* ctx, INT32 keepTimeMode);
// "VPLXDirectory"/"VPLXDirectoryClient" on the model INI of the driver directory (keep-time mode
// 1) and on the install-state INI (mode 0), each kept when its value's write was refused; 1, or 0
// when the deletions could not reach the disk as the mutex was let go.
INT32 InstApplyModelDirDirectives(HANDLE printer, LPCWSTR section, DriverContext* ctx, struct _PRINTER_INFO_2W* info);
INT32 InstApplyVplxIniDirDirectives(HANDLE printer, LPCWSTR section, struct _PRINTER_INFO_2W* info);
VPLX_END_DECLS
