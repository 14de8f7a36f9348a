// Layout data of the property pages' pictures: the item sizes of owner-drawn list and combo
// controls, the layout rows of the option pictures, and the clickable tray regions of the
// printer picture on the paper page (source trays behind combo 2007, output trays behind
// combo 2066). The pictures themselves live in the language resource library; these rows
// say where things are in them.
#include "res_pictures.h"
#include "settings/base/static_tables.h"
#include "settings/tables/item_ids.h"

// ---- owner-drawn item sizes ---------------------------------------------------------------------

static const ControlItemSizeRow g_ControlItemSizes[] = {
    {2001, 108, 107},  // preset picture list
    {2009, 16, 14},    // paper-size combo: the orientation mark in front of each entry
    {2085, 77, 78},    // N-up layout pictures
    {2135, 77, 78},    // N-up layout pictures of landscape pages
    {2139, 108, 107},  // preset picture list of the manage-favourites dialog, as the main list
    {2457, 40, 36},    // icons of the saved quality settings (32 x 32 pictures)
    {2941, 0, 36},     // copy-protection mask patterns: one 32-pixel picture an entry
    {0, 0, 0},
};
const ControlItemSizeRow* TblGetControlItemSizes(void) { return g_ControlItemSizes; }

const ControlItemSizeRow* TblFindControlItemSize(UINT16 controlId)
{
    if (controlId == 0) return NULL;
    for (const ControlItemSizeRow* r = g_ControlItemSizes; r->controlId; r++)
        if (r->controlId == controlId) return r;
    return NULL;
}

// ---- option picture layouts ----------------------------------------------------------------------

// The page pictures (portrait 6001..., landscape 6002...) are the sheets of the page preview:
// centred in their control, on white around the sheet (the preview's paper colour), whatever
// key background the control has otherwise.
#define PICTURE_KEY_WHITE 0x00FFFFFF
#define PAGE_PICTURE(id)                                                                     \
    {                                                                                        \
        id, 0, 0, 0, PICTURE_LAYOUT_CENTRED, 0, PICTURE_LAYOUT_KEY_COLOUR, PICTURE_KEY_WHITE \
    }
#define SAMPLE_PICTURE(id)                        \
    {                                             \
        id, 0, 0, 0, PICTURE_LAYOUT_BASE, 0, 0, 0 \
    }
static const PictureLayoutRow g_PictureLayouts[] = {
    PAGE_PICTURE(6001),
    PAGE_PICTURE(6002),
    PAGE_PICTURE(6003),
    PAGE_PICTURE(6004),
    PAGE_PICTURE(6005),
    PAGE_PICTURE(6006),
    PAGE_PICTURE(6007),
    PAGE_PICTURE(6008),
    PAGE_PICTURE(6009),
    PAGE_PICTURE(6010),
    PAGE_PICTURE(6011),
    PAGE_PICTURE(6012),
    PAGE_PICTURE(6013),
    PAGE_PICTURE(6014),
    PAGE_PICTURE(6015),
    PAGE_PICTURE(6016),
    PAGE_PICTURE(6017),
    PAGE_PICTURE(6018),
    PAGE_PICTURE(6019),
    PAGE_PICTURE(6020),
    PAGE_PICTURE(6021),
    PAGE_PICTURE(6022),
    PAGE_PICTURE(6023),
    PAGE_PICTURE(6024),
    PAGE_PICTURE(6025),
    PAGE_PICTURE(6026),
    PAGE_PICTURE(6027),
    PAGE_PICTURE(6028),
    PAGE_PICTURE(6029),
    PAGE_PICTURE(6030),
    PAGE_PICTURE(6031),
    PAGE_PICTURE(6032),
    PAGE_PICTURE(6033),
    PAGE_PICTURE(6034),
    PAGE_PICTURE(6035),
    PAGE_PICTURE(6036),
    PAGE_PICTURE(6037),
    PAGE_PICTURE(6038),
    PAGE_PICTURE(6039),
    PAGE_PICTURE(6040),
    PAGE_PICTURE(6041),
    PAGE_PICTURE(6042),
    PAGE_PICTURE(6043),
    PAGE_PICTURE(6044),
    PAGE_PICTURE(6045),
    PAGE_PICTURE(6046),
    PAGE_PICTURE(7414),
    PAGE_PICTURE(7415),
    // The sample of the colour adjustments and of toner save: a base picture that fills its box,
    // so that the adjusted drawing, which draws only base pictures, shows it.
    SAMPLE_PICTURE(6990),
    {0, 0, 0, 0, 0, 0, 0, 0},
};
const PictureLayoutRow* TblGetPictureLayouts(void) { return g_PictureLayouts; }

