// The bitmap path's glyph output: each glyph's bitmap from the engine, packed when that makes
// it smaller, sent once per page and font. Rotated, vertical and uncached strings go one
// record per glyph (83 with the cache, 87 without); others send their new glyphs first (84)
// and then one run (85) that places every glyph of the string.
#include "gr_text.h"
#include <string.h>
#include "cmd_encoders.h"
#include "stream_records.h"

#define GLYPH_SCALE_MIRROR 5000

namespace {

bool CachingOn(const XFORML* xf, const FontSelectRecord* rec)
{
    static const char eudc[] = "EUDC";
    if (!strcmp((const char*)rec->familyName, eudc) || !strcmp((const char*)rec->faceName, eudc)) return false;
    LONG m11 = MathScaleFloat(xf->eM11, GLYPH_SCALE_MIRROR), m22 = MathScaleFloat(xf->eM22, GLYPH_SCALE_MIRROR);
    return !((m11 > 0 && m22 < 0) || (m11 < 0 && m22 > 0));
}

BYTE StartFlags(const STROBJ* str)
{
    return (str->flAccel & SO_GLYPHINDEX_TEXTOUT) ? CMD_GLYPH_FLAG_INDICES : CMD_GLYPH_FLAG_CHARS;
}

WORD CodeOf(const STROBJ* str, ULONG i, HGLYPH hg) { return str->pwszOrg ? (WORD)str->pwszOrg[i] : (WORD)hg; }

// A glyph's bits ready to send: packed (kind 2) or raw (kind 0), in an allocation-list block.
struct GlyphBits {
    BYTE* buffer;
    DWORD length;  // data bytes
    DWORD padded;  // with fill bytes
    BYTE kind;
};

// Packs or copies a glyph's rows. With `clearOnShortage` a first failed allocation clears the
// cache and tries once more. FALSE when no buffer can be had.
bool MakeBits(PDEV* device, const GLYPHBITS* gb, bool clearOnShortage, GlyphBits* out)
{
    LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8, rows = gb->sizlBitmap.cy;
    DWORD raw = (DWORD)(rowBytes * rows), rounded = (raw + 3) & ~3u;
    out->buffer = NULL;
    out->length = out->padded = 0;
    out->kind = 0;
    if (!raw) return true;
    BYTE* buf = (BYTE*)PdevAlloc(device->allocList, rounded);
    if (!buf && clearOnShortage) {
        GlyphCacheClear(device);
        buf = (BYTE*)PdevAlloc(device->allocList, rounded);
    }
    if (!buf) return false;
    memset(buf, 0, rounded);
    DWORD n = GlyphPack(device, gb, buf, rounded, rows, rowBytes);
    if (n > 0) {
        out->length = n;
        out->padded = (n + 3) & ~3u;
        out->kind = CMD_GLYPH_COMPRESSED;
    } else {
        memset(buf, 0, rounded);
        memcpy(buf, gb->aj, raw);
        out->length = raw;
        out->padded = rounded;
    }
    out->buffer = buf;
    return true;
}

void FreeBits(PDEV* device, GlyphBits* b)
{
    if (b->buffer) PdevFreeBlock(device->allocList, b->buffer);
    b->buffer = NULL;
}

const GLYPHBITS* FetchBits(FONTOBJ* font, HGLYPH hg)
{
    GLYPHDATA* gd = NULL;
    if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, (PVOID*)&gd) != 1 || !gd) return NULL;
    return gd->gdf.pgb;
}

// One record per glyph.
BOOL SendEach(PDEV* device, FONTOBJ* font, STROBJ* str, LONG ascender, const FontSelectRecord* rec, bool caching)
{
    BYTE flags = StartFlags(str);
    LONG dx = (ascender * MathSinQ14(rec->escapement)) >> 14, dy = (ascender * MathCosQ14(rec->escapement)) >> 14;
    bool sent = TextForEachGlyph(str, ~(ULONG)0, [&](ULONG i, const GLYPHPOS& g) {
        const GLYPHBITS* gb = FetchBits(font, g.hg);
        if (!gb) return true;
        LONG x = g.ptl.x, y = g.ptl.y;
        RECTL box = {x + gb->ptlOrigin.x, y + gb->ptlOrigin.y, 0, 0};
        box.right = box.left + gb->sizlBitmap.cx;
        box.bottom = box.top + gb->sizlBitmap.cy;
        LONG cx = x - dx, cy = y - dy;
        WORD code = CodeOf(str, i, g.hg);
        UINT index = 0;
        bool found = false;
        if (caching) {
            index = GlyphCacheHash(device, font->iUniq, device->glyphGeneration, code);
            found = GlyphCacheLookup(device, index, font->iUniq, device->glyphGeneration, code, rec->textKind) != FALSE;
        }
        if (found) {
            CmdPutGlyphBitmap(&device->writer, TRUE, &box, (BYTE)(flags | CMD_GLYPH_FLAG_CACHED), code, cx, cy, box.left,
                              box.top, &gb->sizlBitmap, NULL, 0, 0, 0);
            return true;
        }
        GlyphBits bits;
        if (!MakeBits(device, gb, true, &bits)) return false;
        BYTE* r = CmdPutGlyphBitmap(&device->writer, caching, &box, flags, code, cx, cy, box.left, box.top, &gb->sizlBitmap,
                                    bits.buffer, bits.padded, bits.length, bits.kind);
        FreeBits(device, &bits);
        // Only a glyph whose record went out is held by the printer.
        if (caching && r && !GlyphCacheInsert(device, index, font->iUniq, device->glyphGeneration, code, rec->textKind))
            GlyphCacheClear(device);
        return true;
    });
    return sent ? TRUE : FALSE;
}

