// The look of the standard controls and the drawing services of user32 they use: 3-D edges,
// focus rectangles, frame controls (check boxes, radio buttons, arrows, the caption's close
// box), icons, and one painter per standard control (button, static, edit, list box, combo
// box, scroll bar). The window layer's controls call the painters from WM_PAINT with their
// state; comctl32's controls paint with the same small services.
#include "gdi_internal.h"
#include "user_internal.h"
#include <algorithm>

namespace {
// Holds a DC's state for one scope: the constructor saves it and the destructor restores it on
// each way out, early returns included. Fonts, text colours and modes set in between therefore
// don't leak into the caller's later drawing.
struct SaveState {
    HDC dc;
    int saved;
    explicit SaveState(HDC d) : dc(d), saved(SaveDC(d)) {}
    ~SaveState() { RestoreDC(dc, saved); }
};

COLORREF Sys(int i) { return GdiSysColor(i); }

// End points may come in either order. The added 1 is needed because a filled rectangle leaves out
// its right and bottom edges: (3,5) to (7,5) becomes 3,5-8,6, five pixels. Use it for horizontal
// and vertical lines, as a slanted pair would fill the whole box between the points.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c)
{
    RECT r = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
    GdiFillSolid(dc, &r, c);
}

// A small arrow (a filled triangle) centred in a rectangle, pointing up, down, left or right.
void Arrow(HDC dc, const RECT* r, int dir, COLORREF c)
{
    int cx = (r->left + r->right) / 2, cy = (r->top + r->bottom) / 2;
    // The arrow is s lines deep, about a quarter of the shorter side and at least 2. In a 16 by 16
    // square s is 4, so an up arrow has rows 6 to 9 with widths 1, 3, 5 and 7. Codes 0, 1, 2 and 3
    // mean up, down, left and right.
    int s = std::max(2, std::min(r->right - r->left, r->bottom - r->top) / 4);
    for (int i = 0; i < s; i++) {
        switch (dir) {
        case 0: Line(dc, cx - i, cy - s / 2 + i, cx + i, cy - s / 2 + i, c); break;
        case 1: Line(dc, cx - i, cy + s / 2 - i, cx + i, cy + s / 2 - i, c); break;
        case 2: Line(dc, cx - s / 2 + i, cy - i, cx - s / 2 + i, cy + i, c); break;
        default: Line(dc, cx + s / 2 - i, cy - i, cx + s / 2 - i, cy + i, c); break;
        }
    }
}

// A brush handed in takes precedence over the system colour and is not deleted here, so it stays
// the caller's.
void Background(HDC dc, const RECT* r, HBRUSH given, int sysColour)
{
    if (given) FillRect(dc, r, given);
    else GdiFillSolid(dc, r, Sys(sysColour));
}

// Text with the colour the parent chose in WM_CTLCOLOR*, or the standard one.
COLORREF TextColour(HDC dc, bool enabled, int standard, HBRUSH given)
{
    // Disabled is tested first, so grey wins over a colour chosen by the parent. With a brush
    // given, the colour is read from the DC itself, which works only while the DC still carries
    // the text colour set before painting began.
    if (!enabled) return Sys(COLOR_GRAYTEXT);
    return given ? GetTextColor(dc) : Sys(standard);
}
}

// --- small services ------------------------------------------------------------------------------

void GdiFillSolid(HDC dc, const RECT* r, COLORREF color)
{
    // The brush is made and deleted within the call. Edges, arrows and check marks come here once
    // per line, so a brush left behind would soon use up GDI objects.
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, r, b);
    DeleteObject(b);
}

void GdiFrameSolid(HDC dc, const RECT* r, COLORREF color)
{
    HBRUSH b = CreateSolidBrush(color);
    FrameRect(dc, r, b);
    DeleteObject(b);
}

