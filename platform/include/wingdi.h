// GDI records the driver shares with the spooler and applications: the public devmode and
// the character-set information. Drawing services come with the graphics engine.
#pragma once
#include "windef.h"

// Fixes the byte layouts and constants by which printer settings, fonts, bitmaps, palettes and
// colour spaces are exchanged. The devmode is the central record: its dmFields bits tell which
// members count, and the DMxxx constants are the values those members take. Several records are
// only the fixed head of a longer block, with private data or a table following, so their sizeof
// is not the size to allocate or copy. Static assertions stop the build when packing or type sizes
// would shift a checked layout. The drawing header is included last, when the types here are
// already declared.
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define DM_SPECVERSION 0x0401

// The public part of a devmode; the driver's private data follows it in the same block. Copying
// sizeof(DEVMODEW) loses that data: the full length is dmSize + dmDriverExtra.
typedef struct _devicemodeW {
    // The 32 characters include the terminating null, so a longer printer name can't be stored
    // whole and this field is no reliable key for finding a printer.
    WCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    // The size of the public part as the creator of the record knew it, without dmDriverExtra.
    // Private data starts dmSize bytes from the beginning, which differs from sizeof when the
    // record was made for another devmode version.
    WORD dmSize;
    WORD dmDriverExtra;
    // A member counts only when its DM_ bit is set here; storing a value without setting the bit
    // leaves readers free to ignore it.
    DWORD dmFields;
    // Printer and display settings share these 16 bytes: eight shorts on one side, a POINTL and
    // two DWORDs on the other. Writing dmPosition.x therefore overwrites dmOrientation and
    // dmPaperSize.
    union {
        struct {
            short dmOrientation;
            short dmPaperSize;
            // Length and width are in tenths of a millimetre: A4 is 2970 by 2100. A short ends at
            // 32767, so a sheet can't be longer than about 3.27 metres.
            short dmPaperLength;
            short dmPaperWidth;
            short dmScale;
            short dmCopies;
            short dmDefaultSource;
            // A negative value is one of the DMRES grades, a positive one the horizontal
            // resolution in dots per inch, with dmYResolution giving the vertical one.
            short dmPrintQuality;
        };
        struct {
            POINTL dmPosition;
            DWORD dmDisplayOrientation;
            DWORD dmDisplayFixedOutput;
        };
    };
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    union {
        DWORD dmDisplayFlags;
        DWORD dmNup;
    };
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
} DEVMODEW, *PDEVMODEW, *LPDEVMODEW;
typedef DEVMODEW DEVMODE;
typedef PDEVMODEW PDEVMODE;
typedef LPDEVMODEW LPDEVMODE;

// The ANSI devmode of the application interface: the same fields with 8-bit names.
typedef struct _devicemodeA {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    union {
        struct {
            short dmOrientation;
            short dmPaperSize;
            short dmPaperLength;
            short dmPaperWidth;
            short dmScale;
            short dmCopies;
            short dmDefaultSource;
            short dmPrintQuality;
        };
        struct {
            POINTL dmPosition;
            DWORD dmDisplayOrientation;
            DWORD dmDisplayFixedOutput;
        };
    };
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    union {
        DWORD dmDisplayFlags;
        DWORD dmNup;
    };
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
} DEVMODEA, *PDEVMODEA, *LPDEVMODEA;

static_assert(sizeof(DEVMODEW) == 220, "DEVMODEW is 220 bytes");
// The members pack without gaps, and these offsets prove it: 32 two-byte characters put
// dmSpecVersion at 64, and the five shorts from dmColor at 92 end where dmFormName starts, at 102.
// Code that reads a devmode as raw bytes depends on them.
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64 && offsetof(DEVMODEW, dmFields) == 72 &&
                  offsetof(DEVMODEW, dmOrientation) == 76 && offsetof(DEVMODEW, dmPrintQuality) == 90 &&
                  offsetof(DEVMODEW, dmColor) == 92 && offsetof(DEVMODEW, dmCollate) == 100 &&
                  offsetof(DEVMODEW, dmFormName) == 102 && offsetof(DEVMODEW, dmLogPixels) == 166 &&
                  offsetof(DEVMODEW, dmBitsPerPel) == 168 && offsetof(DEVMODEW, dmNup) == 180 &&
                  offsetof(DEVMODEW, dmICMMethod) == 188 && offsetof(DEVMODEW, dmMediaType) == 196 &&
                  offsetof(DEVMODEW, dmPanningHeight) == 216,
              "DEVMODEW offsets");
