// The status table of the application interface (the vocabulary of VPLXDrvGetStatus and
// VPLXDrvSetStatus), the sizes of the versioned records by record version, and the row
// lookups. Data only, apart from the lookups at the end.
#include "api_status_int.h"
#include "api_status_ids.h"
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
    {API_STATUS_SETTING_FILE, 1, 1, 0, 0, ApiStatusSetSettingFile, ApiStatusAcceptAll, ApiStatusGetSettingFile, {0}},
    {API_STATUS_INPUT_TRAY, 1, 1, I(dmDefaultSource), 0, PLAIN, {I(dmDefaultSource)}},
    {API_STATUS_MEDIA_TYPE, 1, 1, I(vdmMediaType), 0, PLAIN, {I(vdmMediaType)}},
    {API_STATUS_OUTPUT_TRAY, 1, 1, I(vdmOutputTrayID), 0, PLAIN, {I(vdmOutputTrayID)}},
    {API_STATUS_COLOR, 1, 1, I(dmColor), 0, PLAIN, {I(dmColor)}},
    {API_STATUS_ORIENTATION, 1, 1, I(dmOrientation), 0, PLAIN, {I(dmOrientation)}},
    {API_STATUS_PAPER,
     1,
     2,
     I(dmPaperSize),
     0,
     ApiStatusSetPaper,
     ApiStatusVerifyPaper,
     ApiStatusGetPaper,
     {I(dmPaperSize), I(dmPaperWidth), I(dmPaperLength)}},
    {API_STATUS_OUTPUT_PAPER, 1, 3, I(vdmOutPaperSize), 0, OUTPUT, {I(vdmOutPaperSize)}},
    {API_STATUS_COPIES, 1, 1, I(dmCopies), 0, PLAIN, {I(dmCopies)}},
    {API_STATUS_JOB,
     1,
     3,
     I(vdmPrnMethod),
     0,
     ApiStatusSetJob,
     ApiStatusVerifyJob,
     ApiStatusGetJob,
     {I(vdmPrnMethod), I(vdmUserID), I(vdmJOBPassword), I(vdmStoredPassword), I(vdmOwnerName), I(vdmDocumentName),
      I(vdmMergeFileName), I(wdmOvlPath)}},
    {API_STATUS_SCALE,
     1,
     2,
     I(vdmFuncSelectScale),
     0,
     SWITCHED,
     {I(vdmFuncSelectScale), I(vdmScaleType), I(vdmScaleH), I(vdmScaleV)}},
    {API_STATUS_COVER,
     1,
     1,
     I(vdmFuncSelectCover),
     0,
     SWITCHED,
     {I(vdmFuncSelectCover), I(vdmCoverType), I(vdmCoverInputTray)}},
    {API_STATUS_MARK_PAPER,
     1,
     1,
     I(vdmFuncSelectMark),
     0,
     SWITCHED,
     {I(vdmFuncSelectMark), I(vdmMarkPaperType), I(vdmMPInputTray)}},
    {API_STATUS_NUP, 1, 2, I(vdmFuncSelectNup), 0, LAYOUT, {I(vdmFuncSelectNup), I(vdmNUPPOSTKind), I(vdmNUPType)}},
    {API_STATUS_DUPLEX, 1, 1, I(vdmFuncSelectDuplex), 0, LAYOUT, {I(vdmFuncSelectDuplex), I(vdmDuplexType)}},
    {API_STATUS_STAMP, 1, 3, I(vdmWmKind), 0, ApiStatusSetStamp, ApiStatusAcceptAll, ApiStatusGetStamp, {0}},
    {API_STATUS_WATERMARK,
     1,
     1,
     I(vdmFuncSelectWaterMark),
     0,
     ApiStatusSetLayout,
     ApiStatusAcceptAll,
     ApiStatusGetLayout,
     {I(vdmFuncSelectWaterMark), I(vdmWmID)}},
    {API_STATUS_MARGIN_SHIFT, 1, 1, I(vdmFuncSelectMargin), 0, LAYOUT, {I(vdmFuncSelectMargin), I(vdmShiftDir)}},
    {API_STATUS_SORT,
     1,
     2,
     I(vdmFuncSelectSort),
     0,
     LAYOUT,
     {I(vdmFuncSelectSort), I(vdmSortType), I(vdmExtOutput2SeparationSheet), I(vdmSeparationSheetCycle)}},
    {API_STATUS_STAPLE, 1, 1, I(vdmFuncSelectStaple), 0, SWITCHED, {I(vdmFuncSelectStaple), I(vdmStapleType)}},
    {API_STATUS_PUNCH, 1, 1, I(vdmFuncSelectPunch), 0, SWITCHED, {I(vdmFuncSelectPunch), I(vdmPunchType)}},
    {API_STATUS_OUTPUT_DIRECTION, 1, 1, I(vdmExtOutputDirection), 0, PLAIN, {I(vdmExtOutputDirection)}},
    {API_STATUS_OUTPUT_ORDERLY, 1, 1, I(vdmExtOutputOrderly), 0, PLAIN, {I(vdmExtOutputOrderly)}},
    {API_STATUS_WHITE_PAPER, 1, 1, I(vdmExtOutputWhitePaper), 0, PLAIN, {I(vdmExtOutputWhitePaper)}},
    {API_STATUS_EMULATION, 1, 1, I(vdmEmulation), 0, PLAIN, {I(vdmEmulation)}},
    {API_STATUS_USER_ID, 1, 1, I(vdmUserID), 0, ApiStatusSetUserId, ApiStatusAcceptAll, ApiStatusGetJob, {I(vdmUserID)}},
    {API_STATUS_PRINT_AREA, 1, 1, I(vdmExtPrintArea), 0, PLAIN, {I(vdmExtPrintArea)}},
    {API_STATUS_PAPER_ROTATION,
     1,
     3,
     I(vdmExtOutputPaperRotation),
     0,
     OUTPUT,
     {I(vdmExtOutputPaperRotation), I(vdmRotationMode), I(vdmNupLayout), I(vdmBookLayout)}},
    {API_STATUS_MERGE, 1, 1, I(vdmActionMarge), 0, PLAIN, {I(vdmActionMarge)}},
    {API_STATUS_PROOF, 1, 1, I(vdmActionProof), 0, PLAIN, {I(vdmActionProof)}},
    {API_STATUS_SECURITY, 1, 1, I(vdmActionSecurity), 0, PLAIN, {I(vdmActionSecurity)}},
    {API_STATUS_STORED, 1, 1, I(vdmActionStored), 0, PLAIN, {I(vdmActionStored)}},
    {API_STATUS_OVERLAY, 1, 1, I(vdmActionOverlay), 0, PLAIN, {I(vdmActionOverlay)}},
    {API_STATUS_RESOLUTION,
     1,
     1,
     I(vdmDstResolutionW),
     0,
     ApiStatusSetOutput,
     ApiStatusAcceptAll,
     ApiStatusGetOutput,
     {I(vdmDstResolutionW), I(vdmDstResolutionBoth)}},
    {API_STATUS_PLANES,
     1,
     1,
     I(vdmPlaneUseCMYKCyan),
     0,
     ApiStatusSetPlanes,
     ApiStatusVerifyPlanes,
     ApiStatusGetPlanes,
     {I(vdmPlaneUseCMYKCyan), I(vdmPlaneUseCMYKMagenta), I(vdmPlaneUseCMYKYellow), I(vdmPlaneUseCMYKBlack)}},
    {API_STATUS_RESERVED_36, 1, 1, 0, 0, NONE, {0}},
    {API_STATUS_RESERVED_37, 0, 1, 0, 0, NONE, {0}},
    {API_STATUS_ADJUST_MODE, 1, 1, I(vdmAdjustMode), 0, PLAIN, {I(vdmAdjustMode)}},
    {API_STATUS_COLOR_MODE, 1, 1, I(vdmColorMode), 0, COLOR, {I(vdmColorMode)}},
    {API_STATUS_BRIGHTNESS, 1, 1, I(vdmBrightness), 0, COLOR, {I(vdmBrightness)}},
    {API_STATUS_CONTRAST, 1, 1, I(vdmContrast), 0, COLOR, {I(vdmContrast)}},
    {API_STATUS_SATURATION, 1, 1, I(vdmSaturation), 0, COLOR, {I(vdmSaturation)}},
    {API_STATUS_COLOR_BALANCE,
     1,
     1,
     I(vdmColorBalanceR),
     0,
     COLOR,
     {I(vdmColorBalanceR), I(vdmColorBalanceG), I(vdmColorBalanceB)}},
    {API_STATUS_RESERVED_44, 0, 1, 0, 0, NONE, {0}},
    {API_STATUS_A4_FIT, 1, 1, I(vdmExtOutput2A4Fit), 0, PLAIN, {I(vdmExtOutput2A4Fit)}},
    {API_STATUS_COLOR_REVISION, 1, 1, I(vdmQualityFuncColorRevision), 0, COLOR, {I(vdmQualityFuncColorRevision)}},
    {API_STATUS_HEADER_FOOTER,
     1,
     2,
     I(vdmHFFuncSelectDate),
     0,
     ApiStatusSetHeaderFooter,
     ApiStatusVerifyHeaderFooter,
     ApiStatusGetHeaderFooter,
     {I(vdmHFFuncSelectDate), I(vdmHFFuncSelectPage), I(vdmHFFuncSelectString), I(vdmHFDatePosi), I(vdmHFPagePosi),
      I(vdmHFStrPosi), I(vdmHFFuncSelectOrder), I(vdmHFString)}},
    {API_STATUS_EMF_SPOOL, 1, 1, I(vdmExtOutputEMFSpool), 0, PLAIN, {I(vdmExtOutputEMFSpool)}},
    {API_STATUS_IMAGE_PRINT, 1, 1, I(vdmImagePrint), 0, PLAIN, {I(vdmImagePrint)}},
    {API_STATUS_DRIVER_INFO, 1, 1, 0, 0, ApiStatusSetDriverInfo, ApiStatusVerifyDriverInfo, ApiStatusGetDriverInfo, {0}},
    {API_STATUS_FOLD, 1, 1, I(vdmFuncSelectFold), 0, SWITCHED, {I(vdmFuncSelectFold), I(vdmFoldType)}},
    {API_STATUS_JOB_COMPLETE, 1, 1, I(vdmFunc2SelectJobComplete), 0, PLAIN, {I(vdmFunc2SelectJobComplete)}},
    {API_STATUS_JOB_ERROR, 1, 1, I(vdmFunc2SelectJobErr), 0, PLAIN, {I(vdmFunc2SelectJobErr)}},
    {API_STATUS_AUTH_MODE,
     1,
     1,
     I(vdmPrnFuncAuthenticationMode),
     0,
     GET_ONLY(ApiStatusGetLayout),
     {I(vdmPrnFuncAuthenticationMode), I(vdmPrnFuncAuthenticationSecureMode)}},
    {API_STATUS_COPY_PROTECT,
     1,
     1,
     I(vdmFuncSelectCopyProtect),
     0,
     ApiStatusSetCopyProtect,
     ApiStatusVerifyCopyProtect,
     ApiStatusGetCopyProtect,
     {I(vdmFuncSelectCopyProtect)}},
    {API_STATUS_PRESET,
     1,
     2,
     I(vdmPresetNo),
     0,
     ApiStatusSetPreset,
     ApiStatusVerifyPreset,
     ApiStatusGetPreset,
     {I(vdmPresetNo)}},
    {API_STATUS_PREVIEW, 1, 1, I(vdmPreviewPrint), 0, PLAIN, {I(vdmPreviewPrint)}},
    {API_STATUS_MANUAL_TRAY_ORIENTATION,
     1,
     1,
     I(vdmExtOutput2OrientationManualTray),
     0,
     LAYOUT,
     {I(vdmExtOutput2OrientationManualTray), I(vdmOrientationManualTray)}},
    {API_STATUS_AUTH_USER,
     1,
     1,
     I(vdmPrnFuncAuthenticationMode),
     0,
     ApiStatusSetAuth,
     ApiStatusAcceptAll,
     ApiStatusGetAuth,
     {I(vdmPrnFuncAuthenticationMode), I(vdmPrnFuncAuthenticationSecureMode), I(wdmAuthenticationUserName),
      I(wdmAuthenticationPassword)}},
    {API_STATUS_AUTH_NETWORK_KEY,
     1,
     1,
     I(vdmPrnFuncAuthenticationMode),
     0,
     ApiStatusSetAuth,
     ApiStatusVerifyAuth,
     ApiStatusGetAuth,
     {I(vdmPrnFuncAuthenticationMode), I(vdmPrnFuncAuthenticationSecureMode), I(wdmAuthenticationNetworkKey)}},
    {API_STATUS_LOAD_SHARE, 1, 1, I(vdmLoadShare), 0, OUTPUT, {I(vdmLoadShare)}},
    {API_STATUS_INDEX_ROTATION,
     1,
     1,
     I(vdmExtOutputIndexRotation),
     0,
     LAYOUT,
     {I(vdmExtOutputIndexRotation), I(vdmExtOutputShiftPrint)}},
    {API_STATUS_TRAY_INFO, 1, 1, 0, 0, GET_ONLY(ApiStatusGetTray), {0}},
    {API_STATUS_BACK_COVER,
     1,
     1,
     I(vdmFuncSelectBack),
     0,
     OUTPUT,
     {I(vdmFuncSelectBack), I(vdmBackCoverType), I(vdmBackCoverInputTray)}},
    {API_STATUS_REVERSE_COVER,
     1,
     1,
     I(vdmFuncSelectReverseCover),
     0,
     OUTPUT,
     {I(vdmFuncSelectReverseCover), I(vdmReverseCoverType), I(vdmReverseCoverInputTray)}},
    {API_STATUS_COVER_MEDIA_TYPES,
     1,
     1,
     0,
     0,
     PLAIN_ALL,
     {I(vdmCoverMediaType), I(vdmBackCoverMediaType), I(vdmMPInputMediaType), I(vdmChapterMediaType),
      I(vdmReverseCoverMediaType)}},
    {API_STATUS_CHAPTERS,
     1,
     2,
     I(vdmFuncSelectChapter),
     0,
     ApiStatusSetChapters,
     ApiStatusVerifyChapters,
     ApiStatusGetChapters,
     {I(vdmFuncSelectChapter), I(wdmChapterUseTray1), (UINT16)(I(wdmChapterUseTray1) + 1),
      (UINT16)(I(wdmChapterUseTray1) + 2), (UINT16)(I(wdmChapterUseTray1) + 3), (UINT16)(I(wdmChapterUseTray1) + 4),
      (UINT16)(I(wdmChapterUseTray1) + 5), I(wdmChapterUseTray7)}},
    {API_STATUS_EDGE_CORNER,
     1,
     1,
     I(vdmFunc2SelectEdgeCorner),
     0,
     SWITCHED,
     {I(vdmFunc2SelectEdgeCorner), I(vdmCornerPosi)}},
    {API_STATUS_MARGIN_OVERLAP, 1, 1, I(vdmFuncSelectMarginOverlap), 0, PLAIN, {I(vdmFuncSelectMarginOverlap)}},
    {API_STATUS_CROP_MARKS, 1, 1, I(vdmFuncSelectCrops), 0, LAYOUT, {I(vdmFuncSelectCrops), I(vdmFuncSelectCropsFirst)}},
    {API_STATUS_CREEP, 1, 1, I(vdmCreepMarginInside), 0, LAYOUT, {I(vdmCreepMarginInside), I(vdmCreepMarginOutside)}},
    {API_STATUS_PAPER_FACE, 1, 1, I(vdmExtOutput2PaperFace), 0, PLAIN, {I(vdmExtOutput2PaperFace)}},
    {API_STATUS_PAGE_SEPARATION, 1, 1, I(vdmFunc2SelectPageSeparation), 0, PLAIN, {I(vdmFunc2SelectPageSeparation)}},
    {API_STATUS_NEAR_STANDARD, 1, 1, I(vdmExtOutput2NearStandard), 0, PLAIN, {I(vdmExtOutput2NearStandard)}},
    {API_STATUS_REDUCE_FONT, 1, 1, I(vdmPrnFuncReduceFont), 0, GET_ONLY(ApiStatusGetPlain), {I(vdmPrnFuncReduceFont)}},
    {API_STATUS_PAUSE, 1, 1, I(vdmActionPause), 0, PLAIN, {I(vdmActionPause)}},
    {API_STATUS_SAVE, 1, 1, I(vdmActionSave), 0, PLAIN, {I(vdmActionSave)}},
    {API_STATUS_PRINT_AND_SAVE, 1, 1, I(vdmActionPrintAndSave), 0, PLAIN, {I(vdmActionPrintAndSave)}},
    {API_STATUS_FOLDING,
     1,
     1,
     I(vdmFunc2SelectFolding),
     0,
     LAYOUT,
     {I(vdmFunc2SelectFolding), I(vdmFunc2SelectFoldingPunch), I(vdmFunc2SelectFoldingCorner), I(vdmFoldingType),
      I(vdmFoldingLongFanType), I(vdmFoldingCustomType), I(vdmFoldingProgramType)}},
    {API_STATUS_ADJUST_OBJECT, 1, 1, I(vdmAdjustObject), 0, PLAIN, {I(vdmAdjustObject)}},
    {API_STATUS_USE_USER_MACRO, 1, 1, I(vdmUseUserMacro), 0, NONE, {0}},
    {API_STATUS_PRINT_MACRO, 1, 1, I(vdmPrintMacro), 0, NONE, {0}},
    {API_STATUS_BALANCE_MACRO, 1, 1, I(vdmBalanceMacro), 0, NONE, {0}},
    {API_STATUS_USER_PRINT_MACRO, 1, 1, I(vdmUserPrintMacro), 0, NONE, {0}},
    {API_STATUS_PROFILE,
     1,
     1,
     0,
     0,
     ApiStatusSetProfile,
     ApiStatusVerifyProfile,
     ApiStatusGetProfile,
     {I(vdmUseUserMacro), I(vdmPrintMacro), I(vdmBalanceMacro), I(vdmUserPrintMacro)}},
    {API_STATUS_ECO_COLOR, 1, 1, I(vdmQualityFuncEcoColor), 0, PLAIN, {I(vdmQualityFuncEcoColor)}},
    {API_STATUS_TONER_SAVE, 1, 1, I(vdmFuncSelectTonerSave), 0, SWITCHED, {I(vdmFuncSelectTonerSave), I(vdmTonerSave)}},
    {API_STATUS_COLOR_MATCHING, 1, 1, I(vdmColorMatching), 0, PLAIN, {I(vdmColorMatching)}},
    {API_STATUS_ICM_TYPE, 1, 1, I(vdmICMType), 0, PLAIN, {I(vdmICMType)}},
    {API_STATUS_ICM_INTENT, 1, 1, I(vdmICMIntent), 0, COLOR, {I(vdmICMIntent)}},
    {API_STATUS_PRINTER_SIDE, 1, 1, I(vdmExtOutputprinterSide), 0, PLAIN, {I(vdmExtOutputprinterSide)}},
    {API_STATUS_COLOR_MATCHING_MODE, 1, 1, I(vdmColorMatchingMode), 0, COLOR, {I(vdmColorMatchingMode)}},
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
    {API_STATUS_PAPER, {{0, 0}, {API_REC_VALUE_SIZE, 1}, {API_REC_VALUE_SIZE, 12}, {0, 0}}},
    {API_STATUS_OUTPUT_PAPER, {{0, 0}, {API_REC_VALUE_SIZE, 1}, {API_REC_VALUE_SIZE, 10}, {API_REC_VALUE_SIZE, 12}}},
    {API_STATUS_JOB, {{0, 0}, {API_JOB_SIZE_V1, 1}, {API_JOB_SIZE_V2, 10}, {API_JOB_SIZE_V3, 14}}},
    {API_STATUS_SCALE, {{0, 0}, {API_REC_VALUE_SIZE, 1}, {API_REC_VALUE_SIZE, 14}, {0, 0}}},
    {API_STATUS_NUP, {{0, 0}, {API_REC_VALUE_SIZE, 1}, {API_REC_VALUE_SIZE, 10}, {0, 0}}},
    {API_STATUS_STAMP, {{0, 0}, {WM_V1, 1}, {WM_V2, 3}, {sizeof(ApiWatermarkRecord), 10}}},
    {API_STATUS_SORT, {{0, 0}, {API_REC_VALUE_SIZE, 1}, {API_REC_VALUE_SIZE, 10}, {0, 0}}},
    {API_STATUS_PAPER_ROTATION, {{0, 0}, {API_REC_VALUE_SIZE, 1}, {API_REC_VALUE_SIZE, 12}, {API_REC_VALUE_SIZE, 14}}},
    {API_STATUS_HEADER_FOOTER, {{0, 0}, {HF_V1, 8}, {sizeof(ApiHeaderFooterRecord), 10}, {0, 0}}},
    {API_STATUS_PRESET, {{0, 0}, {0, 0}, {sizeof(ApiSettingFileRecord), 11}, {0, 0}}},
    {API_STATUS_CHAPTERS, {{0, 0}, {API_CHAPTER_SIZE_V1, 13}, {API_CHAPTER_SIZE_V2, 15}, {0, 0}}},
};
static_assert(WM_V1 == 372 && WM_V2 == 412 && HF_V1 == 104, "record sizes of the first versions");

