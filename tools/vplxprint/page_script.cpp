// Page scripts (see page_script.h): the parser, the BMP reader and the player that turns each
// command into the DDI calls GDI would make, with engine brushes, clips, paths and bitmaps.
#include "page_script.h"
#include <vplxeng.h>
#include <wingdi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "tool_files.h"

namespace {

const LONG kMaxCoordinate = 1000000;
const size_t kMaxPoints = 100000;
const size_t kMaxOps = 1000000;
const int kMaxPages = 1000;
const LONG kMaxBmpSide = 8192;
const LONG kMaxPenWidth = 1000;
const LONG kMaxFontHeight = 500;
const size_t kMaxTextChars = 1000;

std::string LineError(int line, const std::string& why) { return "line " + std::to_string(line) + ": " + why; }

// Splits a line into words.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) i++;
        if (i >= line.size() || line[i] == '#') break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != '#') j++;
        w.push_back(line.substr(i, j - i));
        i = j;
    }
    return w;
}

// The first number of the line being parsed that was refused, in words ("a coordinate must be
// a whole number from -1000000 to 1000000, not \"...\""); empty when none was.
std::string g_badNumber;

// A whole decimal number from lo to hi; a refused one is recorded with what it stands for.
bool Number(const std::string& s, LONG lo, LONG hi, LONG* out, const char* what = "a value")
{
    bool ok = !s.empty() && s.size() <= 12;
    size_t i = ok && s[0] == '-' ? 1 : 0;
    ok = ok && i < s.size();
    INT64 v = 0;
    for (; ok && i < s.size(); i++) {
        if (s[i] < '0' || s[i] > '9') ok = false;
        else v = v * 10 + (s[i] - '0');
    }
    if (ok && s[0] == '-') v = -v;
    ok = ok && v >= lo && v <= hi;
    if (!ok) {
        if (g_badNumber.empty())
            g_badNumber = std::string(what) + " must be a whole number from " + std::to_string((long)lo) + " to " +
                          std::to_string((long)hi) + ", not \"" + s.substr(0, 32) + (s.size() > 32 ? "..." : "") + "\"";
        return false;
    }
    *out = (LONG)v;
    return true;
}

bool Hex(const std::string& s, size_t digits, LONG* out)
{
    if (s.size() != digits) return false;
    LONG v = 0;
    for (char c : s) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) return false;
        v = v * 16 + d;
    }
    *out = v;
    return true;
}

bool Coords(const std::vector<std::string>& w, size_t from, std::vector<POINTL>* out)
{
    if ((w.size() - from) % 2 || (w.size() - from) / 2 > kMaxPoints) return false;
    for (size_t i = from; i + 1 < w.size(); i += 2) {
        POINTL p;
        if (!Number(w[i], -kMaxCoordinate, kMaxCoordinate, &p.x, "a coordinate") ||
            !Number(w[i + 1], -kMaxCoordinate, kMaxCoordinate, &p.y, "a coordinate"))
            return false;
        out->push_back(p);
    }
    return true;
}

// Printable ASCII of 1 to `max` characters.
bool Printable(const std::string& s, size_t max)
{
    if (s.empty() || s.size() > max) return false;
    for (char ch : s)
        if (ch < 0x20 || ch > 0x7E) return false;
    return true;
}

