// The TrueType font substitution's half with windows (mod_font_dlg.h).
#include "modules/mod_font_dlg.h"
#include "pages/dlg_refresh.h"
#include "controls/ctl_dispatch.h"
#include "modules/mod_common.h"
#include "modules/mod_windows.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/context/context_pages.h"
#include "storage/prn_fonts.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include <prsht.h>
#include "settings/context/context_control_ids.h"
#include "settings/context/context_page_ids.h"

// A row as the font table holds it.
typedef struct _FontSubstRow {
    WCHAR faceName[PG_FONT_FACE_CHARS];
    WCHAR printerFont[PG_FONT_FACE_CHARS];
} FontSubstRow;
static_assert(sizeof(FontSubstRow) == FONT_TABLE_ROW_BYTES, "FontSubstRow: one font-table row");

static HWND ControlWindow(DriverContext* ctx, PageRow* page, UINT16 id)
{
    ControlRow* c = page ? CtxFindControlByItem(ctx, page, id) : NULL;
    return c ? c->window : NULL;
}

void PgFontFormatRow(LPCWSTR face, LPCWSTR printerFont, LPWSTR row)
{
    INT32 n = 0;
    for (; face && face[n] && n < PG_FONT_FACE_CHARS - 1; n++) row[n] = face[n];
    for (; n < PG_FONT_FACE_CHARS - 1; n++) row[n] = ' ';
    row[n++] = ' ';
    row[n++] = '>';
    row[n++] = ' ';
    for (INT32 i = 0; printerFont && printerFont[i] && n < PG_FONT_ROW_CHARS - 1; i++) row[n++] = printerFont[i];
    row[n] = 0;
}

// EnumFontFamiliesW callback: TrueType faces not starting with "@" become rows of the TrueType
// list (control 2385) or, for any other control, combo entries whose item data is their
// position. Always 1.
static int CALLBACK PgFontEnumProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM record)
{
    PgFontEnumRecord* r = (PgFontEnumRecord*)record;
    if (!font || !r || !r->control || !r->control->window || !(fontType & TRUETYPE_FONTTYPE)) return 1;
    if (font->lfFaceName[0] == '@') return 1;
    if (r->control->controlId == CTL_TTF_TRUETYPE) {
        if (!r->text) return 1;
        PgFontFormatRow(font->lfFaceName, DmLookupFontSubstitute(r->ctx, font->lfFaceName), r->text);
        SendMessageW(r->control->window, LB_ADDSTRING, 0, (LPARAM)r->text);
    } else {
        INT32 at = (INT32)SendMessageW(r->control->window, CB_ADDSTRING, 0, (LPARAM)font->lfFaceName);
        if (at >= 0) SendMessageW(r->control->window, CB_SETITEMDATA, (WPARAM)at, (LPARAM)at);
    }
    return 1;
}

// The row's text into buf (PG_FONT_ROW_CHARS); FALSE for no row or a longer text.
static BOOL RowText(HWND list, INT32 row, LPWSTR buf)
{
    if (row < 0) return FALSE;
    LRESULT n = SendMessageW(list, LB_GETTEXTLEN, (WPARAM)row, 0);
    if (n == LB_ERR || n >= PG_FONT_ROW_CHARS) return FALSE;
    return SendMessageW(list, LB_GETTEXT, (WPARAM)row, (LPARAM)buf) != LB_ERR;
}

static LPCWSTR PrinterPart(LPCWSTR row) { return lstrlenW(row) >= PG_FONT_PRINTER_AT ? row + PG_FONT_PRINTER_AT : TEXT(""); }

// The face of a row: its first 32 characters without the trailing blanks.
static void FacePart(LPCWSTR row, LPWSTR face)
{
    INT32 n = 0;
    for (; row[n] && n < PG_FONT_FACE_CHARS - 1; n++) face[n] = row[n];
    face[n] = 0;
    while (n > 0 && face[n - 1] == ' ') face[--n] = 0;
}

// Installs the table of the TrueType list's rows whose printer font is not printer font 0; a
// failed allocation loads the queue's default table. FALSE when the list cannot be read.
static BOOL PgFontSaveTable(DriverContext* ctx, HWND list)
{
    LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    if (!ctx || n == LB_ERR || n < 0) return FALSE;
    LPCWSTR first = DmGetPrinterFontName(ctx, 0);
    WCHAR row[PG_FONT_ROW_CHARS];
    INT32 count = 0;
    for (INT32 i = 0; i < (INT32)n; i++)
        if (RowText(list, i, row) && lstrcmpW(PrinterPart(row), first ? first : TEXT(""))) count++;
    FontSubstRow* rows = (FontSubstRow*)UtilAllocZero((SIZE_T)(count ? count : 1) * sizeof(FontSubstRow));
    if (!rows) {
        PrnDataLoadDefaultFontTables(ctx->printer, ctx);
        return TRUE;
    }
    INT32 k = 0;
    for (INT32 i = 0; i < (INT32)n && k < count; i++) {
        if (!RowText(list, i, row) || !lstrcmpW(PrinterPart(row), first ? first : TEXT(""))) continue;
        FacePart(row, rows[k].faceName);
        lstrcpynW(rows[k].printerFont, PrinterPart(row), PG_FONT_FACE_CHARS);
        k++;
    }
    DmReplaceFontTable(ctx, k, rows);
    return TRUE;
}

