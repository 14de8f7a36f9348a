// BMP files the user picks for stamps and overlays: the checked reading of the file's headers
// and the device-dependent bitmap made from it. Every header field is compared with the bytes
// of the file before anything is read by it, so that a damaged or hostile file gives no
// picture and never a read outside the file.
#pragma once
#include <windows.h>

// Largest picture side and file the loader takes.
#define RES_BMP_MAX_SIDE 16384
#define RES_BMP_MAX_FILE (64u * 1024u * 1024u)

// Where the parts of a checked BMP file lie in its bytes.
typedef struct _ResBmpImage {
    LONG width, height;    // pixels; the height is positive (bottom-up rows)
    WORD bitCount;         // 1, 4, 8, 16, 24 or 32
    DWORD paletteEntries;  // colour-table entries after the header (0 above 8 bits)
    DWORD headerOffset;    // the 40-byte information header (14)
    DWORD bitsOffset;      // the first pixel row (the file header's offset)
    DWORD imageSize;       // bytes of pixel rows: stride x height
    DWORD stride;          // bytes of one row, a multiple of 4
} ResBmpImage;

VPLX_BEGIN_DECLS
// Checks the bytes of a BMP file: "BM", a file size not beyond the bytes, a 40-byte
// information header, a positive width and height up to RES_BMP_MAX_SIDE, one plane, 1, 4, 8,
// 16, 24 or 32 bits per pixel without compression, a colour count (biClrUsed) within the bit
// count's table, a stated image size (when given) not below the rows' size, and a pixel
// offset past header and colour table whose rows lie inside the bytes. TRUE with *out filled;
// FALSE with the reason in why (when given, capacity whyChars) otherwise.
BOOL ResParseBmpImage(const BYTE* bytes, SIZE_T size, ResBmpImage* out, char* why, SIZE_T whyChars);
// A device-dependent bitmap of the checked image on the display, or NULL.
HBITMAP ResBmpImageToBitmap(const BYTE* bytes, const ResBmpImage* image);
// Reads the BMP file at path (at most RES_BMP_MAX_FILE bytes) and makes its bitmap; its width
// and height (when given) receive the picture's size. NULL for a file that does not open or
// does not pass ResParseBmpImage; the file is always closed.
HBITMAP ResLoadBmpFile(LPCWSTR path, LONG* width, LONG* height);
VPLX_END_DECLS
