// Strings of the language resource library: the library's path (the driver directory and the
// description's "UIResDLLName" with the display language's code before the extension), its
// loading on first use into the context, and the string lookup behind ResLoadString.
#include "res_strings.h"
#include "devmode_desc.h"
#include "language.h"
#include "storage_services.h"

HMODULE ResGetStringModule(DriverContext* ctx)
{
    // The template has no printer and so no library; its record is shared and never written.
    if (!ctx || ctx == TblGetTemplateContext()) return NULL;
    if (!ctx->stringModule) {
        WCHAR path[MAX_PATH];
        // A failed load leaves the handle empty, so that the next use tries again.
        if (LocGetLanguageFilePath(ctx, path, MAX_PATH)) ctx->stringModule = LoadLibraryW(path);
    }
    return ctx->stringModule;
}

INT32 ResLoadLibraryString(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity)
{
    if (!buf || capacity <= 0) return 0;
    buf[0] = 0;
    HMODULE m = ResGetStringModule(ctx);
    return m ? LoadStringW(m, id, buf, capacity) : 0;
}
