// Item tips. See dlg_tips.h.
//
// States: none -> pending (the window made hidden, the page's tip timer running) -> shown (the
// timer fired with the mouse still over the control) -> removed (a request for another control
// or key, or a remove request once shown). A remove request while pending is ignored: the
// timer decides, and a tip whose mouse has left stays hidden until the next request replaces it.
#include "pages/dlg_tips.h"
#include "pages/dlg_draw.h"
#include "settings/resources/res_strings.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_files.h"
#include "storage/preset_list.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "controls/ctl_type_ids.h"
#include "settings/items/item_tables.h"
#include "settings/resources/res_pictures.h"
#include <string.h>

static void DlgPaintItemTip(DriverContext* ctx);

enum { TIP_TEXT_CHARS = 1026, TIP_MAX_LINES = 64, TIP_MARGIN_X = 16, TIP_MARGIN_Y = 12 };

static BOOL IsComboType(UINT16 type) { return type == CTL_TYPE_COMBO || type == CTL_TYPE_DRAWN_COMBO; }
static BOOL IsPrinterPicture(UINT16 id) { return id == 2067 || id == 3203; }

static void RemoveTip(DialogState* s, HWND page)
{
    if (s->tipTimer) KillTimer(s->tipPage ? s->tipPage : page, s->tipTimer);
    if (s->tipWindow && IsWindow(s->tipWindow)) {
        BOOL visible = (GetWindowLongW(s->tipWindow, GWL_STYLE) & WS_VISIBLE) != 0;
        DestroyWindow(s->tipWindow);
        if (visible && s->tipPage) InvalidateRect(s->tipPage, NULL, TRUE);
    }
    s->tipWindow = NULL;
    s->tipControlId = 0;
    s->tipKey = 0;
    s->tipTimer = 0;
    s->tipControlWindow = NULL;
    s->tipPage = NULL;
}

// Width of the widest line and the total height of the text's lines ('\n' separates them).
static SIZE MeasureLines(HWND page, LPCWSTR text)
{
    SIZE total = {0, 0};
    HDC dc = CreateCompatibleDC(NULL);
    if (!dc) return total;
    HFONT font = (HFONT)SendMessageW(page, WM_GETFONT, 0, 0);
    HGDIOBJ old = font ? SelectObject(dc, font) : NULL;
    WCHAR line[TIP_TEXT_CHARS];
    INT32 lines = 0;
    LONG lineHeight = 0;
    for (LPCWSTR p = text;; lines++) {
        LPCWSTR end = p;
        while (*end && *end != '\n') end++;
        INT32 n = (INT32)(end - p);
        memcpy(line, p, (size_t)n * sizeof(WCHAR));
        line[n] = 0;
        SIZE size = {0, 0};
        DlgMeasureText(dc, line, &size);
        if (n && size.cx > total.cx) total.cx = size.cx;
        if (size.cy > lineHeight) lineHeight = size.cy;
        if (!*end) {
            lines++;
            break;
        }
        p = end + 1;
    }
    total.cy = lineHeight * lines;
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    return total;
}

// The preset comment of icon-list entry index, its "\n" pairs made line breaks and carriage
// returns line ends.
static void PresetComment(DriverContext* ctx, INT32 index, LPWSTR out, INT32 capacity)
{
    out[0] = 0;
    LPCWSTR file = LocGetUserIniPath(ctx);
    LPCWSTR section = UsetGetListSection(ctx);
    if (!file || !section || index < 0 || index > 15) return;
    WCHAR key[48], raw[TIP_TEXT_CHARS];
    IniGetString(section, PresetFormatListKey(key, index, 2), TEXT(""), raw, TIP_TEXT_CHARS, file);
    INT32 n = 0;
    for (INT32 i = 0; raw[i] && n < capacity - 1; i++) {
        if (raw[i] == '\\' && raw[i + 1] == 'n') {
            out[n++] = '\n';
            i++;
        } else if (raw[i] == '\r') {
            if (raw[i + 1] != '\n') out[n++] = '\n';
        } else {
            out[n++] = raw[i];
        }
    }
    out[n] = 0;
}

