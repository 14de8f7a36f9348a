// The bidi state flags kept as the queue's printer data and the device-information cache (the
// data directory's "VX00C171.ini", one section per printer): what the stored device state and
// the setting-file load read of them, and what printer communication writes.
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// ---- the bidi state flags (printer data; 1 success) ------------------------------------------------
// "BidiFlag" (4 bytes), "BidiFunc" (1 byte) and "BidiExFlag" (4 bytes) as REG_BINARY printer
// data. A read fails for a missing value or one of another size.
BOOL BidiSetFlag(HANDLE printer, UINT32 value);
BOOL BidiSetFunc(HANDLE printer, BYTE value);
BOOL BidiSetExFlag(HANDLE printer, UINT32 value);
BOOL BidiReadFlag(HANDLE printer, UINT32* value);
BOOL BidiReadFunc(HANDLE printer, BYTE* value);
BOOL BidiIsExFlagSet(HANDLE printer, DriverContext* ctx);

// ---- the device-information cache (the data directory's "VX00C171.ini", the printer's section) ----
// The section as a setting file of printer-property items (VsuLoadFile with
// VSU_PRINTER_PROPERTY: the header must match), then vdmBidiFunc := "BidiFunc" (0 when
// missing); the load's result. The From form reads another file.
INT32 BidiLoadDeviceStateSectionFrom(LPCWSTR file, DriverContext* ctx);
// VsuSaveFile with VSU_PRINTER_PROPERTY, then "BidiFlag" = 1, "BidiFunc" = vdmBidiFunc and
// "BidiExFlag" = 1; non-zero when the save worked. The user code (vdmDllLogCode) is never
// written to the cache.
BOOL BidiSaveDeviceStateSection(DriverContext* ctx);
// Key-level operations: "has" is the key present, "is set" its value non-zero (0 when missing),
// "write" 1 or 0 for the flags and the low 8 bits in decimal for the function byte.
BOOL BidiHasCachedBidiFlag(DriverContext* ctx);
BOOL BidiHasCachedExFlag(DriverContext* ctx);
BOOL BidiIsCachedExFlagSet(DriverContext* ctx);
BYTE BidiLoadCachedFunc(DriverContext* ctx);
BOOL BidiWriteCachedFunc(DriverContext* ctx, UINT value);
// Writes "BidiExFlag" 1 or 0 into the printer's section.
BOOL BidiWriteCachedExFlag(DriverContext* ctx, BOOL flag);

// The printer's section of the device-information cache (the INI file of the data directory):
// its path (MAX_PATH characters) and section name; FALSE when the printer has no name or the
// path cannot be made.
BOOL BidiDeviceInfoSection(DriverContext* ctx, LPWSTR path, LPCWSTR* section);
// 1 when the cached section's "BidiFlag" is non-zero (the cached device information is valid).
BOOL BidiIsCachedBidiFlagSet(DriverContext* ctx);
// Loads the cached section into the context as a setting file of device information and its
// "BidiFunc" into the devmode's function byte; only reads the cache. Non-zero when loaded.
INT32 BidiLoadDeviceStateSection(DriverContext* ctx);
// Reads printer data "BidiFlag" and writes the same value back: 1 only when both work, which
// tells whether the queue's printer data can be written.
BOOL BidiRewriteBidiFlag(DriverContext* ctx);
// Removes the printer's whole section; FALSE when the path cannot be made.
BOOL BidiDeleteDeviceStateSection(DriverContext* ctx);
VPLX_END_DECLS
