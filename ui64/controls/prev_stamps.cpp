// The stamp previews. See prev_stamps.h.
//
// Both previews work on a memory bitmap of the preview box (the page picture under it copied
// in, or white) and copy it back when done. On a display that cannot show the stamp's colour
// exactly, the stamp is drawn in black on a second white bitmap and brought into the first in
// the nearest rendering of its colour with a brush: ANDed, inverted and painted over a kept page
// picture, or painted and ANDed over white.
#include "controls/prev_stamps.h"
#include "pages/dlg_draw.h"
#include "pages/res_bmp_file.h"
#include "settings/items/items.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/tables/item_ids.h"
#include <string.h>
#include "settings/context/context_control_ids.h"

namespace {

// Words of the preview item block (extra kind 8), by position.
enum {
    WORD_TEXT = 1,
    WORD_FACE = 2,
    WORD_STYLE = 3,
    WORD_FRAME = 4,
    WORD_COLOUR = 5,
    WORD_DENSITY = 6,
    WORD_ANGLE = 7,
    WORD_POINTS = 8,
    WORD_IMAGE = 9,
    WORD_SCALE = 10,
    WORD_POSITION = 11,
    WORD_REPEAT = 12,
    WORD_KEEP_PAGE = 13,
    WORD_COUNT = 15,
};
enum { FRAME_BOX = 1, FRAME_CIRCLE = 2, FRAME_OUTLINE = 3 };
enum { KIND_TEXT = 1, KIND_IMAGE = 2 };
// Raster operations of the colour fallback: brush AND destination, brush OR destination.
enum : DWORD { ROP_BRUSH_AND_DEST = 0xA000C9, ROP_BRUSH_OR_DEST = 0xFA0089 };
// Preview boxes outside these sides draw nothing (the boxes are about 50 x 69).
enum { BOX_MIN = 3, BOX_MAX = 2048 };
// Largest side of a scaled stamp picture (the box clips what lies beyond).
enum { IMAGE_MAX_SIDE = 32767 };
enum { STAMP_TEXT_CHARS = 1025 };

LONG_PTR Option(DriverContext* ctx, UINT16 id) { return id ? ItemGetOptionValueById(ctx, id, NULL) : 0; }
LONG_PTR Stored(DriverContext* ctx, UINT16 id) { return id ? ItemGetStoredValueById(ctx, id, NULL) : 0; }

// The text of a text item (empty for id 0, a missing item or one that holds no text).
void ReadText(DriverContext* ctx, UINT16 id, LPWSTR out, INT32 capacity)
{
    out[0] = 0;
    ItemDescriptor* d = id ? ItemFindById(ctx, id) : NULL;
    if (!d) return;
    UINT type = ITEM_TYPE(d->sizeType);
    if (type != ITYPE_TEXT && type != ITYPE_WTEXT && type != ITYPE_TEXT7 && type != ITYPE_WTEXT8) return;
    UINT cap = ItemStringCapacity(d);
    LPWSTR buf = (LPWSTR)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, (SIZE_T)(cap < 8 ? 8 : cap) * sizeof(WCHAR));
    if (!buf) return;
    if (ItemGetString(ctx, d, buf)) lstrcpynW(out, buf, capacity);
    HeapFree(GetProcessHeap(), 0, buf);
}

// The page's shorter side in dots (items 47 and 48).
INT32 ShortSide(DriverContext* ctx)
{
    LONG_PTR length = Option(ctx, ITEM_vdmDstPaperLengthDot), width = Option(ctx, ITEM_vdmDstPaperWidthDot);
    return (INT32)(width < length ? width : length);
}

INT32 Clamp(INT64 v, INT32 lo, INT32 hi) { return v < lo ? lo : v > hi ? hi : (INT32)v; }

// A font's escapement in tenths of a degree for a turn in degrees.
INT32 Escapement(INT32 angle) { return Clamp((INT64)angle * 10, -0x7FFFFFFF, 0x7FFFFFFF); }

// A memory DC with a bitmap of its own.
struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

BOOL CanvasOpen(Canvas* c, HDC like, INT32 w, INT32 h)
{
    memset(c, 0, sizeof *c);
    c->dc = CreateCompatibleDC(like);
    if (!c->dc) return FALSE;
    c->bitmap = CreateCompatibleBitmap(like, w, h);
    if (!c->bitmap) {
        DeleteDC(c->dc);
        c->dc = NULL;
        return FALSE;
    }
    c->old = SelectObject(c->dc, c->bitmap);
    return TRUE;
}

