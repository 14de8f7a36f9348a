// The host-window fix (see dlg_host.h).
#include "dlg_host.h"

namespace {
// The classes of the top-level windows of the applications that need the fix.
const WCHAR* const kHostClasses[] = {TEXT("CorelDRAW 8.0"), TEXT("CorelDRAW 9.0")};
enum { CLASS_NAME_CHARS = 48 };

BOOL InsideHost(void)
{
    for (const WCHAR* c : kHostClasses)
        if (FindWindowW(c, NULL)) return TRUE;
    return FALSE;
}
}

void DlgResetChildWndProcsForHost(DriverContext* ctx, HWND dialog)
{
    (void)ctx;
    if (!dialog || !InsideHost()) return;
    for (HWND child = GetTopWindow(dialog); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[CLASS_NAME_CHARS + 1];
        if (GetClassNameW(child, name, CLASS_NAME_CHARS + 1) <= 0) continue;
        WNDCLASSEXW wc;
        ZeroMemory(&wc, sizeof wc);
        wc.cbSize = sizeof wc;
        if (GetClassInfoExW(NULL, name, &wc) && wc.lpfnWndProc)
            SetWindowLongPtrW(child, GWLP_WNDPROC, (LONG_PTR)wc.lpfnWndProc);
    }
}
