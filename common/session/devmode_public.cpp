// The public fields of an incoming devmode taken into the context's devmode one by one: only
// the fields the incoming dmFields names, each checked against the model description and
// replaced by its default when it does not fit, the paper fields resolved into a paper or a
// user size and the print quality into a device resolution. A field that an administrator's
// lock holds is never taken from the incoming devmode: it shows the locked setting instead.
#include "devmode_public.h"
#include "devmode_merge.h"
#include "settings/devmode/devmode.h"
#include "settings/devmode/devmode_derived.h"
#include "settings/context/context_event_ids.h"
#include "settings/items/item_validate.h"
#include "settings/items/items.h"
#include "settings/context/context_event_records.h"
#include "settings/paper/paper_items.h"
#include "rules/rule_resolution.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/base/storage_state.h"
#include "settings/paper/paper_slots.h"
#include "storage/storage_lock_data.h"
#include "storage/storage_quality.h"
#include "rules/rule_values.h"
#include "settings/items/item_blocks.h"
#include "settings/caps/caps_resolutions.h"

enum {
    MI_DEF_ICM_METHOD = 25,
    MI_DEF_ICM_INTENT = 26,
    MI_DEF_MEDIA_TYPE = 27,
    MI_DEF_DITHER_TYPE = 28,
    DESC_KIND_NUMERIC = 8,
    USER_MACRO_FIRST = 32,
    USER_MACRO_LAST = 39,
    USER_MACRO_EXTRA = 160,
};

static const DWORD kLengthWidth = DM_PAPERLENGTH | DM_PAPERWIDTH;

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }
static void Put(DriverContext* ctx, UINT16 id, LONG_PTR v) { ItemSetStoredValueById(ctx, id, v, NULL); }

// A field that does not fit: the item's description default when the description has a node
// for it, else the model's default.
static void Fallback(DriverContext* ctx, UINT16 id, LONG_PTR modelDefault)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (d && DescFindFeatureNode(id, ctx)) ItemSetDescriptionDefault(ctx, d);
    else Put(ctx, id, modelDefault);
}

static LONG_PTR ModelDefault(DriverContext* ctx, int slot) { return (LONG_PTR)MiGetNumber(ctx, slot); }

// The numeric range of an item's node, else the model's range.
static void RangeOf(DriverContext* ctx, UINT16 id, int minSlot, int maxSlot, LONG* minimum, LONG* maximum)
{
    DescNumericRange r;
    if (DescGetFeatureType(id, ctx) == DESC_KIND_NUMERIC && DescGetNodeNumericRange(DescFindFeatureNode(id, ctx), &r)) {
        *minimum = r.minimum;
        *maximum = r.maximum;
    } else {
        *minimum = (LONG)MiGetNumber(ctx, minSlot);
        *maximum = (LONG)MiGetNumber(ctx, maxSlot);
    }
}

// The description's size of P's paper (0.1 mm, exchanged for landscape) into its length and width.
static void PaperSizeFromDescription(DEVMODEW* P, DriverContext* ctx)
{
    DescPaperSize size;
    if (!DescGetPaperSize(ctx, &size, 0)) return;
    P->dmPaperLength = (short)size.length;
    P->dmPaperWidth = (short)size.width;
}

static BOOL DescribesUserSize(const DEVMODEW* P)
{
    return (P->dmFields & kLengthWidth) == kLengthWidth && P->dmPaperLength > 0 && P->dmPaperWidth > 0 &&
           !(P->dmFields & DM_PAPERSIZE);
}

// ---- the paper -------------------------------------------------------------------------------------------

