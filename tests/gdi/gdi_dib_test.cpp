// Device-independent bitmaps: every depth and both run-length encodings decoded to the pixels
// they stand for, damaged bitmaps refused with a reason, and the DIB calls (CreateDIBitmap,
// SetDIBitsToDevice, StretchDIBits, GetDIBits, palette-indexed colour tables).
#include "gdi_test.h"
#include <vector>

namespace {
// These are 0x00RRGGBB words, as a 32-bpp DIB pixel is read, and not COLORREF values, which keep
// red in the low byte.
const UINT32 R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0x000000;

// A packed DIB: header, colour table (0x00RRGGBB words), then the pixel bytes as given.
std::vector<BYTE> Dib(LONG w, LONG h, WORD bpp, DWORD comp, const std::vector<UINT32>& colours,
                      const std::vector<BYTE>& bits, DWORD clrUsed = 0)
{
    BITMAPINFOHEADER hd = {};
    hd.biSize = sizeof hd;
    hd.biWidth = w;
    hd.biHeight = h;
    hd.biPlanes = 1;
    hd.biBitCount = bpp;
    hd.biCompression = comp;
    // The length of run-length data cannot be worked out from width, height and depth, so the
    // header has to state it. For BI_RGB a size of zero is allowed.
    hd.biSizeImage = (comp == BI_RLE4 || comp == BI_RLE8) ? (DWORD)bits.size() : 0;
    // A non-zero clrUsed lets the header claim a different number of colours than are written, as
    // the damaged cases need. With no colours and no override the field is 0, which at 8 bpp and
    // below stands for a full table.
    hd.biClrUsed = clrUsed ? clrUsed : (DWORD)colours.size();
    std::vector<BYTE> out((const BYTE*)&hd, (const BYTE*)&hd + sizeof hd);
    for (UINT32 c : colours) {
        // Table entries are stored blue, green, red, reserved: 0x123456 becomes the bytes 56 34 12
        // 00.
        BYTE q[4] = {(BYTE)c, (BYTE)(c >> 8), (BYTE)(c >> 16), 0};
        out.insert(out.end(), q, q + 4);
    }
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// The first call passes no buffer and is there to learn the width and height; the second fills a
// vector of exactly that many pixels. The result has the top row first, so it compares directly
// with DibCase::want.
std::vector<UINT32> Pixels(HBITMAP b)
{
    LONG w = 0, h = 0;
    PlatGdiGetBitmapPixels(b, nullptr, 0, &w, &h);
    std::vector<UINT32> px((size_t)(w * h));
    EXPECT_TRUE(PlatGdiGetBitmapPixels(b, px.data(), px.size(), &w, &h));
    return px;
}

struct DibCase {
    const char* name;
    std::vector<BYTE> dib;
    std::vector<UINT32> want;  // top row first
};

// The run-length cases, traced: in RLE4, {4, 0x12} is four pixels alternating indices 1 and 2, so
// the bottom row is R G R G; {0, 0} ends the line, and {0, 4, 0x21, 0x21} lists G R G R literally.
// In the delta case {0, 2, 2, 0} moves two pixels right and none up, so the run of two lands in
// the last two pixels of the bottom row. In RLE8, {3, 5} asks for three pixels in a row of two and
// the third is dropped; the absolute run of three carries a padding byte to keep an even length.
std::vector<DibCase> Cases()
{
    // Indices 1 to 4 are the four visible colours and the rest are black, so a nibble in the pixel
    // data can be read off directly: 0x12 is red then green, 0x34 blue then white.
    std::vector<UINT32> sixteen(16, K);
    sixteen[1] = R;
    sixteen[2] = G;
    sixteen[3] = B;
    sixteen[4] = W;
    std::vector<UINT32> eight(256, K);
    eight[200] = 0x123456;
    eight[5] = 0xABCDEF;
    // Uncompressed rows are padded to a multiple of four bytes. At 1 bpp the highest bit is the
    // leftmost pixel, so 0x40 is K R for the bottom row and 0x80 is R K for the top one. At 24 bpp
    // two pixels take six bytes plus two of padding, and 0x11, 0x22, 0x33 are blue, green and red,
    // giving 0x332211. At 5-5-5 the words are 0x7C00 and 0x001F, and a full five-bit channel has
    // to widen to 0xFF, not 0xF8.
    return {
        // Bottom-up: the first row of the data is the bottom row of the picture.
        {"1 bpp", Dib(2, 2, 1, BI_RGB, {K, R}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}), {R, K, K, R}},
        {"4 bpp", Dib(2, 2, 4, BI_RGB, sixteen, {0x12, 0, 0, 0, 0x34, 0, 0, 0}), {B, W, R, G}},
        {"8 bpp", Dib(2, 2, 8, BI_RGB, eight, {200, 0, 0, 0, 0, 200, 0, 0}), {K, 0x123456, 0x123456, K}},
        {"16 bpp 5-5-5", Dib(2, 1, 16, BI_RGB, {}, {0x00, 0x7C, 0x1F, 0x00}), {R, B}},
        {"24 bpp",
         Dib(2, 2, 24, BI_RGB, {}, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}),
         {0x030201, 0x060504, 0x332211, 0x665544}},
        {"32 bpp top-down",
         Dib(2, -2, 32, BI_RGB, {}, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 1, 2, 3, 0}),
         {R, G, B, 0x030201}},
        {"RLE4 runs and absolute",
         Dib(4, 2, 4, BI_RLE4, sixteen, {4, 0x12, 0, 0, 0, 4, 0x21, 0x21, 0, 1}),
         {G, R, G, R, R, G, R, G}},
        {"RLE4 delta leaves pixels", Dib(4, 2, 4, BI_RLE4, sixteen, {0, 2, 2, 0, 2, 0x11, 0, 1}), {K, K, K, K, K, K, R, R}},
        {"RLE8 run past the width is cut",
         Dib(2, 2, 8, BI_RLE8, eight, {3, 5, 0, 0, 0, 3, 200, 5, 200, 0, 0, 1}),
         {0x123456, 0xABCDEF, 0xABCDEF, 0xABCDEF}},
    };
}

