// What the driver asks of its plug-ins: which user-interface control plug-ins take over copy
// guard and watermark (asked once per process for a driver directory and printer, since a devmode
// merge asks every time), whether the tint-block plug-in is listed for the queue and installed
// for the driver, the capability record the install worker writes, and the rule of where a plug-in
// library may be loaded from.
#include "plugin.h"
#include "settings/items/items.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/tables/item_ids.h"
#include <string.h>
// This file also copies with the lstr* functions, which the header would otherwise retire.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>

#define LIST_ID_BYTES 260
#define MAX_LISTED_IDS 1024
#define PROBE_CACHE_ROWS 16
#define PROBE_KEY_CHARS (2 * MAX_PATH + 2)

static BOOL IsSeparator(WCHAR c) { return c == '\\' || c == '/'; }

BOOL PluginIsTrustedPath(LPCSTR path, LPCWSTR driverDir)
{
    if (!path || !driverDir || !driverDir[0]) return FALSE;
    WCHAR wide[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH)) return FALSE;
    int d = lstrlenW(driverDir);
    while (d > 0 && driverDir[d - 1] == '\\') d--;
    int n = lstrlenW(wide);
    if (d < 3 || n <= d + 1 || driverDir[1] != ':' || !IsSeparator(wide[d])) return FALSE;
    if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, wide, d, driverDir, d) != CSTR_EQUAL) return FALSE;
    // Below the folder: plain names only, no "." or ".." element that would climb out of it.
    LPCWSTR start = wide + d + 1;
    for (LPCWSTR p = start;; p++) {
        if (*p == ':') return FALSE;
        if (*p == 0 || IsSeparator(*p)) {
            BOOL dots = p > start;
            for (LPCWSTR q = start; q < p; q++)
                if (*q != '.' && *q != ' ') dots = FALSE;
            if (p == start || dots) return FALSE;
            if (*p == 0) break;
            start = p + 1;
        }
    }
    return TRUE;
}

// A plug-in left out is told to the debugger, one line each, so that a missing filter can be
// traced: "VPLX: plug-in <id> not used: its library <path> is not inside <driver folder>".
static void ReportUntrusted(const PluginEntry* e, LPCWSTR driverDir)
{
    WCHAR id[MAX_PATH], path[MAX_PATH], text[3 * MAX_PATH + 96];
    id[0] = path[0] = 0;
    if (e->id) MultiByteToWideChar(CP_ACP, 0, e->id, -1, id, MAX_PATH);
    if (e->installPath) MultiByteToWideChar(CP_ACP, 0, e->installPath, -1, path, MAX_PATH);
    id[MAX_PATH - 1] = path[MAX_PATH - 1] = 0;
    lstrcpyW(text, TEXT("VPLX: plug-in "));
    lstrcatW(text, id);
    if (e->installPath) {
        lstrcatW(text, TEXT(" not used: its library "));
        lstrcatW(text, path);
        lstrcatW(text, TEXT(" is not inside "));
    } else {
        lstrcatW(text, TEXT(" not used: it names no library inside "));
    }
    INT32 n = lstrlenW(text);
    lstrcpynW(text + n, driverDir ? driverDir : TEXT(""), MAX_PATH);
    lstrcatW(text, TEXT("\r\n"));
    OutputDebugStringW(text);
}

PluginEntryList* PluginKeepTrustedEntries(PluginEntryList* list, LPCWSTR driverDir)
{
    if (!list) return NULL;
    UINT32 kept = 0;
    for (UINT32 i = 0; i < list->count; i++) {
        PluginEntry* e = list->entries[i];
        if (e->installPath && PluginIsTrustedPath(e->installPath, driverDir)) {
            list->entries[kept++] = e;
            continue;
        }
        ReportUntrusted(e, driverDir);
        if (e->id) GlobalFree(e->id);
        if (e->name) GlobalFree(e->name);
        if (e->installPath) GlobalFree(e->installPath);
        GlobalFree(e);
    }
    list->count = kept;
    if (kept) return list;
    PluginFreeEntryList(list);
    return NULL;
}

// The driver directory in both forms, without its trailing backslash.
static BOOL DriverDirs(DriverContext* ctx, LPWSTR wide, LPSTR ansi)
{
    if (!LocGetDriverDir(ctx, wide, MAX_PATH) || !wide[0]) return FALSE;
    int n = lstrlenW(wide);
    while (n > 0 && wide[n - 1] == '\\') wide[--n] = 0;
    return WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, MAX_PATH, NULL, NULL) > 0;
}

// ---- the probe of the user-interface control plug-ins ------------------------------------------------------

typedef struct _ProbeRow {
    WCHAR key[PROBE_KEY_CHARS];
    BYTE copyGuard;
    BYTE watermark;
} ProbeRow;

// A spin lock of its own: the cache lives in libraries that are loaded and unloaded, so it holds
// no object that would have to be freed at unload.
static volatile LONG g_probeLock;
static void LockProbe(void)
{
    while (InterlockedCompareExchange(&g_probeLock, 1, 0) != 0) Sleep(0);
}
static void UnlockProbe(void) { InterlockedExchange(&g_probeLock, 0); }
static ProbeRow g_probeRows[PROBE_CACHE_ROWS];
static UINT g_probeCount, g_probeNext;

