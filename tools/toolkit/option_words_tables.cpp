// The tables of the tools' words (option_words_tables.h).
#include "option_words_tables.h"
#include "settings/tables/item_ids.h"

namespace {

// The settings summaries label the settings in the language library's words: the manage-
// favourites dialog's first (page 1007, control 2148: the layout, finishing and output settings),
// then the status page's (1020 / 2248: the quality settings) and the limitation status page's
// (4032 / 3164: the paper and job settings besides).
const OptionSummaryRow kSummaries[] = {
    {1007, 2148},
    {1020, 2248},
    {4032, 3164},
};

// Settings the summaries show through another item: the public fields an application's print
// dialog sets, as the private settings the driver keeps them in (the resolution, the 2-sided
// switch, collating); the toner save level as its switch; the chosen quality set by its name.
const OptionLabelRow kLabels[] = {
    {ITEM_dmPrintQuality, ITEM_vdmDstResolutionBoth}, {ITEM_dmDuplex, ITEM_vdmFuncSelectDuplex},
    {ITEM_dmCollate, ITEM_vdmFuncSelectSort},         {ITEM_vdmTonerSave, ITEM_vdmFuncSelectTonerSave},
    {ITEM_vdmUserPrintMacro, ITEM_wdmUserSetName},
};

// The picture settings and the items that name the same values in words, as the summaries
// show them (the copy protection's mask patterns by the pattern names).
const OptionPictureRow kPictures[] = {
    {ITEM_vdmDuplexType, ITEM_wdmDuplexType},
    {ITEM_vdmNUPType, ITEM_wdmNUPType},
    {ITEM_vdmStapleType, ITEM_wdmStapleType},
    {ITEM_vdmPunchType, ITEM_wdmPunchType},
    {ITEM_vdmCopyProtectTileMask, ITEM_wdmCopyProtectTileMask},
};

// The stored units: lengths in 1/1200 inch (the margins and the binding shift, which the pages
// show in the display unit), percentages of the scale, points of the fonts, degrees of angles.
const OptionUnitRow kUnits[] = {
    {ITEM_vdmShiftMarginX, "1/1200 inch"},
    {ITEM_vdmShiftMarginY, "1/1200 inch"},
    {ITEM_vdmMarginOdd, "1/1200 inch"},
    {ITEM_vdmMarginEven, "1/1200 inch"},
    {ITEM_vdmScaleH, "%"},
    {ITEM_vdmScaleV, "%"},
    {ITEM_vdmHFFontPoint, "pt"},
    {ITEM_vdmCopyProtectFontPoint, "pt"},
    {ITEM_vdmCopyProtectAngle, "degrees"},
};

template <typename Row, size_t N> const Row* Find(const Row (&rows)[N], UINT16 item)
{
    for (const Row& r : rows)
        if (r.item == item) return &r;
    return nullptr;
}

}  // namespace

const OptionSummaryRow* OptionSummaryRows(size_t* count)
{
    *count = sizeof kSummaries / sizeof kSummaries[0];
    return kSummaries;
}
const OptionLabelRow* OptionFindLabelRow(UINT16 item) { return Find(kLabels, item); }
const OptionPictureRow* OptionFindPictureRow(UINT16 item) { return Find(kPictures, item); }
const OptionUnitRow* OptionFindUnitRow(UINT16 item) { return Find(kUnits, item); }
