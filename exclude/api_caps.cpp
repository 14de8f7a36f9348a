// The capability items (api_caps.h): the dispatcher, the gate and last-error frame of a
// handler call, the supported bitmap, and the handlers shared by kind with their predicates
// and listers.
#include "api_caps.h"
#include <string.h>
#include "api_allcaps.h"
#include "api_model.h"
#include "api_predicates.h"
#include "api_queue.h"
#include "settings/caps/caps_lists.h"
#include "settings/base/env.h"
#include "settings/items/items.h"
#include "settings/items/item_validate.h"
#include "settings/items/item_pjl_table.h"
#include "rules/rule_lookup.h"
#include "settings/items/item_nodes.h"
#include "settings/base/util.h"
#include "settings/tables/item_ids.h"
#include "description/desc_node_rules.h"
#include "rules/rule_option_lists.h"
#include "rules/rule_values.h"
#include "settings/resources/res_string_ids.h"
#include "settings/resources/res_strings.h"
#include "settings/resources/res_display.h"

// ---- value lists ----------------------------------------------------------------------------------

// The items whose status set takes only a value the model's node offers (the trays, media
// types, output bins and output paper sizes): their lists offer no other.
static const UINT16 kModelCheckedItems[] = {ITEM_dmDefaultSource, ITEM_vdmMediaType, ITEM_vdmOutputTrayID,
                                            ITEM_vdmOutPaperSize};

// A list offers only what can be chosen: of such an item's job-variable values, those its node
// refuses (no option of the model, or one its rules disable) are left out, as the status set
// refuses them. An item without a node keeps its list. The count kept.
static INT32 KeepChoosable(DriverContext* ctx, UINT16 item, INT32* values, INT32 n)
{
    BOOL checked = FALSE;
    for (UINT16 id : kModelCheckedItems) checked = checked || id == item;
    if (!checked) return n;
    INT32 kept = 0;
    for (INT32 i = 0; i < n; i++)
        if (ItemCheckValueAllowed(item, values[i], ctx) != ICHECK_INVALID) values[kept++] = values[i];
    return kept;
}

INT32 ApiCapsSelectableValues(DriverContext* ctx, UINT32* buffer, UINT16 item)
{
    // An item without a job variable would list nothing on every model (staple and punch
    // positions even with the finisher installed): while the model offers the item, its values
    // are those the model's rules enable.
    if (!RuleItemHasJobVariable(item))
        return ApiIsItemOffered(ctx, item, 0, 1) ? ApiCapsEnabledValues(ctx, buffer, item) : 0;
    INT32 n = 0;
    INT32 r = RuleListSelectableValues(ctx, item, 0, NULL, &n);
    if (r != 1 || n <= 0) return r == -1 ? -1 : 0;
    if (n > API_CAPS_MAX_LIST) return -1;
    BOOL trays = item == ITEM_vdmOutputTrayID;
    INT32* values = (INT32*)UtilAllocZero((DWORD)n * sizeof(INT32));
    if (!values) return -1;
    INT32 got = n;
    r = RuleListSelectableValues(ctx, item, n, values, &got);
    if (r != 0 || got != n) {
        UtilFreeGlobal(values);
        return -1;
    }
    n = KeepChoosable(ctx, item, values, n);
    INT32 answer = n;
    if (trays) {
        // The automatic bin first, then the real ones; one real bin is no choice. The count
        // decides first, so that a buffer sized by it is never passed.
        INT32 real = 0;
        for (INT32 i = 0; i < n; i++)
            if (values[i]) values[real++] = values[i];
        answer = real < 2 ? 1 : real + 1;
        if (buffer) {
            buffer[0] = 0;
            for (INT32 i = 1; i < answer; i++) buffer[i] = (UINT32)values[i - 1];
        }
    } else if (buffer) {
        for (INT32 i = 0; i < n; i++) buffer[i] = (UINT32)values[i];
    }
    UtilFreeGlobal(values);
    return answer;
}

INT32 ApiCapsEnabledValues(DriverContext* ctx, UINT32* buffer, UINT16 item)
{
    return RuleListEnabledValues(ctx, buffer, item);
}

