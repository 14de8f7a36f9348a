// Helpers of the record encoders (not for other code).
#pragma once
#include <string.h>
#include "cmd_writer.h"

// Reserves a record of `size` bytes (a multiple of 4) and clears it; NULL when the size does
// not fit a record or the reservation fails.
static inline BYTE* CmdReserveCleared(CommandWriter* w, SIZE_T size)
{
    if (size == 0 || size > 0xFFFFFFFCu) return NULL;
    BYTE* p = CmdBufReserve(w, (DWORD)size);
    if (p) memset(p, 0, size);
    return p;
}
