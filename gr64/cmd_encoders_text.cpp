// Encoders of the text records: font definitions, glyphs at a position (with or without their
// outline), text strings, glyph bitmaps, glyph downloads and glyph runs.
#include "cmd_encoders.h"
#include "cmd_encode_util.h"
#include "stream_records.h"

static const RECTL g_emptyRect = {0, 0, 0, 0};

// Number of 2-byte units of the face name before the first unit of two zero bytes; a name
// without such a unit is taken whole (the field's 130 units), never read beyond its field.
static UINT FaceNameUnits(const FontSelectRecord* f)
{
    UINT n = 0;
    while (n < FONT_NAME_BYTES / 2 && (f->faceName[2 * n] || f->faceName[2 * n + 1])) n++;
    return n;
}

static UINT FontFlags(const FontSelectRecord* f)
{
    UINT flags = 0;
    if (f->italic) flags |= CMD_FONT_ITALIC;
    if (f->bold) flags |= CMD_FONT_BOLD;
    if (f->boldAgain) flags |= CMD_FONT_BOLD_AGAIN;
    switch (f->renderKind) {
    case 1: flags |= CMD_FONT_RENDER1; break;
    case 2: flags |= CMD_FONT_RENDER2; break;
    case 3: flags |= CMD_FONT_RENDER3; break;
    case 4: flags |= CMD_FONT_RENDER4; break;
    default: break;
    }
    if (f->textKind == FONT_TEXT_GLYPH_INDICES) flags |= CMD_FONT_RENDER3;
    if (f->vertical) flags |= CMD_FONT_VERTICAL;
    if (f->reserved == 1) flags |= CMD_FONT_RESERVED;
    if (f->renderKind != FONT_RENDER_NAMED) flags |= CMD_FONT_NOT_NAMED;
    return flags;
}

// The fields both font definitions share; `nameOffset` decides the form.
static BYTE* PutFontDefinition(CommandWriter* w, const FontSelectRecord* f, BYTE opcode, UINT nameOffset)
{
    if (!f) return NULL;
    UINT n = FaceNameUnits(f);
    SIZE_T size = StreamRoundDown4(2 * n + nameOffset + 4);
    BYTE* p = CmdReserveCleared(w, size);
    if (!p) return NULL;
    p[0] = opcode;
    if (opcode == CMD_OP_FONT_DEF) {
        p[2] = f->charSet;
        p[3] = f->pitchAndFamily;
    } else {
        p[1] = f->charSet;
        p[2] = f->pitchAndFamily;
    }
    StreamPutU16(p, CMD_FONT_OFS_FLAGS, FontFlags(f));
    StreamPutU16(p, CMD_FONT_OFS_WEIGHT, f->weight);
    StreamPutU16(p, CMD_FONT_OFS_ESCAPEMENT, (UINT)(UINT16)f->escapement);
    StreamPutU16(p, CMD_FONT_OFS_EM_WIDTH, (UINT)(UINT16)f->emWidth);
    StreamPutU16(p, CMD_FONT_OFS_EM_HEIGHT, (UINT)(UINT16)f->emHeight);
    StreamPutU16(p, CMD_FONT_OFS_SIZE, (UINT)size);
    StreamPutU16(p, CMD_FONT_OFS_LEADING, (UINT)(UINT16)f->leading);
    StreamPutU16(p, CMD_FONT_OFS_DEFAULT_CHAR, f->defaultChar);
    memcpy(p + nameOffset, f->faceName, 2 * n);
    return p;
}

BYTE* CmdPutFontDef(CommandWriter* w, const FontSelectRecord* font)
{
    return PutFontDefinition(w, font, CMD_OP_FONT_DEF, CMD_FONT_OFS_NAME);
}

BYTE* CmdPutFontDefEx(CommandWriter* w, const FontSelectRecord* font)
{
    return PutFontDefinition(w, font, CMD_OP_FONT_DEF_EX, CMD_FONT_EX_OFS_NAME);
}

