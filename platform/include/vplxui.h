// The stand-in's headless user interface (not a Win32 API): what tests and host tools use to
// play the user and to look at what the driver showed. Driver code never calls these.
//
// - The scripted user: every modal loop (DialogBoxParamW, MessageBoxW, TrackPopupMenu and later
//   modal calls) asks the registered script to act when its queue runs dry. The script acts
//   through the PlatUi* input helpers below, which deliver the messages Windows would.
// - The iteration cap: a modal loop that runs more iterations than the cap, or that has nothing
//   left to do (empty queue, no timer, the script idle), gives up: the modal call returns its
//   failure value and the trip is counted, so a runaway loop fails a test instead of hanging.
// - The virtual clock of SetTimer: it moves only when a test advances it or when a waiting loop
//   jumps to the next due timer.
// - Records: message boxes, beeps and help calls, in order.
#pragma once
#include "windows.h"
#include "compstui.h"

#define PLAT_UI_MAX_BOX_TEXT 1024
#define PLAT_UI_MAX_BOX_CAPTION 256
#define PLAT_UI_DEFAULT_LOOP_CAP 10000

typedef struct {
    HWND owner;
    WCHAR text[PLAT_UI_MAX_BOX_TEXT];        // truncated, always terminated
    WCHAR caption[PLAT_UI_MAX_BOX_CAPTION];  // "Error" for a NULL caption, as Windows shows it
    UINT flags;
    int answer;  // the button id the box returned
} PLAT_UI_MSGBOX;

typedef struct {
    HWND window;
    WCHAR file[MAX_PATH];
    UINT command;
    ULONG_PTR data;
} PLAT_UI_HELPCALL;

// The scripted user. onModal: called with the modal window (a dialog) when its loop has nothing
// queued; iteration counts from 0 for that loop. Answer TRUE when it acted, FALSE when it has
// nothing to do. onMessageBox: the button id to answer (0: the default button). onMenu: the
// command id chosen from a popup menu (0: none). Any callback may be NULL.
typedef struct {
    void* context;
    BOOL (*onModal)(void* context, HWND modal, UINT iteration);
    int (*onMessageBox)(void* context, const PLAT_UI_MSGBOX* box);
    UINT (*onMenu)(void* context, HMENU menu, HWND owner);
} PLAT_UI_SCRIPT;

// Window-drawing service installed by the GDI for windows: the device context of a window's
// client area for BeginPaint/GetDC, and its release.
typedef struct {
    HDC (*getWindowDC)(HWND window, const RECT* clip);
    void (*releaseWindowDC)(HWND window, HDC dc);
} PLAT_UI_PAINT_SERVICES;

// One themed part drawn through DrawThemeBackground.
typedef struct {
    HDC dc;
    WCHAR className[32];  // the theme's class, as OpenThemeData found it in the list
    int part, state;
    RECT rect;
} PLAT_UI_THEME_DRAW;

VPLX_BEGIN_DECLS
// Destroys every window of every thread, forgets the classes that modules registered, the
// records, the script, the key map, the clipboard and timers; puts the clock at 0 and the cap at
// its default. For test isolation.
void PlatUiReset(void);

// --- scripted user, modal loops ----------------------------------------------------------------
// Installs a script (copied; NULL removes it); returns nothing.
void PlatUiSetScript(const PLAT_UI_SCRIPT* script);
// Maximum iterations of one modal loop (0 restores the default).
void PlatUiSetLoopCap(UINT iterations);
// How many modal loops gave up, and the reason of the last one ("" when none).
UINT PlatUiGetLoopFailures(void);
const char* PlatUiGetLastLoopFailure(void);
// Depth of nested modal loops now running.
UINT PlatUiGetModalDepth(void);

// --- records ----------------------------------------------------------------------------
UINT PlatUiGetMessageBoxCount(void);
BOOL PlatUiGetMessageBox(UINT index, PLAT_UI_MSGBOX* box);
UINT PlatUiGetBeepCount(void);
UINT PlatUiGetBeep(UINT index);
UINT PlatUiGetHelpCallCount(void);
BOOL PlatUiGetHelpCall(UINT index, PLAT_UI_HELPCALL* call);
void PlatUiClearRecords(void);

// --- virtual clock --------------------------------------------------------------------------
DWORD PlatUiGetClock(void);
// Moves the clock on; due timers of the calling thread become WM_TIMER messages of its queue
// (each timer at most once per retrieval, as Windows coalesces them).
void PlatUiAdvanceClock(DWORD ms);

// --- input state ------------------------------------------------------------------------------
// GetKeyState answers from this map: down sets the high bit, toggled the low bit.
void PlatUiSetKeyState(int vk, BOOL down, BOOL toggled);
void PlatUiResetKeys(void);

