// Cached accessors of the settings the finisher and tray rules read, the finisher families,
// and the per-model tables of those rules.
//
// A cached accessor keeps the descriptor of its item in its own slot of the context's work
// record. The descriptor belongs to the context's copy of the item table, which lives as long
// as the context (a context taken from the context cache keeps its table and so its slots).
// The template context is shared and never written: its reads are not cached.
#include "rule_accessors.h"
#include "settings/items/items.h"
#include "settings/base/static_tables.h"
#include "settings/base/paper_codes.h"
#include "rules/rule_sheet.h"

// Item of each accessor; 0 for the accessors whose item depends on the model.
static const UINT16 kAccessorItem[RA_COUNT] = {
    // layout
    ITEM_dmOrientation,
    ITEM_dmDefaultSource,
    ITEM_vdmCoverInputTray,
    ITEM_vdmMPInputTray,
    ITEM_vdmFuncSelectStaple,
    ITEM_vdmStapleType,
    ITEM_vdmFuncSelectPunch,
    ITEM_vdmPunchType,
    ITEM_vdmFuncSelectNup,
    ITEM_vdmNUPType,
    ITEM_vdmFuncSelectDuplex,
    ITEM_vdmDuplexType,
    // tray papers: trays 1-7, large-capacity, manual, multi, extension
    ITEM_vdmTray1Paper,
    ITEM_vdmTray2Paper,
    ITEM_vdmTray3Paper,
    ITEM_vdmTray4Paper,
    0,
    ITEM_vdmTray6Paper,
    ITEM_vdmTray7Paper,
    ITEM_vdmTray26PaperLCT1,
    ITEM_vdmTray28PaperManual,
    ITEM_vdmTray29PaperMulti,
    ITEM_vdmTray30PaperExt1,
    // tray orientations
    ITEM_vdmTrayOrient0,
    ITEM_vdmTrayOrient1,
    ITEM_vdmTrayOrient2,
    ITEM_vdmTrayOrient3,
    0,
    ITEM_vdmTrayOrient5,
    ITEM_vdmTrayOrient6,
    ITEM_vdmTrayOrient25,
    ITEM_vdmTrayOrient27,
    ITEM_vdmTrayOrient28,
    ITEM_vdmTrayOrient29,
    // tray locks
    ITEM_vdmTrayLock0,
    ITEM_vdmTrayLock1,
    ITEM_vdmTrayLock2,
    ITEM_vdmTrayLock3,
    0,
    ITEM_vdmTrayLock5,
    ITEM_vdmTrayLock6,
    ITEM_vdmTrayLock25,
    ITEM_vdmTrayLock27,
    ITEM_vdmTrayLock28,
    // vdmSourceOptionTypeManual, ...Multi, ...LCT1
    ITEM_vdmSourceOptionTypeManual,
    ITEM_vdmSourceOptionTypeMulti,
    ITEM_vdmSourceOptionTypeLCT1,
    // Fin2000, its NA, EU, NE and no-punch variants; Fin3000 and its variants
    ITEM_vdmOutputOptionTypeFin2000,
    ITEM_vdmOutputOptionTypeFin2000NA,
    ITEM_vdmOutputOptionTypeFin2000EU,
    ITEM_vdmOutputOptionTypeFin2000NE,
    ITEM_vdmOutputOptionTypeFin2000NoPunch,
    ITEM_vdmOutputOptionTypeFin3000,
    ITEM_vdmOutputOption2TypeFin3000NA2,
    ITEM_vdmOutputOption2TypeFin3000EU2,
    ITEM_vdmOutputOption2TypeFin3000NA3,
    ITEM_vdmOutputOption2TypeFin3000NoPunch,
    // Fin1000, FinBF, Type14, Type15
    ITEM_vdmOutputOptionTypeFin1000,
    ITEM_vdmOutputOptionTypeFinBF,
    ITEM_vdmOutputOptionType14,
    ITEM_vdmOutputOptionType15,
    // FinMF, FIN1NA, FIN1EU, FIN1NE, FIN1NoPunch
    ITEM_vdmOutputOption2TypeFinMF,
    ITEM_vdmOutputOption2TypeFIN1NA,
    ITEM_vdmOutputOption2TypeFIN1EU,
    ITEM_vdmOutputOption2TypeFIN1NE,
    ITEM_vdmOutputOption2TypeFIN1NoPunch,
    // Fin50, FIN2NA, FIN2EU, FIN2NE, FIN2NoPunch
    ITEM_vdmOutputOption2TypeFin50,
    ITEM_vdmOutputOption2TypeFIN2NA,
    ITEM_vdmOutputOption2TypeFIN2EU,
    ITEM_vdmOutputOption2TypeFIN2NE,
    ITEM_vdmOutputOption2TypeFIN2NoPunch,
    // Fin100, FIN3NA, FIN3EU, FIN3NE, FIN3NoPunch
    ITEM_vdmOutputOption2TypeFin100,
    ITEM_vdmOutputOption2TypeFIN3NA,
    ITEM_vdmOutputOption2TypeFIN3EU,
    ITEM_vdmOutputOption2TypeFIN3NE,
    ITEM_vdmOutputOption2TypeFIN3NoPunch,
    // Fin1Dom, FIN4NA2, FIN4EU, FIN4NE, FIN4NoPunch, Fin2Dom, Fin3Dom, Fin4Dom
    ITEM_vdmOutputOption2TypeFin1Dom,
    ITEM_vdmOutputOption2TypeFIN4NA2,
    ITEM_vdmOutputOption2TypeFIN4EU,
    ITEM_vdmOutputOption2TypeFIN4NE,
    ITEM_vdmOutputOption2TypeFIN4NoPunch,
    ITEM_vdmOutputOption2TypeFin2Dom,
    ITEM_vdmOutputOption2TypeFin3Dom,
    ITEM_vdmOutputOption2TypeFin4Dom,
    // the four Fin2 variants
    0,
    0,
    0,
    0,
};

