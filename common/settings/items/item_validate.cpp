// Item validators: the select state of a stored value against the item's description node and
// rules, the checks that repair or only report, the description default, and the checks of the
// public devmode fields. The fallback table and its walk are item_fallback.cpp.
#include "item_validate.h"
#include "settings/base/ctx_seams.h"
#include "items.h"
#include "settings/base/build_variant.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/tables/item_catalogue.h"

enum {
    PRESET_OPTION_FIRST = 119,  // the description numbers presets 0-15 as 119-134
    PRESET_OPTION_LAST = 134,
    PRESET_OPTION_NONE = 118,  // and "no preset" as 118
    PRESET_NONE = 255,
    NODE_TYPE_HIDDEN = 0x2000,  // a node of unknown type only
};

// ---- nodes ------------------------------------------------------------------------------------

static UINT16 NodeKind(const FeatureNode* n) { return n ? DESC_KIND(n->type) : 0; }

static BOOL IsListKind(UINT16 kind)
{
    return kind == DESC_TYPE_PICKONE || kind == DESC_TYPE_PICKMANY || kind == DESC_TYPE_PICKPAGE ||
           kind == DESC_TYPE_PICKSLOT;
}

static BOOL HasValueMap(const ItemDescriptor* d) { return d && d->aux && d->aux->valueMap; }

// The node the settings code checks an item against.
static FeatureNode* NodeOf(UINT16 id, DriverContext* ctx) { return CtxRules()->nodeForItem(id, ctx); }

// On, and the feature's node is neither disabled nor greyed as a whole: the switch that makes
// a dependent item's rules count.
static BOOL SwitchIsLive(UINT16 id, DriverContext* ctx)
{
    FeatureNode* n = NodeOf(id, ctx);
    return n && !CtxRules()->isOptionDisabled(n, 0, ctx) && !CtxRules()->isOptionGreyed(n, 0, ctx) &&
           ItemGetStoredValueById(ctx, id, NULL) != 0;
}

BOOL ItemIsOptionInList(const void* optionList, LONG_PTR optionValue)
{
    for (const OptionRecord* o = (const OptionRecord*)optionList; o; o = o->next)
        if ((LONG_PTR)o->value == optionValue) return TRUE;
    return FALSE;
}

static BOOL ItemIsBooleanValue(LONG_PTR value) { return value == 0 || value == 1; }

static BOOL ItemIsInNumericRange(const void* numericValue, LONG_PTR value)
{
    const NumericValueRecord* r = (const NumericValueRecord*)numericValue;
    return r && r->minimum <= value && value <= r->maximum;
}

INT32 ItemNupKindFromType(LONG_PTR t)
{
    switch (t) {
    case NUP_TYPE_2A_P:
    case NUP_TYPE_2B_P:
    case NUP_TYPE_2A_L: return NUP_KIND_2IN1;
    case NUP_TYPE_4A:
    case NUP_TYPE_4B:
    case NUP_TYPE_4C:
    case NUP_TYPE_4D: return NUP_KIND_4IN1;
    case NUP_TYPE_9A:
    case NUP_TYPE_9B:
    case NUP_TYPE_9C:
    case NUP_TYPE_9D: return NUP_KIND_9IN1;
    case NUP_TYPE_16A:
    case NUP_TYPE_16B:
    case NUP_TYPE_16C:
    case NUP_TYPE_16D: return NUP_KIND_16IN1;
    case NUP_TYPE_POSTER_2:
    case NUP_TYPE_POSTER_4:
    case NUP_TYPE_POSTER_9: return NUP_KIND_POSTER;
    case NUP_TYPE_161:
    case NUP_TYPE_162:
    case NUP_TYPE_163:
    case NUP_TYPE_164: return NUP_KIND_10;
    case NUP_TYPE_129:
    case NUP_TYPE_130: return NUP_KIND_11;
    default: return NUP_KIND_NONE;
    }
}

// ---- select state ---------------------------------------------------------------------------------

