// The description predicates of the application interface (api_predicates.h).
#include "api_predicates.h"
#include "api_model.h"
#include "settings/items/items.h"
#include "rules/rule_lookup.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "settings/base/static_tables.h"
#include "settings/context/context_pages.h"
#include "settings/tables/name_tables.h"
#include "description/desc_node_rules.h"
#include "rules/rule_eval.h"
#include "rules/rule_option_lists.h"
#include "settings/items/item_tables.h"
#include "settings/resources/res_strings.h"

const FeatureNode* ApiFindItemNode(UINT16 item, DriverContext* ctx)
{
    if (!ctx) return NULL;
    const ItemPlacementRow* place = TblFindItemPlacement(item);
    if (place && place->pageId && place->controlId) {
        PageRow* page = CtxFindPageById(ctx, place->pageId);
        ControlRow* control = page ? CtxFindControlByItem(ctx, page, place->controlId) : NULL;
        if (control && (page->flags & 0x21) && !ItemIsRuleIdDisabled(ctx, page->symbolId)) {
            const FeatureNode* n = DescFindNodeByNameIndex(control->symbolId, ctx);
            if (n) return n;
        }
    }
    return DescGetNodeForItem(item, ctx);
}

INT32 ApiIsItemOffered(DriverContext* ctx, UINT16 item, UINT16 value, INT32 flags)
{
    if (!ctx || !RuleIsItemAvailable(ctx, item)) return 0;
    const FeatureNode* n = ApiFindItemNode(item, ctx);
    if (!n) return 0;
    if ((flags & API_OFFER_NOT_DISABLED) && RuleIsOptionDisabled(n, value, ctx)) return 0;
    if ((flags & API_OFFER_NOT_GREYED) && RuleIsOptionGreyed(n, value, ctx)) return 0;
    return 1;
}

// A control shows the node when its symbol is the node's key (the control lookup by symbol).
static INT32 ShownOn(DriverContext* ctx, UINT16 item, PageRow* onlyPage)
{
    const FeatureNode* n = DescGetNodeForItem(item, ctx);
    if (!n || !CtxFindControlById(ctx, onlyPage, n->key)) return 0;
    return RuleIsOptionDisabled(n, 0, ctx) ? 0 : 1;
}

INT32 ApiIsItemShown(DriverContext* ctx, UINT16 item) { return ctx ? ShownOn(ctx, item, NULL) : 0; }

INT32 ApiIsItemShownOnPage(DriverContext* ctx, UINT16 item, UINT16 pageId)
{
    if (!ctx) return 0;
    PageRow* page = CtxFindPageById(ctx, pageId);
    return page ? ShownOn(ctx, item, page) : 0;
}

INT32 RuleIsValueDisabledByAltId(UINT16 symbolId, UINT16 value, DriverContext* ctx)
{
    const RuleSet* rules = ctx ? DescFindRuleSetByNameIndex(symbolId, ctx) : NULL;
    return rules ? (RuleOptionIsDisabledRec(rules, value, ctx) ? 1 : 0) : -1;
}

INT32 RuleIsValueHiddenByAltId(UINT16 symbolId, UINT16 value, DriverContext* ctx)
{
    const RuleSet* rules = ctx ? DescFindRuleSetByNameIndex(symbolId, ctx) : NULL;
    return rules ? (RuleOptionIsGreyedRec(rules, value, ctx) ? 1 : 0) : -1;
}

INT32 ApiIsControlOffered(DriverContext* ctx, UINT16 pageId, UINT16 controlId, INT32 flags)
{
    if (!ctx) return 0;
    PageRow* page = CtxFindPageById(ctx, pageId);
    ControlRow* control = page ? CtxFindControlByItem(ctx, page, controlId) : NULL;
    if (!control || !control->symbolId) return 0;
    if ((flags & API_OFFER_NOT_DISABLED) && RuleIsValueDisabledByAltId(control->symbolId, 0, ctx) != 0) return 0;
    if (flags & API_OFFER_NOT_GREYED) return RuleIsValueHiddenByAltId(control->symbolId, 0, ctx) == 0 ? 1 : 0;
    return 1;
}

// ---- listers ------------------------------------------------------------------------------------

namespace {

// The walk over the item's options (RuleWalkItemOptions) keeps, with API_OFFER_NOT_DISABLED,
// the options the rules neither disable nor grey.
INT32 WalkFlags(INT32 flags) { return (flags & API_OFFER_NOT_DISABLED) ? RULE_WALK_NOT_DISABLED | RULE_WALK_NOT_GREYED : 0; }

struct CodeList {
    UINT16* codes;
    INT32 capacity;
    INT32 written;
};

void PutCode(void* user, INT32 index, UINT16, const ValueNameRow* symbol)
{
    CodeList* l = (CodeList*)user;
    if (l->codes && index < l->capacity) {
        l->codes[index] = (UINT16)symbol->storedValue;
        l->written++;
    }
}

struct NameList {
    DriverContext* ctx;
    LPWSTR names;
    INT32 width;
    INT32 capacity;
    INT32 written;
};

void PutName(void* user, INT32 index, UINT16 option, const ValueNameRow*)
{
    NameList* l = (NameList*)user;
    if (!l->names || index >= l->capacity) return;
    LPWSTR field = l->names + (SIZE_T)index * (SIZE_T)l->width;
    ZeroMemory(field, (SIZE_T)l->width * sizeof(WCHAR));
    ResLoadString(l->ctx, option, field, l->width, TRUE);
    l->written++;
}

}  // namespace

