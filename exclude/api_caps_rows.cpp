// The handler table of the capability items (api_caps.h): one row per capability id, in id
// order, low block 1-127, high block 257-282, and the extra row. Ids 58, 59 and 68 are reserved
// (no row answers them) and 273 names an item that is never enabled.
#include "api_caps.h"
#include "api_caps_special.h"
#include "settings/tables/item_ids.h"

// Maps a capability id to the row that says how it is answered. The macros below spell out rows in
// the field order of ApiCapsRow, one macro for each combination of kind, gate and arguments, and
// the constant table is built from them. An id is turned into an array index by arithmetic,
// without a search and without a comparison with the id stored in the row, so a row's place in the
// table matters as much as its contents. The caller gets a pointer into static data that must not
// be freed, and runs either the shared handler of the row's kind or the row's own one.
#define AV(id, item)                                       \
    {                                                      \
        id, ITEM_##item, API_CAPS_AVAILABLE, 0, 0, 0, NULL \
    }
// The trailing G in these macro names sets gated to 1, so an item not shown on the context's pages
// answers 0 before its kind is looked at.
#define AVG(id, item)                                      \
    {                                                      \
        id, ITEM_##item, API_CAPS_AVAILABLE, 1, 0, 0, NULL \
    }
// The arg of 1 is the flag set of the offered test: a control that is offered but greyed still
// answers 1 here.
#define OF(id, item)                                     \
    {                                                    \
        id, ITEM_##item, API_CAPS_OFFERED, 0, 1, 0, NULL \
    }
// With flags 3 a greyed item answers 0, which is the only difference from the plain offered row.
#define OF3(id, item)                                    \
    {                                                    \
        id, ITEM_##item, API_CAPS_OFFERED, 0, 3, 0, NULL \
    }
#define OFG(id, item)                                    \
    {                                                    \
        id, ITEM_##item, API_CAPS_OFFERED, 1, 1, 0, NULL \
    }
#define SEL(id, item)                                       \
    {                                                       \
        id, ITEM_##item, API_CAPS_SELECTABLE, 0, 0, 0, NULL \
    }
#define ENA(id, item)                                    \
    {                                                    \
        id, ITEM_##item, API_CAPS_ENABLED, 0, 0, 0, NULL \
    }
#define ENAG(id, item)                                   \
    {                                                    \
        id, ITEM_##item, API_CAPS_ENABLED, 1, 0, 0, NULL \
    }
// The width goes to arg and is the byte stride of the caller's buffer, so it is part of the
// interface. Ids 5 and 127 list the same media names, one in steps of 64 bytes and the other in
// steps of 260. The 260 needs the 16-bit arg, as a BYTE field could not hold it.
#define SNM(id, item, width, lister)                                       \
    {                                                                      \
        id, ITEM_##item, API_CAPS_SELECTABLE_NAMES, 0, width, lister, NULL \
    }
// Here arg2 is the mode of the enabled-name list, not one of the API_CAPS_LIST_* listers that the
// selectable-name rows put in the same field.
#define ENMG(id, item, width, mode)                                   \
    {                                                                 \
        id, ITEM_##item, API_CAPS_ENABLED_NAMES, 1, width, mode, NULL \
    }
// The unit decides how the handler converts the maximum; the row for the minimum of the same item
// must use the same unit, or the two ends of the range cannot be compared.
#define MAX(id, item, unit)                                   \
    {                                                         \
        id, ITEM_##item, API_CAPS_RANGE_MAX, 0, unit, 0, NULL \
    }
#define MIN(id, item, unit)                                   \
    {                                                         \
        id, ITEM_##item, API_CAPS_RANGE_MIN, 0, unit, 0, NULL \
    }
#define MAXG(id, item, unit)                                  \
    {                                                         \
        id, ITEM_##item, API_CAPS_RANGE_MAX, 1, unit, 0, NULL \
    }
#define MING(id, item, unit)                                  \
    {                                                         \
        id, ITEM_##item, API_CAPS_RANGE_MIN, 1, unit, 0, NULL \
    }
#define TXT(id, item)                                       \
    {                                                       \
        id, ITEM_##item, API_CAPS_TEXT_LIMIT, 0, 0, 0, NULL \
    }