// The usable screen: the primary screen less the taskbar on the side where it lies.
static RECT UsableScreen(void)
{
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND bar = FindWindowW(TEXT("Shell_TrayWnd"), NULL);
    RECT b;
    if (bar && GetWindowRect(bar, &b)) {
        LONG w = screen.right, h = screen.bottom;
        if (b.left > w / 2) screen.right = b.left;
        else if (b.right < w / 2) screen.left = b.right;
        else if (b.top > h / 2) screen.bottom = b.top;
        else if (b.bottom < h / 2) screen.top = b.bottom;
    }
    return screen;
}

void DlgUpdateItemTip(DriverContext* ctx, ControlRow* control, HWND page, int x, int y, INT32 entry)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || !page) return;
    INT32 key = x;
    INT32 presetIndex = -1;
    if (control && control->controlType == CTL_TYPE_PRESET_LIST && control->window && !control->tipStringId) {
        // The icon list: the item under the point, x and y moved to its centre.
        const ControlItemSizeRow* size = DlgFindItemSize(control->controlId);
        RECT list;
        GetWindowRect(control->window, &list);
        MapWindowPoints(NULL, page, (LPPOINT)&list, 2);
        INT32 count = (INT32)SendMessageW(control->window, LB_GETCOUNT, 0, 0);
        if (size && size->width > 0 && size->height > 0 && x >= list.left && y >= list.top && y < list.top + size->height) {
            INT32 column = (x - list.left) / size->width;
            INT32 index = (INT32)SendMessageW(control->window, LB_GETTOPINDEX, 0, 0) + column;
            if (index >= 0 && index < count) {
                presetIndex = index;
                x = list.left + column * size->width + size->width / 2;
                y = list.top + size->height / 2;
            }
        }
        key = x;
    } else if (control && IsComboType(control->controlType)) {
        key = entry;
        if (key == -1 && control->window) key = (INT32)SendMessageW(control->window, CB_GETCURSEL, 0, 0);
    } else if (control && IsPrinterPicture(control->controlId)) {
        key = y;
    }
    if (control && s->tipWindow && s->tipControlWindow == control->window && s->tipControlId == control->controlId &&
        s->tipKey == key)
        return;
    if (!control && s->tipTimer) return;
    RemoveTip(s, page);
    if (!control || !control->window) return;

    WCHAR text[TIP_TEXT_CHARS];
    text[0] = 0;
    if (control->tipStringId) {
        ResLoadString(ctx, control->tipStringId, text, TIP_TEXT_CHARS, TRUE);
    } else if (IsComboType(control->controlType) && key >= 0) {
        LONG_PTR data = (LONG_PTR)SendMessageW(control->window, CB_GETITEMDATA, (WPARAM)key, 0);
        UINT16 tip = data != -1 ? TblGetControlTipId(control, (UINT16)data) : 0;
        if (tip) ResLoadString(ctx, tip, text, TIP_TEXT_CHARS, TRUE);
        if (!text[0]) {
            LRESULT len = SendMessageW(control->window, CB_GETLBTEXTLEN, (WPARAM)key, 0);
            if (len >= 0 && len < TIP_TEXT_CHARS) SendMessageW(control->window, CB_GETLBTEXT, (WPARAM)key, (LPARAM)text);
            text[TIP_TEXT_CHARS - 1] = 0;
            for (WCHAR* p = text; *p; p++)
                if (*p == '\n') *p = ' ';  // an entry is one line
        }
    } else if (control->controlType == CTL_TYPE_PRESET_LIST) {
        PresetComment(ctx, presetIndex, text, TIP_TEXT_CHARS);
    } else {
        return;
    }
    SIZE extent = MeasureLines(page, text);
    if (extent.cx <= 0) return;  // nothing to say (an empty comment among them)

    POINT at = {x, y};
    ClientToScreen(page, &at);
    int width = extent.cx + 8, height = extent.cy + 6;
    RECT screen = UsableScreen();
    if (at.x + width + TIP_MARGIN_X > screen.right) {
        at.x = screen.right - width - TIP_MARGIN_X;
        if (at.x < screen.left + TIP_MARGIN_X) at.x = screen.left + TIP_MARGIN_X;
    }
    if (at.y + height + TIP_MARGIN_Y > screen.bottom) {
        at.y = screen.bottom - height - TIP_MARGIN_Y;
        if (at.y < screen.top + TIP_MARGIN_Y) at.y = screen.top + TIP_MARGIN_Y;
    }
    HWND tip = CreateWindowExW(0, TEXT("STATIC"), text, WS_POPUP | WS_BORDER, at.x, at.y, width, height, page, NULL,
                               ResGetStringModule(ctx), NULL);
    if (!tip) return;
    SendMessageW(tip, WM_SETFONT, (WPARAM)SendMessageW(page, WM_GETFONT, 0, 0), FALSE);
    s->tipWindow = tip;
    s->tipControlId = control->controlId;
    s->tipKey = key;
    s->tipControlWindow = control->window;
    s->tipPage = page;
    s->tipTimer = SetTimer(page, DLG_TIP_TIMER, DLG_TIP_DELAY_MS, NULL);
}

