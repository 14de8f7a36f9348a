// Fuzz target of the bidi module's answers: the driver decodes whatever the module hands back
// for the trays, papers, media, tray attributes, options, memory, version texts and the extended
// answers into the context's settings. The input is a byte of the decoding to run (bit 0: the
// version texts only), then up to 48 answer records:
//   u8 kind (0 get, 1 get extended), u16 code (the answer code, or the extended sub-code),
//   u32 size the size probe claims, i32 result of the data call, u16 last error the call
//   leaves, u16 count and that many data bytes.
// A code without a record answers a size of 0. Whatever the answers, every text setting ends
// inside its size, and a full decoding that fails leaves the printer-property settings as they
// were.
#include "model_printer.h"
#include <string.h>
#include <vector>
#include "devcomm/bidi.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/base/util.h"

namespace {
using fuzzprinter::Check;

struct Answer {
    UINT32 kind, code, needed;
    INT32 result;
    DWORD error;
    std::vector<BYTE> data;
};
std::vector<Answer> g_answers;

const Answer* Find(UINT32 kind, UINT32 code)
{
    for (const Answer& a : g_answers)
        if (a.kind == kind && a.code == code) return &a;
    return NULL;
}

INT32 Get(BIDI_HANDLE, UINT32 code, void* buf, UINT32 size, UINT32* needed)
{
    const Answer* a = Find(0, code);
    if (needed) *needed = a ? a->needed : 0;
    if (!a) return BIDI_GET_ERROR;
    SetLastError(a->error);
    if (!buf) return 0;
    if (!a->data.empty()) memcpy(buf, a->data.data(), a->data.size() < size ? a->data.size() : size);
    return a->result;
}

BOOL GetExtended(BIDI_HANDLE, UINT16 category, UINT32 subCode, void* buf, UINT32 size, UINT32* needed)
{
    const Answer* a = category == BIDI_CATEGORY_EXTENDED ? Find(1, subCode) : NULL;
    if (needed) *needed = a ? a->needed : 0;
    if (!a) return FALSE;
    SetLastError(a->error);
    if (buf && !a->data.empty()) memcpy(buf, a->data.data(), a->data.size() < size ? a->data.size() : size);
    return a->result != 0;
}

BOOL Prepare(BIDI_HANDLE, BIDI_HANDLE*, UINT16, UINT32) { return TRUE; }

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_UI>(); }

const fuzzprinter::SavedSettings& Defaults()
{
    static const fuzzprinter::SavedSettings saved(Context());
    return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    Defaults().Restore(ctx);
    fuzzprinter::Bytes in(data, size);
    UINT32 mode = in.Take(1);
    g_answers.clear();
    while (!in.AtEnd() && g_answers.size() < 48) {
        Answer a;
        a.kind = in.Take(1) & 1;
        a.code = in.Take(2);
        a.needed = in.Take(4);
        a.result = (INT32)in.Take(4);
        a.error = in.Take(2);
        UINT32 n = in.Take(2);
        for (UINT32 i = 0; i < n && !in.AtEnd(); i++) a.data.push_back((BYTE)in.Take(1));
        g_answers.push_back(a);
    }
    BidiSession s;
    memset(&s, 0, sizeof s);
    s.table.get = Get;
    s.table.getExtended = GetExtended;
    s.table.prepare = Prepare;
    s.handle = (BIDI_HANDLE)1;
    s.request = (BIDI_HANDLE)2;
    std::vector<BYTE> section(CtxGetDevmodeSection2(ctx), CtxGetDevmodeSection2(ctx) + DmGetSection2Size());
    if (mode & 1) {
        BidiDecodeVersions(ctx, &s);
    } else if (!BidiDecodeAll(ctx, &s)) {
        // A refused decoding puts the printer-property settings back.
        Check(memcmp(section.data(), CtxGetDevmodeSection2(ctx), section.size()) == 0);
    }
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
