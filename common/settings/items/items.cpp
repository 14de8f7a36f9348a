// Items: lookup by id and symbol, value addresses, typed reads and writes of the three copies
// of the settings, and the mapping between stored values and option codes.
#include "items.h"
#include "item_validate.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/context/context_internal.h"
#include "settings/base/static_tables.h"
#include "settings/context/context_pages.h"
#include "item_string_hooks.h"
#include "settings/context/context_hooks.h"
#include "settings/base/util.h"
#include "settings/tables/item_catalogue.h"
#include "settings/tables/name_tables.h"
#include "settings/base/template_context.h"

// ---- section bases ------------------------------------------------------------------------------

static const UINT16 g_SectionBase[4] = {0, VB_SECTION1_BASE, VB_SECTION2_BASE, VB_SECTION3_BASE};
static const UINT16 g_SectionSize[4] = {0, VB_SECTION1_SIZE, VB_SECTION2_SIZE, VB_SECTION3_SIZE};
static const UINT16 g_SectionWord[4] = {0, VB_OFS_SECTION1_WORD, VB_OFS_SECTION2_WORD, VB_OFS_SECTION3_WORD};

void VbWriteSectionBases(SettingsValueBlock* block)
{
    if (!block) return;
    for (int s = 1; s <= 3; s++) VbPutU16(VbBytes(block) + g_SectionWord[s], g_SectionBase[s]);
}

BOOL VbSectionBaseIsValid(const SettingsValueBlock* block, UINT section)
{
    if (!block || section < 1 || section > 3) return FALSE;
    return VbGetU16(VbBytes(block) + g_SectionWord[section]) == g_SectionBase[section];
}

// ---- lookup ---------------------------------------------------------------------------------------

ItemDescriptor* ItemFindById(DriverContext* ctx, UINT16 id)
{
    DriverContext* c = CtxOrTemplate(ctx);
    ItemTable* t = c->items;
    if (!id || !t || !t->rows || t->count <= 0) return NULL;
    ItemDescriptor* rows = t->rows;
    INT count = t->count;

    // Direct index over the two dense runs; the gap position is the static table's.
    UINT mapped = id > 10000 ? (UINT)id - 10000 + (UINT)TblGetStaticItemGap() : (UINT)id;
    if (mapped >= 1 && mapped <= (UINT)count && rows[mapped - 1].id == id) return &rows[mapped - 1];

    // A table with holes: the first row, the last row, a binary search, a backward scan.
    if (rows[0].id == id) return &rows[0];
    if (rows[count - 1].id == id) return &rows[count - 1];
    INT lo = 0, hi = count - 1;
    while (lo <= hi) {
        INT mid = lo + (hi - lo) / 2;
        if (rows[mid].id == id) return &rows[mid];
        if (rows[mid].id < id) lo = mid + 1;
        else hi = mid - 1;
    }
    for (INT i = count - 1; i >= 0; i--)
        if (rows[i].id == id) return &rows[i];
    return NULL;
}

LPCWSTR ItemGetKeyName(DriverContext* ctx, UINT16 itemId)
{
    ItemDescriptor* d = ItemFindById(ctx, itemId);
    return d && d->aux ? d->aux->itemName : NULL;
}

ItemDescriptor* ItemFindBySymbolCode(DriverContext* ctx, UINT16 symbolId)
{
    DriverContext* c = CtxOrTemplate(ctx);
    ItemTable* t = c->items;
    if (!symbolId || !t || !t->rows) return NULL;
    for (INT i = 0; i < t->count; i++)
        if (t->rows[i].symbolId == symbolId) return &t->rows[i];
    const SymbolRow* s = CtxFindSymbolByCode(symbolId);
    return s && s->itemId ? ItemFindById(c, s->itemId) : NULL;
}

enum { SYMBOL_CODES = 0x10000 };

