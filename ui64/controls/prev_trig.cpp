// Sine and cosine of whole degrees, times 100 and rounded to the nearest integer (halves away
// from zero): the rotations of the stamp previews work in these hundredths. One quarter wave is
// stored; the other quadrants and the cosine follow from its symmetry.
#include "controls/prev_stamps.h"

// sin(d) x 100 for d = 0-90.
static const INT16 kQuarterSine[91] = {
    0,  2,  3,  5,  7,  9,  10, 12, 14, 16, 17, 19, 21, 22, 24, 26, 28,  29,  31,  33,  34,  36,  37,
    39, 41, 42, 44, 45, 47, 48, 50, 52, 53, 54, 56, 57, 59, 60, 62, 63,  64,  66,  67,  68,  69,  71,
    72, 73, 74, 75, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 87, 88,  89,  90,  91,  91,  92,  93,
    93, 94, 95, 95, 96, 96, 97, 97, 97, 98, 98, 98, 99, 99, 99, 99, 100, 100, 100, 100, 100, 100,
};

INT16 PrevSine(INT32 degree)
{
    INT32 d = degree % 360;
    if (d < 0) d += 360;
    if (d <= 90) return kQuarterSine[d];
    if (d <= 180) return kQuarterSine[180 - d];
    if (d <= 270) return (INT16)-kQuarterSine[d - 180];
    return (INT16)-kQuarterSine[360 - d];
}

INT16 PrevCosine(INT32 degree) { return PrevSine(degree % 360 + 90); }
