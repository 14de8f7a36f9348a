// The integer arithmetic of the text code: hypotenuse, the angle of a vector from the tangent
// table, sine and cosine from the sine table, single-precision scaling and the mix's ROP3.
#include "gr_text.h"
#include "gr_draw.h"

LONG MathHypot(LONG a, LONG b)
{
    if (a == 0) return b < 0 ? -b : b;
    if (b == 0) return a < 0 ? -a : a;
    // Summing odd numbers: r x r is the sum of the first r odd numbers.
    UINT64 target = (UINT64)((INT64)a * a) + (UINT64)((INT64)b * b), square = 0;
    LONG r = 0;
    // Start near the root so that the walk is short, then finish by odd steps.
    LONG guess = (LONG)(a < 0 ? -a : a) > (LONG)(b < 0 ? -b : b) ? (a < 0 ? -a : a) : (b < 0 ? -b : b);
    r = guess;
    square = (UINT64)r * (UINT64)r;
    while (square < target) {
        square += 2 * (UINT64)r + 1;
        r++;
    }
    return r;
}

// Binary search of the tangent table: the tenth of a degree whose tangent is just below `key`.
static LONG MathAtanSearch(LONG lo, LONG hi, LONG key)
{
    for (;;) {
        LONG d = lo - hi;
        if (d < 0) d = -d;
        if (d < 2) return lo;
        LONG q3 = (lo + 3 * hi) >> 2, m = (lo + hi) >> 1, q1 = (3 * lo + hi) >> 2;
        if (key > TextTangentTable[q3]) lo = q3;
        else if (key > TextTangentTable[m]) lo = m, hi = q3;
        else if (key > TextTangentTable[q1]) lo = q1, hi = m;
        else hi = q1;
    }
}

LONG MathAngleDegrees(INT16 x, INT16 y)
{
    if (y == 0) return x < 0 ? 180 : 0;
    if (x == 0) return y < 0 ? -90 : 90;
    LONG base;
    INT16 fx, fy;
    if (y > 0 && x > 0) base = 0, fx = x, fy = y;
    else if (y > 0) base = 90, fx = y, fy = (INT16)-x;
    else if (x > 0) base = -90, fx = (INT16)-y, fy = x;
    else base = -180, fx = (INT16)-x, fy = (INT16)-y;
    if (fx == fy) return base + 45;
    INT16 sx = (INT16)(32767 / fx), sy = (INT16)(32767 / fy);
    INT16 s = sx < sy ? sx : sy;
    fx = (INT16)(fx * s);
    fy = (INT16)(fy * s);
    bool swapped = false;
    if (fy > fx) {
        INT16 t = fx;
        fx = fy;
        fy = t;
        swapped = true;
    }
    LONG r = MulDiv(fy, 32767, fx);
    LONG a = MathAtanSearch(0, TEXT_TANGENT_ENTRIES, r);
    if (swapped) a = 900 - a;
    return base + (a + 5) / 10;
}

static LONG SinQuarter(LONG n, LONG q)
{
    if (n < 0) n = 0;
    while (n > 89) {
        n -= 90;
        q++;
    }
    q &= 3;
    LONG v = (q & 1) ? TextSineTable[90 - n] : TextSineTable[n];
    return q >= 2 ? -v : v;
}

LONG MathSinQ14(LONG n) { return SinQuarter(n, 0); }
LONG MathCosQ14(LONG n) { return SinQuarter(n, 1); }

LONG MathScaleFloat(FLOATL x, LONG a)
{
    FLOATL p = x * (FLOATL)a;
    if (!(p > -2147483520.0f && p < 2147483520.0f)) return p > 0 ? 0x7FFFFF80 : (p < 0 ? -0x7FFFFF80 : 0);
    return (LONG)p;
}

DWORD TextWideLength(LPCWSTR text)
{
    DWORD n = 0;
    while (text && text[n]) n++;
    return n;
}

BYTE TextMixToRop3(MIX mix) { return VecRop2ToRop3(mix & 0xFF); }
