// The PJL job-variable table: the 39 variables, their value lists with the actions and
// conditions of each value, and the small companion tables of the PJL engine.
// Table data; the tests check every row, every list and the chains.
#include "settings/tables/pjl_rows.h"
#include "settings/tables/item_ids.h"

// ---- conditions and actions -----------------------------------------------------------------
// A chain is an array whose entries point to their successors; entries that end a chain are
// shared by every value that has the same single condition or action.

// Sorting needs a hard disk or 256, 384 or 512 of printer memory (four alternatives).
static const ConditionChainEntry s_CondSort[4] = {
    {&s_CondSort[1], CHAIN_ALTERNATIVE, ITEM_vdmOutputOptionTypeHDD, 1},
    {&s_CondSort[2], CHAIN_ALTERNATIVE, ITEM_vdmPrinterMemory, 256},
    {&s_CondSort[3], CHAIN_ALTERNATIVE, ITEM_vdmPrinterMemory, 384},
    {NULL, CHAIN_ALTERNATIVE, ITEM_vdmPrinterMemory, 512},
};
// The second tray needs the one-step option; the third needs it with two steps.
static const ConditionChainEntry s_CondTray2[1] = {{NULL, CHAIN_ALTERNATIVE, ITEM_vdmSourceOptionType1Step, 1}};
static const ConditionChainEntry s_CondTray3[2] = {
    {&s_CondTray3[1], CHAIN_MUST_HOLD, ITEM_vdmSourceOptionType1Step, 1},
    {NULL, CHAIN_ALTERNATIVE, ITEM_vdm1StepOptionNum, 2},
};
static const ConditionChainEntry s_CondDuplexUnit[1] = {{NULL, CHAIN_ALTERNATIVE, ITEM_vdmSourceOptionTypeDuplex, 1}};
static const ConditionChainEntry s_CondDuplexOn[1] = {{NULL, CHAIN_ALTERNATIVE, ITEM_vdmFuncSelectDuplex, 1}};
static const ConditionChainEntry s_CondDuplexOff[1] = {{NULL, CHAIN_ALTERNATIVE, ITEM_vdmFuncSelectDuplex, 0}};
static const ConditionChainEntry s_CondNupOn[1] = {{NULL, CHAIN_ALTERNATIVE, ITEM_vdmFuncSelectNup, 1}};
static const ConditionChainEntry s_CondScaleByPaper[1] = {{NULL, CHAIN_ALTERNATIVE, ITEM_vdmScaleType, 1}};

static const ConditionChainEntry s_ActSortOn[1] = {{NULL, 0, ITEM_vdmFuncSelectSort, 1}};
static const ConditionChainEntry s_ActSortOff[1] = {{NULL, 0, ITEM_vdmFuncSelectSort, 0}};
static const ConditionChainEntry s_ActScaleOn[1] = {{NULL, 0, ITEM_vdmFuncSelectScale, 1}};
static const ConditionChainEntry s_ActScaleOff[1] = {{NULL, 0, ITEM_vdmFuncSelectScale, 0}};
static const ConditionChainEntry s_ActNupOff[1] = {{NULL, 0, ITEM_vdmFuncSelectNup, 0}};
// N-up kinds (vdmNUPPOSTKind) 1-4 with N-up switched on; the kind comes first.
static const ConditionChainEntry s_ActNupOn[1] = {{NULL, 0, ITEM_vdmFuncSelectNup, 1}};
static const ConditionChainEntry s_ActNup2[1] = {{s_ActNupOn, 0, ITEM_vdmNUPPOSTKind, 1}};
static const ConditionChainEntry s_ActNup4[1] = {{s_ActNupOn, 0, ITEM_vdmNUPPOSTKind, 2}};
static const ConditionChainEntry s_ActNup9[1] = {{s_ActNupOn, 0, ITEM_vdmNUPPOSTKind, 3}};
static const ConditionChainEntry s_ActNup16[1] = {{s_ActNupOn, 0, ITEM_vdmNUPPOSTKind, 4}};
// The resolutions choose their balance macro (vdmBalanceMacro) and leave the user macro off.
static const ConditionChainEntry s_ActUserMacroOff[1] = {{NULL, 0, ITEM_vdmUseUserMacro, 0}};
static const ConditionChainEntry s_Act600[1] = {{s_ActUserMacroOff, 0, ITEM_vdmBalanceMacro, 17}};
static const ConditionChainEntry s_Act1200[1] = {{s_ActUserMacroOff, 0, ITEM_vdmBalanceMacro, 18}};

