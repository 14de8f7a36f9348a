// Strings of the language resource library: the library's path (the driver directory and the
// description's "UIResDLLName" with the display language's code before the extension), its
// loading on first use into the context, and the string lookup behind ResLoadString.
#include "res_strings.h"
#include "devmode_desc.h"
#include "language_context.h"
#include "storage_services.h"

BOOL LocGetLanguageFilePath(DriverContext* ctx, LPWSTR buf, UINT capacity)
{
    if (!buf || !capacity) return FALSE;
    buf[0] = 0;
    LPCWSTR name = DmGetUiResDllName(ctx);
    if (!ctx || !name || !name[0] || !LocGetDriverDir(ctx, buf, capacity)) return FALSE;
    UINT dir = (UINT)lstrlenW(buf), n = (UINT)lstrlenW(name);
    if (dir + n + 1 > capacity) {
        buf[0] = 0;
        return FALSE;
    }
    memcpy(buf + dir, name, (n + 1) * sizeof(WCHAR));
    // The two characters before the extension of the file name carry the language.
    LPWSTR file = buf + dir, dot = NULL;
    for (LPWSTR p = file; *p; p++) {
        if (*p == '\\') {
            file = p + 1;
            dot = NULL;
        } else if (*p == '.') {
            dot = p;
        }
    }
    LPCWSTR code = TblGetLanguageCode(ctx);
    if (dot && dot - file >= 2 && code && code[0] && code[1]) {
        dot[-2] = code[0];
        dot[-1] = code[1];
    }
    return TRUE;
}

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
