// The property sheet a driver context serves, as the sheet entry points fill it: the caller's
// mode bits are docPropertiesMode of the work record; here the caller's devmodes with the
// sizes of their buffers, the common property-sheet callback and its sheet handle, the sheet
// kind and whether the user has applied it. The sheet entry points and the commit of a sheet
// own it.
#pragma once
#include <windows.h>
#include <compstui.h>

typedef struct _SheetState {
    const DEVMODEW* inputDevmode;  // the caller's input devmode, or NULL
    DWORD inputSize;               // bytes readable there (0: the sizes its header claims)
    DEVMODEW* outputDevmode;       // the caller's output devmode, or NULL
    DWORD outputSize;              // bytes of the output buffer; nothing is written beyond them
    PFNCOMPROPSHEET callback;      // NULL when no common property sheet is involved
    HANDLE sheetHandle;
    INT32 sheetKind;              // SHEET_KIND_DOCUMENT or SHEET_KIND_DEVICE
    INT32 applied;                // 1 once the user applied the sheet
    BYTE rememberedMatching[4];   // colour-matching values the quality module remembered
    BYTE rememberedMatchingMask;  // bits 1, 2, 4, 8: which of the four are filled
    INT32 freeSizeSlot;           // the custom-size list dialog's current slot (0-9)
    INT32 mayChange;              // device sheet: 1 when the user may change the printer's settings
    BYTE* deviceDefaults;         // document sheet: the value block after the printer's reported
                                  // defaults were applied (kept for Cancel), or NULL
    void* presetRestoreList;      // the preset maintenance dialog's refresh-restore list, or NULL
} SheetState;
enum { SHEET_KIND_DOCUMENT = 1, SHEET_KIND_DEVICE = 2 };