// Steps shared by the full and the plain test: the answer when the node's kind or the value map
// decide it, else -1 with the option value in *option (a list kind with an option list).
static INT32 BaseSelectState(const ItemDescriptor* d, LONG_PTR v, DriverContext* ctx, const FeatureNode* n, LONG_PTR* option)
{
    UINT16 kind = NodeKind(n);
    if (!n) return ISEL_YES;
    if (kind == DESC_TYPE_BOOLEAN) return ItemIsBooleanValue(v) ? ISEL_YES : ISEL_NO;
    if (kind == DESC_TYPE_NUMERIC) return DescNodeValue(n) && ItemIsInNumericRange(DescNodeValue(n), v) ? ISEL_YES : ISEL_NO;
    if (!IsListKind(kind)) return ISEL_YES;
    LONG_PTR o = v;
    if (HasValueMap(d)) {
        o = ItemStoredToOptionValue(ctx, d, v);
        if (o == v && !ItemIsStoredValueListed(ctx, d, v)) return ISEL_NO;
    }
    if (DescNodeValue(n) && !ItemIsOptionInList(DescNodeValue(n), o)) return ISEL_NO;
    *option = o;
    if (!DescNodeValue(n)) return HasValueMap(d) && o != 0 ? ISEL_YES : ISEL_NO;
    return -1;
}

LONG_PTR ItemNupFirstTypeOfKind(LONG_PTR kind, BOOL landscape)
{
    switch (kind) {
    case NUP_KIND_2IN1: return landscape ? NUP_TYPE_2A_L : NUP_TYPE_2A_P;
    case NUP_KIND_4IN1: return NUP_TYPE_4A;
    case NUP_KIND_9IN1: return NUP_TYPE_9A;
    case NUP_KIND_16IN1: return NUP_TYPE_16A;
    case NUP_KIND_POSTER: return NUP_TYPE_POSTER_2;
    case NUP_KIND_10: return landscape ? NUP_TYPE_163 : NUP_TYPE_161;
    case NUP_KIND_11: return landscape ? NUP_TYPE_130 : NUP_TYPE_129;
    default: return NUP_TYPE_NONE;
    }
}

static BOOL PageIsLandscape(DriverContext* ctx)
{
    return ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL) != DMORIENT_PORTRAIT;
}

void ItemTieNupTypeToKind(DriverContext* ctx)
{
    // Under the administrator's N-up lock the kind and its layout both come from the lock.
    if (ItemIsNupKindLocked(ctx)) return;
    LONG_PTR kind = ItemGetStoredValueById(ctx, ITEM_vdmNUPPOSTKind, NULL);
    if (ItemNupKindFromType(ItemGetStoredValueById(ctx, ITEM_vdmNUPType, NULL)) == kind) return;
    LONG_PTR first = ItemNupFirstTypeOfKind(kind, PageIsLandscape(ctx));
    if (first) ItemSetStoredValueById(ctx, ITEM_vdmNUPType, first, NULL);
}

static void SetFirstNupType(DriverContext* ctx, LONG_PTR kind, BOOL landscape)
{
    ItemSetStoredValueById(ctx, ITEM_vdmNUPType, ItemNupFirstTypeOfKind(kind, landscape), NULL);
}

// Keeps the N-up kind (91) and the N-up layout (92) of one another while N-up is on: a layout
// of another kind changes the kind, and a layout that a rule disables falls back to the
// kind's first layout.
static void SyncNup(DriverContext* ctx, const FeatureNode* n, LONG_PTR v, LONG_PTR o)
{
    if (!SwitchIsLive(ITEM_vdmFuncSelectNup, ctx)) return;
    LONG_PTR k = ItemGetStoredValueById(ctx, ITEM_vdmNUPPOSTKind, NULL);
    INT32 b = ItemNupKindFromType(v);
    BOOL landscape = PageIsLandscape(ctx);
    switch (k) {
    case NUP_KIND_2IN1:
    case NUP_KIND_4IN1:
    case NUP_KIND_9IN1:
    case NUP_KIND_16IN1:
    case NUP_KIND_POSTER:
    case NUP_KIND_10:
    case NUP_KIND_11: break;
    default: return;
    }
    if (b == k) {
        if ((k == NUP_KIND_2IN1 || k == NUP_KIND_10 || k == NUP_KIND_11) && CtxRules()->isOptionDisabled(n, (UINT16)o, ctx))
            SetFirstNupType(ctx, k, landscape);
        return;
    }
    if (b != NUP_KIND_NONE) ItemSetStoredValueById(ctx, ITEM_vdmNUPPOSTKind, b, NULL);
    if (b == NUP_KIND_2IN1) SetFirstNupType(ctx, NUP_KIND_2IN1, landscape);
}

// The item whose switch decides whether a rule on the item counts; 0 for other items.
static UINT16 ControllingItem(UINT16 id)
{
    switch (id) {
    case ITEM_vdmDuplexType: return ITEM_vdmFuncSelectDuplex;
    case ITEM_vdmPunchType: return ITEM_vdmFuncSelectPunch;
    case ITEM_vdmStapleType: return ITEM_vdmFuncSelectStaple;
    case ITEM_vdmFoldType: return ITEM_vdmFuncSelectFold;
    case ITEM_vdmCopyProtectTileMask: return ITEM_vdmCopyProtectFuncSelectMaskPattern;
    default: return 0;
    }
}