// ---- value lists --------------------------------------------------------------------------------

#define V(text, value) {0, (value), (text), NULL, NULL}
#define VC(text, value, cond) {0, (value), (text), NULL, (cond)}
#define VA(text, value, act) {0, (value), (text), (act), NULL}
#define VF(flags, text, value, act, cond) {(flags), (value), (text), (act), (cond)}
#define LIST(name, rows) static const PjlValueList name = {(INT32)(sizeof(rows) / sizeof(rows[0])), 0, rows, NULL}

static const PjlValueRow s_Collate[] = {
    {0, 1, "SORT", s_ActSortOn, s_CondSort},
    VF(PJL_VALUE_OFF, "OFF", 0, s_ActSortOff, NULL),
};
static const PjlValueRow s_OutBin[] = {V("UPPER", 2)};
static const PjlValueRow s_Tray[] = {
    V("ALL", 7), V("TRAY1", 1), VC("TRAY2", 3, s_CondTray2), VC("TRAY3", 2, s_CondTray3), V("MULTI", 4),
};
static const PjlValueRow s_Duplex[] = {VC("ON", 1, s_CondDuplexUnit), V("OFF", 0)};
static const PjlValueRow s_Booklet[] = {
    VC("BOOKLETF", 2, s_CondDuplexOn), VC("BOOKLETC", 1, s_CondDuplexOn), V("OFF", 0),
};
// Tray papers.
static const PjlValueRow s_TrayPaper[] = {
    V("NONE", 0), V("A4", 9), V("A5", 11), V("A6", 70), V("JPOST", 43), V("JPOSTD", 82), V("JISB5", 13),
    V("JISB6", 88), V("LETTER", 1), V("LEGAL", 5), V("HALFLETTER", 6), V("CUSTOM", 256),
};
// Tray papers without the postcard.
static const PjlValueRow s_TrayPaperNoPost[] = {
    V("NONE", 0), V("A4", 9), V("A5", 11), V("A6", 70), V("JPOSTD", 82), V("JISB5", 13), V("JISB6", 88),
    V("LETTER", 1), V("LEGAL", 5), V("HALFLETTER", 6), V("CUSTOM", 256),
};
static const PjlValueRow s_TrayOrient[] = {V("PORTRAIT", 0)};
// Document papers.
static const PjlValueRow s_PageSize[] = {
    V("A0", 267), V("A1", 268), V("A2", 66), V("A3", 8), V("A4", 9), V("A5", 11), V("A6", 70),
    V("JPOST", 43), V("JPOSTD", 82), V("JISB1", 270), V("JISB2", 271), V("JISB3", 269), V("JISB4", 12),
    V("JISB5", 13), V("JISB6", 88), V("LETTER", 1), V("LEGAL", 5), V("HALFLETTER", 6), V("LEDGER", 3),
    V("CUSTOM", 256),
};
static const PjlValueRow s_PageLayout[] = {V("PORTRAIT", 1), V("LANDSCAPE", 2)};
// Output papers; the free sizes are aliases of CUSTOM.
static const PjlValueRow s_OutPaper[] = {
    V("SAME", 1024), V("A4", 9), V("A5", 11), V("A6", 70), V("JPOST", 43), V("JPOSTD", 82), V("JISB5", 13),
    V("JISB6", 88), V("LETTER", 1), V("LEGAL", 5), V("HALFLETTER", 6), V("CUSTOM", 448),
    VF(PJL_VALUE_ALIAS, "CUSTOM", 384, NULL, NULL), VF(PJL_VALUE_ALIAS, "CUSTOM", 385, NULL, NULL),
    VF(PJL_VALUE_ALIAS, "CUSTOM", 386, NULL, NULL), VF(PJL_VALUE_ALIAS, "CUSTOM", 387, NULL, NULL),
    VF(PJL_VALUE_ALIAS, "CUSTOM", 388, NULL, NULL), VF(PJL_VALUE_ALIAS, "CUSTOM", 389, NULL, NULL),
    VF(PJL_VALUE_ALIAS, "CUSTOM", 390, NULL, NULL), VF(PJL_VALUE_ALIAS, "CUSTOM", 391, NULL, NULL),
    VF(PJL_VALUE_ALIAS, "CUSTOM", 392, NULL, NULL), VF(PJL_VALUE_ALIAS, "CUSTOM", 393, NULL, NULL),
};
static const PjlValueRow s_ScaleType[] = {
    VA("PAPERDEFSCALE", 2, s_ActScaleOn), VA("PAPERSCALE", 1, s_ActScaleOn),
    VF(PJL_VALUE_OFF, "OFF", 0, s_ActScaleOff, NULL),
};
// Binding edges; the aliases are the duplex types of the two booklet modes.
static const PjlValueRow s_Binding[] = {
    VC("LEFT", 3, s_CondDuplexOn), VC("RIGHT", 2, s_CondDuplexOn), VC("TOP", 1, s_CondDuplexOn),
    VF(PJL_VALUE_ALIAS, "LEFT", 19, NULL, s_CondDuplexOn), VF(PJL_VALUE_ALIAS, "RIGHT", 18, NULL, s_CondDuplexOn),
    VF(PJL_VALUE_ALIAS, "TOP", 17, NULL, s_CondDuplexOn), VF(PJL_VALUE_ALIAS, "LEFT", 22, NULL, s_CondDuplexOn),
    VF(PJL_VALUE_ALIAS, "RIGHT", 21, NULL, s_CondDuplexOn), VF(PJL_VALUE_ALIAS, "TOP", 20, NULL, s_CondDuplexOn),
};
// N-up layouts.
static const PjlValueRow s_Nup[] = {
    VA("2IN1P1", 1, s_ActNup2), VA("2IN1P2", 2, s_ActNup2), VF(PJL_VALUE_ALIAS, "2IN1P1", 3, s_ActNup2, NULL),
    VA("4IN1P1", 33, s_ActNup4), VA("4IN1P2", 37, s_ActNup4), VA("4IN1P3", 34, s_ActNup4), VA("4IN1P4", 38, s_ActNup4),
    VA("9IN1P1", 65, s_ActNup9), VA("9IN1P2", 69, s_ActNup9), VA("9IN1P3", 66, s_ActNup9), VA("9IN1P4", 70, s_ActNup9),
    VA("16IN1P1", 97, s_ActNup16), VA("16IN1P2", 101, s_ActNup16), VA("16IN1P3", 98, s_ActNup16),
    VA("16IN1P4", 102, s_ActNup16),
    VF(PJL_VALUE_OFF, "OFF", 0, s_ActNupOff, NULL),
};
static const PjlValueRow s_NupEnclosure[] = {VC("CHAINSTITCH", 1, s_CondNupOn), VC("OFF", 0, s_CondNupOn)};
// Media types.
static const PjlValueRow s_Media[] = {
    V("PLAINORRECYCLED", 300), V("AUTO", 301), V("PLAIN", 1), V("RECYCLED", 260), V("SPECIAL", 258),
    V("SPECIAL2", 291), V("SPECIAL3", 298), V("COLOR", 264), V("LETTERHEAD", 265), V("LABELS", 262),
    V("TRANSPARENCY", 2), V("PLAINDUPLEXBACKSIDE", 513), V("THIN", 271), V("THICK", 257), V("THICK2", 293),
    V("THICKDUPLEXBACKSIDE", 515), V("GLOSSY", 3), V("ENVELOPE", 276), V("COATED", 302),
    V("THICKDUPLEXBACKSIDE2", 519),
};
// Resolutions.
static const PjlValueRow s_Resolution[] = {VA("600", 600, s_Act600), VA("1200", 1200, s_Act1200)};
static const PjlValueRow s_ColorSelect[] = {V("MONO", 1), V("COLOR", 2)};
static const PjlValueRow s_SimplexBinding[] = {
    VC("LEFT", 3, s_CondDuplexOff), VC("RIGHT", 2, s_CondDuplexOff), VC("TOP", 1, s_CondDuplexOff),
    VC("BOTTOM", 4, s_CondDuplexOff),
};