// One command line into an op; the reason when it is not one.
bool ParseLine(const std::vector<std::string>& w, int line, ScriptOp* op, std::string* why)
{
    const std::string& c = w[0];
    op->line = line;
    size_t n = w.size();
    LONG v;
    if (c == "page") {
        op->kind = SCRIPT_PAGE;
        if (n != 1) return *why = "page takes no values", false;
    } else if (c == "pen") {
        op->kind = SCRIPT_PEN;
        if (n == 2 && w[1] == "none") return true;
        LONG width;
        if (n != 3 || !Hex(w[1], 6, &v) || !Number(w[2], 0, kMaxPenWidth, &width, "the pen's width"))
            return *why = "pen takes a colour RRGGBB and a width 0-1000, or none", false;
        op->values = {v, width};
    } else if (c == "brush") {
        op->kind = SCRIPT_BRUSH;
        if (n == 2 && w[1] == "none") return true;
        if (n == 3 && w[1] == "solid" && Hex(w[2], 6, &v)) {
            op->values = {1, v};
            return true;
        }
        LONG style, fg, bg;
        if (n == 5 && w[1] == "hatch" && Number(w[2], 0, 5, &style, "the hatch style") && Hex(w[3], 6, &fg) &&
            Hex(w[4], 6, &bg)) {
            op->values = {2, style, fg, bg};
            return true;
        }
        return *why = "brush takes solid RRGGBB, hatch STYLE(0-5) FG BG, or none", false;
    } else if (c == "mix") {
        op->kind = SCRIPT_MIX;
        if (n != 3 || !Number(w[1], 1, 16, &v, "the ROP2") || (w[2] != "transparent" && w[2] != "opaque"))
            return *why = "mix takes a ROP2 1-16 and transparent or opaque", false;
        op->values = {v, w[2] == "opaque" ? 1 : 0};
    } else if (c == "fill") {
        op->kind = SCRIPT_FILL;
        if (n != 2 || (w[1] != "alternate" && w[1] != "winding")) return *why = "fill takes alternate or winding", false;
        op->values = {w[1] == "winding" ? 1 : 0};
    } else if (c == "clip") {
        op->kind = SCRIPT_CLIP;
        if (n == 2 && w[1] == "none") return true;
        if (n < 5 || (n - 1) % 4 || !Coords(w, 1, &op->points)) return *why = "clip takes none or rectangles L T R B", false;
        for (size_t i = 0; i < op->points.size(); i += 2)
            if (op->points[i].x >= op->points[i + 1].x || op->points[i].y >= op->points[i + 1].y)
                return *why = "a clip rectangle is empty", false;
    } else if (c == "line" || c == "polyline") {
        op->kind = SCRIPT_STROKE;
        if (!Coords(w, 1, &op->points) || op->points.size() < 2 || (c == "line" && op->points.size() != 2))
            return *why = c + " takes points X Y (line: two)", false;
    } else if (c == "rect") {
        op->kind = SCRIPT_SHAPE;
        std::vector<POINTL> r;
        if (n != 5 || !Coords(w, 1, &r)) return *why = "rect takes L T R B", false;
        op->points = {{r[0].x, r[0].y}, {r[1].x, r[0].y}, {r[1].x, r[1].y}, {r[0].x, r[1].y}};
        op->closed = true;
    } else if (c == "polygon") {
        op->kind = SCRIPT_SHAPE;
        op->closed = true;
        if (!Coords(w, 1, &op->points) || op->points.size() < 3) return *why = "polygon takes 3 or more points", false;
    } else if (c == "bezier" || c == "closedbezier") {
        op->kind = c == "bezier" ? SCRIPT_STROKE : SCRIPT_SHAPE;
        op->bezier = true;
        op->closed = c == "closedbezier";
        if (!Coords(w, 1, &op->points) || op->points.size() < 4 || (op->points.size() - 1) % 3)
            return *why = c + " takes a start point and 3 points per curve", false;
    } else if (c == "blt") {
        op->kind = SCRIPT_BLT;
        if (n != 6 || !Coords(std::vector<std::string>(w.begin(), w.begin() + 5), 1, &op->points) || !Hex(w[5], 2, &v))
            return *why = "blt takes L T R B and a ROP3 of two hex digits", false;
        op->values = {v};
    } else if (c == "image") {
        op->kind = SCRIPT_IMAGE;
        v = 0xCC;
        if ((n != 6 && n != 7) || !Coords(std::vector<std::string>(w.begin(), w.begin() + 6), 2, &op->points) ||
            (n == 7 && !Hex(w[6], 2, &v)))
            return *why = "image takes FILE L T R B [ROP3]", false;
        op->file = w[1];
        op->values = {v};
    } else if (c == "bitmap") {
        op->kind = SCRIPT_BITMAP;
        v = 0xCC;
        if ((n != 4 && n != 5) || !Coords(std::vector<std::string>(w.begin(), w.begin() + 4), 2, &op->points) ||
            (n == 5 && !Hex(w[4], 2, &v)))
            return *why = "bitmap takes FILE X Y [ROP3]", false;
        op->file = w[1];
        op->values = {v};
    } else if (c == "font") {
        op->kind = SCRIPT_FONT;
        if (n == 2 && w[1] == "none") return true;
        LONG height, angle = 0;
        if (n < 3 || n > 5 || (w[1] != "sans" && w[1] != "mono") ||
            !Number(w[2], 4, kMaxFontHeight, &height, "the font's height") ||
            (n >= 4 && !Number(w[3], 0, 359, &angle, "the font's angle")) || (n == 5 && !Printable(w[4], 64)))
            return *why = "font takes sans or mono, a height 4-500, an angle 0-359 and a name, or none", false;
        op->values = {w[1] == "mono" ? 1 : 0, height, angle};
        if (n == 5) op->text.assign(w[4].begin(), w[4].end());
    } else if (c == "text") {
        op->kind = SCRIPT_TEXT;
        if (n < 4 || !Coords(std::vector<std::string>(w.begin(), w.begin() + 3), 1, &op->points))
            return *why = "text takes X Y and words", false;
        std::string s;
        for (size_t i = 3; i < n; i++) s += (i > 3 ? " " : "") + w[i];
        if (!Printable(s, kMaxTextChars)) return *why = "text takes printable ASCII words, at most 1000 characters", false;
        op->text.assign(s.begin(), s.end());
    } else {
        return *why = "unknown command \"" + c.substr(0, 32) + "\"", false;
    }
    return true;
}

