// Brushes and colours of a vector device: hatch, solid and pattern brushes of every standard
// format realized through the engine's brush objects (repeated, tiled, scaled, the two-colour
// form, bottom-up patterns), their pattern records, the dither answer, the colour-state helpers
// and the device's colour transform, with the failures of each.
#include "device_fixture.h"
#include <icm.h>
#include <string.h>
#include <functional>
#include <vector>
#include "cmd_encoders.h"
#include "gr_brush.h"

namespace {

// A pattern bitmap: pixel values by (x, y) in the picture (top row 0), stored top-down or
// bottom-up as asked.
struct Pattern {
    // A BMF_ code; Bits turns it into the pixel width that Put writes, so it also decides how many
    // low bits of the value from pixel are kept.
    ULONG format;
    LONG w, h;
    bool topDown;
    // Called with y counted from the picture's top row whatever the storage order. The value is a
    // palette index or raw pixel, cut to the format's width: for 24 bits per pixel the low byte is
    // stored first.
    std::function<ULONG(int, int)> pixel;
};

// Codes outside the listed ones fall to 32, so a compressed format would get a wrong width here;
// MakePattern is called with uncompressed formats.
ULONG Bits(ULONG format)
{
    switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    default: return 32;
    }
}

// Stores one pixel in a scan line. The 1 and 4 bit forms OR their bits in, so the row must start
// zeroed and a pixel may be written once; the wider forms overwrite whole bytes, lowest byte
// first.
void Put(BYTE* row, int x, ULONG bits, ULONG v)
{
    if (bits == 1) {
        // The leftmost pixel is the high bit: x = 9 sets 0x40 in byte 1.
        if (v & 1) row[x / 8] |= (BYTE)(0x80 >> (x & 7));
    } else if (bits == 4) {
        // Even x takes the high nibble, odd x the low one: value 5 at x = 3 goes into the low half
        // of byte 1.
        row[x / 2] |= (BYTE)((x & 1) ? (v & 15) : ((v & 15) << 4));
    } else
        for (ULONG i = 0; i < bits / 8; i++) row[x * (bits / 8) + i] = (BYTE)(v >> (8 * i));
}

// Expected bytes of a 1-bpp realized pattern from a predicate of set pixels.
std::vector<BYTE> Mono(const std::function<bool(int, int)>& set)
{
    // 32 rows of 4 bytes, one bit per pixel, already a multiple of four so there is no row
    // padding.
    std::vector<BYTE> out(128);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if (set(x, y)) out[y * 4 + x / 8] |= (BYTE)(0x80 >> (x & 7));
    return out;
}

// Expected bytes of a 24-bpp realized pattern from a colour per pixel (bytes in the order they
// are stored: byte0 | byte1 << 8 | byte2 << 16).
std::vector<BYTE> Color(const std::function<DWORD(int, int)>& c)
{
    // 32 rows of 96 bytes (32 pixels of 3 bytes), again without padding.
    std::vector<BYTE> out(3072);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            DWORD v = c(x, y);
            for (int i = 0; i < 3; i++) out[y * 96 + x * 3 + i] = (BYTE)(v >> (8 * i));
        }
    return out;
}

