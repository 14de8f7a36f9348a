// Reading typed numbers: one pass over the text, accumulated in 64 bits and checked against
// the 32-bit range after every digit, so that neither a positive nor a negative overflow can
// wrap into a plausible value.
#include "controls/num_parse.h"
#include "settings/items/items.h"

namespace {

const INT64 kLimit = 0x7FFFFFFFll;  // the largest magnitude kept

bool IsDigit(WCHAR c) { return c >= '0' && c <= '9'; }

// value * 10 + digit, FALSE once the magnitude leaves the kept range.
bool Push(INT64* value, INT32 digit)
{
    *value = *value * 10 + digit;
    return *value <= kLimit;
}

}  // namespace

INT32 NumScaleDecimals(UINT scale)
{
    INT32 d = 0;
    while (scale > 1 && d < NUM_MAX_DECIMALS) {
        scale /= 10;
        d++;
    }
    return d;
}

INT32 NumParseTextWith(LPCWSTR text, UINT scale, WCHAR separator)
{
    if (!text) return 0;
    INT32 decimals = NumScaleDecimals(scale);
    bool negative = false;
    const WCHAR* p = text;
    for (; *p && !IsDigit(*p); p++)
        if (*p == '-') negative = true;
    if (!*p) return 0;
    INT64 value = 0;
    for (; IsDigit(*p); p++)
        if (!Push(&value, *p - '0')) return 0;
    INT32 given = 0;
    if (*p == separator && decimals > 0) {
        for (p++; given < decimals && IsDigit(*p); p++, given++)
            if (!Push(&value, *p - '0')) return 0;
    }
    for (; given < decimals; given++)
        if (!Push(&value, 0)) return 0;
    return (INT32)(negative ? -value : value);
}

INT32 NumParseText(LPCWSTR text, UINT scale, DriverContext* ctx)
{
    WCHAR separator = ctx && ItemLanguageUsesDecimalComma(ctx) ? ',' : '.';
    return NumParseTextWith(text, scale, separator);
}