UINT32 Le32(const BYTE* p) { return (UINT32)p[0] | (UINT32)p[1] << 8 | (UINT32)p[2] << 16 | (UINT32)p[3] << 24; }
UINT16 Le16(const BYTE* p) { return (UINT16)(p[0] | p[1] << 8); }

}  // namespace

bool ScriptParse(const char* text, size_t size, ScriptProgram* out, std::string* error)
{
    out->ops.clear();
    out->bitmaps.clear();
    out->pages = 1;
    size_t at = 0;
    int line = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') end++;
        line++;
        std::string s(text + at, end - at);
        at = end + 1;
        if (s.find('\0') != std::string::npos) return *error = LineError(line, "a zero byte"), false;
        std::vector<std::string> w = Words(s);
        if (w.empty()) continue;
        if (out->ops.size() >= kMaxOps) return *error = LineError(line, "too many commands"), false;
        ScriptOp op;
        std::string why;
        g_badNumber.clear();
        if (!ParseLine(w, line, &op, &why)) {
            // A number out of range or not a number is named first, the command's form after it.
            if (!g_badNumber.empty()) why = g_badNumber + " (" + why + ")";
            return *error = LineError(line, why), false;
        }
        if (op.kind == SCRIPT_PAGE && ++out->pages > kMaxPages) return *error = LineError(line, "too many pages"), false;
        out->ops.push_back(std::move(op));
    }
    return true;
}