static BOOL IsColorMatchingItem(UINT16 id)
{
    return id == ITEM_vdmColorMatchingMode || (id >= ITEM_wdmColorMatchingText && id <= ITEM_wdmColorMatchingImage);
}

static INT32 EvaluateSelectState(ItemDescriptor* row, UINT16 id, LONG_PTR v, DriverContext* ctx, FeatureNode* n)
{
    // The colour-matching modes 200-215 are the driver's own; they hold whatever the
    // description lists.
    if (IsColorMatchingItem(id) && v >= 200 && v <= 215 && IsListKind(NodeKind(n)) &&
        (!HasValueMap(row) || ItemIsStoredValueListed(ctx, row, v)))
        return ISEL_YES;
    LONG_PTR o = 0;
    INT32 base = BaseSelectState(row, v, ctx, n, &o);
    if (base >= 0) return base;

    if (id == ITEM_vdmNUPType) {
        SyncNup(ctx, n, v, o);
        return ISEL_YES;
    }
    if (UINT16 control = ControllingItem(id)) {
        return SwitchIsLive(control, ctx) && CtxRules()->isOptionDisabled(n, (UINT16)o, ctx) ? ISEL_DISABLED : ISEL_YES;
    }
    if (CtxRules()->isOptionDisabled(n, (UINT16)o, ctx)) return ISEL_DISABLED;
    if (CtxRules()->isOptionGreyed(n, (UINT16)o, ctx)) return ISEL_GREYED;
    return ISEL_YES;
}

INT32 ItemGetValueSelectState(ItemDescriptor* row, UINT16 id, LONG_PTR v, DriverContext* ctx, FeatureNode* n)
{
    INT32 state = EvaluateSelectState(row, id, v, ctx, n);
    return BuildIsValueAlwaysAllowed(id, v) ? ISEL_YES : state;
}

BOOL ItemIsValueSelectable(ItemDescriptor* row, UINT16 id, LONG_PTR v, DriverContext* ctx)
{
    FeatureNode* n = NodeOf(id, ctx);
    LONG_PTR o = 0;
    INT32 base = BaseSelectState(row, v, ctx, n, &o);
    if (base >= 0) return base == ISEL_YES;
    return !CtxRules()->isOptionDisabled(n, (UINT16)o, ctx);
}

// ---- values from outside --------------------------------------------------------------------------

static BOOL TypeHolds(UINT64 sizeType, LONG_PTR v)
{
    switch (ITEM_TYPE(sizeType)) {
    case ITYPE_S8: return v >= -128 && v <= 127;
    case ITYPE_U8: return v >= 0 && v <= 0xFF;
    case ITYPE_S16: return v >= -32768 && v <= 32767;
    case ITYPE_U16: return v >= 0 && v <= 0xFFFF;
    case ITYPE_S32: return v >= -2147483647L - 1 && v <= 2147483647L;
    case ITYPE_U32: return v >= 0 && v <= 0xFFFFFFFFL;
    default: {
        UINT type = ITEM_TYPE(sizeType);
        return type >= 16 && type <= 47 && (v == 0 || v == 1);
    }
    }
}

BOOL ItemSetCheckedValue(DriverContext* ctx, ItemDescriptor* row, LONG_PTR value)
{
    if (!ctx || !row || ItemIsListId(row->id) || !TypeHolds(row->sizeType, value)) return FALSE;
    if (ItemCheckValueAllowed((UINT16)row->id, value, ctx) == ICHECK_INVALID) return FALSE;
    return ItemWriteStoredValue(ctx, row, value);
}

// ---- repair ---------------------------------------------------------------------------------------

void ItemSetDescriptionDefault(DriverContext* ctx, ItemDescriptor* row)
{
    if (!row) return;
    // Text items take their default as a string number (never as an address).
    ItemSetOptionValueOrText(ctx, (UINT16)row->id, DescGetFeatureDefault((UINT16)row->id, ctx));
}

