// Install-time settings storage (common/storage implements it; declared here so that the
// settings library reads no header of that layer): the administrator's install-state INI
// "VPLX.ini" with its per-printer directives and done-markers, the identity and folder
// directives, the default files a model ships (extra files, default presets and quality sets,
// container sections of the default bundle), the model INI's per-model keys copied into the
// user settings file, the installation of listed preset and quality files and the one-time
// preset refresh, settings bundles (export, delete, import), the locale defaults a new printer
// starts with and the country rule, the model's entry in the machine's model registry INI for the
// outside status monitor, and the unpacking programs the model INI lists.
//
// Every directive is deleted from its INI once it was looked at; a done-marker is written
// only for what was applied, so an INI whose directive could not be applied is retried on the
// next initialisation and an INI applied twice leaves the same state as one applied once.
#pragma once
#include <windows.h>
#include "context.h"

struct _PRINTER_INFO_2W;
struct _DRIVER_INFO_3W;

// Keys of a printer section of the install-state INI.
#define INST_KEY_DEFAULT_VSU TEXT("DefaultVsu")
#define INST_KEY_DEFAULT_VSU_NAME TEXT("DefaultVsuName")
#define INST_KEY_BATCH_INST_VSU TEXT("BatchInstVsu")
#define INST_KEY_DRV_INST_SET TEXT("DrvInstSet")

// Directive mask bits (StorageState.directiveMask).
enum {
    INST_MASK_AUTH_ANY = 0x01,          // one of the four authentication keys applied
    INST_MASK_AUTH_SECURE = 0x02,       // the secure mode or the network key applied
    INST_MASK_NETWORK_KEY_SET = 0x04,
    INST_MASK_NETWORK_KEY_CLEARED = 0x08,
    INST_MASK_USER_NAME_SET = 0x10,
    INST_MASK_USER_NAME_CLEARED = 0x20,
};

// Flags of the installation of listed preset files (PresetInstallFromList).
#define PRESET_INST_APPEND 0x1u          // append to the user's list (emptied first unless below)
#define PRESET_INST_INSTALL 0x2u         // bring the shipped files to their places, keep the user copies
#define PRESET_INST_BUILD_COPY 0x10u     // with APPEND: build each user copy from the shipped file
#define PRESET_INST_DELETE_COPY 0x20u    // delete each user copy afterwards
#define PRESET_INST_CHECKED 0x40u        // only presets offered under the model's conditions
#define PRESET_INST_REFRESH 0x80u        // keep the existing rows, add what is not listed yet
#define PRESET_INST_BATCH 0x100u         // retry a failed copy, mark the list section done
#define PRESET_INST_KEEP_COPY 0x1000u    // leave an existing user copy as it is
// The same bits for quality files (InstInstallQualityFiles): 0x1 registers the entries.
#define QUALITY_INST_REGISTER 0x1u

// Capacity of the preset list.
#define PRESET_LIST_MAX 16

// The locale INI of the data directory: one section per printer (its server-qualified name).
#define INST_LOCALE_INI_NAME TEXT("VX00C170.ini")
// The model registry INI of the system directory: one section per model.
#define INST_MODEL_DB_INI_NAME TEXT("zandb.ini")
// How long one unpacking program may run before the printer set-up ends it.
#define INST_EXPAND_WAIT_MS 120000u

VPLX_BEGIN_DECLS
// ---- services of the preset and quality files -------------------------------------------------
// The file-level operations that the preset and quality file code provides and the
// installation calls: each may be NULL (the step then does not run; without expandFilePath a
// listed name's %windir%/%sysdir% prefix is expanded without per-user redirection).
typedef struct _InstListOps {
    // %windir%/%sysdir% prefixes expanded in place (per-user redirection: mode 1); 1 when the
    // result is a usable file path.
    BOOL (*expandFilePath)(LPWSTR path, UINT capacity, DriverContext* ctx);
    // The user copy target made from the shipped source (flags as the copy defines them).
    void (*copyPresetFile)(LPCWSTR target, LPCWSTR source, UINT32 flags, DriverContext* ctx);
    // Appends an entry to the user's preset list (checked with flag 0x40); 1 when appended.
    INT32 (*appendPreset)(LPCWSTR userCopy, LPCWSTR name, LPCWSTR comment, UINT32 flags, DriverContext* ctx);
    // Empties the user's preset list.
    void (*clearPresetList)(DriverContext* ctx);
    // Appends "QualityList%d" = file with its name (NULL: "NoName") to the quality list.
    INT32 (*appendQuality)(LPCWSTR file, LPCWSTR name, DriverContext* ctx);
    // Sets "QualityCount" to 0.
    void (*clearQualityList)(DriverContext* ctx);
} InstListOps;
// Installs the operations (NULL: the per-user list operations, storage_lists.h) and returns
// the previous ones.
InstListOps InstSetListOps(const InstListOps* ops);
const InstListOps* InstGetListOps(void);

