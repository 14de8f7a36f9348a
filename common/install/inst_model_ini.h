// The model INI's per-model keys copied into the user settings file, the printer information
// and the user's job folders.
#pragma once
#include "settings/context/context.h"

struct _PRINTER_INFO_2W;
struct _DRIVER_INFO_3W;

VPLX_BEGIN_DECLS
// Mode 0 the job-merge keys from the model INI; 2 the same after an upgrade (only keys the model
// leaves empty); 1 "DefaultVsu" := value; 3 "DefaultVsu" and "BatchInstVsu" := value (NULL
// deletes); 4 "BatchInstVsu" := value (NULL deletes). 1, or 0 when something is missing.
INT32 InstCopyJobMergeKeys(DriverContext* ctx, INT32 mode, LPCWSTR value);
// The job-merge keys after an upgrade (mode 2 above): the keys the model INI defines keep the
// user's values, the others are emptied, and "PresetRefresh" becomes "1". 1, or 0 as above.
INT32 InstRefreshJobMergeKeys(DriverContext* ctx);
// The two per-user folders into the printer section of the per-user file.
INT32 InstSetUserJobFolders(HANDLE printer);
INT32 InstWritePrinterInformation(HANDLE printer, void* ignored, BOOL versionOnly, DriverContext* ctx,
                                  struct _PRINTER_INFO_2W* info, struct _DRIVER_INFO_3W* driverInfo);
INT32 InstWritePrinterInformationEx(HANDLE printer, void* ignored, BOOL versionOnly, DriverContext* ctx, INT32 fileMode,
                                    struct _PRINTER_INFO_2W* info, struct _DRIVER_INFO_3W* driverInfo);
// Completes incomplete custom-size and watermark entries of the user settings file from the
// model INI; a second call after a repair finds nothing to do. 1, or 0 when something is missing.
INT32 InstRepairUserLists(DriverContext* ctx);
VPLX_END_DECLS
