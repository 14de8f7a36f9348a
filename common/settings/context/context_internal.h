// Internals shared by the context's own files (not for other subsystems).
#pragma once
#include "context.h"

VPLX_BEGIN_DECLS
// How the context cache destroys the contexts it evicts or purges: the session layer, which
// creates and destroys contexts (session/ctx_open.cpp), installs its destruction before it
// offers a context to the cache, so that a cache that holds a context has the hook.
typedef struct _CtxCacheHooks {
    void (*destroyNow)(DriverContext* ctx, BOOL keepFonts);
} CtxCacheHooks;
// Installs the hooks (NULL: none; a purge then takes nothing out of the cache).
void CtxSetCacheHooks(const CtxCacheHooks* hooks);
// Cache lookup and release.
DriverContext* CtxCacheLookup(HANDLE printer, HANDLE secondPrinter, UINT16 flags, UINT32 kind, INT32 docPropertiesMode,
                              struct _PRINTER_INFO_2W* printerInfo);
// Release (how 4: table 1, how 0: table 2; any other how returns the context): the context goes
// into the table's first empty slot (NULL returned), or takes the place of the one released
// longest ago, which is returned for destruction. Whether the context may be cached at all (its
// vdmQuirewell) is its caller's test (CtxDestroy, session/ctx_open.cpp).
DriverContext* CtxCacheRelease(DriverContext* ctx, UINT16 how);
VPLX_END_DECLS
