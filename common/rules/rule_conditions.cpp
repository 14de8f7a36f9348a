// The computed condition items 723-914: the value a condition program reads for each of them,
// computed from the current settings by the finisher and tray rules. A replacement source may
// be installed in their place (tests use it to count and steer the reads).
#include "rule_eval.h"
#include "rule_finisher.h"
#include "rule_sheet.h"
#include "settings/items/items.h"

static RuleFinishingConditionFn g_finishingSource;

RuleFinishingConditionFn RuleSetFinishingConditionSource(RuleFinishingConditionFn source)
{
    RuleFinishingConditionFn old = g_finishingSource;
    g_finishingSource = source;
    return old;
}

// The "same size" items: the tray of the bin code holds the output paper.
typedef struct _SameSizeRow {
    UINT16 itemId;
    UINT16 bin;
} SameSizeRow;
static const SameSizeRow kSameSize[] = {
    {ITEM_SameSizeAuto, RULE_BIN_AUTO},
    {ITEM_SameSizeTray1, RULE_BIN_TRAY1},
    {ITEM_SameSizeTray2, RULE_BIN_TRAY2},
    {ITEM_SameSizeTray3, RULE_BIN_TRAY3},
    {ITEM_SameSizeTray4, RULE_BIN_TRAY4},
    {ITEM_SameSizeLCT, RULE_BIN_LCT},
    {ITEM_SameSizeMulti, RULE_BIN_BYPASS},
    {829, RULE_BIN_TRAY4},
    {830, RULE_BIN_TRAY5},
    {832, RULE_BIN_TRAY6},
    {833, RULE_BIN_TRAY7},
};

// The bin code held by the tray item of a cover, separator sheet, back cover, chapter or
// reverse cover (items 836-840).
static LONG_PTR SamePaperTray(DriverContext* ctx, UINT16 itemId)
{
    switch (itemId) {
    case ITEM_SamePaperCoverSrcTray: return RuleGetCachedValue(ctx, RA_COVER_TRAY);
    case ITEM_SamePaperMarkSrcTray: return RuleGetCachedValue(ctx, RA_MP_TRAY);
    case 838: return RuleGetBackCoverTray(ctx);
    case 839: return RuleGetChapterTray(ctx);
    default: return RuleGetReverseCoverTray(ctx);
    }
}

// The built-in value of a computed condition item.
static UINT32 ComputeCondition(DriverContext* ctx, UINT16 itemId)
{
    UINT32 value = 0;
    if (RuleGetFinisherConditionById(ctx, itemId, &value)) return value;
    for (const SameSizeRow& r : kSameSize)
        if (r.itemId == itemId) return RuleTrayHoldsPaper(ctx, r.bin, ItemGetOutputPaperSize(ctx)) ? 1 : 0;
    switch (itemId) {
    case ITEM_PrintPaperOrient: return RuleIsPrintPaperLandscape(ctx) ? 1 : 0;
    case ITEM_ForceFeedPort: return RuleGetForceFeedDirection(ctx) == RULE_FORCE_PORTRAIT;
    case ITEM_ForceFeedLand: return RuleGetForceFeedDirection(ctx) == RULE_FORCE_LANDSCAPE;
    // The device resolution fits the paper (re-derives the resolution and paper items).
    case ITEM_ResolutionOverCheck: return RuleResolutionOverCheck(ctx, 1) == 0 ? 1 : 0;
    case ITEM_SamePaperCoverSrcTray:
    case ITEM_SamePaperMarkSrcTray:
    case 838:
    case 839:
    case 840: return RuleMainTrayHoldsPaperOfTray(ctx, (INT32)SamePaperTray(ctx, itemId)) ? 1 : 0;
    case ITEM_FittingCondition: return ItemNeedsFitToAutoPaper(ctx) ? 1 : 0;
    case 842: return RuleOutputSizeClassIs(ctx, 1) ? 1 : 0;
    case 843: return RuleOutputSizeClassIs(ctx, 2) ? 1 : 0;
    case 844: return RuleOutputSizeClassIs(ctx, 3) ? 1 : 0;
    case 845: return RuleTraySizeClassAvailable(ctx, 1) ? 1 : 0;
    case 846: return RuleTraySizeClassAvailable(ctx, 0) ? 1 : 0;
    case ITEM_IllegalProtectDefMode: return RuleIsLockedDefaultOn(ctx, ITEM_vdmFuncSelectCopyProtect) ? 1 : 0;
    case ITEM_TonerSaveDefMode: return RuleIsLockedDefaultOn(ctx, ITEM_vdmFuncSelectTonerSave) ? 1 : 0;
    default: return 0;  // 739-742, 771-774 and the ids without a rule
    }
}

UINT32 RuleGetFinishingConditionValue(DriverContext* ctx, UINT16 itemId)
{
    if (g_finishingSource) return g_finishingSource(ctx, itemId);
    if (!ctx || itemId < RULE_FINISHING_FIRST || itemId > RULE_FINISHING_LAST) return 0;
    return ComputeCondition(ctx, itemId);
}
