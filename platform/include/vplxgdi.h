// The stand-in's own services around its GDI (not a Win32 API): pictures of surfaces, the
// operation log, the palette-display switch, windows rendered as a person would see them, and
// device-independent bitmaps read from bytes of known size. Driver code never calls these.
//
// The operation log: every drawing call of every DC adds one line of text, for example
//   "text 'A4' at 12,30"            ExtTextOutW / TextOutW / DrawTextW (each line of text)
//   "blt rop 0xA000C9 at 0,0 2x2"   BitBlt / StretchBlt / PatBlt / the DIB calls
//   "fillrect 0,0-10,10 #F0F0F0"    FillRect, and so on for the other calls.
// Coordinates are the DC's logical ones; colours are #RRGGBB. The log keeps the last
// PLAT_GDI_LOG_CAP lines (older ones are dropped and counted).
#pragma once
#include "windows.h"

#define PLAT_GDI_LOG_CAP 200000

VPLX_BEGIN_DECLS
// --- pictures ------------------------------------------------------------------------------
// Writes what a DC's surface holds (its selected bitmap, the window it draws on, or the
// display) as PNG to a host path (UTF-8). FALSE with the last error of PlatWritePng, or
// ERROR_INVALID_HANDLE for a DC that is not live.
BOOL PlatGdiWriteDcPng(HDC dc, LPCSTR path);
BOOL PlatGdiWriteBitmapPng(HBITMAP bitmap, LPCSTR path);
// The 0x00RRGGBB pixels of a bitmap, rows top-down, copied into `pixels` (width x height
// words) when it is large enough; answers FALSE for no bitmap. Width and height are set always.
BOOL PlatGdiGetBitmapPixels(HBITMAP bitmap, UINT32* pixels, SIZE_T count, LONG* width, LONG* height);

// Paints a window and every visible descendant afresh (frame, caption, background, controls,
// in z-order, through WM_ERASEBKGND and WM_PAINT as Windows would) and writes the picture of
// its window rectangle as PNG. FALSE for a window that is not live or not visible, or when
// writing fails (the last error tells).
BOOL PlatUiWriteWindowPng(HWND window, LPCSTR path);
// The same painting into a new bitmap of the window's size (free with DeleteObject).
HBITMAP PlatUiRenderWindow(HWND window);

// --- the operation log ------------------------------------------------------------------------
// The number of lines logged since the last clear (dropped ones included).
UINT PlatGdiGetOpCount(void);
// Line `index` (counted from the last clear, dropped lines included) copied as UTF-8 into out (at most size - 1 bytes and a
// terminator); the length of the line, or 0 for no such line (or one already dropped).
DWORD PlatGdiGetOp(UINT index, char* out, DWORD size);
// The index of the first line at or after `from` that contains `text`, or -1.
int PlatGdiFindOp(LPCSTR text, UINT from);
// How many lines contain `text`.
UINT PlatGdiCountOps(LPCSTR text);
void PlatGdiClearOps(void);

// --- palette display ---------------------------------------------------------------------------
// Turns the display into an 8-bpp palette device (GetDeviceCaps RASTERCAPS has RC_PALETTE,
// BITSPIXEL 8, SIZEPALETTE 256) and back. On a palette display, colours drawn on window and
// display DCs are mapped to the nearest colour of the realized palette and the 20 static colours.
void PlatGdiSetPaletteDisplay(BOOL on);
BOOL PlatGdiIsPaletteDisplay(void);

// --- device-independent bitmaps from bytes ------------------------------------------------------
// Checks a packed DIB (header, colour table, pixels: 1, 4, 8, 24 or 32 bpp, BI_RGB, BI_RLE4 with
// 4 bpp, BI_RLE8 with 8 bpp) of `size` bytes and makes a bitmap of it; NULL with the reason in
// words (ERROR_INVALID_DATA). Nothing outside the bytes is read.
HBITMAP PlatGdiDibFromBytes(const BYTE* bytes, SIZE_T size, char* reason, DWORD reasonSize);

// Drops every GDI object, DC and window surface that tests made, and the log; turns the palette
// display off. For test isolation.
void PlatGdiReset(void);
VPLX_END_DECLS
