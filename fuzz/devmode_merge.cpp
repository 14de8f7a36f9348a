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
#include "settings/context.h"
#include "settings/devmode.h"
#include "settings/devmode_merge.h"

namespace {
std::string g_root;
DescriptionImage* g_image;
std::vector<BYTE> g_defaults;

void RemoveRoot()
{
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}
void Check(bool ok)
{
    if (!ok) abort();
}
DescriptionImage* LoadImage(DriverContext*) { return g_image; }

DriverContext* Context()
{
    static DriverContext* ctx = [] {
        const char* root = PlatCreateTempRoot();
        Check(root != NULL);
        g_root = root;
        atexit(RemoveRoot);
        Check(PlatImportHostFiles(VPLX_SOURCE_DIR "/models", u"C:\\Drivers", NULL, 0) != (DWORD)-1);
        g_image = DescBuildImageFromFile(u"C:\\Drivers\\VX95D171.vpd", u"9.00", FALSE, NULL);
        Check(g_image != NULL);
        CtxBuildHooks hooks = {LoadImage, DmCreateDefault, NULL};
        CtxSetBuildHooks(&hooks);
        DriverContext* c = CtxCreate(NULL, NULL, NULL, CTX_FLAG_HOLDS_MUTEX, CTX_KIND_EXC_DRIVER, 0, NULL, NULL);
        Check(c != NULL && c->values != NULL);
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
    Check(VbSectionBaseIsValid(ctx->values, 1) && VbSectionBaseIsValid(ctx->values, 2) && VbSectionBaseIsValid(ctx->values, 3));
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
