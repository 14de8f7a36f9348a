// The comctl32 library itself: its classes, InitCommonControlsEx, the version it reports through
// DllGetVersion (6.00, the version that draws themed controls), the WM_NOTIFY helper of the
// controls, the shape their procedures share (state record, painting, scroll reports) and the
// dispatch of the scripted user's actions to the control kinds.
#include "comctl_internal.h"
#include <shlwapi.h>

void ComctlRegisterClasses(void)
{
    ComctlRegisterTab();
    ComctlRegisterTree();
    ComctlRegisterTrackbar();
    ComctlRegisterUpDown();
    ComctlRegisterListView();
    ComctlRegisterTooltip();
}

LRESULT ComctlNotify(HWND control, UINT code, NMHDR* hdr)
{
    UserWnd* w = UserFind(control);
    if (!w || !w->parent || !hdr) return 0;
    hdr->hwndFrom = control;
    hdr->idFrom = w->id;
    hdr->code = code;
    return SendMessageW(w->parent, WM_NOTIFY, (WPARAM)w->id, (LPARAM)hdr);
}

void ComctlPaint(HWND h, void (*paint)(HWND h, HDC dc, const RECT* client))
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT c;
    if (dc && IsWindow(h) && GetClientRect(h, &c)) paint(h, dc, &c);
    EndPaint(h, &ps);
}

void ComctlTellScroll(HWND h, bool vertical, UINT code, int pos, bool withPos)
{
    UserWnd* w = UserFind(h);
    if (!w || !w->parent) return;
    SendMessageW(w->parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, withPos ? pos : 0), (LPARAM)h);
}

void ComctlCell(HWND control, int* width, int* height)
{
    UserWnd* w = UserFind(control);
    if (!w || !UserFontCell(w->font, width, height, nullptr, nullptr)) {
        // The cell of an 8-point dialog font.
        HFONT f = UserDialogFont(u"MS Shell Dlg", 8, 400, false);
        if (!UserFontCell(f, width, height, nullptr, nullptr)) *width = 6, *height = 13;
    }
}

void ComctlCopyText(const std::u16string& text, LPWSTR out, int cch)
{
    if (!out || cch <= 0) return;
    size_t n = text.size() < (size_t)cch - 1 ? text.size() : (size_t)cch - 1;
    for (size_t i = 0; i < n; i++) out[i] = text[i];
    out[n] = 0;
}

std::u16string ComctlTextOf(LPCWSTR text)
{
    if (!text || text == LPSTR_TEXTCALLBACKW) return std::u16string();
    return std::u16string((const char16_t*)text);
}

int ComctlUserSelect(HWND control, int index)
{
    int r = ComctlTabUserSelect(control, index);
    if (r < 0) r = ComctlListUserSelect(control, index);
    if (r < 0) r = ComctlTreeUserSelect(control, index);
    return r;
}

int ComctlUserScroll(HWND control, UINT code, int position)
{
    int r = ComctlTrackbarUserAction(control, code, position);
    if (r < 0) r = ComctlUpDownUserAction(control, code, position);
    return r;
}

PLAT_EXPORT BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc)
{
    const DWORD known = 0xFFFF;
    if (!icc || icc->dwSize != sizeof(INITCOMMONCONTROLSEX) || (icc->dwICC & ~known)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UserEnsureSystemClasses();
    return TRUE;
}

PLAT_EXPORT VOID WINAPI InitCommonControls(void) { UserEnsureSystemClasses(); }

// Found by name through GetProcAddress on "comctl32.dll"; not declared in a header, as on Windows.
PLAT_EXPORT HRESULT CALLBACK DllGetVersion(DLLVERSIONINFO* info)
{
    if (!info || (info->cbSize != sizeof(DLLVERSIONINFO) && info->cbSize != sizeof(DLLVERSIONINFO2))) return E_INVALIDARG;
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 0;
    info->dwPlatformID = DLLVER_PLATFORM_NT;
    if (info->cbSize == sizeof(DLLVERSIONINFO2)) {
        DLLVERSIONINFO2* v2 = (DLLVERSIONINFO2*)info;
        v2->dwFlags = 0;
        v2->ullVersion = (ULONGLONG)6 << 48;
    }
    return S_OK;
}