INT32 TblFindPictureLayoutIndex(UINT16 bitmapId)
{
    if (bitmapId == 0) return -1;
    for (INT32 i = 0; g_PictureLayouts[i].bitmapId; i++)
        if (g_PictureLayouts[i].bitmapId == bitmapId) return i;
    return -1;
}

// ---- printer picture regions ---------------------------------------------------------------------

// The installed options that add parts to the printer picture: the multi tray, the paper-feed
// unit with trays 3 and 4 (vdmSourceOptionType1Step) and the 500-sheet finisher
// (vdmOutputOptionType14).

// Option codes of the source-tray and output-tray choices: a region selects the choice and
// names its tip string.
enum {
    SRC_TRAY1 = 2,
    SRC_TRAY2 = 3,
    SRC_TRAY3 = 5,
    SRC_TRAY4 = 6,
    SRC_MULTI = 8,
    OUT_DEFAULT = 24,
    OUT_TRAY = 25,
    OUT_FINISHER_SHIFT = 26,
    OUT_FINISHER_PROOF = 430,
};

// The picture is 180 x 160. The paper-feed unit (trays 3 and 4) sits under the main body;
// with it installed the bypass tray of the body's side moves up with the body.
static const PictureRegionShift g_ShiftWithFeedUnit[] = {
    {ITEM_vdmSourceOptionType1Step, 0, -18},
    {0, 0, 0},
};
// An installed finisher stands left of the body and pushes the output tray up.
static const PictureRegionShift g_ShiftWithFinisher[] = {
    {ITEM_vdmOutputOptionType14, 0, -12},
    {0, 0, 0},
};

static const PictureRegion g_SourceRegions[] = {
    {0, {40, 96, 140, 110}, 0, SRC_TRAY1, 0, 0, NULL},
    {0, {40, 112, 140, 126}, 0, SRC_TRAY2, 0, 0, NULL},
    {0, {40, 128, 140, 142}, ITEM_vdmSourceOptionType1Step, SRC_TRAY3, 0, 0, NULL},
    {0, {40, 144, 140, 158}, ITEM_vdmSourceOptionType1Step, SRC_TRAY4, 0, 0, NULL},
    {0, {142, 90, 178, 104}, ITEM_vdmSourceOptionTypeManual, SRC_MULTI, 0, 0, g_ShiftWithFeedUnit},
    {0, {0, 0, 0, 0}, 0, 0, 0, 0, NULL},
};

static const PictureRegion g_OutputRegions[] = {
    {0, {40, 30, 140, 44}, 0, OUT_DEFAULT, 0, 0, g_ShiftWithFinisher},
    {0, {40, 46, 140, 58}, 0, OUT_TRAY, 0, 0, g_ShiftWithFinisher},
    {0, {2, 40, 38, 70}, ITEM_vdmOutputOptionType14, OUT_FINISHER_SHIFT, 0, 0, NULL},
    {0, {2, 72, 38, 94}, ITEM_vdmOutputOptionType14, OUT_FINISHER_PROOF, 0, 0, NULL},
    {0, {0, 0, 0, 0}, 0, 0, 0, 0, NULL},
};

// The model code does not choose another table: every model of this driver shares one picture.
const PictureRegion* TblGetPictureHitRegions2007(UINT32 ignoredModelCode) { return g_SourceRegions; }
const PictureRegion* TblGetPictureHitRegions2066(UINT32 ignoredModelCode) { return g_OutputRegions; }
