// Devmodes between the public sizes of the Windows versions: the copy of a context's settings
// into a caller's output devmode, sized after the caller's own input devmode, and the core of
// the spooler's devmode conversion. Devmodes and buffers here come from outside: a header is
// read only when the buffer holds it, and every write stays inside the caller's buffer.
#include "devmode_convert.h"
#include <winspool.h>
#include "devmode.h"
#include "devmode_copy.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/base/util.h"

// A devmode whose header can be read: its public part reaches at least to dmFields.
static BOOL HeaderReadable(const DEVMODEW* d) { return d && d->dmSize >= VDM_PUBLIC_HEADER_BYTES; }

INT32 DmCopyToCaller(const DEVMODEW* current, const DEVMODEW* input, DEVMODEW* output, DWORD outputSize, DriverContext* ctx)
{
    if (!output) return -1;
    if (!HeaderReadable(current)) return 0;
    if (!HeaderReadable(input)) input = NULL;
    if (!input) {
        DWORD whole = (DWORD)current->dmSize + current->dmDriverExtra;
        if (whole > outputSize) return 0;
        memmove(output, current, whole);
        return 1;
    }
    // The output never grows beyond the sizes the caller's own devmode had: an older caller
    // gets its own public size, and its own private size when that is smaller. Input and
    // output may be one devmode, so the input is read before the output is written.
    BOOL smallerPublic = input->dmSize < current->dmSize;
    WORD spec = smallerPublic ? input->dmSpecVersion : current->dmSpecVersion;
    WORD size = smallerPublic ? input->dmSize : current->dmSize;
    BOOL currentPrivate = input->dmDriverExtra >= current->dmDriverExtra ||
                          (input->dmDriverExtra == 0 && ItemGetStoredValueById(ctx, ITEM_vdmHidden3Func0, NULL));
    WORD version = currentPrivate ? current->dmDriverVersion : input->dmDriverVersion;
    WORD extra = currentPrivate ? current->dmDriverExtra : input->dmDriverExtra;
    if ((DWORD)size + extra > outputSize) return 0;
    output->dmSpecVersion = spec;
    output->dmSize = size;
    output->dmDriverVersion = version;
    output->dmDriverExtra = extra;
    return DmCopyDevmode(current, output) > 0 ? 1 : 0;
}

// ---- the spooler's conversion ------------------------------------------------------------------------

static INT32 Fail(DWORD error)
{
    SetLastError(error);
    return DM_CONVERT_FAILED;
}

// CDM_CONVERT: the output names the sizes it wants; the buffer must hold them.
static INT32 ConvertToOutputSizes(const DEVMODEW* input, DEVMODEW* output, LONG* size)
{
    if (!output || *size < (LONG)VDM_PUBLIC_HEADER_BYTES) return Fail(ERROR_INVALID_PARAMETER);
    // An output larger than the caller's buffer fails with the caller's size left as it was.
    LONG needed = (LONG)output->dmSize + output->dmDriverExtra;
    if (*size < needed) return Fail(ERROR_INVALID_PARAMETER);
    if (!HeaderReadable(output) || DmCopyDevmode(input, output) <= 0) return Fail(ERROR_INVALID_PARAMETER);
    *size = needed;
    return DM_CONVERT_DONE;
}

// CDM_CONVERT351: an NT 3.51 devmode of this driver.
static INT32 ConvertToNt351(const DEVMODEW* input, DEVMODEW* output, LONG* size)
{
    const LONG needed = (LONG)VDM_PRIVATE_SIZE + DM_PUBLIC_SIZE_NT351;
    if (!output || *size < needed) {
        *size = needed;
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    output->dmSpecVersion = DM_SPEC_VERSION_NT351;
    output->dmSize = DM_PUBLIC_SIZE_NT351;
    output->dmDriverVersion = DM_DRIVER_VERSION_NT351;
    output->dmDriverExtra = VDM_PRIVATE_SIZE;
    if (DmCopyDevmode(input, output) <= 0) return Fail(ERROR_INVALID_PARAMETER);
    *size = needed;
    return DM_CONVERT_DONE;
}

INT32 DmConvertDevmodeSized(LPCWSTR printerName, const void* input, SIZE_T inputSize, DEVMODEW* output, LONG* size,
                            DWORD mode)
{
    (void)printerName;
    if (!size) return Fail(ERROR_INVALID_PARAMETER);
    const DEVMODEW* in = DmIsReadableDevmode(input, inputSize) ? (const DEVMODEW*)input : NULL;
    switch (mode) {
    case CDM_CONVERT: return ConvertToOutputSizes(in, output, size);
    case CDM_CONVERT351: return ConvertToNt351(in, output, size);
    case CDM_DRIVER_DEFAULT: {
        const LONG needed = (LONG)VDM_SIZE;
        if (!output || *size < needed) {
            *size = needed;
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        }
        *size = needed;
        return DM_CONVERT_NOT_HERE;
    }
    default: return DM_CONVERT_NOT_HERE;
    }
}

INT32 DmConvertDevmode(LPCWSTR printerName, const DEVMODEW* input, DEVMODEW* output, LONG* size, DWORD mode)
{
    // The spooler vouches for the sizes the input devmode claims.
    SIZE_T inputSize = input ? (SIZE_T)input->dmSize + input->dmDriverExtra : 0;
    return DmConvertDevmodeSized(printerName, input, inputSize, output, size, mode);
}

BOOL DmPrinterHasDevmode(HANDLE printer)
{
    if (!printer) return FALSE;
    PRINTER_INFO_2W* pi = (PRINTER_INFO_2W*)EnvGetPrinterInfo(printer, 2);
    BOOL has = pi && pi->pDevMode;
    UtilFreeGlobal(pi);
    return has;
}
