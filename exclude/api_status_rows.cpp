// The status table of the application interface (the vocabulary of VPLXDrvGetStatus and
// VPLXDrvSetStatus), the sizes of the versioned records by record version, and the row
// lookups. Data only, apart from the lookups at the end.
#include "api_status_int.h"
#include "settings/tables/item_ids.h"

#define I(name) ITEM_##name
#define PLAIN ApiStatusSetPlain, ApiStatusVerifyPlain, ApiStatusGetPlain
#define PLAIN_ALL ApiStatusSetPlain, ApiStatusAcceptAll, ApiStatusGetPlain
#define SWITCHED ApiStatusSetSwitched, ApiStatusVerifySwitched, ApiStatusGetSwitched
#define COLOR ApiStatusSetColor, ApiStatusVerifyColor, ApiStatusGetColor
#define LAYOUT ApiStatusSetLayout, ApiStatusVerifyLayout, ApiStatusGetLayout
#define OUTPUT ApiStatusSetOutput, ApiStatusVerifyOutput, ApiStatusGetOutput
#define NONE NULL, NULL, NULL
#define GET_ONLY(fn) NULL, NULL, fn

// Ids 1-79 in order, then 257-269 in order.
static const ApiStatusRow s_Rows[] = {
    {1, 1, 1, 0, 0, ApiStatusSetSettingFile, ApiStatusAcceptAll, ApiStatusGetSettingFile, {0}},
    {2, 1, 1, I(dmDefaultSource), 0, PLAIN, {I(dmDefaultSource)}},
    {3, 1, 1, I(vdmMediaType), 0, PLAIN, {I(vdmMediaType)}},
    {4, 1, 1, I(vdmOutputTrayID), 0, PLAIN, {I(vdmOutputTrayID)}},
    {5, 1, 1, I(dmColor), 0, PLAIN, {I(dmColor)}},
    {6, 1, 1, I(dmOrientation), 0, PLAIN, {I(dmOrientation)}},
    {7, 1, 2, I(dmPaperSize), 0, ApiStatusSetPaper, ApiStatusVerifyPaper, ApiStatusGetPaper,
     {I(dmPaperSize), I(dmPaperWidth), I(dmPaperLength)}},
    {8, 1, 3, I(vdmOutPaperSize), 0, OUTPUT, {I(vdmOutPaperSize)}},
    {9, 1, 1, I(dmCopies), 0, PLAIN, {I(dmCopies)}},
    {10, 1, 3, I(vdmPrnMethod), 0, ApiStatusSetJob, ApiStatusVerifyJob, ApiStatusGetJob,
     {I(vdmPrnMethod), I(vdmUserID), I(vdmJOBPassword), I(vdmStoredPassword), I(vdmOwnerName), I(vdmDocumentName),
      I(vdmMergeFileName), I(wdmOvlPath)}},
    {11, 1, 2, I(vdmFuncSelectScale), 0, SWITCHED, {I(vdmFuncSelectScale), I(vdmScaleType), I(vdmScaleH), I(vdmScaleV)}},
    {12, 1, 1, I(vdmFuncSelectCover), 0, SWITCHED, {I(vdmFuncSelectCover), I(vdmCoverType), I(vdmCoverInputTray)}},
    {13, 1, 1, I(vdmFuncSelectMark), 0, SWITCHED, {I(vdmFuncSelectMark), I(vdmMarkPaperType), I(vdmMPInputTray)}},
    {14, 1, 2, I(vdmFuncSelectNup), 0, LAYOUT, {I(vdmFuncSelectNup), I(vdmNUPPOSTKind), I(vdmNUPType)}},
    {15, 1, 1, I(vdmFuncSelectDuplex), 0, LAYOUT, {I(vdmFuncSelectDuplex), I(vdmDuplexType)}},
    {16, 1, 3, I(vdmWmKind), 0, ApiStatusSetStamp, ApiStatusAcceptAll, ApiStatusGetStamp, {0}},
    {17, 1, 1, I(vdmFuncSelectWaterMark), 0, ApiStatusSetLayout, ApiStatusAcceptAll, ApiStatusGetLayout, {I(vdmFuncSelectWaterMark), I(vdmWmID)}},
    {18, 1, 1, I(vdmFuncSelectMargin), 0, LAYOUT, {I(vdmFuncSelectMargin), I(vdmShiftDir)}},
    {19, 1, 2, I(vdmFuncSelectSort), 0, LAYOUT,
     {I(vdmFuncSelectSort), I(vdmSortType), I(vdmExtOutput2SeparationSheet), I(vdmSeparationSheetCycle)}},
    {20, 1, 1, I(vdmFuncSelectStaple), 0, SWITCHED, {I(vdmFuncSelectStaple), I(vdmStapleType)}},
    {21, 1, 1, I(vdmFuncSelectPunch), 0, SWITCHED, {I(vdmFuncSelectPunch), I(vdmPunchType)}},
    {22, 1, 1, I(vdmExtOutputDirection), 0, PLAIN, {I(vdmExtOutputDirection)}},
    {23, 1, 1, I(vdmExtOutputOrderly), 0, PLAIN, {I(vdmExtOutputOrderly)}},
    {24, 1, 1, I(vdmExtOutputWhitePaper), 0, PLAIN, {I(vdmExtOutputWhitePaper)}},
    {25, 1, 1, I(vdmEmulation), 0, PLAIN, {I(vdmEmulation)}},
    {26, 1, 1, I(vdmUserID), 0, ApiStatusSetUserId, ApiStatusAcceptAll, ApiStatusGetJob, {I(vdmUserID)}},
    {27, 1, 1, I(vdmExtPrintArea), 0, PLAIN, {I(vdmExtPrintArea)}},
    {28, 1, 3, I(vdmExtOutputPaperRotation), 0, OUTPUT,
     {I(vdmExtOutputPaperRotation), I(vdmRotationMode), I(vdmNupLayout), I(vdmBookLayout)}},
    {29, 1, 1, I(vdmActionMarge), 0, PLAIN, {I(vdmActionMarge)}},
    {30, 1, 1, I(vdmActionProof), 0, PLAIN, {I(vdmActionProof)}},
    {31, 1, 1, I(vdmActionSecurity), 0, PLAIN, {I(vdmActionSecurity)}},
    {32, 1, 1, I(vdmActionStored), 0, PLAIN, {I(vdmActionStored)}},
    {33, 1, 1, I(vdmActionOverlay), 0, PLAIN, {I(vdmActionOverlay)}},
    {34, 1, 1, I(vdmDstResolutionW), 0, ApiStatusSetOutput, ApiStatusAcceptAll, ApiStatusGetOutput, {I(vdmDstResolutionW), I(vdmDstResolutionBoth)}},
    {35, 1, 1, I(vdmPlaneUseCMYKCyan), 0, ApiStatusSetPlanes, ApiStatusVerifyPlanes, ApiStatusGetPlanes,
     {I(vdmPlaneUseCMYKCyan), I(vdmPlaneUseCMYKMagenta), I(vdmPlaneUseCMYKYellow), I(vdmPlaneUseCMYKBlack)}},
    {36, 1, 1, 0, 0, NONE, {0}},
    {37, 0, 1, 0, 0, NONE, {0}},
    {38, 1, 1, I(vdmAdjustMode), 0, PLAIN, {I(vdmAdjustMode)}},
    {39, 1, 1, I(vdmColorMode), 0, COLOR, {I(vdmColorMode)}},
    {40, 1, 1, I(vdmBrightness), 0, COLOR, {I(vdmBrightness)}},
    {41, 1, 1, I(vdmContrast), 0, COLOR, {I(vdmContrast)}},
    {42, 1, 1, I(vdmSaturation), 0, COLOR, {I(vdmSaturation)}},
    {43, 1, 1, I(vdmColorBalanceR), 0, COLOR, {I(vdmColorBalanceR), I(vdmColorBalanceG), I(vdmColorBalanceB)}},
    {44, 0, 1, 0, 0, NONE, {0}},
    {45, 1, 1, I(vdmExtOutput2A4Fit), 0, PLAIN, {I(vdmExtOutput2A4Fit)}},
    {46, 1, 1, I(vdmQualityFuncColorRevision), 0, COLOR, {I(vdmQualityFuncColorRevision)}},
    {47, 1, 2, I(vdmHFFuncSelectDate), 0, ApiStatusSetHeaderFooter, ApiStatusVerifyHeaderFooter, ApiStatusGetHeaderFooter,
     {I(vdmHFFuncSelectDate), I(vdmHFFuncSelectPage), I(vdmHFFuncSelectString), I(vdmHFDatePosi), I(vdmHFPagePosi),
      I(vdmHFStrPosi), I(vdmHFFuncSelectOrder), I(vdmHFString)}},
    {48, 1, 1, I(vdmExtOutputEMFSpool), 0, PLAIN, {I(vdmExtOutputEMFSpool)}},
    {49, 1, 1, I(vdmImagePrint), 0, PLAIN, {I(vdmImagePrint)}},
    {50, 1, 1, 0, 0, ApiStatusSetDriverInfo, ApiStatusVerifyDriverInfo, ApiStatusGetDriverInfo, {0}},
    {51, 1, 1, I(vdmFuncSelectFold), 0, SWITCHED, {I(vdmFuncSelectFold), I(vdmFoldType)}},
    {52, 1, 1, I(vdmFunc2SelectJobComplete), 0, PLAIN, {I(vdmFunc2SelectJobComplete)}},
    {53, 1, 1, I(vdmFunc2SelectJobErr), 0, PLAIN, {I(vdmFunc2SelectJobErr)}},
    {54, 1, 1, I(vdmPrnFuncAuthenticationMode), 0, GET_ONLY(ApiStatusGetLayout),
     {I(vdmPrnFuncAuthenticationMode), I(vdmPrnFuncAuthenticationSecureMode)}},
    {55, 1, 1, I(vdmFuncSelectCopyProtect), 0, ApiStatusSetCopyProtect, ApiStatusVerifyCopyProtect, ApiStatusGetCopyProtect, {I(vdmFuncSelectCopyProtect)}},
    {56, 1, 2, I(vdmPresetNo), 0, ApiStatusSetPreset, ApiStatusVerifyPreset, ApiStatusGetPreset, {I(vdmPresetNo)}},
    {57, 1, 1, I(vdmPreviewPrint), 0, PLAIN, {I(vdmPreviewPrint)}},
    {58, 1, 1, I(vdmExtOutput2OrientationManualTray), 0, LAYOUT,
     {I(vdmExtOutput2OrientationManualTray), I(vdmOrientationManualTray)}},
    {59, 1, 1, I(vdmPrnFuncAuthenticationMode), 0, ApiStatusSetAuth, ApiStatusAcceptAll, ApiStatusGetAuth,
     {I(vdmPrnFuncAuthenticationMode), I(vdmPrnFuncAuthenticationSecureMode), I(wdmAuthenticationUserName),
      I(wdmAuthenticationPassword)}},
    {60, 1, 1, I(vdmPrnFuncAuthenticationMode), 0, ApiStatusSetAuth, ApiStatusVerifyAuth, ApiStatusGetAuth,
     {I(vdmPrnFuncAuthenticationMode), I(vdmPrnFuncAuthenticationSecureMode), I(wdmAuthenticationNetworkKey)}},
    {61, 1, 1, I(vdmLoadShare), 0, OUTPUT, {I(vdmLoadShare)}},
    {62, 1, 1, I(vdmExtOutputIndexRotation), 0, LAYOUT, {I(vdmExtOutputIndexRotation), I(vdmExtOutputShiftPrint)}},
    {63, 1, 1, 0, 0, GET_ONLY(ApiStatusGetTray), {0}},
    {64, 1, 1, I(vdmFuncSelectBack), 0, OUTPUT, {I(vdmFuncSelectBack), I(vdmBackCoverType), I(vdmBackCoverInputTray)}},
    {65, 1, 1, I(vdmFuncSelectReverseCover), 0, OUTPUT,
     {I(vdmFuncSelectReverseCover), I(vdmReverseCoverType), I(vdmReverseCoverInputTray)}},
    {66, 1, 1, 0, 0, PLAIN_ALL,
     {I(vdmCoverMediaType), I(vdmBackCoverMediaType), I(vdmMPInputMediaType), I(vdmChapterMediaType),
      I(vdmReverseCoverMediaType)}},
    {67, 1, 2, I(vdmFuncSelectChapter), 0, ApiStatusSetChapters, ApiStatusVerifyChapters, ApiStatusGetChapters,
     {I(vdmFuncSelectChapter), I(wdmChapterUseTray1), (UINT16)(I(wdmChapterUseTray1) + 1), (UINT16)(I(wdmChapterUseTray1) + 2),
      (UINT16)(I(wdmChapterUseTray1) + 3), (UINT16)(I(wdmChapterUseTray1) + 4), (UINT16)(I(wdmChapterUseTray1) + 5),
      I(wdmChapterUseTray7)}},
    {68, 1, 1, I(vdmFunc2SelectEdgeCorner), 0, SWITCHED, {I(vdmFunc2SelectEdgeCorner), I(vdmCornerPosi)}},
    {69, 1, 1, I(vdmFuncSelectMarginOverlap), 0, PLAIN, {I(vdmFuncSelectMarginOverlap)}},
    {70, 1, 1, I(vdmFuncSelectCrops), 0, LAYOUT, {I(vdmFuncSelectCrops), I(vdmFuncSelectCropsFirst)}},
    {71, 1, 1, I(vdmCreepMarginInside), 0, LAYOUT, {I(vdmCreepMarginInside), I(vdmCreepMarginOutside)}},
    {72, 1, 1, I(vdmExtOutput2PaperFace), 0, PLAIN, {I(vdmExtOutput2PaperFace)}},
    {73, 1, 1, I(vdmFunc2SelectPageSeparation), 0, PLAIN, {I(vdmFunc2SelectPageSeparation)}},
    {74, 1, 1, I(vdmExtOutput2NearStandard), 0, PLAIN, {I(vdmExtOutput2NearStandard)}},
    {75, 1, 1, I(vdmPrnFuncReduceFont), 0, GET_ONLY(ApiStatusGetPlain), {I(vdmPrnFuncReduceFont)}},
    {76, 1, 1, I(vdmActionPause), 0, PLAIN, {I(vdmActionPause)}},
    {77, 1, 1, I(vdmActionSave), 0, PLAIN, {I(vdmActionSave)}},
    {78, 1, 1, I(vdmActionPrintAndSave), 0, PLAIN, {I(vdmActionPrintAndSave)}},
    {79, 1, 1, I(vdmFunc2SelectFolding), 0, LAYOUT,
     {I(vdmFunc2SelectFolding), I(vdmFunc2SelectFoldingPunch), I(vdmFunc2SelectFoldingCorner), I(vdmFoldingType),
      I(vdmFoldingLongFanType), I(vdmFoldingCustomType), I(vdmFoldingProgramType)}},
    {257, 1, 1, I(vdmAdjustObject), 0, PLAIN, {I(vdmAdjustObject)}},
    {258, 1, 1, I(vdmUseUserMacro), 0, NONE, {0}},
    {259, 1, 1, I(vdmPrintMacro), 0, NONE, {0}},
    {260, 1, 1, I(vdmBalanceMacro), 0, NONE, {0}},
    {261, 1, 1, I(vdmUserPrintMacro), 0, NONE, {0}},
    {262, 1, 1, 0, 0, ApiStatusSetProfile, ApiStatusVerifyProfile, ApiStatusGetProfile, {I(vdmUseUserMacro), I(vdmPrintMacro), I(vdmBalanceMacro), I(vdmUserPrintMacro)}},
    {263, 1, 1, I(vdmQualityFuncEcoColor), 0, PLAIN, {I(vdmQualityFuncEcoColor)}},
    {264, 1, 1, I(vdmFuncSelectTonerSave), 0, SWITCHED, {I(vdmFuncSelectTonerSave), I(vdmTonerSave)}},
    {265, 1, 1, I(vdmColorMatching), 0, PLAIN, {I(vdmColorMatching)}},
    {266, 1, 1, I(vdmICMType), 0, PLAIN, {I(vdmICMType)}},
    {267, 1, 1, I(vdmICMIntent), 0, COLOR, {I(vdmICMIntent)}},
    {268, 1, 1, I(vdmExtOutputprinterSide), 0, PLAIN, {I(vdmExtOutputprinterSide)}},
    {269, 1, 1, I(vdmColorMatchingMode), 0, COLOR, {I(vdmColorMatchingMode)}},
};
#define API_STATUS_LOW_COUNT 79
static_assert(sizeof s_Rows / sizeof s_Rows[0] == API_STATUS_LOW_COUNT + 13, "79 + 13 status rows");

