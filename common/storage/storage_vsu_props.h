// The printer-property side of setting files: the printer-level items written key by key into
// "VPLXPrnSection" (of a setting file, or of the data directory's side file "VX00C172.txt"
// that every plain save refreshes), and the side file's preset section "VPLXVsdSection".
#pragma once
#include "settings/context/context.h"

VPLX_BEGIN_DECLS
// The printer-property side: the data directory's "VX00C172.txt" (MAX_PATH characters).
BOOL VsuSideFilePath(DriverContext* ctx, LPWSTR path);

// The named items first-last of the section, read key by key, or written in one profile write
// that keeps the section's other keys; the font-table items 10004-10009 are written as 0 and
// keep their values; with VSU_DEFAULT_FILE the log codes 10001-10003 are left out; the user code
// is never written; 1 when every item went.
INT32 VsuTransferPrinterItems(LPCWSTR file, UINT32 flags, DriverContext* ctx, LPCWSTR section, UINT16 first, UINT16 last);

// The ranges 10001-10434 and 1453-1543 in "VPLXPrnSection" (the language section for reads
// with VSU_DEFAULT_FILE); 1.
INT32 VsuReadPrinterPropertyFile(LPCWSTR file, UINT32 flags, DriverContext* ctx);

// With VSU_DEFAULT_FILE the file is the side file and the argument is ignored.
INT32 VsuWritePrinterPropertyFile(LPCWSTR file, UINT32 flags, DriverContext* ctx);

// The side file's "VPLXVsdSection": header and preset subset (flags + 0x802); for a plain save
// with the driver name in the printer-name field. The file argument is not used.
INT32 VsuSavePrinterPropertyFile(HANDLE printer, LPCWSTR file, UINT32 flags, DriverContext* ctx);

// When the model INI names a default setting file ("DefaultVsu" of its language section; a
// name without drive letter is taken from the driver directory): the full header, key by key,
// then the printer-property items 10001-10434 and 1453-1543 as a default-file write, into that
// file's language section. 1 (also without a default file), 0 when a transfer failed.
INT32 VsuWriteDefaultVsuPrinterItems(DriverContext* ctx);
VPLX_END_DECLS
