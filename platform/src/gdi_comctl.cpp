// The look of comctl32's controls in the classic style: tab strips with raised tabs (the current
// one larger and joined to the display frame), tree views with dotted lines and +/- boxes,
// trackbars with a sunken channel, a pointed thumb and tick marks, up-down arrow buttons, and
// report list views with a header of raised buttons, selected rows and check boxes. The controls
// hand their state to these painters from WM_PAINT; every part drawn leaves a line in the
// operation log. Colours are the system colours, so a picture follows the colour table.
#include "gdi_internal.h"
#include "user_internal.h"
#include <commctrl.h>
#include <algorithm>

namespace {
COLORREF Sys(int i) { return GdiSysColor(i); }

// One-pixel line, end points included.
void Line(HDC dc, LONG x0, LONG y0, LONG x1, LONG y1, COLORREF c)
{
    RECT r = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
    GdiFillSolid(dc, &r, c);
}

// A dotted line (every other pixel from the start), end points included.
void Dotted(HDC dc, LONG x0, LONG y0, LONG x1, LONG y1, COLORREF c)
{
    if (x0 == x1)
        for (LONG y = std::min(y0, y1); y <= std::max(y0, y1); y++) {
            if (((y - y0) & 1) == 0) SetPixel(dc, x0, y, c);
        }
    else
        for (LONG x = std::min(x0, x1); x <= std::max(x0, x1); x++) {
            if (((x - x0) & 1) == 0) SetPixel(dc, x, y0, c);
        }
}

std::string Utf8(const std::u16string& s) { return GdiLogText((LPCWSTR)s.c_str(), (int)s.size()); }

// A check box of a list or tree row (state image 2 is the checked one).
void CheckBox(HDC dc, LONG x, LONG y, int state, bool enabled)
{
    RECT b = {x, y, x + 13, y + 13};
    DrawFrameControl(dc, &b, DFC_BUTTON, DFCS_BUTTONCHECK | (state == 2 ? DFCS_CHECKED : 0) | (enabled ? 0 : DFCS_INACTIVE));
}

// The width an image list's images take in a row (with a gap after them), 0 for none.
int ImageWidth(HIMAGELIST l)
{
    int cx = 0, cy = 0;
    return l && ImageList_GetIconSize(l, &cx, &cy) ? cx + 2 : 0;
}

// Draws image i of a list centred on a row's middle (nothing for none).
void RowImage(HDC dc, HIMAGELIST l, int i, LONG x, LONG mid, UINT style)
{
    int cx = 0, cy = 0;
    if (l && i >= 0 && ImageList_GetIconSize(l, &cx, &cy)) ImageList_Draw(l, i, dc, x, mid - cy / 2, style);
}

// Selection colours: the highlight with the focus, the face colour when the control keeps its
// selection shown without the focus; false when the selection is not shown.
bool SelectionColours(bool focused, bool showAlways, COLORREF* back, COLORREF* ink)
{
    if (focused) {
        *back = Sys(COLOR_HIGHLIGHT);
        *ink = Sys(COLOR_HIGHLIGHTTEXT);
        return true;
    }
    if (showAlways) {
        *back = Sys(COLOR_BTNFACE);
        *ink = Sys(COLOR_BTNTEXT);
        return true;
    }
    return false;
}

SIZE Extent(HDC dc, const std::u16string& text, HFONT font)
{
    SIZE e = {0, 0};
    int saved = SaveDC(dc);
    if (font) SelectObject(dc, font);
    GetTextExtentPoint32W(dc, (LPCWSTR)text.c_str(), (int)text.size(), &e);
    RestoreDC(dc, saved);
    return e;
}

// --- tabs -------------------------------------------------------------------------------------

// A tab's raised edges on three sides with cut corners: light on the left and top, dark on the
// right. The bottom stays open.
void TabEdges(HDC dc, const RECT& r)
{
    COLORREF light = Sys(COLOR_BTNHIGHLIGHT), shadow = Sys(COLOR_BTNSHADOW), dark = Sys(COLOR_3DDKSHADOW);
    Line(dc, r.left, r.top + 2, r.left, r.bottom - 1, light);
    SetPixel(dc, r.left + 1, r.top + 1, light);
    Line(dc, r.left + 2, r.top, r.right - 3, r.top, light);
    SetPixel(dc, r.right - 2, r.top + 1, dark);
    Line(dc, r.right - 1, r.top + 2, r.right - 1, r.bottom - 1, dark);
    Line(dc, r.right - 2, r.top + 2, r.right - 2, r.bottom - 1, shadow);
}
}