BOOL CanvasClose(Canvas* c)
{
    if (!c->dc) return FALSE;
    SelectObject(c->dc, c->old);
    DeleteObject(c->bitmap);
    BOOL done = DeleteDC(c->dc);
    memset(c, 0, sizeof *c);
    return done;
}

// Where a stamp is drawn: the box's bitmap, or the black-on-white fallback bitmap.
struct Ink {
    Canvas box;
    Canvas fallback;  // dc NULL when the box shows the colour itself
    INT32 w, h;
    COLORREF colour;  // the stamp's colour
    HDC dc;           // the DC to draw into
    COLORREF drawn;   // the colour to draw with there
};

// Opens the box's bitmap over the composition at (x0, y0); keepPage copies the composition in,
// else the bitmap is white.
BOOL InkOpen(Ink* ink, HDC composition, INT32 w, INT32 h, INT32 x0, INT32 y0, BOOL keepPage)
{
    memset(ink, 0, sizeof *ink);
    ink->w = w;
    ink->h = h;
    if (!CanvasOpen(&ink->box, composition, w, h)) return FALSE;
    if (keepPage) BitBlt(ink->box.dc, 0, 0, w, h, composition, x0, y0, SRCCOPY);
    else PatBlt(ink->box.dc, 0, 0, w, h, WHITENESS);
    ink->dc = ink->box.dc;
    return TRUE;
}

// Chooses the colour; falls back to drawing in black when the box cannot show it exactly.
void InkSetColour(Ink* ink, COLORREF colour)
{
    ink->colour = colour;
    ink->drawn = colour;
    if (GetNearestColor(ink->box.dc, colour) == colour) return;
    if (!CanvasOpen(&ink->fallback, ink->box.dc, ink->w, ink->h)) return;
    PatBlt(ink->fallback.dc, 0, 0, ink->w, ink->h, WHITENESS);
    ink->dc = ink->fallback.dc;
    ink->drawn = RGB(0, 0, 0);
}

// Brings a fallback drawing into the box in the nearest rendering of the colour.
void InkApplyFallback(Ink* ink, BOOL keepPage)
{
    if (!ink->fallback.dc) return;
    HBRUSH brush = CreateSolidBrush(ink->colour);
    HGDIOBJ old = SelectObject(ink->fallback.dc, brush);
    if (keepPage) {
        BitBlt(ink->box.dc, 0, 0, ink->w, ink->h, ink->fallback.dc, 0, 0, SRCAND);
        PatBlt(ink->fallback.dc, 0, 0, ink->w, ink->h, DSTINVERT);
        PatBlt(ink->fallback.dc, 0, 0, ink->w, ink->h, ROP_BRUSH_AND_DEST);
        BitBlt(ink->box.dc, 0, 0, ink->w, ink->h, ink->fallback.dc, 0, 0, SRCPAINT);
    } else {
        PatBlt(ink->fallback.dc, 0, 0, ink->w, ink->h, ROP_BRUSH_OR_DEST);
        BitBlt(ink->box.dc, 0, 0, ink->w, ink->h, ink->fallback.dc, 0, 0, SRCAND);
    }
    SelectObject(ink->fallback.dc, old);
    DeleteObject(brush);
    CanvasClose(&ink->fallback);
    ink->dc = ink->box.dc;
}

// Copies the box back to the composition and frees it; the result of the last DC clean-up.
INT32 InkClose(Ink* ink, HDC composition, INT32 x0, INT32 y0, DWORD rop)
{
    CanvasClose(&ink->fallback);
    BitBlt(composition, x0, y0, ink->w, ink->h, ink->box.dc, 0, 0, rop);
    return CanvasClose(&ink->box) ? 1 : 0;
}

// The font of a stamp text: the page window's font with the face, height, turn and style.
HFONT StampFont(ControlRow* control, LPCWSTR face, INT32 height, INT32 escapement, INT32 style)
{
    LOGFONTW lf;
    memset(&lf, 0, sizeof lf);
    HWND parent = control && control->window ? GetParent(control->window) : NULL;
    HFONT base = parent ? (HFONT)SendMessageW(parent, WM_GETFONT, 0, 0) : NULL;
    if (base && GetObjectW(base, sizeof lf, &lf) != sizeof lf) memset(&lf, 0, sizeof lf);
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = 0;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    lf.lfHeight = height;
    lf.lfWidth = 0;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    if (style == 1 || style == 3) lf.lfWeight = FW_BOLD;
    lf.lfItalic = (style == 2 || style == 3) ? 1 : 0;
    return CreateFontIndirectW(&lf);
}

