// Fuzz target: BMP files that users pick for stamps and overlays: the header check, then the
// bitmap made from a file that passes it and drawn once. The same bytes are then written as a
// file of a machine root and opened as the dialogs open a file the user chose: the file's
// bitmap is made exactly when its bytes pass the check, with the same size, and the stamp
// file's check of its header takes exactly the files whose header says 40 bytes.
#include "pages/res_bmp_file.h"
#include "pages/res_palette.h"
#include "input_file.h"
#include "driver_install.h"
#include <cstdint>
#include <vector>

namespace {
const WCHAR kPicked[] = u"C:\\Users\\Fuzz\\Pictures\\picked.bmp";

void Check(bool ok)
{
    if (!ok) abort();
}

void Draw(HBITMAP b)
{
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
}

// The file the user picked, read through the dialogs' readers.
void Picked(const std::vector<BYTE>& bytes, bool parsed, const ResBmpImage& image)
{
    static const std::string host = [] {
        Check(RootUseForProcess() != NULL);
        return fuzzfile::HostPath(kPicked);
    }();
    fuzzfile::Put(host, bytes.data(), bytes.size());
    LONG w = -1, h = -1;
    HBITMAP b = ResLoadBmpFile(kPicked, &w, &h);
    if (!parsed) Check(b == NULL && w == -1 && h == -1);
    if (b) {
        Check(parsed && w == image.width && h == image.height);
        DeleteObject(b);
    }
    HANDLE file = NULL;
    BOOL open = ResOpenBmpFile(kPicked, &file);
    bool forty = bytes.size() >= 18 && bytes[14] == 40 && bytes[15] == 0 && bytes[16] == 0 && bytes[17] == 0;
    Check(!!open == forty);
    Check(open ? file != INVALID_HANDLE_VALUE : file == INVALID_HANDLE_VALUE);
    if (open) CloseHandle(file);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy, so that any read past the input is caught by the sanitizers.
    std::vector<BYTE> bytes(data, data + size);
    ResBmpImage image;
    char why[96];
    bool parsed = ResParseBmpImage(bytes.empty() ? nullptr : bytes.data(), bytes.size(), &image, why, sizeof why);
    if (parsed && (image.width > 512 || image.height > 512)) return 0;  // keep each run short
    if (data) Picked(bytes, parsed, image);
    if (!parsed) return 0;
    HBITMAP b = ResBmpImageToBitmap(bytes.data(), &image);
    if (!b) return 0;
    Draw(b);
    DeleteObject(b);
    return 0;
}
