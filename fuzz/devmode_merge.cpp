// Fuzz target: an incoming devmode merged into a context of the embedded default model. The
// first four bytes are the merge flags (an enabling bit is always added), the rest is the
// devmode, handed over in a buffer of exactly its size. No read may leave the bytes given,
// whatever sizes, versions and header words they claim, and the merged devmode must keep the
// context's sizes and section bases and a print quality its vertical resolution matches.
#include <windows.h>
#include <vplxplat.h>
#include <filesystem>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "description/desc_image.h"
#include "settings/context/context.h"
#include "settings/devmode/devmode.h"
#include "session/devmode_merge.h"
#include "settings/devmode/devmode_copy.h"
#include "model_context.h"
#include "settings/items/items.h"

namespace {
using fuzzmodel::Check;
std::vector<BYTE> g_defaults;

DriverContext* Context()
{
    static DriverContext* ctx = [] {
        DriverContext* c = fuzzmodel::CreateContext(CTX_KIND_EXC_DRIVER);
        g_defaults.assign((BYTE*)c->values, (BYTE*)c->values + VDM_BLOCK_SIZE);
        return c;
    }();
    return ctx;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DriverContext* ctx = Context();
    if (!data || size < 4) return 0;
    UINT32 flags;
    memcpy(&flags, data, 4);
    flags |= DM_MERGE_MODIFY;
    // The settings of every run start from the same defaults.
    memcpy(ctx->values, g_defaults.data(), VDM_BLOCK_SIZE);
    std::vector<BYTE> devmode(data + 4, data + size);
    Check(DmMergeSized(ctx, devmode.empty() ? NULL : devmode.data(), devmode.size(), flags));
    const DEVMODEW* dm = (const DEVMODEW*)ctx->values;
    Check(dm->dmSize == VDM_PUBLIC_SIZE && dm->dmDriverExtra == VDM_PRIVATE_SIZE);
    Check(VbSectionBaseIsValid(ctx->values, 1) && VbSectionBaseIsValid(ctx->values, 2) &&
          VbSectionBaseIsValid(ctx->values, 3));
    Check(dm->dmYResolution == dm->dmPrintQuality && (dm->dmFields & DM_YRESOLUTION));
    Check(!(dm->dmFields & DM_SCALE));
    Check(dm->dmPrintQuality > 0 || (flags & DM_MERGE_QUIET_LOAD));
    // A devmode that holds the sizes it claims goes the unsized way too.
    if (DmIsReadableDevmode(devmode.data(), devmode.size())) {
        memcpy(ctx->values, g_defaults.data(), VDM_BLOCK_SIZE);
        Check(DmMerge(ctx, (const DEVMODEW*)devmode.data(), flags));
    }
    return 0;
}
