// The common subclass procedure of the page controls. See ctl_dispatch.h.
//
// A subclassed control keeps its row in its window's user data and its own procedure in the
// row; the page window (the parent) holds the context. The procedure offers every message to
// the hooks first, then handles what the controls share, and hands the rest to the control's
// own procedure.
#include "controls/ctl_common.h"
#include "controls/ctl_events.h"
#include "controls/ctl_buttons.h"
#include "controls/ctl_pictures.h"
#include "controls/ctl_scroll.h"
#include "pages/dlg_draw.h"
#include "pages/dlg_pages.h"
#include "pages/dlg_tips.h"
#include "settings/items/items.h"
#include "features/module_table.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "settings/base/static_tables.h"
#include "settings/tables/item_ids.h"
#include "description/desc_node_rules.h"
#include "description/desc_parse.h"
#include "settings/context/context_event_ids.h"
#include "controls/ctl_type_ids.h"
#include "settings/resources/res_pictures.h"
#include "settings/context/context_control_ids.h"
#include <prsht.h>
#include <string.h>

#define FLAG_NO_ARROW_STEP 0x200000u
#define FLAG_DISPLAY_UNITS 0x80000000u

static BOOL IsPageRowOf(const PageRow* page, const ControlRow* c)
{
    return page && page->controls && c >= page->controls && c < page->controls + page->controlCount;
}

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
            if (c->symbolId == link && c->item && ItemGetControlOptionValue(ctx, c) == (LONG_PTR)c->controlId) selected = k;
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

static BOOL IsPrinterPicture(const ControlRow* c)
{
    return c->controlId == CTL_BASIC_PRINTER_PICTURE || c->controlId == CTL_PRINTER_PICTURE_RIGHT;
}

// The page that holds a control row of the context, or NULL.
static PageRow* PageOfRow(DriverContext* ctx, const ControlRow* c)
{
    for (INT p = 0; ctx->pages && ctx->pages->rows && p < ctx->pages->count; p++) {
        PageRow* row = &ctx->pages->rows[p];
        if (row->controls && c >= row->controls && c < row->controls + row->controlCount) return row;
    }
    return NULL;
}

// A point of the printer picture: relative to its top-left corner, for control CTL_PRINTER_PICTURE_RIGHT to its
// top-right corner (its regions are measured from the right edge).
static POINT PicturePoint(HWND window, const ControlRow* c, POINT screen)
{
    RECT r;
    GetWindowRect(window, &r);
    POINT p = {screen.x - (c->controlId == CTL_PRINTER_PICTURE_RIGHT ? r.right : r.left), screen.y - r.top};
    return p;
}

// The tray region under a picture point for the combo that selects it, when that combo is on
// the page and not greyed; NULL otherwise.
static const PictureRegion* TrayRegion(DriverContext* ctx, PageRow* page, UINT16 comboId, POINT at, RECT* out)
{
    ControlRow* combo = CtxFindControlByItem(ctx, page, comboId);
    if (!combo || CtlIsGreyed(combo)) return NULL;
    const PictureRegion* table = comboId == CTL_BASIC_SOURCE_TRAY ? TblGetPictureHitRegions2007(0)
                                                                  : TblGetPictureHitRegions2066(0);
    return table ? DlgFindPictureRegion(ctx, out, at, table) : NULL;
}

// Whether the node has an option with a value that the rules neither grey nor disable.
static BOOL HasSelectableOption(DriverContext* ctx, const FeatureNode* node)
{
    UINT16 kind = DescNodeKind(node);
    if (kind != DESC_TYPE_PICKONE && kind != DESC_TYPE_PICKMANY) return FALSE;
    for (const void* e = DescNodeValue(node); e; e = ItemGetNodeValueRecord(node, e)) {
        UINT16 v = ItemGetNodeValue(node, e);
        if (v && !RuleIsOptionGreyed(node, v, ctx) && !RuleIsOptionDisabled(node, v, ctx)) return TRUE;
    }
    return FALSE;
}