BOOL ApiCapsToAnsiField(LPCWSTR text, char* field, INT32 width)
{
    if (!field || width <= 0) return FALSE;
    memset(field, 0, (size_t)width);
    if (!text || !text[0]) return TRUE;
    int need = WideCharToMultiByte(CP_ACP, 0, text, -1, NULL, 0, NULL, NULL);
    if (need <= 0) return FALSE;
    char* full = (char*)UtilAllocZero((DWORD)need);
    if (!full) return FALSE;
    BOOL ok = WideCharToMultiByte(CP_ACP, 0, text, -1, full, need, NULL, NULL) > 0;
    if (ok) {
        size_t n = strlen(full);
        if (n > (size_t)width - 1) n = (size_t)width - 1;
        memcpy(field, full, n);
    }
    UtilFreeGlobal(full);
    return ok;
}

// ---- the shared handlers -------------------------------------------------------------------------

namespace {

// The codes and wide names of one lister (count first, then into a temporary buffer).
struct Listing {
    INT32 count = -1;
    UINT16* codes = nullptr;
    LPWSTR names = nullptr;
    ~Listing()
    {
        if (codes) UtilFreeGlobal(codes);
        if (names) UtilFreeGlobal(names);
    }
};

}  // namespace

INT32 ApiCapsCodeList(DriverContext* ctx, INT32 lister, UINT16 item, UINT16* out, INT32 capacity)
{
    if (lister == API_CAPS_LIST_TRAYS) return CapsListTrayCodes(ctx, out, capacity);
    if (lister == API_CAPS_LIST_OPTIONS) return ApiListValueCodes(ctx, out, capacity, item, 0);
    return CapsListItemCodes(ctx, out, capacity, item);
}

static INT32 ApiCapsNameList(DriverContext* ctx, INT32 lister, UINT16 item, LPWSTR out, INT32 width, INT32 capacity)
{
    if (lister == API_CAPS_LIST_TRAYS) return CapsListTrayNames(ctx, out, width, capacity);
    if (lister == API_CAPS_LIST_OPTIONS) return ApiListValueNames(ctx, out, width, capacity, item, 0);
    return CapsListItemNames(ctx, out, width, capacity, item);
}

