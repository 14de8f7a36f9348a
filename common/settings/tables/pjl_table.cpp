// The PJL job-variable table: the 39 variables, their value lists with the actions and
// conditions of each value, and the small companion tables of the PJL engine.
// Table data; the tests check every row, every list and the chains.
#include "settings/tables/pjl_rows.h"

// ---- conditions and actions -----------------------------------------------------------------
// A chain is an array whose entries point to their successors; entries that end a chain are
// shared by every value that has the same single condition or action.

// Sorting needs a hard disk or 256, 384 or 512 of printer memory (four alternatives).
static const ConditionChainEntry s_CondSort[4] = {
    {&s_CondSort[1], CHAIN_ALTERNATIVE, 10070, 1},   // vdmOutputOptionTypeHDD
    {&s_CondSort[2], CHAIN_ALTERNATIVE, 10012, 256}, // vdmPrinterMemory
    {&s_CondSort[3], CHAIN_ALTERNATIVE, 10012, 384},
    {NULL, CHAIN_ALTERNATIVE, 10012, 512},
};
// The second tray needs the one-step option; the third needs it with two steps.
static const ConditionChainEntry s_CondTray2[1] = {{NULL, CHAIN_ALTERNATIVE, 10023, 1}};
static const ConditionChainEntry s_CondTray3[2] = {
    {&s_CondTray3[1], CHAIN_MUST_HOLD, 10023, 1},    // vdmSourceOptionType1Step
    {NULL, CHAIN_ALTERNATIVE, 10110, 2},             // vdm1StepOptionNum
};
static const ConditionChainEntry s_CondDuplexUnit[1] = {{NULL, CHAIN_ALTERNATIVE, 10014, 1}};   // vdmSourceOptionTypeDuplex
static const ConditionChainEntry s_CondDuplexOn[1] = {{NULL, CHAIN_ALTERNATIVE, 58, 1}};        // vdmFuncSelectDuplex
static const ConditionChainEntry s_CondDuplexOff[1] = {{NULL, CHAIN_ALTERNATIVE, 58, 0}};
static const ConditionChainEntry s_CondNupOn[1] = {{NULL, CHAIN_ALTERNATIVE, 56, 1}};           // vdmFuncSelectNup
static const ConditionChainEntry s_CondScaleByPaper[1] = {{NULL, CHAIN_ALTERNATIVE, 87, 1}};    // vdmScaleType

