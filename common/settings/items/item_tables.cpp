// The small per-model tables of the driver (custom media, command map, resolutions, option
// rules, bidi code lists, finishers, paper groups, item placement, indexed value lists, control
// texts and labels), their lookups, and the fixed switches of this build.
#include "item_tables.h"
#include "settings/base/static_tables.h"
#include "settings/base/ctx_seams.h"
#include "items.h"
#include "item_nup_codes.h"
#include "settings/base/paper_codes.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_query_ids.h"

// ---- custom media -------------------------------------------------------------------------------

struct CustomMediaData {
    CustomMediaRow rows[17];
};
static constexpr CustomMediaData BuildCustomMedia()
{
    CustomMediaData d = {};
    for (UINT16 n = 1; n <= 16; n++)
        d.rows[n - 1] = {n, (UINT16)(13707 + n), (UINT16)(ITEM_wdmCustomMedia1Quot + n - 1),
                         (UINT16)(ITEM_wdmCustomMedia1Name + n - 1), (UINT16)(ITEM_wdmMedia1NameCharSet + n - 1)};
    return d;
}
static constexpr CustomMediaData g_CustomMedia = BuildCustomMedia();
const CustomMediaRow* TblGetCustomMediaTable(void) { return g_CustomMedia.rows; }

// ---- command id -> item id ----------------------------------------------------------------------

// Runs {first command, last command, first item}; command 11922 has no item.
static constexpr UINT16 g_CommandRuns[][3] = {
    {QUERY_SETTING_FIRST, 10651, ITEM_vdmMachineID},
    {10652, 10894, ITEM_vdmIniFileName},
    {10895, 10962, ITEM_wdmWmPage},
    {10963, 11169, ITEM_wdmCtrlWorkPrompt},
    {11170, 11413, ITEM_wdmDriverVersion},
    {11414, 11847, ITEM_vdmServerLogCode},
    {11848, 11879, ITEM_wdmWorkFuncValidDefaultStamp},
    {11880, 11911, ITEM_dmDeviceName},
    {11912, 11915, ITEM_dmICCManufacturer},
    {11916, 11921, ITEM_vdmGroupMediaType},
    {11923, 11926, ITEM_vdmFoldingType},
    {11927, QUERY_SETTING_LAST, ITEM_wdmCustomMediaMaxNum},
};
// Every command of the range but 11922.
#define COMMAND_ITEM_ROWS (QUERY_SETTING_LAST - QUERY_SETTING_FIRST + 1 - 1)
struct CommandItemData {
    CommandItemRow rows[COMMAND_ITEM_ROWS + 1];
};
static constexpr CommandItemData BuildCommandItemMap()
{
    CommandItemData d = {};
    int k = 0;
    for (const auto& run : g_CommandRuns)
        for (int c = run[0]; c <= run[1]; c++) d.rows[k++] = {(UINT16)c, (UINT16)(run[2] + (c - run[0]))};
    return d;
}
static constexpr CommandItemData g_CommandItemMap = BuildCommandItemMap();
static_assert(g_CommandItemMap.rows[COMMAND_ITEM_ROWS - 1].commandId == QUERY_SETTING_LAST &&
                  g_CommandItemMap.rows[COMMAND_ITEM_ROWS].commandId == 0,
              "1,976 rows and the end row");
const CommandItemRow* TblGetCommandItemMap(void) { return g_CommandItemMap.rows; }

// ---- resolutions --------------------------------------------------------------------------------

static const ResolutionRow g_Resolutions[] = {
    {6, 200, 200},  {1, 300, 300},    {2, 400, 400},  {3, 600, 600},  {4, 1200, 1200}, {5, 2400, 2400},
    {17, 600, 600}, {18, 600, 600},   {19, 600, 600}, {33, 150, 150}, {34, 300, 300},  {35, 300, 300},
    {36, 600, 600}, {37, 1200, 1200}, {20, 600, 600}, {0, 0, 0},
};
const ResolutionRow* TblGetResolutionTable(void) { return g_Resolutions; }

// ---- installed-option codes -------------------------------------------------------------------