// Item 0 leaves the gate nothing to test, so a handler entered this way makes its own check of
// whether the feature is offered.
#define SP(id, fn)                           \
    {                                        \
        id, 0, API_CAPS_SPECIAL, 0, 0, 0, fn \
    }
// The item is filled in without the gate because the handler reads row->item. That lets one
// function serve several ids, as for 277 and 278.
#define SPI(id, item, fn)                              \
    {                                                  \
        id, ITEM_##item, API_CAPS_SPECIAL, 0, 0, 0, fn \
    }
#define SPG(id, item, fn)                              \
    {                                                  \
        id, ITEM_##item, API_CAPS_SPECIAL, 1, 0, 0, fn \
    }
// The meaning of arg belongs to the handler. For the handlers ending in IfCap it is another
// capability id that must not answer 0 (66 depends on 40); for ApiCapsVersionAbove it is a version
// bound (74 passes 9).
#define SPA(id, item, arg, fn)                           \
    {                                                    \
        id, ITEM_##item, API_CAPS_SPECIAL, 0, arg, 0, fn \
    }
// Keeps the place of an id that has no answer, so that the ids after it still match their index.
// The lookup does return this row, with a NULL handler, so the handler must be tested before it is
// called.
#define RESERVED(id)                           \
    {                                          \
        id, 0, API_CAPS_SPECIAL, 0, 0, 0, NULL \
    }

