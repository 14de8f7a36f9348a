#include "list_section_items.h"
#include "settings/tables/item_ids.h"

const UINT16 g_StampSectionItems[27] = {
    ITEM_vdmWmKind,
    ITEM_wdmWmOpaque,
    ITEM_wdmWmUnit,
    ITEM_wdmWmDensity,
    ITEM_wdmWmEffect,
    ITEM_wdmWmPosi,
    ITEM_wdmWmPosiTile,
    ITEM_wdmWmPage,
    ITEM_wdmWmStartPage,
    ITEM_wdmWmEndPage,
    ITEM_wdmWmAngle,
    ITEM_vdmWmID,
    ITEM_wdmWmFontName,
    ITEM_wdmWmFontPoint,
    ITEM_wdmWmColor,
    ITEM_wdmWmColorR,
    ITEM_wdmWmColorG,
    ITEM_wdmWmColorB,
    ITEM_wdmWmFontStyle,
    ITEM_wdmWmFontScale,
    ITEM_wdmWmChar,
    ITEM_wdmWmImage,
    ITEM_wdmWmCharName,
    ITEM_wdmWmImageName,
    ITEM_wdmWmFont,
    ITEM_wdmWMPrinterStamp2PlanePrint,
    ITEM_wdmWMFuncSelectOrder,
};

const UINT16 g_FreeSizeSectionItems[5] = {
    ITEM_wdmFreeSizeName, ITEM_wdmFreeSizeWidth, ITEM_wdmFreeSizeLength, ITEM_wdmFreeSizeTray, ITEM_wdmFreeSizeOrient,
};