// Exchanges bytes 0 and 2 and keeps bytes 1 and 3: 0x102030 becomes 0x302010. Applying it twice
// gives the value back.
DWORD Swap(DWORD c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

// Translation entries of the palette tests: entry i, red in the low byte.
ULONG Entry(ULONG i) { return (i * 3 + 1) | ((i * 5 + 2) & 0xFF) << 8 | ((i * 7 + 3) & 0xFF) << 16; }

// Fixture with one enabled device and a 24-bpp target surface tied to it. The helpers record what
// they create in the three lists, and TearDown frees it, so a test can drop the pointers it gets.
class Brushes : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        dev_ = Enable();
        ASSERT_NE(dev_, nullptr);
        // Read straight after Enable, because the handle is taken from the last entry of the
        // device list.
        hdev_ = devices_.back().second;
        ASSERT_TRUE(PlatEngSetDeviceHooks(hdev_, DdiHookTable, DdiHookCount));
        SIZEL size = {64, 64};
        targetHandle_ = (HSURF)EngCreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, NULL);
        // The association is what gives the surface the device's dhpdev, checked below.
        // DrvRealizeBrush refuses a target with another dhpdev, so without this step the tests
        // that realize a pattern or hatch would fail.
        ASSERT_TRUE(EngAssociateSurface(targetHandle_, hdev_, 0));
        target_ = EngLockSurface(targetHandle_);
        ASSERT_EQ(target_->dhpdev, (DHPDEV)dev_);
    }
    void TearDown() override
    {
        // Brushes go first because they were created with pointers to the translations, the
        // pattern surfaces and the target, which are released after them.
        for (BRUSHOBJ* b : brushes_) PlatEngDeleteBrush(b);
        for (XLATEOBJ* x : xlates_) PlatEngDeleteXlate(x);
        for (HSURF s : surfaces_) EngDeleteSurface(s);
        // Both members are null here after ColorTransformCreateAndDelete, which releases the
        // target itself.
        EngUnlockSurface(target_);
        EngDeleteSurface(targetHandle_);
        // Counted before the base class tears down, so a test that leaves a colour transform or
        // profile on its device fails here.
        EXPECT_EQ(PlatIcmObjectCount(), 0);
        DeviceTest::TearDown();
    }
    // Creates a pattern surface and fills it pixel by pixel. The surface belongs to surfaces_;
    // null comes back, with a recorded test failure, when the bitmap cannot be created.
    SURFOBJ* MakePattern(const Pattern& p)
    {
        SIZEL size = {p.w, p.h};
        HSURF h = (HSURF)EngCreateBitmap(size, 0, p.format, p.topDown ? BMF_TOPDOWN : 0, NULL);
        EXPECT_NE(h, nullptr);
        if (!h) return nullptr;
        surfaces_.push_back(h);
        SURFOBJ* so = EngLockSurface(h);
        // The lock serves to get the SURFOBJ; the surface itself lives until TearDown deletes it,
        // so callers have no lock to release.
        EngUnlockSurface(so);
        // pvScan0 is the picture's top row and lDelta is negative for a bottom-up bitmap, so the
        // same loop fills both layouts: picture row 0 lands last in memory when topDown is false.
        for (int y = 0; y < p.h; y++)
            for (int x = 0; x < p.w; x++)
                Put((BYTE*)so->pvScan0 + (ptrdiff_t)y * so->lDelta, x, Bits(p.format), p.pixel(x, y));
        return so;
    }
    // Makes a table translation in which entry i is the colour for pixel value i. The fixture
    // deletes it in TearDown.
    XLATEOBJ* Xlate(std::vector<ULONG> table)
    {
        XLATEOBJ* x = PlatEngCreateXlate(XO_TABLE, (ULONG)table.size(), table.data(), NULL, NULL);
        xlates_.push_back(x);
        return x;
    }
    // Makes a fresh brush, hence one without a realization. A solid value of 0xFFFFFFFF marks a
    // brush that needs realizing; another value is the colour itself. With a pattern surface the
    // tests pass HS_DDI_MAX as hatch, which is past the six hatch styles.
    BRUSHOBJ* Brush(SURFOBJ* pattern, XLATEOBJ* xlate, ULONG hatch, ULONG solid = 0xFFFFFFFF, FLONG type = 0)
    {
        PLAT_ENG_BRUSH_DESC d = {};
        d.solidColor = solid;
        d.colorType = type;
        d.target = target_;
        d.pattern = pattern;
        d.xlate = xlate;
        d.hatch = hatch;
        BRUSHOBJ* b = PlatEngCreateBrush(&d);
        brushes_.push_back(b);
        return b;
    }
    // Fetches the realization the way drawing code would, through the engine's brush object. Null
    // means it could not be realized; a null origin gives 0, 0.
    RealizedBrush* Realize(BRUSHOBJ* b, const POINTL* origin = nullptr)
    {
        return BrushGetRealized(dev_, target_, b, origin);
    }
    // Copies the first n bytes of the pattern. n must not exceed what the brush holds: 128 for a
    // one-bit pattern, 3072 for a colour one.
    static std::vector<BYTE> Bytes(const RealizedBrush* b, size_t n)
    {
        const BYTE* p = RealizedBrushPattern(b);
        return std::vector<BYTE>(p, p + n);
    }

    PDEV* dev_ = nullptr;
    HDEV hdev_ = nullptr;
    HSURF targetHandle_ = nullptr;
    SURFOBJ* target_ = nullptr;
    // Owned by the fixture. A test that frees the brushes early must also clear this list, or
    // TearDown would delete them again.
    std::vector<BRUSHOBJ*> brushes_;
    std::vector<XLATEOBJ*> xlates_;
    std::vector<HSURF> surfaces_;
};