// Record sizes by record version (entry 0 is {0, 0}; a size of 0 past entry 0 ends the table).
typedef struct _ApiStatusRecordVersions {
    UINT32 id;
    ApiStatusRecordVersion v[4];
} ApiStatusRecordVersions;

#define WM_V1 API_RECORD_OFFSET(ApiWatermarkRecord, linePitch)
#define WM_V2 API_RECORD_OFFSET(ApiWatermarkRecord, twoPlanePrint)
#define HF_V1 API_RECORD_OFFSET(ApiHeaderFooterRecord, order)
static const ApiStatusRecordVersions s_RecordVersions[] = {
    {7, {{0, 0}, {API_REC_VALUE_SIZE, 1}, {API_REC_VALUE_SIZE, 12}, {0, 0}}},
    {8, {{0, 0}, {API_REC_VALUE_SIZE, 1}, {API_REC_VALUE_SIZE, 10}, {API_REC_VALUE_SIZE, 12}}},
    {10, {{0, 0}, {API_JOB_SIZE_V1, 1}, {API_JOB_SIZE_V2, 10}, {API_JOB_SIZE_V3, 14}}},
    {11, {{0, 0}, {API_REC_VALUE_SIZE, 1}, {API_REC_VALUE_SIZE, 14}, {0, 0}}},
    {14, {{0, 0}, {API_REC_VALUE_SIZE, 1}, {API_REC_VALUE_SIZE, 10}, {0, 0}}},
    {16, {{0, 0}, {WM_V1, 1}, {WM_V2, 3}, {sizeof(ApiWatermarkRecord), 10}}},
    {19, {{0, 0}, {API_REC_VALUE_SIZE, 1}, {API_REC_VALUE_SIZE, 10}, {0, 0}}},
    {28, {{0, 0}, {API_REC_VALUE_SIZE, 1}, {API_REC_VALUE_SIZE, 12}, {API_REC_VALUE_SIZE, 14}}},
    {47, {{0, 0}, {HF_V1, 8}, {sizeof(ApiHeaderFooterRecord), 10}, {0, 0}}},
    {56, {{0, 0}, {0, 0}, {sizeof(ApiSettingFileRecord), 11}, {0, 0}}},
    {67, {{0, 0}, {API_CHAPTER_SIZE_V1, 13}, {API_CHAPTER_SIZE_V2, 15}, {0, 0}}},
};
static_assert(WM_V1 == 372 && WM_V2 == 412 && HF_V1 == 104, "record sizes of the first versions");

