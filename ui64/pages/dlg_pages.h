// Sheet pages and the page dialog procedure: the page rows become property pages of the
// document or device sheet, or modal dialogs; every page runs DlgPageProc, which initialises
// the pages of a context once, lays each page out, shows its controls by their rule states and
// does the closing work of its buttons.
// A control's messages go to its type's handler (controls/ctl_dispatch.h); a handled change
// refreshes the page (dlg_refresh.h); help, tips and alerts are answered here, the Apply work is
// dlg_apply.h's and the closing buttons' dlg_closing.h's.
#pragma once
#include "pages/dlg_state.h"
#include <prsht.h>
#include <compstui.h>

// Private window messages of the pages.
enum { DLG_MSG_DEFERRED_ALERT = 0x8001, DLG_MSG_LAYOUT = 0x8006 };
// The extra OK-side buttons of a sheet: save as a new preset, overwrite the current one.
enum { DLG_CMD_SAVE_NEW = 11111, DLG_CMD_OVERWRITE = 22222 };
#define DLG_CHANGE_WANT_SAVE_NEW 0x80000000u
#define DLG_CHANGE_WANT_OVERWRITE 0x40000000u
#define DLG_CHANGE_OK_RUNS_EXTRA 0x800000u
// Control flags: the control's command saves the settings as a new preset; the control gets no
// context help under the pointer (Ctrl+Shift+right double click sends it to the modules).
#define DLG_CONTROL_SAVES_PRESET 0x2000000u
#define DLG_CONTROL_NO_CONTEXT_HELP 0x20000000u
// The feature-module event of such a control (EVENT_HIDDEN_GESTURE) carries a PgControlEventData.
// Command that presses the sheet's OK button.
#define DLG_CMD_PRESS_OK 32771
// Largest preset index the preset list holds (entries 0-15).
#define DLG_PRESET_LIMIT 16
// Item 37 holds a preset as index + 119.
#define DLG_PRESET_BASE 119
// The user print macro item holds a quality list entry as index + 32.
#define DLG_QUALITY_BASE 32

// The add-page function of the common property-sheet library and its sheet handle, as the
// sheet entry points store them for a context.
typedef LONG_PTR(CALLBACK* DlgAddPageFn)(HANDLE sheet, UINT function, LPARAM first, LPARAM second);

VPLX_BEGIN_DECLS
// Runs the common property-sheet library's CommonPropertySheetUIW (compstui.dll, loaded for
// this call only) with the callback; its result, or -1 when the library or the function is
// missing.
LONG DlgRunCommonPropertySheet(HWND owner, PFNPROPSHEETUI callback, LPARAM param, LPDWORD result);
// Adds the pages of sheet kind (1 document, 2 device) to the sheet through addPage: each page
// row with that flag whose symbol's rule does not disable it, in table order; the number of
// pages the function accepted. 0 without context or function.
INT32 DlgAddSheetPages(DriverContext* ctx, INT32 kind, DlgAddPageFn addPage, HANDLE sheet);
// Dialog procedure of a property page (WM_INITDIALOG takes the context from the page record's
// lParam), then DlgPageProc.
INT_PTR CALLBACK DlgSheetPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The page procedure of every page and sub-dialog; WM_INITDIALOG's lParam is the context.
INT_PTR CALLBACK DlgPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// One-time initialisation of the pages of a context: every control row gets its item, its
// description node and its home id (a control whose symbol names no item takes the item of
// the feature its Identity node stands for); the change flags are cleared, the preset's name and
// comment read, the baseline for Cancel kept. Returns at once when the given page (NULL: the
// first) already has a control with a node.
void DlgInitPages(DriverContext* ctx, PageRow* page);
// Fits the children of a page window into its client area (scaled down when they do not fit),
// shows the frames and labels, shows and greys the controls of the page's rows by their rule
// states and enables the page.
void DlgLayoutPage(DriverContext* ctx, HWND page);
// The control row under a screen point: the last row of the page whose window exists, holds
// the point and is not hidden; NULL otherwise.
ControlRow* DlgHitTestControl(PageRow* page, int x, int y);
// 1 when any item of the context has its written bits set; DlgClearItemWriteBits clears them.
INT32 DlgAnyItemWritten(DriverContext* ctx);
void DlgClearItemWriteBits(DriverContext* ctx);
// The preset to append: item 37 becomes count + 118 for a list below DLG_PRESET_LIMIT entries;
// FALSE (nothing changed) when the list is full.
BOOL DlgSetAppendedPreset(DriverContext* ctx, INT32 count);
// Reads the preset's name and comment of list entry index into the narrow buffers of items
// 925 and 926 (each converted within its own size). FALSE for an index outside 0-15.
BOOL DlgLoadPresetTexts(DriverContext* ctx, INT32 index);
// The watermark the settings name when the pages open: while the watermark function is on and
// vdmWmID is an entry of the stamp list, a kind 1-3 watermark is loaded from it (TRUE);
// otherwise the function is switched off and vdmWmID cleared (FALSE).
BOOL DlgCheckInitialWatermark(DriverContext* ctx);
// Makes a page as a dialog without a sheet (parent may be NULL), for showing or picturing it;
// the page's window, or NULL.
HWND DlgCreatePageWindow(DriverContext* ctx, UINT16 pageId, HWND parent);
VPLX_END_DECLS
