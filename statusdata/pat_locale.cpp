// The library's entry point and module handle, the display language, the loading of its
// strings in that language, the localised device names, and the version and profile records.
#include "pat_internal.h"

namespace {
// Holds NULL until DllMain stores the handle on attach or PatModule finds it on first use.
HMODULE g_module;
// The selected language; 0x400 is the user's default language.
volatile LANGID g_language = 0x400;

struct LocaleRow {
    const char* code;
    WORD primary, sub;
};
// The codes must stay upper case, because PatSetLocale upper-cases its argument before comparing.
// The numbers go into MAKELANGID: "DE" gives 1 << 10 | 7, which is 0x407.
const LocaleRow kLocales[] = {
    {"JP", 17, 1}, {"EN", 9, 1},  {"DE", 7, 1}, {"FR", 12, 1}, {"IT", 16, 1}, {"ES", 10, 1}, {"NL", 19, 1}, {"SV", 29, 1},
    {"DA", 6, 1},  {"NO", 20, 1}, {"CS", 5, 1}, {"HU", 14, 1}, {"PL", 21, 1}, {"PT", 22, 1}, {"FI", 11, 1},
};

// Runs in parallel with kTrayStrings. The search counts the keys alone, so each key needs its
// string id at the same position.
const char* const kTrayKeys[] = {"Tray 1", "Tray 2", "Tray 3", "Bypass Tray"};
const UINT kTrayStrings[] = {5000, 5001, 5002, 5003};
const char kBinKey[] = "Standard Tray";
const UINT kBinString = 5010;

// The check byte that PatGetDeviceName demands along with the kind: kTrayCheck for kinds 1 and 2,
// kOptionCheck for kind 3.
const BYTE kTrayCheck = 0x97, kOptionCheck = 0x96;
}

BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    if (fdwReason == DLL_PROCESS_ATTACH) g_module = (HMODULE)hinstDLL;
    // Detached, the handle is gone: a host that also linked the code finds its module again.
    else if (fdwReason == DLL_PROCESS_DETACH && g_module == (HMODULE)hinstDLL) g_module = NULL;
    return TRUE;
}

HMODULE PatModule(void)
{
    // A host that linked the library without loading it has not called the entry point: the
    // module is then the one that holds this code.
    if (!g_module) {
        HMODULE m = NULL;
        // The name argument is an address inside this module, not a string. The reference count is
        // left alone, so the handle needs no FreeLibrary. If the lookup fails, g_module stays NULL
        // and the next call tries again.
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               (LPCWSTR)(void*)&PatModule, &m))
            g_module = m;
    }
    return g_module;
}

