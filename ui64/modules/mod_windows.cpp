// The window checks of the modules' dialog halves (mod_windows.h).
#include "modules/mod_windows.h"

BOOL ModIsWindowClass(HWND window, LPCWSTR className)
{
    WCHAR name[64];
    if (!window || !className || !GetClassNameW(window, name, 64)) return FALSE;
    return lstrcmpiW(name, className) == 0;
}
