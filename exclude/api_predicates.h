// The description predicates of the application interface: which description node governs an
// item, whether an item or a page control is offered or shown, and the listers of an item's
// description options as 16-bit codes and as names. The capability and status handlers all ask
// these; item ids are settings item ids, and value 0 means the node's own condition.
#pragma once
#include "settings/context/context.h"
#include "description/desc_parse.h"

// ApiIsItemOffered and the listers: leave out options the rules disable (1) or grey (2).
#define API_OFFER_NOT_DISABLED 1
#define API_OFFER_NOT_GREYED 2

VPLX_BEGIN_DECLS
// The node that governs the item: the node named by the symbol of the item's control on its
// page while that page is a document or conditional page whose rule does not disable it, else
// the item's main node; NULL when the item has neither.
const FeatureNode* ApiFindItemNode(UINT16 item, DriverContext* ctx);
// 1 when the item is available, a governing node exists and, with API_OFFER_NOT_DISABLED, the
// rules do not disable value of that node, with API_OFFER_NOT_GREYED, do not grey it; else 0.
INT32 ApiIsItemOffered(DriverContext* ctx, UINT16 item, UINT16 value, INT32 flags);
// 1 when the item's main node exists, a control of the context's pages carries the node's key
// as its symbol and the rules do not disable the node; ApiIsItemShownOnPage looks on one
// page only (0 when the page does not exist).
INT32 ApiIsItemShown(DriverContext* ctx, UINT16 item);
INT32 ApiIsItemShownOnPage(DriverContext* ctx, UINT16 item, UINT16 pageId);
// 0 when the page or its control is missing or the control has no symbol; with
// API_OFFER_NOT_DISABLED 0 unless the rule set of the control's symbol exists and does not
// disable it; with API_OFFER_NOT_GREYED 1 only when that rule set exists and does not grey it;
// else 1.
INT32 ApiIsControlOffered(DriverContext* ctx, UINT16 pageId, UINT16 controlId, INT32 flags);
// The disabled and greyed tests of the rule set with that symbol id for a value: the test's
// answer, -1 when no rule set has that id.
INT32 RuleIsValueDisabledByAltId(UINT16 symbolId, UINT16 value, DriverContext* ctx);
INT32 RuleIsValueHiddenByAltId(UINT16 symbolId, UINT16 value, DriverContext* ctx);
// The stored values (16-bit) of the item's description options in list order: the number
// written into codes (capacity entries; NULL counts). The main node must be a pick-one list
// with options and every option must have a named value symbol, else -1; with
// API_OFFER_NOT_DISABLED the options the rules disable or grey are left out; -1 when none is
// left.
INT32 ApiListValueCodes(DriverContext* ctx, UINT16* codes, INT32 capacity, UINT16 item, INT32 flags);
// The names of the same options: each entry of width characters holds the option's string of
// the language library (decorated), cut to fit and terminated; the count as above, -1 when none.
INT32 ApiListValueNames(DriverContext* ctx, LPWSTR names, INT32 width, INT32 capacity, UINT16 item, INT32 flags);
// The numeric ranges of vdmScaleH and vdmScaleV: {H, V} of the low 16 bits of each record's
// minimum and maximum into the pairs given (either may be NULL); 0 when both are NULL or an
// item has no numeric node with a record.
INT32 RuleGetScaleRanges(DriverContext* ctx, UINT16* minimum, UINT16* maximum);
// The i32 minimum and maximum of the numeric records of vdmMarginOdd and vdmMarginEven, of
// vdmShiftMarginX and vdmShiftMarginY, of vdmCreepMarginInside and vdmCreepMarginOutside, into
// the outputs given (NULL ones are skipped; an item whose two outputs are NULL is not looked
// at): 1, or 0 when every output is NULL or an item asked for has no numeric record.
INT32 RuleGetOddEvenMarginRanges(DriverContext* ctx, INT32* minOdd, INT32* maxOdd, INT32* minEven, INT32* maxEven);
INT32 RuleGetShiftMarginRanges(DriverContext* ctx, INT32* minX, INT32* maxX, INT32* minY, INT32* maxY);
INT32 RuleGetCreepMarginRanges(DriverContext* ctx, INT32* minInside, INT32* maxInside, INT32* minOutside, INT32* maxOutside);
// The option of the item whose value symbol is named and carries the value; 0 when the item has
// no governing node, its main node is no pick-one list with options, or no option matches (the
// walk ends at the first option without a symbol).
UINT16 ApiFindOptionBySymbolValue(DriverContext* ctx, UINT16 item, UINT32 value);
VPLX_END_DECLS