// A custom-size paper: from the user's list unless it is over-size.
static void TakeCustomPaper(DEVMODEW* P, short paper, DriverContext* ctx)
{
    if (Get(ctx, ITEM_vdmFuncSelectFreeShortOver) == 1) {
        P->dmPaperSize = paper;
        P->dmFields &= ~kLengthWidth;
        return;
    }
    UsetLoadFreeSizeList(ctx);
    UINT16 slot = UsetPaperIdToSlot((UINT16)paper, ctx);
    UsetLoadBuiltinCustomSize(ctx, (UINT16)paper, slot);
    const FreeSizeSlot* s = UsetGetFreeSizeSlot(ctx, slot);
    UINT32 length = s && s->length > 0 ? (UINT32)s->length : 0, width = s && s->width > 0 ? (UINT32)s->width : 0;
    P->dmPaperLength = (short)ItemDotsToDisplayUnits(UNIT_TENTH_MM, length, UNIT_DOTS_PER_INCH);
    P->dmPaperWidth = (short)ItemDotsToDisplayUnits(UNIT_TENTH_MM, width, UNIT_DOTS_PER_INCH);
    P->dmPaperSize = paper;
    P->dmFields |= kLengthWidth;
}

static void MergePaper(DEVMODEW* P, const DEVMODEW* D, DriverContext* ctx)
{
    DWORD w = D->dmFields;
    if (D->dmPaperSize == DMPAPER_USER) {
        w |= kLengthWidth;
        w &= ~(DWORD)DM_PAPERSIZE;
    }
    BOOL overSize = Get(ctx, ITEM_vdmFuncSelectFreeShortOver) == 1;
    if (overSize) {
        w &= ~kLengthWidth;
        w |= DM_PAPERSIZE;
    }
    if ((w & kLengthWidth) == kLengthWidth && D->dmPaperLength >= 1 && D->dmPaperWidth >= 1 && !(w & DM_PAPERSIZE)) {
        // A user size. A devmode that names only the size has no paper of its own: the user
        // size paper stands for it, not whatever its dmPaperSize field holds.
        P->dmPaperSize = (D->dmFields & DM_PAPERSIZE) || D->dmPaperSize == DMPAPER_USER ? D->dmPaperSize
                                                                                        : (short)DMPAPER_USER;
        P->dmPaperLength = D->dmPaperLength;
        P->dmPaperWidth = D->dmPaperWidth;
        P->dmFields |= kLengthWidth;
        if (Get(ctx, ITEM_vdmHidden2Func24)) P->dmFields |= DM_PAPERSIZE;
        else P->dmFields &= ~(DWORD)DM_PAPERSIZE;
        DmDevmodeEventData e = {P, 0};
        CtxBroadcastEvent(ctx, EVENT_CUSTOM_SIZE_IN, &e);
        Put(ctx, ITEM_vdmPaperFreeSizeLength,
            ItemDisplayUnitsToDots(UNIT_TENTH_MM, (UINT32)P->dmPaperLength, UNIT_DOTS_PER_INCH));
        Put(ctx, ITEM_vdmPaperFreeSizeWidth,
            ItemDisplayUnitsToDots(UNIT_TENTH_MM, (UINT32)P->dmPaperWidth, UNIT_DOTS_PER_INCH));
    } else if (w & DM_PAPERSIZE) {
        short paper = D->dmPaperSize;
        if (ItemIsCustomPaperCode(paper)) {
            TakeCustomPaper(P, paper, ctx);
        } else if (ItemIsPaperSizeValid(paper, ctx)) {
            P->dmPaperSize = paper;
            P->dmFields &= ~kLengthWidth;
            if (!overSize) PaperSizeFromDescription(P, ctx);
        } else {
            Fallback(ctx, ITEM_dmPaperSize, ModelDefault(ctx, MI_DEF_PAPER_SIZE));
            P->dmFields &= ~kLengthWidth;
        }
        P->dmFields |= DM_PAPERSIZE;
    } else if (w & DM_ORIENTATION) {
        if (!DescribesUserSize(P) && (P->dmFields & DM_PAPERSIZE) && !ItemIsCustomPaperCode(P->dmPaperSize))
            PaperSizeFromDescription(P, ctx);
    } else if (w & DM_FORMNAME) {
        if (!D->dmFormName[0]) {
            memset(P->dmFormName, 0, sizeof P->dmFormName);
            P->dmFields &= ~(DWORD)DM_FORMNAME;
        } else if (P->dmFormName[0]) {
            memset(P->dmFormName, 0, sizeof P->dmFormName);
            lstrcpynW(P->dmFormName, D->dmFormName, CCHFORMNAME);
            P->dmFields |= DM_FORMNAME;
        } else {
            P->dmFields &= ~(DWORD)DM_FORMNAME;
        }
    }
}

