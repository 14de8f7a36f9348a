// Text output: ExtTextOutW and TextOutW (alignment, the current position, opaque and clipped
// rectangles, per-character spacing, escapement) and DrawTextW's formatting (alignment, lines
// and word breaks, tabs, the '&' prefix, ellipses, DT_CALCRECT). Each drawn line goes to the
// operation log as "text '<line>' at x,y".
#include "gdi_internal.h"
#include <algorithm>
#include <cmath>

namespace {
struct Line {
    std::u16string text;
    int prefixAt = -1;  // index in text of the character the '&' prefix underlines
};

// Fills a shape that need not be upright, here the background cell of rotated text. R2_COPYPEN
// keeps the DC's rop2 out of it.
void FillPolygon(GdiTarget& t, const std::vector<POINT>& pts, COLORREF color)
{
    GdiBrush b;
    b.type = OBJ_BRUSH;
    b.style = BS_SOLID;
    b.color = color;
    GdiFillRects(t, GdiPolygonRects({pts}, ALTERNATE), &b, R2_COPYPEN);
}

BOOL TextOutCore(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCWSTR s, UINT n, const INT* dx, bool log)
{
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    // A null text is accepted when the count is 0, because such a call may still want its opaque
    // rectangle filled.
    if (!dc || (n && !s)) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The measuring, logging and drawing calls below take an int, so the count is limited to what
    // an int holds.
    if (n > 0x7FFFFFF) n = 0x7FFFFFF;
    GdiFont* f = GdiDcFont(dc);
    if (!f) return FALSE;
    UINT align = dc->st.align;
    // With TA_UPDATECP the caller's x and y are ignored and the text starts at the DC's current
    // position.
    if (align & TA_UPDATECP) {
        x = dc->st.pos.x;
        y = dc->st.pos.y;
    }
    int width = 0;
    if (dx)
        for (UINT i = 0; i < n; i++) width += dx[i];
    else width = GdiTextWidth(f, s, (int)n);
    if (log) {
        std::string text = GdiLogText(s, (int)n);
        if (f->lf.lfEscapement) GdiLog("text '%s' at %d,%d esc %ld", text.c_str(), x, y, (long)f->lf.lfEscapement);
        else GdiLog("text '%s' at %d,%d", text.c_str(), x, y);
    }
    // Left aligned text moves the position right by its width, right aligned text moves it left,
    // and centred text leaves it. TA_CENTER contains the TA_RIGHT bit, so the masked value is
    // compared as a whole. This comes before GdiBegin, so the position advances even when nothing
    // can be drawn.
    if (align & TA_UPDATECP) dc->st.pos.x += (align & 6) == TA_RIGHT ? -width : ((align & 6) == TA_CENTER ? 0 : width);
    GdiTarget t;
    if (!GdiBegin(hdc, &t)) return TRUE;
    if (rc && (options & ETO_OPAQUE)) {
        GdiBrush b;
        b.type = OBJ_BRUSH;
        b.color = dc->st.bk;
        GdiFillRects(t, {*rc}, &b, R2_COPYPEN);
    }
    if (rc && (options & ETO_CLIPPED)) {
        // rc is logical while t.clip is in target coordinates, so the copy is shifted by the
        // target's origin. t belongs to this call, and the DC's own clip stays as it was.
        RECT r = *rc;
        OffsetRect(&r, t.ox, t.oy);
        t.clip = GdiCombineRects(t.clip, {r}, RGN_AND);
    }
    // The return for empty text comes after the opaque rectangle, which must be filled even
    // without any characters.
    if (!n) return TRUE;
    // lfEscapement counts tenths of a degree, counterclockwise. At 900 the sine is 1 and the
    // cosine 0, so with TA_TOP and an ascent of 12 the baseline starts 12 pixels to the right of
    // the reference point and at the same height; at 0 it starts 12 below.
    double a = f->lf.lfEscapement * M_PI / 1800.0, ca = std::cos(a), sa = std::sin(a);
    // Move from the reference point to the baseline origin along the text's own axes.
    double ux = 0, uy = 0;
    switch (align & 6) {
    case TA_RIGHT: ux = -width; break;
    case TA_CENTER: ux = -width / 2.0; break;
    }
    switch (align & TA_BASELINE) {
    case TA_TOP: uy = f->tm.tmAscent; break;
    case TA_BOTTOM: uy = -f->tm.tmDescent; break;
    }
    LONG bx = x + (LONG)std::lround(ux * ca + uy * sa), by = y + (LONG)std::lround(-ux * sa + uy * ca);
    if (dc->st.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
        // The text's cell is filled with the background colour.
        double asc = f->tm.tmAscent, desc = f->tm.tmDescent;
        // Turns a distance along the text and one down from its baseline into a target point, so
        // the cell leans with the text.
        auto at = [&](double px, double py) {
            return POINT{bx + (LONG)std::lround(px * ca + py * sa), by + (LONG)std::lround(-px * sa + py * ca)};
        };
        FillPolygon(t, {at(0, -asc), at(width, -asc), at(width, desc), at(0, desc)}, dc->st.bk);
    }
    GdiDrawGlyphs(t, f, bx, by, s, (int)n, dx, dc->st.text);
    return TRUE;
}

// Splits a text into the lines DrawTextW shows, before ellipses.
std::vector<Line> Lines(HDC hdc, GdiFont* f, const std::u16string& in, UINT fmt, int width)
{
    // The prefix: "&x" underlines x, "&&" is one '&'.
    std::u16string text;
    // Index in `text`, where the '&' signs are already gone: "&File" becomes "File" with 0. A
    // later prefix replaces an earlier one.
    int prefix = -1;
    for (size_t i = 0; i < in.size(); i++) {
        char16_t c = in[i];
        if (c == u'&' && !(fmt & DT_NOPREFIX)) {
            if (i + 1 < in.size() && in[i + 1] == u'&') {
                text += u'&';
                i++;
            } else if (i + 1 < in.size()) {
                prefix = (int)text.size();
            }
            // A single '&' is dropped from the text, even as the last character, where it has
            // nothing to underline.
            continue;
        }
        if (c == u'\t' && (fmt & DT_EXPANDTABS)) {
            int tab = (fmt & DT_TABSTOP) ? (int)((fmt >> 8) & 0xFF) : 8;
            int stop = std::max(1, tab) * f->tm.tmAveCharWidth;
            // Spaces up to the next tab stop from the start of the current line.
            size_t lineStart = text.find_last_of(u"\r\n");
            lineStart = lineStart == std::u16string::npos ? 0 : lineStart + 1;
            int w = GdiTextWidth(f, (LPCWSTR)text.data() + lineStart, (int)(text.size() - lineStart));
            int target = (w / stop + 1) * stop, space = std::max(1, GdiCharAdvance(f, u' '));
            do {
                text += u' ';
                w += space;
            } while (w < target);
            continue;
        }
        text += c;
    }
    (void)hdc;
    std::vector<Line> out;
    std::vector<std::u16string> paras;
    if (fmt & DT_SINGLELINE) {
        std::u16string one;
        for (char16_t c : text)
            if (c != u'\r' && c != u'\n') one += c;
        paras.push_back(one);
    } else {
        std::u16string cur;
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] == u'\r' || text[i] == u'\n') {
                paras.push_back(cur);
                cur.clear();
                // A CR followed by LF is one break, not two.
                if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') i++;
            } else {
                cur += text[i];
            }
        }
        // Added even when empty, so an empty text gives one line and a trailing break gives a last
        // blank one.
        paras.push_back(cur);
    }
    // The prefix index is found again in the paragraph that holds it.
    int seen = 0;
    for (const std::u16string& p : paras) {
        int paraPrefix = prefix >= seen && prefix < seen + (int)p.size() ? prefix - seen : -1;
        seen += (int)p.size() + 1;
        if (!(fmt & DT_WORDBREAK) || (fmt & DT_SINGLELINE) || width <= 0) {
            out.push_back(Line{p, paraPrefix});
            continue;
        }
        size_t start = 0;
        while (true) {
            // The longest run of whole words that fits; a word alone on its line may not fit.
            size_t end = start, best = std::u16string::npos;
            while (end <= p.size()) {
                size_t next = p.find(u' ', end);
                if (next == std::u16string::npos) next = p.size();
                int w = GdiTextWidth(f, (LPCWSTR)p.data() + start, (int)(next - start));
                // Stops at the first word that doesn't fit, but not before one word has been
                // taken; otherwise a word wider than the rectangle would never be placed. With
                // room for six equal characters "aaa bb c" splits into "aaa bb" and "c".
                if (w > width && best != std::u16string::npos) break;
                best = next;
                if (next == p.size()) break;
                end = next + 1;
            }
            if (best == std::u16string::npos) best = p.size();
            Line l{p.substr(start, best - start), -1};
            // The index is made relative to this line. Spaces at a break belong to neither line,
            // so a prefix on one of them is lost.
            if (paraPrefix >= (int)start && paraPrefix < (int)best) l.prefixAt = paraPrefix - (int)start;
            out.push_back(l);
            start = best;
            while (start < p.size() && p[start] == u' ') start++;
            if (start >= p.size()) break;
        }
    }
    return out;
}

