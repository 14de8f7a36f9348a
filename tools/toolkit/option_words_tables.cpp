// The tables of vplxprint's words (option_words_tables.h). Labels are strings of the language
// library: mostly the labels of the settings summaries, under their group's heading where the
// summary indents them.
#include "option_words_tables.h"
#include "settings/tables/item_ids.h"

namespace {

const OptionLabelRow kLabels[] = {
    {ITEM_dmOrientation, 0, 13377},          // Orientation
    {ITEM_dmPaperSize, 0, 13378},            // Paper size
    {ITEM_dmDefaultSource, 0, 1001},         // Paper source
    {ITEM_dmPrintQuality, 0, 240},           // Resolution
    {ITEM_dmColor, 0, 1005},                 // Colour
    {ITEM_dmCopies, 0, 13617},               // Copies
    {ITEM_dmDuplex, 0, 255},                 // 2-sided
    {ITEM_dmCollate, 0, 257},                // Collate
    {ITEM_vdmOutPaperSize, 0, 13382},        // Output size
    {ITEM_vdmMediaType, 0, 1002},            // Paper type
    {ITEM_vdmFuncSelectScale, 0, 253},       // Scale
    {ITEM_vdmScaleType, 253, 0},             // Scale
    {ITEM_vdmScaleH, 253, 1007},             // Scale - Horizontal (%)
    {ITEM_vdmScaleV, 253, 1006},             // Scale - Vertical (%)
    {ITEM_vdmScaleCentering, 253, 13404},    // Scale - Centred
    {ITEM_vdmFuncSelectNup, 0, 254},         // N-up
    {ITEM_vdmNUPLine, 254, 1020},            // N-up - Border lines
    {ITEM_vdmFuncSelectDuplex, 0, 255},      // 2-sided
    {ITEM_vdmFuncSelectWaterMark, 0, 256},   // Watermark
    {ITEM_vdmFuncSelectSort, 0, 257},        // Collate
    {ITEM_vdmFuncSelectCover, 0, 1009},      // Cover sheet
    {ITEM_vdmCoverInputTray, 1009, 1010},    // Cover sheet - Cover tray
    {ITEM_vdmCoverType, 1009, 1011},         // Cover sheet - Printed
    {ITEM_vdmCoverMediaType, 1009, 1145},    // Cover sheet - Paper type
    {ITEM_vdmFuncSelectMark, 0, 1015},       // Slip sheets
    {ITEM_vdmMPInputTray, 1015, 1016},       // Slip sheets - Slip sheet tray
    {ITEM_vdmMarkPaperType, 1015, 1017},     // Slip sheets - Slip sheet paper
    {ITEM_vdmMPInputMediaType, 1015, 1145},  // Slip sheets - Paper type
    {ITEM_vdmFuncSelectMargin, 0, 258},      // Header, footer and margins
    {ITEM_vdmHFFontPoint, 1037, 1039},       // Header and footer - Size (pt)
    {ITEM_vdmHFFuncSelectDate, 1037, 1040},  // Header and footer - Date
    {ITEM_vdmHFDatePosi, 1040, 1043},        // Date - Position
    {ITEM_vdmHFDateForm, 1040, 1044},        // Date - Format
    {ITEM_vdmHFPagePosi, 1041, 1043},        // Page number - Position
    {ITEM_vdmHFPageForm, 1041, 1044},        // Page number - Format
    {ITEM_vdmHFStrPosi, 1042, 1043},         // Text - Position
    {ITEM_vdmHFStrForm, 1042, 1044},         // Text - Format
    {ITEM_vdmHFFuncSelectOrder, 1037, 13405},  // Header and footer - Behind the text
    {ITEM_vdmShiftDir, 1045, 1046},          // Binding margin - Side
    {ITEM_vdmShiftMarginX, 1045, 1047},      // Binding margin - Across
    {ITEM_vdmShiftMarginY, 1045, 1049},      // Binding margin - Down
    {ITEM_vdmMarginOdd, 1051, 1052},         // Page margins - Odd pages
    {ITEM_vdmMarginEven, 1051, 1053},        // Page margins - Even pages
    {ITEM_vdmFuncSelectCopyProtect, 0, 13163},        // Copy protection
    {ITEM_vdmCopyProtectDensity, 13163, 13164},       // Copy protection - Density
    {ITEM_vdmCopyProtectColor, 13163, 13165},         // Copy protection - Colour
    {ITEM_vdmCopyProtectTileMask, 13163, 13167},      // Copy protection - Mask pattern
    {ITEM_vdmCopyProtectFontStyle, 13163, 13170},     // Copy protection - Font style
    {ITEM_vdmCopyProtectFontPoint, 13163, 13171},     // Copy protection - Size (pt)
    {ITEM_vdmCopyProtectAngle, 13163, 13172},         // Copy protection - Angle
    {ITEM_vdmCopyProtectPosi, 13163, 13173},          // Copy protection - Position
    {ITEM_vdmExtOutputDirection, 0, 1054},   // Reverse order
    {ITEM_vdmExtOutputOrderly, 0, 1055},     // Pages in order
    {ITEM_vdmExtOutputWhitePaper, 0, 1056},  // Blank pages printed
    {ITEM_vdmExtOutputEMFSpool, 0, 1057},    // Spooled as EMF
    {ITEM_vdmEmulation, 0, 1058},            // Printer language
    {ITEM_vdmRotationMode, 0, 13414},        // Rotation
    {ITEM_vdmExtOutputPaperRotation, 0, 13415},  // Paper turned
    {ITEM_vdmNupLayout, 0, 13416},           // N-up layout
    {ITEM_vdmBookLayout, 0, 13417},          // Booklet layout
    {ITEM_vdmExtOutput2A4Fit, 0, 13440},     // Fit to A4
    {ITEM_vdmExtPrintArea, 0, 13441},        // Print area
    {ITEM_vdmExtOutput2NearStandard, 0, 13619},  // Nearest standard size
    {ITEM_vdmFunc2SelectJobComplete, 0, 13449},  // Notice when done
    {ITEM_vdmFunc2SelectJobErr, 0, 13450},   // Notice on errors
    {ITEM_vdmPreviewPrint, 0, 13455},        // Preview before printing
    {ITEM_vdmPrintMacro, 0, 13459},          // Print macro
    {ITEM_vdmBalanceMacro, 0, 13460},        // Balance macro
    {ITEM_vdmUserPrintMacro, 0, 13461},      // Quality setting
    {ITEM_vdmExtOutputprinterSide, 0, 1136}, // Output side
    {ITEM_vdmDstResolutionBoth, 0, 240},     // Resolution
    {ITEM_vdmResBorder, 0, 241},             // Edge smoothing
    {ITEM_vdmColorMatching, 0, 1103},        // Colour matching
    {ITEM_vdmICMIntent, 0, 1104},            // Rendering intent
    {ITEM_vdmTTFont, 0, 242},                // TrueType fonts
    {ITEM_vdmImagePrint, 0, 1105},           // Image printing
    {ITEM_vdmPlaneUseCMYKCyan, 1107, 1108},      // Colour planes - Cyan
    {ITEM_vdmPlaneUseCMYKMagenta, 1107, 1109},   // Colour planes - Magenta
    {ITEM_vdmPlaneUseCMYKYellow, 1107, 1110},    // Colour planes - Yellow
    {ITEM_vdmPlaneUseCMYKBlack, 1107, 1111},     // Colour planes - Black
    {ITEM_vdmFuncSelectTonerSave, 0, 1149},      // Toner save
    {ITEM_vdmTonerSave, 0, 1149},                // Toner save
    {ITEM_vdmTonerSaveDensityType, 1149, 0},     // Toner save
    {ITEM_vdmColorMatchingMode, 0, 243},     // Matching
    {ITEM_vdmICMType, 0, 1113},              // Profile type
    {ITEM_vdmDitherType, 0, 244},            // Dither
    {ITEM_vdmColorMode, 0, 245},             // Colour mode
    {ITEM_vdmQualityFuncColorRevision, 0, 13462},  // Colour correction
    {ITEM_vdmBrightness, 0, 1114},           // Brightness
    {ITEM_vdmContrast, 0, 1115},             // Contrast
    {ITEM_vdmSaturation, 0, 1116},           // Saturation
    {ITEM_vdmColorBalanceR, 1117, 1118},     // Colour balance - Red
    {ITEM_vdmColorBalanceG, 1117, 1119},     // Colour balance - Green
    {ITEM_vdmColorBalanceB, 1117, 1120},     // Colour balance - Blue
};

// The picture settings and the items that name the same values in words, as the summaries
// show them.
const OptionPictureRow kPictures[] = {
    {ITEM_vdmDuplexType, ITEM_wdmDuplexType},
    {ITEM_vdmNUPType, ITEM_wdmNUPType},
    {ITEM_vdmStapleType, ITEM_wdmStapleType},
    {ITEM_vdmPunchType, ITEM_wdmPunchType},
};

// The stored units: lengths in 1/1200 inch (the margins and the binding shift, which the pages
// show in the display unit), percentages of the scale, points of the fonts, degrees of angles.
const OptionUnitRow kUnits[] = {
    {ITEM_vdmShiftMarginX, "1/1200 inch"}, {ITEM_vdmShiftMarginY, "1/1200 inch"},
    {ITEM_vdmMarginOdd, "1/1200 inch"},    {ITEM_vdmMarginEven, "1/1200 inch"},
    {ITEM_vdmScaleH, "%"},                 {ITEM_vdmScaleV, "%"},
    {ITEM_vdmHFFontPoint, "pt"},           {ITEM_vdmCopyProtectFontPoint, "pt"},
    {ITEM_vdmCopyProtectAngle, "degrees"},
};

template <typename Row, size_t N>
const Row* Find(const Row (&rows)[N], UINT16 item)
{
    for (const Row& r : rows)
        if (r.item == item) return &r;
    return nullptr;
}

}  // namespace

const OptionLabelRow* OptionFindLabelRow(UINT16 item) { return Find(kLabels, item); }
const OptionPictureRow* OptionFindPictureRow(UINT16 item) { return Find(kPictures, item); }
const OptionUnitRow* OptionFindUnitRow(UINT16 item) { return Find(kUnits, item); }
