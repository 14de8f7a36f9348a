// Fuzz target of the job-credential library's answers to everything the driver asks of it
// beyond the field fetch: the binding (the interface export's answer per version, a table or
// none), the session's open and close, the sending of every field, the field property and
// card-authentication probe, the language and flags, and the requests that bracket them. The
// library is this program: it exports the interface functions, and its table answers every
// call from the input (per call an answer code, and for the property call a claimed size and
// the bytes it writes, never more than the size it was given). Whatever it answers, every text
// the driver sends is terminated inside the size it names, no table is given back that was not
// handed out, and the binding ends released.
#include "model_printer.h"
#include "devcomm/jobcred.h"
#include "devcomm/jobcred_iface.h"

namespace {
using fuzzprinter::Check;
fuzzprinter::Bytes* g_in;
int g_tables;  // tables handed out and not given back

UINT32 Take(int n) { return g_in->Take(n); }
UINT32 Answer()
{
    switch (Take(1) & 3) {
    case 0: return 0;
    case 1: return JOBCRED_MORE_DATA;
    case 2: return ERROR_INSUFFICIENT_BUFFER;
    default: return Take(4);
    }
}

UINT32 WINAPI Open(LPCWSTR name, UINT64* session)
{
    Check(name != NULL);
    *session = Take(1) ? Take(4) : 0;
    return Answer();
}
UINT32 WINAPI Close(UINT64) { return Answer(); }
UINT32 WINAPI Get(UINT64, UINT32, UINT32, void* buffer, UINT32 size, UINT32* needed)
{
    *needed = Take(2);
    UINT32 n = Take(1);
    if (buffer)
        for (UINT32 i = 0; i < n && i < size; i++) ((BYTE*)buffer)[i] = (BYTE)Take(1);
    return Answer();
}
UINT32 WINAPI Put(UINT64, UINT32 code, UINT32 type, const void* buffer, UINT32 size)
{
    Check(buffer != NULL);
    if (type == JOBCRED_TYPE_TEXT) {
        // A text ends inside the size sent.
        const WCHAR* w = (const WCHAR*)buffer;
        bool ended = false;
        for (UINT32 i = 0; i < size / 2 && !ended; i++) ended = w[i] == 0;
        Check(size >= 2 && ended);
    } else {
        Check(type == JOBCRED_TYPE_U32 && size == 4);
        volatile UINT32 v = *(const UINT32*)buffer;
        (void)v;
    }
    return Answer();
}
UINT32 WINAPI Drop(UINT64, UINT32) { return Answer(); }
UINT32 WINAPI Language(UINT64, UINT32, const JobCredLanguageRecord* r)
{
    Check(r != NULL && r->size == sizeof *r);
    return Answer();
}
UINT32 WINAPI Flags(UINT64, UINT32, UINT32) { return Answer(); }
UINT32 WINAPI Property(UINT64, UINT32, UINT32, UINT32, void* buffer, UINT32 size, UINT32* needed)
{
    *needed = (Take(1) & 1) ? Take(1) : Take(4);
    if (buffer) {
        UINT32 n = Take(1);
        for (UINT32 i = 0; i < n && i < size; i++) ((BYTE*)buffer)[i] = (BYTE)Take(1);
    }
    return Answer();
}
UINT32 WINAPI State(UINT64, UINT32, UINT32* state)
{
    *state = Take(1);
    return Answer();
}
const JobCredentialOps kOps = {Open, Close, Get, Put, Drop, Language, Flags, Property, State};

DriverContext* Context()
{
    static DriverContext* ctx = [] {
        DriverContext* c = fuzzprinter::CreateContext(CTX_KIND_UI);
        Check(c != NULL && c->values != NULL && c->work != NULL);
        return c;
    }();
    return ctx;
}

// Binds the program as the library (the driver frees a module it bound; the program's own
// module is never unloaded).
void Preload(JobCredentialBinding* b)
{
    memset(b, 0, sizeof *b);
    b->module = GetModuleHandleW(NULL);
}
}  // namespace

// The library's exports: a table, none, or a refusal, per version asked.
extern "C" __attribute__((visibility("default"))) UINT32 WINAPI JCGetInterface(UINT16 version,
                                                                               const JobCredentialOps** table)
{
    Check(table != NULL);
    UINT32 how = Take(1) & 3;
    if (how == 1) return 0;  // accepted without a table
    if (how >= 2) return Answer() | (how == 2 ? 0 : 1);
    *table = &kOps;
    g_tables++;
    return 0;
}
extern "C" __attribute__((visibility("default"))) void WINAPI JCDisposeInterface(const JobCredentialOps* table)
{
    Check(table == &kOps && g_tables > 0);
    g_tables--;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    static const fuzzprinter::SavedSettings defaults(ctx);
    if (!data) return 0;
    defaults.Restore(ctx);
    fuzzprinter::Bytes in(data, size);
    g_in = &in;
    g_tables = 0;
    JobCredentialBinding* b = JobCredGetBinding(ctx);
    static const UINT32 kRequests[] = {JOBCRED_REQ_GET,   JOBCRED_REQ_PUT,  JOBCRED_REQ_PUT_CLEARED,
                                       JOBCRED_REQ_CHECK, JOBCRED_REQ_PULL, JOBCRED_REQ_PUSH};
    int steps = 0;
    while (!in.AtEnd() && steps++ < 64) {
        UINT32 step = Take(1);
        if (!b->module) Preload(b);
        switch (step % 10) {
        case 0: JobCredRequest(ctx, JOBCRED_REQ_OPEN, 0); break;
        case 1: JobCredRequest(ctx, JOBCRED_REQ_CLOSE, 0); break;
        case 2: JobCredRequest(ctx, kRequests[Take(1) % 6], Take(2)); break;
        case 3: JobCredSendField(ctx, Take(1) % 16, (Take(1) & 1) ? JOBCRED_REQ_PUT : JOBCRED_REQ_PUT_CLEARED); break;
        case 4: {
            UINT32 value = 0;
            JobCredGetFieldProperty(ctx, Take(1) % 16, &value);
            break;
        }
        case 5:
            if (b->ops) JobCredQueryCardAuth(b->ops, b->session);
            break;
        case 6: JobCredSetLanguage(ctx, Take(1)); break;
        case 7: JobCredSetSessionFlags(ctx, Take(1), Take(1)); break;
        case 8: JobCredProbe(ctx); break;
        default: JobCredFetchField(ctx, Take(1) % 16); break;
        }
    }
    JobCredRequest(ctx, JOBCRED_REQ_CLOSE, 0);
    Check(b->module == NULL && b->ops == NULL && b->session == 0 && g_tables == 0);
    return 0;
}