// The answers of the tint-block search by driver directory, each with the stamp of the plug-in
// list it was read from: a devmode merge asks at every call, and the list is read again only
// when its stamp changed (or was not settled when it was read): a plug-in installed or removed
// shows at the next call.
#define TINT_MEMO_ROWS 4
typedef struct _TintMemo {
    CHAR dir[MAX_PATH];
    PluginListStamp stamp;
    BOOL found;
    CHAR path[MAX_PATH];
} TintMemo;
static TintMemo g_tintMemo[TINT_MEMO_ROWS];
static UINT g_tintMemoCount, g_tintMemoNext;

void PluginResetProbeCache(void)
{
    LockProbe();
    g_probeCount = g_probeNext = 0;
    g_tintMemoCount = g_tintMemoNext = 0;
    UnlockProbe();
}

// Loads one plug-in and asks it for what is not found yet.
static void AskPlugin(HANDLE printer, LPCSTR path, BOOL* copyGuard, BOOL* watermark)
{
    HMODULE m = LoadLibraryA(path);
    if (!m) return;
    PluginUiGetInterfaceFn get = (PluginUiGetInterfaceFn)(void (*)(void))GetProcAddress(m, PLUGIN_UICTRL_GET_INTERFACE);
    PluginUiDisposeInterfaceFn dispose = (PluginUiDisposeInterfaceFn)(void (*)(
        void))GetProcAddress(m, PLUGIN_UICTRL_DISPOSE_INTERFACE);
    PluginUiControlTable* table = NULL;
    if (get && dispose && get(PLUGIN_INTERFACE_VERSION, &table) && table) {
        void* instance = NULL;
        if (table->open && table->open(printer, &instance) && instance) {
            UINT32 value = 0;
            if (!*copyGuard && table->query && table->query(instance, PLUGIN_CAP_COPY_GUARD, &value) && value)
                *copyGuard = TRUE;
            value = 0;
            if (!*watermark && table->query && table->query(instance, PLUGIN_CAP_WATERMARK, &value) && value)
                *watermark = TRUE;
            if (table->close) table->close(instance);
        }
        dispose(table);
    }
    FreeLibrary(m);
}

static void AskPlugins(DriverContext* ctx, LPCWSTR dir, LPCSTR ansiDir, BOOL* copyGuard, BOOL* watermark)
{
    PluginEntryList* list = PluginListRead(PLUGIN_CATEGORY_UI_CONTROL, ansiDir);
    for (UINT32 i = 0; list && i < list->count; i++) {
        const PluginEntry* e = list->entries[i];
        if (e->installPath && PluginIsTrustedPath(e->installPath, dir))
            AskPlugin(ctx->printer, e->installPath, copyGuard, watermark);
    }
    PluginFreeEntryList(list);
}

void PluginProbeUiControlPlugins(DriverContext* ctx)
{
    if (!ctx || !ctx->work) return;
    WCHAR dir[MAX_PATH];
    CHAR ansiDir[MAX_PATH];
    BOOL copyGuard = FALSE, watermark = FALSE;
    if (DriverDirs(ctx, dir, ansiDir)) {
        WCHAR key[PROBE_KEY_CHARS];
        LPCWSTR printer = LocGetPrinterName(ctx);
        lstrcpynW(key, dir, MAX_PATH);
        int n = lstrlenW(key);
        key[n++] = '|';
        lstrcpynW(key + n, printer ? printer : TEXT(""), PROBE_KEY_CHARS - n);
        BOOL known = FALSE;
        LockProbe();
        for (UINT i = 0; i < g_probeCount && !known; i++) {
            if (lstrcmpiW(g_probeRows[i].key, key)) continue;
            copyGuard = g_probeRows[i].copyGuard;
            watermark = g_probeRows[i].watermark;
            known = TRUE;
        }
        UnlockProbe();
        if (!known) {
            AskPlugins(ctx, dir, ansiDir, &copyGuard, &watermark);
            LockProbe();
            ProbeRow* row = &g_probeRows[g_probeNext];
            g_probeNext = (g_probeNext + 1) % PROBE_CACHE_ROWS;
            if (g_probeCount < PROBE_CACHE_ROWS) g_probeCount++;
            lstrcpynW(row->key, key, PROBE_KEY_CHARS);
            row->copyGuard = (BYTE)copyGuard;
            row->watermark = (BYTE)watermark;
            UnlockProbe();
        }
    }
    ItemSetStoredValueById(ctx, ITEM_vdmFunc2SelectUICtrlCopyGuard, copyGuard ? 1 : 0, NULL);
    if (copyGuard) ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectCopyProtect, 0, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmFunc2SelectUICtrlWaterMark, watermark ? 1 : 0, NULL);
    if (watermark) ItemSetStoredValueById(ctx, ITEM_vdmFuncSelectWaterMark, 0, NULL);
}

// ---- the tint-block plug-in -----------------------------------------------------------------------------

