// The quality module's adjustment controls: which setting each control of the user quality,
// colour-balance and colour-matching dialogs shows for the adjustment object chosen (all
// objects, text, line art or image), and the queries of the property sheet that re-bind them.
#include "quality_profiles.h"
#include "settings/items/items.h"
#include "settings/context/context_pages.h"
#include "storage/storage_quality.h"
#include "settings/base/loc_dirs.h"
#include "settings/base/reg_values.h"
#include "storage/quality_list.h"
#include "settings/context/context_page_ids.h"
#include "settings/context/context_query_ids.h"
#include "settings/context/context_control_ids.h"

enum {
    PICTURE_WORDS = 9,
    PICTURE_FIRST_SETTING = 3,  // words 3-8 name the six settings the preview reads
    USER_SET_FIRST = 32,        // vdmUserPrintMacro of set 0 (32-39)
    USER_SET_LAST = 39,
};

// The user quality set vdmUserPrintMacro names (0-7), or -1.
static INT32 NamedSet(DriverContext* ctx)
{
    LONG_PTR v = ItemGetStoredValueById(ctx, ITEM_vdmUserPrintMacro, NULL);
    return v >= USER_SET_FIRST && v <= USER_SET_LAST ? (INT32)(v - USER_SET_FIRST) : -1;
}

// A choice of the page that shows no value (its selection is the page's).
static void NoValue(DriverContext* ctx, UINT16 page, UINT16 control)
{
    ControlRow* c = CtxFindControlByItem(ctx, CtxFindPageById(ctx, page), control);
    if (c && c->item) ItemWriteStoredValue(ctx, c->item, -1);
}

// Columns: all objects, text, line art, image.
static const struct {
    UINT16 page, control;
    UINT16 items[4];
} g_AdjustControls[] = {
    {PAGE_USER_QUALITY, 2258, {ITEM_vdmDitherType, 967, 968, 969}},
    {PAGE_USER_QUALITY, 2256, {ITEM_vdmColorMatchingMode, 961, 962, 963}},
    {PAGE_USER_QUALITY, 2260, {ITEM_vdmColorMode, 964, 965, 966}},
    {PAGE_USER_QUALITY, CTL_USER_QUALITY_INTENT, {ITEM_vdmICMIntent, 958, 959, 960}},
    {PAGE_USER_QUALITY, 2820, {ITEM_vdmQualityFuncColorRevision, 1043, 1059, 1075}},
    {PAGE_USER_BALANCE, 2264, {ITEM_vdmBrightness, 970, 971, 972}},
    {PAGE_USER_BALANCE, 2263, {ITEM_vdmBrightness, 970, 971, 972}},
    {PAGE_USER_BALANCE, 2267, {ITEM_vdmContrast, 973, 974, 975}},
    {PAGE_USER_BALANCE, 2266, {ITEM_vdmContrast, 973, 974, 975}},
    {PAGE_USER_BALANCE, 2270, {ITEM_vdmSaturation, 976, 977, 978}},
    {PAGE_USER_BALANCE, 2269, {ITEM_vdmSaturation, 976, 977, 978}},
    {PAGE_USER_BALANCE, 2273, {ITEM_vdmColorBalanceR, 979, 980, 981}},
    {PAGE_USER_BALANCE, 2272, {ITEM_vdmColorBalanceR, 979, 980, 981}},
    {PAGE_USER_BALANCE, 2275, {ITEM_vdmColorBalanceG, 982, 983, 984}},
    {PAGE_USER_BALANCE, 2274, {ITEM_vdmColorBalanceG, 982, 983, 984}},
    {PAGE_USER_BALANCE, 2277, {ITEM_vdmColorBalanceB, 985, 986, 987}},
    {PAGE_USER_BALANCE, 2276, {ITEM_vdmColorBalanceB, 985, 986, 987}},
    {PAGE_USER_MATCHING, 2256, {ITEM_vdmColorMatchingMode, 961, 962, 963}},
    {PAGE_USER_MATCHING, CTL_USER_QUALITY_INTENT, {ITEM_vdmICMIntent, 958, 959, 960}},
};

// The six settings of the balance preview per column: brightness, contrast, saturation, red,
// green, blue.
static const UINT16 g_PictureSettings[4][6] = {
    {ITEM_vdmBrightness, ITEM_vdmContrast, ITEM_vdmSaturation, ITEM_vdmColorBalanceR, ITEM_vdmColorBalanceG,
     ITEM_vdmColorBalanceB},
    {ITEM_wdmBrightnessText, ITEM_wdmContrastText, ITEM_wdmSaturationText, ITEM_wdmColorBalanceRText,
     ITEM_wdmColorBalanceGText, ITEM_wdmColorBalanceBText},
    {ITEM_wdmBrightnessLine, ITEM_wdmContrastLine, ITEM_wdmSaturationLine, ITEM_wdmColorBalanceRLine,
     ITEM_wdmColorBalanceGLine, ITEM_wdmColorBalanceBLine},
    {ITEM_wdmBrightnessImage, ITEM_wdmContrastImage, ITEM_wdmSaturationImage, ITEM_wdmColorBalanceRImage,
     ITEM_wdmColorBalanceGImage, ITEM_wdmColorBalanceBImage},
};

// The preview's extra data, one copy per column for the whole module: the preview keeps
// pointing at the copy of the column it shows.
static UINT16 g_PictureCopies[4][PICTURE_WORDS];

static void Bind(DriverContext* ctx, ControlRow* c, UINT16 id)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    c->item = d;
    if (d) d->stateBits = (d->stateBits & ~(UINT64)ITEM_STATE_WRITTEN_MASK) | 1;
}

