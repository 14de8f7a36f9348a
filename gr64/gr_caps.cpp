// The capability records GDI asks of a new device: GDIINFO (page size, resolution, colour
// depth, text and halftone capabilities) and DEVINFO (graphics capabilities, default fonts,
// dither format and the default palette), the halftone pattern size of a resolution, and the
// table between ANSI code pages and character sets.
#include "gr_device.h"
#include <string.h>

// ---- code pages and character sets -------------------------------------------------------------

static const PdevCharset g_CharsetTable[] = {
    {ANSI_CHARSET, 1252},    {SHIFTJIS_CHARSET, 932},    {HANGUL_CHARSET, 949},  {JOHAB_CHARSET, 1361},
    {GB2312_CHARSET, 936},   {CHINESEBIG5_CHARSET, 950}, {HEBREW_CHARSET, 1255}, {ARABIC_CHARSET, 1256},
    {GREEK_CHARSET, 1253},   {TURKISH_CHARSET, 1254},    {BALTIC_CHARSET, 1257}, {EASTEUROPE_CHARSET, 1250},
    {RUSSIAN_CHARSET, 1251}, {THAI_CHARSET, 874},
};

// Scans the table linearly; direction picks which column value is compared with. By code page, 932
// finds the SHIFTJIS_CHARSET row. The whole row is copied, so the caller gets both columns, and on
// a miss or a bad argument out keeps its old contents.
BOOL PdevCharsetFromCodePage(UINT value, PdevCharset* out, int direction)
{
    if (!out || (direction != PDEV_CHARSET_BY_CHARSET && direction != PDEV_CHARSET_BY_CODEPAGE)) return 0;
    for (const PdevCharset& row : g_CharsetTable) {
        UINT key = direction == PDEV_CHARSET_BY_CODEPAGE ? row.codePage : row.charSet;
        if (key == value) {
            *out = row;
            return 1;
        }
    }
    return 0;
}

// ---- halftone ------------------------------------------------------------------------------------

ULONG PdevHalftonePatternSize(ULONG xResolution, ULONG yResolution, BOOL plain)
{
    // The coarser axis decides, so 1200 x 600 is treated as 600.
    ULONG r = xResolution < yResolution ? xResolution : yResolution;
    ULONG size;
    // The tests must run from high to low, since the first match wins; the final else is left with
    // 180 to 399.
    if (r >= 2400) size = HT_PATSIZE_16x16_M;
    else if (r >= 1800) size = HT_PATSIZE_14x14_M;
    else if (r >= 1200) size = HT_PATSIZE_12x12_M;
    else if (r >= 900) size = HT_PATSIZE_10x10_M;
    else if (r >= 400) size = HT_PATSIZE_8x8_M;
    else if (r < 180) size = HT_PATSIZE_4x4_M;
    else size = HT_PATSIZE_6x6_M;
    // Subtracting 2 moves to the next smaller cell of the same _M kind: 600 dpi gives
    // HT_PATSIZE_8x8_M (7), or HT_PATSIZE_6x6_M (5) when plain. The lowest value here is 3, so the
    // result cannot wrap below zero.
    return plain ? size - 2 : size;
}

ULONG PdevGdiPatternSize(const PDEV* device)
{
    ULONG size = PdevHalftonePatternSize(device->resolution, device->resolution, FALSE);
    return size > HT_PATSIZE_16x16_M ? HT_PATSIZE_6x6_M : size;
}

// The device draws on a one-bit surface (monochrome process and colour; in vector mode only
// with hiddenFunc30).
static BOOL PdevHasOneBitSurface(const PDEV* device)
{
    return device->colorProcess == 1 && device->colorMode == 1 && (device->rasterMode || device->hiddenFunc30);
}

// ---- GDIINFO -------------------------------------------------------------------------------------

static const COLORINFO g_DeviceColors = {
    {6380, 3350, 0},
    {2345, 6075, 0},
    {1410, 932, 0},
    {2000, 2450, 0},
    {5210, 2100, 0},
    {4750, 5100, 0},
    {3127, 3290, 0},
    12500,
    12500,
    12500,
    585,
    120,
    0,
    0,
    0,
    10000,
};

// Colour depth: bits per pixel, planes, colours and palette registers.
static void FillColorDepth(const PDEV* d, GDIINFO* g)
{
    // These defaults stay for raster devices that are not monochrome, and for vector devices whose
    // colorProcess is neither 1 nor 2.
    ULONG bits = 8, planes = 3, colors = 0xFFFFFF, registers = 0xFFFFFF;
    if (d->rasterMode) {
        if (d->colorProcess == 1 && d->colorMode == 1) bits = 1, planes = 1, colors = 2, registers = 2;
    } else if (d->colorProcess == 1) {
        bits = 1, planes = 1;
        if (d->colorMode == 2) colors = 8, registers = 20;
        else colors = 2, registers = 2;
    } else if (d->colorProcess == 2) {
        bits = 24, planes = 1;
    }
    g->cBitsPixel = bits;
    g->cPlanes = planes;
    g->ulNumColors = colors;
    g->ulNumPalReg = registers;
}

