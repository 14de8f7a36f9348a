// The capability records of a device: GDIINFO and DEVINFO from the cached settings (surface
// mode, colour process and colour, resolution, print area, paper geometry), the halftone
// pattern sizes, the code-page table in both directions, the default fonts, the dither cell
// and palette, and the rule that at most the caller's size of a record is written.
#include "device_fixture.h"
#include <string.h>

namespace {

// Items the capability records depend on.
enum {
    kOrientation = 7,
    // Zero and negative values fall back to 600 dpi, as ResolutionDependentFields checks with 0
    // and -4.
    kPaperSize = 8,
    // 1 is monochrome and 2 is colour, the numbering of dmColor.
    kPrintQuality = 14,
    kColor = 15,
    kPaperLength = 40,
    kPaperWidth = 41,
    kPrintableLength = 42,
    kPrintableWidth = 43,
    kXOffset = 44,
    kYOffset = 45,
    kColorMatching = 130,
    kIcmType = 131,
    kLanguage = 169,
    // Kind 2 switches ulHorzSize and ulVertSize from negative micrometres to positive whole
    // millimetres.
    kPrintArea = 173,
    // 1 asks for the raster surface, 0 for the vector surface; raw pass-through overrides a 1.
    kImagePrint = 174,
    kColorProcess = 175,
    kEmfSpool = 193,
    // 1 offers the default device font, but only on the vector surface and with language 0.
    kHiddenFunc4 = 353,
    // With a 1, the one-bit monochrome vector surface reports halftone output format 0 instead of
    // 6.
    kHiddenFunc30 = 379,
    // With a 1, colour process 0 on the vector surface becomes process 2, so the depth goes from 3
    // planes of 8 bits to 1 plane of 24. The raster surface keeps process 0.
    kHidden2Func9 = 456,
    // Bit 0 alone means raw pass-through; the value 0x6 leaves the raster surface in place.
    kEnvironment = 704,
};

// Starts each test from one enabled device whose cached items describe a known page. A test
// changes items with Set and then calls Refresh, or PdevReadSettings and a fill function, because
// the device fields and records follow the items only after such a call.
class Caps : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        dev_ = Enable();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests use
        // dev_ without a null check.
        ASSERT_NE(dev_, nullptr) << GetLastError();
        // An A4 page at 600 dpi with 100-dot margins.
        Set(dev_, kPaperWidth, 4960);
        Set(dev_, kPaperLength, 7016);
        Set(dev_, kPrintableWidth, 4760);
        Set(dev_, kPrintableLength, 6816);
        Set(dev_, kXOffset, 100);
        // Differs from the x offset, so a record that swaps the two offsets fails the geometry
        // test.
        Set(dev_, kYOffset, 120);
        Set(dev_, kPrintQuality, 600);
        // A language other than 0 suppresses the default font, so DefaultFonts relies on 0 unless
        // a case sets its own value.
        Set(dev_, kLanguage, 0);
    }
    PDEV* dev_ = nullptr;
    // Receives both records from Refresh; the gdi and info parts are read directly by the tests.
    DeviceCaps caps_;
};

