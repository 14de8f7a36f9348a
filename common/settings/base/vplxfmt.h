// The driver's checked formatter for texts that come from resources (not a Win32 API): a
// resource string is a format the program did not write, so it is never handed to a printf-style
// function unchecked. Each conversion takes the next argument of a typed list and must match
// its kind; a format with %n, an unknown or mismatched conversion, a '*' width, or another
// number of conversions than arguments is refused, and nothing is written but an empty text.
//
// Conversions (as the wide Windows formatters read them): %d %i (integers), %u %x %X %o
// (integers shown unsigned), %c (a character), %s %ls %ws (a wide text), %S %hs (a narrow text),
// %% ; flags - + space 0 #, a width and a precision up to 512, the sizes h, l, ll and I64 for
// integers (without ll or I64 an integer is shown in 32 bits, h in 16).
#pragma once
#include <windows.h>

enum {
    PLAT_FMT_INT = 1,   // a signed integer
    PLAT_FMT_UINT = 2,  // an unsigned integer
    PLAT_FMT_WSTR = 3,  // a wide text (NULL shows "(null)")
    PLAT_FMT_STR = 4,   // a narrow text in the ANSI code page
    PLAT_FMT_CHAR = 5,  // one UTF-16 unit
};

typedef struct {
    int kind;
    LONGLONG i;
    ULONGLONG u;
    LPCWSTR ws;
    LPCSTR s;
} PLAT_FMT_ARG;

#define PLAT_FMT_ARG_INT(v)                        \
    {                                              \
        PLAT_FMT_INT, (LONGLONG)(v), 0, NULL, NULL \
    }
#define PLAT_FMT_ARG_UINT(v)                         \
    {                                                \
        PLAT_FMT_UINT, 0, (ULONGLONG)(v), NULL, NULL \
    }
#define PLAT_FMT_ARG_WSTR(v)           \
    {                                  \
        PLAT_FMT_WSTR, 0, 0, (v), NULL \
    }
#define PLAT_FMT_ARG_STR(v)           \
    {                                 \
        PLAT_FMT_STR, 0, 0, NULL, (v) \
    }
#define PLAT_FMT_ARG_CHAR(v)                               \
    {                                                      \
        PLAT_FMT_CHAR, (LONGLONG)(WCHAR)(v), 0, NULL, NULL \
    }

VPLX_BEGIN_DECLS
// Formats into out (cchOut units with the terminator). The length written, or -1: with
// ERROR_INVALID_PARAMETER for a refused format (out is then empty), with
// ERROR_INSUFFICIENT_BUFFER when the text does not fit (out then holds what fits, terminated).
int PlatFormatCheckedW(LPWSTR out, size_t cchOut, LPCWSTR format, const PLAT_FMT_ARG* args, UINT argCount);
// Checks a format alone against the kinds it must take (kinds[i] for argument i): TRUE when it
// is safe to format with arguments of those kinds.
BOOL PlatFormatCheckW(LPCWSTR format, const int* kinds, UINT kindCount);
VPLX_END_DECLS