LIST(s_ListCollate, s_Collate);
LIST(s_ListOutBin, s_OutBin);
LIST(s_ListTray, s_Tray);
LIST(s_ListDuplex, s_Duplex);
LIST(s_ListBooklet, s_Booklet);
LIST(s_ListTrayPaper, s_TrayPaper);
LIST(s_ListTrayPaperNoPost, s_TrayPaperNoPost);
LIST(s_ListTrayOrient, s_TrayOrient);
LIST(s_ListPageSize, s_PageSize);
LIST(s_ListPageLayout, s_PageLayout);
LIST(s_ListOutPaper, s_OutPaper);
LIST(s_ListScaleType, s_ScaleType);
LIST(s_ListBinding, s_Binding);
LIST(s_ListNup, s_Nup);
LIST(s_ListNupEnclosure, s_NupEnclosure);
LIST(s_ListMedia, s_Media);
LIST(s_ListResolution, s_Resolution);
LIST(s_ListColorSelect, s_ColorSelect);
LIST(s_ListSimplexBinding, s_SimplexBinding);

// The range record of the two scale factors: offered only with scaling by paper.
static const PjlValueList s_RangeScale = {0, 0, NULL, s_CondScaleByPaper};

extern const PjlValueList* const g_PjlValueLists[PJL_VALUE_LISTS] = {
    &s_ListCollate, &s_ListOutBin, &s_ListTray, &s_ListDuplex, &s_ListBooklet, &s_ListTrayPaper,
    &s_ListTrayPaperNoPost, &s_ListTrayOrient, &s_ListPageSize, &s_ListPageLayout, &s_ListOutPaper,
    &s_ListScaleType, &s_ListBinding, &s_ListNup, &s_ListNupEnclosure, &s_ListMedia, &s_ListResolution,
    &s_ListColorSelect, &s_ListSimplexBinding,
};

