// The number a user typed into a numeric edit box: digits with an optional sign and a fixed
// number of decimals, read as an integer times the field's scale (12.5 in a field of scale 10
// is 125). The reading is forgiving as typing is: characters before the first digit are
// skipped (a '-' among them makes the number negative), the number ends at the first character
// that is not part of it, surplus decimals are cut off without rounding. A number that does not
// fit a signed 32-bit integer reads as 0, whichever way it overflows.
#pragma once
#include "settings/context/context.h"

// The most decimals a scale can stand for.
#define NUM_MAX_DECIMALS 9

VPLX_BEGIN_DECLS
// The decimals a scale stands for: how many times it divides by ten while above 1 (0 and 1 -> 0,
// 10 -> 1, 100 -> 2, ...), at most NUM_MAX_DECIMALS.
INT32 NumScaleDecimals(UINT scale);
// text (terminated; NULL reads as empty) read with separator as the decimal separator: the
// number times 10 to the power of the scale's decimals; 0 when the text holds no digit or the
// result is outside the signed 32-bit range.
INT32 NumParseTextWith(LPCWSTR text, UINT scale, WCHAR separator);
// The same with the display language's separator: a comma where the language of ctx uses a
// decimal comma, else a point (also without a context).
INT32 NumParseText(LPCWSTR text, UINT scale, DriverContext* ctx);
VPLX_END_DECLS
