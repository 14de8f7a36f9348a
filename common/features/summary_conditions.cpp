// The display conditions of the settings summary.
#include "summary_conditions.h"
#include "settings/tables/item_ids.h"

static const SumSettingRow g_Single[] = {
    {1006, 1007, ITEM_vdmScaleType, 3, 0, 0},
    {1008, 1008, ITEM_vdmScaleType, 1, 0, 0},
    {1010, 1011, ITEM_vdmFuncSelectCover, 1, 0, 0},
    {1127, 1128, ITEM_vdmFuncSelectBack, 1, 0, 0},
    {13097, 13097, ITEM_vdmFuncSelectBack, 1, 0, 0},
    {1016, 1017, ITEM_vdmFuncSelectMark, 1, 0, 0},
    {1140, 1142, ITEM_vdmFuncSelectReverseCover, 1, 0, 0},
    {1020, 1020, ITEM_vdmFuncSelectNup, 1, 0, 0},
    {1037, 1042, ITEM_vdmFuncSelectMargin, 1, 0, 0},
    {1045, 1046, ITEM_vdmFuncSelectMargin, 1, 0, 0},
    {1051, 1053, ITEM_vdmFuncSelectMargin, 1, 0, 0},
    {13077, 13077, ITEM_vdmFuncSelectMargin, 1, 0, 0},
    {1147, 1147, ITEM_vdmExtOutput2SeparationSheet, 1, 0, 0},
    {13123, 13128, ITEM_vdmFuncSelectPanelPriority, 0, 0, 0},
    {13363, 13363, ITEM_vdmFuncSelectPanelPriority, 0, 0, 0},
    {13567, 13567, ITEM_vdmFuncSelectPanelPriority, 0, 0, 0},
    {13164, 13179, ITEM_vdmFuncSelectCopyProtect, 1, 0, 0},
    {13379, 13381, ITEM_dmPaperSize, 256, 0, 0},
    {13383, 13385, ITEM_vdmOutPaperSize, 448, 0, 0},
    {13400, 13400, ITEM_vdmPrnMethod, 5, 0, 0},
    {13386, 13386, ITEM_vdmPrnMethod, 2, 0, 0},
    {13387, 13387, ITEM_vdmPrnMethod, 1, 0, 0},
    {13396, 13396, ITEM_vdmPrnMethod, 1, 0, 0},
    {13391, 13392, ITEM_vdmPrnMethod, 3, 0, 0},
    {13397, 13397, ITEM_vdmPrnMethod, 3, 0, 0},
    {13388, 13388, ITEM_vdmPrnMethod, 8, 0, 0},
    {13393, 13393, ITEM_vdmPrnMethod, 8, 0, 0},
    {13389, 13389, ITEM_vdmPrnMethod, 9, 0, 0},
    {13394, 13394, ITEM_vdmPrnMethod, 9, 0, 0},
    {13398, 13398, ITEM_vdmPrnMethod, 9, 0, 0},
    {13401, 13401, ITEM_vdmPrnMethod, 9, 0, 0},
    {13390, 13390, ITEM_vdmPrnMethod, 10, 0, 0},
    {13395, 13395, ITEM_vdmPrnMethod, 10, 0, 0},
    {13399, 13399, ITEM_vdmPrnMethod, 10, 0, 0},
    {13402, 13402, ITEM_vdmPrnMethod, 10, 0, 0},
    {13452, 13454, ITEM_wdmImageFormJob, 1, 0, 0},
    {13657, 13658, ITEM_vdmFunc2SelectFolding, 1, 0, 0},
    {0, 0, 0, 0, 0, 0},
};

