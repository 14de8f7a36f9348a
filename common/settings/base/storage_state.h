// The settings storage's record in a driver context: the INI paths it builds, the display
// language, the user's custom paper sizes, the last setting-file error, the undo copy of the
// font table and the preset snapshots. The storage files own it; other libraries reach it only
// through the Loc*, Uset* and free-size functions of the storage headers.
#pragma once
#include <windows.h>

enum {
    STORAGE_LANGUAGE_CHARS = 16,
    STORAGE_FREE_SIZE_SLOTS = 12,
    FREE_SIZE_SLOT_COUNT = 10,  // of them the user's own free sizes, slots 0-9
    STORAGE_PRESET_SNAPSHOTS = 16,
};

// One custom paper size of the user (slots 0-9), the page custom size (10) and the print
// custom size (11).
typedef struct _FreeSizeSlot {
    WCHAR name[33];  // up to 32 characters (the size of wdmFreeSizeName) and a terminator
    INT32 width;     // 1/1200 inch
    INT32 length;
    INT16 tray;
    INT16 orientation;
} FreeSizeSlot;

// What a printer's installation leaves for the driver (the locale INI's pending values or the
// defaults computed from the user's locale) and the model name of the model INI; filled by the
// install code, read by the property sheets.
typedef struct _InstallDefaults {
    BYTE userCodeFlag;   // 1: a user code is used for print logging
    BYTE fixedCodeFlag;  // 1: the user code is fixed
    WCHAR userCode[9];   // up to 8 characters and a terminator
    UINT16 displayLanguage;
    UINT16 defaultPaper;  // devmode paper code: 1 Letter, 9 A4
    UINT16 defaultUnit;   // 0 millimetres, 1 inches
    UINT16 countryClass;  // 0, 1, 2 or 5
    WCHAR modelName[33];  // up to 32 characters and a terminator
} InstallDefaults;

typedef struct _StorageState {
    WCHAR settingsIniPath[MAX_PATH];  // the user setting file
    WCHAR modelIniPath[MAX_PATH];
    WCHAR vplxIniPath[MAX_PATH];       // install-state INI
    WCHAR installerIniPath[MAX_PATH];  // the installer INI of the driver directory
    WCHAR languageCode[STORAGE_LANGUAGE_CHARS];
    FreeSizeSlot freeSizeSlots[STORAGE_FREE_SIZE_SLOTS];
    INT32 fileLoadError;  // the last setting-file load error (0: none)
    INT32 undoFontTableCount;
    void* undoFontTable;
    void* presetSnapshots[STORAGE_PRESET_SNAPSHOTS];
    UINT32 directiveMask;       // install directives applied (INST_MASK_*)
    INT32 userCodeByDirective;  // the user code was set by an install directive
    InstallDefaults install;
    // While the initialisation worker runs, the done marks of the batch install wait here and are
    // written as its last step (InstWriteHeldDoneMarks), so that a run cut short never leaves a
    // printer marked set up: holdDoneMarks set by the worker, the values -1 when none waits.
    BOOL holdDoneMarks;
    INT32 heldUserDone;     // "BatchInstallDone" of the user settings file
    INT32 heldPrinterDone;  // printer data "BatchInstallDone"
} StorageState;
