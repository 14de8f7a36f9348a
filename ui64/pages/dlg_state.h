// The property pages' record of a driver context (WorkArea::dialog): the state of the open
// pages that the page procedure, the control types and the drawing helpers share, and the
// picture state of the picture drawing. It is made on first use and freed with its context.
#pragma once
#include "settings/context/context_pages.h"

// How pictures are being drawn for this context (res_pictures.h).
typedef struct _PictureState {
    INT32 batch;              // 1 while layers are composed off screen
    INT32 baseDrawn;          // 1 after a base picture fixed the composition size
    HDC offscreenDC;          // composition target of a batch
    HBITMAP savedBitmap;      // what the off-screen DC held before the composition bitmap
    HBITMAP offscreenBitmap;  // the composition bitmap of a batch
    HDC callerDC;             // when set, pictures draw here instead of on a window DC
    HBITMAP callerBitmap;     // a ready bitmap to draw for picture id 0; taken on use
    INT32 baseWidth, baseHeight;
    INT32 adjust[6];         // brightness, contrast, saturation, red, green, blue (50 = as is)
    COLORREF keyBackground;  // shown behind transparent pixels
    INT32 adjustedRequest;   // 1: the next picture control draws colour-adjusted
} PictureState;

struct _DialogState {
    PictureState pictures;
    UINT16 firstPageId;  // the first page that received WM_INITDIALOG
    INT32 accepted;      // a modal sub-dialog closes with an accepting button
    INT32 refreshGuard;
    INT32 layoutPending;
    INT32 fileDialogResult;
    HDC paintDC;          // the DC of the WM_PAINT in progress
    UINT16 buttonTextId;  // drawn by the button face (0 "...", 0xFFFF nothing)
    INT32 applying;       // 1 during OK/Apply
    UINT16 lastCommandId;
    INT32 initialised;          // 1 once every control row got its node, item and home id
    UINT16 adjustBlock[16];     // this context's copy of the colour sample's extra block (kind 1)
    UINT16 watermarkBlock[16];  // this context's copy of the preview's extra block (kind 8)
    // The item tip (dlg_tips.h): one per context.
    HWND tipWindow;         // NULL = none
    UINT16 tipControlId;    // the control it describes
    INT32 tipKey;           // entry index, y or x: whether a request describes the same thing
    UINT_PTR tipTimer;      // 0 = not pending
    HWND tipControlWindow;  // the described control's window
    HWND tipPage;           // the page window that owns the tip and its timer
    // Cursors of the clickable controls and the lock overlays.
    HCURSOR savedCursor;        // kept while the hand or pressed cursor shows
    HCURSOR handCursor;         // cursor 8000 of the string library
    HCURSOR pressedCursor;      // cursor 8001
    INT32 cursorShown;          // 0 none, 1 hand, 2 pressed
    COLORREF buttonFaceColour;  // COLOR_BTNFACE when the pages were initialised
    HBRUSH buttonFaceBrush;     // of buttonFaceColour; freed with the record
    HBRUSH whiteBrush;          // white; freed with the record
    // The lock overlays (dlg_refresh.h).
    HWND focusedOverlay;         // the overlay that last got the focus
    WNDPROC overlayClassProc;    // the STATIC class procedure the overlays hand messages to
    INT32 conflictOpen;          // 1 while a resolving dialog opened for a conflict runs
    FeatureNode* resolvingNode;  // the node that dialog resolves
    INT32 subDialogDepth;        // sub-dialogs open now (each holds one devmode snapshot)
    // What the last file dialog chose (dlg_file_dialogs.h): the path, or for several files the
    // folder and the names each ended by a NUL and a final NUL; the offset of the first name
    // (both reached through PgPresetChosenFilePath and PgPresetChosenFileNameOffset);
    // the setting-file action pending in the manager dialog (0, 5001 save, 5002 load, 5003 delete).
    WCHAR chosenPath[1025];
    INT32 chosenNameOffset;
    INT32 pendingFileAction;
    INT32 locksChanged;           // 1 once the limitation dialog was confirmed; the device sheet's apply clears it
    WCHAR savedDriverVersion[9];  // the driver version while a version dialog shows a substitute
    UINT32 refreshRuns;           // page refreshes run so far (a figure for tests and benchmarks)
};

VPLX_BEGIN_DECLS
// The context's record, made (zeroed, key background COLOR_BTNFACE, adjustments 50) on first
// use; NULL without a context or memory.
DialogState* DlgGetState(DriverContext* ctx);
// Installs the release of the records with the settings library (the library's load does it).
void DlgInstallStateRelease(void);
VPLX_END_DECLS
