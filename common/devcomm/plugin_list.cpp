// The plug-in list of a category: the registry's plug-ins merged with those of the plug-in INI
// beside the driver. Every part of a list is a global memory block of its own.
#include "plugin.h"
#include "settings/base/util.h"
#include <stdio.h>
#include <string.h>

// Buffers of the sources: a text is taken when it has at most PLUGIN_TEXT_CHARS characters.
#define TEXT_BUFFER 252
#define KEY_BUFFER (PLUGIN_TEXT_CHARS + 1)
// "Count" values above this are a damaged file: no category lists that many plug-ins.
#define MAX_INI_PLUGINS 1024

static LPSTR CopyText(LPCSTR text)
{
    SIZE_T n = strlen(text);
    LPSTR copy = (LPSTR)GlobalAlloc(GPTR, n + 1);
    if (copy) memcpy(copy, text, n + 1);
    return copy;
}

INT32 PluginFreeIdList(PluginIdList* list)
{
    if (!list) return 1;
    if (list->paths) {
        for (UINT32 i = 0; i < list->count; i++)
            if (list->paths[i]) GlobalFree(list->paths[i]);
        GlobalFree(list->paths);
    }
    GlobalFree(list);
    return 1;
}

static void FreeEntry(PluginEntry* e)
{
    if (!e) return;
    if (e->id) GlobalFree(e->id);
    if (e->name) GlobalFree(e->name);
    if (e->installPath) GlobalFree(e->installPath);
    GlobalFree(e);
}

INT32 PluginFreeEntryList(PluginEntryList* list)
{
    if (!list) return 1;
    if (list->entries) {
        for (UINT32 i = 0; i < list->count; i++) FreeEntry(list->entries[i]);
        GlobalFree(list->entries);
    }
    GlobalFree(list);
    return 1;
}

// Appends a copy of the id; FALSE when memory runs out (the list keeps what it had).
static BOOL AddId(PluginIdList* list, LPCSTR id)
{
    LPSTR* grown = (LPSTR*)GlobalAlloc(GPTR, ((SIZE_T)list->count + 1) * sizeof(LPSTR));
    if (!grown) return FALSE;
    LPSTR copy = CopyText(id);
    if (!copy) {
        GlobalFree(grown);
        return FALSE;
    }
    if (list->paths) {
        memcpy(grown, list->paths, (SIZE_T)list->count * sizeof(LPSTR));
        GlobalFree(list->paths);
    }
    grown[list->count++] = copy;
    list->paths = grown;
    return TRUE;
}

static BOOL AddEntry(PluginEntryList* list, PluginEntry* entry)
{
    PluginEntry** grown = (PluginEntry**)GlobalAlloc(GPTR, ((SIZE_T)list->count + 1) * sizeof(PluginEntry*));
    if (!grown) return FALSE;
    if (list->entries) {
        memcpy(grown, list->entries, (SIZE_T)list->count * sizeof(PluginEntry*));
        GlobalFree(list->entries);
    }
    grown[list->count++] = entry;
    list->entries = grown;
    return TRUE;
}

static BOOL HasId(const PluginIdList* list, LPCSTR id)
{
    for (UINT32 i = 0; list && i < list->count; i++)
        if (!lstrcmpiA(list->paths[i], id)) return TRUE;
    return FALSE;
}

// ---- the registry -------------------------------------------------------------------------------

// The subkey names of the category's key; *failed on a memory shortage.
static PluginIdList* RegistryIds(LPCSTR key, BOOL* failed)
{
    HKEY h = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return NULL;
    PluginIdList* list = (PluginIdList*)GlobalAlloc(GPTR, sizeof(PluginIdList));
    if (!list) *failed = TRUE;
    for (DWORD i = 0; list && !*failed; i++) {
        CHAR name[KEY_BUFFER];
        DWORD chars = KEY_BUFFER;
        LSTATUS r = RegEnumKeyExA(h, i, name, &chars, NULL, NULL, NULL, NULL);
        if (r == ERROR_MORE_DATA) continue;  // a name too long for the buffer is passed over
        if (r != ERROR_SUCCESS) break;
        // Two keys whose names compare equal as ids are one plug-in: the first is taken.
        if (HasId(list, name)) continue;
        if (!AddId(list, name)) *failed = TRUE;
    }
    RegCloseKey(h);
    if (list && (*failed || !list->count)) {
        PluginFreeIdList(list);
        list = NULL;
    }
    return list;
}

// A string value of the plug-in's key, NULL when absent, too long or not a string.
static LPSTR RegText(HKEY h, LPCSTR value, BOOL* failed)
{
    CHAR buf[TEXT_BUFFER + 1];
    DWORD type = 0, bytes = TEXT_BUFFER;
    if (RegQueryValueExA(h, value, NULL, &type, (LPBYTE)buf, &bytes) != ERROR_SUCCESS) return NULL;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || bytes >= TEXT_BUFFER) return NULL;
    buf[bytes] = 0;
    LPSTR copy = CopyText(buf);
    if (!copy) *failed = TRUE;
    return copy;
}

