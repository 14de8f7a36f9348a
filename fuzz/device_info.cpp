// Fuzz target of the device-information cache: the file is the printer's cache INI, which any
// user of the machine can write. Its section is loaded as a setting file of device items, its
// flag keys read as the bidi state reads them, and the state decision made; whatever the file
// holds, a refused section changes nothing, the function byte stays a byte and every text
// setting stays ended inside its size.
#include "model_printer.h"
#include "devcomm/bidi.h"
#include "settings/devmode/devmode_fields.h"
#include "storage/storage_vsu_load.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"

namespace {
using fuzzprinter::Check;

DriverContext* Context() { return fuzzprinter::RunContext<CTX_KIND_UI>(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    static const fuzzprinter::SavedSettings defaults(ctx);
    WCHAR path[MAX_PATH];
    LPCWSTR section;
    Check(BidiDeviceInfoSection(ctx, path, &section));
    defaults.Restore(ctx);
    fuzzprinter::WriteFileBytes(path, data, size);

    BOOL has = BidiHasCachedBidiFlag(ctx), set = BidiIsCachedBidiFlagSet(ctx);
    Check(has || !set);
    BidiLoadCachedFunc(ctx);
    BidiHasCachedExFlag(ctx);
    BidiIsCachedExFlagSet(ctx);
    INT32 loaded = BidiLoadDeviceStateSection(ctx);
    INT32 status = CtxGetFileLoadError(ctx);
    Check(loaded == 0 || loaded == 1);
    Check(DmGetCurBidiFunc(ctx) <= 255);
    if (status != VSU_STATUS_OK) {
        // Only the function byte may change: it comes from the section's own key.
        DmSetCurBidiFunc(ctx, DmGetBidiFunc((const DEVMODEW*)defaults.bytes.data()));
        Check(fuzzprinter::SavedSettings(ctx) == defaults);
    }
    BidiIsAcquired(ctx);
    fuzzprinter::CheckTextsEnded(ctx);
    return 0;
}