// Every glyph of the string not yet held goes out as a download record and is entered.
bool DownloadAll(PDEV* device, FONTOBJ* font, STROBJ* str, const FontSelectRecord* rec)
{
    BYTE flags = StartFlags(str);
    return TextForEachGlyph(str, ~(ULONG)0, [&](ULONG i, const GLYPHPOS& g) {
        const GLYPHBITS* gb = FetchBits(font, g.hg);
        if (!gb) return true;
        WORD code = CodeOf(str, i, g.hg);
        UINT index = GlyphCacheHash(device, font->iUniq, device->glyphGeneration, code);
        if (GlyphCacheLookup(device, index, font->iUniq, device->glyphGeneration, code, rec->textKind)) return true;
        GlyphBits bits;
        if (!MakeBits(device, gb, false, &bits)) return false;
        BYTE* r = bits.length ? CmdPutGlyphDownload(&device->writer, flags, code, &gb->sizlBitmap, bits.buffer, bits.padded,
                                                    bits.length, bits.kind)
                              : NULL;
        FreeBits(device, &bits);
        // An empty glyph has nothing to send and nothing to draw: it counts as held. A
        // record that could not be written is not.
        if (!r && bits.length) return false;
        return GlyphCacheInsert(device, index, font->iUniq, device->glyphGeneration, code, rec->textKind) != FALSE;
    });
}

BOOL SendString(PDEV* device, FONTOBJ* font, STROBJ* str, LONG ascender, const FontSelectRecord* rec)
{
    if (!DownloadAll(device, font, str, rec)) {
        GlyphCacheClear(device);
        return SendEach(device, font, str, ascender, rec, false);
    }
    ULONG count = str->cGlyphs;
    SIZE_T bytes = (((SIZE_T)count * sizeof(GlyphRunEntry)) + 3) & ~(SIZE_T)3;
    GlyphRunEntry* entries = (GlyphRunEntry*)PdevAlloc(device->allocList, bytes ? bytes : 4);
    if (!entries) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    memset(entries, 0, bytes ? bytes : 4);
    LONG startX = str->rclBkGround.left, startY = str->rclBkGround.top;
    INT16 prevX = 0, prevY = 0;
    POINTL first = {0, 0};
    bool havePrev = false;
    TextForEachGlyph(str, count, [&](ULONG i, const GLYPHPOS& g) {
        entries[i].code = CodeOf(str, i, g.hg);
        POINTL at = TextGlyphPlace(str, i, g.ptl, &first);
        const GLYPHBITS* gb = FetchBits(font, g.hg);
        if (!gb) return true;
        INT16 px = (INT16)(at.x + gb->ptlOrigin.x), py = (INT16)(at.y + gb->ptlOrigin.y);
        if (i == 0) {
            startX = px;
            startY = py;
        } else if (havePrev) {
            entries[i].dx = (INT16)(px - prevX);
            entries[i].dy = (INT16)(py - prevY);
        } else {
            entries[i].dx = (INT16)(px - (INT16)startX);
            entries[i].dy = (INT16)(py - (INT16)startY);
        }
        prevX = px;
        prevY = py;
        havePrev = true;
        return true;
    });
    BYTE* r = CmdPutGlyphRun(&device->writer, &str->rclBkGround, StartFlags(str), startX, startY, entries, count);
    PdevFreeBlock(device->allocList, entries);
    return r != NULL;
}

}  // namespace

BOOL GlyphOutBitmaps(PDEV* device, FONTOBJ* font, STROBJ* str, const TextMetrics* metrics, LONG ascender, LONG descender,
                     const XFORML* xf, const FontSelectRecord* rec)
{
    (void)metrics;
    (void)descender;
    bool caching = CachingOn(xf, rec);
    if (!caching || rec->escapement != 0 || (str->flAccel & SO_VERTICAL))
        return SendEach(device, font, str, ascender, rec, caching);
    return SendString(device, font, str, ascender, rec);
}