// Rows must stay in id order without gaps: ids 1 to 127 at index 0 to 126, ids 257 to 282 at index
// 127 to 152, and the extra row last, at index 153. Where one handler stands in two rows it may
// tell them apart by row->id (13 and 14, 20 and 21, 103 and 104, 124 and 125), so changing an id
// also means changing the handler.
static const ApiCapsRow s_Rows[] = {
    SP(1, ApiCapsOne),
    SEL(2, dmDefaultSource),
    SNM(3, dmDefaultSource, API_CAPS_TRAY_NAME, API_CAPS_LIST_TRAYS),
    SEL(4, vdmMediaType),
    SNM(5, vdmMediaType, API_CAPS_NAME, API_CAPS_LIST_OPTIONS),
    SEL(6, vdmOutputTrayID),
    SNM(7, vdmOutputTrayID, API_CAPS_NAME, API_CAPS_LIST_OPTIONS),
    SPG(8, dmColor, ApiCapsColorDevice),
    SP(9, ApiCapsLandscape),
    SP(10, ApiCapsPaperCodes),
    SP(11, ApiCapsPaperNames),
    SP(12, ApiCapsPaperSizes),
    SP(13, ApiCapsExtent16),
    SP(14, ApiCapsExtent16),
    SEL(15, vdmOutPaperSize),
    SNM(16, vdmOutPaperSize, API_CAPS_NAME, API_CAPS_LIST_ITEM),
    SP(17, ApiCapsMaxCopies),
    SP(18, ApiCapsPrintMethods),
    SP(19, ApiCapsScaleKind),
    SP(20, ApiCapsScaleRange),
    SP(21, ApiCapsScaleRange),
    SP(22, ApiCapsCollate),
    SP(23, ApiCapsMark),
    SP(24, ApiCapsOne),
    SP(25, ApiCapsDuplex),
    MAX(26, vdmMarginOdd, API_CAPS_UNIT_DOTS),
    MIN(27, vdmMarginOdd, API_CAPS_UNIT_DOTS),
    MAX(28, vdmMarginEven, API_CAPS_UNIT_DOTS),
    MIN(29, vdmMarginEven, API_CAPS_UNIT_DOTS),
    SP(30, ApiCapsStampKinds),
    OF(31, vdmFuncSelectWaterMark),
    SP(32, ApiCapsStampIds),
    SP(33, ApiCapsStampNames),
    SP(34, ApiCapsHasRange),
    MAX(35, vdmShiftMarginX, API_CAPS_UNIT_DOTS),
    MIN(36, vdmShiftMarginX, API_CAPS_UNIT_DOTS),
    MAX(37, vdmShiftMarginY, API_CAPS_UNIT_DOTS),
    MIN(38, vdmShiftMarginY, API_CAPS_UNIT_DOTS),
    SEL(39, vdmSortType),
    SEL(40, vdmStapleType),
    SEL(41, vdmPunchType),
    AV(42, vdmExtOutputDirection),
    OF(43, vdmExtOutputOrderly),
    AV(44, vdmExtOutputWhitePaper),
    SP(45, ApiCapsEmulations),
    AV(46, vdmUserID),
    ENA(47, vdmExtPrintArea),
    AV(48, vdmExtOutputPaperRotation),
    SP(49, ApiCapsCompanion),
    SP(50, ApiCapsHardDisk),
    SP(51, ApiCapsHardDisk),
    OF(52, vdmActionStored),
    OF(53, vdmActionOverlay),
    SP(54, ApiCapsResolutions),
    AVG(55, vdmPlaneUseCMYKCyan),
    SP(56, ApiCapsMarkPaperTypes),
    SP(57, ApiCapsFuncBit2),
    RESERVED(58),
    RESERVED(59),
    AV(60, vdmAdjustMode),
    SPG(61, vdmColorMode, ApiCapsColorModes),
    AV(62, vdmBrightness),
    AV(63, vdmContrast),
    AVG(64, vdmSaturation),
    AVG(65, vdmColorBalanceR),
    SPA(66, vdmStapleType, 40, ApiCapsEnabledIfCap),
    SPA(67, vdmPunchType, 41, ApiCapsEnabledIfCap),
    RESERVED(68),
    AV(69, vdmExtOutput2A4Fit),
    AVG(70, vdmQualityFuncColorRevision),
    AV(71, vdmHFFuncSelectDate),
    AVG(72, vdmExtOutputEMFSpool),
    AV(73, vdmImagePrint),
    SPA(74, vdmAdjustMode, 9, ApiCapsVersionAbove),
    SPG(75, vdmFunc2SelectFolding, ApiCapsFoldKinds),
    SP(76, ApiCapsSeparationCycle),
    SP(77, ApiCapsTwoPlaneStamp),
    OF(78, wdmWMFuncSelectOrder),
    OF(79, vdmHFFuncSelectOrder),
    OF3(80, vdmFunc2SelectJobComplete),
    OF3(81, vdmFunc2SelectJobErr),
    SP(82, ApiCapsAuthentication),
    TXT(83, vdmJOBPassword),
    OF(84, vdmFuncSelectCopyProtect),
    SP(85, ApiCapsPresetNumbers),
    SP(86, ApiCapsPresetNames),
    OF(87, vdmPreviewPrint),
    OF(88, vdmExtOutput2OrientationManualTray),
    SP(89, ApiCapsAuthModeValue),
    TXT(90, wdmAuthenticationUserName),
    TXT(91, wdmAuthenticationPassword),
    SP(92, ApiCapsAuthModes),
    SP(93, ApiCapsLoadShareGroups),
    OF(94, vdmExtOutputIndexRotation),
    SPA(95, vdmAdjustMode, 12, ApiCapsVersionAbove),
    OF(96, vdmFuncSelectBack),
    OF(97, vdmFuncSelectReverseCover),
    SP(98, ApiCapsAnyMediaOffered),
    OF(99, vdmFuncSelectChapter),
    SP(100, ApiCapsChapterMax),
    OF(101, vdmNupLayout),
    OF(102, vdmBookLayout),
    SP(103, ApiCapsDuplexTypes),
    SP(104, ApiCapsDuplexTypes),
    SP(105, ApiCapsNupTypes),
    SP(106, ApiCapsNupTypesAllKinds),
    SPA(107, dmColor, 8, ApiCapsSelectableIfCap),
    OF(108, vdmFunc2SelectEdgeCorner),
    SPA(109, vdmCornerPosi, 108, ApiCapsEnabledIfCap),
    SPA(110, vdmFuncSelectMarginOverlap, 108, ApiCapsOfferedIfCap),
    OF(111, vdmFuncSelectCrops),
    OF(112, vdmCreepMarginInside),
    MAX(113, vdmCreepMarginInside, API_CAPS_UNIT_DOTS),
    MIN(114, vdmCreepMarginInside, API_CAPS_UNIT_DOTS),
    MAX(115, vdmCreepMarginOutside, API_CAPS_UNIT_DOTS),
    MIN(116, vdmCreepMarginOutside, API_CAPS_UNIT_DOTS),
    OF(117, vdmExtOutput2PaperFace),
    SP(118, ApiCapsFuncBit9),
    OF(119, vdmExtOutput2NearStandard),
    OF(120, vdmPrnFuncReduceFont),
    OF(121, vdmActionPause),
    OF(122, vdmActionSave),
    OF(123, vdmActionPrintAndSave),
    SP(124, ApiCapsExtent32),
    SP(125, ApiCapsExtent32),
    SPG(126, vdmFunc2SelectFolding, ApiCapsFolding),
    SNM(127, vdmMediaType, API_CAPS_LONG_NAME, API_CAPS_LIST_OPTIONS),
    AV(257, vdmAdjustObject),
    MAX(258, vdmBrightness, API_CAPS_UNIT_LOW16),
    MIN(259, vdmBrightness, API_CAPS_UNIT_LOW16),
    MAX(260, vdmContrast, API_CAPS_UNIT_LOW16),
    MIN(261, vdmContrast, API_CAPS_UNIT_LOW16),
    MAXG(262, vdmSaturation, API_CAPS_UNIT_LOW16),
    MING(263, vdmSaturation, API_CAPS_UNIT_LOW16),
    MAXG(264, vdmColorBalanceR, API_CAPS_UNIT_LOW16),
    MING(265, vdmColorBalanceR, API_CAPS_UNIT_LOW16),
    ENAG(266, vdmPrintMacro),
    ENMG(267, vdmPrintMacro, API_CAPS_NAME, 0),
    ENAG(268, vdmBalanceMacro),
    ENMG(269, vdmBalanceMacro, API_CAPS_NAME, 0),
    AV(270, vdmUseUserMacro),
    SP(271, ApiCapsUserMacros),
    SP(272, ApiCapsUserMacroNames),
    AV(273, vdmQualityFuncEcoColor),
    SP(274, ApiCapsTonerSavePage),
    SP(275, ApiCapsTonerSaveValues),
    SP(276, ApiCapsColorMatching),
    SPI(277, vdmICMType, ApiCapsIcmIfMatching),
    SPI(278, vdmICMIntent, ApiCapsIcmIfMatching),
    SPI(279, vdmICMIntent, ApiCapsIcmIfMatching),
    AV(280, vdmExtOutputprinterSide),
    SP(281, ApiCapsMatchingModes),
    SP(282, ApiCapsMatchingModeNames),
    SPI(API_CAPS_COLOR_MACHINE, vdmMachineTypeColor, ApiCapsStoredValue),
};