namespace {

BOOL FetchListing(DriverContext* ctx, INT32 lister, UINT16 item, INT32 width, Listing* l)
{
    INT32 n = ApiCapsCodeList(ctx, lister, item, NULL, 0);
    INT32 m = ApiCapsNameList(ctx, lister, item, NULL, width, 0);
    if (n < 0 || m < 0 || n != m || n > API_CAPS_MAX_LIST) return FALSE;
    l->count = n;
    if (!n) return TRUE;
    l->codes = (UINT16*)UtilAllocZero((DWORD)n * sizeof(UINT16));
    l->names = (LPWSTR)UtilAllocZero((DWORD)n * (DWORD)width * sizeof(WCHAR));
    if (!l->codes || !l->names) return FALSE;
    return ApiCapsCodeList(ctx, lister, item, l->codes, n) == n &&
           ApiCapsNameList(ctx, lister, item, l->names, width, n) == n;
}

INT32 ApiCapsSelectableValueNames(DriverContext* ctx, const ApiCapsRow* row, char* buffer)
{
    UINT32 width = row->arg;
    INT32 n = ApiCapsSelectableValues(ctx, NULL, row->item);
    if (n <= 0) return -1;
    if (!buffer) return n;
    UINT32* values = (UINT32*)UtilAllocZero((DWORD)n * sizeof(UINT32));
    if (!values) return -1;
    Listing l;
    INT32 answer = -1;
    if (ApiCapsSelectableValues(ctx, values, row->item) == n && FetchListing(ctx, row->arg2, row->item, (INT32)width, &l)) {
        answer = n;
        WCHAR* fallback = (WCHAR*)UtilAllocZero(width * sizeof(WCHAR));
        for (INT32 i = 0; i < n && answer > 0; i++) {
            LPCWSTR name = NULL;
            for (INT32 k = 0; k < l.count && !name; k++)
                if (l.codes[k] == values[i]) name = l.names + (SIZE_T)k * width;
            if (!name && fallback) {
                ResLoadString(ctx, STR_UNNAMED_VALUE, fallback, (INT32)width, TRUE);
                name = fallback;
            }
            WCHAR* field = (WCHAR*)UtilAllocZero((width + 1) * sizeof(WCHAR));
            if (!field || !name) answer = -1;
            else {
                memcpy(field, name, width * sizeof(WCHAR));
                if (!ApiCapsToAnsiField(field, buffer + (SIZE_T)i * width, (INT32)width)) answer = -1;
            }
            if (field) UtilFreeGlobal(field);
        }
        if (fallback) UtilFreeGlobal(fallback);
    }
    UtilFreeGlobal(values);
    return answer;
}

// The option code the item's value map gives a stored value; 0 when none.
UINT16 OptionCodeOf(DriverContext* ctx, UINT16 item, UINT32 value)
{
    const ItemDescriptor* d = ItemFindById(ctx, item);
    const ItemValueMap* map = d && d->aux ? d->aux->valueMap : NULL;
    for (; map && map->optionCode; map++)
        if (map->storedValue == value) return map->optionCode;
    return 0;
}

INT32 ApiCapsEnabledValueNames(DriverContext* ctx, const ApiCapsRow* row, char* buffer)
{
    INT32 width = row->arg, mode = row->arg2;
    if (mode != 0 && mode != 1) return -1;
    INT32 n = ApiCapsEnabledValues(ctx, NULL, row->item);
    if (n == 0) return -1;
    if (!buffer || n < 0) return n;
    UINT32* values = (UINT32*)UtilAllocZero((DWORD)n * sizeof(UINT32));
    WCHAR* text = (WCHAR*)UtilAllocZero((DWORD)(width + 1) * sizeof(WCHAR));
    INT32 answer = values && text && ApiCapsEnabledValues(ctx, values, row->item) == n ? n : -1;
    for (INT32 i = 0; i < n && answer > 0; i++) {
        UINT16 code = OptionCodeOf(ctx, row->item, values[i]);
        if (!code) continue;
        UINT stringId = mode == 0 ? ItemOptionTextStringId(code) : code;
        if (!stringId) continue;
        ResLoadString(ctx, stringId, text, width, TRUE);
        if (!ApiCapsToAnsiField(text, buffer + (SIZE_T)i * (SIZE_T)width, width)) answer = -1;
    }
    if (values) UtilFreeGlobal(values);
    if (text) UtilFreeGlobal(text);
    return answer;
}

// The bounds of an item's numeric record: the margins through their readers, the others from
// their node; FALSE without a record.
BOOL Bounds(DriverContext* ctx, UINT16 item, INT32* lo, INT32* hi)
{
    switch (item) {
    case ITEM_vdmMarginOdd: return RuleGetOddEvenMarginRanges(ctx, lo, hi, NULL, NULL) == 1;
    case ITEM_vdmMarginEven: return RuleGetOddEvenMarginRanges(ctx, NULL, NULL, lo, hi) == 1;
    case ITEM_vdmShiftMarginX: return RuleGetShiftMarginRanges(ctx, lo, hi, NULL, NULL) == 1;
    case ITEM_vdmShiftMarginY: return RuleGetShiftMarginRanges(ctx, NULL, NULL, lo, hi) == 1;
    case ITEM_vdmCreepMarginInside: return RuleGetCreepMarginRanges(ctx, lo, hi, NULL, NULL) == 1;
    case ITEM_vdmCreepMarginOutside: return RuleGetCreepMarginRanges(ctx, NULL, NULL, lo, hi) == 1;
    default: break;
    }
    DescNumericRange range;
    const FeatureNode* node = DescGetNodeForItem(item, ctx);
    if (!node || !DescGetNodeNumericRange(node, &range)) return FALSE;
    *lo = (INT32)range.minimum;
    *hi = (INT32)range.maximum;
    return TRUE;
}

INT32 Range(DriverContext* ctx, const ApiCapsRow* row, BOOL maximum)
{
    INT32 lo = 0, hi = 0;
    BOOL have = Bounds(ctx, row->item, &lo, &hi);
    INT32 v = have ? (maximum ? hi : lo) : 0;
    switch (row->arg) {
    case API_CAPS_UNIT_LOW16: return have ? (INT32)(UINT16)v : 0xFFFF;
    case API_CAPS_UNIT_RAW: return have ? v : -1;
    default:
        if (!have) return -1;
        return v < 0 ? -(INT32)ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)-v, UNIT_DOTS_PER_INCH)
                     : (INT32)ItemDotsToDisplayUnits(UNIT_TENTH_MM, (UINT32)v, UNIT_DOTS_PER_INCH);
    }
}

// The text limit of the node that governs the item on its document page.
INT32 TextLimit(DriverContext* ctx, const ApiCapsRow* row)
{
    const FeatureNode* node = ApiFindItemNode(row->item, ctx);
    if (!node || !DescNodeValue(node)) return 0;
    UINT16 words[2];
    memcpy(words, DescNodeValue(node), sizeof words);
    return words[1];
}

}  // namespace