// The first 36 bytes of both glyph records.
static void PutGlyphHeader(BYTE* p, UINT32 size, BYTE outline, const RECTL* cell, LONG x, LONG y, WORD code)
{
    p[0] = CMD_OP_GLYPH;
    p[CMD_GLYPH_OFS_OUTLINE_FLAG] = outline;
    StreamPutU32(p, CMD_OFS_SIZE, size);
    StreamPutRect(p, CMD_OFS_RECT, cell ? cell : &g_emptyRect);
    StreamPutU32(p, CMD_GLYPH_OFS_X, (UINT32)x);
    StreamPutU32(p, CMD_GLYPH_OFS_Y, (UINT32)y);
    StreamPutU16(p, CMD_GLYPH_OFS_CODE, code);
}

BYTE* CmdPutGlyph(CommandWriter* w, const RECTL* cell, LONG x, LONG y, WORD code)
{
    BYTE* p = CmdReserveCleared(w, CMD_GLYPH_BYTES);
    if (!p) return NULL;
    PutGlyphHeader(p, CMD_GLYPH_BYTES, 0, cell, x, y, code);
    return p;
}

BYTE* CmdPutGlyphPath(CommandWriter* w, const RECTL* cell, LONG x, LONG y, WORD code, const BYTE* outline,
                      DWORD outlineLength)
{
    if (outlineLength && !outline) return NULL;
    SIZE_T size = StreamRoundDown4((SIZE_T)outlineLength + CMD_GLYPH_BYTES + 3);
    BYTE* p = CmdReserveCleared(w, size);
    if (!p) return NULL;
    PutGlyphHeader(p, (UINT32)size, 1, cell, x, y, code);
    if (outlineLength) memcpy(p + CMD_GLYPH_OFS_OUTLINE, outline, outlineLength);
    return p;
}

BYTE* CmdPutText(CommandWriter* w, const RECTL* background, LONG x, LONG y, const WCHAR* chars, const INT16* advances,
                 DWORD charCount, DWORD advanceCount)
{
    // The record says only "one advance" or "one per character" and holds a 16-bit count.
    if (charCount > 0xFFFF) return NULL;
    if (advanceCount != 1 && advanceCount != charCount) return NULL;
    if ((charCount && !chars) || (advanceCount && !advances)) return NULL;
    SIZE_T data = 2 * (SIZE_T)advanceCount + 2 * (SIZE_T)charCount;
    SIZE_T size = CMD_TEXT_HEADER_BYTES + StreamRoundUp4(data);
    BYTE* p = CmdReserveCleared(w, size);
    if (!p) return NULL;
    p[0] = CMD_OP_TEXT;
    p[CMD_TEXT_OFS_FLAGS] = (advanceCount > 1 && advanceCount == charCount) ? CMD_TEXT_PER_CHAR_ADVANCE : 0;
    StreamPutU32(p, CMD_OFS_SIZE, (UINT32)size);
    StreamPutRect(p, CMD_OFS_RECT, background ? background : &g_emptyRect);
    StreamPutU32(p, CMD_TEXT_OFS_X, (UINT32)x);
    StreamPutU32(p, CMD_TEXT_OFS_Y, (UINT32)y);
    StreamPutU16(p, CMD_TEXT_OFS_COUNT, charCount);
    UINT at = CMD_TEXT_OFS_DATA;
    for (DWORD i = 0; i < advanceCount; i++, at += 2) StreamPutU16(p, at, (UINT)(UINT16)advances[i]);
    for (DWORD i = 0; i < charCount; i++, at += 2) StreamPutU16(p, at, (UINT)chars[i]);
    return p;
}

