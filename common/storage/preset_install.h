// The installation of listed preset and quality files.
#pragma once
#include "settings/context/context.h"

// Flags of the installation of listed preset files (PresetInstallFromList).
#define PRESET_INST_APPEND 0x1u        // append to the user's list (emptied first unless below)
#define PRESET_INST_INSTALL 0x2u       // bring the shipped files to their places, keep the user copies
#define PRESET_INST_BUILD_COPY 0x10u   // with APPEND: build each user copy from the shipped file
#define PRESET_INST_DELETE_COPY 0x20u  // delete each user copy afterwards
#define PRESET_INST_CHECKED 0x40u      // only presets offered under the model's conditions
#define PRESET_INST_REFRESH 0x80u      // keep the existing rows, add what is not listed yet (also the quality list)
#define PRESET_INST_BATCH 0x100u       // retry a failed copy, mark the list section done
#define PRESET_INST_KEEP_COPY 0x1000u  // leave an existing user copy as it is
// The same bits for quality files (InstInstallQualityFiles): 0x1 registers the entries.
#define QUALITY_INST_REGISTER 0x1u

// The file-level operations that the preset and quality file code provides and the
// installation calls: each may be NULL (the step then does not run; without expandFilePath a
// listed name's %windir%/%sysdir% prefix is expanded without per-user redirection).
typedef struct _PresetListOps {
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
} PresetListOps;

// A row of the user's existing preset list, as the refresh reads it.
typedef struct _PresetListRow {
    WCHAR vsdName[260];  // the listed file with the extension "vsd"
    WCHAR listed[260];   // the listed file
    WCHAR name[513];
    WCHAR comment[513];
    UINT16 drop;
} PresetListRow;
static_assert(sizeof(PresetListRow) == 3094, "PresetListRow: 3,094 bytes");

VPLX_BEGIN_DECLS
// Installs the operations (NULL: the per-user list operations) and returns
// the previous ones.
PresetListOps PresetSetListOps(const PresetListOps* ops);
const PresetListOps* PresetGetListOps(void);

// The quality files listed in the section (flags above); the last file's result, 1 when no
// file needed work, 0 for a user settings file path that is not absolute.
INT32 InstInstallQualityFiles(LPCWSTR listFile, LPCWSTR section, UINT32 flags, DriverContext* ctx);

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
VPLX_END_DECLS