bool ScriptReadBmp(const BYTE* d, size_t size, ScriptBitmap* out, std::string* error)
{
    if (size < 54 || d[0] != 'B' || d[1] != 'M') return *error = "not a BMP file", false;
    UINT32 bitsAt = Le32(d + 10), header = Le32(d + 14);
    if (header < 40 || 14 + (UINT64)header > size) return *error = "a BMP header this reader does not take", false;
    INT32 width = (INT32)Le32(d + 18), height = (INT32)Le32(d + 22);
    UINT16 planes = Le16(d + 26), bpp = Le16(d + 28);
    UINT32 compression = Le32(d + 30), used = Le32(d + 46);
    if (planes != 1 || compression != 0) return *error = "a compressed BMP", false;
    bool topDown = height < 0;
    INT64 h = topDown ? -(INT64)height : height;
    if (width <= 0 || h <= 0 || width > kMaxBmpSide || h > kMaxBmpSide) return *error = "a BMP size beyond 1-8192", false;
    ULONG format;
    switch (bpp) {
    case 1: format = BMF_1BPP; break;
    case 4: format = BMF_4BPP; break;
    case 8: format = BMF_8BPP; break;
    case 24: format = BMF_24BPP; break;
    default: return *error = "a BMP of " + std::to_string(bpp) + " bits per pixel", false;
    }
    UINT32 entries = bpp <= 8 ? (used ? used : 1u << bpp) : 0;
    if (entries > (1u << (bpp <= 8 ? bpp : 0)) && bpp <= 8) return *error = "a BMP palette larger than its format", false;
    UINT64 paletteAt = 14 + (UINT64)header;
    if (paletteAt + 4ull * entries > size) return *error = "a BMP palette beyond the file", false;
    UINT64 stride = (((UINT64)width * bpp + 31) / 32) * 4;
    if ((UINT64)bitsAt + stride * (UINT64)h > size) return *error = "BMP pixels beyond the file", false;
    out->width = width;
    out->height = (LONG)h;
    out->format = format;
    out->stride = (LONG)stride;
    out->palette.clear();
    for (UINT32 i = 0; i < entries; i++) {
        const BYTE* e = d + paletteAt + 4ull * i;
        out->palette.push_back((ULONG)e[0] | (ULONG)e[1] << 8 | (ULONG)e[2] << 16);
    }
    out->palette.resize(bpp <= 8 ? (1u << bpp) : 0, 0);
    out->bits.assign((size_t)(stride * (UINT64)h), 0);
    for (INT64 r = 0; r < h; r++) {
        INT64 from = topDown ? r : h - 1 - r;
        memcpy(&out->bits[(size_t)(r * stride)], d + bitsAt + (size_t)(from * stride), (size_t)stride);
    }
    return true;
}

bool ScriptLoadBitmaps(ScriptProgram* program, const std::string& folder, std::string* error)
{
    for (ScriptOp& op : program->ops) {
        if (op.kind != SCRIPT_IMAGE && op.kind != SCRIPT_BITMAP) continue;
        std::string path = op.file[0] == '/' ? op.file : folder + "/" + op.file;
        std::string data, why;
        if (!ToolReadFile(path.c_str(), 256u << 20, &data, &why))
            return *error = LineError(op.line, path + " " + why), false;
        ScriptBitmap bmp;
        if (!ScriptReadBmp((const BYTE*)data.data(), data.size(), &bmp, &why))
            return *error = LineError(op.line, path + ": " + why), false;
        op.bitmap = program->bitmaps.size();
        program->bitmaps.push_back(std::move(bmp));
    }
    return true;
}

// ---- playing -------------------------------------------------------------------------------------

namespace {

struct Player {
    const ScriptProgram& program;
    const ScriptTarget& target;
    std::string* error;
    BRUSHOBJ* pen = NULL;
    LONG penWidth = 0;
    BRUSHOBJ* brush = NULL;
    XLATEOBJ* brushXlate = NULL;
    ULONG fgRop2 = R2_COPYPEN;
    bool opaque = false;
    bool winding = false;
    CLIPOBJ* clip = NULL;
    bool clipEmpty = false;  // on a band: the clip leaves nothing of the band to draw on
    XFORMOBJ* xform = NULL;
    std::vector<BRUSHOBJ*> brushes;
    std::vector<XLATEOBJ*> xlates;
    std::vector<CLIPOBJ*> clips;

    FONTOBJ* font = NULL;
    std::vector<FONTOBJ*> fonts;

    ~Player()
    {
        for (FONTOBJ* f : fonts) PlatEngDeleteFont(f);
        for (BRUSHOBJ* b : brushes) PlatEngDeleteBrush(b);
        for (XLATEOBJ* x : xlates) PlatEngDeleteXlate(x);
        for (CLIPOBJ* c : clips) PlatEngDeleteClip(c);
        if (xform) PlatEngDeleteXform(xform);
    }

    bool Fail(const ScriptOp& op, const std::string& why)
    {
        *error = LineError(op.line, why);
        return false;
    }

    MIX Mix() const { return fgRop2 | (opaque ? fgRop2 : (ULONG)R2_NOP) << 8; }

