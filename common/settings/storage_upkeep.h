// Install-time upkeep of a queue's stored settings (common/storage and, for the upgrade check and
// the corrections that run install work, common/install implement it; declared here so that the
// settings library reads no header of those layers): the clean-up of what the client
// mirror queues of client-side rendering ("\\CSR|...") left in the driver's INI files and in the
// job-code registry keys, the install stamps that tell when a printer was installed for the
// machine and for each user, the upgrade check that every entry point runs before it works on a
// queue, and the migration of a renamed printer.
//
// Every function takes the spooler's printer handle and, where said, the queue's level-2
// information; a NULL information is fetched and freed inside. Paths are UTF-16, MAX_PATH
// characters. The machine-wide named mutex is taken with a bounded wait and released on every
// path of the function that took it.
#pragma once
#include <windows.h>

typedef struct _DriverContext DriverContext;
struct _PRINTER_INFO_2W;
struct _DRIVER_INFO_3W;

// The user settings file of a queue: the common copy in the data directory, the user's copy in
// the per-user directory, or the common copy whose stamps also record the first installation.
enum {
    INST_FILE_COMMON = 0,
    INST_FILE_PER_USER = 1,
    INST_FILE_COMMON_FIRST = 2,
};

// The files and keys of the mirror-queue clean-up, by caller.
enum {
    INST_CSR_PRINTER_INIT = 0,      // common files, locale and install-state INI, machine keys
    INST_CSR_ADD_CONNECTION = 1,    // common and per-user files, machine and user keys
    INST_CSR_UPGRADE = 2,           // everything
    INST_CSR_CONVERT = 3,           // everything
    INST_CSR_UI = 4,                // everything
    INST_CSR_QUEUE_VALUES = 5,      // only the job-code values named after this queue
};

// How long a completed upgrade check of a handle stands for the next ones (ms).
#define INST_IDLE_MEMO_MS 5000u
// How long the upkeep waits for the named mutex before it gives up its step (ms).
#define INST_MUTEX_WAIT_MS 30000u

// Flags of the upgrade check.
#define INST_CHECK_CONNECTION 0x1u      // run the connection checks (the user-interface entry points)

// The install work the upgrade check runs and that other parts of the driver own: the printer
// initialisation worker (types 2, 6, 7), the model's default files (flags), the resave of the
// user's lists, the printer information (flag, file mode), the user's job-merge and preview
// folders, the copy of the common lists into a new connection's per-user file (0 done, 1
// failure), the LocalLow move (1 done, 0 out of memory), and the refresh of a renamed printer
// (job-merge keys, the model's default bundle, the repaired user lists and the locale defaults,
// under the new name). Each answers as said; a NULL entry is work this build does not have: the
// check's steps that need it record nothing, a rename goes on without it.
typedef struct _InstUpgradeWork {
    INT32 (*initializePrinter)(HANDLE printer, INT32 type, struct _PRINTER_INFO_2W* info,
                               struct _DRIVER_INFO_3W* driverInfo);
    INT32 (*installDefaultFiles)(DriverContext* ctx, UINT32 flags);
    INT32 (*resaveUserLists)(DriverContext* ctx);
    INT32 (*writePrinterInformation)(DriverContext* ctx, UINT32 flag, INT32 fileMode);
    INT32 (*setUserJobFolders)(HANDLE printer, struct _PRINTER_INFO_2W* info);
    INT32 (*correctConnectionIni)(HANDLE printer, struct _PRINTER_INFO_2W* info, struct _DRIVER_INFO_3W* driverInfo);
    INT32 (*correctLocalLow)(HANDLE printer, struct _PRINTER_INFO_2W* info);
    INT32 (*renameWork)(DriverContext* ctx);
} InstUpgradeWork;

VPLX_BEGIN_DECLS
// ---- the named mutex -------------------------------------------------------------------------------
// Takes the machine-wide named mutex, waiting at most INST_MUTEX_WAIT_MS (an abandoned mutex
// counts as taken); 1 when it is held and must be given back with InstReleaseMutex, 0 when it
// could not be had in time.
BOOL InstTakeMutex(void);
void InstReleaseMutex(void);

// ---- client-side-rendering clean-up ----------------------------------------------------------------
// 1 on Vista and later when the queue's name begins with "\\CSR|" (any case), else 0.
BOOL InstIsCsrQueue(HANDLE printer, struct _PRINTER_INFO_2W* info);
// 1 on Vista and later when the printer data "printerName" of key "DsSpooler" cannot be read
// into 260 bytes; 0 otherwise and for a NULL handle.
BOOL InstLacksDsPrinterName(HANDLE printer);
// Drops from an ANSI INI file every section whose name begins with "\\CSR|" (case-sensitive),
// from its '[' to just before the next '[' or the end; the two bytes of a double-byte character
// (lead byte 0x81-0x9F or 0xE0-0xFC) are kept or dropped together. The scan ends at the first
// NUL. A file with nothing to drop is left untouched; otherwise the kept bytes replace it
// through a temporary file in the same folder, so a failed write leaves the old file whole. 1
// when the file was read (and rewritten when needed), 0 when it cannot be read or rewritten.
INT32 InstStripCsrSections(LPCWSTR file);
// 2 when the user settings file of the mode exists and its "CSRIniCorrectDone" of section
// "COMMON" is missing or empty; 0 when it is set or the file does not exist; 1 when the path
// cannot be built.
INT32 InstCsrMarkerState(HANDLE printer, struct _PRINTER_INFO_2W* info, INT32 fileMode);
// Strips the user settings file of the mode, then every "*.vsr" setting file of its folder whose
// name begins with the same four characters; when all of them (at least one setting file) were
// stripped, writes "CSRIniCorrectDone" = "1" into "COMMON" (with the marker flag) or deletes that
// key (without it). 1 when the path cannot be built, else 0.
INT32 InstCsrCleanIniFiles(HANDLE printer, struct _PRINTER_INFO_2W* info, INT32 fileMode, BOOL marker);
// Deletes, one at a time and enumerating again from the first after each delete, the values of
// the key whose names (as ANSI) begin with "\\CSR|". 1 when the key was opened and queried.
INT32 InstDeleteCsrValues(LPCWSTR keyPath, HKEY root);
// Deletes the value named after the printer under every user or machine job-code key that has
// one; 1, or 0 for a NULL name.
INT32 InstDeleteUserJobCodeValues(LPCWSTR printerName);
// The clean-up of a mode (INST_CSR_*): the files first (common, per-user, locale, install-state
// as the mode takes them), then the machine keys, then the user keys; mode 5 deletes only the
// values named after this queue. The caller holds the named mutex for modes 0-4. 0 when it
// ran, 1 without a printer handle or printer information.
INT32 InstCleanCsrEntries(HANDLE printer, struct _PRINTER_INFO_2W* info, BOOL marker, INT32 mode);
// Mode 4 under the named mutex (1 when the mutex cannot be had in time), and mode 5 without it.
INT32 InstCleanCsrEntriesUi(HANDLE printer, struct _PRINTER_INFO_2W* info);
INT32 InstCleanCsrPrinterValues(HANDLE printer, struct _PRINTER_INFO_2W* info);

