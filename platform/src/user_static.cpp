// The STATIC class: text (left, centred, right, simple), icons and bitmaps (named by the
// control's text or set with STM_SETIMAGE), rectangles, frames and etched lines, owner-drawn.
// Without SS_NOTIFY a static is transparent to the mouse (HTTRANSPARENT); with it, clicks
// become STN_CLICKED and STN_DBLCLK.
#include "user_internal.h"
#include "gdi_internal.h"

namespace {
// State kept for one static. The image is held as a bare handle: replacing it or destroying the
// control frees nothing here, so whoever set the picture still has to release it.
struct StaticState : UserControl {
    HANDLE image = NULL;
    // Tells how the image handle is to be read. It has to change together with image, since
    // painting and the STM_GET messages rely on the pair.
    UINT imageType = IMAGE_ICON;
    HBRUSH brush = NULL;
    std::string Describe() const override { return image ? (imageType == IMAGE_BITMAP ? "bitmap" : "icon") : ""; }
};

// Strips the flag bits from the kind of static: SS_ICON | SS_NOTIFY is 0x103, and masking with
// 0x1F leaves 3, which is SS_ICON.
UINT Type(DWORD style) { return style & SS_TYPEMASK; }

LRESULT CALLBACK StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    UserWnd* w = UserFind(h);
    if (!w) return 0;
    StaticState* s = dynamic_cast<StaticState*>(w->control);
    // Messages that arrive before WM_NCCREATE has attached the state get default handling, so the
    // cases below may use s without a test.
    if (!s && msg != WM_NCCREATE) return DefWindowProcW(h, msg, wp, lp);
    UINT t = Type(w->style);
    switch (msg) {
    case WM_NCCREATE:
        // The window owns this object and FreeTree deletes it with the window, so one already
        // attached must be released before it is replaced.
        delete w->control;
        w->control = new StaticState;
        return DefWindowProcW(h, msg, wp, lp);
    case WM_CREATE: {
        // An icon or bitmap static names its picture by its text: an ordinal or a name of the
        // module that made it.
        const CREATESTRUCTW* cs = (const CREATESTRUCTW*)lp;
        if ((t == SS_ICON || t == SS_BITMAP) && cs && cs->lpszName && cs->lpszName[0]) {
            // A first unit of 0xFFFF marks an ordinal held in the second unit; other text is used
            // as the resource name itself.
            LPCWSTR name = cs->lpszName[0] == 0xFFFF ? MAKEINTRESOURCEW(cs->lpszName[1]) : cs->lpszName;
            HANDLE img = t == SS_ICON ? (HANDLE)LoadIconW(cs->hInstance, name) : (HANDLE)LoadBitmapW(cs->hInstance, name);
            if ((s = UserControlOf<StaticState>(h))) {
                s->image = img;
                s->imageType = t == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP;
            }
        }
        return 0;
    }
    case WM_NCHITTEST: return (w->style & SS_NOTIFY) ? DefWindowProcW(h, msg, wp, lp) : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (w->style & SS_NOTIFY) UserNotifyParent(h, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (w->style & SS_NOTIFY) UserNotifyParent(h, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        if (w->style & SS_NOTIFY) UserNotifyParent(h, wp ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(h, NULL, TRUE);
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETICON: {
        HANDLE old = s->image;
        s->image = (HANDLE)wp;
        s->imageType = IMAGE_ICON;
        InvalidateRect(h, NULL, TRUE);
        return (LRESULT)old;
    }
    case STM_GETICON: return s->imageType == IMAGE_ICON ? (LRESULT)s->image : 0;
    case STM_SETIMAGE: {
        if (wp != IMAGE_BITMAP && wp != IMAGE_ICON && wp != IMAGE_CURSOR) return 0;
        // The old handle is handed back only when its type equals the new one. Setting a bitmap
        // over an icon returns NULL.
        HANDLE old = s->imageType == wp ? s->image : NULL;
        s->image = (HANDLE)lp;
        s->imageType = (UINT)wp;
        InvalidateRect(h, NULL, TRUE);
        return (LRESULT)old;
    }
    case STM_GETIMAGE: return s->imageType == wp ? (LRESULT)s->image : 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(h, msg, wp, lp);
        InvalidateRect(h, NULL, TRUE);
        return r;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (t == SS_OWNERDRAW) {
            DRAWITEMSTRUCT dis = {};
            dis.CtlType = ODT_STATIC;
            dis.CtlID = (UINT)GetDlgCtrlID(h);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = IsWindowEnabled(h) ? 0 : ODS_DISABLED;
            dis.hwndItem = h;
            dis.hDC = dc;
            GetClientRect(h, &dis.rcItem);
            UserSendToParent(h, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
        } else {
            HBRUSH brush = (HBRUSH)UserSendToParent(h, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)h);
            // The parent's WM_CTLCOLORSTATIC handler may have destroyed this control, so both the
            // state and the window are looked up again before use; painting is skipped if either
            // is gone.
            if ((s = UserControlOf<StaticState>(h)) && (w = UserFind(h))) {
                s->brush = brush;
                RECT c;
                GetClientRect(h, &c);
                GdiPaintStatic(dc, &c, w->style, (LPCWSTR)w->text.c_str(), s->image, s->imageType,
                               IsWindowEnabled(h) != FALSE, w->font, brush);
            }
        }
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

void UserRegisterStatic(void) { UserRegisterSystemClass(u"Static", CS_DBLCLKS | CS_PARENTDC, StaticProc, 0, NULL, NULL); }