// Entry k: 1 + the first row whose symbol is k, or 0.
UINT32* ItemBuildSymbolIndex(DriverContext* ctx)
{
    DriverContext* c = CtxOrTemplate(ctx);
    ItemTable* t = c->items;
    if (!t || !t->rows) return NULL;
    UINT32* index = (UINT32*)UtilAllocZero(SYMBOL_CODES * sizeof(UINT32));
    if (!index) return NULL;
    for (INT i = t->count - 1; i >= 0; i--)
        if (t->rows[i].symbolId && t->rows[i].symbolId < SYMBOL_CODES) index[t->rows[i].symbolId] = (UINT32)i + 1;
    return index;
}

ItemDescriptor* ItemFindBySymbolCodeIn(DriverContext* ctx, const UINT32* index, UINT16 symbolId)
{
    if (!index) return ItemFindBySymbolCode(ctx, symbolId);
    DriverContext* c = CtxOrTemplate(ctx);
    ItemTable* t = c->items;
    if (!symbolId || !t || !t->rows) return NULL;
    if (index[symbolId]) return &t->rows[index[symbolId] - 1];
    const SymbolRow* s = CtxFindSymbolByCode(symbolId);
    return s && s->itemId ? ItemFindById(c, s->itemId) : NULL;
}

void ItemFreeSymbolIndex(UINT32* index)
{
    if (index) UtilFreeGlobal(index);
}

BOOL ItemIsListId(UINT64 id)
{
    return id == ITEM_vdmFontTable || id == ITEM_vdmDeviceFont || id == ITEM_vdmOptionFont || id == ITEM_vdmInstOptionFont;
}

BYTE* ItemListSlot(SettingsValueBlock* block, UINT16 id)
{
    if (!block) return NULL;
    int slot = id == ITEM_vdmDeviceFont ? 1 : id == ITEM_vdmOptionFont ? 2 : id == ITEM_vdmInstOptionFont ? 3 : 0;
    return VbBytes(block) + VB_OFS_LIST_SLOTS + 8 * slot;
}

// The value's address in a block. The section base is the fixed one, and only a block whose
// own base word agrees has a value there: a word copied in from an outside devmode never moves
// an item outside the block.
BYTE* ItemBlockValuePtr(SettingsValueBlock* block, const ItemDescriptor* d)
{
    if (!block || !d) return NULL;
    UINT section = ITEM_SECTION(d->sizeType);
    if (section == 0 || !VbSectionBaseIsValid(block, section)) return NULL;
    UINT64 size = ITEM_SIZE(d->sizeType);
    if (d->offset > g_SectionSize[section] || size > g_SectionSize[section] - d->offset) return NULL;
    return VbBytes(block) + g_SectionBase[section] + d->offset;
}

BYTE* ItemValuePtr(DriverContext* ctx, const ItemDescriptor* d)
{
    return d ? ItemBlockValuePtr(CtxOrTemplate(ctx)->values, d) : NULL;
}

BYTE* ItemAppliedValuePtr(DriverContext* ctx, const ItemDescriptor* d)
{
    DriverContext* c = CtxOrTemplate(ctx);
    return d && c->work ? ItemBlockValuePtr(c->work->savedBlock, d) : NULL;
}

BYTE* ItemDefaultValuePtr(DriverContext* ctx, const ItemDescriptor* d)
{
    DriverContext* c = CtxOrTemplate(ctx);
    return d && c->work ? ItemBlockValuePtr(c->work->defaultBlock, d) : NULL;
}

// ---- typed access ---------------------------------------------------------------------------------

static LONG_PTR ReadTyped(const BYTE* p, UINT64 sizeType)
{
    UINT type = ITEM_TYPE(sizeType);
    UINT size = ITEM_SIZE(sizeType);
    switch (type) {
    case ITYPE_S8: return (INT8)p[0];
    case ITYPE_S16: return (INT16)VbGetU16(p);
    case ITYPE_S32: return (INT32)VbGetU32(p);
    case ITYPE_U8: return p[0];
    case ITYPE_U16: return VbGetU16(p);
    case ITYPE_U32: return VbGetU32(p);
    default:
        if (type >= 16 && type <= 47) {
            UINT bit = type - 16;
            if (bit / 8 >= size) return 0;
            return (p[bit / 8] >> (bit % 8)) & 1;
        }
        return (LONG_PTR)p;
    }
}

