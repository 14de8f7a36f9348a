// The derived settings of the context's devmode: what a refresh computes again from the
// devmode (resolution and paper items, environment bytes, the default device code), and the
// duplex and media-type fields kept in step with their items.
#include "devmode_derived.h"
#include "settings/base/env.h"
#include "settings/context/context_event_ids.h"
#include "settings/items/items.h"
#include "settings/paper/paper_items.h"
#include "settings/base/static_tables.h"
#include "settings/base/template_context.h"
#include "settings/items/item_tables.h"

enum {
    LIST_DUPLEX_GROUP_A = 0,  // duplex types of a binding along the short edge of the sheet
    LIST_DUPLEX_GROUP_B = 1,
};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }
static void Put(DriverContext* ctx, UINT16 id, LONG_PTR v) { ItemSetStoredValueById(ctx, id, v, NULL); }

// The context's own devmode; never the template's shared block.
static DEVMODEW* CurDevmode(DriverContext* ctx)
{
    return ctx && ctx->values && ctx->work && ctx->items && ctx != TblGetTemplateContext() ? (DEVMODEW*)ctx->values : NULL;
}

void DmSetCurDerivedEnvironment(DriverContext* ctx)
{
    Put(ctx, ITEM_vdmPresentUIMode, Get(ctx, ITEM_vdmUIModeChange) != 0);
    Put(ctx, ITEM_vdmBidiSupport, EnvIsBidiEnabled(ctx) != 0);
    Put(ctx, ITEM_vdmServerClientMode, EnvIsPrinterConnection(ctx) != 0);
}

// Resolution and paper items, environment bytes 712-714, for the kinds of the defaults, a
// sheet's close and the document apply the default device code, item 989 := 0, event 53,
// item 193 := 1.
static void DmRefreshDerivedItems(DEVMODEW* devmode, DriverContext* ctx, int kind)
{
    if (!devmode || !CurDevmode(ctx)) return;
    // The device resolution rules the other resolution items; while it holds none yet (a
    // description without a resolution feature leaves it 0) it is taken from dmPrintQuality,
    // so that a refresh never leaves the devmode without a print quality.
    if (!ItemGetDstResolutionW(ctx)) ItemSyncResolutionFromQuality(devmode, ctx);
    ItemSyncResolutionFromDstResolution(devmode, ctx);
    ItemComputeSourcePaperItemsNoSwap(devmode->dmPaperSize, ITEM_dmPaperSize, ctx, devmode);
    ItemComputeDestPaperItemsNoSwap(Get(ctx, ITEM_vdmOutPaperSize), ITEM_vdmOutPaperSize, ctx, devmode);
    DmSetCurDerivedEnvironment(ctx);
    if (kind == REFRESH_KIND_DEFAULTS || kind == REFRESH_KIND_SHEET_CLOSE || kind == REFRESH_KIND_DOCUMENT_APPLY)
        ItemSetDefaultOther(ctx);
    Put(ctx, ITEM_wdmUIStart, 0);
    CtxBroadcastEvent(ctx, EVENT_DERIVED_REFRESHED, NULL);
    Put(ctx, ITEM_vdmExtOutputEMFSpool, 1);
}

static BOOL InGroupA(LONG_PTR t) { return t >= 0 && TblIsValueInIndexedList(LIST_DUPLEX_GROUP_A, (UINT32)t); }
static BOOL InGroupB(LONG_PTR t) { return t >= 0 && TblIsValueInIndexedList(LIST_DUPLEX_GROUP_B, (UINT32)t); }

void DmSetDuplexFromItems(DEVMODEW* devmode, DriverContext* ctx)
{
    if (!devmode) return;
    if (!Get(ctx, ITEM_vdmFuncSelectDuplex)) {
        devmode->dmDuplex = DMDUP_SIMPLEX;
        return;
    }
    if (Get(ctx, ITEM_wdmCustomFunc0) && devmode->dmDuplex != DMDUP_VERTICAL && devmode->dmDuplex != DMDUP_HORIZONTAL)
        return;
    LONG_PTR t = Get(ctx, ITEM_vdmDuplexType);
    BOOL landscape = devmode->dmOrientation == DMORIENT_LANDSCAPE;
    if (t == 0) devmode->dmDuplex = DMDUP_SIMPLEX;
    else if (InGroupA(t)) devmode->dmDuplex = landscape ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
    else devmode->dmDuplex = landscape ? DMDUP_HORIZONTAL : DMDUP_VERTICAL;
}

void DmSetMediaTypeFromItem(DEVMODEW* devmode, DriverContext* ctx)
{
    if (devmode) devmode->dmMediaType = (DWORD)Get(ctx, ITEM_vdmMediaType);
}

void DmRefreshDerivedFields(DEVMODEW* devmode, DriverContext* ctx, int kind)
{
    if (!devmode || !CurDevmode(ctx)) return;
    DmRefreshDerivedItems(devmode, ctx, kind);
    DmSetDuplexFromItems(devmode, ctx);
    DmSetMediaTypeFromItem(devmode, ctx);
}

void DmRefreshAfterUserChoice(DriverContext* ctx)
{
    DmRefreshDerivedFields(CurDevmode(ctx), ctx, REFRESH_KIND_DOCUMENT_APPLY);
}

void DmApplyDuplexToItems(DEVMODEW* P, DriverContext* ctx)
{
    short d = P->dmDuplex;
    if (d != DMDUP_VERTICAL && d != DMDUP_HORIZONTAL) {
        if (!Get(ctx, ITEM_wdmCustomFunc0)) Put(ctx, ITEM_vdmFuncSelectDuplex, 0);
        return;
    }
    BOOL landscape = P->dmOrientation == DMORIENT_LANDSCAPE;
    // Long-edge flips of the sheet as it lies: the types of group A.
    BOOL groupA = (d == DMDUP_VERTICAL && landscape) || (d == DMDUP_HORIZONTAL && !landscape);
    if (!Get(ctx, ITEM_vdmFuncSelectDuplex)) {
        Put(ctx, ITEM_vdmFuncSelectDuplex, 1);
        Put(ctx, ITEM_vdmDuplexType, groupA ? 1 : 3);
        return;
    }
    LONG_PTR t = Get(ctx, ITEM_vdmDuplexType);
    if (groupA && !InGroupA(t)) t = (t == 18 || t == 19) ? 17 : (t == 21 || t == 22) ? 20 : 1;
    else if (!groupA && !InGroupB(t)) t = t == 17 ? 19 : t == 20 ? 22 : 3;
    Put(ctx, ITEM_vdmDuplexType, t);
}
