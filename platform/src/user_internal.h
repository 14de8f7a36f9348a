// Internals of the headless window layer shared by the user_*.cpp files: the window and class
// records, the thread queues, the control classes' registration and the dialog template model.
//
// Windows are used by the thread that made them (as Windows requires of most window calls); the
// table itself is guarded so that lookups from other threads are safe. A window record is found
// by handle on every use: after any call that runs a window procedure the record may be gone.
#pragma once
#include "internal.h"
#include <vplxui.h>
#include <deque>
#include <map>
#include <string>
#include <vector>

// --- classes -----------------------------------------------------------------------------
struct UserClass {
    std::u16string name;
    HINSTANCE module;  // NULL for the system's classes
    UINT style;
    WNDPROC proc;
    int clsExtra, wndExtra;
    HICON icon, iconSmall;
    HCURSOR cursor;
    HBRUSH background;
    std::u16string menuName;
    bool system;
};

// --- windows -----------------------------------------------------------------------------
struct UserScrollState {
    int min, max, pos, trackPos;
    UINT page;
};

// A control's own state, owned by the window record and freed with it.
struct UserControl {
    virtual ~UserControl() {}
    // One line of state for the window tree ("" for none).
    virtual std::string Describe() const { return std::string(); }
    // The character that stands for each of the text's characters when it is shown (0: none).
    virtual WCHAR PasswordChar() const { return 0; }
};

struct UserWnd {
    HWND handle;
    UserClass* cls;
    DWORD style, exStyle;
    UINT_PTR id;
    HINSTANCE instance;
    HWND parent, owner;
    std::vector<HWND> children;  // z-order: first is the top
    RECT rect;                   // window rectangle, parent's client coordinates (screen for top-level)
    std::u16string text;
    WNDPROC proc;
    LONG_PTR userData;
    std::vector<BYTE> extra;  // cbWndExtra bytes (a dialog's DWLP_* words live here)
    DWORD thread;
    HMENU menu;
    HFONT font;  // kept by controls and dialogs that take WM_SETFONT
    std::map<std::u16string, HANDLE> props;
    bool hasUpdate, erase;
    RECT update;  // client coordinates
    bool destroying, created;
    UserScrollState scroll[2];  // SB_HORZ, SB_VERT of a window with scroll bars
    bool barShown[2];           // those bars shown in the window's frame (ShowScrollBar)
    UserControl* control;
    // Dialogs.
    bool isDialog, modal, ended;
    INT_PTR result;
    int baseX, baseY;  // dialog base units of the dialog font
    HWND savedFocus;
    UINT defId;
};

// Handles are never reused within a session, so a stale handle is refused, never followed.
UserWnd* UserFind(HWND h);
// The record or NULL with ERROR_INVALID_WINDOW_HANDLE.
UserWnd* UserCheck(HWND h);
UserClass* UserFindClass(LPCWSTR name, HINSTANCE module);
// Registers a system class (the controls do at start-up of the layer).
void UserRegisterSystemClass(LPCWSTR name, UINT style, WNDPROC proc, int wndExtra, HCURSOR cursor, HBRUSH background);
void UserEnsureSystemClasses(void);
// All windows of the table, top-level ones first in creation order.
std::vector<HWND> UserAllWindows(void);
std::vector<HWND> UserTopLevelWindows(DWORD thread);
// Client area insets of a window's frame from its styles.
void UserFrameInsets(DWORD style, DWORD exStyle, RECT* insets);
// Screen position of a window's client area origin.
POINT UserClientOrigin(UserWnd* w);
bool UserIsTopLevel(UserWnd* w);
// Sends a WM_COMMAND notification (code, control id, control) to the control's parent.
LRESULT UserNotifyParent(HWND control, UINT code);
// Sends a message to the parent (NULL parent: nothing, 0).
LRESULT UserSendToParent(HWND control, UINT msg, WPARAM wParam, LPARAM lParam);
// The class name of a window, for class checks of the controls.
bool UserIsClass(HWND h, const char16_t* name);
void UserInvalidate(HWND h);

// --- messages, timers, painting -------------------------------------------------------------
// Removes every queued message and timer of a window being destroyed.
void UserForgetWindowMessages(HWND h);
bool UserThreadHasTimers(DWORD thread);
// Moves the virtual clock to the thread's next timer due later than now; false when none is.
bool UserJumpToNextTimer(DWORD thread);
void UserResetMessages(void);
const PLAT_UI_PAINT_SERVICES* UserPaintServices(void);

