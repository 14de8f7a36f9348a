// Scroll bars, sliders and spins. See ctl_scroll.h.
#include "controls/ctl_scroll.h"
#include "controls/ctl_dispatch.h"
#include "controls/ctl_events.h"
#include "controls/ctl_options.h"
#include "pages/dlg_draw.h"
#include "pages/dlg_refresh.h"
#include "pages/dlg_values.h"
#include "pages/res_palette.h"
#include "pages/res_pictures.h"
#include "settings/items/items.h"
#include "settings/resources/res_bitmaps.h"
#include "settings/resources/res_strings.h"
#include "settings/context/context_event_ids.h"
#include "controls/ctl_type_ids.h"
#include "settings/resources/res_display.h"
#include <commctrl.h>
#include <prsht.h>
#include <windowsx.h>
#include <string.h>

namespace {

// SBM_ENABLE_ARROWS: both arrows enabled.
enum { ARROWS_ENABLE_BOTH = 0 };
// Control flag: the setting is a length shown in display units.
#define CTL_FLAG_DISPLAY_UNITS 0x80000000u
// Ranges without a numeric node.
enum { BAR_DEFAULT_MIN = 0, BAR_DEFAULT_MAX = 200, SPIN_DEFAULT_MIN = -100, SPIN_DEFAULT_MAX = 100 };
enum { DEFAULT_LINE_STEP = 1, DEFAULT_PAGE_STEP = 10 };
// The minus and plus signs: 2-pixel bars inside the end buttons.
enum { SIGN_LEFT_INSET = 3, SIGN_RIGHT_INSET = 4, SIGN_VERTICAL_INSET = 4, OVERLAY_INSET = 4 };

BOOL IsGreyed(const ControlRow* control) { return (control->state & CONTROL_STATE_GREY_MASK) != 0; }

// Disables a greyed control whose window is still enabled.
void DisableIfGreyed(const ControlRow* control)
{
    if (IsGreyed(control) && control->window && IsWindowEnabled(control->window)) EnableWindow(control->window, FALSE);
}

void GetRange(HWND window, LONG* minimum, LONG* maximum)
{
    int lo = 0, hi = 0;
    SendMessageW(window, SBM_GETRANGE, (WPARAM)&lo, (LPARAM)&hi);
    *minimum = lo;
    *maximum = hi;
}

// The block's steps when it has a track picture.
const ScrollStepExtra* StepBlock(const ControlRow* control)
{
    const ScrollStepExtra* block = (const ScrollStepExtra*)CtlGetExtraData(control, 3);
    return block && block->trackPictureId ? block : NULL;
}

// The minus bar of an end button, and with plus its vertical bar.
void DrawSign(HDC dc, const RECT* button, BOOL plus, COLORREF colour)
{
    LONG mid = (button->top + button->bottom) / 2;
    RECT bar = {button->left + SIGN_LEFT_INSET, mid - 1, button->right - SIGN_RIGHT_INSET, mid + 1};
    DlgFillRectSolid(dc, &bar, colour);
    if (!plus) return;
    LONG centre = (button->left + button->right) / 2;
    RECT up = {centre - 1, button->top + SIGN_VERTICAL_INSET, centre + 1, button->bottom - SIGN_VERTICAL_INSET};
    DlgFillRectSolid(dc, &up, colour);
}

// The track picture, composed off screen at its own size and stretched into the track.
void DrawTrackPicture(DriverContext* ctx, PageRow* page, ControlRow* control, HDC dc, const RECT* track, UINT pictureId)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || ResIsPaletteDisplay()) return;
    HBITMAP picture = ResLoadBitmap(ctx, pictureId);
    if (!picture) return;
    BITMAP bm;
    BOOL sized = GetObjectW(picture, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0;
    DeleteObject(picture);
    if (!sized) return;
    HDC savedCaller = s->pictures.callerDC;
    s->pictures.callerDC = dc;
    ResBeginPictureBatch(ctx);
    RECT own = {track->left, track->top, track->left + bm.bmWidth, track->top + bm.bmHeight};
    ResDrawThemedPicture(ctx, page, control, dc, &own, 0, 0, MAKEINTRESOURCEW(pictureId), RES_PIC_BASE, FALSE);
    ResEndPictureBatch(ctx, control->window, track);
    s->pictures.callerDC = savedCaller;
}

