// Scan conversion of outlines (not a Win32 API): the one rasterizer that the engine's software
// drawing and the job renderer share, so that a path drawn by the engine and the same path
// drawn back from the print stream cover the same pixels.
//
// Outlines are figures in 28.4 fixed-point device coordinates (16 units per dot) made of line
// and cubic Bezier segments; Beziers are flattened into lines. A pixel (x, y) is covered when
// its centre (x + 0.5, y + 0.5) lies inside the outline, with the left and top edges inside and
// the right and bottom edges outside, under the alternate or the winding rule. A stroke is the
// union of a rectangle of the pen's width along every segment and a square of that width at
// every point, centred half a dot to the right and below the line, so that a one-dot line
// through integer points covers the pixels it runs through (its last point excluded).
#pragma once
#include "windef.h"

typedef struct _PLAT_RASTER PLAT_RASTER;

// Receives one covered run of a scan line: pixels x0 up to x1 - 1 of row y (x0 < x1).
typedef void (*PLAT_RASTER_SPAN)(void* context, LONG y, LONG x0, LONG x1);

VPLX_BEGIN_DECLS
// An empty outline; NULL when memory is short.
PLAT_RASTER* PlatRasterCreate(void);
void PlatRasterDelete(PLAT_RASTER* r);
// Forgets every figure.
void PlatRasterReset(PLAT_RASTER* r);
// A new figure at a point; lines and Beziers from the current point; the figure's end
// (closed: a line back to its start is part of the figure). FALSE when memory is short or no
// figure is open.
BOOL PlatRasterBegin(PLAT_RASTER* r, LONG x, LONG y);
BOOL PlatRasterLine(PLAT_RASTER* r, LONG x, LONG y);
BOOL PlatRasterBezier(PLAT_RASTER* r, LONG x1, LONG y1, LONG x2, LONG y2, LONG x3, LONG y3);
BOOL PlatRasterEnd(PLAT_RASTER* r, BOOL closed);
// Calls `span` for every covered run inside `limit` (pixels left..right-1, top..bottom-1), row
// by row from the top: the figures' area (every figure taken as closed) under the winding rule
// or the alternate rule. FALSE when memory is short.
BOOL PlatRasterFill(PLAT_RASTER* r, BOOL winding, const RECTL* limit, PLAT_RASTER_SPAN span, void* context);
// The same for the stroke of the figures with a pen `width` dots wide (at least 1).
BOOL PlatRasterStroke(PLAT_RASTER* r, LONG width, const RECTL* limit, PLAT_RASTER_SPAN span, void* context);
VPLX_END_DECLS