// ---- administrator locks ----------------------------------------------------------------------------------

// The locked resolution: the row of the resolution id item 10434 holds while the resolution
// lock is set, or NULL (no lock, or an id without a row, which names no resolution and so
// locks nothing).
static const ResolutionRow* LockedResolution(DriverContext* ctx)
{
    return ItemIsResolutionLocked(ctx) ? CapsFindResolutionRow((UINT16)Get(ctx, ITEM_vdmLockDstResolutionBoth)) : NULL;
}

void DmHoldLockedResolutionId(DriverContext* ctx)
{
    const ResolutionRow* locked = LockedResolution(ctx);
    if (!locked) return;
    // The resolution id is what the quality dialog's resolution choice and the settings summary
    // show and what the application interface reports; where the model's resolution is a list
    // of dots per inch the lock's own read leaves it alone. Without this the dialog shows
    // "600 x 600 dpi", greyed under the lock mark, while every job prints 1,200 dpi. A paper
    // that cannot take the locked resolution lowers the quality: the id names what prints.
    LONG_PTR id = Get(ctx, ITEM_vdmLockDstResolutionBoth);
    LONG_PTR quality = Get(ctx, ITEM_dmPrintQuality);
    if (quality > 0 && quality != (LONG_PTR)locked->xdpi) {
        UINT16 lower = CapsResolutionIdByDpi((UINT)quality);
        if (lower) id = lower;
    }
    Put(ctx, ITEM_vdmDstResolutionBoth, id);
}

void DmHoldQueueLocks(DriverContext* ctx)
{
    if (!ctx || !ctx->values || !ctx->work || !ItemAnyLockBitSet(ctx)) return;
    PrnDataReadLockData(ctx->printer, ctx);
    DEVMODEW* dm = (DEVMODEW*)ctx->values;
    const ResolutionRow* locked = LockedResolution(ctx);
    if (locked) {
        dm->dmPrintQuality = (short)locked->xdpi;
        dm->dmYResolution = (short)locked->ydpi;
        dm->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
        DmHoldLockedResolutionId(ctx);
    }
    DmSetDuplexFromItems(dm, ctx);
    DmSetMediaTypeFromItem(dm, ctx);
}

DWORD DmGetLockedFields(DriverContext* ctx)
{
    DWORD locked = 0;
    if (ItemIsTrayLocked(ctx)) locked |= DM_DEFAULTSOURCE;
    if (ItemIsColorLocked(ctx)) locked |= DM_COLOR;
    if (ItemIsDuplexLocked(ctx)) locked |= DM_DUPLEX;
    if (ItemIsMediaLocked(ctx)) locked |= DM_MEDIATYPE;
    if (LockedResolution(ctx)) locked |= DM_PRINTQUALITY;
    return locked;
}

// ---- print quality ------------------------------------------------------------------------------------------

// Event 32: the value a feature module proposes in place of v.
static LONG_PTR Propose(DriverContext* ctx, DEVMODEW* P, ItemDescriptor* row, LONG_PTR v)
{
    DmValueEventData e = {P, row, (UINT32)v, 0};
    CtxBroadcastEvent(ctx, EVENT_PROPOSE_VALUE, &e);
    return (LONG_PTR)(INT32)e.value;
}

static BOOL IsUserMacro(LONG_PTR v) { return (v >= USER_MACRO_FIRST && v <= USER_MACRO_LAST) || v == USER_MACRO_EXTRA; }

