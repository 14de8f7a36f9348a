// Which paper the trays hold: the tray of a bin code, the trays that automatic selection may
// pick, the bypass tray (the manual tray or the multi tray by model and installed options),
// the orientation each tray feeds its paper in, and the feed bits of the selected source.
#include "rule_sheet.h"
#include "rule_accessors.h"

// The trays that a bin code names directly. Tray 5 reads its items by model (the accessors
// choose them).
typedef struct _FixedTray {
    INT32 bin;
    BYTE paper, orientation, lock;
    BYTE customRule;  // papers of the custom-size class match on models 162 and 165
} FixedTray;

static const FixedTray kFixedTrays[] = {
    {RULE_BIN_TRAY1, RA_TRAY1_PAPER, RA_TRAY1_ORIENT, RA_TRAY1_LOCK, 1},
    {RULE_BIN_TRAY2, RA_TRAY2_PAPER, RA_TRAY2_ORIENT, RA_TRAY2_LOCK, 1},
    {RULE_BIN_TRAY3, RA_TRAY3_PAPER, RA_TRAY3_ORIENT, RA_TRAY3_LOCK, 1},
    {RULE_BIN_TRAY4, RA_TRAY4_PAPER, RA_TRAY4_ORIENT, RA_TRAY4_LOCK, 1},
    {RULE_BIN_TRAY5, RA_TRAY5_PAPER, RA_TRAY5_ORIENT, RA_TRAY5_LOCK, 0},
    {RULE_BIN_TRAY6, RA_TRAY6_PAPER, RA_TRAY6_ORIENT, RA_TRAY6_LOCK, 0},
    {RULE_BIN_TRAY7, RA_TRAY7_PAPER, RA_TRAY7_ORIENT, RA_TRAY7_LOCK, 0},
    {RULE_BIN_LCT, RA_LCT_PAPER, RA_LCT_ORIENT, RA_LCT_LOCK, 0},
};
enum { FIXED_TRAY_COUNT = sizeof kFixedTrays / sizeof kFixedTrays[0], AUTO_PLAIN_TRAYS = 7 };

static const FixedTray* FindFixedTray(INT32 bin)
{
    for (const FixedTray& t : kFixedTrays)
        if (t.bin == bin) return &t;
    return NULL;
}

static LONG_PTR Get(DriverContext* ctx, BYTE accessor) { return RuleGetCachedValue(ctx, (RuleAccessor)accessor); }

static UINT16 FeedBit(LONG_PTR orientation) { return orientation ? RULE_FEED_LANDSCAPE : RULE_FEED_PORTRAIT; }

static BOOL IsCustom(DriverContext* ctx, INT32 paper) { return RuleIsCustomPaperCode(ctx, (UINT16)paper); }
static BOOL IsSlot(DriverContext* ctx, LONG_PTR paper) { return RuleIsCustomSlotCode(ctx, (UINT16)paper); }

// Models whose bypass tray is always the manual tray.
static BOOL IsManualTrayModel(UINT32 model)
{
    return model == 143 || model == 147 || model == 149 || model == 164 || model == 172;
}

// The bypass tray is the manual tray (else the multi tray, when installed).
static BOOL BypassIsManual(DriverContext* ctx)
{
    return IsManualTrayModel(RuleGetModelCode(ctx)) || Get(ctx, RA_OPT_MANUAL);
}

static BOOL FixedTrayHolds(DriverContext* ctx, const FixedTray* t, INT32 paper)
{
    LONG_PTR held = Get(ctx, t->paper);
    if (t->customRule && IsCustom(ctx, paper)) {
        UINT32 model = RuleGetModelCode(ctx);
        if (model == 162 || model == 165) return IsSlot(ctx, held);
    }
    return held == paper;
}

// Feed bits of the trays automatic selection may pick that hold the paper (plain comparison
// of paper codes), keeping only the trays of one orientation when onlyOrientation is 0 or 1.
static UINT16 AutoTrayBits(DriverContext* ctx, INT32 paper, INT32 onlyOrientation)
{
    struct Candidate {
        BYTE paper, orientation, lock;
        BOOL present;
    };
    Candidate trays[AUTO_PLAIN_TRAYS + 3];
    INT n = 0;
    for (INT i = 0; i < AUTO_PLAIN_TRAYS; i++)
        trays[n++] = {kFixedTrays[i].paper, kFixedTrays[i].orientation, kFixedTrays[i].lock, TRUE};
    trays[n++] = {RA_LCT_PAPER, RA_LCT_ORIENT, RA_LCT_LOCK, Get(ctx, RA_OPT_LCT) != 0};
    trays[n++] = {RA_MULTI_PAPER, RA_MULTI_ORIENT, RA_MULTI_LOCK, Get(ctx, RA_OPT_MULTI) != 0};
    trays[n++] = {RA_MANUAL_PAPER, RA_MANUAL_ORIENT, RA_MANUAL_LOCK, BypassIsManual(ctx)};
    UINT16 bits = 0;
    for (INT i = 0; i < n; i++) {
        const Candidate& c = trays[i];
        if (!c.present || Get(ctx, c.lock) || Get(ctx, c.paper) != paper) continue;
        LONG_PTR o = Get(ctx, c.orientation);
        if (onlyOrientation >= 0 && o != onlyOrientation) continue;
        bits |= FeedBit(o);
    }
    return bits;
}