// A preset number stored as the description's option code still names its preset; anything
// that is no preset number and not "none" becomes preset 0.
static void RepairPreset(DriverContext* ctx, ItemDescriptor* d, LONG_PTR v)
{
    LONG_PTR p = v;
    if (v >= PRESET_OPTION_FIRST && v <= PRESET_OPTION_LAST) p = v - PRESET_OPTION_FIRST;
    else if (v == PRESET_OPTION_NONE) p = PRESET_NONE;
    if ((p >= 0 && p <= 127) || (p & 0xFF) == PRESET_NONE) return;
    ItemSetOptionValue(ctx, d, 0);
}

// Item row and node of a check: the check result 2 or 3 when one is missing, else 1.
static INT32 CheckRow(const ItemDescriptor* d, UINT16 id, DriverContext* ctx, FeatureNode** n, BOOL hiddenIsNone)
{
    if (!d || !d->symbolId) return ICHECK_NO_CONTROL;
    *n = NodeOf(id, ctx);
    if (!*n || (hiddenIsNone && (*n)->type == NODE_TYPE_HIDDEN)) return ICHECK_NO_NODE;
    return ICHECK_VALID;
}

static INT32 CheckTarget(UINT16 id, DriverContext* ctx, ItemDescriptor** d, FeatureNode** n, BOOL hiddenIsNone)
{
    *d = ItemFindById(ctx, id);
    return CheckRow(*d, id, ctx, n, hiddenIsNone);
}

INT32 ItemValidateAndFix(UINT16 id, LONG_PTR v, DriverContext* ctx)
{
    return ItemValidateRowAndFix(ItemFindById(ctx, id), id, v, ctx);
}

INT32 ItemValidateRowAndFix(ItemDescriptor* d, UINT16 id, LONG_PTR v, DriverContext* ctx)
{
    FeatureNode* n;
    INT32 r = CheckRow(d, id, ctx, &n, FALSE);
    if (r != ICHECK_VALID) return r;
    INT32 s = ItemGetValueSelectState(d, id, v, ctx, n);
    if (s == ISEL_YES || s == ISEL_GREYED) return ICHECK_VALID;
    if (id == ITEM_vdmPresetNo) {
        RepairPreset(ctx, d, v);
        return ICHECK_VALID;
    }
    UINT32 flags = CtxGetMergeFlags(ctx);
    if (s == ISEL_DISABLED && (flags & ITEM_MERGE_KEEP_DISABLED)) return ICHECK_VALID;
    if ((flags & ITEM_MERGE_CLAMP_SCALE) && (id == ITEM_vdmScaleH || id == ITEM_vdmScaleV) &&
        NodeKind(n) == DESC_TYPE_NUMERIC && DescNodeValue(n)) {
        const NumericValueRecord* range = (const NumericValueRecord*)DescNodeValue(n);
        LONG_PTR o = ItemStoredToOptionValue(ctx, d, v);
        if (o < range->minimum) ItemSetOptionValue(ctx, d, range->minimum);
        else if (o > range->maximum) ItemSetOptionValue(ctx, d, range->maximum);
        else ItemSetDescriptionDefault(ctx, d);
        return ICHECK_VALID;
    }
    ItemSetDescriptionDefault(ctx, d);
    return ICHECK_VALID;
}

INT32 ItemCheckValueAllowed(UINT16 id, LONG_PTR v, DriverContext* ctx)
{
    ItemDescriptor* d;
    FeatureNode* n;
    INT32 r = CheckTarget(id, ctx, &d, &n, FALSE);
    if (r != ICHECK_VALID) return r;
    INT32 s = ItemGetValueSelectState(d, id, v, ctx, n);
    return s == ISEL_YES || s == ISEL_GREYED ? ICHECK_VALID : ICHECK_INVALID;
}

INT32 ItemValidateListValue(UINT16 id, LONG_PTR v, DriverContext* ctx)
{
    ItemDescriptor* d;
    FeatureNode* n;
    INT32 r = CheckTarget(id, ctx, &d, &n, TRUE);
    if (r != ICHECK_VALID) return r;
    if (ItemIsValueSelectable(d, id, v, ctx)) return ICHECK_VALID;
    if (HasValueMap(d) && (n->type & (DESC_TYPE_PICKONE | DESC_TYPE_PICKMANY)))
        return ItemIsStoredValueListed(ctx, d, v) ? ICHECK_VALID : ICHECK_INVALID;
    if (id == ITEM_vdmPresetNo) RepairPreset(ctx, d, v);
    else ItemSetDescriptionDefault(ctx, d);
    return ICHECK_VALID;
}

INT32 ItemCheckListValue(UINT16 id, LONG_PTR v, DriverContext* ctx)
{
    ItemDescriptor* d;
    FeatureNode* n;
    INT32 r = CheckTarget(id, ctx, &d, &n, TRUE);
    if (r != ICHECK_VALID) return r;
    return ItemIsValueSelectable(d, id, v, ctx) ? ICHECK_VALID : ICHECK_INVALID;
}

