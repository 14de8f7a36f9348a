// Where a printer's default setting file is named ("DefaultVsu"): the install-state INI's
// printer section, the user settings file's printer section, the model INI's language section;
// and a setting file's path completed with the driver directory.
#pragma once
#include "settings/context/context.h"

struct _PRINTER_INFO_2W;
struct _DRIVER_INFO_3W;

// The key that names a default setting file.
#define STORE_KEY_DEFAULT_VSU TEXT("DefaultVsu")

VPLX_BEGIN_DECLS
// "DefaultVsu" of the install-state INI's printer section (MAX_PATH characters); 1 when it has
// a value. The batch directives and bundle read the bundle they name through it.
BOOL InstBatchGetDefaultVsu(LPWSTR out, DriverContext* ctx);
// The same for the section of the record's qualified printer name (without a record, the
// context's printer).
BOOL InstBatchGetDefaultVsuFromInfo(LPWSTR out, DriverContext* ctx, struct _PRINTER_INFO_2W* info);
// "DefaultVsu" of the printer section of the user settings file; 1 when it has a value.
BOOL InstUserGetDefaultVsu(LPWSTR out, DriverContext* ctx);
// "DefaultVsu" of the model INI's language section (the model INI path must be absolute).
BOOL InstModelGetDefaultVsu(LPWSTR out, DriverContext* ctx);
BOOL InstModelGetDefaultVsuFromInfo(LPWSTR out, DriverContext* ctx, struct _DRIVER_INFO_3W* driverInfo);
// A path without drive letter becomes the driver directory + the path (unchanged when that does
// not fit); returns path.
LPWSTR StoreCompleteDriverPath(LPWSTR path, UINT capacity, DriverContext* ctx, struct _DRIVER_INFO_3W* driverInfo);
VPLX_END_DECLS