// ---- install-state INI and batch-install directives ---------------------------------------------
// 1 when the section holds no directive: "DefaultVsu", "SetUserID", "SetOwnerID" empty or
// absent, "SetUserCode", the four "SetAuthentication*" keys, "VPLXDirectory" and
// "VPLXDirectoryClient" absent or "*" (the spool keys do not count); 0 when it holds one or the
// section name is missing.
BOOL InstBatchSectionIsEmpty(LPCWSTR iniPath, LPCWSTR section);
// The install-state INI exists and the printer's section holds directives.
BOOL InstBatchSettingsPresent(DriverContext* ctx);
BOOL InstBatchSettingsPresentByName(LPCWSTR printerName);
// The model INI of the printer's driver directory exists and holds directives for the name.
BOOL InstBatchSettingsInDriverDir(LPCWSTR printerName, HANDLE printer);
// The install-state INI's section of the handle's printer is not empty and holds directives.
BOOL InstBatchSectionPresent(HANDLE printer);
// The same for the printer of the given record (its qualified name's section).
// No caller in the driver: kept for the interface.
BOOL InstBatchGetDefaultVsuFromInfo(LPWSTR out, DriverContext* ctx, struct _PRINTER_INFO_2W* info);
// "DefaultVsu" of the printer section of the user settings file; 1 when it has a value.
BOOL InstUserGetDefaultVsu(LPWSTR out, DriverContext* ctx);
// "DefaultVsu" of the model INI's language section (the model INI path must be absolute).
BOOL InstModelGetDefaultVsu(LPWSTR out, DriverContext* ctx);
BOOL InstModelGetDefaultVsuFromInfo(LPWSTR out, DriverContext* ctx, struct _DRIVER_INFO_3W* driverInfo);
// "BatchInstallDone" = value in the section; 1.
BOOL InstBatchMarkDone(LPCWSTR iniPath, LPCWSTR section, INT32 value);
// Starts holding the context's done marks (nothing waits yet).
void InstHoldDoneMarks(DriverContext* ctx);
// Writes the done marks the context holds (user settings file, then printer data) and stops
// holding them.
void InstWriteHeldDoneMarks(DriverContext* ctx);
// Printer data "BatchInstallDone" (REG_BINARY, 4 bytes).
BOOL InstIsBatchInstallDone(HANDLE printer);
BOOL InstGetBatchInstallDoneFlag(HANDLE printer, UINT32* value);
BOOL InstSetBatchInstallDoneFlag(HANDLE printer, UINT32 value);
// A path without drive letter becomes the driver directory + the path (unchanged when that does
// not fit); returns path.
LPWSTR InstCompleteDriverPath(LPWSTR path, UINT capacity, DriverContext* ctx, struct _DRIVER_INFO_3W* driverInfo);
// The directives other than the bundle's settings: the bundle's preset and quality lists, the
// user code, user and authentication directives and the spool folders. 0 when the INI is
// missing or the section holds directives without "DefaultVsu" (then marked done), else 1.
INT32 InstApplyBatchDirectives(DriverContext* ctx);
// The bundle named by "DefaultVsu": its settings, printer items, lists, custom sizes and
// watermarks, with the identity fields the directives set kept. 1 when applied; only then is
// the section marked done and "DefaultVsu" moved to "DefaultVsuName".
INT32 InstApplyBatchBundle(UINT32 flags, DriverContext* ctx, BOOL reapply);
// The model INI's default bundle (install type 2 = add connection: no printer data marker); 1.
INT32 InstApplyModelDefaultBundle(UINT32 flags, INT32 installType, DriverContext* ctx);