static BOOL IsModel(UINT32 model, const UINT16* list)
{
    for (; *list; list++)
        if (*list == model) return TRUE;
    return FALSE;
}

static const UINT16 kTray5PaperModels[] = {144, 150, 0};
static const UINT16 kFin4Models[] = {158, 186, 165, 0};

UINT16 RuleAccessorItemId(DriverContext* ctx, RuleAccessor which)
{
    if ((UINT)which >= RA_COUNT) return 0;
    if (kAccessorItem[which]) return kAccessorItem[which];
    UINT32 model = RuleGetModelCode(ctx);
    BOOL tray5 = IsModel(model, kTray5PaperModels);
    switch (which) {
    case RA_TRAY5_PAPER: return tray5 ? ITEM_vdmTray5Paper : ITEM_vdmTray26PaperLCT1;
    case RA_TRAY5_ORIENT: return tray5 ? ITEM_vdmTrayOrient4 : ITEM_vdmTrayOrient25;
    case RA_TRAY5_LOCK: return tray5 ? ITEM_vdmTrayLock4 : ITEM_vdmTrayLock25;
    default: break;
    }
    // Fin2 variants 1-4: the FIN4 items, the Fin3000 items of model 162, else the FIN2 items.
    static const UINT16 fin4[4] = {ITEM_vdmOutputOption2TypeFIN4NA2, ITEM_vdmOutputOption2TypeFIN4EU,
                                   ITEM_vdmOutputOption2TypeFIN4NE, ITEM_vdmOutputOption2TypeFIN4NoPunch};
    static const UINT16 fin162[4] = {ITEM_vdmOutputOption2TypeFin3000NA2, ITEM_vdmOutputOption2TypeFin3000EU2,
                                     ITEM_vdmOutputOption2TypeFIN2NE, ITEM_vdmOutputOption2TypeFin3000NA3};
    static const UINT16 fin2[4] = {ITEM_vdmOutputOption2TypeFIN2NA, ITEM_vdmOutputOption2TypeFIN2EU,
                                   ITEM_vdmOutputOption2TypeFIN2NE, ITEM_vdmOutputOption2TypeFIN2NoPunch};
    INT v = (INT)which - RA_FIN2_V1;
    if (v < 0 || v > 3) return 0;
    if (IsModel(model, kFin4Models)) return fin4[v];
    if (model == 162) return fin162[v];
    return fin2[v];
}

