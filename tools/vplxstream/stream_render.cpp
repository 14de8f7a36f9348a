// Renderer of the VPLX print stream (see stream_render.h). Every field is read through the
// bounded byte helpers and checked against its record's size before use.
#include "stream_render.h"
#include <vplxraster.h>
#include <vplxrop.h>
#include "stream_decode.h"
#include "stream_records.h"
#include <string.h>
#include <map>
#include <math.h>
#include <vplxeng.h>

namespace {

// Largest brush edge taken. Record also wants a multiple of 8 and at least 8, so a 24-bit pattern
// holds at most 64 * 64 * 3 = 12288 bytes.
const int kPatternEdgeMax = 64;

// Exchanges the lowest and the third byte, keeps the middle one and drops the top byte: 0x112233
// becomes 0x332211.
uint32_t SwapRB(uint32_t c) { return (c & 0x00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

// State of one rendering, fed one inner record at a time through Record. State records (colour,
// ROP, brush, clip, font) only change fields; drawing records turn into spans or glyph bits, which
// pass the clip test and then change the current page. Shapes from the rasterizer come back
// through the static callbacks, with the Renderer as their context.
struct Renderer {
    std::vector<StreamPage>* pages;
    size_t maxPixels;
    std::string error;
    // Points at the last element of *pages, so it has to be taken again after each push_back,
    // which may move the elements. Null between pages; the drawing methods use it without a test
    // and rely on the check in Record.
    StreamPage* page = nullptr;
    // Drawing state.
    uint32_t fg = 0, bg = 0xFFFFFF, third = 0;
    // Handed to PlatRop3Apply for each pixel that goes through Put.
    uint8_t rop = CMD_ROP_SRCCOPY;
    uint8_t bkMode = 1;
    int32_t lineWidth = 1;
    // patternEdge and pattern have a meaning only while this is not 0, which is why ResetState
    // resets the kind alone.
    int patternKind = 0;  // 0 solid, 1 one-bit, 2 24-bit
    int patternEdge = 0;
    std::vector<uint8_t> pattern;
    int clipKind = 0;  // 0 none, 1 rectangle, 2 mask
    RECTL clipRect = {0, 0, 0, 0};
    // One byte per page pixel, non-zero where drawing is allowed. Read only while clipKind is 2,
    // and Path sizes it for the current page before it sets that kind.
    std::vector<uint8_t> clipMask;

    // Keeps the first reason only, and returns false so that a caller can fail in one statement. A
    // non-empty error is what makes StreamRender report failure.
    bool Fail(const std::string& why)
    {
        if (error.empty()) error = why;
        return false;
    }

    void ResetState()
    {
        fg = 0;
        bg = 0xFFFFFF;
        third = 0;
        rop = CMD_ROP_SRCCOPY;
        bkMode = 1;
        lineWidth = 1;
        patternKind = 0;
        clipKind = 0;
    }

    // The rectangle includes its left and top edges but not its right and bottom ones. The mask is
    // indexed directly, so callers must hold x and y to the page before they ask. Only one clip is
    // in force at a time: a new one replaces the old instead of being intersected with it.
    bool Clipped(LONG x, LONG y) const
    {
        if (clipKind == 1) return x < clipRect.left || x >= clipRect.right || y < clipRect.top || y >= clipRect.bottom;
        if (clipKind == 2) return !clipMask[(size_t)y * page->width + x];
        return false;
    }

    // Combines pattern `p`, source `s` and the pixel already there. There is no bounds check, so
    // the point must be on the page. The mask keeps the top byte zero whatever the raster
    // operation gives, as the 0x00RRGGBB format needs.
    void Put(LONG x, LONG y, uint32_t p, uint32_t s)
    {
        uint32_t& d = page->pixels[(size_t)y * page->width + x];
        d = PlatRop3Apply(rop, p, s, d) & 0xFFFFFFu;
    }

    // The brush's pixel; false where a transparent pattern leaves the page alone.
    bool BrushPixel(LONG x, LONG y, uint32_t* c) const
    {
        if (patternKind == 0) {
            *c = fg;
            return true;
        }
        // The pattern is anchored at the page's origin. Adding the edge before the second
        // remainder keeps the index in range for negative coordinates as well: for x = -3 and edge
        // 8, -3 + 8 = 5.
        int px = (int)(((x % patternEdge) + patternEdge) % patternEdge),
            py = (int)(((y % patternEdge) + patternEdge) % patternEdge);
        if (patternKind == 1) {
            // Rows need no padding because the edge is a multiple of 8. Bit 7 is the leftmost
            // pixel: with edge 16, px = 10 is read from byte 1, shifted right by 5.
            size_t rowBytes = (size_t)patternEdge / 8;
            bool on = (pattern[py * rowBytes + px / 8] >> (7 - px % 8)) & 1;
            if (on) *c = fg;
            else if (bkMode == 2) *c = bg;
            else return false;
            return true;
        }
        const uint8_t* p = &pattern[((size_t)py * patternEdge + px) * 3];
        *c = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
        return true;
    }

    // Paints x0 up to but not including x1. The callers have already cut the span to the page; the
    // clip and the transparent pattern bits are decided here for each pixel.
    void FillSpan(LONG y, LONG x0, LONG x1)
    {
        for (LONG x = x0; x < x1; x++) {
            uint32_t c;
            if (Clipped(x, y) || !BrushPixel(x, y, &c)) continue;
            Put(x, y, c, c);
        }
    }

    // The rasterizer's callback gets no colour, so Path must set this right before each
    // PlatRasterStroke.
    uint32_t strokeColor = 0;
    void StrokeSpan(LONG y, LONG x0, LONG x1)
    {
        for (LONG x = x0; x < x1; x++)
            if (!Clipped(x, y)) Put(x, y, strokeColor, strokeColor);
    }

    static void FillCb(void* ctx, LONG y, LONG x0, LONG x1) { ((Renderer*)ctx)->FillSpan(y, x0, x1); }
    static void StrokeCb(void* ctx, LONG y, LONG x0, LONG x1) { ((Renderer*)ctx)->StrokeSpan(y, x0, x1); }
    // Marks the inside of a clip path. It does not ask Clipped, so the former clip has no
    // influence on the new one. The mask must already have the page's size.
    static void MaskCb(void* ctx, LONG y, LONG x0, LONG x1)
    {
        Renderer* r = (Renderer*)ctx;
        for (LONG x = x0; x < x1; x++) r->clipMask[(size_t)y * r->page->width + x] = 1;
    }

    RECTL PageRect() const { return RECTL{0, 0, page->width, page->height}; }

    // The subpaths of a path record into the rasterizer.
    bool LoadPath(const uint8_t* r, size_t size, PLAT_RASTER* ras)
    {
        // Bit 3 of the flags closes the subpaths; the low three bits are the mode, which Path
        // reads.
        return LoadSubpaths(r, CMD_PATH_OFS_DATA, size, (r[CMD_PATH_OFS_FLAGS] & 0x08) != 0, 0, 0, ras);
    }

    // Subpaths from `at` to the record's end (zero bytes at the end are padding), each point
    // moved by (dx, dy) in 28.4.
    // A coordinate moved, held to the 32-bit range.
    static int32_t Move(int32_t v, int32_t d)
    {
        // The sum is made in 64 bits, where two 32-bit values cannot overflow: 2147483000 + 1000
        // gives 2147483647 instead of wrapping to a negative coordinate.
        int64_t m = (int64_t)v + d;
        return m > INT32_MAX ? INT32_MAX : m < INT32_MIN ? INT32_MIN : (int32_t)m;
    }

    // A subpath is a segment count and a start point (12 bytes), then its segments: kind 0 is a
    // line of 12 bytes, kind 1 a Bezier curve of 28, both counting the 4 bytes of the kind. A
    // failure can leave part of the path in `ras`, so callers fill or stroke only after true.
    bool LoadSubpaths(const uint8_t* r, size_t at, size_t size, bool closed, int32_t dx, int32_t dy, PLAT_RASTER* ras)
    {
        // The trimmed end only decides whether another subpath starts. Reads are checked against
        // `size`, because trimming can also take zero bytes of the last coordinate: 16 is stored
        // as 10 00 00 00 and would lose three of its bytes.
        size_t end = size;
        while (end > at && !r[end - 1]) end--;
        while (at < end) {
            if (at + 12 > size) return Fail("a path record's subpath is cut short");
            uint32_t count = StreamGetU32(r, at);
            if (!PlatRasterBegin(ras, Move(StreamGetI32(r, at + 4), dx), Move(StreamGetI32(r, at + 8), dy)))
                return Fail("no memory");
            at += 12;
            // The count is not checked up front: each turn uses at least 12 bytes or fails, so a
            // huge count ends at the record's end.
            for (uint32_t k = 0; k < count; k++) {
                if (at + 4 > size) return Fail("a path segment is cut short");
                uint32_t kind = StreamGetU32(r, at);
                if (kind == 0 && at + 12 <= size) {
                    PlatRasterLine(ras, Move(StreamGetI32(r, at + 4), dx), Move(StreamGetI32(r, at + 8), dy));
                    at += 12;
                } else if (kind == 1 && at + 28 <= size) {
                    PlatRasterBezier(ras, Move(StreamGetI32(r, at + 4), dx), Move(StreamGetI32(r, at + 8), dy),
                                     Move(StreamGetI32(r, at + 12), dx), Move(StreamGetI32(r, at + 16), dy),
                                     Move(StreamGetI32(r, at + 20), dx), Move(StreamGetI32(r, at + 24), dy));
                    at += 28;
                } else {
                    return Fail("a path segment of an unknown kind or cut short");
                }
            }
            PlatRasterEnd(ras, closed);
        }
        return true;
    }

    // ---- text -------------------------------------------------------------------------------

    // Glyph bitmaps the printer holds on this page, by font definition and character code.
    // (A font selected again is the same font: its definition's bytes are its key.)
    std::map<std::pair<std::string, uint16_t>, std::vector<uint8_t>> glyphs;
    // Width and height of the bitmaps in `glyphs`. Both maps are written and cleared together, so
    // a key found in one can be looked up in the other without a test.
    std::map<std::pair<std::string, uint16_t>, std::pair<int32_t, int32_t>> glyphSizes;
    // Raw bytes of the page's last font definition, empty until there is one. Half of the glyph
    // key: the same character code under another definition is another glyph.
    std::string fontDefs;

    // The rows of a glyph from its record's data: packed (kind 2) or raw; false for data that
    // does not expand to exactly fit (an overlong or damaged run).
    bool GlyphRows(const uint8_t* data, size_t length, uint8_t kind, int32_t cx, int32_t cy, std::vector<uint8_t>* out)
    {
        // Bounding the size first keeps the arithmetic and the allocation small: 4096 x 4096 dots
        // need 512 * 4096 = 2097152 bytes.
        if (cx < 0 || cy < 0 || cx > 4096 || cy > 4096) return Fail("a glyph of a size this renderer does not take");
        size_t need = (size_t)((cx + 7) / 8) * (size_t)cy;
        out->assign(need, 0);
        if (kind != CMD_GLYPH_COMPRESSED) {
            // Raw data that is too short leaves the remaining rows at zero, and surplus data is
            // ignored.
            if (need && length) memcpy(out->data(), data, length < need ? length : need);
            return true;
        }
        size_t in = 0, o = 0;
        // Extends a count whose field is at its maximum: bytes are added up to and including the
        // first below 255. A zero count of 15 followed by 255 and 10 becomes 280. False when the
        // data ends before such a byte.
        auto ext = [&](size_t* v) {
            for (;;) {
                if (in >= length) return false;
                uint8_t b = data[in++];
                *v += b;
                if (b < 255) return true;
            }
        };
        while (in < length) {
            // One header byte: bit 7 tells repeat from literal, bits 3 to 6 count the zero bytes
            // before the run, bits 0 to 2 give its length. For 0x93 that is 2 zero bytes, then the
            // next byte repeated 3 + 2 = 5 times. When both counts are extended, the bytes for the
            // zeros come first.
            uint8_t h = data[in++];
            size_t z = (h >> 3) & 15, count = h & 7;
            if (z == 15 && !ext(&z)) return Fail("a packed glyph is cut short");
            if (count == 7 && !ext(&count)) return Fail("a packed glyph is cut short");
            bool repeat = (h & 0x80) != 0;
            size_t n = repeat ? count + 2 : count + 1;
            // Checked before anything is written: the zeros and the run must fit the bitmap, and
            // the input must still hold one byte for a repeat or n for a literal.
            if (o + z + n > need || (repeat ? in + 1 : in + n) > length) return Fail("a packed glyph overruns its size");
            // Skipping is enough for the zeros, since the output was filled with zero at the
            // start.
            o += z;
            if (repeat) {
                memset(out->data() + o, data[in++], n);
            } else {
                memcpy(out->data() + o, data + in, n);
                in += n;
            }
            o += n;
        }
        return true;
    }

    // Paints the set bits in the foreground colour and leaves the page alone under the others.
    // Rows are whole bytes with the leftmost pixel in bit 7. Positions are 64-bit so that adding
    // the offset to an extreme origin cannot overflow, and the page test comes before Clipped
    // because the mask has no entries outside the page.
    void DrawGlyph(const std::vector<uint8_t>& rows, int32_t cx, int32_t cy, int64_t left, int64_t top)
    {
        size_t rowBytes = (size_t)((cx + 7) / 8);
        for (int32_t y = 0; y < cy; y++) {
            int64_t py = top + y;
            if (py < 0 || py >= page->height) continue;
            for (int32_t x = 0; x < cx; x++) {
                int64_t px = left + x;
                if (px < 0 || px >= page->width) continue;
                if (!((rows[(size_t)y * rowBytes + (size_t)x / 8] >> (7 - x % 8)) & 1) || Clipped(px, py)) continue;
                Put(px, py, fg, fg);
            }
        }
    }

    bool GlyphBitmap(const uint8_t* r, size_t size)
    {
        uint16_t code = StreamGetU16(r, CMD_GBMP_OFS_CODE);
        LONG left = StreamGetI32(r, CMD_GBMP_OFS_LEFT), top = StreamGetI32(r, CMD_GBMP_OFS_TOP);
        int32_t cx = StreamGetI32(r, CMD_GBMP_OFS_WIDTH), cy = StreamGetI32(r, CMD_GBMP_OFS_HEIGHT);
        uint32_t length = StreamGetU32(r, CMD_GBMP_OFS_LENGTH), at = StreamGetU32(r, CMD_GBMP_OFS_BITS_OFFSET);
        auto key = std::make_pair(fontDefs, code);
        // A record without bits draws a glyph the page already holds, in the size stored with it
        // rather than the record's own. An unknown glyph draws nothing and is not an error.
        if (!length) {
            auto it = glyphs.find(key);
            if (it != glyphs.end()) DrawGlyph(it->second, glyphSizes[key].first, glyphSizes[key].second, left, top);
            return true;
        }
        // The sum is made in 64 bits: an offset of 0xFFFFFFF0 with a length of 0x20 would wrap to
        // 0x10 in 32 bits and pass.
        if (at < CMD_GBMP_HEADER_BYTES || (uint64_t)at + length > size) return Fail("a glyph bitmap shorter than its bits");
        std::vector<uint8_t> rows;
        if (!GlyphRows(r + at, length, r[CMD_GBMP_OFS_COMPRESSION], cx, cy, &rows)) return false;
        DrawGlyph(rows, cx, cy, left, top);
        // The glyph is stored after it is drawn, since the move empties `rows`.
        if (r[0] == CMD_OP_GLYPH_BITMAP_CACHED) {
            glyphSizes[key] = {cx, cy};
            glyphs[key] = std::move(rows);
        }
        return true;
    }

    // Stores a glyph without drawing it; GlyphRun or a GlyphBitmap record without bits draws it
    // later. The bits follow the header directly.
    bool GlyphDownload(const uint8_t* r, size_t size)
    {
        uint32_t length = StreamGetU32(r, CMD_GDL_OFS_LENGTH);
        int32_t cx = StreamGetI32(r, CMD_GDL_OFS_WIDTH), cy = StreamGetI32(r, CMD_GDL_OFS_HEIGHT);
        if ((uint64_t)CMD_GDL_HEADER_BYTES + length > size) return Fail("a glyph download shorter than its bits");
        std::vector<uint8_t> rows;
        if (!GlyphRows(r + CMD_GDL_HEADER_BYTES, length, r[CMD_GDL_OFS_COMPRESSION], cx, cy, &rows)) return false;
        auto key = std::make_pair(fontDefs, StreamGetU16(r, CMD_GDL_OFS_CODE));
        glyphSizes[key] = {cx, cy};
        glyphs[key] = std::move(rows);
        return true;
    }

    // Each entry moves the position first and then draws there, so the moves add up: from x = 100,
    // steps of 5 and 12 place glyphs at 105 and 117. A glyph that is not held is skipped, but its
    // step still counts.
    bool GlyphRun(const uint8_t* r, size_t size)
    {
        uint32_t count = StreamGetU16(r, CMD_GRUN_OFS_COUNT);
        if ((uint64_t)CMD_GRUN_HEADER_BYTES + (uint64_t)count * CMD_GRUN_ENTRY_BYTES > size)
            return Fail("a glyph run shorter than its entries");
        int64_t x = StreamGetI32(r, CMD_GRUN_OFS_X), y = StreamGetI32(r, CMD_GRUN_OFS_Y);
        for (uint32_t i = 0; i < count; i++) {
            const uint8_t* e = r + CMD_GRUN_HEADER_BYTES + (size_t)i * CMD_GRUN_ENTRY_BYTES;
            x += StreamGetI16(e, 0);
            y += StreamGetI16(e, 2);
            auto key = std::make_pair(fontDefs, StreamGetU16(e, 4));
            auto it = glyphs.find(key);
            if (it != glyphs.end()) DrawGlyph(it->second, glyphSizes[key].first, glyphSizes[key].second, x, y);
        }
        return true;
    }

    // ---- characters of the printer's own fonts, drawn with a stand-in face ----------------

    // The printer's font of the last definition: DejaVu Sans Mono for a fixed-pitch or "Mono"
    // face, DejaVu Sans for the others, at the definition's em height and angle.
    FONTOBJ* deviceFont = nullptr;
    // Ascent in dots and angle in degrees of the last font made. DeviceText and DeviceGlyph use
    // them to get from the cell to the baseline.
    LONG deviceAscent = 0, deviceAngle = 0;
    // Owns the fonts, while deviceFont only points at one of them; SelectDeviceFont can therefore
    // drop that pointer freely. A Renderer must not be copied, as both copies would delete the
    // same fonts.
    std::vector<FONTOBJ*> madeFonts;

    ~Renderer()
    {
        for (FONTOBJ* f : madeFonts) PlatEngDeleteFont(f);
    }

    void SelectDeviceFont(const uint8_t* r, size_t size)
    {
        // Cleared first, so that a definition refused below leaves no font and DeviceChar draws
        // nothing, instead of drawing in the previous font.
        deviceFont = nullptr;
        LONG em = StreamGetI16(r, CMD_FONT_OFS_EM_HEIGHT), angle = StreamGetI16(r, CMD_FONT_OFS_ESCAPEMENT);
        if (em < 1 || em > 2000 || angle < 0 || angle > 359) return;
        std::string face;
        // The two definition records keep the name and the pitch byte at different places. The
        // name ends at a zero byte or at the record's end.
        size_t at = r[0] == CMD_OP_FONT_DEF ? CMD_FONT_OFS_NAME : CMD_FONT_EX_OFS_NAME;
        for (; at < size && r[at]; at++) face += (char)r[at];
        uint8_t pitch = r[0] == CMD_OP_FONT_DEF ? r[3] : r[2];
        PLAT_ENG_FONT_DESC d = {};
        d.mono = (pitch & 3) == 1 || face.find("Mono") != std::string::npos;
        d.height = em;
        d.escapement = angle;
        FONTOBJ* f = PlatEngCreateFont(&d);
        if (!f) return;
        madeFonts.push_back(f);
        deviceFont = f;
        deviceAngle = angle;
        IFIMETRICS* ifi = FONTOBJ_pifi(f);
        // Scales the ascender from font units to dots, rounded to nearest: 1901 of 2048 units at
        // an em height of 100 gives (190100 + 1024) / 2048 = 93. Without usable metrics the em
        // height stands in.
        deviceAscent = ifi && ifi->fwdUnitsPerEm
                           ? (LONG)(((int64_t)ifi->fwdWinAscender * em + ifi->fwdUnitsPerEm / 2) / ifi->fwdUnitsPerEm)
                           : em;
    }

    // One character with its origin on the baseline at (x, y).
    void DeviceChar(uint16_t code, int64_t x, int64_t y)
    {
        // Characters far beyond the page are not drawn (nor placed).
        if (!deviceFont || x < -(1 << 24) || x > (1 << 24) || y < -(1 << 24) || y > (1 << 24)) return;
        WCHAR c = code;
        STROBJ* s = PlatEngCreateString(deviceFont, &c, 1, (LONG)x, (LONG)y, 0);
        if (!s) return;
        HGLYPH hg = s->pgp ? s->pgp[0].hg : 0;
        GLYPHDATA* gd = nullptr;
        // The glyph is drawn only if exactly one came back with its bits. They are copied because
        // DrawGlyph takes a vector, and ptlOrigin leads from the character's origin to the
        // bitmap's top left corner.
        if (s->pgp && FONTOBJ_cGetGlyphs(deviceFont, FO_GLYPHBITS, 1, &hg, (PVOID*)&gd) == 1 && gd && gd->gdf.pgb) {
            const GLYPHBITS* gb = gd->gdf.pgb;
            size_t bytes = (size_t)((gb->sizlBitmap.cx + 7) / 8) * (size_t)gb->sizlBitmap.cy;
            std::vector<uint8_t> rows(gb->aj, gb->aj + bytes);
            DrawGlyph(rows, gb->sizlBitmap.cx, gb->sizlBitmap.cy, x + gb->ptlOrigin.x, y + gb->ptlOrigin.y);
        }
        PlatEngDeleteString(s);
    }

    // Characters from the top of their cells: one advance for all or one each.
    bool DeviceText(const uint8_t* r, size_t size)
    {
        uint32_t count = StreamGetU16(r, CMD_TEXT_OFS_COUNT);
        bool each = (r[CMD_TEXT_OFS_FLAGS] & CMD_TEXT_PER_CHAR_ADVANCE) != 0;
        // The advances come before the characters, 2 bytes each: with 3 characters the codes start
        // 6 bytes into the data if each has its own advance, 2 bytes if they share one.
        size_t advances = each ? count : 1, chars = CMD_TEXT_OFS_DATA + 2 * advances;
        if ((uint64_t)chars + 2ull * count > size) return Fail("a text record shorter than its characters");
        // The record gives the top of the cells while DeviceChar wants the baseline, so the ascent
        // is added.
        int64_t x = StreamGetI32(r, CMD_TEXT_OFS_X), y = (int64_t)StreamGetI32(r, CMD_TEXT_OFS_Y) + deviceAscent;
        for (uint32_t i = 0; i < count && i < 65535; i++) {
            DeviceChar(StreamGetU16(r, chars + 2 * i), x, y);
            x += StreamGetI16(r, CMD_TEXT_OFS_DATA + 2 * (each ? i : 0));
        }
        return true;
    }

    // A character at its cell, the cell raised from the baseline by the ascent along the angle.
    void DeviceGlyph(const uint8_t* r)
    {
        // At 0 degrees the ascent is added to y alone, at 90 degrees to x alone.
        double a = deviceAngle * 3.14159265358979323846 / 180.0;
        int64_t x = (int64_t)StreamGetI32(r, CMD_GLYPH_OFS_X) + lround(deviceAscent * sin(a));
        int64_t y = (int64_t)StreamGetI32(r, CMD_GLYPH_OFS_Y) + lround(deviceAscent * cos(a));
        DeviceChar(StreamGetU16(r, CMD_GLYPH_OFS_CODE), x, y);
    }

    // A glyph's outline at its cell, filled with the text colour (non-zero winding, as outlines
    // of TrueType glyphs are drawn).
    bool GlyphOutline(const uint8_t* r, size_t size)
    {
        // Without an outline in the record, the character is drawn from the device font.
        if (!r[CMD_GLYPH_OFS_OUTLINE_FLAG]) {
            DeviceGlyph(r);
            return true;
        }
        if (size <= CMD_GLYPH_OFS_OUTLINE + 4) return true;
        PLAT_RASTER* ras = PlatRasterCreate();
        if (!ras) return Fail("no memory");
        // A cell beyond any page's reach (in 28.4 it would not even be a coordinate) draws nothing.
        int32_t x = StreamGetI32(r, CMD_GLYPH_OFS_X), y = StreamGetI32(r, CMD_GLYPH_OFS_Y);
        // Within this limit the coordinate times 16 stays at or below 268435456, which fits 32
        // bits.
        if (x < -(1 << 24) || x > (1 << 24) || y < -(1 << 24) || y > (1 << 24)) {
            PlatRasterDelete(ras);
            return true;
        }
        // Whole dots to 28.4 units, 16 to the dot: x = 10 becomes 160.
        int32_t dx = x * 16, dy = y * 16;
        bool ok = LoadSubpaths(r, CMD_GLYPH_OFS_OUTLINE + 4, size, true, dx, dy, ras);
        RECTL all = PageRect();
        if (ok) PlatRasterFill(ras, TRUE, &all, FillCb, this);
        PlatRasterDelete(ras);
        return ok;
    }

    // Loads the path and then uses it by mode: 0 strokes, 1 and 2 fill, 3 and 4 fill and stroke, 5
    // makes it the clip. The page rectangle is passed as the bound of each operation, because the
    // callbacks index the page without a test. The rasterizer is deleted on failure too.
    bool Path(const uint8_t* r, size_t size)
    {
        PLAT_RASTER* ras = PlatRasterCreate();
        if (!ras) return Fail("no memory");
        bool ok = LoadPath(r, size, ras);
        RECTL all = PageRect();
        int mode = r[CMD_PATH_OFS_FLAGS] & 7;
        if (ok) {
            switch (mode) {
            case 0:
                strokeColor = fg;
                PlatRasterStroke(ras, lineWidth, &all, StrokeCb, this);
                break;
            case 1:
            case 2: PlatRasterFill(ras, mode == 2, &all, FillCb, this); break;
            case 3:
            case 4:
                // Filled before it is stroked, so that the line lies on top of the fill.
                PlatRasterFill(ras, mode == 4, &all, FillCb, this);
                strokeColor = third;
                PlatRasterStroke(ras, lineWidth, &all, StrokeCb, this);
                break;
            case 5:
                // Cleared first, so that nothing of an earlier clip path remains.
                clipMask.assign((size_t)page->width * page->height, 0);
                PlatRasterFill(ras, TRUE, &all, MaskCb, this);
                clipKind = 2;
                break;
            default: ok = Fail("a path record of an unknown mode");
            }
        }
        PlatRasterDelete(ras);
        return ok;
    }

    // A clip rectangle is kept as given, since Clipped only compares against it; a fill is cut to
    // the page because FillSpan writes directly. Other kinds draw nothing.
    void Rect(const uint8_t* r)
    {
        RECTL q = {StreamGetI32(r, 8), StreamGetI32(r, 12), StreamGetI32(r, 16), StreamGetI32(r, 20)};
        if (r[CMD_RECT_OFS_KIND] == CMD_RECT_KIND_CLIP) {
            clipKind = 1;
            clipRect = q;
            return;
        }
        if (r[CMD_RECT_OFS_KIND] != CMD_RECT_KIND_FILL) return;
        LONG t = q.top < 0 ? 0 : q.top, b = q.bottom > page->height ? page->height : q.bottom;
        LONG l = q.left < 0 ? 0 : q.left, rr = q.right > page->width ? page->width : q.right;
        for (LONG y = t; y < b; y++)
            if (l < rr) FillSpan(y, l, rr);
    }

    // Entries are a row and its first and last x, in 16 or 32 bits each. The last x is included,
    // hence the + 1: 10 to 19 becomes FillSpan(y, 10, 20). Bytes at the end too few for an entry
    // are ignored.
    void Spans(const uint8_t* r, size_t size)
    {
        bool wide = (r[CMD_SPAN_OFS_FLAGS] & CMD_SPAN_WIDE) != 0;
        size_t entry = wide ? 12 : 6;
        for (size_t at = CMD_SPAN_OFS_DATA; at + entry <= size; at += entry) {
            LONG y = wide ? StreamGetI32(r, at) : StreamGetI16(r, at);
            LONG x0 = wide ? StreamGetI32(r, at + 4) : StreamGetI16(r, at + 2);
            LONG x1 = (wide ? StreamGetI32(r, at + 8) : StreamGetI16(r, at + 4)) + 1;
            if (y < 0 || y >= page->height) continue;
            if (x0 < 0) x0 = 0;
            if (x1 > page->width) x1 = page->width;
            if (x0 < x1) FillSpan(y, x0, x1);
        }
    }

    bool Image(const uint8_t* r, size_t size)
    {
        uint8_t fmt = r[CMD_IMAGE_OFS_FORMAT];
        unsigned code = fmt & CMD_IMAGE_FMT_MASK;
        // Format codes above 2 are taken as 24-bit.
        unsigned bits = code == 0 ? 1 : code == 1 ? 4 : code == 2 ? 8 : 24;
        bool palette = !(fmt & CMD_IMAGE_NO_PALETTE);
        // Three bytes per entry for 2, 16 or 256 colours; 24-bit pixels have no palette.
        size_t paletteBytes = palette ? (code == 0 ? 6 : code == 1 ? 48 : code == 2 ? 768 : 0) : 0;
        size_t rowsAt = paletteBytes == 6 ? CMD_IMAGE_1BPP_ROWS_OFS : StreamRoundUp4(CMD_IMAGE_HEADER_BYTES + paletteBytes);
        uint32_t width = StreamGetU32(r, CMD_IMAGE_OFS_SRC_WIDTH), rows = StreamGetU32(r, CMD_IMAGE_OFS_ROWS);
        LONG x0 = StreamGetI32(r, CMD_IMAGE_OFS_DST_LEFT), y0 = StreamGetI32(r, CMD_IMAGE_OFS_DST_TOP);
        LONG w = StreamGetI32(r, CMD_IMAGE_OFS_DST_WIDTH), h = StreamGetI32(r, CMD_IMAGE_OFS_DST_HEIGHT);
        // The image is the record's pixels from the source point on, scaled to the target; a
        // source point at or beyond the pixels' end leaves nothing to draw.
        uint32_t srcX = StreamGetU32(r, CMD_IMAGE_OFS_SRC_X), srcY = StreamGetU32(r, CMD_IMAGE_OFS_SRC_Y);
        // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, which take 32 bytes.
        uint64_t rowBytes = (((uint64_t)width * bits + 31) / 32) * 4;
        if (width == 0 || rows == 0 || w <= 0 || h <= 0) return true;
        if ((uint64_t)rowsAt + rowBytes * rows > size) return Fail("an image record shorter than its rows");
        if (srcX >= width || srcY >= rows) return true;
        // At least 1 each after the test above, and what the target size is scaled over.
        uint64_t spanX = width - srcX, spanY = rows - srcY;
        const uint8_t* pal = r + CMD_IMAGE_OFS_PALETTE;
        const uint8_t* px = r + rowsAt;
        // Compared in 64 bits, so the 32-bit y0 + h is only computed when it is known to fit the
        // page.
        LONG top = y0 < 0 ? 0 : y0, bottom = (int64_t)y0 + h > page->height ? page->height : y0 + h;
        LONG left = x0 < 0 ? 0 : x0, right = (int64_t)x0 + w > page->width ? page->width : x0 + w;
        for (LONG y = top; y < bottom; y++) {
            // Rounds down: 100 source rows on 50 target rows take row 6 for the fourth line. As y
            // - y0 stays below h, the result stays below `rows`.
            uint64_t sy = srcY + (uint64_t)(y - y0) * spanY / (uint64_t)h;
            const uint8_t* row = px + sy * rowBytes;
            for (LONG x = left; x < right; x++) {
                if (Clipped(x, y)) continue;
                uint64_t sx = srcX + (uint64_t)(x - x0) * spanX / (uint64_t)w;
                uint32_t c;
                if (bits == 24) {
                    const uint8_t* p = row + sx * 3;
                    c = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
                } else {
                    uint32_t v;
                    // In 4-bit rows the even pixel is the high half of its byte.
                    if (bits == 8) v = row[sx];
                    else if (bits == 4) v = (sx & 1) ? row[sx / 2] & 0x0F : row[sx / 2] >> 4;
                    else v = (row[sx / 8] >> (7 - sx % 8)) & 1;
                    if (palette) {
                        const uint8_t* e = pal + 3 * v;
                        c = (uint32_t)e[0] | (uint32_t)e[1] << 8 | (uint32_t)e[2] << 16;
                    } else {
                        // Spreads the value over 0 to 255: a 4-bit 8 becomes 8 * 17 = 136.
                        uint32_t g = bits == 1 ? v * 255 : bits == 4 ? v * 17 : v;
                        c = g | g << 8 | g << 16;
                    }
                }
                // A plain copy needs no raster operation (a banded page is all copies).
                if (rop == CMD_ROP_SRCCOPY) page->pixels[(size_t)y * page->width + x] = c;
                else Put(x, y, fg, c);
            }
        }
        return true;
    }

    // Carries out one inner record. False stops the rendering; opcodes not handled here count as
    // success and change nothing.
    bool Record(const uint8_t* r, size_t size)
    {
        uint8_t op = r[0];
        if (op == CMD_OP_PAGE_START) {
            uint32_t w = StreamGetU32(r, CMD_PAGE_OFS_WIDTH), h = StreamGetU32(r, CMD_PAGE_OFS_HEIGHT);
            // Tested before the page is added, so a refused page leaves no entry in `pages`.
            if (w == 0 || h == 0 || w > 65535 || h > 65535 || (uint64_t)w * h > maxPixels)
                return Fail("a page of " + std::to_string(w) + " x " + std::to_string(h) + " dots is not rendered");
            pages->push_back(StreamPage());
            page = &pages->back();
            page->width = (int32_t)w;
            page->height = (int32_t)h;
            page->pixels.assign((size_t)w * h, 0xFFFFFFu);
            ResetState();
            // Held glyphs last for one page: each page has to bring its own again.
            glyphs.clear();
            glyphSizes.clear();
            fontDefs.clear();
            return true;
        }
        if (!page) return true;  // records outside a page draw nothing
        switch (op) {
        case CMD_OP_PAGE_END: page = nullptr; return true;
        case CMD_OP_COLOR: {
            uint8_t flags = r[CMD_COLOR_OFS_FLAGS];
            fg = SwapRB(StreamGetU24(r, 4));
            size_t at = 7;
            if ((flags & CMD_COLOR_HAS_BACKGROUND) && at + 3 <= size) {
                bg = SwapRB(StreamGetU24(r, at));
                at += 3;
            }
            // The third colour follows the background if there is one, so it is read at 10, or at
            // 7 without a background.
            if ((flags & CMD_COLOR_HAS_THIRD) && at + 3 <= size) third = SwapRB(StreamGetU24(r, at));
            return true;
        }
        case CMD_OP_ROP: rop = r[1]; return true;
        case CMD_OP_BKMODE: bkMode = r[1]; return true;
        case CMD_OP_LINE_WIDTH: lineWidth = StreamGetI16(r, 2) < 1 ? 1 : StreamGetI16(r, 2); return true;
        case CMD_OP_CLIP_RESET: clipKind = 0; return true;
        case CMD_OP_BRUSH_PATTERN: {
            uint8_t flags = r[CMD_BRUSH_OFS_FLAGS];
            int edge = r[CMD_BRUSH_OFS_EDGE];
            size_t length = StreamGetU16(r, CMD_BRUSH_OFS_LENGTH);
            if (!(flags & CMD_BRUSH_PATTERN)) {
                patternKind = 0;
                return true;
            }
            bool colour = (flags & CMD_BRUSH_24BPP) != 0;
            // For edge 8 this is 8 bytes with one bit per pixel and 192 with 24.
            size_t need = colour ? (size_t)edge * edge * 3 : (size_t)edge * edge / 8;
            if (edge < 8 || edge > kPatternEdgeMax || edge % 8 || length < need || CMD_BRUSH_OFS_DATA + need > size)
                return Fail("a brush pattern of a size this renderer does not take");
            pattern.assign(r + CMD_BRUSH_OFS_DATA, r + CMD_BRUSH_OFS_DATA + need);
            patternKind = colour ? 2 : 1;
            patternEdge = edge;
            return true;
        }
        case CMD_OP_PATH_CURVES:
        case CMD_OP_PATH_LINES: return Path(r, size);
        case CMD_OP_RECT: Rect(r); return true;
        case CMD_OP_SPAN_LIST: Spans(r, size); return true;
        case CMD_OP_IMAGE: return Image(r, size);
        case CMD_OP_FONT_DEF:
        case CMD_OP_FONT_DEF_EX:
            fontDefs.assign((const char*)r, size);
            SelectDeviceFont(r, size);
            return true;
        case CMD_OP_TEXT: return DeviceText(r, size);
        case CMD_OP_GLYPH_BITMAP:
        case CMD_OP_GLYPH_BITMAP_CACHED: return GlyphBitmap(r, size);
        case CMD_OP_GLYPH_DOWNLOAD: return GlyphDownload(r, size);
        case CMD_OP_GLYPH_RUN: return GlyphRun(r, size);
        case CMD_OP_GLYPH: return GlyphOutline(r, size);
        default: return true;
        }
    }
};

}  // namespace

// Decodes the whole stream first, then runs its inner records in order until one fails. Pages are
// appended to what `pages` already holds.
bool StreamRender(const uint8_t* data, size_t size, size_t maxPixels, std::vector<StreamPage>* pages, std::string* error)
{
    StreamDecoded d;
    bool wellFormed = StreamDecode(data, size, &d);
    Renderer r;
    r.pages = pages;
    r.maxPixels = maxPixels;
    for (const StreamInnerRecord& rec : d.inner) {
        if (!r.Record(rec.bytes.data(), rec.bytes.size())) break;
    }
    if (!r.error.empty()) {
        *error = r.error;
        return false;
    }
    // Looked at only after drawing, so the records that could be split still give their pages;
    // RenderPages writes those out before it reports the error. A reason from the renderer goes
    // first.
    if (!wellFormed) {
        *error = "the stream has " + std::to_string(d.errors) + " malformed or cut records";
        return false;
    }
    return true;
}
