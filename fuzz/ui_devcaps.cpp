// Fuzz target of the device capabilities of the printer interface (DeviceCapabilities on a
// printer of this driver) with an application's devmode: byte 0 picks the capability, bit 0 of
// byte 1 whether a devmode is given; the rest is the devmode, in a buffer as long as its header
// claims (the callers' contract), zero-filled past the input. The count asked without an output
// buffer sizes the buffer of the second call; that call answers the same count and writes
// nothing past the count's elements, every name it writes ends inside its field, and the
// queue's own stored settings stay as they were.
#include <windows.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "ui_printer.h"
#include "ui_tables.h"

namespace {
const BYTE kCanary = 0xA7;
enum { SLACK = 64, MAX_ELEMENTS = 4096 };
using fuzzprinter::Check;

// Bytes of one element of the capability's output, and the characters of a name element (0 for
// other outputs); 0 bytes for a capability without output.
size_t ElementBytes(WORD index, size_t* nameChars)
{
    *nameChars = 0;
    switch (index) {
    case DC_PAPERS:
    case DC_BINS: return sizeof(WORD);
    case DC_PAPERSIZE:
    case DC_ENUMRESOLUTIONS: return 2 * sizeof(LONG);
    case DC_MINEXTENT:
    case DC_MAXEXTENT: return sizeof(POINTS);
    case DC_NUP: return sizeof(UINT32);
    case DC_BINNAMES: *nameChars = UI_BIN_NAME_CHARS; return UI_BIN_NAME_CHARS * sizeof(WCHAR);
    case DC_PAPERNAMES:
    case DC_MEDIAREADY: *nameChars = UI_PAPER_NAME_CHARS; return UI_PAPER_NAME_CHARS * sizeof(WCHAR);
    case DC_PERSONALITY: *nameChars = UI_PERSONALITY_CHARS; return UI_PERSONALITY_CHARS * sizeof(WCHAR);
    default: return 0;
    }
}

// The queue's stored devmode as the spooler hands it out (empty when it has none).
std::vector<BYTE> StoredDevmode()
{
    std::vector<BYTE> bytes;
    DWORD needed = 0;
    GetPrinterW(fuzzprinter::Printer(), 2, NULL, 0, &needed);
    if (!needed) return bytes;
    std::vector<BYTE> info(needed);
    if (!GetPrinterW(fuzzprinter::Printer(), 2, info.data(), needed, &needed)) return bytes;
    const DEVMODEW* dm = ((const PRINTER_INFO_2W*)info.data())->pDevMode;
    if (dm) bytes.assign((const BYTE*)dm, (const BYTE*)dm + dm->dmSize + dm->dmDriverExtra);
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!data || size < 2) return 0;
    HANDLE printer = fuzzui::Printer();
    static const std::vector<BYTE> stored = StoredDevmode();
    const WORD index = (WORD)(data[0] % (DC_MEDIATYPES + 2));
    const bool given = data[1] & 1;
    std::vector<BYTE> in(data + 2, data + size);
    fuzzprinter::GrowToClaimedSizes(in);
    const std::vector<BYTE> before = in;
    const DEVMODEW* devmode = given ? (const DEVMODEW*)in.data() : NULL;
    LPCWSTR device = u"VPLX Fuzz";

    DWORD count = UiDeviceCapabilities(printer, device, index, NULL, devmode);
    size_t nameChars = 0;
    const size_t element = ElementBytes(index, &nameChars);
    // A count answer of a list (the personality and the extents are one element).
    if (element && count != (DWORD)-1 && count <= MAX_ELEMENTS) {
        size_t elements = index == DC_PERSONALITY || index == DC_MINEXTENT || index == DC_MAXEXTENT ? 1 : count;
        size_t bytes = elements * element;
        std::vector<BYTE> out(bytes + SLACK, kCanary);
        DWORD again = UiDeviceCapabilities(printer, device, index, out.data(), devmode);
        Check(again == count);
        for (size_t k = bytes; k < out.size(); k++) Check(out[k] == kCanary);
        for (size_t e = 0; nameChars && e < elements; e++) {
            const WCHAR* name = (const WCHAR*)(out.data() + e * element);
            bool ended = false;
            for (size_t c = 0; c < nameChars && !ended; c++) ended = name[c] == 0;
            Check(ended);
        }
    }
    Check(in == before);
    Check(StoredDevmode() == stored);
    return 0;
}
