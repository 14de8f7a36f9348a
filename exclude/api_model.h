// The model INI of a queue as the application interface reads it (its "VPLXAPI" section),
// the queue's driver directory, the operating-system kind of the settings, opening a
// handle's queue again, and the settings helpers that enable uses: the shift defaults and
// the interface's quality slot of the per-user settings file.
#pragma once
#include "settings/context.h"

VPLX_BEGIN_DECLS
// The directory of the queue's driver file with its trailing backslash (empty when it does
// not fit or the driver is not known); the buffer.
LPWSTR ApiGetDriverDir(HANDLE printer, LPWSTR buffer, UINT32 size);
// The model INI name as is when its second character is ':', else the driver directory and
// the name; empty when it does not fit.
LPWSTR ApiGetModelIniPath(HANDLE printer, LPWSTR buffer, UINT32 size);
// GetPrivateProfileIntW of the queue's model INI with default -1; -1 when the queue cannot be
// opened or the path is empty.
INT32 ApiReadModelIniInt(LPCSTR queueName, LPCWSTR section, LPCWSTR key);
INT32 ApiReadModelApiVersion(LPCSTR queueName);
// The same by printer handle with default 0 (0 for an empty path).
INT32 ApiReadModelIniFlags(HANDLE printer, LPCWSTR section, LPCWSTR key);
// Bits of "VPLXAPIFunc1".
INT32 ApiFuncFlagSet(DriverContext* ctx, UINT32 mask);
INT32 ApiFuncBit0(DriverContext* ctx);
INT32 ApiFuncBit1(DriverContext* ctx);
INT32 ApiFuncBit2(HANDLE printer);
// vdmOSKind: 2 on NT 5 and later, 1 on older NT, 3 or 0 on the 9x platform.
void ApiSetOsKind(DriverContext* ctx);
INT32 ApiIsTerminalServerSession(DriverContext* ctx);
INT32 ApiIsTerminalServerUser(DriverContext* ctx);
// Opens the context's queue again (by its printer name) into both printer-handle fields and
// *printer: 1, else 0.
INT32 ApiOpenPrinter(DriverContext* ctx, HANDLE* printer);
BOOL ApiClosePrinter(HANDLE printer);
// 1 when the item has a node whose feature type is not "unknown".
INT32 RuleIsItemAvailable(DriverContext* ctx, UINT16 item);
// Without a numeric range of vdmShiftMarginY, vdmShiftDir and vdmShiftMarginX take their
// description defaults.
void ApiApplyShiftDefaults(DriverContext* ctx);
// The interface's quality slot in the per-user settings file: "QualityList128" derived from
// "QualityList0" (the character before its last '.' becomes 'y') and its display name.
void ApiPrepareQualitySlot(DriverContext* ctx);
// 1 when vdmUseUserMacro is set and vdmUserPrintMacro is 160.
INT32 ApiIsApiQualityMacro(DriverContext* ctx);
// A copy of the context's devmode part, or NULL; the restore copies back when `restore` is
// non-zero and always frees.
BYTE* ApiSnapshotDevmode(DriverContext* ctx);
void ApiRestoreDevmodeSnapshot(DriverContext* ctx, BYTE* copy, BOOL restore);
VPLX_END_DECLS
