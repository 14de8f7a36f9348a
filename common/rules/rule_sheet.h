// Facts about the sheet that comes out of the printer, computed from the current settings:
// the computed condition items of the finisher and tray rules and the building blocks that
// other parts of the library call directly. The value of a computed condition item is
// RuleGetFinishingConditionValue (rule_eval.h).
#pragma once
#include "settings/context/context.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"

// Bin codes (dmDefaultSource values) of the paper sources.
enum {
    RULE_BIN_TRAY1 = 1,
    RULE_BIN_TRAY3 = 2,
    RULE_BIN_TRAY2 = 3,
    RULE_BIN_BYPASS = 4,
    RULE_BIN_AUTO = 7,
    RULE_BIN_LCT = 11,
    RULE_BIN_TRAY4 = 256,
    RULE_BIN_TRAY5 = 261,
    RULE_BIN_TRAY6 = 262,
    RULE_BIN_TRAY7 = 263,
    RULE_BIN_EXT = 286,
};

// Feed bits: a tray that the source selects holds the paper and feeds it portrait (tray
// orientation 0) or landscape (tray orientation 1).
#define RULE_FEED_PORTRAIT 0x1
#define RULE_FEED_LANDSCAPE 0x2

VPLX_BEGIN_DECLS

// ---- trays --------------------------------------------------------------------------------------
// The tray of the bin code holds the paper; for bin 7 (automatic selection) some tray that the
// printer may pick does (present and not locked). Unknown bin codes hold nothing.
BOOL RuleTrayHoldsPaper(DriverContext* ctx, INT32 bin, INT32 paper);
// The same, with the tray's orientation item equal to the one given (0 or 1).
BOOL RuleTrayHoldsPaperOriented(DriverContext* ctx, INT32 bin, INT32 paper, INT32 orientation);
// RuleTrayHoldsPaperOriented for the bin code of dmDefaultSource.
BOOL RuleSourceTrayHoldsPaper(DriverContext* ctx, INT32 paper, INT32 orientation);
// The same, except that bin 7 counts as tray 1 on a model without automatic tray selection.
BOOL RuleMainTrayHoldsPaper(DriverContext* ctx, INT32 paper, INT32 orientation);
// Feed bits (RULE_FEED_*) of the paper in the tray(s) that dmDefaultSource selects.
UINT16 RuleGetTrayFeedBits(DriverContext* ctx, INT32 paper);
// The paper and orientation items of the bin code's tray: TRUE with both written, FALSE (and
// nothing written) for a code without a tray.
BOOL RuleGetTrayPaper(DriverContext* ctx, INT32 bin, INT16* paper, INT32* orientation);

// ---- size classes and same paper ------------------------------------------------------------------
// The class of the output paper equals the one given (compared as bytes).
BOOL RuleOutputSizeClassIs(DriverContext* ctx, UINT32 sizeClass);
// A tray of the machine's tray list offers a paper the output paper's class may be printed
// from, for the orientation (0/1) asked; 0 while the bypass tray is in use.
BOOL RuleTraySizeClassAvailable(DriverContext* ctx, INT32 orientation);
// The main tray holds the paper, in the orientation, of the tray with this bin code (the tray
// of a cover, separator sheet or chapter); a code without a tray matches nothing.
BOOL RuleMainTrayHoldsPaperOfTray(DriverContext* ctx, INT32 bin);
// An administrator's default lock (vdmLock000InfoBitDefault) holds a function item 55-86 on.
BOOL RuleIsLockedDefaultOn(DriverContext* ctx, UINT16 itemId);

// ---- resolution cap ------------------------------------------------------------------------------
// The resolution (dpi) the page has to be held to because the paper is too large for the
// printer's page memory at the job's resolution: 600 (a lower locked resolution under the
// lock), or 0 when the page fits. `which` names the
// resolution item measured: 0 dmPrintQuality, any other value vdmDstResolutionW. Under the
// resolution lock the locked resolution is stored into that item first and the answer is
// measured against the value the item held: mode 0 answers 0 when that value is already the
// cap, mode 1 when it is within the cap. Either way the call re-derives the resolution and the
// source and destination paper items. 0 for a context without settings.
UINT16 RuleComputeResolutionCap(DriverContext* ctx, INT32 which, INT32 mode);
// Non-zero when the resolution is over the cap (mode 1).
UINT16 RuleResolutionOverCheck(DriverContext* ctx, INT32 which);
// 1 when the printed sheet lies landscape: with 2-up layouts (and the booklet duplex types)
// a portrait document prints on a landscape sheet and the other way round.
INT32 RuleIsPrintPaperLandscape(DriverContext* ctx);
VPLX_END_DECLS