// Sizes of the records of their own that have no version table.
static const struct {
    UINT32 id;
    INT32 size;
} s_FixedSizes[] = {
    {1, sizeof(ApiSettingFileRecord)}, {26, API_JOB_SIZE_V1}, {50, API_DRV_SIZE}, {55, sizeof(ApiCopyProtectRecord)},
    {59, sizeof(ApiAuthRecord)}, {60, sizeof(ApiAuthKeyRecord)}, {63, API_TRAY_SIZE},
};

const ApiStatusRow* ApiStatusTableRow(UINT32 id)
{
    if (id >= 1 && id <= API_STATUS_LOW_COUNT) return &s_Rows[id - 1];
    if (id >= 257 && id <= API_STATUS_LAST_ID) return &s_Rows[API_STATUS_LOW_COUNT + id - 257];
    return NULL;
}

const ApiStatusRow* ApiStatusFindRow(UINT32 id)
{
    return ApiFindStatusRow(id) ? ApiStatusTableRow(id) : NULL;
}

static const ApiStatusRecordVersions* VersionTable(UINT32 id)
{
    for (const ApiStatusRecordVersions& t : s_RecordVersions)
        if (t.id == id) return &t;
    return NULL;
}

INT32 ApiStatusIsVersioned(UINT32 id) { return VersionTable(id) ? 1 : 0; }