// ---- public fields -----------------------------------------------------------------------------------

// How one public field is checked: its item's list check first; without a control or node the
// fixed set (a range, one extra value, the item's allowed values).
typedef struct _PublicFieldRule {
    UINT16 itemId;
    BOOL repairs;     // ItemValidateListValue instead of ItemCheckListValue
    INT32 low, high;  // low > high: no range
    INT32 extra;      // 0: none
    BOOL allowed;     // the item's allowed-value list counts
} PublicFieldRule;

static const PublicFieldRule g_DefaultSource = {13, FALSE, 1, 15, 0, TRUE};
static const PublicFieldRule g_Orientation = {7, TRUE, 1, 2, 0, FALSE};
static const PublicFieldRule g_PaperSize = {8, FALSE, 1, 0, 0, FALSE};
static const PublicFieldRule g_PrintQuality = {14, FALSE, 1, 0, 0, TRUE};
static const PublicFieldRule g_Duplex = {16, FALSE, 1, 3, 0, FALSE};
static const PublicFieldRule g_Color = {15, FALSE, 1, 2, 0, FALSE};
static const PublicFieldRule g_TTOption = {18, FALSE, 1, 4, 0, FALSE};
static const PublicFieldRule g_ICMMethod = {27, FALSE, 1, 4, 0, TRUE};
static const PublicFieldRule g_ICMIntent = {28, FALSE, 1, 2, 0, TRUE};
static const PublicFieldRule g_MediaType = {29, FALSE, 1, 3, 0, TRUE};
static const PublicFieldRule g_DitherType = {30, FALSE, 1, 4, 10, TRUE};

static BOOL CheckPublicField(const PublicFieldRule* r, LONG_PTR v, DriverContext* ctx)
{
    INT32 answer = r->repairs ? ItemValidateListValue(r->itemId, v, ctx) : ItemCheckListValue(r->itemId, v, ctx);
    if (answer == ICHECK_VALID) return TRUE;
    if (answer == ICHECK_INVALID) return FALSE;
    if (r->low <= r->high && v >= r->low && v <= r->high) return TRUE;
    if (r->extra && v == r->extra) return TRUE;
    return r->allowed && v >= 0 && v <= 0xFFFFFFFF && TblIsValueAllowed(r->itemId, (DWORD)v);
}

BOOL ItemIsDefaultSourceValid(LONG_PTR v, DriverContext* ctx) { return CheckPublicField(&g_DefaultSource, v, ctx); }
BOOL ItemIsOrientationValid(LONG_PTR v, DriverContext* ctx) { return CheckPublicField(&g_Orientation, v, ctx); }
BOOL ItemIsPaperSizeValid(LONG_PTR v, DriverContext* ctx) { return CheckPublicField(&g_PaperSize, v, ctx); }
BOOL ItemIsPrintQualityValid(LONG_PTR v, DriverContext* ctx) { return CheckPublicField(&g_PrintQuality, v, ctx); }
BOOL ItemIsDuplexValid(LONG_PTR v, DriverContext* ctx) { return CheckPublicField(&g_Duplex, v, ctx); }
BOOL ItemIsColorValid(LONG_PTR v, DriverContext* ctx) { return CheckPublicField(&g_Color, v, ctx); }
BOOL ItemIsTTOptionValid(LONG_PTR v, DriverContext* ctx) { return CheckPublicField(&g_TTOption, v, ctx); }
BOOL ItemIsICMMethodValid(LONG_PTR v, DriverContext* ctx) { return CheckPublicField(&g_ICMMethod, v, ctx); }
BOOL ItemIsICMIntentValid(LONG_PTR v, DriverContext* ctx) { return CheckPublicField(&g_ICMIntent, v, ctx); }
BOOL ItemIsMediaTypeValid(LONG_PTR v, DriverContext* ctx) { return CheckPublicField(&g_MediaType, v, ctx); }
BOOL ItemIsDitherTypeValid(LONG_PTR v, DriverContext* ctx) { return CheckPublicField(&g_DitherType, v, ctx); }

BOOL ItemIsPaperIdValue(LONG_PTR paperId)
{
    if (paperId >= 1 && paperId <= 118) return TRUE;
    return paperId > 0 && paperId <= 0xFFFFFFFF && TblIsValueAllowed(ITEM_dmPaperSize, (DWORD)paperId);
}
