// Fuzz target: packed device-independent bitmaps as bitmap resources and callers hand them to
// the drawing layer (header, colour table, uncompressed or run-length encoded pixels): the
// checked reader, then the bitmap drawn, stretched and used as a pattern brush.
#include <vplxgdi.h>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy, so that any read past the input is caught by the sanitizers.
    std::vector<BYTE> bytes(data, data + size);
    char why[128];
    HBITMAP b = PlatGdiDibFromBytes(bytes.empty() ? nullptr : bytes.data(), bytes.size(), why, sizeof why);
    if (!b) return 0;
    HDC src = CreateCompatibleDC(NULL);
    HDC dst = CreateCompatibleDC(NULL);
    HBITMAP canvas = CreateBitmap(16, 16, 1, 32, NULL);
    HGDIOBJ oldSrc = SelectObject(src, b);
    HGDIOBJ oldDst = SelectObject(dst, canvas);
    BitBlt(dst, -2, -2, 20, 20, src, 0, 0, SRCCOPY);
    StretchBlt(dst, 0, 0, 16, 16, src, 0, 0, 3, 3, SRCINVERT);
    SelectObject(src, oldSrc);
    HBRUSH brush = CreatePatternBrush(b);
    HGDIOBJ oldBrush = SelectObject(dst, brush);
    PatBlt(dst, 0, 0, 16, 16, PATINVERT);
    SelectObject(dst, oldBrush);
    DeleteObject(brush);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(canvas);
    DeleteObject(b);
    return 0;
}