// Every hatch style: each hatch bit becomes 4 x 4 pixels, colours from translation entries 1
// (foreground) and 0 (background).
TEST_F(Brushes, HatchStylesAreEnlargedFourTimes)
{
    // One line per style in the order of the HS_ values, one byte per hatch row, leftmost column
    // in the high bit. The 8 of the vertical style is column 4, which becomes pixels 16 to 19.
    const BYTE rows[6][8] = {{0, 0, 0, 0, 0xFF, 0, 0, 0},          {8, 8, 8, 8, 8, 8, 8, 8},
                             {0x80, 0x40, 0x20, 0x10, 8, 4, 2, 1}, {1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80},
                             {8, 8, 8, 8, 0xFF, 8, 8, 8},          {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};
    for (ULONG style = 0; style < 6; style++) {
        SCOPED_TRACE(style);
        RealizedBrush* b = Realize(Brush(nullptr, Xlate({0x112233, 0x445566}), style));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->kind, BRUSH_KIND_MONO_PATTERN);
        EXPECT_EQ(b->bitsPerPixel, 1);
        EXPECT_EQ(b->patternSize, 32);
        EXPECT_EQ(b->foreground, 0x445566u);
        EXPECT_EQ(b->background, 0x112233u);
        // Integer division maps each pixel back to its hatch cell: x = 17 gives column 4, a shift
        // by 3, and so bit 0x08 of the row byte.
        EXPECT_EQ(Bytes(b, 128), Mono([&](int x, int y) { return (rows[style][y / 4] >> (7 - x / 4)) & 1; }));
    }
    // The cross: rows 16-19 all ones, the other rows only bits 16-19.
    RealizedBrush* cross = Realize(Brush(nullptr, nullptr, HS_CROSS));
    ASSERT_NE(cross, nullptr);
    const BYTE* p = RealizedBrushPattern(cross);
    for (int y = 0; y < 32; y++) {
        const BYTE want[4] = {(BYTE)(y >= 16 && y < 20 ? 0xFF : 0), (BYTE)(y >= 16 && y < 20 ? 0xFF : 0),
                              (BYTE)(y >= 16 && y < 20 ? 0xFF : 0xF0), (BYTE)(y >= 16 && y < 20 ? 0xFF : 0)};
        EXPECT_EQ(memcmp(p + y * 4, want, 4), 0) << y;
    }
    // Without a translation: black on white.
    EXPECT_EQ(cross->foreground, 0u);
    EXPECT_EQ(cross->background, 0xFFFFFFu);
    // A style beyond the six without a pattern is not realized.
    EXPECT_EQ(Realize(Brush(nullptr, nullptr, HS_DDI_MAX)), nullptr);
}

// A solid brush skips realization: the answer is a record inside the device, refilled from the
// brush. Its address is the same for any solid brush of that device, so the contents last only
// until the next solid fetch.
TEST_F(Brushes, SolidBrushFillsTheBuiltInRecord)
{
    POINTL origin = {5, 6};
    BRUSHOBJ* b = Brush(nullptr, nullptr, 0, 0x00ABCDEF, BR_HOST_ICM);
    RealizedBrush* r = Realize(b, &origin);
    ASSERT_EQ(r, &dev_->solidBrush);
    EXPECT_EQ(r->kind, BRUSH_KIND_SOLID);
    EXPECT_EQ(r->foreground, 0x00ABCDEFu);
    EXPECT_EQ(r->background, 0xFFFFFFu);
    // The origin 5, 6 passed in is dropped, since a single colour has nothing to align.
    EXPECT_EQ(r->originX, 0);
    EXPECT_EQ(r->originY, 0);
    EXPECT_EQ(r->hostIcm, 1);
    // Zero calls show that the engine was not asked to realize the brush.
    EXPECT_EQ(PlatEngBrushRealizeCalls(b), 0);
    EXPECT_EQ(BrushGetRealized(dev_, target_, nullptr, &origin), nullptr);
}

// The realization is made once and kept by the brush; the origin and the host-ICM flag are
// set at every fetch.
TEST_F(Brushes, PatternBrushIsRealizedOnceWithItsOrigin)
{
    BRUSHOBJ* b = Brush(nullptr, nullptr, HS_VERTICAL, 0xFFFFFFFF, BR_HOST_ICM);
    // Origins are kept modulo 256: 300 - 256 = 44 and 513 - 2 * 256 = 1.
    POINTL origin = {300, 513};
    RealizedBrush* r = Realize(b, &origin);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->originX, 44);
    EXPECT_EQ(r->originY, 1);
    EXPECT_EQ(r->hostIcm, 1);
    // Negative origins wrap upwards instead of keeping their sign: -1 becomes 255 and -256 becomes
    // 0.
    POINTL negative = {-1, -256};
    // Changed on the live brush to show that the flag is read again at the next fetch although the
    // realization is reused.
    b->flColorType = 0;
    EXPECT_EQ(Realize(b, &negative), r);
    EXPECT_EQ(r->originX, 255);
    EXPECT_EQ(r->originY, 0);
    EXPECT_EQ(r->hostIcm, 0);
    // Without an origin the stored one is reset; the 255 of the previous fetch does not linger.
    EXPECT_EQ(Realize(b), r);
    EXPECT_EQ(r->originX, 0);
    EXPECT_EQ(PlatEngBrushRealizeCalls(b), 1);
}

// One source pattern and the realization expected from it. The kind also fixes the expected depth,
// 1 or 24 bits, and the length of the expected bytes sets how many are compared.
struct FormatCase {
    const char* name;
    Pattern pattern;
    std::vector<ULONG> xlate;  // empty: no translation
    INT16 kind;
    DWORD foreground, background;
    std::function<std::vector<BYTE>()> expected;
};

