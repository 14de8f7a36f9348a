// Tray labels. See dlg_traylabel.h.
//
// A label is laid out from the left: the tray's name (the string of its item's option value with
// a closing text), then, when the options page's paper list exists, the paper size as wide as
// its text (cut with an ellipsis when the control is too narrow), then a square orientation
// picture as high as the text, then "/" and the media type. The paper and media names are the
// strings that the options page's paper and media lists give for the tray's settings.
#include "pages/dlg_traylabel.h"
#include "pages/res_pictures.h"
#include "settings/items/items.h"
#include "settings/tables/item_ids.h"
#include "settings/resources/res_string_ids.h"
#include "settings/resources/res_strings.h"
#include <string.h>
#include "settings/resources/res_picture_ids.h"
#include "settings/context/context_control_ids.h"
#include "settings/context/context_page_ids.h"

static const TrayLabelRow kTrayLabels[] = {
    {2410, 0},  {2412, 1},  {2413, 2},  {2411, 28}, {2458, 0},  {2459, 1},  {2460, 2},  {2461, 28}, {2462, 0},  {2463, 1},
    {2464, 2},  {2465, 28}, {2518, 0},  {2519, 1},  {2520, 2},  {2521, 28}, {2538, 3},  {2539, 25}, {2540, 27}, {2541, 3},
    {2542, 25}, {2543, 27}, {2544, 3},  {2545, 25}, {2546, 27}, {2547, 3},  {2548, 25}, {2549, 27}, {2566, 25}, {2567, 25},
    {2568, 25}, {2569, 25}, {2770, 4},  {2768, 4},  {2717, 4},  {2809, 29}, {2718, 4},  {2810, 29}, {2772, 0},  {2782, 1},
    {2783, 2},  {2786, 3},  {2787, 25}, {2784, 25}, {2788, 27}, {2785, 28}, {2720, 4},  {2812, 29}, {2754, 0},  {2760, 1},
    {2761, 2},  {2764, 3},  {2765, 25}, {2762, 25}, {2766, 27}, {2763, 28}, {2719, 4},  {2811, 29}, {0, 0},
};

#define LABEL_CHARS 1025

const TrayLabelRow* DlgGetTrayLabelTable(void) { return kTrayLabels; }

// The string of a list control's value list for a tray setting: the setting's option value
// read through the list item's value list, as a string id. Empty when the list or the setting
// does not exist.
static void ListTextOf(DriverContext* ctx, ControlRow* list, UINT16 settingId, LPWSTR out, INT32 capacity)
{
    out[0] = 0;
    ItemDescriptor* setting = NULL;
    LONG_PTR value = ItemGetOptionValueById(ctx, settingId, &setting);
    ItemDescriptor* listItem = list ? ItemFindBySymbolCode(ctx, list->symbolId) : NULL;
    if (!setting || !listItem) return;
    LONG_PTR option = ItemStoredToOptionValue(ctx, listItem, value);
    if (option > 0 && option < 0x10000) ResLoadString(ctx, (UINT)option, out, capacity, TRUE);
}

static SIZE TextSize(HDC dc, LPCWSTR text)
{
    SIZE size = {0, 0};
    int n = lstrlenW(text);
    if (n > 0) GetTextExtentPoint32W(dc, text, n, &size);
    return size;
}

static void TextAt(HDC dc, const RECT* area, int left, LPCWSTR text)
{
    SIZE size = TextSize(dc, text);
    int top = area->top + ((area->bottom - area->top) - size.cy) / 2;
    RECT clip = *area;
    clip.left = left;
    ExtTextOutW(dc, left, top, ETO_CLIPPED, &clip, text, (UINT)lstrlenW(text), NULL);
}