// The unturned box of a text in the DC's font: the larger of its extent and its characters'
// A + B + C widths, with overhangs of the first and last character added back, + 2; the
// extent's height + 10. FALSE when the extent is empty.
BOOL MeasureStampText(HDC dc, LPCWSTR text, INT32* w, INT32* h)
{
    int n = lstrlenW(text);
    SIZE extent = {0, 0};
    if (n <= 0 || !GetTextExtentPoint32W(dc, text, n, &extent) || extent.cx <= 0 || extent.cy <= 0) return FALSE;
    INT64 sum = 0;
    ABC first = {0, 0, 0}, last = {0, 0, 0};
    for (int i = 0; i < n; i++) {
        ABC abc;
        if (!GetCharABCWidthsW(dc, text[i], text[i], &abc)) memset(&abc, 0, sizeof abc);
        sum += (INT64)abc.abcA + abc.abcB + abc.abcC;
        if (i == 0) first = abc;
        if (i == n - 1) last = abc;
    }
    INT64 width = extent.cx > sum ? extent.cx : sum;
    if (first.abcA < 0) width -= first.abcA;
    if (last.abcC < 0) width -= last.abcC;
    *w = Clamp(width + 2, 0, 0x3FFFFFFF);
    *h = Clamp((INT64)extent.cy + 10, 0, 0x3FFFFFFF);
    return TRUE;
}

// Turns p about (ax, ay) by theta degrees (0-359) in the tables' hundredths.
POINT Turn(LONG x, LONG y, LONG ax, LONG ay, int theta)
{
    INT64 dx = x - ax, dy = y - ay, c = PrevCosine(theta), s = PrevSine(theta);
    POINT p;
    p.x = (LONG)(ax + (dx * c - dy * s) / 100);
    p.y = (LONG)(ay + (dx * s + dy * c) / 100);
    return p;
}

// A measured stamp text with its font, ready to draw.
struct StampText {
    WCHAR text[STAMP_TEXT_CHARS];
    HFONT font;
    BOOL measured;
    PrevTextBox box;
};

// Makes the font and measures the text in dc (the font left unselected).
void StampTextOpen(StampText* t, HDC dc, ControlRow* control, LPCWSTR face, INT32 height, INT32 angle, INT32 escapement,
                   INT32 style, BOOL circle)
{
    t->measured = FALSE;
    t->font = StampFont(control, face, height, escapement, style);
    if (!t->font) return;
    HGDIOBJ old = SelectObject(dc, t->font);
    INT32 w = 0, h = 0;
    if (MeasureStampText(dc, t->text, &w, &h)) {
        PrevTurnTextBox(w, h, angle, circle, &t->box);
        t->measured = TRUE;
    }
    SelectObject(dc, old);
}

void StampTextClose(StampText* t)
{
    if (t->font) DeleteObject(t->font);
    t->font = NULL;
}

// Draws the text (and its frame) of a box whose top-left is (x, y), the text at (tx, ty).
void DrawStampBox(HDC dc, const StampText* t, INT32 frame, LONG x, LONG y, LONG tx, LONG ty)
{
    TextOutW(dc, tx, ty, t->text, lstrlenW(t->text));
    if (frame == FRAME_BOX) {
        const POINT* c = t->box.corners;
        MoveToEx(dc, x + c[0].x, y + c[0].y, NULL);
        for (int i = 1; i <= 4; i++) LineTo(dc, x + c[i % 4].x, y + c[i % 4].y);
    } else if (frame == FRAME_CIRCLE) {
        LONG d = t->box.width;
        Arc(dc, x, y, x + d, y + d, x + d, y + d / 2, x + d, y + d / 2);
    }
}

// The graphic state a text stamp draws with; restored by DrawStateClose.
struct StampDrawState {
    HDC dc;
    HPEN pen;
    HGDIOBJ oldPen, oldFont;
    COLORREF oldText;
    int oldMode;
};

