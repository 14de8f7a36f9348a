// The summary builder: runs the display conditions over a summary list and writes the shown
// entries' labels and values.
#include "summary.h"
#include "summary_conditions.h"
#include "options_tables.h"
#include "settings/items/items.h"
#include "settings/base/util.h"
#include "settings/context/context_pages.h"
#include "rules/rule_lookup.h"
#include "rules/rule_option_tests.h"
#include "settings/items/item_nodes.h"
#include "description/desc_node_rules.h"
#include "settings/base/static_tables.h"
#include "settings/base/reg_values.h"
#include "settings/resources/res_strings.h"
#include "settings/resources/res_string_ids.h"
#include "settings/items/item_tables.h"
#include "settings/resources/res_display.h"

enum {
    RESERVE_CHARS = 256,  // a text this close to its capacity ends with the mark below
    PIECE_CHARS = 1025,
    MAX_COUNTERS = 32,
};
static const WCHAR kEtc[] = {0x30FB, 0x30FB, 0x30FB, 0x30FB, 0x30FB, 'e', 't', 'c', 0};

static LONG_PTR Get(DriverContext* ctx, UINT16 id) { return ItemGetStoredValueById(ctx, id, NULL); }

static UINT16 SymbolOf(DriverContext* ctx, UINT16 item)
{
    ItemDescriptor* d = item ? ItemFindById(ctx, item) : NULL;
    return d ? (UINT16)d->symbolId : 0;
}

// The text being built and what is left of its capacity.
typedef struct _SumText {
    LPWSTR buf;
    INT32 capacity, length;
} SumText;

static void Put(SumText* t, LPCWSTR s)
{
    for (; s && *s && t->length + 1 < t->capacity; s++) t->buf[t->length++] = *s;
    t->buf[t->length] = 0;
}

static void PutLabel(DriverContext* ctx, SumText* t, UINT16 label)
{
    WCHAR piece[PIECE_CHARS];
    INT32 room = t->capacity - t->length;
    ResLoadString(ctx, label, piece, room < PIECE_CHARS ? room : PIECE_CHARS, TRUE);
    Put(t, piece);
}

static void PutDisplay(DriverContext* ctx, SumText* t, UINT16 item)
{
    WCHAR piece[PIECE_CHARS];
    piece[0] = 0;
    INT32 room = t->capacity - t->length;
    ItemDisplayText(ctx, SymbolOf(ctx, item), piece, room < PIECE_CHARS ? room : PIECE_CHARS);
    Put(t, piece);
}

// ---- display conditions --------------------------------------------------------------------------------

typedef struct _SumCounter {
    UINT8 group;
    UINT16 label;
    UINT8 count;
} SumCounter;

typedef struct _SumState {
    SumCounter counters[MAX_COUNTERS];
    INT32 used;
} SumState;

static BOOL Holds(DriverContext* ctx, UINT16 item1, INT32 v1, UINT16 item2, INT32 v2)
{
    return Get(ctx, item1) == v1 && (!item2 || Get(ctx, item2) == v2);
}

static BOOL SettingRows(DriverContext* ctx, const SumSettingRow* rows, UINT16 label, BOOL* shown)
{
    for (const SumSettingRow* r = rows; r->first; r++)
        if (label >= r->first && label <= r->last) {
            *shown = Holds(ctx, r->item1, r->value1, r->item2, r->value2);
            return TRUE;
        }
    return FALSE;
}

// Groups 3-6: the label's counter of the group picks the row of that occurrence.
static void OccurrenceGroup(DriverContext* ctx, SumState* st, UINT8 group, UINT16 label, BOOL* shown)
{
    const SumOccurrenceRow* rows = SumOccurrenceRows();
    BOOL any = FALSE;
    for (const SumOccurrenceRow* r = rows; r->group; r++) any = any || (r->group == group && r->label == label);
    if (!any) return;
    SumCounter* c = NULL;
    for (INT32 i = 0; i < st->used && !c; i++)
        if (st->counters[i].group == group && st->counters[i].label == label) c = &st->counters[i];
    if (!c) {
        if (st->used >= MAX_COUNTERS) return;
        c = &st->counters[st->used++];
        *c = {group, label, 0};
    }
    for (const SumOccurrenceRow* r = rows; r->group; r++)
        if (r->group == group && r->label == label && r->occurrence == c->count) {
            *shown = Holds(ctx, r->item1, r->value1, r->item2, r->value2);
            c->count++;
            return;
        }
}

// Group 8: the inserted-sheet media entries follow their sheet's switch.
static void InsertedMedia(DriverContext* ctx, const SummaryEntry* e, BOOL* shown)
{
    UINT16 valueSymbol = SymbolOf(ctx, e->valueItem);
    for (const SumInsertRow* r = SumInsertRows(); r->page; r++) {
        PageRow* page = CtxFindPageById(ctx, r->page);
        ControlRow* control = page ? CtxFindControlByItem(ctx, page, r->control) : NULL;
        UINT16 symbol = control ? control->symbolId : SymbolOf(ctx, r->media);
        if (symbol && symbol == valueSymbol) {
            *shown = Get(ctx, r->sheetSwitch) == 1;
            return;
        }
    }
}

static const SumLabelItem* FindLabel(const SumLabelItem* rows, UINT16 label)
{
    for (; rows->label; rows++)
        if (rows->label == label) return rows;
    return NULL;
}