class DibTest : public GdiTest {};

// Both ways in, the packed-bytes decoder and CreateDIBitmap, are held to the same expected pixels,
// so a difference between them shows up under the name of the format.
TEST_F(DibTest, EveryFormatDecodesToItsPixels)
{
    for (const DibCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        char why[128];
        HBITMAP b = PlatGdiDibFromBytes(c.dib.data(), c.dib.size(), why, sizeof why);
        ASSERT_NE(b, nullptr) << why;
        EXPECT_EQ(Pixels(b), c.want);
        DeleteObject(b);
        // CreateDIBitmap reads the same bytes to the same pixels.
        const BITMAPINFO* bi = reinterpret_cast<const BITMAPINFO*>(c.dib.data());
        // In a packed DIB the pixels follow the header and the colour table. This sum works
        // because Dib stores the real number of entries in biClrUsed: 16 colours give 40 + 64 =
        // 104, and the 16, 24 and 32 bpp cases give 40. A table implied by a zero count would be
        // missed.
        size_t offset = sizeof(BITMAPINFOHEADER) + bi->bmiHeader.biClrUsed * 4;
        // CBM_INIT is what makes the call fill the new bitmap from the bits; without it they are
        // ignored.
        HBITMAP viaApi = CreateDIBitmap(NULL, &bi->bmiHeader, CBM_INIT, c.dib.data() + offset, bi, DIB_RGB_COLORS);
        ASSERT_NE(viaApi, nullptr);
        EXPECT_EQ(Pixels(viaApi), c.want);
        DeleteObject(viaApi);
    }
}