INT32 ApiListValueCodes(DriverContext* ctx, UINT16* codes, INT32 capacity, UINT16 item, INT32 flags)
{
    CodeList l = {codes, capacity, 0};
    INT32 n = RuleWalkItemOptions(ctx, item, WalkFlags(flags), PutCode, &l);
    return n < 0 || !codes ? n : l.written;
}

INT32 ApiListValueNames(DriverContext* ctx, LPWSTR names, INT32 width, INT32 capacity, UINT16 item, INT32 flags)
{
    if (names && width <= 0) return -1;
    NameList l = {ctx, names, width, capacity, 0};
    INT32 n = RuleWalkItemOptions(ctx, item, WalkFlags(flags), PutName, &l);
    return n < 0 || !names ? n : l.written;
}

UINT16 ApiFindOptionBySymbolValue(DriverContext* ctx, UINT16 item, UINT32 value)
{
    if (!ctx || !ApiFindItemNode(item, ctx)) return 0;
    const FeatureNode* node = DescGetNodeForItem(item, ctx);
    if (!node || DESC_KIND(node->type) != DESC_TYPE_PICKONE || !DescNodeValue(node)) return 0;
    for (const void* e = DescNodeValue(node); e; e = ItemGetNodeValueRecord(node, e)) {
        UINT16 option = ItemGetNodeValue(node, e);
        const ValueNameRow* symbol = CtxFindValueSymbol(item, option);
        if (!symbol) return 0;
        if (symbol->name && symbol->name[0] && (UINT32)symbol->storedValue == value) return option;
    }
    return 0;
}

// The i32 bounds of the numeric records of two items into the outputs asked for; an item whose
// two outputs are NULL is not looked at.
static INT32 PairRanges(DriverContext* ctx, const UINT16 items[2], INT32* out[4])
{
    if (!ctx || (!out[0] && !out[1] && !out[2] && !out[3])) return 0;
    for (int i = 0; i < 2; i++) {
        INT32* lo = out[2 * i];
        INT32* hi = out[2 * i + 1];
        if (!lo && !hi) continue;
        const FeatureNode* n = DescGetNodeForItem(items[i], ctx);
        DescNumericRange r;
        if (!n || !DescGetNodeNumericRange(n, &r)) return 0;
        if (lo) *lo = (INT32)r.minimum;
        if (hi) *hi = (INT32)r.maximum;
    }
    return 1;
}

INT32 RuleGetOddEvenMarginRanges(DriverContext* ctx, INT32* minOdd, INT32* maxOdd, INT32* minEven, INT32* maxEven)
{
    static const UINT16 items[2] = {ITEM_vdmMarginOdd, ITEM_vdmMarginEven};
    INT32* out[4] = {minOdd, maxOdd, minEven, maxEven};
    return PairRanges(ctx, items, out);
}

INT32 RuleGetShiftMarginRanges(DriverContext* ctx, INT32* minX, INT32* maxX, INT32* minY, INT32* maxY)
{
    static const UINT16 items[2] = {ITEM_vdmShiftMarginX, ITEM_vdmShiftMarginY};
    INT32* out[4] = {minX, maxX, minY, maxY};
    return PairRanges(ctx, items, out);
}

INT32 RuleGetCreepMarginRanges(DriverContext* ctx, INT32* minInside, INT32* maxInside, INT32* minOutside, INT32* maxOutside)
{
    static const UINT16 items[2] = {ITEM_vdmCreepMarginInside, ITEM_vdmCreepMarginOutside};
    INT32* out[4] = {minInside, maxInside, minOutside, maxOutside};
    return PairRanges(ctx, items, out);
}

INT32 RuleGetScaleRanges(DriverContext* ctx, UINT16* minimum, UINT16* maximum)
{
    if (!ctx || (!minimum && !maximum)) return 0;
    static const UINT16 items[2] = {ITEM_vdmScaleH, ITEM_vdmScaleV};
    for (int i = 0; i < 2; i++) {
        const FeatureNode* n = DescGetNodeForItem(items[i], ctx);
        DescNumericRange r;
        if (!n || DESC_KIND(n->type) != DESC_TYPE_NUMERIC || !DescGetNodeNumericRange(n, &r)) return 0;
        if (minimum) minimum[i] = (UINT16)r.minimum;
        if (maximum) maximum[i] = (UINT16)r.maximum;
    }
    return 1;
}