// The resolution id item 152 should hold for P's quality.
static LONG_PTR ResolutionIdFor(DriverContext* ctx, ItemDescriptor* row, LONG_PTR quality)
{
    LONG_PTR r = Get(ctx, ITEM_vdmDstResolutionBoth);
    const ResolutionRow* current = CapsFindResolutionRow((UINT16)r);
    if (Get(ctx, ITEM_vdmUseUserMacro) == 1 && current && current->xdpi == quality) return r;
    if (quality <= 0 || quality > 0xFFFF) return quality;
    UINT16 first = CapsResolutionIdByDpi((UINT)quality);
    for (UINT16 id = first; id; id = CapsNextResolutionIdByDpi((UINT)quality, id))
        if (ItemIsValueSelectable(row, ITEM_vdmDstResolutionBoth, id, ctx)) return id;
    return quality;
}

void DmMergePrintQuality(DEVMODEW* P, DEVMODEW* D, DriverContext* ctx)
{
    if (!P || !D || !ctx) return;
    UINT32 flags = CtxGetMergeFlags(ctx);
    const ResolutionRow* locked = LockedResolution(ctx);
    if (locked) {
        // The locked resolution is the quality, whatever the incoming devmode asks; only the
        // paper's own limit below may still lower it.
        P->dmPrintQuality = (short)locked->xdpi;
        if (!(flags & DM_MERGE_QUIET_LOAD)) {
            UINT16 cap = (UINT16)RuleLimitResolutionForPaper(ctx, 0);
            if (cap) Put(ctx, ITEM_dmPrintQuality, cap);
        }
        P->dmFields |= DM_PRINTQUALITY;
        DmHoldLockedResolutionId(ctx);
        return;
    }
    LONG_PTR q = D->dmPrintQuality;
    ItemDescriptor* row38 = ItemFindById(ctx, ITEM_vdmDstResolutionW);
    if (q >= -4 && q <= -1) {
        Fallback(ctx, ITEM_dmPrintQuality, ModelDefault(ctx, MI_DEF_PRINT_QUALITY));
    } else if (ItemIsPrintQualityValid(q, ctx)) {
        P->dmPrintQuality = (short)q;
    } else {
        // The feature modules may know the resolution an unoffered quality stands for. When
        // none gives a quality the model offers, the quality falls back like any other field:
        // an outside devmode's 0 or 32,767 never reaches the resolution and paper items.
        LONG_PTR v = row38 ? Propose(ctx, P, row38, q) : 0;
        if (row38 && ItemIsPrintQualityValid(v, ctx)) Put(ctx, ITEM_dmPrintQuality, v);
        else Fallback(ctx, ITEM_dmPrintQuality, ModelDefault(ctx, MI_DEF_PRINT_QUALITY));
    }

    // The device resolution the quality stands for: a resolution id when the resolution is a
    // number of the description, else the dpi itself.
    BOOL byId = DescGetFeatureType(ITEM_vdmDstResolutionW, ctx) == DESC_KIND_NUMERIC;
    UINT16 target = byId ? ITEM_vdmDstResolutionBoth : ITEM_vdmDstResolutionW;
    ItemDescriptor* targetRow = ItemFindById(ctx, target);
    LONG_PTR value = byId ? ResolutionIdFor(ctx, targetRow, P->dmPrintQuality) : P->dmPrintQuality;
    if (targetRow && !ItemIsValueSelectable(targetRow, target, value, ctx)) {
        LONG_PTR proposed = Propose(ctx, P, targetRow, value);
        if (byId) {
            const ResolutionRow* row = CapsFindResolutionRow((UINT16)proposed);
            if (row) P->dmPrintQuality = (short)row->xdpi;
        } else {
            P->dmPrintQuality = (short)proposed;
        }
    }

    LONG_PTR macro = Get(ctx, ITEM_vdmUserPrintMacro);
    if (Get(ctx, ITEM_vdmUseUserMacro) == 1 && (flags & DM_MERGE_SHEET) && (flags & DM_MERGE_PROMPT) && IsUserMacro(macro)) {
        // The user's quality set decides the resolution; everything else it brings is undone.
        LONG_PTR before = P->dmPrintQuality;
        if (CtxPushDevmodeHistory(ctx)) {
            UsetApplyQualityIndex(ctx, (INT32)(macro - USER_MACRO_FIRST));
            LONG_PTR resolution = Get(ctx, ITEM_vdmDstResolutionW);
            CtxPopDevmodeHistory(ctx, TRUE);
            // A set that cannot be read leaves the devmode's own device resolution, which an
            // outside devmode may have filled with anything: only a quality of the model counts.
            if (resolution != before && ItemIsPrintQualityValid(resolution, ctx)) Put(ctx, ITEM_dmPrintQuality, resolution);
        }
    }
    if (!(flags & DM_MERGE_QUIET_LOAD)) {
        UINT16 cap = (UINT16)RuleLimitResolutionForPaper(ctx, 0);
        if (cap) Put(ctx, ITEM_dmPrintQuality, cap);
    }
    P->dmFields |= DM_PRINTQUALITY;
}

