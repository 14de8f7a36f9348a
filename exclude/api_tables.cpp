// Data and lookups of the application interface's small tables.
#include "api_tables.h"
#include "api_status_ids.h"
#include "settings/items/items.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "rules/rule_eval.h"

static const ApiStatusItemRow s_StatusItems[API_STATUS_ITEM_ROWS] = {
    {API_STATUS_SCALE, ITEM_vdmFuncSelectScale, 0},
    {API_STATUS_COVER, ITEM_vdmFuncSelectCover, 3},
    {API_STATUS_MARK_PAPER, ITEM_vdmFuncSelectMark, 2},
    {API_STATUS_NUP, ITEM_vdmFuncSelectNup, 0},
    {API_STATUS_DUPLEX, ITEM_vdmFuncSelectDuplex, 0},
    {API_STATUS_WATERMARK, ITEM_vdmFuncSelectWaterMark, 0},
    {API_STATUS_MARGIN_SHIFT, ITEM_vdmFuncSelectMargin, 0},
    {API_STATUS_SORT, ITEM_vdmFuncSelectSort, 0},
    {API_STATUS_STAPLE, ITEM_vdmFuncSelectStaple, 0},
    {API_STATUS_PUNCH, ITEM_vdmFuncSelectPunch, 0},
    {API_STATUS_PROFILE, ITEM_vdmUseUserMacro, 0},
    {API_STATUS_TONER_SAVE, ITEM_vdmFuncSelectTonerSave, 0},
    {API_STATUS_FOLD, ITEM_vdmFuncSelectFold, 0},
    {API_STATUS_COPY_PROTECT, ITEM_vdmFuncSelectCopyProtect, 0},
    {API_STATUS_MANUAL_TRAY_ORIENTATION, ITEM_vdmExtOutput2OrientationManualTray, 0},
    {API_STATUS_FOLDING, ITEM_vdmFunc2SelectFolding, 0},
};

static const UINT32 s_Planes[API_PLANE_ROWS] = {1, 2, 3, 128};

static const ApiColorRow s_Colors[API_COLOR_ROWS] = {
    {0, 0, 0, 0}, {1, 255, 0, 0}, {2, 0, 255, 0}, {3, 0, 0, 255}, {4, 0, 255, 255}, {5, 255, 0, 255}, {6, 255, 255, 0},
};

static ApiLoadShareRow s_LoadShare[API_LOAD_SHARE_ROWS] = {
    {0, 0, 0}, {0, 16, 0}, {1, 1, 0}, {1, 17, 0}, {2, 2, 0}, {3, 18, 0},
};
static const struct {
    UINT32 kind;
    INT32 value;
} s_LoadShareValues[] = {
    {0, 2669}, {1, 2670}, {2, 2671}, {16, 2672}, {17, 2673}, {18, 2674},
};

static const INT32 s_TraySlots[API_TRAY_SLOTS] = {
    1, 3, 2, 256, 261, 262, 263, 0, 0, 0, 0, 0, 0, 298, 295, 296, 287, 288, 289, 290, 0, 0, 0, 0, 0, 11, 0, 4, 4, 286, 0, 0,
};

static const ApiObjectColorRow s_ObjectColors[API_OBJECT_COLOR_ROWS] = {
    {1021, 2258, ITEM_vdmDitherType, ITEM_wdmDitherTypeText, ITEM_wdmDitherTypeLine, ITEM_wdmDitherTypeImage},
    {1021, 2256, ITEM_vdmColorMatchingMode, ITEM_wdmColorMatchingText, ITEM_wdmColorMatchingLine,
     ITEM_wdmColorMatchingImage},
    {1021, 2260, ITEM_vdmColorMode, ITEM_wdmColorModeText, ITEM_wdmColorModeLine, ITEM_wdmColorModeImage},
    {1021, 2574, ITEM_vdmICMIntent, ITEM_wdmICMIntentText, ITEM_wdmICMIntentLine, ITEM_wdmICMIntentImage},
    {1021, 2820, ITEM_vdmQualityFuncColorRevision, ITEM_wdmQualityFuncTextColorRevision,
     ITEM_wdmQualityFuncLineColorRevision, ITEM_wdmQualityFuncImageColorRevision},
    {1038, 2264, ITEM_vdmBrightness, ITEM_wdmBrightnessText, ITEM_wdmBrightnessLine, ITEM_wdmBrightnessImage},
    {1038, 2267, ITEM_vdmContrast, ITEM_wdmContrastText, ITEM_wdmContrastLine, ITEM_wdmContrastImage},
    {1038, 2270, ITEM_vdmSaturation, ITEM_wdmSaturationText, ITEM_wdmSaturationLine, ITEM_wdmSaturationImage},
    {1038, 2273, ITEM_vdmColorBalanceR, ITEM_wdmColorBalanceRText, ITEM_wdmColorBalanceRLine, ITEM_wdmColorBalanceRImage},
    {1038, 2275, ITEM_vdmColorBalanceG, ITEM_wdmColorBalanceGText, ITEM_wdmColorBalanceGLine, ITEM_wdmColorBalanceGImage},
    {1038, 2277, ITEM_vdmColorBalanceB, ITEM_wdmColorBalanceBText, ITEM_wdmColorBalanceBLine, ITEM_wdmColorBalanceBImage},
    {1038, 2263, ITEM_vdmBrightness, ITEM_wdmBrightnessText, ITEM_wdmBrightnessLine, ITEM_wdmBrightnessImage},
    {1038, 2266, ITEM_vdmContrast, ITEM_wdmContrastText, ITEM_wdmContrastLine, ITEM_wdmContrastImage},
    {1038, 2269, ITEM_vdmSaturation, ITEM_wdmSaturationText, ITEM_wdmSaturationLine, ITEM_wdmSaturationImage},
    {1038, 2272, ITEM_vdmColorBalanceR, ITEM_wdmColorBalanceRText, ITEM_wdmColorBalanceRLine, ITEM_wdmColorBalanceRImage},
    {1038, 2274, ITEM_vdmColorBalanceG, ITEM_wdmColorBalanceGText, ITEM_wdmColorBalanceGLine, ITEM_wdmColorBalanceGImage},
    {1038, 2276, ITEM_vdmColorBalanceB, ITEM_wdmColorBalanceBText, ITEM_wdmColorBalanceBLine, ITEM_wdmColorBalanceBImage},
};

