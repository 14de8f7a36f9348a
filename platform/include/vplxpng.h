// Pictures of surfaces (not a Win32 API): the stand-in's drawing layers and the tools write what
// they draw as PNG files a person can open. One writer, over libpng, for every surface the
// stand-in has (window and memory device contexts, engine surfaces, rendered job pages).
//
// Pixels are given as 32-bit words 0x00RRGGBB (the byte order of a 32-bpp DIB in memory:
// blue, green, red, unused), rows top-down; the picture is written as 8-bit RGB without alpha.
#pragma once
#include "windef.h"

VPLX_BEGIN_DECLS
// Writes a width x height picture to `path` (a host path, UTF-8). `stride` is the distance in
// bytes between the starts of two rows (at least width x 4). TRUE on success; on failure the
// thread's last error is ERROR_INVALID_PARAMETER (no pixels, a size of 0 or over 65,535, a short
// stride), ERROR_OPEN_FAILED (the file cannot be created) or ERROR_WRITE_FAULT, and no partial
// file is left at `path`.
BOOL PlatWritePng(LPCSTR path, const void* pixels, LONG width, LONG height, LONG stride);

// Reads a PNG written by PlatWritePng (or any 8-bit RGB/RGBA/grey PNG) into a new buffer of
// width x height 0x00RRGGBB words, rows top-down, stride width x 4; free it with PlatFreePng.
// NULL with the last error ERROR_FILE_NOT_FOUND, ERROR_INVALID_DATA (not a PNG, damaged, or
// larger than 65,535 on a side) or ERROR_NOT_ENOUGH_MEMORY.
UINT32* PlatReadPng(LPCSTR path, LONG* width, LONG* height);
void PlatFreePng(UINT32* pixels);
VPLX_END_DECLS