TEST_F(Brushes, EveryPatternFormat)
{
    const DWORD c0 = 0x102030, c1 = 0x405060, c2 = 0x708090;  // stored byte0 | byte1 << 8 | ...
    // Pixel (0, 0) is c0, so c0 is the first colour met and becomes the foreground of the
    // two-colour form.
    auto two = [=](int x, int y) -> ULONG { return (x + y) % 3 ? c1 : c0; };
    // The third colour sits in the very last pixel, so the check for two colours has to scan the
    // whole pattern to notice it.
    auto three = [=](int x, int y) -> ULONG { return x == 7 && y == 7 ? c2 : two(x, y); };
    std::vector<ULONG> palette16, palette256;
    for (ULONG i = 0; i < 16; i++) palette16.push_back(Entry(i));
    for (ULONG i = 0; i < 256; i++) palette256.push_back(Entry(i));
    // A palette colour as the pattern stores it: blue, green, red of the swapped entry.
    auto direct = [](ULONG i) { return Swap(Entry(i)); };
    // The BGR colour formed by BrushTwoColors from stored bytes, in the brush's order.
    auto formed = [](DWORD stored) { return Swap(((stored & 0xFF) << 16) | (stored & 0xFF00) | (stored >> 16)); };
    // The expected predicates run over the 32 x 32 result. One-bit 8 x 8 patterns are doubled to
    // 16 x 16 and then repeated, hence x % 16 < 2 for one source pixel; 4 x 4 and 3 x 5 ones are
    // tiled undoubled. Source bits are inverted: value 0 gives a set bit, and the foreground is
    // translation entry 0, whereas hatches use entry 1. In the bottom-up case (31 - y) % 16 >= 14
    // selects rows 0, 1, 16 and 17, the same rows as top-down.
    const FormatCase cases[] = {
        {"1bpp 8x8 with translation",
         {BMF_1BPP, 8, 8, true, [](int x, int y) -> ULONG { return x == 0 && y == 0; }},
         {0xAAAAAA, 0x555555},
         BRUSH_KIND_MONO_PATTERN,
         0xAAAAAA,
         0x555555,
         [] { return Mono([](int x, int y) { return !(x % 16 < 2 && y % 16 < 2); }); }},
        {"1bpp 8x8 bottom-up",
         {BMF_1BPP, 8, 8, false, [](int x, int y) -> ULONG { return x == 0 && y == 0; }},
         {},
         BRUSH_KIND_MONO_PATTERN,
         0,
         0xFFFFFF,
         // Memory order from the lowest address puts the picture's top row last: reversed.
         [] { return Mono([](int x, int y) { return !(x % 16 < 2 && (31 - y) % 16 >= 14); }); }},
        {"1bpp 4x4 tiled",
         {BMF_1BPP, 4, 4, true, [](int x, int y) -> ULONG { return x == 1 && y == 2; }},
         {},
         BRUSH_KIND_MONO_PATTERN,
         0,
         0xFFFFFF,
         [] { return Mono([](int x, int y) { return !(x % 4 == 1 && y % 4 == 2); }); }},
        {"1bpp 3x5 tiled",
         {BMF_1BPP, 3, 5, true, [](int x, int y) -> ULONG { return (x + y) % 2; }},
         {},
         BRUSH_KIND_MONO_PATTERN,
         0,
         0xFFFFFF,
         [] { return Mono([](int x, int y) { return (x % 3 + y % 5) % 2 == 0; }); }},
        {"4bpp 8x8",
         {BMF_4BPP, 8, 8, true, [](int x, int y) -> ULONG { return (x + 2 * y) % 16; }},
         palette16,
         BRUSH_KIND_COLOR_PATTERN,
         0,
         0xFFFFFF,
         [=] { return Color([=](int x, int y) { return direct((x % 8 + 2 * (y % 8)) % 16); }); }},
        {"8bpp 8x8",
         {BMF_8BPP, 8, 8, true, [](int x, int y) -> ULONG { return x * 8 + y; }},
         palette256,
         BRUSH_KIND_COLOR_PATTERN,
         0,
         0xFFFFFF,
         [=] { return Color([=](int x, int y) { return direct((x % 8) * 8 + y % 8); }); }},
        {"8bpp 8x8 bottom-up",
         {BMF_8BPP, 8, 8, false, [](int x, int y) -> ULONG { return y; }},
         palette256,
         BRUSH_KIND_COLOR_PATTERN,
         0,
         0xFFFFFF,
         [=] { return Color([=](int x, int y) { return direct(y % 8); }); }},
        // Scaled patterns come from the engine's stretch: stored as the translated value.
        {"8bpp 4x4 scaled to 8x8",
         {BMF_8BPP, 4, 4, true, [](int x, int y) -> ULONG { return x + 4 * y; }},
         palette256,
         BRUSH_KIND_COLOR_PATTERN,
         0,
         0xFFFFFF,
         [=] { return Color([=](int x, int y) { return Entry((x % 8) / 2 + 4 * ((y % 8) / 2)); }); }},
        {"16bpp 8x8",
         {BMF_16BPP, 8, 8, true, [](int x, int y) -> ULONG { return x == 0 ? 0x7FFF : 0x001F | (y << 5); }},
         {},
         BRUSH_KIND_COLOR_PATTERN,
         0,
         0xFFFFFF,
         [] {
             return Color([](int x, int y) -> DWORD {
                 // 0x7FFF has 31 in all three 5-bit fields, and 31 * 255 / 32 is 247, or 0xF7. The
                 // divisor is 32, so full intensity does not reach 0xFF.
                 if (x % 8 == 0) return 0xF7F7F7;
                 // The low field, 31, becomes byte 0 and the middle field, y, becomes byte 1: for
                 // y = 7 that is 7 * 255 / 32 = 55.
                 return (31 * 255 / 32) | (DWORD)((y % 8) * 255 / 32) << 8;
             });
         }},
        {"24bpp 8x8 one colour",
         {BMF_24BPP, 8, 8, true, [=](int, int) -> ULONG { return c0; }},
         {},
         BRUSH_KIND_MONO_PATTERN,
         formed(c0),
         0,
         [] { return Mono([](int, int) { return true; }); }},
        {"24bpp 8x8 two colours",
         {BMF_24BPP, 8, 8, true, two},
         {},
         BRUSH_KIND_MONO_PATTERN,
         formed(c0),
         formed(c1),
         [] { return Mono([](int x, int y) { return (x / 2 % 8 + y / 2 % 8) % 3 == 0; }); }},
        {"24bpp 8x8 three colours",
         {BMF_24BPP, 8, 8, true, three},
         {},
         BRUSH_KIND_COLOR_PATTERN,
         0,
         0xFFFFFF,
         [=] { return Color([=](int x, int y) { return (DWORD)three(x % 8, y % 8); }); }},
        {"24bpp 16x16 scaled to 32",
         {BMF_24BPP, 16, 16, true, [](int x, int y) -> ULONG { return x | y << 8 | 0x330000; }},
         {},
         BRUSH_KIND_COLOR_PATTERN,
         0,
         0xFFFFFF,
         [] { return Color([](int x, int y) { return (DWORD)(x / 2 | (y / 2) << 8 | 0x330000); }); }},
        {"24bpp 3x3 scaled to 8",
         {BMF_24BPP, 3, 3, true, [](int x, int y) -> ULONG { return x | y << 8; }},
         {},
         BRUSH_KIND_COLOR_PATTERN,
         0,
         0xFFFFFF,
         [] { return Color([](int x, int y) { return (DWORD)((x % 8) * 3 / 8 | ((y % 8) * 3 / 8) << 8); }); }},
        {"32bpp 8x8",
         {BMF_32BPP, 8, 8, true, [](int x, int y) -> ULONG { return 0xEE000000u | x << 16 | y; }},
         {},
         BRUSH_KIND_COLOR_PATTERN,
         0,
         0xFFFFFF,
         [] { return Color([](int x, int y) { return (DWORD)((x % 8) << 16 | (y % 8)); }); }},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        SURFOBJ* so = MakePattern(c.pattern);
        ASSERT_NE(so, nullptr);
        // An empty table means no translation object at all, which differs from passing one with
        // no entries.
        RealizedBrush* b = Realize(Brush(so, c.xlate.empty() ? nullptr : Xlate(c.xlate), HS_DDI_MAX));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->kind, c.kind);
        EXPECT_EQ(b->patternSize, 32);
        EXPECT_EQ(b->bitsPerPixel, c.kind == BRUSH_KIND_MONO_PATTERN ? 1 : 24);
        EXPECT_EQ(b->foreground, c.foreground);
        EXPECT_EQ(b->background, c.background);
        std::vector<BYTE> want = c.expected();
        EXPECT_EQ(Bytes(b, want.size()), want);
    }
}

