// What the feature modules' dialog halves share: finding a control of a page, telling whether a
// WM_COMMAND comes from the control itself, warning boxes captioned with the printer name, and
// the focus after a warning.
#pragma once
#include "pages/dlg_state.h"

VPLX_BEGIN_DECLS
// A control that a module's dialog half drives by id, with the page it drives it on: each
// module lists its own (PgXxxDrivenControls) and a test looks every one up in the page tables.
typedef struct ModControlRef {
    UINT16 pageId;
    UINT16 controlId;
} ModControlRef;

// The row of dialog control id on the page (NULL page: the first page that has one); NULL when
// there is none.
ControlRow* ModControl(DriverContext* ctx, PageRow* page, UINT16 controlId);
// TRUE when the message is a WM_COMMAND whose low word is the control's own id.
BOOL ModIsOwnCommand(const ControlRow* control, UINT message, WPARAM wParam);
// TRUE when control is a row with the id.
BOOL ModIs(const ControlRow* control, UINT16 controlId);
// Shows resource string textId in a warning box (flags added to MB_ICONWARNING) owned by the
// page's window, captioned with the printer name; the button the user chose (IDOK for a box
// that could not be shown).
int ModWarn(DriverContext* ctx, PageRow* page, UINT textId, UINT flags);
// Moves the focus to the page's child controlId (nothing when the page has no window or child).
void ModFocus(PageRow* page, UINT16 controlId);
// The window of the page's child controlId: the row's window, else the dialog child; NULL.
HWND ModWindow(DriverContext* ctx, PageRow* page, UINT16 controlId);
// The selected position of a combo box or list box (its class decides), -1 for none.
INT32 ModSelection(HWND window);
// Selects position index of a combo box or list box.
void ModSelect(HWND window, INT32 index);
// Number of entries of a combo box or list box, 0 without a window.
INT32 ModEntryCount(HWND window);
// Item data of entry index of a combo box or list box; -1 when there is none.
LONG_PTR ModEntryData(HWND window, INT32 index);
// The text of entry index into buf (capacity characters, always terminated); its length, or 0.
INT32 ModEntryText(HWND window, INT32 index, LPWSTR buf, INT32 capacity);
// Adds a text with item data at the end (insertAt < 0) or at position insertAt; the position, or
// -1.
INT32 ModAddEntry(HWND window, LPCWSTR text, LONG_PTR data, INT32 insertAt);
// Removes entry index; removes every entry for index -1.
void ModRemoveEntry(HWND window, INT32 index);
// Sets every entry's item data to its position.
void ModRenumberEntries(HWND window);
// Fills an owner-drawn list row's rectangle in the system colours of its state (greyed: the
// button face with grey text; selected: the highlight; else the window with menu text) and makes
// them the DC's text and background colours; the colours replaced go to *oldText and *oldBack.
// The system-colour index of the text.
int ModPaintRowBackground(HDC dc, const RECT* r, BOOL greyed, UINT itemState, COLORREF* oldText, COLORREF* oldBack);
VPLX_END_DECLS