// --- the user's actions (deliver the messages Windows sends for them) ----------------------------
// Mouse click at a point of the window's client area (centre when pt is NULL): WM_LBUTTONDOWN,
// WM_LBUTTONUP, through the window's procedure as posted input, then the queue is pumped.
BOOL PlatUiClick(HWND window, const POINT* pt);
BOOL PlatUiDoubleClick(HWND window, const POINT* pt);
// Keys to the window that has the focus (or the given window): WM_KEYDOWN, WM_CHAR for
// characters, WM_KEYUP, through IsDialogMessageW of the window's dialog.
BOOL PlatUiPressKey(HWND window, UINT vk);
// Types text into the window (focus first): WM_CHAR for each unit.
BOOL PlatUiType(HWND window, LPCWSTR text);
// Selects an entry of a combo box or list box as the user does (drop-down, choose, close), with
// the notifications of a user's choice; for a list box with multiple selection, toggles it. On a
// tab control it clicks tab `index`, on a list view row `index`, on a tree view the index-th
// item shown from the top.
BOOL PlatUiSelect(HWND control, int index);
// Clicks the child of a dialog with that id (a button: WM_LBUTTONDOWN/UP on it).
BOOL PlatUiClickItem(HWND dialog, int id);
// A scroll-bar action as the user's click on its part: SB_LINE*, SB_PAGE*, or SB_THUMBTRACK to a
// position (then SB_THUMBPOSITION), each followed by SB_ENDSCROLL. On a trackbar the same codes
// (TB_*, and TB_TOP / TB_BOTTOM) move the thumb; on an up-down control SB_LINEUP and SB_LINEDOWN
// click its up and down arrows.
BOOL PlatUiScroll(HWND scrollBar, UINT code, int position);
// Pumps the calling thread's queue until it is empty (no waiting, no timers); the count.
UINT PlatUiPump(void);

// --- looking at windows -------------------------------------------------------------------------
// The window tree under a window (NULL: every top-level window of the thread), one line per
// window, indented by depth: class, id, rectangle in the parent's client coordinates, style,
// state, text (password edits masked) and the control's state. UTF-8; the length needed is
// returned, and at most size - 1 bytes and a terminator are written.
DWORD PlatUiDescribeTree(HWND root, char* out, DWORD size);

// --- templates from bytes of known size ------------------------------------------------------------
// Checks a dialog template (plain or extended): TRUE with its control count, or FALSE with the
// reason in words.
BOOL PlatUiCheckDialogTemplate(const BYTE* bytes, SIZE_T size, UINT* controls, char* reason, DWORD reasonSize);
// The text of a dialog template (plain or extended): its caption (caption TRUE) or the text of
// its control controlId, copied into buf (capacity characters, terminated). The length copied;
// 0 for a control without words (an ordinal text), -1 when the template is malformed or has no
// such control.
INT PlatUiDialogTemplateText(const BYTE* bytes, SIZE_T size, BOOL caption, UINT controlId, LPWSTR buf, INT capacity);
// CreateDialogIndirectParamW for a template whose size is known (nothing past it is read).
HWND PlatUiCreateDialogFromBytes(HINSTANCE instance, const BYTE* bytes, SIZE_T size, HWND parent, DLGPROC proc,
                                 LPARAM param);
// CreateDialogParamW of a module's template the way a property sheet makes its pages: a child
// of parent (required) with the template's caption, frame and pop-up styles taken off.
HWND PlatUiCreateSheetPage(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
// A menu from a menu template of known size, or NULL when it is malformed.
HMENU PlatUiMenuFromBytes(const BYTE* bytes, DWORD size);

// --- clipboard stand-in ---------------------------------------------------------------------------
BOOL PlatUiSetClipboardText(LPCWSTR text);

// --- visual styles (uxtheme.h) --------------------------------------------------------------
// Switches the session's visual styles on or off (off after PlatUiReset).
void PlatUiSetThemeActive(BOOL active);
UINT PlatUiGetThemeDrawCount(void);
BOOL PlatUiGetThemeDraw(UINT index, PLAT_UI_THEME_DRAW* draw);

// --- services -------------------------------------------------------------------------------
void PlatUiSetPaintServices(const PLAT_UI_PAINT_SERVICES* services);

// --- the print UI's sheets ----------------------------------------------------------------------
// A driver's sheet as the system's print UI opens it: the common property-sheet service runs a
// function of the print UI at the top, which adds the driver's function (with its argument, the
// document or device property header) as its child and gives the frame its title and buttons:
// "<printer> Printing Preferences" (the printers folder's Printing Preferences),
// "<printer> Document Properties" (an application's document properties) or
// "<printer> Properties" (the printer's own properties), with OK, Cancel and Apply. The answer
// and *result are CommonPropertySheetUIW's; the result is what the driver's function set last
// through CPSFUNC_SET_RESULT (0 when it set none). opener: a PLAT_UI_SHEET_* kind; another fails.
typedef enum {
    PLAT_UI_SHEET_PREFERENCES = 1,
    PLAT_UI_SHEET_DOCUMENT = 2,
    PLAT_UI_SHEET_PRINTER = 3,
} PLAT_UI_SHEET_OPENER;
LONG PlatUiOpenDriverSheet(HWND owner, UINT opener, LPCWSTR printerName, PFNPROPSHEETUI driverSheets, LPARAM header,
                           LPDWORD result);
VPLX_END_DECLS
