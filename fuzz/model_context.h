// Support of the fuzz targets that work on a driver context of the embedded default model: a
// temporary machine root (removed at exit) with the model's files, its compiled description,
// and one context of the given kind built once per process with the model's defaults.
#pragma once
#include <windows.h>
#include <vplxplat.h>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include "description/desc_image.h"
#include "settings/context.h"
#include "settings/devmode.h"

namespace fuzzmodel {

inline std::string& Root()
{
    static std::string root;
    return root;
}
inline DescriptionImage*& Image()
{
    static DescriptionImage* image;
    return image;
}
inline void RemoveRoot()
{
    std::error_code ec;
    std::filesystem::remove_all(Root(), ec);
}
inline void Check(bool ok)
{
    if (!ok) abort();
}
inline DescriptionImage* LoadImage(DriverContext*) { return Image(); }

// A new context of the kind on the model's description (aborts when it cannot be made).
inline DriverContext* CreateContext(UINT32 kind)
{
    if (!Image()) {
        const char* root = PlatCreateTempRoot();
        Check(root != NULL);
        Root() = root;
        atexit(RemoveRoot);
        Check(PlatImportHostFiles(VPLX_SOURCE_DIR "/models", u"C:\\Drivers", NULL, 0) != (DWORD)-1);
        Image() = DescBuildImageFromFile(u"C:\\Drivers\\VX95D171.vpd", u"9.00", FALSE, NULL);
        Check(Image() != NULL);
        CtxBuildHooks hooks = {LoadImage, DmCreateDefault, NULL};
        CtxSetBuildHooks(&hooks);
    }
    DriverContext* c = CtxCreate(NULL, NULL, NULL, CTX_FLAG_HOLDS_MUTEX, kind, 0, NULL, NULL);
    Check(c != NULL && c->values != NULL && c->work != NULL);
    return c;
}

}  // namespace fuzzmodel
