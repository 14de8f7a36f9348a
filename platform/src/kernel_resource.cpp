// Resources of loaded modules: FindResourceW and its companions, and LoadStringW. A module's
// resources are a resource bundle (vplxres.h): the whole file of a module loaded as data (or
// the bundle embedded in a code module's file loaded as data), or the bytes a code module
// exports as "VplxResourceImage". Every lookup is bounded by the
// bundle's own size, so a damaged bundle yields "not found", never a read outside it.
#include "internal.h"
#include "kernel_module.h"
#include "resource_bundle_valid.h"
#include <vplxres.h>

// The resource bundle of a module, or FALSE with the last error set. A module file mapped as
// data is either a bundle itself or a code module whose file holds its bundle embedded. The
// bundle is found and checked on the module's first resource lookup and kept with the module
// (its bytes do not change while it is loaded), so that the lookups after it, a string load
// each, do not check the whole directory again.
static BOOL ModuleBundle(HMODULE module, const BYTE** image, SIZE_T* size)
{
    PLAT_MODULE_INFO info;
    if (!PlatModuleInfo(module, &info)) return FALSE;
    *image = NULL;
    *size = 0;
    if (info.bundleKnown) {
        *image = info.bundle;
        *size = info.bundleSize;
    } else {
        if (info.dataFile) {
            *image = info.image;
            *size = info.imageSize;
            if (!PlatResBundleIsValid(*image, *size)) {
                SIZE_T embedded = 0;
                const BYTE* bundle = PlatResBundleFindEmbedded(info.image, info.imageSize, &embedded);
                if (bundle) {
                    *image = bundle;
                    *size = embedded;
                }
            }
        } else {
            const BYTE* bytes = (const BYTE*)PlatModuleSymbol(module, "VplxResourceImage");
            const SIZE_T* length = (const SIZE_T*)PlatModuleSymbol(module, "VplxResourceImageSize");
            if (bytes && length) {
                *image = bytes;
                *size = *length;
            }
        }
        if (!PlatResBundleIsValid(*image, *size)) *image = NULL;
        PlatModuleKeepBundle(module, *image, *size);
    }
    if (!*image) {
        *size = 0;
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

// An integer resource name or type, from MAKEINTRESOURCE or a "#123" string.
static BOOL ResourceNumber(LPCWSTR name, DWORD* out)
{
    if (IS_INTRESOURCE(name)) {
        *out = (DWORD)(ULONG_PTR)name;
        return TRUE;
    }
    if (!name || name[0] != '#' || !name[1]) return FALSE;
    DWORD v = 0;
    for (LPCWSTR p = name + 1; *p; p++) {
        if (*p < '0' || *p > '9' || v > 6553) return FALSE;
        v = v * 10 + (DWORD)(*p - '0');
    }
    if (v > 0xFFFF) return FALSE;
    *out = v;
    return TRUE;
}

// The language a request means: the neutral language with its default sublanguages stands for
// the user's (or the system's) language, as the resource loader treats it.
static DWORD RequestedLanguage(WORD language)
{
    if (PRIMARYLANGID(language) != LANG_NEUTRAL) return language;
    if (SUBLANGID(language) == SUBLANG_SYS_DEFAULT) return GetSystemDefaultLangID();
    if (SUBLANGID(language) == SUBLANG_DEFAULT) return GetUserDefaultLangID();
    return GetUserDefaultUILanguage();
}

enum { FIND_EXACT = 0, FIND_ANY_LANGUAGE = 1 };

// The entry of a type and name. FIND_EXACT: the language asked for, else a language-neutral
// entry. FIND_ANY_LANGUAGE (FindResource, LoadString): then also the same primary language,
// English, and finally the first entry of any language.
static HRSRC FindEntry(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage, int mode)
{
    const BYTE* image;
    SIZE_T size;
    if (!ModuleBundle(hModule, &image, &size)) return NULL;
    DWORD type, id = 0;
    if (!lpName || !ResourceNumber(lpType, &type) || !PlatResValidTypeExists(image, type)) {
        SetLastError(lpName ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return NULL;
    }
    LPCWSTR text = ResourceNumber(lpName, &id) ? NULL : lpName;
    if (text && (!*text || PlatWcsLen(text) > PLAT_RES_MAX_NAME)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return NULL;
    }
    if (!PlatResValidFindEx(image, size, type, text, id, PLAT_RES_ANY_LANGUAGE, NULL)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return NULL;
    }
    DWORD wanted = RequestedLanguage(wLanguage);
    const BYTE* entry = PlatResValidFindEx(image, size, type, text, id, wanted, NULL);
    if (!entry) entry = PlatResValidFindEx(image, size, type, text, id, LANG_NEUTRAL, NULL);
    if (entry) return (HRSRC)entry;
    if (mode == FIND_ANY_LANGUAGE) {
        // The same primary language in another sublanguage, then English, then any language.
        UINT32 count;
        memcpy(&count, image + 8, 4);
        for (UINT32 i = 0; i < count; i++) {
            const BYTE* e = image + PLAT_RES_HEADER_SIZE + (SIZE_T)i * PLAT_RES_ENTRY_SIZE;
            DWORD lang = PlatResValidEntryLanguage(image, e);
            if (PRIMARYLANGID(lang) == PRIMARYLANGID(wanted) &&
                PlatResValidFindEx(image, size, type, text, id, lang, NULL) == e)
                return (HRSRC)e;
        }
        entry = PlatResValidFindEx(image, size, type, text, id, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), NULL);
        if (!entry) entry = PlatResValidFindEx(image, size, type, text, id, PLAT_RES_ANY_LANGUAGE, NULL);
        if (entry) return (HRSRC)entry;
    }
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return NULL;
}

// A resource name or type given as ANSI text, converted for the wide lookup; integer names
// pass through.
static BOOL WideName(LPCSTR name, std::u16string& out, LPCWSTR* result)
{
    if (IS_INTRESOURCE(name)) {
        *result = (LPCWSTR)name;
        return TRUE;
    }
    int n = MultiByteToWideChar(CP_ACP, 0, name, -1, NULL, 0);
    if (n <= 0) return FALSE;
    out.assign((size_t)n, 0);
    MultiByteToWideChar(CP_ACP, 0, name, -1, &out[0], n);
    *result = out.c_str();
    return TRUE;
}

PLAT_EXPORT HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage)
{
    return FindEntry(hModule, lpType, lpName, wLanguage, FIND_EXACT);
}

PLAT_EXPORT HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType)
{
    return FindEntry(hModule, lpType, lpName, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), FIND_ANY_LANGUAGE);
}