LONG_PTR RuleGetCachedValue(DriverContext* ctx, RuleAccessor which)
{
    if ((UINT)which >= RA_COUNT) return 0;
    RuleState* r = RuleGetState(ctx);
    if (!r) return ItemGetStoredValueById(ctx, RuleAccessorItemId(ctx, which), NULL);
    ItemDescriptor** slot = &r->predicateRows[which];
    if (*slot) return ItemReadStoredValue(ctx, *slot);
    return ItemGetStoredValueById(ctx, RuleAccessorItemId(ctx, which), slot);
}

LONG_PTR RuleGetItemValue(DriverContext* ctx, UINT16 itemId) { return ItemGetStoredValueById(ctx, itemId, NULL); }
LONG_PTR RuleGetBackCoverTray(DriverContext* ctx) { return RuleGetItemValue(ctx, ITEM_vdmBackCoverInputTray); }
LONG_PTR RuleGetChapterTray(DriverContext* ctx) { return RuleGetItemValue(ctx, ITEM_wdmChapterTray); }
LONG_PTR RuleGetReverseCoverTray(DriverContext* ctx) { return RuleGetItemValue(ctx, ITEM_vdmReverseCoverInputTray); }

// ---- model -------------------------------------------------------------------------------------

UINT32 RuleGetModelCode(DriverContext* ctx) { return MiGetNumber(ctx, MI_MODEL_CODE); }
static UINT32 RuleGetMachineId(DriverContext* ctx) { return (UINT32)RuleGetItemValue(ctx, ITEM_vdmMachineID); }

// The option items of each family, ended by RA_COUNT.
#define END RA_COUNT
static const BYTE kFamilyItems[RF_COUNT][11] = {
    /* RF_FIN2000 */ {RA_FIN2000, RA_FIN2000NA, RA_FIN2000EU, RA_FIN2000NE, RA_FIN2000NOPUNCH, END},
    /* RF_FIN3000 */ {RA_FIN3000, RA_FIN3000NA2, RA_FIN3000EU2, RA_FIN3000NA3, RA_FIN3000NOPUNCH, END},
    /* RF_FIN2000_3000 */
    {RA_FIN2000, RA_FIN2000NA, RA_FIN2000EU, RA_FIN2000NE, RA_FIN2000NOPUNCH, RA_FIN3000, RA_FIN3000NA2, RA_FIN3000EU2,
     RA_FIN3000NA3, RA_FIN3000NOPUNCH, END},
    /* RF_FIN1 */ {RA_FINMF, RA_FIN1NA, RA_FIN1EU, RA_FIN1NE, RA_FIN1NOPUNCH, END},
    /* RF_FIN2 */ {RA_FIN2_V1, RA_FIN2_V2, RA_FIN2_V3, RA_FIN2_V4, END},
    /* RF_FIN50 */ {RA_FIN50, RA_FIN2NA, RA_FIN2EU, RA_FIN2NE, RA_FIN2NOPUNCH, END},
    /* RF_FIN3 */ {RA_FIN100, RA_FIN3NA, RA_FIN3EU, RA_FIN3NE, RA_FIN3NOPUNCH, END},
    /* RF_DOM */ {RA_FIN1DOM, RA_FIN4NA2, RA_FIN4EU, RA_FIN4NE, RA_FIN4NOPUNCH, RA_FIN2DOM, END},
    /* RF_FIN1DOM */ {RA_FIN1DOM, RA_FIN4NA2, RA_FIN4EU, RA_FIN4NE, RA_FIN4NOPUNCH, END},
    /* RF_FIN3DOM */ {RA_FIN3DOM, END},
    /* RF_FIN4DOM */ {RA_FIN4DOM, RA_FIN4NA2, RA_FIN4EU, RA_FIN4NE, RA_FIN4NOPUNCH, END},
    /* RF_FIN1000 */ {RA_FIN1000, END},
    /* RF_FINBF */ {RA_FINBF, END},
    /* RF_TYPE14 */ {RA_TYPE14, END},
    /* RF_TYPE15 */ {RA_TYPE15, END},
};
#undef END
static_assert(RA_COUNT < 256, "accessor numbers fit the family rows");

