// The install stamps that tell when a printer was installed for the machine and for each user.
#pragma once
#include "settings/context/context.h"

struct _PRINTER_INFO_2W;
struct _DRIVER_INFO_3W;

// The user settings file of a queue: the common copy in the data directory, the user's copy in
// the per-user directory, or the common copy whose stamps also record the first installation.
enum {
    INST_FILE_COMMON = 0,
    INST_FILE_PER_USER = 1,
    INST_FILE_COMMON_FIRST = 2,
};

VPLX_BEGIN_DECLS
// The stamp text of a time: 14 digits year, month, day, hour, minute, second (zero-padded).
BOOL InstFormatStamp(const SYSTEMTIME* t, LPWSTR out);
// The user settings file of a file mode (per-user for INST_FILE_PER_USER, else common) and the
// queue's section in it (the qualified printer name, 261 characters); FALSE when not built.
BOOL InstUserIniPath(HANDLE printer, struct _PRINTER_INFO_2W* info, INT32 fileMode, LPWSTR path);
BOOL InstPrinterSection(HANDLE printer, struct _PRINTER_INFO_2W* info, LPWSTR section);
// On a Terminal Server, under the named mutex, writes into the queue's section of the file of the
// mode "DrvInstTime" (local time now), "DrvFirstInstTime" (INST_FILE_COMMON_FIRST only),
// "DrvInstType" (kind) and "DrvInstVersion" (the driver's version text). 1 when written or
// outside a Terminal Server (nothing written), 0 when a path, the mutex or a write fails or the
// stamps cannot reach the disk as the mutex is let go.
INT32 InstWriteInstallStamps(HANDLE printer, UINT16 kind, INT32 fileMode, struct _PRINTER_INFO_2W* info,
                             struct _DRIVER_INFO_3W* driverInfo);
// The migration the user's copy needs: 1 first use (no per-user file, no user stamp, or one older
// than the common "DrvFirstInstTime"), 0 current (no common "DrvInstTime", or one not newer than
// the user's), else 2 (installed again since) or 3 (and the printer data "AdminChange" is
// non-zero). Stamps are compared as times. 1 with *kind set; 0 with kind 0 when a path cannot be
// built or the mutex cannot be had.
INT32 InstCompareInstallTimes(HANDLE printer, UINT16* kind, struct _PRINTER_INFO_2W* info);
// Creates the per-user directory (before NT 5 each of its three levels "zando", "_vplx" and the
// profile folder's name under the system directory, given the owner and shared rights of the
// data directory) and, under the named mutex, copies into it the ".vsd" form of every preset
// entry ("PresetList%d", "Count") and the ".vsq" form of every quality entry ("QualityList%d",
// "QualityCount") of the common file whose source exists and whose copy has another last-write
// time. 1 when the directory and the common path could be built and every copy was made; 0 also
// when the directory cannot be made (its parent, the profile folder, missing), a level is a link,
// a copy failed or what was held under the mutex cannot reach the disk as it is let go (the reason
// in the last error; a copy not made keeps a time that differs, so the next run makes it).
INT32 InstCopyUserDefaultFiles(HANDLE printer, struct _PRINTER_INFO_2W* info);
VPLX_END_DECLS