BOOL PluginIsTintBlockListed(DriverContext* ctx)
{
    if (!ctx || !ctx->printer) return FALSE;
    DWORD count = 0, type = 0, needed = 0;
    if (GetPrinterDataW(ctx->printer, (LPWSTR)TEXT("PluginIDCount"), &type, (LPBYTE)&count, sizeof count, &needed) !=
        ERROR_SUCCESS)
        return FALSE;
    if (count > MAX_LISTED_IDS) count = MAX_LISTED_IDS;
    WCHAR want[sizeof PLUGIN_TINT_BLOCK_ID];
    MultiByteToWideChar(CP_ACP, 0, PLUGIN_TINT_BLOCK_ID, -1, want, (int)(sizeof want / sizeof want[0]));
    for (DWORD i = 0; i < count; i++) {
        WCHAR name[32], id[LIST_ID_BYTES / sizeof(WCHAR) + 1];
        StringCchPrintfW(name, ARRAYSIZE(name), TEXT("PluginID%d"), (int)i);
        ZeroMemory(id, sizeof id);
        if (GetPrinterDataW(ctx->printer, name, &type, (LPBYTE)id, LIST_ID_BYTES, &needed) != ERROR_SUCCESS) return FALSE;
        if (!lstrcmpW(id, want)) return TRUE;
    }
    return FALSE;
}

static BOOL SameStamp(const PluginListStamp* a, const PluginListStamp* b)
{
    return a->ini[0] == b->ini[0] && a->ini[1] == b->ini[1] && a->registry[0] == b->registry[0] &&
           a->registry[1] == b->registry[1];
}

// The memo of `dir` when its stamp equals `stamp`.
static BOOL TintMemoGet(LPCSTR dir, const PluginListStamp* stamp, BOOL* found, LPSTR installPath)
{
    BOOL hit = FALSE;
    LockProbe();
    for (UINT i = 0; i < g_tintMemoCount && !hit; i++) {
        const TintMemo* m = &g_tintMemo[i];
        if (lstrcmpA(m->dir, dir) || !SameStamp(&m->stamp, stamp)) continue;
        hit = TRUE;
        *found = m->found;
        if (m->found && installPath) memcpy(installPath, m->path, strlen(m->path) + 1);
    }
    UnlockProbe();
    return hit;
}

static void TintMemoPut(LPCSTR dir, const PluginListStamp* stamp, BOOL found, LPCSTR installPath)
{
    LockProbe();
    TintMemo* m = NULL;
    for (UINT i = 0; i < g_tintMemoCount && !m; i++)
        if (!lstrcmpA(g_tintMemo[i].dir, dir)) m = &g_tintMemo[i];
    if (!m) {
        m = &g_tintMemo[g_tintMemoNext];
        g_tintMemoNext = (g_tintMemoNext + 1) % TINT_MEMO_ROWS;
        if (g_tintMemoCount < TINT_MEMO_ROWS) g_tintMemoCount++;
    }
    lstrcpynA(m->dir, dir, MAX_PATH);
    m->stamp = *stamp;
    m->found = found;
    lstrcpynA(m->path, found ? installPath : "", MAX_PATH);
    UnlockProbe();
}

BOOL PluginFindTintBlockPlugin(DriverContext* ctx, LPSTR installPath)
{
    WCHAR dir[MAX_PATH];
    CHAR ansiDir[MAX_PATH];
    if (!ctx || !DriverDirs(ctx, dir, ansiDir)) return FALSE;
    BOOL found = FALSE;
    PluginListStamp stamp;
    BOOL stamped = PluginListReadStamp(PLUGIN_CATEGORY_TINT_BLOCK, ansiDir, &stamp);
    if (stamped && TintMemoGet(ansiDir, &stamp, &found, installPath)) return found;
    PluginEntryList* list = PluginListRead(PLUGIN_CATEGORY_TINT_BLOCK, ansiDir);
    CHAR path[MAX_PATH] = "";
    for (UINT32 i = 0; list && i < list->count; i++) {
        const PluginEntry* e = list->entries[i];
        if (lstrcmpiA(e->id, PLUGIN_TINT_BLOCK_ID)) continue;
        // Only a library inside the driver directory counts as installed.
        found = e->installPath && strlen(e->installPath) < MAX_PATH && PluginIsTrustedPath(e->installPath, dir);
        if (found) memcpy(path, e->installPath, strlen(e->installPath) + 1);
        break;
    }
    PluginFreeEntryList(list);
    if (found && installPath) memcpy(installPath, path, strlen(path) + 1);
    if (stamped && stamp.settled) TintMemoPut(ansiDir, &stamp, found, path);
    return found;
}

BOOL PluginHasTintBlockPlugin(DriverContext* ctx) { return PluginFindTintBlockPlugin(ctx, NULL); }

BOOL PluginGetVCapability(HANDLE printer, UINT32 value)
{
    DWORD v = value;
    return printer &&
           SetPrinterDataW(printer, (LPWSTR)TEXT("VCapability"), REG_DWORD, (LPBYTE)&v, sizeof v) == ERROR_SUCCESS;
}