// ---- identity and folder directives --------------------------------------------------------------
// "SetUserCode": "*" or absent nothing, empty clears the code, 1-8 digits set it; deleted. 1.
INT32 InstApplySetUserCode(LPCWSTR iniPath, LPCWSTR section, DriverContext* ctx);
// "SetUserID", "SetOwnerID" and the four authentication keys; all deleted. 1 when any was
// given, else 0. An invalid network key is ignored and leaves the modes as they were.
INT32 InstApplySetUserAndAuth(LPCWSTR iniPath, LPCWSTR section, DriverContext* ctx);
// The printer's user-code state in "VX00C170.ini" of its data directory (modes 0, 1, 2).
INT32 InstWriteUserCodeIni(DriverContext* ctx, INT32 mode);
// "SpoolDirectory"/"SpoolDirectoryAll", deleted with the keep-time mode; 1.
INT32 InstApplySpoolDirectory(LPCWSTR iniPath, LPCWSTR section, DriverContext* ctx, INT32 keepTimeMode);
// The same on the model INI of the driver directory (keep-time mode 1) and on the install-state
// INI (mode 0).
INT32 InstApplyModelDirDirectives(HANDLE printer, LPCWSTR section, DriverContext* ctx, struct _PRINTER_INFO_2W* info);
INT32 InstApplyVplxIniDirDirectives(HANDLE printer, LPCWSTR section, struct _PRINTER_INFO_2W* info);

// ---- default files at install -------------------------------------------------------------------
// Container sections, the model INI's extra files, the default bundle's presets and quality
// sets (flags | 0x2); 1, or 0 when memory is short.
INT32 InstInstallDefaultFiles(DriverContext* ctx, UINT32 flags);
// The quality files listed in the section (flags above); the last file's result, 1 when no
// file needed work, 0 for a user settings file path that is not absolute.
INT32 InstInstallQualityFiles(LPCWSTR listFile, LPCWSTR section, UINT32 flags, DriverContext* ctx);

// ---- model INI data in the user settings file ---------------------------------------------------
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

// ---- preset installation and bundles ------------------------------------------------------------
VPLX_BEGIN_DECLS
// A row of the user's existing preset list, as the refresh reads it.
typedef struct _PresetListRow {
    WCHAR vsdName[260];     // the listed file with the extension "vsd"
    WCHAR listed[260];      // the listed file
    WCHAR name[513];
    WCHAR comment[513];
    UINT16 drop;
} PresetListRow;
static_assert(sizeof(PresetListRow) == 3094, "PresetListRow: 3,094 bytes");
// Installs the files listed under "NumDeficonfiles"/"Deficonfiles%u" of the section (flags
// PRESET_INST_*); the list grows by what is appended, never beyond PRESET_LIST_MAX. 1 when the
// list was handled (also when empty), 0 when the user settings file path is not absolute.
INT32 PresetInstallFromList(LPCWSTR listFile, LPCWSTR section, UINT32 flags, DriverContext* ctx, INT32 rowCount,
                            const PresetListRow* rows);
// 1 and the row index when the user copy's file name equals a row's listed file name (any case).
BOOL PresetIsListed(LPCWSTR userCopy, INT32 count, const PresetListRow* rows, INT32* index);
// A name with a stem and the extension "vsb" (any case) of an existing file.
BOOL VsuIsBundleFile(LPCWSTR file);
// The bundle's printer-property items, then its presets and quality sets (flags + 0x1).
INT32 PresetInstallFromBundle(LPCWSTR bundle, LPCWSTR section, UINT32 flags, DriverContext* ctx);
// The bundle's language section as settings and printer items; vdmPresentUIMode follows
// vdmUIModeChange. 1.
INT32 BundleLoadSettings(LPCWSTR bundle, LPCWSTR section, DriverContext* ctx);
// The bundle's custom sizes and watermarks into the user settings file; 1.
INT32 BundleImportFreeSizes(LPCWSTR bundle, LPCWSTR section, DriverContext* ctx);
INT32 BundleImportStamps(LPCWSTR bundle, LPCWSTR section, DriverContext* ctx);