// --- focus and input ----------------------------------------------------------------------
void UserWindowGone(HWND h);  // focus, capture and active window forget it
void UserResetInput(void);
bool UserKeyDown(int vk);

// --- dialogs ------------------------------------------------------------------------------
struct UserDlgItem {
    DWORD helpId, exStyle, style;
    short x, y, cx, cy;
    DWORD id;
    std::u16string cls;  // empty when clsOrd is used
    WORD clsOrd;
    std::u16string title;  // empty when titleOrd is used
    WORD titleOrd;
    bool titleIsOrd;
    std::vector<BYTE> creationData;
};

struct UserDlgTemplate {
    bool extended;
    DWORD helpId, exStyle, style;
    short x, y, cx, cy;
    std::u16string menu, cls, title;
    WORD menuOrd, clsOrd;
    WORD pointSize, weight;
    BYTE italic, charset;
    std::u16string face;
    std::vector<UserDlgItem> items;
};

// Parses a plain or extended dialog template of `size` bytes; false (with a reason) when it is
// malformed or does not fit. Nothing outside the bytes is read.
bool UserParseDialogTemplate(const BYTE* data, SIZE_T size, UserDlgTemplate* out, const char** reason);
// Writes a template model as an extended template (the layout the reader takes), so that a
// caller can be shown the bytes and change them in place.
void UserWriteDialogTemplate(const UserDlgTemplate& t, std::vector<BYTE>* out);
// The class name of a predefined control ordinal (0x80-0x85), or NULL.
const char16_t* UserControlClassFromOrdinal(WORD ord);
// Dialog font handles: one shared handle per face, size, weight and italic.
HFONT UserDialogFont(const std::u16string& face, int pointSize, int weight, bool italic);
// Character cell of a font handle (average width and height in pixels); false for no font.
bool UserFontCell(HFONT font, int* width, int* height, std::u16string* face, int* pointSize);
void UserResetDialogs(void);
// Makes a dialog from a parsed template (modeless, or modal for the caller's own loop) and
// loads a module's template; false / NULL as CreateDialogParamW would fail.
HWND UserCreateDialogFromTemplate(HINSTANCE instance, const UserDlgTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                                  bool modal);
bool UserLoadDialogTemplate(HINSTANCE instance, LPCWSTR name, UserDlgTemplate* t);
// The dialog that a window belongs to (itself or its nearest dialog ancestor), or NULL.
HWND UserOwningDialog(HWND h);
// Runs the modal loop of a dialog until EndDialog or destruction; false when it gave up.
bool UserRunModalLoop(HWND dialog);
// Marks a modal loop's failure (counted; the reason kept).
void UserLoopFailed(const char* reason);
// The iteration cap of modal loops.
UINT UserLoopCap(void);
// The script's choice from a popup menu (0: none).
UINT UserScriptMenu(HMENU menu, HWND owner);

// --- controls -----------------------------------------------------------------------------
void UserRegisterButton(void);
void UserRegisterStatic(void);
void UserRegisterEdit(void);
void UserRegisterLists(void);
void UserRegisterScrollBar(void);
// Actions of the scripted user that bypass the mouse (the list part of a combo box, a
// scroll bar's parts).
BOOL UserListUserSelect(HWND control, int index);
BOOL UserScrollUserAction(HWND control, UINT code, int position);
// A control's state record, when the window is of that control kind.
template <class T> T* UserControlOf(HWND h)
{
    UserWnd* w = UserFind(h);
    return w ? dynamic_cast<T*>(w->control) : nullptr;
}

// --- resources ------------------------------------------------------------------------------
void UserResetResources(void);
// Reads a menu template (version 0) of `size` bytes into a new menu; false when malformed.
bool UserParseMenuTemplate(const BYTE* p, DWORD size, HMENU* out);
// The image of an icon or cursor for the drawing layer: its size and its DIB (colour rows and
// mask rows; NULL for the system's own, which have no picture yet).
bool UserIconImage(HICON h, int* width, int* height, const BYTE** dib, DWORD* size);
// The clipboard's text ("" when none).
std::u16string UserClipboardText(void);
void UserResetClipboard(void);
void UserResetRecords(void);

// --- common controls, common dialogs, themes (comctl_*.cpp, comdlg_*.cpp, uxtheme.cpp) -------------
void ComctlRegisterClasses(void);
// The scripted user on a common control: -1 when the window is none of them.
int ComctlUserSelect(HWND control, int index);
int ComctlUserScroll(HWND control, UINT code, int position);
void ComctlResetSheets(void);
void ComctlResetImageLists(void);
void ComdlgReset(void);
void ThemeReset(void);