PLAT_EXPORT HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage)
{
    std::u16string type, name;
    LPCWSTR t, n;
    if (!lpType || !lpName || !WideName(lpType, type, &t) || !WideName(lpName, name, &n)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return FindEntry(hModule, t, n, wLanguage, FIND_EXACT);
}

PLAT_EXPORT HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType)
{
    std::u16string type, name;
    LPCWSTR t, n;
    if (!lpType || !lpName || !WideName(lpType, type, &t) || !WideName(lpName, name, &n)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return FindEntry(hModule, t, n, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), FIND_ANY_LANGUAGE);
}

PLAT_EXPORT HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo)
{
    const BYTE* image;
    SIZE_T size;
    const BYTE* data;
    DWORD length;
    if (!ModuleBundle(hModule, &image, &size)) return NULL;
    if (!PlatResValidEntryData(image, (const BYTE*)hResInfo, &data, &length)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return NULL;
    }
    return (HGLOBAL)data;
}

PLAT_EXPORT LPVOID WINAPI LockResource(HGLOBAL hResData) { return (LPVOID)hResData; }

PLAT_EXPORT DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo)
{
    const BYTE* image;
    SIZE_T size;
    DWORD length = 0;
    if (!ModuleBundle(hModule, &image, &size)) return 0;
    if (!PlatResValidEntryData(image, (const BYTE*)hResInfo, NULL, &length)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return length;
}

// Resources live as long as their module; there is nothing to free.
PLAT_EXPORT BOOL WINAPI FreeResource(HGLOBAL hResData) { return FALSE; }

PLAT_EXPORT int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (cchBufferMax > 0) lpBuffer[0] = 0;
    HRSRC block = uID <= 0xFFFF ? FindResourceW(hInstance, MAKEINTRESOURCEW((uID >> 4) + 1), RT_STRING) : NULL;
    if (!block) {
        if (uID > 0xFFFF) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const BYTE* data = (const BYTE*)LoadResource(hInstance, block);
    DWORD size = SizeofResource(hInstance, block);
    const BYTE* text = NULL;
    int n = data ? PlatResStringFromBlock(data, size, uID & 15, &text) : -1;
    if (n <= 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    if (cchBufferMax == 0) {
        // The caller reads the text in place: it must be a properly aligned UTF-16 string.
        if ((ULONG_PTR)text % sizeof(WCHAR)) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return 0;
        }
        LPCWSTR direct = (LPCWSTR)text;
        memcpy(lpBuffer, &direct, sizeof direct);
        return n;
    }
    int copy = n < cchBufferMax - 1 ? n : cchBufferMax - 1;
    memcpy(lpBuffer, text, (SIZE_T)copy * sizeof(WCHAR));
    lpBuffer[copy] = 0;
    return copy;
}