// Groups 1-9 and 13-15, in order, while the entry is shown.
static BOOL IsShown(DriverContext* ctx, SumState* st, const SummaryEntry* e)
{
    BOOL shown = TRUE;
    UINT16 label = e->label;
    SettingRows(ctx, SumSingleRows(), label, &shown);
    if (shown) SettingRows(ctx, SumPairRows(), label, &shown);
    for (UINT8 group = 3; group <= 6 && shown; group++) OccurrenceGroup(ctx, st, group, label, &shown);
    if (shown)
        for (const SumEitherRow* r = SumEitherRows(); r->label; r++)
            if (r->label == label) {
                LONG_PTR v = Get(ctx, r->item2);
                shown = Get(ctx, r->item1) == r->value1 && (v == r->either || v == r->other);
                break;
            }
    if (shown && label == STR_SUMMARY_INSERTED_MEDIA) InsertedMedia(ctx, e, &shown);
    if (shown)
        if (const SumLabelItem* r = FindLabel(SumEnvironmentRows(), label)) {
            LONG_PTR os = Get(ctx, r->item);
            shown = os >= 0 && os < 31 && (r->value & (1 << os)) != 0;
        }
    if (shown && label == STR_SUMMARY_COMPANION) shown = RegIsCompanionInstalled(REG_COMPANION_JOB_COMBINING, ctx) == 1;
    if (shown && TblTestFeatureBit(FEATURE_BIT_TINT_BLOCK) && TblIsFeatureEnabled(ctx, FEATURE_TINT_BLOCK, 0))
        if (const SumLabelItem* r = FindLabel(SumTintBlockRows(), label)) shown = Get(ctx, r->item) == r->value;
    if (shown)
        if (const SumLabelItem* r = FindLabel(SumRuleRows(), label)) {
            FeatureNode* node = DescGetNodeForItem(r->item, ctx);
            if (node && RuleIsOptionDisabled(node, 0, ctx)) shown = FALSE;
        }
    return shown;
}

// Group 10: a text setting that is empty leaves an empty line.
static BOOL IsEmptyText(DriverContext* ctx, UINT16 item)
{
    ItemDescriptor* d = ItemFindById(ctx, item);
    if (!d) return TRUE;
    UINT chars = ItemStringCapacity(d);
    LPWSTR text = (LPWSTR)UtilAllocZero(chars * (DWORD)sizeof(WCHAR));
    BOOL empty = !text || !ItemGetString(ctx, d, text) || !text[0];
    UtilFreeGlobal(text);
    return empty;
}

// Group 11: the installed options, one line each under the label's line.
static void InstalledOptions(DriverContext* ctx, SumText* t, UINT16 label)
{
    PutLabel(ctx, t, label);
    Put(t, TEXT("\r\n"));
    for (const OptRuleRow* r = TblGetOptionRuleTable(0); r->key; r++) {
        if (!OptIsInstalled(ctx, r)) continue;
        PutLabel(ctx, t, r->key);
        Put(t, TEXT("\r\n"));
    }
}

// An entry's switch is an on/off setting: one the description gives no node of shows the on or
// off text of its value, as a node of its own would, never the bare number.
static void PutSwitch(DriverContext* ctx, SumText* t, UINT16 item, LONG_PTR value)
{
    if (ItemGetFeatureNode(ctx, SymbolOf(ctx, item))) {
        PutDisplay(ctx, t, item);
        return;
    }
    PutLabel(ctx, t, value ? STR_ON : STR_OFF);
}

static void PutValue(DriverContext* ctx, SumText* t, const SummaryEntry* e)
{
    LONG_PTR s = e->switchItem ? ItemGetOptionValueBySymbol(ctx, SymbolOf(ctx, e->switchItem), NULL) : 1;
    if (s == 1 && e->valueItem) PutDisplay(ctx, t, e->valueItem);
    else if (e->switchItem) PutSwitch(ctx, t, e->switchItem, s);
}

INT32 PgSummaryBuildText(DriverContext* ctx, const PgSummaryList* list, LPWSTR buf, INT32 capacity)
{
    if (!buf || capacity <= 0) return -1;
    if (capacity > PG_SUMMARY_CHARS) capacity = PG_SUMMARY_CHARS;
    buf[0] = 0;
    SumText t = {buf, capacity, 0};
    if (!list || !list->entries) return 0;
    SumState* st = (SumState*)UtilAllocZero(sizeof(SumState));
    if (!st) return 0;
    for (INT32 k = 0; k < list->count; k++) {
        const SummaryEntry* e = &list->entries[k];
        if (!IsShown(ctx, st, e)) continue;
        if (const SumLabelItem* r = FindLabel(SumTextRows(), e->label))
            if (IsEmptyText(ctx, r->item)) {
                Put(&t, TEXT("\r\n"));
                continue;
            }
        if (e->label == STR_SUMMARY_OPTIONS) {
            InstalledOptions(ctx, &t, e->label);
            continue;
        }
        if (e->label == STR_SUMMARY_REGION || e->label == STR_SUMMARY_REGION_LETTER)
            PutLabel(ctx, &t, ItemIsLetterPaperRegion(ctx) ? STR_SUMMARY_REGION_LETTER : STR_SUMMARY_REGION);
        else PutLabel(ctx, &t, e->label);
        PutValue(ctx, &t, e);
        if (k + 1 == list->count) break;
        Put(&t, TEXT("\r\n"));
        if (t.capacity - t.length < RESERVE_CHARS) {
            Put(&t, kEtc);
            break;
        }
    }
    UtilFreeGlobal(st);
    return t.length;
}