// ---- the variables --------------------------------------------------------------------------------

#define J PJL_ACCESS_JOB
#define JO (PJL_ACCESS_JOB | PJL_ACCESS_OPTION)
#define P PJL_ACCESS_PRINTER_VALUE
#define LST PJL_ROW_VALUE_LIST
#define DSC PJL_ROW_DESCRIBED

static const PjlCommandRow s_PjlRows[PJL_COMMAND_ROWS] = {
    {ITEM_vdmSortType, LST, JO, PJL_KIND_ENUM, "COLLATE", &s_ListCollate},
    {ITEM_vdmOutputTrayID, LST, JO, PJL_KIND_ENUM, "OUTBIN", &s_ListOutBin},
    {ITEM_dmDefaultSource, LST, JO, PJL_KIND_ENUM, "TRAY", &s_ListTray},
    {ITEM_vdmFuncSelectDuplex, LST, JO, PJL_KIND_ENUM, "DUPLEX", &s_ListDuplex},
    {ITEM_vdmPrinterMemory, DSC, P, PJL_KIND_ENUM, "MEMORYSIZE", NULL},
    {ITEM_vdmUserCode, DSC, P, PJL_KIND_TEXT, "USERCODE", NULL},
    {ITEM_vdmTray1Paper, LST, P, PJL_KIND_ENUM, "TRAYPAPER1", &s_ListTrayPaper},
    {ITEM_vdmTray2Paper, LST, P, PJL_KIND_ENUM, "TRAYPAPER2", &s_ListTrayPaperNoPost},
    {ITEM_vdmTray3Paper, LST, P, PJL_KIND_ENUM, "TRAYPAPER3", &s_ListTrayPaperNoPost},
    {ITEM_vdmTray28PaperManual, LST, P, PJL_KIND_ENUM, "MANUALPAPER", &s_ListTrayPaper},
    {ITEM_vdmTrayOrient0, LST, P, PJL_KIND_ENUM, "TRAYPAPERORIENT1", &s_ListTrayOrient},
    {ITEM_vdmTrayOrient1, LST, P, PJL_KIND_ENUM, "TRAYPAPERORIENT2", &s_ListTrayOrient},
    {ITEM_vdmTrayOrient2, LST, P, PJL_KIND_ENUM, "TRAYPAPERORIENT3", &s_ListTrayOrient},
    {ITEM_vdmTrayOrient27, LST, P, PJL_KIND_ENUM, "MANUALPAPERORIENT", &s_ListTrayOrient},
    {ITEM_vdmTray1Media, LST, P, PJL_KIND_ENUM, "TRAYPAPERMEDIA1", &s_ListMedia},
    {ITEM_vdmTray2Media, LST, P, PJL_KIND_ENUM, "TRAYPAPERMEDIA2", &s_ListMedia},
    {ITEM_vdmTray3Media, LST, P, PJL_KIND_ENUM, "TRAYPAPERMEDIA3", &s_ListMedia},
    {ITEM_vdmTray28MediaManual, LST, P, PJL_KIND_ENUM, "MANUALPAPERMEDIA", &s_ListMedia},
    {ITEM_dmPaperSize, LST, J, PJL_KIND_ENUM, "APLPAGESIZE", &s_ListPageSize},
    {ITEM_dmOrientation, LST, J, PJL_KIND_ENUM, "APLPAGELAYOUT", &s_ListPageLayout},
    {ITEM_vdmOutPaperSize, LST, JO, PJL_KIND_ENUM, "PAPER", &s_ListOutPaper},
    {ITEM_dmCopies, DSC, J, PJL_KIND_NUMBER, "COPIES", NULL},
    {ITEM_vdmScaleType, LST, J, PJL_KIND_ENUM, "SCALETYPE", &s_ListScaleType},
    {ITEM_vdmScaleV, DSC, J, PJL_KIND_NUMBER, "PAPERSCALEH", &s_RangeScale},
    {ITEM_vdmScaleH, DSC, J, PJL_KIND_NUMBER, "PAPERSCALEW", &s_RangeScale},
    {ITEM_vdmDuplexType, PJL_ROW_BINDING | LST, J, PJL_KIND_ENUM, "BINDING", &s_ListBinding},
    {ITEM_vdmMarginOdd, DSC, J, PJL_KIND_NUMBER, "MARGINODD", NULL},
    {ITEM_vdmMarginEven, DSC, J, PJL_KIND_NUMBER, "MARGINEVEN", NULL},
    {ITEM_vdmNUPType, LST, J, PJL_KIND_ENUM, "NUP", &s_ListNup},
    {ITEM_vdmNUPLine, LST, J, PJL_KIND_ENUM, "NUPENCLOSURE", &s_ListNupEnclosure},
    {ITEM_vdmMediaType, LST, J, PJL_KIND_ENUM, "MEDIATYPE", &s_ListMedia},
    {ITEM_vdmDstResolutionH, LST, J, PJL_KIND_ENUM, "DSTRESOLUTIONH", &s_ListResolution},
    {ITEM_vdmDstResolutionW, LST, J, PJL_KIND_ENUM, "DSTRESOLUTIONW", &s_ListResolution},
    {ITEM_dmYResolution, LST, J, PJL_KIND_ENUM, "SRCRESOLUTIONH", &s_ListResolution},
    {ITEM_dmPrintQuality, LST, J, PJL_KIND_ENUM, "SRCRESOLUTIONW", &s_ListResolution},
    {ITEM_dmColor, LST, J, PJL_KIND_ENUM, "COLORSELECT", &s_ListColorSelect},
    {ITEM_vdmShiftDir, LST, J, PJL_KIND_ENUM, "SIMPLEXBINDING", &s_ListSimplexBinding},
    {0, PJL_ROW_FORCEFEED, J, PJL_KIND_ENUM, "FORCEFEED", NULL},               // values of its own table
    {724, PJL_ROW_BOOKLET | LST, J, PJL_KIND_ENUM, "BOOKLET", &s_ListBooklet}, // kept in the session only
};