// Shortens a line to fit `width` with "..." as the format asks; true when it changed.
bool Ellipsize(GdiFont* f, Line* l, UINT fmt, int width)
{
    const std::u16string dots = u"...";
    std::u16string& s = l->text;
    auto w = [&](const std::u16string& t) { return GdiTextWidth(f, (LPCWSTR)t.data(), (int)t.size()); };
    if (w(s) <= width) return false;
    if (fmt & DT_PATH_ELLIPSIS) {
        // Keeps everything from the last backslash on and shortens the part before it, giving
        // something like "C:\di...\file.txt". The tail is not cut, so a long file name can still
        // be too wide. Text without a usable backslash goes on to the ending below.
        size_t slash = s.find_last_of(u'\\');
        if (slash != std::u16string::npos && slash > 0) {
            std::u16string head = s.substr(0, slash), tail = s.substr(slash);
            while (!head.empty() && w(head + dots + tail) > width) head.pop_back();
            s = head + dots + tail;
            l->prefixAt = -1;
            return true;
        }
    }
    if (fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        std::u16string head = s;
        while (!head.empty() && w(head + dots) > width) {
            // Whole words are cut off at the last space; once no space is left, single characters
            // go. In the worst case just the dots remain.
            if (fmt & DT_WORD_ELLIPSIS) {
                size_t sp = head.find_last_of(u' ');
                head = sp == std::u16string::npos ? head.substr(0, head.size() - 1) : head.substr(0, sp);
            } else {
                head.pop_back();
            }
        }
        s = head + dots;
        // The head keeps its characters in place, so a prefix inside it stays valid; one in the
        // removed part has nothing left to underline.
        if (l->prefixAt >= (int)head.size()) l->prefixAt = -1;
        return true;
    }
    return false;
}
}

