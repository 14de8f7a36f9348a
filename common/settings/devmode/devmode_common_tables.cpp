// Code tables of the common settings block.
#include "devmode_common_tables.h"
#include "settings/items/item_nup_codes.h"

#define COMMON_MAP(name, first, ...)                    \
    static const INT32 name##_values[] = {__VA_ARGS__}; \
    const CommonCodeMap name = {first, (UINT16)(sizeof name##_values / sizeof name##_values[0]), name##_values}

// Duplex binding (vdmDuplexType) of codes 2-4.
COMMON_MAP(g_CommonDuplexTypes, 2, 1, 2, 3);
// Sort type (vdmSortType): standard, shift, rotation.
COMMON_MAP(g_CommonSortTypes, 2, 1, 4, 6);
// Punch position (vdmPunchType).
COMMON_MAP(g_CommonPunchTypes, 2, 1, 2, 3);
// Staple type (vdmStapleType) of codes 2-12: one staple left and right of two kinds (34, 33,
// 50, 49), two staples at the top, left and right (65, 67, 66).
COMMON_MAP(g_CommonStapleTypes, 2, 34, 33, 50, 49, 50, 49, 65, 67, 66, 50, 49);
// Output tray (vdmOutputTrayID) of codes 1-17: the default tray, the upper tray, the one-bin
// tray, tray 4, the print posts 15-23, the two columns of the installed finisher's row, 14, 1.
COMMON_MAP(g_CommonOutputTrays, 1, 0, 2, 13, 4, 15, 16, 17, 18, 19, 20, 21, 22, 23, COMMON_TRAY_FINISHER_THIRD,
           COMMON_TRAY_FINISHER_SECOND, 14, 1);
// Destination resolution (vdmDstResolutionW) in dots per inch.
COMMON_MAP(g_CommonResolutions, 1, 400, 600, 1200);
// Print area (vdmExtPrintArea).
COMMON_MAP(g_CommonPrintAreas, 1, 0, 1);
// The scale codes above 0x4000 and their percentages.
COMMON_MAP(g_CommonScaleCodes, 0x4001, 67, 70, 75, 80, 88, 100, 115);
// Output paper (vdmOutPaperSize) of codes 1-18: A3, A4, A5, A6, B4, B5, B6, Letter, Legal,
// postcard, half letter, ledger, 267, 268, 66, none, none, 269.
COMMON_MAP(g_CommonPaperSizes, 1, 8, 9, 11, 70, 12, 13, 88, 1, 5, 43, 6, 3, 267, 268, 66, -1, -1, 269);

// 2-in-1 by orientation, 2-in-1 layout 2, and the four 4-in-1 layouts.
const CommonNupCode g_CommonNupCodes[COMMON_NUP_CODE_COUNT] = {
    {NUP_KIND_2IN1, NUP_TYPE_NONE}, {NUP_KIND_2IN1, NUP_TYPE_2B_P}, {NUP_KIND_4IN1, NUP_TYPE_4A},
    {NUP_KIND_4IN1, NUP_TYPE_4B},   {NUP_KIND_4IN1, NUP_TYPE_4C},   {NUP_KIND_4IN1, NUP_TYPE_4D},
};

// Capability bits, bit 0 first.
COMMON_MAP(g_CommonCapsSortTypes, 0, 1, 4, 6);
COMMON_MAP(g_CommonCapsPunchTypes, 0, 1, 2, 3);
COMMON_MAP(g_CommonCapsStapleTypes, 0, 34, 33, 18, 17, 2, 1, 65, 67, 66, 50, 49);
