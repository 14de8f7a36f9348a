// Fuzz target of whole PJL command sessions on the default model: the input's first part is
// the command base, every further part (separated by "\n%%\n") an update line or, when it
// starts with '?', a value query of the variable it names. Results stay in their ranges, the
// change block and the base always parse, and every block of the session is given back.
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "model_printer.h"
#include "exc_session.h"

namespace {
void Check(bool ok)
{
    if (!ok) abort();
}

void CheckLines(const char* text, INT32 length)
{
    if (length <= 0) return;
    Check(text[length - 1] == 0);
    char name[PJL_TOKEN_CHARS], value[PJL_TOKEN_CHARS];
    for (const char* q = text;;) {
        INT32 used = PjlParseSetLine(q, name, value);
        Check(used >= 0);
        if (!used) break;
        q += used;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        fuzzprinter::Printer();
        ExcLibraryAttach();
        // The first session loads the model's description image, which stays for the process.
        ExcSessionFree(ExcSessionOpen("VPLX Fuzz"));
        return true;
    }();
    (void)ready;
    std::vector<std::string> parts = fuzzprinter::Split(data, size, 6);
    DWORD blocks = PlatGetGlobalBlockCount();
    ExcSession* s = ExcSessionOpen("VPLX Fuzz");
    Check(s != NULL);
    INT32 length = 0;
    INT32 r = ExcSessionSetBase(s, parts[0].c_str(), &length);
    Check(r >= -2 && r <= 1);
    Check(r == 1 ? length > 0 : length == 0);
    std::vector<char> buf(65536);
    for (size_t i = 1; i < parts.size(); i++) {
        const std::string& p = parts[i];
        if (!p.empty() && p[0] == '?') {
            INT32 len = 0;
            for (INT32 only = 0; only < 2; only++) {
                INT32 q = ExcSessionGetValues(s, p.c_str() + 1, only, (INT32)buf.size(), buf.data(), &len);
                Check(q >= -1 && q <= 1);
            }
            Check(ExcSessionGetPrinterOption(s, p.c_str() + 1, (INT32)buf.size(), buf.data(), &len) >= -1);
            Check(ExcSessionGetPrinterValue(s, p.c_str() + 1, (INT32)buf.size(), buf.data(), &len) >= -1);
            continue;
        }
        INT32 u = ExcSessionUpdate(s, p.c_str(), &length);
        Check(u >= -1 && u <= 1);
        INT32 got = 0;
        if (ExcSessionGetChange(s, (INT32)buf.size(), buf.data(), &got) == 0) CheckLines(buf.data(), got);
    }
    INT32 got = 0;
    if (ExcSessionGetBase(s, (INT32)buf.size(), buf.data(), &got) == 0) CheckLines(buf.data(), got);
    ExcSessionFree(s);
    Check(PlatGetGlobalBlockCount() == blocks);
    return 0;
}
