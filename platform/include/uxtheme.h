// Visual styles (uxtheme.dll), as far as the driver's pages use them. The stand-in's session has
// themes off unless a test switches them on (PlatUiSetThemeActive, vplxui.h): IsThemeActive is
// FALSE and OpenThemeData answers NULL, so callers take their classic drawing path.
#pragma once
#include "windef.h"
#include "winerror.h"

typedef HANDLE HTHEME;

VPLX_BEGIN_DECLS
BOOL WINAPI IsThemeActive(void);
// The theme data of a window for a list of class names separated by ';' (for example
// "BUTTON;TRACKBAR"); NULL when themes are off or no name of the list is known.
HTHEME WINAPI OpenThemeData(HWND hwnd, LPCWSTR pszClassList);
HRESULT WINAPI CloseThemeData(HTHEME hTheme);
// Draws a part in a state into a rectangle; E_HANDLE for a handle OpenThemeData did not give.
HRESULT WINAPI DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCRECT pRect, LPCRECT pClipRect);
// Names the window's application and class lists for its theme (NULL keeps the window's own;
// an empty application name "" switches its theme off); S_OK, E_HANDLE for no window.
HRESULT WINAPI SetWindowTheme(HWND hwnd, LPCWSTR pszSubAppName, LPCWSTR pszSubIdList);
VPLX_END_DECLS