// Binds the adjustment controls of the user quality, colour-balance and colour-matching dialogs
// that the context's pages hold to the settings of a column (0 all objects, 1 text, 2 line art,
// 3 image), marking each bound setting as written; the balance preview is pointed at the
// column's copy of its extra data. Returns the controls bound.
static INT32 PgQualityBindAdjustControls(DriverContext* ctx, INT32 column)
{
    if (!ctx || column < 0 || column > 3) return 0;
    INT32 bound = 0;
    for (const auto& r : g_AdjustControls) {
        ControlRow* c = CtxFindControlByItem(ctx, CtxFindPageById(ctx, r.page), r.control);
        if (!c) continue;
        Bind(ctx, c, r.items[column]);
        bound++;
    }
    ControlRow* picture = CtxFindControlByItem(ctx, CtxFindPageById(ctx, PAGE_USER_BALANCE), CTL_USER_BALANCE_SAMPLE);
    if (picture) {
        UINT16* copy = g_PictureCopies[column];
        if (picture->extra && picture->extra != copy) memcpy(copy, picture->extra, sizeof g_PictureCopies[0]);
        for (int i = 0; i < 6; i++) copy[PICTURE_FIRST_SETTING + i] = g_PictureSettings[column][i];
        picture->extra = copy;
        bound++;
    }
    return bound;
}

// Query 110: the intent choices follow the colour-matching type while the objects are set
// apart.
static void BindIntent(DriverContext* ctx)
{
    if (ItemGetStoredValueById(ctx, ITEM_vdmAdjustMode, NULL) == 0) return;
    LONG_PTR type = ItemGetStoredValueById(ctx, ITEM_vdmICMType, NULL);
    LONG_PTR object = ItemGetStoredValueById(ctx, ITEM_vdmAdjustObject, NULL);
    UINT16 id = 0;
    if (type == 0) id = ITEM_vdmICMIntent;
    else if (type == 1 || type == 2) id = object == 0 ? 958 : object == 1 ? 959 : object == 2 ? 960 : 0;
    if (!id) return;
    static const UINT16 pages[] = {PAGE_USER_QUALITY, PAGE_USER_MATCHING};
    for (UINT16 p : pages) {
        ControlRow* c = CtxFindControlByItem(ctx, CtxFindPageById(ctx, p), CTL_USER_QUALITY_INTENT);
        if (c) Bind(ctx, c, id);
    }
}

INT32 PgQualityQuerySheet(DriverContext* ctx, UINT16 code, void* priv, LONG_PTR rowPosition)
{
    if (!ctx) return 0;
    switch (code) {
    case QUERY_ADJUST_MODE_NONE: NoValue(ctx, PAGE_USER_QUALITY, CTL_USER_QUALITY_MODE); return 1;
    case QUERY_DENSITY_NONE: NoValue(ctx, PAGE_DENSITY, CTL_DENSITY_TYPE); return 1;
    case QUERY_QUALITY_APPLY_SET: {
        // The list's selection and the page's refresh are the page's.
        INT32 set = NamedSet(ctx);
        if (set >= 0 && ItemGetStoredValueById(ctx, ITEM_vdmUseUserMacro, NULL) == 1) UsetApplyQualityIndex(ctx, set);
        return 1;
    }
    case QUERY_QUALITY_SET_NAME: {
        LONG_PTR active = ItemGetActiveUserMacroIndex(ctx);
        if (active >= 0) UsetReloadQualityName(ctx, (INT32)active);
        return 1;
    }
    case QUERY_QUALITY_SAVE_SET: {
        INT32 set = NamedSet(ctx);
        if (set >= 0 && ItemGetStoredValueById(ctx, ITEM_vdmUseUserMacro, NULL) == 1) UsetSaveQualityIndex(ctx, set);
        return 1;
    }
    case QUERY_ADJUST_BIND_TEXT:
    case QUERY_ADJUST_BIND_TEXT + 1:
    case QUERY_ADJUST_BIND_TEXT + 2: PgQualityBindAdjustControls(ctx, code - QUERY_ADJUST_BIND_TEXT + 1); return 1;
    case QUERY_ADJUST_BIND_ALL: PgQualityBindAdjustControls(ctx, 0); return 1;
    case QUERY_ADJUST_SHOW_TEXT:
    case QUERY_ADJUST_SHOW_TEXT + 1:
    case QUERY_ADJUST_SHOW_TEXT + 2:
    case QUERY_ADJUST_SHOW_ALL:
        CtxQueryFeatureModules(ctx, code == QUERY_ADJUST_SHOW_ALL
                                        ? (UINT16)QUERY_ADJUST_BIND_ALL
                                        : (UINT16)(code - QUERY_ADJUST_SHOW_TEXT + QUERY_ADJUST_BIND_TEXT));
        CtxQueryFeatureModules(ctx, QUERY_ADJUST_MODE_NONE);
        CtxQueryFeatureModules(ctx, QUERY_ADJUST_BIND_INTENT);
        return 1;
    case QUERY_ADJUST_SHOW_OBJECT: {
        LONG_PTR object = ItemGetStoredValueById(ctx, ITEM_vdmAdjustObject, NULL);
        if (object >= 0 && object <= 2) CtxQueryFeatureModules(ctx, (UINT16)(QUERY_ADJUST_SHOW_TEXT + object));
        CtxQueryFeatureModules(ctx, QUERY_ADJUST_BIND_INTENT);
        return 1;
    }
    case QUERY_ADJUST_BIND_INTENT:
        CtxQueryFeatureModules(ctx, QUERY_ADJUST_MODE_NONE);
        BindIntent(ctx);
        return 1;
    default: return PgQualityQuery(ctx, code, priv, rowPosition);
    }
}
