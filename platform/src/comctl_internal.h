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

// The shape every control procedure shares. ComctlState gives the state record of control kind
// T: a new one on WM_NCCREATE (replacing what the window had), else the window's; NULL when
// the window is gone or holds another kind. A procedure hands WM_NCCREATE and windows without
// a record to DefWindowProcW.
template <class T> T* ComctlState(HWND h, UINT msg)
{
    UserWnd* w = UserFind(h);
    if (!w) return nullptr;
    if (msg == WM_NCCREATE) {
        delete w->control;
        w->control = new T;
    }
    return dynamic_cast<T*>(w->control);
}
// Answers WM_PAINT: BeginPaint, the painter with the DC and the client rectangle (only while
// the window still exists), EndPaint.
void ComctlPaint(HWND h, void (*paint)(HWND h, HDC dc, const RECT* client));
// Tells the parent of a move of a scroll-like control (trackbar, up-down): WM_VSCROLL when
// vertical, else WM_HSCROLL, with the code in the low word and, when withPos, the position in
// the high word; the control is lParam.
void ComctlTellScroll(HWND h, bool vertical, UINT code, int pos, bool withPos);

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
void ComctlResetImageLists(void);
void ComdlgReset(void);
void ThemeReset(void);