extern const PjlCommandTable g_PjlCommandTable = {PJL_COMMAND_ROWS, s_PjlRows};

// ---- companion tables --------------------------------------------------------------------------

// The variables a command base must set: APLPAGESIZE, APLPAGELAYOUT, PAPER, TRAY.
static const UINT32 s_RequiredBaseItems[] = {ITEM_dmPaperSize, ITEM_dmOrientation, ITEM_vdmOutPaperSize, ITEM_dmDefaultSource};
extern const PjlItemList g_PjlRequiredBaseItems = {4, s_RequiredBaseItems};

// A recorded vdmFuncSelectSort is written through the row of vdmSortType (COLLATE).
static const PjlItemPair s_ChangeAliases[] = {{ITEM_vdmFuncSelectSort, ITEM_vdmSortType}};
extern const PjlItemPairList g_PjlChangeAliases = {1, s_ChangeAliases};

static const PjlWatermarkField s_WatermarkFields[] = {
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_TEXT, ITEM_wdmWmChar},
    {PJL_WM_KEY_IMAGE, 0, PJL_KIND_TEXT, ITEM_wdmWmImage},
    {PJL_WM_KEY_BOTH, 2, PJL_KIND_ONOFF, ITEM_wdmWmPage},
    {PJL_WM_KEY_BOTH, 0, PJL_KIND_NUMBER, ITEM_wdmWmStartPage},
    {PJL_WM_KEY_BOTH, 0, PJL_KIND_NUMBER, ITEM_wdmWmEndPage},
    {PJL_WM_KEY_BOTH, 0, PJL_WM_FIXED_LINE, 0},    // "WMKORDER" = "PAPER"
    {PJL_WM_KEY_BOTH, 0, PJL_KIND_ENUM, ITEM_wdmWmPosi},
    {PJL_WM_KEY_BOTH, 0, PJL_KIND_ONOFF, ITEM_wdmWmOpaque},
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_NUMBER, ITEM_wdmWmDensity},
    {PJL_WM_KEY_IMAGE, 0, PJL_KIND_NUMBER, ITEM_wdmWmFontScale},
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_ENUM, ITEM_wdmWmEffect},
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_NUMBER, ITEM_wdmWmAngle},
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_TEXT, ITEM_wdmWmFontName},
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_NUMBER, ITEM_wdmWmFontPoint},
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_ENUM, ITEM_wdmWmFontStyle},
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_NUMBER, ITEM_wdmWmColorR},
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_NUMBER, ITEM_wdmWmColorG},
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_NUMBER, ITEM_wdmWmColorB},
};
extern const PjlWatermarkFieldList g_PjlWatermarkFields = {18, s_WatermarkFields};
extern const char* const g_PjlWatermarkKeyNames[2] = {"WMKORDER", "PAPER"};

// Triggered by vdmFuncSelectStaple and vdmFuncSelectPunch.
extern const PjlForceFeedTable g_PjlForceFeed = {
    {"SEF", "LEF", "ALL"}, "FORCEFEED", {ITEM_vdmFuncSelectStaple, ITEM_vdmFuncSelectPunch}};

extern const PjlBookletPair g_PjlBookletPairs[3] = {{0, 1}, {1, 17}, {2, 20}};
