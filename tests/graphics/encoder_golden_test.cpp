// Byte-exact records of every encoder (apart from the image record, which has a file of its
// own): representative inputs, the rounding and fill rules of the variable records, and the
// inputs an encoder refuses (nothing is reserved, nothing reaches the output).
#include "stream_fixture.h"
#include <functional>
#include <string.h>

namespace {

// A wrong width, sign or byte order shows up in kR2: -1 and -2 must come out as FFFFFFFF and
// FEFFFFFF, and 0x100 low byte first as 00010000.
const RECTL kR1 = {1, 2, 3, 4};
const RECTL kR2 = {-1, 0x100, 0x7FFFFFFF, -2};
// The stored form of the two rectangles, written out by hand so that the expected bytes do not
// come from the same structures the encoders read. A change to kR1 or kR2 must be made here as
// well.
const char* kR1Hex = "01000000 02000000 03000000 04000000";
const char* kR2Hex = "FFFFFFFF 00010000 FFFFFF7F FEFFFFFF";

// Builds the input of the colour record. Colours are given as 0x00BBGGRR, so the low byte is
// stored first: 0x112233 becomes 33 22 11 in the expected bytes.
ColorState Color(BYTE bk, DWORD fg, DWORD bg, INT16 thirdFlag, DWORD third, INT32 usage, INT32 icm)
{
    ColorState c = {};
    c.bkMode = bk;
    c.color = fg;
    c.secondColor = bg;
    c.thirdColorFlag = thirdFlag;
    c.thirdColor = third;
    c.usage = usage;
    c.hostIcm = icm;
    return c;
}

// A realized brush with room for a 64 x 64 24-bpp pattern; pattern byte i = i * 7 + 1.
struct BrushBuf {
    // Points into the storage of mem, so a copied BrushBuf would still refer to the buffer of its
    // source. The instances in Cases() are therefore named statics that are used in place and not
    // copied.
    RealizedBrush* b;
    std::vector<BYTE> mem;
    // The vector starts out zeroed, so header fields that are not set below read 0. The pattern
    // area is 64 * 64 * 3 = 12288 bytes, whatever edge and depth the header claims.
    BrushBuf(INT16 kind, UINT16 bpp, UINT16 edge, INT32 icm = 0) : mem(REALIZED_BRUSH_PATTERN_OFS + 64 * 64 * 3)
    {
        b = (RealizedBrush*)mem.data();
        b->kind = kind;
        b->bitsPerPixel = bpp;
        b->patternSize = edge;
        b->hostIcm = icm;
        // The values wrap at 256 (byte 36 is 253, byte 37 is 260 - 256 = 4) and repeat after 256
        // bytes, as 7 is odd. Neighbouring bytes differ, so a pattern copied from a shifted offset
        // shows.
        for (size_t i = REALIZED_BRUSH_PATTERN_OFS; i < mem.size(); i++)
            mem[i] = (BYTE)((i - REALIZED_BRUSH_PATTERN_OFS) * 7 + 1);
    }
    // The length is passed on because the pattern holds zero bytes: byte 73 is 73 * 7 + 1 = 512,
    // cut to 0. A string built from the bare pointer would end there.
    std::string Pattern(size_t n) const { return std::string((const char*)mem.data() + REALIZED_BRUSH_PATTERN_OFS, n); }
};

// Fixed metrics for the font cases, so that FontFields can spell them as constants: weight 700 is
// 0x02BC and reads BC02, escapement 90 reads 5A00, the default character 0x30FB reads FB30. Style
// fields stay 0 unless a case sets them.
FontSelectRecord Font(const char* face, BYTE render, BYTE textKind)
{
    FontSelectRecord f = {};
    f.charSet = 0x80;
    f.pitchAndFamily = 0x31;
    f.weight = 700;
    f.escapement = 90;
    f.emWidth = 0x40;
    f.emHeight = 0x50;
    f.leading = 3;
    f.defaultChar = 0x30FB;
    f.renderKind = render;
    f.textKind = textKind;
    // strncpy fills the rest of the field with zeros and adds no terminator to a name as long as
    // the field. The names passed here are shorter; fullName covers the other case.
    strncpy((char*)f.faceName, face, sizeof f.faceName);
    return f;
}

// The common part of both font records behind the name offset: 16 bytes from offset 4.
std::string FontFields(const char* flags, const char* size)
{
    // The pieces add up to 2 + 8 + 2 + 4 + 4 = 20 bytes, so with the 4 bytes in front of them the
    // name starts at offset 24 in the first form. The size argument is the length of the whole
    // record: "Arial" with 3 zeros gives 24 + 8 = 32, written 2000.
    return H(flags) + H("BC02 5A00 4000 5000") + H(size) + Rep(0, 4) + H("0300 FB30");
}

// One encoder call and its outcome. An empty expect means that put must return null, so a call
// that succeeds without writing cannot be listed here and has a test of its own.
struct Case {
    const char* name;
    std::function<BYTE*(CommandWriter*)> put;
    std::string expect;  // the record's bytes; empty: refused
};

// Builds the table anew for each test that walks it. The inputs are static for two reasons: the
// lambdas can name them without a capture, and their addresses stay valid after the function has
// returned.
std::vector<Case> Cases()
{
    static const WCHAR chars5[] = u"Hello";
    static const INT16 adv1[] = {-7};
    static const INT16 adv3[] = {10, -20, 300};
    static const BYTE bits5[] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    static const BYTE outline5[] = {1, 2, 3, 4, 5};
    // Each entry becomes three 16-bit values, 18 bytes for the run. The negative offsets and
    // 0xFFFF show that the values are stored whole: -3 reads FDFF.
    static const GlyphRunEntry run3[] = {{0, 0, 0x41}, {12, -3, 0x42}, {-1, 256, 0xFFFF}};
    // Nine numbers make three entries of three. With 0x0A they are stored as 16-bit values: 8 + 16
    // + 18 = 42 bytes, filled up to 44 (2C). The values -2 and 0x7FFF lie within the signed 16-bit
    // range.
    static const INT32 spans3[] = {10, 1, 5, 11, -2, 0x7FFF, 12, 3, 3};
    // 0x12345 and 0x10000 do not fit 16 bits, so a narrowed entry would show. With 0x12 the record
    // is 8 + 16 + 12 = 36 bytes (24) and needs no fill.
    static const INT32 span1[] = {0x12345, 0, 0x10000};
    static const SIZEL sz = {9, 17};
    // The pattern length follows from edge and depth: 32 * 32 / 8 = 128 (8000) at 1 bpp and 32 *
    // 32 * 3 = 3072 (000C) at 24 bpp. For big it would be 256 * 256 * 3 = 196608, beyond both a
    // 16-bit length and the buffer, so the refusal has to come from the header fields, before the
    // pattern is read.
    static BrushBuf mono(BRUSH_KIND_MONO_PATTERN, 1, 32), colour(BRUSH_KIND_COLOR_PATTERN, 24, 32, 1),
        colourMono(BRUSH_KIND_COLOR_PATTERN, 1, 32), mono16(BRUSH_KIND_MONO_PATTERN, 1, 16),
        mono8(BRUSH_KIND_MONO_PATTERN, 1, 8), solid(BRUSH_KIND_SOLID, 0, 0, 1), badBits(BRUSH_KIND_COLOR_PATTERN, 8, 32),
        badKind(1, 1, 32), big(BRUSH_KIND_COLOR_PATTERN, 24, 256);
    static FontSelectRecord fullName = Font("", FONT_RENDER_NAMED, FONT_TEXT_UNICODE);
    // Overwrites the terminator too, so the encoder has to stop at the end of the field by itself.
    // The expected record is 24 + 260 + 4 = 288 bytes, written 2001.
    memset(fullName.faceName, 'x', sizeof fullName.faceName);

    // The cases follow the record number in the first byte. Where a record carries its own length,
    // that length counts the header and the fill bytes: a rectangle record is 8 + 16 + 16 = 40
    // (28) with the second rectangle or its zeros, and 8 + 16 = 24 (18) in the short form.
    return {
        // 16: rectangle
        {"rect fill with second", [](CommandWriter* w) { return CmdPutRect(w, &kR1, &kR2, 1); },
         H("10 00 01 00 28000000") + H(kR1Hex) + H(kR2Hex)},
        {"rect fill without second", [](CommandWriter* w) { return CmdPutRect(w, &kR1, nullptr, 1); },
         H("10 00 01 00 28000000") + H(kR1Hex) + Rep(0, 16)},
        {"rect clip is short", [](CommandWriter* w) { return CmdPutRect(w, &kR2, &kR1, 5); },
         H("10 00 05 00 18000000") + H(kR2Hex)},
        {"rect kind 6 is short", [](CommandWriter* w) { return CmdPutRect(w, &kR1, nullptr, 6); },
         H("10 00 06 00 18000000") + H(kR1Hex)},
        {"rect without rectangle", [](CommandWriter* w) { return CmdPutRect(w, nullptr, nullptr, 1); }, ""},
        // 19: span list
        {"span 16-bit entries, 2 fill bytes", [](CommandWriter* w) { return BltSpanRecord(w, 0x0A, &kR1, spans3, 3); },
         H("13 00 0A 00 2C000000") + H(kR1Hex) + H("0A00 0100 0500 0B00 FEFF FF7F 0C00 0300 0300 0000")},
        {"span 32-bit entries", [](CommandWriter* w) { return BltSpanRecord(w, 0x12, &kR1, span1, 1); },
         H("13 00 12 00 24000000") + H(kR1Hex) + H("45230100 00000000 00000100")},
        {"span without entries", [](CommandWriter* w) { return BltSpanRecord(w, 0x0A, &kR1, spans3, 0); }, ""},
        // 48: colour
        {"color foreground only",
         [](CommandWriter* w) {
             // Mode 1 leaves the background colour out although it is set to 0xFFFFFF. The length
             // in the second byte is 4 + 3 filled up to 8.
             ColorState c = Color(1, 0x112233, 0xFFFFFF, 0, 0, 0, 0);
             return CmdPutColor(w, &c);
         },
         H("30 08 01 00 332211 00")},
        {"color with background",
         [](CommandWriter* w) {
             // Mode 2 adds the background colour and the bit 0x08 in the third byte. Two colours
             // take 4 + 6 = 10 bytes, filled up to 12 (0C).
             ColorState c = Color(2, 0xAABBCC, 0x010203, 0, 0, 0, 0);
             return CmdPutColor(w, &c);
         },
         H("30 0C 09 00 CCBBAA 030201 0000")},
        {"color with third only",
         [](CommandWriter* w) {
             // The third colour moves up directly behind the foreground when no background is
             // written, so a reader needs the bits to tell them apart: 0x10 marks the third, and
             // 0x08 stays clear.
             ColorState c = Color(1, 0x0000FF, 0x123456, 1, 0x00FF00, 3, 0);
             return CmdPutColor(w, &c);
         },
         H("30 0C 11 00 FF0000 00FF00 0000")},
        {"color with three, text usage, host ICM",
         [](CommandWriter* w) {
             // All three colours give 0x01 + 0x08 + 0x10 = 0x19; usage 2 together with the ICM
             // field adds 0xC0, which makes D9. The 4 + 9 = 13 bytes are filled up to 16 (10).
             ColorState c = Color(2, 0x010203, 0x040506, 1, 0x070809, 2, 1);
             return CmdPutColor(w, &c);
         },
         H("30 10 D9 00 030201 060504 090807 000000")},
        {"color ignores a colour's top byte",
         [](CommandWriter* w) {
             // The colour is cut to three bytes, so the FF must not spill into the fill byte that
             // follows 56 34 12.
             ColorState c = Color(1, 0xFF123456, 0, 0, 0, 1, 0);
             return CmdPutColor(w, &c);
         },
         H("30 08 01 00 563412 00")},
        // 49-55: small state records
        {"rop PATCOPY as is", [](CommandWriter* w) { return CmdPutRop(w, 0xF0); }, H("31 F0 00 00")},
        {"rop other as is", [](CommandWriter* w) { return CmdPutRop(w, 0x5A); }, H("31 5A 00 00")},
        {"rop SRCCOPY", [](CommandWriter* w) { return CmdPutRop(w, 0xCC); }, H("31 CC 00 00")},
        {"background mode", [](CommandWriter* w) { return CmdPutBkMode(w, 2); }, H("32 02 00 00")},
        {"line width", [](CommandWriter* w) { return CmdPutLineWidth(w, 0x1234, 0xF0F0F00F, 4); }, H("33 04 3412 0FF0F0F0")},
        {"line width negative", [](CommandWriter* w) { return CmdPutLineWidth(w, -2, 0xFFFFFFFF, 1); },
         H("33 01 FEFF FFFFFFFF")},
        {"line style phase", [](CommandWriter* w) { return CmdPutLineStyleOffset(w, 31); }, H("34 1F 00 00")},
        {"line cap", [](CommandWriter* w) { return CmdPutLineCap(w, 2); }, H("35 02 00 00")},
        {"line join", [](CommandWriter* w) { return CmdPutLineJoin(w, 2, 10 * 256); }, H("36 02 0000 000A0000")},
        {"clip reset", [](CommandWriter* w) { return CmdPutClipReset(w); }, H("37 00 00 00")},
        // 64: brush pattern
        {"brush solid", [](CommandWriter* w) { return CmdPutBrushPattern(w, solid.b); }, H("40 40 00 01 0000 0000")},
        {"brush 1-bpp 32", [](CommandWriter* w) { return CmdPutBrushPattern(w, mono.b); },
         H("40 80 20 01 8000") + mono.Pattern(128) + Rep(0, 2)},
        {"brush 24-bpp 32 host ICM", [](CommandWriter* w) { return CmdPutBrushPattern(w, colour.b); },
         H("40 C1 20 01 000C") + colour.Pattern(3072) + Rep(0, 2)},
        {"brush kind 3 at 1 bpp", [](CommandWriter* w) { return CmdPutBrushPattern(w, colourMono.b); },
         H("40 80 20 01 8000") + colourMono.Pattern(128) + Rep(0, 2)},
        {"brush edge 16", [](CommandWriter* w) { return CmdPutBrushPattern(w, mono16.b); },
         H("40 80 10 01 2000") + mono16.Pattern(32) + Rep(0, 2)},
        {"brush other edge reads 0", [](CommandWriter* w) { return CmdPutBrushPattern(w, mono8.b); },
         H("40 80 00 01 0800") + mono8.Pattern(8) + Rep(0, 2)},
        {"brush kind 3 at 8 bpp refused", [](CommandWriter* w) { return CmdPutBrushPattern(w, badBits.b); }, ""},
        {"brush kind 1 refused", [](CommandWriter* w) { return CmdPutBrushPattern(w, badKind.b); }, ""},
        {"brush beyond 16-bit length refused", [](CommandWriter* w) { return CmdPutBrushPattern(w, big.b); }, ""},
        {"brush none", [](CommandWriter* w) { return CmdPutBrushPattern(w, nullptr); }, ""},
        // 80 and 86: font definitions
        {"font named, odd name: 2 zero bytes follow",
         [](CommandWriter* w) {
             FontSelectRecord f = Font("Arial", FONT_RENDER_NAMED, FONT_TEXT_UNICODE);
             // The three style fields raise the first flag byte from 08, as in the plain named
             // fonts below, to 2B.
             f.italic = f.bold = f.boldAgain = 1;
             return CmdPutFontDef(w, &f);
         },
         H("50 00 80 31") + FontFields("2B00", "2000") + "Arial" + Rep(0, 3)},
        {"font outlines, glyph indices, vertical: 4 zero bytes follow",
         [](CommandWriter* w) {
             // The name is brought to an even length, gets at least 2 zero bytes, and the total is
             // rounded up to a multiple of 4. For "Symbol1" that is 8, then 10, then 12, so 5
             // zeros follow the 7 letters and the record is 24 + 12 = 36 bytes (24).
             FontSelectRecord f = Font("Symbol1", FONT_RENDER_OUTLINES, FONT_TEXT_GLYPH_INDICES);
             f.vertical = 1;
             f.reserved = 1;
             return CmdPutFontDef(w, &f);
         },
         H("50 00 80 31") + FontFields("D022", "2400") + "Symbol1" + Rep(0, 5)},
        {"font render kinds 1 and 3",
         [](CommandWriter* w) {
             // Two records in one case: the same font is written again with another render kind,
             // and the expected bytes are both records in a row. Between them the flags differ
             // just in the first byte, 04 and 10.
             FontSelectRecord f = Font("Ab", 1, FONT_TEXT_UNICODE);
             BYTE* p = CmdPutFontDef(w, &f);
             f.renderKind = 3;
             // Hands back the first record, because the test compares the result with the start of
             // the block. A failure of either call makes the case fail, and after a failed first
             // call the second is not tried.
             return p && CmdPutFontDef(w, &f) ? p : nullptr;
         },
         H("50 00 80 31") + FontFields("0420", "1C00") + "Ab" + Rep(0, 2) + H("50 00 80 31") + FontFields("1020", "1C00") +
             "Ab" + Rep(0, 2)},
        {"font empty name",
         [](CommandWriter* w) {
             // Even without a letter the name area takes 4 zero bytes, so the record is 28 bytes
             // (1C).
             FontSelectRecord f = Font("", 2, 2);
             return CmdPutFontDef(w, &f);
         },
         H("50 00 80 31") + FontFields("0800", "1C00") + Rep(0, 4)},
        {"font name filling its field stops at the field", [](CommandWriter* w) { return CmdPutFontDef(w, &fullName); },
         H("50 00 80 31") + FontFields("0800", "2001") + Rep('x', 260) + Rep(0, 4)},
        {"font second form",
         [](CommandWriter* w) {
             FontSelectRecord f = Font("Arial", FONT_RENDER_DOWNLOAD, FONT_TEXT_UNICODE);
             // The second form has 8 more zero bytes between the common fields and the name, so
             // the name starts at 32 and the record is 32 + 8 = 40 bytes (28).
             return CmdPutFontDefEx(w, &f);
         },
         H("56 80 31 00") + FontFields("0020", "2800") + Rep(0, 8) + "Arial" + Rep(0, 3)},
        // 81: glyph
        {"glyph", [](CommandWriter* w) { return CmdPutGlyph(w, &kR1, 11, -5, 0x3042); },
         H("51 00 00 00 24000000") + H(kR1Hex) + H("0B000000 FBFFFFFF 4230 0000")},
        {"glyph outline", [](CommandWriter* w) { return CmdPutGlyphPath(w, &kR1, 1, 2, 0x41, outline5, 5); },
         H("51 00 01 00 2C000000") + H(kR1Hex) + H("01000000 02000000 4100 0000 0102030405 000000")},
        {"glyph outline empty", [](CommandWriter* w) { return CmdPutGlyphPath(w, &kR1, 1, 2, 0x41, nullptr, 0); },
         H("51 00 01 00 24000000") + H(kR1Hex) + H("01000000 02000000 4100 0000")},
        {"glyph outline missing", [](CommandWriter* w) { return CmdPutGlyphPath(w, &kR1, 1, 2, 0x41, nullptr, 3); }, ""},
        // 82: text
        {"text 5 characters, one advance",
         [](CommandWriter* w) { return CmdPutText(w, &kR1, 100, 200, chars5, adv1, 5, 1); },
         H("52 00 00 00 30000000") + H(kR1Hex) + H("64000000 C8000000 0500 0000 F9FF") + H("4800 6500 6C00 6C00 6F00")},
        {"text advance per character", [](CommandWriter* w) { return CmdPutText(w, &kR1, 0, 0, chars5, adv3, 3, 3); },
         H("52 00 80 00 30000000") + H(kR1Hex) + Rep(0, 8) + H("0300 0000 0A00 ECFF 2C01 4800 6500 6C00")},
        {"text 2 characters one advance, 2 fill bytes",
         [](CommandWriter* w) { return CmdPutText(w, &kR1, 0, 0, chars5, adv1, 2, 1); },
         H("52 00 00 00 2C000000") + H(kR1Hex) + Rep(0, 8) + H("0200 0000 F9FF 4800 6500 0000")},
        {"text single character", [](CommandWriter* w) { return CmdPutText(w, &kR1, 0, 0, chars5, adv1, 1, 1); },
         H("52 00 00 00 28000000") + H(kR1Hex) + Rep(0, 8) + H("0100 0000 F9FF 4800")},
        {"text advance count that fits neither form",
         [](CommandWriter* w) { return CmdPutText(w, &kR1, 0, 0, chars5, adv3, 3, 2); }, ""},
        {"text without characters", [](CommandWriter* w) { return CmdPutText(w, &kR1, 0, 0, nullptr, adv1, 2, 1); }, ""},
        // 83 and 87: glyph bitmap
        {"glyph bitmap held by the printer",
         [](CommandWriter* w) { return CmdPutGlyphBitmap(w, TRUE, &kR1, 0x48, 0x61, 5, 6, 7, -8, &sz, nullptr, 0, 0, 0); },
         H("53 00 48 00 40000000") + H(kR1Hex) +
             H("05000000 06000000 00000000 07000000 F8FFFFFF 09000000 11000000 00000000 00000000 6100 00 00")},
        {"glyph bitmap with packed bits",
         [](CommandWriter* w) { return CmdPutGlyphBitmap(w, FALSE, &kR1, 0x08, 0x62, 5, 6, 7, 8, &sz, bits5, 8, 5, 2); },
         H("57 00 08 00 48000000") + H(kR1Hex) +
             H("05000000 06000000 40000000 07000000 08000000 09000000 11000000 05000000 00000000 6200 02 00") +
             H("A1A2A3A4A5 000000")},
        {"glyph bitmap longer than its filled length",
         [](CommandWriter* w) { return CmdPutGlyphBitmap(w, FALSE, &kR1, 8, 1, 0, 0, 0, 0, &sz, bits5, 4, 5, 0); }, ""},
        // 84: glyph download
        {"glyph download", [](CommandWriter* w) { return CmdPutGlyphDownload(w, 0x04, 0x1234, &sz, bits5, 8, 5, 2); },
         H("54 00 04 00 24000000 05000000 09000000 11000000 00000000 3412 02 00 A1A2A3A4A5 000000")},
        {"glyph download, filled length rounded up",
         [](CommandWriter* w) { return CmdPutGlyphDownload(w, 0x08, 1, &sz, bits5, 5, 5, 0); },
         H("54 00 08 00 24000000 05000000 09000000 11000000 00000000 0100 00 00 A1A2A3A4A5 000000")},
        {"glyph download without filled length",
         [](CommandWriter* w) { return CmdPutGlyphDownload(w, 0x08, 1, &sz, bits5, 0, 5, 0); }, ""},
        {"glyph download without length",
         [](CommandWriter* w) { return CmdPutGlyphDownload(w, 0x08, 1, &sz, bits5, 8, 0, 0); }, ""},
        {"glyph download without bits",
         [](CommandWriter* w) { return CmdPutGlyphDownload(w, 0x08, 1, &sz, nullptr, 8, 5, 0); }, ""},
        // 85: glyph run
        {"glyph run of 3", [](CommandWriter* w) { return CmdPutGlyphRun(w, &kR2, 0x08, 300, -4, run3, 3); },
         H("55 00 08 00 38000000") + H(kR2Hex) + H("2C010000 FCFFFFFF 0300 0000") +
             H("0000 0000 4100 0C00 FDFF 4200 FFFF 0001 FFFF 0000")},
        {"glyph run empty", [](CommandWriter* w) { return CmdPutGlyphRun(w, &kR1, 0x04, 0, 0, nullptr, 0); },
         H("55 00 04 00 24000000") + H(kR1Hex) + Rep(0, 12)},
        // 96 and 97: page
        {"page start", [](CommandWriter* w) { return CmdPutPageStart(w, 4760, 6814, 600, 1200); },
         H("60 000000 98120000 9E1A0000 5802 B004")},
        {"page end", [](CommandWriter* w) { return CmdPutPageEnd(w); }, H("61 00 00 00")},
    };
}

class EncoderGolden : public StreamTest {};

// Each case runs on an emptied writer and is checked twice: first as a reserved record in the
// block, then as the bytes that leave through the flush.
TEST_F(EncoderGolden, EveryRecordIsByteExact)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Drops what the case before left behind, so that the record lands at the start of the
        // first block, which the pointer check further down relies on.
        CmdBufReset(W());
        // Stale bytes in the block, so that a byte the encoder does not write shows.
        memset(W()->firstBlock.data, 0xEE, sizeof W()->firstBlock.data);
        BYTE* rec = c.put(W());
        // A refusal must leave no trace: no pointer, no pending bytes, and a flush that sends not
        // even an empty block header.
        if (c.expect.empty()) {
            EXPECT_EQ(rec, nullptr);
            EXPECT_EQ(W()->pending, 0u);
            EXPECT_EQ(FlushOut(), "");
            continue;
        }
        // A fatal check, as a null record would make the comparisons below meaningless. It ends
        // the whole loop, so the cases behind a failing one are not run.
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec, W()->firstBlock.data);
        // Pending counts the record without the block header; the flush puts that in front, as the
        // expected output shows.
        EXPECT_EQ(W()->pending, c.expect.size());
        std::string out = FlushOut();
        std::string want = Outer(0xF5, (uint32_t)c.expect.size()) + c.expect;
        EXPECT_EQ(out, want) << "first difference at " << FirstDiff(out, want) << "\n got  " << Hex(out) << "\n want "
                             << Hex(want);
    }
}

