// Fuzz target of an application's devmode handed to the application interface: the input is
// the caller's devmode of VPLXDrvGetDevmodeEx (flag 8, exactly its bytes readable). Whatever it
// holds, the answer is the devmode size, the copy is the context's devmode with the job
// passwords blanked, the handle's settings stay usable (a validate and a capability list
// answer), and a defaults operation brings back the same settings every time; so do, after it,
// a reload from the queue's stored settings and the exclusive library's read of the queue's
// devmode (the same reload on a context of its own).
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "model_printer.h"
#include "api_caps.h"
#include "api_devmode.h"
#include "exc_printer.h"
#include "exc_session.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"

namespace {
void Check(bool ok)
{
    if (!ok) abort();
}

struct Handle {
    ApiHandle h = 0;
    std::vector<BYTE> defaults;
    std::vector<BYTE> reloaded;
    std::vector<BYTE> ansi;
};

const char kPrinter[] = "VPLX Fuzz";

std::vector<BYTE> ReadQueueDevmode()
{
    INT32 length = 0;
    Check(ExcReadDriverDevmode(kPrinter, 1, 0, NULL, &length) == EXC_MORE && length > 0);
    std::vector<BYTE> out((size_t)length + 16, 0xEE);
    Check(ExcReadDriverDevmode(kPrinter, 1, (INT32)out.size(), out.data(), &length) == EXC_DONE);
    Check(out[(size_t)length] == 0xEE);
    out.resize((size_t)length);
    return out;
}

Handle& Enabled()
{
    static Handle one = [] {
        Handle e;
        fuzzprinter::Printer();
        ExcLibraryAttach();
        e.h = ApiEnable(kPrinter);
        Check(e.h != 0);
        e.defaults.resize(DmGetExchangeSize());
        Check(ApiGetDevmode(e.h, API_DM_DEFAULTS, e.defaults.data(), API_DM_FOR_DRIVER) == (INT32)e.defaults.size());
        e.reloaded.resize(e.defaults.size());
        Check(ApiGetDevmode(e.h, API_DM_RELOAD, e.reloaded.data(), API_DM_FOR_DRIVER) == (INT32)e.reloaded.size());
        Check(ApiGetDevmode(e.h, API_DM_DEFAULTS, e.defaults.data(), API_DM_FOR_DRIVER) == (INT32)e.defaults.size());
        e.ansi = ReadQueueDevmode();
        return e;
    }();
    return one;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Handle& e = Enabled();
    const INT32 dmSize = (INT32)DmGetExchangeSize();
    // The caller's devmode in a block of exactly its size, so that any read beyond it is caught.
    BYTE* caller = size ? (BYTE*)malloc(size) : NULL;
    if (size) memcpy(caller, data, size);
    std::vector<BYTE> out((size_t)dmSize + 16, 0xEE);
    const bool given = caller != NULL;
    INT32 r = ApiGetDevmodeEx(e.h, API_DM_COMPLETE, out.data(), caller, size, API_DM_FOR_APPLICATION);
    free(caller);
    Check(r == (given ? dmSize : -1));
    Check(out[(size_t)dmSize] == 0xEE);
    DriverContext* ctx = ApiContextOf(e.h);
    if (r > 0) {
        // The copy differs from the context only where a job secret lies.
        std::vector<BYTE> live((BYTE*)ctx->values, (BYTE*)ctx->values + dmSize);
        ApiBlankJobSecrets(ctx, live.data(), live.size());
        Check(memcmp(live.data(), out.data(), (size_t)dmSize) == 0);
    }
    Check(ApiGetDevmode(e.h, API_DM_VALIDATE, out.data(), API_DM_FOR_APPLICATION) == dmSize);
    INT32 n = ApiCapsGet(e.h, 2, NULL);
    Check(n >= -1 && n < 4096);
    std::vector<UINT32> trays(n > 0 ? (size_t)n : 1);
    Check(ApiCapsGet(e.h, 2, trays.data()) == n);
    // Back to the defaults, which are the same each time, but for the UI-mode flag: every
    // operation hands back the one the handle held (here the caller's, as it was merged).
    const LONG_PTR uiMode = ItemGetStoredValueById(ctx, ITEM_vdmUIModeChange, NULL);
    std::vector<BYTE> back((size_t)dmSize);
    Check(ApiGetDevmode(e.h, API_DM_DEFAULTS, back.data(), API_DM_FOR_DRIVER) == dmSize);
    Check(ItemGetStoredValueById(ctx, ITEM_vdmUIModeChange, NULL) == uiMode);
    const ItemDescriptor* flag = ItemFindById(ctx, ITEM_vdmUIModeChange);
    Check(flag != NULL && flag->offset < (UINT64)dmSize && back[(size_t)flag->offset] == (BYTE)uiMode);
    back[(size_t)flag->offset] = e.defaults[(size_t)flag->offset];
    Check(memcmp(back.data(), e.defaults.data(), (size_t)dmSize) == 0);
    // A reload from the queue's stored settings, whatever devmode the handle met before, and the
    // queue's devmode read on a context of its own: each the same every time (the UI-mode flag
    // again the handle's own).
    Check(ApiGetDevmode(e.h, API_DM_RELOAD, back.data(), API_DM_FOR_DRIVER) == dmSize);
    back[(size_t)flag->offset] = e.reloaded[(size_t)flag->offset];
    Check(memcmp(back.data(), e.reloaded.data(), (size_t)dmSize) == 0);
    Check(ReadQueueDevmode() == e.ansi);
    Check(ApiGetDevmode(e.h, API_DM_DEFAULTS, back.data(), API_DM_FOR_DRIVER) == dmSize);
    return 0;
}
