// The resolution cap of the sheet: the highest resolution at which the printer can still take
// the page. The printer's page memory limits the page to a number of dots on each side; when
// the job's resolution is above 600 dpi and the source or destination paper (or the source as
// scaled or enlarged into a poster) exceeds that limit at the job's resolution, the job has to
// print at 600 dpi. Under the administrator's resolution lock the locked resolution is put into
// the settings first and the answer is measured against the resolution held before.
//
// Asking for the cap re-derives the resolution and paper-geometry items from the current paper
// and resolution (and under the lock stores the locked resolution): a condition program that
// names the resolution-over condition changes those items while it runs.
#include "rule_sheet.h"
#include "rule_accessors.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/items/item_nup_codes.h"
#include "settings/paper/paper_items.h"
#include "rules/rule_resolution.h"
#include "settings/caps/caps_resolutions.h"

enum {
    FULL_RESOLUTION_LIMIT = 600,  // up to this resolution every page fits
    CAPPED_RESOLUTION = 600,      // the resolution a page that does not fit is held to
    DOT_LIMIT_SHARED = 30708,     // dots per side with the page memory shared (load share 3+)
    DOT_LIMIT = 32124,            // dots per side otherwise
    LOAD_SHARE_SHARED = 3,        // load-share modes from this one on share the page memory
    SCALE_TYPE_UNIFORM = 1,       // vdmScaleH for both directions
    SCALE_TYPE_FIT = 2,           // fitted to the output paper: the source is not enlarged
};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return RuleGetItemValue(ctx, id); }

// Both sides of a paper (its length and width items) within the limit.
static BOOL PaperWithin(DriverContext* ctx, UINT16 lengthItem, UINT16 widthItem, LONG_PTR limit)
{
    return Get(ctx, lengthItem) <= limit && Get(ctx, widthItem) <= limit;
}

// The source paper as the printer has to hold it: scaled by a fixed scale, or enlarged into a
// poster. Signed arithmetic truncating toward zero, in 64 bits so that no size and factor the
// items can hold overflows.
static BOOL ScaledSourceWithin(DriverContext* ctx, INT64 limit)
{
    INT64 w = (INT64)Get(ctx, ITEM_vdmSrcPaperWidthDot), l = (INT64)Get(ctx, ITEM_vdmSrcPaperLengthDot);
    LONG_PTR scaleType = Get(ctx, ITEM_vdmScaleType);
    if (Get(ctx, ITEM_vdmFuncSelectScale) != 0 && scaleType != SCALE_TYPE_FIT) {
        INT64 h = (INT64)Get(ctx, ITEM_vdmScaleH);
        INT64 v = scaleType == SCALE_TYPE_UNIFORM ? h : (INT64)Get(ctx, ITEM_vdmScaleV);
        w = w * h / 100;
        l = l * v / 100;
    } else if (RuleGetCachedValue(ctx, RA_FUNC_NUP) != 0 && Get(ctx, ITEM_vdmNUPPOSTKind) == NUP_KIND_POSTER) {
        INT64 type = (INT64)(UINT16)RuleGetCachedValue(ctx, RA_NUP_TYPE);
        if (type > NUP_TYPE_POSTER_BASE) {
            INT64 k = type - NUP_TYPE_POSTER_BASE;
            if (k == 1) {
                // A poster of two sheets: the page is enlarged across its shorter side.
                if (w >= l) l *= 2;
                else w *= 2;
            } else {
                w *= k;
                l *= k;
            }
        }
    }
    return w <= limit && l <= limit;
}