static const ConditionChainEntry s_ActSortOn[1] = {{NULL, 0, 61, 1}};     // vdmFuncSelectSort
static const ConditionChainEntry s_ActSortOff[1] = {{NULL, 0, 61, 0}};
static const ConditionChainEntry s_ActScaleOn[1] = {{NULL, 0, 55, 1}};    // vdmFuncSelectScale
static const ConditionChainEntry s_ActScaleOff[1] = {{NULL, 0, 55, 0}};
static const ConditionChainEntry s_ActNupOff[1] = {{NULL, 0, 56, 0}};     // vdmFuncSelectNup
// N-up kinds (vdmNUPPOSTKind) 1-4 with N-up switched on; the kind comes first.
static const ConditionChainEntry s_ActNupOn[1] = {{NULL, 0, 56, 1}};
static const ConditionChainEntry s_ActNup2[1] = {{s_ActNupOn, 0, 91, 1}};
static const ConditionChainEntry s_ActNup4[1] = {{s_ActNupOn, 0, 91, 2}};
static const ConditionChainEntry s_ActNup9[1] = {{s_ActNupOn, 0, 91, 3}};
static const ConditionChainEntry s_ActNup16[1] = {{s_ActNupOn, 0, 91, 4}};
// The resolutions choose their balance macro (vdmBalanceMacro) and leave the user macro off.
static const ConditionChainEntry s_ActUserMacroOff[1] = {{NULL, 0, 176, 0}};
static const ConditionChainEntry s_Act600[1] = {{s_ActUserMacroOff, 0, 178, 17}};
static const ConditionChainEntry s_Act1200[1] = {{s_ActUserMacroOff, 0, 178, 18}};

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
    {119, LST, JO, PJL_KIND_ENUM, "COLLATE", &s_ListCollate},                  // vdmSortType
    {53, LST, JO, PJL_KIND_ENUM, "OUTBIN", &s_ListOutBin},                     // vdmOutputTrayID
    {13, LST, JO, PJL_KIND_ENUM, "TRAY", &s_ListTray},                         // dmDefaultSource
    {58, LST, JO, PJL_KIND_ENUM, "DUPLEX", &s_ListDuplex},                     // vdmFuncSelectDuplex
    {10012, DSC, P, PJL_KIND_ENUM, "MEMORYSIZE", NULL},                        // vdmPrinterMemory
    {203, DSC, P, PJL_KIND_TEXT, "USERCODE", NULL},                            // vdmUserCode
    {10175, LST, P, PJL_KIND_ENUM, "TRAYPAPER1", &s_ListTrayPaper},            // vdmTray1Paper
    {10176, LST, P, PJL_KIND_ENUM, "TRAYPAPER2", &s_ListTrayPaperNoPost},      // vdmTray2Paper
    {10177, LST, P, PJL_KIND_ENUM, "TRAYPAPER3", &s_ListTrayPaperNoPost},      // vdmTray3Paper
    {10202, LST, P, PJL_KIND_ENUM, "MANUALPAPER", &s_ListTrayPaper},           // vdmTray28PaperManual
    {10143, LST, P, PJL_KIND_ENUM, "TRAYPAPERORIENT1", &s_ListTrayOrient},     // vdmTrayOrient0
    {10144, LST, P, PJL_KIND_ENUM, "TRAYPAPERORIENT2", &s_ListTrayOrient},     // vdmTrayOrient1
    {10145, LST, P, PJL_KIND_ENUM, "TRAYPAPERORIENT3", &s_ListTrayOrient},     // vdmTrayOrient2
    {10170, LST, P, PJL_KIND_ENUM, "MANUALPAPERORIENT", &s_ListTrayOrient},    // vdmTrayOrient27
    {10207, LST, P, PJL_KIND_ENUM, "TRAYPAPERMEDIA1", &s_ListMedia},           // vdmTray1Media
    {10208, LST, P, PJL_KIND_ENUM, "TRAYPAPERMEDIA2", &s_ListMedia},           // vdmTray2Media
    {10209, LST, P, PJL_KIND_ENUM, "TRAYPAPERMEDIA3", &s_ListMedia},           // vdmTray3Media
    {10234, LST, P, PJL_KIND_ENUM, "MANUALPAPERMEDIA", &s_ListMedia},          // vdmTray28MediaManual
    {8, LST, J, PJL_KIND_ENUM, "APLPAGESIZE", &s_ListPageSize},                // dmPaperSize
    {7, LST, J, PJL_KIND_ENUM, "APLPAGELAYOUT", &s_ListPageLayout},            // dmOrientation
    {46, LST, JO, PJL_KIND_ENUM, "PAPER", &s_ListOutPaper},                    // vdmOutPaperSize
    {12, DSC, J, PJL_KIND_NUMBER, "COPIES", NULL},                             // dmCopies
    {87, LST, J, PJL_KIND_ENUM, "SCALETYPE", &s_ListScaleType},                // vdmScaleType
    {90, DSC, J, PJL_KIND_NUMBER, "PAPERSCALEH", &s_RangeScale},               // vdmScaleV
    {89, DSC, J, PJL_KIND_NUMBER, "PAPERSCALEW", &s_RangeScale},               // vdmScaleH
    {94, PJL_ROW_BINDING | LST, J, PJL_KIND_ENUM, "BINDING", &s_ListBinding},  // vdmDuplexType
    {98, DSC, J, PJL_KIND_NUMBER, "MARGINODD", NULL},                          // vdmMarginOdd
    {99, DSC, J, PJL_KIND_NUMBER, "MARGINEVEN", NULL},                         // vdmMarginEven
    {92, LST, J, PJL_KIND_ENUM, "NUP", &s_ListNup},                            // vdmNUPType
    {93, LST, J, PJL_KIND_ENUM, "NUPENCLOSURE", &s_ListNupEnclosure},          // vdmNUPLine
    {54, LST, J, PJL_KIND_ENUM, "MEDIATYPE", &s_ListMedia},                    // vdmMediaType
    {39, LST, J, PJL_KIND_ENUM, "DSTRESOLUTIONH", &s_ListResolution},          // vdmDstResolutionH
    {38, LST, J, PJL_KIND_ENUM, "DSTRESOLUTIONW", &s_ListResolution},          // vdmDstResolutionW
    {17, LST, J, PJL_KIND_ENUM, "SRCRESOLUTIONH", &s_ListResolution},          // dmYResolution
    {14, LST, J, PJL_KIND_ENUM, "SRCRESOLUTIONW", &s_ListResolution},          // dmPrintQuality
    {15, LST, J, PJL_KIND_ENUM, "COLORSELECT", &s_ListColorSelect},            // dmColor
    {95, LST, J, PJL_KIND_ENUM, "SIMPLEXBINDING", &s_ListSimplexBinding},      // vdmShiftDir
    {0, PJL_ROW_FORCEFEED, J, PJL_KIND_ENUM, "FORCEFEED", NULL},               // values of its own table
    {724, PJL_ROW_BOOKLET | LST, J, PJL_KIND_ENUM, "BOOKLET", &s_ListBooklet}, // kept in the session only
};