// Draws the outer border, then the inner one, moving in by a pixel on each side drawn. The
// caller's rectangle changes only with BF_ADJUST: EDGE_RAISED with BF_RECT turns 0,0-20,20 into
// 2,2-18,18, the room left for content.
void GdiEdge(HDC dc, RECT* r, UINT edge, UINT flags)
{
    // Each of the two borders is one pixel: light on the top and left and dark on the bottom
    // and right for a raised border, the other way round for a sunken one.
    struct Border {
        UINT raised, sunken;
        int light, dark, lightSunken, darkSunken;
    };
    // Sunken borders have their own colour pairs and are not just the raised pair swapped.
    // EDGE_ETCHED combines the sunken outer border with the raised inner one, which puts shadow
    // beside highlight and looks like a groove.
    const Border outer = {BDR_RAISEDOUTER,  BDR_SUNKENOUTER, COLOR_3DLIGHT,
                          COLOR_3DDKSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
    const Border inner = {BDR_RAISEDINNER, BDR_SUNKENINNER,  COLOR_BTNHIGHLIGHT,
                          COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT};
    RECT rc = *r;
    for (const Border* b : {&outer, &inner}) {
        bool raised = (edge & b->raised) != 0, sunken = (edge & b->sunken) != 0;
        // A border with neither bit set is skipped without shrinking the rectangle, so a
        // single-border edge such as BDR_SUNKENOUTER takes one pixel instead of two. If both bits
        // are set, raised wins.
        if (!raised && !sunken) continue;
        COLORREF tl = Sys(raised ? b->light : b->lightSunken), br = Sys(raised ? b->dark : b->darkSunken);
        if (flags & BF_MONO) tl = br = Sys(COLOR_WINDOWFRAME);
        // Tested after BF_MONO, so the flat colour wins when both flags are given.
        if (flags & BF_FLAT) tl = br = Sys(COLOR_BTNSHADOW);
        if (flags & BF_TOP) Line(dc, rc.left, rc.top, rc.right - 1, rc.top, tl);
        if (flags & BF_LEFT) Line(dc, rc.left, rc.top, rc.left, rc.bottom - 1, tl);
        // Bottom and right are drawn after top and left, so the bottom-left and top-right corner
        // pixels end up in the bottom/right colour. Changing the order would change those corners.
        if (flags & BF_BOTTOM) Line(dc, rc.left, rc.bottom - 1, rc.right - 1, rc.bottom - 1, br);
        if (flags & BF_RIGHT) Line(dc, rc.right - 1, rc.top, rc.right - 1, rc.bottom - 1, br);
        // Only sides that were drawn move in. With BF_TOP alone the second line therefore lies
        // right under the first at full width, as the etched horizontal static needs.
        if (flags & BF_TOP) rc.top++;
        if (flags & BF_LEFT) rc.left++;
        if (flags & BF_BOTTOM) rc.bottom--;
        if (flags & BF_RIGHT) rc.right--;
    }
    // Filled after both borders and with the shrunken rectangle, so the face colour doesn't cover
    // the edges just drawn.
    if (flags & BF_MIDDLE) GdiFillSolid(dc, &rc, Sys(COLOR_BTNFACE));
    if (flags & BF_ADJUST) *r = rc;
}

// Null or empty text draws nothing. The text must end in a null, since DrawTextW gets -1 as its
// length. A null font keeps the one already selected, and the DC's font, colour and background
// mode are put back on return.
void GdiText(HDC dc, LPCWSTR text, const RECT* r, UINT format, COLORREF color, HFONT font)
{
    if (!text || !text[0]) return;
    SaveState keep(dc);
    if (font) SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    RECT rc = *r;
    DrawTextW(dc, text, -1, &rc, format);
}

// --- user32 drawing calls -------------------------------------------------------------------------

PLAT_EXPORT BOOL WINAPI DrawEdge(HDC hdc, LPRECT r, UINT edge, UINT flags)
{
    if (!r || !GdiFindDc(hdc)) return FALSE;
    GdiLog("drawedge %ld,%ld-%ld,%ld edge 0x%X", (long)r->left, (long)r->top, (long)r->right, (long)r->bottom, edge);
    // The caller's own rectangle is passed on, so BF_ADJUST reaches it.
    GdiEdge(hdc, r, edge, flags);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* r)
{
    // The dots are plotted straight onto the target, so the lock is held from finding the target
    // until the last pixel.
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiTarget t;
    if (!r) return FALSE;
    if (!GdiBegin(hdc, &t)) return GdiDcResult(hdc);
    GdiLog("focusrect %ld,%ld-%ld,%ld", (long)r->left, (long)r->top, (long)r->right, (long)r->bottom);
    // A dotted frame drawn by inverting every other pixel.
    for (LONG x = r->left; x < r->right; x++)
        if ((x - r->left) % 2 == 0) {
            // Inverting ignores the colour argument and undoes itself: drawing the same rectangle
            // again removes it. The ox and oy offsets move the caller's coordinates to those of
            // the target.
            GdiPlot(t, x + t.ox, r->top + t.oy, 0, R2_NOT);
            GdiPlot(t, x + t.ox, r->bottom - 1 + t.oy, 0, R2_NOT);
        }
    // Starts below the top row and stops above the bottom row, because a corner inverted twice
    // would vanish. For 0,0-5,5 the rows get x 0, 2 and 4, and the sides get just y 2.
    for (LONG y = r->top + 1; y < r->bottom - 1; y++)
        if ((y - r->top) % 2 == 0) {
            GdiPlot(t, r->left + t.ox, y + t.oy, 0, R2_NOT);
            GdiPlot(t, r->right - 1 + t.ox, y + t.oy, 0, R2_NOT);
        }
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT r, UINT type, UINT state)
{
    if (!r || !GdiFindDc(hdc)) return FALSE;
    GdiLog("framecontrol %ld,%ld-%ld,%ld type %u state 0x%X", (long)r->left, (long)r->top, (long)r->right, (long)r->bottom,
           type, state);
    // All drawing works on a copy, so the caller's rectangle stays as it was even though GdiEdge
    // is asked to adjust.
    RECT rc = *r;
    bool inactive = state & DFCS_INACTIVE;
    COLORREF ink = Sys(inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    switch (type) {
    case DFC_BUTTON:
        // The check box is the last branch because DFCS_BUTTONCHECK is zero and can't be tested as
        // a bit. Radio and push have bits of their own and must be ruled out first.
        if (state & DFCS_BUTTONRADIO) {
            SaveState keep(hdc);
            HBRUSH fill = CreateSolidBrush(Sys(inactive || (state & DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW));
            HPEN pen = CreatePen(PS_SOLID, 1, Sys(COLOR_BTNSHADOW));
            SelectObject(hdc, fill);
            SelectObject(hdc, pen);
            Ellipse(hdc, rc.left, rc.top, rc.right, rc.bottom);
            if (state & DFCS_CHECKED) {
                HBRUSH dot = CreateSolidBrush(ink);
                SelectObject(hdc, dot);
                SelectObject(hdc, GetStockObject(NULL_PEN));
                // The dot is inset by a quarter of the box: in a 13-pixel box w is 3, so it runs
                // from 4 to 10 on both axes. The null pen keeps the outline colour off it.
                int w = (rc.right - rc.left) / 4;
                Ellipse(hdc, rc.left + w + 1, rc.top + w + 1, rc.right - w, rc.bottom - w);
                SelectObject(hdc, GetStockObject(WHITE_BRUSH));
                DeleteObject(dot);
            }
            // Stock objects go back in before the deletes, since a brush or pen still selected in
            // a DC must not be deleted. The SaveState destructor can't do this, as it runs only
            // after them.
            SelectObject(hdc, GetStockObject(WHITE_BRUSH));
            SelectObject(hdc, GetStockObject(BLACK_PEN));
            DeleteObject(fill);
            DeleteObject(pen);
        } else if (state & DFCS_BUTTONPUSH) {
            GdiEdge(hdc, &rc, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        } else {
            GdiFrameSolid(hdc, &rc, Sys(COLOR_BTNSHADOW));
            InflateRect(&rc, -1, -1);
            GdiFillSolid(hdc, &rc, Sys(inactive || (state & DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW));
            if (state & (DFCS_CHECKED | DFCS_BUTTON3STATE)) {
                // A check mark of two strokes.
                int w = rc.right - rc.left, h = rc.bottom - rc.top;
                // A third-state box that isn't also checked shows its mark in grey, even when
                // enabled.
                COLORREF c = (state & DFCS_BUTTON3STATE) && !(state & DFCS_CHECKED) ? Sys(COLOR_GRAYTEXT) : ink;
                // A 13-pixel box has an 11-pixel inside, so the short stroke covers x 2 to 4 going
                // down from y 4 to 6. The long stroke goes on at x 5 from y 6 and climbs to x 9, y
                // 2. Each step is two pixels high.
                for (int i = 0; i < w / 3; i++) {
                    int x = rc.left + w / 5 + i, y = rc.top + h / 2 + i - 1;
                    Line(hdc, x, y, x, y + 1, c);
                }
                for (int i = 0; i < w / 2; i++) {
                    int x = rc.left + w / 5 + w / 3 + i, y = rc.top + h / 2 + w / 3 - 2 - i;
                    Line(hdc, x, y, x, y + 1, c);
                }
            }
        }
        return TRUE;
    case DFC_SCROLL: {
        GdiEdge(hdc, &rc, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        // The arrow kind is a number in the low byte, not a set of bits, and DFCS_SCROLLUP is
        // zero, so the higher flags are masked off and values compared. Kinds without a case of
        // their own, the combo box's among them, get the down arrow.
        UINT kind = state & 0xFF;
        int dir = kind == DFCS_SCROLLUP ? 0 : kind == DFCS_SCROLLLEFT ? 2 : kind == DFCS_SCROLLRIGHT ? 3 : 1;
        Arrow(hdc, &rc, dir, ink);
        return TRUE;
    }
    case DFC_CAPTION: {
        GdiEdge(hdc, &rc, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
        // The close box's cross.
        int n = std::min(rc.right - rc.left, rc.bottom - rc.top) - 6;
        // Centres an n by n cross inside the edge. An 18 by 18 button leaves 2,2-16,16, so n is 8
        // and the cross starts at 5,5. Each stroke is two pixels wide, and a box too small for it
        // gets none.
        int x0 = (rc.left + rc.right - n) / 2, y0 = (rc.top + rc.bottom - n) / 2;
        for (int i = 0; i < n; i++) {
            Line(hdc, x0 + i, y0 + i, x0 + i + 1, y0 + i, ink);
            Line(hdc, x0 + n - 1 - i, y0 + i, x0 + n - i, y0 + i, ink);
        }
        return TRUE;
    }
    }
    return FALSE;
}

PLAT_EXPORT BOOL WINAPI DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags)
{
    (void)step;
    (void)flicker;
    int w = 0, h = 0;
    const BYTE* dib = nullptr;
    DWORD size = 0;
    if (!GdiFindDc(hdc) || !UserIconImage(icon, &w, &h, &dib, &size)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A zero size means the system icon size with DI_DEFAULTSIZE and the picture's own size
    // without it. DrawIcon relies on the first, the static control's icon on the second. Width and
    // height are settled separately.
    if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : w;
    if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : h;
    if (!flags) flags = DI_NORMAL;
    GdiLog("icon at %d,%d %dx%d", x, y, cx, cy);
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    GdiTarget t;
    if (!GdiBegin(hdc, &t)) return TRUE;
    if (!dib) {
        // A system icon has no picture of its own: a blue disc with a white bar stands for it.
        std::vector<RECT> disc = GdiEllipseRects(x, y, x + cx, y + cy);
        GdiBrush b;
        b.type = OBJ_BRUSH;
        b.color = RGB(0, 90, 200);
        GdiFillRects(t, disc, &b, R2_COPYPEN);
        b.color = RGB(255, 255, 255);
        // The bar is centred and spans the middle half of the height: for 32 by 32 at 0,0 it is
        // 13,8-19,24. The extra pixel on each side keeps it visible when cx / 12 is zero.
        GdiFillRects(t, {RECT{x + cx / 2 - cx / 12 - 1, y + cy / 4, x + cx / 2 + cx / 12 + 1, y + cy * 3 / 4}}, &b,
                     R2_COPYPEN);
        return TRUE;
    }
    // An icon image is a DIB of twice its height: the colour rows, then the mask rows.
    GdiDibInfo info;
    const char* why = nullptr;
    // A height below 2 can't be split into colour and mask halves, so it is refused before the
    // halving below.
    if (!GdiDibParseInfo(dib, size, DIB_RGB_COLORS, nullptr, &info, &why) || info.height < 2) return FALSE;
    GdiDibInfo colourInfo = info;
    // A 32 by 32 icon states a height of 64 in its header. Only the upper 32 rows' worth of data
    // is colour.
    colourInfo.height = info.height / 2;
    GdiSurface colour, mask;
    if (!GdiSurfaceAlloc(&colour, info.width, colourInfo.height) || !GdiSurfaceAlloc(&mask, info.width, colourInfo.height))
        return FALSE;
    const BYTE* bits = dib + info.infoSize;
    size_t left = size - info.infoSize;
    GdiDibDecode(colourInfo, bits, left, 0, (UINT)colourInfo.height, &colour, &why);
    size_t colourBytes = GdiDibDataSize(colourInfo, (UINT)colourInfo.height);
    // The mask follows the colour rows with the same width and height but one bit per pixel. Its
    // table maps 0 to black and 1 to white, so ANDing clears the destination under the picture and
    // keeps it elsewhere.
    GdiDibInfo maskInfo = colourInfo;
    maskInfo.bits = 1;
    maskInfo.compression = BI_RGB;
    maskInfo.colors = {0, 0xFFFFFF};
    if (colourBytes < left)
        GdiDibDecode(maskInfo, bits + colourBytes, left - colourBytes, 0, (UINT)maskInfo.height, &mask, &why);
    // Mask: AND with the destination; image: XOR onto it.
    if (flags & DI_MASK) GdiStretchSurface(t, x, y, cx, cy, &mask, 0, 0, mask.width, mask.height, 0, SRCAND);
    // This must follow the mask step. XOR onto the blackened pixels yields the icon's colours, and
    // black icon pixels leave the kept background alone. Without DI_MASK nothing has been cleared,
    // so the image is copied instead.
    if (flags & DI_IMAGE)
        GdiStretchSurface(t, x, y, cx, cy, &colour, 0, 0, colour.width, colour.height, 0,
                          (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
    return TRUE;
}

PLAT_EXPORT BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON icon)
{
    return DrawIconEx(hdc, x, y, icon, 0, 0, 0, NULL, DI_NORMAL | DI_DEFAULTSIZE);
}

// --- the painters of the standard controls --------------------------------------------------------

void GdiPaintButton(HDC dc, const RECT* client, const GdiButtonLook* k)
{
    RECT r = *client;
    UINT t = k->type;
    // BS_PUSHLIKE sends check boxes and radio buttons through the push button path, where a
    // checked state is shown by a sunken edge.
    bool push = t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_PUSHBOX || t == BS_USERBUTTON ||
                (k->style & BS_PUSHLIKE);
    COLORREF ink = TextColour(dc, k->enabled, COLOR_BTNTEXT, k->background);
    // BS_CENTER is the left and right bits together, so it also serves as the mask. A push button
    // with neither bit is centred, whereas check boxes and radio buttons work out their own
    // alignment further down and default to left.
    UINT align = (k->style & BS_CENTER) == BS_LEFT ? DT_LEFT : (k->style & BS_CENTER) == BS_RIGHT ? DT_RIGHT : DT_CENTER;
    UINT wrap = (k->style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
    if (push) {
        GdiFillSolid(dc, &r, Sys(COLOR_BTNFACE));
        // The default button's dark frame takes the outermost pixel, so the rectangle shrinks
        // before the 3-D edge is drawn inside it.
        if (k->isDefault || t == BS_DEFPUSHBUTTON) {
            GdiFrameSolid(dc, &r, Sys(COLOR_WINDOWFRAME));
            InflateRect(&r, -1, -1);
        }
        bool down = k->pushed || k->check == BST_CHECKED;
        GdiEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
        RECT text = r;
        if (down) OffsetRect(&text, 1, 1);
        GdiText(dc, k->text, &text, (align == DT_LEFT && !(k->style & BS_LEFT) ? DT_CENTER : align) | wrap, ink, k->font);
        if (k->focused) {
            RECT f = r;
            InflateRect(&f, -2, -2);
            DrawFocusRect(dc, &f);
        }
        return;
    }
    if (t == BS_GROUPBOX) {
        Background(dc, &r, k->background, COLOR_BTNFACE);
        TEXTMETRICW tm = {};
        {
            SaveState keep(dc);
            if (k->font) SelectObject(dc, k->font);
            GetTextMetricsW(dc, &tm);
        }
        RECT frame = r;
        // The frame starts half a text line down so that its top edge runs through the middle of
        // the caption: 8 pixels for a 16-pixel font.
        frame.top += tm.tmHeight / 2;
        GdiEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (k->text && k->text[0]) {
            SIZE ext = {0, 0};
            {
                SaveState keep(dc);
                if (k->font) SelectObject(dc, k->font);
                GetTextExtentPoint32W(dc, k->text, (int)PlatWcsLen(k->text), &ext);
            }
            RECT label = {r.left + 8, r.top, r.left + 8 + ext.cx + 4, r.top + tm.tmHeight};
            // Wipes the piece of frame behind the caption, so it has to come after the edge and
            // before the text. The label is 4 pixels wider than the text, which leaves 2 on either
            // side.
            Background(dc, &label, k->background, COLOR_BTNFACE);
            label.left += 2;
            GdiText(dc, k->text, &label, DT_LEFT | DT_SINGLELINE, ink, k->font);
        }
        return;
    }
    // Check boxes and radio buttons: the box at the left, the text beside it.
    Background(dc, &r, k->background, COLOR_BTNFACE);
    int box = 13;
    RECT b = {r.left, r.top + (r.bottom - r.top - box) / 2, r.left + box, r.top + (r.bottom - r.top - box) / 2 + box};
    // BS_LEFTTEXT moves the box to the right edge. The text rectangle below then ends 4 pixels
    // before it instead of starting 4 pixels after it.
    if (k->style & BS_LEFTTEXT) OffsetRect(&b, r.right - r.left - box, 0);
    bool radio = t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
    UINT st = radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (k->check == BST_CHECKED) st |= DFCS_CHECKED;
    if (k->check == BST_INDETERMINATE) st |= DFCS_BUTTON3STATE;
    if (!k->enabled) st |= DFCS_INACTIVE;
    if (k->pushed) st |= DFCS_PUSHED;
    DrawFrameControl(dc, &b, DFC_BUTTON, st);
    RECT text = r;
    if (k->style & BS_LEFTTEXT) text.right = b.left - 4;
    else text.left = b.right + 4;
    GdiText(dc, k->text, &text,
            ((k->style & BS_CENTER) == BS_CENTER  ? DT_CENTER
             : (k->style & BS_CENTER) == BS_RIGHT ? DT_RIGHT
                                                  : DT_LEFT) |
                wrap,
            ink, k->font);
    if (k->focused && k->text && k->text[0]) {
        RECT calc = text;
        SaveState keep(dc);
        if (k->font) SelectObject(dc, k->font);
        DrawTextW(dc, k->text, -1, &calc, DT_CALCRECT | DT_SINGLELINE);
        int h = calc.bottom - calc.top;
        // The measured height is centred as DT_VCENTER does, with a pixel of margin. Text 16 high
        // in a 20-pixel control gives a focus rectangle from 1 to 19.
        RECT f = {text.left - 1, text.top + (text.bottom - text.top - h) / 2 - 1, calc.right + 1,
                  text.top + (text.bottom - text.top - h) / 2 + h + 1};
        DrawFocusRect(dc, &f);
    }
}

void GdiPaintStatic(HDC dc, const RECT* client, DWORD style, LPCWSTR text, HANDLE image, UINT imageType, bool enabled,
                    HFONT font, HBRUSH background)
{
    RECT r = *client;
    UINT t = style & SS_TYPEMASK;
    // The rectangle, frame and etched types are complete after one call and return here, without
    // using the background brush or the text.
    switch (t) {
    case SS_BLACKRECT: GdiFillSolid(dc, &r, Sys(COLOR_3DDKSHADOW)); return;
    case SS_GRAYRECT: GdiFillSolid(dc, &r, Sys(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: GdiFillSolid(dc, &r, Sys(COLOR_BTNHIGHLIGHT)); return;
    case SS_BLACKFRAME: GdiFrameSolid(dc, &r, Sys(COLOR_3DDKSHADOW)); return;
    case SS_GRAYFRAME: GdiFrameSolid(dc, &r, Sys(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: GdiFrameSolid(dc, &r, Sys(COLOR_BTNHIGHLIGHT)); return;
    case SS_ETCHEDHORZ: GdiEdge(dc, &r, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: GdiEdge(dc, &r, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: GdiEdge(dc, &r, EDGE_ETCHED, BF_RECT); return;
    }
    Background(dc, &r, background, COLOR_BTNFACE);
    if (t == SS_ICON) {
        if (image && imageType == IMAGE_ICON) DrawIconEx(dc, r.left, r.top, (HICON)image, 0, 0, 0, NULL, DI_NORMAL);
        return;
    }
    if (t == SS_BITMAP) {
        if (image && imageType == IMAGE_BITMAP) {
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, image);
            BITMAP bm = {};
            GetObjectW(image, sizeof bm, &bm);
            BitBlt(dc, r.left, r.top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            // The old bitmap is selected back before the memory DC goes, which frees the caller's
            // image from it. The image itself is not deleted.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
        return;
    }
    UINT fmt = t == SS_CENTER                             ? DT_CENTER | DT_WORDBREAK
               : t == SS_RIGHT                            ? DT_RIGHT | DT_WORDBREAK
               : t == SS_SIMPLE || t == SS_LEFTNOWORDWRAP ? DT_SINGLELINE
                                                          : DT_WORDBREAK;
    // Vertical centring works only for single-line text, so word wrapping has to be dropped with
    // it.
    if (style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
    if ((style & SS_ENDELLIPSIS) == SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS | DT_SINGLELINE;
    else if ((style & SS_ENDELLIPSIS) == SS_PATHELLIPSIS) fmt |= DT_PATH_ELLIPSIS | DT_SINGLELINE;
    if (style & SS_SUNKEN) GdiEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    GdiText(dc, text, &r, fmt, TextColour(dc, enabled, COLOR_WINDOWTEXT, background), font);
}

void GdiPaintEdit(HDC dc, const RECT* client, DWORD style, LPCWSTR text, size_t selStart, size_t selEnd, bool focused,
                  bool enabled, HFONT font, HBRUSH background)
{
    RECT r = *client;
    bool readOnly = (style & ES_READONLY) != 0;
    Background(dc, &r, background, enabled && !readOnly ? COLOR_WINDOW : COLOR_BTNFACE);
    // The text and the selection drawn over it share this inset rectangle, so a change to the
    // margins keeps them aligned.
    InflateRect(&r, -2, -1);
    UINT fmt = (style & ES_MULTILINE) ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE | DT_VCENTER;
    if ((style & ES_MULTILINE)) fmt &= ~DT_VCENTER;
    if (style & ES_CENTER) fmt |= DT_CENTER;
    else if (style & ES_RIGHT) fmt |= DT_RIGHT;
    fmt |= DT_NOPREFIX | DT_EXPANDTABS;
    COLORREF ink = TextColour(dc, enabled, COLOR_WINDOWTEXT, background);
    size_t len = text ? PlatWcsLen(text) : 0;
    GdiText(dc, text, &r, fmt, ink, font);
    // A focused single-line edit shows its selection in the highlight colours.
    if (focused && !(style & ES_MULTILINE) && selStart < selEnd && selEnd <= len) {
        SaveState keep(dc);
        if (font) SelectObject(dc, font);
        TEXTMETRICW tm = {};
        GetTextMetricsW(dc, &tm);
        SIZE before = {0, 0}, sel = {0, 0};
        GetTextExtentPoint32W(dc, text, (int)selStart, &before);
        GetTextExtentPoint32W(dc, text + selStart, (int)(selEnd - selStart), &sel);
        int top = r.top + (r.bottom - r.top - tm.tmHeight) / 2;
        // The highlight starts after the width of the text before the selection: 20 pixels before
        // and 30 selected give r.left + 20 to r.left + 50.
        RECT hl = {r.left + before.cx, top, r.left + before.cx + sel.cx, top + tm.tmHeight};
        GdiFillSolid(dc, &hl, Sys(COLOR_HIGHLIGHT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, Sys(COLOR_HIGHLIGHTTEXT));
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        ExtTextOutW(dc, hl.left, hl.top, ETO_CLIPPED, &r, text + selStart, (UINT)(selEnd - selStart), NULL);
    }
}

void GdiPaintList(HDC dc, const RECT* client, const std::vector<std::u16string>& texts, const std::vector<bool>& selected,
                  int top, int itemHeight, int caret, bool focused, bool enabled, HFONT font, HBRUSH background)
{
    RECT r = *client;
    Background(dc, &r, background, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    // A height of at least 1 makes y grow with each item, so the loop can stop at the bottom edge.
    // With 16-pixel items and top at 3, item 5 lies 32 pixels down.
    int h = std::max(1, itemHeight);
    for (int i = std::max(0, top); i < (int)texts.size(); i++) {
        int y = r.top + (i - top) * h;
        if (y >= r.bottom) break;
        RECT item = {r.left, y, r.right, y + h};
        // The selection vector may be shorter than the texts; items past its end count as
        // unselected.
        bool sel = i < (int)selected.size() && selected[i];
        if (sel) GdiFillSolid(dc, &item, Sys(COLOR_HIGHLIGHT));
        RECT text = item;
        text.left += 2;
        GdiText(dc, (LPCWSTR)texts[(size_t)i].c_str(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                sel ? Sys(COLOR_HIGHLIGHTTEXT) : TextColour(dc, enabled, COLOR_WINDOWTEXT, background), font);
        // Drawn last because it inverts what is there, so it shows on both highlighted and plain
        // items. The caret item needn't be selected.
        if (focused && i == caret) DrawFocusRect(dc, &item);
    }
}

void GdiPaintCombo(HDC dc, const RECT* client, LPCWSTR text, bool focused, bool enabled, HFONT font, HBRUSH background)
{
    RECT r = *client;
    GdiFillSolid(dc, &r, Sys(COLOR_BTNFACE));
    GdiEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    int bw = GetSystemMetrics(SM_CXVSCROLL);
    RECT field = r, button = r;
    field.right -= bw;
    button.left = field.right;
    Background(dc, &field, background, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    RECT inner = field;
    InflateRect(&inner, -1, -1);
    if (focused) GdiFillSolid(dc, &inner, Sys(COLOR_HIGHLIGHT));
    RECT t = inner;
    t.left += 2;
    GdiText(dc, text, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS,
            focused ? Sys(COLOR_HIGHLIGHTTEXT) : TextColour(dc, enabled, COLOR_WINDOWTEXT, background), font);
    if (focused) DrawFocusRect(dc, &inner);
    // DrawFrameControl has no separate case for this kind and gives it the down arrow.
    DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (enabled ? 0 : DFCS_INACTIVE));
}

void GdiPaintScrollBar(HDC dc, const RECT* client, bool vertical, int min, int max, UINT page, int pos, bool enabled)
{
    RECT r = *client;
    GdiFillSolid(dc, &r, Sys(COLOR_SCROLLBAR));
    int len = vertical ? r.bottom - r.top : r.right - r.left, thick = vertical ? r.right - r.left : r.bottom - r.top;
    // On a short bar the two arrows share the length: 20 long and 16 thick gives 10 pixels each
    // and no trough.
    int arrow = std::min(thick, len / 2);
    RECT a = r, b = r;
    if (vertical) {
        a.bottom = a.top + arrow;
        b.top = b.bottom - arrow;
    } else {
        a.right = a.left + arrow;
        b.left = b.right - arrow;
    }
    UINT off = enabled ? 0 : DFCS_INACTIVE;
    DrawFrameControl(dc, &a, DFC_SCROLL, (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | off);
    DrawFrameControl(dc, &b, DFC_SCROLL, (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | off);
    int trough = len - 2 * arrow;
    long range = (long)max - min + 1;
    // Disabled bars, empty ranges and troughs too short to let an 8-pixel thumb move show the
    // arrows alone. This also keeps the division below away from zero.
    if (!enabled || trough <= 8 || range <= 0) return;
    // The thumb's share of the trough is the page's share of the range: a trough of 168, range 0
    // to 99 and page 10 give 16 pixels. A page larger than the range fills the trough, and page 0
    // gives a square thumb.
    int thumb = page ? (int)std::max<long>(8, (long)trough * std::min<long>((long)page, range) / range)
                     : std::min(thick, trough);
    // The last reachable position leaves a full page in view: 99 - 9 = 90 in that example.
    // Position 45 then puts the thumb at (168 - 16) * 45 / 90 = 76. pos isn't clamped here, so it
    // must lie between min and maxPos.
    long maxPos = std::max<long>(min, (long)max - (page ? (long)page - 1 : 0));
    long span = maxPos - min;
    int at = span > 0 ? (int)((long)(trough - thumb) * (pos - min) / span) : 0;
    RECT t = r;
    if (vertical) {
        t.top = r.top + arrow + at;
        t.bottom = t.top + thumb;
    } else {
        t.left = r.left + arrow + at;
        t.right = t.left + thumb;
    }
    GdiEdge(dc, &t, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}
