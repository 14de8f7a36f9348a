// The fallback table of the private settings and the walk over items 35-634 that the default
// build (default mode) and the end of every merge (check mode) run. An item with a control is
// checked and repaired against the description by ItemValidateAndFix; an item without a control
// gets the check and default of its row here.
#include "item_validate.h"
#include "items.h"
#include "settings/base/language.h"
#include "settings/base/static_tables.h"
#include "settings/tables/item_catalogue.h"
#include "settings/tables/item_ids.h"

enum {
    OUT_PAPER_SAME_AS_INPUT = 1024,
    FALLBACK_TRAY = 7,
    MARGIN_LIMIT_TENTH_MM = 500,
    PRESET_NONE_BYTE = 0xFF,
};

// A typed write of a number; items that hold text or blocks are never written from a number.
static INT32 WriteDefault(DriverContext* ctx, ItemDescriptor* d, LONG_PTR value)
{
    if (d) {
        UINT type = ITEM_TYPE(d->sizeType);
        if ((type >= ITYPE_S8 && type <= ITYPE_U32) || (type >= ITYPE_BIT0 && type <= ITYPE_BIT0 + 31))
            ItemWriteStoredValue(ctx, d, value);
    }
    return 0;
}

static BOOL IsAllowed(UINT16 id, LONG_PTR v) { return v >= 0 && v <= 0xFFFFFFFF && TblIsValueAllowed(id, (DWORD)v); }

static BOOL IsCheck(INT32 mode) { return mode == IFALLBACK_CHECK; }

// ---- handlers ---------------------------------------------------------------------------------------

static INT32 FbWriteDefault(UINT16, LONG_PTR, ItemDescriptor* d, UINT32 def, INT32, DriverContext* ctx)
{
    return WriteDefault(ctx, d, def);
}

static INT32 FbAccept(UINT16, LONG_PTR, ItemDescriptor*, UINT32, INT32, DriverContext*) { return 1; }

static INT32 FbLeave(UINT16, LONG_PTR, ItemDescriptor*, UINT32, INT32, DriverContext*) { return 0; }

static INT32 FbAllowedList(UINT16 id, LONG_PTR v, ItemDescriptor* d, UINT32 def, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && IsAllowed(id, v)) return 1;
    return WriteDefault(ctx, d, def);
}

static INT32 FbAllowedListModelDefault(UINT16 id, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && IsAllowed(id, v)) return 1;
    int slot = id == ITEM_vdmExtPrintArea ? MI_FALLBACK_EXT_PRINT_AREA : MI_FALLBACK_DSP_UNIT;
    return WriteDefault(ctx, d, MiGetNumber(ctx, slot));
}

// The ranges of the range rows.
typedef struct _FallbackRange {
    UINT16 first, last;
    INT32 minimum, maximum;
} FallbackRange;
static const FallbackRange g_Ranges[] = {
    {ITEM_vdmScaleH, ITEM_vdmScaleV, 20, 400},
    {ITEM_vdmHFFontPoint, ITEM_vdmHFFontPoint, 6, 100},
    {ITEM_vdmBrightness, ITEM_vdmColorBalanceB, -50, 50},  // brightness, contrast, saturation, colour balance R, G, B
    {ITEM_vdmGammaC, ITEM_vdmGammaK, 1, 9},
    {ITEM_vdmSeparationSheetCycle, ITEM_vdmSeparationSheetCycle, 1, 99},
    {0, 0, 0, 0},
};

static INT32 FbRange(UINT16 id, LONG_PTR v, ItemDescriptor* d, UINT32 def, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode)) {
        for (const FallbackRange* r = g_Ranges; r->first; r++)
            if (id >= r->first && id <= r->last && v >= r->minimum && v <= r->maximum) return 1;
    }
    return WriteDefault(ctx, d, def);
}

static INT32 FbModelCode(UINT16, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    // The value is compared with the model code of this build; the repair writes the context's.
    if (IsCheck(mode) && v == (LONG_PTR)MiGetNumber(NULL, MI_MODEL_CODE)) return 1;
    return WriteDefault(ctx, d, MiGetNumber(ctx, MI_MODEL_CODE));
}

static INT32 FbPreset(UINT16, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && ((v >= 0 && v <= 127) || (v & 0xFF) == PRESET_NONE_BYTE)) return 1;
    return WriteDefault(ctx, d, 0);
}

static INT32 FbDeviceResolution(UINT16 id, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && IsAllowed(id, v)) return 1;
    LONG_PTR quality = ItemGetStoredValueById(ctx, ITEM_dmPrintQuality, NULL);
    if (ItemIsPrintQualityValid(quality, ctx)) return WriteDefault(ctx, d, quality);
    return WriteDefault(ctx, d, MiGetNumber(ctx, id == ITEM_vdmDstResolutionH ? MI_FALLBACK_RES_H : MI_FALLBACK_RES_W));
}

static INT32 FbOutputPaper(UINT16, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && (ItemIsPaperIdValue(v) || v == OUT_PAPER_SAME_AS_INPUT)) return 1;
    return WriteDefault(ctx, d, OUT_PAPER_SAME_AS_INPUT);
}

static INT32 FbMargin(UINT16, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode)) {
        UINT32 r = (UINT32)ItemGetStoredValueById(ctx, ITEM_vdmDstResolutionW, NULL);
        if (v <= (LONG_PTR)UnitTenthMmToDots(MARGIN_LIMIT_TENTH_MM, r)) return 1;
    }
    return WriteDefault(ctx, d, 0);
}

static INT32 FbTray(UINT16, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && ((v >= 1 && v <= 15) || IsAllowed(ITEM_dmDefaultSource, v))) return 1;
    return WriteDefault(ctx, d, FALLBACK_TRAY);
}

static INT32 FbLanguage(UINT16 id, LONG_PTR v, ItemDescriptor* d, UINT32, INT32 mode, DriverContext* ctx)
{
    if (IsCheck(mode) && v >= 0 && v <= 0xFFFF && TblIsLanguageId((UINT16)v)) return 1;
    return WriteDefault(ctx, d,
                        MiGetNumber(ctx, id == ITEM_vdmDspLanguageID ? MI_FALLBACK_DSP_LANGUAGE : MI_FALLBACK_LANGUAGE));
}

