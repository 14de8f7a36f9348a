// The run-length packing of glyph bitmaps. A segment carries the zero bytes before its data in
// its header, then either one byte repeated (a run of three or more) or a few bytes as they
// are; zero bytes at the end are left out, the receiver fills them in.
#include "gr_text.h"

#define PACK_REPEAT 0x80
#define PACK_ZEROS_MAX 15
#define PACK_COUNT_MAX 7
#define PACK_EXT_STEP 255

namespace {

struct PackOut {
    BYTE* out;
    DWORD capacity;
    DWORD length;
    bool Byte(BYTE b)
    {
        if (length >= capacity) return false;
        out[length++] = b;
        return true;
    }
    // An extension: bytes of 255, then a final byte below 255.
    bool Extension(DWORD value)
    {
        for (; value >= PACK_EXT_STEP; value -= PACK_EXT_STEP)
            if (!Byte(PACK_EXT_STEP)) return false;
        return Byte((BYTE)value);
    }
};

// Bytes equal to source[at] from `at` on.
DWORD RunFrom(const BYTE* source, DWORD length, DWORD at)
{
    DWORD k = at + 1;
    while (k < length && source[k] == source[at]) k++;
    return k - at;
}

}  // namespace

LONG GlyphPackBits(const BYTE* source, DWORD length, BYTE* out, DWORD capacity)
{
    if (!source || !out) return -1;
    PackOut o = {out, capacity, 0};
    DWORD i = 0;
    while (i < length) {
        DWORD z = 0;
        while (i + z < length && source[i + z] == 0) z++;
        if (i + z == length) break;  // trailing zeros are not encoded
        DWORD start = i + z;
        DWORD followers = RunFrom(source, length, start) - 1;
        bool repeat = followers >= 2;
        DWORD count, taken;
        if (repeat) {
            count = followers - 1;
            taken = followers + 1;
        } else {
            // A literal ends at a zero byte, before four equal bytes, or before three equal
            // bytes followed by a zero; runs are counted from where a new value begins.
            DWORD k = start;
            while (k < length && source[k] != 0) {
                if (k == start || source[k] != source[k - 1]) {
                    DWORD run = RunFrom(source, length, k);
                    if (k > start && (run >= 4 || (run == 3 && k + 3 < length && source[k + 3] == 0))) break;
                }
                k++;
            }
            taken = k - start;
            count = taken - 1;
        }
        BYTE header = (BYTE)((repeat ? PACK_REPEAT : 0) | (z < PACK_ZEROS_MAX ? z : PACK_ZEROS_MAX) << 3 |
                             (count < PACK_COUNT_MAX ? count : PACK_COUNT_MAX));
        if (!o.Byte(header)) return -1;
        if (z >= PACK_ZEROS_MAX && !o.Extension(z - PACK_ZEROS_MAX)) return -1;
        if (count >= PACK_COUNT_MAX && !o.Extension(count - PACK_COUNT_MAX)) return -1;
        if (repeat) {
            if (!o.Byte(source[start])) return -1;
        } else {
            if (o.length + taken > o.capacity) return -1;
            for (DWORD k = 0; k < taken; k++) o.out[o.length++] = source[start + k];
        }
        i = start + taken;
    }
    return (LONG)o.length;
}

DWORD GlyphPack(PDEV* device, const GLYPHBITS* bits, BYTE* out, DWORD capacity, LONG rows, LONG rowBytes)
{
    (void)device;
    if (!bits || rows <= 0 || rowBytes <= 0) return 0;
    LONG n = GlyphPackBits(bits->aj, (DWORD)(rows * rowBytes), out, capacity);
    // The record holds the packed length in 16 bits: a larger one goes raw.
    return n > 0 && n <= 0xFFFF ? (DWORD)n : 0;
}
