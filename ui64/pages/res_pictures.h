// Pictures of the property pages: bitmaps of the resource libraries or BMP files, drawn
// transparent on their key colour, placed by anchor flags, over the themed tab background on
// themed desktops or over the key background colour, optionally colour-adjusted (brightness,
// contrast, saturation, colour balance) or grey for monochrome printers; several layers can be
// composed off screen and shown at once (a batch). Icons too.
#pragma once
#include "pages/dlg_state.h"

// Drawing flags.
enum {
    RES_PIC_TRANSPARENT = 0x1,  // over the existing target, no theme background
    RES_PIC_BASE = 0x2,         // base picture: fixes the composition size
    RES_PIC_OPAQUE = 0x4,       // copied as it is (SRCCOPY)
    RES_PIC_X_HALF = 0x10,
    RES_PIC_X_FULL = 0x20,
    RES_PIC_Y_HALF = 0x40,
    RES_PIC_Y_FULL = 0x80,
    RES_PIC_OVERLAY_AND = 0x1000,  // the overlay is drawn with SRCAND (else MERGEPAINT)
    RES_PIC_COMBINE_AND = 0x2000,  // SRCAND
    RES_PIC_COMBINE_MERGEPAINT = 0x4000,
};
// The key colour a picture has when none is found in it.
#define RES_PIC_DEFAULT_KEY 0x3300CCu

VPLX_BEGIN_DECLS
// Colour adjustment: adjust holds brightness, contrast, saturation, red, green and blue
// balance (0-100, 50 unchanged); grey gives the luminance in all three channels.
COLORREF ResAdjustColourBy(const INT32 adjust[6], COLORREF colour, BOOL grey);
// The same with the context's picture state.
COLORREF ResAdjustColour(DriverContext* ctx, COLORREF colour, BOOL grey);

// A batch: the pictures drawn between begin and end are composed off screen; end copies the
// composition to the caller DC or the window (into rect, else the window's client area),
// stretched from the base size when a base picture was drawn. End without begin does nothing.
void ResBeginPictureBatch(DriverContext* ctx);
void ResEndPictureBatch(DriverContext* ctx, HWND window, const RECT* rect);

// Draws one picture into rect of dc at (x, y) by the flags. picture: NULL the caller bitmap;
// MAKEINTRESOURCE(id) a bitmap of the resource libraries; a text with ':' as its second
// character a BMP file; any other text a named bitmap of the picture library. Page and
// control (either may be NULL) decide the themed background. FALSE when nothing was drawn.
BOOL ResDrawThemedPicture(DriverContext* ctx, PageRow* page, ControlRow* control, HDC dc, const RECT* rect, int x, int y,
                          LPCWSTR picture, UINT32 flags, BOOL noTheme);
// A picture control's picture: the control window's client area (or rect with its centre as
// anchor when there is no window), the layout row of the picture (flags, offset, overlay, key
// background colour), the caller DC or the window DC; colour-adjusted once after a request.
void ResDrawPictureControl(DriverContext* ctx, PageRow* page, ControlRow* control, HWND window, const RECT* rect,
                           UINT pictureId, UINT32 flags, BOOL noTheme);
// A base picture of the resource libraries at its own size, colour-adjusted when flags has
// RES_PIC_BASE, its key pixels showing the target. Nothing for flags 0.
BOOL ResDrawAdjustedPicture(DriverContext* ctx, HDC dc, const RECT* rect, int x, int y, UINT pictureId, UINT32 flags);
BOOL ResDrawIconOnWindow(DriverContext* ctx, HWND window, UINT iconId);
// The key colour of a bitmap of the resource libraries: for 4-bit pictures the colour of the
// first stored pixel, else RES_PIC_DEFAULT_KEY; *bitCount (when given) its bits per pixel.
COLORREF ResPictureKeyColour(DriverContext* ctx, UINT pictureId, WORD* bitCount);
VPLX_END_DECLS