static UINT32 RegNumber(HKEY h, LPCSTR value)
{
    DWORD v = 0, type = 0, bytes = sizeof v;
    if (RegQueryValueExA(h, value, NULL, &type, (LPBYTE)&v, &bytes) != ERROR_SUCCESS || type != REG_DWORD ||
        bytes != sizeof v)
        return 0;
    return v;
}

static PluginEntry* RegistryEntry(LPCSTR key, LPCSTR id, BOOL* failed)
{
    CHAR sub[2 * KEY_BUFFER + 64];
    snprintf(sub, sizeof sub, "%s\\%s", key, id);
    HKEY h = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, sub, 0, KEY_READ, &h) != ERROR_SUCCESS) return NULL;
    PluginEntry* e = (PluginEntry*)GlobalAlloc(GPTR, sizeof(PluginEntry));
    if (e) {
        e->id = CopyText(id);
        e->name = RegText(h, "Name", failed);
        e->installPath = RegText(h, "InstallPath", failed);
        e->forceRaw = RegNumber(h, "ForceRAW");
        e->perPrinter = RegNumber(h, "PerPrinter");
        if (!e->id) *failed = TRUE;
    } else {
        *failed = TRUE;
    }
    RegCloseKey(h);
    if (*failed) {
        FreeEntry(e);
        return NULL;
    }
    return e;
}

// ---- the INI file ---------------------------------------------------------------------------------

static BOOL IniText(LPCSTR section, LPCSTR key, LPCSTR file, LPSTR buf)
{
    buf[0] = 0;
    DWORD n = IniGetStringA(section, key, "", buf, TEXT_BUFFER, file);
    return n <= PLUGIN_TEXT_CHARS;
}

static PluginIdList* IniIds(LPCSTR category, LPCSTR file, const PluginIdList* registry, BOOL* failed)
{
    UINT count = IniGetIntA(category, "Count", 0, file);
    if (count > MAX_INI_PLUGINS) count = MAX_INI_PLUGINS;
    PluginIdList* list = NULL;
    for (UINT i = 0; i < count && !*failed; i++) {
        CHAR key[32], id[TEXT_BUFFER];
        snprintf(key, sizeof key, "PluginID%u", i);
        // An id listed twice is one plug-in: it is taken once.
        if (!IniText(category, key, file, id) || !id[0] || HasId(registry, id) || HasId(list, id)) continue;
        if (!list) list = (PluginIdList*)GlobalAlloc(GPTR, sizeof(PluginIdList));
        if (!list || !AddId(list, id)) *failed = TRUE;
    }
    if (list && (*failed || !list->count)) {
        PluginFreeIdList(list);
        list = NULL;
    }
    return list;
}

static PluginEntry* IniEntry(LPCSTR id, LPCSTR directory, LPCSTR file, BOOL* failed)
{
    PluginEntry* e = (PluginEntry*)GlobalAlloc(GPTR, sizeof(PluginEntry));
    if (!e) {
        *failed = TRUE;
        return NULL;
    }
    CHAR text[TEXT_BUFFER];
    e->id = CopyText(id);
    if (!e->id) *failed = TRUE;
    if (IniText(id, "Name", file, text) && text[0]) {
        e->name = CopyText(text);
        if (!e->name) *failed = TRUE;
    }
    if (IniText(id, "InstallPath", file, text)) {
        SIZE_T d = strlen(directory), t = strlen(text);
        e->installPath = (LPSTR)GlobalAlloc(GPTR, d + 1 + t + 1);
        if (e->installPath) {
            memcpy(e->installPath, directory, d);
            e->installPath[d] = '\\';
            memcpy(e->installPath + d + 1, text, t + 1);
        } else {
            *failed = TRUE;
        }
    }
    e->forceRaw = IniGetIntA(id, "ForceRAW", 0, file);
    e->perPrinter = IniGetIntA(id, "PerPrinter", 0, file);
    if (*failed) {
        FreeEntry(e);
        return NULL;
    }
    return e;
}

// ---- the change stamp ------------------------------------------------------------------------------

static const UINT64 kFnvBasis = 14695981039346656037ull, kFnvPrime = 1099511628211ull;
static UINT64 Fold(UINT64 h, const void* bytes, SIZE_T n)
{
    for (SIZE_T i = 0; i < n; i++) h = (h ^ ((const BYTE*)bytes)[i]) * kFnvPrime;
    return h;
}
static UINT64 TimeOf(const FILETIME* t) { return ((UINT64)t->dwHighDateTime << 32) | t->dwLowDateTime; }