// The linked control of a picture as the hover sees it: by control id on any page, else the
// first shown and not greyed control of the link's symbol.
static ControlRow* HoverLink(DriverContext* ctx, PageRow* page, ControlRow* c)
{
    ControlRow* byId = CtxFindControlByItem(ctx, page, c->linkedControlId);
    if (!byId) byId = CtxFindControlByItem(ctx, NULL, c->linkedControlId);
    if (byId) return byId;
    PageTable* t = ctx->pages;
    for (INT p = 0; t && t->rows && p < t->count; p++)
        for (INT k = 0; k < t->rows[p].controlCount; k++) {
            ControlRow* r = &t->rows[p].controls[k];
            if (r->symbolId == c->linkedControlId && !CtlIsHidden(r) && !CtlIsGreyed(r)) return r;
        }
    return NULL;
}

static BOOL OverStuckArrow(DriverContext* ctx, ControlRow* c, HWND window, POINT at);

typedef struct _HoverCover {
    HWND page, self;
    PageRow* row;
    INT index;  // this control's row index
    POINT at;
    BOOL covered;
} HoverCover;

static BOOL CALLBACK CoverVisit(HWND child, LPARAM data)
{
    HoverCover* h = (HoverCover*)data;
    if (child == h->self || GetParent(child) != h->page) return TRUE;
    if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) return TRUE;
    RECT r;
    GetWindowRect(child, &r);
    if (!PtInRect(&r, h->at)) return TRUE;
    for (INT k = 0; k < h->row->controlCount; k++) {
        ControlRow* c = &h->row->controls[k];
        if (c->window != child) continue;
        if (k > h->index && !CtlIsHidden(c) && c->controlType != CTL_TYPE_TAB) h->covered = TRUE;
        return !h->covered;
    }
    h->covered = TRUE;  // a page child that is no control of the table (a lock overlay)
    return FALSE;
}

// The hover: the hand cursor over what a click would act on, the tip request and the hit code.
// -1 asks for the default processing.
static LRESULT Hover(DriverContext* ctx, PageRow* page, ControlRow* c, HWND window, LPARAM lParam)
{
    POINT screen = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
    HoverCover cover = {page->window, window, page, (INT)(c - page->controls), screen, FALSE};
    EnumChildWindows(page->window, CoverVisit, (LPARAM)&cover);
    if (cover.covered) return -1;

    BOOL hand = FALSE, tipPlaced = FALSE;
    POINT tip = {0, 0};
    UINT16 type = c->controlType;
    BOOL eligible = !CtlIsHidden(c) && !CtlIsGreyed(c) &&
                    (type == CTL_TYPE_PICTURE || type == CTL_TYPE_ICON || type == CTL_TYPE_PRESET_LIST ||
                     type == CTL_TYPE_PICTURE_LIST) &&
                    c->controlId != CTL_OPTIONS_LIST;
    if (eligible) {
        if (type == CTL_TYPE_PICTURE_LIST || type == CTL_TYPE_PRESET_LIST) hand = TRUE;
        if (IsPrinterPicture(c)) {
            c->tipStringId = 0;
            POINT at = PicturePoint(window, c, screen);
            RECT out;
            const PictureRegion* region = TrayRegion(ctx, page, CTL_BASIC_SOURCE_TRAY, at, &out);
            if (!region) region = TrayRegion(ctx, page, CTL_BASIC_OUTPUT_TRAY, at, &out);
            if (region) {
                hand = TRUE;
                c->tipStringId = region->value;
                RECT w;
                GetWindowRect(window, &w);
                tip.x = (c->controlId == CTL_PRINTER_PICTURE_RIGHT ? w.right : w.left) + out.right;
                tip.y = w.top + out.top;
                ScreenToClient(page->window, &tip);
                tipPlaced = TRUE;
            }
        } else if (c->linkedControlId && c->controlId != CTL_BASIC_PREVIEW) {
            ControlRow* link = HoverLink(ctx, page, c);
            const FeatureNode* node = c->node ? c->node : (link ? link->node : NULL);
            hand = node && HasSelectableOption(ctx, node);
            if (type == CTL_TYPE_PICTURE && (!link || CtlIsHidden(link) || CtlIsGreyed(link))) hand = FALSE;
        }
    }
    if (hand) {
        if (!CtlCursorShown(ctx)) CtlShowHandCursor(ctx);
    } else {
        CtlRestoreCursor(ctx);
    }
    if (!tipPlaced) {
        RECT w;
        GetWindowRect(window, &w);
        MapWindowPoints(NULL, page->window, (LPPOINT)&w, 2);
        POINT at = screen;
        ScreenToClient(page->window, &at);
        const ControlItemSizeRow* size = type == CTL_TYPE_PRESET_LIST ? DlgFindItemSize(c->controlId) : NULL;
        if (size && size->height > 0 && at.y >= w.top && at.y < w.top + size->height) {
            tip = at;  // the tip finds the item's column and centres itself on it
        } else {
            tip.x = w.left;
            tip.y = w.bottom + 4;
        }
    }
    DlgShowItemTipAt(ctx, c, page->window, tip.x, tip.y);
    if (type >= CTL_TYPE_STATIC_TEXT && type <= CTL_TYPE_GROUP_BOX) return HTCLIENT;
    if (type == CTL_TYPE_SLIDER) {
        POINT at = screen;
        ScreenToClient(window, &at);
        if (OverStuckArrow(ctx, c, window, at)) return HTERROR;
    }
    return -1;
}

