// Outside text inside PJL lines. A document name, a user or job text, a setting's string, a
// file or printer name goes into a PJL line between double quotes; the printer reads the line
// up to its CR LF and the job up to the next ESC. Every such text passes PjlMakeSafeText on
// its way into a line, so that no text of a user can end the line, close the quotes or start
// a printer command of its own (for example the job break ESC "%-12345X"):
//   - a byte below 0x20 (CR, LF, ESC, NUL, tab, ...) becomes a blank,
//   - a double quote becomes an apostrophe,
//   - a lead byte of a double-byte code page is kept only with a trail byte that is itself
//     safe (0x20 or above and no quote); otherwise it is dropped, and a lead byte whose trail
//     byte does not fit is dropped with its character,
//   - at most `capacity` bytes are written, so the caller's line bound holds.
// The description's own command texts (which carry CR LF and ESC on purpose) never pass it.
#pragma once
#include <windows.h>

// Longest outside text a header-template line carries (the width of the Windows path limit).
#define PJL_TEXT_VALUE_LIMIT 260

VPLX_BEGIN_DECLS
// 1 when the byte may stand in a quoted PJL value as it is.
BOOL PjlIsSafeByte(BYTE b);
// The safe form of `length` bytes of text in code page `codePage` into `out` (at most
// `capacity` bytes, no terminator added); the number of bytes written. `text` may be NULL
// only with a length of 0.
DWORD PjlMakeSafeText(const BYTE* text, DWORD length, UINT codePage, BYTE* out, DWORD capacity);
VPLX_END_DECLS
