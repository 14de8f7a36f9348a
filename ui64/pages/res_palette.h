// The display palette of the pictures: on a palette display (256 colours) the colour-adjusted
// colours of a picture are put into one logical palette of the process, which is selected and
// realised into the target before the picture is drawn, so that the adjusted colours show as
// they are instead of their nearest static colours. On a true-colour display nothing happens.
#pragma once
#include <windows.h>

#define RES_PALETTE_ENTRIES 256

VPLX_BEGIN_DECLS
// TRUE when the display is a palette device (a display DC answers another colour than 0xFF3333
// for 0xFF3333 itself); decided once per process.
BOOL ResIsPaletteDisplay(void);
// On a palette display: index 0-255 sets that entry of the process's palette (made on first
// use) to colour and answers the palette; a negative index selects the palette into dc,
// realises it and answers the palette dc had before. NULL on a true-colour display, for an
// index past 255, or for a negative index without dc.
HPALETTE ResPaletteEntry(HDC dc, INT32 index, COLORREF colour);
// Forgets the palette-display decision and deletes the process's palette. Test seam.
void ResResetPaletteState(void);
// Opens the BMP file at path for reading and checks that its information header (the 32-bit
// size at offset 14) is the 40-byte one: TRUE with the open file in *file (positioned after
// that size field), FALSE with *file INVALID_HANDLE_VALUE and nothing left open.
BOOL ResOpenBmpFile(LPCWSTR path, HANDLE* file);
VPLX_END_DECLS