// The arrow keys of a numeric edit: one step up or down within the limits. FALSE when the
// keys do not step this control.
static BOOL ArrowStep(DriverContext* ctx, PageRow* page, ControlRow* c, HWND window, UINT key)
{
    if (c->controlType != CTL_TYPE_NUM_EDIT || (c->flags & FLAG_NO_ARROW_STEP) || !c->item) return FALSE;
    LONG step = 1, low, high;
    if (c->flags & FLAG_DISPLAY_UNITS) {
        step = ItemSetFromDisplayUnits(ctx, 0, 1);  // id 0: converts, sets nothing
        if (!PgSizeControlLimits(ctx, c, &high, &low)) return FALSE;
    } else {
        DescNumericRange range;
        if (!DescGetNodeNumericRange(c->node, &range)) return FALSE;
        low = range.minimum;
        high = range.maximum;
    }
    if (step <= 0 || low > high) return FALSE;
    LONG_PTR value = ItemGetControlOptionValue(ctx, c);
    LONG_PTR next = key == VK_UP ? value + step : value - step;
    if (next > high) next = high;
    if (next < low) next = low;
    if (next == value) return TRUE;
    CtlValueEvent event = {c, next};
    CtxBroadcastEvent(ctx, EVENT_NUMERIC_STEP, &event);
    ItemSetControlOptionValue(ctx, c, next);
    PostMessageW(window, WM_PAINT, 0, 0);
    CtlPostPagePaint(page);
    return TRUE;
}

// Bytes a text takes in the active code page (a double-byte character counts 2).
static INT32 AnsiBytes(LPCWSTR text, INT32 length)
{
    if (length <= 0) return 0;
    return WideCharToMultiByte(CP_ACP, 0, text, length, NULL, 0, NULL, NULL);
}

// The byte limit of a text edit's item (its size less the terminator); -1 without one.
static INT32 TextLimit(const ControlRow* c)
{
    if (!c->item) return -1;
    INT32 size = (INT32)(c->item->sizeType & 0xFFFF);
    return size > 0 ? size - 1 : -1;
}

