// The encoders of the inner command records. Each reserves its record at the writer's tail,
// fills every byte of it (reserved and fill bytes are 0) and returns the record's address, or
// NULL when the reservation failed or its input is refused (then nothing is written).
#pragma once
#include <windows.h>
#include "cmd_writer.h"
#include "gr_draw_types.h"

VPLX_BEGIN_DECLS

// 16: rectangle. Kinds 5 and 6 are 24 bytes (no second rectangle); other kinds 40 bytes with
// the second rectangle (zeros when none is given).
BYTE* CmdPutRect(CommandWriter* w, const RECTL* rect, const RECTL* second, BYTE kind);
// 19: span list: `count` entries of three values {y, first x, last x} (entries[3 * i ...]),
// written as 16-bit values, or as 32-bit values when `flags` has CMD_SPAN_WIDE. No entries:
// refused.
BYTE* BltSpanRecord(CommandWriter* w, BYTE flags, const RECTL* bounds, const INT32* entries, DWORD count);

// 32: image. `bits` is the first (top) row; rows follow each other `row bytes` apart, or lie
// one row before the previous one in memory with `bottomUp`. `flags`: bits 0-3 the format code
// (0 one bit, 1 four bits, 2 eight bits, 4 24 bits), bits 6-7 and 8-23 carried into the header.
// `palette` (3 bytes per entry) or NULL. Depending on the device's print method the record is
// written in one piece (CmdPutImagePlain) or with its rows in chunks of at most 1 MiB; on a
// device without colour (or in monochrome) a plain 24-bit image goes out as 8-bit grey. When
// no block for the rows can be had, the record is finished by writing the rest of it straight
// to the output. The result only tells success: when a flush happened while the rows were
// written, the header it points to has been sent already and its block may be reused.
BYTE* CmdPutImage(CommandWriter* w, LONG dstLeft, LONG dstTop, LONG dstWidth, LONG dstHeight, LONG srcX, LONG srcY,
                  LONG srcWidth, LONG rows, DWORD flags, const BYTE* bits, const BYTE* palette, BOOL bottomUp);
// The image record in one reservation, without the grey form.
BYTE* CmdPutImagePlain(CommandWriter* w, LONG dstLeft, LONG dstTop, LONG dstWidth, LONG dstHeight, LONG srcX, LONG srcY,
                       LONG srcWidth, LONG rows, DWORD flags, const BYTE* bits, const BYTE* palette, BOOL bottomUp);

// 48: colour record from a colour state (colours with red in the low byte).
BYTE* CmdPutColor(CommandWriter* w, const ColorState* state);
// 49: raster operation, the ROP3 code as it is.
BYTE* CmdPutRop(CommandWriter* w, BYTE rop3);
// 50: background mode (1 transparent, 2 opaque).
BYTE* CmdPutBkMode(CommandWriter* w, BYTE mode);
// 51: line width in dots, 32-bit dash pattern (0xFFFFFFFF solid), dots per pattern bit.
BYTE* CmdPutLineWidth(CommandWriter* w, INT16 width, DWORD dashPattern, BYTE styleUnit);
// 52: line style phase in pattern bits.
BYTE* CmdPutLineStyleOffset(CommandWriter* w, BYTE phase);
// 53: end cap (0 round, 1 flat, 2 square).
BYTE* CmdPutLineCap(CommandWriter* w, BYTE cap);
// 54: join (0 round, 1 bevel, 2 miter) and the miter limit already multiplied by 256.
BYTE* CmdPutLineJoin(CommandWriter* w, BYTE join, DWORD miterLimit256);
// 55: clip reset.
BYTE* CmdPutClipReset(CommandWriter* w);
// 64: brush pattern of a realized brush; kinds other than 0, 2 and 3 (or kind 3 with other
// than 1 or 24 bits per pixel) are refused.
BYTE* CmdPutBrushPattern(CommandWriter* w, const RealizedBrush* brush);
// The brush origin has no record of its own: nothing is written, TRUE.
BOOL CmdPutBrushOrigin(CommandWriter* w, LONG x, LONG y);

// 80 and 86: font definitions (86 for glyph-bitmap download fonts).
BYTE* CmdPutFontDef(CommandWriter* w, const FontSelectRecord* font);
BYTE* CmdPutFontDefEx(CommandWriter* w, const FontSelectRecord* font);
// 81: a glyph at a position, and the same with the glyph's outline (a path in the form of the
// path records' subpaths).
BYTE* CmdPutGlyph(CommandWriter* w, const RECTL* cell, LONG x, LONG y, WORD code);
BYTE* CmdPutGlyphPath(CommandWriter* w, const RECTL* cell, LONG x, LONG y, WORD code, const BYTE* outline,
                      DWORD outlineLength);
// 82: text string with one advance for all characters or one per character (other advance
// counts are refused).
BYTE* CmdPutText(CommandWriter* w, const RECTL* background, LONG x, LONG y, const WCHAR* chars, const INT16* advances,
                 DWORD charCount, DWORD advanceCount);
// 83 (glyph cache in use) or 87: glyph bitmap. `filledLength` is the bits' length with fill
// bytes (rounded up to 4 here), `length` without; no bits when `filledLength` is 0.
BYTE* CmdPutGlyphBitmap(CommandWriter* w, BOOL cached, const RECTL* cell, BYTE flags, WORD code, LONG x, LONG y,
                        LONG bitmapLeft, LONG bitmapTop, const SIZEL* bitmapSize, const BYTE* bits, DWORD filledLength,
                        DWORD length, BYTE compression);
// 84: glyph download; refused when the bits, their length or their filled length is missing.
BYTE* CmdPutGlyphDownload(CommandWriter* w, BYTE flags, WORD code, const SIZEL* bitmapSize, const BYTE* bits,
                          DWORD filledLength, DWORD length, BYTE compression);
// 85: glyph run of downloaded glyphs.
BYTE* CmdPutGlyphRun(CommandWriter* w, const RECTL* background, BYTE flags, LONG x, LONG y, const GlyphRunEntry* entries,
                     DWORD count);

// 96 and 97: page start (printable size in dots, resolutions) and page end.
BYTE* CmdPutPageStart(CommandWriter* w, DWORD width, DWORD height, WORD xResolution, WORD yResolution);
BYTE* CmdPutPageEnd(CommandWriter* w);

VPLX_END_DECLS
