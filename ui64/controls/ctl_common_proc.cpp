// The common subclass procedure of the page controls. See ctl_dispatch.h.
//
// A subclassed control keeps its row in its window's user data and its own procedure in the
// row; the page window (the parent) holds the context. The procedure offers every message to
// the hooks first, then handles what the controls share, and hands the rest to the control's
// own procedure.
#include "controls/ctl_common.h"
#include "settings/items.h"

// The target of a click on a picture: the control of the linked id (this page first, then any
// page), else the radio group of that symbol: the next shown, not greyed button after the
// selected one, else the first such button that is not the selected one. Without a link, the
// control itself.
static ControlRow* ClickTarget(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    UINT16 link = control->linkedControlId;
    if (!link) return control;
    ControlRow* byId = CtxFindControlByItem(ctx, page, link);
    if (!byId) byId = CtxFindControlByItem(ctx, NULL, link);
    if (byId) return byId;
    PageTable* t = ctx->pages;
    for (INT p = 0; t && t->rows && p < t->count; p++) {
        PageRow* row = &t->rows[p];
        INT selected = -1;
        for (INT k = 0; k < row->controlCount && selected < 0; k++) {
            ControlRow* c = &row->controls[k];
            if (c->symbolId == link && c->item && ItemGetControlOptionValue(ctx, c) == (LONG_PTR)c->controlId)
                selected = k;
        }
        if (selected < 0) continue;
        for (INT k = selected + 1; k < row->controlCount; k++) {
            ControlRow* c = &row->controls[k];
            if (c->symbolId == link && !CtlIsHidden(c) && !CtlIsGreyed(c)) return c;
        }
        for (INT k = 0; k < row->controlCount; k++) {
            ControlRow* c = &row->controls[k];
            if (k != selected && c->symbolId == link && !CtlIsHidden(c) && !CtlIsGreyed(c)) return c;
        }
        return NULL;
    }
    return NULL;
}

static BOOL PointInClient(HWND window, LPARAM lParam)
{
    RECT r;
    GetClientRect(window, &r);
    POINT p = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
    return PtInRect(&r, p);
}

// A click (button release) on a control: a picture or icon, or a control that showed the hand,
// runs its target's activate handler. 1 when it acted.
static INT32 Click(DriverContext* ctx, PageRow* page, ControlRow* control, HWND window, LPARAM lParam)
{
    DialogState* s = DlgGetState(ctx);
    BOOL picture = control->controlType == 2 || control->controlType == 3;
    if (!picture && !(s && s->cursorShown)) return 0;
    if (!PointInClient(window, lParam)) return 0;
    ControlRow* target = ClickTarget(ctx, page, control);
    if (!target || CtlIsHidden(target) || CtlIsGreyed(target)) return 0;
    const ControlTypeRow* type = CtlLookupType(target->controlType);
    if (!type || !type->activate) return 0;
    PageRow* targetPage = page;
    if (target < page->controls || target >= page->controls + page->controlCount) {
        targetPage = NULL;
        for (INT p = 0; ctx->pages && p < ctx->pages->count && !targetPage; p++) {
            PageRow* row = &ctx->pages->rows[p];
            if (target >= row->controls && target < row->controls + row->controlCount) targetPage = row;
        }
    }
    if (!type->activate(ctx, targetPage, target, WM_LBUTTONUP, 0, lParam)) return 0;
    if (target->window) SetFocus(target->window);
    CtlPostPagePaint(page);
    return 1;
}

LRESULT CALLBACK CtlCommonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ControlRow* control = (ControlRow*)GetWindowLongPtrW(window, GWLP_USERDATA);
    WNDPROC saved = control ? (WNDPROC)control->savedWindowProc : NULL;
    DriverContext* ctx = CtlContextOfControlWindow(window);
    PageRow* page = ctx ? CtxFindPageByWindow(ctx, GetParent(window)) : NULL;
    if (!control || !saved) return DefWindowProcW(window, message, wParam, lParam);
    if (!ctx || !page) return CallWindowProcW(saved, window, message, wParam, lParam);
    if (CtxDispatchDialogMessage(ctx, page, control, message, wParam, lParam)) return 0;
    DialogState* s = DlgGetState(ctx);
    switch (message) {
    case WM_KILLFOCUS:
        if (control->controlType == 63) CtlRunMessage(ctx, page, control, message, wParam, lParam);
        if (control->controlType == 84) InvalidateRect(window, NULL, TRUE);
        break;
    case WM_ERASEBKGND:
        if (control->controlType == 50 || control->controlType == 47 || control->controlId == 2039) {
            RECT r;
            GetClientRect(window, &r);
            HBRUSH brush;
            if (CtlIsGreyed(control))
                brush = GetSysColorBrush(COLOR_BTNFACE);
            else
                brush = (HBRUSH)GetStockObject(WHITE_BRUSH);
            FillRect((HDC)wParam, &r, brush);
            return 1;
        }
        break;
    case WM_SETCURSOR:
        if (s && s->cursorShown) return 1;
        break;
    case WM_CHAR:
        if (control->controlType == 49) CtlRunMessage(ctx, page, control, message, wParam, lParam);
        if (control->controlType == 63 && !CtlIsNumericChar(ctx, (UINT)wParam)) return 0;
        break;
    case WM_LBUTTONUP:
        if (control->controlType == 49) CtlRunMessage(ctx, page, control, message, wParam, lParam);
        if (control->controlType == 84 && (CtlIsHidden(control) || CtlIsGreyed(control))) return 0;
        if (Click(ctx, page, control, window, lParam)) return 0;
        break;
    default: break;
    }
    return CallWindowProcW(saved, window, message, wParam, lParam);
}
