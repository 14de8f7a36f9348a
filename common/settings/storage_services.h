// What the settings library uses of settings storage: the printer's names and the paths the
// work record keeps, the display language, the items kept as printer data, the font list
// buffers, preset snapshots and the install-time directives.
#pragma once
#include "context.h"

VPLX_BEGIN_DECLS
// ---- directories, paths and names -------------------------------------------------------------
UINT LocGetSystemDir(LPWSTR buf, UINT size, DriverContext* ignored);
LPWSTR LocGetModelIniPath(DriverContext* ctx);
LPWSTR LocGetVplxIniPath(DriverContext* ctx);
LPWSTR LocGetPrinterName(DriverContext* ctx);
LPWSTR LocGetPrinterNameFromInfo(DriverContext* ctx, struct _PRINTER_INFO_2W* printerInfo);
void LocQualifyPrinterName(HANDLE printer, LPWSTR name, UINT capacity);
LPWSTR LocGetDriverName(DriverContext* ctx);
void LocInitLanguageCode(DriverContext* ctx);
// The file-name part (after the last backslash) of the help file in the context's driver
// information, into buf (MAX_PATH characters); 1, or 0 when there is none or it has no backslash.
int LocGetDriverHelpFileName(void* unused, LPWSTR buf, UINT unusedSize, DriverContext* ctx);
LPCWSTR UsetGetLanguageSection(DriverContext* ctx);
BOOL LocIsJapaneseUi(DriverContext* ctx);

// ---- printer data ---------------------------------------------------------------------------------
// Loads the items kept as printer data into the context's values; items that are missing keep
// their values. Returns 1.
INT32 PrnDataLoadDeviceState(DriverContext* ctx);
INT32 PrnDataLoadItemClass(HANDLE printer, DriverContext* ctx, INT32 storageClass, UINT32 flags);
INT32 PrnDataFreeListItems(DriverContext* ctx);
BOOL PrnDataReadItemAltKey(HANDLE printer, DriverContext* ctx, ItemDescriptor* d);

// ---- presets, install-time directives ---------------------------------------------------------------
INT32 PresetSnapshot(DriverContext* ctx, LPCWSTR listKey, INT32 operation);
BOOL InstBatchInstSetPending(LPCWSTR iniPath, LPCWSTR printerName);
BOOL InstBatchMarkInstSet(LPCWSTR iniPath, LPCWSTR printerName, INT32 value);
// ---- companion programs ----------------------------------------------------------------------------
// Kinds of RegIsCompanionInstalled.
#define REG_COMPANION_JOB_COMBINING 2   // "INSTALL_COUNT" of Software\ZANDO\Calverant\Quirewell
#define REG_COMPANION_PREVIEW 8         // "VERSION" of Software\ZANDO\Calverant\Preview
// 1 when the machine-wide registry value of that companion reads as a non-zero 32-bit number
// (at most 4 bytes); 0 for other kinds, a missing key or value, or a longer value.
BOOL RegIsCompanionInstalled(int kind, DriverContext* ctx);
// The driver directory with its trailing backslash into buf (the folder of the driver file,
// else the spool driver folder of this environment); FALSE and an empty buf when it does not fit.
BOOL LocGetDriverDir(DriverContext* ctx, LPWSTR buf, UINT capacity);
VPLX_END_DECLS
