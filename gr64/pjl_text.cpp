// The one sanitiser of outside text in PJL lines (see pjl_text.h).
#include "pjl_text.h"

BOOL PjlIsSafeByte(BYTE b) { return b >= 0x20 && b != '"'; }

DWORD PjlMakeSafeText(const BYTE* text, DWORD length, UINT codePage, BYTE* out, DWORD capacity)
{
    if (!text || !out) return 0;
    DWORD n = 0;
    for (DWORD i = 0; i < length && n < capacity; i++) {
        BYTE b = text[i];
        if (b >= 0x80 && IsDBCSLeadByteEx(codePage, b)) {
            // A double-byte character goes whole or not at all.
            if (i + 1 < length && PjlIsSafeByte(text[i + 1])) {
                if (n + 2 > capacity) break;
                out[n++] = b;
                out[n++] = text[++i];
            }
            continue;
        }
        out[n++] = b < 0x20 ? (BYTE)' ' : b == '"' ? (BYTE)'\'' : b;
    }
    return n;
}
