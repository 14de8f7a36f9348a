// The BUTTON class: push and default push buttons, check boxes (two- and three-state, plain
// and automatic), radio buttons (plain and automatic, grouped by WS_GROUP), group boxes and
// owner-drawn buttons. A click is a press and a release inside the button; the check state
// changes before BN_CLICKED reaches the parent, so that the parent reads the new state.
#include "user_internal.h"
#include "gdi_internal.h"

namespace {
struct ButtonState : UserControl {
    UINT check = BST_UNCHECKED;
    bool pushed = false, focused = false, spaceDown = false;
    HANDLE image = NULL;
    HBRUSH brush = NULL;  // the last brush the parent gave for painting
    std::string Describe() const override
    {
        std::string s;
        if (check == BST_CHECKED) s += " checked";
        if (check == BST_INDETERMINATE) s += " indeterminate";
        if (pushed) s += " pushed";
        return s.empty() ? s : s.substr(1);
    }
};

UINT Type(HWND h) { return (UINT)(GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK); }

bool IsCheckType(UINT t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool IsRadioType(UINT t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool IsPushType(UINT t)
{
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_OWNERDRAW || t == BS_USERBUTTON || t == BS_PUSHBOX;
}

void SendDrawItem(HWND h, ButtonState* b, HDC dc, UINT action)
{
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = (UINT)GetDlgCtrlID(h);
    dis.itemID = 0;
    dis.itemAction = action;
    dis.itemState = (b->pushed ? ODS_SELECTED : 0) | (b->focused ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    GetClientRect(h, &dis.rcItem);
    UserSendToParent(h, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
}

// Unchecks the other automatic radio buttons of the group.
void UncheckGroup(HWND h)
{
    HWND parent = GetParent(h);
    if (!parent) return;
    HWND first = h;
    for (HWND p = h; p; p = GetWindow(p, GW_HWNDPREV)) {
        first = p;
        if (GetWindowLongW(p, GWL_STYLE) & WS_GROUP) break;
    }
    for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (c != first && (GetWindowLongW(c, GWL_STYLE) & WS_GROUP)) break;
        if (c != h && UserIsClass(c, u"Button") && Type(c) == BS_AUTORADIOBUTTON)
            SendMessageW(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void Click(HWND h)
{
    ButtonState* b = UserControlOf<ButtonState>(h);
    if (!b) return;
    UINT t = Type(h);
    if (t == BS_AUTOCHECKBOX) SendMessageW(h, BM_SETCHECK, b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    else if (t == BS_AUTO3STATE) SendMessageW(h, BM_SETCHECK, (b->check + 1) % 3, 0);
    else if (t == BS_AUTORADIOBUTTON) {
        SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroup(h);
    }
    UserNotifyParent(h, BN_CLICKED);
}

void SetPushed(HWND h, ButtonState* b, bool on)
{
    if (b->pushed == on) return;
    b->pushed = on;
    InvalidateRect(h, NULL, FALSE);
}

LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    UserWnd* w = UserFind(h);
    if (!w) return 0;
    ButtonState* b = dynamic_cast<ButtonState*>(w->control);
    if (!b && msg != WM_NCCREATE) return DefWindowProcW(h, msg, wp, lp);
    UINT t = (UINT)(w->style & BS_TYPEMASK);
    bool notify = (w->style & BS_NOTIFY) != 0;
    switch (msg) {
    case WM_NCCREATE:
        delete w->control;
        w->control = new ButtonState;
        return DefWindowProcW(h, msg, wp, lp);
    case WM_GETDLGCODE:
        if (t == BS_GROUPBOX) return DLGC_STATIC;
        if (IsRadioType(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (t == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case WM_NCHITTEST:
        // A group box is a frame: the point belongs to what lies under it.
        if (t == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProcW(h, msg, wp, lp);
    case WM_LBUTTONDBLCLK:
        if (t == BS_GROUPBOX) return 0;
        // Radio, user and owner-drawn buttons report double clicks; others with BS_NOTIFY.
        if (notify || IsRadioType(t) || t == BS_OWNERDRAW || t == BS_USERBUTTON) UserNotifyParent(h, BN_DBLCLK);
        if (!IsWindow(h)) return 0;
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (t == BS_GROUPBOX) return 0;
        SetFocus(h);
        if (!(b = UserControlOf<ButtonState>(h))) return 0;
        SetCapture(h);
        SetPushed(h, b, true);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == h) {
            RECT r;
            GetClientRect(h, &r);
            POINT p = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            SetPushed(h, b, PtInRect(&r, p) != 0);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (GetCapture() != h) return 0;
        RECT r;
        GetClientRect(h, &r);
        POINT p = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        bool inside = PtInRect(&r, p) != 0;
        ReleaseCapture();
        if (!(b = UserControlOf<ButtonState>(h))) return 0;
        SetPushed(h, b, false);
        if (inside) Click(h);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if ((HWND)lp != h) SetPushed(h, b, false);
        return 0;
    case WM_KEYDOWN:
        if (wp == VK_SPACE && t != BS_GROUPBOX) {
            b->spaceDown = true;
            SetPushed(h, b, true);
        }
        return 0;
    case WM_KEYUP:
        if (wp == VK_SPACE && b->spaceDown) {
            b->spaceDown = false;
            SetPushed(h, b, false);
            Click(h);
        }
        return 0;
    case WM_CHAR: return 0;
    case WM_SETFOCUS:
        b->focused = true;
        InvalidateRect(h, NULL, FALSE);
        if (notify) UserNotifyParent(h, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        b->focused = false;
        if (b->spaceDown) {
            b->spaceDown = false;
            SetPushed(h, b, false);
        }
        InvalidateRect(h, NULL, FALSE);
        if (notify) UserNotifyParent(h, BN_KILLFOCUS);
        return 0;
    case BM_GETCHECK: return IsCheckType(t) || IsRadioType(t) ? b->check : 0;
    case BM_SETCHECK: {
        if (!IsCheckType(t) && !IsRadioType(t)) return 0;
        UINT v = (UINT)wp;
        if (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) v = BST_CHECKED;
        if (v > BST_INDETERMINATE) v = BST_CHECKED;
        if (v != b->check) {
            b->check = v;
            InvalidateRect(h, NULL, FALSE);
        }
        return 0;
    }
    case BM_GETSTATE:
        return (LRESULT)((IsCheckType(t) || IsRadioType(t) ? b->check : 0) | (b->pushed ? BST_PUSHED : 0) |
                         (b->focused ? BST_FOCUS : 0));
    case BM_SETSTATE: SetPushed(h, b, wp != 0); return 0;
    case BM_SETSTYLE: {
        DWORD style = (w->style & ~BS_TYPEMASK) | ((DWORD)wp & BS_TYPEMASK);
        w->style = style;
        if (lp) InvalidateRect(h, NULL, TRUE);
        return 0;
    }
    case BM_CLICK: {
        // A press and a release at the centre, as the user's click.
        if (!IsWindowEnabled(h)) return 0;
        RECT r;
        GetClientRect(h, &r);
        LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
        SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
        if (IsWindow(h)) SendMessageW(h, WM_LBUTTONUP, 0, at);
        return 0;
    }
    case BM_SETIMAGE: {
        HANDLE old = b->image;
        b->image = (HANDLE)lp;
        InvalidateRect(h, NULL, TRUE);
        return (LRESULT)old;
    }
    case BM_GETIMAGE: return (LRESULT)b->image;
    case WM_ENABLE: InvalidateRect(h, NULL, TRUE); return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(h, msg, wp, lp);
        InvalidateRect(h, NULL, TRUE);
        return r;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (t == BS_OWNERDRAW) {
            SendDrawItem(h, b, dc, ODA_DRAWENTIRE);
        } else {
            // The parent chooses the colours: WM_CTLCOLORBTN for push buttons, WM_CTLCOLORSTATIC
            // for the others, as the button class asks.
            UINT ask = IsPushType(t) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
            HBRUSH brush = (HBRUSH)UserSendToParent(h, ask, (WPARAM)dc, (LPARAM)h);
            if ((b = UserControlOf<ButtonState>(h)) && (w = UserFind(h))) {
                b->brush = brush;
                GdiButtonLook look = {t,         w->style,   (LPCWSTR)w->text.c_str(),    b->check,
                                      b->pushed, b->focused, IsWindowEnabled(h) != FALSE, t == BS_DEFPUSHBUTTON,
                                      w->font,   brush};
                RECT c;
                GetClientRect(h, &c);
                GdiPaintButton(dc, &c, &look);
            }
        }
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

void UserRegisterButton(void)
{
    UserRegisterSystemClass(u"Button", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, ButtonProc, 0, NULL, NULL);
}
