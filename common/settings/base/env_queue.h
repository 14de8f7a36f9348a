// Facts of an installed queue that the environment tests read: a client name in its printer
// data, a batch-install setting file named for the printer.
#pragma once
#include "context_record.h"

VPLX_BEGIN_DECLS
// 1 when the printer-data value "ClientName" can be read and is not empty.
BOOL InstHasClientName(HANDLE printer);
// 1 when "BatchInstVsu" of the printer's section in the data directory's copy of the user
// settings file has a value (whether or not the printer runs under Terminal Server).
BOOL InstHasBatchInstVsu(DriverContext* ctx);
VPLX_END_DECLS
