// Text on the vector surface: the string hook, the font selection records, the characters,
// outlines or bitmaps of the glyphs, the glyph cache that mirrors what the printer holds, the
// packing of glyph bitmaps, the font query hooks and the fixed-point helpers they share.
//
// A string first sets the clip, paints its opaque background, sends its colour and raster
// operation, then selects its font (record 80 or 86, only when the font or the kind of text
// changed on the page) and sends its glyphs: as characters for the printer's font (82 or 81),
// as outlines (81 with a path), or as bitmaps (83 and 87 one per glyph, or 84 for the new
// glyphs and one run 85 for the string). A glyph bitmap is sent once per page and font; the
// cache is cleared with every page.
#pragma once
#include <windows.h>
#include <winddi.h>
#include "gr_device.h"
#include "gr_draw_types.h"

#define TEXT_TANGENT_ENTRIES 450
#define TEXT_SINE_ENTRIES 91
#define TEXT_NAME_MAX_CHARS 128  // UTF-16 units of a font name that are converted
#define TEXT_EUDC_SUFFIX_MAX 9   // "_" and up to 8 hexadecimal digits
#define GLYPH_BUCKETS 1024
#define GLYPH_SLAB_ENTRIES 256

// The metrics of a string's font in device pixels.
typedef struct _TextMetrics {
    LONG emWidth;
    LONG emHeight;
    LONG ascender;
    LONG descender;
    INT16 leading;
} TextMetrics;

// One glyph the printer holds.
typedef struct _GlyphCacheEntry {
    UINT32 fontId;
    INT16 generation;
    INT16 charCode;
    struct _GlyphCacheEntry* next;
    BYTE textKind;
} GlyphCacheEntry;

// Entries come in slabs from the allocation list, so that a clear frees a few blocks rather
// than every entry one by one.
typedef struct _GlyphCacheSlab {
    struct _GlyphCacheSlab* next;
    UINT32 used;
    GlyphCacheEntry entries[GLYPH_SLAB_ENTRIES];
} GlyphCacheSlab;

VPLX_BEGIN_DECLS

extern const INT16 TextTangentTable[TEXT_TANGENT_ENTRIES];
extern const INT32 TextSineTable[TEXT_SINE_ENTRIES];

// ---- arithmetic (text_math.cpp) --------------------------------------------------------------------

// The smallest r with r x r >= a x a + b x b.
LONG MathHypot(LONG a, LONG b);
// The angle of (x, y) in whole degrees, -180..180, in 16-bit arithmetic.
LONG MathAngleDegrees(INT16 x, INT16 y);
// sin and cos of n degrees (0..359) x 16384.
LONG MathSinQ14(LONG n);
LONG MathCosQ14(LONG n);
// x x a in single precision, truncated toward zero.
LONG MathScaleFloat(FLOATL x, LONG a);
// UTF-16 units before the terminating zero.
DWORD TextWideLength(LPCWSTR text);
// The ROP3 of a mix's foreground ROP2 (0xCC above 16).
BYTE TextMixToRop3(MIX mix);

// ---- printer bytes (text_bytes.cpp) ------------------------------------------------------------------

// `units` UTF-16 units to the printer's bytes, each unit by itself: ASCII and U+0080 as their
// byte, others through the engine's ANSI code page (at most 2 bytes each). Stops before a unit
// whose bytes would not fit `capacity`; no terminator. The number of bytes written.
DWORD TextUnicodeToPrinterBytesN(BYTE* out, DWORD capacity, LPCWSTR text, DWORD units);
// The same for a zero-terminated text, with a terminating zero within `capacity` (at most
// capacity - 1 bytes of text); the number of bytes before the zero.
DWORD TextUnicodeToPrinterBytes(LPCWSTR text, BYTE* out, DWORD capacity);

// ---- font selection (text_select.cpp) ------------------------------------------------------------------

// The metrics of the font under its transform.
void TextComputeMetrics(const IFIMETRICS* ifi, const XFORML* xf, TextMetrics* out);
// The selection of the named-font path: fills the record, decides its renderKind and sends
// record 80 when the font or text kind changed on the page (or for an end-user-character
// string). FALSE when the record cannot be written.
BOOL TextSelectNamedFont(PDEV* device, STROBJ* str, FONTOBJ* font, const IFIMETRICS* ifi, const XFORML* xf,
                         const TextMetrics* metrics, FontSelectRecord* rec);