extern const PjlCommandTable g_PjlCommandTable = {PJL_COMMAND_ROWS, s_PjlRows};

// ---- companion tables --------------------------------------------------------------------------

// The variables a command base must set: APLPAGESIZE, APLPAGELAYOUT, PAPER, TRAY.
static const UINT32 s_RequiredBaseItems[] = {8, 7, 46, 13};
extern const PjlItemList g_PjlRequiredBaseItems = {4, s_RequiredBaseItems};

// A recorded vdmFuncSelectSort is written through the row of vdmSortType (COLLATE).
static const PjlItemPair s_ChangeAliases[] = {{61, 119}};
extern const PjlItemPairList g_PjlChangeAliases = {1, s_ChangeAliases};

static const PjlWatermarkField s_WatermarkFields[] = {
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_TEXT, 929},      // wdmWmChar
    {PJL_WM_KEY_IMAGE, 0, PJL_KIND_TEXT, 930},     // wdmWmImage
    {PJL_WM_KEY_BOTH, 2, PJL_KIND_ONOFF, 941},     // wdmWmPage
    {PJL_WM_KEY_BOTH, 0, PJL_KIND_NUMBER, 942},    // wdmWmStartPage
    {PJL_WM_KEY_BOTH, 0, PJL_KIND_NUMBER, 943},    // wdmWmEndPage
    {PJL_WM_KEY_BOTH, 0, PJL_WM_FIXED_LINE, 0},    // "WMKORDER" = "PAPER"
    {PJL_WM_KEY_BOTH, 0, PJL_KIND_ENUM, 939},      // wdmWmPosi
    {PJL_WM_KEY_BOTH, 0, PJL_KIND_ONOFF, 935},     // wdmWmOpaque
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_NUMBER, 937},    // wdmWmDensity
    {PJL_WM_KEY_IMAGE, 0, PJL_KIND_NUMBER, 952},   // wdmWmFontScale
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_ENUM, 938},      // wdmWmEffect
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_NUMBER, 944},    // wdmWmAngle
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_TEXT, 945},      // wdmWmFontName
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_NUMBER, 946},    // wdmWmFontPoint
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_ENUM, 951},      // wdmWmFontStyle
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_NUMBER, 948},    // wdmWmColorR
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_NUMBER, 949},    // wdmWmColorG
    {PJL_WM_KEY_TEXT, 0, PJL_KIND_NUMBER, 950},    // wdmWmColorB
};
extern const PjlWatermarkFieldList g_PjlWatermarkFields = {18, s_WatermarkFields};
extern const char* const g_PjlWatermarkKeyNames[2] = {"WMKORDER", "PAPER"};

// Triggered by vdmFuncSelectStaple and vdmFuncSelectPunch.
extern const PjlForceFeedTable g_PjlForceFeed = {{"SEF", "LEF", "ALL"}, "FORCEFEED", {63, 62}};

extern const PjlBookletPair g_PjlBookletPairs[3] = {{0, 1}, {1, 17}, {2, 20}};
