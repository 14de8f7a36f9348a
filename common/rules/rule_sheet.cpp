// The sheet's orientation as the finisher and tray rules see it, the size classes of the
// output paper and the trays that may feed it, the same-paper tests of the cover and
// separator-sheet trays, and the administrator's locked defaults.
#include "rule_sheet.h"
#include "rule_accessors.h"
#include "settings/items/items.h"

// N-up layouts that put two pages side by side and so turn the sheet.
static BOOL IsTurningNupType(UINT32 t) { return (t >= 1 && t <= 18) || (t >= 161 && t <= 164) || t == 129 || t == 130; }

INT32 RuleIsPrintPaperLandscape(DriverContext* ctx)
{
    LONG_PTR o = RuleGetCachedValue(ctx, RA_ORIENTATION);
    if (RuleGetCachedValue(ctx, RA_FUNC_NUP) == 1 && IsTurningNupType((UINT32)RuleGetCachedValue(ctx, RA_NUP_TYPE)))
        return o == DMORIENT_PORTRAIT;
    if (RuleGetCachedValue(ctx, RA_FUNC_DUPLEX) == 1 && (UINT32)RuleGetCachedValue(ctx, RA_DUPLEX_TYPE) > 16)
        return o == DMORIENT_PORTRAIT;
    return o != DMORIENT_PORTRAIT;
}

// ---- size classes -------------------------------------------------------------------------------

static UINT32 ClassOf(DriverContext* ctx, INT32 paper) { return RuleGetPaperSizeClass(ctx, (UINT16)paper) & 0xFF; }

BOOL RuleOutputSizeClassIs(DriverContext* ctx, UINT32 sizeClass)
{
    return ClassOf(ctx, ItemGetOutputPaperSize(ctx)) == (sizeClass & 0xFF);
}

// wdmChapterUseTray1-7.
static const UINT16 kChapterUseTrays[] = {
    ITEM_wdmChapterUseTray1, ITEM_wdmChapterUseTray2, ITEM_wdmChapterUseTray3, ITEM_wdmChapterUseTray4,
    ITEM_wdmChapterUseTray5, ITEM_wdmChapterUseTray6, ITEM_wdmChapterUseTray7,
};

// The bypass tray (bin 4) is the paper source or the tray of a cover, separator sheet, back
// cover, reverse cover or chapter that is switched on.
static BOOL RuleIsBypassTrayInUse(DriverContext* ctx)
{
    if (RuleGetCachedValue(ctx, RA_DEFAULT_SOURCE) == RULE_BIN_BYPASS) return TRUE;
    if (RuleGetCachedValue(ctx, RA_COVER_TRAY) == RULE_BIN_BYPASS && RuleGetItemValue(ctx, ITEM_vdmFuncSelectCover) == 1)
        return TRUE;
    if (RuleGetCachedValue(ctx, RA_MP_TRAY) == RULE_BIN_BYPASS && RuleGetItemValue(ctx, ITEM_vdmFuncSelectMark) == 1)
        return TRUE;
    if (RuleGetBackCoverTray(ctx) == RULE_BIN_BYPASS && RuleGetItemValue(ctx, ITEM_vdmFuncSelectBack) == 1) return TRUE;
    if (RuleGetReverseCoverTray(ctx) == RULE_BIN_BYPASS && RuleGetItemValue(ctx, ITEM_vdmFuncSelectReverseCover) == 1)
        return TRUE;
    if (RuleGetItemValue(ctx, ITEM_vdmFuncSelectChapter) != 1) return FALSE;
    if (RuleGetChapterTray(ctx) == RULE_BIN_BYPASS) return TRUE;
    for (UINT16 id : kChapterUseTrays)
        if (RuleGetItemValue(ctx, id) == RULE_BIN_BYPASS) return TRUE;
    return FALSE;
}

// Some tray of the list holds, fed portrait, a paper that passes the test.
typedef BOOL (*PaperTest)(DriverContext* ctx, INT32 trayPaper, INT32 outputPaper);
static BOOL IsSamePaper(DriverContext*, INT32 trayPaper, INT32 outputPaper) { return trayPaper == outputPaper; }
static BOOL IsClass1(DriverContext* ctx, INT32 trayPaper, INT32) { return ClassOf(ctx, trayPaper) == 1; }
static BOOL IsClass1Or2(DriverContext* ctx, INT32 trayPaper, INT32)
{
    UINT32 c = ClassOf(ctx, trayPaper);
    return c == 1 || c == 2;
}

static BOOL AnyListedTray(DriverContext* ctx, const UINT16* trays, PaperTest test, INT32 outputPaper)
{
    for (; *trays; trays++) {
        INT16 paper = -1;
        INT32 orientation = -1;
        RuleGetTrayPaper(ctx, *trays, &paper, &orientation);
        if (orientation == 0 && test(ctx, paper, outputPaper)) return TRUE;
    }
    return FALSE;
}

BOOL RuleTraySizeClassAvailable(DriverContext* ctx, INT32 orientation)
{
    if (RuleIsBypassTrayInUse(ctx)) return FALSE;
    const UINT16* trays = RuleGetSizeClassTrayList(ctx);
    if (!trays) return FALSE;
    INT32 s = ItemGetOutputPaperSize(ctx);
    BOOL sameAsSheet = orientation == RuleIsPrintPaperLandscape(ctx);
    switch (ClassOf(ctx, s)) {
    case 1: return sameAsSheet && AnyListedTray(ctx, trays, IsSamePaper, s);
    case 2: return AnyListedTray(ctx, trays, sameAsSheet ? IsSamePaper : IsClass1, s);
    case 3: return AnyListedTray(ctx, trays, IsClass1Or2, s);
    default: return FALSE;
    }
}

// ---- same paper ---------------------------------------------------------------------------------

BOOL RuleMainTrayHoldsPaperOfTray(DriverContext* ctx, INT32 bin)
{
    INT16 paper = -1;
    INT32 orientation = -1;
    RuleGetTrayPaper(ctx, bin, &paper, &orientation);
    return RuleMainTrayHoldsPaper(ctx, paper, orientation);
}

// ---- locked defaults ----------------------------------------------------------------------------

BOOL RuleIsLockedDefaultOn(DriverContext* ctx, UINT16 itemId)
{
    if (!RuleGetItemValue(ctx, ITEM_vdmLock000InfoBitDefault)) return FALSE;
    if (itemId < ITEM_vdmFuncSelectScale || itemId > ITEM_vdmFuncSelectReserve1) return FALSE;
    return ItemGetLockDefaultValueById(ctx, itemId, NULL) != 0;
}