BOOL PluginListReadStamp(LPCSTR category, LPCSTR directory, PluginListStamp* stamp)
{
    if (!stamp || !category || !directory || strlen(category) > PLUGIN_TEXT_CHARS || strlen(directory) >= MAX_PATH)
        return FALSE;
    ZeroMemory(stamp, sizeof *stamp);
    CHAR key[sizeof PLUGIN_REGISTRY_FORMAT + PLUGIN_TEXT_CHARS], file[MAX_PATH + sizeof PLUGIN_INI_NAME + 1];
    snprintf(key, sizeof key, PLUGIN_REGISTRY_FORMAT, category);
    snprintf(file, sizeof file, "%s\\%s", directory, PLUGIN_INI_NAME);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    UINT64 newest = 0;
    WCHAR wideFile[MAX_PATH + sizeof PLUGIN_INI_NAME + 1];
    if (!MultiByteToWideChar(CP_ACP, 0, file, -1, wideFile, (int)(sizeof wideFile / sizeof wideFile[0]))) return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (GetFileAttributesExW(wideFile, GetFileExInfoStandard, &a)) {
        stamp->ini[0] = ((UINT64)a.nFileSizeHigh << 32 | a.nFileSizeLow) + 1;
        stamp->ini[1] = TimeOf(&a.ftLastWriteTime);
        newest = stamp->ini[1];
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND) {
        return FALSE;
    }
    HKEY h = NULL;
    LSTATUS r = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h);
    if (r == ERROR_SUCCESS) {
        FILETIME t;
        DWORD subkeys = 0;
        BOOL ok = RegQueryInfoKeyW(h, NULL, NULL, NULL, &subkeys, NULL, NULL, NULL, NULL, NULL, NULL, &t) == ERROR_SUCCESS;
        UINT64 hash = kFnvBasis;
        if (ok) {
            stamp->registry[0] = TimeOf(&t);
            if (stamp->registry[0] > newest) newest = stamp->registry[0];
            for (DWORD i = 0; ok; i++) {
                CHAR name[KEY_BUFFER];
                DWORD chars = KEY_BUFFER;
                r = RegEnumKeyExA(h, i, name, &chars, NULL, NULL, NULL, &t);
                if (r == ERROR_NO_MORE_ITEMS) break;
                if (r == ERROR_MORE_DATA) continue;
                if (r != ERROR_SUCCESS) ok = FALSE;
                else {
                    UINT64 at = TimeOf(&t);
                    if (at > newest) newest = at;
                    hash = Fold(Fold(hash, name, chars + 1), &at, sizeof at);
                }
            }
        }
        RegCloseKey(h);
        if (!ok) return FALSE;
        stamp->registry[1] = hash;
    } else if (r != ERROR_FILE_NOT_FOUND && r != ERROR_PATH_NOT_FOUND) {
        return FALSE;
    }
    const UINT64 twoSeconds = 20000000ull;
    stamp->settled = newest + twoSeconds < TimeOf(&now);
    return TRUE;
}

PluginEntryList* PluginListRead(LPCSTR category, LPCSTR directory)
{
    if (!category || !directory || strlen(category) > PLUGIN_TEXT_CHARS || strlen(directory) >= MAX_PATH) return NULL;
    CHAR key[sizeof PLUGIN_REGISTRY_FORMAT + PLUGIN_TEXT_CHARS], file[MAX_PATH + sizeof PLUGIN_INI_NAME + 1];
    snprintf(key, sizeof key, PLUGIN_REGISTRY_FORMAT, category);
    snprintf(file, sizeof file, "%s\\%s", directory, PLUGIN_INI_NAME);
    BOOL failed = FALSE;
    PluginIdList* registry = RegistryIds(key, &failed);
    PluginIdList* ini = failed ? NULL : IniIds(category, file, registry, &failed);
    PluginEntryList* list = NULL;
    if (!failed && (registry || ini)) {
        list = (PluginEntryList*)GlobalAlloc(GPTR, sizeof(PluginEntryList));
        if (!list) failed = TRUE;
    }
    for (UINT32 i = 0; !failed && registry && i < registry->count; i++) {
        PluginEntry* e = RegistryEntry(key, registry->paths[i], &failed);
        if (e && !AddEntry(list, e)) {
            FreeEntry(e);
            failed = TRUE;
        }
    }
    for (UINT32 i = 0; !failed && ini && i < ini->count; i++) {
        PluginEntry* e = IniEntry(ini->paths[i], directory, file, &failed);
        if (e && !AddEntry(list, e)) {
            FreeEntry(e);
            failed = TRUE;
        }
    }
    PluginFreeIdList(registry);
    PluginFreeIdList(ini);
    if (list && (failed || !list->count)) {
        PluginFreeEntryList(list);
        list = NULL;
    }
    return list;
}
