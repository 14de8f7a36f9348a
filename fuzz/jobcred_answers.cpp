// Fuzz target: the job-credential library's answers to the driver's fetch of each job field.
// A library of the target's own answers from the input: per call its answer code, the field
// state, the size it claims to need and the bytes it writes (never more than the size it was
// given). Whatever it answers, every text setting must stay terminated inside its size, and
// nothing may be read or written outside the buffers given.
#include <windows.h>
#include <vplxplat.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "devcomm/jobcred.h"
#include "driver_install.h"
#include "settings/items/items.h"
#include "settings/base/value_block.h"
#include "session/ctx_open.h"

namespace {
const uint8_t* g_data;
size_t g_size, g_pos;

void Check(bool ok)
{
    if (!ok) abort();
}

UINT32 Take(int bytes)
{
    UINT32 v = 0;
    for (int i = 0; i < bytes; i++) v |= (UINT32)(g_pos < g_size ? g_data[g_pos++] : 0) << (8 * i);
    return v;
}

// Answer codes the driver treats differently, and anything else.
UINT32 TakeAnswer()
{
    switch (Take(1) & 3) {
    case 0: return 0;
    case 1: return JOBCRED_MORE_DATA;
    case 2: return ERROR_INSUFFICIENT_BUFFER;
    default: return Take(4);
    }
}

UINT32 WINAPI State(UINT64, UINT32, UINT32* state)
{
    *state = Take(1);
    return TakeAnswer();
}

UINT32 WINAPI Get(UINT64, UINT32, UINT32, void* buffer, UINT32 size, UINT32* needed)
{
    // A claimed size near the buffer's, or any at all.
    *needed = (Take(1) & 1) ? Take(1) : Take(4);
    if (buffer) {
        UINT32 n = Take(2);
        if (n > size) n = size;
        for (UINT32 i = 0; i < n; i++) ((BYTE*)buffer)[i] = (BYTE)Take(1);
    }
    return TakeAnswer();
}

UINT32 WINAPI Flags(UINT64, UINT32, UINT32) { return 0; }

const JobCredentialOps g_ops = {NULL, NULL, Get, NULL, NULL, NULL, Flags, NULL, State};

DriverContext* Context()
{
    static DriverContext* ctx = [] {
        Check(RootUseForProcess() != NULL);
        DriverContext* c = CtxCreate({.flags = CTX_FLAG_HOLDS_MUTEX | CTX_MODE_BARE, .kind = CTX_KIND_EXC_DRIVER});
        Check(c != NULL);
        c->values = (SettingsValueBlock*)UtilAllocZero(VB_BLOCK_SIZE);
        Check(c->values != NULL);
        VbWriteSectionBases(c->values);
        return c;
    }();
    return ctx;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    g_data = data;
    g_size = size;
    g_pos = 0;
    JobCredentialBinding* b = JobCredGetBinding(ctx);
    b->ops = &g_ops;
    b->session = 1;
    b->interfaceVersion = JOBCRED_VERSION_517;
    for (UINT32 code = 1; code <= 11; code++) JobCredFetchField(ctx, code);
    memset(b, 0, sizeof *b);
    for (UINT32 code = 1; code <= 11; code++) {
        const JobCredFieldRow* row = JobCredFindField(code);
        ItemDescriptor* d = ItemFindById(ctx, row->itemId);
        Check(d != NULL);
        const BYTE* p = ItemValuePtr(ctx, d);
        UINT n = ITEM_SIZE(d->sizeType);
        if (code == JOBCRED_FIELD_TEL_LINE) continue;
        Check(memchr(p, 0, n) != NULL);
    }
    return 0;
}