// The pressed-arrow overlay: a pop-up over the arrow under the click, painted as a pressed
// button with its sign; NULL when the click is not on an arrow.
HWND PressedArrowOverlay(DriverContext* ctx, PageRow* page, ControlRow* control, LPARAM point)
{
    RECT client;
    if (!control->window || !GetClientRect(control->window, &client)) return NULL;
    INT32 a = CtlGetArrowWidth(), width = client.right - client.left, height = client.bottom - client.top;
    int x = GET_X_LPARAM(point);
    if (a < x && x < width - a) return NULL;
    BOOL left = x <= a;
    BOOL plus = CtlIsSliderReversed(ctx, control) ? left : !left;
    POINT at = {left ? 0 : width - a, 0};
    ClientToScreen(control->window, &at);
    HWND overlay = CreateWindowExW(0, TEXT("STATIC"), NULL, WS_POPUP, at.x, at.y, a, height, page ? page->window : NULL,
                                   NULL, (HINSTANCE)ResGetStringModule(ctx), NULL);
    if (!overlay) return NULL;
    ShowWindow(overlay, SW_SHOWNOACTIVATE);
    HDC dc = GetDC(overlay);
    if (dc) {
        RECT face = {0, 0, a, height};
        DlgDrawButtonFace(ctx, page, control, NULL, dc, &face, DLG_FACE_EDGE, TRUE, TRUE);
        RECT bar = {OVERLAY_INSET, height / 2 - 1, a - OVERLAY_INSET, height / 2 + 1};
        DlgFillRectSolid(dc, &bar, RGB(0, 0, 0));
        if (plus) {
            RECT up = {a / 2 - 1, OVERLAY_INSET, a / 2 + 1, height - OVERLAY_INSET};
            DlgFillRectSolid(dc, &up, RGB(0, 0, 0));
        }
        ReleaseDC(overlay, dc);
    }
    ValidateRect(overlay, NULL);
    return overlay;
}

// The spin's range: the node's record (display-unit limits for lengths), else -100 to 100.
void SpinRange(DriverContext* ctx, ControlRow* control, LONG* minimum, LONG* maximum)
{
    *minimum = SPIN_DEFAULT_MIN;
    *maximum = SPIN_DEFAULT_MAX;
    if (!control->node) return;
    CtlGetNumericRange(control, minimum, maximum);
    if (control->flags & CTL_FLAG_DISPLAY_UNITS) ItemGetControlLimits(ctx, control, minimum, maximum);
}

}  // namespace

// ---- shared steps --------------------------------------------------------------------------------

INT32 CtlGetArrowWidth(void) { return GetSystemMetrics(SM_CXHSCROLL); }

INT32 CtlIsSliderReversed(DriverContext* ctx, ControlRow* control)
{
    CtlValueEvent e = {control, 0};
    CtxBroadcastEvent(ctx, EVENT_SLIDER_REVERSED, &e);
    return e.value ? 1 : 0;
}

LONG CtlScrollPosition(UINT code, WPARAM wParam, LONG pos, LONG line, LONG page, LONG minimum, LONG maximum, BOOL vertical)
{
    LONG sign = vertical ? -1 : 1;  // a spin's up arrow (SB_LINEUP) raises the value
    switch (code) {
    case SB_LINELEFT: pos -= sign * line; break;
    case SB_LINERIGHT: pos += sign * line; break;
    case SB_PAGELEFT: pos -= sign * page; break;
    case SB_PAGERIGHT: pos += sign * page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = (SHORT)HIWORD(wParam); break;
    case SB_LEFT:
        if (!vertical) pos -= 1;
        break;
    case SB_RIGHT:
        if (!vertical) pos += 1;
        break;
    default: break;
    }
    if (pos > maximum) pos = maximum;
    if (pos < minimum) pos = minimum;
    return pos;
}

// ---- scroll bars and sliders ------------------------------------------------------------------------

INT32 CtlInitScrollBar(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)ctx, (void)page;
    if (!control || !control->item) return 0;
    LONG minimum = BAR_DEFAULT_MIN, maximum = BAR_DEFAULT_MAX;
    CtlGetNumericRange(control, &minimum, &maximum);
    SCROLLINFO info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    info.nMin = minimum;
    info.nMax = maximum;
    SendMessageW(control->window, SBM_SETSCROLLINFO, TRUE, (LPARAM)&info);
    SendMessageW(control->window, SBM_ENABLE_ARROWS, ARROWS_ENABLE_BOTH, 0);
    if (control->controlType == CTL_TYPE_SLIDER && control->window) {
        HMODULE theme = LoadLibraryW(TEXT("UxTheme.DLL"));
        if (theme) {
            typedef HRESULT(WINAPI * SetThemeFn)(HWND, LPCWSTR, LPCWSTR);
            SetThemeFn setTheme = (SetThemeFn)(void*)GetProcAddress(theme, "SetWindowTheme");
            if (setTheme) setTheme(control->window, TEXT(" "), TEXT(" "));
            FreeLibrary(theme);
        }
    }
    return 1;
}