static void WriteTyped(BYTE* p, UINT64 sizeType, LONG_PTR value)
{
    UINT type = ITEM_TYPE(sizeType);
    UINT size = ITEM_SIZE(sizeType);
    switch (type) {
    case ITYPE_S8:
    case ITYPE_U8: p[0] = (BYTE)value; return;
    case ITYPE_S16:
    case ITYPE_U16: VbPutU16(p, (UINT16)value); return;
    case ITYPE_S32:
    case ITYPE_U32: VbPutU32(p, (UINT32)value); return;
    default:
        if (type >= 16 && type <= 47) {
            UINT bit = type - 16;
            if (bit / 8 >= size) return;
            if (value) p[bit / 8] |= (BYTE)(1u << (bit % 8));
            else p[bit / 8] &= (BYTE) ~(1u << (bit % 8));
            return;
        }
        if (value) memmove(p, (const void*)value, size);
        else memset(p, 0, size);
        return;
    }
}

LONG_PTR ItemReadBlockValue(SettingsValueBlock* block, const ItemDescriptor* d)
{
    if (!block || !d) return 0;
    if (ItemIsListId(d->id)) return (LONG_PTR)VbGetPtr(ItemListSlot(block, (UINT16)d->id));
    const BYTE* p = ItemBlockValuePtr(block, d);
    return p ? ReadTyped(p, d->sizeType) : 0;
}

BOOL ItemWriteBlockValue(SettingsValueBlock* block, const ItemDescriptor* d, LONG_PTR value)
{
    if (!block || !d) return FALSE;
    if (ItemIsListId(d->id)) {
        VbPutPtr(ItemListSlot(block, (UINT16)d->id), (const void*)value);
        return TRUE;
    }
    BYTE* p = ItemBlockValuePtr(block, d);
    if (!p) return FALSE;
    WriteTyped(p, d->sizeType, value);
    return TRUE;
}

LONG_PTR ItemReadStoredValue(DriverContext* ctx, const ItemDescriptor* d)
{
    return ItemReadBlockValue(CtxOrTemplate(ctx)->values, d);
}

LONG_PTR ItemReadAppliedValue(DriverContext* ctx, const ItemDescriptor* d)
{
    DriverContext* c = CtxOrTemplate(ctx);
    return c->work ? ItemReadBlockValue(c->work->savedBlock, d) : 0;
}

static LONG_PTR ItemReadLockDefaultValue(DriverContext* ctx, const ItemDescriptor* d)
{
    DriverContext* c = CtxOrTemplate(ctx);
    return c->work ? ItemReadBlockValue(c->work->defaultBlock, d) : 0;
}

BOOL ItemWriteStoredValue(DriverContext* ctx, ItemDescriptor* d, LONG_PTR value)
{
    // The template is shared by every thread and never written.
    if (!ctx || !d || CtxIsTemplate(ctx) || !ctx->values) return FALSE;
    // The list pointers go to their slots, unmarked. The block is tested before the store.
    if (ItemIsListId(d->id)) return ItemWriteBlockValue(ctx->values, d, value);
    BYTE* p = ItemBlockValuePtr(ctx->values, d);
    if (!p) return FALSE;
    WriteTyped(p, d->sizeType, value);
    d->stateBits = (d->stateBits & ~ITEM_STATE_WRITTEN_MASK) | 1;
    if (ctx->work) ctx->work->changed = 1;
    if (d->id == ITEM_vdmScaleH && ItemGetStoredValueById(ctx, ITEM_vdmScaleType, NULL) == 1)
        ItemSetStoredValueById(ctx, ITEM_vdmScaleV, value, NULL);
    // The N-up kind is written with a layout of its own (never a kind that keeps another
    // kind's layout, which the job would print).
    if (d->id == ITEM_vdmNUPPOSTKind) ItemTieNupTypeToKind(ctx);
    if (d->runtimeFlags & ITEM_RT_CHANGE_MASK) CtxAddChangeFlags(ctx, (UINT32)(d->runtimeFlags & ITEM_RT_CHANGE_MASK));
    return TRUE;
}