// ---- the whole public part ----------------------------------------------------------------------------------

// The raw copy of the fields f names; P's dmFields stays as it is.
static void CopyNamedFields(DEVMODEW* P, const DEVMODEW* D, DWORD f)
{
    if (f & DM_ORIENTATION) P->dmOrientation = D->dmOrientation;
    if (f & DM_PAPERSIZE) P->dmPaperSize = D->dmPaperSize;
    if (f & DM_PAPERLENGTH) P->dmPaperLength = D->dmPaperLength;
    if (f & DM_PAPERWIDTH) P->dmPaperWidth = D->dmPaperWidth;
    if (f & DM_SCALE) P->dmScale = D->dmScale;
    if (f & DM_COPIES) P->dmCopies = D->dmCopies;
    if (f & DM_DEFAULTSOURCE) P->dmDefaultSource = D->dmDefaultSource;
    if (f & DM_PRINTQUALITY) P->dmPrintQuality = D->dmPrintQuality;
    if (f & DM_COLOR) P->dmColor = D->dmColor;
    if (f & DM_DUPLEX) P->dmDuplex = D->dmDuplex;
    if (f & DM_YRESOLUTION) P->dmYResolution = D->dmYResolution;
    if (f & DM_TTOPTION) P->dmTTOption = D->dmTTOption;
    if (f & DM_COLLATE) P->dmCollate = D->dmCollate;
    if (f & DM_ICMMETHOD) P->dmICMMethod = D->dmICMMethod;
    if (f & DM_ICMINTENT) P->dmICMIntent = D->dmICMIntent;
    if (f & DM_MEDIATYPE) P->dmMediaType = D->dmMediaType;
    if (f & DM_DITHERTYPE) P->dmDitherType = D->dmDitherType;
}

typedef BOOL (*FieldCheckFn)(LONG_PTR value, DriverContext* ctx);

// A checked list field: kept when valid, else its fallback; `bit` is set in P when the field is
// valid (setAlways: whatever the check said; 0: never).
static void CheckField(DEVMODEW* P, DriverContext* ctx, FieldCheckFn check, LONG_PTR v, UINT16 id, LONG_PTR def, DWORD bit,
                       BOOL setAlways)
{
    BOOL valid = check(v, ctx);
    if (!valid) Fallback(ctx, id, def);
    if (bit && (valid || setAlways)) P->dmFields |= bit;
}