static const SumSettingRow g_Pairs[] = {
    {1104, 1104, ITEM_vdmColorMatching, 1, ITEM_vdmICMType, 0},
    {1022, 1029, ITEM_vdmFuncSelectWaterMark, 1, ITEM_vdmWmKind, 1},
    {13075, 13075, ITEM_vdmFuncSelectWaterMark, 1, ITEM_vdmWmKind, 1},
    {1034, 1034, ITEM_vdmFuncSelectWaterMark, 1, ITEM_vdmWmKind, 2},
    {13076, 13076, ITEM_vdmFuncSelectWaterMark, 1, ITEM_vdmWmKind, 2},
    {1035, 1036, ITEM_vdmFuncSelectWaterMark, 1, ITEM_vdmWmKind, 3},
    {13287, 13289, ITEM_vdmFuncSelectTonerSave, 1, ITEM_vdmTonerSaveDensityType, 256},
    {13654, 13654, ITEM_vdmFunc2SelectFolding, 1, ITEM_vdmFoldingType, 5},
    {13655, 13655, ITEM_vdmFunc2SelectFolding, 1, ITEM_vdmFoldingType, 6},
    {13656, 13656, ITEM_vdmFunc2SelectFolding, 1, ITEM_vdmFoldingType, 7},
    {0, 0, 0, 0, 0, 0},
};