static BOOL ItemWriteAppliedValue(DriverContext* ctx, ItemDescriptor* d, LONG_PTR value)
{
    if (!ctx || !d || CtxIsTemplate(ctx) || !ctx->work) return FALSE;
    return ItemWriteBlockValue(ctx->work->savedBlock, d, value);
}

static ItemDescriptor* FindOut(DriverContext* ctx, UINT16 id, ItemDescriptor** out)
{
    ItemDescriptor* d = ItemFindById(ctx, id);
    if (out) *out = d;
    return d;
}

LONG_PTR ItemGetStoredValueById(DriverContext* ctx, UINT16 id, ItemDescriptor** out)
{
    return ItemReadStoredValue(ctx, FindOut(ctx, id, out));
}

LONG_PTR ItemGetAppliedValueById(DriverContext* ctx, UINT16 id, ItemDescriptor** out)
{
    return ItemReadAppliedValue(ctx, FindOut(ctx, id, out));
}

LONG_PTR ItemGetLockDefaultValueById(DriverContext* ctx, UINT16 id, ItemDescriptor** out)
{
    return ItemReadLockDefaultValue(ctx, FindOut(ctx, id, out));
}

BOOL ItemSetStoredValueById(DriverContext* ctx, UINT16 id, LONG_PTR value, ItemDescriptor** out)
{
    return ItemWriteStoredValue(ctx, FindOut(ctx, id, out), value);
}

BOOL ItemSetAppliedValueById(DriverContext* ctx, UINT16 id, LONG_PTR value, ItemDescriptor** out)
{
    return ItemWriteAppliedValue(ctx, FindOut(ctx, id, out), value);
}

// ---- value maps -------------------------------------------------------------------------------------

// The list a lookup uses: the second list of items 92 and 94 while the orientation is
// landscape, of items 120 and 121 while the printed paper lies landscape. With other set, the
// list that is not in use instead (NULL for an item with one list).
static const ItemValueMap* PickList(DriverContext* ctx, const ItemDescriptor* d, BOOL other)
{
    const ItemValueMap* map = d && d->aux ? d->aux->valueMap : NULL;
    if (!map) return NULL;
    BOOL twoLists = TRUE, second = FALSE;
    if (d->id == ITEM_vdmNUPType || d->id == ITEM_vdmDuplexType)
        second = ItemGetStoredValueById(ctx, ITEM_dmOrientation, NULL) == DMORIENT_LANDSCAPE;
    else if (d->id == ITEM_vdmPunchType || d->id == ITEM_vdmStapleType) second = DescIsPrintPaperLandscape(ctx) == 1;
    else twoLists = FALSE;
    if (other) {
        if (!twoLists) return NULL;
        second = !second;
    }
    if (second) {
        while (map->optionCode != 0) map++;
        map++;
    }
    return map;
}

static const ItemValueMap* ActiveList(DriverContext* ctx, const ItemDescriptor* d) { return PickList(ctx, d, FALSE); }

static const ItemValueMap* FindOption(const ItemValueMap* m, LONG_PTR option)
{
    for (; m && m->optionCode != 0; m++)
        if (m->optionCode == (UINT16)option) return m;
    return NULL;
}

static const ItemValueMap* FindStored(const ItemValueMap* m, LONG_PTR stored)
{
    for (; m && m->optionCode != 0; m++)
        if (m->storedValue == (UINT32)stored && m->optionCode != ITEM_OPTION_NOT_OFFERED) return m;
    return NULL;
}

LONG_PTR ItemStoredToOptionValue(DriverContext* ctx, const ItemDescriptor* d, LONG_PTR stored)
{
    if (!d || !d->aux || !d->aux->valueMap) return stored;
    const ItemValueMap* m = FindStored(ActiveList(ctx, d), stored);
    return m ? m->optionCode : stored;
}

