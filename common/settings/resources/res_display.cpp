// What the property pages show for a setting without its own control: the display text of an
// item's value by the kind of its description node (the option's resource string, on or off,
// a number in the display unit with the node's unit text, a text, the stamp kind and name),
// and the display-unit limits of a numeric control.
#include <strsafe.h>
#include "res_display.h"
#include "settings/items/items.h"
#include "settings/context/context_pages.h"
#include "settings/base/ctx_seams.h"
#include "res_strings.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "res_string_ids.h"
#include "settings/context/context_control_ids.h"

// Resource strings of the display texts.
enum {
    IDS_DISPLAY_UNKNOWN = 96,
};

// Option codes shown through another resource string than their own; a row with first number 0
// ends the table.
typedef struct _OptionTextRow {
    UINT16 option;
    UINT16 stringId;
} OptionTextRow;

static const OptionTextRow g_OptionTexts[] = {
    {2284, 261},   {2285, 262},   {2286, 263},   {2431, 1012},  {2435, 1013},  {2436, 1014},  {2447, 1018},  {2448, 1019},
    {2747, 1130},  {2746, 1131},  {2745, 1132},  {2856, 1143},  {2857, 1144},  {2122, 60401}, {2126, 60402}, {2127, 60403},
    {2128, 60404}, {2481, 491},   {2565, 60405}, {2883, 13014}, {2131, 60407}, {2132, 60405}, {2026, 13479}, {2027, 13480},
    {2701, 13463}, {2702, 13464}, {2514, 13467}, {2515, 13468}, {3087, 13469}, {3088, 13470}, {2669, 92},    {2670, 13471},
    {2671, 13472}, {2672, 92},    {2673, 13471}, {2674, 13473}, {2184, 13474}, {2186, 13475}, {2185, 13476}, {2840, 13463},
    {2841, 13464}, {3053, 13477}, {3055, 13478}, {3197, 13537}, {3169, 13493}, {3170, 13494}, {3171, 13495}, {2001, 13376},
    {3217, 13644}, {3218, 13645}, {3219, 13646}, {3220, 13647}, {3221, 13648}, {3222, 13649}, {3224, 13650}, {3226, 13651},
    {3228, 13652}, {0, 0},
};

// Resource strings are loaded whole into a buffer of their own and then cut to the caller's.
static void LoadText(DriverContext* ctx, UINT id, LPWSTR buf, INT32 size)
{
    WCHAR text[CTX_SCRATCH_CHARS];
    ResLoadString(ctx, id, text, CTX_SCRATCH_CHARS, FALSE);
    StringCchCopyW(buf, (size_t)size, text);
}

UINT16 ItemOptionTextStringId(UINT32 option)
{
    if (!option) return 0;
    for (const OptionTextRow* r = g_OptionTexts; r->option; r++)
        if (r->option == option) return r->stringId;
    return 0;
}

static void ListText(DriverContext* ctx, LONG_PTR value, LPWSTR buf, INT32 size)
{
    UINT32 id = (UINT32)value;
    if (UINT16 named = ItemOptionTextStringId(id)) id = named;
    WCHAR text[CTX_SCRATCH_CHARS];
    ResLoadString(ctx, id, text, CTX_SCRATCH_CHARS, FALSE);
    if (text[0]) StringCchCopyW(buf, (size_t)size, text);
    else StringCchPrintfW(buf, (size_t)size, TEXT("%d is not string-ID"), (int)id);
}

static void NumberText(DriverContext* ctx, const FeatureNode* node, const ItemDescriptor* d, LONG_PTR value, LPWSTR buf,
                       INT32 size)
{
    WCHAR number[32];
    if (d && (d->runtimeFlags & ITEM_RT_DISPLAY_UNITS)) {
        LONG v = ItemGetInDisplayUnits(ctx, 0, (LONG)value);
        if (ItemIsUnitMillimetre(ctx)) StringCchPrintfW(number, 32, TEXT("%ld.%01d"), (LONG)(v / 10), (int)(v % 10));
        else StringCchPrintfW(number, 32, TEXT("%ld.%02d"), (LONG)(v / 100), (int)(v % 100));
    } else {
        StringCchPrintfW(number, 32, TEXT("%d"), (int)value);
    }
    if (ItemLanguageUsesDecimalComma(ctx)) ResUseDecimalComma(number);
    StringCchCopyW(buf, (size_t)size, number);
    DescNumericRange range;
    if (DescGetNodeNumericRange(node, &range) && range.unitTextId) {
        WCHAR unit[CTX_SCRATCH_CHARS];
        ResLoadString(ctx, range.unitTextId, unit, CTX_SCRATCH_CHARS, FALSE);
        StringCchCatW(buf, (size_t)size, unit);
    }
}

// The text of an item, read into a buffer as large as the item needs and cut to the caller's.
static void CopyItemText(DriverContext* ctx, const ItemDescriptor* d, UINT16 controlId, LPWSTR buf, INT32 size)
{
    UINT capacity = ItemStringCapacity(d);
    if (!capacity) return;
    LPWSTR text = (LPWSTR)UtilAllocZero(capacity * (DWORD)sizeof(WCHAR));
    if (!text) return;
    BYTE* read = controlId ? ItemGetStringViaControl(ctx, controlId, text) : ItemGetString(ctx, d, text);
    if (read) StringCchCopyW(buf, (size_t)size, text);
    UtilFreeGlobal(text);
}