static const ApiBidiErrorRow s_BidiErrors[] = {
    {2, 200},  {7, 200}, {5, 200}, {103, 200}, {59, 200}, {101, 200}, {55, 200}, {57, 200}, {8, 200}, {9, 200}, {58, 200},
    {60, 200}, {1, 200}, {6, 200}, {17, 200},  {18, 200}, {14, 201},  {56, 201}, {10, 202}, {102, 0}, {0, 0},
};

const ApiStatusItemRow* ApiGetStatusItemTable(void) { return s_StatusItems; }

UINT16 ApiStatusIdToItem(UINT32 statusId, const ApiStatusItemRow** row)
{
    for (const ApiStatusItemRow& r : s_StatusItems)
        if (r.statusId == statusId) {
            if (row) *row = &r;
            return r.itemId;
        }
    if (row) *row = NULL;
    return 0;
}

const UINT32* ApiGetPlaneTable(void) { return s_Planes; }
const ApiColorRow* ApiGetColorTable(void) { return s_Colors; }

const ApiColorRow* ApiFindColorRow(UINT32 code)
{
    for (const ApiColorRow& r : s_Colors)
        if (r.code == (BYTE)code) return &r;
    return NULL;
}

const INT32* ApiGetTraySlotTable(void) { return s_TraySlots; }

UINT16 ApiMapItemByObject(DriverContext* ctx, UINT16 item, INT32 kind)
{
    if (kind < 0 || kind > 2) return item;
    for (const ApiObjectColorRow& r : s_ObjectColors)
        if (r.item == item) return kind == 0 ? r.textItem : kind == 1 ? r.lineItem : r.imageItem;
    return item;
}

UINT16 ApiMapItemForAdjustObject(DriverContext* ctx, UINT16 item)
{
    if (ItemGetStoredValueById(ctx, ITEM_vdmAdjustMode, NULL) != 1) return item;
    return ApiMapItemByObject(ctx, item, (INT32)ItemGetStoredValueById(ctx, ITEM_vdmAdjustObject, NULL));
}

INT32 ApiMapBidiError(INT32 bidiCode, const ApiBidiErrorRow* table)
{
    if (!table) table = s_BidiErrors;
    for (const ApiBidiErrorRow* r = table; r->bidiCode; r++)
        if (r->bidiCode == bidiCode) return r->apiCode;
    return 200;
}

const ApiLoadShareRow* ApiGetLoadShareTable(void) { return s_LoadShare; }

INT32 ApiLoadShareValue(UINT32 kind)
{
    for (auto& v : s_LoadShareValues)
        if (v.kind == kind) return v.value;
    return 0;
}

// The condition program of the item's node (value 0) or of the value's entry, evaluated: 1 when
// there is none, -1 when the item has no condition record. The seam's default.
// The disable program of the item's node (value 0) or of the value's entry, evaluated: 1
// without program, -1 without node.
static INT32 RuleEvalItemValueCondition(DriverContext* ctx, UINT16 item, INT32 value)
{
    FeatureNode* node = DescFindFeatureNode(item, ctx);
    if (!node) return -1;
    const ConditionProgram* p = DescGetNodeProgram(ctx->image, node, (UINT16)value, DESC_PROGRAM_DISABLE);
    return p ? (INT32)RuleEvaluate(p, ctx) : 1;
}
static ApiItemConditionFn g_Condition = RuleEvalItemValueCondition;

ApiItemConditionFn ApiSetItemConditionFn(ApiItemConditionFn fn)
{
    ApiItemConditionFn old = g_Condition;
    g_Condition = fn ? fn : RuleEvalItemValueCondition;
    return old;
}

INT32 ApiRefreshLoadShareTable(DriverContext* ctx)
{
    for (ApiLoadShareRow& r : s_LoadShare) {
        r.marked = 0;
        if (ctx && g_Condition(ctx, 227, ApiLoadShareValue(r.kind)) == 0) r.marked = 1;  // vdmLoadShare
    }
    return API_LOAD_SHARE_ROWS;
}
