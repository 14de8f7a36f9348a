// Support of the fuzz targets that need a driver context but no model: one context of the
// application library's PJL kind, made once per process on the image of an empty description
// (a header of zeros, so every description lookup finds nothing) with a bare settings block.
#pragma once
#include <windows.h>
#include "description/desc_image.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/items/item_blocks.h"

namespace fuzzbare {

inline DescriptionImage* EmptyImage(DriverContext*)
{
    alignas(8) static BYTE image[sizeof(DescImageHeader)];
    return (DescriptionImage*)image;
}

// The context (NULL when it cannot be made).
inline DriverContext* Context()
{
    static DriverContext* ctx = [] {
        CtxBuildHooks hooks = {EmptyImage, CtxCreateBareBlock, NULL};
        CtxSetBuildHooks(&hooks);
        return CtxCreate({.flags = CTX_FLAG_HOLDS_MUTEX, .kind = CTX_KIND_EXC_PJL});
    }();
    return ctx;
}
}  // namespace fuzzbare