void DrawStateOpen(StampDrawState* s, HDC dc, COLORREF colour)
{
    s->dc = dc;
    s->pen = CreatePen(PS_SOLID, 1, colour);
    s->oldPen = s->pen ? SelectObject(dc, s->pen) : NULL;
    s->oldFont = NULL;
    s->oldText = SetTextColor(dc, colour);
    s->oldMode = SetBkMode(dc, TRANSPARENT);
}

void DrawStateFont(StampDrawState* s, HFONT font)
{
    HGDIOBJ old = SelectObject(s->dc, font);
    if (!s->oldFont) s->oldFont = old;
}

void DrawStateClose(StampDrawState* s)
{
    if (s->oldFont) SelectObject(s->dc, s->oldFont);
    if (s->oldPen) SelectObject(s->dc, s->oldPen);
    if (s->pen) DeleteObject(s->pen);
    SetTextColor(s->dc, s->oldText);
    SetBkMode(s->dc, s->oldMode);
}

// The composition DC of the picture batch in progress, or NULL.
HDC CompositionDC(DriverContext* ctx)
{
    DialogState* s = DlgGetState(ctx);
    return s && s->pictures.batch ? s->pictures.offscreenDC : NULL;
}

BOOL BoxFits(INT32 boxWidth, INT32 boxHeight)
{
    return boxWidth - 2 >= BOX_MIN && boxHeight - 2 >= BOX_MIN && boxWidth - 2 <= BOX_MAX && boxHeight - 2 <= BOX_MAX;
}

// The watermark's text stamp into the ink.
void DrawWatermarkText(DriverContext* ctx, ControlRow* control, const UINT16* words, Ink* ink, INT32 shortSide)
{
    INT32 density = (INT32)Option(ctx, words[WORD_DENSITY]);
    INT32 level = Clamp(MulDiv(255, 100 - density, 100), 0, 255);
    InkSetColour(ink, PrevStampColour((INT32)Stored(ctx, words[WORD_COLOUR]), level));
    INT32 angle = (INT32)Option(ctx, words[WORD_ANGLE]);
    INT32 frame = (INT32)Stored(ctx, words[WORD_FRAME]);
    INT32 height = PrevFontHeight((INT32)Option(ctx, words[WORD_POINTS]), shortSide,
                                  (INT32)Stored(ctx, ITEM_vdmDstResolutionW), angle);
    WCHAR face[LF_FACESIZE];
    ReadText(ctx, words[WORD_FACE], face, LF_FACESIZE);
    StampText* t = (StampText*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(StampText));
    if (!t) return;
    ReadText(ctx, words[WORD_TEXT], t->text, STAMP_TEXT_CHARS);
    StampDrawState st;
    DrawStateOpen(&st, ink->dc, ink->drawn);
    StampTextOpen(t, ink->dc, control, face, height, angle, Escapement(angle), (INT32)Stored(ctx, words[WORD_STYLE]),
                  frame == FRAME_CIRCLE);
    if (t->font) DrawStateFont(&st, t->font);
    if (frame == FRAME_OUTLINE) BeginPath(ink->dc);
    if (t->measured) {
        const PrevTextBox& b = t->box;
        if (Stored(ctx, words[WORD_REPEAT]) == 1) {
            for (LONG y = 0; y < ink->h; y += b.height + 1)
                for (LONG x = 0; x < ink->w; x += b.width + 1)
                    DrawStampBox(ink->dc, t, frame, x, y, x + b.origin.x, y + b.origin.y);
        } else {
            POINT at = PrevPlaceBox((INT32)Stored(ctx, words[WORD_POSITION]), ink->w, ink->h, b.width, b.height);
            DrawStampBox(ink->dc, t, frame, at.x, at.y, at.x + b.origin.x, at.y + b.origin.y);
        }
    }
    if (frame == FRAME_OUTLINE) {
        EndPath(ink->dc);
        StrokePath(ink->dc);
    }
    DrawStateClose(&st);
    StampTextClose(t);
    HeapFree(GetProcessHeap(), 0, t);
}

// One side of the stamp picture in the preview: bitmap side x scale / 100 x (resolution / 100)
// x 50 / the page's shorter side; at least 1 for a picture with that side.
INT32 ScaledSide(LONG side, INT32 scale, INT32 resolution, INT32 shortSide)
{
    if (side <= 0 || shortSide <= 0) return 0;
    INT64 v = (INT64)side * (scale < 0 ? 0 : scale) / 100 * (resolution < 0 ? 0 : resolution / 100) * 50 / shortSide;
    return Clamp(v, 1, IMAGE_MAX_SIDE);
}