// The names take 32 bytes each instead of 64, so the record is 220 - 64 = 156 bytes long. Members
// after the first name sit at other offsets than in DEVMODEW, so a conversion has to go member by
// member.
static_assert(sizeof(DEVMODEA) == 156 && offsetof(DEVMODEA, dmFormName) == 70, "DEVMODEA");

// dmFields
#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_SCALE 0x00000010L
// This bit, DM_DISPLAYORIENTATION and DM_DISPLAYFIXEDOUTPUT refer to the display side of the
// union; the bits for orientation, paper, scale, copies, source and print quality refer to the
// printer side.
#define DM_POSITION 0x00000020L
#define DM_NUP 0x00000040L
#define DM_DISPLAYORIENTATION 0x00000080L
#define DM_COPIES 0x00000100L
#define DM_DEFAULTSOURCE 0x00000200L
#define DM_PRINTQUALITY 0x00000400L
#define DM_COLOR 0x00000800L
#define DM_DUPLEX 0x00001000L
#define DM_YRESOLUTION 0x00002000L
#define DM_TTOPTION 0x00004000L
#define DM_COLLATE 0x00008000L
#define DM_FORMNAME 0x00010000L
#define DM_LOGPIXELS 0x00020000L
#define DM_BITSPERPEL 0x00040000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L
#define DM_DISPLAYFLAGS 0x00200000L
#define DM_DISPLAYFREQUENCY 0x00400000L
#define DM_ICMMETHOD 0x00800000L
#define DM_ICMINTENT 0x01000000L
#define DM_MEDIATYPE 0x02000000L
#define DM_DITHERTYPE 0x04000000L
#define DM_PANNINGWIDTH 0x08000000L
#define DM_PANNINGHEIGHT 0x10000000L
#define DM_DISPLAYFIXEDOUTPUT 0x20000000L

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

#define DMPAPER_LETTER 1
#define DMPAPER_LETTERSMALL 2
#define DMPAPER_TABLOID 3
#define DMPAPER_LEDGER 4
#define DMPAPER_LEGAL 5
#define DMPAPER_STATEMENT 6
#define DMPAPER_EXECUTIVE 7
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A4SMALL 10
#define DMPAPER_A5 11
#define DMPAPER_B4 12
#define DMPAPER_B5 13
#define DMPAPER_FOLIO 14
#define DMPAPER_QUARTO 15
#define DMPAPER_10X14 16
#define DMPAPER_11X17 17
#define DMPAPER_NOTE 18
#define DMPAPER_ENV_9 19
#define DMPAPER_ENV_10 20
#define DMPAPER_ENV_11 21
#define DMPAPER_ENV_12 22
#define DMPAPER_ENV_14 23
#define DMPAPER_CSHEET 24
#define DMPAPER_DSHEET 25
#define DMPAPER_ESHEET 26
#define DMPAPER_ENV_DL 27
#define DMPAPER_ENV_C5 28
#define DMPAPER_ENV_C3 29
#define DMPAPER_ENV_C4 30
#define DMPAPER_ENV_C6 31
#define DMPAPER_ENV_C65 32
#define DMPAPER_ENV_B4 33
#define DMPAPER_ENV_B5 34
#define DMPAPER_ENV_B6 35
#define DMPAPER_ENV_ITALY 36
#define DMPAPER_ENV_MONARCH 37
#define DMPAPER_ENV_PERSONAL 38
#define DMPAPER_FANFOLD_US 39
#define DMPAPER_FANFOLD_STD_GERMAN 40
#define DMPAPER_FANFOLD_LGL_GERMAN 41
#define DMPAPER_ISO_B4 42
#define DMPAPER_JAPANESE_POSTCARD 43
// The numbering has gaps from here on (43 is followed by 55), so a paper number can't serve as an
// index into a table built from this list.
#define DMPAPER_A4_TRANSVERSE 55
#define DMPAPER_A_PLUS 57
#define DMPAPER_A3_EXTRA 63
#define DMPAPER_A5_TRANSVERSE 64
#define DMPAPER_B5_TRANSVERSE 65
#define DMPAPER_A2 66
#define DMPAPER_A3_TRANSVERSE 67
#define DMPAPER_DBL_JAPANESE_POSTCARD 69
#define DMPAPER_A6 70
#define DMPAPER_DBL_JAPANESE_POSTCARD_ROTATED 82
#define DMPAPER_B6_JIS 88
#define DMPAPER_12X11 90
#define DMPAPER_P16K 93
#define DMPAPER_P32K 94
#define DMPAPER_P32KBIG 95
// Driver-defined papers start at this number, and so do the bins, media, dithers and
// colour-matching values with a _USER name.
#define DMPAPER_USER 256

