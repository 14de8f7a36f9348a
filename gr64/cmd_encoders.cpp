// Encoders of the geometry and drawing-state records: rectangle, span list, colour, raster
// operation, background mode, line attributes, clip reset, brush pattern, page start and end.
#include "cmd_encoders.h"
#include "cmd_encode_util.h"
#include "stream_records.h"
#include <string.h>

// Each encoder turns one drawing-state or geometry value into one record at the tail of the
// command writer. The order is the same throughout: refuse bad input, work out the size, reserve
// cleared space, then fill in the fields. Because refusal comes before the reservation, a NULL
// result leaves no partial record behind. Bytes not set afterwards stay 0 from the clearing, so
// padding and absent optional fields need no code. Records that hold just an opcode and one value
// byte share a single helper, while the variable-length ones compute their length and store it in
// the record.
static BYTE* PutSmall(CommandWriter* w, BYTE opcode, BYTE value)
{
    BYTE* p = CmdReserveCleared(w, CMD_SMALL_BYTES);
    if (!p) return NULL;
    p[0] = opcode;
    p[1] = value;
    return p;
}

BYTE* CmdPutRect(CommandWriter* w, const RECTL* rect, const RECTL* second, BYTE kind)
{
    if (!rect) return NULL;
    // The short record ends after the first rectangle, so a second one passed with these kinds is
    // ignored; writing it would run past the reservation.
    BOOL shortForm = kind == CMD_RECT_KIND_CLIP || kind == 6;
    DWORD size = shortForm ? CMD_RECT_SHORT_BYTES : CMD_RECT_LONG_BYTES;
    BYTE* p = CmdReserveCleared(w, size);
    if (!p) return NULL;
    p[0] = CMD_OP_RECT;
    p[CMD_RECT_OFS_KIND] = kind;
    StreamPutU32(p, CMD_OFS_SIZE, size);
    StreamPutRect(p, CMD_OFS_RECT, rect);
    if (!shortForm && second) StreamPutRect(p, CMD_RECT_OFS_SECOND, second);
    return p;
}

BYTE* BltSpanRecord(CommandWriter* w, BYTE flags, const RECTL* bounds, const INT32* entries, DWORD count)
{
    if (!bounds || !entries || count == 0) return NULL;
    BOOL wide = (flags & CMD_SPAN_WIDE) != 0;
    SIZE_T entryBytes = wide ? 12 : 6;
    // Checked by division so that the product cannot overflow. The bound also keeps the rounded
    // size within the 32-bit size field and the loop's 3 * count and i * 4 within a DWORD.
    if (count > (0xFFFFFFF0u - CMD_SPAN_OFS_DATA) / entryBytes) return NULL;
    SIZE_T dataLength = count * entryBytes;
    // Adding 3 before rounding down rounds up to a multiple of 4; the fill bytes after the last
    // entry stay 0.
    SIZE_T size = StreamRoundDown4(dataLength + CMD_SPAN_OFS_DATA + 3);
    BYTE* p = CmdReserveCleared(w, size);
    if (!p) return NULL;
    p[0] = CMD_OP_SPAN_LIST;
    p[CMD_SPAN_OFS_FLAGS] = flags;
    StreamPutU32(p, CMD_OFS_SIZE, (UINT32)size);
    StreamPutRect(p, CMD_OFS_RECT, bounds);
    BYTE* d = p + CMD_SPAN_OFS_DATA;
    for (DWORD i = 0; i < 3 * count; i++) {
        if (wide) StreamPutU32(d, i * 4, (UINT32)entries[i]);
        else StreamPutU16(d, i * 2, (UINT)(UINT16)entries[i]);
    }
    return p;
}

BYTE* CmdPutColor(CommandWriter* w, const ColorState* state)
{
    if (!state) return NULL;
    BOOL background = state->bkMode == BKMODE_OPAQUE_VALUE;
    BOOL third = state->thirdColorFlag != 0;
    UINT colours = 1 + (background ? 1 : 0) + (third ? 1 : 0);
    // Four bytes plus 3 per colour, rounded up to a multiple of 4: one colour gives 8, two give
    // 12, three give 16.
    DWORD size = (DWORD)StreamRoundDown4(3 * colours + 7);
    BYTE* p = CmdReserveCleared(w, size);
    if (!p) return NULL;
    BYTE flags = CMD_COLOR_ALWAYS;
    if (background) flags |= CMD_COLOR_HAS_BACKGROUND;
    if (third) flags |= CMD_COLOR_HAS_THIRD;
    if (state->usage == COLOR_USAGE_TEXT) flags |= CMD_COLOR_TEXT_USAGE;
    if (state->hostIcm) flags |= CMD_COLOR_HOST_ICM;
    p[0] = CMD_OP_COLOR;
    p[CMD_COLOR_OFS_SIZE] = (BYTE)size;
    p[CMD_COLOR_OFS_FLAGS] = flags;
    UINT at = CMD_COLOR_OFS_FOREGROUND;
    StreamPutU24(p, at, state->color);
    at += 3;
    if (background) {
        StreamPutU24(p, at, state->secondColor);
        at += 3;
    }
    // The colours are packed without gaps, so without a background the third one takes the
    // background's place. The flags tell which colours are present.
    if (third) StreamPutU24(p, at, state->thirdColor);
    return p;
}

