// The control list of an open property sheet, page by page, and a picture of each page: what
// the printer probe writes for each sheet it opens, so that the sheet shown by Windows' user
// interface (under Wine) can be set against the stand-in's (tests/windows/compare_sheets.py).
#pragma once
#include <windows.h>
#include <stdio.h>

// Shows every page of the sheet in turn and writes, for each, a line "page INDEX "TAB TEXT"
// base X Y" (X and Y the page's dialog base units: the pixels of 4 by 8 dialog units) and one
// line per control in the order of the page's child windows, depth first:
//   control DEPTH CLASS ID "TEXT" enabled|disabled visible|hidden LEFT TOP RIGHT BOTTOM
// with the rectangle in the page's client coordinates. When pictureBase is not null, each page's
// picture is kept as pictureBase + "-INDEX" + the picture format's extension (".png" on Linux,
// ".bmp" on Windows). Returns the number of pages dumped; the sheet is left on its first page.
int SheetDumpPages(HWND sheet, FILE* out, const char* pictureBase);
