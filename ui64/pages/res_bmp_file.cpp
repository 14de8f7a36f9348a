// BMP files: the header check and the bitmap. See res_bmp_file.h.
#include "pages/res_bmp_file.h"
#include <string.h>

static BOOL Refuse(char* why, SIZE_T whyChars, const char* reason)
{
    if (why && whyChars) lstrcpynA(why, reason, (int)whyChars);
    return FALSE;
}

static DWORD U32At(const BYTE* p) { return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24; }
static WORD U16At(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }

BOOL ResParseBmpImage(const BYTE* bytes, SIZE_T size, ResBmpImage* out, char* why, SIZE_T whyChars)
{
    const SIZE_T headers = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    if (!bytes || !out) return Refuse(why, whyChars, "no file");
    if (size < headers) return Refuse(why, whyChars, "the file is shorter than its headers");
    if (size > RES_BMP_MAX_FILE) return Refuse(why, whyChars, "the file is too large");
    if (bytes[0] != 'B' || bytes[1] != 'M') return Refuse(why, whyChars, "the file is not a BMP file");
    DWORD fileSize = U32At(bytes + 2), offBits = U32At(bytes + 10);
    if (fileSize > size) return Refuse(why, whyChars, "the file is shorter than its header says");
    const BYTE* h = bytes + sizeof(BITMAPFILEHEADER);
    if (U32At(h) != sizeof(BITMAPINFOHEADER)) return Refuse(why, whyChars, "the information header is not 40 bytes");
    LONG width = (LONG)U32At(h + 4), height = (LONG)U32At(h + 8);
    WORD planes = U16At(h + 12), bits = U16At(h + 14);
    DWORD compression = U32At(h + 16), sizeImage = U32At(h + 20), clrUsed = U32At(h + 32);
    if (width <= 0 || width > RES_BMP_MAX_SIDE) return Refuse(why, whyChars, "the width is out of range");
    if (height <= 0 || height > RES_BMP_MAX_SIDE) return Refuse(why, whyChars, "the height is out of range");
    if (planes != 1) return Refuse(why, whyChars, "the plane count is not 1");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Refuse(why, whyChars, "the bit count is not 1, 4, 8, 16, 24 or 32");
    if (compression != BI_RGB) return Refuse(why, whyChars, "the picture is compressed");
    DWORD entries = 0;
    if (bits <= 8) {
        DWORD most = 1u << bits;
        if (clrUsed > most) return Refuse(why, whyChars, "the colour count exceeds the bit count's table");
        entries = clrUsed ? clrUsed : most;
    } else if (clrUsed > 256) {
        return Refuse(why, whyChars, "the colour count is out of range");
    }
    // Sizes in 64 bits: width x bits and stride x height cannot wrap.
    UINT64 stride = (((UINT64)width * bits + 31) / 32) * 4;
    UINT64 image = stride * (UINT64)height;
    if (sizeImage && sizeImage < image) return Refuse(why, whyChars, "the stated image size is below the rows' size");
    UINT64 tableEnd = headers + (UINT64)entries * 4;
    if (offBits < tableEnd) return Refuse(why, whyChars, "the pixel offset lies inside the headers");
    if ((UINT64)offBits + image > size) return Refuse(why, whyChars, "the pixel rows end beyond the file");
    out->width = width;
    out->height = height;
    out->bitCount = bits;
    out->paletteEntries = entries;
    out->headerOffset = (DWORD)sizeof(BITMAPFILEHEADER);
    out->bitsOffset = offBits;
    out->imageSize = (DWORD)image;
    out->stride = (DWORD)stride;
    return TRUE;
}

HBITMAP ResBmpImageToBitmap(const BYTE* bytes, const ResBmpImage* image)
{
    if (!bytes || !image) return NULL;
    // An aligned copy of header and colour table, with the image size it was checked with.
    SIZE_T infoSize = sizeof(BITMAPINFOHEADER) + (SIZE_T)image->paletteEntries * sizeof(RGBQUAD);
    BITMAPINFO* info = (BITMAPINFO*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, infoSize + sizeof(RGBQUAD));
    if (!info) return NULL;
    memcpy(info, bytes + image->headerOffset, infoSize);
    info->bmiHeader.biSizeImage = image->imageSize;
    info->bmiHeader.biClrUsed = image->paletteEntries;
    HDC display = CreateDCW(TEXT("DISPLAY"), NULL, NULL, NULL);
    HBITMAP bitmap = display ? CreateDIBitmap(display, &info->bmiHeader, CBM_INIT, bytes + image->bitsOffset, info,
                                              DIB_RGB_COLORS)
                             : NULL;
    if (display) DeleteDC(display);
    HeapFree(GetProcessHeap(), 0, info);
    return bitmap;
}

HBITMAP ResLoadBmpFile(LPCWSTR path, LONG* width, LONG* height)
{
    if (!path || !path[0]) return NULL;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return NULL;
    HBITMAP bitmap = NULL;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    if (size != INVALID_FILE_SIZE && high == 0 && size <= RES_BMP_MAX_FILE && size > 0) {
        BYTE* bytes = (BYTE*)HeapAlloc(GetProcessHeap(), 0, size);
        DWORD got = 0;
        ResBmpImage image;
        if (bytes && ReadFile(file, bytes, size, &got, NULL) && got == size &&
            ResParseBmpImage(bytes, size, &image, NULL, 0)) {
            bitmap = ResBmpImageToBitmap(bytes, &image);
            if (bitmap) {
                if (width) *width = image.width;
                if (height) *height = image.height;
            }
        }
        if (bytes) HeapFree(GetProcessHeap(), 0, bytes);
    }
    CloseHandle(file);
    return bitmap;
}
