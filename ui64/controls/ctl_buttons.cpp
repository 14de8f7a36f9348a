// Buttons, check boxes and radio buttons. See ctl_buttons.h.
#include "controls/ctl_buttons.h"
#include "controls/ctl_dispatch.h"
#include "controls/ctl_options.h"
#include "pages/dlg_draw.h"
#include "pages/dlg_values.h"
#include "pages/res_pictures.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "controls/ctl_type_ids.h"
#include "settings/items/item_tables.h"
#include "settings/resources/res_strings.h"
#include <string.h>

namespace {

enum { TEXT_CHARS = 1025 };
// Drawing flags of the button pictures: centred on the left square of a labelled button, or
// drawn transparent at the given corner on a plain one.
enum : UINT32 { PICTURE_CENTRED = 81, PICTURE_PLAIN = 1 };
// The labelled button's text area: inside the left square, 8 pixels in from the other edges.
enum { LABEL_INSET = 8, LABEL_GAP = 7, SEPARATOR_ABOVE = 4 };

HWND PageWindow(const PageRow* page) { return page ? page->window : NULL; }

// The pending label of the control from the button label table: the string id, CTL_LABEL_NONE,
// or 0 when the control has no row.
UINT16 LookUpLabel(DriverContext* ctx, const ControlRow* control)
{
    CtxSetControlLabelId(ctx, control);
    return ctx && ctx->work ? ctx->work->pendingLabelId : 0;
}

// The text of a button label: the string, nothing for CTL_LABEL_NONE, "..." without a row.
void LabelText(DriverContext* ctx, UINT16 label, LPWSTR out, INT32 capacity)
{
    out[0] = 0;
    if (label == 0) lstrcpynW(out, TEXT("..."), capacity);
    else if (label != CTL_LABEL_NONE) ResLoadString(ctx, label, out, capacity, TRUE);
}

// One label of a labelled button with word breaks; its text height.
int DrawLabel(HDC dc, LPCWSTR text, RECT* area, BOOL enabled)
{
    if (enabled) return DrawTextW(dc, text, -1, area, DT_WORDBREAK);
    RECT shadow = *area;
    OffsetRect(&shadow, 1, 1);
    COLORREF old = SetTextColor(dc, RGB(255, 255, 255));
    DrawTextW(dc, text, -1, &shadow, DT_WORDBREAK);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    int h = DrawTextW(dc, text, -1, area, DT_WORDBREAK);
    SetTextColor(dc, old);
    return h;
}

void DrawLabelledFace(DriverContext* ctx, PageRow* page, ControlRow* control, const ButtonLabelExtra* labels,
                      const DRAWITEMSTRUCT* item, BOOL pressed, BOOL focused)
{
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    DlgDrawButtonFace(ctx, page, control, NULL, dc, &r, DLG_FACE_EDGE, pressed, focused);
    int saved = SaveDC(dc);
    HFONT font = control->window ? (HFONT)SendMessageW(control->window, WM_GETFONT, 0, 0) : NULL;
    if (font) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    RECT area = {r.left + (r.bottom - r.top), r.top + LABEL_INSET, r.right - LABEL_INSET, r.bottom - LABEL_INSET};
    BOOL enabled = !control->window || IsWindowEnabled(control->window);
    WCHAR text[TEXT_CHARS];
    ResLoadString(ctx, labels->firstLabelId, text, TEXT_CHARS, TRUE);
    RECT first = area;
    int firstHeight = DrawLabel(dc, text, &first, enabled);
    RECT second = area;
    second.top = area.top + firstHeight + LABEL_GAP;
    ResLoadString(ctx, labels->secondLabelId, text, TEXT_CHARS, TRUE);
    DrawLabel(dc, text, &second, enabled);
    if (labels->separatorLine) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, area.left, second.top - SEPARATOR_ABOVE, NULL);
        LineTo(dc, area.right, second.top - SEPARATOR_ABOVE);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    RestoreDC(dc, saved);
}