// A pattern that cannot be scaled is tiled at its own size.
TEST_F(Brushes, FailedScalingTiles)
{
    // A 4 x 4 colour pattern is normally stretched to 8 x 8, which makes it depend on the three
    // engine calls failed below.
    Pattern p = {BMF_8BPP, 4, 4, true, [](int x, int y) -> ULONG { return x + 4 * y; }};
    std::vector<ULONG> palette;
    for (ULONG i = 0; i < 16; i++) palette.push_back(Entry(i));
    // Tiling reads the palette itself and stores swapped entries, while the stretch stores them
    // unswapped, so the bytes also tell which path ran. Pixel (5, 2) takes entry 1 + 4 * 2 = 9.
    std::vector<BYTE> tiled = Color([](int x, int y) { return Swap(Entry(x % 4 + 4 * (y % 4))); });
    for (const char* fn : {"EngStretchBlt", "EngCreateBitmap", "EngAssociateSurface"}) {
        SCOPED_TRACE(fn);
        SURFOBJ* so = MakePattern(p);
        // Armed after MakePattern, which calls EngCreateBitmap itself and would otherwise use up
        // the failure.
        PlatEngFailCalls(fn, 0, 1);
        RealizedBrush* b = Realize(Brush(so, Xlate(palette), HS_DDI_MAX));
        // Disarmed before the assertions, because a failing ASSERT leaves the test at once and
        // would carry the failure into later engine calls.
        PlatEngFailCalls(NULL, 0, 0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->kind, BRUSH_KIND_COLOR_PATTERN);
        EXPECT_EQ(Bytes(b, 3072), tiled);
    }
    // The 8 x 8 pattern is never scaled.
    BYTE out[3072];
    EXPECT_FALSE(
        BrushStretchPattern(dev_, MakePattern({BMF_8BPP, 8, 8, true, [](int, int) -> ULONG { return 0; }}), nullptr, out));
}