#define WM ITEM_vdmFuncSelectWaterMark
#define KIND ITEM_vdmWmKind
#define MARGIN ITEM_vdmFuncSelectMargin
static const SumOccurrenceRow g_Occurrences[] = {
    {3, 1125, 0, ITEM_vdmColorMatching, 1, ITEM_vdmICMType, 1},
    {3, 1125, 1, ITEM_vdmColorMatching, 1, ITEM_vdmICMType, 1},
    {3, 1125, 2, ITEM_vdmColorMatching, 1, ITEM_vdmICMType, 1},
    {3, 1125, 3, ITEM_vdmColorMatching, 1, ITEM_vdmICMType, 1},
    {3, 1021, 0, WM, 1, KIND, 1},
    {3, 1021, 1, WM, 1, KIND, 2},
    {3, 1030, 0, WM, 1, KIND, 1},
    {3, 1030, 1, WM, 1, KIND, 2},
    {3, 1031, 0, WM, 1, KIND, 1},
    {3, 1031, 1, WM, 1, KIND, 2},
    {3, 1032, 0, WM, 1, KIND, 1},
    {3, 1032, 1, WM, 1, KIND, 2},
    {3, 1033, 0, WM, 1, KIND, 1},
    {3, 1033, 1, WM, 1, KIND, 2},
    {3, 1033, 2, WM, 1, KIND, 3},
    {3, 1203, 0, WM, 1, KIND, 1},
    {4, 243, 0, ITEM_vdmColorMatching, 0, 0, 0},
    {4, 243, 1, ITEM_vdmColorMatching, 0, 0, 0},
    {4, 243, 2, ITEM_vdmColorMatching, 0, 0, 0},
    {4, 243, 3, ITEM_vdmColorMatching, 0, 0, 0},
    {4, 1113, 0, ITEM_vdmColorMatching, 1, 0, 0},
    {4, 1113, 1, ITEM_vdmColorMatching, 1, 0, 0},
    {4, 1113, 2, ITEM_vdmColorMatching, 1, 0, 0},
    {4, 1113, 3, ITEM_vdmColorMatching, 1, 0, 0},
    {5, 1043, 0, MARGIN, 1, ITEM_vdmHFFuncSelectDate, 1},
    {5, 1043, 1, MARGIN, 1, ITEM_vdmHFFuncSelectPage, 1},
    {5, 1043, 2, MARGIN, 1, ITEM_vdmHFFuncSelectString, 1},
    {5, 1044, 0, MARGIN, 1, ITEM_vdmHFFuncSelectDate, 1},
    {5, 1044, 1, MARGIN, 1, ITEM_vdmHFFuncSelectPage, 1},
    {5, 1044, 2, MARGIN, 1, ITEM_vdmHFFuncSelectString, 1},
    {6, 1201, 0, ITEM_vdmFuncSelectNup, 1, 0, 0},
    {6, 1201, 1, ITEM_vdmFuncSelectNup, 1, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
};

static const SumEitherRow g_Either[] = {
    {1047, MARGIN, 1, ITEM_vdmShiftDir, 1, 3},
    {1048, MARGIN, 1, ITEM_vdmShiftDir, 2, 4},
    {1049, MARGIN, 1, ITEM_vdmShiftDir, 1, 2},
    {1050, MARGIN, 1, ITEM_vdmShiftDir, 3, 4},
    {0, 0, 0, 0, 0, 0},
};
#undef WM
#undef KIND
#undef MARGIN

static const SumInsertRow g_Inserts[] = {
    {1030, 2861, ITEM_vdmCoverMediaType, ITEM_vdmFuncSelectCover},
    {1031, 2863, ITEM_vdmMPInputMediaType, ITEM_vdmFuncSelectMark},
    {1043, 2865, ITEM_vdmBackCoverMediaType, ITEM_vdmFuncSelectBack},
    {4014, 2855, ITEM_vdmReverseCoverMediaType, ITEM_vdmFuncSelectReverseCover},
    {0, 0, 0, 0},
};

static const SumLabelItem g_Environments[] = {
    {1057, ITEM_vdmOSKind, 1 << 1},
    {1148, ITEM_vdmOSKind, (1 << 1) | (1 << 2)},
    {13182, ITEM_vdmOSKind, (1 << 1) | (1 << 2)},
    {1103, ITEM_vdmOSKind, (1 << 2) | (1 << 3)},
    {1104, ITEM_vdmOSKind, (1 << 2) | (1 << 3)},
    {1113, ITEM_vdmOSKind, (1 << 2) | (1 << 3)},
    {1125, ITEM_vdmOSKind, (1 << 2) | (1 << 3)},
    {13455, ITEM_vdmOSKind, (1 << 2) | (1 << 3)},
    {0, 0, 0},
};

static const SumLabelItem g_Texts[] = {
    {13333, ITEM_vdmSystemVersion, 0},
    {13334, ITEM_vdmEmulationVersion, 0},
    {13335, ITEM_vdmUserCode, 0},
    {0, 0, 0},
};

static const SumLabelItem g_TintBlock[] = {
    {13420, ITEM_vdmFunc2SelectTintBlockUI, 0},
    {13423, ITEM_vdmFunc2SelectTintBlockUI, 0},
    {13424, ITEM_vdmFunc2SelectTintBlockUI, 0},
    {0, 0, 0},
};

static const SumLabelItem g_Rules[] = {
    {1058, ITEM_vdmEmulation, 0},     {13422, ITEM_vdmActionSecurity, 0}, {13421, ITEM_vdmActionProof, 0},
    {13423, ITEM_vdmActionStored, 0}, {13420, ITEM_vdmActionMarge, 0},    {13424, ITEM_vdmActionOverlay, 0},
    {13425, ITEM_vdmActionPause, 0},  {13426, ITEM_vdmActionSave, 0},     {13427, ITEM_vdmActionPrintAndSave, 0},
    {13451, ITEM_wdmImageFormJob, 0}, {13460, ITEM_vdmBalanceMacro, 0},   {0, 0, 0},
};

const SumSettingRow* SumSingleRows(void) { return g_Single; }
const SumSettingRow* SumPairRows(void) { return g_Pairs; }
const SumOccurrenceRow* SumOccurrenceRows(void) { return g_Occurrences; }
const SumEitherRow* SumEitherRows(void) { return g_Either; }
const SumInsertRow* SumInsertRows(void) { return g_Inserts; }
const SumLabelItem* SumEnvironmentRows(void) { return g_Environments; }
const SumLabelItem* SumTextRows(void) { return g_Texts; }
const SumLabelItem* SumTintBlockRows(void) { return g_TintBlock; }
const SumLabelItem* SumRuleRows(void) { return g_Rules; }