// The watermark's picture stamp into the box.
void DrawWatermarkImage(DriverContext* ctx, const UINT16* words, Ink* ink, INT32 shortSide)
{
    WCHAR path[MAX_PATH + 1];
    ReadText(ctx, words[WORD_IMAGE], path, MAX_PATH + 1);
    if (!path[0]) return;
    LONG bw = 0, bh = 0;
    HBITMAP picture = ResLoadBmpFile(path, &bw, &bh);
    if (!picture) return;
    INT32 scale = (INT32)Option(ctx, words[WORD_SCALE]), resolution = (INT32)Stored(ctx, ITEM_vdmDstResolutionW);
    INT32 pw = ScaledSide(bw, scale, resolution, shortSide), ph = ScaledSide(bh, scale, resolution, shortSide);
    HDC source = pw && ph ? CreateCompatibleDC(ink->dc) : NULL;
    if (source) {
        HGDIOBJ old = SelectObject(source, picture);
        SetStretchBltMode(ink->dc, COLORONCOLOR);
        BOOL repeat = Stored(ctx, words[WORD_REPEAT]) == 1;
        if (repeat && pw < ink->w && ph < ink->h) {
            // The scaled picture is made once and copied as tiles.
            Canvas tile;
            if (CanvasOpen(&tile, ink->dc, pw, ph)) {
                SetStretchBltMode(tile.dc, COLORONCOLOR);
                StretchBlt(tile.dc, 0, 0, pw, ph, source, 0, 0, bw, bh, SRCCOPY);
                for (LONG y = 0; y < ink->h; y += ph)
                    for (LONG x = 0; x < ink->w; x += pw) BitBlt(ink->dc, x, y, pw, ph, tile.dc, 0, 0, SRCCOPY);
                CanvasClose(&tile);
            }
        } else if (repeat) {
            // One tile already covers the box.
            StretchBlt(ink->dc, 0, 0, pw, ph, source, 0, 0, bw, bh, SRCCOPY);
        } else {
            POINT at = PrevPlaceBox((INT32)Stored(ctx, words[WORD_POSITION]), ink->w, ink->h, pw, ph);
            StretchBlt(ink->dc, at.x, at.y, pw, ph, source, 0, 0, bw, bh, SRCCOPY);
        }
        SelectObject(source, old);
        DeleteDC(source);
    }
    DeleteObject(picture);
}

}  // namespace

// ---- shared steps ----------------------------------------------------------------------------

COLORREF PrevStampColour(INT32 index, INT32 level)
{
    BYTE l = (BYTE)Clamp(level, 0, 255), r = l, g = l, b = l;
    switch (index) {
    case 1: r = 255; break;
    case 2: g = 255; break;
    case 3: b = 255; break;
    case 4: g = b = 255; break;
    case 5: r = b = 255; break;
    case 6: r = g = 255; break;
    default: break;
    }
    return RGB(r, g, b);
}

POINT PrevPlaceBox(INT32 positionCode, INT32 w, INT32 h, INT32 bw, INT32 bh)
{
    POINT p = {0, 0};
    switch (positionCode) {
    case 0: p.x = w / 2 - bw / 2, p.y = h / 2 - bh / 2; break;
    case 2: p.x = w / 2 - bw / 2; break;
    case 4: p.x = w - bw; break;
    case 8: p.y = h - bh; break;
    case 16: p.x = w / 2 - bw / 2, p.y = h - bh; break;
    case 32: p.x = w - bw, p.y = h - bh; break;
    default: break;
    }
    return p;
}

