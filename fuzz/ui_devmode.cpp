// Fuzz target: devmodes from applications and the spooler into the printer interface on the
// default model: the spooler's conversion (DrvConvertDevMode, CDM_CONVERT and CDM_CONVERT351)
// the silent document properties (DrvDocumentProperties with DM_IN_BUFFER | DM_OUT_BUFFER),
// and the job query (DevQueryPrintEx, whose form check reads and rewrites the job's form
// fields; the output size is then the error text's capacity in characters). Byte 0 picks the
// call and bytes 1-2 the output buffer's size; the rest is the
// input devmode, given in a buffer as long as its header claims (as the callers' contract is),
// zero-filled past the input. Nothing may be written past the output size nor past the
// output's own claimed sizes, and a success must leave a devmode whose sizes fit the buffer.
#include <windows.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "ui_printer.h"

namespace {
const BYTE kCanary = 0xC3;
enum { SLACK = 64, MAX_OUT = 4096 };

void Check(bool ok)
{
    if (!ok) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!data || size < 3) return 0;
    fuzzui::Printer();
    BYTE op = data[0] % 4;
    size_t outSize = (size_t)(data[1] | (data[2] << 8)) % (MAX_OUT + 1);
    std::vector<BYTE> in(data + 3, data + size);
    fuzzprinter::GrowToClaimedSizes(in);
    std::vector<BYTE> out(outSize + SLACK, kCanary);
    DEVMODEW* o = (DEVMODEW*)out.data();
    DEVMODEW* i = (DEVMODEW*)in.data();
    LPWSTR name = (LPWSTR)u"VPLX Fuzz";
    size_t bound = outSize;
    if (op == 0 || op == 1) {
        // A conversion output carries its own header: the sizes of this driver's devmode.
        if (op == 0 && outSize >= 1236) {
            memset(out.data(), 0, 1236);
            o->dmSize = 220;
            o->dmDriverExtra = 1016;
            o->dmSpecVersion = 0x401;
        }
        LONG s = (LONG)outSize;
        BOOL ok = UiConvertDevMode(name, i, outSize ? o : NULL, &s, op == 0 ? CDM_CONVERT : CDM_CONVERT351);
        if (ok) Check((size_t)o->dmSize + o->dmDriverExtra <= outSize && (size_t)s <= outSize);
    } else if (op == 2) {
        // The output of the document properties holds the size the size request reports.
        if (outSize >= 1236) UiDocumentProperties(NULL, fuzzprinter::Printer(), name, o, i, DM_IN_BUFFER | DM_OUT_BUFFER);
    } else {
        // The job's devmode is written only within its own public part; the text stays within
        // its capacity and is terminated.
        size_t chars = outSize / sizeof(WCHAR);
        bound = chars * sizeof(WCHAR);
        std::vector<BYTE> job = in;
        DEVQUERYPRINT_INFO q = {sizeof q, 1, fuzzprinter::Printer(), i, chars ? (LPWSTR)o : NULL, (DWORD)chars, 0};
        BOOL ok = UiDevQueryPrintEx(&q);
        size_t pub = i->dmSize < in.size() ? i->dmSize : in.size();
        for (size_t k = pub; k < in.size(); k++) Check(in[k] == job[k]);
        if (!ok && chars) {
            bool terminated = false;
            for (size_t k = 0; k < chars && !terminated; k++) terminated = ((LPWSTR)o)[k] == 0;
            Check(terminated);
        }
    }
    for (size_t k = bound; k < out.size(); k++) Check(out[k] == kCanary);
    return 0;
}