BOOL RuleIsFinisherInstalled(DriverContext* ctx, RuleFinFamily family)
{
    if ((UINT)family >= RF_COUNT) return FALSE;
    for (const BYTE* a = kFamilyItems[family]; *a != RA_COUNT; a++)
        if (RuleGetCachedValue(ctx, (RuleAccessor)*a)) return TRUE;
    return FALSE;
}

static const UINT16 kAutoTrayModels[] = {142, 144, 146, 149, 150, 151, 158, 160, 162, 164, 165,
                                         166, 167, 170, 172, 174, 175, 179, 186, 189, 0};

BOOL RuleModelHasAutoTray(DriverContext* ctx)
{
    UINT32 model = RuleGetModelCode(ctx);
    if (IsModel(model, kAutoTrayModels)) return TRUE;
    return (model == 145 || model == 148) && MiGetNumber(ctx, MI_SUB_MODEL) == 1;
}

// ---- paper sizes -----------------------------------------------------------------------------------

// Machines 158, 186 and 144: one table of rows for the three.
static const RuleSizeClassRow kSizeClasses158[] = {
    {DMPAPER_A3, 1},
    {DMPAPER_B4, 1},
    {DMPAPER_TABLOID, 1},
    {DMPAPER_LEGAL, 1},
    {DMPAPER_A4, 2},
    {DMPAPER_LETTER, 2},
    {DMPAPER_STATEMENT, 3},
    {DMPAPER_A5, 3},
    {DMPAPER_B5, 3},
    {DMPAPER_A6, 3},
    {DMPAPER_B6_JIS, 3},
    {DMPAPER_JAPANESE_POSTCARD, 3},
    {DMPAPER_DBL_JAPANESE_POSTCARD_ROTATED, 3},
    {DMPAPER_EXECUTIVE, 3},
    {PAPER_OWN_514, 3},
    {PAPER_OWN_513, 3},
    {DMPAPER_FOLIO, 3},
    {PAPER_OWN_517, 3},
    {DMPAPER_P16K, 3},
    {PAPER_FREE_SIZE_FIRST, 3},
    {PAPER_FREE_SIZE_FIRST + 1, 3},
    {PAPER_FREE_SIZE_FIRST + 2, 3},
    {PAPER_FREE_SIZE_FIRST + 3, 3},
    {PAPER_FREE_SIZE_FIRST + 4, 3},
    {PAPER_FREE_SIZE_FIRST + 5, 3},
    {PAPER_FREE_SIZE_FIRST + 6, 3},
    {PAPER_FREE_SIZE_FIRST + 7, 3},
    {PAPER_FREE_SIZE_FIRST + 8, 3},
    {PAPER_FREE_SIZE_LAST, 3},
    {DMPAPER_USER, 3},
    {PAPER_PRINT_CUSTOM, 3},
    {0, 0},
};
// Machine 162 takes A3 wide as a small size; its second row for 512 is never reached.
static const RuleSizeClassRow kSizeClasses162[] = {
    {PAPER_A3_WIDE, 1},
    {DMPAPER_A3, 1},
    {DMPAPER_B4, 1},
    {DMPAPER_TABLOID, 1},
    {DMPAPER_LEGAL, 1},
    {DMPAPER_A4, 2},
    {DMPAPER_LETTER, 2},
    {DMPAPER_STATEMENT, 3},
    {DMPAPER_A5, 3},
    {DMPAPER_B5, 3},
    {DMPAPER_A6, 3},
    {DMPAPER_B6_JIS, 3},
    {PAPER_A3_WIDE, 3},
    {DMPAPER_JAPANESE_POSTCARD, 3},
    {DMPAPER_DBL_JAPANESE_POSTCARD_ROTATED, 3},
    {DMPAPER_EXECUTIVE, 3},
    {PAPER_OWN_514, 3},
    {PAPER_OWN_513, 3},
    {DMPAPER_FOLIO, 3},
    {PAPER_OWN_517, 3},
    {DMPAPER_P16K, 3},
    {PAPER_FREE_SIZE_FIRST, 3},
    {PAPER_FREE_SIZE_FIRST + 1, 3},
    {PAPER_FREE_SIZE_FIRST + 2, 3},
    {PAPER_FREE_SIZE_FIRST + 3, 3},
    {PAPER_FREE_SIZE_FIRST + 4, 3},
    {PAPER_FREE_SIZE_FIRST + 5, 3},
    {PAPER_FREE_SIZE_FIRST + 6, 3},
    {PAPER_FREE_SIZE_FIRST + 7, 3},
    {PAPER_FREE_SIZE_FIRST + 8, 3},
    {PAPER_FREE_SIZE_LAST, 3},
    {DMPAPER_USER, 3},
    {PAPER_PRINT_CUSTOM, 3},
    {0, 0},
};

