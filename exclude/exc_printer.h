// The three Exc calls outside the PJL command work of a session: the "@PJL SET" lines of the
// user's stored watermarks (on a session's context), the path of a queue's user settings file,
// and the queue's driver devmode in the ANSI layout.
#pragma once
#include "exc_session.h"

// The ANSI devmode is this much shorter than the wide one: the device and form names take 32
// bytes each instead of 64.
#define EXC_ANSI_DEVMODE_SHRINK 64u

VPLX_BEGIN_DECLS
// One block of lines per stored watermark of the kind (0 text, else image), each block ended by
// a NUL and the whole by one more NUL. The context's settings are the same afterwards. 0 done
// (also with no watermark of the kind: length 0), 1 buffer too small, -1 no live session, no
// context or no memory.
INT32 ExcSessionGetWatermarks(ExcSession* s, INT32 kind, INT32 size, LPSTR buffer, INT32* length);
// The ANSI path of the queue's user settings file (per-user directory in a Terminal Server
// session, else the queue's data directory), with its NUL. 0, 1, -1 (the printer cannot be
// opened or the path cannot be made).
INT32 ExcReadIniFileName(LPCSTR printerName, INT32 size, LPSTR buffer, INT32* length);
// The queue's settings as built afresh from its stored state, in the ANSI devmode layout. The
// length is always the ANSI size first; 1 for a NULL or short buffer, -1 for flags other than 1
// or when the printer or a context cannot be had, else 0.
INT32 ExcReadDriverDevmode(LPCSTR printerName, INT32 flags, INT32 size, BYTE* buffer, INT32* length);
VPLX_END_DECLS