static BOOL IsAlnum(UINT ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

enum { TEXT_EDIT_CHARS = 1024 };

// A character typed into a text edit: TRUE when it may go in. Alphanumeric-only nodes take
// only 0-9, A-Z, a-z; every character but backspace must leave the text, its selection
// replaced, within the item's bytes.
static BOOL TextCharFits(DriverContext* ctx, ControlRow* c, HWND window, UINT ch)
{
    (void)ctx;
    if (ch == VK_BACK) return TRUE;
    const FeatureNode* node = c->node;
    if (!c->item || DescNodeKind(node) != DESC_TYPE_STRING) return TRUE;
    if ((ItemGetNodeValue(node, DescNodeValue(node)) & 2) && !IsAlnum(ch)) return FALSE;
    INT32 limit = TextLimit(c);
    if (limit < 0) return TRUE;
    WCHAR text[TEXT_EDIT_CHARS];
    INT32 length = GetWindowTextW(window, text, TEXT_EDIT_CHARS);
    if (length < 0) length = 0;
    DWORD from = 0, to = 0;
    SendMessageW(window, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
    if (from > (DWORD)length) from = (DWORD)length;
    if (to > (DWORD)length || to < from) to = from;
    WCHAR typed[2] = {(WCHAR)ch, 0};
    INT32 bytes = AnsiBytes(text, (INT32)from) + AnsiBytes(typed, 1) + AnsiBytes(text + to, length - (INT32)to);
    return bytes <= limit;
}

// A paste into a full text edit (no selection) is refused.
static BOOL PasteRefused(ControlRow* c, HWND window)
{
    INT32 limit = TextLimit(c);
    if (limit < 0 || DescNodeKind(c->node) != DESC_TYPE_STRING) return FALSE;
    DWORD from = 0, to = 0;
    SendMessageW(window, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
    if (from != to) return FALSE;
    WCHAR text[TEXT_EDIT_CHARS];
    INT32 length = GetWindowTextW(window, text, TEXT_EDIT_CHARS);
    return AnsiBytes(text, length) >= limit;
}

// ---- painting and the slider's arrows --------------------------------------------------------------

// Paints a picture (type 2) or a slider (type 84) itself: the windows above it that do not
// cover it whole are left out of the clip, the paint DC is kept in the context for the drawing
// helpers, and a slider runs right to left when a feature module says so.
static void PaintOwn(DriverContext* ctx, PageRow* page, ControlRow* c, HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    DialogState* s = DlgGetState(ctx);
    if (dc && s) {
        RECT own;
        GetWindowRect(window, &own);
        for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
            if (!(GetWindowLongW(above, GWL_STYLE) & WS_VISIBLE)) continue;
            RECT r, both;
            GetWindowRect(above, &r);
            if (!IntersectRect(&both, &r, &own) || EqualRect(&both, &own)) continue;
            OffsetRect(&both, -own.left, -own.top);
            ExcludeClipRect(dc, both.left, both.top, both.right, both.bottom);
        }
        s->paintDC = dc;
        if (c->controlType == CTL_TYPE_PICTURE) {
            CtlDrawLayeredPicture(ctx, page, c, NULL, NULL);
        } else {
            s->paintDC = NULL;  // the slider draws through its own DC
            if (CtlIsSliderReversed(ctx, c)) CtlPaintSliderReversed(ctx, page, c);
            else CtlPaintSlider(ctx, page, c);
        }
        s->paintDC = NULL;
    }
    EndPaint(window, &ps);
}

// Whether a point of a slider (client coordinates) lies over an arrow that cannot move it:
// the left arrow at the node's minimum, the right one at its maximum (a right-to-left slider's
// value first held to its scroll range).
static BOOL OverStuckArrow(DriverContext* ctx, ControlRow* c, HWND window, POINT at)
{
    DescNumericRange range;
    if (!c->item || !DescGetNodeNumericRange(c->node, &range)) return FALSE;
    RECT r;
    GetClientRect(window, &r);
    if (!PtInRect(&r, at)) return FALSE;
    LONG_PTR value = ItemGetControlOptionValue(ctx, c);
    if (CtlIsSliderReversed(ctx, c)) {
        int lo = 0, hi = 0;
        if (GetScrollRange(window, SB_CTL, &lo, &hi)) {
            if (value < lo) value = lo;
            if (value > hi) value = hi;
        }
    }
    INT32 arrow = CtlGetArrowWidth();
    if (at.x < r.left + arrow && value <= range.minimum) return TRUE;
    if (at.x >= r.right - arrow && value >= range.maximum) return TRUE;
    return FALSE;
}

// ---- the auto-repeat --------------------------------------------------------------------------------

static CtlRepeatStepFn g_RepeatStep = CtlApplyStepRows;

CtlRepeatStepFn CtlSetRepeatStep(CtlRepeatStepFn step)
{
    CtlRepeatStepFn old = g_RepeatStep;
    g_RepeatStep = step ? step : CtlApplyStepRows;
    return old;
}

BOOL CtlIsRepeatButton(const ControlRow* control)
{
    return control && control->controlType == CTL_TYPE_BUTTON && CtlGetExtraData(control, 5) != NULL;
}

static void RepeatStep(DriverContext* ctx, PageRow* page, ControlRow* c)
{
    if (g_RepeatStep) g_RepeatStep(ctx, page, c);
    CtlPostPagePaint(page);
}

// The repeat loop of a held step button: one step now, then one per timer tick after the
// first three while the pointer is over the button (a key press repeats regardless), until a
// repeat message with wParam 0 (the release) ends it. Bounded in ticks and in messages, and
// ended by WM_QUIT (put back for the caller's loop) or the button's window going away.
static void RepeatLoop(DriverContext* ctx, PageRow* page, ControlRow* c, HWND window, WPARAM startedBy)
{
    BOOL byKey = startedBy == WM_KEYDOWN;
    BOOL repeating = TRUE;
    INT32 delay = CTL_REPEAT_DELAY_TICKS, ticks = 0;
    RepeatStep(ctx, page, c);
    SetTimer(window, CTL_REPEAT_TIMER, CTL_REPEAT_PERIOD_MS, NULL);
    for (INT32 handled = 0; handled < CTL_REPEAT_MAX_MESSAGES && ticks < CTL_REPEAT_MAX_TICKS; handled++) {
        MSG m;
        BOOL got = GetMessageW(&m, NULL, 0, 0);
        if (got == 0) {
            PostQuitMessage((int)m.wParam);
            break;
        }
        if (got < 0 || !IsWindow(window)) break;
        if (m.hwnd == window && m.message == CTL_MSG_REPEAT) break;
        if (m.message == WM_MOUSEMOVE && !byKey) {
            POINT at = {(SHORT)LOWORD(m.lParam), (SHORT)HIWORD(m.lParam)};
            if (m.hwnd) ClientToScreen(m.hwnd, &at);
            ControlRow* under = DlgHitTestControl(page, at.x, at.y);
            repeating = under == c;
        }
        if (m.hwnd == window && m.message == WM_TIMER && m.wParam == CTL_REPEAT_TIMER) {
            ticks++;
            if (delay > 0) delay--;
            else if (repeating) RepeatStep(ctx, page, c);
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    if (IsWindow(window)) KillTimer(window, CTL_REPEAT_TIMER);
}

// ---- clicks ---------------------------------------------------------------------------------------

// A click on the printer picture selects the tray of the region under it: the source tray in
// combo 2007 (while the tray lock is on only the locked tray), then the output tray in 2066.
static void PrinterPictureClick(DriverContext* ctx, PageRow* page, ControlRow* c, HWND window, LPARAM lParam)
{
    POINT client = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
    POINT screen = client;
    ClientToScreen(window, &screen);
    POINT at = PicturePoint(window, c, screen);
    RECT out;
    HWND sheet = page->window ? GetParent(page->window) : NULL;
    const PictureRegion* source = TrayRegion(ctx, page, CTL_BASIC_SOURCE_TRAY, at, &out);
    if (source && ItemIsTrayLocked(ctx)) {
        ItemDescriptor* tray = ItemFindById(ctx, ITEM_dmDefaultSource);
        LONG_PTR locked = ItemGetStoredValueById(ctx, ITEM_wdmLock001Info, NULL);
        if (!tray || ItemStoredToOptionValue(ctx, tray, locked) != (LONG_PTR)source->value) source = NULL;
    }
    if (source) {
        CtlSelectComboByData(ctx, page, CTL_BASIC_SOURCE_TRAY, source->value);
        CtlPostPagePaint(page);
        if (sheet) SendMessageW(sheet, PSM_CHANGED, (WPARAM)page->window, 0);
    }
    const PictureRegion* output = TrayRegion(ctx, page, CTL_BASIC_OUTPUT_TRAY, at, &out);
    if (output) {
        CtlSelectComboByData(ctx, page, CTL_BASIC_OUTPUT_TRAY, output->value);
        CtlPostPagePaint(page);
        if (sheet) SendMessageW(sheet, PSM_CHANGED, (WPARAM)page->window, 0);
    }
}

// A click (button release) on a picture or icon, or on a control that showed the hand: the
// printer picture selects a tray, anything else runs its target's activate handler. 1 when
// the click was taken.
static INT32 Click(DriverContext* ctx, PageRow* page, ControlRow* control, HWND window, LPARAM lParam)
{
    BOOL picture = control->controlType == CTL_TYPE_PICTURE || control->controlType == CTL_TYPE_ICON;
    if (!picture && !CtlCursorShown(ctx)) return 0;
    if (!PointInClient(window, lParam)) return 0;
    if (IsPrinterPicture(control)) {
        PrinterPictureClick(ctx, page, control, window, lParam);
        return 1;
    }
    ControlRow* target = ClickTarget(ctx, page, control);
    if (!target || CtlIsHidden(target) || CtlIsGreyed(target)) return 0;
    const ControlTypeRow* type = CtlLookupType(target->controlType);
    if (!type || !type->activate) return 0;
    PageRow* targetPage = IsPageRowOf(page, target) ? page : PageOfRow(ctx, target);
    if (!type->activate(ctx, targetPage, target, WM_LBUTTONUP, 0, lParam)) return 0;
    if (target->window) SetFocus(target->window);
    CtlPostPagePaint(page);
    return 1;
}

// ---- the procedure -----------------------------------------------------------------------------------

LRESULT CALLBACK CtlCommonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ControlRow* control = (ControlRow*)GetWindowLongPtrW(window, GWLP_USERDATA);
    WNDPROC saved = control ? (WNDPROC)control->savedWindowProc : NULL;
    DriverContext* ctx = CtlContextOfControlWindow(window);
    PageRow* page = ctx ? CtxFindPageByWindow(ctx, GetParent(window)) : NULL;
    if (!control || !saved) return DefWindowProcW(window, message, wParam, lParam);
    if (!ctx || !page || !IsPageRowOf(page, control)) return CallWindowProcW(saved, window, message, wParam, lParam);
    if (CtxDispatchDialogMessage(ctx, page, control, message, wParam, lParam)) return 0;
    UINT16 type = control->controlType;
    switch (message) {
    case WM_PAINT:
        if (type == CTL_TYPE_PICTURE || type == CTL_TYPE_SLIDER) {
            PaintOwn(ctx, page, control, window);
            return 0;
        }
        break;
    case WM_KILLFOCUS:
        if (type == CTL_TYPE_NUM_EDIT) CtlRunMessage(ctx, page, control, message, wParam, lParam);
        if (type == CTL_TYPE_SLIDER) InvalidateRect(window, NULL, TRUE);
        break;
    case WM_ERASEBKGND:
        if (type == CTL_TYPE_PRESET_LIST || type == CTL_TYPE_PICTURE_LIST || control->controlId == CTL_BASIC_PREVIEW) {
            RECT r;
            GetClientRect(window, &r);
            HBRUSH brush = CtlIsGreyed(control) ? GetSysColorBrush(COLOR_BTNFACE) : (HBRUSH)GetStockObject(WHITE_BRUSH);
            FillRect((HDC)wParam, &r, brush);
            return 1;
        }
        break;
    case WM_SETCURSOR:
        if (CtlCursorShown(ctx)) return 1;
        break;
    case WM_NCHITTEST: {
        LRESULT hit = Hover(ctx, page, control, window, lParam);
        if (hit != -1) return hit;
        break;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && CtlIsRepeatButton(control)) {
            PostMessageW(window, CTL_MSG_REPEAT, WM_KEYDOWN, 0);
            break;
        }
        if ((wParam == VK_UP || wParam == VK_DOWN) && ArrowStep(ctx, page, control, window, (UINT)wParam)) return 0;
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && CtlIsRepeatButton(control)) PostMessageW(window, CTL_MSG_REPEAT, 0, 0);
        break;
    case WM_CHAR:
        if (type == CTL_TYPE_CHECK_LIST) CtlRunMessage(ctx, page, control, message, wParam, lParam);
        if (type == CTL_TYPE_NUM_EDIT && !CtlIsNumericChar(ctx, (UINT)wParam)) return 0;
        if (type == CTL_TYPE_EDIT && !TextCharFits(ctx, control, window, (UINT)wParam)) return 0;
        break;
    case WM_PASTE:
        if (type == CTL_TYPE_EDIT && PasteRefused(control, window)) return 0;
        break;
    case WM_MOUSEMOVE:
        if ((wParam & MK_LBUTTON) && CtlCursorShown(ctx) == 1) CtlShowPressedCursor(ctx);
        break;
    case WM_LBUTTONDOWN:
        if (CtlCursorShown(ctx) == 1) CtlShowPressedCursor(ctx);
        // A press acts as a double click does.
        [[fallthrough]];
    case WM_LBUTTONDBLCLK:
        if (CtlIsRepeatButton(control)) PostMessageW(window, CTL_MSG_REPEAT, message, 0);
        if (type == CTL_TYPE_SLIDER) {
            if (CtlIsHidden(control) || CtlIsGreyed(control)) return 0;
            POINT at = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
            if (OverStuckArrow(ctx, control, window, at)) return 0;
            DlgShowItemTipAt(ctx, NULL, page->window, 0, 0);
            // The slider's handler sees the press and may put a pressed-arrow overlay up, which
            // stays until the scroll the click starts ends.
            const ControlTypeRow* row = CtlLookupType(type);
            if (row && row->message) row->message(ctx, page, control, WM_LBUTTONDOWN, wParam, lParam);
            return CallWindowProcW(saved, window, message, wParam, lParam);
        }
        break;
    case WM_LBUTTONUP:
        PostMessageW(window, CTL_MSG_REPEAT, 0, 0);
        if (CtlCursorShown(ctx) == 2) CtlShowHandCursor(ctx);
        if (type == CTL_TYPE_CHECK_LIST) CtlRunMessage(ctx, page, control, message, wParam, lParam);
        if (type == CTL_TYPE_SLIDER && (CtlIsHidden(control) || CtlIsGreyed(control))) return 0;
        if (Click(ctx, page, control, window, lParam)) return 0;
        break;
    case WM_RBUTTONDOWN:
        if (wParam & MK_LBUTTON) PostMessageW(window, WM_LBUTTONUP, wParam & ~(WPARAM)MK_LBUTTON, lParam);
        break;
    case CTL_MSG_REPEAT:
        if (CtlIsRepeatButton(control)) {
            if (wParam) RepeatLoop(ctx, page, control, window, wParam);
            return 0;
        }
        break;
    default: break;
    }
    return CallWindowProcW(saved, window, message, wParam, lParam);
}
