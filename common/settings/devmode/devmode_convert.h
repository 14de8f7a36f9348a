// Devmodes between the public sizes of the Windows versions (NT 3.51: 188 bytes, NT 4: 212,
// 2000 and later: 220), the copy of a context's settings into a caller's output devmode, the
// core of the spooler's devmode conversion, and the commit that runs when the user applies a
// property sheet. The general and same-version copies are devmode_copy.h's DmCopyDevmode and
// DmCopyIfSameVersion; the dmSpecVersion a size implies and the reading of the queue's stored
// devmode are devmode.h's DmGetSpecVersion, DmCopyPrinterDevmode and DmTakePrinterDevmode.
#pragma once
#include <winddiui.h>
#include "settings/context/context.h"
#include "devmode_layout.h"

// Public sizes and the header an NT 3.51 devmode of this driver gets.
enum {
    DM_PUBLIC_SIZE_NT351 = 188,
    DM_PUBLIC_SIZE_NT4 = 212,
    DM_SPEC_VERSION_NT351 = 0x320,
    DM_SPEC_VERSION_NT4 = 0x400,
    DM_SPEC_VERSION_CURRENT = 0x401,
    DM_DRIVER_VERSION_NT351 = 0x350,
};

// Results of DmConvertDevmode.
enum {
    DM_CONVERT_FAILED = 0,  // the thread's last error says why
    DM_CONVERT_DONE = 1,
    DM_CONVERT_NOT_HERE = 2,  // the caller fills a default devmode, or the mode is not handled
};

VPLX_BEGIN_DECLS
// ---- the copy to a caller --------------------------------------------------------------------------
// Fills the caller's output devmode (a buffer of outputSize bytes) from the current devmode:
// without an input devmode (or one whose header cannot be read) the whole current devmode;
// otherwise a devmode no larger than the caller's input was (the input's public size when it is
// smaller, and its private size when that is smaller, except for an input without private part
// while item 615 vdmHidden3Func0 is set), filled by DmCopyDevmode. The input devmode must hold
// at least its header. 1 on success; 0 when the copy fails or the result would not fit the
// buffer (then nothing is written); -1 without output devmode.
INT32 DmCopyToCaller(const DEVMODEW* current, const DEVMODEW* input, DEVMODEW* output, DWORD outputSize, DriverContext* ctx);

// ---- the spooler's conversion ----------------------------------------------------------------------
// The core of DrvConvertDevMode. CDM_CONVERT copies the input into the output devmode, which
// keeps the sizes its header names (they must fit *size); CDM_CONVERT351 makes the output an NT
// 3.51 devmode of this driver (188 + 1,016 bytes); CDM_DRIVER_DEFAULT only checks the buffer
// (1,236 bytes) and leaves the filling to the caller. A buffer too small stores the needed
// size in *size (for CDM_CONVERT only when the output's header could be read) and fails with
// ERROR_INSUFFICIENT_BUFFER, in CDM_CONVERT with ERROR_INVALID_PARAMETER. The input devmode
// must hold the sizes its header claims; the printer name is not read.
INT32 DmConvertDevmode(LPCWSTR printerName, const DEVMODEW* input, DEVMODEW* output, LONG* size, DWORD mode);
// The same for an input devmode in a buffer of inputSize bytes: an input whose header or
// claimed sizes do not fit the buffer is refused like an input the copy cannot take.
INT32 DmConvertDevmodeSized(LPCWSTR printerName, const void* input, SIZE_T inputSize, DEVMODEW* output, LONG* size,
                            DWORD mode);

// 1 when the queue's level-2 printer information carries a devmode.
BOOL DmPrinterHasDevmode(HANDLE printer);

VPLX_END_DECLS