LONG_PTR ItemOptionToStoredValue(DriverContext* ctx, const ItemDescriptor* d, LONG_PTR option)
{
    // An item without a value map keeps its option code as its stored value.
    if (!d || !d->aux || !d->aux->valueMap) return option;
    // The two lists of an item name the same stored values, one for each way the paper lies:
    // an option code of the list not in use (a description default, a control of a node that
    // offers the other list's codes) stands for its own stored value, never for itself.
    const ItemValueMap* m = FindOption(ActiveList(ctx, d), option);
    if (!m) m = FindOption(PickList(ctx, d, TRUE), option);
    return m ? (LONG_PTR)m->storedValue : option;
}

BOOL ItemIsStoredValueListed(DriverContext* ctx, const ItemDescriptor* d, LONG_PTR stored)
{
    const ItemValueMap* m = ActiveList(ctx, d);
    if (!m) return FALSE;
    for (; m->optionCode != 0; m++)
        if (m->storedValue == (UINT32)stored && m->optionCode != ITEM_OPTION_NOT_OFFERED) return TRUE;
    return FALSE;
}

LONG_PTR ItemGetOptionValue(DriverContext* ctx, const ItemDescriptor* d)
{
    return d ? ItemStoredToOptionValue(ctx, d, ItemReadStoredValue(ctx, d)) : 0;
}

LONG_PTR ItemGetOptionValueById(DriverContext* ctx, UINT16 id, ItemDescriptor** out)
{
    return ItemGetOptionValue(ctx, FindOut(ctx, id, out));
}

LONG_PTR ItemGetOptionValueBySymbol(DriverContext* ctx, UINT16 symbolId, ItemDescriptor** out)
{
    ItemDescriptor* d = ItemFindBySymbolCode(ctx, symbolId);
    if (out) *out = d;
    return ItemGetOptionValue(ctx, d);
}

static ItemDescriptor* ControlItem(DriverContext* ctx, const ControlRow* control)
{
    if (!control) return NULL;
    return control->item ? control->item : ItemFindBySymbolCode(ctx, control->symbolId);
}

LONG_PTR ItemGetControlOptionValue(DriverContext* ctx, const ControlRow* control)
{
    return ItemGetOptionValue(ctx, ControlItem(ctx, control));
}

BOOL ItemSetOptionValue(DriverContext* ctx, ItemDescriptor* d, LONG_PTR option)
{
    return d ? ItemWriteStoredValue(ctx, d, ItemOptionToStoredValue(ctx, d, option)) : FALSE;
}

BOOL ItemSetOptionValueById(DriverContext* ctx, UINT16 id, LONG_PTR option, ItemDescriptor** out)
{
    return ItemSetOptionValue(ctx, FindOut(ctx, id, out), option);
}

BOOL ItemSetControlOptionValue(DriverContext* ctx, const ControlRow* control, LONG_PTR option)
{
    return ItemSetOptionValue(ctx, ControlItem(ctx, control), option);
}

BOOL ItemSetOptionValueOrText(DriverContext* ctx, UINT16 id, LONG_PTR value)
{
    return ItemSetRowOptionValueOrText(ctx, ItemFindById(ctx, id), value, NULL);
}

BOOL ItemSetRowOptionValueOrText(DriverContext* ctx, ItemDescriptor* d, LONG_PTR value, ResStringMemo* memo)
{
    if (!d) return FALSE;
    UINT type = ITEM_TYPE(d->sizeType);
    if (type == 7 || type == 8 || type == 10 || type == 11 || (type >= 13 && type <= 15)) {
        if (!ctx || !ctx->work) return FALSE;
        ItemStrings()->loadString(ctx, (UINT)value, ctx->work->scratchText, CTX_SCRATCH_CHARS, TRUE, memo);
        return ItemSetString(ctx, d, ctx->work->scratchText) != NULL;
    }
    return ItemSetOptionValue(ctx, d, value);
}