// The smaller of the two resolutions picks the size. The rows sit on both sides of the steps: 2400
// gives 15, 1800 gives 13, 1200 gives 11, 900 gives 9, 400 gives 7, 180 gives 5, and anything
// lower gives 3. So 1200 x 300 is judged by 300 and gives 5.
TEST(HalftonePattern, SizeOfTheSmallerResolution)
{
    struct Case {
        ULONG x, y;
        // Lowers the size by 2: 600 goes from 7 to 5, 2400 from 15 to 13, and 100 from 3 to 1.
        BOOL plain;
        ULONG size;
    } cases[] = {
        {2400, 2400, FALSE, 15}, {2399, 2400, FALSE, 13}, {1800, 1800, FALSE, 13}, {1799, 9600, FALSE, 11},
        {1200, 1200, FALSE, 11}, {1199, 1200, FALSE, 9},  {900, 900, FALSE, 9},    {899, 899, FALSE, 7},
        {600, 600, FALSE, 7},    {400, 400, FALSE, 7},    {399, 400, FALSE, 5},    {180, 180, FALSE, 5},
        {179, 180, FALSE, 3},    {0, 0, FALSE, 3},        {1200, 300, FALSE, 5},   {600, 600, TRUE, 5},
        {2400, 2400, TRUE, 13},  {100, 100, TRUE, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdevHalftonePatternSize(c.x, c.y, c.plain), c.size) << c.x << " x " << c.y << " plain " << c.plain;
}

TEST(CodePageTable, BothDirections)
{
    // Neither column holds a duplicate, which is what lets a lookup in one direction be undone by
    // the other.
    const PdevCharset rows[] = {
        {0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},  {177, 1255},
        {178, 1256}, {161, 1253}, {162, 1254}, {186, 1257}, {238, 1250}, {204, 1251}, {222, 874},
    };
    for (const PdevCharset& r : rows) {
        // 999 occurs in neither column, so a lookup that returns TRUE without filling the record
        // is noticed.
        PdevCharset byPage = {999, 999}, bySet = {999, 999};
        ASSERT_TRUE(PdevCharsetFromCodePage(r.codePage, &byPage, PDEV_CHARSET_BY_CODEPAGE)) << r.codePage;
        EXPECT_EQ(byPage.charSet, r.charSet) << r.codePage;
        ASSERT_TRUE(PdevCharsetFromCodePage(r.charSet, &bySet, PDEV_CHARSET_BY_CHARSET)) << r.charSet;
        EXPECT_EQ(bySet.codePage, r.codePage) << r.charSet;
    }
    // One record is passed to the three failing lookups below. It has to keep both sevens, which
    // shows that a failed lookup leaves the caller's record alone and that a default set
    // beforehand survives.
    PdevCharset out = {7, 7};
    EXPECT_FALSE(PdevCharsetFromCodePage(437, &out, PDEV_CHARSET_BY_CODEPAGE));
    EXPECT_FALSE(PdevCharsetFromCodePage(2, &out, PDEV_CHARSET_BY_CHARSET));  // symbol: not in the table
    // 932 is in the table as a code page, so the unknown direction 3 is the only reason for this
    // lookup to fail.
    EXPECT_FALSE(PdevCharsetFromCodePage(932, &out, 3));
    EXPECT_EQ(out.charSet, 7u);
    EXPECT_EQ(out.codePage, 7u);
}

// Checks the record against the page from SetUp. Fields computed from the page are shown with
// their arithmetic; the others are constants that the tests with other settings mostly do not
// repeat.
TEST_F(Caps, FixedFieldsAndGeometry)
{
    Refresh(dev_, &caps_);
    const GDIINFO& g = caps_.gdi;
    EXPECT_EQ(g.ulVersion, 0x500u);
    EXPECT_EQ(g.ulTechnology, (ULONG)DT_RASPRINTER);
    // The resolution fields hold the printable area, not the paper; the full sheet of 4960 x 7016
    // dots is in szlPhysSize.
    EXPECT_EQ(g.ulHorzRes, 4760u);
    EXPECT_EQ(g.ulVertRes, 6816u);
    EXPECT_EQ(dev_->surfaceSize.cx, 4760);
    EXPECT_EQ(dev_->surfaceSize.cy, 6816);
    // 4760 x 254 / 600 = 2015, 6816 x 254 / 600 = 2885 tenths of a millimetre, as micrometres.
    EXPECT_EQ(dev_->printableSize.width, 2015);
    EXPECT_EQ(dev_->printableSize.length, 2885);
    // The tenths of a millimetre times 100, negated: 2015 becomes -201500. GDI reads a negative
    // size as micrometres, and the field is unsigned, hence the cast before comparing.
    EXPECT_EQ((LONG)g.ulHorzSize, -201500);
    EXPECT_EQ((LONG)g.ulVertSize, -288500);
    EXPECT_EQ(g.flRaster, 0u);
    EXPECT_EQ(g.ulLogPixelsX, 600u);
    EXPECT_EQ(g.ulLogPixelsY, 600u);
    EXPECT_EQ(g.ulAspectX, 600u);
    EXPECT_EQ(g.ulAspectY, 600u);
    // The diagonal is the resolution times 1.414, rounded down: 600 x 1.414 = 848.4 gives 848.
    EXPECT_EQ(g.ulAspectXY, 848u);
    EXPECT_EQ(g.flTextCaps, 0x581Fu);
    // The OR of unsigned fields is 0 only if they are all 0, so one check covers the three.
    EXPECT_EQ(g.ulDACRed | g.ulDACGreen | g.ulDACBlue, 0u);
    EXPECT_EQ(g.xStyleStep, 1);
    EXPECT_EQ(g.yStyleStep, 1);
    EXPECT_EQ(g.denStyleStep, 24);
    EXPECT_EQ(g.ptlPhysOffset.x, 100);
    EXPECT_EQ(g.ptlPhysOffset.y, 120);
    EXPECT_EQ(g.szlPhysSize.cx, 4960);
    EXPECT_EQ(g.szlPhysSize.cy, 7016);
    // Laid out in the member order of COLORINFO, which consists of LONG values without padding.
    // That allows the byte compare below, and the assertion on the size fails the build if a value
    // is left out.
    const LONG colors[] = {6380, 3350, 0, 2345, 6075, 0, 1410,  932,   0,     2000, 2450, 0, 5210, 2100, 0,
                           4750, 5100, 0, 3127, 3290, 0, 12500, 12500, 12500, 585,  120,  0, 0,    0,    10000};
    static_assert(sizeof colors == sizeof(COLORINFO), "all colour values");
    EXPECT_EQ(memcmp(&g.ciDevice, colors, sizeof colors), 0);
    EXPECT_EQ(g.ulDevicePelsDPI, 0u);
    EXPECT_EQ(g.ulPrimaryOrder, (ULONG)PRIMARY_ORDER_CBA);
    EXPECT_EQ(g.ulHTPatternSize, 7u);
    EXPECT_EQ(g.flHTFlags, (ULONG)HT_FLAG_HAS_BLACK_DYE);
    EXPECT_EQ(g.ulVRefresh | g.ulBltAlignment | g.ulPanningHorzRes | g.cxHTPat | g.flShadeBlend, 0u);
    EXPECT_EQ(g.pHTPatA, nullptr);

    // With the print area kind 2 the sizes are whole millimetres.
    Set(dev_, kPrintArea, 2);
    Refresh(dev_, &caps_);
    // 2015 / 10 = 201 and 2885 / 10 = 288, both rounded down. The values are positive here, so no
    // cast is needed.
    EXPECT_EQ(caps_.gdi.ulHorzSize, 201u);
    EXPECT_EQ(caps_.gdi.ulVertSize, 288u);
}

// Only the print quality changes between cases; the printable width stays at 4760 dots. The
// physical width therefore shrinks as the resolution grows: 4760 x 254 / 1200 = 1007 tenths of a
// millimetre, against 4030 at 300 dpi.
TEST_F(Caps, ResolutionDependentFields)
{
    struct Case {
        LONG_PTR quality;
        // The factor is 1.414 and not the exact root of 2, which shows at high resolutions: 1200 x
        // 1.414 = 1696.8 gives 1696, where the exact diagonal would give 1697.
        ULONG dpi, aspectXY;
        // The resolution divided by 25: 600 gives 24, 150 gives 6 and 2400 gives 96.
        LONG styleStep;
        // The pattern follows the steps of the HalftonePattern test with plain off, so 150 dpi
        // gives 3 and 2400 dpi gives 15.
        ULONG pattern, sizeWidth;
    } cases[] = {
        {600, 600, 848, 24, 7, 2015},    {300, 300, 424, 12, 5, 4030}, {1200, 1200, 1696, 48, 11, 1007},
        {0, 600, 848, 24, 7, 2015},      {-4, 600, 848, 24, 7, 2015},  {150, 150, 212, 6, 3, 8060},
        {2400, 2400, 3393, 96, 15, 503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality);
        Set(dev_, kPrintQuality, c.quality);
        Refresh(dev_, &caps_);
        EXPECT_EQ(dev_->resolution, c.dpi);
        EXPECT_EQ(caps_.gdi.ulLogPixelsX, c.dpi);
        EXPECT_EQ(caps_.gdi.ulAspectXY, c.aspectXY);
        EXPECT_EQ(caps_.gdi.denStyleStep, c.styleStep);
        EXPECT_EQ(caps_.gdi.ulHTPatternSize, c.pattern);
        EXPECT_EQ(dev_->printableSize.width, (INT32)c.sizeWidth);
    }
}

// The surface is settled first, since raw pass-through turns raster into vector, and the depth
// follows from surface, process and colour. Process 1 is one bit deep on the vector surface for
// either colour setting, but on the raster surface only in monochrome; the other raster cases have
// 3 planes of 8 bits.
TEST_F(Caps, ColourDepthBySurfaceModeAndColour)
{
    struct Case {
        const char* what;
        // The six inputs go to the items; the names differ from the item constants, so the order
        // of the Set calls below is the key to reading a row.
        LONG_PTR raster, process, color, hidden30, hidden2func9, environment;
        // One-bit colour on the vector surface is the odd case: it reports 8 colours and 20
        // palette registers, while monochrome reports 2 of both.
        ULONG bits, planes, colors, registers, htFormat;
        // The values the device holds after the settings are read, which can differ from the
        // items: raw pass-through leaves rasterAfter at 0, and item 456 turns process 0 into 2.
        INT16 rasterAfter, processAfter;
    } cases[] = {
        {"vector, process 0", 0, 0, 2, 0, 0, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6, 0, 0},
        {"vector, process 0, 456 on", 0, 0, 2, 0, 1, 0, 24, 1, 0xFFFFFF, 0xFFFFFF, 6, 0, 2},
        {"vector, process 1 mono", 0, 1, 1, 0, 0, 0, 1, 1, 2, 2, 6, 0, 1},
        {"vector, process 1 mono, 30 on", 0, 1, 1, 1, 0, 0, 1, 1, 2, 2, 0, 0, 1},
        {"vector, process 1 colour", 0, 1, 2, 0, 0, 0, 1, 1, 8, 20, 6, 0, 1},
        {"vector, process 2", 0, 2, 2, 0, 0, 0, 24, 1, 0xFFFFFF, 0xFFFFFF, 6, 0, 2},
        {"vector, process 3", 0, 3, 1, 0, 0, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6, 0, 3},
        {"raster, process 1 mono", 1, 1, 1, 0, 0, 0, 1, 1, 2, 2, 0, 1, 1},
        {"raster, process 1 colour", 1, 1, 2, 0, 0, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6, 1, 1},
        {"raster, process 0 mono, 456 on", 1, 0, 1, 0, 1, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6, 1, 0},
        {"raster, process 2 mono", 1, 2, 1, 0, 0, 0, 8, 3, 0xFFFFFF, 0xFFFFFF, 6, 1, 2},
        // Raw pass-through draws on the vector surface even when raster printing is chosen.
        {"raster with raw pass-through", 1, 1, 1, 0, 0, 1, 1, 1, 2, 2, 6, 0, 1},
        {"raster with other environment bits", 1, 1, 1, 0, 0, 0x6, 1, 1, 2, 2, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All six items are written for every case because the device is shared by the loop; an
        // item left out would keep the value of the case before.
        Set(dev_, kImagePrint, c.raster);
        Set(dev_, kColorProcess, c.process);
        Set(dev_, kColor, c.color);
        Set(dev_, kHiddenFunc30, c.hidden30);
        Set(dev_, kHidden2Func9, c.hidden2func9);
        Set(dev_, kEnvironment, c.environment);
        Refresh(dev_, &caps_);
        EXPECT_EQ(dev_->rasterMode, c.rasterAfter);
        EXPECT_EQ(dev_->colorProcess, c.processAfter);
        // Only bit 0 counts, so 0x6 must give 0 here.
        EXPECT_EQ(dev_->rawPassThrough, (INT16)(c.environment & 1));
        EXPECT_EQ(caps_.gdi.cBitsPixel, c.bits);
        EXPECT_EQ(caps_.gdi.cPlanes, c.planes);
        EXPECT_EQ(caps_.gdi.ulNumColors, c.colors);
        EXPECT_EQ(caps_.gdi.ulNumPalReg, c.registers);
        EXPECT_EQ(caps_.gdi.ulHTOutputFormat, c.htFormat);
    }
}

// Paper sizes are in tenths of a millimetre, so A4 is 2100 x 2970. Landscape swaps width and
// length: A5, 1480 x 2100 upright, is reported as 2100 x 1480.
TEST_F(Caps, PaperAndOrientation)
{
    struct Case {
        LONG_PTR paper, orientation;
        UINT32 width, length;
        // Counts from 0, unlike the devmode values: DMORIENT_PORTRAIT (1) becomes 0 and
        // DMORIENT_LANDSCAPE (2) becomes 1.
        INT16 orientationField;
    } cases[] = {
        {DMPAPER_A4, DMORIENT_PORTRAIT, 2100, 2970, 0},
        {DMPAPER_A4, DMORIENT_LANDSCAPE, 2970, 2100, 1},
        {DMPAPER_A3, DMORIENT_PORTRAIT, 2970, 4200, 0},
        {DMPAPER_A5, DMORIENT_LANDSCAPE, 2100, 1480, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << " orientation " << c.orientation);
        Set(dev_, kPaperSize, c.paper);
        Set(dev_, kOrientation, c.orientation);
        Refresh(dev_, &caps_);
        EXPECT_EQ(dev_->paperCode, (DWORD)c.paper);
        EXPECT_EQ(dev_->paperSize.width, c.width);
        EXPECT_EQ(dev_->paperSize.length, c.length);
        EXPECT_EQ(dev_->orientation, c.orientationField);
    }
}

// The flag word is built from a base for the surface plus single bits. Metafile spooling removes
// 0x2000 unless forceRaw is set, so 0x201F becomes 0x1F. In the vector cases, 0x2000000 is added
// only when matching is on, the ICM type is 1 and the page is in colour. The one-bit raster
// surface adds 0x800000.
TEST_F(Caps, GraphicsCapabilitiesDitherAndPalette)
{
    struct Case {
        const char* what;
        LONG_PTR raster, process, color, emf, matching, icm;
        INT32 forceRaw;
        FLONG caps;
        // Zero except on the one-bit raster surface, where the pattern size 7 of 600 dpi gives a
        // cell of 8.
        USHORT dither;
        ULONG ditherFormat, paletteMode;
    } cases[] = {
        {"vector colour", 0, 0, 2, 0, 0, 0, 0, 0x201F, 0, BMF_24BPP, PAL_BGR},
        {"vector, metafile spool", 0, 0, 2, 1, 0, 0, 0, 0x1F, 0, BMF_24BPP, PAL_BGR},
        {"vector, metafile spool, raw filter", 0, 0, 2, 1, 0, 0, 1, 0x201F, 0, BMF_24BPP, PAL_BGR},
        {"vector, ICM", 0, 0, 2, 0, 1, 1, 0, 0x200201F, 0, BMF_24BPP, PAL_BGR},
        {"vector, ICM in monochrome", 0, 0, 1, 0, 1, 1, 0, 0x201F, 0, BMF_24BPP, PAL_BGR},
        {"vector, matching without ICM type 1", 0, 0, 2, 0, 1, 0, 0, 0x201F, 0, BMF_24BPP, PAL_BGR},
        {"vector one-bit process", 0, 1, 1, 0, 0, 0, 0, 0x201F, 0, BMF_24BPP, PAL_BGR},
        {"raster colour", 1, 1, 2, 0, 0, 0, 0, 0x2430, 0, BMF_24BPP, PAL_BGR},
        {"raster one-bit", 1, 1, 1, 0, 0, 0, 0, 0x802430, 8, BMF_1BPP, PAL_INDEXED},
        {"raster one-bit, metafile spool", 1, 1, 1, 1, 0, 0, 0, 0x800430, 8, BMF_1BPP, PAL_INDEXED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set(dev_, kImagePrint, c.raster);
        Set(dev_, kColorProcess, c.process);
        Set(dev_, kColor, c.color);
        Set(dev_, kEmfSpool, c.emf);
        Set(dev_, kColorMatching, c.matching);
        Set(dev_, kIcmType, c.icm);
        // The settings are read and the record filled in separate steps here, because forceRaw is
        // a field of the device, not an item, and has to be in place before PdevFillDevInfo builds
        // the flags.
        PdevReadSettings(dev_);
        dev_->forceRaw = c.forceRaw;
        DEVINFO info;
        // The pattern shows up in any checked field that the call fails to write, the ones
        // expected to be 0 included.
        memset(&info, 0xAB, sizeof info);
        ASSERT_TRUE(PdevFillDevInfo(dev_, sizeof info, &info, PdevGdiPatternSize(dev_)));
        EXPECT_EQ(info.flGraphicsCaps, c.caps);
        EXPECT_EQ(info.cxDither, c.dither);
        EXPECT_EQ(info.cyDither, c.dither);
        EXPECT_EQ(info.iDitherFormat, c.ditherFormat);
        EXPECT_EQ(info.cFonts, 0u);
        EXPECT_EQ(info.flGraphicsCaps2, 0u);
        ASSERT_NE(info.hpalDefault, nullptr);
        // The device keeps the same handle that it hands out, which is how the next fill can
        // delete the palette it replaces.
        EXPECT_EQ(info.hpalDefault, dev_->palette);
        // Starts with values that match no expected result, so the mode and entries compared below
        // must come from the call.
        ULONG mode = 0, entries[4] = {9, 9, 9, 9};
        ULONG count = PlatEngGetPalette(info.hpalDefault, &mode, entries, 4);
        EXPECT_EQ(mode, c.paletteMode);
        // Entry 0 is black and entry 1 is white; a PAL_BGR palette has no entries, as colours are
        // given directly.
        if (c.paletteMode == PAL_INDEXED) {
            ASSERT_EQ(count, 2u);
            EXPECT_EQ(entries[0], 0x000000u);
            EXPECT_EQ(entries[1], 0xFFFFFFu);
        } else {
            EXPECT_EQ(count, 0u);
        }
        // The earlier palette was deleted: the device holds exactly one.
        EXPECT_EQ(PlatEngObjectCount(PLAT_ENG_PALETTES), 1);
    }
}

// The cell edge is the next even number above the pattern size: 6 and 7 both give 8, 0 gives 2 and
// 15 gives 16.
TEST_F(Caps, DitherCellOfEveryPatternSize)
{
    // Raster, process 1 and monochrome together select the one-bit raster surface, the case in
    // which GraphicsCapabilitiesDitherAndPalette finds a cell other than 0.
    Set(dev_, kImagePrint, 1);
    Set(dev_, kColorProcess, 1);
    Set(dev_, kColor, 1);
    PdevReadSettings(dev_);
    const USHORT edges[] = {2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 16, 16};
    for (ULONG size = 0; size < 16; size++) {
        DEVINFO info;
        // The size is passed in directly, so values that no resolution yields, such as the even
        // ones, are reached too.
        ASSERT_TRUE(PdevFillDevInfo(dev_, sizeof info, &info, size));
        EXPECT_EQ(info.cxDither, edges[size]) << size;
        EXPECT_EQ(info.cyDither, edges[size]) << size;
    }
}

// The font is offered only if item 353 is 1, the language is 0 and the surface is vector.
// Otherwise the record is zero apart from the character set, which comes from the system code page
// in either case.
TEST_F(Caps, DefaultFonts)
{
    struct Case {
        const char* what;
        UINT acp;
        LONG_PTR hidden4, language, raster, quality;
        // The height follows the resolution and the width is half of it, rounded down: 87 gives 43
        // at 600 dpi, and 43 gives 21 at 300 dpi.
        LONG height, width;
        // Looked up by code page, so 932 gives 128. Page 850 is not in the table and gives 0.
        BYTE charset;
    } cases[] = {
        {"offered, 600 dpi, Western", 1252, 1, 0, 0, 600, 87, 43, 0},
        {"offered, 600 dpi, Japanese", 932, 1, 0, 0, 600, 87, 43, 128},
        {"offered, 300 dpi, Korean", 949, 1, 0, 0, 300, 43, 21, 129},
        {"offered, code page not in the table", 850, 1, 0, 0, 600, 87, 43, 0},
        {"not offered", 932, 0, 0, 0, 600, 0, 0, 128},
        {"language set", 1252, 1, 3, 0, 600, 0, 0, 0},
        {"raster", 1251, 1, 0, 1, 600, 0, 0, 204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLAT_MACHINE_CONFIG cfg;
        // The configuration is read first and written back with only the code page changed, so its
        // other settings stay as they are.
        PlatGetMachineConfig(&cfg);
        cfg.acp = c.acp;
        ASSERT_TRUE(PlatSetMachineConfig(&cfg));
        // Confirms that the new code page is the one GetACP reports before the character set is
        // tested against it.
        ASSERT_EQ(GetACP(), c.acp);
        Set(dev_, kHiddenFunc4, c.hidden4);
        Set(dev_, kLanguage, c.language);
        Set(dev_, kImagePrint, c.raster);
        Set(dev_, kPrintQuality, c.quality);
        Refresh(dev_, &caps_);
        const LOGFONTW& f = caps_.info.lfDefaultFont;
        EXPECT_EQ(f.lfHeight, c.height);
        EXPECT_EQ(f.lfWidth, c.width);
        EXPECT_EQ(f.lfCharSet, c.charset);
        EXPECT_EQ(f.lfEscapement | f.lfOrientation, 0);
        EXPECT_EQ(f.lfItalic | f.lfUnderline | f.lfStrikeOut | f.lfQuality, 0);
        if (c.height) {
            EXPECT_EQ(f.lfWeight, 400);
            EXPECT_EQ(f.lfOutPrecision, 1);
            EXPECT_EQ(f.lfClipPrecision, 2);
            EXPECT_EQ(f.lfPitchAndFamily, 0x11);
            // The string is built up to the terminating null, so this also checks that the name
            // ends after two characters.
            EXPECT_EQ(std::u16string(f.lfFaceName), u"\u660E\u671D");
        } else {
            // Comparing whole records also covers the face name, which has to be zero to its last
            // byte when no font is offered.
            LOGFONTW zero;
            memset(&zero, 0, sizeof zero);
            zero.lfCharSet = c.charset;
            EXPECT_EQ(memcmp(&f, &zero, sizeof zero), 0);
        }
        // The ANSI fonts are the default font with the ANSI character set.
        for (const LOGFONTW* ansi : {&caps_.info.lfAnsiVarFont, &caps_.info.lfAnsiFixFont}) {
            // Holds for the empty record too: with no font offered, both ANSI records end up
            // entirely zero, even if the default font carries a character set such as 204.
            LOGFONTW expected = f;
            expected.lfCharSet = ANSI_CHARSET;
            EXPECT_EQ(memcmp(ansi, &expected, sizeof expected), 0);
        }
    }
}

// Fills a record once at full size as the reference, then again at sizes from 0 up to more than
// the record. The bytes within the size must match the reference and those behind it must keep
// their fill value. A size of 0 still succeeds.
TEST_F(Caps, AtMostTheCallersSizeIsWritten)
{
    PdevReadSettings(dev_);
    GDIINFO full;
    ASSERT_TRUE(PdevFillGdiInfo(dev_, sizeof full, &full));
    for (ULONG size : {0u, 1u, 8u, 36u, 319u, 320u, 400u}) {
        SCOPED_TRACE(size);
        // The buffer is larger than the largest size tried, so a write beyond the caller's size
        // lands inside it and is found by the loop below.
        std::vector<BYTE> buffer(512, 0xAB);
        ASSERT_TRUE(PdevFillGdiInfo(dev_, size, (GDIINFO*)buffer.data()));
        // The smaller of the two sizes: 36 bytes for a size of 36, but no more than the record for
        // a size of 400.
        size_t written = size < sizeof full ? size : sizeof full;
        EXPECT_EQ(memcmp(buffer.data(), &full, written), 0);
        for (size_t i = written; i < buffer.size(); i++) ASSERT_EQ(buffer[i], 0xAB) << i;
    }
    DEVINFO fullInfo;
    // The pattern size 7 is the same in the calls below, so the dither fields match the reference.
    ASSERT_TRUE(PdevFillDevInfo(dev_, sizeof fullInfo, &fullInfo, 7));
    for (ULONG size : {0u, 4u, 100u, 311u, 312u, 500u}) {
        SCOPED_TRACE(size);
        std::vector<BYTE> buffer(512, 0xAB);
        ASSERT_TRUE(PdevFillDevInfo(dev_, size, (DEVINFO*)buffer.data(), 7));
        size_t written = size < sizeof fullInfo ? size : sizeof fullInfo;
        // The palette is new each time; compare what comes before it.
        size_t compared = written < offsetof(DEVINFO, hpalDefault) ? written : offsetof(DEVINFO, hpalDefault);
        EXPECT_EQ(memcmp(buffer.data(), &fullInfo, compared), 0);
        // Starts at the written size, not at the compared one, so the bytes from the palette
        // handle onward are checked neither for their value nor for the fill.
        for (size_t i = written; i < buffer.size(); i++) ASSERT_EQ(buffer[i], 0xAB) << i;
    }
}

// The device creation writes no byte past the records' sizes the engine names, the number of
// fonts included.
TEST_F(Caps, DeviceCreationKeepsToTheCallersSizes)
{
    // The last two sizes lie around the end of cFonts, which is at offset 280: 283 cuts off its
    // last byte and 284 just holds it.
    for (ULONG size : {12u, 100u, 283u, 284u}) {
        SCOPED_TRACE(size);
        // The buffers are exactly as long as the sizes passed, so a write past them leaves the
        // allocation. The checks below cannot see that; it takes a memory checker.
        std::vector<BYTE> gdi(size, 0xCD), info(size, 0xCD);
        HDEV hdev = PlatEngCreateDevice();
        WCHAR name[] = u"VPLX Sample";
        DHPDEV d = DrvEnablePDEV(NULL, NULL, 0, NULL, size, (ULONG*)gdi.data(), size, (DEVINFO*)info.data(), hdev, name,
                                 printer_);
        ASSERT_NE(d, nullptr);
        ULONG version;
        // The buffer may be shorter than a GDIINFO, so the first field is copied out instead of
        // being read through a record pointer.
        memcpy(&version, gdi.data(), 4);
        EXPECT_EQ(version, 0x500u);
        // True only for 284; with the smaller sizes the field is not complete in the buffer.
        if (size >= offsetof(DEVINFO, cFonts) + 4) {
            ULONG fonts;
            memcpy(&fonts, info.data() + offsetof(DEVINFO, cFonts), 4);
            EXPECT_EQ(fonts, 0u);
        }
        // The driver's device goes before the engine's device, which was passed to it at creation.
        DrvDisablePDEV(d);
        PlatEngDeleteDevice(hdev);
    }
}

}  // namespace

namespace {

// The application's devmode merged into the device: the default model's default devmode and
// changed settings, with the records GDI receives.
TEST_F(DeviceTest, RecordsFromTheApplicationsDevmode)
{
    struct Case {
        const char* what;
        // A zero leaves the default devmode's member and its dmFields bit as they are.
        short quality, orientation, paper, color;
        // Written for each case, zero included, since these bytes have no dmFields bit.
        BYTE raster, process;
        // device
        UINT16 resolution;
        INT16 orientationField;
        DWORD colorMode, paperCode;
        // The paper in dots is rounded to the nearest: 2100 x 600 / 254 = 4960.6 gives 4961, and
        // 2970 x 1200 / 254 = 14031.5, just below the half, gives 14031.
        UINT32 paperWidth, paperLength, dotsWidth, dotsLength;
        // The printable dots are the paper less the offset on both sides: 4961 - 2 x 99 = 4763.
        // The size converts them back to tenths of a millimetre, rounded down: 4763 x 254 / 600 =
        // 2016.
        INT32 printableWidth, printableLength, sizeWidth, sizeLength, offset;
        // records
        ULONG bits, planes, colors, pattern, htFormat;
        // 0x1F and 0x800430 lack the 0x2000 bit, like the metafile spool rows in
        // GraphicsCapabilitiesDitherAndPalette.
        FLONG caps;
        USHORT dither;
        ULONG ditherFormat, paletteMode;
    } cases[] = {
        {"default", 0,    0,    0,    0,  0, 0, 600,      0, 2, 9,    2100, 2970,      4961,   7016,
         4763,      6818, 2016, 2886, 99, 8, 3, 0xFFFFFF, 7, 6, 0x1F, 0,    BMF_24BPP, PAL_BGR},
        {"1200 dpi, A3 landscape, monochrome",
         1200,
         2,
         DMPAPER_A3,
         1,
         0,
         0,
         1200,
         1,
         1,
         8,
         4200,
         2970,
         19843,
         14031,
         19447,
         13635,
         4116,
         2886,
         198,
         8,
         3,
         0xFFFFFF,
         11,
         6,
         0x1F,
         0,
         BMF_24BPP,
         PAL_BGR},
        {"raster, monochrome process",
         0,
         0,
         0,
         1,
         1,
         1,
         600,
         0,
         1,
         9,
         2100,
         2970,
         4961,
         7016,
         4763,
         6818,
         2016,
         2886,
         99,
         1,
         1,
         2,
         7,
         0,
         0x800430,
         8,
         BMF_1BPP,
         PAL_INDEXED},
    };
    std::vector<BYTE> base = DefaultDevmode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case, so the members and dmFields bits set for one case do not carry
        // over to the next.
        std::vector<BYTE> dm = base;
        DEVMODEW* p = (DEVMODEW*)dm.data();
        // The dmFields bit marks the member as valid; without it the value would not count as a
        // setting of the application.
        if (c.quality) p->dmPrintQuality = c.quality, p->dmFields |= DM_PRINTQUALITY;
        if (c.orientation) p->dmOrientation = c.orientation, p->dmFields |= DM_ORIENTATION;
        if (c.paper) p->dmPaperSize = c.paper, p->dmFields |= DM_PAPERSIZE;
        if (c.color) p->dmColor = c.color, p->dmFields |= DM_COLOR;
        // Byte offsets into the whole devmode, private part included. They are tied to its layout
        // and have to move with it.
        dm[583] = c.raster;   // vdmImagePrint
        dm[584] = c.process;  // vdmColorProcess
        DeviceCaps caps;
        PDEV* d = Enable(p, &caps);
        ASSERT_NE(d, nullptr) << GetLastError();
        EXPECT_EQ(d->resolution, c.resolution);
        EXPECT_EQ(d->orientation, c.orientationField);
        EXPECT_EQ(d->colorMode, c.colorMode);
        EXPECT_EQ(d->rasterMode, c.raster);
        EXPECT_EQ(d->paperCode, c.paperCode);
        EXPECT_EQ(d->paperSize.width, c.paperWidth);
        EXPECT_EQ(d->paperSize.length, c.paperLength);
        EXPECT_EQ(d->paperDots.width, c.dotsWidth);
        EXPECT_EQ(d->paperDots.length, c.dotsLength);
        EXPECT_EQ(d->printableDots.width, c.printableWidth);
        EXPECT_EQ(d->printableDots.length, c.printableLength);
        EXPECT_EQ(d->printableSize.width, c.sizeWidth);
        EXPECT_EQ(d->printableSize.length, c.sizeLength);
        const GDIINFO& g = caps.gdi;
        EXPECT_EQ((LONG)g.ulHorzSize, -100 * c.sizeWidth);
        EXPECT_EQ((LONG)g.ulVertSize, -100 * c.sizeLength);
        EXPECT_EQ(g.ulHorzRes, (ULONG)c.printableWidth);
        EXPECT_EQ(g.ulVertRes, (ULONG)c.printableLength);
        EXPECT_EQ(g.ulLogPixelsX, c.resolution);
        EXPECT_EQ(g.szlPhysSize.cx, (LONG)c.dotsWidth);
        EXPECT_EQ(g.szlPhysSize.cy, (LONG)c.dotsLength);
        EXPECT_EQ(g.ptlPhysOffset.x, c.offset);
        EXPECT_EQ(g.ptlPhysOffset.y, c.offset);
        EXPECT_EQ(g.cBitsPixel, c.bits);
        EXPECT_EQ(g.cPlanes, c.planes);
        EXPECT_EQ(g.ulNumColors, c.colors);
        EXPECT_EQ(g.ulHTPatternSize, c.pattern);
        EXPECT_EQ(g.ulHTOutputFormat, c.htFormat);
        EXPECT_EQ(caps.info.flGraphicsCaps, c.caps);
        EXPECT_EQ(caps.info.cxDither, c.dither);
        EXPECT_EQ(caps.info.iDitherFormat, c.ditherFormat);
        ULONG mode = 0;
        // Only the mode is wanted, so no array is passed and the count is 0.
        PlatEngGetPalette(caps.info.hpalDefault, &mode, NULL, 0);
        EXPECT_EQ(mode, c.paletteMode);
        // The model offers no default device font (its language id is set).
        EXPECT_EQ(caps.info.lfDefaultFont.lfHeight, 0);
        // Each case enables its own device, so it is disabled before the next one is created.
        Disable(d);
    }
}

}  // namespace