void CtlRefreshScrollBar(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    if (!control || !control->item) return;
    SendMessageW(control->window, SBM_SETPOS, (WPARAM)ItemGetControlOptionValue(ctx, control), TRUE);
    DisableIfGreyed(control);
}

void CtlRefreshSlider(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    if (!control || !control->item) return;
    LONG position = (LONG)ItemGetControlOptionValue(ctx, control);
    INT32 reversed = CtlIsSliderReversed(ctx, control);
    if (reversed) {
        LONG minimum, maximum;
        GetRange(control->window, &minimum, &maximum);
        position = maximum - position;
        if (position < minimum) position = minimum;
        if (position > maximum) position = maximum;
    }
    SendMessageW(control->window, SBM_SETPOS, (WPARAM)position, TRUE);
    DisableIfGreyed(control);
    CtlDrawSlider(ctx, page, control, reversed);
}

INT32 CtlScrollBarMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!control) return 0;
    switch (message) {
    case WM_HSCROLL: {
        if ((HWND)lParam != control->window || !control->window) return 0;
        if (IsGreyed(control) || !control->item) return 0;
        // Every scroll ends with this code after the one that moved the value: storing the same
        // value again would show its alert a second time.
        if (LOWORD(wParam) == SB_ENDSCROLL) return 1;
        const ScrollStepExtra* block = StepBlock(control);
        LONG line = block ? block->lineStep : (LONG)DEFAULT_LINE_STEP,
             pageStep = block ? block->pageStep : (LONG)DEFAULT_PAGE_STEP;
        LONG minimum, maximum;
        GetRange(control->window, &minimum, &maximum);
        LONG pos = (LONG)SendMessageW(control->window, SBM_GETPOS, 0, 0);
        pos = CtlScrollPosition(LOWORD(wParam), wParam, pos, line, pageStep, minimum, maximum, FALSE);
        if (control->controlType == CTL_TYPE_SLIDER && CtlIsSliderReversed(ctx, control)) pos = maximum - pos;
        DlgSetControlValue(ctx, page, control, pos);
        DlgRefreshPage(ctx, page, 0);
        return 1;
    }
    case WM_CTLCOLORSCROLLBAR:
        if (control->controlType != CTL_TYPE_SLIDER || !StepBlock(control) || !page || !page->window) return 0;
        SetWindowLongPtrW(page->window, DWLP_MSGRESULT, (LONG_PTR)GetStockObject(NULL_BRUSH));
        return 1;
    case WM_LBUTTONDOWN: {
        CtlSliderPress* press = (CtlSliderPress*)lParam;
        if (control->controlType != CTL_TYPE_SLIDER || !press) return 0;
        press->overlay = PressedArrowOverlay(ctx, page, control, press->point);
        return 0;
    }
    default: return 0;
    }
}

void CtlPaintSlider(DriverContext* ctx, PageRow* page, ControlRow* control) { CtlDrawSlider(ctx, page, control, 0); }

void CtlPaintSliderReversed(DriverContext* ctx, PageRow* page, ControlRow* control) { CtlDrawSlider(ctx, page, control, 1); }

void CtlDrawSlider(DriverContext* ctx, PageRow* page, ControlRow* control, INT32 reversed)
{
    if (!control || !control->window) return;
    HDC dc = DlgGetControlDC(ctx, control->window);
    if (!dc) return;
    LONG minimum, maximum;
    GetRange(control->window, &minimum, &maximum);
    LONG pos = (LONG)SendMessageW(control->window, SBM_GETPOS, 0, 0) - minimum, span = maximum - minimum;
    RECT c;
    if (span > 0 && GetClientRect(control->window, &c)) {
        LONG a = CtlGetArrowWidth();
        if (pos < 0) pos = 0;
        if (pos > span) pos = span;
        LONG thumbLeft = c.left + a + (LONG)((INT64)(c.right - c.left - 3 * a) * pos / span);
        const ScrollStepExtra* block = (const ScrollStepExtra*)CtlGetExtraData(control, 3);
        if (block && block->trackPictureId) {
            RECT track = {c.left + a, c.top, c.right - a, c.bottom};
            DrawTrackPicture(ctx, page, control, dc, &track, block->trackPictureId);
        }
        COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
        RECT left = {c.left, c.top, c.left + a, c.bottom};
        DlgDrawButtonFace(ctx, page, control, NULL, dc, &left, DLG_FACE_EDGE, FALSE, FALSE);
        DrawSign(dc, &left, reversed != 0, ink);
        RECT right = {c.right - a, c.top, c.right, c.bottom};
        DlgDrawButtonFace(ctx, page, control, NULL, dc, &right, DLG_FACE_EDGE, FALSE, FALSE);
        DrawSign(dc, &right, reversed == 0, ink);
        RECT thumb = {thumbLeft, c.top, thumbLeft + a, c.bottom};
        BOOL focused = GetFocus() == control->window;
        DlgDrawButtonFace(ctx, page, control, NULL, dc, &thumb, DLG_FACE_EDGE, focused, focused);
    }
    DlgReleaseControlDC(ctx, control->window, dc);
}