// Sizes of the records of their own that have no version table.
static const struct {
    UINT32 id;
    INT32 size;
} s_FixedSizes[] = {
    {API_STATUS_SETTING_FILE, sizeof(ApiSettingFileRecord)},
    {API_STATUS_USER_ID, API_JOB_SIZE_V1},
    {API_STATUS_DRIVER_INFO, API_DRV_SIZE},
    {API_STATUS_COPY_PROTECT, sizeof(ApiCopyProtectRecord)},
    {API_STATUS_AUTH_USER, sizeof(ApiAuthRecord)},
    {API_STATUS_AUTH_NETWORK_KEY, sizeof(ApiAuthKeyRecord)},
    {API_STATUS_TRAY_INFO, API_TRAY_SIZE},
};

const ApiStatusRow* ApiStatusTableRow(UINT32 id)
{
    if (id >= 1 && id <= API_STATUS_LOW_COUNT) return &s_Rows[id - 1];
    if (id >= API_STATUS_ADJUST_OBJECT && id <= API_STATUS_LAST_ID)
        return &s_Rows[API_STATUS_LOW_COUNT + id - API_STATUS_ADJUST_OBJECT];
    return NULL;
}

const ApiStatusRow* ApiStatusFindRow(UINT32 id) { return ApiFindStatusRow(id) ? ApiStatusTableRow(id) : NULL; }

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
