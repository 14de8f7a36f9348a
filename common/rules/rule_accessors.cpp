// Cached accessors of the settings the finisher and tray rules read, the finisher families,
// and the per-model tables of those rules.
//
// A cached accessor keeps the descriptor of its item in its own slot of the context's work
// record. The descriptor belongs to the context's copy of the item table, which lives as long
// as the context (a context taken from the context cache keeps its table and so its slots).
// The template context is shared and never written: its reads are not cached.
#include "rule_accessors.h"
#include "settings/items.h"
#include "settings/static_tables.h"
#include "settings/paper_codes.h"

// Item of each accessor; 0 for the accessors whose item depends on the model.
static const UINT16 kAccessorItem[RA_COUNT] = {
    // layout
    7, 13, 125, 123, 63, 121, 62, 120, 56, 92, 58, 94,
    // tray papers: trays 1-7, large-capacity, manual, multi, extension
    10175, 10176, 10177, 10178, 0, 10180, 10181, 10200, 10202, 10203, 10204,
    // tray orientations
    10143, 10144, 10145, 10146, 0, 10148, 10149, 10168, 10170, 10171, 10172,
    // tray locks
    10239, 10240, 10241, 10242, 0, 10244, 10245, 10264, 10266, 10267,
    // vdmSourceOptionTypeManual, ...Multi, ...LCT1
    10021, 10022, 10018,
    // Fin2000, its NA, EU, NE and no-punch variants; Fin3000 and its variants
    10058, 10074, 10075, 10076, 10077,
    10050, 10078, 10079, 10080, 10081,
    // Fin1000, FinBF, Type14, Type15
    10049, 10059, 10060, 10061,
    // FinMF, FIN1NA, FIN1EU, FIN1NE, FIN1NoPunch
    10082, 10086, 10087, 10088, 10089,
    // Fin50, FIN2NA, FIN2EU, FIN2NE, FIN2NoPunch
    10083, 10090, 10091, 10092, 10093,
    // Fin100, FIN3NA, FIN3EU, FIN3NE, FIN3NoPunch
    10084, 10094, 10095, 10096, 10097,
    // Fin1Dom, FIN4NA2, FIN4EU, FIN4NE, FIN4NoPunch, Fin2Dom, Fin3Dom, Fin4Dom
    10102, 10098, 10099, 10100, 10101, 10103, 10104, 10105,
    // the four Fin2 variants
    0, 0, 0, 0,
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
    case RA_TRAY5_PAPER: return tray5 ? 10179 : 10200;   // vdmTray5Paper / vdmTray26PaperLCT1
    case RA_TRAY5_ORIENT: return tray5 ? 10147 : 10168;  // vdmTrayOrient4 / vdmTrayOrient25
    case RA_TRAY5_LOCK: return tray5 ? 10243 : 10264;    // vdmTrayLock4 / vdmTrayLock25
    default: break;
    }
    // Fin2 variants 1-4: the FIN4 items, the Fin3000 items of model 162, else the FIN2 items.
    static const UINT16 fin4[4] = {10098, 10099, 10100, 10101};
    static const UINT16 fin162[4] = {10078, 10079, 10092, 10080};
    static const UINT16 fin2[4] = {10090, 10091, 10092, 10093};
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
    /* RF_FIN2000_3000 */ {RA_FIN2000, RA_FIN2000NA, RA_FIN2000EU, RA_FIN2000NE, RA_FIN2000NOPUNCH,
                           RA_FIN3000, RA_FIN3000NA2, RA_FIN3000EU2, RA_FIN3000NA3, RA_FIN3000NOPUNCH, END},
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

static const UINT16 kAutoTrayModels[] = {142, 144, 146, 149, 150, 151, 158, 160, 162, 164, 165, 166,
                                         167, 170, 172, 174, 175, 179, 186, 189, 0};

BOOL RuleModelHasAutoTray(DriverContext* ctx)
{
    UINT32 model = RuleGetModelCode(ctx);
    if (IsModel(model, kAutoTrayModels)) return TRUE;
    return (model == 145 || model == 148) && MiGetNumber(ctx, MI_SUB_MODEL) == 1;
}

