// Drawing, measuring and hit-test helpers of the property pages. See dlg_draw.h.
#include "pages/dlg_draw.h"
#include "pages/res_pictures.h"
#include "settings/items/items.h"
#include "settings/resources/res_pictures.h"
#include "settings/resources/res_strings.h"
#include <string.h>

UINT DlgGetCommandNotifyCode(WPARAM wParam, LPARAM ignored) { return HIWORD(wParam); }

INT32 DlgValueEquals(void* ignored, LONG_PTR value, LONG_PTR other) { return value == other ? 1 : 0; }

BOOL DlgMeasureText(HDC dc, LPCWSTR text, SIZE* size)
{
    if (!dc || !size) return FALSE;
    if (text) return GetTextExtentPoint32W(dc, text, lstrlenW(text), size);
    TEXTMETRICW tm;
    if (!GetTextMetricsW(dc, &tm)) return FALSE;
    size->cx = tm.tmAveCharWidth;
    size->cy = tm.tmHeight;
    return TRUE;
}

HDC DlgGetControlDC(DriverContext* ctx, HWND window)
{
    DialogState* s = DlgGetState(ctx);
    if (s && s->paintDC) return s->paintDC;
    HDC dc = window ? GetDC(window) : NULL;
    if (dc) {
        RECT r;
        GetClientRect(window, &r);
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    return dc;
}

void DlgReleaseControlDC(DriverContext* ctx, HWND window, HDC dc)
{
    DialogState* s = DlgGetState(ctx);
    if (s && s->paintDC) return;
    if (dc) ReleaseDC(window, dc);
}

void DlgFillRectSolid(HDC dc, const RECT* rect, COLORREF colour)
{
    if (!dc || !rect) return;
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

static void Line(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1, int x2, int y2)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, NULL);
    LineTo(dc, x1, y1);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// One bevel: top-left lines, then bottom-right lines.
static void Bevel(HDC dc, const RECT* r, int topLeft, int bottomRight)
{
    Line(dc, GetSysColor(topLeft), r->left, r->bottom - 2, r->left, r->top, r->right - 2, r->top);
    Line(dc, GetSysColor(bottomRight), r->left, r->bottom - 1, r->right - 1, r->bottom - 1, r->right - 1, r->top);
}

static void ArrowQuarter(DriverContext* ctx, PageRow* page, ControlRow* control, HDC dc, const RECT* r, UINT picture, int x,
                         int y, UINT32 flags)
{
    ResDrawThemedPicture(ctx, page, control, dc, r, x, y, MAKEINTRESOURCEW(picture), flags, FALSE);
}

INT32 DlgDrawButtonFace(DriverContext* ctx, PageRow* page, ControlRow* control, HWND window, HDC dc, const RECT* rect,
                        UINT32 style, BOOL pressed, BOOL focused)
{
    if (!dc || !rect) return 0;
    RECT r = *rect;
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    HGDIOBJ oldBrush = SelectObject(dc, face);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    if (focused) InflateRect(&r, -1, -1);
    if ((style & 0xF) == DLG_FACE_EDGE) {
        Bevel(dc, &r, pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT, pressed ? COLOR_BTNFACE : COLOR_3DDKSHADOW);
        InflateRect(&r, -1, -1);
        Bevel(dc, &r, pressed ? COLOR_3DDKSHADOW : COLOR_BTNFACE, pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    } else if ((style & 0xF) == DLG_FACE_ARROWS) {
        int w = r.right - r.left, h = r.bottom - r.top;
        static const UINT left[4] = {0, DLG_ARROW_PICTURE_1, DLG_ARROW_PICTURE_2, DLG_ARROW_PICTURE_3};
        static const UINT right[4] = {0, DLG_ARROW_PICTURE_3, DLG_ARROW_PICTURE_2, DLG_ARROW_PICTURE_1};
        UINT l = left[(style >> 4) & 3], rr = right[(style >> 6) & 3];
        RECT upperLeft = {r.left, r.top, r.left + w / 2, r.top + h / 2};
        RECT lowerLeft = {r.left, r.top + h / 2, r.left + w / 2, r.bottom};
        RECT upperRight = {r.left + w / 2, r.top, r.right, r.top + h / 2};
        RECT lowerRight = {r.left + w / 2, r.top + h / 2, r.right, r.bottom};
        if (l) {
            ArrowQuarter(ctx, page, control, dc, &upperLeft, l, 0, 0, 4);
            ArrowQuarter(ctx, page, control, dc, &lowerLeft, l, 0, h / 2, 132);
        }
        if (rr) {
            ArrowQuarter(ctx, page, control, dc, &upperRight, rr, w / 2, 0, 36);
            ArrowQuarter(ctx, page, control, dc, &lowerRight, rr, w / 2, h / 2, 164);
        }
        r.left += 4;
        r.right -= 4;
        r.top += 2;
        r.bottom -= 2;
    }
    INT32 drawn = 0;
    DialogState* s = DlgGetState(ctx);
    UINT16 textId = s ? s->buttonTextId : 0;
    if (window && textId != 0xFFFF) {
        WCHAR text[257] = {0};
        if (textId == 0) lstrcpynW(text, TEXT("..."), 257);
        else ResLoadString(ctx, textId, text, 257, FALSE);
        int saved = SaveDC(dc);
        HFONT font = (HFONT)SendMessageW(window, WM_GETFONT, 0, 0);
        if (font) SelectObject(dc, font);
        SIZE size = {0, 0};
        DlgMeasureText(dc, text, &size);
        SetBkMode(dc, TRANSPARENT);
        RECT t = r;
        int rh = t.bottom - t.top;
        if (size.cy < rh) {
            t.top += (rh - size.cy) / 2;
            t.bottom = t.top + size.cy;
        }
        if ((text[0] == '<' || text[0] == '>') && text[1] == 0) {
            int w = r.right - r.left - 1 - (focused ? 1 : 0);
            int x0 = r.left + (focused ? 1 : 0), mid = (r.top + r.bottom) / 2, half = w / 2;
            POINT pts[3];
            if (text[0] == '<') {
                pts[0] = {x0, mid}, pts[1] = {x0 + w, mid - half}, pts[2] = {x0 + w, mid + half};
            } else {
                pts[0] = {x0 + w, mid}, pts[1] = {x0, mid - half}, pts[2] = {x0, mid + half};
            }
            HBRUSH fill = GetSysColorBrush(COLOR_MENUTEXT);
            HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(dc));
            SelectObject(dc, fill);
            SelectObject(dc, pen);
            Polygon(dc, pts, 3);
            RestoreDC(dc, saved);
            DeleteObject(pen);
            saved = 0;
            drawn = w;
        } else if (text[0]) {
            if (!IsWindowEnabled(window)) {
                RECT shadow = t;
                OffsetRect(&shadow, 1, 1);
                SetTextColor(dc, RGB(255, 255, 255));
                DrawTextW(dc, text, -1, &shadow, DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS);
                SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            }
            DrawTextW(dc, text, -1, &t, DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS);
            drawn = size.cx;
        }
        if (saved) RestoreDC(dc, saved);
    }
    if (focused) {
        RECT f = r;
        InflateRect(&f, -2, -2);
        DrawFocusRect(dc, &f);
    }
    return drawn;
}

const ControlItemSizeRow* DlgFindItemSize(UINT16 controlId) { return TblFindControlItemSize(controlId); }

const PictureRegion* DlgFindPictureRegion(DriverContext* ctx, RECT* out, POINT point, const PictureRegion* table)
{
    if (!table) return NULL;
    for (const PictureRegion* row = table; row->value; row++) {
        if (row->conditionItem && ItemGetOptionValueById(ctx, row->conditionItem, NULL) != 1) continue;
        if (row->compareItem && ItemGetOptionValueById(ctx, row->compareItem, NULL) != row->compareValue) continue;
        RECT r = row->rect;
        for (const PictureRegionShift* s = row->shifts; s && s->itemId; s++) {
            if (ItemGetOptionValueById(ctx, s->itemId, NULL) == 1) OffsetRect(&r, s->dx, s->dy);
        }
        BOOL inX = point.x < 0 ? point.x >= r.right && point.x < r.left : point.x >= r.left && point.x < r.right;
        if (inX && point.y >= r.top && point.y < r.bottom) {
            if (out) *out = r;
            return row;
        }
    }
    return NULL;
}

const void* CtlGetExtraData(const ControlRow* control, UINT16 kind)
{
    if (!control || !control->extra) return NULL;
    UINT16 first;
    memcpy(&first, control->extra, sizeof first);
    return first == kind ? control->extra : NULL;
}