void DlgShowItemTipAt(DriverContext* ctx, ControlRow* control, HWND page, int x, int y)
{
    DlgUpdateItemTip(ctx, control, page, x, y, -1);
}

BOOL DlgOnItemTipTimer(DriverContext* ctx, HWND page, UINT_PTR timer)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || timer != DLG_TIP_TIMER || !s->tipTimer) return FALSE;
    KillTimer(page, s->tipTimer);
    s->tipTimer = 0;
    HWND control = s->tipControlWindow;
    if (!s->tipWindow || !control || !IsWindow(control)) return TRUE;
    POINT cursor;
    GetCursorPos(&cursor);
    RECT area;
    ControlRow* row = CtxFindControlByWindow(ctx, NULL, control);
    UINT16 type = row ? row->controlType : 0;
    if (type == CTL_TYPE_COMBO || type == CTL_TYPE_STATIC_TEXT_45 || type == CTL_TYPE_DRAWN_COMBO)
        SendMessageW(control, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&area);
    else GetWindowRect(control, &area);
    BOOL inside = cursor.x >= area.left && cursor.x <= area.right && cursor.y >= area.top && cursor.y <= area.bottom;
    HWND focus = GetFocus();
    HWND focusParent = focus ? GetParent(focus) : NULL;
    HWND parent = GetParent(control);
    BOOL related = focusParent && (focusParent == parent || (parent && focusParent == GetParent(parent)));
    if (inside && related) {
        ShowWindow(s->tipWindow, SW_SHOWNOACTIVATE);
        DlgPaintItemTip(ctx);
    }
    return TRUE;
}

// Paints the tip window: its text in black on the tip colour, inset by 2 pixels.
static void DlgPaintItemTip(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    if (!s || !s->tipWindow) return;
    HDC dc = GetDC(s->tipWindow);
    if (!dc) return;
    WCHAR text[TIP_TEXT_CHARS];
    GetWindowTextW(s->tipWindow, text, TIP_TEXT_CHARS);
    HFONT own = (HFONT)SendMessageW(s->tipWindow, WM_GETFONT, 0, 0);
    HFONT copy = NULL;
    LOGFONTW lf;
    if (own && GetObjectW(own, sizeof lf, &lf) == (int)sizeof lf) copy = CreateFontIndirectW(&lf);
    HGDIOBJ old = copy ? SelectObject(dc, copy) : NULL;
    RECT r;
    GetClientRect(s->tipWindow, &r);
    HBRUSH fill = CreateSolidBrush(DLG_TIP_COLOUR);
    if (fill) {
        FillRect(dc, &r, fill);
        DeleteObject(fill);
    }
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    InflateRect(&r, -2, -2);
    DrawTextW(dc, text, -1, &r, DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS);
    if (old) SelectObject(dc, old);
    if (copy) DeleteObject(copy);
    ReleaseDC(s->tipWindow, dc);
    ValidateRect(s->tipWindow, NULL);
}

BOOL DlgItemTipDescribes(DriverContext* ctx, const ControlRow* control)
{
    DialogState* s = DlgGetState(ctx);
    return s && control && s->tipWindow && s->tipControlWindow == control->window && control->window;
}
