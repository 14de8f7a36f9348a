// Printer-data facts of an installed queue that the environment tests read (a client name,
// whether a print server serves it without a devmode of its own, a batch-install setting file
// named for the printer) and the shared rights of the device-information INI.
#pragma once
#include "context_record.h"

VPLX_BEGIN_DECLS
// 1 when the printer-data value "ClientName" can be read and is not empty.
BOOL InstHasClientName(HANDLE printer);
// Gives the device-information INI "VX00C171.ini" of the data directory the shared rights of
// the data directory (a missing one is created with them, holding CR LF).
void BidiCreateDeviceIni(DriverContext* ctx);
// 1 when "BatchInstVsu" of the printer's section in the data directory's copy of the user
// settings file has a value (whether or not the printer runs under Terminal Server).
BOOL InstHasBatchInstVsu(DriverContext* ctx);
VPLX_END_DECLS