// The selection of the bitmap path: renderKind 5 (record 86), or 2 (record 80) for the
// printer's resident faces.
BOOL TextSelectDownloadFont(PDEV* device, STROBJ* str, FONTOBJ* font, const IFIMETRICS* ifi, const XFORML* xf,
                            const TextMetrics* metrics, FontSelectRecord* rec);
// A font name of the metrics (at `offset`, UTF-16) into a zero-filled 260-byte field: at most
// 128 units, and never more bytes than leave room for `reserve` bytes and the terminator.
void TextNameToField(const IFIMETRICS* ifi, PTRDIFF offset, BYTE* field, DWORD reserve);

// ---- output (text_out.cpp) ------------------------------------------------------------------------------

// ---- glyph cache (glyph_cache.cpp) ------------------------------------------------------------------------

UINT GlyphCacheHash(const PDEV* device, UINT32 fontId, UINT16 generation, UINT16 code);
// 1 when the bucket holds an entry with all four values.
BOOL GlyphCacheLookup(const PDEV* device, UINT index, UINT32 fontId, UINT16 generation, UINT16 code, BYTE textKind);
// The new entry, linked behind the bucket's head; NULL for a bad index or no memory.
GlyphCacheEntry* GlyphCacheInsert(PDEV* device, UINT index, UINT32 fontId, UINT16 generation, UINT16 code, BYTE textKind);
// Empties every bucket, frees the entries' slabs and starts a new generation. 1.
BOOL GlyphCacheClear(PDEV* device);

// ---- packing (glyph_pack.cpp) -------------------------------------------------------------------------------

// The packed form of `length` source bytes in `out` (at most `capacity`); -1 when it would
// not fit.
LONG GlyphPackBits(const BYTE* source, DWORD length, BYTE* out, DWORD capacity);
// A glyph's rows packed; 0 when packing is not used (no gain within the capacity, an all-zero
// glyph, or a packed length beyond 16 bits).
DWORD GlyphPack(PDEV* device, const GLYPHBITS* bits, BYTE* out, DWORD capacity, LONG rows, LONG rowBytes);

// ---- bitmap glyphs (glyph_out.cpp) -----------------------------------------------------------------------------

// The bitmap path's output of a string whose font is downloaded (renderKind other than 2).
BOOL GlyphOutBitmaps(PDEV* device, FONTOBJ* font, STROBJ* str, const TextMetrics* metrics, LONG ascender, LONG descender,
                     const XFORML* xf, const FontSelectRecord* rec);

VPLX_END_DECLS

// Visits the string's glyph positions in order through the engine's batched enumeration, at
// most `limit` of them; visit(index, position) returns false to stop. Returns false when a
// visit stopped it, true when every position was visited.
template <typename Visit> inline bool TextForEachGlyph(STROBJ* str, ULONG limit, Visit visit)
{
    ULONG i = 0;
    STROBJ_vEnumStart(str);
    BOOL more;
    do {
        ULONG c = 0;
        GLYPHPOS* gp = NULL;
        more = STROBJ_bEnum(str, &c, &gp);
        for (ULONG k = 0; k < c && gp && i < limit; k++, i++)
            if (!visit(i, gp[k])) return false;
    } while (more && i < limit);
    return true;
}

// Where glyph `index` of the string stands: its own position, or for a fixed-pitch string with
// default placement the first glyph's position stepped by the character increment. The first
// glyph's position is kept in *first.
inline POINTL TextGlyphPlace(const STROBJ* str, ULONG index, POINTL at, POINTL* first)
{
    if (index == 0) {
        *first = at;
        return at;
    }
    if (!(str->flAccel & SO_FLAG_DEFAULT_PLACEMENT) || !str->ulCharInc) return at;
    POINTL placed = *first;
    if (str->flAccel & SO_HORIZONTAL) placed.x += (LONG)(str->ulCharInc * index);
    else placed.y += (LONG)(str->ulCharInc * index);
    return placed;
}
