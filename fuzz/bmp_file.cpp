// Fuzz target: BMP files that users pick for stamps and overlays: the header check, then the
// bitmap made from a file that passes it and drawn once.
#include "pages/res_bmp_file.h"
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy, so that any read past the input is caught by the sanitizers.
    std::vector<BYTE> bytes(data, data + size);
    ResBmpImage image;
    char why[96];
    if (!ResParseBmpImage(bytes.empty() ? nullptr : bytes.data(), bytes.size(), &image, why, sizeof why)) return 0;
    if (image.width > 512 || image.height > 512) return 0;  // keep each run short
    HBITMAP b = ResBmpImageToBitmap(bytes.data(), &image);
    if (!b) return 0;
    HDC src = CreateCompatibleDC(NULL);
    HDC dst = CreateCompatibleDC(NULL);
    HBITMAP canvas = CreateBitmap(8, 8, 1, 32, NULL);
    HGDIOBJ oldSrc = SelectObject(src, b);
    HGDIOBJ oldDst = SelectObject(dst, canvas);
    BitBlt(dst, 0, 0, 8, 8, src, 0, 0, SRCCOPY);
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(canvas);
    DeleteObject(b);
    return 0;
}