// The face and label of a plain button; the label's drawn width.
INT32 DrawPlainFace(DriverContext* ctx, PageRow* page, ControlRow* control, const DRAWITEMSTRUCT* item, BOOL pressed,
                    BOOL focused)
{
    DialogState* s = DlgGetState(ctx);
    UINT16 label = LookUpLabel(ctx, control);
    if (s) s->buttonTextId = label;
    RECT r = item->rcItem;
    INT32 width = DlgDrawButtonFace(ctx, page, control, control->window, item->hDC, &r, DLG_FACE_EDGE, pressed, focused);
    if (s) s->buttonTextId = 0;
    CtxClearControlLabelId(ctx);
    return width;
}

// The pictures of the node's offered options over the face.
void DrawOptionPictures(DriverContext* ctx, PageRow* page, ControlRow* control, const DRAWITEMSTRUCT* item, BOOL labelled,
                        INT32 labelWidth)
{
    const RECT& r = item->rcItem;
    int width = r.right - r.left, height = r.bottom - r.top;
    WCHAR text[TEXT_CHARS];
    CtlOptionWalk walk;
    CtlBeginOptionWalk(&walk, control->node);
    for (UINT16 code; (code = CtlNextOfferedOption(ctx, &walk)) != 0;) {
        if (labelled) {
            ResDrawThemedPicture(ctx, page, control, item->hDC, &r, r.left + height / 2 - r.left, height / 2,
                                 MAKEINTRESOURCEW(code), PICTURE_CENTRED, FALSE);
            continue;
        }
        LabelText(ctx, LookUpLabel(ctx, control), text, TEXT_CHARS);
        CtxClearControlLabelId(ctx);
        int x = text[0] ? width / 2 - height - labelWidth / 2 : width / 2 - height / 2;
        ResDrawThemedPicture(ctx, page, control, item->hDC, &r, x, 2, MAKEINTRESOURCEW(code), PICTURE_PLAIN, FALSE);
    }
}

}  // namespace

// ---- check boxes and radio buttons ----------------------------------------------------------------

void CtlRefreshCheck(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    if (!control || !control->item) return;
    CheckDlgButton(PageWindow(page), control->controlId, (UINT)ItemGetControlOptionValue(ctx, control));
}

INT32 CtlCheckCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (!control || !control->item) return 0;
    UINT checked = IsDlgButtonChecked(PageWindow(page), LOWORD(wParam));
    LONG_PTR value = ItemGetControlOptionValue(ctx, control);
    if (!((checked == 0 && value == 1) || (checked == 1 && value == 0))) return 0;
    DlgSetControlValue(ctx, page, control, value ? 0 : 1);
    return 1;
}

INT32 CtlActivateCheck(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)message, (void)wParam, (void)lParam;
    if (!control || !control->item) return 0;
    DlgSetControlValue(ctx, page, control, ItemGetControlOptionValue(ctx, control) == 0 ? 1 : 0);
    return 1;
}

void CtlRefreshRadio(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    if (!control || !control->item) return;
    UINT16 value = (UINT16)ItemGetControlOptionValue(ctx, control);
    CheckDlgButton(PageWindow(page), control->controlId, value == control->controlId ? BST_CHECKED : BST_UNCHECKED);
}

INT32 CtlRadioCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (!control || !control->item) return 0;
    UINT checked = IsDlgButtonChecked(PageWindow(page), LOWORD(wParam));
    UINT16 value = (UINT16)ItemGetControlOptionValue(ctx, control);
    BOOL mine = value == control->controlId;
    if (!((checked == 1 && !mine) || (checked == 0 && mine))) return 0;
    DlgSetControlValue(ctx, page, control, control->controlId);
    return 1;
}

INT32 CtlActivateRadio(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)message, (void)wParam, (void)lParam;
    if (!control || !control->item) return 0;
    DlgSetControlValue(ctx, page, control, control->controlId);
    return 1;
}