// Builds the record in a zeroed local and copies it out at the end. It also sets
// device->surfaceSize, so a call with a null out still changes the device.
BOOL PdevFillGdiInfo(PDEV* device, ULONG callerSize, GDIINFO* out)
{
    if (!device) return 0;
    GDIINFO g;
    memset(&g, 0, sizeof g);
    g.ulVersion = 0x500;
    g.ulTechnology = DT_RASPRINTER;
    // The stored sizes are tenths of a millimetre: a width of 2100 is reported as 210 millimetres
    // here, and as -210000 micrometres in the other branch.
    if (device->printAreaKind == 2) {
        g.ulHorzSize = (ULONG)(device->printableSize.width / 10);
        g.ulVertSize = (ULONG)(device->printableSize.length / 10);
    } else {
        // Negative sizes are micrometres.
        g.ulHorzSize = (ULONG)((INT64)device->printableSize.width * -100);
        g.ulVertSize = (ULONG)((INT64)device->printableSize.length * -100);
    }
    g.ulHorzRes = (ULONG)device->printableDots.width;
    g.ulVertRes = (ULONG)device->printableDots.length;
    device->surfaceSize.cx = device->printableDots.width;
    device->surfaceSize.cy = device->printableDots.length;
    FillColorDepth(device, &g);
    g.flRaster = 0;
    g.ulLogPixelsX = g.ulLogPixelsY = device->resolution;
    g.ulAspectX = g.ulAspectY = device->resolution;
    g.flTextCaps = TC_OP_CHARACTER | TC_OP_STROKE | TC_CP_STROKE | TC_CR_90 | TC_CR_ANY | TC_UA_ABLE | TC_SO_ABLE |
                   TC_VA_ABLE;
    // The diagonal of a square pixel, about the square root of 2 times the resolution: 600 gives
    // 848. Multiplying before dividing keeps the precision.
    g.ulAspectXY = (ULONG)device->resolution * 1414 / 1000;
    g.xStyleStep = g.yStyleStep = 1;
    // With steps of 1, a line style unit is this many pixels: 24 at 600 dpi, about one millimetre.
    g.denStyleStep = device->resolution / 25;
    g.ptlPhysOffset = device->printOffset;
    // The physical size covers the whole paper, while ulHorzRes and ulVertRes cover only the
    // printable area.
    g.szlPhysSize.cx = (LONG)device->paperDots.width;
    g.szlPhysSize.cy = (LONG)device->paperDots.length;
    g.ciDevice = g_DeviceColors;
    g.ulDevicePelsDPI = 0;
    g.ulPrimaryOrder = PRIMARY_ORDER_CBA;
    g.ulHTPatternSize = PdevGdiPatternSize(device);
    // In vector mode cBitsPixel can be 1 while halftones still go out as 24 bpp, because the
    // one-bit format there also needs hiddenFunc30.
    g.ulHTOutputFormat = PdevHasOneBitSurface(device) ? HT_FORMAT_1BPP : HT_FORMAT_24BPP;
    g.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
    // A smaller caller buffer receives only the leading bytes of the record; in a larger one the
    // bytes past the record are left untouched.
    if (out && callerSize) memcpy(out, &g, callerSize < sizeof g ? callerSize : sizeof g);
    return 1;
}

// ---- DEVINFO -------------------------------------------------------------------------------------

#define PDEV_RASTER_CAPS (GCAPS_HALFTONE | GCAPS_COLOR_DITHER | GCAPS_MONO_DITHER)
#define PDEV_VECTOR_CAPS (GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL | GCAPS_HALFTONE)

// The device font offered by default: a fixed-pitch Mincho of 10 points.
static void FillDefaultFont(const PDEV* d, LOGFONTW* f)
{
    memset(f, 0, sizeof *f);
    // In these cases the font stays all zero, with no face name or height.
    if (d->rasterMode || d->languageId || !d->hiddenFunc4) return;
    // The half-resolution term makes this 10.5 points: at 600 dpi (6000 + 300) / 72 gives a height
    // of 87 dots and a width of 43.
    f->lfHeight = ((LONG)d->resolution * 10 + d->resolution / 2) / 72;
    f->lfWidth = f->lfHeight / 2;
    f->lfWeight = FW_NORMAL;
    f->lfCharSet = SHIFTJIS_CHARSET;
    f->lfOutPrecision = OUT_STRING_PRECIS;
    f->lfClipPrecision = CLIP_STROKE_PRECIS;
    f->lfQuality = DEFAULT_QUALITY;
    f->lfPitchAndFamily = FIXED_PITCH | FF_ROMAN;
    static const WCHAR kMincho[] = TEXT("\u660E\u671D");
    memcpy(f->lfFaceName, kMincho, sizeof kMincho);
}

