// Whether the texts of a dialog's controls fit them. See text_fit.h.
#include "text_fit.h"

std::string TextsCutOff(HWND dialog, UINT16 pageId, bool shownOnly)
{
    std::string out;
    HDC dc = GetDC(dialog);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR text[1100], cls[32];
        if (GetWindowTextW(child, text, 1100) <= 0 || GetClassNameW(child, cls, 32) <= 0) continue;
        std::u16string name(cls);
        LONG style = GetWindowLongW(child, GWL_STYLE);
        RECT client;
        GetClientRect(child, &client);
        int width = client.right - client.left, height = client.bottom - client.top;
        // (A section a dialog takes away is left shown at one pixel's size.)
        if (shownOnly && (!(style & WS_VISIBLE) || width <= 1 || height <= 1)) continue;
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(child, WM_GETFONT, 0, 0));
        SIZE ext = {0, 0};
        GetTextExtentPoint32W(dc, text, lstrlenW(text), &ext);
        bool fits = true;
        if (name == u"Static") {
            UINT kind = style & SS_TYPEMASK;
            if (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT) {
                RECT need = {0, 0, width, 0};
                DrawTextW(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK);
                fits = need.right - need.left <= width && need.bottom - need.top <= height;
            } else if (kind == SS_LEFTNOWORDWRAP || kind == SS_SIMPLE) {
                fits = ext.cx <= width;
            }
        } else if (name == u"Button") {
            UINT kind = style & BS_TYPEMASK;
            if (kind == BS_GROUPBOX) fits = 10 + ext.cx <= width;
            else if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
                     kind == BS_AUTORADIOBUTTON || kind == BS_3STATE || kind == BS_AUTO3STATE)
                fits = (style & BS_MULTILINE) || 17 + ext.cx <= width;
            else if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW)
                fits = (style & BS_MULTILINE) || 4 + ext.cx <= width;
        }
        SelectObject(dc, old);
        if (!fits) {
            char utf8[3300];
            WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
            out += std::to_string(pageId) + "/" + std::to_string(GetDlgCtrlID(child)) + " \"" + utf8 + "\"\n";
        }
    }
    ReleaseDC(dialog, dc);
    return out;
}