#define DMBIN_UPPER 1
// The same number as DMBIN_UPPER; a switch with a case for both doesn't compile.
#define DMBIN_ONLYONE 1
#define DMBIN_LOWER 2
#define DMBIN_MIDDLE 3
#define DMBIN_MANUAL 4
#define DMBIN_ENVELOPE 5
#define DMBIN_ENVMANUAL 6
#define DMBIN_AUTO 7
#define DMBIN_TRACTOR 8
#define DMBIN_SMALLFMT 9
#define DMBIN_LARGEFMT 10
#define DMBIN_LARGECAPACITY 11
#define DMBIN_CASSETTE 14
#define DMBIN_FORMSOURCE 15
#define DMBIN_USER 256

// Negative, so that the grades can't be mistaken for a resolution in dots per inch in the same
// member.
#define DMRES_DRAFT (-1)
#define DMRES_LOW (-2)
#define DMRES_MEDIUM (-3)
#define DMRES_HIGH (-4)
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2
#define DMDUP_SIMPLEX 1
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3
#define DMTT_BITMAP 1
#define DMTT_DOWNLOAD 2
#define DMTT_SUBDEV 3
#define DMTT_DOWNLOAD_OUTLINE 4
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1
#define DMMEDIA_STANDARD 1
#define DMMEDIA_TRANSPARENCY 2
#define DMMEDIA_GLOSSY 3
#define DMMEDIA_USER 256
#define DMDITHER_NONE 1
#define DMDITHER_COARSE 2
#define DMDITHER_FINE 3
#define DMDITHER_LINEART 4
#define DMDITHER_ERRORDIFFUSION 5
#define DMDITHER_GRAYSCALE 10
#define DMDITHER_USER 256
#define DMICMMETHOD_NONE 1
#define DMICMMETHOD_SYSTEM 2
#define DMICMMETHOD_DRIVER 3
#define DMICMMETHOD_DEVICE 4
#define DMICMMETHOD_USER 256
#define DMICM_SATURATE 1
#define DMICM_CONTRAST 2
#define DMICM_COLORIMETRIC 3
#define DMICM_ABS_COLORIMETRIC 4
#define DMICM_USER 256
#define DMNUP_SYSTEM 1
#define DMNUP_ONEUP 2

// Character sets and code pages.
#define ANSI_CHARSET 0
// Not a character set of its own but a request to let the system choose, so it has no fixed code
// page.
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define MAC_CHARSET 77
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define HANGUL_CHARSET 129
#define JOHAB_CHARSET 130
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238
#define OEM_CHARSET 255

typedef struct tagFONTSIGNATURE {
    // A bit field of 4 x 32 = 128 Unicode ranges. Bit n is in element n / 32 at position n % 32:
    // bit 70 is bit 6 of fsUsb[2]. fsCsb holds 64 code-page bits the same way.
    DWORD fsUsb[4];
    DWORD fsCsb[2];
} FONTSIGNATURE, *PFONTSIGNATURE, *LPFONTSIGNATURE;
typedef struct tagCHARSETINFO {
    UINT ciCharset;
    UINT ciACP;
    FONTSIGNATURE fs;
} CHARSETINFO, *PCHARSETINFO, *LPCHARSETINFO;
// The flag decides how lpSrc is read: a character set or code page is passed as the value itself
// cast to a pointer, a font signature by its address.
#define TCI_SRCCHARSET 1
#define TCI_SRCCODEPAGE 2
#define TCI_SRCFONTSIG 3
#define TCI_SRCLOCALE 0x1000

VPLX_BEGIN_DECLS
BOOL WINAPI TranslateCharsetInfo(DWORD* lpSrc, LPCHARSETINFO lpCs, DWORD dwFlags);
VPLX_END_DECLS

