// The dialog manager: dialogs made from templates (the window, its font, its controls in
// template order, WM_INITDIALOG and the first focus), the dialog class's procedure with the
// dialog-procedure rules (DWLP_MSGRESULT, the messages whose answer is the return value), the
// keyboard navigation of IsDialogMessageW, dialog units, and the dialog item helpers.
#include "user_internal.h"
#include <algorithm>
#include <mutex>

namespace {
// The address of a record doubles as the HFONT handed out. The cell is worked out once, when the
// record is made, and the records live until UserResetDialogs.
struct UserFont {
    std::u16string face;
    int pointSize, weight;
    bool italic;
    int cellWidth, cellHeight;
};
std::mutex g_fontLock;
// The list itself is allocated once and not destroyed at exit, so code running during static
// destruction can still use it. Callers hold g_fontLock.
std::vector<UserFont*>& Fonts()
{
    static auto* f = new std::vector<UserFont*>;
    return *f;
}

// The character cell of a font of that size on a 96-dpi screen: the height of the cell with its
// internal leading and the average character width of the common dialog faces, until the drawing
// layer measures real font files.
void CellFor(int pointSize, int* width, int* height)
{
    // Sizes of zero or less count as 8 points. For 8 points: MulDiv gives 11 pixels, the height is
    // (1331 + 50) / 100 = 13 and the width (598 + 50) / 100 = 6, so a 6 x 13 cell.
    int pixels = MulDiv(pointSize > 0 ? pointSize : 8, 96, 72);
    *height = (pixels * 121 + 50) / 100;
    *width = (*height * 46 + 50) / 100;
    // A 1-point font comes to 1 pixel and a computed width of 0; without the minimum every
    // horizontal dialog unit would collapse to nothing.
    if (*width < 1) *width = 1;
    if (*height < 1) *height = 1;
}

// Base units of a dialog without a font of its own: the system font's 8 x 16.
const int kSystemBaseX = 8, kSystemBaseY = 16;

// DefDlgProcW uses this to choose between the procedure's own return value and the DWLP_MSGRESULT
// slot. The colour range includes WM_CTLCOLORDLG.
bool IsSpecialResult(UINT msg)
{
    // Messages whose dialog-procedure return value is the answer itself.
    return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM ||
           msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON || msg == WM_INITDIALOG;
}

// Tests the control's own style bits and not its ancestors', so it also works while the dialog is
// still hidden, as it is when CreateFromTemplate looks for the first tab stop.
bool Tabbable(HWND h)
{
    UserWnd* w = UserFind(h);
    return w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// With a message the control is asked about that very key, as IsDialogMessageW needs; with null it
// is asked in general. The call is synchronous and runs the control's procedure.
UINT DlgCode(HWND h, MSG* m) { return (UINT)SendMessageW(h, WM_GETDLGCODE, m ? m->wParam : 0, (LPARAM)m); }

// Focus on a control the way the dialog manager gives it: an edit gets all its text selected.
void FocusControl(HWND dlg, HWND c)
{
    if (!c) return;
    // SetFocus runs focus handlers that may destroy the control or the dialog, hence the IsWindow
    // test and the fresh lookup of the dialog afterwards.
    SetFocus(c);
    if (IsWindow(c) && (DlgCode(c, nullptr) & DLGC_HASSETSEL)) SendMessageW(c, EM_SETSEL, 0, -1);
    UserWnd* d = UserFind(dlg);
    if (d) d->savedFocus = c;
}

HWND FindDefaultButton(HWND dlg)
{
    UserWnd* d = UserFind(dlg);
    if (!d) return NULL;
    for (HWND c : d->children)
        if (DlgCode(c, nullptr) & DLGC_DEFPUSHBUTTON) return c;
    return NULL;
}

// Moves the default-button look to the button with that id (or to none).
void SetDefaultLook(HWND dlg, HWND newDefault)
{
    // Passing NULL takes the look away from whichever button has it. The child list is copied
    // because the messages sent below run control code that could change it.
    UserWnd* d = UserFind(dlg);
    if (!d) return;
    std::vector<HWND> kids = d->children;
    for (HWND c : kids) {
        // The code is read once, before either change, so a button that already is the default and
        // stays so gets no message.
        UINT code = DlgCode(c, nullptr);
        if ((code & DLGC_DEFPUSHBUTTON) && c != newDefault) SendMessageW(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if ((code & DLGC_UNDEFPUSHBUTTON) && c == newDefault) SendMessageW(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

// Works in a fixed order: font and base units, frame size and position, the window, its dialog
// fields, the controls, WM_INITDIALOG, focus, and showing last. Window messages run code outside
// this function that may destroy the dialog, so its existence is tested again between stages. NULL
// means no dialog remains.
HWND CreateFromTemplate(HINSTANCE instance, const UserDlgTemplate& t, HWND parent, DLGPROC proc, LPARAM param, bool modal)
{
    HFONT font = NULL;
    int baseX = kSystemBaseX, baseY = kSystemBaseY;
    if (t.style & DS_SETFONT) {
        // A weight of 0 in the template becomes 400, the normal weight. The font's cell then
        // replaces the 8 x 16 base units for all conversions below.
        font = UserDialogFont(t.face, t.pointSize, t.weight ? t.weight : 400, t.italic != 0);
        UserFontCell(font, &baseX, &baseY, nullptr, nullptr);
    }
    // The template's size is the client area, in dialog units.
    RECT r = {0, 0, MulDiv(t.cx, baseX, 4), MulDiv(t.cy, baseY, 8)};
    // Visibility is held back until the controls exist and WM_INITDIALOG has run. The untouched
    // t.style is what the later tests for WS_VISIBLE and DS_NOFAILCREATE read.
    DWORD style = t.style & ~(WS_VISIBLE | DS_SETFONT);
    if (modal) style &= ~WS_CHILD;
    DWORD exStyle = t.exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
    // A dialog meant to sit inside another window loses its caption and becomes a child. This has
    // to precede AdjustWindowRectEx, whose frame size depends on the final styles.
    if (style & DS_CONTROL) {
        style &= ~(WS_CAPTION | WS_SYSMENU);
        style |= WS_CHILD;
        exStyle |= WS_EX_CONTROLPARENT;
    }
    // Grows the client rectangle by the frame, which can make left and top negative; the window
    // size is therefore taken as a difference of edges. With a 6 x 13 cell, a 160 x 80 template
    // has a 240 x 130 pixel client area before this.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    int x = MulDiv(t.x, baseX, 4), y = MulDiv(t.y, baseY, 8);
    int w = r.right - r.left, h = r.bottom - r.top;
    // Centring uses the screen, not the parent. Otherwise an owned popup's position is relative to
    // the parent's client area and is converted to screen coordinates, while DS_ABSALIGN means it
    // is in screen coordinates already and a child's position needs no conversion.
    if (style & DS_CENTER) {
        x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    } else if (parent && !(style & WS_CHILD) && !(style & DS_ABSALIGN)) {
        POINT o = {x, y};
        ClientToScreen(parent, &o);
        x = o.x;
        y = o.y;
    }
    std::u16string clsName = t.cls.empty() ? std::u16string(u"#32770") : t.cls;
    // A class named by the template is looked up first, so that a missing one is reported with its
    // own error code.
    if (!t.cls.empty() && !UserFindClass((LPCWSTR)t.cls.c_str(), instance)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return NULL;
    }
    HWND dlg = CreateWindowExW(exStyle, (LPCWSTR)clsName.c_str(), (LPCWSTR)t.title.c_str(), style, x, y, w, h, parent, NULL,
                               instance, NULL);
    if (!dlg) return NULL;
    UserWnd* d = UserFind(dlg);
    // A class may reserve fewer extra bytes than the dialog slots need. With 8-byte pointers the
    // slots lie at 0, 8 and 16, so 24 bytes are required before DWLP_DLGPROC can be stored.
    if ((size_t)d->extra.size() < (size_t)DWLP_USER + sizeof(LONG_PTR))
        d->extra.resize((size_t)DWLP_USER + sizeof(LONG_PTR));
    // These fields are filled before any control is created, so that EndDialog, MapDialogRect and
    // DM_GETDEFID already work for code that runs during control creation or WM_INITDIALOG.
    d->isDialog = true;
    d->modal = modal;
    d->baseX = baseX;
    d->baseY = baseY;
    d->font = font;
    // From here on DefDlgProcW calls the procedure, so it can receive WM_SETFONT and messages
    // caused by the controls before it receives WM_INITDIALOG.
    SetWindowLongPtrW(dlg, DWLP_DLGPROC, (LONG_PTR)proc);
    if (font) SendMessageW(dlg, WM_SETFONT, (WPARAM)font, FALSE);
    for (const UserDlgItem& it : t.items) {
        if (!IsWindow(dlg)) return NULL;
        std::u16string cls = it.cls.empty() ? std::u16string(UserControlClassFromOrdinal(it.clsOrd)) : it.cls;
        // A title given by ordinal travels as the Windows convention for resource ids: 0xFFFF, the
        // number, then a terminator.
        WCHAR ordinal[3] = {0xFFFF, it.titleOrd, 0};
        LPCWSTR title = it.titleIsOrd ? ordinal : (LPCWSTR)it.title.c_str();
        // Both edges are converted and the size is their difference, so controls that touch in the
        // template touch on screen. With a base width of 6, x = 1 and cx = 1 give edges 2 and 3,
        // and a neighbour at x = 2 starts at 3; converting the width by itself would give 2 and
        // overlap it.
        RECT cr = {MulDiv(it.x, baseX, 4), MulDiv(it.y, baseY, 8), MulDiv(it.x + it.cx, baseX, 4),
                   MulDiv(it.y + it.cy, baseY, 8)};
        std::vector<BYTE> creation;
        if (!it.creationData.empty()) {
            // The control receives a 16-bit byte count followed by the data; the count leaves out
            // its own two bytes. The block lasts for this iteration, so a control has to take what
            // it needs while it is being created.
            WORD n = (WORD)it.creationData.size();
            creation.resize(2 + it.creationData.size());
            memcpy(creation.data(), &n, 2);
            memcpy(creation.data() + 2, it.creationData.data(), it.creationData.size());
        }
        HWND c = CreateWindowExW(it.exStyle | WS_EX_NOPARENTNOTIFY, (LPCWSTR)cls.c_str(), title, it.style | WS_CHILD,
                                 cr.left, cr.top, cr.right - cr.left, cr.bottom - cr.top, dlg, (HMENU)(UINT_PTR)it.id,
                                 instance, creation.empty() ? NULL : creation.data());
        if (!c) {
            // With DS_NOFAILCREATE a control that cannot be made is skipped; otherwise one failure
            // takes the whole dialog down.
            if (t.style & DS_NOFAILCREATE) continue;
            if (IsWindow(dlg)) DestroyWindow(dlg);
            return NULL;
        }
        if (font) SendMessageW(c, WM_SETFONT, (WPARAM)font, FALSE);
        // The first control that reports itself as the default button supplies defId, and later
        // ones do not replace it. The dialog is looked up again because the font message may have
        // ended it.
        if ((d = UserFind(dlg)) && !d->defId && (DlgCode(c, nullptr) & DLGC_DEFPUSHBUTTON)) d->defId = (UINT)it.id;
    }
    if (!IsWindow(dlg)) return NULL;
    HWND first = GetNextDlgTabItem(dlg, NULL, FALSE);
    // The procedure is offered the first tab stop in wParam. A nonzero answer leaves the focus to
    // the dialog manager; zero means the procedure has set it.
    LRESULT setFocus = SendMessageW(dlg, WM_INITDIALOG, (WPARAM)first, param);
    if (!IsWindow(dlg)) return NULL;
    if (setFocus) {
        // The procedure may have hidden or disabled the control it was offered.
        first = GetNextDlgTabItem(dlg, NULL, FALSE);
        if (first) FocusControl(dlg, first);
    } else if ((d = UserFind(dlg))) {
        // The procedure chose the focus itself: activation keeps that choice.
        HWND f = GetFocus();
        if (f && IsChild(dlg, f)) d->savedFocus = f;
    }
    // A modal dialog is shown even if its template lacks WS_VISIBLE, since its owner is about to
    // be disabled and the user would have nothing to answer.
    if (IsWindow(dlg) && ((t.style & WS_VISIBLE) || modal)) ShowWindow(dlg, SW_SHOW);
    return IsWindow(dlg) ? dlg : NULL;
}

// The template of a module's dialog resource.
bool LoadTemplate(HINSTANCE instance, LPCWSTR name, UserDlgTemplate* t)
{
    HRSRC res = FindResourceW(instance, name, RT_DIALOG);
    if (!res) return false;
    HGLOBAL mem = LoadResource(instance, res);
    DWORD size = SizeofResource(instance, res);
    const BYTE* bytes = (const BYTE*)LockResource(mem);
    const char* why = nullptr;
    // The resource's real size bounds the parse. Bytes that cannot be locked and a malformed
    // template fail alike with ERROR_INVALID_DATA, while a resource that is not found returns
    // earlier with the error left by the lookup.
    if (!bytes || !UserParseDialogTemplate(bytes, size, t, &why)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

// An in-memory template handed by the caller carries no size; it is read up to this bound.
const SIZE_T kIndirectTemplateLimit = 0x10000;

INT_PTR RunModal(HWND dlg, HWND owner)
{
    // Remembered so that an owner that was already disabled, for instance by another modal dialog,
    // is not enabled by this one on the way out.
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    bool ok = UserRunModalLoop(dlg);
    // The result stays -1 if the loop failed or the dialog vanished without EndDialog. It is read
    // before DestroyWindow, because the window's record goes away with the window.
    INT_PTR result = -1;
    UserWnd* d = UserFind(dlg);
    if (d && d->ended && ok) result = d->result;
    // The owner must accept input again before the dialog is destroyed, or Windows would pick some
    // other window to activate.
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return result;
}

// A control passed as parent is replaced by its top-level window, since disabling just the control
// would leave the rest of that window usable. An invalid handle means no owner.
HWND ModalOwner(HWND parent) { return parent && IsWindow(parent) ? GetAncestor(parent, GA_ROOT) : NULL; }
}  // namespace

// With modal set this still just builds and shows the dialog; disabling the owner and running the
// loop are left to the caller.
HWND UserCreateDialogFromTemplate(HINSTANCE instance, const UserDlgTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                                  bool modal)
{
    return CreateFromTemplate(instance, t, parent, proc, param, modal);
}

bool UserLoadDialogTemplate(HINSTANCE instance, LPCWSTR name, UserDlgTemplate* t) { return LoadTemplate(instance, name, t); }

// Equal requests share one record and so one handle, which the caller must not free. The face name
// is compared exactly, including case.
HFONT UserDialogFont(const std::u16string& face, int pointSize, int weight, bool italic)
{
    std::lock_guard<std::mutex> lock(g_fontLock);
    for (UserFont* f : Fonts())
        if (f->face == face && f->pointSize == pointSize && f->weight == weight && f->italic == italic) return (HFONT)f;
    UserFont* f = new UserFont{face, pointSize, weight, italic, 0, 0};
    CellFor(pointSize, &f->cellWidth, &f->cellHeight);
    Fonts().push_back(f);
    return (HFONT)f;
}

// The handle is compared with the known records and not dereferenced, so NULL or a font from
// elsewhere yields false and leaves the outputs untouched. Output pointers may be null.
bool UserFontCell(HFONT font, int* width, int* height, std::u16string* face, int* pointSize)
{
    std::lock_guard<std::mutex> lock(g_fontLock);
    for (UserFont* f : Fonts())
        if ((HFONT)f == font) {
            if (width) *width = f->cellWidth;
            if (height) *height = f->cellHeight;
            if (face) *face = f->face;
            if (pointSize) *pointSize = f->pointSize;
            return true;
        }
    return false;
}

void UserResetDialogs(void)
{
    // Called when every window is gone: no window holds a dialog font any more.
    std::lock_guard<std::mutex> lock(g_fontLock);
    // This ends every handle UserDialogFont has given out.
    for (UserFont* f : Fonts()) delete f;
    Fonts().clear();
}

HWND UserOwningDialog(HWND h)
{
    UserWnd* w = UserFind(h);
    // Climbs from the window through its parents. A child dialog, such as a page, is passed over
    // in favour of the dialog around it; if the chain ends at a top-level window that is no
    // dialog, the answer is NULL.
    while (w) {
        if (w->isDialog && !(w->style & WS_CHILD)) return w->handle;
        if (!(w->style & WS_CHILD) || !w->parent) return w->isDialog ? w->handle : NULL;
        w = UserFind(w->parent);
    }
    return NULL;
}

// --- creation -----------------------------------------------------------------------------------

PLAT_EXPORT HWND WINAPI CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc,
                                                   LPARAM param)
{
    UserDlgTemplate t;
    const char* why = nullptr;
    if (!tmpl || !UserParseDialogTemplate((const BYTE*)tmpl, kIndirectTemplateLimit, &t, &why)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // Returns as soon as the dialog is built, without a message loop. The parent is passed as
    // given, not replaced by its top-level window, and keyboard navigation depends on the caller's
    // loop using IsDialogMessageW.
    return CreateFromTemplate(instance, t, parent, proc, param, false);
}

PLAT_EXPORT HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param)
{
    UserDlgTemplate t;
    if (!LoadTemplate(instance, name, &t)) return NULL;
    return CreateFromTemplate(instance, t, parent, proc, param, false);
}

PLAT_EXPORT INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc,
                                                   LPARAM param)
{
    UserDlgTemplate t;
    const char* why = nullptr;
    if (!tmpl || !UserParseDialogTemplate((const BYTE*)tmpl, kIndirectTemplateLimit, &t, &why)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // The owner is settled before creation so that the window that owns the dialog is the same one
    // RunModal disables. Failure to build the dialog gives -1, the same value as a loop without a
    // result.
    HWND owner = ModalOwner(parent);
    HWND dlg = CreateFromTemplate(instance, t, owner, proc, param, true);
    return dlg ? RunModal(dlg, owner) : -1;
}

PLAT_EXPORT INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param)
{
    UserDlgTemplate t;
    if (!LoadTemplate(instance, name, &t)) return -1;
    HWND owner = ModalOwner(parent);
    // WM_INITDIALOG may already end the dialog: the loop then returns at once.
    HWND dlg = CreateFromTemplate(instance, t, owner, proc, param, true);
    return dlg ? RunModal(dlg, owner) : -1;
}

PLAT_EXPORT BOOL WINAPI EndDialog(HWND dlg, INT_PTR result)
{
    UserWnd* d = UserCheck(dlg);
    if (!d || !d->isDialog) {
        if (d) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Just records the outcome. RunModal reads it and destroys a modal dialog after its loop
    // returns; a modeless dialog stays until its creator destroys it.
    d->ended = true;
    d->result = result;
    // The owner is enabled again before the dialog goes away, so that the focus can return.
    if (d->modal) ShowWindow(dlg, SW_HIDE);
    return TRUE;
}

// --- the dialog class's procedure -----------------------------------------------------------------

PLAT_EXPORT LRESULT WINAPI DefDlgProcW(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    UserWnd* d = UserFind(dlg);
    if (!d) return 0;
    // Messages that arrive before the extra bytes reach this slot are handled as if there were no
    // procedure.
    DLGPROC proc = d->extra.size() >= (size_t)DWLP_DLGPROC + sizeof(LONG_PTR) ? (DLGPROC)GetWindowLongPtrW(dlg, DWLP_DLGPROC)
                                                                              : NULL;
    if (proc) {
        INT_PTR r = proc(dlg, msg, wp, lp);
        // The procedure may have destroyed the dialog, in which case DWLP_MSGRESULT can no longer
        // be read and its plain return value is passed on.
        if (!IsWindow(dlg)) return r;
        // For an ordinary message nonzero merely means handled: a procedure that stores 5 in
        // DWLP_MSGRESULT and returns TRUE makes the sender receive 5. For WM_CTLCOLORSTATIC the
        // returned brush itself is the answer.
        if (r) return IsSpecialResult(msg) ? r : GetWindowLongPtrW(dlg, DWLP_MSGRESULT);
        // WM_INITDIALOG and WM_CTLCOLORDLG are left out because the switch below has cases for
        // them.
        if (IsSpecialResult(msg) && msg != WM_INITDIALOG && msg != WM_CTLCOLORDLG) {
            // FALSE from the procedure: the default colours and answers.
            return DefWindowProcW(dlg, msg, wp, lp);
        }
    }
    if (!(d = UserFind(dlg))) return 0;
    switch (msg) {
    case WM_INITDIALOG: return 0;
    case WM_CLOSE: {
        // Cancel: posted as a click of IDCANCEL, unless that button is disabled.
        HWND cancel = GetDlgItem(dlg, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        // Without a Cancel button the command is still posted, with a null handle, so the
        // procedure can close such a dialog too. Posting lets WM_CLOSE return first.
        PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
        return 0;
    }
    case WM_ERASEBKGND: {
        // The dialog's colour: the brush WM_CTLCOLORDLG answers, or the face colour.
        HDC dc = (HDC)wp;
        // Sent to the dialog itself, so its procedure gets the first chance to choose the brush.
        HBRUSH b = (HBRUSH)SendMessageW(dlg, WM_CTLCOLORDLG, wp, (LPARAM)dlg);
        RECT c;
        GetClientRect(dlg, &c);
        FillRect(dc, &c, b ? b : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_SETFOCUS: {
        // The dialog hands the focus on to a control. The saved one may have been destroyed,
        // hidden or disabled meanwhile, so it is checked before use; with no tab stop at all the
        // focus remains on the dialog.
        HWND back = d->savedFocus && IsChild(dlg, d->savedFocus) && Tabbable(d->savedFocus)
                        ? d->savedFocus
                        : GetNextDlgTabItem(dlg, NULL, FALSE);
        if (back) FocusControl(dlg, back);
        return 0;
    }
    case WM_ACTIVATE: {
        // Leaving keeps the control that has the focus; coming back gives it the focus again.
        HWND f = GetFocus();
        // The low word holds the activation state; the high word tells whether the window is
        // minimised and must not take part in the comparison.
        if (LOWORD(wp) == WA_INACTIVE) {
            if (f && IsChild(dlg, f)) d->savedFocus = f;
        } else if (d->savedFocus && IsChild(dlg, d->savedFocus) && IsWindowVisible(d->savedFocus) &&
                   IsWindowEnabled(d->savedFocus)) {
            // A control that still has the focus is left alone, because FocusControl would select
            // all the text of an edit again. Unlike WM_SETFOCUS above, this return does not
            // require WS_TABSTOP.
            if (f != d->savedFocus) FocusControl(dlg, d->savedFocus);
        } else if (!f || !IsChild(dlg, f)) {
            HWND first = GetNextDlgTabItem(dlg, NULL, FALSE);
            if (first) FocusControl(dlg, first);
            else SetFocus(dlg);
        }
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // A nonzero low word of lParam makes wParam a control handle; otherwise wParam is a
        // direction, nonzero meaning backwards from the current focus.
        HWND target = LOWORD(lp) ? (HWND)wp : GetNextDlgTabItem(dlg, GetFocus(), wp != 0);
        if (target) FocusControl(dlg, target);
        return 0;
    }
    case DM_GETDEFID: {
        // A recorded id wins over the search for a button with the default look. The high word
        // DC_HASDEFID lets the caller tell a real id from the 0 that means none.
        if (d->defId) return MAKELRESULT(d->defId, DC_HASDEFID);
        HWND b = FindDefaultButton(dlg);
        return b ? MAKELRESULT(GetDlgCtrlID(b), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        // An id of 0 clears the look from all the buttons and makes DM_GETDEFID search again.
        d->defId = (UINT)wp;
        SetDefaultLook(dlg, wp ? GetDlgItem(dlg, (int)wp) : NULL);
        return TRUE;
    case WM_GETFONT: return (LRESULT)d->font;
    // Records the handle alone: the base units and the fonts of the controls stay as they were.
    case WM_SETFONT: d->font = (HFONT)wp; return 0;
    case WM_CTLCOLORDLG: return DefWindowProcW(dlg, msg, wp, lp);
    // Reached when there is no dialog procedure, as a zero answer from one went to DefWindowProcW
    // above. The -1 tells a list box to carry out its default action for the key.
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM: return 0;
    }
    return DefWindowProcW(dlg, msg, wp, lp);
}

PLAT_EXPORT BOOL WINAPI IsDialogMessageW(HWND dlg, LPMSG m)
{
    // TRUE means the message has been dealt with, including the case where it was dispatched at
    // the end, so the caller must not dispatch it again. FALSE leaves a message for another window
    // to the caller.
    if (!m || !IsWindow(dlg)) return FALSE;
    if (m->hwnd != dlg && !IsChild(dlg, m->hwnd)) return FALSE;
    if (m->message == WM_KEYDOWN) {
        UINT code = DlgCode(m->hwnd, m);
        bool shift = UserKeyDown(VK_SHIFT);
        switch (m->wParam) {
        case VK_TAB:
            // When the control wants the key, break leaves the switch and the message goes on to
            // normal dispatch.
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
            SendMessageW(dlg, WM_NEXTDLGCTL, shift, 0);
            return TRUE;
        case VK_RETURN: {
            if (code & DLGC_WANTALLKEYS) break;
            HWND button = NULL;
            UINT id = IDOK;
            // Enter on a push button presses that button; elsewhere it presses the default one, or
            // IDOK if there is none. The command is sent even if no control has that id, with a
            // null handle.
            if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                button = m->hwnd;
                id = (UINT)GetDlgCtrlID(button);
            } else {
                LRESULT def = SendMessageW(dlg, DM_GETDEFID, 0, 0);
                if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
                button = GetDlgItem(dlg, (int)id);
            }
            if (button && !IsWindowEnabled(button)) {
                MessageBeep(0);
                return TRUE;
            }
            SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
            return TRUE;
        }
        case VK_ESCAPE:
            if (code & DLGC_WANTALLKEYS) break;
            SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dlg, IDCANCEL));
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            HWND next = GetNextDlgGroupItem(dlg, m->hwnd, m->wParam == VK_LEFT || m->wParam == VK_UP);
            if (next && next != m->hwnd) {
                FocusControl(dlg, next);
                // Moving onto a radio button with the arrows chooses it.
                if (IsWindow(next) && (DlgCode(next, nullptr) & DLGC_RADIOBUTTON)) SendMessageW(next, BM_CLICK, 0, 0);
            }
            // The arrow is used up even when the group offers nowhere to move.
            return TRUE;
        }
        }
    }
    // The key's release and the character it makes belong to the navigation that took the key:
    // the scripted user posts them itself, where Windows would not translate them.
    bool keyUp = m->message == WM_KEYUP && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE || m->wParam == VK_TAB);
    bool keyChar = m->message == WM_CHAR && (m->wParam == '\r' || m->wParam == 27 || m->wParam == '\t');
    if (keyUp || keyChar) {
        UINT code = DlgCode(m->hwnd, m);
        bool isTab = m->wParam == VK_TAB || m->wParam == '\t';
        // A control that claimed the key must also get its character and release: an edit
        // answering DLGC_WANTALLKEYS still receives '\r', while for others it is swallowed here.
        bool wanted = (code & DLGC_WANTALLKEYS) || (isTab && (code & DLGC_WANTTAB));
        if (!wanted) return TRUE;
    }
    TranslateMessage(m);
    DispatchMessageW(m);
    return TRUE;
}

PLAT_EXPORT HWND WINAPI GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous)
{
    UserWnd* d = UserCheck(dlg);
    if (!d) return NULL;
    std::vector<HWND> kids = d->children;
    if (kids.empty()) return NULL;
    ptrdiff_t n = (ptrdiff_t)kids.size();
    // Without a start the index is set one place outside the walk, so the first step lands on the
    // first child going forward or the last going back. The line after treats a ctl that is not a
    // direct child the same way.
    ptrdiff_t at = ctl ? std::find(kids.begin(), kids.end(), ctl) - kids.begin() : (previous ? 0 : n - 1);
    if (at >= n) at = previous ? 0 : n - 1;
    for (ptrdiff_t step = 1; step <= n; step++) {
        // Going back, the remainder can be negative: with 5 children, at = 0 and step = 1 give -1,
        // which adding n turns into 4. The last step comes round to the starting child itself.
        ptrdiff_t i = previous ? ((at - step) % n + n) % n : (at + step) % n;
        if (Tabbable(kids[(size_t)i])) return kids[(size_t)i];
    }
    return ctl && Tabbable(ctl) ? ctl : NULL;
}

PLAT_EXPORT HWND WINAPI GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous)
{
    UserWnd* d = UserCheck(dlg);
    if (!d) return NULL;
    std::vector<HWND> kids = d->children;
    auto it = std::find(kids.begin(), kids.end(), ctl);
    if (it == kids.end()) return GetNextDlgTabItem(dlg, NULL, FALSE);
    // The group: from the nearest control with WS_GROUP at or before ctl to the next one.
    size_t at = (size_t)(it - kids.begin()), first = at;
    while (first > 0 && !(GetWindowLongW(kids[first], GWL_STYLE) & WS_GROUP)) first--;
    // One past the end of the group; the group at the start of the list needs no WS_GROUP on its
    // first control.
    size_t last = at + 1;
    while (last < kids.size() && !(GetWindowLongW(kids[last], GWL_STYLE) & WS_GROUP)) last++;
    size_t n = last - first;
    for (size_t step = 1; step < n; step++) {
        // Adding n before subtracting keeps the unsigned value from wrapping. For a group at 3 to
        // 5, going back from 3 gives 3 + (0 + 3 - 1) % 3 = 5.
        size_t i = previous ? first + (at - first + n - step) % n : first + (at - first + step) % n;
        HWND c = kids[i];
        if (IsWindowVisible(c) && IsWindowEnabled(c)) return c;
    }
    // With no other usable member the starting control is returned, which IsDialogMessageW
    // recognises as no move.
    return ctl;
}

PLAT_EXPORT BOOL WINAPI MapDialogRect(HWND dlg, LPRECT r)
{
    UserWnd* d = UserCheck(dlg);
    if (!d || !d->isDialog || !r) {
        if (d) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Converts in place. In a dialog with a 6 x 13 cell, the corner (50, 14) becomes (75, 23), the
    // 22.75 being rounded.
    r->left = MulDiv(r->left, d->baseX, 4);
    r->right = MulDiv(r->right, d->baseX, 4);
    r->top = MulDiv(r->top, d->baseY, 8);
    r->bottom = MulDiv(r->bottom, d->baseY, 8);
    return TRUE;
}

// These are the system font's units; a dialog with its own font has to be converted with
// MapDialogRect.
PLAT_EXPORT LONG WINAPI GetDialogBaseUnits(void) { return MAKELONG(kSystemBaseX, kSystemBaseY); }

// --- dialog item helpers -------------------------------------------------------------------------

PLAT_EXPORT UINT WINAPI GetDlgItemTextW(HWND dlg, int id, LPWSTR out, int cch)
{
    // The buffer holds an empty string even when the control does not exist.
    if (out && cch > 0) out[0] = 0;
    HWND c = GetDlgItem(dlg, id);
    if (!c) return 0;
    return (UINT)GetWindowTextW(c, out, cch);
}

PLAT_EXPORT BOOL WINAPI SetDlgItemTextW(HWND dlg, int id, LPCWSTR text)
{
    HWND c = GetDlgItem(dlg, id);
    return c ? SetWindowTextW(c, text) : FALSE;
}

PLAT_EXPORT UINT WINAPI GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned)
{
    // Cleared first so that each early return reports failure; the returned 0 alone cannot be told
    // from a real zero.
    if (translated) *translated = FALSE;
    HWND c = GetDlgItem(dlg, id);
    if (!c) return 0;
    WCHAR buf[64];
    GetWindowTextW(c, buf, 64);
    // Leading blanks, an optional minus sign when signed, digits, nothing after them; a value
    // beyond the range fails.
    const WCHAR* p = buf;
    while (*p == ' ' || *p == '\t') p++;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        p++;
    }
    if (*p < '0' || *p > '9') return 0;
    unsigned long long v = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        v = v * 10 + (unsigned)(*p - '0');
        // Tested after each digit, so a long run of digits stops here well before the 64-bit sum
        // could overflow.
        if (v > 0xFFFFFFFFull) return 0;
    }
    while (*p == ' ' || *p == '\t') p++;
    if (*p) return 0;
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not when
    // signed.
    if (isSigned && (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull)) return 0;
    if (translated) *translated = TRUE;
    // Negation is done unsigned, so "-5" returns 0xFFFFFFFB, which the caller casts back to int.
    return negative ? (UINT)(0u - (UINT)v) : (UINT)v;
}

PLAT_EXPORT BOOL WINAPI SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned)
{
    // The longest text, "-2147483648", takes 11 characters plus the terminator.
    WCHAR buf[16];
    std::string s = isSigned ? std::to_string((int)value) : std::to_string(value);
    size_t i = 0;
    for (; i < s.size(); i++) buf[i] = (WCHAR)s[i];
    buf[i] = 0;
    return SetDlgItemTextW(dlg, id, buf);
}

PLAT_EXPORT BOOL WINAPI CheckDlgButton(HWND dlg, int id, UINT check)
{
    HWND c = GetDlgItem(dlg, id);
    if (!c) return FALSE;
    SendMessageW(c, BM_SETCHECK, check, 0);
    return TRUE;
}

PLAT_EXPORT UINT WINAPI IsDlgButtonChecked(HWND dlg, int id)
{
    HWND c = GetDlgItem(dlg, id);
    // A missing control and an unchecked button both give 0.
    return c ? (UINT)SendMessageW(c, BM_GETCHECK, 0, 0) : 0;
}

PLAT_EXPORT BOOL WINAPI CheckRadioButton(HWND dlg, int first, int last, int check)
{
    UserWnd* d = UserCheck(dlg);
    if (!d) return FALSE;
    std::vector<HWND> kids = d->children;
    for (HWND c : kids) {
        int id = GetDlgCtrlID(c);
        // The range includes both ends and goes by id, not by position among the children. A check
        // value outside it leaves the whole range unchecked.
        if (id >= first && id <= last) SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}