static const UINT16 kTrays158[] = {RULE_BIN_TRAY1, RULE_BIN_TRAY2, RULE_BIN_TRAY3, RULE_BIN_TRAY4, RULE_BIN_LCT, 0};
static const UINT16 kTrays144[] = {RULE_BIN_TRAY1, RULE_BIN_TRAY2, RULE_BIN_TRAY3, RULE_BIN_TRAY4,
                                   RULE_BIN_TRAY5, RULE_BIN_TRAY6, RULE_BIN_TRAY7, 0};
static const UINT16 kTrays162[] = {RULE_BIN_TRAY1, RULE_BIN_TRAY2, RULE_BIN_TRAY3, RULE_BIN_TRAY4, RULE_BIN_LCT, 0};

const RuleSizeClassRow* RuleGetSizeClassTable(DriverContext* ctx)
{
    switch (RuleGetMachineId(ctx)) {
    case 158:
    case 186:
    case 144: return kSizeClasses158;
    case 162: return kSizeClasses162;
    default: return NULL;
    }
}

const UINT16* RuleGetSizeClassTrayList(DriverContext* ctx)
{
    switch (RuleGetMachineId(ctx)) {
    case 158:
    case 186: return kTrays158;
    case 144: return kTrays144;
    case 162: return kTrays162;
    default: return NULL;
    }
}

UINT32 RuleGetPaperSizeClass(DriverContext* ctx, UINT16 paper)
{
    const RuleSizeClassRow* row = RuleGetSizeClassTable(ctx);
    if (!row) return 0;
    for (; row->paper; row++)
        if (row->paper == paper) return row->sizeClass & 0xFF;
    return 0;
}

BOOL RuleIsCustomSlotCode(DriverContext* ctx, UINT16 paper)
{
    (void)ctx;
    return (paper >= PAPER_FREE_SIZE_FIRST && paper <= PAPER_FREE_SIZE_LAST) || paper == PAPER_STORED_PRINT_CUSTOM;
}

BOOL RuleIsCustomPaperCode(DriverContext* ctx, UINT16 paper)
{
    return paper == DMPAPER_USER || paper == PAPER_PRINT_CUSTOM || RuleIsCustomSlotCode(ctx, paper);
}