static const ItemCodePair g_OptionCodeMap[] = {
    {ITEM_vdmSourceOptionTypeDuplex, 1},  {ITEM_vdmOutputOptionTypeHDD, 3},     {ITEM_vdmSourceOptionType1Step, 106},
    {ITEM_vdmSourceOptionType1Step, 105}, {ITEM_vdmSourceOptionTypeManual, 16}, {0, 0},
};
const ItemCodePair* TblGetOptionCodeMap(void) { return g_OptionCodeMap; }

// ---- custom size limits -------------------------------------------------------------------------

static const CustomSizeLimitRow g_CustomSizeLimits[] = {
    {3, 4, 1, 0, 42518, 6992, 10204, 3306, 42516, 6992, 10200, 3306},
    {3, 4, 2, 0, 10204, 6992, 10204, 6992, 10200, 6992, 10200, 6992},
    {3, 1, 1, 0, 16800, 6992, 10204, 4724, 16800, 6992, 10200, 4724},
    {3, 1, 2, 0, 10204, 6992, 10204, 6992, 10200, 6992, 10200, 6992},
    {3, 3, 1, 0, 16800, 9920, 10204, 4724, 16800, 9920, 10200, 4724},
    {3, 3, 2, 0, 10204, 9920, 10204, 9920, 10200, 9920, 10200, 9920},
    {3, 2, 1, 0, 16800, 9920, 10204, 4724, 16800, 9920, 10200, 4724},
    {3, 2, 2, 0, 10204, 9920, 10204, 9920, 10200, 9920, 10200, 9920},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
const CustomSizeLimitRow* TblGetCustomSizeLimits(void) { return g_CustomSizeLimits; }

// Both are empty in this build: the first row ends the table.
static const IndexSubstitutionRow g_IndexSubstitutions[] = {{0, 0, 0}};
const IndexSubstitutionRow* TblGetIndexSubstitutions(void) { return g_IndexSubstitutions; }
static const DriverCustomSizeLimits g_DriverCustomSizeLimits[] = {{0, NULL}};
const DriverCustomSizeLimits* TblGetDriverCustomSizeLimits(void) { return g_DriverCustomSizeLimits; }

// ---- finishers ----------------------------------------------------------------------------------

#define NO FINISHER_NO_CODE
static const FinisherRow g_Finishers[] = {
    {ITEM_vdmOutputOptionTypeFin1000, NO, 5},       {ITEM_vdmOutputOptionTypeFin3000, NO, 7},
    {ITEM_vdmOutputOptionTypeFin2000, 31, 32},      {ITEM_vdmOutputOptionTypeFinBF, 33, 34},
    {ITEM_vdmOutputOptionType14, NO, 36},           {ITEM_vdmOutputOptionType15, 37, 38},
    {ITEM_vdmOutputOptionTypeFin2000NA, 31, 32},    {ITEM_vdmOutputOptionTypeFin2000EU, 31, 32},
    {ITEM_vdmOutputOptionTypeFin2000NE, 31, 32},    {ITEM_vdmOutputOptionTypeFin2000NoPunch, 31, 32},
    {ITEM_vdmOutputOption2TypeFin3000NA2, 6, 7},    {ITEM_vdmOutputOption2TypeFin3000EU2, 6, 7},
    {ITEM_vdmOutputOption2TypeFin3000NA3, 6, 7},    {ITEM_vdmOutputOption2TypeFin3000NoPunch, 6, 7},
    {ITEM_vdmOutputOption2TypeFinMF, 39, 40},       {ITEM_vdmOutputOption2TypeFin50, 42, 43},
    {ITEM_vdmOutputOption2TypeFin100, 44, 45},      {ITEM_vdmOutputOption2TypeFIN1NA, 39, 40},
    {ITEM_vdmOutputOption2TypeFIN1EU, 39, 40},      {ITEM_vdmOutputOption2TypeFIN1NE, 39, 40},
    {ITEM_vdmOutputOption2TypeFIN1NoPunch, 39, 40}, {ITEM_vdmOutputOption2TypeFIN2NA, 42, 43},
    {ITEM_vdmOutputOption2TypeFIN2EU, 42, 43},      {ITEM_vdmOutputOption2TypeFIN2NE, 42, 43},
    {ITEM_vdmOutputOption2TypeFIN2NoPunch, 42, 43}, {ITEM_vdmOutputOption2TypeFIN3NA, 44, 45},
    {ITEM_vdmOutputOption2TypeFIN3EU, 44, 45},      {ITEM_vdmOutputOption2TypeFIN3NE, 44, 45},
    {ITEM_vdmOutputOption2TypeFIN3NoPunch, 44, 45}, {ITEM_vdmOutputOption2TypeFIN4NA2, NO, 33},
    {ITEM_vdmOutputOption2TypeFIN4EU, NO, 33},      {ITEM_vdmOutputOption2TypeFIN4NE, NO, 33},
    {ITEM_vdmOutputOption2TypeFIN4NoPunch, NO, 33}, {ITEM_vdmOutputOption2TypeFin1Dom, NO, 33},
    {ITEM_vdmOutputOption2TypeFin2Dom, NO, 33},     {0xFFFF, NO, NO},
};
#undef NO

const FinisherRow* TblFindInstalledFinisher(DriverContext* ctx)
{
    const FinisherRow* r = g_Finishers;
    for (; r->optionItem != 0xFFFF; r++)
        if (ItemGetStoredValueById(ctx, r->optionItem, NULL) != 0) return r;
    return r;
}

// ' ' asks the third column, any other character the second. The "no code" marker is no code.
BOOL TblIsFinisherCode(UINT16 code, char kind)
{
    if (code == FINISHER_NO_CODE) return FALSE;
    for (const FinisherRow* r = g_Finishers; r->optionItem != 0xFFFF; r++)
        if ((kind == ' ' ? r->code2 : r->code1) == code) return TRUE;
    return FALSE;
}

// ---- N-up, option codes, bidi code lists ----------------------------------------------------------

static const NupRow g_Nup[] = {
    {NUP_KIND_NONE, 1}, {NUP_KIND_2IN1, 2}, {NUP_KIND_4IN1, 4}, {NUP_KIND_9IN1, 9}, {NUP_KIND_16IN1, 16},
};
const NupRow* TblGetNupTable(INT32* count)
{
    if (count) *count = 5;
    return g_Nup;
}

BOOL TblIsListedOptionCode(UINT32 code)
{
    static const UINT32 codes[] = {132, 133, 134, 142, 137, 138, 12, 145};
    for (UINT32 c : codes)
        if (c == code) return TRUE;
    return FALSE;
}

static const ItemCodePair g_Bidi1[] = {{ITEM_vdmTrayField0, 3},   {ITEM_vdmTrayField1, 4},
                                       {ITEM_vdmTrayField1, 12},  {ITEM_vdmTrayField2, 5},
                                       {ITEM_vdmTrayField3, 6},   {ITEM_vdmTrayField5, 8},
                                       {ITEM_vdmTrayField6, 9},   {ITEM_vdmTrayField25, 7},
                                       {ITEM_vdmTrayField25, 11}, {ITEM_vdmTrayField27, 1},
                                       {ITEM_vdmTrayField28, 2},  {ITEM_vdmTrayField29, 101},
                                       {ITEM_vdmTrayField13, 70}, {0, 0}};
static const ItemCodePair g_Bidi2[] = {{ITEM_vdmTrayOrient0, 3},   {ITEM_vdmTrayOrient1, 4},
                                       {ITEM_vdmTrayOrient1, 12},  {ITEM_vdmTrayOrient2, 5},
                                       {ITEM_vdmTrayOrient3, 6},   {ITEM_vdmTrayOrient5, 8},
                                       {ITEM_vdmTrayOrient6, 9},   {ITEM_vdmTrayOrient25, 7},
                                       {ITEM_vdmTrayOrient25, 11}, {ITEM_vdmTrayOrient27, 1},
                                       {ITEM_vdmTrayOrient28, 2},  {ITEM_vdmTrayOrient29, 101},
                                       {ITEM_vdmTrayOrient13, 70}, {0, 0}};
static const ItemCodePair g_Bidi3[] = {{ITEM_vdmTray1Paper, 3},       {ITEM_vdmTray2Paper, 4},
                                       {ITEM_vdmTray2Paper, 12},      {ITEM_vdmTray3Paper, 5},
                                       {ITEM_vdmTray4Paper, 6},       {ITEM_vdmTray6Paper, 8},
                                       {ITEM_vdmTray7Paper, 9},       {ITEM_vdmTray26PaperLCT1, 7},
                                       {ITEM_vdmTray26PaperLCT1, 11}, {ITEM_vdmTray28PaperManual, 1},
                                       {ITEM_vdmTray29PaperMulti, 2}, {ITEM_vdmTray30PaperExt1, 101},
                                       {ITEM_vdmTray14Paper, 70},     {0, 0}};
static const ItemCodePair g_Bidi4[] = {{ITEM_vdmTray1Media, 3},       {ITEM_vdmTray2Media, 4},
                                       {ITEM_vdmTray2Media, 12},      {ITEM_vdmTray3Media, 5},
                                       {ITEM_vdmTray4Media, 6},       {ITEM_vdmTray6Media, 8},
                                       {ITEM_vdmTray7Media, 9},       {ITEM_vdmTray26MediaLCT1, 7},
                                       {ITEM_vdmTray26MediaLCT1, 11}, {ITEM_vdmTray28MediaManual, 1},
                                       {ITEM_vdmTray29MediaMulti, 2}, {ITEM_vdmTray30MediaExt1, 101},
                                       {ITEM_vdmTray14Media, 70},     {0, 0}};
static const ItemCodePair g_Bidi5[] = {{ITEM_vdmTrayLock0, 3},   {ITEM_vdmTrayLock1, 4},
                                       {ITEM_vdmTrayLock1, 12},  {ITEM_vdmTrayLock2, 5},
                                       {ITEM_vdmTrayLock3, 6},   {ITEM_vdmTrayLock5, 8},
                                       {ITEM_vdmTrayLock6, 9},   {ITEM_vdmTrayLock25, 7},
                                       {ITEM_vdmTrayLock25, 11}, {ITEM_vdmTrayLock27, 1},
                                       {ITEM_vdmTrayLock28, 2},  {ITEM_vdmTrayLock29, 101},
                                       {ITEM_vdmTrayLock13, 70}, {0, 0}};
static const ItemCodePair g_Bidi6[] = {{1, 3},   {3, 4},  {5, 12}, {2, 5}, {256, 6},   {262, 8},  {263, 9},
                                       {11, 11}, {11, 7}, {4, 1},  {4, 2}, {286, 101}, {298, 70}, {0, 0}};
static const ItemCodePair g_Bidi7[] = {{2048, 0},  {1, 23},    {3, 58},    {5, 21},    {6, 27},    {7, 25},    {512, 69},
                                       {66, 72},   {8, 5},     {9, 9},     {11, 13},   {269, 73},  {12, 7},    {13, 11},
                                       {518, 75},  {14, 62},   {28, 31},   {31, 33},   {37, 52},   {43, 34},   {82, 70},
                                       {70, 17},   {88, 15},   {513, 28},  {514, 60},  {20, 53},   {27, 32},   {517, 64},
                                       {93, 66},   {2049, 1},  {449, 2},   {267, 90},  {268, 91},  {270, 92},  {271, 93},
                                       {538, 257}, {533, 258}, {529, 259}, {527, 260}, {525, 261}, {536, 270}, {532, 271},
                                       {528, 272}, {526, 273}, {541, 103}, {542, 104}, {544, 106}, {545, 108}, {546, 110},
                                       {547, 111}, {548, 112}, {552, 274}, {553, 275}, {554, 276}, {555, 277}, {556, 278},
                                       {557, 279}, {558, 280}, {559, 281}, {560, 282}, {561, 283}, {562, 284}, {0, 0}};
static const ItemCodePair g_Bidi8[] = {{2048, 0},  {1, 22},    {3, 57},   {5, 20},   {6, 26},  {7, 24},
                                       {512, 56},  {268, 88},  {66, 86},  {8, 4},    {9, 8},   {11, 12},
                                       {271, 89},  {269, 87},  {12, 6},   {13, 10},  {14, 61}, {28, 81},
                                       {31, 82},   {37, 80},   {43, 78},  {82, 71},  {70, 16}, {88, 14},
                                       {514, 59},  {20, 79},   {27, 83},  {517, 63}, {93, 65}, {542, 105},
                                       {544, 107}, {545, 109}, {518, 74}, {2049, 1}, {449, 2}, {0, 0}};
static const ItemCodePair g_Bidi9[] = {{2048, 0},   {1, 1},      {2, 3},      {257, 6},    {258, 5},    {260, 2},
                                       {262, 13},   {263, 4},    {264, 9},    {265, 10},   {266, 11},   {267, 12},
                                       {268, 14},   {269, 15},   {270, 16},   {271, 20},   {513, 18},   {515, 19},
                                       {272, 8},    {3, 21},     {264, 22},   {279, 23},   {263, 4},    {274, 24},
                                       {517, 25},   {280, 26},   {281, 27},   {282, 28},   {283, 29},   {284, 30},
                                       {285, 31},   {286, 32},   {287, 33},   {288, 34},   {294, 7},    {292, 6},
                                       {293, 17},   {297, 39},   {291, 40},   {298, 41},   {276, 36},   {275, 37},
                                       {259, 38},   {302, 43},   {519, 44},   {299, 42},   {520, 45},   {1025, 100},
                                       {1026, 101}, {1027, 102}, {1028, 103}, {1029, 104}, {1030, 105}, {1031, 106},
                                       {1032, 107}, {1033, 108}, {1034, 109}, {1035, 110}, {1036, 111}, {1037, 112},
                                       {1038, 113}, {1039, 114}, {1040, 115}, {0, 0}};
static const ItemCodePair g_BidiModel1[] = {
    {ITEM_vdmTrayField0, 3}, {ITEM_vdmTrayField1, 4}, {ITEM_vdmTrayField2, 5}, {ITEM_vdmTrayField27, 1}, {0, 0}};
static const ItemCodePair g_BidiModel2[] = {
    {ITEM_vdmTrayOrient0, 3}, {ITEM_vdmTrayOrient1, 4}, {ITEM_vdmTrayOrient2, 5}, {ITEM_vdmTrayOrient27, 1}, {0, 0}};
static const ItemCodePair g_BidiModel3[] = {
    {ITEM_vdmTray1Paper, 3}, {ITEM_vdmTray2Paper, 4}, {ITEM_vdmTray3Paper, 5}, {ITEM_vdmTray28PaperManual, 1}, {0, 0}};
static const ItemCodePair g_BidiModel4[] = {
    {ITEM_vdmTray1Media, 3}, {ITEM_vdmTray2Media, 4}, {ITEM_vdmTray3Media, 5}, {ITEM_vdmTray28MediaManual, 1}, {0, 0}};
static const ItemCodePair g_BidiModel5[] = {{ITEM_vdmTrayLock0, 3}, {ITEM_vdmTrayLock1, 4},  {ITEM_vdmTrayLock2, 5},
                                            {ITEM_vdmTrayLock3, 6}, {ITEM_vdmTrayLock27, 1}, {0, 0}};
static const ItemCodePair g_BidiModel6[] = {{1, 3}, {3, 4}, {2, 5}, {4, 1}, {0, 0}};

static const ItemCodePair* const g_BidiLists[] = {g_Bidi1, g_Bidi2, g_Bidi3, g_Bidi4, g_Bidi5,
                                                  g_Bidi6, g_Bidi7, g_Bidi8, g_Bidi9};
static const ItemCodePair* const g_BidiModelLists[] = {g_BidiModel1, g_BidiModel2, g_BidiModel3,
                                                       g_BidiModel4, g_BidiModel5, g_BidiModel6};

const ItemCodePair* TblGetBidiCodeList(int n) { return n >= 1 && n <= 9 ? g_BidiLists[n - 1] : NULL; }
const ItemCodePair* TblGetBidiCodeModelList(int n) { return n >= 1 && n <= 6 ? g_BidiModelLists[n - 1] : NULL; }

// ---- automatic paper groups -----------------------------------------------------------------------

// PAPER_AUTO_GROUP_SEPARATOR ends the group used with A4/Letter automatic paper; the other follows.
static const UINT32 g_AutoPaperGroups[] = {DMPAPER_A3,
                                           DMPAPER_B4,
                                           DMPAPER_TABLOID,
                                           PAPER_AUTO_GROUP_SEPARATOR,
                                           PAPER_OWN_267,
                                           PAPER_OWN_268,
                                           DMPAPER_A2,
                                           PAPER_OWN_270,
                                           PAPER_OWN_271,
                                           PAPER_OWN_269,
                                           0};
const UINT32* TblGetAutoPaperGroups(void) { return g_AutoPaperGroups; }

BOOL TblIsPaperInAutoGroup(DriverContext* ctx, UINT32 paper)
{
    INT32 automatic = ItemGetAutoOutputPaper(ctx);
    const UINT32* p = g_AutoPaperGroups;
    if (automatic != DMPAPER_A4 && automatic != DMPAPER_LETTER) {
        while (*p && *p != PAPER_AUTO_GROUP_SEPARATOR) p++;
        if (!*p) return FALSE;
        p++;
    }
    for (; *p && *p != PAPER_AUTO_GROUP_SEPARATOR; p++)
        if (*p == paper) return TRUE;
    return FALSE;
}

// ---- item placement, indexed value lists ---------------------------------------------------------

static const ItemPlacementRow g_ItemControls[] = {
    {ITEM_dmDefaultSource, 1002, 2007},    {ITEM_vdmMediaType, 1002, 2064},      {ITEM_vdmOutputTrayID, 1002, 2066},
    {ITEM_dmPaperSize, 1002, 2017},        {ITEM_vdmOutPaperSize, 1002, 2053},   {ITEM_vdmPrnMethod, 1002, 2041},
    {ITEM_vdmFuncSelectCover, 1042, 2071}, {ITEM_vdmFuncSelectMark, 1042, 2073}, {ITEM_vdmAdjustMode, 1038, 2633},
    {ITEM_vdmAdjustObject, 1038, 2635},    {ITEM_vdmPresetNo, 1001, 2001},       {0, 0, 0},
};
static_assert(sizeof g_ItemControls / sizeof g_ItemControls[0] == TBL_ITEM_CONTROL_COUNT + 1, "11 rows");
const ItemPlacementRow* TblGetItemControlTable(void) { return g_ItemControls; }
INT32 TblGetItemControlCount(void) { return TBL_ITEM_CONTROL_COUNT; }

const ItemPlacementRow* TblFindItemPlacement(UINT16 itemId)
{
    for (const ItemPlacementRow* r = g_ItemControls; r->itemId; r++)
        if (r->itemId == itemId) return r;
    return NULL;
}

// Values of the indexed lists, built from their runs.
// Each list also keeps its smallest and largest value, so that a value outside them is told
// apart without a walk.
struct IndexedValues {
    UINT32 v[320];
    UINT32 start[TBL_INDEXED_LIST_COUNT];
    UINT32 count[TBL_INDEXED_LIST_COUNT];
    UINT32 lowest[TBL_INDEXED_LIST_COUNT];
    UINT32 highest[TBL_INDEXED_LIST_COUNT];
};
static constexpr IndexedValues BuildIndexedValues()
{
    // {list, first, last}: a list may have several runs.
    const UINT32 runs[][3] = {
        {0, 1, 1},
        {0, 17, 17},
        {0, 20, 20},
        {1, 2, 3},
        {1, 18, 19},
        {1, 21, 22},
        {2, ITEM_vdmFontTableNum, ITEM_vdmOptionFont},
        {3, 1, 5},
        {4, 1, 5},
        {5, ITEM_vdmServerLogCode, ITEM_vdmInstOptionFont},
        {5, ITEM_vdmPrnFuncAuthenticationMode, ITEM_vdmPrnFuncAuthenticationSecureMode},
        {6, ITEM_vdmSourceOptionTypeDuplex, ITEM_vdmSourceOptionType31},
        {7, ITEM_vdmOutputOptionTypeSimple, ITEM_vdmOutputOption2TypeLCOT},
        {7, ITEM_vdmOutputOption3TypeFoldingUnit, ITEM_vdmOutputOption4Type31},
        {8, ITEM_vdmTrayField0, ITEM_vdmTrayOrient31},
        {9, 18, 19},
        {10, 21, 22},
        {11, 17, 17},
        {12, 20, 20},
    };
    IndexedValues d = {};
    UINT32 k = 0;
    for (UINT32 list = 0; list < TBL_INDEXED_LIST_COUNT; list++) {
        d.start[list] = k;
        for (const auto& r : runs)
            if (r[0] == list)
                for (UINT32 x = r[1]; x <= r[2]; x++) d.v[k++] = x;
        d.count[list] = k - d.start[list];
        d.lowest[list] = 0xFFFFFFFFu;
        for (UINT32 i = d.start[list]; i < k; i++) {
            if (d.v[i] < d.lowest[list]) d.lowest[list] = d.v[i];
            if (d.v[i] > d.highest[list]) d.highest[list] = d.v[i];
        }
    }
    return d;
}
static constexpr IndexedValues g_IndexedValues = BuildIndexedValues();
static const IndexedValueList g_IndexedLists[TBL_INDEXED_LIST_COUNT + 1] = {
#define L(n)                                                                           \
    {                                                                                  \
        0xFFFF, g_IndexedValues.count[n], g_IndexedValues.v + g_IndexedValues.start[n] \
    }
    L(0),         L(1), L(2), L(3), L(4), L(5), L(6), L(7), L(8), L(9), L(10), L(11), L(12),
#undef L
    {0, 0, NULL},
};
static_assert(g_IndexedValues.count[7] == 128 && g_IndexedValues.count[5] == 13, "indexed list sizes");

const IndexedValueList* TblGetIndexedValueList(UINT32 index)
{
    return index < TBL_INDEXED_LIST_COUNT ? &g_IndexedLists[index] : NULL;
}

BOOL TblIsValueInIndexedList(UINT32 index, UINT32 value)
{
    const IndexedValueList* l = TblGetIndexedValueList(index);
    if (!l) return FALSE;
    if (value < g_IndexedValues.lowest[index] || value > g_IndexedValues.highest[index]) return FALSE;
    for (UINT32 i = 0; i < l->count; i++)
        if (l->values[i] == value) return TRUE;
    return FALSE;
}

BOOL TblSubDialogMarksChanged(UINT16 pageId) { return pageId != PAGE_STATUS && pageId != PAGE_VERSION; }

// ---- bidi option decoder helper, default device code ---------------------------------------------

void ItemSet1StepOptionNum(UINT16 itemId, UINT32 deviceCode, INT32* state, DriverContext* ctx)
{
    if (itemId != ITEM_vdmSourceOptionType1Step || !state) return;
    if ((deviceCode == 105 || deviceCode == 30) && *state == 0) {
        ItemSetStoredValueById(ctx, ITEM_vdm1StepOptionNum, 1, NULL);
        *state = 1;
    } else if (deviceCode == 106 && (*state == 0 || *state == 1)) {
        ItemSetStoredValueById(ctx, ITEM_vdm1StepOptionNum, 2, NULL);
        *state = 2;
    }
}

static const char* TblGetDefaultCodeText(BOOL driverTypeSet) { return driverTypeSet ? "3b51c4e90a6f2d" : "3b52c4e90a6f2d"; }

BOOL ItemSetDefaultOther(DriverContext* ctx)
{
    ItemDescriptor* d = ItemFindById(ctx, ITEM_vdmOther);
    if (!d) return FALSE;
    UINT size = ITEM_SIZE(d->sizeType);
    char buf[256];
    if (size == 0 || size > sizeof buf) return FALSE;
    memset(buf, 0, size);
    const char* text = TblGetDefaultCodeText(ItemGetStoredValueById(ctx, ITEM_vdmDriverType, NULL) != 0);
    size_t n = strlen(text);
    memcpy(buf, text, n < size ? n : size - 1);
    return ItemSetStoredValueById(ctx, ITEM_vdmOther, (LONG_PTR)buf, NULL) != 0;
}

void UtilEmptyHook(LONG_PTR value, DriverContext* ctx) {}

INT32 CtxGetModuleComputedValue(DriverContext* ctx, UINT16 id)
{
    if (id >= ITEM_wdmJudgeHookUcf20 && id <= ITEM_wdmJudgeHookUcf215) return CtxModules()->qualityComputedValue(ctx, id);
    if (id >= ITEM_wdmJudgeHookUcf90 && id <= ITEM_wdmJudgeHookUcf915) return CtxModules()->printTypeComputedValue(ctx, id);
    return 0;
}

// ---- control texts and labels ---------------------------------------------------------------------

static const ControlTextRow g_ControlTexts[] = {
    {2937, 13137, 7447, 7451, 0},
    {2937, 13138, 7446, 7450, 0},
    {2937, 13139, 7445, 7449, 0},
    {2937, 13140, 7448, 7452, 0},
    {0, 0, 0, 0, 0},
};

static const ControlTextRow* FindControlText(const ControlRow* control, UINT16 value)
{
    if (!control) return NULL;
    for (const ControlTextRow* r = g_ControlTexts; r->value; r++)
        if (r->controlId == control->controlId && r->value == value) return r;
    return NULL;
}

UINT16 TblGetControlTextId(const ControlRow* control, UINT16 value)
{
    const ControlTextRow* r = FindControlText(control, value);
    if (!r) return 0;
    if ((control->state & CONTROL_STATE_GREY_MASK) && r->greyedTextId) return r->greyedTextId;
    return r->textId;
}

UINT16 TblGetControlTipId(const ControlRow* control, UINT16 value)
{
    const ControlTextRow* r = FindControlText(control, value);
    return r ? r->tipId : 0;
}

static const ControlLabelRow g_ControlLabels[] = {
    {2037, CONTROL_LABEL_FIXED},
    {2038, CONTROL_LABEL_FIXED},
    {2079, CONTROL_LABEL_FIXED},
    {2080, CONTROL_LABEL_FIXED},
    {2096, CONTROL_LABEL_FIXED},
    {2097, CONTROL_LABEL_FIXED},
    {2114, CONTROL_LABEL_FIXED},
    {2115, CONTROL_LABEL_FIXED},
    {2714, CONTROL_LABEL_FIXED},
    {2715, CONTROL_LABEL_FIXED},
    {2002, CONTROL_LABEL_FIXED},
    {2922, CONTROL_LABEL_FIXED},
    {2923, CONTROL_LABEL_FIXED},
    {3114, CONTROL_LABEL_FIXED},
    {3115, CONTROL_LABEL_FIXED},
    {2003, 13187},
    {2140, 13191},
    {2143, 13189},
    {2144, 13190},
    {2502, 13192},
    {2503, 13193},
    {2792, 13194},
    {2802, 13195},
    {2803, 13196},
    {0, 0},
};

void CtxSetControlLabelId(DriverContext* ctx, const ControlRow* control)
{
    if (!ctx || !ctx->work) return;
    ctx->work->pendingLabelId = 0;
    if (!control) return;
    for (const ControlLabelRow* r = g_ControlLabels; r->controlId; r++)
        if (r->controlId == control->controlId) {
            ctx->work->pendingLabelId = r->label;
            return;
        }
}

void CtxClearControlLabelId(DriverContext* ctx)
{
    if (ctx && ctx->work) ctx->work->pendingLabelId = 0;
}

// ---- feature modules --------------------------------------------------------------------------------

const FeatureModuleRow* TblGetFeatureModules(INT32* count) { return CtxModules()->moduleTable(count); }

// ---- build switches -----------------------------------------------------------------------------------

BOOL TblTestFeatureBit(UINT n) { return n < 32 && ((TBL_FEATURE_BITMAP >> n) & 1); }

BOOL TblIsFeatureEnabled(DriverContext* ctx, UINT n, LONG_PTR ignored) { return n <= 5; }
BOOL TblIsBuildSwitchOn(UINT n) { return n == 1; }
INT32 TblSwitchOff(void) { return 0; }
INT32 TblSwitchOn(void) { return 1; }