const ApiStatusRecordVersion* ApiStatusRecordVersionOf(UINT32 id, UINT32 version)
{
    const ApiStatusRecordVersions* t = VersionTable(id);
    if (!t || version >= 4) return NULL;
    // The versions a row knows are its table's entries (a size of 0 is an entry too).
    const ApiStatusRow* row = ApiStatusTableRow(id);
    if (!row || version > row->highestVersion) return NULL;
    return &t->v[version];
}

INT32 ApiStatusVersionedSize(DriverContext* ctx, UINT32 id, UINT32 version)
{
    const ApiStatusRecordVersion* v = ApiStatusRecordVersionOf(id, version);
    if (!v || ApiGetCurrentVersion() < v->lowestApi) {
        ApiStatusSetError(ctx, API_ERR_BAD_VERSION);
        return -1;
    }
    return v->size;
}

INT32 ApiStatusVersionGate(UINT32 id, UINT32 version)
{
    const ApiStatusRecordVersion* v = ApiStatusRecordVersionOf(id, version);
    return v && version > 0 && v->size > 0 && ApiGetCurrentVersion() >= v->lowestApi ? 1 : 0;
}

INT32 ApiStatusFixedRecordSize(UINT32 id)
{
    for (const auto& f : s_FixedSizes)
        if (f.id == id) return f.size;
    return API_REC_VALUE_SIZE;
}