    // Page coordinates on the surface: a band's surface starts at the band's place on the page.
    LONG X(LONG x) const { return x - target.origin.x; }
    LONG Y(LONG y) const { return y - target.origin.y; }
    RECTL Rect(LONG l, LONG t, LONG r, LONG b) const { return RECTL{X(l), Y(t), X(r), Y(b)}; }
    // The brush origin: the page's (0, 0), so that patterns line up from band to band.
    POINTL Org() const { return POINTL{-target.origin.x, -target.origin.y}; }

    // The clip of the drawing calls from the script's rectangles (page coordinates; none: no
    // clip). On a band every call is clipped to the band: the script's rectangles are cut to it,
    // and without them the band itself is the clip.
    bool SetClip(const std::vector<RECTL>& pageRects)
    {
        clip = NULL;
        clipEmpty = false;
        std::vector<RECTL> rects;
        for (const RECTL& r : pageRects) rects.push_back(Rect(r.left, r.top, r.right, r.bottom));
        if (target.band) {
            RECTL band = {0, 0, target.surface->sizlBitmap.cx, target.surface->sizlBitmap.cy};
            if (pageRects.empty()) rects.push_back(band);
            std::vector<RECTL> cut;
            for (RECTL r : rects) {
                if (r.left < band.left) r.left = band.left;
                if (r.top < band.top) r.top = band.top;
                if (r.right > band.right) r.right = band.right;
                if (r.bottom > band.bottom) r.bottom = band.bottom;
                if (r.left < r.right && r.top < r.bottom) cut.push_back(r);
            }
            rects.swap(cut);
            if (rects.empty()) {
                clipEmpty = true;
                return true;
            }
        }
        if (rects.empty()) return true;
        clip = PlatEngCreateClip(rects.data(), (ULONG)rects.size());
        if (!clip) return false;
        clips.push_back(clip);
        return true;
    }

    BRUSHOBJ* Solid(ULONG rgb)
    {
        PLAT_ENG_BRUSH_DESC d = {};
        d.solidColor = rgb;
        d.rgb = rgb;
        d.target = target.surface;
        d.hatch = HS_DDI_MAX;
        BRUSHOBJ* b = PlatEngCreateBrush(&d);
        if (b) brushes.push_back(b);
        return b;
    }

    bool Path(const ScriptOp& op, PATHOBJ** out)
    {
        PATHOBJ* p = EngCreatePath();
        if (!p) return false;
        std::vector<POINTFIX> pts;
        for (const POINTL& q : op.points) pts.push_back(POINTFIX{X(q.x) * 16, Y(q.y) * 16});
        bool ok = PATHOBJ_bMoveTo(p, pts[0]) &&
                  (op.bezier ? PATHOBJ_bPolyBezierTo(p, &pts[1], (ULONG)pts.size() - 1)
                             : PATHOBJ_bPolyLineTo(p, &pts[1], (ULONG)pts.size() - 1)) &&
                  (!op.closed || PATHOBJ_bCloseFigure(p));
        if (!ok) {
            EngDeletePath(p);
            return false;
        }
        *out = p;
        return true;
    }

    LINEATTRS Pen() const
    {
        LINEATTRS la = {};
        if (penWidth > 0) {
            la.fl = LA_GEOMETRIC;
            la.elWidth.e = (FLOATL)penWidth;
            la.iJoin = JOIN_ROUND;
            la.iEndCap = ENDCAP_ROUND;
            la.eMiterLimit = 10.0f;
        } else {
            la.elWidth.l = 1;
        }
        return la;
    }

