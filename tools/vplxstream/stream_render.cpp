// Renderer of the VPLX print stream (see stream_render.h). Every field is read through the
// bounded byte helpers and checked against its record's size before use.
#include "stream_render.h"
#include <vplxraster.h>
#include <vplxrop.h>
#include "stream_decode.h"
#include "stream_records.h"

namespace {

const int kPatternEdgeMax = 64;

uint32_t SwapRB(uint32_t c) { return (c & 0x00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

struct Renderer {
    std::vector<StreamPage>* pages;
    size_t maxPixels;
    std::string error;
    StreamPage* page = nullptr;
    // Drawing state.
    uint32_t fg = 0, bg = 0xFFFFFF, third = 0;
    uint8_t rop = 0xCC;
    uint8_t bkMode = 1;
    int32_t lineWidth = 1;
    int patternKind = 0;        // 0 solid, 1 one-bit, 2 24-bit
    int patternEdge = 0;
    std::vector<uint8_t> pattern;
    int clipKind = 0;           // 0 none, 1 rectangle, 2 mask
    RECTL clipRect = {0, 0, 0, 0};
    std::vector<uint8_t> clipMask;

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
        rop = 0xCC;
        bkMode = 1;
        lineWidth = 1;
        patternKind = 0;
        clipKind = 0;
    }

    bool Clipped(LONG x, LONG y) const
    {
        if (clipKind == 1) return x < clipRect.left || x >= clipRect.right || y < clipRect.top || y >= clipRect.bottom;
        if (clipKind == 2) return !clipMask[(size_t)y * page->width + x];
        return false;
    }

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
        int px = (int)(((x % patternEdge) + patternEdge) % patternEdge), py = (int)(((y % patternEdge) + patternEdge) % patternEdge);
        if (patternKind == 1) {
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

    void FillSpan(LONG y, LONG x0, LONG x1)
    {
        for (LONG x = x0; x < x1; x++) {
            uint32_t c;
            if (Clipped(x, y) || !BrushPixel(x, y, &c)) continue;
            Put(x, y, c, c);
        }
    }

    uint32_t strokeColor = 0;
    void StrokeSpan(LONG y, LONG x0, LONG x1)
    {
        for (LONG x = x0; x < x1; x++)
            if (!Clipped(x, y)) Put(x, y, strokeColor, strokeColor);
    }

    static void FillCb(void* ctx, LONG y, LONG x0, LONG x1) { ((Renderer*)ctx)->FillSpan(y, x0, x1); }
    static void StrokeCb(void* ctx, LONG y, LONG x0, LONG x1) { ((Renderer*)ctx)->StrokeSpan(y, x0, x1); }
    static void MaskCb(void* ctx, LONG y, LONG x0, LONG x1)
    {
        Renderer* r = (Renderer*)ctx;
        for (LONG x = x0; x < x1; x++) r->clipMask[(size_t)y * r->page->width + x] = 1;
    }

    RECTL PageRect() const { return RECTL{0, 0, page->width, page->height}; }

    // The subpaths of a path record into the rasterizer.
    bool LoadPath(const uint8_t* r, size_t size, PLAT_RASTER* ras)
    {
        bool closed = (r[CMD_PATH_OFS_FLAGS] & 0x08) != 0;
        size_t at = CMD_PATH_OFS_DATA, end = size;
        while (end > at && !r[end - 1]) end--;
        while (at < end) {
            if (at + 12 > size) return Fail("a path record's subpath is cut short");
            uint32_t count = StreamGetU32(r, at);
            if (!PlatRasterBegin(ras, StreamGetI32(r, at + 4), StreamGetI32(r, at + 8))) return Fail("no memory");
            at += 12;
            for (uint32_t k = 0; k < count; k++) {
                if (at + 4 > size) return Fail("a path segment is cut short");
                uint32_t kind = StreamGetU32(r, at);
                if (kind == 0 && at + 12 <= size) {
                    PlatRasterLine(ras, StreamGetI32(r, at + 4), StreamGetI32(r, at + 8));
                    at += 12;
                } else if (kind == 1 && at + 28 <= size) {
                    PlatRasterBezier(ras, StreamGetI32(r, at + 4), StreamGetI32(r, at + 8), StreamGetI32(r, at + 12),
                                     StreamGetI32(r, at + 16), StreamGetI32(r, at + 20), StreamGetI32(r, at + 24));
                    at += 28;
                } else {
                    return Fail("a path segment of an unknown kind or cut short");
                }
            }
            PlatRasterEnd(ras, closed);
        }
        return true;
    }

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
                PlatRasterFill(ras, mode == 4, &all, FillCb, this);
                strokeColor = third;
                PlatRasterStroke(ras, lineWidth, &all, StrokeCb, this);
                break;
            case 5:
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
        unsigned bits = code == 0 ? 1 : code == 1 ? 4 : code == 2 ? 8 : 24;
        bool palette = !(fmt & CMD_IMAGE_NO_PALETTE);
        size_t paletteBytes = palette ? (code == 0 ? 6 : code == 1 ? 48 : code == 2 ? 768 : 0) : 0;
        size_t rowsAt = paletteBytes == 6 ? CMD_IMAGE_1BPP_ROWS_OFS : StreamRoundUp4(CMD_IMAGE_HEADER_BYTES + paletteBytes);
        uint32_t width = StreamGetU32(r, CMD_IMAGE_OFS_SRC_WIDTH), rows = StreamGetU32(r, CMD_IMAGE_OFS_ROWS);
        LONG x0 = StreamGetI32(r, CMD_IMAGE_OFS_DST_LEFT), y0 = StreamGetI32(r, CMD_IMAGE_OFS_DST_TOP);
        LONG w = StreamGetI32(r, CMD_IMAGE_OFS_DST_WIDTH), h = StreamGetI32(r, CMD_IMAGE_OFS_DST_HEIGHT);
        uint64_t rowBytes = (((uint64_t)width * bits + 31) / 32) * 4;
        if (width == 0 || rows == 0 || w <= 0 || h <= 0) return true;
        if ((uint64_t)rowsAt + rowBytes * rows > size) return Fail("an image record shorter than its rows");
        const uint8_t* pal = r + CMD_IMAGE_OFS_PALETTE;
        const uint8_t* px = r + rowsAt;
        LONG top = y0 < 0 ? 0 : y0, bottom = (int64_t)y0 + h > page->height ? page->height : y0 + h;
        LONG left = x0 < 0 ? 0 : x0, right = (int64_t)x0 + w > page->width ? page->width : x0 + w;
        for (LONG y = top; y < bottom; y++) {
            uint64_t sy = (uint64_t)(y - y0) * rows / (uint64_t)h;
            const uint8_t* row = px + sy * rowBytes;
            for (LONG x = left; x < right; x++) {
                if (Clipped(x, y)) continue;
                uint64_t sx = (uint64_t)(x - x0) * width / (uint64_t)w;
                uint32_t c;
                if (bits == 24) {
                    const uint8_t* p = row + sx * 3;
                    c = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
                } else {
                    uint32_t v;
                    if (bits == 8) v = row[sx];
                    else if (bits == 4) v = (sx & 1) ? row[sx / 2] & 0x0F : row[sx / 2] >> 4;
                    else v = (row[sx / 8] >> (7 - sx % 8)) & 1;
                    if (palette) {
                        const uint8_t* e = pal + 3 * v;
                        c = (uint32_t)e[0] | (uint32_t)e[1] << 8 | (uint32_t)e[2] << 16;
                    } else {
                        uint32_t g = bits == 1 ? v * 255 : bits == 4 ? v * 17 : v;
                        c = g | g << 8 | g << 16;
                    }
                }
                Put(x, y, fg, c);
            }
        }
        return true;
    }

    bool Record(const uint8_t* r, size_t size)
    {
        uint8_t op = r[0];
        if (op == CMD_OP_PAGE_START) {
            uint32_t w = StreamGetU32(r, CMD_PAGE_OFS_WIDTH), h = StreamGetU32(r, CMD_PAGE_OFS_HEIGHT);
            if (w == 0 || h == 0 || w > 65535 || h > 65535 || (uint64_t)w * h > maxPixels)
                return Fail("a page of " + std::to_string(w) + " x " + std::to_string(h) + " dots is not rendered");
            pages->push_back(StreamPage());
            page = &pages->back();
            page->width = (int32_t)w;
            page->height = (int32_t)h;
            page->pixels.assign((size_t)w * h, 0xFFFFFFu);
            ResetState();
            return true;
        }
        if (!page) return true;   // records outside a page draw nothing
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
        default: return true;   // text and font records draw nothing here
        }
    }
};

}  // namespace

bool StreamRender(const uint8_t* data, size_t size, size_t maxPixels, std::vector<StreamPage>* pages,
                  std::string* error)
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
    if (!wellFormed) {
        *error = "the stream has " + std::to_string(d.errors) + " malformed or cut records";
        return false;
    }
    return true;
}
