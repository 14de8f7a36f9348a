// The bidi state of a context: whether a query runs now, whether the printer's configuration is
// acquired and when the default trays are handed to the user's document settings. The flags
// themselves and the device-information cache are kept by storage (storage/bidi_cache.cpp).
// Off a printer connection a flag whose key the printer's section holds counts from the
// cache; otherwise, and always on a connection, printer data counts.
#include "devcomm/bidi.h"
#include "storage/bidi_cache.h"
#include "settings/devmode/devmode.h"
#include "settings/base/env.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/loc_names.h"
#include "settings/base/loc_files.h"
#include "settings/base/env_queue.h"
#include "storage/storage_vsu_load.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "settings/base/util.h"
#include "settings/context/context_event_ids.h"
#include "settings/items/item_tables.h"
#include <strsafe.h>

enum {
    NUMBER_CHARS = 16,
};

// Event 17 and event 65 records.
typedef struct _BidiStateEvent {
    UINT64 owner;
    INT32 answer;
} BidiStateEvent;
typedef struct _BidiForceEvent {
    INT32 answer;
} BidiForceEvent;

// The flag can be read and has bit 0 set.
static BOOL BidiIsBidiFlagSet(HANDLE printer, DriverContext* ctx)
{
    UINT32 v = 0;
    return BidiReadFlag(printer, &v) && (v & 1);
}

// ---- the state of a context -------------------------------------------------------------------------------

static BOOL OffConnection(DriverContext* ctx) { return DmGetCurServerClientMode(ctx) != 1; }

static BOOL BidiSwitchedOff(DriverContext* ctx) { return TblTestFeatureBit(FEATURE_BIT_NO_BIDI) || !BidiIsSupported(ctx); }

INT32 BidiNotifyState(DriverContext* ctx, UINT64 owner)
{
    BidiStateEvent e = {owner, 0};
    CtxBroadcastEvent(ctx, EVENT_QUERY_NOW, &e);
    return e.answer;
}

// Event 65 {answer 0}; non-zero asks for a query although the configuration is acquired.
static INT32 BidiAskForceQuery(DriverContext* ctx)
{
    BidiForceEvent e = {0};
    CtxBroadcastEvent(ctx, EVENT_FORCE_QUERY, &e);
    return e.answer;
}

// vdmBiDirect := 1 when bidi is not switched off, else 0; 1.
static INT32 BidiSetDirectFromSupport(DriverContext* ctx)
{
    DmSetCurBiDirect(ctx, BidiSwitchedOff(ctx) ? 0 : 1);
    return 1;
}

INT32 BidiStartDeviceInfo(DriverContext* ctx, UINT64 owner)
{
    if (!ctx || BidiSwitchedOff(ctx)) return 1;
    if (OffConnection(ctx) && BidiHasCachedBidiFlag(ctx))
        return BidiIsCachedBidiFlagSet(ctx) ? BidiSetDirectFromSupport(ctx) : BidiNotifyState(ctx, owner);
    if (!BidiIsBidiFlagSet(ctx->printer, ctx) || BidiAskForceQuery(ctx)) return BidiNotifyState(ctx, owner);
    BidiSetDirectFromSupport(ctx);
    BYTE func = 0;
    if (!BidiReadFunc(ctx->printer, &func)) func = 0;
    DmSetCurBidiFunc(ctx, func);
    return 1;
}

BOOL BidiIsAcquired(DriverContext* ctx)
{
    if (!ctx) return FALSE;
    if (OffConnection(ctx) && BidiHasCachedBidiFlag(ctx)) return BidiIsCachedBidiFlagSet(ctx);
    return BidiIsBidiFlagSet(ctx->printer, ctx);
}

INT32 BidiStoreExState(DriverContext* ctx)
{
    if (!ctx) return 1;
    BOOL applied = OffConnection(ctx) && BidiHasCachedExFlag(ctx) ? BidiIsCachedExFlagSet(ctx)
                                                                  : BidiIsExFlagSet(ctx->printer, ctx);
    // A user who cannot record the hand-over never gets the defaults applied.
    if (applied || !BidiRewriteBidiFlag(ctx)) return 1;
    return 0;
}

INT32 BidiLoadExState(DriverContext* ctx)
{
    if (!ctx) return 0;
    if (OffConnection(ctx) && BidiHasCachedExFlag(ctx)) return BidiWriteCachedExFlag(ctx, TRUE);
    return BidiSetExFlag(ctx->printer, 1);
}

void BidiRefreshExState(DriverContext* ctx)
{
    if (!ctx || BidiStoreExState(ctx) == 1 || InstHasBatchInstVsu(ctx)) return;
    LONG_PTR cover = ItemGetStoredValueById(ctx, ITEM_vdmCoverDefTray, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmCoverInputTray, cover, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmBackCoverInputTray, cover, NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmMPInputTray, ItemGetStoredValueById(ctx, ITEM_vdmMPDefTray, NULL), NULL);
    ItemSetStoredValueById(ctx, ITEM_vdmReverseCoverInputTray,
                           ItemGetStoredValueById(ctx, ITEM_vdmReverseCoverDefTray, NULL), NULL);
    LONG_PTR chapter = ItemGetStoredValueById(ctx, ITEM_vdmChapterDefTray1, NULL);
    ItemSetStoredValueById(ctx, ITEM_wdmChapterTray, chapter, NULL);
    LPCWSTR ini = LocGetUserIniPath(ctx);
    LPCWSTR section = CtxGetPrinterName(ctx);
    if (ini && ini[0] && section && section[0]) {
        WCHAR text[NUMBER_CHARS];
        StringCchPrintfW(text, ARRAYSIZE(text), TEXT("%ld"), (LONG)chapter);
        IniWriteString(section, TEXT("wdmChapterTray"), text, ini);
    }
}