// The page fits the printer's page memory at the job's resolution (the re-derived items).
static BOOL PageFits(DriverContext* ctx, LONG_PTR outPaper)
{
    if (Get(ctx, ITEM_dmPrintQuality) <= FULL_RESOLUTION_LIMIT) return TRUE;
    UINT32 loadShare = (UINT32)Get(ctx, ITEM_vdmLoadShare) & 0xFF;
    if (loadShare >= LOAD_SHARE_SHARED)
        return PaperWithin(ctx, ITEM_vdmDstPaperLengthDot, ITEM_vdmDstPaperWidthDot, DOT_LIMIT_SHARED) &&
               ScaledSourceWithin(ctx, DOT_LIMIT_SHARED);
    if (EnvIsWin9x())
        return PaperWithin(ctx, ITEM_vdmSrcPaperLengthDot, ITEM_vdmSrcPaperWidthDot, DOT_LIMIT_SHARED) &&
               PaperWithin(ctx, ITEM_vdmDstPaperLengthDot, ITEM_vdmDstPaperWidthDot, DOT_LIMIT);
    // A custom output paper fitted to A4 is measured on the output paper. With the fit option on
    // and a standard output paper the option changes nothing of the page, so that page is held
    // to the same limit as without the option (rather than being let through unmeasured).
    if (Get(ctx, ITEM_vdmExtOutput2A4Fit) != 0 && RuleIsCustomPaperCode(ctx, (UINT16)outPaper))
        return PaperWithin(ctx, ITEM_vdmDstPaperLengthDot, ITEM_vdmDstPaperWidthDot, DOT_LIMIT);
    if (ItemIsSameAsInputPaper(Get(ctx, ITEM_vdmOutPaperSize)))
        return PaperWithin(ctx, ITEM_vdmSrcPaperLengthDot, ITEM_vdmSrcPaperWidthDot, DOT_LIMIT);
    return PaperWithin(ctx, ITEM_vdmDstPaperLengthDot, ITEM_vdmDstPaperWidthDot, DOT_LIMIT);
}

// The resolution items and the source and destination paper items, again from the current
// paper and the resolution item `which` names (the devmode's user size for the job
// resolution when the devmode gives one).
static void RederivePaperItems(DriverContext* ctx, DEVMODEW* devmode, DWORD fields, INT32 which)
{
    if (which == 0) ItemSyncResolutionFromQuality(devmode, ctx);
    else ItemSyncResolutionFromDstResolution(devmode, ctx);
    const DWORD userSize = DM_PAPERLENGTH | DM_PAPERWIDTH;
    if (which == 0 && (fields & userSize) == userSize) ItemSetSourcePaperFromDevmodeSize(devmode, ctx);
    else ItemComputeSourcePaperItemsNoSwap(Get(ctx, ITEM_dmPaperSize), ITEM_dmPaperSize, ctx, devmode);
    ItemComputeDestPaperItemsNoSwap(Get(ctx, ITEM_vdmOutPaperSize), ITEM_vdmOutPaperSize, ctx, devmode);
}

UINT16 RuleComputeResolutionCap(DriverContext* ctx, INT32 which, INT32 mode)
{
    if (!ctx || !ctx->values) return 0;
    DEVMODEW* devmode = (DEVMODEW*)ctx->values;
    DWORD fields = devmode->dmFields;
    LONG_PTR outPaper = Get(ctx, ITEM_vdmOutPaperSize);
    UINT16 resolutionItem = which == 0 ? ITEM_dmPrintQuality : ITEM_vdmDstResolutionW;

    // Under the lock the locked resolution goes into the settings. A locked id without a row of
    // the resolution table names no resolution: the lock cannot be applied, and the settings'
    // own resolution is measured as if there were no lock (storing a made-up resolution such as
    // 0 dpi would wreck the paper geometry).
    const ResolutionRow* lockRow = NULL;
    if (ItemIsResolutionLocked(ctx)) lockRow = CapsFindResolutionRow((UINT16)Get(ctx, ITEM_vdmLockDstResolutionBoth));
    LONG_PTR cap = 0, old = 0;
    if (lockRow) {
        cap = lockRow->xdpi;
        old = Get(ctx, resolutionItem);
        ItemSetStoredValueById(ctx, resolutionItem, cap, NULL);
    }

    LONG_PTR d = 0;
    INT32 hook = which == 0 ? ItemGetModelResolutionCap(ctx) : 0;
    if (hook) {
        d = hook;
    } else {
        RederivePaperItems(ctx, devmode, fields, which);
        d = PageFits(ctx, outPaper) ? 0 : CAPPED_RESOLUTION;
    }

    if (lockRow) {
        if (mode == 1 && old <= d) return 0;
        if (mode == 0 && old == d) return 0;
        if (cap < d) d = cap;
    }
    return (UINT16)d;
}

UINT16 RuleLimitResolutionForPaper(DriverContext* ctx, INT32 which) { return RuleComputeResolutionCap(ctx, which, 0); }

UINT16 RuleResolutionOverCheck(DriverContext* ctx, INT32 which) { return RuleComputeResolutionCap(ctx, which, 1); }
