// Shared pieces of the drawing-layer tests: a fixture with a fresh window layer and GDI, and
// memory DCs on top-down 32-bpp DIB sections whose pixels a test reads and writes directly.
#pragma once
#include "ui_test.h"
#include <vplxgdi.h>

class GdiTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A memory DC with a w x h top-down 32-bpp DIB section selected; pixels are 0x00RRGGBB words.
struct Canvas {
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
    UINT32* px = nullptr;
    int w = 0, h = 0;
    Canvas(int width, int height, UINT32 fill = 0xFFFFFF);
    ~Canvas();
    UINT32& At(int x, int y) { return px[(size_t)y * (size_t)w + (size_t)x]; }
    // How many pixels differ from `background`.
    int Inked(UINT32 background) const;
    // The bounding box of pixels that differ from `background` (empty when none).
    RECT InkBox(UINT32 background) const;
};