void GdiPaintTabs(HDC dc, const RECT* client, const GdiTabLook* k)
{
    RECT strip = {client->left, client->top, client->right, std::min(k->rowBottom, client->bottom)};
    GdiFillSolid(dc, &strip, Sys(COLOR_BTNFACE));
    COLORREF ink = Sys(k->enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    size_t n = std::min(k->tabs.size(), k->texts.size());
    if (k->buttons) {
        for (size_t i = 0; i < n; i++) {
            RECT r = k->tabs[i];
            bool sel = (int)i == k->cur;
            GdiLog("tab %zu '%s' at %ld,%ld-%ld,%ld%s", i, Utf8(k->texts[i]).c_str(), (long)r.left, (long)r.top,
                   (long)r.right, (long)r.bottom, sel ? " selected" : "");
            GdiEdge(dc, &r, sel ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
            if (sel) OffsetRect(&r, 1, 1);
            GdiText(dc, (LPCWSTR)k->texts[i].c_str(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, ink, k->font);
            if (k->focused && (int)i == k->focus) {
                InflateRect(&r, -1, -1);
                DrawFocusRect(dc, &r);
            }
        }
        return;
    }
    // The display frame under the row: raised on all four sides; its inside is the pages'.
    RECT frame = {client->left, k->rowBottom, client->right, client->bottom};
    GdiLog("tab frame %ld,%ld-%ld,%ld", (long)frame.left, (long)frame.top, (long)frame.right, (long)frame.bottom);
    GdiEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    // The other tabs first, then the current one, two pixels larger on three sides and one
    // lower, over the frame's top edge, so that it joins the display area.
    for (int pass = 0; pass < 2; pass++)
        for (size_t i = 0; i < n; i++) {
            bool sel = (int)i == k->cur;
            if (sel != (pass == 1)) continue;
            RECT r = k->tabs[i];
            if (sel) {
                r.left = std::max(client->left, r.left - 2);
                r.top = std::max(client->top, r.top - 2);
                r.right += 2;
                r.bottom = k->rowBottom + 2;
            }
            GdiLog("tab %zu '%s' at %ld,%ld-%ld,%ld%s", i, Utf8(k->texts[i]).c_str(), (long)r.left, (long)r.top,
                   (long)r.right, (long)r.bottom, sel ? " selected" : "");
            RECT face = {r.left + 1, r.top + 1, r.right - 2, r.bottom};
            GdiFillSolid(dc, &face, Sys(COLOR_BTNFACE));
            TabEdges(dc, r);
            RECT text = {r.left + 2, r.top + 1, r.right - 2, sel ? r.bottom - 2 : r.bottom};
            int image = i < k->image.size() ? k->image[i] : -1;
            if (k->images && image >= 0) {
                RowImage(dc, k->images, image, text.left + 4, (text.top + text.bottom) / 2, ILD_TRANSPARENT);
                text.left += 4 + ImageWidth(k->images);
            }
            GdiText(dc, (LPCWSTR)k->texts[i].c_str(), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, ink, k->font);
            if (sel && k->focused && k->focus == k->cur) {
                RECT f = text;
                InflateRect(&f, -1, -1);
                DrawFocusRect(dc, &f);
            }
        }
}

// --- tree view ----------------------------------------------------------------------------------

namespace {
// Lines and buttons take a column per level; items at the root have one only with TVS_LINESATROOT.
int RootColumns(DWORD style) { return (style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS)) ? 1 : 0; }
}

LONG GdiTreeTextLeft(const GdiTreeLook* k, int depth, bool check)
{
    int state = k->states ? ImageWidth(k->states) : (check ? 16 : 0);
    return (LONG)(depth + RootColumns(k->style)) * k->indent + state + ImageWidth(k->images) + 2;
}

int GdiTreeButtonColumn(const GdiTreeLook* k, int depth) { return depth + RootColumns(k->style) - 1; }

void GdiPaintTree(HDC dc, const RECT* client, const GdiTreeLook* k, const std::vector<GdiTreeRow>& rows)
{
    GdiFillSolid(dc, client, Sys(k->enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    COLORREF lineInk = Sys(COLOR_BTNSHADOW);
    int h = std::max(1, k->rowHeight), base = RootColumns(k->style);
    bool lines = (k->style & TVS_HASLINES) != 0, buttons = (k->style & TVS_HASBUTTONS) != 0;
    for (size_t i = 0; i < rows.size(); i++) {
        const GdiTreeRow& row = rows[i];
        LONG top = client->top + (LONG)i * h;
        if (top >= client->bottom) break;
        LONG mid = top + h / 2, bottom = top + h - 1;
        int column = GdiTreeButtonColumn(k, row.depth);
        if (lines) {
            for (size_t level = 0; level < row.through.size(); level++) {
                int c = (int)level + base - 1;
                if (c >= 0 && row.through[level])
                    Dotted(dc, c * k->indent + k->indent / 2, top, c * k->indent + k->indent / 2, bottom, lineInk);
            }
            if (column >= 0) {
                LONG x = column * k->indent + k->indent / 2;
                bool first = i == 0 && row.depth == 0;
                Dotted(dc, x, first ? mid : top, x, row.last ? mid : bottom, lineInk);
                Dotted(dc, x, mid, (column + 1) * k->indent, mid, lineInk);
            }
        }
        if (buttons && row.hasKids && column >= 0) {
            LONG x = column * k->indent + k->indent / 2;
            RECT box = {x - 4, mid - 4, x + 5, mid + 5};
            GdiFillSolid(dc, &box, Sys(COLOR_WINDOW));
            GdiFrameSolid(dc, &box, Sys(COLOR_BTNSHADOW));
            Line(dc, x - 2, mid, x + 2, mid, Sys(COLOR_WINDOWTEXT));
            if (!row.expanded) Line(dc, x, mid - 2, x, mid + 2, Sys(COLOR_WINDOWTEXT));
            GdiLog("tree button at %ld,%ld %s", (long)x, (long)mid, row.expanded ? "-" : "+");
        }
        LONG left = GdiTreeTextLeft(k, row.depth, row.check != 0);
        LONG imageLeft = left - 2 - ImageWidth(k->images);
        if (k->states && row.check > 0)
            RowImage(dc, k->states, row.check - 1, imageLeft - ImageWidth(k->states), mid, ILD_TRANSPARENT);
        else if (row.check) CheckBox(dc, imageLeft - 16, mid - 6, row.check, k->enabled);
        RowImage(dc, k->images, row.image, imageLeft, mid, row.selected && k->focused ? ILD_SELECTED : ILD_TRANSPARENT);
        SIZE ext = Extent(dc, row.text, k->font);
        RECT label = {left, top, left + ext.cx + 4, top + h};
        if (k->style & TVS_FULLROWSELECT) label.right = client->right;
        COLORREF back = 0, ink = Sys(k->enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        bool shown = (row.selected && SelectionColours(k->focused, (k->style & TVS_SHOWSELALWAYS) != 0, &back, &ink)) ||
                     (row.dropTarget && SelectionColours(true, false, &back, &ink));
        if (shown) GdiFillSolid(dc, &label, back);
        GdiLog("tree item '%s' at %ld,%ld depth %d%s%s", Utf8(row.text).c_str(), (long)label.left, (long)top, row.depth,
               row.selected ? " selected" : "", row.hasKids ? (row.expanded ? " open" : " closed") : "");
        RECT text = label;
        text.left += 2;
        GdiText(dc, (LPCWSTR)row.text.c_str(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, ink, k->font);
        if (row.selected && k->focused) DrawFocusRect(dc, &label);
    }
}

// --- trackbar -----------------------------------------------------------------------------------

namespace {
// The trackbar's geometry along its length (a) and across it (c); a vertical one is drawn
// through the same code with the axes swapped.
struct TrackGeometry {
    bool vertical, ticksBefore, ticksAfter, pointed;
    LONG a0, a1;                    // the range's first and last thumb centres
    LONG thumbW, thumbC0, thumbC1;  // thumb width along, its extent across
    LONG channelC0, channelC1;
};

RECT Oriented(bool vertical, LONG a0, LONG c0, LONG a1, LONG c1)
{
    return vertical ? RECT{c0, a0, c1, a1} : RECT{a0, c0, a1, c1};
}

TrackGeometry Geometry(const RECT* client, const GdiTrackLook* k)
{
    TrackGeometry g = {};
    g.vertical = (k->style & TBS_VERT) != 0;
    bool noTicks = (k->style & TBS_NOTICKS) != 0;
    g.ticksBefore = !noTicks && ((k->style & TBS_BOTH) || (k->style & TBS_TOP));
    g.ticksAfter = !noTicks && ((k->style & TBS_BOTH) || !(k->style & TBS_TOP));
    g.pointed = !(k->style & TBS_BOTH) && !noTicks;
    LONG length = g.vertical ? client->bottom - client->top : client->right - client->left;
    LONG across = g.vertical ? client->right - client->left : client->bottom - client->top;
    LONG start = g.vertical ? client->top : client->left, side = g.vertical ? client->left : client->top;
    g.thumbW = 11;
    LONG room = across - 4 - (g.ticksBefore ? 4 : 0) - (g.ticksAfter ? 4 : 0);
    LONG thumbC = std::max<LONG>(6, std::min<LONG>(21, room));
    g.thumbC0 = side + 2 + (g.ticksBefore ? 4 : 0);
    g.thumbC1 = g.thumbC0 + thumbC;
    g.a0 = start + g.thumbW / 2 + 4;
    g.a1 = std::max(g.a0, start + length - 1 - g.thumbW / 2 - 4);
    LONG centre = g.pointed ? g.thumbC0 + (thumbC - g.thumbW / 2) / 2 : g.thumbC0 + thumbC / 2;
    g.channelC0 = centre - 3;
    g.channelC1 = centre + 3;
    return g;
}

LONG PlaceOf(const TrackGeometry& g, const GdiTrackLook* k, int v)
{
    if (k->max <= k->min) return g.a0;
    v = std::max(k->min, std::min(k->max, v));
    return g.a0 + (LONG)((long long)(g.a1 - g.a0) * (v - k->min) / (k->max - k->min));
}
}

RECT GdiTrackThumb(const RECT* client, const GdiTrackLook* k)
{
    TrackGeometry g = Geometry(client, k);
    LONG at = PlaceOf(g, k, k->pos);
    return Oriented(g.vertical, at - g.thumbW / 2, g.thumbC0, at - g.thumbW / 2 + g.thumbW, g.thumbC1);
}

void GdiPaintTrackbar(HDC dc, const RECT* client, const GdiTrackLook* k)
{
    GdiFillSolid(dc, client, Sys(COLOR_BTNFACE));
    TrackGeometry g = Geometry(client, k);
    bool v = g.vertical;
    // The channel: a sunken groove from end to end; the selection range lights up inside it.
    RECT channel = Oriented(v, g.a0 - g.thumbW / 2, g.channelC0, g.a1 + g.thumbW / 2 + 1, g.channelC1);
    GdiEdge(dc, &channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    GdiFillSolid(dc, &channel, Sys(COLOR_WINDOW));
    if ((k->style & TBS_ENABLESELRANGE) && k->selEnd > k->selStart) {
        LONG s0 = PlaceOf(g, k, k->selStart), s1 = PlaceOf(g, k, k->selEnd);
        RECT sel = Oriented(v, s0, v ? channel.left : channel.top, s1 + 1, v ? channel.right : channel.bottom);
        GdiFillSolid(dc, &sel, Sys(COLOR_HIGHLIGHT));
    }
    // Ticks: the ends always, the others as given; three pixels long, beside the thumb.
    int ticks = 0;
    if (g.ticksBefore || g.ticksAfter) {
        std::vector<int> at = {k->min};
        for (int t : k->tics)
            if (t > k->min && t < k->max) at.push_back(t);
        if (k->max > k->min) at.push_back(k->max);
        for (int t : at) {
            LONG a = PlaceOf(g, k, t);
            if (g.ticksBefore) {
                RECT r = Oriented(v, a, g.thumbC0 - 4, a + 1, g.thumbC0 - 1);
                GdiFillSolid(dc, &r, Sys(COLOR_BTNTEXT));
            }
            if (g.ticksAfter) {
                RECT r = Oriented(v, a, g.thumbC1 + 1, a + 1, g.thumbC1 + 4);
                GdiFillSolid(dc, &r, Sys(COLOR_BTNTEXT));
            }
            ticks++;
        }
    }
    RECT thumb = GdiTrackThumb(client, k);
    GdiLog("trackbar pos %d of %d..%d thumb %ld,%ld-%ld,%ld ticks %d", k->pos, k->min, k->max, (long)thumb.left,
           (long)thumb.top, (long)thumb.right, (long)thumb.bottom, ticks);
    if (!(k->style & TBS_NOTHUMB)) {
        LONG a0 = v ? thumb.top : thumb.left, a1 = (v ? thumb.bottom : thumb.right) - 1;
        LONG c0 = g.thumbC0, c1 = g.thumbC1 - 1;
        COLORREF light = Sys(COLOR_BTNHIGHLIGHT), shadow = Sys(COLOR_BTNSHADOW), dark = Sys(COLOR_3DDKSHADOW);
        COLORREF face = Sys(COLOR_BTNFACE);
        auto line = [&](LONG pa0, LONG pc0, LONG pa1, LONG pc1, COLORREF c) {
            if (v) Line(dc, pc0, pa0, pc1, pa1, c);
            else Line(dc, pa0, pc0, pa1, pc1, c);
        };
        // A pointed thumb is a box whose far end narrows to a point towards the ticks.
        LONG half = (a1 - a0) / 2;
        LONG boxEnd = g.pointed ? c1 - half : c1;
        bool pointAfter = g.pointed && g.ticksAfter;
        LONG bc0 = pointAfter ? c0 : c0 + (g.pointed ? half : 0), bc1 = pointAfter ? boxEnd : c1;
        RECT body = Oriented(v, a0, bc0, a1 + 1, bc1 + 1);
        GdiFillSolid(dc, &body, face);
        line(a0, bc0, a0, bc1, light);  // leading side
        line(a1, bc0, a1, bc1, dark);   // trailing side
        line(a1 - 1, bc0 + 1, a1 - 1, bc1, shadow);
        // The flat ends: both for a box, the one away from the point for a pointed thumb.
        if (!g.pointed || pointAfter) line(a0, bc0, a1, bc0, light);
        if (!g.pointed || !pointAfter) line(a0, bc1, a1, bc1, dark);
        if (g.pointed) {
            for (LONG s = 1; s <= half; s++) {
                LONG c = pointAfter ? bc1 + s : bc0 - s;
                LONG from = a0 + s, to = a1 - s;
                if (from > to) break;
                line(from, c, to, c, face);
                line(from, c, from, c, light);
                line(to, c, to, c, dark);
            }
        }
        if (!k->enabled) {
            // A disabled trackbar's thumb is hatched with the highlight colour.
            for (LONG a = a0 + 2; a < a1 - 1; a += 2) line(a, bc0 + 2, a, bc0 + 2, light);
        }
    }
    if (k->focused) {
        RECT f = *client;
        DrawFocusRect(dc, &f);
    }
}

// --- up-down --------------------------------------------------------------------------------

void GdiPaintUpDown(HDC dc, const RECT* client, bool horizontal, int pressed, bool enabled)
{
    RECT up = *client, down = *client;
    if (horizontal) {
        down.right = up.left = client->left + (client->right - client->left) / 2;
    } else {
        up.bottom = down.top = client->top + (client->bottom - client->top) / 2;
    }
    GdiLog("updown %ld,%ld-%ld,%ld %s%s", (long)client->left, (long)client->top, (long)client->right, (long)client->bottom,
           horizontal ? "horizontal" : "vertical", enabled ? "" : " disabled");
    UINT off = enabled ? 0 : DFCS_INACTIVE;
    DrawFrameControl(dc, &up, DFC_SCROLL,
                     (horizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLUP) | off | (pressed == 1 ? DFCS_PUSHED : 0));
    DrawFrameControl(dc, &down, DFC_SCROLL,
                     (horizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLDOWN) | off | (pressed == 2 ? DFCS_PUSHED : 0));
}

// --- list view ---------------------------------------------------------------------------------

void GdiPaintListView(HDC dc, const RECT* client, const GdiListLook* k, const std::vector<GdiListColumn>& columns,
                      const std::vector<GdiListRow>& rows)
{
    GdiFillSolid(dc, client, Sys(k->enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    bool report = (k->style & LVS_TYPEMASK) == LVS_REPORT;
    COLORREF ink = Sys(k->enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    // The header: one raised button per column, and an empty one for the rest of the width.
    if (report && k->headerHeight > 0) {
        LONG x = client->left;
        for (const GdiListColumn& c : columns) {
            RECT b = {x, client->top, x + c.cx, client->top + k->headerHeight};
            x = b.right;
            if (c.cx <= 0) continue;
            GdiLog("listview column '%s' at %ld,%ld-%ld,%ld", Utf8(c.text).c_str(), (long)b.left, (long)b.top, (long)b.right,
                   (long)b.bottom);
            GdiEdge(dc, &b, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST);
            RECT t = {b.left + 5, b.top, b.right - 5, b.bottom};
            UINT align = (c.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? DT_RIGHT
                         : (c.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER
                                                                         : DT_LEFT;
            GdiText(dc, (LPCWSTR)c.text.c_str(), &t, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX,
                    Sys(COLOR_BTNTEXT), k->font);
        }
        if (x < client->right) {
            RECT rest = {x, client->top, client->right, client->top + k->headerHeight};
            GdiEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
        }
    }
    if (k->ownerDraw) return;
    LONG width = 0;
    for (const GdiListColumn& c : columns) width += c.cx;
    if (!report || width <= 0) width = client->right - client->left;
    int h = std::max(1, k->rowHeight);
    for (size_t i = 0; i < rows.size(); i++) {
        const GdiListRow& row = rows[i];
        LONG top = client->top + k->headerHeight + (LONG)i * h;
        if (top >= client->bottom) break;
        RECT whole = {client->left, top, client->left + width, top + h};
        LONG stateWidth = row.check ? (k->states ? ImageWidth(k->states) : 18) : 0;
        LONG imageWidth = row.image >= 0 ? ImageWidth(k->small) : 0;
        LONG labelLeft = client->left + stateWidth + imageWidth;
        LONG firstRight = report && !columns.empty() ? client->left + columns[0].cx : whole.right;
        COLORREF back = 0, selInk = ink;
        bool shown = row.selected && SelectionColours(k->focused, (k->style & LVS_SHOWSELALWAYS) != 0, &back, &selInk);
        bool full = (k->exStyle & LVS_EX_FULLROWSELECT) != 0 || !report;
        RECT label = {labelLeft, top, full ? whole.right : firstRight, top + h};
        if (shown) GdiFillSolid(dc, &label, back);
        GdiLog("listview row %zu '%s' at %ld,%ld%s%s", i, row.texts.empty() ? "" : Utf8(row.texts[0]).c_str(),
               (long)whole.left, (long)top, row.selected ? " selected" : "",
               row.check == 2   ? " checked"
               : row.check == 1 ? " unchecked"
                                : "");
        if (row.check && k->states) RowImage(dc, k->states, row.check - 1, client->left + 2, top + h / 2, ILD_TRANSPARENT);
        else if (row.check) CheckBox(dc, client->left + 2, top + (h - 13) / 2, row.check, k->enabled);
        RowImage(dc, k->small, row.image, client->left + stateWidth, top + h / 2,
                 shown && k->focused ? ILD_SELECTED : ILD_TRANSPARENT);
        // The item's text in the first column, sub-items in theirs.
        LONG x = client->left;
        size_t ncol = report ? std::max<size_t>(columns.size(), 1) : 1;
        for (size_t c = 0; c < ncol; c++) {
            LONG cx = report && c < columns.size() ? columns[c].cx : width;
            int sub = report && c < columns.size() ? columns[c].subItem : 0;
            int fmt = report && c < columns.size() ? columns[c].fmt : LVCFMT_LEFT;
            RECT cell = {c == 0 ? labelLeft : x, top, x + cx, top + h};
            x += cx;
            if (sub < 0 || (size_t)sub >= row.texts.size() || cell.right <= cell.left) continue;
            bool inSelection = shown && (full || c == 0);
            RECT t = {cell.left + (c == 0 ? 2 : 6), cell.top, cell.right - 2, cell.bottom};
            UINT align = c == 0                                        ? DT_LEFT
                         : (fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT  ? DT_RIGHT
                         : (fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER
                                                                       : DT_LEFT;
            GdiText(dc, (LPCWSTR)row.texts[(size_t)sub].c_str(), &t,
                    align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, inSelection ? selInk : ink, k->font);
        }
        if (k->exStyle & LVS_EX_GRIDLINES) {
            Line(dc, whole.left, whole.bottom - 1, whole.right - 1, whole.bottom - 1, Sys(COLOR_BTNFACE));
            LONG gx = client->left;
            for (const GdiListColumn& c : columns) {
                gx += c.cx;
                Line(dc, gx - 1, whole.top, gx - 1, whole.bottom - 1, Sys(COLOR_BTNFACE));
            }
        }
        if (row.focused && k->focused) DrawFocusRect(dc, &label);
    }
}
