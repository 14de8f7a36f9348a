// The one-time corrections of stored settings and the migration of a renamed printer.
#pragma once
#include "settings/context/context.h"

struct _PRINTER_INFO_2W;

VPLX_BEGIN_DECLS
// The Terminal Server correction a user's copy needs: 0 nothing (done, or no printer
// information), 1 failure (a path), 2 needed, 3 the per-user file is missing or has no "Count".
INT32 InstTsCorrectionState(HANDLE printer, struct _PRINTER_INFO_2W* info);
// Gives the user private copies of the preset and quality files its lists share with the common
// file (the sections P, "condition" and "disable" of a preset file, P of a quality file), points
// the job folders at the per-user directory and writes "TSIniCorrectDone" = "1". The caller holds
// the named mutex. 0 done, 1 failure (a path, or a copy, a moved entry or the marker could not be
// written: no marker then), 3 stopped (an entry or its name missing, or the job folders could not
// be set).
INT32 InstTsCorrectIni(HANDLE printer, struct _PRINTER_INFO_2W* info);
// A local printer whose "VPLXPrinterName" is missing or differs from its name (any case) and that
// has no "ClientName": under the named mutex its sections are carried to the new name, the
// rename work runs with the context as an install context, the common stamps are written (with
// the first installation) and "VPLXPrinterName" and "DriverName" published again. 1 when the
// names were published, else 0 (nothing to do, or a step failed: the next call tries again).
INT32 InstMigrateRenamedPrinter(DriverContext* ctx);
// The refresh of a renamed printer under its new name (the rename work of the upgrade check): the
// job-merge keys from the model INI, the model's default bundle (flags 16, no install type), the
// repaired custom-size and watermark lists, and the locale defaults written back from the
// settings. 1.
INT32 InstRefreshRenamedPrinter(DriverContext* ctx);
VPLX_END_DECLS
