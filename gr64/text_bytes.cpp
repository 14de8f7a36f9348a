// UTF-16 text to the printer's bytes, one unit at a time: ASCII and U+0080 stay single bytes
// (U+0080 is the one cp1252 character of 0x80-0x9F that is not a Shift-JIS lead byte), every
// other unit goes through the engine's ANSI code page.
#include "gr_text.h"
#include <string.h>

#define TEXT_UNIT_BYTES_MAX 2

DWORD TextUnicodeToPrinterBytesN(BYTE* out, DWORD capacity, LPCWSTR text, DWORD units)
{
    if (!out || !text) return 0;
    DWORD n = 0;
    for (DWORD i = 0; i < units; i++) {
        WCHAR c = text[i];
        if (c <= 0x80) {
            if (n + 1 > capacity) break;
            out[n++] = (BYTE)c;
            continue;
        }
        CHAR bytes[TEXT_UNIT_BYTES_MAX];
        ULONG made = 0;
        WCHAR unit = c;
        EngUnicodeToMultiByteN(bytes, sizeof bytes, &made, (PWSTR)&unit, sizeof unit);
        if (made > TEXT_UNIT_BYTES_MAX) made = 0;
        if (n + made > capacity) break;
        memcpy(out + n, bytes, made);
        n += made;
    }
    return n;
}

DWORD TextUnicodeToPrinterBytes(LPCWSTR text, BYTE* out, DWORD capacity)
{
    if (!out || !capacity) return 0;
    DWORD n = TextUnicodeToPrinterBytesN(out, capacity - 1, text, TextWideLength(text));
    out[n] = 0;
    return n;
}