INT32 ApiCapsRunShared(DriverContext* ctx, const ApiCapsRow* row, void* buffer)
{
    switch (row->kind) {
    case API_CAPS_AVAILABLE: return RuleIsItemAvailable(ctx, row->item) ? 1 : 0;
    case API_CAPS_OFFERED: return ApiIsItemOffered(ctx, row->item, 0, row->arg ? row->arg : 1);
    case API_CAPS_SELECTABLE: return ApiCapsSelectableValues(ctx, (UINT32*)buffer, row->item);
    case API_CAPS_ENABLED: return ApiCapsEnabledValues(ctx, (UINT32*)buffer, row->item);
    case API_CAPS_SELECTABLE_NAMES: return ApiCapsSelectableValueNames(ctx, row, (char*)buffer);
    case API_CAPS_ENABLED_NAMES: return ApiCapsEnabledValueNames(ctx, row, (char*)buffer);
    case API_CAPS_RANGE_MAX: return Range(ctx, row, TRUE);
    case API_CAPS_RANGE_MIN: return Range(ctx, row, FALSE);
    case API_CAPS_TEXT_LIMIT: return TextLimit(ctx, row);
    }
    return 0;
}

// ---- the frame -----------------------------------------------------------------------------------

INT32 ApiCapsSupportedBitmap(ApiHandle handle, void* buffer)
{
    INT32 size = ApiGetCurrentVersion() < 6 ? 32 : 64;
    if (!buffer) return size;
    BYTE* out = (BYTE*)buffer;
    memset(out, 0, (size_t)size);
    INT32 low = ApiStatusLimit(0), high = ApiStatusLimit(1);
    for (INT32 id = 1; id <= low; id++)
        if (id <= size * 8 && ApiIsIdEnabled(handle, 1, (UINT32)id)) out[(id - 1) / 8] |= (BYTE)(0x80 >> ((id - 1) % 8));
    for (INT32 id = 257; id <= high; id++)
        if (id <= size * 8 && ApiIsIdEnabled(handle, 1, (UINT32)id)) out[(id - 1) / 8] |= (BYTE)(0x80 >> ((id - 1) % 8));
    return size;
}

// Row lookup, queue opening, item gate and handler call, with the last error kept unless the
// handler answers -1.
static INT32 ApiCapsCallHandler(ApiHandle handle, UINT32 id, void* buffer)
{
    DriverContext* ctx = ApiContextOf(handle);
    ApiContextState* st = ApiStateOf(handle);
    if (!ctx || !st) return -1;
    const ApiIdRow* idRow = ApiFindCapsRow(id);
    const ApiCapsRow* row = ApiCapsFindHandlerRow(id);
    if (!idRow || !idRow->supported || !row || (row->kind == API_CAPS_SPECIAL && !row->handler)) return 0;
    ApiQueueScope queue(ctx);
    if (!queue.open) {
        ApiSetLastError(handle, API_ERR_GENERAL);
        return -1;
    }
    INT32 answer = 0;
    if (!row->gated || ApiIsItemShown(ctx, row->item)) {
        INT32 before = st->lastError;
        ApiSetLastError(handle, API_ERR_GENERAL);
        answer = row->kind == API_CAPS_SPECIAL ? row->handler(ctx, handle, row, buffer) : ApiCapsRunShared(ctx, row, buffer);
        if (answer != -1) st->lastError = before;
    }
    return answer;
}

INT32 ApiCapsGet(ApiHandle handle, UINT32 id, void* buffer)
{
    if (!handle || !ApiContextOf(handle)) return -1;
    if (id == 0) return ApiCapsSupportedBitmap(handle, buffer);
    if (id == API_CAPS_ALL) return (INT32)ApiBuildAllCaps(handle);
    if (id == API_CAPS_FREE_ALL) return ApiFreeAllCaps(buffer);
    if (!ApiIsIdEnabled(handle, 0, id)) return 0;
    return ApiCapsCallHandler(handle, id, buffer);
}

INT32 ApiGetCaps(ApiHandle handle, UINT32 id, void* buffer)
{
    if (!handle || !ApiContextOf(handle)) return -1;
    EnvLockGlobalMutex(NULL);
    INT32 r = ApiCapsGet(handle, id, buffer);
    EnvUnlockGlobalMutexAfterReading(NULL);  // the capabilities are read, never written
    return r;
}
