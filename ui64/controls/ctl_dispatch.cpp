// The dispatch of the page controls to their control types. See ctl_dispatch.h.
//
// Every entry point offers its message to the page hook and the feature modules first
// (CtxDispatchDialogMessage); only what they leave reaches the type's handler. A handled
// command or message asks the page to repaint by posting WM_PAINT to it, which makes the page
// procedure refresh the page once the handler's change is complete.
#include "controls/ctl_dispatch.h"
#include "controls/ctl_common.h"
#include "settings/items/items.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "description/desc_parse.h"
#include "controls/ctl_type_ids.h"
#include "settings/context/context_control_ids.h"

static CtlTypeLookupFn g_TypeLookup = NULL;

CtlTypeLookupFn CtlSetTypeLookup(CtlTypeLookupFn lookup)
{
    CtlTypeLookupFn old = g_TypeLookup ? g_TypeLookup : CtlFindType;
    g_TypeLookup = lookup;
    return old;
}

const ControlTypeRow* CtlLookupType(UINT16 controlType)
{
    return g_TypeLookup ? g_TypeLookup(controlType) : CtlFindType(controlType);
}

BOOL CtlIsHidden(const ControlRow* control) { return control && (control->state & 3u) == 1; }

BOOL CtlIsGreyed(const ControlRow* control)
{
    return control && ((control->state & CONTROL_STATE_GREY_MASK) >> CONTROL_STATE_GREY_SHIFT) == 1;
}

void CtlPostPagePaint(PageRow* page)
{
    if (page && page->window) PostMessageW(page->window, WM_PAINT, 0, 0);
}

INT32 CtlInitControl(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    if (!ctx || !page || !control) return 0;
    if (CtxDispatchDialogMessage(ctx, page, control, WM_INITDIALOG, 0, 0)) return 0;
    const ControlTypeRow* type = CtlLookupType(control->controlType);
    if (!type) return 0;
    if (type->windowProc && !control->savedWindowProc && control->window) {
        // A window that already runs the type's procedure is not subclassed again: keeping that
        // procedure as the saved one would make the procedure call itself for ever.
        WNDPROC current = (WNDPROC)GetWindowLongPtrW(control->window, GWLP_WNDPROC);
        if (current && current != type->windowProc) {
            SetWindowLongPtrW(control->window, GWLP_USERDATA, (LONG_PTR)control);
            control->savedWindowProc = (void*)SetWindowLongPtrW(control->window, GWLP_WNDPROC, (LONG_PTR)type->windowProc);
        }
    }
    return type->init ? type->init(ctx, page, control) : 0;
}

void CtlRefreshControl(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    if (!ctx || !control) return;
    if (CtxDispatchDialogMessage(ctx, page, control, WM_PAINT, 0, 0)) return;
    const ControlTypeRow* type = CtlLookupType(control->controlType);
    if (type && type->refresh) type->refresh(ctx, page, control);
}

INT32 CtlRunCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    const ControlTypeRow* type = control ? CtlLookupType(control->controlType) : NULL;
    return type && type->command ? type->command(ctx, page, control, wParam, lParam) : 0;
}

INT32 CtlRunMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!control) return 0;
    // The slider takes its presses through its own window procedure; one routed by the page
    // would act a second time.
    if (message == WM_LBUTTONDOWN && control->controlType == CTL_TYPE_SLIDER) return 0;
    const ControlTypeRow* type = CtlLookupType(control->controlType);
    return type && type->message ? type->message(ctx, page, control, message, wParam, lParam) : 0;
}

INT32 CtlDispatchCommand(DriverContext* ctx, PageRow* page, ControlRow* control, WPARAM wParam, LPARAM lParam)
{
    if (!ctx || !control) return 0;
    if (CtxDispatchDialogMessage(ctx, page, control, WM_COMMAND, wParam, lParam)) return 0;
    if (LOWORD(wParam) != control->controlId) return 0;
    if (!CtlRunCommand(ctx, page, control, wParam, lParam)) return 0;
    CtlPostPagePaint(page);
    return 1;
}

INT32 CtlDispatchMessage(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!ctx || !control) return 0;
    if (message == WM_RBUTTONDOWN && control->controlId == CTL_PRESET_ICON_LIST) return 0;
    if (CtlIsHidden(control)) return 0;
    INT32 r = CtxDispatchDialogMessage(ctx, page, control, message, wParam, lParam);
    if (!r) r = CtlRunMessage(ctx, page, control, message, wParam, lParam);
    if (r && message != WM_DRAWITEM && message != WM_CTLCOLORLISTBOX && message != WM_CTLCOLORSCROLLBAR)
        CtlPostPagePaint(page);
    return r;
}

INT32 CtlSelectComboByData(DriverContext* ctx, PageRow* page, UINT16 controlId, LONG_PTR value)
{
    ControlRow* control = page ? CtxFindControlByItem(ctx, page, controlId) : NULL;
    if (!control) return 0;
    HWND combo = control->window ? control->window : (page->window ? GetDlgItem(page->window, controlId) : NULL);
    INT32 count = combo ? (INT32)SendMessageW(combo, CB_GETCOUNT, 0, 0) : 0;
    if (count < 0) count = 0;
    for (INT32 i = 0; i < count; i++) {
        if ((LONG_PTR)SendMessageW(combo, CB_GETITEMDATA, (WPARAM)i, 0) != value) continue;
        SendMessageW(combo, CB_SETCURSEL, (WPARAM)i, 0);
        return CtlRunCommand(ctx, page, control, MAKEWPARAM(0, CBN_SELCHANGE), (LPARAM)combo);
    }
    return count;
}

static BOOL IsListNode(const FeatureNode* node)
{
    UINT16 kind = DescNodeKind(node);
    return kind == DESC_TYPE_PICKONE || kind == DESC_TYPE_PICKMANY;
}

INT32 CtlActivateCycleOption(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                             LPARAM lParam)
{
    (void)page;
    (void)message;
    (void)wParam;
    (void)lParam;
    const FeatureNode* node = control ? control->node : NULL;
    if (!ctx || !node || !IsListNode(node) || !DescNodeValue(node)) return 0;
    LONG_PTR current = ItemGetControlOptionValue(ctx, control);
    const void* at = NULL;
    INT32 count = 0;
    for (const void* e = DescNodeValue(node); e; e = ItemGetNodeValueRecord(node, e), count++)
        if (!at && (LONG_PTR)ItemGetNodeValue(node, e) == current) at = e;
    if (!at) return 0;
    // One pass around the list at most: when every other option is left out nothing changes.
    const void* e = at;
    for (INT32 step = 1; step < count; step++) {
        e = ItemGetNodeValueRecord(node, e);
        if (!e) e = DescNodeValue(node);
        UINT16 value = ItemGetNodeValue(node, e);
        if (value == 0 || RuleIsOptionDisabled(node, value, ctx)) continue;
        ItemSetControlOptionValue(ctx, control, value);
        return 1;
    }
    return 0;
}

BOOL CtlIsNumericChar(DriverContext* ctx, UINT character)
{
    if (character >= '0' && character <= '9') return TRUE;
    if (character == VK_BACK) return TRUE;
    return character == (ItemLanguageUsesDecimalComma(ctx) ? (UINT)',' : (UINT)'.');
}

DriverContext* CtlContextOfControlWindow(HWND window)
{
    HWND parent = window ? GetParent(window) : NULL;
    return parent ? (DriverContext*)GetWindowLongPtrW(parent, DWLP_USER) : NULL;
}