BYTE* CmdPutGlyphBitmap(CommandWriter* w, BOOL cached, const RECTL* cell, BYTE flags, WORD code, LONG x, LONG y,
                        LONG bitmapLeft, LONG bitmapTop, const SIZEL* bitmapSize, const BYTE* bits, DWORD filledLength,
                        DWORD length, BYTE compression)
{
    // The record holds `length` bytes of bits inside their filled length, never more.
    if (length > filledLength || (length && !bits)) return NULL;
    SIZE_T padded = StreamRoundUp4(filledLength);
    SIZE_T size = CMD_GBMP_HEADER_BYTES + padded;
    BYTE* p = CmdReserveCleared(w, size);
    if (!p) return NULL;
    p[0] = cached ? CMD_OP_GLYPH_BITMAP_CACHED : CMD_OP_GLYPH_BITMAP;
    p[CMD_GBMP_OFS_FLAGS] = flags;
    StreamPutU32(p, CMD_OFS_SIZE, (UINT32)size);
    StreamPutRect(p, CMD_OFS_RECT, cell ? cell : &g_emptyRect);
    StreamPutU32(p, CMD_GBMP_OFS_X, (UINT32)x);
    StreamPutU32(p, CMD_GBMP_OFS_Y, (UINT32)y);
    StreamPutU32(p, CMD_GBMP_OFS_BITS_OFFSET, padded ? CMD_GBMP_HEADER_BYTES : 0);
    StreamPutU32(p, CMD_GBMP_OFS_LEFT, (UINT32)bitmapLeft);
    StreamPutU32(p, CMD_GBMP_OFS_TOP, (UINT32)bitmapTop);
    StreamPutU32(p, CMD_GBMP_OFS_WIDTH, bitmapSize ? (UINT32)bitmapSize->cx : 0);
    StreamPutU32(p, CMD_GBMP_OFS_HEIGHT, bitmapSize ? (UINT32)bitmapSize->cy : 0);
    StreamPutU32(p, CMD_GBMP_OFS_LENGTH, length);
    StreamPutU16(p, CMD_GBMP_OFS_CODE, code);
    p[CMD_GBMP_OFS_COMPRESSION] = compression;
    if (length) memcpy(p + CMD_GBMP_HEADER_BYTES, bits, length);
    return p;
}

BYTE* CmdPutGlyphDownload(CommandWriter* w, BYTE flags, WORD code, const SIZEL* bitmapSize, const BYTE* bits,
                          DWORD filledLength, DWORD length, BYTE compression)
{
    if (!bits || !filledLength || !length || length > filledLength) return NULL;
    SIZE_T size = StreamRoundDown4((SIZE_T)filledLength + CMD_GDL_HEADER_BYTES + 3);
    BYTE* p = CmdReserveCleared(w, size);
    if (!p) return NULL;
    p[0] = CMD_OP_GLYPH_DOWNLOAD;
    p[CMD_GDL_OFS_FLAGS] = flags;
    StreamPutU32(p, CMD_OFS_SIZE, (UINT32)size);
    StreamPutU32(p, CMD_GDL_OFS_LENGTH, length);
    StreamPutU32(p, CMD_GDL_OFS_WIDTH, bitmapSize ? (UINT32)bitmapSize->cx : 0);
    StreamPutU32(p, CMD_GDL_OFS_HEIGHT, bitmapSize ? (UINT32)bitmapSize->cy : 0);
    StreamPutU16(p, CMD_GDL_OFS_CODE, code);
    p[CMD_GDL_OFS_COMPRESSION] = compression;
    memcpy(p + CMD_GDL_HEADER_BYTES, bits, length);
    return p;
}

BYTE* CmdPutGlyphRun(CommandWriter* w, const RECTL* background, BYTE flags, LONG x, LONG y, const GlyphRunEntry* entries,
                     DWORD count)
{
    if (count > 0xFFFF || (count && !entries)) return NULL;
    SIZE_T size = CMD_GRUN_HEADER_BYTES + StreamRoundUp4((SIZE_T)count * CMD_GRUN_ENTRY_BYTES);
    BYTE* p = CmdReserveCleared(w, size);
    if (!p) return NULL;
    p[0] = CMD_OP_GLYPH_RUN;
    p[CMD_GRUN_OFS_FLAGS] = flags;
    StreamPutU32(p, CMD_OFS_SIZE, (UINT32)size);
    StreamPutRect(p, CMD_OFS_RECT, background ? background : &g_emptyRect);
    StreamPutU32(p, CMD_GRUN_OFS_X, (UINT32)x);
    StreamPutU32(p, CMD_GRUN_OFS_Y, (UINT32)y);
    StreamPutU16(p, CMD_GRUN_OFS_COUNT, count);
    BYTE* e = p + CMD_GRUN_HEADER_BYTES;
    for (DWORD i = 0; i < count; i++, e += CMD_GRUN_ENTRY_BYTES) {
        StreamPutU16(e, 0, (UINT)(UINT16)entries[i].dx);
        StreamPutU16(e, 2, (UINT)(UINT16)entries[i].dy);
        StreamPutU16(e, 4, entries[i].code);
    }
    return p;
}