// Device-independent bitmaps: the header of a packed DIB (a bitmap resource is one: header,
// colour table, pixels, without the file header of a .bmp file) and the colour entries.
#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    // Rows are padded to 4 bytes, so a row takes ((biWidth * biBitCount + 31) / 32) * 4 bytes: 5
    // pixels of 24 bits are 120 bits, which gives 16 bytes, not 15.
    LONG biWidth;
    // Positive means the bottom row is stored first, negative that the top row is; take the
    // absolute value before computing sizes.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    // May be 0 for BI_RGB, where the size follows from the row length and the height.
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // With up to 8 bits per pixel, 0 means the full table, not an empty one: 8 bits give 256
    // entries of 4 bytes, so the pixels of a packed DIB start at 40 + 1024 = 1064.
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

// Blue comes first, the reverse of COLORREF and PALETTEENTRY, so copying one into the other as raw
// bytes swaps red and blue.
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Stands for a table of variable length: a header with 16 colours needs 40 + 16 * 4 = 104
    // bytes, while sizeof(BITMAPINFO) is 44.
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

#pragma pack(push, 2)
// Two-byte packing keeps bfSize directly behind bfType at offset 2. With natural alignment it
// would move to 4 and the record would grow from 14 to 16 bytes, no longer matching the file.
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER, *LPBITMAPFILEHEADER;
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes");

// A bitmap object as GetObject describes it.
typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;
// Holds only with 8-byte pointers: 16 bytes of LONGs, 4 of WORDs and 4 of padding put bmBits at
// 24. A 32-bit build stops here.
static_assert(sizeof(BITMAP) == 32, "BITMAP is 32 bytes");

// Logical palettes.
typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

// The array again stands for palNumEntries entries: 256 colours need 4 + 256 * 4 = 1028 bytes.
typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

// Raster operations of BitBlt.
#define SRCCOPY 0x00CC0020
// The third byte is the truth table of the operation, with source 0xCC and destination 0xAA: 0xCC
// | 0xAA = 0xEE here, 0xCC & 0xAA = 0x88 for SRCAND, 0xCC ^ 0xAA = 0x66 for SRCINVERT.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define NOTSRCCOPY 0x00330008
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// GDI object types (GetObjectType).
#define OBJ_BITMAP 7

VPLX_BEGIN_DECLS
// GDI objects of the stand-in: bitmaps made by LoadBitmap. DeleteObject frees one (FALSE for
// a handle that is no live object); GetObject fills a BITMAP (bmBits NULL, as for a
// device-dependent bitmap) and answers the bytes written, or the size needed with a NULL
// buffer; GetObjectType answers OBJ_BITMAP or 0.
BOOL WINAPI DeleteObject(HGDIOBJ ho);
int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv);
int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv);
DWORD WINAPI GetObjectType(HGDIOBJ h);
VPLX_END_DECLS

#define GetObject GetObjectW

// ---- fonts ------------------------------------------------------------------------------------
#define LF_FACESIZE 32

