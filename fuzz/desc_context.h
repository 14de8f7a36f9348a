// Support of the fuzz targets that run a fuzzed description on a driver context: the
// description text is parsed with the driver's own name tables and built into an image, and a
// context of the given kind is made on that image (its default settings built from it) in a
// temporary machine root (removed at exit). A few settings may then be changed from the input,
// so that the description's conditions see other values than its defaults.
#pragma once
#include <windows.h>
#include <vplxplat.h>
#include <stdlib.h>
#include <string>
#include "driver_install.h"
#include "description/desc_image.h"
#include "description/desc_parse.h"
#include "settings/context/context.h"
#include "session/ctx_open.h"
#include "settings/devmode/devmode.h"
#include "settings/items/items.h"

namespace fuzzdesc {

inline DescriptionImage*& Current()
{
    static DescriptionImage* image;
    return image;
}
inline DescriptionImage* LoadCurrent(DriverContext*) { return Current(); }

// A context of the kind on the image of the description text, or NULL when the text does not
// parse or no context can be made on it (the image is then freed). Free with Close.
inline DriverContext* Open(const std::string& text, UINT32 kind)
{
    static bool rooted = false;
    if (!rooted) {
        if (!RootUseForProcess()) abort();
        rooted = true;
        CtxBuildHooks hooks = {LoadCurrent, DmCreateDefault, NULL};
        CtxSetBuildHooks(&hooks);
    }
    DescParseState* state = DescParseBuffer((const BYTE*)text.data(), (DWORD)text.size(), 0);
    if (!state) return NULL;
    Current() = DescImageFromParseState(state);
    DescFreeParseState(state);
    if (!Current()) return NULL;
    DriverContext* ctx = CtxCreate({.flags = CTX_FLAG_HOLDS_MUTEX, .kind = kind});
    if (!ctx || !ctx->values || !ctx->items) {
        if (ctx) CtxDestroy(ctx, CTX_RELEASE_DESTROY);
        DescFreeImage(Current());
        Current() = NULL;
        return NULL;
    }
    return ctx;
}

inline void Close(DriverContext* ctx)
{
    CtxDestroy(ctx, CTX_RELEASE_DESTROY);
    CtxCachePurge(TRUE);
    DescFreeImage(Current());
    Current() = NULL;
}

// Settings from the bytes: records of a 2-byte item id and a 4-byte value, each set through
// the checked setter (values it refuses are left out). Only number and bit settings are set:
// the value of any other setting is the address of its bytes.
inline void SetItems(DriverContext* ctx, const std::string& bytes)
{
    for (size_t at = 0; at + 6 <= bytes.size(); at += 6) {
        const BYTE* p = (const BYTE*)bytes.data() + at;
        UINT16 id = (UINT16)(p[0] | p[1] << 8);
        INT32 value = (INT32)((UINT32)p[2] | (UINT32)p[3] << 8 | (UINT32)p[4] << 16 | (UINT32)p[5] << 24);
        ItemDescriptor* d = ItemFindById(ctx, id);
        UINT type = d ? ITEM_TYPE(d->sizeType) : 0;
        if (!d || ItemIsListId(d->id) ||
            !((type >= ITYPE_S8 && type <= ITYPE_U32) || (type >= ITYPE_BIT0 && type <= ITYPE_BIT0 + 31)))
            continue;
        ItemSetStoredValueById(ctx, id, value, NULL);
    }
}

}  // namespace fuzzdesc
