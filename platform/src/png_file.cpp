// PNG pictures of surfaces over libpng. Writing goes to a temporary name beside the target
// and is renamed into place only when libpng has finished, so a failed write leaves nothing.
// libpng reports errors by longjmp: every object whose lifetime crosses a libpng call is
// plain data owned by this file's small records, freed after the jump target.
#include "vplxpng.h"
#include "errhandlingapi.h"
#include "winerror.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Saves 32-bit pixel rows as 8-bit RGB PNG files and loads PNG files into newly allocated 32-bit
// pixels, dropping alpha both ways. Each direction keeps its file, libpng structs and buffers in
// one state record: the entry point fills it, a row routine works on it behind its own setjmp, and
// a close routine releases it. The row routines only report a status and leave the freeing to
// their caller, because a libpng error can leave them at nearly any call.
constexpr LONG kMaxSide = 65535;

struct PngWriteState {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep row = nullptr;
};

// Works on a record filled only in part, since null members are skipped or harmless to free. The
// reset means a second call finds nothing to release.
void CloseWrite(PngWriteState& s)
{
    if (s.png) png_destroy_write_struct(&s.png, s.info ? &s.info : nullptr);
    if (s.file) fclose(s.file);
    free(s.row);
    s = PngWriteState{};
}

// Writes every row; false when libpng failed (it jumped back here).
bool WriteRows(PngWriteState& s, const BYTE* pixels, LONG width, LONG height, LONG stride)
{
    // Must come before the libpng calls below, whose errors land here with a nonzero value. The
    // target is valid only until this function returns.
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_init_io(s.png, s.file);
    png_set_IHDR(s.png, s.info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s.png, s.info);
    for (LONG y = 0; y < height; ++y) {
        // The stride may exceed the pixels: with width 2 and stride 12, row 1 starts at byte 12
        // although row 0 uses only 8.
        const BYTE* src = pixels + (size_t)y * (size_t)stride;
        for (LONG x = 0; x < width; ++x) {
            UINT32 px;
            memcpy(&px, src + (size_t)x * 4, 4);
            // The top byte is not written: 0x80112233 is stored as 11 22 33.
            s.row[x * 3 + 0] = (png_byte)((px >> 16) & 0xFF);
            s.row[x * 3 + 1] = (png_byte)((px >> 8) & 0xFF);
            s.row[x * 3 + 2] = (png_byte)(px & 0xFF);
        }
        png_write_row(s.png, s.row);
    }
    png_write_end(s.png, nullptr);
    return true;
}

struct PngReadState {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    UINT32* pixels = nullptr;
    png_bytep row = nullptr;
};

void CloseRead(PngReadState& s)
{
    if (s.png) png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr);
    if (s.file) fclose(s.file);
    free(s.row);
    free(s.pixels);
    s = PngReadState{};
}

// Reads the picture into s.pixels; an error code, or 0.
DWORD ReadRows(PngReadState& s, LONG* width, LONG* height)
{
    if (setjmp(png_jmpbuf(s.png))) return ERROR_INVALID_DATA;
    png_init_io(s.png, s.file);
    // Set before the header is read, so that an oversized picture fails there.
    png_set_user_limits(s.png, kMaxSide, kMaxSide);
    png_read_info(s.png, s.info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, color = 0;
    png_get_IHDR(s.png, s.info, &w, &h, &depth, &color, nullptr, nullptr, nullptr);
    if (w == 0 || h == 0 || w > (png_uint_32)kMaxSide || h > (png_uint_32)kMaxSide) return ERROR_INVALID_DATA;
    // From here the transforms bring every accepted format to four bytes a pixel. A 1-bit gray
    // pixel of value 1 becomes 255, then 255 255 255, then gains a filler byte of 255.
    if (depth == 16) png_set_strip_16(s.png);
    if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
    if ((color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) && depth < 8)
        png_set_expand_gray_1_2_4_to_8(s.png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s.png);
    if (png_get_valid(s.png, s.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(s.png);
    png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
    // An interlaced picture needs several passes, but the loop below reads each row once, so it is
    // refused.
    if (png_set_interlace_handling(s.png) != 1) return ERROR_INVALID_DATA;
    png_read_update_info(s.png, s.info);
    // png_read_row fills this many bytes, so the check keeps it within s.row.
    if (png_get_rowbytes(s.png, s.info) != (size_t)w * 4) return ERROR_INVALID_DATA;
    s.pixels = (UINT32*)malloc((size_t)w * h * 4);
    s.row = (png_bytep)malloc((size_t)w * 4);
    if (!s.pixels || !s.row) return ERROR_NOT_ENOUGH_MEMORY;
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(s.png, s.row, nullptr);
        for (png_uint_32 x = 0; x < w; ++x) {
            const png_bytep p = s.row + x * 4;
            s.pixels[(size_t)y * w + x] = ((UINT32)p[0] << 16) | ((UINT32)p[1] << 8) | p[2];
        }
    }
    png_read_end(s.png, nullptr);
    *width = (LONG)w;
    *height = (LONG)h;
    return 0;
}

}  // namespace

BOOL PlatWritePng(LPCSTR path, const void* pixels, LONG width, LONG height, LONG stride)
{
    // The side limits are tested first, so width * 4 stays at most 262140. A negative stride fails
    // too.
    if (!path || !*path || !pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        stride < width * 4) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string temp = std::string(path) + ".part";
    PngWriteState s;
    // A picture is output a user asked for: it gets the modes the umask gives a new file.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) s.file = fdopen(fd, "wb");
    // After a successful fdopen the stream owns the descriptor; only a failed one leaves it to be
    // closed here.
    if (!s.file && fd >= 0) close(fd);
    if (!s.file) {
        SetLastError(ERROR_OPEN_FAILED);
        return FALSE;
    }
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (s.png) s.info = png_create_info_struct(s.png);
    s.row = (png_bytep)malloc((size_t)width * 3);
    bool ok = s.png && s.info && s.row && WriteRows(s, (const BYTE*)pixels, width, height, stride);
    // Flushed before closing because CloseWrite ignores the result of fclose, and a full disk may
    // show only now.
    const bool flushed = s.file && fflush(s.file) == 0 && !ferror(s.file);
    CloseWrite(s);
    ok = ok && flushed && rename(temp.c_str(), path) == 0;
    if (!ok) {
        unlink(temp.c_str());
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

// On success the caller owns width * height pixels, without row padding, to be released with
// PlatFreePng. The sizes are set only on success.
UINT32* PlatReadPng(LPCSTR path, LONG* width, LONG* height)
{
    if (!path || !width || !height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    PngReadState s;
    s.file = fopen(path, "rb");
    if (!s.file) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    png_byte sig[8];
    if (fread(sig, 1, sizeof sig, s.file) != sizeof sig || png_sig_cmp(sig, 0, sizeof sig) != 0) {
        CloseRead(s);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (s.png) {
        // The signature check has already consumed these 8 bytes from the file.
        png_set_sig_bytes(s.png, 8);
        s.info = png_create_info_struct(s.png);
    }
    DWORD error = (s.png && s.info) ? ReadRows(s, width, height) : ERROR_NOT_ENOUGH_MEMORY;
    if (error) {
        CloseRead(s);
        SetLastError(error);
        return nullptr;
    }
    UINT32* out = s.pixels;
    // Cleared so that CloseRead does not free the pixels being returned.
    s.pixels = nullptr;
    CloseRead(s);
    return out;
}

void PlatFreePng(UINT32* pixels) { free(pixels); }