PLAT_EXPORT BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCWSTR s, UINT n, const INT* dx)
{
    return TextOutCore(hdc, x, y, options, rc, s, n, dx, true);
}

PLAT_EXPORT BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR s, int n)
{
    // A negative count would turn into a huge one when cast to UINT.
    if (n < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TextOutCore(hdc, x, y, 0, NULL, s, (UINT)n, NULL, true);
}

PLAT_EXPORT int WINAPI DrawTextW(HDC hdc, LPCWSTR text, int n, LPRECT rc, UINT fmt)
{
    // The lock is recursive: TextOutCore takes it again for each line while it is held here.
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiDc* dc = GdiFindDc(hdc);
    if (!dc || !rc || (!text && n != 0)) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    GdiFont* f = GdiDcFont(dc);
    if (!f) return 0;
    // A negative count means that the text ends at its terminator. A null text gets here only with
    // a count of 0.
    size_t len = n < 0 ? PlatWcsLen(text) : (size_t)n;
    std::u16string in(text ? (const char16_t*)text : u"", len);
    int width = rc->right - rc->left;
    std::vector<Line> lines = Lines(hdc, f, in, fmt, width);
    bool modified = false;
    for (Line& l : lines) modified |= Ellipsize(f, &l, fmt, width);
    // Just the first line is written back to the caller's buffer.
    if (modified && (fmt & DT_MODIFYSTRING) && text && !lines.empty()) {
        // Only as many characters as the caller's text had: the buffer is no longer than that.
        const std::u16string& s = lines[0].text;
        size_t k = std::min(s.size(), len);
        memcpy((void*)text, s.data(), k * 2);
    }
    int lineH = f->tm.tmHeight + ((fmt & DT_EXTERNALLEADING) ? f->tm.tmExternalLeading : 0);
    int total = lineH * (int)lines.size();
    int maxW = 0;
    for (const Line& l : lines) maxW = std::max(maxW, GdiTextWidth(f, (LPCWSTR)l.text.data(), (int)l.text.size()));
    int top = rc->top;
    if (fmt & DT_SINGLELINE) {
        if (fmt & DT_VCENTER) top = rc->top + (rc->bottom - rc->top - lineH) / 2;
        else if (fmt & DT_BOTTOM) top = rc->bottom - lineH;
    }
    // Measuring changes the right and bottom edges, draws nothing and leaves the DC untouched.
    if (fmt & DT_CALCRECT) {
        if (!(fmt & DT_WORDBREAK) || maxW > width || lines.size() == 1) rc->right = rc->left + maxW;
        else rc->right = rc->left + std::max(maxW, 0);
        rc->bottom = rc->top + total;
        return total;
    }
    UINT oldAlign = dc->st.align;
    // x and y below are the top left corner of a line, but TextOutCore reads the DC's alignment.
    // TA_UPDATECP or TA_RIGHT left in place would shift the lines, so it is replaced here and
    // restored after the loop.
    dc->st.align = TA_LEFT | TA_TOP;
    int y = top;
    for (const Line& l : lines) {
        int w = GdiTextWidth(f, (LPCWSTR)l.text.data(), (int)l.text.size());
        int x = rc->left;
        // A line wider than the rectangle gives a negative offset and sticks out equally on both
        // sides.
        if (fmt & DT_CENTER) x = rc->left + (width - w) / 2;
        else if (fmt & DT_RIGHT) x = rc->right - w;
        if (!(fmt & DT_PREFIXONLY))
            TextOutCore(hdc, x, y, (fmt & DT_NOCLIP) ? 0 : ETO_CLIPPED, rc, (LPCWSTR)l.text.data(), (UINT)l.text.size(),
                        NULL, true);
        if (l.prefixAt >= 0 && !(fmt & DT_HIDEPREFIX)) {
            // The prefixed character is underlined just below the baseline.
            int ux = x + GdiTextWidth(f, (LPCWSTR)l.text.data(), l.prefixAt);
            int uw = GdiCharAdvance(f, l.text[(size_t)l.prefixAt]);
            GdiTarget t;
            // TextOutCore's clip ended with its own target, so the underline needs a new one with
            // the same limit.
            if (GdiBegin(hdc, &t)) {
                if (!(fmt & DT_NOCLIP)) {
                    RECT r = *rc;
                    OffsetRect(&r, t.ox, t.oy);
                    t.clip = GdiCombineRects(t.clip, {r}, RGN_AND);
                }
                LONG uy = y + f->tm.tmAscent + 1;
                for (int i = 0; i < uw; i++) GdiPlot(t, ux + i + t.ox, uy + t.oy, GdiPixelOf(dc->st.text), R2_COPYPEN);
            }
        }
        y += lineH;
    }
    dc->st.align = oldAlign;
    return (fmt & DT_SINGLELINE) && (fmt & (DT_VCENTER | DT_BOTTOM)) ? (top - rc->top) + total : total;
}