    bool Draw(const ScriptOp& op)
    {
        POINTL org = Org();
        bool drawing = op.kind == SCRIPT_STROKE || op.kind == SCRIPT_SHAPE || op.kind == SCRIPT_BLT ||
                       op.kind == SCRIPT_IMAGE || op.kind == SCRIPT_BITMAP || op.kind == SCRIPT_TEXT;
        // Nothing of the band is left to draw on: GDI makes no call.
        if (drawing && clipEmpty) return true;
        switch (op.kind) {
        case SCRIPT_PAGE: return true;
        case SCRIPT_PEN:
            if (op.values.empty()) {
                pen = NULL;
                return true;
            }
            pen = Solid((ULONG)op.values[0]);
            penWidth = op.values[1];
            return pen ? true : Fail(op, "no memory for the pen");
        case SCRIPT_BRUSH: {
            if (op.values.empty()) {
                brush = NULL;
                return true;
            }
            if (op.values[0] == 1) {
                brush = Solid((ULONG)op.values[1]);
                return brush ? true : Fail(op, "no memory for the brush");
            }
            ULONG table[2] = {(ULONG)op.values[3], (ULONG)op.values[2]};
            XLATEOBJ* x = PlatEngCreateXlate(XO_TABLE, 2, table, NULL, NULL);
            if (!x) return Fail(op, "no memory for the brush");
            xlates.push_back(x);
            PLAT_ENG_BRUSH_DESC d = {};
            d.solidColor = 0xFFFFFFFF;
            d.rgb = 0xFFFFFFFF;
            d.target = target.surface;
            d.xlate = x;
            d.hatch = (ULONG)op.values[1];
            brush = PlatEngCreateBrush(&d);
            if (!brush) return Fail(op, "no memory for the brush");
            brushes.push_back(brush);
            return true;
        }
        case SCRIPT_MIX:
            fgRop2 = (ULONG)op.values[0];
            opaque = op.values[1] != 0;
            return true;
        case SCRIPT_FILL: winding = op.values[0] != 0; return true;
        case SCRIPT_CLIP: {
            std::vector<RECTL> rects;
            for (size_t i = 0; i + 1 < op.points.size(); i += 2)
                rects.push_back(RECTL{op.points[i].x, op.points[i].y, op.points[i + 1].x, op.points[i + 1].y});
            return SetClip(rects) ? true : Fail(op, "the clip rectangles cannot be made");
        }
        case SCRIPT_STROKE:
        case SCRIPT_SHAPE: {
            bool fill = op.kind == SCRIPT_SHAPE && brush;
            if (!pen && !fill) return true;
            PATHOBJ* path;
            if (!Path(op, &path)) return Fail(op, "no memory for the path");
            LINEATTRS la = Pen();
            FLONG mode = winding ? FP_WINDINGMODE : FP_ALTERNATEMODE;
            BOOL ok;
            if (fill && pen)
                ok = target.strokeAndFillPath(target.surface, path, clip, xform, pen, &la, brush, &org, Mix(), mode);
            else if (fill) ok = target.fillPath(target.surface, path, clip, brush, &org, Mix(), mode);
            else ok = target.strokePath(target.surface, path, clip, xform, pen, &org, &la, Mix());
            EngDeletePath(path);
            return ok ? true : Fail(op, "the drawing call failed");
        }
        case SCRIPT_BLT: {
            RECTL r = Rect(op.points[0].x, op.points[0].y, op.points[1].x, op.points[1].y);
            ROP4 rop = (ROP4)(op.values[0] | op.values[0] << 8);
            if (!target.bitBlt(target.surface, NULL, NULL, clip, NULL, &r, NULL, NULL, brush, &org, rop))
                return Fail(op, "the area fill failed");
            return true;
        }
        case SCRIPT_IMAGE:
        case SCRIPT_BITMAP: return Image(op);
        case SCRIPT_FONT: {
            if (op.values.empty()) {
                font = NULL;
                return true;
            }
            PLAT_ENG_FONT_DESC d = {};
            d.mono = op.values[0] != 0;
            d.height = op.values[1];
            d.escapement = op.values[2];
            d.family = op.text.empty() ? NULL : (LPCWSTR)op.text.c_str();
            font = PlatEngCreateFont(&d);
            if (!font) return Fail(op, "the font cannot be made");
            fonts.push_back(font);
            return true;
        }
        case SCRIPT_TEXT: {
            if (!font) return Fail(op, "text needs a font");
            if (!brush || brush->iSolidColor == 0xFFFFFFFFu) return Fail(op, "text needs a solid brush");
            STROBJ* s = PlatEngCreateString(font, (LPCWSTR)op.text.data(), (ULONG)op.text.size(), X(op.points[0].x),
                                            Y(op.points[0].y), 0);
            if (!s) return Fail(op, "the string cannot be made");
            BOOL ok = target.textOut(target.surface, s, font, clip, NULL, NULL, brush, NULL, &org, Mix());
            PlatEngDeleteString(s);
            return ok ? true : Fail(op, "the text call failed");
        }
        }
        return true;
    }