// ---- the table ------------------------------------------------------------------------------------------

// One row per id 35-615 (index = id - 35), then the end row.
static const FallbackRow g_FallbackRows[] = {
    {ITEM_vdmMachineID, FbModelCode, 0},
    {ITEM_vdmUIModeChange, FbAllowedList, 1},
    {ITEM_vdmPresetNo, FbPreset, 0},
    {ITEM_vdmDstResolutionW, FbDeviceResolution, 0},
    {ITEM_vdmDstResolutionH, FbDeviceResolution, 0},
    {ITEM_vdmSrcPaperLengthDot, NULL, 0},
    {ITEM_vdmSrcPaperWidthDot, NULL, 0},
    {ITEM_vdmSrcPaperPrnLengthDot, NULL, 0},
    {ITEM_vdmSrcPaperPrnWidthDot, NULL, 0},
    {ITEM_vdmSrcXOffset, NULL, 0},
    {ITEM_vdmSrcYOffset, NULL, 0},
    {ITEM_vdmOutPaperSize, FbOutputPaper, 1024},
    {ITEM_vdmDstPaperLengthDot, NULL, 0},
    {ITEM_vdmDstPaperWidthDot, NULL, 0},
    {ITEM_vdmDstPaperPrnLengthDot, NULL, 0},
    {ITEM_vdmDstPaperPrnWidthDot, NULL, 0},
    {ITEM_vdmDstXOffset, NULL, 0},
    {ITEM_vdmDstYOffset, NULL, 0},
    {ITEM_vdmOutputTrayID, FbAllowedList, 0},
    {ITEM_vdmMediaType, FbAllowedList, 1},
    {ITEM_vdmFuncSelectScale, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectNup, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectPoster, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectDuplex, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectBooklet, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectWaterMark, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectSort, FbWriteDefault, 1},
    {ITEM_vdmFuncSelectPunch, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectStaple, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectMark, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectCover, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectBack, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectMargin, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectTonerSave, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectChapter, FbWriteDefault, 0},
    {ITEM_vdmFuncSelectReverseCover, NULL, 0},
    {ITEM_vdmFuncSelectPrinterStamp, NULL, 0},
    {ITEM_vdmFuncSelectPanelPriority, NULL, 0},
    {ITEM_vdmFuncSelectMasterMakeandPrint, NULL, 0},
    {ITEM_vdmFuncSelectSort_2, NULL, 0},
    {ITEM_vdmFuncSelectClassify, NULL, 0},
    {ITEM_vdmFuncSelectSkipFeed, NULL, 0},
    {ITEM_vdmFuncSelectMasterCut, NULL, 0},
    {ITEM_vdmFuncSelectFold, NULL, 0},
    {ITEM_vdmFuncSelectCopyProtect, NULL, 0},
    {ITEM_vdmFuncSelectMarginOverlap, NULL, 0},
    {ITEM_vdmFuncSelectCrops, NULL, 0},
    {ITEM_vdmFuncSelectCropsFirst, NULL, 0},
    {ITEM_vdmFuncSelectPrintPauseMode, NULL, 0},
    {ITEM_vdmFuncSelectCardAuthentication, NULL, 0},
    {ITEM_vdmFuncSelectFreeShortOver, NULL, 0},
    {ITEM_vdmFuncSelectReserve1, NULL, 0},
    {ITEM_vdmScaleType, FbAllowedList, 2},
    {ITEM_vdmScaleCentering, FbAllowedList, 0},
    {ITEM_vdmScaleH, FbRange, 100},
    {ITEM_vdmScaleV, FbRange, 100},
    {ITEM_vdmNUPPOSTKind, FbAllowedList, 1},
    {ITEM_vdmNUPType, FbAllowedList, 1},
    {ITEM_vdmNUPLine, FbAllowedList, 1},
    {ITEM_vdmDuplexType, FbAllowedList, 3},
    {ITEM_vdmShiftDir, FbAllowedList, 1},
    {ITEM_vdmShiftMarginX, NULL, 0},
    {ITEM_vdmShiftMarginY, NULL, 0},
    {ITEM_vdmMarginOdd, FbMargin, 0},
    {ITEM_vdmMarginEven, FbMargin, 0},
    {ITEM_vdmHFFuncSelectDate, FbWriteDefault, 0},
    {ITEM_vdmHFFuncSelectPage, FbWriteDefault, 0},
    {ITEM_vdmHFFuncSelectString, FbWriteDefault, 0},
    {ITEM_vdmHFFuncSelectOrder, FbWriteDefault, 0},
    {ITEM_vdmHFFuncSelect4, FbWriteDefault, 0},
    {ITEM_vdmHFFuncSelect5, FbWriteDefault, 0},
    {ITEM_vdmHFFuncSelect6, FbWriteDefault, 0},
    {ITEM_vdmHFFuncSelect7, FbWriteDefault, 0},
    {ITEM_vdmHFDatePosi, FbAllowedList, 2},
    {ITEM_vdmHFDateForm, FbAllowedList, 4},
    {ITEM_vdmHFPagePosi, FbAllowedList, 6},
    {ITEM_vdmHFPageForm, FbAllowedList, 0},
    {ITEM_vdmHFStrPosi, FbAllowedList, 5},
    {ITEM_vdmHFStrForm, FbAllowedList, 0},
    {ITEM_vdmHFString, NULL, 0},
    {ITEM_vdmHFFontName, NULL, 0},
    {ITEM_vdmHFFontPoint, FbRange, 10},
    {ITEM_vdmWmKind, FbAllowedList, 1},
    {ITEM_vdmWmID, FbLeave, 0},
    {ITEM_vdmSortType, FbAllowedList, 2},
    {ITEM_vdmPunchType, FbAllowedList, 0},
    {ITEM_vdmStapleType, FbAllowedList, 0},
    {ITEM_vdmMarkPaperType, FbAllowedList, 0},
    {ITEM_vdmMPInputTray, FbTray, 7},
    {ITEM_vdmCoverType, FbAllowedList, 0},
    {ITEM_vdmCoverInputTray, FbTray, 7},
    {ITEM_vdmBackCoverType, FbAllowedList, 0},
    {ITEM_vdmBackCoverInputTray, FbTray, 7},
    {ITEM_vdmAdjustMode, FbAllowedList, 0},
    {ITEM_vdmAdjustObject, FbAllowedList, 0},
    {ITEM_vdmColorMatching, FbAllowedList, 0},
    {ITEM_vdmICMType, FbAllowedList, 0},
    {ITEM_vdmICMIntent, FbAllowedList, 1},
    {ITEM_vdmColorMatchingMode, FbAllowedList, 1},
    {ITEM_vdmColorMode, FbAllowedList, 0},
    {ITEM_vdmCharBlack, FbAllowedList, 0},
    {ITEM_vdmAutoCorrectPhoto, FbAllowedList, 0},
    {ITEM_vdmDitherType, FbAllowedList, 257},
    {ITEM_vdmBrightness, FbRange, 0},
    {ITEM_vdmContrast, FbRange, 0},
    {ITEM_vdmSaturation, FbRange, 0},
    {ITEM_vdmColorBalanceR, FbRange, 0},
    {ITEM_vdmColorBalanceG, FbRange, 0},
    {ITEM_vdmColorBalanceB, FbRange, 0},
    {ITEM_vdmPlaneUseCMYKCyan, FbWriteDefault, 1},
    {ITEM_vdmPlaneUseCMYKMagenta, FbWriteDefault, 2},
    {ITEM_vdmPlaneUseCMYKYellow, FbWriteDefault, 4},
    {ITEM_vdmPlaneUseCMYKBlack, FbWriteDefault, 8},
    {ITEM_vdmPlaneUseCMYK4, NULL, 0},
    {ITEM_vdmPlaneUseCMYK5, NULL, 0},
    {ITEM_vdmPlaneUseCMYK6, NULL, 0},
    {ITEM_vdmPlaneUseCMYK7, NULL, 0},
    {ITEM_vdmDstResolutionBoth, NULL, 0},
    {ITEM_vdmQualityFunc168Line, NULL, 0},
    {ITEM_vdmQualityFuncEcoColor, NULL, 0},
    {ITEM_vdmQualityFuncDitherED, NULL, 0},
    {ITEM_vdmQualityFunc3, NULL, 0},
    {ITEM_vdmQualityFunc4, NULL, 0},
    {ITEM_vdmQualityFunc5, NULL, 0},
    {ITEM_vdmQualityFuncPlainsys, NULL, 0},
    {ITEM_vdmQualityFuncTextQuality, NULL, 0},
    {ITEM_vdmQualityFuncJaggy, NULL, 0},
    {ITEM_vdmQualityFuncCMOST, NULL, 0},
    {ITEM_vdmQualityFuncColorRevision, NULL, 0},
    {ITEM_vdmQualityFuncEnhanceBOLD, NULL, 0},
    {ITEM_vdmQualityFuncDstResolutionBoth, NULL, 0},
    {ITEM_vdmQualityFuncTextBitmapSupport, NULL, 0},
    {ITEM_vdmQualityFuncTextBitmap, NULL, 0},
    {ITEM_vdmQualityFuncReducedToneLevel, NULL, 0},
    {ITEM_vdmLanguageID, FbLanguage, 0},
    {ITEM_vdmDspLanguageID, FbLanguage, 0},
    {ITEM_vdmDspUnit, FbAllowedListModelDefault, 0},
    {ITEM_vdmLocaleID, FbAccept, 0},
    {ITEM_vdmExtPrintArea, FbAllowedListModelDefault, 0},
    {ITEM_vdmImagePrint, FbAllowedList, 0},
    {ITEM_vdmColorProcess, FbAllowedList, 0},
    {ITEM_vdmUseUserMacro, FbAllowedList, 0},
    {ITEM_vdmPrintMacro, FbAllowedList, 0},
    {ITEM_vdmBalanceMacro, FbAllowedList, 18},
    {ITEM_vdmUserPrintMacro, FbAllowedList, 32},
    {ITEM_vdmTTFont, FbAllowedList, 1},
    {ITEM_vdmResBorder, FbAllowedList, 0},
    {ITEM_vdmSmoothing, FbAllowedList, 1},
    {ITEM_vdmExtOutputDirection, FbWriteDefault, 0},
    {ITEM_vdmExtOutputOrderly, FbWriteDefault, 0},
    {ITEM_vdmExtOutputPaperFace, NULL, 0},
    {ITEM_vdmExtOutputForceOut, NULL, 0},
    {ITEM_vdmExtOutputWhitePaper, NULL, 0},
    {ITEM_vdmExtOutputReversal, NULL, 0},
    {ITEM_vdmExtOutputMirror, NULL, 0},
    {ITEM_vdmExtOutputAutoTrayChange, NULL, 0},
    {ITEM_vdmExtOutputJamRecovery, NULL, 0},
    {ITEM_vdmExtOutputAplSort, NULL, 0},
    {ITEM_vdmExtOutputEMFSpool, NULL, 0},
    {ITEM_vdmExtOutputPaperRotation, NULL, 0},
    {ITEM_vdmExtOutputShiftPrint, NULL, 0},
    {ITEM_vdmExtOutputprinterSide, NULL, 0},
    {ITEM_vdmExtOutputIndexRotation, NULL, 0},
    {ITEM_vdmExtOutputFaceDown, NULL, 0},
    {ITEM_vdmCosmeticLine, FbAllowedList, 0},
    {ITEM_vdmTonerSave, FbAllowedList, 0},
    {ITEM_vdmEmulation, FbAllowedList, 255},
    {ITEM_vdmUserID, FbAccept, 0},
    {ITEM_vdmUserCode, NULL, 0},
    {ITEM_vdmOwnerName, NULL, 0},
    {ITEM_vdmMergeFileName, NULL, 0},
    {ITEM_vdmDocumentName, NULL, 0},
    {ITEM_vdmJOBPassword, FbAccept, 0},
    {ITEM_vdmStoredPassword, NULL, 0},
    {ITEM_vdmPrnMethod, FbAllowedList, 0},
    {ITEM_vdmTime, NULL, 0},
    {ITEM_vdmActionSecurity, FbWriteDefault, 1},
    {ITEM_vdmActionProof, FbWriteDefault, 2},
    {ITEM_vdmActionStored, FbWriteDefault, 4},
    {ITEM_vdmActionStoredPrn, FbWriteDefault, 8},
    {ITEM_vdmActionMarge, FbWriteDefault, 16},
    {ITEM_vdmActionRemote, FbWriteDefault, 32},
    {ITEM_vdmActionOverlay, FbWriteDefault, 64},
    {ITEM_vdmActionPause, NULL, 0},
    {ITEM_vdmActionSave, NULL, 0},
    {ITEM_vdmActionPrintAndSave, NULL, 0},
    {ITEM_vdmAction10, NULL, 0},
    {ITEM_vdmAction11, NULL, 0},
    {ITEM_vdmAction12, NULL, 0},
    {ITEM_vdmAction13, NULL, 0},
    {ITEM_vdmAction14, NULL, 0},
    {ITEM_vdmAction15, NULL, 0},
    {ITEM_vdmLoadShare, FbAllowedList, 0},
    {ITEM_vdmRemotePrint, FbAllowedList, 0},
    {ITEM_vdmAddressType, FbAllowedList, 0},
    {ITEM_vdmAddrListSelectNo, NULL, 0},
    {ITEM_vdmTelNo, FbAccept, 0},
    {ITEM_vdmTelLine, FbAllowedList, 1},
    {ITEM_vdmVPLXVer, FbWriteDefault, 16},
    {ITEM_vdmMachineTypeColor, NULL, 0},
    {ITEM_vdmMachineTypeFeed, NULL, 0},
    {ITEM_vdmMachineType2, NULL, 0},
    {ITEM_vdmMachineType3, NULL, 0},
    {ITEM_vdmMachineType4, NULL, 0},
    {ITEM_vdmMachineType5, NULL, 0},
    {ITEM_vdmMachineType6, NULL, 0},
    {ITEM_vdmMachineType7, NULL, 0},
    {ITEM_vdmDriverType, FbAllowedList, 0},
    {ITEM_vdmAPIUseFlag, FbAllowedList, 0},
    {ITEM_vdmInOptionSupportDuplex, NULL, 0},
    {ITEM_vdmInOptionSupport1, NULL, 0},
    {ITEM_vdmInOptionSupport2Step, NULL, 0},
    {ITEM_vdmInOptionSupport3Step, NULL, 0},
    {ITEM_vdmInOptionSupportLCT1, NULL, 0},
    {ITEM_vdmInOptionSupportLCT2, NULL, 0},
    {ITEM_vdmInOptionSupportBank, NULL, 0},
    {ITEM_vdmInOptionSupportManual, NULL, 0},
    {ITEM_vdmInOptionSupportMulti, NULL, 0},
    {ITEM_vdmInOptionSupport1Step, NULL, 0},
    {ITEM_vdmInOptionSupportOption1, NULL, 0},
    {ITEM_vdmInOptionSupportOption2, NULL, 0},
    {ITEM_vdmInOptionSupportOption3, NULL, 0},
    {ITEM_vdmInOptionSupport13, NULL, 0},
    {ITEM_vdmInOptionSupport14, NULL, 0},
    {ITEM_vdmInOptionSupport15, NULL, 0},
    {ITEM_vdmInOptionSupportExSize1, NULL, 0},
    {ITEM_vdmInOptionSupportExSize2, NULL, 0},
    {ITEM_vdmInOptionSupportExSize3, NULL, 0},
    {ITEM_vdmInOptionSupportExSize4, NULL, 0},
    {ITEM_vdmInOptionSupportRoll, NULL, 0},
    {ITEM_vdmInOptionSupportCut, NULL, 0},
    {ITEM_vdmInOptionSupportSingle, NULL, 0},
    {ITEM_vdmInOptionSupport23, NULL, 0},
    {ITEM_vdmInOptionSupport24, NULL, 0},
    {ITEM_vdmInOptionSupport25, NULL, 0},
    {ITEM_vdmInOptionSupport26, NULL, 0},
    {ITEM_vdmInOptionSupport27, NULL, 0},
    {ITEM_vdmInOptionSupport28, NULL, 0},
    {ITEM_vdmInOptionSupport29, NULL, 0},
    {ITEM_vdmInOptionSupport30, NULL, 0},
    {ITEM_vdmInOptionSupport31, NULL, 0},
    {ITEM_vdmOutOptionSupportSimple, NULL, 0},
    {ITEM_vdmOutOptionSupportOutside, NULL, 0},
    {ITEM_vdmOutOptionSupportMailbox1, NULL, 0},
    {ITEM_vdmOutOptionSupportFin1000, NULL, 0},
    {ITEM_vdmOutOptionSupportFin3000, NULL, 0},
    {ITEM_vdmOutOptionSupport10Bin, NULL, 0},
    {ITEM_vdmOutOptionSupport15Bin, NULL, 0},
    {ITEM_vdmOutOptionSupport20Bin, NULL, 0},
    {ITEM_vdmOutOptionSupport30Bin, NULL, 0},
    {ITEM_vdmOutOptionSupport30BinR, NULL, 0},
    {ITEM_vdmOutOptionSupportUpperBin, NULL, 0},
    {ITEM_vdmOutOptionSupportMailbox2, NULL, 0},
    {ITEM_vdmOutOptionSupportFin2000, NULL, 0},
    {ITEM_vdmOutOptionSupportFinBF, NULL, 0},
    {ITEM_vdmOutOptionSupport14, NULL, 0},
    {ITEM_vdmOutOptionSupport15, NULL, 0},
    {ITEM_vdmOutOptionSupportRemote, NULL, 0},
    {ITEM_vdmOutOptionSupportCFUnit, NULL, 0},
    {ITEM_vdmOutOptionSupportCFTray, NULL, 0},
    {ITEM_vdmOutOptionSupportShiftTray, NULL, 0},
    {ITEM_vdmOutOptionSupportTelLine4, NULL, 0},
    {ITEM_vdmOutOptionSupportTelLine31, NULL, 0},
    {ITEM_vdmOutOptionSupportTelLine32, NULL, 0},
    {ITEM_vdmOutOptionSupportTelLine33, NULL, 0},
    {ITEM_vdmOutOptionSupportHDD, NULL, 0},
    {ITEM_vdmOutOptionSupportStaple, NULL, 0},
    {ITEM_vdmOutOptionSupportPunch, NULL, 0},
    {ITEM_vdmOutOptionSupportPunch2, NULL, 0},
    {ITEM_vdmOutOptionSupportFin2000NA, NULL, 0},
    {ITEM_vdmOutOptionSupportFin2000EU, NULL, 0},
    {ITEM_vdmOutOptionSupportFin2000NE, NULL, 0},
    {ITEM_vdmOutOptionSupportFin2000NoPunch, NULL, 0},
    {ITEM_vdmOutOption2SupportFin3000NA2, NULL, 0},
    {ITEM_vdmOutOption2SupportFin3000EU2, NULL, 0},
    {ITEM_vdmOutOption2SupportFin3000NA3, NULL, 0},
    {ITEM_vdmOutOption2SupportFin3000NoPunch, NULL, 0},
    {ITEM_vdmOutOption2SupportFinMF, NULL, 0},
    {ITEM_vdmOutOption2SupportFin50, NULL, 0},
    {ITEM_vdmOutOption2SupportFin100, NULL, 0},
    {ITEM_vdmOutOption2SupportCvrFeeder, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN1NA, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN1EU, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN1NE, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN1NoPunch, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN2NA, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN2EU, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN2NE, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN2NoPunch, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN3NA, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN3EU, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN3NE, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN3NoPunch, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN4NA2, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN4EU, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN4NE, NULL, 0},
    {ITEM_vdmOutOption2SupportFIN4NoPunch, NULL, 0},
    {ITEM_vdmOutOption2SupportFin1Dom, NULL, 0},
    {ITEM_vdmOutOption2SupportFin2Dom, NULL, 0},
    {ITEM_vdmOutOption2SupportFin3Dom, NULL, 0},
    {ITEM_vdmOutOption2SupportFin4Dom, NULL, 0},
    {ITEM_vdmOutOption2SupportRedTonerUnit, NULL, 0},
    {ITEM_vdmOutOption2Support40Bin, NULL, 0},
    {ITEM_vdmOutOption2Support2Step, NULL, 0},
    {ITEM_vdmOutOption2SupportLCOT, NULL, 0},
    {ITEM_vdmPaperFreeSizeWidth, NULL, 0},
    {ITEM_vdmPaperFreeSizeLength, NULL, 0},
    {ITEM_vdmPaperFreeSizeTray, NULL, 0},
    {ITEM_vdmPaperFreeSizeOrient, NULL, 0},
    {ITEM_vdmPrintFreeSizeWidth, NULL, 0},
    {ITEM_vdmPrintFreeSizeLength, NULL, 0},
    {ITEM_vdmPrintFreeSizeTray, NULL, 0},
    {ITEM_vdmPrintFreeSizeOrient, NULL, 0},
    {ITEM_vdmFrontFunc, NULL, 0},
    {ITEM_vdmHiddenFunc0, NULL, 0},
    {ITEM_vdmHiddenFunc1, NULL, 0},
    {ITEM_vdmHiddenFunc2, NULL, 0},
    {ITEM_vdmHiddenFunc3, NULL, 0},
    {ITEM_vdmHiddenFunc4, NULL, 0},
    {ITEM_vdmHiddenFunc5, NULL, 0},
    {ITEM_vdmHiddenFunc6, NULL, 0},
    {ITEM_vdmHiddenFunc7, NULL, 0},
    {ITEM_vdmHiddenFunc8, NULL, 0},
    {ITEM_vdmHiddenFunc9, NULL, 0},
    {ITEM_vdmHiddenFunc10, NULL, 0},
    {ITEM_vdmHiddenFunc11, NULL, 0},
    {ITEM_vdmHiddenFunc12, NULL, 0},
    {ITEM_vdmHiddenFunc13, NULL, 0},
    {ITEM_vdmHiddenFunc14, NULL, 0},
    {ITEM_vdmHiddenFunc15, NULL, 0},
    {ITEM_vdmHiddenFunc16, NULL, 0},
    {ITEM_vdmHiddenFunc17, NULL, 0},
    {ITEM_vdmHiddenFunc18, NULL, 0},
    {ITEM_vdmHiddenFunc19, NULL, 0},
    {ITEM_vdmHiddenFunc20, NULL, 0},
    {ITEM_vdmHiddenFunc21, NULL, 0},
    {ITEM_vdmHiddenFunc22, NULL, 0},
    {ITEM_vdmHiddenFunc23, NULL, 0},
    {ITEM_vdmHiddenFunc24, NULL, 0},
    {ITEM_vdmHiddenFunc25, NULL, 0},
    {ITEM_vdmHiddenFunc26, NULL, 0},
    {ITEM_vdmHiddenFunc27, NULL, 0},
    {ITEM_vdmHiddenFunc28, NULL, 0},
    {ITEM_vdmHiddenFunc29, NULL, 0},
    {ITEM_vdmHiddenFunc30, NULL, 0},
    {ITEM_vdmHiddenFunc31, NULL, 0},
    {ITEM_vdmExtOutput2Optimum, NULL, 0},
    {ITEM_vdmExtOutput2PaperError, NULL, 0},
    {ITEM_vdmExtOutput2A4Fit, NULL, 0},
    {ITEM_vdmExtOutput23, NULL, 0},
    {ITEM_vdmExtOutput2DryTimer, NULL, 0},
    {ITEM_vdmExtOutput2OrientationManualTray, NULL, 0},
    {ITEM_vdmExtOutput2ReverseCoverOutside, NULL, 0},
    {ITEM_vdmExtOutput2SeparationSheet, NULL, 0},
    {ITEM_vdmExtOutput2WhitePaperSuppress, NULL, 0},
    {ITEM_vdmExtOutput29, NULL, 0},
    {ITEM_vdmExtOutput2PrePrinted, NULL, 0},
    {ITEM_vdmExtOutput2DuplexDryTimer, NULL, 0},
    {ITEM_vdmExtOutput2PaperFace, NULL, 0},
    {ITEM_vdmExtOutput2NearStandard, NULL, 0},
    {ITEM_vdmExtOutput214, NULL, 0},
    {ITEM_vdmExtOutput215, NULL, 0},
    {ITEM_vdmDryTimer, NULL, 0},
    {ITEM_vdmPassMode, FbAllowedList, 0},
    {ITEM_vdmGammaC, FbRange, 5},
    {ITEM_vdmGammaM, FbRange, 5},
    {ITEM_vdmGammaY, FbRange, 5},
    {ITEM_vdmGammaK, FbRange, 5},
    {ITEM_vdmOrientationManualTray, NULL, 0},
    {ITEM_vdmCoverMediaType, FbAllowedList, 1},
    {ITEM_vdmBackCoverMediaType, FbAllowedList, 1},
    {ITEM_vdmMPInputMediaType, FbAllowedList, 1},
    {ITEM_vdmChapterMediaType, FbAllowedList, 1},
    {ITEM_vdmReverseCoverInputTray, NULL, 0},
    {ITEM_vdmReverseCoverMediaType, NULL, 0},
    {ITEM_vdmReverseCoverType, NULL, 0},
    {ITEM_vdmSeparationSheetCycle, FbRange, 1},
    {ITEM_vdmOutOption3SupportFoldingUnit, NULL, 0},
    {ITEM_vdmOutOption3SupportPunch3, NULL, 0},
    {ITEM_vdmOutOption3SupportFront, NULL, 0},
    {ITEM_vdmOutOption3SupportBack, NULL, 0},
    {ITEM_vdmOutOption3SupportSingle, NULL, 0},
    {ITEM_vdmOutOption3SupportFoldingPunch, NULL, 0},
    {ITEM_vdmOutOption3SupportFoldingFan, NULL, 0},
    {ITEM_vdmOutOption3SupportFoldingFolder, NULL, 0},
    {ITEM_vdmOutOption3SupportSeparator, NULL, 0},
    {ITEM_vdmOutOption3Support9, NULL, 0},
    {ITEM_vdmOutOption3Support10, NULL, 0},
    {ITEM_vdmOutOption3Support11, NULL, 0},
    {ITEM_vdmOutOption3Support12, NULL, 0},
    {ITEM_vdmOutOption3Support13, NULL, 0},
    {ITEM_vdmOutOption3Support14, NULL, 0},
    {ITEM_vdmOutOption3Support15, NULL, 0},
    {ITEM_vdmOutOption3Support16, NULL, 0},
    {ITEM_vdmOutOption3Support17, NULL, 0},
    {ITEM_vdmOutOption3Support18, NULL, 0},
    {ITEM_vdmOutOption3Support19, NULL, 0},
    {ITEM_vdmOutOption3Support20, NULL, 0},
    {ITEM_vdmOutOption3Support21, NULL, 0},
    {ITEM_vdmOutOption3Support22, NULL, 0},
    {ITEM_vdmOutOption3Support23, NULL, 0},
    {ITEM_vdmOutOption3Support24, NULL, 0},
    {ITEM_vdmOutOption3Support25, NULL, 0},
    {ITEM_vdmOutOption3Support26, NULL, 0},
    {ITEM_vdmOutOption3Support27, NULL, 0},
    {ITEM_vdmOutOption3Support28, NULL, 0},
    {ITEM_vdmOutOption3Support29, NULL, 0},
    {ITEM_vdmOutOption3Support30, NULL, 0},
    {ITEM_vdmOutOption3Support31, NULL, 0},
    {ITEM_vdmHiddenDstResolutionBoth, NULL, 0},
    {ITEM_vdmSkipCount, FbWriteDefault, 2},
    {ITEM_vdmPrintSpeed, FbWriteDefault, 3},
    {ITEM_vdmHidden2Func0, NULL, 0},
    {ITEM_vdmHidden2Func1, NULL, 0},
    {ITEM_vdmHidden2Func2, NULL, 0},
    {ITEM_vdmHidden2Func3, NULL, 0},
    {ITEM_vdmHidden2Func4, NULL, 0},
    {ITEM_vdmHidden2Func5, NULL, 0},
    {ITEM_vdmHidden2Func6, NULL, 0},
    {ITEM_vdmHidden2Func7, NULL, 0},
    {ITEM_vdmHidden2Func8, NULL, 0},
    {ITEM_vdmHidden2Func9, NULL, 0},
    {ITEM_vdmHidden2Func10, NULL, 0},
    {ITEM_vdmHidden2Func11, NULL, 0},
    {ITEM_vdmHidden2Func12, NULL, 0},
    {ITEM_vdmHidden2Func13, NULL, 0},
    {ITEM_vdmHidden2Func14, NULL, 0},
    {ITEM_vdmHidden2Func15, NULL, 0},
    {ITEM_vdmHidden2Func16, NULL, 0},
    {ITEM_vdmHidden2Func17, NULL, 0},
    {ITEM_vdmHidden2Func18, NULL, 0},
    {ITEM_vdmHidden2Func19, NULL, 0},
    {ITEM_vdmHidden2Func20, NULL, 0},
    {ITEM_vdmHidden2Func21, NULL, 0},
    {ITEM_vdmHidden2Func22, NULL, 0},
    {ITEM_vdmHidden2Func23, NULL, 0},
    {ITEM_vdmHidden2Func24, NULL, 0},
    {ITEM_vdmHidden2Func25, NULL, 0},
    {ITEM_vdmHidden2Func26, NULL, 0},
    {ITEM_vdmHidden2Func27, NULL, 0},
    {ITEM_vdmHidden2Func28, NULL, 0},
    {ITEM_vdmHidden2Func29, NULL, 0},
    {ITEM_vdmHidden2Func30, NULL, 0},
    {ITEM_vdmHidden2Func31, NULL, 0},
    {ITEM_vdmOutOption4Support0, NULL, 0},
    {ITEM_vdmOutOption4Support1, NULL, 0},
    {ITEM_vdmOutOption4Support2, NULL, 0},
    {ITEM_vdmOutOption4Support3, NULL, 0},
    {ITEM_vdmOutOption4Support4, NULL, 0},
    {ITEM_vdmOutOption4Support5, NULL, 0},
    {ITEM_vdmOutOption4Support6, NULL, 0},
    {ITEM_vdmOutOption4Support7, NULL, 0},
    {ITEM_vdmOutOption4Support8, NULL, 0},
    {ITEM_vdmOutOption4Support9, NULL, 0},
    {ITEM_vdmOutOption4Support10, NULL, 0},
    {ITEM_vdmOutOption4Support11, NULL, 0},
    {ITEM_vdmOutOption4Support12, NULL, 0},
    {ITEM_vdmOutOption4Support13, NULL, 0},
    {ITEM_vdmOutOption4Support14, NULL, 0},
    {ITEM_vdmOutOption4Support15, NULL, 0},
    {ITEM_vdmOutOption4Support16, NULL, 0},
    {ITEM_vdmOutOption4Support17, NULL, 0},
    {ITEM_vdmOutOption4Support18, NULL, 0},
    {ITEM_vdmOutOption4Support19, NULL, 0},
    {ITEM_vdmOutOption4Support20, NULL, 0},
    {ITEM_vdmOutOption4Support21, NULL, 0},
    {ITEM_vdmOutOption4Support22, NULL, 0},
    {ITEM_vdmOutOption4Support23, NULL, 0},
    {ITEM_vdmOutOption4Support24, NULL, 0},
    {ITEM_vdmOutOption4Support25, NULL, 0},
    {ITEM_vdmOutOption4Support26, NULL, 0},
    {ITEM_vdmOutOption4Support27, NULL, 0},
    {ITEM_vdmOutOption4Support28, NULL, 0},
    {ITEM_vdmOutOption4Support29, NULL, 0},
    {ITEM_vdmOutOption4Support30, NULL, 0},
    {ITEM_vdmOutOption4Support31, NULL, 0},
    {ITEM_vdmFoldType, NULL, 0},
    {ITEM_vdmCopyProtectColor, FbWriteDefault, 0},
    {ITEM_vdmCopyProtectDensity, FbWriteDefault, 3},
    {ITEM_vdmCopyProtectFuncSelectSwitchPattern, FbWriteDefault, 0},
    {ITEM_vdmCopyProtectFuncSelectCopyGuard, FbWriteDefault, 0},
    {ITEM_vdmCopyProtectFuncSelectMaskPattern, FbWriteDefault, 0},
    {ITEM_vdmCopyProtectFuncSelectOutline, FbWriteDefault, 0},
    {ITEM_vdmCopyProtectFuncSelectWhiteBackground, FbWriteDefault, 0},
    {ITEM_vdmCopyProtectFuncSelectRepeat, FbWriteDefault, 0},
    {ITEM_vdmCopyProtectFuncSelectReverse, FbWriteDefault, 0},
    {ITEM_vdmCopyProtectFuncSelect7, NULL, 0},
    {ITEM_vdmCopyProtectTileMask, FbWriteDefault, 0},
    {ITEM_vdmCopyProtectPosi, FbWriteDefault, 0},
    {ITEM_vdmCopyProtectChar, NULL, 0},
    {ITEM_vdmCopyProtectFontName, NULL, 0},
    {ITEM_vdmCopyProtectFontStyle, FbWriteDefault, 0},
    {ITEM_vdmCopyProtectFontPoint, FbWriteDefault, 100},
    {ITEM_vdmCopyProtectAngle, FbWriteDefault, 0},
    {ITEM_vdmCopyProtectLinePitch, FbWriteDefault, 0},
    {ITEM_vdmFunc2SelectJobComplete, FbWriteDefault, 0},
    {ITEM_vdmFunc2SelectJobErr, FbWriteDefault, 0},
    {ITEM_vdmFunc2SelectResetPrinterPanel, NULL, 0},
    {ITEM_vdmFunc2Select3, NULL, 0},
    {ITEM_vdmFunc2Select4, NULL, 0},
    {ITEM_vdmFunc2Select5, NULL, 0},
    {ITEM_vdmFunc2Select6, NULL, 0},
    {ITEM_vdmFunc2SelectEdgeCorner, NULL, 0},
    {ITEM_vdmFunc2Select8, NULL, 0},
    {ITEM_vdmFunc2SelectPageSeparation, NULL, 0},
    {ITEM_vdmFunc2SelectTintBlockUI, NULL, 0},
    {ITEM_vdmFunc2SelectUICtrlCopyGuard, NULL, 0},
    {ITEM_vdmFunc2SelectUICtrlWaterMark, NULL, 0},
    {ITEM_vdmFunc2SelectFolding, NULL, 0},
    {ITEM_vdmFunc2SelectFoldingPunch, NULL, 0},
    {ITEM_vdmFunc2SelectFoldingCorner, NULL, 0},
    {ITEM_vdmFunc2Select16, NULL, 0},
    {ITEM_vdmFunc2Select17, NULL, 0},
    {ITEM_vdmFunc2Select18, NULL, 0},
    {ITEM_vdmFunc2Select19, NULL, 0},
    {ITEM_vdmFunc2Select20, NULL, 0},
    {ITEM_vdmFunc2Select21, NULL, 0},
    {ITEM_vdmFunc2Select22, NULL, 0},
    {ITEM_vdmFunc2Select23, NULL, 0},
    {ITEM_vdmFunc2Select24, NULL, 0},
    {ITEM_vdmFunc2Select25, NULL, 0},
    {ITEM_vdmFunc2Select26, NULL, 0},
    {ITEM_vdmFunc2Select27, NULL, 0},
    {ITEM_vdmFunc2Select28, NULL, 0},
    {ITEM_vdmFunc2Select29, NULL, 0},
    {ITEM_vdmFunc2Select30, NULL, 0},
    {ITEM_vdmFunc2SelectPreviewFlag, NULL, 0},
    {ITEM_vdmSupportFunc2SelectJobComplete, FbWriteDefault, 0},
    {ITEM_vdmSupportFunc2SelectJobErr, FbWriteDefault, 0},
    {ITEM_vdmSupportFunc2Select2, NULL, 0},
    {ITEM_vdmSupportFunc2Select3, NULL, 0},
    {ITEM_vdmSupportFunc2Select4, NULL, 0},
    {ITEM_vdmSupportFunc2Select5, NULL, 0},
    {ITEM_vdmSupportFunc2Select6, NULL, 0},
    {ITEM_vdmSupportFunc2Select7, NULL, 0},
    {ITEM_vdmSupportFunc2Select8, NULL, 0},
    {ITEM_vdmSupportFunc2Select9, NULL, 0},
    {ITEM_vdmSupportFunc2Select10, NULL, 0},
    {ITEM_vdmSupportFunc2Select11, NULL, 0},
    {ITEM_vdmSupportFunc2Select12, NULL, 0},
    {ITEM_vdmSupportFunc2Select13, NULL, 0},
    {ITEM_vdmSupportFunc2Select14, NULL, 0},
    {ITEM_vdmSupportFunc2Select15, NULL, 0},
    {ITEM_vdmSupportFunc2Select16, NULL, 0},
    {ITEM_vdmSupportFunc2Select17, NULL, 0},
    {ITEM_vdmSupportFunc2Select18, NULL, 0},
    {ITEM_vdmSupportFunc2Select19, NULL, 0},
    {ITEM_vdmSupportFunc2Select20, NULL, 0},
    {ITEM_vdmSupportFunc2Select21, NULL, 0},
    {ITEM_vdmSupportFunc2Select22, NULL, 0},
    {ITEM_vdmSupportFunc2Select23, NULL, 0},
    {ITEM_vdmSupportFunc2Select24, NULL, 0},
    {ITEM_vdmSupportFunc2Select25, NULL, 0},
    {ITEM_vdmSupportFunc2Select26, NULL, 0},
    {ITEM_vdmSupportFunc2Select27, NULL, 0},
    {ITEM_vdmSupportFunc2Select28, NULL, 0},
    {ITEM_vdmSupportFunc2Select29, NULL, 0},
    {ITEM_vdmSupportFunc2Select30, NULL, 0},
    {ITEM_vdmSupportFunc2Select31, NULL, 0},
    {ITEM_vdmPaperINCHLength, NULL, 0},
    {ITEM_vdmPaperINCHWidth, NULL, 0},
    {ITEM_vdmDstPaperLengthMM, NULL, 0},
    {ITEM_vdmDstPaperWidthMM, NULL, 0},
    {ITEM_vdmLumetag, NULL, 0},
    {ITEM_vdmDuplexDryTimer, NULL, 0},
    {ITEM_vdmDitherEDType, FbWriteDefault, 0},
    {ITEM_vdmPreviewPrint, NULL, 0},
    {ITEM_vdmRotationMode, FbWriteDefault, 1},
    {ITEM_vdmTonerSaveDensityType, FbWriteDefault, 1},
    {ITEM_vdmTonerSaveDensityText, NULL, 0},
    {ITEM_vdmTonerSaveDensityLine, NULL, 0},
    {ITEM_vdmTonerSaveDensityImage, NULL, 0},
    {ITEM_vdmSharedPrnData, NULL, 0},
    {ITEM_vdmPausePrintFileName, NULL, 0},
    {ITEM_vdmSavePrintFileName, NULL, 0},
    {ITEM_vdmSavePrintPassword, NULL, 0},
    {ITEM_vdmPaperFitType, FbWriteDefault, 1027},
    {ITEM_vdmSpoolType, FbWriteDefault, 1},
    {ITEM_vdmAuthUserNameCharSet, NULL, 0},
    {ITEM_vdmAuthPasswordCharSet, NULL, 0},
    {ITEM_vdmHidden3Func0, NULL, 0},
    {0, NULL, 0},
};
static_assert(sizeof g_FallbackRows / sizeof g_FallbackRows[0] == IFALLBACK_LAST_ROW - IFALLBACK_FIRST + 2,
              "one fallback row per id 35-615 and the end row");

const FallbackRow* ItemGetFallbackTable(void) { return g_FallbackRows; }

const FallbackRow* ItemFindFallbackRow(UINT16 id)
{
    if (id < IFALLBACK_FIRST || id > IFALLBACK_LAST_ROW) return NULL;
    const FallbackRow* r = &g_FallbackRows[id - IFALLBACK_FIRST];
    return r->itemId == id ? r : NULL;
}

void ItemFallbackWalk(DEVMODEW* devmode, DriverContext* ctx, INT32 mode)
{
    // The walk works on the context's own settings; the devmode named is the context's.
    (void)devmode;
    if (!ctx || !ctx->values) return;
    for (UINT16 id = IFALLBACK_FIRST; id <= IFALLBACK_LAST; id++) {
        ItemDescriptor* d = ItemFindById(ctx, id);
        LONG_PTR v = ItemReadStoredValue(ctx, d);
        if (ItemValidateRowAndFix(d, id, v, ctx) != ICHECK_NO_CONTROL) continue;
        const FallbackRow* row = ItemFindFallbackRow(id);
        if (row && row->handler) row->handler(id, v, d, row->defaultValue, mode, ctx);
    }
}