TEST_F(Brushes, Failures)
{
    SURFOBJ* mono = MakePattern({BMF_1BPP, 8, 8, true, [](int, int) -> ULONG { return 0; }});
    // Eight different pixel values, more than two, so this one takes the colour path while mono
    // takes the one-bit path.
    SURFOBJ* colour = MakePattern({BMF_24BPP, 8, 8, true, [](int x, int) -> ULONG { return (ULONG)x; }});
    // The realization's memory cannot be had: nothing is realized, for every kind.
    for (SURFOBJ* so : {(SURFOBJ*)nullptr, mono, colour}) {
        PlatEngFailCalls("BRUSHOBJ_pvAllocRbrush", 0, 1);
        // The null entry of the list stands for a hatch brush, so hatch, one-bit and colour
        // realizations are all tried.
        EXPECT_EQ(Realize(Brush(so, nullptr, so ? HS_DDI_MAX : HS_CROSS)), nullptr);
        PlatEngFailCalls(NULL, 0, 0);
    }
    // A target that is not the device's.
    SURFOBJ stranger = *target_;
    // A copy of the real target with a non-null dhpdev that points to something other than a
    // device, so a mere null check would not refuse it.
    stranger.dhpdev = (DHPDEV)dev_->context;
    SetLastError(0);
    // Called directly because Realize always passes the fixture's own target.
    EXPECT_FALSE(DrvRealizeBrush(Brush(nullptr, nullptr, 0), &stranger, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // A format without pixels of its own (compressed): a 24-bpp brush of zeros.
    SURFOBJ rle = *colour;
    rle.iBitmapFormat = BMF_8RLE;
    BRUSHOBJ* b = Brush(&rle, nullptr, HS_DDI_MAX);
    // The result is read from pvRbrush afterwards, the place where the brush object keeps its
    // realization.
    ASSERT_TRUE(DrvRealizeBrush(b, target_, &rle, nullptr, nullptr, HS_DDI_MAX));
    RealizedBrush* r = (RealizedBrush*)b->pvRbrush;
    EXPECT_EQ(r->kind, BRUSH_KIND_COLOR_PATTERN);
    EXPECT_EQ(Bytes(r, 3072), std::vector<BYTE>(3072, 0));
    // Pixels that do not fit the surface's bytes are refused instead of read.
    SURFOBJ short1 = *mono;
    // An 8 x 8 one-bit bitmap needs 8 rows of 4 bytes, 32 in all, so 8 bytes cover just two rows.
    short1.cjBits = 8;
    EXPECT_FALSE(DrvRealizeBrush(Brush(&short1, nullptr, HS_DDI_MAX), target_, &short1, nullptr, nullptr, HS_DDI_MAX));
    SURFOBJ empty = *colour;
    empty.pvBits = nullptr;
    EXPECT_FALSE(DrvRealizeBrush(Brush(&empty, nullptr, HS_DDI_MAX), target_, &empty, nullptr, nullptr, HS_DDI_MAX));
}

TEST_F(Brushes, TwoColorTest)
{
    // 8 x 8 pixels of 3 bytes, all the same colour to begin with.
    std::vector<BYTE> px(192, 0x11);
    // Filled with 9 so that the test sees both entries written; with a single colour the second
    // one comes back as 0.
    DWORD out[2] = {9, 9};
    EXPECT_TRUE(BrushTwoColors(px.data(), BMF_24BPP, out));
    EXPECT_EQ(out[0], 0x111111u);
    EXPECT_EQ(out[1], 0u);
    // Bytes 3 to 5 are the second pixel. The first stored byte ends up highest: 1, 2, 3 gives
    // 0x010203.
    px[3] = 0x01;
    px[4] = 0x02;
    px[5] = 0x03;
    EXPECT_TRUE(BrushTwoColors(px.data(), BMF_24BPP, out));
    EXPECT_EQ(out[1], 0x010203u);
    // Byte 189 is 63 * 3, the start of the last pixel, which now holds a third colour.
    px[189] = 0x44;
    EXPECT_FALSE(BrushTwoColors(px.data(), BMF_24BPP, out));
    EXPECT_FALSE(BrushTwoColors(px.data(), BMF_8BPP, out));
}

// The pattern records of realized brushes, byte for byte.
TEST_F(Brushes, PatternRecordsOfRealizedBrushes)
{
    SURFOBJ* colour = MakePattern({BMF_24BPP, 8, 8, true, [](int x, int y) -> ULONG { return x * 0x010101u + y; }});
    // data is the number of pattern bytes and size the whole record: 6 header bytes, the pattern
    // and 2 bytes of padding, for instance 6 + 128 + 2 = 136.
    struct Case {
        RealizedBrush* brush;
        BYTE flags;
        size_t data, size;
    } cases[] = {
        {Realize(Brush(nullptr, nullptr, HS_FDIAGONAL, 0xFFFFFFFF, BR_HOST_ICM)), 0xC0, 128, 136},
        {Realize(Brush(colour, nullptr, HS_DDI_MAX)), 0x81, 3072, 3080},
        // The built-in solid record has no pattern and no edge.
        {Realize(Brush(nullptr, nullptr, 0, 0x123456)), 0x00, 0, 8},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.brush, nullptr);
        SCOPED_TRACE(c.brush->kind);
        BYTE* rec = CmdPutBrushPattern(&dev_->writer, c.brush);
        ASSERT_NE(rec, nullptr);
        // The edge length is 0 when there is no pattern, and the byte count is stored low byte
        // first: 3072 is 0x0C00, so 0x00 then 0x0C.
        const BYTE head[6] = {0x40, c.flags, (BYTE)(c.data ? 32 : 0), 1, (BYTE)c.data, (BYTE)(c.data >> 8)};
        EXPECT_EQ(memcmp(rec, head, 6), 0);
        EXPECT_EQ(memcmp(rec + 6, RealizedBrushPattern(c.brush), c.data), 0);
        // The padding after the pattern has to be written as zeros, not left with old buffer
        // contents.
        for (size_t i = 6 + c.data; i < c.size; i++) EXPECT_EQ(rec[i], 0) << i;
    }
}

// The driver does no dithering of its own: black, white, grey and a mixed colour get the same
// answer in both modes.
TEST_F(Brushes, DitherAnswersHalftone)
{
    for (ULONG rgb : {0x000000u, 0xFFFFFFu, 0x808080u, 0x123456u})
        for (ULONG mode : {(ULONG)DM_DEFAULT, (ULONG)DM_MONOCHROME}) {
            ULONG out[8] = {};
            EXPECT_EQ(DrvDitherColor((DHPDEV)dev_, mode, rgb, out), (ULONG)DCR_HALFTONE);
        }
}

// The low byte of the mix becomes rop2. In these cases a high byte of 0x0B (R2_NOP, leave the
// background) goes with bkMode 1, transparent, and the others with 2, opaque. Flag 1 sets
// thirdColorFlag, while 0 and 2 leave it at 0.
TEST_F(Brushes, ColorStateFromMixAndSwap)
{
    const struct {
        ULONG mix;
        INT32 flag;
        BYTE rop2, bk;
        INT16 third;
    } cases[] = {
        {0x0B0D, 0, 0x0D, 1, 0},
        {0x0D0D, 1, 0x0D, 2, 1},
        {0x0B07, 2, 0x07, 1, 0},
        {0x0106, 1, 0x06, 2, 1},
    };
    for (const auto& c : cases) {
        ColorState s = {};
        s.color = 0x11223344;
        EXPECT_TRUE(ColorStateFromMix(dev_, c.mix, &s, c.flag));
        EXPECT_EQ(s.rop2, c.rop2);
        EXPECT_EQ(s.bkMode, c.bk);
        EXPECT_EQ(s.thirdColorFlag, c.third);
        EXPECT_EQ(s.color, 0x11223344u);  // colours are the caller's
    }
    DWORD c = 0x00AABBCC;
    ColorSwapRB(&c);
    EXPECT_EQ(c, 0x00CCBBAAu);
    ColorState s = {};
    s.color = 0x010203;
    s.secondColor = 0x040506;
    s.thirdColor = 0;
    ColorSwapStateRB(&s);
    EXPECT_EQ(s.color, 0x030201u);
    EXPECT_EQ(s.secondColor, 0x060504u);
    EXPECT_EQ(s.thirdColor, 0u);
    // The second call starts from values already swapped once, so color and secondColor turn back;
    // only the third colour is checked here.
    s.thirdColor = 0x070809;
    ColorSwapStateRB(&s);
    EXPECT_EQ(s.thirdColor, 0x090807u);
}

// A minimal ICC profile: the header's size field and signature.
std::vector<BYTE> IccProfile()
{
    // The 128-byte ICC header followed by a 4-byte tag count of zero.
    std::vector<BYTE> p(132, 0);
    // The size field is big-endian in bytes 0 to 3, so a length below 256 needs only the last of
    // them.
    p[3] = 132;
    memcpy(&p[36], "acsp", 4);
    return p;
}

TEST_F(Brushes, ColorTransformCreateAndDelete)
{
    LOGCOLORSPACEW space = {};
    space.lcsSignature = LCS_SIGNATURE;
    space.lcsVersion = 0x400;
    space.lcsSize = sizeof space;
    space.lcsCSType = LCS_sRGB;
    std::vector<BYTE> profile = IccProfile();
    HANDLE t = DrvIcmCreateColorTransform((DHPDEV)dev_, &space, nullptr, 0, profile.data(), (ULONG)profile.size(), nullptr,
                                          0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ((HANDLE)dev_->colorTransform, t);
    EXPECT_NE(dev_->colorProfile, nullptr);
    // The two objects are the transform and the destination profile opened for it; the device
    // holds both.
    EXPECT_EQ(PlatIcmObjectCount(), 2);
    // A second transform replaces the first.
    HANDLE t2 = DrvIcmCreateColorTransform((DHPDEV)dev_, &space, nullptr, 0, profile.data(), (ULONG)profile.size(), nullptr,
                                           0, 0);
    ASSERT_NE(t2, nullptr);
    // Still two, so the first transform and its profile were released when the second pair took
    // their place.
    EXPECT_EQ(PlatIcmObjectCount(), 2);
    // The handle given is not consulted: the device's transform goes.
    EXPECT_TRUE(DrvIcmDeleteColorTransform((DHPDEV)dev_, (HANDLE)0x1234));
    EXPECT_EQ(dev_->colorTransform, nullptr);
    EXPECT_EQ(dev_->colorProfile, nullptr);
    EXPECT_EQ(PlatIcmObjectCount(), 0);
    // Deleting when the device holds nothing also succeeds.
    EXPECT_TRUE(DrvIcmDeleteColorTransform((DHPDEV)dev_, nullptr));

    // A destination profile that does not open: no transform, nothing held.
    std::vector<BYTE> bad = profile;
    // Damages the signature at offset 36, so the profile is refused when it is opened.
    bad[36] = 'x';
    EXPECT_EQ(DrvIcmCreateColorTransform((DHPDEV)dev_, &space, nullptr, 0, bad.data(), (ULONG)bad.size(), nullptr, 0, 0),
              nullptr);
    EXPECT_EQ(DrvIcmCreateColorTransform((DHPDEV)dev_, &space, nullptr, 0, nullptr, 0, nullptr, 0, 0), nullptr);
    EXPECT_EQ(dev_->colorProfile, nullptr);
    // A colour space the transform refuses: the profile stays held until the delete.
    LOGCOLORSPACEW wrong = space;
    wrong.lcsSignature = 0;
    EXPECT_EQ(DrvIcmCreateColorTransform((DHPDEV)dev_, &wrong, nullptr, 0, profile.data(), (ULONG)profile.size(), nullptr, 0,
                                         0),
              nullptr);
    EXPECT_NE(dev_->colorProfile, nullptr);
    // Here the delete has a profile to release but no transform.
    EXPECT_TRUE(DrvIcmDeleteColorTransform((DHPDEV)dev_, nullptr));
    EXPECT_EQ(PlatIcmObjectCount(), 0);

    // Not a device.
    SetLastError(0);
    // A non-null pointer that is not a device must be told apart from a real one; the null case
    // follows below.
    EXPECT_EQ(DrvIcmCreateColorTransform((DHPDEV)dev_->context, &space, nullptr, 0, profile.data(), (ULONG)profile.size(),
                                         nullptr, 0, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_FALSE(DrvIcmDeleteColorTransform(nullptr, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

    // A transform still held when the device goes is released with it.
    ASSERT_NE(DrvIcmCreateColorTransform((DHPDEV)dev_, &space, nullptr, 0, profile.data(), (ULONG)profile.size(), nullptr, 0,
                                         0),
              nullptr);
    EXPECT_EQ(PlatIcmObjectCount(), 2);
    // Enabling and disabling a second device shows that the transform belongs to its own device:
    // the count stays at 2.
    PDEV* other = Enable();
    ASSERT_NE(other, nullptr);
    Disable(other);
    EXPECT_EQ(PlatIcmObjectCount(), 2);
    // The target and the brushes are tied to the device, so they go before it is disabled.
    // Clearing the members and the list keeps TearDown from releasing them a second time;
    // translations and pattern surfaces are left to it.
    EngUnlockSurface(target_);
    EngDeleteSurface(targetHandle_);
    targetHandle_ = nullptr;
    target_ = nullptr;
    for (BRUSHOBJ* b : brushes_) PlatEngDeleteBrush(b);
    brushes_.clear();
    Disable(dev_);
    EXPECT_EQ(PlatIcmObjectCount(), 0);
}

TEST_F(Brushes, HookTableHasTheBrushAndColourHooks)
{
    for (ULONG index :
         {INDEX_DrvRealizeBrush, INDEX_DrvDitherColor, INDEX_DrvIcmCreateColorTransform, INDEX_DrvIcmDeleteColorTransform}) {
        bool found = false;
        // Searches the whole table, so the test does not depend on the order of the hooks.
        for (ULONG i = 0; i < DdiHookCount; i++) found |= DdiHookTable[i].iFunc == index;
        EXPECT_TRUE(found) << index;
    }
}

// Rows are rounded up to four bytes: 33 one-bit pixels take 5 bytes and become 8, three 24-bit
// pixels take 9 and become 12. The compressed format is counted like one bit per pixel, 40 pixels
// giving 5 bytes and then 8.
TEST_F(Brushes, RowBytes)
{
    const struct {
        ULONG format;
        LONG width;
        ULONG bytes;
    } cases[] = {{BMF_1BPP, 1, 4},   {BMF_1BPP, 33, 8},   {BMF_4BPP, 9, 8},   {BMF_8BPP, 5, 8}, {BMF_16BPP, 3, 8},
                 {BMF_24BPP, 3, 12}, {BMF_24BPP, 32, 96}, {BMF_32BPP, 3, 12}, {BMF_8RLE, 40, 8}};
    for (const auto& c : cases) EXPECT_EQ(BltRowBytes(c.format, c.width), c.bytes) << c.format << " " << c.width;
}

}  // namespace