// The call succeeds without a record, an outcome the table cannot express because an empty
// expectation there stands for a null result.
TEST_F(EncoderGolden, BrushOriginWritesNothing)
{
    EXPECT_TRUE(CmdPutBrushOrigin(W(), 17, 255));
    EXPECT_EQ(W()->pending, 0u);
    EXPECT_EQ(FlushOut(), "");
}

TEST_F(EncoderGolden, EveryEncoderFailsWhenNoBlockCanBeHad)
{
    // Fill the first block so that every record needs a new block, and let allocations fail.
    ASSERT_NE(CmdBufReserve(W(), CMD_BLOCK_QUANTUM - 4), nullptr);
    // From here on an encoder that asks for another block gets none. The checks in the loop are
    // non-fatal, so the call that lifts this again is reached even when a case fails.
    PlatSetTestAllocFailure(0, 0xFFFFFFFF);
    size_t refused = 0, total = 0;
    for (const Case& c : Cases()) {
        // These return null for reasons of their own and would prove nothing about memory.
        if (c.expect.empty()) continue;
        total++;
        DWORD before = W()->pending;
        // A null result is not enough: a changed pending count would mean that part of a record
        // had been booked before the failure.
        if (!c.put(W()) && W()->pending == before) refused++;
        else ADD_FAILURE() << c.name << " wrote without memory";
    }
    PlatSetTestAllocFailure(0, 0);
    EXPECT_EQ(refused, total);
    // No half-made block may have been linked into the chain by the failed attempts.
    EXPECT_EQ(ChainBlocks(), 1u);
}

}  // namespace