void PrevTurnTextBox(INT32 w, INT32 h, INT32 angle, BOOL circle, PrevTextBox* out)
{
    memset(out, 0, sizeof *out);
    int theta = (int)(((360 - (INT64)angle % 360) % 360 + 360) % 360);
    if (circle) {
        LONG d = (w > h ? w : h) + 12, l = (d - w) / 2, t = (d - h) / 2, c = d / 2;
        out->width = out->height = (INT32)d;
        out->corners[0] = Turn(l, t, c, c, theta);
        out->corners[1] = Turn(l, t + h, c, c, theta);
        out->corners[2] = Turn(l + w, t + h, c, c, theta);
        out->corners[3] = Turn(l + w, t, c, c, theta);
        out->origin = Turn(l + 1, t + 5, c, c, theta);
        return;
    }
    out->corners[0] = Turn(0, 0, 0, 0, theta);
    out->corners[1] = Turn(0, h, 0, 0, theta);
    out->corners[2] = Turn(w, h, 0, 0, theta);
    out->corners[3] = Turn(w, 0, 0, 0, theta);
    out->origin = Turn(1, 5, 0, 0, theta);
    LONG minX = out->corners[0].x, minY = out->corners[0].y;
    for (const POINT& p : out->corners) {
        if (p.x < minX) minX = p.x;
        if (p.y < minY) minY = p.y;
    }
    LONG maxX = 0, maxY = 0;
    for (POINT& p : out->corners) {
        p.x -= minX;
        p.y -= minY;
        if (p.x > maxX) maxX = p.x;
        if (p.y > maxY) maxY = p.y;
    }
    out->origin.x -= minX;
    out->origin.y -= minY;
    out->width = (INT32)maxX;
    out->height = (INT32)maxY;
}

INT32 PrevFontHeight(INT32 points, INT32 shortSide, INT32 resolution, INT32 angle)
{
    INT32 inches = resolution > 0 && shortSide > 0 ? shortSide / resolution : 0;
    if (inches < 1) inches = 1;
    INT32 height = MulDiv(points, 50, 72) / inches;
    if (height <= 2 && angle != 0) height = 3;
    else if (height <= 1) height = 2;
    return height;
}

// ---- the watermark ------------------------------------------------------------------------------

INT32 PrevDrawWatermark(DriverContext* ctx, ControlRow* control, INT32 boxWidth, INT32 boxHeight, HDC target,
                        const RECT* picture)
{
    (void)target;
    const UINT16* block = (const UINT16*)CtlGetExtraData(control, 8);
    if (!block || !picture || Option(ctx, ITEM_vdmFuncSelectWaterMark) == 0) return 0;
    UINT16 words[WORD_COUNT];
    memcpy(words, block, sizeof words);
    INT32 shortSide = ShortSide(ctx);
    HDC composition = CompositionDC(ctx);
    if (!composition || !BoxFits(boxWidth, boxHeight)) return 0;
    INT32 w = boxWidth - 2, h = boxHeight - 2;
    LONG cx = (picture->left + picture->right) / 2, cy = (picture->top + picture->bottom) / 2;
    LONG x0 = cx - w / 2 - 1, y0 = w < h ? cy - h / 2 - 2 : cy - h / 2 - 3;
    BOOL keepPage = Option(ctx, words[WORD_KEEP_PAGE]) != 0;
    Ink ink;
    if (!InkOpen(&ink, composition, w, h, x0, y0, keepPage)) return 0;
    LONG_PTR kind = Option(ctx, ITEM_vdmWmKind);
    if (kind == KIND_TEXT) DrawWatermarkText(ctx, control, words, &ink, shortSide);
    else if (kind == KIND_IMAGE && words[WORD_IMAGE]) DrawWatermarkImage(ctx, words, &ink, shortSide);
    InkApplyFallback(&ink, keepPage);
    return InkClose(&ink, composition, x0, y0, keepPage ? SRCCOPY : SRCAND);
}

// ---- the copy-protection pattern -------------------------------------------------------------------