// ---- paper sizes -----------------------------------------------------------------------------------

// Machines 158, 186 and 144: one table of rows for the three.
static const RuleSizeClassRow kSizeClasses158[] = {
    {DMPAPER_A3, 1}, {DMPAPER_B4, 1}, {DMPAPER_TABLOID, 1}, {DMPAPER_LEGAL, 1}, {DMPAPER_A4, 2},
    {DMPAPER_LETTER, 2}, {DMPAPER_STATEMENT, 3}, {DMPAPER_A5, 3}, {DMPAPER_B5, 3}, {DMPAPER_A6, 3},
    {DMPAPER_B6_JIS, 3}, {DMPAPER_JAPANESE_POSTCARD, 3}, {DMPAPER_DBL_JAPANESE_POSTCARD_ROTATED, 3},
    {DMPAPER_EXECUTIVE, 3}, {PAPER_OWN_514, 3}, {PAPER_OWN_513, 3}, {DMPAPER_FOLIO, 3}, {PAPER_OWN_517, 3},
    {DMPAPER_P16K, 3}, {PAPER_FREE_SIZE_FIRST, 3}, {PAPER_FREE_SIZE_FIRST + 1, 3},
    {PAPER_FREE_SIZE_FIRST + 2, 3}, {PAPER_FREE_SIZE_FIRST + 3, 3}, {PAPER_FREE_SIZE_FIRST + 4, 3},
    {PAPER_FREE_SIZE_FIRST + 5, 3}, {PAPER_FREE_SIZE_FIRST + 6, 3}, {PAPER_FREE_SIZE_FIRST + 7, 3},
    {PAPER_FREE_SIZE_FIRST + 8, 3}, {PAPER_FREE_SIZE_LAST, 3}, {DMPAPER_USER, 3}, {PAPER_PRINT_CUSTOM, 3},
    {0, 0},
};
// Machine 162 takes A3 wide as a small size; its second row for 512 is never reached.
static const RuleSizeClassRow kSizeClasses162[] = {
    {PAPER_A3_WIDE, 1}, {DMPAPER_A3, 1}, {DMPAPER_B4, 1}, {DMPAPER_TABLOID, 1}, {DMPAPER_LEGAL, 1},
    {DMPAPER_A4, 2}, {DMPAPER_LETTER, 2}, {DMPAPER_STATEMENT, 3}, {DMPAPER_A5, 3}, {DMPAPER_B5, 3},
    {DMPAPER_A6, 3}, {DMPAPER_B6_JIS, 3}, {PAPER_A3_WIDE, 3}, {DMPAPER_JAPANESE_POSTCARD, 3},
    {DMPAPER_DBL_JAPANESE_POSTCARD_ROTATED, 3}, {DMPAPER_EXECUTIVE, 3}, {PAPER_OWN_514, 3},
    {PAPER_OWN_513, 3}, {DMPAPER_FOLIO, 3}, {PAPER_OWN_517, 3}, {DMPAPER_P16K, 3}, {PAPER_FREE_SIZE_FIRST, 3},
    {PAPER_FREE_SIZE_FIRST + 1, 3}, {PAPER_FREE_SIZE_FIRST + 2, 3}, {PAPER_FREE_SIZE_FIRST + 3, 3},
    {PAPER_FREE_SIZE_FIRST + 4, 3}, {PAPER_FREE_SIZE_FIRST + 5, 3}, {PAPER_FREE_SIZE_FIRST + 6, 3},
    {PAPER_FREE_SIZE_FIRST + 7, 3}, {PAPER_FREE_SIZE_FIRST + 8, 3}, {PAPER_FREE_SIZE_LAST, 3},
    {DMPAPER_USER, 3}, {PAPER_PRINT_CUSTOM, 3}, {0, 0},
};

static const UINT16 kTrays158[] = {1, 3, 2, 256, 11, 0};
static const UINT16 kTrays144[] = {1, 3, 2, 256, 261, 262, 263, 0};
static const UINT16 kTrays162[] = {1, 3, 2, 256, 11, 0};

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