INT32 DlgPaintTrayLabel(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, INT32 trayIndex, INT32 mode)
{
    if (!ctx || !control || !control->window || trayIndex < 0 || trayIndex > 31) return 0;
    if (message == WM_ERASEBKGND) {
        PostMessageW(control->window, WM_PAINT, 0, 0);
        return 1;
    }
    if (message != WM_PAINT) return 0;
    DialogState* s = DlgGetState(ctx);
    if (!s) return 0;
    HWND window = control->window;
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    HDC dc = s->pictures.callerDC;
    BOOL own = dc == NULL;
    if (own) {
        dc = GetDC(window);
        if (dc) IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    }
    if (!dc) {
        EndPaint(window, &paint);
        return 1;
    }
    COLORREF oldText = SetTextColor(dc,
                                    GetSysColor(control->state & CONTROL_STATE_GREY_MASK ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    HFONT font = page && page->window ? (HFONT)SendMessageW(page->window, WM_GETFONT, 0, 0) : NULL;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : NULL;
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    if (face) {
        FillRect(dc, &area, face);
        DeleteObject(face);
    }
    COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));

    // The tray's name.
    WCHAR text[LABEL_CHARS];
    text[0] = 0;
    if (page && page->pageId == PAGE_INIT) {
        GetWindowTextW(window, text, LABEL_CHARS);
    } else {
        LONG_PTR option = ItemGetControlOptionValue(ctx, control);
        if (option > 0 && option < 0x10000) ResLoadString(ctx, (UINT)option, text, LABEL_CHARS, TRUE);
        if (mode != DLG_TRAY_LABEL_TEXT_ONLY) {
            WCHAR closing[64];
            ResLoadString(ctx, STR_LABEL_SEPARATOR, closing, 64, TRUE);
            if (lstrlenW(text) + lstrlenW(closing) < LABEL_CHARS) lstrcatW(text, closing);
        }
    }
    SIZE label = TextSize(dc, text);
    TextAt(dc, &area, area.left, text);
    if (mode != DLG_TRAY_LABEL_TEXT_ONLY) {
        int left = area.left + label.cx;
        ControlRow* paperList = CtxFindControlByItem(ctx, NULL, CTL_OPTIONS_TRAY_PAPER);
        ControlRow* mediaList = mode == DLG_TRAY_LABEL_FULL ? CtxFindControlByItem(ctx, NULL, CTL_OPTIONS_TRAY_MEDIA) : NULL;
        BOOL picture = trayIndex != DLG_TRAY_EXTENSION_SLOT;
        WCHAR media[LABEL_CHARS];
        media[0] = 0;
        if (picture && mediaList) {
            media[0] = '/';
            ListTextOf(ctx, mediaList, (UINT16)(DLG_TRAY_MEDIA_ITEM + trayIndex), media + 1, LABEL_CHARS - 1);
        }
        if (paperList) {
            // Room kept right of the paper size: the picture and the media text.
            int reserve = 0;
            if (picture) {
                reserve = label.cy;
                if (mediaList) reserve += TextSize(dc, media).cx;
            }
            WCHAR paper[LABEL_CHARS];
            ListTextOf(ctx, paperList, (UINT16)(DLG_TRAY_PAPER_ITEM + trayIndex), paper, LABEL_CHARS);
            SIZE paperSize = TextSize(dc, paper);
            if (paperSize.cx < area.right - left - reserve) reserve = area.right - left - paperSize.cx;
            RECT room = {left, area.top, area.right - reserve, area.bottom};
            if (room.right > room.left)
                DrawTextW(dc, paper, -1, &room, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
            left = room.right > left ? room.right : left;
        }
        if (picture) {
            // The paper as it lies in the tray: which picture is portrait depends on the feed.
            BOOL zero = ItemGetStoredValueById(ctx, (UINT16)(DLG_TRAY_ORIENT_ITEM + trayIndex), NULL) == 0;
            BOOL feedOne = ItemGetStoredValueById(ctx, ITEM_vdmMachineTypeFeed, NULL) == 1;
            UINT id = zero == feedOne ? PIC_TRAY_PORTRAIT_FEED : PIC_TRAY_OTHER_FEED;
            RECT square = {left, area.top, left + label.cy, area.bottom};
            int y = ((area.bottom - area.top) - label.cy) / 2;
            if (square.right > square.left)
                ResDrawThemedPicture(ctx, page, control, dc, &square, 0, y, MAKEINTRESOURCEW(id), RES_PIC_TRANSPARENT,
                                     FALSE);
            left += label.cy;
            if (mediaList) TextAt(dc, &area, left, media);
        }
    }
    if (oldFont) SelectObject(dc, oldFont);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    if (own) ReleaseDC(window, dc);
    EndPaint(window, &paint);
    return 1;
}

INT32 DlgPaintTrayLabelFull(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, INT32 trayIndex)
{
    return DlgPaintTrayLabel(ctx, page, control, message, trayIndex, DLG_TRAY_LABEL_FULL);
}

INT32 DlgPaintTrayLabelNoMedia(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, INT32 trayIndex)
{
    return DlgPaintTrayLabel(ctx, page, control, message, trayIndex, DLG_TRAY_LABEL_NO_MEDIA);
}

INT32 DlgPaintTrayLabelTextOnly(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, INT32 trayIndex)
{
    return DlgPaintTrayLabel(ctx, page, control, message, trayIndex, DLG_TRAY_LABEL_TEXT_ONLY);
}

static BOOL ShownAndEnabled(const ControlRow* c) { return c && (c->state & 3) == 0; }

INT32 DlgPaintTrayLabelByTable(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message)
{
    if (!ctx || !page) return 0;
    if (!control && message == WM_ERASEBKGND) {
        for (const TrayLabelRow* r = kTrayLabels; r->controlId; r++) {
            ControlRow* c = CtxFindControlByItem(ctx, page, r->controlId);
            if (ShownAndEnabled(c)) {
                control = c;
                message = WM_PAINT;
                break;
            }
        }
    }
    if (!ShownAndEnabled(control)) return 0;
    for (const TrayLabelRow* r = kTrayLabels; r->controlId; r++)
        if (r->controlId == control->controlId) return DlgPaintTrayLabelFull(ctx, page, control, message, r->trayIndex);
    return 0;
}
