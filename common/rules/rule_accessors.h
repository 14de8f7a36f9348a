// The settings that the finisher and tray rules read over and over, each behind an accessor
// that finds the item's descriptor once per context and keeps it in the context's work record;
// the finisher families built from them; and the small per-model tables those rules key by
// model code or machine id: automatic tray selection, paper size classes, the trays to look at,
// and the codes of custom paper sizes.
#pragma once
#include "settings/context/context.h"
#include "rule_state.h"

// One descriptor slot of the work record per cached accessor. The item behind most slots is
// fixed; the tray 5 and Fin2 slots take their item from the model code on their first read.
typedef enum RuleAccessor {
    // layout
    RA_ORIENTATION,
    RA_DEFAULT_SOURCE,
    RA_COVER_TRAY,
    RA_MP_TRAY,
    RA_FUNC_STAPLE,
    RA_STAPLE_TYPE,
    RA_FUNC_PUNCH,
    RA_PUNCH_TYPE,
    RA_FUNC_NUP,
    RA_NUP_TYPE,
    RA_FUNC_DUPLEX,
    RA_DUPLEX_TYPE,
    // tray papers
    RA_TRAY1_PAPER,
    RA_TRAY2_PAPER,
    RA_TRAY3_PAPER,
    RA_TRAY4_PAPER,
    RA_TRAY5_PAPER,
    RA_TRAY6_PAPER,
    RA_TRAY7_PAPER,
    RA_LCT_PAPER,
    RA_MANUAL_PAPER,
    RA_MULTI_PAPER,
    RA_EXT_PAPER,
    // tray orientations
    RA_TRAY1_ORIENT,
    RA_TRAY2_ORIENT,
    RA_TRAY3_ORIENT,
    RA_TRAY4_ORIENT,
    RA_TRAY5_ORIENT,
    RA_TRAY6_ORIENT,
    RA_TRAY7_ORIENT,
    RA_LCT_ORIENT,
    RA_MANUAL_ORIENT,
    RA_MULTI_ORIENT,
    RA_EXT_ORIENT,
    // tray locks
    RA_TRAY1_LOCK,
    RA_TRAY2_LOCK,
    RA_TRAY3_LOCK,
    RA_TRAY4_LOCK,
    RA_TRAY5_LOCK,
    RA_TRAY6_LOCK,
    RA_TRAY7_LOCK,
    RA_LCT_LOCK,
    RA_MANUAL_LOCK,
    RA_MULTI_LOCK,
    // installed paper sources
    RA_OPT_MANUAL,
    RA_OPT_MULTI,
    RA_OPT_LCT,
    // installed finishers
    RA_FIN2000,
    RA_FIN2000NA,
    RA_FIN2000EU,
    RA_FIN2000NE,
    RA_FIN2000NOPUNCH,
    RA_FIN3000,
    RA_FIN3000NA2,
    RA_FIN3000EU2,
    RA_FIN3000NA3,
    RA_FIN3000NOPUNCH,
    RA_FIN1000,
    RA_FINBF,
    RA_TYPE14,
    RA_TYPE15,
    RA_FINMF,
    RA_FIN1NA,
    RA_FIN1EU,
    RA_FIN1NE,
    RA_FIN1NOPUNCH,
    RA_FIN50,
    RA_FIN2NA,
    RA_FIN2EU,
    RA_FIN2NE,
    RA_FIN2NOPUNCH,
    RA_FIN100,
    RA_FIN3NA,
    RA_FIN3EU,
    RA_FIN3NE,
    RA_FIN3NOPUNCH,
    RA_FIN1DOM,
    RA_FIN4NA2,
    RA_FIN4EU,
    RA_FIN4NE,
    RA_FIN4NOPUNCH,
    RA_FIN2DOM,
    RA_FIN3DOM,
    RA_FIN4DOM,
    RA_FIN2_V1,
    RA_FIN2_V2,
    RA_FIN2_V3,
    RA_FIN2_V4,
    RA_COUNT
} RuleAccessor;
static_assert((int)RA_COUNT <= (int)RULE_STATE_PREDICATE_SLOTS, "one work-record slot per cached accessor");

// Finisher families: installed when any of their option items is set.
typedef enum RuleFinFamily {
    RF_FIN2000,
    RF_FIN3000,
    RF_FIN2000_3000,
    RF_FIN1,
    RF_FIN2,
    RF_FIN50,
    RF_FIN3,
    RF_DOM,
    RF_FIN1DOM,
    RF_FIN3DOM,
    RF_FIN4DOM,
    RF_FIN1000,
    RF_FINBF,
    RF_TYPE14,
    RF_TYPE15,
    RF_COUNT
} RuleFinFamily;

// One row of a size-class table; a row with paper code 0 ends the table.
typedef struct _RuleSizeClassRow {
    UINT16 paper;
    UINT16 sizeClass;  // the class is the low byte
} RuleSizeClassRow;

VPLX_BEGIN_DECLS
// ---- cached accessors ------------------------------------------------------------------------
// The stored value of the accessor's item (sign or zero extended by the item's type). The first
// read looks the item up and keeps its descriptor in the accessor's slot; later reads go
// through the slot. 0 for an accessor out of range or an item the table does not have.
LONG_PTR RuleGetCachedValue(DriverContext* ctx, RuleAccessor which);
// The item the accessor reads on this context's model (the id, not the cached descriptor).
UINT16 RuleAccessorItemId(DriverContext* ctx, RuleAccessor which);

// ---- plain accessors (the item is found on every read) ----------------------------------------
LONG_PTR RuleGetItemValue(DriverContext* ctx, UINT16 itemId);
LONG_PTR RuleGetBackCoverTray(DriverContext* ctx);
LONG_PTR RuleGetChapterTray(DriverContext* ctx);
LONG_PTR RuleGetReverseCoverTray(DriverContext* ctx);

// ---- model ------------------------------------------------------------------------------------
UINT32 RuleGetModelCode(DriverContext* ctx);
BOOL RuleIsFinisherInstalled(DriverContext* ctx, RuleFinFamily family);
// 1 on the models that select a tray automatically (bin code 7).
BOOL RuleModelHasAutoTray(DriverContext* ctx);

// ---- paper sizes ------------------------------------------------------------------------------
// The class of a paper on the machine (vdmMachineID): 1, 2 or 3; 0 without a table or row.
UINT32 RuleGetPaperSizeClass(DriverContext* ctx, UINT16 paper);
// The machine's size-class table or its zero-ended list of bin codes; NULL for other machines.
const RuleSizeClassRow* RuleGetSizeClassTable(DriverContext* ctx);
const UINT16* RuleGetSizeClassTrayList(DriverContext* ctx);
// 256 and 448 (custom size input) and the stored custom sizes 384-393 and 449.
BOOL RuleIsCustomPaperCode(DriverContext* ctx, UINT16 paper);
// The stored custom sizes only: 384-393 and 449.
BOOL RuleIsCustomSlotCode(DriverContext* ctx, UINT16 paper);
VPLX_END_DECLS