// Each sample is paired with a fragment of the message it must produce, so a bitmap refused for
// the wrong reason fails the test as well. Where a sample is odd in more than one way, the
// fragment also fixes which check has to come first.
TEST_F(DibTest, DamagedBitmapsAreRefusedWithAReason)
{
    std::vector<UINT32> sixteen(16, K);
    // This is 112 bytes: 40 of header, 64 of colour table and two padded rows of 4. The samples
    // cut from it lose data at the end while the header goes on promising the full size.
    std::vector<BYTE> good = Dib(2, 2, 4, BI_RGB, sixteen, {0x12, 0, 0, 0, 0x34, 0, 0, 0});
    std::vector<BYTE> shortPixels(good.begin(), good.end() - 1);
    std::vector<BYTE> shortHeader(good.begin(), good.begin() + 20);
    std::vector<BYTE> badDepth = Dib(2, 2, 3, BI_RGB, {}, {0, 0, 0, 0, 0, 0, 0, 0});
    // RLE4 needs 4 bpp. There is no colour table here either, though 8 bpp with a zero count
    // implies 256 entries, so the compression has to be judged before the table.
    std::vector<BYTE> rleDepth = Dib(2, 2, 8, BI_RLE4, {}, {0, 1});
    std::vector<BYTE> rleTopDown = Dib(2, -2, 4, BI_RLE4, sixteen, {0, 1});
    // The data holds a run of two and an end-of-line, but no closing {0, 1}.
    std::vector<BYTE> rleNoEnd = Dib(2, 2, 4, BI_RLE4, sixteen, {2, 0x11, 0, 0});
    // An absolute run of eight 4-bit pixels needs four bytes, and one is there.
    std::vector<BYTE> rleCutAbsolute = Dib(8, 1, 4, BI_RLE4, sixteen, {0, 8, 0x12});
    // The header claims three colours where one bit per pixel can select two.
    std::vector<BYTE> bigTable = Dib(2, 2, 1, BI_RGB, {K, W}, {0, 0, 0, 0, 0, 0, 0, 0}, 3);
    // Thirty bytes of table are seven whole entries and half of the eighth, out of sixteen.
    std::vector<BYTE> cutTable(good.begin(), good.begin() + 40 + 30);
    std::vector<BYTE> zeroWidth = Dib(0, 2, 8, BI_RGB, {}, {});
    // 0x10000 squared is 2 to the 32nd, which wraps to 0 in 32-bit arithmetic, so a size check
    // done that way would let it through. The refusal is expected to name the width.
    std::vector<BYTE> huge = Dib(0x10000, 0x10000, 8, BI_RGB, {}, {});
    struct Bad {
        const char* name;
        // Points at the vectors above, which live until the end of the test.
        const std::vector<BYTE>* bytes;
        const char* reason;
    } bad[] = {
        {"pixels one byte short", &shortPixels, "cut short"},
        {"header cut", &shortHeader, "header"},
        {"depth 3", &badDepth, "depth"},
        {"RLE4 at 8 bpp", &rleDepth, "compression"},
        {"top-down RLE", &rleTopDown, "bottom-up"},
        {"RLE without end", &rleNoEnd, "end-of-bitmap"},
        {"RLE absolute run cut", &rleCutAbsolute, "absolute run"},
        {"colour table larger than the depth", &bigTable, "colour table"},
        {"colour table cut", &cutTable, "colour table"},
        {"zero width", &zeroWidth, "width"},
        {"65536 on a side", &huge, "width"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // Starting from an empty string means that a refusal which writes no reason fails the
        // search below instead of reading leftover characters.
        char why[128] = "";
        // Clears the code left by the previous sample, so the one checked below was set by this
        // call.
        SetLastError(0);
        EXPECT_EQ(PlatGdiDibFromBytes(b.bytes->data(), b.bytes->size(), why, sizeof why), nullptr);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
        EXPECT_NE(std::string(why).find(b.reason), std::string::npos) << why;
    }
    // With a null reason buffer of size 0 the refusal has nowhere to write its message and must
    // still return null.
    EXPECT_EQ(PlatGdiDibFromBytes(nullptr, 0, nullptr, 0), nullptr);
}

TEST_F(DibTest, DibsToDevicesAndBack)
{
    std::vector<UINT32> sixteen(16, K);
    sixteen[1] = R;
    sixteen[2] = G;
    sixteen[3] = B;
    sixteen[4] = W;
    std::vector<BYTE> dib = Dib(2, 2, 4, BI_RGB, sixteen, {0x12, 0, 0, 0, 0x34, 0, 0, 0});
    const BITMAPINFO* bi = reinterpret_cast<const BITMAPINFO*>(dib.data());
    // Skips the 40-byte header and sixteen 4-byte colours.
    const BYTE* bits = dib.data() + 40 + 64;

    Canvas c(4, 4, 0x777777);
    // The bottom-up source has B W as its top row, and that row must land at y = 1 with R G below
    // it. The return value is the number of scan lines set.
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 1, 1, 2, 2, 0, 0, 0, 2, bits, bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(c.At(0, 0), 0x777777u);
    EXPECT_EQ(c.At(1, 1), B);
    EXPECT_EQ(c.At(2, 1), W);
    EXPECT_EQ(c.At(1, 2), R);
    EXPECT_EQ(c.At(2, 2), G);

    Canvas s(4, 4, 0);
    // Each source pixel becomes a 2x2 block, so the four corners show the four colours. The result
    // counts source scan lines, which is why it is 2 and not 4.
    EXPECT_EQ(StretchDIBits(s.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, bi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(s.At(0, 0), B);
    EXPECT_EQ(s.At(3, 0), W);
    EXPECT_EQ(s.At(0, 3), R);
    EXPECT_EQ(s.At(3, 3), G);
    EXPECT_GE(PlatGdiFindOp("blt rop 0xCC0020 at 0,0 4x4 dib 2x2", 0), 0);

    // GetDIBits: 24 bpp bottom-up rows of the bitmap, as a DIB reader expects them.
    HBITMAP b = CreateDIBitmap(NULL, &bi->bmiHeader, CBM_INIT, bits, bi, DIB_RGB_COLORS);
    BITMAPINFO out = {};
    out.bmiHeader.biSize = sizeof out.bmiHeader;
    // No buffer and a zero biBitCount ask for the header alone; the pixel call below reuses the
    // fields filled in here.
    EXPECT_EQ(GetDIBits(c.dc, b, 0, 2, NULL, &out, DIB_RGB_COLORS), 2);
    EXPECT_EQ(out.bmiHeader.biWidth, 2);
    EXPECT_EQ(out.bmiHeader.biHeight, 2);
    out.bmiHeader.biBitCount = 24;
    BYTE rows[16] = {};
    EXPECT_EQ(GetDIBits(c.dc, b, 0, 2, rows, &out, DIB_RGB_COLORS), 2);
    // A row is 6 bytes padded to 8. The bottom row comes first, red (0, 0, FF) and green (0, FF,
    // 0), then blue and white. The padding is compared too and has to be zero.
    const BYTE want[16] = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0};
    EXPECT_EQ(memcmp(rows, want, sizeof want), 0);
    DeleteObject(b);
}

TEST_F(DibTest, PaletteIndexedColourTablesUseTheSelectedPalette)
{
    // Laid out like LOGPALETTE, which declares room for a single entry, but with space for three.
    struct {
        WORD version, count;
        PALETTEENTRY e[3];
    } lp = {0x300, 3, {{0, 0, 0, 0}, {10, 20, 30, 0}, {200, 100, 50, 0}}};
    HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
    ASSERT_NE(pal, nullptr);
    Canvas c(2, 1, 0);
    SelectPalette(c.dc, pal, FALSE);
    // With DIB_PAL_COLORS the table after the header holds 16-bit palette indices instead of
    // four-byte colours, so two entries take 4 bytes and the pixels start at offset 44.
    struct {
        BITMAPINFOHEADER h;
        WORD idx[2];
        BYTE bits[4];
    } dib = {};
    dib.h = {sizeof(BITMAPINFOHEADER), 2, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
    // The indices are crossed on purpose of the check: pixel 0 goes through table entry 0 to
    // palette entry 2, (200, 100, 50) or 0xC86432, and pixel 1 through entry 1 to (10, 20, 30) or
    // 0x0A141E. Using the pixel value directly as a palette index would give black for pixel 0.
    dib.idx[0] = 2;
    dib.idx[1] = 1;
    dib.bits[0] = 0x40;  // pixel 0 index 0, pixel 1 index 1
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 2, 1, 0, 0, 0, 1, dib.bits, reinterpret_cast<BITMAPINFO*>(&dib), DIB_PAL_COLORS),
              1);
    EXPECT_EQ(c.At(0, 0), 0xC86432u);
    EXPECT_EQ(c.At(1, 0), 0x0A141Eu);
    // Takes the palette out of the DC before it is deleted.
    SelectPalette(c.dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    DeleteObject(pal);
}

TEST_F(DibTest, DibSectionsShareTheirBits)
{
    // A bottom-up section: the first row in memory is the bottom one.
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    ASSERT_TRUE(b && bits);
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, b);
    // The top-left pixel of a two-row bottom-up section is the first of the second row in memory,
    // hence bits[2]. RGB(1, 2, 3) is the COLORREF 0x030201, while the memory word is 0x010203.
    SetPixel(dc, 0, 0, RGB(1, 2, 3));
    EXPECT_EQ(static_cast<UINT32*>(bits)[2], 0x010203u);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(1, 2, 3));
    DIBSECTION ds = {};
    EXPECT_EQ(GetObjectW(b, sizeof ds, &ds), (int)sizeof ds);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, 2);
    // A selected bitmap cannot be deleted; other depths are not sections here.
    EXPECT_FALSE(DeleteObject(b));
    // Putting the first bitmap back frees b from the DC, and the same delete then succeeds.
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(b));
    DeleteDC(dc);
    bi.bmiHeader.biBitCount = 8;
    EXPECT_EQ(CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0), nullptr);
    // The variable still held the address of the earlier section, so null here shows that the
    // failed call cleared it.
    EXPECT_EQ(bits, nullptr);
}
}