// The item behind the first control with that dialog control id in any page, or NULL.
static const ItemDescriptor* ControlIdItem(DriverContext* ctx, UINT16 controlId)
{
    ControlRow* c = CtxFindControlByItem(ctx, NULL, controlId);
    if (!c) return NULL;
    return c->item ? c->item : ItemFindBySymbolCode(ctx, c->symbolId);
}

static BOOL IsTextType(UINT type)
{
    return type == ITYPE_TEXT || type == ITYPE_WTEXT || type == ITYPE_TEXT7 || type == ITYPE_WTEXT8;
}

static void OtherText(DriverContext* ctx, const ItemDescriptor* d, LONG_PTR value, LPWSTR buf, INT32 size)
{
    UINT64 id = d ? d->id : 0;
    if (id == ITEM_vdmWmKind) {
        switch (value) {
        case 1: StringCchCopyW(buf, (size_t)size, TEXT("文字ｽﾀﾝﾌﾟ")); return;
        case 2: StringCchCopyW(buf, (size_t)size, TEXT("ｲﾒｰｼﾞｽﾀﾝﾌﾟ")); return;
        case 3: StringCchCopyW(buf, (size_t)size, TEXT("合成")); return;
        }
        LoadText(ctx, IDS_DISPLAY_UNKNOWN, buf, size);
    } else if (id == ITEM_vdmWmID) {
        UINT16 controlId;
        switch (ItemGetOptionValueById(ctx, ITEM_vdmWmKind, NULL)) {
        case 1: controlId = CTL_STAMP_CHAR_NAME; break;
        case 2: controlId = CTL_STAMP_IMAGE_NAME; break;
        case 3: controlId = CTL_OVERLAY_NAME; break;
        default: LoadText(ctx, IDS_DISPLAY_UNKNOWN, buf, size); return;
        }
        CopyItemText(ctx, ControlIdItem(ctx, controlId), controlId, buf, size);
    } else if (d && IsTextType(ITEM_TYPE(d->sizeType))) {
        // A text setting shows its text, never the address its value reads as.
        CopyItemText(ctx, d, 0, buf, size);
    } else if (d && d->aux && d->aux->valueMap) {
        // A setting without a node of its own whose values stand for options (the per-object
        // quality settings, the interface mode, load sharing) shows its option's string as a
        // list does; a value its list does not name shows the text of an unknown value.
        if (ItemIsStoredValueListed(ctx, d, ItemReadStoredValue(ctx, d))) ListText(ctx, value, buf, size);
        else LoadText(ctx, IDS_DISPLAY_UNKNOWN, buf, size);
    } else {
        StringCchPrintfW(buf, (size_t)size, TEXT("%d"), (int)value);
    }
}

INT32 ItemDisplayText(DriverContext* ctx, UINT16 symbolId, LPWSTR buf, INT32 size)
{
    if (!buf || size <= 0) return 0;
    buf[0] = 0;
    const FeatureNode* node = ItemGetFeatureNode(ctx, symbolId);
    ItemDescriptor* d = NULL;
    LONG_PTR value = ItemGetOptionValueBySymbol(ctx, symbolId, &d);
    // A symbol without a node shows what the other kinds show.
    switch (DescNodeKind(node)) {
    case DESC_TYPE_PICKONE:
    case DESC_TYPE_PICKMANY: ListText(ctx, value, buf, size); break;
    case DESC_TYPE_BOOLEAN: LoadText(ctx, value ? STR_ON : STR_OFF, buf, size); break;
    case DESC_TYPE_NUMERIC: NumberText(ctx, node, d, value, buf, size); break;
    case DESC_TYPE_STRING: CopyItemText(ctx, d, 0, buf, size); break;
    default: OtherText(ctx, d, value, buf, size); break;
    }
    INT32 n = 0;
    while (n < size - 1 && buf[n]) n++;
    buf[n] = 0;
    return n;
}

// ---- control limits ---------------------------------------------------------------------------

BOOL ItemGetControlLimits(DriverContext* ctx, const ControlRow* control, LONG* minimum, LONG* maximum)
{
    if (!control) return FALSE;
    LONG first = 0, second = 0;
    if (CtxModules()->sizeControlLimits(ctx, control, &first, &second)) {
        if (maximum) *maximum = ItemGetInDisplayUnits(ctx, 0, first);
        if (minimum) *minimum = ItemGetInDisplayUnits(ctx, 0, second);
        return TRUE;
    }
    DescNumericRange range;
    if (!DescGetNodeNumericRange(control->node, &range)) return FALSE;
    // Only values inside the range may be offered: the maximum is rounded down and the minimum
    // up wherever the display unit does not meet the dot count exactly.
    LONG hi = ItemGetInDisplayUnits(ctx, 0, range.maximum);
    if (ItemSetFromDisplayUnits(ctx, 0, hi) > range.maximum) hi--;
    LONG lo = ItemGetInDisplayUnits(ctx, 0, range.minimum);
    if (ItemSetFromDisplayUnits(ctx, 0, lo) < range.minimum) lo++;
    if (minimum) *minimum = lo;
    if (maximum) *maximum = hi;
    return TRUE;
}
