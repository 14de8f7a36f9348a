// Ternary raster operations (not a Win32 API): the one evaluation of a ROP3 code that the
// stand-in's drawing layers (GDI device contexts and the engine's software rendering) and the
// job renderer share, so that a raster operation means the same everywhere.
//
// A ROP3 code is the high-word byte of a raster-operation DWORD (SRCCOPY 0x00CC0020 -> 0xCC).
// Bit i of that byte is the result for pattern, source and destination bits P, S, D with
// i = P*4 + S*2 + D. The operation works on every bit of its operands at once.
#pragma once
#include "windef.h"

// The ROP3 code of a raster-operation DWORD.
static inline BYTE PlatRop3Code(DWORD rop) { return (BYTE)((rop >> 16) & 0xFF); }

// The result of ROP3 code `code` on each bit of pattern `p`, source `s` and destination `d`.
static inline UINT32 PlatRop3Apply(BYTE code, UINT32 p, UINT32 s, UINT32 d)
{
    UINT32 r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1u << i))) continue;
        const UINT32 pm = (i & 4) ? p : ~p;
        const UINT32 sm = (i & 2) ? s : ~s;
        const UINT32 dm = (i & 1) ? d : ~d;
        r |= pm & sm & dm;
    }
    return r;
}

// Whether a ROP3 code reads the source, the pattern or the destination.
static inline BOOL PlatRop3UsesSource(BYTE code) { return ((code >> 2) & 0x33) != (code & 0x33); }
static inline BOOL PlatRop3UsesPattern(BYTE code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }
static inline BOOL PlatRop3UsesDest(BYTE code) { return ((code >> 1) & 0x55) != (code & 0x55); }
