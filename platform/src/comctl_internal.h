// Internals of the common controls (comctl_*.cpp): the class registrations the window layer
// calls at start-up, the notification helper every control uses, the scripted user's actions
// on these controls, and the resets for test isolation.
#pragma once
#include "user_internal.h"
#include <commctrl.h>

// Registers the common-control classes among the system's classes (called once by the window
// layer together with its own).
void ComctlRegisterClasses(void);
void ComctlRegisterTab(void);
void ComctlRegisterTree(void);
void ComctlRegisterTrackbar(void);
void ComctlRegisterUpDown(void);
void ComctlRegisterListView(void);
void ComctlRegisterTooltip(void);

// Sends WM_NOTIFY to the control's parent with the header filled in (hwndFrom, idFrom, code);
// the parent's answer. hdr points at the first field of a larger notification record.
LRESULT ComctlNotify(HWND control, UINT code, NMHDR* hdr);
// The character cell of the control's font (the default dialog font's when it has none).
void ComctlCell(HWND control, int* width, int* height);
// Copies a text into a caller's buffer of cch characters (cut, always terminated when cch > 0).
void ComctlCopyText(const std::u16string& text, LPWSTR out, int cch);
// A caller's text (NULL and LPSTR_TEXTCALLBACKW read as empty).
std::u16string ComctlTextOf(LPCWSTR text);

// The scripted user on a common control: -1 when the window is none of them, else TRUE/FALSE.
int ComctlUserSelect(HWND control, int index);
int ComctlUserScroll(HWND control, UINT code, int position);
int ComctlTabUserSelect(HWND control, int index);
int ComctlListUserSelect(HWND control, int index);
int ComctlTreeUserSelect(HWND control, int index);
int ComctlTrackbarUserAction(HWND control, UINT code, int position);
int ComctlUpDownUserAction(HWND control, UINT code, int position);

// Forgets the state of the sheets, file dialogs and themes (PlatUiReset).
void ComctlResetSheets(void);
void ComdlgReset(void);
void ThemeReset(void);