// Dither cell edge of a halftone pattern size: 2 for sizes 0 and 1 up to 16 for 14 and 15.
static USHORT DitherEdge(ULONG patternSize)
{
    if (patternSize > HT_PATSIZE_16x16_M) patternSize = HT_PATSIZE_6x6_M;
    // Both sizes of a pair share an edge: 6 and 7 give (3 + 1) * 2 = 8.
    return (USHORT)((patternSize / 2 + 1) * 2);
}

// Makes the device's default palette (any earlier one is deleted first).
static BOOL MakePalette(PDEV* device, BOOL indexed)
{
    if (device->palette) EngDeletePalette(device->palette);
    // Cleared at once, so that a failed allocation below does not leave a deleted handle in the
    // device.
    device->palette = NULL;
    HPALETTE palette;
    if (indexed) {
        ULONG* entries = (ULONG*)PdevAlloc(device->allocList, 2 * sizeof(ULONG));
        if (!entries) return FALSE;
        entries[0] = 0x000000;
        entries[1] = 0xFFFFFF;
        palette = EngCreatePalette(PAL_INDEXED, 2, entries, 0, 0, 0);
        // The array is needed only for the call above and is freed whether or not a palette was
        // made.
        PdevFreeBlock(device->allocList, entries);
    } else {
        palette = EngCreatePalette(PAL_BGR, 0, NULL, 0, 0, 0);
    }
    device->palette = palette;
    return palette != NULL;
}

// Gathers the capability flags in caps along the way and stores them last. If the palette cannot
// be made it returns 0 and out is not written.
BOOL PdevFillDevInfo(PDEV* device, ULONG callerSize, DEVINFO* out, ULONG patternSize)
{
    if (!device) return 0;
    DEVINFO info;
    memset(&info, 0, sizeof info);
    FLONG caps = device->rasterMode ? PDEV_RASTER_CAPS : PDEV_VECTOR_CAPS;
    // Journaling stays allowed only with emfSpool set and forceRaw clear.
    if (!(device->emfSpool && !device->forceRaw)) caps |= GCAPS_DONTJOURNAL;
    if (device->colorMode == 2 && device->colorMatching == 1 && device->icmType == 1) caps |= GCAPS_ICM;

    USHORT oemCodePage = 0, ansiCodePage = 0;
    EngGetCurrentCodePage(&oemCodePage, &ansiCodePage);
    PdevCharset charset = {ANSI_CHARSET, 0};
    if (!PdevCharsetFromCodePage(ansiCodePage, &charset, PDEV_CHARSET_BY_CODEPAGE)) charset.charSet = ANSI_CHARSET;

    FillDefaultFont(device, &info.lfDefaultFont);
    // The order of these copies matters: both ANSI fonts are taken from the default font first,
    // and only then does the default font get the character set of the system's code page,
    // replacing the one FillDefaultFont chose.
    info.lfAnsiVarFont = info.lfDefaultFont;
    info.lfAnsiVarFont.lfCharSet = ANSI_CHARSET;
    info.lfAnsiFixFont = info.lfAnsiVarFont;
    info.lfDefaultFont.lfCharSet = (BYTE)charset.charSet;

    // Narrower than PdevHasOneBitSurface: a vector device with hiddenFunc30 still gets the 24-bpp
    // dither format and the BGR palette.
    BOOL oneBit = device->rasterMode && device->colorProcess == 1 && device->colorMode == 1;
    if (oneBit) {
        info.cxDither = info.cyDither = DitherEdge(patternSize);
        info.iDitherFormat = BMF_1BPP;
        caps |= GCAPS_FORCEDITHER;
    } else {
        // The dither cell size stays 0 x 0 here, and patternSize is not used.
        info.iDitherFormat = BMF_24BPP;
    }
    if (!MakePalette(device, oneBit)) return 0;
    // The device keeps the same handle, and the next MakePalette call deletes it.
    info.hpalDefault = device->palette;
    info.flGraphicsCaps = caps;
    if (out && callerSize) memcpy(out, &info, callerSize < sizeof info ? callerSize : sizeof info);
    return 1;
}
