// Fuzz target: the devmode conversion of the spooler and the copy into a caller's output
// devmode, with an input devmode and an output buffer from outside. Byte 0 picks the operation
// (CDM_CONVERT, CDM_CONVERT351, CDM_DRIVER_DEFAULT, another mode, or the copy to a caller),
// bytes 1-4 are the buffer size the caller claims (the output buffer has exactly that many
// bytes), bytes 5-6 the length of the input devmode that follows; the rest fills the output
// buffer. No read may leave the input given, no write the output buffer, and a success must
// report sizes that the buffer holds.
#include <windows.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "settings/devmode/devmode_convert.h"
#include "settings/devmode/devmode_copy.h"

namespace {
void Check(bool ok)
{
    if (!ok) abort();
}

// A devmode of this driver's current sizes, as a context holds it.
const DEVMODEW* Current()
{
    static std::vector<BYTE> dm = [] {
        std::vector<BYTE> b(VDM_SIZE, 0x11);
        DEVMODEW* d = (DEVMODEW*)b.data();
        d->dmSpecVersion = 0x401;
        d->dmDriverVersion = 0x400;
        d->dmSize = VDM_PUBLIC_SIZE;
        d->dmDriverExtra = VDM_PRIVATE_SIZE;
        return b;
    }();
    return (const DEVMODEW*)dm.data();
}

enum { MAX_BUFFER = 8192 };
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!data || size < 7) return 0;
    BYTE op = data[0];
    LONG claimed;
    memcpy(&claimed, data + 1, 4);
    if (claimed > MAX_BUFFER) claimed = MAX_BUFFER;
    size_t inLength = (size_t)(data[5] | (data[6] << 8));
    if (inLength > size - 7) inLength = size - 7;
    std::vector<BYTE> in(data + 7, data + 7 + inLength);
    const BYTE* rest = data + 7 + inLength;
    size_t restLength = size - 7 - inLength;

    size_t bytes = claimed > 0 ? (size_t)claimed : 0;
    std::vector<BYTE> out(bytes);
    for (size_t i = 0; i < bytes; i++) out[i] = restLength ? rest[i % restLength] : 0;
    DEVMODEW* o = bytes ? (DEVMODEW*)out.data() : NULL;
    const void* input = in.empty() ? NULL : in.data();

    if (op % 5 == 4) {
        // The copy to a caller takes an input devmode only with a readable header.
        const DEVMODEW* callers = DmIsReadableDevmode(input, in.size()) ? (const DEVMODEW*)input : NULL;
        INT32 r = DmCopyToCaller(Current(), callers, o, (DWORD)bytes, NULL);
        Check(r == -1 || r == 0 || r == 1);
        if (r == 1) Check((size_t)o->dmSize + o->dmDriverExtra <= bytes);
        return 0;
    }
    static const DWORD modes[] = {CDM_CONVERT, CDM_CONVERT351, CDM_DRIVER_DEFAULT};
    DWORD mode = op % 5 < 3 ? modes[op % 5] : op;
    LONG after = claimed;
    INT32 r = DmConvertDevmodeSized(u"P", input, in.size(), o, &after, mode);
    Check(r == 0 || r == 1 || r == 2);
    if (r == 1) {
        Check(after == (LONG)o->dmSize + o->dmDriverExtra && after <= claimed);
        if (mode == CDM_CONVERT351) Check(o->dmSize == 188 && after == 1204);
    }
    if (r == 2 && mode == CDM_DRIVER_DEFAULT) Check(after == (LONG)VDM_SIZE && claimed >= after);
    return 0;
}
