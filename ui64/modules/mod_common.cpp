// The module dialogs' shared helpers: control lookup, warnings, focus and the entries of combo
// boxes and list boxes, whichever of the two a control is.
#include "modules/mod_common.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/resources/res_strings.h"

enum { TEXT_CHARS = 1026, CLASS_CHARS = 16 };

ControlRow* ModControl(DriverContext* ctx, PageRow* page, UINT16 controlId)
{
    return ctx ? CtxFindControlByItem(ctx, page, controlId) : NULL;
}

BOOL ModIsOwnCommand(const ControlRow* control, UINT message, WPARAM wParam)
{
    return control && message == WM_COMMAND && LOWORD(wParam) == control->controlId;
}

BOOL ModIs(const ControlRow* control, UINT16 controlId) { return control && control->controlId == controlId; }

int ModWarn(DriverContext* ctx, PageRow* page, UINT textId, UINT flags)
{
    WCHAR* text = (WCHAR*)LocalAlloc(LPTR, TEXT_CHARS * sizeof(WCHAR));
    if (!text) return IDOK;
    ResLoadString(ctx, textId, text, TEXT_CHARS, TRUE);
    LPCWSTR caption = LocGetPrinterName(ctx);
    int answer = MessageBoxW(page ? page->window : NULL, text, caption ? caption : TEXT(""), MB_ICONWARNING | flags);
    LocalFree(text);
    return answer;
}

void ModFocus(PageRow* page, UINT16 controlId)
{
    HWND child = page && page->window ? GetDlgItem(page->window, controlId) : NULL;
    if (child) SetFocus(child);
}

HWND ModWindow(DriverContext* ctx, PageRow* page, UINT16 controlId)
{
    ControlRow* row = page ? ModControl(ctx, page, controlId) : NULL;
    if (row && row->window) return row->window;
    return page && page->window ? GetDlgItem(page->window, controlId) : NULL;
}

// TRUE for a combo box, FALSE for anything else (a list box).
static BOOL IsCombo(HWND window)
{
    WCHAR name[CLASS_CHARS] = {0};
    GetClassNameW(window, name, CLASS_CHARS);
    return lstrcmpiW(name, TEXT("ComboBox")) == 0;
}

INT32 ModSelection(HWND window)
{
    if (!window) return -1;
    LRESULT r = SendMessageW(window, IsCombo(window) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    return r < 0 ? -1 : (INT32)r;
}

void ModSelect(HWND window, INT32 index)
{
    if (window) SendMessageW(window, IsCombo(window) ? CB_SETCURSEL : LB_SETCURSEL, (WPARAM)index, 0);
}

INT32 ModEntryCount(HWND window)
{
    if (!window) return 0;
    LRESULT r = SendMessageW(window, IsCombo(window) ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    return r < 0 ? 0 : (INT32)r;
}

LONG_PTR ModEntryData(HWND window, INT32 index)
{
    if (!window || index < 0 || index >= ModEntryCount(window)) return -1;
    return (LONG_PTR)SendMessageW(window, IsCombo(window) ? CB_GETITEMDATA : LB_GETITEMDATA, (WPARAM)index, 0);
}

INT32 ModEntryText(HWND window, INT32 index, LPWSTR buf, INT32 capacity)
{
    if (!buf || capacity <= 0) return 0;
    buf[0] = 0;
    if (!window || index < 0 || index >= ModEntryCount(window)) return 0;
    BOOL combo = IsCombo(window);
    LRESULT length = SendMessageW(window, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, (WPARAM)index, 0);
    if (length < 0) return 0;
    // The entry is read whole into a buffer of its own size, then cut to the caller's.
    WCHAR* whole = (WCHAR*)LocalAlloc(LPTR, ((SIZE_T)length + 1) * sizeof(WCHAR));
    if (!whole) return 0;
    SendMessageW(window, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)index, (LPARAM)whole);
    whole[length] = 0;
    lstrcpynW(buf, whole, capacity);
    LocalFree(whole);
    return lstrlenW(buf);
}

INT32 ModAddEntry(HWND window, LPCWSTR text, LONG_PTR data, INT32 insertAt)
{
    if (!window || !text) return -1;
    BOOL combo = IsCombo(window);
    LRESULT at = insertAt < 0
                     ? SendMessageW(window, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, (LPARAM)text)
                     : SendMessageW(window, combo ? CB_INSERTSTRING : LB_INSERTSTRING, (WPARAM)insertAt, (LPARAM)text);
    if (at < 0) return -1;
    SendMessageW(window, combo ? CB_SETITEMDATA : LB_SETITEMDATA, (WPARAM)at, (LPARAM)data);
    return (INT32)at;
}

void ModRemoveEntry(HWND window, INT32 index)
{
    if (!window) return;
    BOOL combo = IsCombo(window);
    if (index < 0) SendMessageW(window, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    else SendMessageW(window, combo ? CB_DELETESTRING : LB_DELETESTRING, (WPARAM)index, 0);
}

void ModRenumberEntries(HWND window)
{
    INT32 n = ModEntryCount(window);
    BOOL combo = window && IsCombo(window);
    for (INT32 i = 0; i < n; i++) SendMessageW(window, combo ? CB_SETITEMDATA : LB_SETITEMDATA, (WPARAM)i, (LPARAM)i);
}

int ModPaintRowBackground(HDC dc, const RECT* r, BOOL greyed, UINT itemState, COLORREF* oldText, COLORREF* oldBack)
{
    int background = COLOR_WINDOW, foreground = COLOR_MENUTEXT;
    if (greyed) {
        background = COLOR_BTNFACE;
        foreground = COLOR_GRAYTEXT;
    } else if (itemState & ODS_SELECTED) {
        background = COLOR_HIGHLIGHT;
        foreground = COLOR_HIGHLIGHTTEXT;
    }
    COLORREF text = SetTextColor(dc, GetSysColor(foreground));
    COLORREF back = SetBkColor(dc, GetSysColor(background));
    if (oldText) *oldText = text;
    if (oldBack) *oldBack = back;
    FillRect(dc, r, GetSysColorBrush(background));
    return foreground;
}