void DmMergePublicFields(DEVMODEW* P, DEVMODEW* D, DriverContext* ctx)
{
    if (!P || !D || !ctx) return;
    // A locked field keeps the setting the lock data brought (tray and colour are the fields
    // themselves; duplex, media type and quality show the locked private settings) and is
    // named in P as it would be when taken.
    DWORD locked = DmGetLockedFields(ctx);
    DWORD f = D->dmFields & ~locked;
    CopyNamedFields(P, D, f);
    if (locked & DM_DUPLEX) DmSetDuplexFromItems(P, ctx);
    if (locked & DM_MEDIATYPE) DmSetMediaTypeFromItem(P, ctx);
    P->dmFields |= D->dmFields & locked & (DM_DEFAULTSOURCE | DM_COLOR | DM_DUPLEX);
    if (f & DM_DEFAULTSOURCE)
        CheckField(P, ctx, ItemIsDefaultSourceValid, D->dmDefaultSource, ITEM_dmDefaultSource,
                   ModelDefault(ctx, MI_DEF_SOURCE), DM_DEFAULTSOURCE, TRUE);
    if (f & DM_ORIENTATION)
        CheckField(P, ctx, ItemIsOrientationValid, D->dmOrientation, ITEM_dmOrientation,
                   ModelDefault(ctx, MI_DEF_ORIENTATION), DM_ORIENTATION, TRUE);
    MergePaper(P, D, ctx);
    if (f & DM_SCALE) {
        LONG lo, hi;
        RangeOf(ctx, ITEM_dmScale, MI_SCALE_MIN, MI_SCALE_MAX, &lo, &hi);
        if (D->dmScale < lo || D->dmScale > hi) P->dmScale = (short)ModelDefault(ctx, MI_DEF_SCALE);
    }
    // The scale is the private settings' business: the merged devmode never names it.
    P->dmFields &= ~(DWORD)DM_SCALE;
    if (f & DM_COPIES) {
        LONG lo, hi;
        RangeOf(ctx, ITEM_dmCopies, MI_COPIES_MIN, MI_COPIES_MAX, &lo, &hi);
        if (D->dmCopies < lo || D->dmCopies > hi) P->dmCopies = (short)ModelDefault(ctx, MI_DEF_COPIES);
        P->dmFields |= DM_COPIES;
    }
    if (f & DM_MEDIATYPE)
        CheckField(P, ctx, ItemIsMediaTypeValid, (LONG_PTR)D->dmMediaType, ITEM_dmMediaType,
                   ModelDefault(ctx, MI_DEF_MEDIA_TYPE), 0, FALSE);
    if ((f & DM_PRINTQUALITY) || (locked & DM_PRINTQUALITY)) DmMergePrintQuality(P, D, ctx);
    P->dmYResolution = P->dmPrintQuality;
    P->dmFields |= DM_YRESOLUTION;
    if (f & DM_DUPLEX)
        CheckField(P, ctx, ItemIsDuplexValid, D->dmDuplex, ITEM_dmDuplex, ModelDefault(ctx, MI_DEF_DUPLEX), DM_DUPLEX, TRUE);
    if (f & DM_COLOR)
        CheckField(P, ctx, ItemIsColorValid, D->dmColor, ITEM_dmColor, ModelDefault(ctx, MI_DEF_COLOR), DM_COLOR, TRUE);
    if (f & DM_TTOPTION)
        CheckField(P, ctx, ItemIsTTOptionValid, D->dmTTOption, ITEM_dmTTOption, ModelDefault(ctx, MI_DEF_TTOPTION),
                   DM_TTOPTION, FALSE);

    P->dmFields &= ~(DWORD)DM_COLLATE;
    P->dmCollate = DMCOLLATE_FALSE;
    if (ItemCanCollateNow(ctx)) {
        P->dmFields |= DM_COLLATE;
        BOOL on = (f & DM_COLLATE) ? D->dmCollate == DMCOLLATE_TRUE : Get(ctx, ITEM_vdmFuncSelectSort) != 0;
        P->dmCollate = on ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    }

    if (f & DM_ICMMETHOD)
        CheckField(P, ctx, ItemIsICMMethodValid, (LONG_PTR)D->dmICMMethod, ITEM_dmICMMethod,
                   ModelDefault(ctx, MI_DEF_ICM_METHOD), DM_ICMMETHOD, FALSE);
    if (f & DM_ICMINTENT)
        CheckField(P, ctx, ItemIsICMIntentValid, (LONG_PTR)D->dmICMIntent, ITEM_dmICMIntent,
                   ModelDefault(ctx, MI_DEF_ICM_INTENT), DM_ICMINTENT, FALSE);
    if (f & DM_DITHERTYPE)
        CheckField(P, ctx, ItemIsDitherTypeValid, (LONG_PTR)D->dmDitherType, ITEM_dmDitherType,
                   ModelDefault(ctx, MI_DEF_DITHER_TYPE), DM_DITHERTYPE, FALSE);
}