// Walks the string resource by hand, because the language is the selected one and not that of the
// thread. Returns 0 or an error code and leaves the reporting to the caller. The size must be at
// least 1: the terminator is written at once and size - 1 is the room for text.
DWORD PatLoadString(UINT id, char* buf, DWORD size)
{
    // Read once, so that code page and resource belong to the same language even if another thread
    // calls PatSetLocale meanwhile.
    LANGID lang = g_language;
    buf[0] = 0;
    char cpText[16];
    // The code page arrives as decimal text, such as "1252", and is turned into a number below.
    if (!GetLocaleInfoA(MAKELCID(lang, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE, cpText, sizeof cpText))
        return PAT_ERROR_UNKNOWN_LANGUAGE;
    UINT cp = 0;
    for (const char* p = cpText; *p >= '0' && *p <= '9'; p++) cp = cp * 10 + (UINT)(*p - '0');
    // A language without an ANSI code page reports 0. Passed on, 0 would mean the system's own
    // code page (CP_ACP).
    if (!cp) return PAT_ERROR_UNKNOWN_LANGUAGE;
    HMODULE m = PatModule();
    // String resources are stored in blocks of 16, numbered from 1. Id 5010 is in block 5010 / 16
    // + 1 = 314, as entry 5010 & 15 = 2.
    HRSRC r = FindResourceExA(m, (LPCSTR)RT_STRING, MAKEINTRESOURCEA((id >> 4) + 1), lang);
    const BYTE* block = r ? (const BYTE*)LockResource(LoadResource(m, r)) : NULL;
    DWORD blockSize = r ? SizeofResource(m, r) : 0;
    if (!block) return PAT_ERROR_MISSING;
    // Entry id & 15 of the block: each entry is a length and that many UTF-16 units.
    DWORD pos = 0;
    WORD n = 0;
    for (UINT i = 0;; i++) {
        if (pos + 2 > blockSize) return PAT_ERROR_MISSING;
        memcpy(&n, block + pos, 2);
        pos += 2;
        // Compared by subtraction: pos never exceeds blockSize here, so the difference cannot
        // wrap.
        if ((DWORD)n * 2 > blockSize - pos) return PAT_ERROR_MISSING;
        if (i == (id & 15)) break;
        pos += (DWORD)n * 2;
    }
    // An entry of length 0 counts as success and leaves the buffer empty.
    if (!n) return 0;
    WCHAR* wide = (WCHAR*)GlobalAlloc(GMEM_FIXED, (SIZE_T)n * sizeof(WCHAR));
    if (!wide) return ERROR_NOT_ENOUGH_MEMORY;
    memcpy(wide, block + pos, (SIZE_T)n * 2);
    // The first call only measures and the second converts. The length is given as n, so neither
    // text carries a terminator.
    int bytes = WideCharToMultiByte(cp, 0, wide, n, NULL, 0, NULL, NULL);
    char* narrow = bytes > 0 ? (char*)GlobalAlloc(GMEM_FIXED, (SIZE_T)bytes) : NULL;
    if (narrow) WideCharToMultiByte(cp, 0, wide, n, narrow, bytes, NULL, NULL);
    GlobalFree(wide);
    if (!narrow) return bytes > 0 ? ERROR_NOT_ENOUGH_MEMORY : PAT_ERROR_UNKNOWN_LANGUAGE;
    // Cut to the buffer on a character boundary.
    int keep = 0;
    while (keep < bytes) {
        // A lead byte and its trail byte are kept or dropped together. With a size of 256, a
        // two-byte character starting at offset 254 would need 256 bytes where 255 are free, so it
        // is left out.
        int step = IsDBCSLeadByteEx(cp, (BYTE)narrow[keep]) && keep + 1 < bytes ? 2 : 1;
        if ((DWORD)(keep + step) > size - 1) break;
        keep += step;
    }
    memcpy(buf, narrow, (size_t)keep);
    buf[keep] = 0;
    GlobalFree(narrow);
    return 0;
}

// Stores the needed size, terminator included, whether or not the copy succeeds. A caller can
// therefore pass a NULL buffer first, read the length and call again.
BOOL PatReturnText(const char* text, LPSTR buffer, DWORD* length)
{
    DWORD need = (DWORD)strlen(text) + 1;
    DWORD have = *length;
    *length = need;
    if (!buffer || have < need) return PatFail(ERROR_INSUFFICIENT_BUFFER);
    memcpy(buffer, text, need);
    return PatSucceed();
}

extern "C" PATAPI BOOL WINAPI PatSetLocale(LPCSTR code)
{
    if (!code) return PatFail(ERROR_INVALID_PARAMETER);
    char upper[10];
    PatCopyText(upper, sizeof upper, code);
    CharUpperA(upper);
    for (const LocaleRow& r : kLocales) {
        if (strcmp(r.code, upper)) continue;
        g_language = MAKELANGID(r.primary, r.sub);
        return PatSucceed();
    }
    // An unknown code leaves the earlier language selected.
    return PatFail(PAT_ERROR_UNKNOWN_LANGUAGE);
}

// The kind decides how the key is read: text for 1 (tray) and 2 (output bin), a DWORD for 3
// (option). The name comes back in the language set by PatSetLocale.
extern "C" PATAPI BOOL WINAPI PatGetDeviceName(DWORD kind, const void* key, BYTE check, LPSTR buffer, DWORD* length)
{
    if (!length || !key) return PatFail(ERROR_INVALID_PARAMETER);
    UINT id = 0;
    if ((kind == 1 || kind == 2) && check == kTrayCheck) {
        const char* name = (const char*)key;
        if (kind == 1) {
            for (size_t i = 0; i < sizeof kTrayKeys / sizeof kTrayKeys[0]; i++)
                if (!strcmp(kTrayKeys[i], name)) id = kTrayStrings[i];
        } else if (!strcmp(kBinKey, name)) {
            id = kBinString;
        }
        if (!id) return PatFail(ERROR_INVALID_PARAMETER);
    } else if (kind == 3 && check == kOptionCheck) {
        DWORD option;
        // Copied bytewise, so the key need not be aligned for a DWORD.
        memcpy(&option, key, sizeof option);
        for (size_t i = 0; i < kPatOptionNameCount; i++)
            if (kPatOptionNames[i].option == option) id = kPatOptionNames[i].stringId;
        if (!id) return PatFail(PAT_ERROR_MISSING);
    } else {
        return PatFail(ERROR_INVALID_PARAMETER);
    }
    char name[256];
    DWORD err = PatLoadString(id, name, sizeof name);
    if (err) return PatFail(err);
    return PatReturnText(name, buffer, length);
}

extern "C" PATAPI BOOL WINAPI PatGetDllVersion(PatDllVersion* version)
{
    if (!version || version->size < sizeof(PatDllVersion)) return PatFail(ERROR_INVALID_PARAMETER);
    // Clears as many bytes as the caller's size states, which may be more than this structure has,
    // and keeps the size field itself.
    memset((BYTE*)version + sizeof version->size, 0, version->size - sizeof version->size);
    // The library's own file version, as four bytes: major, minor, build, revision.
    char path[MAX_PATH];
    DWORD err = 0, packed = 0;
    void* block = NULL;
    DWORD handle = 0, size = 0;
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT fixedSize = 0;
    SetLastError(ERROR_SUCCESS);
    // Each call needs the result of the one before, and the chain stops at the first failure. The
    // fixed info points into the block, so it is read before the block is freed.
    if (!GetModuleFileNameA(PatModule(), path, sizeof path) || !(size = GetFileVersionInfoSizeA(path, &handle)) ||
        !(block = GlobalAlloc(GPTR, size)) || !GetFileVersionInfoA(path, handle, size, block) ||
        !VerQueryValueA(block, "\\", (LPVOID*)&fixed, &fixedSize) || fixedSize < sizeof *fixed) {
        err = GetLastError();
        // A known size without a block means that the allocation was the step that failed.
        if (!block && size) err = ERROR_NOT_ENOUGH_MEMORY;
    } else {
        packed = (fixed->dwFileVersionMS >> 16 & 0xFF) << 24 | (fixed->dwFileVersionMS & 0xFF) << 16 |
                 (fixed->dwFileVersionLS >> 16 & 0xFF) << 8 | (fixed->dwFileVersionLS & 0xFF);
    }
    if (block) GlobalFree(block);
    if (err) return PatFail(err);
    version->fileVersion = packed;
    version->constant1 = 0x2000100;
    version->constant2 = 0x3060000;
    return PatSucceed();
}

extern "C" PATAPI BOOL WINAPI PatGetPeripheralProfile(DWORD kind, PatPeripheralProfile* profile, DWORD* size)
{
    if (!size || !profile) return PatFail(ERROR_INVALID_PARAMETER);
    DWORD low = kind & 0xFFFF, have = *size;
    *size = sizeof *profile;
    // Only the low word of the kind counts. The needed size has already been stored, so the caller
    // gets it on this failure too.
    if (low != 1 && low != 0x8000) return PatFail(ERROR_INVALID_PARAMETER);
    if (have < sizeof *profile) return PatFail(ERROR_INSUFFICIENT_BUFFER);
    profile->value[0] = 0x20000;
    profile->value[1] = 3;
    profile->value[2] = low == 1 ? 7 : 65;
    profile->value[3] = low == 1 ? 2 : 0;
    profile->value[4] = 0;
    return PatSucceed();
}
