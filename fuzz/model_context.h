// Support of the fuzz targets that work on a driver context of the embedded default model: a
// temporary machine root (removed at exit) with the model's files, its compiled description,
// and one context of the given kind built once per process with the model's defaults.
#pragma once
#include <windows.h>
#include <vplxplat.h>
#include <stdlib.h>
#include "driver_install.h"
#include "description/desc_image.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode.h"

namespace fuzzmodel {

inline DescriptionImage*& Image()
{
    static DescriptionImage* image;
    return image;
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
        Check(RootUseForProcess() != NULL);
        Check(RootImportModelFiles(u"C:\\Drivers") != FALSE);
        Image() = DescBuildImageFromFile(u"C:\\Drivers\\VX95D171.vpd", u"9.00", FALSE, NULL);
        Check(Image() != NULL);
        CtxBuildHooks hooks = {LoadImage, DmCreateDefault, NULL};
        CtxSetBuildHooks(&hooks);
    }
    DriverContext* c = CtxCreate({.flags = CTX_FLAG_HOLDS_MUTEX, .kind = kind});
    Check(c != NULL && c->values != NULL && c->work != NULL);
    return c;
}

}  // namespace fuzzmodel
