// The upgrade check that every entry point runs before it works on a queue. Every function takes
// the spooler's printer handle and, where said, the queue's level-2 information; a NULL
// information is fetched and freed inside.
#pragma once
#include "settings/context/context.h"

struct _PRINTER_INFO_2W;
struct _DRIVER_INFO_3W;
struct _InstDoneMark;

// How long a completed upgrade check of a handle stands for the next ones (ms).
#define INST_IDLE_MEMO_MS 5000u

// Flags of the upgrade check.
#define INST_CHECK_CONNECTION 0x1u  // run the connection checks (the user-interface entry points)

// The install work the upgrade check runs and that other parts of the driver own: the printer
// initialisation worker (types 2, 6, 7; with a mark, the run's "BatchInstallDone" for the user
// settings file is handed there for the check to write, see InstInitializePrinterHandingMark), the model's default files (flags), the resave of the
// user's lists, the printer information (flag, file mode), the user's job-merge and preview
// folders, the copy of the common lists into a new connection's per-user file (0 done, 1
// failure), the LocalLow move (1 done, 0 out of memory), and the refresh of a renamed printer
// (job-merge keys, the model's default bundle, the repaired user lists and the locale defaults,
// under the new name). Each answers as said; a NULL entry is work this build does not have: the
// check's steps that need it record nothing, a rename goes on without it.
typedef struct _InstUpgradeWork {
    INT32(*initializePrinter)
    (HANDLE printer, INT32 type, struct _PRINTER_INFO_2W* info, struct _DRIVER_INFO_3W* driverInfo,
     struct _InstDoneMark* mark);
    INT32 (*installDefaultFiles)(DriverContext* ctx, UINT32 flags);
    INT32 (*resaveUserLists)(DriverContext* ctx);
    INT32 (*writePrinterInformation)(DriverContext* ctx, UINT32 flag, INT32 fileMode);
    INT32 (*setUserJobFolders)(HANDLE printer, struct _PRINTER_INFO_2W* info);
    INT32 (*correctConnectionIni)(HANDLE printer, struct _PRINTER_INFO_2W* info, struct _DRIVER_INFO_3W* driverInfo);
    INT32 (*correctLocalLow)(HANDLE printer, struct _PRINTER_INFO_2W* info);
    INT32 (*renameWork)(DriverContext* ctx);
} InstUpgradeWork;

VPLX_BEGIN_DECLS
// The install work in use: the printer initialisation worker, the model's default files, the
// printer information, the job folders and the rename refresh of this build unless set; NULL
// restores those.
void InstSetUpgradeWork(const InstUpgradeWork* work);
const InstUpgradeWork* InstGetUpgradeWork(void);
// Brings a connection's stored settings to the driver's version: the "VsuVersion" of the section
// (default: the queue's) of the file (default: the common user settings file) against the current
// one; an older one of the same generation refreshes the settings, another generation initialises
// the printer (type 2), the same version only refreshes when "DrvInstVersion" differs from the
// driver's. Afterwards both keys hold the current values. 1 done or nothing to do, 0 when a
// context cannot be opened, the work is missing, or the versions cannot be recorded (the mutex
// cannot be had, or they cannot reach the disk as it is let go): the sync comes back.
INT32 InstSyncConnectionSettings(HANDLE printer, LPCWSTR file, LPCWSTR section, struct _PRINTER_INFO_2W* info,
                                 struct _DRIVER_INFO_3W* driverInfo);
// Brings the user's copy up to date: kinds 1, 3 (and 4) initialise it fully, kind 2 compares the
// per-user and common "VsuVersion" of the language section (missing: 1, nothing done). Then the
// job folders and the per-user stamps. 1 on success.
INT32 InstSyncUserVsuVersion(HANDLE printer, UINT16 kind, struct _PRINTER_INFO_2W* info, struct _DRIVER_INFO_3W* driverInfo);
// The check of every entry point (flags INST_CHECK_*): the mirror-queue clean-up of the common
// folder, with INST_CHECK_CONNECTION a connection's batch install or refresh, then outside a
// Terminal Server the connection's data directory, on one the per-user migration. The
// information records are fetched when NULL. 1 to go on, 0 when a step failed. A check of the
// same handle and flags that completed less than INST_IDLE_MEMO_MS ago answers 1 at once.
// InstForgetIdleChecks drops those answers (the upkeep calls it after the work it does itself;
// tests after changing the stored state behind its back).
INT32 InstCheckUpgradeAndMigrate(HANDLE printer, UINT32 flags, struct _PRINTER_INFO_2W* info,
                                 struct _DRIVER_INFO_3W* driverInfo);
void InstForgetIdleChecks(void);
VPLX_END_DECLS
