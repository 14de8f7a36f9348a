// The display palette of the pictures, and the opening check of BMP files. See res_palette.h.
#include "pages/res_palette.h"
#include <string.h>

// -1 undecided, else 0 or 1. Both live until the process ends (dialog threads only).
static INT32 g_paletteDisplay = -1;
static HPALETTE g_palette;

BOOL ResIsPaletteDisplay(void)
{
    if (g_paletteDisplay < 0) {
        HDC display = CreateDCW(TEXT("DISPLAY"), NULL, NULL, NULL);
        if (!display) return FALSE;  // decided when a display answers
        g_paletteDisplay = GetNearestColor(display, 0xFF3333) != 0xFF3333 ? 1 : 0;
        DeleteDC(display);
    }
    return g_paletteDisplay == 1;
}

static HPALETTE ProcessPalette(void)
{
    if (g_palette) return g_palette;
    SIZE_T size = sizeof(LOGPALETTE) + (RES_PALETTE_ENTRIES - 1) * sizeof(PALETTEENTRY);
    LOGPALETTE* lp = (LOGPALETTE*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
    if (!lp) return NULL;
    lp->palVersion = 0x300;
    lp->palNumEntries = RES_PALETTE_ENTRIES;
    g_palette = CreatePalette(lp);
    HeapFree(GetProcessHeap(), 0, lp);
    return g_palette;
}

HPALETTE ResPaletteEntry(HDC dc, INT32 index, COLORREF colour)
{
    if (index >= RES_PALETTE_ENTRIES || !ResIsPaletteDisplay()) return NULL;
    HPALETTE palette = ProcessPalette();
    if (!palette) return NULL;
    if (index >= 0) {
        PALETTEENTRY e = {GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
        SetPaletteEntries(palette, (UINT)index, 1, &e);
        return palette;
    }
    if (!dc) return NULL;
    HPALETTE before = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    return before;
}

void ResResetPaletteState(void)
{
    if (g_palette) DeleteObject(g_palette);
    g_palette = NULL;
    g_paletteDisplay = -1;
}

BOOL ResOpenBmpFile(LPCWSTR path, HANDLE* file)
{
    if (!file) return FALSE;
    *file = INVALID_HANDLE_VALUE;
    if (!path || !path[0]) return FALSE;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    BYTE field[4];
    DWORD got = 0;
    BOOL ok = SetFilePointer(h, 14, NULL, FILE_BEGIN) == 14 && ReadFile(h, field, 4, &got, NULL) && got == 4;
    DWORD headerSize = ok ? (DWORD)field[0] | (DWORD)field[1] << 8 | (DWORD)field[2] << 16 | (DWORD)field[3] << 24 : 0;
    if (headerSize != sizeof(BITMAPINFOHEADER)) {
        CloseHandle(h);
        return FALSE;
    }
    *file = h;
    return TRUE;
}