// ---- the one-time preset refresh ----------------------------------------------------------------
// Modes: the document sheets open (0), after the device sheets were applied and other forced
// calls (1), the device sheets open (2).
enum { PRESET_REFRESH_MODE_DOCUMENT = 0, PRESET_REFRESH_MODE_APPLIED = 1, PRESET_REFRESH_MODE_DEVICE = 2 };
// What the user-interface library adds: the installed-options page opened modally after its
// notice (1 when closed with OK), the notice alone, and the question before entries are
// dropped (1 to go on). A NULL entry: the page is never confirmed, no notice, no question.
typedef struct _PresetRefreshUi {
    INT32 (*optionsPage)(DriverContext* ctx);
    void (*notice)(DriverContext* ctx);
    INT32 (*askDrop)(DriverContext* ctx);
} PresetRefreshUi;
PresetRefreshUi PresetSetRefreshUi(const PresetRefreshUi* ui);
// TRUE while the one-time preset refresh shows the installed-options page (optionsPage above).
BOOL PresetRefreshShowsOptions(DriverContext* ctx);
// 1 when the preset file, loaded silently into the settings (put back afterwards), leaves no
// alert of the preset control's rule; 0 when it does or memory fails.
INT32 PresetCheckNoConflict(LPCWSTR file, DriverContext* ctx);
// Checks the user's list against the default setting file's shipped presets ("DefaultVsu" of
// the printer section): user copies whose conditions now fail and own files that now conflict
// are dropped (with the question when the mode's low byte asks), the rest keep their order, and
// the shipped presets that now apply are appended. 0 when the default file, its list or an
// entry is missing, or the user declines; the list is then unchanged.
INT32 PresetRefreshRun(DriverContext* ctx, INT32 mode);
// The refresh once per printer (the preset refresh handler of the settings library): after it
// ran, "PresetRefresh" is 1 in the printer section and as printer data. Always 1.
INT32 PresetRefreshStep(DriverContext* ctx, INT32 mode);

// ---- locale defaults and the country rule ---------------------------------------------------------
// The country class of the user's locale: 1, 2 or 5 when its country code begins with that digit
// (only the first digit counts: 52 is class 5), 0 for every other code or when the locale gives
// none.
UINT16 InstGetCountryClass(DriverContext* ctx);
// Class, paper and unit by the country rule into the context's install defaults (classes 1, 2 and
// 5: Letter and inches; class 0: A4 and millimetres), then vdmLocaleID := class; the result of that
// set.
BOOL InstApplyCountryDefaults(DriverContext* ctx);
// Takes the values an installer left in the printer's section of the locale INI when its
// "VplxInstDone" is 0 and "DispLang" is present (the user code cut to 8 characters) and marks them
// taken ("VplxInstDone" = 1); 1 when taken, else 0. The name is not used: the section is always
// the context's own printer.
INT32 InstTakeLocaleInstallValues(LPCWSTR ignored, DriverContext* ctx);
// Takes pending install values or computes the defaults (and writes "DispLang", "DefPaper" and
// "DefUnit" back), aligns the language with the help file's (a Japanese help file resets the
// section to Japanese, A4, millimetres), keeps A4 for this build's models, and sets items 169-172
// and dmPaperSize (and, for taken values, the user-code items and the fixed-code flag).
void InstLoadLocaleDefaults(LPCWSTR ignored, DriverContext* ctx);
// Writes the context's settings back into its own section as pending install values ("DispLang"
// := vdmLanguageID, "DefPaper" := 1 for the Letter country classes 1, 2 and 5 and 9 otherwise,
// "DefUnit" := vdmDspUnit, the user-code keys, "VplxInstDone" := 0) and takes them again, so the
// section of a renamed printer holds what the printer had. 1, or 0 when the locale INI's path
// cannot be made. The name is not used.
INT32 InstRewriteLocaleDefaults(LPCWSTR ignored, DriverContext* ctx);

// ---- model registry and unpacking programs ----------------------------------------------------------
// Writes the model's registry section(s) ("LoadDll", "ResDll", "Version"; only values that are
// not empty) in the multi-model form when "Models1" names the driver, else the single-model form;
// 1 on success or when there is nothing to write, 0 when no model name is found.
INT32 InstWriteModelDbEntry(DriverContext* ctx);
// Rewrites the registry sections when any of their values differs (case-insensitive) from what
// InstWriteModelDbEntry would write; 1, or 0 when no model name is found.
INT32 InstSyncModelDbEntry(DriverContext* ctx);
// Starts the programs of the model INI's "Expand File" section one after the other: the
// "SystemDir%d" entries with the system directory as working folder, then the "DriverDir%d" ones
// with the driver directory. An entry is a path relative to the driver directory; one that is
// absolute, names a drive, starts with a separator or holds a ".." element is never started. Each
// program runs hidden, without arguments or inherited handles, and is waited for at most
// INST_EXPAND_WAIT_MS (see InstSetExpandWaitLimit); one that runs longer is ended. Reports nothing.
void InstRunExpandPrograms(DriverContext* ctx);
// Sets the wait limit of the unpacking programs (0: INST_EXPAND_WAIT_MS) and returns the old one.
UINT32 InstSetExpandWaitLimit(UINT32 ms);  // Test seam.
// 1 when an "Expand File" entry may be started: not empty, relative, no drive, no leading
// separator, no "." or ".." element.
BOOL InstIsExpandEntrySafe(LPCWSTR entry);
VPLX_END_DECLS