#define API_CAPS_ROWS ((INT32)(sizeof s_Rows / sizeof s_Rows[0]))
// Checks only the number of rows, 154. Two swapped rows still compile and then answer for each
// other, so compare the ids by eye after an edit.
static_assert(sizeof s_Rows / sizeof s_Rows[0] == 127 + 26 + 1, "one row per capability id");

// Gives the whole table for walking; the count includes the reserved rows, and count may be NULL
// when only the address is wanted.
const ApiCapsRow* ApiCapsHandlerTable(INT32* count)
{
    if (count) *count = API_CAPS_ROWS;
    return s_Rows;
}

// Returns NULL for id 0, for the hole from 128 to 256 and for an unknown id. The special ids
// API_CAPS_ALL and API_CAPS_FREE_ALL have no row either, so they must be handled before this
// lookup.
const ApiCapsRow* ApiCapsFindHandlerRow(UINT32 id)
{
    // Id 1 is at index 0, hence the minus one: id 127 gives index 126.
    if (id >= 1 && id <= 127) return &s_Rows[id - 1];
    // The high block follows directly on the 127 low rows: id 257 gives index 127 and id 282 gives
    // 152. API_CAPS_LAST_ID must match the last row of this block, since a larger value would
    // reach the extra row or run past the table.
    if (id >= 257 && id <= API_CAPS_LAST_ID) return &s_Rows[127 + (id - 257)];
    // The colour machine id is far outside both blocks and is found as the last row, so new rows
    // must go in before it.
    return id == API_CAPS_COLOR_MACHINE ? &s_Rows[API_CAPS_ROWS - 1] : NULL;
}
