// The stamp previews over a page picture: the watermark (a text, turned, framed, in one of six
// colours and a density, placed or tiled; or a BMP file scaled to the page) and the
// copy-protection pattern of the printed and the copied sheet. The stamp module draws them
// when a picture control reports a page picture (event 7); they draw into the composition of
// the picture batch in progress, inside the preview box centred on the picture.
//
// The preview box stands for the page: a text of s points is drawn s x 50 / 72 pixels high on a
// page one inch short, divided by the page's shorter side in whole inches (pages whose shorter
// side is under one inch, or a resolution of 0, count as one inch). Rotations use the
// hundredths of the sine and cosine tables and integer division, so that a box turned by 90
// degrees has exactly its sides exchanged.
#pragma once
#include "pages/dlg_state.h"

// A text's turned box: its size and where the text starts in it; corners in drawing order
// (the frame joins them).
typedef struct _PrevTextBox {
    INT32 width, height;
    POINT origin;
    POINT corners[4];
} PrevTextBox;

VPLX_BEGIN_DECLS
// sin and cos of a whole number of degrees (any, taken modulo 360), x 100, rounded to the
// nearest integer with halves away from zero (prev_trig.cpp).
INT16 PrevSine(INT32 degree);
INT16 PrevCosine(INT32 degree);
// The colour of a stamp: grey level in all three channels, then index 1 red, 2 green, 3 blue,
// 4 green and blue, 5 red and blue, 6 red and green at 255; other indexes keep the grey.
COLORREF PrevStampColour(INT32 index, INT32 level);
// The top-left corner of a box of bw x bh in an area of w x h by a position code: 0 centre,
// 2 top centre, 4 top right, 8 bottom left, 16 bottom centre, 32 bottom right, else top left.
POINT PrevPlaceBox(INT32 positionCode, INT32 w, INT32 h, INT32 bw, INT32 bh);
// The box of a text of w x h (its origin at (1, 5)) turned by angle degrees: with circle the
// box is a square of the larger side + 12 with the text centred, turned about its centre;
// otherwise the turned corners are moved so that the smallest x and y are 0.
void PrevTurnTextBox(INT32 w, INT32 h, INT32 angle, BOOL circle, PrevTextBox* out);
// The pixel height of a preview font of points on a page whose shorter side is shortSide dots
// at resolution dots per inch (see above for short pages), with the smallest heights raised:
// 2 or less becomes 3 for a turned text, else 1 or less becomes 2.
INT32 PrevFontHeight(INT32 points, INT32 shortSide, INT32 resolution, INT32 angle);

// The watermark preview into the composition of the picture batch: nothing (0) without the
// control's preview item block (extra kind 8), while the watermark is off, without a batch in
// progress or a box smaller than 3 x 3; else the result of the last DC clean-up (non-zero).
// target is not read.
INT32 PrevDrawWatermark(DriverContext* ctx, ControlRow* control, INT32 boxWidth, INT32 boxHeight, HDC target,
                        const RECT* picture);
// The copy-protection preview of control CTL_COPY_PROTECT_PRINTED_PREVIEW or
// CTL_COPY_PROTECT_COPIED_PREVIEW of the copy-protection page into the composition; nothing for
// other controls or while copy protection is off. target is not read.
void PrevDrawCopyProtect(DriverContext* ctx, ControlRow* control, INT32 boxWidth, INT32 boxHeight, HDC target,
                         const RECT* picture);
VPLX_END_DECLS
