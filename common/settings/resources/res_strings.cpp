// The language resource libraries of a context: their loading on first use from the paths the
// storage services build, the string lookup behind ResLoadString (or a provider installed in its
// place), and their release with the context.
#include "res_strings.h"
#include "settings/base/language.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_files.h"
#include "settings/base/template_context.h"
#include "res_files.h"

static ResStringProvider g_StringProvider;

// The template has no printer and so no library; its record is shared and never written.
static BOOL HasLibraries(DriverContext* ctx) { return ctx && ctx != TblGetTemplateContext(); }

HMODULE ResGetStringModule(DriverContext* ctx)
{
    if (!HasLibraries(ctx)) return NULL;
    if (!ctx->stringModule) {
        WCHAR path[MAX_PATH];
        // A failed load leaves the handle empty, so that the next use tries again.
        if (LocGetLanguageFilePath(ctx, path, MAX_PATH)) ctx->stringModule = LoadLibraryW(path);
    }
    return ctx->stringModule;
}

HMODULE ResGetPictureModule(DriverContext* ctx)
{
    if (!HasLibraries(ctx)) return NULL;
    if (!ctx->bitmapModule) {
        WCHAR path[MAX_PATH];
        if (LocGetResourceDllPath(ctx, path, MAX_PATH)) ctx->bitmapModule = LoadLibraryW(path);
    }
    return ctx->bitmapModule;
}

void ResFreeModules(DriverContext* ctx)
{
    if (!ctx) return;
    if (ctx->stringModule) FreeLibrary(ctx->stringModule);
    if (ctx->bitmapModule && ctx->bitmapModule != ctx->stringModule) FreeLibrary(ctx->bitmapModule);
    ctx->stringModule = NULL;
    ctx->bitmapModule = NULL;
}

INT32 ResReadStringTable(HMODULE module, UINT id, LPWSTR buf, INT32 capacity)
{
    if (!buf || capacity <= 0) return 0;
    buf[0] = 0;
    if (!module || id > 0xFFFF) return 0;
    // A string table resource holds the sixteen strings id / 16 * 16 to id / 16 * 16 + 15, each a
    // UTF-16 length and that many characters, without terminators; its id is id / 16 + 1.
    HRSRC block = FindResourceW(module, MAKEINTRESOURCEW(id / 16 + 1), (LPCWSTR)RT_STRING);
    HGLOBAL loaded = block ? LoadResource(module, block) : NULL;
    const BYTE* data = loaded ? (const BYTE*)LockResource(loaded) : NULL;
    DWORD size = data ? SizeofResource(module, block) : 0;
    DWORD at = 0;
    for (UINT slot = 0; slot <= id % 16; slot++) {
        if (at + sizeof(WORD) > size) return 0;
        WORD length;
        CopyMemory(&length, data + at, sizeof length);
        at += sizeof(WORD);
        if ((DWORD)length * sizeof(WCHAR) > size - at) return 0;
        if (slot == id % 16) {
            INT32 n = length < capacity ? (INT32)length : capacity - 1;
            CopyMemory(buf, data + at, (SIZE_T)n * sizeof(WCHAR));
            buf[n] = 0;
            return n;
        }
        at += (DWORD)length * sizeof(WCHAR);
    }
    return 0;
}

INT32 ResLoadLibraryString(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity)
{
    return ResReadStringTable(ResGetStringModule(ctx), id, buf, capacity);
}

ResStringProvider ResSetStringProvider(ResStringProvider provider)
{
    ResStringProvider old = g_StringProvider;
    g_StringProvider = provider;
    return old;
}

INT32 ResLoadString(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity, BOOL decorate)
{
    if (!buf || capacity <= 0) return 0;
    buf[0] = 0;
    // Without a provider of its own, the strings come from the context's language library; with
    // neither, the text stays empty and is not decorated.
    if (!g_StringProvider && !ResGetStringModule(ctx)) return 0;
    ResStringProvider provider = g_StringProvider ? g_StringProvider : ResLoadLibraryString;
    INT32 n = provider(ctx, id, buf, capacity);
    if (n < 0 || n >= capacity) n = 0;
    buf[n] = 0;
    if (decorate) {
        ResDecorateString(ctx, id, buf, capacity);
        n = lstrlenW(buf);
    }
    return n;
}

INT32 ResLoadStringMemo(DriverContext* ctx, UINT id, LPWSTR buf, INT32 capacity, BOOL decorate, ResStringMemo* memo)
{
    if (!memo || !buf || capacity <= 0 || capacity > CTX_SCRATCH_CHARS)
        return ResLoadString(ctx, id, buf, capacity, decorate);
    decorate = decorate ? TRUE : FALSE;
    if (memo->held && !g_StringProvider && HasLibraries(ctx) && ctx->stringModule == memo->library && memo->id == id &&
        memo->capacity == capacity && memo->decorate == decorate) {
        memcpy(buf, memo->text, ((SIZE_T)memo->length + 1) * sizeof(WCHAR));
        return memo->length;
    }
    INT32 n = ResLoadString(ctx, id, buf, capacity, decorate);
    // Kept only when the library alone decides the text: no provider of its own, the library
    // loaded (a missing one is tried again at the next load), no decoration that reads settings.
    if (!g_StringProvider && HasLibraries(ctx) && ctx->stringModule && !(decorate && ResHasDecoration(id)) && n >= 0 &&
        n < capacity) {
        memo->held = TRUE;
        memo->library = ctx->stringModule;
        memo->id = id;
        memo->capacity = capacity;
        memo->decorate = decorate;
        memo->length = n;
        memcpy(memo->text, buf, ((SIZE_T)n + 1) * sizeof(WCHAR));
    }
    return n;
}

LPWSTR ResUseDecimalComma(LPWSTR text)
{
    if (!text || !text[0]) return text;
    // From the end back to the first '(' met: only the numbers inside the parentheses change.
    for (INT32 i = lstrlenW(text) - 1; i >= 0 && text[i] != '('; i--)
        if (text[i] == '.') text[i] = ',';
    return text;
}
