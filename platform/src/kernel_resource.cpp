// Resources of loaded modules: FindResourceW and its companions, and LoadStringW. A module's
// resources are a resource bundle (vplxres.h): the whole file of a module loaded as data, or
// the bytes a code module exports as "VplxResourceImage". Every lookup is bounded by the
// bundle's own size, so a damaged bundle yields "not found", never a read outside it.
#include "internal.h"
#include "kernel_module.h"
#include <vplxres.h>

// The resource bundle of a module, or FALSE with the last error set.
static BOOL ModuleBundle(HMODULE module, const BYTE** image, SIZE_T* size)
{
    PLAT_MODULE_INFO info;
    if (!PlatModuleInfo(module, &info)) return FALSE;
    *image = NULL;
    *size = 0;
    if (info.dataFile) {
        *image = info.image;
        *size = info.imageSize;
    } else {
        const BYTE* bytes = (const BYTE*)PlatModuleSymbol(module, "VplxResourceImage");
        const SIZE_T* length = (const SIZE_T*)PlatModuleSymbol(module, "VplxResourceImageSize");
        if (bytes && length) {
            *image = bytes;
            *size = *length;
        }
    }
    if (!PlatResBundleIsValid(*image, *size)) {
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

PLAT_EXPORT HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage)
{
    const BYTE* image;
    SIZE_T size;
    if (!ModuleBundle(hModule, &image, &size)) return NULL;
    DWORD type, id;
    if (!ResourceNumber(lpType, &type) || !PlatResBundleTypeExists(image, size, type)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return NULL;
    }
    // Bundles hold one language; every language asks for the same entries.
    (void)wLanguage;
    const BYTE* entry = ResourceNumber(lpName, &id) ? PlatResBundleFind(image, size, type, id, NULL) : NULL;
    if (!entry) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return NULL;
    }
    return (HRSRC)entry;
}

PLAT_EXPORT HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType)
{
    return FindResourceExW(hModule, lpType, lpName, 0);
}

PLAT_EXPORT HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo)
{
    const BYTE* image;
    SIZE_T size;
    const BYTE* data;
    DWORD length;
    if (!ModuleBundle(hModule, &image, &size)) return NULL;
    if (!PlatResBundleEntryData(image, size, (const BYTE*)hResInfo, &data, &length)) {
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
    if (!PlatResBundleEntryData(image, size, (const BYTE*)hResInfo, NULL, &length)) {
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
    HRSRC block = uID <= 0xFFFF ? FindResourceExW(hInstance, RT_STRING, MAKEINTRESOURCEW((uID >> 4) + 1), 0) : NULL;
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