typedef struct tagLOGFONTW {
    // Negative asks for a character height, positive for a cell height that includes internal
    // leading. 12 points at 600 dots per inch is -(12 * 600 / 72) = -100.
    LONG lfHeight;
    LONG lfWidth;
    // In tenths of a degree, so 900 is a quarter turn.
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    // Two values in one byte: pitch in the low bits, family in the high four. VARIABLE_PITCH |
    // FF_SWISS is 0x22, so mask before comparing either.
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;
static_assert(sizeof(LOGFONTW) == 92 && offsetof(LOGFONTW, lfFaceName) == 28, "LOGFONTW");

#define FW_NORMAL 400
#define FW_BOLD 700
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

// ---- printer escapes (ExtEscape) ------------------------------------------------------------------
#define QUERYESCSUPPORT 8
// QUERYESCSUPPORT takes one of these escape numbers as its input, so a caller can ask whether the
// device supports an escape before sending it.
#define SETCOPYCOUNT 17
#define PASSTHROUGH 19
#define GETTECHNOLOGY 20
#define GETDEVICEUNITS 42

// ---- device capabilities (GetDeviceCaps) ------------------------------------------------------
// Device technologies.
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4

// Text capabilities.
#define TC_OP_CHARACTER 0x00000001
// These are bits to combine, unlike the device technologies above, of which a device reports one.
#define TC_OP_STROKE 0x00000002
#define TC_CP_STROKE 0x00000004
#define TC_CR_90 0x00000008
#define TC_CR_ANY 0x00000010
#define TC_SF_X_YINDEP 0x00000020
#define TC_SA_DOUBLE 0x00000040
#define TC_SA_INTEGER 0x00000080
#define TC_SA_CONTIN 0x00000100
#define TC_EA_DOUBLE 0x00000200
#define TC_IA_ABLE 0x00000400
#define TC_UA_ABLE 0x00000800
#define TC_SO_ABLE 0x00001000
#define TC_RA_ABLE 0x00002000
#define TC_VA_ABLE 0x00004000
#define TC_RESERVED 0x00008000
#define TC_SCROLLBLT 0x00010000

// ---- brushes, mixes and stretching modes ---------------------------------------------------------

// Hatch styles of CreateHatchBrush.
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Binary raster operations (ROP2).
#define R2_BLACK 1
// The number less one is a truth table with pen 1100 and destination 1010: R2_COPYPEN is 13 - 1 =
// 1100, R2_MASKPEN 9 - 1 = 1000, R2_XORPEN 7 - 1 = 0110. The codes start at 1, so 0 is not an
// operation.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Stretching modes.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

// Colour adjustment of halftoned stretching.
typedef struct tagCOLORADJUSTMENT {
    WORD caSize;
    WORD caFlags;
    WORD caIlluminantIndex;
    // Gamma is scaled by 10000, so 10000 means 1.0 and leaves the channel unchanged.
    WORD caRedGamma;
    WORD caGreenGamma;
    WORD caBlueGamma;
    WORD caReferenceBlack;
    WORD caReferenceWhite;
    SHORT caContrast;
    SHORT caBrightness;
    SHORT caColorfulness;
    SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT, *LPCOLORADJUSTMENT;
static_assert(sizeof(COLORADJUSTMENT) == 24, "COLORADJUSTMENT");

// ---- logical colour spaces -----------------------------------------------------------------------

typedef LONG FXPT2DOT30;
typedef LONG LCSCSTYPE;
typedef LONG LCSGAMUTMATCH;

// Each coordinate has 30 fraction bits: 1.0 is 0x40000000 and 0.5 is 0x20000000. Being signed, it
// stays below 2.0.
typedef struct tagCIEXYZ {
    FXPT2DOT30 ciexyzX;
    FXPT2DOT30 ciexyzY;
    FXPT2DOT30 ciexyzZ;
} CIEXYZ, *LPCIEXYZ;

typedef struct tagCIEXYZTRIPLE {
    CIEXYZ ciexyzRed;
    CIEXYZ ciexyzGreen;
    CIEXYZ ciexyzBlue;
} CIEXYZTRIPLE, *LPCIEXYZTRIPLE;

#define LCS_SIGNATURE 0x50534F43  // 'PSOC'
#define LCS_CALIBRATED_RGB 0x00000000
#define LCS_sRGB 0x73524742  // 'sRGB'
#define LCS_WINDOWS_COLOR_SPACE 0x57696E20
// The intents are separate bits, while dmICMIntent counts from 1 to 4: the absolute colorimetric
// intent is 8 here but 4 as DMICM_ABS_COLORIMETRIC, so values need translating between the two.
#define LCS_GM_BUSINESS 0x00000001
#define LCS_GM_GRAPHICS 0x00000002
#define LCS_GM_IMAGES 0x00000004
#define LCS_GM_ABS_COLORIMETRIC 0x00000008

typedef struct tagLOGCOLORSPACEW {
    DWORD lcsSignature;
    DWORD lcsVersion;
    DWORD lcsSize;
    LCSCSTYPE lcsCSType;
    LCSGAMUTMATCH lcsIntent;
    // The endpoints and the three gammas describe the space when lcsCSType is LCS_CALIBRATED_RGB;
    // LCS_sRGB already fixes its own.
    CIEXYZTRIPLE lcsEndpoints;
    DWORD lcsGammaRed;
    DWORD lcsGammaGreen;
    DWORD lcsGammaBlue;
    WCHAR lcsFilename[MAX_PATH];
} LOGCOLORSPACEW, *LPLOGCOLORSPACEW;
// 20 bytes of leading members, 36 of endpoints, 12 of gammas and 260 two-byte characters: 20 + 36
// + 12 + 520 = 588.
static_assert(sizeof(LOGCOLORSPACEW) == 588, "LOGCOLORSPACEW");
#include "wingdi_draw.h"
