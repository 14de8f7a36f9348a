// The administrator's install-state INI "VPLX.ini": its per-printer directives and done-markers.
// Every directive is deleted from its INI once it was looked at; a done-marker is written only for
// what was applied, so an INI whose directive could not be applied is retried on the next
// initialisation and an INI applied twice leaves the same state as one applied once.
#pragma once
#include "settings/context/context.h"

struct _PRINTER_INFO_2W;
struct _DRIVER_INFO_3W;

// Keys of a printer section of the install-state INI.
#define INST_KEY_DEFAULT_VSU_NAME TEXT("DefaultVsuName")
#define INST_KEY_BATCH_INST_VSU TEXT("BatchInstVsu")
#define INST_KEY_DRV_INST_SET TEXT("DrvInstSet")

// Directive mask bits (StorageState.directiveMask).
enum {
    INST_MASK_AUTH_ANY = 0x01,     // one of the four authentication keys applied
    INST_MASK_AUTH_SECURE = 0x02,  // the secure mode or the network key applied
    INST_MASK_NETWORK_KEY_SET = 0x04,
    INST_MASK_NETWORK_KEY_CLEARED = 0x08,
    INST_MASK_USER_NAME_SET = 0x10,
    INST_MASK_USER_NAME_CLEARED = 0x20,
};

VPLX_BEGIN_DECLS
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
// "BatchInstallDone" = value in the section; 1.
BOOL InstBatchMarkDone(LPCWSTR iniPath, LPCWSTR section, INT32 value);
// The "BatchInstallDone" of a user settings file's printer section that a run handed to its
// caller, who writes it once the work that has to be on the disk before it is (value -1: none).
typedef struct _InstDoneMark {
    INT32 value;
    WCHAR file[MAX_PATH];
    WCHAR section[MAX_PATH + 1];
} InstDoneMark;
// Starts holding the context's done marks (nothing waits yet).
void InstHoldDoneMarks(DriverContext* ctx);
// Writes the done marks the context holds (user settings file, then printer data) and stops
// holding them; with handTo, the user settings file's mark goes there instead of into the file.
// FALSE when one of the writes failed (a full disk).
BOOL InstWriteHeldDoneMarks(DriverContext* ctx, InstDoneMark* handTo);
// Writes a handed mark; TRUE when written or when there is none, FALSE when the write failed.
BOOL InstWriteHandedDoneMark(const InstDoneMark* mark);
// Printer data "BatchInstallDone" (REG_BINARY, 4 bytes).
BOOL InstIsBatchInstallDone(HANDLE printer);
BOOL InstGetBatchInstallDoneFlag(HANDLE printer, UINT32* value);
BOOL InstSetBatchInstallDoneFlag(HANDLE printer, UINT32 value);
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
VPLX_END_DECLS
