// Brush realization for GDI: solid colours, the six hatch styles and pattern bitmaps of every
// standard format become a two-colour 1-bpp or a 24-bpp pattern of 32 x 32 pixels, so that the
// printer receives one pattern size. Small patterns are repeated, other sizes tiled or scaled;
// an 8 x 8 colour pattern of at most two colours becomes the much smaller 1-bpp form. Also the
// brush fetch that every drawing hook uses, and the temporary bitmaps of scaling.
#include "gr_brush.h"
#include <string.h>

const BYTE BrushHatchRows[BRUSH_HATCH_STYLES][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

#define SOLID_NONE 0xFFFFFFFFu
#define WHITE 0xFFFFFFu

static BYTE* PatternOf(RealizedBrush* b) { return (BYTE*)b + REALIZED_BRUSH_PATTERN_OFS; }

static DWORD SwapRB(DWORD c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

// A zero-filled realization of `size` bytes from the brush object, its fixed fields set.
static RealizedBrush* NewRealization(BRUSHOBJ* bo, ULONG size, INT16 kind, UINT16 bitsPerPixel, DWORD fg, DWORD bg)
{
    RealizedBrush* b = (RealizedBrush*)BRUSHOBJ_pvAllocRbrush(bo, size);
    if (!b) return NULL;
    memset(b, 0, size);
    b->kind = kind;
    b->foreground = fg;
    b->background = bg;
    b->bitsPerPixel = bitsPerPixel;
    b->patternSize = BRUSH_PATTERN_EDGE;
    return b;
}

// Where the pattern's rows lie: memory order from the lowest address, |lDelta| apart. FALSE
// when the surface does not hold `height` rows of the bytes its width needs.
typedef struct _PatternRows {
    const BYTE* bits;
    SIZE_T stride;
    LONG width;
    LONG height;
    BOOL topDown;
} PatternRows;

static BOOL GetPatternRows(const SURFOBJ* so, ULONG bitsPerPixel, PatternRows* out)
{
    if (!so->pvBits || so->sizlBitmap.cx <= 0 || so->sizlBitmap.cy <= 0) return FALSE;
    SIZE_T stride = (SIZE_T)(so->lDelta < 0 ? -(INT64)so->lDelta : (INT64)so->lDelta);
    SIZE_T rowBytes = ((SIZE_T)so->sizlBitmap.cx * bitsPerPixel + 7) / 8;
    if (stride < rowBytes) return FALSE;
    if ((SIZE_T)(so->sizlBitmap.cy - 1) * stride + rowBytes > so->cjBits) return FALSE;
    out->bits = (const BYTE*)so->pvBits;
    out->stride = stride;
    out->width = so->sizlBitmap.cx;
    out->height = so->sizlBitmap.cy;
    out->topDown = (so->fjBitmap & BMF_TOPDOWN) != 0;
    return TRUE;
}

static const BYTE* RowAt(const PatternRows* r, LONG y) { return r->bits + (SIZE_T)y * r->stride; }

static void SetMonoBit(BYTE* pattern, int x, int y)
{
    pattern[y * BRUSH_MONO_ROW_BYTES + (x >> 3)] |= (BYTE)(0x80u >> (x & 7));
}

static void ReverseRows(BYTE* pattern, SIZE_T rowBytes)
{
    BYTE tmp[BRUSH_COLOR_ROW_BYTES];
    for (int y = 0; y < BRUSH_PATTERN_EDGE / 2; y++) {
        BYTE* a = pattern + (SIZE_T)y * rowBytes;
        BYTE* b = pattern + (SIZE_T)(BRUSH_PATTERN_EDGE - 1 - y) * rowBytes;
        memcpy(tmp, a, rowBytes);
        memcpy(a, b, rowBytes);
        memcpy(b, tmp, rowBytes);
    }
}

// A hatch: each bit of the 8 x 8 hatch becomes 4 x 4 pixels.
static BOOL RealizeHatch(BRUSHOBJ* bo, XLATEOBJ* xlo, ULONG hatch)
{
    DWORD fg = xlo ? XLATEOBJ_iXlate(xlo, 1) : 0;
    DWORD bg = xlo ? XLATEOBJ_iXlate(xlo, 0) : WHITE;
    RealizedBrush* b = NewRealization(bo, BRUSH_ALLOC_HATCH, BRUSH_KIND_MONO_PATTERN, 1, fg, bg);
    if (!b) return FALSE;
    BYTE* pat = PatternOf(b);
    for (int y = 0; y < BRUSH_PATTERN_EDGE; y++) {
        BYTE row = BrushHatchRows[hatch][y / 4];
        for (int x = 0; x < BRUSH_PATTERN_EDGE; x++)
            if ((row >> (7 - x / 4)) & 1) SetMonoBit(pat, x, y);
    }
    bo->pvRbrush = b;
    return TRUE;
}

BOOL BrushTwoColors(const BYTE* bits, ULONG format, DWORD out[2])
{
    if (format != BMF_24BPP || !bits) return FALSE;
    DWORD c0 = 0, c1 = 0;
    BOOL second = FALSE;
    for (int i = 0; i < 64; i++) {
        const BYTE* p = bits + i * 3;
        DWORD c = (DWORD)p[0] << 16 | (DWORD)p[1] << 8 | p[2];
        if (i == 0) c0 = c;
        else if (c != c0) {
            if (!second) {
                c1 = c;
                second = TRUE;
            } else if (c != c1) return FALSE;
        }
    }
    out[0] = c0;
    out[1] = c1;
    return TRUE;
}

// The source pixel of output pixel (x, y) of a two-colour pattern: an 8 x 8 pattern doubled
// and repeated, any other size tiled from its corner.
static void SourceOf(const PatternRows* r, int x, int y, LONG* sx, LONG* sy)
{
    if (r->width == 8 && r->height == 8) {
        *sx = (x / 2) % 8;
        *sy = (y / 2) % 8;
    } else {
        *sx = x % r->width;
        *sy = y % r->height;
    }
}

// A 1-bpp pattern (or an 8 x 8 two-colour 24-bpp one) as a two-colour 1-bpp brush. The bits
// are set where the pixel has index 0 (1 bpp) or the first pixel's colour (24 bpp).
static BOOL RealizeTwoColor(BRUSHOBJ* bo, SURFOBJ* so, XLATEOBJ* xlo, const PatternRows* r, const DWORD* colors)
{
    DWORD fg, bg;
    if (so->iBitmapFormat == BMF_1BPP) {
        fg = xlo ? XLATEOBJ_iXlate(xlo, 0) : 0;
        bg = xlo ? XLATEOBJ_iXlate(xlo, 1) : WHITE;
    } else {
        fg = SwapRB(colors[0]);
        bg = SwapRB(colors[1]);
    }
    RealizedBrush* b = NewRealization(bo, BRUSH_ALLOC_MONO, BRUSH_KIND_MONO_PATTERN, 1, fg, bg);
    if (!b) return FALSE;
    BYTE* pat = PatternOf(b);
    for (int y = 0; y < BRUSH_PATTERN_EDGE; y++)
        for (int x = 0; x < BRUSH_PATTERN_EDGE; x++) {
            LONG sx, sy;
            SourceOf(r, x, y, &sx, &sy);
            const BYTE* row = RowAt(r, sy);
            BOOL set;
            if (so->iBitmapFormat == BMF_1BPP) set = !((row[sx >> 3] >> (7 - (sx & 7))) & 1);
            else {
                const BYTE* p = row + sx * 3;
                set = ((DWORD)p[0] << 16 | (DWORD)p[1] << 8 | p[2]) == colors[0];
            }
            if (set) SetMonoBit(pat, x, y);
        }
    if (!r->topDown) ReverseRows(pat, BRUSH_MONO_ROW_BYTES);
    bo->pvRbrush = b;
    return TRUE;
}

// One pixel of a colour pattern as blue, green, red. Palette formats take the translation's
// entry (red in the low byte) with red and blue exchanged.
static void PixelBGR(const PatternRows* r, ULONG format, XLATEOBJ* xlo, LONG sx, LONG sy, BYTE* out)
{
    const BYTE* row = RowAt(r, sy);
    DWORD v = 0;
    switch (format) {
    case BMF_4BPP:
    case BMF_8BPP: {
        ULONG index = format == BMF_4BPP ? ((sx & 1) ? (row[sx >> 1] & 0x0Fu) : (row[sx >> 1] >> 4)) : row[sx];
        v = SwapRB(XLATEOBJ_iXlate(xlo, index));
        out[0] = (BYTE)v;
        out[1] = (BYTE)(v >> 8);
        out[2] = (BYTE)(v >> 16);
        return;
    }
    case BMF_16BPP: {
        UINT p = (UINT)row[sx * 2] | (UINT)row[sx * 2 + 1] << 8;
        out[0] = (BYTE)((p & 31u) * 255 / 32);
        out[1] = (BYTE)(((p >> 5) & 31u) * 255 / 32);
        out[2] = (BYTE)(((p >> 10) & 31u) * 255 / 32);
        return;
    }
    case BMF_24BPP: memcpy(out, row + sx * 3, 3); return;
    case BMF_32BPP: memcpy(out, row + sx * 4, 3); return;
    default: out[0] = out[1] = out[2] = 0; return;
    }
}

static ULONG FormatBits(ULONG format)
{
    switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
    }
}

// Any other pattern as a 24-bpp brush: repeated (8 x 8), scaled (8 and 24 bpp of other sizes)
// or tiled at its own size.
static BOOL RealizeColor(PDEV* device, BRUSHOBJ* bo, SURFOBJ* so, XLATEOBJ* xlo)
{
    ULONG format = so->iBitmapFormat;
    ULONG bits = FormatBits(format);
    PatternRows r;
    if (bits && !GetPatternRows(so, bits, &r)) return FALSE;
    RealizedBrush* b = NewRealization(bo, BRUSH_ALLOC_COLOR, BRUSH_KIND_COLOR_PATTERN, 24, 0, WHITE);
    if (!b) return FALSE;
    BYTE* pat = PatternOf(b);
    if (bits) {
        BOOL scaled = FALSE;
        if ((format == BMF_8BPP || format == BMF_24BPP) && !(r.width == 8 && r.height == 8))
            scaled = BrushStretchPattern(device, so, xlo, pat);
        if (!scaled) {
            for (int y = 0; y < BRUSH_PATTERN_EDGE; y++)
                for (int x = 0; x < BRUSH_PATTERN_EDGE; x++)
                    PixelBGR(&r, format, xlo, x % r.width, y % r.height,
                             pat + (SIZE_T)y * BRUSH_COLOR_ROW_BYTES + (SIZE_T)x * 3);
            if (!r.topDown) ReverseRows(pat, BRUSH_COLOR_ROW_BYTES);
        }
    }
    bo->pvRbrush = b;
    return TRUE;
}

BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                              ULONG iHatch)
{
    PDEV* device = psoTarget ? (PDEV*)psoTarget->dhpdev : NULL;
    if (!PdevIsValid(device) || !pbo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (iHatch < HS_DDI_MAX || !psoPattern) {
        if (iHatch >= BRUSH_HATCH_STYLES) return FALSE;
        return RealizeHatch(pbo, pxlo, iHatch);
    }
    if (psoPattern->iBitmapFormat == BMF_1BPP) {
        PatternRows r;
        if (!GetPatternRows(psoPattern, 1, &r)) return FALSE;
        return RealizeTwoColor(pbo, psoPattern, pxlo, &r, NULL);
    }
    if (psoPattern->iBitmapFormat == BMF_24BPP && psoPattern->sizlBitmap.cx == 8 && psoPattern->sizlBitmap.cy == 8) {
        PatternRows r;
        DWORD colors[2];
        // The colour test reads the 64 pixels as one run: only rows without fill bytes qualify.
        if (GetPatternRows(psoPattern, 24, &r) && r.stride == 24 && BrushTwoColors(r.bits, BMF_24BPP, colors))
            return RealizeTwoColor(pbo, psoPattern, pxlo, &r, colors);
    }
    return RealizeColor(device, pbo, psoPattern, pxlo);
}

BOOL BrushStretchPattern(PDEV* device, SURFOBJ* pattern, XLATEOBJ* xlate, BYTE* out)
{
    if (!pattern || !out || (pattern->sizlBitmap.cx == 8 && pattern->sizlBitmap.cy == 8)) return FALSE;
    LONG w = pattern->sizlBitmap.cx;
    LONG n = w <= 2 ? 4 : w <= 4 ? 8 : w <= 10 ? 16 : 32;
    HSURF temp = NULL;
    SURFOBJ* so = BltCreateTempSurface(device, &temp, n, n, BMF_24BPP);
    if (!so) return FALSE;
    RECTL dst = {0, 0, n, n};
    RECTL src = {0, 0, pattern->sizlBitmap.cx, pattern->sizlBitmap.cy};
    if (!EngStretchBlt(so, pattern, NULL, NULL, xlate, NULL, NULL, &dst, &src, NULL, COLORONCOLOR)) {
        BltDeleteTempSurface(temp, so);
        return FALSE;
    }
    const BYTE* top = (const BYTE*)so->pvScan0;
    if (n == BRUSH_PATTERN_EDGE && so->lDelta == BRUSH_COLOR_ROW_BYTES) memcpy(out, top, BRUSH_COLOR_BYTES);
    else
        for (int y = 0; y < BRUSH_PATTERN_EDGE; y++)
            for (int x = 0; x < BRUSH_PATTERN_EDGE; x++)
                memcpy(out + (SIZE_T)y * BRUSH_COLOR_ROW_BYTES + (SIZE_T)x * 3,
                       top + (ptrdiff_t)(y % n) * so->lDelta + (x % n) * 3, 3);
    BltDeleteTempSurface(temp, so);
    return TRUE;
}

RealizedBrush* BrushGetRealized(PDEV* device, SURFOBJ* surface, BRUSHOBJ* brush, const POINTL* origin)
{
    if (!brush) return NULL;
    RealizedBrush* b;
    if (brush->iSolidColor == SOLID_NONE) {
        b = (RealizedBrush*)BRUSHOBJ_pvGetRbrush(brush);
        if (!b) return NULL;
        // The remainder of a negative origin is taken into 0..255 as well.
        b->originX = (UINT16)(origin ? ((origin->x % 256) + 256) % 256 : 0);
        b->originY = (UINT16)(origin ? ((origin->y % 256) + 256) % 256 : 0);
    } else {
        if (!device) return NULL;
        b = &device->solidBrush;
        b->kind = BRUSH_KIND_SOLID;
        b->originX = b->originY = 0;
        b->foreground = brush->iSolidColor;
        b->background = WHITE;
    }
    b->hostIcm = (brush->flColorType & BR_HOST_ICM) ? 1 : 0;
    return b;
}

ULONG BltRowBytes(ULONG format, LONG width)
{
    if (width <= 0) return 0;
    if (format == BMF_32BPP) return (ULONG)width * 4;
    ULONG bits = FormatBits(format);
    if (!bits || bits == 32) bits = 1;
    ULONG bytes = (ULONG)(((UINT64)width * bits + 7) / 8);
    return (bytes + 3) & ~3u;
}

SURFOBJ* BltCreateTempSurface(PDEV* device, HSURF* out, LONG width, LONG height, ULONG format)
{
    if (out) *out = NULL;
    if (!device || !out || width <= 0 || height <= 0) return NULL;
    SIZEL size = {width, height};
    HBITMAP bitmap = EngCreateBitmap(size, (LONG)BltRowBytes(format, width), format, BMF_TOPDOWN | BMF_NOZEROINIT, NULL);
    if (!bitmap) return NULL;
    HSURF surface = (HSURF)bitmap;
    if (!EngAssociateSurface(surface, device->engineDevice, 0)) {
        EngDeleteSurface(surface);
        return NULL;
    }
    SURFOBJ* so = EngLockSurface(surface);
    if (!so) {
        EngDeleteSurface(surface);
        return NULL;
    }
    *out = surface;
    return so;
}

void BltDeleteTempSurface(HSURF surface, SURFOBJ* so)
{
    if (so) EngUnlockSurface(so);
    if (surface) EngDeleteSurface(surface);
}
