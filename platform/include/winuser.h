// User-interface services: the wsprintf formatter, the character case helpers, resources, and
// the headless window layer (windows, messages, timers, focus, dialogs, standard controls,
// message boxes) declared in winuser_window.h.
#pragma once
#include <stdarg.h>
#include "windef.h"

VPLX_BEGIN_DECLS
// wsprintf: at most 1024 characters (including the terminator) are stored; integers,
// characters and strings only, no floating point.
int WINAPIV wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...);
int WINAPIV wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...);
int WINAPI wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist);
int WINAPI wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist);

LPWSTR WINAPI CharUpperW(LPWSTR lpsz);
LPWSTR WINAPI CharLowerW(LPWSTR lpsz);
LPSTR WINAPI CharUpperA(LPSTR lpsz);
LPSTR WINAPI CharLowerA(LPSTR lpsz);
DWORD WINAPI CharUpperBuffW(LPWSTR lpsz, DWORD cchLength);
DWORD WINAPI CharLowerBuffW(LPWSTR lpsz, DWORD cchLength);
LPWSTR WINAPI CharNextW(LPCWSTR lpsz);
LPWSTR WINAPI CharPrevW(LPCWSTR lpszStart, LPCWSTR lpszCurrent);
LPSTR WINAPI CharNextA(LPCSTR lpsz);
LPSTR WINAPI CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent);
// String resources: string uID of the module's string table (blocks of 16, RT_STRING). With
// cchBufferMax 0, lpBuffer receives a read-only pointer to the string (not terminated).
int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
// A bitmap resource (RT_BITMAP: a packed DIB, uncompressed, 1, 4, 8, 16, 24 or 32 bits per
// pixel) made into a bitmap object; NULL with ERROR_RESOURCE_* when it is missing, with
// ERROR_INVALID_DATA when its data is no such DIB. The system's own bitmaps (a NULL module)
// are not offered: ERROR_RESOURCE_DATA_NOT_FOUND.
HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);
HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
VPLX_END_DECLS

#define wsprintf wsprintfW
#define wvsprintf wvsprintfW
#define CharUpper CharUpperW
#define CharLower CharLowerW
#define CharUpperBuff CharUpperBuffW
#define CharLowerBuff CharLowerBuffW
#define CharNext CharNextW
#define CharPrev CharPrevW
#define LoadString LoadStringW
#define LoadBitmap LoadBitmapW

// Integer resource types.
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)

#include "winuser_window.h"
#include "winuser_draw.h"