// ---- install stamps ----------------------------------------------------------------------------------
// The stamp text of a time: 14 digits year, month, day, hour, minute, second (zero-padded).
BOOL InstFormatStamp(const SYSTEMTIME* t, LPWSTR out);
// The user settings file of a file mode (per-user for INST_FILE_PER_USER, else common) and the
// queue's section in it (the qualified printer name, 261 characters); FALSE when not built.
BOOL InstUserIniPath(HANDLE printer, struct _PRINTER_INFO_2W* info, INT32 fileMode, LPWSTR path);
BOOL InstPrinterSection(HANDLE printer, struct _PRINTER_INFO_2W* info, LPWSTR section);
// On a Terminal Server, under the named mutex, writes into the queue's section of the file of the
// mode "DrvInstTime" (local time now), "DrvFirstInstTime" (INST_FILE_COMMON_FIRST only),
// "DrvInstType" (kind) and "DrvInstVersion" (the driver's version text). 1 when written or
// outside a Terminal Server (nothing written), 0 when a path, the mutex or a write fails.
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
// time. 1 when the directory and the common path could be built; 0 also when a level is a link.
INT32 InstCopyUserDefaultFiles(HANDLE printer, struct _PRINTER_INFO_2W* info);

// ---- one-time corrections --------------------------------------------------------------------------------
// The Terminal Server correction a user's copy needs: 0 nothing (done, or no printer
// information), 1 failure (a path), 2 needed, 3 the per-user file is missing or has no "Count".
INT32 InstTsCorrectionState(HANDLE printer, struct _PRINTER_INFO_2W* info);
// Gives the user private copies of the preset and quality files its lists share with the common
// file (the sections P, "condition" and "disable" of a preset file, P of a quality file), points
// the job folders at the per-user directory and writes "TSIniCorrectDone" = "1". The caller holds
// the named mutex. 0 done, 1 failure (a path), 3 stopped (an entry or its name missing, or the job
// folders could not be set).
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
// The copy of a new connection's common lists into the user's own file, under the named mutex:
// "DefaultVsu" and "BatchInstVsu" of the printer's section (either empty: nothing more), the
// "BatchInstVsu" bundle's settings, custom sizes and watermarks (job items saved to printer
// data), then "Count"/"PresetList%d" (with "Name" and "Comment") and "QualityCount"/
// "QualityList%d" (with "Name") pointing at copies in the per-user directory that hold the
// entry files' sections (the printer's, "condition" and "disable" of a preset file, the
// printer's of a quality file). An entry whose name is not a plain file name is left out. 0 done
// or nothing to copy, 1 when a path cannot be built or the mutex cannot be had.
INT32 InstCorrectConnectionIni(HANDLE printer, struct _PRINTER_INFO_2W* info, struct _DRIVER_INFO_3W* driverInfo);
// The move out of the LocalLow folder (Vista and later; the caller holds the named mutex), once
// for the printer's section and once for the help file's language section ("LocalLowCorrectDone"
// in each): a section the LocalLow copy of the user settings file has replaces the per-user
// one; list entries and job folders in the LocalLow "_vplx" folder then point into the per-user
// directory (entry files' sections copied); with the language section its printer information,
// watermark, custom-size and colour-matching sections follow, and the "%sysdir%" files of the
// bundle the printer's "DefaultVsu" names are copied. Without the LocalLow copy only the markers
// are written. 1 done or nothing to do, 0 when a copy failed (no marker written).
INT32 InstCorrectLocalLow(HANDLE printer, struct _PRINTER_INFO_2W* info);

// ---- the upgrade check ------------------------------------------------------------------------------------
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
// context cannot be opened or the work is missing.
INT32 InstSyncConnectionSettings(HANDLE printer, LPCWSTR file, LPCWSTR section, struct _PRINTER_INFO_2W* info,
                                 struct _DRIVER_INFO_3W* driverInfo);
// Brings the user's copy up to date: kinds 1, 3 (and 4) initialise it fully, kind 2 compares the
// per-user and common "VsuVersion" of the language section (missing: 1, nothing done). Then the
// job folders and the per-user stamps. 1 on success.
INT32 InstSyncUserVsuVersion(HANDLE printer, UINT16 kind, struct _PRINTER_INFO_2W* info,
                             struct _DRIVER_INFO_3W* driverInfo);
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
