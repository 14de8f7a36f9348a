// The two process-wide context caches: released contexts wait in a slot for 500 ms and are
// handed out again to the next caller of the same kind for the same printer. Table 1 holds
// device-capability contexts, table 2 all other kinds; each table has its own lock, the purge
// takes them one after the other and destroys what it took outside the locks.
#include "context_internal.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/loc_names.h"
#include "settings/base/env.h"
#include "context.h"
#include <winspool.h>

#define CACHE_SLOTS 2

typedef struct _CtxCacheSlot {
    DriverContext* ctx;
    DWORD releasedAt;  // GetTickCount at release
} CtxCacheSlot;

typedef struct _CtxCacheTable {
    CtxCacheSlot slot[CACHE_SLOTS];
} CtxCacheTable;

static CtxCacheTable g_Cache[2];    // [0] = table 1, [1] = table 2
static CtxCacheHooks g_CacheHooks;  // the destruction of the contexts taken out

void CtxSetCacheHooks(const CtxCacheHooks* hooks)
{
    if (hooks) g_CacheHooks = *hooks;
    else memset(&g_CacheHooks, 0, sizeof g_CacheHooks);
}

// Table t (0 or 1) is guarded by cache lock t + 1 of the environment.
static void LockTable(int table) { EnvEnterCacheLock(table + 1); }
static void UnlockTable(int table) { EnvLeaveCacheLock(table + 1); }

static int TableOfKind(UINT32 kind) { return kind == CTX_KIND_DEVCAPS ? 0 : 1; }

// Age of a slot in milliseconds; the difference stays right when the 32-bit tick count wraps.
static DWORD SlotAge(DWORD now, DWORD releasedAt) { return (DWORD)(now - releasedAt); }

// Runs at process attach, before the cache locks exist and while no other thread runs in the
// library: it must not take the locks (their creation follows it).
void CtxCacheReset(void) { memset(g_Cache, 0, sizeof g_Cache); }

void EnvInitLocks(void)
{
    CtxCacheReset();
    EnvCreateLocks();
}

INT32 CtxCacheCount(int table)
{
    if (table != 1 && table != 2) return 0;
    INT32 n = 0;
    LockTable(table - 1);
    for (int i = 0; i < CACHE_SLOTS; i++) n += g_Cache[table - 1].slot[i].ctx != NULL;
    UnlockTable(table - 1);
    return n;
}

INT32 CtxCachePurge(BOOL all)
{
    if (!g_CacheHooks.destroyNow) return 0;
    DriverContext* taken[2 * CACHE_SLOTS];
    int n = 0;
    DWORD now = GetTickCount();
    for (int t = 0; t < 2; t++) {
        LockTable(t);
        for (int i = 0; i < CACHE_SLOTS; i++) {
            CtxCacheSlot* s = &g_Cache[t].slot[i];
            if (s->ctx && (all || SlotAge(now, s->releasedAt) > CTX_CACHE_LIFETIME_MS)) {
                taken[n++] = s->ctx;
                s->ctx = NULL;
                s->releasedAt = 0;
            }
        }
        UnlockTable(t);
    }
    for (int i = 0; i < n; i++) g_CacheHooks.destroyNow(taken[i], FALSE);
    return n;
}

DriverContext* CtxCacheLookup(HANDLE printer, HANDLE secondPrinter, UINT16 flags, UINT32 kind, INT32 docPropertiesMode,
                              PRINTER_INFO_2W* printerInfo)
{
    CtxCachePurge(FALSE);
    if (!printerInfo || !printerInfo->pPrinterName) return NULL;
    if (flags != 0 && !(flags & CTX_FLAG_REUSE)) return NULL;

    WCHAR name[ENV_NAME_CHARS];
    lstrcpynW(name, printerInfo->pPrinterName, ENV_NAME_CHARS);
    if (EnvIsVistaOrLater()) LocQualifyPrinterName(printer, name, ENV_NAME_CHARS);

    int t = TableOfKind(kind);
    DriverContext* hit = NULL;
    LockTable(t);
    for (int i = 0; i < CACHE_SLOTS && !hit; i++) {
        CtxCacheSlot* s = &g_Cache[t].slot[i];
        DriverContext* c = s->ctx;
        if (!c || !c->work) continue;
        if (!(flags & CTX_FLAG_ANY_HANDLE) && c->printer != printer) continue;
        if (c->work->kind != kind) continue;
        if (lstrcmpW(c->work->identity.printerName, name) != 0) continue;
        if (kind == CTX_KIND_SILENT_DOCPROP && docPropertiesMode == 2 && c->work->docPropertiesMode != 2) continue;
        hit = c;
        s->ctx = NULL;
        s->releasedAt = 0;
    }
    UnlockTable(t);
    if (hit && (flags & CTX_FLAG_ANY_HANDLE)) {
        hit->printer = printer;
        hit->secondPrinter = secondPrinter;
    }
    return hit;
}

DriverContext* CtxCacheRelease(DriverContext* ctx, UINT16 how)
{
    if (how != CTX_RELEASE_CACHE_DEVCAPS && how != CTX_RELEASE_CACHE_GENERAL) return ctx;
    if (!ctx->work) return ctx;
    int t = how == CTX_RELEASE_CACHE_DEVCAPS ? 0 : 1;
    DWORD now = GetTickCount();
    DriverContext* out = NULL;
    LockTable(t);
    CtxCacheSlot* slot = NULL;
    for (int i = 0; i < CACHE_SLOTS && !slot; i++)
        if (!g_Cache[t].slot[i].ctx) slot = &g_Cache[t].slot[i];
    if (!slot) {
        // Both taken: the one released first (the oldest, the first of equal ones) makes room.
        slot = &g_Cache[t].slot[0];
        for (int i = 1; i < CACHE_SLOTS; i++)
            if (SlotAge(now, g_Cache[t].slot[i].releasedAt) > SlotAge(now, slot->releasedAt)) slot = &g_Cache[t].slot[i];
        out = slot->ctx;
    }
    slot->ctx = ctx;
    slot->releasedAt = now;
    UnlockTable(t);
    return out;
}