// ---- trackbars ----------------------------------------------------------------------------------------

INT32 CtlInitTrackbar(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    if (!control || !control->item) return 0;
    LONG minimum = BAR_DEFAULT_MIN, maximum = BAR_DEFAULT_MAX;
    CtlGetNumericRange(control, &minimum, &maximum);
    SendMessageW(control->window, TBM_SETRANGE, FALSE, MAKELONG((UINT16)minimum, (UINT16)maximum));
    SendMessageW(control->window, TBM_SETPOS, TRUE, (LPARAM)ItemGetControlOptionValue(ctx, control));
    return 1;
}

void CtlRefreshTrackbar(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    if (!control || !control->item) return;
    SendMessageW(control->window, TBM_SETPOS, TRUE, (LPARAM)ItemGetControlOptionValue(ctx, control));
}

INT32 CtlTrackbarMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)page, (void)wParam;
    if (!control || !control->item || message != WM_HSCROLL || (HWND)lParam != control->window || !control->window) return 0;
    ItemSetControlOptionValue(ctx, control, (LONG_PTR)SendMessageW(control->window, TBM_GETPOS, 0, 0));
    return 1;
}

// ---- spins ------------------------------------------------------------------------------------------

INT32 CtlInitSpin(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    if (!control) return 0;
    LONG minimum, maximum;
    SpinRange(ctx, control, &minimum, &maximum);
    CtlSpinRangeEvent e = {control, maximum, minimum, 0};
    CtxBroadcastEvent(ctx, EVENT_SPIN_RANGE, &e);
    if (e.answered == 1) {
        maximum = (LONG)e.maximum;
        minimum = (LONG)e.minimum;
    }
    SendMessageW(control->window, SBM_SETRANGE, (WPARAM)minimum, (LPARAM)maximum);
    CtlRefreshControl(ctx, page, control);
    return 0;
}

void CtlRefreshSpin(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    if (!control || !control->item) return;
    LONG value = (LONG)ItemGetControlOptionValue(ctx, control);
    if (control->flags & CTL_FLAG_DISPLAY_UNITS) {
        LONG minimum, maximum, shownMin, shownMax;
        GetRange(control->window, &shownMin, &shownMax);
        if (ItemGetControlLimits(ctx, control, &minimum, &maximum) && (minimum != shownMin || maximum != shownMax))
            SendMessageW(control->window, SBM_SETRANGE, (WPARAM)minimum, (LPARAM)maximum);
        value = ItemGetInDisplayUnits(ctx, control->item->id, value);
    }
    SendMessageW(control->window, SBM_SETPOS, (WPARAM)value, TRUE);
    DisableIfGreyed(control);
}

INT32 CtlSpinMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!control || !control->item || message != WM_VSCROLL || !control->window || (HWND)lParam != control->window ||
        IsGreyed(control))
        return 0;
    const ScrollStepExtra* block = StepBlock(control);
    LONG minimum, maximum;
    GetRange(control->window, &minimum, &maximum);
    LONG pos = (LONG)SendMessageW(control->window, SBM_GETPOS, 0, 0);
    pos = CtlScrollPosition(LOWORD(wParam), wParam, pos, DEFAULT_LINE_STEP, block ? block->pageStep : 0, minimum, maximum,
                            TRUE);
    if (control->flags & CTL_FLAG_DISPLAY_UNITS) {
        CtlValueEvent e = {control, pos};
        CtxBroadcastEvent(ctx, EVENT_SPIN_DISPLAY_POSITION, &e);
        pos = ItemSetFromDisplayUnits(ctx, control->item->id, pos);
    }
    ItemSetControlOptionValue(ctx, control, pos);
    ControlRow* edit = control->linkedControlId ? CtxFindControlByItem(ctx, page, control->linkedControlId) : NULL;
    if (edit && edit->window) PostMessageW(edit->window, WM_PAINT, 0, 0);
    if (page && page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, (WPARAM)page->window, 0);
    return 1;
}