BOOL RuleTrayHoldsPaper(DriverContext* ctx, INT32 bin, INT32 paper)
{
    if (bin == RULE_BIN_AUTO) return AutoTrayBits(ctx, paper, -1) != 0;
    if (const FixedTray* t = FindFixedTray(bin)) return FixedTrayHolds(ctx, t, paper);
    if (bin != RULE_BIN_BYPASS) return FALSE;
    UINT32 model = RuleGetModelCode(ctx);
    LONG_PTR manual = Get(ctx, RA_MANUAL_PAPER);
    if (IsManualTrayModel(model)) return manual == paper;
    if (model == 165) return IsCustom(ctx, paper) ? IsSlot(ctx, manual) : manual == paper;
    if (!Get(ctx, RA_OPT_MANUAL)) return Get(ctx, RA_OPT_MULTI) && Get(ctx, RA_MULTI_PAPER) == paper;
    return manual == paper;
}

BOOL RuleTrayHoldsPaperOriented(DriverContext* ctx, INT32 bin, INT32 paper, INT32 orientation)
{
    if (bin == RULE_BIN_AUTO) return orientation >= 0 && AutoTrayBits(ctx, paper, orientation) != 0;
    if (const FixedTray* t = FindFixedTray(bin))
        return Get(ctx, t->orientation) == orientation && FixedTrayHolds(ctx, t, paper);
    if (bin != RULE_BIN_BYPASS) return FALSE;
    UINT32 model = RuleGetModelCode(ctx);
    if (IsManualTrayModel(model)) return Get(ctx, RA_MANUAL_ORIENT) == orientation && Get(ctx, RA_MANUAL_PAPER) == paper;
    if (model == 165 && IsCustom(ctx, paper)) return IsSlot(ctx, Get(ctx, RA_MANUAL_PAPER));
    if (!Get(ctx, RA_OPT_MANUAL))
        return Get(ctx, RA_OPT_MULTI) && Get(ctx, RA_MULTI_ORIENT) == orientation && Get(ctx, RA_MULTI_PAPER) == paper;
    return Get(ctx, RA_MANUAL_ORIENT) == orientation && Get(ctx, RA_MANUAL_PAPER) == paper;
}

BOOL RuleSourceTrayHoldsPaper(DriverContext* ctx, INT32 paper, INT32 orientation)
{
    return RuleTrayHoldsPaperOriented(ctx, (INT32)Get(ctx, RA_DEFAULT_SOURCE), paper, orientation);
}

BOOL RuleMainTrayHoldsPaper(DriverContext* ctx, INT32 paper, INT32 orientation)
{
    INT32 bin = (INT32)Get(ctx, RA_DEFAULT_SOURCE);
    if (bin == RULE_BIN_AUTO && !RuleModelHasAutoTray(ctx)) bin = RULE_BIN_TRAY1;
    return RuleTrayHoldsPaperOriented(ctx, bin, paper, orientation);
}

UINT16 RuleGetTrayFeedBits(DriverContext* ctx, INT32 paper)
{
    INT32 bin = (INT32)Get(ctx, RA_DEFAULT_SOURCE);
    if (bin == RULE_BIN_AUTO) return AutoTrayBits(ctx, paper, -1);
    if (const FixedTray* t = FindFixedTray(bin))
        return FixedTrayHolds(ctx, t, paper) ? FeedBit(Get(ctx, t->orientation)) : 0;
    if (bin != RULE_BIN_BYPASS) return 0;
    if (BypassIsManual(ctx)) return Get(ctx, RA_MANUAL_PAPER) == paper ? FeedBit(Get(ctx, RA_MANUAL_ORIENT)) : 0;
    if (RuleGetModelCode(ctx) == 165 && IsCustom(ctx, paper))
        return IsSlot(ctx, Get(ctx, RA_MANUAL_PAPER)) ? FeedBit(Get(ctx, RA_MANUAL_ORIENT)) : 0;
    if (Get(ctx, RA_OPT_MULTI) && Get(ctx, RA_MULTI_PAPER) == paper) return FeedBit(Get(ctx, RA_MULTI_ORIENT));
    return 0;
}

BOOL RuleGetTrayPaper(DriverContext* ctx, INT32 bin, INT16* paper, INT32* orientation)
{
    BYTE p, o;
    if (const FixedTray* t = FindFixedTray(bin)) {
        p = t->paper;
        o = t->orientation;
    } else if (bin == RULE_BIN_BYPASS && BypassIsManual(ctx)) {
        p = RA_MANUAL_PAPER;
        o = RA_MANUAL_ORIENT;
    } else if (bin == RULE_BIN_BYPASS && Get(ctx, RA_OPT_MULTI)) {
        p = RA_MULTI_PAPER;
        o = RA_MULTI_ORIENT;
    } else if (bin == RULE_BIN_EXT) {
        p = RA_EXT_PAPER;
        o = RA_EXT_ORIENT;
    } else {
        return FALSE;
    }
    if (paper) *paper = (INT16)Get(ctx, p);
    if (orientation) *orientation = (INT32)Get(ctx, o);
    return TRUE;
}