void PrevDrawCopyProtect(DriverContext* ctx, ControlRow* control, INT32 boxWidth, INT32 boxHeight, HDC target,
                         const RECT* picture)
{
    (void)target;
    if (!control || !picture ||
        (control->controlId != CTL_COPY_PROTECT_PRINTED_PREVIEW && control->controlId != CTL_COPY_PROTECT_COPIED_PREVIEW))
        return;
    if (Option(ctx, ITEM_vdmFuncSelectCopyProtect) == 0) return;
    INT32 shortSide = ShortSide(ctx);
    HDC composition = CompositionDC(ctx);
    if (!composition || !BoxFits(boxWidth, boxHeight)) return;
    INT32 w = boxWidth - 2, h = boxHeight - 2;
    LONG cx = (picture->left + picture->right) / 2, cy = (picture->top + picture->bottom) / 2;
    LONG x0 = cx - w / 2 - 2, y0 = w < h ? cy - h / 2 - 2 : cy - h / 2 - 1;
    Ink ink;
    if (!InkOpen(&ink, composition, w, h, x0, y0, TRUE)) return;
    BOOL copied = control->controlId == CTL_COPY_PROTECT_COPIED_PREVIEW;
    BOOL guard = Option(ctx, ITEM_vdmCopyProtectFuncSelectCopyGuard) != 0;
    INT32 density = copied && guard ? DescGetFeatureDefault(ITEM_vdmCopyProtectDensity, ctx)
                                    : (INT32)Option(ctx, ITEM_vdmCopyProtectDensity);
    INT32 level = Clamp(MulDiv(255, 5 - density, 5), 0, 255);
    InkSetColour(&ink, PrevStampColour((INT32)Option(ctx, ITEM_vdmCopyProtectColor), level));
    if (!copied || guard) {
        RECT all = {0, 0, w, h};
        DlgFillRectSolid(ink.dc, &all, ink.drawn);
    }
    if (copied) {
        StampText* first = (StampText*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(StampText));
        StampText* second = (StampText*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(StampText));
        if (first && second) {
            ReadText(ctx, ITEM_vdmCopyProtectChar, first->text, STAMP_TEXT_CHARS);
            lstrcpynW(second->text, first->text, STAMP_TEXT_CHARS);
            WCHAR face[LF_FACESIZE];
            ReadText(ctx, ITEM_vdmCopyProtectFontName, face, LF_FACESIZE);
            INT32 angle = (INT32)Option(ctx, ITEM_vdmCopyProtectAngle);
            INT32 style = (INT32)Option(ctx, ITEM_vdmCopyProtectFontStyle);
            INT32 height = PrevFontHeight((INT32)Option(ctx, ITEM_vdmCopyProtectFontPoint), shortSide,
                                          (INT32)Stored(ctx, ITEM_vdmDstResolutionW), angle);
            INT32 escapement = Escapement(angle);
            BOOL outline = Option(ctx, ITEM_vdmCopyProtectFuncSelectOutline) != 0;
            BOOL reverse = Option(ctx, ITEM_vdmCopyProtectFuncSelectReverse) == 1;
            StampDrawState st;
            DrawStateOpen(&st, ink.dc, ink.drawn);
            StampTextOpen(first, ink.dc, control, face, height, angle, escapement, style, FALSE);
            if (reverse) {
                INT32 turned = (escapement < 1800 ? escapement + 3600 : escapement) - 1800;
                StampTextOpen(second, ink.dc, control, face, height, turned / 10, turned, style, FALSE);
            }
            if (outline) BeginPath(ink.dc);
            if (first->measured && first->font) {
                const PrevTextBox& a = first->box;
                DrawStateFont(&st, first->font);
                if (Option(ctx, ITEM_vdmCopyProtectFuncSelectRepeat) == 1) {
                    // Rows from the top; with reverse, every second row runs right to left in the
                    // turned font. A row advance below 1 (a negative pitch) draws the first row only.
                    INT32 advance = (INT32)(Option(ctx, ITEM_vdmCopyProtectLinePitch) / 70) + a.height;
                    INT32 row = 1;
                    for (LONG y = 0; y < ink.h; y += advance, row++) {
                        if (reverse && row % 2 == 0 && second->measured && second->font) {
                            const PrevTextBox& b = second->box;
                            DrawStateFont(&st, second->font);
                            for (LONG x = ink.w; x > 0; x -= b.width + 1)
                                TextOutW(ink.dc, x - a.origin.x, y + b.origin.y, second->text, lstrlenW(second->text));
                            DrawStateFont(&st, first->font);
                        } else if (!(reverse && row % 2 == 0)) {
                            for (LONG x = 0; x < ink.w; x += a.width + 1)
                                TextOutW(ink.dc, x + a.origin.x, y + a.origin.y, first->text, lstrlenW(first->text));
                        }
                        if (advance < 1) break;
                    }
                } else {
                    POINT at = PrevPlaceBox((INT32)Option(ctx, ITEM_vdmCopyProtectPosi), ink.w, ink.h, a.width, a.height);
                    TextOutW(ink.dc, at.x + a.origin.x, at.y + a.origin.y, first->text, lstrlenW(first->text));
                }
            }
            if (outline) {
                EndPath(ink.dc);
                StrokePath(ink.dc);
            }
            DrawStateClose(&st);
            StampTextClose(first);
            StampTextClose(second);
        }
        if (first) HeapFree(GetProcessHeap(), 0, first);
        if (second) HeapFree(GetProcessHeap(), 0, second);
    }
    InkApplyFallback(&ink, TRUE);
    InkClose(&ink, composition, x0, y0, SRCCOPY);
}