static BOOL IsGreyed(ControlRow* c)
{
    return c && (((c->state & CONTROL_STATE_GREY_MASK) != 0) || (c->window && !IsWindowEnabled(c->window)));
}

// The selected TrueType row's face in the page's face text.
static void ShowFace(DriverContext* ctx, PageRow* page, LPCWSTR row)
{
    WCHAR face[PG_FONT_FACE_CHARS];
    FacePart(row, face);
    static const UINT16 kFaceTexts[] = {CTL_TTF_SELECTED_FACE, CTL_USER_TTF_SELECTED_FACE};
    for (UINT16 id : kFaceTexts) {
        HWND w = ControlWindow(ctx, page, id);
        if (w) SetWindowTextW(w, face);
    }
}

static void DrawRow(ControlRow* control, const DRAWITEMSTRUCT* item, BOOL twoColumns)
{
    if (!item || !item->hDC) return;
    HDC dc = item->hDC;
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        RECT r = item->rcItem;
        COLORREF oldText = 0, oldBack = 0;
        int foreground = ModPaintRowBackground(dc, &r, IsGreyed(control), item->itemState, &oldText, &oldBack);
        WCHAR row[PG_FONT_ROW_CHARS];
        row[0] = 0;
        if ((INT32)item->itemID >= 0) RowText(item->hwndItem, (INT32)item->itemID, row);
        WCHAR face[PG_FONT_FACE_CHARS];
        FacePart(row, face);
        if (twoColumns) {
            INT32 middle = (r.left + r.right) / 2;
            RECT left = {r.left + 2, r.top, middle - 1, r.bottom}, right = {middle + 2, r.top, r.right, r.bottom};
            DrawTextW(dc, face, -1, &left, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            DrawTextW(dc, PrinterPart(row), -1, &right, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(foreground));
            HGDIOBJ old = pen ? SelectObject(dc, pen) : NULL;
            MoveToEx(dc, middle - 1, r.top, NULL);
            LineTo(dc, middle - 1, r.bottom);
            MoveToEx(dc, r.left, r.bottom - 1, NULL);
            LineTo(dc, r.right, r.bottom - 1);
            if (old) SelectObject(dc, old);
            if (pen) DeleteObject(pen);
        } else {
            row[PG_FONT_FACE_CHARS] = 0;
            RECT t = {r.left + 2, r.top, r.right, r.bottom};
            DrawTextW(dc, row, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
    if ((item->itemState & ODS_FOCUS) || (item->itemAction & ODA_FOCUS)) DrawFocusRect(dc, &item->rcItem);
}

static INT32 InitTrueTypeList(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    HWND list = control->window;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    WCHAR text[PG_FONT_ROW_CHARS];
    PgFontEnumRecord record = {ctx, control, text};
    HDC screen = GetDC(NULL);
    if (screen) {
        EnumFontFamiliesW(screen, NULL, PgFontEnumProc, (LPARAM)&record);
        ReleaseDC(NULL, screen);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    if (RowText(list, 0, text)) ShowFace(ctx, page, text);
    HWND printers = ControlWindow(ctx, page, CTL_TTF_PRINTER_FONTS);
    if (printers) {
        SendMessageW(printers, LB_SETTOPINDEX, 0, 0);
        SendMessageW(printers, LB_SETCURSEL, (WPARAM)-1, 0);
    }
    InvalidateRect(list, NULL, TRUE);
    return 1;
}

// A TrueType row chosen: its face shown and its printer font selected in the other list.
static void TrueTypeChosen(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    WCHAR row[PG_FONT_ROW_CHARS];
    if (!RowText(control->window, (INT32)SendMessageW(control->window, LB_GETCURSEL, 0, 0), row)) return;
    ShowFace(ctx, page, row);
    ControlRow* printers = CtxFindControlByItem(ctx, page, CTL_TTF_PRINTER_FONTS);
    if (!printers || !printers->window) return;
    LRESULT n = SendMessageW(printers->window, LB_GETCOUNT, 0, 0);
    WCHAR name[PG_FONT_ROW_CHARS];
    for (INT32 i = 0; i < (INT32)n; i++) {
        if (!RowText(printers->window, i, name) || lstrcmpW(name, PrinterPart(row))) continue;
        SendMessageW(printers->window, LB_SETCURSEL, (WPARAM)i, 0);
        if (IsGreyed(printers)) SendMessageW(printers->window, LB_SETTOPINDEX, (WPARAM)i, 0);
        return;
    }
}

static INT32 InitPrinterList(DriverContext* ctx, ControlRow* control)
{
    HWND list = control->window;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    INT32 n = DmGetPrinterFontCount(ctx);
    for (INT32 i = 0; i < n; i++) {
        LPCWSTR name = DmGetPrinterFontName(ctx, i);
        if (name && name[0] && name[0] != '@') SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)name);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, NULL, TRUE);
    return 1;
}

// A printer font chosen for the selected TrueType row: the row is rebuilt and the table saved.
static void PrinterFontChosen(DriverContext* ctx, PageRow* page, ControlRow* control)
{
    HWND truetype = ControlWindow(ctx, page, CTL_TTF_TRUETYPE);
    if (!truetype) return;
    INT32 s = (INT32)SendMessageW(truetype, LB_GETCURSEL, 0, 0);
    INT32 p = (INT32)SendMessageW(control->window, LB_GETCURSEL, 0, 0);
    WCHAR row[PG_FONT_ROW_CHARS], font[PG_FONT_ROW_CHARS], face[PG_FONT_FACE_CHARS];
    if (s < 0 || p < 0 || !RowText(truetype, s, row) || !RowText(control->window, p, font)) return;
    FacePart(row, face);
    font[PG_FONT_FACE_CHARS - 1] = 0;
    PgFontFormatRow(face, font, row);
    SendMessageW(truetype, LB_INSERTSTRING, (WPARAM)s, (LPARAM)row);
    SendMessageW(truetype, LB_DELETESTRING, (WPARAM)(s + 1), 0);
    SendMessageW(truetype, LB_SETCURSEL, (WPARAM)s, 0);
    PgFontSaveTable(ctx, truetype);
    if (page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, (WPARAM)page->window, 0);
}

// The controls of the font substitution page and of the TrueType options dialog.
static INT32 PgFontPageDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                              LPARAM lParam)
{
    if (!control || !control->window) return 0;
    if (message == WM_COMMAND && LOWORD(wParam) != control->controlId) return 0;
    BOOL isList = ModIsWindowClass(control->window, TEXT("ListBox"));
    switch (control->controlId) {
    case CTL_TTF_TRUETYPE:
        if (!isList) return 0;
        if (message == WM_INITDIALOG) return InitTrueTypeList(ctx, page, control);
        if (message == WM_DRAWITEM) {
            DrawRow(control, (const DRAWITEMSTRUCT*)lParam, TRUE);
            return 1;
        }
        if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) TrueTypeChosen(ctx, page, control);
        return 0;
    case CTL_TTF_PRINTER_FONTS:
        if (!isList) return 0;
        if (message == WM_INITDIALOG) return InitPrinterList(ctx, control);
        if (message == WM_DRAWITEM) {
            DrawRow(control, (const DRAWITEMSTRUCT*)lParam, FALSE);
            return 1;
        }
        if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) PrinterFontChosen(ctx, page, control);
        return 0;
    case CTL_TTF_DEFAULT: {
        if (message != WM_COMMAND || page->pageId != PAGE_TTF) return 0;
        PrnDataLoadDefaultFontTables(ctx->printer, ctx);
        ControlRow* truetype = CtxFindControlByItem(ctx, page, CTL_TTF_TRUETYPE);
        if (truetype && truetype->window) {
            SendMessageW(truetype->window, LB_RESETCONTENT, 0, 0);
            CtlInitControl(ctx, page, truetype);
        }
        SendMessageW(GetParent(page->window), PSM_CHANGED, (WPARAM)page->window, 0);
        DlgRefreshPage(ctx, page, 1);
        return 1;
    }
    default: return 0;
    }
}

INT32 PgFontDialog(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam, LPARAM lParam,
                   void* priv)
{
    if (!ctx || !page) return 0;
    if (page->pageId != PAGE_TTF && page->pageId != PAGE_USER_TTF) return 0;
    return PgFontPageDialog(ctx, page, control, message, wParam, lParam);
}

// ---- the controls this module drives --------------------------------------------------------

static const ModControlRef kDrivenControls[] = {
    {PAGE_TTF, CTL_TTF_SELECTED_FACE}, {PAGE_TTF, CTL_TTF_PRINTER_FONTS},           {PAGE_TTF, CTL_TTF_TRUETYPE},
    {PAGE_TTF, CTL_TTF_DEFAULT},       {PAGE_USER_TTF, CTL_USER_TTF_SELECTED_FACE}, {PAGE_USER_TTF, CTL_TTF_PRINTER_FONTS},
    {PAGE_USER_TTF, CTL_TTF_TRUETYPE}};

const ModControlRef* PgFontDrivenControls(INT32* count)
{
    if (count) *count = (INT32)(sizeof kDrivenControls / sizeof kDrivenControls[0]);
    return kDrivenControls;
}
