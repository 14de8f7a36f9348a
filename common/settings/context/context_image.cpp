// The compiled description of a context's queue: the image loaded (from its checked cache file
// or by parsing) for the data file of the context's printer, with the driver version text of
// the context's model record.
#include "context_hooks.h"
#include "settings/base/env.h"
#include "settings/base/static_tables.h"
#include "description/desc_image.h"
#include "description/desc_reader.h"
#include "description/desc_services.h"

static LPCWSTR DriverVersionText(DriverContext* ctx) { return MiGetText(ctx, MI_DRIVER_VERSION_TEXT); }

DescriptionImage* DescBuildImage(DriverContext* ctx, LPCWSTR path, BOOL writeCache)
{
    return DescBuildImageFromFile(path, ctx ? DriverVersionText(ctx) : NULL, writeCache, NULL);
}

DescriptionImage* DescLoadImage(DriverContext* ctx)
{
    if (!ctx) return NULL;
    EnvLockGlobalMutex(ctx);
    DescriptionImage* image = NULL;
    LPWSTR path = DescGetDataFilePath(ctx->secondPrinter);
    if (path) {
        image = DescLoadImageFromFile(path, DriverVersionText(ctx), NULL);
        DescFreeBlock(path);
    }
    EnvUnlockGlobalMutexAfterReading(ctx);  // reads the description (its cache file is written whole by a file call)
    return image;
}