// ---- push buttons ----------------------------------------------------------------------------------

INT32 CtlInitButton(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    if (!control) return 1;
    UINT16 label = LookUpLabel(ctx, control);
    if (label != 0 && control->window) {
        WCHAR text[TEXT_CHARS];
        ResLoadString(ctx, label, text, TEXT_CHARS, TRUE);
        SetWindowTextW(control->window, text);
    }
    CtxClearControlLabelId(ctx);
    return 1;
}

INT32 CtlInitLabelButton(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    (void)page;
    const ButtonLabelExtra* labels = (const ButtonLabelExtra*)CtlGetExtraData(control, 9);
    if (!labels || !control->window) return 1;
    WCHAR first[TEXT_CHARS], second[TEXT_CHARS], text[2 * TEXT_CHARS + 1];
    ResLoadString(ctx, labels->firstLabelId, first, TEXT_CHARS, TRUE);
    ResLoadString(ctx, labels->secondLabelId, second, TEXT_CHARS, TRUE);
    lstrcpynW(text, first, TEXT_CHARS);
    lstrcatW(text, TEXT(" "));
    lstrcatW(text, second);
    SetWindowTextW(control->window, text);
    return 1;
}

INT32 CtlButtonCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    (void)wParam, (void)lParam;
    if (control && control->node && DlgShowConflictAlert(ctx, page, control->node) == 0)
        DlgRunNodeActions(ctx, page, control->node, control->changeKind);
    return 1;
}

INT32 CtlButtonMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    if (!control || !lParam) return 0;
    if (message == WM_MEASUREITEM) {
        MEASUREITEMSTRUCT* m = (MEASUREITEMSTRUCT*)lParam;
        RECT client = {0, 0, 0, 0};
        if (control->window) GetClientRect(control->window, &client);
        m->itemWidth = (UINT)(client.right - client.left);
        m->itemHeight = (UINT)(client.bottom - client.top);
        return 1;
    }
    if (message != WM_DRAWITEM) return 0;
    const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lParam;
    if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) || !item->hDC) return 1;
    BOOL focused = (item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS);
    BOOL pressed = (item->itemState & ODS_SELECTED) != 0;
    const ButtonLabelExtra* labels = control->controlType == CTL_TYPE_LABEL_BUTTON
                                         ? (const ButtonLabelExtra*)CtlGetExtraData(control, 9)
                                         : NULL;
    INT32 labelWidth = 0;
    if (labels) DrawLabelledFace(ctx, page, control, labels, item, pressed, focused);
    else labelWidth = DrawPlainFace(ctx, page, control, item, pressed, focused);
    DrawOptionPictures(ctx, page, control, item, labels != NULL, labelWidth);
    return 1;
}

LRESULT CALLBACK CtlButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window || !GetWindowLongPtrW(window, GWLP_USERDATA)) return 0;
    return CtlCommonWndProc(window, message, wParam, lParam);
}

INT32 CtlApplyStepRows(DriverContext* ctx, PageRow* page, ControlRow* button)
{
    const StepButtonExtra* steps = (const StepButtonExtra*)CtlGetExtraData(button, 5);
    if (!steps || !steps->rows) return 1;
    for (UINT16 i = 0; i < steps->rowCount; i++) {
        const StepButtonRow* row = &steps->rows[i];
        ControlRow* target = CtxFindControlByItem(ctx, page, row->controlId);
        LONG minimum = 0, maximum = 0;
        if (!target || !target->item || !CtlGetNumericRange(target, &minimum, &maximum)) continue;
        LONG_PTR value = ItemGetControlOptionValue(ctx, target) + row->step;
        if (value > maximum) value = maximum;
        if (value < minimum) value = minimum;
        ItemSetControlOptionValue(ctx, target, value);
    }
    return 1;
}