BYTE* CmdPutRop(CommandWriter* w, BYTE rop3)
{
    // Every code goes out as it is: the printer combines pattern, source and destination by the
    // code, so PATCOPY on an image transfer must stay PATCOPY (sent as SRCCOPY it would print the
    // source). Fills send their pen or brush as the source and never reach here with PATCOPY.
    return PutSmall(w, CMD_OP_ROP, rop3);
}

BYTE* CmdPutBkMode(CommandWriter* w, BYTE mode) { return PutSmall(w, CMD_OP_BKMODE, mode); }

BYTE* CmdPutLineWidth(CommandWriter* w, INT16 width, DWORD dashPattern, BYTE styleUnit)
{
    BYTE* p = CmdReserveCleared(w, CMD_LINE_WIDTH_BYTES);
    if (!p) return NULL;
    p[0] = CMD_OP_LINE_WIDTH;
    p[1] = styleUnit;
    StreamPutU16(p, 2, (UINT)(UINT16)width);
    StreamPutU32(p, 4, dashPattern);
    return p;
}

BYTE* CmdPutLineStyleOffset(CommandWriter* w, BYTE phase) { return PutSmall(w, CMD_OP_LINE_STYLE_OFFSET, phase); }

BYTE* CmdPutLineCap(CommandWriter* w, BYTE cap) { return PutSmall(w, CMD_OP_LINE_CAP, cap); }

BYTE* CmdPutLineJoin(CommandWriter* w, BYTE join, DWORD miterLimit256)
{
    BYTE* p = CmdReserveCleared(w, CMD_LINE_JOIN_BYTES);
    if (!p) return NULL;
    p[0] = CMD_OP_LINE_JOIN;
    p[1] = join;
    // Bytes 2 and 3 stay 0. A miter limit of 10 arrives here as 2560.
    StreamPutU32(p, 4, miterLimit256);
    return p;
}

BYTE* CmdPutClipReset(CommandWriter* w) { return PutSmall(w, CMD_OP_CLIP_RESET, 0); }

BYTE* CmdPutBrushPattern(CommandWriter* w, const RealizedBrush* brush)
{
    if (!brush) return NULL;
    SIZE_T edge = brush->patternSize;
    SIZE_T n = 0;
    BOOL colour = FALSE;
    switch (brush->kind) {
    case BRUSH_KIND_SOLID: break;
    // One bit per pixel: an edge of 32 gives 128 bytes.
    case BRUSH_KIND_MONO_PATTERN: n = edge * edge / 8; break;
    case BRUSH_KIND_COLOR_PATTERN:
        if (brush->bitsPerPixel == 1) n = edge * edge / 8;
        else if (brush->bitsPerPixel == 24) {
            // Three bytes per pixel: an edge of 64 gives 12288 bytes. The 16-bit length admits
            // edges up to 147 (64827 bytes); 148 would need 65712 and is refused.
            n = edge * edge * 3;
            colour = TRUE;
        } else return NULL;
        break;
    default: return NULL;
    }
    // The length is a 16-bit field.
    if (n > 0xFFFF) return NULL;
    SIZE_T size = StreamRoundDown4(n + CMD_BRUSH_OFS_DATA + 3);
    BYTE* p = CmdReserveCleared(w, size);
    if (!p) return NULL;
    BYTE flags = 0;
    if (brush->kind != BRUSH_KIND_SOLID) flags |= CMD_BRUSH_PATTERN;
    if (brush->hostIcm) flags |= CMD_BRUSH_HOST_ICM;
    if (colour) flags |= CMD_BRUSH_24BPP;
    p[0] = CMD_OP_BRUSH_PATTERN;
    p[CMD_BRUSH_OFS_FLAGS] = flags;
    // Only these three edges are stored; another edge, such as 8, is written as 0 while its
    // pattern bytes and their length still go out.
    p[CMD_BRUSH_OFS_EDGE] = (edge == 16 || edge == 32 || edge == 64) ? (BYTE)edge : 0;
    p[CMD_BRUSH_OFS_ONE] = 1;
    StreamPutU16(p, CMD_BRUSH_OFS_LENGTH, (UINT)n);
    // A solid brush has n = 0, so its record is the header alone and the pattern is not touched.
    if (n) memcpy(p + CMD_BRUSH_OFS_DATA, RealizedBrushPattern(brush), n);
    return p;
}

BOOL CmdPutBrushOrigin(CommandWriter* w, LONG x, LONG y) { return TRUE; }

// The record has a fixed length and, unlike the rectangle or span list, stores no size field.
BYTE* CmdPutPageStart(CommandWriter* w, DWORD width, DWORD height, WORD xResolution, WORD yResolution)
{
    BYTE* p = CmdReserveCleared(w, CMD_PAGE_START_BYTES);
    if (!p) return NULL;
    p[0] = CMD_OP_PAGE_START;
    StreamPutU32(p, CMD_PAGE_OFS_WIDTH, width);
    StreamPutU32(p, CMD_PAGE_OFS_HEIGHT, height);
    StreamPutU16(p, CMD_PAGE_OFS_XRES, xResolution);
    StreamPutU16(p, CMD_PAGE_OFS_YRES, yResolution);
    return p;
}

BYTE* CmdPutPageEnd(CommandWriter* w) { return PutSmall(w, CMD_OP_PAGE_END, 0); }