    bool Image(const ScriptOp& op)
    {
        if (op.bitmap >= program.bitmaps.size()) return Fail(op, "the bitmap was not loaded");
        const ScriptBitmap& b = program.bitmaps[op.bitmap];
        SIZEL size = {b.width, b.height};
        HBITMAP h = EngCreateBitmap(size, b.stride, b.format, BMF_TOPDOWN, NULL);
        SURFOBJ* so = h ? EngLockSurface((HSURF)h) : NULL;
        if (!so) {
            if (h) EngDeleteSurface((HSURF)h);
            return Fail(op, "no memory for the bitmap");
        }
        memcpy(so->pvBits, b.bits.data(), b.bits.size() < so->cjBits ? b.bits.size() : so->cjBits);
        XLATEOBJ* x = NULL;
        if (!b.palette.empty()) x = PlatEngCreateXlate(XO_TABLE, (ULONG)b.palette.size(), b.palette.data(), NULL, NULL);
        ROP4 rop = (ROP4)(op.values[0] | op.values[0] << 8);
        BOOL ok;
        POINTL org = Org();
        if (op.kind == SCRIPT_IMAGE) {
            RECTL dst = Rect(op.points[0].x, op.points[0].y, op.points[1].x, op.points[1].y);
            RECTL src = {0, 0, b.width, b.height};
            ok = target.stretchBltROP(target.surface, so, NULL, clip, x, NULL, NULL, &dst, &src, NULL, COLORONCOLOR, brush,
                                      rop);
        } else {
            RECTL dst = Rect(op.points[0].x, op.points[0].y, op.points[0].x + b.width, op.points[0].y + b.height);
            POINTL sp = {0, 0};
            ok = target.bitBlt(target.surface, so, NULL, clip, x, &dst, &sp, NULL, brush, &org, rop);
        }
        if (x) PlatEngDeleteXlate(x);
        EngUnlockSurface(so);
        EngDeleteSurface((HSURF)h);
        return ok ? true : Fail(op, "the bitmap transfer failed");
    }
};

}  // namespace

bool ScriptPlayPage(const ScriptProgram& program, int page, const ScriptTarget& target, std::string* error)
{
    Player p{program, target, error};
    p.xform = PlatEngCreateXform(GX_IDENTITY, NULL);
    if (!p.xform) return *error = "no memory for the transform", false;
    if (!p.SetClip(std::vector<RECTL>())) return *error = "no memory for the band's clip", false;
    int current = 0;
    // The drawing state carries over from page to page: earlier pages' state commands are
    // replayed without drawing.
    for (const ScriptOp& op : program.ops) {
        if (op.kind == SCRIPT_PAGE) {
            current++;
            continue;
        }
        bool state = op.kind == SCRIPT_PEN || op.kind == SCRIPT_BRUSH || op.kind == SCRIPT_MIX || op.kind == SCRIPT_FILL ||
                     op.kind == SCRIPT_CLIP || op.kind == SCRIPT_FONT;
        if (current > page) break;
        if (current < page && !state) continue;
        if (!p.Draw(op)) return false;
    }
    return true;
}

ScriptTarget ScriptEngineTarget(SURFOBJ* surface)
{
    ScriptTarget t = {};
    t.surface = surface;
    t.strokePath = EngStrokePath;
    t.fillPath = EngFillPath;
    t.strokeAndFillPath = EngStrokeAndFillPath;
    t.bitBlt = EngBitBlt;
    t.stretchBltROP = EngStretchBltROP;
    t.textOut = EngTextOut;
    return t;
}
