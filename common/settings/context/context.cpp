// The driver context's own services: the build hooks, the printer-initialisation mark, the
// queue's level-2 printer record, and the accessors of the context and its work record. Creating
// and destroying a context is the session's work (session/ctx_open.cpp).
#include "context_internal.h"
#include "settings/base/ctx_seams.h"
#include "settings/base/static_tables.h"
#include "settings/base/devmode_doc_state.h"
#include "settings/base/storage_state.h"
#include "settings/base/ui_sheet_state.h"
#include "context_pages.h"
#include "settings/base/loc_names.h"
#include "context_hooks.h"
#include "description/desc_node_rules.h"
#include "description/desc_image.h"
#include "settings/base/env.h"
#include "settings/base/template_context.h"
#include <winspool.h>

// ---- build hooks --------------------------------------------------------------------------------------

static CtxBuildHooks g_Hooks;

CtxBuildHooks CtxSetBuildHooks(const CtxBuildHooks* hooks)
{
    CtxBuildHooks old = g_Hooks;
    if (hooks) g_Hooks = *hooks;
    else memset(&g_Hooks, 0, sizeof g_Hooks);
    return old;
}

const CtxBuildHooks* CtxGetBuildHooks(void) { return &g_Hooks; }

// Without a hook of its own the context binds the compiled description of its queue's data
// file (cached per process, DescLoadImage).
DescriptionImage* DescBindImage(DriverContext* ctx)
{
    return g_Hooks.loadImage ? g_Hooks.loadImage(ctx) : DescLoadImage(ctx);
}

INT32 DescIsPrintPaperLandscape(DriverContext* ctx)
{
    return g_Hooks.isPrintPaperLandscape ? g_Hooks.isPrintPaperLandscape(ctx) : CtxRules()->isPrintPaperLandscape(ctx);
}

// ---- install flag -------------------------------------------------------------------------------------

// A count of the initialisation works running: several threads of one spooler may initialise
// printers at once, and one that ends must not clear the mark of another.
static volatile LONG g_PrinterInitInProgress;
void CtxEnterPrinterInit(void) { InterlockedIncrement(&g_PrinterInitInProgress); }
void CtxLeavePrinterInit(void)
{
    LONG now = g_PrinterInitInProgress;
    while (now > 0) {
        LONG seen = InterlockedCompareExchange(&g_PrinterInitInProgress, now - 1, now);
        if (seen == now) return;
        now = seen;
    }
}
LONG CtxGetPrinterInitDepth(void) { return g_PrinterInitInProgress; }
BOOL UiInstallInProgress(void) { return g_PrinterInitInProgress > 0; }

// ---- the caller's spooler records -------------------------------------------------------------------

// ---- small helpers -----------------------------------------------------------------------------------------------

const void* CtxFindDriverName(DriverContext* ctx, LPCWSTR name)
{
    if (!name) return NULL;
    const ModelInfo* mi = CtxOrTemplate(ctx)->modelInfo;
    const ModelTable* t = mi ? (const ModelTable*)mi->slot[MI_MODEL_TABLE].pointer : NULL;
    if (!t) return NULL;
    for (UINT64 i = 0; i < t->count; i++)
        if (t->rows[i].name && !lstrcmpW(t->rows[i].name, name)) return &t->rows[i];
    return NULL;
}

BOOL CtxTestModeFlags(DriverContext* ctx, UINT32 bits)
{
    return ctx && ctx->work && (ctx->work->modelVariantBits & bits) != 0;
}

INT32 CtxGetMode(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->mode : 0; }

DmDocSaveSet* CtxGetDocSaveSet(DriverContext* ctx, int set)
{
    if (!ctx || !ctx->work || set < 0 || set >= DM_DOC_SAVE_SETS) return NULL;
    return &ctx->work->document->saveSets[set];
}

void** CtxGetChapterTableSlot(DriverContext* ctx) { return ctx && ctx->work ? &ctx->work->document->chapterRows : NULL; }

UINT32 CtxGetMergeFlags(DriverContext* ctx) { return ctx && ctx->work ? ctx->work->document->mergeFlags : 0; }

UINT32 CtxSetMergeFlags(DriverContext* ctx, UINT32 flags)
{
    // The template's work record is shared by every thread and never written.
    if (!ctx || !ctx->work || CtxIsTemplate(ctx)) return 0;
    UINT32 old = ctx->work->document->mergeFlags;
    ctx->work->document->mergeFlags = flags;
    return old;
}

LPCWSTR CtxGetPrinterName(DriverContext* ctx) { return LocGetPrinterName(ctx); }
LPCWSTR CtxGetPrinterNameFromInfo(DriverContext* ctx, PRINTER_INFO_2W* printerInfo)
{
    return LocGetPrinterNameFromInfo(ctx, printerInfo);
}
LPCWSTR CtxGetPrinterNameFromCopy(void* ignored, DriverContext* ctx)
{
    return ctx && ctx->work ? LocGetPrinterNameFromInfo(ctx, ctx->work->identity.printerInfo) : NULL;
}
